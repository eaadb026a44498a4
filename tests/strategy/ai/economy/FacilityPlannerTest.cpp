// The facility planner: the priority rows by stage, kind and city, the ties
// of equal priorities, a player district without construction delegation, and
// the quotas and counts the algorithms share.
#include <gtest/gtest.h>

#include "data/records/CityTech.h"
#include "data/records/Force.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "strategy/ai/economy/FacilityPlanner.h"
#include "tests/strategy/ai/economy/EconomyWorld.h"

namespace {

// Every row of the priority table holds.
constexpr int32_t kFull = (1 << 27) + (1 << 26) + (1 << 25) + (1 << 24) + (1 << 23) + (1 << 22) + (1 << 21) +
                          (1 << 20) + (1 << 19) + (1 << 18) + (1 << 17) + (1 << 16) + (1 << 15) + (1 << 14) +
                          (1 << 14) + (1 << 12) + (1 << 11) + 3 * (1 << 8) + (1 << 6) + (1 << 5) + (1 << 4) + (1 << 3) +
                          (1 << 2) + (1 << 1);
constexpr std::array<int, 14> kStageParams{874, 875, 876, 877, 878, 879, 880, 881, 883, 888, 889, 891, 892, 893};

class FacilityPlanner : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        Bind(algo, 0);
        City(0).Set(CityField::cityType, 3);
        NoCityTechs(0);
    }
    CStrategyKensetsuAlgo algo;
};

// Below every threshold a kind loses exactly the stage rows of its own kind;
// at or above all of them every kind keeps them all.
TEST_F(FacilityPlanner, StageRowsOfEachKind) {
    for (const int p : kStageParams) Param(p, 100);
    struct Case {
        int32_t kind;
        int32_t ownRows;
    } cases[] = {
        {0, 1 << 27}, {1, 1 << 24}, {2, 1 << 17}, {3, (1 << 23) + (1 << 15)}, {4, (1 << 16) + (1 << 14)},
        {5, (1 << 25) + (1 << 21)}, {6, 1 << 26}, {7, 1 << 22},
    };
    for (const Case& c : cases) {
        const int32_t high = FacilityPriorityValue(algo, 0, c.kind, 100, {false, false, false});
        const int32_t low = FacilityPriorityValue(algo, 0, c.kind, 99, {false, false, false});
        EXPECT_EQ(high - low, c.ownRows) << "kind " << c.kind;
    }
    // A technology table that asks for the kind costs its row below its threshold only.
    EXPECT_EQ(FacilityPriorityValue(algo, 0, 6, 100, {true, true, true}),
              FacilityPriorityValue(algo, 0, 6, 100, {false, false, false}));
    EXPECT_EQ(FacilityPriorityValue(algo, 0, 6, 99, {false, false, false}) -
                  FacilityPriorityValue(algo, 0, 6, 99, {true, true, true}),
              (1 << 20) + (1 << 19) + (1 << 18));
}

// The city rows by city type and kind (stage above every threshold; the city
// is neither front, exposed, rear-support nor a research city).
TEST_F(FacilityPlanner, CityRowsByTypeAndKind) {
    struct Case {
        int32_t cityType;
        int32_t kind;
        int32_t missing;
    } cases[] = {
        {0, 0, 0},          {2, 0, 1 << 12},     {1, 1, 1 << 11},          {2, 1, 0},
        {0, 2, 3 * (1 << 8)}, {1, 2, 2 * (1 << 8)}, {4, 3, 1 << 4},         {5, 3, 1 << 4},
        {3, 3, 0},          {4, 7, 1 << 3},      {1, 7, 0},                {4, 4, 1 << 2},
        {5, 4, 1 << 2},     {0, 4, 0},           {4, 5, 1 << 1},           {5, 5, 1 << 1},
        {3, 5, 0},          {3, 6, 0},
    };
    for (const Case& c : cases) {
        City(0).Set(CityField::cityType, c.cityType);
        EXPECT_EQ(FacilityPriorityValue(algo, 0, c.kind, 0, {false, false, false}), kFull - c.missing)
            << "type " << c.cityType << " kind " << c.kind;
    }
    // Exposed and rear-support cities keep the kind-2 rows, front and
    // behind-front cities lose the kind-3 rows, a research city the kind-5 row.
    City(0).Set(CityField::cityType, 3);
    Work().tableB[0] = 1;
    Work().tableA[0] = 1;
    Work().hostileBorder[0] = 1;
    Work().behindFront[0] = 1;
    EXPECT_EQ(FacilityPriorityValue(algo, 0, 2, 0, {false, false, false}), kFull);
    EXPECT_EQ(FacilityPriorityValue(algo, 0, 3, 0, {false, false, false}), kFull - (1 << 6) - (1 << 5));
    PutFacility(0, 0, 25);
    PutFacility(0, 1, 25);
    EXPECT_EQ(FacilityPriorityValue(algo, 0, 5, 0, {false, false, false}), kFull - (1 << 14));
}

// Full slots of kind 6: equal priorities go by level, then by facility id.
TEST_F(FacilityPlanner, TiesByLevelThenId) {
    const int32_t slots = City(0).Get(CityField::facilitySlotCount);
    ASSERT_GT(slots, 3);
    for (int s = 0; s < slots; ++s) PutFacility(0, s, 31);  // kind 6, level 2
    PutFacility(0, 3, 30);
    PutFacility(0, 1, 30);
    FacilityPlan plan = PlanFacilityConstruction(algo, 0, 0, 0);
    EXPECT_EQ(plan.candidates, slots);
    EXPECT_EQ(plan.facility, 1);  // level 1 before level 2, then the lower id
    PutFacility(0, 1, 32);
    plan = PlanFacilityConstruction(algo, 0, 0, 0);
    EXPECT_EQ(plan.facility, 3);
    PutFacility(0, 3, 31);
    plan = PlanFacilityConstruction(algo, 0, 0, 0);
    EXPECT_EQ(plan.facility, 0);
    // Slots of the wanted kind are no candidates.
    plan = PlanFacilityConstruction(algo, 0, 6, 0);
    EXPECT_EQ(plan.candidates, 0);
    EXPECT_EQ(plan.facility, kNoFacilityChoice);
}

// A player district whose construction is not delegated never gets a slot.
TEST_F(FacilityPlanner, PlayerDistrictWithoutDelegation) {
    for (int s = 0; s < City(0).Get(CityField::facilitySlotCount); ++s) PutFacility(0, s, 31);
    Force(0).Set(ForceField::isPlayer, 1);
    District(0).Set(DistrictField::orders, 0, 0);
    FacilityPlan plan = PlanFacilityConstruction(algo, 0, 0, 0);
    EXPECT_EQ(plan.facility, kNoFacilityChoice);
    EXPECT_EQ(plan.candidates, 0);
    District(0).Set(DistrictField::orders, 1, 0);
    plan = PlanFacilityConstruction(algo, 0, 0, 0);
    EXPECT_EQ(plan.facility, 0);
}

// The kind-4 quota: (P705 + (5 - 5 x facilities) x P704 - 1) / (P704 x 5),
// with a zero divisor counted as 1.
TEST_F(FacilityPlanner, Kind4QuotaAndCounts) {
    Param(704, 2);
    Param(705, 30);
    EXPECT_EQ(ComputeKind4FacilityQuota(*db, 0), (30 + 5 * 2 - 1) / 10);
    PutFacility(0, 0, 20);
    PutFacility(0, 1, 21, false);
    EXPECT_EQ(ComputeKind4FacilityQuota(*db, 0), (30 + (5 - 10) * 2 - 1) / 10);
    PutFacility(0, 2, 22);
    EXPECT_EQ(ComputeKind4FacilityQuota(*db, 0), 0);  // 9 / 10
    PutFacility(0, 4, 20);
    PutFacility(0, 5, 20);
    EXPECT_EQ(ComputeKind4FacilityQuota(*db, 0), -1);  // -11 / 10
    const auto counts = CountFacilitiesPerKind(*db, 0);
    EXPECT_EQ(counts[4], 5);
    EXPECT_EQ(counts[0], 0);
    PutFacility(0, 3, 0);
    EXPECT_EQ(CountFacilitiesPerKind(*db, 0)[0], 1);
    EXPECT_EQ(FindEmptyFacilitySlot(*db, 0), 6);
    {
        ParamScope zero(704, 0);
        EXPECT_EQ(ComputeKind4FacilityQuota(*db, 0), 30 - 1);  // divided by 1
    }
    EXPECT_EQ(FindEmptyFacilitySlot(*db, 99), -1);
    EXPECT_EQ(CountFacilitiesPerKind(*db, -1)[0], 0);
}

// A technology the city lists asks for the facility levels it lacks.
TEST_F(FacilityPlanner, CityTechNeeds) {
    CCityTech* t = db->GetCityTechElement().GetCityTech(5);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->IsValid());
    t->Set(CityTechField::requiredKinds, 3, 0);
    t->Set(CityTechField::requiredLevels, 7, 0);
    t->Set(CityTechField::requiredKinds, FieldNoneValue(CityTechField::requiredKinds), 1);
    t->Set(CityTechField::requiredKinds, FieldNoneValue(CityTechField::requiredKinds), 2);
    CityTechNeeds needs = EvaluateCityTechNeeds(*db, 0, 5);
    EXPECT_EQ(needs.required[3], 2);
    EXPECT_EQ(needs.missing[3], 2);
    EXPECT_EQ(needs.levels[3], 7);
    PutFacility(0, 0, 17);  // kind 3, level 3
    needs = EvaluateCityTechNeeds(*db, 0, 5);
    EXPECT_EQ(needs.missing[3], 1);
    PutFacility(0, 1, 18);  // level 4: 7 levels, met
    needs = EvaluateCityTechNeeds(*db, 0, 5);
    EXPECT_EQ(needs.required[3], 0);
    EXPECT_EQ(needs.MissingTotal(), 0);
    EXPECT_EQ(EvaluateCityTechNeeds(*db, 0, 99).tech, -1);
    EXPECT_EQ(FindUnmetCityTech(*db, 3, 0, {}), 1);
}

}  // namespace
