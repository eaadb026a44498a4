/*
 * Shows the game's messages in a window built from separate sprites for frame, text, name plate,
 * portrait and click marker, plus two choice buttons and an auto-read toggle. A message goes
 * through SayBy, which sets the speaker, lets SetText draw the text page by page and then waits
 * for a click, for a time or for a single frame. The waits are modal: WaitClick blocks while
 * input, timers and Refresh end it by setting ModalResult, and a negative result travels back to
 * the caller as -1. Create has to come before Open, and Destroy balances the image set and the
 * dimming. Portraits, pictures and names come from registered functions, and a shared priority
 * base lifts windows above those already up.
 */
#include "ui/widgets/MessageWindow.h"

#include <algorithm>
#include <cstring>

#include "engine/System.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/Input.h"
#include "frame/system/Log.h"
#include "frame/text/SjisString.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/text/TextArea.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "sound/SoundService.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/WidgetImages.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/Windows.h"

namespace {

struct Providers {
    PortraitProviderFn portrait = nullptr;
    void* portraitUser = nullptr;
    MessagePictureProviderFn picture = nullptr;
    void* pictureUser = nullptr;
    SpeakerNameFn name = nullptr;
};
Providers g_providers;
// A plain pointer without ownership; the window's destructor clears it if it still points there.
CMesWin* g_window = nullptr;
// Raised by 10 while a notice is up, so that windows created meanwhile lie above the earlier ones.
int32_t g_priorityBase = 0;
// Both coordinates at -1 mean that no position is remembered yet; a single -1 is an ordinary
// offset.
VxPoint g_noticePos{-1, -1};  // relative to the notice's message window

uint32_t Now() { return platform::NowMs(); }

CVexorScreenEffect* DimEffect() {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    return s ? &s->Effect(1) : nullptr;
}

// One image of the loaded sets into a surface (scaled to its size); false when the
// image is missing.
bool CopyImage(int32_t imageId, CVexorSurface* target) {
    VxRect r;
    CVexorSurface* src = FindWidgetImage(imageId, &r);
    if (!src || !target) return false;
    target->Blit(src, {0, 0, target->width, target->height}, r, 255, kNeutralColour, ScaleMode::Bilinear,
                 BlitOp::Copy);
    MarkSurfaceWritten(*target);
    return true;
}

// The stand-in picture of a missing frame: a dark plate with a light edge.
void PlainFrame(CVexorSurface* s) {
    if (!s) return;
    // The plate goes first, since the four edge strips are painted over its border.
    s->FillRect({0, 0, s->width, s->height}, 0xE0181C28u, 0);
    s->FillRect({0, 0, s->width, 2}, 0xFFC8AA64u, 0);
    s->FillRect({0, s->height - 2, s->width, 2}, 0xFFC8AA64u, 0);
    s->FillRect({0, 0, 2, s->height}, 0xFFC8AA64u, 0);
    s->FillRect({s->width - 2, 0, 2, s->height}, 0xFFC8AA64u, 0);
    MarkSurfaceWritten(*s);
}

VxRect Offset(const VxRect& r, VxPoint by) { return {r.x + by.x, r.y + by.y, r.w, r.h}; }

}  // namespace

// ---- geometry and helpers -------------------------------------------------------

VxRect MessageWindowDefaultRect(int32_t w, int32_t h) {
    const int32_t x = (w - kMessageWindowSize.x) / 2;
    // The window keeps its place within a centred block 720 or 576 high: height 576 gives y 364,
    // 720 gives 488, and 1080 gives 180 + 488 = 668.
    const int32_t y = h >= 720 ? (h - 720) / 2 + 488 : (h - 576) / 2 + 364;
    return {x, y, kMessageWindowSize.x, kMessageWindowSize.y};
}

VxRect MessagePortraitRect(int32_t variant, int32_t w, int32_t h) {
    static constexpr int32_t kX[kPortraitVariants] = {306, 0, 612, 360, 54, 666};
    // Variants 0 to 2 use the full portrait size, 3 to 5 a smaller one set 109 lower. For height
    // 1080 variant 4 gets y = 256 + 109 = 365. Any other variant yields an empty rectangle, which
    // ShowPortraitSurface takes as nothing to show.
    if (variant < 0 || variant >= kPortraitVariants) return {};
    const VxRect def = MessageWindowDefaultRect(w, h);
    const int32_t y = (h < 720 ? 0 : (h - 567) / 2) + (variant >= 3 ? 109 : 0);
    const VxPoint size = variant >= 3 ? VxPoint{252, 358} : kPortraitSurfaceSize;
    return {def.x + kX[variant], y, size.x, size.y};
}

int32_t MessageAutoDelay(int32_t speed) {
    // Milliseconds by speed setting: -1 at speed 0 means no automatic advance, while 0 at speed 5
    // lets the first timer tick advance. Settings out of range are clamped to the nearest end.
    static constexpr int32_t kDelay[6] = {-1, 6000, 3000, 1000, 200, 0};
    return kDelay[std::clamp(speed, 0, 5)];
}

int32_t SineOfByteAngle(const uint8_t* angle) {
    // 256 sin(i x 2 pi / 256), i = 0..64, rounded.
    static constexpr int16_t kQuarter[65] = {
        0,   6,   13,  19,  25,  31,  38,  44,  50,  56,  62,  68,  74,  80,  86,  92,  98,
        104, 109, 115, 121, 126, 132, 137, 142, 147, 152, 157, 162, 167, 172, 177, 181, 185,
        190, 194, 198, 202, 206, 209, 213, 216, 220, 223, 226, 229, 231, 234, 237, 239, 241,
        243, 245, 247, 248, 250, 251, 252, 253, 254, 255, 255, 256, 256, 256};
    const int32_t a = angle ? *angle : 0;
    // One quarter wave serves the whole circle, mirrored in the odd quarters and negated in the
    // second half. Angle 100 is quarter 1 with q 36, which reads entry 28 and gives 162. The 65th
    // entry is needed for the peaks: angle 64 reads entry 64 and gives 256. A null pointer counts
    // as angle 0.
    const int32_t q = a & 63;
    switch (a >> 6) {
    case 0: return kQuarter[q];
    case 1: return kQuarter[64 - q];
    case 2: return -kQuarter[q];
    default: return -kQuarter[64 - q];
    }
}

int32_t SpriteFadeLevel(uint32_t t, bool fadeIn) {
    // The level follows the square of the time left. With 250 ms left a fade-out stands at 62500 *
    // 64 / 250000 = 16 and a fade-in at 48. The divisor is 500 squared, so a change of
    // kSpriteFadeMs needs a matching divisor to keep the range 0 to 64.
    const int64_t left = static_cast<int64_t>(kSpriteFadeMs) - std::min<uint32_t>(t, kSpriteFadeMs);
    const int64_t outLevel = left * left * 64 / 250000;
    return static_cast<int32_t>(fadeIn ? (250000 - left * left) * 64 / 250000 : outLevel);
}

// Blocks while it runs program frames, and returns false when a frame step asks to stop. A null
// sprite counts as finished.
bool FadeSprite(CVexorSprite* sprite, bool fadeIn) {
    if (!sprite) return true;
    auto apply = [&](int32_t level) {
        sprite->SetColour(static_cast<uint32_t>(level) << 24 | (kNeutralColour & 0x00FFFFFFu));
    };
    const uint32_t start = Now();
    bool finished = true;
    for (;;) {
        const uint32_t t = Now() - start;
        if (t >= kSpriteFadeMs) break;
        apply(SpriteFadeLevel(t, fadeIn));
        if (StepFrame() != 0) {
            finished = false;
            break;
        }
    }
    // The loop ends before the last level is drawn, so it is set here, also after an interruption.
    // A fade-out then takes the sprite off the screen and resets it, so it must be set up again
    // before further use.
    apply(fadeIn ? 64 : 0);
    if (!fadeIn) {
        sprite->RemoveFromScreen();
        sprite->Reset();
    }
    return finished;
}

bool FadeOutSprite(CVexorSprite* sprite) { return FadeSprite(sprite, false); }

int32_t RuleIllustrationResource(int32_t n) {
    // The resources come in runs: 2 to 9 map to 1661 to 1668, 11 to 29 to 1669 to 1687, and from
    // 30 on they count up from 673. Numbers 0, 1 and 10 stand outside the runs; a number out of
    // range gives -1.
    if (n < 0 || n >= kRuleMessageCount) return -1;
    if (n == 0) return 1660;
    if (n == 1) return 1518;
    if (n <= 9) return 1661 + (n - 2);
    if (n == 10) return 1527;
    if (n <= 29) return 1669 + (n - 11);
    return 673 + (n - 30);
}

void SetPortraitProvider(PortraitProviderFn fn, void* user) {
    // The user pointer is kept as it is and handed back on each call, so it must stay valid while
    // the function is registered.
    g_providers.portrait = fn;
    g_providers.portraitUser = user;
}
void SetMessagePictureProvider(MessagePictureProviderFn fn, void* user) {
    g_providers.picture = fn;
    g_providers.pictureUser = user;
}
void SetSpeakerNameProvider(SpeakerNameFn fn) { g_providers.name = fn; }

CMesWin* GetMessageWindow() { return g_window; }
void SetMessageWindow(CMesWin* window) { g_window = window; }
void SetMessageWindowDefaultRect() {
    if (!g_window) return;
    const VxPoint size = DisplaySize();
    g_window->PlaceForDisplay(size.x, size.y);
}
int32_t MessagePriorityBase() { return g_priorityBase; }

// ---- CMesWin --------------------------------------------------------------------

CMesWin::CMesWin() { flags_ = kViewInput | kViewPassUp; }

CMesWin::~CMesWin() {
    if (g_window == this) g_window = nullptr;
    Destroy();
}

// Returns null after logging when memory runs out; the parts that draw check their surface first,
// so the window can go on without one of them.
CVexorSurface* CMesWin::MakeSurface(VxPoint size) {
    CVexorSurface* s = NewSurface(alloc_);
    if (s && s->Create(size.x, size.y, alloc_)) {
        s->flags = static_cast<uint16_t>(s->flags | kSurfaceToolkitOwn);
        return s;
    }
    DeleteSurface(s);
    GetErrLog().Writef("message window: no memory for a %d x %d surface\n", size.x, size.y);
    return nullptr;
}

void CMesWin::FreeSurface(CVexorSurface*& s) {
    DeleteSurface(s);
    s = nullptr;
}

bool CMesWin::Create(zngl::IMemoryAllocator* allocator, int32_t id) {
    Destroy();
    alloc_ = allocator ? allocator : &zngl::SystemAllocator();
    SetAllocator(alloc_);
    LoadImageSet(kMessageImageSet);
    // Set this early so that Destroy also tears down a window whose creation failed halfway, and
    // gives back the image set loaded just above.
    created_ = true;
    const VxPoint size = DisplaySize();
    const VxRect r = MessageWindowDefaultRect(size.x, size.y);
    // The layers follow from this one number: frame at p, text, name frame and buttons at p + 1,
    // name and marker at p + 2.
    const int32_t p = kMessageWindowPriority + g_priorityBase;
    InitViewInParent(this, id, p, nullptr, r);
    if (Parent()) Parent()->RemoveChild(this);  // a window of its own, placed on the display
    SetRect(r);
    frameSurface_ = MakeSurface(kMessageWindowSize);
    if (sprite_ && frameSurface_) {
        sprite_->SetSurface(frameSurface_);
        sprite_->SetSourceRect({0, 0, kMessageWindowSize.x, kMessageWindowSize.y});
        sprite_->SetOperator(kSpriteOpAlphaBlend);
    }
    textSurface_ = MakeSurface({kMessageTextRect.w, kMessageTextRect.h});
    text_.Create(textSurface_, p + 1, this, kSpriteOpAlphaBlendMax);
    nameFrameSurface_ = MakeSurface({kNamePlateFrameRect.w, kNamePlateFrameRect.h});
    nameFrame_.Create(nameFrameSurface_, p + 1, this, kSpriteOpAlphaBlend);
    nameSurface_ = MakeSurface({kNamePlateRect.w, kNamePlateRect.h});
    name_.Create(nameSurface_, p + 2, this, kSpriteOpAlphaBlendMax);
    portraitSurface_ = MakeSurface(kPortraitSurfaceSize);
    portrait_.Create(portraitSurface_, kMessagePortraitPriority + g_priorityBase, this, kSpriteOpAlphaBlend);
    // One surface holds the marker's four animation cells side by side.
    markerSurface_ = MakeSurface({kClickMarkerCell.x * 4, kClickMarkerCell.y});
    marker_.Create(this, {0, 0, kClickMarkerCell.x, kClickMarkerCell.y}, p + 2, alloc_);
    if (markerSurface_) marker_.SetSurface(markerSurface_, kClickMarkerCell);
    if (marker_.Primary()) marker_.Primary()->flags = SpriteFrameAnim::kLoop;
    for (int i = 0; i < 2; ++i) {
        CVexorStrButton& b = choices_[static_cast<size_t>(i)];
        // The buttons take the ids right after the window's own: id + 1 and id + 2 for the
        // choices, id + 3 for the toggle. OnEvent computes the answer from this order.
        b.Create(this, id + 1 + i, p + 1, kChoiceRects[i], alloc_);
        b.SetVisible(false);
    }
    autoRead_.SetAllocator(alloc_);
    InitViewInParent(&autoRead_, id + 3, p + 1, this, kAutoReadRect);
    autoRead_.SetFlags(kViewToggle, true);
    autoRead_.SetVisible(false);
    autoReadEnabled_ = true;
    for (CVexorSprite* s : {static_cast<CVexorSprite*>(&text_), &nameFrame_, &name_, &portrait_})
        s->AddToCurrentScreen();
    PlaceParts();
    SetVisible(false);
    // Success depends on the frame surface alone; a failed smaller surface is logged and its part
    // stays empty.
    return frameSurface_ != nullptr;
}

// Painting waits until something is about to be shown. The flag is set before the work, so missing
// images are replaced by plain shapes once instead of being looked up at every showing; Release
// clears it because the surfaces go too.
void CMesWin::PaintPictures() {
    if (!created_ || picturesPainted_) return;
    picturesPainted_ = true;
    if (frameSurface_ && !CopyImage(kMessageFrameImage, frameSurface_)) PlainFrame(frameSurface_);
    if (nameFrameSurface_ && !CopyImage(kNamePlateFrameImage, nameFrameSurface_)) PlainFrame(nameFrameSurface_);
    if (markerSurface_ && !CopyImage(kClickMarkerImage, markerSurface_)) {
        for (int i = 0; i < 4; ++i)
            markerSurface_->FillRect({i * kClickMarkerCell.x + 6, 4 + i, 12, 12 - 2 * (i & 1)}, 0xFFF0E0A0u, 0);
        MarkSurfaceWritten(*markerSurface_);
    }
    for (CVexorStrButton& b : choices_)
        b.SetImages({kChoiceSkinImage, kChoiceSkinImage + 1, kChoiceSkinImage + 2, kChoiceSkinImage + 2,
                     kChoiceSkinImage + 3, kChoiceSkinImage + 3});
    autoRead_.SetImages({kAutoReadSkinImage, kAutoReadSkinImage + 1, kAutoReadSkinImage + 2, kAutoReadSkinImage + 3,
                         kAutoReadSkinImage, kAutoReadSkinImage + 1});
}

void CMesWin::Destroy() {
    if (!created_) return;
    if (IsOpen()) {
        const bool quiet = noFrameStep_;
        // Close normally runs a program frame, which must not happen in the middle of a teardown.
        // The previous setting is put back because the object can be created again.
        noFrameStep_ = true;
        Close();
        noFrameStep_ = quiet;
    }
    while (dimLevels_ > 0) EndDim();
    // The parts go before the image set is given back, since the buttons were given images from
    // it.
    Release();
    created_ = false;
    ReleaseImageSet(kMessageImageSet);
}

void CMesWin::Release() {
    // The timers stop first, so none can reach the window while its parts are being freed.
    if (CVexorDisplayManager* d = GetDisplayManager()) {
        d->StopViewTimer(kClickMarkerTimer, this);
        d->StopViewTimer(kAutoAdvanceTimer, this);
    }
    for (CVexorStrButton& b : choices_) {
        b.Release();
        RemoveChild(&b);
    }
    autoRead_.Release();
    RemoveChild(&autoRead_);
    marker_.Release();
    for (CVexorSprite* s : {static_cast<CVexorSprite*>(&text_), &nameFrame_, &name_, &portrait_}) {
        s->RemoveFromScreen();
        s->Reset();
        // Each sprite drops its surface here, ahead of the deletions below; otherwise it would
        // keep pointing at freed memory.
        s->SetSurface(nullptr);
    }
    ReleaseSprite();
    picturesPainted_ = false;
    FreeSurface(frameSurface_);
    FreeSurface(textSurface_);
    FreeSurface(nameSurface_);
    FreeSurface(nameFrameSurface_);
    FreeSurface(portraitSurface_);
    FreeSurface(markerSurface_);
    autoReadEnabled_ = false;
}

void CMesWin::PlaceForDisplay(int32_t w, int32_t h) {
    if (created_) SetRect(MessageWindowDefaultRect(w, h));
}

// The text, the name plate and the marker are sprites in display coordinates, not child views, so
// each move of the window has to carry them along. The portrait is placed from the display size
// when it is shown.
void CMesWin::SetRect(const VxRect& rect) {
    CWindow::SetRect(rect);
    PlaceParts();
}

void CMesWin::PlaceParts() {
    const VxPoint abs = GetAbsolutePosition();
    text_.SetRect(Offset(kMessageTextRect, abs));
    nameFrame_.SetRect(Offset(kNamePlateFrameRect, abs));
    name_.SetRect(Offset(kNamePlateRect, abs));
    marker_.SetRect({abs.x + kClickMarkerPos.x, abs.y + kClickMarkerPos.y, kClickMarkerCell.x, kClickMarkerCell.y});
}

void CMesWin::SetPartPriorities(int32_t p) {
    SetPriority(p);
    if (sprite_) sprite_->SetPriority(p);
    text_.SetPriority(p + 1);
    nameFrame_.SetPriority(p + 1);
    name_.SetPriority(p + 2);
    marker_.SetPriority(p + 2);
    // The portrait lies just behind the frame, so the window covers its lower part where they
    // overlap.
    portrait_.SetPriority(p - 1);
    for (CVexorStrButton& b : choices_) {
        b.SetPriority(p + 1);
        if (b.Sprite()) b.Sprite()->SetPriority(p + 1);
    }
    autoRead_.SetPriority(p + 1);
    if (autoRead_.Sprite()) autoRead_.Sprite()->SetPriority(p + 1);
}

void CMesWin::HideParts() {
    // The text is wiped as well as hidden, so that an opening does not bring back the last
    // message.
    if (textSurface_) textSurface_->Clear();
    text_.SetVisible(false);
    portrait_.SetVisible(false);
    name_.SetVisible(false);
    nameFrame_.SetVisible(false);
    marker_.SetVisible(false);
    portraitPerson_ = -1;
    speakerShown_ = false;
}

// True means that the frame step asks to stop; waiting callers turn it into -1.
bool CMesWin::RunFrame() { return StepFrame() != 0; }

void CMesWin::Open(int32_t priority, bool keepActive) {
    if (!created_) return;
    CVexorDisplayManager* d = GetDisplayManager();
    // Opening an open window just makes it the modal view again and leaves its contents alone.
    if (IsOpen()) {
        if (d) d->SetModalView(this);
        return;
    }
    PaintPictures();
    // Inside another screen's modal run the window neither takes the active window
    // nor the modal view.
    const bool passive = modeWord_ == 1;
    if (passive) keepActive = true;
    keepActive_ = keepActive;
    if (d && !keepActive) {
        // Remembered for Close, which hands the activity back.
        previousActive_ = d->ActiveWindow();
        d->SetActiveWindow(this);
    }
    HideParts();
    for (CVexorStrButton& b : choices_) b.SetVisible(false);
    if (!autoReadEnabled_) {
        autoReadOn_ = false;
        autoRead_.SetFlags(kViewChecked, false);
    }
    SetPartPriorities(priority);
    PlaceParts();
    // Read before the base class opens the window, so that in passive mode the surrounding
    // screen's modal view can be put back afterwards.
    CView* modal = d ? d->ModalView() : nullptr;
    CWindow::Open();
    if (passive && d) d->SetModalView(modal);
    // One frame puts the window on the screen before the caller goes on, unless frame steps are
    // switched off.
    if (!noFrameStep_) RunFrame();
}

void CMesWin::Close() {
    if (!IsOpen()) return;
    ShowMarker(false);
    CVexorDisplayManager* d = GetDisplayManager();
    if (d) d->StopViewTimer(kAutoAdvanceTimer, this);
    CWindow::Close();
    if (d) {
        // The activity goes back only if this window still holds it; a window that took over in
        // the meantime keeps it.
        if (!keepActive_ && d->ActiveWindow() == this) d->SetActiveWindow(previousActive_);
        // The display manager must not go on treating a child of the closed window as pressed or
        // hovered.
        if (d->PressedView() && IsAncestorOf(d->PressedView())) d->SetPressedView(nullptr);
        if (d->HoveredView() && IsAncestorOf(d->HoveredView())) d->SetHoveredViewQuietly(nullptr);
    }
    previousActive_ = nullptr;
    waitingClick_ = false;
    if (!noFrameStep_) RunFrame();
}

void CMesWin::SetVisible(bool on) {
    if (on) PaintPictures();
    CWindow::SetVisible(on);
    // Showing the window does not bring up the buttons: the choices belong to AskTwoChoices and
    // the toggle to a click wait, so they are hidden whichever way the call goes.
    for (CVexorStrButton& b : choices_) b.SetVisible(false);
    autoRead_.SetVisible(false);
    if (!on) {
        text_.SetVisible(false);
        portrait_.SetVisible(false);
        name_.SetVisible(false);
        nameFrame_.SetVisible(false);
        marker_.SetVisible(false);
    }
}

// Hides the window for a while and brings it back in the same state. Unlike SetVisible it restores
// the text, and the name, the choices and the marker according to what was going on.
void CMesWin::ShowParts(bool visible) {
    if (visible) PaintPictures();
    if (sprite_) sprite_->SetVisible(visible);
    text_.SetVisible(visible);
    const bool named = nameSurface_ && speakerShown_;
    name_.SetVisible(visible && named);
    nameFrame_.SetVisible(visible && named);
    for (CVexorStrButton& b : choices_) b.SetVisible(visible && choiceMode_);
    marker_.SetVisible(visible && waitingClick_);
    autoRead_.SetVisible(false);
    SetFlags(kViewShown, visible);
}

void CMesWin::AttachSprites() {
    CWindow::AttachSprites();
    for (CVexorSprite* s : {static_cast<CVexorSprite*>(&text_), &nameFrame_, &name_, &portrait_})
        if (s->Surface()) s->AddToCurrentScreen();
    if (marker_.Surface()) marker_.AddToCurrentScreen();
}

bool CMesWin::DetachSprites() {
    for (CVexorSprite* s : {static_cast<CVexorSprite*>(&text_), &nameFrame_, &name_, &portrait_,
                            static_cast<CVexorSprite*>(&marker_)})
        s->RemoveFromScreen();
    return CWindow::DetachSprites();
}

// ---- speakers and pictures ----------------------------------------------------------

void CMesWin::DrawName(const char* name) {
    if (!nameSurface_) return;
    nameSurface_->Clear();
    // A null or empty name hides the whole plate, not just the letters.
    const bool any = name && name[0];
    if (any) {
        CTextArea area;
        area.InitOnSurface(nameSurface_);
        area.SetFontSize(1);
        area.DrawTextAt(0, 0, name, 2);
        MarkSurfaceWritten(*nameSurface_);
    }
    if (any) PaintPictures();
    name_.SetVisible(any);
    nameFrame_.SetVisible(any && nameFrameSurface_);
    name_.Invalidate();
}

// Copies the picture into the window's own surface, scaled to fill it, so the source is no longer
// needed after the call. The sprite then scales that surface to the target rectangle, which is how
// the smaller variants fit.
void CMesWin::ShowPortraitSurface(CVexorSurface* surface, const VxRect& src, const VxRect& at) {
    if (!portraitSurface_ || !surface || at.w <= 0) return;
    portraitSurface_->Clear();
    portraitSurface_->Blit(surface, {0, 0, portraitSurface_->width, portraitSurface_->height}, src, 255, kNeutralColour,
                           ScaleMode::Bilinear, BlitOp::Copy);
    MarkSurfaceWritten(*portraitSurface_);
    portraitAt_ = at;
    portrait_.SetSourceRect({0, 0, portraitSurface_->width, portraitSurface_->height});
    portrait_.SetRect(at);
    portrait_.SetColour(kNeutralColour);
    if (!portrait_.Screen()) portrait_.AddToCurrentScreen();
    portrait_.SetVisible(true);
    portrait_.Invalidate();
}

// A name passed by the caller wins; null asks the registered function, and an empty string shows
// no plate. The person is recorded only when a portrait was really shown.
void CMesWin::SetSpeaker(int32_t personId, int32_t variant, const char* name, bool dim) {
    if (dim) BeginDim();
    portrait_.SetVisible(false);
    portraitPerson_ = -1;
    speakerShown_ = true;
    const bool person = personId >= 0 && personId < kSpeakerIdLimit;
    if (person && variant >= 0 && variant < kPortraitVariants && g_providers.portrait) {
        CVexorSurface* s = nullptr;
        VxRect r{};
        if (g_providers.portrait(g_providers.portraitUser, personId, variant, &s, &r) && s) {
            const VxPoint size = DisplaySize();
            ShowPortraitSurface(s, r, MessagePortraitRect(variant, size.x, size.y));
            portraitPerson_ = personId;
        }
    }
    char buffer[64] = {};
    const char* shown = name;
    if (!shown && person && g_providers.name) {
        g_providers.name(personId, std::span<char>(buffer, sizeof buffer));
        // Ends the string even if the name function filled all 64 bytes.
        buffer[sizeof buffer - 1] = '\0';
        shown = buffer;
    }
    DrawName(shown);
}

void CMesWin::ClearSpeaker() {
    portrait_.SetVisible(false);
    name_.SetVisible(false);
    nameFrame_.SetVisible(false);
    portraitPerson_ = -1;
    speakerShown_ = false;
}

void CMesWin::SetPicture(int32_t picture) {
    if (picture < 0 || !g_providers.picture) return;
    CVexorSurface* s = nullptr;
    VxRect r{};
    if (!g_providers.picture(g_providers.pictureUser, picture, &s, &r) || !s) {
        // A missing picture is logged and whatever stood there before stays.
        GetErrLog().Writef("message window: picture %d is missing\n", picture);
        return;
    }
    const VxPoint size = DisplaySize();
    ShowPortraitSurface(s, r, MessagePortraitRect(0, size.x, size.y));
}

void CMesWin::BeginDim() {
    CVexorScreenEffect* e = DimEffect();
    if (!e) return;
    e->Start(kMessageDimInMs, kMessageDimPriority + g_priorityBase, kMessageDimLevel, 0);
    // Counted only when the effect was really started, so that each EndDim stops one level of this
    // window and none begun elsewhere on the shared effect.
    ++dimLevels_;
}

void CMesWin::EndDim() {
    if (dimLevels_ <= 0) return;  // only the levels this window started
    // Counted down even without a display, or the loop in Destroy would not end.
    --dimLevels_;
    if (CVexorScreenEffect* e = DimEffect()) e->Stop(false, kMessageDimOutMs);
}

// ---- texts and waits ------------------------------------------------------------------

void CMesWin::ShowMarker(bool on) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (on) {
        PaintPictures();
        if (d) d->SetViewTimer(this, kClickMarkerTimer, 200);
        marker_.SetVisible(true);
    } else {
        if (d) d->StopViewTimer(kClickMarkerTimer, this);
        marker_.SetVisible(false);
    }
}

const char* DrawMessagePage(CVexorSurface* surface, const char* text) {
    const char* p = text ? text : "";
    if (!surface) return p;
    CTextArea area;
    area.InitOnSurface(surface);
    area.SetFontSize(1);
    area.SetCharSpacing(0);
    area.SetLineSpacing(8);
    surface->Clear();
    area.SetPosition(0, 0);
    const char* stop = area.DrawText(p);
    MarkSurfaceWritten(*surface);
    // Returns where the next page begins, or the terminator when all is drawn. Without a stop
    // position it returns the start, which SetText takes as no progress.
    return stop ? stop : p;
}

// Waits between pages but not after the last one, which is left to SayBy: a text of three pages
// waits twice here. Returns -1 when a wait is broken off, otherwise 0, also when the window is
// closed.
int CMesWin::SetText(const char* text) {
    if (!textSurface_) return 0;
    const char* p = text ? text : "";
    for (;;) {
        const char* stop = DrawMessagePage(textSurface_, p);
        text_.SetVisible(true);
        text_.Invalidate();
        shownTime_ = Now();
        if (!stop || !*stop || !IsOpen()) return 0;
        if (modeWord_ == 1) return 0;  // shown inside another screen: the first page only
        // Without this check a page too small for one character would repeat for ever.
        if (stop == p) {
            GetErrLog().Write("message window: a page holds no character; the rest of the text is dropped\n");
            return 0;
        }
        ShowMarker(true);
        const int r = WaitClick();
        ShowMarker(false);
        if (r < 0) return -1;
        p = stop;
    }
}

int CMesWin::WaitClick() {
    ++clickWaits_;
    CVexorDisplayManager* d = GetDisplayManager();
    // Read anew for each wait, so a changed message speed takes effect from the next one.
    autoDelay_ = MessageAutoDelay(GetMessageSpeedSetting());
    advanced_ = false;
    autoStart_ = Now();
    if (skippedMark_) return 0;  // the event was skipped: nothing waits any more
    // While an event plays the timer also runs for its fast-forward, which the player
    // may switch on during the wait.
    if ((autoDelay_ != -1 || eventPlaying_) && d) d->SetViewTimer(this, kAutoAdvanceTimer, 100);
    if (autoReadEnabled_ && !choiceMode_) autoRead_.SetVisible(HasFlag(kViewShown));
    // The handlers set ModalResult for an advance only while this is true, so a click that comes
    // outside a wait does not end some other modal run.
    waitingClick_ = true;
    const int32_t r = WaitModalResult(1);
    waitingClick_ = false;
    autoRead_.SetVisible(false);
    if (d) d->StopViewTimer(kAutoAdvanceTimer, this);
    return r < 0 ? -1 : 0;
}

int CMesWin::Say(const char* text, bool waitClick, uint32_t durationMs, bool endDim) {
    // Needed because SayBy without a person or name leaves the previous speaker standing.
    ClearSpeaker();
    const int r = SayBy(-1, kPortraitVariants, nullptr, text, waitClick, durationMs);
    if (endDim) EndDim();
    return r;
}

int CMesWin::SayBy(int32_t personId, int32_t variant, const char* name, const char* text, bool waitClick,
                   uint32_t durationMs) {
    if (autoReadEnabled_ && autoReadOn_) shownTime_ = Now();
    if (personId >= 0 || name) SetSpeaker(personId, variant, name, false);
    int r = SetText(text);
    if (r < 0) return -1;
    if (waitClick && IsOpen()) {
        ShowMarker(true);
        r = WaitClick();
        // From here on the message either holds for the given time or, with a duration of 0, gets
        // a single frame. A click wait on a closed window also ends up there.
        ShowMarker(false);
    } else if (durationMs == 0) {
        if (!noFrameStep_ && RunFrame()) r = -1;
    } else {
        CVexorDisplayManager* d = GetDisplayManager();
        // The timer runs although the marker stays hidden; since waitingClick_ is false its ticks
        // cannot advance the message.
        if (d) d->SetViewTimer(this, kClickMarkerTimer, 200);
        marker_.SetVisible(false);
        const uint32_t start = Now();
        while (Now() - start < durationMs) {
            if (RunFrame()) {
                r = -1;
                break;
            }
            platform::SleepMs(1);
        }
        ShowMarker(false);
    }
    return r;
}

void CMesWin::SetChoiceCaptions(const char* first, const char* second) {
    PaintPictures();
    choices_[0].SetText(first);
    choices_[1].SetText(second);
}

int CMesWin::AskYesNoBy(int32_t personId, const char* text) {
    if (personId >= 0) {
        ClearSpeaker();
        SayBy(personId, 0, nullptr, text, false);
    } else {
        Say(text, false, 0, false);
    }
    // Brings the question onto the screen before the answer window opens over it.
    if (!noFrameStep_) RunFrame();
    const bool yes = RunYesNoWindow(this);
    // Ends a dimming begun by this window before the question; with none running it does nothing.
    EndDim();
    return yes ? 1 : 0;
}

int CMesWin::AskYesNoIn(const char* text) {
    if (!created_) return 0;
    const bool opened = !IsOpen();
    // Opened without taking the active window, and closed below only if it was opened here, so a
    // window already in use stays up.
    if (opened) Open(kMessageWindowPriority, true);
    const int answer = AskYesNo(text);
    if (opened) Close();
    return answer == 1 ? 1 : 0;
}

int CMesWin::AskTwoChoices(const char* text) {
    if (!IsOpen()) return -1;
    // Set before the text is drawn, so that neither auto-read nor the timed advance can answer in
    // the player's place.
    choiceMode_ = true;
    for (CVexorStrButton& b : choices_) b.SetVisible(HasFlag(kViewShown));
    Say(text, false, 0, false);
    int32_t r = WaitModalResult(1);
    for (CVexorStrButton& b : choices_) b.SetVisible(false);
    choiceMode_ = false;
    // 0 and 1 are the two buttons; any other result, such as a broken-off wait, becomes -1.
    return r == 0 || r == 1 ? r : -1;
}

// ---- input ----------------------------------------------------------------------------

void CMesWin::OnMouseMove(VxPoint p) {
    CVexorDisplayManager* d = GetDisplayManager();
    // A touch that moves marks the next click to be swallowed in OnEvent, so a drag does not also
    // turn the page. OnGesture takes the mark away again.
    if (d && d->pointerFromTouch) skipNextClick_ = true;
    CWindow::OnMouseMove(p);
}

void CMesWin::OnGesture(VxPoint p, int32_t dx, int32_t dy, uint32_t flags) {
    skipNextClick_ = false;
    pressPos_ = p;
    CWindow::OnGesture(p, dx, dy, flags);
}

void CMesWin::OnEvent(const ViewNotification& n) {
    if (suspended_ || questionMark_) return;
    // A click over the skip view belongs to it.
    if (pointerOverSkipView_ && (n.Is(ViewNotify::Click) || n.Is(ViewNotify::RightClick))) return;
    if (choiceMode_) {
        // With window id 100, button 102 gives 102 - 100 - 1 = 1, the second choice. All other
        // events are dropped while a choice is open.
        if (n.Is(ViewNotify::Click) && (n.id == id_ + 1 || n.id == id_ + 2)) ModalResult = n.id - id_ - 1;
        return;
    }
    if (n.Is(ViewNotify::Click)) {
        if (skipNextClick_) {
            skipNextClick_ = false;
            return;
        }
        if (autoReadEnabled_ && n.id == autoRead_.Id()) {
            autoReadOn_ = autoRead_.HasFlag(kViewChecked);
            if (autoReadOn_) {
                const uint32_t now = Now();
                // Counts 600 ms as already waited, so the first automatic advance comes sooner
                // after switching on. At 5000 the start becomes 4400; below 601 it is held at 0,
                // because the unsigned subtraction would wrap round.
                shownTime_ = now < 601 ? 0 : now - 600;
            }
            return;
        }
        if (waitingClick_) {
            PlayWidgetSound(kMessageAdvanceSound);
            ModalResult = 1;
        }
    } else if (n.Is(ViewNotify::RightClick)) {
        if (waitingClick_) {
            PlayWidgetSound(kMessageAdvanceSound);
            ModalResult = 1;
        }
    } else if (n.Is(ViewNotify::Key)) {
        const auto key = static_cast<uint32_t>(n.id);
        if (waitingClick_ && (key == platform::vk::Return || key == platform::vk::Space || key == platform::vk::Escape))
            ModalResult = 1;
    }
}

void CMesWin::OnTimer(uint32_t timerId, uint32_t count) {
    // Under the skip question nothing moves on: an advance would end the question's wait.
    if (suspended_ || questionMark_) return;
    const uint32_t now = Now();
    if (timerId == kClickMarkerTimer) {
        // After a stall many ticks can arrive at once; four steps are enough, one for each cell of
        // the marker.
        for (uint32_t i = 0; i < count && i < 4; ++i) marker_.Tick();
        if (waitingClick_ && !choiceMode_ && !hold_ && autoReadOn_ && !advanced_ &&
            now - shownTime_ >= kAutoReadAdvanceMs) {
            PlayWidgetSound(kMessageAdvanceSound);
            // Keeps auto-read to one advance per wait; WaitClick clears it for the next.
            advanced_ = true;
            ModalResult = 1;
        }
    } else if (timerId == kAutoAdvanceTimer) {
        // Fast-forward is tested first and returns, so it needs neither the delay setting nor the
        // end of a voice, and plays no sound.
        if (waitingClick_ && FastForwarding() && !choiceMode_ && !questionMark_ && now - shownTime_ >= kFastForwardMs) {
            ModalResult = 1;
            return;
        }
        // Measured from the start of the wait, not from the drawing of the text. While auto-read
        // is available a playing voice holds the advance back until it ends.
        if (waitingClick_ && autoDelay_ >= 0 && now - autoStart_ >= static_cast<uint32_t>(autoDelay_) &&
            !choiceMode_ && !hold_ && (!autoReadEnabled_ || !IsVoicePlaying())) {
            PlayWidgetSound(kMessageAdvanceSound);
            ModalResult = 1;
        }
    }
}

void CMesWin::Refresh() {
    // Hidden again at each refresh while the question is up, in case something showed the parts in
    // between.
    if (questionMark_ && IsOpen()) ShowParts(false);
    if (restoreMark_) {
        restoreMark_ = false;
        if (IsOpen() && !skippedMark_) ShowParts(true);
    }
    // A skipped event must not stay stuck in a running wait, so the wait is ended from here.
    if (skippedMark_ && waitingClick_) ModalResult = 1;
    CWindow::Refresh();
}

// ---- free functions -------------------------------------------------------------------

void ShowMessageWindowParts(bool visible) {
    if (g_window) g_window->ShowParts(visible);
}

void ShowNoticeWindow(zngl::IMemoryAllocator* allocator, const char* text) {
    // Raised before the window is created, because Create and the priorities below add the base; a
    // notice opened from within another one gets 20 and lies above it.
    g_priorityBase += 10;
    {
        CMesWin own;
        own.Create(nullptr);
        bool opened = false;
        // Without a text the window stays closed and serves only as the origin for the notice's
        // position.
        if (text) {
            if (!own.IsOpen()) {
                own.Open(kMessageWindowPriority + g_priorityBase);
                opened = true;
            }
            own.Say(text, false, 0, false);
        }
        const VxPoint origin = own.GetAbsolutePosition();
        VxPoint pos{-1, -1};
        if (g_noticePos.x != -1 || g_noticePos.y != -1) {
            pos = {origin.x + g_noticePos.x, origin.y + g_noticePos.y};
        } else if (own.IsOpen()) {
            pos = {origin.x + kQueryDefaultOffset.x, origin.y + kQueryDefaultOffset.y};
        }
        CNoticeWindow notice;
        const int32_t ownerPriority = kMessageWindowPriority + g_priorityBase;
        notice.Create(pos, &ownerPriority, allocator);
        WaitModalResult(1);
        // Read before closing, as the notice may have been moved during the wait.
        const VxPoint at = notice.GetAbsolutePosition();
        notice.Close();
        if (opened) own.Close();
        own.Destroy();
        // Kept relative to the message window so that it suits another display size. With the
        // origin at 200, 488 a notice left at 260, 300 is stored as 60, -188; with the origin at
        // 200, 668 it reopens at 260, 480.
        g_noticePos = {at.x - origin.x, at.y - origin.y};
    }
    g_priorityBase -= 10;
}

void ResetNoticeWindowPosition() { g_noticePos = {-1, -1}; }
VxPoint NoticeWindowPosition() { return g_noticePos; }
