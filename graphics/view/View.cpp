/*
 * Runs a tree of views linked by parent, first-child and next-sibling pointers. Placement,
 * visibility, alpha, frame ticks and sprite attachment travel down it by recursion, while
 * notifications, hints and pan questions climb through the parents. The links do not own: removing
 * a child never frees it. The display manager holds the shared hover, press and focus state and
 * the clock, and the code here also runs without one.
 */
#include "graphics/view/View.h"

#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/Sprite.h"

CView::CView() = default;

CView::CView(const VxRect& rect, int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator)
    : CField(rect), priority_(priority), allocator_(allocator) {
    if (parent) parent->AddChild(this);
}

// Children are unlinked but not deleted, so whoever made them still has to free them. Each
// RemoveChild advances firstChild_, which ends the loop.
CView::~CView() {
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(this);
    ReleaseSprite();
    if (Parent()) Parent()->RemoveChild(this);
    while (firstChild_) RemoveChild(firstChild_);
}

void CView::Setup(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, const VxRect& rect,
                  CView* parent) {
    allocator_ = allocator;
    id_ = id;
    // Unlinked before the priority changes, because the sibling list must stay sorted; AddChild
    // then finds the new place.
    if (Parent()) Parent()->RemoveChild(this);
    priority_ = priority;
    rect_ = rect;
    if (parent) parent->AddChild(this);
    // AddChild has already placed the sprites when there is a parent; a view set up as a root
    // needs this call.
    UpdateSpritePlacement();
}

// ---- tree --------------------------------------------------------------------

void CView::SetParent(CField* parent) {
    CView* p = static_cast<CView*>(parent);
    if (p == Parent()) return;
    if (Parent()) Parent()->RemoveChild(this);
    if (p) p->AddChild(this);
}

void CView::AddChild(CView* child) {
    // Adopting an ancestor would close a loop, and the walks up and down the tree would not end.
    if (!child || child == this || child->IsAncestorOf(this)) return;
    if (child->Parent()) child->Parent()->RemoveChild(child);
    child->parent_ = this;
    child->nextSibling_ = nullptr;
    // After the last child of lower or equal priority.
    CView** link = &firstChild_;
    while (*link && (*link)->priority_ <= child->priority_) link = &(*link)->nextSibling_;
    // Among siblings of priority 1, 5 and 5, a child of priority 3 lands before the first 5, and
    // one of priority 5 after both.
    child->nextSibling_ = *link;
    *link = child;
    child->UpdateSpritePlacement();
}

void CView::RemoveChild(CView* child) {
    if (!child || child->Parent() != this) return;
    for (CView** link = &firstChild_; *link; link = &(*link)->nextSibling_) {
        if (*link == child) {
            *link = child->nextSibling_;
            break;
        }
    }
    child->nextSibling_ = nullptr;
    child->parent_ = nullptr;
}

bool CView::IsAncestorOf(const CView* v) const {
    for (; v; v = v->Parent())
        if (v == this) return true;
    return false;
}

void CView::SetPriority(int32_t priority) {
    CView* p = Parent();
    if (p) p->RemoveChild(this);
    priority_ = priority;
    if (p) p->AddChild(this);
}

// ---- geometry ----------------------------------------------------------------

VxPoint CView::GetAbsolutePosition() const {
    // Summed in 64 bits so that the offsets cannot overflow on the way up. A parent at 100, 50
    // with a child at 10, 5 gives 110, 55.
    int64_t x = 0, y = 0;
    for (const CView* v = this; v; v = v->Parent()) x += v->rect_.x, y += v->rect_.y;
    return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

VxRect CView::GetAbsoluteRect() const {
    const VxPoint p = GetAbsolutePosition();
    return {p.x, p.y, rect_.w, rect_.h};
}

void CView::SetRect(const VxRect& rect) {
    const bool sized = rect.w != rect_.w || rect.h != rect_.h;
    rect_ = rect;
    // The sprite takes the view's size only when that size changes, and keeps its offset. A sprite
    // at 2, 2 of 96 x 16 in a 100 x 20 view survives a move as it is, but widening the view to 120
    // makes it 120 x 20, still at 2, 2.
    if (sprite_ && sized) spriteLocal_.w = rect.w, spriteLocal_.h = rect.h;
    UpdateSpritePlacement();
}

void CView::UpdateSpritePlacement() {
    const VxPoint abs = GetAbsolutePosition();
    if (sprite_)
        sprite_->SetRect({abs.x + spriteLocal_.x, abs.y + spriteLocal_.y, spriteLocal_.w, spriteLocal_.h});
    for (CView* c = firstChild_; c; c = c->nextSibling_) c->UpdateSpritePlacement();
}

bool CView::HitTestPoint(VxPoint p) const {
    if (!ContainsPoint(p)) return false;
    // With the alpha flag set, a view without a sprite is never hit.
    if (flags_ & kViewAlphaHitTest) return sprite_ && sprite_->IsOpaqueAt(p);
    return true;
}

CView* CView::FindViewAt(VxPoint p, PointerUse use) {
    // A hidden view, or one without input, takes its whole subtree out of the search. The children
    // are asked before this view's own rectangle, so a child reaching outside its parent can still
    // be hit.
    if (!IsShown() || !(flags_ & kViewInput)) return nullptr;
    // Children draw in list order, the last on top: the last hit wins.
    CView* found = nullptr;
    for (CView* c = firstChild_; c; c = c->nextSibling_)
        if (CView* f = c->FindViewAt(p, use)) found = f;
    if (found) return found;
    if (use == PointerUse::Press && !TakesPressAt(p)) return nullptr;
    return HitTestPoint(p) ? this : nullptr;
}

// ---- sprite ------------------------------------------------------------------

CVexorSprite* CView::CreateSprite(const VxRect& localRect) {
    if (!allocator_) return nullptr;
    CVexorSprite* s = zngl::New<CVexorSprite>(*allocator_);
    if (!s) return nullptr;
    CVexorSpriteScreen* screen = sprite_ ? sprite_->Screen() : nullptr;
    // The old sprite goes only now: a failed allocation has left it in place, and its screen had
    // to be read while it existed.
    ReleaseSprite();
    sprite_ = s;
    spriteLocal_ = localRect;
    const VxPoint abs = GetAbsolutePosition();
    s->Bind(priority_, {abs.x + localRect.x, abs.y + localRect.y, localRect.w, localRect.h}, this, kSpriteOpAlphaBlend);
    s->SetSourceRect({0, 0, localRect.w, localRect.h});
    s->SetVisible((flags_ & kViewShown) != 0);
    if (screen) s->AddToScreen(screen);
    return s;
}

void CView::SetSpriteSourceRect(const VxRect& src) {
    if (sprite_) sprite_->SetSourceRect(src);
}

void CView::ReleaseSprite() {
    if (!sprite_) return;
    if (allocator_) {
        // allocator_ must still be the one that made the sprite, since the sprite is destroyed
        // through whichever is set now.
        zngl::Delete(*allocator_, sprite_);
    } else {
        sprite_->RemoveFromScreen();
    }
    sprite_ = nullptr;
}

// ---- virtual slots -----------------------------------------------------------

void CView::Release() { ReleaseSprite(); }

void CView::OnFrame(uint32_t elapsedMs) {
    for (CView* c = firstChild_; c;) {
        CView* next = c->nextSibling_;  // a child may leave the tree in its tick
        c->OnFrame(elapsedMs);
        c = next;
    }
}

void CView::SetVisible(bool on) {
    SetFlags(kViewShown, on);
    if (sprite_) sprite_->SetVisible(on);
    // Children get the same state, so showing a parent also shows a child that was hidden on its
    // own.
    for (CView* c = firstChild_; c; c = c->nextSibling_) c->SetVisible(on);
}

void CView::SetInputEnabled(bool on) {
    SetFlags(kViewInput, on);
    if (on) return;
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return;
    if (d->HoveredView() == this) {
        // Hover is cleared before OnMouseLeave, so handlers do not find this view still hovered.
        // The parent is read afterwards, in case a handler relinked the view.
        d->SetHoveredViewQuietly(nullptr);
        OnMouseLeave();
        d->SetHoveredViewQuietly((flags_ & kViewPassUp) ? Parent() : nullptr);
    }
    // The capture is dropped, not handed on: a parent that never asked for it
    // would keep every pointer event.
    if (d->PressedView() == this) d->SetPressedView(nullptr);
    if (d->FocusedView() == this) d->SetFocusedView(nullptr);
}

void CView::SetActive(bool on) {
    if (!on) {
        // A view that is already hidden gets no mark, so SetActive(true) does not bring it up.
        if (flags_ & kViewShown) {
            SetVisible(false);
            flags_ |= kViewHiddenInactive;
        }
    } else if (flags_ & kViewHiddenInactive) {
        flags_ &= ~kViewHiddenInactive;
        SetVisible(true);
    }
}

void CView::SetAlpha(uint8_t alpha) {
    if (sprite_) sprite_->SetAlpha(alpha);
    for (CView* c = firstChild_; c; c = c->nextSibling_) c->SetAlpha(alpha);
}

bool CView::WantsPanGesture(VxPoint p) {
    if (Parent()) return Parent()->WantsPanGesture(p);
    const CVexorDisplayManager* d = GetDisplayManager();
    return d && d->HasFlag(kDisplayPanGesture);
}

void CView::OnMouseEnter() {
    // The flag changes before the notification and the redraw, so both see the new state.
    flags_ |= kViewHovered;
    Notify(ViewNotify::MouseEnter);
    Refresh();
}

void CView::OnMouseLeave() {
    flags_ &= ~kViewHovered;
    Notify(ViewNotify::MouseLeave);
    Refresh();
}

void CView::OnMouseMove(VxPoint p) { Notify(ViewNotify::MouseMove, p); }
void CView::OnLButtonDown(VxPoint) {}
void CView::OnLButtonUp(VxPoint p) { Notify(ViewNotify::Click, p); }
void CView::OnRButtonDown(VxPoint) {}
void CView::OnRButtonUp(VxPoint p) { Notify(ViewNotify::RightClick, p); }

void CView::OnRepeatPress(VxPoint p) {
    if (flags_ & kViewInput) Notify(ViewNotify::Click, p);
}

void CView::OnMouseWheel(VxPoint p, int32_t steps) { Notify(ViewNotify::Wheel, p, steps); }

void CView::NotifyKey(int32_t key) {
    // Built here and not through Notify, because the id field carries the key code in place of the
    // view's id.
    ViewNotification n = ViewNotification::Make(ViewNotify::Key, key, NowMs());
    if (const CVexorDisplayManager* d = GetDisplayManager()) n.pos = d->cursor;
    ForwardEvent(this, n);
}

void CView::OnKeyDown(int32_t key, uint32_t) { NotifyKey(key); }
void CView::OnSysKeyDown(int32_t key, uint32_t) { NotifyKey(key); }
void CView::OnKeyUp(int32_t, uint32_t) {}
void CView::OnSysKeyUp(int32_t, uint32_t) {}
void CView::OnChar(uint32_t) {}

bool CView::OnAreaGesture(const VxRect&, uint32_t) { return false; }

void CView::OnGesture(VxPoint p, int32_t dx, int32_t dy, uint32_t flags) {
    // The id field carries the gesture flags, and Notify has no way to pass dx and dy.
    ViewNotification n = ViewNotification::Make(ViewNotify::Gesture, static_cast<int32_t>(flags), NowMs(), p);
    n.dx = dx;
    n.dy = dy;
    ForwardEvent(this, n);
}

void CView::OnEvent(const ViewNotification&) {}
void CView::OnTimer(uint32_t, uint32_t) {}

void CView::Refresh() {
    for (CView* c = firstChild_; c; c = c->nextSibling_) c->Refresh();
}

void CView::SetHint(const char* text) {
    if (Parent()) Parent()->SetHint(text);
}

void CView::AttachSprites() {
    if (sprite_) sprite_->AddToCurrentScreen();
    for (CView* c = firstChild_; c; c = c->nextSibling_) c->AttachSprites();
}

bool CView::DetachSprites() {
    if (sprite_) sprite_->RemoveFromScreen();
    for (CView* c = firstChild_; c; c = c->nextSibling_) c->DetachSprites();
    return true;
}

// ---- notifications -----------------------------------------------------------

void CView::ForwardEvent(CView* v, const ViewNotification& n) {
    // Each step re-reads the chain, since a handler may re-link views; the walk
    // is bounded so a handler that builds a cycle cannot hang it.
    for (int depth = 0; v && depth < 4096; ++depth) {
        // Parent and flag are read before the handler runs, so v is not touched afterwards and a
        // handler that unlinks v does not keep the event from its former parent.
        CView* parent = v->Parent();
        const bool up = (v->flags_ & kViewPassUp) != 0;
        v->OnEvent(n);
        if (!up) break;
        v = parent;
    }
}

void CView::Notify(ViewNotify kind, VxPoint p, int32_t value) {
    ForwardEvent(this, ViewNotification::Make(kind, id_, NowMs(), p, value));
}

uint32_t CView::NowMs() {
    const CVexorDisplayManager* d = GetDisplayManager();
    return d ? d->Now() : 0;
}
