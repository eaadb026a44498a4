// The summons command on the standard world: the check's reasons, who may be
// called (the viceroy rule), the candidates' order, the border-city question,
// the units and the one notice, and decisions that name nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Person.h"
#include "rules/forces/Distances.h"
#include "rules/forces/DistrictLife.h"
#include "rules/forces/SecretPlanOfficers.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/MoveOrders.h"
#include "strategy/commands/personnel/Summons.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/commands/EnvoyWorld.h"

namespace {

// Tests here read three things after a call: the records in db, the recorded messages and the
// recorded sounds. The helpers prepare the calls: one puts a city's officers on the road, one
// fills a command record from a plain id list, and one turns the counted output of the list
// function into a vector of exact size.
class Summons : public EnvoyWorld {
protected:
    // Sends the officers away quietly (a move unit keeps them from any other command).
    void SendAway(const std::vector<int32_t>& ids, int32_t target) {
        // An empty list is skipped, so a caller may pass a city with nobody free. A failed ASSERT
        // leaves this helper alone; the calling test runs on.
        if (!ids.empty()) { ASSERT_TRUE(IssueMoveOrders(*db, ids, target, 3, 1)); }
    }
    SummonsCommand Command(const std::vector<int32_t>& ids, int32_t target) {
        SummonsCommand c;
        // Slots past the given ids stay at -1, an entry that execution skips. The ids must fit the
        // array, as the copy loop is bounded by ids alone.
        c.officers.fill(-1);
        for (std::size_t i = 0; i < ids.size(); ++i) c.officers[i] = ids[i];
        c.count = static_cast<int32_t>(ids.size());
        c.targetCity = target;
        return c;
    }
    std::vector<int32_t> Summonable(int32_t source, int32_t target) {
        std::vector<int32_t> ids(1500);
        // The function returns how many ids it wrote, and the resize drops the untouched tail, so
        // a result of 0 becomes an empty vector.
        ids.resize(static_cast<std::size_t>(ListSummonableOfficers(*db, source, target, ids)));
        return ids;
    }
};

TEST_F(Summons, CheckReasonsInOrder) {
    CommandReason reason;
    // City 0 can call somebody in the unchanged world, whether or not the caller wants a reason.
    EXPECT_EQ(CheckYobiyoseCommand(*db, 0, &reason), 1);
    EXPECT_EQ(CheckYobiyoseCommand(*db, 0, nullptr), 1);
    // A marker text goes in first: for a city id out of range the check answers 0 but must not
    // write a reason, so the marker has to survive.
    SetCommandReasonText(reason, "keep");
    for (int32_t bad : {-1, 40, 1000}) {
        EXPECT_EQ(CheckYobiyoseCommand(*db, bad, &reason), 0) << bad;
        EXPECT_STREQ(reason.text.data(), "keep");
    }
    // Cities within reach, but everybody there is on the road: 10283.
    for (int32_t c : {1, 8, 9}) SendAway(Free(c), 0);
    EXPECT_EQ(CheckYobiyoseCommand(*db, 0, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10283);
    // No city within reach: 10282.
    for (int32_t& d : City(0).RouteDistanceRow()) d = d == 0 ? 0 : -1;
    // The 0 for the city itself stays and the other distances become -1, no route. Everybody is
    // still on the road from the step before, so this also shows that 10282 is reported ahead of
    // 10283.
    EXPECT_EQ(CheckYobiyoseCommand(*db, 0, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10282);
}

TEST_F(Summons, AViceroyIsNotCalledOutOfHisDistrict) {
    const std::vector<int32_t> nine = Free(9);
    ASSERT_GE(nine.size(), 2u);
    const int32_t viceroy = nine[0];
    // City 9 alone forms the new district, which leaves city 0 outside it.
    ASSERT_GE(CreateDistrict(*db, viceroy, 0, std::vector<int32_t>{9}), 0);
    const std::vector<int32_t> into0 = Summonable(9, 0);
    EXPECT_EQ(std::find(into0.begin(), into0.end(), viceroy), into0.end());
    // Exactly one name fewer: the rule drops the viceroy and keeps his colleagues.
    EXPECT_EQ(into0.size(), nine.size() - 1);
    // Into a city of his own district he may come.
    City(8).Set(CityField::district, City(9).Get(CityField::district));
    const std::vector<int32_t> into8 = Summonable(9, 8);
    EXPECT_NE(std::find(into8.begin(), into8.end(), viceroy), into8.end());
    // Only the viceroy left in the reachable cities: nobody to call.
    City(8).Set(CityField::district, 0);
    // With his colleagues and cities 1 and 8 on the road, the viceroy is the one officer still at
    // home within reach. The check has to apply the same rule as the list, or it would offer a
    // command with no candidates.
    SendAway(std::vector<int32_t>(nine.begin() + 1, nine.end()), 8);
    for (int32_t c : {1, 8}) SendAway(Free(c), 9);
    CommandReason reason;
    EXPECT_EQ(CheckYobiyoseCommand(*db, 0, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10283);
    // Missing cities list nobody; a short output takes the first.
    EXPECT_TRUE(Summonable(-1, 0).empty());
    EXPECT_TRUE(Summonable(9, 40).empty());
    std::vector<int32_t> one(1);
    EXPECT_EQ(ListSummonableOfficers(*db, 1, 9, one), 0) << "city 1 was emptied";
}

TEST_F(Summons, CandidatesNearestCityFirstThenCityThenAblestThenId) {
    ParamScope turnsPerStep(48, 1);
    // City 8 has a lower id than 9 but lies further away, so ordering by city id would put 8
    // before 9 while the turns key puts it behind.
    City(0).RouteDistanceRow()[8] = 3;  // city 8 lies furthest
    std::vector<int32_t> expected;
    for (int32_t c : {1, 8, 9})
        for (int32_t id : Summonable(c, 0)) expected.push_back(id);
    std::array<int32_t, kSummonsCapacity> out{};
    const int32_t n = ListSummonsCandidates(*db, 0, out);
    std::vector<int32_t> got(out.begin(), out.begin() + n);
    // Sorted copies are compared, so a missing or doubled officer fails here, and the order itself
    // is left to the loop below.
    std::vector<int32_t> a = got, b = expected;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "every summonable officer once";
    // The loop records one turn count per neighbouring pair; three officers give two counts, the
    // fewest that can differ.
    ASSERT_GE(got.size(), 3u);
    std::vector<int32_t> turnsSeen;
    for (std::size_t i = 0; i + 1 < got.size(); ++i) {
        const CPerson& p = Person(got[i]);
        const CPerson& q = Person(got[i + 1]);
        const int32_t tp = MarchTurnsBetweenCities(*db, 0, p.GetCityId());
        const int32_t tq = MarchTurnsBetweenCities(*db, 0, q.GetCityId());
        turnsSeen.push_back(tp);
        // The ability sum is negated so that the abler officer comes first: sums of 300 and 280
        // compare as -300 < -280. The id comes last and is unique, so two keys never tie and a
        // strict less-than is right.
        const auto key = [](int32_t turns, const CPerson& x) {
            return std::make_tuple(turns, x.GetCityId(), -x.GetAbilitySum(), x.GetId());
        };
        EXPECT_LT(key(tp, p), key(tq, q)) << p.GetId() << " " << q.GetId();
    }
    EXPECT_NE(std::adjacent_find(turnsSeen.begin(), turnsSeen.end(), std::not_equal_to<>()), turnsSeen.end())
        << "the world gives two distances, so the first key is seen to order";
    EXPECT_EQ(ListSummonsCandidates(*db, 40, out), 0);
}

TEST_F(Summons, EmptyingABorderCityOfTheRulersDistrictAsksFirst) {
    const std::vector<int32_t> eight = Free(8);
    ASSERT_GE(eight.size(), 2u);
    EXPECT_EQ(FindSummonsRisk(*db, 0, eight).cities, 0) << "a computer-run force is not asked";
    MakePlayer();
    // Calling the whole free list of city 8 empties it, so one city is counted and named. Leaving
    // out just the first officer, as below, brings the count back to 0.
    const SummonsRisk risk = FindSummonsRisk(*db, 0, eight);
    EXPECT_EQ(risk.cities, 1);
    EXPECT_EQ(risk.firstCity, 8);
    EXPECT_EQ(FindSummonsRisk(*db, 0, std::vector<int32_t>(eight.begin() + 1, eight.end())).cities, 0)
        << "one officer stays";
    EXPECT_EQ(FindSummonsRisk(*db, 40, eight).cities, 0);
    struct Case { int answer; bool goes; };
    // Answer 0 refuses and 1 agrees. The entries are cleared each round, so the count of one below
    // belongs to this question alone.
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        messages.entries.clear();
        messages.answers = {c.answer};
        EXPECT_EQ(ConfirmSummons(*db, Command(eight, 0)), c.goes);
        ASSERT_EQ(messages.entries.size(), 1u);
        EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Question);
        EXPECT_EQ(Texts()[0], "10284 C0=8 n0=1");
    }
    messages.entries.clear();
    EXPECT_TRUE(ConfirmSummons(*db, Command({eight[0]}, 0)));
    EXPECT_TRUE(messages.entries.empty()) << "nothing at risk: no question";
    EXPECT_EQ(SummonsDecideReason(0), 5001);
    EXPECT_EQ(SummonsDecideReason(2), 0);
}

TEST_F(Summons, EachOfficerMarchesHomeToTargetAndTheSpokesmanSpeaksOnce) {
    MakePlayer();
    const std::vector<int32_t> eight = Free(8), nine = Free(9);
    // Two officers share a home and one comes from elsewhere, yet three units are expected:
    // officers of one city do not travel as a group.
    const std::vector<int32_t> ids{eight[0], nine[0], eight[1]};
    // The pick gets a copy, so the order in ids stays as written for the command and the loop.
    std::vector<int32_t> group = ids;
    const int32_t speaker = PickSeniorOfficer(*db, group);
    const int32_t before = UnitsInUse();
    EXPECT_EQ(ExecuteYobiyoseCommand(*db, Command(ids, 0)), 1);
    EXPECT_EQ(UnitsInUse() - before, 3);
    for (int32_t id : ids) {
        const CActionUnit* unit = Person(id).GetActionUnit();
        ASSERT_NE(unit, nullptr) << id;
        const int32_t home = Person(id).GetCityId();
        EXPECT_EQ(unit->GetCommand(), kCommandMove);
        EXPECT_EQ(unit->Get(ActionUnitField::homeCity), home);
        EXPECT_EQ(unit->Get(ActionUnitField::target), 0);
        EXPECT_EQ(unit->Get(ActionUnitField::turnsLeft), MarchTurnsBetweenCities(*db, 0, home));
    }
    // One notice covers the three officers: P0 is the speaker, C0 the target city and n0 the
    // number called.
    EXPECT_EQ(Texts(), std::vector<std::string>{"10278 P0=" + std::to_string(speaker) + " P1=0 C0=0 n0=3"});
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Speaker);
    EXPECT_EQ(SoundCalls(), VoiceThenSound(speaker));
}

TEST_F(Summons, AComputerRunTargetSaysNothingAndBadEntriesAreSkipped) {
    const std::vector<int32_t> eight = Free(8);
    const int32_t before = UnitsInUse();
    // Of six entries two count: -1 and 1500 are out of range, 1499 names nobody and the second
    // eight[0] is a repeat. The result is 0 although two units leave, so 0 does not mean that
    // nothing happened.
    EXPECT_EQ(ExecuteYobiyoseCommand(*db, Command({eight[0], -1, eight[0], 1499, 1500, eight[1]}, 0)), 0);
    EXPECT_EQ(UnitsInUse() - before, 2) << "repeats and ids that name nobody make no unit";
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.calls.empty());
    // A count past the record reads the record only; a bad target changes nothing.
    SummonsCommand c = Command({}, 0);
    // The one officer sits in the last slot, with -1 in the slots before it. A third unit shows
    // that the read gets as far as that slot in spite of the huge count.
    c.officers[kSummonsCapacity - 1] = eight[2];
    c.count = 1 << 30;
    EXPECT_EQ(ExecuteYobiyoseCommand(*db, c), 0);
    EXPECT_EQ(UnitsInUse() - before, 3);
    // Comparing the saved bytes catches a change in any saved field, not just a new unit.
    const std::vector<uint8_t> saved = SavedBytes();
    for (int32_t bad : {-1, 40})
        EXPECT_EQ(ExecuteYobiyoseCommand(*db, Command({eight[3]}, bad)), 0) << bad;
    EXPECT_EQ(SavedBytes(), saved);
}

TEST_F(Summons, ChecksAndListsLeaveTheSavedBytesUnchanged) {
    MakePlayer();
    const std::vector<uint8_t> before = SavedBytes();
    CommandReason reason;
    std::array<int32_t, kSummonsCapacity> out{};
    int32_t available = 0;
    // The loop starts one below the first city id and ends one past the last, 39, so the refusals
    // are covered too.
    for (int32_t c = -1; c <= 40; ++c) {
        available += CheckYobiyoseCommand(*db, c, &reason);
        ListSummonsCandidates(*db, c, out);
        FindSummonsRisk(*db, c, Free(8));
    }
    // Each yes adds 1, so more than ten cities must pass. Otherwise unchanged bytes could come
    // from early refusals alone.
    EXPECT_GT(available, 10);
    EXPECT_EQ(SavedBytes(), before);
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
