// The move command on the standard world: the check's reasons in order, the
// officer and target lists, the viceroy rule, the last-officer question, the
// units and the one notice of an order, silent AI and quiet orders, and bad
// decisions that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "rules/forces/DistrictLife.h"
#include "rules/forces/SecretPlanOfficers.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/DiplomacyOrders.h"
#include "strategy/commands/ForeignTribeOrders.h"
#include "strategy/commands/MoveOrders.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/commands/EnvoyWorld.h"

namespace {

// Runs the move command's checks, lists and orders against one world and compares the return
// codes, units, notices, sounds and saved bytes with what each test expects. The inherited db,
// messages and sound are the shared state: orders write to db, and the notices and calls they
// cause pile up in the two recorders until a test clears them. Without MakePlayer the force is
// computer-run and its orders are silent, so tests that expect a notice call it first. Decision
// builds the full record for orders whose count or officers a test wants to distort, while
// SendAway only empties a city.
class MoveOrders : public EnvoyWorld {
protected:
    // Sends the officers away quietly (a move is not a command they may take).
    void SendAway(const std::vector<int32_t>& ids, int32_t target) {
        // A failed ASSERT in a helper leaves only the helper, so the calling test runs on. The
        // tests therefore check the free list afterwards where it matters.
        ASSERT_TRUE(IssueMoveOrders(*db, ids, target, 3, 1));
    }
    MoveDecision Decision(const std::vector<int32_t>& ids, int32_t target, int32_t turns, int32_t quiet) {
        MoveDecision d;
        // Nothing here bounds the copy: ids must not hold more entries than the record's officers
        // array. Slots past the end of ids keep their default and are covered by count.
        for (std::size_t i = 0; i < ids.size(); ++i) d.officers[i] = ids[i];
        d.count = static_cast<int32_t>(ids.size());
        d.targetCity = target;
        d.turns = turns;
        d.quiet = quiet;
        return d;
    }
};

TEST_F(MoveOrders, CheckReasonsInPrecedenceOrder) {
    CommandReason reason;
    EXPECT_EQ(CheckIdouCommand(*db, 0, &reason), 1);
    EXPECT_EQ(CheckIdouCommand(*db, 0, nullptr), 1);
    // Ids that name no city: 0, and the previous reason stays.
    SetCommandReasonText(reason, "keep");
    for (int32_t bad : {-1, 40, 1000}) {
        EXPECT_EQ(CheckIdouCommand(*db, bad, &reason), 0) << bad;
        EXPECT_STREQ(reason.text.data(), "keep");
    }
    // No city within reach: 10276.
    for (int32_t& d : City(0).RouteDistanceRow()) d = d == 0 ? 0 : -1;
    // The loop above keeps only the zero entry of city 0's row and sets the rest to -1. Officers
    // are still free there, so reach is the only reason left to report.
    EXPECT_EQ(CheckIdouCommand(*db, 0, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10276);
    // Nobody free to go comes first: 10275.
    SendAway(Free(0), 1);
    // Both conditions now hold, nobody free and nothing in reach, so the answer shows which is
    // tested first. The order to city 1 went through despite the -1 in the row: issuing does not
    // repeat the reach test.
    EXPECT_EQ(CheckIdouCommand(*db, 0, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10275);
    EXPECT_EQ(CheckIdouCommand(*db, 0, nullptr), 0);
}

TEST_F(MoveOrders, ALoneViceroyMustReachACityOfHisDistrict) {
    const std::vector<int32_t> nine = Free(9);
    ASSERT_GE(nine.size(), 2u);
    const int32_t viceroy = nine[0];
    const int32_t district = CreateDistrict(*db, viceroy, 0, std::vector<int32_t>{9});
    ASSERT_GE(district, 0);
    ASSERT_TRUE(Person(viceroy).IsViceroy());
    SendAway(std::vector<int32_t>(nine.begin() + 1, nine.end()), 0);
    // The viceroy has to be the only free officer, since any other could go to city 0, 1 or 8 and
    // the check would pass without touching his rule.
    ASSERT_EQ(Free(9), std::vector<int32_t>{viceroy});
    // Cities 0, 1 and 8 are within reach, all of district 0.
    CommandReason reason;
    EXPECT_EQ(CheckIdouCommand(*db, 9, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10276);
    // One reachable city in his own district is enough to turn the answer to 1. It is put back
    // below so that the last check again has no such city.
    City(8).Set(CityField::district, district);
    EXPECT_EQ(CheckIdouCommand(*db, 9, &reason), 1);
    City(8).Set(CityField::district, 0);
    // A lone officer who is no viceroy may go anywhere.
    CancelOfficerCommand(*db, nine[1]);  // back in city 9
    SendAway({viceroy}, 0);
    // The viceroy's order to city 0 succeeded although the check had refused the city, so the
    // district rule lives in the check and not in IssueMoveOrders.
    ASSERT_EQ(Free(9), std::vector<int32_t>{nine[1]});
    EXPECT_EQ(CheckIdouCommand(*db, 9, &reason), 1);
}

TEST_F(MoveOrders, OfficersFreeFirstThenAblestThenById) {
    std::vector<int32_t> free = Free(8);
    ASSERT_GE(free.size(), 4u);
    // The ablest officer works at a facility (still listed, but last).
    int32_t ablest = free[0];
    // The strict comparison keeps the first of several equally able officers.
    for (int32_t id : free)
        if (Person(id).GetAbilitySum() > Person(ablest).GetAbilitySum()) ablest = id;
    ASSERT_NE(CreateCollectGoldCommand(*db, {ablest, 8 * 12}), nullptr);
    std::vector<int32_t> listed(1500);
    listed.resize(static_cast<std::size_t>(ListMoveOfficers(*db, 8, listed)));
    std::vector<int32_t> sortedListed = listed, sortedFree = free;
    std::sort(sortedListed.begin(), sortedListed.end());
    std::sort(sortedFree.begin(), sortedFree.end());
    // Sorted copies compare membership alone. The free list was taken before the facility order,
    // so equality proves that the busy officer is still listed.
    EXPECT_EQ(sortedListed, sortedFree);
    EXPECT_NE(listed.front(), ablest);
    for (std::size_t i = 0; i + 1 < listed.size(); ++i) {
        const CPerson& a = Person(listed[i]);
        const CPerson& b = Person(listed[i + 1]);
        const bool busyA = a.HasActionUnit(), busyB = b.HasActionUnit();
        // False sorts before true, so free officers precede busy ones; ability falls within each
        // group and ids rise within equal ability. The id test is strict, so an officer listed
        // twice in a row fails too.
        EXPECT_TRUE(busyA < busyB || (busyA == busyB && (a.GetAbilitySum() > b.GetAbilitySum() ||
                                                         (a.GetAbilitySum() == b.GetAbilitySum() && a.GetId() < b.GetId()))))
            << a.GetId() << " " << b.GetId();
    }
    // A short output takes the first officers only.
    std::vector<int32_t> two(2);
    EXPECT_EQ(ListMoveOfficers(*db, 8, two), 2);
    EXPECT_EQ(two[0], listed[0]);
    EXPECT_EQ(ListMoveOfficers(*db, 40, two), 0);
}

TEST_F(MoveOrders, TargetsNearestFirstTiesById) {
    ParamScope turnsPerStep(48, 1);
    std::array<int32_t, 40> out{};
    ASSERT_EQ(ListMoveTargets(*db, 8, out), 3);  // steps: 0 one, 1 two, 9 one
    EXPECT_EQ((std::vector<int32_t>{out[0], out[1], out[2]}), (std::vector<int32_t>{0, 9, 1}));
    // City 0 goes from one step to three, which gives 9 (1), 1 (2), 0 (3). The order follows the
    // row of the city being left, and the count stays at three.
    City(8).RouteDistanceRow()[0] = 3;
    ASSERT_EQ(ListMoveTargets(*db, 8, out), 3);
    EXPECT_EQ((std::vector<int32_t>{out[0], out[1], out[2]}), (std::vector<int32_t>{9, 1, 0}));
    ASSERT_EQ(ListMoveTargets(*db, 10, out), 2);
    EXPECT_EQ((std::vector<int32_t>{out[0], out[1]}), (std::vector<int32_t>{18, 19}));
    EXPECT_EQ(ListMoveTargets(*db, -1, out), 0);
}

TEST_F(MoveOrders, ATargetInAnotherDistrictExcludesViceroys) {
    const int32_t other = CreateDistrict(*db, Free(9)[0], 0, std::vector<int32_t>{9});
    ASSERT_GE(other, 0);
    std::vector<int32_t> ids(1500);
    ids.resize(static_cast<std::size_t>(ListMoveOfficers(*db, 0, ids)));
    ASSERT_NE(std::find(ids.begin(), ids.end(), 0), ids.end());  // the ruler leads district 0
    std::vector<SortListEntry> items;
    for (int32_t id : ids) items.push_back({id, 1, 1});
    struct Case {
        int32_t target;
        int32_t excluded;
    };
    // The same items go through all the cases, so the order matters: target 9 disables officer 0,
    // target 1 must enable him again, no target leaves him enabled, and the second 9 must disable
    // him once more.
    for (const Case c : {Case{9, 1}, Case{1, 0}, Case{-1, 0}, Case{9, 1}}) {
        EXPECT_EQ(ApplyMoveTarget(*db, 0, c.target, items), c.excluded) << c.target;
        for (const SortListEntry& e : items) {
            const bool out = c.excluded && e.value == 0;
            EXPECT_EQ(e.enabled, out ? 0 : 1) << c.target << " " << e.value;
            // An excluded officer must also lose his selection, or he would stay chosen while
            // disabled.
            if (out) {
                EXPECT_EQ(e.selected, 0);
            }
        }
        EXPECT_EQ(MoveTargetExcludesOfficer(*db, 0, c.target, 0), c.excluded == 1);
        EXPECT_FALSE(MoveTargetExcludesOfficer(*db, 0, c.target, ids.back()));
    }
}

// The last argument is the number of officers leaving. If eight were free, sending eight from the
// player's frontier city would ask and sending seven would not.
TEST_F(MoveOrders, TakingTheLastOfficersOfAFrontierCityAsksFirst) {
    const int32_t here = static_cast<int32_t>(Free(8).size());
    EXPECT_FALSE(MoveLeavesCityUnguarded(*db, 8, here));  // computer-run force
    MakePlayer();
    EXPECT_TRUE(MoveLeavesCityUnguarded(*db, 8, here));
    EXPECT_FALSE(MoveLeavesCityUnguarded(*db, 8, here - 1));
    // City 0 borders only its own force's cities.
    EXPECT_FALSE(MoveLeavesCityUnguarded(*db, 0, static_cast<int32_t>(Free(0).size())));
    EXPECT_FALSE(MoveLeavesCityUnguarded(*db, 40, 1));
}

TEST_F(MoveOrders, ThreeOfficersGiveThreeUnitsAndOneNotice) {
    MakePlayer();
    const std::vector<int32_t> free = Free(8);
    const std::vector<int32_t> three(free.begin(), free.begin() + 3);
    const int32_t unitsBefore = UnitsInUse();
    // The pick works on its own copy, so the officers in the order stay as they were. Speaker and
    // expected sounds are worked out before the order changes the world.
    std::vector<int32_t> group = three;
    const int32_t speaker = PickSeniorOfficer(*db, group);
    const std::vector<std::string> expectedSound = VoiceThenSound(speaker);
    ASSERT_TRUE(IssueMoveOrders(*db, Decision(three, 9, 2, 0)));
    EXPECT_EQ(UnitsInUse() - unitsBefore, 3);
    for (int32_t id : three) {
        const CActionUnit* unit = Person(id).GetActionUnit();
        ASSERT_NE(unit, nullptr) << id;
        EXPECT_EQ(unit->GetCommand(), kCommandMove);
        // Officers do not share a unit: each is member 0 of his own, and the other four places
        // stay empty.
        EXPECT_EQ(unit->GetMemberId(0), id);
        for (int m = 1; m < 5; ++m) EXPECT_TRUE(unit->IsNone(ActionUnitField::members, m));
        EXPECT_EQ(unit->Get(ActionUnitField::district), 0);
        EXPECT_EQ(unit->Get(ActionUnitField::homeCity), 8);
        EXPECT_EQ(unit->Get(ActionUnitField::target), 9);
        EXPECT_EQ(unit->Get(ActionUnitField::turnsLeft), 2);
    }
    EXPECT_EQ(Texts(), std::vector<std::string>{"10278 P0=" + std::to_string(speaker) + " P1=0 C0=9 n0=3"});
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Speaker);
    // Compares addresses, so the notice must point at the world's own record and not at a copy.
    EXPECT_EQ(messages.entries[0].officer, &Person(speaker));
    EXPECT_EQ(SoundCalls(), expectedSound);
}

TEST_F(MoveOrders, QuietAndComputerRunOrdersSayNothing) {
    const std::vector<int32_t> free = Free(8);
    const int32_t unitsBefore = UnitsInUse();
    ASSERT_TRUE(IssueMoveOrders(*db, Decision({free[0]}, 9, 2, 0)));  // computer-run force
    MakePlayer();
    ASSERT_TRUE(IssueMoveOrders(*db, Decision({free[1], free[2]}, 9, 2, 1)));
    // One unit from the computer-run order and two from the quiet one. Without this count, orders
    // that did nothing would pass as silent.
    EXPECT_EQ(UnitsInUse() - unitsBefore, 3);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.calls.empty());
}

TEST_F(MoveOrders, CountsAreHeldAndRepeatedOrMissingOfficersSkipped) {
    MakePlayer();
    const std::vector<int32_t> free = Free(8);
    ASSERT_FALSE(Person(1499).IsValid());
    const int32_t unitsBefore = UnitsInUse();
    // Six entries leave two officers: -1 and 1500 are no usable ids, 1499 is an empty record, and
    // the second free[0] is a repeat. Both the units and n0 count only those two.
    MoveDecision d = Decision({free[0], -1, free[0], 1499, 1500, free[1]}, 9, 2, 0);
    ASSERT_TRUE(IssueMoveOrders(*db, d));
    EXPECT_EQ(UnitsInUse() - unitsBefore, 2);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_NE(Texts()[0].find(" n0=2"), std::string::npos);
    // A count past the record's capacity reads the whole record only.
    CancelOfficerCommand(*db, free[0]);
    // Cancelling both orders brings the unit count back to unitsBefore, so the next difference
    // starts from zero.
    CancelOfficerCommand(*db, free[1]);
    messages.entries.clear();
    d = Decision({}, 9, 2, 0);
    d.officers.fill(-1);
    // The only officer sits in the last slot, so the order succeeds only if the huge count is cut
    // to the capacity itself and not to anything smaller.
    d.officers[kMoveDecisionCapacity - 1] = free[2];
    d.count = 1 << 30;
    ASSERT_TRUE(IssueMoveOrders(*db, d));
    EXPECT_EQ(UnitsInUse() - unitsBefore, 1);
    EXPECT_NE(Texts()[0].find(" n0=1"), std::string::npos);
}

TEST_F(MoveOrders, BadDecisionsAndAFullUnitTableChangeNothing) {
    MakePlayer();
    const std::vector<int32_t> free = Free(8);
    struct Case {
        const char* what;
        std::vector<int32_t> ids;
        int32_t count;
        int32_t target;
        bool full;
    };
    const Case cases[] = {
        {"target -1", {free[0]}, 1, -1, false},
        {"target 40", {free[0]}, 1, 40, false},
        {"no officer", {-1, 1499, 1500, 70000}, 4, 9, false},
        {"negative count", {free[0]}, -3, 9, false},
        {"full table", {free[0], free[1]}, 2, 9, true},
    };
    for (const Case& c : cases) {
        // The filled table is never emptied again, so this case has to stay last. The snapshot
        // follows the filling, which keeps the filler units out of the comparison.
        if (c.full) FillUnitTable();
        const std::vector<uint8_t> before = SavedBytes();
        MoveDecision d = Decision(c.ids, c.target, 2, 0);
        // Replaces the count taken from ids, which could never be negative.
        d.count = c.count;
        EXPECT_FALSE(IssueMoveOrders(*db, d)) << c.what;
        // Comparing all saved bytes also catches a refused order that had already written part of
        // its changes.
        EXPECT_EQ(SavedBytes(), before) << c.what;
        EXPECT_TRUE(messages.entries.empty()) << c.what;
        EXPECT_TRUE(sound.calls.empty()) << c.what;
    }
}

TEST_F(MoveOrders, EveryCheckOnEveryCityLeavesTheSavedBytesUnchanged) {
    MakePlayer();
    MakeTribes();
    const std::vector<int32_t> free = Free(8);
    ASSERT_TRUE(IssueDiplomacyOrder(*db, {free[0], 8, 3, 2, -1, -1, -1}));
    ASSERT_TRUE(IssueForeignTribeOrder(*db, {free[1], 8, 2, 3, -1, -1}));
    // The two orders above give the checks existing units to look at. Whatever they recorded is
    // dropped here, and the snapshot comes after them, so later differences can only come from the
    // checks.
    messages.entries.clear();
    sound.calls.clear();
    const std::vector<uint8_t> before = SavedBytes();
    CommandReason reason;
    int32_t available = 0;
    for (int32_t c = -1; c <= 40; ++c) {
        available += CheckIdouCommand(*db, c, &reason);
        available += CheckGaikouCommand(*db, c, &reason);
        available += CheckIminzokuCommand(*db, c, &reason);
    }
    // Proves that many checks got as far as a positive answer; if they had all refused at once,
    // the unchanged bytes would say little.
    EXPECT_GT(available, 40);
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.calls.empty());
}

}  // namespace
