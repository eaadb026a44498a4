// MovieParams: what a playback is told — the movie's rectangle in client pixels, the
// movie index, whether the file is checked before playing, the plan id, the duel's
// fighters and their partners, and the variant word (1: a plan shown in battle).
#pragma once

#include <cstdint>

#include "startup/movie/MovieFiles.h"

namespace movie {

struct MovieParams {
    int32_t x = 0, y = 0, width = 1280, height = 720;
    int32_t movieIndex = kMovieNone;
    int32_t checkCount = 1;  // 1: open the file once as a test before playing
    int32_t planId = -1;
    int32_t fighters[2] = {-1, -1};
    int32_t partners[2] = {-1, -1};
    int32_t variant = 0;
};

}  // namespace movie
