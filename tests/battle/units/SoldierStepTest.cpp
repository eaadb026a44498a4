// A soldier's own step on a battlefield of the sample data, with walls drawn
// by hand on open ground: a placed unit's figures start on their cells; an
// axis blocked from the soldier's cell is
// cancelled and the soldier slides along the other; a catching-up soldier
// sent past the dash limit is placed back, and one more than 500 units from
// its unit jumps to it; a wall between a soldier and its point is walked round
// on a route that ends once the straight way is free; a soldier far from its
// point takes no part in the contacts; a charge sends the figures in a hurry.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "tests/battle/SceneKit.h"
#include "battle/core/BattleMath.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/PathSearch.h"
#include "battle/field/RouteCache.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleHarness.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitSoldier.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "tools/world/BattleBalance.h"

namespace {

using namespace battle;

constexpr uint32_t kLineQuery = 4416;

class SoldierStepTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
        m = &harness->Units();
        g = &harness->Grid();
        u = m->GetActiveUnit(0);
        ASSERT_NE(u, nullptr);
        ASSERT_TRUE(u->rows[kRowPoints] && u->leaderSoldier);
        ASSERT_TRUE(FindOpenGround());
    }
    void TearDown() override {
        harness->Release();
        SceneWorld::TearDown();
    }

    // The middle cell (grid coordinates) of a block of 13 x 13 cells of open
    // ground: no flag and one level.
    bool FindOpenGround() {
        for (int x = 10; x < 118; ++x)
            for (int y = 10; y < 118; ++y) {
                bool open = true;
                for (int dx = -6; dx <= 6 && open; ++dx)
                    for (int dy = -6; dy <= 6 && open; ++dy) {
                        const GroundCell& c = g->CellAtGrid(x + dx, y + dy);
                        open = c.flags == 0 && c.level == g->CellAtGrid(x, y).level;
                    }
                if (open) {
                    cx = x, cy = y;
                    return true;
                }
            }
        return false;
    }
    GroundCell& Cell(int dx, int dy) { return g->CellAtGrid(cx + dx, cy + dy); }
    Vec2 Corner(int dx, int dy) { return CBtlGroundGrid::Corner(Cell(dx, dy)); }
    Vec2 Centre(int dx, int dy) { return CellCentre(Cell(dx, dy)); }
    // Cells (offsets from the middle) made impassable, as the grid marks a
    // wall: closed off, and every cell round it near an obstacle.
    void Wall(std::initializer_list<std::pair<int, int>> cells) {
        for (const auto& [x, y] : cells) {
            Cell(x, y).flags |= kCellImpassable | kCellClosed;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) Cell(x + dx, y + dy).flags |= kCellNearObstacle;
        }
        g->ForgetDerivedCells();
    }
    // The unit stands at `at` with every row on `point`, facing east: the
    // soldier of row 0 and column 0 has `point` for its own.
    void Arrange(Vec2 at, Vec2 point) {
        u->position = u->previousPosition = u->moveTarget = at;
        u->facing = {32768, 0};
        for (int32_t k = 0; k < kFormationRows; ++k) {
            for (int a : {kRowDraw, kRowTargets, kRowPrevious, kRowPoints}) u->rows[a][k] = point;
            u->rows[kRowFacings][k] = {32768, 0};
        }
        u->RenewRows();
        m->Disturb();
    }
    // The unit's leader figure as the soldier watched: row 0, column 0, at p, at rest.
    CUnitSoldier& Soldier(Vec2 p) {
        CUnitSoldier& s = *u->leaderSoldier;
        s.row = 0;
        s.column = 0;
        s.EndRoute();
        s.PlaceAt(p, u->facing);
        s.state &= ~(kSoldierFar | kSoldierRunning);
        s.velocity = s.acceleration = Vec2{};
        return s;
    }
    bool Blocked(Vec2 p) { return (g->CellOfPoint(p).flags & kCellImpassable) != 0; }
    bool StraightWayFree(Vec2 from, Vec2 to) {
        const UnitMover mover(*u);
        Vec2 out;
        return !FindFirstBlocked(*g, from, to, out, &mover, kLineQuery);
    }

    UnitManager* m = nullptr;
    CBtlGroundGrid* g = nullptr;
    CUnitFormation* u = nullptr;
    int cx = 0, cy = 0;
};

// A placed unit lays its rows out behind the point, one spacing apart along
// the facing, and stands every figure on its cell: the first step of the
// standing unit moves none of them.
TEST_F(SoldierStepTest, APlacedUnitStandsItsRowsBehindThePointAndEveryFigureOnItsCell) {
    const Vec2 at = Centre(0, 0);
    u->PlaceAt(at, {0, 32768}, false);
    const Vec2 back = ScaleVectorToLength({0, 32768}, u->Spacing());
    Vec2 p = at;
    for (int32_t k = 0; k < kFormationRows; ++k) {
        p = LastPassablePoint(*u, p, {p.x - back.x, p.y - back.y}, kLineQuery);
        EXPECT_EQ(u->rows[kRowPoints][k], p) << "row " << k;
    }
    std::vector<Vec2> placed;
    int32_t off = 0;
    for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
        const auto* s = static_cast<const CUnitSoldier*>(n->item);
        EXPECT_EQ(s->position, u->GetFigureTarget(s->column, s->row));
        placed.push_back(s->position);
        off += s->position == at ? 0 : 1;
    }
    EXPECT_GT(off, 0) << "the figures stand on their cells, not on the point";
    m->Disturb();
    u->StepMovement();
    std::size_t i = 0;
    for (BtlNode* n = u->soldierList.Head(); n; n = n->next, ++i)
        EXPECT_EQ(static_cast<const CUnitSoldier*>(n->item)->position, placed[i]);
}

// Beside a wall east of it, a soldier bound north-east: the step's east part
// would enter the wall from the soldier's cell and is cancelled, the north
// part is taken. The straight way to its point passes the wall's end (no
// route), and the point 50 units ahead lies beyond the wall's end too.
TEST_F(SoldierStepTest, AnAxisBlockedByAWallIsCancelledAndTheSoldierSlidesAlongTheOther) {
    Wall({{1, 0}, {1, -1}, {1, -2}});
    const Vec2 p{Corner(0, 0).x + 50000, Corner(0, 0).y + 25600};
    const Vec2 t = Centre(1, 2);
    Arrange(Centre(-2, 0), t);
    CUnitSoldier& s = Soldier(p);
    ASSERT_TRUE(StraightWayFree(p, t)) << "the way round the wall's end is open";
    u->StepMovement();
    EXPECT_EQ(s.previous, p);
    EXPECT_EQ(s.position.x, p.x) << "the east part is cancelled";
    EXPECT_GT(s.position.y, p.y) << "the north part is taken";
    EXPECT_FALSE(Blocked(s.position));
    EXPECT_FALSE(s.state & kSoldierOnRoute) << "no route where the straight way is open";
    EXPECT_FALSE(s.state & kSoldierRunning) << "near an obstacle the soldier walks";
    for (int f = 0; f < s.figureCount; ++f) EXPECT_FALSE(Blocked(s.figures[static_cast<std::size_t>(f)].current)) << f;
    // Further on, past the wall's end, the east part is taken again and the
    // soldier reaches its point.
    for (int i = 0; i < 60 && !(s.position == t); ++i) {
        u->StepMovement();
        ASSERT_FALSE(Blocked(s.position)) << "step " << i;
    }
    EXPECT_EQ(s.position, t);
}

// A soldier catching up (sent by its unit toward a dash point) whose dash
// point lies more than 500,000 from where it stood a step before is placed
// back there before it steps; within the limit it goes on in a hurry. A
// soldier more than 500 units (512,000) from its unit's position jumps to it
// with its figures and fades in anew; one just within stays and steps.
TEST_F(SoldierStepTest, TheDashLimitPlacesTheSoldierBackAndAFarUnitMakesItJump) {
    const Vec2 p0 = Centre(-3, 0);
    const Vec2 t = Centre(3, 0);
    struct Row {
        const char* what;
        int32_t dash;  // the dash point's distance ahead of p0 (0: not catching up)
        bool placedBack;
    };
    const Row rows[] = {
        {"not catching up", 0, false},
        {"a dash point within the limit", 499000, false},
        {"a dash point past the limit", 501000, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Arrange(Centre(0, 0), t);
        CUnitSoldier& s = Soldier(p0);
        u->StepMovement();
        const Vec2 p1 = s.position;
        ASSERT_FALSE(p1 == p0) << "the first step moves";
        if (r.dash) s.DashToward({p0.x + r.dash, p0.y});
        u->StepMovement();
        EXPECT_EQ(s.previous, r.placedBack ? p0 : p1);
        EXPECT_EQ((s.state & kSoldierCatchingUp) != 0, r.dash != 0 && !r.placedBack);
    }
    for (const int32_t away : {513000, 512000}) {
        SCOPED_TRACE(away);
        const Vec2 unitAt{p0.x + away, p0.y};
        Arrange(unitAt, t);
        CUnitSoldier& s = Soldier(p0);
        s.previousAlpha = s.alpha = s.targetAlpha = 255;
        u->StepMovement();
        if (away > 512000) {
            EXPECT_EQ(s.position, unitAt);
            EXPECT_EQ(s.previous, unitAt);
            EXPECT_EQ(s.targetAlpha, 0);
            EXPECT_EQ(s.alpha, 0);
            for (int f = 0; f < s.figureCount; ++f)
                EXPECT_LE(BattleDistance(s.figures[static_cast<std::size_t>(f)].current, unitAt), 2 * 20480 + 8192) << f;
        } else {
            EXPECT_EQ(s.previous, p0);
            EXPECT_GT(s.position.x, p0.x) << "steps toward its point";
            EXPECT_EQ(s.targetAlpha, 255);
        }
    }
}

// A wall across the straight way: the soldier beside it, whose way 50 units
// ahead is blocked, searches a route toward its unit (beyond the wall) and
// follows it, aiming at the centres of its nodes, round the wall's end; the
// route ends on the first step at which the straight way to its point is
// free, and the soldier reaches the point without entering the wall.
TEST_F(SoldierStepTest, ASoldierBehindAWallRoutesRoundItAndDropsTheRouteOnceTheWayIsFree) {
    Wall({{1, -2}, {1, -1}, {1, 0}, {1, 1}, {1, 2}});
    const Vec2 p = Centre(0, 0);
    const Vec2 t = Centre(3, 0);
    Arrange(Centre(3, 0), t);
    CUnitSoldier& s = Soldier(p);
    ASSERT_FALSE(StraightWayFree(p, t));
    u->StepMovement();
    ASSERT_TRUE(s.state & kSoldierOnRoute);
    ASSERT_GT(s.route.nodes.Count(), 0);
    ASSERT_NE(s.route.current, nullptr);
    EXPECT_EQ(s.next, CellCentre(*s.route.current->cell)) << "the soldier aims at its node";
    // The soldier's route-mode bit is clear: the route is kept in the first ring.
    const GroundCell& from = g->CellOfPoint(p);
    const GroundCell& to = g->CellOfPoint(u->position);
    const KeptRoute* kept = g->RouteCaches().ring[0].Find(g->BuildSerial(), CBtlGroundGrid::Index(from.x, from.y),
                                                          CBtlGroundGrid::Index(to.x, to.y));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(static_cast<int32_t>(kept->cells.size()), s.route.nodes.Count());
    EXPECT_EQ(g->RouteCaches().ring[1].Find(g->BuildSerial(), CBtlGroundGrid::Index(from.x, from.y),
                                            CBtlGroundGrid::Index(to.x, to.y)),
              nullptr);
    bool dropped = false, roundTheEnd = false;
    for (int i = 0; i < 200 && !(s.position == t); ++i) {
        const bool following = (s.state & kSoldierOnRoute) != 0;
        u->StepMovement();
        ASSERT_FALSE(Blocked(s.position)) << "step " << i;
        const GroundCell& c = g->CellOfPoint(s.position);
        roundTheEnd = roundTheEnd || c.y > cy + 2 || c.y < cy - 2;
        if (following && !(s.state & kSoldierOnRoute)) {
            dropped = true;
            EXPECT_TRUE(StraightWayFree(s.previous, t)) << "dropped where the way is free, step " << i;
            EXPECT_EQ(s.route.nodes.Count(), 0);
        }
        if (s.state & kSoldierOnRoute) {
            EXPECT_FALSE(StraightWayFree(s.previous, t)) << "followed while blocked, step " << i;
        }
    }
    EXPECT_TRUE(roundTheEnd) << "the route goes round the wall's end";
    EXPECT_TRUE(dropped);
    EXPECT_EQ(s.position, t);
}

// Two units in one place, the first fighting the second: its soldiers take
// enemy soldiers for targets. A soldier whose point lies 150 units off is far
// from its slot once it steps, and then takes no part in the contacts: it
// strikes no one and no one strikes it; the others still fight.
TEST_F(SoldierStepTest, ASoldierFarFromItsSlotTakesNoPartInTheContacts) {
    CUnitFormation* foe = m->GetActiveUnit(16);
    ASSERT_NE(foe, nullptr);
    const Vec2 at = Centre(0, 0);
    u->PlaceAt(at, {32768, 0}, false);
    foe->PlaceAt({at.x + 10240, at.y}, {-32768, 0}, false);
    ASSERT_TRUE(u->orders && foe->orders);
    u->orders->Push(kOrderMelee, nullptr, nullptr, foe);
    foe->orders->Push(kOrderMelee, nullptr, nullptr, u);
    // Everyone stands on his point but one soldier, whose row lies 150 units off.
    CUnitSoldier* s = nullptr;
    for (BtlNode* n = u->soldierList.Head(); n; n = n->next)
        if (auto* c = static_cast<CUnitSoldier*>(n->item); c != u->leaderSoldier && (!s || c->row < s->row)) s = c;
    ASSERT_NE(s, nullptr);
    for (CUnitFormation* v : {u, foe})
        for (int32_t k = 0; k < kFormationRows; ++k) v->rows[kRowTargets][k] = v->rows[kRowPoints][k];
    s->row = kFormationRows - 1;
    s->column = 0;
    const Vec2 off{s->position.x, s->position.y + 153600};
    for (int a : {kRowDraw, kRowTargets, kRowPrevious, kRowPoints}) u->rows[a][kFormationRows - 1] = off;
    u->RenewRows();
    m->Disturb();
    auto strikes = [&](const CUnitSoldier& who) {
        for (BtlNode* n = foe->soldierList.Head(); n; n = n->next)
            if (static_cast<CUnitSoldier*>(n->item)->target == &who) return true;
        return false;
    };
    m->UpdateContacts(true);
    ASSERT_NE(s->target, nullptr) << "in the crowd the soldier fights";
    u->StepMovement();
    foe->StepMovement();
    ASSERT_TRUE(s->state & kSoldierFar);
    m->UpdateContacts(true);
    EXPECT_EQ(s->target, nullptr) << "a far soldier strikes no one";
    EXPECT_FALSE(strikes(*s)) << "and no one strikes it";
    int32_t fighting = 0;
    for (BtlNode* n = u->soldierList.Head(); n; n = n->next) fighting += static_cast<CUnitSoldier*>(n->item)->target ? 1 : 0;
    EXPECT_GT(fighting, 0) << "the others still fight";
}

// At a charge moment a unit whose troop kind charges (every kind but the plain
// one) sends every figure toward the target in a hurry: the dash point is the
// target's position and the figure catches up. A siege charge at the enemy's
// headquarters does; a troop kind of the plain charge sends none.
TEST_F(SoldierStepTest, AChargeSendsEveryFigureTowardTheTargetInAHurry) {
    CHeika* kind = db->GetHeikaElement().GetHeika(static_cast<uint32_t>(u->troopKind));
    ASSERT_NE(kind, nullptr);
    const int32_t savedKind = kind->Get(HeikaField::specialAttack);
    CBtlObjHeadQuarters* hq = harness->Objects().headquartersBySide[1];
    ASSERT_NE(hq, nullptr);
    u->orders->Push(kOrderStrikeObject, nullptr, nullptr, hq);
    for (const int32_t effect : {6, 0}) {
        SCOPED_TRACE(effect);
        kind->Set(HeikaField::specialAttack, effect);
        for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
            auto* s = static_cast<CUnitSoldier*>(n->item);
            s->state &= ~kSoldierCatchingUp;
            s->dashPoint = Vec2{};
        }
        u->effectLevel = 0;
        u->attackDelay = 100;
        u->chargePeriod = 2000;
        u->attackTimer = u->attackDelay + 2 * u->chargePeriod;
        u->UpdateAttackEffects();
        EXPECT_EQ((u->flags & kUnitEngaged) != 0, effect != 0);
        int32_t sent = 0;
        for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
            const auto* s = static_cast<const CUnitSoldier*>(n->item);
            if (!(s->state & kSoldierCatchingUp)) continue;
            ++sent;
            EXPECT_EQ(s->dashPoint, hq->position);
        }
        EXPECT_EQ(sent, effect != 0 ? u->soldierList.Count() : 0);
    }
    kind->Set(HeikaField::specialAttack, savedKind);
}


// --- the unit's own point beside walls ----------------------------------------------------------

// A unit bound past a wall's corner: the straight way from its point to its
// move target cuts the corner of the wall cell. The point never enters the
// wall: the step whose east part would is taken north only, and once past
// the corner the unit goes on and reaches its target.
TEST_F(SoldierStepTest, TheUnitsPointSlidesPastAWallCornerItsWayCuts) {
    Wall({{1, 0}});
    const Vec2 o = Corner(0, 0);
    const Vec2 from{o.x + 40 * 1024, o.y + 45 * 1024};
    const Vec2 to{o.x + 140 * 1024, o.y + 75 * 1024};
    // The way passes (52, 48.6) of the cell's own units: inside the wall cell.
    ASSERT_TRUE(Blocked({o.x + 52 * 1024, o.y + 48 * 1024})) << "the straight way cuts the wall's corner";
    ASSERT_FALSE(Blocked(from));
    ASSERT_FALSE(Blocked(to));
    Arrange(from, from);
    u->moveTarget = to;
    m->Disturb();
    bool slid = false;
    for (int i = 0; i < 100 && !(u->position == to); ++i) {
        const Vec2 before = u->position;
        u->StepMovement();
        ASSERT_FALSE(Blocked(u->position)) << "step " << i;
        slid = slid || (u->position.x == before.x && u->position.y != before.y);
    }
    EXPECT_TRUE(slid) << "the east part was cancelled at the corner";
    EXPECT_EQ(u->position, to);
}

// A step into a cell the unit may not enter, on each axis and on both: the
// blocked axes are cancelled, and a step blocked on both stays. A point that
// stands in a wall cell may leave it for open ground.
TEST_F(SoldierStepTest, AStepIntoABlockedCellCancelsItsBlockedAxes) {
    Wall({{1, 0}, {0, 1}});
    const Vec2 o = Corner(0, 0);
    const auto at = [&](int32_t x, int32_t y) { return Vec2{o.x + x * 1024, o.y + y * 1024}; };
    struct Row {
        const char* what;
        Vec2 from, to, expected;
    };
    const Row rows[] = {
        {"open ground", at(20, 20), at(30, 30), at(30, 30)},
        {"east into the wall: the north part stays", at(45, 20), at(55, 30), at(45, 30)},
        {"north into the wall: the east part stays", at(20, 45), at(30, 55), at(30, 45)},
        {"into the corner between both walls: held", at(45, 45), at(55, 55), at(45, 45)},
        {"out of a wall cell onto open ground", at(60, 20), at(45, 20), at(45, 20)},
        {"within the wall cell it stands in", at(60, 20), at(70, 30), at(70, 30)},
        {"out of one wall cell into the other: held", at(60, 45), at(45, 55), at(60, 45)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(HoldOutOfBlockedCells(*u, r.from, r.to), r.expected);
    }
    EXPECT_TRUE(StandsInBlockedCell(*u, at(60, 20)));
    EXPECT_FALSE(StandsInBlockedCell(*u, at(20, 20)));
}

// A unit found with its point inside a wall cell (placed there, or left there
// when the ground under it closed) walks out onto open ground and on to its
// goal beyond the wall; once out it never steps back in.
TEST_F(SoldierStepTest, AUnitStandingInAWallCellWalksOutAndReachesItsGoal) {
    Wall({{1, 0}});
    const Vec2 o = Corner(0, 0);
    const Vec2 from{o.x + 60 * 1024, o.y + 20 * 1024};
    const Vec2 to{o.x + 140 * 1024, o.y + 80 * 1024};
    ASSERT_TRUE(Blocked(from)) << "the unit starts inside the wall";
    ASSERT_FALSE(Blocked(to));
    Arrange(from, from);
    u->moveTarget = to;
    m->Disturb();
    bool out = false;
    for (int i = 0; i < 200 && !(u->position == to); ++i) {
        u->StepMovement();
        if (out) {
            ASSERT_FALSE(Blocked(u->position)) << "step " << i << ": back into the wall";
        }
        out = out || !Blocked(u->position);
    }
    EXPECT_TRUE(out) << "the unit left the wall cell";
    EXPECT_EQ(u->position, to);
}

}  // namespace
