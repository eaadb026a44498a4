// Districts and the end of forces: merging a district into the ruler's (and
// the swap when the ruler's district is the one removed), creating districts,
// the end of the player's force and of a coalition member, the order in which
// a fallen force's cities are abandoned, what an abandoned city keeps, and
// the merger of one force into another.
#include <gtest/gtest.h>

#include "frame/Game.h"
#include "rules/cities/CityTransfer.h"
#include "rules/forces/DistrictLife.h"
#include "rules/officers/OfficerStatus.h"
#include "ui/ForceMapService.h"
#include "tests/rules/DistrictRulesWorld.h"

namespace {

// Holds a force id up to 39 in the game's progress data. It is separate from the isPlayer flag on
// the force record, so a test about the player's own force sets both.
constexpr FieldSpec kPlayerForce = Bits(66, 12, 18).Max(39).None();

// ThreeForces fills the world that the base SetUp builds, so it has to run second. The tests rely
// on its layout: force 0 holds cities 0 and 1 in district 0 under officer 1, with officer 2 in
// city 1; force 1 holds cities 2 and 3 in district 2; force 2 has district 4. District 1 starts
// free.
class DistrictLife : public DistrictWorld {
protected:
    void SetUp() override {
        DistrictWorld::SetUp();
        ThreeForces();
    }
    // Force 0 gets district 1 (city 1, viceroy 2) beside its ruler's district 0.
    void SecondDistrict() {
        // The force, the city and the officer each name their side of the link, so all four fields
        // are written before Relink derives the lists from them. The assertion stops a test early
        // if force 0 did not end up with both districts.
        District(1).Set(DistrictField::force, 0);
        District(1).Set(DistrictField::viceroy, 2);
        City(1).Set(CityField::district, 1);
        Person(2).Set(PersonField::district, 1);
        Relink();
        ASSERT_EQ(Districts(0), (std::vector<int32_t>{0, 1}));
    }
    // Sets up a unit with one officer, the other four places empty, which starts from and works in
    // the same city. The unit stays in the database, so a test can look at it again after the
    // call. A free unit must exist, as the pointer is not checked.
    CActionUnit& UnitFor(int officer, int city, int district) {
        CActionUnit& u = *db->GetActionUnitElement().FindFreeActionUnit();
        u.SetupWithHouse(3, std::array<int32_t, 5>{officer, -1, -1, -1, -1}, district, city, city, 3, 0, 0, -1, -1,
                         -1, -1);
        return u;
    }
};

TEST_F(DistrictLife, DissolvingAnotherDistrictMergesItIntoTheRulers) {
    SecondDistrict();
    // The treasuries are added and then capped: 9000000 + 2000000 would be 11000000 gold but ends
    // at 10000000, while 10 + 20 food stays below the cap and gives 30.
    District(0).Set(DistrictField::gold, 9000000);
    District(1).Set(DistrictField::gold, 2000000);
    District(0).Set(DistrictField::food, 10);
    District(1).Set(DistrictField::food, 20);
    Officer(30, 3, 1, 1);
    SetOfficerStatus(*db, 30, 4, 3, 1);  // district 1's officer held in city 3
    // Captured lists a district's own officers who are held elsewhere, so officer 30 appears under
    // district 1 although he sits in city 3. The merger has to move him to district 0's list too.
    ASSERT_EQ(Captured(1), std::vector<int32_t>{30});
    CActionUnit& unit = UnitFor(2, 1, 1);
    CGunzei& army = *db->GetGunzeiElement().Get(2);
    army.Set(GunzeiField::leaderId, 2);
    army.Set(GunzeiField::districtId, 1);
    // The tests here pass 1 as the third argument when the district is to be merged, and 0 when
    // its force is to fall. A null map means that no map display is told.
    DissolveDistrict(*db, 1, 1, nullptr);
    EXPECT_FALSE(District(1).IsValid());
    // The freed record's viceroy reads 4095, not -1, so a comparison with -1 would not recognise
    // the empty field.
    EXPECT_EQ(District(1).Get(DistrictField::viceroy), 4095);
    EXPECT_EQ(Cities(0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(City(1).Get(CityField::district), 0);
    EXPECT_EQ(Person(2).Get(PersonField::district), 0);
    EXPECT_EQ(Person(30).Get(PersonField::district), 0);
    EXPECT_EQ(Captured(0), std::vector<int32_t>{30});
    EXPECT_TRUE(Captured(1).empty());
    // Units and armies carry a district number of their own. Left at 1 they would point at a freed
    // record, which a later new district could take over.
    EXPECT_EQ(unit.Get(ActionUnitField::district), 0);
    EXPECT_EQ(army.Get(GunzeiField::districtId), 0);
    EXPECT_EQ(District(0).Get(DistrictField::gold), 10000000);
    EXPECT_EQ(District(0).Get(DistrictField::food), 30);
    EXPECT_EQ(Districts(0), std::vector<int32_t>{0});
    EXPECT_TRUE(Force(0).IsValid());
}

TEST_F(DistrictLife, MergingTheRulersDistrictSwapsTheRoles) {
    SecondDistrict();
    // The call asks for district 0 to go into district 1, but 0 is the ruler's. The roles are
    // swapped: record 0 survives with officer 1 as viceroy and both cities, and record 1 is freed.
    EXPECT_EQ(ReassignDistrictCities(*db, 0, 1), 1);
    EXPECT_TRUE(District(0).IsValid());
    EXPECT_FALSE(District(1).IsValid());
    EXPECT_EQ(Cities(0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(District(0).Get(DistrictField::viceroy), 1);
}

TEST_F(DistrictLife, NothingIsMergedWithoutADistrictOrAnotherDistrictOfTheForce) {
    EXPECT_EQ(ReassignDistrictCities(*db, 1, 0), 0);   // district 1 is free
    // A target of -1 leaves the choice of another district of the same force to the function. With
    // none to be found it returns 0 and the city list stays as it was.
    EXPECT_EQ(ReassignDistrictCities(*db, 0, -1), 0);  // force 0 has no other district
    EXPECT_EQ(Cities(0), (std::vector<int32_t>{0, 1}));
}

TEST_F(DistrictLife, ANewDistrictTakesTheFirstFreeSlotAndItsCities) {
    const std::array<int32_t, 1> cities = {1};
    // Officer 2 becomes viceroy for force 0. Record 0 is taken, so the first free one is 1, and
    // that id is returned.
    const int32_t id = CreateDistrict(*db, 2, 0, cities);
    ASSERT_EQ(id, 1);
    EXPECT_EQ(District(1).Get(DistrictField::force), 0);
    EXPECT_EQ(District(1).Get(DistrictField::viceroy), 2);
    EXPECT_EQ(District(1).Get(DistrictField::gold), 0);
    // The new record starts with 0 gold and a conquestTarget of 127, so nothing is carried over
    // from whoever used the slot before.
    EXPECT_EQ(District(1).Get(DistrictField::conquestTarget), 127);
    EXPECT_EQ(District(1).Get(DistrictField::orders, 12), 1);
    EXPECT_EQ(Cities(1), std::vector<int32_t>{1});
    EXPECT_EQ(Cities(0), std::vector<int32_t>{0});
    // The viceroy moves along with the city: officer 2 changes to district 1 and keeps status 3,
    // and city 1 leaves district 0's list.
    EXPECT_EQ(Person(2).Get(PersonField::district), 1);
    EXPECT_EQ(Person(2).GetStatus(), 3);
    EXPECT_EQ(Districts(0), (std::vector<int32_t>{0, 1}));
}

TEST_F(DistrictLife, AFullDistrictTableMakesNoDistrict) {
    // A district is free while it has no force, so giving the free ones to force 2 fills all 40
    // records.
    for (int d = 0; d < 40; ++d)
        if (!District(d).IsValid()) District(d).Set(DistrictField::force, 2);
    const std::array<int32_t, 1> cities = {1};
    // The failure has to be noticed before any city is moved: city 1 still belongs to district 0
    // afterwards.
    EXPECT_EQ(CreateDistrict(*db, 2, 0, cities), -1);
    EXPECT_EQ(City(1).Get(CityField::district), 0);
}

TEST_F(DistrictLife, TheEndOfTheOnlyPlayerForceReturnsToTheTitle) {
    Force(0).Set(ForceField::isPlayer, 1);
    db->SetProgress(kPlayerForce, 0);
    CRecordingForceMap map;
    // District 0 is force 0's only one, so the force goes with it, and because it is the player's
    // the game state changes to 1.
    DissolveDistrict(*db, 0, 0, &map);
    EXPECT_EQ(GetGameState(), 1);
    EXPECT_FALSE(Force(0).IsValid());
    EXPECT_FALSE(District(0).IsValid());
    EXPECT_TRUE(Shown(5069));
    EXPECT_FALSE(Shown(5070));  // the game is leaving play
    ASSERT_FALSE(map.calls.empty());
    // The map is told to reload its owners before anything else is asked of it, with -1 as the
    // argument.
    EXPECT_EQ(map.calls.front().name, "ReloadOwners");
    EXPECT_EQ(map.calls.front().args, std::vector<int>{-1});
    // A city without an owner reads -1 for its district and governor, while an officer without a
    // district reads 127 below. A check for none has to use the value of the field in question.
    for (int c : {0, 1}) {
        EXPECT_EQ(City(c).Get(CityField::district), -1);
        EXPECT_EQ(City(c).Get(CityField::governor), -1);
    }
    for (int id : {1, 2}) {
        EXPECT_EQ(Person(id).GetStatus(), 2);
        EXPECT_EQ(Person(id).Get(PersonField::district), 127);
        EXPECT_EQ(Person(id).Get(PersonField::loyalty), 0);
    }
    // The fallen force's officers are not removed: with status 2 they stay where they were, and
    // city 0 now lists one of them among its free officers.
    EXPECT_EQ(City(0).GetOfficerCount(CityOfficerList::Free), 1);
}

TEST_F(DistrictLife, TheEndOfACoalitionMemberIsAnnouncedOnlyWhenAtMostTwoRemainFlagged) {
    struct Case {
        std::vector<int> flagged;
        bool announced;
    };
    // The flags are counted with the falling force 2 included: two flagged forces, 1 and 2, bring
    // message 5071, and three do not. Message 5069 for the fall itself comes in both cases.
    for (const Case& c : {Case{{1, 2}, true}, Case{{0, 1, 2}, false}}) {
        // Each case needs force 2 alive again, so the fixture is torn down and set up by hand
        // inside the loop. The message log is emptied as well, or Shown could find a message of
        // the case before.
        TearDown();
        SetUp();
        messages.entries.clear();
        for (int f : c.flagged) Force(f).SetState(ForceStateField::inCoalition, 1);
        db->SetProgress(kPlayerForce, 0);
        DissolveDistrict(*db, 4, 0, nullptr);
        EXPECT_FALSE(Force(2).IsValid());
        EXPECT_EQ(Shown(5071), c.announced) << c.flagged.size();
        EXPECT_TRUE(Shown(5069));
    }
}

TEST_F(DistrictLife, TheRulersCityIsAbandonedLast) {
    CActionUnit& rulerUnit = UnitFor(1, 0, 0);
    CActionUnit& otherUnit = UnitFor(2, 1, 0);
    const std::array<int32_t, 2> cities = {0, 1};
    // City 0, where the ruler is, stands first in the list, yet the recorded calls show city 1's
    // unit disbanded first. The function has to reorder the cities itself and not rely on the
    // caller's order.
    AbandonForceCities(*db, cities);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "disband " + std::to_string(otherUnit.GetIndex()) + " quiet 1");
    EXPECT_EQ(calls[1], "disband " + std::to_string(rulerUnit.GetIndex()) + " quiet 1");
}

TEST_F(DistrictLife, AnAbandonedCityKeepsOnlyWorkingFacilities) {
    City(1).Set(CityField::troops, 500);
    City(1).Set(CityField::wounded, 50);
    City(1).SetAmount(0, 7);
    City(1).SetAmount(2, 9);
    City(1).SetCutOff(1);
    // Three facilities in different stages. The one being upgraded falls back to build state 1
    // with no turns left and stays; the planned one is emptied, though its build state also reads
    // 1; the working one stays.
    CHouse& upgrading = Facility(1, 0, 2, 2);
    upgrading.Set(HouseField::upgradeTurns, 3);
    upgrading.Set(HouseField::buildState, 2);
    CHouse& planned = Facility(1, 1, 3, 1, 0);
    CHouse& working = Facility(1, 2, 4, 1, 1);
    Person(2).Set(PersonField::courtRank, 9);
    AbandonCity(*db, 1);
    EXPECT_EQ(upgrading.Get(HouseField::buildState), 1);
    EXPECT_EQ(upgrading.Get(HouseField::upgradeTurns), 0);
    EXPECT_FALSE(upgrading.IsEmpty());
    EXPECT_TRUE(planned.IsEmpty());
    EXPECT_EQ(planned.Get(HouseField::buildState), 1);
    EXPECT_FALSE(working.IsEmpty());
    EXPECT_EQ(City(1).Get(CityField::troops), 0);
    EXPECT_EQ(City(1).Get(CityField::wounded), 0);
    EXPECT_EQ(City(1).GetAmount(0), 0);
    // Only one of the two amounts is lost: amount 0 goes from 7 to 0, while amount 2 keeps its 9.
    EXPECT_EQ(City(1).GetAmount(2), 9);
    EXPECT_EQ(City(1).IsCutOff(), 0);
    EXPECT_EQ(Cities(0), std::vector<int32_t>{0});
    EXPECT_EQ(Person(2).GetStatus(), 2);
    // Leaving service also ends the rank and the service record. An empty courtRank reads 255, and
    // the start year goes back to 0.
    EXPECT_EQ(Person(2).Get(PersonField::courtRank), 255);
    EXPECT_EQ(Person(2).Get(PersonField::serviceStartYear), 0);
}

// An abandoned city's work ends also when its only member is away with an army.
TEST_F(DistrictLife, AnAbandonedCitysWorkEndsWhileItsMemberIsAway) {
    CActionUnit& unit = *db->GetActionUnitElement().FindFreeActionUnit();
    // The work belongs to city 1 but its other city is 4, unlike in UnitFor. Abandoning city 1
    // must still end it, so city 1 has to be what it is found by.
    unit.SetupWithHouse(kCommandResearch, std::array<int32_t, 5>{2, -1, -1, -1, -1}, 0, 1, 4, 3, 0, 0, -1, -1, -1, -1);
    unit.Set(ActionUnitField::suspended, 1);
    // A place code is a base plus a number, so this puts officer 2 with army 5. Nobody in city 1
    // then leads to the unit, and a search through the officers present would miss it.
    Person(2).SetLocation(PlaceCode::kArmy + 5);
    Relink();
    AbandonCity(*db, 1);
    EXPECT_TRUE(Called("disband " + std::to_string(unit.GetIndex()) + " quiet 1"));
    EXPECT_FALSE(unit.InUse());
}

TEST_F(DistrictLife, AForceMergesIntoAnother) {
    // The item belongs to the force and to no person, so no officer carries it over. The merger
    // has to change the owning force on the item itself.
    CItem& item = Item(3);
    item.SetText(ItemField::name, "Seal");
    item.Set(ItemField::ownerForceId, 0);
    item.Set(ItemField::ownerPersonId, -1);
    // Force 0's officers held in force 1's city 3, in allied force 2's city 5
    // and in force 2's city 4 before the alliance matters.
    Officer(3, 3, 0, 0);
    Officer(4, 3, 0, 0);
    // Both men first serve district 0 and are then made captives, so they keep their old district
    // and show up in its Captured list, as asserted below.
    SetOfficerStatus(*db, 3, 4, 3, 1);
    SetOfficerStatus(*db, 4, 4, 5, 1);
    // Six months of alliance between forces 2 and 1. This is what frees officer 4 from city 5;
    // without a treaty he would remain a prisoner, as in the next test.
    Force(2).SetAllianceMonths(6, 1);
    ASSERT_EQ(Captured(0), (std::vector<int32_t>{3, 4}));
    MergeForceInto(*db, 0, 1, 1, 1);
    EXPECT_EQ(item.Get(ItemField::ownerForceId), 1);
    EXPECT_EQ(Person(3).GetStatus(), 3);  // serves force 1 where he was held
    // Officer 3 does not travel: his captor has become his master, so he starts serving in city 3,
    // where he was held.
    EXPECT_EQ(Person(3).Get(PersonField::location), 3);
    EXPECT_EQ(Person(3).GetForceId(), 1);
    EXPECT_EQ(Person(4).GetStatus(), 3);  // released by force 1's ally, back with his ruler
    EXPECT_EQ(Person(4).GetForceId(), 1);
    for (int c : {0, 1}) EXPECT_EQ(City(c).GetForceId(), 1);
    EXPECT_EQ(Person(1).GetForceId(), 1);
    EXPECT_EQ(Person(1).GetStatus(), 3);
    EXPECT_FALSE(Force(0).IsValid());
    // A district lists its cities in id order, the order a loaded game rebuilds.
    EXPECT_EQ(Cities(2), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(DistrictLife, AMergedForcesPrisonerElsewhereStaysAPrisonerOfTheNewForce) {
    Officer(5, 3, 0, 0);
    SetOfficerStatus(*db, 5, 4, 4, 1);  // held by force 2, no treaty with force 1
    MergeForceInto(*db, 0, 1, 1, 1);
    EXPECT_EQ(Person(5).GetStatus(), 4);
    // His allegiance changes though he stays locked up: he moves to district 2 of force 1 and into
    // its Captured list, while city 4 still lists him as its prisoner.
    EXPECT_EQ(Person(5).Get(PersonField::district), 2);
    EXPECT_EQ(Captured(2), std::vector<int32_t>{5});
    EXPECT_EQ(Prisoners(4), std::vector<int32_t>{5});
}

}  // namespace

namespace {

// Both forces aiming a secret plan at a force that falls lose their plans in
// the one update that follows the fall (not only the first of them).
TEST_F(DistrictLife, EveryPlanAimedAtAFallenForceIsCancelled) {
    // Sets the plan's category before forces 0 and 1 both aim plan 3 at force 2. The assertions
    // below make sure that both plans run before the fall, so that the -1 afterwards means
    // something.
    db->GetHisakuElement().GetHisaku(3)->Set(HisakuField::hisakuCategory, 1);
    PlanAgainst(0, 3, 2);
    PlanAgainst(1, 3, 2);
    ASSERT_EQ(Force(0).GetActiveHisaku(), 3);
    ASSERT_EQ(Force(1).GetActiveHisaku(), 3);
    DissolveDistrict(*db, 4, 0, nullptr);
    EXPECT_FALSE(Force(2).IsValid());
    EXPECT_EQ(Force(0).GetActiveHisaku(), -1);
    EXPECT_EQ(Force(1).GetActiveHisaku(), -1);
}

}  // namespace
