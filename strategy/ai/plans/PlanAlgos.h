// The strategic AI's plan algorithms: rewards from the force's store, the
// start of a secret plan, technique research and the stratagems of the
// force's own running plan. Each decides for the manager's current district,
// acts only for AI districts, and carries its decision out through the
// routine of the matching player command (strategy/commands/).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "strategy/ai/StrategyAlgo.h"

class CForce;
class CGameData;
class CPerson;
struct StratagemProposalState;

// Rewards: one treasure of the force's store goes to one officer per run.
// Eight reward kinds are tried in a fixed order, each pairing the store's
// treasures of one category with the officers who suit them; the first pair
// found is given through the reward command.
class CStrategyHoubiAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// Secret plans: whether the force starts one of its plans this month, which
// and against whom. Plans the situation calls for come first; with points to
// spare, the offensive plans are ranked by their chance of success. The plan
// goes out through the player's plan command with the force map.
class CStrategyHisakuHatsudouAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;

    // The decision without issuing it, from a candidate table (per plan type
    // the officer who would carry it out, -1 none, and his cost): the plan
    // type (-1 none) and its target force (-1 none). Sets the manager's
    // plan-9 flag when plan 9 is chosen.
    struct Choice {
        int32_t plan = -1;
        int32_t target = -1;
    };
    Choice ChooseFrom(const std::array<int32_t, 60>& values, const std::array<int32_t, 60>& users);

private:
    Choice Choose();
    std::array<int32_t, 60> values_{};
    std::array<int32_t, 60> users_{};
    bool Cand(int32_t plan) const { return plan >= 0 && plan < 60 && users_[static_cast<std::size_t>(plan)] >= 0; }
    bool NeedsDiplomacyHelp(bool firstPass) const;
    bool HasDevelopmentRoom(bool firstPass) const;
    // A target search of plan type t over the hostile forces; the rate of the
    // chosen target in *rate. -1 when none is taken.
    int32_t FindTarget(int32_t plan, bool firstPass, int32_t* rate) const;
};

// Technique research: picks the technique, a city with two finished research
// facilities and two apt researchers, brings researchers standing elsewhere
// there, and starts the research. Without such a city it has research
// facilities built instead.
class CStrategyGihouKenkyuuAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;

    // At most this many research cities are considered, and at most this many
    // construction orders given to one city while planning facilities.
    static constexpr int32_t kMaxResearchCities = 10;
    static constexpr int32_t kMaxOrdersPerCity = 12;
    // The research cities the last run considered.
    int32_t GetResearchCityCount() const { return researchCityCount_; }

private:
    int32_t PrepareResearch();
    void PlanResearchFacilities();
    int32_t ChooseResearchCity(int32_t technique);
    bool CanAffordResearchIn(int32_t technique, int32_t city) const;
    bool ResearchOrGather(int32_t city, int32_t technique);
    void GatherResearchers(int32_t city);

    std::array<int32_t, 40> available_{};
    int32_t availableCount_ = 0;
    std::array<int32_t, 1500> researchers_{};
    int32_t researcherCount_ = 0;
    std::array<int32_t, kMaxResearchCities> researchCities_{};
    int32_t researchCityCount_ = 0;
};

// Stratagems: an officer of the district carries out a proposal for the
// force's own running plan (its stratagem, an extension or support), chosen
// in three passes by the proposal's cost kind.
class CStrategyKensakuAlgo : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap* map) override;
};

// Whether the district's officers are restless enough for the loyalty plan:
// enough officers of low loyalty in its cities (only the cities that face a
// hostile neighbour, unless the force runs plan 0), or enough of them fit to
// be viceroy. False without a district or force.
bool NeedsLoyaltyPlan(const CStrategyBaseAlgo& algo);
// A city of the district's force has defence entries (a non-negative entry
// score) below parameter 778 and fewer troops than its strongest attackable
// neighbour.
bool HasUnderdevelopedCity(const CStrategyBaseAlgo& algo);
// Carries out the proposal the AI chose (`best`, whose proposer names an
// officer): the proposer's city becomes the state's city, the round's key is
// drawn from the force's plan points, and the proposal runs. 0 when the
// proposer stands in no city, else 1.
int32_t RunChosenStratagem(CGameData& db, const CForce& force, StratagemProposalState& state, int32_t best);
// The force's points cover the officer's cost of the plan, the highest cost
// of the plan among the officers in its cities and the points it keeps in
// reserve. False for a missing force, plan or officer.
bool CanForceRunHisaku(CGameData& db, int32_t officer, int32_t force, int32_t plan);
// An officer worth winning for the district: best base ability above 84, or a
// skill none of the district's officers has.
bool IsValuableRecruit(CGameData& db, int32_t district, int32_t officer);
// The plan types of the officer's own plans that nobody of the district's
// force can carry out yet (category-3 plans and types 7, 8, 11, 13, 16, 18,
// 24 and 34 left aside); 0 without the force.
int32_t CountOwnPlanTypes(CGameData& db, int32_t officer, int32_t district);
// Whether the officer suits a treasure granting skill k (-1: any treasure
// suits): never while he has the skill, else the ability the skill serves
// reaches parameter 139 (140 with the higher threshold).
bool OfficerSuitsTreasureSkill(CGameData& db, const CPerson& officer, int32_t k, bool higher, int32_t district);
// The force's ruler district (its first) eats more food than it produces.
bool ForceNeedsFood(CGameData& db, int32_t force);

// Puts the plan algorithms into their manager entries.
void CreatePlanAlgos(std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount>& out);
