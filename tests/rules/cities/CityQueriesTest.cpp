// City queries on a small controlled world: holders, neighbours and fronts,
// support cities, facilities and city technologies, troop strength,
// deployable troops, research costs and turns, transports.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "rules/cities/CityQueries.h"
#include "rules/forces/Distances.h"
#include "tests/rules/RulesWorldFixture.h"

namespace {

class CityQueries : public RulesWorld {
protected:
    // Force 0 (ruler 10) holds cities 0, 1 (district 0); force 1 (ruler 20)
    // holds cities 2, 3 (district 2); cities 4 and 5 have no district.
    void SetUp() override {
        RulesWorld::SetUp();
        MakeTwoForces();
    }
    std::pair<int32_t, int32_t> Front(int city) {
        int32_t front = -7;
        int32_t effective = -7;
        CityFindHostileNeighbour(*db, City(city), &front, &effective);
        return {front, effective};
    }
};

TEST_F(CityQueries, HolderAndRulerSeat) {
    int32_t force = -2;
    EXPECT_EQ(CityForceId(*db, City(1)), 0);
    EXPECT_EQ(CityForceId(*db, City(4)), -1);
    City(0).Set(CityField::governor, 10);
    EXPECT_TRUE(CityIsRulerSeat(*db, City(0), &force));
    EXPECT_EQ(force, 0);
    City(1).Set(CityField::governor, 11);
    EXPECT_FALSE(CityIsRulerSeat(*db, City(1), &force));
    Force(0).Set(ForceField::isPlayer, 1);
    EXPECT_TRUE(CityIsPlayerCity(*db, City(1), &force));
    EXPECT_TRUE(CityIsInRulerDistrict(*db, City(1)));
    EXPECT_FALSE(CityIsPlayerCity(*db, City(2), &force));
    EXPECT_EQ(force, 1);
}

TEST_F(CityQueries, NeighboursWithAndWithoutTerminator) {
    std::array<int32_t, 6> out{};
    out.fill(99);
    EXPECT_EQ(CityGetNeighbours(*db, City(1), out, -1), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], -1);
    out.fill(99);
    EXPECT_EQ(CityGetNeighbours(*db, City(1), out, 1), 1);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], -1);
    // Six neighbours held by the force: no terminator is written.
    Neighbours(5, {0, 1, 0, 1, 0, 1});
    out.fill(99);
    EXPECT_EQ(CityGetNeighbours(*db, City(5), out, 0), 6);
    int32_t slot = -1;
    EXPECT_TRUE(CityIsNeighbour(*db, City(5), 1, &slot));
    EXPECT_EQ(slot, 1);
    EXPECT_FALSE(CityIsNeighbour(*db, City(5), 3, &slot));
    EXPECT_TRUE(CityBordersForce(*db, City(1), 1));
    EXPECT_FALSE(CityBordersForce(*db, City(0), 1));
    EXPECT_TRUE(CityBordersDistrict(*db, City(1), 2));
}

TEST_F(CityQueries, FrontsByTreatyAndOwner) {
    Param(489, 3);
    // City 1 borders force 1 (city 2) with no treaty: a front.
    EXPECT_EQ(Front(1), std::make_pair(1, 1));
    // Allied with 3 months left, as seen from force 1: an effective front only.
    Force(0).SetAllianceMonths(3, 1);
    Force(1).SetAllianceMonths(3, 0);
    EXPECT_EQ(Front(1), std::make_pair(0, 1));
    Force(1).SetAllianceMonths(4, 0);
    EXPECT_EQ(Front(1), std::make_pair(0, 0));
    // City 0 borders ownerless city 5: an effective front.
    EXPECT_EQ(Front(0), std::make_pair(0, 1));
    // Without a district: neither; without a holder: nothing written.
    EXPECT_EQ(Front(4), std::make_pair(0, 0));
    District(3).Set(DistrictField::force, 7);
    CityInDistrict(4, 3);
    EXPECT_EQ(Front(4), std::make_pair(-7, -7));
}

TEST_F(CityQueries, AttackableNeighboursAndStrength) {
    City(2).Set(CityField::troops, 5000);
    City(2).Set(CityField::wounded, 30000);
    EXPECT_EQ(CityTroopStrength(*db, City(2)), 25000);
    std::array<int32_t, 6> out{};
    EXPECT_EQ(CityListAttackableNeighbours(*db, City(1), out, -1), 1);
    EXPECT_EQ(out[0], 2);
    int32_t strongest = -1;
    EXPECT_EQ(CityFindStrongestHostileNeighbour(*db, City(1), &strongest, -1), 25000);
    EXPECT_EQ(strongest, 2);
    strongest = -1;
    EXPECT_EQ(CityFindStrongestHostileNeighbour(*db, City(1), &strongest, 2), 0);
    EXPECT_EQ(strongest, -1);
    // Transports (command 11) heading for the city add their troops.
    CActionUnit& unit = *db->GetActionUnitElement().Get(7);
    unit.Set(ActionUnitField::command, 11);
    unit.Set(ActionUnitField::target, 2);
    unit.Set(ActionUnitField::troops, 1234);
    EXPECT_EQ(CityTroopStrength(*db, City(2)), 26234);
    // The table of every city: one more transport to 2, one to city 1 with
    // negative troops (adds nothing), one without a target.
    CActionUnit& second = *db->GetActionUnitElement().Get(9);
    second.Set(ActionUnitField::command, 11);
    second.Set(ActionUnitField::target, 2);
    second.Set(ActionUnitField::troops, 100);
    CActionUnit& negative = *db->GetActionUnitElement().Get(10);
    negative.Set(ActionUnitField::command, 11);
    negative.Set(ActionUnitField::target, 1);
    negative.Set(ActionUnitField::troops, -1);
    CActionUnit& lost = *db->GetActionUnitElement().Get(11);
    lost.Set(ActionUnitField::command, 11);
    lost.Set(ActionUnitField::target, FieldNoneValue(ActionUnitField::target));
    lost.Set(ActionUnitField::troops, 700);
    std::array<int32_t, 40> table{};
    table.fill(-5);
    CityTroopStrengths(*db, table);
    EXPECT_EQ(table[2], 26334);
    for (int32_t c = 0; c < 40; ++c) {
        const CCity* city = FindCity(*db, c);
        EXPECT_EQ(table[static_cast<std::size_t>(c)], city ? CityTroopStrength(*db, *city) : 0) << "city " << c;
    }
}

TEST_F(CityQueries, SupportCitiesOfOwnForceAndAllies) {
    // Target city 3: neighbours 2 (force 1) and 4 (district 3 of force 2).
    CityInDistrict(4, 3);
    Officer(30, 3, 3, 4);
    MakeForce(2, 30, 3);
    std::array<int32_t, 6> out{};
    out.fill(-9);
    int32_t count = -1;
    // City 2 asks against 3: 4 is held by force 2, not allied.
    CityListSupportCities(*db, City(2), 3, 1, out, &count);
    EXPECT_EQ(count, 0);
    Force(2).SetAllianceMonths(5, 1);
    CityListSupportCities(*db, City(2), 3, 1, out, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], 4);
    // Only an ally asked for this target counts unless any ally may join.
    CityListSupportCities(*db, City(2), 3, 0, out, &count);
    EXPECT_EQ(count, 0);
    Force(2).SetState(ForceStateField::requestForce, 1);
    Force(2).SetState(ForceStateField::requestTargetCity, 3);
    CityListSupportCities(*db, City(2), 3, 0, out, &count);
    EXPECT_EQ(count, 1);
    // A missing target writes nothing.
    count = 77;
    CityListSupportCities(*db, City(2), 40, 1, out, &count);
    EXPECT_EQ(count, 77);
}

TEST_F(CityQueries, FacilityCounts) {
    Facility(0, 0, 5, 3);
    Facility(0, 1, 5, 2, 0);  // unbuilt
    Facility(0, 2, 0, 5);
    City(0).Set(CityField::facilitySlotCount, 4);
    EXPECT_EQ(CityCountFacilities(*db, City(0), 0), 3);
    EXPECT_EQ(CityCountFacilities(*db, City(0), 1), 2);
    EXPECT_EQ(CityCountFacilitiesOfKind(*db, City(0), 5, 0), 2);
    EXPECT_EQ(CityCountFacilitiesOfKind(*db, City(0), 5, 1), 1);
    EXPECT_EQ(CitySumFacilityLevels(*db, City(0), 5, 0), 5);
    EXPECT_EQ(CitySumFacilityLevels(*db, City(0), 5, 1), 3);
    EXPECT_EQ(CitySumBuiltBaseLevels(*db, City(0)), 8);
    int32_t slot = -1;
    EXPECT_TRUE(CityFindEmptyFacilitySlot(*db, City(0), &slot));
    EXPECT_EQ(slot, 3);
    int32_t slots = 0;
    EXPECT_EQ(CityCountEmptySlots(*db, City(0), &slots), 1);
    EXPECT_EQ(slots, 4);
    // The level-5 market is top level; the unbuilt institute is not finished.
    EXPECT_EQ(CityCountExtendableFacilities(*db, City(0)), 1);
    std::array<int32_t, 12> best{};
    EXPECT_EQ(CityListBestFacilities(*db, City(0), best, 1), 1);
    EXPECT_EQ(best[0], 2);
    EXPECT_EQ(CityListBestFacilities(*db, City(0), best, 6), 0);
    EXPECT_TRUE(CityHasActiveFacilityKind(*db, City(0), 0));
    EXPECT_FALSE(CityHasActiveFacilityKind(*db, City(0), 5));
    EXPECT_FALSE(CityHasActiveRecruitmentOffice(*db, City(0)));
}

TEST_F(CityQueries, CityTechnologyRequirementsAndSecretPlan24) {
    CCityTech& tech = *db->GetCityTechElement().GetCityTech(9);
    tech.Set(CityTechField::requiredKinds, 5, 0);
    tech.Set(CityTechField::requiredLevels, 4, 0);
    tech.Set(CityTechField::requiredKinds, -1, 1);
    tech.Set(CityTechField::requiredKinds, -1, 2);
    City(0).Set(CityField::cityTechs, 9, 0);
    Facility(0, 0, 5, 3);
    EXPECT_TRUE(CityHasCityTechSlot(City(0), 9));
    EXPECT_FALSE(CityHasCityTechSlot(City(0), 37));
    EXPECT_FALSE(CityMeetsCityTechRequirements(*db, City(0), 9));
    int32_t missing = 0;
    EXPECT_EQ(CityGetCityTechShortfall(*db, City(0), 5, 9, &missing), 0);
    EXPECT_EQ(missing, 1);
    Facility(0, 1, 5, 1);
    EXPECT_TRUE(CityCanUseTech(*db, City(0), 9));
    // The entity of slot 0 names technology 9.
    CCityTechEntityElement& entities = db->GetCityTechEntityElement();
    entities.SetCount(480);
    WriteField(entities.RecordBytes(0), CityTechEntityField::techId, 9);
    EXPECT_EQ(CityGetCityTechState(*db, City(0), 0), 0);
    PlanAgainst(1, 24, 0);
    EXPECT_FALSE(CityCanUseTech(*db, City(0), 9));
    EXPECT_EQ(CityGetCityTechState(*db, City(0), 0), 2);
    // A requirement kind above 7 fails.
    tech.Set(CityTechField::requiredKinds, 8, 1);
    EXPECT_FALSE(CityMeetsCityTechRequirements(*db, City(0), 9));
    EXPECT_EQ(CityGetCityTechState(*db, City(0), 0), 1);
}

TEST_F(CityQueries, ResearchCostAndTurns) {
    Param(604, 1000);
    Param(605, 2000);
    Param(404, 500);
    Force(0).Set(ForceField::techLevels, 1, 3);
    // No institute: 1 + 1 counted, cost = base.
    EXPECT_EQ(CityResearchCost(*db, City(0), 3), 2000);
    Facility(0, 0, 5, 4);
    Facility(0, 1, 5, 5);
    Facility(0, 2, 5, 1);
    // Levels 5 and 4: 2000 - 500 x 7 x 2000 / 10000 = 1300.
    EXPECT_EQ(CityResearchCost(*db, City(0), 3), 1300);
    EXPECT_EQ(CityResearchCost(*db, City(0), 0), 1000 - 500 * 7 * 1000 / 10000);
    // Turns: P 494 for level 1, minus the institutes' research level.
    Param(494, 6);
    for (int p = 498; p <= 502; ++p) Param(p, 100);
    Param(373, 2);
    EXPECT_EQ(CityTechResearchTurns(*db, City(0), 3), 6);
    City(0).Set(CityField::cityType, 3);
    EXPECT_EQ(CityTechResearchTurns(*db, City(0), 3), 4);
    Param(494, 1);
    EXPECT_EQ(CityTechResearchTurns(*db, City(0), 3), 1);
    EXPECT_EQ(GetHisakuDevelopTurns(*db, 5), db->GetHisakuElement().Get(5)->IsValid() ? 3 : 0);
    EXPECT_EQ(GetHisakuDevelopTurns(*db, -1), 0);
}

TEST_F(CityQueries, AddTroopsUpToTheCap) {
    City(0).Set(CityField::troops, 999000);
    EXPECT_EQ(CityAddTroopsUpTo(City(0), 5000), 999);
    EXPECT_EQ(City(0).Get(CityField::troops), 999999);
}

TEST_F(CityQueries, DeployableTroopsTakeTheFourBestLeaders) {
    City(0).Set(CityField::troops, 100000);
    // Leaderships 50 (the ruler), 95, 90, 80, 60, 40: max troops 5000 + L/5 x 500 + rank.
    for (int i = 0; i < 5; ++i) Officer(40 + i, 3, 0, 0, std::array<int, 5>{95, 90, 80, 60, 40}[static_cast<std::size_t>(i)]);
    const int32_t expected = (5000 + 19 * 500) + (5000 + 18 * 500) + (5000 + 16 * 500) + (5000 + 12 * 500);
    EXPECT_EQ(CityDeployableTroops(*db, City(0), 0), expected);
    Param(490, 7000);
    EXPECT_EQ(CityDeployableTroops(*db, City(0), 1), 4 * 7000);
    City(0).Set(CityField::troops, 9000);
    EXPECT_EQ(CityDeployableTroops(*db, City(0), 0), 9000);
}

TEST_F(CityQueries, TransportToAFullCityPlansGoodsOnly) {
    Param(48, 1);
    Param(49, 1);
    City(0).Set(CityField::troops, 5000);
    City(1).Set(CityField::troops, 999999);
    City(0).SetAmount(2, 300);
    City(1).SetAmount(2, 999900);
    City(0).SetAmount(0, 400);
    City(1).SetAmount(0, 200);
    City(0).SetAmount(1, 0);
    RefreshCityLinks(*db);
    std::array<int32_t, 7> amounts{};
    int32_t troops = -1;
    ASSERT_TRUE(CityPlanTransport(*db, City(0), 1, -1, &troops, amounts));
    EXPECT_EQ(troops, 0);
    EXPECT_EQ(amounts[0], 300);
    EXPECT_EQ(amounts[2], 99);
    EXPECT_EQ(amounts[1], 0);
    // With room: the own troops, capped by the carriage of an officer without troops (bonus only).
    City(1).Set(CityField::troops, 0);
    Param(442, 700);
    Param(382, 2);
    District(0).Set(DistrictField::food, 10000000);
    Officer(45, 3, 0, 0, 50).Set(PersonField::courtRank, -1);
    ASSERT_TRUE(CityPlanTransport(*db, City(0), 1, 45, &troops, amounts));
    const int32_t rate = GetForceRate(*db, 0, 0, 1);
    EXPECT_EQ(troops, rate > 0 ? std::min(5000, 2 * (5000 + 10 * 500) + 700) : 0);
    EXPECT_FALSE(CityPlanTransport(*db, City(0), 40, -1, &troops, amounts));
}

}  // namespace
