// Ending action units and returning armies on the six-city ring: refunds and
// returns by command kind, the player's messages, members back in the city
// with their lists kept, armies dissolved into their own or another city,
// siege engines and goods, suspended units taken back or released.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "frame/text/SjisTexts.h"
#include "rules/cities/CityQueries.h"
#include "tests/rules/GroupsWorld.h"

namespace {

// Force 0 (the player's) rules from city 0 through district 0 (cities 0, 1)
// and holds city 2 through district 2; force 1 rules from city 3 through
// district 1 (cities 3, 4). Officers 100-109 serve force 0 in city 0.
class GroupEnds : public GroupsWorld {
public:
    void SetUp() override {
        GroupsWorld::SetUp();
        Found(0, 10, 0, 0, true);
        CityInDistrict(1, 0);
        ExtraDistrict(2, 0, 11);
        Officer(11, 3, 2, 2);
        CityInDistrict(2, 2);
        Found(1, 20, 1, 3);
        CityInDistrict(4, 1);
        for (int id = 100; id < 110; ++id) Officer(id, 3, 0, 0);
        District(0).Set(DistrictField::gold, 1000);
        Relink();
    }
    int32_t Gold(int d) { return District(d).Get(DistrictField::gold); }
    int32_t Place(int o) { return Person(o).Get(PersonField::location); }
};

TEST_F(GroupEnds, ProductionUnitWithoutCountsShowsNothingAndReturnsNothing) {
    MakeUnit(5, kCommandMakeWeapons, {100, 101, -1, -1, -1}, 0, 0, 3);
    City(0).Set(CityField::troops, 700);
    DisbandActionUnit(*db, 5, 0);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_FALSE(Unit(5).InUse());
    EXPECT_EQ(Place(100), 0);
    EXPECT_EQ(Place(101), 0);
    EXPECT_EQ(Gold(0), 1000);
    EXPECT_EQ(City(0).Get(CityField::troops), 700);
    ExpectListsMatchRebuild();
}

TEST_F(GroupEnds, ProductionMessagesNameWhatWasMade) {
    struct Case {
        int32_t rams, catapults;
        std::string shown;
    };
    const Case cases[] = {
        {4, 0, std::string("show:m5038 C1@0 t0=") + SJ("衝車")},
        {4, 9, std::string("show:m5038 C1@0 t0=") + SJ("衝車")},
        {0, 9, std::string("show:m5038 C1@0 t0=") + SJ("投石")},
    };
    for (const Case& c : cases) {
        messages.entries.clear();
        CActionUnit& u = MakeUnit(6, kCommandMakeWeapons, {102, -1, -1, -1, -1}, 0, 1, 5);
        u.Set(ActionUnitField::amount01, c.rams, 0);
        u.Set(ActionUnitField::amount01, c.catapults, 1);
        DisbandActionUnit(*db, 6, 0);
        EXPECT_EQ(Shown(), std::vector<std::string>{c.shown}) << c.rams << "," << c.catapults;
        EXPECT_EQ(City(1).GetAmount(0), 0);  // nothing made is returned
        EXPECT_EQ(Place(102), 1);
    }
}

TEST_F(GroupEnds, PlanDevelopmentRefundsThreeGoldEvenWhenQuiet) {
    ASSERT_NE(db->GetHisakuElement().GetHisaku(7), nullptr);
    MakeUnit(8, kCommandDevelopHisaku, {103, -1, -1, -1, -1}, 0, 0, 7);
    DisbandActionUnit(*db, 8, 1);
    EXPECT_EQ(Gold(0), 1003);
    EXPECT_TRUE(messages.entries.empty());
    // Not quiet: the player's district hears of it; the refund is the same.
    MakeUnit(8, kCommandDevelopHisaku, {103, -1, -1, -1, -1}, 0, 0, 7);
    DisbandActionUnit(*db, 8, 0);
    EXPECT_EQ(Gold(0), 1006);
    EXPECT_EQ(Shown(), std::vector<std::string>{"show:m5039 C0@0 H7@0"});
    // Another force's unit: no message.
    messages.entries.clear();
    Officer(120, 3, 1, 3);
    MakeUnit(9, kCommandDevelopHisaku, {120, -1, -1, -1, -1}, 1, 3, 7);
    DisbandActionUnit(*db, 9, 0);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(Gold(1), 3);
}

TEST_F(GroupEnds, PlanRefundNeedsThePlanAndThePlace) {
    // A plan id without a record refunds nothing.
    MakeUnit(8, kCommandDevelopHisaku, {103, -1, -1, -1, -1}, 0, 0, 200);
    DisbandActionUnit(*db, 8, 1);
    EXPECT_EQ(Gold(0), 1000);
    // No place city: no refund; the members stand nowhere.
    MakeUnit(8, kCommandDevelopHisaku, {103, -1, -1, -1, -1}, 0, -1, 7);
    DisbandActionUnit(*db, 8, 1);
    EXPECT_EQ(Gold(0), 1000);
    EXPECT_EQ(Place(103), PlaceCode::kNowhere);
    EXPECT_FALSE(City(0).IsServingHere(103));
    ExpectListsMatchRebuild();
}

TEST_F(GroupEnds, ResearchRefundsItsCost) {
    Param(604, 250);
    Param(404, 10);
    const int32_t cost = CityResearchCost(*db, City(0), 4);
    ASSERT_GT(cost, 0);
    MakeUnit(11, kCommandResearch, {104, 105, 106, -1, -1}, 0, 0, 4);
    DisbandActionUnit(*db, 11, 0);
    EXPECT_EQ(Gold(0), 1000 + cost);
    EXPECT_EQ(Shown(), std::vector<std::string>{"show:m5040 C0@0 T4@0"});
    for (int o : {104, 105, 106}) EXPECT_EQ(Place(o), 0);
}

TEST_F(GroupEnds, TransportsAndReturnsHandBackTroopsAndGoods) {
    for (int32_t command : {kCommandTransport, kCommandReturn}) {
        City(1).Set(CityField::troops, 999000);
        for (int k = 0; k < 7; ++k) City(1).SetAmount(k, 10);
        CActionUnit& u = MakeUnit(12, command, {107, -1, -1, -1, -1}, 0, 1, 3);
        u.Set(ActionUnitField::troops, 5000);
        const std::array<int32_t, 7> carried{600, 2, 30, 40, 50, -1, 70};
        for (int k = 0; k < 7; ++k) u.SetAmount(carried[static_cast<std::size_t>(k)], k);
        DisbandActionUnit(*db, 12, 1);
        EXPECT_EQ(City(1).Get(CityField::troops), 999999) << command;  // capped
        const std::array<int32_t, 7> expected{500, 12, 40, 50, 60, 10, 80};  // rams capped; -1 brings nothing
        for (int k = 0; k < 7; ++k) EXPECT_EQ(City(1).GetAmount(k), expected[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(Place(107), 1);
        EXPECT_FALSE(Unit(12).InUse());
    }
    // Other kinds return nothing they carry.
    City(1).Set(CityField::troops, 100);
    CActionUnit& u = MakeUnit(12, kCommandMove, {107, -1, -1, -1, -1}, 0, 1, 3);
    u.Set(ActionUnitField::troops, 5000);
    DisbandActionUnit(*db, 12, 0);
    EXPECT_EQ(City(1).Get(CityField::troops), 100);
    ExpectListsMatchRebuild();
}

TEST_F(GroupEnds, WithoutADistrictMembersStandInThePlaceAndNothingIsRefunded) {
    MakeUnit(13, kCommandDevelopHisaku, {108, 109, -1, -1, -1}, 17, 1, 7);  // district 17 is not in use
    DisbandActionUnit(*db, 13, 0);
    EXPECT_FALSE(Unit(13).InUse());
    EXPECT_EQ(Place(108), 1);
    EXPECT_EQ(Place(109), 1);
    EXPECT_TRUE(messages.entries.empty());
    for (int d : {0, 1, 2}) EXPECT_EQ(Gold(d), d == 0 ? 1000 : 0);
    ExpectListsMatchRebuild();
}

TEST_F(GroupEnds, AMemberStandingElsewhereIsMovedWithHisLists) {
    // Officer 100 stands in city 1 while his unit of city 0 still lists him.
    MakeUnit(14, kCommandMove, {100, 101, -1, -1, -1}, 0, 0, 2);
    Person(100).Set(PersonField::location, 1);
    Relink();
    ASSERT_TRUE(City(1).IsServingHere(100));
    DisbandActionUnit(*db, 14, 1);
    EXPECT_EQ(Place(100), 0);
    EXPECT_TRUE(City(0).IsServingHere(100));
    EXPECT_FALSE(City(1).IsServingHere(100));
    ExpectListsMatchRebuild();
}

// A unit that waits for the member it lent to an army ends (its city is
// taken, its leader leaves): the army still lists him, so he marches on with
// it and comes home with it, in the army's city and in no unit.
TEST_F(GroupEnds, AMemberLentToAnArmyStaysWithItWhenHisUnitEnds) {
    MakeTroop(100, 1, 100, 0);
    MakeArmy(0, 0, 1, {100});
    CActionUnit& unit = MakeUnit(14, kCommandMove, {100, 101, -1, -1, -1}, 0, 0, 2);
    unit.Set(ActionUnitField::suspended, 1);
    Person(100).Set(PersonField::location, PlaceCode::kArmy + 0);
    Relink();
    DisbandActionUnit(*db, 14, 1);
    EXPECT_FALSE(unit.InUse());
    EXPECT_EQ(Place(100), PlaceCode::kArmy + 0) << "still with the army";
    EXPECT_TRUE(City(1).IsServingHere(100)) << "listed in the army's city";
    EXPECT_FALSE(City(0).IsServingHere(100));
    EXPECT_EQ(Place(101), 0);
    ExpectListsMatchRebuild();
    ReturnArmyToCity(*db, 0, -1, 1);
    EXPECT_EQ(Place(100), 1);
    EXPECT_TRUE(City(1).IsServingHere(100));
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        const CActionUnit& any = Unit(static_cast<int>(u));
        if (!any.InUse()) continue;
        for (int m = 0; m < kActionUnitMembers; ++m) EXPECT_NE(any.GetMemberId(m), 100) << "unit " << u;
    }
    ExpectListsMatchRebuild();
}

// A member whose place names another unit is that unit's: ending this one
// leaves him there.
TEST_F(GroupEnds, AMemberStandingInAnotherUnitStaysInIt) {
    MakeUnit(14, kCommandMove, {100, 101, -1, -1, -1}, 0, 0, 2);
    MakeUnit(15, kCommandMove, {100, -1, -1, -1, -1}, 0, 0, 2);
    Relink();
    ASSERT_EQ(Place(100), PlaceCode::kActionUnit + 15);
    DisbandActionUnit(*db, 14, 1);
    EXPECT_FALSE(Unit(14).InUse());
    EXPECT_TRUE(Unit(15).InUse());
    EXPECT_EQ(Place(100), PlaceCode::kActionUnit + 15);
    EXPECT_EQ(Place(101), 0);
    ExpectListsMatchRebuild();
}

TEST_F(GroupEnds, TheInstalledHookDisbands) {
    MakeUnit(15, kCommandMove, {100, -1, -1, -1, -1}, 0, 0, 2);
    RuleDisbandActionUnit(*db, 15, 1);
    EXPECT_FALSE(Unit(15).InUse());
}

// --- armies ---------------------------------------------------------------------------------------

TEST_F(GroupEnds, ArmyReturnsIntoItsOwnCity) {
    MakeTroop(100, 1, 3000, 200);
    MakeTroop(101, 3, 1000, 0);  // a ram
    MakeTroop(102, 4, 500, 50);  // a catapult
    CGunzei& army = MakeArmy(2, 0, 1, {100, 101, 102}, 103);
    army.Set(GunzeiField::amount12, 7000);
    army.Set(GunzeiField::reserveTroops, 300);
    for (int i = 0; i < 5; ++i) army.Set(GunzeiField::counters, 10 * (i + 1), i);
    Relink();
    City(1).Set(CityField::troops, 100);
    City(1).Set(CityField::wounded, 5);
    ReturnArmyToCity(*db, 2, -1, 1);
    EXPECT_EQ(City(1).Get(CityField::troops), 100 + 7000 + 4500);
    EXPECT_EQ(City(1).Get(CityField::wounded), 5 + 300 + 250);
    EXPECT_EQ(City(1).GetAmount(0), 1);
    EXPECT_EQ(City(1).GetAmount(1), 1);
    for (int k = 2; k < 7; ++k) EXPECT_EQ(City(1).GetAmount(k), 10 * (k - 1)) << k;
    for (int o : {100, 101, 102, 103}) {
        EXPECT_EQ(Place(o), 1) << o;
        EXPECT_TRUE(City(1).IsServingHere(o)) << o;
        EXPECT_EQ(Person(o).GetStatus(), 3);
    }
    for (int o : {100, 101, 102}) {
        EXPECT_EQ(Troop(o).Get(ButaiField::troops), 0);
        EXPECT_EQ(Troop(o).Get(ButaiField::wounded), 0);
        EXPECT_EQ(Troop(o).Get(ButaiField::unitMorale), 100);  // idle again
    }
    EXPECT_TRUE(army.IsFree());
    EXPECT_EQ(army.GetUnitId(0), -1);
    EXPECT_EQ(army.Get(GunzeiField::cityId), FieldNoneValue(GunzeiField::cityId));
    ExpectListsMatchRebuild();
}

TEST_F(GroupEnds, SiegeEnginesOfTroopUnitsAreCappedAt500) {
    City(0).SetAmount(0, 499);
    City(0).SetAmount(1, 500);
    MakeTroop(100, 3, 10, 0);
    MakeTroop(101, 3, 10, 0);
    MakeTroop(102, 4, 10, 0);
    MakeArmy(1, 0, 0, {100, 101, 102});
    Relink();
    ReturnArmyToCity(*db, 1, 0, 1);
    EXPECT_EQ(City(0).GetAmount(0), 500);
    EXPECT_EQ(City(0).GetAmount(1), 500);
}

TEST_F(GroupEnds, ArmyReturningToAnotherDistrictsCityMovesItsOfficersOn) {
    // The officer move records its call, then moves the officer as the real one would.
    GetRuleHooks().moveOfficer = [](CGameData& d, int32_t status, int32_t officer, int32_t district, int32_t place,
                                    int32_t quiet, int32_t disbandQuiet, int32_t noNews, int32_t foreign) {
        Log("move " + std::to_string(officer) + " at " + std::to_string(GetOfficerCityId(d, officer)) + " -> d" +
            std::to_string(district) + " c" + std::to_string(place) + " " + std::to_string(status) +
            std::to_string(quiet) + std::to_string(disbandQuiet) + std::to_string(noNews) + std::to_string(foreign));
        SetOfficerStatus(d, officer, status, place, quiet);
        d.GetPersonElement().GetPerson(static_cast<uint32_t>(officer))->Set(PersonField::district, district);
    };
    MakeTroop(100, 1, 1000, 0);
    MakeTroop(101, 1, 1000, 0);
    MakeArmy(3, 0, 1, {100, 101});
    Relink();
    City(2).Set(CityField::troops, 0);
    ReturnArmyToCity(*db, 3, 2, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"move 100 at 1 -> d2 c2 3000-1", "move 101 at 1 -> d2 c2 3000-1"}));
    EXPECT_EQ(City(2).Get(CityField::troops), 2000);  // the returns go into the target
    EXPECT_EQ(City(1).Get(CityField::troops), 0);
    for (int o : {100, 101}) {
        EXPECT_EQ(Place(o), 2);
        EXPECT_TRUE(City(2).IsServingHere(o));
    }
    ExpectListsMatchRebuild();
}

TEST_F(GroupEnds, ArmyReturningToACityOfTheSameDistrictNeedsNoMove) {
    MakeTroop(100, 1, 1000, 0);
    MakeArmy(3, 0, 1, {100});
    Relink();
    ReturnArmyToCity(*db, 3, 0, 0);  // districts equal: no officer move (none is installed)
    EXPECT_EQ(Place(100), 0);
    EXPECT_TRUE(City(0).IsServingHere(100));
    EXPECT_FALSE(City(1).IsServingHere(100));
    ExpectListsMatchRebuild();
}

TEST_F(GroupEnds, ArmyWithoutAValidCityIsNotTouched) {
    MakeTroop(100, 1, 1000, 10);
    CGunzei& army = MakeArmy(4, 0, 1, {100});
    army.Set(GunzeiField::cityId, -1);
    ReturnArmyToCity(*db, 4, 0, 0);
    EXPECT_FALSE(army.IsFree());
    EXPECT_EQ(army.GetUnitId(0), 100);
    EXPECT_EQ(Troop(100).Get(ButaiField::troops), 1000);
    EXPECT_EQ(Place(100), PlaceCode::kArmy + 4);
    ReturnArmyToCity(*db, 42, 0, 0);  // no such army: nothing
}

TEST_F(GroupEnds, UnloadArmyGoodsReadsSignedAmountsAndDefaultsToTheArmysCity) {
    CGunzei& army = MakeArmy(5, 0, 1, {});
    for (int k = 2; k < 7; ++k) City(1).SetAmount(k, 100);
    army.Set(GunzeiField::counters, 50, 0);
    army.SetRaw(GunzeiField::counters, (1u << 20) - 30u, 1);  // -30
    army.Set(GunzeiField::counters, (1 << 19) - 1, 2);  // the largest carried amount
    UnloadArmyGoods(*db, army, nullptr);
    EXPECT_EQ(City(1).GetAmount(2), 150);
    EXPECT_EQ(City(1).GetAmount(3), 70);
    EXPECT_EQ(City(1).GetAmount(4), 100 + (1 << 19) - 1);
    UnloadArmyGoods(*db, army, &City(0));
    EXPECT_EQ(City(0).GetAmount(2), 50);
}

// --- suspended units ---------------------------------------------------------------------------------

TEST_F(GroupEnds, SuspendedUnitWhoseLeaderDiedIsReleasedAndTheOthersStandInTheCity) {
    MakeTroop(101, 1, 100, 0);
    MakeTroop(102, 1, 100, 0);
    MakeArmy(6, 0, 1, {101, 102});
    CActionUnit& unit = MakeUnit(20, kCommandMove, {100, 101, 102, -1, -1}, 0, 1, 2);
    unit.Set(ActionUnitField::suspended, 1);
    // The leader died while the others were away with the army.
    Person(100).Set(PersonField::status, 5);
    Person(100).Set(PersonField::location, -1);
    Person(101).Set(PersonField::location, PlaceCode::kArmy + 6);
    Person(102).Set(PersonField::location, PlaceCode::kArmy + 6);
    Relink();
    ReturnArmyToCity(*db, 6, -1, 1);
    EXPECT_FALSE(unit.InUse());
    EXPECT_EQ(Place(101), 1);
    EXPECT_EQ(Place(102), 1);
    EXPECT_EQ(Place(100), PlaceCode::kNowhere);
    ExpectListsMatchRebuild();
}

TEST_F(GroupEnds, SuspendedUnitWhoseMembersAllServeTakesThemBack) {
    MakeTroop(101, 1, 100, 0);
    MakeArmy(6, 0, 1, {101});
    CActionUnit& unit = MakeUnit(21, kCommandMove, {101, -1, -1, -1, -1}, 0, 1, 2);
    unit.Set(ActionUnitField::suspended, 1);
    Person(101).Set(PersonField::location, PlaceCode::kArmy + 6);
    Relink();
    ReturnArmyToCity(*db, 6, -1, 1);
    EXPECT_TRUE(unit.InUse());
    EXPECT_EQ(unit.Get(ActionUnitField::suspended), 0);
    EXPECT_EQ(Place(101), PlaceCode::kActionUnit + 21);
    EXPECT_TRUE(City(1).IsServingHere(101));
    ExpectListsMatchRebuild();
}

// Settling an army names its own city as the target too: the members go
// back into the restored unit all the same.
TEST_F(GroupEnds, AnArmyEndingInItsOwnCityByNameGivesTheUnitItsMembersBack) {
    for (const int32_t target : {-1, 1}) {
        MakeTroop(101, 1, 100, 0);
        MakeArmy(6, 0, 1, {101});
        CActionUnit& unit = MakeUnit(21, kCommandMove, {101, 102, -1, -1, -1}, 0, 1, 2);
        unit.Set(ActionUnitField::suspended, 1);
        Person(101).Set(PersonField::location, PlaceCode::kArmy + 6);
        Relink();
        ReturnArmyToCity(*db, 6, target, 1);
        EXPECT_TRUE(unit.InUse()) << target;
        EXPECT_EQ(unit.Get(ActionUnitField::suspended), 0) << target;
        EXPECT_EQ(Place(101), PlaceCode::kActionUnit + 21) << target;
        EXPECT_EQ(Place(102), PlaceCode::kActionUnit + 21) << target;
        ExpectListsMatchRebuild();
    }
}

// An army that ends away from the home city of a unit that lent it an
// officer: the unit ends, the members who stayed stand in its city.
TEST_F(GroupEnds, AnArmyEndingElsewhereReleasesTheUnitsThatLentItOfficers) {
    MakeTroop(101, 1, 100, 0);
    MakeArmy(6, 0, 0, {101});
    CActionUnit& lender = MakeUnit(21, kCommandMove, {101, 102, -1, -1, -1}, 0, 1, 2);
    lender.Set(ActionUnitField::suspended, 1);
    CActionUnit& other = MakeUnit(22, kCommandMove, {103, -1, -1, -1, -1}, 0, 1, 2);
    other.Set(ActionUnitField::suspended, 1);  // lent nobody to this army
    Person(101).Set(PersonField::location, PlaceCode::kArmy + 6);
    Relink();
    ReturnArmyToCity(*db, 6, -1, 1);
    EXPECT_FALSE(lender.InUse());
    EXPECT_EQ(Place(101), 0);
    EXPECT_EQ(Place(102), 1);
    EXPECT_TRUE(City(1).IsServingHere(102));
    EXPECT_TRUE(other.InUse());
    EXPECT_EQ(other.Get(ActionUnitField::suspended), 1);
    EXPECT_EQ(Place(103), PlaceCode::kActionUnit + 22);
    ExpectListsMatchRebuild();
}

// A member who came back serving another force cannot be taken back: the
// unit ends and its members stand in the city.
TEST_F(GroupEnds, ASuspendedUnitWithAMemberOfAnotherForceIsReleased) {
    MakeTroop(101, 1, 100, 0);
    MakeArmy(6, 0, 1, {101});
    CActionUnit& unit = MakeUnit(21, kCommandMove, {101, 102, -1, -1, -1}, 0, 1, 2);
    unit.Set(ActionUnitField::suspended, 1);
    Person(101).Set(PersonField::location, PlaceCode::kArmy + 6);
    Person(101).Set(PersonField::district, 1);  // force 1's
    Relink();
    ReturnArmyToCity(*db, 6, -1, 1);
    EXPECT_FALSE(unit.InUse());
    EXPECT_EQ(Place(101), 1);
    EXPECT_EQ(Place(102), 1);
    ExpectListsMatchRebuild();
}

TEST_F(GroupEnds, ATakenBackUnitDoesNotGoOnToAnotherTargetCity) {
    MakeTroop(101, 1, 100, 0);
    MakeArmy(6, 0, 1, {101});
    CActionUnit& unit = MakeUnit(22, kCommandMove, {101, 102, -1, -1, -1}, 0, 1, 2);
    unit.Set(ActionUnitField::suspended, 1);
    Person(101).Set(PersonField::location, PlaceCode::kArmy + 6);
    Person(102).Set(PersonField::location, 1);
    Relink();
    ReturnArmyToCity(*db, 6, 0, 1);
    EXPECT_FALSE(unit.InUse());
    EXPECT_EQ(Place(101), 0);  // released in city 1, then on to city 0 with the army
    EXPECT_EQ(Place(102), 1);  // not listed by the army: stays in city 1
    ExpectListsMatchRebuild();
}

// Two armies of one city come back one after the other (the two armies of a
// lost battle): a unit that lent an officer to the second waits for it. The
// first army's return does not take the officer out of the second, and when
// the second returns the unit gets him back.
TEST_F(GroupEnds, AUnitWaitsForTheArmyItsMemberStillMarchesWith) {
    MakeTroop(101, 1, 100, 0);
    MakeTroop(104, 1, 100, 0);
    MakeArmy(6, 0, 1, {104});
    MakeArmy(7, 0, 1, {101});
    CActionUnit& unit = MakeUnit(21, kCommandMove, {101, 102, -1, -1, -1}, 0, 1, 2);
    unit.Set(ActionUnitField::suspended, 1);
    Person(101).Set(PersonField::location, PlaceCode::kArmy + 7);
    Person(104).Set(PersonField::location, PlaceCode::kArmy + 6);
    Relink();
    ReturnArmyToCity(*db, 6, -1, 1);
    EXPECT_TRUE(unit.InUse());
    EXPECT_EQ(unit.Get(ActionUnitField::suspended), 1) << "its member is still away";
    EXPECT_EQ(Place(101), PlaceCode::kArmy + 7);
    EXPECT_EQ(Place(104), 1);
    ExpectListsMatchRebuild();
    ReturnArmyToCity(*db, 7, -1, 1);
    EXPECT_TRUE(unit.InUse());
    EXPECT_EQ(unit.Get(ActionUnitField::suspended), 0);
    EXPECT_EQ(Place(101), PlaceCode::kActionUnit + 21);
    EXPECT_EQ(Place(102), PlaceCode::kActionUnit + 21);
    ExpectListsMatchRebuild();
}

TEST_F(GroupEnds, RestoreLeavesUnitsOfOtherCitiesAndUnsuspendedUnitsAlone) {
    CActionUnit& other = MakeUnit(23, kCommandMove, {101, -1, -1, -1, -1}, 0, 0, 2);
    other.Set(ActionUnitField::suspended, 1);
    CActionUnit& plain = MakeUnit(24, kCommandMove, {102, -1, -1, -1, -1}, 0, 1, 2);
    Relink();
    RestoreSuspendedUnits(*db, 1);
    EXPECT_EQ(other.Get(ActionUnitField::suspended), 1);
    EXPECT_TRUE(plain.InUse());
    RestoreSuspendedUnits(*db, -1);
    RestoreSuspendedUnits(*db, 40);
}

// Random sequences of disbands, army returns and suspended-unit restores keep
// the run-time lists equal to a full rebuild.
TEST_F(GroupEnds, RebuildEqualsIncrementalUpkeep) {
    GetRuleHooks().moveOfficer = [](CGameData& d, int32_t status, int32_t officer, int32_t district, int32_t place,
                                    int32_t quiet, int32_t, int32_t, int32_t) {
        SetOfficerStatus(d, officer, status, place, quiet);
        d.GetPersonElement().GetPerson(static_cast<uint32_t>(officer))->Set(PersonField::district, district);
    };
    std::mt19937 rng(11);
    auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    for (int id = 130; id < 160; ++id) Officer(id, 3, id % 2 == 0 ? 0 : 2, id % 2 == 0 ? pick(2) : 2);
    Relink();
    int32_t done = 0;
    for (int step = 0; step < 200; ++step) {
        const int32_t officer = 130 + pick(30);
        CPerson& p = Person(officer);
        switch (pick(5)) {
            case 0: {  // a unit of up to three officers of a city sets out
                const int32_t city = p.GetCityId();
                if (!p.IsServing() || city < 0 || p.GetActionUnit() || p.GetGunzei()) break;
                CActionUnit* u = db->GetActionUnitElement().FindFreeActionUnit();
                const std::array<int32_t, 5> members{officer, -1, -1, -1, -1};
                MakeUnit(u->GetIndex(), pick(2) ? kCommandTransport : kCommandMove, members,
                         City(city).Get(CityField::district), city, 3, false);
                u->Set(ActionUnitField::suspended, pick(4) == 0 ? 1 : 0);
                break;
            }
            case 1:  // a unit is disbanded
                if (CActionUnit* u = p.GetActionUnit()) {
                    DisbandActionUnit(*db, u->GetIndex(), pick(2));
                    ++done;
                }
                break;
            case 2: {  // an officer joins an army of his city
                const int32_t city = p.GetCityId();
                if (!p.IsServing() || city < 0 || p.GetGunzei()) break;
                CGunzei* g = nullptr;
                for (uint32_t a = 0; a < 42 && !g; ++a) {
                    CGunzei* x = db->GetGunzeiElement().GetGunzei(a);
                    if (!x->IsFree() && x->Get(GunzeiField::cityId) == city && x->CountUnits() < 10) g = x;
                }
                if (!g) g = &MakeArmy(static_cast<int>(db->GetGunzeiElement().FindFreeGunzei()->GetIndex()),
                                      City(city).Get(CityField::district), city, {});
                // (Each draw on its own, the last argument first: the order of a call's arguments is the compiler's.)
                const int wounded = pick(100);
                const int troops = pick(2000);
                MakeTroop(officer, pick(5), troops, wounded);
                g->AddUnit(officer);  // he stands in the army now, in the same city
                break;
            }
            case 3: {  // an army comes home (or goes to a city of its force)
                for (uint32_t a = 0; a < 42; ++a) {
                    CGunzei* g = db->GetGunzeiElement().GetGunzei(a);
                    if (g->IsFree()) continue;
                    const int32_t quiet = pick(2);  // the draws on their own, the last argument first
                    const int32_t target = pick(3) == 0 ? pick(3) : -1;
                    ReturnArmyToCity(*db, static_cast<int32_t>(a), target, quiet);
                    ++done;
                    break;
                }
                break;
            }
            case 4:  // the suspended units of a city are restored
                RestoreSuspendedUnits(*db, pick(3));
                break;
        }
    }
    EXPECT_GT(done, 20);
    ExpectListsMatchRebuild();
}

}  // namespace
