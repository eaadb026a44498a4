// A unit's tactic effects, its per-tick state step and the leader's fate.
#include <algorithm>
#include <cstddef>

#include "battle/core/BattleDirections.h"
#include "battle/core/BattleState.h"
#include "battle/stats/BattleStatistics.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include <vector>
#include "battle/scene/ScenePresentation.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/CombatQuick.h"
#include "battle/units/FormationTables.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"
#include "data/AdjustParam.h"
#include "data/records/Military.h"
#include "battle/core/BattleRandom.h"

namespace battle {

void Cue(const CUnitFormation& u, int32_t kind, int32_t a, int32_t b) {
    if (u.context && u.context->presentation) u.context->presentation->UnitCue(kind, u.unitIndex, a, b);
}

int32_t ActivePlan(const CUnitFormation& u, int32_t side) {
    const BattleState* s = u.context ? u.context->scene : nullptr;
    return s ? s->activePlan[static_cast<std::size_t>(side & 1)] : -1;
}
int32_t SelectedPlan(const CUnitFormation& u, int32_t side) {
    const BattleState* s = u.context ? u.context->scene : nullptr;
    return s ? s->secretPlan[static_cast<std::size_t>(side & 1)] : -1;
}
int32_t TickCount(const CUnitFormation& u) {
    const BattleState* s = u.context ? u.context->scene : nullptr;
    return s ? s->tickCount : 0;
}

namespace {

uint32_t EffectWord(const CTactics* t) {
    if (!t) return 0;
    const uint8_t* r = t->Record();
    return static_cast<uint32_t>(r[112]) | static_cast<uint32_t>(r[113]) << 8 | static_cast<uint32_t>(r[114]) << 16 |
           static_cast<uint32_t>(r[115]) << 24;
}
int32_t TacticIdOf(const CTactics* t) { return t ? t->Get(TacticsField::id) : -1; }
bool Hides(const CTactics* t) { return (EffectWord(t) >> 25) & 1u; }
bool Provokes(const CTactics* t) { return (EffectWord(t) >> 26) & 1u; }
bool Stops(const CTactics* t) { return (EffectWord(t) >> 22) & 1u; }

}  // namespace

void ReleaseLock(CUnitFormation& u) {
    if (u.lockedTarget && u.contactLists) u.contactLists[kListLocked].Remove(-2, u.lockedTarget);
    u.lockedTarget = nullptr;
    u.skillState &= ~(2u | 8u);
    u.frenzyTime = 0;
}

void EndEffect(CUnitFormation& u, int32_t slot) {
    if (slot < 0 || slot >= kEffectSlots) return;
    EffectSlot& s = u.effectSlots[static_cast<std::size_t>(slot)];
    if (!s.tactic) return;
    const CTactics* t = s.tactic;
    s.timeLeft = 0;
    s.tactic = nullptr;
    if (Hides(t)) {
        bool other = false;
        for (const EffectSlot& o : u.effectSlots)
            if (o.tactic && Hides(o.tactic)) other = true;
        if (!other && !u.HasSkill(19)) u.flags &= ~kUnitHidden;
    }
    if (Provokes(t) && s.source && s.source == u.lockedTarget) ReleaseLock(u);
    if (Stops(t)) u.flags &= ~kUnitStopped;
    s.source = nullptr;
}

void ClearAllEffects(CUnitFormation& u) {
    for (int32_t i = 0; i < kEffectSlots; ++i) EndEffect(u, i);
}

void RemoveTacticEffects(CUnitFormation& u, int32_t id) {
    for (int32_t i = 0; i < kEffectSlots; ++i)
        if (u.effectSlots[static_cast<std::size_t>(i)].tactic && TacticIdOf(u.effectSlots[static_cast<std::size_t>(i)].tactic) == id)
            EndEffect(u, i);
}

bool HasTacticId(const CUnitFormation& u, int32_t id) {
    for (const EffectSlot& s : u.effectSlots)
        if (s.tactic && TacticIdOf(s.tactic) == id) return true;
    return false;
}

void Reveal(CUnitFormation& u) {
    u.flags &= ~kUnitHidden;
    RemoveTacticEffects(u, 28);
}

int32_t CUnitFormation::GetEffectiveStat(int32_t which) const {
    int64_t v = !entry ? 0 : which == 0 ? entry->leadership : which == 1 ? entry->war : entry->intelligence;
    if (!AnyEffect(*this)) return std::max<int32_t>(1, Sat32(v));
    for (const EffectSlot& s : effectSlots)
        if (s.tactic) v += which == 0 ? s.leadership : which == 1 ? s.war : s.intelligence;
    return std::max<int32_t>(1, Sat32(v));
}

std::array<int32_t, 3> CUnitFormation::GetEffectiveStats() const {
    int64_t v[3] = {entry ? entry->leadership : 0, entry ? entry->war : 0, entry ? entry->intelligence : 0};
    if (AnyEffect(*this))
        for (const EffectSlot& s : effectSlots)
            if (s.tactic) v[0] += s.leadership, v[1] += s.war, v[2] += s.intelligence;
    return {std::max<int32_t>(1, Sat32(v[0])), std::max<int32_t>(1, Sat32(v[1])), std::max<int32_t>(1, Sat32(v[2]))};
}

int32_t ApplyAmbushConfusion(CUnitFormation& u, CUnitFormation& ambusher) {
    if (!(ambusher.flags & kUnitHidden)) return 0;
    if (u.skillState & 0x20) {
        if (BattleRandom(100, u.unitIndex, TickCount(u), 0, 0) < Param(630)) {
            Cue(u, kCueEffect, 57, u.side);
            Cue(u, kCueSound, 181, 0);
            return 0;
        }
    }
    u.flags |= kUnitConfused;
    const int64_t d = int64_t{ambusher.GetEffectiveStat3()} - u.GetEffectiveStat3();
    const int64_t e = d > 0 ? 500 * d : 100 * d;
    u.confusionTime = Sat32(std::max<int64_t>(1000, int64_t{Param(225)} + e));
    return 1;
}

void SpringAmbush(CUnitFormation& u) {
    UnitManager* m = u.context ? u.context->units : nullptr;
    if (!m) return;
    const uint32_t enemies = u.routeContactMask & (u.side == 0 ? 0xFFFF0000u : 0x0000FFFFu);
    for (int32_t i = 0; i < kUnitSlots; ++i) {
        if (!((enemies >> i) & 1u)) continue;
        CUnitFormation* a = m->GetActiveUnit(i);
        if (!a || !(a->flags & kUnitHidden)) continue;
        const BattleState* s = u.context->scene;
        if (m->IsUnitVisibleToPlayer(u.unitIndex)) {
            Cue(u, kCueSound, 152, 0);
            if (s && !s->quickAtStart) {
                Cue(u, kCueEffect, 6, -1);
                Cue(*a, kCueEffect, 54, (s->playerSideMask >> (a->side & 1)) & 1u ? a->side : u.side);
                Cue(*a, kCueVoice, 10, 0);
                Cue(*a, kCueRaiseWindow, 0, 0);
            }
        }
        if (ApplyAmbushConfusion(u, *a)) Cue(u, kCueHint, 0, 0);
        Reveal(*a);
    }
}

namespace {

// A dying soldier's own frame, out of line: the walks below test the bit in
// the soldier's record and keep nothing of it (the test is one instruction).
[[gnu::noinline]] void UpdateDying(CUnitSoldier& s) { s.Update(); }

// The walk of a list from its first dying soldier `n` on, then the walk of
// `then` (if any) from its head as it is when the first walk ends: out of
// line, so the walks up to a dying soldier call nothing.
[[gnu::noinline]] void UpdateFromDying(BtlNode* n, const BtlList* then) {
    for (; n; n = n->next)
        if (auto* s = static_cast<CUnitSoldier*>(n->item); s->state & kSoldierDying) UpdateDying(*s);
    if (then) UpdateFromDying(then->Head(), nullptr);
}

}  // namespace

void CUnitFormation::Update() {
    if (!InUse() || !context || !context->scene) return;
    if (context->scene->tickFlag) troopsSnapshot = troops;
    // The soldiers, then the reserves (two plain walks: asked of every unit every frame).
    // Only a dying soldier's update does anything: one bit test a soldier.
    // (Tried: the array's states scanned under the lists' serials, and the lists'
    // soldiers kept in a vector under their serials: both cost more than the walks;
    // so did testing two soldiers' states or'ed at a time.)
    // A walk finding a dying soldier hands the rest of both walks to UpdateFromDying.
    for (BtlNode* n = soldierList.Head(); n; n = n->next)
        if (static_cast<CUnitSoldier*>(n->item)->state & kSoldierDying) [[unlikely]]
            return UpdateFromDying(n, &reserveList);
    for (BtlNode* n = reserveList.Head(); n; n = n->next)
        if (static_cast<CUnitSoldier*>(n->item)->state & kSoldierDying) [[unlikely]]
            return UpdateFromDying(n, nullptr);
}

namespace {

// The scene's quick flag, as the figure counts ask it.
inline bool QuickScene(const CUnitFormation& u) { return u.context->scene && u.context->scene->quick; }

// The troop kind's formation kind, the size level of the troops and the
// table's figure count for them, kept while the troops and the kind stay
// under one state pass serial (it stands for the quick flag and the two
// tables: see FortSupportTable::Constants; the literal steps, given no pass,
// work them out every time).
[[gnu::noinline]] const FigureCountMemo& WorkOutFiguresForTroops(CUnitFormation& u, const FormationTables& t,
                                                                const FortSupportTable* pass) {
    FigureCountMemo& m = u.figureMemo;
    const bool quick = QuickScene(u);
    m.valid = true;
    m.pass = pass ? pass->serial : 0;
    m.troops = u.troops;
    m.troopKind = u.troopKind;
    m.formationKind = GetTroopKindFacts(u.context->troopKinds, u.troopKind).formationKind;
    m.level = GetFormationSizeLevel(u.troops, u.troopKind, quick);
    m.count = t.Count(m.formationKind, m.level);
    return m;
}
// `pass`: the state pass's table, under which the memo may answer (null under
// the literal steps). The memo's serial is set only where it is made valid
// (never 0 from a pass), and cleared where it is reset. The pass was built
// from the unit's own context and scene (the manager's), so its serial stands
// for `t` and the quick flag as they are now.
inline const FigureCountMemo& FiguresForTroops(CUnitFormation& u, const FormationTables& t, const FortSupportTable* pass) {
    const FigureCountMemo& m = u.figureMemo;
    if (pass && m.pass == pass->serial && m.troops == u.troops && m.troopKind == u.troopKind) return m;
    return WorkOutFiguresForTroops(u, t, pass);
}

// The flags the state step before the orders reads or writes when the quiet
// key may hold: the ones that keep it from holding, confusion, and the status
// icons the life state writes.
constexpr uint32_t kQuietFlags = kUnitLeaderOnly | kUnitOut | kUnitApproaching | kUnitConfused | 0x20u | 0x40u |
                                 kUnitStatusIcon2 | kUnitStatusIcon4;

// The unit as its state step before the orders reads and writes it, field by
// field through `f` (f(keyField, value): a copy or a compare, false to stop), when
// the step may be found to leave it so inside a state pass (see StateQuietKey);
// false otherwise.
template <class Key, class F>
[[gnu::always_inline]] inline bool QuietFields(const CUnitFormation& u, const FortSupportTable* pass, Key& k, F f) {
    const BattleState* s = u.context->scene;
    // An out unit's life state returns at once: whether it is leader-only or
    // approaching and its troops and morale then ask nothing of the step. One at
    // home without troops (and not leader-only) routs nowhere: its life state
    // asks its troops nothing either, and the skill states only whether there
    // are none (the key's troops field tells it). A leader-only one withdraws
    // only in its headquarters (asked here as the life state asks it: nothing
    // before it moves the unit) and rejoins the battle only with troops (the
    // key's troops field again).
    if (!pass || AnyEffect(u) || u.newlySupported || !u.entry || !s) return false;
    if (!(u.flags & kUnitOut)) {
        if ((u.flags & kUnitApproaching) || u.morale <= 0) return false;
        if (u.flags & kUnitLeaderOnly) {
            if (ActivePlan(u, 1 - (u.side & 1)) != 19 && u.IsInOwnHeadquarters(u.position)) return false;
        } else if (u.troops <= 0 && u.OrderState() != kOrderAtHome) {
            return false;
        }
    }
    const BattleUnitEntry* e = u.entry;
    static_assert(sizeof(s->activePlan) == sizeof(uint64_t));
    return f(k.pass, pass->serial) && f(k.entry, static_cast<const void*>(e)) &&
           f(k.fewTroops, u.troops <= 0 ? 2 : int64_t{u.troops} * 4 < u.startingTroops ? 1 : 0) &&
           f(k.flags, u.flags & kQuietFlags) &&
           f(k.skillState, u.skillState) && f(k.effectLevel, u.effectLevel) &&
           f(k.frenzyStun, Pair(u.frenzyTime, u.stunTime)) && f(k.garrisonTimer, u.garrisonTimer) &&
           f(k.confusionTime, u.confusionTime) && f(k.side, u.side) && f(k.plans, WordAt(s->activePlan.data(), 0)) &&
           f(k.leadershipWar, WordAt(e, offsetof(BattleUnitEntry, leadership))) &&
           f(k.intelligence, WordAt(e, offsetof(BattleUnitEntry, intelligence))) &&
           f(k.skills10, WordAt(e, offsetof(BattleUnitEntry, skills) + 10 * sizeof(int32_t)));
}

bool QuietKeyOf(const CUnitFormation& u, const FortSupportTable* pass, StateQuietKey& k) {
    return QuietFields(u, pass, k, [](auto& field, auto v) {
        field = v;
        return true;
    });
}

// Asked of every unit every tick: in its state step's own frame.
[[gnu::always_inline]] inline bool QuietKeyHolds(const CUnitFormation& u, const FortSupportTable* pass, const StateQuietKey& k) {
    return QuietFields(u, pass, k, [](const auto& field, auto v) { return field == v; });
}

// The steps before the orders (the skill states, the effects' tick, the life
// state and the timers), and whether they may be found to rest the next time.
// Out of line: most units rest, and their state step sets up no frame for these.
[[gnu::noinline]] void RunQuietSteps(CUnitFormation& u, const FortSupportTable* pass) {
    const bool literal = u.context->literalSteps;
    StateQuietMemo& quiet = u.combatMemo.quiet;
    StateQuietKey before;
    const bool mayRest = !literal && QuietKeyOf(u, pass, before);
    UpdateSkillStates(u);
    TickEffects(u);
    if (u.newlySupported && u.context->scene && !u.context->scene->quickAtStart && u.context->units &&
        u.context->units->IsUnitVisibleToPlayer(u.unitIndex))
        Cue(u, kCueSupportNotice, 0, 0);
    u.UpdateLifeState();
    // Frenzy, stun, the garrison timer and confusion run down.
    if (u.frenzyTime > 0) {
        u.skillState |= 2u | 8u;
        u.effectLevel = 2;
        u.frenzyTime = std::max(0, u.frenzyTime - 100);
        if (u.frenzyTime == 0) {
            u.skillState &= ~(2u | 8u);
            ReleaseLock(u);
        }
    }
    u.stunTime = std::max(0, u.stunTime - 100);
    u.garrisonTimer = std::max(0, u.garrisonTimer - 100);
    if (u.flags & kUnitConfused) {
        u.confusionTime = std::max(0, u.confusionTime - 100);
        if (u.confusionTime == 0) u.flags &= ~kUnitConfused;
    }
    if (!literal) {
        quiet.valid = mayRest && QuietKeyHolds(u, pass, before);
        if (quiet.valid) quiet.key = before;
        const CombatQuickMemo& q = u.combatMemo.quick;
        quiet.agrees = quiet.valid && q.valid && keptcombat::KeysAgree(before, q.key);
    }
}

}  // namespace

void CUnitFormation::UpdateState() {
    if (!context) return;
    UpdateState(!context->literalSteps && context->units ? context->units->StatePassForts() : nullptr);
}

void CUnitFormation::UpdateState(const FortSupportTable* passIn) {
    if (!InUse() || !context) return;
    // The steps before the orders: when they left the unit as they found it
    // and it is found so again, they would leave it so once more.
    const bool literal = context->literalSteps;
    // Inside a state pass its table tells the battle's constants.
    const FortSupportTable* pass = literal ? nullptr : passIn;
    StateQuietMemo& quiet = combatMemo.quiet;
    const bool rested = !literal && quiet.valid && QuietKeyHolds(*this, pass, quiet.key);
    if (!rested) [[unlikely]]
        RunQuietSteps(*this, pass);
    // Rested with the two keys agreeing: the quick key's shared fields hold
    // (nothing below writes them; see keptcombat::KeysAgree).
    const bool sharedHeld = rested && quiet.agrees;
    if (pass ? pass->sampleTick : TickCount(*this) % 5 == 0) SampleDamageRatio();
    RunOrderDecisions();
    RunOrderAction();
    // Figures follow the troops (a pass's table is given only outside the literal steps).
    const FormationTables* t = context->tables;
    if (t && !(OrderState() == kOrderAtHome && figuresReturned == 0)) {
        const FigureCountMemo& f = FiguresForTroops(*this, *t, pass);
        const int32_t level = f.level;
        const int32_t want = f.count - figuresReturned;
        if (want > 0) {
            RejoinFigures(want);
            Reform(formationState, level);
        } else if (want < 0) {
            DetachFigures(-want);
            flags |= kUnitReformPending;
        }
    } else if (t) {
        RejoinFigures(t->Count(FiguresForTroops(*this, *t, pass).formationKind, 9));
        Reform(formationState, 9);
    }
    if ((flags & kUnitMoved) && (flags & kUnitReformPending)) {
        Reform(formationState, t ? FiguresForTroops(*this, *t, pass).level : GetFormationSizeLevel(troops, troopKind, QuickScene(*this)));
        flags &= ~kUnitReformPending;
    }
    // The pass's table as found above (nothing a state step does ends or rebuilds it).
    keptcombat::RecalcCombatParamsIn(*this, pass, sharedHeld);
}

void UnitManager::RunStatePass() {
    statePassForts_.valid = false;
    if (!literalSteps_) {
        const BattleState* s = context_.scene;
        statePassForts_.Build(context_.objects, {context_.troopKinds, context_.tables, s ? s->setup : nullptr, context_.db,
                                                 AdjustParamGeneration(), s && s->tickCount <= 50 ? 1 : 0,
                                                 s && s->quick ? 1 : 0});
        // As TickCount asks it of every unit (the manager's scene is every unit's).
        statePassForts_.sampleTick = (s ? s->tickCount : 0) % 5 == 0;
    }
    // Every unit's step is given the table (the manager's context is every unit's).
    const FortSupportTable* pass = StatePassForts();
    ForEachUnit([pass](CUnitFormation& u) { u.UpdateState(pass); });
    statePassForts_.valid = false;
}

}  // namespace battle

// --- tactics ---------------------------------------------------------------------------------------

namespace battle {

namespace {

class TacticUnit final : public ITacticUnit {
public:
    explicit TacticUnit(const CUnitFormation& unit) : u(unit) {}
    int32_t GetSide() const override { return u.side; }
    int32_t GetTroopStrength() const override { return u.troops; }
    int32_t GetEffectiveStat2() const override { return u.GetEffectiveStat2(); }
    int32_t GetEffectiveStat3() const override { return u.GetEffectiveStat3(); }
    uint32_t GetLeaderStateFlags() const override { return 0; }

private:
    const CUnitFormation& u;
};

int32_t Byte(const CTactics* t, int i) { return static_cast<int8_t>(t->Record()[i]); }
bool Confuses(const CTactics* t) { return (EffectWord(t) >> 23) & 1u; }
bool Cures(const CTactics* t) { return (EffectWord(t) >> 24) & 1u; }
int32_t EffectLevelOf(const CTactics* t) { return static_cast<int32_t>((EffectWord(t) >> 27) & 7u); }
bool Periodic(const CTactics* t) { return t->Record()[136] != 0; }

}  // namespace

void ApplyTacticStrike(CUnitFormation& u, CUnitFormation* source, const CTactics* t, int32_t strength) {
    if (!t || Byte(t, 106) == 0) return;
    int64_t s = std::max(0, strength);
    if (source && source->side == u.side) {
        u.Heal(Sat32(s));
        return;
    }
    const int32_t id = TacticIdOf(t);
    if (u.troopKind == 13 && (id == 55 || id == 29)) s *= 2;
    const int32_t before = u.troops;
    const int32_t losses = u.ApplyDamage(Sat32(s));
    if (source && source->unitIndex >= 0 && source->unitIndex < 36) {
        BattleUnitRecord& r = GetBattleStatistics().units[source->unitIndex];
        r.damageDealt = Sat32(int64_t{r.damageDealt} + losses);
        if (before > 0 && u.troops <= 0 && r.kills < 255) ++r.kills;
    }
    Cue(u, kCueNumber, losses, 0);
}

TacticStatChanges StatChangesOf(const EffectSlot& e) {
    TacticStatChanges c;
    c.attackBase = e.attackBase;
    c.attack = e.attack;
    c.defence = e.defence;
    c.siege = e.siege;
    c.speedFactor = e.speedFactor;
    c.war = e.war;
    c.intelligence = e.intelligence;
    c.gaugeFactor = e.sightFactor;
    c.leadership = e.leadership;
    c.rateFactor = e.rateFactor;
    c.hitPeriod = e.hitPeriod;
    return c;
}

void ApplyTacticEffect(CUnitFormation& u, int32_t slot, CUnitFormation* source, const CTactics* t, bool stack) {
    EffectSlot& e = u.effectSlots[static_cast<std::size_t>(slot)];
    const TacticUnit self(u);
    const TacticUnit from(source ? *source : u);
    const int32_t duration = CTactics::GetEffectTime(from, *t, self);
    e.tactic = t;
    e.source = source;
    e.timeLeft = stack ? Sat32(int64_t{e.timeLeft} + duration) : duration;
    const uint8_t* r = t->Record();
    const uint32_t w23 = static_cast<uint32_t>(r[92]) | static_cast<uint32_t>(r[93]) << 8 |
                         static_cast<uint32_t>(r[94]) << 16 | static_cast<uint32_t>(r[95]) << 24;
    e.leadership = static_cast<int8_t>((w23 >> 21) & 0xFFu);
    e.war = Byte(t, 96);
    e.intelligence = Byte(t, 97);
    e.attackBase = Byte(t, 98);
    e.attack = Byte(t, 99);
    e.defence = Byte(t, 100);
    e.speedFactor = Byte(t, 101);
    e.siege = Byte(t, 102);
    e.rateFactor = Byte(t, 103);
    e.sightFactor = Byte(t, 104);
    e.hitPeriod = Byte(t, 105);
    e.strength = CTactics::GetTroopEffect(from, *t, self);
    const bool sameSide = !source || source->side == u.side;
    if (!sameSide) Reveal(u);
    if (!Periodic(t)) ApplyTacticStrike(u, source, t, e.strength);
    if (sameSide) {
        if (Cures(t)) {
            u.flags &= ~kUnitConfused;
            for (int32_t i = 0; i < kEffectSlots; ++i)
                if (u.effectSlots[static_cast<std::size_t>(i)].tactic && Confuses(u.effectSlots[static_cast<std::size_t>(i)].tactic))
                    EndEffect(u, i);
            u.confusionTime = 0;
            if (u.lockedTarget) {
                ReleaseLock(u);
                for (int32_t i = 0; i < kEffectSlots; ++i)
                    if (u.effectSlots[static_cast<std::size_t>(i)].tactic && Provokes(u.effectSlots[static_cast<std::size_t>(i)].tactic))
                        EndEffect(u, i);
            }
        }
        if (Hides(t)) u.flags |= kUnitHidden;
    } else {
        if (Stops(t)) u.flags |= kUnitStopped;
        if (Confuses(t)) {
            if ((u.skillState & 0x20) && !(u.flags & kUnitConfused) &&
                BattleRandom(100, u.unitIndex, TickCount(u), 0, 0) < Param(630)) {
                Cue(u, kCueEffect, 57, u.side);
                Cue(u, kCueSound, 181, 0);
                Cue(u, kCueHint, 3, 0);
                EndEffect(u, slot);
                return;
            }
            u.flags |= kUnitConfused;
            u.confusionTime = Sat32(int64_t{u.confusionTime} + std::max(duration, u.confusionTime));
        }
        if (Provokes(t) && source) {
            source->flags |= kUnitSighted;
            Reveal(*source);
            u.lockedTarget = source;
            if (u.contactLists) u.contactLists[kListLocked].Add(0, source, false);
            Vec2 from2, to;
            u.PlanRoute(u.GetPosition(from2), source->GetPosition(to), 12, true, nullptr);
        }
    }
    if (u.context && u.context->units && u.context->units->IsUnitVisibleToPlayer(u.unitIndex))
        Cue(u, kCueTacticName, TacticIdOf(t), stack ? 1 : 0);
    // What the tactic raises and lowers pops up over the unit (a shown battle only).
    if (u.context && u.context->scene && !u.context->scene->quickAtStart) {
        BattleEffectSpawn spawn;
        spawn.op = kSpawnStatIcons;
        spawn.at = u.position;
        spawn.unit = u.unitIndex;
        spawn.changes = StatChangesOf(e);
        GetBattlePresentation().SpawnBattleEffect(spawn);
    }
    if (e.timeLeft <= 0) EndEffect(u, slot);
}

int32_t AddTacticEffect(CUnitFormation& u, CUnitFormation* source, const CTactics* t) {
    if (!t) return -1;
    for (int32_t i = 0; i < kEffectSlots; ++i)
        if (u.effectSlots[static_cast<std::size_t>(i)].tactic == t) {
            ApplyTacticEffect(u, i, source, t, true);
            return i;
        }
    for (int32_t i = 0; i < kEffectSlots; ++i)
        if (!u.effectSlots[static_cast<std::size_t>(i)].tactic) {
            u.effectSlots[static_cast<std::size_t>(i)] = EffectSlot{};
            ApplyTacticEffect(u, i, source, t, false);
            return i;
        }
    return -1;
}

void TickEffects(CUnitFormation& u) {
    u.effectLevel = u.HasSkill(10) ? 1 : 0;
    if (!AnyEffect(u)) return;
    for (int32_t i = 0; i < kEffectSlots; ++i) {
        EffectSlot& e = u.effectSlots[static_cast<std::size_t>(i)];
        if (!e.tactic) continue;
        e.timeLeft -= 100;
        u.effectLevel = std::max(u.effectLevel, EffectLevelOf(e.tactic));
        if (e.timeLeft > 0) {
            if (Periodic(e.tactic)) ApplyTacticStrike(u, e.source, e.tactic, e.strength);
        } else {
            EndEffect(u, i);
        }
    }
}

bool CanUseTactic(const CUnitFormation& u) {
    if (!u.contactLists || u.contactLists[kListTactic].Empty()) return false;
    if ((u.flags & (kUnitStopped | kUnitLeaderOnly | kUnitOut)) || u.OrderState() == kOrderAtHome) return false;
    const CTactics* t = TacticOf(u, u.GetTacticId());
    const BattleState* s = u.context ? u.context->scene : nullptr;
    if (!t || !s || u.armySlot < 0 || u.armySlot >= kArmySlots) return false;
    const int32_t cost = t->Get(TacticsField::commandCost);
    return s->gauge[static_cast<std::size_t>(u.armySlot)] >= cost && ActivePlan(u, 1 - u.side) != 10;
}

void UpdateSkillStates(CUnitFormation& u) {
    const auto [lead, war, intel] = u.GetEffectiveStats();
    if (lead < 100 || int64_t{u.troops} * 4 >= u.startingTroops || u.troops <= 0 || (u.flags & (kUnitLeaderOnly | kUnitOut))) {
        u.skillState &= ~2u;
    } else if (!(u.skillState & 2u)) {
        u.skillState |= 2u;
        Cue(u, kCueEffect, 55, u.side);
        Cue(u, kCueHint, 4, 0);
        Cue(u, kCueSound, 181, 0);
    }
    auto skillTactic = [&](int32_t stat, uint32_t bit, int32_t id) {
        if (stat >= 90) {
            if (TickCount(u) <= 50 && !(u.skillState & bit)) {
                u.skillState |= bit;
                AddTacticEffect(u, &u, TacticOf(u, id));
                Cue(u, kCueSound, 181, 0);
            }
        } else if (u.skillState & bit) {
            RemoveTacticEffects(u, id);
        }
    };
    skillTactic(lead, 1u, 200);
    u.skillState = war >= 100 ? u.skillState | 8u : u.skillState & ~8u;
    u.skillState = war >= 90 ? u.skillState | 4u : u.skillState & ~4u;
    u.skillState = intel >= 100 ? u.skillState | 0x20u : u.skillState & ~0x20u;
    skillTactic(intel, 0x10u, 201);
}

// --- the leader's fate -------------------------------------------------------------------------------

int32_t DecideLeaderFateFrom(const LeaderFateFacts& f) {
    if (f.demo && f.battleKind != 1 && f.battleKind != 2) return kFateCaptured;
    if (f.battleKind != 0) return kFateKilled;
    if (!f.bothSidesHaveForces) return kFateEscaped;
    if (f.officer >= 1350 && f.officer <= 1409) return f.officerIsRuler ? kFateEscaped : kFateKilled;
    if (!f.flag2) {
        if (f.enemyPlan34Active && (f.noForeignDistrict || f.officer < 1350 || f.officer > 1409)) return kFateCaptured;
        if (!f.protectedByTreasure && !f.officerIsRuler) {
            const int64_t p = f.playerForceInBattle ? 1 : 0;
            int64_t b = (2 - (1 - p) * f.optionU) * ((int64_t{f.optionV} - f.injuryLevel + 2) * f.p209 + (f.injured ? 100 : 0)) *
                        f.optionV / 2;
            b = std::min<int64_t>(100, b);
            if (f.protectedByList) b /= 5;
            if (f.roll + (f.flag ? f.p210 : 0) < b) return f.foreignForceOutside ? kFateKilled : kFateCaptured;
        }
    }
    if (f.defender && !f.unitBit3 && !f.anyPresenceInCity) return kFateCaptured;
    if (f.protectedByTreasure || !f.mayTarget) return kFateEscaped;
    const int64_t m = f.injured ? 10 : 0;
    const int64_t o = m + 10;
    int64_t k = m;
    if (f.playerForce)
        k = f.optionU == 0 ? m - 10 : f.optionU == 1 ? o : m;
    else
        k = f.optionU == 0 ? o : f.optionU == 1 ? m - 10 : m;
    const int64_t h = int64_t{f.p211} + k - (f.flag ? 0 : 10) + 10 - (f.flag2 ? f.p226 : 0) - f.war;
    return f.roll < std::min<int64_t>(h, 100) ? kFateCaptured : kFateEscaped;
}

}  // namespace battle

namespace battle {

namespace {

uint32_t PersonWord(const CPerson* p, int w) {
    if (!p) return 0;
    const uint8_t* r = p->Record() + 4 * w;
    return static_cast<uint32_t>(r[0]) | static_cast<uint32_t>(r[1]) << 8 | static_cast<uint32_t>(r[2]) << 16 |
           static_cast<uint32_t>(r[3]) << 24;
}

const CPerson* PersonOf(const CUnitFormation& u, int32_t id) {
    if (!u.context || !u.context->db || id < 0) return nullptr;
    return const_cast<CGameData*>(u.context->db)->GetPersonElement().GetPerson(static_cast<uint32_t>(id));
}

}  // namespace

LeaderFateFacts GatherLeaderFateFacts(const CUnitFormation& u, bool flag, bool flag2) {
    LeaderFateFacts f;
    const BattleState* s = u.context ? u.context->scene : nullptr;
    UnitManager* m = u.context ? u.context->units : nullptr;
    f.battleKind = s ? s->kind : 0;
    f.officer = u.entry ? u.entry->officer : -1;
    const CPerson* p = PersonOf(u, f.officer);
    f.officerIsRuler = p && p->IsRuler();
    bool forces = s && s->setup;
    for (int32_t side = 0; forces && side < 2; ++side) {
        const CPerson* r = PersonOf(u, s->setup->leader[side]);
        forces = r && r->GetForce();
    }
    f.bothSidesHaveForces = forces;
    const int32_t enemy = 1 - (u.side & 1);
    f.enemyPlan34Active = SelectedPlan(u, enemy) == 34 && ActivePlan(u, enemy) != -1;
    f.noForeignDistrict = ((PersonWord(p, 68) >> 6) & 0xFFu) == 0xFFu;
    f.playerForceInBattle = s && s->playerSideMask != 0;
    f.playerForce = s && ((s->playerSideMask >> (u.side & 1)) & 1u);
    f.optionU = m ? m->fateOptionU : 0;
    f.optionV = m ? m->fateOptionV : 0;
    f.injuryLevel = static_cast<int32_t>((PersonWord(p, 59) >> 21) & 7u);
    f.injured = ((PersonWord(p, 59) >> 18) & 7u) != 0;
    f.p209 = Param(209);
    f.p210 = Param(210);
    f.p211 = Param(211);
    f.p226 = Param(226);
    f.defender = u.side == 1;
    f.unitBit3 = (u.unitIndex & 8) != 0;
    f.war = u.GetEffectiveStat2();
    f.roll = BattleRandom(99, TickCount(u), f.officer, 0, 0);
    f.flag = flag;
    f.flag2 = flag2;
    return f;
}

int32_t DecideLeaderFate(const CUnitFormation& u, bool flag, bool flag2) {
    return DecideLeaderFateFrom(GatherLeaderFateFacts(u, flag, flag2));
}

namespace {

void ClearLinks(CUnitFormation& u) {
    if (UnitManager* m = u.context ? u.context->units : nullptr)
        for (uint32_t l = u.linkMask; l; l &= l - 1)
            if (CUnitFormation* v = m->GetActiveUnit(__builtin_ctz(l))) v->linkMask &= ~(1u << (u.unitIndex & 31));
    u.linkMask = 0;
}

}  // namespace

void CUnitFormation::Withdraw(int32_t wait) {
    // The figures listed first (the walk must not see the list change), in a list kept for every call.
    std::vector<CUnitSoldier*>& moved = WithdrawnFigures();
    moved.clear();
    for (BtlNode* n = soldierList.Head(); n; n = n->next) moved.push_back(static_cast<CUnitSoldier*>(n->item));
    for (CUnitSoldier* s : moved) {
        soldierList.Remove(-2, s);
        s->state |= kSoldierDying;
        reserveList.Add(0, s, false);
    }
    reserveList.SortByKey(true);
    figuresReturned = 0;
    sizeLevel = 9;
    if (orders) orders->Clear();
    withdrawalWait = wait;
    flags = (flags & ~kUnitLeaderOnly) | kUnitOut;
    ClearRoute();
    flags &= ~(kUnitHasDestination | kUnitHasMoveTarget);
    approachObject = nullptr;
    approachUnit = nullptr;
    ClearLinks(*this);
    const Vec2 home = HomePoint();
    const Vec2 step = ScaleVectorToLength(facing, Spacing());
    for (int32_t k = 0; k < kFormationRows && rows[0]; ++k) {
        const Vec2 r{Sat32(home.x - int64_t{k + 1} * step.x), Sat32(home.y - int64_t{k + 1} * step.y)};
        rows[kRowDraw][k] = rows[kRowTargets][k] = rows[kRowPrevious][k] = rows[kRowPoints][k] = r;
        rows[kRowFacings][k] = facing;
    }
    RenewRows();
}

void CUnitFormation::ChangeTroopKind() {
    if (!entry || !context || !context->tables) return;
    flags |= kUnitKindChanged;
    troopKind = entry->secondTroopClass;
    attackType = GetTroopKindFacts(context->troopKinds, troopKind).attackType;
    const int32_t kind = GetTroopKindFacts(context->troopKinds, troopKind).formationKind;
    const int32_t count = std::min(context->tables->Count(kind, sizeLevel), figureCapacity);
    std::vector<CUnitSoldier*> extra;
    int32_t i = 0;
    for (BtlNode* n = soldierList.Head(); n; n = n->next, ++i)
        if (i >= count && static_cast<CUnitSoldier*>(n->item) != leaderSoldier) extra.push_back(static_cast<CUnitSoldier*>(n->item));
    for (CUnitSoldier* s : extra) {
        soldierList.Remove(-2, s);
        s->parked = true;
        reserveList.Add(0, s, false);
        --figuresReturned;
    }
    activeFigures = count;
    Reform(formationState, sizeLevel);
}

void CUnitFormation::UpdateLifeState() {
    if (!InUse() || !context || (flags & kUnitOut)) return;
    const BattleState* s = context->scene;
    IBattleDirections* d = context->directions;
    const int32_t enemy = 1 - (side & 1);
    if (morale > 0) {
        if (IsLeaderOnly() && ActivePlan(*this, enemy) != 19 && IsInOwnHeadquarters(position)) {
            if (armySlot & 1) {
                if (d) d->PostBtlDirectionRequest(kDirRetreat, 0, unitIndex, 0, 0);
                flags |= kUnitOut;
            } else {
                const bool long_ = s && s->setup && (s->setup->sideFlags[side & 1] & 8);
                const int32_t b = long_ ? std::max(1000, Param(873)) : Param(208);
                Withdraw(b / 100);
                morale = std::max<int32_t>(1, Sat32(int64_t{entry ? entry->morale : 0} * 1000 / 100));
                if (BattleState* ms = const_cast<BattleState*>(s)) {
                    const std::size_t i = static_cast<std::size_t>(side & 1);
                    ms->secondPool[i] = Sat32(int64_t{ms->secondPool[i]} + wounded);
                }
                wounded = 0;
                Cue(*this, kCueSound, 179, 0);
            }
        }
    } else {
        flags |= kUnitOut;
        const int32_t fate = DecideLeaderFate(*this, false, false);
        if (d) {
            if (fate == kFateCaptured && defeatedBy)
                d->PostBtlDirectionRequest(kDirArrest, 0, unitIndex, defeatedBy->unitIndex, 0);
            else if (fate == kFateKilled)
                d->PostBtlDirectionRequest(kDirDeath, s && s->kind != 0 ? 1 : 0, unitIndex, 0, 0);  // brief outside an ordinary battle
            else if (fate == kFateEscaped)
                d->PostBtlDirectionRequest(kDirRetreat, 0, unitIndex, 0, 0);
        }
        if (defeatedBy && fate != kFateEscaped && defeatedBy->contactLists)
            defeatedBy->contactLists[kListCaptured].Add(0, this, false);
        defeatedBy = nullptr;
        return;
    }
    if (OrderState() != kOrderAtHome && !(flags & (kUnitLeaderOnly | kUnitOut)) && troops < 1) {
        returnPoint = HomePoint();
        flags |= kUnitHasMoveTarget;
        Vec2 leader;
        PlanRoute(GetPosition(leader), returnPoint, 258, true, nullptr);
        if (orders) orders->Clear();
        flags &= ~kUnitHasDestination;
        flags |= kUnitLeaderOnly;
        approachObject = nullptr;
        approachUnit = nullptr;
        destinationObject = nullptr;
        ClearLinks(*this);
        displayFlags &= ~(kDisplayHighlighted | kDisplaySelected);
        if (d) d->PostBtlDirectionRequest(kDirRout, 1, unitIndex, 0, 0);  // always the short form
    } else if (IsLeaderOnly() && troops > 0) {
        flags &= ~kUnitLeaderOnly;
        if (orders) orders->Clear();
        FollowWaypoint();
        ClearRoute();
        flags &= ~(kUnitHasDestination | kUnitHasMoveTarget);
        approachObject = nullptr;
        approachUnit = nullptr;
    }
    // Effect icons (status only; the presentation draws them).
    flags &= ~(0x20u | 0x40u | kUnitStatusIcon2 | kUnitStatusIcon4);
    const int32_t own = ActivePlan(*this, side), foe = ActivePlan(*this, enemy);
    if (own == 11 || own == 17 || (own >= 31 && own <= 34)) flags |= 0x1000020u;
    if (foe == 10 || foe == 18 || foe == 19 || foe == 30 || foe == 32 || foe == 34) {
        flags |= 0x40u;
        if (!(flags & kUnitStatusIcon2)) flags |= kUnitStatusIcon4;
    }
    if ((skillState & 2) || frenzyTime > 0) flags |= 0x20u;
    // The approach ends when its unit moves or the way is free.
    if (flags & kUnitApproaching) {
        bool end = approachUnit && (approachUnit->flags & kUnitMoved);
        if (!end) {
            Vec2 at{};
            if (flags & kUnitHasMoveTarget)
                at = returnPoint;
            else if (approachObject)
                approachObject->GetPosition(at);
            else
                end = true;
            if (!end) end = LineFree(*this, position, at, 348);
        }
        if (end) {
            flags &= ~kUnitApproaching;
            approachUnit = nullptr;
            ClearRoute();
        }
    }
}

}  // namespace battle
