// A fixture of the district dialogs' tests, pages and benchmarks: the district takes a
// city of another force (one that leaves its old district at least one city), without a
// governor, so that a new district can be made of two of its cities.
#pragma once

#include <cstdint>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "rules/core/SharedQueries.h"
#include "strategy/commands/DistrictStaging.h"
#include "strategy/commands/Districts.h"

// The city moved, -1 when no city could be.
inline int32_t GiveDistrictAnotherCity(CGameData& db, int32_t district) {
    const CDistrict* to = FindDistrict(db, district);
    if (!to) return -1;
    for (int32_t c = 0; c < 40; ++c) {
        CCity* city = db.GetCityElement().GetCity(static_cast<uint32_t>(c));
        const CDistrict* owner = city ? FindDistrict(db, city->Get(CityField::district)) : nullptr;
        if (!owner || owner->GetForceId() == to->GetForceId() || owner->GetCityCount() < 2) continue;
        city->SetRaw(CityField::governor, 4095);
        MoveCityToDistrict(db, c, district);
        return c;
    }
    return -1;
}

// A district of the force made of the one city through the new-district command: the
// city's governor its viceroy, the supplies split as the command splits them. Its id, -1
// when the command refuses it (no governor, no free slot, not a candidate).
inline int32_t MakeOneCityDistrict(CGameData& db, int32_t force, int32_t city) {
    NewDistrictDecision nd;
    nd.force = force;
    nd.cities[0] = city;
    nd.cityCount = 1;
    const std::span<const int32_t> cities(nd.cities.data(), 1);
    nd.viceroy = ChooseNewDistrictViceroy(db, cities);
    const SupplySplit split = SplitNewDistrictSupplies(db, force, cities);
    nd.settings.gold = split.districtGold;
    nd.settings.food = split.districtFood;
    nd.rulerGold = split.rulerGold;
    nd.rulerFood = split.rulerFood;
    return ApplyNewDistrict(db, nd);
}
