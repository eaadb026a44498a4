#include "strategy/StrategyRules.h"

#include "data/RuleHooks.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiManager.h"
#include "strategy/diplomacy/DiplomacyRules.h"

void InstallStrategyRules() {
    // The work record keeps the cargo bookkeeping of the action units.
    InstallAiWorkRecordHooks(GetRuleHooks());
    // The negotiations a diplomatic mission opens on arrival.
    InstallDiplomacyRules();
    // The AI manager with its algorithms; its work record also serves the
    // cargo bookkeeping and the city sort keys.
    static StrategyAiManager manager;
    if (!GetStrategyAiManager()) {
        SetStrategyAiManager(&manager);
        BuildAiManager(&manager);
    }
}
