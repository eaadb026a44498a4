#include "battle/core/BattleManagers.h"

#include "battle/core/BattleAllocator.h"
#include "battle/core/BtlList.h"
#include "battle/stats/BattleStatistics.h"
#include "frame/Startup.h"

bool StartBattleManagers() {
    GetBtlNodePool() = BtlNodePool{};
    ResetBattleStatistics();
    battle::SetBattleAllocator(nullptr);
    return true;
}

void StopBattleManagers() {
    ReleaseBtlNodePool();
    battle::SetBattleAllocator(nullptr);
}

void InstallBattleStartupSteps() {
    SetStartupStep(StartupStep::BattleManagers, [](void*) { return StartBattleManagers(); }, nullptr);
}
