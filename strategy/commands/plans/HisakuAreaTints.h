// The cities a secret plan touches, as a table of sprite tints (one per city):
// all cities, the acting force's own, the target force's, or both sides.
#pragma once

#include <array>
#include <cstdint>

class CGameData;

inline constexpr int32_t kHisakuAreaCities = 40;
// A city outside the plan's area.
inline constexpr uint32_t kNoAreaTint = 0x1000000u;
// The tint of cities on the acting force's side (and of every city).
inline constexpr uint32_t kOwnAreaTint = 0x401E2939u;
// The target force's cities: flag a clear; a and b set; a set, b clear.
inline constexpr uint32_t kTargetAreaTint = 0x40301810u;
inline constexpr uint32_t kTargetAreaTintAB = 0x40303910u;
inline constexpr uint32_t kTargetAreaTintA = 0x40301839u;

using HisakuAreaTints = std::array<uint32_t, kHisakuAreaCities>;

// Fills the table (every entry kNoAreaTint first) with the area of the plan
// and returns the number of cities tinted: 0 without an acting force (-1 or
// one that does not exist) and for a plan that has no area.
int32_t BuildHisakuAreaTints(CGameData& db, HisakuAreaTints& table, int32_t actingForce, int32_t plan,
                             int32_t targetForce, int32_t flagA, int32_t flagB);
