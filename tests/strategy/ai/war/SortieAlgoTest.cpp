// The sortie decision on the ring world (0-1-2-...-7-0): force 0 holds city
// 0, force 1 city 2 and force 2 city 5; the other cities are unheld. Each
// case changes one thing and records the armies that leave.
#include <gtest/gtest.h>

#include "rules/core/SharedQueries.h"
#include "tests/strategy/ai/war/WarWorld.h"

namespace {

using Launches = std::vector<std::pair<int32_t, int32_t>>;

class SortieAi : public WarWorld {
protected:
    void SetUp() override {
        WarWorld::SetUp();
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
