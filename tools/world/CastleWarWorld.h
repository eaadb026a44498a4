// A battle world for benchmarks and tests: the sample world's war on its first castle map,
// with formation tables, the war's set-up and one entry per unit slot (copies of the set-up's
// first units of each side) to fill all 32 slots. Header only: its users link the battle,
// strategy and world libraries themselves.
#pragma once

#include <memory>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/WarSetup.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/world/BattleBalance.h"
#include "tools/world/BattleFormations.h"
#include "tools/world/BattleMaps.h"
#include "tools/world/WarFixture.h"
#include "tools/world/World.h"

struct CastleWarWorld {
    // `aiMap` lays the map out with its fort and gate resources, as the AI battles use it;
    // `balance` installs the battle rules' balance values (a process-wide setting).
    explicit CastleWarWorld(bool aiMap = false, bool balance = false) {
        InstallGameRules();
        InstallStrategyRules();
        db = std::make_unique<CGameData>();
        builder = std::make_unique<CWorldBuilder>(StandardWorldOptions());
        builder->Build(*db);
        db->ResetGameData();
        war = BuildWarFixture(*db, *builder);
        for (mapCode = 0; mapCode < 45; ++mapCode)
            if (mapCode != 14 &&
                world::DesignOfTerrain(battle::GetTerrainNumber(mapCode)) == world::BattleDesign::Castle)
                break;
        resources.data = world::MakeBattlefieldResources(mapCode, aiMap);
        resources.data[663] = world::MakeFormationGridTable();
        resources.data[664] = world::MakeFormationCountTable();
        setup = std::make_unique<BattleSetup>();
        BuildWarBattleSetup(*db, *setup, war.armySlots, war.plans, mapCode, 0);
        // Entries for the slots the record leaves empty: copies of the record's first units.
        for (int slot = 0; slot < 32; ++slot) extra.push_back(setup->entries[slot % 2 == 0 ? 0 : 60]);
        if (balance)
            for (const auto& [index, value] : world::BattleBalanceValues()) SetAdjustParamValue(index, value);
    }
    std::unique_ptr<CGameData> db;
    std::unique_ptr<CWorldBuilder> builder;
    WarFixture war;
    int32_t mapCode = 0;
    battle::MemoryBattleResources resources;
    std::unique_ptr<BattleSetup> setup;
    std::vector<BattleUnitEntry> extra;
};

// Every unit slot the started battle leaves empty filled with the world's extra entries, each on
// its side's first unit (slot 0 or 16), in armies 0/1 and 10/11.
inline void FillUnitSlotsOnLeaders(battle::UnitManager& units, CastleWarWorld& world) {
    for (int slot = 0; slot < 32; ++slot) {
        if (units.GetActiveUnit(slot)) continue;
        const int side = slot >> 4;
        const int army = side * 10 + ((slot >> 3) & 1);
        if (units.AddUnit(slot, &world.extra[static_cast<std::size_t>(slot)], side, army, false))
            units.GetActiveUnit(slot)->PlaceAt(units.GetActiveUnit(side * 16)->position, {32768, 0}, false);
    }
}
