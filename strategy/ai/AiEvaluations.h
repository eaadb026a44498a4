// Evaluations the strategic AI's algorithms share beside the members of
// CStrategyBaseAlgo: the opening-month gate, diplomacy underway, the officers
// a force can spare, envoy choice, ranking ties, troop reserves for sorties,
// the target cities of a force and its secret-plan points. All read the game
// data only; a missing force, city or officer gives a negative answer.
#pragma once

#include <cstdint>
#include <span>

class CCity;
class CGameData;

// The AI option as the gates read it: the signed 3-bit value (0-2 in play).
int32_t GetAiOption(CGameData& db);
// Months elapsed >= threshold / (option + 1), dividing by 1 when option + 1 <= 0.
bool IsPastOpeningMonths(CGameData& db, int32_t threshold);

// Some officer listed in the force's cities is in a diplomacy unit (command
// 10) aimed at the target force (-1: any) and the target tribe (-1: any);
// with onlyAllianceOrSurrender, its proposal kind is 0 or 3.
bool ForceHasDiplomacyUnderway(CGameData& db, int32_t force, int32_t targetForce, int32_t targetTribe,
                               bool onlyAllianceOrSurrender);
// The eligible officers of the force's cities whose availability month has
// come and that can spare officers. Returns the count written (at most out.size()).
int32_t ListForceEligibleOfficers(CGameData& db, int32_t force, std::span<int32_t> out);
// Transport turns between the city and the city of the force's ruler; 0 when
// either is missing.
int32_t GetTravelTurnsFromRulerCity(CGameData& db, int32_t force, int32_t city);
// The envoy to send to the receiving force, or -1. Candidates are given in
// order; with sortList they are ordered first (skill 9, nearness to the
// receiving ruler for those whose politics reaches the reference's less P912,
// politics; then id). The list is read from its end; a candidate whom the
// receiving ruler dislikes is passed over unless the receiver is a player.
// *count (may be null) ends past the skipped candidates.
int32_t PickEnvoy(CGameData& db, std::span<int32_t> candidates, int32_t* count, int32_t receivingForce, bool sortList,
                  int32_t referenceOfficer);
// Whether entry i ranks before entry j: higher score, then (with useSecond)
// higher second score, then the earlier service year, then the lower officer id.
bool CompareRankedEntries(CGameData& db, int32_t i, int32_t j, std::span<const int32_t> scores,
                          std::span<const int32_t> seconds, std::span<const int32_t> ids, bool useSecond);
// The troop capacity of the city's n officers that can lead the most troops.
int32_t SumTopOfficerTroops(CGameData& db, int32_t city, int32_t n);
// P53 x 30000 + P1172.
int32_t GetSortieReserveLimit();
// min(P53 x 30000, the top P53 officers' troops when withOfficers) + P1173.
int32_t GetSortieReserve(CGameData& db, int32_t city, bool withOfficers);
// The facility's city (slot / 12).
inline int32_t GetHouseCity(int32_t facility) { return facility / 12; }

// Secret plans: an officer of the force's cities has the skill the plan needs.
bool ForceHasHisakuSkill(CGameData& db, int32_t plan, int32_t force);

// An officer's aptitude for a facility kind 0-7: the officer value the kind's
// level-1 design reads plus 20 for each of its two skills he has. When the
// city also has facilities of other kinds (bit k of otherKinds for kind k),
// half of what he would do better at the best of those is taken off, so an
// officer who suits another facility of the city better is kept for it.
int32_t GetFacilityAptitude(CGameData& db, int32_t officer, int32_t kind, uint32_t otherKinds);
// The city's defence entries: their sum (-1 when the city has no entry at
// all) and the number of entries that hold a value (the city's entry score).
void ReadCityEntries(const CCity& city, int32_t* score, int32_t* filled);
// A city's prisoners (the posting and planning of patrol facilities read them).
int32_t CityPrisonerCount(CGameData& db, int32_t city);

// Secret-plan points a force keeps in reserve: the best own-plan cost of the
// leader of its first army in the field, plus the highest cost among the
// best users of its plans (CollectHisakuCandidates). 0 without a force.
int32_t GetForceReservedPoints(CGameData& db, int32_t force);
// The force runs a plan and its points cover the officer's cost of that plan
// plus the reserve. (The cost kind is kept for the callers; the officer's
// plan cost does not depend on it.)
bool CanForceAffordOfficer(CGameData& db, int32_t force, int32_t officer, int32_t kind);

// Candidates for a task, as parallel lists of one entry each.
struct AiAssigneeEntries {
    std::span<const int32_t> kinds;
    std::span<const int32_t> officers;
    std::span<const int32_t> primary;
    std::span<const int32_t> secondary;
    std::span<const int32_t> costs;
};
// The best officer among the entries of the kind that pass the filter (with
// filter: CanForceAffordOfficer for the officer and kind; else the force's
// points cover the entry's cost): highest primary value, then secondary
// value (not read for kind 0), then the latest service year, then the lowest
// id. -1 when none passes. At most 1500 entries are read.
int32_t PickBestAssignee(CGameData& db, int32_t force, int32_t kind, const AiAssigneeEntries& entries, bool filter);
// Orders officers for a task in another force's or tribe's direction: the
// score of the officer's city in that row of the table (scores[row x 40 +
// city], lowest first: the nearest), then politics (+10 with skill 9, highest
// first), then id. Officers who are missing, invalid or not in a valid city
// go last.
void RankOfficersForCityTask(CGameData& db, int32_t row, std::span<int32_t> ids, std::span<const int32_t> scores);
// Orders foreign tribe forces by how near they come to the force: each valid
// one's reach of every valid city of the force is written into its row of
// reach (row = foreign force id, 40 columns; cities of other forces keep
// 0); then nearest first, then the lowest standing the tribe asks of the
// force. Missing or invalid foreign forces go last.
void RankForeignForcesByReach(CGameData& db, int32_t force, std::span<int32_t> foreignForces,
                              std::span<int32_t, 240> reach);
