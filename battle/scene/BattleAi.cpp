/*
 * Holds a non-owning AI pointer; setting null brings back the empty AI.
 */
#include "battle/scene/BattleAi.h"

namespace battle {

namespace {
EmptyBattleAi g_empty;
IBattleAi* g_ai = nullptr;
}  // namespace

IBattleAi& GetBattleAi() { return g_ai ? *g_ai : g_empty; }
void SetBattleAi(IBattleAi* ai) { g_ai = ai; }

}  // namespace battle
