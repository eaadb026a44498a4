// A quick battle on the castle with all 32 unit slots filled (the war
// fixture's ten units and the other slots added directly), units idle, run to
// its time end (9,000 ticks): milliseconds a battle and microseconds a tick,
// against the same battle with the per-tick unit layers cleared and spread
// over all 16,384 cells, measured in the same run, each round both battles (bench/BenchRatio.h).
// Goal: under 10 ms a battle and a ratio (full layers / touched layers, the median of the
// rounds) of at least 10. The same battle
// with the formations of a battle that is not quick is reported beside them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchWorld.h"
#include "bench/BenchRatio.h"
#include "battle/core/BattleResources.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleHarness.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/WarSetup.h"
#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/RuleHooks.h"
#include "rules/core/GameRules.h"
#include "tools/world/BattleFormations.h"
#include "tools/world/BattleMaps.h"
#include "tools/world/WarFixture.h"
#include "tools/world/World.h"

namespace {

using Clock = std::chrono::steady_clock;

using IdleWorld = CastleWarWorld;

IdleWorld& World() {
    static IdleWorld w;
    return w;
}

struct Run {
    double ms = 0;
    int32_t ticks = 0;
    int32_t figures = 0;
};

// One battle: started and filled outside the timing, resolved inside it.
Run OneBattle(bool fullLayers, bool quick) {
    IdleWorld& w = World();
    battle::BattleHarness h(*w.db, w.resources, 3u << 20);
    battle::HarnessOptions o;
    o.quick = quick ? 1 : 0;
    Run r;
    if (!h.Start(*w.setup, o)) return r;
    battle::UnitManager& units = h.Units();
    FillUnitSlotsOnLeaders(units, w);
    for (int slot = 0; slot < 32; ++slot)
        if (const battle::CUnitFormation* u = units.GetActiveUnit(slot)) r.figures += u->activeFigures;
    units.UseFullGridLayers(fullLayers);
    const auto t0 = Clock::now();
    h.Scene().ResolveBattleFast(0);
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    r.ticks = h.Scene().state.tickCount;
    return r;
}

void BM_IdleQuickBattle(benchmark::State& state) {
    benchratio::Interleaved pair;  // A: the full layers, B: the touched layers
    double fast = 0, full = 0, slow = 0;
    int32_t ticks = 0, figures = 0, slowFigures = 0;
    for (auto _ : state) {
        const Run a = OneBattle(false, true);
        const Run b = OneBattle(true, true);
        const Run c = OneBattle(false, false);
        fast += a.ms;
        full += b.ms;
        slow += c.ms;
        pair.AddA(b.ms);
        pair.AddB(a.ms);
        pair.EndRound();
        ticks = a.ticks;
        figures = a.figures;
        slowFigures = c.figures;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_per_battle"] = fast / n;
    state.counters["us_per_tick"] = ticks ? fast / n * 1000.0 / ticks : 0;
    state.counters["full_layers_ms"] = full / n;
    pair.Report(state);
    state.counters["ticks"] = ticks;
    state.counters["figures"] = figures;
    state.counters["not_quick_us_per_tick"] = ticks ? slow / n * 1000.0 / ticks : 0;
    state.counters["not_quick_figures"] = slowFigures;
}

// The measured battle alone (touched layers, quick), for profiles and instruction counts.
void BM_IdleQuickBattleAlone(benchmark::State& state) {
    double fast = 0;
    int32_t ticks = 0;
    for (auto _ : state) {
        const Run a = OneBattle(false, true);
        fast += a.ms;
        ticks = a.ticks;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_per_battle"] = fast / n;
    state.counters["us_per_tick"] = ticks ? fast / n * 1000.0 / ticks : 0;
}

}  // namespace

BENCHMARK(BM_IdleQuickBattle)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_IdleQuickBattleAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
