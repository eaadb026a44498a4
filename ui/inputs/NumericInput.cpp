/*
 * Turns key presses, clicks and slider moves into a number, first as rules on a Keypad value and
 * then as windows built around those rules. An event becomes a KeyResult, Finish turns that into
 * the modal result and the decided and switched flags, and RunEntryWindows reads these after
 * RunModal returns. It loops while the user switches windows, building a fresh window on the stack
 * for each round and carrying the number over. g_entryKind is the state that outlives an entry.
 * Create must come before RunModal, and Release undoes Create, including the image sets it holds.
 */
#include "ui/inputs/NumericInput.h"

#include <cstdio>

#include "engine/System.h"
#include "frame/MessagePump.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/view/ButtonSkin.h"
#include "platform/KeyCodes.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/WidgetImages.h"

// ---- the keypad's rules -------------------------------------------------------------

namespace abacus {
namespace {
int g_entryKind = 0;
}

int EntryKind() { return g_entryKind; }
// Anything other than 1 becomes 0, so EntryKind() returns just these two values.
void SetEntryKind(int kind) { g_entryKind = kind == 1 ? 1 : 0; }
void ResetEntryKind() { g_entryKind = 0; }

// Changes the pad and reports what happened, leaving the window to act on it. Typed values are not
// clamped to the maximum: with a maximum of 300, typing 500 is accepted, and the range is tested
// when kKeyDecide arrives.
KeyResult PressKey(Keypad& pad, int key) {
    if (key >= 0 && key <= 9) {
        // Stops at eight digits: 9,999,999 can still grow to 99,999,999, which fits in 32 bits,
        // while 10,000,000 takes no further digit.
        if (pad.value / 10000000u != 0) return KeyResult::None;
        pad.value = pad.replace ? static_cast<uint32_t>(key) : pad.value * 10 + static_cast<uint32_t>(key);
        pad.replace = false;
        return KeyResult::Changed;
    }
    switch (key) {
    case kKeyDoubleZero:
        // Two digits are added at once, so the limit is ten times lower than for a single digit:
        // 999,999 becomes 99,999,900, and 1,000,000 is refused.
        if (pad.value / 1000000u != 0) return KeyResult::None;
        pad.value = pad.replace ? 0 : pad.value * 100;
        pad.replace = false;
        return KeyResult::Changed;
    case kKeyClear:
        pad.value = 0;
        pad.replace = false;
        return KeyResult::Changed;
    case kKeyBackspace:
        pad.value /= 10;
        pad.replace = false;
        return KeyResult::Changed;
    case kKeyMinimum:
        pad.value = pad.minimum;
        // The next digit starts a new number instead of extending this one: with a minimum of 100,
        // pressing 5 gives 5, not 1005.
        pad.replace = true;
        return KeyResult::Changed;
    case kKeyMaximum:
        pad.value = pad.maximum;
        pad.replace = true;
        return KeyResult::Changed;
    // The range is tested here as well as through the button's enabled state, because the Return
    // key gets here without the button.
    case kKeyDecide: return pad.InRange() ? KeyResult::Decided : KeyResult::None;
    // Not tied to the range, so an unfinished or too large number can be taken to the other
    // window, where RunEntryWindows clamps it for the slider.
    case kKeySwitch: return KeyResult::Switched;
    case kKeyClose: return KeyResult::Cancelled;
    case kKeyLetterC:
        pad.value = 0;
        pad.replace = true;
        return KeyResult::Changed;
    default: return KeyResult::None;
    }
}

// Escape clears the number and does not close the window; no key here maps to kKeySwitch or
// kKeyClose.
int KeyForVirtualKey(uint32_t vk) {
    namespace v = platform::vk;
    if (vk >= '0' && vk <= '9') return static_cast<int>(vk - '0');
    if (vk >= v::Numpad0 && vk <= v::Numpad0 + 9) return static_cast<int>(vk - v::Numpad0);
    switch (vk) {
    case v::Back: return kKeyBackspace;
    case v::Return: return kKeyDecide;
    case v::Escape: return kKeyClear;
    case v::Left:
    case v::Down: return kKeyMinimum;
    case v::Up:
    case v::Right: return kKeyMaximum;
    case 'C': return kKeyLetterC;
    default: return -1;
    }
}

// An explicit position is returned as it is, even if the window would leave the screen. Example
// for a 214 x 264 window, an owner at (100, 700) sized 120 x 40 and a 1024 x 768 screen: x is 100
// + (120 - 214) / 2 = 53; y would be 740, which is beyond 768 - 264 = 504, so the window goes
// above the owner at 700 - 264 = 436.
VxPoint PlaceEntryWindow(VxPoint size, const VxRect* owner, const VxPoint* position, VxPoint screen) {
    if (position) return *position;
    const VxPoint centred{(screen.x - size.x) / 2, (screen.y - size.y) / 2};
    if (!owner) return centred;
    VxPoint p{owner->x + (owner->w - size.x) / 2, owner->y + owner->h};
    if (p.y > screen.y - size.y) p.y = owner->y - size.y;
    if (p.x > screen.x - size.x) p.x = screen.x - size.x;
    // Tested after both corrections, since moving above the owner or to the left can itself make a
    // coordinate negative.
    if (p.x < 0 || p.y < 0) return centred;
    return p;
}

}  // namespace abacus

namespace {

using abacus::KeyResult;

// One keypad button: its Shift-JIS caption, its rectangle inside the window and its skin id.
struct KeyLayout {
    const char* caption;
    VxRect rect;
    int32_t skin;
};
// Indexed by abacus::Key, so entry 10 must stay the double zero and entry 15 the decide key.
// CAbacusWin derives button ids from the index and OnEvent turns them back into keys; reordering
// the table changes what the buttons do.
constexpr KeyLayout kKeys[abacus::kKeyCount] = {
    {"\x82\x4F", {13, 214, 62, 36}, 350},          {"\x82\x50", {13, 172, 42, 36}, 350},
    {"\x82\x51", {55, 172, 42, 36}, 350},          {"\x82\x52", {97, 172, 42, 36}, 350},
    {"\x82\x53", {13, 130, 42, 36}, 350},          {"\x82\x54", {55, 130, 42, 36}, 350},
    {"\x82\x55", {97, 130, 42, 36}, 350},          {"\x82\x56", {13, 88, 42, 36}, 350},
    {"\x82\x57", {55, 88, 42, 36}, 350},           {"\x82\x58", {97, 88, 42, 36}, 350},
    {"\x82\x4F\x82\x4F", {77, 214, 62, 36}, 350},  {"\x83\x4E\x83\x8A\x83\x41", {12, 46, 94, 36}, 362},
    {"\x81\xA9\x82\x61\x82\x72", {107, 46, 94, 36}, 362}, {"\x8D\xC5\x8F\xAC", {139, 130, 62, 36}, 350},
    {"\x8D\xC5\x91\xE5", {139, 88, 62, 36}, 350},  {"\x8C\x88\x92\xE8", {139, 172, 62, 78}, 882},
};
constexpr const char* kDecideCaption = "\x8C\x88\x92\xE8";  // "決定"
constexpr int32_t kWindowSets[] = {83, 97, 2, 3, 4, 5};
constexpr int32_t kFieldSets[] = {83, 215, 222, 216};
// The number field's skin mode: 2 or more, with ids outside 350-373, so the field's six
// bases are the plain plate (the states differ by their text styles and markers).
constexpr int kFieldSkinMode = 9;

// Takes or gives back the image sets a window needs, releasing in the reverse order of loading.
// Calls must come in pairs; BuildBase and ReleaseBase ensure this through built_.
void HoldSets(bool on) {
    if (on) {
        for (int32_t s : kWindowSets) LoadImageSet(s);
        AcquireImageSets6To9(1);
    } else {
        AcquireImageSets6To9(0);
        for (int i = static_cast<int>(std::size(kWindowSets)) - 1; i >= 0; --i) ReleaseImageSet(kWindowSets[i]);
    }
}

// Skins 350-373 use mode 2 and others mode 0; of the keypad's buttons, just the decide key (882)
// falls in the second group.
void SkinTextButton(CVexorStrButton& b, int32_t skin) { b.SetSkin(GetButtonSkinImages(skin), skin >= 350 && skin <= 373 ? 2 : 0); }

// Null when there is no display manager or no current screen; the entry then runs without dimming.
CVexorScreenEffect* DimmingEffect() {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    return s ? &s->Effect(0) : nullptr;
}

}  // namespace

// ---- the shared window parts --------------------------------------------------------

CAbacusWindowBase::~CAbacusWindowBase() { CAbacusWindowBase::Close(); }

// Builds the parts both windows share. A false return means there is no background surface, but
// the image sets are still held and the display may exist, so ReleaseBase has to run either way.
bool CAbacusWindowBase::BuildBase(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, VxPoint size,
                                  const VxRect& box, const VxRect& displayRect) {
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    SetAllocator(a);
    // Set before anything is acquired, so that ReleaseBase also cleans up after a build that
    // failed halfway.
    built_ = true;
    HoldSets(true);
    InitViewInParent(this, id, priority, nullptr, {0, 0, size.x, size.y});
    if (Parent()) Parent()->RemoveChild(this);  // a root window
    surface_ = NewSurface(a);
    if (surface_ && surface_->Create(size.x, size.y, a)) {
        surface_->Clear();
        // BuildFramedSurface takes the address of a pointer; passing a local copy keeps surface_
        // out of its reach.
        CVexorSurface* target = surface_;
        // These two sets are needed just while the frames are drawn, so they are released again
        // straight away rather than held with the window.
        LoadImageSet(64);
        LoadImageSet(69);
        BuildFramedSurface(690, 698, &target, {0, 0, size.x, size.y}, FrameLayout::Auto, a);
        BuildFramedSurface(726, 734, &target, box, FrameLayout::Auto, a);
        ReleaseImageSet(69);
        ReleaseImageSet(64);
        MarkSurfaceWritten(*surface_);
        if (sprite_) {
            sprite_->SetSurface(surface_);
            sprite_->SetSourceRect({0, 0, size.x, size.y});
        }
    } else {
        DeleteSurface(surface_);
        surface_ = nullptr;
    }
    // Remembers the display's offset inside the window. The window is still at (0, 0) here, so the
    // same numbers serve as the display's first position.
    displayAt_ = {displayRect.x, displayRect.y};
    if (display_.CreateSurface(a, {displayRect.x, displayRect.y}, priority + 1, {displayRect.w, displayRect.h}, this))
        display_.AddToCurrentScreen();
    return surface_ != nullptr;
}

void CAbacusWindowBase::ReleaseBase() {
    // Makes a second call harmless: the destructors call Release again after RunEntryWindows has
    // already done so.
    if (!built_) return;
    built_ = false;
    CAbacusWindowBase::Close();
    display_.ReleaseSurface();
    // The sprite draws from surface_, so it goes before the surface is deleted.
    ReleaseSprite();
    DeleteSurface(surface_);
    surface_ = nullptr;
    HoldSets(false);
}

void CAbacusWindowBase::MakeImageButton(CVexorButton& b, int32_t id, VxPoint at, int32_t skin) {
    b.SetAllocator(allocator_);
    InitViewInParent(&b, id, priority_ + 1, this, {at.x, at.y, 28, 28});
    b.SetImages(GetButtonSkinImages(skin));
}

void CAbacusWindowBase::ShowValue() {
    // Room enough for the ten digits of the largest 32-bit value and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%u", pad_.value);
    SpriteLabel label;
    label.alignment = 1;
    label.textStyle = 0;
    SetSpriteLabelText(label, &display_, text);
}

// Records how the window ended. None and Changed touch nothing, so callers can pass on any result
// without checking it first.
void CAbacusWindowBase::Finish(KeyResult r) {
    switch (r) {
    case KeyResult::Decided:
        ModalResult = static_cast<int32_t>(pad_.value);
        decided_ = true;
        break;
    case KeyResult::Switched:
        ModalResult = static_cast<int32_t>(pad_.value);
        // A switch counts as decided too, so that RunEntryWindows stores the number and hands it
        // to the next window.
        decided_ = true;
        switched_ = true;
        break;
    case KeyResult::Cancelled:
        decided_ = false;
        ModalAbort = 1;
        break;
    default: break;
    }
}

void CAbacusWindowBase::Open() {
    CVexorDisplayManager* d = GetDisplayManager();
    // Skipped when the window is already open; otherwise a second call would record this window as
    // its own predecessor, and Close would make it active again.
    if (!IsOpen() && d) {
        previousActive_ = d->ActiveWindow();
        d->SetActiveWindow(this);
    }
    CWindow::Open();
    Refresh();
}

void CAbacusWindowBase::Close() {
    if (!IsOpen()) return;
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        // The active window is handed back just if it is still this one, so a window activated in
        // the meantime keeps its place.
        if (d->ActiveWindow() == this) d->SetActiveWindow(previousActive_);
        // The display must not keep pointers into this window, which lives on the stack of
        // RunEntryWindows and is gone soon after closing.
        if (d->PressedView() && IsAncestorOf(d->PressedView())) d->SetPressedView(nullptr);
        if (d->DragWindow() == this) d->SetDragWindow(nullptr);
    }
    previousActive_ = nullptr;
    CWindow::Close();
}

void CAbacusWindowBase::SetRect(const VxRect& rect) {
    CMoveWindow::SetRect(rect);
    const VxRect d = display_.Rect();
    // The display has a sprite of its own that has to be moved along. With the keypad at (53, 436)
    // and an offset of (24, 10) it lands at (77, 446).
    display_.SetRect({rect.x + displayAt_.x, rect.y + displayAt_.y, d.w, d.h});
    PlaceOwnSprites();
}

void CAbacusWindowBase::RunModal(const VxRect* owner, const VxPoint* position, int32_t& result) {
    CVexorDisplayManager* d = GetDisplayManager();
    const VxPoint screen = d ? VxPoint{d->Width(), d->Height()} : VxPoint{0, 0};
    const VxPoint at = abacus::PlaceEntryWindow({rect_.w, rect_.h}, owner, position, screen);
    SetPosition(at.x, at.y);
    // Clears the outcome of an earlier run. Close leaves both flags alone, so the caller can read
    // them after this method returns.
    decided_ = false;
    switched_ = false;
    Open();
    result = WaitModalResult(1);
    Close();
}

// ---- the keypad -----------------------------------------------------------------------

CAbacusWin::~CAbacusWin() { CAbacusWin::Release(); }

bool CAbacusWin::Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, uint32_t minimum,
                        uint32_t value, uint32_t maximum) {
    // The replace flag starts set, so the first digit typed overwrites the initial value instead
    // of being appended to it.
    pad_ = {minimum, value, maximum, true};
    const bool ok = BuildBase(allocator, id, priority, abacus::kKeypadSize, {14, 2, 120, 36}, {24, 10, 100, 20});
    for (int i = 0; i < abacus::kKeyCount; ++i) {
        CVexorStrButton& k = keys_[static_cast<size_t>(i)];
        // Key i gets id + i + 1. The two image buttons below continue the series with id + 17 and
        // id + 18, which OnEvent maps to kKeySwitch (16) and kKeyClose (17).
        k.Create(this, id + i + 1, priority + 1, kKeys[i].rect, allocator_);
        SkinTextButton(k, kKeys[i].skin);
        k.SetText(kKeys[i].caption);
    }
    MakeImageButton(buttons_[0], id + 17, {148, 6}, 889);
    MakeImageButton(buttons_[1], id + 18, {180, 6}, 996);
    // A negative key presses nothing: it shows the initial value and sets the decide button's
    // state.
    Apply(-1);
    return ok;
}

void CAbacusWin::Release() {
    for (CVexorStrButton& k : keys_) {
        // The buttons are members of this window, so they are also taken out of its child list
        // before the shared parts go.
        k.Release();
        RemoveChild(&k);
    }
    for (CVexorButton& b : buttons_) {
        b.Release();
        RemoveChild(&b);
    }
    ReleaseBase();
    CView::Release();
}

void CAbacusWin::Apply(int key) {
    const KeyResult r = key < 0 ? KeyResult::Changed : abacus::PressKey(pad_, key);
    if (r == KeyResult::Changed) {
        ShowValue();
        keys_[abacus::kKeyDecide].SetEnabled(pad_.InRange());
    }
    Finish(r);
}

void CAbacusWin::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        // Reverses the numbering from Create: id + 1 is digit 0 and id + 16 is the decide key. Ids
        // above kKeyClose are ignored, so kKeyLetterC can come from the keyboard alone.
        const int key = n.id - id_ - 1;
        if (key >= 0 && key <= abacus::kKeyClose) Apply(key);
    } else if (n.Is(ViewNotify::Key)) {
        const int key = abacus::KeyForVirtualKey(static_cast<uint32_t>(n.id));
        // The -1 for an unmapped key must stop here, because Apply takes a negative key as a
        // request to redraw.
        if (key >= 0) Apply(key);
    } else if (n.Is(ViewNotify::RightClick)) {
        Finish(KeyResult::Cancelled);
    }
}

// ---- the slider window ------------------------------------------------------------------

CAbacusSliderWin::~CAbacusSliderWin() { CAbacusSliderWin::Release(); }

bool CAbacusSliderWin::Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, uint32_t minimum,
                              uint32_t value, uint32_t maximum) {
    pad_ = {minimum, value, maximum, false};
    const bool ok = BuildBase(allocator, id, priority, abacus::kSliderWindowSize, {362, 45, 100, 36}, {372, 53, 80, 20});
    if (surface_) {
        CVexorSurface* target = surface_;
        LoadImageSet(50);
        BuildFramedSurface(636, 638, &target, {12, 89, 450, 10}, FrameLayout::Horizontal, allocator_);
        ReleaseImageSet(50);
        MarkSurfaceWritten(*surface_);
    }
    decide_.Create(this, id + 1, priority + 1, {200, 97, 110, 36}, allocator_);
    SkinTextButton(decide_, 362);
    decide_.SetText(kDecideCaption);
    MakeImageButton(buttons_[0], id + 2, {408, 6}, 886);
    MakeImageButton(buttons_[1], id + 3, {440, 6}, 996);
    slider_.Create(allocator_, id + 4096, priority + 1, this, 12, 45, 350, 36);
    slider_.SetRange(minimum, maximum, value, true);
    // Reads the value back from the slider, so the number shown and decided is the one the slider
    // really holds.
    pad_.value = slider_.Value();
    Refresh();
    return ok;
}

void CAbacusSliderWin::Release() {
    decide_.Release();
    RemoveChild(&decide_);
    for (CVexorButton& b : buttons_) {
        b.Release();
        RemoveChild(&b);
    }
    slider_.Release();
    RemoveChild(&slider_);
    ReleaseBase();
    CView::Release();
}

// Open calls this through the base class, so the number and the decide button are brought up to
// date whenever the window opens.
void CAbacusSliderWin::Refresh() {
    ShowValue();
    decide_.SetEnabled(pad_.InRange());
    CView::Refresh();
}

void CAbacusSliderWin::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        if (n.id == id_ + 1) {
            // Goes through PressKey to apply the same range rule as the keypad.
            if (decide_.IsEnabled()) Finish(abacus::PressKey(pad_, abacus::kKeyDecide));
        } else if (n.id == id_ + 2) {
            Finish(KeyResult::Switched);
        } else if (n.id == id_ + 3) {
            Finish(KeyResult::Cancelled);
        } else if (n.id == slider_.Id() && slider_.Value() != pad_.value) {
            // Reached when the slider's value differs from the pad's, which spares a redraw for
            // notifications without a change.
            pad_.value = slider_.Value();
            Refresh();
        }
    } else if (n.Is(ViewNotify::RightClick)) {
        Finish(KeyResult::Cancelled);
    }
}

// ---- the entry --------------------------------------------------------------------------

namespace {

// Runs windows until one ends without a switch. `out` is also written on a switch, so after a
// switch followed by a cancel it holds the carried number although the result is false; callers
// should use it just when the result is true.
bool RunEntryWindows(uint32_t current, int32_t id, int32_t priority, const VxRect* owner, const VxPoint* position,
                     uint32_t& out, uint32_t minimum, uint32_t maximum, zngl::IMemoryAllocator* allocator) {
    CVexorScreenEffect* dim = DimmingEffect();
    // One below the windows' priority, so the dimming lies under them and over what has a lower
    // priority.
    if (dim) dim->Start(300, priority - 1, 128, 0);
    bool decided = false;
    for (;;) {
        int32_t result = -1;
        bool switched = false;
        if (abacus::EntryKind() == 1) {
            // The slider gets a value inside its range: 500 carried over from the keypad with a
            // maximum of 300 opens at 300. The keypad gets the number unclamped.
            const uint32_t v = current > maximum ? maximum : current < minimum ? minimum : current;
            CAbacusSliderWin w;
            w.Create(allocator, id, priority, minimum, v, maximum);
            w.RunModal(owner, position, result);
            decided = w.Decided();
            switched = w.Switched();
            w.Release();
        } else {
            CAbacusWin w;
            w.Create(allocator, id, priority, minimum, current, maximum);
            w.RunModal(owner, position, result);
            decided = w.Decided();
            switched = w.Switched();
            w.Release();
        }
        if (IsQuitting()) {
            // A window closed by quitting ends the entry; it never switches kinds.
            decided = false;
            break;
        }
        if (decided && result >= 0) out = static_cast<uint32_t>(result);
        if (!switched) break;
        current = out;
        // Stored program-wide, so the next round and later entries both open with the new kind.
        abacus::SetEntryKind(abacus::EntryKind() == 1 ? 0 : 1);
    }
    if (dim && dim->NestCount() > 0) dim->Stop(false, 500);
    return decided;
}

}  // namespace

bool RunNumberEntry(uint32_t initial, int32_t id, int32_t priority, const VxPoint* position, uint32_t& out,
                    uint32_t minimum, uint32_t maximum, zngl::IMemoryAllocator* allocator) {
    return RunEntryWindows(initial, id, priority, nullptr, position, out, minimum, maximum, allocator);
}

VxPoint ComputeKeypadPosition(int32_t x, int32_t y, int32_t width, int32_t height) {
    const CVexorDisplayManager* d = GetDisplayManager();
    const VxRect owner{x, y, width, height};
    // Uses the same placement as RunModal with this owner, so a caller can learn the keypad's
    // place without opening it.
    return abacus::PlaceEntryWindow(abacus::kKeypadSize, &owner, nullptr, d ? VxPoint{d->Width(), d->Height()} : VxPoint{});
}

VxPoint ComputeSliderWindowPosition(int32_t x, int32_t y, int32_t width, int32_t height) {
    const CVexorDisplayManager* d = GetDisplayManager();
    const VxRect owner{x, y, width, height};
    return abacus::PlaceEntryWindow(abacus::kSliderWindowSize, &owner, nullptr,
                                    d ? VxPoint{d->Width(), d->Height()} : VxPoint{});
}

// ---- the number field ---------------------------------------------------------------------

CAbacusInput::~CAbacusInput() { CAbacusInput::Release(); }

bool CAbacusInput::Create(int32_t id, int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator,
                          const VxRect& rect) {
    if (!CVexorStrButton::Create(parent, id, priority, rect, allocator ? allocator : &zngl::SystemAllocator()))
        return false;
    SetTextStyles({0, 0, 0, 0, 13, 13});
    if (sprite_) sprite_->SetOperator(kSpriteOpAlphaBlendMax);
    // Loaded after the button exists; if its creation fails, setsHeld_ stays false and Release
    // gives nothing back.
    for (int32_t s : kFieldSets) LoadImageSet(s);
    setsHeld_ = true;
    return true;
}

void CAbacusInput::Release() {
    // The button goes first, then the image sets loaded for it.
    CVexorMarkerNarButton::Release();
    if (setsHeld_) {
        setsHeld_ = false;
        for (int i = static_cast<int>(std::size(kFieldSets)) - 1; i >= 0; --i) ReleaseImageSet(kFieldSets[i]);
    }
}

// Sets the plates and markers for the button's states; Create does not call it. States 4 and 5
// differ from the rest in plate, text style and marker. A marker whose image is not found is left
// unset.
void CAbacusInput::SetDefaultImages() {
    SetStrButtonImageIds(this, {3732, 3732, 3732, 3732, 3723, 3723}, kFieldSkinMode);
    const VxRect markerRect{4, 6, 16, 24};
    VxRect src;
    if (CVexorSurface* s = FindWidgetImage(892, &src)) SetMarker(s, src, 6, &markerRect);
    if (CVexorSurface* s = FindWidgetImage(3713, &src)) {
        SetMarker(s, src, 4, &markerRect);
        SetMarker(s, src, 5, &markerRect);
    }
}

// Does not check the value against the limits.
void CAbacusInput::SetValue(uint32_t value) {
    value_ = value;
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    // The text starts at x = 20, where the marker (x = 4, 16 wide) ends, and leaves 10 pixels free
    // on the right.
    const VxRect r{20, 8, rect_.w - 30, rect_.h - 16};
    SetText(text, &r, 1);
}

bool CAbacusInput::RunEntry(uint32_t& out, zngl::IMemoryAllocator* allocator) {
    // The entry is a root window, so it is placed by the field's absolute rectangle, not the one
    // relative to its parent.
    const VxRect owner = GetAbsoluteRect();
    const bool decided =
        RunEntryWindows(value_, id_ + 4096, priority_ + 1280, &owner, nullptr, out, minimum_, maximum_, allocator);
    // Shows the stored value again after a cancelled entry.
    if (!decided) SetValue(value_);
    return decided;
}
