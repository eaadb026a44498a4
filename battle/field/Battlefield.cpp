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

void ReadPathTables(int32_t mapCode, IBattleResources& resources, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const int32_t id = GetPathTableResourceId(mapCode);
    auto s = id ? resources.Open(id) : nullptr;
    // One byte more than the table lets the grid see (and log) an oversized resource.
    if (!s || !ReadAllBytes(*s, bytes, kPathTableBytes + 1)) {
        if (s) bytes.assign(kPathTableBytes + 1, 0);
        else bytes.clear();
    }
}

bool OpenBattlefield(int32_t mapCode, zngl::IMemoryAllocator* allocator, IBattleResources& resources, MapView& view,
                     CBtlObjManager& objects, CBtlGroundGrid& grid) {
    if (!view.OpenMapView(view.zoom, allocator, mapCode, resources)) return false;
    objects.SetupBattle(mapCode, allocator, resources);
    grid.SetAllocator(allocator);
    // The path tables (over 1 MB) pass through one buffer a thread keeps, so
    // opening battle after battle takes no fresh memory for them.
    static thread_local std::vector<uint8_t> paths;
    ReadPathTables(mapCode, resources, paths);
    if (!grid.Build(view.Terrain(), &objects, paths)) {
        objects.TeardownBattle();
        view.CloseMapView();
        return false;
    }
    return true;
}

void CloseBattlefield(MapView& view, CBtlObjManager& objects, CBtlGroundGrid& grid) {
    grid.Release();
    objects.TeardownBattle();
    view.CloseMapView();
}

}  // namespace battle
