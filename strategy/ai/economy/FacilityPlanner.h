// The facility planner the construction, extension and recruitment
// algorithms share: which slot of a city gives way to a facility of a wanted
// kind, and the city-technology evaluations behind it (which technologies a
// city wants, which facilities they still lack, how many facilities of each
// kind a city or force has). Everything here reads the game data only.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CGameData;
class CStrategyBaseAlgo;

inline constexpr int32_t kFacilityKinds = 8;
inline constexpr int32_t kNoFacilityChoice = -1;

// A city technology and what it still asks of a city, per facility kind 0-7:
// required = the facilities a requirement that is not met asks for in all
// (its level sum over five, rounded up, at least 1), missing = those of them
// the city does not have yet.
struct CityTechNeeds {
    int32_t tech = -1;
    std::array<int32_t, kFacilityKinds> required{};
    std::array<int32_t, kFacilityKinds> missing{};
    // The level sum an unmet requirement asks of the kind (0 when met).
    std::array<int32_t, kFacilityKinds> levels{};
    int32_t MissingTotal() const;
    bool Needs(int32_t kind) const { return kind >= 0 && kind < kFacilityKinds && required[static_cast<std::size_t>(kind)] > 0; }
};

// The kind byte of a city technology (2: a technology cities want), 0 for a missing one.
int32_t CityTechKind(CGameData& db, int32_t tech);

// What a technology still asks of the city (tech -1 or a missing record: nothing).
CityTechNeeds EvaluateCityTechNeeds(CGameData& db, int32_t city, int32_t tech);

// The first used slot (0-11) of the city without a facility type, or -1.
int32_t FindEmptyFacilitySlot(CGameData& db, int32_t city);
// The facilities of each kind 0-7 in the city's used slots (all zero for a missing city).
std::array<int32_t, kFacilityKinds> CountFacilitiesPerKind(CGameData& db, int32_t city);
// (P705 + (5 - 5 x the force's kind-4 facilities) x P704 - 1) / (P704 x 5);
// negative when the force has enough kind-4 facilities. A zero divisor counts as 1.
int32_t ComputeKind4FacilityQuota(CGameData& db, int32_t force);
// The district's cities x P75 x P78 / 10 / the force's cities (at least 1).
int32_t GetDistrictBuildQuota(const CStrategyBaseAlgo& algo);

// The first valid wanted technology (kind byte 2) listed in the city's slots,
// by the city-technology order; false when there is none.
bool GetWantedCityTech(CGameData& db, int32_t city, CityTechNeeds* out);
bool CityHasWantedTech(CGameData& db, int32_t city);
// The first technology of the city's list in the AI's analysis.
bool GetPriorityCityTech(const CStrategyBaseAlgo& algo, int32_t city, CityTechNeeds* out);
// The priority technology of the city while it still lacks facilities
// (onlyUsable: and only when the city may use it once they stand).
bool PlanCityTechFacilities(const CStrategyBaseAlgo& algo, int32_t city, bool onlyUsable, CityTechNeeds* out);
// 0 when a listed technology does not ask for the kind and the city meets
// its requirements; 1 otherwise (also for an empty list).
int32_t FindUnmetCityTech(CGameData& db, int32_t kind, int32_t city, std::span<const int32_t> techs);
// The city's row of the AI's technology list and its count (0 for a city outside 0-39).
int32_t GetCityTechPriorities(const CStrategyBaseAlgo& algo, int32_t city, std::span<int32_t, 37> out);
// flag >= 0: the precomputed answer. Otherwise true when every technique of
// the force has reached its cap; else only when the force's research levels
// reach P502 + 5 and the city is not a front city.
bool CanAffordCityTech(const CStrategyBaseAlgo& algo, int32_t flag, int32_t city);
bool ForceTechniquesAtCap(CGameData& db, int32_t force);
// An adjacent city is held by a force other than the given one.
bool BordersOtherForce(CGameData& db, int32_t force, int32_t city);
// A city with two built kind-5 facilities.
bool IsResearchCity(CGameData& db, int32_t city);
// The district's cities with more than one kind-5 facility, front (or behind
// front) cities and those with two finished ones first. Returns the count.
int32_t ListCitiesWithManyKind5Facilities(const CStrategyBaseAlgo& algo, std::span<int32_t, 40> out);
// The city's available officers with skill 18 or 19.
int32_t ListCityOfficersWithSkill18Or19(CGameData& db, int32_t city);
bool AnyOfficerHasSkill(CGameData& db, std::span<const int32_t> officers, int32_t skill);

// The planner's answer: how many slots were considered and the facility id
// (city x 12 + slot) chosen, -1 for none.
struct FacilityPlan {
    int32_t candidates = 0;
    int32_t facility = kNoFacilityChoice;
};
// Which facility of the city (of the district's force) should make way for a
// facility of kind `wanted` at stage `stage`. A player district whose
// construction is not delegated never gets one.
FacilityPlan PlanFacilityConstruction(const CStrategyBaseAlgo& algo, int32_t city, int32_t wanted, int32_t stage);

// The priority value of a kept candidate of kind k in the city at the stage
// (the sum of the stage and city rows); tables = whether the city's wanted,
// priority and planned technologies still ask for the kind.
int32_t FacilityPriorityValue(const CStrategyBaseAlgo& algo, int32_t city, int32_t kind, int32_t stage,
                              const std::array<bool, 3>& tables);
