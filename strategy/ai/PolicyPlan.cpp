// The force's own plan as the AI runs it: the reserve of secret-plan points,
// the affordability of an officer's plan cost, and the choice of the best own
// proposal of the district's officers.
#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/GameProgress.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/Stratagems.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/HistoricalCourse.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/StrategyAlgo.h"
#include "strategy/ai/plans/PlanAlgos.h"
#include "strategy/commands/plans/HisakuExecution.h"
#include "strategy/commands/plans/StratagemProposals.h"

// The reserve is the sum of two parts: what GetMaxHisakuCost gives for one army leader, and the
// highest value among the candidate plans that have a user. A leader figure of 300 with usable
// candidates at 200 and 450 reserves 750. An unknown force reserves nothing.
int32_t GetForceReservedPoints(CGameData& db, int32_t forceId) {
    if (!FindForce(db, forceId)) return 0;
    int32_t reserve = 0;
    for (uint32_t a = 0; a < 42; ++a) {
        const CGunzei* army = db.GetGunzeiElement().GetGunzei(a);
        if (!army || army->GetForceId() != forceId) continue;
        const CPerson* leader = FindPerson(db, army->Get(GunzeiField::leaderId));
        // An army whose leader has no record is passed over, so a later army of the force can
        // still supply the first part. The first leader found ends the search, even if another
        // would cost more.
        if (!leader) continue;
        reserve = GetMaxHisakuCost(db, *leader);
        break;
    }
    std::array<int32_t, 60> values{};
    std::array<int32_t, 60> users{};
    CollectHisakuCandidates(db, forceId, values, users, 1, {1, 1, 1, 1}, {});
    int32_t best = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (users[i] >= 0) best = std::max(best, values[i]);
    return reserve + best;
}

// The kind plays no part: the cost is that of the force's active plan for this officer. With a
// cost of 200 and a reserve of 750 the force needs 950 points, and exactly 950 is enough.
bool CanForceAffordOfficer(CGameData& db, int32_t forceId, int32_t officer, int32_t kind) {
    (void)kind;
    const CForce* force = FindForce(db, forceId);
    const CPerson* p = FindPerson(db, officer);
    if (!force || !p) return false;
    const int32_t plan = force->Get(ForceField::activeHisaku);
    if (IsFieldNone(ForceField::activeHisaku, plan)) return false;
    // The cost is widened to 64 bits before the reserve is added, so the sum cannot overflow.
    const int64_t need = static_cast<int64_t>(GetHisakuCost(db, *p, plan)) + GetForceReservedPoints(db, forceId);
    return force->GetState(ForceStateField::hisakuPoints) >= need;
}

// Works only while the given plan is the force's active one and hisakuProposed is not set. It
// returns 0 when no proposal is chosen, otherwise the result of RunChosenStratagem.
int32_t CStrategyBaseAlgo::RunForcePolicyPlan(int32_t plan, const PolicyProposalFilter& filter) const {
    CDistrict* district = GetDistrict();
    CForce* force = GetForce();
    if (!district || !force || IsPlayerDistrict()) return 0;
    if (force->Get(ForceField::activeHisaku) != plan || IsFieldNone(ForceField::activeHisaku, plan)) return 0;
    if (force->Get(ForceField::hisakuProposed)) return 0;
    CGameData& db = Db();
    StratagemProposalState state;
    state.proposals = ComputeStratagemProposals(db, district->GetId(), SeededRandom(db, 65535, 0, 0, 0, 0));
    const StratagemProposals& p = state.proposals;
    const int32_t count = std::clamp(p.count, 0, 3);
    int32_t best = -1;
    int32_t bestTier = 0;
    for (int32_t i = 0; i < count; ++i) {
        const std::size_t s = static_cast<std::size_t>(i);
        // Without a tier function, own stratagems get tier 0 and the rest -1, which drops them.
        // With one, any negative tier drops the proposal.
        const int32_t tier = filter.tier ? filter.tier(filter.context, p, i) : (p.kinds[s] == kStratagemOwn ? 0 : -1);
        if (tier < 0) continue;
        const CPerson* officer = FindPerson(db, p.proposers[s]);
        // The proposal's own cost is checked here; the next check is stricter in another way, as
        // it adds the force's reserve to the cost of the active plan.
        if (!officer || p.costs[s] > force->GetState(ForceStateField::hisakuPoints)) continue;
        if (!CanForceAffordOfficer(db, force->GetId(), p.proposers[s], p.kinds[s])) continue;
        // The lowest tier wins and the ranking by chances settles ties. With tiers 1, 0, 0 the
        // second proposal replaces the first, and the third must outrank the second.
        if (best < 0 || tier < bestTier ||
            (tier == bestTier && CompareRankedEntries(db, i, best, p.chances, {}, p.proposers, false))) {
            best = i;
            bestTier = tier;
        }
    }
    if (best < 0) return 0;
    return RunChosenStratagem(db, *force, state, best);
}

// The result 0 has one meaning: the conditions held, but the user could not run the plan and the
// unlock month was moved. The other exits return 1, whether or not the plan was carried out.
int32_t CStrategyBaseAlgo::TryHisakuAgainstForce(int32_t plan, int64_t amount, int32_t turns, IForceMap* map) const {
    CDistrict* district = GetDistrict();
    CForce* force = GetForce();
    if (!district || !force || plan < 0 || plan >= 60) return 1;
    CGameData& db = Db();
    const int32_t self = force->GetId();
    if (ClassifyForceStance(db, self, 0) != 0 || IsPlayerDistrict() || !IsHisakuCooldownOver() || !IsHisakuReady())
        return 1;
    std::array<int32_t, 60> values{};
    std::array<int32_t, 60> users{};
    // User 0 would pass the test below, so -1 has to mark the plans without a user.
    users.fill(-1);
    CollectHisakuCandidates(db, self, values, users, 1, {1, 1, 1, 1}, {});
    const std::size_t at = static_cast<std::size_t>(plan);
    const int32_t user = users[at];
    if (user < 0 || amount < 0 || (turns <= 1 && !ForceHasHisakuSkill(db, plan, self))) return 1;
    // Food enough for the force's troops, and no points to spare.
    std::array<int32_t, 40> cities{};
    const int32_t n = std::clamp(ListForceCityIds(db, self, cities), 0, 40);
    int64_t troops = 0;
    for (int32_t i = 0; i < n; ++i)
        if (const CCity* c = FindCity(db, cities[static_cast<std::size_t>(i)])) troops += c->Get(CityField::troops);
    const int64_t rate = GetForceRate(db, self, 0, 0);
    const int64_t points = force->GetState(ForceStateField::hisakuPoints);
    // With parameter 639 at 20, a rate of 50 and 10000 troops, the food mark is 20 * 5000 / 10 =
    // 10000. Food at or above it stops the plan only if the points are also below parameter 1166.
    if (NegotiationQuery::ForceFood(db, self) >= GetAdjustParamValue(639) * (rate * troops / 100) / 10 && points < GetAdjustParamValue(1166))
        return 1;
    // Troops to move: the district's cities that are not exposed, each counted
    // from parameter 149 on.
    const AiWorkRecord* work = GetManager() ? &GetManager()->WorkRecord() : nullptr;
    int64_t spare = 0;
    for (int32_t i = 0; i < district->GetCityCount(); ++i) {
        const CCity* c = district->GetCity(i);
        if (!c) continue;
        const int32_t id = c->GetId();
        // Without a manager there is no work table, and no city is left out as exposed.
        if (work && id >= 0 && id < kAiCities && work->tableB[static_cast<std::size_t>(id)] != 0) continue;
        const int64_t t = c->Get(CityField::troops);
        // A city that reaches the mark counts with all its troops, not with the part above it: at
        // a mark of 1000, cities of 900 and 3000 give 3000.
        if (t >= GetAdjustParamValue(149)) spare += t;
    }
    if (spare < static_cast<int64_t>(GetAdjustParamValue(31)) + GetAdjustParamValue(640)) return 1;
    if (!CanForceRunHisaku(db, user, self, plan)) {
        const int64_t months = db.GetProgress(ProgressField::monthCounter);
        // IsHisakuCooldownOver compares the month counter with this value, so a refusal in month
        // 12 blocks further tries until month 13.
        SetForceHisakuUnlock(db, static_cast<int32_t>(std::clamp<int64_t>(months + 1, 0, 32767)), self);
        return 0;
    }
    HisakuOrder order;
    order.plan = plan;
    order.acting = self;
    order.target = self;
    order.user = user;
    order.cost = values[at];
    ExecuteHisaku(db, order, map);
    return 1;
}
