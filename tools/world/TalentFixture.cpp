/*
 * Prepares a built world for the talent discovery by making one force the player's and placing
 * five finished facilities in its cities. The cities are found through their districts, since a
 * city record names its district and the district names the force. Facilities already standing in
 * the slots used are overwritten.
 */
#include "tools/world/TalentFixture.h"

#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/House.h"

void MakeTalentPlayerFixture(CGameData& data, int32_t force) {
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f)
        data.GetForceElement().GetForce(f)->Set(ForceField::isPlayer, static_cast<int32_t>(f) == force ? 1 : 0);
    std::vector<int32_t> cities;
    for (int32_t c = 0; c < 40; ++c) {
        const CCity& city = *data.GetCityElement().GetCity(static_cast<uint32_t>(c));
        const int32_t district = city.Get(CityField::district);
        if (district < 0 || district >= 40) continue;
        if (data.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district))->Get(DistrictField::force) == force)
            cities.push_back(c);
    }
    // A force without cities gets no facilities, but the player flags above have already changed.
    if (cities.empty()) return;
    const int32_t kinds[] = {0, 2, 4, 5, 7};
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        // Kinds go round the cities, and the slot rises after each full round: with two cities the
        // five land in slots 0, 0, 1, 1, 2.
        const int32_t city = cities[k % cities.size()];
        CCity& c = *data.GetCityElement().GetCity(static_cast<uint32_t>(city));
        const int32_t slot = static_cast<int32_t>(k / cities.size());
        if (c.Get(CityField::facilitySlotCount) <= slot) c.Set(CityField::facilitySlotCount, slot + 1);
        // Each city owns 12 consecutive house records, so slot 1 of city 3 is record 37.
        CHouse& house = *data.GetHouseElement().Slot(static_cast<uint32_t>(city * 12 + slot));
        house.Set(HouseField::designId, kinds[k] * 5);
        house.Set(HouseField::buildState, 1);
    }
}
