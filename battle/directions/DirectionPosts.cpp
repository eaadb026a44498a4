/*
 * Turns a unit, or the officer leading one, into a single opening or victory request on the
 * direction queue, with the unit's index as first parameter and zeros for the rest; officers are
 * resolved by a linear search of one unit list.
 */
#include "battle/directions/DirectionPosts.h"

#include "battle/core/BattleDirections.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitManager.h"
#include "data/records/Person.h"

namespace battle {

namespace {

void PostForUnit(IBattleDirections& d, const CUnitFormation* unit, int32_t kind) {
    if (unit) d.PostBtlDirection(kind, unit->unitIndex, 0, 0);
}

void PostForOfficer(IBattleDirections& d, const UnitManager& units, const CPerson* officer, int32_t list, int32_t kind) {
    if (!officer) return;
    // The record's 12-bit id, read as signed.
    int32_t id = officer->GetId() & 0xFFF;
    // Sign extension from 12 bits: 0x7FF stays 2047, while 0xFFF becomes 4095 - 4096 = -1.
    if (id >= 0x800) id -= 0x1000;
    const BtlList* l = units.GetUnitList(list);
    // A null list makes no pass, so nothing is posted.
    for (int32_t i = 0; l && i < l->Count(); ++i) {
        const BtlNode* n = l->GetNodeAt(i);
        const auto* u = n ? static_cast<const CUnitFormation*>(n->item) : nullptr;
        if (u && u->entry && u->entry->officer == id) {
            d.PostBtlDirection(kind, u->unitIndex, 0, 0);
            // Stops at the first match, so one call posts at most one request.
            return;
        }
    }
}

}  // namespace

void PostOpeningForUnit(IBattleDirections& d, const CUnitFormation* unit) { PostForUnit(d, unit, kDirOpening); }
void PostWinForUnit(IBattleDirections& d, const CUnitFormation* unit) { PostForUnit(d, unit, kDirWin); }
void PostOpeningForOfficer(IBattleDirections& d, const UnitManager& units, const CPerson* officer, int32_t list) {
    PostForOfficer(d, units, officer, list, kDirOpening);
}
// Posts the victory kind, which the name leaves unsaid.
void PostBtlDirectionForOfficer(IBattleDirections& d, const UnitManager& units, const CPerson* officer, int32_t list) {
    PostForOfficer(d, units, officer, list, kDirWin);
}

}  // namespace battle
