#include "app/ProgramWarScreens.h"

#include "battle/screen/council/BattlePlanChoice.h"

namespace {
CProgramWarScreens g_warScreens;
IWarScreens* g_previousWarScreens = nullptr;
bool g_warScreensInstalled = false;
}  // namespace

int32_t CProgramWarScreens::RunPlayerCouncil(CGameData& db, int32_t force, const WarSides&) {
    // The war phase takes the force's plan without a default and without a way back.
    return battle::council::ChooseArmyBattlePlan(db, nullptr, force, -1, true);
}

void InstallProgramWarScreens() {
    if (g_warScreensInstalled) return;
    g_previousWarScreens = SetWarScreens(&g_warScreens);
    g_warScreensInstalled = true;
}

void RemoveProgramWarScreens() {
    if (!g_warScreensInstalled) return;
    IWarScreens* current = SetWarScreens(g_previousWarScreens);
    if (current != &g_warScreens) SetWarScreens(current);  // someone else's stays
    g_previousWarScreens = nullptr;
    g_warScreensInstalled = false;
}
