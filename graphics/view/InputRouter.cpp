/*
 * Picks a view for each input event and calls its handler, keeping nearly all state between events
 * in the display object. Pointer events first update the cursor and button state, then the hover,
 * then look for a target; keys and characters go through KeyTarget. Touches are tracked in two
 * finger entries: a lone finger drives a pan through touchActive and touchLast, while multi-finger
 * reports drive an area gesture through areaActive and areaBox. Handlers may change the capture or
 * the tree, so pointer targets are looked up again after calls that can do so.
 */
#include "graphics/view/InputRouter.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"
#include "frame/text/SjisString.h"
#include "platform/InputEvent.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"

namespace {

// Whether the last left press was a double click's second press.
bool g_lastPressDouble = false;

constexpr int32_t kWheelNotch = 120;

bool InsideModal(const CVexorDisplayManager& d, const CView* v) {
    const CView* m = d.ModalView();
    return v && (!m || m->IsAncestorOf(v));
}

// A capture outside the modal view is ignored but not cleared, so it counts again once the modal
// view is gone.
CView* CaptureView(const CVexorDisplayManager& d) {
    CView* c = d.PressedView();
    return InsideModal(d, c) ? c : nullptr;
}

CView* HitView(const CVexorDisplayManager& d, VxPoint p, PointerUse use = PointerUse::Press) {
    CView* root = d.ModalView() ? d.ModalView() : d.TopView();
    return root ? root->FindViewAt(p, use) : nullptr;
}

// Modifier bits in the program's form (0x100 Shift, 0x200 Ctrl, 0x400 Alt).
uint32_t ProgramModifiers(uint32_t m) {
    uint32_t r = 0;
    if (m & platform::kModShift) r |= 0x100;
    if (m & platform::kModControl) r |= 0x200;
    if (m & platform::kModAlt) r |= 0x400;
    return r;
}

// Decodes UTF-8 code points; stops at the terminator or a malformed sequence.
template <class F>
void ForEachCodePoint(const char* s, size_t cap, F&& f) {
    size_t i = 0;
    while (i < cap && s[i]) {
        const auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        if (b < 0x80) cp = b, n = 1;
        else if ((b & 0xE0) == 0xC0) cp = b & 0x1F, n = 2;
        else if ((b & 0xF0) == 0xE0) cp = b & 0x0F, n = 3;
        else if ((b & 0xF8) == 0xF0) cp = b & 0x07, n = 4;
        else return;
        // A sequence cut off by the end of the buffer ends the text, so nothing past cap is read.
        if (i + n > cap) return;
        for (size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return;
            // Each trail byte adds six bits: E3 81 82 starts as 3, becomes 0xC1, then 0x3042.
            cp = (cp << 6) | (c & 0x3F);
        }
        f(cp);
        i += n;
    }
}

// Shift-JIS characters of a zero-terminated text; a lead byte without a trail byte
// is delivered as a one-byte character and the byte after it keeps its own meaning.
template <class F>
void ForEachSjisChar(const char* s, F&& f) {
    for (size_t i = 0; s[i];) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = SjisCharLength(s + i);
        // The bytes 82 A0 arrive as the single value 0x82A0. Going through unsigned char keeps
        // bytes from 0x80 up from being sign-extended.
        f(n == 2 ? (uint32_t{b} << 8) | static_cast<unsigned char>(s[i + 1]) : uint32_t{b});
        i += static_cast<size_t>(n);
    }
}

bool RoutePointer(CVexorDisplayManager& d, const platform::Event& e) {
    const VxPoint p{e.x, e.y};
    // Stored before any handler runs, because handlers read the display: CButton::OnTimer takes
    // its position from cursor and checks leftDown.
    d.cursor = p;
    d.pointerFromTouch = e.fromTouch;
    const bool left = e.button == platform::MouseButton::Left;
    const bool right = e.button == platform::MouseButton::Right;
    using T = platform::EventType;
    if (e.type == T::MouseDown || e.type == T::MouseDoubleClick) {
        // Right presses and releases leave this alone, so a click handler run on the release can
        // still ask about its press.
        if (left) g_lastPressDouble = e.type == T::MouseDoubleClick;
        if (left) d.leftDown = true;
        if (right) d.rightDown = true;
    } else if (e.type == T::MouseUp) {
        if (left) d.leftDown = false;
        if (right) d.rightDown = false;
    }
    d.SetHoveredView(HitView(d, p));
    CView* const capture = CaptureView(d);
    CView* target = capture;
    // Again: an enter/leave handler may change the tree. The wheel also reaches a view
    // that lets presses through.
    if (!target) target = HitView(d, p, e.type == T::Wheel ? PointerUse::Scroll : PointerUse::Press);
    if (!target) target = d.ModalView();
    if (!target) return false;
    switch (e.type) {
    case T::MouseMove:
        target->OnMouseMove(p);
        return true;
    case T::MouseDown:
    case T::MouseDoubleClick:
        if (left) target->OnLButtonDown(p);
        else if (right) target->OnRButtonDown(p);
        else return false;
        // A capture holder that gave the capture up on this press (a text entry
        // clicked outside) lets the same press reach the view under the pointer.
        if (capture && d.PressedView() != capture) {
            // The lookup starts with the capture again, so a view that took it during the first
            // call gets the press; the test against capture prevents a second delivery to the same
            // view.
            CView* next = FindPointerTarget(d, p.x, p.y);
            if (next && next != capture) {
                if (left) next->OnLButtonDown(p);
                else next->OnRButtonDown(p);
            }
        }
        return true;
    case T::MouseUp:
        if (left) target->OnLButtonUp(p);
        else if (right) target->OnRButtonUp(p);
        else return false;
        return true;
    case T::Wheel: {
        d.wheelRemainder += e.wheelDelta;
        // Small deltas add up: three of 50 give 0, 0, then 150 / 120 = 1 step with 30 kept.
        // Division truncates toward zero, so -150 gives -1 and keeps -30.
        const int32_t steps = d.wheelRemainder / kWheelNotch;
        d.wheelRemainder -= steps * kWheelNotch;
        if (steps == 0) return false;
        target->OnMouseWheel(p, steps);
        return true;
    }
    default:
        return false;
    }
}

CView* KeyTarget(const CVexorDisplayManager& d) {
    if (CView* c = CaptureView(d)) return c;
    if (CView* f = d.FocusedView(); InsideModal(d, f)) return f;
    // Tested before the hover, so a hovered view outside the modal view gets no keys.
    if (d.ModalView()) return d.ModalView();
    if (CView* h = d.HoveredView()) return h;
    return d.TopView();
}

// The fingers down by id: their entry (-1 none).
int TouchEntry(const CVexorDisplayManager& d, int64_t id) {
    // An id of -1 marks a free entry, so a search for -1 finds room for a new finger.
    for (int i = 0; i < 2; ++i)
        if (d.touchIds[static_cast<std::size_t>(i)] == id) return i;
    return -1;
}

int FingersDown(const CVexorDisplayManager& d) {
    return (d.touchIds[0] >= 0 ? 1 : 0) + (d.touchIds[1] >= 0 ? 1 : 0);
}

CView* GestureTarget(CVexorDisplayManager& d, VxPoint p) {
    CView* target = CaptureView(d);
    if (!target) target = HitView(d, p, PointerUse::Scroll);
    if (!target) target = d.ModalView();
    return target;
}

// The box the first two fingers span; a point at the centre while fewer are known.
VxRect SpannedBox(const CVexorDisplayManager& d, VxPoint centre) {
    if (d.touchIds[0] < 0 || d.touchIds[1] < 0) return {centre.x, centre.y, 0, 0};
    const VxPoint a = d.touchPoints[0], b = d.touchPoints[1];
    // Fingers at (10, 40) and (30, 20) give {10, 20, 20, 20}, whichever came down first.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

bool SendAreaGesture(CVexorDisplayManager& d, const VxRect& box, uint32_t flags) {
    CView* target = GestureTarget(d, {box.x + box.w / 2, box.y + box.h / 2});
    return target && target->OnAreaGesture(box, flags);
}

bool RouteTouch(CVexorDisplayManager& d, const platform::Event& e) {
    if (!d.HasFlag(kDisplayTouch)) return false;
    const VxPoint p{e.x, e.y};
    using T = platform::EventType;
    int entry = TouchEntry(d, e.touchId);
    if (e.type == T::TouchDown) {
        // A third finger finds no free entry: entry stays -1 and its position is not kept.
        if (entry < 0 && (entry = TouchEntry(d, -1)) >= 0) d.touchIds[static_cast<std::size_t>(entry)] = e.touchId;
        if (entry >= 0) d.touchPoints[static_cast<std::size_t>(entry)] = p;
        if (FingersDown(d) == 1) {
            d.touchActive = true;
            d.touchLast = p;
            return false;
        }
        // A second finger: the pan of the first ends where it stands.
        if (!d.touchActive) return false;
        // Cleared before the target is asked, so the pan is over even if no view takes its end. It
        // is set again when a finger comes down alone, so the finger left after a two-finger
        // gesture does not resume panning.
        d.touchActive = false;
        CView* target = GestureTarget(d, d.touchLast);
        if (!target || !target->WantsPanGesture(d.touchLast)) return false;
        target->OnGesture(d.touchLast, 0, 0, kGestureEnd);
        return true;
    }
    if (entry >= 0) d.touchPoints[static_cast<std::size_t>(entry)] = p;
    const bool end = e.type == T::TouchUp;
    if (end) {
        if (entry >= 0) d.touchIds[static_cast<std::size_t>(entry)] = -1;
        else d.touchIds = {-1, -1};  // a finger never seen: what is kept is stale
        if (d.areaActive) {
            d.areaActive = false;
            // Uses the box of the last report: the lifted finger's entry is already free, so
            // SpannedBox would give a box of no size.
            SendAreaGesture(d, d.areaBox, kGestureEnd);
            return true;
        }
    }
    if (!d.touchActive) return false;
    CView* target = GestureTarget(d, p);
    const int32_t dx = p.x - d.touchLast.x, dy = p.y - d.touchLast.y;
    // Moved on even when the target refuses the pan, so the next step is measured from here: from
    // (100, 50) to (104, 47) is 4, -3, not the whole way since the touch.
    d.touchLast = p;
    if (end) d.touchActive = false;
    if (!target || !target->WantsPanGesture(p)) return false;
    target->OnGesture(p, end ? 0 : dx, end ? 0 : dy, end ? kGestureEnd : 0);
    return true;
}

bool RouteMultiGesture(CVexorDisplayManager& d, const platform::Event& e) {
    if (!d.HasFlag(kDisplayTouch) || e.fingers < 2) return false;
    // areaActive is still false on the first report, which makes that one the begin; the box is
    // kept for the end sent by RouteTouch.
    const uint32_t flags = d.areaActive ? 0u : kGestureBegin;
    d.areaActive = true;
    d.areaBox = SpannedBox(d, {e.x, e.y});
    return SendAreaGesture(d, d.areaBox, flags);
}

}  // namespace

bool RouteInput(CVexorDisplayManager& d, const platform::Event& e, const char* sjisText) {
    if (d.HasFlag(kDisplayDiscardInput)) return false;
    using T = platform::EventType;
    switch (e.type) {
    case T::MouseMove:
    case T::MouseDown:
    case T::MouseUp:
    case T::MouseDoubleClick:
    case T::Wheel:
        return RoutePointer(d, e);
    case T::KeyDown: {
        CView* t = KeyTarget(d);
        if (!t) return false;
        const uint32_t mods = ProgramModifiers(e.modifiers) | (e.repeat ? kKeyRepeatModifier : 0u);
        // F1 + 9 is F10, which Windows also treats as a system key without Alt.
        if ((mods & 0x400) || e.vk == platform::vk::F1 + 9) t->OnSysKeyDown(static_cast<int32_t>(e.vk), mods);
        else t->OnKeyDown(static_cast<int32_t>(e.vk), mods);
        return true;
    }
    case T::KeyUp: {
        // Releases reach the same view a press would: OnSysKeyUp while Alt is held (and
        // for F10, as its press), OnKeyUp otherwise.
        CView* t = KeyTarget(d);
        if (!t) return false;
        const uint32_t mods = ProgramModifiers(e.modifiers);
        if ((mods & 0x400) || e.vk == platform::vk::F1 + 9) t->OnSysKeyUp(static_cast<int32_t>(e.vk), mods);
        else t->OnKeyUp(static_cast<int32_t>(e.vk), mods);
        return true;
    }
    case T::Char: {
        CView* t = KeyTarget(d);
        if (!t) return false;
        // The target was picked once, so the whole text goes to one view even if OnChar moves the
        // focus.
        if (sjisText && sjisText[0]) ForEachSjisChar(sjisText, [&](uint32_t c) { t->OnChar(c); });
        else ForEachCodePoint(e.text, sizeof e.text, [&](uint32_t cp) { t->OnChar(cp); });
        return true;
    }
    case T::TouchDown:
    case T::TouchMove:
    case T::TouchUp:
        return RouteTouch(d, e);
    case T::MultiGesture:
        return RouteMultiGesture(d, e);
    default:
        return false;
    }
}

bool LastPressWasDouble() { return g_lastPressDouble; }

bool RouteInput(const platform::Event& e) {
    CVexorDisplayManager* d = GetDisplayManager();
    // No Shift-JIS text is given here, so characters arrive as the code points of e.text.
    return d && RouteInput(*d, e);
}

CView* FindViewUnder(const CVexorDisplayManager& d, VxPoint p, PointerUse use) { return HitView(d, p, use); }

CView* FindPointerTarget(CVexorDisplayManager& d, int x, int y) {
    if (CView* c = CaptureView(d)) return c;
    if (CView* h = HitView(d, {x, y})) return h;
    return d.ModalView();
}

void ApplyTouchRegistration(const CVexorDisplayManager& display, platform::IWindow* window) {
    // The flag is read at the time of the call, so a later change needs another call to reach the
    // window.
    if (window) window->SetTouchEnabled(display.HasFlag(kDisplayTouch));
}

void ApplyTabletPenSettings(const CVexorDisplayManager&, platform::IWindow*) {}
