// The sortie dialogs' numbers: troops available under the city's troops and
// the district's food, equipment left per category, the troop-type rule and
// its pull-down rows, the reserve's caps, the auto-organise budget, the
// bulk buttons' shares and the secret plan an officer suggests.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "CommandWorld.h"
#include "data/records/Army.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/RuleTables.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "graphics/text/EnumNames.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/military/SortieChecks.h"
#include "strategy/commands/sortie/SortieNumbers.h"

namespace {

std::string IdOnly(const RuleRequest& request) { return std::to_string(request.messageId); }

class SortieNumbersTest : public CommandWorld {
protected:
    SortieNumbersTest() : CommandWorld(&IdOnly) {}
    void SetUp() override {
        CommandWorld::SetUp();
        // A rate of 100 (one food per soldier): no technology discount, parameter 290 = 1.
        params.emplace_back(314, 0);
        params.emplace_back(290, 1);
        params.emplace_back(431, 100);
        InitSortiePlan(order);
        order.sourceCity = city;
        CityRecord().Set(CityField::troops, 20000);
        Food(1000000);
        for (int32_t c = 0; c < kSortieEquipmentKinds; ++c) {
            CityRecord().SubAmount(c, CityRecord().GetAmount(c));
            CityRecord().AddAmount(c, 5000);
        }
        std::vector<int32_t> ids(1500);
        const int32_t n = ListCityOfficersForCommand(*db, city, 0, ids);
        ids.resize(static_cast<std::size_t>(n));
        officers = ids;
    }
    CCity& CityRecord() { return City(city); }
    CDistrict& DistrictRecord() { return District(CityRecord().Get(CityField::district)); }
    void Food(int32_t food) { DistrictRecord().Set(DistrictField::food, food); }
    void Unit(int row, int32_t officer, int32_t type, int32_t troops) {
        order.units[static_cast<std::size_t>(row)] = {officer, type, troops, 0};
    }
    CHeika& Type(int32_t t) { return *db->GetHeikaElement().GetHeika(static_cast<uint32_t>(t)); }
    // Another force casts secret plan 6 on the force.
    void CastPlanSixOn(int32_t force) {
        CForce& caster = Force(force == 0 ? 1 : 0);
        caster.Set(ForceField::activeHisaku, 6);
        caster.SetState(ForceStateField::hisakuTargetForce, force);
        db->GetForceElement().RebuildHisakuEffects();
    }

    struct Param {
        Param(int index, int32_t value) : scope(std::make_unique<ParamScope>(index, value)) {}
        std::unique_ptr<ParamScope> scope;
    };
    std::vector<Param> params;
    SortieOrder order;
    std::vector<int32_t> officers;
};

TEST_F(SortieNumbersTest, AvailableTroopsAreBoundByTheCityAndTheFoodUnlessTheRateIsZero) {
    ASSERT_EQ(GetForceRate(*db, CityRecord().GetForceId(), 0, 0), 100);
    struct Case {
        int32_t rate;  // parameter 290 (rate / 100)
        int32_t troops;
        int32_t food;
        int32_t reserve;
        int32_t committed;
        int64_t remaining;
        int64_t available;
        int64_t foodLeft;
    };
    const Case cases[] = {
        // (6000 - 200 x 3000 / 100) x 100 / 200 = 0; at rate 100: 3000 below the city's 17000.
        {2, 20000, 6000, 1000, 2000, 17000, 0, 0},
        {1, 20000, 6000, 1000, 2000, 17000, 3000, 3000},
        // Plenty of food: the city's troops bound.
        {1, 20000, 1000000, 1000, 2000, 17000, 17000, 1000000 - 3000},
        // The food does not even cover what is composed: nothing more.
        {1, 20000, 1000, 1000, 2000, 17000, 0, -2000},
        // Rate 0: only the city's troops bound, and the food costs the least amount.
        {0, 20000, 0, 1000, 2000, 17000, 17000, -1},
        // Troops already over-committed.
        {1, 2500, 1000000, 1000, 2000, -500, 0, 1000000 - 3000},
    };
    for (const Case& c : cases) {
        ParamScope rate(290, c.rate);
        CityRecord().Set(CityField::troops, c.troops);
        Food(c.food);
        order.reserveTroops = c.reserve;
        Unit(0, officers.at(0), 3, c.committed);
        const SortieNumbers n = ComputeSortieNumbers(*db, order);
        EXPECT_EQ(n.committed, c.committed);
        EXPECT_EQ(n.remaining, c.remaining) << c.troops;
        EXPECT_EQ(n.available, c.available) << c.rate << " " << c.food;
        EXPECT_EQ(n.foodLeft, c.foodLeft) << c.rate << " " << c.food;
    }
}

TEST_F(SortieNumbersTest, EquipmentLeftCountsOnePerUnitForTheFirstTwoCategoriesAndTroopsForTheRest) {
    ASSERT_GE(officers.size(), 4u);
    // Types 3 and 4 are categories 0 and 1, 5-7 category 2, 9 category 4, 0 none.
    Unit(0, officers[0], 3, 1200);
    Unit(1, officers[1], 6, 1500);
    Unit(2, officers[2], 9, 2000);
    Unit(3, officers[3], 0, 3000);
    Unit(4, -1, 10, 4000);  // a row without officer uses nothing
    const SortieNumbers n = ComputeSortieNumbers(*db, order);
    // The first two categories hold at most their own maximum.
    const int64_t s0 = CityRecord().GetAmount(0), s1 = CityRecord().GetAmount(1);
    ASSERT_GT(s0, 0);
    const std::array<int64_t, kSortieEquipmentKinds> want{s0 - 1, s1, 3500, 5000, 3000, 5000, 5000};
    EXPECT_EQ(n.equipmentLeft, want);
    EXPECT_EQ(SortieTroopCategory(*db, 3), 0);
    EXPECT_EQ(SortieTroopCategory(*db, 7), 2);
    EXPECT_EQ(SortieTroopCategory(*db, 11), 6);
    EXPECT_EQ(SortieTroopCategory(*db, 0), -1);
    EXPECT_EQ(SortieTroopCategory(*db, -1), -1);
    EXPECT_EQ(SortieTroopCategory(*db, 40), -1);
}

TEST_F(SortieNumbersTest, TheTroopTypeRuleFollowsOwnTypeClassSpecialTypesAndEquipment) {
    // Classes: 0-2 and 12 class 1, 5 and 6 class 2, 9 class 3 (category 4), 10 class 1 (category 5).
    for (int32_t t = 0; t < 18; ++t) Type(t).Set(HeikaField::lineage, 1);
    Type(5).Set(HeikaField::lineage, 2);
    Type(6).Set(HeikaField::lineage, 2);
    Type(9).Set(HeikaField::lineage, 3);
    std::array<int64_t, kSortieEquipmentKinds> left{5000, 5000, 5000, 5000, 1, 999, 1000};
    struct Case {
        int32_t t, rowType, officerType;
        bool allowed;
        const char* why;
    };
    const Case cases[] = {
        {1, 1, 2, true, "the row's own type"},
        {2, 1, 2, true, "the officer's own type"},
        {9, 0, 1, true, "class 3 with any equipment left"},
        {12, 0, 1, false, "a special type"},
        {1, 0, 13, false, "the officer's type is special"},
        {5, 0, 1, false, "another class"},
        {10, 0, 1, false, "under 1000 of its equipment left"},
        {11, 0, 1, true, "1000 of its equipment left"},
        {0, 1, 1, true, "no equipment needed"},
        {-1, 0, 1, false, "no type"},
        {18, 0, 1, false, "past the types"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSortieTroopTypeAllowed(*db, c.t, c.rowType, c.officerType, left), c.allowed) << c.why;
    left[4] = 0;
    EXPECT_FALSE(IsSortieTroopTypeAllowed(*db, 9, 0, 1, left)) << "class 3 without equipment falls to the class rule";
}

TEST_F(SortieNumbersTest, PullDownRowsNameTheTypeAndItsEquipmentLeftInSevenDigits) {
    const std::array<int64_t, kSortieEquipmentKinds> left{1, 2, 3, 4, 1234567, 6, 7};
    auto name = [&](int32_t t) { return std::string(Type(t).GetText(HeikaField::name)); };
    const std::string left8 = "\x8E\x63\x82\xE8";  // "残り"
    EXPECT_EQ(SortieTroopTypeRow(*db, 0, left), "  " + name(0));
    EXPECT_EQ(SortieTroopTypeRow(*db, 9, left), "  " + name(9) + "(" + GetSpecialTroopName(4) + left8 + "1234567)");
    EXPECT_EQ(SortieTroopTypeRow(*db, 6, left), "  " + name(6) + "  (" + GetSpecialTroopName(2) + left8 + "      3)");
    EXPECT_EQ(SortieTroopTypeRow(*db, -1, left), "");
}

TEST_F(SortieNumbersTest, ATypeChangeKeepsTheTroopsUpToTheEquipmentLeftAndRowsKeep1000) {
    ASSERT_GE(officers.size(), 2u);
    CityRecord().SubAmount(2, CityRecord().GetAmount(2));
    CityRecord().AddAmount(2, 2500);
    Unit(0, officers[0], 0, 4000);
    Unit(1, officers[1], 5, 1000);  // already uses 1000 of category 2
    EXPECT_EQ(SortieTroopsAfterTypeChange(*db, order, 0, 6), 1500) << "2500 less the other row's 1000";
    EXPECT_EQ(SortieTroopsAfterTypeChange(*db, order, 0, 3), 4000) << "categories 0 and 1 keep the troops";
    EXPECT_EQ(SortieTroopsAfterTypeChange(*db, order, 1, 7), 1000) << "the troops are kept";
    order.units[1].troops = 3000;
    EXPECT_EQ(SortieTroopsAfterTypeChange(*db, order, 1, 7), 2500) << "the row's own use is given back";
    order.units[1].troops = 1000;
    CityRecord().SubAmount(2, CityRecord().GetAmount(2));
    EXPECT_EQ(SortieTroopsAfterTypeChange(*db, order, 0, 6), 1000) << "never below 1000";
    // The troops input's maximum: the officer's limit, the troops available, the equipment.
    const int64_t limit = SortieTroopLimit(*db, order, officers[0]);
    ASSERT_GT(limit, 1000);
    EXPECT_EQ(SortieRowTroopsMaximum(*db, order, 0), std::min<int64_t>(limit, 4000 + ComputeSortieNumbers(*db, order).available));
    CityRecord().Set(CityField::troops, 5000);  // 0 available
    EXPECT_EQ(SortieRowTroopsMaximum(*db, order, 0), std::min<int64_t>(limit, 4000));
    Unit(0, officers[0], 6, 4000);  // category 2 with none in stock: equipment left + row troops
    EXPECT_EQ(SortieRowTroopsMaximum(*db, order, 0), std::max<int64_t>(1000, -4000 - 1000 + 4000));
}

TEST_F(SortieNumbersTest, TheReserveCapFollowsTheCityTechnologiesOfTheBaseOrTheTarget) {
    ParamScope a(898, 11000), b(899, 12000), c(900, 13000), d(901, 14000);
    int32_t target = -1;
    for (int32_t c = 0; c < 40 && target < 0; ++c)
        if (c != city && FindCity(*db, c) && City(c).GetForceId() >= 0) target = c;
    ASSERT_GE(target, 0) << "a city held by a force";
    for (int32_t tech : {35, 36}) {
        CCityTech& record = *db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(tech));
        ASSERT_TRUE(record.IsValid());
        for (int i = 0; i < 3; ++i) record.Set(CityTechField::requiredKinds, -1, i);
    }
    auto give = [&](int32_t cityId, int32_t tech) {
        for (int i = 0; i < 12; ++i) City(cityId).Set(CityField::cityTechs, i == 0 ? tech : 0, i);
    };
    give(city, 0);
    give(target, 0);
    EXPECT_EQ(GetSortieReserveCap(*db, target, city, false), kSortieReserveUncapped);
    EXPECT_EQ(GetSortieReserveCap(*db, target, -1, false), kSortieReserveUncapped);
    give(city, 35);
    EXPECT_EQ(GetSortieReserveCap(*db, target, city, false), 12000);
    give(city, 36);
    EXPECT_EQ(GetSortieReserveCap(*db, target, city, false), 11000);
    EXPECT_EQ(GetSortieReserveCap(*db, target, city, true), kSortieReserveUncapped) << "the flag asks the target";
    give(target, 35);
    EXPECT_EQ(GetSortieReserveCap(*db, target, city, true), 14000);
    EXPECT_EQ(GetSortieReserveCap(*db, target, -1, false), 14000) << "without a base the target is asked";
    give(target, 36);
    EXPECT_EQ(GetSortieReserveCap(*db, target, -1, false), 13000);

    // The reserve's maximum: the cap of the target city asked from the source city.
    order.targetCity = target;
    order.reserveTroops = 0;
    EXPECT_EQ(SortieReserveMaximum(*db, order, false), 11000);
    EXPECT_EQ(SortieReserveMaximum(*db, order, true), 20000)
        << "the punitive dialog's reserve is never capped by technology";
    for (int32_t kind : {kSortieReinforce, kSortieSupport, kSortieReinforceAlt}) {
        order.kind = kind;
        EXPECT_EQ(SortieReserveMaximum(*db, order, false), 0) << "no reserve for kind " << kind;
    }
}

TEST_F(SortieNumbersTest, TheReserveUnderSecretPlanSixStopsAtParameter491) {
    ParamScope cap(491, 777);
    order.targetCity = CityRecord().Get(CityField::neighbours, 0);
    const int32_t own = CityRecord().GetForceId();
    const int64_t before = SortieReserveMaximum(*db, order, false);
    EXPECT_GT(before, 777);
    CastPlanSixOn(own);
    ASSERT_EQ(IsSortieUnderHisaku6(*db, city, 0, order.targetCity), 1);
    EXPECT_EQ(SortieReserveMaximum(*db, order, false), 777);
}

TEST_F(SortieNumbersTest, TheAutoOrganiseBudgetAndUnitCountPerKind) {
    ParamScope p31(31, 500), p53(53, 6), p96(96, 1000);
    const int32_t target = CityRecord().Get(CityField::neighbours, 0);
    City(target).Set(CityField::troops, 4000);
    order.targetCity = target;
    // No hostile neighbour other than the target carries weight in this world when its troops are zero.
    for (int i = 0; i < 6; ++i) {
        const int32_t n = CityRecord().Get(CityField::neighbours, i);
        if (FindCity(*db, n) && n != target) City(n).Set(CityField::troops, 0);
    }
    // Armies to intercept or support: 3000 and 2000 troops.
    CGunzei& a = *db->GetGunzeiElement().GetGunzei(3);
    a.Set(GunzeiField::leaderId, 3);
    a.Set(GunzeiField::amount14, 3000);
    CGunzei& c = *db->GetGunzeiElement().GetGunzei(4);
    c.Set(GunzeiField::leaderId, 4);
    c.Set(GunzeiField::amount14, 2000);
    order.armyA = 3;
    order.armyB = 4;
    order.armyC = 4;
    // A = 20000 troops with plenty of food; R = parameter 290 x 100 = 100.
    struct Case {
        int32_t kind;
        int32_t food;
        int64_t budget;
        int32_t units;
    };
    const Case cases[] = {
        // kind 0: min(max(A - P31, 0), min(max(A - H/2, T x 3/2), F x 100/R)) = 19500.
        {kSortieAttack, 1000000, 19500, 6},
        // kind 0 with little food: A = 1200 and F x 100 / R = 1200, so A - P31 = 700.
        {kSortieAttack, 1200, 700, 1},
        // kinds 1 and 4: min(A - P31, T x 3 / 2, F x 100 / R) = 6000.
        {kSortieReinforce, 1000000, 6000, 6},
        {kSortieReinforceAlt, 1000000, 6000, 6},
        // kind 2: min(A, E x 100 / Q, ...) with E = armies A and C = 5000.
        {kSortieIntercept, 1000000, 5000, 5},
        // kind 3: E = armies B and C = 4000.
        {kSortieSupport, 1000000, 4000, 4},
        // The budget never goes below parameter 31.
        {kSortieReinforce, 1000, 500, 1},
    };
    for (const Case& k : cases) {
        order.kind = k.kind;
        Food(k.food);
        const SortieAutoBudget b = ComputeSortieAutoBudget(*db, order, 6, false);
        EXPECT_EQ(b.budget, k.budget) << "kind " << k.kind << " food " << k.food;
        EXPECT_EQ(b.units, k.units) << "kind " << k.kind << " food " << k.food;
    }
    Food(1000000);
    order.kind = kSortieAttack;
    EXPECT_EQ(ComputeSortieAutoBudget(*db, order, 2, false).units, 2) << "the dialog's largest number of units";
    // The punitive twin: kind 2 measures the foreign army alone, other kinds get nothing.
    order.kind = kSortieAttack;
    EXPECT_EQ(ComputeSortieAutoBudget(*db, order, 6, true).budget, 0);
}

TEST_F(SortieNumbersTest, AutoOrganiseComposesRowsOfListedOfficersWithinTheBudgetOrClearsThem) {
    ParamScope p31(31, 500), p53(53, 6), p96(96, 1000);
    const int32_t target = CityRecord().Get(CityField::neighbours, 0);
    City(target).Set(CityField::troops, 4000);
    order.targetCity = target;
    order.kind = kSortieAttack;
    ASSERT_GE(officers.size(), 2u) << "the world lists officers for the sortie";
    const auto rows = [&] {
        int32_t n = 0;
        for (const SortieOrderUnit& u : order.units) n += u.officer >= 0 ? 1 : 0;
        return n;
    };
    // What stood in the rows before is replaced.
    Unit(0, 999, 0, 1234);
    order.reserveTroops = 777;
    int32_t strategist = 5;
    for (const int32_t maxUnits : {6, 2}) {
        SCOPED_TRACE("largest number of units " + std::to_string(maxUnits));
        const SortieAutoBudget budget = ComputeSortieAutoBudget(*db, order, maxUnits, false);
        ASSERT_GT(budget.budget, 0);
        ApplySortieAutoOrganise(*db, order, officers, maxUnits, false, &strategist);
        EXPECT_GT(rows(), 0);
        EXPECT_LE(rows(), maxUnits);
        int64_t troops = order.reserveTroops;
        for (const SortieOrderUnit& u : order.units) {
            if (u.officer < 0) continue;
            EXPECT_NE(std::find(officers.begin(), officers.end(), u.officer), officers.end()) << "a listed officer";
            EXPECT_GE(u.troops, kSortieRowMinimum) << "every row keeps 1000";
            troops += u.troops;
        }
        EXPECT_GE(order.reserveTroops, 0);
        EXPECT_LE(troops, budget.budget + kSortieRowMinimum * maxUnits) << "within the budget (rows raised to 1000 aside)";
        EXPECT_TRUE(strategist == -1 || std::find(officers.begin(), officers.end(), strategist) != officers.end())
            << "the plan's user is a listed officer or none";
    }
    // No officer, or no budget: the rows and the reserve are cleared, the strategist kept.
    Unit(0, officers[0], 0, 3000);
    order.reserveTroops = 500;
    strategist = 9;
    ApplySortieAutoOrganise(*db, order, {}, 6, false, &strategist);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(order.reserveTroops, 0);
    EXPECT_EQ(strategist, 9);
    Unit(0, officers[0], 0, 3000);
    ApplySortieAutoOrganise(*db, order, officers, 6, true, &strategist);  // the punitive budget of kind 0: none
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(strategist, 9);
}

TEST_F(SortieNumbersTest, MaximumTroopsGivesLimitsOrSharesInMultiplesOf50) {
    ASSERT_GE(officers.size(), 3u);
    Unit(0, officers[0], 0, 1000);
    Unit(1, officers[1], 0, 1000);
    Unit(2, officers[2], 0, 1000);
    int64_t limits = 0;
    for (int i = 0; i < 3; ++i) limits += SortieTroopLimit(*db, order, officers[static_cast<std::size_t>(i)]);
    CityRecord().Set(CityField::troops, static_cast<int32_t>(limits + 10));
    ApplySortieMaximumTroops(*db, order);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(order.units[static_cast<std::size_t>(i)].troops, SortieTroopLimit(*db, order, officers[static_cast<std::size_t>(i)]));
    // 10001 troops over three rows: 3300 (cut to 50), then 6701 / 2 = 3350, then 3351 -> 3350.
    CityRecord().Set(CityField::troops, 10001);
    for (int i = 0; i < 3; ++i) order.units[static_cast<std::size_t>(i)].troops = 1000;
    ApplySortieMaximumTroops(*db, order);
    int64_t sum = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(order.units[static_cast<std::size_t>(i)].troops % 50, 0);
        EXPECT_GE(order.units[static_cast<std::size_t>(i)].troops, 1000);
        sum += order.units[static_cast<std::size_t>(i)].troops;
    }
    EXPECT_LE(sum, 10001);
    EXPECT_GE(sum, 10001 - 150);
    // Two rows of category 2 overdraw a stock of 3030: each gets 1515 -> 1500.
    CityRecord().Set(CityField::troops, 100000);
    CityRecord().SubAmount(2, CityRecord().GetAmount(2));
    CityRecord().AddAmount(2, 3030);
    Unit(0, officers[0], 5, 1000);
    Unit(1, officers[1], 6, 1000);
    Unit(2, officers[2], 0, 1000);
    ApplySortieMaximumTroops(*db, order);
    EXPECT_EQ(order.units[0].troops, 1500);
    EXPECT_EQ(order.units[1].troops, 1500);
    EXPECT_EQ(order.units[2].troops, SortieTroopLimit(*db, order, officers[2]));
}

// Under secret plan 6 the limits are capped alike, and the shares still go out by the
// officers' own troop limits: the one who leads more takes the first, smaller share.
TEST_F(SortieNumbersTest, MaximumTroopsSharesByTheOfficersOwnLimitsUnderTheCap) {
    ASSERT_GE(officers.size(), 2u);
    const int32_t weak = officers[0], strong = officers[1];
    Person(weak).Set(PersonField::leadership, 40);
    Person(strong).Set(PersonField::leadership, 90);
    Person(strong).Set(PersonField::courtRank, Person(weak).Get(PersonField::courtRank));
    ASSERT_GT(Person(strong).GetMaxTroops(), Person(weak).GetMaxTroops());
    ParamScope cap(490, 3000);
    ASSERT_GT(Person(weak).GetMaxTroops(), 3000);
    order.targetCity = CityRecord().Get(CityField::neighbours, 0);
    CastPlanSixOn(CityRecord().GetForceId());
    ASSERT_EQ(IsSortieUnderHisaku6(*db, city, 0, order.targetCity), 1);
    ASSERT_EQ(SortieTroopLimit(*db, order, weak), 3000);
    ASSERT_EQ(SortieTroopLimit(*db, order, strong), 3000);
    // 5970 troops: the first in turn gets 2985 cut to 2950, the second the 3020 left, 3000.
    CityRecord().Set(CityField::troops, 5970);
    Unit(0, weak, 0, 1000);
    Unit(1, strong, 0, 1000);
    ApplySortieMaximumTroops(*db, order);
    EXPECT_EQ(order.units[1].troops, 2950) << "the stronger officer's row goes first";
    EXPECT_EQ(order.units[0].troops, 3000);
    // The rows swapped: the same officer takes the first share.
    Unit(0, strong, 0, 1000);
    Unit(1, weak, 0, 1000);
    ApplySortieMaximumTroops(*db, order);
    EXPECT_EQ(order.units[0].troops, 2950);
    EXPECT_EQ(order.units[1].troops, 3000);
}

TEST_F(SortieNumbersTest, BulkTroopsMaximumIsTheSmallestOfLimitsShareAndEquipment) {
    ASSERT_GE(officers.size(), 2u);
    EXPECT_EQ(SortieBulkTroopsMaximum(*db, order), 0) << "no row";
    Unit(0, officers[0], 0, 1000);
    Unit(1, officers[1], 0, 1000);
    const int64_t smallest = std::min({SortieTroopLimit(*db, order, officers[0]), SortieTroopLimit(*db, order, officers[1]), int64_t{30000}});
    CityRecord().Set(CityField::troops, 1000000);
    EXPECT_EQ(SortieBulkTroopsMaximum(*db, order), smallest);
    CityRecord().Set(CityField::troops, 5000);
    EXPECT_EQ(SortieBulkTroopsMaximum(*db, order), std::min<int64_t>(smallest, 2500));
    CityRecord().Set(CityField::troops, 1000000);
    Unit(1, officers[1], 5, 1000);
    CityRecord().SubAmount(2, CityRecord().GetAmount(2));
    CityRecord().AddAmount(2, 1700);
    EXPECT_EQ(SortieBulkTroopsMaximum(*db, order), std::min<int64_t>(smallest, 1700));
}

TEST_F(SortieNumbersTest, BulkOfficersFillFreeRowsAndTakeAShortfallFromTheLargestRows) {
    ASSERT_GE(officers.size(), 3u);
    Unit(0, officers[0], 0, 5000);
    Unit(1, officers[1], 0, 3000);
    int32_t strategist = officers[2];
    // The city holds 8500: the new row of 1000 leaves a shortfall of 500.
    CityRecord().Set(CityField::troops, 8500);
    const std::array<int32_t, 3> picked{officers[0], officers[1], officers[2]};
    ApplySortieBulkOfficers(*db, order, picked, &strategist);
    EXPECT_EQ(strategist, -1) << "a picked officer stops being strategist";
    EXPECT_EQ(order.units[2].officer, officers[2]);
    EXPECT_EQ(order.units[2].troopType, Person(officers[2]).Get(PersonField::troopType));
    EXPECT_EQ(order.units[2].troops, 1000);
    EXPECT_EQ(order.units[0].troops + order.units[1].troops, 7500) << "the shortfall is given up";
    EXPECT_EQ(order.units[0].troops, 4750) << "each gives at most its share, the largest first";
    // Officers no longer picked leave their rows; a new row with room shares the troops left.
    CityRecord().Set(CityField::troops, 100000);
    const std::array<int32_t, 1> only{officers[2]};
    ApplySortieBulkOfficers(*db, order, only, nullptr);
    EXPECT_EQ(order.units[0].officer, -1);
    EXPECT_EQ(order.units[1].officer, -1);
    EXPECT_EQ(order.units[2].officer, officers[2]);
    EXPECT_EQ(order.units[2].troops, 1000) << "an officer already in a row keeps it";
    // New rows with room: the pool of the new rows and the troops available is shared
    // out again up to each officer's limit.
    for (SortieOrderUnit& u : order.units) u = SortieOrderUnit{};
    CityRecord().Set(CityField::troops, 4000);
    const std::array<int32_t, 2> two{officers[0], officers[1]};
    ApplySortieBulkOfficers(*db, order, two, nullptr);
    const int64_t l0 = SortieTroopLimit(*db, order, officers[0]);
    const int64_t l1 = SortieTroopLimit(*db, order, officers[1]);
    ASSERT_GE(std::min(l0, l1), 2000);
    EXPECT_EQ(order.units[0].troops, 2000);
    EXPECT_EQ(order.units[1].troops, 2000) << "4000 troops over two new rows";
}

// The suggestion as the dialog opens: only for kinds 0 and 2, once per command, on a target
// held by a force, with two officers listed and a draw below parameter 988; the speaker knows
// the plan and has skill 18, and the ruler is neither candidate nor speaker.
TEST_F(SortieNumbersTest, AnOfficerSuggestsAPlanOncePerCommandUnderTheDrawAndItsConditions) {
    // A city of another force, and one nobody holds (when the world has one).
    int32_t target = -1, empty = -1;
    for (int32_t c = 0; c < 40; ++c) {
        const CCity* cc = FindCity(*db, c);
        if (!cc) continue;
        const CForce* holder = FindForce(*db, cc->GetForceId());
        if (!holder && empty < 0) empty = c;
        if (holder && holder->GetId() != CityRecord().GetForceId() && target < 0) target = c;
    }
    ASSERT_GE(target, 0);
    const int32_t ruler = Force(CityRecord().GetForceId()).Get(ForceField::ruler);
    std::vector<int32_t> listed;
    for (const int32_t id : officers)
        if (id != ruler) listed.push_back(id);
    ASSERT_GE(listed.size(), 2u);
    int32_t plan = -1;
    for (int32_t p = 0; p < 60 && plan < 0; ++p) {
        const CHisaku* h = db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(p));
        if (h && h->IsValid()) plan = p;
    }
    ASSERT_GE(plan, 0);
    // Nobody knows a plan or has skill 18 but the two officers set up below.
    std::vector<int32_t> everyone = officers;
    everyone.push_back(ruler);
    for (const int32_t id : everyone) {
        for (int i = 0; i < PersonField::hisaku.count; ++i) Person(id).Set(PersonField::hisaku, -1, i);
        Person(id).SetSkill(18, 0);
    }
    const int32_t a = listed[0], b = listed[1];
    Person(a).Set(PersonField::hisaku, plan, 0);
    Person(a).SetSkill(18, 1);
    Person(b).Set(PersonField::hisaku, plan, 0);  // no skill 18: neither user nor speaker
    const int32_t draw = SeededRandom(*db, 99, city, target, 0, 0);
    struct Case {
        const char* what;
        int32_t kind, target, suggested, chance;
        bool twoListed;
        int32_t officer, plan;
    };
    const Case cases[] = {
        {"an attack", kSortieAttack, target, 0, 100, true, a, plan},
        {"an interception", kSortieIntercept, target, 0, 100, true, a, plan},
        {"a reinforcement", kSortieReinforce, target, 0, 100, true, -1, -1},
        {"kind 3", kSortieSupport, target, 0, 100, true, -1, -1},
        {"kind 4", kSortieReinforceAlt, target, 0, 100, true, -1, -1},
        {"made already", kSortieAttack, target, 1, 100, true, -1, -1},
        {"one officer listed", kSortieAttack, target, 0, 100, false, -1, -1},
        {"no target city", kSortieAttack, -1, 0, 100, true, -1, -1},
        {"a target nobody holds", kSortieAttack, empty, 0, 100, true, -1, -1},
        {"the draw at the chance", kSortieAttack, target, 0, draw, true, -1, -1},
        {"the draw under the chance", kSortieAttack, target, 0, draw + 1, true, a, plan},
        {"no chance", kSortieAttack, target, 0, 0, true, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParamScope chance(988, c.chance);
        order.kind = c.kind;
        order.targetCity = c.target;
        const std::vector<int32_t> list = c.twoListed ? officers : std::vector<int32_t>{a};
        const SortiePlanSuggestion got = SuggestSortiePlan(*db, order, c.suggested, list);
        EXPECT_EQ(got.officer, c.officer);
        EXPECT_EQ(got.plan, c.plan);
    }
    ParamScope always(988, 100);
    order.kind = kSortieAttack;
    order.targetCity = target;
    // The ruler alone knows the plan: he is left out of the candidates.
    Person(a).Set(PersonField::hisaku, -1, 0);
    Person(b).Set(PersonField::hisaku, -1, 0);
    Person(ruler).Set(PersonField::hisaku, plan, 0);
    std::vector<int32_t> withRuler = officers;
    withRuler.push_back(ruler);
    EXPECT_EQ(SuggestSortiePlan(*db, order, 0, withRuler).officer, -1);
    // Two who may speak: the draw over the source force and city names one of them.
    Person(a).Set(PersonField::hisaku, plan, 0);
    Person(b).Set(PersonField::hisaku, plan, 0);
    Person(b).SetSkill(18, 1);
    const SortiePlanSuggestion two = SuggestSortiePlan(*db, order, 0, withRuler);
    EXPECT_EQ(two.plan, plan);
    const std::array<int32_t, 2> speakers{a, b};  // in the list's order
    EXPECT_EQ(two.officer, speakers[static_cast<std::size_t>(SeededRandom(*db, 1, CityRecord().GetForceId(), city, 0, 0))]);
}

}  // namespace
