// The monthly force steps on a small world with the program's rules: the
// secret plans' income, the plan-relation notice, troop production, plan
// points, training at facilities, the ruler's court rank and the clean-ups,
// with their edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityEconomy.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "strategy/turn/ForceMonthSteps.h"
#include "tests/rules/RelinkedWorld.h"
#include "tests/strategy/turn/ForceTurnWorld.h"

namespace {

// Calls the monthly steps directly on the world's database, mostly for force 1, and reads the
// results back from the records and from the recorded messages. Parameters go through the
// fixture's own scopes, so a test can set them freely and TearDown undoes them.
class ForceMonthSteps : public ForceTurnWorld {
protected:
    WorldOptions Options() const override {
        WorldOptions o = SmallWorldOptions(6, 4);
        o.specialVisitors = true;
        return o;
    }
    // The test's parameters go back first: the world's own come back after them,
    // and then the values from before the test.
    void TearDown() override {
        params.Clear();
        ForceTurnWorld::TearDown();
    }
    void SetParam(int index, int32_t value) { params.Set(index, value); }
    // District and city are looked up through the ruler at the time of the call. The income steps
    // pay into these two records, so the tests read their expected gains from here.
    int32_t RulerDistrict(int32_t force) { return Person(Ruler(force)).Get(PersonField::district); }
    int32_t RulerCity(int32_t force) { return Person(Ruler(force)).GetCityId(); }
    // Stores plan and target first and rebuilds the plan effects last, so that the rebuild sees
    // both new values. Without a target argument the plan is aimed at nobody (-1).
    void SetPlan(int32_t force, int32_t plan, int32_t target = -1) {
        Force(force).Set(ForceField::activeHisaku, plan);
        Force(force).SetState(ForceStateField::hisakuTargetForce, target);
        db->GetForceElement().RebuildHisakuEffects();
    }
    ParamScopes params;
};

TEST_F(ForceMonthSteps, PlanLevelAboveFiveThousandCountsATenthOfTheExcess) {
    struct Case {
        int32_t level, counted;
    };
    // Any excess over 5000 counts at least 1, then a tenth rounded down: 5001 and 5005 both give
    // 5001, 5019 still gives 5001 (19 / 10 = 1), 5020 gives 5002 and 9999 gives 5000 + 499 = 5499.
    for (const Case c : {Case{0, 0}, Case{4999, 4999}, Case{5000, 5000}, Case{5001, 5001}, Case{5005, 5001},
                         Case{5019, 5001}, Case{5020, 5002}, Case{6000, 5100}, Case{9999, 5499}}) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(CappedPlanLevel(c.level), c.counted);
    }
}

TEST_F(ForceMonthSteps, LevelIncomeFollowsTheFormulaAndTheTroopStage) {
    // In the expected sums below, 10, 20 and 30 return as the addends for gold, food and troops,
    // 40 as the addend of v and 3 as the factor on the tech value.
    SetParam(55, 10);
    SetParam(56, 20);
    SetParam(57, 30);
    SetParam(58, 40);
    SetParam(59, 7);
    SetParam(60, 3);
    SetParam(61, 0);  // a zero divisor counts as 1
    SetParam(281, 50);
    SetParam(282, 150);
    SetParam(283, 70);
    SetPlan(1, kPlanLevelIncome);
    Force(1).Set(ForceField::hisakuBoosted, 1);
    struct Case {
        int32_t stage, pct;
    };
    // Stages 1, 2 and 3 take their percentage from parameters 281 to 283 (50, 150, 70). Stages 0,
    // 4 and 15 lie outside that range and leave the troops at 100 percent.
    for (const Case c : {Case{0, 100}, Case{1, 50}, Case{2, 150}, Case{3, 70}, Case{4, 100}, Case{15, 100}}) {
        SCOPED_TRACE(c.stage);
        db->SetProgress(ProgressField::difficultyCode, c.stage);
        CDistrict& district = District(RulerDistrict(1));
        CCity& city = City(RulerCity(1));
        // The step adds to these stocks, so every round starts them again from known amounts.
        district.Set(DistrictField::gold, 1000);
        district.Set(DistrictField::food, 2000);
        city.Set(CityField::troops, 3000);
        const int64_t level = ForceLevel(*db, Force(1));
        // The expected sums use the raw level. Above 5000 the capped level would differ from it
        // and the formula below would no longer match.
        ASSERT_LE(level, 5000);
        const int64_t v = level + static_cast<int64_t>(ForceTechValue(*db, Force(1), 21)) * 3 + 40;
        // The division comes after the multiplication. With level 1000 and tech value 0, v is 1040
        // and gold is 200 + (500 + 10) * 1040 / 100 = 200 + 5304 = 5504, plus the draw. The draw
        // is seeded with the district's id here, with the ruler's id for food and with the city's
        // id for troops, so the three differ in their seeds and can be repeated before the step
        // runs.
        const int64_t gold = level / 5 + SeededRandom(*db, 50, district.GetId(), 0, 0, 0) + (level / 2 + 10) * v / 100;
        const int64_t food = level / 5 + SeededRandom(*db, 50, Ruler(1), 0, 0, 0) + (level / 2 + 20) * v / 100;
        // The stage percentage scales both level parts but not the draw, which is added
        // afterwards. With level 1000, tech value 0 and stage 1: (5512 + 200) * 50 / 100 = 2856,
        // plus the draw.
        const int64_t troops =
            ((level / 2 + 30) * v / 100 + level / 5) * c.pct / 100 + SeededRandom(*db, 50, city.GetId(), 0, 0, 0);
        SecretPlanIncomeStep(*db, 1);
        EXPECT_EQ(district.Get(DistrictField::gold), 1000 + gold);
        EXPECT_EQ(district.Get(DistrictField::food), 2000 + food);
        EXPECT_EQ(city.Get(CityField::troops), 3000 + troops);
    }
    // Nothing is shown for a computer-run force.
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ForceMonthSteps, AShareOfTheTargetsProductionGoesToTheRulersDistrictAndCity) {
    SetParam(62, 40);
    // Force 2's city gets a facility of each kind 0-2 with an officer at work.
    const int32_t target = RulerCity(2);
    // A slot at or beyond the city's slot count is skipped by the tally below, so the count is
    // raised to cover slots 0 to 2 but never lowered.
    City(target).Set(CityField::facilitySlotCount, std::max(3, City(target).Get(CityField::facilitySlotCount)));
    for (int32_t kind = 0; kind < 3; ++kind) {
        // House records lie twelve to a city, so city 3 with kind 2 gives record 38. Designs 0, 5
        // and 10 are turned into kinds 0, 1 and 2.
        const int32_t slot = target * 12 + kind;
        db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(5 * kind))->Set(HouseDesignField::houseKind, kind);
        CHouse& house = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(slot));
        SetFacilityDesign(5 * kind, house);
        house.Set(HouseField::buildState, 1);
        // A city with fewer than three serving officers leaves the later facilities without a
        // worker instead of reading past its list.
        if (kind < City(target).GetOfficerCount(CityOfficerList::Serving)) {
            CPerson* worker = City(target).GetOfficer(CityOfficerList::Serving, kind);
            // The assignment is kept on both sides: the house names its worker and the officer
            // names his house.
            house.SetWorkerId(worker->GetId());
            worker->Set(PersonField::house, slot);
        }
    }
    // The target force's operating facilities of kinds 0, 1 and 2, summed by kind.
    std::array<int64_t, 3> sums{};
    // The tally is built from the house records without using the step, and covers facilities the
    // world already had as well as the three added above.
    int facilities = 0;
    for (int32_t c = 0; c < 40; ++c) {
        if (!FindCity(*db, c) || City(c).GetForceId() != 2) continue;
        for (int32_t s = 0; s < 12; ++s) {
            const CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(c * 12 + s));
            if (s >= City(c).Get(CityField::facilitySlotCount) || h.IsEmpty() || h.Get(HouseField::buildState) != 1)
                continue;
            const int32_t kind = h.GetHouseKind();
            if (kind < 0 || kind > 2) continue;
            // Negative production counts as zero, so one facility cannot lower the sum of the
            // others.
            sums[static_cast<std::size_t>(kind)] += std::max(0, h.GetProduction(kind, nullptr, nullptr));
            ++facilities;
        }
    }
    ASSERT_GE(facilities, 3);
    // If all three sums were zero, the case with a target and the one without would expect the
    // same stocks and prove nothing.
    ASSERT_GT(sums[0] + sums[1] + sums[2], 0);
    CDistrict& district = District(RulerDistrict(1));
    CCity& city = City(RulerCity(1));
    struct Case {
        int32_t target;
        bool gains;
    };
    // With target -1 the plan is active but aimed at no force, and the stocks must stay as they
    // were. With force 2 as target the gain is 40 percent rounded down: a sum of 99 gives 39.
    for (const Case c : {Case{2, true}, Case{-1, false}}) {
        SCOPED_TRACE(c.target);
        SetPlan(1, kPlanShareOfProduction, c.target);
        district.Set(DistrictField::gold, 100);
        district.Set(DistrictField::food, 200);
        city.Set(CityField::troops, 300);
        SecretPlanIncomeStep(*db, 1);
        EXPECT_EQ(district.Get(DistrictField::gold), 100 + (c.gains ? 40 * sums[0] / 100 : 0));
        EXPECT_EQ(district.Get(DistrictField::food), 200 + (c.gains ? 40 * sums[1] / 100 : 0));
        EXPECT_EQ(city.Get(CityField::troops), 300 + (c.gains ? 40 * sums[2] / 100 : 0));
    }
    // The player's force is told the three gains.
    Force(1).Set(ForceField::isPlayer, 1);
    SetPlan(1, kPlanShareOfProduction, 2);
    SecretPlanIncomeStep(*db, 1);
    ASSERT_EQ(messages.entries.size(), 1u);
    // A search limited to position 0 matches at the start of the text or not at all, so this
    // compares a prefix and leaves open whatever follows it.
    EXPECT_EQ(messages.entries[0].text.rfind("m10107 P" + std::to_string(Ruler(1)) + "@0 D" +
                                                 std::to_string(RulerDistrict(1)) + "@0 H2@0",
                                             0),
              0u)
        << messages.entries[0].text;
}

TEST_F(ForceMonthSteps, TheStipendLevyLeavesOutTheGamesOwnOfficers) {
    SetParam(627, 50);
    SetPlan(1, kPlanStipendLevy);
    // Officer 1300 serves force 1 with a stipend: he neither pays nor loses his mark.
    CPerson& visitor = Person(1300);
    ASSERT_TRUE(visitor.IsValid());
    // Status 3 and a district of force 1 are enough for him to count as that force's officer,
    // which the assertion on his force confirms. Without it he would be left out for the wrong
    // reason.
    visitor.Set(PersonField::status, 3);
    visitor.Set(PersonField::district, RulerDistrict(1));
    visitor.Set(PersonField::stipend, 1000);
    ASSERT_EQ(visitor.GetForceId(), 1);
    std::array<int64_t, 40> expected{};
    int payers = 0;
    for (int32_t id = 0; id < 1300; ++id) {
        const CPerson* p = FindPerson(*db, id);
        if (!p || p->Get(PersonField::status) != 3 || p->GetForceId() != 1) continue;
        // The share is rounded down per officer before it is added to his district. Two stipends
        // of 25 at 50 percent give 12 + 12 = 24, not 25.
        expected[static_cast<std::size_t>(p->Get(PersonField::district))] += PersonStipend(*db, *p) * 50 / 100;
        if (PersonStipend(*db, *p) > 0) ++payers;
    }
    ASSERT_GT(payers, 0);
    // Food is noted before the step because the districts start with whatever stock the world gave
    // them; the check compares differences.
    std::array<int32_t, 40> before{};
    for (int d = 0; d < 40; ++d)
        if (FindDistrict(*db, d)) before[static_cast<std::size_t>(d)] = District(d).Get(DistrictField::food);
    SecretPlanIncomeStep(*db, 1);
    for (int d = 0; d < 40; ++d) {
        if (!FindDistrict(*db, d)) continue;
        SCOPED_TRACE(d);
        // Districts of other forces have an expected gain of 0, so this also catches food paid
        // into the wrong district.
        EXPECT_EQ(District(d).Get(DistrictField::food) - before[static_cast<std::size_t>(d)],
                  expected[static_cast<std::size_t>(d)]);
    }
}

TEST_F(ForceMonthSteps, MonthMarksAreClearedForTheForcesOfficersBelow1300Only) {
    Person(1300).Set(PersonField::status, 3);
    Person(1300).Set(PersonField::district, RulerDistrict(1));
    // Officers of every force are marked, so that a mark cleared outside force 1 shows up as well
    // as one left standing inside it.
    for (int32_t id = 0; id < 1500; ++id)
        if (CPerson* p = FindPerson(*db, id)) p->Set(PersonField::hasActed, 1);
    ClearOfficerMonthMarks(*db, 1);
    int cleared = 0;
    for (int32_t id = 0; id < 1500; ++id) {
        const CPerson* p = FindPerson(*db, id);
        if (!p) continue;
        const bool shouldClear = id < 1300 && p->GetForceId() == 1;
        EXPECT_EQ(p->Get(PersonField::hasActed), shouldClear ? 0 : 1) << id;
        cleared += shouldClear ? 1 : 0;
    }
    // The loop above would also pass if force 1 had no officers; more than one cleared mark shows
    // that the rule was exercised.
    EXPECT_GT(cleared, 1);
}

TEST_F(ForceMonthSteps, PlanPointsGrowByTheScaledBonusWithinTwoThousand) {
    struct Case {
        int32_t start, base, perLevel, cap, expected;
    };
    const int32_t levels = SumFacilityLevelsKind4(*db, 1);
    // The sum is held within 0 and 2000: 1999 + 5 stops at 2000 and 100 - 500 stops at 0. The
    // third case has a per-level bonus but a cap of 0, which leaves the base alone: 100 + 7 = 107.
    for (const Case c : {Case{0, 5, 0, 0, 5}, Case{100, 7, 2, 1000, 107 + 2 * levels}, Case{100, 7, 2, 0, 107},
                         Case{1999, 5, 0, 0, 2000}, Case{2000, 1, 0, 0, 2000}, Case{100, -500, 0, 0, 0}}) {
        SCOPED_TRACE(c.start * 1000 + c.base);
        SetParam(703, c.base);
        SetParam(704, c.perLevel);
        SetParam(705, c.cap);
        Force(1).SetState(ForceStateField::hisakuPoints, c.start);
        ForceBonusStep(*db, 1);
        EXPECT_EQ(Force(1).GetState(ForceStateField::hisakuPoints), c.expected);
    }
}

TEST_F(ForceMonthSteps, TroopProductionAddsTheCitiesOutputUpToTheCap) {
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(*db, 1, cities);
    ASSERT_GT(n, 0);
    std::vector<int64_t> expected;
    for (int32_t i = 0; i < n; ++i) {
        CCity& c = City(cities[static_cast<std::size_t>(i)]);
        // The first city starts 9 below the limit of 999999, so a yield of 25 would reach 1000015
        // and be held to 999999. The others start far below it and show the plain sum.
        c.Set(CityField::troops, i == 0 ? 999990 : 1000);
        // The yield is read before the step, from the same state the step will start from.
        expected.push_back(std::min<int64_t>(999999, c.Get(CityField::troops) + CityFacilityYieldBonus(*db, c, 2, 0)));
    }
    CityTroopProductionStep(*db, 1);
    for (int32_t i = 0; i < n; ++i)
        EXPECT_EQ(City(cities[static_cast<std::size_t>(i)]).Get(CityField::troops), expected[static_cast<std::size_t>(i)]);
}

TEST_F(ForceMonthSteps, TrainingRaisesTheFacilitysAbilityFromTheSixthMonth) {
    SetParam(450, 100);
    SetParam(449, 100);
    // An officer of force 1 working at a kind-3 facility that trains war.
    const int32_t cityId = RulerCity(1);
    int32_t officer = -1;
    // Takes the first serving officer who is not the ruler and stops there; the assertion after
    // the loop covers a city that has none.
    for (int32_t i = 0; i < City(cityId).GetOfficerCount(CityOfficerList::Serving) && officer < 0; ++i)
        if (const CPerson* p = City(cityId).GetOfficer(CityOfficerList::Serving, i); p && !p->IsRuler()) officer = p->GetId();
    ASSERT_GE(officer, 0);
    CHouseDesign& design = *db->GetHouseDesignElement().GetHouseDesign(15);
    design.Set(HouseDesignField::houseKind, 3);
    design.Set(HouseDesignField::relatedAbility, 1);
    const int32_t slot = cityId * 12;
    CHouse& house = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(slot));
    SetFacilityDesign(15, house);
    house.Set(HouseField::buildState, 1);
    house.SetWorkerId(officer);
    Person(officer).Set(PersonField::house, slot);
    Person(officer).Set(PersonField::growthWar, 0);
    // If this ability could not grow, the checks for unchanged growth would pass whatever the draw
    // or the month.
    ASSERT_TRUE(Person(officer).CanGrowAbility(1));
    // Credit values whose draw lets the training happen (0) and not (above 0).
    int32_t happens = -1, not_ = -1;
    // The force's credit is one of the seeds of the draw, so the test picks the outcome by picking
    // the credit. It keeps the first value that draws 0 and the first that draws more, and stops
    // once it has both.
    for (int32_t credit = 0; credit < 9999 && (happens < 0 || not_ < 0); ++credit) {
        const int32_t r = SeededRandom(*db, 99, 1, credit, 0, 0);
        if (r == 0 && happens < 0) happens = credit;
        if (r > 0 && not_ < 0) not_ = credit;
    }
    ASSERT_GE(happens, 0);
    Force(1).Set(ForceField::credit, not_);
    FacilityTrainingStep(*db, 1);
    EXPECT_EQ(Person(officer).Get(PersonField::growthWar), 0);
    Force(1).Set(ForceField::credit, happens);
    // The credit now favours training, so at counter 5 it is the month that holds it back. The
    // same credit at counter 24 gives one point of growth.
    db->SetProgress(ProgressField::monthCounter, 5);
    const int32_t early = SeededRandom(*db, 99, 1, happens, 0, 0);
    FacilityTrainingStep(*db, 1);
    EXPECT_EQ(Person(officer).Get(PersonField::growthWar), 0) << "draw " << early;
    db->SetProgress(ProgressField::monthCounter, 24);
    FacilityTrainingStep(*db, 1);
    EXPECT_EQ(Person(officer).Get(PersonField::growthWar), 1);
}

// Puts every rank out of reach so that a test opens just the ranks it is about: no province seats,
// no special officer, all 82 ranks at grade 0 with a required fame of 30000.
class RulerTitle : public ForceMonthSteps {
protected:
    void SetUp() override {
        ForceMonthSteps::SetUp();
        for (int c = 0; c < 40; ++c)
            if (FindCity(*db, c)) City(c).Set(CityField::isProvinceSeat, 0);
        db->SetProgress(ProgressField::emperor, -1);
        for (int r = 0; r < 82; ++r) {
            ASSERT_TRUE(Rank(r).IsValid()) << r;
            Rank(r).Set(RankField::grade, 0);
            Rank(r).Set(RankField::requiredFame, 30000);
        }
        // Rulers get ranks 40 to 79, one per force id, so no two share a rank and none holds a low
        // rank unless a test gives it to him.
        for (int f = 0; f < 40; ++f)
            if (FindForce(*db, f)) Person(Ruler(f)).Set(PersonField::courtRank, 40 + f);
    }
    CRank& Rank(int r) { return *db->GetRankElement().GetRank(static_cast<uint32_t>(r)); }
    // This is the value a rank's required fame is measured against, which lets a test set a
    // requirement exactly at, below or above it.
    int32_t Level(int32_t force) { return ForceLevel(*db, Force(force)); }
};

TEST_F(RulerTitle, RankTwoRisesToRankOneAtExactlyItsRequiredLevel) {
    struct Case {
        int32_t required;
        int32_t expected;
    };
    const int32_t level = Level(1);
    // Reaching the requirement exactly is enough; one more than the level is refused with -1.
    for (const Case c : {Case{level, 1}, Case{level - 1, 1}, Case{level + 1, -1}}) {
        SCOPED_TRACE(c.required);
        // A successful round leaves the ruler at rank 1, so his rank is put back before the next
        // one.
        Person(Ruler(1)).Set(PersonField::courtRank, 2);
        Rank(1).Set(RankField::requiredFame, c.required);
        messages.entries.clear();
        CCity& city = City(RulerCity(1));
        city.Set(CityField::troops, 5000);
        EXPECT_EQ(RulerTitleStep(*db, 1), c.expected);
        // A refusal must leave rank and troops untouched. The checks after this branch belong to a
        // promotion, which adds 30000 troops: 5000 becomes 35000.
        if (c.expected < 0) {
            EXPECT_EQ(Person(Ruler(1)).Get(PersonField::courtRank), 2);
            EXPECT_EQ(city.Get(CityField::troops), 5000);
            continue;
        }
        EXPECT_EQ(Person(Ruler(1)).Get(PersonField::courtRank), 1);
        EXPECT_EQ(city.Get(CityField::troops), 35000);
        ASSERT_EQ(messages.entries.size(), 1u);
        EXPECT_EQ(messages.entries[0].text, "m10102 P" + std::to_string(Ruler(1)) + "@0");
        int ranked = 0;
        for (int32_t i = 0; i < city.GetOfficerCount(CityOfficerList::Serving); ++i, ++ranked)
            EXPECT_GE(city.GetOfficer(CityOfficerList::Serving, i)->Get(PersonField::loyalty), 100);
        // Guards against a city without serving officers, where the loyalty loop would check
        // nothing.
        EXPECT_GT(ranked, 0);
    }
}

TEST_F(RulerTitle, RankZeroIsNeverOfferedWhenThreeRulersHoldIt) {
    // The ruler of force 1 stands at tier 5 (rank 56's); rank 0 is the only
    // rank of tier 6 and his fame reaches it.
    Rank(56).Set(RankField::grade, 5);
    Rank(10).Set(RankField::grade, 5);
    Rank(0).Set(RankField::grade, 6);
    Rank(0).Set(RankField::requiredFame, 0);
    Person(Ruler(1)).Set(PersonField::courtRank, 10);
    CItem& treasure = *db->GetItemElement().GetItem(178);
    // The item record counts as valid once it has a name. The next test leaves the name out to get
    // the opposite case.
    treasure.SetText(ItemField::name, "x");
    ASSERT_TRUE(treasure.IsValid());
    struct Case {
        int holders;
        int32_t expected;
    };
    // The refused case has to come first, because the granted one leaves the ruler of force 1 at
    // rank 0.
    for (const Case c : {Case{3, -1}, Case{2, 0}}) {
        SCOPED_TRACE(c.holders);
        int given = 0;
        // Hands rank 0 to the first holders in the list and the usual 40 + f to the rest. With two
        // holders, forces 0 and 2 have rank 0 and force 3 gets rank 43.
        for (const int32_t f : {0, 2, 3})
            Person(Ruler(f)).Set(PersonField::courtRank, given++ < c.holders ? 0 : 40 + f);
        EXPECT_EQ(RulerTitleStep(*db, 1), c.expected);
    }
    EXPECT_EQ(Person(Ruler(1)).Get(PersonField::courtRank), 0);
}

TEST_F(RulerTitle, WithoutTheTreasureTheNextTierStepEnds) {
    Rank(56).Set(RankField::grade, 5);
    Rank(10).Set(RankField::grade, 5);
    Rank(0).Set(RankField::grade, 6);
    Rank(0).Set(RankField::requiredFame, 0);
    Rank(11).Set(RankField::grade, 6);
    Rank(11).Set(RankField::requiredFame, 0);
    Person(Ruler(1)).Set(PersonField::courtRank, 10);
    ASSERT_FALSE(db->GetItemElement().GetItem(178)->IsValid());
    // Rank 11 is in the same tier and within reach, yet it is not given: meeting rank 0 without
    // the treasure ends the step instead of moving on to the next rank.
    EXPECT_EQ(RulerTitleStep(*db, 1), -1);
    // With rank 0 out of the tier, rank 11 is given.
    Rank(0).Set(RankField::grade, 7);
    EXPECT_EQ(RulerTitleStep(*db, 1), 11);
}

TEST_F(RulerTitle, WithTheSpecialOfficerRankZeroNeedsHisCityAndTheTreasure) {
    SetParam(437, 50);
    Rank(56).Set(RankField::grade, 5);
    Rank(10).Set(RankField::grade, 5);
    Rank(0).Set(RankField::grade, 6);
    Rank(0).Set(RankField::requiredFame, 0);
    Rank(11).Set(RankField::grade, 6);
    Rank(11).Set(RankField::requiredFame, 0);
    CItem& treasure = *db->GetItemElement().GetItem(178);
    treasure.SetText(ItemField::name, "x");
    // The special officer stands in force 1's city.
    int32_t special = -1;
    // The special officer is taken from the ruler's own city, so in both cases below his place is
    // right and the treasure's owner decides the result.
    const int32_t cityId = RulerCity(1);
    for (int32_t i = 0; i < City(cityId).GetOfficerCount(CityOfficerList::Serving) && special < 0; ++i)
        if (const CPerson* p = City(cityId).GetOfficer(CityOfficerList::Serving, i); p && !p->IsRuler()) special = p->GetId();
    ASSERT_GE(special, 0);
    struct Case {
        int32_t treasureForce;
        int32_t expected;
        int32_t specialAfter;
        int32_t creditGain;
        std::string message;
    };
    const std::string ruler = std::to_string(Ruler(1));
    // While force 2 owns the treasure, the step passes over rank 0 and gives rank 11 with a
    // message, and the special officer stays. Once force 1 owns it, rank 0 is given without a
    // message, the special officer's field reads 4095 and the credit grows by parameter 437, from
    // 100 to 150.
    for (const Case& c : {Case{2, 11, special, 0, "m10101 P" + ruler + "@0"}, Case{1, 0, 4095, 50, ""}}) {
        SCOPED_TRACE(c.treasureForce);
        Person(Ruler(1)).Set(PersonField::courtRank, 10);
        db->SetProgress(ProgressField::emperor, special);
        // No person holds the treasure; the force set on the next line is its sole owner in both
        // cases.
        treasure.SetOwnerIdRaw(-1);
        treasure.SetOwnerForceId(c.treasureForce);
        Force(1).Set(ForceField::credit, 100);
        messages.entries.clear();
        EXPECT_EQ(RulerTitleStep(*db, 1), c.expected);
        EXPECT_EQ(Person(Ruler(1)).Get(PersonField::courtRank), c.expected);
        EXPECT_EQ(db->GetProgress(ProgressField::emperor), c.specialAfter);
        EXPECT_EQ(Force(1).Get(ForceField::credit), 100 + c.creditGain);
        std::vector<std::string> texts;
        for (const auto& e : messages.entries) texts.push_back(e.text);
        EXPECT_EQ(texts, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
}

TEST_F(ForceMonthSteps, RecruitUnitsLoseTargetsThatAlreadyServeTheForce) {
    // Setup takes the free slot, so the second call gets a unit of its own. The flag is set after
    // Setup, so that a later 0 can be told from a value never set.
    const auto makeUnit = [&](int32_t target) {
        CActionUnit* unit = db->GetActionUnitElement().FindFreeActionUnit();
        const std::array<int32_t, 5> members{Ruler(1), -1, -1, -1, -1};
        const std::array<int32_t, 5> houses{-1, -1, -1, -1, -1};
        unit->Setup(8, members, RulerDistrict(1), RulerCity(1), target, 2, 0, 0, 1, houses, 0, 0, 0);
        unit->Set(ActionUnitField::extraFlag, 1);
        return unit;
    };
    int32_t own = -1, other = -1;
    // Finds one officer of force 1 and one of force 2, leaving rulers out. The two units made from
    // them differ in their target alone.
    for (int32_t id = 0; id < 1300 && (own < 0 || other < 0); ++id) {
        const CPerson* p = FindPerson(*db, id);
        if (!p || p->IsRuler()) continue;
        if (p->GetForceId() == 1 && own < 0) own = id;
        if (p->GetForceId() == 2 && other < 0) other = id;
    }
    ASSERT_GE(own, 0);
    ASSERT_GE(other, 0);
    CActionUnit* joined = makeUnit(own);
    CActionUnit* open = makeUnit(other);
    DropJoinedRecruitTargets(*db, 1);
    // The target who already serves force 1 is removed and the flag goes with it; the unit aimed
    // at force 2's officer keeps both.
    EXPECT_TRUE(joined->IsNone(ActionUnitField::target));
    EXPECT_EQ(joined->Get(ActionUnitField::extraFlag), 0);
    EXPECT_EQ(open->Get(ActionUnitField::target), other);
    EXPECT_EQ(open->Get(ActionUnitField::extraFlag), 1);
}

TEST_F(ForceMonthSteps, PlanRelationNoticeOnlyWhenThePlayersForceIsInvolved) {
    // Forces 2 and 3 both aim plan 1 at force 1, but no player is among them yet, so neither a
    // message nor a map call may come.
    SetPlan(2, 1, 1);
    SetPlan(3, 1, 1);
    CRecordingForceMap shown;
    PlanRelationNotice(*db, 1, &shown);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(shown.calls.empty());

    Force(3).Set(ForceField::isPlayer, 1);
    PlanRelationNotice(*db, 1, &shown);
    // Two forces hold force 1 under plan 1; the player's force is remembered.
    ASSERT_EQ(messages.entries.size(), 1u);
    // The text names force 3, the player's, although force 2 holds the same plan and has the lower
    // id; the count of 2 covers both.
    EXPECT_EQ(messages.entries[0].text, "m10111 F1@0 F3@1 H1@0 n0=2");
    ASSERT_EQ(shown.Names(), (std::vector<std::string>{"ShowCityTints", "ReloadOwners"}));
    for (int c = 0; c < 40; ++c) {
        const bool own = FindCity(*db, c) && City(c).GetForceId() == 1;
        // The tint array covers all 40 city ids. Ids without a city get the same colour as cities
        // of other forces.
        EXPECT_EQ(shown.calls[0].colours[static_cast<std::size_t>(c)], own ? 0x40301810u : 0x01000000u) << c;
    }
    EXPECT_EQ(shown.calls[1].args, std::vector<int>{1});

    // One force under plan 2, the target being the player's: the single notice.
    messages.entries.clear();
    Force(3).Set(ForceField::isPlayer, 0);
    Force(1).Set(ForceField::isPlayer, 1);
    // Force 3's plan is withdrawn on the next line, leaving force 2 as the one holder. The notice
    // then names that force and carries no count.
    SetPlan(2, 2, 1);
    SetPlan(3, 0, -1);
    // Without a map the message is still sent and the map calls are left out.
    PlanRelationNotice(*db, 1, nullptr);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, "m10112 F1@0 F2@1 H2@0");
}

}  // namespace
