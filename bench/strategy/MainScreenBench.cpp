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

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/surface/Blit.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "rules/core/GameRules.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/StrategyRules.h"
#include "strategy/screen/ForceMap.h"
#include "tools/world/World.h"

namespace {

struct Screen {
    platform::VirtualClockScope clock{10000};
    platform::HeadlessWindow window;
    CVexorDisplayManager display;
    DisplayScope scope{&display};
    Screen(int32_t w, int32_t h)
        : window(platform::WindowDesc{"bench", w, h}), display(w, h, &zngl::GetDefaultAllocator()) {
        display.SetPresentWindow(&window);
    }
};

struct World : SampleMount {
    CGameData db;
    CVexorSurface source, target;
    World() : SampleMount(true, true) {
        InstallGameRules();
        InstallStrategyRules();
        const CWorldBuilder builder(MapWorldOptions());
        builder.Build(db);
        builder.ApplyBalance();
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = db.GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, f == 0);
        db.ResetGameData();
        GetGame().SetGameState(0);
        zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
        source.Create(1920, 1200, &a);
        target.Create(1920, 1200, &a);
        for (int32_t y = 0; y < 1200; ++y)
            for (int32_t x = 0; x < 1920; ++x) *source.PixelAt(x, y) = 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255);
    }
    // The baseline: one opaque copy of the whole surface.
    void Copy() {
        BlitParams copy;
        InitBlitParams(copy, &source, {0, 0, 1920, 1200}, {0, 0, 1920, 1200}, 255, kNeutralColour, ScaleMode::OneToOne,
                       BlitOp::Copy);
        DispatchBlit(copy, &target);
        benchmark::ClobberMemory();
    }
};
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
    map->SetInputEnabled(1);
    s.display.DrawFrame();
    return map;
}

void BM_FullRedraw(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen s(1920, 1200);
    auto map = OpenMap(s);
    if (!map) return state.SkipWithError("no map");
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            s.display.InvalidateAll();
            s.display.DrawFrame();
        });
        pair.B([&] { TheWorld().Copy(); });
        pair.EndRound();
    }
    pair.Report(state, {.a = "redraw_ms", .b = "copy_ms", .scale = 1e3});
}

void BM_IdleFrame(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen s(1920, 1200);
    auto map = OpenMap(s);
    if (!map) return state.SkipWithError("no map");
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            platform::AdvanceVirtualClock(16);
            map->Tick();
            s.display.DrawFrame();
        });
        pair.B([&] { TheWorld().Copy(); });
        pair.EndRound();
    }
    pair.Report(state, {.a = "frame_ms", .b = "copy_ms", .scale = 1e3});
}

void BM_Setup(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    const bool large = state.range(0) == 1920;
    Screen s(large ? 1920 : 1024, large ? 1200 : 576);
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            CForceMap map(TheWorld().db);
            map.Setup(0, 1, &zngl::GetDefaultAllocator());
            map.ReleaseParts();
        });
        pair.B([&] { TheWorld().Copy(); });
        pair.EndRound();
    }
    pair.Report(state, {.a = "setup_ms", .b = "copy_ms", .scale = 1e3});
}

void BM_ReloadOwners(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen s(1920, 1200);
    auto map = OpenMap(s);
    if (!map) return state.SkipWithError("no map");
    const benchratio::Interleaved pair =
        benchratio::RunInterleaved(state, [&] { map->ReloadOwners(-1); }, [&] { TheWorld().Copy(); });
    pair.Report(state, {.a = "reload_us", .b = "copy_us", .scale = 1e6});
}

void BM_OpenCategory(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen s(1920, 1200);
    auto map = OpenMap(s);
    if (!map) return state.SkipWithError("no map");
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            map->OpenCommandPanel(1, nullptr);
            map->CloseCommandPanel();
        },
        [&] { TheWorld().Copy(); });
    pair.Report(state, {.a = "open_us", .b = "copy_us", .scale = 1e6});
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
