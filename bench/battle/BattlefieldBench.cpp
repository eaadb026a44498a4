// The battlefield against plain forms measured in the same run, each round timing both
// (bench/BenchRatio.h; the ratios are the medians of the rounds):
//  - FindRoute over fixed start and goal pairs on the castle battlefield
//    (unreachable goals included), mean and worst microseconds a search,
//    against the literal search (full reset, linear open list); goal: mean
//    ratio (literal / fast) at least 10 and a mean under 50 us. The pairs
//    repeat every round, and FindRoute answers a repeat from its memo of
//    recent routes: first_round_mean_us is the mean of the first round (every
//    search in full, the first building the reach tables), full_mean_us the
//    mean of searches done in full with the memo emptied before each;
//  - opening the battlefield (map view tables without pictures, points and
//    objects, the ground grid) against reading the same resource bytes raw;
//    goal: ratio under 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "battle/core/BattleResources.h"
#include "bench/BenchRatio.h"
#include "battle/core/BattleState.h"
#include "battle/field/Battlefield.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/field/PathSearch.h"
#include "battle/objects/BtlObjManager.h"
#include "engine/CMemoryAllocator.h"
#include "tools/world/BattleMaps.h"

namespace {

using Clock = std::chrono::steady_clock;
double Micros(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::micro>(b - a).count(); }

constexpr int32_t kCastleMap = 15;

class AttackerMover final : public battle::IPathMover {
public:
    int32_t Side() const override { return 0; }
    int32_t UnitIndex() const override { return 0; }
    bool IsExemptFromUnitBlocking() const override { return false; }
    bool MayEnterRestricted() const override { return false; }
    bool CrossesSlopes() const override { return false; }
    uint32_t FriendsMask() const override { return 1; }
    uint32_t EnemyMask() const override { return 0; }
    int32_t Spacing() const override { return 2; }
};

struct Castle {
    Castle() : block(8 << 20) {
        heap.Initialize(block.data(), block.size());
        resources.data = world::MakeBattlefieldResources(kCastleMap, true);
        context.scene = &scene;
        context.view = &view;
        context.grid = &grid;
        objects.SetContext(context);
    }
    ~Castle() { heap.Detach(); }
    std::vector<uint8_t> block;
    zngl::CMemoryAllocator heap;
    battle::MemoryBattleResources resources;
    battle::MapView view;
    battle::CBtlObjManager objects;
    battle::CBtlGroundGrid grid;
    battle::BattleState scene;
    battle::BattleObjectContext context;
};

Castle& TheCastle() {
    static Castle c;
    return c;
}

// Start and goal cells: across the field, round the walls, into the castle
// (gates closed to the attacker: unreachable), onto walls and mountains.
std::vector<std::pair<battle::Vec2, battle::Vec2>> Pairs() {
    auto at = [](int x, int y) { return battle::Vec2{x * battle::kCellFixed + 25600, y * battle::kCellFixed + 25600}; };
    std::vector<std::pair<battle::Vec2, battle::Vec2>> p = {
        {at(128, 178), at(128, 130)}, {at(70, 180), at(185, 70)},   {at(128, 178), at(128, 90)},
        {at(80, 70), at(180, 180)},   {at(100, 130), at(160, 130)}, {at(128, 178), at(97, 100)},
        {at(65, 65), at(190, 190)},   {at(180, 75), at(70, 160)},   {at(128, 178), at(128, 66)},
        {at(90, 175), at(165, 60)},
    };
    uint32_t s = 99;
    for (int i = 0; i < 22; ++i) {
        auto next = [&] {
            s = s * 1103515245u + 12345u;
            return 64 + static_cast<int>((s >> 8) % 128);
        };
        const int ax = next(), ay = next(), bx = next(), by = next();
        p.push_back({at(ax, ay), at(bx, by)});
    }
    return p;
}

void BM_FindRouteCastle(benchmark::State& state) {
    Castle& c = TheCastle();
    if (!battle::OpenBattlefield(kCastleMap, &c.heap, c.resources, c.view, c.objects, c.grid)) {
        state.SkipWithError("castle did not open");
        return;
    }
    const auto pairs = Pairs();
    AttackerMover mover;
    double fastSum = 0, fastWorst = 0, literalSum = 0, literalWorst = 0, firstRoundSum = 0, fullSum = 0, fullWorst = 0;
    int64_t searches = 0, found = 0, fullSearches = 0;
    benchratio::Interleaved memo, full;  // A: the literal searches of a round, B: the fast ones (with the memo, in full)
    const uint64_t repeatsBefore = battle::GetPathSearchStats().repeats;
    const battle::PathSearchStats statsBefore = battle::GetPathSearchStats();
    for (auto _ : state) {
        const bool firstRound = searches == 0;
        double memoRound = 0, fullRound = 0, literalRound = 0;
        // Each kind of search a round of its own, as a battle asks them (one
        // search after another, not between literal ones, whose 1.7 MB of cells
        // would push the fast search's tables out of the caches).
        // 1. With the memo of recent routes: from the second round on, repeats.
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            battle::UnitRoute r;  // given back to the pool at once, as a unit's next route would
            const auto t0 = Clock::now();
            const bool f = battle::FindRoute(c.grid, pairs[i].first, r, pairs[i].second, &mover, 0, false);
            const double us = Micros(t0, Clock::now());
            fastSum += us;
            memoRound += us;
            if (firstRound) firstRoundSum += us;
            fastWorst = std::max(fastWorst, us);
            ++searches;
            found += f;
        }
        // 2. Every search done in full (the memo emptied before each).
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            battle::ForgetRecentRoutes();
            battle::UnitRoute r;
            const auto t0 = Clock::now();
            battle::FindRoute(c.grid, pairs[i].first, r, pairs[i].second, &mover, 0, false);
            const double us = Micros(t0, Clock::now());
            fullSum += us;
            fullRound += us;
            fullWorst = std::max(fullWorst, us);
            ++fullSearches;
        }
        // 3. The literal search.
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            battle::UnitRoute b;
            const auto t0 = Clock::now();
            battle::FindRouteReference(c.grid, pairs[i].first, b, pairs[i].second, &mover, 0, false);
            const double us = Micros(t0, Clock::now());
            literalSum += us;
            literalRound += us;
            literalWorst = std::max(literalWorst, us);
        }
        memo.AddA(literalRound);
        memo.AddB(memoRound);
        memo.EndRound();
        full.AddA(literalRound);
        full.AddB(fullRound);
        full.EndRound();
    }
    battle::CloseBattlefield(c.view, c.objects, c.grid);
    const double n = static_cast<double>(searches);
    state.counters["fast_mean_us"] = fastSum / n;
    state.counters["fast_worst_us"] = fastWorst;
    state.counters["literal_mean_us"] = literalSum / n;
    state.counters["literal_worst_us"] = literalWorst;
    memo.Report(state, {.ratio = "ratio_mean"});
    state.counters["found_share"] = static_cast<double>(found) / n;
    // The pairs repeat every round: from the second round on FindRoute answers
    // them from its memo of recent routes. The first round is every search done
    // in full, the first of them building the battlefield's reach tables.
    state.counters["first_round_mean_us"] = firstRoundSum / static_cast<double>(pairs.size());
    state.counters["repeat_share"] = static_cast<double>(battle::GetPathSearchStats().repeats - repeatsBefore) / n;
    // Searches done in full on a battlefield whose tables are built.
    state.counters["full_mean_us"] = fullSum / static_cast<double>(fullSearches);
    state.counters["full_worst_us"] = fullWorst;
    full.Report(state, {.ratio = "full_ratio_mean"});
    // Searches cut before every way out of the start's chamber had opened, and those searched again in full.
    const battle::PathSearchStats& statsAfter = battle::GetPathSearchStats();
    state.counters["speculations"] = static_cast<double>(statsAfter.speculations - statsBefore.speculations);
    state.counters["aborts"] = static_cast<double>(statsAfter.aborts - statsBefore.aborts);
}

void BM_OpenCastle(benchmark::State& state) {
    Castle& c = TheCastle();
    benchratio::Interleaved pair;
    std::vector<uint8_t> sink;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!battle::OpenBattlefield(kCastleMap, &c.heap, c.resources, c.view, c.objects, c.grid)) {
            state.SkipWithError("castle did not open");
            return;
        }
        const auto t1 = Clock::now();
        battle::CloseBattlefield(c.view, c.objects, c.grid);
        const auto t2 = Clock::now();
        for (const auto& [id, bytes] : c.resources.data) {
            auto s = c.resources.Open(id);
            battle::ReadAllBytes(*s, sink, bytes.size());
            benchmark::DoNotOptimize(sink.data());
        }
        const auto t3 = Clock::now();
        pair.AddA(Micros(t0, t1));
        pair.AddB(Micros(t2, t3));
        pair.EndRound();
    }
    pair.Report(state, {.a = "open_us", .b = "raw_read_us"});
}

}  // namespace

BENCHMARK(BM_FindRouteCastle)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenCastle)->Unit(benchmark::kMillisecond)->Iterations(20);
