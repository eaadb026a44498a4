// Battle unit behaviour: the battle arithmetic, the order stack and its
// states, movement and formation, the command handlers and a unit walking a
// route on a real battlefield.
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "tests/battle/SceneKit.h"
#include "platform/Clock.h"
#include "battle/scene/BattleScene.h"
#include "UnitKit.h"
#include "battle/core/BattleDirections.h"
#include "battle/core/BattleMath.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitCommands.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"
#include "battle/stats/BattleStatistics.h"
#include "data/RuleTables.h"

namespace {

using namespace battle;

// Exercises battle units from the bottom up: saturating arithmetic, the order stack, single units
// driven by hand, and finally whole battles run tick by tick. The middle tests build a unit
// manager without a battlefield, write a unit's fields directly and call one step, so that a
// result can be traced to the facts just set. The field and scripted tests start a real scene
// instead, post commands as a player would and read positions, reserves or state hashes after each
// tick. Order queue fault counters are global, so the fixtures reset them before a test relies on
// them. Positions carry 1,024 steps to a unit of distance, and unit masks use one bit per slot,
// side 0 in slots 0-15 and side 1 in slots 16-31.
TEST(BattleArithmetic, SaturatedStoresAndGuardedDivisors) {
    EXPECT_EQ(Sat32(int64_t{INT32_MAX} + 1), INT32_MAX);
    EXPECT_EQ(Sat32(int64_t{INT32_MIN} - 1), INT32_MIN);
    EXPECT_EQ(Sat32(-5), -5);
    // (W x W / 5 + D x D / 10) x (S + 1,000) passes 32 bits long before it is stored.
    const int64_t w = 40000, d = 40000, s = 60000;
    // 40,000 squared is 1.6 billion, so the bracket is 320 million + 160 million = 480 million,
    // and times 61,000 it reaches about 2.9 x 10^13. The product has to be formed in 64 bits and
    // cut to 32 only at the store; a 32-bit intermediate would overflow before Sat32 could see it.
    EXPECT_EQ(Sat32((w * w / 5 + d * d / 10) * (s + 1000)), INT32_MAX);
    struct Row { int64_t a, b, div, mod; };
    // A divisor below 1 is replaced by 1, so 100 by 0 and 100 by -3 both give 100 with remainder
    // 0. Division truncates toward zero, which makes -9 by 2 equal to -4 with remainder -1.
    const Row rows[] = {{100, 7, 14, 2}, {100, 0, 100, 0}, {100, -3, 100, 0}, {-9, 2, -4, -1}, {5, 1, 5, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.a) + "/" + std::to_string(r.b));
        EXPECT_EQ(DivAtLeast1(r.a, r.b), r.div);
        EXPECT_EQ(ModAtLeast1(r.a, r.b), r.mod);
    }
    // The zero divisor counts as 1 here too, and the quotient 2^40 is then saturated, so both
    // guards act in the one call.
    EXPECT_EQ(Div32(int64_t{1} << 40, 0), INT32_MAX);
}

class OrderQueueTest : public ::testing::Test {
protected:
    // The fault counters outlive a queue and a test. Clearing them on both sides of the test keeps
    // deliberate faults made here from showing up in a later test that expects zero.
    void SetUp() override { GetOrderQueueFaults() = {}; }
    void TearDown() override { GetOrderQueueFaults() = {}; }
};

TEST_F(OrderQueueTest, BaseEntryFifteenPushesAndTheFaultCounters) {
    OrderQueue q;
    EXPECT_EQ(q.top, 0);
    EXPECT_EQ(q.Top()->state, kOrderIdle);
    EXPECT_EQ(q.Top()->active, 1);
    // The base entry sits at index 0 and is not pushed, so fifteen pushes fill indices 1 to 15 and
    // the sixteenth entry is the last one.
    for (int32_t i = 0; i < 15; ++i) {
        const Vec2 p{i, -i};
        ASSERT_NE(q.Push(kOrderMove, nullptr, &p, nullptr), nullptr) << i;
    }
    EXPECT_EQ(q.top, 15);
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    // A refused push reports itself twice, by the null result and by the fullPushes counter, and
    // must leave the top order alone: the state stays kOrderMove, not kOrderMelee.
    EXPECT_EQ(q.Push(kOrderMelee, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(q.top, 15) << "a push onto a full stack changes nothing";
    EXPECT_EQ(q.Top()->state, kOrderMove);
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 1u);
    // A pop clears the top (its counter stays) and restarts the new top's counter.
    q.entries[15].counter = 7;
    // The three values are all non-zero beforehand, so the checks can tell what a pop resets (the
    // new top's counter and the queue's ticks) from what it leaves alone (the popped entry's
    // counter, 7).
    q.entries[14].counter = 9;
    q.ticks = 3;
    q.Pop();
    EXPECT_EQ(q.top, 14);
    EXPECT_EQ(q.entries[15].state, 0);
    EXPECT_EQ(q.entries[15].active, 0);
    EXPECT_EQ(q.entries[15].counter, 7);
    EXPECT_EQ(q.entries[14].counter, 0);
    EXPECT_EQ(q.ticks, 0);
    // The idle base entry is still beneath the fourteen moves. Melee is absent because its push
    // was refused, so the search finds nothing for it.
    EXPECT_TRUE(q.HasBelow(kOrderIdle));
    EXPECT_FALSE(q.HasBelow(kOrderMelee));
    q.Clear();
    EXPECT_EQ(q.top, 0);
    EXPECT_EQ(q.Top()->state, kOrderIdle);
    // Emptying the stack with Clear is not a fault, so basePops is still 0 here. Only the explicit
    // Pop on the bare base entry that follows raises it to 1.
    EXPECT_EQ(GetOrderQueueFaults().basePops, 0u);
    q.Pop();
    EXPECT_EQ(q.top, 0);
    EXPECT_EQ(q.Top()->state, kOrderIdle) << "the base entry is never popped";
    EXPECT_EQ(GetOrderQueueFaults().basePops, 1u);
}

// --- units without a battlefield -------------------------------------------------------------

class UnitBehaviourTest : public UnitWorld {
protected:
    // The base fixture builds the world first, and the rest adjusts it. Both plan pairs start at
    // -1, so that neither side has a plan number until a test writes one.
    void SetUp() override {
        UnitWorld::SetUp();
        UseBattleBalance();
        GetOrderQueueFaults() = {};
        scene.activePlan = {-1, -1};
        scene.secretPlan = {-1, -1};
    }
    // Takes the base fixture's arguments and adds the recording directions and the database.
    // Whatever the manager posts to the presentation can then be read back from directions.posted.
    battle::UnitManagerArgs Args() {
        battle::UnitManagerArgs a = UnitWorld::Args();
        a.directions = &directions;
        a.db = db.get();
        return a;
    }
    // Has to run before any Add, because units are added to this manager. Calling it again
    // replaces the manager, so unit pointers taken earlier must not be used afterwards. A failed
    // Create is reported but does not stop the test.
    battle::UnitManager& Make() {
        manager = std::make_unique<battle::UnitManager>();
        EXPECT_EQ(manager->Create(Args()), 1);
        return *manager;
    }
    // Looks the handler up by command kind and calls it at once, without posting to a command log
    // or waiting for a tick. The kind must lie within the handler table and the arguments must fit
    // in c.args, since neither is checked here; arguments not given stay 0.
    void Run(int32_t kind, std::initializer_list<int32_t> args) {
        BattleCommand c{};
        c.kind = kind;
        int i = 0;
        for (int32_t a : args) c.args[i++] = a;
        const BattleCommandHandlers& h = GetBattleCommandHandlers();
        ASSERT_NE(h.handler[kind], nullptr);
        h.handler[kind](h.user, c, 0, false);
    }
    // Reads the stack from the base entry up to and including the top, so the first number is the
    // base order and the last is the one that runs.
    std::vector<int32_t> States(const CUnitFormation& u) {
        std::vector<int32_t> s;
        for (int32_t i = 0; i <= u.orders->top; ++i) s.push_back(u.orders->entries[static_cast<std::size_t>(i)].state);
        return s;
    }
    // A unit with three escorts of its side (slots 1, 5 and 9) and an enemy
    // (slot 17) on a route move, each at its own speed.
    struct Escorts {
        CUnitFormation *u, *a, *b, *c, *enemy;
    };
    Escorts AddEscorts() {
        Make();
        Escorts e{Add(0, 0, 0), Add(1, 1, 0), Add(5, 1, 0), Add(9, 1, 0), Add(17, 60, 10)};
        // If any unit could not be added, all five pointers come back null. Callers therefore need
        // to test only u before using the rest.
        if (!e.u || !e.a || !e.b || !e.c || !e.enemy) return {};
        e.u->ownSpeed = 30000;
        e.a->ownSpeed = 20000;
        e.b->ownSpeed = 8000;
        e.c->ownSpeed = 12000;
        // The enemy is the slowest of the five and is really on the move, so counting its slot by
        // mistake would show as a group speed of 1,000.
        e.enemy->ownSpeed = 1000;
        e.enemy->orders->Push(kOrderRouteMove, nullptr, nullptr, nullptr);
        return e;
    }
    // Each escort's order in the given state; escorts a and c may fight the
    // enemy instead (an order with a target object).
    static void GiveOrders(const std::array<CUnitFormation*, 4>& abcEnemy, const std::array<int32_t, 3>& states,
                           bool targetA, bool targetC) {
        for (int i = 0; i < 3; ++i) {
            CUnitFormation* x = abcEnemy[static_cast<std::size_t>(i)];
            // Clear leaves the idle base entry, and the push puts exactly one order above it.
            // Nothing given for an earlier case can remain below and change the answer.
            x->orders->Clear();
            const bool target = (i == 0 && targetA) || (i == 2 && targetC);
            // A target replaces the requested state altogether: with targetA set, escort a gets a
            // melee order against the enemy whatever states[0] says. Escort b has no such switch
            // and takes its listed state in every case.
            x->orders->Push(target ? kOrderMelee : states[static_cast<std::size_t>(i)], nullptr, nullptr,
                            target ? abcEnemy[3] : nullptr);
        }
    }
    RecordingBattleDirections directions;
};

TEST_F(UnitBehaviourTest, FormationCellOffsets) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    ASSERT_NE(u, nullptr);
    struct Row { int32_t state; Vec2 facing; int32_t row, column; Vec2 offset; };
    // A row step goes back against the facing and a column step goes sideways, each 20 units
    // (20,480) in state 0 and 14 units (14,336) in state 1. On the diagonal each axis gets 20,480
    // x 23,170 / 32,768, which is 14,481 after truncation.
    const Row rows[] = {
        {0, {32768, 0}, 1, 0, {-20480, 0}}, {0, {32768, 0}, 0, 1, {0, 20480}},   {0, {32768, 0}, 2, -3, {-40960, -61440}},
        {0, {0, 32768}, 1, 0, {0, -20480}}, {0, {0, 32768}, 0, 1, {-20480, 0}},  {1, {32768, 0}, 1, 1, {-14336, 14336}},
        {0, {23170, 23170}, 1, 0, {-14481, -14481}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.row) + "," + std::to_string(r.column));
        u->formationState = r.state;
        EXPECT_EQ(u->GetFormationCellOffset(r.facing, r.row, r.column), r.offset);
    }
}

TEST_F(UnitBehaviourTest, TwoStepsLandExactlyOnTheMoveTarget) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    ASSERT_NE(u, nullptr);
    u->PlaceAt({1000000, 1000000}, {32768, 0}, false);
    u->speed = 40960;
    u->movementColumn = 0;
    // The target lies 30,720 away, one and a half steps of 20,480, so the second step has to be
    // cut short to land on it.
    u->moveTarget = {1000000 + 30720, 1000000};
    u->UpdateOwnSpeed();
    EXPECT_EQ(u->ownSpeed, 20480) << "full-speed ground: factor 10 x 40,960 / 20";
    u->StepMovement();
    EXPECT_EQ(u->position, (Vec2{1000000 + 20480, 1000000}));
    EXPECT_TRUE(u->flags & kUnitMoved);
    // Only 10,240 is left, half a step. A full step would overshoot and leave the unit swinging
    // round its target, so the position is compared for equality, not for nearness.
    u->StepMovement();
    EXPECT_EQ(u->position, u->moveTarget);
    // A third step has no distance left to cover, and it is this step that drops kUnitMoved. The
    // flag tells of the latest step only.
    u->StepMovement();
    EXPECT_FALSE(u->flags & kUnitMoved);
}

TEST_F(UnitBehaviourTest, GroupSpeedFollowsTheSlowestEscortUnlessOneHasATarget) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* e = Add(1, 1, 0);
    ASSERT_TRUE(u && e);
    u->ownSpeed = 30000;
    e->ownSpeed = 10000;
    // The mask holds slots, not pointers: bit 1 names the unit added in slot 1.
    u->escortMask = 1u << 1;
    EXPECT_EQ(u->GetGroupSpeed(), 30000) << "an idle escort does not slow the unit";
    e->orders->Push(kOrderRouteMove, nullptr, nullptr, nullptr);
    EXPECT_EQ(u->GetGroupSpeed(), 10000);
    e->flags |= 0x40;
    EXPECT_EQ(u->GetGroupSpeed(), 30000) << "an escort slowed by the enemy's plan is not waited for";
    // The flag has to go before the next check. With 0x40 still set the escort would be skipped
    // anyway, and 30,000 would prove nothing about the target object.
    e->flags &= ~0x40u;
    // The target is a unit of the same side, which makes no difference here: having a target
    // object in the top order is what releases the unit from its escort's pace.
    e->orders->Push(kOrderMelee, nullptr, nullptr, u);
    EXPECT_EQ(u->GetGroupSpeed(), 30000) << "an escort with a target object: the own speed";
}

// Several escorts at once: the slowest moving one sets the pace wherever it
// stands in the mask, one with a target object gives the own speed whatever
// the others, and the other side's slots and empty slots count for nothing.
TEST_F(UnitBehaviourTest, GroupSpeedOverSeveralEscorts) {
    const auto [u, a, b, c, enemy] = AddEscorts();
    ASSERT_TRUE(u) << "the units are added";
    struct Case {
        uint32_t escorts;
        int32_t stateA, stateB, stateC;
        bool targetA, targetC;
        int32_t speed;
    };
    // 0x222 names slots 1, 5 and 9, the escorts a, b and c with speeds 20,000, 8,000 and 12,000.
    // Leaving b out (0x202) or idle raises the pace from 8,000 to 12,000. Bit 17 is the enemy and
    // bit 3 an empty slot; with nothing else moving, the unit keeps its own 30,000.
    const Case cases[] = {
        {0x222u, kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, false, false, 8000},
        {0x202u, kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, false, false, 12000},
        {0x222u, kOrderRouteMove, kOrderIdle, kOrderRouteMove, false, false, 12000},
        {0x222u, kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, true, false, 30000},
        {0x222u, kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, false, true, 30000},
        {0x222u | (1u << 17), kOrderIdle, kOrderIdle, kOrderIdle, false, false, 30000},
        {(1u << 17) | (1u << 3), kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, false, false, 30000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.escorts);
        GiveOrders({a, b, c, enemy}, {k.stateA, k.stateB, k.stateC}, k.targetA, k.targetC);
        u->escortMask = k.escorts;
        EXPECT_EQ(u->GetGroupSpeed(), k.speed);
    }
}

// The movement step's shared table of escorts' parts gives the walk's answer:
// the slowest pacing escort of the own side, none slowed by the enemy's plan,
// the own speed when any escort in the mask has a target object (wherever it
// stands), empty and enemy slots counting for nothing. Outside the movement
// step the manager offers no table.
TEST_F(UnitBehaviourTest, GroupSpeedTableGivesTheWalksAnswer) {
    const auto [u, a, b, c, enemy] = AddEscorts();
    ASSERT_TRUE(u) << "the units are added";
    // No frame has run yet, so there must be no table to hand out, and a group speed asked for now
    // has to come from the walk over the escorts.
    EXPECT_EQ(manager->MovementPassSpeeds(), nullptr);
    struct Case {
        uint32_t escorts;
        int32_t stateA, stateB, stateC;
        bool targetA, targetC, slowedB;
        int32_t speed;
    };
    // The cases also cover which orders set a pace. The third gets 8,000 from b alone, so
    // returning to the leader counts as moving; the fourth gets 12,000 from c, so approaching does
    // too. 0x22A adds the empty slot 3 to the three escorts, and 0x20 with b slowed leaves nobody
    // to wait for.
    const Case cases[] = {
        {0x222u, kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, false, false, false, 8000},
        {0x222u, kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, false, false, true, 12000},
        {0x222u, kOrderApproach, kOrderLeaderReturning, 18, false, false, false, 8000},
        {0x222u, kOrderMove, kOrderIdle, kOrderApproach, false, false, false, 12000},
        {0x222u, kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, false, true, false, 30000},
        {0x222u, kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, true, false, false, 30000},
        {0x22Au, kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, false, false, false, 8000},
        {0x2u | (1u << 17), kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, false, false, false, 20000},
        {0x20u, kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, false, false, true, 30000},
        {0u, kOrderRouteMove, kOrderRouteMove, kOrderRouteMove, false, false, false, 30000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.escorts);
        GiveOrders({a, b, c, enemy}, {k.stateA, k.stateB, k.stateC}, k.targetA, k.targetC);
        b->flags = k.slowedB ? b->flags | 0x40u : b->flags & ~0x40u;
        u->escortMask = k.escorts;
        // A new table for each case matters because it remembers what it has worked out. Reusing
        // one would answer from the orders and flags of the case before.
        GroupSpeedTable table;
        table.Open();
        EXPECT_EQ(table.GroupSpeedOf(*manager, *u), k.speed);
        // The known mask covers a whole side at once: asking for unit 0 with any own-side escort
        // fills slots 0-15. A mask of 0 must leave known at 0, since the own speed is then the
        // answer without any table work.
        const uint32_t sideSlots = u->side == 0 ? 0x0000FFFFu : 0xFFFF0000u;
        EXPECT_EQ(table.known, (k.escorts & sideSlots) ? sideSlots : 0u)
            << "the parts are worked out only for a unit with escorts, and only for its side";
        // Table and walk are two ways to the same number, and both are checked against one
        // expected value. A change to the pacing rule has to be made in both.
        EXPECT_EQ(u->GetGroupSpeed(), k.speed) << "the walk";
    }
    scene.tickFlag = 1;
    // Runs a whole frame with the movement step inside it. A table still on offer afterwards would
    // serve speeds and orders that later steps may have changed.
    manager->UpdateFrame(false, false);
    EXPECT_EQ(manager->MovementPassSpeeds(), nullptr) << "the table stands only while the movement step runs";
}

TEST_F(UnitBehaviourTest, ViaPointListsHoldTen) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    ASSERT_NE(u, nullptr);
    // Eleven points are added and the list stops at ten: the eleventh, (10, 10), is dropped, and
    // the last stored point is still (9, 9), not overwritten.
    for (int32_t i = 0; i < 11; ++i) u->AddRouteAPoint({i, i});
    EXPECT_EQ(u->viaA->count, 10);
    EXPECT_EQ(u->viaA->points[9], (Vec2{9, 9}));
    u->AddRouteBPoint({5, 5});
    // The in-use flag goes with the contents of the second list: the first point sets it, and
    // clearing the route drops it together with the count.
    EXPECT_TRUE(u->flags & kUnitViaBInUse);
    u->ClearRouteB();
    EXPECT_FALSE(u->flags & kUnitViaBInUse);
    EXPECT_EQ(u->viaB->count, 0);
}

TEST_F(UnitBehaviourTest, RecoilNeedsFourFifthsOfTheFiguresInTouch) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* e = Add(16, 60, 10);
    ASSERT_TRUE(u && e);
    u->PlaceAt({2000000, 2000000}, {32768, 0}, false);
    e->PlaceAt({2000000 + 60000, 2000000}, {-32768, 0}, false);
    u->LayOutRows();
    // The push goes along the line between the two leader figures: both on
    // their units' points, it runs due west.
    for (CUnitFormation* v : {u, e}) {
        ASSERT_NE(v->leaderSoldier, nullptr);
        v->leaderSoldier->PlaceAt(v->position, v->facing);
    }
    const int32_t figures = u->soldierList.Count();
    // The integer division rounds down, so a lone figure would give 4 / 5 = 0 and a unit with no
    // touching figure at all could recoil. The floor of 1 prevents that.
    const int32_t need = std::max(1, 4 * figures / 5);
    u->contactMask = 1u << 16;
    // One figure short of the threshold must not push, and the exact threshold must. The contact
    // mask is already set, so the count is the only thing that differs between the two calls.
    u->figuresTouchingEnemies = need - 1;
    EXPECT_EQ(u->RecoilFromEnemy(), 0);
    u->figuresTouchingEnemies = need;
    EXPECT_EQ(u->RecoilFromEnemy(), 1);
    EXPECT_TRUE(u->flags & kUnitPushed);
    EXPECT_EQ(u->position, (Vec2{2000000 - 51200, 2000000})) << "50 units back, away from the enemy";
    // Nothing was reset after the first push, so the count still meets the threshold. The refusal
    // comes from having been pushed already in this step, and without it a unit would slide back
    // 50 units for every call.
    EXPECT_EQ(u->RecoilFromEnemy(), 0) << "once a step";
    // The threshold for 8 figures is 6.
    EXPECT_EQ(std::max(1, 4 * 8 / 5), 6);
}

TEST_F(UnitBehaviourTest, DecisionsPushTheStatesOfTheUnitsFacts) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* e = Add(16, 60, 10);
    ASSERT_TRUE(u && e);
    u->PlaceAt({2000000, 2000000}, {32768, 0}, false);
    struct Row {
        const char* name;
        void (*prepare)(CUnitFormation&, CUnitFormation&);
        std::vector<int32_t> states;
    };
    // The expected lists start with 1, the idle base entry, and one decision may stack several
    // orders above it. A unit that is out gets 14 and then 6, but with a withdrawal wait of 3 it
    // stops at 14. Pursuit and chase need the other unit sighted, and a move target equal to the
    // position counts as reached.
    const Row rows[] = {
        {"nothing to do", [](CUnitFormation&, CUnitFormation&) {}, {1}},
        {"out of the battle", [](CUnitFormation& a, CUnitFormation&) { a.flags |= kUnitOut; }, {1, 14, 6}},
        {"out, waiting", [](CUnitFormation& a, CUnitFormation&) { a.flags |= kUnitOut; a.withdrawalWait = 3; }, {1, 14}},
        {"leader only", [](CUnitFormation& a, CUnitFormation&) { a.flags |= kUnitLeaderOnly; }, {1, 13}},
        {"move target", [](CUnitFormation& a, CUnitFormation&) {
             a.flags |= kUnitHasMoveTarget;
             a.moveTarget = {a.position.x + 100000, a.position.y};
         }, {1, 2, 7}},
        {"enemy in reach", [](CUnitFormation& a, CUnitFormation& b) { a.contactLists[kListInReach].Add(5, &b, false); },
         {1, 9, 10}},
        {"enemy in reach, hidden", [](CUnitFormation& a, CUnitFormation& b) {
             a.flags |= kUnitHidden;
             a.contactLists[kListInReach].Add(5, &b, false);
         }, {1}},
        {"pursued unit not sighted", [](CUnitFormation& a, CUnitFormation& b) { a.approachObject = &b; }, {1}},
        {"pursued unit sighted", [](CUnitFormation& a, CUnitFormation& b) {
             a.approachObject = &b;
             b.flags |= kUnitSighted;
         }, {1, 3, 8}},
        {"chased unit sighted", [](CUnitFormation& a, CUnitFormation& b) {
             a.chaseObject = &b;
             b.flags |= kUnitSighted;
         }, {1, 16, 8}},
        {"move target reached", [](CUnitFormation& a, CUnitFormation&) {
             a.flags |= kUnitHasMoveTarget;
             a.moveTarget = a.position;
         }, {1}},
    };
    // The kept steps tell an idle unit with nothing to do without the decision;
    // the literal steps decide every time.
    for (const bool literal : {false, true}) {
        // The same rows run under both ways of stepping, and the lists must agree. A shortcut that
        // skipped a decision with something to do would fail only in the kept pass.
        manager->UseLiteralUnitSteps(literal);
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name);
            SCOPED_TRACE(literal ? "literal" : "kept");
            // Every fact a row can set is wiped before the next prepare runs. The old moveTarget
            // stays in place, which is harmless to the result because it counts only while
            // kUnitHasMoveTarget is set.
            u->orders->Reset();
            u->flags = 0;
            u->withdrawalWait = 0;
            u->approachObject = nullptr;
            u->chaseObject = nullptr;
            e->flags = 0;
            for (int l = 0; l < kContactLists; ++l) u->contactLists[l].Clear();
            r.prepare(*u, *e);
            u->RunOrderDecisions();
            EXPECT_EQ(States(*u), r.states);
        }
    }
    manager->UseLiteralUnitSteps(false);
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    EXPECT_EQ(GetOrderQueueFaults().basePops, 0u);
}

// The idle, at-home and melee states' action runs once: its first tick sets
// the counter and (but in melee) hides the waypoints; every later tick only
// counts the tick, whatever the flags show by then.
TEST_F(UnitBehaviourTest, TheIdleAtHomeAndMeleeActionsRunOnce) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    ASSERT_NE(u, nullptr);
    for (const int32_t state : {kOrderIdle, kOrderAtHome, kOrderMelee}) {
        SCOPED_TRACE(state);
        u->orders->Reset();
        // Idle is what the base entry already holds after Reset, so pushing it would test a second
        // entry instead. The other two states have to be pushed to become the top.
        if (state != kOrderIdle) {
            ASSERT_NE(u->orders->Push(state, nullptr, nullptr, nullptr), nullptr);
        }
        OrderEntry& e = *u->orders->Top();
        ASSERT_EQ(e.state, state);
        // A counter of 0 marks an action that has not run yet. It is set by hand so that the next
        // call is the first tick whatever the push left there.
        e.counter = 0;
        const int32_t ticks = u->orders->ticks;
        u->displayFlags |= kDisplayWaypoints;
        u->RunOrderAction();
        EXPECT_EQ(e.counter, 1);
        EXPECT_EQ((u->displayFlags & kDisplayWaypoints) != 0, state == kOrderMelee) << "the first tick";
        EXPECT_EQ(u->orders->ticks, ticks + 1);
        // The flag is raised again by hand after the first tick has dealt with it. If the action
        // ran a second time, the waypoints would vanish and the check below would catch it.
        u->displayFlags |= kDisplayWaypoints;
        u->RunOrderAction();
        u->RunOrderAction();
        EXPECT_EQ(e.counter, 1);
        EXPECT_TRUE(u->displayFlags & kDisplayWaypoints) << "later ticks leave the waypoints shown";
        // Three actions ran since the start value was read, and each counted one tick, although
        // the entry's counter stopped at 1.
        EXPECT_EQ(u->orders->ticks, ticks + 3);
    }
}

TEST_F(UnitBehaviourTest, WaypointKeepWithTacticAndPlanCommands) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* v = Add(1, 1, 0);
    CUnitFormation* w = Add(2, 2, 0);
    ASSERT_TRUE(u && v && w);
    // The first argument is a unit mask, so 0b111 gives the same point to slots 0, 1 and 2. The
    // clear that follows names only 0b011 and must leave slot 2 its waypoint.
    Run(kCmdAddWaypoint, {0b111, 500000, 600000});
    for (CUnitFormation* x : {u, v, w}) {
        EXPECT_EQ(x->viaA->count, 1);
        EXPECT_TRUE(x->displayFlags & kDisplayWaypoints);
    }
    Run(kCmdClearWaypoints, {0b011});
    EXPECT_EQ(u->viaA->count, 0);
    EXPECT_FALSE(v->displayFlags & kDisplayWaypoints);
    EXPECT_EQ(w->viaA->count, 1);
    // Keep with: the last unit of the mask in use, in slot order, without the unit itself.
    Run(kCmdKeepWith, {0, 0b1110 | (1 << 20)});
    // The mask named slots 1, 2, 3 and 20. No unit was added in slots 3 and 20, so slot 2 is the
    // last in use and the only bit kept.
    EXPECT_EQ(u->escortMask, 1u << 2);
    Run(kCmdKeepWith, {0, 0b1});
    // A mask naming only the unit itself leaves no escort, and it also removes the one set before.
    EXPECT_EQ(u->escortMask, 0u);
    // Tactic and secret plan reach the presentation queue.
    scene.kind = 0;
    Run(kCmdTactic, {1});
    Run(kCmdSecretPlan, {1, 14});
    ASSERT_EQ(directions.posted.size(), 2u);
    EXPECT_EQ(directions.posted[0].kind, kDirTactic);
    EXPECT_EQ(directions.posted[0].param[0], 1);
    EXPECT_EQ(directions.posted[1].kind, kDirSecretPlan);
    // The plan command does two things: it posts a direction and it stores plan 14 for side 1. The
    // rejected commands below must leave both as they are.
    EXPECT_EQ(scene.secretPlan[1], 14);
    // Bad arguments do nothing.
    const uint64_t refused = RefusedBattleCommands();
    // Each of the seven has one argument out of range: plan 20, side 2, tactic 40, unit 33, x =
    // -5, object 44, and y one step beyond 12,800 units. The refusal counter is cumulative, so its
    // growth is compared and not its value.
    Run(kCmdSecretPlan, {1, 20});
    Run(kCmdSecretPlan, {2, 14});
    Run(kCmdTactic, {40});
    Run(kCmdKeepWith, {33, 1});
    Run(kCmdAddWaypoint, {1, -5, 100});
    Run(kCmdAttack, {1, 44});
    Run(kCmdMove, {1, 0, (12800 << 10) + 1});
    EXPECT_EQ(RefusedBattleCommands() - refused, 7u);
    EXPECT_EQ(directions.posted.size(), 2u);
    EXPECT_EQ(scene.secretPlan[1], 14);
    EXPECT_EQ(u->viaA->count, 0);
}

// ---- brief posts ----
// The tactic, death and rout posts carry the short-form flag in the request's
// brief word: a tactic is brief outside an ordinary battle or with the cut-ins
// switched off, a death outside an ordinary battle, a rout always.
TEST_F(UnitBehaviourTest, TheShortFormFlagOfTacticDeathAndRoutPostsIsTheBriefWord) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* e = Add(16, 60, 10);
    ASSERT_TRUE(u && e);
    struct Row {
        int32_t battleKind, cutInOption, brief;
    };
    // Only battle kind 0 with the cut-ins on gives a full post. Either condition alone is enough
    // to make it brief.
    const Row rows[] = {{0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {1, 0, 1}, {2, 1, 1}};
    for (const Row& r : rows) {
        directions.posted.clear();
        scene.kind = r.battleKind;
        manager->cutInOption = r.cutInOption;
        Run(kCmdTactic, {0});
        ASSERT_EQ(directions.posted.size(), 1u);
        EXPECT_EQ(directions.posted[0].kind, kDirTactic);
        EXPECT_EQ(directions.posted[0].param[0], 0);
        EXPECT_EQ(directions.posted[0].brief, r.brief) << "kind " << r.battleKind << " option " << r.cutInOption;
        EXPECT_EQ(directions.posted[0].param[1], 0) << "the flag is not a parameter";
    }
    // A unit whose troops are gone routs, briefly, in any battle.
    for (int32_t kind : {0, 1}) {
        directions.posted.clear();
        scene.kind = kind;
        // Both flags are dropped and the troops set to 0 again for each battle kind, so the second
        // pass starts with a unit still in the battle, whatever the first one left behind.
        u->flags &= ~(kUnitLeaderOnly | kUnitOut);
        u->troops = 0;
        u->UpdateLifeState();
        ASSERT_EQ(directions.posted.size(), 1u) << kind;
        EXPECT_EQ(directions.posted[0].kind, kDirRout);
        EXPECT_EQ(directions.posted[0].brief, 1);
        EXPECT_EQ(directions.posted[0].param[1], 0);
    }
    // Outside an ordinary battle a defeated leader dies, and his death is brief.
    directions.posted.clear();
    scene.kind = 1;
    e->morale = 0;
    e->UpdateLifeState();
    ASSERT_EQ(directions.posted.size(), 1u);
    EXPECT_EQ(directions.posted[0].kind, kDirDeath);
    EXPECT_EQ(directions.posted[0].brief, 1);
    EXPECT_EQ(directions.posted[0].param[0], e->unitIndex);
    EXPECT_EQ(directions.posted[0].param[1], 0);
}
// ---- end of brief posts ----

TEST_F(UnitBehaviourTest, CanMoveToAndCanUnitAttack) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* e = Add(16, 60, 10);
    CUnitFormation* f = Add(1, 1, 0);
    ASSERT_TRUE(u && e && f);
    u->PlaceAt({2000000, 2000000}, {32768, 0}, false);
    const Vec2 p{2100000, 2000000};
    EXPECT_TRUE(CanMoveTo(p, u));
    EXPECT_FALSE(CanMoveTo(u->position, u)) << "already there";
    u->flags |= kUnitHasMoveTarget;
    u->moveTarget = p;
    EXPECT_FALSE(CanMoveTo(p, u)) << "already walking there";
    // This is an assignment, not an added bit: it also drops kUnitHasMoveTarget. The refusal that
    // follows can then come only from the unit being out, no longer from already walking to p.
    u->flags = kUnitOut;
    EXPECT_FALSE(CanMoveTo(p, u));
    EXPECT_FALSE(CanUnitAttack(u, e));
    u->flags = 0;
    EXPECT_TRUE(CanUnitAttack(u, e));
    EXPECT_FALSE(CanUnitAttack(u, f)) << "same side";
    e->orders->Push(kOrderAtHome, nullptr, nullptr, nullptr);
    EXPECT_FALSE(CanUnitAttack(u, e)) << "a unit at its camp is no target";
    // The mask form asks for units 0 and 1 together, and neither may attack a unit at home. Once
    // the order is cleared, the same mask is accepted.
    EXPECT_FALSE(CanAttack(*manager, 0b11, e));
    e->orders->Clear();
    EXPECT_TRUE(CanAttack(*manager, 0b10 | 0b1, e));
    u->approachObject = e;
    EXPECT_FALSE(CanUnitAttack(u, e)) << "idle and already approaching it";
}

// --- combat ----------------------------------------------------------------------------------

TEST_F(UnitBehaviourTest, AttackTimerHitsOnTheFirstStepThenEveryHitPeriod) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* t = Add(16, 60, 10);
    CUnitFormation* t2 = Add(17, 61, 10);
    ASSERT_TRUE(u && t && t2);
    u->orders->Push(kOrderMelee, nullptr, nullptr, t);
    std::vector<int32_t> hits;
    // Each update advances the timer by 100 and a hit falls when it stands on a multiple of the
    // period, counted before the advance: 0, 500 and 1,000, which are steps 0, 5 and 10.
    for (int32_t step = 0; step < 12; ++step) {
        // Delay and period are written again before each step, so the rhythm under test holds
        // whatever the update itself does to them.
        u->attackDelay = 0;
        u->hitPeriod = 500;
        const int32_t before = t->damageTaken;
        u->UpdateCombat();
        if (t->damageTaken != before) hits.push_back(step);
    }
    EXPECT_EQ(hits, (std::vector<int32_t>{0, 5, 10}));
    // A new target restarts both timers.
    u->orders->Pop();
    u->orders->Push(kOrderMelee, nullptr, nullptr, t2);
    const int32_t before = t2->damageTaken;
    u->UpdateCombat();
    EXPECT_NE(t2->damageTaken, before);
    // The timer went back to 0 for the new target, hit at once and then advanced by one step. Had
    // it carried on from the old fight it would stand far above 100.
    EXPECT_EQ(u->attackTimer, 100);
    // Without a target the disengage timer runs down and then resets the attack timer.
    u->orders->Pop();
    // 200 is two steps. The first update leaves 100 and does not touch the attack timer; the
    // second brings the disengage timer to 0, and only then is the attack timer cleared.
    u->disengageTimer = 200;
    u->UpdateCombat();
    EXPECT_EQ(u->attackTimer, 100);
    u->UpdateCombat();
    EXPECT_EQ(u->disengageTimer, 0);
    EXPECT_EQ(u->attackTimer, 0);
}

TEST_F(UnitBehaviourTest, LeaderOnlyTargetsLoseAtLeastFiveMoraleAHitUntilDefeated) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* t = Add(16, 60, 10);
    ASSERT_TRUE(u && t);
    t->troops = 0;
    t->flags |= kUnitLeaderOnly;
    t->morale = 12;
    Param(205, 0);  // (205 - war) / 206 is below 5: the floor of 5 holds
    u->orders->Push(kOrderMelee, nullptr, nullptr, t);
    std::vector<int32_t> morale;
    // Every step is a hit because the period equals the step of 100. Morale goes 12, 7, 2, and the
    // third hit of 5 stops at 0 instead of -3, which is the defeat credited to u.
    for (int32_t step = 0; step < 3; ++step) {
        u->attackDelay = 0;
        u->hitPeriod = 100;
        u->UpdateCombat();
        morale.push_back(t->morale);
    }
    EXPECT_EQ(morale, (std::vector<int32_t>{7, 2, 0}));
    EXPECT_EQ(t->defeatedBy, u);
    EXPECT_EQ(GetBattleStatistics().units[0].secondCount, 1);
}

TEST_F(UnitBehaviourTest, DamageMatrixQuickDoublingAndObjectDamageFloors) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* t = Add(16, 60, 10);
    ASSERT_TRUE(u && t);
    struct Row { int32_t target, own; int64_t value; };
    // The target's class comes first and the attacker's second, and the order matters: 2 hit by 0
    // gives 140, 0 hit by 2 gives 100. Classes outside the table, such as 5 or -1, fall back to
    // 100.
    const Row rows[] = {{2, 0, 140}, {0, 2, 100}, {0, 1, 130}, {1, 2, 120}, {1, 1, 100}, {5, 0, 100}, {0, -1, 100}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.target) + " by " + std::to_string(r.own));
        EXPECT_EQ(DamageMatrix(r.target, r.own), r.value);
    }
    // Every final damage doubles while the battle runs quick.
    u->orders->Push(kOrderMelee, nullptr, nullptr, t);
    // Puts target and timers back to the same state before each strike: full troops, a timer at 0
    // so that this very update hits, and t already known as the last target. Two results can then
    // differ only by scene.quick.
    auto hit = [&]() {
        t->troops = t->maximumTroops = 20000;
        u->attackTimer = 0;
        u->attackDelay = 0;
        u->hitPeriod = 100;
        u->lastAttackTarget = t;
        const int32_t before = t->troops;
        u->UpdateCombat();
        return before - t->troops;
    };
    scene.quick = 0;
    const int32_t slow = hit();
    scene.quick = 1;
    EXPECT_EQ(hit(), 2 * slow);
    u->siegeAttack = 10;
    EXPECT_EQ(GetGateDamage(*u, false, true), 2 * 50) << "a charge strike of kind 6: at least 50, doubled when quick";
    EXPECT_EQ(GetFortDamage(*u, true, true), 2 * 50);
    scene.quick = 0;
    EXPECT_EQ(GetGateDamage(*u, false, true), 50);
    // Headquarters damage of 2^25 or more counts as 0.
    u->attackBase = 1000000;
    u->siegeAttack = 1000000;
    // Attack, siege and troop values are raised together to push the raw damage past the limit of
    // 2^25, which is 33,554,432. The huge value must not come through; what arrives is the
    // smallest damage.
    u->troopsSnapshot = 100000;
    scene.kind = 1;
    EXPECT_EQ(GetHeadquartersDamage(*u, false), 1) << "0 after the modifier's floor of 1";
}

TEST_F(UnitBehaviourTest, DuelResultHitsTheLoserOnce) {
    Make();
    CUnitFormation* w = Add(0, 0, 0);
    CUnitFormation* l = Add(16, 60, 10);
    ASSERT_TRUE(w && l);
    l->troops = 8000;
    Run(kCmdSingleCombatResult, {0, 16, 100});
    // The arguments are winner slot, loser slot and size of the result. It is stored on the losing
    // unit first and takes effect only when that unit runs UpdateDuelResult.
    EXPECT_EQ(l->duel[1], 16);
    l->UpdateDuelResult();
    // 50 x 8,000 / 200 = 2,000 soldiers lost, which leaves 6,000.
    EXPECT_EQ(l->troops, 8000 - (100 - 50) * 8000 / 200);
    EXPECT_EQ(l->injuryEvent, 0) << "a light defeat wounds nobody";
    EXPECT_EQ(l->duel[1], -1) << "consumed";
    // Setting the slot to -1 is what makes the result count once. A second update without a new
    // duel has to leave the 6,000 alone.
    l->UpdateDuelResult();
    EXPECT_EQ(l->troops, 6000);
    Run(kCmdSingleCombatResult, {0, 16, 200});
    l->UpdateDuelResult();
    // The heavier result takes 3,000 of the 6,000, exactly half. The first formula taken as it
    // stands would give 150 x 6,000 / 200 = 4,500, so the loss stops at half the troops.
    EXPECT_EQ(l->troops, 3000);
    EXPECT_TRUE(l->flags & kUnitConfused);
    EXPECT_EQ(l->leaderInjury, 1);
    EXPECT_EQ(l->injuryEvent, 1) << "the wound is told at the war's end";
    // A tie records nothing.
    Run(kCmdSingleCombatResult, {-1, -1, 0});
    EXPECT_EQ(l->duel[1], -1);
}

TEST_F(UnitBehaviourTest, TacticEffectsStackInTheirSlotAndANinthFindsNone) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* src = Add(1, 1, 0);
    ASSERT_TRUE(u && src);
    const CTactics* t = TacticOf(*u, 3);
    ASSERT_NE(t, nullptr);
    const int32_t slot = AddTacticEffect(*u, src, t);
    ASSERT_EQ(slot, 0);
    const int32_t first = u->effectSlots[0].timeLeft;
    ASSERT_GT(first, 0);
    EXPECT_EQ(AddTacticEffect(*u, src, t), 0) << "the same slot";
    // Applying the same tactic again adds its duration to the slot already held, and slot 1 stays
    // empty. A second slot for it would use up the room for other tactics.
    EXPECT_EQ(u->effectSlots[0].timeLeft, 2 * first);
    EXPECT_EQ(u->effectSlots[1].tactic, nullptr);
    // Tactics 4 to 10 are seven more, which with the first fill eight slots. Tactic 20 is then the
    // ninth and gets -1.
    for (int32_t id = 4; id < 11; ++id) EXPECT_GE(AddTacticEffect(*u, src, TacticOf(*u, id)), 1);
    EXPECT_EQ(AddTacticEffect(*u, src, TacticOf(*u, 20)), -1);
    ClearAllEffects(*u);
    for (const EffectSlot& e : u->effectSlots) EXPECT_EQ(e.tactic, nullptr);
}

// An applied tactic shows what it raises and lowers over the unit: one stat-icon
// request per application with the slot's values, none in a battle begun quick.
TEST_F(UnitBehaviourTest, AnAppliedTacticAsksForItsStatIcons) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* src = Add(1, 1, 0);
    ASSERT_TRUE(u && src);
    RecordingBattlePresentation shown;
    // The recorder is a local object, and a pointer to it is installed for the whole program. It
    // has to be taken out again at the end of the test, or later battles would call into a
    // destroyed object.
    SetBattlePresentation(&shown);
    const CTactics* t = TacticOf(*u, 3);
    ASSERT_NE(t, nullptr);
    scene.quickAtStart = 0;
    const int32_t slot = AddTacticEffect(*u, src, t);
    ASSERT_GE(slot, 0);
    ASSERT_EQ(shown.spawns.size(), 1u);
    const BattleEffectSpawn& s = shown.spawns[0];
    EXPECT_EQ(s.op, kSpawnStatIcons);
    EXPECT_EQ(s.unit, u->unitIndex);
    EXPECT_EQ(s.at, u->position);
    // The request is compared with the slot the tactic was written to, so the icons must show the
    // values actually in force.
    EXPECT_EQ(s.changes, StatChangesOf(u->effectSlots[static_cast<size_t>(slot)]));
    // Stacking applies it again, and asks again.
    AddTacticEffect(*u, src, t);
    EXPECT_EQ(shown.spawns.size(), 2u);
    // quickAtStart tells how the battle began and is a separate field from quick, which the damage
    // test switches. The effect itself is still applied here; only the icon request stays away.
    scene.quickAtStart = 1;
    AddTacticEffect(*u, src, t);
    EXPECT_EQ(shown.spawns.size(), 2u) << "a quick battle starts no battle effects";
    SetBattlePresentation(nullptr);
}

TEST_F(UnitBehaviourTest, StatChangesTakeEverySlotValueInItsPlace) {
    EffectSlot e;
    // Every field gets its own number, so two values exchanged on the way would show. The slot's
    // sightFactor (8) arrives as gaugeFactor, and strength is 99 because it has no place in the
    // result and must not turn up there.
    e.attackBase = 1, e.attack = 2, e.defence = 3, e.siege = 4, e.speedFactor = 5, e.war = 6, e.intelligence = 7;
    e.sightFactor = 8, e.leadership = 9, e.rateFactor = 11, e.hitPeriod = 12, e.strength = 99;
    const TacticStatChanges c = StatChangesOf(e);
    const std::array<int32_t, 11> got{c.attackBase, c.attack, c.defence, c.siege, c.speedFactor, c.war,
                                      c.intelligence, c.gaugeFactor, c.leadership, c.rateFactor, c.hitPeriod};
    EXPECT_EQ(got, (std::array<int32_t, 11>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}));
}

TEST_F(UnitBehaviourTest, ConfusionResistanceFollowsTheRoll) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* a = Add(16, 60, 10);
    ASSERT_TRUE(u && a);
    u->skillState |= 0x20;
    a->flags |= kUnitHidden;
    Param(630, 101);  // every roll (0-100) resists
    EXPECT_EQ(ApplyAmbushConfusion(*u, *a), 0);
    EXPECT_FALSE(u->flags & kUnitConfused);
    Param(630, 0);  // no roll resists
    Param(225, 3000);
    EXPECT_EQ(ApplyAmbushConfusion(*u, *a), 1);
    EXPECT_TRUE(u->flags & kUnitConfused);
    // The duration starts at 3,000 and moves by 500 for each point the ambusher is ahead, or by
    // 100 for each point behind, never below 1,000. With d = 2 it is 4,000; with d = -30 it would
    // be 0 and is raised to 1,000.
    const int32_t d = a->GetEffectiveStat3() - u->GetEffectiveStat3();
    EXPECT_EQ(u->confusionTime, std::max(1000, 3000 + (d > 0 ? 500 * d : 100 * d)));
    a->flags &= ~kUnitHidden;
    // The earlier confusion is removed as well, so that the next refusal is caused by the visible
    // ambusher and not by a victim already confused. The roll still cannot resist at this point.
    u->flags &= ~kUnitConfused;
    EXPECT_EQ(ApplyAmbushConfusion(*u, *a), 0) << "only a hidden ambusher confuses";
}

TEST(LeaderFate, TableOverItsInputs) {
    auto base = [] {
        LeaderFateFacts f;
        f.officer = 100;
        f.optionU = 1;
        f.optionV = 2;
        f.p209 = 10;
        f.p211 = 40;
        f.war = 50;
        f.roll = 50;
        return f;
    };
    struct Row { const char* name; void (*change)(LeaderFateFacts&); int32_t fate; };
    // Several rows fix the order of the rules. Plan 34 captures, yet officer 1409 under the same
    // plan is killed, so the officer rule comes first; treasure turns the capture of a low roll
    // into an escape. The last two rows share p209 = 0 and roll 10, so only war separates them: 10
    // is captured, 90 escapes.
    const Row rows[] = {
        {"demo", [](LeaderFateFacts& f) { f.demo = true; }, kFateCaptured},
        {"not a war", [](LeaderFateFacts& f) { f.battleKind = 3; }, kFateKilled},
        {"a side without a force", [](LeaderFateFacts& f) { f.bothSidesHaveForces = false; }, kFateEscaped},
        {"officer 1350, ruler", [](LeaderFateFacts& f) { f.officer = 1350; f.officerIsRuler = true; }, kFateEscaped},
        {"officer 1409", [](LeaderFateFacts& f) { f.officer = 1409; f.roll = 0; }, kFateKilled},
        {"officer 1409 under plan 34", [](LeaderFateFacts& f) { f.officer = 1409; f.enemyPlan34Active = true; }, kFateKilled},
        {"plan 34", [](LeaderFateFacts& f) { f.enemyPlan34Active = true; }, kFateCaptured},
        {"low roll", [](LeaderFateFacts& f) { f.roll = 0; }, kFateCaptured},
        {"low roll, foreign force outside", [](LeaderFateFacts& f) { f.roll = 0; f.foreignForceOutside = true; }, kFateKilled},
        {"protected by treasure", [](LeaderFateFacts& f) { f.roll = 0; f.protectedByTreasure = true; }, kFateEscaped},
        {"defender without presence", [](LeaderFateFacts& f) { f.defender = true; f.anyPresenceInCity = false; }, kFateCaptured},
        {"may not target", [](LeaderFateFacts& f) { f.mayTarget = false; }, kFateEscaped},
        {"high roll", [](LeaderFateFacts& f) { f.roll = 99; }, kFateEscaped},
        {"weak warrior", [](LeaderFateFacts& f) { f.war = 10; f.roll = 10; f.p209 = 0; }, kFateCaptured},
        {"strong warrior", [](LeaderFateFacts& f) { f.war = 90; f.roll = 10; f.p209 = 0; }, kFateEscaped},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts from a fresh set of facts, so the changes of one row do not reach the
        // next.
        LeaderFateFacts f = base();
        r.change(f);
        EXPECT_EQ(DecideLeaderFateFrom(f), r.fate);
    }
    // Officers 1350-1409 are never captured in a war with two forces.
    for (int32_t officer = 1350; officer <= 1409; ++officer)
        for (int32_t roll : {0, 50, 100}) {
            LeaderFateFacts f = base();
            f.officer = officer;
            f.roll = roll;
            // A roll of 0 captures an ordinary officer with these same facts, so it is the hard
            // case for this range. Killed and escaped are both acceptable outcomes.
            EXPECT_NE(DecideLeaderFateFrom(f), kFateCaptured) << officer;
        }
}

TEST_F(UnitBehaviourTest, SecretPlansActOncePlanFourteenSharesTheReserve) {
    Make();
    CUnitFormation* a = Add(0, 0, 0);
    CUnitFormation* b = Add(1, 1, 0);
    ASSERT_TRUE(a && b);
    a->maximumTroops = 1000, a->troops = 900;   // short 100
    b->maximumTroops = 1000, b->troops = 700;   // short 300
    scene.secretPlan[0] = 14;
    scene.reservePool[0] = 0;
    manager->ActivateSecretPlan(0, 3000);
    // The empty pool gives nobody anything, but the plan has still been spent: it becomes active,
    // and the next call with 300 in reserve does nothing until planUsed is cleared.
    EXPECT_EQ(a->troops, 900) << "a reserve of 0 changes nothing";
    EXPECT_EQ(b->troops, 700);
    EXPECT_EQ(scene.activePlan[0], 14);
    scene.reservePool[0] = 300;  // budget 270: 100 each, then 70 to b
    manager->ActivateSecretPlan(0, 3000);
    EXPECT_EQ(a->troops, 900) << "once a battle";
    scene.planUsed[0] = 0;
    manager->ActivateSecretPlan(0, 3000);
    EXPECT_EQ(a->troops, 1000);
    // Nine tenths of 300 are handed out. The first round of 100 each fills a to its maximum of
    // 1,000, and the 70 left go to b: 700 + 100 + 70 = 870.
    EXPECT_EQ(b->troops, 870);
    EXPECT_EQ(scene.reservePool[0], 30);
    // The maximum comes down to the troops b now has, so the 130 still missing no longer count as
    // a shortfall. The reserve keeps the 30 that were not handed out.
    EXPECT_EQ(b->maximumTroops, 870);
    EXPECT_EQ(scene.planTimer[0], 3000);
    // Plan 32: gauges stay within 0-120.
    scene.secretPlan[1] = 32;
    scene.gauge.fill(110);
    scene.gauge[0] = 5;
    Param(1156, 30);
    Param(1157, 20);
    manager->ActivateSecretPlan(1, 1000);
    // Side 1's plan adds 30 to gauge 10 and takes 20 from gauges 0 and 1: 110 + 30 = 140 is held
    // at 120, 5 - 20 is held at 0, and 110 - 20 = 90 needs no limit.
    EXPECT_EQ(scene.gauge[10], 120);
    EXPECT_EQ(scene.gauge[0], 0);
    EXPECT_EQ(scene.gauge[1], 90);
}

TEST_F(UnitBehaviourTest, TechnologyBonusAtLevelsZeroAndOne) {
    Make();
    CTechnology* t = db->GetTechnologyElement().GetTechnology(3);
    ASSERT_NE(t, nullptr);
    t->Record()[212] = 7;
    t->Record()[213] = static_cast<uint8_t>(-2);
    BattleSetup& s = *setup;
    struct Row { int32_t level, bonus; };
    // The two bytes are signed and add up by level: level 1 gives 7, level 2 gives 7 - 2 = 5. Read
    // as unsigned, the second byte would be 254 and the sum 261. Levels 0, 5 and 9 give no bonus.
    const Row rows[] = {{0, 0}, {1, 7}, {2, 5}, {5, 0}, {9, 0}};
    for (const Row& r : rows) {
        s.forceValues[0][3] = r.level;
        int32_t level = -1;
        EXPECT_EQ(GetSideTechnologyBonus(&scene, db.get(), 0, 3, &level), r.bonus) << r.level;
    }
    // A technology number of -1 is answered with 0, and the level pointer may be null.
    EXPECT_EQ(GetSideTechnologyBonus(&scene, db.get(), 0, -1, nullptr), 0);
}

TEST_F(UnitBehaviourTest, WithdrawingASideAsksOnlyTheOwnerAndAnArmyLeavesTheField) {
    Make();
    CUnitFormation* a = Add(0, 0, 0);
    CUnitFormation* b = Add(8, 6, 1);
    CUnitFormation* e = Add(16, 60, 10);
    ASSERT_TRUE(a && b && e);
    // The question is a plain callback made from a lambda without captures, so what it records and
    // what it answers have to be static. Statics outlive the test body, hence the clear before
    // use.
    static std::vector<int32_t> asked;
    static bool answer = false;
    asked.clear();
    manager->SetWithdrawQuestion([](void*, int32_t m) { asked.push_back(m); return answer; }, nullptr);
    scene.playerSideMask = 1;
    scene.kind = 0;
    // Counts the withdrawal commands in one side's log. This tells a command that was really
    // posted from a handler called directly, which leaves the log as it was.
    auto posted = [&](int32_t side) {
        int32_t n = 0;
        const CommandLog& log = manager->NormalLog();
        for (int32_t i = 0; i < log.Filled(side); ++i) n += log.Row(side)[i].kind == kCmdWithdraw;
        return n;
    };
    // Posting the player's own side asks; a no posts nothing.
    EXPECT_FALSE(manager->PostWithdrawal(0, 0, false));
    // Code 0 means the whole of side 0, code 10 the whole of side 1, and code 1 the single army
    // that b belongs to.
    EXPECT_EQ(asked, std::vector<int32_t>{5337});
    EXPECT_EQ(posted(0), 0) << "the answer was no";
    // The handler itself asks nothing: the computer's side and the player's own both withdraw as told.
    manager->WithdrawArmy(10);
    EXPECT_EQ(asked.size(), 1u) << "the computer's side asks nothing";
    EXPECT_EQ(scene.winner[0], 1);
    EXPECT_EQ(scene.battleEnded, 1);
    // The handler has just ended the battle, so the flag is taken back to let the postings below
    // run in a battle still going on.
    scene.battleEnded = 0;
    EXPECT_TRUE(manager->PostWithdrawal(10, 1, false)) << "the computer's side is posted without a question";
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(posted(1), 1);
    // One army of the player's side: asked at posting, posted on yes, then its units leave with their fates.
    answer = true;
    EXPECT_TRUE(manager->PostWithdrawal(1, 0, false));
    EXPECT_EQ(asked.back(), 5340);
    EXPECT_EQ(posted(0), 1);
    manager->WithdrawArmy(1);
    EXPECT_EQ(asked.size(), 2u) << "the handler asks nothing";
    EXPECT_TRUE(b->flags & kUnitOut);
    EXPECT_TRUE(b->flags & kUnitFateMask);
    // Unit a belongs to another army of the same side and must stay on the field, which shows that
    // the withdrawal went by army and not by side.
    EXPECT_FALSE(a->flags & kUnitOut);
    EXPECT_EQ(scene.quick, 1);
    // With the player's army gone nobody directs the battle any more: the player mask becomes 0
    // and the battle runs quick, even though a is still fighting.
    EXPECT_EQ(scene.playerSideMask, 0);
    manager->SetWithdrawQuestion(nullptr, nullptr);
}

// The question of a withdrawal follows the battle: nobody is asked for a side the
// player does not own; one army, practice, other kinds and the two sides differ.
TEST_F(UnitBehaviourTest, TheWithdrawalQuestionFollowsTheBattle) {
    struct Row {
        uint32_t mask;
        // The code holds the side in its tens and the army in its units, with 0 for the whole
        // side: 3 is army 3 of side 0, and 12 is army 2 of side 1. -1 and 20 name no side and give
        // message 0 even when the player owns both.
        int32_t practice, kind, code;
        WithdrawQuestionFacts facts;
        int32_t message;
    } rows[] = {
        {1, 0, 0, 10, {}, 0},           {2, 0, 0, 0, {}, 0},          {1, 0, 0, 3, {}, 5340},
        {2, 0, 0, 12, {}, 5340},        {1, 1, 0, 0, {}, 6781},       {1, 0, 3, 0, {}, 6532},
        {1, 1, 1, 0, {}, 6532},         {1, 0, 0, 0, {}, 5337},       {2, 0, 0, 10, {true, false}, 6442},
        {2, 0, 0, 10, {false, true}, 5337}, {2, 0, 0, 10, {}, 5339},  {3, 0, 0, -1, {}, 0},
        {3, 0, 0, 20, {}, 0},
    };
    // The rows also show which rule wins. A practice battle of kind 1 asks 6532, so the battle
    // kind goes before practice. The two facts are set only in rows for side 1: the first gives
    // 6442, the second 5337, neither 5339.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        BattleState s;
        s.playerSideMask = r.mask;
        s.practice = r.practice;
        s.kind = r.kind;
        EXPECT_EQ(WithdrawQuestionMessage(s, r.code, r.facts), r.message);
    }
}

// --- a unit on a battlefield -----------------------------------------------------------------

class UnitFieldTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        GetOrderQueueFaults() = {};
    }
};

TEST_F(UnitFieldTest, AMoveOrderWalksTheRouteAndEndsIdleOnThePoint) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = m.GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    const CBtlObjHeadQuarters* own = harness->Objects().headquartersBySide[0];
    const CBtlObjHeadQuarters* enemy = harness->Objects().headquartersBySide[1];
    ASSERT_TRUE(own && enemy);
    // A free point 400 units from the camp toward the enemy.
    const Vec2 dir = ScaleVectorToLength({enemy->position.x - own->position.x, enemy->position.y - own->position.y}, 409600);
    Vec2 goal;
    // The point 409,600 steps (400 units) out may be blocked, so the nearest free cell found
    // becomes the goal. The later check for exact equality depends on a goal the unit can really
    // stand on.
    ASSERT_TRUE(FindFreeCellNear(*u, {u->position.x + dir.x, u->position.y + dir.y}, goal));
    const int32_t args[3] = {1, goal.x, goal.y};
    ASSERT_NE(m.PostBattleCommand(kCmdMove, args, 0, false), nullptr);
    int32_t start = BattleDistance(u->position, goal);
    int32_t ticks = 0;
    // The limit of 600 only keeps a stuck unit from looping for ever. At 10 units a tick, 400
    // units take about 40 ticks, so the bound of 100 leaves room for a detour.
    for (; ticks < 600 && !(u->position == goal); ++ticks) ASSERT_EQ(harness->Tick(), 1);
    EXPECT_LT(ticks, 100) << "10 units a tick on this ground";
    EXPECT_EQ(u->position, goal) << "from " << start << " in " << ticks << " ticks";
    // Standing on the goal is not yet the end of the order. The extra ticks let the unit notice
    // its arrival, pop the move orders and fall back to idle.
    for (int i = 0; i < 4; ++i) harness->Tick();
    EXPECT_EQ(u->OrderState(), kOrderIdle);
    EXPECT_FALSE(u->flags & kUnitHasMoveTarget);
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    EXPECT_EQ(GetOrderQueueFaults().basePops, 0u);
    harness->Release();
}

// --- scripted battles --------------------------------------------------------------------------

// Both sides attack: side 0's units go for the defender's camp, side 1's for
// the first attacker unit, then everyone charges the nearest enemy unit.
std::vector<ScriptedCommand> AttackScript(const BattleSetup&) {
    std::vector<ScriptedCommand> s;
    // The fields are tick, side, command and arguments. The mask 0x0000FFFF is all of side 0, and
    // target number 33, above the unit slots 0-31, is the defender's camp.
    s.push_back({1, 0, kCmdAttack, {0x0000FFFF, 33, 0}});
    // The mask for side 1 has its top bit set and does not fit a signed 32-bit value, so it needs
    // the cast; the braces would refuse the implicit narrowing.
    s.push_back({1, 1, kCmdAttack, {static_cast<int32_t>(0xFFFF0000u), 0, 0}});
    s.push_back({40, 0, kCmdCharge, {0x0000FFFE, 16, 0}});
    s.push_back({40, 1, kCmdCharge, {static_cast<int32_t>(0xFFFE0000u), 1, 0}});
    s.push_back({80, 0, kCmdAddWaypoint, {0x3, 4000 << 10, 4000 << 10}});
    s.push_back({81, 0, kCmdClearWaypoints, {0x3, 0, 0}});
    // Unit 17 is told to keep with slots 16 and 17. It does not count itself, so 16 is the one it
    // follows.
    s.push_back({90, 1, kCmdKeepWith, {17, 0x30000, 0}});
    return s;
}

struct ScriptRun {
    // One hash is stored after each tick, the tick that ends the battle included, so a finished
    // run holds one more hash than its tick count.
    std::vector<uint64_t> hashes;
    CommandRecording recording;
    int32_t ticks = 0;
    bool over = false;
    int32_t peakNodes = 0;
    int32_t endReason = -1;
    int64_t damageDealt = 0;
};

class ScriptedBattleTest : public UnitFieldTest {
protected:
    ScriptRun Play(const std::vector<ScriptedCommand>& script, const CommandRecording* replay, int32_t maxTicks) {
        ScriptRun r;
        // Script and replay go in before Start, and both are taken out after Release. A test plays
        // several battles on one harness, and leftovers would feed commands into the next run. The
        // replay is passed as a pointer, so the recording must outlive the run.
        harness->SetScript(script);
        harness->SetReplay(replay);
        // A failed start returns an empty run. Callers notice it by the tick count of 0.
        if (!harness->Start(*setup, {0, -1, 0, 0, 0})) return r;
        S().reservePool = {2000, 2000};
        for (; r.ticks < maxTicks; ++r.ticks) {
            const bool going = harness->Tick() == 1;
            // The hash is taken before the end of the battle is looked at, so two runs must also
            // agree on the state of their very last tick.
            r.hashes.push_back(harness->Units().StateHash());

            if (!going) {
                r.over = true;
                break;
            }
        }
        // Everything the caller compares is copied out before Release takes the battle down.
        r.recording = harness->Record();
        r.peakNodes = GetBtlNodePool().peak;
        r.endReason = Scene().endReason;
        for (const BattleUnitRecord& u : GetBattleStatistics().units) r.damageDealt += u.damageDealt;
        harness->Release();
        harness->SetReplay(nullptr);
        harness->SetScript({});
        return r;
    }
};

TEST_F(ScriptedBattleTest, AScriptGivesTheSameHashOnEveryTickAndItsReplayMatches) {
    const std::vector<ScriptedCommand> script = AttackScript(*setup);
    const ScriptRun first = Play(script, nullptr, 1500);
    // The last scripted command falls on tick 90. More than 100 ticks make sure that the whole
    // script took part in the comparison.
    ASSERT_GT(first.ticks, 100);
    const ScriptRun second = Play(script, nullptr, 1500);
    EXPECT_EQ(first.hashes, second.hashes);
    // The runs before and after start from different clock values. Any game rule that read the
    // clock instead of the tick count would make the hashes drift apart.
    platform::SetVirtualClock(987654321);
    const ScriptRun otherClock = Play(script, nullptr, 1500);
    platform::SetVirtualClock(0);
    EXPECT_EQ(first.hashes, otherClock.hashes) << "the wall clock changes nothing";
    // The script is empty here, so all commands come from the recording. The log sizes must match
    // as well, since a replay that logged its commands again would double them.
    const ScriptRun replay = Play({}, &first.recording, 1500);
    EXPECT_EQ(first.hashes, replay.hashes);
    EXPECT_EQ(replay.recording.logs[0][0].size(), first.recording.logs[0][0].size()) << "no new posts in a replay";
    // The script changes the battle.
    const ScriptRun idle = Play({}, nullptr, 200);
    ASSERT_EQ(idle.hashes.size(), 200u);
    // Without this check the equal hashes above could also come from a hash that ignores what the
    // units do. An unscripted battle has to differ within the first 200 ticks.
    EXPECT_NE(std::vector<uint64_t>(first.hashes.begin(), first.hashes.begin() + 200), idle.hashes);
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    EXPECT_EQ(GetOrderQueueFaults().basePops, 0u);
    EXPECT_LT(first.peakNodes, kBtlPoolNodes);
}

// ---- withdrawal asked at posting ----
// The player confirms his side's withdrawal when the command is posted; the log
// then holds it, and its replay, which has nobody to ask, withdraws exactly as the
// live run did, tick by tick.
TEST_F(ScriptedBattleTest, AConfirmedWithdrawalReplaysWithNobodyToAnswer) {
    static bool answer = true;
    static int32_t asked = 0;
    struct Run {
        std::vector<uint64_t> hashes;
        CommandRecording recording;
        uint32_t withdrawn = 0;
        std::array<int32_t, 2> winner{};
        bool posted = false;
    };
    auto play = [&](const CommandRecording* replay, bool ask) {
        Run r;
        asked = 0;
        harness->SetReplay(replay);
        if (!harness->Start(*setup, {0, -1, 0, 0, 0})) return r;
        S().reservePool = {2000, 2000};
        // The replay run gets no question at all. If the handler asked when the command is carried
        // out, the replay would have nobody to say yes and would part from the live run.
        if (ask) harness->Units().SetWithdrawQuestion([](void*, int32_t) { ++asked; return answer; }, nullptr);
        // Frame by frame on the battle clock, as the screen plays it (the post comes between frames).
        platform::VirtualClockScope clock{1000};
        for (int32_t t = 0; t < 400; ++t) {
            // Only a live run posts, at loop step 60 and stamped with the frame for input
            // commands. In the replay the withdrawal has to come from the log alone, and a second
            // post here would hide its absence.
            if (t == 60 && !replay) r.posted = harness->Units().PostWithdrawal(0, 0, false, InputCommandFrame(S()));
            // Frame runs on the battle clock, so each pass moves the virtual clock on by 100
            // itself. Live run and replay then see the same times.
            platform::AdvanceVirtualClock(100);
            const bool going = harness->Frame() == 1;
            r.hashes.push_back(harness->Units().StateHash());
            if (!going) break;
        }
        r.recording = harness->Record();
        r.withdrawn = S().withdrawnSides;
        r.winner = S().winner;
        harness->Units().SetWithdrawQuestion(nullptr, nullptr);
        harness->Release();
        harness->SetReplay(nullptr);
        return r;
    };
    answer = true;
    const Run live = play(nullptr, true);
    ASSERT_TRUE(live.posted);
    EXPECT_EQ(asked, 1);
    // withdrawnSides is a mask: bit 0 stands for side 0, which makes side 1 the winner.
    ASSERT_EQ(live.withdrawn, 1u) << "side 0 withdrew";
    EXPECT_EQ(live.winner[1], 1);
    EXPECT_LT(live.hashes.size(), 400u) << "the withdrawal ended the battle";
    const Run replay = play(&live.recording, false);
    EXPECT_EQ(replay.withdrawn, live.withdrawn);
    EXPECT_EQ(replay.winner, live.winner);
    // Comparing the whole hash list also compares its length, so the replay must end on the same
    // frame as the live run.
    EXPECT_EQ(replay.hashes, live.hashes);
    // A no leaves the log and the battle as they were.
    answer = false;
    const Run refused = play(nullptr, true);
    EXPECT_FALSE(refused.posted);
    // The counter is reset at the start of each run, so 1 means that the refused run did ask,
    // once, and that it was the answer which held the command back.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(refused.withdrawn, 0u);
    for (const BattleCommand& c : refused.recording.logs[0][0]) EXPECT_NE(c.kind, kCmdWithdraw);
}
// ---- end of withdrawal asked at posting ----

TEST_F(ScriptedBattleTest, AnAttackedCampEndsTheBattleWhenItsReserveIsGone) {
    struct Row { int32_t reserve; int32_t within; };
    // With no reserve the camp has to fall within 300 ticks, most of them for closing in and the
    // first strike. 3,000 in reserve must be worn down first and get ten times as long.
    const Row rows[] = {{0, 300}, {3000, 3000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.reserve);
        ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
        const CBtlObjHeadQuarters* own = harness->Objects().headquartersBySide[0];
        const CBtlObjHeadQuarters* enemy = harness->Objects().headquartersBySide[1];
        ASSERT_TRUE(own && enemy);
        CUnitFormation* u = harness->Units().GetActiveUnit(0);
        ASSERT_NE(u, nullptr);
        const Vec2 away = ScaleVectorToLength({own->position.x - enemy->position.x, own->position.y - enemy->position.y}, 350 << 10);
        Vec2 at;
        ASSERT_TRUE(FindFreeCellNear(*u, {enemy->position.x + away.x, enemy->position.y + away.y}, at));
        // The unit stands 350 units from the enemy camp on the side of its own, and the negated
        // vector turns it to face its target. Its rows are laid out again afterwards so that the
        // figures stand round the new point.
        u->PlaceAt(at, {-away.x, -away.y}, true);
        u->LayOutRows();
        // The camp stands alone: its guards wait in a far corner of the field.
        for (int32_t slot = 16; slot < 32; ++slot) {
            CUnitFormation* guard = harness->Units().GetActiveUnit(slot);
            if (!guard) continue;
            Vec2 far;
            ASSERT_TRUE(FindFreeCellNear(*guard, {64 << 10, 64 << 10}, far));
            guard->PlaceAt(far, {away.x, away.y}, true);
            guard->LayOutRows();
        }
        // The reserve is written after Start, so the row's value is the one the battle runs with.
        S().reservePool[1] = r.reserve;
        const int32_t args[3] = {1, 33, 0};
        ASSERT_NE(harness->Units().PostBattleCommand(kCmdAttack, args, 0, false), nullptr);
        int32_t ticks = 0;
        while (ticks < r.within && harness->Tick()) ++ticks;
        EXPECT_TRUE(TestBattleFlag(S(), kBattleOver)) << ticks;
        EXPECT_EQ(Scene().endReason, kEndByHeadquarters);
        EXPECT_EQ(S().winner[0], 1);
        EXPECT_EQ(S().reservePool[1], 0);
        // A camp without reserve has no losses to share out, so wounded and damage can be expected
        // only in the second row.
        if (r.reserve > 0) {
            EXPECT_GT(S().secondPool[1], 0) << "part of the camp's losses are wounded";
            EXPECT_GT(GetBattleStatistics().units[0].damageDealt, 0);
        }
        harness->Release();
    }
}

// The sample balance makes a camp's reserve a defence: a handful of soldiers
// under a middling leader needs dozens of strikes for a few thousand in
// reserve, twice the reserve takes nearly twice the strikes, and a siege of
// five strong siege units still takes a large camp well inside the battle.
class CampStrikesTest : public UnitFieldTest {
protected:
    struct Siege {
        int32_t units = 0;
        // Several units striking in one tick count as one strike, because only the fall of the
        // reserve over the whole tick is seen.
        int32_t strikes = 0;  // ticks in which the camp's reserve fell
        int32_t ticks = -1;   // from the first strike to the fall; -1: the camp stood
    };
    // Side 0's first `units` units, each of `troops` soldiers under a leader of
    // `leadership` with troop kind `kinds[k % 2]`, stand before the defender's
    // camp, whose guards wait in a far corner of the field, and are sent at it.
    Siege Strike(int32_t units, int32_t troops, int32_t leadership, std::array<int32_t, 2> kinds, int32_t reserve,
                 int32_t maxTicks) {
        Siege r;
        // All six entries are rewritten on each call, since setup keeps the values of the call
        // before. Entries beyond the wanted number get 0 troops so that they add nothing to the
        // siege.
        for (int32_t k = 0; k < 6; ++k) {
            BattleUnitEntry& e = setup->entries[k];
            e.troops = k < units ? troops : 0;
            e.leadership = leadership;
            e.troopClass = kinds[static_cast<std::size_t>(k % 2)];
        }
        if (harness->Start(*setup, {0, -1, 0, 0, 0}) != 1) return r;
        const CBtlObjHeadQuarters* own = harness->Objects().headquartersBySide[0];
        const CBtlObjHeadQuarters* enemy = harness->Objects().headquartersBySide[1];
        if (!own || !enemy) return r;
        uint32_t mask = 0;
        for (int32_t k = 0; k < units; ++k) {
            CUnitFormation* u = harness->Units().GetActiveUnit(k);
            if (!u) continue;
            const Vec2 back{own->position.x - enemy->position.x, own->position.y - enemy->position.y};
            // Each further unit stands 60 units farther back on the same line, at 350, 410, 470
            // and so on, so that they do not crowd one place.
            const Vec2 away = ScaleVectorToLength(back, (350 + 60 * k) << 10);
            Vec2 at;
            // A unit without a free cell is left out of both the mask and the count. Callers
            // compare units with the number they asked for, so a weaker siege cannot pass
            // unnoticed.
            if (!FindFreeCellNear(*u, {enemy->position.x + away.x, enemy->position.y + away.y}, at)) continue;
            u->PlaceAt(at, {-away.x, -away.y}, true);
            u->LayOutRows();
            mask |= 1u << k;
            ++r.units;
        }
        for (int32_t slot = 16; slot < 32; ++slot) {
            CUnitFormation* guard = harness->Units().GetActiveUnit(slot);
            if (!guard) continue;
            Vec2 far;
            if (!FindFreeCellNear(*guard, {64 << 10, 64 << 10}, far)) continue;
            guard->PlaceAt(far, {1, 0}, true);
            guard->LayOutRows();
        }
        S().reservePool[1] = reserve;
        const int32_t args[3] = {static_cast<int32_t>(mask), 33, 0};
        // A refused attack sets the count to 0. The loop below then does not run, and the caller's
        // check on units fails.
        if (!harness->Units().PostBattleCommand(kCmdAttack, args, 0, false)) r.units = 0;
        int32_t first = -1;
        for (int32_t t = 0; t < maxTicks && r.units > 0; ++t) {
            const int32_t before = S().reservePool[1];
            const bool going = harness->Tick() == 1;
            if (S().reservePool[1] < before) {
                // The first strike starts the clock, so the march to the camp is not part of the
                // time. If the camp falls to that very strike, ticks is 0, which differs from the
                // -1 of a camp that stood.
                if (r.strikes++ == 0) first = t;
                if (S().reservePool[1] == 0) {
                    r.ticks = t - first;
                    break;
                }
            }
            if (!going) break;
        }
        harness->Release();
        return r;
    }
};

TEST_F(CampStrikesTest, AStrongReserveStandsAWeakUnitAndAStrongSiegeTakesIt) {
    // Ten soldiers of kind 0 under a leader of 50 against 6,000 in reserve.
    const Siege weak = Strike(1, 10, 50, {0, 0}, 6000, 9000);
    ASSERT_EQ(weak.units, 1);
    EXPECT_GE(weak.strikes, 30) << "a handful of soldiers wears a camp down only slowly";
    EXPECT_GE(weak.ticks, 0) << "but the camp falls in the end";
    // Twice the reserve: nearly twice the strikes.
    const Siege weakTwice = Strike(1, 10, 50, {0, 0}, 12000, 9000);
    ASSERT_EQ(weakTwice.units, 1);
    // Multiplying by 10 and 18 keeps a ratio of 1.8 in whole numbers: 30 strikes for 6,000 would
    // demand at least 54 for 12,000. An exact doubling is not asked, because the last strike may
    // be cut off by the remaining reserve.
    EXPECT_GE(weakTwice.strikes * 10, weak.strikes * 18) << weak.strikes << " strikes for 6,000";
    // Five units of 10,000 of the siege kinds 3 and 4 under leaders of 80 against 30,000.
    const Siege siege = Strike(5, 10000, 80, {3, 4}, 30000, 9000);
    ASSERT_EQ(siege.units, 5);
    ASSERT_GE(siege.ticks, 0) << "the siege takes the camp";
    // At a tenth of a second a tick, 900 ticks are the 90 seconds named in the message. The lower
    // bound on strikes below keeps the balance from tipping the other way.
    EXPECT_LE(siege.ticks, 900) << "within a minute and a half of its first strike";
    EXPECT_GE(siege.strikes, 5) << "though not at once";
}

TEST_F(ScriptedBattleTest, UnitsMeetingInTheFieldFightAndLoseTroops) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    const CBtlObjHeadQuarters* enemy = harness->Objects().headquartersBySide[1];
    CUnitFormation* a = harness->Units().GetActiveUnit(0);
    CUnitFormation* b = harness->Units().GetActiveUnit(16);
    ASSERT_TRUE(enemy && a && b);
    // Both stand in sight of the defender's camp, a little apart.
    Vec2 pa, pb;
    ASSERT_TRUE(FindFreeCellNear(*a, {enemy->position.x, enemy->position.y - (420 << 10)}, pa));
    // The second unit stands 120 units to the side of the first on the same line, and the two face
    // each other, so the fight starts without a long march.
    ASSERT_TRUE(FindFreeCellNear(*b, {enemy->position.x + (120 << 10), enemy->position.y - (420 << 10)}, pb));
    a->PlaceAt(pa, {1, 0}, true);
    b->PlaceAt(pb, {-1, 0}, true);
    a->LayOutRows();
    b->LayOutRows();
    // The mask names slot 16 and the target is unit 0. The command is posted for side 1, the side
    // that owns the attacker, while unit 0 gets no order.
    const int32_t args[3] = {1 << 16, 0, 0};
    ASSERT_NE(harness->Units().PostBattleCommand(kCmdAttack, args, 1, false), nullptr);
    const int32_t troops = a->troops + b->troops;
    for (int i = 0; i < 400 && harness->Tick(); ++i) {
    }
    // The sum of both is compared because either unit may win without losses. What must not happen
    // is a meeting that costs nobody anything.
    EXPECT_LT(a->troops + b->troops, troops);
    EXPECT_GT(a->wounded + b->wounded, 0);
    EXPECT_EQ(a->troopsSnapshot, a->troops) << "the snapshot follows the troops every tick";
    EXPECT_EQ(b->troopsSnapshot, b->troops);
    harness->Release();
}

}  // namespace
