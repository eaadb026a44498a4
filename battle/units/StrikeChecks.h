// Two battle checks the attack and movement code share with the battle
// windows: whether a ground cell carries the marked flag, and whether a unit
// strikes a volley on this tick.
#pragma once

#include <cstdint>

#include "battle/core/BattleMath.h"

namespace battle {

class CBtlGroundGrid;
class CUnitFormation;

// 1 when the cell at the absolute cell point (each coordinate clamped to
// 64..191) has the marked flag (bit 5), else 0.
int32_t IsBattleCellMarked(const CBtlGroundGrid& grid, Vec2 cell);
// 1 when the engaged unit's attack time past its delay is above 0 and a
// multiple of its charge strike period, and its troop kind strikes volleys
// (effect kind 6); else 0.
int32_t IsUnitVolleyTick(const CUnitFormation& unit);

}  // namespace battle
