// What the units' state steps of one pass share (logic cache, not battle
// state): the forts' support for each side, worked out once at the start of the
// pass, and the battle's constants the units' kept answers are made of. Nothing
// a state step does changes a fort (forts fall in the combat step and change
// hands in the objects' update), the tables, the set-up, the balance table or
// the tick, so every unit of the pass would find the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "battle/core/BattleMath.h"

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
        // A standing fort of another side with ability 6 (its stop on ordinary troops): 1, else 0.
        int32_t foreignStop = 0;
        // The side's standing small forts (types 6-8), each covering the units in its vision.
        int32_t smallCount = 0;
        std::array<const CBtlObjFort*, 6> small{};
        std::array<uint32_t, 6> smallFlags{};
        // The small forts' positions and vision ranges as the pass found them.
        std::array<Vec2, 6> smallAt{};
        std::array<int32_t, 6> smallVision{};
        friend bool operator==(const Side&, const Side&) = default;
    };
    // Two sides' tables are equal when their bytes are (no padding: one block compare).
    static_assert(std::has_unique_object_representations_v<Side>);
    std::array<Side, 2> sides{};
    // A bit for each side with a small fort (the sides' small counts, in one word).
    uint32_t smallSides = 0;
    // Whether the pass's tick samples the damage ratios (every fifth tick; set
    // by the pass beside each build: no state step changes the tick).
    bool sampleTick = false;
    // The troop table, the formation tables, the set-up and the game data, the
    // balance table's generation, whether the tick is 50 or below (the skill
    // tactics start then) and the scene's quick flag (the figure counts ask it).
    struct Constants {
        const void* kinds = nullptr;
        const void* tables = nullptr;
        const void* setup = nullptr;
        const void* db = nullptr;
        uint64_t params = 0;
        int32_t early = 0;
        int32_t quick = 0;
        friend bool operator==(const Constants&, const Constants&) = default;
    };
    Constants constants{};
    // New, never given before, each time a build finds the forts' support or
    // the constants otherwise than the last build did (0 before the first):
    // under one serial a unit at one point with one troop kind gets the same
    // support, from the same tables, set-up and balance table, and troops of
    // one kind the same figure count.
    uint64_t serial = 0;

    // Without objects no fort supports anyone.
    void Build(const CBtlObjManager* objects, const Constants& c);
    // GatherSupportEffects for the unit (its largeFort as well), for a unit of side 0 or 1.
    uint32_t Gather(CUnitFormation& u) const;
};

// Eight bytes of a record from an offset, as one word: logic cache keys
// compare neighbouring fields of an entry (its stats, its skills two by two)
// or both sides' plans in one go.
inline uint64_t WordAt(const void* base, std::size_t offset) {
    uint64_t v;
    std::memcpy(&v, static_cast<const unsigned char*>(base) + offset, sizeof v);
    return v;
}

// Two 32-bit fields as one word, the first in the low half (two neighbouring
// fields of a record come out of one load).
inline uint64_t Pair(int32_t low, int32_t high) {
    return static_cast<uint64_t>(static_cast<uint32_t>(low)) | static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32;
}

// What a unit's state step before its orders (the skill states, the effects'
// tick, the life state and the timers) reads and writes, besides SampleDamageRatio
// (logic cache, not battle state). A step that found the unit so and left it so,
// with no effect running, no support notice due and the unit either out (its
// life state then returns at once) or neither approaching, nor without morale,
// nor without troops away from home (at home a unit without troops does not
// rout), nor leader-only in its headquarters (where it withdraws), leaves it so
// again. So found, the step asks the
// troops only whether there are none and whether they are under a quarter of
// the starting troops, the morale nothing more, and of the flags only those
// kQuietFlags holds (it writes no other).
struct StateQuietKey {
    uint64_t pass = 0;  // the state pass table's serial (FortSupportTable)
    const void* entry = nullptr;
    uint64_t leadershipWar = 0, intelligence = 0, skills10 = 0;  // the entry's words (WordAt)
    uint64_t plans = 0;  // both sides' active plans
    // 2 without troops, else 1 when the troops are under a quarter of the starting troops, else 0.
    int32_t fewTroops = 0;
    uint32_t flags = 0, skillState = 0;
    int32_t effectLevel = 0;
    uint64_t frenzyStun = 0;  // the frenzy and stun times (Pair)
    int32_t garrisonTimer = 0, confusionTime = 0;
    int32_t side = 0;
    friend bool operator==(const StateQuietKey&, const StateQuietKey&) = default;
};
struct StateQuietMemo {
    bool valid = false;
    // Whether this key and the quick combat key (CombatQuickKey), both valid,
    // hold the same pass serial, entry, plans, entry words, skill states and side: a step
    // whose quiet key held at its start (none of the steps after it writes
    // these) then finds those fields of the quick key holding too. As the two
    // keys are written today it is true whenever it is asked: a guard for a
    // later writer of either key, which no table can make false.
    bool agrees = false;
    StateQuietKey key{};
};

// What a unit's combat values and support are made of in the common case of no
// running effect: the state pass table's serial (the forts and the battle's
// tables, set-up and balance table), the entry, the troop kind, the flags and
// skill states they read, the leader's cell (and its point where a small fort's
// vision asks it), the plans, the troops the siege value counts and, with a
// target or a melee list, the target's cell, a fighting melee unit and a
// missile attack's two points (logic cache, not battle state). With the same
// key the combat value memo holds the values, and the support is the one kept
// beside it: a unit walking over like ground keeps its key.
struct CombatQuickKey {
    uint64_t pass = 0;
    const void* entry = nullptr;
    uint64_t plans = 0;  // both sides' active plans
    // The entry's words (WordAt): leadership and war, intelligence, skills 12-17.
    uint64_t leadershipWar = 0, intelligence = 0, skills[3] = {};
    uint64_t kindAndType = 0;  // the troop kind and attack type (Pair)
    int32_t side = 0;
    uint32_t flags = 0, skillState = 0, ownCell = 0;
    int32_t siegeTroops = 0;
    Vec2 leader{};  // none unless a small fort of the side may see the leader
    // Whether the unit had a target or a melee list; only then the rest is asked.
    int32_t target = 0;
    uint32_t targetCell = 0;
    int32_t melee = 0;  // as CombatValueKey's
    Vec2 from{}, to{};
};
struct CombatQuickMemo {
    bool valid = false;
    CombatQuickKey key{};
    uint32_t supportFlags = 0;
    int32_t largeFort = 0, support = 0;
};

}  // namespace battle
