/*
 * Assigns capture-free lambdas to four members of the shared hook object; each looks up the
 * database or balance table when it is called, so installing them loads nothing.
 */
#include "data/DataFlowHooks.h"

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/files/ScenarioLoad.h"
#include "data/files/ScenarioFile.h"
#include "frame/text/FormatText.h"
#include "frame/GameFlow.h"
#include "frame/system/Paths.h"

void InstallDatabaseFlowHooks() {
    GameFlowHooks& hooks = GetGameFlowHooks();
    // Only a result of exactly 1 counts as loaded; any other code reaches the flow as false.
    hooks.loadScenarioFile = [](int32_t n) { return LoadScenarioFile(GetGameData(), n) == 1; };
    hooks.describeScenarioFailure = [](int32_t n) {
        char name[64];
        FormatScenarioFileName(name, n);
        return FormatToString("The scenario file %s is missing or damaged in the program folder %s.", name,
                              GetPathKindFolder(kPathProgram).c_str());
    };
    hooks.resetGameData = [] { GetGameData().ResetGameData(); };
    hooks.reloadBalanceTable = [](std::string* failure) {
        if (GetAdjustParamElement().Reload()) return true;
        // The caller may pass null when it needs no message; the text is written only on failure.
        if (failure)
            *failure = FormatToString("The balance file %s is missing or damaged in the program folder %s.",
                                      kAdjustParamFileName, GetPathKindFolder(kPathProgram).c_str());
        return false;
    };
}
