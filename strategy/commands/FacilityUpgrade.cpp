/*
 * Starts an upgrade on one facility and charges its whole cost to the district that owns it. The
 * checks run from the facility to its district and then to the next level's cost and turns, and
 * nothing is stored until they have passed.
 */
#include "strategy/commands/FacilityUpgrade.h"

#include <algorithm>
#include <cstdint>

#include "data/District.h"
#include "data/GameData.h"
#include "data/House.h"

int32_t StartHouseUpgrade(CGameData& db, int32_t facility) {
    if (facility < 0 || facility >= static_cast<int32_t>(CHouseElement::kCapacity)) return 0;
    CHouse& house = *db.GetHouseElement().GetHouse(static_cast<uint32_t>(facility));
    const int32_t districtId = house.GetDistrictId();
    if (districtId < 0 || districtId >= 40) return 0;
    CDistrict& district = *db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId));
    if (!district.IsValid()) return 0;
    // A top-level or empty facility has no next level: its cost and turns are
    // -1, and paying them would give the district money.
    const int32_t cost = house.GetUpgradeCost();
    const int32_t turns = house.GetUpgradeTurns();
    if (cost < 0 || turns < 0) return 0;
    house.Set(HouseField::upgradeTurns, std::clamp(turns, 0, 12));
    // Too little gold does not stop the upgrade: 500 gold against a cost of 800 leaves -300, which
    // is stored as 0.
    const int64_t left = static_cast<int64_t>(district.Get(DistrictField::gold)) - cost;
    const int32_t stored = left <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(left, 10000000));
    district.Set(DistrictField::gold, stored);
    return stored;
}
