// The battle scene, its clock and the end of a battle, run through the
// headless harness on the castle battlefield with the war fixture.
#include <cstring>
#include <string>
#include <vector>

#include "tests/battle/SceneKit.h"
#include "battle/core/BattleAllocator.h"
#include "battle/core/BattlePresentation.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/stats/BattleStatistics.h"
#include "battle/units/UnitSoldier.h"
#include "data/records/Person.h"
#include "battle/scene/BattleShells.h"
#include "battle/driver/BattleDriver.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"

namespace {

using namespace battle;

// Adds nothing to SceneWorld. The name only groups the scene tests apart from the clock tests
// further down.
class SceneTest : public SceneWorld {};

// Each row begins the scene anew from the same saved options, so what differs between rows comes
// from the record's kind and the arguments. In the first two rows the playerSide argument (1, then
// 0) disagrees with the expected player (0, then 1): a non-zero side mask decides who the player
// is, and the argument counts only when the mask is 0.
TEST_F(SceneTest, BeginTakesTheRecordsWordsAndTheSavedOptions) {
    TestOptions().speed = 2;
    TestOptions().autoPause = 1;
    // The saved value 7 must not reach the scene as it is: each row expects a scrollSpeed of 2,
    // even the kind 4 row that ignores the other two options.
    TestOptions().scrollSpeed = 7;
    struct Row { int32_t kind, first, last, playerSide; int32_t clock; uint8_t mask, visible; int32_t player, speed, pause; };
    const Row rows[] = {
        {0, 0, -1, 1, 900000, 1, 1, 0, 2, 1},
        {0, 12, -1, 0, 900000, 2, 2, 1, 2, 1},
        {0, -1, -1, 1, 900000, 0, 3, 1, 2, 1},   // mask 0: the default side
        {4, -1, -1, 0, 500000, 0, 3, 0, 0, 0},   // other kinds ignore saved speed and auto-pause
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + "/" + std::to_string(r.first));
        setup->kind = r.kind;
        CBtlSceneManager& scene = Scene();
        scene.state.replaySlot = 7;
        ASSERT_EQ(scene.BeginBattleScene(r.first, setup.get(), 0, r.last, r.playerSide, 0), 1);
        EXPECT_EQ(S().clock, r.clock);
        EXPECT_EQ(S().playerSideMask, r.mask);
        EXPECT_EQ(S().visibleSideMask, r.visible);
        EXPECT_EQ(GetPlayerSide(S()), r.player);
        EXPECT_EQ(S().speedShift, r.speed);
        EXPECT_EQ(S().autoPause, r.pause);
        EXPECT_EQ(S().scrollSpeed, 2);
        EXPECT_EQ(S().battleFlags, kBattleRunning);
        EXPECT_EQ(S().replaySlot, 7) << "the replay counter survives the reset";
        // Image groups: 0 and 1 for the player's side.
        const std::array<int32_t, 4> groups = r.player == 0 ? std::array<int32_t, 4>{0, 1, 2, 3}
                                                            : std::array<int32_t, 4>{2, 3, 0, 1};
        EXPECT_EQ(S().groupOfSlotKind, groups);
    }
    setup->kind = 3;  // not a kind a record may carry
    EXPECT_EQ(Scene().BeginBattleScene(-1, setup.get(), 0, -1, 0, 0), 0);
}

// Only side 1's strategist gets skill 19, so gauges 10 to 19 start filled while gauge 0 stays
// empty. The start value is ten times parameter 838: 7 gives 70.
TEST_F(SceneTest, GaugesStartFromTheStrategistsSkill) {
    Param(838, 7);
    Person(setup->strategist[1]).Set(PersonField::skills, 1, 19);
    ASSERT_TRUE(Person(setup->strategist[1]).HasSkill(19));
    ASSERT_FALSE(Person(setup->strategist[0]).HasSkill(19));
    ASSERT_EQ(Scene().BeginBattleScene(-1, setup.get(), 0, -1, 0, 0), 1);
    EXPECT_EQ(S().gauge[0], 0);
    EXPECT_EQ(S().gauge[10], 70);
    EXPECT_EQ(S().gauge[19], 70);
    // Ten times 50 would be 500, but the start value is capped at 120.
    Param(838, 50);
    ASSERT_EQ(Scene().BeginBattleScene(-1, setup.get(), 0, -1, 0, 0), 1);
    EXPECT_EQ(S().gauge[15], 120);
}

TEST_F(SceneTest, UnitsTakeTheirSlotsAndStandAtTheirHeadquarters) {
    ASSERT_EQ(harness->Start(*setup), 1);
    UnitManager& units = harness->Units();
    // Slot = 8 x group + n: the main armies in groups 0 and 2, the second attacker army in group 1.
    struct Row { int32_t slot, entry, army; };
    // Entries come six to an army, so army 1 begins at entry 6 and army 10 at entry 60. Slot 17,
    // for example, is group 2 with n = 1, and holds entry 61, the second officer of army 10.
    const Row rows[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0},
                        {8, 6, 1}, {9, 7, 1}, {16, 60, 10}, {17, 61, 10}, {18, 62, 10}};
    uint32_t mask = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.slot);
        const CUnitFormation* u = units.GetActiveUnit(r.slot);
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->entryIndex, r.entry);
        EXPECT_EQ(u->armySlot, r.army);
        EXPECT_EQ(u->troops, setup->entries[r.entry].troops);
        mask |= 1u << r.slot;
    }
    // Comparing the whole mask also proves that no unit stands in a slot outside the table.
    // Checking the listed slots alone would miss an extra one.
    EXPECT_EQ(units.GetAllUnits()->GetUnitMask(), mask);
    EXPECT_EQ(units.GetAllUnits()->Head()->key, 0) << "sorted by slot";
    // Placed in troop-kind order (3, 0, 1, 2) on the guard positions of their side's camp.
    for (int32_t side = 0; side < 2; ++side) {
        const CBtlObjHeadQuarters* hq = harness->Objects().headquartersBySide[static_cast<std::size_t>(side)];
        ASSERT_NE(hq, nullptr);
        for (BtlNode* n = units.GetUnitList(side)->Head(); n; n = n->next) {
            const auto* u = static_cast<const CUnitFormation*>(n->item);
            // A unit may stand on the camp's own position or on one of its guard points. Anything
            // else counts as misplaced, and the unit index in the message tells which one it was.
            bool onGuard = u->position == hq->position;
            for (const Vec2& g : hq->guard) onGuard = onGuard || u->position == g;
            EXPECT_TRUE(onGuard) << u->unitIndex;
        }
    }
    // Troops are split between field and reserve when the units are set up, and none may be lost
    // or counted twice in doing so.
    EXPECT_EQ(S().fieldTroops[0] + S().reservePool[0], S().totalTroops[0]);
    // Statistics are addressed by side and by position within the side, so side 1's unit 0 is
    // entry 60, not slot 0.
    EXPECT_EQ(GetUnitStatOfficer(1, 0), setup->entries[60].officer);
}

// The three kinds are given so that the expected order (slots 2, 1, 0) is the reverse of slot
// order. A placement that simply followed the slots would fail here.
TEST_F(SceneTest, PlacementFollowsTroopKindOrder) {
    // Officers of the attacker's main army with second troop types of kinds 2, 0, 3.
    const int32_t kinds[3] = {2, 6, 3};  // types 2 (attack type 2), 6 (0), 3 (siege)
    for (int k = 0; k < 3; ++k) setup->entries[k].secondTroopClass = kinds[k];
    // Entries 3 and 4 are taken out so that only the three prepared officers of the main army
    // compete for the first guard positions.
    setup->entries[3].used = 0;
    setup->entries[4].used = 0;
    ASSERT_EQ(harness->Start(*setup), 1);
    const CBtlObjHeadQuarters* hq = harness->Objects().headquartersBySide[0];
    // Turns a unit's position back into a guard index from 0 to 9. The camp's own position gives
    // 99 and any other place gives -1, so neither can be mistaken for a guard index.
    auto guardOf = [&](int slot) {
        const Vec2 p = harness->Units().GetActiveUnit(slot)->position;
        for (int k = 0; k < 10; ++k)
            if (hq->guard[k] == p) return k;
        return p == hq->position ? 99 : -1;
    };
    EXPECT_EQ(guardOf(2), 0);  // the siege kind first
    EXPECT_EQ(guardOf(1), 1);  // then attack type 0
    EXPECT_EQ(guardOf(0), 2);  // then 2
}

TEST_F(SceneTest, ANinthUnitOfAGroupFailsTheSetUpAndReleasesEverything) {
    // Side 0's other armies bring nine units (slots 1-9, one each beyond the two of slot 1).
    for (int slot = 2; slot <= 8; ++slot) setup->entries[slot * 6] = setup->entries[6];
    ASSERT_EQ(harness->Start(*setup), 0);
    // The set-up fails after part of the battle may already have been built, so the arena, the
    // global allocator and the unit manager are each checked for leftovers.
    EXPECT_EQ(harness->LeftInArena(), 0u);
    EXPECT_EQ(GetBattleAllocator(), nullptr);
    EXPECT_FALSE(harness->Units().IsCreated());
    // The same record without the ninth unit runs.
    setup->entries[8 * 6].used = 0;
    ASSERT_EQ(harness->Start(*setup), 1);
    // Slot 15 is the last of group 1, so finding a unit there shows that exactly eight still fit.
    EXPECT_NE(harness->Units().GetActiveUnit(15), nullptr);
    harness->Release();
    EXPECT_EQ(harness->LeftInArena(), 0u);
}

// Start asks the presentation for several steps in turn, and any of them may fail. Each name makes
// one step fail, and whatever was built before it must be given back.
TEST_F(SceneTest, FailingPresentationStepsReleaseEverything) {
    for (const char* step : {"images", "map", "windows", "sceneWindow", "finish", "attach"}) {
        SCOPED_TRACE(step);
        RecordingScenePresentation shown;
        shown.failAt = step;
        harness->SetPresentation(&shown);
        EXPECT_EQ(harness->Start(*setup), 0);
        EXPECT_EQ(harness->LeftInArena(), 0u);
        EXPECT_EQ(GetBattleAllocator(), nullptr);
        // The recorder lives only for this round of the loop, so the harness must let go of its
        // pointer before the next round.
        harness->SetPresentation(nullptr);
    }
}

// Each operation is driven past its range. Out-of-range values are pulled to the nearest limit,
// here 0 and 2 for the speed shift, and indexes beyond the arrays, such as side 2 or gauge 20, are
// passed in as well.
TEST_F(SceneTest, OperationsClampAndSaturate) {
    ASSERT_EQ(harness->Start(*setup), 1);
    CBtlSceneManager& scene = Scene();
    scene.SetBattleSpeed(5);
    EXPECT_EQ(S().speedShift, 2);
    scene.SetBattleSpeed(-1);
    EXPECT_EQ(S().speedShift, 0);
    // 2147483000 + 1000 is 353 more than a 32-bit signed integer holds, so the sum must stop at
    // 2147483647 rather than wrap to a negative pool. On the other side 10 - 11 must stop at 0.
    S().reservePool = {2147483000, 10};
    scene.AddReservePool(0, 1000);
    scene.SubReservePool(1, 11);
    scene.AddReservePool(2, 5);
    EXPECT_EQ(S().reservePool[0], 2147483647);
    EXPECT_EQ(S().reservePool[1], 0);
    S().gauge[3] = 5;
    scene.SubGauge(3, 9);
    scene.SubGauge(20, 9);
    EXPECT_EQ(S().gauge[3], 0);
    scene.SetGameSalt(40000);
    EXPECT_EQ(db->GetProgress(ProgressField::gameSalt), 32767);
    EXPECT_EQ(scene.AllowsCombos(), 1);
    EXPECT_TRUE(scene.IsBattleInputBlocked()) << "a quick battle takes no input";
    EXPECT_TRUE(scene.IsPlayerInputBlocked());
    char out[32];
    // A name of more than 12 bytes is cut to 10 and closed with a two-byte mark, so the result is
    // again at most 12 bytes. The pattern's brackets come on top of that.
    FormatShortName("ABCDEFGHIJKLM", out, sizeof out, "[%s]");
    EXPECT_STREQ(out, "[ABCDEFGHIJ\x81\x63]");
    // Cutting at 10 bytes would keep only the first half of the double-byte character, so the
    // whole character goes and 9 letters remain.
    FormatShortName("ABCDEFGHI\x88\xA0LM", out, sizeof out, "%s");  // a double-byte character at bytes 9-10
    EXPECT_STREQ(out, "ABCDEFGHI\x81\x63");
    // Exactly 12 bytes is the longest name that passes unchanged.
    FormatShortName("ABCDEFGHIJKL", out, sizeof out, "%s");
    EXPECT_STREQ(out, "ABCDEFGHIJKL");
    // Valid person ids end at 1499, so 1500 is the first one refused.
    EXPECT_TRUE(IsValidPersonId(1499));
    EXPECT_FALSE(IsValidPersonId(1500));
}

// --- time --------------------------------------------------------------------------------------

class ClockTest : public SceneWorld {
protected:
    // Frames at 60 a second (17, 17, 16 ms) for the given milliseconds.
    void Frames(int ms) {
        // Three frames add up to 50 ms, so a multiple of 50 is met exactly: Frames(100) is 6
        // frames and Frames(1000) is 60. The pattern starts over with each call.
        static constexpr uint32_t kPattern[3] = {17, 17, 16};
        for (int t = 0, i = 0; t < ms; ++i) {
            // The clock moves before the frame runs, so that the frame sees the time that has
            // passed since the last one.
            platform::AdvanceVirtualClock(kPattern[i % 3]);
            t += static_cast<int>(kPattern[i % 3]);
            harness->Frame();
        }
    }
    // Time stands still except when Frames moves it, so the tick counts below do not depend on how
    // fast the machine is.
    platform::VirtualClockScope clock{1000};
};

TEST_F(ClockTest, TicksAndStepsPerSpeed) {
    struct Row { int32_t kind, speed; int32_t ticks, steps; };
    // A tick takes 100 ms at speed 0 and half as long with each speed step: 1000 ms give 10, 20
    // and 40 ticks. Kind 1 takes one step every second tick, hence 5 steps for 10 ticks.
    const Row rows[] = {{0, 0, 10, 10}, {0, 1, 20, 20}, {0, 2, 40, 40}, {1, 0, 10, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + "/" + std::to_string(r.speed));
        setup->kind = r.kind;
        TestOptions().speed = r.speed;
        ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
        Scene().SetBattleSpeed(r.speed);
        Frames(1000);
        EXPECT_EQ(S().tickCount, r.ticks);
        EXPECT_EQ(S().stepCount, r.steps);
        // The battle clock loses 100 per tick, whatever the speed. Speed 2 thus burns 4000 in the
        // same second in which speed 0 burns 1000.
        EXPECT_EQ(S().clock, (r.kind == 0 ? 900000 : 500000) - 100 * r.ticks);
        harness->Release();
    }
}

// The explicit start options give a battle that is played frame by frame (quick is 0), unlike the
// plain Start, which gives a quick one.
TEST_F(ClockTest, SkipHandsTheRestToTheComputer) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    Frames(200);
    ASSERT_EQ(S().quick, 0);
    ASSERT_FALSE(Scene().IsPlayerInputBlocked());
    // SkipBattle only switches the battle to quick. Nothing is resolved until ResolveBattleFast is
    // called, and only then is kBattleOver expected.
    Scene().SkipBattle();
    EXPECT_EQ(S().quick, 1);
    EXPECT_EQ(S().battleEnded, 0) << "skipping resolves the battle, it does not end it";
    // The rest resolves at once, as the driver runs it after the frame.
    Scene().ResolveBattleFast(1);
    EXPECT_TRUE(TestBattleFlag(S(), kBattleOver));
}

// Either condition is enough, and both limits are strict: 500 troops and a clock of 60000 still
// refuse, while 499 or 59999 allow.
TEST_F(ClockTest, SkipRequestsFollowTroopsAndClock) {
    Param(415, 500);     // troops below which a side may ask
    Param(488, 60000);   // clock below which a side may ask
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    BattleState& s = Scene().state;
    // The state is changed directly through the reference, so no frame may run between here and
    // the checks or the clock would move.
    s.totalTroops = {500, 500};
    s.clock = 60000;
    EXPECT_FALSE(Scene().CanRequestSkip(0));
    EXPECT_FALSE(Scene().CanRequestSkip(1));
    s.totalTroops[1] = 499;
    EXPECT_FALSE(Scene().CanRequestSkip(0));
    EXPECT_TRUE(Scene().CanRequestSkip(1)) << "few troops left";
    s.clock = 59999;
    EXPECT_TRUE(Scene().CanRequestSkip(0)) << "the clock runs low";
    s.surrenderWon[0] = 1;
    EXPECT_FALSE(Scene().CanRequestSkip(0)) << "a side asks once";
    // Sides outside 0 and 1 get a plain refusal, although the clock is by now low enough for a
    // valid side.
    EXPECT_FALSE(Scene().CanRequestSkip(-1));
    EXPECT_FALSE(Scene().CanRequestSkip(2));
}

TEST_F(ClockTest, PauseStopsTheClockButNotTheRequests) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    Frames(500);
    // Pausing and resuming are not symmetrical: the pause is only requested here and takes hold
    // during the frames that follow, whereas the second toggle clears it at once.
    Scene().TogglePause();
    EXPECT_EQ(S().paused, 0) << "the pause falls at the next step";
    Frames(100);
    ASSERT_EQ(S().paused, 1);
    const int32_t clock = S().clock, ticks = S().tickCount;
    int updates = 0;
    // The trace hook takes a plain function and a user pointer, so the lambda captures nothing and
    // counts through the pointer. It adds one each time the units reach their "sighting" step.
    harness->Units().SetFrameTrace([](void* n, const char* step) { *static_cast<int*>(n) += std::string(step) == "sighting"; },
                                   &updates);
    Frames(1000);
    EXPECT_EQ(S().clock, clock);
    EXPECT_EQ(S().tickCount, ticks);
    // 1000 ms are 60 frames, so more than 50 updates means the work runs on nearly every paused
    // frame rather than at the tick rate.
    EXPECT_GT(updates, 50) << "paused frames still run the units' per-tick work";
    Scene().TogglePause();
    EXPECT_EQ(S().paused, 0);
    Frames(100);
    EXPECT_GT(S().tickCount, ticks);
    // The hook points at a local counter and must be removed before the test returns.
    harness->Units().SetFrameTrace(nullptr, nullptr);
}

TEST_F(ClockTest, AutoPauseHoldsWhileAUnitWaitsAndRestores) {
    TestOptions().autoPause = 1;
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    ASSERT_EQ(S().autoPause, 1);
    Frames(200);
    CUnitFormation* u = harness->Units().GetActiveUnit(0);
    // Setting the selected flag by hand stands for a unit that waits for the player. Nobody
    // toggles the pause here, so both the pause and its release must come from auto-pause itself.
    u->displayFlags |= kDisplaySelected;
    Frames(50);
    EXPECT_EQ(S().paused, 1);
    const int32_t ticks = S().tickCount;
    Frames(300);
    EXPECT_EQ(S().tickCount, ticks);
    u->displayFlags &= ~kDisplaySelected;
    Frames(300);
    EXPECT_EQ(S().paused, 0);
    EXPECT_GT(S().tickCount, ticks);
}

// A presentation plays in real time: the queue runs every frame while it is
// busy, not only on the frames that bring a tick.
TEST_F(ClockTest, APresentationPlaysInRealTimeBetweenTicks) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    Frames(200);
    harness->Directions().PostBtlDirection(kDirWait, 1000, 0, 0);
    // It begins with the next tick, at most 100 ms on.
    Frames(850);
    EXPECT_TRUE(harness->Directions().IsBusy()) << "the wait is still playing";
    // The wait begins at most 100 ms after posting and lasts 1000 ms, so it ends by 1100 ms at the
    // latest. The check at 850 ms falls before the end and the one at 1250 ms after it, wherever
    // the tick lies.
    Frames(400);
    EXPECT_FALSE(harness->Directions().IsBusy()) << "a 1000 ms wait is over 1250 ms after it was posted";
    harness->Release();
}

TEST_F(ClockTest, AHandedOverBattleStepsTheLoadingViewEveryHundredTicks) {
    // The hooks are plain functions without a user pointer, so the counters must be static. They
    // are reset in the next statement because statics keep their values if the test runs again in
    // the same process.
    static int steps, shows, hides;
    steps = shows = hides = 0;
    static const BattleLoadingHooks hooks{[] { ++shows; }, [] { ++steps; }, [] { ++hides; }};
    // The hooks are global. The previous ones are kept and put back at the end so that other tests
    // do not call these counters.
    const BattleLoadingHooks* previous = SetBattleLoadingHooks(&hooks);
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    // The start shows the view while the battlefield opens and hides it.
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(hides, 1);
    shows = hides = 0;
    EXPECT_EQ(Scene().ResolveBattleFast(1), 1);
    // The end check of tick 9000 posts the outcome and the queue plays it at the next tick.
    EXPECT_EQ(S().tickCount, 9001);
    // Rounds 0, 100, ..., 9000, and the round that set the winner.
    EXPECT_EQ(steps, 92);
    EXPECT_EQ(shows, 0) << "the caller shows and hides the view around the resolution";
    EXPECT_EQ(hides, 0);
    harness->Release();
    // A quick battle updates its banner and leaves the loading view alone.
    steps = 0;
    ASSERT_EQ(harness->Start(*setup), 1);
    harness->RunQuick();
    EXPECT_EQ(steps, 0);
    SetBattleLoadingHooks(previous);
}

// The clock starts at 900000 and loses 100 per tick, so it reaches 0 at tick 9000.
TEST_F(ClockTest, AQuickBattleIsDecidedByTimeAtTick9000AndOverAtTheNext) {
    ASSERT_EQ(harness->Start(*setup), 1);
    EXPECT_EQ(harness->RunQuick(), 1);
    // The end check of tick 9000 posts the outcome; the queue plays it at the next tick.
    EXPECT_EQ(S().tickCount, 9001);
    // The extra tick 9001 must not take the clock to -100: it stays at 0.
    EXPECT_EQ(S().clock, 0);
    EXPECT_TRUE(TestBattleFlag(S(), kBattleOver));
    EXPECT_FALSE(TestBattleFlag(S(), kBattleRunning));
    EXPECT_EQ(S().winner, (std::array<int32_t, 2>{0, 1})) << "the defender holds";
    EXPECT_EQ(Scene().endReason, kEndByTime);
    EXPECT_EQ(Scene().bannerOutcome, 2);
    // Wait, reason, wait, then the lose request (the player watches side 0's image groups).
    const auto& log = harness->Played();
    // The indexes below are counted back from an unsigned size, so a log shorter than four entries
    // must stop the test here. Earlier entries are allowed and not looked at.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[log.size() - 4].request.kind, kDirWait);
    EXPECT_EQ(log[log.size() - 3].request.kind, kDirEndReason);
    EXPECT_EQ(log[log.size() - 3].request.param[0], kEndByTime);
    EXPECT_EQ(log.back().request.kind, kDirLose);
    EXPECT_EQ(log.back().request.param[0], 1);
    EXPECT_TRUE(log.back().applied);
}

// Each row brings a running battle into one ending situation and asks for the end check once. The
// winner, the reason and the last request played must agree. A row whose last is -1 expects the
// battle to go on.
TEST_F(ClockTest, EndTruthTable) {
    struct Row {
        const char* name;
        int32_t kind;
        int32_t foreign;
        // A plain function pointer, so the rows' lambdas cannot capture and get the harness as an
        // argument instead.
        void (*prepare)(SceneWorld&, BattleHarness&);
        std::array<int32_t, 2> winner;
        int32_t reason;
        int32_t last;  // the last request kind
    };
    auto noReserve1 = [](SceneWorld&, BattleHarness& h) { h.Scene().state.reservePool[1] = 0; };
    auto atCamp = [](SceneWorld&, BattleHarness& h) {
        OrderEntry e;
        e.state = 7;
        e.objectB = h.Objects().headquartersBySide[1];
        h.Units().GetActiveUnit(0)->orders->Push(e);
    };
    const Row rows[] = {
        {"camp reached, reserve left", 0, 0,
         [](SceneWorld& w, BattleHarness& h) {
             (void)w;
             // An order that names the enemy headquarters as its objectB is what the end check
             // takes as having reached the camp, so the unit need not be moved there.
             OrderEntry e;
             e.objectB = h.Objects().headquartersBySide[1];
             h.Units().GetActiveUnit(0)->orders->Push(e);
             // With 5 troops still in reserve the camp does not fall, and nothing is posted. The
             // next row differs only in the reserve being 0.
             h.Scene().state.reservePool[1] = 5;
         },
         {0, 0}, -1, -1},
        {"camp reached, no reserve", 0, 0,
         [](SceneWorld& w, BattleHarness& h) {
             OrderEntry e;
             e.objectB = h.Objects().headquartersBySide[1];
             h.Units().GetActiveUnit(0)->orders->Push(e);
             h.Scene().state.reservePool[1] = 0;
             (void)w;
         },
         {1, 0}, kEndByHeadquarters, kDirWin},
        {"troops gone", 0, 0, [](SceneWorld&, BattleHarness& h) { h.Scene().state.totalTroops[0] = 0; }, {0, 1},
         kEndByTroops, kDirLose},
        {"main army gone", 0, 0,
         [](SceneWorld&, BattleHarness& h) {
             // Killing each unit of army 10, side 1's main army, ends the battle although the
             // side's total troops are left as they were. The reason given is still kEndByTroops.
             for (BtlNode* n = h.Units().GetArmyUnitList(10)->Head(); n; n = n->next)
                 static_cast<CUnitFormation*>(n->item)->flags |= kUnitKilled;
         },
         {1, 0}, kEndByTroops, kDirWin},
        {"time, kind 0", 0, 0, [](SceneWorld&, BattleHarness& h) { h.Scene().state.clock = 0; }, {0, 1}, kEndByTime,
         kDirLose},
        {"time, foreign attacker", 0, 1, [](SceneWorld&, BattleHarness& h) { h.Scene().state.clock = 0; }, {1, 0},
         kEndByTime, kDirWin},
        {"time online, side 0 ahead", 1, 0,
         [](SceneWorld&, BattleHarness& h) {
             // In kind 1 the larger total wins when time runs out, here 5 against 4. Kind 0 does
             // not compare totals: the defender wins, unless the attacker is foreign.
             h.Scene().state.clock = 0;
             h.Scene().state.totalTroops = {5, 4};
         },
         {1, 0}, kEndByTime, kDirWin},
        {"time online, tie", 1, 0,
         [](SceneWorld&, BattleHarness& h) {
             h.Scene().state.clock = 0;
             // A draw marks both sides as winners, {1, 1}, while {0, 0} means undecided.
             h.Scene().state.totalTroops = {5, 5};
         },
         {1, 1}, kEndByTime, kDirDraw},
        {"both wiped out, kind 0", 0, 0, [](SceneWorld&, BattleHarness& h) { h.Scene().state.totalTroops = {0, 0}; },
         {0, 1}, kEndByTroops, kDirLose},
        {"both wiped out online", 2, 0, [](SceneWorld&, BattleHarness& h) { h.Scene().state.totalTroops = {0, 0}; },
         {1, 1}, kEndByTroops, kDirDraw},
    };
    (void)noReserve1;
    (void)atCamp;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        setup->kind = r.kind;
        setup->foreignAttacker = r.foreign;
        ASSERT_EQ(harness->Start(*setup), 1);
        // Start may already have played requests, and the checks below read the first and last log
        // entries, so the log must hold only what the end check causes.
        harness->ClearPlayed();
        // The preparation changes live battle state and must follow Start, which sets that state
        // up from the record.
        r.prepare(*this, *harness);
        // The check only posts the outcome. The flags and the log change when the queue runs
        // afterwards.
        Scene().CheckBattleEnd();
        // The quick queue plays what the end check posted in its next run.
        int32_t ms = 100;
        harness->Directions().RunBtlDirectionQueue(&ms);
        EXPECT_EQ(S().winner, r.winner);
        EXPECT_EQ(Scene().endReason, r.reason);
        const auto& log = harness->Played();
        if (r.last < 0) {
            EXPECT_TRUE(log.empty());
            EXPECT_TRUE(TestBattleFlag(S(), kBattleRunning));
        } else {
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.back().request.kind, r.last);
            EXPECT_TRUE(TestBattleFlag(S(), kBattleOver));
            EXPECT_FALSE(TestBattleFlag(S(), kBattleRunning | kBattleWinPending | kBattleLosePending | kBattleDrawPending));
        }
        // An end by headquarters first moves the camera to the fallen camp. The only such row
        // takes side 1's camp, so that position is the one compared.
        if (r.reason == kEndByHeadquarters) {
            EXPECT_EQ(log.front().request.kind, kDirCameraMove);
            EXPECT_EQ(log.front().request.param[0], harness->Objects().headquartersBySide[1]->position.x);
        }
        harness->Release();
    }
    setup->kind = 0;
    setup->foreignAttacker = 0;
}

// The clock update is called directly, without frames, so that nothing but recovery and gauges
// changes the pools.
TEST_F(ClockTest, ReserveRecoveryAndGaugesWithMissingParameters) {
    setup->sideFlags[0] |= kSideFlagTech24 | kSideFlagTech25;
    struct Row { int32_t p871, p561, p161, p162, p163, p164, p870; int32_t second0, reserve0; int32_t gaugeMain, gaugeOther; };
    // Ten ticks from clock 900,000 (values 899,900 to 899,000).
    const Row rows[] = {
        // No parameter 871: no recovery. Gauges every tick (161 missing reads 1): +2 (+3 with 870) per tick.
        {0, 0, 0, 2, 0, 0, 1, 1000, 0, 30, 30},
        // Recovery on ticks whose clock is not a multiple of 300 (7 of 10): e = max(1, 1000 x total / 500).
        {300, 1000, 200, 1, 0, 0, 0, -1, -1, 5, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.p871);
        Param(871, r.p871);
        Param(561, r.p561);
        Param(161, r.p161);
        Param(162, r.p162);
        Param(163, r.p163);
        Param(164, r.p164);
        Param(870, r.p870);
        ASSERT_EQ(harness->Start(*setup), 1);
        // Start fills the pools and gauges itself, so the known starting values must be written
        // after it.
        S().secondPool = {1000, 0};
        S().reservePool[0] = 0;
        S().gauge = {};
        // The tick count and flag are set by hand before each call, because UpdateBattleClock is
        // run here outside a frame. In the second row five of the ten clock values are multiples
        // of 200 (899,800 down to 899,000), which gives the main gauge its 5.
        for (int i = 0; i < 10; ++i) {
            ++S().tickCount;
            S().tickFlag = 1;
            Scene().UpdateBattleClock();
        }
        // A negative second0 marks the row with recovery: the whole 1000 must have moved from the
        // second pool to the reserve. Otherwise the exact values in the row apply.
        if (r.second0 >= 0) {
            EXPECT_EQ(S().secondPool[0], r.second0);
            EXPECT_EQ(S().reservePool[0], r.reserve0);
        } else {
            EXPECT_EQ(S().secondPool[0], 0) << "recovery moves everything, never more than the pool";
            EXPECT_EQ(S().reservePool[0], 1000);
        }
        EXPECT_EQ(S().gauge[0], r.gaugeMain);
        EXPECT_EQ(S().gauge[1], r.gaugeOther);
        harness->Release();
    }
}

// --- determinism ------------------------------------------------------------------------------------

std::vector<int64_t> SumsPerTick(BattleHarness& h, const BattleSetup& setup, IBattleScenePresentation* shown) {
    // Stays empty if the battle does not start, so a caller must check the size before it compares
    // two results.
    std::vector<int64_t> sums;
    h.SetPresentation(shown);
    if (!h.Start(setup)) return sums;
    struct Ctx {
        BattleHarness* h;
        std::vector<int64_t>* sums;
    } ctx{&h, &sums};
    h.Units().SetFrameTrace(
        [](void* user, const char* step) {
            auto* c = static_cast<Ctx*>(user);
            // Takes one sample per tick, at the "selection" step. The clock is added to the unit
            // sum so that a shift in time shows even when no unit has changed.
            if (std::string(step) == "selection") c->sums->push_back(c->h->Units().SumUnitStates() + c->h->Scene().state.clock);
        },
        &ctx);
    h.RunQuick();
    // The hook points at ctx on this stack frame, so it must be gone before the function returns.
    h.Units().SetFrameTrace(nullptr, nullptr);
    h.Release();
    h.SetPresentation(nullptr);
    return sums;
}

// The same battle is run four times: headless, with a recording presentation, from a different
// virtual time and on the real clock. Comparing the sums tick by tick means that neither drawing
// nor time of day may influence the outcome.
TEST_F(ClockTest, HeadlessRecordingAndWallClocksGiveEqualStateSums) {
    const std::vector<int64_t> headless = SumsPerTick(*harness, *setup, nullptr);
    // Without this check two battles that failed to start would both give an empty list and count
    // as equal.
    ASSERT_EQ(headless.size(), 9000u);
    RecordingScenePresentation shown;
    shown.quiet = true;
    EXPECT_EQ(SumsPerTick(*harness, *setup, &shown), headless);
    // Shows that the recorder really was attached. Otherwise the comparison above would only have
    // repeated the headless run.
    EXPECT_FALSE(shown.Of("attach").empty());
    platform::SetVirtualClock(123456789);
    EXPECT_EQ(SumsPerTick(*harness, *setup, nullptr), headless);
    {
        platform::UseRealClock();
        EXPECT_EQ(SumsPerTick(*harness, *setup, nullptr), headless);
        // Goes back to a virtual clock, so the real one does not stay in use after this block.
        platform::UseVirtualClock(5);
    }
}

}  // namespace

// --- focus window shells -------------------------------------------------------------

namespace {

// The display keeps a bare pointer to the hovered view. When a window goes, that pointer must be
// cleared even if it names one of the window's child texts and not the window itself.
TEST(BattleShells, ADestroyedFocusWindowLeavesNoHoveredView) {
    CVexorDisplayManager display(320, 200, &zngl::GetDefaultAllocator());
    DisplayScope scope(&display);
    auto window = std::make_unique<battle::CBtlUnitFocusWindow>();
    display.SetHoveredViewQuietly(&window->texts[4]);
    window.reset();
    EXPECT_EQ(display.HoveredView(), nullptr);
    battle::CBtlUnitFocusWindow other;
    display.SetHoveredViewQuietly(&other);
    // A view that belongs to no focus window must simply stay hovered, even though a focus window
    // exists and was hovered just before.
    battle::SurfaceView stray;
    display.SetHoveredViewQuietly(&stray);
    EXPECT_EQ(display.HoveredView(), &stray);
}

// The anchor is in absolute coordinates: the parent's origin plus the view's own, plus an offset
// that depends on the layout. The normal layout gives (165, 98) and the large one (169, 129).
TEST(BattleShells, NumberAnchorBesideTheView) {
    CView parent;
    parent.SetRect({100, 50, 10, 10});
    battle::SurfaceView v;
    v.SetRect({5, 6, 1, 1});
    v.SetParent(&parent);
    EXPECT_EQ(battle::GetFocusNumberAnchor(v).x, 100 + 5 + 60);
    EXPECT_EQ(battle::GetFocusNumberAnchor(v).y, 50 + 6 + 42);
    v.largeLayout = 1;
    EXPECT_EQ(battle::GetFocusNumberAnchor(v).x, 100 + 5 + 64);
    EXPECT_EQ(battle::GetFocusNumberAnchor(v).y, 50 + 6 + 73);
    v.SetParent(nullptr);
}

}  // namespace

// ---- installed mini map window ----
namespace {

class FunctionMenuSceneTest : public SceneWorld {};

// The scene opens the function menu through its presentation and answers what it
// answered; the headless presentation has no menu (-1) and the battle goes on.
TEST_F(FunctionMenuSceneTest, TheMenuOpensThroughThePresentationAndHeadlessHasNone) {
    battle::CBtlSceneManager& scene = Scene();
    EXPECT_EQ(scene.OpenFunctionMenu(), -1);
    EXPECT_FALSE(battle::TestBattleFlag(scene.state, battle::kBattleOver));
    battle::RecordingScenePresentation shown;
    shown.functionMenuAnswer = 3;
    // The services are taken as a copy, changed and set again as a whole, so the other services of
    // the scene stay as they were.
    battle::SceneServices services = scene.Services();
    services.presentation = &shown;
    scene.SetServices(services);
    EXPECT_EQ(scene.OpenFunctionMenu(), 3);
    EXPECT_EQ(shown.Of("functionMenu").size(), 1u);
    // The menu counts as closed once it has answered, so it can be opened again.
    EXPECT_FALSE(scene.FunctionMenuOpen());
    // Giving the battle up ends it as abandoned.
    battle::GetWarBattleResults() = battle::WarBattleResults{};
    scene.AbandonBattle();
    EXPECT_EQ(battle::GetWarBattleResults().abandoned, 1);
    EXPECT_TRUE(battle::TestBattleFlag(scene.state, battle::kBattleOver));
    battle::GetWarBattleResults() = battle::WarBattleResults{};
    // The recorder is local to this test while the scene belongs to the fixture and outlives it,
    // so the pointer must be taken out first.
    services.presentation = nullptr;
    scene.SetServices(services);
}

}  // namespace
// ---- end of installed mini map window ----
