// Facility construction steps and deliveries. At each district's command step
// newly built facilities start working and upgrade countdowns advance; for the
// player's ruler district the results are shown on the force map and in
// messages, and the player's force hears when its total level of technique
// institutes passes a milestone. Deliveries add gold, food, troops, wounded and
// two equipment amounts to a city and its district.
#pragma once

#include <cstdint>
#include <span>

class CGameData;
class IForceMap;

// A delivery: gold, food, troops, wounded, equipment amount 0, equipment amount 1.
inline constexpr int kDeliveryEntries = 6;
using FacilityDelivery = std::span<const int32_t, kDeliveryEntries>;

void AddDistrictGoldFood(CGameData& db, int32_t district, FacilityDelivery delivery);
void ApplyCityDelivery(CGameData& db, int32_t city, FacilityDelivery delivery);
void ApplyFacilityDelivery(CGameData& db, int32_t facilityId, FacilityDelivery delivery);
void ChargeFacilityGold(CGameData& db, int32_t amount, int32_t facilityId);
// (length + p - 1) / p with p = balance parameter 48 (taken as 1 below 1).
int32_t TurnsForDistance(int32_t length);

// The city's map grade: 4 when it meets the requirements of any of the city
// technologies 12-15, else 3 / 2 / 1 by the base levels of its finished
// facilities (at least 40 / at least 20 / below).
int32_t GetCityMapGrade(CGameData& db, int32_t city);
// The district of the player's force that its ruler leads, -1 when none.
int32_t GetPlayerRulerDistrict(CGameData& db);

void StartBuiltFacilities(CGameData& db, int32_t district, IForceMap* forceMap);
void AdvanceFacilityUpgrades(CGameData& db, int32_t district, IForceMap* forceMap);
// Message 10180 for the highest milestone (P502..P498) that newTotal reaches
// and oldTotal did not, with its value (P507..P503).
void AnnounceInstituteMilestone(CGameData& db, int32_t newTotal, int32_t oldTotal);
