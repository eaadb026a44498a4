// The strategic main screen on the sample data and the sample world (1920 x 1200), each
// case against one opaque copy of a 1920 x 1200 surface, timed alternately in the same
// run (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_FullRedraw     the force map composed whole (every part dirty)       <= 6 copies
//   BM_IdleFrame      a frame where only the focus marker and tribes move   <= 0.5
//   BM_Setup/1920     CForceMap::Setup and its release on 1920 x 1200       <= 10
//   BM_Setup/1024     the same on 1024 x 576                                 <= 10
//   BM_ReloadOwners   40 territories and their marks                         <= 2
//   BM_OpenCategory   category 1: four checks, the frame and its buttons     <= 1
#include <benchmark/benchmark.h>

#include "bench/BenchScreen.h"

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/strategy/MapBenchWorld.h"
#include "bench/lists/Interleaved.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "rules/core/GameRules.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/StrategyRules.h"
#include "strategy/screen/ForceMap.h"
#include "tools/world/World.h"

namespace {

using Screen = benchscreen::WindowScreen;

using World = benchstrategy::MapBenchWorld;
World& TheWorld() {
    static World world;
    return world;
}

// A player's force map, open with every part shown.
std::unique_ptr<CForceMap> OpenMap(Screen& s) {
    auto map = std::make_unique<CForceMap>(TheWorld().db);
    if (!map->Setup(std::max(0, GetPlayerCityId(TheWorld().db)), 1, &zngl::GetDefaultAllocator())) return nullptr;
    map->ReloadOwners(-1);
    map->Open();
    map->ShowPartsOf(1, 1, 1, 0, 1);
    map->SetInputWord(1);
    s.display.DrawFrame();
    return map;
}

// The sample world's map open on a 1920 x 1200 screen; the benchmark is skipped without it.
struct OpenScreen {
    Screen screen{1920, 1200};
    std::unique_ptr<CForceMap> map;
    explicit OpenScreen(benchmark::State& state) {
        if (TheWorld().ok) map = OpenMap(screen);
        if (!map) state.SkipWithError(TheWorld().ok ? "no map" : "no sample data");
    }
};

// One timed call of `measured` against one copy a round, reported in milliseconds.
template <class Measured>
void TimeFrames(benchmark::State& state, const char* counter, Measured measured) {
    benchratio::TimeFramesAgainstCopy(state, counter, measured, [] { TheWorld().Copy(); });
}
// Short calls batched against batches of copies, reported in microseconds.
template <class Measured>
void TimeCalls(benchmark::State& state, const char* counter, Measured measured) {
    const benchratio::Interleaved pair = benchratio::RunInterleaved(state, measured, [] { TheWorld().Copy(); });
    pair.Report(state, {.a = counter, .b = "copy_us", .scale = 1e6});
}

void BM_FullRedraw(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.map) return;
    TimeFrames(state, "redraw_ms", [&] {
        s.screen.display.InvalidateAll();
        s.screen.display.DrawFrame();
    });
}

void BM_IdleFrame(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.map) return;
    TimeFrames(state, "frame_ms", [&] {
        platform::AdvanceVirtualClock(16);
        s.map->Tick();
        s.screen.display.DrawFrame();
    });
}

void BM_Setup(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    const bool large = state.range(0) == 1920;
    Screen s(large ? 1920 : 1024, large ? 1200 : 576);
    TimeFrames(state, "setup_ms", [&] {
        CForceMap map(TheWorld().db);
        map.Setup(0, 1, &zngl::GetDefaultAllocator());
        map.ReleaseParts();
    });
}

void BM_ReloadOwners(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.map) return;
    TimeCalls(state, "reload_us", [&] { s.map->ReloadOwners(-1); });
}

void BM_OpenCategory(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.map) return;
    TimeCalls(state, "open_us", [&] {
        s.map->OpenCommandPanel(1, nullptr);
        s.map->CloseCommandPanel();
    });
}

BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Setup)->Arg(1920)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReloadOwners)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenCategory)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"the force map redrawn whole / one 1920x1200 copy", "BM_FullRedraw", 6.0},
                                     {"idle frame (focus marker, tribes) / copy", "BM_IdleFrame", 0.5},
                                     {"CForceMap::Setup at 1920x1200 / copy", "BM_Setup/1920", 10.0},
                                     {"CForceMap::Setup at 1024x576 / copy", "BM_Setup/1024", 10.0},
                                     {"ReloadOwners (40 territories and marks) / copy", "BM_ReloadOwners", 2.0},
                                     {"opening category 1 / copy", "BM_OpenCategory", 1.0}});
}
