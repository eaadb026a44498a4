/*
 * Works out which cities a plan covers, as one tint per city, and plays that area on the map.
 * BuildHisakuAreaTints clears the table, looks the plan up in kAreaTable and leaves the filling to
 * helpers, which write only the cities they reach and return how many. ShowSecretPlanAreaOnMap
 * flashes the user's city, builds the table for his force and shows it last.
 */
#include "strategy/commands/plans/HisakuAreaTints.h"

#include <cstddef>

#include "rules/core/SharedQueries.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"

namespace {

enum class Area { All, Own, Target, OwnAndTarget };

struct AreaEntry {
    int32_t plan;
    Area area;
};

// Rows are matched by plan number, so their order carries no meaning. A plan without a row, such
// as 10 to 19, tints nothing and returns 0.
constexpr AreaEntry kAreaTable[] = {
    {0, Area::All},     {7, Area::All},     {3, Area::Own},     {4, Area::Own},          {5, Area::Own},
    {9, Area::Own},     {21, Area::Own},    {1, Area::Target},  {6, Area::Target},       {8, Area::Target},
    {20, Area::Target}, {22, Area::Target}, {23, Area::Target}, {24, Area::Target},      {2, Area::OwnAndTarget},
};

int32_t TintForceCities(const CForce* force, HisakuAreaTints& table, uint32_t tint) {
    if (!force) return 0;
    int32_t count = 0;
    // Both the district list and the city list end with a null pointer, which is what stops these
    // loops.
    for (CDistrict* const* d = force->GetDistricts(); *d; ++d) {
        for (CCity* const* c = (*d)->GetCities(); *c; ++c) {
            const int32_t id = (*c)->Get(CityField::id);
            // The id indexes the table, so one outside 0 to 39 is neither written nor counted.
            if (id < 0 || id >= kHisakuAreaCities) continue;
            table[static_cast<std::size_t>(id)] = tint;
            ++count;
        }
    }
    return count;
}

int32_t TintAllCities(CGameData& db, HisakuAreaTints& table) {
    int32_t count = 0;
    for (int32_t id = 0; id < kHisakuAreaCities; ++id) {
        const CCity* city = db.GetCityElement().GetCity(static_cast<uint32_t>(id));
        if (!city || !city->IsValid()) continue;
        table[static_cast<std::size_t>(id)] = kOwnAreaTint;
        ++count;
    }
    return count;
}

int32_t TintTargetCities(CGameData& db, HisakuAreaTints& table, int32_t targetForce, int32_t flagA, int32_t flagB) {
    // flagB matters only while flagA is set: (0, 1) gives kTargetAreaTint, (1, 1) gives
    // kTargetAreaTintAB and (1, 0) gives kTargetAreaTintA.
    const uint32_t tint = flagA == 0 ? kTargetAreaTint : flagB != 0 ? kTargetAreaTintAB : kTargetAreaTintA;
    return TintForceCities(FindForce(db, targetForce), table, tint);
}

}  // namespace

int32_t BuildHisakuAreaTints(CGameData& db, HisakuAreaTints& table, int32_t actingForce, int32_t plan,
                             int32_t targetForce, int32_t flagA, int32_t flagB) {
    // Cleared before the first return, so a missing force or an unlisted plan still leaves a fully
    // set table for ShowCityTints.
    table.fill(kNoAreaTint);
    const CForce* acting = FindForce(db, actingForce);
    if (!acting) return 0;
    for (const AreaEntry& entry : kAreaTable) {
        if (entry.plan != plan) continue;
        switch (entry.area) {
        case Area::All: return TintAllCities(db, table);
        case Area::Own: return TintForceCities(acting, table, kOwnAreaTint);
        case Area::Target: return TintTargetCities(db, table, targetForce, flagA, flagB);
        case Area::OwnAndTarget: {
            // With flagB set the own side stays untinted and adds 0; otherwise 5 own and 3 target
            // cities return 8.
            const int32_t own = flagB == 0 ? TintForceCities(acting, table, kOwnAreaTint) : 0;
            return own + TintTargetCities(db, table, targetForce, flagA, flagB);
        }
        }
    }
    return 0;
}

int32_t ShowSecretPlanAreaOnMap(CGameData& db, IForceMap* map, int32_t plan, int32_t user, int32_t target,
                                int32_t flagA, int32_t flagB) {
    const CPerson* officer = FindPerson(db, user);
    if (!officer) return 0;
    const int32_t city = officer->GetCityId();
    const int32_t force = officer->GetForceId();
    // A user who is in no city skips only the flash; the tints are still built and shown.
    if (city >= 0 && city < kForceMapCities) {
        std::array<uint8_t, kForceMapCities> flash{};
        flash[static_cast<std::size_t>(city)] = 1;
        PlaySound(43);
        PlayCityEffects(map, flash, 75, 3, nullptr, false, true);
    }
    HisakuAreaTints tints{};
    const int32_t tinted = BuildHisakuAreaTints(db, tints, force, plan, target, flagA, flagB);
    if (flagB == 0) {
        const CForce* own = FindForce(db, force);
        const CForce* other = FindForce(db, target);
        const bool userIsPlayer = own && own->Get(ForceField::isPlayer) != 0;
        const bool targetIsPlayer = other && other->Get(ForceField::isPlayer) != 0;
        // The user's side is tested first, so 20 wins over 22 when both forces are the player's.
        PlaySound(userIsPlayer ? 20 : targetIsPlayer ? 22 : 18);
    }
    ShowCityTints(map, tints, true);
    return tinted;
}
