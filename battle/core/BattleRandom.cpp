/*
 * Keeps one process-wide salt and month counter, and decides at every draw whether they or
 * SeededRandom's own keys apply.
 */
#include "battle/core/BattleRandom.h"

#include "rules/core/SeededRandom.h"

namespace battle {

namespace {

// `set` stands apart from the values because a salt and month counter of 0 are keys too.
struct DrawKeys {
    bool set = false;
    int32_t salt = 0;
    int32_t monthCounter = 0;
};
DrawKeys g_keys;

}  // namespace

void SetBattleDrawKeys(int32_t salt, int32_t monthCounter) { g_keys = {true, salt, monthCounter}; }
void ClearBattleDrawKeys() { g_keys = {}; }
bool BattleDrawKeysSet() { return g_keys.set; }
int32_t BattleDrawSalt() { return g_keys.salt; }
int32_t BattleDrawMonthCounter() { return g_keys.monthCounter; }

int32_t BattleRandom(int32_t n, int32_t k1, int32_t k2, int32_t k3, int32_t k4) {
    if (!g_keys.set) return SeededRandom(n, k1, k2, k3, k4);
    return SeededRandomFrom(g_keys.salt, g_keys.monthCounter, n, k1, k2, k3, k4);
}

}  // namespace battle
