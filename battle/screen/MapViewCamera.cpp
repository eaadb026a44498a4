// The screen's glide of the map view.
#include "battle/screen/MapViewCamera.h"

#include <algorithm>

#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"

namespace battle::screen {

// Every move ends here. A time of zero or less jumps at once and leaves no glide for Update.
void MapViewCamera::Start(Vec2 to, int32_t ms) {
    from_ = view_.centre;
    // Clamping the target before the glide starts keeps its speed even, rather than stopping it
    // short at the map's edge.
    to_ = view_.ClampScroll(to);
    // The clamp answers the top-left corner; the glide works on centres.
    to_ = {to_.x + view_.viewWidth / 2, to_.y + view_.viewHeight / 2};
    total_ = left_ = std::max(ms, 0);
    if (left_ == 0) view_.ScrollMapView(to_);
}

void MapViewCamera::ScrollBy(Vec2 pixels, int32_t ms) {
    // A scroll during a glide adds to the target, so quick scrolls add up: centre 300, target 500,
    // scroll 40 aims at 540, before clamping.
    const Vec2 base = left_ > 0 ? to_ : view_.centre;
    Start({base.x + pixels.x, base.y + pixels.y}, ms);
}

void MapViewCamera::CentreOn(Vec2 position, int32_t ms) {
    // Dropping 10 fraction bits and dividing by 50 gives the cell: 153600 becomes 150, cell 3. Its
    // level picks the layer, 0 without a built grid.
    const int32_t wx = position.x >> 10, wy = position.y >> 10;
    int32_t layer = 0;
    if (grid_ && grid_->IsBuilt()) layer = std::clamp(grid_->CellAt(wx / 50, wy / 50).level, 0, 2);
    Start(view_.PlaceBattleMapPoint(view_.zoom, layer, wx, wy), ms);
}

void MapViewCamera::SetZoom(int32_t zoom) {
    // A running glide is dropped because its target was worked out at the old zoom.
    left_ = 0;
    view_.SetMapZoom(view_.centre, zoom);
}

int32_t MapViewCamera::Zoom() const { return view_.zoom; }

void MapViewCamera::Update(int32_t frameMs) {
    if (left_ <= 0) return;
    left_ = std::max(0, left_ - std::clamp(frameMs, 0, 1000));
    // The 64-bit type keeps the products below from overflowing. From 100 to 300 with 50 of 200 ms
    // done gives 150; at the end done equals total, so the glide lands exactly.
    const int64_t done = total_ - left_;
    const Vec2 at{static_cast<int32_t>(from_.x + (to_.x - from_.x) * done / std::max(total_, 1)),
                  static_cast<int32_t>(from_.y + (to_.y - from_.y) * done / std::max(total_, 1))};
    view_.ScrollMapView(at);
}

}  // namespace battle::screen
