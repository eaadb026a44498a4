// The decision cycle shared by every behaviour and the order routines.
#include <algorithm>
#include <array>
#include <bit>

#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/field/PathSearch.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitCommands.h"
#include "battle/ai/AiUnits.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"

namespace battle {

int32_t CBtlAlgoCommon::Init(int32_t, AiWorld* w) {
    // A null world is refused before anything is changed.
    if (!w) return 0;
    world = w;
    ownUnits.Clear();
    pointQueue.Clear();
    pointList.Clear();
    pointListCount = kPointCandidateLists;
    for (BtlList& l : pointCandidates) l.Clear();
    return 1;
}

void CBtlAlgoCommon::Release() {
    scratch = 0;
    for (BtlList& l : pointCandidates) l.Clear();
    pointList.Clear();
    pointQueue.Clear();
    ownUnits.Clear();
    pointSlots = {};
    tacticCandidates = {};
    pointListCount = 0;
    noObjectTargets = 0;
}

// Returns a reference into the world's table, so assigning to the result stores the route there.
// The entry is found by unit slot, 0 to 31, and BuildUnitList sets it to null at the start of a
// cycle.
const AiRoute*& CBtlAlgoCommon::MovePoint(const CUnitFormation& u) {
    return world->movePoint[static_cast<std::size_t>(u.unitIndex & 31)];
}

int32_t CBtlAlgoCommon::Level(int32_t side) const { return world->manager->level[static_cast<std::size_t>(side & 1)]; }
int32_t CBtlAlgoCommon::SideType(int32_t side) const { return world->manager->type[static_cast<std::size_t>(side & 1)]; }

// Raises the wanted count of the points in the list by one each, in key order, until the units are
// used up. The low byte of the key is the point number and 255 means no point. With 3 left and
// points 4, 255 and 2, points 4 and 2 get one each and one unit stays over, which the caller is
// not told.
void CBtlAlgoCommon::HandOutLeftoverUnits(BtlList& listed, bool ascending, int64_t left) {
    listed.SortByKey(ascending);
    for (BtlNode* l = listed.Head(); l && left > 0; l = l->next) {
        if ((l->key & 0xff) == 255) continue;
        ++pointSlots[static_cast<std::size_t>(l->key & 0xff)].wanted;
        --left;
    }
}

// The target is replaced in any case, but a unit that is keeping its order also keeps the time it
// has left.
void CBtlAlgoCommon::SetTarget(CUnitFormation& u, IBtlFocusableObj* t, int32_t timer) {
    u.aiTarget = t;
    if (!(u.aiFlags & kAiKeep)) u.aiTimer = timer;
}

void CBtlAlgoCommon::SetGoal(CUnitFormation& u, IBtlFocusableObj* g, int32_t timer) {
    u.aiGoal = g;
    if (!(u.aiFlags & kAiKeep)) u.aiTimer = timer;
}

// The result has the order of ownUnits, highest leadership first, with the same keys. Units A, B,
// C are added as C, B, A, and the second round over the copy turns them back.
void CBtlAlgoCommon::FreeUnits(BtlList& out) {
    out.Clear();
    for (BtlNode* n = ownUnits.Head(); n; n = n->next)
        if (!U(n).aiTarget) out.Add(n->key, n->item, false);
    // Keep the order of ownUnits (adding at the front reverses it).
    BtlList copy;
    copy.InitCopy(out);
    out.Clear();
    for (BtlNode* n = copy.Head(); n; n = n->next) out.Add(n->key, n->item, false);
}

// The entries have key 0 and are added at the front, so they come out in the reverse order of the
// enemy unit list until someone sorts them.
void CBtlAlgoCommon::EnemySighted(int32_t side, BtlList& out, bool skipLeaderOnly) {
    out.Clear();
    const BtlList* enemies = world->units->GetUnitList(1 - side);
    for (BtlNode* n = enemies ? enemies->Head() : nullptr; n; n = n->next) {
        CUnitFormation* u = AsUnit(n->item);
        if (!u || IsInactive(*u) || !(u->flags & kUnitSighted)) continue;
        if (skipLeaderOnly && u->IsLeaderOnly()) continue;
        out.Add(0, u, false);
    }
}

// One decision cycle for a side. The timers are lowered before the first list is built, as that
// list derives kAiKeep from them. PrepareUnits sets the goals that BuildGroupMasks reads, and
// orders are issued after all targets are set. The list is then built again for the tactics, since
// other units may be open to those than to orders.
void CBtlAlgoCommon::Think(int32_t side) {
    SlotEntered(*world, "Common", "Think");
    CollectPoints(side);
    DecayOrderTimers(side);
    BuildUnitList(side, 0);
    if (!ownUnits.Empty()) {
        PrepareUnits(side);
        BuildGroupMasks();
        AssignTargets(side);
        MusterBeforeAttack(side);
        IssueOrders(side);
    }
    AfterOrders(side);
    const BattleState& s = *world->scene;
    const int32_t slot = side * 10;
    // Reads slot 0 for side 0 and slot 10 for side 1. The three delegation entries of a slot cover
    // orders (0), tactics (1) and secret plans (2); a nonzero last entry on a ruler's slot keeps
    // the plan from being tried.
    if (!IsRulerSlot(s, slot) || s.delegation[static_cast<std::size_t>(slot)][2] == 0) TryUseSecretPlan(side);
    BuildUnitList(side, 1);
    if (!ownUnits.Empty()) UseTactics(side);
}

void CBtlAlgoCommon::AfterOrders(int32_t) { SlotEntered(*world, "Common", "AfterOrders"); }

void CBtlAlgoCommon::DecayOrderTimers(int32_t side) {
    const BtlList* l = world->units->GetUnitList(side);
    for (BtlNode* n = l ? l->Head() : nullptr; n; n = n->next) {
        CUnitFormation& u = U(n);
        const bool attacked = u.contactLists && !u.contactLists[kListAttackers].Empty();
        // A unit under attack, or one that has no order target and did not move, is freed at once
        // for new orders. The others lose 1000 per cycle, down to 0.
        if (attacked || (!u.OrderTarget() && !(u.flags & kUnitMoved))) {
            u.aiFlags &= ~kAiKeep;
            u.aiTimer = 0;
        } else {
            u.aiTimer = std::max(0, u.aiTimer - 1000);
        }
    }
}

// Pass 0 also resets the decision fields, and it does so for every unit of the side before any is
// left out, so a skipped unit carries no target, goal or route over from the last cycle. Pass 1
// leaves these fields alone and only makes the list.
void CBtlAlgoCommon::BuildUnitList(int32_t side, int32_t pass) {
    ownUnits.Clear();
    const BattleState& s = *world->scene;
    const BtlList* l = world->units->GetUnitList(side);
    for (BtlNode* n = l ? l->Head() : nullptr; n; n = n->next) {
        CUnitFormation& u = U(n);
        if (pass == 0) {
            // kAiKeep follows the timer: IssueOrders leaves the unit out as long as time remains.
            u.aiFlags = u.aiTimer > 0 ? (u.aiFlags | kAiKeep) : (u.aiFlags & ~kAiKeep);
            u.aiFlags &= ~(kAiRetreating | kAiReserved | kAiApproach | kAiAlone);
            u.aiGoal = u.aiTarget = nullptr;
            MovePoint(u) = nullptr;
            u.aiPointId = 255;
            // A unit already ordered to a headquarters is fixed, so that GuardWeakGates does not
            // pull it away.
            if (const IBtlFocusableObj* t = u.OrderTarget(); t && t->GetKind() == kBtlObjHeadQuarters) u.aiFlags |= kAiFixed;
        }
        if (OrderKind(u) == 14 || u.IsLeaderOnly()) {
            u.aiFlags &= ~kAiFixed;
            continue;
        }
        const int32_t slot = std::clamp(u.armySlot, 0, kArmySlots - 1);
        const int32_t sw = s.delegation[static_cast<std::size_t>(slot)][static_cast<std::size_t>(pass)];
        // With the switch on, units marked selectable are left out. With it off, only the order
        // pass leaves units out, namely those showing waypoints.
        if (sw != 0) {
            if (u.displayFlags & kDisplaySelectable) continue;
        } else if (pass == 0 && (u.displayFlags & kDisplayWaypoints)) {
            continue;
        }
        ownUnits.Add(Leadership(u), &u, false);
    }
    // Highest leadership first. The later walks over ownUnits follow this order, so it also
    // decides which unit opens a group in IssueOrders.
    ownUnits.SortByKey(false);
}

// The groups as BuildGroupMasks makes them, with each unit's group point, its
// cell and whether it is quiet asked once (none of them reads a group mask),
// the zone distances of each pair read from the cells, and the joining done
// over the masks: the passes join until nothing changes, and whatever their
// order, that is each unit's mask closed under its members' masks (the
// smallest such set holding the pairs' masks). False (nothing written) when
// the list holds more units than the slots.
template <typename GroupPoint>
bool CBtlAlgoCommon::BuildGroupMasksOnce(const GroupPoint& groupPoint) {
    struct Member {
        CUnitFormation* unit;
        const GroundCell* cell;
        IBtlFocusableObj* goal;
        uint32_t bit;
        bool out, quiet;
    };
    std::array<Member, kUnitSlots> members;
    std::size_t count = 0;
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
        if (count == members.size()) return false;
        CUnitFormation& u = U(n);
        // A unit without contact lists does not count as quiet, so it cannot join others through a
        // shared goal, only through distance.
        const bool quiet = u.contactLists && u.contactLists[kListContacts].Empty() && u.contactLists[kListAttackers].Empty();
        members[count++] = {&u, CellOf(*world, groupPoint(u)), u.aiGoal, 1u << (u.unitIndex & 31), u.IsOut(), quiet};
    }
    const CBtlGroundGrid* g = world->grid;
    std::array<uint32_t, 32> masks{};  // by unit slot
    for (std::size_t a = 0; a < count; ++a) {
        const Member& A = members[a];
        uint32_t m = A.bit;
        if (!A.out) {
            // A unit already in the mask (itself among them) asks nothing; a
            // shared goal joins without the zones.
            for (std::size_t b = 0; b < count; ++b) {
                const Member& B = members[b];
                if (m & B.bit) continue;
                // Only the asking unit has to be quiet, so the relation can run one way: A may
                // take in B while B does not take in A.
                const bool sameGoal = A.goal && A.quiet && B.goal == A.goal;
                if (sameGoal) {
                    m |= B.bit;
                    continue;
                }
                // A missing cell counts as distance 0 and so joins the pair. The product is formed
                // in 64 bits so that it cannot overflow before the comparison.
                const int32_t steps = A.cell && B.cell ? g->GetZoneDistanceValue(*A.cell, *B.cell) : 0;
                if (int64_t{steps} * kZoneStep <= 204800) m |= B.bit;
            }
        }
        masks[static_cast<std::size_t>(std::countr_zero(A.bit))] = m;
    }
    // If A holds B and B holds C, A takes in C as well. Bits are only ever added, so the loop
    // ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t a = 0; a < count; ++a) {
            uint32_t& own = masks[static_cast<std::size_t>(std::countr_zero(members[a].bit))];
            uint32_t m = own;
            for (uint32_t rest = own; rest; rest &= rest - 1) m |= masks[static_cast<std::size_t>(std::countr_zero(rest))];
            if (m != own) {
                own = m;
                changed = true;
            }
        }
    }
    // The units are written to only here, after the one way out that returns false, so the caller
    // can still start over with untouched masks.
    for (std::size_t a = 0; a < count; ++a)
        members[a].unit->aiGroupMask = masks[static_cast<std::size_t>(std::countr_zero(members[a].bit))];
    return true;
}

// Gives each own unit a mask of the units it acts with. Distance is measured between group points:
// the previous position for a unit in contact or under attack, otherwise the position of its goal,
// otherwise its move target. The quick form is tried first; with literalSteps set, or when it
// gives up, the pairwise loops below do the work.
void CBtlAlgoCommon::BuildGroupMasks() {
    auto groupPoint = [&](const CUnitFormation& u) {
        Vec2 p = u.moveTarget;
        if (u.aiGoal) p = PosOf(u.aiGoal);
        if (u.contactLists && (!u.contactLists[kListContacts].Empty() || !u.contactLists[kListAttackers].Empty()))
            p = u.previousPosition;
        return p;
    };
    if (!world->units->Context().literalSteps && BuildGroupMasksOnce(groupPoint)) return;
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) U(n).aiGroupMask = 1u << (U(n).unitIndex & 31);
    for (BtlNode* a = ownUnits.Head(); a; a = a->next) {
        CUnitFormation& A = U(a);
        // A unit that is out looks for no partners and starts with its own bit, though others may
        // still take it in.
        if (A.IsOut()) continue;
        const bool quiet = A.contactLists && A.contactLists[kListContacts].Empty() && A.contactLists[kListAttackers].Empty();
        const Vec2 pa = groupPoint(A);
        for (BtlNode* b = ownUnits.Head(); b; b = b->next) {
            CUnitFormation& B = U(b);
            const bool sameGoal = A.aiGoal && quiet && B.aiGoal == A.aiGoal;
            if (sameGoal || ZoneDistance(*world, pa, groupPoint(B)) <= 204800) A.aiGroupMask |= 1u << (B.unitIndex & 31);
        }
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (BtlNode* a = ownUnits.Head(); a; a = a->next) {
            CUnitFormation& A = U(a);
            uint32_t m = A.aiGroupMask;
            for (BtlNode* b = ownUnits.Head(); b; b = b->next)
                if (A.aiGroupMask & (1u << (U(b).unitIndex & 31))) m |= U(b).aiGroupMask;
            if (m != A.aiGroupMask) {
                A.aiGroupMask = m;
                changed = true;
            }
        }
    }
}

// Orders the units of the mask to a place, leaving out slots without an active unit and units that
// cannot get there. If slots 0, 1 and 3 are asked and 1 cannot move there, the command carries
// 0b1001. With nobody left no command is posted.
void CBtlAlgoCommon::PostRush(uint32_t mask, Vec2 p, int32_t side) {
    uint32_t movable = 0;
    for (uint32_t m = mask; m; m &= m - 1) {
        const int32_t i = std::countr_zero(m);
        CUnitFormation* u = world->units->GetActiveUnit(i);
        if (u && CanMoveTo(p, u)) movable |= 1u << i;
    }
    if (movable) PostAiCommand(*world, kCmdRush, static_cast<int32_t>(movable), p.x, p.y, side, true);
}

// Turns an object into a command for the units in the mask: a charge at an enemy object, a move
// for the rest. An own unit as the object matches neither the own-object nor the enemy branch and
// ends in the plain move to its position at the bottom.
void CBtlAlgoCommon::OrderToObject(uint32_t mask, IBtlFocusableObj* o, int32_t side, bool approach) {
    if (!o || mask == 0) return;
    const int32_t kind = o->GetKind();
    if (CUnitFormation* e = AsUnit(o); e && e->side != side) {
        // An enemy unit on its way to a headquarters is met by moving to where it stands now
        // instead of by a charge.
        if (const IBtlFocusableObj* t = e->OrderTarget(); t && t->GetKind() == kBtlObjHeadQuarters) {
            PostRush(mask, e->position, side);
            return;
        }
    }
    if (kind != kBtlObjUnit && o->GetSide() == side) {
        if (kind == kBtlObjHeadQuarters) {
            auto* hq = static_cast<CBtlObjHeadQuarters*>(o);
            if (!approach) {
                const Vec2 p = hq->guard[GetBattlefieldLayout(world->scene->mapCode) == 8 ? 4 : 0];
                // On this path the units are ordered singly, with one command for each, and only
                // those still in ownUnits.
                for (BtlNode* n = ownUnits.Head(); n; n = n->next)
                    if (mask & (1u << (U(n).unitIndex & 31))) PostRush(1u << (U(n).unitIndex & 31), p, side);
                return;
            }
            // Units that all have order kind 6 already get no new command. Slots without an active
            // unit do not count against this.
            bool allThere = true;
            for (uint32_t m = mask; m; m &= m - 1) {
                CUnitFormation* u = world->units->GetActiveUnit(std::countr_zero(m));
                if (u && OrderKind(*u) != 6) allThere = false;
            }
            if (!allThere) PostRush(mask, hq->position, side);
            return;
        }
        if (kind == kBtlObjGate) {
            auto* g = static_cast<CBtlObjDoor*>(o);
            // Unit step in the direction the gate faces. The place aimed for lies 400 << 10 =
            // 409600 from the gate that way, and the walk over the grid shortens it if something
            // is in between.
            static constexpr Vec2 kFacing[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            const Vec2 f = kFacing[std::clamp(g->orientation, 0, 3)];
            const Vec2 offset{f.x * (400 << 10), f.y * (400 << 10)};
            Vec2 end{g->position.x + offset.x, g->position.y + offset.y};
            Vec2 hit;
            if (world->grid && world->grid->IsBuilt()) {
                if (FindFirstBlocked(*world->grid, g->position, end, hit, nullptr, kQueryStraight)) end = hit;
                // The walk goes over the ground grid: before a gate by the
                // field's edge it ends in the edge's last cell, not on a point
                // beyond it (which no route reaches: the units sent there
                // would stand on the order for good).
                end = CBtlGroundGrid::OntoGrid(end);
            }
            // If that place falls on the ground of either headquarters, the point at half the
            // distance, 204800, is taken instead, counted from the gate and not from where the
            // walk ended.
            if (CellFlagsAt(*world, end) & (kCellHq0 | kCellHq1))
                end = {g->position.x + offset.x / 2, g->position.y + offset.y / 2};
            PostRush(mask, end, side);
            return;
        }
        PostRush(mask, PosOf(o), side);
        return;
    }
    if (kind >= kBtlObjUnit && kind <= kBtlObjGate && o->GetSide() != side) {
        // The charge command names its target by one number: units by their index, headquarters 32
        // and 33, gates from 34 and forts from 38. Gate 2 becomes 36 and fort 3 becomes 41. The
        // ranges must not overlap, so a longer row of one kind would need new offsets.
        int32_t number = -1;
        if (kind == kBtlObjUnit) number = o->GetUnitIndex();
        if (kind == kBtlObjHeadQuarters) number = 32 + std::clamp(o->GetSide(), 0, 1);
        if (kind == kBtlObjGate) number = 34 + static_cast<CBtlBaseObj*>(o)->index;
        if (kind == kBtlObjFort) {
            auto* f = static_cast<CBtlObjFort*>(o);
            // A fort of type 9 or one with no durability left is not charged; the units move onto
            // it.
            if (f->fortType == 9 || f->durability <= 0) {
                PostRush(mask, f->position, side);
                return;
            }
            number = 38 + f->index;
        }
        // If the attack is not possible nothing is posted, yet IssueOrders still counts these
        // units as served and does not try their route or goal.
        if (!CanAttack(*world->units, mask, o)) return;
        PostAiCommand(*world, kCmdCharge, static_cast<int32_t>(mask), number, 0, side, true);
        return;
    }
    PostRush(mask, PosOf(o), side);
}

// Each unit is served by the first step that fits: target, then rally route, then goal. The done
// mask has one bit per slot and keeps a unit that was served from getting a second order in the
// same cycle.
void CBtlAlgoCommon::IssueOrders(int32_t side) {
    uint32_t done = 0;
    // 1. Units keeping their orders are left out.
    for (BtlNode* n = ownUnits.Head(); n;) {
        BtlNode* next = n->next;
        if (U(n).aiFlags & kAiKeep) ownUnits.Remove(-2, n->item);
        n = next;
    }
    auto bit = [](const CUnitFormation& u) { return 1u << (u.unitIndex & 31); };
    // 2. Targets.
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        if ((done & bit(u)) || !u.aiTarget) continue;
        uint32_t group = bit(u);
        if (!(u.aiFlags & kAiAlone))
            for (BtlNode* m = ownUnits.Head(); m; m = m->next) {
                CUnitFormation& v = U(m);
                // Units with the same target and the same approach flag share one command. The
                // flag has to agree because OrderToObject takes a single value for the whole mask.
                if (!(done & bit(v)) && v.aiTarget == u.aiTarget && (v.aiFlags & kAiApproach) == (u.aiFlags & kAiApproach))
                    group |= bit(v);
            }
        OrderToObject(group, u.aiTarget, side, (u.aiFlags & kAiApproach) != 0);
        done |= group;
    }
    // 3. Rallies.
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        const AiRoute* route = MovePoint(u);
        if ((done & bit(u)) || !route) continue;
        const Vec2 p = world->map->GetRetreatPoint(u, route);
        const Vec2 cell = PositionToCell(p);
        const GroundCell* c = world->grid && world->grid->IsBuilt() ? &world->grid->CellAt(cell.x, cell.y) : nullptr;
        CBtlObjDoor* gate = nullptr;
        // For side 0 a rally point may lie on a gate cell. If that gate still stands, the order
        // goes to the gate object; a gate with no durability left is simply walked through to the
        // point.
        if (side == 0 && c && (c->flags & kCellGate))
            for (int g = 0; g < 4; ++g)
                if (CBtlObjDoor* d = GetGate(*world, g); d && IsCellInGate({std::clamp(cell.x, 64, 191), std::clamp(cell.y, 64, 191)}, *d))
                    gate = d;
        if (gate && gate->durability > 0)
            OrderToObject(bit(u), gate, 0, false);
        else
            PostRush(bit(u), p, side);
        done |= bit(u);
        // Collects the units on this route, including those already served by a target. The
        // command to keep together is posted only if the set differs from the unit's present
        // linkMask, so an unchanged group is not ordered anew each cycle.
        uint32_t same = 0;
        for (BtlNode* m = ownUnits.Head(); m; m = m->next)
            if (MovePoint(U(m)) == route) same |= bit(U(m));
        if (same != u.linkMask)
            PostAiCommand(*world, kCmdKeepWith, u.unitIndex, static_cast<int32_t>(same), 0, side,
                          world->scene->paused != 0);
    }
    // 4. Goals.
    for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        if ((done & bit(u)) || !u.aiGoal) continue;
        uint32_t group = bit(u);
        if (!(u.aiFlags & kAiAlone))
            for (BtlNode* m = ownUnits.Head(); m; m = m->next) {
                CUnitFormation& v = U(m);
                if (!(done & bit(v)) && v.aiGoal == u.aiGoal && (v.aiFlags & kAiApproach) == (u.aiFlags & kAiApproach))
                    group |= bit(v);
            }
        const bool approach = (u.aiFlags & kAiApproach) != 0;
        IBtlFocusableObj* goal = u.aiGoal;
        bool handled = false;
        // For an own gate with durability above 100, units with one of the 0x600 bits are spread
        // over the approach slots of the point, and the rest go to the gate itself. The slots are
        // chosen by the point of the unit that opened the group. Without such slots the whole
        // group gets the ordinary order below.
        if (goal->GetKind() == kBtlObjGate && goal->GetSide() == side && static_cast<CBtlObjDoor*>(goal)->durability > 100) {
            const CBtlAlgoMapInfo& map = *world->map;
            int32_t count = 0;
            for (int k = 0; k < map.approachUsed; ++k)
                if (map.approachInfo[static_cast<std::size_t>(k)].point == u.aiPointId) ++count;
            if (count > 0) {
                handled = true;
                int32_t next = 0;
                for (BtlNode* m = ownUnits.Head(); m; m = m->next) {
                    CUnitFormation& v = U(m);
                    if (!(group & bit(v))) continue;
                    if (TroopKindWord34(*world, v) & 0x600) {
                        // Hands out the slots in turn: with 2 slots, three units get 0, 1 and 0.
                        // The inner loop then looks for the slot with that number among those
                        // belonging to the point.
                        int32_t want = next++ % count, seen = 0;
                        for (int k = 0; k < map.approachUsed; ++k) {
                            if (map.approachInfo[static_cast<std::size_t>(k)].point != u.aiPointId) continue;
                            if (seen++ == want) {
                                OrderToObject(bit(v), const_cast<CBtlObjPoint*>(&map.approachSlots[static_cast<std::size_t>(k)]),
                                              side, approach);
                                break;
                            }
                        }
                    } else {
                        OrderToObject(bit(v), goal, side, approach);
                    }
                }
            }
        }
        if (!handled) OrderToObject(group, goal, side, approach);
        done |= group;
    }
}

}  // namespace battle
