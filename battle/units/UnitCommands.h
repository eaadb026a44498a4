// The battle command handlers of the unit manager and the order tests that
// the handlers and the battle AI share.
#pragma once

#include <cstdint>

#include "battle/core/BattleMath.h"

class IBtlFocusableObj;

namespace battle {

class CUnitFormation;
class UnitManager;

// The object of a target number: 0-31 units, 32-33 the headquarters of side
// 0 and 1, 34-37 gates 0-3, 38-43 forts 0-5; null for anything else.
IBtlFocusableObj* TargetOfNumber(UnitManager& m, int32_t number);
// Whether a move of the unit to the point is worth ordering. A unit at its
// camp ordered onto the camp hands its troops to the reserve instead (false).
bool CanMoveTo(Vec2 p, CUnitFormation* u);
bool CanUnitAttack(CUnitFormation* u, IBtlFocusableObj* t);
// Any unit of the mask may attack the target.
bool CanAttack(UnitManager& m, uint32_t mask, IBtlFocusableObj* t);

// Commands refused for bad arguments since the program started.
uint64_t RefusedBattleCommands();

// The manager's handler table for the command logs (installed at Create).
void InstallUnitCommandHandlers(UnitManager& m);
void RemoveUnitCommandHandlers(UnitManager& m);

}  // namespace battle
