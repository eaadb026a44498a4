// The movement steps' shared table of group-speed parts (see MovementPass.h).
#include "battle/units/MovementPass.h"

#include <algorithm>
#include <bit>

#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"

namespace battle {

GroupSpeedPart GroupSpeedPartOf(const CUnitFormation& o) {
    const OrderEntry* e = o.CurrentOrder();
    if (e && e->objectB) return {true, false};
    const int32_t st = e ? e->state : 0;
    return {false, !(o.flags & 0x40) && (st == 7 || st == 8 || st == 13 || st == 18)};
}

void GroupSpeedTable::Learn(const UnitManager& m, int32_t side) {
    const int32_t first = side == 0 ? 0 : 16;
    known |= side == 0 ? 0x0000FFFFu : 0xFFFF0000u;
    for (int32_t i = first; i < first + 16; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        speed[k] = 0;
        const CUnitFormation* o = m.GetActiveUnit(i);
        if (!o) continue;
        const GroupSpeedPart p = GroupSpeedPartOf(*o);
        if (p.withObject) withObject |= 1u << i;
        if (p.pacing) pacing |= 1u << i, speed[k] = o->ownSpeed;
    }
}

int32_t GroupSpeedTable::GroupSpeedOf(const UnitManager& m, const CUnitFormation& u) {
    const uint32_t sideSlots = u.side == 0 ? 0x0000FFFFu : u.side == 1 ? 0xFFFF0000u : 0u;
    const uint32_t escorts = u.escortMask & sideSlots;
    // No escorts: the own speed, and no parts needed (a battle without escorts works out nothing).
    if (!escorts) return u.ownSpeed;
    // Only the parts of the unit's own side are needed, worked out the first time they are.
    if (!(known & sideSlots)) Learn(m, u.side);
    // One escort with a target object anywhere in the mask gives the own speed,
    // whatever the escorts before it: the answer does not depend on the order.
    if (escorts & withObject) return u.ownSpeed;
    int32_t result = u.ownSpeed;
    for (uint32_t b = escorts & pacing; b; b &= b - 1)
        result = std::min(result, speed[static_cast<std::size_t>(std::countr_zero(b))]);
    return result;
}

void GroupSpeedTable::LookAtSpeeds(const UnitManager& m, int32_t side) {
    const uint32_t slots = side == 0 ? 0x0000FFFFu : 0xFFFF0000u;
    speedsSeen |= slots;
    for (int32_t i = side == 0 ? 0 : 16, end = i + 16; i < end; ++i)
        if (const CUnitFormation* o = m.GetActiveUnit(i); o && o->ownSpeed < 0) return;
    speedsNotBelowNone |= slots;
}

}  // namespace battle
