/*
 * Checks that a movie can be played, creates the callback for it and then reports on that
 * callback. Start tests the file and the plan's segment when asked to and goes on to
 * CreateCallback, which picks the callback type by movie index and enters it in a callback list.
 * The player owns the callback and takes it out of the list when destroyed. IsFinished, Position
 * and IsSkipRequested read their answers from it.
 */
#include "startup/movie/MoviePlayer.h"

#include <cerrno>
#include <cstdio>

#include "frame/system/Log.h"
#include "frame/system/Paths.h"
#include "startup/movie/DuelMovieCallback.h"
#include "startup/movie/PlanMovieCallback.h"

namespace movie {
namespace {

bool IsPlanMovie(int32_t index) { return index >= kMoviePlans && index <= kMoviePlansBattle; }
bool IsDuelMovie(int32_t index) { return index >= kMovieDuelFirst && index <= kMovieDuelLast; }

}  // namespace

CMoviePlayer::~CMoviePlayer() {
    // The list was given a bare pointer, so the entry has to go before the callback is freed.
    if (callback_ && callback_->GetList()) callback_->GetList()->Remove(callback_.get());
    callback_.reset();
}

bool CMoviePlayer::Start() {
    if (params_.checkCount != 0 && params_.movieIndex >= 0 && params_.movieIndex < kMovieCount) {
        const bool flagForm = UsesFlagForm(params_.movieIndex, params_.planId);
        const std::string path = ChooseMovieFile(flagForm, params_.movieIndex);
        // Cleared so that an older error is not logged; if fopen sets none, ENOENT is reported.
        errno = 0;
        std::FILE* f = std::fopen(ToNativePath(path).c_str(), "rb");
        if (!f) {
            CErrLogFile& log = GetErrLog();
            log.Writef("failed(err [%d]) to open %s to read\n", errno != 0 ? errno : ENOENT, path.c_str());
            log.Write(flagForm ? "Movie Open Error 0x00000002\n" : "Movie Open Error 0x00000003\n");
            return false;
        }
        std::fclose(f);
        PlanSegment segment;
        if (IsPlanMovie(params_.movieIndex) && !FindPlanSegment(params_.movieIndex, params_.planId, segment)) {
            // Such a plan would play the compilation to its end; its still pictures show instead.
            GetErrLog().Writef("Movie of plan %d is not in %s\n", params_.planId, path.c_str());
            return false;
        }
    }
    // For an index outside the table no callback is made, yet the result is true; IsFinished then
    // reports the end at once.
    CreateCallback();
    return true;
}

CMovieCallback* CMoviePlayer::CreateCallback() {
    if (callback_) return callback_.get();
    const int32_t index = params_.movieIndex;
    if (index < 0 || index >= kMovieCount) return nullptr;
    if (IsPlanMovie(index)) callback_ = std::make_unique<CHisakuMovieCallback>(params_);
    else if (IsDuelMovie(index)) callback_ = std::make_unique<CSingleCombatMovieCallback>(params_);
    else callback_ = std::make_unique<CMovieCallback>(params_);
    CCallbackList::Add(GetCallbackList(), callback_.get());
    return callback_.get();
}

bool CMoviePlayer::IsFinished() const {
    if (callback_ && callback_->IsPaused()) return false;  // the program's pause closed the control for a while
    // Has to come after the pause test, since a paused callback may have no control and would
    // count as finished here.
    if (!callback_ || !callback_->Control()) return true;
    return callback_->Control()->Mode() == MovieMode::Stopped || callback_->Control()->Mode() == MovieMode::NotReady;
}

int32_t CMoviePlayer::Position() const {
    return callback_ && callback_->Control() ? callback_->Control()->Position() : 0;
}

bool CMoviePlayer::IsSkipRequested() const { return callback_ && callback_->IsSkipRequested(); }

}  // namespace movie
