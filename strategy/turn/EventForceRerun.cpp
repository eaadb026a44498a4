#include "strategy/turn/EventForceRerun.h"

#include <array>

#include "events/script/ScriptPlayer.h"
#include "rules/core/SharedQueries.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiManager.h"
#include "strategy/ai/PostingAlgo.h"
#include "strategy/turn/CommandActions.h"

namespace {

// The officers of every city of the force go to their facilities, the
// player's own ruler district included (the AI's run skips that one).
void PostForceCityOfficers(StrategyAiManager& manager, CGameData& db, int32_t force) {
    auto* posting = dynamic_cast<CStrategyHaizokuAlgo*>(manager.GetEnabledAlgo(kAlgoPosting));
    if (!posting) return;
    std::array<int32_t, 40> cities{};
    const int32_t count = ListForceCityIds(db, force, cities);
    for (int32_t i = 0; i < count; ++i)
        CStrategyHaizokuAlgo::AssignCityOfficers(*posting, db, cities[static_cast<std::size_t>(i)], 1);
}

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
    PostForceCityOfficers(*manager, db, force);
    DisableAllStrategyAlgos(manager);
}

void InstallEventForceRerun() { SetRerunForceAi(&RerunThroughProgramManager); }
