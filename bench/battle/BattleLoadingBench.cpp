// The loading of a shown war battle on a headless 1920 x 1200 display over the sample
// data (its art and its battlefield's resources, as the program reads them), as the battle driver does it from the decision to fight to the first battle
// frame: the program's battle screen made (a BattleScreenSession with the battle windows),
// the harness started on the bench world's castle war (arenas, battlefield, scene, the
// AI's placing), then the first battle frame stepped and drawn. Its undoing (the harness
// released, the screen freed) follows outside the timing. Timed against one opaque
// 1920 x 1200 copy in the same run, interleaved (bench/BenchRatio.h):
//   BM_WarBattleLoading: the whole loading; beside the ratio, each part's median share
//     of it (screen_ms, start_ms, frame_ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/battle/WindowedBattle.h"
#include "battle/core/BattleResources.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreenSession.h"

namespace {

using battle::BattleHarness;
using battle::HarnessOptions;

// The battle reads the sample data's archives (its battlefield's pictures, paths and tables),
// as the program does.
struct LoadingBattle : WindowedBattle {
    LoadingBattle() : WindowedBattle(&battle::GetBattleResources()) {}
    // One loading; the parts' seconds go to the three lists. False when the battle did
    // not start.
    bool Load(std::vector<double>& screen, std::vector<double>& start, std::vector<double>& frame) {
        const auto t0 = benchratio::Clock::now();
        MakeSession();
        Present();
        const auto t1 = benchratio::Clock::now();
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.ai = 1;
        const BattleSetup& setup = *world.setup;  // the harness's own copy is changed, not the world's
        if (!harness.Start(setup, o)) return false;
        const auto t2 = benchratio::Clock::now();
        harness.Scene().StepBattleFrame(0);
        session->StepProgramFrame();
        const auto t3 = benchratio::Clock::now();
        screen.push_back(benchratio::Seconds(t0, t1));
        start.push_back(benchratio::Seconds(t1, t2));
        frame.push_back(benchratio::Seconds(t2, t3));
        return true;
    }
    void Unload() {
        harness.Release();
        harness.SetDirectionPresentation(nullptr);
        harness.SetPresentation(nullptr);
        session.reset();
    }
};

void BM_WarBattleLoading(benchmark::State& state) {
    LoadingBattle battle;
    if (!battle.mount.ok) return state.SkipWithError("no sample data");
    benchscreen::FullCopy copy(WindowedBattle::kWidth, WindowedBattle::kHeight);
    benchratio::Interleaved pair;
    std::vector<double> screen, start, frame;
    bool loaded = true;
    for (auto _ : state) {
        pair.A([&] { loaded = battle.Load(screen, start, frame); });
        state.PauseTiming();
        battle.Unload();
        state.ResumeTiming();
        if (!loaded) return state.SkipWithError("the battle did not start");
        pair.B(copy);
        pair.EndRound();
    }
    state.counters["screen_ms"] = benchratio::Median(screen) * 1e3;
    state.counters["start_ms"] = benchratio::Median(start) * 1e3;
    state.counters["frame_ms"] = benchratio::Median(frame) * 1e3;
    pair.Report(state, {.a = "loading_ms", .b = "copy_ms", .scale = 1e3});
}
BENCHMARK(BM_WarBattleLoading)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
