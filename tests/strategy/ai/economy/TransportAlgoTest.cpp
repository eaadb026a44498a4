// The transport algorithm with the real transport command: goods only when
// nothing is urgent, the district's food floor, cities held by an army in
// use, an exposed source that is itself a flagged target, and the transport
// plan asked for first.
#include <gtest/gtest.h>

#include "data/records/Army.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/officers/OfficerRules.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "tests/strategy/ai/economy/EconomyWorld.h"

namespace {

// Force 0 holds cities 0 and 1 (district 0) and city 2 (district 1).
class TransportAi : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        District(1).Set(DistrictField::force, 0);
        Hold(1, 0);
        Relink();
        ASSERT_EQ(District(0).GetCityCount(), 2);
        Bind(algo, 0);
        Param(442, 5000);
        City(0).Set(CityField::rams, 100);
        City(2).Set(CityField::rams, 0);
        City(2).Set(CityField::catapults, 0);
    }
    // The transport units: target, troops and amount 0 of each.
    std::vector<std::array<int32_t, 3>> Transports() {
        std::vector<std::array<int32_t, 3>> out;
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
            if (unit && unit->GetCommand() == kCommandTransport)
                out.push_back({unit->Get(ActionUnitField::target), unit->Get(ActionUnitField::troops), unit->GetAmount(0)});
        }
        return out;
    }
    // City 2 a rear-support city below its reserve that lacks rams.
    void RearTargetNeedingRams() {
        Param(1172, 30000);
        Param(147, 50);
        Work().tableA[2] = 1;
    }
    void HoldByArmy(int32_t city) {
        CGunzei& army = *db->GetGunzeiElement().GetGunzei(0);
        army.Set(GunzeiField::leaderId, ListedOfficers(1)[0]);
        army.Set(GunzeiField::cityId, city);
    }
    static constexpr int32_t kPlan4 = 4;
    CStrategyYusouAlgo algo;
};

// Nothing urgent in the district: the troop value is 0, only goods travel.
TEST_F(TransportAi, NothingUrgentSendsGoodsOnly) {
    RearTargetNeedingRams();
    EXPECT_EQ(algo.Decide(nullptr), 1);
    const auto sent = Transports();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 2);
    EXPECT_EQ(sent[0][1], 0);
    EXPECT_EQ(sent[0][2], 50);
    EXPECT_EQ(City(0).Get(CityField::rams), 50);
}

// Below 10000 food the district sends nothing, unless plan 4 is boosted.
TEST_F(TransportAi, FoodFloorUnlessPlan4IsBoosted) {
    RearTargetNeedingRams();
    District(0).Set(DistrictField::food, 9999);
    EXPECT_EQ(algo.Decide(nullptr), 0);
    EXPECT_TRUE(Transports().empty());
    Force(0).Set(ForceField::activeHisaku, 4);
    Force(0).Set(ForceField::hisakuTurns, 3);
    Force(0).Set(ForceField::hisakuBoosted, 1);
    ASSERT_EQ(Force(0).GetActiveHisaku(), 4);
    EXPECT_EQ(algo.Decide(nullptr), 1);
    EXPECT_EQ(Transports().size(), 1u);
}

// A city held by an army in use is never a target.
TEST_F(TransportAi, CityHeldByAnArmyIsNoTarget) {
    RearTargetNeedingRams();
    HoldByArmy(2);
    EXPECT_EQ(algo.Decide(nullptr), 0);
    EXPECT_TRUE(Transports().empty());
}

// An exposed source short of its threat that is itself a flagged target
// keeps its troops; once it is no target it sends them to the exposed city
// that carries the highest flags (lacking, and of another district, which
// the war policy names).
TEST_F(TransportAi, ExposedSourceThatIsAFlaggedTargetKeepsItsTroops) {
    Param(1172, 50000);
    Param(1171, 200);
    Work().tableB[0] = 1;
    Work().tableB[2] = 1;
    Work().topAttackableStrength[0] = 20000;
    Work().topAttackableStrength[2] = 20000;
    District(0).Set(DistrictField::conquestPolicy, 2);
    EXPECT_EQ(algo.Decide(nullptr), 0);
    EXPECT_TRUE(Transports().empty());

    HoldByArmy(0);
    EXPECT_EQ(algo.Decide(nullptr), 1);
    const auto sent = Transports();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 2);
    EXPECT_EQ(sent[0][1], 5000);
    EXPECT_EQ(City(0).Get(CityField::troops), 23000 - 5000);
}

// The food limit and the capacity take products of large values: with the
// largest food, parameters and troop sums they neither overflow nor let more
// troops leave than the source holds; a food limit below zero sends none.
TEST_F(TransportAi, LargeValuesDoNotOverflow) {
    Param(1172, 50000);
    Param(1171, 200);
    Param(1170, 2147483647);
    Param(93, 2147483647);
    Param(382, 2147483647);
    Work().tableB[0] = 1;
    Work().tableB[2] = 1;
    Work().topAttackableStrength[0] = 20000;
    Work().topAttackableStrength[2] = 2147483647;
    Work().forceFrontTroops[0] = 2147483647;
    Work().forceAttackableTroops[0] = 2147483647;
    District(0).Set(DistrictField::conquestPolicy, 2);
    District(0).Set(DistrictField::food, 10000000);
    HoldByArmy(0);
    algo.Decide(nullptr);
    for (const auto& t : Transports()) EXPECT_EQ(t[1], 0);
    EXPECT_EQ(City(0).Get(CityField::troops), 23000);
}

// The transport plan with the gate open and the real plan routines (the
// ruler knows plan 4, which costs points). A force with food for its troops
// and no points to spare sends its transport without the plan; a force short
// of food runs the plan first when it can pay, then sends; when it cannot pay
// it sends nothing this month and tries the plan again next month.
TEST_F(TransportAi, TransportPlanWithTheGateOpen) {
    struct Case {
        const char* name;
        int32_t foodFactor;  // parameter 639: 0 = the food is always enough
        int32_t points;
        bool planRuns;
        bool sent;
    };
    const Case cases[] = {{"food enough", 0, 500, false, true},
                          {"food short, points enough", 1000000, 2000, true, true},
                          {"food short, no points", 1000000, 0, false, false}};
    Param(712, 2000);
    Param(984, 1);
    Param(1166, 1000);
    Param(727, 100);
    Param(290, 100);  // a food rate of 100 %, so that parameter 639 sets what the troops need
    RearTargetNeedingRams();
    const std::vector<uint8_t> start = SaveBody();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreBody(start);
        const int32_t month = db->GetProgress(ProgressField::monthCounter);
        ParamScope food(639, c.foodFactor);
        const int32_t ruler = Force(0).Get(ForceField::ruler);
        db->GetHisakuElement().GetHisaku(kPlan4)->Set(HisakuField::baseCost, 100);
        Person(ruler).Set(PersonField::hisaku, kPlan4, 0);
        Person(ruler).Set(PersonField::skills, 1, db->GetHisakuElement().GetHisaku(kPlan4)->Get(HisakuField::stratagemSkill));
        Force(0).Set(ForceField::activeHisaku, -1);
        Force(0).SetState(ForceStateField::hisakuUnlock, 0);
        Force(0).SetState(ForceStateField::hisakuUses, 0);
        Force(0).SetState(ForceStateField::hisakuPoints, c.points);
        ASSERT_GT(GetHisakuCost(*db, Person(ruler), kPlan4), 0);
        algo.Decide(nullptr);
        EXPECT_EQ(Force(0).GetActiveHisaku() == kPlan4, c.planRuns);
        EXPECT_EQ(Transports().size(), c.sent ? 1u : 0u);
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuUnlock), c.sent ? 0 : month + 1);
    }
}

}  // namespace

namespace {

// The transport's flag 0x01 on the ring 0-1-...-7-0: force 0 holds city 0,
// force 1 city 2 and force 2 city 5, the rest are unheld; the historical
// course holds (every milestone event set, the year before the end), so the
// force's target mode decides its target cities.
class TransportTargetFlag : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        for (int32_t c = 0; c < 8; ++c) Hold(c, -1);
        Hold(0, DistrictOf(0));
        Hold(2, DistrictOf(1));
        Hold(5, DistrictOf(2));
        Relink();
        NoTreaties();
        Bind(algo, DistrictOf(0));
        Param(128, 0);
        Param(132, 300);
        Param(489, 3);
        for (const int e : {11, 13, 14, 23, 24, 30, 38, 47, 56, 57})
            StoreWordLE(db->GetEventSaveDataElement().GetEventSaveData()->Record() + e * 4, 1u);
        WriteFieldRaw(db->ProgressBlock().data(), ProgressField::difficulty, 0u);
        Year(200);
    }
    int32_t DistrictOf(int32_t force) { return Force(force).GetDistricts()[0]->GetId(); }
    void Year(int32_t year) {
        WriteField(db->ScenarioHeader().data(), ScenarioHeaderField::startYear, year);
        WriteField(db->ScenarioHeader().data(), ScenarioHeaderField::startMonthOffset, 0);
        db->SetProgress(ProgressField::monthCounter, 0);
    }
    // The cities whose flag word carries 0x01.
    std::vector<int32_t> NearTarget() {
        std::array<int32_t, 40> flags{};
        algo.ListCityFlags(flags);
        std::vector<int32_t> out;
        for (int32_t c = 0; c < 40; ++c)
            if (flags[static_cast<std::size_t>(c)] & 0x01) out.push_back(c);
        return out;
    }
    CStrategyYusouAlgo algo;
};

// Mode 2 flags the neighbours of a listed city that is unheld or held by a
// force whose treaty with the force is ending (none, or at most parameter
// 489 months left); mode 1 those of the target force's cities on the same
// treaty test; mode 0, the force's own cities and a player district flag
// nothing. Once the course is over every city is a target, but the stored
// mode still decides.
TEST_F(TransportTargetFlag, NeighboursOfTheForcesTargets) {
    for (const int32_t c : {0, 1, 2}) {
        bool found = false;
        for (int k = 0; k < CityField::neighbours.count; ++k) found = found || Neighbour(1, k) == c;
        ASSERT_TRUE(found || c == 1) << "the ring joins 1 and " << c;
    }
    struct Case {
        const char* name;
        int32_t mode, targetForce;
        std::vector<int32_t> listed;
        int32_t treatyWith1;  // months of force 0's treaty with force 1
        bool player, over;
        std::vector<int32_t> flagged;
    };
    const Case cases[] = {
        {"mode 0", 0, -1, {}, 0, false, false, {}},
        {"mode 2, an unheld city", 2, -1, {1}, 0, false, false, {0, 2}},
        {"mode 2, force 1's city, no treaty", 2, -1, {2}, 0, false, false, {1, 3}},
        {"mode 2, force 1's city, treaty ending", 2, -1, {2}, 3, false, false, {1, 3}},
        {"mode 2, force 1's city, long treaty", 2, -1, {2}, 4, false, false, {}},
        {"mode 2, the force's own city", 2, -1, {0}, 0, false, false, {}},
        {"mode 2, two cities", 2, -1, {4, 2}, 12, false, false, {3, 5}},
        {"mode 1, force 1", 1, 1, {}, 0, false, false, {1, 3}},
        {"mode 1, force 1, long treaty", 1, 1, {}, 12, false, false, {}},
        {"mode 2, a player district", 2, -1, {1}, 0, true, false, {}},
        // Every city a target: the neighbours of unheld cities (all but 1,
        // between the force's own city and force 1's under a long treaty).
        {"mode 2 after the course", 2, -1, {1}, 12, false, true, {0, 2, 3, 4, 5, 6, 7}},
        // Mode 1 never counts unheld cities: only force 2's city 5 is open.
        {"mode 1 after the course", 1, 1, {}, 12, false, true, {4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Treaty(0, 1, c.treatyWith1);
        Force(0).Set(ForceField::isPlayer, c.player ? 1 : 0);
        Year(c.over ? 300 : 200);
        CForce& f = Force(0);
        f.SetState(ForceStateField::goal, c.mode);
        f.SetState(ForceStateField::goalForce, c.targetForce < 0 ? FieldNoneValue(ForceStateField::goalForce) : c.targetForce);
        for (int i = 0; i < ForceStateField::cityPerForce.count; ++i) f.SetState(ForceStateField::cityPerForce, -1, i);
        for (std::size_t i = 0; i < c.listed.size(); ++i)
            f.SetState(ForceStateField::cityPerForce, c.listed[i], static_cast<int>(i));
        EXPECT_EQ(NearTarget(), c.flagged);
    }
}

}  // namespace
