/*
 * Decides whether two forces are neighbours and how many wounded soldiers a city gets back. All
 * lookups go through the game data, and a missing force or city yields 0.
 */
#include "rules/officers/WoundedRecovery.h"

#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"

int32_t ForceTouchesForce(CGameData& db, int32_t forceA, int32_t forceB) {
    if (!FindForce(db, forceA)) return 0;
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, forceA, cities);
    for (int32_t i = 0; i < n; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        // A city that can't be found skips its six neighbour slots, and a slot without a city is
        // passed over.
        for (int32_t k = 0; city && k < 6; ++k) {
            const CCity* next = FindCity(db, city->Get(CityField::neighbours, k));
            if (next && next->GetForceId() == forceB) return 1;
        }
    }
    return 0;
}

int32_t CountRecoveryBarracks(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    return c ? CityCountFacilitiesOfKind(db, *c, kHouseKindBarracks, 0, 3) : 0;
}

int32_t ComputeWoundedRecovery(CGameData& db, int32_t cityId) {
    const CCity* city = FindCity(db, cityId);
    if (!city) return 0;
    const int64_t wounded = std::max(city->Get(CityField::wounded), 0);
    const CForce* force = FindForce(db, city->GetForceId());
    const int64_t value11 = force ? ForceTechValue(db, *force, 11) : 0;
    const int64_t barracks = CountRecoveryBarracks(db, cityId);
    const int64_t base = std::max<int64_t>(GetAdjustParamValue(21) * wounded / 100, GetAdjustParamValue(20));
    // Multiplying before dividing keeps the percentage exact: base 30 with bonuses totalling 50
    // gives 30 * 150 / 100 = 45. The clamp then limits it, so 20 wounded return at most 20.
    const int64_t r = base * (GetAdjustParamValue(327) * value11 + GetAdjustParamValue(323) * barracks + 100) / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(r, 0, wounded));
}
