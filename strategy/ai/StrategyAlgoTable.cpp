// The algorithm objects of the AI manager, one line per index. An index whose
// algorithm is not built yet has no line and stays null: the manager's run
// skips it.
#include "strategy/ai/OfficerMoveAlgo.h"
#include "strategy/ai/PostingAlgo.h"
#include "strategy/ai/StrategyAlgo.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "strategy/ai/personnel/PersonnelAlgos.h"
#include "strategy/ai/war/WarAlgos.h"
#include "strategy/ai/plans/PlanAlgos.h"

void CreateStrategyAlgos(std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount>& out) {
    for (auto& algo : out) algo.reset();
    // Internal economy: officer moves, transport, search and recruitment,
    // manufacture, posting, construction and extension.
    out[kAlgoOfficerMoves] = std::make_unique<CStrategyIdouAlgo>();
    out[kAlgoPosting] = std::make_unique<CStrategyHaizokuAlgo>();
    CreateEconomyAlgos(out);
    // Personnel: prisoners, dismissals, court ranks and stipend raises.
    CreatePersonnelAlgos(out);
    // War: sorties and punitive expeditions.
    CreateWarAlgos(out);
    // Plans: rewards, secret plans, stratagems and research.
    CreatePlanAlgos(out);
}
