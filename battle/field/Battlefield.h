// Opening a battlefield without pictures: the map view's tables, the points
// and objects, and the ground grid over the terrain and the path tables.
// Used by the battle driver's set-up and by tools and tests.
#pragma once

#include <cstdint>

namespace zngl {
class IMemoryAllocator;
}

namespace battle {

class IBattleResources;
class MapView;
class CBtlObjManager;
class CBtlGroundGrid;

// The path resource of a map code (0 when it has none).
int32_t GetPathTableResourceId(int32_t mapCode);

// OpenMapView (the view's zoom), SetupBattle and the grid's Build; false when
// the view or the grid cannot be made (objects are torn down again).
bool OpenBattlefield(int32_t mapCode, zngl::IMemoryAllocator* allocator, IBattleResources& resources, MapView& view,
                     CBtlObjManager& objects, CBtlGroundGrid& grid);
void CloseBattlefield(MapView& view, CBtlObjManager& objects, CBtlGroundGrid& grid);

}  // namespace battle
