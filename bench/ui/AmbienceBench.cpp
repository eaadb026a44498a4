// The map and city ambience on the sample data and the sample world (display 1920 x 1200),
// each case against one opaque copy of a 1920 x 1200 surface timed alternately in the same
// run (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_BannerClashFrame  one clash frame of the quick battle's banner (band, panels shaken,
//                        counts, emblem), composed and presented                        <= 1
//   BM_MarchFrame        one frame of an army's march on the force map, composed and
//                        presented                                                     <= 0.25
//   BM_CitySkyFrame      one frame of the city view's birds in flight and its flyers
//                        animating over a still backdrop, composed and presented          <= 0.5
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/FaceScreen.h"
#include "bench/strategy/MapBenchWorld.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/FigureResources.h"
#include "graphics/sprite/AnimeManager.h"
#include "platform/Clock.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/ambience/CitySky.h"
#include "strategy/screen/ambience/InvasionEffect.h"
#include "strategy/screen/ambience/MapWarEffects.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;

benchstrategy::MapBenchWorld& TheWorld() {
    static benchstrategy::MapBenchWorld world;
    return world;
}

struct Screen : benchscreen::FaceScreen {
    Screen() : FaceScreen(kW, kH, 10000) {}
};

// The force map on city 3, every part shown, drawn once.
struct MapScreen : Screen {
    CForceMap map{TheWorld().db};
    bool ok = false;
    MapScreen() {
        ok = map.Setup(3, 0, &alloc) != 0;
        map.ReloadOwners(-1);
        map.Open();
        map.ShowPartsOf(1, 0, 0, 0, 0);
        display.DrawFrame();
    }
};

void BM_BannerClashFrame(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    MapScreen screen;
    CMapWarEffects banner(TheWorld().db);
    CGameData& db = TheWorld().db;
    const CCity* city = db.GetCityElement().GetCity(30);
    const int32_t defender = city ? city->Get(CityField::governor) : -1;
    const int32_t attacker = db.GetForceElement().GetForce(0)->Get(ForceField::ruler);
    if (!screen.ok || banner.Setup({attacker, 12000, defender, 9000, city->Get(CityField::battlefieldA), 0}) != 1)
        return state.SkipWithError("the banner was not built");
    banner.SetTroops(11800, 2300, 7900, 0);
    // Frames through a clash: the faces shake and the emblem pulses from frame to frame.
    uint32_t elapsed = 1000;
    benchratio::TimeFramesAgainstCopy(
        state, "frame_ms",
        [&] {
            elapsed += 33;
            banner.ComposeClash(elapsed);
            screen.display.DrawFrame();
        },
        [] { TheWorld().Copy(); });
    banner.Release();
}

void BM_MarchFrame(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    MapScreen screen;
    CResourceFigureSource figures;
    if (!screen.ok || !InitAnimeManager(figures)) return state.SkipWithError("no force map or no figure sheet");
    CTacInvasionEff march(TheWorld().db);
    if (!march.Setup(nullptr, 3, 30)) return state.SkipWithError("the march was not set up");
    uint32_t t = 300;
    benchratio::TimeFramesAgainstCopy(
        state, "frame_ms",
        [&] {
            t = t >= 1700 ? 300 : t + 16;
            march.DrawAt(t);
            screen.display.DrawFrame();
        },
        [] { TheWorld().Copy(); });
    march.Release();
    ShutdownAnimeManager();
}

void BM_CitySkyFrame(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen screen;
    // A still opaque backdrop under the sky, as the city's map is while nothing scrolls.
    CVexorSurface backdrop;
    backdrop.Create(kW, kH, &screen.alloc);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) *backdrop.PixelAt(x, y) = 0xFF406030u | uint32_t((x ^ y) & 63) << 8;
    CVexorSprite back;
    back.Create(&backdrop, 0, nullptr, kSpriteOpCopy);
    back.AddToScreen(screen.display.CurrentScreen());
    CBirdFlock birds;
    CAmbientFlyers& flyers = GetAmbientFlyers();
    if (!birds.Setup(&screen.alloc, 99) || !flyers.Setup(&screen.alloc)) return state.SkipWithError("no sky");
    // Birds in flight over the view: the left edge at -1200 puts every bird in sight.
    for (int f = 0; f < 3000; ++f) birds.Update(-1200, 0);
    screen.display.DrawFrame();
    benchratio::TimeFramesAgainstCopy(
        state, "frame_ms",
        [&] {
            platform::AdvanceVirtualClock(16);
            flyers.Update();
            birds.Update(-1200, 0);
            screen.display.DrawFrame();
        },
        [] { TheWorld().Copy(); });
    state.counters["birds"] = birds.ActiveCount();
    flyers.Teardown();
    birds.Release();
}

BENCHMARK(BM_BannerClashFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarchFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CitySkyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"one banner clash frame / one 1920x1200 copy", "BM_BannerClashFrame", 1.0},
                                     {"one march frame / copy", "BM_MarchFrame", 0.25},
                                     {"one frame of the city's birds and flyers / copy", "BM_CitySkyFrame", 0.5}});
}
