// Posting an opening or a victory for a unit, or for the unit an officer leads.
#pragma once

#include <cstdint>

class CPerson;

namespace battle {

class IBattleDirections;
class CUnitFormation;
class UnitManager;

// Kind 0 (opening) or 5 (victory) with the unit's slot; nothing for a null unit.
void PostOpeningForUnit(IBattleDirections& d, const CUnitFormation* unit);
void PostWinForUnit(IBattleDirections& d, const CUnitFormation* unit);
// The same for the first unit of the list (side 0 or 1) whose leader is the
// officer; nothing for a null officer or when no unit of the list has him.
void PostOpeningForOfficer(IBattleDirections& d, const UnitManager& units, const CPerson* officer, int32_t list);
void PostBtlDirectionForOfficer(IBattleDirections& d, const UnitManager& units, const CPerson* officer, int32_t list);

}  // namespace battle
