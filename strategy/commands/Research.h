// The research command: the force researches the next level of one of its 22
// techniques in a city, with two officers working in the city's two best
// research facilities. The check enables the command in the city view, the
// queries give what the two dialog pages show (technique states, the two
// facilities, the ranked researchers and the evaluation figures), and
// IssueResearchCommand carries out the decision for the player and the AI.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CGameData;
struct CommandReason;

inline constexpr int32_t kResearchTechniques = 22;

// Why a technique cannot be researched now (0: it can).
enum ResearchState : int32_t {
    kResearchOpen = 0,
    kResearchClosed = 1,        // the force's maximum level is 0
    kResearchAtMaximum = 2,
    kResearchNoOfficers = 3,    // fewer than two apt officers in the city
    kResearchNoFacilities = 4,  // fewer than two finished research facilities
    kResearchNoGold = 5,
};

// The decision record the research dialog hands over.
struct ResearchOrder {
    int32_t city = -1;
    int32_t technology = -1;
    std::array<int32_t, 2> officers{-1, -1};
    std::array<int32_t, 2> facilities{-1, -1};
    int32_t turns = 0;
};

// The figures the researcher page shows for an order (city, technique and
// the two officers).
struct ResearchEvaluation {
    int32_t level = 0;        // the force's current level of the technique
    int32_t cost = 0;         // gold the research costs in this city
    int32_t requirement = 0;  // the ability the current level asks for
    int32_t average = 0;      // the two officers' ability of the technique's type, halved sum
    int32_t threshold = 0;    // the average that shortens the research
    int32_t shortened = 0;    // 1 when the average reaches the threshold (and the base is not 1)
    int32_t turns = 0;        // the duration
    int32_t facilityPoints = 0;  // T: the force's finished research facility levels, at most 99
    int32_t facilityTurns = 0;   // S: the turns those facilities take off
    int32_t pointsToNext = 0;    // N: points still missing for the next step
    int32_t atTop = 0;           // 1 when T has reached the last step (N is shown as a dash)
};

// 1 when the city's force can start a research here; 0 without a city or a
// force, or with the reason stored: 10247 a research is running, 10248
// nothing left to research, 10249 no officers, 10250 no facilities, 10251
// no gold (in that order). always: 1 at once for a city with a force.
// Writes no game data.
int32_t CheckKenkyuuCommand(CGameData& db, int32_t city, int32_t always, CommandReason* reason);
// The 22 states for the city, gold included; the number that are open (0
// for a city without force).
int32_t ComputeCityResearchStates(CGameData& db, int32_t city, std::span<int32_t, kResearchTechniques> states);
// The city's finished research facilities, the highest type first, then by
// id; the first two go into out (-1 where there are fewer). Returns how
// many the city has.
int32_t FindResearchFacilities(CGameData& db, int32_t city, std::array<int32_t, 2>& out);
// The officers of the city who may take a command and meet the technique's
// requirements, ranked for the research (the two to preselect first).
// Returns the count; at most out.size() ids are written.
int32_t ListResearchCandidates(CGameData& db, int32_t city, int32_t technology, std::span<int32_t> out);
// The page's figures; zero figures where the city, force or technique is missing.
void EvaluateResearchOrder(CGameData& db, const ResearchOrder& order, ResearchEvaluation& out);

// Carries out the decision (the AI's IssueResearchCommand keeps the name):
// the city's district pays the cost (never below 0), the officers leave their
// units and go into the research unit with the facilities as their tasks, and
// the force records the unit. For the player's force the better officer
// speaks first. Everything is checked before anything is paid or anyone
// released: a missing city, technique, district or force, an officer or
// facility that names no record (or the same one twice, or a facility of
// another city) or a full unit table change nothing and return false.
bool IssueResearchCommand(CGameData& db, const ResearchOrder& order);
