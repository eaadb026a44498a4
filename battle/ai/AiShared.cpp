/*
 * Supplies the measurements and tests that battle AI code builds its decisions on: unit strength,
 * grid and zone lookups, headquarters occupation, data record lookups and command posting. Most
 * functions read the battle through AiWorld, whose grid, objects and database may be null, in
 * which case a neutral value such as 0, false or nullptr comes back. The unit manager gets no such
 * check, so w.units must be set before the unit list and posting functions run. PostAiCommand is
 * where decisions leave as battle commands.
 */
#include <algorithm>

#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "data/GameData.h"
#include "data/records/Military.h"

namespace battle {

// Strength grows with troops and weights attackBase double. With attackBase 100, closeAttack 80,
// defence 120 and 5000 troops, base is 400 / 4 = 100 and 500000 / 56250 gives 8. The floor of 1
// means even an empty unit counts.
int32_t GetUnitPower(const CUnitFormation* u) {
    if (!u) return 1;
    const int64_t base = (2 * int64_t{u->attackBase} + u->closeAttack + u->defence) / 4;
    return Clamp64(base * u->troops / 56250, 1, 255);
}

int32_t ScaleUnitPower(int64_t a, int64_t b) { return Clamp64(a * b / 56250, 1, 255); }

int32_t SumUnitPower(const BtlList& list) {
    int64_t sum = 0;
    for (BtlNode* n = list.Head(); n; n = n->next) {
        // Null items are dropped here because GetUnitPower would score them as 1.
        const CUnitFormation* u = AsUnit(n->item);
        if (u && !(u->flags & (kUnitLeaderOnly | kUnitOut))) sum += GetUnitPower(u);
    }
    return Sat32(sum);
}

int32_t OrderKind(const CUnitFormation& u) { return u.OrderState(); }
bool IsStationaryOrder(const CUnitFormation& u) {
    const int32_t k = OrderKind(u);
    return k == 6 || k == 14 || k == 20;
}
bool HasObjectOrder(const CUnitFormation& u) {
    const int32_t k = OrderKind(u);
    return k >= 10 && k <= 12;
}
bool IsInactive(const CUnitFormation& u) { return (u.flags & kUnitFateMask) != 0; }

Vec2 PosOf(const IBtlFocusableObj* o) {
    Vec2 p{};
    if (o) o->GetPosition(p);
    return p;
}

// Shifts a cell number by 64 and holds it in 0..127: 64 gives 0, 190 gives 126, and 191 or more
// gives 127.
int32_t ClampGridIndex(int32_t cell) { return cell < 64 ? 0 : cell > 190 ? 127 : cell - 64; }

Vec2 PositionToCell(Vec2 p) { return {(p.x >> 10) / 50, (p.y >> 10) / 50}; }

// Takes an index with the 64 already subtracted, so it is not the direct inverse of
// PositionToCell. The 3225 is 64 * 50 plus half a cell, giving the cell's centre: index 0 maps to
// 3225 << 10, which PositionToCell turns into 64.
Vec2 CellToWorld(Vec2 c) { return {(50 * c.x + 3225) << 10, (50 * c.y + 3225) << 10}; }

const GroundCell* CellOf(const AiWorld& w, Vec2 p) {
    if (!w.grid || !w.grid->IsBuilt()) return nullptr;
    const Vec2 c = PositionToCell(p);
    return &w.grid->CellAt(c.x, c.y);
}

uint32_t CellFlagsAt(const AiWorld& w, Vec2 p) {
    const GroundCell* c = CellOf(w, p);
    return c ? c->flags : 0;
}

int32_t ZoneSteps(const AiWorld& w, Vec2 a, Vec2 b) {
    const GroundCell* ca = CellOf(w, a);
    const GroundCell* cb = CellOf(w, b);
    // A missing grid also yields 0, so callers cannot tell it from a zone value of 0.
    if (!ca || !cb) return 0;
    return w.grid->GetZoneDistanceValue(*ca, *cb);
}

int64_t ZoneDistance(const AiWorld& w, Vec2 a, Vec2 b) { return int64_t{ZoneSteps(w, a, b)} * kZoneStep; }

bool IsInnerArea(const AiWorld& w, Vec2 a, Vec2 b) {
    const GroundCell* ca = CellOf(w, a);
    const GroundCell* cb = CellOf(w, b);
    if (!ca || !cb) return false;
    // True when b's area bits are a strict subset of a's: 0b010 lies inside 0b110, while 0b011 or
    // an equal mask does not.
    return cb->area != ca->area && (cb->area & ~ca->area) == 0;
}

CBtlObjHeadQuarters* GetHeadquarters(const AiWorld& w, int32_t side) {
    if (!w.objects || side < 0 || side > 1) return nullptr;
    return w.objects->headquartersBySide[static_cast<std::size_t>(side)];
}

CBtlObjDoor* GetGate(const AiWorld& w, int32_t index) {
    if (!w.objects || index < 0 || index > 3) return nullptr;
    return w.objects->gates[static_cast<std::size_t>(index)];
}

bool IsRulerSlot(const BattleState& s, int32_t slot) { return slot == s.firstRulerSlot || slot == s.lastRulerSlot; }

// Bit i of the result marks attack type i as a wanted target. Rule 3 wants none and rule 2 all
// four; otherwise type 0 picks 1, type 1 picks 2 and 3, type 2 picks 0, and type 3 picks nothing.
// Rule 1 adds the unit's own type, so type 0 gives 0b0011.
uint32_t AdvantageMask(int32_t rule, int32_t attackType) {
    if (rule == 3) return 0;
    uint32_t m = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const bool set = rule == 2 || (rule == 1 && i == attackType) || (attackType == 0 && i == 1) ||
                         (attackType == 1 && (i == 2 || i == 3)) || (attackType == 2 && i == 0);
        if (set) m |= 1u << i;
    }
    return m;
}

int32_t TargetRule(const CUnitFormation& u) { return u.targetRule >= 0 && u.targetRule <= 3 ? u.targetRule : 0; }

uint32_t AdvantageMask(const CUnitFormation& u) { return AdvantageMask(TargetRule(u), u.attackType); }

namespace {
bool OnHeadquartersGround(const AiWorld& w, const CUnitFormation& u, int32_t side) {
    const CBtlObjHeadQuarters* hq = GetHeadquarters(w, side);
    if (!hq) return false;
    const uint32_t f = CellFlagsAt(w, u.position);
    // Either test is enough, so without a built grid the point test alone decides.
    return (f & (side == 0 ? kCellHq0 : kCellHq1)) != 0 || IsPointInHeadQuarters(u.position, *hq);
}
}  // namespace

// Side must be 0 or 1, since the enemy is taken as 1 - side. The list is cleared first, so old
// entries never survive, even when there are no enemies.
void CollectEnemiesOnHeadquartersGround(const AiWorld& w, int32_t side, BtlList& out) {
    out.Clear();
    const BtlList* enemies = w.units->GetUnitList(1 - side);
    for (BtlNode* n = enemies ? enemies->Head() : nullptr; n; n = n->next) {
        CUnitFormation* u = AsUnit(n->item);
        if (u && !IsInactive(*u) && !u->IsOut() && OnHeadquartersGround(w, *u, side)) out.Add(0, u, false);
    }
}

bool EnemiesOnHeadquartersGround(const AiWorld& w, int32_t side) {
    const BtlList* enemies = w.units->GetUnitList(1 - side);
    for (BtlNode* n = enemies ? enemies->Head() : nullptr; n; n = n->next) {
        CUnitFormation* u = AsUnit(n->item);
        // Same conditions as in CollectEnemiesOnHeadquartersGround; change both together, or this
        // answer and that list will disagree.
        if (u && !IsInactive(*u) && !u->IsOut() && OnHeadquartersGround(w, *u, side)) return true;
    }
    return false;
}

const CTactics* TacticRecord(const AiWorld& w, int32_t id) {
    // Negative ids must stop here, because the unsigned cast below would turn -1 into 4294967295.
    if (!w.db || id < 0) return nullptr;
    return const_cast<CGameData*>(w.db)->GetTacticsElement().GetTactics(static_cast<uint32_t>(id));
}

int32_t TacticCost(const AiWorld& w, const CUnitFormation& u) {
    const CTactics* t = TacticRecord(w, u.GetTacticId());
    return t ? t->Get(TacticsField::commandCost) : 0;
}

int32_t TroopKindWord34(const AiWorld& w, const CUnitFormation& u) {
    if (!w.db) return 0;
    return static_cast<int32_t>(GetTroopKindFacts(&const_cast<CGameData*>(w.db)->GetHeikaElement(), u.troopKind).word34);
}

int32_t TroopKindMobility(const AiWorld& w, const CUnitFormation& u) {
    if (!w.db) return 0;
    const CHeika* h = const_cast<CGameData*>(w.db)->GetHeikaElement().GetHeika(static_cast<uint32_t>(u.troopKind));
    return h ? h->Get(HeikaField::mobility) : 0;
}

// Either of the two bits in 0x600 is sufficient.
bool IsPointTroop(const AiWorld& w, const CUnitFormation& u) { return (TroopKindWord34(w, u) & 0x600) != 0; }

int32_t Leadership(const CUnitFormation& u) { return u.entry ? u.entry->leadership : 0; }

int32_t SideUnitCount(const AiWorld& w, int32_t side) {
    const BtlList* l = w.units->GetUnitList(side);
    return l ? l->Count() : 0;
}

int32_t SideStrength(const AiWorld& w, int32_t side, int32_t troops, bool atLeastOne) {
    const BtlList* l = w.units->GetUnitList(side);
    int64_t sum = 0, lead = 0;
    int32_t n = 0;
    for (BtlNode* p = l ? l->Head() : nullptr; p; p = p->next) {
        const CUnitFormation* u = AsUnit(p->item);
        if (!u) continue;
        // No flags are tested, so units that SumUnitPower skips do count here.
        sum += GetUnitPower(u);
        lead += Leadership(*u);
        ++n;
    }
    // Adds the given troops as one more unit led at the side's average leadership: leaderships 70,
    // 80 and 91 average 80, and 5000 troops then add 400000 / 56250 = 7. The check prevents
    // division by zero, so an empty side gains nothing from troops.
    if (n > 0) sum += ScaleUnitPower(troops, lead / n);
    // Each counted unit adds at least 1, so atLeastOne only matters for a side without units.
    return atLeastOne ? Sat32(std::max<int64_t>(sum, 1)) : Sat32(sum);
}

void PostAiCommand(AiWorld& w, int32_t kind, int32_t a0, int32_t a1, int32_t a2, int32_t side, bool paused) {
    const int32_t args[3] = {a0, a1, a2};
    // A withdrawal of a side the player owns is his to confirm, as at the mini map's button.
    if (kind == kCmdWithdraw) {
        // Only a0 is passed on for a withdrawal. If the post returns false, the observer below is
        // not notified.
        if (!w.units->PostWithdrawal(a0, side, paused)) return;
    } else {
        w.units->PostBattleCommand(kind, args, side, paused);
    }
    if (w.postObserver) w.postObserver(w.postUser, AiPost{w.scene ? w.scene->tickCount : 0, side, kind, {a0, a1, a2}});
}

void SlotEntered(AiWorld& w, const char* owner, const char* slot) {
    if (w.slotObserver) w.slotObserver(w.slotUser, owner, slot);
}

}  // namespace battle
