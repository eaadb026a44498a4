/*
 * Keeps one flag per facility slot in a file-level array, which a snapshot fills from the house
 * table and the view later reads by slot or by city. The flags hold the state at the last
 * snapshot, so later building work doesn't show until the next snapshot or a direct set.
 */
#include "strategy/CityView.h"

#include <array>

#include "data/GameData.h"
#include "data/records/House.h"
#include "rules/cities/FacilityConstruction.h"

namespace {

std::array<bool, kFacilityWorkSlots> gFacilityWork{};
constexpr int32_t kSlotsPerCity = 12;

}  // namespace

int32_t GetCityIconKind(CGameData& db, int32_t city) { return GetCityMapGrade(db, city); }

void SnapshotFacilityWork(CGameData& db) {
    CHouseElement& houses = db.GetHouseElement();
    for (int32_t slot = 0; slot < kFacilityWorkSlots; ++slot) {
        const CHouse* h = houses.GetHouse(static_cast<uint32_t>(slot));
        // A missing or empty record writes false, so no flag from an earlier snapshot survives.
        gFacilityWork[static_cast<std::size_t>(slot)] =
            h && !h->IsEmpty() && (h->IsUnbuilt() || h->Get(HouseField::upgradeTurns) > 0);
    }
}

void ClearFacilityWorkFlags() { gFacilityWork.fill(false); }

bool GetFacilityWorkFlag(int32_t slot) {
    return slot >= 0 && slot < kFacilityWorkSlots && gFacilityWork[static_cast<std::size_t>(slot)];
}

void SetFacilityWorkFlag(int32_t slot, bool value) {
    if (slot >= 0 && slot < kFacilityWorkSlots) gFacilityWork[static_cast<std::size_t>(slot)] = value;
}

bool CityHasFacilityWork(int32_t city) {
    // 480 / 12 gives 40 cities: city 39 reads slots 468 to 479, and city 40 is refused before the
    // index leaves the array.
    if (city < 0 || city >= kFacilityWorkSlots / kSlotsPerCity) return false;
    for (int32_t s = 0; s < kSlotsPerCity; ++s)
        if (gFacilityWork[static_cast<std::size_t>(city * kSlotsPerCity + s)]) return true;
    return false;
}
