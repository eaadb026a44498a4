// The sortie decision on the ring world (0-1-2-...-7-0): force 0 holds city
// 0, force 1 city 2 and force 2 city 5; the other cities are unheld. Each
// case changes one thing and records the armies that leave.
#include <gtest/gtest.h>

#include "data/records/ActionUnit.h"
#include "data/records/Force.h"
#include "data/RuleTables.h"
#include "rules/core/SharedQueries.h"
#include "rules/core/SmallRules.h"
#include "rules/forces/HistoricalCourse.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tests/strategy/ai/war/WarAiWorld.h"

namespace {

using Launches = std::vector<std::pair<int32_t, int32_t>>;

class SortieAi : public WarAiWorld {
protected:
    void SetUp() override {
        WarAiWorld::SetUp();
        City(0).Set(CityField::troops, 20000);
        Staff(0, 1);  // with the ruler: two officers
        Bind(algo, 0);
    }
    // Force 0 also holds city 1, which borders force 1's city 2; city 0 keeps
    // its ruler alone, so only city 1 may send an army.
    void BorderOnForce1() {
        Hold(1, 0);
        Relink();
        Unstaff(0);
        Staff(1, 2);
        City(1).Set(CityField::troops, 20000);
        ASSERT_EQ(City(0).GetOfficerCount(CityOfficerList::Serving), 1);
        City(2).Set(CityField::troops, 500);  // a weak target
    }
    Launches Run() {
        algo.Decide(nullptr);
        return Armies();
    }
    // The historical course holds (every milestone event set, the year long
    // before the end): the force's target mode decides its target cities.
    void HoldTheCourse() {
        Param(128, 0);
        Param(132, 300);
        for (const int e : {11, 13, 14, 23, 24, 30, 38, 47, 56, 57})
            StoreWordLE(db->GetEventSaveDataElement().GetEventSaveData()->Record() + e * 4, 1u);
        WriteFieldRaw(db->ProgressBlock().data(), ProgressField::difficulty, 0u);
        WriteField(db->ScenarioHeader().data(), ScenarioHeaderField::startYear, 197);
    }
    // The force's target mode, target force (-1 none) and stored cities.
    void Targets(int32_t mode, int32_t force, std::vector<int32_t> cities = {}) {
        CForce& f = Force(0);
        f.SetState(ForceStateField::goal, mode);
        f.SetState(ForceStateField::goalForce, force < 0 ? FieldNoneValue(ForceStateField::goalForce) : force);
        for (int i = 0; i < ForceStateField::cityPerForce.count; ++i)
            f.SetState(ForceStateField::cityPerForce, i < static_cast<int>(cities.size()) ? cities[static_cast<std::size_t>(i)] : -1, i);
    }
    CStrategyShutsujinAlgo algo;
};

TEST_F(SortieAi, NoDistrictNoDecision) {
    algo.SetDistrict(nullptr);
    EXPECT_EQ(algo.Decide(nullptr), 0);
    EXPECT_TRUE(Armies().empty());
}

// The district's food: 19999 never sorties, 20000 does.
TEST_F(SortieAi, FoodThreshold) {
    District(0).Set(DistrictField::food, 19999);
    EXPECT_TRUE(Run().empty());
    District(0).Set(DistrictField::food, 20000);
    const Launches l = Run();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].first, 0);
}

// A city whose record holds another id (a database no load check passed) is
// no source: the candidate table is never read or written outside its rows.
TEST_F(SortieAi, ACityRecordWithAnotherIdSendsNoArmy) {
    for (const uint32_t id : {45u, 127u, 3u}) {
        Reset();
        City(0).SetRaw(CityField::id, id);
        EXPECT_TRUE(Run().empty()) << id;
    }
    Reset();
    EXPECT_EQ(Run().size(), 1u);
}

// A city with exactly two stationed officers may be a source; with one it may not.
TEST_F(SortieAi, TwoOfficersAgainstOne) {
    struct Case {
        int staff;
        size_t armies;
    };
    for (const Case c : {Case{0, 0u}, Case{1, 1u}}) {
        Reset();
        Unstaff(0);
        Staff(0, c.staff);
        EXPECT_EQ(City(0).GetOfficerCount(CityOfficerList::Serving), 1 + c.staff);
        EXPECT_EQ(Run().size(), c.armies) << c.staff + 1 << " officers";
    }
}

// While the historical course holds an AI district attacks only the force's
// target cities: any neighbour in mode 0, the stored cities in mode 2, the
// target force's cities in mode 1.
TEST_F(SortieAi, OnlyTheForcesTargetCities) {
    struct Case {
        const char* name;
        bool border;  // force 0 holds city 1 too, next to force 1's city 2
        int32_t mode, force;
        std::vector<int32_t> cities;
        Launches launched;  // empty: none; {-1, -1}: one of the unheld neighbours 1 and 7
    };
    const Case cases[] = {
        {"mode 0", false, 0, -1, {}, {{-1, -1}}},
        {"mode 2, city 7", false, 2, -1, {7}, {{0, 7}}},
        {"mode 2, city 1", false, 2, -1, {3, 1}, {{0, 1}}},
        {"mode 2, no neighbour listed", false, 2, -1, {3}, {}},
        {"mode 1, no neighbour of the force", false, 1, 1, {}, {}},
        {"mode 1, force 1", true, 1, 1, {}, {{1, 2}}},
        {"mode 1, force 2", true, 1, 2, {}, {}},
        {"mode 2, force 1's city", true, 2, -1, {2}, {{1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.border) BorderOnForce1();
        HoldTheCourse();
        ASSERT_EQ(AreHistoricalRestraintsLifted(*db, 0), 0);
        Targets(c.mode, c.force, c.cities);
        const Launches l = Run();
        if (c.launched == Launches{{-1, -1}}) {
            ASSERT_EQ(l.size(), 1u);
            EXPECT_TRUE(l[0] == std::make_pair(0, 1) || l[0] == std::make_pair(0, 7));
        } else {
            EXPECT_EQ(l, c.launched);
        }
    }
}

// The launched army is the sortie's: source and target, the troops the city
// paid, and the source's availability month is stamped with the month.
TEST_F(SortieAi, LaunchedArmyAndStamps) {
    const Launches l = Run();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].first, 0);
    EXPECT_TRUE(l[0].second == 1 || l[0].second == 7);
    EXPECT_LT(City(0).Get(CityField::troops), 20000);
    EXPECT_EQ(City(0).Get(CityField::aiUnlockMonth), 40);
}

// With AI option 0 a player city is protected while its owner-change stamp
// plus 1 is not below the month counter (40); other options ignore the stamp.
TEST_F(SortieAi, ProtectionStampWithOptionZero) {
    struct Case {
        int32_t option;
        int32_t stamp;
        bool attacked;
    };
    const Case cases[] = {{0, 39, false}, {0, 40, false}, {0, 38, true}, {1, 39, true}, {2, 40, true}};
    for (const Case& c : cases) {
        Reset();
        BorderOnForce1();
        Force(1).Set(ForceField::isPlayer, 1);
        Hold(3, 1);  // a second city: the last-city rule stays out of the way
        Relink();
        db->SetProgress(ProgressField::aiOption, c.option);
        City(2).Set(CityField::ownerChangeMonth, c.stamp);
        const Launches l = Run();
        EXPECT_EQ((l == Launches{{1, 2}}), c.attacked) << "option " << c.option << " stamp " << c.stamp;
    }
}

// An AI force does not take the player's last city unless it has cut-off
// cities or the AI option is not 0.
TEST_F(SortieAi, PlayersLastCity) {
    struct Case {
        int32_t option;
        bool secondCity;
        bool attacked;
    };
    const Case cases[] = {{0, false, false}, {0, true, true}, {1, false, true}};
    for (const Case& c : cases) {
        Reset();
        BorderOnForce1();
        Force(1).Set(ForceField::isPlayer, 1);
        if (c.secondCity) Hold(3, 1);
        Relink();
        db->SetProgress(ProgressField::aiOption, c.option);
        const Launches l = Run();
        EXPECT_EQ((l == Launches{{1, 2}}), c.attacked) << "option " << c.option << " second city " << c.secondCity;
    }
}

// A force with a cut-off city (6, behind force 2's city 7) attacks from a
// city that touches a reconnection city only that city; without the cut-off
// city the weakest neighbour (the unheld city 1) is taken.
TEST_F(SortieAi, CutOffForceAttacksTheReconnectionCity) {
    Treaty(0, 1, 12);  // city 1's border with force 1 does not count
    Hold(7, 2);
    City(7).Set(CityField::troops, 5000);
    Relink();
    EXPECT_EQ(Run(), (Launches{{0, 1}}));

    Reset();
    Treaty(0, 1, 12);
    Hold(7, 2);
    Hold(6, 0);
    City(7).Set(CityField::troops, 5000);
    Relink();
    ASSERT_EQ(City(6).IsCutOff(), 1);
    EXPECT_EQ(Run(), (Launches{{0, 7}}));
}

// The army test compares an army's target with the named city, which is
// none for an AI district: an army of the force in the field without a
// target blocks every candidate; one with a target does not.
TEST_F(SortieAi, ArmyTargetTestKeptAsWritten) {
    struct Case {
        int32_t target;
        size_t launched;
    };
    for (const Case c : {Case{-1, 0u}, Case{3, 1u}}) {
        Reset();
        CGunzei& army = *db->GetGunzeiElement().GetGunzei(20);
        army.Set(GunzeiField::leaderId, 0);
        army.Set(GunzeiField::districtId, 0);
        army.Set(GunzeiField::cityId, 0);
        army.Set(GunzeiField::targetCityId, c.target);
        ASSERT_EQ(army.GetForceId(), 0);
        algo.Decide(nullptr);
        EXPECT_EQ(Armies().size(), 1 + c.launched) << "army target " << c.target;
    }
}

// A player district sorties only under war policy 0 or 1; policy 1 names
// the one city it may attack.
TEST_F(SortieAi, PlayerDistrictWarPolicy) {
    struct Case {
        int32_t policy;
        int32_t named;
        Launches expected;
    };
    const Case cases[] = {{3, -1, {}}, {2, -1, {}}, {1, 7, {{0, 7}}}, {1, 1, {{0, 1}}}};
    for (const Case& c : cases) {
        Reset();
        Force(0).Set(ForceField::isPlayer, 1);
        District(0).Set(DistrictField::conquestPolicy, c.policy);
        District(0).Set(DistrictField::conquestTarget, c.named);
        ASSERT_TRUE(algo.IsPlayerDistrict());
        EXPECT_EQ(Run(), c.expected) << "policy " << c.policy << " named " << c.named;
    }
}

// Huge troops, food and parameters neither overflow nor send more than the
// source holds.
TEST_F(SortieAi, LargeFiguresDoNotOverflow) {
    City(0).Set(CityField::troops, 999999);
    District(0).Set(DistrictField::food, 10000000);
    Params({85, 84, 1172, 93}, 2147483647);
    Params({643, 644, 645, 637}, 2147483647);
    Work().forceFrontTroops[0] = 2147483647;
    Work().forceAttackableTroops[0] = 2147483647;
    algo.Decide(nullptr);
    EXPECT_GE(City(0).Get(CityField::troops), 0);
}

// Every city of the district is a source (force 0 holds the even cities,
// force 1 the odd ones): the run ends, each source sends at most one army
// and no city is attacked twice.
TEST_F(SortieAi, EveryCityASource) {
    for (int32_t c = 0; c < 8; ++c) {
        Hold(c, c % 2 == 0 ? 0 : 1);
        City(c).Set(CityField::troops, c % 2 == 0 ? 30000 : 500);
    }
    District(1).Set(DistrictField::force, 1);
    Relink();
    for (int32_t c = 0; c < 8; c += 2) Staff(c, 3);
    const Launches l = Run();
    EXPECT_FALSE(l.empty());
    std::array<int, 8> sent{}, hit{};
    for (const auto& [from, to] : l) {
        ++sent[static_cast<std::size_t>(from)];
        ++hit[static_cast<std::size_t>(to)];
    }
    for (int32_t c = 0; c < 8; ++c) {
        EXPECT_LE(sent[static_cast<std::size_t>(c)], 1) << "city " << c;
        EXPECT_LE(hit[static_cast<std::size_t>(c)], 1) << "city " << c;
    }
}

}  // namespace

namespace {

// A target too strong to take alone (its district's food bounds its defence
// at 25000 against 19000 attack troops) makes the district ask an ally that
// borders it (force 2, allied to force 0 and holding city 3) to join: a
// diplomacy unit with the joint-attack proposal and the target city. Without
// the alliance nobody is asked and nothing is launched.
TEST_F(SortieAi, StrongTargetAsksAnAlly) {
    for (const bool allied : {true, false}) {
        Reset();
        BorderOnForce1();
        Param(772, 1000);
        Param(1173, 30000);
        City(2).Set(CityField::troops, 100000);
        District(1).Set(DistrictField::food, 25000);
        Staff(2, 2);
        Hold(3, 2);
        Relink();
        Staff(3, 2);
        City(3).Set(CityField::troops, 20000);
        for (int32_t id : {0, 1, 2}) ClearTies(id);
        if (allied) {
            Treaty(0, 2, 12);
            Force(0).Set(ForceField::allianceMonths, 12, 2);
            Force(2).Set(ForceField::allianceMonths, 12, 0);
        }
        algo.Decide(nullptr);
        EXPECT_TRUE(Armies().empty());
        const std::vector<std::string> units = ListUnits();
        if (allied) {
            ASSERT_EQ(units.size(), 1u);
            EXPECT_EQ(units[0].rfind("cmd 10 home 1 target 2 members", 0), 0u) << units[0];
            const CActionUnit* unit = nullptr;
            for (uint32_t u = 0; u < CActionUnitElement::kCapacity && !unit; ++u)
                if (db->GetActionUnitElement().GetActionUnit(u)->InUse()) unit = db->GetActionUnitElement().GetActionUnit(u);
            EXPECT_EQ(unit->Get(ActionUnitField::dealValueA), 1);
            EXPECT_EQ(unit->Get(ActionUnitField::dealValueB), 2);
        } else {
            EXPECT_TRUE(units.empty());
        }
    }
}

}  // namespace

namespace {

// City 1 (force 0) against force 1's city 2, whose district's food bounds
// its defence at 15000 against 19000 attack troops: the strength test asks
// for 65000 and the ten-fold test Q fails, so the attack goes only when
// plan 6 against force 1 may help (the margin A - D = 4000 against P1164).
// The target is open to a siege, so an army chosen in mode 3 leaves.
class SortiePlan6 : public SortieAi {
protected:
    void Prepare(int32_t margin) {
        BorderOnForce1();
        Param(772, 1000);
        Param(87, 1000);
        Params({770, 773}, 0);
        Param(1164, margin);
        City(2).Set(CityField::troops, 100000);
        District(1).Set(DistrictField::food, 15000);
        Staff(2, 2);
    }
};

TEST_F(SortiePlan6, PlanSixLetsAWeakAttackGo) {
    struct Case {
        const char* what;
        int32_t margin;
        int32_t targetPlan;  // the target force's running plan (-1 none)
        bool player;         // the attacking district is the player's
        Launches expected;
    };
    const Case cases[] = {
        {"plan 6 passes", 4000, -1, false, {{1, 2}}},
        {"margin short by one", 4001, -1, false, {}},
        {"the target's force runs plan 6", 4000, 6, false, {}},
        {"the target's force runs another plan", 4000, 3, false, {{1, 2}}},
        {"no secret plans for a player district", 4000, -1, true, {}},
    };
    for (const Case& c : cases) {
        Reset();
        Prepare(c.margin);
        Force(1).Set(ForceField::activeHisaku, c.targetPlan);
        if (c.player) {
            Force(0).Set(ForceField::isPlayer, 1);
            District(0).Set(DistrictField::conquestPolicy, 0);
        }
        EXPECT_EQ(Run(), c.expected) << c.what;
    }
}

// Two officers of city 1 can go as envoy to the ally. The ally is asked by
// the best politician when it would take the request as a deal (else by the
// best leader); when it also thinks little of the force (its relation below
// P528), the one skilled at persuasion comes first among equal politicians.
TEST_F(SortieAi, EnvoyToTheAllyBestTalker) {
    struct Officer {
        int32_t leadership, politics, skill9;
    };
    struct Case {
        const char* what;
        int32_t chance;  // P646: the chance the ally's answer needs
        int32_t p528;
        Officer a, b;  // a has the lower id
        int envoy;     // 0: a, 1: b
    };
    const Case cases[] = {
        {"no deal: leadership", 1000, 0, {99, 10, 0}, {20, 99, 0}, 0},
        {"a deal: politics", -100, 0, {99, 10, 0}, {20, 99, 0}, 1},
        {"a deal, warm ally: persuasion skill ignored", -100, 0, {20, 99, 1}, {99, 99, 0}, 1},
        {"a deal, cool ally: persuasion among equals", -100, 101, {20, 99, 1}, {99, 99, 0}, 0},
        {"a deal, cool ally: politics first", -100, 101, {20, 98, 1}, {99, 99, 0}, 1},
    };
    for (const Case& c : cases) {
        Reset();
        // The figures of the goods negotiation: the force has gold and food to offer.
        const std::pair<int, int32_t> negotiation[] = {
            {366, 0},    {369, 100},  {370, 100},  {371, 0},    {367, 1000000}, {67, 1000000}, {372, 100},
            {461, 10},   {347, 10},   {348, 500},  {349, 2},    {350, 5},       {351, 10},     {359, 100},
            {360, 50},   {486, 40},   {631, 100},  {383, 100},  {384, 100},     {385, 100},    {386, 100},
            {387, 100},  {388, 100},  {642, 1},    {1176, 100}, {458, 100},     {459, 100},    {460, 100},
            {480, 1000}, {481, 1000}, {482, 1000}, {483, 1000}, {484, 1000},    {485, 1000},   {994, 10},
            {368, 0},    {355, 100}};
        for (const auto& [index, value] : negotiation) Param(index, value);
        Param(646, c.chance);
        Param(528, c.p528);
        District(0).Set(DistrictField::gold, 20000);  // something to offer
        BorderOnForce1();
        Param(772, 1000);
        Param(1173, 30000);
        City(2).Set(CityField::troops, 100000);
        District(1).Set(DistrictField::food, 25000);
        Staff(2, 2);
        Hold(3, 2);
        Relink();
        Staff(3, 2);
        City(3).Set(CityField::troops, 20000);
        for (int32_t id : {0, 1, 2}) ClearTies(id);
        Treaty(0, 2, 12);
        Force(0).Set(ForceField::allianceMonths, 12, 2);
        Force(2).Set(ForceField::allianceMonths, 12, 0);
        std::vector<int32_t> officers;
        for (int32_t id = 3; id < 1500; ++id)
            if (Person(id).IsValid() && Person(id).Get(PersonField::location) == 1 &&
                Person(id).Get(PersonField::status) == static_cast<int32_t>(PersonStatus::Serving))
                officers.push_back(id);
        ASSERT_EQ(officers.size(), 2u);
        const Officer* shape[] = {&c.a, &c.b};
        for (std::size_t i = 0; i < 2; ++i) {
            CPerson& p = Person(officers[i]);
            p.Set(PersonField::leadership, shape[i]->leadership);
            p.Set(PersonField::politics, shape[i]->politics);
            p.Set(PersonField::skills, shape[i]->skill9, 9);
            ASSERT_EQ(p.HasSkill(9), shape[i]->skill9 != 0);
        }
        algo.Decide(nullptr);
        const std::vector<std::string> units = ListUnits();
        ASSERT_EQ(units.size(), 1u) << c.what;
        const std::string expected = "cmd 10 home 1 target 2 members " + std::to_string(officers[static_cast<std::size_t>(c.envoy)]);
        EXPECT_EQ(units[0].rfind(expected, 0), 0u) << c.what << ": " << units[0];
    }
}

}  // namespace

// A force running plan 6 or 3 carries out its own part of the plan before an
// army of mode 2 or 3 leaves: the best own proposal of its officers, paid from
// its points. Another running plan, a proposal already taken, a player
// district or points below the cost leave the force's plan as it was.
TEST_F(SortiePlan6, OwnPlanRunsBeforeTheSortie) {
    struct Case {
        const char* what;
        int32_t plan;      // the force's running plan
        bool proposed;     // its own proposal already taken
        int32_t points;    // the force's plan points
        bool expectRun;
    };
    const Case cases[] = {
        {"plan 6 runs", 6, false, 1000, true},
        {"another plan", 5, false, 1000, false},
        {"proposal already taken", 6, true, 1000, false},
        {"no points", 6, false, 0, false},
    };
    for (const Case& c : cases) {
        Reset();
        Prepare(4000);
        Force(0).Set(ForceField::activeHisaku, c.plan);
        Force(0).Set(ForceField::hisakuTurns, 6);
        Force(0).Set(ForceField::hisakuProposed, c.proposed ? 1 : 0);
        Force(0).SetState(ForceStateField::hisakuTargetForce, 1);
        Force(0).SetState(ForceStateField::hisakuPoints, c.points);
        District(0).Set(DistrictField::gold, 20000);
        db->GetHisakuElement().GetHisaku(c.plan)->Set(HisakuField::stratagemSkill, 7);
        for (int p = 0; p < 1500; ++p)
            if (Person(p).GetForceId() == 0) Person(p).SetSkill(7, 1);
        const Launches armies = Run();
        EXPECT_EQ(armies, (Launches{{1, 2}})) << c.what;
        const bool ran = !c.proposed && Force(0).Get(ForceField::hisakuProposed) == 1;
        EXPECT_EQ(ran, c.expectRun) << c.what;
        if (c.expectRun) EXPECT_LT(Force(0).GetState(ForceStateField::hisakuPoints), c.points) << c.what;
        else EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuPoints), c.points) << c.what;
    }
}

namespace {

// Secret plans around an attack, on the plan-6 world (city 1 against force
// 1's city 2, chosen in mode 3 while plan 6 may help): the plan records a
// case uses are plain (named, no counter plan, the user pays the record's
// cost), and force 0's ruler, in city 0 away from the army, knows the plans
// the case gives him.
class SortieSecretPlans : public SortiePlan6 {
protected:
    void Prepare(int32_t margin = 4000) {
        SortiePlan6::Prepare(margin);
        Params({984, 709, 998, 711}, 0);
        Param(712, 2000);
        Params({917, 918}, 1000000);
        Param(765, 0);
        ruler = Force(0).Get(ForceField::ruler);
        ForgetPlans();
        Force(0).SetState(ForceStateField::hisakuPoints, 1000);
        Force(0).Set(ForceField::activeHisaku, -1);
        for (int32_t t = 0; t < 35; ++t) Force(1).Set(ForceField::techLevels, 0, t);
        for (const int32_t plan : {3, 6, 20, 22, 23, 24}) Plan(plan, plan == 3 ? 0 : 1, 100);
    }
    void Plan(int32_t id, int32_t category, int32_t cost, int32_t stratagemCost = 0) {
        CHisaku& h = *db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(id));
        h.SetText(HisakuField::name, "P");
        h.Set(HisakuField::hisakuCategory, category);
        h.Set(HisakuField::baseCost, cost);
        h.Set(HisakuField::stratagemCost, stratagemCost);
        h.Set(HisakuField::counterPlanId, -1);
        h.Set(HisakuField::stratagemSkill, FieldNoneValue(HisakuField::stratagemSkill));
        h.Set(HisakuField::duration, 6);
    }
    // Force 0's officers know no plan.
    void ForgetPlans() {
        for (int32_t id = 0; id < 1500; ++id)
            if (Person(id).IsValid() && Person(id).GetForceId() == 0)
                for (int i = 0; i < 5; ++i) Person(id).Set(PersonField::hisaku, FieldNoneValue(PersonField::hisaku), i);
    }
    // City 1 gets a third officer, and its first officer knows battle plan
    // 40 (cost 50), which an army of two units from city 1 would carry.
    void BattlePlanInSource() {
        Staff(1, 1);
        ForgetPlans();
        std::vector<int32_t> officers = SourceOfficers();
        ASSERT_EQ(officers.size(), 3u);
        for (const int32_t id : officers) Person(id).Set(PersonField::tactic, 0);
        Person(officers[0]).SetSkill(18, 1);
        Knows(officers[0], {40});
        Plan(40, 2, 50);
        db->GetHisakuElement().GetHisaku(40)->SetRaw(Byte(110), 1);
    }
    void Knows(int32_t person, const std::vector<int32_t>& plans) {
        for (std::size_t i = 0; i < plans.size() && i < 5; ++i)
            Person(person).Set(PersonField::hisaku, plans[i], static_cast<int>(i));
    }
    // The serving officers of city 1 (force 0's source).
    std::vector<int32_t> SourceOfficers() {
        std::vector<int32_t> out;
        for (int32_t id = 3; id < 1500; ++id)
            if (Person(id).IsValid() && Person(id).Get(PersonField::location) == 1 &&
                Person(id).Get(PersonField::status) == static_cast<int32_t>(PersonStatus::Serving))
                out.push_back(id);
        return out;
    }
    // The officer leaves on an action unit (he is no longer free for a command).
    void Busy(int32_t officer) {
        CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(7);
        unit.Set(ActionUnitField::command, 11);
        unit.Set(ActionUnitField::members, officer, 0);
        unit.Set(ActionUnitField::homeCity, 1);
        unit.Set(ActionUnitField::district, 0);
        Person(officer).SetLocationActionUnit(7);
    }
    int32_t ruler = -1;
};

// The plan that prepares the attack: plan 6 first, else plan 3, else the
// best of 22, 23, 24 with the first pass's bars before the second's (equal
// chances: 23, 22, 24; the target city has three officers of war ability
// P775 = 0 or more). It goes out only when the points cover the user's
// cost and, for 3 and 6, their own stratagem (at least 10); the army leaves
// in every case (the target is open to a siege).
TEST_F(SortieSecretPlans, PlanBeforeTheAttack) {
    struct Case {
        const char* what;
        std::vector<int32_t> known;
        int32_t points;
        int32_t p776, p1162, p774, p1161, p765;
        int32_t wounded;  // city 1's wounded (plan 3 brings them back)
        int32_t plan;     // the plan force 0 runs afterwards (-1 none)
        int32_t target;
    };
    const Case cases[] = {
        {"plan 6 against the target's force", {6, 3, 22}, 1000, 3, 3, 0, 0, 0, 5000, 6, 1},
        {"plan 6: the points cover its cost and its stratagem", {6}, 110, 3, 3, 0, 0, 0, 0, 6, 1},
        {"plan 6: one point short", {6}, 109, 3, 3, 0, 0, 0, 0, -1, -1},
        {"plan 3 brings city 1's wounded back", {3, 22}, 1000, 3, 3, 0, 0, 0, 5000, 3, 0},
        {"plan 3 without wounded: plan 22", {3, 22}, 1000, 3, 3, 0, 0, 0, 0, 22, 1},
        {"22 and 23 at equal chances: 23", {22, 23}, 1000, 3, 3, 0, 0, 0, 0, 23, 1},
        {"23 short of the first bar: 22", {22, 23}, 1000, 3, 3, 1, 0, 0, 0, 22, 1},
        {"both short of the first bar: 23 on the second", {22, 23}, 1000, 4, 3, 1, 0, 0, 0, 23, 1},
        {"22 short of both bars", {22}, 1000, 4, 4, 0, 0, 0, 0, -1, -1},
        {"22 on the second bar", {22}, 1000, 4, 3, 0, 0, 0, 0, 22, 1},
        {"the chance below P765", {22}, 1000, 3, 3, 0, 0, 101, 0, -1, -1},
        {"plan 24 without a technology of the target", {24}, 1000, 3, 3, 0, 0, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        Reset();
        Prepare();
        Knows(ruler, c.known);
        Force(0).SetState(ForceStateField::hisakuPoints, c.points);
        Param(775, 0);
        Param(794, 30000);
        Param(776, c.p776);
        Param(1162, c.p1162);
        Param(774, c.p774);
        Param(1161, c.p1161);
        Param(765, c.p765);
        Param(508, 100);
        Param(801, 1000);
        City(1).Set(CityField::wounded, c.wounded);
        NoCityTechs(2);
        EXPECT_EQ(Run(), (Launches{{1, 2}})) << c.what;
        EXPECT_EQ(Force(0).GetActiveHisaku(), c.plan) << c.what;
        if (c.plan >= 0) {
            EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuTargetForce), c.target) << c.what;
            EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuPoints), c.points - 100) << c.what;
        } else {
            EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuPoints), c.points) << c.what;
        }
    }
}

// A target that holds against a siege is attacked only when a plan weakens
// its force: without a plan the source waits a month.
TEST_F(SortieSecretPlans, PlanLetsTheAttackOnAStrongCityGo) {
    for (const bool known : {false, true}) {
        Reset();
        Prepare();
        if (known) Knows(ruler, {22});
        Params({775, 776}, 0);
        Param(770, 1000000);  // the target's wounded never reach it: no siege
        const Launches armies = Run();
        EXPECT_EQ(armies, known ? (Launches{{1, 2}}) : Launches{}) << known;
        EXPECT_EQ(City(1).Get(CityField::aiUnlockMonth), known ? 40 : 41) << known;
    }
}

// An army short of the ten-fold test against a target no plan weakens needs
// the battle plan it would carry paid: officer X of city 1 knows battle
// plan 40 (cost 50). Points of 49 make the source wait; 50, a target's
// force under plan 22 or an attack that passes the test let it go.
TEST_F(SortieSecretPlans, ArmyWaitsForItsBattlePlansPrice) {
    struct Case {
        const char* what;
        int32_t points;
        bool weakened;
        bool tenFold;
        bool launched;
    };
    const Case cases[] = {
        {"one point short", 49, false, false, false},
        {"the price", 50, false, false, true},
        {"the target's force under plan 22", 0, true, false, true},
        {"the attack passes the ten-fold test", 0, false, true, true},
    };
    for (const Case& c : cases) {
        Reset();
        Prepare();
        BattlePlanInSource();
        Force(0).SetState(ForceStateField::hisakuPoints, c.points);
        if (c.weakened) {
            Force(2).Set(ForceField::activeHisaku, 22);
            Force(2).Set(ForceField::hisakuTurns, 3);
            Force(2).SetState(ForceStateField::hisakuTargetForce, 1);
            RecomputeForceDependencies(*db);
            ASSERT_TRUE(Force(1).IsUnderHisaku(22));
        }
        if (c.tenFold) Params({772, 87}, 100);
        const Launches armies = Run();
        EXPECT_EQ(armies, c.launched ? (Launches{{1, 2}}) : Launches{}) << c.what;
        if (!c.launched) {
            EXPECT_EQ(City(1).Get(CityField::aiUnlockMonth), 41) << c.what;
            EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuUnlock), 41) << c.what;
        }
    }
}

// A source whose officers are not all free waits, but plan 20 may go out
// against the target's force first: not while that force runs plan 20
// itself, without a user or his cost in points, nor while the force's own
// plan 20 against it already leaves a city open to a siege; a target that
// holds the siege needs many wounded and troops and the plan's skill.
TEST_F(SortieSecretPlans, PlanTwentyWhileTheSourceWaits) {
    struct Case {
        const char* what;
        bool known;
        int32_t points;
        int32_t targetPlan;  // force 1's running plan
        bool running;        // force 0 already runs plan 20 against force 1
        bool holds;          // the target holds the siege
        bool skill;          // force 0 has the plan's skill
        bool issued;
    };
    const Case cases[] = {
        {"plan 20 against the target's force", true, 1000, -1, false, false, false, true},
        {"the target's force runs plan 20", true, 1000, 20, false, false, false, false},
        {"no user", false, 1000, -1, false, false, false, false},
        {"points below its cost", true, 99, -1, false, false, false, false},
        {"its own plan 20 already leaves a city open", true, 1000, -1, true, false, false, false},
        {"a strong target without the skill", true, 1000, -1, false, true, false, false},
        {"a strong target with the skill", true, 1000, -1, false, true, true, true},
    };
    for (const Case& c : cases) {
        Reset();
        Prepare();
        Staff(1, 1);
        ForgetPlans();
        Busy(SourceOfficers()[0]);
        Relink();
        if (c.known) Knows(ruler, {20});
        Force(0).SetState(ForceStateField::hisakuPoints, c.points);
        Force(1).Set(ForceField::activeHisaku, c.targetPlan);
        if (c.running) {
            Force(0).Set(ForceField::activeHisaku, 20);
            Force(0).Set(ForceField::hisakuTurns, 3);
            Force(0).SetState(ForceStateField::hisakuTargetForce, 1);
        }
        if (c.holds) {
            Param(770, 1000);
            Param(771, 0);
            Param(773, 1000000);
            City(2).Set(CityField::wounded, 1000);
        }
        if (c.skill) {
            db->GetHisakuElement().GetHisaku(20)->Set(HisakuField::stratagemSkill, 7);
            Person(ruler).SetSkill(7, 1);
        }
        Force(0).SetState(ForceStateField::hisakuUses, 0);
        EXPECT_TRUE(Run().empty()) << c.what;
        EXPECT_EQ(City(1).Get(CityField::aiUnlockMonth), 41) << c.what;
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuUses), c.issued ? 40 : 0) << c.what;
        if (c.issued) {
            EXPECT_EQ(Force(0).Get(ForceField::activeHisaku), 20) << c.what;
            EXPECT_EQ(Force(0).Get(ForceField::hisakuTurns), 6) << c.what;
            EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuTargetForce), 1) << c.what;
        } else {
            EXPECT_EQ(Force(0).Get(ForceField::hisakuTurns), c.running ? 3 : 0) << c.what;
        }
    }
}

// The force's own part of plan 6 leaves the army's price paid (the own
// stratagem costs 30, the army's battle plan 50); that of plan 3 is an own
// stratagem only while city 1's officers could lead what the plan brings
// back (no ally to give troops, so no support proposal qualifies).
TEST_F(SortieSecretPlans, OwnPartOfThePlanBeforeTheArmy) {
    struct Case {
        const char* what;
        int32_t plan;
        int32_t points;
        int32_t p801;
        bool runs;
    };
    const Case cases[] = {
        {"plan 6: stratagem and price covered", 6, 80, 1000, true},
        {"plan 6: the price left unpaid", 6, 79, 1000, false},
        {"plan 3: the officers could lead the wounded brought back", 3, 1000, 1000, true},
        {"plan 3: too few wounded to matter", 3, 1000, 1000000, false},
    };
    for (const Case& c : cases) {
        Reset();
        Prepare();
        if (c.plan == 6) BattlePlanInSource();
        Plan(c.plan, c.plan == 3 ? 0 : 1, 0, 30);
        Param(821, 0);
        Param(508, 100);
        Param(794, 30000);
        Param(801, c.p801);
        City(1).Set(CityField::wounded, 5000);
        Force(0).Set(ForceField::activeHisaku, c.plan);
        Force(0).Set(ForceField::hisakuTurns, 6);
        Force(0).Set(ForceField::hisakuProposed, 0);
        Force(0).SetState(ForceStateField::hisakuTargetForce, c.plan == 3 ? 0 : 1);
        Force(0).SetState(ForceStateField::hisakuPoints, c.points);
        db->GetHisakuElement().GetHisaku(c.plan)->Set(HisakuField::stratagemSkill, 7);
        for (int p = 0; p < 1500; ++p)
            if (Person(p).GetForceId() == 0) Person(p).SetSkill(7, 1);
        EXPECT_EQ(Run(), (Launches{{1, 2}})) << c.what;
        EXPECT_EQ(Force(0).Get(ForceField::hisakuProposed) == 1, c.runs) << c.what;
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuPoints), c.runs ? c.points - 30 : c.points) << c.what;
    }
}

// Plan 3 also goes out when an ally (force 2, by treaty) would give the
// force troops when city 1's best talker asks: on the chance of the
// negotiation against P646, without a draw. Without that, plan 22.
TEST_F(SortieSecretPlans, PlanThreeOnAnAllysTroops) {
    for (const int32_t chance : {-100, 1000}) {
        Reset();
        Prepare();
        const std::pair<int, int32_t> negotiation[] = {
            {366, 0},    {369, 100},  {370, 100},  {371, 0},    {367, 1000000}, {67, 1000000}, {372, 100},
            {461, 10},   {347, 10},   {348, 500},  {349, 2},    {350, 5},       {351, 10},     {359, 100},
            {360, 50},   {486, 40},   {631, 100},  {383, 100},  {384, 100},     {385, 100},    {386, 100},
            {387, 100},  {388, 100},  {642, 1},    {1176, 100}, {458, 100},     {459, 100},    {460, 100},
            {480, 1000}, {481, 1000}, {482, 1000}, {483, 1000}, {484, 1000},    {485, 1000},   {994, 10},
            {368, 0},    {355, 100}};
        for (const auto& [index, value] : negotiation) Param(index, value);
        Param(646, chance);
        Param(368, 100000);  // force 2 can spare troops
        Params({775, 776}, 0);
        District(0).Set(DistrictField::gold, 20000);  // something to offer
        City(5).Set(CityField::troops, 50000);
        City(1).Set(CityField::wounded, 0);  // nothing for plan 3 to bring back
        Param(801, 1000);
        for (int32_t id : {0, 1, 2}) ClearTies(id);
        Treaty(0, 2, 12);
        Force(0).Set(ForceField::allianceMonths, 12, 2);
        Force(2).Set(ForceField::allianceMonths, 12, 0);
        Knows(ruler, {3, 22});
        EXPECT_EQ(Run(), (Launches{{1, 2}})) << chance;
        EXPECT_EQ(Force(0).GetActiveHisaku(), chance < 0 ? 3 : 22) << chance;
    }
}

// A target that holds against a siege, attacked with plan 6: when force 1's
// ruler counters the plan (a contest rate of 100), the army goes only when
// the strength test passes; a plan that went through lets it go.
TEST_F(SortieSecretPlans, CounteredPlanSixNeedsTheStrengthTest) {
    struct Case {
        const char* what;
        bool counter;
        int32_t p87;  // 1000: the strength test fails, 100: it passes
        bool launched;
    };
    const Case cases[] = {
        {"countered, strength test fails", true, 1000, false},
        {"countered, strength test passes", true, 100, true},
        {"went through", false, 1000, true},
    };
    for (const Case& c : cases) {
        Reset();
        Prepare();
        Param(770, 1000000);  // no siege
        Param(87, c.p87);
        Params({754, 755}, 100);
        Knows(ruler, {6});
        const int32_t rival = Force(1).Get(ForceField::ruler);
        for (int i = 0; i < 5; ++i) Person(rival).Set(PersonField::hisaku, FieldNoneValue(PersonField::hisaku), i);
        Person(rival).Set(PersonField::hisaku, 50, 0);
        Force(1).SetState(ForceStateField::hisakuPoints, 2000);
        db->GetHisakuElement().GetHisaku(6)->Set(HisakuField::counterPlanId, c.counter ? 50 : -1);
        const Launches armies = Run();
        EXPECT_EQ(armies, c.launched ? (Launches{{1, 2}}) : Launches{}) << c.what;
        EXPECT_EQ(Force(0).GetActiveHisaku(), c.counter ? -1 : 6) << c.what;
        EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuPoints), 900) << c.what;
    }
}

// Plan 6 against a force that counters it at even odds (the roll draws
// from the shared generator), then the army: two runs from one state leave
// byte-equal save bodies.
TEST_F(SortieSecretPlans, TwoRunsFromOneStateGiveOneSaveBody) {
    Prepare();
    Params({754, 755}, 50);
    Knows(ruler, {6});
    const int32_t rival = Force(1).Get(ForceField::ruler);
    for (int i = 0; i < 5; ++i) Person(rival).Set(PersonField::hisaku, FieldNoneValue(PersonField::hisaku), i);
    Person(rival).Set(PersonField::hisaku, 50, 0);
    Force(1).SetState(ForceStateField::hisakuPoints, 2000);
    db->GetHisakuElement().GetHisaku(6)->Set(HisakuField::counterPlanId, 50);
    const std::vector<uint8_t> start = SaveBodyBytes(*db);
    EXPECT_EQ(Run(), (Launches{{1, 2}}));
    EXPECT_EQ(Force(0).GetState(ForceStateField::hisakuPoints), 900);
    const std::vector<uint8_t> first = SaveBodyBytes(*db);
    ASSERT_TRUE(RestoreSaveBody(*db, start));
    EXPECT_EQ(Run(), (Launches{{1, 2}}));
    const std::vector<uint8_t> second = SaveBodyBytes(*db);
    ASSERT_EQ(first.size(), second.size());
    const std::size_t at = FirstDifferentByte(first, second);
    EXPECT_EQ(at, first.size()) << "the bodies differ from byte " << at;
}

}  // namespace
