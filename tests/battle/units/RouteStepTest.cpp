// The route step's kept answers (the rows' targets, the line to the final
// point) against the literal step after each kind of change to what they are
// made of; whole battles are compared tick by tick in UnitStepsTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/battle/SceneKit.h"
#include "tests/battle/TestDraws.h"
#include "battle/core/BattleMath.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/PathSearch.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/units/RouteFollow.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitSoldier.h"

namespace {

using namespace battle;
using RouteLcg = battle::test::TestLcg;

class RouteStepTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
    }
};

// Everything the route step writes while the route stays.
struct RouteStepOut {
    Vec2 moveTarget{};
    const RouteNode* current = nullptr;
    std::array<Vec2, kFormationRows> targets{}, facings{};
    uint32_t flags = 0;
    uint32_t routeContactMask = 0;
    const void* routeObject = nullptr;
    bool operator==(const RouteStepOut&) const = default;
};

RouteStepOut Written(const CUnitFormation& u) {
    RouteStepOut o{u.moveTarget, u.route.current, {}, {}, u.flags, u.routeContactMask, u.routeObject};
    for (int k = 0; k < kFormationRows; ++k) {
        o.targets[static_cast<std::size_t>(k)] = u.rows[kRowTargets][k];
        o.facings[static_cast<std::size_t>(k)] = u.rows[kRowFacings][k];
    }
    return o;
}

void PutBack(CUnitFormation& u, const RouteStepOut& o) {
    u.moveTarget = o.moveTarget;
    u.route.current = const_cast<RouteNode*>(o.current);
    for (int k = 0; k < kFormationRows; ++k) {
        u.rows[kRowTargets][k] = o.targets[static_cast<std::size_t>(k)];
        u.rows[kRowFacings][k] = o.facings[static_cast<std::size_t>(k)];
    }
    u.RenewRows();  // a writer of the rows renews them
    u.flags = o.flags;
    u.routeContactMask = o.routeContactMask;
    u.routeObject = static_cast<IBtlFocusableObj*>(const_cast<void*>(o.routeObject));
}

// The route step literally and then kept from the same state: what each wrote.
struct TwoSteps {
    RouteStepOut before, literal, kept;
    uint64_t hits = 0;  // the kept step put its rows back
};

TwoSteps StepBothWays(UnitManager& m, CUnitFormation& u) {
    TwoSteps t;
    t.before = Written(u);
    m.UseLiteralUnitSteps(true);
    u.UpdateRoute();
    t.literal = Written(u);
    PutBack(u, t.before);
    m.UseLiteralUnitSteps(false);
    const uint64_t hits = u.rowTargetsMemo.hits;
    u.UpdateRoute();
    t.kept = Written(u);
    t.hits = u.rowTargetsMemo.hits - hits;
    return t;
}

// A unit of the started battle on a route toward the first enemy, with no order target.
CUnitFormation* UnitOnARoute(UnitManager& m) {
    CUnitFormation* u = m.GetActiveUnit(0);
    const CUnitFormation* foe = m.GetActiveUnit(16);
    if (!u || !foe || !u->rows[kRowTargets]) return nullptr;
    if (OrderEntry* e = u->CurrentOrder()) e->objectB = nullptr;
    if (!u->PlanRoute(u->position, foe->position, 0, false, nullptr) || u->route.nodes.Count() <= 3) return nullptr;
    return u;
}

// A unit on a route (speed 5,000, its own 2,500, no escort) put on the centre
// of the node its step goes to, where the move target is that centre whatever
// the terrain under it; the literal steps are on. Null when there is none.
CUnitFormation* UnitOnTheNodeItGoesTo(UnitManager& m) {
    CUnitFormation* u = UnitOnARoute(m);
    if (!u) return nullptr;
    u->escortMask = 0;
    u->speed = 5000;
    u->ownSpeed = 2500;
    u->route.current = u->route.nodes.First();
    m.UseLiteralUnitSteps(true);
    u->UpdateRoute();
    if (!u->route.current) return nullptr;
    u->position = CellCentre(*u->route.current->cell);
    u->route.current = u->route.nodes.First();
    u->UpdateRoute();
    return u;
}

Vec2 RandomFacing(RouteLcg& rng) {
    return ScaleVectorToLength({static_cast<int32_t>(rng.Next(65536)) - 32768, static_cast<int32_t>(rng.Next(65536)) - 32768},
                               32768);
}

// The cells the edits toggled, as they were (to clear the ground again).
struct ToggledCell {
    GroundCell* cell;
    uint32_t flags;
    int32_t objectIndex;
    decltype(GroundCell::level) level;
};

// One of the obstacle kinds a line's walk asks about, toggled (or a level
// raised) in the point's
// cell or, half the time, one beside it.
void ToggleObstacle(CBtlGroundGrid& g, Vec2 near, RouteLcg& rng, std::vector<ToggledCell>& toggled) {
    const bool beside = rng.Next(2) != 0;
    const int32_t dx = beside ? static_cast<int32_t>(rng.Next(3)) - 1 : 0;
    const int32_t dy = beside ? static_cast<int32_t>(rng.Next(3)) - 1 : 0;
    GroundCell& c = g.CellAt(CBtlGroundGrid::AbsoluteCellOf(near.x) + dx, CBtlGroundGrid::AbsoluteCellOf(near.y) + dy);
    toggled.push_back({&c, c.flags, c.objectIndex, c.level});
    switch (rng.Next(6)) {
    case 0: c.flags ^= kCellNearObstacle | kCellSlope; break;
    case 1: c.flags ^= kCellNearObstacle | kCellImpassable; break;
    case 2:
        c.flags ^= kCellNearObstacle | kCellGate;
        c.objectIndex = static_cast<int32_t>(rng.Next(4));
        break;
    case 3:
        c.flags ^= kCellNearObstacle | kCellFort;
        c.objectIndex = static_cast<int32_t>(rng.Next(6));
        break;
    case 4: c.flags ^= kCellNearObstacle | kCellRestricted; break;
    default:
        // Three levels up (a wall's top): a step no walk at the level takes.
        c.flags |= kCellNearObstacle;
        c.level = static_cast<decltype(GroundCell::level)>(c.level + 3);
        break;
    }
    g.ForgetDerivedCells();
}

void ClearToggled(CBtlGroundGrid& g, std::vector<ToggledCell>& toggled) {
    for (auto t = toggled.rbegin(); t != toggled.rend(); ++t) {
        t->cell->flags = t->flags;
        t->cell->objectIndex = t->objectIndex;
        t->cell->level = t->level;
    }
    toggled.clear();
    g.ForgetDerivedCells();
}

// The gates broken or mended or taken over, or the forts taken over or razed: the walk key
// changes, the cells do not.
void TurnObjects(CBtlObjManager& o, RouteLcg& rng) {
    const uint32_t kind = rng.Next(3);
    if (kind < 2) {
        for (CBtlObjDoor* d : o.gates)
            if (d && kind == 0)
                d->durability = d->durability == 0 ? 1000 : 0;
            else if (d)
                d->side = 1 - (d->side & 1);
        return;
    }
    const bool turn = rng.Next(2) != 0;
    for (CBtlObjFort* f : o.forts)
        if (f && turn)
            f->SetSide(1 - f->side);
        else if (f)
            f->durability = f->durability > 0 ? 0 : 1000;
}

// A unit on a long route, its rows' lines crossed by walls, slopes, gates and
// restricted ground, has each input of the route step changed at random; the
// step runs literally and then kept from the same state, and both must write
// the same. The current node goes back to a node before the last each round,
// so the route stays.
TEST_F(RouteStepTest, TheKeptRouteStepEqualsTheLiteralOne) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = UnitOnARoute(m);
    ASSERT_NE(u, nullptr);
    CUnitFormation* escort = nullptr;
    for (int32_t slot = 1; slot < 16 && !escort; ++slot)
        if (CUnitFormation* v = m.GetActiveUnit(slot); v && v->CurrentOrder()) escort = v;
    ASSERT_NE(escort, nullptr) << "a friend to walk with";
    CBtlGroundGrid& g = harness->Grid();
    CBtlObjManager& objects = harness->Objects();
    RouteLcg rng{4242};
    std::vector<ToggledCell> toggled;
    const RowTargetsMemo& kept = u->rowTargetsMemo;
    int32_t rounds = 0, keyedHits = 0, moved = 0;
    uint64_t hits = 0;
    for (int32_t round = 0; round < 3000; ++round) {
        const int32_t what = static_cast<int32_t>(rng.Next(24));
        const int32_t k = static_cast<int32_t>(rng.Next(kFormationRows));
        RouteNode* current = u->route.nodes.First();
        // Mostly the rows have stepped onto their targets since (not while
        // their points are edited: the rows that move then ask the terrain there).
        if (round > 0 && what != 10 && what != 16 && rng.Next(4) != 0)
            for (int r = 0; r < kFormationRows; ++r) u->rows[kRowPrevious][r] = u->rows[kRowTargets][r];
        // Every write of the rows below renews them (a writer of the rows does).
        u->RenewRows();
        switch (what) {
        case 0: u->rows[kRowFacings][k] = RandomFacing(rng), u->RenewRows(); break;
        case 1: {
            // A row's last point: from a step of its own to one past its speed.
            static constexpr int32_t kShift[] = {256, 2048, 4096, 60000, 150000};
            u->rows[kRowPrevious][k].x += kShift[rng.Next(5)];
            u->RenewRows();
            break;
        }
        case 2: u->formationState ^= 1; break;
        case 3: ToggleObstacle(g, u->rows[kRowTargets][k], rng, toggled); break;
        case 4: TurnObjects(objects, rng); break;
        case 5: u->position.x += (static_cast<int32_t>(rng.Next(3)) - 1) * 20000; break;
        case 6: u->facing = RandomFacing(rng); break;
        case 7: u->speed = rng.Next(5) == 0 ? -static_cast<int32_t>(rng.Next(500)) : static_cast<int32_t>(rng.Next(6000)); break;
        case 8:
            // Now and then as fast as the friend: the group then goes at the terrain's speed.
            u->ownSpeed = rng.Next(3) == 0 ? escort->ownSpeed : static_cast<int32_t>(rng.Next(6000));
            break;
        case 9: {
            // A slower friend marching along: the rows go at the group's speed.
            u->escortMask ^= 1u << (escort->unitIndex & 31);
            escort->CurrentOrder()->state = 7;
            escort->ownSpeed = static_cast<int32_t>(rng.Next(3000));
            break;
        }
        case 10:
            // A row's point a little aside, or anywhere on the field (other terrain).
            if (rng.Next(2))
                u->rows[kRowPoints][k].x += (static_cast<int32_t>(rng.Next(3)) - 1) * 30000;
            else {
                // (The row drawn first, then the column, each on its own.)
                const int row = static_cast<int>(rng.Next(kGridSize));
                const int column = static_cast<int>(rng.Next(kGridSize));
                u->rows[kRowPoints][k] = CellCentre(g.CellAtGrid(column, row));
            }
            u->RenewRows();
            break;
        case 16: {
            // Wood or plain under the rows' points (terrain kind 21 is wood).
            const uint8_t terrain = g.CellOfPoint(u->rows[kRowPoints][k]).terrainType == 21 ? 0 : 21;
            for (int r = 0; r < kFormationRows; ++r) g.CellOfPoint(u->rows[kRowPoints][r]).terrainType = terrain;
            break;
        }
        case 14: escort->ownSpeed = static_cast<int32_t>(rng.Next(3000)) - 500; break;
        case 17:
            // Another movement column (now and then one past the table's: the first is taken).
            u->movementColumn = rng.Next(4) == 0 ? static_cast<int32_t>(rng.Next(13)) - 1 : (u->movementColumn == 0 ? 5 : 0);
            break;
        case 15:
            // On the centre of the node last stepped to: the move target is
            // that centre whatever the speed.
            if (u->route.current && u->route.current->cell) u->position = CellCentre(*u->route.current->cell);
            break;
        case 11: {
            // Another current node (never the last).
            const int32_t at = static_cast<int32_t>(rng.Next(static_cast<uint32_t>(u->route.nodes.Count() - 1)));
            for (int32_t i = 0; i < at; ++i) current = current->next;
            break;
        }
        case 12: ClearToggled(g, toggled); break;
        case 13:
            // The rows stand where they aim.
            for (int r = 0; r < kFormationRows; ++r) u->rows[kRowPrevious][r] = u->rows[kRowTargets][r];
            u->RenewRows();
            break;
        default: break;  // nothing changed: the kept rows are asked again
        }
        u->route.current = current;
        const bool keyed = kept.valid && kept.keyed;
        const TwoSteps t = StepBothWays(m, *u);
        ASSERT_NE(u->route.nodes.First(), nullptr) << "round " << round;
        ASSERT_EQ(t.kept, t.literal) << "round " << round << " change " << what;
        ++rounds;
        hits += t.hits;
        keyedHits += keyed && t.hits ? 1 : 0;
        moved += t.literal.targets == t.before.targets ? 0 : 1;
    }
    // The kept rows were put back often, under a walk key and with every line
    // clear, and the rows moved often.
    EXPECT_GT(hits, static_cast<uint64_t>(rounds / 10));
    EXPECT_GT(keyedHits, rounds / 50);
    EXPECT_GT(static_cast<int64_t>(hits) - keyedHits, rounds / 100);
    EXPECT_GT(moved, rounds / 10);
    harness->Release();
}

// The terrain's speed on every kind of ground lies within the bounds the rows'
// step takes for it, and the bounds are speeds some ground gives: for every
// movement column (and ones past the table's) and unit speeds of both signs.
TEST_F(RouteStepTest, TheTerrainSpeedOfEveryGroundLiesWithinItsBounds) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    CUnitFormation* u = harness->Units().GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    GroundCell& under = harness->Grid().CellOfPoint(u->position);
    const uint8_t terrainBefore = under.terrainType;
    int32_t spans = 0;
    for (int32_t column = -1; column <= 11; ++column)
        for (int32_t speed : {-4000, -21, -1, 0, 1, 19, 2500, 5000, INT32_MAX / 4}) {
            u->movementColumn = column;
            u->speed = speed;
            const TableSpeedRange b = TableSpeedBounds(*u);
            int32_t least = INT32_MAX, greatest = INT32_MIN;
            for (int terrain = 0; terrain < 32; ++terrain) {
                under.terrainType = static_cast<uint8_t>(terrain);
                const int32_t v = u->TableSpeedAt(u->position);
                least = std::min(least, v);
                greatest = std::max(greatest, v);
            }
            EXPECT_EQ(b.least, least) << "column " << column << " speed " << speed;
            EXPECT_EQ(b.greatest, greatest) << "column " << column << " speed " << speed;
            spans += least < greatest ? 1 : 0;
        }
    EXPECT_GT(spans, 40) << "most columns and speeds give a span of speeds";
    under.terrainType = terrainBefore;
    harness->Release();
}

// The walk along the route ends before a node more than a level above or
// below the node it starts from, over clear cells as over others: each row
// sets the levels of the route's cells from its first changed node on (one
// offset a node, the last repeated) and the step runs literally and kept from
// each of the first nodes; both must write the same.
TEST_F(RouteStepTest, TheRouteWalkStopsWhereTheLevelsPartAsTheLiteralOne) {
    struct Row {
        const char* what;
        int32_t from;                  // the first node whose cell's level changes
        std::vector<int32_t> offsets;  // added to the levels, node by node
        bool parts;                    // some walk ends sooner than on level ground
    };
    const Row rows[] = {
        {"level ground", 0, {0}, false},
        {"one up, then level", 3, {1}, false},
        {"one down, then level", 3, {-1}, false},
        {"one up, then two", 2, {1, 1, 2}, true},
        {"one down, then two", 2, {-1, -1, -2}, true},
        {"two up at once", 4, {2}, true},
        {"two down at once", 4, {-2}, true},
        {"one up and back, again and again", 1, {1, 0, 1, 0, 1, 0, 1, 0, 0}, false},
        {"the first nodes raised", 0, {2, 2, 2, 0}, true},
        {"a wall's top", 5, {3, 0}, true},
    };
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = UnitOnARoute(m);
    ASSERT_NE(u, nullptr);
    CBtlGroundGrid& g = harness->Grid();
    std::vector<RouteNode*> nodes;
    for (RouteNode* n = u->route.nodes.First(); n; n = n->next) nodes.push_back(n);
    ASSERT_GT(nodes.size(), 8u);
    std::vector<ToggledCell> before;
    for (RouteNode* n : nodes) before.push_back({n->cell, n->cell->flags, n->cell->objectIndex, n->cell->level});
    const Vec2 position = u->position;
    // What the walk from the first nodes writes on the ground as it is.
    auto walks = [&] {
        std::vector<RouteStepOut> out;
        for (std::size_t start = 0; start < 6; ++start) {
            u->position = position;
            u->route.current = nodes[start];
            const TwoSteps t = StepBothWays(m, *u);
            EXPECT_EQ(t.kept, t.literal) << "from node " << start;
            out.push_back(t.literal);
        }
        return out;
    };
    const std::vector<RouteStepOut> flat = walks();
    for (const Row& r : rows) {
        for (std::size_t i = static_cast<std::size_t>(r.from); i < nodes.size(); ++i) {
            const std::size_t k = std::min(i - static_cast<std::size_t>(r.from), r.offsets.size() - 1);
            nodes[i]->cell->level = before[i].level + r.offsets[k];
        }
        g.ForgetDerivedCells();
        SCOPED_TRACE(r.what);
        const std::vector<RouteStepOut> stepped = walks();
        bool sooner = false;
        for (std::size_t w = 0; w < stepped.size(); ++w) sooner = sooner || stepped[w].current != flat[w].current;
        EXPECT_EQ(sooner, r.parts);
        std::vector<ToggledCell> again = before;
        ClearToggled(g, again);
    }
    harness->Release();
}

// A kept cell answers a point as the grid does: after any point, any other,
// over the coordinates on both sides of inner and edge cells' borders, beyond
// the grid and at the limits of the coordinates.
TEST_F(RouteStepTest, ACellKeptWithItsSpanIsTheCellOfEveryPointAskedAfter) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    CBtlGroundGrid& g = harness->Grid();
    std::vector<int32_t> coords{INT32_MIN, INT32_MIN + 1, -51201, -51200, -1, 0, 1, 51199, 51200, INT32_MAX - 1, INT32_MAX};
    for (int a : {kGridFirst - 1, kGridFirst, kGridFirst + 1, 100, kGridLast - 1, kGridLast, kGridLast + 1})
        for (int32_t d : {-1, 0, 1, kCellFixed / 2, kCellFixed - 1})
            coords.push_back(a * kCellFixed + d);
    std::vector<Vec2> points;
    for (int32_t x : coords)
        for (int32_t y : coords) points.push_back({x, y});
    int32_t kept = 0, wrong = 0;
    for (const Vec2 p : points)
        for (const Vec2 q : points) {
            CellSpanMemo m;
            CellInSpan(m, g, p);
            const bool inSpan = m.Holds(g.Cells().data(), q);
            kept += inSpan ? 1 : 0;
            if (&CellInSpan(m, g, q) != &g.CellOfPoint(q)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    // The spans reach past one point: answers come from the kept cell.
    EXPECT_GT(kept, static_cast<int32_t>(points.size()) * 8);
    harness->Release();
}

// A row off its last point asks the terrain under its point to know whether
// it turns: plain ground keeps it facing, wood slows it below its move and it
// turns. The kept rows must not stand in for such a step.
TEST_F(RouteStepTest, ARowOffItsLastPointAsksTheTerrainEveryStep) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = UnitOnTheNodeItGoesTo(m);
    ASSERT_NE(u, nullptr);
    CBtlGroundGrid& g = harness->Grid();
    constexpr int kRow = 3;
    GroundCell& under = g.CellOfPoint(u->rows[kRowPoints][kRow]);
    ASSERT_NE(&under, &g.CellOfPoint(u->position));
    // Row 3 a step of 2,048 off its last point: below the plain ground's
    // speed (2,500), above the wood's (at most 7/10 of it).
    for (int r = 0; r < kFormationRows; ++r) u->rows[kRowPrevious][r] = u->rows[kRowTargets][r];
    u->rows[kRowPrevious][kRow].x += 2048;
    u->RenewRows();  // a writer of the rows renews them
    const Vec2 facing = u->rows[kRowFacings][kRow];
    int32_t turns = 0;
    for (const uint8_t terrain : {uint8_t{0}, uint8_t{0}, uint8_t{21}, uint8_t{0}, uint8_t{21}}) {
        under.terrainType = terrain;
        u->rows[kRowFacings][kRow] = facing;
        u->RenewRows();
        u->route.current = u->route.nodes.First();
        const TwoSteps t = StepBothWays(m, *u);
        ASSERT_EQ(t.kept, t.literal) << "terrain " << int{terrain};
        const bool turned = !(t.literal.facings[kRow] == facing);
        EXPECT_EQ(turned, terrain == 21) << "terrain " << int{terrain};
        turns += turned ? 1 : 0;
    }
    EXPECT_EQ(turns, 2);
    harness->Release();
}

// A row a little off its last point at the terrain's speed: in movement
// column 5 its move is within the least speed of any ground (7/20 of the unit
// speed), so it keeps facing without asking the ground and the rows are kept;
// in column 0 on a hill (5/20) it turns. The rows kept under one column must
// not stand in for a step under the other.
TEST_F(RouteStepTest, RowsKeptUnderOneMovementColumnAreNotTakenUnderAnother) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = UnitOnTheNodeItGoesTo(m);
    ASSERT_NE(u, nullptr);
    CBtlGroundGrid& g = harness->Grid();
    constexpr int kRow = 3;
    for (int r = 0; r < kFormationRows; ++r) g.CellOfPoint(u->rows[kRowPoints][r]).terrainType = 7;  // hill
    for (int r = 0; r < kFormationRows; ++r) u->rows[kRowPrevious][r] = u->rows[kRowTargets][r];
    u->rows[kRowPrevious][kRow].x += 1500;
    u->RenewRows();  // a writer of the rows renews them
    const Vec2 facing = u->rows[kRowFacings][kRow];
    int32_t turns = 0;
    uint64_t hits = 0;
    for (const int32_t column : {5, 5, 0, 5, 0}) {
        u->movementColumn = column;
        u->rows[kRowFacings][kRow] = facing;
        u->RenewRows();
        u->route.current = u->route.nodes.First();
        const TwoSteps t = StepBothWays(m, *u);
        ASSERT_EQ(t.kept, t.literal) << "column " << column;
        const bool turned = !(t.literal.facings[kRow] == facing);
        EXPECT_EQ(turned, column == 0) << "column " << column;
        turns += turned ? 1 : 0;
        hits += t.hits;
    }
    EXPECT_EQ(turns, 2);
    EXPECT_GE(hits, 1u) << "the rows of column 5 are kept";
    harness->Release();
}

// Past blocked nodes the walk goes on while the way from the last free node
// stays within the look-ahead, which grows with the speed beyond its least
// length: a fast unit steps farther over a run of blocked nodes than a slow
// one. The kept step asks the speed only where it counts and must go as far.
TEST_F(RouteStepTest, AFastUnitLooksFartherOverBlockedNodes) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = UnitOnARoute(m);
    ASSERT_NE(u, nullptr);
    ASSERT_GT(u->route.nodes.Count(), 6);
    CBtlGroundGrid& g = harness->Grid();
    u->escortMask = 0;
    u->ownSpeed = 2500;
    std::vector<ToggledCell> toggled;
    int32_t farther = 0;
    for (const int32_t blocked : {0, 1, 2, 3, 4}) {
        // The nodes after the first one blocked.
        RouteNode* n = u->route.nodes.First()->next;
        for (int32_t i = 0; i < blocked; ++i, n = n->next) {
            toggled.push_back({n->cell, n->cell->flags, n->cell->objectIndex, n->cell->level});
            n->cell->flags |= kCellImpassable;
        }
        g.ForgetDerivedCells();
        std::vector<const RouteNode*> reached;
        for (const int32_t speed : {500, 4000, 20000, 60000, 200000, -3000}) {
            u->speed = speed;
            u->route.current = u->route.nodes.First();
            const TwoSteps t = StepBothWays(m, *u);
            ASSERT_EQ(t.kept, t.literal) << blocked << " blocked, speed " << speed;
            if (std::find(reached.begin(), reached.end(), t.literal.current) == reached.end())
                reached.push_back(t.literal.current);
        }
        farther += reached.size() > 1 ? 1 : 0;
        ClearToggled(g, toggled);
    }
    EXPECT_GT(farther, 0) << "the speed decides how far the walk goes over blocked nodes";
    harness->Release();
}

// A gate in a row's line: taken over by the enemy it holds the row back,
// open to the unit's side it lets it through, and the cells stay as they were.
// The kept rows must follow the gate.
TEST_F(RouteStepTest, ARowLineThroughAGateFollowsTheGate) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = UnitOnARoute(m);
    ASSERT_NE(u, nullptr);
    CBtlGroundGrid& g = harness->Grid();
    int32_t gate = 0;
    while (gate < 4 && !harness->Objects().gates[static_cast<std::size_t>(gate)]) ++gate;
    ASSERT_LT(gate, 4);
    CBtlObjDoor& door = *harness->Objects().gates[static_cast<std::size_t>(gate)];
    door.durability = 1000;
    // The rows on their targets.
    u->route.current = u->route.nodes.First();
    m.UseLiteralUnitSteps(true);
    u->UpdateRoute();
    for (int r = 0; r < kFormationRows; ++r) u->rows[kRowPrevious][r] = u->rows[kRowTargets][r];
    u->RenewRows();  // a writer of the rows renews them
    // A row whose line ends in another cell than the row before it.
    int kRow = 1;
    while (kRow < kFormationRows &&
           &g.CellOfPoint(u->rows[kRowTargets][kRow]) == &g.CellOfPoint(u->rows[kRowTargets][kRow - 1]))
        ++kRow;
    ASSERT_LT(kRow, kFormationRows);
    GroundCell& c = g.CellOfPoint(u->rows[kRowTargets][kRow]);
    c.flags |= kCellGate | kCellNearObstacle;
    c.objectIndex = gate;
    g.ForgetDerivedCells();
    const std::array<Vec2, kFormationRows> facings = [&] {
        std::array<Vec2, kFormationRows> f{};
        for (int r = 0; r < kFormationRows; ++r) f[static_cast<std::size_t>(r)] = u->rows[kRowFacings][r];
        return f;
    }();
    Vec2 open{}, closed{};
    for (const bool held : {false, false, true, true, false}) {
        door.side = held ? 1 - u->side : u->side;
        for (int r = 0; r < kFormationRows; ++r) u->rows[kRowFacings][r] = facings[static_cast<std::size_t>(r)];
        u->RenewRows();
        u->route.current = u->route.nodes.First();
        const TwoSteps t = StepBothWays(m, *u);
        ASSERT_EQ(t.kept, t.literal) << (held ? "held" : "open");
        (held ? closed : open) = t.literal.targets[kRow];
    }
    EXPECT_FALSE(open == closed) << "the gate decides the row's target";
    harness->Release();
}

// The kept line to the final point against LineFree, over a few pairs of ends
// (so answers are asked again), with walls, slopes, gates and restricted
// ground toggled on the lines and the gates and forts turned.
TEST_F(RouteStepTest, TheKeptLineToTheFinalPointEqualsLineFree) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    CUnitFormation* u = harness->Units().GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    CBtlGroundGrid& g = harness->Grid();
    RouteLcg rng{777};
    LineFreeMemo memo;
    std::vector<ToggledCell> toggled;
    const Vec2 o = u->position;
    const std::array<Vec2, 4> ends = {o, Vec2{o.x + 6 * kCellFixed, o.y}, Vec2{o.x + 3 * kCellFixed, o.y + 4 * kCellFixed},
                                      Vec2{o.x - 2 * kCellFixed, o.y + 5 * kCellFixed}};
    int32_t checks = 0, blocked = 0, free = 0, keyedHits = 0;
    Vec2 a = ends[0], b = ends[1];
    uint32_t q = 320;
    // A troop kind that may enter restricted ground and one that may not.
    const int32_t ownKind = u->troopKind;
    int32_t mayEnter = -1, mayNot = -1;
    for (int32_t kind = 0; kind < 64 && (mayEnter < 0 || mayNot < 0); ++kind)
        ((GetTroopKindFacts(u->context->troopKinds, kind).word34 & 0x600u) ? mayEnter : mayNot) = kind;
    ASSERT_GE(mayEnter, 0);
    ASSERT_GE(mayNot, 0);
    for (int32_t round = 0; round < 2000; ++round) {
        // Now and then other ends or another query.
        if (rng.Next(4) == 0) {
            a = ends[rng.Next(4)], b = ends[rng.Next(4)];
            q = rng.Next(2) ? 320u : 256u;
        }
        switch (rng.Next(8)) {
        case 0: {
            // Somewhere on the line.
            const int32_t t = static_cast<int32_t>(rng.Next(9));
            ToggleObstacle(g, {a.x + (b.x - a.x) / 8 * t, a.y + (b.y - a.y) / 8 * t}, rng, toggled);
            break;
        }
        case 1: TurnObjects(harness->Objects(), rng); break;
        case 2: u->flags ^= kUnitOnMarkedCell; break;
        case 3:
            if (rng.Next(4) == 0) ClearToggled(g, toggled);
            break;
        case 4: u->troopKind = u->troopKind == mayEnter ? mayNot : mayEnter; break;
        case 5: {
            // An end elsewhere in its cell: the walk goes between the same cells.
            Vec2& end = rng.Next(2) ? a : b;
            const GroundCell& c = g.CellOfPoint(end);
            end = {CBtlGroundGrid::Corner(c).x + static_cast<int32_t>(rng.Next(kCellFixed)),
                   CBtlGroundGrid::Corner(c).y + static_cast<int32_t>(rng.Next(kCellFixed))};
            break;
        }
        default: break;
        }
        const bool keyed = memo.valid && memo.keyed;
        const uint64_t hitsBefore = memo.hits;
        const bool want = LineFree(*u, a, b, q);
        ASSERT_EQ(KeptLineFree(*u, memo, a, b, q), want) << "round " << round;
        ++checks;
        (want ? free : blocked) += 1;
        keyedHits += keyed && memo.hits != hitsBefore ? 1 : 0;
    }
    EXPECT_GT(memo.hits, static_cast<uint64_t>(checks / 20));
    EXPECT_GT(keyedHits, checks / 100) << "answers of lines with obstacle cells kept";
    EXPECT_GT(blocked, checks / 20);
    EXPECT_GT(free, checks / 20);
    u->troopKind = ownKind;
    harness->Release();
}

// A gate's or a fort's cell on a kept line: as the object is held by the
// unit's side or the enemy's (and a fort razed), the kept answer follows
// LineFree, blocked and free in turn, and repeats are answered from the memo.
TEST_F(RouteStepTest, AKeptLineFollowsTheObjectOnIt) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    CUnitFormation* u = harness->Units().GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    CBtlGroundGrid& g = harness->Grid();
    CBtlObjManager& objects = harness->Objects();
    const Vec2 a = u->position, b{a.x + 6 * kCellFixed, a.y};
    GroundCell& middle = g.CellOfPoint({a.x + 3 * kCellFixed, a.y});
    const uint32_t flags = middle.flags;
    const int32_t objectIndex = middle.objectIndex;
    struct Case {
        const char* name;
        uint32_t kind;
    };
    for (const Case c : {Case{"gate", kCellGate}, Case{"fort", kCellFort}}) {
        const bool gate = c.kind == kCellGate;
        int32_t index = 0;
        while (index < (gate ? 4 : 6) && !(gate ? static_cast<const void*>(objects.gates[static_cast<std::size_t>(index)])
                                                : static_cast<const void*>(objects.forts[static_cast<std::size_t>(index)])))
            ++index;
        ASSERT_LT(index, gate ? 4 : 6) << c.name;
        middle.flags = flags | c.kind | kCellNearObstacle;
        middle.objectIndex = index;
        g.ForgetDerivedCells();
        LineFreeMemo memo;
        int32_t blocked = 0, free = 0;
        for (const int32_t state : {0, 0, 1, 1, 0, 2, 2, 0, 1}) {
            if (gate) {
                CBtlObjDoor& d = *objects.gates[static_cast<std::size_t>(index)];
                d.durability = 1000;
                d.side = state == 0 ? u->side : 1 - u->side;
            } else {
                CBtlObjFort& f = *objects.forts[static_cast<std::size_t>(index)];
                f.SetSide(state == 0 ? u->side : 1 - u->side);
                f.durability = state == 2 ? 0 : 1000;
            }
            const bool want = LineFree(*u, a, b, 320);
            ASSERT_EQ(KeptLineFree(*u, memo, a, b, 320), want) << c.name << " state " << state;
            (want ? free : blocked) += 1;
        }
        EXPECT_GT(blocked, 0) << c.name;
        EXPECT_GT(free, 0) << c.name;
        EXPECT_GT(memo.hits, 0u) << c.name;
    }
    middle.flags = flags;
    middle.objectIndex = objectIndex;
    g.ForgetDerivedCells();
    harness->Release();
}

// The part of the walk key a kept line asks is the full key under the mask,
// for every bit alone and for masks at random, as gates and forts turn, the
// troop kind changes and the unit goes onto and off marked ground.
TEST_F(RouteStepTest, APartOfTheWalkKeyIsTheKeyUnderItsMask) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    CUnitFormation* u = harness->Units().GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    RouteLcg rng{2024};
    std::vector<uint32_t> masks;
    for (int bit = 0; bit < 13; ++bit) masks.push_back(1u << bit);
    int32_t differing = 0;
    uint32_t lastKey = u->FigureWalkKey();
    for (int32_t round = 0; round < 300; ++round) {
        switch (rng.Next(4)) {
        case 0: TurnObjects(harness->Objects(), rng); break;
        case 1: u->troopKind = static_cast<int32_t>(rng.Next(16)); break;
        case 2: u->flags ^= kUnitOnMarkedCell; break;
        default: break;
        }
        const uint32_t key = u->FigureWalkKey();
        ASSERT_NE(key, CUnitFormation::kNoWalkKey);
        differing += key != lastKey ? 1 : 0;
        lastKey = key;
        masks.push_back(rng.Next(1u << 13));
        for (const uint32_t mask : masks) ASSERT_EQ(LineWalkKeyPart(*u, mask), key & mask) << "mask " << mask;
        masks.pop_back();
    }
    EXPECT_GT(differing, 30) << "the key changed often";
    harness->Release();
}

}  // namespace

namespace {

// A unit with waypoints and no route nodes walks straight to its route's final
// point when the line there is free, and drops its route; with neither nodes
// nor waypoints the step only sets each row's target behind the one before
// (the move target for the first), along the facing before, one spacing back:
// rows on those targets see nothing written, rows of a moved target follow it,
// their facings as they were. Both forms of the step agree.
TEST_F(RouteStepTest, AUnitWithWaypointsAndNoNodesWalksStraightToTheFinalPoint) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = m.GetActiveUnit(0);
    ASSERT_TRUE(u && u->rows[kRowTargets]);
    if (OrderEntry* e = u->CurrentOrder()) e->objectB = nullptr;
    // A point a few cells off over open ground (a clear line: the step's own test says so).
    Vec2 final{};
    for (int32_t dx : {3, -3}) {
        const Vec2 p{u->position.x + dx * kCellFixed, u->position.y};
        if (LineFree(*u, u->position, p, 320)) final = p;
    }
    ASSERT_FALSE(final == Vec2{}) << "open ground beside the unit";
    for (const bool literal : {true, false}) {
        SCOPED_TRACE(literal ? "literal" : "kept");
        m.UseLiteralUnitSteps(literal);
        // Neither nodes nor waypoints: the rows' targets follow the move target.
        u->ClearRoute();
        u->route.finalPoint = final;
        u->moveTarget = u->position;
        u->UpdateRoute();
        const RouteStepOut before = Written(*u);
        Vec2 anchor = u->moveTarget, dir = u->facing;
        for (int32_t k = 0; k < kFormationRows; ++k) {
            const Vec2 back{anchor.x - ScaleVectorToLength(dir, u->Spacing()).x, anchor.y - ScaleVectorToLength(dir, u->Spacing()).y};
            EXPECT_EQ(u->rows[kRowTargets][k], LastPassablePoint(*u, anchor, back, 4416)) << "row " << k;
            anchor = u->rows[kRowTargets][k];
            dir = u->rows[kRowFacings][k];
        }
        u->UpdateRoute();
        EXPECT_EQ(Written(*u), before) << "on their targets";
        u->moveTarget = final;
        u->UpdateRoute();
        const RouteStepOut moved = Written(*u);
        EXPECT_EQ(moved.facings, before.facings);
        EXPECT_EQ(moved.moveTarget, final);
        for (int32_t k = 0; k < kFormationRows; ++k)
            EXPECT_EQ(moved.targets[static_cast<std::size_t>(k)].x - before.targets[static_cast<std::size_t>(k)].x,
                      final.x - u->position.x)
                << "row " << k << " follows the move target over open ground";
        u->moveTarget = u->position;
        u->UpdateRoute();
        // A waypoint and no nodes: on to the final point, the route dropped.
        u->route.waypointCount = 1;
        u->UpdateRoute();
        EXPECT_EQ(u->moveTarget, final);
        EXPECT_EQ(u->route.waypointCount, 0);
    }
    m.UseLiteralUnitSteps(false);
    harness->Release();
}

// A unit on its way to a point that stands on the centre of the point's own
// cell (as the walk of a route leaves it: on the centre of the last cell),
// short of the point: its way there, planned again from that cell, holds no
// cell to walk, and the step walks it straight to the point, where the route
// move ends. A point on the cell's corner and one inside it, under both forms
// of the step.
TEST_F(RouteStepTest, AUnitShortOfAPointInItsOwnCellWalksOnToThePoint) {
    struct Row {
        const char* what;
        int32_t dx, dy;  // the point from the cell's corner, in fixed point
    };
    const Row rows[] = {{"the cell's corner", 0, 0}, {"inside the cell", 7 * 1024, 40 * 1024}};
    for (const bool literal : {true, false})
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(literal ? "literal, " : "kept, ") + r.what);
            ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
            UnitManager& m = harness->Units();
            m.UseLiteralUnitSteps(literal);
            CUnitFormation* u = m.GetActiveUnit(0);
            ASSERT_TRUE(u && u->orders && u->GetLeaderSoldier());
            for (int32_t t = 0; t < 5; ++t) ASSERT_EQ(harness->Tick(), 1);
            // On the centre of the leader's cell, the point in that cell, no route.
            const GroundCell& cell = harness->Grid().CellOfPoint(u->GetLeaderSoldier()->position);
            const Vec2 corner = CBtlGroundGrid::Corner(cell);
            const Vec2 point{corner.x + r.dx, corner.y + r.dy};
            ASSERT_EQ(&harness->Grid().CellOfPoint(point), &cell);
            u->PlaceAt(CellCentre(cell), u->facing, true);
            ASSERT_EQ(&harness->Grid().CellOfPoint(u->GetLeaderSoldier()->position), &cell) << "the leader in the point's cell";
            ASSERT_FALSE(u->position == point);
            u->ClearRoute();
            u->flags |= kUnitHasMoveTarget;
            u->orders->Clear();
            ASSERT_NE(u->orders->Push(kOrderRouteMove, nullptr, &point, nullptr), nullptr);
            m.Disturb();
            int32_t arrived = -1;
            for (int32_t t = 0; t < 100 && arrived < 0; ++t) {
                ASSERT_EQ(harness->Tick(), 1);
                if (u->OrderState() != kOrderRouteMove) arrived = t;
            }
            EXPECT_GE(arrived, 0) << "the route move ends";
            EXPECT_EQ(u->position, point);
            m.UseLiteralUnitSteps(false);
            harness->Release();
        }
}

}  // namespace
