// The mini map picture inside the mini map window.
#include "battle/screen/windows/MiniMapWindowPicture.h"

#include "battle/field/MapView.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"

namespace battle::screen {

// Hosts the battle's mini map sprite in a window and turns pointer points into camera jumps and
// ground positions. Create keeps the parts it is given and builds the map at the window's place.
// Press moves the camera and sets map_.tracking, which Drag requires and which hiding or
// destroying the picture clears. Redraw places the sprite again before drawing, because its
// rectangle is in display coordinates and does not follow the window by itself.
bool MiniMapWindowPicture::Create(const MiniMapPictureParts& parts) {
    Destroy();
    parts_ = parts;
    if (!parts.window) return false;
    map_.SetView(parts.view);
    map_.SetCamera(parts.camera);
    if (map_.Create(parts.mapCode, parts.priority, parts.window, parts.allocator, parts.quick ? 0 : 1, kPictureX,
                    kPictureY, parts.resources) != 1)
        return false;
    Place();
    map_.sprite.SetVisible(parts.window->HasFlag(kViewShown));
    return true;
}

void MiniMapWindowPicture::Destroy() {
    map_.Destroy();
    map_.tracking = 0;
}

bool MiniMapWindowPicture::Holds(Vec2 point) const {
    return IsCreated() && parts_.window && parts_.window->IsShown() && map_.IsPointInRelativeRect(point) == 1;
}

void MiniMapWindowPicture::Press(Vec2 point) {
    if (!Holds(point)) return;
    map_.JumpCamera(point);
    map_.tracking = 1;
}

// Tracking, not the pointer's place, decides here, so a drag goes on outside the picture. The
// button state comes from the display manager; without one it counts as released.
void MiniMapWindowPicture::Drag(Vec2 point) {
    if (!IsCreated() || map_.tracking == 0) return;
    const CVexorDisplayManager* d = GetDisplayManager();
    map_.Drag(point, d && d->leftDown ? 1 : 0);
}

// On false, position keeps the caller's value.
bool MiniMapWindowPicture::PointAt(Vec2 point, Vec2& position) const {
    if (!Holds(point)) return false;
    position = map_.ToGround(point);
    return true;
}

void MiniMapWindowPicture::Show(bool shown) {
    if (!IsCreated()) return;
    map_.sprite.SetVisible(shown);
    if (!shown) map_.tracking = 0;
}

void MiniMapWindowPicture::SetPicturePriority(int32_t priority) {
    // Stored before the check, so the value is kept even while no picture exists.
    parts_.priority = priority;
    if (IsCreated() && map_.sprite.Priority() != priority) map_.sprite.SetPriority(priority);
}

void MiniMapWindowPicture::Place() {
    if (!IsCreated() || !parts_.window) return;
    const VxPoint at = parts_.window->GetAbsolutePosition();
    map_.sprite.SetDestRect({at.x + kPictureX, at.y + kPictureY, kMiniMapSize, kMiniMapSize});
}

void MiniMapWindowPicture::Redraw() {
    if (!IsCreated() || !parts_.window || !parts_.window->IsShown()) return;
    // The window may have moved (a new layout, a drag): the picture follows it.
    Place();
    if (parts_.view) map_.SetZoom(parts_.view->zoom);
    if (parts_.world) map_.Draw(*parts_.world);
}

}  // namespace battle::screen
