/*
 * Turns unit coordinates, held in 1/1024 of a world unit, into screen points and depths, with the
 * height layer taken from the ground cell below.
 */
#include "battle/screen/units/GroundFigureProjection.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "battle/field/GroundGrid.h"

namespace battle::screen {

int32_t GroundFigureProjection::LayerAt(Vec2 p) const {
    return std::clamp(view_.GetCellHeightLayer((p.x >> 10) / 50, (p.y >> 10) / 50), 0, kHeightLayers - 1);
}

// Over a cell of layer 1, asking for 2 gives 1, as they differ by one; asking for 1 keeps 1.
int32_t GroundFigureProjection::DrawLayer(int32_t layer, Vec2 p) const {
    const int32_t own = LayerAt(p);
    if (layer != 3 && std::abs(layer - own) != 1) return std::clamp(layer, 0, kHeightLayers - 1);
    return own;
}

bool GroundFigureProjection::PlacementKey(Key& key) const {
    const CBtlGroundGrid* grid = GetGroundGrid();
    key.a = view_.zoom;
    // The unsigned cast stops a negative y from spreading its sign over the x half.
    key.b = (int64_t{view_.scrollOffset.x} << 32) | static_cast<uint32_t>(view_.scrollOffset.y);
    // The grid's address (aligned: its lowest bit is free) and whether it is built.
    key.c = static_cast<int64_t>(reinterpret_cast<uintptr_t>(grid) | (grid && grid->IsBuilt() ? 1u : 0u));
    return true;
}

VxPoint GroundFigureProjection::Place(int32_t layer, Vec2 p, int32_t& depth) const {
    // Point and depth must use the same resolved layer to agree.
    const int32_t use = DrawLayer(layer, p);
    const Vec2 world{p.x >> 10, p.y >> 10};
    const Vec2 at = view_.PlaceBattleMapPoint(view_.zoom, use, world.x, world.y);
    depth = view_.GetGroundHeight(view_.zoom, use, world);
    return {at.x + view_.scrollOffset.x, at.y + view_.scrollOffset.y};
}

}  // namespace battle::screen
