// Moves, returns, transports and diplomatic missions on a small synthetic
// world with the real unit arrival and turn-back rules: turn counts, roads
// and districts, the arrival reports and their messages, and the negotiation
// operations a mission opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/RuleHooks.h"
#include "graphics/text/EnumNames.h"
#include "strategy/turn/CommandActions.h"
#include "strategy/turn/NegotiationOperations.h"
#include "tests/strategy/turn/TurnWorld.h"

namespace {

// Runs single units through ExecuteUnitCommand, or a force's due units through
// ExecuteDueUnitCommands, then checks the result code and what is left behind: the officer's city,
// his follow-up unit, the recorded messages and sounds. This fixture adds city helpers to the
// world, and Missions below extends it with recording negotiation callbacks. ArrivalReport is also
// driven directly, as Reset, Add, then Show. Tests change the shared world before queuing a unit,
// because the execution reads roads, owners and the player flag from it.
class TravelActions : public TurnWorld {
protected:
    // A second city of force 0's district (the first city's neighbour).
    int32_t OwnSecondCity() {
        const int32_t c = City(city).Get(CityField::neighbours, 0);
        const int32_t d = OwnDistrict();
        // A neighbour that already belongs to force 0 keeps its district. Otherwise both sides of
        // the link are changed, the city's own field and the districts' city lists. The old
        // district is found through the city's field, so it must be looked up before that field is
        // overwritten.
        if (City(c).GetForceId() != 0) {
            if (CDistrict* old = db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(City(c).Get(CityField::district))))
                old->RemoveCity(c);
            City(c).Set(CityField::district, d);
            District(d).AddCity(c);
        }
        return c;
    }
    // Force 1's first city.
    int32_t ForeignCity() {
        for (int32_t c = 0; c < 6; ++c)
            if (City(c).GetForceId() == 1) return c;
        return -1;
    }
    void MakePlayer() { Force(0).Set(ForceField::isPlayer, 1); }
};

TEST_F(TravelActions, AMoveOfThreeTurnsArrivesOnTheThird) {
    const int32_t target = OwnSecondCity();
    const int32_t unit = MakeUnit(kCommandMove, officers[0], target, 3);
    std::vector<int32_t> results;
    // One call stands for one turn: with three turns to go, the first two calls leave the unit
    // under way and the third brings it in.
    for (int i = 0; i < 3; ++i) results.push_back(ExecuteUnitCommand(table, *db, Unit(unit), nullptr));
    EXPECT_EQ(results, (std::vector<int32_t>{1, 1, 0}));
    EXPECT_FALSE(Unit(unit)->InUse());
    EXPECT_EQ(Person(officers[0]).GetCityId(), target);
}

TEST_F(TravelActions, AMoveWithoutARoadTurnsHome) {
    const int32_t target = ForeignCity();
    // The row belongs to the target and is indexed by the city of departure; -1 means no road.
    City(target).DistanceRow()[static_cast<std::size_t>(city)] = -1;
    const int32_t unit = MakeUnit(kCommandMove, officers[0], target, 2);
    // The missing road breaks the move off on the first call, although two turns are still left.
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandBrokenOff);
    // The return is reached through the officer, so the test does not depend on which unit slot
    // carries it.
    const CActionUnit* back = Person(officers[0]).GetActionUnit();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCommand(), kCommandReturn);
    EXPECT_EQ(back->Get(ActionUnitField::target), city);
}

TEST_F(TravelActions, AReturnWhoseTargetIsNotItsOriginIsTurnedHomeAgain) {
    // The last argument is the home city. Here it differs from the target, so even a return that
    // is due does not end at the target.
    const int32_t unit = MakeUnit(kCommandReturn, officers[0], ForeignCity(), 1, city);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandBrokenOff);
    // Target and home agree this time, and a second officer keeps this case apart from the first
    // one's unfinished journey.
    const int32_t home = MakeUnit(kCommandReturn, officers[1], city, 1, city);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(home), nullptr), kCommandDone);
    EXPECT_EQ(Person(officers[1]).GetCityId(), city);
    EXPECT_FALSE(Person(officers[1]).HasActionUnit());
}

TEST_F(TravelActions, AViceroysTransportIntoAnotherDistrictDeliversAndReturns) {
    const int32_t target = ForeignCity();
    ASSERT_TRUE(Person(ruler).IsViceroy());
    // Read before the run, so that the check measures the 500 delivered and not the city's own
    // garrison.
    const int32_t troopsBefore = City(target).Get(CityField::troops);
    const int32_t unit = MakeUnit(kCommandTransport, ruler, target, 1);
    Unit(unit)->Set(ActionUnitField::troops, 500);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_EQ(City(target).Get(CityField::troops), troopsBefore + 500);
    const CActionUnit* back = Person(ruler).GetActionUnit();
    ASSERT_NE(back, nullptr);
    // The viceroy does not stay in the other force's city: the delivery counts as done, yet he is
    // on the road again.
    EXPECT_EQ(back->GetCommand(), kCommandReturn);
}

// The road is looked up from the city the leader stands in, not from the
// unit's home city: a leader the unit still lists may stand in a city away
// from it. With a road from one city and none from the other, the road from
// the leader's city decides, for moves and transports alike.
TEST_F(TravelActions, TheRoadIsTakenFromTheLeadersCityNotTheHomeCity) {
    struct Row {
        int32_t kind;
        bool roadFromLeader;  // else the road runs from the home city only
        int32_t result;
    };
    const Row rows[] = {{kCommandMove, true, kCommandDone},
                        {kCommandMove, false, kCommandBrokenOff},
                        {kCommandTransport, true, kCommandDone},
                        {kCommandTransport, false, kCommandBrokenOff}};
    const int32_t target = OwnSecondCity();
    const int32_t home = ForeignCity();
    ASSERT_NE(home, city);
    ASSERT_NE(home, target);
    int n = 0;
    for (const Row& r : rows) {
        // Each row takes a fresh officer, since an earlier row has moved its own or sent him on
        // another journey.
        const int32_t officer = officers[static_cast<std::size_t>(n++)];
        // Exactly one of the two roads is open in each row, so the result shows which city was
        // looked up.
        City(target).DistanceRow()[static_cast<std::size_t>(city)] = r.roadFromLeader ? 1 : -1;
        City(target).DistanceRow()[static_cast<std::size_t>(home)] = r.roadFromLeader ? -1 : 1;
        const int32_t unit = MakeUnit(r.kind, officer, target, 1, home);
        ASSERT_EQ(Unit(unit)->Get(ActionUnitField::homeCity), home);
        // Set after the unit is made with the other home city, so that the leader's city and the
        // home city differ when the command runs.
        Person(officer).Set(PersonField::location, city);
        ASSERT_EQ(Unit(unit)->GetLeader(), &Person(officer));
        EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), r.result) << r.kind << " " << r.roadFromLeader;
        if (r.kind == kCommandMove && r.result == kCommandDone) {
            EXPECT_EQ(Person(officer).GetCityId(), target);
        }
    }
}

TEST_F(TravelActions, ThePlayersArrivalsAreReportedAfterTheWalk) {
    MakePlayer();
    const int32_t target = OwnSecondCity();
    MakeUnit(kCommandMove, ruler, target, 1);
    MakeUnit(kCommandMove, officers[0], target, 1);
    ExecuteDueUnitCommands(table, *db, 0, nullptr);
    // The ruler and the later arrival at his city share record 0.
    ASSERT_EQ(messages.entries.size(), 1u);
    // Two officers give n0=2. The formatter leaves out numbers that are zero, so no other number
    // was filled in.
    EXPECT_EQ(Head(messages.entries[0].text), "10116 n0=2");
    EXPECT_EQ(messages.entries[0].officerId, ruler);
    // One sound covers both arrivals.
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{29}));
}

TEST_F(TravelActions, OtherForcesArrivalsAreNeverReported) {
    // With force 0 as the player, the silence below comes from force 1 not being the player's, not
    // from a world without a player.
    MakePlayer();
    const int32_t officer = OfficerOf(1);
    MakeUnit(kCommandMove, officer, Person(officer).GetCityId(), 1);
    ExecuteDueUnitCommands(table, *db, 1, nullptr);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.SoundsPlayed().empty());
}

// --- the reports ------------------------------------------------------------------------------------

TEST_F(TravelActions, FiveArrivalsInFiveCitiesListFourCities) {
    ArrivalReport report(false);
    report.Reset();
    // None of these officers is the ruler and none failed, so all five land in record 1.
    for (int32_t c = 0; c < 5; ++c) report.Add(*db, officers[static_cast<std::size_t>(c)], c, false);
    const ArrivalRecord& r = report.Record(1);
    EXPECT_EQ(r.inUse, 1);
    // Only four cities have a slot. The fifth, city 4, is not listed but still counts in
    // distinctCities and officers, which both reach 5.
    EXPECT_EQ(r.cities, (std::array<int32_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(r.counts, (std::array<int32_t, 4>{1, 1, 1, 1}));
    EXPECT_EQ(r.distinctCities, 5);
    EXPECT_EQ(r.officers, 5);
    EXPECT_EQ(r.firstOfficer, officers[0]);
    // The ruler reports although he is not among the arrivals.
    EXPECT_EQ(report.ReportingOfficer(), ruler);
    report.Show(*db);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(Head(messages.entries[0].text), "10117 n0=1 n1=1 n2=1 n3=5 n4=5");
    EXPECT_EQ(messages.entries[0].officerId, 1350);
}

TEST_F(TravelActions, RecordsByRulerAndFailure) {
    struct Case {
        bool ruler, failed;
        int record;
    };
    // The record is 0 for the ruler and 1 for others, plus 2 on failure: another officer who fails
    // gives 1 + 2 = 3.
    const Case cases[] = {{true, false, 0}, {true, true, 2}, {false, false, 1}, {false, true, 3}};
    for (const Case& c : cases) {
        ArrivalReport report(true);
        report.Reset();
        // Entry 0 is the troops and the rest are kinds, shifted by one: the 3 in loads[2] is read
        // back as amounts[1].
        const std::array<int32_t, 8> loads{100, 0, 3, 0, 0, 0, 0, 5};
        report.Add(*db, c.ruler ? ruler : officers[0], 2, c.failed, loads);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(report.Record(i).inUse, i == c.record ? 1 : 0) << c.record;
        EXPECT_EQ(report.Record(c.record).troops, 100);
        EXPECT_EQ(report.Record(c.record).amounts[1], 3);
    }
}

TEST_F(TravelActions, TheTransportReportCountsTroopsAndKinds) {
    ArrivalReport report(true);
    report.Reset();
    report.Add(*db, ruler, 2, false, std::array<int32_t, 8>{100, 0, 3, 0, 0, 0, 0, 5});
    // Same city as the ruler, so this joins his record instead of opening record 1.
    report.Add(*db, officers[0], 2, false, std::array<int32_t, 8>{50, 1, 0, 0, 0, 0, 0, 0});
    report.Show(*db);
    ASSERT_EQ(messages.entries.size(), 1u);
    // Two officers, 100 + 50 troops, and three kinds: loads 2 and 7 from the first delivery, load
    // 1 from the second. The number counts kinds, not their amounts.
    EXPECT_EQ(Head(messages.entries[0].text), "10133 n0=2 n1=150 n2=3");
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{28}));
    // Text 0 names the first kind carried.
    EXPECT_TRUE(messages.entries[0].text.ends_with(std::string(" t0=") + GetSpecialTroopName(0)))
        << messages.entries[0].text;
    messages.entries.clear();
    report.Reset();
    // The name follows the position, not the amount: load 5 is kind 5 - 1 = 4, and the amount
    // merely happens to be 4 too.
    report.Add(*db, ruler, 2, false, std::array<int32_t, 8>{100, 0, 0, 0, 0, 4, 0, 0});
    report.Show(*db);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_TRUE(messages.entries[0].text.ends_with(std::string(" t0=") + GetSpecialTroopName(4)))
        << messages.entries[0].text;
    // Troops alone: no kind, no name.
    messages.entries.clear();
    report.Reset();
    report.Add(*db, ruler, 2, false, std::array<int32_t, 8>{100, 0, 0, 0, 0, 0, 0, 0});
    report.Show(*db);
    ASSERT_EQ(messages.entries.size(), 1u);
    // The formatter writes a text only when it is set and not empty, so a missing t0 means no name
    // was given.
    EXPECT_EQ(messages.entries[0].text.find(" t0="), std::string::npos) << messages.entries[0].text;
}

// --- diplomatic missions ------------------------------------------------------------------------------

struct NegotiationLog {
    // Static because the callbacks are plain functions without an object to write to. It outlives
    // a test, so Missions::SetUp clears it.
    static inline std::vector<std::string> calls;
};
void NoteForce(CGameData&, int32_t force, CActionUnit&, int32_t target, IForceMap*) {
    NegotiationLog::calls.push_back("force " + std::to_string(force) + " " + std::to_string(target));
}
// Recorded under its own word, so a mission to a force that was sent to the tribe operation would
// show up in the log.
void NoteTribe(CGameData&, int32_t force, CActionUnit&, int32_t tribe, IForceMap*) {
    NegotiationLog::calls.push_back("tribe " + std::to_string(force) + " " + std::to_string(tribe));
}

class Missions : public TravelActions {
protected:
    void SetUp() override {
        TravelActions::SetUp();
        NegotiationLog::calls.clear();
        old = SetNegotiationOperations({&NoteForce, &NoteTribe});
    }
    void TearDown() override {
        // The operations are shared by the whole program, so the earlier ones go back before the
        // world is taken down.
        SetNegotiationOperations(old);
        TravelActions::TearDown();
    }
    NegotiationOperations old;
};

TEST_F(Missions, AMissionCountsDownNegotiatesAndComesHome) {
    // For a diplomatic mission the target is a force, here force 1, not a city.
    const int32_t unit = MakeUnit(kCommandDiplomacy, officers[0], 1, 2);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandUnderWay);
    // The arrival pass does not count it down.
    table.arrivalsOnly = 1;
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandUnderWay);
    // The first call took the count from 2 to 1, and the arrivals-only call left it there.
    EXPECT_EQ(Unit(unit)->Get(ActionUnitField::turnsLeft), 1);
    table.arrivalsOnly = 0;
    EXPECT_TRUE(NegotiationLog::calls.empty());
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_EQ(NegotiationLog::calls, (std::vector<std::string>{"force 0 1"}));
    ASSERT_NE(Person(officers[0]).GetActionUnit(), nullptr);
    EXPECT_EQ(Person(officers[0]).GetActionUnit()->GetCommand(), kCommandReturn);
}

TEST_F(Missions, AMissionToAFallenForceTellsOnlyThePlayer) {
    // The computer-run case must come first, because MakePlayer is not undone between the passes.
    for (const bool player : {false, true}) {
        messages.entries.clear();
        if (player) MakePlayer();
        // A force without a ruler counts as fallen.
        Force(2).Set(ForceField::ruler, -1);
        const int32_t unit = MakeUnit(kCommandDiplomacy, officers[1], 2, 1);
        EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandBrokenOff);
        EXPECT_EQ(Heads(), player ? std::vector<std::string>{"10137"} : std::vector<std::string>{});
        EXPECT_TRUE(NegotiationLog::calls.empty());
    }
}

TEST_F(Missions, AMissingNegotiationIsReported) {
    // Empty operations replace the recording ones; TearDown still restores those saved in SetUp.
    SetNegotiationOperations({});
    // Static so that the lambda needs no capture and can be passed as a plain function pointer. It
    // is cleared because it would keep its names if the test ran again.
    static std::vector<std::string> missing;
    missing.clear();
    const MissingRuleHookHandler handler = SetMissingRuleHookHandler([](const char* name) { missing.push_back(name); });
    const int32_t unit = MakeUnit(kCommandDiplomacy, officers[0], 1, 1);
    // The mission still ends as done; the missing operation is only reported through the handler.
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    SetMissingRuleHookHandler(handler);
    // Counts this one name, so reports of other missing hooks would not disturb the check.
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "negotiateWithForce"), 1);
}

}  // namespace
