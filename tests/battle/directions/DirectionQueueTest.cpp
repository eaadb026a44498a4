// The battle's presentation queue and its steps over a recording battle: the
// ring and its overflow, the resumption rule, quick and brief handling, the
// steps' overrides and effects, the secret plan's strength; then the queue
// over a real battle.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/battle/DirectionKit.h"
#include "tests/battle/SceneKit.h"
#include "battle/directions/DirectionPosts.h"
#include "battle/stats/BattleStatistics.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "data/records/Person.h"
#include "platform/Clock.h"

namespace {

using namespace battle;
using namespace directionkit;

// Joins a real queue to a recording target, which stands for the battle's state, and a recording
// presentation. Tests post requests, call Run and compare the calls noted on both sides with the
// journal in played. The queue is declared after the two recorders it is connected to, so it is
// destroyed before them.
class QueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        q.Connect(&target, &shown);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // queue whose steps were not set up.
        ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
        q.SetJournal(&played);
        target.manager = &q;
        // Army and unit number agree here, so a test that must tell them apart changes the army
        // itself. Units 9, 40 and -1 serve the tests as units that are not there.
        for (int32_t u = 0; u < 4; ++u) target.units[u].army = u;
    }
    // The queue gets the address of a local copy, so whatever it writes to the time is gone after
    // the call and the next Run starts with its own 100 ms again.
    void Run(int32_t ms = 100) { q.RunBtlDirectionQueue(&ms); }
    std::vector<int32_t> PlayedKinds() const {
        std::vector<int32_t> k;
        for (const PlayedDirection& p : played) k.push_back(p.request.kind);
        return k;
    }
    RecordingTarget target;
    RecordingShown shown;
    CBtlDirectionManager q;
    std::vector<PlayedDirection> played;
};

// The ring holds 30. Both later requests change nothing in the battle, so they may be lost: each
// adds one to the dropped count and the thirty waiting stay as they are. The parameters 100 to 129
// then show that no older request was overwritten and that the order held.
TEST_F(QueueTest, AThirtyFirstPresentationRequestIsLostAndCounted) {
    for (int32_t i = 0; i < 30; ++i) q.PostBtlDirection(kDirWait, 100 + i, 0, 0);
    EXPECT_EQ(q.Waiting(), 30);
    q.PostBtlDirection(kDirCameraMove, 1, 2, 3);
    q.PostBtlDirection(kDir2DSound, 18, 0, 0);
    EXPECT_EQ(q.Waiting(), 30);
    EXPECT_EQ(q.DroppedCount(), 2);
    Run();
    ASSERT_EQ(played.size(), 30u);
    for (int32_t i = 0; i < 30; ++i) EXPECT_EQ(played[static_cast<std::size_t>(i)].request.param[0], 100 + i);
}

// Requests that change the battle must survive a full ring, so they go to a second store. The
// numbers: 30 waits in the ring plus retreat, death and arrest in the overflow make 33 waiting,
// and the wait posted between them is the one dropped.
TEST_F(QueueTest, EffectRequestsBehindAFullRingWaitAndPlayInPostingOrder) {
    for (int32_t i = 0; i < 30; ++i) q.PostBtlDirection(kDirWait, 500, 0, 0);
    q.PostBtlDirection(kDirRetreat, 2, 0, 0);
    q.PostBtlDirection(kDirDeath, 1, 0, 0);
    // A presentation request behind waiting effect requests is lost; the effect requests are not.
    q.PostBtlDirection(kDirWait, 1, 0, 0);
    q.PostBtlDirection(kDirArrest, 3, 0, 0);
    EXPECT_EQ(q.RingCount(), 30);
    EXPECT_EQ(q.OverflowCount(), 3);
    EXPECT_EQ(q.Waiting(), 33);
    EXPECT_EQ(q.DroppedCount(), 1);
    EXPECT_TRUE(q.IsBusy());
    Run();
    EXPECT_EQ(q.Waiting(), 0);
    ASSERT_EQ(played.size(), 33u);
    // The arrest was posted last and must come out last, after the whole ring and the two overflow
    // requests before it.
    EXPECT_EQ(PlayedKinds().back(), kDirArrest);
    // Units 2, 1, 3 are deliberately not in numerical order, so this list can match only if
    // posting order is kept.
    EXPECT_EQ(target.Of("withdraw"), (std::vector<std::string>{"withdraw 2", "withdraw 1", "withdraw 3"}));
    EXPECT_EQ(target.Of("flags"), (std::vector<std::string>{"flags 2 512", "flags 1 256", "flags 3 128"}));
}

// With ring and overflow both full there is nowhere left to keep a request. The retreat is then
// carried out during the posting call and counted as forced, while the wait is dropped. Neither is
// stored, so the number waiting is the same before and after.
TEST_F(QueueTest, AtTheOverflowCapEffectRequestsApplyAtOnceAndPresentationOnesDrop) {
    for (int32_t i = 0; i < kDirectionRingSize; ++i) q.PostBtlDirection(kDirWait, 500, 0, 0);
    // Routs fill the overflow because they are effect requests; waits would be dropped as soon as
    // the ring was full.
    for (int32_t i = 0; i < kDirectionOverflowSize; ++i) q.PostBtlDirection(kDirRout, 0, 0, 0);
    EXPECT_EQ(q.Waiting(), kDirectionRingSize + kDirectionOverflowSize);
    target.units[2].troopKind = 3;
    q.PostBtlDirection(kDirRetreat, 2, 0, 0);
    q.PostBtlDirection(kDirWait, 500, 0, 0);
    EXPECT_EQ(q.ForcedCount(), 1);
    EXPECT_EQ(q.DroppedCount(), 1);
    EXPECT_EQ(target.Of("withdraw"), std::vector<std::string>{"withdraw 2"}) << "applied before any run";
    EXPECT_EQ(q.Waiting(), kDirectionRingSize + kDirectionOverflowSize);
}

// The table runs from 0 to 22, so 23 is the first number past it and -1 lies just below. The path
// that applies at once makes the same check and adds to the same counter, which gives three.
TEST_F(QueueTest, KindsOutsideTheTableAreRefusedAtPosting) {
    q.PostBtlDirection(23, 0, 0, 0);
    q.PostBtlDirection(-1, 0, 0, 0);
    q.ApplyBtlDirectionAtOnce(40, 0, 0);
    EXPECT_EQ(q.RefusedCount(), 3);
    EXPECT_EQ(q.Waiting(), 0);
}

// What a resumption becomes depends on what waits behind it. Alone it is played under its own
// kind; with a sound and a wait behind it a pause of 500 is played in its place. The journal then
// has three entries, not four: the pause replaces the resumption and is not added to it.
TEST_F(QueueTest, TheResumptionAloneIsItselfAndWithTwoBehindAPause) {
    q.PostBtlDirection(kDirResumption, 0, 0, 0);
    Run();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].request.kind, kDirResumption);
    // The journal keeps growing over calls, so it is emptied before the second half counts its
    // entries.
    played.clear();
    q.PostBtlDirection(kDirResumption, 0, 0, 0);
    q.PostBtlDirection(kDir2DSound, 18, 0, 0);
    q.PostBtlDirection(kDirWait, 200, 0, 0);
    Run();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].request.kind, kDirWait);
    EXPECT_EQ(played[0].request.param[0], 500);
}

// Three steps that need no time are finished by one call, in both modes. The presentation's calls
// are cleared for each mode but the target's are not, so the last two checks count 3 steps x 2
// modes = 6.
TEST_F(QueueTest, StepsThatFinishInTheirFirstTickAreFollowedInTheSameCall) {
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick);
        target.quick = quick;
        shown.calls.clear();
        played.clear();
        // A sound finishes in its first tick.
        q.PostBtlDirection(kDir2DSound, 18, 0, 0);
        // A retreat whose unit is gone ends at its first tick.
        q.PostBtlDirection(kDirRetreat, 9, 0, 0);
        // An end reason without a picture ends in its first tick.
        q.PostBtlDirection(kDirEndReason, 7, 0, 0);
        Run();
        EXPECT_EQ(PlayedKinds(), (std::vector<int32_t>{kDir2DSound, kDirRetreat, kDirEndReason}));
        EXPECT_EQ(q.GetRunningBtlDirectionKind(), -1);
        EXPECT_FALSE(q.IsBusy());
        // The window input goes off for a presented step and on again at its end; never in quick mode.
        EXPECT_EQ(shown.Of("input off").size(), quick ? 0u : 3u);
        EXPECT_EQ(shown.Of("input on").size(), quick ? 0u : 3u);
        EXPECT_EQ(shown.Of("silence").size(), 3u);
        EXPECT_EQ(shown.Of("latch").size(), 3u);
    }
    // Every finished step refreshes the units and resets the frame time.
    EXPECT_EQ(target.Of("refresh").size(), 6u);
    EXPECT_EQ(target.Of("frameTime").size(), 6u);
}

// Looks at the running kind from three places. After posting it is still -1, during the step's
// apply it is the step's own kind, and by the time the units are refreshed it is -1 again, so code
// called from the refresh does not find a step running.
TEST_F(QueueTest, NoStepRunsBetweenStepsAndTheStepRunsDuringItsApply) {
    q.PostBtlDirection(kDirDeath, 1, 0, 0);
    EXPECT_EQ(q.GetRunningBtlDirectionKind(), -1);
    std::vector<int32_t> atRefresh;
    target.onRefresh = [&] { atRefresh.push_back(q.GetRunningBtlDirectionKind()); };
    Run();
    EXPECT_EQ(target.runningDuringApply, std::vector<int32_t>{kDirDeath});
    EXPECT_EQ(atRefresh, std::vector<int32_t>{-1});
}

// The second argument of PostBtlDirectionRequest selects the short form: 1 for unit 1's retreat, 0
// for unit 2's. Quick mode is switched off so that this argument alone makes the difference.
TEST_F(QueueTest, BriefRequestsTakeTheShortForm) {
    target.quick = false;
    q.PostBtlDirectionRequest(kDirRetreat, 1, 1, 0, 0);
    q.PostBtlDirectionRequest(kDirRetreat, 0, 2, 0, 0);
    Run();
    // The brief one played its voice and sound and withdrew its unit at once.
    EXPECT_EQ(shown.Of("voice"), std::vector<std::string>{"voice 1 5"});
    EXPECT_EQ(shown.Of("se"), std::vector<std::string>{"se 134"});
    EXPECT_EQ(target.Of("withdraw"), std::vector<std::string>{"withdraw 1"});
    // The presented one plays its cut-in to the end.
    for (int32_t i = 0; i < 200 && q.IsBusy(); ++i) Run();
    // The loop above gives up after 200 calls, so a step that never ends fails this check and does
    // not hang the test.
    EXPECT_FALSE(q.IsBusy());
    // The records were not cleared after the first Run, so the lists hold the brief retreat's
    // entries followed by the presented one's.
    EXPECT_EQ(shown.Of("voice"), (std::vector<std::string>{"voice 1 5", "voice 2 5"}));
    EXPECT_EQ(target.Of("withdraw"), (std::vector<std::string>{"withdraw 1", "withdraw 2"}));
    // The brief request leaves the windows' input alone; the presented one turns it off and on.
    EXPECT_EQ(shown.Of("input off").size(), 1u);
}

// Two conditions must both hold before a click is asked for: the step allows skipping and the
// battle is of kind 0. The wait row fails the first and the row with battle kind 1 fails the
// second, though it posts the same retreat as the first row.
TEST_F(QueueTest, ClicksAreAskedForOnlyOnClickSkippableStepsOfOrdinaryBattles) {
    target.quick = false;
    struct Row { int32_t battleKind, kind; bool asks; };
    const Row rows[] = {{0, kDirRetreat, true}, {0, kDirWait, false}, {0, kDirOpening, true}, {1, kDirRetreat, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.battleKind) + "/" + std::to_string(r.kind));
        target.kind = r.battleKind;
        shown.calls.clear();
        q.PostBtlDirection(r.kind, 1, 0, 0);
        size_t ticks = 0;
        // The first Run comes before the test of IsBusy, so a step that ends in its first tick
        // still counts as one tick and must have asked once.
        do {
            Run();
            ++ticks;
        } while (q.IsBusy() && ticks < 200);
        EXPECT_FALSE(q.IsBusy());
        // Each tick of a click-skippable step of an ordinary battle asks once.
        EXPECT_EQ(shown.Of("click?").size(), r.asks ? ticks : 0u);
    }
}

// ApplyBtlDirectionAtOnce takes the kind and two parameters: the acting unit for the tactic, and
// the side and plan number for the secret plan. Both take effect although a wait posted earlier is
// still in the ring, and that wait neither plays nor moves.
TEST_F(QueueTest, ApplyAtOnceStartsAndAppliesTheTacticAndThePlanOutsideTheQueue) {
    target.units[1].targets = {2, 3};
    target.planBase[12] = 40;
    q.PostBtlDirection(kDirWait, 500, 0, 0);
    q.ApplyBtlDirectionAtOnce(kDirTactic, 1, 0);
    q.ApplyBtlDirectionAtOnce(kDirSecretPlan, 0, 12);
    EXPECT_EQ(target.Of("effect"), (std::vector<std::string>{"effect 2 from 1", "effect 3 from 1"}));
    EXPECT_EQ(target.Of("plan"), std::vector<std::string>{"plan 0 40"});
    EXPECT_EQ(q.Waiting(), 1) << "the waiting request is not touched";
    EXPECT_EQ(q.GetRunningBtlDirectionKind(), -1);
}

// The refresh after each finished step posts another wait, so the queue would never run empty
// within one call. The pass limit ends the call after kDirectionPassLimit steps and counts the
// cut; the request posted by the last refresh is left waiting. With the hook removed the next call
// plays that one and empties the queue.
TEST_F(QueueTest, ARunThatKeepsGettingRequestsStopsAtThePassLimitAndGoesOnNextTime) {
    target.onRefresh = [&] { q.PostBtlDirection(kDirWait, 1, 0, 0); };
    q.PostBtlDirection(kDirWait, 1, 0, 0);
    Run();
    EXPECT_EQ(played.size(), static_cast<std::size_t>(kDirectionPassLimit));
    EXPECT_EQ(q.CutRuns(), 1);
    EXPECT_EQ(q.Waiting(), 1);
    target.onRefresh = nullptr;
    Run();
    EXPECT_EQ(q.Waiting(), 0);
}

TEST_F(QueueTest, TheOverrideTable) {
    // The columns are the step's kind, its answer to CanFinishAtOnce, its answer to
    // IsClickSkippable, and the single presentation call that RestoreBattleView makes. Kinds 0, 2,
    // 3, 9 and 10 can be skipped by a click; kinds 5 to 8 restore the drag view.
    struct Row { int32_t kind; int32_t finish; int32_t click; const char* view; };
    // The tactic and plan answer "can finish" with whether they may be used now (both may here).
    const Row rows[] = {
        {0, 1, 1, "view windows"}, {1, 1, 0, "view windows"}, {2, 1, 1, "view windows"}, {3, 1, 1, "view windows"},
        {4, 1, 0, "view windows"}, {5, 1, 0, "view drag"},    {6, 1, 0, "view drag"},    {7, 1, 0, "view drag"},
        {8, 1, 0, "view drag"},    {9, 1, 1, "view windows"}, {10, 1, 1, "view windows"}, {11, 1, 0, "view windows"},
        {12, 1, 0, "view windows"}, {13, 1, 0, "view windows"}, {14, 1, 0, "view windows"}, {15, 1, 0, "view windows"},
        {16, 1, 0, "view windows"}, {17, 1, 0, "view windows"}, {18, 1, 0, "view windows"}, {19, 1, 0, "view windows"},
        {20, 1, 0, "view windows"}, {21, 1, 0, "view windows"}, {22, 1, 0, "view windows"},
    };
    target.planBase[12] = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        CBtlDirectionBase* s = q.Step(r.kind);
        ASSERT_NE(s, nullptr);
        DirectionRequest req;
        req.kind = r.kind;
        req.param[0] = r.kind == 1 ? 0 : 1;
        // Goes to each kind alike; where the step is the secret plan it is the plan number and
        // matches the entry put in planBase above.
        req.param[1] = 12;
        // The step is started directly, so no queue handling such as quick or brief mode takes
        // part in its answers.
        s->Start(req);
        EXPECT_EQ(s->kind, r.kind);
        EXPECT_EQ(s->CanFinishAtOnce(), r.finish);
        EXPECT_EQ(s->IsClickSkippable(), r.click);
        // Whatever Start presented is thrown away here, because the check below compares the whole
        // list with one single call.
        shown.calls.clear();
        s->RestoreBattleView();
        EXPECT_EQ(shown.calls, std::vector<std::string>{r.view});
    }
}

// --- step effects ---------------------------------------------------------------------------

TEST_F(QueueTest, LeaderStepsWithdrawThenMarkTheFateAndSkipInactiveUnits) {
    struct Row { int32_t kind; uint32_t flag; };
    const Row rows[] = {{kDirArrest, 0x80}, {kDirDeath, 0x100}, {kDirRetreat, 0x200}};
    // The mark checked at the end of each row goes to the player's units; unit 2 stays without
    // this setting and is the counterexample after the loop.
    target.units[1].player = true;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        target.calls.clear();
        shown.calls.clear();
        // Each row expects its own flag and nothing else, so the flag left by the row before must
        // be gone.
        target.units[1].flags = 0;
        // One unit that exists and three numbers that do not: the single withdrawal below shows
        // that the other three requests pass without touching the battle.
        for (int32_t unit : {1, 9, 40, -1}) q.PostBtlDirection(r.kind, unit, 0, 0);
        Run();
        EXPECT_EQ(target.Of("withdraw"), std::vector<std::string>{"withdraw 1"});
        const std::vector<std::string> order = {target.Of("withdraw")[0], target.Of("flags")[0]};
        EXPECT_EQ(order[1], "flags 1 " + std::to_string(r.flag));
        // Withdrawal comes before the flag.
        std::size_t w = 0, f = 0;
        for (std::size_t i = 0; i < target.calls.size(); ++i) {
            if (target.calls[i] == order[0]) w = i;
            if (target.calls[i] == order[1]) f = i;
        }
        // Positions in the common call list are compared, since the separate lists for withdrawals
        // and flags cannot show which came first.
        EXPECT_LT(w, f);
        EXPECT_EQ(target.units[1].flags, r.flag);
        EXPECT_EQ(shown.Of("unitEffect"), std::vector<std::string>{"unitEffect 1 25"}) << "the player's unit is marked";
    }
    // Another side's unit is withdrawn without the mark.
    shown.calls.clear();
    q.PostBtlDirection(kDirRetreat, 2, 0, 0);
    Run();
    EXPECT_TRUE(shown.Of("unitEffect").empty());
}

// Each troop kind from 0 to 6 is tried; 3 and 4 give one rout call and the others none. The calls
// are cleared for each kind, so every count stands for its own request.
TEST_F(QueueTest, ARoutChangesOnlyTheSiegeKinds) {
    for (int32_t kind = 0; kind < 7; ++kind) {
        SCOPED_TRACE(kind);
        target.calls.clear();
        target.units[1].troopKind = kind;
        q.PostBtlDirectionRequest(kDirRout, 1, 1, 0, 0);
        Run();
        EXPECT_EQ(target.Of("rout").size(), kind == 3 || kind == 4 ? 1u : 0u);
    }
}

// Two routs wait one behind the other. Both show their effect on the unit and both change the
// battle, but the first has a follower and stays silent, so there are two effects and one sound
// with one voice.
TEST_F(QueueTest, TheBriefRoutPlaysItsSoundAndVoiceOnlyWhenNothingFollows) {
    target.quick = false;
    target.units[1].troopKind = 3;
    q.PostBtlDirectionRequest(kDirRout, 1, 1, 0, 0);
    q.PostBtlDirectionRequest(kDirRout, 1, 1, 0, 0);
    Run();
    EXPECT_EQ(shown.Of("unitEffect"), (std::vector<std::string>{"unitEffect 1 5 tinted", "unitEffect 1 5 tinted"}));
    EXPECT_EQ(shown.Of("unitSe"), std::vector<std::string>{"unitSe 1 150"});
    EXPECT_EQ(shown.Of("voice"), std::vector<std::string>{"voice 1 2"});
    EXPECT_EQ(target.Of("rout").size(), 2u);
}

TEST_F(QueueTest, OpeningAndOutcomeProgressBits) {
    // The second column is the bit a step sets when it starts; what Apply leaves behind is worked
    // out in the last check.
    struct Row { int32_t kind; uint64_t atStart; };
    const Row rows[] = {{kDirOpening, 0x1}, {kDirWin, 0x1000}, {kDirLose, 0x2000}, {kDirDraw, 0x4000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        // An unrelated bit is set beforehand, so a step that assigned the whole progress value,
        // and did not just change its own bits, would be noticed.
        target.progress = 0x2;
        CBtlDirectionBase* s = q.Step(r.kind);
        DirectionRequest req;
        req.kind = r.kind;
        req.param[0] = 1;
        s->Start(req);
        EXPECT_EQ(target.progress, 0x2 | r.atStart);
        s->Apply();
        // The opening takes its bit back: 0x2 becomes 0x3 at the start and 0x2 again. An outcome
        // trades its bit for 0x8000: a win goes from 0x2 to 0x1002 and then to 0x8002. Later tests
        // set 0x8000 to stand for a decided battle.
        EXPECT_EQ(target.progress, r.kind == kDirOpening ? 0x2u : 0x2u | 0x8000u);
    }
}

TEST_F(QueueTest, TacticApplyEndsHidingEffectsAppliesInListOrderSpendsAndCounts) {
    // The list is not sorted, so the effects below show that its own order is followed.
    target.units[1].targets = {3, 0, 2};
    // Army 11 differs from unit 1 on purpose: the gauge must be charged to the army, while the use
    // is counted for the unit.
    target.units[1].army = 11;
    // Bit 0x20 is the one the step clears; 0x2 is there to show that other bits are kept, so 0x22
    // becomes 0x2.
    target.progress = 0x20 | 0x2;
    q.PostBtlDirection(kDirTactic, 1, 0, 0);
    Run();
    EXPECT_EQ(target.Of("collect"), std::vector<std::string>{"collect 1"});
    EXPECT_EQ(target.Of("end28"), std::vector<std::string>{"end28 1"});
    EXPECT_EQ(target.Of("effect"), (std::vector<std::string>{"effect 3 from 1", "effect 0 from 1", "effect 2 from 1"}));
    EXPECT_EQ(target.Of("gauge"), std::vector<std::string>{"gauge 11 30"});
    EXPECT_EQ(target.Of("count"), std::vector<std::string>{"count 1"});
    EXPECT_EQ(target.progress, 0x2u) << "bit 5 cleared";
    // The hiding tactic keeps the hiding effects.
    target.calls.clear();
    // With this tactic number the step leaves out the call that ends the hiding effects, yet the
    // three targets are still affected as before.
    target.units[1].tactic.id = 28;
    q.PostBtlDirection(kDirTactic, 1, 0, 0);
    Run();
    EXPECT_TRUE(target.Of("end28").empty());
    EXPECT_EQ(target.Of("effect").size(), 3u);
}

// Three reasons to do nothing: the tactic cannot be used, the battle is decided, or the unit has
// no tactic. The first two are tried both in quick mode and in the brief form, as each has its own
// way through the queue. The request is used up all the same, so the queue is not left busy.
TEST_F(QueueTest, AnUnusableTacticOrADecidedBattleAppliesNothingQuickOrBrief) {
    // There is a target, so an empty effect list comes from the refusal and not from having nobody
    // to hit.
    target.units[1].targets = {2};
    struct Row { const char* name; bool canUse; uint64_t progress; bool hasTactic; bool quick; int32_t brief; };
    const Row rows[] = {
        {"unusable quick", false, 0, true, true, 0},    {"unusable brief", false, 0, true, false, 1},
        {"decided quick", true, 0x8000, true, true, 0}, {"decided brief", true, 0x8000, true, false, 1},
        {"no tactic", true, 0, false, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        target.calls.clear();
        shown.calls.clear();
        target.units[1].canUse = r.canUse;
        target.units[1].hasTactic = r.hasTactic;
        target.progress = r.progress;
        target.quick = r.quick;
        q.PostBtlDirectionRequest(kDirTactic, r.brief, 1, 0, 0);
        Run();
        EXPECT_TRUE(target.Of("effect").empty());
        EXPECT_TRUE(target.Of("gauge").empty());
        EXPECT_TRUE(target.Of("count").empty());
        // A refused tactic must stay silent too, so the refusal has to come before the voice and
        // not just before the effects.
        EXPECT_TRUE(shown.Of("tacticVoice").empty());
        EXPECT_FALSE(q.IsBusy());
    }
}

TEST_F(QueueTest, TheBriefTacticPlaysVoiceEffectsAndTheSmallCutIn) {
    // With quick mode off, the short form comes from the request's brief argument alone, and one
    // Run is enough for it.
    target.quick = false;
    target.units[1].targets = {2};
    shown.onScreen = true;
    q.PostBtlDirectionRequest(kDirTactic, 1, 1, 0, 0);
    Run();
    EXPECT_EQ(shown.Of("tacticVoice"), std::vector<std::string>{"tacticVoice 1"});
    EXPECT_EQ(shown.Of("targetEffects"), std::vector<std::string>{"targetEffects 1 1"});
    EXPECT_EQ(shown.Of("cutIn"), std::vector<std::string>{"cutIn 1"});
    EXPECT_EQ(target.Of("effect"), std::vector<std::string>{"effect 2 from 1"});
}

// Strength is the sum of the side's contributing third values, plus the commander's intelligence
// if he has skill 18, times 1000, divided by parameter 203, plus the plan's base. The units that
// must not count would show at once: with unit 1 the first row would give 110 x 1000 / 10 + 40 =
// 11040, with unit 5 it would give 15940.
TEST_F(QueueTest, SecretPlanStrength) {
    // Side 0: units 0 and 1 (third values 60 and 50; unit 1 does not contribute), commander 7.
    target.units.clear();
    target.units[0] = FakeUnit{};
    target.units[0].stat3 = 60;
    target.units[1] = FakeUnit{};
    target.units[1].stat3 = 50;
    target.units[1].contributes = false;
    target.units[5] = FakeUnit{};
    target.units[5].side = 1;
    target.units[5].stat3 = 99;
    // The one commander the target knows. Rows use 7 for him, 8 for a number without a record and
    // -1 for none; the last two add nothing.
    target.commanderId = 7;
    target.commanderIntelligence = 90;
    struct Row {
        const char* name;
        int32_t plan;
        int32_t base;
        int32_t param203;
        bool skill18;
        int32_t commander;
        int32_t used;
        int32_t otherActive;
        const char* expected;  // the plan call, or "" for none
    };
    // A base of 0 or less is handed on as it is, without the units' share. A parameter 203 of 0 or
    // less divides as if it were 1: 60 x 1000 / 1 + 40 = 60040. The rows that expect no call cover
    // a plan already used, plan -1, and plan 10 active on the other side.
    const Row rows[] = {
        {"base above 0", 12, 40, 10, false, -1, 0, -1, "plan 0 6040"},     // 60 x 1000 / 10 + 40
        {"skill 18", 12, 40, 10, true, 7, 0, -1, "plan 0 15040"},          // (60 + 90) x 1000 / 10 + 40
        {"commander without skill", 12, 40, 10, false, 7, 0, -1, "plan 0 6040"},
        {"unknown commander", 12, 40, 10, true, 8, 0, -1, "plan 0 6040"},
        {"base 0", 12, 0, 10, true, 7, 0, -1, "plan 0 0"},
        {"base below 0", 12, -5, 10, true, 7, 0, -1, "plan 0 -5"},
        {"parameter 203 = 0", 12, 40, 0, false, -1, 0, -1, "plan 0 60040"},
        {"parameter 203 below 0", 12, 40, -3, false, -1, 0, -1, "plan 0 60040"},
        {"no record", 13, 0, 10, false, -1, 0, -1, "plan 0 0"},
        {"used plan", 12, 40, 10, false, -1, 1, -1, ""},
        {"plan -1", -1, 40, 10, false, -1, 0, -1, ""},
        {"opposing plan 10", 12, 40, 10, false, -1, 0, 10, ""},
        {"opposing plan 11", 12, 40, 10, false, -1, 0, 11, "plan 0 6040"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        target.calls.clear();
        target.planBase.clear();
        // Plan 13 gets no entry, which makes it the row without a record; its base then counts as
        // 0.
        if (r.plan != 13) target.planBase[r.plan] = r.base;
        target.param203 = r.param203;
        target.commanderSkill18 = r.skill18;
        // In these pairs the index is the side. Side 0 is the one using the plan, so the plan that
        // can block it goes into the second place of activePlan.
        target.commander = {r.commander, -1};
        target.planUsed = {r.used, 0};
        target.activePlan = {-1, r.otherActive};
        q.PostBtlDirection(kDirSecretPlan, 0, r.plan, 0);
        Run();
        // An empty text in the row becomes an empty list, so such a row demands that no plan call
        // was made at all.
        const std::vector<std::string> expected = *r.expected ? std::vector<std::string>{r.expected} : std::vector<std::string>{};
        EXPECT_EQ(target.Of("plan"), expected);
    }
}

// --- over a real battle ---------------------------------------------------------------------

class BattleQueueTest : public SceneWorld {};

// The same steps against real units, where the result is read from the unit's flags and not from
// recorded calls. The second half calls the real target directly, without a queue.
TEST_F(BattleQueueTest, LeaderStepsAndTheGaugeOnRealUnits) {
    ASSERT_EQ(harness->Start(*setup), 1);
    CBtlDirectionManager& q = harness->Directions();
    UnitManager& units = harness->Units();
    CUnitFormation* u = units.GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    q.PostBtlDirection(kDirDeath, 0, 0, 0);
    int32_t ms = 100;
    q.RunBtlDirectionQueue(&ms);
    EXPECT_EQ(u->flags & kUnitFateMask, kUnitKilled);
    EXPECT_NE(u->flags & kUnitOut, 0u) << "withdrawn";
    // A gauge is spent down to 0 and not below.
    BattleDirectionTarget target(harness->Scene(), units);
    // The three values build on each other: 20 - 50 is held at 0, and 0 - (-10) then gives 10, so
    // the order of the two calls matters.
    S().gauge[3] = 20;
    target.SpendTacticGauge(3, 50);
    EXPECT_EQ(S().gauge[3], 0);
    target.SpendTacticGauge(3, -10);
    EXPECT_EQ(S().gauge[3], 10) << "a negative cost raises it";
    // Nothing is compared after this call for an army number of 40; it has to return without
    // ending the test.
    target.SpendTacticGauge(40, 5);
    // The tactic count of a slot is kept in the statistics.
    const uint8_t before = GetBattleStatistics().units[5].tacticsUsed;
    target.CountTacticUse(5);
    // Compared with the value read just before, so the check does not depend on the count starting
    // at 0.
    EXPECT_EQ(GetBattleStatistics().units[5].tacticsUsed, before + 1);
}

TEST_F(BattleQueueTest, AQuickBattleIsOverOneTickAfterItsEndCheck) {
    ASSERT_EQ(harness->Start(*setup), 1);
    // With the clock at this value the next tick's end check finds the battle finished.
    S().clock = 100;
    // The end takes two ticks. The first clears the running flag and posts the outcome, so the
    // queue is busy, the battle is not yet over and Tick still returns 1. The second plays the
    // outcome, which sets the over flag, and Tick returns 0.
    EXPECT_EQ(harness->Tick(), 1) << "the end check posts the outcome";
    EXPECT_TRUE(TestBattleFlag(S(), kBattleRunning) == false);
    EXPECT_FALSE(TestBattleFlag(S(), kBattleOver));
    EXPECT_TRUE(harness->Directions().IsBusy());
    EXPECT_EQ(harness->Tick(), 0);
    EXPECT_TRUE(TestBattleFlag(S(), kBattleOver));
    EXPECT_FALSE(harness->Directions().IsBusy());
}

}  // namespace

namespace {

using namespace battle;

class DirectionPostsTest : public SceneWorld {};

TEST_F(DirectionPostsTest, OpeningsAndVictoriesForUnitsAndTheirOfficers) {
    ASSERT_EQ(harness->Start(*setup), 1);
    UnitManager& units = harness->Units();
    RecordingBattleDirections d;
    // Without a unit nothing is posted, which lets callers hand on a failed lookup.
    PostOpeningForUnit(d, nullptr);
    PostWinForUnit(d, nullptr);
    EXPECT_TRUE(d.posted.empty());
    const CUnitFormation* u = units.GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    PostOpeningForUnit(d, u);
    PostWinForUnit(d, u);
    ASSERT_EQ(d.posted.size(), 2u);
    EXPECT_EQ(d.posted[0].kind, kDirOpening);
    EXPECT_EQ(d.posted[1].kind, kDirWin);
    EXPECT_EQ(d.posted[1].param[0], 0);
    // By officer: the first unit of the side's list that he leads.
    d.posted.clear();
    const BtlList* side1 = units.GetUnitList(1);
    // Must hold before the next line, which reads the node at Count() - 1; an empty list would
    // give the index -1.
    ASSERT_GT(side1->Count(), 0);
    // Taking the last unit makes the search by officer go past any units before it, so an answer
    // that always took the first one would fail when the side has several.
    const auto* last = static_cast<const CUnitFormation*>(side1->GetNodeAt(side1->Count() - 1)->item);
    const CPerson* officer = db->GetPersonElement().GetPerson(static_cast<uint32_t>(last->entry->officer));
    ASSERT_NE(officer, nullptr);
    // Of the four calls the first two post, a victory and then an opening, both with the unit's
    // index as parameter. An officer who is not on the given side and a null officer post nothing,
    // so two requests are expected.
    PostBtlDirectionForOfficer(d, units, officer, 1);
    PostOpeningForOfficer(d, units, officer, 1);
    PostOpeningForOfficer(d, units, officer, 0);  // not on side 0
    PostOpeningForOfficer(d, units, nullptr, 1);
    ASSERT_EQ(d.posted.size(), 2u);
    EXPECT_EQ(d.posted[0].kind, kDirWin);
    EXPECT_EQ(d.posted[0].param[0], last->unitIndex);
    EXPECT_EQ(d.posted[1].kind, kDirOpening);
    EXPECT_EQ(d.posted[1].param[0], last->unitIndex);
}

// The full-speed tick and the 100 ms frame count ticks alike: a tick a waiting step
// holds is given back on both paths, so the rules see the same tick counts and the
// battle reaches the same state at each of them.
TEST_F(BattleQueueTest, TheFastTickAndTheFrameGiveBackTheTicksAStepHolds) {
    struct Run {
        std::map<int32_t, uint64_t> hashes;  // by tick count, after the last call at it
        int32_t held = 0;                    // calls whose tick was given back
    };
    auto play = [&](bool frames) {
        // Both runs begin at the same virtual time, so differences between the two paths cannot
        // come from the real clock.
        platform::VirtualClockScope clock{1000};
        Run r;
        HarnessOptions o;
        // Quick mode is off because the waits have to take time here; that is what makes a tick be
        // held and given back.
        o.quick = 0;
        o.firstRulerSlot = 0;
        EXPECT_EQ(harness->Start(*setup, o), 1);
        // A held call does not advance the tick count, so reaching 60 ticks takes more than 60
        // calls; the limit of 120 ends the loop if the count stops moving.
        for (int32_t call = 0; call < 120 && S().tickCount < 60; ++call) {
            // Two waits, one of them posted from inside a held stretch.
            if (call == 10 || call == 30) harness->Directions().PostBtlDirection(kDirWait, 700, 0, 0);
            const int32_t before = S().tickCount;
            if (frames) {
                // The frame path takes its time from the clock, which is therefore moved on 100 ms
                // before each call; the other path ticks without it.
                platform::AdvanceVirtualClock(100);
                harness->Frame();
            } else {
                harness->Tick();
            }
            // The count is the same before and after a call whose tick was given back. Two waits
            // of 700 at 100 ms a call come to about fourteen of these, and the check further down
            // asks for at least ten.
            if (S().tickCount == before) ++r.held;
            // A later call at the same tick count overwrites the earlier hash, so what is compared
            // is the state after the last held call.
            r.hashes[S().tickCount] = Scene().StateHash();
        }
        // Ends this battle so that the second run can start a new one from the same setup.
        harness->Release();
        return r;
    };
    const Run fast = play(false);
    const Run framed = play(true);
    EXPECT_GE(fast.held, 10) << "the waits held ticks on the full-speed path";
    EXPECT_EQ(fast.held, framed.held);
    // Guards against an empty comparison: with few entries the loop below could pass without
    // having shown much.
    ASSERT_GE(fast.hashes.size(), 50u);
    for (const auto& [tick, hash] : framed.hashes) {
        // Stops the test before at() would throw for a tick count that the fast run never reached.
        ASSERT_TRUE(fast.hashes.count(tick)) << "tick " << tick;
        EXPECT_EQ(fast.hashes.at(tick), hash) << "tick " << tick;
    }
}

}  // namespace
