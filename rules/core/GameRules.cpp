#include "rules/core/GameRules.h"

#include "data/GameData.h"
#include "data/RecordHooks.h"
#include "data/RuleHooks.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/cities/CityRosters.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/core/DatabaseRules.h"
#include "rules/forces/DistrictLife.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/diplomacy/NegotiableGoods.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/core/RuleMessages.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/Treaties.h"
#include "rules/officers/PersonDictionary.h"
#include "rules/officers/OfficerLists.h"
#include "ui/SpectatorMode.h"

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
    InstallActionUnitEndHooks(hooks);
    InstallPersonDictionaryHook(hooks);

    // Officer moves, the district and city-transfer operations of the event
    // effects, treaties and city-technology changes.
    InstallDistrictRules();
    InstallTreatyRules();

    RecordHooks& records = GetRecordHooks();
    records.announce = &AnnounceRecordOperation;

    SetTechniqueOrderFunction(&SortTechniquesByPriority);
    SetBalloonHideFunction(&HideNoBalloon);

    // The player queries answer none while the player only watches.
    SetSpectatorModeQuery(&IsSpectatorMode);
}
