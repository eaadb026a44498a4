// The battle's random draws. Every draw of a battle is SeededRandom keyed by
// the salt and month counter of the battle's set-up record (the values the
// replay keeps), never by the game loaded at the time: a battle fought now,
// the same battle fought again later in the process, and its replay draw
// alike. The scene sets the keys when it sets a battle up and again before
// every tick (so of two scenes alive at once the one that runs draws with its
// own), and clears them when it releases the battle. Outside a battle (the
// duel rules on their own) the draws fall back to the one database's keys.
#pragma once

#include <cstdint>

namespace battle {

void SetBattleDrawKeys(int32_t salt, int32_t monthCounter);
void ClearBattleDrawKeys();
// Whether a battle's keys are in force, and which.
bool BattleDrawKeysSet();
int32_t BattleDrawSalt();
int32_t BattleDrawMonthCounter();

// A value 0..n as SeededRandom gives it, under the battle's keys.
int32_t BattleRandom(int32_t n, int32_t k1, int32_t k2, int32_t k3, int32_t k4);

}  // namespace battle
