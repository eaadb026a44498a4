// The construction algorithm: the money gate of its per-city phases, the
// type-only orders of a city of type 2, the loop guards against an order
// routine that changes nothing, and a run with the real routine.
#include <gtest/gtest.h>

#include <vector>

#include "data/records/Force.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/DistrictEconomy.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "strategy/ai/economy/FacilityPlanner.h"
#include "strategy/commands/facilities/FacilityBuilding.h"
#include "tests/strategy/ai/economy/EconomyWorld.h"

namespace {

struct Recorded {
    int32_t facility;
    int32_t design;
};
std::vector<Recorded> g_orders;

bool RecordAndBuild(CGameData& db, const FacilityBuildOrder& order) {
    g_orders.push_back({order.facility, order.design});
    return StartFacilityConstruction(db, order);
}
bool RecordOnly(CGameData&, const FacilityBuildOrder& order) {
    g_orders.push_back({order.facility, order.design});
    return true;
}
bool Refuse(CGameData&, const FacilityBuildOrder& order) {
    g_orders.push_back({order.facility, order.design});
    return false;
}

class Construction : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        g_orders.clear();
        Bind(algo, 0);
        NoCityTechs(0);
        City(0).Set(CityField::cityType, 3);
    }
    std::vector<int32_t> Designs() const {
        std::vector<int32_t> out;
        for (const Recorded& r : g_orders) out.push_back(r.design);
        return out;
    }
    int32_t Count(int32_t design) const {
        int32_t n = 0;
        for (const Recorded& r : g_orders) n += r.design == design;
        return n;
    }
    CStrategyKensetsuAlgo algo;
};

// Below 3000 money with the income, the per-city phases order nothing; with
// enough money a city of type 3 fills its slots with kind-7 facilities.
TEST_F(Construction, PerCityPhasesNeedMoney) {
    algo.SetOrderRoutine(&RecordAndBuild);
    const int32_t income = NegotiationQuery::DistrictGoldBalance(*db, 0);
    District(0).Set(DistrictField::gold, std::max(0, 2999 - income));
    ASSERT_LT(District(0).Get(DistrictField::gold) + income, 3000);
    algo.Decide(nullptr);
    EXPECT_EQ(Count(35), 0);
    for (const int32_t d : Designs()) EXPECT_TRUE(d == 0 || d == 5 || d == 10) << d;

    g_orders.clear();
    District(0).Set(DistrictField::gold, 100000);
    algo.Decide(nullptr);
    EXPECT_GT(Count(35), 0);
}

// A city of type 2 in a district that delegates all but barracks and kind-7
// buildings gets type-0 orders only.
TEST_F(Construction, CityOfType2GetsType0Only) {
    algo.SetOrderRoutine(&RecordAndBuild);
    City(0).Set(CityField::cityType, 2);
    Force(0).Set(ForceField::isPlayer, 1);
    for (int i = 0; i < 13; ++i) District(0).Set(DistrictField::orders, i == 4 || i == 5 ? 0 : 1, i);
    District(0).Set(DistrictField::gold, 100000);
    algo.Decide(nullptr);
    ASSERT_FALSE(g_orders.empty());
    for (const int32_t d : Designs()) EXPECT_EQ(d, 0);
}

// Orders that change nothing or are refused end every loop: the run ends
// with few calls and the records as they were.
TEST_F(Construction, LoopGuardsHoldAgainstAnIdleRoutine) {
    District(0).Set(DistrictField::gold, 1000000);
    const std::vector<uint8_t> before = SaveBody();
    for (ConstructionOrderRoutine routine : {&RecordOnly, &Refuse}) {
        g_orders.clear();
        algo.SetOrderRoutine(routine);
        algo.Decide(nullptr);
        EXPECT_FALSE(g_orders.empty());
        // At most one order per loop of each phase and city.
        EXPECT_LE(g_orders.size(), 20u);
        EXPECT_EQ(SaveBody(), before);
    }
}

// With the real routine the slots take the types and the district pays.
TEST_F(Construction, RealRoutineBuildsAndCharges) {
    District(0).Set(DistrictField::gold, 100000);
    algo.Decide(nullptr);
    int32_t spent = 0;
    int32_t built = 0;
    for (int s = 0; s < City(0).Get(CityField::facilitySlotCount); ++s) {
        const int32_t d = Design(0, s);
        if (d < 0) continue;
        ++built;
        spent += db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(d))->Get(HouseDesignField::cost);
        EXPECT_EQ(db->GetHouseElement().GetHouse(static_cast<uint32_t>(s))->Get(HouseField::buildState), 0);
    }
    EXPECT_GT(built, 0);
    EXPECT_EQ(District(0).Get(DistrictField::gold), 100000 - spent);
}

// A full city whose planner gives way to a slot still under construction: the
// order takes that slot, and the district gets the unfinished type's cost back
// before it pays for the new one (it pays once for the slot). A finished slot
// given way to is not refunded.
TEST_F(Construction, AnOrderOverAnUnfinishedSlotRefundsIt) {
    const int32_t slots = City(0).Get(CityField::facilitySlotCount);
    ASSERT_GT(slots, 2);
    const auto cost = [&](int32_t type) {
        return db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(type))->GetBuildCost(&Force(0));
    };
    struct Row { const char* what; bool built; };
    for (const Row r : {Row{"under construction", false}, Row{"finished", true}}) {
        SCOPED_TRACE(r.what);
        // Kind-6 facilities of level 2 everywhere, one of level 1 in slot 1: the
        // planner gives way to slot 1 (the lowest level first).
        for (int s = 0; s < slots; ++s) PutFacility(0, s, 31);
        PutFacility(0, 1, 30, r.built);
        ASSERT_EQ(PlanFacilityConstruction(algo, 0, 0, 0).facility, 1);
        ASSERT_GT(cost(30), 0);
        District(0).Set(DistrictField::gold, 50000);
        ASSERT_EQ(algo.OrderFacility(0, 0, 0), 1);
        EXPECT_EQ(Design(0, 1), 0);
        EXPECT_EQ(District(0).Get(DistrictField::gold), 50000 + (r.built ? 0 : cost(30)) - cost(0));
    }
}

// Phase B: an AI district with P66 money or more builds no type 0 for its
// income; below P66 it does while it is short of money.
TEST_F(Construction, RichAiDistrictBuildsNoIncomeFacility) {
    algo.SetOrderRoutine(&RecordAndBuild);
    Param(71, 1000000);  // a large money need: the district is short of money
    Param(72, 1000000);
    City(0).Set(CityField::publicOrder, 1000);  // no kind-7 order in phase A
    ASSERT_GT(EstimateGoldShortfall(*db, 0), 0);
    Param(66, 5000);
    District(0).Set(DistrictField::gold, 5000);
    algo.Decide(nullptr);
    EXPECT_EQ(Count(0), 0);
    District(0).Set(DistrictField::gold, 4999);
    algo.Decide(nullptr);
    EXPECT_GT(Count(0), 0);
}

// A city whose slot count field is negative has no slots: nothing is
// planned or ordered there, and nothing breaks.
TEST_F(Construction, NegativeSlotCountMeansNoSlots) {
    algo.SetOrderRoutine(&RecordAndBuild);
    City(0).Set(Bits(13, 4, 8).RawBits(), 0x1D);  // -3 in the signed 5-bit field
    ASSERT_LT(City(0).Get(CityField::facilitySlotCount), 0);
    District(0).Set(DistrictField::gold, 100000);
    EXPECT_EQ(PlanFacilityConstruction(algo, 0, 0, 0).candidates, 0);
    algo.Decide(nullptr);
    EXPECT_TRUE(g_orders.empty());
    CStrategyZouchikuAlgo extension;
    Bind(extension, 0);
    extension.Decide(nullptr);
    EXPECT_EQ(District(0).Get(DistrictField::gold), 100000);
}

// The manager's table holds the economy algorithms.
TEST_F(Construction, ManagerHoldsTheEconomyAlgorithms) {
    BuildAiManager(&manager);
    for (const int32_t index : {kAlgoConstruction, kAlgoExtension, kAlgoManufacture})
        EXPECT_NE(manager.GetAlgo(index), nullptr) << index;
    EXPECT_NE(dynamic_cast<CStrategyKensetsuAlgo*>(manager.GetAlgo(kAlgoConstruction)), nullptr);
}

}  // namespace
