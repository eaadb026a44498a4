// The handlers of the battle commands: moves, rushes, waypoints, attacks and
// charges, keep-with, reserve, tactics, secret plans, single combats and
// their results. Every argument is checked: a bad command does nothing (a
// debug line says why).
#include "battle/units/UnitCommands.h"

#include <algorithm>

#include "battle/core/BattleDirections.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitRules.h"
#include "frame/system/Log.h"

namespace battle {

namespace {


// Both edges count as inside, so 0 and kFieldLimit themselves are accepted.
bool InsideField(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x <= kFieldLimit && y <= kFieldLimit; }

uint64_t g_refused = 0;

// Bad commands are counted; the first few are logged.
void Refuse(const BattleCommand& c, const char* why) {
    // The post-increment counts a refusal even when it isn't logged: calls 1 to 16 read 0 to 15
    // and write a line, the 17th reads 16 and returns.
    if (g_refused++ >= 16) return;
    GetErrLog().Writef("battle command %d refused: %s (%d, %d, %d)\n", c.kind, why, c.args[0], c.args[1], c.args[2]);
}

// Reads the whole unit's melee list, which UpdateContacts rebuilds only on full refreshes, so the
// answer can be as old as the last one. A unit without lists counts as not engaged.
bool LeaderEngaged(const CUnitFormation& u) { return u.contactLists && !u.contactLists[kListMelee].Empty(); }

bool OnOwnHeadquartersGround(const CUnitFormation& u, Vec2 p) {
    CBtlGroundGrid* g = UnitGrid(u);
    return g && (g->CellOfPoint(p).flags & (u.side == 0 ? kCellHq0 : kCellHq1));
}

// A zone distance of 255 between the leader's cell and the point's cell means there is no way.
// Without a grid or its path tables nothing counts as unreachable, so orders still go through.
bool Unreachable(const CUnitFormation& u, Vec2 p) {
    CBtlGroundGrid* g = UnitGrid(u);
    if (!g || !g->HasPathTables()) return false;
    Vec2 leader;
    u.GetPosition(leader);
    return g->GetZoneDistanceValue(g->CellOfPoint(leader), g->CellOfPoint(p)) == 255;
}

// The rush mode bits of a unit: 0x4000 (not for troop kinds with flag 0x1000)
// and bit 2 toward headquarters ground or with enemies in contact.
int32_t RushMode(const CUnitFormation& u, bool headquartersGround) {
    const bool noRush = (GetTroopKindFacts(u.context->troopKinds, u.troopKind).word34 & 0x1000u) != 0;
    int32_t mode = noRush ? 0 : 0x4000;
    const bool quick = u.context->scene && u.context->scene->quick;
    bool enemies = false, objects = false;
    // Each contact sets one of the two marks: a unit sets enemies, anything else, a null item
    // included, sets objects.
    for (BtlNode* n = u.contactLists ? u.contactLists[kListContacts].Head() : nullptr; n; n = n->next)
        (n->item && n->item->GetKind() == kBtlObjUnit ? enemies : objects) = true;
    // Headquarters ground gives bit 2 even to a kind that lacks 0x4000, so such a unit gets 4 and
    // an ordinary one 0x4004. In a quick scene, or off that ground, only enemy contact can add the
    // bit: never for those kinds, and not for side 1 while an object is in contact too.
    if (headquartersGround && !quick)
        mode |= 4;
    else if (enemies && !(u.side == 1 && objects) && !noRush)
        mode |= 4;
    return mode;
}

// Runs after MoveTo and after the caller has stored its new target. So each branch drops only the
// other order type's marks: a move forgets the object and target of an attack, an attack forgets
// the move point but keeps the approachObject just set.
void ResetForOrder(CUnitFormation& u, int32_t kind) {
    if (kind == kCmdMove || kind == kCmdRush) {
        u.approachObject = nullptr;
        u.commandedTarget = nullptr;
    } else {
        u.flags &= ~kUnitHasMoveTarget;
    }
    u.ClearRouteA();
    u.ClearRouteB();
    u.flags &= ~kUnitApproaching;
    u.orderCounters = {};
    // Only a stopped timer is started: 0 becomes 5000, while one standing at 2000 keeps its 2000.
    if (u.orderTimer == 0) u.orderTimer = 5000;
    u.ResetOrders();
    // Rush and charge leave the waypoint display as it was.
    if (kind == kCmdMove || kind == kCmdAttack) u.displayFlags |= kDisplayWaypoints;
}

}  // namespace

uint64_t RefusedBattleCommands() { return g_refused; }

IBtlFocusableObj* TargetOfNumber(UnitManager& m, int32_t number) {
    // A number in range still gives null when GetActiveUnit has no unit for it, so callers must
    // test the result.
    if (number >= 0 && number < 32) return m.GetActiveUnit(number);
    CBtlObjManager* o = m.Context().objects;
    if (!o) return nullptr;
    // The offset picks the entry: 33 gives headquarters 1, 35 gate 1 and 43 fort 5. An entry may
    // itself be null.
    if (number == 32 || number == 33) return o->headquartersBySide[static_cast<std::size_t>(number - 32)];
    if (number >= 34 && number < 38) return o->gates[static_cast<std::size_t>(number - 34)];
    if (number >= 38 && number < 44) return o->forts[static_cast<std::size_t>(number - 38)];
    return nullptr;
}

// Not a pure test, because the last branch moves troops. Call it only when the order is really
// meant, and once per unit and order.
bool CanMoveTo(Vec2 p, CUnitFormation* u) {
    if (!u || !u->InUse() || u->IsOut()) return false;
    if (Unreachable(*u, p)) return false;
    if (!OnOwnHeadquartersGround(*u, p)) {
        // Repeating the move a unit already has is pointless and refused, but only while its order
        // stack is at 0 and it is out of melee. An engaged unit may be given the same point again.
        if (!LeaderEngaged(*u) && u->orders && u->orders->top == 0 && (u->flags & kUnitHasMoveTarget) &&
            u->moveTarget == p)
            return false;
        return !(p == u->position);
    }
    // On its own headquarters ground a unit that isn't at home yet may always go, even when the
    // point equals its present position.
    if (u->OrderState() != kOrderAtHome) return true;
    if (BattleState* s = const_cast<BattleState*>(u->context->scene)) {
        const std::size_t i = static_cast<std::size_t>(u->side & 1);
        // The sum is made in 64 bits, so it cannot wrap before Sat32 brings it back to the pool's
        // range.
        s->reservePool[i] = Sat32(int64_t{s->reservePool[i]} + u->troops);
    }
    // With the troops at 0, a second call adds nothing more to the pool.
    u->troops = 0;
    return false;
}

bool CanUnitAttack(CUnitFormation* u, IBtlFocusableObj* t) {
    if (!u || !t || !u->InUse() || u->IsOut()) return false;
    Vec2 at;
    // GetPosition both fills the local and returns the point, so the reachability test uses where
    // the target stands now.
    if (Unreachable(*u, t->GetPosition(at))) return false;
    // An idle unit already approaching this very object would only get the same order again.
    if (u->OrderState() == kOrderIdle && u->approachObject == t) return false;
    if (t->GetSide() == u->side) return false;
    if (t->GetKind() != kBtlObjUnit) return true;
    // Headquarters, gates and forts have passed by now. A unit is no target while its own order is
    // a stationary one.
    return !IsStationaryOrder(static_cast<CUnitFormation*>(t)->OrderState());
}

// Stops at the first unit that may attack. Mask bits without a listed unit are ignored, and a null
// target gives false because CanUnitAttack refuses it.
bool CanAttack(UnitManager& m, uint32_t mask, IBtlFocusableObj* t) {
    const BtlList* all = m.GetAllUnits();
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        auto* u = static_cast<CUnitFormation*>(n->item);
        if (((mask >> (u->unitIndex & 31)) & 1u) && CanUnitAttack(u, t)) return true;
    }
    return false;
}

namespace {

// The next node is read after f returns, so f must not take the unit out of the all-units list.
template <class F>
void ForMask(UnitManager& m, uint32_t mask, F f) {
    const BtlList* all = m.GetAllUnits();
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        auto* u = static_cast<CUnitFormation*>(n->item);
        if ((mask >> (u->unitIndex & 31)) & 1u) f(*u);
    }
}

void ExecuteMove(UnitManager& m, const BattleCommand& c, bool rush) {
    const Vec2 p{c.args[1], c.args[2]};
    // Checked before the reserve is touched, so a bad point draws no troops.
    if (!InsideField(p.x, p.y)) return Refuse(c, "point outside the field");
    // From here the mask returned by the reserve step counts, not the one in the command: it picks
    // the units that move and fills their escort masks.
    const uint32_t mask = m.ReplenishUnitsFromReserve(static_cast<uint32_t>(c.args[0]));
    bool headquartersGround = false;
    if (CBtlGroundGrid* g = m.Context().grid; g && g->IsBuilt())
        headquartersGround = (g->CellOfPoint(p).flags & (kCellHq0 | kCellHq1)) != 0;
    ForMask(m, mask, [&](CUnitFormation& u) {
        // False also covers a unit that has just handed its troops to the reserve; it gets no move
        // order.
        if (!CanMoveTo(p, &u)) return;
        // A unit in melee can't rush, but a plain move may still pull it out.
        if (rush && LeaderEngaged(u)) return;
        if (!rush && (u.displayFlags & kDisplaySelectable)) {
            u.commandedPoint = p;
            u.flags |= kUnitHasDestination;
            u.commandedTarget = nullptr;
        }
        if (u.MoveTo(rush ? RushMode(u, headquartersGround) : 0, p)) {
            u.moveTarget = p;
            u.flags |= kUnitHasMoveTarget;
        }
        ResetForOrder(u, rush ? kCmdRush : kCmdMove);
        // The other units of the order become the escort, even those refused above: for mask 0x7,
        // unit 1 keeps 0x5.
        u.escortMask = mask & ~(1u << (u.unitIndex & 31));
    });
}

void ExecuteAttack(UnitManager& m, const BattleCommand& c, bool charge) {
    if (c.args[1] < 0 || c.args[1] > 43) return Refuse(c, "target number");
    IBtlFocusableObj* t = TargetOfNumber(m, c.args[1]);
    if (!t) return Refuse(c, "no such target");
    Vec2 at;
    t->GetPosition(at);
    int32_t base = 0;
    // Only a target unit standing on a restricted cell gives mode bit 32; for headquarters, gates
    // and forts the base stays 0.
    if (CBtlGroundGrid* g = m.Context().grid; g && g->IsBuilt() && t->GetKind() == kBtlObjUnit)
        base = (g->CellOfPoint(at).flags & kCellRestricted) ? 32 : 0;
    const uint32_t mask = static_cast<uint32_t>(c.args[0]);
    bool headquartersGround = false;
    if (CBtlGroundGrid* g = m.Context().grid; g && g->IsBuilt())
        headquartersGround = (g->CellOfPoint(at).flags & (kCellHq0 | kCellHq1)) != 0;
    ForMask(m, mask, [&](CUnitFormation& u) {
        if (!CanUnitAttack(&u, t)) return;
        if (u.displayFlags & kDisplaySelectable) {
            u.commandedTarget = t;
            u.flags |= kUnitHasDestination;
        }
        int32_t mode = base;
        // Attack type 0 loses the restricted-cell bit (0x20 is the 32 set above). A charge then
        // adds its rush bits, so another type charging in contact with enemies can reach 0x20 |
        // 0x4004 = 0x4024.
        if (u.attackType == 0) mode &= ~0x20;
        if (charge) mode |= RushMode(u, headquartersGround);
        // Set before ResetForOrder, which keeps approachObject for attacks and charges.
        if (u.MoveTo(mode, at)) u.approachObject = t;
        ResetForOrder(u, charge ? kCmdCharge : kCmdAttack);
        u.escortMask = mask & ~(1u << (u.unitIndex & 31));
    });
}

// One function serves every installed command kind; user is the manager that
// InstallUnitCommandHandlers put in the table.
void Handle(void* user, const BattleCommand& c, int32_t row, bool marked) {
    auto& m = *static_cast<UnitManager*>(user);
    BattleState* s = m.Scene();
    IBattleDirections* d = m.Context().directions;
    (void)row;
    switch (c.kind) {
    case kCmdMove: return ExecuteMove(m, c, false);
    case kCmdRush: return ExecuteMove(m, c, true);
    case kCmdAddWaypoint:
        if (!InsideField(c.args[1], c.args[2])) return Refuse(c, "point outside the field");
        ForMask(m, static_cast<uint32_t>(c.args[0]), [&](CUnitFormation& u) {
            if (u.IsOut()) return;
            u.AddRouteAPoint({c.args[1], c.args[2]});
            u.displayFlags |= kDisplayWaypoints;
        });
        return;
    case kCmdClearWaypoints:
        // Unlike adding a waypoint, clearing also reaches units that are out.
        ForMask(m, static_cast<uint32_t>(c.args[0]), [](CUnitFormation& u) {
            u.ClearRouteA();
            u.ClearRouteB();
            u.displayFlags &= ~kDisplayWaypoints;
        });
        return;
    case kCmdAttack: return ExecuteAttack(m, c, false);
    case kCmdCharge: return ExecuteAttack(m, c, true);
    case kCmdKeepWith: {
        CUnitFormation* u = c.args[0] >= 0 && c.args[0] < 32 ? m.GetActiveUnit(c.args[0]) : nullptr;
        if (!u) return Refuse(c, "unit");
        const uint32_t mask = static_cast<uint32_t>(c.args[1]);
        uint32_t escort = 0;
        // A side owns 16 slots, so side 1 looks at bits 16 to 31 and bits of the other side have
        // no effect.
        for (int32_t i = u->side * 16; i < u->side * 16 + 16; ++i)
            if (((mask >> i) & 1u) && m.GetActiveUnit(i)) escort = 1u << i;
        u->escortMask = escort & ~(1u << (u->unitIndex & 31));
        return;
    }
    case kCmdReserve: m.ReplenishUnitsFromReserve(static_cast<uint32_t>(c.args[0])); return;
    case kCmdTactic: {
        if (c.args[0] < 0 || c.args[0] > 31 || !m.GetActiveUnit(c.args[0])) return Refuse(c, "unit");
        // The tactic plays in its short form outside an ordinary battle and
        // while the player has the tactic cut-ins switched off.
        const int32_t brief = (s && s->kind != 0) || m.cutInOption == 0 ? 1 : 0;
        if (!d) return;
        // A marked command during a hold is applied at once; otherwise the direction is queued as
        // a request.
        if (marked && s && s->hold)
            d->ApplyBtlDirectionAtOnce(kDirTactic, c.args[0], 0);
        else
            d->PostBtlDirectionRequest(kDirTactic, brief, c.args[0], 0, 0);
        return;
    }
    case kCmdSecretPlan: {
        const int32_t side = c.args[0], plan = c.args[1];
        if (side < 0 || side > 1 || !((plan >= 10 && plan <= 19) || (plan >= 30 && plan <= 34)))
            return Refuse(c, "side or plan");
        if (!s) return;
        // Stored before the directions are looked at, so the plan counts even in a battle that has
        // none.
        s->secretPlan[static_cast<std::size_t>(side)] = plan;
        if (!d) return;
        if (marked && s->hold)
            d->ApplyBtlDirectionAtOnce(kDirSecretPlan, side, plan);
        else
            d->PostBtlDirection(kDirSecretPlan, side, plan, 0);
        return;
    }
    case kCmdSingleCombat: {
        if (s && s->hold) return;
        CUnitFormation* a = c.args[0] >= 0 && c.args[0] < 32 ? m.GetActiveUnit(c.args[0]) : nullptr;
        CUnitFormation* b = c.args[1] >= 0 && c.args[1] < 32 ? m.GetActiveUnit(c.args[1]) : nullptr;
        if (!a || !b || a->side == b->side) return Refuse(c, "units");
        // RunSingleCombat gets the side 0 unit first, whichever way round the command named the
        // two.
        if (a->side > b->side) std::swap(a, b);
        DuelOutcome out;
        // An offline duel carries the player's duel switch as it stood when the duel was posted.
        const int32_t carried = s && !IsOnlineKind(s->kind) ? c.args[2] : kDuelSwitchNotCarried;
        if (!m.SingleCombat() || !m.SingleCombat()->RunSingleCombat(*a, *b, carried, out)) return;
        if (m.IsReplaying()) return;  // the recording carries the result
        const int32_t args[3] = {out.winner, out.loser, out.lifeDifference};
        // Stamped for the next frame: the log plays it there live, and a
        // replay, which holds it from the start, plays it at the same tick.
        if (s) m.PostBattleCommandAt(kCmdSingleCombatResult, args, 0, true, s->stepCount + 1);
        return;
    }
    case kCmdSingleCombatResult: {
        if (c.args[0] == -1 && c.args[1] == -1) return;  // a tie records nothing
        CUnitFormation* w = c.args[0] >= 0 && c.args[0] < 32 ? m.GetActiveUnit(c.args[0]) : nullptr;
        CUnitFormation* l = c.args[1] >= 0 && c.args[1] < 32 ? m.GetActiveUnit(c.args[1]) : nullptr;
        if (!w || !l || w == l) return Refuse(c, "units");
        // Both fighters store the same three words, winner, loser and life difference, so each can
        // tell its part by comparing numbers.
        for (CUnitFormation* u : {w, l})
            if (u->duel) u->duel[0] = c.args[0], u->duel[1] = c.args[1], u->duel[2] = c.args[2];
        return;
    }
    case kCmdWithdraw:
        if (c.args[0] < -1 || c.args[0] > 19) return Refuse(c, "withdrawal code");
        // In an online battle a valid withdrawal does nothing and isn't counted as refused.
        if (s && !IsOnlineKind(s->kind)) m.WithdrawArmy(c.args[0]);
        return;
    case kCmdSurrender:
        if (c.args[0] < 0 || c.args[0] > 1) return Refuse(c, "side");
        if (s && s->kind != 0) m.SurrenderSide(c.args[0]);
        return;
    default: return;
    }
}

}  // namespace

void InstallUnitCommandHandlers(UnitManager& m) {
    BattleCommandHandlers t;
    // Kinds 1 to 15 share Handle; kCmdNone13 keeps the table's default entry.
    for (int32_t k = 1; k <= 15; ++k)
        if (k != kCmdNone13) t.handler[k] = &Handle;
    t.user = &m;
    SetBattleCommandHandlers(t);
}

void RemoveUnitCommandHandlers(UnitManager& m) {
    // The table is shared, so it is emptied only while it still belongs to this manager; a table
    // installed since by another manager stays.
    if (GetBattleCommandHandlers().user == &m) SetBattleCommandHandlers(BattleCommandHandlers{});
}

}  // namespace battle
