// The player's selection and orders: what a click, a right click, a box and a
// double click select, which battle commands they post to the command logs
// and what the screen alone shows of an order until its command runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScreenKit.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitMovement.h"

using namespace battle;
using namespace battle::screen;

namespace {

// Drives the selection code with pointer points and reads the results back from three places: the
// units' display flags, the recorded command logs and the recorded screen outputs. Each battle
// case calls Begin first, since it starts the harness, builds the selection over it and gives each
// unit its display point. A click moves the focus to its point and then acts there, so the placed
// picker decides what was hit. An order is visible at once through OrderOf and in the log, while
// the unit's own fields wait for a tick. The logs keep growing during a battle, so a case that
// looks for one more command takes the count beforehand.
class UnitSelectionTest : public ScreenWorld {};


// Sound 1 goes with a selection that gains units and sound 3 with one that loses them. With Ctrl
// the clicked unit flips while the rest keep their state: a, then a and b, then b alone.
TEST_F(UnitSelectionTest, AClickOnAnOwnUnitSelectsItAndCtrlTogglesIt) {
    Begin();
    const std::vector<int32_t> own = Slots(0, true);
    ASSERT_GE(own.size(), 2u);
    const int32_t a = own[0], b = own[1];
    Click(At(a));
    EXPECT_TRUE(IsSelected(a));
    EXPECT_FALSE(IsSelected(b));
    ASSERT_EQ(outputs.sounds, (std::vector<int32_t>{1}));
    Hold(platform::vk::Control);
    Click(At(b));
    EXPECT_TRUE(IsSelected(a));
    EXPECT_TRUE(IsSelected(b));
    EXPECT_EQ(outputs.sounds.back(), 1);
    Click(At(a));
    EXPECT_FALSE(IsSelected(a));
    EXPECT_TRUE(IsSelected(b));
    EXPECT_EQ(outputs.sounds.back(), 3);
    Release(platform::vk::Control);
    // The same selection again: no sound.
    const std::size_t sounds = outputs.sounds.size();
    Click(At(b));
    EXPECT_TRUE(IsSelected(b));
    EXPECT_EQ(outputs.sounds.size(), sounds);
    // Without drag-scroll a click on open ground deselects.
    Click(kOpenGround());
    // This is the state without drag-scroll because Begin was called with its default of false.
    EXPECT_FALSE(IsSelected(b));
    EXPECT_EQ(outputs.sounds.back(), 3);
}

// The enemy slot is taken with pickable false, because the filter on the selectable flag is meant
// for units the player may pick.
TEST_F(UnitSelectionTest, EnemyUnitsAndUnitsOfNoRulerCannotBePicked) {
    Begin();
    const int32_t enemy = Slots(1, false).front();
    Click(At(enemy));
    EXPECT_FALSE(IsSelected(enemy));
    EXPECT_TRUE(outputs.sounds.empty());
}

// Picking the first unit and then replacing it with the second are two changes, so three clicks
// post two clears. They land in side 0's log, and side 1's stays without any.
TEST_F(UnitSelectionTest, EverySelectionChangePostsTheWaypointClearForTheCommandedSide) {
    Begin();
    const std::vector<int32_t> own = Slots(0, true);
    Click(At(own[0]));
    Click(At(own[1]));
    Click(At(own[1]));  // unchanged: nothing posted
    EXPECT_EQ(PostedOfKind(0, kCmdClearWaypoints).size(), 2u);
    EXPECT_TRUE(PostedOfKind(1, kCmdClearWaypoints).empty());
}

// ---- selection commit ----
// A selection change clears the side's routes only through its command: the mask
// names the units whose waypoint route or pending route is not empty, the units are
// untouched until the command runs, and a replay of the log is the live run.
TEST_F(UnitSelectionTest, TheSelectionCommitChangesUnitsOnlyThroughItsCommandAndReplays) {
    // What one run leaves for comparison: nine unit hashes, three taken before the click and six
    // after it, and the recording that the second run is fed with.
    struct Live {
        std::vector<uint64_t> hashes;
        CommandRecording recording;
    };
    // Plays the case live when replay is null, or from the given recording otherwise. Both runs
    // make the same calls in the same order, so a difference in the hashes comes from the
    // commands.
    auto run = [&](const CommandRecording* replay) {
        Live out;
        // The replay is set before Begin because Begin starts the harness, and the commands have
        // to come from the recording from the first tick on.
        harness->SetReplay(replay);
        Begin();
        const std::vector<int32_t> own = Slots(0, true);
        const int32_t a = own[0], b = own[1], c = own[2];
        // Waypoints for a (a replay takes them from its log), then a pending point for b
        // standing in both runs alike.
        const int32_t wp[3] = {static_cast<int32_t>(1u << a), 3000 << 10, 3000 << 10};
        harness->Units().PostBattleCommand(kCmdAddWaypoint, wp, 0, false);
        // The comma operator runs the tick first and then yields the hash, so each entry is the
        // state after its tick. Three ticks are enough for the waypoint command to have run, which
        // the next check confirms.
        for (int i = 0; i < 3; ++i) out.hashes.push_back((harness->Tick(), harness->Units().StateHash()));
        EXPECT_GT(Unit(a)->viaA->count, 0);
        // This point is written straight to the unit and goes through no log, so a replay would
        // lack it if the live run alone added it.
        Unit(b)->AddRouteBPoint({2000 << 10, 2000 << 10});
        const uint64_t before = harness->Units().StateHash(true);
        const std::size_t clears = PostedOfKind(0, kCmdClearWaypoints).size();
        // The clicked unit c has no route of its own; it serves to change the selection while a
        // and b hold the routes to be cleared.
        Click(At(c));
        EXPECT_EQ(harness->Units().StateHash(true), before) << "the click itself changes no unit";
        EXPECT_GT(Unit(a)->viaA->count, 0);
        if (!replay) {
            const std::vector<BattleCommand> posted = PostedOfKind(0, kCmdClearWaypoints);
            EXPECT_EQ(posted.size(), clears + 1);
            // The mask has one bit per slot. With a in slot 0 and b in slot 1 it is 1 | 2 = 3, and
            // the newly selected c adds no bit.
            EXPECT_EQ(posted.back().args[0], static_cast<int32_t>((1u << a) | (1u << b))) << "route A or route B";
        }
        // The clear takes effect within these ticks, and their hashes show that the replay reaches
        // the same states after it.
        for (int i = 0; i < 6; ++i) out.hashes.push_back((harness->Tick(), harness->Units().StateHash()));
        EXPECT_EQ(Unit(a)->viaA->count, 0) << "the command cleared the waypoint route";
        EXPECT_EQ(Unit(b)->viaB->count, 0) << "and the pending one";
        // The recording is taken while the battle still stands. The replay pointer is then
        // dropped, so the harness does not hold on to a recording owned by the caller.
        out.recording = harness->Record();
        harness->Release();
        harness->SetReplay(nullptr);
        return out;
    };
    // The live run comes first because its recording is the input of the second, and it stays in
    // scope until that run has ended.
    const Live live = run(nullptr);
    const Live replay = run(&live.recording);
    EXPECT_EQ(replay.hashes, live.hashes);
}
// ---- end of selection commit ----

TEST_F(UnitSelectionTest, ARightClickWithDragScrollDeselects) {
    Begin(true);
    const int32_t a = Slots(0, true).front();
    Click(At(a));
    ASSERT_TRUE(IsSelected(a));
    RightClick(kOpenGround());
    EXPECT_FALSE(IsSelected(a));
    EXPECT_EQ(outputs.sounds.back(), 3);
    EXPECT_TRUE(PostedOfKind(0, kCmdMove).empty());
    // Nothing selected: no sound.
    const std::size_t sounds = outputs.sounds.size();
    RightClick(kOpenGround());
    EXPECT_EQ(outputs.sounds.size(), sounds);
}

// The drag-scroll option decides which button orders: the left one when it is on, the right one
// when it is off. Both cases must end in the same single attack command, whose arguments are the
// mask of attackers and the target's slot.
TEST_F(UnitSelectionTest, AClickOnAnEnemyAttacksItWithTheOrderButton) {
    struct Case {
        bool dragScroll, right;
    } cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragScroll ? "drag-scroll, left button" : "no drag-scroll, right button");
        Begin(c.dragScroll);
        const int32_t a = Slots(0, true).front();
        const int32_t enemy = Slots(1, false).front();
        Click(At(a));
        ASSERT_TRUE(IsSelected(a));
        // Kept from before the order, so the later check compares the destination bit with its
        // earlier value and does not assume that it starts clear.
        const uint32_t flagsBefore = Unit(a)->flags;
        c.right ? RightClick(At(enemy)) : Click(At(enemy));
        const std::vector<BattleCommand> attacks = PostedOfKind(0, kCmdAttack);
        ASSERT_EQ(attacks.size(), 1u);
        EXPECT_EQ(attacks[0].args[0], static_cast<int32_t>(1u << a));
        EXPECT_EQ(attacks[0].args[1], enemy);
        EXPECT_EQ(outputs.voices.size(), 1u);
        ASSERT_EQ(outputs.effects.size(), 1u);
        EXPECT_EQ(outputs.effects[0].kind, 40);
        EXPECT_EQ(outputs.pings.size(), 1u);
        // The screen shows the order; the unit's rule fields wait for the command.
        EXPECT_EQ(selection->OrderOf(a).object, Unit(enemy));
        // No tick runs between the click and these checks, so the posted command has not yet
        // touched the unit.
        EXPECT_EQ(Unit(a)->flags & kUnitHasDestination, flagsBefore & kUnitHasDestination);
        EXPECT_EQ(Unit(a)->commandedTarget, nullptr);
        EXPECT_TRUE(IsSelected(a));
        // Both resets are needed before the next case: it expects exactly one voice, effect and
        // ping, and starts a new battle. The outputs are assigned in place, so the address handed
        // to the selection stays good.
        harness->Release();
        outputs = {};
    }
}

TEST_F(UnitSelectionTest, TheOtherButtonDoesNotAttack) {
    Begin(false);
    const int32_t a = Slots(0, true).front();
    const int32_t enemy = Slots(1, false).front();
    Click(At(a));
    Click(At(enemy));  // the left button without drag-scroll picks, and finds nothing to pick
    EXPECT_TRUE(PostedOfKind(0, kCmdAttack).empty());
    // A pick that finds nothing counts as a click on empty ground, so the selection is lost as
    // well.
    EXPECT_FALSE(IsSelected(a));
}

TEST_F(UnitSelectionTest, AnEmptyFortCannotBeAttacked) {
    Begin();
    CBtlObjFort* fort = nullptr;
    int32_t index = -1;
    // Takes the first of the six fort places that holds a fort with a type of 0 or more, and keeps
    // its index for the target number checked at the end.
    for (int32_t i = 0; i < 6 && !fort; ++i)
        if (CBtlObjFort* f = harness->Objects().forts[static_cast<std::size_t>(i)]; f && f->fortType >= 0)
            fort = f, index = i;
    ASSERT_NE(fort, nullptr);
    // The fort is put on the enemy side so that a right click on it means an attack, which leaves
    // durability as the one thing that differs between the two clicks.
    fort->SetSide(1);
    picker.objects.push_back({fort, {600, 300}});
    const int32_t a = Slots(0, true).front();
    Click(At(a));
    fort->durability = 0;
    RightClick({600, 300});
    EXPECT_TRUE(PostedOfKind(0, kCmdAttack).empty());
    fort->durability = 500;
    // The unit is not picked again here: the refused order left it selected, and this second click
    // alone accounts for the one attack in the log.
    RightClick({600, 300});
    const std::vector<BattleCommand> attacks = PostedOfKind(0, kCmdAttack);
    ASSERT_EQ(attacks.size(), 1u);
    // A fort is named in the command by 38 plus its index, above the unit slots 0 to 31; the fort
    // at index 2 would be target 40.
    EXPECT_EQ(attacks[0].args[1], 38 + index);
}

TEST_F(UnitSelectionTest, AMoveGoesToAFreeCellNearThePointer) {
    Begin();
    const int32_t a = Slots(0, true).front();
    Click(At(a));
    RightClick(kOpenGround());
    const std::vector<BattleCommand> moves = PostedOfKind(0, kCmdMove);
    // One command carries the whole order: the mask of units first, then the destination's two
    // coordinates.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].args[0], static_cast<int32_t>(1u << a));
    // The destination is the free cell the ordered unit finds nearest the pointed ground.
    const Vec2 pointed = ScreenToUnitPos(harness->View(), kOpenGround());
    Vec2 free{-1, -1};
    // The expected cell is worked out before any tick, while the unit and the ground are as they
    // were when the order was given.
    ASSERT_TRUE(FindFreeCellNear(*Unit(a), pointed, free));
    EXPECT_EQ((Vec2{moves[0].args[1], moves[0].args[2]}), free);
    EXPECT_TRUE(selection->OrderOf(a).hasDestination);
    EXPECT_EQ(selection->OrderOf(a).point, (Vec2{moves[0].args[1], moves[0].args[2]}));
    EXPECT_EQ(outputs.voices.size(), 1u);
    // The command gives the unit its destination when it runs.
    EXPECT_FALSE(Unit(a)->flags & kUnitHasDestination);
    harness->Tick();
    EXPECT_TRUE(Unit(a)->flags & kUnitHasDestination);
    EXPECT_EQ(Unit(a)->commandedPoint, selection->OrderOf(a).point);
}

TEST_F(UnitSelectionTest, OrdersWhilePausedGoToThePauseLog) {
    Begin();
    const int32_t a = Slots(0, true).front();
    Click(At(a));
    // Set after the unit is picked, so the order is the first input taken during the pause. Log 0
    // must stay without the move and log 1 must hold it.
    S().paused = 1;
    RightClick(kOpenGround());
    EXPECT_TRUE(PostedOfKind(0, kCmdMove, 0).empty());
    EXPECT_EQ(PostedOfKind(0, kCmdMove, 1).size(), 1u);
}

// Drag-scroll is on, so the left button orders here, and Ctrl turns what would be a move into a
// waypoint. Each click adds its point behind the earlier ones, and no leader speaks.
TEST_F(UnitSelectionTest, CtrlOrdersAWaypointAndShowsItsMarkers) {
    Begin(true);
    const int32_t a = Slots(0, true).front();
    Click(At(a));
    Hold(platform::vk::Control);
    Click(kOpenGround());
    Click({kOpenGround().x + 60, kOpenGround().y});
    Release(platform::vk::Control);
    const std::vector<BattleCommand> waypoints = PostedOfKind(0, kCmdAddWaypoint);
    ASSERT_EQ(waypoints.size(), 2u);
    EXPECT_EQ(waypoints[0].args[0], static_cast<int32_t>(1u << a));
    EXPECT_TRUE(PostedOfKind(0, kCmdMove).empty());
    EXPECT_TRUE(selection->OrderOf(a).waypointsShown);
    ASSERT_EQ(selection->OrderOf(a).waypoints.size(), 2u);
    EXPECT_EQ(selection->OrderOf(a).waypoints[1], (Vec2{waypoints[1].args[1], waypoints[1].args[2]}));
    EXPECT_TRUE(outputs.voices.empty());
    // A new selection empties the pending waypoints.
    const std::size_t clears = PostedOfKind(0, kCmdClearWaypoints).size();
    // Ctrl is up by now, so this replaces the selection. The shown waypoints of the first unit go
    // at once, without waiting for a tick to run the clear command.
    Click(At(Slots(0, true)[1]));
    EXPECT_EQ(PostedOfKind(0, kCmdClearWaypoints).size(), clears + 1);
    EXPECT_TRUE(selection->OrderOf(a).waypoints.empty());
    EXPECT_FALSE(selection->OrderOf(a).waypointsShown);
}

TEST_F(UnitSelectionTest, OneVoicePerOrderAndOneMarkerPerDestination) {
    Begin();
    const std::vector<int32_t> own = Slots(0, true);
    ASSERT_GE(own.size(), 3u);
    Hold(platform::vk::Control);
    for (int32_t i = 0; i < 3; ++i) Click(At(own[static_cast<std::size_t>(i)]));
    Release(platform::vk::Control);
    RightClick(kOpenGround());
    const std::vector<BattleCommand> moves = PostedOfKind(0, kCmdMove);
    ASSERT_EQ(moves.size(), 1u);
    const uint32_t mask = static_cast<uint32_t>(moves[0].args[0]);
    // At least two units must be in the order, or the choice of a speaker and the single marker
    // would prove nothing.
    ASSERT_GE(std::popcount(mask), 2);
    ASSERT_EQ(outputs.voices.size(), 1u);
    EXPECT_EQ(outputs.voices[0].kind, 1);
    // The speaker is the listed leader of the greatest voice key.
    int32_t best = -1, bestKey = 0;
    for (int32_t slot : own) {
        if (!(mask >> slot & 1u)) continue;
        const int32_t officer = Unit(slot)->entry->officer;
        uint32_t w[60];
        // The person's record is read as 60 words of 32 bits, of which the key uses words 0, 39
        // and 59.
        std::memcpy(w, db->GetPersonElement().GetPerson(static_cast<uint32_t>(officer))->Record(), sizeof w);
        const int32_t key = OrderVoiceKey(w[0], w[39], w[59]);
        // The first ordered unit is taken whatever its key, and a later one must be strictly
        // greater, so on equal keys the lower slot speaks.
        if (best < 0 || key > bestKey) best = officer, bestKey = key;
    }
    EXPECT_EQ(outputs.voices[0].officer, best);
    // Every ordered unit goes to one point; only the first draws its marker.
    int32_t markers = 0;
    for (int32_t slot : own)
        if (mask >> slot & 1u) markers += selection->ShowsDestinationMarker(slot) ? 1 : 0;
    EXPECT_EQ(markers, 1);
}

// Word 39 counts from bit 3 up: 15 and 8 both give 1 when shifted right by 3, while 16 gives 2.
// With that equal, officer 5 beats officer 6. The third argument is 0 throughout, so it has no
// part in these differences.
TEST_F(UnitSelectionTest, OrderVoiceKeysRankRankThenRecordThenTheLowerId) {
    EXPECT_GT(OrderVoiceKey(5, 16, 0), OrderVoiceKey(5, 8, 0));
    EXPECT_EQ(OrderVoiceKey(5, 15, 0), OrderVoiceKey(5, 8, 0));  // bits 0-2 of word 39 do not count
    EXPECT_GT(OrderVoiceKey(5, 8, 0), OrderVoiceKey(6, 8, 0));
    EXPECT_EQ(OrderVoiceKey(5, 0, 0), 1495);
    EXPECT_EQ(OrderVoiceKey(5 | 0xFFFFF000u, 0, 0), 1495);  // only the low 12 bits name the officer
}

TEST_F(UnitSelectionTest, ADoubleClickSelectsEveryOwnUnitOnTheDisplay) {
    Begin();
    const std::vector<int32_t> own = Slots(0, true);
    ASSERT_GE(own.size(), 2u);
    // The other own units stand at x 40 to 490 and y 100, inside the 1024 by 576 display, so this
    // is the one that must be left out.
    picker.units[own.back()] = {-40, 100};  // off the display
    // The focus has to be set by hand, since SelectUnitsOnScreen takes no point and goes by the
    // unit under the pointer.
    selection->UpdateFocus(At(own[0]));
    selection->SelectUnitsOnScreen();
    for (int32_t slot : own) EXPECT_EQ(IsSelected(slot), slot != own.back()) << slot;
    EXPECT_EQ(outputs.sounds.back(), 1);
    // Over an enemy, nothing.
    Click(kOpenGround());
    selection->UpdateFocus(At(Slots(1, false).front()));
    selection->SelectUnitsOnScreen();
    // The click on open ground emptied the selection first, so a selected unit here could only
    // come from the call over the enemy.
    EXPECT_FALSE(IsSelected(own[0]));
}

TEST_F(UnitSelectionTest, ABoxSelectsTheOwnUnitsInsideIt) {
    Begin();
    const std::vector<int32_t> own = Slots(0, true);
    ASSERT_GE(own.size(), 3u);
    const Vec2 scroll = harness->View().scrollOffset;
    // The corners leave 5 px beside the first two units. With slots 0, 1 and 2 they stand at x 40,
    // 70 and 100, so the box runs from 35 to 75 and the third unit is outside.
    const Vec2 from{At(own[0]).x - 5, 80}, to{At(own[1]).x + 5, 120};
    // The press point is kept with the scroll offset taken off, so the display point has to be
    // converted before it is stored.
    selection->Area().pressPoint = {from.x - scroll.x, from.y - scroll.y};
    selection->UpdateBoxSelection(to, true);
    // The highlight shows what the box would take while it is still being drawn; nothing is
    // selected until the click.
    EXPECT_TRUE(Unit(own[0])->displayFlags & kDisplayHighlighted);
    EXPECT_TRUE(Unit(own[1])->displayFlags & kDisplayHighlighted);
    EXPECT_FALSE(Unit(own[2])->displayFlags & kDisplayHighlighted);
    EXPECT_EQ(selection->Area().box.w, to.x - from.x);
    // Called directly and without a focus update: the box that still stands decides what is
    // selected, not the unit under the pointer.
    selection->OnClick(to);
    EXPECT_TRUE(IsSelected(own[0]));
    EXPECT_TRUE(IsSelected(own[1]));
    EXPECT_FALSE(IsSelected(own[2]));
    // The box's end clears it.
    selection->UpdateBoxSelection(to, false);
    EXPECT_EQ(selection->Area().box, Rect{});
}

TEST_F(UnitSelectionTest, NothingIsTakenWhileInputIsBlocked) {
    Begin();
    const int32_t a = Slots(0, true).front();
    // Two separate gates are tried in turn. With this one shut, not even the waypoint clear of a
    // selection change may reach the log.
    Scene().inputEnabled = 0;
    Click(At(a));
    RightClick(kOpenGround());
    selection->SelectUnitsOnScreen();
    EXPECT_FALSE(IsSelected(a));
    EXPECT_TRUE(outputs.sounds.empty());
    EXPECT_TRUE(Posted(0).empty());
    // Input is allowed again, so the closed scene window alone must stop the next click.
    Scene().inputEnabled = 1;
    Scene().sceneWindowOpen = 0;  // the opening: the scene window is not up yet
    Click(At(a));
    EXPECT_FALSE(IsSelected(a));
}

}  // namespace

namespace {

TEST_F(UnitSelectionTest, AMoveIntoTheOwnCampDropsTheCampedUnits) {
    Begin();
    const std::vector<int32_t> own = Slots(0, true);
    ASSERT_GE(own.size(), 2u);
    const int32_t a = own[0], b = own[1];
    // a leaves the camp; b stays in it.
    Click(At(a));
    RightClick(kOpenGround());
    // The move needs ticks to run and to take the unit out of its at-home state, which the next
    // line requires before the case goes on.
    for (int32_t i = 0; i < 30; ++i) harness->Tick();
    ASSERT_NE(Unit(a)->OrderState(), kOrderAtHome);
    // Puts b back in camp by hand: the bottom entry gets the at-home state and top is set to 0, so
    // that entry is the current order.
    Unit(b)->orders->entries[0].state = kOrderAtHome;
    Unit(b)->orders->top = 0;
    harness->Units().Disturb();
    ASSERT_EQ(Unit(b)->OrderState(), kOrderAtHome);
    // The reserve is filled so that an empty pool cannot be the reason why b gets no order.
    S().reservePool[0] = 1000;
    CBtlObjHeadQuarters* camp = harness->Objects().headquartersBySide[0];
    ASSERT_NE(camp, nullptr);
    picker.objects.push_back({camp, {500, 500}});
    Hold(platform::vk::Control);
    Click(At(b));
    Release(platform::vk::Control);
    ASSERT_TRUE(IsSelected(a) && IsSelected(b));
    const std::size_t movesBefore = PostedOfKind(0, kCmdMove).size();
    RightClick({500, 500});
    const std::vector<BattleCommand> moves = PostedOfKind(0, kCmdMove);
    ASSERT_EQ(moves.size(), movesBefore + 1);
    // Both units are selected, but the mask names a alone: with slots 0 and 1 it is 1, not 3. No
    // reserve is asked for either, since b is not sent out.
    EXPECT_EQ(moves.back().args[0], static_cast<int32_t>(1u << a));
    EXPECT_TRUE(PostedOfKind(0, kCmdReserve).empty());
    // Only camped units: nothing is ordered.
    Click(At(b));
    // The plain click on b dropped a, so this order has no unit left that could move to the camp.
    ASSERT_TRUE(IsSelected(b) && !IsSelected(a));
    RightClick({500, 500});
    EXPECT_EQ(PostedOfKind(0, kCmdMove).size(), movesBefore + 1);
}

// A camped unit needs troops from its side's reserve to leave. With 1000 in the pool the order
// posts a reserve command for it, and with 0 the same click adds no move.
TEST_F(UnitSelectionTest, CampedUnitsSentOutAskForTheReserve) {
    Begin();
    const int32_t b = Slots(0, true).front();
    Unit(b)->orders->entries[0].state = kOrderAtHome;
    Unit(b)->orders->top = 0;
    harness->Units().Disturb();
    S().reservePool[0] = 1000;
    Click(At(b));
    RightClick(kOpenGround());
    const std::vector<BattleCommand> reserve = PostedOfKind(0, kCmdReserve);
    ASSERT_EQ(reserve.size(), 1u);
    EXPECT_EQ(reserve[0].args[0], static_cast<int32_t>(1u << b));
    // Without reserve troops the camped unit stays.
    S().reservePool[0] = 0;
    // Counted again because the first order may already have put a move in the log; the check is
    // that the second adds none.
    const std::size_t moves = PostedOfKind(0, kCmdMove).size();
    RightClick(kOpenGround());
    EXPECT_EQ(PostedOfKind(0, kCmdMove).size(), moves);
}

}  // namespace
