// The battle AI: one decision (Think for a side of 16 units on the castle,
// the largest synthetic layout) in microseconds, and an AI-vs-AI quick battle
// beside the replay of its own command logs with the AI's decisions off,
// measured in the same run, each iteration a battle and its replay (bench/BenchRatio.h):
// the ratio (AI battle / replay, the median of the rounds) is the AI's share.
// Goal: the AI-vs-AI battle well under 100 ms on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchWorld.h"
#include "bench/BenchRatio.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/PathSearch.h"
#include "battle/objects/BtlObject.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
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

// The world's set-up begun with the AI on both sides; false (and the run
// marked skipped) when it does not begin.
bool StartAiBattle(battle::BattleHarness& h, benchmark::State& state) {
    battle::HarnessOptions o;
    o.ai = 1;
    if (h.Start(*World().setup, o)) return true;
    state.SkipWithError("no battle");
    return false;
}

void BM_AiDecision(benchmark::State& state) {
    AiWorldBench& w = World();
    battle::BattleHarness h(*w.db, w.resources, 3u << 20);
    if (!StartAiBattle(h, state)) return;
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

// One battle.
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

// The AI battle beside its replay (ratio).
void BM_AiQuickBattle(benchmark::State& state) {
    benchratio::Interleaved pair;
    int32_t ticks = 0;
    // The search counts of the battle and its replay alone.
    battle::PathSearchStats counted{};
    auto count = [&](const battle::PathSearchStats& a, const battle::PathSearchStats& b) {
        counted.searches += b.searches - a.searches;
        counted.repeats += b.repeats - a.repeats;
        counted.unitRepeats += b.unitRepeats - a.unitRepeats;
        counted.otherUnitRepeats += b.otherUnitRepeats - a.otherUnitRepeats;
        counted.reachRepeats += b.reachRepeats - a.reachRepeats;
        counted.floodCuts += b.floodCuts - a.floodCuts;
        counted.keysDropped += b.keysDropped - a.keysDropped;
        counted.speculations += b.speculations - a.speculations;
        counted.aborts += b.aborts - a.aborts;
        counted.floods += b.floods - a.floods;
        counted.cellsOpened += b.cellsOpened - a.cellsOpened;
    };
    for (auto _ : state) {
        const battle::PathSearchStats s0 = battle::GetPathSearchStats();
        const BattleRun a = OneBattle(1, nullptr);
        const BattleRun b = OneBattle(2, &a.recording);
        count(s0, battle::GetPathSearchStats());
        pair.AddA(a.ms);
        pair.AddB(b.ms);
        pair.EndRound();
        ticks = a.ticks;
    }
    const double n = static_cast<double>(state.iterations());
    pair.Report(state, {.a = "ai_ms", .b = "replay_ms"});
    state.counters["ticks"] = ticks;
    // Route searches a battle (both runs), and those answered by an earlier route.
    state.counters["searches"] = static_cast<double>(counted.searches) / (2 * n);
    state.counters["repeats"] = static_cast<double>(counted.repeats) / (2 * n);
    state.counters["unit_repeats"] = static_cast<double>(counted.unitRepeats) / (2 * n);
    // Of those, the repeats answered from another unit's search from the same cell.
    state.counters["other_unit_repeats"] = static_cast<double>(counted.otherUnitRepeats) / (2 * n);
    // Failed searches answered from an earlier failure's whole flood.
    state.counters["reach_repeats"] = static_cast<double>(counted.reachRepeats) / (2 * n);
    // Searches whose flood was cut at a costly border, and the heap keys the cuts dropped.
    state.counters["flood_cuts"] = static_cast<double>(counted.floodCuts) / (2 * n);
    state.counters["keys_dropped"] = static_cast<double>(counted.keysDropped) / (2 * n);
    // Searches cut before every way out of the start's chamber had opened, and those searched again in full.
    state.counters["speculations"] = static_cast<double>(counted.speculations) / (2 * n);
    state.counters["aborts"] = static_cast<double>(counted.aborts) / (2 * n);
    // The floods run (searches done in full, reruns counted) and the cells they opened.
    state.counters["floods"] = static_cast<double>(counted.floods) / (2 * n);
    state.counters["cells_opened"] = static_cast<double>(counted.cellsOpened) / (2 * n);
}
BENCHMARK(BM_AiQuickBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

// The searches that cost the AI-vs-AI battle most: the attackers' charges at a
// fort or gate, which the AI posts again every tenth tick and each of which
// plans the unit's route anew (the charge's query: costly shut gates, soft
// strangers). Taken from the battle itself at its first charges, each done in
// full (the memo of recent routes emptied) beside the literal search.
void BM_AiChargeSearch(benchmark::State& state) {
    AiWorldBench& w = World();
    battle::BattleHarness h(*w.db, w.resources, 3u << 20);
    if (!StartAiBattle(h, state)) return;
    // The charge's query: shut gates cost, units of strangers soft-block.
    constexpr uint32_t kChargeQuery = battle::kQueryCostlyGate | battle::kQuerySoftStrangers;
    struct Charge {
        const battle::CUnitFormation* unit;
        battle::Vec2 from, to;
    };
    std::vector<Charge> charges;
    // The first tick at which most attackers charge a fort or gate.
    for (int i = 0; i < 2000 && charges.size() < 6 && h.Tick(); ++i) {
        charges.clear();
        const BtlList* l = h.Units().GetUnitList(0);
        for (BtlNode* n = l ? l->Head() : nullptr; n; n = n->next) {
            const auto* u = static_cast<const battle::CUnitFormation*>(n->item);
            const IBtlFocusableObj* t = u->approachObject;
            if (!t || (t->GetKind() != kBtlObjFort && t->GetKind() != kBtlObjGate)) continue;
            battle::Vec2 at;
            charges.push_back({u, h.Units().LeaderPosition(u->unitIndex), t->GetPosition(at)});
        }
    }
    battle::CBtlGroundGrid* grid = h.Units().Context().grid;
    if (charges.empty() || !grid) {
        state.SkipWithError("no charge at a fort or gate");
        h.Release();
        return;
    }
    benchratio::Interleaved pair;  // A: the literal searches of a round, B: the fast ones
    double fast = 0, worst = 0;
    int64_t searches = 0, found = 0;
    for (auto _ : state) {
        double fastRound = 0, literalRound = 0;
        for (const Charge& c : charges) {
            const battle::UnitMover m(*c.unit);
            battle::ForgetRecentRoutes();
            battle::UnitRoute r;
            const auto t0 = Clock::now();
            found += battle::FindRoute(*grid, c.from, r, c.to, &m, kChargeQuery, false);
            const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
            fast += us;
            fastRound += us;
            worst = std::max(worst, us);
            ++searches;
        }
        for (const Charge& c : charges) {
            const battle::UnitMover m(*c.unit);
            battle::UnitRoute r;
            const auto t0 = Clock::now();
            battle::FindRouteReference(*grid, c.from, r, c.to, &m, kChargeQuery, false);
            literalRound += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        }
        pair.AddA(literalRound);
        pair.AddB(fastRound);
        pair.EndRound();
    }
    const double n = static_cast<double>(searches);
    state.counters["charges"] = static_cast<double>(charges.size());
    state.counters["mean_us"] = fast / n;
    state.counters["worst_us"] = worst;
    state.counters["literal_mean_us"] = pair.MedianA() / static_cast<double>(charges.size());
    pair.Report(state);
    state.counters["found_share"] = static_cast<double>(found) / n;
    h.Release();
}
BENCHMARK(BM_AiChargeSearch)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
