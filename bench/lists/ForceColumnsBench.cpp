// The part-two column sets against an opaque copy of a 1920 x 1200 surface, each case
// timed interleaved with the copy in the same run (bench/lists/Interleaved.h):
//   BM_RebuildPlanTable   RebuildForceHisakuTable over 40 forces x 60 plans; goal <= 2 copies
//   BM_ForceResorts       the force list: a re-sort by each of its 146 columns; goal: the
//                         worst column <= 0.5 copy
//   BM_ItemResorts        the treasure list (300 rows): a re-sort by each column; <= 0.5 copy
//   BM_FacilityResorts    the facility list (480 rows): a re-sort by each column; <= 0.5 copy
//   BM_ForceListOpening   the force list opening on "秘策1": the rebuild, a sort and the
//                         visible page drawn at 1920 pixels; goal <= 10 copies
// Runs on the command world (every ruler knowing three plans) and the sample data's font.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/lists/Interleaved.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "lists/ColumnListDrawer.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"
#include "lists/columns/ForceColumns.h"
#include "lists/columns/ItemColumns.h"
#include "lists/columns/PlanTables.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "rules/sorting/ObjectSort.h"
#include "tools/world/World.h"

namespace {

constexpr int32_t kW = 1920;
constexpr int32_t kVisibleLines = 14, kLineHeight = 32;
constexpr int32_t kForceList = 43, kItemList = 61, kFacilityList = 54;
constexpr int32_t kForcePlanPage = 2;  // "秘策1"

struct BenchWorld : SampleMount {
    CGameData db;
    std::unique_ptr<ListReferenceScope> words;
    CVexorSurface source, target, line;
    std::vector<ListItem> forces, items, facilities;
    BenchWorld() : SampleMount(false, true) {
        InstallRelinkRules();
        InstallDistanceRules();
        DistanceServices s;
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
        const CWorldBuilder builder(CommandWorldOptions());
        builder.Build(db);
        builder.ApplyBalance();
        db.ResetGameData();
        for (uint32_t f = 0; f < 40; ++f) {
            CForce* force = db.GetForceElement().GetForce(f);
            if (!force || !force->IsValid()) continue;
            CPerson* ruler = db.GetPersonElement().GetPerson(static_cast<uint32_t>(force->Get(ForceField::ruler)));
            for (int k = 0; ruler && k < 3; ++k) ruler->Set(PersonField::hisaku, static_cast<int32_t>((f + 7 * k) % 60), k);
            forces.push_back({force});
        }
        for (uint32_t i = 0; i < 300; ++i) items.push_back({db.GetItemElement().GetItem(i)});
        for (uint32_t h = 0; h < 480; ++h) facilities.push_back({db.GetHouseElement().GetHouse(h)});
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&db));
        zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
        benchlists::CreateCopySurfaces(source, target, &a);
        line.Create(kW, kLineHeight, &a);
        RebuildForceHisakuTable(db, 0);
    }
    void Copy() { benchlists::CopyWholeSurface(source, target); }
};
BenchWorld& World() {
    static BenchWorld world;
    return world;
}
template <class Case>
void Interleaved(benchmark::State& state, int32_t cases, Case run) {
    BenchWorld& w = World();
    if (!w.ok) return state.SkipWithError("no sample data");
    benchlists::TimeCases(state, cases, [&] { w.Copy(); }, run);
}

void BM_RebuildPlanTable(benchmark::State& state) {
    BenchWorld& w = World();
    Interleaved(state, 1, [&](int32_t) {
        RebuildForceHisakuTable(w.db, 0);
        benchmark::ClobberMemory();
    });
}

// Re-sorts of a list by each of its columns, alternating directions.
void Resorts(benchmark::State& state, int32_t code, std::vector<ListItem> rows) {
    const ListRegistryEntry& set = *FindListByCode(code);
    bool ascending = false;
    Interleaved(state, set.ColumnCount(), [&](int32_t column) {
        SortListByCallback(rows, column, set.column, ascending = !ascending);
        benchmark::ClobberMemory();
    });
}
void BM_ForceResorts(benchmark::State& state) { Resorts(state, kForceList, World().forces); }
void BM_ItemResorts(benchmark::State& state) { Resorts(state, kItemList, World().items); }
void BM_FacilityResorts(benchmark::State& state) { Resorts(state, kFacilityList, World().facilities); }

void BM_ForceListOpening(benchmark::State& state) {
    BenchWorld& w = World();
    const ListRegistryEntry& set = *FindListByCode(kForceList);
    std::vector<ListItem> rows = w.forces;
    Interleaved(state, 1, [&](int32_t) {
        RebuildForceHisakuTable(w.db, 0);
        ColumnPageModel model(set, set.DefaultPages(), rows);
        model.SetPage(kForcePlanPage);
        CColumnListDrawer drawer(model);
        SortListByCallback(model.Rows(), 0, set.column, true);
        for (int32_t l = 0; l < kVisibleLines && l < static_cast<int32_t>(rows.size()); ++l)
            drawer.DrawLine(l, 0, model.ColumnCount(), &w.line, {0, 0, kW, kLineHeight}, 0);
        benchmark::ClobberMemory();
    });
}

BENCHMARK(BM_RebuildPlanTable)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ForceResorts)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ItemResorts)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FacilityResorts)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ForceListOpening)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {
            {"plan table rebuild (40 forces x 60 plans), over a 1920 x 1200 copy", "BM_RebuildPlanTable", 2.0, false, "worst"},
            {"force list re-sort, worst of 146 columns, over a 1920 x 1200 copy", "BM_ForceResorts", 0.5, false, "worst"},
            {"treasure list re-sort (300 rows), worst column, over a 1920 x 1200 copy", "BM_ItemResorts", 0.5, false, "worst"},
            {"facility list re-sort (480 rows), worst column, over a 1920 x 1200 copy", "BM_FacilityResorts", 0.5, false, "worst"},
            {"force list opening on its first plan page, over a 1920 x 1200 copy", "BM_ForceListOpening", 10.0, false, "worst"},
        });
}
