// The sortie decision on the ring world (0-1-2-...-7-0): force 0 holds city
// 0, force 1 city 2 and force 2 city 5; the other cities are unheld. Each
// case changes one thing and records the armies that leave.
#include <gtest/gtest.h>

#include "data/Force.h"
#include "data/RuleTables.h"
#include "rules/core/SharedQueries.h"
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
