// The battle AI: one decision (Think for a side of 16 units on the castle,
// the largest synthetic layout) in microseconds, and an AI-vs-AI quick battle
// beside the replay of its own command logs with the AI's decisions off,
// measured in the same run: the ratio (AI battle / replay) is the AI's share.
// Goal: the AI-vs-AI battle well under 100 ms on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchWorld.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/field/PathSearch.h"
#include "battle/scene/BattleHarness.h"
#include "data/AdjustParam.h"
#include "tools/world/BattleBalance.h"

namespace {

using Clock = std::chrono::steady_clock;

struct AiWorldBench : CastleWarWorld {
    AiWorldBench() {
        resources.data = world::MakeBattlefieldResources(mapCode, true);
        resources.data[663] = world::MakeFormationGridTable();
        resources.data[664] = world::MakeFormationCountTable();
        for (const auto& [index, value] : world::BattleBalanceValues())
            SetAdjustParamValue(index, value);
    }
};

AiWorldBench& World() {
    static AiWorldBench w;
    return w;
}

// Every empty slot of both sides filled with copies of the first units.
void FillSlots(battle::BattleHarness& h) {
    AiWorldBench& w = World();
    battle::UnitManager& units = h.Units();
    for (int slot = 0; slot < 32; ++slot) {
        if (units.GetActiveUnit(slot)) continue;
        const int side = slot >> 4;
        const int army = side * 10 + ((slot >> 3) & 1);
        if (units.AddUnit(slot, &w.extra[static_cast<std::size_t>(slot)], side, army, false)) {
            battle::CUnitFormation* u = units.GetActiveUnit(slot);
            u->PlaceAt(units.GetActiveUnit(side * 16)->position, {32768, 0}, false);
            u->LayOutRows();
        }
    }
    units.SortLists();
}

void BM_AiDecision(benchmark::State& state) {
    AiWorldBench& w = World();
    battle::BattleHarness h(*w.db, w.resources, 3u << 20);
    battle::HarnessOptions o;
    o.ai = 1;
    if (!h.Start(*w.setup, o)) {
        state.SkipWithError("no battle");
        return;
    }
    FillSlots(h);
    for (int i = 0; i < 200 && h.Tick(); ++i) {
    }
    battle::BtlAlgoManager& ai = h.Ai();
    battle::CBtlAlgoCommon* b = ai.Behaviour(ai.type[0]);
    if (!b) {
        state.SkipWithError("no behaviour");
        return;
    }
    for (auto _ : state) b->Think(0);
    state.counters["units"] = static_cast<double>(h.Units().GetUnitList(0)->Count());
    h.Release();
}
BENCHMARK(BM_AiDecision)->Unit(benchmark::kMicrosecond);

struct BattleRun {
    double ms = 0;
    int32_t ticks = 0;
    battle::CommandRecording recording;
};

BattleRun OneBattle(int32_t mode, const battle::CommandRecording* replay) {
    AiWorldBench& w = World();
    battle::BattleHarness h(*w.db, w.resources, 3u << 20);
    h.SetReplay(replay);
    battle::HarnessOptions o;
    o.ai = mode;
    BattleRun r;
    if (!h.Start(*w.setup, o)) return r;
    const auto t0 = Clock::now();
    while (h.Tick()) ++r.ticks;
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    r.recording = h.Record();
    h.Release();
    return r;
}

void BM_AiQuickBattle(benchmark::State& state) {
    double ai = 0, replay = 0;
    int32_t ticks = 0;
    const battle::PathSearchStats before = battle::GetPathSearchStats();
    for (auto _ : state) {
        const BattleRun a = OneBattle(1, nullptr);
        const BattleRun b = OneBattle(2, &a.recording);
        ai += a.ms;
        replay += b.ms;
        ticks = a.ticks;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ai_ms"] = ai / n;
    state.counters["replay_ms"] = replay / n;
    state.counters["ratio"] = replay > 0 ? ai / replay : 0;
    state.counters["ticks"] = ticks;
    // Route searches a battle (both runs), and those answered by an earlier route.
    const battle::PathSearchStats& after = battle::GetPathSearchStats();
    state.counters["searches"] = static_cast<double>(after.searches - before.searches) / (2 * n);
    state.counters["repeats"] = static_cast<double>(after.repeats - before.repeats) / (2 * n);
    state.counters["unit_repeats"] = static_cast<double>(after.unitRepeats - before.unitRepeats) / (2 * n);
}
BENCHMARK(BM_AiQuickBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
