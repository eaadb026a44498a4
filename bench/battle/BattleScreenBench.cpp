// The battle screen's costs on the 32-unit battle at 1920 x 1200.
//   BM_LogicTickWithScreen: one logic tick (UpdateBattleClock through the quick
//     tick, without the screen's per-frame work) with the screen installed,
//     against the same tick of a headless twin battle, each begun after the
//     same sweep through memory. Goal: ratio <= 1.1.
//   BM_ScreenFrameWork: the screen's per-frame work round the clock (edge
//     scroll, camera, hover, release polling, cursor, route arrows, figures and
//     the focus-window pass) against one opaque 1920 x 1200 copy (reported).
//   BM_WholeRedraw: the whole redraw of a battle frame on a headless display
//     (ground, every figure and shadow, the focus windows with their leashes,
//     markers, bars, the sight overlay and the mini map), the camera on the
//     armies, against the same copy. Goal: ratio <= 8.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/battle/BenchScreenParts.h"
#include "bench/battle/BenchWorld.h"
#include "battle/scene/BattleHarness.h"
#include "battle/screen/BattleScreen.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"

namespace {

using namespace battle;
using namespace battle::screen;

constexpr int32_t kW = 1920, kH = 1200;

// The castle war's battle, begun afresh with or without the screen (one battle
// may run at a time, so the two sides take turns on one harness).
struct ShownBattle {
    ShownBattle() : harness(*world.db, world.resources, 3u << 20) {
        screen = std::make_unique<CBattleScreen>(harness, BenchScreenParts(world.db.get(), &input, kW, kH, false));
        input.cursor = {kW / 2, kH / 2};
    }
    ~ShownBattle() {
        harness.Release();
        harness.SetPresentation(nullptr);
    }
    // Each battle's ticks begin after the same sweep through memory three
    // times the size of the caches, which the screen's set-up (its pictures)
    // makes anyway: without it the headless battle's first ticks and route
    // searches would find the battle's tables and the route search's reach
    // tables in the caches as its set-up and the last battle left them, and
    // the two sides would differ by that alone.
    void Sweep() {
        for (std::size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<uint8_t>(sweep[i] + 1);
        benchmark::DoNotOptimize(sweep.data());
    }
    void Begin(bool withScreen) {
        harness.Release();
        harness.SetPresentation(withScreen ? screen.get() : nullptr);
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.ai = 1;
        harness.Start(*world.setup, o);
        Sweep();
        for (int i = 0; i < 10; ++i) harness.Tick();
    }
    CastleWarWorld world;
    BattleHarness harness;
    ScriptedBattleInput input;
    std::unique_ptr<CBattleScreen> screen;
    std::vector<uint8_t> sweep = std::vector<uint8_t>(std::size_t{96} << 20);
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

// The war's battle on a display of the bench size, its scene window open,
// every unit slot filled (the added units stand near each side's first unit
// and join the screen as they are added) and the camera on the player's first unit.
void BM_WholeRedraw(benchmark::State& state) {
    benchscreen::HeadlessScreen display(kW, kH, 1000);
    CastleWarWorld world;
    BattleHarness harness(*world.db, world.resources, 8u << 20);
    ScriptedBattleInput input;
    input.cursor = {kW / 2, kH / 2};
    auto screen = std::make_unique<CBattleScreen>(harness, BenchScreenParts(world.db.get(), &input, kW, kH, true));
    harness.SetPresentation(screen.get());
    HarnessOptions o;
    o.quick = 0;
    o.firstRulerSlot = 0;
    o.ai = 1;
    if (!harness.Start(*world.setup, o) || !screen->SceneWindowOpen()) {
        state.SkipWithError("battle did not open");
        harness.Release();
        harness.SetPresentation(nullptr);
        return;
    }
    UnitManager& units = harness.Units();
    FillUnitSlots(units, world);
    const BattleState& s = harness.Scene().state;
    auto frame = [&] {
        screen->FrameBeforeClock(s);
        screen->FrameAfterClock(s);
        screen->UpdateWindows(s);
    };
    for (int i = 0; i < 20; ++i) harness.Tick(), frame();
    for (int slot = 0; slot < 16; ++slot)
        if (const CUnitFormation* u = units.GetActiveUnit(slot)) {
            Vec2 at;
            screen->Camera().CentreOn(u->GetPosition(at), 0);
            break;
        }
    for (int i = 0; i < 4; ++i) frame();
    display.display.InvalidateAll();
    display.display.DrawFrame();
    CVexorSurface from, to;
    from.Create(kW, kH, &zngl::GetDefaultAllocator());
    to.Create(kW, kH, &zngl::GetDefaultAllocator());
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            display.display.InvalidateAll();
            display.display.DrawFrame();
        });
        pair.B([&] { to.Blit(&from, {0, 0, kW, kH}, {0, 0, kW, kH}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy); });
        pair.EndRound();
    }
    pair.Report(state, {.a = "redraw_ms", .b = "copy_ms", .scale = 1e3});
    state.counters["units"] = static_cast<double>(units.GetAllUnits()->Count());
    state.counters["overlay"] = screen->Overlay().IsCreated() && screen->Overlay().Enabled() ? 1 : 0;
    harness.Release();
    harness.SetPresentation(nullptr);
}
BENCHMARK(BM_WholeRedraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {{"logic tick with the screen installed / headless tick", "BM_LogicTickWithScreen", 1.1},
         {"screen frame work (no drawing) / one opaque 1920x1200 copy", "BM_ScreenFrameWork", 0},
         {"whole redraw of a battle frame / one opaque 1920x1200 copy", "BM_WholeRedraw", 8}});
}
