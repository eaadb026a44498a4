// Where the battle map draws a unit coordinate: the map view's projection at
// its zoom on a height layer, plus its scroll, with the interpolated ground
// height as the depth value. A figure drawn on a given layer keeps it unless
// it is the ground cell's own choice (3) or one away from the cell's height
// class, which then decides.
#pragma once

#include "battle/field/MapView.h"
#include "battle/screen/units/SoldierFigures.h"

namespace battle::screen {

class GroundFigureProjection final : public IFigureProjection {
public:
    explicit GroundFigureProjection(const MapView& view) : view_(view) {}
    VxPoint Place(int32_t layer, Vec2 position, int32_t& depth) const override;
    int32_t LayerAt(Vec2 position) const override;
    // The view's zoom and scroll and the ground grid the layers are read from.
    bool PlacementKey(Key& key) const override;
    // The layer a position on a given layer is drawn on.
    int32_t DrawLayer(int32_t layer, Vec2 position) const;

private:
    const MapView& view_;
};

}  // namespace battle::screen
