// The advisor's comment when the target map of a plan opens: no force able to counter
// (10517 with the number of targets), every target able to (10515 with the level of the
// chances), some able to (10516 naming the strongest counter at the threshold, a tie to
// more troops), nothing below the threshold, once per plan until the flags are cleared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/dialogs/mappages/HisakuAdvisor.h"
#include "strategy/dialogs/mappages/MapPageTexts.h"
#include "tests/strategy/commands/EnvoyWorld.h"

namespace {

constexpr int32_t kPlan = 5;

class HisakuAdvisor : public EnvoyWorld {
protected:
    void SetUp() override {
        EnvoyWorld::SetUp();
        MakePlayer();
        ClearHisakuShownFlags();
        db->GetHisakuElement().GetHisaku(kPlan)->Set(HisakuField::hisakuCategory, 1);
        info.plan = kPlan;
        info.acting = 0;
        info.user = Force(0).Get(ForceField::ruler);
        params.Set(1122, 20);
        params.Set(1123, 80);
        params.Set(1124, 50);
        messages.entries.clear();
    }
    void TearDown() override {
        params.Clear();
        ClearHisakuShownFlags();
        EnvoyWorld::TearDown();
    }
    // Counter chances r of forces 1, 2, ... (the published fail chance is 100 - r).
    void Counters(std::initializer_list<int32_t> r) {
        int32_t f = 1;
        for (const int32_t v : r) info.failChance[static_cast<std::size_t>(f++)] = 100 - v;
    }
    // The troops of every city of the force.
    void SetTroops(int32_t force, int32_t troops) {
        for (int32_t c = 0; c < 40; ++c) {
            const CDistrict* d = FindDistrict(*db, City(c).Get(CityField::district));
            if (d && d->Get(DistrictField::force) == force) City(c).Set(CityField::troops, troops);
        }
    }
    std::string Spoken() const { return messages.entries.empty() ? std::string() : messages.entries.back().text; }

    HisakuMapInfo info;
    ParamScopes params;
};

TEST_F(HisakuAdvisor, TheTableOfComments) {
    struct Case {
        std::vector<int32_t> counters;
        int32_t message;
        int32_t level;
        int32_t force;
    };
    const std::vector<Case> cases = {
        {{0, 0}, 10517, 0, -1},      // nobody can counter
        {{10, 20}, 10515, 1, -1},    // all at most P1
        {{30, 70}, 10515, 2, -1},    // above P1 and below P2
        {{80, 95}, 10515, 3, -1},    // none below P2
        {{0, 60}, 10516, 0, 2},      // some: the one at or above P3
        {{0, 50, 40}, 10516, 0, 2},  // the threshold itself counts
        {{0, 30, 40}, -1, 0, -1},    // none reaches P3: nothing said
    };
    for (const Case& c : cases) {
        info.failChance = HisakuMapInfo::MinusOnes();
        ClearHisakuShownFlags();
        messages.entries.clear();
        std::vector<int32_t> r = c.counters;
        int32_t f = 1;
        for (const int32_t v : r) info.failChance[static_cast<std::size_t>(f++)] = 100 - v;
        const HisakuAdvice advice = ShowHisakuAdvisorComment(*db, info);
        EXPECT_EQ(advice.message, c.message) << c.counters.size() << " " << c.counters.back();
        EXPECT_EQ(advice.targets, static_cast<int32_t>(c.counters.size()));
        if (c.message == 10515) {
            EXPECT_EQ(advice.level, c.level);
        }
        if (c.message == 10516) {
            EXPECT_EQ(advice.force, c.force);
        }
        EXPECT_EQ(messages.entries.size(), c.message < 0 ? 0u : 1u);
    }
}

TEST_F(HisakuAdvisor, NoCounterNamesTheNumberOfTargets) {
    Counters({0, 0, 0});
    const HisakuAdvice advice = ShowHisakuAdvisorComment(*db, info);
    ASSERT_EQ(advice.message, 10517);
    // The ruler is the user, so his advisor speaks.
    EXPECT_EQ(advice.speaker, GetForceAdvisorId(*db, 0));
    EXPECT_EQ(Spoken().rfind("10517", 0), 0u) << Spoken();
    EXPECT_NE(Spoken().find("n0=3"), std::string::npos) << Spoken();
}

TEST_F(HisakuAdvisor, ATieGoesToTheForceWithMoreTroops) {
    Counters({60, 60, 0});
    SetTroops(1, 100);
    SetTroops(2, 900);
    EXPECT_EQ(ShowHisakuAdvisorComment(*db, info).force, 2);
    ClearHisakuShownFlags();
    SetTroops(1, 1000);
    const HisakuAdvice advice = ShowHisakuAdvisorComment(*db, info);
    EXPECT_EQ(advice.force, 1);
    EXPECT_NE(Spoken().find("P2=" + std::to_string(Force(1).Get(ForceField::ruler))), std::string::npos) << Spoken();
}

TEST_F(HisakuAdvisor, OncePerPlan) {
    Counters({0, 0});
    EXPECT_EQ(ShowHisakuAdvisorComment(*db, info).message, 10517);
    EXPECT_EQ(GetHisakuShownFlag(kPlan), 1);
    EXPECT_EQ(ShowHisakuAdvisorComment(*db, info).message, -1);
    EXPECT_EQ(messages.entries.size(), 1u);
    ClearHisakuShownFlags();
    EXPECT_EQ(ShowHisakuAdvisorComment(*db, info).message, 10517);
    // The flags ignore ids outside 0-59.
    SetHisakuShownFlag(60);
    EXPECT_EQ(GetHisakuShownFlag(60), 0);
    EXPECT_EQ(GetHisakuShownFlag(-1), 0);
}

TEST_F(HisakuAdvisor, SilentForAnOwnSidePlanOrAMissingUser) {
    Counters({0});
    db->GetHisakuElement().GetHisaku(kPlan)->Set(HisakuField::hisakuCategory, 0);
    EXPECT_EQ(ShowHisakuAdvisorComment(*db, info).message, -1);
    EXPECT_EQ(GetHisakuShownFlag(kPlan), 0);
    db->GetHisakuElement().GetHisaku(kPlan)->Set(HisakuField::hisakuCategory, 1);
    info.user = -1;
    EXPECT_EQ(ShowHisakuAdvisorComment(*db, info).message, -1);
    // No targets at all: nothing is said, but the plan counts as shown.
    info.user = Force(0).Get(ForceField::ruler);
    info.failChance = HisakuMapInfo::MinusOnes();
    EXPECT_EQ(ShowHisakuAdvisorComment(*db, info).message, -1);
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
