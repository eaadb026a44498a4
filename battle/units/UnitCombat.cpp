// A unit's combat values, its attacks on units, headquarters, forts and
// gates, the damage it takes, and its tactic and splash candidates.
#include <algorithm>
#include <climits>

#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/stats/BattleStatistics.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"
#include "data/GameData.h"
#include "data/Military.h"

namespace battle {

namespace {

uint32_t Word(const CTactics* t, int w) {
    const uint8_t* r = t->Record() + 4 * w;
    return static_cast<uint32_t>(r[0]) | static_cast<uint32_t>(r[1]) << 8 | static_cast<uint32_t>(r[2]) << 16 |
           static_cast<uint32_t>(r[3]) << 24;
}

// The tactic class of a unit: its attack type, or its troop kind for siege.
int32_t TacticClass(const CUnitFormation& u) { return u.attackType == 3 ? u.troopKind : u.attackType; }

bool Applies(const CTactics* t, const CUnitFormation& u) {
    const int32_t c = TacticClass(u);
    return c >= 0 && c <= 4 && Word(t, 29 + c) != 0;
}

}  // namespace

int32_t LeaderLevel(const CUnitFormation& u) {
    CBtlGroundGrid* g = UnitGrid(u);
    Vec2 p;
    return g ? g->CellOfPoint(u.GetPosition(p)).level : 0;
}

uint32_t LeaderFlags(const CUnitFormation& u) {
    CBtlGroundGrid* g = UnitGrid(u);
    Vec2 p;
    return g ? g->CellOfPoint(u.GetPosition(p)).flags : 0;
}

const CTactics* TacticOf(const CUnitFormation& u, int32_t id) {
    if (!u.context || !u.context->db || id < 0) return nullptr;
    return const_cast<CGameData*>(u.context->db)->GetTacticsElement().GetTactics(static_cast<uint32_t>(id));
}

void CollectTacticTargets(CUnitFormation& u) {
    if (!u.contactLists) return;
    u.contactLists[kListTactic].Clear();
    if (IsStationaryOrder(u.OrderState()) || (u.flags & (kUnitLeaderOnly | kUnitStopped))) return;
    const CTactics* t = TacticOf(u, u.GetTacticId());
    if (!t) return;
    const int32_t mode = static_cast<int32_t>((Word(t, 20) >> 9) & 7u);
    const int64_t range = int64_t{static_cast<int32_t>(Word(t, 22) & 0x1FFFFFu)} << 10;
    const int32_t id = t->Get(TacticsField::id);
    if (mode == 3) {
        if (Applies(t, u)) u.contactLists[kListTactic].Add(0, &u, false);
        return;
    }
    if (mode > 2) return;
    UnitManager* m = u.context->units;
    const BtlList* all = m ? m->GetAllUnits() : nullptr;
    Vec2 ul;
    u.GetPosition(ul);
    const int32_t level = LeaderLevel(u);
    const bool water = (LeaderFlags(u) & kCellRestricted) != 0;
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        auto& v = *static_cast<CUnitFormation*>(n->item);
        if (mode == 0 && v.side != u.side) continue;
        if (mode == 1 && v.side == u.side) continue;
        if (!v.InUse() || v.IsLeaderOnly() || !Applies(t, v)) continue;
        if (LeaderLevel(v) != level && !water && !(LeaderFlags(v) & kCellRestricted)) continue;
        Vec2 vl;
        const int32_t d = BattleDistance(ul, v.GetPosition(vl));
        if (d > range) continue;
        if (id == 31 && !(v.flags & kUnitConfused) && !v.lockedTarget) continue;
        if ((id == 32 || id == 33 || id == 34 || id == 44) && v.effectLevel == 3) continue;
        u.contactLists[kListTactic].Add(d, &v, false);
    }
}

void CollectSplashTargets(CUnitFormation& u) {
    if (!u.contactLists) return;
    u.contactLists[kListSplash].Clear();
    const uint32_t w34 = GetTroopKindFacts(u.context ? u.context->troopKinds : nullptr, u.troopKind).word34;
    if (!(w34 & 0x1800u) || IsStationaryOrder(u.OrderState()) || (u.flags & (kUnitLeaderOnly | kUnitStopped))) return;
    IBtlFocusableObj* t = u.OrderTarget();
    if (!t || t->GetKind() != kBtlObjUnit) return;
    UnitManager* m = u.context->units;
    const BtlList* enemies = m ? m->GetUnitList(1 - (u.side & 1)) : nullptr;
    Vec2 ul;
    u.GetPosition(ul);
    const int64_t radius = int64_t{Param(1158)} * 1024;
    const int32_t level = LeaderLevel(u);
    const bool water = (LeaderFlags(u) & kCellRestricted) != 0;
    for (BtlNode* n = enemies ? enemies->Head() : nullptr; n; n = n->next) {
        auto& v = *static_cast<CUnitFormation*>(n->item);
        if (!v.InUse() || v.IsLeaderOnly() || &v == t) continue;
        if (LeaderLevel(v) != level && !water && !(LeaderFlags(v) & kCellRestricted)) continue;
        Vec2 vl;
        const int32_t d = BattleDistance(ul, v.GetPosition(vl));
        if (d < radius) u.contactLists[kListSplash].Add(d, &v, false);
    }
}

}  // namespace battle

// --- combat values ---------------------------------------------------------------------------------

namespace battle {

TroopValues GetTroopValues(const CHeikaElement* kinds, int32_t troopKind) {
    TroopValues v;
    const CHeika* h = kinds && troopKind >= 0 ? kinds->GetHeika(static_cast<uint32_t>(troopKind)) : nullptr;
    if (!h) return v;
    v.exists = true;
    v.attackType = h->Get(HeikaField::lineage);
    v.c1 = h->Get(HeikaField::attack);
    v.c2 = h->Get(HeikaField::rangedAttack);
    v.c5 = h->Get(HeikaField::destruction);
    v.c3 = h->Get(HeikaField::defense);
    v.speed = h->Get(HeikaField::mobility);
    v.reach = h->Get(HeikaField::range);
    v.baseDelay = h->Get(HeikaField::preAttackTime);
    v.hitPeriod = h->Get(HeikaField::postAttackTime);
    const int32_t charge = h->Get(HeikaField::heikaValue12);
    v.chargePeriod = charge >= 0x20000 ? charge - 0x40000 : charge;
    v.effectKind = h->Get(HeikaField::specialAttack);
    v.word34 = GetTroopKindFacts(kinds, troopKind).word34;
    v.splash = (v.word34 & 0x1800u) != 0;
    v.noCharge = (v.word34 & 0x100u) != 0;
    return v;
}

int32_t GetSideTechnologyBonus(const BattleState* scene, const CGameData* db, int32_t side, int32_t index,
                               int32_t* levelOut) {
    if (levelOut) *levelOut = 0;
    if (!scene || !scene->setup || !db || index < 0 || index >= 22) return 0;
    const int32_t level = scene->setup->forceValues[side >= 0 && side <= 1 ? side : 0][index];
    const CTechnology* t = const_cast<CGameData*>(db)->GetTechnologyElement().GetTechnology(static_cast<uint32_t>(index));
    if (level == 0 || !t) return 0;
    if (levelOut) *levelOut = level;
    const uint8_t* r = t->Record();
    const int32_t base = static_cast<int8_t>(r[212]), step = static_cast<int8_t>(r[213]);
    return std::max<int32_t>(0, Sat32(base + int64_t{step} * (level - 1)));
}

int32_t TechBonus(const CUnitFormation& u, int32_t index) {
    if (!u.context) return 0;
    return GetSideTechnologyBonus(u.context->scene, u.context->db, u.side, index, nullptr);
}

namespace {

struct EffectSums {
    int64_t attackBase = 0, attack = 0, defence = 0, siege = 0, hitPeriod = 0;
    int64_t speedFactor = 10, rateFactor = 10, sightFactor = 10;
};

EffectSums SumEffectBonuses(const CUnitFormation& u) {
    EffectSums b;
    for (const EffectSlot& s : u.effectSlots) {
        if (!s.tactic) continue;
        b.attackBase += 5 * s.attackBase;
        b.attack += 5 * s.attack;
        b.defence += 5 * s.defence;
        b.siege += 5 * s.siege;
        b.hitPeriod += 100 * s.hitPeriod;
        b.speedFactor = Sat32(b.speedFactor * s.speedFactor / 10);
        b.rateFactor = Sat32(b.rateFactor * s.rateFactor / 10);
        b.sightFactor = Sat32(b.sightFactor * s.sightFactor / 10);
    }
    return b;
}

}  // namespace

uint32_t GatherSupportEffects(CUnitFormation& u) {
    uint32_t flags = 0;
    u.largeFort = 0;
    const CBtlObjManager* o = u.context ? u.context->objects : nullptr;
    if (!o) return 0;
    Vec2 leader;
    u.GetPosition(leader);
    const uint32_t w34 = GetTroopKindFacts(u.context->troopKinds, u.troopKind).word34;
    for (const CBtlObjFort* f : o->forts) {
        if (!f || f->durability <= 0) continue;
        if (f->side == u.side) {
            bool covers = false;
            if (f->fortType >= 0 && f->fortType <= 5) {
                covers = true;
                u.largeFort = 1;
            } else if (f->fortType >= 6 && f->fortType <= 8 && !u.IsLeaderOnly()) {
                covers = BattleDistance(leader, f->position) < int64_t{f->visionRange} * 1000;
            }
            if (covers)
                for (int i = 0; i < kFortFlags; ++i)
                    if (f->abilityFlags[i]) flags |= 1u << i;
        } else if (f->abilityFlags[6] && u.troopKind != 3 && u.troopKind != 4 && !(w34 & 1u)) {
            flags |= 1u << 6;
        }
    }
    return flags;
}

int32_t CUnitFormation::RecalcCombatParams() {
    if (!context) return 0;
    const TroopValues tv = GetTroopValues(context->troopKinds, troopKind);
    const BattleState* s = context->scene;
    CBtlGroundGrid* g = UnitGrid(*this);
    Vec2 leader;
    GetPosition(leader);
    IBtlFocusableObj* target = OrderTarget();
    const uint32_t cOwn = g ? g->CellOfPoint(leader).flags : 0;
    uint32_t cTgt = cOwn;
    if (target && target->GetKind() == kBtlObjUnit && g) {
        Vec2 tp;
        cTgt = g->CellOfPoint(target->GetPosition(tp)).flags;
    }
    // 2. Supports and effects.
    supportFlags = GatherSupportEffects(*this);
    auto sup = [&](int i) { return ((supportFlags >> i) & 1u) != 0; };
    const int32_t wasSupported = support;
    support = (sup(8) && attackType == 0) || (sup(9) && attackType == 2) || (sup(10) && attackType == 1) ? 1 : 0;
    newlySupported = support && !wasSupported ? 1 : 0;
    const EffectSums bonus = SumEffectBonuses(*this);
    // 3. Attack delay.
    const bool missile = (flags & kUnitMissileMode) != 0;
    if (missile && target) {
        Vec2 tp;
        target->GetPosition(tp);
        int64_t sp = 1, base = 0;
        Vec2 from = leader;
        if ((attackType == 0 && troopKind == 12) || attackType == 2) {
            sp = 512, base = 800;
        } else if (attackType == 0) {
            sp = 128, base = 1200;
        } else if (attackType == 3 && troopKind == 4) {
            sp = 384, base = 800;
            if (siegeSoldier) from = siegeSoldier->position;
        }
        const int64_t d = BattleDistance(from, tp);
        attackDelay = Sat32(d / sp / 100 * 100 + base);
    } else if (missile) {
        attackDelay = tv.baseDelay;
    } else {
        attackDelay = 0;
    }
    // 4. Periods.
    hitPeriod = std::max<int32_t>(1, Sat32(int64_t{tv.hitPeriod} + bonus.hitPeriod));
    chargePeriod = std::max<int32_t>(5000, tv.chargePeriod);
    chargeStrikePeriod = (skillState & 8) ? chargePeriod : (skillState & 4) ? Sat32(int64_t{chargePeriod} * 2) : INT32_MAX;
    // 5. Bases.
    const bool confused = (flags & kUnitConfused) != 0;
    const int64_t f = confused ? Param(183) : 10;
    const int64_t l = confused && HasSkill(17) ? Param(204) : 0;
    const int64_t gr = (cOwn & kCellKind80000) ? Param(188) : 10;
    leadershipBase = Sat32(int64_t{std::max(1, entry ? entry->leadership : 0)} * (f + l) / 10 * gr / 10);
    attackBase = Sat32((f + l) * std::max<int64_t>(1, int64_t{GetEffectiveStat1()} + bonus.attackBase) / 10 * gr / 10 +
                       (ActivePlan(*this, side) == 17 ? Param(197) : 0));
    // 6. Close values.
    const int64_t e = (troopKind == 3 || troopKind == 4) && HasSkill(16) ? Param(202) : 0;
    const int32_t b1index = attackType == 0 ? 0 : attackType == 1 ? 3 : attackType == 2 ? 6 : -1;
    const int64_t b1 = TechBonus(*this, b1index);
    const int64_t s1 = sup(0) ? Param(551) : 0, s2 = sup(11) ? Param(869) : 0;
    closeBase = std::max<int32_t>(1, Sat32(int64_t{tv.c1} * leadershipBase / 10 + b1 + e));
    closeAttack = std::max<int32_t>(1, Sat32(int64_t{tv.c1} * attackBase / 10 + bonus.attack + s1 + b1 + e + s2));
    // 7. Missile values.
    int64_t t = 10;
    if ((cOwn | cTgt) & kCellKind2000)
        t = Param(185);
    else if (!(cOwn & kCellRestricted) && (cTgt & kCellRestricted))
        t = Param(186);
    missileBase = std::max<int32_t>(1, Sat32((int64_t{tv.c2} * leadershipBase / 10 + b1) * t / 10 + e));
    missileAttack =
        std::max<int32_t>(1, Sat32((int64_t{tv.c2} * attackBase / 10 + b1 + bonus.attack) * t / 10 + s1 + e + s2));
    // 8. Defence.
    const int32_t b3index = attackType == 0 ? 1 : attackType == 1 ? 4 : attackType == 2 ? 7 : -1;
    const int64_t b3 = TechBonus(*this, b3index);
    defenceBase = std::max<int32_t>(1, Sat32(int64_t{tv.c3} * leadershipBase / 10 + b3 + e));
    defence = std::max<int32_t>(1, Sat32(int64_t{tv.c3} * attackBase / 10 + bonus.defence + b3 + s1 + e + s2)) +
              ((skillState & 2) ? Param(156) : 0);
    // 9. Speed.
    int64_t v;
    if (IsLeaderOnly()) {
        v = Param(195);
    } else {
        bool meleeUnit = false;
        for (BtlNode* n = contactLists ? contactLists[kListMelee].Head() : nullptr; n && !meleeUnit; n = n->next)
            if (n->item && n->item->GetKind() == kBtlObjUnit &&
                !(static_cast<CUnitFormation*>(n->item)->flags & kUnitMissileMode))
                meleeUnit = true;
        const int64_t d1 = meleeUnit ? 2 : 1, d2 = confused ? 2 : 1;
        const int64_t b5 = attackType == 1 ? TechBonus(*this, 5) : 0;
        const int64_t k12 = HasSkill(12) ? Param(199) : 10;
        const int64_t fm = (flags & kUnitFastMarch) ? Param(246) : 10;
        v = int64_t{tv.speed} * (b5 + 100) * fm * k12 / (d1 * d2 * 10000);
        v = std::max<int64_t>(v, Param(249));
        const int64_t o = sup(2) ? Param(625) : 100;
        v = v * std::min<int64_t>(15, o * bonus.speedFactor / 100) / 10;
    }
    flags &= ~0x40u;
    if (ActivePlan(*this, 1 - side) == 18) {
        v = v * Param(198) / 100;
        flags |= 0x40u;
    }
    v = std::min<int64_t>(v, Param(214)) * 1024;
    if (ActivePlan(*this, side) == 34) v += int64_t{Param(733)} * 1024;
    speed = Sat32(v);
    // 10. Siege.
    const int64_t c = (OrderState() == kOrderAtHome ? startingTroops : troops) / 5000;
    const int64_t k15 = HasSkill(15) ? Param(201) : 10;
    const int32_t b9index = attackType == 0 ? 2 : attackType == 3 ? 9 : -1;
    const int64_t b9 = TechBonus(*this, b9index);
    siegeBase = std::max<int32_t>(1, Sat32((int64_t{tv.c5} * leadershipBase / 100 + c) * k15 / 10 + b9 + e));
    siegeAttack = std::max<int32_t>(1, Sat32((int64_t{tv.c5} * attackBase / 100 + bonus.siege + c) * k15 / 10 + b9 + e)) +
                  (ActivePlan(*this, side) == 31 ? Param(729) : 0);
    // 11. Reach.
    const int64_t q = HasSkill(14) ? Param(200) : 10;
    reach = Sat32((int64_t{troopKind == 2 ? TechBonus(*this, 8) : 0} + tv.reach) * 50 / 10 * bonus.rateFactor * 1024 * q / 10);
    // 12. Sight.
    const int64_t i3 = GetEffectiveStat3();
    const int64_t vv = sup(7) ? Param(552) : 100;
    sightRange = Sat32((i3 * i3 / 20 + 400) * bonus.sightFactor * vv / 1000);
    // 13. Attrition.
    supportDrain = 0;
    const int32_t st = OrderState();
    const int32_t tick = s ? s->tickCount : 0;
    if ((frenzyTime > 0 || sup(6)) && !IsLeaderOnly() && !IsStationaryOrder(st)) {
        supportDrain = 1;
        if (tick > 0 && EveryParam(tick, 554) && s) {
            const int64_t sideValue = s->totalTroops[static_cast<std::size_t>(side & 1)];
            const int64_t a = DivAtLeast1(DivAtLeast1(sideValue * Param(562), Param(561)), 2) * troops;
            ApplyDamage(std::max<int32_t>(1, Sat32(DivAtLeast1(a, Param(179)))));
        }
    }
    // 14. Field healing.
    supportHeal = 0;
    if (sup(5) && st == kOrderInFort && wounded > 0 && s) {
        supportHeal = 1;
        if (EveryParam(tick, 555)) {
            int64_t sum = 0;
            if (UnitManager* m = context->units)
                if (const BtlList* l = m->GetUnitList(side))
                    for (BtlNode* n = l->Head(); n; n = n->next) sum += static_cast<CUnitFormation*>(n->item)->maximumTroops;
            const int64_t a = DivAtLeast1(int64_t{s->totalTroops[static_cast<std::size_t>(side & 1)]} * wounded, Param(561));
            Heal(std::max<int32_t>(1, Sat32(DivAtLeast1(DivAtLeast1(a, 2) * maximumTroops, sum))));
        }
    }
    // 15. Rescue.
    if (rescue && IsLeaderOnly()) return 0;
    if (sup(3) && IsLeaderOnly()) {
        rescue = 1;
        return 1;
    }
    rescue = 0;
    return 0;
}

int32_t CUnitFormation::ApplyDamage(int32_t amount) {
    const int32_t losses = std::clamp(amount, 0, std::max(0, troops));
    troops -= losses;
    wounded = Sat32(int64_t{wounded} + int64_t{losses} * Param(160) / 100);
    if (unitIndex >= 0 && unitIndex < 36) {
        BattleUnitRecord& r = GetBattleStatistics().units[unitIndex];
        r.troopsLost = Sat32(int64_t{r.troopsLost} + losses);
    }
    return losses;
}

int32_t CUnitFormation::ApplyDamageNoWounded(int32_t amount) {
    const int32_t losses = std::clamp(amount, 0, std::max(0, troops));
    troops -= losses;
    if (unitIndex >= 0 && unitIndex < 36) {
        BattleUnitRecord& r = GetBattleStatistics().units[unitIndex];
        r.troopsLost = Sat32(int64_t{r.troopsLost} + losses);
    }
    return losses;
}

void CUnitFormation::Heal(int32_t amount) {
    const int32_t h = std::max(0, std::min({amount, wounded, maximumTroops - troops}));
    troops += h;
    wounded -= h;
}

void CUnitFormation::SampleDamageRatio() {
    const std::size_t c = static_cast<std::size_t>(damageCursor & 7);
    damageRatios[c] = damageTaken > 0 ? Sat32((int64_t{damageTaken} + troops) / damageTaken) : 32767;
    if (damageRatios[c] < 30) {
        heavyLosses = 1;
    } else {
        int64_t sum = 0;
        for (int32_t r : damageRatios) sum += r;
        heavyLosses = sum / 8 < 40 ? 1 : 0;
    }
    damageCursor = (damageCursor + 1) % 8;
    damageTaken = 0;
}

}  // namespace battle
