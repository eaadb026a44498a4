// Officer rules that reach the kinship, status and recollection rules:
// stipends, court-rank changes, loyalty towards a new ruler, flight to a
// neighbouring city, secret-plan costs and contest rates, and the scores with
// which the AI picks officers for commands.
#pragma once

#include <cstdint>
#include <span>

#include "rules/officers/OfficerMoves.h"

class CGameData;
class CPerson;
class COfficerBatchIndex;

// 1 and his stipend when he draws one; else 0 and 0.
int32_t GetPersonStipend(CGameData& db, const CPerson& p, int32_t* out);
// The stipend his merits earn (force -1: his own force); returns whether he is eligible.
bool ComputeDeservedStipend(CGameData& db, const CPerson& p, int32_t* out, int32_t force, int32_t flag);
// 0 paid more than he deserves, 1 exactly, 2 less; -1 when it does not apply.
// *steps: the difference in stipend steps.
int32_t GetStipendSatisfaction(CGameData& db, const CPerson& p, int32_t* steps);
// Stores the rank (-1 none) and, unless quiet, records the promotion.
void SetPersonRank(CGameData& db, CPerson& p, int32_t rank, int32_t quiet);
// His loyalty when he enters the district's force.
void AdjustLoyaltyForNewRuler(CGameData& db, CPerson& p, int32_t district);
// He leaves as a free officer for a neighbouring city (refusing force f when
// f is not -1). A city without neighbours leaves him where he is. Returns
// the city he went to, -1 when he stayed.
int32_t FleeToNeighbourCity(CGameData& db, CPerson& p, int32_t force, int32_t quiet);
// The same under a running batch (FleeToNeighbourCities): a serving officer
// who rules no force waits in arrivals to leave his old city's serving list
// and to join his new city's free list (see FreeServingOfficerInBatch); the
// caller has them join (JoinFreeLists) before the batch ends or anything
// reads the lists. Between two joins the flights take the neighbours of each
// city and their forces from what arrivals keeps: each flight there changes
// no city, district or force. Any other path (a unit's end, the general
// steps) has the waiting ones join first, which forgets what was kept.
int32_t FleeToNeighbourCityInBatch(CGameData& db, COfficerBatchIndex& batch, CPerson& p, int32_t force, int32_t quiet,
                                   FreeListArrivals& arrivals);
// He meets the technique's troop class and its two ability requirements.
bool CanResearchTechnology(CGameData& db, const CPerson& p, int32_t technique);
// The technique's requirement i (0 or 1) for research from a force level: the ability kind
// (0-3; -1 none) and the value it asks for, P(315 + level) + the requirement's base (no
// level part outside 0-4). False for a missing technique or an i other than 0 and 1.
bool TechnologyRequirement(CGameData& db, int32_t technique, int32_t forceLevel, int i, int32_t* ability,
                           int64_t* value);
// The points the plan costs when he carries it out (0 for a missing plan or one without cost).
int32_t GetHisakuCost(CGameData& db, const CPerson& p, int32_t plan);
// The largest cost among his known plans of category 2; 0 without one.
int32_t GetMaxHisakuCost(CGameData& db, const CPerson& p);
// His chance against another officer in a secret-plan contest.
int32_t GetPlanContestRate(CGameData& db, const CPerson& p, int32_t other);

// The secret plans of a created officer (out: five entries, -1 empty);
// seed -1 draws from the shared random generator. a: his leadership, b: his
// intelligence. Returns the number of plans written.
int32_t DrawCreatedOfficerHisaku(CGameData& db, std::span<int32_t, 5> out, int32_t seed, int32_t a, int32_t b);

// AI scores (effective abilities; S(k) the balance value of skill k when he has it).
int32_t GetPoliticsScore(const CPerson& p);
int32_t GetIntelligenceScore(const CPerson& p, int32_t f1, int32_t f2, int32_t f3, int32_t f4);
int32_t GetWarScore(const CPerson& p);
int32_t GetPoliticsScoreA(const CPerson& p, int32_t f1, int32_t f2, int32_t f3, int32_t f4);
int32_t GetLeadershipScore(const CPerson& p, int32_t f1, int32_t f2, int32_t f3, int32_t f4);
int32_t GetPoliticsScoreB(const CPerson& p, int32_t f1, int32_t f2, int32_t f3, int32_t f4);
int32_t GetWarOverIntScore(const CPerson& p, int32_t f);
int32_t GetIntOverWarScore(const CPerson& p, int32_t f);
