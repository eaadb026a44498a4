// The unit rules that several of the unit's steps share: cues to the
// presentation, effects, the reveal and the ambush confusion, the side tests.
#pragma once

#include <cstdint>

#include "battle/core/BattlePresentation.h"
#include "battle/units/UnitFormation.h"

namespace battle {

class UnitManager;

// Hands a cue to the presentation (nothing is read back).
void Cue(const CUnitFormation& u, int32_t kind, int32_t a, int32_t b);
// Whether the battle AI runs the unit's side (no online battle, no player side).
bool IsOrderSideActive(const CUnitFormation& u);
// The side's active secret plan and the one it brought (-1 none).
int32_t ActivePlan(const CUnitFormation& u, int32_t side);
int32_t SelectedPlan(const CUnitFormation& u, int32_t side);
int32_t TickCount(const CUnitFormation& u);

// Effects.
void EndEffect(CUnitFormation& u, int32_t slot);
void ClearAllEffects(CUnitFormation& u);
void RemoveTacticEffects(CUnitFormation& u, int32_t tacticId);
bool HasTacticId(const CUnitFormation& u, int32_t tacticId);
// Whether any effect slot runs a tactic (the slots' tactics or'ed together, no branches).
inline bool AnyEffect(const CUnitFormation& u) {
    static_assert(kEffectSlots == 8);
    const auto t = [&](int i) { return reinterpret_cast<uintptr_t>(u.effectSlots[static_cast<std::size_t>(i)].tactic); };
    return (t(0) | t(1) | t(2) | t(3) | t(4) | t(5) | t(6) | t(7)) != 0;
}
// Clears the hidden flag and ends the hiding tactic's slots.
void Reveal(CUnitFormation& u);
// 1 when the ambusher confuses the unit.
int32_t ApplyAmbushConfusion(CUnitFormation& u, CUnitFormation& ambusher);
// Releases a locked target (it leaves contact list 0, a frenzy stops).
void ReleaseLock(CUnitFormation& u);

// Damage as the unit's nearness to friends softens it (at least 1).
int32_t ApplyDamageModifier(const CUnitFormation& u, int64_t amount);
int32_t GetHeadquartersDamage(const CUnitFormation& u, bool strike6);
int32_t GetGateDamage(const CUnitFormation& u, bool mainGate, bool strike6);
int32_t GetFortDamage(const CUnitFormation& u, bool largeFort, bool strike6);

// The damage matrix entry of a target's and an attacker's attack types
// (100 but for types 0 on 2, 1 on 0 and 2 on 1; types outside 0-3: 100).
int64_t DamageMatrix(int32_t targetType, int32_t ownType);

// The unit side's technology bonus of an index.
int32_t TechBonus(const CUnitFormation& u, int32_t index);

// The tactic record of an id (null when missing) and the unit's own tactic.
const CTactics* TacticOf(const CUnitFormation& u, int32_t id);
// Contact lists 6 (tactic candidates) and 7 (splash targets).
void CollectTacticTargets(CUnitFormation& u);
// Every unit's tactic candidates, in all-units order (the contact step).
void CollectAllTacticTargets(UnitManager& m);
void CollectSplashTargets(CUnitFormation& u);
// The height layer of the ground under the unit's leader and its flags.
int32_t LeaderLevel(const CUnitFormation& u);
uint32_t LeaderFlags(const CUnitFormation& u);

// Tactics.
int32_t AddTacticEffect(CUnitFormation& u, CUnitFormation* source, const CTactics* t);
void ApplyTacticEffect(CUnitFormation& u, int32_t slot, CUnitFormation* source, const CTactics* t, bool stack);
// The values an effect slot's tactic changes, as the stat icons show them (the sight
// factor is the third factor the icons show).
TacticStatChanges StatChangesOf(const EffectSlot& e);
void ApplyTacticStrike(CUnitFormation& u, CUnitFormation* source, const CTactics* t, int32_t strength);
void TickEffects(CUnitFormation& u);
bool CanUseTactic(const CUnitFormation& u);
void UpdateSkillStates(CUnitFormation& u);

// The leader's fate when a unit is defeated.
inline constexpr int32_t kFateCaptured = 128;
inline constexpr int32_t kFateKilled = 256;
inline constexpr int32_t kFateEscaped = 512;
struct LeaderFateFacts {
    bool demo = false;
    int32_t battleKind = 0;
    bool bothSidesHaveForces = true;
    int32_t officer = -1;
    bool officerIsRuler = false;
    bool protectedByTreasure = false;
    bool enemyPlan34Active = false;
    bool noForeignDistrict = false;
    bool playerForceInBattle = false;
    bool playerForce = false;
    int32_t optionU = 0, optionV = 0;
    int32_t injuryLevel = 0;
    bool injured = false;
    bool protectedByList = false;
    bool foreignForceOutside = false;
    bool defender = false;
    bool unitBit3 = false;
    bool anyPresenceInCity = true;
    bool mayTarget = true;
    int32_t war = 0;
    int32_t roll = 0;
    int32_t p209 = 0, p210 = 0, p211 = 0, p226 = 0;
    bool flag = false, flag2 = false;
};
int32_t DecideLeaderFateFrom(const LeaderFateFacts& f);
LeaderFateFacts GatherLeaderFateFacts(const CUnitFormation& u, bool flag, bool flag2);
int32_t DecideLeaderFate(const CUnitFormation& u, bool flag, bool flag2);

}  // namespace battle
