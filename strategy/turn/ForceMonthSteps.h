// The monthly steps every force's turn runs on the force before and after its
// due commands: the secret plans' bookkeeping, the income of the force's
// active secret plan, the notice about forces that hold it under a plan, the
// cities' troop production, the plan points, training at facilities, the
// ruler's court rank, and the clean-up of officer marks and recruitment
// targets. The player's turn and the AI's turn call them in their own orders.
//
// Every step takes the force id and does nothing for a force that is missing.
// Messages and sounds go through the program's services; the map is the
// month's force map and may be null (nothing is shown on it then).
#pragma once

#include <cstdint>

class CGameData;
class IForceMap;

// Plan ids with a monthly effect.
inline constexpr int32_t kPlanShareOfProduction = 2;
inline constexpr int32_t kPlanStipendLevy = 5;
inline constexpr int32_t kPlanLevelIncome = 9;
// The plan points a force may hold.
inline constexpr int32_t kMaxForcePlanPoints = 2000;

// The secret plans' run-time effects are rebuilt for every force, then the
// plans aimed at a force that is gone or out of reach are cancelled.
void UpdateSecretPlanStates(CGameData& db);

// The monthly income of the force's active plan (2, 5 or 9; others nothing).
void SecretPlanIncomeStep(CGameData& db, int32_t force);
// The income of plan 9 from the force's fame L: above 5000 the excess counts
// a tenth (at least 1).
int32_t CappedPlanLevel(int32_t level);

// The forces whose active plan 1 or 2 targets the force; when the player's
// force is involved, the force's cities are marked on the map and the notice
// shown.
void PlanRelationNotice(CGameData& db, int32_t force, IForceMap* map);

// Every city of the force gains its monthly troop production.
void CityTroopProductionStep(CGameData& db, int32_t force);

// The force's plan points grow by the scaled bonus of its kind-4 facility levels.
void ForceBonusStep(CGameData& db, int32_t force);

// From the sixth month on: one officer working at a training facility of the
// force's cities may raise the facility's ability by 1.
void FacilityTrainingStep(CGameData& db, int32_t force);

// The ruler's promotion to a higher court rank when the force qualifies.
// Returns the rank given, -1 when none.
int32_t RulerTitleStep(CGameData& db, int32_t force);

// The monthly mark of every officer 0-1299 of the force is cleared.
void ClearOfficerMonthMarks(CGameData& db, int32_t force);

// Recruitment units of the force whose target already serves the force lose
// their target and their pending flag.
void DropJoinedRecruitTargets(CGameData& db, int32_t force);
