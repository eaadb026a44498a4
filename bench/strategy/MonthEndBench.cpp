// Twelve consecutive month ends on the 40-city world with the special
// visitors, from a state at game month 24 (quarter months, disasters and
// deaths all occur), each iteration restoring the database from an in-memory
// copy of its save blocks outside the timing; measured against a full relink
// of the same database in the same run.
// mean_us / slowest_us: one month end; ratio_mean / ratio_slowest: over the relink.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchClock.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "frame/Game.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "strategy/month/MonthEnd.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tools/world/World.h"

namespace {

using benchclock::Clock;
using benchclock::Seconds;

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

    double total = 0, slowest = 0, relink = 0;
    int64_t months = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RestoreSaveBody(*db, start);
        GetGame().SetGameState(0);
        state.ResumeTiming();
        for (int m = 0; m < 12; ++m) {
            const auto t0 = Clock::now();
            ProcessMonthEnd(*db, nullptr);
            const double s = Seconds(t0, Clock::now());
            total += s;
            slowest = std::max(slowest, s);
            ++months;
        }
        const auto r0 = Clock::now();
        db->RelinkGameData();
        relink += Seconds(r0, Clock::now());
    }
    const double mean = total / static_cast<double>(months);
    const double base = relink / static_cast<double>(state.iterations());
    state.counters["mean_us"] = mean * 1e6;
    state.counters["slowest_us"] = slowest * 1e6;
    state.counters["relink_us"] = base * 1e6;
    state.counters["ratio_mean"] = mean / base;
    state.counters["ratio_slowest"] = slowest / base;
}
BENCHMARK(BM_MonthEnd)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
