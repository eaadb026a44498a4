// Goods negotiation on the eight-city ring: rooms, the term list test, the
// counter-offer kinds, exclusions and order, the smallest accepted gift, the
// bisection of an asked amount and its bounds, the acceptance tests of player
// and computer forces, and the early ends.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/GoodsNegotiation.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/core/SeededRandom.h"
#include "tests/rules/NegotiationWorld.h"

namespace {

class GoodsNegotiation : public NegotiationWorld {
protected:
    void SetUp() override {
        NegotiationWorld::SetUp();
        const std::pair<int, int32_t> params[] = {
            {366, 0},     {369, 100},  {370, 100},  {371, 0},   {367, 1000000}, {67, 1000000}, {372, 100},
            {461, 10},    {347, 10},   {348, 500},  {349, 2},   {350, 5},       {351, 10},     {359, 100},
            {360, 50},    {486, 40},   {631, 100},  {383, 100}, {384, 100},     {385, 100},    {386, 100},
            {387, 100},   {388, 100},  {642, 1},    {1176, 100}, {458, 100},    {459, 100},    {460, 100},
            {480, 1000},  {481, 1000}, {482, 1000}, {483, 1000}, {484, 1000},   {485, 1000},   {646, 10},
            {994, 10},    {368, 0}};
        for (const auto& [index, value] : params) Param(index, value);
    }
    struct Deal {
        int32_t result = -1, b = -1, kind = -9, argument = -9, offerKind = -9, offerArgument = -9;
    };
    Deal Transfer(int32_t b, int32_t askedKind, const std::vector<int32_t>& candidates, int32_t compareChance,
                  const std::vector<int32_t>& exKinds = {}, const std::vector<int32_t>& exArgs = {}) {
        Deal d;
        d.b = b;
        d.result = EvaluateResourceTransfer(*db, &d.b, exArgs.empty() ? nullptr : exArgs.data(), 0, 0, askedKind,
                                            candidates.empty() ? nullptr : candidates.data(),
                                            static_cast<int32_t>(candidates.size()),
                                            exKinds.empty() ? nullptr : exKinds.data(),
                                            static_cast<int32_t>(exKinds.size()), &d.kind, &d.argument, &d.offerKind,
                                            &d.offerArgument, -1, 0, compareChance);
        return d;
    }
    static bool Has(const CounterOffers& o, int32_t kind, int32_t argument = -1) {
        for (int32_t i = 0; i < o.Count(); ++i)
            if (o.kinds[static_cast<std::size_t>(i)] == kind &&
                (argument == -1 || o.arguments[static_cast<std::size_t>(i)] == argument))
                return true;
        return false;
    }
    int32_t Chance(int32_t askedGold, NegotiationTerm offer) {
        return ComputeProposalChance(*db, 0, 0, 1, {kTermGold, askedGold}, offer, nullptr, nullptr);
    }
    // Force 0 can offer: gold, food, treasure 30, prisoner 25 (of force 1), technique 2.
    void Goods() {
        District(0).Set(DistrictField::gold, 20000);
        District(0).Set(DistrictField::food, 20000);
        Treasure(30, 0, 10);
        Imprison(25, 1, 0);
        Force(0).Set(ForceField::techLevels, 3, 2);
        Force(0).Set(ForceField::techLimits, 5, 2);
        Force(1).Set(ForceField::techLevels, 1, 2);
        Force(1).Set(ForceField::techLimits, 5, 2);
        City(2).Set(CityField::troops, 100000);  // force 1 has room for 100000 food
    }
};

TEST_F(GoodsNegotiation, Rooms) {
    Param(367, 10000);
    District(0).Set(DistrictField::gold, 3700);
    EXPECT_EQ(GetGoldRoom(*db, 0), 6000);
    District(0).Set(DistrictField::gold, 12000);
    EXPECT_EQ(GetGoldRoom(*db, 0), 0);
    // Food cap min(5000, 100 x 2000 eaten / 100) = 2000 under 3700 held: -1700 -> -1500.
    Param(67, 5000);
    City(0).Set(CityField::troops, 2000);
    District(0).Set(DistrictField::food, 3700);
    EXPECT_EQ(GetFoodRoom(*db, 0), -1500);
    EXPECT_EQ(GetTroopRoom(*db, 0), 997500);
    for (auto room : {&GetGoldRoom, &GetFoodRoom, &GetTroopRoom}) EXPECT_EQ(room(*db, 30), 0);
}

TEST_F(GoodsNegotiation, TermListed) {
    const int32_t kinds[] = {1, 3, 3};
    const int32_t args[] = {500, 7, 9};
    EXPECT_EQ(IsTermListed(args, 3, 3, 9, kinds), 1);
    EXPECT_EQ(IsTermListed(args, 2, 3, 9, kinds), 0);  // beyond the count
    EXPECT_EQ(IsTermListed(args, 3, 1, 7, kinds), 0);
    EXPECT_EQ(IsTermListed(args, 3, 1, 500, kinds), 1);
    EXPECT_EQ(IsTermListed(nullptr, 3, 1, 500, kinds), 0);
}

TEST_F(GoodsNegotiation, CounterOfferKinds) {
    Goods();
    CounterOffers o;
    // Asked: 5000 gold from force 1.
    ASSERT_GT(BuildCounterOffers(*db, o, 5000, nullptr, nullptr, 0, kTermGold, 5000, 0, 1, 50, 0), 0);
    EXPECT_FALSE(Has(o, kTermGold));
    EXPECT_TRUE(Has(o, kTermFood));
    EXPECT_TRUE(Has(o, kTermItem, 30));
    EXPECT_TRUE(Has(o, kTermPrisoner, 25));
    EXPECT_TRUE(Has(o, kTermTechnique, 2));
    EXPECT_EQ(o.Count(), 4);
    // Asked: an alliance: no prisoners, gold now offered.
    ASSERT_GT(BuildCounterOffers(*db, o, 0, nullptr, nullptr, 0, kTermAlliance, 0, 0, 1, 50, 0), 0);
    EXPECT_FALSE(Has(o, kTermPrisoner));
    EXPECT_TRUE(Has(o, kTermGold));
    // A receiver already holding more food than its cap (negative room) gets no food offer.
    District(1).Set(DistrictField::food, 200000);
    ASSERT_GT(BuildCounterOffers(*db, o, 5000, nullptr, nullptr, 0, kTermGold, 5000, 0, 1, 50, 0), 0);
    EXPECT_LT(GetFoodRoom(*db, 1), 0);
    EXPECT_FALSE(Has(o, kTermFood));
    District(1).Set(DistrictField::food, 0);
    // Terms already on the table are left out.
    const int32_t exKinds[] = {kTermItem, kTermTechnique};
    const int32_t exArgs[] = {30, 2};
    ASSERT_GT(BuildCounterOffers(*db, o, 5000, exKinds, exArgs, 2, kTermGold, 5000, 0, 1, 50, 0), 0);
    EXPECT_FALSE(Has(o, kTermItem));
    EXPECT_FALSE(Has(o, kTermTechnique));
    EXPECT_TRUE(Has(o, kTermPrisoner, 25));
    // Amount offers: gold worth of the asked alliance, capped by the gold at hand.
    ASSERT_GT(BuildCounterOffers(*db, o, 0, nullptr, nullptr, 0, kTermAlliance, 0, 0, 1, 50, 0), 0);
    for (int32_t i = 0; i < o.Count(); ++i)
        if (o.kinds[static_cast<std::size_t>(i)] == kTermGold) {
            EXPECT_EQ(o.arguments[static_cast<std::size_t>(i)], 1);
        }
}

TEST_F(GoodsNegotiation, CounterOffersAreOrderedSufficientFirst) {
    Goods();
    Treasure(31, 0, 40);
    Treasure(32, 0, 2);
    Imprison(26, 1, 1);
    Person(26).Set(PersonField::war, 95);
    CounterOffers o;
    const int32_t n = BuildCounterOffers(*db, o, 3000, nullptr, nullptr, 0, kTermGold, 3000, 0, 1, 60, 0);
    ASSERT_EQ(n, o.Count());
    ASSERT_GE(n, 6);
    bool weakSeen = false;
    int64_t last = 0;
    for (int32_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int64_t a = ComputeTermOfferValue(*db, 0, kTermGold, 1, 3000, o.kinds[k], o.arguments[k]);
        const int64_t b = ComputeTermOfferValue(*db, 1, o.kinds[k], 0, o.arguments[k], kTermGold, 3000);
        const bool weak = !o.sure[k] && b < a;
        SCOPED_TRACE(testing::Message() << i << ": kind " << o.kinds[k] << " arg " << o.arguments[k] << " b " << b);
        if (weakSeen) { EXPECT_TRUE(weak); }
        if (i > 0 && weak == weakSeen) {
            if (weak) EXPECT_LE(b, last);
            else EXPECT_GE(b, last);
        }
        weakSeen = weakSeen || weak;
        last = b;
    }
    EXPECT_TRUE(weakSeen);
}

TEST_F(GoodsNegotiation, SmallestAcceptedGift) {
    Param(383, 10);  // the demand worth of a gift stops growing at 10% of the receiver's gold
    District(0).Set(DistrictField::gold, 20000);
    District(1).Set(DistrictField::gold, 10000);
    auto chance = [&](int32_t x) {
        int32_t c = 0;
        ComputeNegotiationChance(*db, 1, 0, -1, {kTermNone, 0}, {kTermGold, x}, nullptr, &c, nullptr, nullptr);
        return c;
    };
    int32_t amount = 10000;
    const int32_t s = FindSmallestAcceptedGift(*db, &amount, 0, 1, kTermGold, 70);
    EXPECT_EQ(s, amount);
    ASSERT_GT(s, 1000);
    EXPECT_GE(chance(s), 70);
    EXPECT_LT(chance(s - 1), 70);
    amount = 1500;  // too small for the threshold: nothing
    EXPECT_EQ(FindSmallestAcceptedGift(*db, &amount, 0, 1, kTermGold, 70), 0);
    amount = 30000;  // probes above what force 0 can hand over count as refused
    EXPECT_EQ(FindSmallestAcceptedGift(*db, &amount, 0, 1, kTermGold, 70), s);
    // As a counter-offer for nothing asked: the smallest accepted gift, marked sure.
    CounterOffers o;
    ASSERT_GT(BuildCounterOffers(*db, o, 0, nullptr, nullptr, 0, kTermNone, 0, 0, 1, 70, 0), 0);
    ASSERT_TRUE(Has(o, kTermGold, s));
    for (int32_t i = 0; i < o.Count(); ++i)
        if (o.kinds[static_cast<std::size_t>(i)] == kTermGold) {
            EXPECT_EQ(o.sure[static_cast<std::size_t>(i)], 1);
        }
}

class AskedGold : public GoodsNegotiation {
protected:
    void SetUp() override {
        GoodsNegotiation::SetUp();
        District(1).Set(DistrictField::gold, 100000);  // force 1 can hand over 100000
        District(0).Set(DistrictField::gold, 5000);
        Treasure(30, 0, 10);                           // the one counter-offer: worth 500 x 100
    }
};

TEST_F(AskedGold, BisectionStopsWithinAThousand) {
    const Deal d = Transfer(1, kTermGold, {}, 1);
    ASSERT_EQ(d.result, 1);
    EXPECT_EQ(d.kind, kTermGold);
    EXPECT_EQ(d.offerKind, kTermItem);
    EXPECT_EQ(d.offerArgument, 30);
    const NegotiationTerm offer{kTermItem, 30};
    EXPECT_GE(Chance(d.argument, offer), 10);
    EXPECT_LT(d.argument, 100000);
    EXPECT_LT(Chance(d.argument + 1000, offer), 10);  // a refused probe lies within 1000 above
    EXPECT_GE(d.argument, 1000);
}

TEST_F(AskedGold, AcceptedFirstProbeKeepsTheAskedAmount) {
    Param(646, -100);
    const Deal d = Transfer(1, kTermGold, {}, 1);
    ASSERT_EQ(d.result, 1);
    EXPECT_EQ(d.argument, 100000);
    // With candidates, the candidate amount is the first probe.
    const Deal c = Transfer(1, kTermGold, {7000}, 1);
    EXPECT_EQ(c.argument, 7000);
}

TEST_F(AskedGold, NeverAcceptedOrTooLittle) {
    Param(646, 101);
    EXPECT_EQ(Transfer(1, kTermGold, {}, 1).result, 0);
    Param(646, 10);
    Param(480, 100001);  // the amount is below the floor: not tried
    EXPECT_EQ(Transfer(1, kTermGold, {}, 1).result, 0);
}

TEST_F(AskedGold, PlayerForcesUseTheirOwnThreshold) {
    Force(1).Set(ForceField::isPlayer, 1);
    Param(646, 101);
    Param(994, 10);
    const Deal d = Transfer(1, kTermGold, {}, 1);
    ASSERT_EQ(d.result, 1);
    const NegotiationTerm offer{kTermItem, 30};
    EXPECT_GE(Chance(d.argument, offer), 10);
    EXPECT_LT(Chance(d.argument + 1000, offer), 10);
    Param(994, 101);
    EXPECT_EQ(Transfer(1, kTermGold, {}, 1).result, 0);
}

TEST_F(AskedGold, RolledAcceptanceIsSeeded) {
    const Deal a = Transfer(1, kTermGold, {}, 0);
    const Deal b = Transfer(1, kTermGold, {}, 0);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.argument, b.argument);
    // The roll uses the negotiation rounds (1) as key; an accepted amount beats it.
    const int32_t roll = SeededRandom(*db, 99, 1, 0, 1, 0);
    const NegotiationTerm offer{kTermItem, 30};
    if (a.result == 1) {
        EXPECT_GT(Chance(a.argument, offer), roll);
    } else {
        EXPECT_LE(Chance(100000, offer), roll);
    }
}

TEST_F(GoodsNegotiation, InvalidInputsAndEarlyEnds) {
    Treasure(30, 0, 10);
    const std::vector<int32_t> none;
    int32_t b = 1, k = 0, x = 0, ok = 0, ox = 0;
    const int32_t cands[] = {5};
    const int32_t exKinds[] = {1};
    EXPECT_EQ(EvaluateResourceTransfer(*db, &b, nullptr, 0, 1400, kTermItem, cands, 1, nullptr, 0, &k, &x, &ok, &ox,
                                       -1, 0, 1),
              0);  // no negotiator
    EXPECT_EQ(EvaluateResourceTransfer(*db, &b, nullptr, 30, 0, kTermItem, cands, 1, nullptr, 0, &k, &x, &ok, &ox,
                                       -1, 0, 1),
              0);  // no asking force
    EXPECT_EQ(EvaluateResourceTransfer(*db, &b, nullptr, 0, 0, kTermItem, cands, 0, nullptr, 0, &k, &x, &ok, &ox, -1,
                                       0, 1),
              0);
    EXPECT_EQ(EvaluateResourceTransfer(*db, &b, nullptr, 0, 0, kTermItem, nullptr, 2, nullptr, 0, &k, &x, &ok, &ox,
                                       -1, 0, 1),
              0);
    EXPECT_EQ(EvaluateResourceTransfer(*db, &b, nullptr, 0, 0, kTermItem, cands, 1, exKinds, 1, &k, &x, &ok, &ox, -1,
                                       0, 1),
              0);  // excluded kinds without arguments
    EXPECT_EQ(Transfer(-1, kTermAlliance, {}, 1).result, 0);  // no force to ask
}

TEST_F(GoodsNegotiation, ForceDerivedFromTheFirstCandidate) {
    Param(646, -100);
    District(0).Set(DistrictField::gold, 20000);
    Treasure(40, 2, 10);  // force 2's treasure is asked for
    const Deal d = Transfer(-1, kTermItem, {40}, 1);
    ASSERT_EQ(d.result, 1);
    EXPECT_EQ(d.b, 2);
    EXPECT_EQ(d.kind, kTermItem);
    EXPECT_EQ(d.argument, 40);
    Imprison(27, 0, 6);  // force 0's officer held in force 3's city
    const Deal p = Transfer(-1, kTermPrisoner, {27}, 1);
    ASSERT_EQ(p.result, 1);
    EXPECT_EQ(p.b, 3);
}

TEST_F(GoodsNegotiation, NoOffersEndsBeforeLaterCandidates) {
    Param(646, -100);
    // Force 0 offers only gold, worth the asked treasure: none for a worthless one.
    District(0).Set(DistrictField::gold, 100000);
    Treasure(40, 1, 0);
    Treasure(41, 1, 10);
    EXPECT_EQ(Transfer(1, kTermItem, {40, 41}, 1).result, 0);
    const Deal d = Transfer(1, kTermItem, {41, 40}, 1);
    ASSERT_EQ(d.result, 1);
    EXPECT_EQ(d.argument, 41);
    EXPECT_EQ(d.offerKind, kTermGold);
    EXPECT_EQ(d.offerArgument, 500 * 10 * 10 * 10 / 10);  // worth x P 461 / 10
    // Asked for nothing priced by goods: the first term becomes none.
    const Deal g = Transfer(1, kTermPricedByGoods, {0}, 1);
    EXPECT_EQ(g.kind, kTermNone);
}

TEST_F(GoodsNegotiation, ReinforcementCandidatesMustBeAllowed) {
    Param(646, -100);
    District(0).Set(DistrictField::gold, 20000);
    // Force 1 cannot be asked to attack city 4 (it holds too little food): skipped.
    EXPECT_EQ(Transfer(1, kTermReinforcement, {4}, 1).result, 0);
    Alliance(1, 0, 10);
    District(1).Set(DistrictField::food, 10000);
    City(3).Set(CityField::troops, 10000);
    Serve(20, 1, 3);
    Serve(21, 1, 3);
    const Deal d = Transfer(1, kTermReinforcement, {5, 4}, 1);  // city 5 is out of reach, 4 is not
    ASSERT_EQ(d.result, 1);
    EXPECT_EQ(d.argument, 4);
}

}  // namespace
