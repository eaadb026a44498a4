// The secret plans' screens on the sample data and the sample world (display 1920 x 1200),
// each case against one opaque copy of a 1920 x 1200 surface timed alternately in the same
// run (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_ActivationFrame      one frame of the activation window's counter roll (every
//                           piece shown)                                               <= 2
//   BM_OpenStratagemDialog  the stratagem dialog opened with three proposal cards       <= 10
//   BM_OpenCardDialog       the plan-card dialog opened with three plan cards           <= 10
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/strategy/MapBenchWorld.h"
#include "bench/strategy/OpenCommandDialog.h"
#include "bench/BenchScreen.h"
#include "bench/FaceScreen.h"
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
#include "rules/forces/Stratagems.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/StrategyRules.h"
#include "strategy/dialogs/cards/HisakuCmdDialog.h"
#include "strategy/dialogs/cards/KensakuCmdDialog.h"
#include "strategy/screen/plans/HisakuAnime.h"
#include "tools/world/World.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// All three cases share one world that is built on first use, and each measured step is timed
// against a copy made by that same world. The two dialog cases run through TimeOpening, which
// opens a new dialog each round and checks at the end that its cards exist, while the frame case
// draws directly through the animation object. In each case the screen is made before the dialog
// or animation that uses it, so it is destroyed after it.
constexpr int32_t kW = 1920, kH = 1200;

struct World : benchstrategy::MapBenchWorld {
    // The base constructor has run by this point, so the writes below go to records of an existing
    // database and stay in force for every case.
    World() {
        CForce& player = *db.GetForceElement().GetForce(0);
        player.Set(ForceField::activeHisaku, 4);
        player.Set(ForceField::hisakuTurns, 6);
        player.SetState(ForceStateField::hisakuPoints, 300);
        // The slots 0, 1 and 2 get the plans 5, 16 and 27. The card dialog takes this force for
        // its candidates and has to end up with exactly three cards.
        for (int i = 0; i < 3; ++i) player.Set(ForceField::secretPlans, 5 + i * 11, i);
    }
    int32_t Ruler(uint32_t f) { return db.GetForceElement().GetForce(f)->Get(ForceField::ruler); }
};
World& TheWorld() {
    static World world;
    return world;
}

struct Screen : benchscreen::FaceScreen {
    Screen() : FaceScreen(kW, kH, 10000) {}
};

// The arrays run in parallel, so one index describes one proposal: index 1 is officer ruler + 1
// with kStratagemSupport, cost 120, chance 60 and amount 0. A change to the count needs matching
// entries in each array.
StratagemProposalState ThreeProposals() {
    World& w = TheWorld();
    StratagemProposalState s;
    s.city = GetPlayerCityId(w.db);
    s.proposals.count = 3;
    const int32_t ruler = w.Ruler(0);
    s.proposals.proposers = {ruler, ruler + 1, ruler + 2};
    s.proposals.kinds = {kStratagemExtend, kStratagemSupport, kStratagemOwn};
    s.proposals.costs = {40, 120, 900};
    s.proposals.chances = {90, 60, 20};
    s.proposals.amounts = {2, 0, 0};
    return s;
}

// Each round opens the dialog (bench/strategy/OpenCommandDialog.h), its closing untimed.
template <class Dialog, class Prepare>
void TimeOpening(benchmark::State& state, const CommandDialogShape& shape, Prepare prepare) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen screen;
    // The dialog starts as null, so the close before the first round does nothing. The destructor
    // closes the last dialog while the screen still exists.
    benchstrategy::OpenCommandDialog<Dialog, Prepare> d{nullptr, shape, kCommandDialogControlBase, prepare};
    // Closing must come before opening: Open assigns a new dialog to the pointer, which would
    // otherwise delete the old one inside the measured step without Close and Destroy.
    const benchratio::Interleaved pair =
        benchratio::RunRounds(state, [&] { d.Close(); }, [&] { d.Open(TheWorld().db); }, [] { TheWorld().Copy(); });
    pair.Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
    // Closing happens only at the start of a round, so the last dialog is still open here and its
    // cards can be counted.
    if (!d.dialog || d.dialog->CardCount() != 3) state.SkipWithError("the cards were not built");
}

void BM_ActivationFrame(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    Screen screen;
    CTacHisakuAnime anime(TheWorld().db);
    if (!anime.Setup(nullptr)) return state.SkipWithError("the window was not built");
    const HisakuAnimeParams record{TheWorld().Ruler(0), TheWorld().Ruler(1), 3, 62, 1, 1, 0};
    // One draw ahead of the loop keeps the first drawing of the window out of the timings.
    anime.DrawStill(1, &record, 4, 40);
    // Every piece of the roll is in from frame 40 on; the frames alternate so each draws.
    int32_t frame = 40;
    // The assignment inside the argument sets the next frame: the first timed draw is 41, then 40,
    // then 41 again.
    const benchratio::Interleaved pair = benchratio::RunRounds(
        state, [] {}, [&] { anime.DrawStill(1, &record, 4, frame = frame == 40 ? 41 : 40); }, [] { TheWorld().Copy(); });
    pair.Report(state, {.a = "frame_ms", .b = "copy_ms", .scale = 1e3});
    anime.Release();
}

void BM_OpenStratagemDialog(benchmark::State& state) {
    // The lambda runs inside Open, so building the proposals counts towards the opening time.
    TimeOpening<CKensakuCmdDialog>(state, CommandDialogShape{1024, 410, kStratagemDialogScreen},
                                   [](CKensakuCmdDialog& d) { d.SetState(ThreeProposals()); });
}

void BM_OpenCardDialog(benchmark::State& state) {
    TimeOpening<CHisakuCmdDialog>(state, CommandDialogShape{1024, 360, kHisakuDialogScreen}, [](CHisakuCmdDialog& d) {
        d.SetMode(kHisakuDialogReplace);
        d.SetForceCandidates(TheWorld().db.GetForceElement().GetForce(0));
        d.SuppressOpeningRemark(true);
    });
}

BENCHMARK(BM_ActivationFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenStratagemDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCardDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The second text of a goal has to match the name of a registered function, so renaming a case
// means changing it here too.
int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"one activation frame of the roll / one 1920x1200 copy", "BM_ActivationFrame", 2.0},
                                     {"the stratagem dialog opened with three cards / copy", "BM_OpenStratagemDialog", 10.0},
                                     {"the plan-card dialog opened with three cards / copy", "BM_OpenCardDialog", 10.0}});
}
