// The talent screens, each figure a ratio to one full-screen opaque copy of 1920 x 1200
// timed alternately with it in the same run (bench/BenchRatio.h):
//   one growth frame of the radar chart: the after layer (240 x 200) cleared and its shape
//   filled again                                                goal: at most 0.05 copies
//   one frame of the training result screen while it animates (the chart growing, the new
//   skills' highlights settling): the tick and the drawn frame  goal: at most 0.5 copies
//   a whole redraw of the result screen at 1920 x 1200           goal: at most 6 copies
//   opening the training result screen and closing it again (the chart, the effect list,
//   the face and the lines built)                                goal: at most 10 copies
//   an idle frame of the open result screen (its animation ended) goal: at most 0.5 copies
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR): the font and the screens' image sets,
// over the talent world with a candidate in training.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/Surface.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "strategy/talent/TalentDiscovery.h"
#include "strategy/talent/TalentResults.h"
#include "strategy/talent/screens/RadarChart.h"
#include "strategy/talent/screens/TalentResultDialog.h"
#include "tools/world/TalentFixture.h"
#include "tools/world/World.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;
constexpr int32_t kOfficer = 760;

// ---- the result screen's cases ----

struct TalentData : SampleMount {
    std::unique_ptr<CGameData> world = std::make_unique<CGameData>();
    TalentData() : SampleMount(true, true) {
        if (!ok) return;
        InstallGameRules();
        InstallStrategyRules();
        WorldOptions o = SmallWorldOptions(8, 3);
        o.officerCount = 450;
        const CWorldBuilder builder(o);
        builder.Build(*world);
        builder.ApplyBalance();
        MakeTalentPlayerFixture(*world, 1);
        world->ResetGameData();
        GetGame().SetGameState(0);
        CBattekiPerson& c = *world->GetBattekiPersonElement().GetBattekiPerson(0);
        c.Set(BattekiPersonField::slotIndex, 0);
        c.Set(BattekiPersonField::selected, 1);
        c.Set(BattekiPersonField::startMonth, -1);
        BuildTalentOfficerRecord(*world, 0, world->GetForceElement().GetForce(1)->Get(ForceField::ruler), kOfficer, 1902);
        WriteTalentOfficerName(*world, kOfficer);
        CBattekiTraining& t = *world->GetBattekiTrainingElement().GetBattekiTraining(0);
        const std::array<std::array<int32_t, 4>, 4> lessons = {{{0, 6, 0, 80}, {3, 4, 0, 55}, {4, 0, 7, 30}, {1, 3, 0, 20}}};
        for (int l = 0; l < 4; ++l) {
            const auto& f = BattekiTrainingField::kLessons[l];
            t.Set(f.kind, lessons[static_cast<std::size_t>(l)][0]);
            t.Set(f.value, lessons[static_cast<std::size_t>(l)][1]);
            t.Set(f.a, lessons[static_cast<std::size_t>(l)][2]);
            t.Set(f.b, lessons[static_cast<std::size_t>(l)][3]);
        }
    }
    TalentResultView Training() const {
        TalentResultView v;
        v.mode = 0;
        v.slot = 0;
        v.trainingId = 0;
        v.flags = {1, 0, 1, 1};
        v.gains = ComputeTrainingGains(*world->GetBattekiPersonElement().GetBattekiPerson(0),
                                       *world->GetBattekiTrainingElement().GetBattekiTraining(0), v.flags);
        return v;
    }
};
TalentData& Data() {
    static TalentData data;
    return data;
}

struct Screen : benchscreen::HeadlessScreen {
    Screen() : HeadlessScreen(kW, kH, 0) { CreateWorkSurfaces(&alloc); }
    ~Screen() { DestroyWorkSurfaces(); }
};

// The baseline: one full-screen opaque copy.
using benchscreen::FullCopy;

// Times the action alternately with the copy and reports the ratio under the label.
template <class Action>
void AgainstCopy(benchmark::State& state, const char* label, FullCopy& copy, Action&& action) {
    const benchratio::Interleaved pair = benchratio::RunInterleaved(state, action, copy);
    pair.Report(state, {.a = label, .b = "copy_us", .scale = 1e6});
}

void BM_RadarGrowthFrame(benchmark::State& state) {
    CVexorSurface layer;
    layer.Create(kRadarWidth, kRadarHeight, &zngl::GetDefaultAllocator());
    FullCopy copy;
    int32_t step = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            // The after shape of a growth frame: 62, 48, 71, 55 growing by 20, 10, 15, 5.
            const int32_t p = step++ % 101;
            layer.Clear();
            DrawRadarShape(layer, {62 + 20 * p / 100, 48 + 10 * p / 100, 71 + 15 * p / 100, 55 + 5 * p / 100},
                           kRadarAfterColour);
            benchmark::DoNotOptimize(layer.pixels);
        },
        copy);
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_RadarGrowthFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// An open training result screen on the display.
struct OpenResult {
    std::unique_ptr<CBattekiResultDialog> dialog;
    void Open(int64_t atMs) {
        if (dialog) dialog->Destroy();
        dialog = std::make_unique<CBattekiResultDialog>(*Data().world, Data().Training());
        dialog->SetUpForMode(nullptr);
        dialog->Open();
        while (dialog->ClockMs() < atMs) dialog->OnFrame(16);
    }
    // Open with its animation run to the end.
    void OpenFinished() {
        Open(0);
        dialog->FinishAnimation();
    }
    ~OpenResult() {
        if (dialog) dialog->Destroy();
    }
};

void BM_ResultAnimatedFrame(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    OpenResult open;
    open.Open(5016);
    s.display.DrawFrame();
    benchratio::Interleaved pair;
    for (auto _ : state) {
        // Frames from 5000 to 5400 ms: the chart grows and the highlights settle; past them
        // the screen opens again (untimed).
        if (open.dialog->ClockMs() >= 5390) {
            state.PauseTiming();
            open.Open(5016);
            s.display.DrawFrame();
            state.ResumeTiming();
        }
        pair.A([&] {
            open.dialog->OnFrame(16);
            s.display.DrawFrame();
        });
        pair.B(copy);
        pair.EndRound();
    }
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
}
BENCHMARK(BM_ResultAnimatedFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

void BM_ResultWholeRedraw(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    OpenResult open;
    open.OpenFinished();
    s.display.DrawFrame();
    AgainstCopy(state, "redraw_us", copy, [&] {
        s.display.InvalidateAll();
        s.display.DrawFrame();
    });
}
BENCHMARK(BM_ResultWholeRedraw)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- opening the result screen and its idle frame ----
void BM_OpenResultDialog(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    AgainstCopy(state, "open_us", copy, [&] {
        CBattekiResultDialog d(*Data().world, Data().Training());
        d.SetUpForMode(nullptr);
        d.Open();
        benchmark::DoNotOptimize(&d);
        d.Destroy();
    });
}
BENCHMARK(BM_OpenResultDialog)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_IdleResultFrame(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    FullCopy copy;
    OpenResult open;
    open.OpenFinished();
    for (int i = 0; i < 3; ++i) {
        open.dialog->OnFrame(16);
        s.display.DrawFrame();
    }
    AgainstCopy(state, "frame_us", copy, [&] {
        open.dialog->OnFrame(16);
        s.display.DrawFrame();
    });
}
BENCHMARK(BM_IdleResultFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
// ---- end of opening the result screen and its idle frame ----

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv,
        {// ---- the result screen's goals ----
         {"one growth frame of the radar chart (layer cleared and refilled) / copy", "BM_RadarGrowthFrame", 0.05},
         {"one frame of the training result screen while it animates / copy", "BM_ResultAnimatedFrame", 0.5},
         {"a whole redraw of the result screen at 1920 x 1200 / copy", "BM_ResultWholeRedraw", 6.0},
         {"opening the training result screen / copy", "BM_OpenResultDialog", 10.0},
         {"an idle frame of the open result screen / copy", "BM_IdleResultFrame", 0.5}});
}
