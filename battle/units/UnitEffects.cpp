// A unit's tactic effects, its per-tick state step and the leader's fate.
#include <algorithm>

#include "battle/core/BattleState.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/FormationTables.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"
#include "data/Military.h"
#include "rules/core/SeededRandom.h"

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
    for (const EffectSlot& s : effectSlots)
        if (s.tactic) v += which == 0 ? s.leadership : which == 1 ? s.war : s.intelligence;
    return std::max<int32_t>(1, Sat32(v));
}

int32_t ApplyAmbushConfusion(CUnitFormation& u, CUnitFormation& ambusher) {
    if (!(ambusher.flags & kUnitHidden)) return 0;
    if (u.skillState & 0x20) {
        if (SeededRandom(100, u.unitIndex, TickCount(u), 0, 0) < Param(630)) {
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

void CUnitFormation::UpdateState() {
    if (!InUse() || !context) return;
    // Frenzy, stun, the garrison timer and confusion run down.
    if (frenzyTime > 0) {
        skillState |= 2u | 8u;
        effectLevel = 2;
        frenzyTime = std::max(0, frenzyTime - 100);
        if (frenzyTime == 0) {
            skillState &= ~(2u | 8u);
            ReleaseLock(*this);
        }
    }
    stunTime = std::max(0, stunTime - 100);
    garrisonTimer = std::max(0, garrisonTimer - 100);
    if (flags & kUnitConfused) {
        confusionTime = std::max(0, confusionTime - 100);
        if (confusionTime == 0) flags &= ~kUnitConfused;
    }
    RunOrderDecisions();
    RunOrderAction();
    // Figures follow the troops.
    const FormationTables* t = context->tables;
    const int32_t kind = GetTroopKindFacts(context->troopKinds, troopKind).formationKind;
    const bool quick = context->scene && context->scene->quick;
    if (t && !(OrderState() == kOrderAtHome && figuresReturned == 0)) {
        const int32_t level = GetFormationSizeLevel(troops, troopKind, quick);
        const int32_t want = t->Count(kind, level) - figuresReturned;
        if (want > 0) {
            RejoinFigures(want);
            Reform(formationState, level);
        } else if (want < 0) {
            DetachFigures(-want);
            flags |= kUnitReformPending;
        }
    } else if (t) {
        RejoinFigures(t->Count(kind, 9));
        Reform(formationState, 9);
    }
    if ((flags & kUnitMoved) && (flags & kUnitReformPending)) {
        Reform(formationState, GetFormationSizeLevel(troops, troopKind, quick));
        flags &= ~kUnitReformPending;
    }
    RecalcCombatParams();
}

}  // namespace battle
