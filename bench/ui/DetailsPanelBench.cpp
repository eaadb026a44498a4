// The details panels at 1920 x 1200, each figure a ratio to one full-screen opaque copy
// timed alternately with it in the same run (bench/BenchRatio.h):
//   opening the city panel over the 40 cities and closing it       goal: at most 10 copies
//   switching the city as a list click does                          goal: at most 3 copies
//   the first frame of a page slide (both pages drawn)               goal: at most 2 copies
//   each further slide frame                                         goal: at most 0.5 copies
//   an idle frame with the minimap pulsing                           goal: at most 0.2 copies
//   opening the force panel on its technique page and closing it     goal: at most 10 copies
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR) over the command world, force 0 the player's.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/Surface.h"
#include "lists/ListReferences.h"
#include "rules/core/GameRules.h"
#include "tools/world/World.h"
#include "ui/details/CityDetails.h"
#include "ui/details/forces/DetailsInfoForce.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;

struct SampleData : SampleMount {
    std::unique_ptr<CGameData> world = std::make_unique<CGameData>();
    std::unique_ptr<ListReferenceScope> words;
    std::vector<ListItem> cities;
    std::vector<ListItem> forces;
    // What the windowed program's strategy phase holds while a month runs, when the panels
    // open from its lists: its shared sets and the tooltip balloon (with its cards' sets).
    CImageSetHold strategyPhase;
    BalloonHolder balloon;
    SampleData() : SampleMount(true, true) {
        if (!ok) return;
        strategyPhase.Hold({97, 0, 1, 96, 180});
        CreateBalloonInfo(balloon, nullptr);
        InstallGameRules();
        const CWorldBuilder builder(CommandWorldOptions());
        builder.Build(*world);
        builder.ApplyBalance();
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = world->GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, f == 0);
        world->ResetGameData();
        words = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(world.get()));
        for (uint32_t c = 0; c < 40; ++c)
            if (CCity* city = world->GetCityElement().GetCity(c)) {
                ListItem i;
                i.record = city;
                cities.push_back(i);
            }
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = world->GetForceElement().GetForce(f); force && force->IsValid()) {
                ListItem i;
                i.record = force;
                forces.push_back(i);
            }
        ok = cities.size() == 40 && !forces.empty();
    }
    ~SampleData() {
        words.reset();
        DestroyBalloonInfo(balloon);
        strategyPhase.Release();
    }
};
SampleData& Data() {
    static SampleData data;
    return data;
}

struct Screen : benchscreen::HeadlessScreen {
    Screen() : HeadlessScreen(kW, kH, 0) {}
};

// The baseline: one full-screen opaque copy.
struct FullCopy {
    CVexorSurface from, to;
    FullCopy() {
        from.Create(kW, kH, &zngl::GetDefaultAllocator());
        to.Create(kW, kH, &zngl::GetDefaultAllocator());
        from.FillRect({0, 0, kW, kH}, 0xFF304050u, 0);
    }
    void operator()() { to.Copy(&from, {0, 0, kW, kH}, 0, 0); }
};

// An open city panel over the 40 cities.
struct OpenPanel {
    CDetailsInfoCity panel{*Data().world};
    OpenPanel() {
        panel.Setup(DetailsCreateRecord(nullptr, kCityScreenId));
        panel.SetItemList(Data().cities.data());
        panel.SetItemCount(static_cast<int32_t>(Data().cities.size()));
        panel.SetCurrentCity(0);
        ResetModalState();
        panel.Open();
    }
    ~OpenPanel() { panel.DestroyPanel(); }
};

void BM_OpenCityPanel(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            OpenPanel p;
            benchmark::DoNotOptimize(&p);
        },
        copy);
    pair.Report(state, {.a = "open_us", .b = "copy_us", .scale = 1e6});
}

void BM_SwitchCity(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    OpenPanel p;
    int32_t city = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            city = (city + 1) % 40;
            p.panel.SetCurrentCity(city);
            p.panel.RefreshCity();
        },
        copy);
    pair.Report(state, {.a = "switch_us", .b = "copy_us", .scale = 1e6});
}

// One slide frame timed: the first (both pages drawn into the double-width surface) or a
// later one (the source rectangle moves); the slide is run to its end untimed.
void SlideFrames(benchmark::State& state, bool first) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    OpenPanel p;
    benchratio::Interleaved pair;
    int32_t page = 0;
    for (auto _ : state) {
        page = page == 0 ? 1 : 0;
        p.panel.SelectPage(page);
        if (!first) p.panel.OnFrame(16);
        pair.A([&] { p.panel.OnFrame(16); });
        pair.B(copy);
        pair.EndRound();
        p.panel.OnFrame(500);
    }
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
}
void BM_FirstSlideFrame(benchmark::State& state) { SlideFrames(state, true); }
void BM_LaterSlideFrame(benchmark::State& state) { SlideFrames(state, false); }

void BM_IdleFrame(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    OpenPanel p;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(state, [&] { p.panel.OnFrame(16); }, copy);
    pair.Report(state, {.a = "idle_us", .b = "copy_us", .scale = 1e6});
}

void BM_OpenForceTechniques(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    const auto* first = static_cast<const CForce*>(Data().forces[0].record);
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            CDetailsInfoForce panel;
            panel.SetDatabase(Data().world.get());
            panel.Setup(DetailsCreateRecord(nullptr, kForceScreenId));
            panel.SetItemList(Data().forces.data());
            panel.SetItemCount(static_cast<int32_t>(Data().forces.size()));
            panel.SetCurrentForce(first->GetId());
            panel.SetCurrentPage(1);
            ResetModalState();
            panel.Open();
            benchmark::DoNotOptimize(&panel);
            panel.DestroyPanel();
        },
        copy);
    pair.Report(state, {.a = "open_us", .b = "copy_us", .scale = 1e6});
}

BENCHMARK(BM_OpenCityPanel)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SwitchCity)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FirstSlideFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LaterSlideFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenForceTechniques)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"opening the city panel over 40 cities / copy", "BM_OpenCityPanel", 10.0},
                                     {"switching the city by a list click / copy", "BM_SwitchCity", 3.0},
                                     {"the first frame of a page slide / copy", "BM_FirstSlideFrame", 2.0},
                                     {"a further slide frame / copy", "BM_LaterSlideFrame", 0.5},
                                     {"an idle frame with the minimap pulsing / copy", "BM_IdleFrame", 0.2},
                                     {"opening the force panel on its technique page / copy", "BM_OpenForceTechniques", 10.0}});
}
