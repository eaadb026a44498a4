// The algorithms' shared evaluations: the month gates, a player district's
// delegation settings, money against committed money, resource shortfalls
// with the amounts on their way, envoy choice and ranking ties.
#include <gtest/gtest.h>

#include <string>

#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/ai/AiEvaluations.h"
#include "tests/strategy/ai/AiWorld.h"

namespace {

class ProbeAlgo final : public CStrategyBaseAlgo {
public:
    int32_t Decide(IForceMap*) override { return 0; }
};

class AiEvaluations : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        BindStrategyAlgo(&manager, &algo);
        algo.SetDistrict(&District(1));
        ASSERT_EQ(algo.GetForceId(), 1);
    }
    void Progress(int32_t months, int32_t option, int32_t salt) {
        db->SetProgress(ProgressField::monthCounter, months);
        db->SetProgress(ProgressField::aiOption, option);
        WriteFieldRaw(db->ProgressBlock().data(), ProgressField::gameSalt, static_cast<uint32_t>(salt));
        ASSERT_EQ(db->GetProgress(ProgressField::aiOption), option);
        ASSERT_EQ(db->GetProgress(ProgressField::gameSalt), salt);
    }
    ProbeAlgo algo;
};

TEST_F(AiEvaluations, ActivityRollTable) {
    struct Case {
        int32_t months, option, salt;
        bool expected;
    } cases[] = {
        {0, -1, 0, true},   // month 0 always passes
        {0, 0, 5, true},
        {2, 0, 0, true},    // (1 + 0 + 2) mod 3 = 0 <= option 0
        {3, 0, 0, false},   // remainder 1
        {4, 0, 0, false},   // remainder 2
        {3, 1, 0, true},
        {4, 1, 0, false},
        {4, 2, 0, true},    // option 2 passes every remainder
        {7, 2, 11, true},
        {2, -1, 0, false},  // option -1 never reaches remainder 0
        {1, -1, -4, true},  // a negative salt gives remainder -2 <= -1
        {1, 0, -3, true},   // (1 - 3 + 1) mod 3 = -1 <= 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("months " + std::to_string(c.months) + " option " + std::to_string(c.option) + " salt " +
                     std::to_string(c.salt));
        Progress(c.months, c.option, c.salt);
        EXPECT_EQ(algo.PassesActivityRoll(), c.expected);
    }
    // The district's own force id is the first key: force 2 with months 3 gives remainder 2.
    Progress(3, 1, 0);
    algo.SetDistrict(&District(2));
    EXPECT_FALSE(algo.PassesActivityRoll());
    algo.SetDistrict(&District(0));
    EXPECT_TRUE(algo.PassesActivityRoll());  // remainder 0
}

TEST_F(AiEvaluations, ActivityRollPassesForPlayersAndHighRankedPlayerRulersOnly) {
    Progress(3, 0, 0);
    ASSERT_FALSE(algo.PassesActivityRoll());
    // A player force whose ruler has court rank 2 or higher makes every force act.
    Force(0).Set(ForceField::isPlayer, 1);
    Person(Force(0).Get(ForceField::ruler)).Set(PersonField::courtRank, 3);
    EXPECT_FALSE(algo.PassesActivityRoll());
    Person(Force(0).Get(ForceField::ruler)).Set(PersonField::courtRank, 2);
    EXPECT_TRUE(algo.PassesActivityRoll());
    Person(Force(0).Get(ForceField::ruler)).Set(PersonField::courtRank, -1);
    EXPECT_FALSE(algo.PassesActivityRoll());
    // The district's own force being a player's.
    Force(1).Set(ForceField::isPlayer, 1);
    EXPECT_TRUE(algo.PassesActivityRoll());
    algo.SetDistrict(nullptr);
    EXPECT_FALSE(algo.PassesActivityRoll());
}

TEST_F(AiEvaluations, AiLevelRollReadsTheForceLevel) {
    const int32_t level = GetForceAiLevel(*db, 1);
    for (int32_t months = 1; months <= 8; ++months) {
        Progress(months, 0, 0);
        EXPECT_EQ(algo.PassesAiLevelRoll(), level >= (1 + months) % 4) << months;
    }
    Progress(0, 0, 0);
    EXPECT_TRUE(algo.PassesAiLevelRoll());
    // With two forces alive every roll passes.
    Progress(2, 0, 0);  // remainder 3, above every level
    ASSERT_FALSE(algo.PassesAiLevelRoll());
    Force(2).Set(ForceField::ruler, -1);
    EXPECT_TRUE(algo.PassesAiLevelRoll());
}

TEST_F(AiEvaluations, OpeningMonthsDivideByTheOptionPlusOne) {
    struct Case {
        int32_t months, option;
        bool expected;
    } cases[] = {{9, 0, false}, {10, 0, true}, {5, 1, true}, {4, 1, false}, {3, 2, true},
                 {10, -1, true}, {9, -1, false}, {10, -3, true}, {9, -2, false}};
    for (const Case& c : cases) {
        Progress(c.months, c.option, 0);
        EXPECT_EQ(IsPastOpeningMonths(*db, 10), c.expected) << c.months << " " << c.option;
    }
}

TEST_F(AiEvaluations, DelegationOfAPlayerDistrict) {
    // An AI district passes every test, index 13 included.
    EXPECT_TRUE(algo.IsTaskDelegated(0));
    EXPECT_TRUE(algo.IsTaskDelegated(13));
    EXPECT_TRUE(algo.IsBuildingDelegated(0));
    EXPECT_TRUE(algo.MatchesTransportPolicy(2));
    Force(1).Set(ForceField::isPlayer, 1);
    CDistrict& d = District(1);
    for (int i = 0; i < 13; ++i) d.Set(DistrictField::orders, 0, i);
    d.Set(DistrictField::orders, 1, 5);
    EXPECT_TRUE(algo.IsTaskDelegated(5));
    EXPECT_FALSE(algo.IsTaskDelegated(4));
    EXPECT_FALSE(algo.IsTaskDelegated(13));
    EXPECT_FALSE(algo.IsTaskDelegated(-1));
    // Building: words 6 or 7 (orders 2, 3) only with flag 0; words 12-16 (orders 8-12) always.
    struct Case {
        int order, flag;
        bool expected;
    } cases[] = {{-1, 0, false}, {2, 0, true}, {3, 0, true}, {2, 1, false}, {8, 1, true},
                 {12, 1, true},  {7, 0, false}, {1, 0, false}};
    for (const Case& c : cases) {
        for (int i = 0; i < 13; ++i) d.Set(DistrictField::orders, i == c.order ? 1 : 0, i);
        EXPECT_EQ(algo.IsBuildingDelegated(c.flag), c.expected) << "order " << c.order << " flag " << c.flag;
    }
    d.Set(DistrictField::transportPolicy, 1);
    EXPECT_TRUE(algo.MatchesTransportPolicy(1));
    EXPECT_FALSE(algo.MatchesTransportPolicy(2));
    d.Set(DistrictField::conquestPolicy, 3);
    EXPECT_TRUE(algo.MatchesWarPolicy(false, false, true));
    EXPECT_FALSE(algo.MatchesWarPolicy(true, true, false));
}

TEST_F(AiEvaluations, MoneyCountsTheCommittedMoney) {
    District(1).Set(DistrictField::gold, 5000);
    Work().foreignDealTotal = 0;
    EXPECT_TRUE(algo.HasDistrictMoney(5000));
    EXPECT_FALSE(algo.HasDistrictMoney(5001));
    Work().foreignDealTotal = 1000;
    EXPECT_TRUE(algo.HasDistrictMoney(4000));
    EXPECT_FALSE(algo.HasDistrictMoney(4001));
    EXPECT_TRUE(algo.HasMoneyWithIncome(1, 5001));
    EXPECT_FALSE(algo.HasMoneyWithIncome(0, 5001));
    algo.SetDistrict(nullptr);
    EXPECT_FALSE(algo.HasDistrictMoney(0));
}

TEST_F(AiEvaluations, ResourceShortfallOfEveryTypeWithAmountsOnTheirWay) {
    ParamScope p147(147, 300);
    ParamScope p909(909, 50);
    const int32_t c = District(1).GetCity(0)->GetId();
    City(c).Set(CityField::troops, 10000);
    City(c).Set(CityField::wounded, 0);
    const std::array<int32_t, 7> amounts{100, 40, 2000, 1500, 700, 300, 900};
    for (int k = 0; k < 7; ++k) City(c).SetAmount(k, amounts[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 7; ++k) ASSERT_EQ(City(c).GetAmount(k), amounts[static_cast<std::size_t>(k)]) << k;
    Work().incoming[static_cast<std::size_t>(c)] = {10, 5, 100, 0, 0, 50, 0};
    const std::array<int32_t, 7> extras{0, 0, 0, 200, 100, 400, 300};
    // own: 110, 45, 2100, 1500, 700, 350, 900; strength 10000.
    struct Case {
        int32_t type, extra;
        bool withExtras;
        int32_t expected;
    } cases[] = {
        {0, 0, false, 300 - 110 - 45},
        {1, 0, false, 300 - 45},
        // strength + extra - min(own4 + own5 + ex4 + ex5, own3 + ex3, own6 + ex6) - own2
        {2, 0, false, 10000 - std::min({700 + 350, 1500, 900}) - 2100},
        {2, 500, true, 10500 - std::min({700 + 350 + 100 + 400, 1500 + 200, 900 + 300}) - 2100},
        {3, 2000, false, 50 * 12000 / 100 - 1500},
        {4, 0, true, 5000 - 400 - 700 - 350},
        {5, 0, false, 5000 - 350},
        {6, 0, false, 5000 - 900},
        {7, 0, false, 0},
        {-1, 0, false, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(algo.GetCityResourceNeed(k.type, c, k.extra, k.withExtras ? &extras : nullptr), k.expected)
            << "type " << k.type;
    }
    EXPECT_TRUE(algo.CityNeedsAnyResource(c));
    // A missing city has no amounts and no strength.
    EXPECT_EQ(algo.GetCityResourceNeed(1, 45, 0, nullptr), 300);
    EXPECT_EQ(algo.GetCityResourceNeed(3, -1, 0, nullptr), 0);
}

TEST_F(AiEvaluations, ResourceShortfallStaysWithinRangeForHugeParameters) {
    ParamScope p909(909, 2000000000);
    const int32_t c = District(1).GetCity(0)->GetId();
    City(c).Set(CityField::troops, 999999);
    for (int k = 0; k < 7; ++k) City(c).SetAmount(k, 0);
    EXPECT_EQ(algo.GetCityResourceNeed(3, c, 2000000000, nullptr), INT32_MAX);
}

TEST_F(AiEvaluations, PickEnvoyWithoutReferenceTakesFromTheEnd) {
    const std::vector<int32_t> listed = ListedOfficers(4);
    ASSERT_EQ(listed.size(), 4u);
    std::array<int32_t, 3> ids{listed[0], listed[1], listed[2]};
    for (int i = 0; i < 3; ++i) {
        CPerson& p = Person(ids[static_cast<std::size_t>(i)]);
        for (int s = 0; s < PersonField::skills.count; ++s) p.Set(PersonField::skills, 0, s);
        p.Set(PersonField::politics, 50 + 10 * i);
    }
    for (int f = 0; f < 3; ++f) {
        CPerson& ruler = Person(Force(f).Get(ForceField::ruler));
        for (int s = 0; s < PersonField::disliked.count; ++s) ruler.Set(PersonField::disliked, -1, s);
    }
    // Unsorted: the last candidate.
    std::array<int32_t, 3> list = ids;
    int32_t count = 3;
    EXPECT_EQ(PickEnvoy(*db, list, &count, 2, false, -1), ids[2]);
    EXPECT_EQ(count, 3);
    // Sorted by politics ascending: the best politician ends the list.
    list = {ids[2], ids[0], ids[1]};
    count = 3;
    EXPECT_EQ(PickEnvoy(*db, list, &count, 2, true, -1), ids[2]);
    EXPECT_EQ(list, ids);
    // Skill 9 sorts before politics: a skill-9 holder goes last.
    Person(ids[0]).Set(PersonField::skills, 1, 9);
    ASSERT_TRUE(Person(ids[0]).HasSkill(9));
    list = ids;
    count = 3;
    EXPECT_EQ(PickEnvoy(*db, list, &count, 2, true, -1), ids[0]);
    // A disliked candidate is passed over (the count drops past him) unless the receiver is a player.
    CPerson& ruler = Person(Force(2).Get(ForceField::ruler));
    ruler.Set(PersonField::disliked, ids[0], 0);
    ASSERT_TRUE(ruler.Dislikes(ids[0]));
    list = ids;
    count = 3;
    EXPECT_EQ(PickEnvoy(*db, list, &count, 2, true, -1), ids[2]);
    EXPECT_EQ(count, 2);
    Force(2).Set(ForceField::isPlayer, 1);
    list = ids;
    count = 3;
    EXPECT_EQ(PickEnvoy(*db, list, &count, 2, true, -1), ids[0]);
    // Nobody left: no envoy.
    Force(2).Set(ForceField::isPlayer, 0);
    std::array<int32_t, 1> one{ids[0]};
    count = 1;
    EXPECT_EQ(PickEnvoy(*db, one, &count, 2, true, -1), -1);
    EXPECT_EQ(count, 0);
}

TEST_F(AiEvaluations, PickEnvoyWithReferencePrefersTheFarthestAbleCandidateLast) {
    // With a reference officer, able candidates score their travel turns to the
    // receiving ruler (smaller first), the others the largest score: the list
    // end holds an unable candidate, then the farthest able one.
    const std::vector<int32_t> listed = ListedOfficers(4);
    ASSERT_EQ(listed.size(), 4u);
    std::array<int32_t, 3> ids{listed[0], listed[1], listed[2]};
    for (int i = 0; i < 3; ++i) {
        CPerson& p = Person(ids[static_cast<std::size_t>(i)]);
        for (int s = 0; s < PersonField::skills.count; ++s) p.Set(PersonField::skills, 0, s);
        p.Set(PersonField::politics, 60);
    }
    const int32_t reference = listed[3];
    Person(reference).Set(PersonField::politics, 70);
    ParamScope p912(912, 5);  // 60 < 70 - 5: nobody is able
    std::array<int32_t, 3> list = ids;
    int32_t count = 3;
    // All score the same: politics ties, so the largest id first, the smallest last.
    const int32_t smallest = *std::min_element(ids.begin(), ids.end());
    EXPECT_EQ(PickEnvoy(*db, list, &count, 2, true, reference), smallest);
    ParamScope p912b(912, 20);  // all able: sorted by travel turns to force 2's ruler
    list = ids;
    count = 3;
    const int32_t picked = PickEnvoy(*db, list, &count, 2, true, reference);
    int32_t farthest = -1;
    int32_t turns = -1;
    for (int32_t id : ids) {
        const int32_t t = GetTravelTurnsFromRulerCity(*db, 2, Person(id).GetCityId());
        if (t > turns || (t == turns && id < farthest)) {
            turns = t;
            farthest = id;
        }
    }
    EXPECT_EQ(picked, farthest);
}

TEST_F(AiEvaluations, RankedEntriesBreakTiesBySecondScoreServiceYearAndId) {
    const std::vector<int32_t> listed = ListedOfficers(2);
    ASSERT_EQ(listed.size(), 2u);
    const int32_t a = listed[0];
    const int32_t b = listed[1];
    const std::array<int32_t, 2> ids{a, b};
    Person(a).Set(PersonField::serviceStartYear, 190);
    Person(b).Set(PersonField::serviceStartYear, 190);
    struct Case {
        std::array<int32_t, 2> scores, seconds;
        bool useSecond;
        int32_t yearA, yearB;
        bool aFirst;
    } cases[] = {
        {{5, 4}, {0, 9}, true, 190, 190, true},     // higher score
        {{4, 5}, {9, 0}, true, 190, 190, false},
        {{5, 5}, {1, 2}, true, 190, 190, false},    // tie: second score
        {{5, 5}, {1, 2}, false, 190, 190, a < b},   // second score ignored: the lower id
        {{5, 5}, {2, 2}, true, 185, 190, true},     // earlier service year
        {{5, 5}, {2, 2}, true, 190, 185, false},
    };
    for (const Case& c : cases) {
        Person(a).Set(PersonField::serviceStartYear, c.yearA);
        Person(b).Set(PersonField::serviceStartYear, c.yearB);
        EXPECT_EQ(CompareRankedEntries(*db, 0, 1, c.scores, c.seconds, ids, c.useSecond), c.aFirst);
        EXPECT_EQ(CompareRankedEntries(*db, 1, 0, c.scores, c.seconds, ids, c.useSecond), !c.aFirst);
    }
}

TEST_F(AiEvaluations, FacilityAptitudeReadsTheDesignAndGivesWayToABetterKind) {
    const int32_t o = ListedOfficers(1).at(0);
    CPerson& p = Person(o);
    for (int s = 0; s < PersonField::skills.count; ++s) p.Set(PersonField::skills, 0, s);
    static const FieldSpec* kAbility[] = {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                          &PersonField::politics};
    for (const FieldSpec* f : kAbility) p.Set(*f, 20);
    // Two kinds whose level-1 designs read different abilities.
    int kindA = -1, kindB = -1;
    for (int a = 0; a < 8 && kindB < 0; ++a)
        for (int b = a + 1; b < 8 && kindB < 0; ++b) {
            const CHouseDesign* da = db->GetHouseDesignElement().GetByKindAndLevel(1, a);
            const CHouseDesign* dbb = db->GetHouseDesignElement().GetByKindAndLevel(1, b);
            if (!da || !dbb) continue;
            const int32_t ra = da->Get(HouseDesignField::relatedAbility), rb = dbb->Get(HouseDesignField::relatedAbility);
            if (ra >= 0 && ra < 4 && rb >= 0 && rb < 4 && ra != rb) {
                kindA = a;
                kindB = b;
            }
        }
    ASSERT_GE(kindB, 0);
    const CHouseDesign* da = db->GetHouseDesignElement().GetByKindAndLevel(1, kindA);
    const CHouseDesign* dbb = db->GetHouseDesignElement().GetByKindAndLevel(1, kindB);
    p.Set(*kAbility[da->Get(HouseDesignField::relatedAbility)], 50);
    p.Set(*kAbility[dbb->Get(HouseDesignField::relatedAbility)], 90);
    // A design skill he has adds 20 (the skills may be none).
    int32_t skillBonus = 0;
    const int32_t skill = da->Get(HouseDesignField::relatedSkills, 0);
    if (!IsFieldNone(HouseDesignField::relatedSkills, skill)) {
        p.Set(PersonField::skills, 1, skill);
        if (p.HasSkill(skill)) skillBonus = 20;
    }
    EXPECT_EQ(GetFacilityAptitude(*db, o, kindA, 0), 50 + skillBonus);
    // With a kind-B facility in the city, half of the 40 he would do better there is taken off.
    const int32_t bestB = GetFacilityAptitude(*db, o, kindB, 0);
    EXPECT_EQ(GetFacilityAptitude(*db, o, kindA, 1u << kindB), 50 + skillBonus - (bestB - 50 - skillBonus) / 2);
    // A kind he is worse at takes nothing off.
    EXPECT_EQ(GetFacilityAptitude(*db, o, kindB, 1u << kindA), bestB);
    EXPECT_EQ(GetFacilityAptitude(*db, -1, kindA, 0), 0);
    EXPECT_EQ(GetFacilityAptitude(*db, o, 8, 0), 0);
}

}  // namespace
