/*
 * Owns the battle objects as one heap block and publishes pointers to its members through the
 * battle namespace's global setters. Starting builds and wires the block once; later starts reuse
 * it and reset only the shared pool, statistics and allocator. Stopping runs the other way: battle
 * contents go first, then the global pointers, then the block itself.
 */
#include "battle/core/BattleManagers.h"

#include <memory>

#include "battle/ai/BtlAlgoManager.h"
#include "battle/core/BattleAllocator.h"
#include "battle/core/BtlList.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleScene.h"
#include "battle/directions/BattleDirectionTarget.h"
#include "battle/directions/BtlDirectionManager.h"
#include "battle/duel/DuelRunner.h"
#include "battle/units/UnitManager.h"
#include "data/GameData.h"
#include "battle/stats/BattleStatistics.h"
#include "frame/Startup.h"

namespace {

// The program's battle objects: the map view, the object manager, the ground
// grid, the unit manager, the presentation queue and the scene over them.
struct BattleObjects {
    battle::MapView view;
    battle::CBtlObjManager objects;
    battle::CBtlGroundGrid grid;
    battle::UnitManager units;
    // Members are built in declaration order and destroyed in reverse. This one takes units, and
    // the last two take scene, so each must stay below what it is given.
    battle::BtlAlgoManager ai{units, nullptr};
    battle::CBtlDirectionManager directions;
    battle::CBtlSceneManager scene;
    battle::BattleDirectionTarget directionTarget{scene, units};
    battle::SingleCombatRunner duels{scene};
};
std::unique_ptr<BattleObjects> g_objects;

}  // namespace

bool StartBattleManagers() {
    // These three resets run on every call, even when the objects already exist, so a start
    // belongs between battles and not inside one.
    GetBtlNodePool() = BtlNodePool{};
    ResetBattleStatistics();
    battle::SetBattleAllocator(nullptr);
    if (!g_objects) {
        g_objects = std::make_unique<BattleObjects>();
        battle::SetMapView(&g_objects->view);
        battle::SetBtlObjManager(&g_objects->objects);
        battle::SetGroundGrid(&g_objects->grid);
        battle::SetUnitManager(&g_objects->units);
        battle::SetBattleScene(&g_objects->scene);
        // No battle screen draws the steps yet: they run with the headless presentation.
        g_objects->directions.Connect(&g_objects->directionTarget, nullptr);
        g_objects->directions.InitBtlDirectionSteps();
        g_objects->units.SetSingleCombat(&g_objects->duels);
        // The scene reaches its collaborators through these pointers. They all point to game data
        // or to members of the same block, so they stay valid as long as the scene does.
        battle::SceneServices services;
        services.db = &GetGameData();
        services.directions = &g_objects->directions;
        services.units = &g_objects->units;
        services.ai = &g_objects->ai;
        services.objects = &g_objects->objects;
        services.grid = &g_objects->grid;
        services.view = &g_objects->view;
        g_objects->scene.SetServices(services);
    }
    return true;
}

void StopBattleManagers() {
    // A battle still set up gives its units' list nodes back before the pool goes.
    if (g_objects) g_objects->scene.ReleaseBattleScene();
    // This and the allocator reset run even if nothing was started, so a second stop passes
    // through harmlessly and skips the block below.
    ReleaseBtlNodePool();
    battle::SetBattleAllocator(nullptr);
    if (g_objects) {
        g_objects->grid.Release();
        g_objects->objects.TeardownBattle();
        // The global pointers are cleared while the objects still exist, so nothing that looks one
        // up during the destructors below finds a half-destroyed object.
        battle::SetMapView(nullptr);
        battle::SetBtlObjManager(nullptr);
        battle::SetGroundGrid(nullptr);
        battle::SetUnitManager(nullptr);
        battle::SetBattleScene(nullptr);
        g_objects.reset();
    }
}

void InstallBattleStartupSteps() {
    // The lambda has no captures; it only adapts the start function to the step's signature and
    // ignores the user pointer, hence the null.
    SetStartupStep(StartupStep::BattleManagers, [](void*) { return StartBattleManagers(); }, nullptr);
}
