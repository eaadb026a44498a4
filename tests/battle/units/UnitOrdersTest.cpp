// The approach order's action on a real battlefield: where the re-plan starts
// and heads (the target's leader, or a node of a returning leader's route),
// with which search flags, and when it waits or plans nothing at all.
#include <string>

#include "tests/battle/SceneKit.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"

namespace {

using namespace battle;

class ApproachActionTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        GetOrderQueueFaults() = {};
    }
};

Vec2 LeaderOf(const IBtlFocusableObj& o) {
    Vec2 p;
    o.GetPosition(p);
    return p;
}

// The goal the route was last planned to (the waypoint table keeps it unadjusted).
Vec2 PlannedGoal(const UnitRoute& r) { return r.waypointCount > 0 ? r.waypointTo[r.waypointCount - 1] : Vec2{-1, -1}; }

TEST_F(ApproachActionTest, TheReplanHeadsForTheTargetFromTheOwnLeader) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CBtlGroundGrid* g = m.Context().grid;
    CUnitFormation* u = m.GetActiveUnit(0);
    CUnitFormation* a = nullptr;
    for (int32_t i = 16; i < 32 && !a; ++i) a = m.GetActiveUnit(i);
    ASSERT_TRUE(g && u && a);
    ASSERT_NE(u->side, a->side);
    S().playerSideMask = 0;  // both sides AI-run
    ASSERT_TRUE(IsOrderSideActive(*u));

    // Both leaders stand a few cells off their formations' points, so that the
    // leader's position and the formation's point lead to different cells.
    for (CUnitFormation* x : {u, a}) {
        ASSERT_NE(x->leaderSoldier, nullptr);
        Vec2 off;
        ASSERT_TRUE(FindFreeCellNear(*x, {x->position.x + 102400, x->position.y + 102400}, off));
        x->leaderSoldier->position = off;
        ASSERT_NE(&g->CellOfPoint(off), &g->CellOfPoint(x->position));
    }
    // A point of its own that the unit's route goes to before each case, so
    // that a case that plans nothing is told apart from one that plans.
    const Vec2 uLeader = LeaderOf(*u);
    const Vec2 aLeader = LeaderOf(*a);
    ASSERT_FALSE(uLeader == aLeader);
    const CBtlObjHeadQuarters* ownHq = harness->Objects().headquartersBySide[static_cast<std::size_t>(u->side)];
    ASSERT_NE(ownHq, nullptr);
    Vec2 elsewhere;
    ASSERT_TRUE(FindFreeCellNear(*u, ownHq->position, elsewhere));
    ASSERT_FALSE(elsewhere == aLeader);

    // The returning leader's route toward its own camp: the approach aims at
    // its fifth node (or where it crosses the approaching unit's layer-1 cells).
    const CBtlObjHeadQuarters* aHq = harness->Objects().headquartersBySide[static_cast<std::size_t>(a->side)];
    ASSERT_NE(aHq, nullptr);
    ASSERT_TRUE(a->PlanRoute(aLeader, aHq->position, a->routeSearchFlags, false, nullptr));
    Vec2 fifth{-1, -1};
    {
        int32_t k = 0;
        for (RouteNode* n = a->route.current; n && n->cell; n = n->next) {
            fifth = CellCentre(*n->cell);
            if (++k >= 5 || CBtlGroundGrid::IsUnitInCell(*n->cell, 1, u->unitIndex)) break;
        }
        ASSERT_GE(k, 5) << "the test wants a returning route of five nodes or more";
    }
    ASSERT_FALSE(fifth == aLeader);

    const int32_t plain = u->routeSearchFlags;
    enum Expect { kPlans, kCountsDown, kNothing };
    struct Case {
        const char* name;
        bool routeHeld;      // the unit holds a route (to `elsewhere`) beforehand
        int32_t counter;     // the entry's counter beforehand
        uint32_t flags;      // extra flags of the unit
        bool leaderOnly;     // the target is a leader on its way home
        bool inReach;        // the target is in the unit's reach list
        bool playerSide;     // the player commands the unit's side
        Expect expect;
        Vec2 goal;           // the planned goal (kPlans)
        int32_t query;       // the stored search flags (kPlans)
        int32_t counterAfter;
        bool inStep = true;  // a held route is in step (the unit heads for its waypoint)
    };
    const Case cases[] = {
        {"no route yet", false, 0, 0, false, false, false, kPlans, aLeader, plain, 20},
        {"no route yet, target a returning leader", false, 0, 0, true, false, false, kPlans, aLeader, plain, 20},
        {"route held", true, 0, 0, false, false, false, kPlans, aLeader, plain, 40},
        {"route held, approaching an object", true, 0, kUnitApproaching, false, false, false, kPlans, aLeader,
         plain | 0xC, 40},
        {"route held, returning leader, AI side", true, 0, 0, true, false, false, kPlans, fifth,
         plain | 2 | static_cast<int32_t>(kQuerySoftIsHard), 40},
        {"route held, returning leader, player side", true, 0, 0, true, false, true, kPlans, aLeader, plain, 40},
        {"approaching beats the returning leader", true, 0, kUnitApproaching, true, false, false, kPlans, aLeader,
         plain | 0xC, 40},
        {"pushed back while counting", true, 7, kUnitPushed, false, false, false, kPlans, aLeader, plain, 40},
        {"counting down", true, 7, 0, false, false, false, kCountsDown, {}, 0, 6},
        {"target in reach", false, 0, 0, false, true, false, kNothing, {}, 0, 0},
        {"target in reach, route held", true, 0, kUnitPushed, false, true, false, kNothing, {}, 0, 0},
        // While the unit walks the nodes of a held route nothing is planned.
        {"route held, not in step", true, 0, 0, false, false, false, kNothing, {}, 0, 0, false},
        {"route held, returning leader, AI side, not in step", true, 0, 0, true, false, false, kNothing, {}, 0, 0,
         false},
        {"route held, approaching an object, not in step", true, 0, kUnitApproaching, false, false, false, kNothing,
         {}, 0, 0, false},
        {"pushed back while counting, not in step", true, 7, kUnitPushed, false, false, false, kNothing, {}, 0, 7,
         false},
    };
    const uint32_t baseFlags = u->flags & ~(kUnitApproaching | kUnitPushed);
    const uint32_t aFlags = a->flags & ~kUnitLeaderOnly;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        u->orders->Reset();
        u->flags = baseFlags | c.flags;
        a->flags = aFlags | (c.leaderOnly ? kUnitLeaderOnly : 0u);
        S().playerSideMask = c.playerSide ? 1 << (u->side & 1) : 0;
        u->contactLists[kListInReach].Clear();
        if (c.inReach) u->contactLists[kListInReach].Add(5, a, false);
        u->ClearRoute();
        if (c.routeHeld) {
            ASSERT_TRUE(u->PlanRoute(uLeader, elsewhere, plain, false, nullptr));
            if (c.inStep) u->route.current = u->route.waypoints.First();
        }
        const int32_t queryBefore = u->route.queryFlags;
        ASSERT_NE(u->orders->Push(kOrderApproach, a, nullptr, nullptr), nullptr);
        u->orders->Top()->counter = c.counter;

        u->RunOrderAction();

        const OrderEntry& e = *u->orders->Top();
        EXPECT_EQ(e.state, kOrderApproach);
        EXPECT_EQ(e.counter, c.counterAfter);
        EXPECT_EQ(u->orders->ticks, 1);
        if (c.expect == kCountsDown) {
            EXPECT_EQ(u->flags & kUnitPushed, c.flags & kUnitPushed);
        } else {
            EXPECT_FALSE(u->flags & kUnitPushed);
        }
        if (c.expect != kPlans) {
            // Nothing planned: the route is the one held before.
            if (c.routeHeld) {
                EXPECT_EQ(PlannedGoal(u->route), elsewhere);
                EXPECT_EQ(u->route.queryFlags, queryBefore);
            } else {
                EXPECT_EQ(u->route.nodes.Count(), 0);
            }
            continue;
        }
        EXPECT_EQ(PlannedGoal(u->route), c.goal);
        EXPECT_EQ(u->route.queryFlags, c.query);
        // The route starts where the unit's leader stands.
        ASSERT_GT(u->route.nodes.Count(), 0);
        ASSERT_NE(u->route.nodes.First()->cell, nullptr);
        EXPECT_EQ(u->route.nodes.First()->cell, &g->CellOfPoint(uLeader));
        EXPECT_EQ(u->route.current, u->route.nodes.First());
    }
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    EXPECT_EQ(GetOrderQueueFaults().basePops, 0u);
    harness->Release();
}

}  // namespace
