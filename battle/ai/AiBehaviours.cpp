// The thirteen behaviours: what each sets aside, which points it holds, in
// which order it assigns, how it shares units among points and retreats.
#include <algorithm>

#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/ai/AiUnits.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "data/GameData.h"
#include "rules/core/SeededRandom.h"

namespace battle {

namespace {
// Rank used by CollectPoints to build priorities: headquarters 0, fort 1, gate 2, anything else 3.
// Added to 64 there, a gate comes out as 66.
int32_t KindCode(int32_t kind) { return kind == kBtlObjHeadQuarters ? 0 : kind == kBtlObjFort ? 1 : kind == kBtlObjGate ? 2 : 3; }
bool IsOwnFort(const IBtlFocusableObj* o, int32_t side) { return o && o->GetKind() == kBtlObjFort && o->GetSide() == side; }
// Takes out of the list the units that meanwhile got an aiTarget. The list keeps its own nodes, so
// a target set through another list does not shorten this one by itself. The next pointer is read
// before Remove because the node may be gone afterwards.
void DropTargeted(BtlList& free) {
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        if (U(n).aiTarget) free.Remove(-2, n->item);
        n = next;
    }
}
// Assult and Converged: the shared set-up, no object targets, and the route
// of side 1 as the rally route. Converged starts as Assult does, so the slot
// trace names Assult for both.
int32_t InitRally(CBtlAlgoCommon& algo, const AiRoute*& rally, int32_t argument, AiWorld* w) {
    if (w) SlotEntered(*w, "Assult", "Init");
    // The qualified name picks the base Init. A call dispatched on the object's own class would
    // land in the derived Init, which calls this helper again.
    if (!algo.CBtlAlgoCommon::Init(argument, w)) return 0;
    algo.noObjectTargets = 1;
    // Without a map the rally route is null. SendToRally then still fixes the units but leaves
    // them no route, and IssueOrders skips them in its rally step.
    rally = w->map ? w->map->PickRoute(1) : nullptr;
    return 1;
}
// Assult and Converged: the withdrawal into the headquarters and the garrison
// are settled first; then every own unit not held in reserve heads for the
// rally route and stays.
void SendToRally(CBtlAlgoCommon& algo, int32_t side, const AiRoute* rally) {
    algo.WithdrawIntoHeadquarters(side);
    algo.SendGarrison(side);
    for (BtlNode* n = algo.ownUnits.Head(); n; n = n->next)
        if (!(U(n).aiFlags & kAiReserved)) {
            algo.MovePoint(U(n)) = rally;
            // BuildUnitList does not clear kAiFixed in its per-cycle reset, so the mark outlives
            // this cycle. It goes when the unit is leader-only or has order kind 14, and
            // GuardWeakGates passes over units that carry it.
            U(n).aiFlags |= kAiFixed;
        }
}
}  // namespace

// --- AllRound (type 3) -----------------------------------------------------------------------
int32_t CBtlAlgoDefenceAllRound::Init(int32_t argument, AiWorld* w) {
    if (w) SlotEntered(*w, "AllRound", "Init");
    if (!CBtlAlgoCommon::Init(argument, w)) return 0;
    noObjectTargets = 0;
    return 1;
}

// Relies on CollectPoints having run earlier in the same Think cycle, since the points to hold
// come from there. The withdrawal into the headquarters depends on the phase being held, while the
// garrison and the headquarters defence are settled in either case.
void CBtlAlgoDefenceAllRound::PrepareUnits(int32_t side) {
    SlotEntered(*world, "AllRound", "PrepareUnits");
    AssignUnitsToPoints(side);
    RetreatWeakUnits(side);
    if (world->map->IsPhaseHeld(side)) WithdrawIntoHeadquarters(side);
    SendGarrison(side);
    DefendHeadquarters(side);
}

// Rebuilds pointQueue and pointList from the map's objects, both with the same keys. Think calls
// this before BuildUnitList, so ownUnits is still the list the previous cycle ended with, and it
// is empty right after Init.
void CBtlAlgoDefenceAllRound::CollectPoints(int32_t side) {
    SlotEntered(*world, "AllRound", "CollectPoints");
    pointQueue.Clear();
    pointList.Clear();
    bool type2 = false;
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) type2 = type2 || U(n).attackType == 2;
    const CBtlAlgoMapInfo& map = *world->map;
    // The held flag of the other side. A point that carries it is not listed for this side.
    const uint32_t bar = side == 1 ? kPointHeldBySide0 : kPointHeldBySide1;
    // The clamp keeps the phase a valid index into the eight weights a point is asked for below. A
    // weight of zero takes the point out for that phase.
    const int32_t phase = std::clamp(map.phase[static_cast<std::size_t>(side)], 0, 7);
    int32_t running = 0;
    for (BtlNode* e = map.objects.Head(); e; e = e->next) {
        const int32_t idx = e->key;
        IBtlFocusableObj* o = e->item;
        // An object whose key is no valid point number gets a null pt and flags of 0. It therefore
        // passes the first test and is counted in running, but it is skipped before anything is
        // read through pt.
        const AiPoint* pt = idx >= 0 && idx < kAiPoints ? &map.points[static_cast<std::size_t>(idx)] : nullptr;
        const uint32_t flags = pt ? pt->flags : 0;
        // With a unit of attack type 2 in the list every object passes this test. Otherwise a
        // point with flag 0x100 passes only if it is a fort that is not this side's. At level 0
        // the next line drops points with flag 0x20 again, whatever was decided here.
        bool taken = type2 || !(flags & 0x100) || (o->GetKind() == kBtlObjFort && o->GetSide() != side);
        if (taken && Level(side) == 0 && (flags & 0x20)) taken = false;
        if (!taken) continue;
        ++running;
        if (!pt) continue;
        if (flags & bar) continue;
        if (!pt->weight[static_cast<std::size_t>(phase)]) continue;
        if ((flags & 0x20) && IsOwnFort(o, side)) continue;
        // A linked point waits for its partner: it is listed only once the partner carries the
        // other side's held flag. So when the first point falls, the second one takes its place.
        if (pt->linked != kNoAiPoint && !(map.points[pt->linked].flags & bar)) continue;
        const int32_t priority = (flags & kPointSortie) ? 68 : 64 + KindCode(o->GetKind());
        // The key packs priority, running number and point number, so sorting by key sorts by
        // priority first. A gate at point 5 that is the third object taken gives 66 << 16 | 3 << 8
        // | 5 = 0x420305. A sortie point gets 68 and so ranks above the kinds, which reach from 64
        // to 67. The running number also counts objects skipped after it was raised, so it may
        // have gaps.
        const int32_t key = priority << 16 | (running & 0xff) << 8 | idx;
        pointQueue.Add(key, o, true);
        pointList.Add(key, o, true);
    }
}

// The routines work in turn on one shared list of units without a target, so the order of the
// calls sets which job draws on the units first: nearby enemies, the enemy headquarters, the
// reserve, then forts, sighted enemies and gates. Moving a call changes who is left for the later
// ones.
void CBtlAlgoDefenceAllRound::AssignTargets(int32_t side) {
    SlotEntered(*world, "AllRound", "AssignTargets");
    IBtlFocusableObj* e = GetHeadquarters(*world, 1 - side);
    const int32_t strength = world->map->MeasureSide(1 - side, true, nullptr);
    BtlList forts, free, enemies;
    CollectEnemyForts(forts, side);
    // Type 12 leaves out forts whose point is already in combat. This happens before the first use
    // of the list, so both AssignToForts calls and AssignAgainstGates see the shortened one.
    if (type == 12)
        for (const AiPoint& pt : world->map->points)
            if (pt.object && (pt.flags & kPointInCombat) && pt.object->GetKind() == kBtlObjFort) forts.Remove(-2, pt.object);
    FreeUnits(free);
    EnemySighted(side, enemies, false);
    ProtectType2Units(free, enemies);
    AssignAgainstNearbyEnemies(free, enemies);
    // The same pair runs a second time, on the lists and targets as the first round left them.
    ProtectType2Units(free, enemies);
    AssignAgainstNearbyEnemies(free, enemies);
    AssignAttackersNearHeadquarters(free, e, strength);
    AssignAgainstHeadquarters(side, free, e, strength);
    HoldHeadquartersReserve(side, free);
    // A side of type 2 skips this whole block and gets no targets here from forts or from the
    // sighted enemies in general. For the others, enemies on the own headquarters ground come
    // before the remaining sighted ones, provided the phase is held.
    if (SideType(side) != 2) {
        AssignToForts(side, free, forts, false);
        if (EnemiesOnHeadquartersGround(*world, side) && world->map->IsPhaseHeld(side)) {
            BtlList onGround;
            CollectEnemiesOnHeadquartersGround(*world, side, onGround);
            AssignNearestTargets(free, onGround, true, false, side);
            onGround.Clear();
        }
        AssignNearestTargets(free, enemies, false, false, side);
    }
    SendPointTroopsToGates(free);
    if (SideType(side) == 3 && world->scene->kind == 0) RepelFortIntruders(free);
    // Without a main gate only type 12 does anything more, going over the forts again with the
    // units still in the list. With a main gate, gates and forts are weighed together in
    // AssignAgainstGates instead.
    if (!world->map->mainGatePresent) {
        if (type == 12) AssignToForts(side, free, forts, false);
    } else {
        AssignAgainstGates(side, free, forts);
    }
    forts.Clear();
    free.Clear();
    enemies.Clear();
}

// --- Assult (type 0) -------------------------------------------------------------------------
int32_t CBtlAlgoDefenceAssult::Init(int32_t argument, AiWorld* w) {
    return InitRally(*this, rallyObject, argument, w);
}

void CBtlAlgoDefenceAssult::PrepareUnits(int32_t side) {
    SlotEntered(*world, "Assult", "PrepareUnits");
    SendToRally(*this, side, rallyObject);
}

// Adds no points: the units of this behaviour get the rally route from SendToRally and need no
// point to hold.
void CBtlAlgoDefenceAssult::CollectPoints(int32_t) { SlotEntered(*world, "Assult", "CollectPoints"); }

// Only the two headquarters and the reserve are served here; forts, gates and other sighted
// enemies get no units. A unit left without a target still has its rally route, which IssueOrders
// uses after the targets.
void CBtlAlgoDefenceAssult::AssignTargets(int32_t side) {
    SlotEntered(*world, "Assult", "AssignTargets");
    IBtlFocusableObj* e = GetHeadquarters(*world, 1 - side);
    const int32_t strength = world->map->MeasureSide(1 - side, true, nullptr);
    BtlList free;
    FreeUnits(free);
    AssignAttackersNearHeadquarters(free, e, strength);
    AssignAgainstHeadquarters(side, free, e, strength);
    HoldHeadquartersReserve(side, free);
    free.Clear();
}

// --- Converged (type 2) ----------------------------------------------------------------------
int32_t CBtlAlgoDefenceConverged::Init(int32_t argument, AiWorld* w) {
    return InitRally(*this, rallyObject, argument, w);
}

// Weak units are handled before the rally. SendToRally passes over units flagged kAiReserved and
// no others, so a route set earlier on an unreserved unit is replaced by the rally route.
void CBtlAlgoDefenceConverged::PrepareUnits(int32_t side) {
    SlotEntered(*world, "Converged", "PrepareUnits");
    RetreatWeakUnits(side);
    SendToRally(*this, side, rallyObject);
}

// --- Counter (type 1) ------------------------------------------------------------------------
int32_t CBtlAlgoDefenceCounter::Init(int32_t argument, AiWorld* w) {
    if (w) SlotEntered(*w, "Counter", "Init");
    if (!CBtlAlgoDefenceAllRound::Init(argument, w)) return 0;
    counterGroup = {};
    const int32_t routes = w->map ? w->map->routeCount : 0;
    BtlList order;
    // Sorts the units of side 1 by power and deals them out over the routes in turn, so units of
    // similar power end up on different routes. With 3 routes, five units get groups 0, 1, 2, 0,
    // 1. With no map or no routes they all get group 0, which also avoids a division by zero.
    if (const BtlList* side1 = w->units ? w->units->GetUnitList(1) : nullptr)
        for (BtlNode* n = side1->Head(); n; n = n->next) order.Add(GetUnitPower(&U(n)), n->item, false);
    order.SortByKey(true);
    int32_t k = 0;
    for (BtlNode* n = order.Head(); n; n = n->next, ++k)
        counterGroup[static_cast<std::size_t>(U(n).unitIndex & 31)] = routes > 0 ? k % routes : 0;
    order.Clear();
    return 1;
}

void CBtlAlgoDefenceCounter::PrepareUnits(int32_t side) {
    SlotEntered(*world, "Counter", "PrepareUnits");
    RetreatWeakUnits(side);
    WithdrawIntoHeadquarters(side);
    SendGarrison(side);
    // Looks for a gate other than the main one whose durability is below Param(522). A missing
    // gate does not count as weak.
    bool weakGate = false;
    for (int g = 0; g < 4; ++g)
        if (const CBtlObjDoor* d = GetGate(*world, g); d && !d->mainGate && d->durability < Param(522)) weakGate = true;
    const bool phaseOk = world->map->phase[1] != 0 || IsSpecialBattlefieldCode(world->map->mapCode);
    const int32_t count = ownUnits.Count();
    // Number of units that may leave on the counter routes. It is the whole count if no gate is
    // weak, the phase allows it and the forts together reach Param(523); otherwise two thirds,
    // rounded down but at least one: 7 units give 4, and a single unit gives 1 instead of 0.
    const int32_t share =
        (!weakGate && phaseOk && world->objects->SumFortDurability() >= Param(523)) ? std::max(1, count) : std::max(1, 2 * count / 3);
    // With enemies on the headquarters ground no counter routes are handed out in this cycle, and
    // the headquarters defence at the end follows directly.
    if (!EnemiesOnHeadquartersGround(*world, side)) {
        BtlList order;
        for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
            if (U(n).aiFlags & kAiReserved)
                MovePoint(U(n)) = nullptr;
            else
                order.Add(U(n).GetEffectiveStat1(), n->item, false);
        }
        // Highest effective stat first, so those units get the routes when the share is smaller
        // than the list. The share was worked out from all own units but is spent on the
        // unreserved ones: of 9 units with 3 reserved, a share of 6 still sends all the others.
        order.SortByKey(false);
        int32_t k = 0;
        for (BtlNode* n = order.Head(); n && k < share; n = n->next, ++k) {
            // The route table holds kAiRoutes entries per side, those of side 0 first. The clamp
            // on the next line keeps the index inside the table, and a route without points is
            // stored as null so that IssueOrders does not follow it.
            const int32_t entry = side * kAiRoutes + counterGroup[static_cast<std::size_t>(U(n).unitIndex & 31)];
            const AiRoute& r = world->map->routes[static_cast<std::size_t>(std::clamp(entry, 0, 2 * kAiRoutes - 1))];
            MovePoint(U(n)) = r.count > 0 ? &r : nullptr;
        }
        order.Clear();
    }
    DefendHeadquarters(side);
}

// --- Besieged (type 4) -----------------------------------------------------------------------
int32_t CBtlAlgoDefenceBesieged::Init(int32_t argument, AiWorld* w) {
    // The trace names Common here, not Besieged. Suicide's Init passes through this one, so its
    // trace shows Suicide and then Common.
    if (w) SlotEntered(*w, "Common", "Init");
    return CBtlAlgoCommon::Init(argument, w);
}

// Weak gates are guarded only once phase[1] is no longer 0; that entry is read whichever side is
// deciding. GuardWeakGates clears reservations, so it has to come before SendGarrison and
// DefendHeadquarters if what those reserve is to last.
void CBtlAlgoDefenceBesieged::PrepareUnits(int32_t side) {
    SlotEntered(*world, "Besieged", "PrepareUnits");
    AssignUnitsToPoints(side);
    RetreatWeakUnits(side);
    if (world->map->phase[1] != 0) GuardWeakGates(side);
    SendGarrison(side);
    DefendHeadquarters(side);
}

// Gives each weak gate in pointList one unit, the best candidate left, until gates or candidates
// run out. Candidates are own units that are not fixed and not on order kind 14. They lose
// kAiReserved first, and only the chosen ones get it back, so earlier reservations of this cycle
// do not survive for them.
void CBtlAlgoDefenceBesieged::GuardWeakGates(int32_t side) {
    BtlList cands;
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        if (OrderKind(u) == 14 || (u.aiFlags & kAiFixed)) continue;
        u.aiFlags &= ~kAiReserved;
        const bool pointTroop = IsPointTroop(*world, u);
        // Top byte of the key: units that are no point troops come first, then point troops of
        // attack type 0, then the rest. Below it follow bit 3 of the unit index, defence and
        // troops, the last two capped at 255 so they cannot spill into the next field. Code 2,
        // unit 9, defence 1000 and 400000 troops give 0x02013232.
        const int32_t code = !pointTroop ? 2 : u.attackType == 0 ? 1 : 0;
        cands.Add(code << 24 | ((u.unitIndex >> 3) & 1) << 16 | std::min(255, u.defence / 20) << 8 | std::min(255, u.troops / 8000),
                  &u, false);
    }
    CBtlObjHeadQuarters* hq = GetHeadquarters(*world, side);
    for (BtlNode* p = pointList.Head(); p && !cands.Empty(); p = p->next) {
        // The kind is tested before the cast, as pointList also holds objects that are no gates. A
        // gate with durability above 200 needs no guard.
        if (p->item->GetKind() != kBtlObjGate || static_cast<CBtlObjDoor*>(p->item)->durability > 200) continue;
        CUnitFormation& u = U(cands.GetMaxKeyNode());
        u.aiFlags |= kAiReserved;
        u.aiGoal = p->item;
        // On such ground the unit is sent to its own headquarters, even if it had another target.
        // Elsewhere the gate becomes the target only if there is none yet. The goal stays the gate
        // in both cases, but IssueOrders serves targets before goals.
        if (CellFlagsAt(*world, u.position) & (kCellRestricted | kCellKind10000))
            u.aiTarget = hq;
        else if (!u.aiTarget)
            u.aiTarget = p->item;
        cands.Remove(-2, &u);
    }
    cands.Clear();
}

// Turns every own unit to its headquarters. aiTarget was cleared when the cycle began, so it
// equals hq here only if PrepareUnits set it. The timer drops by 1000 per cycle: 5000 holds the
// order through the next four cycles, unless the unit is attacked or is left standing without an
// order target.
void CBtlAlgoDefenceBesieged::FallBackToHeadquarters(int32_t side) {
    CBtlObjHeadQuarters* hq = GetHeadquarters(*world, side);
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        if (u.aiTarget != hq)
            SetTarget(u, hq, 5000);
        else
            SetTarget(u, hq, 10000000);
    }
}

// First steps shared by Besieged, Suicide and Suicide_R. Fills the free list itself, so the caller
// passes an empty one and goes on with what remains: first the headquarters jobs, then the point
// troops, which are posted or recalled depending on phase[1].
void CBtlAlgoDefenceBesieged::BesiegedSteps123(int32_t side, BtlList& free) {
    FreeUnits(free);
    IBtlFocusableObj* e = GetHeadquarters(*world, 1 - side);
    const int32_t strength = world->map->MeasureSide(1 - side, true, nullptr);
    AssignAttackersNearHeadquarters(free, e, strength);
    AssignAgainstHeadquarters(side, free, e, strength);
    HoldHeadquartersReserve(side, free);
    if (world->map->phase[1] != 0) {
        BtlList troops;
        for (BtlNode* n = free.Head(); n; n = n->next)
            if (IsPointTroop(*world, U(n)))
                troops.Add(((CellFlagsAt(*world, U(n).position) & kCellRestricted) ? 0 : 1) << 16 | U(n).defenceBase, n->item,
                           false);
        // Point troops on restricted ground have 0 in the upper part of the key and the others 1,
        // so ascending order puts those on restricted ground first, and within each group the
        // lower base defence.
        troops.SortByKey(true);
        // Posts are handed out only at a gatePressure of exactly 100. Otherwise no troop gets a
        // target here and the whole list goes on to the recall.
        if (world->map->gatePressure == 100) AssignToPoints(troops, false);
        for (BtlNode* n = troops.Head(); n;) {
            BtlNode* next = n->next;
            if (U(n).aiTarget) troops.Remove(-2, n->item);
            n = next;
        }
        RecallPointTroops(troops);
        troops.Clear();
        // The targets were set through the separate troops list, so the units concerned are still
        // in free and must be taken out before the caller uses it.
        DropTargeted(free);
    } else {
        // In phase 0 the point troops are recalled unless a sighted enemy on the headquarters
        // ground stands on a restricted cell.
        bool blocked = false;
        BtlList onGround;
        CollectEnemiesOnHeadquartersGround(*world, side, onGround);
        for (BtlNode* n = onGround.Head(); n; n = n->next)
            if ((U(n).flags & kUnitSighted) && (CellFlagsAt(*world, U(n).position) & kCellRestricted)) blocked = true;
        onGround.Clear();
        if (!blocked) RecallPointTroops(free);
    }
}

// Sends the remaining units against sighted enemies after thinning out those for which IsInnerArea
// holds. Such an enemy stays in the list if a headquarters is in its reach or if its order target
// is a unit on restricted ground.
void CBtlAlgoDefenceBesieged::BesiegedStep4(int32_t side, BtlList& free) {
    if (free.Empty()) return;
    const bool phase = world->map->phase[1] != 0;
    CBtlObjHeadQuarters* hq = GetHeadquarters(*world, side);
    BtlList cands;
    EnemySighted(side, cands, false);
    for (BtlNode* n = cands.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& x = U(n);
        BtlList onGround;
        // Once phase[1] is set every enemy goes through the filter. In phase 0 an enemy with an
        // order target, with an escort mask or on this side's headquarters ground is exempt and
        // stays a candidate.
        const bool filtered = phase || (!x.OrderTarget() && x.escortMask == 0 &&
                                        !(CellFlagsAt(*world, x.position) & (side == 0 ? kCellHq0 : kCellHq1)));
        if (filtered && hq && IsInnerArea(*world, hq->position, x.position)) {
            bool keep = false;
            if (x.contactLists)
                for (BtlNode* c = x.contactLists[kListInReach].Head(); c && !keep; c = c->next)
                    keep = c->item && c->item->GetKind() == kBtlObjHeadQuarters;
            if (const CUnitFormation* t = AsUnit(x.OrderTarget()); t && (CellFlagsAt(*world, t->position) & kCellRestricted))
                keep = true;
            if (!keep) cands.Remove(-2, &x);
        }
        n = next;
    }
    if (!phase) AssignNearestTargets(free, cands, true, true, side);
    AssignNearestTargets(free, cands, false, true, side);
    cands.Clear();
}

void CBtlAlgoDefenceBesieged::AssignTargets(int32_t side) {
    SlotEntered(*world, "Besieged", "AssignTargets");
    // While the countdown runs, everyone falls back and the normal steps are left out. It loses
    // 1000 per call and stops at 0: 2500 gives three such calls. Think calls this only when there
    // are own units, so the countdown stands still without them.
    if (switchCountdown > 0) {
        FallBackToHeadquarters(side);
        switchCountdown = std::max(0, switchCountdown - 1000);
        return;
    }
    BtlList free;
    BesiegedSteps123(side, free);
    BesiegedStep4(side, free);
    free.Clear();
}

void CBtlAlgoDefenceBesieged::DistributeToPoints(int32_t side) {
    SlotEntered(*world, "Besieged", "DistributeToPoints");
    CommonDistributeToPoints(side, true);
}

// --- Barrier (type 5) ------------------------------------------------------------------------
void CBtlAlgoDefenceBarrier::PrepareUnits(int32_t side) {
    SlotEntered(*world, "Barrier", "PrepareUnits");
    AssignUnitsToPoints(side);
    RetreatWeakUnits(side);
    // Either the units withdraw or the weak gates are guarded, depending on the phase, but not
    // both in one cycle.
    if (world->map->IsPhaseHeld(side))
        WithdrawIntoHeadquarters(side);
    else
        GuardWeakGates(side);
    SendGarrison(side);
    DefendHeadquarters(side);
}

void CBtlAlgoDefenceBarrier::AssignTargets(int32_t side) {
    SlotEntered(*world, "Barrier", "AssignTargets");
    IBtlFocusableObj* e = GetHeadquarters(*world, 1 - side);
    const int32_t strength = world->map->MeasureSide(1 - side, true, nullptr);
    BtlList free, enemies;
    FreeUnits(free);
    EnemySighted(side, enemies, false);
    // Keeps only enemies that have the main gate in reach. The first gate in the reach list
    // decides: an enemy that lists another gate before the main one is dropped, as is one with no
    // contact lists.
    for (BtlNode* n = enemies.Head(); n;) {
        BtlNode* next = n->next;
        const CBtlObjDoor* first = nullptr;
        if (U(n).contactLists)
            for (BtlNode* c = U(n).contactLists[kListInReach].Head(); c && !first; c = c->next)
                if (c->item && c->item->GetKind() == kBtlObjGate) first = static_cast<CBtlObjDoor*>(c->item);
        if (!first || !first->mainGate) enemies.Remove(-2, n->item);
        n = next;
    }
    AssignAttackersNearHeadquarters(free, e, strength);
    AssignAgainstHeadquarters(side, free, e, strength);
    HoldHeadquartersReserve(side, free);
    AssignToPoints(free, true);
    AssignNearestTargets(free, enemies, false, false, side);
    SendPointTroopsToGates(free);
    free.Clear();
    enemies.Clear();
}

// --- Suicide (types 7 and 8) -----------------------------------------------------------------
int32_t CBtlAlgoDefenceSuicide::Init(int32_t argument, AiWorld* w) {
    if (w) SlotEntered(*w, "Suicide", "Init");
    if (!CBtlAlgoDefenceBesieged::Init(argument, w)) return 0;
    noObjectTargets = 0;
    // A null route means no sortie is under way; Sortie tests for this before it looks at anything
    // else but the fast units.
    rallyObject = nullptr;
    return 1;
}

// Picks the units that break out along a retreat route and fixes them to it. Units for which
// IsInnerArea holds go in any case; from those outside, enough power is held back to match the
// enemies counted, unless everyCandidate is set. The route is kept in rallyObject from one cycle
// to the next.
void CBtlAlgoDefenceSuicide::Sortie(int32_t side, bool everyCandidate) {
    CBtlObjHeadQuarters* hq = GetHeadquarters(*world, side);
    if (!hq) return;
    auto fast = [&](const CUnitFormation& u) {
        return !(u.aiFlags & kAiRetreating) && (u.attackType == 1 || (u.attackType == 0 && u.speed >= 18432));
    };
    auto inner = [&](const CUnitFormation& u) { return IsInnerArea(*world, hq->position, u.position); };
    bool fastInside = false;
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) fastInside = fastInside || (fast(U(n)) && inner(U(n)));
    // With no route yet, a sortie does not start while a fast unit is still inside.
    if (fastInside && !rallyObject) return;
    int64_t enemyPower = 0;
    const BtlList* enemies = world->units->GetUnitList(1 - side);
    for (BtlNode* n = enemies ? enemies->Head() : nullptr; n; n = n->next) {
        CUnitFormation& x = U(n);
        if (!(x.flags & kUnitSighted)) continue;
        const GroundCell* c = CellOf(*world, x.position);
        // Enemies on a cell with a nonzero area and at least 2048000 away from the headquarters
        // are left out of the sum. Those on area 0 count at any distance.
        if (c && c->area != 0 && ZoneDistance(*world, x.position, hq->position) >= 2048000) continue;
        enemyPower += GetUnitPower(&x);
    }
    const AiRoute* r = world->map->MayRetreatPhase(side);
    // Because of the early return above, a fast unit inside means a route exists, and it is kept
    // for now. With none inside, the route is replaced by the current one, and a null ends the
    // sortie.
    if (!fastInside || !rallyObject) rallyObject = r;
    bool renew = true;
    BtlList listed;
    int64_t p = 0;
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        if (u.aiFlags & kAiRetreating) continue;
        const int32_t cls = u.GetTacticId() >= 0 && u.GetTacticId() < kAiTactics
                                ? world->manager->tacticTable[static_cast<std::size_t>(u.GetTacticId())].aiClass
                                : -1;
        // Slower units qualify through tactic class 7 or 13. A tactic id outside the table gives
        // -1, which matches neither.
        if (!fast(u) && cls != 7 && cls != 13) continue;
        // A candidate already under orders close to the headquarters is left alone, and it also
        // stops the route from being renewed below.
        if (u.OrderTarget() && ZoneDistance(*world, u.position, hq->position) < 2048000) {
            renew = false;
            continue;
        }
        const bool in = inner(u);
        // Bit 24 marks units inside and the lower bits hold the speed, so sorting downwards puts
        // those inside first and the faster ones before the slower.
        listed.Add((in ? 1 : 0) << 24 | (u.speed & 0xffffff), &u, false);
        if (!in) p += GetUnitPower(&u);
    }
    if (renew && r) rallyObject = r;
    listed.SortByKey(false);
    for (BtlNode* n = listed.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        const bool in = (n->key >> 24) != 0;
        bool take = in || everyCandidate;
        // p starts as the total power of the candidates outside and shrinks with each one taken.
        // Four units of power 100 against an enemy power of 250: the first goes at 400, the second
        // at 300, and at 200 the other two stay behind.
        if (!take && p >= enemyPower) {
            take = true;
            p -= GetUnitPower(&u);
        }
        if (!take) continue;
        if (rallyObject) {
            u.aiFlags |= kAiFixed;
            MovePoint(u) = rallyObject;
        } else {
            // No route was found, so the units taken are released from the fixed state and can be
            // used for other jobs.
            u.aiFlags &= ~kAiFixed;
        }
    }
    listed.Clear();
}

void CBtlAlgoDefenceSuicide::PrepareUnits(int32_t side) {
    SlotEntered(*world, "Suicide", "PrepareUnits");
    PrepareSuicideUnits(side, false);
}

// AssignUnitsToPoints comes first so that units of attack type 2 can then be turned from their
// point to the headquarters. Sortie comes last because it passes over units that the retreat has
// marked kAiRetreating.
void CBtlAlgoDefenceSuicide::PrepareSuicideUnits(int32_t side, bool everyCandidate) {
    AssignUnitsToPoints(side);
    for (BtlNode* n = ownUnits.Head(); n; n = n->next)
        if (U(n).attackType == 2) {
            U(n).aiPointId = 0;
            U(n).aiGoal = GetHeadquarters(*world, side);
        }
    RetreatWeakUnits(side);
    if (world->map->IsPhaseHeld(side))
        WithdrawIntoHeadquarters(side);
    else
        GuardWeakGates(side);
    SendGarrison(side);
    DefendHeadquarters(side);
    Sortie(side, everyCandidate);
}

void CBtlAlgoDefenceSuicide::AssignTargets(int32_t side) {
    SlotEntered(*world, "Suicide", "AssignTargets");
    BtlList free, enemies, forts;
    BesiegedSteps123(side, free);
    EnemySighted(side, enemies, false);
    AssignAgainstNearbyEnemies(free, enemies);
    CollectEnemyForts(forts, side);
    AssignToForts(side, free, forts, false);
    if (!free.Empty()) {
        BtlList rest;
        // Only units without a move route go on to the last step; those on a sortie keep their
        // route for IssueOrders.
        for (BtlNode* n = free.Head(); n; n = n->next)
            if (!MovePoint(U(n))) rest.Add(n->key, n->item, false);
        BesiegedStep4(side, rest);
        rest.Clear();
    }
    free.Clear();
    enemies.Clear();
    forts.Clear();
}

void CBtlAlgoDefenceSuicide_R::PrepareUnits(int32_t side) {
    SlotEntered(*world, "Suicide_R", "PrepareUnits");
    PrepareSuicideUnits(side, true);
}

// Ends after the shared steps: units still free get no enemy, fort or gate here and follow the
// route or goal they have from PrepareUnits.
void CBtlAlgoDefenceSuicide_R::AssignTargets(int32_t side) {
    SlotEntered(*world, "Suicide_R", "AssignTargets");
    BtlList free;
    BesiegedSteps123(side, free);
    free.Clear();
}

}  // namespace battle
