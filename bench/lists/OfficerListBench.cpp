// The officer column set over a world of 1300 officers, against an opaque copy of a
// 1920 x 1200 surface, each case timed interleaved with the copy in the same run:
//   BM_OfficerResorts      a re-sort of the 1300 officers by each of the 238 columns (a
//                          header click without drawing), directions alternating; goal:
//                          every column <= 2 copies, the median column <= 0.25 copy
//   BM_OfficerPageAClicks  a header click on each column of page "基本" and a redraw of
//                          the 14 visible lines (11 columns) at 1920 pixels; goal <= 3
//   BM_OfficerOpen         opening the list: a page model over the 1300 rows and its
//                          first page drawn; goal <= 4 copies
//   BM_OfficerHover        a hover change with the list open: the line left and the line
//                          entered drawn again; goal <= 0.5 copy
// Counters: worst, mean and median over the cases (each case's ratio the median of its
// iterations' ratios to the copy timed just before) and worstColumn; the re-sort prints
// its five slowest columns.
// Runs on the synthetic world and the sample data's font (VEXOR_SAMPLE_DATA_DIR).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchRatio.h"
#include "bench/lists/CommandWorld.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/surface/Blit.h"
#include "lists/ColumnListDrawer.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"
#include "lists/columns/OfficerColumns.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "rules/sorting/ObjectSort.h"
#include "tools/world/World.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;
constexpr int32_t kVisibleLines = 14, kLineHeight = 32;
constexpr int32_t kOfficerList = 78;

struct BenchWorld : SampleMount {
    CGameData db;
    std::unique_ptr<ListReferenceScope> words;
    CVexorSurface source, target, line;
    std::vector<ListItem> rows;
    BenchWorld() : SampleMount(false, true) {
        benchlists::BuildCommandWorld(db, 1300);
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&db));
        for (uint32_t id = 0; id < 1300; ++id) rows.push_back({db.GetPersonElement().GetPerson(id)});
        zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
        source.Create(kW, kH, &a);
        target.Create(kW, kH, &a);
        line.Create(kW, kLineHeight, &a);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) *source.PixelAt(x, y) = 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255);
    }
    void Copy() {
        BlitParams copy;
        InitBlitParams(copy, &source, {0, 0, kW, kH}, {0, 0, kW, kH}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
        DispatchBlit(copy, &target);
        benchmark::ClobberMemory();
    }
};
BenchWorld& World() {
    static BenchWorld world;
    return world;
}

std::map<int32_t, double> g_slowest;  // the re-sort's ratio by column (last run)

// Times the copy and each case in turn. A case's ratio is the median over the iterations
// of its time over the time of the copy taken just before it, so that one slow moment of
// the machine does not make a column slow; counters give the worst, mean and median case.
template <class Case>
void Interleaved(benchmark::State& state, int32_t cases, Case run, std::map<int32_t, double>* byCase = nullptr) {
    BenchWorld& w = World();
    std::vector<std::vector<double>> caseRatios(static_cast<std::size_t>(cases));
    for (auto _ : state) {
        double iteration = 0;
        for (int32_t c = 0; c < cases; ++c) {
            auto t0 = benchclock::Clock::now();
            w.Copy();
            auto t1 = benchclock::Clock::now();
            run(c);
            auto t2 = benchclock::Clock::now();
            const double s = benchclock::Seconds(t1, t2);
            caseRatios[static_cast<std::size_t>(c)].push_back(s / benchclock::Seconds(t0, t1));
            iteration += s;
        }
        state.SetIterationTime(iteration);
    }
    std::vector<double> ratios;
    double worst = 0;
    int32_t worstColumn = 0;
    for (int32_t c = 0; c < cases; ++c) {
        const double r = benchratio::Median(caseRatios[static_cast<std::size_t>(c)]);
        ratios.push_back(r);
        if (byCase) (*byCase)[c] = r;
        if (r > worst) worst = r, worstColumn = c;
    }
    state.counters["worst"] = worst;
    state.counters["mean"] = std::accumulate(ratios.begin(), ratios.end(), 0.0) / cases;
    state.counters["median"] = benchratio::Median(ratios);
    state.counters["worstColumn"] = worstColumn;
}

void BM_OfficerResorts(benchmark::State& state) {
    BenchWorld& w = World();
    if (!w.ok) return state.SkipWithError("no sample data");
    std::vector<ListItem> rows = w.rows;
    bool ascending = false;
    Interleaved(
        state, kOfficerColumnCount,
        [&](int32_t column) {
            SortListByCallback(rows, column, &GetOfficerColumn, ascending = !ascending);
            benchmark::ClobberMemory();
        },
        &g_slowest);
}

void BM_OfficerPageAClicks(benchmark::State& state) {
    BenchWorld& w = World();
    if (!w.ok) return state.SkipWithError("no sample data");
    std::vector<ListItem> rows = w.rows;
    ColumnPageModel model(*FindListByCode(kOfficerList), OfficerTabSet(1), rows);
    CColumnListDrawer drawer(model);
    bool ascending = false;
    Interleaved(state, model.ColumnCount(), [&](int32_t column) {
        model.SortRows(column, ascending = !ascending);
        for (int32_t l = 0; l < kVisibleLines; ++l)
            drawer.DrawLine(l, 0, model.ColumnCount(), &w.line, {0, 0, kW, kLineHeight}, 0);
        benchmark::ClobberMemory();
    });
}

void BM_OfficerOpen(benchmark::State& state) {
    BenchWorld& w = World();
    if (!w.ok) return state.SkipWithError("no sample data");
    Interleaved(state, 1, [&](int32_t) {
        std::vector<ListItem> rows = w.rows;
        ColumnPageModel model(*FindListByCode(kOfficerList), OfficerTabSet(1), rows);
        CColumnListDrawer drawer(model);
        for (int32_t l = 0; l < kVisibleLines; ++l)
            drawer.DrawLine(l, 0, model.ColumnCount(), &w.line, {0, 0, kW, kLineHeight}, 0);
        benchmark::ClobberMemory();
    });
}

void BM_OfficerHover(benchmark::State& state) {
    BenchWorld& w = World();
    if (!w.ok) return state.SkipWithError("no sample data");
    std::vector<ListItem> rows = w.rows;
    ColumnPageModel model(*FindListByCode(kOfficerList), OfficerTabSet(1), rows);
    CColumnListDrawer drawer(model);
    int32_t hovered = 0;
    Interleaved(state, 1, [&](int32_t) {
        const int32_t next = (hovered + 1) % kVisibleLines;
        drawer.DrawLine(hovered, 0, model.ColumnCount(), &w.line, {0, 0, kW, kLineHeight}, 0);
        drawer.DrawLine(next, 0, model.ColumnCount(), &w.line, {0, 0, kW, kLineHeight}, 1);
        hovered = next;
        benchmark::ClobberMemory();
    });
}

BENCHMARK(BM_OfficerResorts)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_OfficerPageAClicks)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_OfficerOpen)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OfficerHover)->Unit(benchmark::kMillisecond)->UseManualTime();

// The goals against the median (over repetitions) of each case's counters, and the
// re-sort's five slowest columns.
class OfficerReport : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")) continue;
            const std::string name = r.benchmark_name();
            for (const char* counter : {"worst", "mean", "median"})
                if (auto it = r.counters.find(counter); it != r.counters.end())
                    values_[name.substr(0, name.find('/')) + "." + counter] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        struct Goal {
            const char* what;
            const char* run;
            const char* counter;
            double most;
        };
        const Goal goals[] = {
            {"re-sort of 1300 officers, every column", "BM_OfficerResorts", "worst", 2.0},
            {"re-sort of 1300 officers, median column", "BM_OfficerResorts", "median", 0.25},
            {"page A header click and redraw", "BM_OfficerPageAClicks", "worst", 3.0},
            {"opening the list", "BM_OfficerOpen", "worst", 4.0},
            {"hover change", "BM_OfficerHover", "worst", 0.5},
        };
        for (const Goal& g : goals) {
            auto it = values_.find(std::string(g.run) + "." + g.counter);
            if (it == values_.end()) continue;
            std::printf("%s: %s %.4fx of a 1920 x 1200 copy (goal <= %gx) %s\n", g.what, g.counter, it->second, g.most,
                        it->second <= g.most ? "met" : "MISSED");
        }
        std::vector<std::pair<double, int32_t>> slow;
        for (const auto& [c, r] : g_slowest) slow.emplace_back(r, c);
        std::sort(slow.rbegin(), slow.rend());
        for (std::size_t i = 0; i < slow.size() && i < 5; ++i)
            std::printf("slow column %d: %.4fx (last repetition)\n", slow[i].second, slow[i].first);
    }

private:
    std::map<std::string, double> values_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    OfficerReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return 0;
}
