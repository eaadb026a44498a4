// Where the battle screen's world pieces read the battle from: the scene, the
// unit manager, the object manager and the map view. Null members are the
// program's; tests and tools hand their own battle's.
#pragma once

namespace battle {

class CBtlSceneManager;
class CBtlObjManager;
class MapView;
class UnitManager;

struct BattleViewSources {
    const CBtlSceneManager* scene = nullptr;
    const UnitManager* units = nullptr;
    const CBtlObjManager* objects = nullptr;
    const MapView* view = nullptr;

    // The same with every null member taken from the program.
    BattleViewSources Resolved() const;
};

}  // namespace battle
