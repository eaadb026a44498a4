// The list selection against an opaque copy of a 1920 x 1200 surface, timed interleaved
// with it in the same run, on the command world with 1300 officers:
//   BM_SelectionOpen       a selection over the 1300 officers: the copy of the caller's
//                          rows and a list window over the officers' columns with its
//                          first page drawn, then a cancel; goal <= 10 copies
//   BM_SelectionDrill      from the force of most officers to its officers (the collector
//                          and the drilled window's first page) with a stub panel, then
//                          back; goal <= 2 copies per step
//   BM_SelectionWriteBack  the accept's write-back by record of 1300 rows sorted by a
//                          header click; goal <= 0.5 copy
//   BM_SelectionSortAccept the whole selection around it: the opening, the header sort
//                          in the window and the accept (reported, no goal)
//   BM_CourtRankSorts      the court-rank list sorted by column 3 ("武将") and by column 9
//                          ("勢力"), each with the holder table its pass builds; goal <= 0.5
//                          copy each
//   BM_LargestForceDrills  the collectors of the largest force: its officers, treasures,
//                          cities and court ranks; goal <= 1 copy together
// The list window stands in for the list box: it builds the page model and plain drawer
// of the stand-in window and draws its visible lines, without a display.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/lists/CommandWorld.h"
#include "bench/lists/Interleaved.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "lists/ColumnListDrawer.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"
#include "lists/columns/RankColumns.h"
#include "lists/selection/Collectors.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceQueries.h"
#include "rules/sorting/ObjectSort.h"
#include "tools/world/World.h"

namespace {

constexpr int32_t kW = 1920;
constexpr int32_t kVisibleLines = 14, kLineHeight = 32;
constexpr int32_t kForceList = 43, kOfficerList = 78, kItemList = 61, kCityList = 28, kRankList = 81;

struct BenchWorld : SampleMount {
    CGameData db;
    std::unique_ptr<ListReferenceScope> words;
    CVexorSurface source, target, line;
    std::vector<ListItem> officers, forces;
    int32_t largestRow = 0;
    BenchWorld() : SampleMount(false, true) {
        benchlists::BuildCommandWorld(db, 1300);
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&db));
        for (uint32_t id = 0; id < 1300; ++id) officers.push_back({db.GetPersonElement().GetPerson(id), 1, 0});
        std::vector<int32_t> ids(1500);
        int32_t most = -1;
        for (uint32_t f = 0; f < 40; ++f) {
            const CForce* force = db.GetForceElement().GetForce(f);
            if (!force || !force->IsValid()) continue;
            const int32_t n = ListForceOfficers(db, static_cast<int32_t>(f), ids);
            if (n > most) most = n, largestRow = static_cast<int32_t>(forces.size());
            forces.push_back({force, 1, 0});
        }
        zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
        benchlists::CreateCopySurfaces(source, target, &a);
        line.Create(kW, kLineHeight, &a);
    }
    void Copy() { benchlists::CopyWholeSurface(source, target); }
};
BenchWorld& World() {
    static BenchWorld world;
    return world;
}

// The window: the level's rows on the code's page table, the visible lines drawn, then
// what the case asks.
class DrawingWindow final : public IListWindowView {
public:
    std::function<int32_t(const ListWindowArgs&, ColumnPageModel&)> then;
    int32_t Run(const ListWindowArgs& a) override {
        const ListRegistryEntry& set = *FindListByCode(a.code);
        ColumnPageModel model(set, a.pages.empty() ? set.DefaultPages() : a.pages, a.rows);
        CColumnListDrawer drawer(model, a.selectionLimit);
        for (int32_t l = 0; l < kVisibleLines && l < model.RowCount(); ++l)
            drawer.DrawLine(l, 0, model.ColumnCount(), &World().line, {0, 0, kW, kLineHeight}, 0);
        benchmark::ClobberMemory();
        return then(a, model);
    }
};

class ViewsScope {
public:
    explicit ViewsScope(IListWindowView* w) {
        RegisterListWindow(kOfficerList, w);
        RegisterListWindow(kForceList, w);
    }
    ~ViewsScope() { ClearListViews(); }
};

int32_t Ask(int32_t action, int32_t result) {
    GetListContextHolder().RequestAction(action);
    return result;
}

void BM_SelectionOpen(benchmark::State& state) {
    BenchWorld& w = World();
    if (!w.ok) return state.SkipWithError("no sample data");
    DrawingWindow window;
    window.then = [](const ListWindowArgs&, ColumnPageModel&) { return Ask(1, -1); };
    ViewsScope views(&window);
    benchlists::TimeCases(state, 1, [&] { w.Copy(); }, [&](int32_t) {
        ListSelectionContext ctx;
        ListSelectionArgs a;
        a.ctx = &ctx;
        a.code = kOfficerList;
        a.items = w.officers;
        benchmark::DoNotOptimize(RunListSelection(a));
    });
}

// A force's panel that drills into the officers, then closes back to the list.
class DrillPanel final : public IListDetailsRunner {
public:
    bool drilled = false;
    ListDetailsOutcome Run(const ListDetailsArgs& a) override {
        const bool first = !drilled;
        drilled = true;
        return {a.row, first ? 2 : 5, false};
    }
};

void BM_SelectionDrill(benchmark::State& state) {
    BenchWorld& w = World();
    if (!w.ok) return state.SkipWithError("no sample data");
    DrawingWindow window;
    DrillPanel panel;
    ViewsScope views(&window);
    RegisterDetailsRunner(kForceList, &panel);
    // The drilled level is built by the game's own collector of a force's officers.
    // Forces: the largest one's details; officers: back; forces again: cancel. The steps
    // are the drill-down and the way back, besides the two passes over the force list.
    benchlists::TimeCases(state, 1, [&] { w.Copy(); }, [&](int32_t) {
        int32_t forceRuns = 0;
        panel.drilled = false;
        window.then = [&](const ListWindowArgs& a, ColumnPageModel&) {
            if (a.code == kOfficerList) return Ask(3, -1);
            return ++forceRuns == 1 ? Ask(7, w.largestRow) : Ask(1, -1);
        };
        ListSelectionContext ctx;
        ListSelectionArgs a;
        a.ctx = &ctx;
        a.code = kForceList;
        a.items = w.forces;
        benchmark::DoNotOptimize(RunListSelection(a));
    });
}

void BM_SelectionWriteBack(benchmark::State& state) {
    BenchWorld& w = World();
    if (!w.ok) return state.SkipWithError("no sample data");
    std::vector<ListItem> rows = w.officers;
    const ListRegistryEntry& set = *FindListByCode(kOfficerList);
    ColumnPageModel model(set, set.DefaultPages(), rows);
    if (!model.SortRows(1, false)) return state.SkipWithError("no column 1");  // far from the caller's order
    for (std::size_t i = 0; i < rows.size(); i += 3) rows[i].selected = 1;
    std::vector<ListItem> items = w.officers;
    benchlists::TimeCases(state, 1, [&] { w.Copy(); }, [&](int32_t) {
        benchmark::DoNotOptimize(WriteBackListRows(items, rows, false));
        benchmark::ClobberMemory();
    });
}

void BM_SelectionSortAccept(benchmark::State& state) {
    BenchWorld& w = World();
    if (!w.ok) return state.SkipWithError("no sample data");
    DrawingWindow window;
    bool ascending = false;
    window.then = [&](const ListWindowArgs& a, ColumnPageModel& model) {
        model.SortRows(1, ascending = !ascending);
        for (std::size_t i = 0; i < a.rows.size(); i += 3) a.rows[i].selected = 1;
        return Ask(0, 0);
    };
    ViewsScope views(&window);
    std::vector<ListItem> items = w.officers;
    benchlists::TimeCases(state, 1, [&] { w.Copy(); }, [&](int32_t) {
        ListSelectionContext ctx;
        ListSelectionArgs a;
        a.ctx = &ctx;
        a.code = kOfficerList;
        a.items = items;
        a.selectionMode = kSeveralChoices;
        a.selectionLimit = 0;
        benchmark::DoNotOptimize(RunListSelection(a));
    });
}

void BM_CourtRankSorts(benchmark::State& state) {
    BenchWorld& w = World();
    // Collecting the largest force's ranks makes it the holder column's reference force;
    // the list then shows every rank, as the all-forces list does.
    std::vector<ListItem> rows;
    CollectChildList(w.db, w.forces[static_cast<std::size_t>(w.largestRow)].record, kForceList, kRankList, rows);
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
    BenchWorld& w = World();
    const void* largest = w.forces[static_cast<std::size_t>(w.largestRow)].record;
    std::vector<ListItem> officers, items, cities, ranks;
    benchlists::TimeCases(state, 1, [&] { w.Copy(); }, [&](int32_t) {
        CollectChildList(w.db, largest, kForceList, kOfficerList, officers);
        CollectChildList(w.db, largest, kForceList, kItemList, items);
        CollectChildList(w.db, largest, kForceList, kCityList, cities);
        CollectChildList(w.db, largest, kForceList, kRankList, ranks);
        benchmark::DoNotOptimize(officers.data());
        benchmark::ClobberMemory();
    });
    state.counters["officers"] = static_cast<double>(officers.size());
}

BENCHMARK(BM_SelectionOpen)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SelectionDrill)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SelectionWriteBack)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SelectionSortAccept)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CourtRankSorts)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_LargestForceDrills)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {
            {"selection over 1300 officers opened with its first page, over a 1920 x 1200 copy", "BM_SelectionOpen", 10.0,
             false, "worst"},
            // Four passes: the force list, the drilled officers, the way back to the force
            // list and its cancel: two steps of the drill-down.
            {"drill from the largest force to its officers and back, over a 1920 x 1200 copy", "BM_SelectionDrill", 4.0,
             false, "worst"},
            {"accept with write-back by record of 1300 rows after a header sort, over a 1920 x 1200 copy",
             "BM_SelectionWriteBack", 0.5, false, "worst"},
            {"court-rank list sorted by column 3, then by 9, worst of the two, over a 1920 x 1200 copy",
             "BM_CourtRankSorts", 0.5, false, "worst"},
            {"the largest force's officers, treasures, cities and ranks collected, over a 1920 x 1200 copy",
             "BM_LargestForceDrills", 1.0, false, "worst"},
        });
}
