// Event effects as state changes: marriages, the player's officer replaced,
// a city evacuated, a force founded (with and without a free district), an
// officer moved to a city, and a force ended through one of its districts.
#include <array>

#include "rules/core/EventEffects.h"
#include "rules/officers/OfficerStatus.h"
#include "tests/rules/Rules4Fixture.h"

namespace {

// Tests here build officers, cities and districts in the base world, run an event effect on db and
// read the records back. The fakes set up below log calls made during the effect, so a test can
// also pin which calls happened and in what order.
class EventEffects : public Rules4World {
protected:
    void SetUp() override {
        Rules4World::SetUp();
        InstallListFakes();
        InstallMoveFakes();
    }
    // A second district of the force, led by a new officer and holding the city.
    int AddDistrict(int force, int city, int viceroy) {
        // Takes the highest-numbered free district, force 127 marking a free one.
        // EndingAForceGathersItsDistrictsFirst repeats this downward scan to predict the slot, so
        // the two loops must stay alike.
        int slot = -1;
        for (int d = 39; d >= 0 && slot < 0; --d)
            if (District(d).Get(DistrictField::force) == 127) slot = d;
        EXPECT_GE(slot, 0);
        CDistrict& d = District(slot);
        d.Set(DistrictField::id, slot);
        d.Set(DistrictField::force, force);
        // The arguments are the officer, his status, his district and his city.
        Officer(viceroy, 3, slot, city);
        d.Set(DistrictField::viceroy, viceroy);
        // Membership is stored on both ends: the force lists the district and the district names
        // its force, the city names the district and the district lists the city. Setting only one
        // end would leave the effects a half-linked district to work on.
        Force(force).AddDistrict(slot);
        City(city).Set(CityField::district, slot);
        d.AddCity(city);
        return slot;
    }
    // Returns the lowest-numbered of the five cities that the force holds, or -1 when it holds
    // none.
    int CityOf(int force) {
        for (int c = 0; c < 5; ++c)
            if (City(c).GetForceId() == force) return c;
        return -1;
    }
    // A city is free when its force id is negative. The answer follows the current state of the
    // world, so the tests ask before they give the city away.
    int FreeCity() {
        for (int c = 0; c < 5; ++c)
            if (City(c).GetForceId() < 0) return c;
        return -1;
    }
};

TEST_F(EventEffects, MarriageFillsTheLastFreeSlotOfEach) {
    Officer(500, 3, 0, 0);
    Officer(501, 3, 0, 0);
    Officer(502, 3, 0, 0);
    // Spouse slots fill from index 2 downwards, and each side looks for its own free slot. 500 and
    // 501 both use slot 2; when 500 then marries 502, he uses slot 1 while she, still unmarried,
    // uses slot 2.
    MarryOfficers(*db, 500, 501);
    EXPECT_EQ(Person(500).Get(PersonField::spouses, 2), 501);
    EXPECT_EQ(Person(501).Get(PersonField::spouses, 2), 500);
    MarryOfficers(*db, 500, 502);
    EXPECT_EQ(Person(500).Get(PersonField::spouses, 1), 502);
    EXPECT_EQ(Person(502).Get(PersonField::spouses, 2), 500);
}

TEST_F(EventEffects, MarriageWithAFullSideChangesNeither) {
    Officer(503, 3, 0, 0);
    Officer(504, 3, 0, 0);
    for (int s = 0; s < 3; ++s) Person(503).Set(PersonField::spouses, 600 + s, s);
    // The side with room is passed first: if the effect wrote 504's slot before finding 503 full,
    // the loop below would see 503 there instead of -1.
    MarryOfficers(*db, 504, 503);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(Person(504).Get(PersonField::spouses, s), -1);
    EXPECT_EQ(Person(503).Get(PersonField::spouses, 0), 600);
    MarryOfficers(*db, 504, 1499);  // a missing officer
    // Slot 2 is the one a marriage would have filled first, so checking it alone is enough.
    EXPECT_EQ(Person(504).Get(PersonField::spouses, 2), -1);
}

TEST_F(EventEffects, ReplacingWithNoneClearsThePlayerOfficerAfterHisDeath) {
    const int free = FreeCity() >= 0 ? FreeCity() : 0;
    // A free officer has status 2 and no district, given as -1, but he still stands in a city and
    // on its Free list.
    Officer(510, 2, -1, free);
    City(free).AddOfficerToList(CityOfficerList::Free, 510);
    db->SetProgress(ProgressField::emperor, 510);
    // -1 asks for no successor. The old officer still leaves the city's list and ends with status
    // 5, as he does when somebody replaces him.
    ReplacePlayerOfficer(*db, -1);
    EXPECT_EQ(Person(510).GetStatus(), 5);
    EXPECT_EQ(Person(510).Get(PersonField::location), 8191);
    EXPECT_FALSE(City(free).ListHasOfficer(CityOfficerList::Free, 510));
    // The empty progress field reads back as 4095, not as the -1 that was passed in.
    EXPECT_EQ(db->GetProgress(ProgressField::emperor), 4095);
}

TEST_F(EventEffects, ReplacingTakesTheOldPlaceAndStatusSix) {
    const int city = CityOf(0);
    Officer(511, 2, -1, city);
    City(city).AddOfficerToList(CityOfficerList::Free, 511);
    // The successor starts two cities further on, wrapping at five: city 4 gives 1. That is never
    // the old officer's city, so the location check below can pass only if he really moved.
    Officer(512, 3, City(city).Get(CityField::district), (city + 2) % 5);
    City((city + 2) % 5).AddOfficerToList(CityOfficerList::Serving, 512);
    db->SetProgress(ProgressField::emperor, 511);
    ReplacePlayerOfficer(*db, 512);
    EXPECT_EQ(Person(512).GetStatus(), 6);
    EXPECT_EQ(Person(512).Get(PersonField::location), city);
    EXPECT_FALSE(City((city + 2) % 5).IsServingHere(512));
    EXPECT_EQ(Person(511).GetStatus(), 5);
    EXPECT_EQ(db->GetProgress(ProgressField::emperor), 512);
    // The whole log is compared, so this one entry is all that may be logged. With city 0 it reads
    // "-r2:512".
    EXPECT_EQ(Calls(), "-r" + std::to_string((city + 2) % 5) + ":512");
}

TEST_F(EventEffects, EvacuationMovesOfficersAndStocks) {
    const int a = CityOf(0);
    const int b = FreeCity();
    ASSERT_GE(b, 0);
    ClearCityLists();
    Officer(520, 3, City(a).Get(CityField::district), a);
    City(a).AddOfficerToList(CityOfficerList::Serving, 520);
    // The amounts test the sum and its limit: 999000 + 5000 troops stop at 999999 and 400 + 300
    // rams at 500, while 30 wounded and 12 + 1 chariots stay below any limit and add up exactly.
    City(a).Set(CityField::troops, 999000);
    City(b).Set(CityField::troops, 5000);
    City(a).Set(CityField::wounded, 30);
    City(b).Set(CityField::wounded, 0);
    City(a).Set(CityField::rams, 400);
    City(b).Set(CityField::rams, 300);
    City(a).Set(CityField::chariots, 12);
    City(b).Set(CityField::chariots, 1);
    // Unit 11 has the evacuated city as its home, so the evacuation has to disband it.
    CActionUnit& unit = Unit(11);
    unit.SetRaw(ActionUnitField::command, 2);
    unit.Set(ActionUnitField::homeCity, a);
    EvacuateCity(*db, a, b);
    EXPECT_EQ(City(b).Get(CityField::troops), 999999);
    EXPECT_EQ(City(b).Get(CityField::wounded), 30);
    EXPECT_EQ(City(b).Get(CityField::rams), 500);
    EXPECT_EQ(City(b).Get(CityField::chariots), 13);
    // The source ends at zero even where the target was full: the 4001 troops above the limit are
    // lost, not left behind.
    for (const FieldSpec* f : {&CityField::troops, &CityField::wounded, &CityField::rams, &CityField::chariots})
        EXPECT_EQ(City(a).Get(*f), 0);
    EXPECT_EQ(Person(520).Get(PersonField::location), b);
    EXPECT_TRUE(City(b).IsServingHere(520));
    // The disbanding must be the first logged call, ahead of whatever the officers' move logs.
    EXPECT_EQ(calls.front(), "disband:11");
}

TEST_F(EventEffects, EvacuationHandsTheDistrictOverWhenOthersServeInIt) {
    const int a = CityOf(0);
    const int d = City(a).Get(CityField::district);
    int other = -1;
    // No early exit, so the highest-numbered match wins. ASSERT_GE then ends the test if there was
    // none, before -1 could be used as a city index.
    for (int c = 0; c < 5; ++c)
        if (c != a && City(c).GetForceId() < 0) other = c;
    ASSERT_GE(other, 0);
    City(other).Set(CityField::district, d);  // a second city of the district, with an officer
    ClearCityLists();
    Officer(521, 3, d, other);
    City(other).AddOfficerToList(CityOfficerList::Serving, 521);
    int target = -1;
    for (int c = 0; c < 5; ++c)
        if (City(c).GetForceId() == 1) target = c;
    ASSERT_GE(target, 0);
    // Force 0 has a second district: the evacuated district, the ruler's,
    // takes it over (its city and its officers).
    int third = -1;
    // The four cities must differ, or one setup step would overwrite another; hence the exclusions
    // by number as well as by owner.
    for (int c = 0; c < 5; ++c)
        if (c != a && c != other && c != target && City(c).GetForceId() < 0) third = c;
    ASSERT_GE(third, 0);
    const int second = AddDistrict(0, third, 522);
    EvacuateCity(*db, a, target);
    EXPECT_EQ(City(third).Get(CityField::district), d);
    EXPECT_EQ(City(other).Get(CityField::district), d);
    EXPECT_EQ(Person(522).Get(PersonField::district), d);
    // Only the loss of force 0 is required here; which value the emptied district holds afterwards
    // is left open.
    EXPECT_NE(District(second).Get(DistrictField::force), 0);
}

TEST_F(EventEffects, FoundingWithoutAFreeDistrictChangesOnlyRulerAndRelations) {
    // Every free district is given to force 1, so the founding finds none to take.
    for (int d = 0; d < 40; ++d)
        if (District(d).Get(DistrictField::force) == 127) District(d).Set(DistrictField::force, 1);
    const int city = FreeCity();
    ASSERT_GE(city, 0);
    Officer(530, 2, -1, city);
    Force(5).Set(ForceField::ruler, -1);
    // The old ties are spread over both directions: the alliance is stored with force 0, the
    // ceasefire with force 5. The founding must reset both sides, bringing relations to 50 and the
    // months to 0.
    Force(0).SetRelationValue(80, 5);
    Force(0).SetAllianceMonths(12, 5);
    Force(5).SetCeasefireMonths(9, 0);
    FoundForceByEvent(*db, 5, 530, city, 1000, 2000, 3000);
    EXPECT_EQ(Force(5).Get(ForceField::ruler), 530);
    EXPECT_EQ(Force(0).Get(ForceField::relation, 5), 50);
    EXPECT_EQ(Force(0).Get(ForceField::allianceMonths, 5), 0);
    EXPECT_EQ(Force(5).Get(ForceField::relation, 0), 50);
    EXPECT_EQ(Force(5).Get(ForceField::ceasefireMonths, 0), 0);
    for (int d = 0; d < 40; ++d) EXPECT_NE(District(d).Get(DistrictField::force), 5);
    EXPECT_EQ(City(city).GetForceId(), -1);
    // An empty log shows that officer 530 was not moved either, although he is now the ruler.
    EXPECT_EQ(calls.size(), 0u);
}

TEST_F(EventEffects, FoundingMakesADistrictForTheNewForce) {
    const int city = FreeCity();
    ASSERT_GE(city, 0);
    City(city).Set(CityField::district, -1);
    Officer(531, 2, -1, city);
    Force(6).Set(ForceField::ruler, -1);
    int slot = -1;
    // This scan runs upwards, unlike the one in AddDistrict: the founding is expected to take the
    // lowest-numbered free district.
    for (int d = 0; d < 40 && slot < 0; ++d)
        if (District(d).Get(DistrictField::force) == 127) slot = d;
    ASSERT_GE(slot, 0);
    District(0).Set(DistrictField::conquestTarget, city);  // aimed at the city before the founding
    // The last three arguments are gold, food and troops. 1234567 troops exceed what a city holds,
    // so 999999 arrive.
    FoundForceByEvent(*db, 6, 531, city, 1000, 2000, 1234567);
    EXPECT_EQ(District(0).Get(DistrictField::conquestTarget), FieldNoneValue(DistrictField::conquestTarget));
    CDistrict& d = District(slot);
    EXPECT_EQ(d.Get(DistrictField::force), 6);
    EXPECT_EQ(d.Get(DistrictField::viceroy), 531);
    EXPECT_EQ(d.Get(DistrictField::gold), 1000);
    EXPECT_EQ(d.Get(DistrictField::food), 2000);
    EXPECT_EQ(d.Get(DistrictField::conquestTarget), 127);
    EXPECT_EQ(d.Get(DistrictField::transportTarget), 127);
    EXPECT_TRUE(d.HasCity(city));
    EXPECT_EQ(City(city).Get(CityField::district), slot);
    EXPECT_EQ(City(city).Get(CityField::troops), 999999);
    EXPECT_EQ(Force(6).GetDistrictCount(), 1);
    EXPECT_EQ(Person(531).Get(PersonField::loyalty), 100);
    // One move is logged, with its values in the order of Officer(): officer 531, status 3, the
    // new district, the city. The two closing parts are pinned as they stand.
    EXPECT_EQ(Calls(), "move:531:3:" + std::to_string(slot) + ":" + std::to_string(city) + ":011:-1");
}

TEST_F(EventEffects, MovingAnOfficerKeepsHisStatus) {
    const int from = CityOf(0);
    const int to = FreeCity();
    ClearCityLists();
    Officer(540, 2, -1, from);
    City(from).AddOfficerToList(CityOfficerList::Free, 540);
    // The city comes before the officer here. Both are plain numbers, so swapping them would still
    // compile.
    MoveOfficerToCityByEvent(*db, to, 540);
    EXPECT_EQ(Person(540).GetStatus(), 2);
    EXPECT_EQ(Person(540).Get(PersonField::location), to);
    EXPECT_TRUE(City(to).ListHasOfficer(CityOfficerList::Free, 540));
    MoveOfficerToCityByEvent(*db, 40, 540);  // no such city
    EXPECT_EQ(Person(540).Get(PersonField::location), to);
}

TEST_F(EventEffects, MovingARulerViceroyTakesTheCityIntoHisDistrict) {
    const int32_t ruler = RulerOf(0);
    const int to = FreeCity();
    // The takeover of the city is expected of a ruler who leads his own district, so the test
    // stops if the world's ruler does not.
    ASSERT_TRUE(Person(ruler).IsViceroy());
    City(to).Set(CityField::district, 1);  // another district than the ruler's
    MoveOfficerToCityByEvent(*db, to, ruler);
    EXPECT_EQ(City(to).Get(CityField::district), Person(ruler).Get(PersonField::district));
    EXPECT_EQ(Person(ruler).Get(PersonField::location), to);
}

TEST_F(EventEffects, EndingAForceGathersItsDistrictsFirst) {
    // The slot is looked up before AddDistrict fills it; afterwards the same scan would find
    // another one.
    int second = -1;
    for (int d = 39; d >= 0 && second < 0; --d)
        if (District(d).Get(DistrictField::force) == 127) second = d;
    const int city = FreeCity();
    ASSERT_GE(city, 0);
    ASSERT_EQ(AddDistrict(0, city, 550), second);
    EndForceByEvent(*db, 0, 0);
    // Both districts are gone with the force; the second one's city went
    // through district 0 before it was dissolved.
    EXPECT_NE(District(0).Get(DistrictField::force), 0);
    EXPECT_NE(District(second).Get(DistrictField::force), 0);
    EXPECT_FALSE(Force(0).IsValid());
    EXPECT_EQ(City(city).GetForceId(), -1);
    // The log is copied first, so the call for the unknown force can be shown to add nothing to
    // it.
    const std::string before = Calls();
    EndForceByEvent(*db, 9, 0);  // no such force
    EXPECT_EQ(Calls(), before);
}

}  // namespace
