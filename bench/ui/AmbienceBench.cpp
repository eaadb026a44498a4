// The map and city ambience on the sample data and the sample world (display 1920 x 1200),
// each case against one opaque copy of a 1920 x 1200 surface timed alternately in the same
// run (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_BannerClashFrame  one clash frame of the quick battle's banner (band, panels shaken,
//                        counts, emblem), composed and presented                        <= 1
//   BM_MarchFrame        one frame of an army's march on the force map, composed and
//                        presented                                                     <= 0.25
//   BM_CitySkyFrame      one frame of the city view's birds in flight and its flyers
//                        animating over a still backdrop, composed and presented          <= 0.5
//   BM_TownUpdate        one frame step of the city's town with full pools (384 walkers and
//                        16 pillars on the largest layout)                             <= 0.25
//   BM_CityIdleFrame     an idle city-view frame: the town, the birds and the flyers
//                        animating, composed and presented: the city view's own idle
//                        frame in the defined state of bench/strategy/CityViewBenchWorld.h
//                        (the same frames as the city view bench's BM_IdleFrame)         <= 0.5
//   BM_TownSetup         the town's set-up on the largest layout (and its teardown)      <= 2
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/FaceScreen.h"
#include "bench/strategy/CityViewBenchWorld.h"
#include "bench/strategy/MapBenchWorld.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/resources/FigureResources.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/sprite/AnimeManager.h"
#include "platform/Clock.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/ambience/CitySky.h"
#include "strategy/screen/ambience/InvasionEffect.h"
#include "strategy/screen/ambience/MapWarEffects.h"
#include "strategy/screen/ambience/TownLife.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;

// The city view's world (the map world with the player city's twelve facilities), shared
// with the idle city-view frame.
benchstrategy::MapBenchWorld& TheWorld() { return benchstrategy::TheCityViewWorld(); }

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

// A still opaque backdrop under the sky, as the city's map is while nothing scrolls.
struct StillBackdrop {
    CVexorSurface surface;
    CVexorSprite sprite;
    explicit StillBackdrop(Screen& screen) {
        surface.Create(kW, kH, &screen.alloc);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) *surface.PixelAt(x, y) = 0xFF406030u | uint32_t((x ^ y) & 63) << 8;
        sprite.Create(&surface, 0, nullptr, kSpriteOpCopy);
        sprite.AddToScreen(screen.display.CurrentScreen());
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

// A flat ground and a city of the largest layout whose count fills every pool.
class BenchGround : public ITownGround {
public:
    int32_t CellHeight(int32_t, int32_t) const override { return 0; }
    TownPoint CellScreen(int32_t cx, int32_t cy) const override { return {cx * 15, cy * 11}; }
    int32_t CellDepth(int32_t cx, int32_t cy) const override { return cx + cy; }
    void SetCell(int32_t, int32_t, TownPoint, int32_t) override {}
    TownPoint WorldToScreen(TownPoint w, int32_t height, int32_t& depth) const override {
        depth = w.y >> 10;
        return {(w.x >> 10) * 3 / 10, ((w.y >> 10) - height) * 3 / 10};
    }
};
class BenchFacts : public ITownFacts {
public:
    int32_t Layout(int32_t) const override { return kLargest; }
    int32_t WalkerCount(int32_t) const override { return kTownMaxWalkers; }
    bool IsPlayerCity(int32_t) const override { return true; }
    bool FacilityCell(int32_t f, TownPoint& cell) const override {
        cell = {80 + f * 8, 90 + f * 6};
        return true;
    }
    int32_t FacilityType(int32_t f) const override { return f; }
    int32_t FacilityKind(int32_t f) const override { return f % 8; }
    int32_t StateClass(int32_t f) const override { return f % 3; }
    static constexpr int32_t kLargest = 3;  // 52 junctions, 68 roads
};

// The townspeople's sheets of the sample data's effect animations, loaded while a case runs
// (unless the program's manager is already up).
struct TownSheets {
    CResourceEffectAnimeSource source{kEffectAnimeTableResource};
    bool own = false;
    TownSheets() {
        if (!GetEffectAnimeManager()) own = InitEffectAnimeManager(source, 0);
    }
    ~TownSheets() {
        if (own) ShutdownEffectAnimeManager();
    }
    TownSheets(const TownSheets&) = delete;
    TownSheets& operator=(const TownSheets&) = delete;
};

struct BenchTown {
    TownSheets sheets;
    BenchGround ground;
    BenchFacts facts;
    std::array<int32_t, 12> facilities{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    bool ok = false;
    explicit BenchTown(zngl::IMemoryAllocator* alloc) {
        InitTownLife();
        SetTownEnvironment(&ground, nullptr, &facts);
        ok = SetupTownLife(3, facilities, 12, alloc);
        StepTownLife(16);  // the residents
        // The set-up's 400 draws leave room in the pools: fill every one, road by road.
        TownLife& t = GetTownLife();
        for (int32_t kind = 0; kind < kTownWalkerKinds; ++kind)
            for (int32_t r = 0; ActiveTownFigures(kind) < kTownWalkerPool && r < 64 * kTownRoads; ++r) {
                CCitizenRoad& road = t.roads[static_cast<std::size_t>(r % t.roadCount)];
                if (road.HasFreeOccupantSlot()) SpawnCitizenOnRoad(kind, &road, (r * 37) % 256, 40);
            }
    }
    ~BenchTown() {
        TeardownTownLife();
        SetTownEnvironment(nullptr, nullptr, nullptr);
    }
    static int32_t Walkers() {
        int32_t n = 0;
        for (int32_t k = 0; k < kTownWalkerKinds; ++k) n += ActiveTownFigures(k);
        return n;
    }
};

void BM_TownUpdate(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    zngl::IMemoryAllocator& alloc = zngl::GetDefaultAllocator();
    BenchTown town(&alloc);
    if (!town.ok) return state.SkipWithError("no town");
    // Let the walkers spread over the streets first.
    for (int f = 0; f < 300; ++f) StepTownLife(16);
    benchratio::TimeFramesAgainstCopy(state, "frame_ms", [&] { StepTownLife(16); }, [] { TheWorld().Copy(); });
    state.counters["figures"] = BenchTown::Walkers() + ActiveTownFigures(kTownPillarKind);
}

// One frame of the city view's sky over a still backdrop.
void BM_CitySkyFrame(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen screen;
    StillBackdrop backdrop(screen);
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
    const FrameStats& last = screen.display.LastFrame();
    state.counters["rects"] = last.rectCount;
    state.counters["area_share"] = static_cast<double>(last.presentedArea) / (double{kW} * kH);
    flyers.Teardown();
    birds.Release();
}

// The city view's idle frame: after the untimed warm-up, a fixed number of frames, each after
// its untimed frames between (bench/strategy/CityViewBenchWorld.h).
void BM_CityIdleFrame(benchmark::State& state) {
    benchstrategy::IdleCityView idle(state);
    if (!idle.view) return;
    benchstrategy::TimeIdleFrames(state, idle);
    state.counters["birds"] = idle.view->Birds().ActiveCount();
    state.counters["walkers"] = BenchTown::Walkers();
}

void BM_TownSetup(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    zngl::IMemoryAllocator& alloc = zngl::GetDefaultAllocator();
    BenchGround ground;
    BenchFacts facts;
    const std::array<int32_t, 12> facilities{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    TownSheets sheets;
    InitTownLife();
    SetTownEnvironment(&ground, nullptr, &facts);
    bool ok = true;
    benchratio::TimeFramesAgainstCopy(
        state, "frame_ms",
        [&] {
            ok = SetupTownLife(3, facilities, 12, &alloc) && ok;
            TeardownTownLife();
        },
        [] { TheWorld().Copy(); });
    SetTownEnvironment(nullptr, nullptr, nullptr);
    if (!ok) state.SkipWithError("the town was not set up");
}

BENCHMARK(BM_BannerClashFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MarchFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CitySkyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TownUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CityIdleFrame)->Iterations(benchstrategy::kIdleSamples)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TownSetup)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"one banner clash frame / one 1920x1200 copy", "BM_BannerClashFrame", 1.0},
                                     {"one march frame / copy", "BM_MarchFrame", 0.25},
                                     {"one frame of the city's birds and flyers / copy", "BM_CitySkyFrame", 0.5},
                                     {"the town's frame step with full pools / copy", "BM_TownUpdate", 0.25},
                                     {"an idle city-view frame with town, birds and flyers / copy", "BM_CityIdleFrame", 0.5},
                                     {"the town's set-up on the largest layout / copy", "BM_TownSetup", 2.0}});
}
