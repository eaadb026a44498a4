/*
 * Fades each unit's markers in or out, one slot per unit index. Attach sets the starting alpha,
 * then Step runs once a frame: a tick moves the target by 32, and the frames between ticks blend
 * from the previous target to the new one. The result is written both to the unit's fade and to
 * the flat array of alphas, which must stay equal.
 */
#include "battle/screen/units/MarkerFades.h"

#include <algorithm>

#include "battle/core/BattleState.h"

namespace battle::screen {

namespace {
constexpr int32_t kFadeOrderAtHome = 6, kFadeOrderGone = 14, kFadeOrderInFort = 20;
}  // namespace

bool MarkersFadeOut(const UnitManager& units, const CUnitFormation& unit) {
    const int32_t order = unit.OrderState();
    return !units.IsUnitVisibleToPlayer(unit.unitIndex) || order == kFadeOrderAtHome || order == kFadeOrderGone ||
           order == kFadeOrderInFort || (unit.flags & (kUnitEscaped | kUnitOut)) != 0;
}

void MarkerFades::Attach(const CUnitFormation& unit, const BattleState& scene) {
    if (unit.unitIndex < 0 || unit.unitIndex >= kFadeSlots) return;
    Fade& f = fades_[static_cast<std::size_t>(unit.unitIndex)];
    const uint8_t start = (scene.visibleSideMask >> (unit.side & 1)) & 1u ? 255 : 0;
    f = {start, start, start};
    alphas_[static_cast<std::size_t>(unit.unitIndex)] = f.alpha;
}

void MarkerFades::Step(const UnitManager& units, const BattleState& scene) {
    const int32_t fraction = std::clamp(scene.tickFraction, 0, 256);
    const BtlList* all = units.GetAllUnits();
    for (const BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        const auto& u = *static_cast<const CUnitFormation*>(n->item);
        if (u.unitIndex < 0 || u.unitIndex >= kFadeSlots) continue;
        Fade& f = fades_[static_cast<std::size_t>(u.unitIndex)];
        if (scene.tickFlag) {
            // The last target becomes the blend's start, so the alpha does not jump at a tick.
            // From 255 to 223 at fraction 128 it shows 239.
            f.previous = f.target;
            const int32_t step = MarkersFadeOut(units, u) ? -32 : 32;
            f.target = static_cast<uint8_t>(std::clamp(f.target + step, 0, 255));
        }
        f.alpha = static_cast<uint8_t>(f.previous + (f.target - f.previous) * fraction / 256);
        alphas_[static_cast<std::size_t>(u.unitIndex)] = f.alpha;
    }
}

}  // namespace battle::screen
