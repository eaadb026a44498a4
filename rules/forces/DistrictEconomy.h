// District totals that read the city economy (incomes, expenses, balances,
// fronts) and the AI's budget estimates of a district.
#pragma once

#include <cstdint>

class CGameData;

// The cities' incomes with facilities: 0 gold, 1 food, 2 recruits.
int64_t SumDistrictCityResources(CGameData& db, int32_t district, int32_t kind);
// The cities' expenses: 0 stipends, 1 soldiers' food.
int64_t SumDistrictCityExpenses(CGameData& db, int32_t district, int32_t kind);
// Food income minus the food the district's armies in the field eat.
int64_t GetDistrictFoodBalance(CGameData& db, int32_t district);
// min(food + food income, 10,000,000).
int64_t GetDistrictExpectedFood(CGameData& db, int32_t district);
// Cities with a hostile front.
int32_t CountDistrictFrontCities(CGameData& db, int32_t district);

int64_t EstimateGoldShortfall(CGameData& db, int32_t district);
// Also gives the reserve kept back.
int64_t EstimateGoldNeed(CGameData& db, int32_t district, int64_t* reserve);
int64_t EstimateRecruitBudget(CGameData& db, int32_t district);
int64_t EstimateBarracksNeeded(CGameData& db, int32_t district);
