/*
 * Starts and cancels construction in a facility slot and keeps the slot's design, its build state
 * and the district's gold in step. Both directions of payment go through ChargeFacilityGold, a
 * positive amount to pay and a negative one to refund. A start checks slot, design and district
 * first, refunds unfinished work, dismisses the officer's unit, sets the new design and then pays.
 * The lookup helpers return null for an id out of range, so their callers need to test only the
 * pointer.
 */
#include "strategy/commands/facilities/FacilityBuilding.h"

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/cities/FacilityConstruction.h"
#include "rules/core/RuleRequest.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"
#include "strategy/commands/facilities/FacilityUpgrade.h"

namespace {

CHouse* FindFacility(CGameData& db, int32_t id) {
    return id >= 0 && id < static_cast<int32_t>(CHouseElement::kCapacity)
               ? db.GetHouseElement().GetHouse(static_cast<uint32_t>(id))
               : nullptr;
}

const CHouseDesign* FindDesign(CGameData& db, int32_t id) {
    if (id < 0 || id >= static_cast<int32_t>(CHouseDesignElement::kCapacity)) return nullptr;
    const CHouseDesign* design = db.GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(id));
    return design && design->IsValid() ? design : nullptr;
}

// The district of the facility's city, null when the city has none.
CDistrict* FacilityDistrict(CGameData& db, const CHouse& house) {
    const int32_t district = house.GetDistrictId();
    if (district < 0 || district >= 40) return nullptr;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district));
    return d && d->IsValid() ? d : nullptr;
}

}  // namespace

bool StartFacilityConstruction(CGameData& db, const FacilityBuildOrder& order) {
    CHouse* house = FindFacility(db, order.facility);
    const CHouseDesign* design = FindDesign(db, order.design);
    if (!house || !design) return false;
    CDistrict* district = FacilityDistrict(db, *house);
    const int32_t city = house->GetCityId();
    if (!district || city < 0) return false;

    // Work in the slot that is not finished yet is given back first, as the city
    // view does before a rebuild: a construction under way is cancelled with its
    // refund, an upgrade under way stopped with its refund. The computer orders
    // straight over such slots; without this it would pay twice for one slot.
    if (!house->IsEmpty() && house->Get(HouseField::buildState) == 0) CancelFacilityConstruction(db, order.facility, 1);
    else if (house->Get(HouseField::upgradeTurns) > 0) RefundHouseUpgrade(db, order.facility);

    // Taken after the refund step and before the new design is set, so the comparison below shows
    // what this order changes.
    BuiltLevels before{};
    GetCityBuiltLevels(db, city, before);
    house->Set(HouseField::upgradeTurns, 0);
    if (CActionUnit* unit = house->GetOfficerActionUnit(); unit && unit->InUse())
        DisbandActionUnit(db, unit->GetIndex(), 0);
    const CForce* force = house->GetForce();
    const bool instant = force && force->GetActiveHisaku() == kInstantBuildPlan;
    // State 1 is finished and 0 is under construction. The state 0 is also what makes a later
    // order in this slot cancel and refund first.
    house->Set(HouseField::buildState, instant ? 1 : 0);
    SetFacilityDesign(order.design, *house);
    // City technologies are compared for the player's district only; for other districts this step
    // is skipped.
    if (house->GetDistrictId() == GetPlayerDistrictId(db)) {
        BuiltLevels after{};
        GetCityBuiltLevels(db, city, after);
        ApplyCityTechChangesOfCity(db, city, CityTechAnnounce::City, before, after);
    }
    ChargeFacilityGold(db, design->GetBuildCost(force), order.facility);
    if (district->IsRulerDistrict()) PlaySound(kConstructionStartSound);
    return true;
}

int32_t CancelFacilityConstruction(CGameData& db, int32_t facility, int32_t quiet) {
    CHouse* house = FindFacility(db, facility);
    if (!house) return 0;
    const CHouseDesign* design = house->GetDesign();
    // A slot without a type has no cost to give back, so this counts as success without a question
    // or a payment.
    if (!design) return 1;
    // The refund is the cost as it stands now for the slot's force, not an amount stored when
    // building began. It has to be read before the slot loses its design below.
    const int32_t cost = design->GetBuildCost(house->GetForce());
    if (!quiet) {
        RuleRequest question(kCancelConstructionQuestion);
        question.Text(0, std::string(house->GetTypeName()).c_str()).Number(0, cost);
        if (AskRuleRequestYesNo(db, question) == 0) return 0;
    }
    ChargeFacilityGold(db, -cost, facility);
    house->Set(HouseField::buildState, 15);
    SetFacilityDesign(-1, *house);
    return 1;
}
