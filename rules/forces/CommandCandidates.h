// What the command dialogs and the strategic AI share when they prepare a
// command: enemy cities a force may strike, the order of officer candidates
// for a duty, who may research which technique and where it can be paid, a
// technique's cost, the reward check of an officer and the proposal of court
// ranks for a district.
#pragma once

#include <cstdint>
#include <span>

class CGameData;

// Cities of the force's target force that border the force, that it may
// attack, and that still have a standing gate or pass (structures) or hold
// troops (troops); -1 when the force is missing.
int32_t ListStructureTargets(CGameData& db, std::span<int32_t, 40> out, int32_t force);
int32_t ListTroopTargets(CGameData& db, std::span<int32_t, 40> out, int32_t force);

// Orders officer ids for duty 0-3 (the reference force and technique set the
// ability threshold of the duty's key).
void SortDutyCandidates(CGameData& db, std::span<int32_t> ids, int32_t duty, int32_t referenceForce,
                        int32_t referenceTechnology);
// The first id by intelligence (descending), then id; -1 for an empty list.
int32_t PickBestByKey13(CGameData& db, std::span<const int32_t> ids);

// The technique's base cost plus the surcharge of the force's level (P 315-319).
int32_t ComputeTechniqueCost(CGameData& db, int32_t technology, int32_t force);
// P 604 + level for levels 0-4, else -1.
int32_t GetResearchCostBase(int32_t level);
// Rates the 22 techniques for research from the listed cities: 0 researchable,
// 1 no cap, 2 at the cap, 3 fewer than two apt officers, 4 no city with two
// finished institutes, 5 no district can pay. Returns the number of state 0.
int32_t CollectForceCityOfficers(CGameData& db, std::span<const int32_t> cities, int32_t force,
                                 std::span<int32_t, 22> states, int32_t admitAll);
// 1 with result = value - 5a - b; 0 (result 0) for a ruler or his close kin.
int32_t EvaluateReward(CGameData& db, int32_t officer, int32_t value, int32_t a, int32_t b, int32_t* result,
                       int32_t skipCheck);
// The officer proposed for each court rank (-1 none); returns how many got one.
int32_t ProposeCourtRanks(CGameData& db, int32_t district, int32_t reassignAll, std::span<int32_t, 82> out);
