// After a battle's first tick no tick takes anything from the heap: the AI's
// quick battle and the scripted one (every unit slot filled, both sides attack,
// then charge) on the castle map, each run to its end twice in the process
// (the first battle also finds the caches that outlive a battle empty). Every
// operator new is counted by a replaced one, so this executable holds no
// other tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/scene/BattleHarness.h"
#include "battle/units/UnitManager.h"
#include "tools/alloc/CountingNew.h"
#include "tools/world/CastleWarWorld.h"

using namespace battle;

namespace {

// The castle war with the battle rules' balance values; `aiMap` lays the map
// out with its fort and gate resources.
struct TickWorld : CastleWarWorld {
    explicit TickWorld(bool aiMap) : CastleWarWorld(aiMap, true) {}
};

// The first allocation seen after a battle's first tick.
int64_t g_firstSize = -1;
void NoteFirst(std::size_t size) {
    if (g_firstSize < 0) g_firstSize = static_cast<int64_t>(size);
}

struct TickAllocations {
    int64_t ticks = 0;
    int64_t afterFirst = 0;       // allocations of the ticks after the first
    int64_t firstAllocating = -1;  // the first of those ticks that allocated
    int64_t firstSize = -1;       // and the size it asked for
};

// Runs the begun battle to its end (at most `cap` ticks), counting the allocations of every tick after the first.
TickAllocations RunToEnd(BattleHarness& h, int64_t cap) {
    TickAllocations t;
    g_firstSize = -1;
    for (; t.ticks < cap; ++t.ticks) {
        if (t.ticks == 1) SetAllocationHook(NoteFirst);
        const int64_t before = CountedAllocations();
        const bool more = h.Tick() != 0;
        const int64_t made = CountedAllocations() - before;
        if (t.ticks > 0) {
            t.afterFirst += made;
            if (made > 0 && t.firstAllocating < 0) t.firstAllocating = t.ticks;
        }
        if (!more) {
            ++t.ticks;
            break;
        }
    }
    SetAllocationHook(nullptr);
    t.firstSize = g_firstSize;
    return t;
}

enum class Battle { AiQuick, Scripted };

TickAllocations RunBattle(Battle kind) {
    static TickWorld aiWorld(true);
    static TickWorld scriptedWorld(false);
    TickWorld& w = kind == Battle::AiQuick ? aiWorld : scriptedWorld;
    BattleHarness h(*w.db, w.resources, kind == Battle::AiQuick ? 3u << 20 : 4u << 20);
    HarnessOptions o;
    if (kind == Battle::AiQuick) {
        o.ai = 1;
    } else {
        h.SetScript({{1, 0, kCmdAttack, {0x0000FFFF, 33, 0}},
                     {1, 1, kCmdAttack, {static_cast<int32_t>(0xFFFF0000u), 0, 0}},
                     {60, 0, kCmdCharge, {0x0000FFFE, 16, 0}},
                     {60, 1, kCmdCharge, {static_cast<int32_t>(0xFFFE0000u), 1, 0}}});
        o.quick = 0;
    }
    if (!h.Start(*w.setup, o)) {
        ADD_FAILURE() << "the battle did not start";
        return {};
    }
    if (kind == Battle::Scripted) {
        // Every empty slot filled beside its side's first unit.
        FillUnitSlotsOnLeaders(h.Units(), w);
        h.Scene().state.reservePool = {3000, 3000};
    }
    const TickAllocations t = RunToEnd(h, 40000);
    h.Release();
    return t;
}

TEST(TickAllocation, TheCounterSeesAnAllocation) {
    const int64_t before = CountedAllocations();
    auto p = std::make_unique<std::vector<int32_t>>(64, 7);
    EXPECT_GE(CountedAllocations() - before, 2) << "the vector and its items";
    EXPECT_EQ((*p)[63], 7);
}

TEST(TickAllocation, NoTickAfterTheFirstAllocates) {
    struct Case {
        Battle kind;
        const char* name;
        int64_t fewestTicks;  // the battle is fought, not ended at once
    };
    const Case cases[] = {
        {Battle::AiQuick, "AI quick battle", 500},
        // The scripted attack meets the defenders and fights on until the
        // attackers take the camp (past tick 1000: the camp falls at its
        // first strike).
        {Battle::Scripted, "scripted battle", 1000},
    };
    // Each battle twice: the first meets the caches that outlive a battle empty.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (round == 0 ? " (first in the process)" : " (again)"));
            const TickAllocations t = RunBattle(c.kind);
            EXPECT_GE(t.ticks, c.fewestTicks);
            EXPECT_LT(t.ticks, 40000) << "the battle ends";
            EXPECT_EQ(t.afterFirst, 0) << "first at tick " << t.firstAllocating << ", " << t.firstSize << " bytes";
        }
}

}  // namespace
