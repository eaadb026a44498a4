// Whether two forces share a border, and how many of a city's wounded soldiers
// return to its troops this month.
#pragma once

#include <cstdint>

class CGameData;

// 1 when a city of force A has a neighbour held by force B; 0 otherwise or when A is missing.
int32_t ForceTouchesForce(CGameData& db, int32_t forceA, int32_t forceB);
// Barracks (facility kind 2, finished or not) of the city whose officer has skill 3.
int32_t CountRecoveryBarracks(CGameData& db, int32_t city);
// The wounded who recover this month, 0..wounded:
// max(P21 x W / 100, P20) x (P327 x force value 11 + P323 x barracks + 100) / 100.
int32_t ComputeWoundedRecovery(CGameData& db, int32_t city);
