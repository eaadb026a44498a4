// Command candidates on a small controlled world: structure and troop
// targets, duty orders, technique costs and research states, reward checks
// and court-rank proposals.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "rules/forces/CommandCandidates.h"
#include "tests/rules/RulesWorldFixture.h"

namespace {

class CommandCandidates : public RulesWorld {
protected:
    // Force 0 (ruler 10, district 0: cities 0, 1); force 1 (ruler 20,
    // district 2: cities 2, 3), force 0's target force.
    void SetUp() override {
        RulesWorld::SetUp();
        MakeTwoForces();
        Force(0).SetState(ForceStateField::hisakuTargetForce, 1);
        for (int p = 315; p <= 319; ++p) Param(p, (p - 314) * 100);
        for (int p = 604; p <= 608; ++p) Param(p, (p - 603) * 1000);
    }
    // Technique t: force value index t, base cost, requirements (kind, value).
    void Technique(int t, int baseCost, int kind0, int value0) {
        CTechnology& tech = *db->GetTechnologyElement().GetTechnology(static_cast<uint32_t>(t));
        WriteField(tech.Record(), Bits(0, 0, 6), t);
        WriteFieldRaw(tech.Record(), Word(51), static_cast<uint32_t>(baseCost));
        WriteFieldRaw(tech.Record(), Word(49), static_cast<uint32_t>(kind0));
        WriteFieldRaw(tech.Record(), Word(50), static_cast<uint32_t>(-1));
        WriteFieldRaw(tech.Record(), Word(52), 0);
        WriteFieldRaw(tech.Record(), Bits(48, 10, 13), 15);  // no troop type
        (void)value0;
    }
};

TEST_F(CommandCandidates, StructureAndTroopTargets) {
    std::array<int32_t, 40> out{};
    // City 2 borders city 1; city 3 does not border force 0.
    City(2).Set(CityField::gateDefenceA, 0, 0);
    City(2).Set(CityField::gateDefenceA, -1, 1);
    City(2).Set(CityField::gateDefenceA, -1, 2);
    City(2).Set(CityField::passDefenceA, -1);
    for (int i = 0; i < 3; ++i) City(2).Set(CityField::gateDefenceB, -1, i);
    City(2).Set(CityField::passDefenceB, -1);
    EXPECT_EQ(ListStructureTargets(*db, out, 0), 0);
    City(2).Set(CityField::passDefenceB, 300);
    ASSERT_EQ(ListStructureTargets(*db, out, 0), 1);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(ListTroopTargets(*db, out, 0), 0);
    City(2).Set(CityField::troops, 10);
    City(3).Set(CityField::troops, 10);
    ASSERT_EQ(ListTroopTargets(*db, out, 0), 1);
    EXPECT_EQ(out[0], 2);
    // A treaty with the target force protects it; a missing force gives -1.
    Force(0).SetCeasefireMonths(2, 1);
    EXPECT_EQ(ListTroopTargets(*db, out, 0), 0);
    EXPECT_EQ(ListTroopTargets(*db, out, 9), -1);
}

TEST_F(CommandCandidates, TechniqueCostAndResearchBase) {
    Technique(4, 250, -1, 0);
    EXPECT_EQ(ComputeTechniqueCost(*db, 4, 0), 350);
    Force(0).Set(ForceField::techLevels, 4, 4);
    EXPECT_EQ(ComputeTechniqueCost(*db, 4, 0), 750);
    Force(0).Set(ForceField::techLevels, 5, 4);
    EXPECT_EQ(ComputeTechniqueCost(*db, 4, 0), 250);
    const int32_t bases[] = {1000, 2000, 3000, 4000, 5000};
    for (int l = 0; l < 5; ++l) EXPECT_EQ(GetResearchCostBase(l), bases[l]);
    EXPECT_EQ(GetResearchCostBase(5), -1);
    EXPECT_EQ(GetResearchCostBase(-1), -1);
}

TEST_F(CommandCandidates, ResearchStates) {
    for (int t = 0; t < 22; ++t) {
        Technique(t, 0, 0, 0);  // needs leadership of at least P 315 + level
        Force(0).Set(ForceField::techLimits, 3, t);
    }
    Force(0).Set(ForceField::techLimits, 0, 1);  // technique 1 cannot be researched
    Force(0).Set(ForceField::techLevels, 3, 2);  // technique 2 has reached its cap
    Param(315, 60);
    Officer(11, 3, 0, 0, 80);
    const std::vector<int32_t> cities = {0, 1};
    std::array<int32_t, 22> states{};
    // One apt officer (the ruler's 50 leadership is below 60): state 3.
    CollectForceCityOfficers(*db, cities, 0, states, 1);
    EXPECT_EQ(states[0], 3);
    EXPECT_EQ(states[1], 1);
    EXPECT_EQ(states[2], 2);
    Officer(12, 3, 0, 1, 70);
    EXPECT_EQ(CollectForceCityOfficers(*db, cities, 0, states, 1), 20);
    EXPECT_EQ(states[0], 0);
    // Without admitAll: two finished institutes and the gold to pay are needed.
    EXPECT_EQ(CollectForceCityOfficers(*db, cities, 0, states, 0), 0);
    EXPECT_EQ(states[0], 4);
    Facility(1, 0, 5, 1);
    Facility(1, 1, 5, 1);
    EXPECT_EQ(CollectForceCityOfficers(*db, cities, 0, states, 0), 0);
    EXPECT_EQ(states[0], 5);
    District(0).Set(DistrictField::gold, 1000);
    EXPECT_EQ(CollectForceCityOfficers(*db, cities, 0, states, 0), 20);
    // A city of another force: 0 and nothing rated.
    const std::vector<int32_t> mixed = {0, 2};
    EXPECT_EQ(CollectForceCityOfficers(*db, mixed, 0, states, 1), 0);
}

TEST_F(CommandCandidates, RewardCheckSkipsTheRulerAndHisKin) {
    Officer(11, 3, 0, 0).Set(PersonField::father, 10);
    Officer(12, 3, 0, 0);
    int32_t result = -1;
    EXPECT_EQ(EvaluateReward(*db, 10, 100, 3, 5, &result, 0), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(EvaluateReward(*db, 11, 100, 3, 5, &result, 0), 0);
    EXPECT_EQ(EvaluateReward(*db, 12, 100, 3, 5, &result, 0), 1);
    EXPECT_EQ(result, 80);
    EXPECT_EQ(EvaluateReward(*db, 10, 100, 3, 5, &result, 1), 1);
    EXPECT_EQ(result, 80);
}

TEST_F(CommandCandidates, DutyOrderAndBestIntelligence) {
    Officer(11, 3, 0, 0, 90);
    Officer(12, 3, 0, 0, 30);
    Officer(13, 3, 0, 0, 70);
    Technique(0, 0, -1, 0);
    Param(34, 0);
    Param(315, 60);
    // Duty 0: leadership below the threshold (60) sorts as 1601, last;
    // among the able ones the lower leadership first.
    std::vector<int32_t> ids = {11, 12, 13};
    SortDutyCandidates(*db, ids, 0, 0, 0);
    EXPECT_EQ(ids, (std::vector<int32_t>{13, 11, 12}));
    EXPECT_EQ(PickBestByKey13(*db, ids), 11);
    EXPECT_EQ(PickBestByKey13(*db, {}), -1);
}

TEST_F(CommandCandidates, CourtRankProposals) {
    // Ranks: the ruler holds rank 50 (grade 5); ranks 0-9 are vacant (grade 0).
    for (int r = 0; r < 82; ++r) {
        CRank& rank = *db->GetRankElement().GetRank(static_cast<uint32_t>(r));
        rank.Set(RankField::grade, r < 10 ? 0 : 5);
        rank.Set(RankField::abilityBonusKind, r % 3 + 1);  // category 1, 2, 3, 1, ...
    }
    Person(10).Set(PersonField::courtRank, 50);
    Officer(11, 3, 0, 0, 60);
    Officer(12, 3, 0, 1, 90);
    Person(12).Set(PersonField::intelligence, 40);
    Person(12).Set(PersonField::politics, 40);
    Officer(13, 3, 0, 1, 70);
    std::array<int32_t, 82> out{};
    // Rank 0 (military): best base leadership; rank 1 (civil): best
    // intelligence + politics; rank 2 (general): best leadership + intelligence.
    EXPECT_EQ(ProposeCourtRanks(*db, 0, 0, out), 3);
    EXPECT_EQ(out[0], 12);
    EXPECT_EQ(out[1], 13);
    EXPECT_EQ(out[2], 11);
    EXPECT_EQ(out[3], -1);
    // With reassignAll the military pool needs leadership 75: officer 12 holds rank 0.
    Person(12).Set(PersonField::courtRank, 0);
    Person(11).Set(PersonField::courtRank, 1);
    EXPECT_EQ(ProposeCourtRanks(*db, 0, 1, out), 3);
    EXPECT_EQ(out[0], 12);
    EXPECT_EQ(ProposeCourtRanks(*db, 0, 0, out), 1);
    EXPECT_EQ(out[2], 13);
    EXPECT_EQ(ProposeCourtRanks(*db, 7, 0, out), 0);
    // Without reassignAll a weak leader still gets the military rank.
    Person(12).Set(PersonField::courtRank, 5);
    Person(13).Set(PersonField::courtRank, 6);
    Person(11).Set(PersonField::courtRank, -1);
    Person(11).Set(PersonField::leadership, 10);
    EXPECT_EQ(ProposeCourtRanks(*db, 0, 0, out), 1);
    EXPECT_EQ(out[0], 11);
}

}  // namespace
