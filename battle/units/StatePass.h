// What the units' state steps of one pass share (logic cache, not battle
// state): the forts' support for each side, worked out once at the start of the
// pass. Nothing a state step does changes a fort (forts fall in the combat step
// and change hands in the objects' update), so every unit of the pass would
// find the same forts.
#pragma once

#include <array>
#include <cstdint>

namespace battle {

class CBtlObjFort;
class CBtlObjManager;
class CUnitFormation;

struct FortSupportTable {
    // Whether the table stands for the forts as they are (only inside a pass).
    bool valid = false;
    struct Side {
        // The ability flags of the side's standing large forts (types 0-5), and
        // whether it has one.
        uint32_t large = 0;
        int32_t hasLarge = 0;
        // A standing fort of another side with ability 6 (its stop on ordinary troops).
        bool foreignStop = false;
        // The side's standing small forts (types 6-8), each covering the units in its vision.
        int32_t smallCount = 0;
        std::array<const CBtlObjFort*, 6> small{};
        std::array<uint32_t, 6> smallFlags{};
    };
    std::array<Side, 2> sides{};

    void Build(const CBtlObjManager& objects);
    // GatherSupportEffects for the unit (its largeFort as well), for a unit of side 0 or 1.
    uint32_t Gather(CUnitFormation& u) const;
};

}  // namespace battle
