// The secret plan the advisor recommends to the player's force: among the
// plans the force has a user for, those whose situation calls for them, one
// drawn by the force's plan points.
#pragma once

#include <cstdint>

class CGameData;

// Whether plan 0-59 suits the force's situation now (plans 10-19 and 25-59
// never do). Plans aimed at another force also need a hostile force.
bool AdvisedPlanQualifies(CGameData& db, int32_t force, int32_t plan);

// The plan to recommend and, in *user, the officer who would carry it out;
// -1 (user -1) when the force has no ruler district or no plan qualifies.
int32_t ChooseAdvisedSecretPlan(CGameData& db, int32_t force, int32_t* user);
