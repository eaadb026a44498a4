// The queries the plan algorithms share (restless officers, underdeveloped
// cities, plan affordability, valuable recruits, food shortage) and the
// stratagem algorithm of the force's own running plan.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DistrictEconomy.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/Stratagems.h"
#include "rules/officers/OfficerRules.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/plans/PlanAlgos.h"
#include "strategy/commands/plans/StratagemProposals.h"

namespace {

// A one-letter alias for GetAdjustParamValue; the number passed is the parameter's index, so the
// limits in this file are read from the table at each call.
int32_t P(int index) { return GetAdjustParamValue(index); }

}  // namespace

// --- shared queries ------------------------------------------------------------------------------

bool NeedsLoyaltyPlan(const CStrategyBaseAlgo& algo) {
    // Either of two counts makes the answer true: restless officers, or officers below the calm
    // loyalty who suit as viceroy. One officer can add to both. A missing district or force gives
    // false.
    const CDistrict* district = algo.GetDistrict();
    const CForce* force = algo.GetForce();
    if (!district || !force) return false;
    CGameData& db = algo.Db();
    // With plan 0 running all cities of the district are searched; with another value only those
    // for which CityFindHostileNeighbour sets front.
    const bool everyCity = force->GetActiveHisaku() == 0;
    const int32_t calm = P(1177);
    int32_t restless = 0;
    int32_t viceroys = 0;
    for (int32_t i = 0; i < district->GetCityCount(); ++i) {
        const CCity* city = district->GetCity(i);
        if (!city) continue;
        if (!everyCity) {
            int32_t front = 0;
            CityFindHostileNeighbour(db, *city, &front, nullptr);
            if (!front) continue;
        }
        for (int32_t k = 0; k < city->GetOfficerCount(CityOfficerList::Serving); ++k) {
            const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k);
            if (!p) continue;
            const int32_t loyalty = p->Get(PersonField::loyalty);
            int32_t fair = 0;
            ComputeDeservedStipend(db, *p, &fair, -1, 1);
            // An officer paid at least his due is restless only below the calm
            // loyalty; one paid less, below full loyalty.
            const bool paidEnough = p->Get(PersonField::stipend) >= fair;
            // Example: loyalty 95 with a stipend below fair is restless, since 95 < 100. With the
            // stipend at fair or above, the same officer counts only if calm is over 95.
            if (loyalty < (paidEnough ? calm : 100)) ++restless;
            if (loyalty < calm && district->IsSuitableViceroy(p->GetId())) ++viceroys;
        }
    }
    return restless >= P(1179) || viceroys >= P(1178);
}

// True as soon as a single city meets all three conditions of the test in the loop; they are not
// gathered across different cities.
bool HasUnderdevelopedCity(const CStrategyBaseAlgo& algo) {
    const CForce* force = algo.GetForce();
    const StrategyAiManager* manager = algo.GetManager();
    if (!force) return false;
    CGameData& db = algo.Db();
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, force->GetId(), cities);
    const int32_t limit = P(778);
    // The second bound keeps the reads inside the array should the returned count exceed 40.
    for (int32_t i = 0; i < n && i < 40; ++i) {
        const int32_t c = cities[static_cast<std::size_t>(i)];
        const CCity* city = FindCity(db, c);
        if (!city) continue;
        int32_t score = 0, filled = 0;
        ReadCityEntries(*city, &score, &filled);
        // Without a manager the figure is 0, so a city with zero or more troops cannot pass the
        // test below. The id c serves as array index only after FindCity has accepted it.
        const int32_t strongest =
            manager ? manager->WorkRecord().strongestAttackableTroops[static_cast<std::size_t>(c)] : 0;
        // A negative score disqualifies the city instead of counting as very low; a score of 0
        // counts whenever the limit is positive.
        if (score >= 0 && score < limit && city->Get(CityField::troops) < strongest) return true;
    }
    return false;
}

// Asks for more than the user's own cost: the force must also hold its reserve and the highest
// cost of this plan among its serving officers.
bool CanForceRunHisaku(CGameData& db, int32_t officer, int32_t forceId, int32_t plan) {
    const CForce* force = FindForce(db, forceId);
    const CPerson* user = FindPerson(db, officer);
    // The range test stands before the cast, so a negative plan is rejected and not turned into a
    // huge unsigned index.
    if (!force || !user || plan < 0 || plan >= kHisakuCount ||
        !db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)))
        return false;
    const int64_t value = GetHisakuCost(db, *user, plan);
    // Stays 0 when no city has a serving officer, which leaves only the reserve and the user's
    // cost to cover.
    int64_t cost = 0;
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(db, forceId, cities);
    for (int32_t i = 0; i < n && i < 40; ++i) {
        const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
        if (!city) continue;
        for (int32_t k = 0; k < city->GetOfficerCount(CityOfficerList::Serving); ++k)
            if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k))
                cost = std::max<int64_t>(cost, GetHisakuCost(db, *p, plan));
    }
    const int64_t reserve = GetForceReservedPoints(db, forceId);
    // Example: user's cost 30, highest cost 40 and reserve 20 need 90 points; 90 passes, 89 does
    // not.
    return force->GetState(ForceStateField::hisakuPoints) >= cost + reserve + value;
}

// A base ability of 85 or more decides at once; otherwise the officer must bring a skill numbered
// 0 to 19 that nobody serving in the district has. Someone already serving there fills held with
// his own skills, so he can qualify by ability alone.
bool IsValuableRecruit(CGameData& db, int32_t districtId, int32_t officer) {
    const CDistrict* district = FindDistrict(db, districtId);
    const CPerson* p = FindPerson(db, officer);
    if (!district || !p) return false;
    if (p->GetMaxBaseAbility() > 84) return true;
    std::array<bool, 20> held{};
    for (int32_t i = 0; i < district->GetCityCount(); ++i) {
        const CCity* city = district->GetCity(i);
        if (!city) continue;
        for (int32_t k = 0; k < city->GetOfficerCount(CityOfficerList::Serving); ++k)
            if (const CPerson* o = city->GetOfficer(CityOfficerList::Serving, k))
                for (int32_t s = 0; s < 20; ++s)
                    if (o->HasSkill(s)) held[static_cast<std::size_t>(s)] = true;
    }
    for (int32_t s = 0; s < 20; ++s)
        if (!held[static_cast<std::size_t>(s)] && p->HasSkill(s)) return true;
    return false;
}

// Judges the force by its first district only. A balance of exactly 0 is not a shortage, and a
// force without a first district reports none.
bool ForceNeedsFood(CGameData& db, int32_t forceId) {
    const CForce* force = FindForce(db, forceId);
    if (!force || force->GetDistrictCount() < 1 || !force->GetDistricts()[0]) return false;
    return GetDistrictFoodBalance(db, force->GetDistricts()[0]->GetId()) < 0;
}

// --- stratagems ------------------------------------------------------------------------------------

namespace {

// The running plan of the force `named` by the force's own plan targets the
// force, is one the stratagem of plan 8 answers, and runs two turns more.
bool PlanTargetThreatens(CGameData& db, const CForce& force) {
    const CForce* other = FindForce(db, force.GetState(ForceStateField::hisakuTargetForce));
    // The targeting must be mutual: this force's plan names the other force, and the other's plan
    // names this one.
    if (!other || other->GetState(ForceStateField::hisakuTargetForce) != force.GetId()) return false;
    if (other->Get(ForceField::hisakuTurns) < 2) return false;
    switch (other->GetActiveHisaku()) {
        case 1: case 2: case 20: case 22: return true;
        // Plan 23 counts only if at least one of the 22 technology levels is above 0.
        case 23:
            for (int32_t t = 0; t < 22; ++t)
                if (force.Get(ForceField::techLevels, t) > 0) return true;
            return false;
        // Plan 24 counts only if some city of the force can use a city technology; an id without a
        // city is skipped by the loop condition.
        case 24: {
            std::array<int32_t, 40> cities{};
            const int32_t n = ListForceCityIds(db, force.GetId(), cities);
            for (int32_t i = 0; i < n && i < 40; ++i) {
                const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
                for (int32_t tech = 0; city && tech < kAiCityTechs; ++tech)
                    if (CityCanUseTech(db, *city, tech)) return true;
            }
            return false;
        }
        default: return false;
    }
}

}  // namespace

// The caller must pass a slot whose proposer can be found, because the officer is dereferenced
// unchecked. Returns 0 without executing when he is in no city; 1 says the proposal was handed
// over, not how it turned out.
int32_t RunChosenStratagem(CGameData& db, const CForce& force, StratagemProposalState& state, int32_t best) {
    const CPerson* officer = FindPerson(db, state.proposals.proposers[static_cast<std::size_t>(best)]);
    state.city = officer->GetCityId();
    if (!FindCity(db, state.city)) return 0;
    // The key is drawn from the points as they stand before the proposal is carried out, so this
    // line belongs ahead of the execution.
    state.key = SeededRandom(db, 65535, force.GetState(ForceStateField::hisakuPoints), 0, 0, 0);
    state.chosen = best;
    ExecuteStratagemProposal(db, state);
    return 1;
}

// Passes the gates, computes the proposals, picks one slot and hands it to RunChosenStratagem. The
// result is 1 for a proposal handed over, otherwise 0.
int32_t CStrategyKensakuAlgo::Decide(IForceMap*) {
    CDistrict* district = GetDistrict();
    CForce* force = GetForce();
    if (!district || !force || IsPlayerDistrict()) return 0;
    CGameData& db = Db();
    const int32_t plan = force->GetActiveHisaku();
    // Evaluated left to right: the two rolls are reached only with a running plan and after the
    // opening months. Reordering the terms would change how often they are called.
    if (plan < 0 || !IsPastOpeningMonths(db, P(112)) || !PassesActivityRoll() || !PassesAiLevelRoll() ||
        force->Get(ForceField::hisakuProposed))
        return 0;
    StratagemProposalState state;
    state.proposals = ComputeStratagemProposals(db, district->GetId(), SeededRandom(db, 65535, 0, 0, 0, 0));
    const StratagemProposals& p = state.proposals;
    // At most three slots are read below, whatever count says.
    const int32_t count = std::clamp(p.count, 0, 3);
    if (count == 0) return 0;

    const int32_t turns = force->Get(ForceField::hisakuTurns);
    const CHisaku* record = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    const int32_t duration = record ? record->Get(HisakuField::duration) : 0;
    // A lambda, so the query runs only when plan 7 asks for it.
    const auto diplomacy = [&] { return ForceHasDiplomacyUnderway(db, force->GetId(), -1, -1, false); };
    // Whether a proposal of the cost kind may be taken at all this run.
    const auto allowed = [&](int32_t kind) {
        switch (kind) {
            case kStratagemOwn:
                switch (plan) {
                    case 2: case 8: case 20: case 22: case 23: case 24: return false;
                    case 7: return diplomacy();
                    case 9: return NeedsLoyaltyPlan(*this);
                    case 21: return HasUnderdevelopedCity(*this);
                    default: return true;
                }
            // Example: duration 5 needs 2 turns left, duration 1 needs 1. A missing record gives
            // duration 0, so 0 turns are enough.
            case kStratagemSupport: return turns >= std::min(duration, 2) && plan != 3;
            case kStratagemExtend:
                if (turns >= 2) return false;
                if (plan == 7) return diplomacy();
                if (plan == 8) return PlanTargetThreatens(db, *force);
                return true;
            default: return false;
        }
    };

    int32_t best = -1;
    // The order is the priority. A lower kind is looked at only if no slot of the kinds before it
    // could be taken, so chances are not compared across kinds.
    for (const int32_t kind : {kStratagemOwn, kStratagemSupport, kStratagemExtend}) {
        if (!allowed(kind)) continue;
        for (int32_t i = 0; i < count; ++i) {
            const std::size_t s = static_cast<std::size_t>(i);
            // The proposer check also meets the precondition of RunChosenStratagem.
            if (p.kinds[s] != kind || !FindPerson(db, p.proposers[s])) continue;
            // A proposal the force's points do not cover is never carried out.
            if (p.costs[s] > force->GetState(ForceStateField::hisakuPoints)) continue;
            if (!CanForceAffordOfficer(db, force->GetId(), p.proposers[s], kind)) continue;
            // best and i share a kind here, because the outer loop stops once a kind has produced
            // a pick.
            if (best < 0 ||
                CompareRankedEntries(db, i, best, p.chances, p.amounts, p.proposers, kind == kStratagemExtend))
                best = i;
        }
        if (best >= 0) break;
    }
    if (best < 0) return 0;
    return RunChosenStratagem(db, *force, state, best);
}

// Fills just these four slots and leaves the others as they are; an algorithm already in one of
// the four is destroyed by the assignment.
void CreatePlanAlgos(std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount>& out) {
    out[kAlgoRewards] = std::make_unique<CStrategyHoubiAlgo>();
    out[kAlgoSecretPlan] = std::make_unique<CStrategyHisakuHatsudouAlgo>();
    out[kAlgoOwnPlan] = std::make_unique<CStrategyKensakuAlgo>();
    out[kAlgoResearch] = std::make_unique<CStrategyGihouKenkyuuAlgo>();
}
