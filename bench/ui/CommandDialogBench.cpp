// The main screen's move, diplomacy, tribe, reward and court-rank dialogs on the sample data over the map world with 1300
// officers and 300 treasures in the player's store (display 1920 x 1200), each case against
// one opaque copy of a 1920 x 1200 surface into the back buffer timed alternately in the
// same run (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_OpenMoveDialog, BM_OpenDiplomacyDialog, BM_OpenTribeDialog, BM_OpenRewardDialog,
//   BM_OpenRankDialog      each dialog opened through its first drawn frame     <= 10
//   BM_MoveSelectionClick  one officer toggled in the move dialog, refreshed and drawn  <= 2
//   BM_RewardSelectionClick one treasure toggled in the reward dialog, refreshed and drawn <= 2
//   BM_RewardIdleFrame     an idle frame of the reward dialog (the pulse only)    <= 0.5
//   BM_AutoPromotion       "自動昇格" over the 82 ranks and the rows' redraw       <= 10
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/FaceScreen.h"
#include "bench/strategy/MapBenchWorld.h"
#include "bench/strategy/OpenCommandDialog.h"
#include "data/records/City.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/dialogs/orders/EnvoyDialogs.h"
#include "strategy/dialogs/orders/MoveDialog.h"
#include "strategy/dialogs/orders/RankDialog.h"
#include "strategy/dialogs/orders/RewardDialog.h"
#include "ui/widgets/ModalWait.h"

namespace {

// Times opening, clicking, idling and automatic promotion in the command dialogs, each against a
// copy of a full 1920 x 1200 surface. One World, built on first use, supplies the game data, the
// ids the dialogs are opened with and the copy; each benchmark makes its own Screen and then opens
// a dialog on it. RunRounds takes three steps: a preparation, the dialog work reported as a, and
// the copy reported as b. A benchmark whose data, officers or treasures are absent skips itself
// with an error. main pairs the benchmarks by name with the highest ratio wanted.
constexpr int32_t kW = 1920, kH = 1200;

// Every treasure in the player's store.
void StockTheStore(CGameData& db) {
    // Skills run from 0 to 19 and then repeat: index 5 grants skill 1, index 95 skill 19 and index
    // 100 skill 0 again, while indexes such as 6 get -1. BM_RewardIdleFrame needs some of these
    // skills, since it skips itself when no icon pulses.
    for (uint32_t i = 0; i < 300; ++i) {
        CItem* t = db.GetItemElement().GetItem(i);
        // An index without a record is passed over, so the store can end up with fewer than 300
        // treasures.
        if (!t) continue;
        t->SetOwner(-1);
        t->SetOwnerForceId(0);
        if (t->Get(ItemField::itemKind) == 22) t->Set(ItemField::itemKind, 1);
        // Every fifth grants a skill, so that icons of the reward dialog pulse.
        t->Set(ItemField::grantedSkill, i % 5 == 0 ? static_cast<int32_t>(i / 5 % 20) : -1);
    }
}

// The base constructor is given StockTheStore and the officer count; the body then finds the
// player's city and district and arranges the ranks for BM_AutoPromotion.
struct World : benchstrategy::MapBenchWorld {
    // Both stay -1 when the player has no city, and the benchmarks test for that before they open
    // a dialog.
    int32_t city = -1, district = -1;
    World() : MapBenchWorld(&StockTheStore, 1300) {
        city = GetPlayerCityId(db);
        if (city < 0) return;
        district = db.GetCityElement().GetCity(static_cast<uint32_t>(city))->Get(CityField::district);
        db.SetFlagBit(kTribeRemarkFlag);
        // Two ranks held, so that the automatic promotion has work.
        const int32_t force = db.GetCityElement().GetCity(static_cast<uint32_t>(city))->GetForceId();
        // Two different officers are needed below; with fewer the ranks stay as loaded.
        const std::vector<int32_t> eligible = ListRankEligibleOfficers(db, force, 1, false);
        if (eligible.size() >= 2) {
            CPerson* a = db.GetPersonElement().GetPerson(static_cast<uint32_t>(eligible[0]));
            CPerson* b = db.GetPersonElement().GetPerson(static_cast<uint32_t>(eligible[1]));
            // r encodes a pair of ranks, the quotient for a and the remainder for b: r = 1 tries
            // ranks 0 and 1, r = kRankCount tries 1 and 0. If either record is null the loop does
            // not run at all.
            for (int32_t r = 0; r < kRankCount * kRankCount && a && b; ++r) {
                // Equal quotient and remainder would give both officers the same rank, so that
                // pair is passed over.
                if (r / kRankCount == r % kRankCount) continue;
                a->Set(PersonField::courtRank, r / kRankCount);
                b->Set(PersonField::courtRank, r % kRankCount);
                // A new preview is made after both ranks are written, so it judges the pair just
                // set. The first pair that leaves the promotion something to change is kept; if
                // none does, the last pair tried stays in the records.
                if (CRankPreview(db, district).AutoPromotionWouldChange()) break;
            }
        }
    }
};
// Built on the first call and shared by all benchmarks in the run, so a change to its records
// carries over to the benchmarks that follow.
World& TheWorld() {
    static World world;
    return world;
}

// Each benchmark declares its Screen before the dialog, so the dialog is destroyed first and has a
// screen for its whole life.
struct Screen : benchscreen::FaceScreen {
    Screen() : FaceScreen(kW, kH, 10000) {}
};

// The dialog's own set-up: its city, district or office.
template <class Dialog>
struct InitWith {
    // A city id for the move, diplomacy, tribe and reward dialogs, a district id for the
    // court-rank dialog.
    int32_t key = -1;
    void operator()(Dialog& d) const { d.Init(key); }
};

// A dialog opened (and drawn once) and closed again.
template <class Dialog>
struct OpenDialog : benchstrategy::OpenCommandDialog<Dialog, InitWith<Dialog>> {
    // Hides the base's Open, hence the qualified call inside. Drawing here puts the first frame
    // into the time of an opening.
    void Open() {
        benchstrategy::OpenCommandDialog<Dialog, InitWith<Dialog>>::Open(TheWorld().db);
        DrawFrame();
    }
};

template <class Dialog>
void TimeOpening(benchmark::State& state, const CommandDialogShape& shape, int32_t key, int32_t clientId = kCommandDialogControlBase) {
    if (!TheWorld().ok || TheWorld().city < 0) return state.SkipWithError("no sample data");
    Screen screen;
    // The nested braces fill the base class and, innermost, the InitWith key. This works only
    // while OpenDialog has no constructor of its own.
    OpenDialog<Dialog> d{{nullptr, shape, clientId, {key}}};
    // Closing is the preparation, so every timed Open starts from a closed dialog. Nothing is
    // opened before the first round, so Close must also accept a dialog that was never opened.
    const benchratio::Interleaved pair = benchratio::RunRounds(state, [&] { d.Close(); }, [&] { d.Open(); }, [] { TheWorld().Copy(); });
    pair.Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
}

CommandDialogShape MoveShape() { return {kMoveDialogWidth, kMoveDialogHeight, kMoveDialogScreen, -1}; }
CommandDialogShape RewardShape() { return {kRewardDialogWidth, kRewardDialogHeight, kRewardDialogScreen, -1}; }
CommandDialogShape RankShape() { return {kRankDialogWidth, kRankDialogHeight, kRankDialogScreen, -1}; }

// The city is read before TimeOpening checks the world; a -1 does no harm, because the check comes
// before any dialog is opened.
void BM_OpenMoveDialog(benchmark::State& state) { TimeOpening<CIdouCmdDialog>(state, MoveShape(), TheWorld().city); }
void BM_OpenDiplomacyDialog(benchmark::State& state) {
    TimeOpening<CGaikouCmdDialog>(state, {kDiplomacyDialogWidth, kDiplomacyDialogHeight, kDiplomacyDialogScreen, -1}, TheWorld().city);
}
void BM_OpenTribeDialog(benchmark::State& state) {
    TimeOpening<CIminzokuCmdDialog>(state, {kTribeDialogWidth, kTribeDialogHeight, kTribeDialogScreen, -1}, TheWorld().city);
}
void BM_OpenRewardDialog(benchmark::State& state) { TimeOpening<CHoubiCmdDialog>(state, RewardShape(), TheWorld().city); }
// Unlike the other dialogs this one takes the district and its own control base, the same base
// from which BM_AutoPromotion works out its button id.
void BM_OpenRankDialog(benchmark::State& state) {
    TimeOpening<CKanshakuCmdDialog>(state, RankShape(), TheWorld().district, kRankControlBase);
}

// A click that re-reads the lists' choices, as a picture button's click reaches the dialog.
ViewNotification Reread() { return ViewNotification::Make(ViewNotify::Click, -1, 0); }

void BM_MoveSelectionClick(benchmark::State& state) {
    if (!TheWorld().ok || TheWorld().city < 0) return state.SkipWithError("no sample data");
    Screen screen;
    OpenDialog<CIdouCmdDialog> d{{nullptr, MoveShape(), kCommandDialogControlBase, {TheWorld().city}}};
    d.Open();
    if (d.dialog->Officers().Count() == 0) return state.SkipWithError("no officers");
    // No event is sent for this choice; the first timed click makes the dialog read it together
    // with the officer's.
    if (!d.dialog->Cities().Ids().empty()) d.dialog->Cities().SelectOnly(std::vector<int32_t>{d.dialog->Cities().Ids().front()});
    // The reference is held through all rounds, so it relies on the dialog keeping the same list
    // items while it handles the clicks.
    ListItem& row = d.dialog->Officers().Items()[0];
    benchratio::Interleaved pair = benchratio::RunRounds(
        state, [] {},
        [&] {
            // The flag is flipped on the item itself, and the event that follows makes the dialog
            // take it in. Rounds alternate between choosing and unchoosing the officer, so the
            // median covers both.
            row.selected = row.selected ? 0 : 1;
            d.dialog->OnEvent(Reread());
            DrawFrame();
        },
        [] { TheWorld().Copy(); });
    pair.Report(state, {.a = "click_ms", .b = "copy_ms", .scale = 1e3});
}

// The reward dialog with an officer chosen and the give mode shown.
struct RewardOpen {
    // Opening needs a Screen and a loaded world, so callers check the world and declare their
    // Screen before making this.
    OpenDialog<CHoubiCmdDialog> d{{nullptr, RewardShape(), kCommandDialogControlBase, {TheWorld().city}}};
    bool ok = false;
    RewardOpen() {
        d.Open();
        if (d.dialog->Officers().Count() == 0) return;
        d.dialog->Officers().SelectOnly(std::vector<int32_t>{d.dialog->Officers().Ids().front()});
        // The store is counted only after this event, once the dialog has taken in the chosen
        // officer.
        d.dialog->OnEvent(Reread());
        ok = d.dialog->Store().Count() > 0;
    }
};

void BM_RewardSelectionClick(benchmark::State& state) {
    if (!TheWorld().ok || TheWorld().city < 0) return state.SkipWithError("no sample data");
    Screen screen;
    RewardOpen open;
    if (!open.ok) return state.SkipWithError("no store");
    // Taken after RewardOpen has sent its event and found the store filled, so index 0 exists; it
    // too must stay valid through the rounds.
    ListItem& row = open.d.dialog->Store().Items()[0];
    benchratio::Interleaved pair = benchratio::RunRounds(
        state, [] {},
        [&] {
            row.selected = row.selected ? 0 : 1;
            open.d.dialog->OnEvent(Reread());
            DrawFrame();
        },
        [] { TheWorld().Copy(); });
    pair.Report(state, {.a = "click_ms", .b = "copy_ms", .scale = 1e3});
}

void BM_RewardIdleFrame(benchmark::State& state) {
    if (!TheWorld().ok || TheWorld().city < 0) return state.SkipWithError("no sample data");
    Screen screen;
    RewardOpen open;
    if (!open.ok) return state.SkipWithError("no store");
    // Treasures chosen whose skills change, so that icons pulse.
    open.d.dialog->Store().SelectOnly(open.d.dialog->Store().Ids());
    open.d.dialog->OnEvent(Reread());
    DrawFrame();
    bool pulsing = false;
    for (int32_t n = 0; n < kRewardSkillCount; ++n) pulsing = pulsing || open.d.dialog->SkillPulses(n);
    // Without a pulsing icon the idle frame would leave out the very work it is meant to time, so
    // the run stops here.
    if (!pulsing) return state.SkipWithError("no skill icon pulses");
    uint32_t tick = 0;
    benchratio::Interleaved pair = benchratio::RunRounds(
        state, [] {},
        [&] {
            // The timer gets 1, 2, 3 and so on, then the virtual clock moves on by 80 before the
            // frame is drawn, so the pulse advances without any real waiting.
            open.d.dialog->OnTimer(kRewardTimerId, ++tick);
            platform::AdvanceVirtualClock(80);
            DrawFrame();
        },
        [] { TheWorld().Copy(); });
    pair.Report(state, {.a = "idle_ms", .b = "copy_ms", .scale = 1e3});
}

// Tests the district instead of the city because that is the key used here; it is -1 too when no
// city was found.
void BM_AutoPromotion(benchmark::State& state) {
    if (!TheWorld().ok || TheWorld().district < 0) return state.SkipWithError("no sample data");
    Screen screen;
    OpenDialog<CKanshakuCmdDialog> d{{nullptr, RankShape(), kRankControlBase, {TheWorld().district}}};
    // The id counts from the control base passed to the dialog in the line above, so the two must
    // change together.
    const ViewNotification promote = ViewNotification::Make(ViewNotify::Click, kRankControlBase + 1 + CKanshakuCmdDialog::kAutoPromote, 0);
    // Reopening each round lets every promotion start from the ranks World arranged; otherwise the
    // second click would start from the first one's result. Open also draws, which keeps the first
    // frame out of the promotion's step.
    benchratio::Interleaved pair = benchratio::RunRounds(
        state, [&] {
            d.Close();
            d.Open();
        },
        [&] {
            d.dialog->OnEvent(promote);
            DrawFrame();
        },
        [] { TheWorld().Copy(); });
    pair.Report(state, {.a = "promote_ms", .b = "copy_ms", .scale = 1e3});
}

// Real time is what counts for these runs. The function names registered here must match the
// strings in main.
BENCHMARK(BM_OpenMoveDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenDiplomacyDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenTribeDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenRewardDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenRankDialog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MoveSelectionClick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RewardSelectionClick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RewardIdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoPromotion)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Each entry holds a label, a benchmark name and the highest ratio wanted: 0.5 asks that an idle
// frame take at most half as long as one copy.
int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"the move dialog opened / one 1920x1200 copy", "BM_OpenMoveDialog", 10.0},
                                     {"the diplomacy dialog opened / copy", "BM_OpenDiplomacyDialog", 10.0},
                                     {"the foreign-tribe dialog opened / copy", "BM_OpenTribeDialog", 10.0},
                                     {"the reward dialog opened / copy", "BM_OpenRewardDialog", 10.0},
                                     {"the court-rank dialog opened / copy", "BM_OpenRankDialog", 10.0},
                                     {"a selection click in the move dialog / copy", "BM_MoveSelectionClick", 2.0},
                                     {"a selection click in the reward dialog / copy", "BM_RewardSelectionClick", 2.0},
                                     {"an idle frame of the reward dialog / copy", "BM_RewardIdleFrame", 0.5},
                                     {"the automatic promotion and the rows' redraw / copy", "BM_AutoPromotion", 10.0},
                                    });
}
