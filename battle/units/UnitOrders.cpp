// The order states of a battle unit: each state's decision (looking at the
// unit's contacts and flags, pushing or popping entries) and its action (the
// state's work for one tick, mostly re-planning the route).
#include <algorithm>
#include <cstdint>

#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"

namespace battle {

namespace {

bool InList(const CUnitFormation& u, int list, const IBtlFocusableObj* o) { return ListHolds(u.contactLists, list, o); }

// An object that is no unit does not count as retreating, so forts and headquarters pass this test
// wherever a target is checked.
bool Retreating(IBtlFocusableObj* o) {
    const CUnitFormation* a = AsUnit(o);
    return a && a->OrderState() == kOrderRetreat;
}

// True for what is no unit, so the pair "not retreating and sighted" only ever turns down units.
bool Sighted(IBtlFocusableObj* o) {
    const CUnitFormation* a = AsUnit(o);
    return !a || (a->flags & kUnitSighted);
}

// The route is in step when the node the unit last reached on it is the end
// of the leg it walks (or the waypoint that stands for it, which the unit
// follows while it fights), or when it holds no route at all: not while it is
// on its way along a leg.
bool RingInStep(const CUnitFormation& u) {
    const UnitRoute& r = u.route;
    if (!r.current) return r.waypointCount == 0;
    return r.EndsLeg(r.current) || r.IsWaypoint(r.current);
}

// Flags of the cell under the object's own position, not under u. Zero without a grid or an
// object, so each flag test on the result then fails.
uint32_t LeaderGroundFlags(const CUnitFormation& u, const IBtlFocusableObj* o) {
    CBtlGroundGrid* g = UnitGrid(u);
    if (!g || !o) return 0;
    Vec2 p;
    o->GetPosition(p);
    return g->CellOfPoint(p).flags;
}

// The nearest object of the contact list that is not a gate.
IBtlFocusableObj* NearestObject(const CUnitFormation& u) {
    IBtlFocusableObj* best = nullptr;
    int32_t key = 0;
    for (BtlNode* n = u.contactLists ? u.contactLists[kListContacts].Head() : nullptr; n; n = n->next) {
        // Units are skipped as well as gates: a unit that has lost its target falls back on the
        // other kinds of object in its contacts.
        if (!n->item || n->item->GetKind() == kBtlObjUnit || n->item->GetKind() == kBtlObjGate) continue;
        // The comparison is strict, so of two objects with equal keys the one earlier in the list
        // is kept.
        if (!best || n->key < key) best = n->item, key = n->key;
    }
    return best;
}

// A null object empties both pointers but leaves kUnitHasDestination as it is; callers that may
// pass null run LoseTarget first, which clears the flag.
void SetApproach(CUnitFormation& u, IBtlFocusableObj* o) {
    u.approachObject = o;
    u.destinationObject = o;
    if (o) u.flags |= kUnitHasDestination;
}

// Forget leaves the contact list alone, so the object is taken out of it here. This has to come
// before NearestObject is asked, or the lost object could be picked again at once.
void LoseTarget(CUnitFormation& u, IBtlFocusableObj* a) {
    u.Forget(a);
    if (u.contactLists) u.contactLists[kListContacts].Remove(-2, a);
    u.flags &= ~kUnitHasDestination;
    u.approachObject = nullptr;
    u.destinationObject = nullptr;
}

// The first unit of the melee list whose bit is in the route contact mask.
CUnitFormation* BlockingMeleeUnit(const CUnitFormation& u) {
    // The shift is held to 0..31. With routeContactMask 0x24, bits 2 and 5, the first listed unit
    // with index 2 or 5 is returned, whichever the list holds first, not the nearest.
    for (BtlNode* n = u.contactLists ? u.contactLists[kListMelee].Head() : nullptr; n; n = n->next)
        if (CUnitFormation* v = AsUnit(n->item); v && ((u.routeContactMask >> (v->unitIndex & 31)) & 1u)) return v;
    return nullptr;
}

uint32_t MeleeMask(const CUnitFormation& u) {
    return u.contactLists ? u.contactLists[kListMelee].GetUnitMask() : 0;
}

// The point a route to the object is planned to. A fort gives its corner and a gate its entry
// point instead of their position; a null object gives the empty point.
Vec2 ReferencePoint(const IBtlFocusableObj* o) {
    Vec2 p{};
    if (!o) return p;
    switch (o->GetKind()) {
    case kBtlObjFort: return static_cast<const CBtlObjFort*>(o)->CornerPoint();
    case kBtlObjGate: return static_cast<const CBtlObjDoor*>(o)->GetEntryPoint();
    default: return o->GetPosition(p);
    }
}

// Only gates and forts can fall, at durability 0 or less. Any other kind counts as standing, and
// null does not, so an order whose object is missing ends like one whose object has fallen.
bool Standing(const IBtlFocusableObj* o) {
    if (!o) return false;
    if (o->GetKind() == kBtlObjGate) return static_cast<const CBtlObjDoor*>(o)->durability > 0;
    if (o->GetKind() == kBtlObjFort) return static_cast<const CBtlObjFort*>(o)->durability > 0;
    return true;
}

const BattleState* Scene(const CUnitFormation& u) { return u.context ? u.context->scene : nullptr; }

// Whether the unit's route still holds waypoints: the ends of the legs it has
// yet to walk. (The via points the player adds for the next plan are no part
// of it: a unit standing on its point with via points set has arrived.)
bool WaypointsLeft(const CUnitFormation& u) { return u.route.waypoints.Count() != 0; }

// The other side's slot: side 0 reads entry 1 and side 1 entry 0. Without a scene the answer is
// -1.
int32_t EnemyPlan(const CUnitFormation& u) {
    const BattleState* s = Scene(u);
    return s ? s->activePlan[static_cast<std::size_t>(1 - (u.side & 1))] : -1;
}

// Whether one of the idle state's cases below holds for the unit: when none
// does, its decision pushes and pops nothing and writes nothing.
bool IdleHasWork(const CUnitFormation& u) {
    // Out or leader only, a unit to chase or an object to approach (each word asked once).
    return (u.flags & (kUnitOut | kUnitLeaderOnly)) ||
           (reinterpret_cast<std::uintptr_t>(u.chaseObject) | reinterpret_cast<std::uintptr_t>(u.approachObject)) ||
           ((u.flags & kUnitHasMoveTarget) && !(u.moveTarget == u.position)) ||
           (u.contactLists && !u.contactLists[kListInReach].Empty() && !(u.flags & kUnitHidden));
}

// Handles the top entry once. Travelling states carry their target in objectA, while melee, strike
// and blocker states carry it in objectB, the last argument of Push.
void Decide(CUnitFormation& u, OrderQueue& q) {
    OrderEntry& e = *q.Top();
    IBtlFocusableObj* a = e.objectA;
    IBtlFocusableObj* b = e.objectB;
    // Objects and point are taken out before any push or pop, so a case goes on with the values of
    // the entry it began with even after the top has moved.
    const Vec2 point = e.point;
    switch (e.state) {
    // The cases are ranked: the first that holds wins, so a chase goes before an approach and both
    // before a move target. IdleHasWork must list the same conditions, since RunOrderDecisions
    // skips this decision when it answers false.
    case kOrderIdle: {
        if (u.IsOut()) {
            q.Push(kOrderRetreat, nullptr, nullptr, nullptr);
            ClearAllEffects(u);
            u.flags &= ~kUnitConfused;
            u.confusionTime = 0;
        } else if (u.IsLeaderOnly()) {
            q.Push(kOrderLeaderReturning, nullptr, nullptr, nullptr);
        } else if (u.chaseObject) {
            q.Push(kOrderChase, u.chaseObject, nullptr, nullptr);
        } else if (u.approachObject) {
            // From here on units and objects part ways: a unit is pursued and fought in melee,
            // anything else is attacked and struck as an object.
            q.Push(u.approachObject->GetKind() == kBtlObjUnit ? kOrderPursue : kOrderAttackObject, u.approachObject,
                   nullptr, nullptr);
        } else if ((u.flags & kUnitHasMoveTarget) && !(u.moveTarget == u.position)) {
            const Vec2 t = u.moveTarget;
            // A target in the unit's own headquarters becomes a return home only for an even
            // armySlot; an odd one walks there with a plain move and does not pass into the
            // at-home state.
            if (!u.IsInOwnHeadquarters(t) || (u.armySlot & 1)) {
                bool fort = false;
                if (const CBtlObjManager* o = u.context ? u.context->objects : nullptr)
                    for (const CBtlObjFort* f : o->forts)
                        if (f && f->side == u.side && f->fortType >= 0 && f->fortType <= 5 && f->durability > 0 &&
                            IsPointInFort(t, *f))
                            fort = true;
                q.Push(fort ? kOrderEnterFort : kOrderMove, nullptr, &t, nullptr);
            } else {
                q.Push(kOrderReturnHome, nullptr, &t, nullptr);
            }
        } else if (u.contactLists && !u.contactLists[kListInReach].Empty() && !(u.flags & kUnitHidden)) {
            // The list was just found not empty, so there is a node with a smallest key. A hidden
            // unit does not start a fight by itself here.
            q.Push(kOrderEngageNearest, u.contactLists[kListInReach].GetMinKeyNode()->item, nullptr, nullptr);
        }
        break;
    }
    case kOrderMove:
        // Arrival means the exact point, not a distance to it. The route move above this entry
        // pops on the same equality, after which this entry clears the target and pops too,
        // leaving idle with nothing to repeat.
        if ((u.flags & kUnitHasMoveTarget) && u.position == point) {
            u.flags &= ~(kUnitHasMoveTarget | kUnitHasDestination);
            q.Pop();
        } else if (u.flags & kUnitHasMoveTarget) {
            q.Push(kOrderRouteMove, nullptr, &point, nullptr);
        } else {
            q.Pop();
        }
        break;
    case kOrderPursue:
    case kOrderChase:
        if (!Retreating(a) && Sighted(a)) {
            // A pursuit closes in once its route is in step (or the target stands
            // on ground few may enter); a chase closes in on a target in reach at once.
            const bool closeIn = e.state == kOrderChase || RingInStep(u) || (LeaderGroundFlags(u, a) & kCellRestricted);
            if (InList(u, kListInReach, a) && closeIn) {
                q.Push(kOrderMelee, nullptr, nullptr, a);
                u.FollowWaypoint();
                u.ClearRoute();
            } else if (e.state == kOrderChase && !(GetTroopKindFacts(u.context->troopKinds, u.troopKind).word34 & 0x600u) &&
                       (LeaderGroundFlags(u, a) & kCellRestricted)) {
                // The chase action steers the unit.
            } else {
                q.Push(kOrderApproach, a, nullptr, nullptr);
            }
        } else if (e.state == kOrderPursue) {
            // First drop the lost target, then look for the nearest object, then pop: the idle
            // state below finds the new approachObject and pushes the matching attack order.
            LoseTarget(u, a);
            SetApproach(u, NearestObject(u));
            q.Pop();
        } else {
            u.Forget(a);
            if (u.contactLists) u.contactLists[kListContacts].Remove(-2, a);
            // Only the chase is given up. approachObject and the move target stay, so the unit can
            // return to the order it had before.
            u.chaseObject = nullptr;
            q.Pop();
        }
        break;
    case kOrderAttackObject: {
        const bool gate = a && a->GetKind() == kBtlObjGate;
        if (!Standing(a)) {
            LoseTarget(u, a);
            if (gate) {
                const CBtlObjManager* o = u.context ? u.context->objects : nullptr;
                const int32_t gs = a->GetSide() & 1;
                IBtlFocusableObj* hq = o ? o->headquartersBySide[static_cast<std::size_t>(gs)] : nullptr;
                // Behind a fallen gate the next goal is the headquarters of the gate's side, and
                // the route there is planned at once. Without a headquarters the approach stays
                // empty.
                SetApproach(u, hq);
                if (hq) {
                    Vec2 leader;
                    u.PlanRoute(u.GetPosition(leader), ReferencePoint(hq), u.routeSearchFlags, false, nullptr);
                }
            } else {
                SetApproach(u, NearestObject(u));
            }
            q.Pop();
        } else if (InList(u, kListInReach, a) && RingInStep(u)) {
            q.Push(kOrderStrikeObject, nullptr, nullptr, a);
        } else {
            const Vec2 p = ReferencePoint(a);
            // The object goes along with the route move, so that state can start the strike by
            // itself as soon as the object is in reach and the route is in step.
            q.Push(kOrderRouteMove, a, &p, nullptr);
        }
        break;
    }
    case kOrderReturnHome:
        if ((u.flags & kUnitHasMoveTarget) && !WaypointsLeft(u) && u.IsInOwnHeadquarters(u.position)) {
            // While the enemy's plan is 19 nothing is pushed or popped: the unit keeps its men and
            // this order and asks again at the next decision.
            if (EnemyPlan(u) != 19) {
                u.flags &= ~(kUnitHasMoveTarget | kUnitHasDestination);
                q.Push(kOrderAtHome, nullptr, nullptr, nullptr);
                if (BattleState* s = u.context ? const_cast<BattleState*>(u.context->scene) : nullptr) {
                    const std::size_t i = static_cast<std::size_t>(u.side & 1);
                    // The sum is formed in 64 bits before Sat32 brings it back, so a pool of
                    // 2,147,483,000 with 1,000 men added does not overflow on the way.
                    s->reservePool[i] = Sat32(int64_t{s->reservePool[i]} + u.troops);
                    s->secondPool[i] = Sat32(int64_t{s->secondPool[i]} + u.wounded);
                }
                // Must come after the pools are credited, since those lines read both counts; the
                // zeroes keep the men from being counted in the pool and in the unit.
                u.troops = u.wounded = 0;
                Cue(u, kCueSound, 179, 0);
            }
        } else if (u.flags & kUnitHasMoveTarget) {
            q.Push(kOrderRouteMove, nullptr, &point, nullptr);
        } else {
            q.Pop();
        }
        break;
    case kOrderRouteMove:
        if (u.position == point) {
            q.Pop();
        } else if (a && InList(u, kListInReach, a) && RingInStep(u)) {
            q.Push(kOrderStrikeObject, nullptr, nullptr, a);
        } else if (u.routeContactMask & MeleeMask(u)) {
            if (CUnitFormation* v = BlockingMeleeUnit(u)) q.Push(kOrderFightBlocker, nullptr, nullptr, v);
        } else if (u.routeObject && InList(u, kListMelee, u.routeObject)) {
            q.Push(kOrderStrikeObject, nullptr, nullptr, u.routeObject);
        }
        break;
    case kOrderApproach:
        if (!Retreating(a) && Sighted(a)) {
            if (InList(u, kListInReach, a) && (RingInStep(u) || (LeaderGroundFlags(u, a) & kCellRestricted))) {
                // Back to the pursuit or chase below, which tests reach and route again and goes
                // on to the melee, in the same tick if the run limit allows it.
                q.Pop();
            } else if (u.routeContactMask & MeleeMask(u)) {
                if (CUnitFormation* v = BlockingMeleeUnit(u)) q.Push(kOrderFightBlocker, nullptr, nullptr, v);
            } else if (u.routeObject && InList(u, kListMelee, u.routeObject)) {
                q.Push(kOrderStrikeObject, nullptr, nullptr, u.routeObject);
            } else if (const CBtlObjManager* o = u.context ? u.context->objects : nullptr) {
                const uint32_t f = LeaderGroundFlags(u, a);
                const int32_t as = a ? a->GetSide() & 1 : 0;
                IBtlFocusableObj* hq = o->headquartersBySide[static_cast<std::size_t>(as)];
                // A target standing on its own headquarters ground is reached through the
                // building: the headquarters is struck once it is in melee contact. The cell flag
                // has to match the target's side.
                if ((f & (as == 0 ? kCellHq0 : kCellHq1)) && hq && InList(u, kListMelee, hq)) {
                    q.Push(kOrderStrikeObject, nullptr, nullptr, hq);
                } else if ((f & kCellFort) && a) {
                    Vec2 p;
                    a->GetPosition(p);
                    const GroundCell* c = UnitGrid(u) ? &UnitGrid(u)->CellOfPoint(p) : nullptr;
                    // Only indexes 0 to 5 name a fort; with any other value on the cell there is
                    // nothing to strike.
                    CBtlObjFort* fort = c && c->objectIndex >= 0 && c->objectIndex < 6
                                            ? o->forts[static_cast<std::size_t>(c->objectIndex)]
                                            : nullptr;
                    if (fort && fort->side != u.side && fort->durability >= 1 && InList(u, kListMelee, fort))
                        q.Push(kOrderStrikeObject, nullptr, nullptr, fort);
                }
            }
        } else {
            // contactLists' contact entry and approachObject are left for the pursuit or chase
            // underneath, which fails the same test on its turn and drops them.
            u.Forget(a);
            u.FollowWaypoint();
            q.Pop();
        }
        break;
    case kOrderEngageNearest:
        if (AsUnit(a) && Retreating(a)) {
            u.Forget(a);
            q.Pop();
        } else if (InList(u, kListInReach, a)) {
            q.Push(AsUnit(a) ? kOrderMelee : kOrderStrikeObject, nullptr, nullptr, a);
        } else {
            q.Pop();
        }
        break;
    case kOrderMelee:
        if (Retreating(b)) {
            u.Forget(b);
            q.Pop();
            u.lastAttackTarget = nullptr;
        } else if (!InList(u, kListInReach, b) && !(u.flags & kUnitEngaged)) {
            q.Pop();
            // The timer is started only when it stands at 0, so leaving a second fight soon after
            // does not lengthen a wait already running.
            if (u.disengageTimer == 0) u.disengageTimer = 5000;
        }
        break;
    case kOrderStrikeObject: {
        bool popped = false;
        if (b && !Standing(b)) {
            u.Forget(b);
            q.Pop();
            popped = true;
            u.lastAttackTarget = nullptr;
            if (b->GetKind() == kBtlObjFort) {
                const Vec2 p = static_cast<CBtlObjFort*>(b)->CornerPoint();
                // The unit moves on to the corner of the fallen fort. Target and flag are both
                // needed, as the move state pops at once when kUnitHasMoveTarget is not set.
                u.moveTarget = p;
                u.flags |= kUnitHasMoveTarget;
                q.Push(kOrderMove, nullptr, &p, nullptr);
                break;
            }
        }
        (void)popped;
        const BtlNode* near = u.contactLists ? u.contactLists[kListAttackers].GetMinKeyNode() : nullptr;
        CUnitFormation* attacker = near ? AsUnit(near->item) : nullptr;
        // A nearest attacker in melee contact that is not in missile mode goes before the object.
        // The strike entry stays below the melee, so the unit can come back to it.
        if (attacker && !(attacker->flags & kUnitMissileMode) && InList(u, kListMelee, attacker))
            q.Push(kOrderMelee, nullptr, nullptr, attacker);
        else if (!InList(u, kListInReach, b))
            q.Pop();
        break;
    }
    case kOrderFightBlocker:
        if (Retreating(b)) {
            u.Forget(b);
            q.Pop();
            u.lastAttackTarget = nullptr;
        } else if (InList(u, kListMelee, b)) {
            // A blocker still in melee contact but out of reach ends the fight without the timer;
            // one that has left the melee list also starts it.
            if (!InList(u, kListInReach, b)) q.Pop();
        } else {
            q.Pop();
            if (u.disengageTimer == 0) u.disengageTimer = 5000;
        }
        break;
    case kOrderRetreat:
        // Two things hold the unit here: any fate bit, and withdrawalWait, which the retreat's
        // action lowers by one a tick.
        if (!(u.flags & kUnitFateMask) && u.withdrawalWait == 0) {
            q.Push(kOrderAtHome, nullptr, nullptr, nullptr);
            // Without this the idle state, once back on top, would take the unit as out and push
            // the retreat again.
            u.flags &= ~kUnitOut;
            const BattleState* s = Scene(u);
            if (s && !s->quickAtStart && (u.displayFlags & kDisplaySelectable) &&
                s->reservePool[static_cast<std::size_t>(u.side & 1)] > 0)
                Cue(u, kCueVoice, 6, 0);
            Cue(u, kCueSound, 179, 0);
        }
        break;
    case kOrderEnterFort: {
        bool entered = false;
        if (const CBtlObjManager* o = u.context ? u.context->objects : nullptr)
            for (int32_t i = 0; i < 6; ++i) {
                const CBtlObjFort* f = o->forts[static_cast<std::size_t>(i)];
                // The first standing fort of the unit's own side that holds its position settles
                // the search, even when waypoints are left; the unit then goes on along its route
                // instead of entering.
                if (!f || f->side != u.side || f->durability <= 0 || !IsPointInFort(u.position, *f)) continue;
                if ((u.flags & kUnitHasMoveTarget) && !WaypointsLeft(u)) {
                    u.flags &= ~(kUnitHasMoveTarget | kUnitHasDestination);
                    q.Push(kOrderInFort, nullptr, nullptr, nullptr);
                    // Takes a value of 0 to 5. The in-fort state reads 6 as the word to leave.
                    u.assignedFort = i;
                    Cue(u, kCueSound, 179, 0);
                    entered = true;
                }
                break;
            }
        if (!entered) {
            if (u.flags & kUnitHasMoveTarget)
                q.Push(kOrderRouteMove, nullptr, &point, nullptr);
            else
                q.Pop();
        }
        break;
    }
    case kOrderInFort:
        // The unit rests in the fort until assignedFort becomes 6, which is no index into the six
        // forts.
        if (u.assignedFort == 6) {
            Vec2 leader;
            u.GetPosition(leader);
            const Vec2 home = u.HomePoint();
            if (u.PlanRoute(leader, home, 386, true, nullptr)) {
                u.moveTarget = home;
                u.flags |= kUnitHasMoveTarget;
                // Same parity rule as in the idle state: an odd armySlot goes by way of idle,
                // which will choose a move, and an even one returns home directly.
                q.Push((u.armySlot & 1) ? kOrderIdle : kOrderReturnHome, nullptr, &home, nullptr);
            } else {
                // No way home was found: moveTarget keeps its old value and, with the flag set,
                // the idle entry on top tries to reach that point instead.
                u.flags |= kUnitHasMoveTarget;
                q.Push(kOrderIdle, nullptr, &leader, nullptr);
            }
        }
        break;
    // The at-home and leader-returning states have no decision, so once on top they stay until the
    // queue is changed from outside, as ResetOrders does.
    default: break;
    }
}

}  // namespace

// Clears the object from the four fighting lists but not from kListContacts; callers giving it up
// for good remove it there themselves. Null is ignored.
void CUnitFormation::Forget(IBtlFocusableObj* o) {
    if (!contactLists || !o) return;
    for (int list : {kListInReach, kListMelee, kListRanged, kListAttackers}) contactLists[list].Remove(-2, o);
}

namespace {

// The decisions of one tick: again while the last one moved the top entry.
// Out of line: the units that decide nothing set up no frame for it.
__attribute__((noinline)) void DecideUntilSettled(CUnitFormation& u, OrderQueue& q) {
    int32_t top = q.top;
    Decide(u, q);
    // The first decision is already made, so at most kOrderDecisionRuns are made in all. An
    // arrival can thus unwind from route move through move to idle in one tick, while states that
    // push and pop each other cannot loop on.
    for (int32_t i = 1; i < kOrderDecisionRuns && q.top != top; ++i) {
        top = q.top;
        Decide(u, q);
    }
}

}  // namespace

void CUnitFormation::RunOrderDecisions() {
    if (!orders) return;
    // Outside the literal steps a unit that would decide nothing is told so
    // without the decision's call: an idle one with nothing to do, one at home
    // (the state has no decision) and a retreating one that is still out of
    // the battle or still waiting (the retreat's decision asks just those).
    const int32_t state = orders->Top()->state;
    if (!(context && context->literalSteps)) {
        // Each shortcut repeats a condition from Decide. When an idle or retreat case changes
        // there, or the at-home state gets a decision, it has to change here too, or units will
        // miss it.
        if (state == kOrderIdle) {
            if (!IdleHasWork(*this)) return;
        } else if (state == kOrderAtHome) {
            return;
        } else if (state == kOrderRetreat && ((flags & kUnitFateMask) || withdrawalWait != 0)) {
            return;
        }
    }
    DecideUntilSettled(*this, *orders);
}

// Without a route it plans at once. With one it plans only when the route is in step; in the
// middle of a leg it does nothing, so callers ask again later.
void CUnitFormation::PlanRouteToPoint(Vec2 p) {
    Vec2 leader;
    GetPosition(leader);
    if (route.nodes.Count() == 0) {
        PlanRoute(leader, p, routeSearchFlags, false, viaA);
    } else if (RingInStep(*this)) {
        const bool approaching = (flags & kUnitApproaching) != 0;
        PlanRoute(leader, p, approaching ? routeSearchFlags | 0xC : routeSearchFlags, approaching, viaA);
    }
}

void CUnitFormation::RunOrderAction() {
    if (!orders) return;
    OrderEntry& e = *orders->Top();
    // The idle, at-home and melee states' action runs once (its counter set):
    // after that it only counts the tick.
    if ((e.state == kOrderIdle || e.state == kOrderAtHome || e.state == kOrderMelee) && e.counter != 0) {
        ++orders->ticks;
        return;
    }
    // The states' work, out of line: the common case above sets up no frame for it.
    auto steps = [&]() __attribute__((noinline)) {
        // The leader's point, asked by the states that plan a route or look at its
        // cell (nothing before their asking moves the leader).
        auto leaderPoint = [this] {
            Vec2 p;
            return GetPosition(p);
        };
        switch (e.state) {
        case kOrderIdle:
        case kOrderAtHome:
        case kOrderMelee:
            if (e.counter == 0) {
                e.counter = 1;
                // Melee leaves the waypoint display on, since the unit may take up its way again
                // after the fight.
                if (e.state != kOrderMelee) displayFlags &= ~kDisplayWaypoints;
            }
            break;
        case kOrderRouteMove: {
            if (flags & kUnitMoved) {
                // The counter measures standing ticks in a row, so any movement starts it anew.
                e.counter = 0;
                break;
            }
            const CBtlGroundGrid* g = UnitGrid(*this);
            const bool stopped =
                g && (const_cast<CBtlGroundGrid*>(g)->CellOfPoint(leaderPoint()).flags & kCellImpassable);
            // From 0 the counter reaches 20 after twenty standing ticks and the next one plans
            // again; it then ends at 1, so the following plan comes 20 ticks later. A push skips
            // the wait. On an impassable cell no plan is made, though the count goes on.
            if (!stopped && (e.counter >= 20 || (flags & kUnitPushed))) {
                flags &= ~kUnitPushed;
                e.counter = 0;
                PlanRouteToPoint(e.point);
            }
            ++e.counter;
            break;
        }
        case kOrderApproach: {
            // Here the counter runs down instead of up: it is the wait until the next plan, and a
            // push cuts it short.
            if (e.counter > 0 && !(flags & kUnitPushed)) {
                --e.counter;
                break;
            }
            flags &= ~kUnitPushed;
            if (ListHolds(contactLists, kListInReach, e.objectA) || !e.objectA) break;
            Vec2 goal;
            e.objectA->GetPosition(goal);
            if (route.nodes.Count() == 0) {
                PlanRoute(leaderPoint(), goal, routeSearchFlags, false, nullptr);
                e.counter = 20;
            } else if (RingInStep(*this)) {
                // A route out of step leaves the counter alone, so the question is put again each
                // tick until the leg is done; then 40 ticks pass before the next plan.
                const CUnitFormation* a = AsUnit(e.objectA);
                int32_t q = routeSearchFlags;
                bool avoid = false;
                if (flags & kUnitApproaching) {
                    q |= 0xC;
                } else if (a && IsOrderSideActive(*this) && a->IsLeaderOnly()) {
                    q |= 2;
                    avoid = true;
                    const CBtlGroundGrid* g = UnitGrid(*this);
                    int32_t k = 0;
                    // Aims ahead of the returning leader instead of at it: the goal moves along
                    // its route to the fifth node at most, or to an earlier cell where
                    // IsUnitInCell finds this unit. Without a route to follow the goal stays the
                    // leader's position.
                    for (RouteNode* n = a->route.current; n && n->cell; n = n->next) {
                        goal = CellCentre(*n->cell);
                        if (++k >= 5 || (g && CBtlGroundGrid::IsUnitInCell(*n->cell, 1, unitIndex))) break;
                    }
                }
                PlanRoute(leaderPoint(), goal, q, avoid, nullptr);
                e.counter = 40;
            }
            break;
        }
        case kOrderFightBlocker:
            if (flags & kUnitHasMoveTarget) {
                // Unlike the route move, this count is not reset by movement, so a plan is tried
                // after 50 ticks in the fight or after a push.
                if (e.counter >= 50 || (flags & kUnitPushed)) {
                    flags &= ~kUnitPushed;
                    e.counter = 0;
                    PlanRouteToPoint(moveTarget);
                }
                ++e.counter;
            }
            break;
        case kOrderLeaderReturning:
            if (e.counter > 0) {
                --e.counter;
                break;
            }
            // The work is done on the tick that finds 0; thirty ticks then count down, so it comes
            // round every 31 ticks.
            e.counter = 30;
            if (route.nodes.Count() == 0 || !(flags & kUnitMoved)) {
                PlanRoute(leaderPoint(), HomePoint(), 386, true, nullptr);
            } else if (!rescue && context && context->units) {
                // Keeps only the other side's half of the mask: bits 16 to 31 for side 0, bits 0
                // to 15 otherwise.
                const uint32_t known = context->units->KnownMask(side) & (side == 0 ? 0xFFFF0000u : 0x0000FFFFu);
                for (RouteNode* n = route.nodes.First(); n; n = n->next)
                    if (n->cell && (n->cell->layers[0] & known)) {
                        PlanRoute(leaderPoint(), HomePoint(), 386, true, nullptr);
                        break;
                    }
            }
            break;
        case kOrderRetreat:
            if (withdrawalWait > 0) --withdrawalWait;
            break;
        case kOrderChase: {
            const CUnitFormation* a = AsUnit(e.objectA);
            if (!a || (GetTroopKindFacts(context->troopKinds, troopKind).word34 & 0x600u) ||
                !(LeaderGroundFlags(*this, a) & kCellRestricted))
                break;
            if (e.counter > 0) {
                --e.counter;
                break;
            }
            e.counter = 20;
            flags &= ~kUnitPushed;
            const CBtlObjManager* o = context->objects;
            const CBtlObjHeadQuarters* h =
                o ? o->headquartersBySide[static_cast<std::size_t>(1 - (side & 1))] : nullptr;
            // While the target stands on restricted ground the unit heads for the enemy
            // headquarters. A route that already ends there is kept, so it is not planned anew
            // every 21 ticks.
            if (h && !(route.finalPoint == h->position)) PlanRouteToPoint(h->position);
            break;
        }
        default: break;
        }
    };
    steps();
    ++orders->ticks;
}

// The decision runs straight after the clearing, so the unit's flags and targets choose its new
// state without waiting for the next tick.
void CUnitFormation::ResetOrders() {
    if (!orders) return;
    orders->Clear();
    RunOrderDecisions();
}

bool IsOrderSideActive(const CUnitFormation& u) {
    const BattleState* s = u.context ? u.context->scene : nullptr;
    if (!s || IsOnlineKind(s->kind)) return false;
    // True for a side whose bit is not set in playerSideMask: with mask 1, side 0 answers false
    // and side 1 true. Online kinds and a missing scene answer false for both.
    return !((s->playerSideMask >> (u.side & 1)) & 1u);
}

}  // namespace battle
