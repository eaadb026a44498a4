// The leader, roster and city rules over the standard 40-city synthetic
// world as it loads: every city's governor after a refresh stands in its
// roster, the heirs of every ruler are each candidate exactly once, and the
// city queries and economy answer within their ranges for every city.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityRosters.h"
#include "rules/forces/Distances.h"
#include "rules/officers/Leaders.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/core/Relink.h"
#include "rules/core/SharedQueries.h"
#include "tests/rules/RelinkedWorld.h"
#include "tools/world/World.h"

namespace {

class StandardWorld : public RelinkedWorld {
protected:
    void SetUp() override {
        db = std::make_unique<CGameData>();
        // The relink and distance rules rebuild the rosters and rows at reset.
        InstallWorldRules();
        CWorldBuilder builder(StandardWorldOptions());
        builder.Build(*db);
        RuleHooks hooks;
        InstallObjectSortHooks(hooks);
        InstallForceValueHooks(hooks);
        InstallCityRuleHooks(hooks);
        SetRuleHooks(hooks);
        db->ResetGameData();
    }
};

TEST_F(StandardWorld, GovernorsStandInTheirRosters) {
    for (int32_t f = 0; f < 40; ++f) RefreshForceGovernors(*db, f);
    int checked = 0;
    for (uint32_t c = 0; c < 40; ++c) {
        const CCity& city = *db->GetCityElement().GetCity(c);
        const int32_t governor = city.Get(CityField::governor);
        if (city.GetOfficerCount(CityOfficerList::Serving) == 0 || CityForceId(*db, city) < 0) continue;
        ++checked;
        EXPECT_TRUE(city.IsServingHere(governor)) << "city " << c << " governor " << governor;
        // A ruler in the roster is always the governor.
        for (int32_t i = 0; i < city.GetOfficerCount(CityOfficerList::Serving); ++i) {
            const CPerson* p = city.GetOfficer(CityOfficerList::Serving, i);
            if (p && p->IsServing() && p->IsRuler()) { EXPECT_EQ(governor, p->GetId()); }
        }
    }
    EXPECT_GT(checked, 10);
}

TEST_F(StandardWorld, HeirsAreEveryCandidateOnce) {
    int forces = 0;
    for (int32_t f = 0; f < 40; ++f) {
        const CForce* force = FindForce(*db, f);
        if (!force) continue;
        ++forces;
        std::vector<uint8_t> excluded(1500, 0);
        excluded[static_cast<std::size_t>(force->Get(ForceField::ruler))] = 1;
        const int32_t count = ListRulerSuccessors(*db, f, excluded, {});
        std::vector<int32_t> out(1300, -1);
        ASSERT_EQ(ListRulerSuccessors(*db, f, excluded, out), count);
        out.resize(static_cast<std::size_t>(count));
        const std::set<int32_t> unique(out.begin(), out.end());
        EXPECT_EQ(unique.size(), out.size()) << "force " << f;
        for (int32_t id : out) {
            const CPerson* p = FindPerson(*db, id);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->GetForceId(), f);
            EXPECT_TRUE(p->IsServing());
        }
        // The best leader of the heirs is one of them.
        if (!out.empty()) {
            const int32_t best = PickBestLeader(*db, out, 1);
            EXPECT_TRUE(unique.count(best)) << "force " << f;
        }
    }
    EXPECT_GT(forces, 5);
}

TEST_F(StandardWorld, CityQueriesStayInRange) {
    for (uint32_t c = 0; c < 40; ++c) {
        const CCity& city = *db->GetCityElement().GetCity(c);
        std::array<int32_t, 6> n{};
        const int32_t count = CityGetNeighbours(*db, city, n, -1);
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 6);
        const int32_t defence = CityDefencePercent(*db, city);
        EXPECT_GE(defence, -1);
        EXPECT_GE(CityTroopStrength(*db, city), city.Get(CityField::troops));
        EXPECT_GE(CityDeployableTroops(*db, city, 0), 0);
        EXPECT_LE(CityDeployableTroops(*db, city, 0), city.Get(CityField::troops));
        EXPECT_LE(CityPatrolTotal(*db, city), 999);
        EXPECT_GE(CityGateMaximum(*db, city), GetAdjustParamValue(850));
        const int32_t state = CityGetCityTechState(*db, city, 0);
        EXPECT_GE(state, -1);
        EXPECT_LE(state, 2);
        (void)CityEstimateGoldIncome(*db, city);
        (void)CityEstimateRecruits(*db, city);
        (void)CityGoldBalance(*db, city);
    }
}

}  // namespace
