#include "battle/core/BattleManagers.h"

#include <memory>

#include "battle/core/BattleAllocator.h"
#include "battle/core/BtlList.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/stats/BattleStatistics.h"
#include "frame/Startup.h"

namespace {

// The program's battlefield objects: the map view, the object manager and the ground grid.
struct BattleObjects {
    battle::MapView view;
    battle::CBtlObjManager objects;
    battle::CBtlGroundGrid grid;
};
std::unique_ptr<BattleObjects> g_objects;

}  // namespace

bool StartBattleManagers() {
    GetBtlNodePool() = BtlNodePool{};
    ResetBattleStatistics();
    battle::SetBattleAllocator(nullptr);
    if (!g_objects) {
        g_objects = std::make_unique<BattleObjects>();
        battle::SetMapView(&g_objects->view);
        battle::SetBtlObjManager(&g_objects->objects);
        battle::SetGroundGrid(&g_objects->grid);
    }
    return true;
}

void StopBattleManagers() {
    ReleaseBtlNodePool();
    battle::SetBattleAllocator(nullptr);
    if (g_objects) {
        g_objects->grid.Release();
        g_objects->objects.TeardownBattle();
        battle::SetMapView(nullptr);
        battle::SetBtlObjManager(nullptr);
        battle::SetGroundGrid(nullptr);
        g_objects.reset();
    }
}

void InstallBattleStartupSteps() {
    SetStartupStep(StartupStep::BattleManagers, [](void*) { return StartBattleManagers(); }, nullptr);
}
