// Sorting 1500 officers by the most expensive keys (81 scans 1300 officers per
// officer, 80 scans the 300 treasures, 67 computes the deserved stipend with the
// ruler's kinship and the force's cities) against sorting the same list by id
// (a key that costs nothing) in the same run; and the same expensive keys
// evaluated inside the comparator on every comparison, as a direct port would
// do, to show what the key columns save.
// Each round times both sorts, one after the other (bench/BenchRatio.h); the ratios are the
// medians of the rounds. ratio: expensive keys / trivial key; naive_ratio: per-comparison
// evaluation / key columns.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "bench/BenchRatio.h"
#include "data/GameData.h"
#include "rules/sorting/MergeSort.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "tools/world/World.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

// The standard world with all 1500 officer slots in use: officers 1000-1499
// are copies of officers 0-499 under their own ids.
std::unique_ptr<CGameData> FullOfficerWorld() {
    auto db = std::make_unique<CGameData>();
    WorldOptions o = StandardWorldOptions();
    o.officerCount = 1000;
    CWorldBuilder builder(o);
    builder.Build(*db);
    for (uint32_t i = 1000; i < 1500; ++i) {
        CPerson* to = db->GetPersonElement().GetPerson(i);
        db->GetPersonElement().GetPerson(i - 1000)->CopyRecord(to->Record());
        to->Set(PersonField::id, static_cast<int32_t>(i));
    }
    db->ResetGameData();
    return db;
}

const std::vector<int32_t> kExpensiveKeys = {81, 80, 67};
const std::vector<int32_t> kExpensiveDirs = {0, 0, 1};

std::vector<int32_t> Shuffled() {
    std::vector<int32_t> ids(1500);
    std::iota(ids.begin(), ids.end(), 0);
    for (std::size_t i = 0; i < ids.size(); ++i) std::swap(ids[i], ids[(i * 7919) % ids.size()]);
    return ids;
}

void BM_SortOfficersExpensiveKeys(benchmark::State& state) {
    auto db = FullOfficerWorld();
    const std::vector<int32_t> start = Shuffled();
    benchratio::Interleaved pair;
    for (auto _ : state) {
        std::vector<int32_t> a = start, b = start;
        auto t0 = Clock::now();
        SortPersonList(*db, a, kExpensiveKeys, kExpensiveDirs);
        auto t1 = Clock::now();
        SortPersonList(*db, b, std::vector<int32_t>{0}, std::vector<int32_t>{1});
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    pair.Report(state, {.a = "expensive_ms", .b = "trivial_ms", .scale = 1e3});
}
BENCHMARK(BM_SortOfficersExpensiveKeys)->Unit(benchmark::kMillisecond);

// The per-comparison evaluation of the same keys (what the key columns replace).
CGameData* g_db = nullptr;
int CompareByEvaluating(void*, const void* a, const void* b) {
    int32_t ia = 0, ib = 0;
    std::memcpy(&ia, a, 4);
    std::memcpy(&ib, b, 4);
    for (std::size_t j = 0; j < kExpensiveKeys.size(); ++j) {
        const int32_t va = EvaluateSortKey(*g_db, SortFamily::Person, ia, kExpensiveKeys[j]);
        const int32_t vb = EvaluateSortKey(*g_db, SortFamily::Person, ib, kExpensiveKeys[j]);
        const int c = (va > vb) - (va < vb);
        if (c) return kExpensiveDirs[j] ? c : -c;
    }
    return 0;
}

void BM_SortOfficersNaiveEvaluation(benchmark::State& state) {
    auto db = FullOfficerWorld();
    g_db = db.get();
    const std::vector<int32_t> start = Shuffled();
    benchratio::Interleaved pair;  // A: per-comparison evaluation, B: key columns
    for (auto _ : state) {
        std::vector<int32_t> a = start, b = start;
        auto t0 = Clock::now();
        SortPersonList(*db, a, kExpensiveKeys, kExpensiveDirs);
        auto t1 = Clock::now();
        MergeSortWithComparator(b.data(), b.size(), sizeof(int32_t), &CompareByEvaluating, nullptr);
        auto t2 = Clock::now();
        if (a != b) state.SkipWithError("the two sorts disagree");
        pair.AddA(Seconds(t1, t2));
        pair.AddB(Seconds(t0, t1));
        pair.EndRound();
    }
    pair.Report(state, {.a = "naive_ms", .b = "columns_ms", .scale = 1e3, .ratio = "naive_ratio"});
    g_db = nullptr;
}
BENCHMARK(BM_SortOfficersNaiveEvaluation)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
