// The system-function window over the strategic main screen on the sample data and the
// sample world (1920 x 1200), each case against one opaque copy of a 1920 x 1200 surface,
// timed alternately in the same run (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_OpenSystemWindow   surface, eleven buttons, dimming start, first frame (and the close) <= 4
//   BM_DimmingFrame       one frame of the dimming fade behind the open window              <= 1.5
//   BM_OpenVersionWindow  surface, boxes, pictures, text, first frame (and the close)       <= 4
//   BM_IdleFrame          a frame with the system window open and the dimming settled       <= 0.5
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/strategy/MapBenchWorld.h"
#include "data/GameData.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/SystemWindow.h"
#include "strategy/screen/VersionWindow.h"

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

using World = benchstrategy::MapBenchWorld;
World& TheWorld() {
    static World world;
    return world;
}

// The player's force map open on a 1920 x 1200 screen, its parts hidden as the system
// window hides them; the benchmark is skipped without the sample data.
struct OpenScreen {
    Screen screen{1920, 1200};
    std::unique_ptr<CForceMap> map;
    explicit OpenScreen(benchmark::State& state) {
        if (TheWorld().ok) {
            map = std::make_unique<CForceMap>(TheWorld().db);
            if (map->Setup(std::max(0, GetPlayerCityId(TheWorld().db)), 1, &zngl::GetDefaultAllocator())) {
                map->ReloadOwners(-1);
                map->Open();
                map->ShowPartsOf(1, 1, 0, 1, 0);
                screen.display.DrawFrame();
            } else {
                map.reset();
            }
        }
        if (!map) state.SkipWithError(TheWorld().ok ? "no map" : "no sample data");
    }
    KinouWindowRecord Record() { return {&zngl::GetDefaultAllocator(), &TheWorld().db, 4096, 0x50000, map.get()}; }
};

template <class Measured>
void TimeFrames(benchmark::State& state, const char* counter, Measured measured) {
    benchratio::TimeFramesAgainstCopy(state, counter, measured, [] { TheWorld().Copy(); });
}

void BM_OpenSystemWindow(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.map) return;
    TimeFrames(state, "open_ms", [&] {
        CTacKinouWin window;
        window.Init(s.Record());
        window.Open();
        s.screen.display.DrawFrame();
        window.Close();
    });
}

void BM_DimmingFrame(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.map) return;
    CTacKinouWin window;
    window.Init(s.Record());
    window.Open();
    s.screen.display.DrawFrame();
    CVexorScreenEffect* dim = KinouDimEffect();
    TimeFrames(state, "dim_ms", [&] {
        // The fade runs 1000 ms: it starts again when it has settled.
        if (dim && !dim->IsFading()) {
            dim->Stop(true, 0);
            dim->Start(kKinouDimMs, 0x50000 - 1, kKinouDimLevel, 0);
        }
        platform::AdvanceVirtualClock(16);
        s.screen.display.DrawFrame();
    });
    window.Close();
}

void BM_OpenVersionWindow(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.map) return;
    TimeFrames(state, "open_ms", [&] {
        CTacVersionInfo window;
        window.Init({&zngl::GetDefaultAllocator(), &TheWorld().db, 4096, 0x50000});
        window.Open();
        s.screen.display.DrawFrame();
        window.Close();
    });
}

void BM_IdleFrame(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.map) return;
    CTacKinouWin window;
    window.Init(s.Record());
    window.Open();
    for (int i = 0; i < 80; ++i) {  // the dimming settles
        platform::AdvanceVirtualClock(16);
        s.screen.display.DrawFrame();
    }
    TimeFrames(state, "frame_ms", [&] {
        platform::AdvanceVirtualClock(16);
        s.map->Tick();
        s.screen.display.DrawFrame();
    });
    window.Close();
}

BENCHMARK(BM_OpenSystemWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DimmingFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenVersionWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"opening the system window / one 1920x1200 copy", "BM_OpenSystemWindow", 4.0},
                                     {"one frame of the dimming behind it / copy", "BM_DimmingFrame", 1.5},
                                     {"opening the version window / copy", "BM_OpenVersionWindow", 4.0},
                                     {"idle frame with the system window open / copy", "BM_IdleFrame", 0.5}});
}
