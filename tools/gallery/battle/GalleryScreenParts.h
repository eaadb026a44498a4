// The battle screen's parts as the gallery's battle pages give them: the page's
// database, scripted input and outputs, the page's size and a clock standing at 0.
#pragma once

#include <cstdint>

#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSeams.h"

inline battle::screen::BattleScreenParts GalleryScreenParts(CGameData& db, battle::screen::ScriptedBattleInput& input,
                                                            battle::screen::IScreenOutputs& outputs, int32_t width,
                                                            int32_t height, bool battleWindows) {
    battle::screen::BattleScreenParts parts;
    parts.db = &db;
    parts.input = &input;
    parts.outputs = &outputs;
    parts.displayW = width;
    parts.displayH = height;
    parts.now = [] { return 0u; };
    parts.battleWindows = battleWindows;
    return parts;
}
