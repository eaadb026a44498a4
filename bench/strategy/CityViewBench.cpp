// The city view on the sample data and the sample world's player city with twelve
// facilities (1920 x 1200), each case against one opaque copy of a 1920 x 1200 surface,
// timed alternately in the same run (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_FullRedraw     the city view composed whole (tiles, 12 buildings, plates, panels)  <= 6
//   BM_IdleFrame      a frame with the effects running and no hover change                  <= 0.5
//   BM_CameraFrame    the step of a camera-move frame: the scroll of the tiles and markers
//                     and RefreshButtons of 12 plates (the composition that follows is the
//                     full redraw's)                                                         <= 2
//   BM_Setup/1920     CTacDomainCity::Setup and its release on 1920 x 1200                   <= 10
//   BM_Setup/1024     the same on 1024 x 576                                                 <= 10
#include <benchmark/benchmark.h>

#include "bench/BenchScreen.h"

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/strategy/MapBenchWorld.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/sprite/EffectAnime.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/CityView.h"
#include "strategy/screen/city/CityView.h"
#include "tools/world/SampleCityFacilities.h"

namespace {

using Screen = benchscreen::WindowScreen;

void TwelveFacilities(CGameData& db) { world::FillSampleCityFacilities(db, std::max(0, GetPlayerCityId(db))); }

struct World : benchstrategy::MapBenchWorld {
    CResourceEffectAnimeSource effects{kEffectAnimeTableResource};
    bool ownEffects = false;
    World() : MapBenchWorld(&TwelveFacilities) {
        if (ok && !GetEffectAnimeManager()) {
            ownEffects = InitEffectAnimeManager(effects, 0);
            if (ownEffects) LoadEffectAnimeData(0);
        }
        ClearFacilityWorkFlags();
    }
    ~World() {
        if (ownEffects) ShutdownEffectAnimeManager();
    }
    int32_t City() { return std::max(0, GetPlayerCityId(db)); }
};
World& TheWorld() {
    static World world;
    return world;
}

std::unique_ptr<CTacDomainCity> OpenView(Screen& s) {
    auto view = std::make_unique<CTacDomainCity>(TheWorld().db);
    if (!view->Setup(TheWorld().City(), 1, &zngl::GetDefaultAllocator())) return nullptr;
    view->Open();
    view->ShowPartsOf(1, 1, 1, 1, 1);
    view->SetInputEnabled(1);
    view->Tick();
    s.display.DrawFrame();
    return view;
}

struct OpenScreen {
    Screen screen{1920, 1200};
    std::unique_ptr<CTacDomainCity> view;
    explicit OpenScreen(benchmark::State& state) {
        if (TheWorld().ok) view = OpenView(screen);
        if (!view) state.SkipWithError(TheWorld().ok ? "no city view" : "no sample data");
    }
};

template <class Measured>
void TimeFrames(benchmark::State& state, const char* counter, Measured measured) {
    benchratio::TimeFramesAgainstCopy(state, counter, measured, [] { TheWorld().Copy(); });
}

void BM_FullRedraw(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.view) return;
    TimeFrames(state, "redraw_ms", [&] {
        s.screen.display.InvalidateAll();
        s.screen.display.DrawFrame();
    });
}

// What the frames drew: the rectangles of the last one and the share of the display the
// frames presented, on average.
void ReportArea(benchmark::State& state, const CVexorDisplayManager& display, int64_t presented, int64_t frames) {
    state.counters["rects"] = display.LastFrame().rectCount;
    if (frames > 0)
        state.counters["area_share"] =
            static_cast<double>(presented) / static_cast<double>(frames) / (static_cast<double>(display.Width()) * display.Height());
}

void BM_IdleFrame(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.view) return;
    int64_t presented = 0, frames = 0;
    TimeFrames(state, "frame_ms", [&] {
        platform::AdvanceVirtualClock(16);
        s.view->Tick();
        s.screen.display.DrawFrame();
        presented += s.screen.display.LastFrame().presentedArea;
        ++frames;
    });
    ReportArea(state, s.screen.display, presented, frames);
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
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    const bool large = state.range(0) == 1920;
    Screen s(large ? 1920 : 1024, large ? 1200 : 576);
    TimeFrames(state, "setup_ms", [&] {
        CTacDomainCity view(TheWorld().db);
        view.Setup(TheWorld().City(), 1, &zngl::GetDefaultAllocator());
        view.ReleaseParts();
    });
}

BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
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
