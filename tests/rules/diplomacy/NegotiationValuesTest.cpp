// Negotiation worths, balances and chances on the eight-city ring with a
// fixed balance table: the plain and demand worth tables, the exchange
// balance formula and its edges, the offer bisection, the proposal and dialog
// chances, the seeded roll, the term evaluation modes and the value bands.
#include <gtest/gtest.h>

#include <array>

#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/core/SeededRandom.h"
#include "tests/rules/NegotiationWorld.h"

namespace {

class NegotiationValues : public NegotiationWorld {
protected:
    void SetUp() override {
        NegotiationWorld::SetUp();
        const std::pair<int, int32_t> params[] = {
            {347, 20}, {348, 3},   {349, 2},   {350, 5},   {351, 30},   {353, 100}, {354, 10},  {355, 77},
            {357, 40}, {358, 10},  {359, 100}, {360, 50},  {361, 7},    {362, 11},  {363, 13},  {383, 50},
            {384, 50}, {385, 200}, {386, 50},  {387, 100}, {388, 50},   {445, 47},  {486, 40},  {536, 50},
            {537, 200}, {631, 50}, {642, 2},   {1024, 2},  {1025, 3},   {367, 1000000}};
        for (const auto& [index, value] : params) Param(index, value);
        District(1).Set(DistrictField::gold, 6000);
        District(1).Set(DistrictField::food, 10000);
        City(2).Set(CityField::troops, 4000);
        Force(1).Set(ForceField::techLevels, 2, 3);
        Treasure(7, 1, 10);
        Serve(20, 1, 2);
    }
};

TEST_F(NegotiationValues, PlainWorthTable) {
    ASSERT_TRUE(db->GetTechnologyElement().Get(3)->IsValid());
    struct Case {
        const char* name;
        int32_t kind, argument, expected;
    };
    const Case cases[] = {
        {"gold", kTermGold, 1234, 1234},
        {"food", kTermFood, 1000, 2000},
        {"item: 3 x 10 x 10", kTermItem, 7, 300},
        {"missing item", kTermItem, 8, 1},
        {"prisoner: 200 points x 2", kTermPrisoner, 20, 400},
        {"missing prisoner", kTermPrisoner, 1400, 1},
        {"technique: L = 2 + 1 + 2", kTermTechnique, 3, 65},
        {"missing technique", kTermTechnique, 30, 1},
        {"troops", kTermTroops, 1000, 3000},
        {"secret plan", kTermSecretPlan, 4, 1},
        {"alliance, equal cities", kTermAlliance, 0, 100},
        {"alliance extension", kTermAllianceExtension, 0, 50},
        {"reinforcement", kTermReinforcement, 4, 77},
        {"reinforcement, no city", kTermReinforcement, 40, 1},
        {"ceasefire: 40 + 10 x 2", kTermCeasefire, 0, 60},
        {"ceasefire extension", kTermCeasefireExtension, 0, 80},
        {"no term", kTermNone, 0, 1},
        {"priced by goods, plain", kTermPricedByGoods, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComputeTermOfferValue(*db, 0, c.kind, 1, c.argument, kTermGold, 500), c.expected);
    }
    // In demand mode the level is the judge's own value, the catch-up bonus
    // goes to a judge ahead of the other force, and P 1025 is added.
    EXPECT_EQ(ComputeTermDemandValue(*db, 0, kTermTechnique, 1, 3, 0, 0), 5 * ((4 * 4) / 2 + 1));  // 0 + 1 + 3
    EXPECT_EQ(ComputeTermDemandValue(*db, 1, kTermTechnique, 0, 3, 0, 0), 5 * ((8 * 8) / 2 + 1));  // 2 + 1 + 2 + 3
}

TEST_F(NegotiationValues, AllianceWorthFollowsTheCityGap) {
    Own(4, 1);
    Own(5, 1);
    Relink();  // force 1: 4 cities, force 0: 2 cities
    EXPECT_EQ(ComputeTermOfferValue(*db, 0, kTermAlliance, 1, 0, 0, 0), 140);  // 100 + 2 x 2 x 10
    EXPECT_EQ(ComputeTermOfferValue(*db, 1, kTermAlliance, 0, 0, 0, 0), 60);   // 100 - 40
    Own(1, 1);
    Relink();  // force 0: 1 city, force 1: 5 cities
    EXPECT_EQ(ComputeTermOfferValue(*db, 1, kTermAlliance, 0, 0, 0, 0), 50);  // 100 - 160, floor 100 / 2
}

TEST_F(NegotiationValues, DemandWorthOfGoods) {
    Person(20).Set(PersonField::war, 90);           // best ability exactly 90
    Force(0).Set(ForceField::techLevels, 2, 16);  // (2 + 8) / 10: worth as priced
    struct Case {
        const char* name;
        int32_t goodsKind, goodsArgument, expected;
    };
    const Case cases[] = {
        {"gold capped by half the district's gold", kTermGold, 5000, 3000},
        {"gold below the cap", kTermGold, 1000, 1000},
        {"food", kTermFood, 1000, 2000},
        {"item: (200 x 10 / 100) x 2 x 3", kTermItem, 7, 120},
        {"missing item", kTermItem, 8, 0},
        {"prisoner with best ability 90: (240 + 150) / 2 x 2", kTermPrisoner, 20, 390},
        {"technique: 100 x 5 x 3 / 100", kTermTechnique, 3, 15},
        {"troops capped by half the district's 4000", kTermTroops, 5000, 6000},
        {"troops below the cap", kTermTroops, 1000, 3000},
        {"secret plans are not goods", kTermSecretPlan, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComputeTermDemandValue(*db, 0, kTermNone, 1, 0, c.goodsKind, c.goodsArgument), c.expected);
        EXPECT_EQ(ComputeTermDemandValue(*db, 0, kTermPricedByGoods, 1, 0, c.goodsKind, c.goodsArgument),
                  c.expected);
    }
    // The plain worth leaves out the +150 at exactly 90.
    EXPECT_EQ(ComputeTermOfferValue(*db, 0, kTermPrisoner, 1, 20, 0, 0), 480);
    // The judge's value 16 scales the demand worth: (l x (12 + 8) / 10).
    Force(0).Set(ForceField::techLevels, 12, 16);
    EXPECT_EQ(ComputeTermDemandValue(*db, 0, kTermNone, 1, 0, kTermGold, 1000), 2000);
}

TEST_F(NegotiationValues, PrisonerKinOfTheOtherRulerIsWorthMore) {
    Person(20).Set(PersonField::father, 1);  // the ruler of force 1 is his father
    EXPECT_EQ(ComputeTermOfferValue(*db, 0, kTermPrisoner, 1, 20, 0, 0), (200 + 200) * 2);
}

TEST_F(NegotiationValues, WorthNeedsBothForcesAndTheOtherRulersDistrict) {
    EXPECT_EQ(ComputeTermOfferValue(*db, 0, kTermGold, 9, 100, 0, 0), 0);
    EXPECT_EQ(ComputeTermOfferValue(*db, 9, kTermGold, 0, 100, 0, 0), 0);
    District(1).Set(DistrictField::viceroy, 20);  // force 1's ruler leads no district
    EXPECT_EQ(ComputeTermOfferValue(*db, 0, kTermGold, 1, 100, 0, 0), 0);
    EXPECT_EQ(ComputeTermOfferValue(*db, 1, kTermGold, 0, 100, 0, 0), 100);
}

TEST_F(NegotiationValues, ExchangeBalanceTable) {
    struct Case {
        const char* name;
        int32_t firstKind, demand, offer, fullScale, expected;
    };
    const Case cases[] = {
        // f = (0 + 8) x offer / 10 x 100 / 100.
        {"full scale: 700 x 50 / 801", 1, 100, 1000, 1, 43},
        {"half scale: t = f - demand", 1, 100, 1000, 0, 50},
        {"negative, clamped", 1, 1000, 100, 1, -100},
        {"first kind 0: never below 1", 0, 1000, 100, 1, 1},
        {"first kind 0, zero balance", 0, 800, 1000, 1, 1},
        {"f of -1 counts as 1", 1, 0, -2, 1, 25},
        {"large offer, positive clamp", 1, 0, 2000000000, 1, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComputeExchangeBalance(*db, 0, 1, c.firstKind, c.demand, c.offer, c.fullScale), c.expected);
    }
    EXPECT_EQ(ComputeExchangeBalance(*db, 0, 9, 1, 100, 1000, 1), 0);
    // Products far beyond 64 bits stay exact.
    Param(360, 1000000);
    EXPECT_EQ(ComputeExchangeBalance(*db, 0, 1, 1, 0, 2000000000, 1), 100);
    EXPECT_EQ(ComputeExchangeBalance(*db, 0, 1, 1, 2000000000, 0, 1), -100);
}

TEST_F(NegotiationValues, OfferBisectionFindsTheSmallestReachingOffer) {
    for (int32_t wanted : {-5, 1, 2, 30, 40}) {
        SCOPED_TRACE(wanted);
        int32_t amount = -7;
        const int32_t r = FindOfferForBalance(*db, kTermItem, &amount, 0, 1, 1000, wanted);
        EXPECT_EQ(r, amount);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 30000);  // P 348 x 10000
        EXPECT_GE(ComputeExchangeBalance(*db, 0, 1, 0, 1000, r, 0), wanted);
        if (r > 0) { EXPECT_LT(ComputeExchangeBalance(*db, 0, 1, 0, 1000, r - 1, 0), wanted); }
    }
    // Above the offer's worth the half-scale balance is P 486 = 40 at most:
    // 41 is never reached and the bound comes back.
    int32_t amount = 0;
    EXPECT_EQ(FindOfferForBalance(*db, kTermItem, &amount, 0, 1, 1000, 41), 30000);
    EXPECT_EQ(amount, 30000);
    EXPECT_EQ(FindOfferForBalance(*db, kTermPrisoner, &amount, 0, 1, 1000, 101), 30 * 1330 / 10);
    EXPECT_EQ(FindOfferForBalance(*db, kTermTechnique, &amount, 0, 1, 1000, 101), 5 * 13);
    EXPECT_EQ(FindOfferForBalance(*db, kTermGold, &amount, 0, 1, 1000, 101), 0);
    Param(348, -4);  // a negative bound counts as 0
    EXPECT_EQ(FindOfferForBalance(*db, kTermItem, &amount, 0, 1, 1000, 101), 0);
}

TEST_F(NegotiationValues, ProposalChance) {
    const int32_t fifty = 50;
    // Nothing asked, something given: sure.
    EXPECT_EQ(ComputeProposalChance(*db, 0, 0, 1, {kTermNone, 0}, {kTermGold, 10}, &fifty, &fifty), 100);
    EXPECT_EQ(ComputeProposalChance(*db, 1400, 0, 1, {kTermNone, 0}, {kTermGold, 10}, &fifty, &fifty), 0);
    // A secret plan the addressed force cannot take up.
    for (int k = 0; k < 3; ++k) Force(1).Set(ForceField::secretPlans, k + 1, k);
    EXPECT_EQ(ComputeProposalChance(*db, 0, 0, 1, {kTermGold, 10}, {kTermSecretPlan, 9}, &fifty, &fifty), 0);
    // Technique 3 can be raised only below its cap.
    EXPECT_EQ(ComputeProposalChance(*db, 0, 0, 1, {kTermGold, 10}, {kTermTechnique, 3}, &fifty, &fifty), 0);
    // M = (50 - 50) / 2 + J 29 + ceasefire 7 + n (50 x 50 / 100 - 40) + s 0 - c 0 = 21.
    Ceasefire(0, 1, 2);
    EXPECT_EQ(ComputeProposalChance(*db, 0, 0, 1, {kTermGold, 1000}, {kTermGold, 3000}, &fifty, &fifty), 21);
    // Standings computed: every force at level 0 stands at 50.
    EXPECT_EQ(ComputeProposalChance(*db, 0, 0, 1, {kTermGold, 1000}, {kTermGold, 3000}, nullptr, nullptr), 21);
    // Relation, alliance and coalition bonuses; a player force counts a relation of 100.
    Alliance(0, 1, 2);
    Force(0).SetState(ForceStateField::inCoalition, 1);
    Force(1).SetState(ForceStateField::inCoalition, 1);
    Force(1).SetRelationValue(60, 0);
    EXPECT_EQ(ComputeProposalChance(*db, 0, 0, 1, {kTermGold, 1000}, {kTermGold, 3000}, &fifty, &fifty),
              21 + 5 + 11 + 13);
    Force(1).Set(ForceField::isPlayer, 1);
    EXPECT_EQ(ComputeProposalChance(*db, 0, 0, 1, {kTermGold, 1000}, {kTermGold, 3000}, &fifty, &fifty), 70);
    // A standing gap: s = (min(70 + 0, 85) - 30) / 2 = 20, capped at 100.
    const int32_t high = 70;
    const int32_t low = 30;
    EXPECT_EQ(ComputeProposalChance(*db, 0, 0, 1, {kTermGold, 1000}, {kTermGold, 3000}, &high, &low), 90);
    // A gift of troops is cut to the addressed force's troop room.
    Force(1).Set(ForceField::isPlayer, 0);
    Force(1).SetRelationValue(50, 0);
    Alliance(0, 1, 0);
    Force(0).SetState(ForceStateField::inCoalition, 0);
    const int32_t troopsCut =
        ComputeProposalChance(*db, 0, 0, 1, {kTermGold, 1000}, {kTermTroops, 2000000000}, &fifty, &fifty);
    const int32_t room = (999999 - 4000) / 500 * 500;
    EXPECT_EQ(troopsCut, ComputeProposalChance(*db, 0, 0, 1, {kTermGold, 1000}, {kTermTroops, room}, &fifty, &fifty));
}

TEST_F(NegotiationValues, RollIsStrictlyBelowTheChance) {
    const int32_t fifty = 50;
    Ceasefire(0, 1, 2);
    const NegotiationTerm first{kTermGold, 1000};
    const NegotiationTerm second{kTermGold, 3000};
    ASSERT_EQ(ComputeProposalChance(*db, 0, 0, 1, first, second, &fifty, &fifty), 21);
    int checkedEqual = 0;
    int checkedBelow = 0;
    for (int32_t key = 0; key < 3000; ++key) {
        const int32_t roll = SeededRandom(*db, 99, key, 0, 1, 0);
        EXPECT_EQ(RollNegotiation(*db, 0, first, second, 0, 1, &fifty, &fifty, key), roll < 21 ? 1 : 0);
        checkedEqual += roll == 21;
        checkedBelow += roll == 20;
    }
    EXPECT_GT(checkedEqual, 0);  // a roll equal to the chance fails
    EXPECT_GT(checkedBelow, 0);
}

TEST_F(NegotiationValues, DialogChance) {
    int32_t after = -9, chance = -9, reserved = -9, skill = -9;
    // Gift of 3000 gold: demand worth 2400 = offer's f, balance 0 -> 1.
    EXPECT_EQ(ComputeNegotiationChance(*db, 1, 0, 0, {kTermNone, 0}, {kTermGold, 3000}, &after, &chance, &reserved,
                                       &skill),
              51);
    EXPECT_EQ(after, 50);
    EXPECT_EQ(chance, 51);
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(skill, 0);
    // Asking 1000 for 3000: balance 50, re-priced against the bare gift (2400) to 1.
    EXPECT_EQ(ComputeNegotiationChance(*db, 1, 0, 0, {kTermGold, 1000}, {kTermGold, 3000}, &after, &chance, &reserved,
                                       &skill),
              51);
    EXPECT_EQ(after, 49);
    // A player's force is not re-priced.
    Force(1).Set(ForceField::isPlayer, 1);
    Person(0).SetSkill(9, 1);
    EXPECT_EQ(ComputeNegotiationChance(*db, 1, 0, 0, {kTermGold, 1000}, {kTermGold, 3000}, &after, &chance, &reserved,
                                       &skill),
              100);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(skill, 1);
    // Secret plan 7 of the proposing force: 7, only the relation written.
    Force(0).Set(ForceField::activeHisaku, 7);
    chance = -9;
    EXPECT_EQ(ComputeNegotiationChance(*db, 1, 0, 0, {kTermGold, 1000}, {kTermGold, 3000}, &after, &chance, &reserved,
                                       &skill),
              7);
    EXPECT_EQ(chance, -9);
    EXPECT_EQ(ComputeNegotiationChance(*db, 1, 9, 0, {kTermGold, 1000}, {kTermGold, 3000}, &after, &chance, &reserved,
                                       &skill),
              0);
}

TEST_F(NegotiationValues, TermEvaluationModes) {
    Param(366, 0);
    Param(369, 100);  // force 1 can give 6000 gold
    int32_t reason = 99;
    EXPECT_EQ(EvaluateNegotiationTerms(*db, kTermNone, 0, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0, &reason), 100);
    EXPECT_EQ(reason, 0);
    EXPECT_EQ(EvaluateNegotiationTerms(*db, kTermGold, 0, 0, 1, 0, 0, 0, 6500, 0, 0, nullptr, nullptr, 0, &reason), -1);
    EXPECT_EQ(reason, 0);  // mode 0 drops the reason

    const int32_t kinds[] = {kTermGold, kTermItem};
    const int32_t args[] = {5000, 7};
    struct Case {
        int32_t kind, kindB, argumentB, expected;
    };
    for (const Case c : {Case{kTermGold, kTermGold, 4000, 100}, Case{kTermGold, kTermGold, 5000, 100},
                         Case{kTermGold, kTermGold, 5001, -1}, Case{kTermGold, kTermItem, 7, 100},
                         Case{kTermGold, kTermItem, 8, -1}, Case{kTermNone, kTermItem, 8, 100},
                         Case{kTermPricedByGoods, kTermItem, 8, 100}, Case{kTermGold, kTermNone, 8, 100}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.kindB << " " << c.argumentB);
        EXPECT_EQ(EvaluateNegotiationTerms(*db, c.kind, 1, 0, 1, 0, 0, c.kindB, 0, 0, c.argumentB, kinds, args, 2,
                                           nullptr),
                  c.expected);
    }
    EXPECT_EQ(EvaluateNegotiationTerms(*db, kTermGold, 1, 0, 1, 0, 0, kTermGold, 0, 0, 1, nullptr, args, 2, nullptr), 0);

    // Mode 2: unavailable, same amount kind, and the worth comparison.
    EXPECT_EQ(EvaluateNegotiationTerms(*db, kTermGold, 2, 0, 1, 0, 0, 0, 6500, 0, 0, nullptr, nullptr, 0, &reason), -1);
    EXPECT_EQ(reason, 14);
    EXPECT_EQ(EvaluateNegotiationTerms(*db, kTermGold, 2, 0, 1, 0, 0, kTermGold, 100, 0, 50, nullptr, nullptr, 0,
                                       &reason),
              -1);
    EXPECT_EQ(reason, 0);
    // The new term (gold 100) is worth no more than the current second term (gold 500): 100.
    EXPECT_EQ(EvaluateNegotiationTerms(*db, kTermGold, 2, 0, 1, 0, kTermGold, kTermFood, 100, 100, 500, nullptr,
                                       nullptr, 0, &reason),
              100);
    // Otherwise the proposal chance of the new term against the second term.
    Ceasefire(0, 1, 2);
    EXPECT_EQ(EvaluateNegotiationTerms(*db, kTermGold, 2, 0, 1, 0, kTermGold, kTermFood, 1000, 10000, 1000, nullptr,
                                       nullptr, 0, &reason),
              ComputeProposalChance(*db, 0, 0, 1, {kTermGold, 1000}, {kTermFood, 1000}, nullptr, nullptr));
    EXPECT_EQ(EvaluateNegotiationTerms(*db, kTermGold, 5, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0, &reason), 0);
    EXPECT_EQ(reason, 0);
}

TEST_F(NegotiationValues, SurrenderAdvice) {
    // t = politics 50 + 50 - 2 x (1 + 0) - 50 = 48 against parameter 445.
    EXPECT_EQ(EvaluateSurrenderAdvice(*db, 0, 1), 100);
    Param(445, 48);
    EXPECT_EQ(EvaluateSurrenderAdvice(*db, 0, 1), 0);
    Param(445, 40);
    Person(1).Set(PersonField::grade, 1);  // L = 2: t = 100 - 8 - 50 = 42
    EXPECT_EQ(EvaluateSurrenderAdvice(*db, 0, 1), 100);
    Person(1).Set(PersonField::compatibility, 3);  // affinity band 1: t = 100 - 2 x 9 - 50 = 32
    EXPECT_EQ(EvaluateSurrenderAdvice(*db, 0, 1), 0);
    EXPECT_EQ(EvaluateSurrenderAdvice(*db, 25, 1), 0);  // an officer without a force
    EXPECT_EQ(EvaluateSurrenderAdvice(*db, 0, 9), 0);
    // Through the mode-2 evaluation of a surrender term.
    Param(445, 0);
    Force(0).Set(ForceField::credit, 500);  // advising force above the advised one
    City(1).Set(CityField::troops, 999999);
    EXPECT_EQ(EvaluateNegotiationTerms(*db, kTermSurrenderAdvice, 2, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0,
                                       nullptr),
              100);
}

TEST_F(NegotiationValues, ValueBands) {
    const std::pair<int32_t, int32_t> cases[] = {{-1, 0}, {0, 0},  {1, 1},  {19, 1}, {20, 2}, {39, 2}, {40, 3},
                                                 {59, 3}, {60, 4}, {79, 4}, {80, 5}, {99, 5}, {100, 6}, {5000, 6}};
    for (const auto& [value, band] : cases) EXPECT_EQ(GetValueBand(value), band) << value;
}

}  // namespace
