/*
 * Runs the title screen as a modal dialog with one view on it, the two meeting once a frame. The
 * dialog goes first: it reads the view's state, counts idle time while the view waits, and turns
 * elapsed time into a target offset while it slides. The view then moves its sprites to that
 * target and advances from waiting through sliding and fading to done, which the dialog answers by
 * accepting. A click starts this chain, while the idle limit ends the dialog from the waiting
 * state.
 */
#include "startup/screens/StartupTitle.h"

#include <algorithm>

#include "engine/System.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "sound/SoundService.h"
#include "startup/screens/Layout.h"
#include "startup/screens/StartupAnime.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/Windows.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

constexpr int32_t kTitleSets[] = {83, 46, 88, kStartupPictureSet};
constexpr int32_t kTitleClickSound = 0;
constexpr int32_t kTitleCancelSound = 3;
constexpr int32_t kFadeStep = 32;      // the logo, prompt and bottom line per sliding frame
constexpr int32_t kBackdropFade = 8;   // the tall backdrop per frame once the slide is done

// A missing image only hides its sprite, so the screen still runs without it. rect is the place on
// the screen, r the image's part of its surface.
void BindImage(CVexorSprite& s, int32_t imageId, int32_t priority, const VxRect& rect, CView* parent) {
    s.Bind(priority, rect, parent, kSpriteOpAlphaBlend);
    VxRect r;
    if (CVexorSurface* img = FindWidgetImage(imageId, &r)) {
        s.SetSurface(img);
        s.SetSourceRect(r);
    } else {
        s.SetVisible(false);
    }
}

void BindSurface(CVexorSprite& s, CVexorSurface* surface, int32_t priority, const VxRect& rect, CView* parent) {
    s.Bind(priority, rect, parent, kSpriteOpAlphaBlend);
    if (surface) {
        s.SetSurface(surface);
        s.SetSourceRect({0, 0, surface->width, surface->height});
    } else {
        s.SetVisible(false);
    }
}

// The clamp comes before the narrowing to a byte: alpha 10 less 32 would otherwise wrap to 234 and
// flash the sprite back.
void Fade(CVexorSprite& s, int32_t step) { s.SetAlpha(static_cast<uint8_t>(std::max(0, s.Alpha() - step))); }

}  // namespace

// The double modulo keeps t in 0-119 for a negative frame too: -1 gives 119. Frame 15 gives 64 on
// the way up, frame 105 gives 64 on the way down.
int32_t TitlePromptAlpha(int32_t frame) {
    const int32_t t = ((frame % kTitlePromptCycle) + kTitlePromptCycle) % kTitlePromptCycle;
    if (t < 30) return 128 * t / 30;
    if (t < 90) return 128;
    return 128 - 128 * (t - 90) / 30;
}

// ---- the view -------------------------------------------------------------------------------

CStartupTitleView::~CStartupTitleView() { Release(); }

bool CStartupTitleView::Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, const VxRect& rect,
                              CView* parent) {
    allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    Setup(allocator_, id, priority, rect, parent);
    LoadImageSet(kStartupOpenImageSet);
    const VxRect f = GetDesignFrame();
    const VxPoint d = DisplaySize();
    const int32_t p = priority;
    // The two backdrops are laid out for a frame 1200 high and scaled to the real one. At height
    // 1200 the tall one is 1924 high and the dialog background starts at 1320, below the frame.
    rects_[kTallBackdrop] = {f.x, f.y, f.w, f.h * 1924 / 1200};
    rects_[kBackdrop] = {f.x, f.h * 1320 / 1200, f.w, f.h};
    rects_[kLogo] = {(d.x - 652) / 2, (d.y - 384) * 39 / 100, 652, 384};
    rects_[kBottomLine] = {(d.x - 740) / 2, d.y * 95 / 100 - 20, 740, 40};
    const int32_t logoBottom = rects_[kLogo].y + rects_[kLogo].h, lineTop = rects_[kBottomLine].y;
    // Centres the 36-high prompt between the logo and the bottom line. On a display 1200 high the
    // logo ends at 702 and the line starts at 1120, so the prompt stands at 893.
    rects_[kPrompt] = {(d.x - 436) / 2, logoBottom + (lineTop - 36 - logoBottom) / 2, 436, 36};
    LoadTextureResource(kTitleTallBackdrop, tall_, allocator_);
    BindSurface(parts_[kTallBackdrop], tall_.First(), p + 0x20, rects_[kTallBackdrop], this);
    CVexorSurface* background = SharedDialogBackground();
    // The shared background is borrowed; backdrop_ is filled only when there is none, so releasing
    // backdrop_ in Release never touches the shared one.
    if (!background && LoadDialogBackground(backdrop_, allocator_)) background = backdrop_.First();
    BindSurface(parts_[kBackdrop], background, p + 0x10, rects_[kBackdrop], this);
    BindImage(parts_[kLogo], kTitleLogoImage, p + 0x30, rects_[kLogo], this);
    BindImage(parts_[kBottomLine], kTitleBottomLineImage, p + 0x31, rects_[kBottomLine], this);
    BindImage(parts_[kPrompt], kTitlePromptImage, p + 0x32, rects_[kPrompt], this);
    parts_[kPrompt].SetAlpha(0);
    ReleaseImageSet(kStartupOpenImageSet);
    // The slide's length brings the dialog background's top exactly to the top of the design
    // frame.
    distance_ = rects_[kBackdrop].y - f.y;
    state_ = kWaiting;
    fade_ = frames_ = shown_ = target_ = 0;
    built_ = true;
    return true;
}

// The sprites let go of their surfaces before the textures behind them are released. The built_
// check makes a second call harmless, as when the destructor follows an earlier Release.
void CStartupTitleView::Release() {
    if (!built_) return;
    built_ = false;
    for (CVexorSprite& s : parts_) {
        s.RemoveFromScreen();
        s.SetSurface(nullptr);
    }
    tall_.Release();
    backdrop_.Release();
    ReleaseSprite();
}

void CStartupTitleView::OnFrame(uint32_t elapsedMs) {
    if (built_) {
        if (state_ == kWaiting) {
            parts_[kPrompt].SetAlpha(static_cast<uint8_t>(TitlePromptAlpha(frames_)));
            ++frames_;
        } else if (state_ == kSliding) {
            if (shown_ < distance_) {
                // target_ is an absolute offset, so only the part not yet shown is moved. While
                // the target is still 0 the step is 0, but the fades below already run.
                const int32_t step = std::max(0, target_ - shown_);
                for (Part part : {kTallBackdrop, kBackdrop}) {
                    const VxRect r = parts_[part].Rect();
                    parts_[part].SetRect({r.x, r.y - step, r.w, r.h});
                }
                shown_ = target_;
                Fade(parts_[kLogo], kFadeStep);
                Fade(parts_[kPrompt], kFadeStep);
                Fade(parts_[kBottomLine], kFadeStep);
            }
            if (shown_ >= distance_) {
                state_ = kFading;
                fade_ = 255;
            }
        } else {
            for (Part part : {kLogo, kBottomLine, kPrompt}) parts_[part].SetVisible(false);
            if (fade_ > 0) {
                // From 255 in steps of 8 the fade takes 32 frames, and the frame that reaches 0
                // also sets kDone.
                fade_ = std::max(0, fade_ - kBackdropFade);
                parts_[kTallBackdrop].SetAlpha(static_cast<uint8_t>(fade_));
            }
            if (fade_ == 0) {
                parts_[kTallBackdrop].SetVisible(false);
                state_ = kDone;
            }
        }
    }
    CView::OnFrame(elapsedMs);
}

void CStartupTitleView::SetVisible(bool on) {
    CView::SetVisible(on);
    for (int i = 0; i < kPartCount; ++i) {
        CVexorSprite& s = parts_[static_cast<size_t>(i)];
        // Showing the view again must not bring back what the animation has finished with: the
        // logo, line and prompt from kFading on, the tall backdrop once done.
        const bool gone = state_ >= kFading && (i == kLogo || i == kBottomLine || i == kPrompt);
        s.SetVisible(on && s.Surface() && !gone && !(state_ == kDone && i == kTallBackdrop));
    }
}

void CStartupTitleView::OnEvent(const ViewNotification& n) {
    // Later clicks are ignored, so the slide can't restart and the sound plays once.
    if (state_ != kWaiting) return;
    if (n.kind == 2 || n.kind == 3 || n.kind == 4 || n.kind == 5) {
        state_ = kSliding;
        PlaySound(kTitleClickSound);
    }
}

void CStartupTitleView::AttachSprites() {
    for (CVexorSprite& s : parts_)
        if (s.Surface()) s.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CStartupTitleView::DetachSprites() {
    for (CVexorSprite& s : parts_) s.RemoveFromScreen();
    return CView::DetachSprites();
}

// ---- the dialog -----------------------------------------------------------------------------

CStartupTitleDialog::CStartupTitleDialog() { SetHelpTopic(kTitleHelpTopic); }

// Closing here runs this class's Close, which the base destructor could no longer reach.
CStartupTitleDialog::~CStartupTitleDialog() {
    if (IsOpen()) Close();
}

void CStartupTitleDialog::Open() {
    if (IsOpen()) {
        CStartupBaseDialog::Open();
        return;
    }
    sets_.Hold(kTitleSets);
    Create();
    CreateStandardButtons();
    if (CStartupBaseView* client = Client()) {
        const VxPoint d = DisplaySize();
        const VxRect c = client->Rect();
        // The negative client origin cancels the client's own offset, so the view covers the whole
        // display: a client at 100, 50 gets a view at -100, -50.
        viewBuilt_ = view_.Build(DialogAllocator(), record_.clientId + 1, record_.priority + 1, {-c.x, -c.y, d.x, d.y},
                                 client);
    }
    SetTitleImage(kTitleImageIndex);
    CStartupBaseDialog::Open();
    ShowStandardControls(false);
    ShowHelpButton(false);
    SetViewTimer(this, kTitleTimerId, 1);
}

void CStartupTitleDialog::Close() {
    if (!IsOpen()) return;
    if (CVexorDisplayManager* d = GetDisplayManager()) d->StopViewTimer(kTitleTimerId, this);
    CStartupBaseDialog::Close();
    sets_.Release();
}

void CStartupTitleDialog::SetVisible(bool on) {
    SetFlags(kViewShown, on);
    if (viewBuilt_) view_.SetVisible(on);
}

// Also the way the idle timeout ends the dialog. The result is 1 because RunTitleScreen reads 0 as
// the program quitting; only idle_ tells a timeout from another ending.
void CStartupTitleDialog::OnCancel() {
    PlaySound(kTitleCancelSound);
    result_ = 1;
    ModalAbort = 1;
}

void CStartupTitleDialog::Update() {
    if (!viewBuilt_) return;
    switch (view_.GetState()) {
        case CStartupTitleView::kWaiting: {
            const uint32_t rest = ticks_ % kTitleTicksPerPeriod;
            const int64_t period = ticks_ / kTitleTicksPerPeriod;
            // Several frames can see the same tick value, so countedPeriod_ lets each multiple of
            // 1000 count once. It starts at -1, so tick 0 counts as well: counting from there, the
            // thirtieth period falls at tick 29000.
            if (rest == 0 && period != countedPeriod_) {
                countedPeriod_ = period;
                if (++idle_ >= kTitleIdlePeriods) OnCancel();
            }
            break;
        }
        case CStartupTitleView::kSliding: {
            // The first sliding frame takes the start time and the second only passes; movement
            // begins with the third.
            if (slideSteps_ < 0) {
                slideStart_ = StartupNowMs();
                slideSteps_ = 0;
                break;
            }
            if (slideSteps_ == 0) {
                slideSteps_ = 1;
                break;
            }
            ++slideFrames_;
            const int32_t distance = view_.SlideDistance();
            if (view_.ShownOffset() < distance) {
                // The offset follows the clock, not the frame count, so slow frames take larger
                // steps. With a distance of 1320, 625 ms gives 660, and the clamp at 1250 ms gives
                // exactly 1320, which lets the view leave kSliding.
                const uint32_t e = std::clamp<uint32_t>(StartupNowMs() - slideStart_, 1u, static_cast<uint32_t>(kTitleSlideMs));
                view_.SetTargetOffset(std::min(static_cast<int32_t>(static_cast<int64_t>(e) * distance / kTitleSlideMs),
                                               distance));
            } else {
                view_.SetTargetOffset(distance);
            }
            break;
        }
        case CStartupTitleView::kDone: OnAccept(); break;
        default: break;
    }
}

void CStartupTitleDialog::OnFrame(uint32_t elapsedMs) {
    // Update must come before the base call, so that the view moves to this frame's target and not
    // the last one's.
    if (IsOpen()) Update();
    CStartupBaseDialog::OnFrame(elapsedMs);
}

bool RunTitleScreen(bool* timedOut) {
    const VxPoint d = DisplaySize();
    CStartupTitleDialog dialog;
    DialogCreateRecord record;
    record.allocator = nullptr;
    record.id = 0;
    record.priority = 16;
    record.width = d.x;
    record.height = d.y;
    record.clientId = 0x10000;
    record.screenId = -1;
    dialog.SetUp(record);
    const int32_t r = dialog.DoModal(nullptr);
    // The idle count is still there after the modal loop, since Close doesn't reset it.
    if (timedOut) *timedOut = dialog.EndedByTimeout();
    return r != 0;
}
