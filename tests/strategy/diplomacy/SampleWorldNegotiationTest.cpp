// Negotiations between two computer forces on the standard 40-city world with
// the sample world's own balance table: a technique is priced like the goods
// that pay for it, and an envoy whose target's favour equals the favour a
// technique needs gets it for a fair price on some draws and not on others,
// while an envoy who can hand over only a sixth of the price is never heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/ActionUnit.h"
#include "data/records/Item.h"
#include "rules/core/GameRules.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/GoodsNegotiation.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/core/SeededRandom.h"
#include "strategy/StrategyRules.h"
#include "strategy/diplomacy/ForceNegotiation.h"
#include "strategy/diplomacy/NegotiationHelpers.h"
#include "tests/rules/RelinkedWorld.h"
#include "tests/rules/SaveBodyBytes.h"

namespace {

constexpr int32_t kProposer = 0;
constexpr int32_t kTarget = 1;
constexpr int32_t kTechnique = 3;  // the one technique the target is ahead in

class SampleWorldNegotiation : public RelinkedWorld {
protected:
    void SetUp() override {
        for (int i = 0; i < kAdjustParamCount; ++i) saved_[static_cast<std::size_t>(i)] = GetAdjustParamValue(i);
        InstallWorldRules();
        InstallGameRules();
        InstallStrategyRules();
        CWorldBuilder builder(StandardWorldOptions());
        builder.ApplyBalance();
        BuildWorld(StandardWorldOptions(), true);
        // Both forces even in every technique but one, which only the target
        // knows (level 2); both may still learn it.
        for (int32_t f : {kProposer, kTarget})
            for (int32_t t = 0; t < 22; ++t) {
                Force(f).Set(ForceField::techLevels, f == kTarget && t == kTechnique ? 2 : 0, t);
                Force(f).Set(ForceField::techLimits, 5, t);
            }
        Force(kProposer).SetRelationValue(50, kTarget);
        // The target's favour is exactly what a technique requires.
        Force(kTarget).SetRelationValue(GetRequiredFavour(kTermTechnique), kProposer);
        envoy_ = EnvoyOf(kProposer);
        ASSERT_GE(envoy_, 0);
        Person(envoy_).SetSkill(9, 0);  // one request
        // Able negotiators on both sides (politics 90: 90 x 90 / 100 - 40 =
        // +41 to the chance) and rulers of one mind (no compatibility loss).
        Person(envoy_).Set(PersonField::politics, 90);
        for (int id = 0; id < 1500; ++id)
            if (Person(id).IsValid() && Person(id).GetForceId() == kTarget)
                Person(id).Set(PersonField::politics, std::min(Person(id).Get(PersonField::politics), 90));
        Person(Ruler(kTarget)).Set(PersonField::politics, 90);
        const int32_t compatibility = Person(Ruler(kProposer)).Get(PersonField::compatibility);
        Person(Ruler(kTarget)).Set(PersonField::compatibility, compatibility);
        // Nothing to pay with but gold: no food or troops to hand over (and the
        // standard world holds no prisoners).
        RulerDistrict(kProposer).Set(DistrictField::food, 0);
        RulerCity(kProposer).Set(CityField::troops, 0);
    }
    void TearDown() override {
        for (int i = 0; i < kAdjustParamCount; ++i)
            GetAdjustParamElement().GetAdjustParam(static_cast<uint32_t>(i))->Set(AdjustParamField::value,
                                                                                   saved_[static_cast<std::size_t>(i)]);
        RelinkedWorld::TearDown();
    }

    int32_t Ruler(int32_t f) { return Force(f).Get(ForceField::ruler); }
    CDistrict& RulerDistrict(int32_t f) { return District(Person(Ruler(f)).Get(PersonField::district)); }
    CCity& RulerCity(int32_t f) { return City(Person(Ruler(f)).GetCityId()); }
    // An officer of the force serving in its ruler's district, not the ruler.
    int32_t EnvoyOf(int32_t force) {
        const int32_t district = Person(Ruler(force)).Get(PersonField::district);
        for (int id = 0; id < 1500; ++id) {
            const CPerson& p = Person(id);
            if (p.IsValid() && p.GetForceId() == force && p.IsInCity() && !p.IsRuler() && !p.HasActionUnit() &&
                p.Get(PersonField::district) == district)
                return id;
        }
        return -1;
    }
    CActionUnit& GoodsMission() {
        CActionUnit* unit = db->GetActionUnitElement().FindFreeActionUnit();
        const std::array<int32_t, 5> members{envoy_, -1, -1, -1, -1};
        const std::array<int32_t, 5> houses{-1, -1, -1, -1, -1};
        unit->Setup(kCommandDiplomacy, members, Person(envoy_).Get(PersonField::district), Person(envoy_).GetCityId(),
                    kTarget, 0, 0, 0, 0, houses, kIntentGoods, -1, -1);
        unit->Set(ActionUnitField::dealValueA, kIntentGoods);
        unit->Set(ActionUnitField::dealValueB, -1);
        return *unit;
    }
    // What one negotiation under the game salt did.
    struct Course {
        bool requested = false;  // the envoy found a price he could pay
        int32_t levelGained = 0, goldPaid = 0, goldTaken = 0;
    };
    Course Negotiate(int32_t salt) {
        db->SetProgress(ProgressField::gameSalt, salt);
        CActionUnit& unit = GoodsMission();
        NegotiationSession probe;
        probe.unit = &unit;
        probe.proposer = kProposer;
        probe.target = kTarget;
        probe.envoy = envoy_;
        Course c;
        c.requested = ChooseAiRequest(*db, probe) && probe.requestKind == kTermTechnique;
        const int32_t level = Force(kProposer).Get(ForceField::techLevels, kTechnique);
        const int32_t goldA = RulerDistrict(kProposer).Get(DistrictField::gold);
        const int32_t goldB = RulerDistrict(kTarget).Get(DistrictField::gold);
        SetNegotiationIntent(unit, kIntentGoods);
        RunForceNegotiation(*db, kProposer, unit, kTarget, nullptr);
        c.levelGained = Force(kProposer).Get(ForceField::techLevels, kTechnique) - level;
        c.goldPaid = goldA - RulerDistrict(kProposer).Get(DistrictField::gold);
        c.goldTaken = RulerDistrict(kTarget).Get(DistrictField::gold) - goldB;
        return c;
    }

    int32_t envoy_ = -1;
    std::array<int32_t, kAdjustParamCount> saved_{};
};

TEST_F(SampleWorldNegotiation, ATechniqueIsPricedLikeTheGoodsThatPayForIt) {
    // A technique the asking force does not know: level 0 + 1, one level more
    // for being demanded, so L = 2 and the price is 1,000 x (2 x 2 / 2 + 1).
    const int32_t price = ComputeTermDemandValue(*db, kProposer, kTermTechnique, kTarget, kTechnique, kTermGold, 0);
    EXPECT_EQ(price, 3000);
    // Gold counts as itself; ten food as five gold; a soldier as a gold piece;
    // a treasure as its value squared.
    db->GetItemElement().GetItem(0)->Set(ItemField::value, 70);
    struct Row {
        int32_t kind, argument, worth;
    };
    for (const Row r : {Row{kTermGold, 3600, 3600}, Row{kTermFood, 7200, 3600}, Row{kTermTroops, 3600, 3600},
                        Row{kTermItem, 0, 4900}}) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(ComputeTermOfferValue(*db, kProposer, r.kind, kTarget, r.argument, kTermTechnique, kTechnique),
                  r.worth);
    }
    // The counter-offer in gold is 1.2 times the price when the tribute allows it.
    RulerDistrict(kProposer).Set(DistrictField::gold, 100000);
    RulerDistrict(kTarget).Set(DistrictField::gold, 10000);
    CounterOffers offers;
    ASSERT_GT(BuildCounterOffers(*db, offers, kTechnique, nullptr, nullptr, 0, kTermTechnique, kTechnique, kProposer,
                                 kTarget, 50, 0),
              0);
    bool gold = false;
    for (int32_t i = 0; i < offers.Count(); ++i)
        if (offers.kinds[static_cast<std::size_t>(i)] == kTermGold) {
            gold = true;
            EXPECT_EQ(offers.arguments[static_cast<std::size_t>(i)], 3600);
        }
    EXPECT_TRUE(gold);
}

TEST_F(SampleWorldNegotiation, AnEnvoyAtTheRequiredFavourSometimesBuysTheTechnique) {
    // Rich in gold: the envoy offers 1.2 times the price; the balance is about
    // even, so the draws of the two sides decide.
    RulerDistrict(kProposer).Set(DistrictField::gold, 100000);
    RulerDistrict(kTarget).Set(DistrictField::gold, 10000);
    ASSERT_EQ(GetRequiredFavour(kTermTechnique), 50);
    const int32_t chance = ComputeProposalChance(*db, envoy_, kProposer, kTarget, {kTermTechnique, kTechnique},
                                                 {kTermGold, 3600}, nullptr, nullptr);
    EXPECT_GT(chance, 0);
    EXPECT_LT(chance, 100);

    const std::vector<uint8_t> start = SaveBodyBytes(*db);
    int32_t requests = 0, deals = 0, refusals = 0;
    for (int32_t salt = 0; salt < 24; ++salt) {
        SCOPED_TRACE(salt);
        ASSERT_TRUE(RestoreSaveBody(*db, start));
        const Course c = Negotiate(salt);
        // The envoy asks only when his side's draw falls below the chance.
        const int32_t draw = SeededRandom(*db, 99, GetNegotiationRounds(*db, envoy_), envoy_, kTarget, 0);
        EXPECT_EQ(c.requested, draw < chance) << draw;
        requests += c.requested ? 1 : 0;
        if (c.levelGained == 1) {
            ++deals;
            EXPECT_TRUE(c.requested);
            // The target asked for the envoy's gold offer and got it.
            EXPECT_EQ(c.goldPaid, 3600);
            EXPECT_EQ(c.goldTaken, 3600);
        } else {
            ++refusals;
            EXPECT_EQ(c.levelGained, 0);
            EXPECT_EQ(c.goldPaid, 0);
            EXPECT_EQ(c.goldTaken, 0);
        }
    }
    // Some envoys hold back, some are refused by the target's own draw, some buy.
    EXPECT_GT(deals, 0);
    EXPECT_GT(requests, deals);
    EXPECT_LT(requests, 24);
}

TEST_F(SampleWorldNegotiation, AnEnvoyWhoCannotPayThePriceMakesNoRequest) {
    // 4,000 gold: a tribute of (4,000 - 2,000) x 30 % = 600, 500 in whole
    // lots, against a price of 3,000: the balance falls to -100 and no draw
    // can succeed, so the envoy asks nothing and nothing changes.
    RulerDistrict(kProposer).Set(DistrictField::gold, 4000);
    RulerDistrict(kTarget).Set(DistrictField::gold, 10000);
    EXPECT_EQ(ComputeGoldTribute(*db, kProposer, kTarget), 500);
    EXPECT_EQ(ComputeProposalChance(*db, envoy_, kProposer, kTarget, {kTermTechnique, kTechnique}, {kTermGold, 500},
                                    nullptr, nullptr),
              0);
    const std::vector<uint8_t> start = SaveBodyBytes(*db);
    for (int32_t salt = 0; salt < 8; ++salt) {
        SCOPED_TRACE(salt);
        ASSERT_TRUE(RestoreSaveBody(*db, start));
        const Course c = Negotiate(salt);
        EXPECT_FALSE(c.requested);
        EXPECT_EQ(c.levelGained, 0);
        EXPECT_EQ(c.goldPaid, 0);
        EXPECT_EQ(c.goldTaken, 0);
    }
}

}  // namespace
