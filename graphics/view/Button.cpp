/*
 * Turns pointer events into presses, clicks and repeats, and shows the matching image on the
 * sprite. A press sets kViewPressed and makes the button the display's pressed view; moves then
 * switch that bit as the pointer leaves and returns, and the release reads it to decide whether to
 * click. The repeat timer runs beside this and ends with the capture. Refresh derives the look
 * from flags_, so code that changes a flag the look depends on has to call it afterwards.
 */
#include "graphics/view/Button.h"

#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/Sprite.h"

namespace {
ButtonSoundHandler g_soundHandler = nullptr;
}

void SetButtonSoundHandler(ButtonSoundHandler handler) { g_soundHandler = handler; }
ButtonSoundHandler GetButtonSoundHandler() { return g_soundHandler; }

void CButton::PlaySound(int32_t id) {
    if (id >= 0 && g_soundHandler) g_soundHandler(id);
}

CButton::CButton() { flags_ |= kViewEnabled; }

CButton::CButton(const VxRect& rect, int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator)
    : CView(rect, priority, parent, allocator) {
    flags_ |= kViewEnabled;
}

void CButton::OnLButtonDown(VxPoint) {
    if ((flags_ & (kViewShown | kViewInput)) != (kViewShown | kViewInput)) return;
    if (!IsEnabled()) {
        PlaySound(sounds_[1]);
        // The refusal sound plays despite the flag, but a refused press still uses it up, so it
        // cannot mute a later one.
        flags_ &= ~kViewSilentPress;
        return;
    }
    flags_ |= kViewPressed;
    CVexorDisplayManager* d = GetDisplayManager();
    if (d) d->SetPressedView(this);
    Refresh();
    if (!(flags_ & kViewSilentPress)) PlaySound(sounds_[0]);
    flags_ &= ~kViewSilentPress;
    if ((flags_ & kViewAutoRepeat) && d) d->SetViewTimer(this, kButtonRepeatTimerId, kButtonRepeatFirstMs);
}

void CButton::OnMouseMove(VxPoint p) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (d && d->PressedView() == this) {
        // While held, the pressed look follows the pointer.
        const bool over = HitTestPoint(p);
        if (over != ((flags_ & kViewPressed) != 0)) {
            SetFlags(kViewPressed, over);
            Refresh();
        }
    }
    CView::OnMouseMove(p);
}

void CButton::OnLButtonUp(VxPoint p) {
    CVexorDisplayManager* d = GetDisplayManager();
    const bool captured = d && d->PressedView() == this;
    if (captured) d->SetPressedView(nullptr);
    if (d) d->StopViewTimer(kButtonRepeatTimerId, this);
    // Pressing, dragging off and releasing gives no click, since OnMouseMove has cleared
    // kViewPressed; the hit test covers a release with no move before it.
    const bool click = captured && (flags_ & kViewPressed) && IsEnabled() && HitTestPoint(p);
    flags_ &= ~kViewPressed;
    // Flipped before the redraw and the base handler, so both see the new checked state.
    if (click && IsToggleKind()) flags_ ^= kViewChecked;
    Refresh();
    if (click) CView::OnLButtonUp(p);
}

void CButton::OnRepeatPress(VxPoint p) {
    const uint32_t need = kViewShown | kViewInput | kViewEnabled;
    // Off the button the command pauses but the timer runs on, so repeats resume when the pointer
    // returns.
    if ((flags_ & need) != need || !HitTestPoint(p)) return;
    Notify(ViewNotify::Click, p);
}

void CButton::OnTimer(uint32_t timerId, uint32_t count) {
    if (timerId != kButtonRepeatTimerId) {
        CView::OnTimer(timerId, count);
        return;
    }
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return;
    if (d->PressedView() != this || !d->leftDown) {
        d->StopViewTimer(kButtonRepeatTimerId, this);
        return;
    }
    OnRepeatPress(d->cursor);
    d->SetViewTimer(this, kButtonRepeatTimerId, kButtonRepeatNextMs);
}

void CButton::SetInputEnabled(bool on) {
    if (!on) {
        if (CVexorDisplayManager* d = GetDisplayManager()) {
            // Without input the button must not keep the capture, or the router would go on
            // sending it the pointer.
            if (d->PressedView() == this) d->SetPressedView(nullptr);
            d->StopViewTimer(kButtonRepeatTimerId, this);
        }
        if (!IsToggleKind()) flags_ &= ~(kViewPressed | kViewChecked);
        else flags_ &= ~kViewPressed;
    }
    CView::SetInputEnabled(on);
    if (!on) Refresh();
}

void CButton::SetEnabled(bool on) {
    // The whole word is compared, so clearing a leftover kViewPressed on an already disabled
    // button redraws too.
    const uint32_t before = flags_;
    SetFlags(kViewEnabled, on);
    if (!on && !IsToggleKind()) flags_ &= ~kViewPressed;
    if (flags_ != before) Refresh();
}

bool CButton::IsOn() const { return IsToggleKind() ? (flags_ & kViewChecked) != 0 : (flags_ & kViewPressed) != 0; }

void CButton::SetLookImage(ButtonLook look, CVexorSurface* surface, const VxRect& rect) {
    const auto i = static_cast<size_t>(look);
    if (i < looks_.size()) looks_[i] = {surface, rect};
}

ButtonLook CButton::CurrentLook() const {
    const bool hovered = (flags_ & kViewHovered) != 0;
    // Disabled outranks pressed: a checked toggle that is disabled shows Disabled, though IsOn
    // still returns true.
    if (!IsEnabled()) return hovered ? ButtonLook::DisabledHovered : ButtonLook::Disabled;
    const bool pressed = IsToggleKind() ? (flags_ & kViewChecked) != 0 : (flags_ & kViewPressed) != 0;
    if (pressed) return hovered ? ButtonLook::PressedHovered : ButtonLook::Pressed;
    return hovered ? ButtonLook::Hovered : ButtonLook::Normal;
}

CVexorSurface* CButton::LookSurface(ButtonLook look, VxRect* rect) const {
    const auto i = static_cast<size_t>(look);
    if (i >= looks_.size()) return nullptr;
    if (rect) *rect = looks_[i].rect;
    return looks_[i].surface;
}

void CButton::Refresh() {
    if (sprite_) {
        const LookImage* img = &looks_[static_cast<size_t>(CurrentLook())];
        // A look without an image falls back to Normal; with no Normal image either, the sprite
        // keeps what it has.
        if (!img->surface) img = &looks_[0];
        if (img->surface) {
            sprite_->SetSurface(img->surface);
            sprite_->SetSourceRect(img->rect);
        }
    }
    CView::Refresh();
}
