// The battle scene tests' world: the war fixture's record on a battlefield of
// the sample data (formation tables included) and a harness over them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "WarWorld.h"
#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/core/BattleResources.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/WarSetup.h"
#include "platform/Clock.h"
#include "tools/world/BattleFormations.h"
#include "tools/world/BattleMaps.h"

// The first map code drawn as the castle.
inline int32_t CastleMapCode() {
    for (int32_t code = 0; code < 45; ++code)
        if (code != 14 && world::DesignOfTerrain(battle::GetTerrainNumber(code)) == world::BattleDesign::Castle)
            return code;
    return -1;
}

// Battle options the scene reads and writes in the tests.
inline battle::BattleOptions& TestOptions() {
    static battle::BattleOptions options;
    return options;
}

// The battlefield resources the sample generator makes for a map code (with or without
// the path tables), made once per process: a case copies them into its own resources.
inline const std::map<int32_t, std::vector<uint8_t>>& BattlefieldResourcesOf(int32_t mapCode, bool withPathTables) {
    static std::map<std::pair<int32_t, bool>, std::map<int32_t, std::vector<uint8_t>>> made;
    const auto key = std::make_pair(mapCode, withPathTables);
    auto it = made.find(key);
    if (it == made.end()) it = made.emplace(key, world::MakeBattlefieldResources(mapCode, withPathTables)).first;
    return it->second;
}
// Every battlefield's resources with the path tables, made once per process (read-only).
inline const std::map<int32_t, std::vector<uint8_t>>& SampleBattleResources() {
    static const std::map<int32_t, std::vector<uint8_t>> data = world::MakeBattleResources();
    return data;
}
// The formation tables (resources 663 and 664), made once per process.
inline const std::vector<uint8_t>& FormationGridTable() {
    static const std::vector<uint8_t> table = world::MakeFormationGridTable();
    return table;
}
inline const std::vector<uint8_t>& FormationCountTable() {
    static const std::vector<uint8_t> table = world::MakeFormationCountTable();
    return table;
}

class SceneWorld : public BattleWarWorld {
protected:
    // The main arena a war battle of the fixture measured to need, with room to spare.
    static constexpr std::size_t kArena = 3u << 20;

    void SetUp() override {
        BattleWarWorld::SetUp();
        TestOptions() = battle::BattleOptions{};
        battle::SetBattleOptionsHooks([] { return TestOptions(); },
                                      [](const battle::BattleOptions& o) { TestOptions() = o; });
        mapCode = CastleMapCode();
        ASSERT_GE(mapCode, 0);
        resources.data = BattlefieldResourcesOf(mapCode, false);
        resources.data[663] = FormationGridTable();
        resources.data[664] = FormationCountTable();
        setup = std::make_unique<BattleSetup>();
        BuildWarBattleSetup(*db, *setup, war.armySlots, war.plans, mapCode, 0);
        harness = std::make_unique<battle::BattleHarness>(*db, resources, kArena);
    }
    void TearDown() override {
        harness.reset();
        battle::SetBattleOptionsHooks(nullptr, nullptr);
        BattleWarWorld::TearDown();
    }
    battle::CBtlSceneManager& Scene() { return harness->Scene(); }
    battle::BattleState& S() { return harness->Scene().state; }
    // Starts the battle on map `code` with the computer's picture of the field and no
    // decisions: the picture, or null when the battle or its picture did not start.
    const battle::CBtlAlgoMapInfo* StartWithTheFieldsPicture(int32_t code) {
        BattleSetup s = *setup;
        s.mapCode = code;
        battle::HarnessOptions o;
        o.ai = 2;
        if (harness->Start(s, o) != 1) return nullptr;
        return harness->Ai().mapInfo;
    }

    // The scene's frames run on the virtual clock: a case moves it with
    // AdvanceVirtualClock, so a slow machine never changes what a frame sees.
    platform::VirtualClockScope clock_{1000};
    int32_t mapCode = -1;
    battle::MemoryBattleResources resources;
    std::unique_ptr<BattleSetup> setup;
    std::unique_ptr<battle::BattleHarness> harness;
};
