// The kept combat values of a unit standing as its quick key found it: the
// state step asks them of every unit every tick, so they are inline here,
// in the state step's own frame (UnitCombat.cpp works out the rest).
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/StatePass.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"

namespace battle::keptcombat {

// The combat values a key stands for, in the memo's order (copied field by
// field, the copies unrolled). The order is the unit's own: fields that lie
// side by side there are copied as blocks.
template <int32_t CUnitFormation::*... Fields>
struct CombatValueFields {
    static constexpr std::size_t kCount = sizeof...(Fields);
    static void Save(const CUnitFormation& u, std::array<int32_t, kCount>& to) {
        std::size_t i = 0;
        ((to[i++] = u.*Fields), ...);
    }
    static void Load(CUnitFormation& u, const std::array<int32_t, kCount>& from) {
        std::size_t i = 0;
        ((u.*Fields = from[i++]), ...);
    }
};
using CombatValues =
    CombatValueFields<&CUnitFormation::sightRange, &CUnitFormation::attackDelay, &CUnitFormation::hitPeriod,
                      &CUnitFormation::attackBase, &CUnitFormation::closeAttack, &CUnitFormation::defence,
                      &CUnitFormation::missileAttack, &CUnitFormation::reach, &CUnitFormation::siegeAttack,
                      &CUnitFormation::speed, &CUnitFormation::leadershipBase, &CUnitFormation::closeBase,
                      &CUnitFormation::defenceBase, &CUnitFormation::missileBase, &CUnitFormation::siegeBase,
                      &CUnitFormation::chargePeriod, &CUnitFormation::chargeStrikePeriod>;
static_assert(CombatValues::kCount == std::tuple_size_v<decltype(CombatValueMemo::values)>);

// The unit's quick key (see CombatQuickKey) field by field through `f`
// (f(keyField, value): a copy or a compare, false to stop), when the case is the
// common one: inside a state pass, no effect, with an entry and a scene.
// `kShared`: the fields the state step's quiet key holds as well (the pass
// serial, the entry, its words, the plans, the skill states and the side) and
// whether an effect runs are asked; a compare leaves them out only when they
// are known to hold (see KeysAgree).
// The quick key's target point without a missile attack on a target.
constexpr Vec2 kNoAim{INT32_MIN, INT32_MIN};

template <bool kShared, class Key, class F>
inline bool QuickCombatFields(const CUnitFormation& u, const FortSupportTable* forts, Key& k, F f) {
    const UnitContext& c = *u.context;
    const BattleState* s = c.scene;
    const BattleUnitEntry* e = u.entry;
    if (!forts || !e || !s) return false;
    if constexpr (kShared)
        if (AnyEffect(u)) return false;
    CBtlGroundGrid* g = c.grid && c.grid->IsBuilt() ? c.grid : nullptr;
    // The leader's position as GetPosition tells it (inline: asked of every unit every tick).
    const Vec2 leader = u.leaderSoldier ? u.leaderSoldier->position : u.position;
    const uint32_t cell = !g ? 0u : u.leaderSoldier ? u.leaderSoldier->cellMemo.Get(*g, leader).flags : g->CellOfPoint(leader).flags;
    static_assert(sizeof(s->activePlan) == sizeof(uint64_t));
    constexpr std::size_t kSkills = offsetof(BattleUnitEntry, skills);
    const uint32_t flags = u.flags & (kUnitMissileMode | kUnitConfused | kUnitLeaderOnly | kUnitFastMarch);
    // The leader's point itself only where a small fort's vision asks it (see FortSupportTable::Gather).
    const bool seen = ((forts->smallSides >> (u.side & 1)) & 1u) && !(flags & kUnitLeaderOnly);
    // The current order, read once for its state and its target (nothing here changes it).
    const OrderEntry* order = u.CurrentOrder();
    if (!(f(k.leader, seen ? leader : Vec2{}) && f(k.ownCell, cell) && f(k.flags, flags) &&
          f(k.kindAndType, Pair(u.troopKind, u.attackType)) &&
          f(k.siegeTroops, static_cast<int32_t>(((order ? order->state : 0) == kOrderAtHome ? u.startingTroops : u.troops) / 5000)) &&
          f(k.skills[0], WordAt(e, kSkills + 12 * sizeof(int32_t))) &&
          f(k.skills[1], WordAt(e, kSkills + 14 * sizeof(int32_t))) &&
          f(k.skills[2], WordAt(e, kSkills + 16 * sizeof(int32_t)))))
        return false;
    if constexpr (kShared)
        if (!(f(k.pass, forts->serial) && f(k.plans, WordAt(s->activePlan.data(), 0)) &&
              f(k.skillState, u.skillState & (2u | 4u | 8u)) &&
              f(k.leadershipWar, WordAt(e, offsetof(BattleUnitEntry, leadership))) &&
              f(k.intelligence, WordAt(e, offsetof(BattleUnitEntry, intelligence))) && f(k.side, u.side) &&
              f(k.entry, static_cast<const void*>(e))))
            return false;
    // The target and the melee: what the values ask of them (as the full key holds it).
    IBtlFocusableObj* target = order ? order->objectB : nullptr;
    const BtlNode* melee = u.contactLists ? u.contactLists[kListMelee].Head() : nullptr;
    if (!target && !melee) return f(k.target, 0);
    int32_t fighting = 0;
    for (const BtlNode* n = melee; n && !fighting; n = n->next)
        if (n->item && n->item->GetKind() == kBtlObjUnit && !(static_cast<CUnitFormation*>(n->item)->flags & kUnitMissileMode))
            fighting = 1;
    uint32_t targetCell = cell;
    Vec2 at{};
    if (target) {
        target->GetPosition(at);
        if (g && target->GetKind() == kBtlObjUnit) {
            const CUnitSoldier* l = static_cast<CUnitFormation*>(target)->leaderSoldier;
            targetCell = l && l->position == at ? const_cast<CUnitSoldier*>(l)->cellMemo.Get(*g, at).flags : g->CellOfPoint(at).flags;
        }
    }
    // A missile attack on a target measures its delay from the leader (a siege engine's soldier) to the
    // target; without one the target's point is none, a point no unit or object stands on.
    const bool aims = target && (flags & kUnitMissileMode);
    const Vec2 from = !aims ? Vec2{} : u.attackType == 3 && u.troopKind == 4 && u.siegeSoldier ? u.siegeSoldier->position : leader;
    return f(k.target, 1) && f(k.targetCell, targetCell) && f(k.melee, fighting) && f(k.to, aims ? at : kNoAim) &&
           f(k.from, from);
}

template <bool kShared>
inline bool QuickCombatKeyHolds(const CUnitFormation& u, const FortSupportTable* forts, const CombatQuickKey& k) {
    return QuickCombatFields<kShared>(u, forts, k, [](const auto& field, auto v) { return field == v; });
}

// Whether the quiet key and the quick key hold the same pass serial, entry,
// entry words, plans, skill states (as the quick key asks them) and side
// (StateQuietMemo::agrees, worked out wherever either key is written). Within
// a state step nothing after the quiet key's check writes these or starts an
// effect: the pass's table stands, the entry and its stats are the set-up's,
// the side is the unit's own, effects and plans start only in the skill
// states (before the check), the combos and the directions' step (the order
// steps and the figures' steps post no direction that could be applied at
// once), and the skill states change only in the steps before the check and
// when an effect starts or ends (with none running, ending the effects ends
// nothing). So when the quiet key held at the step's start (no effect ran
// then) and the two agree, those fields of the quick key hold too and still
// no effect runs.
inline bool KeysAgree(const StateQuietKey& q, const CombatQuickKey& k) {
    return q.pass == k.pass && q.entry == k.entry && q.plans == k.plans && q.leadershipWar == k.leadershipWar &&
           q.intelligence == k.intelligence && (q.skillState & (2u | 4u | 8u)) == k.skillState && q.side == k.side;
}

// The support's attrition, the field healing and the rescue past the common case.
int32_t SupportAttritionRuns(CUnitFormation& u);

// The support's attrition, the field healing and the rescue, from the support
// flags as they stand; 1 the first time a leader-only unit is rescued.
// `kept`: known to run outside the literal steps (a state pass's table was given).
template <bool kept = false>
inline int32_t SupportAttrition(CUnitFormation& u) {
    // Without frenzy or a rescue, and with none of the three asked for as the unit
    // stands (the drain's flag off or the unit leader-only or stationary, the
    // healing's off or the unit out of a fort or unwounded, the rescue's off or the
    // unit with troops), all three are off (the literal steps ask them one by one).
    const uint32_t f = u.supportFlags;
    if (u.frenzyTime <= 0 && !u.rescue && (kept || !u.context->literalSteps)) {
        // None of the three flags: nothing more to ask (the common case).
        if (!(f & (1u << 6 | 1u << 5 | 1u << 3))) {
            u.supportDrain = u.supportHeal = 0;
            return 0;
        }
        const bool leaderOnly = u.IsLeaderOnly();
        const int32_t st = u.OrderState();
        if ((!(f & 1u << 6) || leaderOnly || IsStationaryOrder(st)) && (!(f & 1u << 5) || st != kOrderInFort || u.wounded <= 0) &&
            (!(f & 1u << 3) || !leaderOnly)) {
            u.supportDrain = u.supportHeal = 0;
            return 0;
        }
    }
    return SupportAttritionRuns(u);
}

// RecalcCombatParams inside a state pass (its table, null outside one or
// under the literal steps): the values and the support as the quick key kept
// them, else worked out in full. `sharedHeld`: the quiet key held at the
// state step's start and agrees with the quick key (see KeysAgree).
inline int32_t RecalcCombatParamsIn(CUnitFormation& u, const FortSupportTable* pass, bool sharedHeld = false) {
    const FortSupportTable* forts = u.side == 0 || u.side == 1 ? pass : nullptr;
    // The quick memo is made valid only beside the values' memo, and both are
    // reset together (the values' memo is never made invalid alone).
    const CombatQuickMemo& q = u.combatMemo.quick;
    if (q.valid && (sharedHeld ? QuickCombatKeyHolds<false>(u, forts, q.key) : QuickCombatKeyHolds<true>(u, forts, q.key))) {
        u.newlySupported = q.support && !u.support ? 1 : 0;
        u.supportFlags = q.supportFlags;
        u.largeFort = q.largeFort;
        u.support = q.support;
        CombatValues::Load(u, u.combatMemo.values);
        u.flags = (u.flags & ~0x40u) | u.combatMemo.flag40;
        // A pass's table is given only outside the literal steps.
        return SupportAttrition<true>(u);
    }
    return u.RecalcCombatParamsFully(forts);
}

}  // namespace battle::keptcombat
