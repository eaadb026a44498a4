/*
 * Hosts the mini map on a plain background and turns pointer events into camera jumps. A press
 * inside the picture starts tracking and claims the pointer, moves are passed on while tracking
 * lasts, and release, hiding or Destroy ends it.
 */
#include "battle/screen/world/MiniMapHost.h"

#include "graphics/display/DisplayManager.h"

namespace battle {

CMiniMapHostView::~CMiniMapHostView() { Destroy(); }

bool CMiniMapHostView::Create(CView* parentView, VxPoint at, int32_t priority, zngl::IMemoryAllocator* allocator,
                              int32_t mapCode, bool quick, IBattleResources* resources) {
    Destroy();
    Setup(allocator, 0, priority, {at.x, at.y, kWidth, kHeight}, parentView);
    background_.Reset();
    background_.SetFillColour(kBackground);
    background_.SetPriority(priority);
    background_.SetParent(this);
    background_.SetVisible(true);
    background_.AddToCurrentScreen();
    // One priority step above the background, so that the two sprites have a fixed order.
    created_ = map_.Create(mapCode, priority + 1, this, allocator, quick ? 0 : 1, kPictureX, kPictureY, resources) == 1;
    PlaceSprites();
    return created_;
}

void CMiniMapHostView::Destroy() {
    // The display manager holds a bare pointer to the pressed view, which must not outlive this
    // view.
    if (CVexorDisplayManager* d = GetDisplayManager(); d && d->PressedView() == this) d->SetPressedView(nullptr);
    map_.Destroy();
    background_.RemoveFromScreen();
    created_ = false;
}

void CMiniMapHostView::PlaceSprites() {
    const VxRect r = GetAbsoluteRect();
    background_.SetRect(r);
    // The picture's sprite keeps an absolute rectangle, so it has to be set again whenever the
    // view moves.
    if (map_.IsCreated()) map_.sprite.SetDestRect({r.x + kPictureX, r.y + kPictureY, kMiniMapSize, kMiniMapSize});
}

void CMiniMapHostView::MoveTo(VxPoint at) {
    SetRect({at.x, at.y, kWidth, kHeight});
    PlaceSprites();
}

void CMiniMapHostView::SetVisible(bool on) {
    CView::SetVisible(on);
    background_.SetVisible(on);
    if (map_.IsCreated()) map_.sprite.SetVisible(on);
    // Otherwise a drag could go on when the view is shown again.
    if (!on) map_.tracking = 0;
}

void CMiniMapHostView::DrawFrame(const IMiniMapWorld& world, int32_t zoom) {
    if (!map_.IsCreated() || !IsShown()) return;
    // Set before Draw, which converts points and places the corner marks with it.
    map_.SetZoom(zoom);
    map_.Draw(world);
}

void CMiniMapHostView::OnLButtonDown(VxPoint p) {
    if (!map_.IsCreated() || !map_.IsPointInRelativeRect({p.x, p.y})) return;
    map_.JumpCamera({p.x, p.y});
    map_.tracking = 1;
    if (CVexorDisplayManager* d = GetDisplayManager()) d->SetPressedView(this);
}

void CMiniMapHostView::OnMouseMove(VxPoint p) {
    if (map_.tracking == 0) return;
    const CVexorDisplayManager* d = GetDisplayManager();
    // The button state is read anew, so a move without the button held leaves the camera alone.
    map_.Drag({p.x, p.y}, d && d->leftDown ? 1 : 0);
}

void CMiniMapHostView::OnLButtonUp(VxPoint) {
    map_.tracking = 0;
    if (CVexorDisplayManager* d = GetDisplayManager(); d && d->PressedView() == this) d->SetPressedView(nullptr);
}

}  // namespace battle
