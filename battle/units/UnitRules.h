// The unit rules that several of the unit's steps share: cues to the
// presentation, effects, the reveal and the ambush confusion, the side tests.
#pragma once

#include <cstdint>

#include "battle/units/UnitFormation.h"

namespace battle {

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
// Clears the hidden flag and ends the hiding tactic's slots.
void Reveal(CUnitFormation& u);
// 1 when the ambusher confuses the unit.
int32_t ApplyAmbushConfusion(CUnitFormation& u, CUnitFormation& ambusher);
// Releases a locked target (it leaves contact list 0, a frenzy stops).
void ReleaseLock(CUnitFormation& u);

// The unit side's technology bonus of an index.
int32_t TechBonus(const CUnitFormation& u, int32_t index);

// The tactic record of an id (null when missing) and the unit's own tactic.
const CTactics* TacticOf(const CUnitFormation& u, int32_t id);
// Contact lists 6 (tactic candidates) and 7 (splash targets).
void CollectTacticTargets(CUnitFormation& u);
void CollectSplashTargets(CUnitFormation& u);
// The height layer of the ground under the unit's leader and its flags.
int32_t LeaderLevel(const CUnitFormation& u);
uint32_t LeaderFlags(const CUnitFormation& u);

}  // namespace battle
