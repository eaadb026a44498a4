#include "rules/GameRules.h"

#include "data/GameData.h"
#include "data/RecordHooks.h"
#include "data/RuleHooks.h"
#include "rules/ActionUnitEnd.h"
#include "rules/CityRosters.h"
#include "rules/CityTechChanges.h"
#include "rules/DatabaseRules.h"
#include "rules/DistrictLife.h"
#include "rules/ForceQueries.h"
#include "rules/HistoricalCourse.h"
#include "rules/NegotiableGoods.h"
#include "rules/NegotiationQueries.h"
#include "rules/ObjectSort.h"
#include "rules/RuleMessages.h"
#include "rules/SharedQueries.h"
#include "rules/Treaties.h"
#include "strategy/AiWorkRecord.h"

namespace {

void AnnounceRecordOperation(const RecordAnnouncement& announcement) {
    ShowRecordAnnouncement(GetGameData(), announcement);
}

// No tooltip balloon exists in this program yet: hiding it does nothing.
void HideNoBalloon() {}

}  // namespace

void InstallGameRules() {
    // Relink steps, city distances, officer lists and officer values (with the
    // district gold balance and the city-technology test as fall-backs).
    InstallDatabaseRules();
    // City rosters and city queries, structure maxima, and the direct forms of
    // the district gold balance and the city-technology test.
    InstallCityRules();

    RuleHooks& hooks = GetRuleHooks();
    InstallObjectSortHooks(hooks);
    InstallForceValueHooks(hooks);
    InstallAiWorkRecordHooks(hooks);
    InstallActionUnitEndHooks(hooks);

    // Officer moves, the district and city-transfer operations of the event
    // effects, treaties and city-technology changes.
    InstallDistrictRules();
    InstallTreatyRules();
    InstallCityTechRules();

    RecordHooks& records = GetRecordHooks();
    records.announce = &AnnounceRecordOperation;

    SetTechniqueOrderFunction(&SortTechniquesByPriority);
    SetBalloonHideFunction(&HideNoBalloon);

    NegotiationServices negotiation = GetNegotiationServices();
    negotiation.canAdvanceTechnique = &CanResearchExclusiveLevel;
    SetNegotiationServices(negotiation);

    // The AI's work record that the cargo bookkeeping and the city sort keys use.
    static StrategyAiManager manager;
    if (!GetStrategyAiManager()) SetStrategyAiManager(&manager);
}
