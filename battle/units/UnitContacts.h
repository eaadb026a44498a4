// What the contact step last read and what it left, so that a step whose
// inputs are all as they were puts its answer back instead of working it out
// again (logic cache, not battle state). The step is a function of its inputs
// alone: everything it writes it first clears, so an equal key means an equal
// answer, whatever happened between the two steps.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "battle/objects/BattlefieldObjects.h"

class IBtlFocusableObj;

namespace battle {

struct ContactsMemo {
    struct Node {
        int32_t key = 0;
        IBtlFocusableObj* item = nullptr;
        friend bool operator==(const Node&, const Node&) = default;
    };
    // The unit part (contacts lists, sighting, proximity, the objects' contact
    // marks, the headquarters' vision and the mini-map cues) and the figures'
    // part of a full refresh (the in-reach, ranged, melee and attackers lists,
    // the missile and fast-march flags, the soldiers' targets and marks). The
    // figures' key holds what the figures' part reads besides the unit key;
    // its answer belongs to the unit key it was worked out under.
    std::vector<int64_t> unitKey, figureKey, scratchUnit, scratchFigure;
    bool unitKept = false, figureKept = false;
    // Lists in all-units order: one a unit for the unit part, four for the figures'.
    std::vector<Node> unitNodes, figureNodes;
    std::vector<uint32_t> unitEnds, figureEnds;
    std::array<uint32_t, kUnitSlots> sighted{}, proximity{}, figureFlags{};
    std::array<int32_t, 2> headquartersContacted{};
    std::array<int32_t, 4> gateContacted{};
    std::array<int32_t, 6> fortContacted{};
    std::array<uint32_t, 2> headquartersVision{};
    // Unit slot and gate of each mini-map cue, in the order given.
    std::vector<std::pair<int32_t, int32_t>> cues, scratchCues;
    // The fighting units' soldiers in list order: the shooting and struck marks and the target.
    std::vector<std::pair<uint32_t, IBtlFocusableObj*>> soldiers;
    // Steps that put a kept answer back (tests and benchmarks read them).
    uint64_t unitHits = 0, figureHits = 0;
};

}  // namespace battle
