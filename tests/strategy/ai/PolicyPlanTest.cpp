// The AI runs its force's plan: the best own proposal of the district's
// officers is carried out (the proposal flag set, its cost paid), and nothing
// happens for a player district, another plan, a proposal already taken or
// points below the cost and the reserve.
#include <gtest/gtest.h>

#include <vector>

#include "data/records/Person.h"
#include "rules/core/SeededRandom.h"
#include "rules/forces/Stratagems.h"
#include "rules/officers/OfficerRules.h"
#include "strategy/ai/AiEvaluations.h"
#include "tests/strategy/ai/AiWorld.h"

namespace {

class AiPolicyPlan : public AiWorld {
protected:
    AiPolicyPlan() : AiWorld(6, 6) {}
    void SetUp() override {
        AiWorld::SetUp();
        // Force 0 runs plan 5 (its own stratagem needs money, room for food
        // and skill 7) with six turns left.
        Force(0).Set(ForceField::activeHisaku, kPlan);
        Force(0).Set(ForceField::hisakuTurns, 6);
        Force(0).SetState(ForceStateField::hisakuTargetForce, 1);
        Force(0).SetState(ForceStateField::hisakuPoints, 1000);
        district = Force(0).GetDistricts()[0];
        algo.SetDistrict(district);
        district->Set(DistrictField::gold, 20000);
        district->Set(DistrictField::food, 0);
        db->GetHisakuElement().GetHisaku(kPlan)->Set(HisakuField::stratagemSkill, 7);
        for (int p = 0; p < 1500; ++p)
            if (Person(p).GetForceId() == 0) Person(p).SetSkill(7, 1);
    }
    static constexpr int32_t kPlan = 5;
    int32_t Points() { return Force(0).GetState(ForceStateField::hisakuPoints); }
    // The own proposals the district's officers would make now.
    std::vector<int32_t> OwnProposalCosts() {
        const StratagemProposals p = ComputeStratagemProposals(*db, district->GetId(), SeededRandom(*db, 65535, 0, 0, 0, 0));
        std::vector<int32_t> out;
        for (int32_t i = 0; i < p.count; ++i)
            if (p.kinds[static_cast<std::size_t>(i)] == kStratagemOwn) out.push_back(p.costs[static_cast<std::size_t>(i)]);
        return out;
    }

    struct Probe : CStrategyBaseAlgo {
        int32_t Decide(IForceMap*) override { return 0; }
    } algo;
    CDistrict* district = nullptr;
};

TEST_F(AiPolicyPlan, CarriesOutTheBestOwnProposal) {
    const std::vector<int32_t> costs = OwnProposalCosts();
    ASSERT_FALSE(costs.empty());
    const int32_t before = Points();
    EXPECT_EQ(algo.RunForcePolicyPlan(kPlan), 1);
    EXPECT_EQ(Force(0).Get(ForceField::hisakuProposed), 1);
    const int32_t paid = before - Points();
    EXPECT_NE(std::find(costs.begin(), costs.end(), paid), costs.end()) << "paid " << paid;
    // Taken once per plan run.
    EXPECT_EQ(algo.RunForcePolicyPlan(kPlan), 0);
    EXPECT_EQ(Points(), before - paid);
}

TEST_F(AiPolicyPlan, NothingForAPlayerOtherPlanOrShortPoints) {
    ASSERT_FALSE(OwnProposalCosts().empty());
    const std::vector<uint8_t> start = SaveBody();
    EXPECT_EQ(algo.RunForcePolicyPlan(4), 0);
    EXPECT_EQ(algo.RunForcePolicyPlan(-1), 0);
    Force(0).SetState(ForceStateField::hisakuPoints, 0);
    EXPECT_EQ(algo.RunForcePolicyPlan(kPlan), 0);
    EXPECT_EQ(Force(0).Get(ForceField::hisakuProposed), 0);
    RestoreBody(start);
    district = Force(0).GetDistricts()[0];
    algo.SetDistrict(district);
    Force(0).Set(ForceField::isPlayer, 1);
    EXPECT_EQ(algo.RunForcePolicyPlan(kPlan), 0);
    EXPECT_EQ(Force(0).Get(ForceField::hisakuProposed), 0);
    EXPECT_EQ(Points(), 1000);
}

// The points must cover the officer's plan cost and the reserve, to the point.
TEST_F(AiPolicyPlan, AffordingAnOfficerNeedsHisCostAndTheReserve) {
    const int32_t reserve = GetForceReservedPoints(*db, 0);
    EXPECT_GE(reserve, 0);
    const int32_t ruler = Force(0).Get(ForceField::ruler);
    ParamScope low(984, 30), high(712, 30);  // every cost of a plan with one is 30
    db->GetHisakuElement().GetHisaku(kPlan)->Set(HisakuField::baseCost, 60);
    const int32_t need = GetHisakuCost(*db, Person(ruler), kPlan) + GetForceReservedPoints(*db, 0);
    EXPECT_EQ(GetHisakuCost(*db, Person(ruler), kPlan), 30);
    ASSERT_GE(need, 1);
    Force(0).SetState(ForceStateField::hisakuPoints, need - 1);
    EXPECT_FALSE(CanForceAffordOfficer(*db, 0, ruler, 0));
    Force(0).SetState(ForceStateField::hisakuPoints, need);
    EXPECT_TRUE(CanForceAffordOfficer(*db, 0, ruler, 0));
    Force(0).Set(ForceField::activeHisaku, -1);
    EXPECT_FALSE(CanForceAffordOfficer(*db, 0, ruler, 0));
    EXPECT_FALSE(CanForceAffordOfficer(*db, 0, -1, 0));
    EXPECT_EQ(GetForceReservedPoints(*db, 45), 0);
}

}  // namespace
