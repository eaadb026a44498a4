// The city of the city view's gallery page and benchmarks: twelve sites holding every
// facility kind, one site being built, one upgrade running, levels 1-5 (two at the top
// level). Header only; the caller resets the game data afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/House.h"

namespace world {

struct SampleCitySite {
    int32_t kind, level, state, upgradeMonths;
};
inline constexpr std::array<SampleCitySite, 12> kSampleCitySites{{{0, 2, 1, 0}, {1, 3, 1, 0}, {2, 1, 1, 0},
                                                                  {4, 2, 0, 0}, {3, 2, 1, 0}, {5, 1, 1, 3},
                                                                  {6, 2, 1, 0}, {7, 5, 1, 0}, {0, 5, 1, 0},
                                                                  {1, 1, 1, 0}, {2, 4, 1, 0}, {4, 3, 1, 0}}};
inline constexpr int32_t kSampleConstructionSite = 3, kSampleUpgradeSite = 5, kSampleTopSite = 7;

// The city's twelve sites as in the table (the type id is kind x 5 + level - 1).
inline void FillSampleCityFacilities(CGameData& db, int32_t city) {
    CCity* c = db.GetCityElement().GetCity(static_cast<uint32_t>(city));
    if (!c) return;
    c->Set(CityField::facilitySlotCount, 12);
    for (int32_t s = 0; s < 12; ++s) {
        CHouse* h = db.GetHouseElement().GetHouse(static_cast<uint32_t>(city * 12 + s));
        if (!h) continue;
        const SampleCitySite& site = kSampleCitySites[static_cast<std::size_t>(s)];
        h->Set(HouseField::designId, site.kind * 5 + site.level - 1);
        h->Set(HouseField::buildState, site.state);
        h->Set(HouseField::upgradeTurns, site.upgradeMonths);
    }
}

}  // namespace world
