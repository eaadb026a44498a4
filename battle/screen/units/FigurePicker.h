// What lies under the pointer as the drawn figures and focus windows tell
// it: a point inside a unit's focus window hits the unit with the window's x
// and bit 28 (every window hit outranks every figure hit), else the first
// active figure holding the point hits it with that figure's screen y; units
// the player cannot see and units at home, gone or in a fort are never hit.
// Headquarters, forts and gates are asked of another picker (the markers').
#pragma once

#include "battle/screen/ScreenPoints.h"
#include "battle/screen/units/BattleFigures.h"

namespace battle::screen {

class FigurePicker final : public IBattlePicker {
public:
    FigurePicker(const BattleFigures& figures, const FigureFrame& frame, const int32_t& screenWidth,
                 const IBattlePicker& objects)
        : figures_(figures), frame_(frame), screenWidth_(screenWidth), objects_(objects) {}
    int32_t UnitHitKey(const CUnitFormation& unit, Vec2 point) const override;
    bool UnitInBox(const CUnitFormation& unit, const Rect& box) const override;
    Vec2 UnitPoint(const CUnitFormation& unit) const override;
    IBtlFocusableObj* ObjectAt(Vec2 point) const override { return objects_.ObjectAt(point); }
    void ObjectsInBox(const Rect& box, std::vector<IBtlFocusableObj*>& out) const override {
        objects_.ObjectsInBox(box, out);
    }

    static constexpr int32_t kWindowHit = 1 << 28;

private:
    bool Pickable(const CUnitFormation& unit) const;
    const BattleFigures& figures_;
    const FigureFrame& frame_;
    const int32_t& screenWidth_;
    const IBattlePicker& objects_;
};

}  // namespace battle::screen
