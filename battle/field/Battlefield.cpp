/*
 * Brings up the map view, then the objects, then the ground grid that reads both, and takes them
 * down in reverse order; a failed step undoes the ones before it.
 */
#include "battle/field/Battlefield.h"

#include "battle/core/BattleResources.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "engine/InputStream.h"

namespace battle {

int32_t GetPathTableResourceId(int32_t mapCode) {
    if (mapCode >= 0 && mapCode < 45) return GroundPathResourceId(GetTerrainNumber(mapCode));
    if (mapCode >= 45 && mapCode <= 49) return SpecialGroundPathResourceId(GetTerrainNumber(mapCode));
    return 0;
}

bool OpenBattlefield(int32_t mapCode, zngl::IMemoryAllocator* allocator, IBattleResources& resources, MapView& view,
                     CBtlObjManager& objects, CBtlGroundGrid& grid) {
    if (!view.OpenMapView(view.zoom, allocator, mapCode, resources)) return false;
    objects.SetupBattle(mapCode, allocator, resources);
    // Must come before Build, which returns 0 without an allocator because its route nodes come
    // from it.
    grid.SetAllocator(allocator);
    const int32_t pathsId = GetPathTableResourceId(mapCode);
    // A null stream does not fail Build: zones, areas, gate masks and zone distances then read 0.
    const auto paths = pathsId ? resources.OpenToRead(pathsId) : nullptr;
    if (!grid.Build(view.Terrain(), &objects, paths.get())) {
        objects.TeardownBattle();
        view.CloseMapView();
        return false;
    }
    return true;
}

void CloseBattlefield(MapView& view, CBtlObjManager& objects, CBtlGroundGrid& grid) {
    // The grid goes first because it points at the view's terrain and the objects.
    grid.Release();
    objects.TeardownBattle();
    view.CloseMapView();
}

}  // namespace battle
