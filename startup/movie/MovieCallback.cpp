#include "startup/movie/MovieCallback.h"

#include <algorithm>

#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/MainWindow.h"
#include "frame/system/Log.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "sound/game/SoundManager.h"

namespace movie {
namespace {

// The control settles for up to this long before playing starts.
constexpr uint32_t kStartWaitMs = 100;
constexpr uint32_t kStartWaitStepMs = 10;
// The last frame is hidden this close to the end.
constexpr int32_t kLastFrameMs = 50;

bool gMoviePlaying = false;
MovieFocusSource gFocusSource = nullptr;

bool SoundManagerFocus() {
    const CSoundManager* manager = GetSoundManager();
    return manager && manager->HasFocus();
}

bool MainWindowMinimised() {
    const platform::IWindow* w = GetMainWindow();
    return w && w->IsMinimized();
}


}  // namespace

bool IsMoviePlaying() { return gMoviePlaying; }

void SetMovieFocusSource(MovieFocusSource source) { gFocusSource = source; }

bool MovieHasSoundFocus() { return gFocusSource ? gFocusSource() : SoundManagerFocus(); }

int32_t MovieVolumeFor(int32_t movieIndex) {
    if (movieIndex >= 0 && movieIndex <= kMovieEnding) return std::clamp(GetMusicVolumeSetting(), 0, 100) * 1000 / 100;
    return std::clamp(GetEffectVolumeSetting(), 0, 100) * 800 / 100;
}

CMovieCallback::CMovieCallback(const MovieParams& params) : params_(params) {}

CMovieCallback::~CMovieCallback() {
    // Leaving the list closes the control (OnRemove); a callback never listed closes it here.
    if (GetList()) GetList()->Remove(this);
    StopPlayback();
}

std::string CMovieCallback::MoviePath() const {
    return ChooseMovieFile(UsesFlagForm(params_.movieIndex, params_.planId), params_.movieIndex);
}

void CMovieCallback::OnAdd() { StartPlayback(); }

void CMovieCallback::StartPlayback() {
    CErrLogFile& log = GetErrLog();
    control_ = CreateMovieControl();
    std::string error;
    if (control_ && !control_->Open(MoviePath(), &error)) {
        log.Writef("Movie control: %s\n", error.c_str());
        control_.reset();
    }
    log.Write("Movie Open Phase 0\n");
    if (!control_) return;
    control_->Move(VxRect{params_.x, params_.y, params_.width, params_.height});
    log.Write("Movie Open Phase 1\n");
    // A picture taller than 16:9 loses its bottom, so its top part fills the rectangle.
    MovieSource source = control_->GetSource();
    const int32_t wide = source.right * 9 / 16;
    if (source.bottom > wide) {
        source.bottom = wide;
        control_->PutSource(source);
    }
    volume_ = MovieVolumeFor(params_.movieIndex);
    muted_ = !MovieHasSoundFocus();
    control_->SetVolume(muted_ ? 0 : volume_);
    starting_ = true;
    const uint32_t begin = platform::NowMs();
    while (platform::NowMs() - begin < kStartWaitMs && !skipRequested_) {
        if (StepFrame() == 1) break;
        platform::SleepMs(kStartWaitStepMs);
    }
    starting_ = false;
    if (!control_) return;  // the wait's frames ended the playback
    if (MainWindowMinimised()) {
        StopPlayback();
        return;
    }
    log.Write("Movie Open Phase 2\n");
    if (control_->Play() != 0) {
        StopPlayback();
        return;
    }
    log.Write("Movie Open Phase 3\n");
    control_->Show(true);
    length_ = control_->Length();
    lastFrameHidden_ = false;
    gMoviePlaying = true;
}

void CMovieCallback::StopPlayback() {
    if (control_) {
        control_->Stop();
        control_->Show(false);
        control_->Close();
        control_.reset();
    }
    gMoviePlaying = false;
}

void CMovieCallback::OnRemove() { StopPlayback(); }

void CMovieCallback::ClearClickState() { click_.Clear(); }

void CMovieCallback::TrackClick() {
    if (click_.Poll()) OnSkip();
}

void CMovieCallback::FollowFocus() {
    if (!control_) return;
    const bool focus = MovieHasSoundFocus();
    if (focus && muted_) {
        control_->SetVolume(volume_);
        muted_ = false;
    } else if (!focus && !muted_) {
        control_->SetVolume(0);
        muted_ = true;
    }
}

void CMovieCallback::OnFrame(uint32_t elapsedMs) {
    if (!control_) return;
    if (starting_) {
        TrackClick();
        return;
    }
    control_->Advance(elapsedMs);
    if (control_->Mode() != MovieMode::Stopped && !lastFrameHidden_ && control_->Position() + kLastFrameMs >= length_) {
        control_->Show(false);
        lastFrameHidden_ = true;
    }
    TrackClick();
    if (!control_) return;  // a skip may close it
    FollowFocus();
    AfterFrame();
}

bool CMovieCallback::PlayFrom(int32_t ms) {
    if (!control_) return false;
    if (control_->PlayFrom(ms) != 0) return false;
    if (!control_->IsVisible() && ms + kLastFrameMs < length_) {
        control_->Show(true);
        lastFrameHidden_ = false;
    }
    return true;
}

void CMovieCallback::OnPause() {
    if (!control_) return;
    savedPosition_ = control_->Position();
    StopPlayback();
    paused_ = true;
}

void CMovieCallback::OnResume() {
    if (!paused_) return;
    paused_ = false;
    ClearClickState();
    skipRequested_ = false;
    StartPlayback();
    if (!control_) return;
    platform::SleepMs(kStartWaitMs);
    if (!PlayFrom(savedPosition_)) StopPlayback();
}

}  // namespace movie
