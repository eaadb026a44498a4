// What the foreign force panel and its unit cards read from the records: the foreign
// force's army in the field, which units get a card, the troop-type icon cell, the
// treasures an officer owns, and the enabling of the panel's two command buttons.
#pragma once

#include <array>
#include <cstdint>

class CButai;
class CForeignerForce;
class CForeignerGunzei;
class CGameData;

inline constexpr int32_t kUnitCards = 6;
inline constexpr int32_t kTroopUnitIds = 1500;
inline constexpr int32_t kTreasureCount = 300;

// The 20 x 20 cell of the troop-type strip for a troop type: types 1-17 have their own
// cells, type 0 and any other the first.
int32_t TroopIconCell(int32_t troopType);

// The unit a card shows, or null when the card hides: an id outside 0-1499, no unit of
// that id, an invalid unit, or a unit without a leader.
const CButai* CardUnit(CGameData& db, int32_t unitId);

// The number of treasures the officer owns (0 for no officer).
int32_t OfficerTreasureCount(CGameData& db, int32_t officer);

// The foreign force's army in the field (null without one).
const CForeignerGunzei* ForeignerFieldArmy(CGameData& db, int32_t foreignForce);
// The unit ids of the army's first six units (-1 for no army or an empty slot).
std::array<int32_t, kUnitCards> ForeignerCardUnits(CGameData& db, int32_t foreignForce);

// "武将": the foreign force's cities hold an officer; "名品": a treasure is owned by a
// serving officer of the foreign force.
struct ForeignerCommandEnables {
    bool officers = false;
    bool treasures = false;
};
ForeignerCommandEnables ForeignerCommandButtons(CGameData& db, const CForeignerForce& force);
