// The battle camera: the map picture point shown at the centre of the screen.
// It scrolls with the keyboard, runs scripted moves (by a delta, to a unit,
// following a unit), keeps the view inside the picture, rescales itself when
// the picture switches between its full-size and reduced variants, and places
// the 3D sound listener over the battlefield. One camera for the program; the
// battle frame advances it once a frame.
#pragma once

#include <array>
#include <cstdint>

#include "battle/core/BattleMath.h"

namespace battle {

enum CameraMoveKind : int32_t {
    kCameraIdle = -1,
    kCameraMoveBy = 0,        // start + delta x progress
    kCameraMoveToUnit = 1,    // from start toward the unit's leader
    kCameraFollowUnit = 2,    // on the unit's leader, never finished
    kCameraKeyboardScroll = 3,
};

// One move slot (the ten words callers hand a scripted move over in).
struct CameraMove {
    int32_t kind = kCameraIdle;
    Vec2 start{};
    Vec2 delta{};
    int32_t unit = 0;          // battle unit slot 0-31 (kinds 1 and 2)
    uint32_t elapsed = 0;      // ms since the move began
    uint32_t duration = 1000;  // ms
    int32_t instant = 0;       // non-zero: the move completes at once
    int32_t ease = 1;          // non-zero: progress grows with the square of time
    friend bool operator==(const CameraMove&, const CameraMove&) = default;
};

// What the camera reads of the battle, the display and the keyboard, and where
// it puts the sound listener. The program's host reads the scene, the map view,
// the unit manager and the main window; tests give their own.
class ICameraHost {
public:
    virtual ~ICameraHost() = default;
    // The screen size in pixels.
    virtual std::array<int32_t, 2> ScreenSize() const = 0;
    // The picture size of a display variant (0 full size, 1 reduced); 0 when unknown.
    virtual int32_t MapWidth(int32_t variant) const = 0;
    virtual int32_t MapHeight(int32_t variant) const = 0;
    // The map point of a unit's leader at a variant; false when the unit is
    // absent or has no soldiers.
    virtual bool UnitMapPoint(int32_t unit, int32_t variant, Vec2& out) const = 0;
    // The ground position (world units) shown at a map point of a variant.
    virtual Vec2 MapPointToWorld(int32_t variant, Vec2 mapPoint) const = 0;
    // Input: blocked while the battle refuses the player's input; keys count
    // only while the window has the keyboard focus.
    virtual bool IsInputBlocked() const = 0;
    virtual bool HasKeyboardFocus() const = 0;
    virtual bool IsKeyDown(uint32_t virtualKey) const = 0;
    // The scene's milliseconds of the last frame and its scroll speed option
    // 0-2. A keyboard scroll counts a frame as at most 100 ms long.
    virtual int32_t FrameDelta() const = 0;
    virtual int32_t ScrollSpeed() const = 0;
    // The sound system's 3D listener (x and z on the ground, y up), looking
    // straight down.
    virtual void PlaceListener(float x, float y, float z) { (void)x, (void)y, (void)z; }
    // The battle's 3D sound distances (a battle's start).
    virtual void SetBattleSoundDistances() {}
};

class BattleCamera {
public:
    BattleCamera() = default;

    // The host the camera reads (null: the program's, see ProgramCameraHost).
    void SetHost(ICameraHost* host) { host_ = host; }
    ICameraHost* Host() const;

    // A battle's start: both slots idle, position and last delta 0, unlocked;
    // the battle's 3D sound distances.
    void Reset();
    // Copies the move into the scripted slot (1), or refuses it while locked (0).
    int32_t StartMove(const CameraMove& move);
    // Sets the position, clamps and applies it, and records the delta.
    void SetPosition(Vec2 point);
    // The per-frame step with the frame's elapsed milliseconds.
    void Update(uint32_t elapsedMs);
    // Rescales the position and both slots from the other variant's picture to
    // this one's, then clamps and applies.
    void SetDisplayVariant(int32_t variant);
    // A scripted follow becomes idle.
    void CancelFollow();

    Vec2 position{};
    Vec2 lastDelta{};
    CameraMove scripted{};
    CameraMove scroll{};
    int32_t displayVariant = 0;
    int32_t lock = 0;

private:
    // Fills the scroll slot from the keys; true when a scroll started.
    bool KeyboardScroll();
    void ClampAndApply();

    ICameraHost* host_ = nullptr;
};

// The host over the program's scene, map view, unit manager, main window and
// sound system.
ICameraHost& ProgramCameraHost();
// The program's one camera.
BattleCamera& GetBattleCamera();

}  // namespace battle
