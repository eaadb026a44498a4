// The event scene on the sample data and the sample world, each case against one opaque
// copy of a 1920 x 1200 surface (the DrawFrame benchmark's baseline), timed alternately
// in the same run (bench/lists/Interleaved.h, bench/BenchRatio.h); the goals are ratios
// to that copy:
//   BM_SceneRedraw        a whole redraw: three portraits, five pictures, the event map with
//                         40 tinted cities and 16 markers, the message window    <= 6 copies
//   BM_SceneIdle          a scene frame where only the markers blink             <= 0.5
//   BM_OpenEventMap/1024  the event map's sprites built (the 1280 x 960 land scaled, 40
//                         city sprites) and released, at 1024 x 576              <= 10
//   BM_OpenEventMap/1920  the same unscaled at 1920 x 1200                       <= 10
//   BM_ToningStep         one toning step on a 360 x 512 portrait                <= 0.05
//   BM_RecollectionFrame  a recollection frame with a portrait fading in         <= 1
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/lists/Interleaved.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/records/City.h"
#include "engine/MemoryAllocator.h"
#include "events/scene/EventMapView.h"
#include "events/scene/RecollectionWindow.h"
#include "events/scene/WindowEventScene.h"
#include "frame/Callback.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/world/RecollectionFixture.h"
#include "tools/world/World.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

constexpr uint32_t kFrameMs = 16;
// A line in the message window: "これから進軍する。"
constexpr const char kLine[] = "\x82\xb1\x82\xea\x82\xa9\x82\xe7\x90\x69\x8c\x52\x82\xb7\x82\xe9\x81\x42";

struct World : SampleMount {
    CGameData db;
    CVexorSurface source, target;
    CVexorFrameBuffer faces;
    World() : SampleMount(true, true) {
        InstallGameRules();
        InstallStrategyRules();
        CWorldBuilder(StandardWorldOptions()).Build(db);
        db.ResetGameData();
        benchlists::CreateCopySurfaces(source, target, &zngl::GetDefaultAllocator());
        if (ok && faces.Initialise(&zngl::GetDefaultAllocator())) SetFrameBuffer(&faces);
    }
    ~World() { SetFrameBuffer(nullptr); }
    void Copy() { benchlists::CopyWholeSurface(source, target); }
};
World& TheWorld() {
    static World world;
    return world;
}

// A display with the scene's walk open on it, the message window made.
struct Scene {
    platform::VirtualClockScope clock{10000};
    platform::HeadlessWindow window;
    CVexorDisplayManager display;
    DisplayScope scope{&display};
    CView root;
    CMesWin message;
    std::unique_ptr<CWindowEventScene> scene;

    Scene(int32_t w, int32_t h)
        : window(platform::WindowDesc{"bench", w, h}),
          display(w, h, &zngl::GetDefaultAllocator()),
          root({0, 0, w, h}, 0, nullptr, nullptr) {
        display.SetPresentWindow(&window);
        display.SetTopView(&root);
        CreateCallbackList(true);
        message.Create(&zngl::GetDefaultAllocator());
        SetMessageWindow(&message);
        scene = std::make_unique<CWindowEventScene>(&TheWorld().db);
        scene->BeginScene();
        scene->CreateLayers();
    }
    ~Scene() {
        scene->DestroyLayers();
        scene->EndScene(true);
        scene.reset();
        if (message.IsOpen()) message.Close();
        SetMessageWindow(nullptr);
        message.Destroy();
        CreateCallbackList(false);
    }
    void Command(int op, std::vector<int32_t> args) { scene->SceneCommand(op, args); }
    void Run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += kFrameMs) {
            platform::AdvanceVirtualClock(kFrameMs);
            scene->StepLayers(kFrameMs);
        }
    }
    // The event map with every city tinted by its owner (or force 0) and 16 markers.
    void ShowEventMap() {
        Command(30, {kEventMapCode});
        for (int c = 0; c < kMapCityCount; ++c) {
            const int32_t owner = TheWorld().db.GetCityElement().GetCity(static_cast<uint32_t>(c))->GetForceId();
            Command(77, {c, owner >= 0 ? owner : 0});
        }
        for (int p = 0; p < kMapMarkers; ++p) Command(79, {p * 4, 1});
        Run(1200);
    }
    // Three portraits in layout 2 and five pictures (officer pictures and illustrations).
    void ShowPortraitsAndPictures() {
        Command(39, {2});
        const int32_t officers[] = {1, 2, 3};
        for (int i = 0; i < 3; ++i) {
            Command(40, {officers[i], i});
            Command(41, {officers[i], i, 2});
        }
        const int32_t pictures[] = {139, 171, 172, 60, 145};
        for (int s = 0; s < 5; ++s) Command(45, {s, pictures[s], s % 3, 0});
        Run(1000);
    }
};

void BM_SceneRedraw(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Scene s(1920, 1200);
    s.ShowEventMap();
    s.ShowPortraitsAndPictures();
    s.message.Open();
    s.message.SayBy(1, kNameOnlyVariant, nullptr, kLine, false, 0);
    s.display.DrawFrame();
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

void BM_SceneIdle(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Scene s(1920, 1200);
    s.ShowEventMap();
    s.display.DrawFrame();
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            platform::AdvanceVirtualClock(kFrameMs);
            s.scene->StepLayers(kFrameMs);
            s.display.DrawFrame();
        });
        pair.B([&] { TheWorld().Copy(); });
        pair.EndRound();
    }
    pair.Report(state, {.a = "frame_ms", .b = "copy_ms", .scale = 1e3});
}

void BM_OpenEventMap(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    const bool large = state.range(0) == 1920;
    Scene s(large ? 1920 : 1024, large ? 1200 : 576);
    const EventMapPlacement placement = PlaceEventMap(large ? 1920 : 1024, large ? 1200 : 576);
    {
        CEvMapView warm;  // the land's first read fills the preload cache
        if (!warm.Setup(placement, 454650) || !warm.LandLoaded()) return state.SkipWithError("no event map pictures");
    }
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            CEvMapView view;
            view.Setup(placement, 454650);
            view.Release();
        });
        pair.B([&] { TheWorld().Copy(); });
        pair.EndRound();
    }
    pair.Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
}

void BM_ToningStep(benchmark::State& state) {
    CVexorSurface portrait;
    portrait.Create(360, 512, &zngl::GetDefaultAllocator());
    for (int32_t y = 0; y < 512; ++y)
        for (int32_t x = 0; x < 360; ++x) *portrait.PixelAt(x, y) = 0xFF000000u | uint32_t(x * 7 & 255) << 16 | uint32_t(y & 255) << 8 | 0x40;
    // One frame's share of a 400 ms sepia step: the increment from 100 to 110 of 255.
    const int32_t amount = ToningIncrement(100, 110);
    int round = 0;
    benchratio::RunInterleaved(
        state,
        [&] {
            if (++round % 2 == 0) portrait.Sepia(amount);
            else portrait.Grayscale(amount);
            benchmark::ClobberMemory();
        },
        [&] { TheWorld().Copy(); })
        .Report(state, {.a = "tone_us", .b = "copy_us", .scale = 1e6});
}

void BM_RecollectionFrame(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Scene s(1920, 1200);
    CGameData& db = TheWorld().db;
    MakeRecollectionFixture(db, db.GetCityElement().GetCity(0)->GetForceId());
    std::unique_ptr<RecollectionShow> show;
    uint32_t framesLeft = 0;
    // The first entry's portrait fades in from 4 s to 4.8 s: frames are timed in it.
    auto restart = [&] {
        show.reset();
        s.scene->DestroyLayers();
        s.scene->CreateLayers();
        show = std::make_unique<RecollectionShow>(db, *s.scene);
        show->Advance(0);
        for (uint32_t t = 0; t < 4016; t += kFrameMs) {
            show->Advance(kFrameMs);
            s.scene->StepLayers(kFrameMs);
        }
        s.display.DrawFrame();
        framesLeft = 40;
    };
    restart();
    if (show->Entries() < 2) return state.SkipWithError("too few recollection entries");
    benchratio::Interleaved pair;
    for (auto _ : state) {
        if (framesLeft == 0) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        --framesLeft;
        pair.A([&] {
            platform::AdvanceVirtualClock(kFrameMs);
            show->Advance(kFrameMs);
            s.scene->StepLayers(kFrameMs);
            s.display.DrawFrame();
        });
        pair.B([&] { TheWorld().Copy(); });
        pair.EndRound();
    }
    state.counters["area"] = static_cast<double>(s.display.LastFrame().presentedArea);
    state.counters["rects"] = s.display.LastFrame().rectCount;
    show.reset();
    pair.Report(state, {.a = "frame_ms", .b = "copy_ms", .scale = 1e3});
}

}  // namespace

BENCHMARK(BM_SceneRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneIdle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenEventMap)->Arg(1024)->Arg(1920)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToningStep)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RecollectionFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"a whole scene redrawn / one 1920x1200 copy", "BM_SceneRedraw", 6.0},
                                     {"an idle scene frame (markers only) / copy", "BM_SceneIdle", 0.5},
                                     {"the event map opened at 1024x576 / copy", "BM_OpenEventMap/1024", 10.0},
                                     {"the event map opened at 1920x1200 / copy", "BM_OpenEventMap/1920", 10.0},
                                     {"one toning step on a 360x512 portrait / copy", "BM_ToningStep", 0.05},
                                     {"a recollection frame with a portrait moving / copy", "BM_RecollectionFrame", 1.0}});
}
