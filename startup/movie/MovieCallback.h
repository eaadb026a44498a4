// CMovieCallback: one playback's per-frame work. Added to the program's per-frame list it
// opens a movie control over the params' rectangle, sets the volume, waits up to 100 ms
// for the control to settle and starts playing; each frame it moves the control's clock,
// hides the last frame, turns a completed click into a skip and follows the window's
// focus with the volume. Removing it closes the control. Pausing the list closes the
// control and keeps the position; resuming opens it again there.
#pragma once

#include <cstdint>
#include <memory>

#include "frame/Callback.h"
#include "startup/movie/MovieClick.h"
#include "startup/movie/MovieControl.h"
#include "startup/movie/MovieParams.h"

namespace movie {

// Set from a successful start to the stop of any playback.
bool IsMoviePlaying();

// Whether the game window has the sound focus (the sound manager's focus flag; false
// without a manager). Tests replace the source; null restores it.
using MovieFocusSource = bool (*)();
void SetMovieFocusSource(MovieFocusSource source);
bool MovieHasSoundFocus();

// The volume (0-1000) a movie of that index plays at with focus: the music setting for
// indexes 0-3, the effect setting x 0.8 for the others.
int32_t MovieVolumeFor(int32_t movieIndex);

class CMovieCallback : public CCallbackBase {
public:
    explicit CMovieCallback(const MovieParams& params);
    ~CMovieCallback() override;

    void OnAdd() override;
    void OnRemove() override;
    void OnFrame(uint32_t elapsedMs) override;
    void OnPause() override;
    void OnResume() override;

    // Closes the control (the playback is over); the callback stays listed.
    void StopPlayback();
    // What a completed click does: the plain playback asks to be skipped.
    virtual void OnSkip() { skipRequested_ = true; }

    const MovieParams& Params() const { return params_; }
    IMovieControl* Control() const { return control_.get(); }
    bool HasControl() const { return control_ != nullptr; }
    bool IsSkipRequested() const { return skipRequested_; }
    bool IsMuted() const { return muted_; }
    int32_t LengthMs() const { return length_; }
    int32_t SavedPosition() const { return savedPosition_; }
    bool LastFrameHidden() const { return lastFrameHidden_; }
    // Closed by the program's pause, to be opened again at the saved position.
    bool IsPaused() const { return paused_; }

    // Plays from a position and shows the control again.
    bool PlayFrom(int32_t ms);

protected:
    // Opens and starts the control (the add notification's work).
    virtual void StartPlayback();
    // The path this playback opens.
    virtual std::string MoviePath() const;
    virtual void AfterFrame() {}
    void ClearClickState();

    MovieParams params_;
    std::unique_ptr<IMovieControl> control_;
    int32_t length_ = 0;
    bool lastFrameHidden_ = false;
    bool skipRequested_ = false;
    bool muted_ = false;
    int32_t volume_ = 0;  // restored when the focus comes back
    int32_t savedPosition_ = 0;
    bool paused_ = false;
    bool starting_ = false;
    CMovieClick click_;

private:
    void TrackClick();
    void FollowFocus();
};

}  // namespace movie
