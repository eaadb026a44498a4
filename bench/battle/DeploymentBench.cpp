// The deployment scene on a headless 1920 x 1200 display over the sample world's war on
// its castle field, the player defending with ten units over seven positions; each case
// timed against one opaque 1920 x 1200 full-screen copy in the same run, interleaved:
//   BM_DeployHoverRelayout: the pointer onto another marker: the panels, connectors and
//     rows laid out again and the frame drawn. Goal: <= 0.5, nothing allocated.
//   BM_DeployOpen: the scene opened (overview, markers, legend, rows, dots, chooser) and
//     first drawn; closed untimed. Goal: <= 10.
//   BM_DeployOpenChooser: the chooser opened with ten items and drawn; closed untimed.
//     Goal: <= 3.
//   BM_DeployWholeRedraw: the whole display redrawn under the open scene. Goal: <= 6.
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/scene/BattleHarness.h"
#include "battle/screen/deploy/UnitLocateScene.h"
#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/battle/BenchWorld.h"
#include "engine/CMemoryAllocator.h"
#include "frame/FrameStep.h"
#include "graphics/display/DisplayManager.h"
#include "ui/widgets/ModalWait.h"

namespace {

using namespace battle;
using namespace battle::deploy;

constexpr int32_t kW = 1920, kH = 1200;

// The war's defenders made ten units of the player's two armies, standing over positions 1..7.
struct DeployWorld {
    CastleWarWorld world;
    std::unique_ptr<BattleHarness> harness;
    bool ok = false;
    DeployWorld() {
        BattleSetup& s = *world.setup;
        const BattleUnitEntry first = s.entries[60];
        if (first.used != 1) return;
        for (int e = 60; e < kBattleEntries; ++e) s.entries[e].used = 0;
        for (int k = 0; k < 10; ++k) {
            s.entries[60 + k] = first;
            s.entryPlacement[60 + k] = 1 + k % 7;
        }
        harness = std::make_unique<BattleHarness>(*world.db, world.resources, 3u << 20);
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 10;
        o.lastRulerSlot = 11;
        o.playerSide = 1;
        ok = harness->Start(s, o) == 1;
    }
    ~DeployWorld() {
        if (harness) harness->Release();
    }
};
DeployWorld& TheWorld() {
    static DeployWorld w;
    return w;
}

std::unique_ptr<CUnitLocateSceneManager> MakeScene(DeployWorld& w) {
    auto scene = std::make_unique<CUnitLocateSceneManager>(*w.world.db, w.world.resources, &w.harness->Scene(),
                                                           &w.harness->Ai(), w.harness->Scene().SceneArena(), false);
    scene->SetDeploymentParams(0, w.world.mapCode, 0, 0);
    scene->BuildDeploymentEntries(*w.world.setup);
    return scene;
}

// The first position from 2 on that can receive units.
int32_t Target(const CUnitLocateSceneManager& s) {
    for (int32_t p = 2; p < kDeployPositions; ++p)
        if (s.Selectable(p) && s.Marker(p)) return p;
    return -1;
}

void BM_DeployHoverRelayout(benchmark::State& state) {
    DeployWorld& w = TheWorld();
    if (!w.ok) return state.SkipWithError("no battle");
    benchscreen::HeadlessScreen screen{kW, kH, 10000};
    auto scene = MakeScene(w);
    scene->Open();
    if (!scene->IsOpen()) return state.SkipWithError("the scene did not open");
    DrawFrame();
    benchscreen::FullCopy copy(kW, kH);
    benchratio::Interleaved pair;
    zngl::IMemoryAllocator* arena = w.harness->Scene().SceneArena();
    const std::size_t before = arena->GetUsedSize();
    int32_t hover = 0;
    for (auto _ : state) {
        hover = hover == 1 ? 2 : 1;
        pair.A([&] {
            const ViewNotification n = ViewNotification::Make(ViewNotify::MouseEnter, scene->Marker(hover)->Id(), 0);
            scene->OnEvent(n);
            DrawFrame();
        });
        pair.B(copy);
        pair.EndRound();
    }
    pair.Report(state, {.a = "relayout_us", .b = "copy_us", .scale = 1e6});
    state.counters["arena_bytes_gained"] = static_cast<double>(arena->GetUsedSize() - before);
    scene->Close();
}
BENCHMARK(BM_DeployHoverRelayout)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_DeployOpen(benchmark::State& state) {
    DeployWorld& w = TheWorld();
    if (!w.ok) return state.SkipWithError("no battle");
    benchscreen::HeadlessScreen screen{kW, kH, 10000};
    benchscreen::FullCopy copy(kW, kH);
    std::unique_ptr<CUnitLocateSceneManager> scene;
    benchratio::RunRounds(
        state,
        [&] {
            if (scene) scene->Close();
            scene = MakeScene(w);
            ResetModalState();
        },
        [&] {
            scene->Open();
            DrawFrame();
        },
        copy)
        .Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
    if (scene) scene->Close();
}
BENCHMARK(BM_DeployOpen)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_DeployOpenChooser(benchmark::State& state) {
    DeployWorld& w = TheWorld();
    if (!w.ok) return state.SkipWithError("no battle");
    benchscreen::HeadlessScreen screen{kW, kH, 10000};
    auto scene = MakeScene(w);
    scene->Open();
    const int32_t p = Target(*scene);
    if (p < 0) return state.SkipWithError("no position to send units to");
    DrawFrame();
    benchscreen::FullCopy copy(kW, kH);
    const int32_t id = scene->MarkerOverlay(p) ? scene->MarkerOverlay(p)->Id() : scene->Marker(p)->Id();
    int32_t items = 0;
    benchratio::RunRounds(
        state,
        [&] {
            if (scene->Mode() == 1)
                scene->OnEvent(ViewNotification::Make(ViewNotify::Click, scene->ChooserButton(1)->Id(), 0));
            DrawFrame();
        },
        [&] {
            scene->OnEvent(ViewNotification::Make(ViewNotify::Click, id, 0));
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
    DeployWorld& w = TheWorld();
    if (!w.ok) return state.SkipWithError("no battle");
    benchscreen::HeadlessScreen screen{kW, kH, 10000};
    auto scene = MakeScene(w);
    scene->Open();
    DrawFrame();
    benchscreen::FullCopy copy(kW, kH);
    benchratio::RunRounds(
        state, [&] { screen.display.InvalidateAll(); }, [&] { DrawFrame(); }, copy)
        .Report(state, {.a = "redraw_ms", .b = "copy_ms", .scale = 1e3});
    scene->Close();
}
BENCHMARK(BM_DeployWholeRedraw)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {
                                        {"a hover relayout and its frame / one opaque 1920x1200 copy",
                                         "BM_DeployHoverRelayout", 0.5},
                                        {"opening the deployment scene / copy", "BM_DeployOpen", 10},
                                        {"opening the chooser with ten items / copy", "BM_DeployOpenChooser", 3},
                                        {"a whole redraw under the scene / copy", "BM_DeployWholeRedraw", 6},
                                    });
}
