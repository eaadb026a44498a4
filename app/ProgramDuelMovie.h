// The program's single-combat movie for the duel window: the movie player over the
// window's movie area, its scenes jumped to and watched by the duel movie's callback.
#pragma once

#include <memory>

#include "battle/screen/duel/DuelMovie.h"

// Null while movies are switched off, and when the movie file does not open (the movie
// player logs which file).
std::unique_ptr<battle::screen::IDuelMovie> OpenProgramDuelMovie(const battle::screen::DuelMovieRequest& request);
