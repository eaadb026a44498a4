#include "rules/core/DatabaseRules.h"

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityEconomy.h"
#include "rules/forces/Distances.h"
#include "rules/officers/OfficerLists.h"
#include "rules/core/Relink.h"
#include "rules/core/SmallRules.h"

namespace {
// The city-technology test of the city rules, when they have installed it.
bool CityCanUseTechIfKnown(const CCity& city, int32_t tech) {
    return GetRuleHooks().cityCanUseTech ? RuleCityCanUseTech(city, tech) : false;
}
}  // namespace

void InstallDatabaseRules() {
    InstallDistanceRules();
    InstallRelinkRules();
    InstallOfficerListRules();
    InstallSmallRules();
    DistanceServices services = GetDistanceServices();
    if (!services.cityCanUseTech) services.cityCanUseTech = &CityCanUseTechIfKnown;
    SetDistanceServices(services);
    DistrictServices districts = GetDistrictServices();
    if (!districts.cityGoldBalance)
        districts.cityGoldBalance = [](const CCity& city) { return CityGoldBalance(city.Db(), city); };
    SetDistrictServices(districts);
}
