// The search and recruitment algorithm with the real routines: a city with
// work for a talent facility but none orders one, a city that has one staffs
// it, and a city with nothing to do releases it.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/GameProgress.h"
#include "data/records/Item.h"
#include "data/records/Person.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/officers/OfficerRules.h"
#include "rules/officers/Recruitment.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiManager.h"
#include "strategy/ai/economy/EconomyAlgos.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tests/strategy/ai/economy/EconomyWorld.h"

namespace {

class SearchRecruit : public EconomyWorld {
protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        Bind(algo, 0);
        NoCityTechs(0);
        Param(150, 100);
        // No secret plan this month unless a test opens the gate.
        Force(0).SetState(ForceStateField::hisakuUnlock, 32767);
        ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
        // Nobody to win over around city 0 and nothing lying there.
        for (uint32_t i = 0; i < CItemElement::kCapacity; ++i)
            if (CItem* item = db->GetItemElement().GetItem(i); item && item->IsValid() && item->Get(ItemField::cityId) == 0)
                item->Set(ItemField::cityId, 5);
        for (uint32_t p = 0; p < CPersonElement::kCapacity; ++p)
            if (CPerson* person = db->GetPersonElement().GetPerson(p); person && person->IsValid())
                for (int s : {5, 6}) person->Set(PersonField::skills, 0, s);
        Relink();
    }
    // A treasure without owner lying in city 0, and a searcher there.
    void TreasureAndSearcher() {
        CItem& item = *db->GetItemElement().GetItem(0);
        ASSERT_TRUE(item.IsValid());
        item.Set(ItemField::cityId, 0);
        item.Set(ItemField::state, 0);
        item.Set(ItemField::ownerPersonId, FieldNoneValue(ItemField::ownerPersonId));
        item.Set(ItemField::ownerForceId, FieldNoneValue(ItemField::ownerForceId));
        Person(City(0).GetOfficer(CityOfficerList::Serving, 1)->GetId()).Set(PersonField::skills, 1, 5);
        Relink();
    }
    int32_t TalentUnits() {
        int32_t n = 0;
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
            if (unit && (unit->GetCommand() == kCommandSearch || unit->GetCommand() == kCommandRecruit)) ++n;
        }
        return n;
    }
    CStrategyTouyouTansakuAlgo algo;
};

// Treasures to look for and no talent facility: a level-1 talent facility is
// ordered, nobody is posted.
TEST_F(SearchRecruit, NoTalentFacilityOrdersOne) {
    TreasureAndSearcher();
    District(0).Set(DistrictField::gold, 50000);
    algo.Decide(nullptr);
    EXPECT_EQ(Design(0, 0), 30);
    EXPECT_EQ(TalentUnits(), 0);
}

// With a built talent facility the searcher staffs it.
TEST_F(SearchRecruit, TalentFacilityIsStaffed) {
    TreasureAndSearcher();
    PutFacility(0, 2, 31);
    algo.Decide(nullptr);
    EXPECT_EQ(TalentUnits(), 1);
    EXPECT_GE(db->GetHouseElement().GetHouse(2)->WorkerId(), 0);
}

// Nothing to do in the city: its staffed talent facility is released; a city
// with as many officers as P150 releases it too.
TEST_F(SearchRecruit, NothingToDoReleases) {
    PutFacility(0, 2, 31);
    const int32_t officer = City(0).GetOfficer(CityOfficerList::Serving, 0)->GetId();
    ASSERT_TRUE(IssueTalentOrder(*db, {2, officer, kTalentSearch, -1, 0}));
    ASSERT_EQ(TalentUnits(), 1);
    algo.Decide(nullptr);
    EXPECT_EQ(TalentUnits(), 0);

    TreasureAndSearcher();
    ASSERT_TRUE(IssueTalentOrder(*db, {2, officer, kTalentSearch, -1, 0}));
    ParamScope few(150, City(0).GetOfficerCount(CityOfficerList::Serving));
    algo.Decide(nullptr);
    EXPECT_EQ(TalentUnits(), 0);
}

// A player district that does not delegate the talent facilities is left alone.
TEST_F(SearchRecruit, UndelegatedPlayerDistrictIsLeftAlone) {
    TreasureAndSearcher();
    PutFacility(0, 2, 31);
    Force(0).Set(ForceField::isPlayer, 1);
    for (int i = 0; i < 13; ++i) District(0).Set(DistrictField::orders, i == 1 ? 0 : 1, i);
    EXPECT_EQ(algo.Decide(nullptr), 0);
    EXPECT_EQ(TalentUnits(), 0);
}

// The treasury is asked again for each city. The district's later city (it
// is worked first) has a person to win and no talent facility, so it orders
// one; the earlier city has a built one and a person to win too. Without the
// order the earlier city recruits; when the order spends the treasury below
// what one more stipend needs, its person is no longer taken.
TEST_F(SearchRecruit, TheTreasuryIsAskedAgainAfterACitysOrder) {
    CDistrict& d = District(0);
    Force(0).Set(ForceField::activeHisaku, -1);
    const int32_t ruler = Force(0).Get(ForceField::ruler);
    // City 0, and a neighbour taken into the district: two of city 0's
    // officers move there, and the neighbour's own people (if any) are set
    // free. Two officers of other forces are made free, one in each city,
    // and like the ruler.
    const int32_t early = 0;
    ASSERT_EQ(City(early).Get(CityField::district), 0);
    int32_t late = -1;
    for (int k = 0; k < CityField::neighbours.count && late < 0; ++k) {
        const int32_t c = Neighbour(early, k);
        if (c < 0 || c >= 40 || City(c).Get(CityField::district) == 0) continue;
        bool ruled = false;
        for (int32_t i = 0; i < City(c).GetOfficerCount(CityOfficerList::Serving); ++i)
            ruled = ruled || City(c).GetOfficer(CityOfficerList::Serving, i)->IsRuler();
        if (!ruled) late = c;
    }
    ASSERT_GE(late, 0);
    std::vector<int32_t> movers, locals, outsiders;
    for (int32_t id = 0; id < 1000; ++id) {
        CPerson& p = Person(id);
        if (!p.IsValid() || !p.IsServing() || p.IsRuler()) continue;
        if (p.GetCityId() == early && movers.size() < 2) movers.push_back(id);
        else if (p.GetCityId() == late) locals.push_back(id);
        else if (p.GetForceId() > 0 && outsiders.size() < 2) outsiders.push_back(id);
    }
    ASSERT_EQ(movers.size(), 2u);
    ASSERT_EQ(outsiders.size(), 2u);
    Hold(late, 0);
    for (const int32_t id : movers) Person(id).Set(PersonField::location, late);
    auto setFree = [&](int32_t id, int32_t city) {
        CPerson& p = Person(id);
        p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Free));
        p.Set(PersonField::location, city);
        p.Set(PersonField::district, FieldNoneValue(PersonField::district));
    };
    for (const int32_t id : locals) setFree(id, late);
    setFree(outsiders[0], early);
    setFree(outsiders[1], late);
    const std::array<int32_t, 2> persons{outsiders[0], outsiders[1]};
    for (const int32_t id : persons) Person(id).Set(PersonField::liked, ruler, 0);
    PutFacility(early, 2, 31);
    ASSERT_GT(City(late).Get(CityField::facilitySlotCount), 2);
    for (int32_t s = 0; s < City(late).Get(CityField::facilitySlotCount); ++s)
        if (const CHouse* h = db->GetHouseElement().GetHouse(static_cast<uint32_t>(late * 12 + s)); h && h->GetHouseKind() == 6)
            PutFacility(late, s, -1);
    Relink();
    ASSERT_EQ(Person(persons[0]).GetCityId(), early);
    ASSERT_TRUE(Person(persons[0]).IsFree());
    ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
    const int64_t cost = manager.WorkRecord().facilityCosts[kAiCostType30];
    ASSERT_GT(cost, 0);
    Param(301, 100);
    d.Set(DistrictField::gold, 50000);
    // One stipend more is carried now, and no longer after the order's cost.
    Param(300, static_cast<int32_t>(50000 + d.GetGoldBalance() - cost + 1));
    ASSERT_TRUE(d.CanCarryAnotherStipend());
    const std::vector<uint8_t> start = SaveBodyBytes(*db);
    auto recruitsIn = [&](int32_t city) {
        int32_t n = 0;
        for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
            const CActionUnit* unit = db->GetActionUnitElement().GetActionUnit(u);
            if (unit && unit->GetCommand() == kCommandRecruit && unit->Get(ActionUnitField::homeCity) == city) ++n;
        }
        return n;
    };

    // The later city has a talent facility too: nothing is ordered, both recruit.
    PutFacility(late, 2, 31);
    algo.Decide(nullptr);
    EXPECT_EQ(recruitsIn(late), 1);
    EXPECT_EQ(recruitsIn(early), 1);

    // It orders one: its cost leaves no room for a stipend in the earlier city.
    ASSERT_TRUE(RestoreSaveBody(*db, start));
    ASSERT_EQ(PrepareDistrictAi(&manager, &Force(0)), 1);
    algo.Decide(nullptr);
    EXPECT_EQ(d.Get(DistrictField::gold), 50000 - cost);
    EXPECT_FALSE(d.CanCarryAnotherStipend());
    EXPECT_EQ(recruitsIn(early), 0);
}

// The recruitment plan with the real plan routines: someone worth winning is
// within reach, the ruler knows plan 0 and the gate is open. The plan costs
// points: with none (or fewer than none) it is not started, the last-plan
// month stays and the next try waits a month; with enough points it runs,
// is paid for and the month is stamped.
TEST_F(SearchRecruit, RecruitmentPlanNeedsItsPoints) {
    InstallGameRules();  // the program's rules (the world's hook scope puts the earlier ones back)
    InstallStrategyRules();
    const int32_t month = 30;
    db->SetProgress(ProgressField::monthCounter, month);
    // The one to win: a free person outside the district who likes the ruler.
    const int32_t ruler = Force(0).Get(ForceField::ruler);
    int32_t target = -1;
    for (int32_t id = 0; id < 1000 && target < 0; ++id) {
        CPerson& p = Person(id);
        const CCity* city = p.IsValid() && p.IsFree() ? p.GetCity() : nullptr;
        if (city && city->Get(CityField::district) != 0) target = id;
    }
    ASSERT_GE(target, 0);
    Person(target).Set(PersonField::liked, ruler, 0);
    int32_t score = 0;
    EvaluateRecruitChance(*db, ruler, target, &score, nullptr, 0);
    ASSERT_GT(score, 0);
    Param(301, 100);
    District(0).Set(DistrictField::gold, 5000000);  // the treasury carries his stipend
    ASSERT_TRUE(District(0).CanAdmitOfficer(target));
    // The world's balance table leaves the plan costs at 0 (their upper bound
    // is parameter 712): give the plans real costs, and points to spare from 1000.
    Param(712, 2000);
    Param(984, 1);
    Param(1166, 1000);
    struct Case {
        int32_t points;
        bool started;
    };
    const Case cases[] = {{-5, false}, {0, false}, {2000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        db->GetHisakuElement().GetHisaku(0)->Set(HisakuField::baseCost, 100);
        Person(ruler).Set(PersonField::hisaku, 0, 0);
        Force(0).Set(ForceField::activeHisaku, -1);
        Force(0).SetState(ForceStateField::hisakuUnlock, 0);
        Force(0).SetState(ForceStateField::hisakuUses, 0);
        Force(0).SetState(ForceStateField::hisakuPoints, c.points);
        const int32_t cost = GetHisakuCost(*db, Person(ruler), 0);
        ASSERT_GT(cost, 0);
        algo.Decide(nullptr);
        EXPECT_EQ(Force(0).GetActiveHisaku() == 0, c.started);
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuUses), c.started ? month : 0);
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuUnlock), c.started ? 0 : month + 1);
        if (c.started) { EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuPoints), c.points - cost); }
    }
}

}  // namespace
