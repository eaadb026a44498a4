#include "app/ProgramWarScreens.h"

#include <memory>

#include "battle/screen/afterbattle/AfterBattleDialog.h"
#include "battle/screen/council/BattlePlanChoice.h"
#include "frame/FrameStep.h"
#include "strategy/dialogs/war/RecruitmentDialog.h"

namespace {

std::unique_ptr<CProgramWarScreens> g_warScreens;
IWarScreens* g_previousWarScreens = nullptr;

}  // namespace

// ---- the player's council ----
int32_t CProgramWarScreens::RunPlayerCouncil(CGameData& db, int32_t force, const WarSides&) {
    // The war phase takes the force's plan without a default and without a way back.
    return battle::council::ChooseArmyBattlePlan(db, nullptr, force, -1, true);
}
// ---- end of the player's council ----

// ---- the post-battle dialog ----
void CProgramWarScreens::ShowAfterBattle(const AfterBattleRecord& record) { RunAfterBattleDialog(db_, record); }
// ---- end of the post-battle dialog ----

// ---- the captured ruler ----
int32_t CProgramWarScreens::DecideCapturedRuler(CGameData& db, int32_t captor, int32_t ruler) {
    return RunCapturedRulerDialog(db, nullptr, captor, ruler);
}

void CProgramWarScreens::Pause(uint32_t ms) { RunFramesFor(ms); }
// ---- end of the captured ruler ----

void StartProgramWarScreens(CGameData& db) {
    if (g_warScreens) return;
    g_warScreens = std::make_unique<CProgramWarScreens>(db);
    g_previousWarScreens = SetWarScreens(g_warScreens.get());
}

void StopProgramWarScreens() {
    if (!g_warScreens) return;
    IWarScreens* current = SetWarScreens(g_previousWarScreens);
    if (current != g_warScreens.get()) SetWarScreens(current);  // someone else's stays
    g_warScreens.reset();
    g_previousWarScreens = nullptr;
}
