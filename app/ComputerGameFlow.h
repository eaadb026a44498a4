// The program's game of computer forces only: `vexorqz --spectate` makes a
// new spectator game the title's choice, plays it month after month and
// returns to the title (which then quits) after the asked number of months,
// at the game's end, or at the first month boundary after the window began
// to close. Headless, every month leaves its month line in the log.
#pragma once

#include <cstdint>

struct SpectatorRun {
    int32_t seed = 0;    // 0-32767, the game salt
    int32_t months = 0;  // 1-12000; 0: until the game ends or the window closes
    bool headless = false;
};

inline constexpr int32_t kSpectatorScenario = 0;
inline constexpr int32_t kMaxSpectatorMonths = 12000;

// Fills the game flow's title and new-game hooks and the session's observer.
void InstallSpectatorFlow(const SpectatorRun& run);
