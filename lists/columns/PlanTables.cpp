/*
 * Keeps two fixed-size tables for the whole run, one indexed by force id and one by plan id, and
 * hands out pointers into them. The first is recomputed as a whole from the database, the second
 * is reset and then filled entry by entry. The getters compute nothing, so a pointer obtained
 * earlier shows new contents after the next rebuild, reset or set.
 */
#include "lists/columns/PlanTables.h"

#include <span>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/forces/ForceQueries.h"

namespace {

std::array<ForceHisakuEntry, kPlanTableForces> g_forcePlans{};

std::array<HisakuListOfficer, kPlanTablePlans> FreshOfficers() {
    std::array<HisakuListOfficer, kPlanTablePlans> t{};
    // The struct's default leaves plan at 0, so each entry gets its own index here.
    for (int32_t i = 0; i < kPlanTablePlans; ++i) t[static_cast<std::size_t>(i)] = {i, -1, 1, 0};
    return t;
}
std::array<HisakuListOfficer, kPlanTablePlans> g_planOfficers = FreshOfficers();

}  // namespace

const ForceHisakuEntry* GetForceHisakuEntry(int32_t force) {
    return force >= 0 && force < kPlanTableForces ? &g_forcePlans[static_cast<std::size_t>(force)] : nullptr;
}

void RebuildForceHisakuTable(CGameData& db, int32_t ignorePoints) {
    // Cleared first, so a missing or invalid force, skipped below, keeps nothing from an earlier
    // rebuild.
    g_forcePlans.fill(ForceHisakuEntry{});
    constexpr std::array<int32_t, 4> kEveryKind{1, 1, 1, 1};
    for (int32_t id = 0; id < kPlanTableForces; ++id) {
        ForceHisakuEntry& entry = g_forcePlans[static_cast<std::size_t>(id)];
        const CForce* force = db.GetForceElement().GetForce(static_cast<uint32_t>(id));
        if (!force || !force->IsValid()) continue;
        entry.monthlyGain = ComputeScaledBonus(SumFacilityLevelsKind4(db, id));
        std::array<int32_t, kPlanTablePlans> costs{}, users{};
        CollectHisakuCandidates(db, id, costs, users, 1, kEveryKind, std::span<const int32_t>());
        const int32_t points = force->GetState(ForceStateField::hisakuPoints);
        for (std::size_t j = 0; j < users.size(); ++j) {
            if (users[j] == -1) continue;
            // With 20 points a cost of 20 gives 2 and a cost of 21 gives 1; a nonzero ignorePoints
            // gives 2 for both.
            entry.state[j] = !ignorePoints && costs[j] > points ? 1 : 2;
        }
    }
}

void ResetHisakuListOfficers() { g_planOfficers = FreshOfficers(); }

void SetHisakuListOfficer(CGameData& db, int32_t plan, int32_t officer, int32_t cost) {
    if (plan < 0 || plan >= kPlanTablePlans || officer < 0 || officer >= kPersonCount) return;
    const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer));
    if (!p || !p->IsValid()) return;
    g_planOfficers[static_cast<std::size_t>(plan)] = {plan, officer, p->GetIntelligence(), cost};
}

const HisakuListOfficer* GetHisakuListOfficer(int32_t plan) {
    return plan >= 0 && plan < kPlanTablePlans ? &g_planOfficers[static_cast<std::size_t>(plan)] : nullptr;
}
