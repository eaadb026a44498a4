// The city map a city view owns: the ground tables, the points, the layer's
// tiles and the building markers, and the picture each slot's point shows.
#pragma once

#include <array>
#include <cstdint>

#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/screen/world/MapPictures.h"
#include "battle/screen/world/PointMarkers.h"
#include "strategy/screen/city/CityViewRules.h"

struct CityMapScene {
    battle::MapView view;
    battle::CBtlObjManager objects;
    battle::BattleMapPictures pictures;
    battle::BattlePointMarkers markers;
    std::array<int32_t, cityview::kSlots> shownPicture{};
};
