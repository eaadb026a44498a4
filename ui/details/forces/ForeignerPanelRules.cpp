/*
 * Looks up the units, officers and treasures of a foreign force for its panel and unit cards.
 * ForeignerFieldArmy finds the army, ForeignerCardUnits turns it into six unit ids, and CardUnit
 * decides for one id whether there is anything to show. A missing record ends in null, -1 or 0.
 */
#include "ui/details/forces/ForeignerPanelRules.h"

#include "data/GameData.h"
#include "data/records/Army.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "rules/diplomacy/ForeignDeals.h"

namespace {

// The strip's cells of troop types 1-17.
constexpr std::array<int32_t, 17> kTroopCells{2, 1, 3, 4, 5, 7, 6, 10, 11, 8, 9, 15, 17, 14, 16, 13, 12};

}  // namespace

int32_t TroopIconCell(int32_t troopType) {
    // The table starts at type 1, hence the minus one: type 1 gives cell 2, type 8 gives cell 10,
    // and type 0 or 18 gives cell 0.
    return troopType >= 1 && troopType <= 17 ? kTroopCells[static_cast<size_t>(troopType - 1)] : 0;
}

const CButai* CardUnit(CGameData& db, int32_t unitId) {
    if (unitId < 0 || unitId >= kTroopUnitIds) return nullptr;
    const CButai* unit = db.GetButaiElement().GetButai(static_cast<uint32_t>(unitId));
    if (!unit || !unit->IsValid()) return nullptr;
    const int32_t leader = unit->Get(ButaiField::leaderId);
    if (IsFieldNone(ButaiField::leaderId, leader) || leader < 0 || leader >= kTroopUnitIds) return nullptr;
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(leader));
    return p && p->IsValid() ? unit : nullptr;
}

int32_t OfficerTreasureCount(CGameData& db, int32_t officer) {
    if (officer < 0 || officer >= kTroopUnitIds) return 0;
    int32_t n = 0;
    for (uint32_t i = 0; i < kTreasureCount; ++i) {
        const CItem* item = db.GetItemElement().GetItem(i);
        if (item && item->IsValid() && item->GetOwnerId() == officer) ++n;
    }
    return n;
}

const CForeignerGunzei* ForeignerFieldArmy(CGameData& db, int32_t foreignForce) {
    const int32_t a = GetFieldForeignArmy(db, foreignForce);
    // The army index is usable only from 0 to 5; anything else counts as no army in the field.
    return a >= 0 && a < 6 ? db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(a)) : nullptr;
}

std::array<int32_t, kUnitCards> ForeignerCardUnits(CGameData& db, int32_t foreignForce) {
    std::array<int32_t, kUnitCards> ids{};
    // CardUnit answers -1 with null, so a slot without a unit hides its card.
    ids.fill(-1);
    if (const CForeignerGunzei* army = ForeignerFieldArmy(db, foreignForce))
        for (int k = 0; k < kUnitCards; ++k) {
            const int32_t id = army->Get(ForeignerGunzeiField::unitIds, k);
            ids[static_cast<size_t>(k)] = IsFieldNone(ForeignerGunzeiField::unitIds, id) ? -1 : id;
        }
    return ids;
}

ForeignerCommandEnables ForeignerCommandButtons(CGameData& db, const CForeignerForce& force) {
    ForeignerCommandEnables e;
    e.officers = force.SumDistrictValue() > 0;
    const int32_t id = force.GetId();
    for (uint32_t i = 0; i < kTreasureCount && !e.treasures; ++i) {
        const CItem* item = db.GetItemElement().GetItem(i);
        if (!item || !item->IsValid()) continue;
        const int32_t owner = item->GetOwnerId();
        if (owner < 0 || owner >= kTroopUnitIds) continue;
        const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(owner));
        // The owner must be in service as well as belong to this foreign force. The loop condition
        // ends the search once this comes out true.
        e.treasures = p && p->IsValid() && p->IsServing() && p->GetForeignForceId() == id;
    }
    return e;
}
