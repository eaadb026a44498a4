// Negotiation goods on a small controlled world with fixed balance
// parameters: gold and food tributes (64-bit products), troop demands by
// treaty and border, tradeable treasures, returnable prisoners, technique
// levels and techniques, secret plans, force standing, and treasure owners.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "rules/diplomacy/Negotiation.h"
#include "rules/core/SeededRandom.h"
#include "tests/rules/RulesWorldFixture.h"

namespace {

class Negotiation : public RulesWorld {
protected:
    // Force 0 (ruler 10, district 0: cities 0, 1); force 1 (ruler 20,
    // district 2: cities 2, 3); force 2 (ruler 30, district 4: city 5).
    void SetUp() override {
        RulesWorld::SetUp();
        CityInDistrict(0, 0);
        CityInDistrict(1, 0);
        CityInDistrict(2, 2);
        CityInDistrict(3, 2);
        CityInDistrict(5, 4);
        Officer(10, 3, 0, 0);
        Officer(20, 3, 2, 2);
        Officer(30, 3, 4, 5);
        MakeForce(0, 10, 0);
        MakeForce(1, 20, 2);
        MakeForce(2, 30, 4);
        Param(366, 1000);
        Param(369, 100);
        Param(370, 50);
        Param(371, 100);
        Param(368, 20000);
        Param(1176, 90);
    }
};

TEST_F(Negotiation, GoldTributeTable) {
    struct Row {
        int32_t gold;
        int32_t alliance;
        int32_t expected;
    };
    const Row rows[] = {
        {1000, 0, 0},       // gold equal to P 366
        {1499, 0, 0},       // 499 above it at rate 100
        {1500, 0, 500},
        {12345, 0, 11000},
        {12345, 1, 5500},   // allied: P 370
        {500, 0, 0},        // below the reserve
    };
    for (const Row& r : rows) {
        District(0).Set(DistrictField::gold, r.gold);
        Force(1).SetAllianceMonths(r.alliance, 0);
        EXPECT_EQ(ComputeGoldTribute(*db, 0, 1), r.expected) << r.gold << " " << r.alliance;
    }
    // Products beyond 32 bits stay exact and are capped, not wrapped.
    District(0).Set(DistrictField::gold, 10000000);
    Force(1).SetAllianceMonths(0, 0);
    Param(369, 1000000);
    EXPECT_EQ(ComputeGoldTribute(*db, 0, 1), std::numeric_limits<int32_t>::max() / 500 * 500);
    EXPECT_EQ(ComputeGoldTribute(*db, 0, 7), 0);
    EXPECT_EQ(ComputeGoldTribute(*db, -1, 1), 0);
}

TEST_F(Negotiation, FoodTribute) {
    District(0).Set(DistrictField::food, 200000);
    City(0).Set(CityField::troops, 10000);
    const int64_t rate = GetForceRate(*db, 0, 0, 0);
    const int64_t upkeep = 100 * (10000 * rate / 100) / 100;
    const int64_t b = 200000 - upkeep;
    EXPECT_EQ(ComputeFoodTribute(*db, 0, 1), b < 0 ? 0 : 100 * b / 50000 * 500);
    District(0).Set(DistrictField::food, 0);
    EXPECT_EQ(ComputeFoodTribute(*db, 0, 1), 0);
}

TEST_F(Negotiation, TroopDemandByTreatyAndBorder) {
    // Force 1 asks force 0 for troops; they border (cities 1 and 2).
    City(0).Set(CityField::troops, 30000);
    City(5).Set(CityField::troops, 4000);  // force 2's city next to city 0
    Force(1).SetAllianceMonths(11, 0);
    EXPECT_EQ(ComputeTroopDemand(*db, 1, 0), 0);
    Force(1).SetAllianceMonths(12, 0);
    // Surplus over the strongest foreign neighbour of the ruler's city, capped by P 368.
    EXPECT_EQ(ComputeTroopDemand(*db, 1, 0), 26000 / 500 * 500 > 20000 ? 20000 : 26000 / 500 * 500);
    Param(368, 12345);
    EXPECT_EQ(ComputeTroopDemand(*db, 1, 0), 12000);
    // A neighbouring force with more troops in total stops the demand.
    City(3).Set(CityField::troops, 50000);
    EXPECT_EQ(ComputeTroopDemand(*db, 1, 0), 0);
    // Without a border the alliance does not matter.
    City(3).Set(CityField::troops, 0);
    Force(2).SetAllianceMonths(0, 0);
    EXPECT_EQ(ForceBordersForce(*db, 2, 0), true);
    EXPECT_EQ(ForceBordersForce(*db, 2, 1), false);
}

TEST_F(Negotiation, TradeableTreasures) {
    auto treasure = [&](int id, int force, int skill, int effect, int value) {
        CItem& t = Item(id);
        t.Set(ItemField::id, id);
        t.SetText(ItemField::name, "T");
        t.Set(ItemField::ownerForceId, force);
        t.Set(ItemField::ownerPersonId, -1);
        t.Set(ItemField::grantedSkill, skill);
        t.Set(ItemField::effectKind, effect);
        t.Set(ItemField::value, value);
    };
    treasure(1, 0, -1, 0, 50);   // tradeable
    treasure(2, 0, 19, 0, 50);   // skill 19
    treasure(3, 0, 10, 0, 50);   // skill 10
    treasure(4, 0, 18, 0, 50);   // skill 18
    treasure(5, 0, -1, 0, 90);   // value not below P 1176
    treasure(6, 1, -1, 0, 50);   // another force's
    treasure(7, 0, -1, 6, 50);   // effect 6 (depends on the game setting)
    treasure(178, 0, -1, 0, 10); // never
    db->SetProgress(ProgressField::lifespanMode, 2);
    std::array<int32_t, 300> out{};
    ASSERT_EQ(ListTradeableItems(*db, 0, out), 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 7);
    db->SetProgress(ProgressField::lifespanMode, 1);
    EXPECT_FALSE(IsTradeableItem(*db, 0, 7));
    EXPECT_FALSE(IsTradeableItem(*db, 0, 178));
    EXPECT_FALSE(IsTradeableItem(*db, 9, 1));
    EXPECT_FALSE(IsTradeableItem(*db, 0, 300));
}

TEST_F(Negotiation, ReturnablePrisoners) {
    Officer(40, 4, 0, 2);  // force 0's officer held in city 2 (force 1)
    Officer(41, 4, 0, 5);  // held by force 2
    Officer(42, 3, 0, 2);  // not a prisoner
    std::array<int32_t, 1300> out{};
    ASSERT_EQ(ListReturnablePrisoners(*db, 0, 1, out), 1);
    EXPECT_EQ(out[0], 40);
    EXPECT_EQ(ListReturnablePrisoners(*db, 0, 2, out), 1);
    EXPECT_EQ(ListReturnablePrisoners(*db, 1, 0, out), 0);
}

TEST_F(Negotiation, TechniqueLevelsAndTechniques) {
    for (int k = 0; k < 35; ++k) {
        Force(0).Set(ForceField::techLimits, 5, k);
        Force(1).Set(ForceField::techLimits, 5, k);
    }
    Force(1).Set(ForceField::techLevels, 3, 0);  // giver ahead
    Force(1).Set(ForceField::techLevels, 2, 1);
    Force(0).Set(ForceField::techLevels, 1, 1);
    Force(1).Set(ForceField::techLevels, 4, 2);  // giver at cap - 1: not below it
    Force(1).Set(ForceField::techLimits, 5, 2);
    std::array<int32_t, 22> levels{};
    // Any level: 0 and 1 (k = 2 fails v < cap - 1? v = 0 < 4: listed too).
    EXPECT_EQ(ListTradeableTechLevels(*db, -1, 0, 1, levels), 3);
    // Argument 0: a = 4, t = 4; every receiver value below 4 passes.
    EXPECT_EQ(ListTradeableTechLevels(*db, 0, 0, 1, levels), 3);
    Force(0).Set(ForceField::techLimits, 1, 1);  // receiver at his cap
    EXPECT_EQ(ListTradeableTechLevels(*db, -1, 0, 1, levels), 2);
    std::array<int32_t, 35> techniques{};
    // Force 1 teaches force 0 (order 0: teacher b).
    EXPECT_EQ(ListTradeableTechniques(*db, 0, 0, 1, techniques), 2);
    EXPECT_EQ(techniques[0], 0);
    EXPECT_EQ(techniques[1], 2);
    // Force 0's research unit aims at technique 0.
    CActionUnit& unit = *db->GetActionUnitElement().Get(3);
    unit.Set(ActionUnitField::command, 6);
    unit.Set(ActionUnitField::target, 0);
    Force(0).Set(ForceField::researchActionUnit, 3);
    EXPECT_EQ(ListTradeableTechniques(*db, 0, 0, 1, techniques), 1);
    EXPECT_EQ(techniques[0], 2);
    EXPECT_EQ(ListTradeableTechniques(*db, 1, 0, 1, techniques), 0);
}

TEST_F(Negotiation, SecretPlansAreNeverHandedOver) {
    Force(0).AddSecretPlan(4);
    Force(0).AddSecretPlan(9);
    std::array<int32_t, 60> out{};
    Force(1).SetAllianceMonths(12, 0);
    EXPECT_EQ(ListTradeableSecretPlans(*db, 0, 1, out), 0);
    EXPECT_EQ(ListTradeableSecretPlans(*db, 0, 2, out), 0);
}

TEST_F(Negotiation, ForceStanding) {
    Param(391, 0);
    Param(843, 0);
    // Every live force at the same level: 50.
    EXPECT_EQ(ComputeForceStanding(*db, 0), 50);
    Force(0).Set(ForceField::credit, 900);
    Force(1).Set(ForceField::credit, 300);
    Force(2).Set(ForceField::credit, 0);
    // A = 400, D = (500 + 100 + 400) / 3 = 333: 50 + 10 x 500 / 333 = 65.
    EXPECT_EQ(ComputeForceStanding(*db, 0), 65);
    EXPECT_EQ(ComputeForceStanding(*db, 2), 50 + 10 * -400 / 333);
    // Six forces, one far ahead: clamped to 75.
    for (int f = 3; f <= 5; ++f) {
        Officer(40 + f, 3, 5 + f, -1);
        MakeForce(f, 40 + f, 5 + f);
    }
    Force(0).Set(ForceField::credit, 9999);
    Force(1).Set(ForceField::credit, 0);
    EXPECT_EQ(ComputeForceStanding(*db, 0), 75);
    EXPECT_EQ(ComputeForceStanding(*db, 4), 45);
    EXPECT_EQ(ComputeForceStanding(*db, 9), 25);
    for (int f = 0; f < 6; ++f) Force(f).Set(ForceField::ruler, -1);
    EXPECT_EQ(ComputeForceStanding(*db, 0), 0);
}

TEST_F(Negotiation, ResetItemOwner) {
    Officer(40, 3, 0, 0);
    CItem& t = Item(12);
    t.Set(ItemField::id, 12);
    t.SetText(ItemField::name, "T");
    t.SetOwner(40);
    EXPECT_EQ(Person(40).FirstItem(), &t);
    ResetItemOwner(*db, -1, 3, 12, 0);
    EXPECT_EQ(t.Get(ItemField::ownerForceId), 3);
    EXPECT_EQ(t.GetOwnerId(), -1);
    EXPECT_EQ(t.Get(ItemField::cityId), -1);
    EXPECT_EQ(t.Get(ItemField::state), 1);
    EXPECT_EQ(Person(40).FirstItem(), nullptr);
    ResetItemOwner(*db, 40, -1, 12, 0);
    EXPECT_EQ(t.Get(ItemField::ownerForceId), -1);
    EXPECT_EQ(t.GetOwnerId(), 40);
    EXPECT_EQ(Person(40).FirstItem(), &t);
    ResetItemOwner(*db, 40, 3, 12, 1);
    EXPECT_EQ(t.Get(ItemField::state), 2);
    EXPECT_EQ(t.GetOwnerId(), -1);
    EXPECT_EQ(t.Get(ItemField::ownerForceId), -1);
    // Lost without an owner: a seeded random city, the same for the same date and treasure.
    ResetItemOwner(*db, -1, -1, 12, 0);
    const int32_t city = t.Get(ItemField::cityId);
    EXPECT_EQ(city, SeededRandom(*db, 39, 12, 0, 0, 0));
    EXPECT_GE(city, 0);
    EXPECT_LE(city, 39);
    EXPECT_EQ(t.Get(ItemField::state), 0);
    ResetItemOwner(*db, -1, -1, 12, 0);
    EXPECT_EQ(t.Get(ItemField::cityId), city);
}

}  // namespace
