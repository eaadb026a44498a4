// The attacker's behaviours: the points of the defender's current line, a
// drive along one route, shares by weight with a favoured point, and waiting.
#include <algorithm>

#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/ai/AiUnits.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/core/BattleRandom.h"

namespace battle {

namespace {
// The result is the length of the list CollectEnemiesOnHeadquartersGround fills for this side, so
// anything above zero means the side has enemies on its own headquarters ground.
int64_t OwnHqUnits(const AiWorld& w, int32_t side) {
    BtlList l;
    CollectEnemiesOnHeadquartersGround(w, side, l);
    const int64_t n = l.Count();
    l.Clear();
    return n;
}
}  // namespace

// A null world is accepted here for the log line and passed on to the common Init, whose failure
// ends this one with 0. Starting with noObjectTargets at 1 makes PickObjectTarget return null,
// which switches off the fall-back steps until AfterOrders clears the flag.
int32_t CBtlAlgoOffenceAllRound::Init(int32_t argument, AiWorld* w) {
    if (w) SlotEntered(*w, "OffAllRound", "Init");
    if (!CBtlAlgoCommon::Init(argument, w)) return 0;
    noObjectTargets = 1;
    return 1;
}

// The order matters. Points are handed out first because RetreatWeakUnits compares a side 1 unit's
// goal with the object it stands at. SendGarrison skips the units that WithdrawIntoHeadquarters
// has just reserved, and DefendHeadquarters comes last so that it can overwrite goals set earlier.
void CBtlAlgoOffenceAllRound::PrepareUnits(int32_t side) {
    SlotEntered(*world, "OffAllRound", "PrepareUnits");
    AssignUnitsToPoints(side);
    RetreatWeakUnits(side);
    WithdrawIntoHeadquarters(side);
    SendGarrison(side);
    DefendHeadquarters(side);
}

// Fills pointList with the objects worth going to and pointQueue with those among them that have a
// usable point index. AssignUnitsToPoints draws its goals from the queue, while PickObjectTarget
// searches the wider list.
void CBtlAlgoOffenceAllRound::OffenceCollect(int32_t side, bool wait) {
    pointQueue.Clear();
    pointList.Clear();
    const CBtlAlgoMapInfo& map = *world->map;
    const int32_t o = 1 - side;
    const bool restricted = Level(side) == 0;
    // The phase indexes tables of eight, so it is clamped to 0 to 7. A waiting side reads
    // attackerTargetPhase instead of its own phase.
    const int32_t p = std::clamp(wait ? map.attackerTargetPhase : map.phase[static_cast<std::size_t>(side)], 0, 7);
    const uint32_t held = side == 0 ? kPointHeldBySide0 : kPointHeldBySide1;
    int32_t n = 0;
    for (BtlNode* e = map.objects.Head(); e; e = e->next) {
        IBtlFocusableObj* obj = e->item;
        const int32_t idx = e->key;
        const AiPoint* pt = idx >= 0 && idx < kAiPoints ? &map.points[static_cast<std::size_t>(idx)] : nullptr;
        const int32_t kind = obj->GetKind();
        // At level 0 the points flagged 0x20 are left out altogether and do not advance the
        // running number n.
        if (pt && restricted && (pt->flags & 0x20)) continue;
        if (wait && (kind == kBtlObjHeadQuarters || kind == kBtlObjGate)) continue;
        bool takenFort = false;
        // There are six fort slots, 0 to 5, so an index of 6 stands for no live fort and skips
        // both special cases. With a live fort, side gates that still have durability are passed
        // over.
        if (map.liveFortIndex != 6) {
            if (kind == kBtlObjGate && !static_cast<CBtlObjDoor*>(obj)->mainGate && static_cast<CBtlObjDoor*>(obj)->durability > 0)
                continue;
            // A standing fort on restricted or closed cells, or a standing fort on a special
            // battlefield, skips the held, phase and combat tests below and is listed even when it
            // has no point.
            if (kind == kBtlObjFort && static_cast<CBtlObjFort*>(obj)->durability > 0 &&
                ((CellFlagsAt(*world, PosOf(obj)) & (kCellRestricted | kCellClosed)) || IsSpecialBattlefieldCode(map.mapCode)))
                takenFort = true;
        }
        // The enemy headquarters stays off the list until the phase test for the other side
        // succeeds.
        if (kind == kBtlObjHeadQuarters && obj->GetSide() == o && !map.IsPhaseHeld(o)) continue;
        if (!takenFort) {
            if (!pt) {
                ++n;
                continue;
            }
            // A point this side already holds, one outside the current phase or, while waiting,
            // one in combat is passed over. It still advances n, so the numbers in the keys can
            // have gaps.
            if ((pt->flags & (held | 0x800)) || !pt->InPhase(p) || (wait && (pt->flags & kPointInCombat))) {
                ++n;
                continue;
            }
        }
        // Index 255 means no usable point. Such an object goes into pointList alone, so it can
        // serve as a fall-back target but is given no share of the units.
        int32_t index = pt ? idx : 255;
        if (pt && !(pt->flags & kPointSortie) && (pt->flags & 0x20) && kind == kBtlObjFort && obj->GetSide() == side) index = 255;
        // The running number sits above the point index in the low byte. The object numbered 2 at
        // point 4 gets 2 * 256 + 4 = 516, and readers recover the point with key & 0xff.
        const int32_t key = (n & 0xffffff) << 8 | index;
        pointList.Add(key, obj, true);
        if (index != 255) pointQueue.Add(key, obj, true);
        ++n;
    }
}

void CBtlAlgoOffenceAllRound::CollectPoints(int32_t side) {
    SlotEntered(*world, "OffAllRound", "CollectPoints");
    OffenceCollect(side, false);
}

// Pairs free units with the forts in range and hands them out nearest pair first. Forts stay in
// their list after being chosen, so several units may take the same one, unlike in AssignToForts.
// Nothing is done while enemies stand on the side's own headquarters ground.
void CBtlAlgoOffenceAllRound::AssignAgainstGates(int32_t side, BtlList& free, BtlList& forts) {
    SlotEntered(*world, "OffAllRound", "AssignAgainstGates");
    if (free.Empty() || forts.Empty() || OwnHqUnits(*world, side) > 0) return;
    BtlList work;
    for (BtlNode* n = free.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        if (u.aiFlags & kAiFixed) continue;
        const int64_t r = std::max(1, u.sightRange);
        for (BtlNode* f = forts.Head(); f; f = f->next) {
            auto* fort = static_cast<CBtlObjFort*>(f->item);
            const int64_t d = BattleDistance(u.position, fort->position);
            // The range is four fifths of the sight range in 1024ths, but at least 600000. A sight
            // range of 1000 gives 819200, while 500 gives 409600 and is raised to 600000.
            if (d < std::max<int64_t>(r * 4096 / 5, 600000))
                work.Add(static_cast<int32_t>((d & ~int64_t{0xff}) | fort->index), &u, true);
        }
    }
    work.SortByKey(true);
    while (BtlNode* p = work.Head()) {
        CUnitFormation& u = U(p);
        const int32_t key = p->key;
        CBtlObjFort* fort = world->objects->forts[static_cast<std::size_t>(std::clamp(key & 0xff, 0, 5))];
        // A unit can appear once for each fort in range. Looking it up in the free list makes its
        // later, farther pairs fall through after the first has been used.
        if (fort && forts.FindItem(fort) && free.FindItem(&u)) {
            SetTarget(u, fort, 10000);
            free.Remove(-2, &u);
        }
        work.Remove(key, &u);
    }
}

// Decides whether PickObjectTarget may offer fall-back objects from here on, by setting
// noObjectTargets. Map codes 45 to 49 allow them, a side in playerSideMask does not get them, and
// a foreign attacker leaves the flag as it was.
void CBtlAlgoOffenceAllRound::AfterOrders(int32_t side) {
    SlotEntered(*world, "OffAllRound", "AfterOrders");
    const BattleState& s = *world->scene;
    const int32_t code = world->map->mapCode;
    if (code >= 45 && code <= 49) {
        noObjectTargets = 0;
        return;
    }
    if ((s.playerSideMask >> side) & 1) {
        noObjectTargets = 1;
        return;
    }
    if (s.foreignAttacker) return;
    // One fixed unit that is not retreating is enough to set held, which makes the troop test
    // below twice as hard to meet.
    bool held = false;
    for (BtlNode* n = world->units->GetUnitList(side) ? world->units->GetUnitList(side)->Head() : nullptr; n; n = n->next)
        held = held || ((U(n).aiFlags & kAiFixed) && !(U(n).aiFlags & kAiRetreating));
    const int64_t own = s.totalTroops[static_cast<std::size_t>(side)], other = s.totalTroops[static_cast<std::size_t>(1 - side)];
    const int64_t strOwn = SideStrength(*world, side, static_cast<int32_t>(own), false);
    const int64_t strOther = SideStrength(*world, 1 - side, static_cast<int32_t>(other), false);
    // Both troops and strength must be below half of the other side's. With 10000 troops against
    // 25000 the troop part passes, since 20000 is less, but with a held unit 40000 is compared and
    // the side fights on.
    if ((held ? 4 : 2) * own < other && 2 * strOwn < strOther) {
        if (s.tickCount < 1000 || s.kind != 0) {
            noObjectTargets = 0;
        } else {
            int64_t start = 0;
            for (BtlNode* n = world->units->GetUnitList(side) ? world->units->GetUnitList(side)->Head() : nullptr; n; n = n->next)
                start += U(n).startingTroops;
            // The limit is a fifth of the starting troops of the units in the side's list, at most
            // 30000. A start of 100000 gives 20000, and a start of 200000 gives 30000 rather than
            // 40000. Above the limit nothing is posted and the flag keeps its value.
            if (own < std::min<int64_t>(start / 5, 30000)) PostAiCommand(*world, kCmdWithdraw, 10 * side, 0, 0, side, true);
        }
        return;
    }
    noObjectTargets = 1;
}

// --- Breakthrough (type 9) -------------------------------------------------------------------
int32_t CBtlAlgoOffenceBreakthrough::Init(int32_t argument, AiWorld* w) {
    if (w) SlotEntered(*w, "Breakthrough", "Init");
    if (!CBtlAlgoCommon::Init(argument, w)) return 0;
    noObjectTargets = 1;
    // The route is picked once and stays the same for the whole life of the behaviour. Without a
    // map it is null, and PrepareUnits then sets no move point.
    route = w->map ? w->map->PickRoute(0) : nullptr;
    return 1;
}

void CBtlAlgoOffenceBreakthrough::PrepareUnits(int32_t side) {
    SlotEntered(*world, "Breakthrough", "PrepareUnits");
    RetreatWeakUnits(side);
    WithdrawIntoHeadquarters(side);
    SendGarrison(side);
    // Reserved units get no route, so the headquarters goal they were given by
    // WithdrawIntoHeadquarters stands. This must come before DefendHeadquarters, which clears the
    // route of the units it calls back and would otherwise be overwritten.
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) MovePoint(U(n)) = (U(n).aiFlags & kAiReserved) ? nullptr : route;
    DefendHeadquarters(side);
}

// The drive follows its route, so no points are gathered and this override does no more than log.
void CBtlAlgoOffenceBreakthrough::CollectPoints(int32_t) { SlotEntered(*world, "Breakthrough", "CollectPoints"); }

// Each step removes the units it uses from the free list, so an earlier step has first claim. The
// two headquarters attacks come first, then the home reserve, and the forts come after those.
void CBtlAlgoOffenceBreakthrough::AssignTargets(int32_t side) {
    SlotEntered(*world, "Breakthrough", "AssignTargets");
    const int32_t o = 1 - side;
    IBtlFocusableObj* h = GetHeadquarters(*world, o);
    const int32_t strength = world->map->MeasureSide(o, true, nullptr);
    BtlList forts, free;
    CollectEnemyForts(forts, side);
    FreeUnits(free);
    AssignAttackersNearHeadquarters(free, h, strength);
    AssignAgainstHeadquarters(side, free, h, strength);
    HoldHeadquartersReserve(side, free);
    // With brokenOnly set, this takes forts whose durability is used up, one unit each, and
    // removes them from the list. AssignAgainstGates below then works on the forts that remain.
    AssignToForts(side, free, forts, true);
    if (OwnHqUnits(*world, side) > 0 && world->map->IsPhaseHeld(side)) {
        BtlList onGround;
        CollectEnemiesOnHeadquartersGround(*world, side, onGround);
        // The exclusive flag spreads the units out, since each enemy chosen is dropped from the
        // candidates before the next unit picks.
        AssignNearestTargets(free, onGround, true, false, side);
        onGround.Clear();
    }
    SendPointTroopsToGates(free);
    AssignAgainstGates(side, free, forts);
    forts.Clear();
    free.Clear();
}

// --- Converged (type 11) ---------------------------------------------------------------------
int32_t CBtlAlgoOffenceConverged::Init(int32_t argument, AiWorld* w) {
    if (w) SlotEntered(*w, "OffConverged", "Init");
    if (!CBtlAlgoCommon::Init(argument, w)) return 0;
    noObjectTargets = 1;
    // The roll is drawn once at the start, so the favoured point stays the same as long as the
    // queue keeps its length and order.
    favourRoll = BattleRandom(0x7fffffff, w->scene ? w->scene->totalTroops[0] : 0, 0, 0, 0);
    return 1;
}

// Turns point weights into a wanted number of units for each queued point, which
// AssignUnitsToPoints then fills. A weight is the map's value for the phase, plus a bonus for the
// favoured point and one for each sighted enemy concerned with it.
void CBtlAlgoOffenceConverged::DistributeToPoints(int32_t side) {
    SlotEntered(*world, "OffConverged", "DistributeToPoints");
    const CBtlAlgoMapInfo& map = *world->map;
    const int32_t p = std::clamp(map.phase[static_cast<std::size_t>(side)], 0, 7);
    pointSlots = {};
    int64_t total = 0;
    const int32_t entries = pointQueue.Count();
    const int32_t units = ownUnits.Count();
    for (BtlNode* q = pointQueue.Head(); q; q = q->next) {
        const int32_t i = q->key & 0xff;
        if (i >= kAiPoints) continue;
        pointSlots[static_cast<std::size_t>(i)].weight = map.points[static_cast<std::size_t>(i)].weight[static_cast<std::size_t>(p)];
        total += pointSlots[static_cast<std::size_t>(i)].weight;
    }
    // An empty queue favours no point.
    const int32_t n = entries > 0 ? static_cast<int32_t>(static_cast<uint32_t>(favourRoll) % static_cast<uint32_t>(entries)) : 0;
    // A remainder of 0 favours no point, and n picks the node before it in counting from zero. A
    // roll of 7 over 4 entries gives 3 and so the third node. With 9 units its weight rises by 4.
    if (n > 0)
        if (BtlNode* f = pointQueue.GetNodeAt(n - 1); f && (f->key & 0xff) < kAiPoints) {
            pointSlots[static_cast<std::size_t>(f->key & 0xff)].weight += units / 2;
            total += units / 2;
        }
    const BtlList* enemies = world->units->GetUnitList(1 - side);
    for (BtlNode* e = enemies ? enemies->Head() : nullptr; e; e = e->next) {
        CUnitFormation& x = U(e);
        if (!(x.flags & kUnitSighted)) continue;
        for (BtlNode* q = pointQueue.Head(); q; q = q->next) {
            const int32_t i = q->key & 0xff;
            if (i >= kAiPoints) continue;
            // An enemy counts when it has orders against the object, stands in its area or is
            // within 409600. It may count for several points, and total grows with each so that
            // the shares still add up.
            if (x.OrderTarget() == q->item || x.areaObject == q->item || BattleDistance(x.position, PosOf(q->item)) <= 409600) {
                ++pointSlots[static_cast<std::size_t>(i)].weight;
                ++total;
            }
        }
    }
    // Without any weight there is nothing to divide by, and the wanted numbers all stay 0.
    if (total <= 0) return;
    BtlList sorted;
    int64_t sum = 0;
    bool sortie = false;
    for (BtlNode* q = pointQueue.Head(); q; q = q->next) {
        const int32_t i = q->key & 0xff;
        if (i >= kAiPoints || pointSlots[static_cast<std::size_t>(i)].weight <= 0 || sorted.FindItem(q->item)) continue;
        PointSlot& slot = pointSlots[static_cast<std::size_t>(i)];
        // The division rounds down. Weights of 3 and 1 with 10 units give 30 / 4 = 7 and 10 / 4 =
        // 2, and the one unit over goes to HandOutLeftoverUnits unless a sortie point is among
        // them.
        slot.wanted = Sat32(int64_t{slot.weight} * units / total);
        sum += slot.wanted;
        sorted.Add(map.points[static_cast<std::size_t>(i)].priority[static_cast<std::size_t>(p)] << 8 | i, q->item, false);
        if (map.points[static_cast<std::size_t>(i)].flags & kPointSortie) sortie = true;
    }
    if (!sortie && sum < units) HandOutLeftoverUnits(sorted, false, units - sum);
    sorted.Clear();
}

// --- Wait (type 12) --------------------------------------------------------------------------
int32_t CBtlAlgoOffenceWait::Init(int32_t argument, AiWorld* w) {
    if (w) SlotEntered(*w, "Wait", "Init");
    if (!CBtlAlgoCommon::Init(argument, w)) return 0;
    // Unlike the other attacking behaviours this one starts with fall-back objects allowed,
    // because its own AssignAgainstNearbyEnemies needs PickObjectTarget to return something.
    noObjectTargets = 0;
    return 1;
}

void CBtlAlgoOffenceWait::CollectPoints(int32_t side) {
    SlotEntered(*world, "Wait", "CollectPoints");
    OffenceCollect(side, true);
}

// Weighs each group against the enemies near it and sends the members without a target back to the
// fall-back object when the group is not clearly stronger.
void CBtlAlgoOffenceWait::AssignAgainstNearbyEnemies(BtlList& free, const BtlList& enemies) {
    SlotEntered(*world, "Wait", "AssignAgainstNearbyEnemies");
    uint32_t taken = 0;
    ForEachAiGroup(free, [&](CUnitFormation& lead, BtlList& members) {
        IBtlFocusableObj* t = PickObjectTarget(lead);
        const int64_t p = SumUnitPower(members);
        if (t) {
            BtlList near;
            for (BtlNode* m = members.Head(); m; m = m->next) {
                CUnitFormation& mu = U(m);
                // A member flagged kUnitMoved adds no enemies to the sum, though its power still
                // counts for the group.
                if (mu.flags & kUnitMoved) continue;
                const int64_t r = int64_t{std::max(mu.sightRange, 1)} * 1024 * 15 / 10;
                for (BtlNode* e = enemies.Head(); e; e = e->next)
                    if (BattleDistance(mu.position, U(e).position) < r) near.Add(0, e->item, false);
                if (mu.contactLists)
                    for (BtlNode* c = mu.contactLists[kListMelee].Head(); c; c = c->next)
                        if (AsUnit(c->item)) near.Add(0, c->item, false);
            }
            int64_t e = 0;
            // An enemy in missile mode weighs ten times its power, so even a small one can drive a
            // group back.
            for (BtlNode* x = near.Head(); x; x = x->next)
                e += int64_t{GetUnitPower(&U(x))} * ((U(x).flags & kUnitMissileMode) ? 10 : 1);
            near.Clear();
            // The group stays when its power is more than five thirds of the enemy's. Against 300,
            // a power of 500 gives 1500 on both sides and falls back, while 501 stays. With no
            // enemy near, a group of any power above 0 stays.
            if (3 * p <= 5 * e)
                for (BtlNode* m = members.Head(); m; m = m->next)
                    if (!U(m).aiTarget) {
                        U(m).aiFlags |= kAiRetreating;
                        SetTarget(U(m), t, 20000);
                        taken |= Bit(U(m));
                    }
        }
    });
    // Removal waits until the walk over the groups is finished. The next node is read first
    // because the current one may be gone after Remove.
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        if (taken & Bit(U(n))) free.Remove(-2, n->item);
        n = next;
    }
}

// Left empty on purpose of the waiting plan, so this step sends no group at the enemy
// headquarters.
void CBtlAlgoOffenceWait::AssignAgainstHeadquarters(int32_t, BtlList&, IBtlFocusableObj*, int32_t) {
    SlotEntered(*world, "Wait", "AssignAgainstHeadquarters");
}

// Ignores the candidates it is given and looks at the unit's own locked and melee contacts, so a
// waiting unit answers enemies that are already upon it but does not seek others.
void CBtlAlgoOffenceWait::AssignNearestTargets(BtlList& free, BtlList&, bool, bool, int32_t side) {
    SlotEntered(*world, "Wait", "AssignNearestTargets");
    const CBtlObjHeadQuarters* enemyHq = GetHeadquarters(*world, 1 - side);
    const GroundCell* hqCell = enemyHq ? CellOf(*world, enemyHq->position) : nullptr;
    const int32_t area = hqCell ? hqCell->area : -1;
    const bool special = IsSpecialBattlefieldCode(world->map->mapCode);
    BtlList work;
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& u = U(n);
        if (u.aiFlags & kAiFixed) {
            n = next;
            continue;
        }
        const int64_t r = int64_t{std::max(u.sightRange, 1)} * 15360 / 10;
        const uint32_t adv = Level(side) == 0 ? 0 : AdvantageMask(u);
        work.Clear();
        for (int list : {kListLocked, kListMelee}) {
            if (!u.contactLists) break;
            for (BtlNode* c = u.contactLists[list].Head(); c; c = c->next) {
                IBtlFocusableObj* t = c->item;
                if (!t || t->GetKind() == kBtlObjGate || t->GetSide() == side) continue;
                const GroundCell* tc = CellOf(*world, PosOf(t));
                // Targets in the same area as the enemy headquarters are left alone, except on
                // special battlefields, so that a skirmish does not pull units into the main
                // attack.
                if (!special && tc && tc->area == area) continue;
                if (BattleDistance(u.position, PosOf(t)) >= r) continue;
                const CUnitFormation* tu = AsUnit(t);
                const int32_t dis = !tu || !(adv & (1u << (tu->attackType & 3))) ? 1 : 0;
                const int32_t steps = ZoneSteps(*world, u.position, PosOf(t));
                // A headquarters gets 512 extra points and each 8 steps cost one, so it beats a
                // unit unless it is over 4096 steps farther away. At 800 steps it scores 667,
                // against 245 for a unit at 80.
                work.Add(((t->GetKind() == kBtlObjHeadQuarters ? 2 : 0) * 256 - steps / 8 + 255) << 8 | dis, t, false);
            }
        }
        if (BtlNode* best = work.GetMaxKeyNode()) {
            SetTarget(u, best->item, 10000);
            free.Remove(-2, &u);
        }
        n = next;
    }
    work.Clear();
}

void CBtlAlgoOffenceWait::UseTactics(int32_t) { SlotEntered(*world, "Wait", "UseTactics"); }

void CBtlAlgoOffenceWait::AfterOrders(int32_t side) {
    // The shared version is still run because it may post the withdrawal command. Its choice for
    // noObjectTargets is then overruled, since waiting relies on the fall-back objects.
    CBtlAlgoOffenceAllRound::AfterOrders(side);
    noObjectTargets = 0;
}

}  // namespace battle
