// The manufacture and extension algorithms on the ring world with the real
// command routines: workshops given work by the city's needs, older orders
// kept, the front city's second product, and extensions by their order and
// the district's money.
#include <gtest/gtest.h>

#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/military/SortieChecks.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "tests/strategy/ai/economy/EconomyWorld.h"

namespace {

class Manufacture : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        Bind(algo, 0);
        NoCityTechs(0);
        PutFacility(0, 0, 15);
        PutFacility(0, 1, 16);
    }
    // The manufacture unit of a facility's officer: its product, or -1.
    int32_t Product(int32_t facility) {
        const CHouse* h = db->GetHouseElement().GetHouse(static_cast<uint32_t>(facility));
        const CActionUnit* u = h ? h->GetOfficerActionUnit() : nullptr;
        return u && u->GetCommand() == kCommandMakeWeapons ? u->Get(ActionUnitField::target) : -1;
    }
    CStrategySeizouAlgo algo;
};

// A rear-support city that needs armour makes it in both workshops.
TEST_F(Manufacture, RearSupportCityMakesWhatItNeeds) {
    Work().tableA[0] = 1;
    ASSERT_GT(algo.GetCityResourceNeed(2, 0, 0, nullptr), 0);
    algo.Decide(nullptr);
    EXPECT_EQ(Product(0), 2);
    EXPECT_EQ(Product(1), 2);
    // Two different officers.
    const CHouse* a = db->GetHouseElement().GetHouse(0);
    const CHouse* b = db->GetHouseElement().GetHouse(1);
    EXPECT_NE(a->WorkerId(), b->WorkerId());
}

// A city with workshops and no officer is skipped; nothing is needed: no order.
TEST_F(Manufacture, NoOfficerOrNoNeedNoOrder) {
    algo.Decide(nullptr);
    EXPECT_EQ(Product(0), -1);
    Hold(1, 0);
    Relink();
    ASSERT_EQ(City(1).GetOfficerCount(CityOfficerList::Serving), 0);
    PutFacility(1, 0, 15);
    Work().tableA[1] = 1;
    Work().tableA[0] = 0;
    algo.Decide(nullptr);
    EXPECT_EQ(Product(12), -1);
}

// An order at the officer's current cost is released and chosen anew (here:
// nothing is needed, so it stays released); an order at an older cost stays.
TEST_F(Manufacture, OlderOrdersAreKept) {
    std::array<int32_t, 16> officers{};
    ASSERT_GE(ListCityOfficers(*db, 0, officers, 0, 1, 0), 2);
    ASSERT_TRUE(IssueProductionOrder(*db, {0, officers[0], 2, 0}));
    ASSERT_TRUE(IssueProductionOrder(*db, {1, officers[1], 2, 0}));
    CActionUnit* older = db->GetHouseElement().GetHouse(1)->GetOfficerActionUnit();
    ASSERT_NE(older, nullptr);
    std::array<int32_t, 7> costs{};
    ComputeCommandCostTable(*db, costs, officers[1]);
    older->Set(ActionUnitField::turnsLeft, std::clamp(costs[2], 0, 31) + 1);
    algo.Decide(nullptr);
    EXPECT_EQ(Product(0), -1);
    EXPECT_EQ(Product(1), 2);
    EXPECT_EQ(db->GetHouseElement().GetHouse(1)->WorkerId(), officers[1]);
}

// A front city makes product 1 first, then chooses again without product 1.
TEST_F(Manufacture, FrontCityChoosesAgainWithoutProduct1) {
    Param(147, 100);
    Force(0).Set(ForceField::techLevels, 3, 9);
    ASSERT_EQ(decision::ForceTechValue(*db, 0, 9), 3);
    Work().hostileBorder[0] = 1;
    ASSERT_GT(algo.GetCityResourceNeed(1, 0, 0, nullptr), 0);
    algo.Decide(nullptr);
    std::vector<int32_t> products{Product(0), Product(1)};
    std::sort(products.begin(), products.end());
    EXPECT_EQ(products, (std::vector<int32_t>{1, 2}));
    // The level-1 workshop takes product 1.
    EXPECT_EQ(Product(0), 1);
}

class Extension : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        Bind(algo, 0);
        NoCityTechs(0);
        City(0).Set(CityField::cityType, 4);
    }
    bool Extending(int32_t slot) { return db->GetHouseElement().GetHouse(static_cast<uint32_t>(slot))->Get(HouseField::upgradeTurns) > 0; }
    // Money for two extensions of 1400 and one of 900 but not a third.
    void MoneyForTwo() {
        const int32_t income = NegotiationQuery::DistrictGoldBalance(*db, 0);
        const int32_t gold = std::max(2800, 3200 - income);
        District(0).Set(DistrictField::gold, gold);
        ASSERT_GE(gold + income, 2800);
        ASSERT_LT(gold + income, 3700);
    }
    CStrategyZouchikuAlgo algo;
};

// A top-level facility and one being extended are never extended; the
// district pays for the one that is.
TEST_F(Extension, TopLevelAndUnderwayAreNotListed) {
    PutFacility(0, 0, 4);  // kind 0, level 5
    PutFacility(0, 1, 0);  // kind 0, level 1
    PutFacility(0, 2, 1);  // kind 0, level 2, being extended
    db->GetHouseElement().GetHouse(2)->Set(HouseField::upgradeTurns, 3);
    PutFacility(0, 3, 5, false);  // not built yet
    District(0).Set(DistrictField::gold, 50000);
    algo.Decide(nullptr);
    EXPECT_FALSE(Extending(0));
    EXPECT_TRUE(Extending(1));
    EXPECT_EQ(db->GetHouseElement().GetHouse(2)->Get(HouseField::upgradeTurns), 3);
    EXPECT_FALSE(Extending(3));
    EXPECT_EQ(District(0).Get(DistrictField::gold), 50000 - 900);
}

// The needs and the candidates are the city's place's: a city record that
// holds another id (a database no load check passed) is left out, its rows
// never read or written outside the tables.
TEST_F(Extension, ACityRecordWithAnotherIdIsLeftOut) {
    PutFacility(0, 0, 4);
    PutFacility(0, 1, 0);
    District(0).Set(DistrictField::gold, 50000);
    for (const uint32_t id : {45u, 127u, 3u}) {
        City(0).SetRaw(CityField::id, id);
        algo.Decide(nullptr);
        EXPECT_FALSE(Extending(1)) << id;
        EXPECT_EQ(District(0).Get(DistrictField::gold), 50000) << id;
    }
}

// While the kind-4 quota lasts kind-4 facilities go first; once it is used
// up the kind-0 facility comes before the second kind-4 one.
TEST_F(Extension, Kind4QuotaDecidesTheOrder) {
    Param(704, 1);
    PutFacility(0, 0, 20);
    PutFacility(0, 1, 0);
    PutFacility(0, 2, 20);
    {
        ParamScope quota(705, 100);
        MoneyForTwo();
        algo.Decide(nullptr);
        EXPECT_TRUE(Extending(0));
        EXPECT_TRUE(Extending(2));
        EXPECT_FALSE(Extending(1));
    }
    for (int s = 0; s < 3; ++s) db->GetHouseElement().GetHouse(static_cast<uint32_t>(s))->Set(HouseField::upgradeTurns, 0);
    ParamScope quota(705, 3);  // 3 - 2 levels: one extension
    MoneyForTwo();
    algo.Decide(nullptr);
    EXPECT_TRUE(Extending(1));
    EXPECT_NE(Extending(0), Extending(2));
}

}  // namespace
