// The plan algorithms on a two-force ring world with the real command
// routines: which officer gets which treasure of the store, which secret plan
// the decision picks from a candidate table, when research facilities are
// planned, and which gates stop the stratagem of the force's own plan.
// Decisions are read back from the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/House.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Stratagems.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/OfficerStatus.h"
#include "rules/forces/ForceQueries.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/economy/FacilityPlanner.h"
#include "strategy/ai/plans/PlanAlgos.h"
#include "tests/strategy/ai/AiWorld.h"

namespace {

constexpr int32_t kMonths = 201;  // a multiple of 3: every option passes the month rolls
constexpr int32_t kHome = 1;      // a city of district 0 (force 0)

const FieldSpec* const kPlanAbilities[] = {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                     &PersonField::politics};

class PlanAlgos : public AiWorld {
protected:
    PlanAlgos() : AiWorld(8, 2) {}
    void SetUp() override {
        AiWorld::SetUp();
        NoTreaties();
        for (int c = 0; c < 8; ++c) Hold(c, c < 4 ? 0 : 1);
        Relink();
        ASSERT_EQ(District(0).GetForceId(), 0);
        ASSERT_EQ(District(1).GetForceId(), 1);
        db->SetProgress(ProgressField::gameSalt, 0);
        db->SetProgress(ProgressField::monthCounter, kMonths);
        db->SetProgress(ProgressField::aiOption, 2);
        db->SetProgress(ProgressField::lifespanMode, 0);
        for (int p : {109, 112, 114}) Param(p, 0);
        ruler = Force(0).Get(ForceField::ruler);
        // Force 0 keeps only its ruler; three officers of force 1 come to
        // serve in the home city, plain, so that only what a test sets up qualifies.
        std::vector<int32_t> spare;
        for (int32_t id = 0; id < 1500; ++id) {
            if (!Person(id).IsValid() || !Person(id).IsServing()) continue;
            if (Person(id).GetForceId() == 0 && id != ruler) SetOfficerStatusInCity(*db, 4, id, 2);
            if (Person(id).GetForceId() == 1 && id != Force(1).Get(ForceField::ruler) && !Person(id).IsViceroy())
                spare.push_back(id);
        }
        ASSERT_GE(spare.size(), 4u);
        for (std::size_t i = 0; i < 3; ++i) {
            const int32_t id = spare[i];
            SetOfficerStatusInCity(*db, 4, id, 2);
            SetOfficerStatusInCity(*db, kHome, id, 3);
            Person(id).Set(PersonField::district, 0);
            home.push_back(id);
        }
        Relink();
        Plain(ruler);
        for (const int32_t id : home) {
            Plain(id);
            ASSERT_EQ(Person(id).GetForceId(), 0);
            ASSERT_EQ(Person(id).GetCityId(), kHome);
        }
        // The world's treasures leave their owners; none lies in a store.
        for (uint32_t i = 0; i < CItemElement::kCapacity; ++i) {
            CItem& item = *db->GetItemElement().Slot(i);
            item.SetOwner(-1);
            item.Set(ItemField::ownerForceId, -1);
        }
        for (auto* algo : std::initializer_list<CStrategyBaseAlgo*>{&reward, &secret, &research, &stratagem}) {
            algo->SetDistrict(&District(0));
            BindStrategyAlgo(&manager, algo);
        }
    }
    int32_t CityOfficers(int32_t c) { return City(c).GetOfficerCount(CityOfficerList::Serving); }
    void Param(int index, int32_t value) { params.Set(index, value); }
    void Plain(int32_t id, int32_t v = 10) {
        CPerson& p = Person(id);
        for (const FieldSpec* f : kPlanAbilities) p.Set(*f, v);
        for (const FieldSpec* f : {&PersonField::growthLeadership, &PersonField::growthWar,
                                   &PersonField::growthIntelligence, &PersonField::growthPolitics})
            p.Set(*f, 0);
        for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
        for (int i = 0; i < 5; ++i) p.Set(PersonField::hisaku, FieldNoneValue(PersonField::hisaku), i);
        p.Set(PersonField::grade, 0);
        p.Set(PersonField::loyalty, 100);
    }
    // Treasure i into force 0's store: category (-1 none), granted skill (-1 none), value.
    int32_t Store(int32_t i, int32_t category, int32_t skill, int32_t value) {
        CItem& item = *db->GetItemElement().Slot(static_cast<uint32_t>(i));
        EXPECT_TRUE(item.IsValid());
        item.Set(ItemField::itemKind, 0);
        item.Set(ItemField::effectKind, category < 0 ? FieldNoneValue(ItemField::effectKind) : category);
        item.Set(ItemField::grantedSkill, skill < 0 ? FieldNoneValue(ItemField::grantedSkill) : skill);
        item.Set(ItemField::value, value);
        item.Set(ItemField::cityId, -1);
        item.Set(ItemField::ownerForceId, 0);
        return i;
    }
    int32_t Owner(int32_t i) { return db->GetItemElement().Slot(static_cast<uint32_t>(i))->GetOwnerId(); }

    CStrategyHoubiAlgo reward;
    CStrategyHisakuHatsudouAlgo secret;
    CStrategyGihouKenkyuuAlgo research;
    CStrategyKensakuAlgo stratagem;
    ParamScopes params;
    std::vector<int32_t> home;
    int32_t ruler = -1;
};

// --- the force's plan setters ------------------------------------------------------------------

TEST_F(PlanAlgos, PlanSettersHoldTheirRanges) {
    struct Case {
        int32_t in, turns, month;
    };
    for (const Case c : {Case{-3, 0, 0}, Case{5, 5, 5}, Case{12, 12, 12}, Case{40, 12, 40}, Case{40000, 12, 32767}}) {
        Force(0).SetPlanTurnsLeft(c.in);
        Force(0).SetLastPlanMonth(c.in);
        EXPECT_EQ(Force(0).Get(ForceField::hisakuTurns), c.turns) << c.in;
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuUses), c.month) << c.in;
    }
}

// --- rewards -------------------------------------------------------------------------------------

TEST_F(PlanAlgos, RewardNearDeathTreasureFollowsTheLifespanOption) {
    // A category-6 treasure only the near-death kind gives; the officer of the
    // top grade dies this year.
    const int32_t officer = home[0];
    Person(officer).Set(PersonField::grade, 3);
    Person(officer).Set(PersonField::deathYear, db->GetCurrentYear());
    Person(officer).Set(PersonField::deathCause, 0);
    const int32_t item = Store(0, 6, -1, 10);
    struct Case {
        int32_t lifespan;
        int32_t owner;
    };
    for (const Case c : {Case{2, -1}, Case{0, officer}}) {
        db->SetProgress(ProgressField::lifespanMode, c.lifespan);
        reward.Decide(nullptr);
        EXPECT_EQ(Owner(item), c.owner) << "lifespan option " << c.lifespan;
    }
}

TEST_F(PlanAlgos, RewardToFrontOfficersWaitsWhileTheLoyaltyPlanIsChosen) {
    const int32_t officer = home[0];
    Plain(officer, 90);  // valuable: best base ability above 84
    Person(officer).Set(PersonField::loyalty, 60);
    const int32_t item = Store(1, -1, -1, 30);
    Work().hostileBorder[kHome] = 1;
    for (const int32_t flag : {1, 0}) {
        Work().plan9Chosen = flag;
        reward.Decide(nullptr);
        EXPECT_EQ(Owner(item), flag ? -1 : officer) << "plan-9 flag " << flag;
    }
}

TEST_F(PlanAlgos, RewardLoyaltyRoomMustFitTheTreasure) {
    const int32_t officer = home[0];
    Plain(officer, 90);
    Person(officer).Set(PersonField::loyalty, 80);  // room 20
    Work().hostileBorder[kHome] = 1;
    const int32_t item = Store(1, -1, -1, 21);
    reward.Decide(nullptr);
    EXPECT_EQ(Owner(item), -1);
    db->GetItemElement().Slot(1)->Set(ItemField::value, 20);
    reward.Decide(nullptr);
    EXPECT_EQ(Owner(item), officer);
}

TEST_F(PlanAlgos, RewardSkillTreasureSkipsAnOfficerWhoHasTheSkill) {
    Param(140, 50);
    const int32_t holder = home[0];
    const int32_t other = home[1];
    Person(holder).Set(PersonField::leadership, 95);
    Person(holder).SetSkill(3, 1);
    Person(other).Set(PersonField::leadership, 60);
    const int32_t item = Store(2, -1, 3, 10);  // grants skill 3 (leadership)
    reward.Decide(nullptr);
    EXPECT_EQ(Owner(item), other);
}

TEST_F(PlanAlgos, RewardSkillTreasureStaysWhenOnlyTheHolderQualifies) {
    Param(140, 50);
    const int32_t holder = home[0];
    Person(holder).Set(PersonField::leadership, 95);
    Person(holder).SetSkill(3, 1);
    const int32_t item = Store(2, -1, 3, 10);
    EXPECT_EQ(reward.Decide(nullptr), 0);
    EXPECT_EQ(Owner(item), -1);
}

TEST_F(PlanAlgos, SkillFitTableByAbility) {
    Param(139, 50);
    Param(140, 70);
    const int32_t id = home[0];
    struct Case {
        int32_t skill;
        int32_t ability;  // the ability raised to 60
        bool higher;
        bool suits;
    };
    const Case cases[] = {
        {0, 3, false, true},  {0, 0, false, false}, {0, 3, true, false}, {3, 0, false, true},
        {5, 2, false, true},  {7, 1, false, true},  {7, 2, false, false}, {12, 0, false, true},
        {14, 0, false, false},  // leadership alone does not do for skill 14
        {20, 0, false, true},
    };
    for (const Case& c : cases) {
        Plain(id);
        Person(id).Set(*kPlanAbilities[c.ability], 60);
        EXPECT_EQ(OfficerSuitsTreasureSkill(*db, Person(id), c.skill, c.higher, 0), c.suits)
            << "skill " << c.skill << " ability " << c.ability;
    }
}

// --- secret plans ------------------------------------------------------------------------------

class SecretPlanChoice : public PlanAlgos {
protected:
    void SetUp() override {
        PlanAlgos::SetUp();
        values.fill(10);
        users.fill(-1);
    }
    std::array<int32_t, 60> values{};
    std::array<int32_t, 60> users{};
};

TEST_F(SecretPlanChoice, AForceWithItsOwnPlanStartsNone) {
    Force(0).SetState(ForceStateField::hisakuPoints, 2000);
    Force(0).Set(ForceField::activeHisaku, 3);
    Force(0).SetPlanTurnsLeft(4);
    const int32_t unlock = Force(0).GetState(ForceStateField::hisakuUnlock);
    EXPECT_EQ(secret.Decide(nullptr), 0);
    EXPECT_EQ(Force(0).Get(ForceField::activeHisaku), 3);
    EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuPoints), 2000);
    EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuUnlock), unlock);
}

TEST_F(SecretPlanChoice, SecondPassNeedsTheSparePoints) {
    ASSERT_FALSE(ForceNeedsFood(*db, 0));
    Param(1166, 300);
    users[5] = home[0];
    struct Case {
        int32_t points;
        int32_t plan;
    };
    for (const Case c : {Case{299, -1}, Case{300, 5}}) {
        Force(0).SetState(ForceStateField::hisakuPoints, c.points);
        EXPECT_EQ(secret.ChooseFrom(values, users).plan, c.plan) << c.points;
    }
}

TEST_F(SecretPlanChoice, TheLoyaltyPlanWithoutNeedWaitsForTheFirstPassToFail) {
    users[9] = home[0];
    Work().plan9Chosen = 0;
    // No officer has the plan's skill, so the need test is not reached:
    // plan 9 comes from its unconditional step, and the flag stays clear.
    const auto choice = secret.ChooseFrom(values, users);
    EXPECT_EQ(choice.plan, 9);
    EXPECT_EQ(Work().plan9Chosen, 0);
}

// The decision through the player's plan command: an officer of the home
// city with the planner's skill knows plan 9, the only plan with a candidate, so the unconditional
// step picks it. Without the points the next attempt waits a month; with
// them the plan goes out, its cost is paid and the plan-9 flag is cleared.
TEST_F(SecretPlanChoice, ChosenPlanIsIssuedOrPostponed) {
    ASSERT_NE(db->GetHisakuElement().GetHisaku(9), nullptr);
    Person(home[0]).Set(PersonField::hisaku, 9, 0);
    Person(home[0]).Set(PersonField::intelligence, 90);
    Person(home[0]).SetSkill(18, 1);
    db->GetHisakuElement().GetHisaku(9)->Set(HisakuField::baseCost, 200);
    Param(984, 10);   // the least and the most a plan costs an officer
    Param(712, 500);
    Force(0).SetLastPlanMonth(0);
    ASSERT_GT(GetHisakuCost(*db, Person(home[0]), 9), 0);
    struct Case {
        int32_t points;
        bool issued;
    };
    for (const Case c : {Case{0, false}, Case{2000, true}}) {
        Force(0).SetState(ForceStateField::hisakuPoints, c.points);
        Force(0).SetState(ForceStateField::hisakuUnlock, 0);
        Force(0).Set(ForceField::activeHisaku, -1);
        Work().plan9Chosen = 1;
        EXPECT_EQ(secret.Decide(nullptr), c.issued ? 1 : 0) << c.points;
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuUnlock), c.issued ? 0 : kMonths + 1) << c.points;
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuPoints) < c.points, c.issued) << c.points;
        EXPECT_EQ(Work().plan9Chosen, c.issued ? 0 : 1) << c.points;
    }
}

// The scored types against force 1. Force 1's ruler counters a plan whose
// counter plan he knows, at a fixed contest rate of 40: such a plan's rate is
// 60, any other plan's 100. Plan 23 measures force 1's positive technique
// values (3), plan 22 its officers.
class ScoredTypes : public SecretPlanChoice {
protected:
    void SetUp() override {
        SecretPlanChoice::SetUp();
        Param(1166, 0);
        Param(754, 40);
        Param(755, 40);
        users[23] = home[0];
        users[22] = home[0];
        Force(1).SetState(ForceStateField::hisakuPoints, 2000);
        for (int t = 0; t < 22; ++t) Force(1).Set(ForceField::techLevels, t < 3 ? 2 : 0, t);
        const int32_t rival = Force(1).Get(ForceField::ruler);
        Person(rival).Set(PersonField::hisaku, 50, 0);
        ASSERT_GT(GetForceTotals(*db, 1).serving, 3);
    }
    // Whether force 1 can counter the plan.
    void Countered(int32_t plan, bool on) {
        CHisaku* h = db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
        h->Set(HisakuField::counterPlanId, on ? 50 : -1);
    }
    int32_t MeasureOfForce1() { return GetSortState().forceScoreA[1]; }
};

TEST_F(ScoredTypes, RatesDecideAndEqualRatesKeepTheEarlierType) {
    struct Case {
        bool counter23, counter22;
        int32_t plan;
        bool scannedOn;  // plan 22 was searched after plan 23
    };
    const Case cases[] = {
        {true, true, 23, true},    // 60 and 60: the earlier type stays
        {true, false, 22, true},   // 60, then 100: the later type is better
        {false, true, 23, false},  // 100: the scan ends at once
        {false, false, 23, false},
    };
    for (const Case& c : cases) {
        Countered(23, c.counter23);
        Countered(22, c.counter22);
        const auto choice = secret.ChooseFrom(values, users);
        EXPECT_EQ(choice.plan, c.plan) << c.counter23 << c.counter22;
        EXPECT_EQ(choice.target, 1);
        EXPECT_EQ(MeasureOfForce1(), c.scannedOn ? GetForceTotals(*db, 1).serving : 3) << c.counter23 << c.counter22;
    }
}

TEST_F(ScoredTypes, FirstPassDoesNotScoreBelowTheSparePoints) {
    Param(1166, 2001);
    Force(0).SetState(ForceStateField::hisakuPoints, 2000);
    EXPECT_EQ(secret.ChooseFrom(values, users).plan, -1);
}

// --- research ------------------------------------------------------------------------------------

class ResearchPlanning : public PlanAlgos {
protected:
    void SetUp() override {
        PlanAlgos::SetUp();
        for (int p : {116, 120}) Param(p, 0);
        District(0).Set(DistrictField::gold, 100000);
        for (int c = 0; c < 4; ++c) City(c).Set(CityField::aiUnlockMonth, 0);
        // Every technique open to force 0, with apt officers in every city.
        for (int t = 0; t < 22; ++t) {
            Force(0).Set(ForceField::techLimits, 5, t);
            Force(0).Set(ForceField::techLevels, 0, t);
        }
        for (int32_t id : home) Plain(id, 100);
    }
    // Facilities of type 25 (research, level 1) in the district's cities.
    int32_t ResearchFacilities() {
        int32_t n = 0;
        for (int c = 0; c < 4; ++c)
            for (int s = 0; s < 12; ++s)
                if (db->GetHouseElement().GetHouse(static_cast<uint32_t>(c * 12 + s))->Get(HouseField::designId) == 25)
                    ++n;
        return n;
    }
};

TEST_F(ResearchPlanning, MonthZeroSkipsTheResearchStamp) {
    Force(0).SetState(ForceStateField::techResearch, 500);
    const int32_t before = ResearchFacilities();
    struct Case {
        int32_t months;
        bool planned;
    };
    for (const Case c : {Case{5, false}, Case{0, true}}) {
        db->SetProgress(ProgressField::monthCounter, c.months);
        research.Decide(nullptr);
        EXPECT_EQ(ResearchFacilities() > before, c.planned) << "month " << c.months;
    }
}

TEST_F(ResearchPlanning, ASingleResearchFacilityLeadsToPlanning) {
    // One finished research facility in the home city: no city has two, so
    // the district has research facilities built instead of researching.
    const int32_t slot = FindEmptyFacilitySlot(*db, kHome);
    ASSERT_GE(slot, 0);
    CHouse& first = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(kHome * 12 + slot));
    first.Set(HouseField::designId, 25);
    first.Set(HouseField::buildState, 1);
    ASSERT_EQ(ResearchFacilities(), 1);
    research.Decide(nullptr);
    EXPECT_EQ(research.GetResearchCityCount(), 0);
    EXPECT_GT(ResearchFacilities(), 1);
    EXPECT_EQ(Force(0).Get(ForceField::researchActionUnit), FieldNoneValue(ForceField::researchActionUnit));
    // Planning stops once a city has two: never more than two per city.
    for (int c = 0; c < 4; ++c) EXPECT_LE(CityCountFacilitiesOfKind(*db, City(c), 5, 0), 2) << c;
}

// Two finished research facilities in a city of the district: with the
// researchers there the research starts; with them in the home city they are
// sent there with move orders first.
TEST_F(ResearchPlanning, ResearchStartsWhereTheResearchersStandOrTheyAreSentThere) {
    struct Case {
        int32_t city;
        bool started;
    };
    const std::vector<uint8_t> start = SaveBody();
    for (const Case c : {Case{kHome, true}, Case{2, false}}) {
        RestoreBody(start);
        if (City(c.city).Get(CityField::facilitySlotCount) < 2) City(c.city).Set(CityField::facilitySlotCount, 2);
        for (int s = 0; s < 2; ++s) {
            CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(c.city * 12 + s));
            h.Set(HouseField::designId, 25);
            h.Set(HouseField::buildState, 1);
        }
        research.Decide(nullptr);
        EXPECT_EQ(research.GetResearchCityCount(), 1) << c.city;
        const int32_t unit = Force(0).Get(ForceField::researchActionUnit);
        EXPECT_EQ(!IsFieldNone(ForceField::researchActionUnit, unit), c.started) << c.city;
        int32_t moves = 0;
        for (const std::string& line : ListUnits())
            if (line.rfind("cmd 12 home " + std::to_string(kHome) + " target " + std::to_string(c.city), 0) == 0) ++moves;
        EXPECT_EQ(moves, c.started ? 0 : 2) << c.city;
    }
}

// The standard world: one district holding twelve cities, each with two
// finished research facilities.
class ResearchCities : public AiWorld {
protected:
    ResearchCities() : AiWorld(40) {}
    void SetUp() override {
        AiWorld::SetUp();
        for (int p : {114, 116, 120}) params.Set(p, 0);
        for (int c = 0; c < 12; ++c) Hold(c, 0);
        Relink();
        force = District(0).GetForceId();
        ASSERT_GE(force, 0);
        ASSERT_EQ(District(0).GetCityCount(), 12);
        District(0).Set(DistrictField::gold, 1000000);
        db->SetProgress(ProgressField::monthCounter, 50);
        Force(force).Set(ForceField::isPlayer, 0);
        for (int t = 0; t < 22; ++t) Force(force).Set(ForceField::techLimits, 5, t);
        for (int c = 0; c < 12; ++c) {
            City(c).Set(CityField::aiUnlockMonth, 0);
            if (City(c).Get(CityField::facilitySlotCount) < 2) City(c).Set(CityField::facilitySlotCount, 2);
            for (int s = 0; s < 2; ++s) {
                CHouse& h = *db->GetHouseElement().GetHouse(static_cast<uint32_t>(c * 12 + s));
                h.Set(HouseField::designId, 25);
                h.Set(HouseField::buildState, 1);
            }
            for (int32_t i = 0; i < City(c).GetOfficerCount(CityOfficerList::Serving); ++i)
                for (const FieldSpec* f : kPlanAbilities) City(c).GetOfficer(CityOfficerList::Serving, i)->Set(*f, 100);
        }
        algo.SetDistrict(&District(0));
        BindStrategyAlgo(&manager, &algo);
    }
    ParamScopes params;
    CStrategyGihouKenkyuuAlgo algo;
    int32_t force = -1;
};

TEST_F(ResearchCities, AtMostTenResearchCitiesAreConsidered) {
    algo.Decide(nullptr);
    EXPECT_EQ(algo.GetResearchCityCount(), CStrategyGihouKenkyuuAlgo::kMaxResearchCities);
}

// --- stratagems ------------------------------------------------------------------------------------

TEST_F(PlanAlgos, StratagemGates) {
    struct Case {
        const char* what;
        int32_t plan;      // force 0's running plan (-1 none)
        bool proposed;     // the proposal was taken this turn
        bool player;       // force 0 is player-controlled
        int32_t months;
        int32_t opening;   // parameter 112
    };
    const Case cases[] = {
        {"no running plan", -1, false, false, kMonths, 0},
        {"proposal taken", 3, true, false, kMonths, 0},
        {"player district", 3, false, true, kMonths, 0},
        {"opening months", 3, false, false, 2, 100},
    };
    for (const Case& c : cases) {
        Force(0).SetState(ForceStateField::hisakuPoints, 2000);
        Force(0).Set(ForceField::activeHisaku, c.plan);
        Force(0).SetPlanTurnsLeft(3);
        Force(0).Set(ForceField::hisakuProposed, c.proposed ? 1 : 0);
        Force(0).Set(ForceField::isPlayer, c.player ? 1 : 0);
        db->SetProgress(ProgressField::monthCounter, c.months);
        ParamScope opening(112, c.opening);
        EXPECT_EQ(stratagem.Decide(nullptr), 0) << c.what;
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuPoints), 2000) << c.what;
    }
}

// Force 0 runs plan 5, whose own stratagem its officers (all with skill 7)
// propose; the AI's stratagem takes the best own proposal it can afford.
class OwnPlanStratagem : public AiWorld {
protected:
    OwnPlanStratagem() : AiWorld(6, 6) {}
    void SetUp() override {
        AiWorld::SetUp();
        params.Set(112, 0);
        db->SetProgress(ProgressField::gameSalt, 0);
        db->SetProgress(ProgressField::monthCounter, kMonths);
        db->SetProgress(ProgressField::aiOption, 2);
        Force(0).Set(ForceField::activeHisaku, kPlan);
        Force(0).SetPlanTurnsLeft(6);
        Force(0).SetState(ForceStateField::hisakuTargetForce, 1);
        Force(0).SetState(ForceStateField::hisakuPoints, 1000);
        district = Force(0).GetDistricts()[0];
        district->Set(DistrictField::gold, 20000);
        district->Set(DistrictField::food, 0);
        db->GetHisakuElement().GetHisaku(kPlan)->Set(HisakuField::stratagemSkill, 7);
        for (int p = 0; p < 1500; ++p)
            if (Person(p).GetForceId() == 0) Person(p).SetSkill(7, 1);
        algo.SetDistrict(district);
        BindStrategyAlgo(&manager, &algo);
    }
    std::vector<int32_t> OwnProposalCosts() {
        const StratagemProposals p =
            ComputeStratagemProposals(*db, district->GetId(), SeededRandom(*db, 65535, 0, 0, 0, 0));
        std::vector<int32_t> out;
        for (int32_t i = 0; i < p.count; ++i)
            if (p.kinds[static_cast<std::size_t>(i)] == kStratagemOwn) out.push_back(p.costs[static_cast<std::size_t>(i)]);
        return out;
    }
    static constexpr int32_t kPlan = 5;
    ParamScopes params;
    CStrategyKensakuAlgo algo;
    CDistrict* district = nullptr;
};

TEST_F(OwnPlanStratagem, CarriesOutAnAffordableOwnProposalOncePerPlanRun) {
    const std::vector<int32_t> costs = OwnProposalCosts();
    ASSERT_FALSE(costs.empty());
    const int32_t before = Force(0).GetState(ForceStateField::hisakuPoints);
    EXPECT_EQ(algo.Decide(nullptr), 1);
    EXPECT_EQ(Force(0).Get(ForceField::hisakuProposed), 1);
    const int32_t paid = before - Force(0).GetState(ForceStateField::hisakuPoints);
    EXPECT_NE(std::find(costs.begin(), costs.end(), paid), costs.end()) << "paid " << paid;
    EXPECT_EQ(algo.Decide(nullptr), 0);
}

TEST_F(OwnPlanStratagem, NothingWithoutThePointsForItsCost) {
    const std::vector<int32_t> costs = OwnProposalCosts();
    ASSERT_FALSE(costs.empty());
    Force(0).SetState(ForceStateField::hisakuPoints, *std::min_element(costs.begin(), costs.end()) - 1);
    EXPECT_EQ(algo.Decide(nullptr), 0);
    EXPECT_EQ(Force(0).Get(ForceField::hisakuProposed), 0);
}

TEST_F(PlanAlgos, LoyaltyPlanCountsRestlessOfficers) {
    Param(1177, 70);
    Param(1178, 100);
    Force(0).Set(ForceField::activeHisaku, 0);  // every city counts
    struct Case {
        int32_t restless;
        int32_t needed;
        bool needs;
    };
    for (const Case c : {Case{1, 2, false}, Case{2, 2, true}}) {
        Param(1179, c.needed);
        for (std::size_t i = 0; i < home.size(); ++i)
            Person(home[i]).Set(PersonField::loyalty, static_cast<int32_t>(i) < c.restless ? 10 : 100);
        EXPECT_EQ(NeedsLoyaltyPlan(stratagem), c.needs) << c.restless;
    }
}

TEST_F(PlanAlgos, UnderdevelopedCityTable) {
    // The home city's ten defence entries hold 5 each (score 50) and it has 1000 troops.
    City(kHome).Set(CityField::battlefieldA, 1);
    for (int i = 0; i < 3; ++i) City(kHome).Set(CityField::gateDefenceA, 5, i);
    for (int i = 0; i < 5; ++i) City(kHome).Set(CityField::postDefenceA, 5, i);
    City(kHome).Set(CityField::passDefenceA, 5);
    City(kHome).Set(CityField::keepDefenceA, 5);
    City(kHome).Set(CityField::troops, 1000);
    int32_t score = 0, filled = 0;
    ReadCityEntries(City(kHome), &score, &filled);
    ASSERT_EQ(score, 50);
    struct Case {
        int32_t limit;      // parameter 778
        int32_t strongest;  // the strongest attackable neighbour's troops
        bool underdeveloped;
    };
    for (const Case c : {Case{51, 1001, true}, Case{50, 1001, false}, Case{51, 1000, false}}) {
        ParamScope limit(778, c.limit);
        Work().strongestAttackableTroops[kHome] = c.strongest;
        EXPECT_EQ(HasUnderdevelopedCity(stratagem), c.underdeveloped) << c.limit << " " << c.strongest;
    }
}

// --- registration --------------------------------------------------------------------------------

TEST_F(PlanAlgos, ManagerHoldsThePlanAlgorithms) {
    BuildAiManager(&manager);
    EXPECT_NE(dynamic_cast<CStrategyHoubiAlgo*>(manager.GetAlgo(kAlgoRewards)), nullptr);
    EXPECT_NE(dynamic_cast<CStrategyHisakuHatsudouAlgo*>(manager.GetAlgo(kAlgoSecretPlan)), nullptr);
    EXPECT_NE(dynamic_cast<CStrategyKensakuAlgo*>(manager.GetAlgo(kAlgoOwnPlan)), nullptr);
    EXPECT_NE(dynamic_cast<CStrategyGihouKenkyuuAlgo*>(manager.GetAlgo(kAlgoResearch)), nullptr);
    EnableAllStrategyAlgos(&manager);
    for (int i : {kAlgoRewards, kAlgoSecretPlan, kAlgoOwnPlan, kAlgoResearch})
        EXPECT_EQ(manager.GetEnabledAlgo(i), manager.GetAlgo(i)) << i;
}

// --- determinism ---------------------------------------------------------------------------------

// The four plan algorithms for every district of the standard world, with
// points, store treasures and open gates, run twice from one saved state.
class PlanDeterminism : public AiWorld {
protected:
    PlanDeterminism() : AiWorld(40) {}
    void SetUp() override {
        AiWorld::SetUp();
        for (int p : {109, 112, 114, 116, 120}) params.Set(p, 0);
        db->SetProgress(ProgressField::monthCounter, 30);
        for (int32_t f = 0; f < 40; ++f)
            if (CForce* force = FindForce(*db, f)) force->SetState(ForceStateField::hisakuPoints, 1500);
        // Every treasure of the world goes to the store of its owner's force.
        for (uint32_t i = 0; i < CItemElement::kCapacity; ++i) {
            CItem& item = *db->GetItemElement().Slot(i);
            const CPerson* owner = FindPerson(*db, item.GetOwnerId());
            if (!item.IsValid() || !owner || owner->GetForceId() < 0) continue;
            const int32_t force = owner->GetForceId();
            item.SetOwner(-1);
            item.Set(ItemField::ownerForceId, force);
        }
        algos[0] = std::make_unique<CStrategyHoubiAlgo>();
        algos[1] = std::make_unique<CStrategyHisakuHatsudouAlgo>();
        algos[2] = std::make_unique<CStrategyKensakuAlgo>();
        algos[3] = std::make_unique<CStrategyGihouKenkyuuAlgo>();
        for (auto& a : algos) BindStrategyAlgo(&manager, a.get());
    }
    void RunAll() {
        for (int32_t f = 0; f < 40; ++f) {
            CForce* force = FindForce(*db, f);
            if (!force) continue;
            for (int32_t d = 0; d < force->GetDistrictCount(); ++d) {
                CDistrict* district = force->GetDistricts()[d];
                if (!district) continue;
                PrepareDistrictAi(&manager, force);
                for (auto& a : algos) RunStrategyAlgo(*a, district, nullptr);
            }
        }
    }
    ParamScopes params;
    std::array<std::unique_ptr<CStrategyBaseAlgo>, 4> algos;
};

TEST_F(PlanDeterminism, TwoRunsFromOneStateGiveTheSameSaveBody) {
    const std::vector<uint8_t> start = SaveBody();
    RunAll();
    const std::vector<uint8_t> first = SaveBody();
    EXPECT_FALSE(first == start);
    RestoreBody(start);
    // The officers' treasure chains follow the restored owners, as after a load.
    db->GetPersonElement().Reset();
    RunAll();
    const std::vector<uint8_t> second = SaveBody();
    EXPECT_TRUE(second == first);
}

}  // namespace
