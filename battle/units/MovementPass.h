// What the units' movement steps of one tick share (logic cache, not battle
// state): each slot's part in its friends' group speed, worked out once, when
// first asked for after the own speeds are set. From the own speeds to the end
// of the movement step nothing writes what a group speed reads: the own
// speeds are set only by their own
// pass, flag 0x40 only by the state step, the orders only by commands, the AI
// and the state step, and no unit comes or goes. The route step writes the
// move target, the route, its contacts and objects, and an ambush the unit's
// confusion and the ambushers' hiding and effects; the movement step writes
// positions, facings, the rows, the formation and the figures.
#pragma once

#include <array>
#include <cstdint>

#include "battle/objects/BattlefieldObjects.h"

namespace battle {

class CUnitFormation;
class UnitManager;

// What a unit gives its friends' group speed, as GetGroupSpeed reads it.
struct GroupSpeedPart {
    bool withObject = false;  // its current order has a target object
    bool pacing = false;      // it holds its friends to its own speed
};
GroupSpeedPart GroupSpeedPartOf(const CUnitFormation& escort);

struct GroupSpeedTable {
    // Whether the table stands for the units as they are (only inside the
    // movement step); the parts are worked out when first asked for.
    bool valid = false;
    // The slots whose parts are worked out, a side's at a time (each part is
    // its slot's alone and stands for the whole step, and a unit's escorts are
    // of its own side, so a side's parts are worked out only when first needed).
    uint32_t known = 0;
    // Slots whose unit's current order has a target object: an escort there
    // gives the unit its own speed.
    uint32_t withObject = 0;
    // Slots whose unit holds its friends to its own speed (moving, approaching,
    // returning or state 18, and not slowed by the enemy's plan), and that speed.
    uint32_t pacing = 0;
    std::array<int32_t, kUnitSlots> speed{};
    // The sides (their slots) whose units' own speeds were looked at, and those
    // whose units all have an own speed of at least none.
    uint32_t speedsSeen = 0, speedsNotBelowNone = 0;

    // The movement step begins: nothing worked out yet.
    void Open() { valid = true, known = withObject = pacing = speedsSeen = speedsNotBelowNone = 0; }
    // The parts of a side's slots (side 0 or 1).
    void Learn(const UnitManager& units, int32_t side);
    // The unit's group speed as GetGroupSpeed works it out (each escort's part worked out once).
    int32_t GroupSpeedOf(const UnitManager& units, const CUnitFormation& u);
    // Whether every active unit of the side (0 or 1) has an own speed of at
    // least none (looked at once a step).
    [[gnu::always_inline]] bool SideSpeedsNotBelowNone(const UnitManager& units, int32_t side) {
        const uint32_t slots = side == 0 ? 0x0000FFFFu : 0xFFFF0000u;
        if (!(speedsSeen & slots)) LookAtSpeeds(units, side);
        return (speedsNotBelowNone & slots) != 0;
    }
    void LookAtSpeeds(const UnitManager& units, int32_t side);
};

}  // namespace battle
