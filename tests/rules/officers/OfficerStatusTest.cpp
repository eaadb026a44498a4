/*
 * Drives SetOfficerStatus through each pair of old and new status and then through its special
 * cases: no place, places that are not cities, foreign cities, ids out of range and absent hooks.
 * Prepare puts one officer into a known state with matching lists, the call under test changes
 * him, and the test compares his fields, the city lists, one treasure and the logged roster and
 * captive operations. City lists live in the world data, while rosters and captives are kept by
 * fakes that write to a shared log. A test that compares the log after Prepare should clear its
 * calls first.
 */
#include <gtest/gtest.h>

#include <string>

#include "rules/officers/OfficerStatus.h"
#include "tests/data/SmallWorld.h"

namespace {

constexpr int kOfficer = 200;
constexpr int kCityA = 1;  // the old place
constexpr int kCityB = 3;  // the new place
constexpr int kDistrict = 0;
constexpr int kTreasure = 2;
// The place an officer holds once he is dead; it belongs to no city.
constexpr int kNowhere = 8191;
constexpr int kMonth = 77;

class OfficerStatus : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        InstallListFakes();
        db->SetProgress(ProgressField::monthCounter, kMonth);
    }

    // The officer in his old status at city A, in the list of that status.
    void Prepare(int oldStatus) {
        // Prepare runs many times on one world, so traces of the previous case are removed from
        // both cities and from the fakes first. It does not clear log.calls.
        for (int city : {kCityA, kCityB})
            for (int l = 0; l < 4; ++l) City(city).RemoveOfficerFromList(static_cast<CityOfficerList>(l), kOfficer);
        log.rosters.clear();
        log.captives.clear();
        const int where = kCityA;
        Officer(kOfficer, oldStatus, kDistrict, where);
        // Differs from kMonth, so a test can tell a fresh stamp from an untouched one.
        Person(kOfficer).Set(PersonField::statusMonth, 5);
        // State 3 is one that the marking does not write, since the table shows only 0 and 1 as
        // new values. A 3 afterwards therefore means untouched.
        Treasure(kTreasure, kOfficer, 3);
        switch (oldStatus) {
            case 1: City(kCityA).AddOfficerToList(CityOfficerList::Undiscovered, kOfficer); break;
            case 2: City(kCityA).AddOfficerToList(CityOfficerList::Free, kOfficer); break;
            // Written straight into the fake's set and not through a hook, so the setup itself
            // logs no operation.
            case 3: log.rosters[kCityA].insert(kOfficer); break;
            case 4:
                City(kCityA).AddOfficerToList(CityOfficerList::Prisoners, kOfficer);
                log.captives[kDistrict].insert(kOfficer);
                break;
            default: break;
        }
    }

    // Where the officer stands in the lists of cities A and B: "A3 B1" etc.
    std::string Lists() {
        // City A comes before B and lower lists before higher ones, so the text is the same for
        // the same state. An officer left in two lists shows up as two entries, which no table row
        // expects.
        std::string s;
        for (int c : {kCityA, kCityB})
            for (int l = 1; l <= 3; ++l)
                if (City(c).ListHasOfficer(static_cast<CityOfficerList>(l), kOfficer))
                    s += std::string(s.empty() ? "" : " ") + (c == kCityA ? "A" : "B") + std::to_string(l);
        return s;
    }
};

struct Cell {
    int oldStatus, newStatus;
    int status;          // afterwards
    int location;        // afterwards
    const char* lists;   // city lists 1-3 of A and B afterwards
    // Sign, roster kind with its number, then the officer: "-r1:200 +c0:200" takes officer 200 off
    // the roster of city 1 and then makes him a captive of district 0. The order counts.
    const char* calls;   // roster and captive operations
    // Follows the new status alone, even where the change is refused: 0 and 1 give 0, 2 and 3 give
    // 1, while 4 and 5 leave the 3.
    int treasure;        // treasure state afterwards (3: untouched)
    // True for new status 4 in each row, including those where the officer keeps his old status.
    bool stamped;        // statusMonth holds the month
};

// Every cell of the transition table with place = city B (old place city A).
constexpr Cell kCells[] = {
    // old 0: not yet appeared
    {0, 0, 0, kCityB, "", "", 0, false},
    {0, 1, 1, kCityB, "B3", "", 0, false},
    {0, 2, 0, kCityA, "", "", 1, false},
    {0, 3, 3, kCityB, "", "+r3:200", 1, false},
    {0, 4, 0, kCityA, "", "", 3, true},
    {0, 5, 5, kNowhere, "", "", 3, false},
    // old 1: undiscovered (list 3 of A)
    {1, 0, 1, kCityA, "A3", "", 0, false},
    {1, 1, 1, kCityB, "B3", "", 0, false},
    {1, 2, 2, kCityB, "B2", "", 1, false},
    {1, 3, 3, kCityB, "", "+r3:200", 1, false},
    {1, 4, 1, kCityA, "A3", "", 3, true},
    {1, 5, 5, kNowhere, "", "", 3, false},
    // old 2: free (list 2 of A)
    {2, 0, 2, kCityA, "A2", "", 0, false},
    {2, 1, 1, kCityB, "B3", "", 0, false},
    {2, 2, 2, kCityB, "B2", "", 1, false},
    {2, 3, 3, kCityB, "", "+r3:200", 1, false},
    {2, 4, 2, kCityA, "A2", "", 3, true},
    {2, 5, 5, kNowhere, "", "", 3, false},
    // old 3: serving (roster of A)
    {3, 0, 3, kCityA, "", "", 0, false},
    {3, 1, 1, kCityB, "B3", "-r1:200", 0, false},
    {3, 2, 2, kCityB, "B2", "-r1:200", 1, false},
    {3, 3, 3, kCityB, "", "-r1:200 +r3:200", 1, false},
    {3, 4, 4, kCityB, "B1", "-r1:200 +c0:200", 3, true},
    {3, 5, 5, kNowhere, "", "-r1:200", 3, false},
    // old 4: prisoner (list 1 of A, captive of district 0)
    {4, 0, 4, kCityA, "A1", "", 0, false},
    {4, 1, 4, kCityA, "A1", "", 0, false},
    {4, 2, 2, kCityB, "B2", "-c0:200", 1, false},
    {4, 3, 3, kCityB, "", "-c0:200 +r3:200", 1, false},
    {4, 4, 4, kCityB, "B1", "", 3, true},
    {4, 5, 5, kNowhere, "", "-c0:200", 3, false},
    // old 5: dead (a stale place A, in no list)
    {5, 0, 0, kCityB, "", "", 0, false},
    {5, 1, 1, kCityB, "B3", "", 0, false},
    {5, 2, 2, kCityB, "B2", "", 1, false},
    {5, 3, 3, kCityB, "", "+r3:200", 1, false},
    {5, 4, 5, kCityA, "", "", 3, true},
    {5, 5, 5, kNowhere, "", "", 3, false},
    // old 6: none
    {6, 0, 6, kCityA, "", "", 0, false},
    {6, 1, 6, kCityA, "", "", 0, false},
    {6, 2, 6, kCityA, "", "", 1, false},
    {6, 3, 6, kCityA, "", "", 1, false},
    {6, 4, 6, kCityA, "", "", 3, true},
    {6, 5, 6, kNowhere, "", "", 3, false},
};

TEST_F(OfficerStatus, EveryCellOfTheTransitionTable) {
    for (const Cell& c : kCells) {
        SCOPED_TRACE(testing::Message() << "old " << c.oldStatus << " new " << c.newStatus);
        Prepare(c.oldStatus);
        log.calls.clear();
        // Some pairs are refused: from 0 to 2 the officer keeps status 0 and his place in city A,
        // yet his treasure is still marked 1.
        SetOfficerStatus(*db, kOfficer, c.newStatus, kCityB, 1);
        CPerson& p = Person(kOfficer);
        EXPECT_EQ(p.GetStatus(), c.status);
        EXPECT_EQ(p.Get(PersonField::location), c.location);
        EXPECT_EQ(Lists(), c.lists);
        EXPECT_EQ(log.Joined(), c.calls);
        EXPECT_EQ(Item(kTreasure).Get(ItemField::state), c.treasure);
        EXPECT_EQ(p.Get(PersonField::statusMonth), c.stamped ? kMonth : 5);
    }
    // Seven old statuses times six new ones make 42 rows; a dropped row would otherwise go
    // unnoticed.
    EXPECT_EQ(std::size(kCells), static_cast<std::size_t>(kStatusRows * kStatusColumns));
}

TEST_F(OfficerStatus, TheTableNamesEveryCellAndNothingOutside) {
    for (int o = 0; o < kStatusRows; ++o)
        for (int n = 0; n < kStatusColumns; ++n)
            EXPECT_NE(StatusTransitionAt(o, n).step, StatusStep::None) << o << "," << n;
    // Status 6 exists as an old status but not as a new one, so the valid ranges are 0 to 6 and 0
    // to 5. Anything beyond them yields the None step.
    EXPECT_EQ(StatusTransitionAt(7, 0).step, StatusStep::None);
    EXPECT_EQ(StatusTransitionAt(0, 6).step, StatusStep::None);
    EXPECT_EQ(StatusTransitionAt(-1, 0).step, StatusStep::None);
    // The lettered steps with a list carry it.
    EXPECT_EQ(StatusTransitionAt(1, 2).list, 3);
    // The list is the one the officer leaves: 2 is the free list, just as 3 above is the
    // undiscovered one.
    EXPECT_EQ(StatusTransitionAt(2, 5).list, 2);
}

TEST_F(OfficerStatus, OutsideStatusesAndIdsChangeNothing) {
    Prepare(3);
    SetOfficerStatus(*db, kOfficer, 6, kCityB, 1);
    SetOfficerStatus(*db, kOfficer, -1, kCityB, 1);
    SetOfficerStatus(*db, -1, 2, kCityB, 1);
    SetOfficerStatus(*db, 1500, 2, kCityB, 1);
    EXPECT_EQ(Person(kOfficer).GetStatus(), 3);
    EXPECT_EQ(Person(kOfficer).Get(PersonField::location), kCityA);
    // The log was not cleared after Prepare, so this also confirms that the setup logs nothing.
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(OfficerStatus, ServingKeepsHisRostersWithoutAPlace) {
    Prepare(3);
    log.calls.clear();
    // Place -1 means none given. He stays on his roster in city A without being removed and added
    // again, but his treasure is still marked.
    SetOfficerStatus(*db, kOfficer, 3, -1, 1);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(Person(kOfficer).Get(PersonField::location), kCityA);
    EXPECT_EQ(Item(kTreasure).Get(ItemField::state), 1);
}

TEST_F(OfficerStatus, CapturedInAnActionUnitWithoutAPlace) {
    Prepare(3);
    CActionUnit& u = Unit(7);
    u.SetRaw(ActionUnitField::command, kCommandMove);
    u.Set(ActionUnitField::homeCity, kCityA);
    // Units have place codes from 256 on, so unit 7 is 263. No city can be read from that
    // directly; the home city set above supplies it.
    Person(kOfficer).SetLocationActionUnit(7);
    log.calls.clear();
    SetOfficerStatus(*db, kOfficer, 4, -1, 0);
    CPerson& p = Person(kOfficer);
    EXPECT_EQ(p.GetStatus(), 4);
    EXPECT_EQ(p.Get(PersonField::location), 256 + 7);  // his place stays the unit
    EXPECT_EQ(Lists(), "A1");                            // the unit's city holds him
    EXPECT_EQ(log.Joined(), "-r1:200 +c0:200");
    EXPECT_EQ(p.Get(PersonField::statusMonth), kMonth);
}

TEST_F(OfficerStatus, PlaceOutsideACityFallsBackToTheOldCity) {
    struct Case {
        int oldStatus, newStatus;
        const char* lists;
    };
    for (const Case& c : {Case{3, 2, "A2"}, Case{3, 4, "A1"}, Case{4, 2, "A2"}, Case{4, 4, "A1"}}) {
        SCOPED_TRACE(testing::Message() << c.oldStatus << "->" << c.newStatus);
        Prepare(c.oldStatus);
        // Neither a city nor a foreign city, so the officer is listed in the city he was in before
        // and his place is not overwritten with the code.
        SetOfficerStatus(*db, kOfficer, c.newStatus, 2048 + 5, 0);  // an army code
        EXPECT_EQ(Person(kOfficer).Get(PersonField::location), kCityA);
        EXPECT_EQ(Lists(), c.lists);
    }
}

TEST_F(OfficerStatus, MovesWithoutAPlaceOnlyMarkTreasures) {
    Prepare(1);
    SetOfficerStatus(*db, kOfficer, 1, -1, 1);
    EXPECT_EQ(Lists(), "A3");
    EXPECT_EQ(Item(kTreasure).Get(ItemField::state), 0);
    Prepare(4);
    SetOfficerStatus(*db, kOfficer, 4, -1, 1);
    EXPECT_EQ(Lists(), "A1");
    EXPECT_EQ(Item(kTreasure).Get(ItemField::state), 3);
    // For a prisoner the month is stamped as well, although neither his place nor his list
    // changes.
    EXPECT_EQ(Person(kOfficer).Get(PersonField::statusMonth), kMonth);
}

TEST_F(OfficerStatus, ForeignCityRosters) {
    // Serving in foreign city 0 (place 64), moved into city B.
    Prepare(3);
    // Foreign cities have place codes from 64 on. The place decides which roster he leaves: f0 is
    // logged, although the fake still holds him under city A.
    Person(kOfficer).Set(PersonField::location, 64);
    log.calls.clear();
    SetOfficerStatus(*db, kOfficer, 3, kCityB, 1);
    EXPECT_EQ(log.Joined(), "-f0:200 +r3:200");
    // Joining in foreign city 1 (place 65).
    Prepare(2);
    log.calls.clear();
    SetOfficerStatus(*db, kOfficer, 3, 65, 1);
    EXPECT_EQ(log.Joined(), "+f1:200");
    EXPECT_EQ(Person(kOfficer).Get(PersonField::location), 65);
    EXPECT_EQ(GetOfficerForeignCityId(*db, kOfficer), 1);
    // The two queries exclude each other: an officer in a foreign city has no ordinary city id.
    EXPECT_EQ(GetOfficerCityId(*db, kOfficer), -1);
}

TEST_F(OfficerStatus, TreasuresOfOtherOwnersAndEmptySlotsStay) {
    Prepare(2);
    // Owned by the next officer id; its state must survive, so marking has to compare the owner.
    Treasure(3, kOfficer + 1, 3);
    CItem& unnamed = Item(1);
    // This item has the right owner and starts at 2, so it would turn to 1 if ownership alone
    // decided.
    unnamed.Set(ItemField::ownerPersonId, kOfficer);
    unnamed.SetText(ItemField::name, "");
    unnamed.Set(ItemField::state, 2);
    SetOfficerStatus(*db, kOfficer, 3, kCityB, 1);
    EXPECT_EQ(Item(kTreasure).Get(ItemField::state), 1);
    EXPECT_EQ(Item(3).Get(ItemField::state), 3);
    EXPECT_EQ(unnamed.Get(ItemField::state), 2);
}

TEST_F(OfficerStatus, CityQueries) {
    Prepare(3);
    EXPECT_EQ(GetOfficerCityId(*db, kOfficer), kCityA);
    // His place still names city A, so the -1 comes from the status and not from a missing place.
    Person(kOfficer).Set(PersonField::status, 5);
    EXPECT_EQ(GetOfficerCityId(*db, kOfficer), -1);
    Person(kOfficer).Set(PersonField::status, 6);
    EXPECT_EQ(GetOfficerCityId(*db, kOfficer), -1);
    EXPECT_EQ(GetOfficerCityId(*db, -1), -1);
    EXPECT_EQ(GetOfficerCityId(*db, 1500), -1);
    Person(kOfficer).Set(PersonField::status, 2);
    // The query takes the officer id from this progress field; with -1 in it there is nobody to
    // locate.
    db->SetProgress(ProgressField::emperor, kOfficer);
    EXPECT_EQ(GetProgressOfficerCityId(*db), kCityA);
    db->SetProgress(ProgressField::emperor, -1);
    EXPECT_EQ(GetProgressOfficerCityId(*db), -1);
}

TEST_F(OfficerStatus, TheStampIsClamped) {
    Prepare(0);
    // Written raw to get a month that reads as negative. The stamp must become 0, which also
    // differs from the 5 set by Prepare.
    WriteFieldRaw(db->ProgressBlock().data(), ProgressField::monthCounter, 0xFFFFu);  // reads -1
    SetOfficerStatus(*db, kOfficer, 4, -1, 1);
    EXPECT_EQ(Person(kOfficer).Get(PersonField::statusMonth), 0);
}

TEST_F(OfficerStatus, AMissingRosterOperationIsReported) {
    SetRuleHooks(RuleHooks{});
    // Static because the handler captures nothing; it outlives a single run of the test, so it is
    // cleared before use.
    static std::vector<std::string> missing;
    missing.clear();
    SetMissingRuleHookHandler([](const char* op) { missing.emplace_back(op); });
    // The counter is compared with its earlier value, since it may already hold reports from
    // before.
    const uint32_t before = CountMissingRuleHooks();
    Prepare(2);
    SetOfficerStatus(*db, kOfficer, 3, kCityB, 1);
    // The absent operation does not stop the change: the status is still written. Going from free
    // to serving needs one roster call, hence exactly one report.
    EXPECT_EQ(Person(kOfficer).GetStatus(), 3);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "AddOfficerToCity");
    EXPECT_EQ(CountMissingRuleHooks(), before + 1);
}

}  // namespace
