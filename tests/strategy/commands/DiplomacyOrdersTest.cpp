// The diplomacy command on the standard world: the check's reasons in order,
// the envoy and target lists, the duration, the two questions' tests, the
// unit an order writes (values A, B and C by bit position), the notice for
// the player's district only, and bad decisions that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/forces/Distances.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/DiplomacyOrders.h"
#include "strategy/commands/MoveOrders.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/commands/EnvoyWorld.h"

namespace {

class DiplomacyOrders : public EnvoyWorld {};

TEST_F(DiplomacyOrders, CheckReasonsInPrecedenceOrder) {
    CommandReason reason;
    // Without a player's district no city qualifies.
    EXPECT_EQ(CheckGaikouCommand(*db, 0, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10208);
    MakePlayer();
    EXPECT_EQ(CheckGaikouCommand(*db, 0, &reason), 1);
    EXPECT_EQ(CheckGaikouCommand(*db, 2, &reason), 0);  // force 1's city, with officers
    EXPECT_EQ(ReasonId(reason), 10208);
    SetCommandReasonText(reason, "keep");
    for (int32_t bad : {-1, 40}) EXPECT_EQ(CheckGaikouCommand(*db, bad, &reason), 0);
    EXPECT_STREQ(reason.text.data(), "keep");
    // Envoys on the way to every other force: 10286.
    const std::vector<int32_t> envoys = Free(8);
    ASSERT_GE(envoys.size(), 9u);
    const std::vector<int32_t> more = Free(9);
    std::vector<int32_t> all = envoys;
    all.insert(all.end(), more.begin(), more.end());
    for (int32_t f = 1; f < 12; ++f)
        ASSERT_TRUE(IssueDiplomacyOrder(*db, {all[static_cast<std::size_t>(f - 1)], 8, f, 2, -1, -1, -1})) << f;
    EXPECT_EQ(CheckGaikouCommand(*db, 0, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10286);
    // Nobody free in the city comes first: 10285.
    ASSERT_TRUE(IssueMoveOrders(*db, Free(0), 1, 2, 1));
    EXPECT_EQ(CheckGaikouCommand(*db, 0, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10285);
}

TEST_F(DiplomacyOrders, EnvoysByPoliticsAndTargetsNearestFirst) {
    MakePlayer();
    std::vector<int32_t> envoys(1500);
    envoys.resize(static_cast<std::size_t>(ListEnvoyCandidates(*db, 8, envoys)));
    ASSERT_EQ(envoys.size(), Free(8).size());
    for (std::size_t i = 0; i + 1 < envoys.size(); ++i) {
        const CPerson& a = Person(envoys[i]);
        const CPerson& b = Person(envoys[i + 1]);
        EXPECT_TRUE(a.GetPolitics() > b.GetPolitics() || (a.GetPolitics() == b.GetPolitics() && a.GetId() < b.GetId()));
    }
    std::array<int32_t, 40> out{};
    int32_t n = ListDiplomacyTargets(*db, 0, out);
    ASSERT_EQ(n, 11);
    for (int32_t i = 0; i + 1 < n; ++i) {
        const int32_t a = DiplomacyDuration(*db, 0, out[static_cast<std::size_t>(i)]);
        const int32_t b = DiplomacyDuration(*db, 0, out[static_cast<std::size_t>(i + 1)]);
        EXPECT_TRUE(a < b || (a == b && out[static_cast<std::size_t>(i)] < out[static_cast<std::size_t>(i + 1)]))
            << i;
    }
    EXPECT_LT(DiplomacyDuration(*db, 0, out[0]), DiplomacyDuration(*db, 0, out[static_cast<std::size_t>(n - 1)]));
    // A force with an envoy on the way leaves the list.
    ASSERT_TRUE(IssueDiplomacyOrder(*db, {envoys[0], 8, 5, 3, -1, -1, -1}));
    n = ListDiplomacyTargets(*db, 0, out);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(std::count(out.begin(), out.begin() + n, 5), 0);
    EXPECT_EQ(std::count(out.begin(), out.begin() + n, 0), 0);
    EXPECT_EQ(ListDiplomacyTargets(*db, 40, out), 0);
}

TEST_F(DiplomacyOrders, DurationIsTheJourneyToTheTargetRuler) {
    ParamScope turnsPerStep(48, 1);
    // Force 1's ruler stands in city 3: two steps of the table from city 1.
    ASSERT_EQ(Person(1).GetCityId(), 3);
    EXPECT_EQ(DiplomacyDuration(*db, 1, 1), TransportTurnsFromTable(*db, 3, 1, 0));
    EXPECT_EQ(DiplomacyDuration(*db, 1, 1), City(1).DistanceRow()[3]);
    EXPECT_EQ(DiplomacyDuration(*db, 1, 12), 0);  // no ruler
    EXPECT_EQ(DiplomacyDuration(*db, -1, 1), 0);
}

TEST_F(DiplomacyOrders, ObstacleAndLastOfficerQuestions) {
    MakePlayer();
    const std::vector<int32_t> free = Free(8);
    const int32_t envoy = free[0];
    EXPECT_EQ(DiplomacyOfferObstacle(*db, envoy, 3), 0);
    Person(3).Set(PersonField::disliked, envoy, 0);
    EXPECT_EQ(DiplomacyOfferObstacle(*db, envoy, 3), 15);
    Person(3).Set(PersonField::disliked, 0, 1);  // force 0's ruler
    EXPECT_EQ(DiplomacyOfferObstacle(*db, envoy, 3), 1);
    EXPECT_EQ(DiplomacyOfferObstacle(*db, envoy, 12), 0);
    EXPECT_EQ(DiplomacyOfferObstacle(*db, -1, 3), 0);
    // City 8 borders other forces: the question comes when the envoy is its last officer.
    EXPECT_FALSE(EnvoyLeavesCityUnguarded(*db, envoy, 8));
    ASSERT_TRUE(IssueMoveOrders(*db, std::vector<int32_t>(free.begin() + 1, free.end()), 0, 2, 1));
    EXPECT_TRUE(EnvoyLeavesCityUnguarded(*db, envoy, 8));
    Force(0).Set(ForceField::isPlayer, 0);
    EXPECT_FALSE(EnvoyLeavesCityUnguarded(*db, envoy, 8));
}

TEST_F(DiplomacyOrders, UnitFieldsAndTheNoticeForThePlayersDistrict) {
    const std::vector<int32_t> free = Free(8);
    // Computer-run: all three values kept, nothing said.
    ASSERT_TRUE(IssueDiplomacyOrder(*db, {free[0], 8, 3, 4, 9, 4, 17}));
    const CActionUnit* unit = Person(free[0]).GetActionUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetCommand(), kCommandDiplomacy);
    EXPECT_EQ(unit->GetMemberId(0), free[0]);
    EXPECT_TRUE(unit->IsNone(ActionUnitField::members, 1));
    EXPECT_EQ(unit->Get(ActionUnitField::district), 0);
    EXPECT_EQ(unit->Get(ActionUnitField::homeCity), 8);
    EXPECT_EQ(unit->Get(ActionUnitField::target), 3);
    EXPECT_EQ(unit->Get(ActionUnitField::turnsLeft), 4);
    EXPECT_EQ(unit->Get(ActionUnitField::troops), 0);
    EXPECT_EQ(unit->Get(ActionUnitField::extraFlag), 0);
    EXPECT_EQ(unit->Get(ActionUnitField::dealValueA), 9);   // word 9 bits 23-30
    EXPECT_EQ(unit->Get(ActionUnitField::dealValueC), 4);   // word 10 bits 19-26
    EXPECT_EQ(unit->Get(ActionUnitField::dealValueB), 17);  // word 10 bits 0-6
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.calls.empty());
    // The player's district: A and B are dropped, the envoy announces the unit.
    MakePlayer();
    const std::vector<std::string> expectedSound = SoundThenVoice(free[1]);
    ASSERT_TRUE(IssueDiplomacyOrder(*db, {free[1], 8, 5, 2, 9, 4, 17}));
    unit = Person(free[1]).GetActionUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Get(ActionUnitField::target), 5);
    EXPECT_TRUE(unit->IsNone(ActionUnitField::dealValueA));
    EXPECT_TRUE(unit->IsNone(ActionUnitField::dealValueC));
    EXPECT_EQ(unit->Get(ActionUnitField::dealValueB), 17);
    EXPECT_EQ(Texts(), std::vector<std::string>{"10289 P0=" + std::to_string(free[1]) + " P1=0 F0=5 n0=0"});
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].officer, &Person(free[1]));
    EXPECT_EQ(SoundCalls(), expectedSound);
}

TEST_F(DiplomacyOrders, BadDecisionsAndAFullUnitTableChangeNothing) {
    MakePlayer();
    const int32_t envoy = Free(8)[0];
    struct Case {
        const char* what;
        DiplomacyDecision decision;
        bool full;
    };
    const Case cases[] = {
        {"no envoy", {-1, 8, 3, 2, -1, -1, -1}, false},
        {"empty officer record", {1499, 8, 3, 2, -1, -1, -1}, false},
        {"envoy out of range", {1500, 8, 3, 2, -1, -1, -1}, false},
        {"target -1", {envoy, 8, -1, 2, -1, -1, -1}, false},
        {"target 40", {envoy, 8, 40, 2, -1, -1, -1}, false},
        {"target without ruler", {envoy, 8, 12, 2, -1, -1, -1}, false},
        {"city -1", {envoy, -1, 3, 2, -1, -1, -1}, false},
        {"city 40", {envoy, 40, 3, 2, -1, -1, -1}, false},
        {"full table", {envoy, 8, 3, 2, -1, -1, -1}, true},
    };
    for (const Case& c : cases) {
        if (c.full) FillUnitTable();
        const std::vector<uint8_t> before = SavedBytes();
        EXPECT_FALSE(IssueDiplomacyOrder(*db, c.decision)) << c.what;
        EXPECT_EQ(SavedBytes(), before) << c.what;
        EXPECT_TRUE(messages.entries.empty()) << c.what;
        EXPECT_TRUE(sound.calls.empty()) << c.what;
    }
}

}  // namespace
