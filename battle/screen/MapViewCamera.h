// The screen's own camera over the map view until the battle camera takes
// its place: scrolls by display pixels or onto a battlefield point, gliding
// over the time asked, and the zoom level the map view shows.
#pragma once

#include <cstdint>

#include "battle/screen/BattleScreenSeams.h"

namespace battle {
class MapView;
class CBtlGroundGrid;
}  // namespace battle

namespace battle::screen {

class MapViewCamera final : public IBattleCamera {
public:
    MapViewCamera(MapView& view, const CBtlGroundGrid* grid) : view_(view), grid_(grid) {}
    void ScrollBy(Vec2 pixels, int32_t ms) override;
    void CentreOn(Vec2 position, int32_t ms) override;
    void SetZoom(int32_t zoom) override;
    int32_t Zoom() const override;
    // One frame: the glide goes on by the frame's milliseconds and the map view follows.
    void Update(int32_t frameMs);
    bool Moving() const { return left_ > 0; }
    Vec2 Target() const { return to_; }

private:
    void Start(Vec2 to, int32_t ms);
    MapView& view_;
    const CBtlGroundGrid* grid_;
    Vec2 from_{}, to_{};
    int32_t left_ = 0, total_ = 0;
};

}  // namespace battle::screen
