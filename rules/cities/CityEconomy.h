// A city's incomes, expenses, recruits, headroom under the caps, battlefield
// structure maxima, defence ratings, patrol effect and the budget estimates
// its district adds up. Every tunable number is a balance parameter.
#pragma once

#include <cstdint>

class CCity;
class CGameData;
struct RecordHooks;

// The amount of goods type 0-6 with its maximum and the city technology that
// unlocks its production; other types read 0. Each out pointer may be null.
int32_t CityGetResource(const CCity& city, int32_t type, int32_t* techId, int32_t* reserved, int32_t* maximum);
// The district production order of an amount type (0 above 6).
int32_t GetDistrictOrderForAmount(int32_t type);
// The difficulty factor: P 281-283 for difficulty codes 1-3, else 100.
int32_t GetDifficultyFactor(CGameData& db);

// kind 0 gold, 1 food (others 0).
int32_t CityBaseIncome(CGameData& db, const CCity& city, int32_t kind);
// kind 0 gold, 1 food, 2 recruits; writeResults rewrites the monthly result
// record of every counted facility.
int32_t CityFacilityYieldBonus(CGameData& db, const CCity& city, int32_t kind, int32_t writeResults);
int32_t CityResourceWithFacilities(CGameData& db, const CCity& city, int32_t kind);
// kind 0 stipends, 1 soldiers' food.
int32_t CityExpense(CGameData& db, const CCity& city, int32_t kind);
int32_t CityGoldBalance(CGameData& db, const CCity& city);
// Room under the cap: 0 district gold, 1 district food, 2 troops, 3 force credit.
int32_t CityHeadroom(CGameData& db, const CCity& city, int32_t kind);

int32_t CityWallBonus(CGameData& db, const CCity& city);
int32_t CityKeepBonus(CGameData& db, const CCity& city);
int32_t CityGateMaximum(CGameData& db, const CCity& city);  // capacity 0
int32_t CityPassMaximum(CGameData& db, const CCity& city);  // capacity 1
int32_t CityKeepMaximum(CGameData& db, const CCity& city);  // capacity 2
int32_t CityPostMaximum(CGameData& db, const CCity& city);  // capacity 3
// -1 when the city has no structure at all.
int32_t CityDefencePercent(CGameData& db, const CCity& city);
int32_t CityDefenceCapacityPercent(CGameData& db, const CCity& city);

int32_t CityPatrolEffect(CGameData& db, const CCity& city, int32_t level, int32_t war);
int32_t CityPatrolTotal(CGameData& db, const CCity& city);

int32_t CityEstimateGoldIncome(CGameData& db, const CCity& city);
int32_t CityEstimateFoodIncome(CGameData& db, const CCity& city);
int32_t CityEstimateRecruits(CGameData& db, const CCity& city);
int32_t CityFameRecruits(CGameData& db, const CCity& city);

// Installs the structure maxima into a record hook set.
void InstallCityEconomyRecordHooks(RecordHooks& hooks);
