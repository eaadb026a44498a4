#include "data/DataFlowHooks.h"

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/ScenarioLoad.h"
#include "frame/GameFlow.h"

void InstallDatabaseFlowHooks() {
    GameFlowHooks& hooks = GetGameFlowHooks();
    hooks.loadScenarioFile = [](int32_t n) { return LoadScenarioFile(GetGameData(), n) == 1; };
    hooks.resetGameData = [] { GetGameData().ResetGameData(); };
    hooks.reloadBalanceTable = [] { GetAdjustParamElement().Reload(); };
}
