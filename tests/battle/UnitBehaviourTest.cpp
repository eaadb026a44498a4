// Battle unit behaviour: the battle arithmetic, the order stack and its
// states, movement and formation, the command handlers and a unit walking a
// route on a real battlefield.
#include <climits>
#include <string>
#include <vector>

#include "SceneKit.h"
#include "UnitKit.h"
#include "battle/core/BattleDirections.h"
#include "battle/core/BattleMath.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitCommands.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitSoldier.h"

namespace {

using namespace battle;

// Checks the battle code in layers: plain arithmetic, a bare order stack, units without a
// battlefield, and one unit on a real field. The unit tests call Make first, add units by slot,
// set the fields a rule depends on and call a single method, or send a command through Run. The
// field test instead posts a command and lets the harness tick. The order stack's fault counters
// outlive a test, so the fixtures that read them reset them in SetUp.
TEST(BattleArithmetic, SaturatedStoresAndGuardedDivisors) {
    EXPECT_EQ(Sat32(int64_t{INT32_MAX} + 1), INT32_MAX);
    EXPECT_EQ(Sat32(int64_t{INT32_MIN} - 1), INT32_MIN);
    EXPECT_EQ(Sat32(-5), -5);
    // (W x W / 5 + D x D / 10) x (S + 1,000) passes 32 bits long before it is stored.
    const int64_t w = 40000, d = 40000, s = 60000;
    // 320,000,000 + 160,000,000 = 480,000,000, times 61,000 is 29,280,000,000,000: it fits the
    // 64-bit sum but must be capped on the way to 32 bits.
    EXPECT_EQ(Sat32((w * w / 5 + d * d / 10) * (s + 1000)), INT32_MAX);
    struct Row { int64_t a, b, div, mod; };
    // A divisor below 1 counts as 1, so 100 over 0 or -3 stays 100 with remainder 0. Negative
    // dividends truncate toward zero: -9 over 2 is -4, remainder -1.
    const Row rows[] = {{100, 7, 14, 2}, {100, 0, 100, 0}, {100, -3, 100, 0}, {-9, 2, -4, -1}, {5, 1, 5, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.a) + "/" + std::to_string(r.b));
        EXPECT_EQ(DivAtLeast1(r.a, r.b), r.div);
        EXPECT_EQ(ModAtLeast1(r.a, r.b), r.mod);
    }
    EXPECT_EQ(Div32(int64_t{1} << 40, 0), INT32_MAX);
}

class OrderQueueTest : public ::testing::Test {
protected:
    void SetUp() override { GetOrderQueueFaults() = {}; }
    void TearDown() override { GetOrderQueueFaults() = {}; }
};

// The stack is an array with the base at index 0, so fifteen pushes bring top to 15. Pushing past
// that, or popping the base, leaves the stack as it was and raises a counter instead.
TEST_F(OrderQueueTest, BaseEntryFifteenPushesAndTheFaultCounters) {
    OrderQueue q;
    EXPECT_EQ(q.top, 0);
    EXPECT_EQ(q.Top()->state, kOrderIdle);
    EXPECT_EQ(q.Top()->active, 1);
    for (int32_t i = 0; i < 15; ++i) {
        const Vec2 p{i, -i};
        ASSERT_NE(q.Push(kOrderMove, nullptr, &p, nullptr), nullptr) << i;
    }
    EXPECT_EQ(q.top, 15);
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    EXPECT_EQ(q.Push(kOrderMelee, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(q.top, 15) << "a push onto a full stack changes nothing";
    EXPECT_EQ(q.Top()->state, kOrderMove);
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 1u);
    // A pop clears the top (its counter stays) and restarts the new top's counter.
    q.entries[15].counter = 7;
    // Both counters get different nonzero values, so the checks can tell the one that is kept (7)
    // from the one that is restarted (9 to 0).
    q.entries[14].counter = 9;
    q.ticks = 3;
    q.Pop();
    EXPECT_EQ(q.top, 14);
    EXPECT_EQ(q.entries[15].state, 0);
    EXPECT_EQ(q.entries[15].active, 0);
    EXPECT_EQ(q.entries[15].counter, 7);
    EXPECT_EQ(q.entries[14].counter, 0);
    EXPECT_EQ(q.ticks, 0);
    EXPECT_TRUE(q.HasBelow(kOrderIdle));
    // The refused melee push left no entry behind, so there is none to find.
    EXPECT_FALSE(q.HasBelow(kOrderMelee));
    q.Clear();
    EXPECT_EQ(q.top, 0);
    EXPECT_EQ(q.Top()->state, kOrderIdle);
    // Clear drops down to the base without counting as a pop of it; only the explicit Pop below
    // does.
    EXPECT_EQ(GetOrderQueueFaults().basePops, 0u);
    q.Pop();
    EXPECT_EQ(q.top, 0);
    EXPECT_EQ(q.Top()->state, kOrderIdle) << "the base entry is never popped";
    EXPECT_EQ(GetOrderQueueFaults().basePops, 1u);
}

// --- units without a battlefield -------------------------------------------------------------

class UnitBehaviourTest : public UnitWorld {
protected:
    void SetUp() override {
        UnitWorld::SetUp();
        UseBattleBalance();
        GetOrderQueueFaults() = {};
        scene.activePlan = {-1, -1};
        scene.secretPlan = {-1, -1};
    }
    // Adds the recording directions to the base arguments, so a test can read what a command
    // posted from directions.posted.
    battle::UnitManagerArgs Args() {
        battle::UnitManagerArgs a = UnitWorld::Args();
        a.directions = &directions;
        a.db = db.get();
        return a;
    }
    // Replaces the manager, which destroys the previous one, so unit pointers taken from that one
    // must not be used afterwards. The check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    battle::UnitManager& Make() {
        manager = std::make_unique<battle::UnitManager>();
        EXPECT_EQ(manager->Create(Args()), 1);
        return *manager;
    }
    // Calls the handler at once, without the queue that PostBattleCommand fills. Arguments left
    // out stay 0. The list must fit c.args and kind must be a valid index of the handler table, as
    // neither is checked here.
    void Run(int32_t kind, std::initializer_list<int32_t> args) {
        BattleCommand c{};
        c.kind = kind;
        int i = 0;
        for (int32_t a : args) c.args[i++] = a;
        const BattleCommandHandlers& h = GetBattleCommandHandlers();
        ASSERT_NE(h.handler[kind], nullptr);
        h.handler[kind](h.user, c, 0, false);
    }
    // Lists the states from the base up to and including top, so the last number is the order in
    // force: {1, 2, 7} has 7 on top.
    std::vector<int32_t> States(const CUnitFormation& u) {
        std::vector<int32_t> s;
        for (int32_t i = 0; i <= u.orders->top; ++i) s.push_back(u.orders->entries[static_cast<std::size_t>(i)].state);
        return s;
    }
    RecordingBattleDirections directions;
};

TEST_F(UnitBehaviourTest, FormationCellOffsets) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    ASSERT_NE(u, nullptr);
    struct Row { int32_t state; Vec2 facing; int32_t row, column; Vec2 offset; };
    // Facings have length 32,768. Rows extend backwards and columns sideways, 20,480 apart in
    // state 0 and 14,336 in state 1. Row 2, column -3 facing +x gives -2 x 20,480 = -40,960 and -3
    // x 20,480 = -61,440. On the diagonal, 20,480 x 23,170 / 32,768 is 14,481 after truncation.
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
    // One and a half steps away: the first step covers 20,480 and leaves 10,240, so the second
    // must stop short of its full length instead of overshooting.
    u->moveTarget = {1000000 + 30720, 1000000};
    u->UpdateOwnSpeed();
    EXPECT_EQ(u->ownSpeed, 20480) << "full-speed ground: factor 10 x 40,960 / 20";
    u->StepMovement();
    EXPECT_EQ(u->position, (Vec2{1000000 + 20480, 1000000}));
    EXPECT_TRUE(u->flags & kUnitMoved);
    u->StepMovement();
    EXPECT_EQ(u->position, u->moveTarget);
    // Arriving still counts as moving; it takes a step that changes nothing to drop the flag.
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
    // Bit n of the mask stands for slot n, so this names the unit added in slot 1.
    u->escortMask = 1u << 1;
    EXPECT_EQ(u->GetGroupSpeed(), 30000) << "an idle escort does not slow the unit";
    e->orders->Push(kOrderRouteMove, nullptr, nullptr, nullptr);
    // With an order above its base entry the escort counts, and the lower of 30,000 and 10,000
    // wins.
    EXPECT_EQ(u->GetGroupSpeed(), 10000);
    e->flags |= 0x40;
    EXPECT_EQ(u->GetGroupSpeed(), 30000) << "an escort slowed by the enemy's plan is not waited for";
    // Cleared again so that the next result can come only from the target object, not from this
    // flag.
    e->flags &= ~0x40u;
    e->orders->Push(kOrderMelee, nullptr, nullptr, u);
    EXPECT_EQ(u->GetGroupSpeed(), 30000) << "an escort with a target object: the own speed";
}

TEST_F(UnitBehaviourTest, ViaPointListsHoldTen) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    ASSERT_NE(u, nullptr);
    // The eleventh point is dropped and replaces nothing: index 9 still holds {9, 9}, not {10,
    // 10}.
    for (int32_t i = 0; i < 11; ++i) u->AddRouteAPoint({i, i});
    EXPECT_EQ(u->viaA->count, 10);
    EXPECT_EQ(u->viaA->points[9], (Vec2{9, 9}));
    u->AddRouteBPoint({5, 5});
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
    const int32_t figures = u->soldierList.Count();
    // Integer division rounds the four fifths down, and the lower bound of 1 keeps a unit with a
    // single figure from recoiling with none in touch.
    const int32_t need = std::max(1, 4 * figures / 5);
    // Bit 16 is the enemy's slot.
    u->contactMask = 1u << 16;
    u->figuresTouchingEnemies = need - 1;
    EXPECT_EQ(u->RecoilFromEnemy(), 0);
    u->figuresTouchingEnemies = need;
    EXPECT_EQ(u->RecoilFromEnemy(), 1);
    EXPECT_TRUE(u->flags & kUnitPushed);
    // 50 units are 50 x 1,024 = 51,200. The enemy stands at +x, so the push goes toward -x.
    EXPECT_EQ(u->position, (Vec2{2000000 - 51200, 2000000})) << "50 units back, away from the enemy";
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
        // A plain function pointer, so the lambdas in the rows cannot capture. They get the
        // deciding unit first and the enemy second.
        void (*prepare)(CUnitFormation&, CUnitFormation&);
        std::vector<int32_t> states;
    };
    // Neighbouring rows differ in one fact to show what it decides: withdrawalWait = 3 holds back
    // the final 6, being hidden suppresses the answer to an enemy in reach, and a pursued unit has
    // to be sighted before it is followed.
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
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The same two units serve every row, so whatever a row may set is put back first. A new
        // row that touches another field needs its reset here too, or it leaks into the rows after
        // it.
        u->orders->Reset();
        u->flags = 0;
        u->withdrawalWait = 0;
        u->approachObject = nullptr;
        e->flags = 0;
        for (int l = 0; l < kContactLists; ++l) u->contactLists[l].Clear();
        r.prepare(*u, *e);
        // One call can push more than one state: a move target takes the stack from {1} to {1, 2,
        // 7}.
        u->RunOrderDecisions();
        EXPECT_EQ(States(*u), r.states);
    }
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    EXPECT_EQ(GetOrderQueueFaults().basePops, 0u);
}

TEST_F(UnitBehaviourTest, WaypointKeepWithTacticAndPlanCommands) {
    Make();
    CUnitFormation* u = Add(0, 0, 0);
    CUnitFormation* v = Add(1, 1, 0);
    CUnitFormation* w = Add(2, 2, 0);
    ASSERT_TRUE(u && v && w);
    Run(kCmdAddWaypoint, {0b111, 500000, 600000});
    for (CUnitFormation* x : {u, v, w}) {
        EXPECT_EQ(x->viaA->count, 1);
        EXPECT_TRUE(x->displayFlags & kDisplayWaypoints);
    }
    Run(kCmdClearWaypoints, {0b011});
    // The mask 0b011 covers slots 0 and 1, so the unit in slot 2 keeps its point.
    EXPECT_EQ(u->viaA->count, 0);
    EXPECT_FALSE(v->displayFlags & kDisplayWaypoints);
    EXPECT_EQ(w->viaA->count, 1);
    // Keep with: the last unit of the mask in use, in slot order, without the unit itself.
    Run(kCmdKeepWith, {0, 0b1110 | (1 << 20)});
    // The mask names slots 1, 2, 3 and 20, but only 1 and 2 hold units, so slot 2 is the last in
    // use.
    EXPECT_EQ(u->escortMask, 1u << 2);
    Run(kCmdKeepWith, {0, 0b1});
    // A mask holding just the unit itself leaves no escort.
    EXPECT_EQ(u->escortMask, 0u);
    // Tactic and secret plan reach the presentation queue.
    scene.kind = 0;
    Run(kCmdTactic, {1});
    Run(kCmdSecretPlan, {1, 14});
    // An ASSERT, since the lines below index both elements.
    ASSERT_EQ(directions.posted.size(), 2u);
    EXPECT_EQ(directions.posted[0].kind, kDirTactic);
    EXPECT_EQ(directions.posted[0].param[0], 1);
    EXPECT_EQ(directions.posted[1].kind, kDirSecretPlan);
    EXPECT_EQ(scene.secretPlan[1], 14);
    // Bad arguments do nothing.
    const uint64_t refused = RefusedBattleCommands();
    Run(kCmdSecretPlan, {1, 20});
    Run(kCmdSecretPlan, {2, 14});
    Run(kCmdTactic, {40});
    Run(kCmdKeepWith, {33, 1});
    Run(kCmdAddWaypoint, {1, -5, 100});
    Run(kCmdAttack, {1, 44});
    // One past the limit of 12,800 units: 12,800 x 1,024 = 13,107,200, and this asks for
    // 13,107,201.
    Run(kCmdMove, {1, 0, (12800 << 10) + 1});
    // Each of the seven bad commands is counted exactly once.
    EXPECT_EQ(RefusedBattleCommands() - refused, 7u);
    EXPECT_EQ(directions.posted.size(), 2u);
    EXPECT_EQ(scene.secretPlan[1], 14);
    EXPECT_EQ(u->viaA->count, 0);
}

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
    // A plain assignment, which also drops kUnitHasMoveTarget, so the refusals below come from
    // kUnitOut and not from the earlier walk.
    u->flags = kUnitOut;
    EXPECT_FALSE(CanMoveTo(p, u));
    EXPECT_FALSE(CanUnitAttack(u, e));
    u->flags = 0;
    EXPECT_TRUE(CanUnitAttack(u, e));
    EXPECT_FALSE(CanUnitAttack(u, f)) << "same side";
    e->orders->Push(kOrderAtHome, nullptr, nullptr, nullptr);
    EXPECT_FALSE(CanUnitAttack(u, e)) << "a unit at its camp is no target";
    EXPECT_FALSE(CanAttack(*manager, 0b11, e));
    // Back to the base entry, so the enemy is a valid target again for the same pair of attackers.
    e->orders->Clear();
    EXPECT_TRUE(CanAttack(*manager, 0b10 | 0b1, e));
    u->approachObject = e;
    EXPECT_FALSE(CanUnitAttack(u, e)) << "idle and already approaching it";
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
    // The search may settle on a cell beside the wanted point, so arrival is measured against goal
    // and not against the computed sum.
    ASSERT_TRUE(FindFreeCellNear(*u, {u->position.x + dir.x, u->position.y + dir.y}, goal));
    // The first argument is a unit mask: bit 0 selects the unit in slot 0.
    const int32_t args[3] = {1, goal.x, goal.y};
    ASSERT_NE(m.PostBattleCommand(kCmdMove, args, 0, false), nullptr);
    int32_t start = BattleDistance(u->position, goal);
    int32_t ticks = 0;
    // The limit of 600 ends the loop if the unit never arrives. At 10 units a tick the 400 units
    // take about 40 ticks in a straight line, so the bound of 100 below leaves room for detours.
    for (; ticks < 600 && !(u->position == goal); ++ticks) ASSERT_EQ(harness->Tick(), 1);
    EXPECT_LT(ticks, 100) << "10 units a tick on this ground";
    EXPECT_EQ(u->position, goal) << "from " << start << " in " << ticks << " ticks";
    // The loop stops as soon as the position matches; these extra ticks let the unit finish its
    // orders before it is expected to be idle.
    for (int i = 0; i < 4; ++i) harness->Tick();
    EXPECT_EQ(u->OrderState(), kOrderIdle);
    EXPECT_FALSE(u->flags & kUnitHasMoveTarget);
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    EXPECT_EQ(GetOrderQueueFaults().basePops, 0u);
    harness->Release();
}

}  // namespace
