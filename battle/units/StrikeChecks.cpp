/*
 * Answers two yes-or-no questions with 1 or 0, one from a ground cell's flags and one from a
 * unit's attack timer and troop kind, and writes to neither.
 */
#include "battle/units/StrikeChecks.h"

#include <algorithm>

#include "battle/field/GroundGrid.h"
#include "battle/units/UnitFormation.h"

namespace battle {

namespace {
// The troop kind's effect kind that fires volleys on the charge strike.
constexpr int32_t kVolleyEffectKind = 6;
}  // namespace

int32_t IsBattleCellMarked(const CBtlGroundGrid& grid, Vec2 cell) {
    return (grid.CellAt(cell.x, cell.y).flags & kCellOrthogonal) != 0 ? 1 : 0;
}

int32_t IsUnitVolleyTick(const CUnitFormation& u) {
    if (!(u.flags & kUnitEngaged)) return 0;
    const int64_t x = int64_t{u.attackTimer} - u.attackDelay;
    // With a delay of 800 and a period of 5000 the timer qualifies at 5800 and 10800, but not at
    // 800 itself.
    if (x <= 0 || x % std::max(1, u.chargeStrikePeriod) != 0) return 0;
    const CHeikaElement* kinds = u.context ? u.context->troopKinds : nullptr;
    return GetTroopValues(kinds, u.troopKind).effectKind == kVolleyEffectKind ? 1 : 0;
}

}  // namespace battle
