// Points between the battlefield and the display: a unit position (10
// fraction bits) to the display point the map view shows it at, a display
// point back to the battlefield, and what lies under the pointer (units,
// headquarters, forts, gates) for the screen's selection and orders.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/core/BattleMath.h"
#include "battle/screen/BattleLayout.h"

class IBtlFocusableObj;

namespace battle {
class MapView;
class CBtlGroundGrid;
class CBtlObjManager;
class CUnitFormation;
class UnitManager;
}  // namespace battle

namespace battle::screen {

// The display point of a unit position: the cell's height layer picks the
// projection, the map view's scroll offset is added.
Vec2 UnitPosToMapPoint(const MapView& view, const CBtlGroundGrid* grid, Vec2 position);
// The battlefield position (10 fraction bits) under a display point.
Vec2 ScreenToUnitPos(const MapView& view, Vec2 point);

// What lies under the pointer. The screen's figures and markers answer it
// once they are drawn; the plain form below answers from the positions alone.
class IBattlePicker {
public:
    virtual ~IBattlePicker() = default;
    // The unit's hit key at a display point (greater is nearer the viewer),
    // or -1 when the point misses it.
    virtual int32_t UnitHitKey(const CUnitFormation& unit, Vec2 point) const = 0;
    // Whether the unit stands inside a display box.
    virtual bool UnitInBox(const CUnitFormation& unit, const Rect& box) const = 0;
    // The unit's display point (its leader's).
    virtual Vec2 UnitPoint(const CUnitFormation& unit) const = 0;
    // The headquarters, fort or gate under a display point (null: none).
    virtual IBtlFocusableObj* ObjectAt(Vec2 point) const = 0;
    // The headquarters, forts and gates inside a display box.
    virtual void ObjectsInBox(const Rect& box, std::vector<IBtlFocusableObj*>& out) const = 0;
};

// Figures as boxes of 24 x 32 pixels standing on their feet; headquarters,
// forts and gates as boxes of 96 x 64 pixels round their points.
class PlainBattlePicker final : public IBattlePicker {
public:
    PlainBattlePicker(const MapView& view, const CBtlGroundGrid* grid, const CBtlObjManager* objects)
        : view_(view), grid_(grid), objects_(objects) {}
    int32_t UnitHitKey(const CUnitFormation& unit, Vec2 point) const override;
    bool UnitInBox(const CUnitFormation& unit, const Rect& box) const override;
    Vec2 UnitPoint(const CUnitFormation& unit) const override;
    IBtlFocusableObj* ObjectAt(Vec2 point) const override;
    void ObjectsInBox(const Rect& box, std::vector<IBtlFocusableObj*>& out) const override;

    static constexpr int32_t kFigureW = 24, kFigureH = 32;
    static constexpr int32_t kObjectW = 96, kObjectH = 64;

private:
    template <class F>
    void ForEachObject(F f) const;
    const MapView& view_;
    const CBtlGroundGrid* grid_;
    const CBtlObjManager* objects_;
};

}  // namespace battle::screen
