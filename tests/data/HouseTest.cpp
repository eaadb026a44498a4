/*
 * Checks what facilities produce, cost and allow, on a small world whose numbers are all set here.
 * The fixture gives the balance parameters, the facility types and one city known values, and
 * replaces the rule hooks with fakes that answer from one Answers object. A test builds a facility
 * in a slot of city 0, changes an answer, a record or a hostile secret plan, and asks again. The
 * expected values therefore depend on whole-number division and on the setup values, so changing
 * one setup number can shift results in several tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "data/records/House.h"
#include "frame/text/SjisTexts.h"
#include "tests/data/SmallWorld.h"

namespace {

// What the fakes of the force, officer and city queries answer.
struct Answers {
    // An index that is not listed answers 0, the same as a technique the force does not have.
    std::map<int, int32_t> tech;          // force tech value by index (force 0)
    int32_t fame = 1000;
    int32_t stat = 70;
    std::set<std::pair<int, int>> cityTechs;  // (city, tech) usable
    int32_t headroom = 1000000;
    bool activeTopFacility = false;
    int32_t workers = 2;
    std::array<int32_t, 7> amounts{};
    std::array<int32_t, 7> maxima{500, 500, 999999, 999999, 999999, 999999, 999999};
    // City technology that a resource needs, by resource type; -1 means none is needed.
    std::array<int32_t, 7> resourceTech{-1, -1, -1, 14, 15, 12, 13};
};
// The fakes reach the current test's answers through this pointer, so it must be set before a rule
// is asked and it is valid only while the fixture lives.
Answers* g_answers = nullptr;

// Facility types: kind x 5 + level - 1.
constexpr int kMarket2 = 1;
// For example 5 = 1 x 5 + 1 - 1 is kind 1 at level 1, and 21 = 4 x 5 + 2 - 1 is kind 4 at level 2.
constexpr int kFarm1 = 5;
constexpr int kBarracks2 = 11;
constexpr int kBarracks3 = 12;
constexpr int kWorkshop1 = 15;
constexpr int kOffice2 = 21;
constexpr int kCity = 0;  // force 0's city (district 0), city type 0

// Holds the answers as a member, so they start from their defaults in each test. A test may change
// them at any time, as the fakes look them up at the moment of the call.
class Facilities : public SmallWorld {
public:
    Answers answers;

    void SetUp() override {
        SmallWorld::SetUp();
        g_answers = &answers;
        answers.tech = {{9, 2}, {12, 2}, {13, 1}, {15, 3}, {18, 4}, {20, 5}, {21, 6}};
        answers.cityTechs = {{kCity, 6}};
        RuleHooks& h = GetRuleHooks();
        // The fakes capture nothing and ignore most of their arguments. Only the city technology
        // fake tells cities apart, which the neighbour case of the plan power test relies on.
        h.forceTechValue = [](const CForce&, int32_t i) {
            auto it = g_answers->tech.find(i);
            return it == g_answers->tech.end() ? 0 : it->second;
        };
        h.forceLevel = [](const CForce&) { return g_answers->fame; };
        h.officerStatValue = [](const CPerson&, const CHouseDesign&) { return g_answers->stat; };
        h.cityCanUseTech = [](const CCity& c, int32_t t) { return g_answers->cityTechs.count({c.GetId(), t}) > 0; };
        h.cityHeadroom = [](const CCity&, int32_t) { return g_answers->headroom; };
        h.cityHasActiveFacilityKind = [](const CCity&, int32_t) { return g_answers->activeTopFacility; };
        h.listCityOfficers = [](const CCity&, std::span<int32_t>, int32_t, int32_t, int32_t) {
            return g_answers->workers;
        };
        h.cityResource = [](const CCity&, int32_t type, int32_t* tech, int32_t* maximum) {
            // Both output pointers may be null, when the caller wants only the amount.
            if (tech) *tech = g_answers->resourceTech[static_cast<std::size_t>(type)];
            if (maximum) *maximum = g_answers->maxima[static_cast<std::size_t>(type)];
            return g_answers->amounts[static_cast<std::size_t>(type)];
        };
        const std::pair<int, int32_t> params[] = {
            {280, 50}, {281, 80}, {282, 100}, {283, 120}, {284, 30}, {285, 20}, {320, 10}, {321, 20},
            {324, 30}, {326, 40}, {392, 150}, {628, 60}, {629, 100}, {805, 70}, {807, 2}, {839, 10},
            {840, 15}, {841, 25}, {63, 40},   {64, 20},   {400, 35}, {401, 15}, {335, 5},  {336, 3},
            {792, 80}, {793, 10}, {785, 100}, {849, 20},  {857, 30}, {842, 50}};
        // Set through Param and not RawParam, so the old values come back when the test ends; the
        // parameters are not part of the database object.
        for (const auto& [i, v] : params) Param(i, v);
        // Every type: kind, level and product from its id; costs and outputs per test.
        for (int id = 0; id < 40; ++id) {
            CHouseDesign& d = Design(id);
            d.Set(HouseDesignField::id, id);
            d.Set(HouseDesignField::houseKind, id / 5);
            d.Set(HouseDesignField::level, id % 5 + 1);
            // Kinds 0 to 3 make the product of the same number. The others get 9, which matches no
            // product asked for here.
            d.Set(HouseDesignField::productKind, id / 5 <= 3 ? id / 5 : 9);
            d.Set(HouseDesignField::cost, 100 * (id % 5 + 1));
            d.Set(HouseDesignField::baseOutput, 100);
        }
        // These override the uniform 100 from the loop, so they have to come after it.
        Design(kMarket2).Set(HouseDesignField::baseOutput, 400);
        Design(kMarket2 + 1).Set(HouseDesignField::cost, 1000);
        Design(kFarm1).Set(HouseDesignField::baseOutput, 300);
        Design(kBarracks3).Set(HouseDesignField::baseOutput, 500);
        Design(kBarracks2).Set(HouseDesignField::baseOutput, 450);
        // City type 0: bonus 10 for gold, 20 for food; production setting 3 for gold.
        CCityType& type = *db->GetCityTypeElement().GetCityType(0);
        // Words 6 to 11 of a city type hold its bonus in percent, one word per product.
        for (int p = 0; p < 6; ++p) type.Set(Word(6 + p).Range(INT32_MIN, INT32_MAX), p == 0 ? 10 : p == 1 ? 20 : 0);
        City(kCity).Set(CityField::cityType, 0);
        City(kCity).Set(CityField::locusts, 0);
        City(kCity).Set(CityField::goodHarvest, 1);
        WriteFieldRaw(db->ProgressBlock().data(), Bits(67, 0, 11), 3);
        WriteFieldRaw(db->ProgressBlock().data(), ProgressField::difficultyCode, 2);
        // The worker has skills 0 and 4 of his own (not 1).
        Officer(100, 3, 0, kCity);
        Person(100).SetSkill(0, 1);
        Person(100).SetSkill(4, 1);
    }
    void TearDown() override {
        // Cleared before the base class takes the world down. From here on the fakes must not be
        // called, since they read through this pointer.
        g_answers = nullptr;
        SmallWorld::TearDown();
    }
    // Facility in slot s of the city with a type, operating, worked by officer 100.
    CHouse& Facility(int s, int design, int worker = 100) {
        CHouse& h = House(kCity * 12 + s);
        h.Set(HouseField::slotIndex, kCity * 12 + s);
        SetFacilityDesign(design, h);
        h.Set(HouseField::buildState, 1);
        h.SetWorkerId(worker);
        return h;
    }
    // Force 1 runs a secret plan against force 0.
    void PlanAgainst0(int plan, bool boosted) {
        db->GetHisakuElement().SetCount(60);
        for (uint32_t p = 0; p < 60; ++p) db->GetHisakuElement().RecordBytes(p)[4] = 'H';
        Force(1).Set(ForceField::activeHisaku, plan);
        Force(1).Set(ForceField::hisakuBoosted, boosted);
        Force(1).SetState(ForceStateField::hisakuTargetForce, 0);
        db->GetForceElement().RebuildHisakuEffects();
    }
};

TEST_F(Facilities, OutputOfATypeInACity) {
    EXPECT_EQ(Design(kMarket2).GetOutputInCity(0, kCity), 400 * (10 + 150) / 100);
    EXPECT_EQ(Design(kMarket2).GetOutputInCity(1, kCity), 0);  // not its product
    EXPECT_EQ(Design(kMarket2).GetOutputInCity(0, -1), 0);
    // The gold setting does not reach food: the farm gets the city bonus of 20 on a plain 100, so
    // 300 x 120 / 100 = 360.
    EXPECT_EQ(Design(kFarm1).GetOutputInCity(1, kCity), 300 * (20 + 100) / 100);
    // Settings 1 and 2 tell the player's cities from the others.
    WriteFieldRaw(db->ProgressBlock().data(), Bits(67, 0, 3), 1);
    // Setting 1 raises only the player's cities. Force 0 is not the player yet, so its market
    // gives 440, and 640 once it is; setting 2 turns this round. Setting 3 in the setup raised the
    // city without asking who owns it.
    EXPECT_EQ(Design(kMarket2).GetOutputInCity(0, kCity), 400 * 110 / 100);
    Force(0).Set(ForceField::isPlayer, 1);
    EXPECT_EQ(Design(kMarket2).GetOutputInCity(0, kCity), 400 * 160 / 100);
    WriteFieldRaw(db->ProgressBlock().data(), Bits(67, 0, 3), 2);
    EXPECT_EQ(Design(kMarket2).GetOutputInCity(0, kCity), 400 * 110 / 100);
}

TEST_F(Facilities, ProductionFormulas) {
    // Worked values (see the formulas of each product): v = base output in the city.
    EXPECT_EQ(Facility(0, kMarket2).GetProduction(0, nullptr, nullptr), 1374);
    EXPECT_EQ(Facility(1, kFarm1).GetProduction(1, nullptr, nullptr), 1102);
    EXPECT_EQ(Facility(2, kBarracks3).GetProduction(2, nullptr, nullptr), 13866);
    EXPECT_EQ(Facility(3, kWorkshop1).GetProduction(3, nullptr, nullptr), 2);
    answers.stat = 0;
    // The workshop built above is House(3), as city 0's slots start at index 0. With an ability of
    // 0 the worker makes nothing.
    EXPECT_EQ(House(3).GetProduction(3, nullptr, nullptr), 0);
}

TEST_F(Facilities, ProductionConditions) {
    CHouse& farm = Facility(1, kFarm1);
    City(kCity).Set(CityField::locusts, 1);
    EXPECT_EQ(farm.GetProduction(1, nullptr, nullptr), 827);
    answers.cityTechs.insert({kCity, 5});
    EXPECT_EQ(farm.GetProduction(1, nullptr, nullptr), 1010);

    CHouse& barracks = Facility(2, kBarracks3);
    WriteFieldRaw(db->ProgressBlock().data(), ProgressField::difficultyCode, 1);
    // Difficulty 1 leaves 80 percent here: 13866 x 80 / 100 = 11092, the fraction dropped.
    EXPECT_EQ(barracks.GetProduction(2, nullptr, nullptr), 11092);
    WriteFieldRaw(db->ProgressBlock().data(), ProgressField::difficultyCode, 2);
    PlanAgainst0(22, false);
    EXPECT_EQ(barracks.GetProduction(2, nullptr, nullptr), 7968);
}

TEST_F(Facilities, ProductionEdges) {
    CHouse& market = Facility(0, kMarket2);
    // Two results mean no output: -1 when the product, the force or the place does not fit, and 0
    // when the facility stands idle, has no type or its city has no district.
    EXPECT_EQ(market.GetProduction(1, nullptr, nullptr), -1);  // not its product
    market.Set(HouseField::buildState, 0);
    EXPECT_EQ(market.GetProduction(0, nullptr, nullptr), 0);
    market.Set(HouseField::buildState, 1);
    market.SetWorkerId(-1);
    EXPECT_EQ(market.GetProduction(0, nullptr, nullptr), 0);
    // An officer passed in stands in for the worker, so the output can be asked for someone who
    // does not work there.
    EXPECT_EQ(market.GetProduction(0, &Person(100), nullptr), 1374);  // a given officer
    market.SetWorkerId(100);
    const int32_t up = 1;
    // The level step picks the next type, whose base output is raised to the same 400, so the
    // result must not change.
    Design(kMarket2 + 1).Set(HouseDesignField::baseOutput, 400);
    EXPECT_EQ(market.GetProduction(0, nullptr, &up), 1374);  // the next level, same output here
    // A city of no force.
    District(0).Set(DistrictField::force, -1);
    EXPECT_EQ(market.GetProduction(0, nullptr, nullptr), -1);
    City(kCity).Set(CityField::district, -1);
    EXPECT_EQ(market.GetProduction(0, nullptr, nullptr), 0);
    SetFacilityDesign(-1, market);
    EXPECT_EQ(market.GetProduction(0, nullptr, nullptr), 0);
    // This is the market's own record, which by now has no type and a city without a district.
    // Both gave 0 above, so the -1 shows that the missing place is tested first.
    CHouse& nowhere = House(0);
    nowhere.SetRaw(HouseField::slotIndex, 0x3FFu);  // reads -1
    EXPECT_EQ(nowhere.GetProduction(0, nullptr, nullptr), -1);
}

TEST_F(Facilities, SecretPlanLossesAndNetProduction) {
    CHouse& market = Facility(0, kMarket2);
    // The 99 tells a loss written as 0 from one that was not written at all.
    int32_t loss = 99;
    // The result says that the plan applies to this kind of facility, not that it is in force: it
    // is 1 with a loss of 0 while nobody runs the plan.
    EXPECT_EQ(market.GetSecretPlanLoss(2, &loss), 1);
    EXPECT_EQ(loss, 0);
    PlanAgainst0(2, false);
    EXPECT_EQ(market.GetSecretPlanLoss(2, &loss), 1);
    // 1374 x 20 / 100 = 274; the boosted form below takes 549.
    EXPECT_EQ(loss, 1374 * 20 / 100);
    PlanAgainst0(2, true);
    EXPECT_EQ(market.GetSecretPlanLoss(2, &loss), 1);
    EXPECT_EQ(loss, 1374 * 40 / 100);
    EXPECT_EQ(market.GetSecretPlanLoss(1, &loss), 1);
    EXPECT_EQ(loss, 0);  // plan 1 is not in force
    EXPECT_EQ(market.GetSecretPlanLoss(3, &loss), 0);
    EXPECT_EQ(loss, 0);
    loss = 99;
    EXPECT_EQ(Facility(3, kWorkshop1).GetSecretPlanLoss(2, &loss), 0);
    EXPECT_EQ(loss, 99);  // untouched for a workshop

    // The loss comes off first, 1374 - 549 = 825, and the free room in the city then caps what is
    // left.
    EXPECT_EQ(market.GetNetProduction(nullptr, 0), 1374 - 1374 * 40 / 100);
    answers.headroom = 300;
    EXPECT_EQ(market.GetNetProduction(nullptr, 0), 300);
    PlanAgainst0(1, false);
    answers.headroom = 1000000;
    EXPECT_EQ(market.GetNetProduction(nullptr, 0), 1374 - 1374 * 15 / 100);
    market.Set(HouseField::buildState, 0);
    EXPECT_EQ(market.GetNetProduction(nullptr, 0), 0);
}

TEST_F(Facilities, LevelsUnderSecretPlan24) {
    CHouse& market = Facility(0, kMarket2 + 2);  // level 4
    EXPECT_EQ(market.GetLevel(), 4);
    EXPECT_EQ(market.GetEffectiveDesignId(), kMarket2 + 2);
    PlanAgainst0(24, false);
    EXPECT_EQ(market.GetLevel(), 4);  // only the boosted form lowers it
    PlanAgainst0(24, true);
    // Parameter 807 is the number of levels taken off, so 4 - 2 = 2. Type, effective output and
    // level follow the lowered value, while the base level stays 4.
    EXPECT_EQ(market.GetLevel(), 2);
    EXPECT_EQ(market.GetBaseLevel(), 4);
    EXPECT_EQ(market.GetEffectiveDesignId(), kMarket2);
    EXPECT_EQ(market.GetBaseOutput(0, nullptr), 640);  // the level-2 market's output
    // 4 - 9 would be below zero, so the level stops at 1. The parameter is now saved twice;
    // putting the values back last first ends with the original one.
    Param(807, 9);
    EXPECT_EQ(market.GetLevel(), 1);
}

TEST_F(Facilities, UpgradeCostsAndTurns) {
    CHouse& market = Facility(0, kMarket2);
    // r = 1 x 5 + 3 = 8: 1000 x 92 / 100.
    EXPECT_EQ(market.GetUpgradeCost(), 920);
    // The force's own plan 21 is read directly from its record, so no rebuild of the plan effects
    // is needed here. It takes 20 percent off, or 30 when boosted: 736 and 644.
    Force(0).Set(ForceField::activeHisaku, 21);
    EXPECT_EQ(market.GetUpgradeCost(), 920 * 80 / 100);
    Force(0).Set(ForceField::hisakuBoosted, 1);
    EXPECT_EQ(market.GetUpgradeCost(), 920 * 70 / 100);
    Force(0).Set(ForceField::activeHisaku, -1);
    Force(0).Set(ForceField::hisakuBoosted, 0);
    answers.tech[13] = 0;
    EXPECT_EQ(market.GetUpgradeCost(), 1000);
    // The build cost applies the reduction even without technique 13.
    EXPECT_EQ(Design(kMarket2 + 1).GetBuildCost(&Force(0)), 970);
    EXPECT_EQ(Design(kMarket2 + 1).GetBuildCost(nullptr), 1000);
    answers.tech[13] = 1;
    EXPECT_EQ(Design(kMarket2 + 1).GetBuildCost(&Force(0)), 920);

    EXPECT_EQ(market.GetUpgradeTurns(), 3);
    answers.tech[13] = 3;
    EXPECT_EQ(market.GetUpgradeTurns(), 2);
    Force(0).Set(ForceField::activeHisaku, 21);
    EXPECT_EQ(market.GetUpgradeTurns(), 1);
    answers.activeTopFacility = true;
    EXPECT_EQ(market.GetUpgradeTurns(), 1);  // at least 1

    // Type 4 is kind 0 at level 5, the highest, so there is no next type to price: cost and turns
    // are -1 and completing does nothing.
    CHouse& top = Facility(1, 4);
    EXPECT_TRUE(top.IsTopLevel());
    EXPECT_EQ(top.GetUpgradeCost(), -1);
    EXPECT_EQ(top.GetUpgradeTurns(), -1);
    EXPECT_EQ(top.CompleteUpgrade(), 0);
    EXPECT_EQ(market.CompleteUpgrade(), 1);
    EXPECT_EQ(market.Get(HouseField::designId), kMarket2 + 1);
}

TEST_F(Facilities, WorkshopChoices) {
    CHouse& w = Facility(3, kWorkshop1);
    // Resource 2 is at its maximum of 999999, which blocks it as full.
    answers.amounts = {0, 0, 999999, 0, 0, 0, 0};
    answers.cityTechs.insert({kCity, 15});
    int32_t count = -1;
    std::array<int32_t, 7> can{};
    std::array<int32_t, 7> reason{};
    w.GetWorkshopChoices(&count, can, reason);
    // rams need technique 9 >= 1, catapults >= 3; armour is full; shields,
    // chariots and crossbows need city technologies 14, 12, 13.
    EXPECT_EQ(reason, (std::array<int32_t, 7>{0, 1, 3, 2, 0, 2, 2}));
    EXPECT_EQ(can, (std::array<int32_t, 7>{1, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(count, 2);
    answers.workers = 0;
    w.GetWorkshopChoices(&count, can, reason);
    // The missing worker is tested last: only the two goods that were possible change to reason 4,
    // and the others keep their first reason.
    EXPECT_EQ(reason, (std::array<int32_t, 7>{4, 1, 3, 2, 4, 2, 2}));
    EXPECT_EQ(count, 0);
    w.Set(HouseField::buildState, 0);
    w.GetWorkshopChoices(&count, can, reason);
    EXPECT_EQ(reason, (std::array<int32_t, 7>{-1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(can, (std::array<int32_t, 7>{}));
    Facility(0, kMarket2).GetWorkshopChoices(&count, can, reason);
    EXPECT_EQ(count, 0);
}

TEST_F(Facilities, PlanPower) {
    CHouse& office = Facility(4, kOffice2);
    Person(100).Set(PersonField::intelligence, 80);
    EXPECT_EQ(office.GetPlanPower(0, 100), 1);
    EXPECT_EQ(office.GetPlanPower(1, -1), 1);
    EXPECT_EQ(office.GetPlanPower(2, 100), 9581);
    answers.cityTechs.insert({kCity, 10});
    // 9581 x 120 / 100 = 11497, the fraction dropped.
    EXPECT_EQ(office.GetPlanPower(2, 100), 11497);
    // A hostile neighbour that can use city technology 34.
    const int neighbour = City(kCity).Get(CityField::neighbours, 0);
    City(neighbour).Set(CityField::district, 1);
    answers.cityTechs.insert({neighbour, 34});
    // The bonuses are added before they are applied, 100 + 20 + 30 = 150 percent, and not
    // multiplied one after the other. An alliance with the neighbour's force takes the 30 away
    // again.
    EXPECT_EQ(office.GetPlanPower(2, 100), (100 + 20 + 30) * 9581 / 100);
    Force(0).Set(ForceField::allianceMonths, 5, 1);
    EXPECT_EQ(office.GetPlanPower(2, 100), 11497);
    Force(0).Set(ForceField::allianceMonths, 0, 1);
    PlanAgainst0(23, true);
    EXPECT_EQ(office.GetPlanPower(2, 100), (100 + 20 + 30) * 50 * 9581 / 10000);
    EXPECT_EQ(office.GetPlanPower(7, 100), 1);  // no parameters: at least 1
    // Without an officer this plan has no power at all, while kinds 0 and 1 give 1 whoever is
    // asked for.
    EXPECT_EQ(office.GetPlanPower(2, -1), 0);
}

TEST_F(Facilities, PlacesTypesAndClearing) {
    CHouse& market = Facility(5, kMarket2);
    EXPECT_EQ(market.GetCityId(), kCity);
    EXPECT_EQ(market.GetDistrictId(), 0);
    EXPECT_EQ(market.GetForceId(), 0);
    EXPECT_EQ(market.GetHouseKind(), 0);
    EXPECT_EQ(market.GetProductKind(), 0);
    EXPECT_EQ(market.GetOfficer(), &Person(100));
    EXPECT_EQ(market.GetOfficerActionUnit(), nullptr);
    EXPECT_FALSE(market.IsUnbuilt());
    market.Set(HouseField::buildState, 0);
    EXPECT_TRUE(market.IsUnbuilt());
    market.SetOperating();
    EXPECT_FALSE(market.IsUnbuilt());
    EXPECT_EQ(GetHouseKindName(3), std::string(SJ("製造所")));
    EXPECT_EQ(GetHouseKindName(8), std::string(SJ("－")));

    // Clearing disbands the unit the officer leads.
    static int disbanded = -1;
    disbanded = -1;
    GetRuleHooks().disbandActionUnit = [](CGameData&, int32_t unit, int32_t) { disbanded = unit; };
    CActionUnit& u = Unit(9);
    u.SetRaw(ActionUnitField::command, kCommandRaiseGold);
    u.Set(ActionUnitField::members, 100, 0);
    // The facility finds the unit through its officer, so he must be both the unit's first member
    // and located in it.
    Person(100).SetLocationActionUnit(9);
    market.Set(HouseField::upgradeTurns, 4);
    market.Clear(1);
    EXPECT_EQ(disbanded, 9);
    EXPECT_EQ(market.Get(HouseField::designId), 255);
    // A cleared slot keeps build state 1, so it does not count as unbuilt; the type 255 is what
    // marks it as empty.
    EXPECT_EQ(market.Get(HouseField::buildState), 1);
    EXPECT_EQ(market.Get(HouseField::upgradeTurns), 0);
    EXPECT_EQ(market.GetHouseKind(), -1);
    EXPECT_EQ(market.GetLevel(), 0);
    EXPECT_EQ(market.GetTypeName(), "");
    EXPECT_FALSE(market.IsUnbuilt());
    EXPECT_EQ(market.WorkerId(), 100);  // left to the caller

    // The type setter's clamps.
    struct Case {
        int in, stored;
    };
    // Only -1 means no type. Other negative values become 0, and values past the last of the 40
    // types become 39.
    for (const Case& c : {Case{-1, 255}, Case{-5, 0}, Case{0, 0}, Case{38, 38}, Case{60, 39}})
        EXPECT_EQ(SetFacilityDesign(c.in, market), c.stored) << c.in;
    CHouseDesignElement& designs = db->GetHouseDesignElement();
    // The level comes first and the kind second, despite the name: level 5 of kind 7 is 7 x 5 + 5
    // - 1 = 39. Levels 0 and 9 are taken as level 1, while a kind outside 0 to 7 gives null.
    EXPECT_EQ(designs.GetByKindAndLevel(0, 2), &Design(10));
    EXPECT_EQ(designs.GetByKindAndLevel(9, 2), &Design(10));
    EXPECT_EQ(designs.GetByKindAndLevel(5, 7), &Design(39));
    EXPECT_EQ(designs.GetByKindAndLevel(1, 8), nullptr);
    EXPECT_EQ(designs.GetByKindAndLevel(1, -1), nullptr);
}

}  // namespace
