/*
 * Checks, asks for, starts and refunds the raising of a facility to its next level.
 * ConfirmHouseUpgrade builds the question, waits for a yes and calls StartHouseUpgrade;
 * CancelHouseUpgrade asks in the same way and ends in RefundHouseUpgrade. They share the
 * facility's upgradeTurns, where a value above 0 means an upgrade is under way, and the gold of
 * the facility's district. The price paid is not kept with the order, so a refund reads the cost
 * from the facility again.
 */
#include "strategy/commands/facilities/FacilityUpgrade.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "data/records/District.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/AdjustParam.h"
#include "data/RecordAdders.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "strategy/commands/CommandReason.h"

namespace {

// The range is tested before the cast, because a negative id would become a huge unsigned index.
CHouse* FindFacility(CGameData& db, int32_t facility) {
    if (facility < 0 || facility >= static_cast<int32_t>(CHouseElement::kCapacity)) return nullptr;
    return db.GetHouseElement().GetHouse(static_cast<uint32_t>(facility));
}

// Null stands both for an id outside 0-39 and for a record that is not valid, so callers need a
// single test.
CDistrict* FacilityDistrict(CGameData& db, const CHouse& house) {
    const int32_t id = house.GetDistrictId();
    if (id < 0 || id >= 40) return nullptr;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id));
    return d && d->IsValid() ? d : nullptr;
}

// The output of a facility type in a city (its own product kind), 0 without the type.
int32_t OutputInCity(CGameData& db, int32_t design, int32_t city) {
    if (design < 0 || design >= static_cast<int32_t>(CHouseDesignElement::kCapacity)) return 0;
    const CHouseDesign* d = db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design));
    return d ? d->GetOutputInCity(d->Get(HouseDesignField::productKind), city) : 0;
}

}  // namespace

int32_t CheckHouseUpgrade(CGameData& db, int32_t facility, CommandReason* reason) {
    CHouse* house = FindFacility(db, facility);
    const CDistrict* district = house ? FacilityDistrict(db, *house) : nullptr;
    if (!district) return 0;
    if (house->GetHouseKind() < 0) return RefuseCommand(db, reason, kUpgradeNoFacility);
    if (house->Get(HouseField::buildState) == 0) return RefuseCommand(db, reason, kUpgradeUnderConstruction);
    // This comes before the price tests so that an upgrade under way can still be cancelled when
    // the district has no gold left. RefuseCommand is called for the reason alone; its result is
    // dropped and 1 returned.
    if (house->Get(HouseField::upgradeTurns) > 0) {
        RefuseCommand(db, reason, kUpgradeUnderWay);
        return 1;
    }
    const int32_t cost = house->GetUpgradeCost();
    if (cost < 0 || house->IsTopLevel()) return RefuseCommand(db, reason, kUpgradeTopLevel);
    // Gold equal to the cost is enough: 500 pays for a cost of 500, 499 does not.
    if (district->Get(DistrictField::gold) >= cost) return 1;
    return RefuseCommand(db, reason, kUpgradeTooPoor);
}

bool BuildHouseUpgradeQuestion(CGameData& db, int32_t facility, RuleRequest& out) {
    CHouse* house = FindFacility(db, facility);
    if (!house || !FacilityDistrict(db, *house) || house->GetHouseKind() < 0) return false;
    const int32_t cost = house->GetUpgradeCost();
    const int32_t turns = house->GetUpgradeTurns();
    if (cost < 0 || turns < 0) return false;
    const int32_t kind = house->GetHouseKind();
    const bool top = house->IsTopLevel();
    const std::string name(house->GetTypeName());
    if (kind >= 0 && kind <= 2) {
        const int32_t design = house->Get(HouseField::designId);
        // The next level of a type is the design with the following id, so design 12 is compared
        // with 13. At the top level both outputs are taken from the same design.
        const int32_t next = top ? design : design + 1;
        BuildMessageWithFourNumbers(out, kind == 2 ? 10474 : 10473, cost, turns, OutputInCity(db, design, house->GetCityId()),
                                    OutputInCity(db, next, house->GetCityId()), name.c_str());
    } else if (kind == 7) {
        const int32_t level = house->GetBaseLevel();
        const int64_t per = GetAdjustParamValue(391);
        // The products are held to the int32_t range. With a parameter of 5000 and level 2 the
        // question shows 10000 now and 15000 afterwards.
        const auto cap = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        BuildMessageWithFourNumbers(out, 10477, cost, turns, cap(per * level), cap(per * (top ? level : level + 1)),
                                    name.c_str());
    } else {
        const int32_t id = kind == 6 ? 10475 : (kind == 3 || kind == 5) ? 10476 : 10478;
        BuildMessageWithTwoNumbers(out, id, cost, turns, name.c_str());
    }
    return true;
}

int32_t ConfirmHouseUpgrade(CGameData& db, int32_t facility) {
    RuleRequest question;
    if (!BuildHouseUpgradeQuestion(db, facility, question)) return 0;
    if (!AskRuleRequestYesNo(db, question)) return 0;
    // The result is not used as a sign of success, since 0 is also the gold left after spending
    // everything.
    StartHouseUpgrade(db, facility);
    PlaySound(kUpgradeStartSound);
    return 1;
}

int32_t CancelHouseUpgrade(CGameData& db, int32_t facility) {
    CHouse* house = FindFacility(db, facility);
    CDistrict* district = house ? FacilityDistrict(db, *house) : nullptr;
    if (!district || house->Get(HouseField::upgradeTurns) <= 0) return 0;
    // The refund is the cost as it stands now (never a charge).
    const int32_t refund = std::max(house->GetUpgradeCost(), 0);
    const std::string name(house->GetTypeName());
    RuleRequest question(kUpgradeCancelQuestion);
    question.Number(0, refund).Text(0, name.c_str());
    if (!AskRuleRequestYesNo(db, question)) return 0;
    return RefundHouseUpgrade(db, facility);
}

int32_t RefundHouseUpgrade(CGameData& db, int32_t facility) {
    CHouse* house = FindFacility(db, facility);
    CDistrict* district = house ? FacilityDistrict(db, *house) : nullptr;
    if (!district || house->Get(HouseField::upgradeTurns) <= 0) return 0;
    // The refund is the cost as it stands now (never a charge).
    house->Set(HouseField::upgradeTurns, 0);
    AddAmount1(*district, std::max(house->GetUpgradeCost(), 0));
    return 1;
}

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
    // Gold of 1200 and a cost of 500 leave 700. A cost above the gold is not refused here but
    // stores 0, so CheckHouseUpgrade has to come first.
    const int64_t left = static_cast<int64_t>(district.Get(DistrictField::gold)) - cost;
    const int32_t stored = left <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(left, 10000000));
    district.Set(DistrictField::gold, stored);
    return stored;
}
