/*
 * Holds one process-wide opener pointer and passes movie requests through it; a missing opener or
 * a negative movie index gives null without calling anything.
 */
#include "battle/screen/duel/DuelMovie.h"

namespace battle::screen {

namespace {
DuelMovieOpener g_opener = nullptr;
}  // namespace

DuelMovieOpener SetDuelMovieOpener(DuelMovieOpener opener) {
    const DuelMovieOpener old = g_opener;
    g_opener = opener;
    return old;
}

bool HasDuelMovieOpener() { return g_opener != nullptr; }

std::unique_ptr<IDuelMovie> OpenDuelMovie(const DuelMovieRequest& request) {
    if (!g_opener || request.movieIndex < 0) return nullptr;
    return g_opener(request);
}

}  // namespace battle::screen
