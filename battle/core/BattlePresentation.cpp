/*
 * Routes the rules' output through two unowned global pointers, so an installed presentation or
 * hook table must stay alive until it is replaced.
 */
#include "battle/core/BattlePresentation.h"

namespace battle {

namespace {
HeadlessBattlePresentation g_headlessPresentation;
IBattlePresentation* g_presentation = nullptr;
const BattleLoadingHooks* g_loading = nullptr;
}  // namespace

IBattlePresentation& GetBattlePresentation() { return g_presentation ? *g_presentation : g_headlessPresentation; }
void SetBattlePresentation(IBattlePresentation* presentation) { g_presentation = presentation; }

const BattleLoadingHooks* SetBattleLoadingHooks(const BattleLoadingHooks* hooks) {
    const BattleLoadingHooks* previous = g_loading;
    g_loading = hooks;
    return previous;
}
void ShowBattleLoadingView() {
    // Each hook is tested on its own, so a table may fill in only some of the three.
    if (g_loading && g_loading->show) g_loading->show();
}
void StepBattleLoadingView() {
    if (g_loading && g_loading->step) g_loading->step();
}
void HideBattleLoadingView() {
    if (g_loading && g_loading->hide) g_loading->hide();
}

}  // namespace battle
