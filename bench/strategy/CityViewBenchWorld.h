// The city view the benchmarks open: the sample world's player city with twelve
// facilities on a 1920 x 1200 display, and its idle frame in a defined state.
//
// The idle frame's cost follows the sky: how many flyers and shadows stand in sight and
// move, and how many birds cross, changes over minutes of play while the town's walkers and
// the pools stay as they are from the first frame (65 walkers, 7 pillars; 6-13 of the 16
// flyers from the first frame, 1-10 of the 15 birds after some 40 s). Over 15 minutes the area
// a frame presents swings between 60 000 and 410 000 pixels, the first 17 s near 65 000, the
// whole mean near 200 000; nothing grows without end. A frame timed right after the opening
// would measure the first seconds only, and a run that times more frames would reach further
// into the sky's course. So the view first runs 40 s untimed, past the birds' rise, and each
// timed frame then follows 19 untimed ones (ticked, composed once, presented): a fixed number
// of samples (kIdleSamples) spread evenly over the next 320 s, the same frames in every run
// whatever the bench's time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/strategy/MapBenchWorld.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/sprite/EffectAnime.h"
#include "platform/Clock.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/CityView.h"
#include "strategy/screen/city/CityView.h"
#include "tools/world/SampleCityFacilities.h"

namespace benchstrategy {

inline void TwelveFacilities(CGameData& db) { world::FillSampleCityFacilities(db, std::max(0, GetPlayerCityId(db))); }

// The map world with the player city's twelve facilities and the effect animations.
struct CityViewWorld : MapBenchWorld {
    CResourceEffectAnimeSource effects{kEffectAnimeTableResource};
    bool ownEffects = false;
    CityViewWorld() : MapBenchWorld(&TwelveFacilities) {
        if (ok && !GetEffectAnimeManager()) {
            ownEffects = InitEffectAnimeManager(effects, 0);
            if (ownEffects) LoadEffectAnimeData(0);
        }
        ClearFacilityWorkFlags();
    }
    ~CityViewWorld() {
        if (ownEffects) ShutdownEffectAnimeManager();
    }
    CityViewWorld(const CityViewWorld&) = delete;
    CityViewWorld& operator=(const CityViewWorld&) = delete;
    int32_t City() { return std::max(0, GetPlayerCityId(db)); }
};

inline CityViewWorld& TheCityViewWorld() {
    static CityViewWorld world;
    return world;
}

// The player city's view opened on the current display, every part shown, drawn once.
inline std::unique_ptr<CTacDomainCity> OpenCityView(CVexorDisplayManager& display) {
    CityViewWorld& w = TheCityViewWorld();
    auto view = std::make_unique<CTacDomainCity>(w.db);
    if (!view->Setup(w.City(), 1, &zngl::GetDefaultAllocator())) return nullptr;
    view->Open();
    view->ShowPartsOf(1, 1, 1, 1, 1);
    view->SetInputWord(1);
    view->Tick();
    display.DrawFrame();
    return view;
}

inline constexpr uint32_t kIdleFrameMs = 16;
inline constexpr int32_t kIdleWarmUpFrames = 40000 / kIdleFrameMs;  // 40 s
inline constexpr int32_t kIdleFramesBetween = 19;                   // untimed frames before each timed one
inline constexpr int64_t kIdleSamples = 1000;                       // 1000 x 20 frames of 16 ms: 320 s

// The opened city view (1920 x 1200, the virtual clock from 10 s) run through its warm-up.
struct IdleCityView {
    benchscreen::WindowScreen screen{1920, 1200};
    std::unique_ptr<CTacDomainCity> view;
    explicit IdleCityView(benchmark::State& state) {
        if (TheCityViewWorld().ok) view = OpenCityView(screen.display);
        if (!view) {
            state.SkipWithError(TheCityViewWorld().ok ? "no city view" : "no sample data");
            return;
        }
        Skip(kIdleWarmUpFrames);
    }
    // One idle frame: 16 ms on, the view's tick, composed and presented.
    void Frame() {
        platform::AdvanceVirtualClock(kIdleFrameMs);
        view->Tick();
        screen.display.DrawFrame();
    }
    // `frames` frames' ticks, the changes composed and presented once at the end: the state
    // a frame-by-frame run reaches, for the cost of one larger frame.
    void Skip(int32_t frames) {
        for (int32_t f = 0; f < frames; ++f) {
            platform::AdvanceVirtualClock(kIdleFrameMs);
            view->Tick();
        }
        screen.display.DrawFrame();
    }
    // What comes before each timed frame.
    void BeforeSample() { Skip(kIdleFramesBetween); }
};

// Times the idle frames of the defined state against the world's full-screen copy: each round
// runs its untimed frames and an untimed copy, then times the copy and the frame. The copy so
// runs over pixels a copy has just read and written, as a run of copies alone leaves the caches,
// and the frame after a copy, as in a run of frames and copies; the untimed frames between do
// not weigh on either. Reports frame_ms, copy_ms, the ratio, the rectangles of the last frame
// and the share of the display the timed frames presented, on average.
inline void TimeIdleFrames(benchmark::State& state, IdleCityView& idle) {
    CityViewWorld& w = TheCityViewWorld();
    benchratio::Interleaved pair;
    int64_t presented = 0, frames = 0;
    for (auto _ : state) {
        idle.BeforeSample();
        w.Copy();
        pair.B([&] { w.Copy(); });
        pair.A([&] { idle.Frame(); });
        pair.EndRound();
        presented += idle.screen.display.LastFrame().presentedArea;
        ++frames;
    }
    pair.Report(state, {.a = "frame_ms", .b = "copy_ms", .scale = 1e3});
    const CVexorDisplayManager& d = idle.screen.display;
    state.counters["rects"] = d.LastFrame().rectCount;
    if (frames > 0)
        state.counters["area_share"] =
            static_cast<double>(presented) / static_cast<double>(frames) / (static_cast<double>(d.Width()) * d.Height());
}

}  // namespace benchstrategy
