// Force queries and operations over the force's districts, cities and
// officers: fame points and credit, the monthly countdown of the executed
// secret plan, the end of a request for help, the officers who would carry
// out a plan, court ranks held, prisoners, the best strategist and the forces
// and cities a force faces. (The fame itself is ForceLevel, rules/core/SharedQueries.h.)
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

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
// The technologies 0-34 the force could teach the other force: its level is above 0 and
// above the other's, the other's maximum is not 0 and not reached, and the other is not
// researching it (ForceIsResearchingTechnique). Writes the first out.size() of them in
// id order and returns how many there are; 0 when either force is missing.
int32_t ListTeachableTechnologies(CGameData& db, int32_t force, int32_t other, std::span<int32_t> out);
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

// Diplomacy: some officer of the force leads or serves in a diplomacy unit
// (command 10) aimed at the other force (-1: at any force) / foreign tribe.
bool IsNegotiatingWith(CGameData& db, int32_t force, int32_t other);
bool IsNegotiatingWithForeign(CGameData& db, int32_t force, int32_t tribe);
// Forces with a ruler (other than this one) it is not negotiating with.
int32_t ListForcesOpenToDiplomacy(CGameData& db, int32_t force, std::span<int32_t, 40> out);
// Foreign forces 1-5 with a ruler it is not negotiating with.
int32_t ListForeignForcesOpenToDiplomacy(CGameData& db, int32_t force, std::span<int32_t, 6> out);
// Some player force whose cities border this force's cities, whose treaty is
// ending or absent, has more troops than this force.
bool IsOutmatchedByPlayer(CGameData& db, int32_t force);
// CForce::IsTreatyEnding (i): no treaty, or one with at most P489 months left.
bool ForceTreatyEnding(CGameData& db, int32_t force, int32_t other);

// Totals over the force's districts and cities.
struct ForceTotals {
    int64_t gold = 0, food = 0, goldBalance = 0;
    int32_t serving = 0, prisoners = 0, free = 0, undiscovered = 0, cities = 0;
    int64_t troops = 0, wounded = 0, totalTroops = 0;
};
ForceTotals GetForceTotals(CGameData& db, int32_t force);
// The positive values among technique levels 0-21.
int32_t SumTechLevels(CGameData& db, int32_t force);
// Research turns of a technique at level 0-4 (P493-P497; any other level -1)
// less the level that the force's technique institutes reach; never below 1
// (also 1 for a missing force).
int32_t GetResearchTurnsBase(CGameData& db, int32_t force, int32_t index);
// Rates from the force's technique value 12: T x 50 + 50, T x 60 + 60, T x 40 + 40.
void GetTechnologyRates(CGameData& db, int32_t force, int32_t* a, int32_t* b, int32_t* c);
// The plan exists, is in force against the force and runs boosted.
bool IsUnderBoostedHisaku(CGameData& db, int32_t force, int32_t plan);

// The technique the force researches (its research unit's target), -1 for none.
int32_t GetResearchTarget(CGameData& db, int32_t force);
// The force may advance technique t to a level no other force holds yet.
bool CanResearchExclusiveLevel(CGameData& db, int32_t force, int32_t technique);
// Technique priority: 1 when candidate d must move before current c.
// states: 0 = the force can research the technique itself; values: the
// force's values per technique; second: the comparator used while the force
// is outmatched by the player.
int32_t CompareTechniquePriority(CGameData& db, int32_t force, int32_t c, int32_t d, std::span<const int32_t, 22> states,
                                 std::span<const int32_t, 22> values, bool second);

// The ruler's full name / reading, empty without a ruler.
std::string_view GetForceRulerName(CGameData& db, int32_t force);
std::string_view GetForceRulerReading(CGameData& db, int32_t force);
// The target of the force's plan-development unit, -1 when it does not exist.
int32_t GetHisakuDevTarget(CGameData& db, int32_t force);
// Finished strategy-office (kind 4) levels of the force's cities.
int32_t SumFacilityLevelsKind4(CGameData& db, int32_t force);
// "<name>Lv<level + 1>" of a technique for the force, the name alone without
// a force (a text of the shared ring of temporary strings).
const char* FormatTechniqueLevelLabel(CGameData& db, int32_t force, int32_t technique);

// The officers of a force: the serving officers of its cities, district by district.
int32_t ListForceOfficers(CGameData& db, int32_t force, std::span<int32_t> out);
