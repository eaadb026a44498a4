// CMoviePlayer: one playback. Init copies the params; Start checks the movie file and adds
// the right callback to the program's per-frame list (which starts it); destroying the
// player removes and frees the callback. The player is finished when it has no callback,
// the callback has no control any more, or the control has stopped.
#pragma once

#include <cstdint>
#include <memory>

#include "startup/movie/MovieCallback.h"
#include "startup/movie/MovieParams.h"

namespace movie {

class CMoviePlayer {
public:
    CMoviePlayer() = default;
    ~CMoviePlayer();
    CMoviePlayer(const CMoviePlayer&) = delete;
    CMoviePlayer& operator=(const CMoviePlayer&) = delete;

    void Init(const MovieParams& params) { params_ = params; }
    // False (with its log lines) when the movie file cannot be opened, or when a plan has
    // no segment in its compilation.
    bool Start();
    // Creates the callback for the index (once) and adds it to the per-frame list.
    CMovieCallback* CreateCallback();

    bool IsFinished() const;
    int32_t Position() const;
    bool IsSkipRequested() const;
    const MovieParams& Params() const { return params_; }
    CMovieCallback* Callback() const { return callback_.get(); }

private:
    MovieParams params_;
    std::unique_ptr<CMovieCallback> callback_;
};

}  // namespace movie
