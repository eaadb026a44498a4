// The column sets against an opaque copy of a 1920 x 1200 surface (the copy kernel of the
// DrawFrame benchmark), each case timed interleaved with the copy in the same run: every
// iteration takes one copy and one case in turn, so both sides see the same machine.
//   BM_CityHeaderClicks   the city list on its page "状態" (40 rows): a header click on
//                         each of the 112 columns (the sort), then a redraw of the 14
//                         visible lines at 1920 pixels; goal: the worst column <= 2 copies
//   BM_CityTechResorts    the city technology list of 480 rows: a re-sort by each of its
//                         15 columns; goal: the worst column <= 0.5 copy
//   BM_CityMessageTags    a message with eight city column tags; goal <= 0.05 copy
// Counters: worst and mean (the case's time over the copy's, per column), worstColumn.
// Runs on the standard synthetic world and the sample data's font (VEXOR_SAMPLE_DATA_DIR).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchRatio.h"
#include "bench/lists/Interleaved.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageTemplate.h"
#include "graphics/surface/Blit.h"
#include "lists/ColumnListDrawer.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"
#include "lists/MessageColumns.h"
#include "lists/columns/CityColumns.h"
#include "lists/columns/TechnologyColumns.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "rules/sorting/ObjectSort.h"
#include "tools/world/World.h"

namespace {

constexpr int32_t kW = 1920;
constexpr int32_t kVisibleLines = 14, kLineHeight = 32;
constexpr int32_t kCityList = 28, kCityTechList = 193;

// The standard world, relinked, with all 480 city technology entities filled; the font.
struct BenchWorld : SampleMount {
    CGameData db;
    std::unique_ptr<ListReferenceScope> words;
    CVexorSurface source, target, line;
    BenchWorld() : SampleMount(false, true) {
        InstallRelinkRules();
        InstallDistanceRules();
        DistanceServices s;
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
        const CWorldBuilder builder(StandardWorldOptions());
        builder.Build(db);
        builder.ApplyBalance();
        // Every facility slot of every city holds a technology.
        CCityTechEntityElement& entities = db.GetCityTechEntityElement();
        entities.SetCount(kCityTechSlots);
        for (int32_t e = 0; e < kCityTechSlots; ++e) {
            uint8_t* r = entities.RecordBytes(static_cast<uint32_t>(e));
            const int32_t tech = (e * 11) % kCityTechCount;
            WriteField(r, CityTechEntityField::slotIndex, e);
            WriteField(r, CityTechEntityField::techId, tech);
            db.GetCityElement().GetCity(static_cast<uint32_t>(e / 12))->Set(CityField::cityTechs, tech, e % 12);
        }
        db.ResetGameData();
        for (int32_t e = 0; e < kCityTechSlots; ++e)
            SetCityTechListState(e, CityGetCityTechState(db, *db.GetCityElement().GetCity(static_cast<uint32_t>(e / 12)), e % 12));
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&db));
        zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
        benchlists::CreateCopySurfaces(source, target, &a);
        line.Create(kW, kLineHeight, &a);
    }
    // The baseline: one opaque copy of the whole surface.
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

void BM_CityHeaderClicks(benchmark::State& state) {
    BenchWorld& w = World();
    if (!w.ok) return state.SkipWithError("no sample data");
    const ListRegistryEntry& cities = *FindListByCode(kCityList);
    std::vector<ListItem> rows;
    for (uint32_t c = 0; c < static_cast<uint32_t>(kCityCount); ++c) rows.push_back({w.db.GetCityElement().GetCity(c)});
    ColumnPageModel model(cities, cities.DefaultPages(), rows);
    CColumnListDrawer drawer(model);
    bool ascending = false;
    Interleaved(state, kCityColumnCount, [&](int32_t column) {
        // The click: the column's sort, alternating directions; then the visible page.
        SortListByCallback(model.Rows(), column, cities.column, ascending = !ascending);
        for (int32_t l = 0; l < kVisibleLines; ++l)
            drawer.DrawLine(l, 0, model.ColumnCount(), &w.line, {0, 0, kW, kLineHeight}, 0);
        benchmark::ClobberMemory();
    });
}

void BM_CityTechResorts(benchmark::State& state) {
    BenchWorld& w = World();
    if (!w.ok) return state.SkipWithError("no sample data");
    const ListRegistryEntry& techs = *FindListByCode(kCityTechList);
    std::vector<ListItem> rows;
    for (uint32_t e = 0; e < static_cast<uint32_t>(kCityTechSlots); ++e)
        rows.push_back({w.db.GetCityTechEntityElement().GetCityTechEntity(e)});
    bool ascending = false;
    Interleaved(state, kCityTechColumnCount, [&](int32_t column) {
        SortListByCallback(rows, column, techs.column, ascending = !ascending);
        benchmark::ClobberMemory();
    });
}

void BM_CityMessageTags(benchmark::State& state) {
    BenchWorld& w = World();
    if (!w.ok) return state.SkipWithError("no sample data");
    InstallListMessageColumns();
    MessageRequest request;
    request.Init(1);
    for (int32_t slot = 0; slot < 8; ++slot) request.SetTagObject(w.db.GetCityElement().GetCity(static_cast<uint32_t>(slot * 5)), slot);
    // Names, troops, the neighbours, a province and a governor.
    const std::string text = "{C0:50}{C1:61}{C2:74}{C3:76}{C4:53}{C5:52}{C6:55}{C7:58}";
    char out[1024];
    Interleaved(state, 1, [&](int32_t) {
        benchmark::DoNotOptimize(ExpandMessageTemplate(text, request, out, sizeof out - 1));
        benchmark::ClobberMemory();
    });
    RemoveListMessageColumns();
}

BENCHMARK(BM_CityHeaderClicks)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CityTechResorts)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CityMessageTags)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {
            {"city list header click and redraw, worst column, over a 1920 x 1200 copy", "BM_CityHeaderClicks", 2.0, false, "worst"},
            {"city technology re-sort (480 rows), worst column, over a 1920 x 1200 copy", "BM_CityTechResorts", 0.5, false, "worst"},
            {"message with eight city column tags, over a 1920 x 1200 copy", "BM_CityMessageTags", 0.05, false, "worst"},
        });
}
