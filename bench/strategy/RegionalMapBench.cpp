// The regional map dialog on the sample data and the sample world (display 1920 x 1200),
// each case against one opaque copy of a 1920 x 1200 surface timed alternately in the same
// run (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_OpenRunningPlans  the dialog opened in the running-plan mode: 40 x 6 state surfaces,
//                        the 40 area tables, the page, the legend and the card       <= 10
//   BM_FullRecolour      SetPlanView or ShowRelationsOf over the 40 cities, in turn  <= 2
//   BM_IdleFrame         a dialog frame where only the rings turn                    <= 0.5
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/strategy/MapBenchWorld.h"
#include "bench/strategy/OpenCommandDialog.h"
#include "bench/BenchScreen.h"
#include "bench/lists/Interleaved.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/records/Force.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "tools/world/World.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;

// Every third force runs a plan (plan 0 covers every city, 3 the own cities).
void RunPlans(CGameData& db) {
    for (uint32_t f = 0; f < 40; ++f)
        if (CForce* force = db.GetForceElement().GetForce(f))
            if (force->IsValid()) force->Set(ForceField::activeHisaku, f % 3 == 0 ? (f % 2 ? 0 : 3) : -1);
}
struct World : benchstrategy::MapBenchWorld {
    World() : MapBenchWorld(&RunPlans) {}
};
World& TheWorld() {
    static World world;
    return world;
}

struct Screen : benchscreen::HeadlessScreen {
    Screen() : HeadlessScreen(kW, kH, 10000) {
        CreateWorkSurfaces(&alloc);
        GetListContextHolder().Reset();
    }
    ~Screen() { DestroyWorkSurfaces(); }
};

std::array<ListItem, 40> g_items{};

MiddleMapRequest RunningPlans() {
    for (uint32_t f = 0; f < 40; ++f) g_items[f] = ListItem{TheWorld().db.GetForceElement().GetForce(f), 1, 0};
    MiddleMapRequest r = DefaultMiddleMapRequest();
    r.db = &TheWorld().db;
    r.setup.mode = kMapRunningPlans;
    r.setup.items = g_items;
    r.setup.itemCount = 40;
    r.setup.minimum = 0;
    r.setup.maximum = 0;
    r.setup.autoDecide = 3;
    r.setup.priority = kMapDialogInfoPriority;
    return r;
}

struct OpenDialog {
    std::unique_ptr<CMiddleMapDialog> dialog;
    void Open() {
        dialog = std::make_unique<CMiddleMapDialog>(TheWorld().db);
        SetUpMiddleMapDialog(*dialog, RunningPlans());
        ResetModalState();
        dialog->Open();
    }
    void Close() { benchstrategy::CloseDialog(dialog); }
    ~OpenDialog() { Close(); }
};

template <class Measured>
void TimeFrames(benchmark::State& state, const char* counter, Measured measured) {
    benchratio::TimeFramesAgainstCopy(state, counter, measured, [] { TheWorld().Copy(); });
}

void BM_OpenRunningPlans(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen screen;
    OpenDialog d;
    // The previous round's dialog closes untimed.
    const benchratio::Interleaved pair = benchratio::RunRounds(
        state, [&] { d.Close(); }, [&] { d.Open(); }, [] { TheWorld().Copy(); });
    pair.Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
    if (!d.dialog || !d.dialog->Map().CityButton(0)) state.SkipWithError("the map was not built");
}

void BM_FullRecolour(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen screen;
    OpenDialog d;
    d.Open();
    // The plan list's look and a force's relations in turn: every city changes colour.
    bool plans = true;
    TimeFrames(state, "recolour_ms", [&] {
        if (plans) d.dialog->Map().SetPlanView(0);
        else d.dialog->Map().ShowRelationsOf(-1);
        plans = !plans;
    });
}

void BM_IdleFrame(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen screen;
    OpenDialog d;
    d.Open();
    // Three cities picked: their rings turn.
    for (int32_t c : {3, 14, 27}) d.dialog->Map().SelectCity(c);
    screen.display.DrawFrame();
    TimeFrames(state, "frame_ms", [&] {
        platform::AdvanceVirtualClock(kMiddleMapTickMs);
        screen.display.RunViewTimers();
        screen.display.DrawFrame();
    });
}

BENCHMARK(BM_OpenRunningPlans)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FullRecolour)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"the running-plan map opened / one 1920x1200 copy", "BM_OpenRunningPlans", 10.0},
                                     {"a full recolour over 40 cities / copy", "BM_FullRecolour", 2.0},
                                     {"idle frame (a ring tick) / copy", "BM_IdleFrame", 0.5}});
}
