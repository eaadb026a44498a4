// City rosters and governors: additions and removals, when the governor is
// decided again, the ruler's arrival and the district's viceroy, quiet
// changes, and the refresh of a whole force.
#include <gtest/gtest.h>

#include <vector>

#include "data/RecordHooks.h"
#include "rules/cities/CityRosters.h"
#include "rules/forces/Distances.h"
#include "tests/rules/RulesWorldFixture.h"

namespace {

// An officer created with a city already stands in that city's serving list, so tests about
// entering a roster clear the lists first.
class Rosters : public RulesWorld {
protected:
    // Force 0: ruler 10 in city 0 (district 0); district 1 (cities 1, 2)
    // led by viceroy 11 standing in city 1.
    void SetUp() override {
        RulesWorld::SetUp();
        CityInDistrict(0, 0);
        CityInDistrict(1, 1);
        CityInDistrict(2, 1);
        Officer(10, 3, 0, 0);
        MakeForce(0, 10, 0);
        District(1).Set(DistrictField::force, 0);
        // The city argument -1 gives viceroy 11 no location; tests that need him in city 1 set it
        // themselves.
        Officer(11, 3, 1, -1);
        District(1).Set(DistrictField::viceroy, 11);
        // Runs once both districts name force 0, so that the force's own district list takes in
        // district 1 as well.
        Force(0).RebuildDistricts();
    }
    // An officer of district 1 who is not yet in any city list.
    void Newcomer(int id, int leadership) { Officer(id, 3, 1, 2, leadership); City(2).ClearOfficerLists(); }
    int32_t Governor(int city) { return City(city).Get(CityField::governor); }
};

TEST_F(Rosters, AddingChoosesTheGovernorAndRemovingTheGovernorChoosesAgain) {
    Officer(20, 3, 1, 2, 40);
    Officer(21, 3, 1, 2, 80);
    City(2).ClearOfficerLists();
    const std::vector<int32_t> ids = {20, 21};
    // Both officers enter in one call and the final 0 lets the governor be decided: leadership 80
    // beats 40, so 21 is chosen.
    UpdateCityOfficerRoster(*db, 2, ids, {}, 0);
    EXPECT_EQ(City(2).GetOfficerCount(CityOfficerList::Serving), 2);
    EXPECT_EQ(Governor(2), 21);
    // Removing another officer without additions keeps the governor.
    RemoveOfficerFromCity(*db, 20, 2, 0);
    EXPECT_EQ(Governor(2), 21);
    // Puts 20 back quietly so that the next removal leaves someone to choose; otherwise the roster
    // would be empty and the governor -1, not 20.
    AddOfficerToCity(*db, 20, 2, 1);
    EXPECT_EQ(Governor(2), 21);
    // Removing the governor decides again; an empty roster has none.
    RemoveOfficerFromCity(*db, 21, 2, 0);
    EXPECT_EQ(Governor(2), 20);
    RemoveOfficerFromCity(*db, 20, 2, 0);
    EXPECT_EQ(Governor(2), -1);
}

TEST_F(Rosters, NoneEntriesAndUnknownCitiesAreSkipped) {
    Newcomer(20, 40);
    const std::vector<int32_t> ids = {-1, 20, -1};
    UpdateCityOfficerRoster(*db, 2, ids, {}, 0);
    EXPECT_EQ(City(2).GetOfficerCount(CityOfficerList::Serving), 1);
    // Neither 40 nor -1 names a city, so both calls must simply return; the test passes if they
    // do.
    UpdateCityOfficerRoster(*db, 40, ids, {}, 0);
    UpdateCityOfficerRoster(*db, -1, ids, {}, 0);
}

TEST_F(Rosters, QuietAddLeavesTheGovernorUnchanged) {
    Newcomer(20, 40);
    // The final 1 makes the change quiet: 20 enters the roster, yet the post stays at -1 although
    // he is the only candidate.
    AddOfficerToCity(*db, 20, 2, 1);
    EXPECT_EQ(City(2).GetOfficerCount(CityOfficerList::Serving), 1);
    EXPECT_EQ(Governor(2), -1);
}

TEST_F(Rosters, OfficerInThePrisonerListDoesNotEnterTheRoster) {
    Officer(20, 4, 0, 2);
    // He must be listed as a prisoner before the add. The add is not a quiet one, so an unchanged
    // governor shows that the whole call was turned away.
    City(2).AddOfficerToList(CityOfficerList::Prisoners, 20);
    AddOfficerToCity(*db, 20, 2, 0);
    EXPECT_EQ(City(2).GetOfficerCount(CityOfficerList::Serving), 0);
    EXPECT_EQ(Governor(2), -1);
}

TEST_F(Rosters, ViceroyBeatsBetterLeaders) {
    Officer(20, 3, 1, 1, 99);
    City(1).ClearOfficerLists();
    Person(11).Set(PersonField::location, 1);
    // Officer 20 leads with 99 and comes first in the list, so neither leadership nor order can
    // explain the choice of 11.
    const std::vector<int32_t> ids = {20, 11};
    UpdateCityOfficerRoster(*db, 1, ids, {}, 0);
    EXPECT_EQ(Governor(1), 11);
}

TEST_F(Rosters, RulerArrivingBecomesGovernorAndTheDistrictRedecidesItsViceroy) {
    // City 1 governed by viceroy 11; the ruler moves into district 1's city 1.
    Person(11).Set(PersonField::location, 1);
    AddOfficerToCity(*db, 11, 1, 0);
    ASSERT_EQ(Governor(1), 11);
    // The ruler is taken out of city 0's list and given his new district and location before the
    // add, which does not move him by itself.
    City(0).RemoveOfficerFromList(CityOfficerList::Serving, 10);
    Person(10).Set(PersonField::district, 1);
    Person(10).Set(PersonField::location, 1);
    AddOfficerToCity(*db, 10, 1, 0);
    EXPECT_EQ(Governor(1), 10);
    // The district's viceroy is now chosen among its serving governors: the ruler.
    EXPECT_EQ(District(1).Get(DistrictField::viceroy), 10);
}

TEST_F(Rosters, RefreshForceGovernorsDecidesEveryCityOfTheForce) {
    Officer(20, 3, 1, 2, 70);
    // Both posts are emptied first, so the governors found below can only come from the refresh;
    // the two cities lie in different districts of force 0.
    City(0).Set(CityField::governor, -1);
    City(2).Set(CityField::governor, -1);
    RefreshForceGovernors(*db, 0);
    EXPECT_EQ(Governor(0), 10);
    EXPECT_EQ(Governor(2), 20);
    // A force without a ruler changes nothing.
    City(2).Set(CityField::governor, -1);
    Force(0).Set(ForceField::ruler, -1);
    RefreshForceGovernors(*db, 0);
    EXPECT_EQ(Governor(2), -1);
}

TEST_F(Rosters, InstalledHooksReachTheRosters) {
    RuleHooks hooks;
    InstallCityRuleHooks(hooks);
    SetRuleHooks(hooks);
    Newcomer(20, 40);
    RuleAddOfficerToCity(Person(20), City(2), 0);
    EXPECT_EQ(Governor(2), 20);
    RuleRemoveOfficerFromCity(Person(20), City(2), 0);
    EXPECT_EQ(Governor(2), -1);
}

TEST_F(Rosters, InstallCityRulesReachesEveryLayer) {
    const RecordHooks savedRecord = GetRecordHooks();
    const DistrictServices savedDistrict = GetDistrictServices();
    // Starts from an empty hook table, so the non-null entries below must come from
    // InstallCityRules and not from an earlier test.
    SetRuleHooks(RuleHooks{});
    InstallCityRules();
    EXPECT_NE(GetRuleHooks().addOfficerToCity, nullptr);
    EXPECT_NE(GetRuleHooks().cityHeadroom, nullptr);
    ASSERT_NE(GetRecordHooks().structureMaximum, nullptr);
    ASSERT_NE(GetDistrictServices().cityGoldBalance, nullptr);
    Param(850, 0);
    EXPECT_EQ(GetRecordHooks().structureMaximum(City(5), CityStructureKind::Gate), 800);
    EXPECT_EQ(GetDistrictServices().cityGoldBalance(City(4)), 0);
    // The record hooks and district services are shared by the whole program, so the saved sets go
    // back for the tests that follow.
    SetRecordHooks(savedRecord);
    SetDistrictServices(savedDistrict);
}

TEST_F(Rosters, ForeignCityRosters) {
    Officer(1300, 3, -1, 64);
    Officer(1301, 3, -1, 64);
    const std::vector<int32_t> ids = {1300, -1, 1301};
    UpdateForeignCityPersons(*db, 0, ids, {});
    CForeignerCity& city = *db->GetForeignerCityElement().GetForeignerCity(0);
    ASSERT_EQ(city.GetOfficerCount(), 2);
    // Person 1300 is already listed, so adding him again keeps the count at 2.
    AddPersonToForeignCity(*db, 1300, 0);
    EXPECT_EQ(city.GetOfficerCount(), 2);
    // Removal closes the gap: 1301 moves from index 1 to index 0.
    RemovePersonFromForeignCity(*db, 1300, 0);
    ASSERT_EQ(city.GetOfficerCount(), 1);
    EXPECT_EQ(city.GetOfficer(0)->GetId(), 1301);
    UpdateForeignCityPersons(*db, 6, ids, {});
    UpdateForeignCityPersons(*db, -1, ids, {});
}

}  // namespace
