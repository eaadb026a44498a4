// City economy on a small controlled world with fixed balance parameters:
// base incomes with harvest and locusts, facility yields and their result
// records, expenses, headroom, structure maxima and defence ratings, the
// patrol total and the district budget estimates.
#include <gtest/gtest.h>

#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "tests/rules/RulesWorldFixture.h"

namespace {

// Checks the income, upkeep, recruit, wall and patrol formulas against expected values worked out
// by hand. SetUp adds two forces and a fixed set of parameters to the emptied world, so the
// expressions in the tests can use those numbers directly. Expected values keep their integer
// divisions in a set order, because a division drops its remainder and regrouping the factors
// could change the result. Within a test the checks often run as a sequence on the same records,
// so later ones rely on what earlier ones set or cleared. City 1 serves the wall test because the
// ring puts it beside city 2 of the other force.
class Economy : public RulesWorld {
protected:
    // Force 0 (ruler 10) holds cities 0 and 1 (district 0); force 1 (ruler
    // 20) holds city 2 (district 2). City 0 is of type 1.
    void SetUp() override {
        // Has to come first: it empties the districts, cities and officers that the following
        // lines fill.
        RulesWorld::SetUp();
        CityInDistrict(0, 0);
        CityInDistrict(1, 0);
        CityInDistrict(2, 2);
        Officer(10, 3, 0, 0);
        Officer(20, 3, 2, 2);
        MakeForce(0, 10, 0);
        MakeForce(1, 20, 2);
        CCityType& type = *db->GetCityTypeElement().GetCityType(1);
        // The rates are offsets from 100: the tests expect a factor of 120 for gold and 90 for
        // food.
        type.Set(CityTypeField::goldRate, 20);
        type.Set(CityTypeField::foodRate, -10);
        City(0).Set(CityField::cityType, 1);
        City(0).Set(CityField::locusts, 0);
        City(0).Set(CityField::goodHarvest, 0);
        db->SetProgress(ProgressField::difficultyCode, 0);
        Param(2, 300);
        Param(3, 400);
        Param(289, 7);
        // The food rows of the income table reflect this value and the next: locusts take 30 off a
        // factor of 100, a good harvest adds 15.
        Param(284, 30);
        Param(285, 15);
        Param(839, 10);
    }
    // Makes city technology t usable in city c (no requirements).
    void Tech(int c, int slot, int t) {
        CCityTech& tech = *db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(t));
        // Writing -1 into all three entries removes the requirements. Only the given slot of the
        // city changes, so technologies in its other slots remain.
        for (int i = 0; i < 3; ++i) tech.Set(CityTechField::requiredKinds, -1, i);
        City(c).Set(CityField::cityTechs, t, slot);
    }
};

TEST_F(Economy, BaseIncomeTable) {
    // Six slots enter the income formula as 60.
    City(0).Set(CityField::facilitySlotCount, 6);
    // gold: 120 x 300 x 60 / 7 / 100 x 100 x 1 / 100 = 3085
    EXPECT_EQ(CityBaseIncome(*db, City(0), 0), 120 * 300 * 60 / 7 / 100 * 100 / 100);
    struct Row {
        int harvest, locusts, tech5;
        int weather;
    };
    // The last column is a percentage. Harvest and locusts together give 100 + 15 - 30 = 85, which
    // turns 3085 into 2622; technology 5 lifts that to 105 and the income to 3239.
    const Row rows[] = {{0, 0, 0, 100}, {1, 0, 0, 115}, {0, 1, 0, 70}, {1, 1, 0, 85}, {1, 1, 1, 105}};
    for (const Row& r : rows) {
        City(0).Set(CityField::goodHarvest, r.harvest);
        City(0).Set(CityField::locusts, r.locusts);
        // Slot 0 is rewritten for each row, so a technology cannot carry over into the next one.
        City(0).Set(CityField::cityTechs, r.tech5 ? 5 : -1, 0);
        if (r.tech5) Tech(0, 0, 5);
        EXPECT_EQ(CityBaseIncome(*db, City(0), 1), 90 * 400 * 60 / 7 / 100 * r.weather / 100)
            << "harvest " << r.harvest << " locusts " << r.locusts << " tech " << r.tech5;
    }
    EXPECT_EQ(CityBaseIncome(*db, City(0), 2), 0);
    // A city without a district earns nothing; a zero divisor counts as 1.
    City(0).Set(CityField::district, -1);
    EXPECT_EQ(CityBaseIncome(*db, City(0), 0), 0);
    City(0).Set(CityField::district, 0);
    Param(289, 0);
    // Harvest and locusts are still set from the last row, yet the expected gold of 21600 has no
    // weather factor.
    EXPECT_EQ(CityBaseIncome(*db, City(0), 0), 120 * 300 * 60 / 1 / 100);
}

TEST_F(Economy, FacilityYieldBonusWritesResults) {
    Force(0).Set(ForceField::techLevels, 2, 12);
    Facility(0, 0, 0, 1);      // market
    Facility(0, 1, 0, 3);      // market
    // State 0 keeps this market out of the yield, so two markets give 175 each, 350 in all.
    Facility(0, 2, 0, 2, 0);   // unbuilt market
    Facility(0, 3, 1, 1);      // farm
    Tech(0, 0, 6);
    Param(840, 25);
    // (25 + 150) x 2 markets
    EXPECT_EQ(CityFacilityYieldBonus(*db, City(0), 0, 1), 100 * (25 + 150) * 2 / 100);
    const CResult& r = *db->GetResultElement().Get(1);
    // Design 2 is the level 3 market: 0 x 5 + 3 - 1.
    EXPECT_EQ(r.Get(ResultField::resultDesignId), 2);
    EXPECT_EQ(ReadField(r.Record(), Word(2)), 150);
    EXPECT_EQ(ReadField(r.Record(), Word(3)), -1);
    // Recruits: A40 x D / 100 with difficulty code 2.
    db->SetProgress(ProgressField::difficultyCode, 2);
    Param(282, 50);
    Facility(0, 4, 2, 1);
    EXPECT_EQ(CityFacilityYieldBonus(*db, City(0), 2, 0), 120 * 50 / 100);
    // No holding force, or another kind: nothing.
    EXPECT_EQ(CityFacilityYieldBonus(*db, City(0), 3, 0), 0);
    City(0).Set(CityField::district, -1);
    EXPECT_EQ(CityFacilityYieldBonus(*db, City(0), 0, 0), 0);
    EXPECT_EQ(CityResourceWithFacilities(*db, City(0), 0), 0);
}

TEST_F(Economy, ExpensesSkipTheRulerAndHisKin) {
    Person(10).Set(PersonField::stipend, 900);
    Officer(11, 3, 0, 0).Set(PersonField::stipend, 100);
    Officer(12, 3, 0, 0).Set(PersonField::stipend, 200);
    // Must follow the Officer call, which resets the father to -1.
    Person(12).Set(PersonField::father, 10);  // the ruler's son
    Officer(13, 3, 0, 0).Set(PersonField::stipend, 300);
    // 100 + 300 = 400; the ruler's 900 and his son's 200 are left out.
    EXPECT_EQ(CityExpense(*db, City(0), 0), 400);
    City(0).Set(CityField::troops, 1000);
    City(0).Set(CityField::wounded, 500);
    // Wounded count in full beside the troops: 1000 + 500 = 1500 is the amount scaled.
    EXPECT_EQ(CityExpense(*db, City(0), 1), ScaleByForceRate(*db, 1500, 0, 0, 0));
    EXPECT_EQ(CityExpense(*db, City(0), 2), 0);
}

TEST_F(Economy, HeadroomUnderTheCaps) {
    District(0).Set(DistrictField::gold, 9000000);
    District(0).Set(DistrictField::food, 10000000);
    City(0).Set(CityField::troops, 999000);
    Force(0).Set(ForceField::credit, 9000);
    // The results imply caps of 10000000 for gold and food, 999999 for troops and 9999 for credit.
    EXPECT_EQ(CityHeadroom(*db, City(0), 0), 1000000);
    EXPECT_EQ(CityHeadroom(*db, City(0), 1), 0);
    EXPECT_EQ(CityHeadroom(*db, City(0), 2), 999);
    EXPECT_EQ(CityHeadroom(*db, City(0), 3), 999);
    EXPECT_EQ(CityHeadroom(*db, City(0), 4), 0);
}

// Amounts far outside their ranges (a database no load check passed) give a
// headroom held to 32 bits, never an overflow.
TEST_F(Economy, HeadroomOfAmountsFarOutsideTheirRanges) {
    District(0).SetRaw(DistrictField::gold, 0x80000000u);
    District(0).SetRaw(DistrictField::food, 0x80000001u);
    Force(0).SetRaw(ForceField::credit, 0x80000000u);
    // The raw gold reads as -2147483648, so the distance to the cap exceeds 32 bits and is held at
    // the maximum.
    EXPECT_EQ(CityHeadroom(*db, City(0), 0), INT32_MAX);
    EXPECT_EQ(CityHeadroom(*db, City(0), 1), INT32_MAX);
    EXPECT_EQ(CityHeadroom(*db, City(0), 3), INT32_MAX);
    District(0).SetRaw(DistrictField::gold, 0x7FFFFFFFu);
    // Gold above the cap gives a negative headroom, here -2137483647; it is not cut to 0.
    EXPECT_EQ(CityHeadroom(*db, City(0), 0), 10000000 - INT32_MAX);
}

TEST_F(Economy, StructureMaximaWithWallTechnologiesAndHostileNeighbours) {
    // Zeroes the whole parameter range first, so the maxima depend on the values set next.
    for (int p = 850; p <= 865; ++p) Param(p, 0);
    Param(850, 700);
    Param(851, 1100);
    Param(858, 100);
    Param(859, 300);
    Param(861, -250);
    Param(860, -50);
    EXPECT_EQ(CityGateMaximum(*db, City(1)), 800);
    Tech(1, 0, 16);
    EXPECT_EQ(CityGateMaximum(*db, City(1)), 900);
    Tech(1, 1, 17);
    // Technologies 16 and 17 do not add up: 16 alone gave 800 + 100, and with both present the
    // gate stands 300 above the plain 800, not 400.
    EXPECT_EQ(CityGateMaximum(*db, City(1)), 1100);
    EXPECT_EQ(CityPassMaximum(*db, City(1)), 1500);
    // The hostile neighbour (city 2) with city technology 29 lowers the maxima,
    // never below P 850 and P 851.
    City(1).Set(CityField::cityTechs, -1, 0);
    // City 1 loses its own wall technologies, so the bonus below comes from the neighbour alone.
    City(1).Set(CityField::cityTechs, -1, 1);
    Tech(2, 0, 29);
    EXPECT_EQ(CityWallBonus(*db, City(1)), -250);
    // 800 - 250 = 550 would fall under parameter 850, so the gate stays at 700.
    EXPECT_EQ(CityGateMaximum(*db, City(1)), 700);
    EXPECT_EQ(CityPassMaximum(*db, City(1)), 1100);
    // A treaty protects: the neighbour may not target force 0.
    Force(1).SetCeasefireMonths(5, 0);
    EXPECT_EQ(CityWallBonus(*db, City(1)), 0);
    // Ends the treaty again, because the technology 28 case needs a hostile neighbour.
    Force(1).SetCeasefireMonths(0, 0);
    // Technology 28 applies when 29 is absent.
    City(2).Set(CityField::cityTechs, -1, 0);
    Tech(2, 0, 28);
    EXPECT_EQ(CityWallBonus(*db, City(1)), -50);
    Param(852, 0);
    Param(865, -40);
    Param(863, 60);
    // City 1 regains technology 17 while city 2 keeps 28, so the keep and post maxima are read
    // with both in place.
    Tech(1, 1, 17);
    EXPECT_EQ(CityKeepMaximum(*db, City(1)), 360);
    EXPECT_EQ(CityPostMaximum(*db, City(1)), 160);
}

TEST_F(Economy, DefenceRatings) {
    for (int p = 850; p <= 865; ++p) Param(p, 0);
    // Both battlefields absent.
    EXPECT_EQ(CityDefencePercent(*db, City(0)), -1);
    EXPECT_EQ(CityDefenceCapacityPercent(*db, City(0)), -1);
    City(0).Set(CityField::battlefieldA, 3);
    // -1 marks a part that does not exist, unlike 0 for one that is destroyed. With every part
    // absent there is nothing to rate and the result stays -1.
    for (int i = 0; i < 3; ++i) City(0).Set(CityField::gateDefenceA, -1, i);
    for (int i = 0; i < 5; ++i) City(0).Set(CityField::postDefenceA, -1, i);
    City(0).Set(CityField::passDefenceA, -1);
    City(0).Set(CityField::keepDefenceA, -1);
    EXPECT_EQ(CityDefencePercent(*db, City(0)), -1);
    City(0).Set(CityField::gateDefenceA, 0, 0);
    City(0).Set(CityField::keepDefenceA, 0);
    EXPECT_EQ(CityDefencePercent(*db, City(0)), 0);
    EXPECT_EQ(CityDefenceCapacityPercent(*db, City(0)), 100);
    // A nearly destroyed city still shows 1.
    City(0).Set(CityField::gateDefenceA, 5, 0);
    // 5 x 100 / 1100 truncates to 0, so a sum above zero is raised to 1.
    EXPECT_EQ(CityDefencePercent(*db, City(0)), 1);
    City(0).Set(CityField::gateDefenceA, 800, 0);
    City(0).Set(CityField::keepDefenceA, 150);
    // 800 for the gate and 150 for the keep make 950, which gives 86.
    EXPECT_EQ(CityDefencePercent(*db, City(0)), 950 * 100 / 1100);
}

TEST_F(Economy, PatrolEffectAndItsCap) {
    Param(902, 10);
    Param(904, 30);
    Param(907, 100);
    Param(908, 5);
    // The rate of 30 enters squared: 50 x 30 x 30 / 100 = 450, plus 30 gives 480.
    EXPECT_EQ(CityPatrolEffect(*db, City(0), 3, 50), 30 + 50 * 30 * 30 / 100);
    // Level 9 has no rate of its own here and yields the 10 of parameter 902.
    EXPECT_EQ(CityPatrolEffect(*db, City(0), 9, 0), 10);
    Tech(0, 0, 8);
    EXPECT_EQ(CityPatrolEffect(*db, City(0), 1, 0), 15);
    Facility(0, 0, 7, 3);
    // One level 3 facility gives 30, and technology 8 adds 5.
    EXPECT_EQ(CityPatrolTotal(*db, City(0)), 35);
    Param(904, 1000);
    Facility(0, 1, 7, 3);
    // The raised rate alone exceeds 999, so the total is cut there.
    EXPECT_EQ(CityPatrolTotal(*db, City(0)), 999);
    Param(907, 0);  // a divisor of 0 counts as 1
    EXPECT_EQ(CityPatrolEffect(*db, City(0), 1, 2), 10 + 2 * 10 * 10 + 5);
}

TEST_F(Economy, BudgetEstimates) {
    // Set before the facilities, which fill only slots 0 to 2; the count stays 4 and enters the
    // estimates as 40.
    City(0).Set(CityField::facilitySlotCount, 4);
    Force(0).Set(ForceField::techLevels, 1, 12);
    Force(0).Set(ForceField::techLevels, 2, 15);
    Force(0).Set(ForceField::techLevels, 3, 18);
    Force(0).Set(ForceField::techLevels, 4, 20);
    Param(73, 40);
    Param(74, 50);
    Param(75, 60);
    Param(326, 7);
    Param(338, 11);
    Facility(0, 0, 0, 2);
    Facility(0, 1, 1, 1);
    Facility(0, 2, 2, 4);
    Officer(11, 3, 0, 0);  // two serving officers, three facilities
    const int64_t slots10 = 40, s = 2, f1 = 3, a60 = 120, a40 = 80;
    // 2057 from the base, 9600 / 100 / 3 = 32 from the officers' share and 134 from the market:
    // 2223.
    EXPECT_EQ(CityEstimateGoldIncome(*db, City(0)),
              120 * 300 * slots10 / 7 / 100 + 120 * 1 * 40 * s / 100 / f1 + 1 * (7 * 2 + a60));
    EXPECT_EQ(CityEstimateFoodIncome(*db, City(0)), 90 * 400 * slots10 / 7 / 100 + 90 * 1 * 50 * s / 100 / f1 +
                                                        1 * (7 * 2 + a60) + 1 * (50 + a60) * 11 * 4 / 100);
    // Without technique 14 there are no fame recruits.
    EXPECT_EQ(CityFameRecruits(*db, City(0)), 0);
    // 80 + 0 + 46 + 36 = 162.
    EXPECT_EQ(CityEstimateRecruits(*db, City(0)),
              1 * a40 + 0 + (60 + a40) * 1 * 11 * 3 / 100 * 100 / 100 + 1 * 60 * 90 * s / 100 / f1);
    // Fame recruits: fame = credit here.
    Force(0).Set(ForceField::techLevels, 2, 14);
    Force(0).Set(ForceField::techLevels, 1, 21);
    Force(0).Set(ForceField::credit, 1000);
    Param(328, 50);
    Param(641, 20);
    Param(402, 200);
    Param(403, 5);
    for (int p = 391; p <= 391; ++p) Param(p, 0);
    Param(843, 0);
    // 1000 x 50 / 100 = 500, then x 3 x 5 / 20 x 3 = 1125, plus 200 gives 1325; the next line
    // doubles it to 2650.
    int64_t v = 1000 * 50 / 100 * 3 * 5 / 20 * 3 + 1 * 20 * 1000 / 100;
    v = 100 * (v * 200 / 100) / 100;
    EXPECT_EQ(CityFameRecruits(*db, City(0)), v / 3);  // two cities: o = 2
    Param(403, -1);
    // With parameter 403 at -1 the number of cities no longer divides the result: 2650 instead of
    // 883.
    EXPECT_EQ(CityFameRecruits(*db, City(0)), v);
    // A city of a missing type estimates nothing.
    City(0).SetRaw(CityField::cityType, 7);
    EXPECT_EQ(CityEstimateGoldIncome(*db, City(0)), 0);
}

TEST_F(Economy, ResourcesAndOrders) {
    City(0).SetAmount(3, 1234);
    // Reserved starts at 9 so that the 0 expected below proves it was written.
    int32_t tech = 0, reserved = 9, max = 0;
    EXPECT_EQ(CityGetResource(City(0), 3, &tech, &reserved, &max), 1234);
    EXPECT_EQ(tech, 14);
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(max, 999999);
    // An unknown kind still fills the outputs with neutral values, and a null pointer for the
    // reserved amount is accepted.
    EXPECT_EQ(CityGetResource(City(0), 7, &tech, nullptr, &max), 0);
    EXPECT_EQ(max, 0);
    EXPECT_EQ(tech, -1);
    // Indexed by amount kind 0 to 7; kind 7 maps to order 0.
    const int32_t orders[] = {2, 3, 8, 9, 10, 11, 12, 0};
    for (int t = 0; t < 8; ++t) EXPECT_EQ(GetDistrictOrderForAmount(t), orders[t]);
}

}  // namespace
