// Officer moves between districts and forces: captive lists, what a change of
// force does to rank, loyalty, stipend, service year, former force and
// treasures, recollections, foreign districts, officers in armies, and where
// an officer goes when his surroundings change.
#include <gtest/gtest.h>

#include "rules/officers/OfficerMoves.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/officers/Recollection.h"
#include "tests/rules/DistrictRulesWorld.h"

namespace {

class OfficerMoves : public DistrictWorld {
protected:
    void SetUp() override {
        DistrictWorld::SetUp();
        ThreeForces();
    }
};

TEST_F(OfficerMoves, APrisonerMovedToAnotherDistrictChangesCaptiveLists) {
    // Officer 11 of force 1 is held in city 0; a second district of force 1 is made.
    SetOfficerStatus(*db, 11, 4, 0, 1);
    ASSERT_EQ(Captured(2), std::vector<int32_t>{11});
    District(3).Set(DistrictField::force, 1);
    District(3).Set(DistrictField::viceroy, 11);
    MoveOfficer(*db, 4, 11, 3, -1, 1, 1, 1, -1);
    EXPECT_TRUE(Captured(2).empty());
    EXPECT_EQ(Captured(3), std::vector<int32_t>{11});
    EXPECT_EQ(Person(11).Get(PersonField::district), 3);
    EXPECT_EQ(Prisoners(0), std::vector<int32_t>{11});
}

TEST_F(OfficerMoves, AMoveInsideTheForceKeepsRankLoyaltyStipendAndYearAndRepointsTheUnit) {
    CPerson& p = Person(2);
    p.Set(PersonField::courtRank, 12);
    p.Set(PersonField::loyalty, 77);
    p.Set(PersonField::stipend, 300);
    p.Set(PersonField::serviceStartYear, 150);
    District(1).Set(DistrictField::force, 0);
    District(1).Set(DistrictField::viceroy, 2);
    CActionUnit& unit = *db->GetActionUnitElement().FindFreeActionUnit();
    unit.SetupWithHouse(3, std::array<int32_t, 5>{2, -1, -1, -1, -1}, 0, 1, 1, 3, 0, 0, -1, -1, -1, -1);
    MoveOfficer(*db, -1, 2, 1, 1, 1, 1, 1, -1);
    EXPECT_EQ(p.Get(PersonField::courtRank), 12);
    EXPECT_EQ(p.Get(PersonField::loyalty), 77);
    EXPECT_EQ(p.Get(PersonField::stipend), 300);
    EXPECT_EQ(p.Get(PersonField::serviceStartYear), 150);
    EXPECT_EQ(p.Get(PersonField::district), 1);
    EXPECT_EQ(unit.Get(ActionUnitField::district), 1);
    EXPECT_TRUE(unit.InUse());
    EXPECT_TRUE(calls.empty());
}

TEST_F(OfficerMoves, AChangeOfForceResetsHisServiceAndRemembersTheOldForce) {
    CPerson& p = Person(2);
    p.Set(PersonField::courtRank, 12);
    p.Set(PersonField::serviceStartYear, 150);
    p.Set(PersonField::hasActed, 1);
    CActionUnit& unit = *db->GetActionUnitElement().FindFreeActionUnit();
    unit.SetupWithHouse(3, std::array<int32_t, 5>{2, -1, -1, -1, -1}, 0, 1, 1, 3, 0, 0, -1, -1, -1, -1);
    const int before = CountRecollections(*db, 9);
    MoveOfficer(*db, 3, 2, 2, 3, 1, 1, 0, -1);
    EXPECT_TRUE(Called("disband " + std::to_string(unit.GetIndex()) + " quiet 1"));
    EXPECT_EQ(p.Get(PersonField::refusedForce), 0);
    EXPECT_EQ(p.Get(PersonField::courtRank), 255);
    EXPECT_EQ(p.Get(PersonField::serviceStartYear), db->GetCurrentYear());
    EXPECT_EQ(p.Get(PersonField::hasActed), 0);
    EXPECT_EQ(p.Get(PersonField::district), 2);
    EXPECT_EQ(p.GetForceId(), 1);
    EXPECT_EQ(p.Get(PersonField::location), 3);
    EXPECT_EQ(Serving(1), std::vector<int32_t>{});
    EXPECT_EQ(Serving(3), (std::vector<int32_t>{2, 11})) << "the roster is kept in id order";
    EXPECT_GT(p.Get(PersonField::loyalty), 0);
    EXPECT_EQ(CountRecollections(*db, 9), before + 1);
}

// Whichever operation takes an officer out of his force, the unit he works in for it
// ends once; a change of district inside the force leaves it running.
TEST_F(OfficerMoves, EveryChangeOfForceEndsHisUnitOnce) {
    struct Case {
        const char* name;
        bool move;           // MoveOfficer, else ChangeOfficerDistrict straight
        int32_t district;    // the target district
        const char* ending;  // the disband call expected, "" none
    };
    const Case cases[] = {
        {"a move to another force", true, 2, " quiet 0"},
        {"a district change to another force", false, 2, " quiet 1"},
        {"leaving every district", false, -1, " quiet 1"},
        {"a district change inside the force", false, 1, ""},
    };
    for (const Case& c : cases) {
        calls.clear();
        District(1).Set(DistrictField::force, 0);
        CPerson& p = Person(2);
        p.Set(PersonField::district, 0);
        CActionUnit& unit = *db->GetActionUnitElement().FindFreeActionUnit();
        unit.SetupWithHouse(kCommandResearch, std::array<int32_t, 5>{2, -1, -1, -1, -1}, 0, 1, 4, 3, 0, 0, -1, -1,
                            -1, -1);
        const std::string ended = "disband " + std::to_string(unit.GetIndex());
        if (c.move) MoveOfficer(*db, 3, 2, c.district, 1, 1, 0, 1, -1);
        else ChangeOfficerDistrict(*db, 2, c.district, 1, 1, -1);
        int32_t disbands = 0;
        for (const std::string& call : calls) disbands += call.rfind("disband ", 0) == 0 ? 1 : 0;
        if (*c.ending) {
            EXPECT_TRUE(Called(ended + c.ending)) << c.name;
            EXPECT_EQ(disbands, 1) << c.name;
            EXPECT_FALSE(unit.InUse()) << c.name;
        } else {
            EXPECT_EQ(disbands, 0) << c.name;
            EXPECT_TRUE(unit.InUse()) << c.name;
            unit.Release();
        }
        District(1).Set(DistrictField::force, 0);
    }
}

TEST_F(OfficerMoves, OfficersFrom750OnAndNoNewsLeaveNoRecollection) {
    Officer(800, 3, 0, 1);
    const int before = CountRecollections(*db, 9) + CountRecollections(*db, 8);
    MoveOfficer(*db, 3, 800, 2, 3, 1, 1, 0, -1);
    MoveOfficer(*db, 3, 2, 2, 3, 1, 1, 1, -1);
    EXPECT_EQ(CountRecollections(*db, 9) + CountRecollections(*db, 8), before);
    EXPECT_EQ(Person(800).GetForceId(), 1);
}

TEST_F(OfficerMoves, ADeadOfficersTreasuresGoToHisOldForceEvenWithoutATargetDistrict) {
    CItem& item = Item(7);
    item.SetText(ItemField::name, "Sword");
    item.Set(ItemField::ownerPersonId, 2);
    item.Set(ItemField::ownerForceId, -1);
    item.Set(ItemField::value, 10);
    ASSERT_TRUE(item.IsValid());
    SetOfficerStatus(*db, 2, 5, -1, 1);
    ChangeOfficerDistrict(*db, 2, -1, 0, 0, -1);
    EXPECT_EQ(item.Get(ItemField::ownerPersonId), -1);
    EXPECT_EQ(item.Get(ItemField::ownerForceId), 0);
    EXPECT_EQ(Person(2).Get(PersonField::loyalty), 0);
    EXPECT_EQ(Person(2).Get(PersonField::stipend), 0);
    EXPECT_EQ(Person(2).Get(PersonField::district), 127);
}

TEST_F(OfficerMoves, ForeignDistrictFiveIsTakenAndSixMeansTheDistrict) {
    ChangeOfficerDistrict(*db, 2, 2, 1, 1, 5);
    EXPECT_EQ(Person(2).Get(PersonField::foreignDistrict), 5);
    EXPECT_EQ(Person(2).Get(PersonField::district), 127);
    ChangeOfficerDistrict(*db, 2, 2, 1, 1, 6);
    EXPECT_EQ(Person(2).Get(PersonField::foreignDistrict), 255);
    EXPECT_EQ(Person(2).Get(PersonField::district), 2);
}

TEST_F(OfficerMoves, AnOfficerInAnArmyIsNotMoved) {
    Person(2).SetLocationArmy(3);
    MoveOfficer(*db, 4, 2, 2, 3, 1, 1, 1, -1);
    EXPECT_EQ(Person(2).GetStatus(), 3);
    EXPECT_EQ(Person(2).Get(PersonField::district), 0);
    EXPECT_EQ(Person(2).Get(PersonField::location), 2048 + 3);
}

TEST_F(OfficerMoves, AnOfficerGoesBackToHisRuler) {
    // Officer 2 stands free in city 4 but still belongs to district 0.
    SetOfficerStatus(*db, 2, 2, 4, 1);
    UpdateOfficerAllegiance(*db, 2, 0);
    EXPECT_EQ(Person(2).GetStatus(), 3);
    EXPECT_EQ(Person(2).Get(PersonField::location), 0);
    EXPECT_EQ(Serving(0), (std::vector<int32_t>{1, 2}));
}

TEST_F(OfficerMoves, ARulerWithoutOwnNeighboursStillPicksACity) {
    // Ruler 1 is held in city 4; his district's cities 0 and 1 have no neighbours.
    for (int c = 0; c < 2; ++c) Neighbours(c, {});
    SetOfficerStatus(*db, 1, 4, 4, 1);
    UpdateOfficerAllegiance(*db, 1, 0);
    EXPECT_EQ(Person(1).GetStatus(), 3);
    const int32_t place = Person(1).Get(PersonField::location);
    EXPECT_TRUE(place == 0 || place == 1) << place;
    EXPECT_TRUE(Prisoners(4).empty());
}

}  // namespace

namespace {

// A serving officer made a prisoner of another district by the move is
// listed only by the district he now belongs to.
TEST_F(OfficerMoves, AnOfficerCapturedByAMoveIsListedByHisNewDistrict) {
    MoveOfficer(*db, 4, 2, 4, 3, 1, 1, 1, -1);
    EXPECT_EQ(Person(2).GetStatus(), 4);
    EXPECT_EQ(Person(2).Get(PersonField::district), 4);
    EXPECT_TRUE(Captured(0).empty());
    EXPECT_EQ(Captured(4), std::vector<int32_t>{2});
    EXPECT_EQ(Prisoners(3), std::vector<int32_t>{2});
}

// An officer standing in an action unit and taken prisoner by a move into
// another district: the captive lists as the move leaves them equal a rebuild
// from the records and name him in the new district only. Also when the
// district he names was cleared: his force ended while he stood in a city of
// another force.
struct UnitCaptureCase {
    const char* what;
    int target;      // the district he is moved into
    int targetCity;  // the city he is held in
    bool ownForce;   // district 1 (city 1) is made a second district of force 0
    bool forceEnds;  // he stands in city 3 (force 1) when force 0 ends
};

TEST_F(OfficerMoves, AnOfficerInAnActionUnitCapturedByAMoveIsListedByHisNewDistrictOnly) {
    const UnitCaptureCase cases[] = {
        {"into a district of another force", 2, 3, false, false},
        {"into another district of his force", 1, 1, true, false},
        {"after his force ended", 2, 3, false, true},
    };
    for (const UnitCaptureCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.ownForce) {
            CityInDistrict(1, 1);
            District(1).Set(DistrictField::force, 0);
            District(1).Set(DistrictField::viceroy, 1);
            Relink();
        }
        int32_t home = 1;
        if (c.forceEnds) {
            home = 3;
            SetOfficerStatus(*db, 2, 3, home, 1);
            EndForce(*db, 0, 1);
            ASSERT_FALSE(District(0).IsValid());
            ASSERT_EQ(Person(2).Get(PersonField::district), 0);
            ASSERT_TRUE(Person(2).IsServing());
        }
        // Officer 2 of district 0 sets out in a unit of his district.
        CActionUnit& unit = *db->GetActionUnitElement().FindFreeActionUnit();
        unit.SetupWithHouse(3, std::array<int32_t, 5>{2, -1, -1, -1, -1}, 0, home, 1, 3, 0, 0, -1, -1, -1, -1);
        ASSERT_EQ(Person(2).GetActionUnit(), &unit);
        MoveOfficer(*db, 4, 2, c.target, c.targetCity, 1, 1, 1, -1);
        ASSERT_TRUE(Person(2).IsPrisoner());
        ASSERT_EQ(Person(2).Get(PersonField::district), c.target);
        std::vector<std::vector<int32_t>> kept;
        for (int d = 0; d < 40; ++d) kept.push_back(Captured(d));
        RebuildDistrictPrisonerLists(*db);
        std::vector<std::vector<int32_t>> rebuilt;
        for (int d = 0; d < 40; ++d) rebuilt.push_back(Captured(d));
        EXPECT_EQ(kept, rebuilt);
        EXPECT_TRUE(kept[0].empty());
        EXPECT_EQ(kept[static_cast<std::size_t>(c.target)], std::vector<int32_t>{2});
        EXPECT_EQ(Prisoners(c.targetCity), std::vector<int32_t>{2});
    }
}

// A flight ends in the district change alone: the refused force stored on the
// way (or kept from before) stays, for the recruitment refusal reads it.
struct FleeCase {
    const char* what;
    int officer;
    bool free;          // made a free officer without a district first
    int refusedBefore;  // -1: none
    int refusing;       // the force handed to the flight, -1 none
    int refusedAfter;
};

TEST_F(OfficerMoves, FleeingKeepsTheRefusedForce) {
    const FleeCase cases[] = {
        {"serving officer of force 0 refusing force 1", 2, false, -1, 1, 1},
        {"serving officer of force 1 refusing force 2", 11, false, 0, 2, 2},
        {"free officer, refused force 2, nothing to refuse", 30, true, 2, -1, 2},
    };
    for (const FleeCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPerson& p = c.free ? Officer(c.officer, 2, -1, 1) : Person(c.officer);
        if (c.free) Relink();
        p.Set(PersonField::refusedForce, c.refusedBefore);
        const int32_t to = FleeToNeighbourCity(*db, p, c.refusing, 1);
        ASSERT_GE(to, 0);
        EXPECT_TRUE(p.IsFree());
        EXPECT_EQ(p.GetCityId(), to);
        EXPECT_EQ(db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(p.Get(PersonField::district))), nullptr);
        EXPECT_EQ(p.Get(PersonField::refusedForce), c.refusedAfter);
    }
}

}  // namespace
