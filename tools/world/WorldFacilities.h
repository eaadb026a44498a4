// The synthetic world's facilities: the 40 facility types (8 kinds x 5
// levels, type id = kind x 5 + level - 1) with cost, product, output, the
// ability that drives the output and two skills, and the facilities built in
// the cities of the large world: every kind somewhere, some cities with two
// finished research facilities, one facility under construction and one
// upgrade under way. CWorldBuilder::Build calls it after the empty slots.
#pragma once

#include <cstdint>

class CGameData;
struct WorldOptions;

inline constexpr int32_t kWorldFacilityKinds = 8;

// Type id of a kind 0-7 and level 1-5.
constexpr int32_t WorldFacilityDesign(int32_t kind, int32_t level) { return kind * 5 + level - 1; }

// The cities of the large world that hold two finished research facilities
// (slots 0 and 1); the facility under construction and the one being upgraded.
inline constexpr int32_t kWorldResearchCityStep = 5;  // cities 0, 5, 10, ...
inline constexpr int32_t kWorldUnbuiltFacility = 1 * 12 + 2;
inline constexpr int32_t kWorldUpgradingFacility = 2 * 12 + 0;
inline constexpr int32_t kWorldUpgradeTurns = 3;

void FillWorldFacilityDesigns(CGameData& data);
// Only a world of more than ten cities gets built facilities.
void FillWorldFacilities(CGameData& data, const WorldOptions& options);
