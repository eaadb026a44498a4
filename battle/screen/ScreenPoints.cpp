// Display points of battlefield positions and the plain picker.
#include "battle/screen/ScreenPoints.h"

#include <algorithm>

#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitSoldier.h"

namespace battle::screen {

// Projects battlefield positions to display points and back, and hit-tests units and objects from
// those points alone. The picker's queries go through UnitPosToMapPoint, so the boxes follow the
// view's zoom, scroll and ground height. Two walkers, one over a unit's figures and one over the
// battlefield objects, feed each query's callback, which returns true to stop the walk.
Vec2 UnitPosToMapPoint(const MapView& view, const CBtlGroundGrid* grid, Vec2 position) {
    const int32_t wx = position.x >> 10, wy = position.y >> 10;
    int32_t layer = 0;
    if (grid && grid->IsBuilt()) layer = std::clamp(grid->CellAt(wx / 50, wy / 50).level, 0, 2);
    const Vec2 p = view.PlaceBattleMapPoint(view.zoom, layer, wx, wy);
    return {p.x + view.scrollOffset.x, p.y + view.scrollOffset.y};
}

Vec2 ScreenToUnitPos(const MapView& view, Vec2 point) {
    // The scroll comes off before the lookup, undoing what UnitPosToMapPoint adds last.
    // Multiplying by 1024 restores the 10 fraction bits, so the result lies on whole ground units.
    const Vec2 ground = view.MapPointToGround(view.zoom, {point.x - view.scrollOffset.x, point.y - view.scrollOffset.y});
    return {ground.x * 1024, ground.y * 1024};
}

namespace {

// The right and bottom edges are outside, so a box without width or height contains no point.
bool Inside(Vec2 p, const Rect& r) { return p.x >= r.x && p.y >= r.y && p.x < r.x + r.w && p.y < r.y + r.h; }

bool Meets(const Rect& a, const Rect& b) {
    // Boxes that merely touch don't meet, but a zero-sized box strictly inside another does.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A figure's box: standing on its point, centred across.
Rect FigureBox(Vec2 feet) {
    // Feet at (100, 200) give x 88 to 111 and y 168 to 199; the feet point itself lies just below
    // the box.
    return {feet.x - PlainBattlePicker::kFigureW / 2, feet.y - PlainBattlePicker::kFigureH, PlainBattlePicker::kFigureW,
            PlainBattlePicker::kFigureH};
}

// A unit with no standing figure is still visited once, at its own position, so it can be hit and
// boxed.
template <class F>
void ForEachFigurePoint(const CUnitFormation& u, const MapView& view, const CBtlGroundGrid* grid, F f) {
    bool any = false;
    for (int32_t i = 0; u.soldiers && i < u.activeFigures && i < u.figureCapacity; ++i) {
        const CUnitSoldier& s = u.soldiers[i];
        if (s.state & kSoldierFallen) continue;
        any = true;
        if (f(UnitPosToMapPoint(view, grid, s.position))) return;
    }
    if (!any) f(UnitPosToMapPoint(view, grid, u.position));
}

}  // namespace

// Checks every figure and keeps the greatest feet y among those hit: 210 and 230 give 230.
// Flooring at 0 keeps a hit above the display's top from looking like the -1 of a miss.
int32_t PlainBattlePicker::UnitHitKey(const CUnitFormation& unit, Vec2 point) const {
    int32_t key = -1;
    ForEachFigurePoint(unit, view_, grid_, [&](Vec2 feet) {
        // The figure standing lowest on the display is in front.
        if (Inside(point, FigureBox(feet))) key = std::max(key, std::max(feet.y, 0));
        return false;
    });
    return key;
}

bool PlainBattlePicker::UnitInBox(const CUnitFormation& unit, const Rect& box) const {
    bool found = false;
    // The assignment is also the return value, so the walk ends at the first figure that meets the
    // box.
    ForEachFigurePoint(unit, view_, grid_, [&](Vec2 feet) { return found = Meets(FigureBox(feet), box); });
    return found;
}

Vec2 PlainBattlePicker::UnitPoint(const CUnitFormation& unit) const {
    Vec2 at;
    unit.GetPosition(at);
    return UnitPosToMapPoint(view_, grid_, at);
}

// The order is headquarters, forts, gates, and it decides which object ObjectAt returns when boxes
// overlap. Null slots and forts with a negative fortType are passed over.
template <class F>
void PlainBattlePicker::ForEachObject(F f) const {
    if (!objects_) return;
    for (CBtlObjHeadQuarters* h : objects_->headquarters)
        if (h && f(static_cast<IBtlFocusableObj*>(h))) return;
    for (CBtlObjFort* o : objects_->forts)
        if (o && o->fortType >= 0 && f(static_cast<IBtlFocusableObj*>(o))) return;
    for (CBtlObjDoor* g : objects_->gates)
        if (g && f(static_cast<IBtlFocusableObj*>(g))) return;
}

IBtlFocusableObj* PlainBattlePicker::ObjectAt(Vec2 point) const {
    IBtlFocusableObj* found = nullptr;
    ForEachObject([&](IBtlFocusableObj* o) {
        Vec2 at;
        const Vec2 c = UnitPosToMapPoint(view_, grid_, o->GetPosition(at));
        // The box is centred: a point at (200, 100) covers x 152 to 247 and y 68 to 131.
        if (Inside(point, {c.x - kObjectW / 2, c.y - kObjectH / 2, kObjectW, kObjectH})) found = o;
        return found != nullptr;
    });
    return found;
}

void PlainBattlePicker::ObjectsInBox(const Rect& box, std::vector<IBtlFocusableObj*>& out) const {
    ForEachObject([&](IBtlFocusableObj* o) {
        Vec2 at;
        // Only the object's point is tested, not its 96 x 64 box. Hits are appended; out is not
        // cleared first.
        if (Inside(UnitPosToMapPoint(view_, grid_, o->GetPosition(at)), box)) out.push_back(o);
        return false;
    });
}

}  // namespace battle::screen
