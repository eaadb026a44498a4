// District economy totals and AI budget estimates on the synthetic world.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/forces/DistrictEconomy.h"
#include "tests/rules/RelinkedWorld.h"

namespace {

// Every test gets its own copy of the standard world, with the rules installed before it is built,
// so treasuries, houses and armies changed by one test cannot reach the next.
class DistrictEconomy : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(StandardWorldOptions(), true);
    }
    // House ids run on from city to city: city 3 owns kHouseSlotsPerCity ids from 3 *
    // kHouseSlotsPerCity. A designId of -1 empties a slot, so afterwards no city of the district
    // has a barracks.
    void ClearHouses(int district) {
        CDistrict& d = District(district);
        for (int32_t i = 0; i < d.GetCityCount(); ++i)
            for (int s = 0; s < kHouseSlotsPerCity; ++s)
                db->GetHouseElement()
                    .GetHouse(static_cast<uint32_t>(d.GetCity(i)->GetId() * kHouseSlotsPerCity + s))
                    ->Set(HouseField::designId, -1);
    }
};

// Parameter 638 at 10 keeps back a tenth of the gold: 100 of 1000, 200 of 2000. Each estimate
// therefore drops by 100 when the gold doubles.
TEST_F(DistrictEconomy, ReserveFollowsTheTreasuryOutsideThePlayer) {
    ParamScope p638(638, 10);
    CDistrict& d = District(0);
    d.Set(DistrictField::gold, 1000);
    int64_t r1 = 0, r2 = 0;
    const int64_t a = EstimateGoldShortfall(*db, 0);
    const int64_t na = EstimateGoldNeed(*db, 0, &r1);
    d.Set(DistrictField::gold, 2000);
    EXPECT_EQ(EstimateGoldShortfall(*db, 0), a - 100);
    EXPECT_EQ(EstimateGoldNeed(*db, 0, &r2), na - 100);
    EXPECT_EQ(r1, 100);
    EXPECT_EQ(r2, 200);
    // The player's district keeps no reserve.
    db->GetForceElement().GetForce(0)->Set(ForceField::isPlayer, 1);
    EXPECT_EQ(EstimateGoldShortfall(*db, 0), a + 100);
    // District ids end at 39, so 40 names no district and yields 0.
    EXPECT_EQ(EstimateGoldShortfall(*db, 39 + 1), 0);
}

TEST_F(DistrictEconomy, BarracksNeeded) {
    ClearHouses(0);
    CDistrict& d = District(0);
    const int32_t cities = d.GetCityCount();
    ASSERT_GT(cities, 0);
    {
        // The parameter has the same value in both halves of the test, so the one barracks alone
        // explains the drop from cities to cities - 1.
        ParamScope p68(68, 1000000);
        EXPECT_EQ(EstimateBarracksNeeded(*db, 0), cities);
    }
    // One barracks in the first city.
    CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(d.GetCity(0)->GetId() * kHouseSlotsPerCity));
    const uint32_t barracksDesign = 10;
    CHouseDesign* design = db->GetHouseDesignElement().GetHouseDesign(barracksDesign);
    ASSERT_NE(design, nullptr);
    // A house takes its kind from its design. Design 10 must be made kind 2, or the house set to
    // it below would not count as a barracks.
    design->Set(HouseDesignField::houseKind, 2);
    h.Set(HouseField::designId, static_cast<int32_t>(barracksDesign));
    ASSERT_EQ(h.GetHouseKind(), 2);
    ParamScope p68(68, 1000000);
    EXPECT_EQ(EstimateBarracksNeeded(*db, 0), cities - 1);
}

TEST_F(DistrictEconomy, ArmiesEatFromTheFoodBalance) {
    // Taken before army 0 is touched, so the difference at the end is what its 30000 men eat.
    const int64_t before = GetDistrictFoodBalance(*db, 0);
    CGunzei& army = *db->GetGunzeiElement().GetGunzei(0);
    for (int s = 0; s < 10; ++s) army.Set(GunzeiField::unitIds, -1, s);
    army.Set(GunzeiField::districtId, 0);
    army.Set(GunzeiField::leaderId, 0);
    CButai& unit = *db->GetButaiElement().GetButai(0);
    unit.Set(ButaiField::troops, 30000);
    army.Set(GunzeiField::unitIds, 0, 0);
    const int64_t after = GetDistrictFoodBalance(*db, 0);
    const int32_t eaten = ScaleByForceRate(*db, 30000, 0, 0, 0);
    EXPECT_EQ(before - after, eaten);
    EXPECT_GT(eaten, 0);
    // The expected food stays within the treasury cap.
    District(0).Set(DistrictField::food, 9999999);
    EXPECT_LE(GetDistrictExpectedFood(*db, 0), 10000000);
    // From 9999999 food, a sum of 1 or more already reaches the cap of 10000000; a sum of 0 or
    // less passes through uncapped.
    EXPECT_EQ(GetDistrictExpectedFood(*db, 0),
              std::min<int64_t>(9999999 + SumDistrictCityResources(*db, 0, 1), 10000000));
}

}  // namespace
