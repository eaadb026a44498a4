// The benchmarks' battle world (tools/world/CastleWarWorld.h) and a filling of
// its unit slots spread out round each side's first unit.
#pragma once

#include <memory>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/setup/WarSetup.h"
#include "data/GameData.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/world/BattleFormations.h"
#include "tools/world/BattleMaps.h"
#include "tools/world/WarFixture.h"
#include "tools/world/CastleWarWorld.h"
#include "tools/world/World.h"
#include "battle/objects/BtlObjManager.h"


// Every unit slot the started battle leaves empty filled with the world's extra
// entries, beside its side's first unit (slot 0 or 16), in armies 0/1 and 10/11.
inline void FillUnitSlots(battle::UnitManager& units, CastleWarWorld& world) {
    for (int slot = 0; slot < 32; ++slot) {
        if (units.GetActiveUnit(slot)) continue;
        const int side = slot >> 4;
        if (!units.GetActiveUnit(side * 16)) continue;
        const int army = side * 10 + ((slot >> 3) & 1);
        if (units.AddUnit(slot, &world.extra[static_cast<std::size_t>(slot)], side, army, false)) {
            const battle::Vec2 near = units.GetActiveUnit(side * 16)->position;
            units.GetActiveUnit(slot)->PlaceAt({near.x + (slot % 8) * 40000, near.y + (slot % 4) * 30000}, {32768, 0},
                                               false);
        }
    }
}
