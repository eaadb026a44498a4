// The algorithm objects of the AI manager, by topic. An index without an
// object stays null and the manager's run skips it.
#include "strategy/ai/OfficerMoveAlgo.h"
#include "strategy/ai/PostingAlgo.h"
#include "strategy/ai/StrategyAlgo.h"
#include "strategy/ai/diplomacy/DiplomacyAlgos.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "strategy/ai/personnel/PersonnelAlgos.h"
#include "strategy/ai/plans/PlanAlgos.h"
#include "strategy/ai/war/WarAlgos.h"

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
    // Diplomacy: alliances, goods trades and purchases, surrender demands and
    // requests to the foreign tribes.
    CreateDiplomacyAlgos(out);
}
