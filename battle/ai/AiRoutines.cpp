// The assignment routines the behaviours chain: each takes the free units,
// gives some of them targets, goals or rallies and leaves the rest.
#include <algorithm>

#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/PathSearch.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitCommands.h"
#include "battle/ai/AiUnits.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"

namespace battle {

namespace {
// Sight range in the distance units of the field, 1024 to one. A range of 300 gives 307200, and
// zero or less counts as 1. The 64-bit result leaves room for the factors callers apply.
int64_t Reach(const CUnitFormation& u) { return int64_t{std::max(1, u.sightRange)} * 1024; }
bool Attacked(const CUnitFormation& u) { return u.contactLists && !u.contactLists[kListAttackers].Empty(); }
bool InContact(const CUnitFormation& u) { return u.contactLists && !u.contactLists[kListContacts].Empty(); }
bool LineOpen(const AiWorld& w, Vec2 a, Vec2 b, uint32_t q) {
    // Without a built grid there is nothing to block the way, so the line counts as open. The mask
    // q is handed on to the search unchanged.
    if (!w.grid || !w.grid->IsBuilt()) return true;
    Vec2 hit;
    return !FindFirstBlocked(*w.grid, a, b, hit, nullptr, q);
}
// The points of a list whose object is the given one.
const AiPoint* PointOf(const AiWorld& w, int32_t index) {
    // An index outside the table gives null, which covers units at no point as well as the 255
    // used in list keys. Callers must test the result.
    return index >= 0 && index < kAiPoints ? &w.map->points[static_cast<std::size_t>(index)] : nullptr;
}
}  // namespace

// Chooses where a unit falls back to, or null when it should not. Side 0 goes to its own
// headquarters. For the other side the order is the fall-back point of its current point, then the
// farthest object in pointList, then its headquarters.
IBtlFocusableObj* CBtlAlgoCommon::PickObjectTarget(const CUnitFormation& u) {
    if (noObjectTargets) return nullptr;
    if (u.side == 0) return GetHeadquarters(*world, 0);
    if (const AiPoint* p = PointOf(*world, u.areaPoint)) {
        // A point flagged 0x200 gives its units no fall-back for as long as side 0 does not hold
        // it.
        if ((p->flags & 0x200) && !(p->flags & kPointHeldBySide0)) return nullptr;
        // The fall-back point is used while side 0 does not hold it. Its object is found by the
        // key in the map's object list, and when none matches the search below takes over.
        if (const AiPoint* f = PointOf(*world, p->fallback); f && !(f->flags & kPointHeldBySide0))
            for (BtlNode* n = world->map->objects.Head(); n; n = n->next)
                if (n->key == p->fallback) return n->item;
    }
    IBtlFocusableObj* best = nullptr;
    // Starting from -1 lets an object at distance 0 be chosen. On a tie the earlier object stays,
    // and an empty list leaves best null.
    int64_t bestD = -1;
    for (BtlNode* n = pointList.Head(); n; n = n->next) {
        const int64_t d = ZoneDistance(*world, u.previousPosition, PosOf(n->item));
        if (d > bestD) bestD = d, best = n->item;
    }
    return best ? best : GetHeadquarters(*world, u.side);
}

// Sends a unit of attack type 2 to its fall-back object when the enemies ordered against it, those
// in missile mode aside, have more power together than it has. At equal power it stays, and
// without a fall-back object it remains free for later steps.
void CBtlAlgoCommon::ProtectType2Units(BtlList& free, const BtlList& enemies) {
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& u = U(n);
        if (u.attackType == 2) {
            int64_t sum = 0;
            for (BtlNode* e = enemies.Head(); e; e = e->next) {
                const CUnitFormation& x = U(e);
                if (x.OrderTarget() == &u && !(x.flags & kUnitMissileMode)) sum += GetUnitPower(&x);
            }
            if (sum > GetUnitPower(&u))
                if (IBtlFocusableObj* o = PickObjectTarget(u)) {
                    SetTarget(u, o, 10000);
                    free.Remove(-2, &u);
                }
        }
        n = next;
    }
}

// Compares each group with the enemies around its members and, when badly outmatched, sends the
// whole group to the object picked for its lead. Without such an object the group is left alone,
// whatever the odds.
void CBtlAlgoCommon::AssignAgainstNearbyEnemies(BtlList& free, const BtlList& enemies) {
    SlotEntered(*world, "Common", "AssignAgainstNearbyEnemies");
    ForEachAiGroup(free, [&](CUnitFormation& lead, BtlList& members) {
        if (IBtlFocusableObj* fallback = PickObjectTarget(lead)) {
            BtlList near;
            for (BtlNode* m = members.Head(); m; m = m->next) {
                CUnitFormation& mu = U(m);
                // Twice the distance against three times the reach is a test for one and a half
                // reaches without fractions. Units already attacking a member are added below
                // whatever their distance.
                for (BtlNode* e = enemies.Head(); e; e = e->next)
                    if (ZoneDistance(*world, mu.position, U(e).position) * 2 < Reach(mu) * 3) near.Add(0, e->item, false);
                if (mu.contactLists)
                    for (BtlNode* a = mu.contactLists[kListAttackers].Head(); a; a = a->next)
                        if (AsUnit(a->item)) near.Add(0, a->item, false);
            }
            // The group gives way when the enemy has more than three times its power. A group of
            // 1000 still stands against 3000 and falls back from 3001.
            if (int64_t{SumUnitPower(members)} * 3 < SumUnitPower(near))
                for (BtlNode* m = members.Head(); m; m = m->next) {
                    CUnitFormation& mu = U(m);
                    if (!(mu.aiFlags & kAiFixed) && !mu.aiTarget) {
                        SetTarget(mu, fallback, 10000);
                        free.Remove(-2, &mu);
                    }
                }
        }
    });
}

// Sends single units at the headquarters when they are close, or somewhat farther off but strong
// enough alone. It runs on the free list before the group attack, so that a unit in place need not
// wait for its group.
void CBtlAlgoCommon::AssignAttackersNearHeadquarters(BtlList& free, IBtlFocusableObj* hq, int32_t strength) {
    if (!hq) return;
    const CBtlAlgoMapInfo& map = *world->map;
    const int32_t phase = map.phase[1];
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& u = U(n);
        const int64_t d = ZoneDistance(*world, u.position, PosOf(hq));
        const int64_t r = Reach(u);
        const int32_t attackers = u.contactLists ? u.contactLists[kListAttackers].Count() : 0;
        // Within one reach an open line is enough. Between one and four reaches the unit's own
        // power must exceed the given strength and fewer than two enemies may be attacking it.
        bool ok = (d <= r && LineOpen(*world, u.position, PosOf(hq), 0x340)) ||
                  (d > r && d < 4 * r && strength < GetUnitPower(&u) && attackers < 2);
        if (ok) {
            if (u.side == 0) {
                // Side 0 units must be away from point 9, and the phase must be held for side 1.
                // The other side may attack from point 9 at once, or from a point that is open in
                // this phase and not under attack.
                ok = u.areaPoint != 9 && map.IsPhaseHeld(1);
            } else {
                const AiPoint* p = PointOf(*world, u.areaPoint);
                ok = u.areaPoint == 9 || (p && p->open[static_cast<std::size_t>(std::clamp(phase, 0, 7))] &&
                                          !(p->flags & kPointUnderAttack));
            }
        }
        if (ok) {
            SetTarget(u, hq, 10000);
            free.Remove(-2, &u);
        }
        n = next;
    }
}

// Sends whole groups at the headquarters. One member in the wrong place holds the entire group
// back, so that it does not arrive in pieces. In a practice battle side 1 makes no such attack.
void CBtlAlgoCommon::AssignAgainstHeadquarters(int32_t side, BtlList& free, IBtlFocusableObj* hq, int32_t strength) {
    SlotEntered(*world, "Common", "AssignAgainstHeadquarters");
    if (!hq || (side == 1 && IsPracticeBattle(*world->scene))) return;
    const CBtlAlgoMapInfo& map = *world->map;
    const int32_t phase = std::clamp(map.phase[1], 0, 7);
    ForEachAiGroup(free, [&](CUnitFormation&, BtlList& members) {
        bool pass = true;
        for (BtlNode* m = members.Head(); m && pass; m = m->next) {
            CUnitFormation& mu = U(m);
            if (side == 1) {
                const AiPoint* p = PointOf(*world, mu.areaPoint);
                // Side 1 members at point 9 or at no point pass. Elsewhere the point must be open
                // in the current phase and not under attack.
                if (p && mu.areaPoint != 9 && ((p->flags & kPointUnderAttack) || !p->open[static_cast<std::size_t>(phase)])) {
                    pass = false;
                    if (mu.contactLists)
                        for (BtlNode* a = mu.contactLists[kListAttackers].Head(); a; a = a->next)
                            if (const CUnitFormation* x = AsUnit(a->item); x && !(x->flags & kUnitMissileMode)) pass = false;
                }
            } else if (mu.areaPoint == 9 || !map.IsPhaseHeld(1)) {
                pass = false;
            }
        }
        // The group needs more than a third of the opposing strength. With a power of 1000 it
        // attacks a strength of 2999 but not one of 3000.
        if (pass && int64_t{strength} < 3 * int64_t{SumUnitPower(members)})
            for (BtlNode* m = members.Head(); m; m = m->next) {
                SetTarget(U(m), hq, 20000);
                free.Remove(-2, m->item);
            }
    });
}

// The shared behaviour does nothing at this step. CBtlAlgoOffenceAllRound replaces it with a
// search for forts in range.
void CBtlAlgoCommon::AssignAgainstGates(int32_t, BtlList&, BtlList&) {}

// Gathers the forts a side may go for, ordered by distance from its own headquarters.
// AssignToForts removes entries from this list as it hands them out.
void CBtlAlgoCommon::CollectEnemyForts(BtlList& list, int32_t side) {
    list.Clear();
    const CBtlAlgoMapInfo& map = *world->map;
    const CBtlObjHeadQuarters* own = GetHeadquarters(*world, side);
    for (int i = 0; i < 6; ++i) {
        CBtlObjFort* f = world->objects->forts[static_cast<std::size_t>(i)];
        if (!f || f->side == side) continue;
        // The owner is tested for 0 or 1 before it is used as an index, since a fort may belong to
        // neither side. Forts of a side whose active plan is 13 are left out.
        if ((f->side == 0 || f->side == 1) && world->scene->activePlan[static_cast<std::size_t>(f->side)] == 13) continue;
        // Side 0 takes an interest in forts standing on restricted or closed cells and passes over
        // the others.
        if (side == 0 && !(CellFlagsAt(*world, f->position) & (kCellRestricted | kCellClosed))) continue;
        bool occupied = false;
        const BtlList* mine = world->units->GetUnitList(side);
        // A fort with one of the side's own units already inside needs no other sent to it.
        for (BtlNode* n = mine ? mine->Head() : nullptr; n && !occupied; n = n->next)
            occupied = IsPointInFort(U(n).position, *f);
        if (occupied) continue;
        if (side == 1) {
            const int32_t cur = map.phase[1];
            bool later = false;
            // Side 1 leaves a fort alone while its point belongs to later phases and to none so
            // far. In phase 2, a point for phase 4 is held over, while one for phases 1 and 4 is
            // kept.
            for (const AiPoint& pt : map.points) {
                if (!pt.valid || pt.object != f || cur >= 8) continue;
                bool earlier = false;
                for (int p = 0; p <= cur; ++p) earlier = earlier || pt.InPhase(p);
                bool after = false;
                for (int p = cur + 1; p < 8; ++p) after = after || pt.InPhase(p);
                if (!earlier && after) later = true;
            }
            if (later) continue;
        }
        // Without a headquarters there is nothing to measure from, so the forts all get key 0 and
        // distance no longer orders them.
        list.Add(own ? BattleDistance(own->position, f->position) : 0, f, false);
    }
    list.SortByKey(true);
}

// Gives each fort at most one unit by listing every unit and fort pair in range and taking the
// nearest first. It stands back while enemies are on the side's headquarters ground, and
// brokenOnly limits it to forts without durability.
void CBtlAlgoCommon::AssignToForts(int32_t side, BtlList& free, BtlList& forts, bool brokenOnly) {
    if (EnemiesOnHeadquartersGround(*world, side) || forts.Empty()) return;
    BtlList pairs;  // item: the unit; the fort index in the key's low byte
    for (BtlNode* n = free.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        if (u.aiFlags & kAiFixed) continue;
        // A unit that is both in contact and under attack stays in its fight, unless the side is
        // of type 12, the waiting one.
        if (InContact(u) && Attacked(u) && SideType(side) != 12) continue;
        for (BtlNode* f = forts.Head(); f; f = f->next) {
            auto* fort = static_cast<CBtlObjFort*>(f->item);
            if (brokenOnly && fort->durability > 0) continue;
            const int64_t d = ZoneDistance(*world, u.position, fort->position);
            if (LineOpen(*world, fort->position, u.position, 0xb40) && d * 2 < Reach(u) * 3)
                pairs.Add(static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX) & ~0xff) | fort->index, &u, true);
        }
    }
    pairs.SortByKey(true);
    while (BtlNode* p = pairs.Head()) {
        CUnitFormation& u = U(p);
        const int32_t index = p->key & 0xff;
        CBtlObjFort* fort = world->objects->forts[static_cast<std::size_t>(std::clamp(index, 0, 5))];
        const int32_t key = p->key;
        // When the fort is still open, both sides of the pair are used up and the unit's other
        // pairs are dropped with it. When it is taken, this pair alone goes, so that the unit can
        // still get a farther fort.
        if (fort && forts.FindItem(fort)) {
            SetTarget(u, fort, 10000);
            free.Remove(-2, &u);
            forts.Remove(-2, fort);
            pairs.Remove(-2, &u);
        } else {
            pairs.Remove(key, &u);
        }
    }
}

// Sends point troops to the nearest approach slot, or to an enemy they already touch on the way.
// Other units are passed over, as are units on closed cells unless anyCell is set, and both remain
// in the list.
void CBtlAlgoCommon::AssignToPoints(BtlList& free, bool anyCell) {
    const CBtlAlgoMapInfo& map = *world->map;
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& u = U(n);
        if (!IsPointTroop(*world, u) || (!anyCell && (CellFlagsAt(*world, u.position) & kCellClosed))) {
            n = next;
            continue;
        }
        // The flag is cleared first and set again when a target is given, so after this call it
        // shows who is on an approach now. SendPointTroopsToGates and RecallPointTroops depend on
        // that.
        u.aiFlags &= ~kAiAtApproach;
        IBtlFocusableObj* choice = nullptr;
        int32_t bestKey = INT32_MAX;
        Vec2 nearest{};
        for (int k = 0; k < map.approachUsed; ++k) {
            // Slots whose stored distance is not below the unit's reach are no use to it.
            if (map.approachInfo[static_cast<std::size_t>(k)].distance >= u.reach) continue;
            const Vec2 at = map.approachSlots[static_cast<std::size_t>(k)].position;
            // The slot number fills the low byte, so of two slots in the same block of 256 the
            // lower number is taken.
            const int32_t key = (BattleDistance(u.position, at) & ~0xff) | k;
            if (key < bestKey) {
                bestKey = key;
                choice = const_cast<CBtlObjPoint*>(&map.approachSlots[static_cast<std::size_t>(k)]);
                nearest = at;
            }
        }
        if (!choice) {
            n = next;
            continue;
        }
        bool chosenUnit = false;
        // On a restricted cell a unit that has not moved and is in contact may take an enemy in
        // place of the slot. InContact has also made sure that contactLists can be read below.
        if ((CellFlagsAt(*world, u.position) & kCellRestricted) && !(u.flags & kUnitMoved) && InContact(u)) {
            int32_t best = -1;
            for (BtlNode* c = u.contactLists[kListContacts].Head(); c; c = c->next) {
                const CUnitFormation* e = AsUnit(c->item);
                if (!e) continue;
                const int32_t rule = TargetRule(u);
                const bool adv = rule == 2 || (rule == 1 && u.attackType == e->attackType) ||
                                 (u.attackType == 2 && e->attackType == 0);
                // Each part outweighs the ones below it: fewer than 1000 troops, then an advantage
                // in attack type, then the smaller number of troops. An enemy of 800 without the
                // advantage is therefore preferred to one of 5000 with it.
                const int32_t key = (e->troops < 1000 ? 1 : 0) << 24 | (adv ? 1 : 0) << 16 |
                                    std::clamp(255 - e->troops / 1000, 0, 255) << 8 |
                                    std::clamp(255 - ZoneSteps(*world, u.position, nearest) / 8, 0, 255);
                if (key > best) best = key, choice = c->item, chosenUnit = true;
            }
        }
        SetTarget(u, choice, chosenUnit ? 4000 : 10000);
        // The flag is set for a chosen enemy as well, since the unit is still on its way to the
        // slot.
        u.aiFlags |= kAiAtApproach;
        free.Remove(-2, &u);
        n = next;
    }
}

// While the main gate stands, moves the point troops whose goal is that gate to the approach
// slots. A gate below 100 durability is nearly down, and its troops are left to the other steps.
void CBtlAlgoCommon::SendPointTroopsToGates(BtlList& free) {
    const CBtlAlgoMapInfo& map = *world->map;
    if (!map.mainGatePresent || map.mainGateBroken) return;
    BtlList troops;
    for (BtlNode* n = free.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        const auto* g = u.aiGoal && u.aiGoal->GetKind() == kBtlObjGate ? static_cast<CBtlObjDoor*>(u.aiGoal) : nullptr;
        if (IsPointTroop(*world, u) && g && g->mainGate && g->durability >= 100) troops.Add(n->key, n->item, false);
    }
    if (troops.Empty()) return;
    // AssignToPoints takes units out of the temporary list and not out of free. The loop below
    // makes up for that by removing those that now have both a target and the approach flag.
    AssignToPoints(troops, true);
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        if (U(n).aiTarget && (U(n).aiFlags & kAiAtApproach)) free.Remove(-2, n->item);
        n = next;
    }
}

// Ends the approach of point troops. One on a cell of level 0, or on no cell, loses the flag and
// stays free for the next steps. One on higher ground is ordered to its own headquarters and keeps
// the flag.
void CBtlAlgoCommon::RecallPointTroops(BtlList& free) {
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& u = U(n);
        if (IsPointTroop(*world, u) && (u.aiFlags & kAiAtApproach)) {
            const GroundCell* c = CellOf(*world, u.position);
            if (!c || c->level == 0) {
                u.aiFlags &= ~kAiAtApproach;
            } else {
                SetTarget(u, GetHeadquarters(*world, u.side), 10000);
                free.Remove(-2, &u);
            }
        }
        n = next;
    }
}

// Gives each free unit the best target in range by building a scored list and taking the highest
// key. Exclusive means that no two units share a candidate, and unlimited lifts the range limit. A
// unit that finds nothing stays free.
void CBtlAlgoCommon::CommonAssignNearestTargets(BtlList& free, BtlList& candidates, bool exclusive, bool unlimited,
                                                int32_t side) {
    const CBtlAlgoMapInfo& map = *world->map;
    const bool side1Phase = map.phase[1] != 0;
    const CBtlObjHeadQuarters* ownHq = GetHeadquarters(*world, side);
    BtlList scored;
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& u = U(n);
        if (u.aiFlags & kAiFixed) {
            n = next;
            continue;
        }
        if (side == 1 && side1Phase) {
            const AiPoint* p = PointOf(*world, u.areaPoint);
            const auto* g = p && p->object && p->object->GetKind() == kBtlObjGate ? static_cast<CBtlObjDoor*>(p->object) : nullptr;
            // From its second phase on, side 1 keeps units at a point with an unbroken gate in
            // place. Units at point 0 are released once the phase is held.
            if ((u.areaPoint != 0 && g && g->durability > 0) || (u.areaPoint == 0 && !map.IsPhaseHeld(1))) {
                n = next;
                continue;
            }
        }
        // In its first phase side 1 measures an unlimited search from its headquarters, so the
        // inner area test asks what is near home and not what is near the unit.
        const Vec2 ref = (unlimited && side == 1 && !side1Phase && ownHq) ? ownHq->position : u.position;
        // The limited radius is one and a half reaches. INT64_MAX lets the same comparison serve
        // the unlimited case.
        const int64_t radius = unlimited ? INT64_MAX : Reach(u) * 3 / 2;
        const bool pursues = (u.flags & kUnitHidden) != 0;
        const uint32_t adv = Level(side) == 0 ? 0 : AdvantageMask(u);
        scored.Clear();
        auto score = [&](IBtlFocusableObj* t) {
            const int32_t kind = t->GetKind();
            const CUnitFormation* tu = AsUnit(t);
            // The kind of target outweighs distance: a unit with its leader alone scores 3, a
            // headquarters 2, a gate 1 and the rest 0.
            const int32_t kindScore = tu ? (tu->IsLeaderOnly() ? 3 : 0) : kind == kBtlObjHeadQuarters ? 2 : kind == kBtlObjGate ? 1 : 0;
            const int32_t steps = ZoneSteps(*world, u.position, PosOf(t));
            const int32_t pursuit = pursues && tu && !(tu->flags & kUnitConfused) ? 1 : 0;
            const int32_t dis = !tu || !(adv & (1u << (tu->attackType & 3))) ? 1 : 0;
            // Distance counts in blocks of 8 steps and runs out at 2040, beyond which targets of a
            // kind are level. A leader alone at 800 steps still scores above a headquarters close
            // by, because 3 << 24 exceeds whatever the lower bytes can hold.
            scored.Add(kindScore << 24 | std::clamp(255 - steps / 8, 0, 255) << 16 | pursuit << 8 | dis, t, false);
        };
        // An exclusive search skips the unit's own contacts, because it is by removing entries
        // from candidates that targets are kept apart.
        if (!exclusive && u.contactLists)
            for (BtlNode* c = u.contactLists[kListInReach].Head(); c; c = c->next) {
                IBtlFocusableObj* t = c->item;
                if (!t || t->GetSide() == side) continue;
                if (unlimited && IsInnerArea(*world, ref, PosOf(t))) continue;
                // Targets on restricted cells can be picked from contacts by side 1 alone. In the
                // candidate loop they are open to point troops in an unlimited search.
                if ((CellFlagsAt(*world, PosOf(t)) & kCellRestricted) && side != 1) continue;
                // A gate counts when it is the unit's goal, which keeps units from stopping at
                // gates they merely pass.
                if (t->GetKind() == kBtlObjGate && t != u.aiGoal) continue;
                if (const CUnitFormation* tu = AsUnit(t); tu && u.attackType <= 1 && tu->approachUnit) continue;
                if (ZoneDistance(*world, ref, PosOf(t)) < radius) score(t);
            }
        for (BtlNode* c = candidates.Head(); c; c = c->next) {
            IBtlFocusableObj* t = c->item;
            // A target already scored from the contacts is not entered again.
            if (!t || scored.FindItem(t)) continue;
            const uint32_t f = CellFlagsAt(*world, PosOf(t));
            if ((f & kCellRestricted) && !(IsPointTroop(*world, u) && unlimited)) continue;
            if (unlimited && IsInnerArea(*world, ref, PosOf(t))) continue;
            if (t->GetKind() == kBtlObjGate && t != u.aiGoal) continue;
            if (ZoneDistance(*world, ref, PosOf(t)) < radius) score(t);
        }
        if (BtlNode* best = scored.GetMaxKeyNode()) {
            SetTarget(u, best->item, 10000);
            free.Remove(-2, &u);
            // Taking the target off the list here leaves the following units to choose among the
            // rest. Once the list is empty they stay free.
            if (exclusive) candidates.Remove(-2, best->item);
        }
        n = next;
    }
    scored.Clear();
}

void CBtlAlgoCommon::AssignNearestTargets(BtlList& free, BtlList& candidates, bool exclusive, bool unlimited,
                                          int32_t side) {
    SlotEntered(*world, "Common", "AssignNearestTargets");
    CommonAssignNearestTargets(free, candidates, exclusive, unlimited, side);
}

// Turns nearly the whole free list on one side 0 unit that has come close to a sound fort. It runs
// through a series of conditions first, and if one of them fails the list is left untouched.
void CBtlAlgoCommon::RepelFortIntruders(BtlList& free) {
    const CBtlAlgoMapInfo& map = *world->map;
    if (free.Empty() || map.liveFortIndex == 6) return;
    CBtlObjFort* fort = nullptr;
    // The loop does not stop at a match, so when several forts have enough durability the last one
    // is watched.
    for (CBtlObjFort* f : world->objects->forts)
        if (f && f->fortType >= 0 && f->fortType <= 5 && f->durability >= Param(523)) fort = f;
    if (!fort) return;
    // A side gate among the first nine points with durability below the parameter means the line
    // has already given way, and no units are gathered for the fort.
    for (int i = 0; i < 9; ++i) {
        const AiPoint& p = map.points[static_cast<std::size_t>(i)];
        if (p.object && p.object->GetKind() == kBtlObjGate) {
            auto* g = static_cast<CBtlObjDoor*>(p.object);
            if (!g->mainGate && g->durability < Param(522)) return;
        }
    }
    // In the first phase the fort is left to itself, except on special battlefields.
    if (map.phase[1] == 0 && !IsSpecialBattlefieldCode(map.mapCode)) return;
    CUnitFormation* intruder = nullptr;
    const BtlList* side0 = world->units->GetUnitList(0);
    // The first sighted enemy within the fort's vision range is taken, not the nearest. A leader
    // without troops does not count as an intruder.
    for (BtlNode* n = side0 ? side0->Head() : nullptr; n && !intruder; n = n->next) {
        CUnitFormation& e = U(n);
        if ((e.flags & kUnitSighted) && !e.IsLeaderOnly() &&
            BattleDistance(e.position, fort->position) < int64_t{fort->visionRange} * 1024)
            intruder = &e;
    }
    if (!intruder) return;
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& u = U(n);
        // Units with order kind 20 and retreating units keep what they are doing. The rest are all
        // sent at the same intruder.
        if (OrderKind(u) != 20 && !(u.aiFlags & kAiRetreating)) {
            SetTarget(u, intruder, 10000);
            free.Remove(-2, &u);
        }
        n = next;
    }
}

// Gathers side 0 units that share a destination before they attack. It acts while waitHold is set
// and from clock 300000 on, and clears waitHold when the enemy moves first or when the groups are
// together.
void CBtlAlgoCommon::MusterBeforeAttack(int32_t side) {
    BtlAlgoManager& m = *world->manager;
    if (side != 0 || !m.waitHold || world->scene->clock < 300000) return;
    const BtlList* enemies = world->units->GetUnitList(1);
    for (BtlNode* n = enemies ? enemies->Head() : nullptr; n; n = n->next)
        if (U(n).OrderTarget()) {
            m.waitHold = 0;
            return;
        }
    BtlList copy;
    // Units are crossed off a copy, so ownUnits loses just those that are really sent to muster.
    copy.InitCopy(ownUnits);
    uint32_t mustered = 0;
    bool incomplete = false;
    IBtlFocusableObj* hq0 = GetHeadquarters(*world, 0);
    IBtlFocusableObj* hq1 = GetHeadquarters(*world, 1);
    BtlList collected;
    while (BtlNode* first = copy.Head()) {
        CUnitFormation& lead = U(first);
        // A unit heads for its target if it has one, then for its goal. A unit with a route counts
        // as heading for the enemy headquarters, where the drive leads.
        auto destination = [&](CUnitFormation& u) -> IBtlFocusableObj* {
            if (u.aiTarget) return u.aiTarget;
            if (!MovePoint(u)) return u.aiGoal;
            return hq1;
        };
        IBtlFocusableObj* dest = destination(lead);
        // Units going nowhere or home need no muster. They leave the copy but stay in ownUnits.
        if (!dest || dest == hq0) {
            copy.Remove(-2, &lead);
            continue;
        }
        collected.Clear();
        for (BtlNode* n = copy.Head(); n; n = n->next)
            if (destination(U(n)) == dest)
                collected.Add(static_cast<int32_t>(std::min<int64_t>(ZoneDistance(*world, U(n).previousPosition, PosOf(dest)), INT32_MAX)),
                              n->item, false);
        copy.RemoveAll(collected);
        if (collected.Count() > 1) {
            collected.SortByKey(true);
            // The member nearest the destination marks the place, so the others close up to it and
            // it need not turn back.
            const Vec2 muster = U(collected.Head()).previousPosition;
            uint32_t mask = 0;
            for (BtlNode* n = collected.Head(); n; n = n->next) {
                // One member farther than 409600 from the muster point keeps the hold in place for
                // all groups.
                if (ZoneDistance(*world, U(n).previousPosition, muster) > 409600) incomplete = true;
                mask |= Bit(U(n));
            }
            PostRush(mask, muster, side);
            mustered |= mask;
            // Mustered units leave ownUnits so that later steps do not send them on alone. A unit
            // with a destination to itself is not held.
            ownUnits.RemoveAll(collected);
        }
    }
    collected.Clear();
    if (incomplete) {
        // Walks the set bits from the lowest, as b & (b - 1) clears the one just handled. A mask
        // of binary 1010 visits units 1 and 3.
        for (uint32_t b = mustered; b; b &= b - 1) {
            const int32_t i = std::countr_zero(b);
            if (CUnitFormation* u = world->units->GetActiveUnit(i)) PostRush(1u << i, u->previousPosition, side);
        }
    } else {
        m.waitHold = 0;
    }
}

// Decides whether the side should pull units back into its headquarters, and then reserves some of
// them for it. The first half compares troops and reserves, the second ranks the units and picks
// about one in three. Enemies on the headquarters ground or a lack of headquarters end it at once.
void CBtlAlgoCommon::WithdrawIntoHeadquarters(int32_t side) {
    if (EnemiesOnHeadquartersGround(*world, side)) return;
    const BattleState& s = *world->scene;
    const CBtlAlgoMapInfo& map = *world->map;
    CBtlObjHeadQuarters* hq = GetHeadquarters(*world, side);
    if (!hq) return;
    const uint32_t known = world->units->KnownMask(side);
    std::array<int64_t, 2> troops{};
    int64_t held = 0;
    int32_t ownCounted = 0;
    bool allSighted = true, anyHidden = false;
    int64_t unsightedPower = 0;
    const BtlList* all = world->units->GetAllUnits();
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        CUnitFormation& u = U(n);
        // A unit counts when its bit is absent from the known mask. Failing that, it counts when
        // it is under way, is not retreating and is on a closed cell.
        bool counts = !((known >> (u.unitIndex & 31)) & 1u);
        if (!counts)
            counts = !IsStationaryOrder(u) && !(u.aiFlags & kAiRetreating) && (CellFlagsAt(*world, u.position) & kCellClosed);
        if (u.side == side && OrderKind(u) == 6) held += u.startingTroops;
        if (!counts) continue;
        troops[static_cast<std::size_t>(u.side & 1)] += u.troops;
        if (u.side == side) {
            ++ownCounted;
            if (!(u.flags & kUnitSighted)) {
                allSighted = false;
                unsightedPower += GetUnitPower(&u);
            }
            if (u.flags & kUnitHidden) anyHidden = true;
        }
    }
    const int64_t reserve = s.reservePool[static_cast<std::size_t>(side)];
    // Two thirds of the enemy troops counted, at most 70000, must reach the reserve left after the
    // camped units' starting troops. With 60000 enemies that is 40000, so a reserve of 50000 with
    // 20000 spoken for leaves 30000 and the withdrawal is possible.
    bool possible = !(std::min<int64_t>(2 * troops[static_cast<std::size_t>(1 - side)] / 3, 70000) < reserve - held);
    if ((map.layoutFlags & 2) && SideType(side) == 0 && ownCounted >= map.routeCount) possible = false;
    // Being possible is not enough: one of the counted own units must be unsighted or, for side 1,
    // hidden. Side 0 facing a foreign attacker withdraws regardless of both tests.
    bool happens = possible && (!allSighted || (side == 1 && anyHidden));
    if (side == 0 && s.foreignAttacker) happens = true;
    if (!happens) return;
    BtlList cands;
    const bool playerSide = ((s.playerSideMask >> side) & 1) != 0;
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        // On a player's side only units in the ruler's slot may be taken.
        if (playerSide && !IsRulerSlot(s, u.armySlot)) continue;
        if (OrderKind(u) == 14 || (u.aiFlags & kAiFixed) || u.garrisonTimer >= 1) continue;
        // The mark from an earlier pass is cleared before the new choice, otherwise a unit once
        // reserved would stay so.
        u.aiFlags &= ~kAiReserved;
        const int32_t code = u.attackType == 0 ? 0 : u.attackType == 2 ? 1 : 2;
        const int32_t lead = (u.troopKind == 3 || u.troopKind == 4) ? 127 : std::min(127, Leadership(u) / 20);
        const int32_t steps = ZoneSteps(*world, u.position, hq->position) / 10;
        const bool commander = s.setup && u.entry && u.entry->officer == s.setup->leader[side];
        // Sorted upwards, the lead value decides first, then the steps to the headquarters, then
        // the attack type. Troop kinds 3 and 4 get the highest lead value and so go last, and the
        // commander comes after an otherwise equal unit.
        cands.Add(((code | lead << 16 | steps << 8) << 8) | (commander ? 1 : 0), &u, false);
    }
    cands.SortByKey(true);
    const int32_t count = cands.Count();
    // With a single candidate nobody is withdrawn, which leaves the side a unit in the field.
    if (count >= 2) {
        int64_t a = ScaleUnitPower(reserve / 2, 20);
        int64_t r = reserve;
        // The step of 3 limits the picks to a third of the candidates, rounded up. Seven
        // candidates allow picks at 0, 3 and 6, so three units.
        for (int32_t c = 0; c < count && !cands.Empty(); c += 3) {
            // Picking stops early once three times the gathered power exceeds that of the
            // unsighted units. Against a foreign attacker side 0 takes its full third.
            if (a > 0 && unsightedPower < 3 * a && !(side == 0 && s.foreignAttacker)) break;
            BtlNode* pick = nullptr;
            // A unit that is neither attacked nor in contact can leave freely and is preferred. If
            // all are engaged, the first in order goes.
            for (BtlNode* n = cands.Head(); n && !pick; n = n->next)
                if (!Attacked(U(n)) && !InContact(U(n))) pick = n;
            if (!pick) pick = cands.Head();
            CUnitFormation& u = U(pick);
            u.aiFlags |= kAiReserved | ((u.unitIndex & 8) ? 0 : kAiApproach);
            u.aiGoal = u.aiTarget = hq;
            // Clearing the route makes the headquarters goal count, since a unit with a move point
            // is taken to follow that instead.
            MovePoint(u) = nullptr;
            cands.Remove(-2, &u);
            if (OrderKind(u) == 6) {
                // A camped unit has to draw its troops from the reserve, at most half of what is
                // left. From 10000 a unit of 6000 gets 5000, and the next one draws on the
                // remaining 5000.
                const int64_t m = std::min<int64_t>(u.startingTroops, r / 2);
                a += ScaleUnitPower(m, Leadership(u));
                r -= m;
            } else {
                a += GetUnitPower(&u);
            }
        }
    }
    cands.Clear();
}

// Matches units to points greedily. DistributeToPoints sets how many each point wants, each queue
// entry gets a sorted list of candidates, and then the best remaining pair is taken again and
// again until units or candidates run out.
void CBtlAlgoCommon::AssignUnitsToPoints(int32_t side) {
    if (pointQueue.Empty()) return;
    DistributeToPoints(side);
    const BtlList* mine = world->units->GetUnitList(side);
    for (BtlNode* n = mine ? mine->Head() : nullptr; n; n = n->next) {
        CUnitFormation& u = U(n);
        if (u.IsOut()) continue;
        for (BtlNode* p = pointList.Head(); p; p = p->next) {
            const int32_t idx = p->key & 0xff;
            if (idx >= kAiPoints) continue;
            PointSlot& slot = pointSlots[static_cast<std::size_t>(idx)];
            // Notes up to 16 units already heading within 307200 of the point, so that they can be
            // kept there instead of being exchanged for others.
            if (ZoneDistance(*world, PosOf(p->item), u.moveTarget) <= 307200 && slot.nearCount < 16)
                slot.nearUnits[static_cast<std::size_t>(slot.nearCount++)] = &u;
        }
    }
    for (BtlList& l : pointCandidates) l.Clear();
    int32_t listNo = 0;
    for (BtlNode* q = pointQueue.Head(); q; q = q->next) {
        const int32_t idx = q->key & 0xff;
        const int32_t list = listNo < kPointCandidateLists ? listNo++ : 255;
        // The queue key is repacked here: the point in the low byte, the candidate list in the
        // next, the best score in the top one. When the lists run out the entry gets 255 and no
        // candidates.
        q->key = (q->key & ~0xff00) | (list << 8);
        if (list == 255) continue;
        IBtlFocusableObj* o = q->item;
        const AiPoint* pt = PointOf(*world, idx);
        PointSlot* slot = idx < kAiPoints ? &pointSlots[static_cast<std::size_t>(idx)] : nullptr;
        int32_t top = 0;
        for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
            CUnitFormation& u = U(n);
            if (u.aiFlags & kAiReserved) continue;
            const int32_t kind = o->GetKind();
            // For side 1, gates and headquarters are exempt from the limits on wanted numbers
            // below, so each unit may be considered for them.
            const bool sidePoint = side == 0 || (kind != kBtlObjGate && kind != kBtlObjHeadQuarters);
            if (pt && slot && sidePoint) {
                if (slot->wanted == 0) continue;
                bool near = false;
                for (int k = 0; k < slot->nearCount; ++k) near = near || slot->nearUnits[static_cast<std::size_t>(k)] == &u;
                // When enough units are already near, the point accepts those and no newcomers.
                if (slot->nearCount >= slot->wanted && !near) continue;
            }
            if (!u.areaObject) continue;
            // The score lies between 64 and 127 and falls by one for each 4 steps, so 40 steps
            // give 117. Staying at or below 127 keeps the key positive once it is moved to the top
            // byte.
            const int32_t score = 127 - ((ZoneSteps(*world, PosOf(u.areaObject), PosOf(o)) / 4) & 63);
            int32_t bits = 0;
            if (pt) {
                // The point's flags 0x2, 0x4 and 0x8 ask for attack types 0, 1 and 2, and a match
                // breaks ties between equal scores.
                if (((pt->flags & 0x2) && u.attackType == 0) || ((pt->flags & 0x8) && u.attackType == 2) ||
                    ((pt->flags & 0x4) && u.attackType == 1))
                    bits |= 1;
                // Flag 0x100 makes a fort prefer attack type 2. At other objects it shuts out
                // units whose troop kind is not 2.
                if (pt->flags & 0x100) {
                    if (kind == kBtlObjFort) {
                        if (u.attackType == 2) bits |= 4;
                    } else if (u.troopKind != 2) {
                        continue;
                    }
                }
            }
            const bool far = side == 0 || (o->GetSide() == 1 && kind != kBtlObjHeadQuarters && kind != kBtlObjGate);
            const int32_t dist = far ? std::clamp(255 - ZoneSteps(*world, u.position, PosOf(o)) / 16, 0, 255) : 255;
            pointCandidates[static_cast<std::size_t>(list)].Add(score << 16 | bits << 8 | dist, &u, false);
            top = std::max(top, std::min(score, 127));
        }
        q->key = (q->key & 0x00ffffff) | (top << 24);
        pointCandidates[static_cast<std::size_t>(list)].SortByKey(false);
    }
    int32_t unassigned = ownUnits.Count();
    while (unassigned > 0) {
        // The scores in the top byte change with every unit given out, so the queue is sorted
        // again before each choice.
        pointQueue.SortByKey(false);
        BtlNode* q = pointQueue.Head();
        if (!q) break;
        const int32_t list = (q->key >> 8) & 0xff;
        if (list == 255 || pointCandidates[static_cast<std::size_t>(list)].Empty()) break;
        CUnitFormation& best = U(pointCandidates[static_cast<std::size_t>(list)].Head());
        const int32_t idx = q->key & 0xff;
        best.aiGoal = q->item;
        best.aiPointId = idx;
        // The unit leaves all lists at once, since it may be a candidate for several points and
        // must not be given twice.
        for (BtlList& l : pointCandidates) l.Remove(-2, &best);
        --unassigned;
        if (idx < kAiPoints) {
            PointSlot& slot = pointSlots[static_cast<std::size_t>(idx)];
            // A point that has its wanted number loses its candidates. Its score then becomes 0 in
            // the loop below and it sinks in the queue.
            if (++slot.assigned >= slot.wanted) pointCandidates[static_cast<std::size_t>(list)].Clear();
        }
        for (BtlNode* e = pointQueue.Head(); e; e = e->next) {
            const int32_t l = (e->key >> 8) & 0xff;
            const BtlNode* h = l != 255 ? pointCandidates[static_cast<std::size_t>(l)].Head() : nullptr;
            const int32_t s = h ? std::min(127, h->key >> 16) : 0;
            e->key = (e->key & 0x00ffffff) | (s << 24);
        }
    }
}

// Shares the units among the listed points by weight, setting the wanted numbers
// AssignUnitsToPoints works from. When besieged, the map's weights are given to gates and
// headquarters alone.
void CBtlAlgoCommon::CommonDistributeToPoints(int32_t side, bool besieged) {
    const CBtlAlgoMapInfo& map = *world->map;
    const int32_t phase = std::clamp(!besieged && SideType(side) == 12 ? map.attackerTargetPhase : map.phase[static_cast<std::size_t>(side)], 0, 7);
    pointSlots = {};
    int64_t total = 0;
    int32_t gates = 0;
    int64_t gateSum = 0;
    for (BtlNode* p = pointList.Head(); p; p = p->next) {
        const int32_t idx = p->key & 0xff;
        const AiPoint* pt = PointOf(*world, idx);
        if (!pt) continue;
        const int32_t kind = p->item->GetKind();
        if (besieged && kind != kBtlObjGate && kind != kBtlObjHeadQuarters) continue;
        pointSlots[static_cast<std::size_t>(idx)].weight = pt->weight[static_cast<std::size_t>(phase)];
        total += pt->weight[static_cast<std::size_t>(phase)];
        if (kind == kBtlObjGate) {
            ++gates;
            gateSum += static_cast<CBtlObjDoor*>(p->item)->durability;
        }
    }
    if (!besieged && gates > 1) {
        // The divisor is kept at 1 or more for the case that every gate has lost its durability.
        const int64_t c = std::max<int64_t>(1, gateSum);
        for (BtlNode* p = pointList.Head(); p; p = p->next) {
            const int32_t idx = p->key & 0xff;
            if (idx >= kAiPoints || p->item->GetKind() != kBtlObjGate) continue;
            // The weaker a gate is against the total, the more weight it gets, up to 6. Gates of
            // 1000 and 3000 give 3000 * 6 / 4000 = 4 and 1000 * 6 / 4000 = 1.
            const int64_t add = (gateSum - static_cast<CBtlObjDoor*>(p->item)->durability) * 6 / c;
            pointSlots[static_cast<std::size_t>(idx)].weight += Sat32(add);
            total += add;
        }
    }
    const BtlList* enemies = world->units->GetUnitList(1 - side);
    for (BtlNode* e = enemies ? enemies->Head() : nullptr; e; e = e->next) {
        CUnitFormation& x = U(e);
        if (!(x.flags & kUnitSighted)) continue;
        // Outside a siege, enemies on restricted cells do not draw units to a point.
        if (!besieged && (CellFlagsAt(*world, x.position) & kCellRestricted)) continue;
        for (BtlNode* p = pointList.Head(); p; p = p->next) {
            const int32_t idx = p->key & 0xff;
            if (idx >= kAiPoints) continue;
            // Nearness, goal, target or order each make the enemy count, but one enemy adds at
            // most one to a given list entry even if several hold.
            if (ZoneDistance(*world, x.position, PosOf(p->item)) <= 409600 || x.aiGoal == p->item || x.aiTarget == p->item ||
                x.OrderTarget() == p->item) {
                ++pointSlots[static_cast<std::size_t>(idx)].weight;
                ++total;
            }
        }
    }
    if (total <= 0) return;
    const int32_t units = ownUnits.Count();
    BtlList listed;
    int64_t sum = 0;
    bool sortie = false;
    for (BtlNode* p = pointList.Head(); p; p = p->next) {
        const int32_t idx = p->key & 0xff;
        if (idx >= kAiPoints) continue;
        PointSlot& slot = pointSlots[static_cast<std::size_t>(idx)];
        if (slot.weight <= 0 || listed.FindItem(p->item)) continue;
        // Rounding down can leave units over. Three points of weight 1 with 8 units get 2 each,
        // and the remaining 2 are passed on below unless a sortie point is listed.
        slot.wanted = Sat32(int64_t{slot.weight} * units / total);
        sum += slot.wanted;
        const AiPoint& pt = map.points[static_cast<std::size_t>(idx)];
        listed.Add(pt.priority[static_cast<std::size_t>(phase)] << 8 | idx, p->item, false);
        if (pt.flags & kPointSortie) sortie = true;
    }
    if (!sortie) HandOutLeftoverUnits(listed, true, units - sum);
    listed.Clear();
}

void CBtlAlgoCommon::DistributeToPoints(int32_t side) {
    SlotEntered(*world, "Common", "DistributeToPoints");
    CommonDistributeToPoints(side, false);
}

// Chooses which camped units are rushed to the headquarters position, keeping the reserve pool
// from being split too thinly. All candidates leave ownUnits whether they are sent or not, so
// later steps give them no other orders.
void CBtlAlgoCommon::SendGarrison(int32_t side) {
    const BattleState& s = *world->scene;
    const CBtlObjHeadQuarters* hq = GetHeadquarters(*world, side);
    if (!hq) return;
    int32_t active = 0, activeLow = 0, waiting = 0;
    const BtlList* mine = world->units->GetUnitList(side);
    for (BtlNode* n = mine ? mine->Head() : nullptr; n; n = n->next) {
        CUnitFormation& u = U(n);
        const bool low = (u.unitIndex & 8) == 0;
        if (!IsInactive(u)) {
            ++active;
            if (low) ++activeLow;
        }
        if (low && ((u.aiFlags & kAiRetreating) || u.withdrawalWait > 0)) ++waiting;
    }
    BtlList cands;
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        if (OrderKind(u) == 6 && !(u.aiFlags & kAiReserved)) cands.Add(u.GetEffectiveStat1(), &u, false);
    }
    // If every active unit is camped, the one with the highest first stat is spared and stays in
    // ownUnits, so the side keeps somebody to act with.
    if (cands.Count() == active && active > 0) cands.Remove(-2, cands.GetMaxKeyNode()->item);
    BtlList threat;
    const BtlList* enemies = world->units->GetUnitList(1 - side);
    for (BtlNode* e = enemies ? enemies->Head() : nullptr; e; e = e->next) {
        CUnitFormation& x = U(e);
        if ((x.flags & kUnitSighted) && ListHolds(x.contactLists, kListInReach, hq)) threat.Add(GetUnitPower(&x), &x, false);
    }
    threat.SortByKey(false);
    int64_t threatSum = 0;
    // With four or more candidates the strongest threats are left out of the sum, half the number
    // of candidates less one. Eight candidates skip 3, four skip 1.
    int32_t skip = cands.Count() >= 4 ? cands.Count() / 2 - 1 : 0;
    for (BtlNode* t = threat.Head(); t; t = t->next) {
        if (skip > 0) {
            --skip;
            continue;
        }
        threatSum += GetHeadquartersDamage(U(t), false);
    }
    threat.Clear();
    // The need is the larger of two amounts: the cap, at most a third of the side's troops, and
    // the damage expected from the enemies that have the headquarters in reach.
    const int64_t need = std::max<int64_t>(std::min<int64_t>(world->manager->reserveCap[static_cast<std::size_t>(side)],
                                                            s.totalTroops[static_cast<std::size_t>(side)] / 3),
                                           threatSum * 15000 / ParamDivisor(174));
    bool thin = side == 1 || SideType(side) == 12 || (std::min(1, activeLow - 2) < cands.Count() && waiting == 0);
    const bool leave = s.activePlan[static_cast<std::size_t>(1 - side)] == 16 || cands.Empty();
    if (!leave && !thin && !EnemiesOnHeadquartersGround(*world, side)) {
        ownUnits.RemoveAll(cands);
        cands.Clear();
        return;
    }
    if (leave) {
        ownUnits.RemoveAll(cands);
        cands.Clear();
        return;
    }
    cands.SortByKey(true);
    while (BtlNode* first = cands.Head()) {
        const int32_t n = cands.Count();
        // The pool is halved once for each candidate. With 40000, a need of 6000 and three
        // candidates the share is 5000, so the one with the lowest first stat is dropped, and two
        // then have 10000. The test for 62 keeps the shift within the width of the type.
        const int64_t share = n >= 62 ? 0 : int64_t{s.reservePool[static_cast<std::size_t>(side)]} >> n;
        if (share >= need) break;
        ownUnits.Remove(-2, first->item);
        cands.Remove(-2, first->item);
    }
    for (BtlNode* n = cands.Head(); n; n = n->next) {
        // A running timer keeps the unit from being chosen by WithdrawIntoHeadquarters or
        // DefendHeadquarters.
        U(n).garrisonTimer = 30000;
        PostRush(Bit(U(n)), hq->position, side);
    }
    ownUnits.RemoveAll(cands);
    cands.Clear();
}

// Sets the refuge as goal in each case, but posts no command for a unit flagged kAiKeep. Units
// with index bit 8 are ordered to the object itself, the others rush to its position.
void CBtlAlgoCommon::SendBack(CUnitFormation& u, IBtlFocusableObj* refuge, int32_t side) {
    SetGoal(u, refuge, 8000);
    if (!(u.aiFlags & kAiKeep)) {
        if (u.unitIndex & 8)
            OrderToObject(Bit(u), refuge, side, false);
        else
            PostRush(Bit(u), PosOf(refuge), side);
    }
}

// Sends worn-down units to the headquarters once their troops fall below a fraction of their
// limit. That fraction lies between a quarter and an eighth, depending on the officer, the skills
// and the troop kind.
void CBtlAlgoCommon::RetreatWeakUnits(int32_t side) {
    SlotEntered(*world, "Common", "RetreatWeakUnits");
    const BattleState& s = *world->scene;
    CBtlObjHeadQuarters* hq = GetHeadquarters(*world, side);
    if (!hq) return;
    const int32_t reserve = s.reservePool[static_cast<std::size_t>(side)];
    int64_t groupTroops = reserve;
    int32_t groupCount = 0;
    if (const BtlList* g = world->units->GetGroupUnitList(side * 2))
        for (BtlNode* n = g->Head(); n; n = n->next)
            if (!IsStationaryOrder(U(n))) {
                groupTroops += U(n).troops;
                ++groupCount;
            }
    // The reserve is counted in with the moving units of the group. The divisor is at least 1, so
    // a group with none moving yields the reserve itself.
    const int64_t average = groupTroops / std::max(1, groupCount);
    const bool hqGround = EnemiesOnHeadquartersGround(*world, side);
    for (BtlNode* n = ownUnits.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& u = U(n);
        // A camped unit has nowhere to retreat to, and one with more troops than the reserve could
        // not be refilled from it.
        if (OrderKind(u) == 6 || u.troops > reserve) {
            n = next;
            continue;
        }
        int64_t limit = u.maximumTroops;
        // For units with index bit 8 the average caps the limit, so they are not sent back for
        // strength the side cannot supply.
        if (u.unitIndex & 8) limit = std::min<int64_t>(limit, average);
        int32_t d;
        if (hqGround && ZoneDistance(*world, u.position, hq->position) <= int64_t{Param(213)} * 1024) {
            // Close to a headquarters with enemies on its ground, a unit fights on until it is
            // below an eighth.
            d = 8;
        } else {
            const int32_t pc = u.entry ? u.entry->personCode : 0;
            const bool s17 = u.HasSkill(17), s18 = u.HasSkill(18), s19 = u.HasSkill(19);
            const bool weakKind = TroopKindMobility(*world, u) < 16;
            int32_t a = (pc + 1) / 2 + 3;
            const int32_t st3 = u.GetEffectiveStat3(), st2 = u.GetEffectiveStat2(), st1 = u.GetEffectiveStat1();
            a += st3 < 40 ? 2 : st3 < 60 ? 1 : 0;
            a += (st2 >= 60 ? 1 : 0) + (st1 >= 70 ? 1 : 0) - (s17 ? 1 : 0) - (weakKind ? 1 : 0);
            a = std::clamp(a, 4, 8);
            int32_t b = 4 + (st2 >= 60 ? 1 : 0) + (st1 >= 70 ? 1 : 0) - (s17 ? 1 : 0) + (s19 ? 1 : 0) - (s18 ? 1 : 0) -
                        (weakKind ? 1 : 0);
            b = std::max(b, 4);
            // The larger divisor wins and both are at least 4. A higher value means holding out
            // longer: with a maximum of 10000, 4 retreats below 2500 and 8 below 1250.
            d = std::max(a, b);
        }
        bool retreats = int64_t{d} * u.troops < limit;
        if (retreats && side == 1) {
            const AiPoint* p = PointOf(*world, u.areaPoint);
            // Side 1 gives up a place when the unit stands at the very object that is its goal,
            // and not at a point flagged 0x400. Units still on the way go on.
            retreats = u.areaObject && u.areaObject == u.aiGoal && !(p && (p->flags & 0x400));
        }
        // With the headquarters itself under attack, it offers no refuge and nobody is sent there.
        if (hq->underAttack) retreats = false;
        if (retreats) {
            u.aiFlags |= kAiRetreating;
            SendBack(u, hq, side);
            // Leaving ownUnits protects the retreat from the steps that follow.
            ownUnits.Remove(-2, &u);
        }
        n = next;
    }
}

// Keeps free units at home until the reserve and their troops together meet the threat. The first
// ones guard the headquarters, and those beyond the basic need go for the strongest enemy that has
// it in reach.
void CBtlAlgoCommon::HoldHeadquartersReserve(int32_t side, BtlList& free) {
    const BattleState& s = *world->scene;
    CBtlObjHeadQuarters* hq = GetHeadquarters(*world, side);
    if (!hq) return;
    BtlList cands;
    for (BtlNode* n = free.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        if ((u.unitIndex & 8) || !(u.garrisonTimer <= 0 || u.IsLeaderOnly())) continue;
        // Sorted upwards, the nearest come first in blocks of 10 steps, and within a block the
        // faster. At 230 steps a speed of 60 gives 23 * 256 + 195.
        cands.Add((ZoneSteps(*world, u.position, hq->position) / 10) << 8 | std::max(0, 255 - u.speed), &u, false);
    }
    cands.SortByKey(true);
    BtlList threat;
    const BtlList* enemies = world->units->GetUnitList(1 - side);
    int64_t threatSum = 0;
    for (BtlNode* e = enemies ? enemies->Head() : nullptr; e; e = e->next) {
        CUnitFormation& x = U(e);
        if ((x.flags & kUnitSighted) && ListHolds(x.contactLists, kListInReach, hq)) {
            threat.Add(GetUnitPower(&x), &x, false);
            threatSum += GetHeadquartersDamage(x, false);
        }
    }
    threat.SortByKey(false);
    const int64_t base = std::min<int64_t>(world->manager->reserveCap[static_cast<std::size_t>(side)],
                                           s.totalTroops[static_cast<std::size_t>(side)] / 4);
    const int64_t need = std::max<int64_t>(base, threatSum * 15000 / ParamDivisor(174));
    // Units are gathered for eight times the expected damage, though once is enough for defence.
    // Without a threat both needs equal the base amount.
    const int64_t bigNeed = std::max<int64_t>(base, 8 * threatSum * 15000 / ParamDivisor(174));
    int64_t running = s.reservePool[static_cast<std::size_t>(side)];
    BtlList taken, atCamp;
    uint32_t sufficient = 0;
    for (BtlNode* n = cands.Head(); n && running < bigNeed; n = n->next) {
        CUnitFormation& u = U(n);
        running += u.troops;
        taken.Add(0, &u, false);
        if (OrderKind(u) == 6) atCamp.Add(u.GetEffectiveStat1(), &u, false);
        // The bit is set from the unit that reaches the need onwards. From a pool of 1000 with a
        // need of 3000 and units of 1500, the first brings 2500 and guards, the second brings 4000
        // and may attack.
        if (running >= need) sufficient |= Bit(u);
    }
    int32_t active = 0;
    const BtlList* mine = world->units->GetUnitList(side);
    for (BtlNode* n = mine ? mine->Head() : nullptr; n; n = n->next) active += IsInactive(U(n)) ? 0 : 1;
    // If every active unit was camped and would be held, the one with the highest first stat is
    // let go. It stays in the free list with a goal in the enemy's direction: the headquarters of
    // side 0 or, for side 0, the live fort or the headquarters of side 1.
    if (!taken.Empty() && atCamp.Count() == active) {
        CUnitFormation& out = U(atCamp.GetMaxKeyNode());
        taken.Remove(-2, &out);
        if (side == 1) {
            out.aiGoal = GetHeadquarters(*world, 0);
        } else {
            const int32_t live = world->map->liveFortIndex;
            out.aiGoal = live < 6 ? static_cast<IBtlFocusableObj*>(world->objects->forts[static_cast<std::size_t>(live)])
                                  : GetHeadquarters(*world, 1);
        }
    }
    // This is null when no sighted enemy has the headquarters in reach. The surplus units then get
    // no target but are still taken out of the free list below.
    IBtlFocusableObj* strongest = threat.Head() ? threat.Head()->item : nullptr;
    for (BtlNode* n = taken.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        if (sufficient & Bit(u)) {
            u.aiFlags |= kAiAlone;
            if (strongest) SetTarget(u, strongest, 20000);
        } else {
            u.aiFlags |= kAiAlone | kAiApproach;
            u.aiGoal = hq;
            SetTarget(u, hq, 20000);
        }
        free.Remove(-2, &u);
    }
    cands.Clear();
    threat.Clear();
    taken.Clear();
    atCamp.Clear();
}

// Calls units back until the defence has twice the power of the enemies near the headquarters. The
// kAiGuard flag carries the choice over to later calls, so that guards stay until the ground is
// clear.
void CBtlAlgoCommon::DefendHeadquarters(int32_t side) {
    SlotEntered(*world, "Common", "DefendHeadquarters");
    CBtlObjHeadQuarters* hq = GetHeadquarters(*world, side);
    if (!hq) return;
    int64_t e = 0;
    const BtlList* enemies = world->units->GetUnitList(1 - side);
    const int64_t range = int64_t{Param(213)} * 1024;
    BtlList onGround;
    CollectEnemiesOnHeadquartersGround(*world, side, onGround);
    // Being on the ground is not enough to count, the enemy must also be within the parameter's
    // range of the headquarters.
    for (BtlNode* n = onGround.Head(); n; n = n->next)
        if (ZoneDistance(*world, U(n).position, hq->position) <= range) e += GetUnitPower(&U(n));
    onGround.Clear();
    (void)enemies;
    if (e <= 0) {
        // With no enemy power left the guards are released, and the next steps may use them again.
        for (BtlNode* n = ownUnits.Head(); n; n = n->next) U(n).aiFlags &= ~kAiGuard;
        return;
    }
    BtlList counted;
    // The strength already present is measured first, with the units behind it noted in counted so
    // that they are not added a second time.
    int64_t s = world->map->MeasureSide(side, false, &counted);
    for (BtlNode* n = ownUnits.Head(); n; n = n->next)
        if (U(n).aiFlags & kAiGuard) {
            U(n).aiGoal = hq;
            MovePoint(U(n)) = nullptr;
        }
    BtlList cands;
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        // Units with a target, reserved or fixed units and those on a garrison timer have other
        // work and are not called.
        if (u.aiTarget || (u.aiFlags & (kAiReserved | kAiFixed)) || u.garrisonTimer >= 1) continue;
        cands.Add((ZoneSteps(*world, u.position, hq->position) / 10) << 8 | std::max(0, 255 - u.speed), &u, false);
    }
    cands.SortByKey(true);
    // Stops once twice the enemy's power is reached. Against 5000 with 7000 present, a unit of
    // 2000 brings 9000, so one more is called.
    for (BtlNode* n = cands.Head(); n && s < 2 * e; n = n->next) {
        CUnitFormation& u = U(n);
        u.aiGoal = hq;
        MovePoint(u) = nullptr;
        // A unit already in the measured strength gets the goal and the guard flag, but no new
        // target and no further addition to the sum.
        if (!counted.FindItem(&u)) {
            SetTarget(u, hq, 20000);
            s += GetUnitPower(&u);
        }
        u.aiFlags |= kAiGuard | kAiAlone;
    }
    cands.Clear();
    counted.Clear();
}

}  // namespace battle
