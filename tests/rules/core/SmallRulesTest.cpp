// Shared small rule operations on a small synthetic world.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/core/SmallRules.h"
#include "tests/rules/RelinkedWorld.h"

namespace {

// The world as built, without the relink and distance rules.
class SmallRules : public RelinkedWorld {
protected:
    void SetUp() override { BuildWorld(SmallWorldOptions(6, 3), false); }
};

// Growth is kept within 0 to 120 for the ability types 0 to 3, and the adder returns the new
// total, not the amount added: 10 plus 5 returns 15, while 100 plus 500 returns 120.
TEST_F(SmallRules, GrowthAddersClamp) {
    const struct { int32_t start, delta, expected; } cases[] = {
        {10, 5, 15}, {10, -10, 0}, {10, -50, 0}, {100, 20, 120}, {100, 500, 120}, {0, 0, 0}, {119, 1, 120},
    };
    CPerson& p = Person(4);
    for (int type = 0; type < 4; ++type)
        for (const auto& c : cases) {
            // Drains whatever growth the earlier case left to 0, so that adding c.start gives
            // exactly the start value.
            AddAbilityGrowth(p, type, -1000);
            AddAbilityGrowth(p, type, c.start);
            EXPECT_EQ(AddAbilityGrowth(p, type, c.delta), c.expected) << type << " " << c.start << " " << c.delta;
            // The growth is also visible as the gap between the base and the raw ability, so the
            // stored value is checked along with the returned one.
            EXPECT_EQ(p.GetBaseAbility(type) - p.GetRawAbility(type), c.expected);
        }
    // Type 4 is outside the four abilities and returns 0.
    EXPECT_EQ(AddAbilityGrowth(p, 4, 5), 0);
}

TEST_F(SmallRules, CitySetters) {
    CCity& city = *db->GetCityElement().GetCity(1);
    const std::pair<int32_t, int32_t> orders[] = {{500, 500}, {1000, 1000}, {1001, 1000}, {70000, 1000}, {-3, 0}};
    for (auto [in, out] : orders) {
        SetCityPublicOrderClamped(city, in);
        EXPECT_EQ(city.Get(CityField::publicOrder), out) << in;
    }
    // Parameter 510 supplies the troops when the flag is 1, cut here from 1234567 to 999999. With
    // flag 0 the troops are set to 0 whatever the parameter holds.
    ParamScope troops(510, 1234567);
    SetCityStartingTroops(city, 1);
    EXPECT_EQ(city.Get(CityField::troops), 999999);
    SetCityStartingTroops(city, 0);
    EXPECT_EQ(city.Get(CityField::troops), 0);
}

// The amount is the smaller of p511 and p512 + p513 * n, kept within 0 to 10000000. The first row
// gives 1000 + 100 * 3 = 1300, below 5000; in the second the limit of 1200 wins. The third sums to
// 82000000000, far past 32 bits, and must still end at the cap.
TEST_F(SmallRules, DistrictStartingFundsStayInRange) {
    const struct { int32_t p511, p512, p513, n, gold; } cases[] = {
        {5000, 1000, 100, 3, 1300},
        {1200, 1000, 100, 3, 1200},
        {2000000000, 2000000000, 2000000000, 40, 10000000},
        {-5, 10, 10, 1, 0},
        {100, -500, 10, 2, 0},
    };
    for (const auto& c : cases) {
        // Parameters 514 to 516 repeat the values of 511 to 513, so gold and food must come out
        // equal.
        ParamScope a(511, c.p511), b(512, c.p512), d(513, c.p513), e(514, c.p511), f(515, c.p512), g(516, c.p513);
        // Replaces the funds of the case before instead of adding to them: 1300 is followed by
        // 1200.
        SetDistrictStartingFunds(*db, 0, c.n);
        EXPECT_EQ(db->GetDistrictElement().GetDistrict(0)->Get(DistrictField::gold), c.gold);
        EXPECT_EQ(db->GetDistrictElement().GetDistrict(0)->Get(DistrictField::food), c.gold);
    }
}

TEST_F(SmallRules, FreeColours) {
    // Colour 42 lies outside the offered range of 0 to 34, so after this no force holds an offered
    // colour until the next three lines take 0, 7 and 34.
    for (uint32_t f = 0; f < 40; ++f) Force(static_cast<int>(f)).Set(ForceField::kingdom, 42);
    Force(0).Set(ForceField::kingdom, 0);
    Force(1).Set(ForceField::kingdom, 7);
    Force(2).Set(ForceField::kingdom, 34);
    std::vector<int32_t> out(64, -1);
    const int32_t n = ListFreeForceColours(*db, out, 0);
    out.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(n, 35 - 3);
    EXPECT_EQ(out.front(), 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), 7), 0);
    EXPECT_EQ(out.back(), 33);  // 34 is taken, 35-42 never offered
    std::vector<int32_t> flagged(64, -1);
    const int32_t m = ListFreeForceColours(*db, flagged, 1);
    // With the flag set the list starts at 5, leaving 30 colours, of which 7 and 34 are taken.
    EXPECT_EQ(m, 30 - 2);
    EXPECT_EQ(flagged[0], 5);
    // A force without a ruler frees its colour.
    Force(1).Set(ForceField::ruler, -1);
    // An empty output span still returns the full count, so a caller can ask for the number alone.
    EXPECT_EQ(ListFreeForceColours(*db, {}, 0), 35 - 2);
}

TEST_F(SmallRules, DistrictRulerAndUnitPredicates) {
    EXPECT_EQ(GetDistrictRulerId(*db, 0), Force(0).Get(ForceField::ruler));
    EXPECT_EQ(GetDistrictRulerId(*db, 39), -1);
    CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(3);
    // Command 5 counts as work and production but is not plain, and 14 belongs to no group. Due
    // commands, 10 and 13, are in none of the other three.
    const struct { int32_t k, due, work, production, plain; } cases[] = {
        {0, 0, 0, 0, 1}, {2, 0, 1, 0, 1}, {3, 0, 1, 1, 1}, {5, 0, 1, 1, 0}, {6, 0, 1, 1, 1},
        {9, 0, 1, 0, 1}, {10, 1, 0, 0, 0}, {13, 1, 0, 0, 0}, {14, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        unit->Set(ActionUnitField::command, c.k);
        EXPECT_EQ(IsUnitCommandDue(unit), c.due) << c.k;
        EXPECT_EQ(IsUnitWorkCommand(unit), c.work) << c.k;
        EXPECT_EQ(IsUnitProductionCommand(unit), c.production) << c.k;
        EXPECT_EQ(IsPlainCommandKind(c.k), c.plain) << c.k;
    }
    EXPECT_EQ(IsUnitCommandDue(nullptr), 0);
    EXPECT_EQ(IsUnitOfForce(*db, nullptr, 0), 0);
}

// A plan 8 counts as a source on the force it targets, unless that force runs plan 8 back at it;
// then neither side gets one.
TEST_F(SmallRules, PlanEightAgainstPlanEightIsNotLinked) {
    // Clears the plans of the first three forces, so that they add no sources beyond those set up
    // below.
    for (int f = 0; f < 3; ++f) Force(f).Set(ForceField::activeHisaku, -1);
    Force(0).Set(ForceField::activeHisaku, 8);
    Force(0).SetState(ForceStateField::hisakuTargetForce, 1);
    Force(1).Set(ForceField::activeHisaku, 8);
    Force(1).SetState(ForceStateField::hisakuTargetForce, 0);
    RecomputeForceDependencies(*db);
    EXPECT_EQ(Force(1).GetHisakuEffect(8)->sourceCount, 0);
    EXPECT_EQ(Force(0).GetHisakuEffect(8)->sourceCount, 0);
    // Ending one side's plan leaves the other's unopposed, and the next recompute counts it on
    // force 1.
    Force(1).Set(ForceField::activeHisaku, -1);
    RecomputeForceDependencies(*db);
    EXPECT_EQ(Force(1).GetHisakuEffect(8)->sourceCount, 1);
}

TEST_F(SmallRules, OfficerStatValueAndLabels) {
    CHouseDesign& design = *db->GetHouseDesignElement().GetHouseDesign(0);
    CPerson& p = Person(4);
    p.Set(PersonField::loyalty, 77);
    // The expected values are read once, after loyalty is set. The loop changes the design alone,
    // so they stay valid.
    const struct { int32_t ability, expected; } cases[] = {
        {0, p.GetLeadership()}, {1, p.GetWar()}, {2, p.GetIntelligence()}, {3, p.GetPolitics()},
        {4, 77}, {5, 0}, {6, p.Get(PersonField::troopType)}, {7, p.Get(PersonField::tactic)},
    };
    for (const auto& c : cases) {
        design.Set(HouseDesignField::relatedAbility, c.ability);
        EXPECT_EQ(GetOfficerStatValue(p, design), c.expected) << c.ability;
    }
    design.SetRaw(HouseDesignField::relatedAbility, 8);  // bit 18 set: no value
    EXPECT_EQ(GetOfficerStatValue(p, design), 0);
    design.SetRaw(HouseDesignField::relatedAbility, 9);
    EXPECT_EQ(GetOfficerStatValue(p, design), 0);
    // The keys do not follow the ability numbers: sorted by key, the abilities come as 0, 2, 1, 3.
    // An unknown ability gets -1.
    EXPECT_EQ(AbilitySortKey(0), 12);
    EXPECT_EQ(AbilitySortKey(1), 14);
    EXPECT_EQ(AbilitySortKey(2), 13);
    EXPECT_EQ(AbilitySortKey(3), 15);
    EXPECT_EQ(AbilitySortKey(4), -1);
    EXPECT_EQ(AbilityKindName(3), std::string_view("\x90\xad\x8e\xa1"));
    EXPECT_TRUE(AbilityKindName(9).empty());
}

}  // namespace
