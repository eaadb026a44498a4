// The battle camera as the screen's input moves it: its host reads the
// battle the screen shows (scene, map view, units) and the screen's keys,
// pixel scrolls and centrings become its scripted moves, and every frame the
// map view is scrolled to the camera.
#pragma once

#include <cstdint>

#include "battle/screen/BattleScreenSeams.h"
#include "battle/screen/world/BattleCamera.h"

namespace battle {
class BattleHarness;
}

namespace battle::screen {

class ScreenCameraHost final : public ICameraHost {
public:
    ScreenCameraHost(BattleHarness& harness, const IBattleInput& input) : harness_(harness), input_(input) {}
    std::array<int32_t, 2> ScreenSize() const override;
    int32_t MapWidth(int32_t variant) const override;
    int32_t MapHeight(int32_t variant) const override;
    bool UnitMapPoint(int32_t unit, int32_t variant, Vec2& out) const override;
    Vec2 MapPointToWorld(int32_t variant, Vec2 mapPoint) const override;
    bool IsInputBlocked() const override;
    bool HasKeyboardFocus() const override { return true; }
    bool IsKeyDown(uint32_t virtualKey) const override { return input_.KeyDown(virtualKey); }
    int32_t FrameDelta() const override;
    int32_t ScrollSpeed() const override;

private:
    BattleHarness& harness_;
    const IBattleInput& input_;
};

class ScreenCamera final : public IBattleCamera {
public:
    ScreenCamera(BattleHarness& harness, const IBattleInput& input);
    void ScrollBy(Vec2 pixels, int32_t ms) override;
    void CentreOn(Vec2 position, int32_t ms) override;
    void SetZoom(int32_t zoom) override;
    int32_t Zoom() const override { return camera_.displayVariant; }
    // A battle's start: the camera reset onto the map view's centre.
    void Reset();
    // One frame: the camera's step, then the map view scrolled to it.
    void Update(int32_t frameMs);
    BattleCamera& Camera() { return camera_; }

private:
    void Apply();
    BattleHarness& harness_;
    ScreenCameraHost host_;
    BattleCamera camera_;
};

}  // namespace battle::screen
