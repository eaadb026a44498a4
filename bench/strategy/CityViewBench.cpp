// The city view on the sample data and the sample world's player city with twelve
// facilities (1920 x 1200), each case against one opaque copy of a 1920 x 1200 surface,
// timed alternately in the same run (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_FullRedraw     the city view composed whole (tiles, 12 buildings, plates, panels)  <= 6
//   BM_IdleFrame      a frame with the effects running and no hover change, in the defined
//                     state of bench/strategy/CityViewBenchWorld.h                          <= 0.5
//   BM_CameraFrame    the step of a camera-move frame: the scroll of the tiles and markers
//                     and RefreshButtons of 12 plates (the composition that follows is the
//                     full redraw's)                                                         <= 2
//   BM_Setup/1920     CTacDomainCity::Setup and its release on 1920 x 1200                   <= 10
//   BM_Setup/1024     the same on 1024 x 576                                                 <= 10
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/strategy/CityViewBenchWorld.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "strategy/screen/city/CityView.h"

namespace {

using Screen = benchscreen::WindowScreen;
using benchstrategy::TheCityViewWorld;

struct OpenScreen {
    Screen screen{1920, 1200};
    std::unique_ptr<CTacDomainCity> view;
    explicit OpenScreen(benchmark::State& state) {
        if (TheCityViewWorld().ok) view = benchstrategy::OpenCityView(screen.display);
        if (!view) state.SkipWithError(TheCityViewWorld().ok ? "no city view" : "no sample data");
    }
};

template <class Measured>
void TimeFrames(benchmark::State& state, const char* counter, Measured measured) {
    benchratio::TimeFramesAgainstCopy(state, counter, measured, [] { TheCityViewWorld().Copy(); });
}

void BM_FullRedraw(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.view) return;
    TimeFrames(state, "redraw_ms", [&] {
        s.screen.display.InvalidateAll();
        s.screen.display.DrawFrame();
    });
}

// The idle frame in its defined state (bench/strategy/CityViewBenchWorld.h): after the
// untimed warm-up, a fixed number of frames, each after its untimed frames between.
void BM_IdleFrame(benchmark::State& state) {
    benchstrategy::IdleCityView idle(state);
    if (!idle.view) return;
    benchstrategy::TimeIdleFrames(state, idle);
}

void BM_CameraFrame(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.view) return;
    const VxPoint home = s.view->HomeScroll();
    bool down = false;
    TimeFrames(state, "camera_ms", [&] {
        // Each frame starts a fresh move and takes its first eased step.
        down = !down;
        s.view->StartCameraMove({home.x, home.y + (down ? 120 : 0)});
        platform::AdvanceVirtualClock(16);
        s.view->Tick();
        platform::AdvanceVirtualClock(40);
        s.view->Tick();
    });
}

void BM_Setup(benchmark::State& state) {
    if (!TheCityViewWorld().ok) return state.SkipWithError("no sample data");
    const bool large = state.range(0) == 1920;
    Screen s(large ? 1920 : 1024, large ? 1200 : 576);
    TimeFrames(state, "setup_ms", [&] {
        CTacDomainCity view(TheCityViewWorld().db);
        view.Setup(TheCityViewWorld().City(), 1, &zngl::GetDefaultAllocator());
        view.ReleaseParts();
    });
}

BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleFrame)->Iterations(benchstrategy::kIdleSamples)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CameraFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Setup)->Arg(1920)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"the city view redrawn whole / one 1920x1200 copy", "BM_FullRedraw", 6.0},
                                     {"idle frame (effects, no hover change) / copy", "BM_IdleFrame", 0.5},
                                     {"camera-move frame (scroll, 12 plates) / copy", "BM_CameraFrame", 2.0},
                                     {"CTacDomainCity::Setup at 1920x1200 / copy", "BM_Setup/1920", 10.0},
                                     {"CTacDomainCity::Setup at 1024x576 / copy", "BM_Setup/1024", 10.0}});
}
