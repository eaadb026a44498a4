// The all-cities refresh of the own-territory distance rows on the 40-city
// world (RefreshCityLinks, run after every city transfer) against the plain
// form of the same rows (one search per target city), the two timed alternately in the same
// run (bench/BenchRatio.h). ratio < 1: the refresh takes that fraction of the plain form's
// time (the median of the rounds).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>

#include "bench/BenchRatio.h"
#include "data/GameData.h"
#include "rules/forces/Distances.h"
#include "tools/world/World.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

void BM_RefreshCityLinks40(benchmark::State& state) {
    auto db = std::make_unique<CGameData>();
    CWorldBuilder(StandardWorldOptions()).Build(*db);
    CCityElement& cities = db->GetCityElement();
    benchratio::Interleaved pair;
    int64_t sink = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        RefreshCityLinks(*db);
        auto t1 = Clock::now();
        for (int32_t c = 0; c < kCityCount; ++c) {
            std::array<int32_t, 40> row{};
            ComputeCityDistancesPerTarget(*db, c, row, 0, 0);
            sink += row[39];
        }
        auto t2 = Clock::now();
        sink += cities.GetCity(0)->GetRouteDistance(39);
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    benchmark::DoNotOptimize(sink);
    pair.Report(state, {.a = "refresh_us", .b = "per_target_us", .scale = 1e6});
}
BENCHMARK(BM_RefreshCityLinks40)->Unit(benchmark::kMicrosecond);

// The whole-map rows without owners (the table fallback at each relink).
void BM_ComputedDistanceTable40(benchmark::State& state) {
    auto db = std::make_unique<CGameData>();
    CWorldBuilder(StandardWorldOptions()).Build(*db);
    CDistanceServiceScope scope;
    DistanceServices s;
    s.readDistResource = [](std::vector<uint8_t>&) { return false; };
    SetDistanceServices(s);
    for (auto _ : state) benchmark::DoNotOptimize(LoadCityDistanceTable(*db));
}
BENCHMARK(BM_ComputedDistanceTable40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
