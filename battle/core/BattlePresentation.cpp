#include "battle/core/BattlePresentation.h"

namespace battle {

namespace {
HeadlessBattlePresentation g_headless;
IBattlePresentation* g_presentation = nullptr;
}  // namespace

IBattlePresentation& GetBattlePresentation() { return g_presentation ? *g_presentation : g_headless; }
void SetBattlePresentation(IBattlePresentation* presentation) { g_presentation = presentation; }

}  // namespace battle
