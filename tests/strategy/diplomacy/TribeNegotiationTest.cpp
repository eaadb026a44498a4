// The negotiation of an envoy with a foreign tribe: the deal choices and why
// one cannot be taken, the computer's stored deal and its check on arrival,
// and the course of the negotiation.
#include <gtest/gtest.h>

#include "rules/diplomacy/ForeignDeals.h"
#include "strategy/diplomacy/TribeNegotiation.h"
#include "strategy/month/ForeignTribes.h"
#include "tests/strategy/diplomacy/DiplomacyWorld.h"

namespace {

// Works out the deals an envoy of force 0 can strike with tribe 2, checks deals stored in advance,
// and plays whole negotiations to their end. Deal kinds 8 to 11 are raid, withdrawal, hire and
// food purchase, and a disabledMessage of 0 means the deal can be taken. Choices are a snapshot of
// the world, so a test that changes gold, food, troops or the tribe's army computes them again.
// The stored-deal check answers 1 or 0, and in the full runs the player's part comes from queues
// filled beforehand. SetUp has to find the envoy first, because his record leads to the district
// that pays.
class TribeNegotiation : public DiplomacyWorld {
protected:
    void SetUp() override {
        DiplomacyWorld::SetUp();
        envoy = OfficerOf(0);
        ASSERT_GE(envoy, 0);
        PlainDealBands();
    }
    // A tribe with its army in the field, -1 when none can be sent.
    int32_t SendArmy(int32_t tribe) {
        // Stops at the first launch that succeeds, so one call sends at most one army. Callers
        // must rule out -1 before using the result as an army index.
        for (int c = 0; c < 6; ++c)
            if (LaunchForeignArmy(*db, tribe, c)) return GetFieldForeignArmy(*db, tribe);
        return -1;
    }
    // Returns a reference, so a Set on it changes the world that the next computation reads.
    CDistrict& EnvoyDistrict() { return District(Person(envoy).Get(PersonField::district)); }
    int32_t envoy = -1;
};

TEST_F(TribeNegotiation, AnArmyInTheFieldOffersWithdrawalButNoRaid) {
    // Ample gold keeps the message for a price out of reach (11388) from standing in for the one
    // under test.
    EnvoyDistrict().Set(DistrictField::gold, 9999999);
    const TribeDealChoices without = ComputeTribeDealChoices(*db, envoy, 2);
    ASSERT_TRUE(without.valid);
    EXPECT_EQ(without.Of(9).disabledMessage, 11387);
    // The raid may still be barred here for some other reason, so only the message for an army in
    // the field is ruled out.
    EXPECT_NE(without.Of(8).disabledMessage, 11383);
    const int32_t army = SendArmy(2);
    ASSERT_GE(army, 0);
    const TribeDealChoices with = ComputeTribeDealChoices(*db, envoy, 2);
    EXPECT_EQ(with.Of(8).disabledMessage, 11383);
    EXPECT_EQ(with.Of(9).disabledMessage, 0);
    // Narrations run in step with the kinds: 11378 for the raid up to 11381 for the purchase.
    for (int32_t kind = 8; kind <= 11; ++kind) EXPECT_EQ(with.Of(kind).narration, 11370 + kind);
}

TEST_F(TribeNegotiation, TheRaidSaysWhyItCannotBeTaken) {
    enum Change { kNone, kBlocked, kNotReady, kPoor };
    struct Case {
        const char* name;
        Change change;
        int32_t message;  // the raid's, when it is not 0
    };
    const Case cases[] = {
        {"a tribe whose calls are blocked", kBlocked, 11384},
        {"a tribe not ready to act", kNotReady, 11382},
        {"too little gold", kPoor, 11388},
    };
    // The world is not rebuilt between cases, so each pass sets block, readiness and gold anew.
    // Otherwise the block of the first case would still be in force in the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tribe(2).Set(ForeignerField::callBlocked, c.change == kBlocked ? 1 : 0);
        Tribe(2).Set(ForeignerField::requiredValue, c.change == kNotReady ? 100 : 0);
        SetParam(1020, 0);
        EnvoyDistrict().Set(DistrictField::gold, c.change == kPoor ? 0 : 9999999);
        const TribeDealChoices choices = ComputeTribeDealChoices(*db, envoy, 2);
        ASSERT_TRUE(choices.valid);
        EXPECT_EQ(choices.Of(8).disabledMessage, c.message);
        // A stored raid fails alike, whatever its target.
        ForeignTribeDeal deal;
        deal.kind = 8;
        deal.price = choices.Of(8).price;
        deal.targetCity = choices.raidCityCount > 0 ? choices.raidCities[0] : 0;
        EXPECT_EQ(ValidateStoredForeignTribeDeal(*db, envoy, 2, deal), 0);
    }
}

TEST_F(TribeNegotiation, APriceEqualToTheGoldIsAffordable) {
    const TribeDealChoices c = ComputeTribeDealChoices(*db, envoy, 2);
    const int32_t price = c.Of(11).price;
    ASSERT_GT(price, 0);
    // An empty store keeps the food bound (11390) out of the way, leaving gold as the deciding
    // condition.
    EnvoyDistrict().Set(DistrictField::food, 0);
    EnvoyDistrict().Set(DistrictField::gold, price);
    EXPECT_EQ(ComputeTribeDealChoices(*db, envoy, 2).Of(11).disabledMessage, 0);
    // One piece short is enough to fail: at a price of 500, 500 gold passes and 499 gives 11388.
    EnvoyDistrict().Set(DistrictField::gold, price - 1);
    EXPECT_EQ(ComputeTribeDealChoices(*db, envoy, 2).Of(11).disabledMessage, 11388);
}

TEST_F(TribeNegotiation, HireAndPurchaseStopAtTheirBounds) {
    EnvoyDistrict().Set(DistrictField::gold, 9999999);
    const TribeDealChoices c = ComputeTribeDealChoices(*db, envoy, 2);
    const int32_t troops = c.Of(10).amount;
    const int32_t food = c.Of(11).amount;
    ASSERT_GT(troops, 0);
    ASSERT_GT(food, 0);
    CCity& city = RulerCity(0);
    struct Case {
        int32_t over;  // how far the sum goes past the bound
        int32_t message;
    };
    for (const Case k : {Case{0, 0}, Case{1, 11389}}) {
        // The bound of 999,999 is itself allowed. Were 2,000 troops on offer, a city holding
        // 997,999 could hire them, while one holding 998,000 would reach 1,000,000 and get 11389.
        city.Set(CityField::troops, 999999 - troops + k.over);
        EXPECT_EQ(ComputeTribeDealChoices(*db, envoy, 2).Of(10).disabledMessage, k.message);
    }
    for (const Case k : {Case{0, 0}, Case{1, 11390}}) {
        // Food is bounded in the district, not the city, and exactly 10,000,000 is still accepted.
        EnvoyDistrict().Set(DistrictField::food, 10000000 - food + k.over);
        EXPECT_EQ(ComputeTribeDealChoices(*db, envoy, 2).Of(11).disabledMessage, k.message == 0 ? 0 : 11390);
    }
}

TEST_F(TribeNegotiation, AnArmyBoundForTheEnvoysCityBlocksHireAndPurchase) {
    EnvoyDistrict().Set(DistrictField::gold, 9999999);
    EnvoyDistrict().Set(DistrictField::food, 0);
    const int32_t army = SendArmy(2);
    ASSERT_GE(army, 0);
    const int32_t own = RulerCity(0).Get(CityField::id);
    // Redirects the army after launch, since SendArmy does not let the caller choose where it is
    // bound.
    Army(army).Set(ForeignerGunzeiField::cityId, own);
    const TribeDealChoices c = ComputeTribeDealChoices(*db, envoy, 2);
    EXPECT_EQ(c.Of(10).disabledMessage, 11423);
    EXPECT_EQ(c.Of(11).disabledMessage, 11423);
    // A computer's stored withdrawal, hire and purchase fail their check alike.
    for (int32_t kind : {9, 10, 11}) {
        ForeignTribeDeal deal;
        deal.kind = kind;
        deal.price = 0;
        EXPECT_EQ(ValidateStoredForeignTribeDeal(*db, envoy, 2, deal), 0) << kind;
    }
    // Bound elsewhere, they pass.
    Army(army).Set(ForeignerGunzeiField::cityId, -1);
    // The army is still in the field, merely without a target city, so the withdrawal keeps its
    // object.
    for (int32_t kind : {9, 10, 11}) {
        ForeignTribeDeal deal;
        deal.kind = kind;
        EXPECT_EQ(ValidateStoredForeignTribeDeal(*db, envoy, 2, deal), 1) << kind;
    }
}

TEST_F(TribeNegotiation, AStoredRaidNeedsARaidableTarget) {
    EnvoyDistrict().Set(DistrictField::gold, 9999999);
    const TribeDealChoices c = ComputeTribeDealChoices(*db, envoy, 2);
    ForeignTribeDeal deal;
    deal.kind = 8;
    deal.targetCity = 39;  // not a city of this world
    EXPECT_EQ(ValidateStoredForeignTribeDeal(*db, envoy, 2, deal), 0);
    // With a raidable target the stored check has to agree with the choice list: 1 when the raid
    // carries no message, 0 when it does.
    if (c.raidCityCount > 0) {
        deal.targetCity = c.raidCities[0];
        EXPECT_EQ(ValidateStoredForeignTribeDeal(*db, envoy, 2, deal), c.Of(8).disabledMessage == 0 ? 1 : 0);
    } else {
        EXPECT_EQ(c.Of(8).disabledMessage == 11385 || c.Of(8).disabledMessage != 0, true);
    }
    // A kind outside the deals passes the check (and makes no deal).
    deal.kind = 3;
    EXPECT_EQ(ValidateStoredForeignTribeDeal(*db, envoy, 2, deal), 1);
}

TEST_F(TribeNegotiation, AStoredChoiceOfNoneSendsTheEnvoyHomeSilently) {
    // A computer force takes its deal from the mission itself, where -1 stands for no deal,
    // instead of asking through the interface.
    Force(0).Set(ForceField::isPlayer, 0);
    CActionUnit& unit = Mission(envoy, 0, -1);
    const int32_t gold = EnvoyDistrict().Get(DistrictField::gold);
    EXPECT_EQ(RunForeignTribeNegotiation(*db, 0, unit, 2, &map), 0);
    EXPECT_EQ(unit.GetCommand(), kCommandReturn);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(EnvoyDistrict().Get(DistrictField::gold), gold);
}

TEST_F(TribeNegotiation, AStoredDealIsReadWithTodaysPrice) {
    CActionUnit& unit = Mission(envoy, 0, 11, -1);
    ForeignTribeDeal deal;
    ReadStoredForeignTribeDeal(*db, envoy, 2, deal, unit);
    EXPECT_EQ(deal.kind, 11);
    EXPECT_EQ(deal.targetCity, -1);
    int32_t amount = 0;
    // The mission holds only the kind and target. Price and amount are evaluated on reading, so
    // the expectation calls the same evaluation rather than naming a fixed figure.
    EXPECT_EQ(deal.price, static_cast<int32_t>(EvaluateForeignTribeDeal(*db, 11, 2, envoy, &amount)));
    EXPECT_EQ(deal.amount, amount);
}

TEST_F(TribeNegotiation, ThePlayersCancelAndRefusalAreTold) {
    CActionUnit& unit = Mission(envoy, 0, -1);
    RunForeignTribeNegotiation(*db, 0, unit, 2, &map);  // nothing queued: cancelled
    EXPECT_TRUE(Shown("m11392"));
    EXPECT_TRUE(Shown("m11415"));
    EXPECT_EQ(unit.GetCommand(), kCommandReturn);
    const auto names = ui.Names();
    // Cancelling must still pass through the clean-up: a backdrop shown once is released once.
    EXPECT_EQ(std::count(names.begin(), names.end(), "ShowBackdrop"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "ReleaseBackdrop"), 1);
}

TEST_F(TribeNegotiation, ASuccessfulWithdrawalRemovesTheArmyAfterTheClosingMessage) {
    EnvoyDistrict().Set(DistrictField::gold, 9999999);
    SetParams(1102, 1113, 0);
    const int32_t army = SendArmy(2);
    ASSERT_GE(army, 0);
    // Computed after the launch, because a withdrawal is on offer only while the army is in the
    // field.
    const TribeDealChoices c = ComputeTribeDealChoices(*db, envoy, 2);
    ForeignTribeDeal choice;
    choice.kind = 9;
    choice.price = c.Of(9).price;
    // Both the choice and the answer must be queued before the run, which finds a cancellation
    // when no deal is waiting.
    ui.tribeDeals.push_back(choice);
    messages.answers.push_back(1);  // the player pays the price
    CActionUnit& unit = Mission(envoy, 0, -1);
    RunForeignTribeNegotiation(*db, 0, unit, 2, &map);
    ASSERT_TRUE(Shown("m11416")) << ::testing::PrintToString(Ids());
    EXPECT_FALSE(Army(army).IsInField());
    // The closing message comes before the withdrawal's announcement.
    std::size_t closing = 0;
    // Matches on the leading message id, as more text may follow it, and keeps the last hit.
    for (std::size_t i = 0; i < messages.entries.size(); ++i)
        if (messages.entries[i].text.rfind("m11416", 0) == 0) closing = i;
    // At least one entry must follow the closing message: if it sits at index 3, the list needs
    // five or more.
    EXPECT_LT(closing + 1, messages.entries.size());
}

TEST_F(TribeNegotiation, ARefusedWithdrawalLeavesTheArmy) {
    EnvoyDistrict().Set(DistrictField::gold, 0);
    const int32_t army = SendArmy(2);
    ASSERT_GE(army, 0);
    ForeignTribeDeal choice;
    choice.kind = 9;
    // A price of 1,000 against an empty treasury, so the deal cannot be paid for and the army has
    // to stay.
    choice.price = 1000;
    ui.tribeDeals.push_back(choice);
    CActionUnit& unit = Mission(envoy, 0, -1);
    RunForeignTribeNegotiation(*db, 0, unit, 2, &map);
    EXPECT_TRUE(Shown("m11417"));
    EXPECT_TRUE(Army(army).IsInField());
}

}  // namespace
