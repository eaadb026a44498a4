#include "strategy/turn/EventForceRerun.h"

#include "events/script/ScriptPlayer.h"
#include "rules/core/SharedQueries.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiManager.h"
#include "strategy/turn/CommandActions.h"

namespace {

void RerunThroughProgramManager(CGameData& db, int32_t force) {
    RerunForceAiForEvents(GetStrategyAiManager(), db, force);
}

}  // namespace

void RerunForceAiForEvents(StrategyAiManager* manager, CGameData& db, int32_t force) {
    CForce* f = FindForce(db, force);
    if (!manager || !f) return;
    EnableAllStrategyAlgos(manager);
    RunStrategyAlgos(manager, f, nullptr);
    // The table lives for this one walk: nothing in it outlasts the command.
    CommandActionTable table;
    CompleteForceMovesNow(table, db, force);
    DisableAllStrategyAlgos(manager);
}

void InstallEventForceRerun() { SetRerunForceAi(&RerunThroughProgramManager); }
