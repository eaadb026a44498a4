/*
 * Runs the four rule installers, then fills the city gold balance hook only if it is still empty,
 * writing the whole set back so that district services installed earlier are kept.
 */
#include "rules/core/DatabaseRules.h"

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityEconomy.h"
#include "rules/forces/Distances.h"
#include "rules/officers/OfficerLists.h"
#include "rules/core/Relink.h"
#include "rules/core/SmallRules.h"

void InstallDatabaseRules() {
    InstallDistanceRules();
    InstallRelinkRules();
    InstallOfficerListRules();
    InstallSmallRules();
    DistrictServices districts = GetDistrictServices();
    if (!districts.cityGoldBalance)
        districts.cityGoldBalance = [](const CCity& city) { return CityGoldBalance(city.Db(), city); };
    SetDistrictServices(districts);
}
