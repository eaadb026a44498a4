// The list selection's steps on the 1300-officer command world against an opaque copy of
// a 1920 x 1200 surface, each case timed interleaved with the copy in the same run
// (bench/lists/Interleaved.h):
//   BM_CourtRankSorts       the court-rank list of the largest force sorted by column 3
//                           ("武将") and by column 9 ("勢力"), each with the holder table
//                           its pass builds; goal <= 0.5 copy each
//   BM_LargestForceDrills   the collectors of the largest force: its officers, treasures,
//                           cities and court ranks; goal <= 1 copy together
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/lists/Interleaved.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"
#include "lists/columns/RankColumns.h"
#include "lists/selection/Collectors.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "rules/sorting/ObjectSort.h"
#include "tools/world/World.h"

namespace {

constexpr int32_t kForceList = 43, kOfficerList = 78, kItemList = 61, kCityList = 28, kRankList = 81;

// The command world with 1300 officers, the copy's surfaces and the largest force.
struct SelectionWorld {
    CGameData db;
    std::unique_ptr<ListReferenceScope> words;
    CVexorSurface source, target;
    const CForce* largest = nullptr;
    SelectionWorld() {
        InstallRelinkRules();
        InstallDistanceRules();
        DistanceServices s;
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
        WorldOptions o = CommandWorldOptions();
        o.officerCount = 1300;
        const CWorldBuilder builder(o);
        builder.Build(db);
        builder.ApplyBalance();
        db.ResetGameData();
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&db));
        benchlists::CreateCopySurfaces(source, target, &zngl::GetDefaultAllocator());
        // The force with the most officers.
        std::vector<ListItem> rows;
        int32_t most = -1;
        for (uint32_t f = 0; f < 40; ++f) {
            const CForce* force = db.GetForceElement().GetForce(f);
            if (!force || !force->IsValid()) continue;
            const int32_t n = CollectChildList(db, force, kForceList, kOfficerList, rows);
            if (n > most) most = n, largest = force;
        }
    }
    void Copy() { benchlists::CopyWholeSurface(source, target); }
};
SelectionWorld& World() {
    static SelectionWorld world;
    return world;
}

void BM_CourtRankSorts(benchmark::State& state) {
    SelectionWorld& w = World();
    // Collecting the largest force's ranks makes it the holder column's reference force;
    // the list then shows every rank, as the all-forces list does.
    std::vector<ListItem> rows;
    CollectChildList(w.db, w.largest, kForceList, kRankList, rows);
    rows.clear();
    for (uint32_t r = 0; r < static_cast<uint32_t>(kRankCount); ++r) rows.push_back({w.db.GetRankElement().GetRank(r)});
    const ListRegistryEntry& ranks = *FindListByCode(kRankList);
    static constexpr int32_t kColumns[] = {3, 9};
    bool ascending = false;
    benchlists::TimeCases(state, 2, [&] { w.Copy(); }, [&](int32_t c) {
        ranks.beginPass();
        SortListByCallback(rows, kColumns[c], ranks.column, ascending = !ascending);
        benchmark::ClobberMemory();
    });
    state.counters["rows"] = static_cast<double>(rows.size());
}

void BM_LargestForceDrills(benchmark::State& state) {
    SelectionWorld& w = World();
    std::vector<ListItem> officers, items, cities, ranks;
    benchlists::TimeCases(state, 1, [&] { w.Copy(); }, [&](int32_t) {
        CollectChildList(w.db, w.largest, kForceList, kOfficerList, officers);
        CollectChildList(w.db, w.largest, kForceList, kItemList, items);
        CollectChildList(w.db, w.largest, kForceList, kCityList, cities);
        CollectChildList(w.db, w.largest, kForceList, kRankList, ranks);
        benchmark::DoNotOptimize(officers.data());
        benchmark::ClobberMemory();
    });
    state.counters["officers"] = static_cast<double>(officers.size());
}

BENCHMARK(BM_CourtRankSorts)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_LargestForceDrills)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {
            {"court-rank list sorted by column 3, then by 9, worst of the two, over a 1920 x 1200 copy",
             "BM_CourtRankSorts", 0.5, false, "worst"},
            {"the largest force's officers, treasures, cities and ranks collected, over a 1920 x 1200 copy",
             "BM_LargestForceDrills", 1.0, false, "worst"},
        });
}
