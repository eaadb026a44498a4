// The battle screen's parts as the benchmarks build it: the bench world's database, a
// scripted input, the bench display's size and a clock standing at 0.
#pragma once

#include <cstdint>

#include "battle/screen/BattleScreen.h"

inline battle::screen::BattleScreenParts BenchScreenParts(CGameData* db, const battle::screen::IBattleInput* input,
                                                          int32_t width, int32_t height, bool openWindow) {
    battle::screen::BattleScreenParts parts;
    parts.db = db;
    parts.input = input;
    parts.displayW = width;
    parts.displayH = height;
    parts.openWindow = openWindow;
    parts.now = [] { return 0u; };
    return parts;
}
