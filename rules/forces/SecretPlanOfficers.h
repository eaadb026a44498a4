// A force carries out its executed secret plan through up to three officers of
// one district. These rules pick the officers, give each a role (0: he carries
// the plan's required skill and the plan has something to act on; 1; 2: the
// plan's alternative outcome), compute their rates, turns and values, pick the
// target officer of the plans that need one, check research pairs, pick a
// senior officer, and match officers to required skills.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CGameData;

inline constexpr int kSecretPlanOfficers = 3;

// What ComputeSecretPlanOfficerValues gives one officer.
struct SecretPlanOfficerValues {
    int32_t turns = 0;
    int32_t rate = 0;
    int32_t value = 0;
};

struct SecretPlanSelection {
    std::array<int32_t, kSecretPlanOfficers> officers{-1, -1, -1};
    int32_t count = 0;
    std::array<int32_t, kSecretPlanOfficers> roles{-1, -1, -1};
    std::array<SecretPlanOfficerValues, kSecretPlanOfficers> values{};
};

// Picks up to three officers of the district for its force's executed plan;
// pick (>= 0) chooses among the best candidates. 0 officers when the
// district, force, ruler or plan is missing.
void SelectSecretPlanOfficers(CGameData& db, int32_t district, int32_t pick, SecretPlanSelection& out);
// Gives *outRole 0, 1 or 2 or leaves it. roles: the roles of the three chosen
// officers so far; on the first pass each role goes to one officer only.
void EvaluateSecretPlanReadiness(CGameData& db, int32_t force, int32_t officer, int32_t district,
                                 std::span<const int32_t, kSecretPlanOfficers> roles, int32_t* outRole,
                                 int32_t secondPass);
// Whether the executed plan has something to act on (the role-0 test without the skill).
bool SecretPlanHasTarget(CGameData& db, int32_t force, int32_t plan, int32_t district);
void ComputeSecretPlanOfficerValues(CGameData& db, int32_t force, int32_t officer, int32_t role,
                                   SecretPlanOfficerValues& out);
// 0..100: max(intelligence, 69) squared / 95, plus what it exceeds 95 by,
// plus P517 with skill 18.
int32_t GetSecretPlanIntelligenceRate(CGameData& db, int32_t officer);
// At least 10 (outcome 0 at most 100); 0 for a missing officer or plan.
int32_t GetSecretPlanRate(CGameData& db, int32_t officer, int32_t plan, int32_t outcome);
// Target officers of plans 0 and 1; -1 when none qualifies.
int32_t PickSecretPlanTalentTarget(CGameData& db, int32_t force);
int32_t PickSecretPlanEnemyOfficer(CGameData& db, int32_t force);

struct ResearchPairResult {
    int32_t average = 0;
    int32_t turns = 0;
    int32_t qualified = 0;
    int32_t requirement = 0;
};
// Turns for the two officers researching the technique in the city, 0 when a
// record is missing.
int32_t EvaluateResearchPair(CGameData& db, ResearchPairResult& out, std::span<const int32_t, 2> officers,
                             int32_t city, int32_t technology);
// The first id after sorting by viceroy, governor, grade (descending) and id;
// -1 for an empty list. The ids are left sorted.
int32_t PickSeniorOfficer(CGameData& db, std::span<int32_t> ids);

// The search of MatchOfficersToSkills. flags: 1 give up once fewer officers
// than skills remain; 2 record up to four distinct sets of uncovered skills of
// the best partial cover; 4 keep the largest number of covered skills.
struct SkillMatchSearch {
    static constexpr int kMaxSkills = 8;
    static constexpr int kMaxSets = 4;
    int32_t flags = 0;
    int32_t bestCovered = 0;
    int32_t uncoveredSetCount = 0;
    std::array<std::array<int32_t, kMaxSkills>, kMaxSets> uncoveredSets{};
    std::array<int32_t, kMaxSets> uncoveredSetSizes{};
    // The (skill, officer) pairs of a successful cover.
    int32_t pairCount = 0;
    std::array<std::array<int32_t, 2>, kMaxSkills> pairs{};
};
void ResetSkillMatchSearch(SkillMatchSearch& search, int32_t flags);
// 1 when each skill can be covered by a different officer of the list (officers
// in list order); skills beyond kMaxSkills are not searched (0).
int32_t MatchOfficersToSkills(CGameData& db, SkillMatchSearch& search, std::span<const int32_t> officers,
                              std::span<const int32_t> skills);
// Always 0 (it runs an empty match and does not use its answer).
int32_t IsSecretPlanAvailable(CGameData& db, int32_t plan);
