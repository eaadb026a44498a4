/*
 * Builds two fixed requests and posts them through the caller's queue; no state is kept here.
 */
#include "battle/core/BattleDirections.h"

namespace battle {

void PostArrowMarker(IBattleDirections& d, Vec2 point, int32_t value) {
    d.PostBtlDirectionData({point.x, point.y, -1, -1, value, 1, 0, 2000});
}

void PostResume(IBattleDirections& d) { d.PostBtlDirection(kDirResumption, 0, 0, 0); }

}  // namespace battle
