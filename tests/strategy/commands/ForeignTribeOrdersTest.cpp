// The foreign-tribe command on the standard world: the check's reasons in
// order, the tribes quickest to reach first, the unit an order writes (target
// code, months, the two extra values), the notice for the player's district
// only, the recount of the force's tribe deals, and bad decisions that change
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/records/Force.h"
#include "data/records/Person.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/ForeignTribeOrders.h"
#include "strategy/commands/MoveOrders.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/commands/EnvoyWorld.h"

namespace {

// Adds tribes to the envoy world, which has to be set up first because the tribes are written into
// it. Tribe() dereferences the lookup directly, so it takes only ids that the collection holds.
class ForeignTribeOrders : public EnvoyWorld {
protected:
    void SetUp() override {
        EnvoyWorld::SetUp();
        MakeTribes();
    }
    CForeignerForce& Tribe(int32_t t) { return *db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(t)); }
};

// The conditions pile up as the test goes on, which is how precedence shows. By the last check
// every tribe has an envoy on the way and the city has nobody free, and 10285 is given rather than
// 10197.
TEST_F(ForeignTribeOrders, CheckReasonsInPrecedenceOrder) {
    CommandReason reason;
    EXPECT_EQ(CheckIminzokuCommand(*db, 0, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10208);
    MakePlayer();
    EXPECT_EQ(CheckIminzokuCommand(*db, 0, &reason), 1);
    EXPECT_EQ(CheckIminzokuCommand(*db, 3, &reason), 0);  // force 1's city
    EXPECT_EQ(ReasonId(reason), 10208);
    // A city id out of range returns 0 without touching the reason. The marker text proves that,
    // since any reason written by the call would replace it.
    SetCommandReasonText(reason, "keep");
    for (int32_t bad : {-1, 40}) EXPECT_EQ(CheckIminzokuCommand(*db, bad, &reason), 0);
    EXPECT_STREQ(reason.text.data(), "keep");
    // An envoy on the way to every tribe: 10197.
    const std::vector<int32_t> envoys = Free(8);
    // The envoys leave from city 8 while the check asks about city 0. City 0 keeps its free
    // officers, so the only thing in the way is that tribes 1 to 5 are all taken.
    for (int32_t t = 1; t < 6; ++t)
        ASSERT_TRUE(IssueForeignTribeOrder(*db, {envoys[static_cast<std::size_t>(t)], 8, t, 3, -1, -1})) << t;
    EXPECT_EQ(CheckIminzokuCommand(*db, 0, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10197);
    // Nobody free in the city comes first: 10285.
    ASSERT_TRUE(IssueMoveOrders(*db, Free(0), 1, 2, 1));
    EXPECT_EQ(CheckIminzokuCommand(*db, 0, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10285);
}

TEST_F(ForeignTribeOrders, NoTribeToAddressWithoutTribes) {
    MakePlayer();
    // A tribe without a ruler does not count as one that can be addressed, so the reason is the
    // same 10197 as when envoys are already on the way to all of them.
    for (int32_t t = 1; t < 6; ++t) Tribe(t).Set(ForceField::ruler, -1);
    CommandReason reason;
    EXPECT_EQ(CheckIminzokuCommand(*db, 0, &reason), 0);
    EXPECT_EQ(ReasonId(reason), 10197);
}

TEST_F(ForeignTribeOrders, TribesQuickestFirstTiesByTribe) {
    MakePlayer();
    std::array<int32_t, 6> out{};
    int32_t n = ListForeignTribeTargets(*db, 0, out);
    ASSERT_EQ(n, 5);
    for (int32_t i = 0; i + 1 < n; ++i) {
        const int32_t a = ForeignTribeMonths(*db, 0, out[static_cast<std::size_t>(i)]);
        const int32_t b = ForeignTribeMonths(*db, 0, out[static_cast<std::size_t>(i + 1)]);
        // Months must rise along the list, and equal months must be ordered by the lower tribe id.
        // That leaves exactly one valid order.
        EXPECT_TRUE(a < b || (a == b && out[static_cast<std::size_t>(i)] < out[static_cast<std::size_t>(i + 1)])) << i;
    }
    // Tribe 2's home is city 0 itself: one step.
    EXPECT_EQ(out[0], 2);
    EXPECT_GT(ForeignTribeMonths(*db, 0, 2), 0);
    ASSERT_TRUE(IssueForeignTribeOrder(*db, {Free(8)[0], 8, 4, 3, -1, -1}));
    n = ListForeignTribeTargets(*db, 0, out);
    EXPECT_EQ(n, 4);
    // Only the first n slots belong to the result. The array is reused from the longer listing
    // above, so a slot past n may still hold an older tribe id.
    EXPECT_EQ(std::count(out.begin(), out.begin() + n, 4), 0);
    // Zero months means no valid route: tribe 0 is not a tribe that can be addressed, and 40 is
    // past the last city. The check above that a real route exceeds 0 keeps the two apart.
    EXPECT_EQ(ForeignTribeMonths(*db, 0, 0), 0);
    EXPECT_EQ(ForeignTribeMonths(*db, 40, 2), 0);
}

TEST_F(ForeignTribeOrders, UnitFieldsNoticeAndTheDealRecount) {
    StrategyAiManager manager;
    StrategyAiManager* old = SetStrategyAiManager(&manager);
    const std::vector<int32_t> free = Free(8);
    // Computer-run: both values kept, nothing said; the deals are summed again.
    manager.WorkRecord().foreignDealTotal = 123456;
    // The decision holds the officer, his city, the tribe, the months and the two deal values, in
    // that order.
    ASSERT_TRUE(IssueForeignTribeOrder(*db, {free[0], 8, 3, 5, 9, 30}));
    const CActionUnit* unit = Person(free[0]).GetActionUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetCommand(), kCommandDiplomacy);
    EXPECT_EQ(unit->GetMemberId(0), free[0]);
    EXPECT_EQ(unit->Get(ActionUnitField::district), 0);
    EXPECT_EQ(unit->Get(ActionUnitField::homeCity), 8);
    // Tribes share the target field with other targets by an offset of 64. Tribe 3 is stored as
    // 67, and GetTargetForeignerId takes the offset off again.
    EXPECT_EQ(unit->Get(ActionUnitField::target), 64 + 3);
    EXPECT_EQ(unit->GetTargetForeignerId(), 3);
    EXPECT_EQ(unit->Get(ActionUnitField::turnsLeft), 5);
    EXPECT_EQ(unit->Get(ActionUnitField::troops), 0);
    EXPECT_EQ(unit->Get(ActionUnitField::dealValueA), 9);
    EXPECT_EQ(unit->Get(ActionUnitField::dealValueB), 30);
    EXPECT_TRUE(unit->IsNone(ActionUnitField::dealValueC));
    // A separate record is summed from the same world and compared with the manager's. The odd
    // starting total of 123456 then shows that issuing the order replaced the old figure.
    AiWorkRecord fresh;
    SumForeignTribeDeals(*db, fresh, 0);
    EXPECT_EQ(manager.WorkRecord().foreignDealTotal, fresh.foreignDealTotal);
    EXPECT_NE(manager.WorkRecord().foreignDealTotal, 123456);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(sound.calls.empty());
    // The player's district: the first value is dropped, the officer announces the unit.
    MakePlayer();
    const std::vector<std::string> expectedSound = SoundThenVoice(free[1]);
    // The same two values, 9 and 30, are passed as before. In the player's district only the
    // second one reaches the unit, and the first is stored as none.
    ASSERT_TRUE(IssueForeignTribeOrder(*db, {free[1], 8, 5, 2, 9, 30}));
    unit = Person(free[1]).GetActionUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->IsNone(ActionUnitField::dealValueA));
    EXPECT_EQ(unit->Get(ActionUnitField::dealValueB), 30);
    EXPECT_EQ(Texts(), std::vector<std::string>{"11424 P0=" + std::to_string(free[1]) + " P1=0 N0=15 n0=0"});
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].officer, &Person(free[1]));
    EXPECT_EQ(SoundCalls(), expectedSound);
    SetStrategyAiManager(old);
}

TEST_F(ForeignTribeOrders, BadDecisionsAndAFullUnitTableChangeNothing) {
    MakePlayer();
    // Removes tribe 4 for the "tribe gone" case. Its id stays in range, so the order has to be
    // refused because of the missing ruler.
    Tribe(4).Set(ForceField::ruler, -1);
    const int32_t envoy = Free(8)[0];
    struct Case {
        const char* what;
        ForeignTribeDecision decision;
        bool full;
    };
    // Officer 1499 is an id in range with an empty record, a different refusal from the missing id
    // -1. The full-table case has a valid decision and must stay last, because the table is not
    // emptied again and would make any later case fail for that reason.
    const Case cases[] = {
        {"no officer", {-1, 8, 3, 2, -1, -1}, false},
        {"empty officer record", {1499, 8, 3, 2, -1, -1}, false},
        {"city -1", {envoy, -1, 3, 2, -1, -1}, false},
        {"city 40", {envoy, 40, 3, 2, -1, -1}, false},
        {"tribe -1", {envoy, 8, -1, 2, -1, -1}, false},
        {"tribe 0", {envoy, 8, 0, 2, -1, -1}, false},
        {"tribe 6", {envoy, 8, 6, 2, -1, -1}, false},
        {"tribe gone", {envoy, 8, 4, 2, -1, -1}, false},
        {"full table", {envoy, 8, 3, 2, -1, -1}, true},
    };
    for (const Case& c : cases) {
        if (c.full) FillUnitTable();
        // The snapshot is taken after the table has been filled, so the filling itself does not
        // show up as a change made by the refused order.
        const std::vector<uint8_t> before = SavedBytes();
        EXPECT_FALSE(IssueForeignTribeOrder(*db, c.decision)) << c.what;
        EXPECT_EQ(SavedBytes(), before) << c.what;
        EXPECT_TRUE(messages.entries.empty()) << c.what;
        EXPECT_TRUE(sound.calls.empty()) << c.what;
    }
}

}  // namespace
