// The AI's officer posting on a ring world: officers go to the facility kind
// their aptitude suits, production skills and wounded soldiers steer the
// rotation, gold facilities wait while money lasts, guard posts stay empty in
// a loyal city, a second run posts nobody again, and a city without a
// district is left alone. Decisions are read back from the facilities'
// workers and the action units the real posting order leaves.
#include <gtest/gtest.h>

#include <vector>

#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/ai/AiManager.h"
#include "strategy/ai/PostingAlgo.h"
#include "strategy/turn/EventForceRerun.h"
#include "tests/strategy/ai/AiWorld.h"

namespace {

// District 0 holds cities 0-3; the ring world's officers stand in cities 0, 2 and 5.
constexpr int32_t kRearCity = 2;   // between cities 1 and 3 of district 0
constexpr int32_t kFrontCity = 0;  // next to city 7 of another force

const FieldSpec* const kAbility[] = {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                     &PersonField::politics};

class AiPosting : public AiWorld {
protected:
    void SetUp() override {
        AiWorld::SetUp();
        NoTreaties();
        for (int c = 0; c < 8; ++c) Hold(c, c < 4 ? 0 : (c < 6 ? 1 : 2));
        Relink();
        // Level-1 designs: gold reads politics, food intelligence, barracks
        // leadership, guard posts and patrols war; no design skills.
        static constexpr int32_t kReads[8] = {3, 2, 0, 2, 1, 2, 2, 1};
        for (int k = 0; k < 8; ++k) {
            CHouseDesign& d = *db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(5 * k));
            d.Set(HouseDesignField::houseKind, k);
            d.Set(HouseDesignField::level, 1);
            d.Set(HouseDesignField::relatedAbility, kReads[k]);
            for (int i = 0; i < HouseDesignField::relatedSkills.count; ++i)
                d.Set(HouseDesignField::relatedSkills, FieldNoneValue(HouseDesignField::relatedSkills), i);
        }
        for (int c = 0; c < 8; ++c) {
            for (int s = 0; s < 12; ++s) SetFacilityDesign(-1, House(c * 12 + s));
            City(c).Set(CityField::facilitySlotCount, 12);
            City(c).Set(CityField::wounded, 0);
        }
        District(0).Set(DistrictField::gold, 1000000);
        for (const int32_t c : {kRearCity, kFrontCity}) {
            std::vector<int32_t> ids(1300);
            ids.resize(static_cast<std::size_t>(ListCityOfficers(*db, c, ids, 0, 1, 1)));
            for (const int32_t id : ids) Plain(id);
            officers[static_cast<std::size_t>(c)] = ids;
        }
        ASSERT_GE(officers[kRearCity].size(), 3u);
        ASSERT_GE(officers[kFrontCity].size(), 3u);
    }
    CHouse& House(int32_t id) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(id)); }
    // Every ability 10, no skills, loyalty 100.
    void Plain(int32_t id) {
        CPerson& p = Person(id);
        for (const FieldSpec* f : kAbility) p.Set(*f, 10);
        for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
        p.Set(PersonField::loyalty, 100);
    }
    void Ability(int32_t id, int type, int32_t v) { Person(id).Set(*kAbility[type], v); }
    int32_t Facility(int32_t city, int kind, int slot) {
        const int32_t id = city * 12 + slot;
        SetFacilityDesign(5 * kind, House(id));
        House(id).Set(HouseField::buildState, 1);
        return id;
    }
    int32_t Worker(int32_t facility) { return House(facility).WorkerId(); }
    int32_t RunPosting() {
        CStrategyHaizokuAlgo algo;
        BindStrategyAlgo(&manager, &algo);
        return RunStrategyAlgo(algo, &District(0), nullptr);
    }

    std::array<std::vector<int32_t>, 8> officers;
};

TEST_F(AiPosting, EachFacilityGetsTheOfficerItsDesignSuits) {
    const std::vector<int32_t>& o = officers[kRearCity];
    Ability(o[0], 0, 90);  // leadership
    Ability(o[1], 2, 90);  // intelligence
    const int32_t barracks = Facility(kRearCity, 2, 0);
    const int32_t food = Facility(kRearCity, 1, 1);
    EXPECT_EQ(RunPosting(), 1);
    EXPECT_EQ(Worker(barracks), o[0]);
    EXPECT_EQ(Worker(food), o[1]);
    EXPECT_EQ(Person(o[0]).Get(PersonField::house), barracks);
}

// With wounded soldiers in the city, an officer with the conscription skill
// goes to the barracks before an officer who leads better.
TEST_F(AiPosting, ConscriptionSkillTakesTheBarracksWhileSoldiersAreWounded) {
    const std::vector<int32_t>& o = officers[kRearCity];
    const int32_t skilled = o[0], leader = o[1];
    Person(skilled).SetSkill(3, 1);
    ASSERT_TRUE(Person(skilled).HasSkill(3));
    Ability(skilled, 2, 90);
    Ability(leader, 0, 90);
    const int32_t barracks = Facility(kRearCity, 2, 0);
    const int32_t food = Facility(kRearCity, 1, 1);
    const std::vector<uint8_t> start = SaveBody();
    RunPosting();
    EXPECT_EQ(Worker(barracks), leader);
    EXPECT_EQ(Worker(food), skilled);

    RestoreBody(start);
    City(kRearCity).Set(CityField::wounded, 500);
    RunPosting();
    EXPECT_EQ(Worker(barracks), skilled);
    // The leader's food aptitude loses half of what he would do better at the
    // city's barracks: a plain officer takes the food facility.
    EXPECT_NE(Worker(food), leader);
    EXPECT_NE(Worker(food), skilled);
    EXPECT_NE(Worker(food), -1);
}

// Gold facilities are staffed only while the district's money and income run short.
TEST_F(AiPosting, GoldFacilitiesWaitWhileMoneyLasts) {
    const std::vector<int32_t>& o = officers[kRearCity];
    Ability(o[0], 3, 90);  // politics
    const int32_t gold = Facility(kRearCity, 0, 0);
    ASSERT_TRUE(IsFieldNone(PersonField::house, Person(o[0]).Get(PersonField::house)) ||
                Person(o[0]).Get(PersonField::house) != gold);
    const std::vector<uint8_t> start = SaveBody();
    RunPosting();
    EXPECT_NE(Worker(gold), o[0]);
    EXPECT_EQ(Worker(gold), -1);

    RestoreBody(start);
    District(0).Set(DistrictField::gold, 0);
    for (uint32_t p = 0; p < 1500; ++p)
        if (Person(static_cast<int>(p)).Get(PersonField::district) == 0) Person(static_cast<int>(p)).Set(PersonField::stipend, 5000);
    ASSERT_LT(NegotiationQuery::DistrictGoldBalance(*db, 0), 1);
    RunPosting();
    EXPECT_EQ(Worker(gold), o[0]);
}

// In a front city, guard posts are filled in the last rotation only when
// some officer of the city is less than fully loyal.
TEST_F(AiPosting, GuardPostsStayEmptyInALoyalFrontCity) {
    const std::vector<int32_t>& o = officers[kFrontCity];
    Ability(o[0], 1, 90);  // war
    const int32_t guard = Facility(kFrontCity, 4, 0);
    const std::vector<uint8_t> start = SaveBody();
    RunPosting();
    EXPECT_EQ(Worker(guard), -1);

    RestoreBody(start);
    Person(o[2]).Set(PersonField::loyalty, 60);
    RunPosting();
    EXPECT_EQ(Worker(guard), o[0]);
}

// A guard-skill officer takes a front city's guard post even when all are loyal.
TEST_F(AiPosting, GuardSkillTakesTheGuardPostOfAFrontCity) {
    const std::vector<int32_t>& o = officers[kFrontCity];
    Ability(o[0], 1, 90);
    Person(o[1]).SetSkill(18, 1);
    const int32_t guard = Facility(kFrontCity, 4, 0);
    RunPosting();
    EXPECT_EQ(Worker(guard), o[1]);
}

// The patrol facility's bonuses: prisoners in the city and the state of its
// defence entries decide whether skill 7 or skill 8 outweighs war ability.
TEST_F(AiPosting, PatrolSkillsByPrisonersAndDefenceEntries) {
    const std::vector<int32_t>& o = officers[kRearCity];
    const int32_t warrior = o[0], skilled = o[1];
    Ability(warrior, 1, 90);
    const int32_t patrol = Facility(kRearCity, 7, 0);
    // A prisoner of force 1 held in the city.
    int32_t prisoner = -1;
    for (int p = 0; p < 1500 && prisoner < 0; ++p)
        if (Person(p).IsServing() && Person(p).GetCityId() == 5 && !Person(p).IsRuler()) prisoner = p;
    ASSERT_GE(prisoner, 0);
    enum Entries { kNone, kWeak, kFull };
    struct Case {
        bool prisoners;
        Entries entries;
        int32_t skill;
        bool skilledWins;
    } cases[] = {
        {true, kWeak, 8, true},    // prisoners and weak entries: skill 7 or 8
        {true, kWeak, 7, true},
        {true, kNone, 7, true},    // prisoners, no entries: skill 7 only
        {true, kNone, 8, false},
        {false, kWeak, 8, true},   // no prisoners, weak entries: skill 8 only
        {false, kWeak, 7, false},
        {false, kFull, 8, false},  // settled: war ability alone
    };
    ParamScope orderParam(894, 500);
    const std::vector<uint8_t> start = SaveBody();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.prisoners) + " " + std::to_string(c.entries) + " skill " + std::to_string(c.skill));
        RestoreBody(start);
        Person(skilled).SetSkill(c.skill, 1);
        City(kRearCity).Set(CityField::publicOrder, 1000);
        City(kRearCity).Set(CityField::battlefieldA, 0);
        const int32_t v = c.entries == kFull ? 5 : (c.entries == kWeak ? 0 : -1);
        for (int i = 0; i < 3; ++i) City(kRearCity).Set(CityField::gateDefenceA, v, i);
        for (int i = 0; i < 5; ++i) City(kRearCity).Set(CityField::postDefenceA, v, i);
        City(kRearCity).Set(CityField::passDefenceA, v);
        City(kRearCity).Set(CityField::keepDefenceA, v);
        if (c.prisoners) {
            Person(prisoner).Set(PersonField::status, 4);
            Person(prisoner).Set(PersonField::location, kRearCity);
        }
        Relink();
        ASSERT_EQ(City(kRearCity).GetOfficerCount(CityOfficerList::Prisoners), c.prisoners ? 1 : 0);
        RunPosting();
        EXPECT_EQ(Worker(patrol), c.skilledWins ? skilled : warrior);
    }
}

TEST_F(AiPosting, ASecondRunPostsNobodyAgain) {
    const std::vector<int32_t>& o = officers[kRearCity];
    Ability(o[0], 0, 90);
    Ability(o[1], 2, 90);
    Facility(kRearCity, 2, 0);
    Facility(kRearCity, 1, 1);
    Facility(kFrontCity, 7, 0);
    RunPosting();
    const std::vector<std::string> units = ListUnits();
    const std::vector<uint8_t> after = SaveBody();
    RunPosting();
    EXPECT_EQ(ListUnits(), units);
    EXPECT_TRUE(SaveBody() == after);
}

TEST_F(AiPosting, CityAssignmentPostsOneCityAndNothingWithoutADistrict) {
    const std::vector<int32_t>& rear = officers[kRearCity];
    const std::vector<int32_t>& front = officers[kFrontCity];
    Ability(rear[0], 0, 90);
    Ability(front[0], 0, 90);
    const int32_t rearBarracks = Facility(kRearCity, 2, 0);
    const int32_t frontBarracks = Facility(kFrontCity, 2, 0);
    CStrategyHaizokuAlgo algo;
    BindStrategyAlgo(&manager, &algo);
    EXPECT_EQ(CStrategyHaizokuAlgo::AssignCityOfficers(algo, *db, kRearCity, 1), 1);
    EXPECT_EQ(Worker(rearBarracks), rear[0]);
    EXPECT_EQ(Worker(frontBarracks), -1);

    Hold(kFrontCity, -1);
    Relink();
    const std::vector<std::string> units = ListUnits();
    EXPECT_EQ(CStrategyHaizokuAlgo::AssignCityOfficers(algo, *db, kFrontCity, 1), 0);
    EXPECT_EQ(CStrategyHaizokuAlgo::AssignCityOfficers(algo, *db, 45, 1), 0);
    EXPECT_EQ(ListUnits(), units);
    EXPECT_EQ(Worker(frontBarracks), -1);
}

// The events' rerun posts the officers of every city of the force: the
// player's ruler district, which the AI's own run skips, included.
TEST_F(AiPosting, TheEventsRerunPostsThePlayersOwnDistrictToo) {
    Force(0).Set(ForceField::isPlayer, 1);
    ASSERT_TRUE(District(0).IsRulerDistrict());
    const std::vector<int32_t>& rear = officers[kRearCity];
    Ability(rear[0], 0, 90);
    const int32_t barracks = Facility(kRearCity, 2, 0);
    BuildAiManager(&manager);
    RerunForceAiForEvents(&manager, *db, 0);
    EXPECT_EQ(Worker(barracks), rear[0]);
    EXPECT_EQ(manager.GetEnabledAlgo(kAlgoPosting), nullptr) << "the algorithms are disabled again";
}

TEST_F(AiPosting, NoDistrictDecidesNothing) {
    Facility(kRearCity, 2, 0);
    const std::vector<std::string> units = ListUnits();
    CStrategyHaizokuAlgo algo;
    BindStrategyAlgo(&manager, &algo);
    EXPECT_EQ(RunStrategyAlgo(algo, nullptr, nullptr), 0);
    EXPECT_EQ(ListUnits(), units);
}

}  // namespace
