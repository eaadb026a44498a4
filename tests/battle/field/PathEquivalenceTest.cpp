// The search against the literal one (full reset, linear open list): every
// route equal, on random ground and on the sample battlefields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/battle/FieldKit.h"
#include "battle/core/BattleResources.h"
#include "battle/core/BattleState.h"
#include "battle/field/Battlefield.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "tools/world/BattleMaps.h"

namespace {

using namespace battle;

struct Lcg {
    uint32_t s;
    uint32_t Next(uint32_t n) {
        s = s * 1103515245u + 12345u;
        return (s >> 8) % n;
    }
};

// The helpers below make each draw in a statement of its own, in a fixed
// order: the operands of an operator and the arguments of a call are
// evaluated in an order each compiler chooses, and the ground and the
// queries must be the same under every compiler.

// A coordinate anywhere in `cells` cells from cell `first`: the cell, then
// the place inside it.
int32_t Along(Lcg& rng, int first, uint32_t cells) {
    const int cell = first + static_cast<int>(rng.Next(cells));
    const uint32_t inside = rng.Next(kCellFixed);
    return static_cast<int32_t>(cell * kCellFixed + inside);
}

// A point anywhere in `cells` cells from cell `first` in both directions.
Vec2 FieldPoint(Lcg& rng, int first = 64, uint32_t cells = 128) {
    const int32_t x = Along(rng, first, cells);
    const int32_t y = Along(rng, first, cells);
    return Vec2{x, y};
}

// A point anywhere in cell (x, y).
Vec2 At(int x, int y, Lcg& rng) {
    const uint32_t insideX = rng.Next(kCellFixed);
    const uint32_t insideY = rng.Next(kCellFixed);
    return Vec2{static_cast<int32_t>(x * kCellFixed + insideX), static_cast<int32_t>(y * kCellFixed + insideY)};
}

// A point anywhere in a cell of the xCells by yCells block from cell (x0,
// y0): the row, the column, then the place in the cell.
Vec2 PointInCells(Lcg& rng, int x0, uint32_t xCells, int y0, uint32_t yCells) {
    const int y = y0 + static_cast<int>(rng.Next(yCells));
    const int x = x0 + static_cast<int>(rng.Next(xCells));
    return At(x, y, rng);
}

// A cell of the grid anywhere in the xCells by yCells block from absolute
// cell (x0, y0): the row, then the column.
GroundCell& CellInCells(CBtlGroundGrid& grid, Lcg& rng, int x0, uint32_t xCells, int y0, uint32_t yCells) {
    const int y = y0 + static_cast<int>(rng.Next(yCells));
    const int x = x0 + static_cast<int>(rng.Next(xCells));
    return grid.CellAt(x, y);
}

// Any cell of the grid: the row, then the column.
GroundCell& RandomCell(CBtlGroundGrid& grid, Lcg& rng) {
    const int y = static_cast<int>(rng.Next(128));
    const int x = static_cast<int>(rng.Next(128));
    return grid.CellAtGrid(x, y);
}

// A unit of each kind more on the cell: `bits` shifted by a draw below
// `shifts` into the unit layers (layer 3 drawn first).
void SpreadUnitBits(CBtlGroundGrid& grid, GroundCell& c, Lcg& rng, uint32_t bits, uint32_t shifts) {
    const uint32_t layer3 = c.layers[3] | bits << rng.Next(shifts);
    const uint32_t layer2 = c.layers[2] | bits << rng.Next(shifts);
    grid.SetSpreadLayers(c, layer2, layer3);
}

// Ground fixtures that lay random blobs of terrain.
class RandomGroundFixture : public GroundFixture {
protected:
    // A blob of `kind` from a cell in the xCells by yCells block from (x0,
    // y0), size0 plus a draw below wCells (hCells) cells wide (high): the
    // height, the width, the row, then the column.
    void FillBlob(Lcg& rng, uint8_t kind, int x0, uint32_t xCells, int y0, uint32_t yCells, int size0, uint32_t wCells,
                  uint32_t hCells) {
        const int h = size0 + static_cast<int>(rng.Next(hCells));
        const int w = size0 + static_cast<int>(rng.Next(wCells));
        const int y = y0 + static_cast<int>(rng.Next(yCells));
        const int x = x0 + static_cast<int>(rng.Next(xCells));
        Fill(x, y, w, h, kind);
    }
};

// A mover that is one unit of a random side: its own unit its only friend,
// the other side's sixteen its enemies.
FakeMover OneUnitMover(Lcg& rng) {
    FakeMover m;
    m.side = static_cast<int32_t>(rng.Next(2));
    m.index = m.side * 16 + static_cast<int32_t>(rng.Next(16));
    m.friends = 1u << m.index;
    m.enemies = m.side ? 0x0000FFFFu : 0xFFFF0000u;
    return m;
}

struct RouteFacts {
    bool found = false;
    std::vector<std::pair<int, int>> cells;
    Vec2 finalPoint{};
    int32_t waypoints = 0;
    friend bool operator==(const RouteFacts&, const RouteFacts&) = default;
};

template <class Search>
RouteFacts SearchFacts(Search search, CBtlGroundGrid& grid, Vec2 from, Vec2 to, const IPathMover* m, uint32_t q) {
    UnitRoute r;
    RouteFacts f;
    f.found = search(grid, from, r, to, m, q, false, kNoRouteCache);
    for (RouteNode* n = r.nodes.First(); n; n = n->next) f.cells.emplace_back(n->cell->x, n->cell->y);
    f.finalPoint = r.finalPoint;
    f.waypoints = r.waypointCount;
    return f;
}

// A row of the tables that put a unit on one cell: the query, the layer the
// unit shows in, and whether it goes again before the search is asked once more.
struct UnitOnCellRow {
    const char* what;
    uint32_t q;
    bool blockingLayer;  // the unit shows in layer 3 (else in layer 2)
    bool leaves;
};

// The fast search, then the literal one: the literal search's facts;
// `differ` counts the fast search answering otherwise.
RouteFacts LiteralCheckingFast(CBtlGroundGrid& grid, Vec2 a, Vec2 b, const IPathMover* m, uint32_t q, int& differ) {
    const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, m, q);
    const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, m, q);
    differ += !(fast == literal);
    return literal;
}

// Walls (terrain 8) `depth` cells thick round the square from lo to hi.
void WallSquare(BattleTerrain& terrain, int lo, int hi, int depth) {
    for (int i = lo; i <= hi; ++i)
        for (int d = 0; d < depth; ++d) {
            terrain.SetTerrainCode(lo + d, i, 8);
            terrain.SetTerrainCode(hi - d, i, 8);
            terrain.SetTerrainCode(i, lo + d, 8);
            terrain.SetTerrainCode(i, hi - d, 8);
        }
}

// Three cells in the middle of a route (of at least 7 cells), empty before,
// get units of every kind in layer 2 alone; the cells marked.
std::vector<GroundCell*> MarkMiddleOfRoute(CBtlGroundGrid& grid, const RouteFacts& route) {
    std::vector<GroundCell*> marked;
    for (std::size_t k = route.cells.size() / 2 - 1; k <= route.cells.size() / 2 + 1; ++k) {
        GroundCell& c = grid.CellAtGrid(route.cells[k].first, route.cells[k].second);
        if (c.layers[2] != 0 || c.layers[3] != 0) continue;
        grid.SetSpreadLayers(c, 0xFFFFFFFFu, 0);
        marked.push_back(&c);
    }
    return marked;
}

// A search with the memo emptied against the literal one: whether they
// agree; counts the tries and the routes found.
bool FreshSearchMatches(CBtlGroundGrid& grid, Vec2 a, Vec2 b, const IPathMover* m, uint32_t q, int& found,
                        int& searches) {
    ForgetRecentRoutes();
    const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, m, q);
    const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, m, q);
    found += literal.found;
    ++searches;
    return fast == literal;
}

// Compares the two searches on `pairs` random start and goal pairs; returns the number that differ.
int CompareOn(CBtlGroundGrid& grid, Lcg& rng, int pairs, int* found) {
    const uint32_t queries[] = {0, kQueryOrthogonal, kQuerySoftEnemies | kQuerySoftIsHard, kQueryNoSlopes,
                                kQuerySlopesNeedFlag | kQueryCostlyGate, kQueryGate};
    int differ = 0;
    for (int i = 0; i < pairs; ++i) {
        FakeMover m;
        m.side = static_cast<int32_t>(rng.Next(2));
        m.slopes = rng.Next(2) != 0;
        m.restricted = rng.Next(2) != 0;
        const uint32_t q = queries[rng.Next(std::size(queries))];
        auto point = [&] { return FieldPoint(rng, 60, 136); };
        const Vec2 a = point(), b = point();
        const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, &m, q);
        const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, &m, q);
        if (!(fast == literal)) ++differ;
        *found += literal.found;
    }
    return differ;
}

class PathEquivalence : public RandomGroundFixture {
protected:
    // A wall across the field with two gates two cells deep, both shut to
    // side 0 (side 1 passes), no restricted ground, and a band of costly
    // ground before the wall on the near side.
    void MakeTwoGateWall() {
    ResetField();
    for (int y = 64; y < 192; ++y) Fill(128, y, 2, 1, 8);
    Fill(128, 96, 2, 2, 11);
    Fill(128, 150, 2, 2, 11);
    objects.gates.push_back({true, 128, 96, 1, 1});
    objects.gates.push_back({true, 128, 150, 1, 1});
    for (int y = 70; y < 180; y += 9) Fill(118, y, 2, 5, 10);
    ASSERT_EQ(Build(), 1);
    }

    // Ground cut into parts by walls whose only openings are gates, restricted
    // ground, level steps, ramps or costly ground, a walled square with a gate
    // and a fort in its walls, both headquarters, plateaus and units.
    void MakeCutGround(Lcg& rng) {
        const uint8_t openings[] = {4, 27, 9, 28, 20, 18, 10, 11};
        ResetField();
        // Two walls across the field, each with one opening of a random kind.
        for (int wall = 0; wall < 2; ++wall) {
            const bool vertical = rng.Next(2) != 0;
            const int at = 90 + static_cast<int>(rng.Next(60)), gap = 70 + static_cast<int>(rng.Next(100));
            const uint8_t kind = openings[rng.Next(std::size(openings))];
            for (int i = 64; i < 192; ++i) {
                const bool opening = i >= gap && i < gap + 2;
                const int x = vertical ? at : i, y = vertical ? i : at;
                terrain.SetTerrainCode(x, y, opening ? kind : 8);
                terrain.SetTerrainCode(vertical ? x + 1 : x, vertical ? y : y + 1, opening ? kind : 8);
            }
            if (kind == 11 && objects.gates.size() < 4)
                objects.gates.push_back({true, vertical ? at : gap, vertical ? gap : at, 1, static_cast<int32_t>(rng.Next(2))});
        }
        // A walled square with a gate and a fort in its walls, and the headquarters of both sides.
        const int cx = 70 + static_cast<int>(rng.Next(90)), cy = 70 + static_cast<int>(rng.Next(90));
        for (int i = 0; i < 20; ++i) {
            terrain.SetTerrainCode(cx + i, cy, 8);
            terrain.SetTerrainCode(cx + i, cy + 19, 8);
            terrain.SetTerrainCode(cx, cy + i, 8);
            terrain.SetTerrainCode(cx + 19, cy + i, 8);
        }
        if (objects.gates.size() < 4) {
            Fill(cx + 8, cy + 19, 2, 1, 11);
            objects.gates.push_back({true, cx + 8, cy + 19, 1, static_cast<int32_t>(rng.Next(2))});
        }
        Fill(cx + 7, cy - 2, 6, 6, 3);  // a fort in the wall: a way in for its side, or for all once fallen
        objects.forts.push_back({true, cx + 7, cy - 2, static_cast<int32_t>(rng.Next(2)), 1});
        Fill(cx + 10, cy + 10, 8, 8, 1);
        objects.hq[1] = {true, cx + 10, cy + 10, 1, 1};
        const int hx = 64 + static_cast<int>(rng.Next(110)), hy = 64 + static_cast<int>(rng.Next(110));
        Fill(hx, hy, 8, 8, 2);
        objects.hq[0] = {true, hx, hy, 0, 1};
        // Scattered plateaus, restricted ground and walls.
        const uint8_t kinds[] = {8, 8, 28, 29, 30, 27, 10, 25};
        for (int blob = 0; blob < 30; ++blob) {
            const uint8_t kind = kinds[rng.Next(std::size(kinds))];
            FillBlob(rng, kind, 64, 120, 64, 120, 1, 8, 8);
        }
        ASSERT_EQ(Build(), 1);
        // Units in the unit layers for the queries that ask them.
        for (int u = 0; u < 60; ++u) {
            GroundCell& c = RandomCell(grid, rng);
            const uint32_t layer2 = c.layers[2] | 1u << rng.Next(32);
            grid.SetSpreadLayers(c, layer2, c.layers[3] | 1u << rng.Next(32));
        }
    }
};

TEST_F(PathEquivalence, EveryRouteOnRandomGroundEqualsTheLiteralSearch) {
    const uint8_t kinds[] = {4, 4, 4, 4, 4, 4, 8, 8, 10, 10, 30, 29, 28, 20, 18, 9, 13, 25};
    Lcg rng{12345};
    int differ = 0, found = 0;
    for (int world = 0; world < 6; ++world) {
        for (int x = 64; x < 192; ++x)
            for (int y = 64; y < 192; ++y) terrain.SetTerrainCode(x, y, 4);
        // Blobs of each kind (walls, costly ground, levels and ramps, restricted ground).
        for (int blob = 0; blob < 90; ++blob) {
            const uint8_t kind = kinds[rng.Next(std::size(kinds))];
            FillBlob(rng, kind, 64, 120, 64, 120, 1, 9, 9);
        }
        ASSERT_EQ(Build(), 1);
        differ += CompareOn(grid, rng, 60, &found);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(found, 100) << "most pairs have a route";
}

// Ground cut into parts by walls whose only openings are gates, restricted
// ground, level steps, ramps or costly ground, with forts and headquarters in
// the way: many goals cannot be reached, depending on the mover, the query and
// the gates' and forts' state (changed between searches without a rebuild).
// The search answers those without searching; every answer must still be the
// literal search's.
TEST_F(PathEquivalence, GoalsOutOfReachAnswerAsTheLiteralSearch) {
    Lcg rng{4242};
    const uint32_t queries[] = {0,
                                kQueryGate,
                                kQueryGate | kQueryNoSlopes,
                                kQuerySlopesNeedFlag | kQueryCostlyGate,
                                kQueryGate | kQueryLayer3Enemies | kQuerySoftEnemies | kQuerySoftIsHard,
                                kQueryOrthogonal | kQueryGate | kQuerySoftStrangers | kQuerySoftOwnSide};
    const uint64_t answeredBefore = GetPathSearchStats().outOfReach;
    int differ = 0, found = 0, refused = 0, wrongOutOfReach = 0;
    for (int world = 0; world < 6; ++world) {
        ASSERT_NO_FATAL_FAILURE(MakeCutGround(rng));
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 45; ++i) {
                FakeMover m;
                m.side = static_cast<int32_t>(rng.Next(2));
                m.index = m.side * 16 + static_cast<int32_t>(rng.Next(16));
                m.slopes = rng.Next(2) != 0;
                m.restricted = rng.Next(2) != 0;
                m.exempt = rng.Next(8) == 0;
                m.friends = rng.Next(2) ? 0x0000FFFFu : 0xFFFF0000u;
                m.enemies = ~m.friends;
                const uint32_t q = queries[rng.Next(std::size(queries))];
                const bool noMover = rng.Next(10) == 0;
                auto point = [&] { return FieldPoint(rng); };
                const Vec2 a = point(), b = point();
                auto search = [&](auto f) {
                    UnitRoute r;
                    RouteFacts facts;
                    facts.found = f(grid, a, r, b, noMover ? nullptr : &m, q, false, kNoRouteCache);
                    for (RouteNode* n = r.nodes.First(); n; n = n->next) facts.cells.emplace_back(n->cell->x, n->cell->y);
                    facts.finalPoint = r.finalPoint;
                    facts.waypoints = r.waypointCount;
                    return facts;
                };
                const RouteFacts fast = search(FindRoute);
                const RouteFacts literal = search(FindRouteReference);
                if (!(fast == literal)) ++differ;
                found += literal.found;
                refused += !literal.found;
                const GroundCell& from = grid.CellOfPoint(a);
                const GroundCell& to = grid.CellOfPoint(b);
                if (&from != &to && literal.found && IsGoalOutOfReach(grid, from, to, noMover ? nullptr : &m, q))
                    ++wrongOutOfReach;
            }
            // Gates break or stand again and forts fall, with no rebuild.
            for (FakeSquare& g : objects.gates) g.durability = static_cast<int32_t>(rng.Next(2));
            for (FakeSquare& f : objects.forts) f.durability = static_cast<int32_t>(rng.Next(2));
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(wrongOutOfReach, 0);
    EXPECT_GT(found, 250) << "many goals have a route";
    EXPECT_GT(refused, 250) << "many goals have none";
    EXPECT_GT(GetPathSearchStats().outOfReach - answeredBefore, 200u) << "most of those are answered without a search";
}

// The components behind IsGoalOutOfReach against a plain flood over the
// cells, on ground with hand-set levels on cells near an obstacle (a step of
// two levels or more between two such cells parts them both ways, often
// leaving two cells joined only across a corner) and scattered walls: a goal
// on an open cell is out of reach exactly when the flood from the start (from
// a walled start: from its open neighbours) never comes to it.
TEST_F(PathEquivalence, GoalsOutOfReachFollowTheJoinsBetweenCells) {
    Lcg rng{2718};
    int outOfReach = 0, inReach = 0, wrong = 0;
    for (int world = 0; world < 4; ++world) {
        for (int x = 64; x < 192; ++x)
            for (int y = 64; y < 192; ++y) terrain.SetTerrainCode(x, y, 4);
        ASSERT_EQ(Build(), 1);
        for (int i = 0; i < kGridCells; ++i) {
            GroundCell& c = grid.CellAtGrid(i / kGridSize, i % kGridSize);
            const uint32_t r = rng.Next(100);
            if (r < 88) {
                c.flags |= kCellNearObstacleA;
                const uint32_t inGroup = rng.Next(3);
                const uint32_t group = rng.Next(2);
                c.level = static_cast<int32_t>(inGroup + group * 3);  // 0-2 join, 3-5 join, the two groups part
            } else if (r < 94) {
                c.flags |= kCellImpassable;
            }
        }
        grid.ForgetDerivedCells();
        auto cell = [&](int i) -> const GroundCell& { return grid.CellAtGrid(i / kGridSize, i % kGridSize); };
        auto walled = [&](int i) { return (cell(i).flags & kCellImpassable) != 0; };
        auto joined = [&](int a, int b) {
            const bool near = (cell(a).flags & kCellNearObstacle) && (cell(b).flags & kCellNearObstacle);
            return !near || std::abs(cell(a).level - cell(b).level) <= 1;
        };
        auto neighbours = [&](int i) {
            std::vector<int> n;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const int x = i / kGridSize + dx, y = i % kGridSize + dy;
                    if ((dx || dy) && x >= 0 && y >= 0 && x < kGridSize && y < kGridSize) n.push_back(x * kGridSize + y);
                }
            return n;
        };
        std::vector<int> part(kGridCells, -1);
        for (int first = 0; first < kGridCells; ++first) {
            if (walled(first) || part[first] >= 0) continue;
            std::vector<int> todo{first};
            part[first] = first;
            while (!todo.empty()) {
                const int c = todo.back();
                todo.pop_back();
                for (const int n : neighbours(c))
                    if (!walled(n) && part[n] < 0 && joined(c, n)) {
                        part[n] = first;
                        todo.push_back(n);
                    }
            }
        }
        for (int k = 0; k < 1500; ++k) {
            const int s = static_cast<int>(rng.Next(kGridCells)), g = static_cast<int>(rng.Next(kGridCells));
            if (walled(g) || s == g) continue;
            bool reached = !walled(s) && part[s] == part[g];
            if (walled(s))
                for (const int n : neighbours(s)) reached = reached || (!walled(n) && part[n] == part[g]);
            (reached ? inReach : outOfReach) += 1;
            if (IsGoalOutOfReach(grid, cell(s), cell(g), nullptr, 0) == reached) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(outOfReach, 100);
    EXPECT_GT(inReach, 100);
}

// Storing a route takes nodes from the grid's pool: the search's route must
// fail for lack of nodes exactly when the literal search's does (which holds
// the cells found and the final point apart while it copies them), both when
// it is searched and when it is answered from the earlier route.
TEST_F(PathEquivalence, RoutesRunOutOfNodesWhereTheLiteralSearchDoes) {
    for (int x = 64; x < 192; ++x)
        for (int y = 64; y < 192; ++y) terrain.SetTerrainCode(x, y, 4);
    Fill(90, 80, 2, 60, 8);  // a wall to walk round
    ASSERT_EQ(Build(), 1);
    const Vec2 a = Centre(75, 110), b = Centre(120, 118);
    const RouteFacts free = SearchFacts(FindRouteReference, grid, a, b, nullptr, 0);
    ASSERT_TRUE(free.found);
    const int cells = static_cast<int>(free.cells.size());
    ASSERT_GT(cells, 40);
    int refused = 0;
    for (const int spare : {cells, cells + 1, 2 * cells, 2 * cells + 1, 2 * cells + 2, 2 * cells + 3}) {
        std::vector<RouteNode*> held;
        for (int i = 0; i < kRouteNodes - spare; ++i) {
            RouteNode* n = AllocRouteNode(grid);
            ASSERT_NE(n, nullptr);
            n->cell = &grid.CellAt(64, 64);
            held.push_back(n);
        }
        grid.ForgetDerivedCells();  // no earlier route to answer from
        for (int pass = 0; pass < 2; ++pass) {  // the second search is a repeat of the first
            const PathSearchStats before = GetPathSearchStats();
            const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, nullptr, 0);
            const uint64_t fastFailures = GetPathSearchStats().nodeFailures - before.nodeFailures;
            EXPECT_EQ(GetPathSearchStats().repeats - before.repeats, static_cast<uint64_t>(pass)) << spare;
            const uint64_t middle = GetPathSearchStats().nodeFailures;
            const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, nullptr, 0);
            EXPECT_TRUE(fast == literal) << spare << " spare nodes, pass " << pass;
            EXPECT_EQ(fastFailures, GetPathSearchStats().nodeFailures - middle) << spare;
            EXPECT_EQ(literal.found, spare >= 2 * cells + 2) << spare;
            refused += !literal.found;
        }
        for (RouteNode* n : held) FreeRouteNode(n);
    }
    EXPECT_EQ(refused, 8);
}

// The same searches asked round after round on cut ground, with one input
// changed between rounds: none (a plain repeat), the gates, the forts, the goal
// point inside its cell, the query, the mover's side and kind, the units, cells
// edited by hand. FindRoute answers a search that reads no unit layer from the
// route of an earlier one with the same inputs; every answer must still be the
// literal search's, and each change must alter some routes (or the test could
// not see a repeat taken for a changed search).
TEST_F(PathEquivalence, RepeatedSearchesAnswerAsTheLiteralSearch) {
    Lcg rng{9090};
    const uint32_t queries[] = {0,
                                0,
                                kQueryGate,
                                kQuerySlopesNeedFlag | kQueryCostlyGate,
                                kQueryGate | kQueryNoSlopes,
                                kQueryGate | kQueryLayer3Enemies | kQuerySoftEnemies | kQuerySoftIsHard,
                                kQuerySoftStrangers | kQuerySoftOwnSide | kQueryCostlyGate};
    struct Ask {
        Vec2 from, to;
        FakeMover mover;
        bool noMover = false;
        uint32_t q = 0;
    };
    enum Change { kFirst, kRepeat, kGates, kForts, kGoalPoint, kQuery, kMover, kUnits, kCells, kChanges };
    int differ = 0, changed[kChanges] = {};
    const uint64_t repeatsBefore = GetPathSearchStats().repeats;
    for (int world = 0; world < 3; ++world) {
        ASSERT_NO_FATAL_FAILURE(MakeCutGround(rng));
        auto point = [&] { return FieldPoint(rng); };
        std::vector<Ask> asks(40);
        for (Ask& a : asks) {
            a.from = point();
            a.to = point();
            a.mover.side = static_cast<int32_t>(rng.Next(2));
            a.mover.index = a.mover.side * 16 + static_cast<int32_t>(rng.Next(16));
            a.mover.slopes = rng.Next(2) != 0;
            a.mover.restricted = rng.Next(2) != 0;
            a.mover.exempt = rng.Next(6) == 0;
            a.mover.friends = a.mover.side ? 0xFFFF0000u : 0x0000FFFFu;
            a.mover.enemies = ~a.mover.friends;
            a.noMover = rng.Next(12) == 0;
            a.q = queries[rng.Next(std::size(queries))];
        }
        std::vector<std::vector<std::pair<int, int>>> before(asks.size());
        for (int change = kFirst; change < kChanges; ++change) {
            switch (change) {
            case kGates:
                for (FakeSquare& g : objects.gates) g.durability = 1 - g.durability;
                break;
            case kForts:
                for (FakeSquare& f : objects.forts) f.durability = 1 - f.durability;
                break;
            case kGoalPoint:  // the far corner of the same cell: the heuristic changes, not the goal cell
                for (Ask& a : asks) a.to = {a.to.x / kCellFixed * kCellFixed + (a.to.x % kCellFixed < kCellFixed / 2 ? kCellFixed - 1 : 0),
                                            a.to.y / kCellFixed * kCellFixed + (a.to.y % kCellFixed < kCellFixed / 2 ? kCellFixed - 1 : 0)};
                break;
            case kQuery:
                for (Ask& a : asks) a.q ^= kQueryOrthogonal;
                break;
            case kMover:
                for (Ask& a : asks) {
                    a.mover.side = 1 - a.mover.side;
                    a.mover.restricted = !a.mover.restricted;
                }
                break;
            case kUnits:  // a crowd of both sides
                for (int u = 0; u < 3000; ++u) {
                    GroundCell& c = RandomCell(grid, rng);
                    SpreadUnitBits(grid, c, rng, 1u, 32);
                }
                break;
            case kCells:  // walls drawn by hand, no rebuild
                for (int w = 0; w < 12; ++w) {
                    const int x = static_cast<int>(rng.Next(120)), y = static_cast<int>(rng.Next(120));
                    for (int i = 0; i < 8; ++i) grid.CellAtGrid(x + (w & 1 ? i : 0), y + (w & 1 ? 0 : i)).flags |= kCellImpassable;
                }
                grid.ForgetDerivedCells();
                break;
            default: break;
            }
            for (std::size_t i = 0; i < asks.size(); ++i) {
                const Ask& a = asks[i];
                const IPathMover* m = a.noMover ? nullptr : &a.mover;
                const RouteFacts fast = SearchFacts(FindRoute, grid, a.from, a.to, m, a.q);
                const RouteFacts literal = SearchFacts(FindRouteReference, grid, a.from, a.to, m, a.q);
                if (!(fast == literal)) ++differ;
                if (change != kFirst && literal.cells != before[i]) ++changed[change];
                before[i] = literal.cells;
            }
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(GetPathSearchStats().repeats - repeatsBefore, 200u) << "repeats are answered without a search";
    EXPECT_EQ(changed[kRepeat], 0);
    for (int change = kGates; change < kChanges; ++change) EXPECT_GT(changed[change], 0) << "change " << change;
}

// Searches that ask about units, asked round after round on cut ground while
// units come and go: a few marks moved, a crowd put down, the crowd taken away
// again (cells units blocked open up), units put on the routes found, nothing
// changed. A repeat is answered from the earlier route only when every cell
// the search could ask answers as before; every answer must still be the
// literal search's, and the changes must alter some routes.
TEST_F(PathEquivalence, RepeatedUnitSearchesAnswerAsTheLiteralSearch) {
    Lcg rng{31337};
    const uint32_t queries[] = {kQueryLayer3Enemies,
                                kQueryLayer3Enemies | kQuerySoftEnemies | kQuerySoftIsHard,
                                kQuerySoftStrangers | kQueryCostlyGate,
                                kQuerySoftStrangers | kQuerySoftOwnSide,
                                kQuerySoftEnemies | kQueryOrthogonal,
                                kQuerySoftOwnSide | kQuerySoftIsHard | kQueryGate};
    enum Change { kFirst, kNone, kFewMoved, kCrowd, kCrowdGone, kOnRoutes, kNoneAgain, kChanges };
    int differ = 0, changed[kChanges] = {};
    const uint64_t repeatsBefore = GetPathSearchStats().unitRepeats;
    for (int world = 0; world < 3; ++world) {
        ASSERT_NO_FATAL_FAILURE(MakeCutGround(rng));
        auto cell = [&]() -> GroundCell& {
            return RandomCell(grid, rng);
        };
        auto point = [&] { return FieldPoint(rng); };
        struct Ask {
            Vec2 from, to;
            FakeMover mover;
            uint32_t q = 0;
        };
        std::vector<Ask> asks(30);
        for (Ask& a : asks) {
            a.from = point();
            a.to = point();
            a.mover.side = static_cast<int32_t>(rng.Next(2));
            a.mover.index = a.mover.side * 16 + static_cast<int32_t>(rng.Next(16));
            a.mover.restricted = rng.Next(2) != 0;
            a.mover.friends = (1u << a.mover.index) | (1u << rng.Next(32));
            a.mover.enemies = a.mover.side ? 0x0000FFFFu : 0xFFFF0000u;
            a.q = queries[rng.Next(std::size(queries))];
        }
        std::vector<GroundCell*> crowd;
        std::vector<RouteFacts> before(asks.size());
        for (int change = kFirst; change < kChanges; ++change) {
            switch (change) {
            case kFewMoved:
                for (int u = 0; u < 4; ++u) {
                    GroundCell& c = cell();
                    SpreadUnitBits(grid, c, rng, 1u, 32);
                }
                break;
            case kCrowd:
                for (int u = 0; u < 2500; ++u) {
                    GroundCell& c = cell();
                    if (c.layers[2] == 0 && c.layers[3] == 0) crowd.push_back(&c);
                    SpreadUnitBits(grid, c, rng, 1u, 32);
                }
                break;
            case kCrowdGone:
                for (GroundCell* c : crowd) grid.SetSpreadLayers(*c, 0, 0);
                break;
            case kOnRoutes:  // a unit of each side on a cell in the middle of every third route
                for (std::size_t i = 0; i < asks.size(); i += 3) {
                    if (before[i].cells.size() < 3) continue;
                    const auto [x, y] = before[i].cells[before[i].cells.size() / 2];
                    GroundCell& c = grid.CellAtGrid(x, y);
                    SpreadUnitBits(grid, c, rng, 0x00010001u, 16);
                }
                break;
            default: break;
            }
            for (std::size_t i = 0; i < asks.size(); ++i) {
                const Ask& a = asks[i];
                const RouteFacts fast = SearchFacts(FindRoute, grid, a.from, a.to, &a.mover, a.q);
                const RouteFacts literal = SearchFacts(FindRouteReference, grid, a.from, a.to, &a.mover, a.q);
                if (!(fast == literal)) ++differ;
                if (change != kFirst && !(literal == before[i])) ++changed[change];
                before[i] = literal;
            }
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(GetPathSearchStats().unitRepeats - repeatsBefore, 30u) << "repeats are answered without a search";
    EXPECT_EQ(changed[kNone], 0);
    EXPECT_EQ(changed[kNoneAgain], 0);
    for (int change : {kCrowd, kCrowdGone, kOnRoutes}) EXPECT_GT(changed[change], 0) << "change " << change;
}

// Units that show only in layer 3 (enemies that block, no soft mark) put on
// the routes of searches that ask about them: the repeats must see them.
TEST_F(PathEquivalence, RepeatsSeeUnitsThatShowOnlyInTheBlockingLayer) {
    Lcg rng{5150};
    int differ = 0, changed = 0;
    ASSERT_NO_FATAL_FAILURE(MakeCutGround(rng));
    auto point = [&] { return FieldPoint(rng); };
    for (int i = 0; i < 40; ++i) {
        FakeMover m = OneUnitMover(rng);
        const uint32_t q = i % 2 ? kQueryLayer3Enemies : kQueryLayer3Enemies | kQuerySoftEnemies;
        const Vec2 a = point(), b = point();
        const RouteFacts first = SearchFacts(FindRoute, grid, a, b, &m, q);
        if (first.cells.size() < 5) continue;
        const auto [x, y] = first.cells[first.cells.size() / 2];
        GroundCell& c = grid.CellAtGrid(x, y);
        const uint32_t layer2 = c.layers[2];
        grid.SetSpreadLayers(c, layer2, c.layers[3] | (m.enemies & (0x00010001u << rng.Next(16))));
        const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, &m, q);
        const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, &m, q);
        differ += !(fast == literal);
        changed += !(literal == first);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(changed, 10);
}

// A room walled in but for a gap that units of the other side close: a search
// from inside to a goal outside fails by the units, its flood whole; searches
// from other cells inside fail from that flood while every unit it asked
// stands, and search in full once one moves, the gap opens or the start lies
// outside; each as the literal search answers.
TEST_F(PathEquivalence, FailuresFromAWholeFloodAnswerForEveryCellItReached) {
    struct Row {
        const char* what;
        uint32_t q;
        bool blockingLayer;  // the gap's units show in layer 3 (else in layer 2, held hard)
    };
    const Row rows[] = {{"blocking enemies", kQueryLayer3Enemies, true},
                        {"blocking enemies, orthogonal", kQueryLayer3Enemies | kQueryOrthogonal, true},
                        {"soft enemies held hard", kQuerySoftEnemies | kQuerySoftIsHard, false},
                        {"blocking and soft enemies", kQueryLayer3Enemies | kQuerySoftEnemies | kQuerySoftIsHard, true}};
    constexpr int kLow = 100, kHigh = 130, kGapY = 114;
    Lcg rng{2718};
    int differ = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ResetField();
        WallSquare(terrain, kLow, kHigh, 2);
        Fill(kHigh - 1, kGapY, 2, 2, 4);  // the gap in the east wall
        ASSERT_EQ(Build(), 1);
        FakeMover m;
        m.side = 0;
        m.index = 3;
        m.friends = 1u << 3;
        m.enemies = 0xFFFF0000u;
        auto close = [&](bool closed) {
            for (int x = kHigh - 1; x <= kHigh; ++x)
                for (int y = kGapY; y < kGapY + 2; ++y) {
                    const uint32_t unit = closed ? 1u << 20 : 0u;
                    grid.SetSpreadLayers(grid.CellAtGrid(x - kGridFirst, y - kGridFirst), row.blockingLayer ? 0u : unit,
                                         row.blockingLayer ? unit : 0u);
                }
        };
        close(true);
        const Vec2 goal = At(160, 115, rng);
        auto inside = [&] { return PointInCells(rng, kLow + 3, kHigh - kLow - 6, kLow + 3, kHigh - kLow - 6); };
        ForgetRecentRoutes();
        const uint64_t before = GetPathSearchStats().reachRepeats;
        auto fromReach = [&] { return GetPathSearchStats().reachRepeats - before; };
        // The first failure floods the room; the others are answered from it.
        EXPECT_FALSE(LiteralCheckingFast(grid, inside(), goal, &m, row.q, differ).found);
        EXPECT_EQ(fromReach(), 0u);
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(LiteralCheckingFast(grid, inside(), goal, &m, row.q, differ).found);
        EXPECT_GE(fromReach(), 5u) << "the failures are answered from the first flood";
        // A start outside the room was not reached: it searches and finds its way.
        uint64_t seen = fromReach();
        EXPECT_TRUE(LiteralCheckingFast(grid, At(150, 90, rng), goal, &m, row.q, differ).found);
        EXPECT_EQ(fromReach(), seen);
        // A unit of the other side steps onto a cell inside the room the flood
        // asked: the answers differ, the next failure floods again (and is kept).
        GroundCell& moved = grid.CellAtGrid(kLow + 10 - kGridFirst, kLow + 10 - kGridFirst);
        grid.SetSpreadLayers(moved, moved.layers[2] | 1u << 21, moved.layers[3] | 1u << 21);
        EXPECT_FALSE(LiteralCheckingFast(grid, inside(), goal, &m, row.q, differ).found);
        EXPECT_EQ(fromReach(), seen);
        EXPECT_FALSE(LiteralCheckingFast(grid, inside(), goal, &m, row.q, differ).found);
        EXPECT_GT(fromReach(), seen) << "the new flood answers in turn";
        // The gap opens: every start inside finds its way out.
        close(false);
        seen = fromReach();
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(LiteralCheckingFast(grid, inside(), goal, &m, row.q, differ).found);
        EXPECT_EQ(fromReach(), seen);
        // Closed again, with the failures from reach off: every failure floods.
        close(true);
        UseFailuresFromReach(false);
        seen = fromReach();
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(LiteralCheckingFast(grid, inside(), goal, &m, row.q, differ).found);
        EXPECT_EQ(fromReach(), seen);
        UseFailuresFromReach(true);
    }
    EXPECT_EQ(differ, 0);
}

// The queries that weigh cells with units in the soft layer (layer 2).
constexpr uint32_t kSoftLayerQueries[] = {kQuerySoftStrangers | kQueryCostlyGate, kQuerySoftEnemies,
                                          kQuerySoftStrangers | kQuerySoftOwnSide};

// Units that show only in layer 2 (soft marks, nothing that blocks) put on
// the routes of searches that weigh them but ask no cell whether units block
// it (the charge's query among them): cells that answered nothing before now
// cost eight times as much, and the repeats must see them.
TEST_F(PathEquivalence, RepeatsSeeUnitsThatShowOnlyInTheSoftLayer) {
    Lcg rng{6160};
    const auto& queries = kSoftLayerQueries;
    int differ = 0, changed = 0;
    const uint64_t repeatsBefore = GetPathSearchStats().unitRepeats;
    ASSERT_NO_FATAL_FAILURE(MakeCutGround(rng));
    auto point = [&] { return FieldPoint(rng); };
    for (int i = 0; i < 45; ++i) {
        FakeMover m = OneUnitMover(rng);
        const uint32_t q = queries[i % std::size(queries)];
        const Vec2 a = point(), b = point();
        const RouteFacts first = SearchFacts(FindRoute, grid, a, b, &m, q);
        const RouteFacts again = SearchFacts(FindRoute, grid, a, b, &m, q);  // a repeat, nothing changed
        differ += !(again == first);
        if (first.cells.size() < 7) continue;
        const std::vector<GroundCell*> marked = MarkMiddleOfRoute(grid, first);
        const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, &m, q);
        const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, &m, q);
        differ += !(fast == literal);
        changed += !(literal == first);
        for (GroundCell* c : marked) grid.SetSpreadLayers(*c, 0, 0);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(changed, 10);
    EXPECT_GT(GetPathSearchStats().unitRepeats - repeatsBefore, 20u) << "unchanged repeats are answered without a search";
}

// The other way round: units in layer 2 alone on cells of a route, weighed
// by the search that goes round them, then gone: the repeat after they leave
// must see the cells cheap again (the search noted them as cells that
// answered, not as quiet ones).
TEST_F(PathEquivalence, RepeatsSeeUnitsOfTheSoftLayerLeave) {
    Lcg rng{7171};
    const auto& queries = kSoftLayerQueries;
    int differ = 0, changed = 0;
    ASSERT_NO_FATAL_FAILURE(MakeCutGround(rng));
    auto point = [&] { return FieldPoint(rng); };
    for (int i = 0; i < 45; ++i) {
        FakeMover m = OneUnitMover(rng);
        const uint32_t q = queries[i % std::size(queries)];
        const Vec2 a = point(), b = point();
        const RouteFacts first = SearchFacts(FindRoute, grid, a, b, &m, q);
        if (first.cells.size() < 7) continue;
        const std::vector<GroundCell*> marked = MarkMiddleOfRoute(grid, first);
        const RouteFacts weighed = SearchFacts(FindRoute, grid, a, b, &m, q);
        differ += !(weighed == SearchFacts(FindRouteReference, grid, a, b, &m, q));
        for (GroundCell* c : marked) grid.SetSpreadLayers(*c, 0, 0);
        const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, &m, q);
        const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, &m, q);
        differ += !(fast == literal);
        changed += !(literal == weighed);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(changed, 10);
}

// One mover's search, then other movers of its side and kind from the same
// start to the same goal, with a unit of that side on a cell in the middle of
// the route (no other cell holds units): a kept route serves every mover whose
// cells answer as those the search noted, asked of the mover at hand. Movers
// that count the unit otherwise (a friend, an enemy, or the unit itself for
// the own side's query) search in full and replace the entry. Each answers as
// the literal search, and the unit sends some of them another way (or a route
// shared wrongly could not be seen).
TEST_F(PathEquivalence, KeptRoutesServeOtherMoversWhoseCellsAnswerAlike) {
    Lcg rng{8080};
    const uint8_t kinds[] = {4, 4, 4, 8, 8, 10, 10, 30};
    int differ = 0, mispredicted = 0, shared = 0, searched = 0, rerouted = 0;
    for (int world = 0; world < 3; ++world) {
        ResetField();
        for (int blob = 0; blob < 70; ++blob) {
            const uint8_t kind = kinds[rng.Next(std::size(kinds))];
            FillBlob(rng, kind, 64, 120, 64, 120, 1, 9, 9);
        }
        ASSERT_EQ(Build(), 1);
        auto point = [&] { return FieldPoint(rng); };
        for (int i = 0; i < 30; ++i) {
            const uint32_t q = kSoftLayerQueries[i % std::size(kSoftLayerQueries)];
            const FakeMover first = OneUnitMover(rng);
            const Vec2 a = point(), b = point();
            const RouteFacts open = SearchFacts(FindRouteReference, grid, a, b, &first, q);
            if (open.cells.size() < 7) continue;
            const auto [x, y] = open.cells[open.cells.size() / 2];
            GroundCell& c = grid.CellAtGrid(x, y);
            const int32_t unit = first.side * 16 + static_cast<int32_t>(rng.Next(16));
            grid.SetSpreadLayers(c, 1u << unit, 0);
            // These queries ask no cell whether units block it: a cell's answer is its soft test.
            auto answer = [&](const FakeMover& m) { return IsCellSoftBlocked(grid, &m, c, q); };
            const RouteFacts firstRoute = LiteralCheckingFast(grid, a, b, &first, q, differ);
            bool held = answer(first);  // the answer the entry of these inputs noted
            for (int k = 0; k < 8; ++k) {
                FakeMover m = first;
                m.index = first.side * 16 + static_cast<int32_t>(rng.Next(16));
                m.friends = 1u << m.index | (rng.Next(2) ? 1u << unit : 0u);
                m.enemies = (first.side ? 0x0000FFFFu : 0xFFFF0000u) | (rng.Next(3) == 0 ? 1u << unit : 0u);
                const bool expectShared = answer(m) == held;
                const uint64_t repeatsBefore = GetPathSearchStats().unitRepeats;
                const RouteFacts route = LiteralCheckingFast(grid, a, b, &m, q, differ);
                const bool wasShared = GetPathSearchStats().unitRepeats != repeatsBefore;
                mispredicted += wasShared != expectShared;
                (expectShared ? shared : searched) += 1;
                if (!expectShared) held = answer(m);
                rerouted += !(route == firstRoute);
            }
            grid.SetSpreadLayers(c, 0, 0);
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(mispredicted, 0) << "a route is kept for exactly the movers whose cells answer alike";
    EXPECT_GT(shared, 40);
    EXPECT_GT(searched, 20);
    EXPECT_GT(rerouted, 5) << "the unit sends some movers another way";
}

// A unit that comes beside the last cell a search closed (the goal's parent
// on the route), on a neighbour the search asked whether units block it but
// never opened (the search ends when the goal opens, and the neighbour comes
// after the goal in the order of steps): the cell now holds to the orthogonal
// rule, so a goal a diagonal step from it opens from another cell. The repeat
// must see that cell though it is on no route and was never opened. The
// literal search, which goes on until it closes the goal, tells the
// neighbours the goal's parent opened (their parent). Each row puts a unit
// there that the query counts as blocking; in the rows where it leaves again
// the repeat after it has gone must see the diagonal step open once more (the
// search with the unit noted the cell as one that answered).
TEST_F(PathEquivalence, RepeatsSeeUnitsBesideTheGoalsParent) {
    using Row = UnitOnCellRow;
    const Row rows[] = {
        {"an enemy in the blocking layer", kQueryLayer3Enemies, true, false},
        {"an enemy in the soft layer, soft cells held hard", kQuerySoftEnemies | kQuerySoftIsHard, false, false},
        {"an enemy in the soft layer, soft cells held hard, gates asked", kQuerySoftEnemies | kQuerySoftIsHard | kQueryGate,
         false, false},
        {"an enemy in the blocking layer that leaves", kQueryLayer3Enemies, true, true},
        {"an enemy in the soft layer that leaves, soft cells held hard", kQuerySoftEnemies | kQuerySoftIsHard, false, true},
    };
    for (const Row& row : rows) {
        Lcg rng{9292};
        ASSERT_NO_FATAL_FAILURE(MakeCutGround(rng));
        auto point = [&] { return FieldPoint(rng); };
        int differ = 0, changed = 0, tried = 0;
        for (int i = 0; i < 400 && tried < 40; ++i) {
            const FakeMover m = OneUnitMover(rng);
            const Vec2 a = point(), b = point();
            const RouteFacts first = SearchFacts(FindRoute, grid, a, b, &m, row.q);
            differ += !(SearchFacts(FindRouteReference, grid, a, b, &m, row.q) == first);
            if (first.cells.size() < 3) continue;
            const auto [gx, gy] = first.cells.back();
            const auto [px, py] = first.cells[first.cells.size() - 2];
            if (gx == px || gy == py) continue;  // the goal a diagonal step from its parent
            // The steps in the search's order; those after the goal's the parent opened.
            constexpr int kSteps[8][2] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
            const GroundCell& parent = grid.CellAtGrid(px, py);
            int goalStep = 0;
            while (px + kSteps[goalStep][0] != gx || py + kSteps[goalStep][1] != gy) ++goalStep;
            std::vector<GroundCell*> beside;
            for (int k = goalStep + 1; k < 8; ++k) {
                const int x = px + kSteps[k][0], y = py + kSteps[k][1];
                if (x < 0 || y < 0 || x >= kGridSize || y >= kGridSize) continue;
                GroundCell& n = grid.CellAtGrid(x, y);
                if (n.parent == &parent && n.layers[2] == 0 && n.layers[3] == 0) beside.push_back(&n);
            }
            if (beside.empty()) continue;
            ++tried;
            GroundCell& n = *beside[rng.Next(static_cast<uint32_t>(beside.size()))];
            const uint32_t enemy = m.enemies & (0x00010001u << rng.Next(16));
            if (row.blockingLayer) grid.SetSpreadLayers(n, 0, enemy);
            else grid.SetSpreadLayers(n, enemy, 0);
            const RouteFacts literal = LiteralCheckingFast(grid, a, b, &m, row.q, differ);
            grid.SetSpreadLayers(n, 0, 0);
            if (!row.leaves) {
                changed += !(literal == first);
                continue;
            }
            const RouteFacts literalAfter = LiteralCheckingFast(grid, a, b, &m, row.q, differ);
            changed += !(literalAfter == literal);
        }
        EXPECT_EQ(differ, 0) << row.what;
        EXPECT_GT(tried, 10) << row.what;
        EXPECT_GE(2 * changed, tried) << row.what << ": the unit beside the goal's parent changes most routes";
    }
}

// Searches that hold to orthogonal steps (a leader's route home among them)
// ask units only of the neighbours a pop may still step to. Each row puts a
// unit the query counts as blocking on a cell of the route found, so the
// search must go round it; in the rows where it leaves again, the repeat after
// it has gone must see the cell open once more (the search asked it and noted
// its answer though it never opened it). A repeat with nothing changed is
// answered from the memo.
TEST_F(PathEquivalence, OrthogonalSearchesSeeUnitsOnTheCellsTheyAsked) {
    using Row = UnitOnCellRow;
    constexpr uint32_t kHome = kQuerySoftEnemies | kQuerySoftIsHard | kQueryOrthogonal | kQueryGate;
    const Row rows[] = {
        {"the way home: an enemy in the soft layer", kHome, false, false},
        {"the way home: an enemy in the soft layer that leaves", kHome, false, true},
        {"the way home: an enemy in the blocking layer", kHome | kQueryLayer3Enemies, true, false},
        {"orthogonal steps: an enemy in the blocking layer that leaves", kQueryLayer3Enemies | kQueryOrthogonal, true, true},
    };
    for (const Row& row : rows) {
        Lcg rng{4646};
        ASSERT_NO_FATAL_FAILURE(MakeCutGround(rng));
        auto point = [&] { return FieldPoint(rng); };
        int differ = 0, changed = 0, restored = 0, tried = 0;
        const uint64_t repeatsBefore = GetPathSearchStats().unitRepeats;
        for (int i = 0; i < 300 && tried < 30; ++i) {
            const FakeMover m = OneUnitMover(rng);
            const Vec2 a = point(), b = point();
            const RouteFacts first = SearchFacts(FindRoute, grid, a, b, &m, row.q);
            differ += !(SearchFacts(FindRouteReference, grid, a, b, &m, row.q) == first);
            differ += !(SearchFacts(FindRoute, grid, a, b, &m, row.q) == first);  // a repeat, nothing changed
            if (first.cells.size() < 5) continue;
            // A cell of the route between the start's and the goal's.
            const auto [x, y] = first.cells[1 + rng.Next(static_cast<uint32_t>(first.cells.size() - 2))];
            GroundCell& c = grid.CellAtGrid(x, y);
            if (c.layers[2] != 0 || c.layers[3] != 0) continue;
            ++tried;
            const uint32_t enemy = m.enemies & (0x00010001u << rng.Next(16));
            if (row.blockingLayer) grid.SetSpreadLayers(c, 0, enemy);
            else grid.SetSpreadLayers(c, enemy, 0);
            const RouteFacts literal = LiteralCheckingFast(grid, a, b, &m, row.q, differ);
            changed += !(literal == first);
            if (!row.leaves) {
                grid.SetSpreadLayers(c, 0, 0);
                continue;
            }
            grid.SetSpreadLayers(c, 0, 0);
            const RouteFacts literalAfter = LiteralCheckingFast(grid, a, b, &m, row.q, differ);
            restored += literalAfter == first;
        }
        EXPECT_EQ(differ, 0) << row.what;
        EXPECT_GT(tried, 10) << row.what;
        EXPECT_EQ(changed, tried) << row.what << ": a unit on the route turns every route aside";
        if (row.leaves) {
            EXPECT_EQ(restored, tried) << row.what << ": the route comes back when it leaves";
        }
        EXPECT_GT(GetPathSearchStats().unitRepeats - repeatsBefore, static_cast<uint64_t>(tried)) << row.what;
    }
}

// A line whose cell rectangle holds no obstacle cell is walked without testing
// its samples (a unit's formation points): the rectangle's answer must match
// its cells, and then no sample may be blocked for any mover, level or query;
// queries that ask about units (standing in clear ground here) always walk.
TEST_F(PathEquivalence, LinesWithoutObstacleCellsHaveNoBlockedSample) {
    const uint8_t kinds[] = {4, 4, 4, 4, 8, 8, 10, 30, 29, 28, 20, 18, 27, 25, 11, 3, 1, 2};
    const uint32_t queries[] = {0,
                                kQueryGate | kQueryLevel | kQuerySlopesNeedFlag,
                                kQueryGate | kQueryLevel,
                                kQueryGate,
                                kQueryLevel | kQueryNoSlopes,
                                kQueryOrthogonal | kQuerySoftEnemies,
                                kQueryGate | kQueryLevel | kQueryLayer3Enemies,
                                kQuerySoftEnemies | kQuerySoftIsHard};
    Lcg rng{777};
    int clear = 0, notClear = 0, wrongBox = 0, blockedInClear = 0, unitQueriesInClear = 0, blockedByUnits = 0;
    for (int world = 0; world < 4; ++world) {
        ResetField();
        for (int blob = 0; blob < 60; ++blob) {
            const uint8_t kind = kinds[rng.Next(std::size(kinds))];
            FillBlob(rng, kind, 64, 120, 64, 120, 1, 6, 6);
        }
        objects.gates.push_back({true, 100, 100, static_cast<int32_t>(rng.Next(2)), static_cast<int32_t>(rng.Next(2))});
        objects.forts.push_back({true, 120, 120, static_cast<int32_t>(rng.Next(2)), static_cast<int32_t>(rng.Next(2))});
        ASSERT_EQ(Build(), 1);
        // Units of both sides on open ground.
        for (int u = 0; u < 400; ++u) {
            GroundCell& c = RandomCell(grid, rng);
            SpreadUnitBits(grid, c, rng, 1u, 32);
        }
        for (int i = 0; i < 3000; ++i) {
            // Mostly short lines, as a formation's points; some long or off the field.
            const bool far = rng.Next(8) == 0;
            const int32_t reach = (far ? 40 : 4) * kCellFixed;
            const Vec2 a{static_cast<int32_t>((far ? 50 : 64) * kCellFixed + rng.Next((far ? 160 : 128) * kCellFixed)),
                         static_cast<int32_t>((far ? 50 : 64) * kCellFixed + rng.Next((far ? 160 : 128) * kCellFixed))};
            const Vec2 b{a.x + static_cast<int32_t>(rng.Next(2 * reach)) - reach, a.y + static_cast<int32_t>(rng.Next(2 * reach)) - reach};
            const uint32_t q = queries[rng.Next(std::size(queries))];
            const bool answer = NoObstacleBetween(grid, a, b, q);
            const bool asksUnits = (q & (kQueryLayer3Enemies | kQuerySoftIsHard)) != 0;
            const GroundCell& ca = grid.CellOfPoint(a);
            const GroundCell& cb = grid.CellOfPoint(b);
            bool obstacle = false;
            for (int x = std::min(ca.x, cb.x); x <= std::max(ca.x, cb.x); ++x)
                for (int y = std::min(ca.y, cb.y); y <= std::max(ca.y, cb.y); ++y)
                    if (grid.CellAtGrid(x, y).flags & (kCellImpassable | kCellNearObstacle)) obstacle = true;
            if (answer != (!obstacle && !asksUnits)) ++wrongBox;
            if (!obstacle && asksUnits) ++unitQueriesInClear;
            // The samples LastPassablePoint walks.
            FakeMover m;
            m.side = static_cast<int32_t>(rng.Next(2));
            m.index = m.side * 16 + static_cast<int32_t>(rng.Next(16));
            m.slopes = rng.Next(2) != 0;
            m.restricted = rng.Next(2) != 0;
            m.friends = m.side ? 0xFFFF0000u : 0x0000FFFFu;
            m.enemies = ~m.friends;
            if (!obstacle) {
                ++clear;
            } else {
                ++notClear;
                continue;
            }
            const int32_t level = static_cast<int32_t>(rng.Next(6));
            const int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
            const int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy) / (kCellFixed / 2) + 1;
            for (int64_t k = 1; k <= n; ++k) {
                const Vec2 p{static_cast<int32_t>(a.x + dx * k / n), static_cast<int32_t>(a.y + dy * k / n)};
                if (IsCellBlocked(grid, rng.Next(4) ? &m : nullptr, grid.CellOfPoint(p), q, level)) {
                    blockedInClear += answer;
                    blockedByUnits += !answer;
                    break;
                }
            }
        }
    }
    EXPECT_EQ(wrongBox, 0);
    EXPECT_EQ(blockedInClear, 0);
    EXPECT_GT(unitQueriesInClear, 400);
    EXPECT_GT(blockedByUnits, 20) << "units block lines on clear ground when the query asks them";
    EXPECT_GT(clear, 2000);
    EXPECT_GT(notClear, 1000);
}

// The rectangle counts follow cells edited by hand once the grid is told.
TEST_F(PathEquivalence, ObstacleCountsFollowEditedCells) {
    for (int x = 64; x < 192; ++x)
        for (int y = 64; y < 192; ++y) terrain.SetTerrainCode(x, y, 4);
    ASSERT_EQ(Build(), 1);
    const Vec2 a{100 * kCellFixed, 100 * kCellFixed}, b{104 * kCellFixed, 101 * kCellFixed};
    EXPECT_TRUE(NoObstacleBetween(grid, a, b, 0));
    grid.CellAt(104, 101).flags |= kCellImpassable;
    grid.ForgetDerivedCells();
    EXPECT_FALSE(NoObstacleBetween(grid, a, b, 0));
    EXPECT_FALSE(NoObstacleBetween(grid, b, a, 0));
    EXPECT_TRUE(NoObstacleBetween(grid, a, {103 * kCellFixed, 101 * kCellFixed}, 0));
    // Points off the field count as its edge cells.
    grid.CellAt(64, 64).flags |= kCellNearObstacleA;
    grid.ForgetDerivedCells();
    EXPECT_FALSE(NoObstacleBetween(grid, {-kCellFixed, -5 * kCellFixed}, {-2, 3}, 0));
    EXPECT_TRUE(NoObstacleBetween(grid, {65 * kCellFixed, 64 * kCellFixed}, {70 * kCellFixed, 60 * kCellFixed}, 0));
}

TEST(PathEquivalenceDesigns, EveryRouteOnTheSampleBattlefieldsEqualsTheLiteralSearch) {
    TestArena arena(1400 * 1024);
    Lcg rng{777};
    int differ = 0, found = 0;
    for (int32_t code : {9, 1, 15, 0}) {  // field, river, castle, pass
        MemoryBattleResources resources;
        resources.data = world::MakeBattlefieldResources(code, false);
        MapView view;
        CBtlObjManager objects;
        CBtlGroundGrid grid;
        BattleState scene;
        BattleObjectContext context;
        context.scene = &scene;
        context.view = &view;
        context.grid = &grid;
        objects.SetContext(context);
        ASSERT_TRUE(OpenBattlefield(code, &arena.Heap(), resources, view, objects, grid)) << code;
        differ += CompareOn(grid, rng, 80, &found);
        if (code == 15) {  // a broken gate opens the castle to the attacker
            objects.gates[0]->durability = 0;
            differ += CompareOn(grid, rng, 40, &found);
        }
        CloseBattlefield(view, objects, grid);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(found, 150);
}

// The soft costs of orthogonal-marked ground and of gates (a step onto such a
// cell costs eight times as much, a closed gate with kQueryCostlyGate 256
// times) on cut ground whose openings are often gates or orthogonal ground:
// every route equal to the literal search's, and many of them different from
// the same search without the soft bits, so the costs are seen.
TEST_F(PathEquivalence, SoftCostsOfOrthogonalGroundAndGatesAnswerAsTheLiteralSearch) {
    Lcg rng{9090};
    const uint32_t queries[] = {kQuerySoftOrthogonal, kQuerySoftGate, kQuerySoftOrthogonal | kQuerySoftGate,
                                kQuerySoftGate | kQueryCostlyGate, kQuerySoftOrthogonal | kQuerySoftEnemies,
                                kQuerySoftOrthogonal | kQueryOrthogonal};
    int differ = 0, found = 0, softChanged = 0;
    for (int world = 0; world < 5; ++world) {
        ASSERT_NO_FATAL_FAILURE(MakeCutGround(rng));
        // Patches of orthogonal-marked ground (type 14) across the field.
        for (int blob = 0; blob < 25; ++blob)
            FillBlob(rng, 14, 64, 120, 64, 120, 2, 10, 10);
        ASSERT_EQ(Build(), 1);
        for (int i = 0; i < 50; ++i) {
            FakeMover m;
            m.side = static_cast<int32_t>(rng.Next(2));
            m.slopes = true;
            m.restricted = true;
            m.friends = m.side ? 0xFFFF0000u : 0x0000FFFFu;
            m.enemies = ~m.friends;
            const uint32_t q = queries[rng.Next(std::size(queries))];
            auto point = [&] { return FieldPoint(rng); };
            const Vec2 a = point(), b = point();
            const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, &m, q);
            const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, &m, q);
            if (!(fast == literal)) ++differ;
            found += literal.found;
            const RouteFacts plain = SearchFacts(FindRouteReference, grid, a, b, &m, q & kQueryOrthogonal);
            if (literal.found && !(plain == literal)) ++softChanged;
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(found, 150) << "most pairs have a route";
    EXPECT_GT(softChanged, 40) << "the soft costs change many routes";
}

// Every route from one side of a band of costly ground (256 times the step
// cost) across the whole field to the other: the search must close nearly
// every cell on the start's side before it crosses, so its open cells pile
// up in deep heaps, and a cell whose step is the cheapest so far must climb
// past many levels of them. Walls, soft-marked units and the charge's query
// (shut gates costly, strangers soft) vary the costs. Every route equal to
// the literal search's, and most cross the band.
TEST_F(PathEquivalence, RoutesAcrossACostlyBandEqualTheLiteralSearch) {
    Lcg rng{2718};
    const uint32_t queries[] = {0, kQuerySoftStrangers | kQueryCostlyGate, kQuerySoftEnemies, kQueryOrthogonal,
                                kQuerySoftOwnSide | kQuerySoftIsHard};
    int differ = 0, found = 0, searches = 0;
    for (int world = 0; world < 4; ++world) {
        for (int x = 64; x < 192; ++x)
            for (int y = 64; y < 192; ++y) terrain.SetTerrainCode(x, y, 4);
        for (int blob = 0; blob < 25; ++blob)
            FillBlob(rng, 8, 64, 120, 64, 120, 1, 6, 6);
        const bool vertical = rng.Next(2) != 0;
        const int at = 100 + static_cast<int>(rng.Next(50)), width = 2 + static_cast<int>(rng.Next(3));
        for (int i = 64; i < 192; ++i)
            for (int w = 0; w < width; ++w) terrain.SetTerrainCode(vertical ? at + w : i, vertical ? i : at + w, 10);
        ASSERT_EQ(Build(), 1);
        for (int u = 0; u < 80; ++u) {
            GroundCell& c = RandomCell(grid, rng);
            grid.SetSpreadLayers(c, c.layers[2] | 1u << rng.Next(32), c.layers[3]);
        }
        for (int i = 0; i < 12; ++i) {
            FakeMover m = OneUnitMover(rng);
            const uint32_t q = queries[rng.Next(std::size(queries))];
            // Start on the band's near side, goal on its far side.
            auto point = [&](int from, int to) {
                const int across = from + static_cast<int>(rng.Next(static_cast<uint32_t>(to - from)));
                const int along = 64 + static_cast<int>(rng.Next(128));
                const int x = vertical ? across : along, y = vertical ? along : across;
                return Vec2{static_cast<int32_t>(x * kCellFixed + rng.Next(kCellFixed)),
                            static_cast<int32_t>(y * kCellFixed + rng.Next(kCellFixed))};
            };
            const Vec2 a = point(64, at), b = point(at + width, 192);
            const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, &m, q);
            const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, &m, q);
            if (!(fast == literal)) ++differ;
            found += literal.found;
            ++searches;
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(found, searches * 3 / 4) << "most routes cross the band";
}

}  // namespace

namespace {

using namespace battle;

// A flood behind a shut gate: a wall across the field whose only opening is a
// gate two cells deep, shut to side 0, and a charge's query (shut gates cost
// 256 times as much, units with a friend in them soft). Every search from the
// near side to the far side opens the near side's cells before a gate cell's
// step is cheap enough, and its memo entry keeps thousands of cells that held
// no units. Units then come onto cells the search opened: a stranger's (no
// answer changes: the next search is a repeat) or a friend's, on a cell beside
// the start or on the route (the cell is soft now: the next search is done
// again). Every route equal to the literal search's.
class FloodRepeats : public RandomGroundFixture {
protected:
    // A wall two cells deep across the middle of the field with a shut gate in it.
    int BuildWallWithShutGate() {
        for (int y = 64; y < 192; ++y) Fill(128, y, 2, 1, 8);
        Fill(128, 120, 2, 2, 11);
        objects.gates.push_back({true, 128, 120, 1, 1});
        return Build();
    }
    // Unit 3 of side 0, with unit 5 its friend and side 1 its enemies.
    static FakeMover Mover() {
        FakeMover m;
        m.side = 0;
        m.index = 3;
        m.friends = 1u << 3 | 1u << 5;
        m.enemies = 0xFFFF0000u;
        return m;
    }
};

TEST_F(FloodRepeats, RepeatsOfAFloodBehindAShutGateFollowUnitsOnTheCellsItOpened) {
    ASSERT_EQ(BuildWallWithShutGate(), 1);
    const FakeMover m = Mover();
    constexpr uint32_t q = kQueryCostlyGate | kQuerySoftStrangers;
    constexpr uint32_t kStranger = 1u << 20, kFriend = 1u << 5;
    Lcg rng{4242};
    auto point = [&](int from, int to) {
        const int32_t x = Along(rng, from, static_cast<uint32_t>(to - from));
        const int32_t y = Along(rng, 70, 115);
        return Vec2{x, y};
    };
    int differ = 0, changed = 0, rounds = 0;
    for (int round = 0; round < 24; ++round) {
        const Vec2 a = point(70, 124), b = point(134, 185);
        const RouteFacts first = SearchFacts(FindRoute, grid, a, b, &m, q);
        differ += !(first == SearchFacts(FindRouteReference, grid, a, b, &m, q));
        if (!first.found || first.cells.size() < 6) continue;
        ++rounds;
        // The cell: beside the start (opened by the first step) or on the route's near side.
        const auto [sx, sy] = first.cells.front();
        const std::pair<int, int> at = round % 4 < 2 ? std::pair{sx, sy + (sy < 100 ? 1 : -1)} : first.cells[2];
        GroundCell& c = grid.CellAtGrid(at.first, at.second);
        ASSERT_EQ(c.layers[2] | c.layers[3], 0u);
        const bool friendly = round % 2 == 1;
        grid.SetSpreadLayers(c, friendly ? kFriend : kStranger, 0);
        const uint64_t before = GetPathSearchStats().unitRepeats;
        const RouteFacts again = SearchFacts(FindRoute, grid, a, b, &m, q);
        const uint64_t repeated = GetPathSearchStats().unitRepeats - before;
        const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, &m, q);
        differ += !(again == literal);
        changed += !(literal == first);
        EXPECT_EQ(repeated, friendly ? 0u : 1u) << "round " << round << (friendly ? ": a friend" : ": a stranger")
                                                << " on cell " << at.first << ", " << at.second;
        grid.SetSpreadLayers(c, 0, 0);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(rounds, 16) << "most searches cross the gate";
    EXPECT_GT(changed, 0) << "some friends on the route change it";
}

}  // namespace

namespace {

using namespace battle;

// The same flood behind a shut gate under queries whose units block cells
// outright (enemies in the blocking layer, or soft units taken as hard): the
// search asks every closed cell's neighbours whether units block them (a
// blocked neighbour also forbids the diagonal steps), so its memo entry keeps
// the answers of those neighbours too, opened or not. Beyond the gate only
// the cells near the route are opened, and a blocking unit there, on a cell
// the search only asked, changes some routes. A unit of the kind that blocks
// (the next search is done again) or of a kind the query passes (the next
// search is a repeat) goes beside a cell of the route past the gate. Every
// route equal to the literal search's.
TEST_F(FloodRepeats, RepeatsOfAFloodBehindAShutGateFollowBlockingUnitsBesideTheRoute) {
    ASSERT_EQ(BuildWallWithShutGate(), 1);
    const FakeMover m = Mover();
    constexpr uint32_t kEnemy = 1u << 20, kFriend = 1u << 5, kStranger = 1u << 9;
    struct Case {
        const char* what;
        uint32_t q;
        uint32_t layer2, layer3;  // the unit put beside the route
        bool blocks;
    };
    const Case cases[] = {
        {"an enemy in the blocking layer", kQueryCostlyGate | kQueryLayer3Enemies, 0, kEnemy, true},
        {"a friend in the blocking layer", kQueryCostlyGate | kQueryLayer3Enemies, 0, kFriend, false},
        {"a stranger, soft taken as hard", kQueryCostlyGate | kQuerySoftStrangers | kQuerySoftIsHard, kFriend, 0, true},
        {"a stranger of the own side, soft taken as hard",
         kQueryCostlyGate | kQuerySoftStrangers | kQuerySoftIsHard, kStranger, 0, false},
        {"an enemy, both unit tests", kQueryCostlyGate | kQueryLayer3Enemies | kQuerySoftEnemies | kQuerySoftIsHard,
         kEnemy, kEnemy, true},
    };
    Lcg rng{5151};
    auto point = [&](int from, int to) {
        const int32_t x = Along(rng, from, static_cast<uint32_t>(to - from));
        const int32_t y = Along(rng, 80, 90);
        return Vec2{x, y};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int differ = 0, changed = 0, rounds = 0;
        for (int round = 0; round < 16; ++round) {
            const Vec2 a = point(80, 124), b = point(136, 175);
            const RouteFacts first = SearchFacts(FindRoute, grid, a, b, &m, c.q);
            differ += !(first == SearchFacts(FindRouteReference, grid, a, b, &m, c.q));
            // A cell of the route past the gate (x 130 on) with a neighbour off the route.
            std::vector<std::pair<int, int>> beside;
            for (std::size_t k = 1; k + 1 < first.cells.size(); ++k) {
                const auto [x, y] = first.cells[k];
                if (x < 130 - kGridFirst) continue;
                for (const auto& n : {std::pair{x, y + 1}, std::pair{x, y - 1}, std::pair{x + 1, y}, std::pair{x - 1, y}})
                    if (std::find(first.cells.begin(), first.cells.end(), n) == first.cells.end()) beside.push_back(n);
            }
            if (!first.found || beside.empty()) continue;
            ++rounds;
            const auto at = beside[rng.Next(static_cast<uint32_t>(beside.size()))];
            GroundCell& cell = grid.CellAtGrid(at.first, at.second);
            ASSERT_EQ(cell.layers[2] | cell.layers[3], 0u);
            grid.SetSpreadLayers(cell, c.layer2, c.layer3);
            const uint64_t before = GetPathSearchStats().unitRepeats;
            const RouteFacts again = SearchFacts(FindRoute, grid, a, b, &m, c.q);
            const uint64_t repeated = GetPathSearchStats().unitRepeats - before;
            const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, &m, c.q);
            differ += !(again == literal);
            changed += !(literal == first);
            if (!c.blocks) {
                EXPECT_EQ(repeated, 1u) << "round " << round << ": cell " << at.first << ", " << at.second;
            }
            if (!(literal == first)) {
                EXPECT_EQ(repeated, 0u) << "round " << round << ": a changed route is searched again";
            }
            // The unit leaves: a cell it blocked was asked, not opened, and now answers otherwise.
            grid.SetSpreadLayers(cell, 0, 0);
            const RouteFacts left = SearchFacts(FindRoute, grid, a, b, &m, c.q);
            differ += !(left == SearchFacts(FindRouteReference, grid, a, b, &m, c.q));
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(rounds, 10) << "most searches cross the gate";
        if (c.blocks) {
            EXPECT_GT(changed, 0) << "some units beside the route change it";
        } else {
            EXPECT_EQ(changed, 0) << "units the query passes change nothing";
        }
    }
}

}  // namespace

namespace {

using namespace battle;

// Movers and queries whose variants answer alike on some cells and differ on
// others, one after the other on one grid build: a wall across the field with
// two gates two cells deep, both shut to side 0 (side 1 passes), no
// restricted ground, and a band of costly ground before the wall on the near
// side. A variant whose keyed cells all answer as an earlier one's takes that
// one's cells, steps, components and chambers; one whose keyed cells are only
// closed alike (they differ in which gates are shut) takes the components and
// the chambers without costly gates and makes its own cells and steps. Every
// route equal to the literal search's, and each row makes or takes its
// variant as the table says.
TEST_F(PathEquivalence, VariantsThatAnswerAlikeShareTheirComponentsAndRoutesStayTheLiteralSearchs) {
    MakeTwoGateWall();
    if (HasFatalFailure()) return;
    // How a row's variant comes: made and labelled, taken from an earlier one's, or found already made.
    enum class Variant { kLabelled, kShared, kFound };
    struct Row {
        const char* what;
        int32_t side;
        bool mayEnterRestricted;
        uint32_t q;
        bool secondGateBroken;
        Variant variant;
        bool crosses;  // routes cross the wall
    };
    constexpr uint32_t kCharge = kQueryCostlyGate | kQuerySoftStrangers;
    const Row rows[] = {
        {"side 0, shut gates costly", 0, false, kCharge, false, Variant::kLabelled, true},
        {"side 0, a kind that may enter restricted ground (there is none)", 0, true, kCharge, false, Variant::kShared, true},
        {"side 1, through gates open to it", 1, false, kCharge, false, Variant::kShared, true},
        {"side 0 with the second gate broken", 0, false, kCharge, true, Variant::kShared, true},
        {"side 0, gates closed to it by the query", 0, false, kCharge | kQueryGate, false, Variant::kLabelled, false},
        {"side 1, the gate question where no gate is shut to it", 1, false, kCharge | kQueryGate, false, Variant::kShared, true},
        {"side 0 under the gate question with the second gate broken", 0, true, kCharge | kQueryGate, true,
         Variant::kLabelled, true},
        {"side 0, the plain query: the first row's variant", 0, false, 0, false, Variant::kFound, true},
    };
    Lcg rng{7373};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        objects.gates[1].durability = r.secondGateBroken ? 0 : 1;
        FakeMover m;
        m.side = r.side;
        m.index = r.side * 16 + 2;
        m.friends = 1u << m.index;
        m.enemies = r.side ? 0x0000FFFFu : 0xFFFF0000u;
        m.restricted = r.mayEnterRestricted;
        const PathSearchStats before = GetPathSearchStats();
        int differ = 0, found = 0;
        for (int n = 0; n < 10; ++n) {
            ForgetRecentRoutes();
            const Vec2 a = PointInCells(rng, 70, 44, 66, 124);
            const Vec2 b = PointInCells(rng, 134, 54, 66, 124);
            const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, &m, r.q);
            const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, &m, r.q);
            differ += !(fast == literal);
            found += literal.found;
        }
        const PathSearchStats& after = GetPathSearchStats();
        EXPECT_EQ(differ, 0);
        if (r.crosses) {
            EXPECT_GT(found, 5) << "most searches cross the wall";
        } else {
            EXPECT_EQ(found, 0) << "no way through shut gates";
        }
        EXPECT_EQ(after.reachShared - before.reachShared, r.variant == Variant::kShared ? 1u : 0u);
        EXPECT_EQ(after.reachLabelings - before.reachLabelings, r.variant == Variant::kLabelled ? 1u : 0u);
    }
}

}  // namespace

namespace {

using namespace battle;

// Chambers first asked of a variant are taken from another variant of the
// build with the same cells that has them: the same wall with two gates shut
// to side 0 and a costly band before it. A kind that may enter restricted
// ground (there is none) first only asks whether goals are out of reach, so
// its variant is made before any chambers; the other kind's variant is taken
// from it, and its searches make the chambers with costly gates; the first
// kind's searches then take them. With the second gate broken the variant's
// cells are only closed alike: the chambers with costly gates are made again
// (a broken gate is no costly step), those without costly gates taken. Every
// route equal to the literal search's.
TEST_F(PathEquivalence, ChambersFirstAskedOfAVariantAreTakenFromOneWithTheSameCells) {
    MakeTwoGateWall();
    if (HasFatalFailure()) return;
    auto mover = [](bool mayEnterRestricted) {
        FakeMover m;
        m.index = 2;
        m.friends = 1u << 2;
        m.enemies = 0xFFFF0000u;
        m.restricted = mayEnterRestricted;
        return m;
    };
    constexpr uint32_t kCharge = kQueryCostlyGate | kQuerySoftStrangers;
    {
        const FakeMover first = mover(true);
        const uint64_t labelled = GetPathSearchStats().reachLabelings;
        EXPECT_FALSE(IsGoalOutOfReach(grid, grid.CellAt(80, 80), grid.CellAt(180, 180), &first, kCharge));
        EXPECT_EQ(GetPathSearchStats().reachLabelings - labelled, 1u);
    }
    struct Row {
        const char* what;
        bool mayEnterRestricted;
        bool secondGateBroken;
        uint32_t q;
        uint64_t taken;  // chambers taken from another variant
    };
    const Row rows[] = {
        {"the other kind makes the chambers with costly gates", false, false, kCharge, 0},
        {"the first kind takes them", true, false, kCharge, 1},
        {"the second gate broken: costly gates made again", false, true, kCharge, 0},
        {"the other kind makes the chambers without costly gates", false, false, kQuerySoftStrangers, 0},
        {"the second gate broken: no costly gates taken", false, true, kQuerySoftStrangers, 1},
        {"the first kind takes those without costly gates", true, false, kQuerySoftStrangers, 1},
    };
    Lcg rng{8181};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        objects.gates[1].durability = r.secondGateBroken ? 0 : 1;
        const FakeMover m = mover(r.mayEnterRestricted);
        const uint64_t taken = GetPathSearchStats().chambersShared;
        int differ = 0, found = 0;
        for (int n = 0; n < 8; ++n) {
            ForgetRecentRoutes();
            const Vec2 a = PointInCells(rng, 70, 44, 66, 124);
            const Vec2 b = PointInCells(rng, 134, 54, 66, 124);
            const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, &m, r.q);
            differ += !(fast == SearchFacts(FindRouteReference, grid, a, b, &m, r.q));
            found += fast.found;
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(found, 4) << "most searches cross the wall";
        EXPECT_EQ(GetPathSearchStats().chambersShared - taken, r.taken);
    }
}

}  // namespace

namespace {

using namespace battle;

// Floods cut at the costly borders of chambers: a walled square (walls one or
// two cells deep) whose openings are gates or costly ground, with the charge's
// queries that make shut gates costly. A search from outside floods the
// outside until its step across the opening is cheap enough; once it has
// opened every costly cell a step from the start's chamber may enter (or every
// costly cell with a step into the goal's chamber), the cells it leaves behind
// are dead and no longer popped. Every route must stay the literal search's.
struct CastleLayout {
    const char* what;
    int depth;           // of the walls and openings, 1 or 2
    int openings;        // bits 0-2: in the west wall, the east wall (far from a start in the west), the north wall
    uint8_t opening;     // 11 gates, 10 costly ground
    bool room;           // a walled room in the courtyard whose door is costly ground
    bool twinGates;      // the west wall's opening twice, mirrored about the square's middle row
    bool moat;           // a band of costly ground round the square, one cell off its walls, with a bridge
    bool blockedOpening; // units of the other side on one cell of each west opening
    bool patches = true; // walls and costly ground scattered outside
};

class FloodCuts : public RandomGroundFixture {
protected:
    static constexpr int kLow = 100, kSize = 44, kMid = kLow + kSize / 2;
    // Draws the layout on open ground with scattered walls and costly patches outside.
    void MakeCastle(const CastleLayout& l, Lcg& rng) {
        ResetField();
        for (int blob = 0; blob < (l.patches ? 12 : 0); ++blob) {
            const auto kind = static_cast<uint8_t>(rng.Next(2) ? 8 : 10);
            FillBlob(rng, kind, 66, 120, 66, 120, 1, 4, 4);
        }
        const int hi = kLow + kSize - 1;
        if (l.moat) {
            for (int i = kLow - 3; i <= hi + 3; ++i)
                for (const int at : {kLow - 3, hi + 3}) {
                    terrain.SetTerrainCode(i, at, 10);
                    terrain.SetTerrainCode(at, i, 10);
                }
            Fill(kLow - 3, kMid - 6, 1, 2, 4);  // a bridge
        }
        Fill(kLow, kLow, kSize, kSize, 4);
        WallSquare(terrain, kLow, hi, l.depth);
        auto open = [&](int x, int y, int w, int h) {
            Fill(x, y, w, h, l.opening);
            if (l.opening == 11 && objects.gates.size() < 4) objects.gates.push_back({true, x, y, 1, 1});
        };
        const int westY = l.twinGates ? kMid - 9 : kMid - 3;
        if (l.openings & 1) open(kLow, westY, l.depth, 2);
        if ((l.openings & 1) && l.twinGates) open(kLow, 2 * kMid - westY - 2, l.depth, 2);
        if (l.openings & 2) open(hi - l.depth + 1, kMid + 5, l.depth, 2);
        if (l.openings & 4) open(kMid - 1, kLow, 2, l.depth);
        if (l.room) {
            // A room in the courtyard's south-east corner, its door in the west wall.
            const int rx = kMid + 6, ry = kMid + 6;
            for (int i = 0; i < 10; ++i) {
                terrain.SetTerrainCode(rx + i, ry, 8);
                terrain.SetTerrainCode(rx, ry + i, 8);
            }
            Fill(rx, ry + 4, 1, 2, 10);
        }
        ASSERT_EQ(Build(), 1);
        // Units here and there, for the queries that ask them.
        for (int u = 0; u < 50; ++u) {
            GroundCell& c = RandomCell(grid, rng);
            SpreadUnitBits(grid, c, rng, 1u, 32);
        }
        if (l.blockedOpening) {
            for (const int y : {westY, 2 * kMid - westY - 1}) {
                GroundCell& c = grid.CellAt(kLow, y);
                grid.SetSpreadLayers(c, c.layers[2] | 1u << 20, c.layers[3] | 1u << 20);
            }
        }
    }
    // A point outside the square (west of it most often), in its courtyard, in the room, or on or beside a west opening.
    Vec2 Point(Lcg& rng, int where, const CastleLayout& l) {
        const int westY = l.twinGates ? kMid - 9 : kMid - 3;
        switch (where) {
        case 0: return PointInCells(rng, 66, 28, 66, 124);
        case 1: return PointInCells(rng, 66, 124, 66, 124);
        case 2: return PointInCells(rng, kLow + 3, kSize - 6, kLow + 3, kSize - 6);
        case 3: return PointInCells(rng, kMid + 8, 6, kMid + 8, 6);
        default: return PointInCells(rng, kLow - 1, static_cast<uint32_t>(l.depth + 2), westY - 1, 4);
        }
    }
};

TEST_F(FloodCuts, RoutesOfCutFloodsEqualTheLiteralSearch) {
    const CastleLayout layouts[] = {
        {"one gate two cells deep", 2, 1, 11, false, false, false, false},
        {"one gate one cell deep", 1, 1, 11, false, false, false, false},
        {"a near gate and a far one", 2, 3, 11, false, false, false, false},
        {"the far gate alone", 2, 2, 11, false, false, false, false},
        {"the far gate alone on plain ground", 2, 2, 11, false, false, false, false, false},
        {"the far opening alone, of costly ground one cell deep", 1, 2, 10, false, false, false, false},
        {"the far opening alone, of costly ground, on plain ground", 2, 2, 10, false, false, false, false, false},
        {"three gates", 2, 7, 11, false, false, false, false},
        {"twin gates mirrored about the middle row", 2, 1, 11, false, true, false, false},
        {"costly ground for openings", 2, 3, 10, false, false, false, false},
        {"a room whose door is costly ground", 2, 1, 11, true, false, false, false},
        {"a room behind a costly opening", 1, 1, 10, true, false, false, false},
        {"a costly moat with a bridge", 2, 1, 11, false, false, true, false},
        {"units on the west gate's cells", 2, 3, 11, false, true, false, true},
    };
    // Where the ends lie: outside to the courtyard or the room, and back, within the square, from the openings.
    const int ends[][2] = {{0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 0}, {2, 3}, {3, 2}, {4, 2}, {4, 3}, {0, 4}, {0, 1}};
    const uint32_t queries[] = {kQueryCostlyGate | kQuerySoftStrangers,
                                kQueryCostlyGate | kQuerySoftStrangers,
                                kQueryCostlyGate | kQueryLayer3Enemies,
                                kQueryCostlyGate | kQuerySoftStrangers | kQuerySoftIsHard,
                                kQueryCostlyGate | kQueryOrthogonal | kQuerySoftEnemies,
                                kQueryCostlyGate,
                                0,
                                kQuerySoftEnemies};
    Lcg rng{60606};
    int totalCuts = 0;
    for (const CastleLayout& l : layouts) {
        SCOPED_TRACE(l.what);
        ASSERT_NO_FATAL_FAILURE(MakeCastle(l, rng));
        const uint64_t cutsBefore = GetPathSearchStats().floodCuts;
        int differ = 0, found = 0, searches = 0;
        for (int i = 0; i < 100; ++i) {
            FakeMover m = OneUnitMover(rng);
            if (rng.Next(4) == 0) m.side = 1;  // the gates' own side: they are open and cheap
            m.index = m.side * 16 + static_cast<int32_t>(rng.Next(16));
            m.friends = 1u << m.index;
            m.enemies = m.side ? 0x0000FFFFu : 0xFFFF0000u;
            const uint32_t q = queries[rng.Next(std::size(queries))];
            const auto& e = ends[rng.Next(std::size(ends))];
            const Vec2 a = Point(rng, e[0], l), b = Point(rng, e[1], l);
            if (!FreshSearchMatches(grid, a, b, &m, q, found, searches)) {
                ++differ;
                ADD_FAILURE() << "search " << i << " query " << q << " side " << m.side << " from " << a.x << ", " << a.y
                              << " to " << b.x << ", " << b.y;
            }
        }
        const int cuts = static_cast<int>(GetPathSearchStats().floodCuts - cutsBefore);
        totalCuts += cuts;
        EXPECT_EQ(differ, 0);
        EXPECT_GT(found, searches / 2) << "most ends have a route";
        if (!l.blockedOpening) {
            EXPECT_GT(cuts, 3) << "floods are cut";
        }
    }
    EXPECT_GT(totalCuts, 100);
}

}  // namespace

namespace {

using namespace battle;

// Ground strewn cell by cell with costly ground and walls (and gates, shut to
// side 0, for the charge's queries): the open cells too few to join far, so
// many small chambers whose costly borders touch them along sides and across
// corners, and cuts come early and often, after the start's chamber or before
// the goal's. Every route equal to the literal search's.
TEST_F(FloodCuts, RoutesOnGroundStrewnWithCostlyCellsEqualTheLiteralSearch) {
    Lcg rng{8128};
    const uint32_t queries[] = {0, kQueryCostlyGate | kQuerySoftStrangers, kQueryCostlyGate | kQueryLayer3Enemies,
                                kQuerySoftEnemies | kQuerySoftIsHard, kQueryOrthogonal, kQueryCostlyGate | kQueryOrthogonal};
    const uint64_t cutsBefore = GetPathSearchStats().floodCuts;
    int differ = 0, found = 0, searches = 0;
    for (int world = 0; world < 4; ++world) {
        for (int x = 64; x < 192; ++x)
            for (int y = 64; y < 192; ++y) {
                const uint32_t r = rng.Next(100);
                // Open ground too sparse to join far (under two cells in five): chambers stay small.
                const uint32_t costly = 50 + 6 * static_cast<uint32_t>(world % 3), walls = costly + 2 + static_cast<uint32_t>(world);
                terrain.SetTerrainCode(x, y, r < costly ? 10 : r < walls ? 8 : 4);
            }
        objects.gates.clear();
        objects.forts.clear();
        for (int g = 0; g < 4; ++g) {
            const int x = 70 + static_cast<int>(rng.Next(110)), y = 70 + static_cast<int>(rng.Next(110));
            Fill(x, y, 2, 2, 11);
            objects.gates.push_back({true, x, y, 1, 1});
        }
        ASSERT_EQ(Build(), 1);
        for (int u = 0; u < 60; ++u) {
            GroundCell& c = RandomCell(grid, rng);
            SpreadUnitBits(grid, c, rng, 1u, 32);
        }
        for (int i = 0; i < 40; ++i) {
            FakeMover m = OneUnitMover(rng);
            const uint32_t q = queries[rng.Next(std::size(queries))];
            const Vec2 a = FieldPoint(rng), b = FieldPoint(rng);
            differ += !FreshSearchMatches(grid, a, b, &m, q, found, searches);
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(found, searches / 2) << "most ends have a route";
    EXPECT_GT(GetPathSearchStats().floodCuts - cutsBefore, static_cast<uint64_t>(searches / 8)) << "floods are cut";
}

}  // namespace

namespace {

using namespace battle;

// A repeat of a cut flood: its memo entry keeps the unit answers of the cells
// the cut search asked, which leave out the dead cells it never opened. A
// friend's unit on such a cell (far outside, east of the square, where the
// whole search would have flooded) leaves the answers as they were: the next
// search is a repeat, and its route the literal search's. A friend's unit on a
// cell of the route before the cut (opened, then dead) makes the route's cost
// another: the next search is done again. Every route equal to the literal
// search's.
TEST_F(FloodCuts, RepeatsOfACutFloodFollowUnitsOnTheCellsItOpened) {
    const CastleLayout l{"one gate on plain ground", 2, 1, 11, false, false, false, false, false};
    Lcg rng{31337};
    ASSERT_NO_FATAL_FAILURE(MakeCastle(l, rng));
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y) grid.SetSpreadLayers(grid.CellAtGrid(x, y), 0, 0);
    FakeMover m;
    m.side = 0;
    m.index = 3;
    m.friends = 1u << 3 | 1u << 5;
    m.enemies = 0xFFFF0000u;
    constexpr uint32_t q = kQueryCostlyGate | kQuerySoftStrangers;
    constexpr uint32_t kFriend = 1u << 5;
    int differ = 0, rounds = 0, changed = 0;
    for (int round = 0; round < 12; ++round) {
        const Vec2 a = Point(rng, 0, l), b = Point(rng, 2, l);
        ForgetRecentRoutes();
        const uint64_t cutsBefore = GetPathSearchStats().floodCuts;
        const RouteFacts first = SearchFacts(FindRoute, grid, a, b, &m, q);
        differ += !(first == SearchFacts(FindRouteReference, grid, a, b, &m, q));
        ASSERT_EQ(GetPathSearchStats().floodCuts - cutsBefore, 1u) << "round " << round;
        ASSERT_TRUE(first.found);
        ASSERT_GT(first.cells.size(), 8u);
        ++rounds;
        // Far outside: the whole search floods there, the cut one never comes.
        GroundCell& far = CellInCells(grid, rng, kLow + kSize + 8, 10, kLow, kSize);
        grid.SetSpreadLayers(far, kFriend, 0);
        uint64_t before = GetPathSearchStats().unitRepeats;
        const RouteFacts again = SearchFacts(FindRoute, grid, a, b, &m, q);
        EXPECT_EQ(GetPathSearchStats().unitRepeats - before, 1u) << "round " << round << ": a unit on a dead cell";
        const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, &m, q);
        differ += !(again == literal);
        EXPECT_TRUE(literal == first) << "round " << round;
        grid.SetSpreadLayers(far, 0, 0);
        // On the route, a few steps from the start (outside, where the cut leaves every cell dead).
        const auto [rx, ry] = first.cells[3];
        ASSERT_LT(rx + kGridFirst, kLow);
        GroundCell& on = grid.CellAtGrid(rx, ry);
        grid.SetSpreadLayers(on, kFriend, 0);
        before = GetPathSearchStats().unitRepeats;
        const RouteFacts moved = SearchFacts(FindRoute, grid, a, b, &m, q);
        EXPECT_EQ(GetPathSearchStats().unitRepeats - before, 0u) << "round " << round << ": a unit on the route";
        const RouteFacts movedLiteral = SearchFacts(FindRouteReference, grid, a, b, &m, q);
        differ += !(moved == movedLiteral);
        changed += !(movedLiteral == first);
        grid.SetSpreadLayers(on, 0, 0);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(rounds, 8);
    EXPECT_GT(changed, 0) << "a unit on the route changes it";
}

}  // namespace

namespace {

using namespace battle;

// A walled room ringed with costly ground whose only way out is a ring corner:
// a cell a step from the room only across the corner of the room's corner cell
// (the two cells beside that step are costly ground, not walls, so it is
// allowed). Past the corner a corridor winds round the room to a goal off its
// far side, so the room's corner cell is the last of the room the flood pops
// and the corner is the last of the room's ways out to open. The route leaves
// by that diagonal step; a cut that came before the corner opens (counting the
// ways out by straight steps only) would send it through a cell beside the
// corner. Drawn in the four mirror images of the room.
TEST_F(FloodCuts, AnExitReachedOnlyAcrossACornerOpensBeforeTheRoomIsCut) {
    struct Mirror {
        const char* what;
        bool flipX, flipY;
    };
    const Mirror mirrors[] = {{"way out south-east", false, false},
                              {"way out south-west", true, false},
                              {"way out north-east", false, true},
                              {"way out north-west", true, true}};
    Lcg rng{4099};
    for (const Mirror& mi : mirrors) {
        SCOPED_TRACE(mi.what);
        // Local cells mirrored about the room's middle (104.5).
        auto X = [&](int x) { return mi.flipX ? 209 - x : x; };
        auto Y = [&](int y) { return mi.flipY ? 209 - y : y; };
        auto put = [&](int x0, int y0, int x1, int y1, uint8_t type) {
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
                for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) terrain.SetTerrainCode(X(x), Y(y), type);
        };
        objects.gates.clear();
        objects.forts.clear();
        put(64, 64, 191, 191, 8);
        put(99, 99, 110, 110, 10);   // the costly ring
        put(100, 100, 109, 109, 4);  // the room
        put(111, 110, 115, 110, 4);  // the corridor from the corner (110, 110) ...
        put(115, 95, 115, 110, 4);   // ... round the room's east side ...
        put(95, 95, 115, 95, 4);     // ... and north side
        put(95, 95, 97, 97, 4);      // to the goal's corner
        ASSERT_EQ(Build(), 1);
        auto at = [&](int x, int y) {
            return Vec2{static_cast<int32_t>(X(x) * kCellFixed + kCellFixed / 4 + rng.Next(kCellFixed / 2)),
                        static_cast<int32_t>(Y(y) * kCellFixed + kCellFixed / 4 + rng.Next(kCellFixed / 2))};
        };
        for (const uint32_t q : {0u, static_cast<uint32_t>(kQueryCostlyGate), static_cast<uint32_t>(kQuerySoftEnemies)}) {
            for (int round = 0; round < 3; ++round) {
                FakeMover m = OneUnitMover(rng);
                const int ay = 101 + static_cast<int>(rng.Next(2));
                const int ax = 101 + static_cast<int>(rng.Next(2));
                const Vec2 a = at(ax, ay);
                const Vec2 b = at(96, 96);
                ForgetRecentRoutes();
                const uint64_t cutsBefore = GetPathSearchStats().floodCuts;
                const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, &m, q);
                const uint64_t cuts = GetPathSearchStats().floodCuts - cutsBefore;
                const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, &m, q);
                ASSERT_TRUE(literal.found);
                EXPECT_TRUE(fast == literal) << "query " << q << " round " << round;
                EXPECT_EQ(cuts, 1u) << "the flood is cut once the corner opens";
                // The route leaves the room by the corner: no cell of it beside the corner.
                for (const auto& [x, y] : literal.cells) {
                    EXPECT_FALSE(x == X(110) && y == Y(109));
                    EXPECT_FALSE(x == X(109) && y == Y(110));
                }
            }
        }
    }
}

}  // namespace

namespace {

using namespace battle;

// Floods cut speculatively: once the first way out of the start's chamber has
// opened (and the pops have gone a few steps past it) the chamber is cut, the
// ways out still shut become tripwires, and the search is done again in full
// when it cannot prove its cut: it opens a tripwire (or a costly cell a
// tripwire's pop could open), pops a key the tripwires' bound allows them to
// change, or runs out of cells. Each layout draws a walled square (gates shut
// to side 0, or costly ground) whose nearer opening is not the way the route
// takes: the goal lies behind the far gate only, the courtyard passes the far
// gate on its way to the goal, or the route would leave the courtyard again
// by a second gate while a costly band outside is cheaper. Every route equal
// to the literal search's, and speculations aborted in every layout.
class FloodSpeculation : public RandomGroundFixture {
protected:
    static constexpr int kLow = 100, kSize = 44, kHigh = kLow + kSize - 1, kMid = kLow + kSize / 2;
    struct Area {
        int x, y, w, h;
    };
    struct Layout {
        const char* what;
        int kind;  // 0 the goal behind the far gate only, 1 a corridor past the far gate, 2 a second gate out, 3 two gates side by side, 4 a closet behind the near gate
        int depth;        // of the walls and openings
        uint8_t opening;  // 11 gates, 10 costly ground
        Area from, to;    // where the ends lie
    };
    void Draw(const Layout& l) {
        ResetField();
        WallSquare(terrain, kLow, kHigh, l.depth);
        auto open = [&](int x, int y, int w, int h) {
            Fill(x, y, w, h, l.opening);
            if (l.opening == 11) objects.gates.push_back({true, x, y, 1, 1});
        };
        switch (l.kind) {
        case 0:  // two west gates; a wall across the courtyard keeps the south half from the north gate
            open(kLow, kMid - 9, l.depth, 2);
            open(kLow, kMid + 7, l.depth, 2);
            Fill(kLow, kMid, kSize, 2, 8);
            break;
        case 1:  // a corridor inside the west wall from the north gate past the middle one to the south end
            open(kLow, kLow + 5, l.depth, 2);
            open(kLow, kMid - 1, l.depth, 2);
            Fill(kLow + l.depth + 3, kLow, 2, kSize, 8);
            break;
        case 4:  // two west gates; the north one opens into a closet walled off from the courtyard
            open(kLow, kMid - 9, l.depth, 2);
            open(kLow, kMid + 7, l.depth, 2);
            Fill(kLow + l.depth, kMid - 12, 4, 1, 8);
            Fill(kLow + l.depth, kMid - 5, 4, 1, 8);
            Fill(kLow + l.depth + 3, kMid - 12, 1, 8, 8);
            break;
        case 3:  // two west gates a few cells apart
            open(kLow, kMid - 4, l.depth, 2);
            open(kLow, kMid + 1, l.depth, 2);
            break;
        default:  // a west gate, a north gate into a walled pocket, and a costly band from outside into the pocket
            open(kLow, kMid - 1, l.depth, 2);
            open(kMid - 1, kLow, 2, l.depth);
            Fill(kLow + 7, kLow - 15, 1, 15, 8);
            Fill(kHigh - 7, kLow - 15, 1, 15, 8);
            Fill(kLow + 7, kLow - 15, kSize - 14, 1, 8);
            Fill(kMid - 4, kLow - 15, 9, 1, 10);
            break;
        }
        ASSERT_EQ(Build(), 1);
    }
    static Vec2 In(const Area& a, Lcg& rng) {
        const int32_t x = Along(rng, a.x, static_cast<uint32_t>(a.w));
        const int32_t y = Along(rng, a.y, static_cast<uint32_t>(a.h));
        return Vec2{x, y};
    }
};

TEST_F(FloodSpeculation, CutsThatCannotProveThemselvesAreSearchedAgainAsTheLiteralSearch) {
    constexpr int kL = FloodSpeculation::kLow, kM = FloodSpeculation::kMid;
    const Layout layouts[] = {
        {"the goal behind the far gate only", 0, 2, 11, {80, kM - 14, 12, 8}, {kL + 4, kM + 4, 34, 14}},
        {"the goal behind the far gate only, one cell deep", 0, 1, 11, {80, kM - 14, 12, 8}, {kL + 4, kM + 4, 34, 14}},
        {"the goal behind the far costly opening only", 0, 1, 10, {80, kM - 14, 12, 8}, {kL + 4, kM + 4, 34, 14}},
        {"a corridor past the far gate", 1, 1, 11, {84, kL - 6, 12, 6}, {kL + 1, kL + 36, 3, 6}},
        {"a corridor past the far costly opening", 1, 1, 10, {84, kL - 6, 12, 6}, {kL + 1, kL + 36, 3, 6}},
        {"a second gate out where a costly band is cheaper", 2, 1, 11, {80, kM - 8, 14, 12}, {kL + 10, kL - 12, 22, 9}},
        {"a second gate out, two cells deep", 2, 2, 11, {80, kM - 8, 14, 12}, {kL + 10, kL - 12, 22, 9}},
        {"a closet behind the near gate", 4, 1, 11, {80, kM - 14, 12, 8}, {kL + 8, kL + 4, 30, 34}},
        {"a closet behind the near gate, two cells deep", 4, 2, 11, {80, kM - 14, 12, 8}, {kL + 8, kL + 4, 30, 34}},
        {"a closet behind the near costly opening", 4, 1, 10, {80, kM - 14, 12, 8}, {kL + 8, kL + 4, 30, 34}},
        {"two gates side by side", 3, 1, 11, {70, kM - 20, 28, 40}, {kL + 1, kM - 6, 4, 12}},
        {"two costly openings side by side", 3, 1, 10, {70, kM - 20, 28, 40}, {kL + 1, kM - 6, 4, 12}},
    };
    const uint32_t gateQueries[] = {kQueryCostlyGate, kQueryCostlyGate | kQuerySoftStrangers,
                                    kQueryCostlyGate | kQueryLayer3Enemies, kQueryCostlyGate | kQueryOrthogonal};
    const uint32_t groundQueries[] = {0, kQuerySoftEnemies, kQueryOrthogonal, kQuerySoftStrangers | kQuerySoftIsHard};
    Lcg rng{70707};
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.what);
        ASSERT_NO_FATAL_FAILURE(Draw(l));
        const PathSearchStats before = GetPathSearchStats();
        int differ = 0, found = 0, searches = 0;
        for (int i = 0; i < (l.kind == 3 ? 200 : 30); ++i) {
            FakeMover m = OneUnitMover(rng);
            m.side = 0;  // the gates are shut to side 0
            m.index = static_cast<int32_t>(rng.Next(16));
            m.friends = 1u << m.index;
            m.enemies = 0xFFFF0000u;
            const uint32_t q = l.opening == 11 ? gateQueries[rng.Next(std::size(gateQueries))]
                                               : groundQueries[rng.Next(std::size(groundQueries))];
            const Vec2 a = In(l.from, rng), b = In(l.to, rng);
            if (!FreshSearchMatches(grid, a, b, &m, q, found, searches)) {
                ++differ;
                ADD_FAILURE() << "search " << i << " query " << q << " from " << a.x << ", " << a.y << " to " << b.x
                              << ", " << b.y;
            }
        }
        const PathSearchStats& after = GetPathSearchStats();
        EXPECT_EQ(differ, 0);
        EXPECT_GT(found, searches / 2) << "most ends have a route";
        EXPECT_GT(after.aborts - before.aborts, 0u) << "speculative cuts are given up";
        EXPECT_GE(after.speculations - before.speculations, after.aborts - before.aborts);
    }
}

// A castle with four gates, two cells deep, and the goal in its courtyard:
// the first gate opens long before the last, and the speculative cut made
// there holds (the other gates' cells open late and their pops later still),
// so most searches are cut early and never searched again.
TEST_F(FloodSpeculation, CutsAtTheFirstOfFourGatesHoldAndEqualTheLiteralSearch) {
    ResetField();
    for (int i = kLow; i <= kHigh; ++i)
        for (int d = 0; d < 2; ++d) {
            terrain.SetTerrainCode(kLow + d, i, 8);
            terrain.SetTerrainCode(kHigh - d, i, 8);
            terrain.SetTerrainCode(i, kLow + d, 8);
            terrain.SetTerrainCode(i, kHigh - d, 8);
        }
    for (const auto& [x, y, w, h] : {Area{kLow, kMid - 1, 2, 2}, Area{kHigh - 1, kMid - 1, 2, 2},
                                     Area{kMid - 1, kLow, 2, 2}, Area{kMid - 1, kHigh - 1, 2, 2}}) {
        Fill(x, y, w, h, 11);
        objects.gates.push_back({true, x, y, 1, 1});
    }
    ASSERT_EQ(Build(), 1);
    Lcg rng{80808};
    const PathSearchStats before = GetPathSearchStats();
    int differ = 0, searches = 0;
    for (int i = 0; i < 24; ++i) {
        FakeMover m = OneUnitMover(rng);
        m.side = 0;
        m.index = static_cast<int32_t>(rng.Next(16));
        m.friends = 1u << m.index;
        m.enemies = 0xFFFF0000u;
        const uint32_t q = i % 2 ? kQueryCostlyGate : kQueryCostlyGate | kQuerySoftStrangers;
        const Vec2 a = In({66, 66, 24, 124}, rng), b = In({kLow + 6, kLow + 6, kSize - 12, kSize - 12}, rng);
        ForgetRecentRoutes();
        const RouteFacts fast = SearchFacts(FindRoute, grid, a, b, &m, q);
        const RouteFacts literal = SearchFacts(FindRouteReference, grid, a, b, &m, q);
        ASSERT_TRUE(literal.found);
        differ += !(fast == literal);
        ++searches;
    }
    const PathSearchStats& after = GetPathSearchStats();
    EXPECT_EQ(differ, 0);
    EXPECT_GT(after.speculations - before.speculations, static_cast<uint64_t>(searches * 3 / 4));
    EXPECT_LT(after.aborts - before.aborts, static_cast<uint64_t>(searches / 4)) << "most cuts hold";
}

}  // namespace

namespace {

using namespace battle;

// Open ground crossed by bands of costly ground two or three cells wide (steps
// into them diagonal as well as straight), with short costly plugs in walls
// and walls here and there: the start's chamber has ways out on every side,
// some of which open late, and the cells past them are costly too.
TEST_F(FloodSpeculation, RoutesAcrossBandsOfCostlyGroundEqualTheLiteralSearch) {
    Lcg rng{90909};
    const uint32_t queries[] = {0, kQuerySoftEnemies, kQueryOrthogonal, kQuerySoftStrangers | kQuerySoftIsHard};
    const PathSearchStats before = GetPathSearchStats();
    int differ = 0, found = 0, searches = 0;
    for (int world = 0; world < 6; ++world) {
        ResetField();
        for (int band = 0; band < 4; ++band) {
            const bool vertical = rng.Next(2) != 0;
            const int at = 80 + static_cast<int>(rng.Next(96)), width = 2 + static_cast<int>(rng.Next(2));
            const int from = 64 + static_cast<int>(rng.Next(40)), length = 40 + static_cast<int>(rng.Next(88));
            for (int i = from; i < std::min(192, from + length); ++i)
                for (int w = 0; w < width; ++w) terrain.SetTerrainCode(vertical ? at + w : i, vertical ? i : at + w, 10);
        }
        for (int blob = 0; blob < 10; ++blob) {
            const auto kind = static_cast<uint8_t>(rng.Next(3) ? 8 : 10);
            FillBlob(rng, kind, 66, 120, 66, 120, 1, 6, 6);
        }
        ASSERT_EQ(Build(), 1);
        for (int i = 0; i < 60; ++i) {
            FakeMover m = OneUnitMover(rng);
            const uint32_t q = queries[rng.Next(std::size(queries))];
            const Vec2 a = FieldPoint(rng), b = FieldPoint(rng);
            differ += !FreshSearchMatches(grid, a, b, &m, q, found, searches);
        }
    }
    const PathSearchStats& after = GetPathSearchStats();
    EXPECT_EQ(differ, 0);
    EXPECT_GT(found, searches / 2) << "most ends have a route";
    EXPECT_GT(after.speculations - before.speculations, static_cast<uint64_t>(searches / 20)) << "floods are cut early";
    EXPECT_GT(after.aborts - before.aborts, 0u);
}

}  // namespace

namespace {

using namespace battle;

// A river of walls across the field with a bridge and fords of costly ground
// (a ford is a pool: its costly cells joined), and goals in the fords, on
// their shores and beside them. A search to a goal in a pool floods the open
// ground until every shore cell of the pool (a cell of it with a step into it
// from open ground) has opened; from then on only the pool's cells are live.
// The fords' shapes vary: across the whole river or part of it (a shore on
// one bank only), with a wall inside, with a shut gate in it (costly for the
// charge's queries, so part of the pool then), at the field's edge, a single
// cell. Units stand on shore cells here and there (blocking or weighing the
// steps onto them). Every route must stay the literal search's.
struct RiverLayout {
    const char* what;
    int depth;         // of the river, in cells
    bool halfFords;    // the fords reach from the south bank only part way across
    bool wallInFord;   // a wall cell in the middle of each ford
    bool gateInFord;   // a gate (shut to side 0) beside each ford, in the river
    bool edgeFord;     // a ford at the field's west edge
    bool unitsOnShore; // units on cells of the fords' shores
    bool islands = false;  // open cells inside each ford, reached across its costly cells only
    bool marshes = false;  // pools in the open south field, squares without their corners: their cells
                           // beside a missing corner are shores by a diagonal step only
};

class FloodPools : public RandomGroundFixture {
protected:
    static constexpr int kRiver = 120, kBridge = 125, kFordA = 80, kFordB = 168, kFordWidth = 6;
    void MakeRiver(const RiverLayout& l, Lcg& rng) {
        ResetField();
        Fill(64, kRiver, 128, l.depth, 8);
        Fill(kBridge, kRiver, 7, l.depth, 4);
        for (const int at : {kFordA, kFordB}) {
            const int deep = l.halfFords ? std::max(1, l.depth - 2) : l.depth;
            Fill(at, kRiver + l.depth - deep, kFordWidth, deep, 10);
            if (l.wallInFord) Fill(at + kFordWidth / 2, kRiver + l.depth - deep / 2 - 1, 1, 1, 8);
            if (l.islands) {
                Fill(at + 1, kRiver + 2, 1, 1, 4);
                Fill(at + 3, kRiver + 1, 1, 2, 4);
            }
            if (l.gateInFord && objects.gates.size() < 4) {
                Fill(at + kFordWidth, kRiver, 2, l.depth, 11);
                objects.gates.push_back({true, at + kFordWidth, kRiver, 1, 1});
            }
        }
        if (l.edgeFord) Fill(64, kRiver, 3, l.depth, 10);
        Fill(150, 150, 1, 1, 10);  // a pool of one cell in the south field
        if (l.marshes)
            for (const int at : {80, 100, 160}) {
                const int size = at == 100 ? 6 : 5, y = at == 160 ? 140 : 150;
                Fill(at, y, size, size, 10);
                for (const int cx : {at, at + size - 1})
                    for (const int cy : {y, y + size - 1}) Fill(cx, cy, 1, 1, 4);
            }
        for (int blob = 0; blob < 6; ++blob)
            FillBlob(rng, 8, 66, 120, 66, 50, 1, 4, 4);
        ASSERT_EQ(Build(), 1);
        for (int u = 0; u < 40; ++u) {
            GroundCell& c = RandomCell(grid, rng);
            SpreadUnitBits(grid, c, rng, 1u, 32);
        }
        if (l.unitsOnShore)
            for (const int at : {kFordA, kFordB})
                for (int x = at; x < at + kFordWidth; x += 2) {
                    GroundCell& c = grid.CellAt(x, kRiver + (x & 2 ? 0 : l.depth - 1));
                    const uint32_t unit = 1u << rng.Next(32);
                    grid.SetSpreadLayers(c, c.layers[2] | unit, c.layers[3] | unit);
                }
    }
    // A point in or by a ford (or the one-cell pool), or anywhere on either bank.
    static Vec2 Point(Lcg& rng, bool nearFord, const RiverLayout& l) {
        if (!nearFord) return FieldPoint(rng);
        if (l.marshes && rng.Next(2)) {
            const int at = std::array{80, 100, 160}[rng.Next(3)], y = at == 160 ? 140 : 150;
            return PointInCells(rng, at, 6, y, 6);
        }
        switch (rng.Next(4)) {
        case 0: return PointInCells(rng, 150 - 1, 3, 150 - 1, 3);
        case 1:
            if (l.edgeFord) return PointInCells(rng, 64, 4, kRiver - 1, static_cast<uint32_t>(l.depth + 2));
            [[fallthrough]];
        default: {
            const int at = rng.Next(2) ? kFordA : kFordB;
            return PointInCells(rng, at - 1, kFordWidth + 2, kRiver - 1, static_cast<uint32_t>(l.depth + 2));
        }
        }
    }
};

TEST_F(FloodPools, RoutesToGoalsInPoolsOfCostlyGroundEqualTheLiteralSearch) {
    const RiverLayout layouts[] = {
        {"fords across a river four cells deep", 4, false, false, false, false, false},
        {"fords across a river one cell deep", 1, false, false, false, false, false},
        {"fords from the south bank part way across", 5, true, false, false, false, false},
        {"a wall in each ford", 4, false, true, false, false, false},
        {"a gate beside each ford", 3, false, false, true, false, false},
        {"a ford at the field's edge", 4, false, false, false, true, false},
        {"units on the fords' shores", 4, false, false, false, false, true},
        {"islands in each ford", 5, false, false, false, false, false, true},
        {"marshes in the south field", 4, false, false, false, false, false, false, true},
    };
    const uint32_t queries[] = {kQueryCostlyGate, kQueryCostlyGate | kQuerySoftStrangers, 0, kQuerySoftEnemies,
                                kQueryCostlyGate | kQueryLayer3Enemies, kQueryOrthogonal,
                                kQueryCostlyGate | kQuerySoftStrangers | kQuerySoftIsHard};
    Lcg rng{31337};
    for (const RiverLayout& l : layouts) {
        SCOPED_TRACE(l.what);
        ASSERT_NO_FATAL_FAILURE(MakeRiver(l, rng));
        const uint64_t cutsBefore = GetPathSearchStats().poolCuts;
        int differ = 0, found = 0, searches = 0;
        // The marshes' diagonal shores matter to a route only now and then: more searches there.
        for (int i = 0; i < (l.marshes ? 300 : 80); ++i) {
            FakeMover m = OneUnitMover(rng);
            const uint32_t q = queries[rng.Next(std::size(queries))];
            // Mostly to a ford from anywhere; now and then from a ford, or within one.
            const int kind = static_cast<int>(rng.Next(8));
            Vec2 a = Point(rng, kind >= 6, l), b = Point(rng, kind != 7 || rng.Next(2), l);
            if (l.marshes) {  // from the south field into a marsh
                a = PointInCells(rng, 64, 128, kRiver + 4, 68);
                const int at = std::array{80, 100, 160}[rng.Next(3)], y = at == 160 ? 140 : 150;
                b = PointInCells(rng, at, 6, y, 6);
            }
            if (!FreshSearchMatches(grid, a, b, &m, q, found, searches)) {
                ++differ;
                ADD_FAILURE() << "search " << i << " query " << q << " side " << m.side << " from " << a.x << ", " << a.y
                              << " to " << b.x << ", " << b.y;
            }
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(found, searches / 2) << "most ends have a route";
        if (l.islands) {
            // Open cells inside a ford make shores of the costly cells round them, which open late.
        } else if (l.depth > 1) {
            EXPECT_GT(GetPathSearchStats().poolCuts - cutsBefore, 4u) << "floods to the fords are cut to them";
        } else {
            // Every cell of a ford one cell deep is a shore: a goal there opens before the last shore.
            EXPECT_EQ(GetPathSearchStats().poolCuts - cutsBefore, 0u);
        }
    }
}

}  // namespace
