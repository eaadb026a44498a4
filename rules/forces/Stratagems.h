// Stratagem proposals in support of a running secret plan: who of a district
// proposes what (plan-specific stratagem, extension or support of the plan),
// at which chance and cost, and the targets the plan-specific stratagems need
// (the officer to win over, the enemy cities to act against).
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CGameData;
class CCity;

// Proposal kinds.
inline constexpr int32_t kStratagemOwn = 0;      // the running plan's own stratagem
inline constexpr int32_t kStratagemExtend = 1;   // more turns for the running plan
inline constexpr int32_t kStratagemSupport = 2;  // support of the running plan

struct StratagemProposals {
    int32_t count = 0;
    std::array<int32_t, 3> proposers{-1, -1, -1};
    std::array<int32_t, 3> kinds{-1, -1, -1};
    std::array<int32_t, 3> amounts{};  // kind 1: turns added
    std::array<int32_t, 3> chances{};  // success chance in percent
    std::array<int32_t, 3> costs{};    // secret-plan points
};

// Up to three proposals of the district's officers for its force's running
// plan; count 0 when the district, its force, the ruler or the running plan
// is missing or nobody qualifies. key: the random key of the proposal round.
StratagemProposals ComputeStratagemProposals(CGameData& db, int32_t district, int32_t key);

// The undiscovered officer the plan-0 stratagem of the force would win over, -1 none.
int32_t GetStratagemTargetOfficer(CGameData& db, int32_t force);
// The officer of the plan target the plan-1 stratagem would win over, -1 none.
int32_t GetStratagemTargetOfficer2(CGameData& db, int32_t force);
// Cities of the force's plan target that it may act against (no treaty),
// that border one of its cities and that hold troops / have defence values
// above 0. Return the count, -1 without a force.
int32_t ListTargetBorderCities(CGameData& db, std::span<int32_t, 40> out, int32_t force);
int32_t ListTargetDefenceCities(CGameData& db, std::span<int32_t, 40> out, int32_t force);

// Defence values of the city's present structures: gate entries against
// capacity 0, the pass against capacity 1.
bool CityHasDefence(const CCity& city);
bool CityDefenceBelowCapacity(CGameData& db, const CCity& city);
