// The punitive-war decision: force 0's cities answer foreign armies that
// march on them. Each case records the expeditions that leave.
#include <gtest/gtest.h>

#include "data/records/Army.h"
#include "tests/strategy/ai/war/WarAiWorld.h"

namespace {

struct Expedition {
    int32_t source;
    int32_t joining;  // the army's reinforcement city (-1 none)
    int32_t mode;
    bool operator==(const Expedition&) const = default;
};

class PunitiveAi : public WarAiWorld {
protected:
    void SetUp() override {
        WarAiWorld::SetUp();
        Param(802, 100);
        City(0).Set(CityField::troops, 20000);
        Staff(0, 2);
        Bind(algo, 0);
    }
    std::vector<Expedition> Run() {
        algo.Decide(nullptr);
        std::vector<Expedition> out;
        for (uint32_t a = 0; a < 42; ++a) {
            const CGunzei& g = *db->GetGunzeiElement().GetGunzei(a);
            if (g.IsFree()) continue;
            const int32_t joining = g.Get(GunzeiField::requestCityId);
            out.push_back({g.Get(GunzeiField::cityId), joining == FieldNoneValue(GunzeiField::requestCityId) ? -1 : joining,
                           g.Get(GunzeiField::routeStepA)});
        }
        return out;
    }
    int64_t FoodGate() { return static_cast<int64_t>(GetForceRate(*db, 0, 1, 0)) * 50000 / 100; }
    CStrategyToubatsuAlgo algo;
};

TEST_F(PunitiveAi, NoForeignArmyNoExpedition) {
    EXPECT_TRUE(Run().empty());
}

// A foreign army on the city: the expedition is an interception army of
// the city, charged to it.
TEST_F(PunitiveAi, ForeignArmyIsAnswered) {
    ForeignArmy(0, 0, 5000);
    EXPECT_EQ(Run(), (std::vector<Expedition>{{0, -1, 1}}));
    EXPECT_LT(City(0).Get(CityField::troops), 20000);
    EXPECT_EQ(City(0).Get(CityField::aiUnlockMonth), 40);
}

// The district's food must reach rate x 50000 / 100.
TEST_F(PunitiveAi, FoodGate) {
    ForeignArmy(0, 0, 5000);
    District(0).Set(DistrictField::food, static_cast<int32_t>(FoodGate() - 1));
    EXPECT_TRUE(Run().empty());
    District(0).Set(DistrictField::food, static_cast<int32_t>(FoodGate()));
    EXPECT_EQ(Run().size(), 1u);
}

// The troop threshold: parameter 96, plus parameter 31 at the front.
TEST_F(PunitiveAi, TroopThresholdWithAndWithoutFront) {
    struct Case {
        bool front;
        int32_t troops;
        size_t sent;
    };
    const Case cases[] = {{false, 999, 0u}, {false, 1000, 1u}, {true, 1999, 0u}, {true, 2000, 1u}};
    for (const Case& c : cases) {
        Reset();
        ForeignArmy(0, 0, 500);
        City(0).Set(CityField::troops, c.troops);
        Work().hostileBorder[0] = c.front ? 1 : 0;
        EXPECT_EQ(Run().size(), c.sent) << (c.front ? "front " : "rear ") << c.troops;
    }
}

// Too few troops against the foreign army, or too weak officers, send nothing.
TEST_F(PunitiveAi, SufficiencyAndStrength) {
    ForeignArmy(0, 0, 50000);
    EXPECT_TRUE(Run().empty());
    Reset();
    ForeignArmy(0, 0, 5000, {0, 1, 2});  // the three rulers march with it
    Param(1180, 100000);
    EXPECT_TRUE(Run().empty());
}

// Two threatened cities share one neighbour that may join: the stronger
// source takes it, and the other goes alone.
TEST_F(PunitiveAi, JoiningCityUsedOnce) {
    Hold(1, 0);
    Hold(7, 0);
    Relink();
    City(1).Set(CityField::troops, 30000);
    City(7).Set(CityField::troops, 25000);
    City(0).Set(CityField::troops, 20000);
    Staff(1, 2);
    Staff(7, 2);
    ForeignArmy(0, 1, 5000);
    ForeignArmy(1, 7, 5000);
    EXPECT_EQ(Run(), (std::vector<Expedition>{{1, 0, 1}, {7, -1, 1}}));
    EXPECT_EQ(City(0).Get(CityField::aiUnlockMonth), 41);
}

// A joining city is found at its place: a city record that holds another id
// (a database no load check passed) reads no exclusion outside the table and
// joins no one.
TEST_F(PunitiveAi, ACityRecordWithAnotherIdJoinsNoOne) {
    Hold(1, 0);
    Hold(7, 0);
    Relink();
    City(1).Set(CityField::troops, 30000);
    City(7).Set(CityField::troops, 25000);
    City(0).Set(CityField::troops, 20000);
    Staff(1, 2);
    Staff(7, 2);
    ForeignArmy(0, 1, 5000);
    ForeignArmy(1, 7, 5000);
    City(0).SetRaw(CityField::id, 45);
    EXPECT_EQ(Run(), (std::vector<Expedition>{{1, -1, 1}, {7, -1, 1}}));
}

// A player district answers only under war policy 0 or 3.
TEST_F(PunitiveAi, PlayerDistrictWarPolicy) {
    for (const int32_t policy : {0, 1, 2, 3}) {
        Reset();
        Force(0).Set(ForceField::isPlayer, 1);
        District(0).Set(DistrictField::conquestPolicy, policy);
        ForeignArmy(0, 0, 5000);
        EXPECT_EQ(Run().size(), policy == 0 || policy == 3 ? 1u : 0u) << "policy " << policy;
    }
}

}  // namespace
