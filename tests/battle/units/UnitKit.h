// The battle unit tests' world: the war fixture's set-up record, an arena as
// the battle allocator with the node pool, the sample formation tables, a
// scene state and the unit manager made over them.
#pragma once

#include <memory>

#include "tests/battle/BattleTestKit.h"
#include "tests/battle/WarWorld.h"
#include "battle/core/BattleResources.h"
#include "battle/core/BattleState.h"
#include "battle/core/BtlList.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/WarSetup.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitSoldier.h"
#include "tools/world/BattleFormations.h"

class UnitWorld : public BattleWarWorld {
protected:
    void SetUp() override {
        BattleWarWorld::SetUp();
        arena = std::make_unique<TestArena>(8u << 20);
        ASSERT_EQ(CreateBtlNodePool(), 1);
        resources.data[663] = world::MakeFormationGridTable();
        resources.data[664] = world::MakeFormationCountTable();
        setup = std::make_unique<BattleSetup>();
        BuildWarBattleSetup(*db, *setup, war.armySlots, war.plans, 3, 0);
        scene.setup = setup.get();
        scene.visibleSideMask = 3;
    }
    void TearDown() override {
        manager.reset();
        ReleaseBtlNodePool();
        arena.reset();
        BattleWarWorld::TearDown();
    }
    battle::UnitManagerArgs Args() {
        battle::UnitManagerArgs a;
        a.allocator = &arena->Heap();
        a.resources = &resources;
        a.troopKinds = &db->GetHeikaElement();
        a.scene = &scene;
        a.presentation = &presentation;
        return a;
    }
    battle::UnitManager& Make() {
        manager = std::make_unique<battle::UnitManager>();
        EXPECT_EQ(manager->Create(Args()), 1);
        return *manager;
    }
    // Adds the entry of the set-up as unit `slot`.
    battle::CUnitFormation* Add(int slot, int entry, int army) {
        if (!manager->AddUnit(slot, &setup->entries[entry], slot >> 4, army, false)) return nullptr;
        return manager->GetActiveUnit(slot);
    }

    std::unique_ptr<TestArena> arena;
    battle::MemoryBattleResources resources;
    std::unique_ptr<BattleSetup> setup;
    battle::BattleState scene;
    battle::RecordingScenePresentation presentation;
    std::unique_ptr<battle::UnitManager> manager;
};
