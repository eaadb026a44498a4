// Shorthands of the battle AI's routines for the units in its lists.
#pragma once

#include <cstdint>

#include "battle/core/BtlList.h"
#include "battle/units/UnitFormation.h"

namespace battle {

// The unit a node of a unit list holds.
inline CUnitFormation& U(BtlNode* n) { return *static_cast<CUnitFormation*>(n->item); }

// The unit's bit in a side's masks of 32 units.
inline uint32_t Bit(const CUnitFormation& u) { return 1u << (u.unitIndex & 31); }

}  // namespace battle
