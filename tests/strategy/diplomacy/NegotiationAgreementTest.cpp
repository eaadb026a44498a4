// An agreement between two forces: goods move as far as the giver holds them
// and the receiver can take them, the amount announced is the amount moved;
// plans, treaties and the reinforcement promise.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "strategy/diplomacy/NegotiationAgreement.h"
#include "strategy/diplomacy/NegotiationHelpers.h"
#include "tests/strategy/diplomacy/DiplomacyWorld.h"

namespace {

// Fixture for one deal between forces 0 and 1. SetUp picks an officer of force 0 as the envoy, and
// Apply sends him to force 1 with a request and, if wanted, an offer. Tests that rebuild the world
// look the envoy up again before they call Apply, because Apply takes him from the field.
class Agreement : public DiplomacyWorld {
protected:
    void SetUp() override {
        DiplomacyWorld::SetUp();
        envoy = OfficerOf(0);
        // A negative id would be handed to Mission as an officer. A fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_GE(envoy, 0);
    }
    // Force 0 proposes to force 1.
    void Apply(int32_t requestKind, int32_t requestValue, int32_t offerKind = 0, int32_t offerValue = 0) {
        CActionUnit& unit = Mission(envoy, 1, kIntentGoods);
        // The values come before the unit with the offer first, while the kinds come last with the
        // request first. Swapping either pair still compiles, since all four are integers.
        ApplyNegotiationAgreement(*db, offerValue, requestValue, unit, 1, requestKind, offerKind);
    }
    // Returns the plans sorted, so the tests compare which plans a force holds and not the slots
    // they stand in. Empty slots are left out.
    std::vector<int32_t> Plans(int f) {
        std::vector<int32_t> out;
        for (int i = 0; i < 3; ++i)
            if (!Force(f).IsNone(ForceField::secretPlans, i)) out.push_back(Force(f).Get(ForceField::secretPlans, i));
        std::sort(out.begin(), out.end());
        return out;
    }
    void GivePlans(int f, std::vector<int32_t> plans) {
        // All three slots are emptied first, so that plans from an earlier step of the same test
        // cannot fill the room the new list needs.
        for (int i = 0; i < 3; ++i) Force(f).Set(ForceField::secretPlans, -1, i);
        for (int32_t p : plans) Force(f).AddSecretPlan(p);
    }
    int32_t envoy = -1;
};

// Force 1 gives and force 0 receives in each case. Both stores are set by hand, then the change on
// each side and the announced amount must all equal the same number.
TEST_F(Agreement, GoodsMoveNoMoreThanTheGiverHoldsOrTheReceiverTakes) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t giverHas, receiverHas, asked;
        int32_t moved;
    };
    // The amount moved is the smallest of what is asked, what the giver has and what the receiver
    // has room for. A gold store holds 10000000, so 9999900 leaves room for 100 of the 500 asked.
    // A city holds 999999 troops, so 999000 leaves room for 999 of 5000.
    const Case cases[] = {
        {"gold within the giver's store", kTermGold, 1000, 0, 500, 500},
        {"gold beyond the giver's store", kTermGold, 300, 0, 500, 300},
        {"gold into a full store", kTermGold, 1000, 9999900, 500, 100},
        {"food beyond the giver's store", kTermFood, 200, 10, 500, 200},
        {"troops beyond the giver's city", kTermTroops, 300, 0, 500, 300},
        {"troops into a full city", kTermTroops, 5000, 999000, 5000, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh world, and the messages are cleared after Prepare, so the
        // last entry read below comes from this case's agreement.
        Rebuild();
        Prepare();
        messages.entries.clear();
        // Troops are counted in the ruler's city, gold and food in the ruler's district. The
        // reader and the writer below must pick the same place for each kind.
        auto value = [&](int f) -> int32_t {
            if (c.kind == kTermTroops) return RulerCity(f).Get(CityField::troops);
            return RulerDistrict(f).Get(c.kind == kTermGold ? DistrictField::gold : DistrictField::food);
        };
        auto set = [&](int f, int32_t v) {
            if (c.kind == kTermTroops)
                RulerCity(f).Set(CityField::troops, v);
            else
                RulerDistrict(f).Set(c.kind == kTermGold ? DistrictField::gold : DistrictField::food, v);
        };
        // If both rulers stood in one city, the second write of troops would overwrite the first
        // and the goods would move from the city to itself.
        ASSERT_NE(&RulerCity(0), &RulerCity(1));
        set(1, c.giverHas);
        set(0, c.receiverHas);
        envoy = OfficerOf(0);
        // The envoy serves the ruler's district, so the proposer's store is the ruler's.
        ASSERT_EQ(Person(envoy).Get(PersonField::district), Person(Ruler(0)).Get(PersonField::district));
        Apply(c.kind, c.asked);
        EXPECT_EQ(value(1), c.giverHas - c.moved);
        EXPECT_EQ(value(0), c.receiverHas + c.moved);
        // The player's force takes part: the amount that moved is announced.
        const std::string id = c.kind == kTermGold ? "m10974" : c.kind == kTermFood ? "m10975" : "m10979";
        // Calling back() on an empty list is undefined, so the test stops here when nothing was
        // announced.
        ASSERT_FALSE(messages.entries.empty());
        const std::string& last = messages.entries.back().text;
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a test for the message's prefix.
        EXPECT_EQ(last.rfind(id, 0), 0u) << last;
        EXPECT_NE(last.find("n0=" + std::to_string(c.moved)), std::string::npos) << last;
    }
}

// Force 0 offers 1000 but holds 800, so 800 move: its store falls to 0 and force 1 rises from 100
// to 900. The request half is empty, so nothing comes back.
TEST_F(Agreement, AnOfferMovesTheOtherWay) {
    RulerDistrict(0).Set(DistrictField::gold, 800);
    RulerDistrict(1).Set(DistrictField::gold, 100);
    Apply(kTermNone, 0, kTermGold, 1000);
    EXPECT_EQ(RulerDistrict(0).Get(DistrictField::gold), 0);
    EXPECT_EQ(RulerDistrict(1).Get(DistrictField::gold), 900);
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries.back().text.rfind("m10988 ", 0), 0u) << messages.entries.back().text;
}

TEST_F(Agreement, APlanSevenProposerKeepsTheTargetsRelation) {
    for (const bool planSeven : {false, true}) {
        SCOPED_TRACE(planSeven);
        Rebuild();
        Prepare();
        envoy = OfficerOf(0);
        Force(1).SetRelationValue(50, 0);
        Force(0).Set(ForceField::activeHisaku, planSeven ? 7 : -1);
        // The store covers the whole gift of 50000, so the two passes differ in the active plan
        // alone and not in the amount given.
        RulerDistrict(0).Set(DistrictField::gold, 100000);
        // A generous gift raises the target's relation unless plan 7 holds it.
        Apply(kTermNone, 0, kTermGold, 50000);
        if (planSeven)
            EXPECT_EQ(Force(1).Get(ForceField::relation, 0), 50);
        else
            EXPECT_GT(Force(1).Get(ForceField::relation, 0), 50);
    }
}

// With three plans held, one of 1, 2 and 3 has to go before 5 fits. The test does not fix which
// one; it asks that the count stays at three, that 5 is among them and that a repeat from the same
// state gives the same result.
TEST_F(Agreement, AFullComputerForceDropsAPlanForTheNewOne) {
    Force(0).Set(ForceField::isPlayer, 0);
    GivePlans(0, {1, 2, 3});
    GivePlans(1, {5});
    Apply(kTermSecretPlan, 5);
    const std::vector<int32_t> plans = Plans(0);
    ASSERT_EQ(plans.size(), 3u);
    EXPECT_TRUE(std::count(plans.begin(), plans.end(), 5));
    EXPECT_TRUE(Plans(1).empty());
    // The same state drops the same plan.
    const std::vector<int32_t> first = plans;
    Rebuild();
    Prepare();
    Force(0).Set(ForceField::isPlayer, 0);
    envoy = OfficerOf(0);
    GivePlans(0, {1, 2, 3});
    GivePlans(1, {5});
    Apply(kTermSecretPlan, 5);
    EXPECT_EQ(Plans(0), first);
    EXPECT_TRUE(messages.entries.empty());  // no player's force takes part
}

TEST_F(Agreement, ThePlayerChoosesThePlanToDropOrKeepsHisPlans) {
    GivePlans(0, {1, 2, 3});
    GivePlans(1, {5});
    // One answer is queued for the plan dialog. It gives up plan 2, so 1, 2, 3 becomes 1, 3, 5.
    ui.plans.push_back({1, 2});
    Apply(kTermSecretPlan, 5);
    EXPECT_EQ(Plans(0), (std::vector<int32_t>{1, 3, 5}));
    EXPECT_TRUE(Plans(1).empty());
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].args, (std::vector<int32_t>{0, 5, 11}));  // receiver, plan, the request's screen
    EXPECT_TRUE(Shown("m10305"));
    EXPECT_TRUE(Shown("m10980"));

    // Cancelling keeps the player's plans and leaves the plan with the giver.
    messages.entries.clear();
    GivePlans(0, {1, 2, 3});
    GivePlans(1, {5});
    Apply(kTermSecretPlan, 5);  // the queue is empty: cancelled
    EXPECT_EQ(Plans(0), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Plans(1), (std::vector<int32_t>{5}));
    // The plan stayed with force 1, so its transfer must not be announced.
    EXPECT_FALSE(Shown("m10980"));
}

// One of three slots is taken, so there is room and the dialog is not opened, although force 0 is
// still the player's. Just the named plan leaves the giver; 5 stays.
TEST_F(Agreement, AForceWithRoomSimplyTakesThePlan) {
    GivePlans(0, {1});
    GivePlans(1, {5, 6});
    Apply(kTermSecretPlan, 6);
    EXPECT_EQ(Plans(0), (std::vector<int32_t>{1, 6}));
    EXPECT_EQ(Plans(1), (std::vector<int32_t>{5}));
    EXPECT_TRUE(ui.calls.empty());
}

// Six months is a floor and not an addition: 0 and 5 become 6, while 6 and 9 stay as they are. The
// second message goes with an actual rise, so it appears for 5 and not for 6.
TEST_F(Agreement, AReinforcementRaisesTheAllianceToSixOnlyWhenBelow) {
    const int32_t city = RulerCity(1).Get(CityField::id);
    for (const int32_t months : {0, 5, 6, 9}) {
        SCOPED_TRACE(months);
        messages.entries.clear();
        // Each force keeps its own count of months towards the other, so both are set before the
        // deal and both are checked after it.
        Force(0).SetAllianceMonths(months, 1);
        Force(1).SetAllianceMonths(months, 0);
        Apply(kTermReinforcement, city);
        // The promise is stored with the helping force 1: whom it helps, at which city and for how
        // many months.
        EXPECT_EQ(Force(1).GetState(ForceStateField::requestForce), 0);
        EXPECT_EQ(Force(1).GetState(ForceStateField::requestTargetCity), city);
        EXPECT_EQ(Force(1).GetState(ForceStateField::requestMonths), 6);
        EXPECT_EQ(Force(0).Get(ForceField::allianceMonths, 1), std::max(months, 6));
        EXPECT_EQ(Force(1).Get(ForceField::allianceMonths, 0), std::max(months, 6));
        EXPECT_TRUE(Shown("m10983"));
        EXPECT_EQ(Shown("m10984"), months < 6);
    }
}

TEST_F(Agreement, TreatiesAreAnnouncedBetweenComputerForcesToo) {
    Force(0).Set(ForceField::isPlayer, 0);
    struct Case {
        int32_t kind;
        const char* message;
    };
    // The world is not rebuilt between the kinds, so each treaty is added to what the earlier ones
    // left. The checks after the loop therefore look at the final state of all four.
    for (const Case c : {Case{kTermAlliance, "m10981"}, Case{kTermAllianceExtension, "m10982"},
                         Case{kTermCeasefire, "m10985"}, Case{kTermCeasefireExtension, "m10986"}}) {
        SCOPED_TRACE(c.message);
        messages.entries.clear();
        Apply(c.kind, 0);
        EXPECT_TRUE(Shown(c.message));
    }
    EXPECT_GT(Force(0).Get(ForceField::allianceMonths, 1), 0);
    EXPECT_GT(Force(1).Get(ForceField::ceasefireMonths, 0) + Force(1).Get(ForceField::allianceMonths, 0), 0);
}

TEST_F(Agreement, AMissingPartySkipsTheAgreement) {
    RulerDistrict(1).Set(DistrictField::gold, 1000);
    const int32_t before = RulerDistrict(0).Get(DistrictField::gold);
    CActionUnit& unit = Mission(envoy, 1, kIntentGoods);
    // Called directly because Apply fixes the target at force 1. The request of 500 gold could be
    // met from force 1's store, so unchanged stores show that the whole agreement was skipped.
    ApplyNegotiationAgreement(*db, 0, 500, unit, 7, kTermGold, 0);  // no force 7
    ApplyNegotiationAgreement(*db, 0, 500, unit, -1, kTermGold, 0);
    EXPECT_EQ(RulerDistrict(0).Get(DistrictField::gold), before);
    EXPECT_EQ(RulerDistrict(1).Get(DistrictField::gold), 1000);
    // A term whose record is gone skips its transfer and its message.
    ApplyNegotiationAgreement(*db, 0, 1499, unit, 1, kTermPrisoner, 0);
    // The other party exists in these calls, but the prisoner, item or plan named by the value
    // does not.
    ApplyNegotiationAgreement(*db, 0, 999, unit, 1, kTermItem, 0);
    ApplyNegotiationAgreement(*db, 0, 77, unit, 1, kTermSecretPlan, 0);
    EXPECT_FALSE(Shown("m10977"));
    EXPECT_FALSE(Shown("m10976"));
    EXPECT_FALSE(Shown("m10980"));
}

}  // namespace
