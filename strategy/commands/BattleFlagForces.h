// The battle flags of the forces of a battle: each flag's colours from the force colour
// table (shade 0 the cloth, shade 1 the name) and the first character of the force's
// name, then the flag set of ui/inputs/BattleFlags.h.
#pragma once

#include <cstdint>

#include "ui/inputs/BattleFlags.h"

class CGameData;

// The description of one force's flag: a colour index outside the table gives white
// cloth and a 0xFF4B4B4B name; an empty name prints nothing; a half-width first
// character prints one byte.
BattleFlagDescription DescribeBattleFlag(CGameData& db, int32_t force, int32_t colourIndex);
// Builds the flags of `count` forces (at most 40 are built) in the size; returns the
// flag count, 0 on a refusal (nothing stays allocated).
int BuildBattleFlags(BattleFlagSet& set, int size, CGameData& db, const int32_t* forces, const int32_t* colourIndexes,
                     int count, zngl::IMemoryAllocator* allocator);
