#include "startup/movie/MovieWindows.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "frame/FrameStep.h"
#include "frame/Input.h"
#include "frame/MainWindow.h"
#include "frame/system/Log.h"
#include "frame/system/Settings.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/sprite/SpriteScreen.h"
#include "platform/Clock.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "startup/movie/DecodedMovieControl.h"
#include "startup/movie/MovieClick.h"
#include "startup/movie/PlanStills.h"

namespace movie {
namespace {

constexpr int32_t kDimPriority = kMovieWindowPriority - 1;
constexpr int32_t kCaptionHeight = 40;
constexpr uint32_t kFrameStandIn = 0xF0281C14;

bool MainWindowMinimised() {
    const platform::IWindow* w = GetMainWindow();
    return w && w->IsMinimized();
}

}  // namespace

VxRect FitSixteenByNine(int32_t w, int32_t h) {
    if (static_cast<int64_t>(w) * 9 > static_cast<int64_t>(h) * 16) {
        const int32_t fw = h * 16 / 9;
        return {(w - fw) / 2, 0, fw, h};
    }
    const int32_t fh = w * 9 / 16;
    return {0, (h - fh) / 2, w, fh};
}

MovieLoopEnd RunMovieLoop(CMoviePlayer& player, bool skippable) {
    const uint32_t start = platform::NowMs();
    for (;;) {
        if (player.IsFinished()) return MovieLoopEnd::Finished;
        if (skippable && player.IsSkipRequested()) return MovieLoopEnd::Skipped;
        if (platform::NowMs() - start > kMovieAbandonAfterMs && player.Position() < kMovieAbandonBelowMs)
            return MovieLoopEnd::Abandoned;
        if (StepFrame() == 1) return MovieLoopEnd::Closing;
    }
}

// ---- CMovieWindow ----

CMovieWindow::CMovieWindow() : CWindow(VxRect{0, 0, 1, 1}, kMovieWindowPriority, nullptr, nullptr) {
    SetId(kMovieWindowViewId);
}

CMovieWindow::~CMovieWindow() = default;

void CMovieWindow::SetUp(const MovieWindowSetUp& setUp) {
    allocator_ = setUp.allocator;
    parameter_ = setUp.parameter;
}

void CMovieWindow::DimTopScreen(int32_t level, uint32_t ms) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d || !d->CurrentScreen()) return;
    CVexorScreenEffect& e = d->CurrentScreen()->Effect(0);
    e.Start(ms, kDimPriority, level, 0);
    while (e.Level() != e.TargetLevel())
        if (StepFrame() == 1) break;
}

void CMovieWindow::ClearTopScreen(uint32_t ms) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d || !d->CurrentScreen()) return;
    CVexorScreenEffect& e = d->CurrentScreen()->Effect(0);
    e.Stop(true, ms);
    while (e.Level() != e.StartLevel())
        if (StepFrame() == 1) break;
}

int32_t CMovieWindow::Play() {
    CVexorDisplayManager* d = GetDisplayManager();
    if (d) d->DrawFrame();
    const bool pushed = d && d->PushSpriteScreen();
    OpenWindow();
    RunWindow();
    CloseWindow();
    if (pushed) d->PopSpriteScreen();
    return 1;
}

// ---- full screen ----

void CMovieFullScreenWindow::OpenWindow() {
    DimTopScreen(255, kMovieFadeMs);
    if (CVexorDisplayManager* d = GetDisplayManager()) SetRect(d->Bounds());
    Open();
}

void CMovieFullScreenWindow::RunWindow() {
    const VxRect r = FitSixteenByNine(Rect().w, Rect().h);
    MovieParams p;
    p.movieIndex = index_;
    p.checkCount = 1;
    p.x = r.x, p.y = r.y, p.width = r.w, p.height = r.h;
    CMoviePlayer player;
    player.Init(p);
    if (!player.Start()) {
        end_ = MovieLoopEnd::Finished;
        return;
    }
    end_ = RunMovieLoop(player, skippable_);
}

void CMovieFullScreenWindow::CloseWindow() {
    Close();
    ClearTopScreen(kMovieFadeMs);
}

// ---- the secret-plan window ----

bool IsType2Plan(int32_t planId) {
    if (planId < 0) return false;
    const CHisaku* plan = GetGameData().GetHisakuElement().GetHisaku(static_cast<uint32_t>(planId));
    return plan && plan->Get(HisakuField::hisakuCategory) == 2;
}

CMovieHisakuGateWindow::CMovieHisakuGateWindow(int32_t planId, std::string forceName, bool gateForm, bool skippable,
                                               bool inBattle)
    : planId_(planId), forceName_(std::move(forceName)), gateForm_(gateForm), skippable_(skippable),
      inBattle_(inBattle) {}

CMovieHisakuGateWindow::~CMovieHisakuGateWindow() { ReleaseSprites(); }

VxRect CMovieHisakuGateWindow::WindowRect(int32_t displayW, int32_t displayH, bool lowQuality) {
    const int32_t w = 1920, h = lowQuality ? 664 : 748;
    return {(displayW - w) / 2, (displayH - h) / 2, w, h};
}

VxRect CMovieHisakuGateWindow::MovieArea(bool lowQuality) {
    return lowQuality ? VxRect{544, 56, 832, 468} : VxRect{448, 52, 1024, 576};
}

std::string CMovieHisakuGateWindow::CaptionText() const {
    if (planId_ < 0) return platform::Utf8ToSjis("城門突破");
    // A plan carried out in battle names no force: its caption is the plan's line alone.
    if (forceName_.empty()) return platform::Utf8ToSjis("秘策発動");
    return forceName_ + platform::Utf8ToSjis("軍 秘策発動");
}

int32_t CMovieHisakuGateWindow::MovieIndex() const {
    if (planId_ < 0) return gateForm_ ? kMovieGateFirst : kMovieGateSecond;
    if (!IsType2Plan(planId_)) return kMoviePlans;
    return inBattle_ ? kMoviePlansBattle : kMoviePlansMap;
}

bool CMovieHisakuGateWindow::BuildFrame(int32_t w, int32_t h) {
    zngl::IMemoryAllocator* a = allocator_ ? allocator_ : &zngl::GetDefaultAllocator();
    // Nine parts: corners at their size, edges and centre stretched.
    const bool loaded = LoadImageSet(kPlanFrameImageSet) != 0;
    if (!loaded || BuildFramedSurface(kPlanFrameFirstImage, kPlanFrameFirstImage + 8, &frame_, {0, 0, w, h},
                                      FrameLayout::Auto, a, BlitOp::Copy) != 1) {
        GetErrLog().Writef("Image set %d: the plan window's frame is missing\n", kPlanFrameImageSet);
        if (!frame_) frame_ = NewSurface(a);
        if (!frame_ || !frame_->Create(w, h, a)) return false;
        std::fill(frame_->pixels, frame_->pixels + static_cast<size_t>(frame_->pitch) * frame_->height, kFrameStandIn);
    }
    if (loaded) ReleaseImageSet(kPlanFrameImageSet);
    if (!frameSprite_.Create(frame_, kMovieWindowPriority, this, kSpriteOpAlphaBlend)) return false;
    caption_ = NewSurface(a);
    if (!caption_ || !caption_->Create(w, kCaptionHeight, a)) return false;
    if (!captionSprite_.Create(caption_, kMovieWindowPriority + 2, this, kSpriteOpAlphaBlend)) return false;
    SpriteLabel label;
    const std::string text = CaptionText();
    label.text = text.c_str();
    label.alignment = 2;
    SetSpriteLabel(label, &captionSprite_);
    return true;
}

void CMovieHisakuGateWindow::ReleaseSprites() {
    frameSprite_.RemoveFromScreen();
    frameSprite_.SetSurface(nullptr);
    captionSprite_.RemoveFromScreen();
    captionSprite_.SetSurface(nullptr);
    DeleteSurface(frame_);
    DeleteSurface(caption_);
    frame_ = caption_ = nullptr;
}

void CMovieHisakuGateWindow::OpenWindow() {
    SetDefaultCursor();
    DimTopScreen(kPlanDimLevel, kMovieFadeMs);
    lowQuality_ = UseLowQualityMovies();
    CVexorDisplayManager* d = GetDisplayManager();
    rect_ = WindowRect(d ? d->Width() : 1920, d ? d->Height() : 1080, lowQuality_);
    SetRect(rect_);
    if (BuildFrame(rect_.w, rect_.h)) {
        frameSprite_.SetRect({rect_.x, rect_.y + rect_.h / 2, rect_.w, 0});
        frameSprite_.SetSourceRect({0, rect_.h / 2, rect_.w, 0});
        frameSprite_.AddToCurrentScreen();
        captionSprite_.SetPosition(rect_.x, rect_.y + 8);
        captionSprite_.SetVisible(false);
        captionSprite_.AddToCurrentScreen();
    }
    Open();
}

bool CMovieHisakuGateWindow::ShowOpened() {
    lowQuality_ = UseLowQualityMovies();
    CVexorDisplayManager* d = GetDisplayManager();
    rect_ = WindowRect(d ? d->Width() : 1920, d ? d->Height() : 1080, lowQuality_);
    SetRect(rect_);
    if (!BuildFrame(rect_.w, rect_.h)) return false;
    frameSprite_.SetPosition(rect_.x, rect_.y);
    frameSprite_.AddToCurrentScreen();
    captionSprite_.SetPosition(rect_.x, rect_.y + 8);
    captionSprite_.AddToCurrentScreen();
    return true;
}

VxRect CMovieHisakuGateWindow::MovieAreaOnDisplay() const {
    const VxRect area = MovieArea(lowQuality_);
    return {rect_.x + area.x, rect_.y + area.y, area.w, area.h};
}

void CMovieHisakuGateWindow::RunWindow() {
    CMovieClick click;
    click.Clear();
    // The frame opens from its centre line to its full height.
    const uint32_t start = platform::NowMs();
    for (;;) {
        const uint32_t elapsed = platform::NowMs() - start;
        const int32_t h = static_cast<int32_t>(std::min<uint32_t>(elapsed, kPlanFrameOpenMs) * rect_.h / kPlanFrameOpenMs);
        const int32_t top = (rect_.h - h) / 2;
        frameSprite_.SetSourceRect({0, top, rect_.w, h});
        frameSprite_.SetRect({rect_.x, rect_.y + top, rect_.w, h});
        if (elapsed >= kPlanFrameOpenMs) break;
        if (click.Poll() && skippable_) {
            end_ = MovieLoopEnd::Skipped;
            return;
        }
        if (StepFrame() == 1) {
            end_ = MovieLoopEnd::Closing;
            return;
        }
    }
    captionSprite_.SetVisible(true);
    const VxRect onDisplay = MovieAreaOnDisplay();
    const bool type2 = IsType2Plan(planId_);
    auto stills = [&] {
        stills_ = true;
        if (PlayHisakuStillPictures(onDisplay, planId_, type2, gateForm_, skippable_, inBattle_) == 1)
            end_ = MovieLoopEnd::Closing;
    };
    if (!IsMovieEnabled() || MainWindowMinimised()) {
        stills();
    } else {
        MovieParams p;
        p.movieIndex = MovieIndex();
        p.planId = planId_;
        p.variant = inBattle_ ? 1 : 0;
        p.checkCount = 1;
        p.x = onDisplay.x, p.y = onDisplay.y, p.width = onDisplay.w, p.height = onDisplay.h;
        CMoviePlayer player;
        player.Init(p);
        if (!player.Start()) {
            stills();  // a plan whose movie cannot play shows its pictures
        } else {
            end_ = RunMovieLoop(player, skippable_);
            if (end_ == MovieLoopEnd::Abandoned) GetErrLog().Write("Movie Open Error 0x00000001\n");
        }
    }
    captionSprite_.SetVisible(false);
}

void CMovieHisakuGateWindow::CloseWindow() {
    ReleaseSprites();
    Close();
    ClearTopScreen(kMovieFadeMs);
}

// ---- entries ----

namespace {
void PlayFullScreen(int32_t index, bool skippable) {
    CMovieFullScreenWindow w(index, skippable);
    w.SetUp({});
    w.Play();
}
}  // namespace

void PlayOpening() {
    if (!IsMovieEnabled()) return;
    PlayFullScreen(kMovieCompanyLogo, false);
    PlayFullScreen(kMovieSeriesLogo, false);
    PlayFullScreen(kMovieOpening, true);
}

void PlayEnding() {
    if (!IsMovieEnabled()) return;
    PlayFullScreen(kMovieEnding, false);
}

PlanMovieShown PlayPlanMovie(int32_t planId, const std::string& forceName) {
    CMovieHisakuGateWindow w(planId, forceName, false, true, false);
    w.SetUp({});
    w.Play();
    return {planId, w.MovieIndex(), w.CaptionText(), w.ShowedStills(), w.LoopEnd()};
}

void PlayBattlePlanMovie(int32_t planId) {
    CMovieHisakuGateWindow w(planId, "", false, false, true);
    w.SetUp({});
    w.Play();
}

void PlayGateMovie(bool firstForm) {
    CMovieHisakuGateWindow w(-1, "", firstForm, false, false);
    w.SetUp({});
    w.Play();
}

}  // namespace movie
