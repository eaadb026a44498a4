/*
 * Answers pointer and box queries for units from their focus windows and soldier figures, asking
 * the window first. Pickable guards both queries, whereas UnitPoint gives the leader's screen
 * point without that test.
 */
#include "battle/screen/units/FigurePicker.h"

#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"

namespace battle::screen {

namespace {

// Order states whose units cannot be pointed at: at home, gone, in a fort.
bool Unpickable(int32_t orderState) { return orderState == 6 || orderState == 14 || orderState == 20; }

}  // namespace

bool FigurePicker::Pickable(const CUnitFormation& unit) const {
    // A unit without a context or unit manager skips the visibility test; its order state still
    // decides.
    const UnitManager* units = unit.context ? unit.context->units : nullptr;
    if (units && !units->IsUnitVisibleToPlayer(unit.unitIndex)) return false;
    return !Unpickable(unit.OrderState());
}

int32_t FigurePicker::UnitHitKey(const CUnitFormation& unit, Vec2 point) const {
    if (!Pickable(unit)) return -1;
    const VxPoint p{point.x, point.y};
    // The mask clears the high bits of a negative x, so the key stays positive: x 300 gives
    // 268435756, and x -5 gives 536870907, both above the window bit.
    if (const UnitLabelWindow* w = figures_.Window(unit.unitIndex); w && w->ContainsPoint(p, screenWidth_))
        return (w->current.x & (kWindowHit - 1)) | kWindowHit;
    if (const UnitFigures* f = figures_.Figures(unit.unitIndex)) {
        const int32_t y = f->HitTestPoint(unit, p);
        if (y >= 0) return y;
    }
    return -1;
}

bool FigurePicker::UnitInBox(const CUnitFormation& unit, const Rect& box) const {
    if (!Pickable(unit)) return false;
    const VxRect r{box.x, box.y, box.w, box.h};
    if (const UnitLabelWindow* w = figures_.Window(unit.unitIndex); w && w->OverlapsRect(r, screenWidth_)) return true;
    const UnitFigures* f = figures_.Figures(unit.unitIndex);
    return f && f->OverlapsRect(unit, r);
}

Vec2 FigurePicker::UnitPoint(const CUnitFormation& unit) const {
    // Stays 0, 0 for a unit without figures.
    VxPoint p{};
    if (const UnitFigures* f = figures_.Figures(unit.unitIndex)) {
        FigureFrame frame = frame_;
        frame.images = &figures_.Images();
        f->LeaderScreenPoint(unit, frame, p);
    }
    return {p.x, p.y};
}

}  // namespace battle::screen
