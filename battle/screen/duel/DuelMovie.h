// The single-combat movie in the duel window's movie area. The window sees it
// through this seam only: the program installs an opener that plays the movie
// through the movie player; without one (headless runs, the tools, most tests)
// and whenever the opener answers none (movies switched off, no movie file) the
// window shows its still pictures and waits fixed times.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "frame/Geometry.h"

namespace battle::screen {

class IDuelMovie {
public:
    virtual ~IDuelMovie() = default;
    // Plays a scene (0..23) from its start; the scene before it ends.
    virtual void PlayScene(int32_t scene) = 0;
    // Whether the scene last played has reached its end; true once the movie has stopped.
    virtual bool SceneDone(int32_t scene) = 0;
    // Hides and holds the movie (while the duel help stands), and shows it going on again.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
};

// What the window asks for: the movie (9..12 by the leaders' sexes), the movie area on
// the display, the two fighters (side A's first) and their partners (-1 none).
struct DuelMovieRequest {
    int32_t movieIndex = -1;
    VxRect area{};
    std::array<int32_t, 2> fighters{-1, -1};
    std::array<int32_t, 2> partners{-1, -1};
};

// Opens a playing movie, or answers null (the opener logs why when it is an error).
using DuelMovieOpener = std::unique_ptr<IDuelMovie> (*)(const DuelMovieRequest& request);
// Installs the opener (null: none); returns the previous one.
DuelMovieOpener SetDuelMovieOpener(DuelMovieOpener opener);
bool HasDuelMovieOpener();
// Null without an opener or when it answers none.
std::unique_ptr<IDuelMovie> OpenDuelMovie(const DuelMovieRequest& request);

}  // namespace battle::screen
