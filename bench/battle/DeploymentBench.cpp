// The deployment scene on a headless 1920 x 1200 display over the sample world's war on
// its castle field, the sample data's pictures and texts mounted, the player defending
// with ten units over seven positions; each case timed against one opaque 1920 x 1200
// full-screen copy in the same run, interleaved:
//   BM_DeployHoverRelayout: the pointer onto another marker: the panels, connectors and
//     rows laid out again and the frame drawn. Goal: <= 0.5, and no heap allocation
//     (counted by a replaced operator new) nor arena growth.
//   BM_DeployOpen: the scene opened (overview, markers, legend, rows, dots, chooser); closed
//     untimed. Goal: <= 10. The opening with its first frame drawn is reported beside it.
//   BM_DeployOpenChooser: the chooser opened with ten items and drawn; closed untimed.
//     Goal: <= 3.
//   BM_DeployWholeRedraw: the whole display redrawn under the open scene. Goal: <= 6.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/deploy/UnitLocateScene.h"
#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/battle/BenchWorld.h"
#include "bench/ui/SampleMount.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "tools/alloc/CountingNew.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"
#include "ui/widgets/ModalWait.h"

namespace {

using namespace battle;
using namespace battle::deploy;

constexpr int32_t kW = 1920, kH = 1200;
constexpr int kUnits = 10;
constexpr int kPositionsUsed = 7;

// The sample data mounted, the display, the program's work surfaces and face cache, and
// the war's battle started with the player's side rebuilt as ten units of his two armies,
// standing over seven positions (the defenders' camp and the stage's further positions
// that take units, as many as there are, the rest in the camp).
struct DeployBench {
    SampleMount mount{true, true};
    benchscreen::HeadlessScreen screen{kW, kH, 10000};
    // As the program starts: the screen-size work surfaces the dialogs borrow their frames
    // from, and the face cache.
    bool workSurfaces = CreateWorkSurfaces(&zngl::GetDefaultAllocator()) == kWorkSurfaceCount;
    CVexorFrameBuffer faces;
    CVexorFrameBuffer* previousFaces = nullptr;
    CastleWarWorld world;
    std::unique_ptr<BattleHarness> harness;
    std::vector<int32_t> positions;  // the positions the units stand at
    bool ok = false;
    const char* why = "the sample data did not mount";

    DeployBench() {
        if (!mount.ok) return;
        why = "the work surfaces or the face cache could not be made";
        if (!workSurfaces || !faces.Initialise()) return;
        previousFaces = SetFrameBuffer(&faces);
        // The battlefield's overview picture from the sample data, beside the world's stage data.
        why = "the sample data has no overview picture of the field";
        {
            ArchiveBattleResources archive;
            const int32_t id = GetOverviewPictureId(world.mapCode);
            std::unique_ptr<zngl::IInputStream> in = archive.Open(id);
            if (!in || !ReadAllBytes(*in, world.resources.data[id], 4u << 20)) return;
        }
        why = "the war has no defenders";
        BattleSetup& s = *world.setup;
        const int first = 10 * kEntriesPerArmySlot;
        const BattleUnitEntry model = s.entries[first];
        if (model.used != 1) return;
        for (int e = first; e < kBattleEntries; ++e) s.entries[e].used = 0;
        for (int k = 0; k < kUnits; ++k) {
            // Five units in each of the player's two armies.
            const int e = first + (k / 5) * kEntriesPerArmySlot + k % 5;
            s.entries[e] = model;
            s.entryPlacement[e] = 1;
        }
        harness = std::make_unique<BattleHarness>(*world.db, world.resources, 3u << 20);
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 10;
        o.lastRulerSlot = 11;
        o.playerSide = 1;
        why = "the battle did not start";
        if (harness->Start(s, o) != 1) return;
        why = "the scene did not open";
        // The positions a first look offers, then the units spread over them.
        {
            auto probe = MakeScene();
            probe->Open();
            if (!probe->IsOpen()) return;
            positions.push_back(1);
            for (int32_t p = 2; p < kDeployPositions && static_cast<int>(positions.size()) < kPositionsUsed; ++p)
                if (probe->Selectable(p) && probe->Marker(p)) positions.push_back(p);
            probe->Close();
        }
        for (int k = 0; k < kUnits; ++k) {
            const int e = first + (k / 5) * kEntriesPerArmySlot + k % 5;
            s.entryPlacement[e] = positions[static_cast<std::size_t>(k) % positions.size()];
        }
        why = "the stage has no position to send units to";
        ok = positions.size() >= 2;
    }
    ~DeployBench() {
        if (harness) harness->Release();
        DestroyWorkSurfaces();
        GetFrameSurfacePool() = FrameSurfacePool{};
        if (GetFrameBuffer() == &faces) SetFrameBuffer(previousFaces);
    }
    std::unique_ptr<CUnitLocateSceneManager> MakeScene(const BattleSetup* setup = nullptr) {
        auto scene = std::make_unique<CUnitLocateSceneManager>(*world.db, world.resources, &harness->Scene(),
                                                               &harness->Ai(), harness->Scene().SceneArena(), false);
        scene->SetDeploymentParams(0, world.mapCode, 0, 0);
        scene->BuildDeploymentEntries(setup ? *setup : *world.setup);
        return scene;
    }
    // The scene opened and drawn, with every unit listed and every used position marked.
    std::unique_ptr<CUnitLocateSceneManager> OpenScene(benchmark::State& state, const BattleSetup* setup = nullptr) {
        auto scene = MakeScene(setup);
        scene->Open();
        if (!scene->IsOpen()) {
            state.SkipWithError("the scene did not open");
            return nullptr;
        }
        for (int32_t p : positions)
            if (!scene->Marker(p)) {
                state.SkipWithError("a used position has no marker");
                return nullptr;
            }
        if (scene->Entries().count != kUnits) {
            state.SkipWithError("not every unit is listed");
            return nullptr;
        }
        DrawFrame();
        return scene;
    }
};

DeployBench& TheBench() {
    static DeployBench bench;
    return bench;
}

ViewNotification Enter(const CUnitLocateSceneManager& scene, int32_t p) {
    const CView* v = scene.MarkerOverlay(p) ? static_cast<const CView*>(scene.MarkerOverlay(p)) : scene.Marker(p);
    return ViewNotification::Make(ViewNotify::MouseEnter, v->Id(), 0);
}

void BM_DeployHoverRelayout(benchmark::State& state) {
    DeployBench& b = TheBench();
    if (!b.ok) return state.SkipWithError(b.why);
    auto scene = b.OpenScene(state);
    if (!scene) return;
    // The pointer goes round the used positions; the first round (untimed) lets the
    // display's own change lists grow to what a relayout asks of them.
    const std::size_t n = b.positions.size();
    std::size_t next = 0;
    // The heap allocations of the relayouts, and apart from them those of the display's own
    // frame work.
    int64_t allocations = 0, frameAllocations = 0;
    int64_t drawnArea = 0, rects = 0;
    auto hover = [&] {
        const int64_t before = CountedAllocations();
        scene->OnEvent(Enter(*scene, b.positions[next]));
        const int64_t laidOut = CountedAllocations();
        next = (next + 1) % n;
        DrawFrame();
        allocations += laidOut - before;
        frameAllocations += CountedAllocations() - laidOut;
        const FrameStats& f = b.screen.display.LastFrame();
        drawnArea += f.presentedArea;
        rects += f.rectCount;
    };
    for (std::size_t i = 0; i < 2 * n; ++i) hover();
    allocations = frameAllocations = drawnArea = rects = 0;
    benchscreen::FullCopy copy(kW, kH);
    zngl::IMemoryAllocator* arena = b.harness->Scene().SceneArena();
    const std::size_t arenaBefore = arena->GetUsedSize();
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A(hover);
        pair.B(copy);
        pair.EndRound();
    }
    pair.Report(state, {.a = "relayout_us", .b = "copy_us", .scale = 1e6});
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["frame_allocations"] = static_cast<double>(frameAllocations);
    state.counters["arena_bytes_gained"] = static_cast<double>(arena->GetUsedSize() - arenaBefore);
    state.counters["positions"] = static_cast<double>(n);
    // The share of the screen a hover's frame draws, and its rectangles.
    const double frames = static_cast<double>(state.iterations());
    state.counters["drawn_share"] = static_cast<double>(drawnArea) / (frames * kW * kH);
    state.counters["rects"] = static_cast<double>(rects) / frames;
    scene->Close();
}
BENCHMARK(BM_DeployHoverRelayout)->Unit(benchmark::kMicrosecond)->Iterations(1000);

void BM_DeployOpen(benchmark::State& state) {
    DeployBench& b = TheBench();
    if (!b.ok) return state.SkipWithError(b.why);
    benchscreen::FullCopy copy(kW, kH);
    std::unique_ptr<CUnitLocateSceneManager> scene;
    // Each round: the scene opened, then its first frame, then the copy. The goal is the
    // opening's; the opening with its first frame is reported beside it.
    benchratio::Interleaved open, withFrame;
    for (auto _ : state) {
        if (scene) scene->Close();
        scene = b.MakeScene();
        ResetModalState();
        DrawFrame();
        const benchclock::Clock::time_point t0 = benchclock::Clock::now();
        scene->Open();
        const benchclock::Clock::time_point t1 = benchclock::Clock::now();
        DrawFrame();
        const benchclock::Clock::time_point t2 = benchclock::Clock::now();
        copy();
        const double c = benchclock::Seconds(t2, benchclock::Clock::now());
        open.AddA(benchclock::Seconds(t0, t1));
        withFrame.AddA(benchclock::Seconds(t0, t2));
        open.AddB(c);
        withFrame.AddB(c);
        open.EndRound();
        withFrame.EndRound();
    }
    open.Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
    withFrame.Report(state, {.a = "open_and_frame_ms", .scale = 1e3, .ratio = "with_frame_ratio"});
    state.counters["markers"] = scene ? scene->MarkerCount() : 0;
    if (scene) scene->Close();
}
BENCHMARK(BM_DeployOpen)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_DeployOpenChooser(benchmark::State& state) {
    DeployBench& b = TheBench();
    if (!b.ok) return state.SkipWithError(b.why);
    // The chooser offers the player's units standing elsewhere: the units of the last used
    // position go to the defenders' camp, and the chooser opens over that position.
    const int32_t p = b.positions.back();
    auto setup = std::make_unique<BattleSetup>(*b.world.setup);
    for (int e = 0; e < kBattleEntries; ++e)
        if (setup->entries[e].used == 1 && setup->entryPlacement[e] == p) setup->entryPlacement[e] = 1;
    auto scene = b.OpenScene(state, setup.get());
    if (!scene) return;
    benchscreen::FullCopy copy(kW, kH);
    const CView* marker = scene->MarkerOverlay(p) ? static_cast<const CView*>(scene->MarkerOverlay(p)) : scene->Marker(p);
    const ViewNotification click = ViewNotification::Make(ViewNotify::Click, marker->Id(), 0);
    int32_t items = 0;
    benchratio::RunRounds(
        state,
        [&] {
            if (scene->Mode() == 1)
                scene->OnEvent(ViewNotification::Make(ViewNotify::Click, scene->ChooserButton(1)->Id(), 0));
            DrawFrame();
        },
        [&] {
            scene->OnEvent(click);
            DrawFrame();
            items = scene->ChooserCount();
        },
        copy)
        .Report(state, {.a = "chooser_ms", .b = "copy_ms", .scale = 1e3});
    state.counters["items"] = items;
    scene->Close();
}
BENCHMARK(BM_DeployOpenChooser)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_DeployWholeRedraw(benchmark::State& state) {
    DeployBench& b = TheBench();
    if (!b.ok) return state.SkipWithError(b.why);
    auto scene = b.OpenScene(state);
    if (!scene) return;
    benchscreen::FullCopy copy(kW, kH);
    benchratio::RunRounds(
        state, [&] { b.screen.display.InvalidateAll(); }, [&] { DrawFrame(); }, copy)
        .Report(state, {.a = "redraw_ms", .b = "copy_ms", .scale = 1e3});
    scene->Close();
}
BENCHMARK(BM_DeployWholeRedraw)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {
            {"a hover relayout and its frame / one opaque 1920x1200 copy", "BM_DeployHoverRelayout", 0.5},
            {"heap allocations over the timed hover relayouts (none)", "BM_DeployHoverRelayout", 0.5, false,
             "allocations"},
            {"the display's own heap allocations in the frames after them", "BM_DeployHoverRelayout", 0, false,
             "frame_allocations"},
            {"arena bytes gained over the timed hover relayouts (none)", "BM_DeployHoverRelayout", 0.5, false,
             "arena_bytes_gained"},
            {"opening the deployment scene / copy", "BM_DeployOpen", 10},
            {"opening the deployment scene and its first frame / copy", "BM_DeployOpen", 0, false,
             "with_frame_ratio"},
            {"opening the chooser with ten items / copy", "BM_DeployOpenChooser", 3},
            {"a whole redraw under the scene / copy", "BM_DeployWholeRedraw", 6},
        });
}
