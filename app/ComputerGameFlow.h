// The program's game of computer forces only: `vexorqz --spectate` makes a
// new spectator game the title's choice (`vexorqz --load NAME` the loading
// of a save instead), plays it month after month and returns to the title
// (which then quits) after the asked number of months, at the game's end, or
// at the first month boundary after the window began to close. Headless,
// every month leaves its month line in the log. With a save slot asked, the
// game is saved into it after the last month (a save between months) and the
// log reads "saved <file> <state hash>".
#pragma once

#include <cstdint>
#include <string>

struct SpectatorRun {
    int32_t seed = 0;    // 0-32767, the game salt
    int32_t months = 0;  // 1-12000; 0: until the game ends or the window closes
    bool headless = false;
    std::string load;    // a save in the save folder to load instead of a new game
    int32_t saveSlot = -1;  // 0-29: saved there after the last month; -1 no save
};

inline constexpr int32_t kSpectatorScenario = 0;
inline constexpr int32_t kMaxSpectatorMonths = 12000;

// Fills the game flow's title, new-game and load hooks and the session's
// observer (the load hook wraps the program's own, installed before).
void InstallSpectatorFlow(const SpectatorRun& run);
// Whether the asked load or save failed (the reason is in the log).
bool SpectatorRunFailed();
