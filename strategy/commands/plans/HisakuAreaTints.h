// The cities a secret plan touches, as a table of sprite tints (one per city):
// all cities, the acting force's own, the target force's, or both sides.
#pragma once

#include <array>
#include <cstdint>

class IForceMap;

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

// The steps of a secret plan's area on the map, for a map that shows it: the
// user's city flashes (sound 43, effect 75, three blinks), the plan's area
// tints are built for the user's force against `target`, sound 20 plays when
// the user serves the player, 22 when the target is the player's force, else
// 18 (none while flagB is set), and the tints are shown with their effects.
// Returns the number of cities tinted; nothing is shown for a user who does
// not exist.
int32_t ShowSecretPlanAreaOnMap(CGameData& db, IForceMap* map, int32_t plan, int32_t user, int32_t target,
                                int32_t flagA, int32_t flagB);
