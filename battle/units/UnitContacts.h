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

class CUnitFormation;
class CUnitSoldier;
struct GroundCell;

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
    // The unit keys' lengths: their vectors keep room for the longest key.
    std::size_t unitLength = 0, scratchLength = 0;
    // The figure keys' lengths, the same way.
    std::size_t figureLength = 0, scratchFigureLength = 0;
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
    // Every listed unit's soldiers in list order (the figures' key holds the
    // same soldiers in the same order): the shooting and struck marks and the target.
    struct SoldierMarks {
        CUnitSoldier* soldier = nullptr;
        uint32_t marks = 0;
        IBtlFocusableObj* target = nullptr;
    };
    std::vector<SoldierMarks> soldiers;
    // The cell of each slot's leader's point as the unit key last found it: a
    // grid's cells never move, so a leader on the same point of the same cells
    // stands on the same cell (its flags are read from it each time).
    struct LeaderCells {
        const GroundCell* base = nullptr;  // the grid's first cell
        std::array<Vec2, kUnitSlots> point{};
        std::array<const GroundCell*, kUnitSlots> cell{};
    };
    LeaderCells leaderCells;
    // Steps that put a kept answer back (tests and benchmarks read them).
    uint64_t unitHits = 0, figureHits = 0;
    // Where each unit's words begin in the unit key, in all-units order, and
    // where the objects' words begin (the last entry); the kept key's and the
    // one just made.
    struct KeyStarts {
        std::array<uint32_t, kUnitSlots + 1> at{};
        uint32_t count = 0;
    };
    KeyStarts unitStarts, scratchStarts;
    // What one unit's turn of the unit contacts left when it was last worked
    // out (under the kept unit key): its contacts list, the units it sighted
    // (itself by a fort's vision), the objects it marked contacted and the
    // gates of its mini-map cues. A step whose key differs from the kept one
    // puts back the turns of the units whose words are the same, while no
    // enemy that the turn could see changed; it works out the rest.
    struct Turn {
        bool valid = false;
        bool selfSighted = false;
        bool headquarters = false;
        uint8_t gates = 0;     // bit per gate
        uint8_t forts = 0;     // bit per fort
        uint8_t cueCount = 0;
        uint8_t nodeCount = 0;
        std::array<int8_t, 4> cueGates{};
        uint32_t sighted = 0;  // bit per slot
        std::array<Node, 48> nodes{};
    };
    std::array<Turn, kUnitSlots> turns{};
    Turn scratchTurn;  // a turn worked out where the answer is not kept
    // Each unit as an enemy's turn sees it: whether it can be seen (not hidden,
    // on restricted or closed ground or in a reveal) and, if so, its leader.
    uint32_t seen = 0;
    std::array<int64_t, kUnitSlots> seenLeader{};
    // Turns put back (tests and benchmarks read them).
    uint64_t turnHits = 0;
};

// What the tactic candidates' collection last read and left, so that a unit
// whose inputs are all as they were keeps its list instead of building it
// again (logic cache, not battle state). A unit's list is a function of its
// own tactic, its leader's point and ground, and what the collection reads of
// every unit (the facts below, in all-units order); a list whose serial is
// the one its collection left holds what that collection put in it.
struct TacticTargetsMemo {
    // Room for every slot in both tables from the start: no step allocates.
    TacticTargetsMemo() {
        facts.reserve(kUnitSlots);
        scratch.reserve(kUnitSlots);
    }
    struct Facts {
        CUnitFormation* unit = nullptr;
        Vec2 position{};           // the leader's point (read only for candidates)
        int32_t side = 0;
        int32_t tacticClass = -1;  // -1: no candidate (out of use or leader only)
        int32_t level = 0;         // the height layer under the leader
        uint32_t bits = 0;         // kOnRestricted, kFree, kFullEffect
        friend bool operator==(const Facts&, const Facts&) = default;
    };
    static constexpr uint32_t kOnRestricted = 1;  // the leader stands on restricted ground
    static constexpr uint32_t kFree = 2;          // neither confused nor locked on a target
    static constexpr uint32_t kFullEffect = 4;    // effect level 3
    std::vector<Facts> facts, scratch;
    uint64_t version = 1;  // moves on whenever the facts change
    struct Kept {
        uint64_t serial = 0;  // the list's serial as its collection left it (0: nothing kept)
        uint64_t version = 0;
        const CUnitFormation* unit = nullptr;
        const void* tactic = nullptr;
        Vec2 leader{};
        int32_t level = 0;
        bool water = false;
    };
    std::array<Kept, kUnitSlots> kept{};
    // Collections that kept their list and those that built it (tests and benchmarks read them).
    uint64_t hits = 0, builds = 0;
    void Forget() {
        for (Kept& k : kept) k.serial = 0;
        facts.clear();
        ++version;
    }
};

}  // namespace battle
