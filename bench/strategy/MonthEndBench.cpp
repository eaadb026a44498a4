// Twelve consecutive month ends on the 40-city world with the special
// visitors, from a state at game month 24 (quarter months, disasters and
// deaths all occur), each iteration restoring the database from an in-memory
// copy of its save blocks outside the timing; measured against a full relink
// of the same database in the same run, each round its twelve month ends and then the relink
// (bench/BenchRatio.h).
// mean_us / slowest_us: one month end; ratio_mean: the mean month end over the relink, the
// median of the rounds; ratio_slowest: the slowest month end over the median relink.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "frame/Game.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "strategy/month/MonthEnd.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tools/world/World.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

void BM_MonthEnd(benchmark::State& state) {
    InstallGameRules();
    InstallStrategyRules();
    auto db = std::make_unique<CGameData>();
    WorldOptions options = StandardWorldOptions();
    options.specialVisitors = true;
    const CWorldBuilder builder(options);
    builder.Build(*db);
    db->GetForceElement().GetForce(0)->Set(ForceField::isPlayer, 1);
    db->ResetGameData();
    builder.ApplyBalance();
    db->SetProgress(ProgressField::monthCounter, 24);
    const std::vector<uint8_t> start = SaveBodyBytes(*db);

    benchratio::Interleaved pair;  // A: a round's mean month end, B: its relink
    double slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RestoreSaveBody(*db, start);
        GetGame().SetGameState(0);
        state.ResumeTiming();
        for (int m = 0; m < 12; ++m) {
            const auto t0 = Clock::now();
            ProcessMonthEnd(*db, nullptr);
            const double s = Seconds(t0, Clock::now());
            pair.AddA(s / 12);
            slowest = std::max(slowest, s);
        }
        const auto r0 = Clock::now();
        db->RelinkGameData();
        pair.AddB(Seconds(r0, Clock::now()));
        pair.EndRound();
    }
    pair.Report(state, {.a = "mean_us", .b = "relink_us", .scale = 1e6, .ratio = "ratio_mean"});
    state.counters["slowest_us"] = slowest * 1e6;
    state.counters["ratio_slowest"] = pair.MedianB() > 0 ? slowest / pair.MedianB() : 0;
}
BENCHMARK(BM_MonthEnd)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
