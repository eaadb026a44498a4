// Foreign tribes on a small synthetic world: tribe entries, foreign forces and
// their districts, foreign cities' officer lists, foreign armies and the
// turns a tribe needs to reach a city.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/forces/Distances.h"
#include "rules/diplomacy/ForeignTribes.h"
#include "tools/world/World.h"

namespace {

// Checks the records behind foreign tribes and the rules that combine them. SetUp ties six of each
// together by index: force i points to tribe entry i, district i belongs to force i, and the ruler
// is officer 1410 + i. Lists and armies start empty, so each test adds just the links it needs.
// Whether a tribe can be called, and how many turns it needs to reach a city, then follows from
// its force, its entry and any army it has in the field.
class ForeignTribes : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<CGameData>();
        CWorldBuilder(StandardWorldOptions()).Build(*db);
        // Must come before the loop: look-ups return null from the loaded count on, and the loop
        // dereferences the entries it gets.
        db->GetForeignerElement().SetCount(6);
        for (uint32_t i = 0; i < 6; ++i) {
            CForeigner& e = *db->GetForeignerElement().GetForeigner(i);
            e.Set(ForeignerField::id, static_cast<int32_t>(i));
            e.ClearLocalOfficers();
            CForeignerForce& f = Force(static_cast<int>(i));
            f.Set(ForceField::id, static_cast<int32_t>(i));
            f.Set(ForceField::ruler, 1410 + static_cast<int32_t>(i));
            f.SetState(ForceStateField::tribeEntry, static_cast<int32_t>(i));
            f.ClearDistricts();
            CForeignerDistrict& d = District(static_cast<int>(i));
            d.Set(ForeignerDistrictField::id, static_cast<int32_t>(i));
            d.Set(ForeignerDistrictField::force, static_cast<int32_t>(i));
            // No district has a viceroy yet, so none counts as the ruler's until a test names one.
            d.Set(ForeignerDistrictField::viceroy, -1);
            d.ClearCities();
            db->GetForeignerCityElement().GetForeignerCity(i)->ClearOfficers();
            db->GetForeignerGunzeiElement().GetForeignerGunzei(i)->Reset(*db);
        }
        db->GetForeignerGunzeiElement().Reset();
        CDistanceServiceScope keep;
        DistanceServices s;
        // The reader reports failure, so the distance table is set up without a resource and the
        // tests need no data file.
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
        LoadCityDistanceTable(*db);
    }
    CForeignerForce& Force(int i) { return *db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(i)); }
    CForeignerDistrict& District(int i) {
        return *db->GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(i));
    }
    CForeignerCity& City(int i) { return *db->GetForeignerCityElement().GetForeignerCity(static_cast<uint32_t>(i)); }
    CForeignerGunzei& Army(int i) { return *db->GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(i)); }
    std::unique_ptr<CGameData> db;
};

TEST_F(ForeignTribes, LookUpsStopAtTheLoadedCount) {
    // Entries 0 to 2 remain reachable although six were filled in. For forces and districts 6 is
    // the first index past the end.
    db->GetForeignerElement().SetCount(3);
    EXPECT_NE(db->GetForeignerElement().GetForeigner(2), nullptr);
    EXPECT_EQ(db->GetForeignerElement().GetForeigner(3), nullptr);
    EXPECT_EQ(db->GetForeignerForceElement().GetForeignerForce(6), nullptr);
    EXPECT_EQ(db->GetForeignerDistrictElement().GetForeignerDistrict(6), nullptr);
}

TEST_F(ForeignTribes, AreaAndLocalOfficers) {
    CForeigner& e = *db->GetForeignerElement().GetForeigner(2);
    e.Set(ForeignerField::cityFlags, 1, 5);
    EXPECT_TRUE(e.HoldsCity(5));
    EXPECT_FALSE(e.HoldsCity(4));
    // City indexes run from 0 to 39; outside that range the answer is false, so callers need no
    // check of their own.
    EXPECT_FALSE(e.HoldsCity(40));
    EXPECT_FALSE(e.HoldsCity(-1));

    e.AddLocalOfficer(1500);  // outside 0-1499: nothing
    e.AddLocalOfficer(-1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(e.Get(ForeignerField::localOfficers, i), -1);
    // Six ids meet five slots: 1410 to 1414 are stored and 1415 is dropped without any signal to
    // the caller.
    for (int32_t id : {1410, 1411, 1412, 1413, 1414, 1415}) e.AddLocalOfficer(id);
    EXPECT_TRUE(e.HasLocalOfficer(1414));
    EXPECT_FALSE(e.HasLocalOfficer(1415));  // the list was full
    EXPECT_FALSE(e.HasLocalOfficer(1500));
    e.ClearLocalOfficers();
    EXPECT_FALSE(e.HasLocalOfficer(1410));
}

TEST_F(ForeignTribes, DistrictsRulerFirstAndSums) {
    CForeignerForce& f = Force(1);
    // Five districts name force 1 as owner, one more than its list can take. Each has a different
    // amount, so the sums reveal which ones were listed.
    for (int i = 1; i < 6; ++i) {
        District(i).Set(ForeignerDistrictField::force, 1);
        District(i).Set(ForeignerDistrictField::gold, 100 * i);
        District(i).Set(ForeignerDistrictField::food, 10 * i);
    }
    // Officer 1411 rules force 1, so district 3 moves to the front of the list although it is
    // added third.
    District(3).Set(ForeignerDistrictField::viceroy, 1411);  // the ruler
    for (int i = 1; i < 6; ++i) f.AddDistrict(*db, i);
    // There is no district 9, and the list is already full by this point.
    f.AddDistrict(*db, 9);
    ASSERT_EQ(f.GetDistrictCount(), 4);  // at most four
    EXPECT_EQ(f.GetDistricts()[0], &District(3));
    EXPECT_EQ(f.GetRulerDistrictId(), 3);
    // District 5 would add another 500; its absence shows that the fifth district was turned away.
    EXPECT_EQ(f.SumGold(), 100 + 200 + 300 + 400);
    EXPECT_EQ(f.SumFood(), 10 + 20 + 30 + 40);

    District(3).AddCity(*db, 0);
    District(3).AddCity(*db, 0);  // listed once
    District(2).AddCity(*db, 1);
    District(2).AddCity(*db, 7);  // no such city
    EXPECT_EQ(District(3).GetCityCount(), 1);
    EXPECT_EQ(City(0).AddOfficer(*db, 100), 0);
    EXPECT_EQ(City(0).AddOfficer(*db, 101), 1);
    EXPECT_EQ(City(1).AddOfficer(*db, 102), 0);
    // The value matches the officers in the listed districts' cities: two in city 0 and one in
    // city 1. Counting city 0 twice would give 5.
    EXPECT_EQ(f.SumDistrictValue(), 3);
    f.ClearDistricts();
    EXPECT_EQ(f.GetRulerDistrictId(), -1);
    EXPECT_EQ(f.SumGold(), 0);
}

TEST_F(ForeignTribes, DistrictValidity) {
    EXPECT_TRUE(District(0).IsValid());
    District(0).Set(ForeignerDistrictField::force, -1);
    // A force of -1 reads back as 127, so a test for a negative value would not recognise a
    // district without an owner; IsValid does.
    EXPECT_EQ(District(0).Get(ForeignerDistrictField::force), 127);
    EXPECT_FALSE(District(0).IsValid());
    Force(0).Set(ForceField::ruler, -1);
    EXPECT_FALSE(Force(0).IsValid());
}

TEST_F(ForeignTribes, CityOfficerList) {
    CForeignerCity& c = City(2);
    EXPECT_EQ(c.AddOfficer(*db, 10), 0);
    EXPECT_EQ(c.AddOfficer(*db, 11), 1);
    EXPECT_EQ(c.AddOfficer(*db, 12), 2);
    EXPECT_EQ(c.AddOfficer(*db, 11), 1);  // already listed: the count stays
    // An id outside 0-1499 returns 0, which is also the index of the first slot. The count, still
    // 3, is what shows that nothing was added.
    EXPECT_EQ(c.AddOfficer(*db, 1500), 0);
    EXPECT_EQ(c.GetOfficerCount(), 3);
    // Removal closes the gap: 11 moves to slot 0 and 12 to slot 1, so indexes held from before no
    // longer fit.
    c.RemoveOfficer(10);
    ASSERT_EQ(c.GetOfficerCount(), 2);
    EXPECT_EQ(c.GetOfficer(0)->GetId(), 11);
    EXPECT_EQ(c.GetOfficer(1)->GetId(), 12);
    EXPECT_EQ(c.GetOfficer(2), nullptr);
    c.RemoveOfficer(99);
    EXPECT_EQ(c.GetOfficerCount(), 2);
    EXPECT_TRUE(c.HasOfficer(12));
    EXPECT_FALSE(c.HasOfficer(10));
}

// One input goes to all three setters; the other fields are the values expected back from each.
struct SetterCase {
    int32_t in;
    int32_t leader, district, target;
};

TEST_F(ForeignTribes, ArmySetters) {
    // Only -1 is kept as "none"; -5 becomes 0. Large values stop at the last valid index: 99 fits
    // as a leader but becomes district 5 and city 39.
    const SetterCase cases[] = {{-1, -1, -1, -1}, {-5, 0, 0, 0}, {0, 0, 0, 0}, {3, 3, 3, 3}, {99, 99, 5, 39},
                                {5000, 1499, 5, 39}};
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.in);
        CForeignerGunzei& a = Army(0);
        a.SetLeader(c.in);
        a.SetForeignDistrict(c.in);
        a.SetTargetCity(c.in);
        EXPECT_EQ(a.Get(ForeignerGunzeiField::leaderId), c.leader);
        EXPECT_EQ(a.Get(ForeignerGunzeiField::foreignDistrictId), c.district);
        EXPECT_EQ(a.Get(ForeignerGunzeiField::targetCityId), c.target);
    }
    // The amounts are clamped as well, to 800000 at the top and 0 at the bottom.
    Army(0).SetAmount12(900000);
    Army(0).SetAmount14(-3);
    EXPECT_EQ(Army(0).Get(ForeignerGunzeiField::amount12), 800000);
    EXPECT_EQ(Army(0).Get(ForeignerGunzeiField::amount14), 0);
}

TEST_F(ForeignTribes, ArmyUnitsAndReset) {
    CForeignerGunzei& a = Army(3);
    CButai& u = *db->GetButaiElement().GetButai(20);
    u.Set(ButaiField::leaderId, 20);
    u.Set(ButaiField::troops, 700);
    u.Set(ButaiField::wounded, 30);
    db->GetButaiElement().GetButai(21)->Set(ButaiField::troops, 300);
    EXPECT_EQ(a.AddUnit(*db, 20), 0);
    // Adding a unit also moves its leader: officer 20's location now refers to army 3.
    EXPECT_EQ(db->GetPersonElement().GetPerson(20)->Get(PersonField::location), 2103);
    EXPECT_EQ(a.AddUnit(*db, 21), 1);
    EXPECT_EQ(a.SumButaiTroops(*db), 1000);
    // Unit 21's wounded were never set here, so the test reads them instead of assuming 0.
    EXPECT_EQ(a.SumButaiWounded(*db), db->GetButaiElement().GetButai(21)->Get(ButaiField::wounded) + 30);
    // The return value is the slot that was freed, or -1 when the unit is not in the army.
    EXPECT_EQ(a.RemoveUnit(21), 1);
    EXPECT_EQ(a.RemoveUnit(21), -1);
    EXPECT_EQ(a.SumButaiTroops(*db), 700);
    // Unit 20 still holds slot 0, so units 30 to 38 fill the other nine.
    for (int i = 0; i < 9; ++i) EXPECT_GE(a.AddUnit(*db, 30 + i), 0);
    EXPECT_EQ(a.AddUnit(*db, 50), -1);  // ten slots taken
    // Units keep their slots, unlike officers in a city list: clearing slot 4 drops unit 33 and
    // leaves a hole that the next unit fills.
    a.ClearSlot(4);
    EXPECT_EQ(a.AddUnit(*db, 50), 4);

    // Gives Reset a leader and a district to undo.
    a.SetLeader(20);
    a.SetForeignDistrict(3);
    a.Reset(*db);
    EXPECT_FALSE(a.IsInField());
    // Reset reaches into the unit records too, not just the army's slots: unit 20 loses its 700
    // troops and returns to morale 100 and state 7.
    EXPECT_EQ(u.Get(ButaiField::troops), 0);
    EXPECT_EQ(u.Get(ButaiField::unitMorale), 100);
    EXPECT_EQ(u.Get(ButaiField::unitState), 7);
    EXPECT_EQ(a.Get(ForeignerGunzeiField::unitIds, 0), -1);
    EXPECT_EQ(a.Get(ForeignerGunzeiField::foreignDistrictId), -1);
    EXPECT_EQ(a.Get(ForeignerGunzeiField::targetCityId), -1);
    EXPECT_EQ(a.Get(ForeignerGunzeiField::foreignRouteA), 7);
    EXPECT_EQ(a.Get(ForeignerGunzeiField::foreignRouteCity), 127);
    EXPECT_EQ(db->GetPersonElement().GetPerson(20)->Get(PersonField::location), 2103);  // no officer moves
}

TEST_F(ForeignTribes, CanBeCalled) {
    CForeignerForce& f = Force(2);
    CForeigner& e = *db->GetForeignerElement().GetForeigner(2);
    const int32_t limit = GetAdjustParamValue(1020);
    // A required value equal to the limit still passes. It is held to 127 in case the parameter is
    // larger.
    e.Set(ForeignerField::requiredValue, limit > 127 ? 127 : limit);
    e.Set(ForeignerField::callBlocked, 0);
    EXPECT_TRUE(f.CanBeCalled(*db));
    e.Set(ForeignerField::callBlocked, 1);
    EXPECT_FALSE(f.CanBeCalled(*db));
    e.Set(ForeignerField::callBlocked, 0);
    // An army of this force in the field.
    Army(5).SetForeignDistrict(2);
    // Army 5 counts for force 2 through its district, not its index. Taking the leader away is
    // enough to end its time in the field.
    Army(5).SetLeader(1412);
    EXPECT_FALSE(f.CanBeCalled(*db));
    Army(5).SetLeader(-1);
    EXPECT_TRUE(f.CanBeCalled(*db));
    // A required value above the limit, and a missing entry.
    if (limit < 127) {
        e.Set(ForeignerField::requiredValue, limit + 1);
        EXPECT_FALSE(f.CanBeCalled(*db));
    }
    db->GetForeignerElement().SetCount(2);
    EXPECT_FALSE(f.CanBeCalled(*db));
}

TEST_F(ForeignTribes, TurnsToReachCity) {
    const int32_t p = GetAdjustParamDivisor(48);
    // Division rounded up, with at least one turn. With p = 3, a distance of 7 gives 9 / 3 = 3
    // turns, and 0 gives 2 / 3 = 0, raised to 1.
    auto turns = [&](int32_t d) { return (d + p - 1) / p < 1 ? 1 : (d + p - 1) / p; };
    const CCity& home = *db->GetCityElement().GetCity(0);  // tribe 2's home
    EXPECT_EQ(ForeignerCanReachCity(*db, Force(0), 10), 0);  // tribe 0: never
    EXPECT_EQ(ForeignerCanReachCity(*db, Force(2), 40), 0);
    // Setting out from home costs one step on top of the distance, so even the home city itself
    // takes turns(1), which is one turn.
    EXPECT_EQ(ForeignerCanReachCity(*db, Force(2), 10), turns(home.GetDistance(10) + 1));
    EXPECT_EQ(ForeignerCanReachCity(*db, Force(2), 0), turns(1));
    // In the field: from the army's city, no extra step; 0 where it stands.
    Army(1).SetForeignDistrict(2);
    Army(1).SetLeader(1412);
    Army(1).Set(ForeignerGunzeiField::cityId, 12);
    // The minimum of one turn does not apply to the city where the army already stands.
    EXPECT_EQ(ForeignerCanReachCity(*db, Force(2), 12), 0);
    EXPECT_EQ(ForeignerCanReachCity(*db, Force(2), 10),
              turns(db->GetCityElement().GetCity(12)->GetDistance(10)));
}

}  // namespace
