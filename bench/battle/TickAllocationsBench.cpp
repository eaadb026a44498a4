// Heap allocations of battle ticks: the AI-vs-AI quick battle and the scripted
// battle (all 32 slots filled, both sides attack, then charge) on the castle,
// each run to its end with every operator new counted (tools/alloc), twice in
// a round. The first tick may still take what the battle keeps; every later
// tick should take nothing from the heap. Counters: allocations over all
// ticks after the first, a tick of them, the most in one tick, and the ticks
// that allocated, of the second battle, and of the first ("cold_").
// A program of its own, so the counting operator new times no other benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "BenchWorld.h"
#include "battle/scene/BattleHarness.h"
#include "tools/alloc/CountingNew.h"

namespace {

// The castle war with the battle rules' balance values; `aiMap` lays the map
// out as the AI benchmark does (its fort and gate resources).
struct AllocWorld : CastleWarWorld {
    explicit AllocWorld(bool aiMap) : CastleWarWorld(aiMap, true) {}
};

struct TickCount {
    int64_t ticks = 0;       // the ticks run, the one that ended the battle too
    int64_t afterFirst = 0;  // allocations of every tick after the first
    int64_t most = 0;        // in one tick
    int64_t allocatingTicks = 0;
};

// Runs the begun battle to its end, counting each tick's allocations.
TickCount CountTicks(battle::BattleHarness& h) {
    TickCount c;
    for (;;) {
        const int64_t before = CountedAllocations();
        const bool more = h.Tick() != 0;
        const int64_t made = CountedAllocations() - before;
        if (c.ticks > 0) {
            c.afterFirst += made;
            c.most = std::max(c.most, made);
            c.allocatingTicks += made > 0;
        }
        ++c.ticks;
        if (!more) break;
    }
    return c;
}

// The battle of each round; the counters are the last round's, and those of
// the first round (the program's first battle, while the caches that outlive a
// battle, such as the kept routes, still take their room) under "cold_".
struct Rounds {
    TickCount first, last;
    int rounds = 0;
    void Add(const TickCount& c) {
        if (rounds++ == 0) first = c;
        last = c;
    }
};

void Report(benchmark::State& state, const Rounds& r) {
    const TickCount& c = r.last;
    state.counters["ticks"] = static_cast<double>(c.ticks);
    state.counters["allocs_after_first_tick"] = static_cast<double>(c.afterFirst);
    state.counters["allocs_per_tick"] = c.ticks > 1 ? static_cast<double>(c.afterFirst) / (c.ticks - 1) : 0;
    state.counters["most_in_a_tick"] = static_cast<double>(c.most);
    state.counters["allocating_ticks"] = static_cast<double>(c.allocatingTicks);
    state.counters["cold_allocs_after_first_tick"] = static_cast<double>(r.first.afterFirst);
    state.counters["cold_allocating_ticks"] = static_cast<double>(r.first.allocatingTicks);
}

void BM_AiQuickBattleAllocations(benchmark::State& state) {
    static AllocWorld w(true);
    Rounds rounds;
    for (auto _ : state) {
        battle::BattleHarness h(*w.db, w.resources, 3u << 20);
        battle::HarnessOptions o;
        o.ai = 1;
        if (!h.Start(*w.setup, o)) {
            state.SkipWithError("no battle");
            return;
        }
        rounds.Add(CountTicks(h));
        h.Release();
    }
    Report(state, rounds);
}
BENCHMARK(BM_AiQuickBattleAllocations)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ScriptedBattleAllocations(benchmark::State& state) {
    static AllocWorld w(false);
    Rounds rounds;
    for (auto _ : state) {
        battle::BattleHarness h(*w.db, w.resources, 4u << 20);
        h.SetScript({{1, 0, kCmdAttack, {0x0000FFFF, 33, 0}},
                     {1, 1, kCmdAttack, {static_cast<int32_t>(0xFFFF0000u), 0, 0}},
                     {60, 0, kCmdCharge, {0x0000FFFE, 16, 0}},
                     {60, 1, kCmdCharge, {static_cast<int32_t>(0xFFFE0000u), 1, 0}}});
        battle::HarnessOptions o;
        o.quick = 0;
        if (!h.Start(*w.setup, o)) {
            state.SkipWithError("no battle");
            return;
        }
        // Every empty slot filled at its side's first unit, as the scripted battle benchmark does.
        FillUnitSlotsOnLeaders(h.Units(), w);
        h.Scene().state.reservePool = {3000, 3000};
        rounds.Add(CountTicks(h));
        h.Release();
    }
    Report(state, rounds);
}
BENCHMARK(BM_ScriptedBattleAllocations)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
