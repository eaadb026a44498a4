// The order states of a battle unit on a battlefield of the sample data:
// every state's decision in the situations it tells apart (the state that
// follows each), the bound on one call's decisions, the troops handed over at
// the camp (and kept there while the enemy's secret plan 19 runs), the
// computer's choice of that plan, a commanded attack on a fort that strikes
// it, walks in once it breaks and takes it, and the last stretch of a walk.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/battle/SceneKit.h"
#include "UnitKit.h"
#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitCommands.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"

namespace order_states_test {

using namespace battle;

Vec2 Sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 Add(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }

// Reads the queue from its base entry up to its top. `top` is an index, not a count, so the loop
// includes it: a queue holding just the idle base has `top` 0 and gives {1}.
std::vector<int32_t> States(const CUnitFormation& u) {
    std::vector<int32_t> s;
    for (int32_t i = 0; i <= u.orders->top; ++i) s.push_back(u.orders->entries[static_cast<std::size_t>(i)].state);
    return s;
}

// Joins the states with single spaces, so {1, 4, 7} becomes "1 4 7" and an empty list gives an
// empty string. Comparing texts makes a failed row print both queues in a readable form.
std::string Text(const std::vector<int32_t>& states) {
    std::string t;
    for (int32_t s : states) t += (t.empty() ? "" : " ") + std::to_string(s);
    return t;
}

// Asks the object through its focusable interface. For a unit this is the leader's place, which
// can differ from the formation's own `position`: after a walk the formation stands on the goal
// while the leader may be a little way off.
Vec2 LeaderOf(const IBtlFocusableObj& o) {
    Vec2 p;
    o.GetPosition(p);
    return p;
}

// A fort's inner corner (three cells in from its top-left cell on both axes) as a world point.
Vec2 FortCorner(const CBtlObjFort& f) { return {(f.cell.x + 3) * kCellFixed, (f.cell.y + 3) * kCellFixed}; }

// A gate's entry edge as a world point: cell (x, y + 1) across orientations 0 and 1, (x + 1, y + 2) otherwise.
Vec2 GateEntry(const CBtlObjDoor& g) {
    // For a gate at cell (10, 20), orientation 0 or 1 gives the corner of cell (10, 21), and
    // another orientation gives that of (11, 22). It is worked out here from the cell so that the
    // rows do not compare the game's result with itself.
    return g.orientation == 0 || g.orientation == 1 ? Vec2{g.cell.x * kCellFixed, (g.cell.y + 1) * kCellFixed}
                                                    : Vec2{(g.cell.x + 1) * kCellFixed, (g.cell.y + 2) * kCellFixed};
}

// --- every state's decisions ----------------------------------------------------------------------

// What a row works on: the unit that decides, two enemy units, both camps, a
// gate and a standing fort of the other side, and free points in the field.
struct Field {
    // The deciding unit belongs to side 0 and the two others to side 1. All these are borrowed
    // pointers into the running battle, so copying a Field copies the pointers and points but not
    // the state of the objects behind them.
    CUnitFormation* u = nullptr;
    CUnitFormation* e = nullptr;
    CUnitFormation* e2 = nullptr;
    CBtlObjHeadQuarters* ownHq = nullptr;
    CBtlObjHeadQuarters* enemyHq = nullptr;
    CBtlObjDoor* gate = nullptr;
    CBtlObjFort* fort = nullptr;
    CBtlGroundGrid* grid = nullptr;
    BattleState* scene = nullptr;
    RecordingScenePresentation* shown = nullptr;
    // The places the three units are put back to before each row, and a free point away from the
    // unit that serves as a destination it has not reached.
    Vec2 uAt{}, eAt{}, e2At{}, far{};
    int32_t troops = 0, wounded = 0;  // the unit's before the row

    // Stacks an order the way the game would: `a` becomes the entry's objectA, `b` its objectB and
    // `p` its point. Marches and attacks name their goal in objectA, while the fighting states 10,
    // 11 and 12 name their opponent in objectB, so a row must use the right slot.
    void Push(CUnitFormation& x, int32_t state, IBtlFocusableObj* a = nullptr, const Vec2* p = nullptr,
              IBtlFocusableObj* b = nullptr) const {
        EXPECT_NE(x.orders->Push(state, a, p, b), nullptr);
    }
    // Writes straight into the deciding unit's own list, with no scan of the field behind it. The
    // key ranks the entries and a smaller one counts as nearer: with keys 9 and 3 the entry with 3
    // is taken first. The other object's lists are not touched.
    void In(int list, IBtlFocusableObj* o, int32_t key = 5) const { u->contactLists[list].Add(key, o, false); }
    bool Holds(int list, const IBtlFocusableObj* o) const { return ListHolds(u->contactLists, list, o); }
    // A retreat order on top of another unit's queue is what makes it a retreating target for the
    // decisions under test. That unit runs no decisions in a row, so it stays that way.
    void Retreating(CUnitFormation& x) const { Push(x, kOrderRetreat); }
    // Moves the formation and then lays its figures out in rows at the new place, so that tests on
    // the leader's position and on the ground under it see the new place too.
    void Place(CUnitFormation& x, Vec2 p) const {
        x.PlaceAt(p, {32768, 0}, false);
        x.LayOutRows();
    }
    // Returns the grid's own cell, so a row can change the flags of the real ground. The test loop
    // saves and restores the flags of the cell under the first enemy.
    GroundCell& CellUnder(const CUnitFormation& x) const { return grid->CellOfPoint(LeaderOf(x)); }
};

// One situation and its expected outcome. `set` and `check` are plain function pointers, so the
// lambdas cannot capture and take all they need from the Field. An ASSERT inside one of them
// leaves just that lambda: the row's decisions still run after a failed setup, with the failure on
// record.
struct TransitionRow {
    const char* situation;
    void (*set)(Field&);                    // the queue and the facts before the decisions
    std::vector<int32_t> after;             // the queue's states afterwards, from the base entry up
    void (*check)(const Field&) = nullptr;  // what else the decisions wrote
};

// In each expected list the first 1 is the idle base entry and the last number is the state the
// decisions settled on. One call can go through several states, so {1, 19, 7} means that idle
// pushed 19 and 19 then pushed 7 within the same call.
const TransitionRow kTransitions[] = {
    // 1 idle: the cases the camps and forts decide.
    {"idle, a move target inside an own fort that stands",
     [](Field& f) {
         // The fort belongs to the other side by default, so rows about an own fort hand it over
         // first. The test loop gives it back to side 1 before the next row.
         f.fort->side = f.u->side;
         f.u->moveTarget = f.fort->position;
         f.u->flags |= kUnitHasMoveTarget;
     },
     {1, 19, 7}},
    {"idle, a move target inside an own fort that is broken",
     [](Field& f) {
         f.fort->side = f.u->side;
         // The broken fort is the one difference from the row before: idle then treats the point
         // as ordinary ground and picks state 2 in place of 19.
         f.fort->durability = 0;
         f.u->moveTarget = f.fort->position;
         f.u->flags |= kUnitHasMoveTarget;
     },
     {1, 2, 7}},
    {"idle, a move target inside the own camp",
     [](Field& f) {
         f.u->moveTarget = f.ownHq->position;
         f.u->flags |= kUnitHasMoveTarget;
     },
     {1, 5, 7}},
    {"idle, a guard with a move target inside the own camp",
     [](Field& f) {
         // The low bit of `armySlot` marks a guard. With it set the same camp target leads to an
         // ordinary move (2) and not to the return (5), so a guard does not reach the hand-over of
         // troops that state 5 leads to.
         f.u->armySlot |= 1;
         f.u->moveTarget = f.ownHq->position;
         f.u->flags |= kUnitHasMoveTarget;
     },
     {1, 2, 7}},
    {"idle, a camp to approach",
     [](Field& f) { f.u->approachObject = f.enemyHq; },
     {1, 4, 7},
     [](const Field& f) {
         EXPECT_EQ(f.u->orders->Top()->point, f.enemyHq->position) << "the camp's centre";
         EXPECT_EQ(f.u->orders->Top()->objectA, f.enemyHq);
     }},

    // 2 move.
    {"move, standing on its move target",
     [](Field& f) {
         // The target equals the place the unit was just put at, so the move counts as done: it
         // pops and takes both flags with it. Were the target flag left standing, idle would have
         // a reason to push a move again.
         f.u->moveTarget = f.uAt;
         f.u->flags |= kUnitHasMoveTarget | kUnitHasDestination;
         f.Push(*f.u, kOrderMove, nullptr, &f.uAt);
     },
     {1},
     [](const Field& f) { EXPECT_EQ(f.u->flags & (kUnitHasMoveTarget | kUnitHasDestination), 0u); }},
    {"move, a move target elsewhere",
     [](Field& f) {
         // The target and its flag go together: the state looks at the flag, and the entry's own
         // point is no substitute, as the row without a move target shows by falling back to idle.
         f.u->moveTarget = f.far;
         f.u->flags |= kUnitHasMoveTarget;
         f.Push(*f.u, kOrderMove, nullptr, &f.far);
     },
     {1, 2, 7},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->point, f.far); }},
    {"move, no move target", [](Field& f) { f.Push(*f.u, kOrderMove, nullptr, &f.far); }, {1}},

    // 3 pursue.
    {"pursue, the target sighted and in reach, no route",
     [](Field& f) {
         // The loop clears the sighted flag before each row, so a row that wants its target to
         // stay visible has to set it. Without it the pursuit is given up even for a target listed
         // in reach.
         f.e->flags |= kUnitSighted;
         f.In(kListInReach, f.e);
         f.Push(*f.u, kOrderPursue, f.e);
     },
     {1, 3, 10},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->objectB, f.e); }},
    {"pursue, the target sighted and in reach, on the way along a leg",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         f.In(kListInReach, f.e);
         // The planned route is what differs from the row before. With a leg under way the pursuit
         // pushes the approach (8) and lets the unit go on walking, where without a route it goes
         // straight to melee (10).
         ASSERT_TRUE(f.u->PlanRoute(LeaderOf(*f.u), f.far, f.u->routeSearchFlags, false, nullptr));
         f.Push(*f.u, kOrderPursue, f.e);
     },
     {1, 3, 8},
     [](const Field& f) {
         EXPECT_EQ(f.u->orders->Top()->objectA, f.e);
         EXPECT_GT(f.u->route.nodes.Count(), 0) << "the route is kept";
     }},
    {"pursue, the target sighted and in reach on ground few may enter, on the way along a leg",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         f.In(kListInReach, f.e);
         // The restricted ground under the target overrides the leg under way: the pursuit drops
         // the route and goes to melee at once, where the row before kept the route and
         // approached.
         f.CellUnder(*f.e).flags |= kCellRestricted;
         ASSERT_TRUE(f.u->PlanRoute(LeaderOf(*f.u), f.far, f.u->routeSearchFlags, false, nullptr));
         f.Push(*f.u, kOrderPursue, f.e);
     },
     {1, 3, 10},
     [](const Field& f) {
         EXPECT_EQ(f.u->orders->Top()->objectB, f.e);
         EXPECT_EQ(f.u->route.nodes.Count(), 0) << "the route is cleared";
     }},
    {"pursue, the target sighted out of reach",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         f.Push(*f.u, kOrderPursue, f.e);
     },
     {1, 3, 8},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->objectA, f.e); }},
    {"pursue, the target out of sight, a gate and a fort in contact",
     [](Field& f) {
         // Both pointers and the flag refer to the lost target, so the row can tell a replaced
         // goal from one that was never set.
         f.u->approachObject = f.u->destinationObject = f.e;
         f.u->flags |= kUnitHasDestination;
         f.In(kListContacts, f.e, 2);
         // The gate has the smallest key (1), then the enemy (2), then the fort (4). The enemy is
         // forgotten and the gate passed over, so the fort is chosen although it is last. The
         // pursuit pops, idle finds the new approach object and pushes 4, and 4 pushes 7.
         f.In(kListContacts, f.gate, 1);
         f.In(kListContacts, f.fort, 4);
         f.In(kListInReach, f.e);
         f.Push(*f.u, kOrderPursue, f.e);
     },
     {1, 4, 7},
     [](const Field& f) {
         EXPECT_EQ(f.u->approachObject, f.fort) << "the nearest object that is not a gate";
         EXPECT_EQ(f.u->destinationObject, f.fort);
         EXPECT_TRUE(f.u->flags & kUnitHasDestination);
         EXPECT_FALSE(f.Holds(kListContacts, f.e));
         EXPECT_FALSE(f.Holds(kListInReach, f.e));
         EXPECT_EQ(f.u->orders->Top()->point, FortCorner(*f.fort));
     }},
    {"pursue, the target retreating, nothing in contact",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         // The target is sighted here, so the retreat alone ends the pursuit. With no contact to
         // turn to, the approach object, the destination object and the destination flag are all
         // cleared and the queue falls back to idle.
         f.Retreating(*f.e);
         f.u->approachObject = f.u->destinationObject = f.e;
         f.u->flags |= kUnitHasDestination;
         f.Push(*f.u, kOrderPursue, f.e);
     },
     {1},
     [](const Field& f) {
         EXPECT_EQ(f.u->approachObject, nullptr);
         EXPECT_EQ(f.u->destinationObject, nullptr);
         EXPECT_FALSE(f.u->flags & kUnitHasDestination);
     }},

    // 4 attack object.
    {"attack object, a gate that no longer stands",
     [](Field& f) {
         // A gate with no durability left is no goal any more. The attack turns to the camp of the
         // gate's side, forgets the gate as a contact and plans a route, so the queue looks the
         // same as before but the entry on top now names the camp.
         f.gate->durability = 0;
         f.u->approachObject = f.gate;
         f.In(kListContacts, f.gate);
         f.Push(*f.u, kOrderAttackObject, f.gate);
     },
     {1, 4, 7},
     [](const Field& f) {
         EXPECT_EQ(f.u->approachObject, f.enemyHq) << "the camp of the gate's side";
         EXPECT_EQ(f.u->destinationObject, f.enemyHq);
         EXPECT_TRUE(f.u->flags & kUnitHasDestination);
         EXPECT_FALSE(f.Holds(kListContacts, f.gate));
         EXPECT_GT(f.u->route.nodes.Count(), 0) << "a route to that camp";
         // (The search ends it at the edge of that camp's ground.)
         EXPECT_LE(BattleDistance(f.u->route.finalPoint, f.enemyHq->position), 5 * kCellFixed);
         EXPECT_EQ(f.u->orders->Top()->objectA, f.enemyHq);
     }},
    {"attack object, a fort without garrison, the camp in contact",
     [](Field& f) {
         // The fort is down and has the nearest key. The gate at key 2 still stands but is passed
         // over, and the camp at key 3 becomes the new goal: as in the pursuit row, a gate is not
         // picked as a replacement.
         f.fort->durability = 0;
         f.u->approachObject = f.fort;
         f.In(kListContacts, f.fort, 1);
         f.In(kListContacts, f.gate, 2);
         f.In(kListContacts, f.enemyHq, 3);
         f.Push(*f.u, kOrderAttackObject, f.fort);
     },
     {1, 4, 7},
     [](const Field& f) {
         EXPECT_EQ(f.u->approachObject, f.enemyHq);
         EXPECT_FALSE(f.Holds(kListContacts, f.fort));
         EXPECT_EQ(f.u->orders->Top()->point, f.enemyHq->position);
     }},
    {"attack object, a fort without garrison, nothing else in contact",
     [](Field& f) {
         f.fort->durability = 0;
         f.u->approachObject = f.fort;
         // The contact list is empty, so there is no replacement goal. The approach object must
         // become null here, or idle would push the same attack again.
         f.Push(*f.u, kOrderAttackObject, f.fort);
     },
     {1},
     [](const Field& f) { EXPECT_EQ(f.u->approachObject, nullptr); }},
    {"attack object, a standing fort in reach",
     [](Field& f) {
         // Being in reach is what turns the attack into a strike. The attack entry stays
         // underneath, so the unit comes back to it when the strike pops.
         f.In(kListInReach, f.fort);
         f.Push(*f.u, kOrderAttackObject, f.fort);
     },
     {1, 4, 11},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->objectB, f.fort); }},
    {"attack object, a standing fort out of reach",
     [](Field& f) { f.Push(*f.u, kOrderAttackObject, f.fort); },
     {1, 4, 7},
     [](const Field& f) {
         const OrderEntry& e = *f.u->orders->Top();
         EXPECT_EQ(e.objectA, f.fort);
         EXPECT_EQ(e.point, FortCorner(*f.fort)) << "the fort's corner point";
         EXPECT_TRUE(IsPointInFort(e.point, *f.fort));
     }},
    {"attack object, a gate out of reach",
     [](Field& f) { f.Push(*f.u, kOrderAttackObject, f.gate); },
     {1, 4, 7},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->point, GateEntry(*f.gate)) << "the gate's entry point"; }},
    {"attack object, the enemy camp out of reach",
     [](Field& f) { f.Push(*f.u, kOrderAttackObject, f.enemyHq); },
     {1, 4, 7},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->point, f.enemyHq->position); }},

    // 5 return to headquarters.
    {"return home, in the camp with a move target",
     [](Field& f) {
         // Standing in the camp is not enough for the hand-over: the move target flag must be set
         // as well, as the row without a move target shows by popping the return.
         f.Place(*f.u, f.ownHq->position);
         f.u->moveTarget = f.ownHq->position;
         f.u->flags |= kUnitHasMoveTarget | kUnitHasDestination;
         f.Push(*f.u, kOrderReturnHome, nullptr, &f.ownHq->position);
     },
     {1, 5, 6},
     [](const Field& f) {
         EXPECT_EQ(f.u->troops, 0);
         EXPECT_EQ(f.u->wounded, 0);
         // Index 0 is the deciding unit's side. With the 500 set before the row, 500 + troops
         // shows that exactly the unit's own men were added, and the untouched 500 of side 1 shows
         // that the other pool was left alone.
         EXPECT_EQ(f.scene->reservePool[0], 500 + f.troops);
         EXPECT_EQ(f.scene->secondPool[0], f.wounded);
         EXPECT_EQ(f.scene->reservePool[1], 500);
         EXPECT_EQ(f.u->flags & (kUnitHasMoveTarget | kUnitHasDestination), 0u);
     }},
    {"return home, in the camp with a move target, the enemy under plan 19",
     [](Field& f) {
         // Sides are 0 and 1, so 1 - side is the enemy. The plan leaves the return on top with the
         // troops and the target flag in place, which lets a later decision hand them over.
         f.scene->activePlan[static_cast<std::size_t>(1 - f.u->side)] = 19;
         f.Place(*f.u, f.ownHq->position);
         f.u->moveTarget = f.ownHq->position;
         f.u->flags |= kUnitHasMoveTarget;
         f.Push(*f.u, kOrderReturnHome, nullptr, &f.ownHq->position);
     },
     {1, 5},
     [](const Field& f) {
         EXPECT_GT(f.u->troops, 0);
         EXPECT_TRUE(f.u->flags & kUnitHasMoveTarget);
     }},
    {"return home, in the camp with a move target and waypoints of its route left",
     [](Field& f) {
         // (Beside the entry's point: a route move to where the unit stands ends at once.)
         f.Place(*f.u, {f.ownHq->position.x + kCellFixed, f.ownHq->position.y});
         // The route leads to the far point and leaves waypoints to walk, which makes the return
         // push a route move although the unit already stands inside its camp.
         ASSERT_TRUE(f.u->PlanRoute(LeaderOf(*f.u), f.far, 0, false, nullptr));
         ASSERT_GT(f.u->route.waypoints.Count(), 0);
         f.u->moveTarget = f.ownHq->position;
         f.u->flags |= kUnitHasMoveTarget;
         f.Push(*f.u, kOrderReturnHome, nullptr, &f.ownHq->position);
     },
     {1, 5, 7},
     [](const Field& f) { EXPECT_EQ(f.u->troops, f.troops) << "kept until the way is walked"; }},
    {"return home, in the camp with a move target and via points set for the next plan",
     [](Field& f) {
         // Via points are what the next plan passes through, not a way still to walk.
         f.Place(*f.u, {f.ownHq->position.x + kCellFixed, f.ownHq->position.y});
         f.u->moveTarget = f.ownHq->position;
         f.u->flags |= kUnitHasMoveTarget;
         // The via list is reached through a pointer that may be null, so it is checked before it
         // is written.
         ASSERT_NE(f.u->viaA, nullptr);
         f.u->viaA->count = 1;
         f.u->viaA->points[0] = f.far;
         f.Push(*f.u, kOrderReturnHome, nullptr, &f.ownHq->position);
     },
     {1, 5, 6},
     [](const Field& f) {
         // Unlike the waypoints of a current route in the row before, a set via point does not
         // delay the hand-over.
         EXPECT_EQ(f.u->troops, 0);
         EXPECT_EQ(f.scene->reservePool[0], 500 + f.troops);
     }},
    {"return home, outside the camp with a move target",
     [](Field& f) {
         f.u->moveTarget = f.ownHq->position;
         f.u->flags |= kUnitHasMoveTarget;
         f.Push(*f.u, kOrderReturnHome, nullptr, &f.ownHq->position);
     },
     {1, 5, 7},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->point, f.ownHq->position); }},
    {"return home, no move target",
     [](Field& f) {
         f.Place(*f.u, f.ownHq->position);
         // The unit stands in its camp, yet with no move target flag the return simply pops and
         // nothing leads to state 6.
         f.Push(*f.u, kOrderReturnHome, nullptr, &f.ownHq->position);
     },
     {1}},

    // 6 at headquarters and 13 leader returning decide nothing.
    {"at home, a move target elsewhere",
     [](Field& f) {
         // A target to walk to and an enemy in reach would each move an idle unit to act. At home
         // neither does, so a unit in its camp is not drawn out by its own decisions.
         f.u->moveTarget = f.far;
         f.u->flags |= kUnitHasMoveTarget;
         f.In(kListInReach, f.e);
         f.Push(*f.u, kOrderAtHome);
     },
     {1, 6}},
    {"leader returning, an enemy in reach",
     [](Field& f) {
         f.In(kListInReach, f.e);
         f.Push(*f.u, kOrderLeaderReturning);
     },
     {1, 13}},

    // 7 route move.
    {"route move, on its point", [](Field& f) { f.Push(*f.u, kOrderRouteMove, nullptr, &f.uAt); }, {1}},
    {"route move, its object in reach",
     [](Field& f) {
         // The entry's own object in reach starts a strike on top of the route move. The next row
         // is the same but for the missing reach entry, and there the move stays on top.
         f.In(kListInReach, f.fort);
         f.Push(*f.u, kOrderRouteMove, f.fort, &f.far);
     },
     {1, 7, 11},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->objectB, f.fort); }},
    {"route move, its object out of reach", [](Field& f) { f.Push(*f.u, kOrderRouteMove, f.fort, &f.far); }, {1, 7}},
    {"route move, a unit met on the way in melee",
     [](Field& f) {
         // The mask has one bit per unit index and just the second enemy's bit is set. The first
         // enemy is nearer in melee (key 1 against 2) but the route did not meet it, so the second
         // one becomes the blocker.
         f.u->routeContactMask = 1u << f.e2->unitIndex;
         f.In(kListMelee, f.e, 1);
         f.In(kListMelee, f.e2, 2);
         // The blocker has to be in reach too: state 12 pops again for a unit in melee that is out
         // of reach, and the row would end in {1, 7}.
         f.In(kListInReach, f.e2);
         f.Push(*f.u, kOrderRouteMove, nullptr, &f.far);
     },
     {1, 7, 12},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->objectB, f.e2) << "the unit whose bit the route met"; }},
    {"route move, the route's object in melee",
     [](Field& f) {
         // The object the route ran into counts here, not the entry's own object, which is null.
         // It must be in melee to be struck; the next row leaves that entry out and the move goes
         // on.
         f.u->routeObject = f.gate;
         f.In(kListMelee, f.gate);
         f.In(kListInReach, f.gate);
         f.Push(*f.u, kOrderRouteMove, nullptr, &f.far);
     },
     {1, 7, 11},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->objectB, f.gate); }},
    {"route move, the route's object not in melee",
     [](Field& f) {
         f.u->routeObject = f.gate;
         f.Push(*f.u, kOrderRouteMove, nullptr, &f.far);
     },
     {1, 7}},

    // 8 approach (over the pursuit that pushed it).
    {"approach, the target in reach",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         f.In(kListInReach, f.e);
         f.Push(*f.u, kOrderPursue, f.e);
         // The approach lies over the pursuit that would have pushed it. With the target in reach
         // it pops, and the pursuit below, which has no route, then pushes the melee: {1, 3, 10}.
         f.Push(*f.u, kOrderApproach, f.e);
     },
     {1, 3, 10}},
    {"approach, a unit met on the way in melee",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         // The pursued enemy is not the one in the way. The fight with the blocker goes on top of
         // the approach, so pursuit and approach are both kept for afterwards.
         f.u->routeContactMask = 1u << f.e2->unitIndex;
         f.In(kListMelee, f.e2);
         f.In(kListInReach, f.e2);
         f.Push(*f.u, kOrderPursue, f.e);
         f.Push(*f.u, kOrderApproach, f.e);
     },
     {1, 3, 8, 12},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->objectB, f.e2); }},
    {"approach, the route's object in melee",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         f.u->routeObject = f.gate;
         f.In(kListMelee, f.gate);
         f.In(kListInReach, f.gate);
         f.Push(*f.u, kOrderPursue, f.e);
         f.Push(*f.u, kOrderApproach, f.e);
     },
     {1, 3, 8, 11},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->objectB, f.gate); }},
    {"approach, the target on its own camp's ground, the camp in melee",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         // The enemy now stands on its own camp's ground. That makes the camp worth striking
         // although it is neither the target nor the route's object.
         f.Place(*f.e, f.enemyHq->position);
         f.In(kListMelee, f.enemyHq);
         f.In(kListInReach, f.enemyHq);
         f.Push(*f.u, kOrderPursue, f.e);
         f.Push(*f.u, kOrderApproach, f.e);
     },
     {1, 3, 8, 11},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->objectB, f.enemyHq); }},
    {"approach, the target in a fort with garrison, the fort in melee",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         // The same as with the camp: the fort the target shelters in is struck to get at it, as
         // long as the fort has durability left.
         f.Place(*f.e, f.fort->position);
         f.In(kListMelee, f.fort);
         f.In(kListInReach, f.fort);
         f.Push(*f.u, kOrderPursue, f.e);
         f.Push(*f.u, kOrderApproach, f.e);
     },
     {1, 3, 8, 11},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->objectB, f.fort); }},
    {"approach, the target in a fort without garrison",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         f.Place(*f.e, f.fort->position);
         // A broken fort no longer shields the target, so the approach goes on past it although
         // the fort is listed in melee and in reach.
         f.fort->durability = 0;
         f.In(kListMelee, f.fort);
         f.In(kListInReach, f.fort);
         f.Push(*f.u, kOrderPursue, f.e);
         f.Push(*f.u, kOrderApproach, f.e);
     },
     {1, 3, 8}},
    {"approach, the target out of reach, nothing met",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         f.Push(*f.u, kOrderPursue, f.e);
         f.Push(*f.u, kOrderApproach, f.e);
     },
     {1, 3, 8}},
    {"approach, the target out of sight",
     [](Field& f) {
         // The enemy is in reach but not sighted. Approach and pursuit both pop, and the enemy has
         // to leave the reach list as well, because an idle unit engages what it finds there and
         // would start on the lost target anew.
         f.In(kListInReach, f.e);
         f.Push(*f.u, kOrderPursue, f.e);
         f.Push(*f.u, kOrderApproach, f.e);
     },
     {1},
     [](const Field& f) { EXPECT_FALSE(f.Holds(kListInReach, f.e)); }},

    // 9 engage nearest.
    {"engage, a retreating unit",
     [](Field& f) {
         // The engagement pops and drops the unit from the reach list in the same decision. If the
         // entry stayed, idle would engage it again and the two states would alternate until the
         // call's bound was used up.
         f.Retreating(*f.e);
         f.In(kListInReach, f.e);
         f.Push(*f.u, kOrderEngageNearest, f.e);
     },
     {1},
     [](const Field& f) { EXPECT_FALSE(f.Holds(kListInReach, f.e)); }},
    {"engage, a unit in reach",
     [](Field& f) {
         f.In(kListInReach, f.e);
         f.Push(*f.u, kOrderEngageNearest, f.e);
     },
     {1, 9, 10}},
    {"engage, the camp in reach",
     [](Field& f) {
         f.In(kListInReach, f.enemyHq);
         f.Push(*f.u, kOrderEngageNearest, f.enemyHq);
     },
     {1, 9, 11}},
    {"engage, a unit out of reach", [](Field& f) { f.Push(*f.u, kOrderEngageNearest, f.e); }, {1}},

    // 10 melee.
    {"melee, the enemy retreating",
     [](Field& f) {
         f.Retreating(*f.e);
         // Set beforehand so that the check can see the retreat clear it.
         f.u->lastAttackTarget = f.e;
         f.Push(*f.u, kOrderMelee, nullptr, nullptr, f.e);
     },
     {1},
     [](const Field& f) { EXPECT_EQ(f.u->lastAttackTarget, nullptr); }},
    {"melee, the enemy out of reach, not engaged",
     [](Field& f) { f.Push(*f.u, kOrderMelee, nullptr, nullptr, f.e); },
     {1},
     [](const Field& f) { EXPECT_EQ(f.u->disengageTimer, 5000); }},
    {"melee, the enemy out of reach, the disengage timer running",
     [](Field& f) {
         // A timer that already runs is left alone: 1200 stays 1200, while in the row before 0
         // became 5000. Starting it anew each time would stretch the disengagement.
         f.u->disengageTimer = 1200;
         f.Push(*f.u, kOrderMelee, nullptr, nullptr, f.e);
     },
     {1},
     [](const Field& f) { EXPECT_EQ(f.u->disengageTimer, 1200); }},
    {"melee, the enemy out of reach, engaged",
     [](Field& f) {
         // The engaged flag keeps the melee on top although the enemy is missing from the reach
         // list. Without the flag the same situation pops it.
         f.u->flags |= kUnitEngaged;
         f.Push(*f.u, kOrderMelee, nullptr, nullptr, f.e);
     },
     {1, 10}},
    {"melee, the enemy in reach",
     [](Field& f) {
         f.In(kListInReach, f.e);
         f.Push(*f.u, kOrderMelee, nullptr, nullptr, f.e);
     },
     {1, 10}},

    // 11 strike object.
    {"strike, a fort without garrison",
     [](Field& f) {
         f.fort->durability = 0;
         f.u->lastAttackTarget = f.fort;
         f.In(kListInReach, f.fort);
         f.In(kListMelee, f.fort);
         f.Push(*f.u, kOrderAttackObject, f.fort);
         f.Push(*f.u, kOrderRouteMove, f.fort, &f.fort->position);
         // The queue is now 1 4 7 11 with the strike at index 3. The strike pops itself and pushes
         // a move, which lands at index 3 again, so the move does not get its own decision in this
         // call.
         f.Push(*f.u, kOrderStrikeObject, nullptr, nullptr, f.fort);
     },
     // The pop and the push leave the top where it was: the decisions end there.
     {1, 4, 7, 2},
     [](const Field& f) {
         // The strike itself sets the move target to the fort's corner point. That is what carries
         // the unit into the broken fort; the entries for the attack and the old route move stay
         // below for now.
         EXPECT_EQ(f.u->moveTarget, FortCorner(*f.fort)) << "the unit walks into the fort";
         EXPECT_TRUE(f.u->flags & kUnitHasMoveTarget);
         EXPECT_EQ(f.u->orders->Top()->point, FortCorner(*f.fort));
         EXPECT_EQ(f.u->lastAttackTarget, nullptr);
         EXPECT_FALSE(f.Holds(kListInReach, f.fort));
         EXPECT_FALSE(f.Holds(kListMelee, f.fort));
     }},
    {"strike, a gate that no longer stands",
     [](Field& f) {
         f.gate->durability = 0;
         f.In(kListInReach, f.gate);
         // With the gate gone and no attacker near, the strike takes the route move below it down
         // as well, and the queue ends at idle instead of {1, 7}.
         f.Push(*f.u, kOrderRouteMove, nullptr, &f.far);
         f.Push(*f.u, kOrderStrikeObject, nullptr, nullptr, f.gate);
     },
     {1},
     [](const Field& f) { EXPECT_FALSE(f.Holds(kListInReach, f.gate)) << "a second entry popped"; }},
    {"strike, a gate that no longer stands, an attacker in melee",
     [](Field& f) {
         f.gate->durability = 0;
         f.In(kListInReach, f.gate);
         // The same fallen gate, but now an attacker is in melee and in reach. Just the strike
         // pops, the melee takes its place and the route move is kept under it.
         f.In(kListAttackers, f.e);
         f.In(kListMelee, f.e);
         f.In(kListInReach, f.e);
         f.Push(*f.u, kOrderRouteMove, nullptr, &f.far);
         f.Push(*f.u, kOrderStrikeObject, nullptr, nullptr, f.gate);
     },
     {1, 7, 10},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->objectB, f.e); }},
    {"strike, a standing fort, the nearest attacker in melee",
     [](Field& f) {
         f.In(kListInReach, f.fort);
         // The attackers go in out of order, the farther one (key 9) first, so the row shows that
         // the key and not the order of adding decides. The strike stays under the melee and goes
         // on afterwards, because the fort still stands.
         f.In(kListAttackers, f.e2, 9);
         f.In(kListAttackers, f.e, 3);
         f.In(kListMelee, f.e);
         f.In(kListInReach, f.e);
         f.Push(*f.u, kOrderRouteMove, nullptr, &f.far);
         f.Push(*f.u, kOrderStrikeObject, nullptr, nullptr, f.fort);
     },
     {1, 7, 11, 10},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->objectB, f.e); }},
    {"strike, a standing fort, the nearest attacker shoots",
     [](Field& f) {
         // An attacker in missile mode does not pull the unit away from the fort, even when it is
         // the nearest one and listed in melee.
         f.e->flags |= kUnitMissileMode;
         f.In(kListInReach, f.fort);
         f.In(kListAttackers, f.e);
         f.In(kListMelee, f.e);
         f.Push(*f.u, kOrderRouteMove, nullptr, &f.far);
         f.Push(*f.u, kOrderStrikeObject, nullptr, nullptr, f.fort);
     },
     {1, 7, 11}},
    {"strike, a standing fort out of reach",
     [](Field& f) {
         f.Push(*f.u, kOrderRouteMove, nullptr, &f.far);
         // The fort is in no list, so the strike pops back to the route move, which then has no
         // object of its own to strike and stays.
         f.Push(*f.u, kOrderStrikeObject, nullptr, nullptr, f.fort);
     },
     {1, 7}},

    // 12 fight a blocking unit.
    {"blocker, retreating",
     [](Field& f) {
         f.Retreating(*f.e);
         // The blocker is also the last attack target. When it retreats, both that pointer and its
         // melee entry are cleared, so the route move below does not take it for a blocker again.
         f.u->lastAttackTarget = f.e;
         f.In(kListMelee, f.e);
         f.Push(*f.u, kOrderRouteMove, nullptr, &f.far);
         f.Push(*f.u, kOrderFightBlocker, nullptr, nullptr, f.e);
     },
     {1, 7},
     [](const Field& f) {
         EXPECT_EQ(f.u->lastAttackTarget, nullptr);
         EXPECT_FALSE(f.Holds(kListMelee, f.e));
     }},
    {"blocker, in melee and in reach",
     [](Field& f) {
         // A blocker is fought as long as it is in melee and in reach. The two rows after this one
         // each take something away and both end in {1, 7}, but they differ in what happens to the
         // timer.
         f.In(kListMelee, f.e);
         f.In(kListInReach, f.e);
         f.Push(*f.u, kOrderRouteMove, nullptr, &f.far);
         f.Push(*f.u, kOrderFightBlocker, nullptr, nullptr, f.e);
     },
     {1, 7, 12}},
    {"blocker, in melee, out of reach",
     [](Field& f) {
         f.In(kListMelee, f.e);
         // Out of reach while still in melee ends the fight without a pause: the disengage timer
         // stays 0.
         f.Push(*f.u, kOrderRouteMove, nullptr, &f.far);
         f.Push(*f.u, kOrderFightBlocker, nullptr, nullptr, f.e);
     },
     {1, 7},
     [](const Field& f) { EXPECT_EQ(f.u->disengageTimer, 0); }},
    {"blocker, no longer in melee",
     [](Field& f) {
         // Once the blocker has left the melee list the fight ends with the disengage timer set to
         // 5000, as when a plain melee loses its enemy.
         f.Push(*f.u, kOrderRouteMove, nullptr, &f.far);
         f.Push(*f.u, kOrderFightBlocker, nullptr, nullptr, f.e);
     },
     {1, 7},
     [](const Field& f) { EXPECT_EQ(f.u->disengageTimer, 5000); }},

    // 14 retreat.
    {"retreat, out of the battle, the countdown run down",
     [](Field& f) {
         f.u->flags |= kUnitOut;
         // The countdown is already 0 from the loop's reset. A selectable unit with a reserve on
         // its side (10 is enough here) is announced by a voice cue ahead of the sound; the next
         // row lacks both and expects the sound alone.
         f.u->displayFlags |= kDisplaySelectable;
         f.scene->reservePool[static_cast<std::size_t>(f.u->side)] = 10;
         f.Push(*f.u, kOrderRetreat);
     },
     {1, 14, 6},
     [](const Field& f) {
         // Arriving at the camp puts the unit back in the battle: the out flag is cleared and
         // state 6 goes on top of the retreat.
         EXPECT_FALSE(f.u->flags & kUnitOut);
         const std::string unit = " " + std::to_string(f.u->unitIndex) + " ";
         EXPECT_EQ(f.shown->Of("cue"), (std::vector<std::string>{"cue " + std::to_string(kCueVoice) + unit + "6 0",
                                                                 "cue " + std::to_string(kCueSound) + unit + "179 0"}));
     }},
    {"retreat, not selectable, no reserve",
     [](Field& f) {
         f.u->flags |= kUnitOut;
         f.scene->reservePool[static_cast<std::size_t>(f.u->side)] = 0;
         f.Push(*f.u, kOrderRetreat);
     },
     {1, 14, 6},
     [](const Field& f) {
         EXPECT_EQ(f.shown->Of("cue"), (std::vector<std::string>{"cue " + std::to_string(kCueSound) + " " +
                                                                 std::to_string(f.u->unitIndex) + " 179 0"}));
     }},
    {"retreat, the countdown running",
     [](Field& f) {
         // With the countdown still above 0 the retreat decides nothing, however often it is
         // asked.
         f.u->withdrawalWait = 3;
         f.Push(*f.u, kOrderRetreat);
     },
     {1, 14}},
    {"retreat, a fate decided",
     [](Field& f) {
         // The countdown is 0 here as well, so the fate flag alone keeps the unit from coming back
         // to its camp.
         f.u->flags |= kUnitEscaped;
         f.Push(*f.u, kOrderRetreat);
     },
     {1, 14}},

    // 16 chase.
    // (A chase closes in on a target in reach whether or not its route is in step.)
    {"chase, the target in reach, on the way along a leg",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         f.In(kListInReach, f.e);
         // The setup mirrors the pursuit on the way along a leg, but the outcome differs: the
         // pursuit keeps the route and approaches, while the chase drops the route and goes to
         // melee.
         ASSERT_TRUE(f.u->PlanRoute(LeaderOf(*f.u), f.far, f.u->routeSearchFlags, false, nullptr));
         f.u->chaseObject = f.e;
         f.Push(*f.u, kOrderChase, f.e);
     },
     {1, 16, 10},
     [](const Field& f) { EXPECT_EQ(f.u->route.nodes.Count(), 0); }},
    {"chase, the target out of reach on ground few may enter",
     [](Field& f) {
         // The row speaks about units that may not enter such ground, so it first makes sure that
         // the deciding unit's troop kind has neither of the 0x600 bits. A change of the sample
         // troop kinds then fails here and not in the outcome below.
         ASSERT_EQ(GetTroopKindFacts(f.u->context->troopKinds, f.u->troopKind).word34 & 0x600u, 0u);
         f.e->flags |= kUnitSighted;
         f.CellUnder(*f.e).flags |= kCellRestricted;
         f.u->chaseObject = f.e;
         f.Push(*f.u, kOrderChase, f.e);
     },
     {1, 16}},
    {"chase, the target out of reach",
     [](Field& f) {
         f.e->flags |= kUnitSighted;
         // The chase target is held twice, in the unit's `chaseObject` and in the order entry, so
         // a row has to set both. On open ground the chase pushes an approach, which the
         // restricted ground in the row before prevents.
         f.u->chaseObject = f.e;
         f.Push(*f.u, kOrderChase, f.e);
     },
     {1, 16, 8}},
    {"chase, the target out of sight",
     [](Field& f) {
         // The target is not sighted, so the chase ends. It clears the unit's pointer and the
         // contact entry along with its order, leaving nothing that leads back to the lost target.
         f.u->chaseObject = f.e;
         f.In(kListContacts, f.e);
         f.Push(*f.u, kOrderChase, f.e);
     },
     {1},
     [](const Field& f) {
         EXPECT_EQ(f.u->chaseObject, nullptr);
         EXPECT_FALSE(f.Holds(kListContacts, f.e));
     }},

    // 19 enter fort (a fort the unit's side holds).
    {"enter fort, standing in it with a move target",
     [](Field& f) {
         f.fort->side = f.u->side;
         f.Place(*f.u, f.fort->position);
         f.u->moveTarget = f.fort->position;
         f.u->flags |= kUnitHasMoveTarget | kUnitHasDestination;
         f.Push(*f.u, kOrderEnterFort, nullptr, &f.fort->position);
     },
     {1, 19, 20},
     [](const Field& f) {
         // Entering ties the unit to the fort by index and clears the walk's flags. The cue is the
         // same sound number as at the camp.
         EXPECT_EQ(f.u->assignedFort, f.fort->index);
         EXPECT_EQ(f.u->flags & (kUnitHasMoveTarget | kUnitHasDestination), 0u);
         EXPECT_EQ(f.shown->Of("cue"), (std::vector<std::string>{"cue " + std::to_string(kCueSound) + " " +
                                                                 std::to_string(f.u->unitIndex) + " 179 0"}));
     }},
    {"enter fort, standing in it with a move target and waypoints of its route left",
     [](Field& f) {
         f.fort->side = f.u->side;
         // (Beside the entry's point: a route move to where the unit stands ends at once.)
         f.Place(*f.u, {f.fort->position.x + kCellFixed, f.fort->position.y});
         ASSERT_TRUE(f.u->PlanRoute(LeaderOf(*f.u), f.far, 0, false, nullptr));
         ASSERT_GT(f.u->route.waypoints.Count(), 0);
         f.u->moveTarget = f.fort->position;
         f.u->flags |= kUnitHasMoveTarget;
         f.Push(*f.u, kOrderEnterFort, nullptr, &f.fort->position);
     },
     {1, 19, 7},
     [](const Field& f) { EXPECT_EQ(f.u->assignedFort, 6); }},
    {"enter fort, standing in it with a move target and via points set for the next plan",
     [](Field& f) {
         f.fort->side = f.u->side;
         f.Place(*f.u, f.fort->position);
         f.u->moveTarget = f.fort->position;
         f.u->flags |= kUnitHasMoveTarget;
         ASSERT_NE(f.u->viaA, nullptr);
         // As at the camp, a via point set for a later plan is not taken for a way still to walk:
         // the unit enters at once.
         f.u->viaA->count = 1;
         f.u->viaA->points[0] = f.far;
         f.Push(*f.u, kOrderEnterFort, nullptr, &f.fort->position);
     },
     {1, 19, 20},
     [](const Field& f) { EXPECT_EQ(f.u->assignedFort, f.fort->index); }},
    {"enter fort, standing in it without a move target",
     [](Field& f) {
         f.fort->side = f.u->side;
         f.Place(*f.u, f.fort->position);
         // No move target flag is set, so the order pops and the unit is not tied to the fort,
         // although it stands inside it.
         f.Push(*f.u, kOrderEnterFort, nullptr, &f.fort->position);
     },
     {1},
     [](const Field& f) { EXPECT_EQ(f.u->assignedFort, 6); }},
    {"enter fort, still outside it",
     [](Field& f) {
         f.fort->side = f.u->side;
         f.u->moveTarget = f.fort->position;
         f.u->flags |= kUnitHasMoveTarget;
         f.Push(*f.u, kOrderEnterFort, nullptr, &f.fort->position);
     },
     {1, 19, 7},
     [](const Field& f) { EXPECT_EQ(f.u->orders->Top()->point, f.fort->position); }},
    {"enter fort, standing in it, the fort broken",
     [](Field& f) {
         f.fort->side = f.u->side;
         f.fort->durability = 0;
         // One cell beside the fort's point, because a route move to the unit's own place would
         // pop again at once and hide the push this row looks for. The broken fort is not entered,
         // it is walked to.
         f.Place(*f.u, {f.fort->position.x + kCellFixed, f.fort->position.y});
         f.u->moveTarget = f.fort->position;
         f.u->flags |= kUnitHasMoveTarget;
         f.Push(*f.u, kOrderEnterFort, nullptr, &f.fort->position);
     },
     {1, 19, 7}},

    // 20 in fort.
    {"in fort, the fort left",
     [](Field& f) {
         // State 20 finds that the unit holds no fort and sends it to its camp by setting the move
         // target and pushing a return, which pushes the route move. The return is entry 2 of {1,
         // 20, 5, 7}, hence the index in the check.
         f.u->assignedFort = 6;
         f.Push(*f.u, kOrderInFort);
     },
     {1, 20, 5, 7},
     [](const Field& f) {
         EXPECT_EQ(f.u->moveTarget, f.ownHq->position);
         EXPECT_TRUE(f.u->flags & kUnitHasMoveTarget);
         EXPECT_EQ(f.u->orders->entries[2].point, f.ownHq->position);
         EXPECT_EQ(f.u->route.finalPoint, f.ownHq->position);
     }},
    {"in fort, the fort left by a guard",
     [](Field& f) {
         // A guard gets no return home. State 20 pushes a second idle entry above itself, and that
         // one decides as in the row of the idle guard: 2, then 7.
         f.u->armySlot |= 1;
         f.u->assignedFort = 6;
         f.Push(*f.u, kOrderInFort);
     },
     {1, 20, 1, 2, 7},
     [](const Field& f) { EXPECT_EQ(f.u->moveTarget, f.ownHq->position); }},
    {"in fort, holding it",
     [](Field& f) {
         // With a valid fort index the unit stays, and the queue keeps its two entries.
         f.u->assignedFort = f.fort->index;
         f.Push(*f.u, kOrderInFort);
     },
     {1, 20}},
};

class OrderStatesTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        // The fault counters live outside the fixture and are reached by reference. They are
        // zeroed before the test so that its checks count its own faults, and again afterwards so
        // that none are left to the next test.
        GetOrderQueueFaults() = {};
        shown.quiet = true;
    }
    void TearDown() override {
        GetOrderQueueFaults() = {};
        SceneWorld::TearDown();
    }
    // Outlives the harness, which the world's tear-down releases.
    RecordingScenePresentation shown;
};

// Sets one field up, takes a snapshot of it, then replays the rows from that snapshot in both step
// modes. A new row has to change just state that the loop below resets, or it will affect the rows
// after it.
TEST_F(OrderStatesTest, EveryStateFollowsItsSituations) {
    harness->SetPresentation(&shown);
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CBtlObjManager& o = harness->Objects();
    Field f;
    f.u = m.GetActiveUnit(0);
    f.e = m.GetActiveUnit(16);
    f.e2 = m.GetActiveUnit(17);
    f.ownHq = o.headquartersBySide[0];
    f.enemyHq = o.headquartersBySide[1];
    f.gate = o.gates[0];
    f.fort = o.forts[0];
    f.grid = &harness->Grid();
    f.scene = &S();
    f.shown = &shown;
    // The rows use these pointers without a check of their own, so a missing object stops the test
    // here.
    ASSERT_TRUE(f.u && f.e && f.e2 && f.ownHq && f.enemyHq && f.gate && f.fort);
    // The rows rest on these facts: they read side 0's pools by index, take the fort and the gate
    // for enemy property and the fort for standing, and expect the choices of a unit that is no
    // guard.
    ASSERT_EQ(f.u->side, 0);
    ASSERT_EQ(f.e->side, 1);
    ASSERT_EQ(f.fort->side, 1);
    ASSERT_EQ(f.gate->side, 1);
    ASSERT_GT(f.fort->durability, 0);
    ASSERT_GE(f.fort->fortType, 0);
    ASSERT_LE(f.fort->fortType, 5);
    ASSERT_FALSE(f.u->armySlot & 1) << "the unit is no guard";
    // Everyone in the open field before the camp, apart.
    const Vec2 toEnemy = ScaleVectorToLength(Sub(f.enemyHq->position, f.ownHq->position), 12 * kCellFixed);
    // The unit stands some twelve cells from its camp towards the enemy's, the two enemies sixteen
    // cells to either side of it and the far point six cells away on the other axis. Each point is
    // moved to the nearest usable cell, which is why the search result is stored and not the sum.
    ASSERT_TRUE(FindFreeCellNear(*f.u, Add(f.ownHq->position, toEnemy), f.uAt));
    ASSERT_TRUE(FindFreeCellNear(*f.e, {f.uAt.x + 16 * kCellFixed, f.uAt.y}, f.eAt));
    ASSERT_TRUE(FindFreeCellNear(*f.e2, {f.uAt.x - 16 * kCellFixed, f.uAt.y}, f.e2At));
    ASSERT_TRUE(FindFreeCellNear(*f.u, {f.uAt.x, f.uAt.y + 6 * kCellFixed}, f.far));
    // Both points have to lie outside the own camp. If the far point were inside, an idle unit
    // would take it for a return home and the move rows would fail.
    ASSERT_FALSE(f.u->IsInOwnHeadquarters(f.uAt));
    ASSERT_FALSE(f.u->IsInOwnHeadquarters(f.far));
    // Restores the pointers, the points and the plain numbers for each row. The units, the fort,
    // the gate and the scene behind the pointers are not part of the copy and are reset one by one
    // in the loop.
    const Field start = f;
    const int32_t troops = f.u->troops;
    ASSERT_GT(troops, 0);
    const int32_t fortDurability = f.fort->durability, gateDurability = f.gate->durability;
    const uint32_t flags[3] = {f.u->flags, f.e->flags, f.e2->flags};
    const int32_t armySlot = f.u->armySlot;

    // Each row twice: the kept steps tell some states that they decide nothing
    // without their decision; the literal steps run every decision.
    for (const bool literal : {false, true}) {
        SCOPED_TRACE(literal ? "literal steps" : "kept steps");
        m.UseLiteralUnitSteps(literal);
        for (const TransitionRow& r : kTransitions) {
            SCOPED_TRACE(r.situation);
            // The same field for every row.
            f = start;
            // Rows break the fort or the gate and change the fort's owner, so these go back to the
            // values the battle started with.
            f.fort->durability = fortDurability;
            f.fort->side = 1;
            f.gate->durability = gateDurability;
            // No plan runs and the pools start from round numbers, so a check can name the exact
            // sum it expects.
            S().activePlan = {-1, -1};
            S().reservePool = {500, 500};
            S().secondPool = {0, 0};
            CUnitFormation* units[3] = {f.u, f.e, f.e2};
            const Vec2 at[3] = {f.uAt, f.eAt, f.e2At};
            for (int i = 0; i < 3; ++i) {
                CUnitFormation& x = *units[i];
                // Leaves the idle base entry alone in the queue. It is done for the enemies too,
                // since a row may have put one of them in retreat.
                x.orders->Reset();
                // Starts from the flags each unit had at the beginning and takes out those that
                // would steer a decision. A flag a row sets must be in this mask or absent at the
                // start, or it would leak into later rows.
                x.flags = flags[i] & ~(kUnitHasMoveTarget | kUnitHasDestination | kUnitSighted | kUnitEngaged |
                                       kUnitMissileMode | kUnitOut | kUnitFateMask | kUnitHidden | kUnitLeaderOnly |
                                       kUnitPushed | kUnitMoved | kUnitApproaching);
                for (int l = 0; l < kContactLists; ++l) x.contactLists[l].Clear();
                f.Place(x, at[i]);
                // A route left over from another row would turn a melee into an approach in the
                // pursuit rows.
                x.ClearRoute();
            }
            CUnitFormation& u = *f.u;
            u.approachObject = u.destinationObject = u.chaseObject = u.lastAttackTarget = u.routeObject = nullptr;
            u.routeContactMask = 0;
            u.disengageTimer = 0;
            u.withdrawalWait = 0;
            u.assignedFort = 6;
            u.armySlot = armySlot;
            // The same figure goes into the unit and into the Field, because the unit's own count
            // is 0 once it has handed its men over and the check still needs the old one.
            u.troops = f.troops = troops;
            // Any count above 0 would do: it lets the check on the second pool tell a real
            // hand-over from an untouched 0.
            u.wounded = f.wounded = 30;
            u.displayFlags &= ~kDisplaySelectable;
            if (u.viaA) u.viaA->count = 0;
            // The one cell a row edits: the ground under the enemy where it stands.
            GroundCell& ground = f.CellUnder(*f.e);
            // The cell is looked up before the row's setup, while the enemy is at its usual place.
            // The rows that restrict the ground do not move the enemy, so they edit this same cell
            // and it can be put back below.
            const uint32_t groundFlags = ground.flags;
            r.set(f);
            // Drops what the setup itself has shown, so that the cue checks see just what the
            // decisions produce.
            shown.calls.clear();

            // A single call on the deciding unit, with no tick of the battle. Nothing walks, and
            // no list is filled other than by the row.
            u.RunOrderDecisions();

            EXPECT_EQ(Text(States(u)), Text(r.after));
            if (r.check) r.check(f);
            ground.flags = groundFlags;
        }
    }
    // Returns the manager to its usual stepping before the battle is released.
    m.UseLiteralUnitSteps(false);
    // Counted over all rows and both modes: no decision pushed onto a full queue or tried to pop
    // the base entry.
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    EXPECT_EQ(GetOrderQueueFaults().basePops, 0u);
    harness->Release();
    harness->SetPresentation(nullptr);
}

// --- the bound on one call's decisions ------------------------------------------------------------

class DecisionBoundTest : public UnitWorld {
protected:
    void SetUp() override {
        UnitWorld::SetUp();
        GetOrderQueueFaults() = {};
        // No secret plan on either side, so none can influence the decisions.
        scene.activePlan = {-1, -1};
    }
};

// Each retreating unit in reach costs the idle unit two decisions: idle
// engages it, the engagement forgets it and pops. One call runs at most 32
// decisions: the sixteen nearest are forgotten and the unit ends idle; the
// next call forgets the rest.
TEST_F(DecisionBoundTest, OneCallRunsThirtyTwoDecisions) {
    Make();
    // This `Add` is the fixture's, which creates a unit in a slot. It hides the vector sum of the
    // same name at the top of the namespace.
    CUnitFormation* u = Add(0, 0, 0);
    ASSERT_NE(u, nullptr);
    std::vector<CUnitFormation*> away;
    // Takes slots 1 to 15 and then 17 to 21, which makes twenty units. Twenty is more than the
    // sixteen that one call can get through, so something is left for the second call.
    for (int32_t slot = 1; slot < 32 && away.size() < 20; ++slot) {
        if (slot == 16) continue;
        CUnitFormation* v = Add(slot, slot < 16 ? 0 : 60, slot < 16 ? 0 : 10);
        ASSERT_NE(v, nullptr) << slot;
        // The retreat goes on top of each unit's own queue. Just the first unit's decisions are
        // run, so these stay in retreat through both passes.
        ASSERT_NE(v->orders->Push(kOrderRetreat, nullptr, nullptr, nullptr), nullptr);
        away.push_back(v);
    }
    ASSERT_EQ(away.size(), 20u);
    for (std::size_t i = 0; i < away.size(); ++i) u->contactLists[kListInReach].Add(static_cast<int32_t>(100 + i), away[i], false);
    for (const bool literal : {false, true}) {
        SCOPED_TRACE(literal ? "literal" : "kept");
        manager->UseLiteralUnitSteps(literal);
        // The first pass empties the reach list, so the second needs a fresh one along with a
        // fresh queue. The keys rise with the index, 100 to 119, which makes the unit at index 0
        // the nearest.
        u->orders->Reset();
        u->contactLists[kListInReach].Clear();
        for (std::size_t i = 0; i < away.size(); ++i)
            u->contactLists[kListInReach].Add(static_cast<int32_t>(100 + i), away[i], false);
        u->RunOrderDecisions();
        EXPECT_EQ(States(*u), std::vector<int32_t>{1});
        // Two decisions for each forgotten unit: 32 / 2 = 16 are gone and 20 - 16 = 4 remain,
        // namely those with index 16 to 19.
        EXPECT_EQ(u->contactLists[kListInReach].Count(), 4);
        for (std::size_t i = 0; i < away.size(); ++i)
            EXPECT_EQ(ListHolds(u->contactLists, kListInReach, away[i]), i >= 16) << i;
        // The four that are left take eight decisions, well inside the bound, after which idle
        // finds nothing in reach.
        u->RunOrderDecisions();
        EXPECT_TRUE(u->contactLists[kListInReach].Empty());
        EXPECT_EQ(States(*u), std::vector<int32_t>{1});
    }
    manager->UseLiteralUnitSteps(false);
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    EXPECT_EQ(GetOrderQueueFaults().basePops, 0u);
}

// --- the camp: troops handed over, or kept under plan 19 -----------------------------------------

class CampHandOverTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        GetOrderQueueFaults() = {};
        shown.quiet = true;
    }
    RecordingScenePresentation shown;
    // Unit 0 a few cells outside its camp, ordered to a free point inside it.
    CUnitFormation* SendHome(Vec2& goal) {
        // Returns null as soon as something the scene needs is missing or a command is refused, so
        // that the caller's ASSERT stops the test. On success `goal` holds the free point that was
        // ordered.
        UnitManager& m = harness->Units();
        CUnitFormation* u = m.GetActiveUnit(0);
        const CBtlObjHeadQuarters* own = harness->Objects().headquartersBySide[0];
        const CBtlObjHeadQuarters* enemy = harness->Objects().headquartersBySide[1];
        if (!u || !own || !enemy) return nullptr;
        // Ten cells from the camp's centre in the direction of the enemy camp. The same vector
        // later serves as the unit's facing.
        const Vec2 out = ScaleVectorToLength(Sub(enemy->position, own->position), 10 * kCellFixed);
        Vec2 at;
        if (!FindFreeCellNear(*u, Add(own->position, out), at) || !FindFreeCellNear(*u, own->position, goal)) return nullptr;
        // Makes sure that the walk really crosses the camp's border: it starts outside and ends
        // inside.
        if (u->IsInOwnHeadquarters(at) || !u->IsInOwnHeadquarters(goal)) return nullptr;
        u->PlaceAt(at, out, true);
        u->LayOutRows();
        const int32_t args[3] = {1, goal.x, goal.y};
        if (!m.PostBattleCommand(kCmdMove, args, 0, false)) return nullptr;
        return u;
    }
};

TEST_F(CampHandOverTest, AUnitReachingItsCampGivesItsTroopsAndWoundedToTheReserve) {
    harness->SetPresentation(&shown);
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    Vec2 goal;
    CUnitFormation* u = SendHome(goal);
    ASSERT_NE(u, nullptr);
    u->wounded = 120;
    // The four pool values all differ, so a sum written to the wrong side or the wrong pool cannot
    // pass by chance.
    S().reservePool = {700, 300};
    S().secondPool = {40, 20};
    // Read before the walk, since the unit's own count is 0 after the hand-over.
    const int32_t troops = u->troops;
    ASSERT_GT(troops, 0);
    int32_t ticks = 0;
    // Ends on arrival or after 300 ticks at the latest. The ASSERT after it tells which of the two
    // it was.
    for (; ticks < 300 && u->OrderState() != kOrderAtHome; ++ticks) ASSERT_EQ(harness->Tick(), 1);
    ASSERT_EQ(u->OrderState(), kOrderAtHome) << "the unit reached its camp";
    EXPECT_TRUE(u->IsInOwnHeadquarters(u->position));
    EXPECT_EQ(u->troops, 0);
    EXPECT_EQ(u->wounded, 0);
    EXPECT_EQ(S().reservePool[0], 700 + troops);
    EXPECT_EQ(S().secondPool[0], 40 + 120);
    EXPECT_EQ(S().reservePool[1], 300) << "the other side's reserve is left alone";
    EXPECT_EQ(S().secondPool[1], 20);
    EXPECT_EQ(u->flags & (kUnitHasMoveTarget | kUnitHasDestination), 0u);
    const std::string sound = "cue " + std::to_string(kCueSound) + " " + std::to_string(u->unitIndex) + " 179 0";
    int32_t sounds = 0;
    // Counts the exact cue text for this unit, so a hand-over repeated on a later tick would show
    // as a second sound.
    for (const std::string& c : shown.Of("cue")) sounds += c == sound ? 1 : 0;
    EXPECT_EQ(sounds, 1);
    // At home the unit stays and is the one the reserve fills when it is sent out again.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(harness->Tick(), 1);
    EXPECT_EQ(u->OrderState(), kOrderAtHome);
    EXPECT_EQ(S().reservePool[0], 700 + troops);
    // Caps the unit at the strength it came home with, for the refill that follows.
    u->maximumTroops = troops;
    EXPECT_EQ(harness->Units().ReplenishUnitsFromReserve(1u), 1u);
    EXPECT_GT(u->troops, 0);
    // What the unit gains is what the reserve loses, whatever share the refill gives it: no men
    // appear or vanish.
    EXPECT_EQ(S().reservePool[0], 700 + troops - u->troops);
    harness->Release();
    harness->SetPresentation(nullptr);
}

// A unit called home that is given a via point on its way (the player's
// waypoint for a next order) still hands its troops over once it stands on
// its camp's point: the via point is no way it has yet to walk. (It stood on
// the point in the return for good, keeping its troops.)
TEST_F(CampHandOverTest, AUnitCalledHomeWithAViaPointSetOnItsWayStillHandsItsTroopsOver) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    Vec2 goal;
    CUnitFormation* u = SendHome(goal);
    ASSERT_NE(u, nullptr);
    S().reservePool = {700, 300};
    const int32_t troops = u->troops;
    ASSERT_GT(troops, 0);
    // A few ticks put the unit under way with its route planned, so the via point is added during
    // the walk and not before it.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(harness->Tick(), 1);
    ASSERT_EQ(u->OrderState(), kOrderRouteMove) << "on its way home";
    // The via point is simply where the unit stands at this moment.
    const Vec2 via = u->position;
    const int32_t args[3] = {1, via.x, via.y};
    ASSERT_NE(harness->Units().PostBattleCommand(kCmdAddWaypoint, args, 0, false), nullptr);
    int32_t ticks = 0;
    for (; ticks < 300 && u->OrderState() != kOrderAtHome; ++ticks) ASSERT_EQ(harness->Tick(), 1);
    ASSERT_NE(u->viaA, nullptr);
    // The count is still 1, so the hand-over took place with the via point set and not because
    // something had used it up.
    EXPECT_EQ(u->viaA->count, 1) << "the via point is still set";
    ASSERT_EQ(u->OrderState(), kOrderAtHome) << "the unit stands on order state " << u->OrderState();
    EXPECT_EQ(u->troops, 0);
    EXPECT_EQ(S().reservePool[0], 700 + troops);
    harness->Release();
}

TEST_F(CampHandOverTest, HandedOverTroopsSaturateTheReserve) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    CUnitFormation* u = harness->Units().GetActiveUnit(0);
    const CBtlObjHeadQuarters* own = harness->Objects().headquartersBySide[0];
    ASSERT_TRUE(u && own);
    u->PlaceAt(own->position, {32768, 0}, true);
    u->wounded = 50;
    // Just ten below the largest value, so adding the unit's men has to stop at the limit. For the
    // wounded it is INT32_MAX - 5 plus 50, which would be 45 too many.
    S().reservePool[0] = INT32_MAX - 10;
    S().secondPool[0] = INT32_MAX - 5;
    u->moveTarget = own->position;
    u->flags |= kUnitHasMoveTarget;
    // The return is pushed by hand on a unit already in its camp, so one call of the decisions
    // does the hand-over without any walk.
    ASSERT_NE(u->orders->Push(kOrderReturnHome, nullptr, &own->position, nullptr), nullptr);
    u->RunOrderDecisions();
    EXPECT_EQ(u->OrderState(), kOrderAtHome);
    EXPECT_EQ(S().reservePool[0], INT32_MAX);
    EXPECT_EQ(S().secondPool[0], INT32_MAX);
    EXPECT_EQ(u->troops, 0);
    EXPECT_EQ(u->wounded, 0);
    harness->Release();
}

// While the other side's secret plan 19 runs, a unit that reaches its camp
// keeps its troops and waits there to hand them over; they go to the reserve
// once the plan has ended.
TEST_F(CampHandOverTest, UnderTheEnemysPlanNineteenTheUnitKeepsItsTroopsUntilThePlanEnds) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    Vec2 goal;
    CUnitFormation* u = SendHome(goal);
    ASSERT_NE(u, nullptr);
    // The plan in force for a long while.
    S().activePlan = {-1, 19};
    // The timer falls by 100 per tick, as the next test's figures show, so 1000000 lasts about
    // 10000 ticks. The plan cannot end during the few hundred ticks here.
    S().planTimer = {0, 1000000};
    S().planDuration = {0, 1000000};
    S().reservePool = {700, 300};
    const int32_t troops = u->troops;
    int32_t ticks = 0;
    // Waits for the place and not for state 6, because under the plan the unit does not get to
    // that state.
    for (; ticks < 300 && !(u->position == goal); ++ticks) ASSERT_EQ(harness->Tick(), 1);
    ASSERT_EQ(u->position, goal) << "the unit reached its camp";
    // More ticks on the spot show that the return keeps waiting and does not give in after a
    // while.
    for (int i = 0; i < 30; ++i) ASSERT_EQ(harness->Tick(), 1);
    EXPECT_EQ(u->OrderState(), kOrderReturnHome);
    EXPECT_EQ(u->troops, troops);
    EXPECT_EQ(S().reservePool[0], 700);
    EXPECT_TRUE(u->flags & kUnitHasMoveTarget);
    // The unit's own side's plan 19 does not hold it.
    S().activePlan = {19, 18};
    // Side 0 now runs plan 19 itself and the enemy a different one, both with plenty of time left.
    // The hand-over that follows shows that the side and the number of the plan both count.
    S().planTimer = {1000000, 1000000};
    for (int i = 0; i < 4 && u->OrderState() != kOrderAtHome; ++i) ASSERT_EQ(harness->Tick(), 1);
    EXPECT_EQ(u->OrderState(), kOrderAtHome);
    EXPECT_EQ(u->troops, 0);
    EXPECT_EQ(S().reservePool[0], 700 + troops);
    harness->Release();
}

// When the enemy's plan 19 runs out, the waiting unit hands its troops over.
TEST_F(CampHandOverTest, TheTroopsKeptUnderPlanNineteenGoToTheReserveWhenThePlanRunsOut) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    Vec2 goal;
    CUnitFormation* u = SendHome(goal);
    ASSERT_NE(u, nullptr);
    S().activePlan = {-1, 19};
    // At 100 per tick this lasts about 400 ticks. The checks below stand to either side of that:
    // still waiting at tick 380, over by tick 420 at the latest.
    S().planTimer = {0, 100 * 400};
    S().planDuration = {0, 100 * 400};
    S().reservePool = {700, 300};
    const int32_t troops = u->troops;
    int32_t ticks = 0;
    for (; ticks < 300 && !(u->position == goal); ++ticks) ASSERT_EQ(harness->Tick(), 1);
    ASSERT_EQ(u->position, goal);
    // The unit has to be waiting well before the end, or the test would show a late arrival and
    // not a delayed hand-over.
    ASSERT_LT(ticks, 380) << "the unit is home before the plan runs out";
    for (; ticks < 380; ++ticks) ASSERT_EQ(harness->Tick(), 1);
    EXPECT_EQ(u->OrderState(), kOrderReturnHome);
    EXPECT_EQ(u->troops, troops);
    for (; ticks < 420 && S().activePlan[1] == 19; ++ticks) ASSERT_EQ(harness->Tick(), 1);
    // The scene itself ends the plan and writes -1. The test does not touch it.
    ASSERT_EQ(S().activePlan[1], -1) << "the plan ran out";
    // The return decides again on later ticks, so a few of them are enough once the plan is gone.
    for (int i = 0; i < 4 && u->OrderState() != kOrderAtHome; ++i) ASSERT_EQ(harness->Tick(), 1);
    EXPECT_EQ(u->OrderState(), kOrderAtHome);
    EXPECT_EQ(u->troops, 0);
    EXPECT_EQ(S().reservePool[0], 700 + troops);
    harness->Release();
}

// --- the computer's choice of plan 19 --------------------------------------------------------

// The computer's side 0 brings plan 19 and uses it once an enemy unit near
// the enemy's camp is down to its leader (or two are sighted there with less
// than three tenths of their troops); not while the enemy stands there whole,
// nor for a leader alone far from that camp.
class PlanNineteenChoiceTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        // This replaces the whole resource set, so the two formation tables have to be added after
        // it.
        resources.data = world::MakeBattlefieldResources(mapCode, true);
        resources.data[663] = world::MakeFormationGridTable();
        resources.data[664] = world::MakeFormationCountTable();
        setup->secretPlan[0] = 19;
        setup->secretPlan[1] = -1;
    }
    // The first frame at which side 0 posted plan 19 within `decisions` decisions
    // after the start delay; -1 when it did not. `prepare` runs on every tick.
    int32_t FirstPlan(void (*prepare)(BattleHarness&), int32_t decisions) {
        // Runs one battle with the computer playing and gives the frame of side 0's first plan
        // post. A battle that does not start gives -2, which fails both kinds of check: it is
        // below 0 and it is not the -1 that stands for no post.
        HarnessOptions o;
        o.ai = 1;
        if (harness->Start(*setup, o) != 1) return -2;
        std::vector<AiPost> posts;
        // The lambda captures nothing, as the observer is a plain function with a user pointer.
        // The pointer leads to the local vector, so the observer has to be removed before this
        // function returns.
        harness->Ai().SetPostObserver([](void* user, const AiPost& p) { static_cast<std::vector<AiPost>*>(user)->push_back(p); },
                                      &posts);
        // The start delay in ticks plus ten ticks for each decision: with 3 decisions the battle
        // runs 30 ticks past the delay.
        const int32_t until = battle::Param(234) / 100 + 10 * decisions;
        while (S().tickCount < until) {
            // Runs before each tick, so the situation is restored if the battle changes it in
            // between.
            prepare(*harness);
            if (harness->Tick() != 1) break;
        }
        harness->Ai().SetPostObserver(nullptr, nullptr);
        int32_t first = -1;
        // Takes the first post by side 0 and skips later ones, since `first` is no longer negative
        // after it.
        for (const AiPost& p : posts)
            if (p.kind == kCmdSecretPlan && p.args[0] == 0 && first < 0) {
                EXPECT_EQ(p.args[1], 19);
                first = p.frame;
            }
        // Ends this battle so that a test can call the function again and start from a new one.
        harness->Release();
        return first;
    }
};

// Unit 16 with only its leader left (its troops gone), where it stands.
void LeaderAlone(BattleHarness& h) {
    CUnitFormation* e = h.Units().GetActiveUnit(16);
    // The helper runs before each tick, including those where the slot may hold no active unit.
    if (!e) return;
    e->troops = 0;
    e->flags |= kUnitLeaderOnly;
}

TEST_F(PlanNineteenChoiceTest, AnEnemyLeaderAloneNearItsCampBringsThePlanOut) {
    EXPECT_GE(FirstPlan(LeaderAlone, 3), 0);
}

TEST_F(PlanNineteenChoiceTest, AnEnemyWholeAtItsCampKeepsThePlanBack) {
    // Six decisions, twice as many as the cases that expect the plan get, so a plan that merely
    // came late would be noticed.
    EXPECT_EQ(FirstPlan([](BattleHarness&) {}, 6), -1);
}

TEST_F(PlanNineteenChoiceTest, AnEnemyLeaderAloneFarFromItsCampKeepsThePlanBack) {
    EXPECT_EQ(FirstPlan([](BattleHarness& h) {
                  CUnitFormation* e = h.Units().GetActiveUnit(16);
                  const CBtlObjHeadQuarters* far = h.Objects().headquartersBySide[0];
                  if (!e || !far) return;
                  // The leader-only flag doubles as a mark that the unit has been moved: it is not
                  // set on the first call, and LeaderAlone sets it below. Later calls then leave
                  // the unit where it is.
                  if (!(e->flags & kUnitLeaderOnly)) {
                      Vec2 at;
                      if (FindFreeCellNear(*e, {far->position.x, far->position.y - 12 * kCellFixed}, at)) e->PlaceAt(at, {0, 32768}, true);
                  }
                  LeaderAlone(h);
              },
              6),
              -1);
}

TEST_F(PlanNineteenChoiceTest, TwoSightedEnemiesWeakNearTheirCampBringThePlanOut) {
    // Below three tenths of their starting troops, and seen: engaged in a fight
    // with the other side's first unit, which gives them away.
    auto weak = [](BattleHarness& h, bool both) {
        CUnitFormation* foe = h.Units().GetActiveUnit(0);
        for (int32_t slot : {16, 17}) {
            CUnitFormation* e = h.Units().GetActiveUnit(slot);
            // The second enemy is left whole when `both` is false, which gives the case with one
            // weak unit near the camp.
            if (!e || !foe || (slot == 17 && !both)) continue;
            // A unit that began with 1000 gets 1000 * 3 / 10 - 1 = 299, just under the three
            // tenths. The floor of 1 keeps a small unit from dropping to 0, which would be the
            // different case of a leader without troops.
            e->troops = std::max(1, e->startingTroops * 3 / 10 - 1);
            e->flags |= kUnitEngaged;
            // Pushed just when the melee is not already on top. This runs before each tick, and
            // pushing each time would fill the queue.
            if (e->OrderState() != kOrderMelee) e->orders->Push(kOrderMelee, nullptr, nullptr, foe);
        }
    };
    // FirstPlan takes a plain function pointer, so its lambda cannot capture `weak` and reaches it
    // through this static pointer. The pointer is set right before use, and `weak` lives until
    // both calls are done.
    static decltype(weak)* g = nullptr;
    g = &weak;
    EXPECT_GE(FirstPlan([](BattleHarness& h) { (*g)(h, true); }, 3), 0);
    EXPECT_EQ(FirstPlan([](BattleHarness& h) { (*g)(h, false); }, 6), -1) << "one is not enough";
}

// --- a commanded attack on a fort --------------------------------------------------------------

// The castle's first fort (a large one of the defender) and an attacker
// unit a few cells before it inside the walls, whose gates are down.
class FortAttackTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        GetOrderQueueFaults() = {};
    }
    // Starts the battle, hands the fort back through the reference and returns the attacker in
    // place, or null when the scene does not fit: the fort has to be the defender's and still
    // stand.
    CUnitFormation* Before(CBtlObjFort*& fort, int32_t cells) {
        if (harness->Start(*setup, {0, -1, 0, 0, 0}) != 1) return nullptr;
        fort = harness->Objects().forts[0];
        CUnitFormation* u = harness->Units().GetActiveUnit(0);
        if (!fort || !u || fort->side != 1 || fort->durability <= 0) return nullptr;
        for (CBtlObjDoor* g : harness->Objects().gates)
            if (g) g->durability = 0;
        for (int i = 0; i < 3; ++i)
            if (harness->Tick() != 1) return nullptr;
        Vec2 at;
        // In line with the corner point on one axis. On the other it is 6 + cells below the fort's
        // top cell while the corner is 3 below it, so 8 cells here means 11 from the corner and 4
        // means 7.
        if (!FindFreeCellNear(*u, {FortCorner(*fort).x, (fort->cell.y + 6 + cells) * kCellFixed}, at)) return nullptr;
        u->PlaceAt(at, {0, -32768}, true);
        u->LayOutRows();
        return u;
    }
    bool Attack(const CBtlObjFort& f) {
        // The attack command names a fort by 38 plus its index, so the first fort is 38 when its
        // index is 0.
        const int32_t args[3] = {1, 38 + f.index, 0};
        return harness->Units().PostBattleCommand(kCmdAttack, args, 0, false) != nullptr;
    }
};

TEST_F(FortAttackTest, TheAttackAimsAtTheFortsCornerAndStrikesIt) {
    CBtlObjFort* f = nullptr;
    CUnitFormation* u = Before(f, 8);
    ASSERT_NE(u, nullptr);
    ASSERT_TRUE(Attack(*f));
    // One tick is enough for the command to be carried out and for the decisions to go from idle
    // through the attack to the route move.
    ASSERT_EQ(harness->Tick(), 1);
    // State 4 took the fort and went for its corner point: a point of the battlefield inside it.
    ASSERT_EQ(Text(States(*u)), "1 4 7");
    const OrderEntry& move = *u->orders->Top();
    EXPECT_EQ(move.objectA, f);
    EXPECT_EQ(move.point, FortCorner(*f));
    EXPECT_TRUE(IsPointInFort(move.point, *f));
    // The route move's re-plan heads there too.
    u->ClearRoute();
    // Together with the cleared route, taking the moved flag off and setting the pushed one brings
    // the route move's action to plan again. The action is called directly, so no decision can
    // change the queue first.
    u->flags = (u->flags & ~kUnitMoved) | kUnitPushed;
    u->RunOrderAction();
    ASSERT_GT(u->route.nodes.Count(), 0) << "the re-plan found a way";
    EXPECT_EQ(u->route.finalPoint, FortCorner(*f));
    const int32_t durability = f->durability;
    int32_t ticks = 0;
    // The order's target becomes the fort when the strike comes to the top, since the strike holds
    // the object it fights.
    for (; ticks < 400 && u->OrderTarget() != f; ++ticks) ASSERT_EQ(harness->Tick(), 1);
    ASSERT_EQ(u->OrderTarget(), f) << "the unit strikes the fort";
    EXPECT_EQ(u->OrderState(), kOrderStrikeObject);
    // Waits for the first loss of durability and no longer. The fort still stands then, so its
    // owner must not have changed.
    for (int i = 0; i < 200 && f->durability == durability; ++i) ASSERT_EQ(harness->Tick(), 1);
    EXPECT_LT(f->durability, durability);
    EXPECT_EQ(f->side, 1);
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    harness->Release();
}

TEST_F(FortAttackTest, AFortBrokenUnderTheStrikingUnitIsEnteredAndTaken) {
    CBtlObjFort* f = nullptr;
    CUnitFormation* u = Before(f, 4);
    ASSERT_NE(u, nullptr);
    ASSERT_TRUE(Attack(*f));
    int32_t ticks = 0;
    for (; ticks < 400 && u->OrderTarget() != f; ++ticks) ASSERT_EQ(harness->Tick(), 1);
    ASSERT_EQ(u->OrderTarget(), f) << "the unit strikes the fort";
    // A few blows more break it.
    f->durability = std::min(f->durability, 3);
    // The unit's own blows do the breaking. The test has just lowered what is left of the fort to
    // 3 at most, to keep this short.
    for (ticks = 0; ticks < 300 && f->durability > 0; ++ticks) ASSERT_EQ(harness->Tick(), 1);
    ASSERT_LE(f->durability, 0) << "the unit broke the fort";
    // Gives the strike some ticks to notice that the fort is down and to turn into the walk to the
    // corner point.
    for (ticks = 0; ticks < 20 && u->OrderState() == kOrderStrikeObject; ++ticks) ASSERT_EQ(harness->Tick(), 1);
    // The unit walks into the fort: its move target is the fort's corner point.
    EXPECT_EQ(u->moveTarget, FortCorner(*f));
    EXPECT_TRUE(IsPointInFort(u->moveTarget, *f));
    // The fort changes sides through the unit's walk onto its ground. Nothing in the test sets the
    // owner.
    for (ticks = 0; ticks < 300 && f->side != u->side; ++ticks) ASSERT_EQ(harness->Tick(), 1);
    EXPECT_EQ(f->side, u->side) << "the unit took the fort";
    // The first figure on the fort's ground takes it; the unit walks on to the corner point.
    for (ticks = 0; ticks < 100 && !(u->position == u->moveTarget); ++ticks) ASSERT_EQ(harness->Tick(), 1);
    EXPECT_EQ(u->position, FortCorner(*f)) << "the unit reached the corner point";
    Vec2 leader;
    // The formation's position and the leader's place are separate, so both are checked to lie
    // inside the fort.
    u->GetPosition(leader);
    EXPECT_TRUE(IsPointInFort(leader, *f)) << "its leader stands in it";
    // The fort must not fall back to its old owner once the unit has arrived and stands still.
    for (int i = 0; i < 30; ++i) ASSERT_EQ(harness->Tick(), 1);
    EXPECT_EQ(f->side, u->side) << "and holds it";
    EXPECT_TRUE(IsPointInFort(u->position, *f));
    EXPECT_EQ(GetOrderQueueFaults().fullPushes, 0u);
    harness->Release();
}

// --- the last stretch of a route -------------------------------------------------------------

// A unit ordered a few cells ahead over open ground walks the way straight:
// its figures go with it, the leader ending a row behind the point.
TEST_F(OrderStatesTest, AStraightWalkTakesTheFiguresAlong) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = m.GetActiveUnit(0);
    const CBtlObjHeadQuarters* own = harness->Objects().headquartersBySide[0];
    const CBtlObjHeadQuarters* enemy = harness->Objects().headquartersBySide[1];
    ASSERT_TRUE(u && own && enemy);
    const Vec2 dir = ScaleVectorToLength(Sub(enemy->position, own->position), 409600);
    Vec2 goal;
    ASSERT_TRUE(FindFreeCellNear(*u, Add(u->position, dir), goal));
    // Taken before the command, as the mark that the leader and the figures are measured against
    // at the end.
    const Vec2 startLeader = LeaderOf(*u);
    const int32_t args[3] = {1, goal.x, goal.y};
    ASSERT_NE(m.PostBattleCommand(kCmdMove, args, 0, false), nullptr);
    for (int i = 0; i < 120; ++i) ASSERT_EQ(harness->Tick(), 1);
    ASSERT_EQ(u->position, goal);
    const Vec2 leader = LeaderOf(*u);
    EXPECT_LT(BattleDistance(leader, goal), 2 * kCellFixed) << "the leader came along";
    // The goal may have shifted to a free cell, so a lower bound is checked: the leader has to
    // have covered more than six cells itself.
    EXPECT_GT(BattleDistance(leader, startLeader), 6 * kCellFixed);
    // Each figure has to end up nearer to the goal than to where the leader began. That allows for
    // the spread of the rows but catches a figure left behind. The cast relies on this list
    // holding soldiers.
    for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
        const auto* s = static_cast<const CUnitSoldier*>(n->item);
        EXPECT_LT(BattleDistance(s->position, goal), BattleDistance(s->position, startLeader)) << "every figure";
    }
    harness->Release();
}

// A leader on its way home that stands among enemy units finds no way round
// them: its re-plan takes the way through them.
TEST_F(OrderStatesTest, ALeaderAmongEnemiesStillFindsItsWayHome) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = m.GetActiveUnit(0);
    const CBtlObjHeadQuarters* own = harness->Objects().headquartersBySide[0];
    const CBtlObjHeadQuarters* enemy = harness->Objects().headquartersBySide[1];
    ASSERT_TRUE(u && own && enemy);
    Vec2 at;
    ASSERT_TRUE(FindFreeCellNear(*u, Add(own->position, ScaleVectorToLength(Sub(enemy->position, own->position), 16 * kCellFixed)), at));
    u->PlaceAt(at, {32768, 0}, true);
    u->LayOutRows();
    // Puts the enemy units found in slots 16 to 31 on the leader's own spot, so that it is closed
    // in. Slots without an active unit are skipped.
    for (int32_t slot = 16; slot < 32; ++slot)
        if (CUnitFormation* e = m.GetActiveUnit(slot)) {
            e->PlaceAt(LeaderOf(*u), {-32768, 0}, true);
            e->LayOutRows();
        }
    // Its troops gone, the leader alone goes home.
    u->troops = 0;
    u->flags |= kUnitLeaderOnly;
    u->ClearRoute();
    // Back to the idle base entry, with the leader's return directly on it. The route was cleared
    // just before, so the tick that follows has to plan a new one.
    u->orders->Reset();
    ASSERT_NE(u->orders->Push(kOrderLeaderReturning, nullptr, nullptr, nullptr), nullptr);
    ASSERT_EQ(harness->Tick(), 1);
    ASSERT_EQ(u->OrderState(), kOrderLeaderReturning);
    // The plan sets the entry's counter to 30, so this value after one tick shows that planning
    // took place in that tick.
    EXPECT_EQ(u->orders->Top()->counter, 30) << "the re-plan ran";
    ASSERT_GT(u->route.nodes.Count(), 0) << "a way home";
    EXPECT_EQ(u->route.queryFlags, 386) << "the way through the enemies";
    // As with the route to the enemy camp above, the way may end at the edge of the camp's ground,
    // so the check allows five cells from its centre.
    EXPECT_LE(BattleDistance(u->route.finalPoint, own->position), 5 * kCellFixed);
    harness->Release();
}

}  // namespace order_states_test
