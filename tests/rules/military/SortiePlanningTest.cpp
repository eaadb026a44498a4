// Sortie planning: ratings, the reserve rules, the commander order with its
// role bonuses, special unit types, the share-out of troops (with the
// shortfall case), the upgrades from the city's stocks, the secret-plan
// choice and whole compositions on fixtures.
#include <array>
#include <vector>

#include "rules/military/SortiePlanChoice.h"
#include "rules/military/SortiePlanning.h"
#include "tests/rules/DecisionWorld.h"

namespace {

class SortiePlanning : public DecisionWorld {
protected:
    void SetUp() override {
        DecisionWorld::SetUp();
        // Ratings are leadership x P99 + war x P100 (+ 10 for troop types 12-17).
        Param(99, 1);
        Param(100, 0);
        for (int i = 101; i <= 105; ++i) Param(i, 0);
        Param(31, 100);
        Param(95, 50);
        Param(617, 5);
        for (int t = 0; t < 100; ++t) SetTactic(t, 0, 0);
    }
    // A candidate of force 0 in city 0.
    CPerson& Candidate(int id, int leadership, int war = 50, int tactic = 0) {
        CPerson& p = Serving(id, 0, 0);
        p.Set(PersonField::leadership, leadership);
        p.Set(PersonField::war, war);
        p.Set(PersonField::tactic, tactic);
        return p;
    }
    template <std::size_t N>
    static std::vector<int32_t> V(const std::array<int32_t, N>& a, int n = static_cast<int>(N)) {
        return {a.begin(), a.begin() + n};
    }
};

TEST_F(SortiePlanning, RatingFormula) {
    Param(99, 3);
    Param(100, 2);
    Param(101, 1);
    Param(102, 11);
    Param(103, 13);
    Param(104, 17);
    Param(105, 19);
    CPerson& p = Candidate(100, 60, 50, 54);
    p.Set(PersonField::intelligence, 40);
    EXPECT_EQ(GetSortieRating(*db, 100, 1), 180 + 100 + 40 + 11);
    p.SetSkill(10, 1);
    p.SetSkill(19, 1);
    p.SetSkill(15, 1);
    p.Set(PersonField::troopType, 12);
    EXPECT_EQ(GetSortieRating(*db, 100, 1), 331 + 13 + 17 + 19 + 10);
    EXPECT_EQ(GetSortieRating(*db, 100, 0), 331 + 13 + 17 + 10);
    p.Set(PersonField::tactic, 56);
    EXPECT_EQ(GetSortieRating(*db, 100, 0), 320 + 13 + 17 + 10);
    EXPECT_EQ(GetSortieRating(*db, 1499, 1), 0);
}

TEST_F(SortiePlanning, TacticGroupAndTroopTypes) {
    CPerson& p = Candidate(100, 50);
    for (int32_t t : {1, 53, 55, 57, 58, 61, 62, 64, 66, 70, 76}) {
        p.Set(PersonField::tactic, t);
        EXPECT_EQ(HasTacticGroupA(*db, 100), 1) << t;
    }
    for (int32_t t : {0, 2, 54, 56, 59, 60, 63, 65, 69, 77}) {
        p.Set(PersonField::tactic, t);
        EXPECT_EQ(HasTacticGroupA(*db, 100), 0) << t;
    }
    for (int32_t t : {0, 11, 12, 17}) {
        p.Set(PersonField::troopType, t);
        EXPECT_EQ(HasTroopType12To17(*db, 100), t >= 12 ? 1 : 0) << t;
    }
    EXPECT_EQ(HasTroopType12To17(*db, 1499), 0);
}

TEST_F(SortiePlanning, ReserveRules) {
    Param(98, 10);
    Param(97, 1000);
    Param(96, 500);
    const CCity* source = &City(0);
    const CCity* target = &City(2);
    struct Row {
        int32_t troops, keep;
    };
    // min(max(t x 10%, 1000), max(t - 500, 0), t, limit 500000).
    for (Row r : {Row{20000, 2000}, {5000, 1000}, {1200, 700}, {300, 0}, {0, 0}})
        EXPECT_EQ(GetSortieReserveTroops(*db, source, target, nullptr, 0, r.troops), r.keep) << r.troops;
    for (int kind : {1, 2, 4}) {
        EXPECT_EQ(GetSortieReserveTroops(*db, source, target, nullptr, kind, 20000), 0);
        EXPECT_EQ(CapSortieReserve(*db, source, target, nullptr, kind, 20000), 0);
    }
    EXPECT_EQ(GetSortieReserveTroops(*db, source, nullptr, &City(2), 3, 20000), 2000);
    // The target's city technology 36 limits the amounts (kind 0 judges the target, kind 3 the army's city).
    // A city may use the technologies listed in its slots.
    GetRuleHooks().cityCanUseTech = [](const CCity& c, int32_t tech) {
        for (int i = 0; i < CityField::cityTechs.count; ++i)
            if (c.Get(CityField::cityTechs, i) == tech) return true;
        return false;
    };
    for (int i = 0; i < CityField::cityTechs.count; ++i) {
        City(0).Set(CityField::cityTechs, -1, i);
        City(2).Set(CityField::cityTechs, -1, i);
    }
    EXPECT_EQ(GetSortieReserveTroops(*db, source, target, nullptr, 0, 20000), 2000);
    City(2).Set(CityField::cityTechs, 36, 0);
    Param(898, 1500);
    EXPECT_EQ(GetSortieReserveTroops(*db, source, target, nullptr, 0, 20000), 1500);
    EXPECT_EQ(GetSortieReserveTroops(*db, source, nullptr, target, 3, 20000), 1500);
    EXPECT_EQ(GetSortieReserveTroops(*db, source, &City(1), target, 3, 20000), 1500);
    EXPECT_EQ(CapSortieReserve(*db, source, target, nullptr, 0, 800000), 1500);
    EXPECT_EQ(CapSortieReserve(*db, source, nullptr, nullptr, 0, 800000), 500000);
    EXPECT_EQ(CapSortieReserve(*db, source, nullptr, nullptr, 3, 1234), 1234);
    // Secret plan 6 against the source's force (kind 0 only).
    Param(491, 700);
    Force(1).Set(ForceField::activeHisaku, 6);
    Force(1).SetState(ForceStateField::hisakuTargetForce, 0);
    db->GetForceElement().RebuildHisakuEffects();
    EXPECT_EQ(GetSortieReserveTroops(*db, source, nullptr, nullptr, 0, 20000), 700);
    EXPECT_EQ(CapSortieReserve(*db, source, nullptr, nullptr, 0, 800000), 700);
    EXPECT_EQ(CapSortieReserve(*db, source, nullptr, nullptr, 3, 800000), 500000);
}

TEST_F(SortiePlanning, CommanderOrderWithRoleBonuses) {
    SetTactic(3, 5, 0);
    SetTactic(4, 5, 1);
    Candidate(100, 70, 50, 2);   // 70
    Candidate(101, 60, 40, 1);   // 60 + 600 x 2 (group A)
    Candidate(102, 65, 65, 3);   // 65 + 10 (value 6 above 0, no area)
    Candidate(103, 90, 10, 4);   // 90 + 5 (area)
    std::array<int32_t, 4> officers{100, 101, 102, 103};
    int32_t units = 3;
    OrderSortieCommanders(*db, 1, nullptr, &City(0), officers, &units, 0);
    // 101 closes D; 103 closes E; then 100 (70) before 102 (65).
    EXPECT_EQ(V(officers), (std::vector<int32_t>{101, 103, 100, 102}));
    EXPECT_EQ(units, 3);
    units = 9;
    OrderSortieCommanders(*db, 1, nullptr, &City(0), officers, &units, 0);
    EXPECT_EQ(units, 4);
    // A candidate without a tactic record keeps key 0.
    Candidate(104, 100, 100, 200);
    std::array<int32_t, 2> two{104, 100};
    units = 1;
    OrderSortieCommanders(*db, 1, nullptr, &City(0), two, &units, 0);
    EXPECT_EQ(two[0], 100);
}

TEST_F(SortiePlanning, SpecialUnitRoleFillsTheLastSlots) {
    // Role C: skill 16 counts once the special units (S = 2) must fill the
    // remaining slots: S >= units + skill-16 leaders so far - slot.
    City(0).Set(CityField::rams, 1);
    City(0).Set(CityField::catapults, 1);
    Candidate(100, 90);
    Candidate(101, 40).SetSkill(16, 1);
    Candidate(103, 80);
    Candidate(104, 70);
    std::array<int32_t, 4> officers{100, 101, 103, 104};
    int32_t units = 4;
    OrderSortieCommanders(*db, 1, nullptr, &City(0), officers, &units, 0);
    EXPECT_EQ(V(officers), (std::vector<int32_t>{100, 103, 101, 104}));
    // Without rams and catapults there are no special units to fill.
    City(0).Set(CityField::rams, 0);
    City(0).Set(CityField::catapults, 0);
    officers = {100, 101, 103, 104};
    OrderSortieCommanders(*db, 1, nullptr, &City(0), officers, &units, 0);
    EXPECT_EQ(V(officers), (std::vector<int32_t>{100, 103, 104, 101}));
}

TEST_F(SortiePlanning, SiegeBonusesAndModeA) {
    SetTactic(5, -3, 0);
    Candidate(100, 90, 50, 2);
    Candidate(101, 40, 50, 5);   // value 6 below 0: role A
    Candidate(102, 30, 50, 65);  // tactic 65: role B
    std::array<int32_t, 3> officers{100, 101, 102};
    int32_t units = 3;
    OrderSortieCommanders(*db, 3, nullptr, &City(0), officers, &units, 0);
    EXPECT_EQ(V(officers), (std::vector<int32_t>{101, 102, 100}));
    // modeA closes A and B; a weak target closes A only.
    officers = {100, 101, 102};
    OrderSortieCommanders(*db, 3, nullptr, &City(0), officers, &units, 1);
    EXPECT_EQ(V(officers), (std::vector<int32_t>{100, 101, 102}));
    officers = {100, 101, 102};
    Param(95, 100000);  // the target's defence is below it: weak
    OrderSortieCommanders(*db, 3, &City(2), &City(0), officers, &units, 0);
    EXPECT_EQ(V(officers), (std::vector<int32_t>{102, 100, 101}));
}

TEST_F(SortiePlanning, SpecialUnitTypes) {
    Candidate(100, 50, 50).Set(PersonField::troopType, 0);
    Candidate(101, 50, 50).Set(PersonField::troopType, 13);
    CPerson& c = Candidate(102, 50, 60);
    c.Set(PersonField::troopType, 1);
    c.SetSkill(16, 1);
    Candidate(103, 50, 30).Set(PersonField::troopType, 2);
    City(0).Set(CityField::rams, 1);
    City(0).Set(CityField::catapults, 1);
    const std::array<int32_t, 4> officers{100, 101, 102, 103};
    std::array<int32_t, 6> types{};
    // No target counts as strong: 101 (types 12-17) gets a catapult unit, 102 (skill 16) a ram unit.
    ChooseSortieUnitTypes(*db, types, officers, &City(0), nullptr, 0, 4);
    EXPECT_EQ(types, (std::array<int32_t, 6>{0, 4, 3, 2, -1, -1}));
    // Two catapults: both special units are catapults.
    City(0).Set(CityField::catapults, 2);
    ChooseSortieUnitTypes(*db, types, officers, &City(0), nullptr, 0, 4);
    EXPECT_EQ(types, (std::array<int32_t, 6>{0, 4, 4, 2, -1, -1}));
    // A weak target, another kind, or a single unit: no special units.
    Param(95, 100000);
    ChooseSortieUnitTypes(*db, types, officers, &City(0), &City(2), 0, 4);
    EXPECT_EQ(types, (std::array<int32_t, 6>{0, 13, 1, 2, -1, -1}));
    Param(95, 0);
    ChooseSortieUnitTypes(*db, types, officers, &City(0), &City(2), 0, 4);
    EXPECT_EQ(types, (std::array<int32_t, 6>{0, 4, 4, 2, -1, -1}));
    ChooseSortieUnitTypes(*db, types, officers, &City(0), nullptr, 1, 4);
    EXPECT_EQ(types[1], 13);
    ChooseSortieUnitTypes(*db, types, officers, &City(0), nullptr, 0, 1);
    EXPECT_EQ(types, (std::array<int32_t, 6>{0, -1, -1, -1, -1, -1}));
    // Parameter 617 caps the count.
    Param(617, 1);
    ChooseSortieUnitTypes(*db, types, officers, &City(0), nullptr, 0, 4);
    EXPECT_EQ(types, (std::array<int32_t, 6>{0, 4, 1, 2, -1, -1}));
}

TEST_F(SortiePlanning, TroopShareRoundsDownToHundreds) {
    Candidate(100, 60);  // rating 60, at most 11000 troops
    Candidate(101, 30);  // 30, 8000
    Candidate(102, 10);  // 10, 6000
    std::array<int32_t, 3> officers{100, 101, 102};
    std::array<int32_t, 6> types{0, 0, 0, -1, -1, -1};
    std::array<int32_t, 6> troops{};
    int32_t total = 10050;
    // 9050 shared: 102 takes 905 -> 900; then 8150: 101 takes 2716 -> 2700; then 5450 -> 5400.
    EXPECT_EQ(DistributeSortieTroops(*db, &total, officers, 1, 3, 1000, types, troops, 0), 3);
    EXPECT_EQ(troops, (std::array<int32_t, 6>{5400, 2700, 900, 0, 0, 0}));
    EXPECT_EQ(total, 1050);
    // Never below parameter 31.
    Param(31, 1000);
    total = 10050;
    DistributeSortieTroops(*db, &total, officers, 1, 3, 1000, types, troops, 0);
    EXPECT_EQ(troops[2], 1000);
}

TEST_F(SortiePlanning, TroopShareServesTheCappedUnitFirst) {
    Param(100, 1);
    Candidate(100, 60, 10);   // 70, 11000
    Candidate(101, 30, 10);   // 40, 8000
    Candidate(102, 10, 100);  // 110, 6000: cannot hold its share of 10000
    std::array<int32_t, 3> officers{100, 101, 102};
    std::array<int32_t, 6> types{0, 0, 0, -1, -1, -1};
    std::array<int32_t, 6> troops{};
    int32_t total = 20000;
    EXPECT_EQ(DistributeSortieTroops(*db, &total, officers, 1, 3, 0, types, troops, 0), 3);
    EXPECT_EQ(troops, (std::array<int32_t, 6>{9000, 5000, 6000, 0, 0, 0}));
    EXPECT_EQ(total, 0);
    // Under secret plan 6 every unit takes at most parameter 490.
    Param(490, 4000);
    total = 20000;
    EXPECT_EQ(DistributeSortieTroops(*db, &total, officers, 1, 3, 0, types, troops, 1), 3);
    EXPECT_EQ(troops, (std::array<int32_t, 6>{4000, 4000, 4000, 0, 0, 0}));
    EXPECT_EQ(total, 8000);
}

TEST_F(SortiePlanning, TroopShortfallLeavesTheUnservedUnitOut) {
    Param(100, 1);
    Param(31, 3000);
    Candidate(100, 60, 10);  // 70
    Candidate(101, 30, 10);  // 40
    Candidate(102, 10, 10);  // 20
    std::array<int32_t, 3> officers{100, 101, 102};
    std::array<int32_t, 6> types{5, 6, 7, -1, -1, -1};
    std::array<int32_t, 6> troops{};
    int32_t total = 7000;
    // 102 and 101 take 3000 each; 100 would overdraw the last 1000.
    EXPECT_EQ(DistributeSortieTroops(*db, &total, officers, 1, 3, 0, types, troops, 0), 2);
    EXPECT_EQ(V(officers), (std::vector<int32_t>{101, 102, 100}));
    EXPECT_EQ(troops, (std::array<int32_t, 6>{3000, 3000, 0, 0, 0, 0}));
    EXPECT_EQ(types, (std::array<int32_t, 6>{6, 7, -1, -1, -1, -1}));
    EXPECT_EQ(total, 1000);
}

TEST_F(SortiePlanning, UpgradesCountTheStocksLocally) {
    CCity& c = City(0);
    c.Set(CityField::greatShields, 5000);
    c.Set(CityField::heavyArmour, 3000);
    c.Set(CityField::tigerArmour, 0);
    c.Set(CityField::chariots, 0);
    c.Set(CityField::repeatingCrossbows, 2500);
    for (int id = 100; id < 105; ++id) Candidate(id, 50);
    const std::array<int32_t, 5> officers{100, 101, 102, 103, 104};
    std::array<int32_t, 6> types{0, 0, 1, 2, 4, -1};
    const std::array<int32_t, 6> troops{2000, 4000, 3000, 2500, 1000, 0};
    UpgradeSortieUnitTypes(*db, c, officers, 0, 5, types, troops);
    // 4000 takes great shields (1000 left), 3000 the heavy armour, 2500 the crossbows; 2000 finds nothing.
    EXPECT_EQ(types, (std::array<int32_t, 6>{0, 8, 6, 11, 4, -1}));
    EXPECT_EQ(c.Get(CityField::greatShields), 5000);
    EXPECT_EQ(c.Get(CityField::heavyArmour), 3000);
    // Heavy armour for type 0 when the shields run short.
    types = {0, 1, 1, 2, 4, -1};
    c.Set(CityField::greatShields, 0);
    c.Set(CityField::chariots, 3000);
    c.Set(CityField::tigerArmour, 4000);
    UpgradeSortieUnitTypes(*db, c, officers, 0, 5, types, troops);
    // Order by troops: 101 (type 1, 4000): tiger armour; 102 (type 1, 3000): chariots;
    // 103 (type 2): crossbows; 100 (type 0, 2000): heavy armour.
    EXPECT_EQ(types, (std::array<int32_t, 6>{5, 9, 10, 11, 4, -1}));
}

class SortiePlanChoiceTest : public SortiePlanning {
protected:
    void SetUp() override {
        SortiePlanning::SetUp();
        Param(712, 1000);
        Param(984, 0);
        Param(709, 0);
        Param(998, 0);
        Param(711, 0);
        Param(917, 1000000);
        Param(918, 1000000);
        Param(919, 0);
        Param(772, 100);
        Param(1147, 60);  // intelligence grade 1 from 60
        for (int p = 0; p < 60; ++p) Plan(p).Set(HisakuField::hisakuCategory, 0);
        BattlePlan(21, 3, 30);
        BattlePlan(20, 5, 40);
        BattlePlan(14, 1, 10);
        BattlePlan(13, 0, 10);  // no weight: never listed
        Force(0).SetState(ForceStateField::hisakuPoints, 1000);
        for (int id = 100; id < 106; ++id) Candidate(id, 50 + id - 100);
        CPerson& a = Person(104);
        a.SetSkill(18, 1);
        a.Set(PersonField::intelligence, 80);
        a.Set(PersonField::hisaku, 20, 0);
        CPerson& b = Person(105);
        b.SetSkill(18, 1);
        b.Set(PersonField::hisaku, 20, 0);
        b.Set(PersonField::hisaku, 21, 1);
    }
    void BattlePlan(int id, int weight, int cost) {
        CHisaku& h = Plan(id);
        h.SetText(HisakuField::name, "P");
        h.Set(HisakuField::hisakuCategory, 2);
        h.Set(HisakuField::baseCost, cost);
        h.SetRaw(Byte(110), static_cast<uint32_t>(weight));
        h.SetRaw(Byte(111), static_cast<uint32_t>(weight));
    }
    SortiePlanChoice Choose(int units, int troops, int ignoreLimit = 0, int modeA = 0, const CCity* target = nullptr,
                            int field = 1) {
        SortiePlanChoice c;
        EXPECT_TRUE(ChooseSortiePlan(*db, &c, candidates, field, units, troops, target, -1, nullptr, ignoreLimit, modeA));
        return c;
    }
    std::array<int32_t, 6> candidates{100, 101, 102, 103, 104, 105};
};

TEST_F(SortiePlanChoiceTest, LightestKnownPlanAndItsBestUser) {
    SortiePlanChoice c = Choose(4, 100000);
    EXPECT_EQ(c.plan, 21);
    EXPECT_EQ(c.user, 105);
    EXPECT_EQ(c.userValue, 30);
    // Equal plan values: the higher intelligence carries the plan.
    Plan(20).SetRaw(Byte(110), 1);
    c = Choose(4, 100000);
    EXPECT_EQ(c.plan, 20);
    EXPECT_EQ(c.user, 104);
}

TEST_F(SortiePlanChoiceTest, ForcePointsLimitThePlans) {
    Force(0).SetState(ForceStateField::hisakuPoints, 35);
    EXPECT_EQ(Choose(4, 100000).plan, 21);
    Force(0).SetState(ForceStateField::hisakuPoints, 20);
    SortiePlanChoice c = Choose(4, 100000);
    EXPECT_EQ(c.plan, -1);
    EXPECT_EQ(c.user, 104);  // the strategist: intelligence grade above 0
    EXPECT_EQ(c.userValue, 0);
    EXPECT_EQ(Choose(4, 100000, 1).plan, 21);
}

TEST_F(SortiePlanChoiceTest, PoolFilters) {
    // Fewer than two units: nobody carries a plan or advises.
    SortiePlanChoice c = Choose(1, 100000);
    EXPECT_EQ(c.plan, -1);
    EXPECT_EQ(c.user, -1);
    // Every candidate leads a unit and the troops suffice.
    Param(917, 100);
    c = Choose(6, 600);
    EXPECT_EQ(c.user, -1);
    c = Choose(6, 599);
    EXPECT_EQ(c.plan, 21);
    Param(917, 1000000);
    // The only group-A tactic among the likely leaders stays in his unit.
    Person(105).Set(PersonField::tactic, 1);
    c = Choose(4, 100000);
    EXPECT_EQ(c.plan, 20);
    EXPECT_EQ(c.user, 104);
    // A pool member rated far above the last likely leader stays in his unit.
    Person(105).Set(PersonField::tactic, 0);
    Param(918, 10);
    Person(104).Set(PersonField::leadership, 100);
    c = Choose(4, 100000);
    EXPECT_EQ(c.plan, 21);
    EXPECT_EQ(c.user, 105);
}

TEST_F(SortiePlanChoiceTest, PlanTests) {
    // Plan 14: the troops beyond the four largest maxima (10500 at leadership 55, else 10000).
    Person(104).Set(PersonField::hisaku, 14, 1);
    Param(919, 500);
    EXPECT_EQ(Choose(4, 41000).plan, 14);
    EXPECT_EQ(Choose(4, 40999).plan, 21);
    // Plan 34 in the field: the target's troops and a target force with more than one city.
    BattlePlan(34, 1, 10);
    Person(104).Set(PersonField::hisaku, 34, 2);
    City(2).Set(CityField::troops, 30000);
    EXPECT_EQ(Choose(4, 40999, 0, 0, &City(2)).plan, 21);  // force 1 holds one city
    SetCityDistrict(3, 1);
    EXPECT_EQ(Choose(4, 40999, 0, 0, &City(2)).plan, 34);
    EXPECT_EQ(Choose(4, 29999, 0, 0, &City(2)).plan, 21);
    EXPECT_EQ(Choose(4, 29999, 0, 0, nullptr).plan, 21);  // no target: refused
}

TEST_F(SortiePlanChoiceTest, ModeAndBattlefieldPlans) {
    Person(105).Set(PersonField::hisaku, -1, 0);
    Person(105).Set(PersonField::hisaku, -1, 1);
    auto only = [&](int plan) {
        BattlePlan(plan, 1, 10);
        Person(104).Set(PersonField::hisaku, plan, 0);
    };
    // Plan 19 only in mode A; plan 15 always outside the field, else as plan 14.
    only(19);
    EXPECT_EQ(Choose(4, 0, 0, 0).plan, -1);
    EXPECT_EQ(Choose(4, 0, 0, 1).plan, 19);
    only(15);
    EXPECT_EQ(Choose(4, 0, 0, 0, nullptr, 0).plan, 15);
    EXPECT_EQ(Choose(4, 0).plan, -1);
    EXPECT_EQ(Choose(4, 41000).plan, 15);
    // Plan 31: never in mode A; the target's pass on the side the first candidate comes from.
    only(31);
    CCity& t = City(2);
    for (int i = 0; i < 3; ++i) t.Set(CityField::approachCities, i == 0 ? 0 : -1, i);
    t.Set(CityField::battlefieldB, 3);
    t.Set(CityField::passDefenceB, 100);
    EXPECT_EQ(Choose(4, 0, 0, 0, &t).plan, 31);
    EXPECT_EQ(Choose(4, 0, 0, 1, &t).plan, -1);
    EXPECT_EQ(Choose(4, 0, 0, 0, nullptr).plan, -1);
    t.Set(CityField::passDefenceB, 0);
    EXPECT_EQ(Choose(4, 0, 0, 0, &t).plan, -1);
    t.Set(CityField::approachCities, 4, 0);  // from any other city: side A
    t.Set(CityField::battlefieldA, -1);
    t.Set(CityField::passDefenceA, 50);
    EXPECT_EQ(Choose(4, 0, 0, 0, &t).plan, -1);  // no battlefield A
    t.Set(CityField::battlefieldA, 2);
    EXPECT_EQ(Choose(4, 0, 0, 0, &t).plan, 31);
    // Plan 13: the army's city decides the side of the first candidate's city.
    only(13);
    CCity& home = City(0);
    for (int i = 0; i < 3; ++i) home.Set(CityField::approachCities, i == 0 ? 3 : -1, i);
    home.Set(CityField::battlefieldB, 4);
    home.Set(CityField::passDefenceB, 10);
    home.Set(CityField::battlefieldA, -1);
    CGunzei& army = Army(0);
    army.Set(GunzeiField::cityId, 3);
    SortiePlanChoice c;
    auto withArmy = [&](const CGunzei* a) {
        c = SortiePlanChoice{};
        EXPECT_TRUE(ChooseSortiePlan(*db, &c, candidates, 1, 4, 0, nullptr, -1, a, 0, 0));
        return c.plan;
    };
    EXPECT_EQ(withArmy(&army), 13);
    EXPECT_EQ(withArmy(nullptr), -1);
    home.Set(CityField::passDefenceB, 0);
    EXPECT_EQ(withArmy(&army), -1);
    army.Set(GunzeiField::cityId, 1);
    EXPECT_EQ(withArmy(&army), -1);
    home.Set(CityField::battlefieldA, 5);
    home.Set(CityField::passDefenceA, 7);
    EXPECT_EQ(withArmy(&army), 13);
}

TEST_F(SortiePlanChoiceTest, StrategistQualification) {
    EXPECT_EQ(CanServeAsStrategist(*db, 100, 0, 0), 0);  // neither ruler nor skill 18
    EXPECT_EQ(CanServeAsStrategist(*db, 104, 0, 0), 1);  // intelligence grade 1
    EXPECT_EQ(CanServeAsStrategist(*db, 105, 0, 0), 1);  // grade 0 but knows battle plans
    EXPECT_EQ(CanServeAsStrategist(*db, 105, 0, 1), 0);
    EXPECT_EQ(CanServeAsStrategist(*db, 104, 1, 0), 1);  // knows plan 20
    Person(104).Set(PersonField::hisaku, -1, 0);
    EXPECT_EQ(CanServeAsStrategist(*db, 104, 1, 0), 0);
    Person(105).SetSkill(19, 1);
    EXPECT_EQ(CanServeAsStrategist(*db, 105, 0, 1), 1);
    EXPECT_EQ(CanServeAsStrategist(*db, 1499, 0, 0), 0);
}

TEST_F(SortiePlanChoiceTest, NothingWrittenWithoutAForce) {
    SortiePlanChoice c{7, 8, 9};
    const std::array<int32_t, 1> nobody{1499};
    EXPECT_FALSE(ChooseSortiePlan(*db, &c, nobody, 1, 2, 1000, nullptr, -1, nullptr, 0, 0));
    EXPECT_EQ(c.plan, 7);
    EXPECT_EQ(c.user, 8);
    EXPECT_EQ(c.userValue, 9);
}

TEST_F(SortiePlanChoiceTest, FixedUser) {
    SortiePlanChoice c;
    ASSERT_TRUE(ChooseSortiePlan(*db, &c, candidates, 1, 1, 100000, nullptr, 104, nullptr, 0, 0));
    EXPECT_EQ(c.plan, 20);  // his only plan, whatever the unit count
    EXPECT_EQ(c.user, 104);
    EXPECT_EQ(c.userValue, 40);
}

TEST_F(SortiePlanChoiceTest, WholeSortieOfKindOne) {
    int32_t count = 6;
    SortiePlan plan;
    plan.unitCount = 3;
    plan.troops = 30000;
    PlanSortie(*db, nullptr, &count, 1, &City(0), candidates, plan, 0, nullptr, 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(plan.plan, -1);  // kind 1 takes no plan and keeps no reserve
    EXPECT_EQ(plan.reserve, 0);
    EXPECT_EQ(plan.unitCount, 3);
    // The strongest three lead (leadership 55, 54, 53), each with a third of the troops.
    EXPECT_EQ(V(candidates, 3), (std::vector<int32_t>{105, 104, 103}));
    int32_t sum = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(plan.unitTroops[static_cast<std::size_t>(i)], 9700);
        EXPECT_EQ(plan.unitTroops[static_cast<std::size_t>(i)] % 100, 0);
        sum += plan.unitTroops[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(plan.troops, 30000 - sum);
    EXPECT_EQ(plan.unitTypes, (std::array<int32_t, 6>{0, 0, 0, -1, -1, -1}));
    EXPECT_EQ(plan.unitTroops[3], 0);
}

TEST_F(SortiePlanChoiceTest, UnitCountIsCappedAtSixSlots) {
    std::vector<int32_t> many{100, 101, 102, 103, 104, 105, 106, 107};
    Candidate(106, 40);
    Candidate(107, 41);
    int32_t count = 8;
    SortiePlan plan;
    plan.unitCount = 8;
    plan.troops = 200000;
    PlanSortie(*db, nullptr, &count, 1, &City(0), many, plan, 0, nullptr, 0);
    EXPECT_EQ(plan.unitCount, 6);
    for (int i = 0; i < 6; ++i) EXPECT_GT(plan.unitTroops[static_cast<std::size_t>(i)], 0) << i;
}

TEST_F(SortiePlanChoiceTest, PlanUserLeavesTheUnitsAndAnAiSortieKeepsOneBack) {
    std::array<int32_t, 5> five{100, 101, 103, 104, 105};
    int32_t count = 5;
    SortiePlan plan;
    plan.unitCount = 4;
    plan.troops = 100000;
    Param(98, 10);
    Param(97, 1000);
    Param(96, 500);
    PlanSortie(*db, &City(2), &count, 0, &City(0), five, plan, 0, nullptr, 0);
    EXPECT_EQ(plan.plan, 21);
    EXPECT_EQ(plan.planUser, 105);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(plan.unitCount, 3);  // 4 candidates left, below 4 + 1 for a district not led by the player's ruler
    EXPECT_EQ(std::find(five.begin(), five.begin() + 4, 105), five.begin() + 4);
    // Each unit takes its maximum; what is left stays as the reserve.
    EXPECT_EQ(plan.reserve, 100000 - plan.unitTroops[0] - plan.unitTroops[1] - plan.unitTroops[2]);
    EXPECT_EQ(plan.reserve, plan.troops);
    EXPECT_EQ(plan.unitTroops[0] + plan.unitTroops[1] + plan.unitTroops[2], 30000);

    // The player's own district led by the ruler keeps all four units.
    Force(0).Set(ForceField::isPlayer, 1);
    District(0).Set(DistrictField::viceroy, 0);
    std::array<int32_t, 5> again{100, 101, 103, 104, 105};
    count = 5;
    plan = SortiePlan{};
    plan.unitCount = 4;
    plan.troops = 100000;
    PlanSortie(*db, &City(2), &count, 0, &City(0), again, plan, 0, nullptr, 0);
    EXPECT_EQ(plan.planUser, 105);
    EXPECT_EQ(plan.unitCount, 4);
}

}  // namespace
