// City transfers: a conquest whose officers are captured or flee to a refuge,
// a peaceful handover inside one force, the fall of a force with its last
// city, prisoners released to allies, the player's own officer in a taken
// city, cut-off cities and their troop losses, and facility results.
#include <gtest/gtest.h>

#include "rules/cities/CityTransfer.h"
#include "rules/core/Relink.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "rules/military/ActionUnitEnd.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Recollection.h"
#include "tests/rules/DistrictRulesWorld.h"

namespace {

class CityTransfer : public DistrictWorld {
protected:
    void SetUp() override {
        DistrictWorld::SetUp();
        ThreeForces();
    }
    // Army a of the district, standing out of city with the officers as its
    // troop units (the first leads), its troops carried.
    CGunzei& ArmyOutOf(int a, int district, int city, std::initializer_list<int32_t> officers, int32_t troops) {
        CGunzei& army = *db->GetGunzeiElement().Get(static_cast<uint32_t>(a));
        army.Reset();
        army.Set(GunzeiField::leaderId, *officers.begin());
        army.Set(GunzeiField::districtId, district);
        army.Set(GunzeiField::cityId, city);
        army.Set(GunzeiField::amount12, troops);
        for (int32_t id : officers) {
            CButai& troop = *db->GetButaiElement().GetButai(static_cast<uint32_t>(id));
            troop.Set(ButaiField::leaderId, id);
            troop.Set(ButaiField::troops, 0);
            troop.Set(ButaiField::wounded, 0);
            army.AddUnit(id);
            Person(id).SetLocation(PlaceCode::kArmy + a);
        }
        return army;
    }
    // A unit of the district from the city, suspended: its member is to be lent
    // to an army (ArmyOutOf, which takes him out of the unit).
    CActionUnit& SuspendedUnit(int32_t command, int district, int city, int32_t member, int32_t target) {
        CActionUnit& unit = *db->GetActionUnitElement().FindFreeActionUnit();
        unit.SetupWithHouse(command, std::array<int32_t, 5>{member, -1, -1, -1, -1}, district, city, target, 3, 0, 0,
                            -1, -1, -1, -1);
        unit.Set(ActionUnitField::suspended, 1);
        return unit;
    }
    // A fresh world for the next case of a table.
    void Fresh() {
        TearDown();
        SetUp();
    }
    CActionUnit& UnitOf(int officer) {
        CActionUnit* u = Person(officer).GetActionUnit();
        EXPECT_NE(u, nullptr);
        return *u;
    }
};

TEST_F(CityTransfer, AConquestWithoutARefugeCapturesTheServingOfficers) {
    // City 3 of force 1 reaches no other city of its force.
    for (int c = 0; c < 40; ++c) City(3).RouteDistanceRow()[static_cast<std::size_t>(c)] = c == 3 ? 0 : -1;
    Officer(12, 3, 2, 3);
    District(0).Set(DistrictField::conquestPolicy, 1);
    District(0).Set(DistrictField::conquestTarget, 3);
    TransferCityToDistrict(*db, 3, 4, 1, 0, 1, nullptr);
    EXPECT_EQ(Person(11).GetStatus(), 4);
    EXPECT_EQ(Person(12).GetStatus(), 4);
    EXPECT_EQ(Prisoners(3), (std::vector<int32_t>{11, 12}));
    EXPECT_TRUE(Serving(3).empty());
    EXPECT_EQ(Captured(2), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(Person(11).Get(PersonField::district), 2);  // a prisoner keeps his force's district
    EXPECT_EQ(City(3).Get(CityField::district), 4);
    EXPECT_EQ(Cities(2), std::vector<int32_t>{2});
    // A district lists its cities in id order, the order a loaded game rebuilds.
    EXPECT_EQ(Cities(4), (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(City(3).Get(CityField::governor), -1);
    EXPECT_EQ(District(2).Get(DistrictField::viceroy), 10);
    EXPECT_EQ(District(0).Get(DistrictField::conquestTarget), 127);  // the taken city is nobody's target
}

TEST_F(CityTransfer, ALeaverFleesToTheRefugeInAReturnUnit) {
    // Force 1 takes city 1; officer 2 flees to city 0 of his force.
    db->SetProgress(ProgressField::monthCounter, 40);
    Force(2).SetState(ForceStateField::requestForce, 1);
    Force(2).SetState(ForceStateField::requestTargetCity, 1);
    const int32_t distance = City(1).GetRouteDistance(0);
    ASSERT_GT(distance, 0);
    TransferCityToDistrict(*db, 1, 2, 1, 0, 1, nullptr);
    CPerson& p = Person(2);
    EXPECT_EQ(p.GetStatus(), 3);
    EXPECT_EQ(p.Get(PersonField::district), 0);
    CActionUnit& unit = UnitOf(2);
    EXPECT_EQ(unit.GetCommand(), 13);
    EXPECT_EQ(unit.Get(ActionUnitField::homeCity), 0);
    EXPECT_EQ(unit.Get(ActionUnitField::target), 0);
    EXPECT_EQ(unit.Get(ActionUnitField::district), 0);
    EXPECT_EQ(unit.Get(ActionUnitField::turnsLeft), (distance + 1) / 2);
    EXPECT_EQ(Serving(0), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(Serving(1).empty());
    EXPECT_EQ(City(1).GetForceId(), 1);
    EXPECT_EQ(City(1).Get(Bits(43, 7, 18)), 40);
    EXPECT_EQ(Force(2).GetState(ForceStateField::requestForce), 127);
    EXPECT_EQ(Force(2).GetState(ForceStateField::requestTargetCity), 127);
    EXPECT_EQ(Districts(1), std::vector<int32_t>{2});
}

// An event hands city 0 of force 0 over to force 1 in peace: no route is
// worked out anew until the month ends, and city 1's route row still reaches
// city 0. Force 2 then takes city 1: its leavers find no refuge of their
// force (city 0 is force 1's) and are captured, instead of fleeing to serve
// in a city of another force.
TEST_F(CityTransfer, ALeaverFleesToNoCityHandedOverSinceTheRoutesWereWorkedOut) {
    Officer(1, 3, 0, 1);  // the ruler stands in city 1
    Relink();
    TransferCityToDistrict(*db, 0, 2, 1, 1, 0, nullptr);
    ASSERT_EQ(City(0).GetForceId(), 1);
    ASSERT_GT(City(1).GetRouteDistance(0), 0) << "the row is the one of before the handover";
    TransferCityToDistrict(*db, 1, 4, 1, 0, 0, nullptr);
    for (int32_t id : {1, 2}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Person(id).GetStatus(), 4);
        EXPECT_EQ(Person(id).Get(PersonField::location), 1);
    }
    EXPECT_EQ(Prisoners(1), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Serving(0), std::vector<int32_t>{});
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
        if (unit && unit->InUse()) {
            EXPECT_NE(unit->Get(ActionUnitField::target), 0) << "unit " << u << " returns to city 0";
        }
    }
}

TEST_F(CityTransfer, OfficersInUnitsAreDisbandedBeforeTheLeaversAreCollected) {
    CActionUnit& unit = *db->GetActionUnitElement().FindFreeActionUnit();
    unit.SetupWithHouse(3, std::array<int32_t, 5>{2, -1, -1, -1, -1}, 0, 1, 1, 3, 0, 0, -1, -1, -1, -1);
    for (int c = 0; c < 40; ++c) City(1).RouteDistanceRow()[static_cast<std::size_t>(c)] = c == 1 ? 0 : -1;
    TransferCityToDistrict(*db, 1, 2, 1, 0, 1, nullptr);
    EXPECT_TRUE(Called("disband " + std::to_string(unit.GetIndex()) + " quiet 1"));
    EXPECT_EQ(Person(2).GetStatus(), 4);
    EXPECT_EQ(Prisoners(1), std::vector<int32_t>{2});
}

// The former holder's work in a taken city ends even when its members are away, lent
// to an army (the unit waits suspended for them): it would otherwise go on for the new
// holder with the old holder's officers. Work of other cities, the new holder's own work
// and units on the road from the city go on.
TEST_F(CityTransfer, TheFormerHoldersWorkInATakenCityEndsWhileItsMembersAreAway) {
    CActionUnitElement& units = db->GetActionUnitElement();
    struct Case {
        int32_t command, district, city, member;
        bool ends;
    };
    // Officers 2, 3 and 4 of force 0 serve in city 1, 5 in city 0, 11 of force 1 in city 3.
    Officer(3, 3, 0, 1);
    Officer(4, 3, 0, 1);
    Officer(5, 3, 0, 0);
    const Case cases[] = {
        {kCommandResearch, 0, 1, 2, true},    // force 0's research in city 1
        {kCommandSearch, 0, 1, 3, true},      // force 0's talent search in city 1
        {kCommandResearch, 0, 0, 5, false},   // force 0's research in its other city
        {kCommandResearch, 2, 1, 11, false},  // the new holder's own work there
        {kCommandMove, 0, 1, 4, false},       // a move under way from the city
    };
    std::vector<CActionUnit*> made;
    for (const Case& c : cases) {
        CActionUnit& unit = *units.FindFreeActionUnit();
        unit.SetupWithHouse(c.command, std::array<int32_t, 5>{c.member, -1, -1, -1, -1}, c.district, c.city, 4, 3, 0, 0,
                            -1, -1, -1, -1);
        unit.Set(ActionUnitField::suspended, 1);
        made.push_back(&unit);
    }
    for (int32_t id : {2, 3, 4, 5, 11}) Person(id).SetLocation(PlaceCode::kArmy + 5);
    Relink();
    TransferCityToDistrict(*db, 1, 2, 1, 0, 1, nullptr);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(Called("disband " + std::to_string(made[i]->GetIndex()) + " quiet 1"), c.ends) << i;
        EXPECT_EQ(made[i]->InUse(), !c.ends) << i;
    }
    // No unit of force 0 is left working in the taken city.
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit& unit = *units.GetActionUnit(u);
        if (unit.InUse() && unit.Get(ActionUnitField::homeCity) == 1 && unit.GetCommand() <= kCommandFame) {
            EXPECT_NE(unit.GetForceId(), 0) << u;
        }
    }
}

// A losers' envoy lent to an army of his city when it falls is still his
// force's: his unit and the army keep their district and make the refuge
// their home; when the army comes back there he takes up his mission again.
TEST_F(CityTransfer, ALosersEnvoyAwayWhenHisCityFallsNegotiatesForHisOwnForce) {
    Officer(3, 3, 0, 1);
    CActionUnit& envoy = SuspendedUnit(kCommandDiplomacy, 0, 1, 3, 2);
    CGunzei& army = ArmyOutOf(5, 0, 1, {3}, 0);
    Relink();
    ASSERT_TRUE(City(1).IsServingHere(3));  // a marching officer stands on his army city's roster
    ASSERT_GT(City(1).GetRouteDistance(0), 0);
    TransferCityToDistrict(*db, 1, 2, 1, 0, 1, nullptr);
    EXPECT_TRUE(envoy.InUse());
    EXPECT_EQ(envoy.Get(ActionUnitField::district), 0);
    EXPECT_EQ(envoy.GetForceId(), 0);
    EXPECT_EQ(envoy.Get(ActionUnitField::homeCity), 0);
    EXPECT_EQ(envoy.Get(ActionUnitField::target), 2);
    EXPECT_EQ(army.Get(GunzeiField::districtId), 0);
    EXPECT_EQ(army.Get(GunzeiField::cityId), 0);
    EXPECT_EQ(Person(3).GetForceId(), 0);
    EXPECT_EQ(Serving(1), std::vector<int32_t>{});
    EXPECT_EQ(Serving(0), (std::vector<int32_t>{1, 2, 3}));  // officer 2 fled there
    ReturnArmyToCity(*db, 5, -1, 1);
    EXPECT_TRUE(army.IsFree());
    ASSERT_TRUE(envoy.InUse());
    EXPECT_EQ(envoy.Get(ActionUnitField::suspended), 0);
    EXPECT_EQ(Person(3).GetActionUnit(), &envoy);
    EXPECT_EQ(envoy.GetForceId(), 0);
    EXPECT_EQ(Person(3).GetForceId(), 0);
}

// A losers' army out of its city when the city falls stays theirs and comes
// back into one of their cities with its troops. Its district stays; when the
// city was the last of that district, the district's dissolution hands it to
// the force's ruler district with the district's other groups.
TEST_F(CityTransfer, ALosersArmyOutOfTheCityStaysTheirsAndReturnsToOneOfTheirCities) {
    struct Case {
        bool ownDistrict;  // the lost city is the only one of its district 1
    };
    const Case cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownDistrict);
        if (&c != cases) Fresh();
        const int district = c.ownDistrict ? 1 : 0;
        if (c.ownDistrict) {
            CityInDistrict(1, 1);
            District(1).Set(DistrictField::force, 0);
            District(1).Set(DistrictField::viceroy, 2);
            Person(2).Set(PersonField::district, 1);
            Force(0).RebuildDistricts();
        }
        Officer(3, 3, district, 1);
        City(0).Set(CityField::troops, 1000);
        City(1).Set(CityField::troops, 200);
        CGunzei& army = ArmyOutOf(7, district, 1, {3, 2}, 500);
        Relink();
        TransferCityToDistrict(*db, 1, 2, 1, 0, 1, nullptr);
        EXPECT_EQ(City(1).GetForceId(), 1);
        EXPECT_EQ(army.Get(GunzeiField::cityId), 0);
        EXPECT_EQ(army.Get(GunzeiField::districtId), 0);
        EXPECT_EQ(army.GetForceId(), 0);
        for (int32_t id : {2, 3}) {
            EXPECT_EQ(Person(id).GetForceId(), 0) << id;
            EXPECT_FALSE(City(1).IsServingHere(id)) << id;
            EXPECT_TRUE(City(0).IsServingHere(id)) << id;
        }
        ReturnArmyToCity(*db, 7, -1, 1);
        EXPECT_EQ(City(0).Get(CityField::troops), 1500);
        EXPECT_EQ(City(1).Get(CityField::troops), 200);
        for (int32_t id : {2, 3}) {
            EXPECT_EQ(Person(id).Get(PersonField::location), 0) << id;
            EXPECT_EQ(Person(id).GetForceId(), 0) << id;
        }
        EXPECT_EQ(Serving(1), std::vector<int32_t>{});
    }
}

// A force's last city falls while its army is out with a lent envoy: the
// force ends, and its army with it. The army is dissolved into the city
// before it changes hands, its soldiers scattering (the city keeps the troops
// it held), the envoy's unit ends, and the army's officers are taken in the
// city as its ruler is, then belong nowhere with their force gone: nothing of
// the army goes over to the winners to fight or negotiate for them.
TEST_F(CityTransfer, ALastCitysArmyOutInTheFieldEndsWithItsForce) {
    TransferCityToDistrict(*db, 1, 2, 1, 0, 1, nullptr);  // force 0 keeps city 0 alone
    RefreshCityLinks(*db);
    ASSERT_EQ(CountForceCities(*db, 0), 1);
    Officer(3, 3, 0, 0);
    Officer(4, 3, 0, 0);
    CActionUnit& envoy = SuspendedUnit(kCommandDiplomacy, 0, 0, 4, 2);
    CGunzei& army = ArmyOutOf(7, 0, 0, {3, 4}, 500);
    City(0).Set(CityField::troops, 1000);
    City(0).Set(CityField::wounded, 30);
    Relink();
    ASSERT_TRUE(City(0).IsServingHere(3));
    TransferCityToDistrict(*db, 0, 2, 1, 0, 0, nullptr);
    ASSERT_FALSE(Force(0).IsValid());
    EXPECT_TRUE(army.IsFree());
    EXPECT_FALSE(envoy.InUse());
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
        if (unit && unit->InUse()) {
            EXPECT_NE(unit->GetForceId(), 1) << "unit " << u << " works for the winners";
        }
    }
    EXPECT_EQ(City(0).Get(CityField::troops), 1000);
    EXPECT_EQ(City(0).Get(CityField::wounded), 30);
    for (int32_t id : {1, 2, 3, 4}) {  // 2 fled into city 0 when city 1 fell
        SCOPED_TRACE(id);
        EXPECT_EQ(Person(id).GetStatus(), 4);
        EXPECT_EQ(Person(id).Get(PersonField::location), 0);
        EXPECT_EQ(Person(id).Get(PersonField::district), 127);
        EXPECT_EQ(Person(id).GetForceId(), -1);
    }
    EXPECT_EQ(Serving(0), std::vector<int32_t>{});
}

// The winners' own groups of the city join its new district with it, and so
// do the losers' when the city's officers go with it (a peaceful handover).
TEST_F(CityTransfer, TheWinnersOwnGroupsOfTheCityJoinItsNewDistrict) {
    struct Case {
        int district;  // of the army and the unit
        int32_t keepOfficers;
    };
    const Case cases[] = {{2, 0}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.district);
        if (&c != cases) Fresh();
        // Force 1 holds city 3 through its second district 3.
        CityInDistrict(3, 3);
        District(3).Set(DistrictField::force, 1);
        District(3).Set(DistrictField::viceroy, 11);
        Person(11).Set(PersonField::district, 3);
        Force(1).RebuildDistricts();
        const int32_t officer = c.district == 2 ? 12 : 3;
        Officer(officer, 3, c.district, 1);
        CActionUnit& unit = SuspendedUnit(kCommandMove, c.district, 1, officer, 4);
        CGunzei& army = ArmyOutOf(9, c.district, 1, {officer}, 0);
        Relink();
        TransferCityToDistrict(*db, 1, 3, 1, c.keepOfficers, 1, nullptr);
        EXPECT_EQ(army.Get(GunzeiField::districtId), 3);
        EXPECT_EQ(army.Get(GunzeiField::cityId), 1);
        EXPECT_EQ(unit.Get(ActionUnitField::district), 3);
        EXPECT_EQ(unit.Get(ActionUnitField::homeCity), 1);
        EXPECT_EQ(Person(officer).Get(PersonField::district), 3);
        EXPECT_TRUE(City(1).IsServingHere(officer));
    }
}

TEST_F(CityTransfer, AHandoverInsideOneForceOnlyReregisters) {
    // District 1 of force 0 led by officer 2 takes city 1 with its officers.
    District(1).Set(DistrictField::force, 0);
    District(1).Set(DistrictField::viceroy, 2);
    Force(0).RebuildDistricts();
    CActionUnit& unit = *db->GetActionUnitElement().FindFreeActionUnit();
    unit.SetupWithHouse(3, std::array<int32_t, 5>{2, -1, -1, -1, -1}, 0, 1, 1, 3, 0, 0, -1, -1, -1, -1);
    CGunzei& army = *db->GetGunzeiElement().Get(0);
    army.Set(GunzeiField::leaderId, 1);
    army.Set(GunzeiField::cityId, 1);
    army.Set(GunzeiField::districtId, 0);
    Person(2).Set(PersonField::courtRank, 9);
    District(4).Set(DistrictField::conquestPolicy, 1);
    District(4).Set(DistrictField::conquestTarget, 1);
    TransferCityToDistrict(*db, 1, 1, 1, 1, 1, nullptr);
    EXPECT_EQ(Person(2).GetStatus(), 3);
    EXPECT_EQ(Person(2).Get(PersonField::district), 1);
    EXPECT_EQ(Person(2).Get(PersonField::courtRank), 9);
    EXPECT_TRUE(unit.InUse());
    EXPECT_EQ(unit.Get(ActionUnitField::district), 1);
    EXPECT_EQ(army.Get(GunzeiField::districtId), 1);
    EXPECT_EQ(Cities(0), std::vector<int32_t>{0});
    EXPECT_EQ(Cities(1), std::vector<int32_t>{1});
    EXPECT_EQ(Districts(0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(District(4).Get(DistrictField::conquestTarget), 1);  // targets stay
    EXPECT_TRUE(calls.empty());
}

TEST_F(CityTransfer, TheLastCityOfAForceEndsIt) {
    Force(0).SetAllianceMonths(5, 2);
    Force(2).SetAllianceMonths(5, 0);
    Force(0).SetCeasefireMonths(3, 1);
    Force(1).SetCeasefireMonths(3, 0);
    CItem& item = Item(4);
    item.SetText(ItemField::name, "Seal");
    item.Set(ItemField::ownerForceId, 0);
    item.Set(ItemField::ownerPersonId, -1);
    TransferCityToDistrict(*db, 1, 2, 1, 0, 1, nullptr);
    RefreshCityLinks(*db);  // a batch transfer leaves the route rows to its caller
    const int before = CountRecollections(*db, 11);
    TransferCityToDistrict(*db, 0, 2, 0, 0, 0, nullptr);
    EXPECT_EQ(CountRecollections(*db, 11), before + 1);
    EXPECT_FALSE(Force(0).IsValid());
    EXPECT_FALSE(District(0).IsValid());
    // A district lists its cities in id order, the order a loaded game rebuilds.
    EXPECT_EQ(Cities(2), (std::vector<int32_t>{0, 1, 2, 3}));
    // The ruler was captured; with his force gone he belongs nowhere.
    EXPECT_EQ(Person(1).GetStatus(), 4);
    EXPECT_EQ(Person(1).Get(PersonField::district), 127);
    EXPECT_EQ(Force(2).Get(ForceField::allianceMonths, 0), 0);  // the treaties with it ended
    EXPECT_EQ(Force(1).Get(ForceField::ceasefireMonths, 0), 0);
    EXPECT_EQ(Force(1).Get(ForceField::relation, 0), -1);
    EXPECT_EQ(item.Get(ItemField::ownerForceId), -1);
    EXPECT_TRUE(Shown(5069));
    EXPECT_EQ(sound.calls.front().name, "SetBgmVolume");
}

TEST_F(CityTransfer, ABatchFallIsNotRecorded) {
    TransferCityToDistrict(*db, 1, 2, 1, 0, 1, nullptr);
    const int before = CountRecollections(*db, 11) + CountRecollections(*db, 10);
    TransferCityToDistrict(*db, 0, 2, 1, 0, 1, nullptr);
    EXPECT_EQ(CountRecollections(*db, 11) + CountRecollections(*db, 10), before);
    EXPECT_FALSE(Force(0).IsValid());
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(CityTransfer, PrisonersOfTheNewHolderAndItsAlliesAreReleased) {
    SetOfficerStatus(*db, 21, 4, 1, 1);  // force 2's officer held in city 1
    Officer(30, 3, 0, 0);
    SetOfficerStatus(*db, 11, 4, 1, 1);  // force 1's officer held in city 1
    Force(1).SetAllianceMonths(4, 2);
    TransferCityToDistrict(*db, 1, 2, 1, 0, 1, nullptr);
    EXPECT_EQ(Person(21).GetStatus(), 3);
    EXPECT_EQ(Person(21).Get(PersonField::location), 4);  // next to his ruler
    EXPECT_EQ(Person(11).GetStatus(), 3);
    EXPECT_EQ(Person(11).Get(PersonField::location), 2);
    EXPECT_TRUE(Captured(4).empty());
    EXPECT_TRUE(Prisoners(1).empty() || Prisoners(1) == std::vector<int32_t>{2});
}

TEST_F(CityTransfer, ThePlayersOfficerDiesInACityOfKingdom36ThroughTheStatusChange) {
    db->SetProgress(ProgressField::emperor, 21);
    SetOfficerStatus(*db, 21, 2, 5, 1);  // the player's own officer stands free in city 5
    Force(1).SetKingdom(36);
    for (int c = 0; c < 40; ++c) City(5).RouteDistanceRow()[static_cast<std::size_t>(c)] = c == 5 ? 0 : -1;
    Officer(22, 3, 4, 5);
    // Force 1 conquers city 5: the player's officer meets kingdom 36.
    TransferCityToDistrict(*db, 5, 2, 0, 0, 1, nullptr);
    EXPECT_EQ(Person(21).GetStatus(), 5);
    EXPECT_EQ(Person(21).Get(PersonField::location), 8191);
    EXPECT_FALSE(City(5).ListHasOfficer(CityOfficerList::Free, 21));
    EXPECT_EQ(db->GetProgress(ProgressField::emperor), 4095);
    EXPECT_EQ(Prisoners(5), std::vector<int32_t>{22});
    EXPECT_TRUE(Shown(5076));
}

TEST_F(CityTransfer, ThePlayersOfficerMeetsAnotherHolder) {
    db->SetProgress(ProgressField::emperor, 21);
    SetOfficerStatus(*db, 21, 2, 5, 1);
    Force(1).SetKingdom(5);
    Force(1).Set(ForceField::isPlayer, 1);
    TransferCityToDistrict(*db, 5, 2, 0, 0, 1, nullptr);
    EXPECT_EQ(Person(21).GetStatus(), 2);
    EXPECT_TRUE(Shown(5077));
    ASSERT_FALSE(sound.calls.empty());
    EXPECT_EQ(sound.calls.front().a, 20);
}

TEST_F(CityTransfer, ACityCutOffFromItsRulerLosesTroops) {
    struct Case {
        int troops, after, loss;
    };
    for (const Case& c : {Case{1, 0, 1}, Case{0, 0, 0}, Case{100, 90, 10}}) {
        SCOPED_TRACE(c.troops);
        TearDown();
        SetUp();
        // Force 1 receives city 5 across force 2's city 4: city 5 is cut off.
        City(5).Set(CityField::troops, c.troops);
        TransferCityToDistrict(*db, 5, 2, 1, 1, 1, nullptr);
        messages.entries.clear();
        UpdateCityIsolation(*db);
        EXPECT_EQ(City(5).IsCutOff(), 1);
        EXPECT_EQ(City(5).Get(CityField::troops), c.after);
        EXPECT_EQ(Texts(), std::vector<std::string>{"m5074 n" + std::to_string(c.loss)});
    }
}

// A city taken from a force whose ruler is held prisoner: the routes and the
// cut-off flags are what a loaded game rebuilds at once, not at the month end.
TEST_F(CityTransfer, TakingACityFromAForceWithACaptiveRulerRefreshesItsRoutesAndCutOffFlags) {
    Person(20).Set(PersonField::status, 4);
    Person(20).Set(PersonField::location, 0);
    Relink();
    UpdateCityIsolation(*db);
    TransferCityToDistrict(*db, 4, 2, 1, 0, 0, nullptr);
    ASSERT_EQ(City(4).GetForceId(), 1);
    std::vector<std::vector<int32_t>> kept;
    std::vector<int32_t> keptCutOff;
    for (int c = 0; c < 6; ++c) {
        kept.emplace_back(City(c).RouteDistanceRow().begin(), City(c).RouteDistanceRow().end());
        keptCutOff.push_back(City(c).IsCutOff());
    }
    RefreshCityLinks(*db);
    UpdateAllCutOffCities(*db);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(kept[static_cast<std::size_t>(c)],
                  std::vector<int32_t>(City(c).RouteDistanceRow().begin(), City(c).RouteDistanceRow().end()))
            << c;
        EXPECT_EQ(keptCutOff[static_cast<std::size_t>(c)], City(c).IsCutOff()) << c;
    }
}

TEST_F(CityTransfer, AReconnectedCityOfThePlayerIsAnnounced) {
    Force(1).Set(ForceField::isPlayer, 1);
    TransferCityToDistrict(*db, 5, 2, 1, 1, 1, nullptr);
    UpdateCityIsolation(*db);
    ASSERT_EQ(City(5).IsCutOff(), 1);
    messages.entries.clear();
    TransferCityToDistrict(*db, 4, 2, 1, 1, 1, nullptr);
    UpdateCityIsolation(*db);
    EXPECT_EQ(City(5).IsCutOff(), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"m5075"});
}

TEST_F(CityTransfer, AWholeAreaConqueredIsRecorded) {
    for (int c = 0; c < 6; ++c) City(c).Set(CityField::region, c == 1 ? 3 : 0);
    const int before = CountRecollections(*db, 3);
    TransferCityToDistrict(*db, 1, 2, 1, 1, 1, nullptr);
    EXPECT_EQ(CountRecollections(*db, 3), before + 1);
}

TEST_F(CityTransfer, FacilityResultsAreClampedAndFieldsLeftAlone) {
    CHouse& h = Facility(1, 0, 3, 2);
    h.SetWorkerId(2);
    CResult& r = *db->GetResultElement().GetResult(12);
    WriteFacilityResult(*db, 12, 20, -5, 2000000);
    EXPECT_EQ(r.Get(Bits(0, 10, 16)), 0);
    EXPECT_EQ(r.Get(Bits(0, 17, 23)), 3 * 5 + 1);
    EXPECT_EQ(r.Get(Bits(0, 24, 27)), 2);
    EXPECT_EQ(r.Get(Bits(1, 0, 11)), 2);
    EXPECT_EQ(r.Get(Bits(1, 12, 16)), 15);
    EXPECT_EQ(r.Get(Word(2).Range(INT32_MIN, INT32_MAX)), -1);
    EXPECT_EQ(r.Get(Word(3).Range(INT32_MIN, INT32_MAX)), 999999);
    WriteFacilityResult(*db, 12, -1, -1, 7);
    EXPECT_EQ(r.Get(Bits(1, 12, 16)), 15);
    EXPECT_EQ(r.Get(Word(2).Range(INT32_MIN, INT32_MAX)), -1);
    EXPECT_EQ(r.Get(Word(3).Range(INT32_MIN, INT32_MAX)), 7);
    h.Set(HouseField::designId, -1);
    h.SetWorkerId(-1);
    WriteFacilityResult(*db, 12, 0, 0, -1);
    EXPECT_EQ(r.Get(Bits(0, 17, 23)), 127);
    EXPECT_EQ(r.Get(Bits(0, 24, 27)), 0);
    EXPECT_EQ(r.Get(Bits(1, 0, 11)), 4095);
}

TEST_F(CityTransfer, AConquestReportsTheCitysFacilities) {
    Facility(1, 0, 3, 1, 1);  // operating
    Facility(1, 1, 3, 1, 2);  // another state
    Facility(1, 2, 3, 1, 0);  // not yet operating
    TransferCityToDistrict(*db, 1, 2, 1, 1, 1, nullptr);
    auto state = [&](int slot) { return db->GetResultElement().GetResult(static_cast<uint32_t>(12 + slot))->Get(Bits(1, 12, 16)); };
    EXPECT_EQ(state(0), 0);
    EXPECT_EQ(state(1), 1);
    EXPECT_EQ(state(2), 31);
    // Reported before the city changes district.
    EXPECT_EQ(db->GetResultElement().GetResult(12)->Get(Bits(0, 10, 16)), 0);
}

}  // namespace

namespace {

// The treaty rules' target cancellation runs: a district aiming at the taken
// city drops that target.
TEST_F(CityTransfer, TargetsAtATakenCityAreCancelledByTheTreatyRules) {
    District(4).Set(DistrictField::conquestPolicy, 1);
    District(4).Set(DistrictField::conquestTarget, 1);
    TransferCityToDistrict(*db, 1, 2, 1, 1, 1, nullptr);
    EXPECT_EQ(District(4).Get(DistrictField::conquestTarget), 127);
}

}  // namespace

namespace {

// Taking an ownerless city refreshes the routes and cut-off cities at once.
TEST_F(CityTransfer, TakingAnOwnerlessCityRefreshesTheRoutes) {
    TransferCityToDistrict(*db, 1, -1, 1, 0, 1, nullptr);
    RefreshCityLinks(*db);
    ASSERT_EQ(City(1).GetForceId(), -1);
    ASSERT_LE(City(1).GetRouteDistance(2), 0);
    TransferCityToDistrict(*db, 1, 2, 1, 0, 0, nullptr);
    EXPECT_EQ(City(1).GetForceId(), 1);
    EXPECT_GT(City(1).GetRouteDistance(2), 0);
    EXPECT_GT(City(2).GetRouteDistance(1), 0);
}

}  // namespace
