// Force queries and operations over the force's districts, cities and
// officers: fame points and credit, the monthly countdown of the executed
// secret plan, the end of a request for help, the officers who would carry
// out a plan, court ranks held, prisoners, the best strategist and the forces
// and cities a force faces. (The fame itself is ForceLevel, rules/SharedQueries.h.)
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CGameData;

// 0 from P502 on, else the points still missing to the next threshold P498..P502.
int32_t GetPointsToNextLevel(int32_t points);
// P703 + min(a x P704, P705).
int32_t ComputeScaledBonus(int32_t a);
// credit += delta (0..9999); announces a change of fame when asked.
void AddForcePoints(CGameData& db, int32_t force, int32_t delta, int32_t announce);
// Ends the force's request for help (type 1 or 2 gives its credit change).
void EndHelpRequest(CGameData& db, int32_t force, int32_t type, int32_t announce);
// The monthly countdown of the executed secret plan.
void TickHisaku(CGameData& db, int32_t force);

// The officer who would carry out the plan, -1 for none.
int32_t FindHisakuUser(CGameData& db, int32_t force, int32_t plan);
// The contest chance of that officer against the target officer; 0 when the
// plan is missing, the points do not reach its cost or nobody can carry it out.
int32_t CanInvokeHisaku(CGameData& db, int32_t force, int32_t plan, int32_t target);
int32_t GetHisakuFailChance(CGameData& db, int32_t force, int32_t plan, int32_t target);
// For each plan the best user and his cost (users -1, values 0 otherwise);
// officers: the officers to consider (empty: every officer of the force).
int32_t CollectHisakuCandidates(CGameData& db, int32_t force, std::span<int32_t, 60> values,
                                std::span<int32_t, 60> users, int32_t allowAnyCost,
                                const std::array<int32_t, 4>& kinds, std::span<const int32_t> officers);

// The ranks held by the force's officers (ruler and army officers aside).
int32_t MarkHeldRanks(CGameData& db, int32_t force, std::span<uint8_t, 82> flags);
// The ranks of the districts' officers held captive elsewhere (adds to flags).
int32_t MarkCapturedRanks(CGameData& db, int32_t force, std::span<uint8_t, 82> flags);
bool ForceHoldsPrisoner(CGameData& db, int32_t force, int32_t officer);
// The prisoners in the force's cities who belong to another force.
int32_t ListPrisonersOf(CGameData& db, int32_t force, int32_t ofForce, std::span<int32_t> out);
// The officer with the highest intelligence (the ruler counts at least 70,
// officer 417 at least 100); -1 for none.
int32_t FindBestStrategist(CGameData& db, int32_t force);

// Forces without a treaty whose cities border this force's cities.
int32_t ListHostileForces(CGameData& db, int32_t force, std::span<uint8_t, 40> flags);
// Cities of forces without a treaty that border this force.
int32_t ListBorderingEnemyCities(CGameData& db, int32_t force, std::span<int32_t, 40> out);
bool HasCityPerForceOf(CGameData& db, int32_t force, int32_t other);

// The officers of a force: the serving officers of its cities, district by district.
int32_t ListForceOfficers(CGameData& db, int32_t force, std::span<int32_t> out);
