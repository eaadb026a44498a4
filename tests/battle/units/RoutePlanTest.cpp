// Route planning: the kept routes a search that names a cache index takes
// instead of searching, routes through via points (searched or walked
// straight), the three tries of a unit's plan and the re-plans that wait
// until the unit's route is in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/battle/FieldKit.h"
#include "tests/battle/SceneKit.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"

namespace {

using namespace battle;

using CellList = std::vector<std::pair<int, int>>;

CellList PlanCells(const UnitRoute& r) {
    CellList v;
    for (RouteNode* n = r.nodes.First(); n; n = n->next) v.emplace_back(n->cell->x + 64, n->cell->y + 64);
    return v;
}

// A mover with route caches of its own.
class CachingMover final : public IPathMover {
public:
    int32_t Side() const override { return 0; }
    int32_t UnitIndex() const override { return 0; }
    bool IsExemptFromUnitBlocking() const override { return false; }
    bool MayEnterRestricted() const override { return false; }
    bool CrossesSlopes() const override { return false; }
    uint32_t FriendsMask() const override { return 1; }
    uint32_t EnemyMask() const override { return 0xFFFF0000u; }
    int32_t Spacing() const override { return 2; }
    RouteRings* OwnRouteRings() const override { return &rings; }
    mutable RouteRings rings;
};

class RouteCacheTest : public GroundFixture {
protected:
    void SetUp() override {
        Fill(110, 90, 1, 20, 8);  // a wall from y 90 to 109, between x 100 and 120
        ASSERT_EQ(Build(), 1);
        GetPathSearchStats() = {};
    }
    // Enemies standing (layer 2) on the cells of the route's middle third.
    void Crowd(const CellList& cells) {
        for (std::size_t i = cells.size() / 3; i < 2 * cells.size() / 3; ++i)
            grid.SetSpreadLayers(grid.CellAt(cells[i].first, cells[i].second), 1u << 20, 0);
    }
    static constexpr uint32_t kAvoidEnemies = kQuerySoftEnemies | kQuerySoftIsHard;
};

TEST_F(RouteCacheTest, ASearchBetweenTheSameCellsTakesTheKeptRoute) {
    CachingMover m;
    const Vec2 from = Centre(100, 100), to = Centre(120, 100);
    UnitRoute first;
    ASSERT_TRUE(FindRoute(grid, from, first, to, &m, kAvoidEnemies, false, 0));
    const CellList cells = PlanCells(first);
    ASSERT_GE(cells.size(), 20u);
    EXPECT_EQ(GetPathSearchStats().keptRoutesStored, 1u);
    EXPECT_EQ(grid.RouteCaches().ring[0].Held(), 1);
    EXPECT_EQ(m.rings.ring[0].Held(), 1);
    EXPECT_EQ(grid.RouteCaches().ring[1].Held(), 0);

    // Enemies now stand on the route: a search goes round them ...
    Crowd(cells);
    UnitRoute fresh;
    ASSERT_TRUE(FindRoute(grid, from, fresh, to, &m, kAvoidEnemies, false));
    EXPECT_NE(PlanCells(fresh), cells);
    // ... while a re-plan through the cache takes the route kept, also from
    // and to other points of the same two cells.
    for (const auto& [a, b] : {std::pair{from, to}, std::pair{Vec2{from.x - 9000, from.y + 7000}, Vec2{to.x + 20000, to.y - 3000}}}) {
        UnitRoute again;
        again.nodes.PushBack(grid, &grid.CellAt(70, 70), {});  // a held route is replaced
        ASSERT_TRUE(FindRoute(grid, a, again, b, &m, kAvoidEnemies, false, 0));
        EXPECT_EQ(PlanCells(again), cells);
        EXPECT_EQ(again.current, again.nodes.First());
        EXPECT_EQ(again.finalPoint, CBtlGroundGrid::Corner(grid.CellAt(120, 100))) << "the goal cell's corner";
        ASSERT_EQ(again.waypoints.Count(), 1);
        EXPECT_EQ(again.waypoints.First()->x, to.x) << "the kept route's waypoint";
        EXPECT_EQ(again.waypointCount, 1);
        EXPECT_EQ(again.waypointTo[0], to);
    }
    EXPECT_EQ(GetPathSearchStats().keptRoutesTaken, 2u);
    EXPECT_EQ(GetPathSearchStats().keptRoutesStored, 1u) << "a kept route taken is not stored again";
    // The other ring, another goal cell, another start cell: searched.
    for (const auto& [ring, a, b] : {std::tuple{1, from, to}, std::tuple{0, from, Centre(121, 100)},
                                     std::tuple{0, Centre(99, 100), to}}) {
        UnitRoute other;
        ASSERT_TRUE(FindRoute(grid, a, other, b, &m, kAvoidEnemies, false, ring));
        EXPECT_NE(PlanCells(other), cells);
    }
    EXPECT_EQ(GetPathSearchStats().keptRoutesTaken, 2u);
    // The ends are settled before the caches are asked: a goal now blocked fails.
    grid.SetSpreadLayers(grid.CellAt(120, 100), 1u << 20, 0);
    UnitRoute blocked;
    EXPECT_FALSE(FindRoute(grid, from, blocked, to, &m, kAvoidEnemies, false, 0));
}

TEST_F(RouteCacheTest, TheUnitsOwnCacheAnswersWhenTheGridsHasNone) {
    CachingMover m;
    FakeMover plain;
    plain.enemies = 0xFFFF0000u;
    const Vec2 from = Centre(100, 100), to = Centre(120, 104);
    UnitRoute first;
    // A mode bit passed as the index names the second ring.
    ASSERT_TRUE(FindRoute(grid, from, first, to, &m, kAvoidEnemies, false, 0x800));
    const CellList cells = PlanCells(first);
    EXPECT_EQ(grid.RouteCaches().ring[1].Held(), 1);
    EXPECT_EQ(m.rings.ring[1].Held(), 1);
    Crowd(cells);
    grid.RouteCaches().ring[1].Clear(grid.BuildSerial());
    UnitRoute own, stranger;
    ASSERT_TRUE(FindRoute(grid, from, own, to, &m, kAvoidEnemies, false, 1));
    EXPECT_EQ(PlanCells(own), cells);
    ASSERT_TRUE(FindRoute(grid, from, stranger, to, &plain, kAvoidEnemies, false, 1));
    EXPECT_NE(PlanCells(stranger), cells) << "a mover without the route searches";
    // A new build of the grid forgets every kept route, the unit's too.
    ASSERT_EQ(Build(), 1);
    Crowd(cells);
    EXPECT_EQ(grid.RouteCaches().ring[1].Held(), 0);
    UnitRoute rebuilt;
    ASSERT_TRUE(FindRoute(grid, from, rebuilt, to, &m, kAvoidEnemies, false, 1));
    EXPECT_NE(PlanCells(rebuilt), cells);
}

TEST_F(RouteCacheTest, ARingKeepsTheLast32Routes) {
    CachingMover m;
    std::vector<CellList> kept;
    for (int k = 0; k < 33; ++k) {
        UnitRoute r;
        ASSERT_TRUE(FindRoute(grid, Centre(100, 100), r, Centre(120, 70 + k), &m, kAvoidEnemies, false, 0));
        kept.push_back(PlanCells(r));
        EXPECT_EQ(grid.RouteCaches().ring[0].Cursor(), (k + 1) % 32);
        EXPECT_EQ(m.rings.ring[0].Cursor(), (k + 1) % 32);
    }
    EXPECT_EQ(grid.RouteCaches().ring[0].Held(), 32);
    // Enemies on every route kept: a search would go round them.
    for (const CellList& cells : kept) Crowd(cells);
    for (int k : {1, 17, 32, 0}) {  // hits first: a search stores its route over the oldest
        SCOPED_TRACE(k);
        UnitRoute r;
        const bool found = FindRoute(grid, Centre(100, 100), r, Centre(120, 70 + k), &m, kAvoidEnemies, false, 0);
        if (k == 0) {
            EXPECT_NE(PlanCells(r), kept[0]) << "the first was overwritten by the 33rd";
        } else {
            EXPECT_TRUE(found);
            EXPECT_EQ(PlanCells(r), kept[static_cast<std::size_t>(k)]);
        }
    }
}

TEST_F(RouteCacheTest, AKeptRouteJoinsTheLegsBeforeIt) {
    CachingMover m;
    const Vec2 a = Centre(100, 100), b = Centre(120, 100), c = Centre(125, 110);
    UnitRoute leg;
    ASSERT_TRUE(FindRoute(grid, b, leg, c, &m, 0, false, 0));
    UnitRoute r;
    ASSERT_TRUE(FindRoute(grid, a, r, b, &m, 0, false));
    const int32_t before = r.nodes.Count();
    ASSERT_TRUE(FindRoute(grid, b, r, c, &m, 0, true, 0));
    EXPECT_EQ(GetPathSearchStats().keptRoutesTaken, 1u);
    EXPECT_EQ(r.nodes.Count(), before + leg.nodes.Count());
    EXPECT_EQ(r.waypointCount, 2);
    EXPECT_EQ(r.waypointFrom[1], b);
    EXPECT_EQ(r.waypointTo[1], c);
    EXPECT_EQ(r.waypoints.Count(), 2);
    EXPECT_EQ(r.current, r.nodes.First());
}

// --- via points ---------------------------------------------------------------------------

TEST_F(RouteCacheTest, ARouteThroughViaPoints) {
    FakeMover m;
    const Vec2 start = Centre(100, 100);
    const std::vector<Vec2> via = {Centre(100, 80), Centre(125, 80)};
    const Vec2 goal = Centre(125, 100);
    UnitRoute r;
    r.nodes.PushBack(grid, &grid.CellAt(70, 70), {});  // emptied first
    ASSERT_TRUE(FindRouteViaPoints(grid, start, r, goal, &m, kQueryLevel, via));
    EXPECT_EQ(r.queryFlags, static_cast<int32_t>(kQueryLevel));
    // Leg by leg: each a search from the end of the one before.
    UnitRoute legs;
    ASSERT_TRUE(FindRoute(grid, start, legs, via[0], &m, kQueryLevel, false));
    ASSERT_TRUE(FindRoute(grid, via[0], legs, via[1], &m, kQueryLevel, true));
    ASSERT_TRUE(FindRoute(grid, via[1], legs, goal, &m, kQueryLevel, true));
    EXPECT_EQ(PlanCells(r), PlanCells(legs));
    EXPECT_EQ(PlanCells(r).front(), (std::pair<int, int>{100, 100}));
    EXPECT_EQ(PlanCells(r).back(), (std::pair<int, int>{125, 100}));
    ASSERT_EQ(r.waypointCount, 3);
    EXPECT_EQ(r.waypointTo[0], via[0]);
    EXPECT_EQ(r.waypointFrom[1], via[0]);
    EXPECT_EQ(r.waypointTo[1], via[1]);
    EXPECT_EQ(r.waypointTo[2], goal);
    EXPECT_EQ(r.waypoints.Count(), 3);
    EXPECT_EQ(r.finalPoint, goal);
    // Each leg ends in the node of its goal's cell.
    for (int32_t k = 0; k < 3; ++k) {
        const Vec2 end = k < 2 ? via[static_cast<std::size_t>(k)] : goal;
        ASSERT_NE(r.legEnd[k], nullptr);
        EXPECT_EQ(r.legEnd[k]->cell, &grid.CellOfPoint(end));
        EXPECT_TRUE(r.EndsLeg(r.legEnd[k]));
    }
    EXPECT_EQ(r.legEnd[2], r.nodes.Last());
    EXPECT_FALSE(r.EndsLeg(r.nodes.First()));
    // A via point walled in fails the whole route.
    Fill(140, 140, 5, 1, 8);
    Fill(140, 144, 5, 1, 8);
    Fill(140, 140, 1, 5, 8);
    Fill(144, 140, 1, 5, 8);
    ASSERT_EQ(Build(), 1);
    const std::vector<Vec2> shut = {Centre(142, 142)};
    EXPECT_FALSE(FindRouteViaPoints(grid, start, r, goal, &m, 0, shut));
}

TEST_F(RouteCacheTest, StraightLegsThroughViaPoints) {
    FakeMover m;  // spacing 2: the last leg's goal is pushed 2 x 10,240 on
    const Vec2 start = Centre(100, 120);
    const std::vector<Vec2> via = {Centre(100, 130)};
    const Vec2 goal = Centre(120, 130);
    UnitRoute r;
    ASSERT_TRUE(FindRouteViaPoints(grid, start, r, goal, &m, kQueryStraight, via));
    EXPECT_EQ(r.queryFlags, static_cast<int32_t>(kQueryStraight));
    CellList expected;
    for (int y = 120; y <= 130; ++y) expected.emplace_back(100, y);
    for (int x = 100; x <= 120; ++x) expected.emplace_back(x, 130);
    EXPECT_EQ(PlanCells(r), expected) << "two straight lines, the via cell in both";
    const Vec2 pushed = CBtlGroundGrid::Corner(grid.CellOfPoint({goal.x + 2 * 10240, goal.y}));
    EXPECT_EQ(r.finalPoint, pushed);
    ASSERT_EQ(r.waypointCount, 2);
    EXPECT_EQ(r.waypointTo[0], via[0]);
    EXPECT_EQ(r.waypointTo[1], pushed);
    // A straight leg into the wall goes on by a search round it.
    const std::vector<Vec2> across = {Centre(115, 100)};
    ASSERT_TRUE(FindRouteViaPoints(grid, Centre(105, 100), r, goal, &m, kQueryStraight, across));
    for (const auto& c : PlanCells(r)) EXPECT_FALSE(grid.CellAt(c.first, c.second).flags & kCellImpassable);
    // A leg of no length fails.
    const std::vector<Vec2> here = {Centre(105, 100)};
    EXPECT_FALSE(FindRouteViaPoints(grid, Centre(105, 100), r, goal, &m, kQueryStraight, here));
}

// --- a unit's plans ---------------------------------------------------------------------------

class UnitPlanTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        GetOrderQueueFaults() = {};
        ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
        UnitManager& m = harness->Units();
        g = m.Context().grid;
        u = m.GetActiveUnit(0);
        for (int32_t i = 16; i < 32 && !a; ++i) a = m.GetActiveUnit(i);
        ASSERT_TRUE(g && u && a);
        S().playerSideMask = 0;  // both sides AI-run
        u->flags &= ~(kUnitMoved | kUnitPushed | kUnitApproaching);
        u->contactLists[kListInReach].Clear();
    }
    void TearDown() override {
        EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
        EXPECT_EQ(GetOrderQueueFaults().basePops, 0u);
        harness->Release();
        SceneWorld::TearDown();
    }
    static Vec2 LeaderOf(const IBtlFocusableObj& o) {
        Vec2 p;
        return o.GetPosition(p);
    }
    // The goal the route was last planned to (the waypoint table keeps it unadjusted).
    static Vec2 PlannedGoal(const UnitRoute& r) {
        return r.waypointCount > 0 ? r.waypointTo[r.waypointCount - 1] : Vec2{-1, -1};
    }
    // A free point near p for the unit.
    Vec2 FreeNear(Vec2 p) {
        Vec2 out{};
        EXPECT_TRUE(FindFreeCellNear(*u, p, out));
        return out;
    }

    CBtlGroundGrid* g = nullptr;
    CUnitFormation* u = nullptr;
    CUnitFormation* a = nullptr;
};

// A leader on his way home, a unit closing on a routed enemy leader and a
// provoked unit: each asks for a route avoiding the units in its way. When
// every such route is shut (the goal's cell is taken), the plan takes the
// route of the search with the flags as given.
TEST_F(UnitPlanTest, AnAvoidingPlanThatFailsFallsBackToThePlainSearch) {
    const int32_t plain = u->routeSearchFlags;
    const Vec2 uLeader = LeaderOf(*u);
    const Vec2 elsewhere = FreeNear({uLeader.x + 409600, uLeader.y});
    const Vec2 away = FreeNear({uLeader.x, uLeader.y + 409600});
    // The routed leader's way home: the approach aims at its fifth node.
    const CBtlObjHeadQuarters* aHq = harness->Objects().headquartersBySide[static_cast<std::size_t>(a->side)];
    ASSERT_NE(aHq, nullptr);
    a->flags |= kUnitLeaderOnly;
    ASSERT_TRUE(a->PlanRoute(LeaderOf(*a), aHq->position, a->routeSearchFlags, false, nullptr));
    Vec2 fifth{-1, -1};
    int32_t nodes = 0;
    for (RouteNode* n = a->route.current; n && n->cell && nodes < 5; n = n->next, ++nodes) fifth = CellCentre(*n->cell);
    ASSERT_EQ(nodes, 5);

    enum Kind { kLeaderHome, kRoutedEnemy, kProvoked };
    struct Case {
        const char* name;
        Kind kind;
        Vec2 goal;
        uint32_t standing;  // the unit bit standing on the goal's cell (layer 2)
        int32_t query;      // the flags of the search that found the route
    };
    const uint32_t enemy = 1u << (a->unitIndex & 31);
    const uint32_t friendBit = 1u << ((u->unitIndex + 1) & 15);
    const Case cases[] = {
        {"a leader going home", kLeaderHome, u->HomePoint(), enemy, 386},
        {"a unit closing on a routed leader", kRoutedEnemy, fifth, enemy, plain | 2},
        {"a provoked unit", kProvoked, away, friendBit, plain | 0xC},
        // Nothing in the way: the avoiding search finds the route.
        {"a leader going home, the way free", kLeaderHome, u->HomePoint(), 0, 386 | 0x10},
        {"a unit closing on a routed leader, the way free", kRoutedEnemy, fifth, 0, plain | 2 | 0x10},
        {"a provoked unit, the way free", kProvoked, away, 0, plain | 0xC | 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroundCell& goalCell = g->CellOfPoint(c.goal);
        const uint32_t layer2 = goalCell.layers[2], layer3 = goalCell.layers[3];
        g->SetSpreadLayers(goalCell, layer2 | c.standing, layer3);
        u->orders->Reset();
        u->ClearRoute();
        u->flags &= ~(kUnitMoved | kUnitPushed | kUnitApproaching);
        switch (c.kind) {
        case kLeaderHome:
            ASSERT_NE(u->orders->Push(kOrderLeaderReturning, nullptr, nullptr, nullptr), nullptr);
            break;
        case kRoutedEnemy:
            // A route held and in step (the unit heads for its waypoint).
            ASSERT_TRUE(u->PlanRoute(uLeader, elsewhere, plain, false, nullptr));
            u->route.current = u->route.waypoints.First();
            ASSERT_NE(u->orders->Push(kOrderApproach, a, nullptr, nullptr), nullptr);
            break;
        case kProvoked:
            ASSERT_TRUE(u->PlanRoute(uLeader, elsewhere, plain, false, nullptr));
            u->route.current = u->route.waypoints.First();
            u->flags |= kUnitApproaching;
            ASSERT_NE(u->orders->Push(kOrderRouteMove, nullptr, &c.goal, nullptr), nullptr);
            u->orders->Top()->counter = 20;
            break;
        }
        u->RunOrderAction();
        g->SetSpreadLayers(goalCell, layer2, layer3);
        EXPECT_EQ(PlannedGoal(u->route), c.goal);
        EXPECT_EQ(u->route.queryFlags, c.query);
        if (u->route.nodes.Count() == 0) {
            ADD_FAILURE() << "no route planned";
            continue;
        }
        EXPECT_EQ(u->route.nodes.First()->cell, &g->CellOfPoint(LeaderOf(*u)));
    }
}

// The route move's re-plan (every 20 ticks or when pushed back) plans a new
// route when the unit holds none, and otherwise only while its route is in
// step: when the node it last reached ends the leg it walks (or it follows
// the leg's waypoint), not while it is on its way along the leg.
TEST_F(UnitPlanTest, ARouteMoveReplansOnlyWhileTheRouteIsInStep) {
    const int32_t plain = u->routeSearchFlags;
    const Vec2 uLeader = LeaderOf(*u);
    const Vec2 held = FreeNear({uLeader.x + 409600, uLeader.y});
    const Vec2 via = FreeNear({uLeader.x + 204800, uLeader.y + 204800});
    const Vec2 target = FreeNear({uLeader.x, uLeader.y + 409600});
    enum Route { kNone, kFirstNode, kLaterNode, kLegEnd, kWaypoint, kFirstLegEnd, kSecondLeg };
    struct Case {
        const char* name;
        Route route;
        int32_t counter;
        uint32_t flags;
        bool plans;
    };
    const Case cases[] = {
        {"no route", kNone, 20, 0, true},
        {"no route, counting", kNone, 3, 0, false},
        {"on the route's first node", kFirstNode, 20, 0, false},
        {"on a later node", kLaterNode, 20, 0, false},
        {"on a later node, pushed back", kLaterNode, 3, kUnitPushed, false},
        {"at the route's end", kLegEnd, 20, 0, true},
        {"at the route's end, pushed back", kLegEnd, 3, kUnitPushed, true},
        {"at the route's end, counting", kLegEnd, 3, 0, false},
        {"following the waypoint", kWaypoint, 20, 0, true},
        {"at the end of the first of two legs", kFirstLegEnd, 20, 0, true},
        {"on the way along the second leg", kSecondLeg, 20, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        u->orders->Reset();
        u->ClearRoute();
        u->flags = (u->flags & ~(kUnitMoved | kUnitPushed | kUnitApproaching)) | c.flags;
        Vec2 planned{-1, -1};
        if (c.route != kNone) {
            ViaPoints points;
            if (c.route == kFirstLegEnd || c.route == kSecondLeg) {
                points.count = 1;
                points.points[0] = via;
            }
            ASSERT_TRUE(u->PlanRoute(uLeader, held, plain, false, &points));
            ASSERT_GE(u->route.nodes.Count(), 4);
            planned = PlannedGoal(u->route);
            RouteNode* first = u->route.nodes.First();
            switch (c.route) {
            case kLaterNode: u->route.current = first->next->next; break;
            case kLegEnd: u->route.current = u->route.nodes.Last(); break;
            case kWaypoint: u->route.current = u->route.waypoints.First(); break;
            case kFirstLegEnd: u->route.current = u->route.legEnd[0]; break;
            case kSecondLeg: u->route.current = u->route.legEnd[0]->next; break;
            default: break;
            }
            ASSERT_NE(u->route.current, nullptr);
        }
        ASSERT_NE(u->orders->Push(kOrderRouteMove, nullptr, &target, nullptr), nullptr);
        u->orders->Top()->counter = c.counter;
        u->RunOrderAction();
        const bool due = c.counter >= 20 || (c.flags & kUnitPushed);
        EXPECT_EQ(u->orders->Top()->counter, due ? 1 : c.counter + 1);
        EXPECT_FALSE(due && (u->flags & kUnitPushed));
        if (c.plans) {
            EXPECT_EQ(PlannedGoal(u->route), target);
        } else if (c.route == kNone) {
            EXPECT_EQ(u->route.nodes.Count(), 0);
        } else {
            EXPECT_EQ(PlannedGoal(u->route), planned) << "the held route stays";
        }
    }
}

// A unit's plan with straight walks through its via points, as the attack
// on restricted ground asks: the last leg's goal is pushed on by the unit's
// spacing when the way beyond it is free.
TEST_F(UnitPlanTest, APlanWithStraightWalksPushesTheLastGoalOn) {
    const Vec2 uLeader = LeaderOf(*u);
    const Vec2 home = CellCentre(g->CellOfPoint(uLeader));
    auto along = [&](Vec2 d, int32_t cells) { return Vec2{home.x + d.x * cells * kCellFixed, home.y + d.y * cells * kCellFixed}; };
    // A free straight line of some cells from the leader's cell, clear two cells beyond.
    Vec2 dir{};
    int32_t length = 0;
    for (const Vec2 d : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}}) {
        for (int32_t cells = 8; cells >= 4 && length == 0; --cells)
            if (LineFree(*u, uLeader, along(d, cells + 2), 0x1140)) dir = d, length = cells;
        if (length != 0) break;
    }
    ASSERT_NE(length, 0);
    const Vec2 goal = along(dir, length);
    ViaPoints via;
    via.count = 1;
    via.points[0] = along(dir, 2);
    ASSERT_TRUE(u->PlanRoute(uLeader, goal, kQueryStraight, false, &via));
    // The goal, a cell's centre, pushed on by the spacing (at most four
    // tenths of 25,600) lands in the next cell, at its corner.
    const int32_t push = std::min(UnitMover(*u).Spacing(), 4) * 10240;
    const Vec2 pushed = CBtlGroundGrid::Corner(g->CellOfPoint({goal.x + dir.x * push, goal.y + dir.y * push}));
    EXPECT_EQ(&g->CellOfPoint(pushed), &g->CellOfPoint(along(dir, length + 1)));
    EXPECT_EQ(u->route.finalPoint, pushed);
    ASSERT_EQ(u->route.waypointCount, 2);
    EXPECT_EQ(u->route.waypointTo[0], via.points[0]);
    EXPECT_EQ(u->route.waypointTo[1], pushed);
    EXPECT_EQ(u->route.queryFlags, static_cast<int32_t>(kQueryStraight));
    // Every cell of the two straight lines, the via point's in both.
    EXPECT_EQ(u->route.nodes.Count(), 3 + length);
}

}  // namespace
