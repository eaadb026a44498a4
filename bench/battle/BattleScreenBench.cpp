// The battle screen's costs on the 32-unit battle at 1920 x 1200.
//   BM_LogicTickWithScreen: one logic tick (UpdateBattleClock through the quick
//     tick, without the screen's per-frame work) with the screen installed,
//     against the same tick of a headless twin battle. Goal: ratio <= 1.1.
//   BM_ScreenFrameWork: the screen's per-frame work round the clock (edge
//     scroll, camera, hover, release polling, cursor, route arrows, figures and
//     the focus-window pass) against one opaque 1920 x 1200 copy (reported).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/battle/BenchWorld.h"
#include "battle/scene/BattleHarness.h"
#include "battle/screen/BattleScreen.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"

namespace {

using namespace battle;
using namespace battle::screen;

constexpr int32_t kW = 1920, kH = 1200;

// The castle war's battle, begun afresh with or without the screen (one battle
// may run at a time, so the two sides take turns on one harness).
struct ShownBattle {
    ShownBattle() : harness(*world.db, world.resources, 3u << 20) {
        BattleScreenParts parts;
        parts.db = world.db.get();
        parts.input = &input;
        parts.displayW = kW;
        parts.displayH = kH;
        parts.openWindow = false;
        parts.now = [] { return 0u; };
        screen = std::make_unique<CBattleScreen>(harness, parts);
        input.cursor = {kW / 2, kH / 2};
    }
    ~ShownBattle() {
        harness.Release();
        harness.SetPresentation(nullptr);
    }
    void Begin(bool withScreen) {
        harness.Release();
        harness.SetPresentation(withScreen ? screen.get() : nullptr);
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.ai = 1;
        harness.Start(*world.setup, o);
        for (int i = 0; i < 10; ++i) harness.Tick();
    }
    CastleWarWorld world;
    BattleHarness harness;
    ScriptedBattleInput input;
    std::unique_ptr<CBattleScreen> screen;
};

constexpr int kTicksARound = 40;

void BM_LogicTickWithScreen(benchmark::State& state) {
    ShownBattle battle;
    benchratio::Interleaved pair;
    for (auto _ : state) {
        battle.Begin(true);
        pair.A([&] {
            for (int i = 0; i < kTicksARound; ++i) battle.harness.Tick();
        });
        battle.Begin(false);
        pair.B([&] {
            for (int i = 0; i < kTicksARound; ++i) battle.harness.Tick();
        });
        pair.EndRound();
    }
    pair.Report(state, {.a = "screen_tick_us", .b = "headless_tick_us", .scale = 1e6 / kTicksARound});
}
BENCHMARK(BM_LogicTickWithScreen)->Unit(benchmark::kMillisecond)->Iterations(41);

void BM_ScreenFrameWork(benchmark::State& state) {
    ShownBattle shown;
    shown.Begin(true);
    for (int i = 0; i < 20; ++i) shown.harness.Tick();
    CVexorSurface from, to;
    from.Create(kW, kH, &zngl::GetDefaultAllocator());
    to.Create(kW, kH, &zngl::GetDefaultAllocator());
    benchratio::Interleaved pair;
    const BattleState& s = shown.harness.Scene().state;
    for (auto _ : state) {
        pair.A([&] {
            shown.screen->FrameBeforeClock(s);
            shown.screen->FrameAfterClock(s);
            shown.screen->UpdateWindows(s);
        });
        pair.B([&] { to.Blit(&from, {0, 0, kW, kH}, {0, 0, kW, kH}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy); });
        pair.EndRound();
    }
    pair.Report(state, {.a = "frame_work_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_ScreenFrameWork)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {{"logic tick with the screen installed / headless tick", "BM_LogicTickWithScreen", 1.1},
         {"screen frame work (no drawing) / one opaque 1920x1200 copy", "BM_ScreenFrameWork", 0}});
}
