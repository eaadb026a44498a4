// Path search over hand-made ground: the passability tests by query flag,
// the search's edge cases, golden routes, straight walks and reachability.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/battle/FieldKit.h"

namespace {

using namespace battle;

// Reads a route back as map coordinates, in walking order. A cell stores its place counted from
// the grid's corner, while CellAt, Fill and the terrain codes count from the map's, so 64 is added
// to both axes. A node that reads (36, 36) comes out as (100, 100), and the results can go
// straight back into CellAt.
std::vector<std::pair<int, int>> Cells(const UnitRoute& r) {
    std::vector<std::pair<int, int>> v;
    for (RouteNode* n = r.nodes.First(); n; n = n->next) v.emplace_back(n->cell->x + 64, n->cell->y + 64);
    return v;
}

class PathFixture : public GroundFixture {};

// Most rules are tested in pairs that change one thing, the mover, the query flag or the level, so
// a failing line points at the rule that broke. Objects and terrain are both laid out before
// Build, which turns them into cells.
TEST_F(PathFixture, BlockedByQueryFlags) {
    objects.hq[0] = {true, 80, 80, 0, 1};
    objects.forts.push_back({true, 100, 100, 1, 50});
    objects.gates.push_back({true, 120, 120, 1, 200});
    Fill(80, 80, 8, 8, 1);
    Fill(100, 100, 6, 6, 3);
    Fill(120, 120, 2, 2, 11);
    terrain.SetTerrainCode(130, 130, 8);   // wall
    terrain.SetTerrainCode(140, 140, 9);   // restricted water, level 4, orthogonal
    terrain.SetTerrainCode(150, 150, 18);  // ramp
    Fill(160, 160, 1, 1, 28);              // level 3
    ASSERT_EQ(Build(), 1);
    FakeMover side0, side1;
    // Side 1's units start at index 16, so side and index have to be set together. The default
    // mover stands for side 0.
    side1.side = 1;
    side1.index = 16;
    const GroundCell& camp = grid.CellAt(83, 83);
    const GroundCell& fort = grid.CellAt(102, 102);
    const GroundCell& gate = grid.CellAt(120, 120);
    const GroundCell& wall = grid.CellAt(130, 130);
    const GroundCell& water = grid.CellAt(140, 140);
    const GroundCell& ramp = grid.CellAt(150, 150);
    const GroundCell& high = grid.CellAt(160, 160);
    const GroundCell& open = grid.CellAt(170, 100);
    // level is the level the mover comes from. It matters only when q holds kQueryLevel: the cell
    // at level 3 is refused from level 0 and allowed from level 2, and without the flag it is open
    // even from level 0.
    struct Case { const char* what; const GroundCell* cell; const IPathMover* m; uint32_t q; int32_t level; bool blocked; };
    const Case cases[] = {
        {"wall", &wall, nullptr, 0, 0, true},
        {"open ground", &open, &side0, 0xFFFF, 0, false},
        {"side 0 in its camp", &camp, &side0, 0, 0, false},
        {"side 1 in side 0's camp", &camp, &side1, 0, 0, true},
        {"no mover in a camp", &camp, nullptr, 0, 0, false},
        {"side 0 in a durable side-1 fort", &fort, &side0, 0, 0, true},
        {"side 1 in its own fort", &fort, &side1, 0, 0, false},
        {"closed gate, gate test", &gate, &side0, kQueryGate, 0, true},
        {"closed gate, owner", &gate, &side1, kQueryGate, 0, false},
        {"closed gate, no gate test", &gate, &side0, 0, 0, false},
        {"restricted water", &water, &side0, 0, 0, true},
        {"ramp, slopes refused", &ramp, &side1, kQueryNoSlopes, 0, true},
        {"ramp, flag needed", &ramp, &side1, kQuerySlopesNeedFlag, 0, true},
        {"ramp, free", &ramp, &side1, 0, 0, false},
        {"level 3 from level 0", &high, nullptr, kQueryLevel, 0, true},
        {"level 3 from level 2", &high, nullptr, kQueryLevel, 2, false},
        {"level 3, no level test", &high, nullptr, 0, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsCellBlocked(grid, c.m, *c.cell, c.q, c.level), c.blocked) << c.what;
    // Changes copies, so side0 and side1 keep the meaning they had in the table for the checks
    // further down.
    FakeMover restricted = side0;
    restricted.restricted = true;
    EXPECT_FALSE(IsCellBlocked(grid, &restricted, water, 0, 4));
    FakeMover climber = side1;
    climber.slopes = true;
    EXPECT_FALSE(IsCellBlocked(grid, &climber, ramp, kQuerySlopesNeedFlag, 0));
    // Durability is read from the object at the time of the query: no Build runs between this
    // change and the check, yet the fort opens at once. The gate below behaves the same way.
    objects.forts[0].durability = 0;
    EXPECT_FALSE(IsCellBlocked(grid, &side0, fort, 0, 0)) << "a broken fort lets anyone in";
    objects.gates[0].durability = 0;
    EXPECT_FALSE(IsCellBlocked(grid, &side0, gate, kQueryGate, 0));
}

// A layer is a mask with one bit per unit index. The mover is bit 2, its friends are bits 0 and 1,
// its enemies bits 16 to 31, so bit 20 is an enemy and bits 3, 5 and 9 are neither friend nor
// enemy. A soft block alone leaves the cell passable; kQuerySoftIsHard turns it into a real one.
TEST_F(PathFixture, UnitsBlockByLayerAndQuery) {
    ASSERT_EQ(Build(), 1);
    GroundCell& c = grid.CellAt(100, 100);
    FakeMover m;
    m.index = 2;
    m.friends = 0x3;
    m.enemies = 0xFFFF0000u;
    struct Case { uint32_t layer2, layer3; uint32_t q; bool soft, blocked; };
    // The last rows set the two soft flags apart. Bit 9 alone is soft under kQuerySoftOwnSide but
    // not under kQuerySoftStrangers, and adding friend bit 0 to the same cell lifts the own-side
    // block again.
    const Case cases[] = {
        {0, 0, 0xF, false, false},
        {1u << 20, 0, kQuerySoftEnemies, true, false},
        {1u << 20, 0, kQuerySoftEnemies | kQuerySoftIsHard, true, true},
        {0, 1u << 20, kQueryLayer3Enemies, false, true},
        {0, 1u << 5, kQueryLayer3Enemies, false, false},
        {1u << 2, 0, kQuerySoftStrangers | kQuerySoftOwnSide, false, false},  // only the mover itself
        {1u << 3, 0, kQuerySoftStrangers | kQuerySoftOwnSide, true, false},
        {1u << 1, 0, kQuerySoftStrangers, true, false},   // a friend stands there
        {1u << 9, 0, kQuerySoftStrangers, false, false},
        {1u << 9, 0, kQuerySoftOwnSide, true, false},     // own side, no friend
        {(1u << 9) | 1u, 0, kQuerySoftOwnSide, false, false},
    };
    for (const Case& k : cases) {
        // Each pass overwrites both layers of the one cell, so nothing is carried from one case to
        // the next.
        grid.SetSpreadLayers(c, k.layer2, k.layer3);
        EXPECT_EQ(IsCellSoftBlocked(grid, &m, c, k.q), k.soft) << k.layer2 << " " << k.q;
        EXPECT_EQ(IsCellBlocked(grid, &m, c, k.q, 0), k.blocked) << k.layer2 << " " << k.q;
    }
    // Exemption is tried at its hardest, with an enemy in both layers and all sixteen low query
    // flags set, and it has to win over both tests.
    m.exempt = true;
    grid.SetSpreadLayers(c, 1u << 20, 1u << 20);
    EXPECT_FALSE(IsCellSoftBlocked(grid, &m, c, 0xFFFF));
    EXPECT_FALSE(IsCellBlocked(grid, &m, c, 0xFFFF, 0));
    terrain.SetTerrainCode(110, 110, 9);
    ASSERT_EQ(Build(), 1);
    // The orthogonal block comes from the ground and not from units, so it has to hold with no
    // mover at all.
    EXPECT_TRUE(IsCellSoftBlocked(grid, nullptr, grid.CellAt(110, 110), kQuerySoftOrthogonal));
}

// A straight step costs 51200 and a diagonal one 72406, about 1.414 times as much. Special ground
// multiplies the cost according to the cell being entered: 256 for costly ground, giving 13107200.
TEST_F(PathFixture, StepCosts) {
    terrain.SetTerrainCode(101, 100, 10);  // costly
    objects.gates.push_back({true, 120, 120, 1, 200});
    Fill(120, 120, 2, 2, 11);
    ASSERT_EQ(Build(), 1);
    FakeMover m;
    const GroundCell& a = grid.CellAt(100, 100);
    EXPECT_EQ(GetStepCost(grid, a, grid.CellAt(100, 101), &m, 0), 51200);
    EXPECT_EQ(GetStepCost(grid, a, grid.CellAt(101, 101), &m, 0), 72406);
    EXPECT_EQ(GetStepCost(grid, a, grid.CellAt(101, 100), &m, 0), 51200 * 256);
    const GroundCell& g = grid.CellAt(120, 120);
    const GroundCell& beside = grid.CellAt(119, 120);
    // One and the same step onto another side's gate has three prices, chosen by the query: 256
    // times, 8 times or the plain cost. With no gate flag the gate is priced like open ground.
    EXPECT_EQ(GetStepCost(grid, beside, g, &m, kQueryCostlyGate), 51200 * 256);
    EXPECT_EQ(GetStepCost(grid, beside, g, &m, kQuerySoftGate), 51200 * 8);
    EXPECT_EQ(GetStepCost(grid, beside, g, &m, 0), 51200);
}

// Pins exact cells, so a change in how the search breaks ties or orders neighbours shows up here
// even when the new route is just as short.
TEST_F(PathFixture, GoldenRoutesOnOpenGround) {
    ASSERT_EQ(Build(), 1);
    FakeMover m;
    UnitRoute r;
    ASSERT_TRUE(FindRoute(grid, Centre(100, 100), r, Centre(105, 100), &m, 0, false));
    // Start and goal cells are both part of the route: five steps make six nodes.
    EXPECT_EQ(Cells(r), (std::vector<std::pair<int, int>>{{100, 100}, {101, 100}, {102, 100}, {103, 100}, {104, 100}, {105, 100}}));
    EXPECT_EQ(r.finalPoint, Centre(105, 100));
    EXPECT_EQ(r.current, r.nodes.First());
    ASSERT_EQ(r.waypoints.Count(), 1);
    EXPECT_EQ(r.waypoints.First()->x, Centre(105, 100).x);
    EXPECT_EQ(r.waypointCount, 1);
    r.Clear();
    ASSERT_TRUE(FindRoute(grid, Centre(100, 100), r, Centre(103, 103), &m, 0, false));
    EXPECT_EQ(Cells(r), (std::vector<std::pair<int, int>>{{100, 100}, {101, 101}, {102, 102}, {103, 103}}));
    // keep: a second leg is appended.
    ASSERT_TRUE(FindRoute(grid, Centre(103, 103), r, Centre(103, 105), &m, 0, true));
    // Four cells of the first leg and three of the second, (103, 103), (103, 104) and (103, 105).
    // The cell where the legs meet is held twice, so code that walks a kept route has to cope with
    // two nodes in a row on the same cell.
    EXPECT_EQ(r.nodes.Count(), 7);
    EXPECT_EQ(r.waypointCount, 2);
    // Entry 1 belongs to the second leg and holds the point that leg started from.
    EXPECT_EQ(r.waypointFrom[1], Centre(103, 103));
}

// Success does not promise a node. The goal lies a few units from the cell's corner and the start
// at its centre, but both fall in the same cell, so there is nothing to walk and a caller must not
// take the first node unchecked.
TEST_F(PathFixture, SameCellSucceedsWithoutNodes) {
    ASSERT_EQ(Build(), 1);
    UnitRoute r;
    EXPECT_TRUE(FindRoute(grid, Centre(100, 100), r, {100 * kCellFixed + 5, 100 * kCellFixed + 9}, nullptr, 0, false));
    EXPECT_EQ(r.nodes.Count(), 0);
    EXPECT_EQ(r.waypointCount, 0);
}

TEST_F(PathFixture, AGoalOnAWallIsPulledBackTowardTheStart) {
    Fill(110, 90, 1, 30, 8);
    ASSERT_EQ(Build(), 1);
    UnitRoute r;
    FakeMover m;
    ASSERT_TRUE(FindRoute(grid, Centre(100, 100), r, Centre(110, 100), &m, 0, false));
    // The wall fills x 110, so coming from x 100 the nearest free cell before it is x 109.
    EXPECT_EQ(Cells(r).back(), (std::pair<int, int>{109, 100}));
    // A goal that was moved ends on the new cell's corner, not its centre, and FindRoute agrees
    // with AdjustTarget on that point. A goal that was free keeps its exact place, as the last
    // check shows.
    EXPECT_EQ(r.finalPoint, CBtlGroundGrid::Corner(grid.CellAt(109, 100)));
    EXPECT_EQ(AdjustTarget(grid, Centre(110, 100), Centre(100, 100), &m, 0), CBtlGroundGrid::Corner(grid.CellAt(109, 100)));
    EXPECT_EQ(AdjustTarget(grid, Centre(104, 100), Centre(100, 100), &m, 0), Centre(104, 100)) << "a free target stays";
}

// Checks a rule for each step rather than a fixed list of cells: from a cell with a blocked cell
// among its eight neighbours, the next step may not be diagonal, which keeps routes from cutting
// wall corners.
TEST_F(PathFixture, RoutesBesideWallsStepOnlyOrthogonally) {
    Fill(110, 80, 1, 40, 8);  // wall from y 80 to 119
    ASSERT_EQ(Build(), 1);
    UnitRoute r;
    FakeMover m;
    ASSERT_TRUE(FindRoute(grid, Centre(105, 100), r, Centre(115, 100), &m, 0, false));
    const auto cells = Cells(r);
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells.back(), (std::pair<int, int>{115, 100}));
    for (std::size_t i = 1; i < cells.size(); ++i) {
        const GroundCell& from = grid.CellAt(cells[i - 1].first, cells[i - 1].second);
        bool blockedNeighbour = false;
        // Looks at the three by three block around the cell being left. kQueryLevel with that
        // cell's own level makes a neighbour count as blocked also when the height between the two
        // is too great.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                blockedNeighbour |= IsCellBlocked(grid, &m, grid.CellAt(cells[i - 1].first + dx, cells[i - 1].second + dy),
                                                  kQueryLevel, from.level);
        // Sum of the moves on both axes: 1 for an orthogonal step, 2 for a diagonal one. From
        // (109, 100) beside the wall, (109, 99) gives 1 and would pass, (108, 99) gives 2 and
        // would fail.
        const int steps = std::abs(cells[i].first - cells[i - 1].first) + std::abs(cells[i].second - cells[i - 1].second);
        if (blockedNeighbour) {
            EXPECT_EQ(steps, 1) << "from " << cells[i - 1].first << "," << cells[i - 1].second;
        }
    }
    for (const auto& c : cells) EXPECT_FALSE(grid.CellAt(c.first, c.second).flags & kCellImpassable) << "never through the wall";
    // Rows 79 and 120 are the first free ones past the wall's ends. A route moves one row at most
    // per step, so it can't get round without touching one of them.
    EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [](const auto& c) { return c.second == 79 || c.second == 120; }))
        << "around an end of the wall";
}

// In the first two searches the straight line along y 100 runs through the building, so the route
// has to bend around it. The camp covers x 100 to 107, the fort x 120 to 125.
TEST_F(PathFixture, CampsAndFortsKeepStrangersOut) {
    objects.hq[0] = {true, 100, 96, 0, 1};
    objects.forts.push_back({true, 120, 96, 1, 80});
    Fill(100, 96, 8, 8, 1);
    Fill(120, 96, 6, 6, 3);
    ASSERT_EQ(Build(), 1);
    FakeMover side1;
    side1.side = 1;
    side1.index = 16;
    UnitRoute r;
    ASSERT_TRUE(FindRoute(grid, Centre(95, 100), r, Centre(112, 100), &side1, 0, false));
    for (const auto& c : Cells(r)) EXPECT_FALSE(grid.CellAt(c.first, c.second).flags & kCellHq0);
    FakeMover side0;
    r.Clear();
    ASSERT_TRUE(FindRoute(grid, Centre(115, 100), r, Centre(130, 100), &side0, 0, false));
    for (const auto& c : Cells(r)) EXPECT_FALSE(grid.CellAt(c.first, c.second).flags & kCellFort);
    r.Clear();
    // Here the goal itself lies in the camp, at x 103. It is pulled back toward the start to x 99,
    // one cell short of the camp's first column.
    ASSERT_TRUE(FindRoute(grid, Centre(95, 100), r, Centre(103, 100), &side1, 0, false));
    EXPECT_EQ(Cells(r).back(), (std::pair<int, int>{99, 100})) << "a goal inside the enemy camp is pulled back to its edge";
}

// The goal is an open cell inside the ring, so it isn't moved as a goal on a wall would be, and
// the search has to fail. The old route must survive that failure whether or not keep was asked
// for; only a start outside the grid empties it.
TEST_F(PathFixture, UnreachableGoalsFailAndLeaveTheRoute) {
    // A closed ring around (150, 150).
    Fill(145, 145, 11, 1, 8);
    Fill(145, 155, 11, 1, 8);
    Fill(145, 145, 1, 11, 8);
    Fill(155, 145, 1, 11, 8);
    ASSERT_EQ(Build(), 1);
    UnitRoute r;
    ASSERT_TRUE(FindRoute(grid, Centre(100, 100), r, Centre(102, 100), nullptr, 0, false));
    const int before = r.nodes.Count();
    EXPECT_FALSE(FindRoute(grid, Centre(100, 100), r, Centre(150, 150), nullptr, 0, true));
    EXPECT_EQ(r.nodes.Count(), before) << "a failed search leaves the route";
    EXPECT_FALSE(FindRoute(grid, Centre(100, 100), r, Centre(150, 150), nullptr, 0, false));
    EXPECT_EQ(r.nodes.Count(), before) << "the open list ran dry: left as it was";
    // The grid covers 64 to 191 on both axes, so x 10 lies outside it.
    EXPECT_FALSE(FindRoute(grid, Centre(10, 100), r, Centre(100, 100), nullptr, 0, false)) << "start outside the grid";
    EXPECT_EQ(r.nodes.Count(), 0) << "an outside start clears the route unless kept";
}

// A wall across the field at x 128 whose only opening (y 120-121) is of a
// given kind: what lies beyond it is out of reach exactly when no search of the
// mover and query could pass the opening. Restricted ground lies at level 4, so
// its cases stand on level-3 ground.
TEST_F(PathFixture, GoalsBeyondAWallAreOutOfReachUnlessTheOpeningLetsTheMoverThrough) {
    // ground fills the whole field and opening fills the gap, both as terrain codes. An opening of
    // 8 is the wall's own code and closes the gap.
    struct Case {
        const char* what;
        uint8_t ground, opening;
        bool mayEnterRestricted;
        int32_t side;
        uint32_t q;
        bool outOfReach;
    };
    const Case cases[] = {
        {"closed wall", 4, 8, true, 0, 0, true},
        {"open gap", 4, 4, false, 0, kQueryGate | kQueryNoSlopes, false},
        {"restricted ground, kind may not enter", 28, 27, false, 0, 0, true},
        {"restricted ground, kind may enter", 28, 27, true, 0, 0, false},
        {"level step", 4, 28, true, 0, 0, true},
        {"ramp, slopes refused", 4, 20, false, 1, kQueryNoSlopes, true},
        {"ramp, slopes allowed", 4, 20, false, 1, 0, false},
        {"standing gate asked for", 4, 11, false, 0, kQueryGate, true},
        {"standing gate, its owner", 4, 11, false, 1, kQueryGate, false},
        {"standing gate not asked for", 4, 11, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The objects outlive a pass, so a gate from an earlier case would otherwise still stand
        // in the next. The ground is laid over the entire field for the same reason, before the
        // wall goes on top.
        objects.gates.clear();
        for (int x = 64; x < 192; ++x)
            for (int y = 64; y < 192; ++y) terrain.SetTerrainCode(x, y, c.ground);
        Fill(128, 64, 1, 128, 8);
        // A gate takes two by two cells while the wall is one cell thick, so it reaches one column
        // east, to x 129. It also needs an object beside the terrain code, since the owner and the
        // durability come from there.
        if (c.opening == 11) {
            Fill(128, 120, 2, 2, 11);
            objects.gates.push_back({true, 128, 120, 1, 100});
        } else {
            Fill(128, 120, 1, 2, c.opening);
        }
        ASSERT_EQ(Build(), 1);
        FakeMover m;
        m.side = c.side;
        m.index = c.side * 16;
        m.restricted = c.mayEnterRestricted;
        const GroundCell& west = grid.CellAt(100, 90);
        const GroundCell& east = grid.CellAt(160, 170);
        EXPECT_EQ(IsGoalOutOfReach(grid, west, east, &m, c.q), c.outOfReach);
        EXPECT_FALSE(IsGoalOutOfReach(grid, west, grid.CellAt(110, 180), &m, c.q)) << "same side of the wall";
        // The search answers the same, with or without the check.
        const uint64_t answered = GetPathSearchStats().outOfReach;
        UnitRoute r, literal;
        EXPECT_EQ(FindRoute(grid, Centre(100, 90), r, Centre(160, 170), &m, c.q, false), !c.outOfReach);
        EXPECT_EQ(FindRouteReference(grid, Centre(100, 90), literal, Centre(160, 170), &m, c.q, false), !c.outOfReach);
        // The two searches together may add one at most: FindRoute is answered by the check, while
        // the reference search reaches the same result without adding to the count.
        EXPECT_EQ(GetPathSearchStats().outOfReach - answered, c.outOfReach ? 1u : 0u);
    }
}

TEST_F(PathFixture, OutOfReachFollowsGatesStartsOnClosedCellsAndEditedCells) {
    // The wall is two cells thick on purpose. Each wall cell then touches open ground on one side
    // only, which the starts on the wall below depend on, and the gate fills the opening exactly.
    Fill(128, 64, 2, 128, 8);
    Fill(128, 120, 2, 2, 11);
    objects.gates.push_back({true, 128, 120, 1, 100});
    ASSERT_EQ(Build(), 1);
    FakeMover m;
    const GroundCell& west = grid.CellAt(100, 90);
    const GroundCell& east = grid.CellAt(160, 170);
    EXPECT_TRUE(IsGoalOutOfReach(grid, west, east, &m, kQueryGate));
    objects.gates[0].durability = 0;  // broken: open to everybody, no rebuild needed
    EXPECT_FALSE(IsGoalOutOfReach(grid, west, east, &m, kQueryGate));
    // The gate has to stand again, or both sides would be joined and the checks that expect true
    // could not hold.
    objects.gates[0].durability = 100;
    // A start on the wall leaves it for the side its open neighbours lie on.
    EXPECT_FALSE(IsGoalOutOfReach(grid, grid.CellAt(129, 90), east, &m, kQueryGate));
    EXPECT_TRUE(IsGoalOutOfReach(grid, grid.CellAt(129, 90), west, &m, kQueryGate)) << "(129, 90) touches only the east";
    EXPECT_FALSE(IsGoalOutOfReach(grid, grid.CellAt(128, 90), west, &m, kQueryGate));
    // Cells edited by hand count once the grid is told.
    for (int y = 64; y < 192; ++y)
        for (int x : {128, 129}) grid.CellAt(x, y).flags &= ~(kCellImpassable | kCellGate);
    // Unlike a gate's durability, cell flags are not followed live: what was worked out from them
    // has to be dropped after an edit by hand.
    grid.ForgetDerivedCells();
    EXPECT_FALSE(IsGoalOutOfReach(grid, west, east, &m, kQueryGate));
}

// The floods and the cells they open are counted for the searches run in
// full alone: a repeat from the memo and a goal out of reach run none, and the
// same search run again in full opens as many cells.
TEST_F(PathFixture, FloodsAndTheirCellsCountOnlySearchesRunInFull) {
    Fill(128, 64, 2, 128, 8);  // a wall from edge to edge: the east is out of reach from the west
    ASSERT_EQ(Build(), 1);
    // Each call starts from the same cell with a new route and no mover, so two calls differ only
    // in their goal.
    auto search = [&](Vec2 to) {
        UnitRoute r;
        const bool found = FindRoute(grid, Centre(100, 100), r, to, nullptr, 0, false);
        return std::pair<bool, std::size_t>{found, Cells(r).size()};
    };
    // Kept as a copy. The counters run on from earlier searches, so only differences between two
    // copies mean anything.
    const PathSearchStats before = GetPathSearchStats();
    const auto [found, routeCells] = search(Centre(110, 104));
    ASSERT_TRUE(found);
    const PathSearchStats first = GetPathSearchStats();
    EXPECT_EQ(first.floods - before.floods, 1u);
    const uint64_t opened = first.cellsOpened - before.cellsOpened;
    // At least, not exactly: a flood may also open cells that don't end up on the route.
    EXPECT_GE(opened, routeCells) << "every cell of the route was opened";
    // The same search again is a repeat: no flood, no cell opened.
    EXPECT_TRUE(search(Centre(110, 104)).first);
    const PathSearchStats repeat = GetPathSearchStats();
    EXPECT_EQ(repeat.repeats - first.repeats, 1u);
    EXPECT_EQ(repeat.floods, first.floods);
    EXPECT_EQ(repeat.cellsOpened, first.cellsOpened);
    // With the memo emptied it floods again, opening the same cells.
    ForgetRecentRoutes();
    EXPECT_EQ(search(Centre(110, 104)), std::make_pair(true, routeCells));
    const PathSearchStats again = GetPathSearchStats();
    EXPECT_EQ(again.floods - repeat.floods, 1u);
    EXPECT_EQ(again.cellsOpened - repeat.cellsOpened, opened);
    // A goal beyond the wall is answered at once.
    EXPECT_FALSE(search(Centre(160, 100)).first);
    const PathSearchStats beyond = GetPathSearchStats();
    EXPECT_EQ(beyond.outOfReach - again.outOfReach, 1u);
    EXPECT_EQ(beyond.floods, again.floods);
    EXPECT_EQ(beyond.cellsOpened, again.cellsOpened);
}

// Straight on takes ten steps, one of them onto the strip: 9 times 51200 plus 13107200 makes
// 13568000. Passing the strip by row 94 takes ten diagonal and two straight steps, 826460 in all,
// so the longer way wins.
TEST_F(PathFixture, CostlyGroundIsAvoidedWhenADetourIsCheaper) {
    Fill(105, 95, 1, 11, 10);  // a costly strip from y 95 to 105
    ASSERT_EQ(Build(), 1);
    UnitRoute r;
    ASSERT_TRUE(FindRoute(grid, Centre(100, 100), r, Centre(110, 100), nullptr, 0, false));
    for (const auto& c : Cells(r)) EXPECT_FALSE(grid.CellAt(c.first, c.second).flags & kCellCostly);
}

// The ground is open, so the lack of nodes is the only thing that can make this search fail. It
// has to fail as a whole: no nodes, no waypoints and one failure counted.
TEST_F(PathFixture, ARouteThatRunsOutOfNodesFailsWhole) {
    ASSERT_EQ(Build(), 1);
    // Hold all but three nodes.
    std::vector<RouteNode*> held;
    for (int i = 0; i < kRouteNodes - 3; ++i) {
        RouteNode* n = AllocRouteNode(grid);
        ASSERT_NE(n, nullptr);
        n->cell = &grid.CellAt(64, 64);
        held.push_back(n);
    }
    UnitRoute r;
    const uint64_t failures = GetPathSearchStats().nodeFailures;
    EXPECT_FALSE(FindRoute(grid, Centre(100, 100), r, Centre(110, 100), nullptr, 0, false));
    EXPECT_EQ(r.nodes.Count(), 0);
    EXPECT_EQ(r.waypoints.Count(), 0);
    EXPECT_EQ(GetPathSearchStats().nodeFailures, failures + 1);
    for (RouteNode* n : held) FreeRouteNode(n);
    // The same search succeeds once the nodes are back, so a failure for lack of nodes must not be
    // remembered as the answer to it.
    EXPECT_TRUE(FindRoute(grid, Centre(100, 100), r, Centre(110, 100), nullptr, 0, false));
    EXPECT_EQ(r.nodes.Count(), 11);
}

// An 11-cell route needs 24 free nodes. The pool's nodes that were never
// handed out count as free as much as nodes given back; both kinds, and the
// two mixed, are counted exactly.
TEST_F(PathFixture, ARouteCountsNeverUsedAndGivenBackNodesAlike) {
    // Free nodes are kRouteNodes less held plus givenBack. The cases sit right at the limit: 24
    // free finds the route, 23 does not. In the fifth, 12 never used and 12 given back make 24; in
    // the sixth there are 12 and 11, which is one short.
    struct Case {
        int held, givenBack;
        bool found;
    } cases[] = {
        {kRouteNodes - 24, 0, true}, {kRouteNodes - 23, 0, false}, {kRouteNodes, 24, true},
        {kRouteNodes, 23, false},    {kRouteNodes - 12, 12, true}, {kRouteNodes - 12, 11, false},
    };
    for (const Case& c : cases) {
        // The held nodes are never given back one by one; the rebuild starts each case with a full
        // pool.
        ASSERT_EQ(Build(), 1);
        std::vector<RouteNode*> held;
        for (int i = 0; i < c.held; ++i) {
            RouteNode* n = AllocRouteNode(grid);
            ASSERT_NE(n, nullptr);
            n->cell = &grid.CellAt(64, 64);
            held.push_back(n);
        }
        // Gives back places 3, 10, 17 and so on, so the free nodes lie scattered with held ones
        // between them and can't be found as one run.
        for (int i = 0; i < c.givenBack; ++i) FreeRouteNode(held[static_cast<std::size_t>(7 * i + 3)]);
        UnitRoute r;
        EXPECT_EQ(FindRoute(grid, Centre(100, 100), r, Centre(110, 100), nullptr, 0, false), c.found)
            << c.held << " held, " << c.givenBack << " given back";
        EXPECT_EQ(r.nodes.Count(), c.found ? 11 : 0);
        r.Clear();
    }
}

// A route's cells pushed at once take the nodes, in the order, that pushes
// one cell at a time take: on a fresh pool, among nodes given back, past
// the pool's end to its start, and when the pool runs out part way.
TEST_F(PathFixture, CellsPushedAtOnceTakeTheNodesOfPushesOneByOne) {
    struct Case {
        const char* name;
        int held;       // nodes handed out first
        int givenBack;  // of them given back: every 7th from the 4th
        int cells;      // cells pushed
    } cases[] = {
        {"fresh pool", 0, 0, 30},
        {"holes", 400, 50, 120},
        {"past the end", kRouteNodes, 60, 45},
        {"runs out", kRouteNodes, 20, 33},
        {"full", kRouteNodes, 0, 3},
    };
    std::vector<int16_t> lastFirst;
    // Scatters the cells over the grid, starting 17, 148, 279, so that a node given the wrong cell
    // shows in the corners. The list stands last cell first, the order PushBackCells reads it in.
    for (int j = 0; j < 200; ++j) lastFirst.push_back(static_cast<int16_t>((j * 131 + 17) % kGridCells));
    const Vec2 aim{123456, 654321};
    // Everything the two ways of pushing must agree on. Nodes are compared by place in the pool
    // and not by address, as each run builds its own grid, and the cursor and the ready count show
    // that later allocations would go on alike too.
    struct Taken {
        bool whole = false;
        std::vector<std::ptrdiff_t> nodes;  // by place in the pool
        std::vector<std::pair<int, int>> corners;
        int32_t cursor = 0, ready = 0;
        bool operator==(const Taken&) const = default;
    };
    auto run = [&](const Case& c, bool atOnce) {
        // EXPECT and not ASSERT, because the fatal macros return without a value and this lambda
        // returns one. That is why the node is checked for null before use below.
        EXPECT_EQ(Build(), 1);
        for (int i = 0; i < c.held; ++i) {
            RouteNode* n = AllocRouteNode(grid);
            EXPECT_NE(n, nullptr);
            if (n) n->cell = &grid.CellAt(64, 64);
        }
        for (int i = 0; i < c.givenBack; ++i) FreeRouteNode(&grid.RouteNodes()[7 * i + 3]);
        Taken t;
        RouteList list;
        if (atOnce) {
            t.whole = list.PushBackCells(grid, lastFirst.data(), static_cast<std::size_t>(c.cells), aim);
        } else {
            t.whole = true;
            // Counts down so the last entry is pushed first, and stops at the first push that
            // fails. Cells already pushed stay on the list, so the push at once must leave the
            // same part behind when the pool runs out.
            for (int j = c.cells; j-- > 0 && t.whole;)
                t.whole = list.PushBack(grid, &grid.Cells()[static_cast<std::size_t>(lastFirst[static_cast<std::size_t>(j)])], aim);
        }
        for (RouteNode* n = list.First(); n; n = n->next) {
            t.nodes.push_back(n - grid.RouteNodes());
            t.corners.emplace_back(n->x, n->y);
            EXPECT_EQ(n->aimX, aim.x);
            EXPECT_EQ(n->aimY, aim.y);
            // Checks the back link of each following node. For the last node both sides are null.
            EXPECT_EQ(n->next ? n->next->prev : nullptr, n->next ? n : nullptr);
        }
        EXPECT_EQ(list.Count(), static_cast<int32_t>(t.nodes.size()));
        // Read before Clear, which gives the nodes back and could change both values.
        t.cursor = grid.RouteCursor();
        t.ready = grid.RouteNodesReady();
        // The nodes live in the grid's pool, so the list has to let go of them before the grid is
        // released.
        list.Clear();
        grid.Release();
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Taken oneByOne = run(c, false), atOnce = run(c, true);
        EXPECT_EQ(atOnce, oneByOne);
        // Whole exactly when the nodes in use and the new cells fit in the pool. With all held, 60
        // given back and 45 cells there is room; with 20 given back and 33 cells, 13 find no node.
        EXPECT_EQ(atOnce.whole, c.held - c.givenBack + c.cells <= kRouteNodes);
        // Where at least one node is free, something must have been pushed. Without this, two
        // empty results would count as equal.
        if (c.cells > 0 && c.held - c.givenBack < kRouteNodes) {
            EXPECT_FALSE(atOnce.nodes.empty());
        }
    }
}

TEST_F(PathFixture, StraightWalksAndTheirFallback) {
    Fill(110, 95, 1, 11, 8);
    ASSERT_EQ(Build(), 1);
    UnitRoute r;
    Vec2 goal = Centre(100, 108);
    ASSERT_TRUE(WalkStraight(grid, r, Centre(100, 100), goal, nullptr, 0, false));
    EXPECT_EQ(Cells(r).front(), (std::pair<int, int>{100, 100}));
    EXPECT_EQ(Cells(r).back(), (std::pair<int, int>{100, 108}));
    EXPECT_EQ(r.finalPoint, goal);
    r.Clear();
    goal = Centre(115, 100);
    // The wall stands across this line, so the walk can't be straight and still has to arrive, by
    // a way around it.
    ASSERT_TRUE(WalkStraight(grid, r, Centre(105, 100), goal, nullptr, 0, false));
    for (const auto& c : Cells(r)) EXPECT_FALSE(grid.CellAt(c.first, c.second).flags & kCellImpassable);
    EXPECT_EQ(Cells(r).back(), (std::pair<int, int>{115, 100}));
    Vec2 same = Centre(105, 100);
    // Differs from FindRoute, which reports success when start and goal share a cell.
    EXPECT_FALSE(WalkStraight(grid, r, Centre(105, 100), same, nullptr, 0, false)) << "zero length";
    Vec2 out;
    // The out point is set either way: the corner of the first blocked cell when there is one, the
    // end of the line when there is none.
    EXPECT_TRUE(FindFirstBlocked(grid, Centre(105, 100), Centre(115, 100), out, nullptr, 0));
    EXPECT_EQ(out, CBtlGroundGrid::Corner(grid.CellAt(110, 100)));
    EXPECT_FALSE(FindFirstBlocked(grid, Centre(105, 100), Centre(105, 110), out, nullptr, 0));
    EXPECT_EQ(out, Centre(105, 110));
}

// Both obstacles are only 20 rows long and could be walked around, so a false answer here speaks
// of the ground between the two cells and not of whether some detour exists.
TEST_F(PathFixture, ReachabilityAcrossWaterGatesAndSolidGround) {
    Fill(120, 90, 1, 20, 0);   // solid impassable column
    Fill(140, 90, 2, 20, 9);   // water
    ASSERT_EQ(Build(), 1);
    EXPECT_TRUE(CanReachCell(grid, grid.CellAt(100, 100), grid.CellAt(110, 100), nullptr));
    EXPECT_FALSE(CanReachCell(grid, grid.CellAt(115, 100), grid.CellAt(125, 100), nullptr)) << "solid ground";
    EXPECT_FALSE(CanReachCell(grid, grid.CellAt(135, 100), grid.CellAt(145, 100), nullptr)) << "across water";
    int32_t range = 0;
    EXPECT_TRUE(CanReachCell(grid, grid.CellAt(135, 100), grid.CellAt(140, 100), &range)) << "into the water";
    // Six times the straight step cost of 51200.
    EXPECT_EQ(range, 307200);
    EXPECT_TRUE(CanReachCell(grid, grid.CellAt(130, 130), grid.CellAt(130, 130), nullptr));
    EXPECT_FALSE(CanPassCells(grid, grid.CellAt(135, 100), grid.CellAt(145, 100)));
    // The cells differ by 10 columns and 5 rows, so the check also covers a line that is neither
    // straight nor a true diagonal.
    EXPECT_TRUE(CanPassCells(grid, grid.CellAt(100, 100), grid.CellAt(110, 105)));
}

}  // namespace
