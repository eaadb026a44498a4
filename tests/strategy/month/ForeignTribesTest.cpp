/*
 * Sets up small synthetic worlds and one standard world, fixes the tribes' chances through
 * numbered parameters and the invasion table, then runs either the whole tribes' month or single
 * rules such as launching, marching and withdrawing. Results are read back from the army, tribe,
 * city and person records and from the recorded messages, sounds and map calls. Chances are mostly
 * set to 0 or 100, so that one rule at a time decides the outcome. Setup order matters: a world is
 * rebuilt before its counters and tables are set, and an army is launched before it can march,
 * raid or go home. The last fixture compares two complete runs instead of single results.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/records/Army.h"
#include "data/records/Person.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "strategy/month/ForeignArmyAtCity.h"
#include "strategy/month/MonthEnd.h"
#include "strategy/month/TribeCommon.h"
#include "tests/strategy/month/TribeWorld.h"
#include "tools/world/SampleText.h"

namespace {

class ForeignTribesMonth : public TribeWorld {
protected:
    // The army ids of the tribes are their foreign forces' ids in this world.
    bool InField(int a) { return Army(a).IsInField(); }
    // The field works as a countdown in months: the tribes' month lowers it by one and stops at 0,
    // a launch sets it to 12, and a withdrawal sets it from parameter 1022, at most 15.
    int32_t Timer(int t) { return Tribe(t).Get(ForeignerField::requiredValue); }
    // No gift, tribute, withdrawal or resupply: the army only stands and raids.
    void QuietArmies() {
        SetParams(647, 659, 0);  // withdrawal chances
        SetParams(661, 664, 0);  // gift chances
        SetParam(660, 0);        // resupply
        SetParam(777, 0);        // approaches
    }
    // A month counter of the second year or later whose month is the given one.
    void SetMonthOf(int month) {
        // Twelve consecutive counters cover one whole year, so the wanted month turns up without
        // assuming where the calendar starts. Beginning at 24 also keeps clear of the first year,
        // in which no invasion or approach happens.
        for (int32_t m = 24; m < 36; ++m) {
            SetMonths(m);
            if (db->GetCurrentMonth() == month) return;
        }
        // FAIL returns from this helper only. The calling test is marked as failed but carries on,
        // with the counter left at 35.
        FAIL() << "no counter gives month " << month;
    }
};

TEST_F(ForeignTribesMonth, TheFirstYearRunsTimersStandingAndCooldownOnly) {
    // Counter 5 lies in the first year. The invasion and approach chances below are all 100, so a
    // quiet month can only come from the first-year rule and not from luck.
    SetMonths(5);
    SetParam(828, 7);
    SetParam(676, 100);
    SetParam(777, 100);
    ForeignInvasionTable sure{};
    sure.fill(100);
    SetForeignTribeInvasionTable(sure);
    Tribe(2).Set(ForeignerField::requiredValue, 4);
    // Close enough to the limit to show the cap: 98 + 7 would be 105, and the test expects 100.
    Tribe(3).Set(ForeignerField::standing, 98, 1);
    db->SetProgress(ProgressField::tribeApproachCooldown, 3);
    const int32_t before0 = Standing(0, 0), before1 = Standing(1, 0);

    RunForeignTribesMonth(*db, &map);

    EXPECT_EQ(Timer(2), 3);
    EXPECT_EQ(Timer(1), 0);  // never below 0
    EXPECT_EQ(Standing(0, 0), before0);  // foreign force 0 gains no standing
    // The exact sum holds only while the starting standing is 93 or less; above that the cap at
    // 100 would cut the gain short.
    EXPECT_EQ(Standing(1, 0), before1 + 7);
    EXPECT_EQ(Standing(3, 1), 100);  // kept within 0-100
    EXPECT_EQ(Standing(1, 5), 0);    // forces that do not exist gain nothing
    EXPECT_EQ(db->GetProgress(ProgressField::tribeApproachCooldown), 2);
    for (int a = 0; a < 6; ++a) {
        EXPECT_FALSE(InField(a));
        // A record whose army has not taken the field keeps 255 in its marker, so this also
        // catches a launch that was only half done.
        EXPECT_EQ(Army(a).Get(ForeignerGunzeiField::marker), 255);
    }
    EXPECT_TRUE(messages.entries.empty());  // no approach, no invasion in the first year
    // The markers are redrawn once even though no army moved, and nothing else on the map is
    // touched.
    EXPECT_EQ(map.Names(), std::vector<std::string>{"RedrawArmyMarkers"});
}

// The month end runs the tribes' month as one of its steps: their timers run
// down and their standing grows once per month end.
TEST_F(ForeignTribesMonth, TheMonthEndRunsTheTribesMonth) {
    // The month end advances the calendar before the tribes' step, so the tribes see counter 6.
    // That is still the first year, and no launch can overwrite the timer with 12.
    SetMonths(5);
    SetParam(828, 7);
    Tribe(2).Set(ForeignerField::requiredValue, 4);
    const int32_t before = Standing(1, 0);

    ProcessMonthEnd(*db, &map);

    EXPECT_EQ(Timer(2), 3);
    EXPECT_EQ(Standing(1, 0), std::min(before + 7, 100));
}

TEST_F(ForeignTribesMonth, InvasionsComeOnlyInQuarterMonthsWhileNoArmyIsOut) {
    struct Case {
        int month;
        bool otherArmyOut;
        bool invades;
    };
    // Month 1 fails the quarter test (1 % 3 is 1), month 3 passes it with the field empty, and
    // month 6 passes it but is held back by the army already out.
    for (const Case c : {Case{1, false, false}, Case{3, false, true}, Case{6, true, false}}) {
        SCOPED_TRACE(c.month);
        // Each case needs a fresh world. The army launched in the month 3 case would otherwise
        // still be out in the month 6 case and block the invasion for the wrong reason.
        Rebuild();
        // The invader is the tribe whose area is a city of force 1 (tribe t's area is city t).
        const int32_t t = CityOf(1, 1);
        ASSERT_GT(t, 0);
        SetParam(676, 100);
        ForeignInvasionTable table{};
        // The table holds four chances per tribe, starting at 4 * t: tribe 2 owns entries 8 to 11.
        // All other entries stay 0, so no other tribe can invade first and take the place of the
        // expected army.
        for (int s = 0; s < 4; ++s) table[static_cast<std::size_t>(4 * t + s)] = 100;
        SetForeignTribeInvasionTable(table);
        QuietArmies();
        SetMonthOf(c.month);
        // Any tribe but the invader will do as the army already out: tribe 4, or tribe 5 when the
        // invader is 4 itself.
        const int32_t other = t == 4 ? 5 : 4;
        if (c.otherArmyOut) {
            ASSERT_TRUE(LaunchForeignArmy(*db, other, other));
        }
        RunForeignTribesMonth(*db, nullptr);
        EXPECT_EQ(InField(t), c.invades);
        if (c.invades) {
            EXPECT_EQ(tribe::ArmyCity(Army(t)), t);  // the only city of its area
            // A full 12 also fixes the order inside the month: timers run down before the
            // invasion. The other way round, this would read 11.
            EXPECT_EQ(Timer(t), 12);
            const std::vector<std::string> ids = Ids();
            EXPECT_NE(std::find(ids.begin(), ids.end(), "m11311"), ids.end());
        }
    }
}

TEST_F(ForeignTribesMonth, ALaunchFormsTheArmyAroundTheRuler) {
    SetMonths(30);
    // Read before the launch, because forming the army adds to the district's food.
    const int32_t food = ForeignDistrict(1).Get(ForeignerDistrictField::food);
    ASSERT_TRUE(LaunchForeignArmy(*db, 1, 1));
    const CForeignerGunzei& army = Army(1);
    EXPECT_TRUE(army.IsInField());
    EXPECT_EQ(army.Get(ForeignerGunzeiField::leaderId), TribeRuler(1));
    // The ruler is both the leader and the first unit, so he takes one of the ten slots and counts
    // towards the wanted number of officers.
    EXPECT_EQ(army.Get(ForeignerGunzeiField::unitIds, 0), TribeRuler(1));
    EXPECT_EQ(tribe::ArmyCity(army), 1);
    EXPECT_EQ(army.Get(ForeignerGunzeiField::foreignDistrictId), 1);
    // An army launched without a contract has no target city, which is stored as -1.
    EXPECT_EQ(army.Get(ForeignerGunzeiField::targetCityId), -1);
    const int32_t wanted = ForeignArmyOfficerCount(*db, 1);
    int units = 0;
    // An empty slot holds a negative id, so officers are counted by sign; 0 is a valid person id.
    for (int s = 0; s < 10; ++s) units += army.Get(ForeignerGunzeiField::unitIds, s) >= 0 ? 1 : 0;
    EXPECT_EQ(units, wanted);
    const int32_t armyFood = army.Get(ForeignerGunzeiField::amount12);
    // Amount14 is the army's food plus its troops, cut off at 800000. The launch food is capped
    // separately at 30000, so an army with 45000 food records 30000 there.
    EXPECT_EQ(army.Get(ForeignerGunzeiField::amount14), std::min(armyFood + army.SumButaiTroops(*db), 800000));
    EXPECT_EQ(army.Get(ForeignerGunzeiField::launchFood), std::min(armyFood, 30000));
    // The district gains a tenth of amount14, rounded down: 50009 adds 5000. Multiplying first
    // keeps the digits, and even the cap gives only 8000000, well inside 32 bits.
    EXPECT_EQ(ForeignDistrict(1).Get(ForeignerDistrictField::food),
              food + army.Get(ForeignerGunzeiField::amount14) * 10 / 100);
    EXPECT_EQ(Timer(1), 12);
    // A person's location encodes the place type as a base code plus the id, here foreign army 1.
    // After a withdrawal the ruler reads as foreign city 1 in the same way.
    EXPECT_EQ(Person(TribeRuler(1)).Get(PersonField::location), PlaceCode::kForeignArmy + 1);
}

TEST_F(ForeignTribesMonth, ALaunchWithoutOfficersFormsNothingAndAnnouncesNothing) {
    SetParam(676, 100);
    ForeignInvasionTable table{};
    for (int s = 0; s < 4; ++s) table[static_cast<std::size_t>(4 * 1 + s)] = 100;
    SetForeignTribeInvasionTable(table);
    // Tribe 1 has nobody but its ruler: its serving officers and reserve are gone.
    for (int id = 1350; id < 1410; ++id)
        if (id != TribeRuler(1) && Person(id).HasTribeFlag(1)) Person(id).Set(PersonField::status, 5);
    const int32_t food = ForeignDistrict(1).Get(ForeignerDistrictField::food);
    EXPECT_FALSE(LaunchForeignArmy(*db, 1, 1));
    // Month 0 is a quarter month and tribe 1's chances are 100, so the monthly path does try the
    // launch that was just refused when called directly.
    SetMonthOf(0);
    RunForeignTribesMonth(*db, &map);
    EXPECT_FALSE(InField(1));
    // A refused launch must leave no trace: the timer is not set to 12 and the district's food is
    // unchanged.
    EXPECT_EQ(Timer(1), 0);
    EXPECT_EQ(ForeignDistrict(1).Get(ForeignerDistrictField::food), food);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ForeignTribesMonth, AnInvasionOfThePlayersCityIsAnnouncedAndExplainedOnce) {
    SetMonths(30);
    // Tribe t's area in this world is city t.
    const int32_t c = CityOf(0);
    ASSERT_GE(c, 0);
    ASSERT_TRUE(LaunchForeignArmy(*db, c, c));
    AnnounceForeignInvasion(*db, c, c, &map);
    // The repeated call separates what happens every time from what happens once: both messages,
    // sound 22 and the blinking city come twice, the advisor's m11343 a single time.
    AnnounceForeignInvasion(*db, c, c, &map);
    const std::vector<std::string> ids = Ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "m11310"), 2);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "m11311"), 2);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "m11343"), 1);  // the advisor explains once per game
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{22, 22}));
    EXPECT_EQ(map.Names(), (std::vector<std::string>{"BlinkCity", "BlinkCity"}));
}

TEST_F(ForeignTribesMonth, RaidsCostEightyToOneHundredTwentyAndNeverGoBelowZero) {
    QuietArmies();
    // 999 is one below the 1000 at which the marching test expects tribes to leave a city alone;
    // 95 and 0 are below the largest possible loss.
    for (int32_t start : {999, 700, 95, 0}) {
        // All three counters lie past the first year and fall in months 2, 7 and 2, none of them a
        // quarter month, so only the standing army can change the city.
        for (int32_t months : {14, 19, 26}) {
            SCOPED_TRACE(std::to_string(start) + "/" + std::to_string(months));
            Rebuild();
            QuietArmies();
            SetMonths(months);
            // A city of the computer's force: no tribute is asked there.
            const int32_t c = CityOf(1);
            ASSERT_GE(c, 0);
            Tribe(c).Set(ForeignerField::standing, 0, 1);
            ASSERT_TRUE(LaunchForeignArmy(*db, c, c));
            // Set after the launch, so that the raid meets exactly this value whatever the launch
            // itself did to the city.
            City(c).Set(CityField::publicOrder, start);
            const int32_t before = Value(c);
            RunForeignTribesMonth(*db, nullptr);
            const int32_t loss = before - Value(c);
            EXPECT_GE(Value(c), 0);
            if (before >= 120) {
                // A starting value of 700 must therefore end between 580 and 620.
                EXPECT_GE(loss, 80);
                EXPECT_LE(loss, 120);
            } else {
                EXPECT_EQ(Value(c), 0);
            }
        }
    }
}

TEST_F(ForeignTribesMonth, AWithdrawalSendsEveryoneHomeAndClearsTheContract) {
    SetMonths(30);
    SetParam(1022, 40);  // clamped to the timer's 15
    // A free officer of tribe 1's people waits in its area city: he is recruited.
    int32_t local = -1;
    for (int id = 0; id < 24 && local < 0; ++id)
        if (Person(id).GetStatus() == 2) local = id;
    ASSERT_GE(local, 0);
    Person(local).SetTribeFlag(1, true);
    Person(local).Set(PersonField::location, 1);
    // The request and the blocked flag get real values first; otherwise finding them cleared at
    // the end would prove nothing.
    ForeignForce(1).SetState(ForceStateField::requestForce, 1);
    ForeignForce(1).SetState(ForceStateField::requestTargetCity, 3);
    Tribe(1).Set(ForeignerField::callBlocked, 1);
    SetParam(1152, 0);  // six officers wanted, whoever holds the city
    SetParam(1140, 6);
    ASSERT_TRUE(LaunchForeignArmy(*db, 1, 1));
    // Confirms that the launch really recruited the local officer. Without this, the later check
    // that he is no longer listed could pass trivially.
    ASSERT_TRUE(Tribe(1).HasLocalOfficer(local));
    // The members are copied out before the withdrawal, since the army record cannot be relied on
    // for them once the army has left the field.
    std::vector<int32_t> leaders;
    for (int s = 0; s < 10; ++s)
        if (const int32_t u = Army(1).Get(ForeignerGunzeiField::unitIds, s); u >= 0) leaders.push_back(u);

    AnnounceForeignArmyWithdrawal(*db, 1, 0);
    WithdrawForeignArmy(*db, 1, &map);

    EXPECT_FALSE(Army(1).IsInField());
    EXPECT_EQ(Person(TribeRuler(1)).GetStatus(), 3);
    EXPECT_EQ(Person(TribeRuler(1)).Get(PersonField::location), PlaceCode::kForeignCity + 1);
    for (const int32_t id : leaders) {
        if (id == TribeRuler(1)) continue;
        // Three fates are told apart: the ruler returns to the tribe's city, the tribes' own
        // officers get status 5, and the recruited local goes back to city 1 where he was found.
        if (id >= 1350 && id <= 1409) {
            EXPECT_EQ(Person(id).GetStatus(), 5) << id;  // the tribes' own officers leave the game
        } else if (id == local) {
            EXPECT_EQ(Person(id).Get(PersonField::location), 1);
        }
    }
    EXPECT_FALSE(Tribe(1).HasLocalOfficer(local));
    // The district ends with no gold and no food, including the food that the launch had added.
    EXPECT_EQ(ForeignDistrict(1).Get(ForeignerDistrictField::gold), 0);
    EXPECT_EQ(ForeignDistrict(1).Get(ForeignerDistrictField::food), 0);
    // 127 is the empty value for both request fields, as 0 is a valid force and city number.
    EXPECT_EQ(ForeignForce(1).GetState(ForceStateField::requestForce), 127);
    EXPECT_EQ(ForeignForce(1).GetState(ForceStateField::requestTargetCity), 127);
    EXPECT_EQ(Tribe(1).Get(ForeignerField::callBlocked), 0);
    EXPECT_EQ(Timer(1), 15);
    EXPECT_EQ(map.Names(), std::vector<std::string>{"RefreshLabels"});
    EXPECT_NE(std::find(Ids().begin(), Ids().end(), "m11337"), Ids().end());
}

TEST_F(ForeignTribesMonth, TheTribesOwnOfficersOfAWithdrawnArmyLeaveTheirCitysRoster) {
    SetMonths(30);
    ForeignForce(1).SetState(ForceStateField::requestForce, 1);
    ForeignForce(1).SetState(ForceStateField::requestTargetCity, 3);
    Tribe(1).Set(ForeignerField::callBlocked, 1);
    SetParam(1152, 0);
    SetParam(1140, 6);
    ASSERT_TRUE(LaunchForeignArmy(*db, 1, 1));
    CForeignerCity& home = *db->GetForeignerCityElement().GetForeignerCity(1);
    std::vector<int32_t> own;
    for (int s = 0; s < 10; ++s) {
        const int32_t u = Army(1).Get(ForeignerGunzeiField::unitIds, s);
        // The ruler is left out because he returns home and stays on the roster, which is checked
        // separately at the end.
        if (u >= 1350 && u <= 1409 && u != TribeRuler(1) && home.HasOfficer(u)) own.push_back(u);
    }
    // With an empty list the loop below would run no checks and the test would pass without
    // testing anything.
    ASSERT_FALSE(own.empty()) << "the army's own officers stand on the tribe city's roster while they march";

    AnnounceForeignArmyWithdrawal(*db, 1, 0);
    WithdrawForeignArmy(*db, 1, &map);

    for (const int32_t id : own) {
        EXPECT_EQ(Person(id).GetStatus(), 5) << id;
        // Every tribe city is searched, not just the home city, so an officer who has left the
        // game cannot linger on some other roster.
        for (uint32_t c = 0; c < CForeignerCityElement::kCapacity; ++c)
            EXPECT_FALSE(db->GetForeignerCityElement().GetForeignerCity(c)->HasOfficer(id)) << id << " in " << c;
    }
    EXPECT_TRUE(home.HasOfficer(TribeRuler(1))) << "the ruler goes home";
}

TEST_F(ForeignTribesMonth, AHiredArmyIsNotRelaunchedWhereAnotherTribeStands) {
    SetMonths(13);  // not a quarter month: no invasion
    QuietArmies();
    ASSERT_NE(db->GetCurrentMonth() % 3, 0);
    ASSERT_TRUE(LaunchForeignArmy(*db, 4, 4));
    Army(4).Set(ForeignerGunzeiField::targetCityId, 4);
    // These four lines make tribe 1 a hired tribe: its call is blocked, force 0 has hired it, and
    // the contract points at city 4, where army 4 already stands.
    Tribe(1).Set(ForeignerField::callBlocked, 1);
    ForeignForce(1).SetState(ForceStateField::requestForce, 0);
    SetContractTargetCity(*db, 1, 4);
    RunForeignTribesMonth(*db, nullptr);
    EXPECT_FALSE(InField(1));
    // Once the other army has gone, the hired one takes the field at the target.
    AnnounceForeignArmyWithdrawal(*db, 4, 0);
    WithdrawForeignArmy(*db, 4, nullptr);
    Tribe(1).Set(ForeignerField::callBlocked, 1);
    RunForeignTribesMonth(*db, nullptr);
    EXPECT_TRUE(InField(1));
    // The army appears at the contract's target, city 4, and not in city 1 of its own area.
    EXPECT_EQ(tribe::ArmyCity(Army(1)), 4);
}

TEST_F(ForeignTribesMonth, AnArmyMarchesToTheWeakestHeldCityOfItsArea) {
    SetMonths(30);
    // Tribe 0's area in a six-city world is city 0 alone; give it city 3 too.
    Tribe(0).Set(ForeignerField::cityFlags, 1, 3);
    City(0).Set(CityField::publicOrder, 900);
    City(3).Set(CityField::publicOrder, 400);
    ASSERT_TRUE(LaunchForeignArmy(*db, 0, 0));
    // The weakest city is the one with the lowest public order: 400 in city 3 beats 900 in city 0,
    // where the army already stands.
    EXPECT_EQ(ChooseNextArmyCity(*db, 0), 3);
    MoveForeignArmy(*db, 0, &map);
    EXPECT_EQ(tribe::ArmyCity(Army(0)), 3);
    // The march, the tribe's figure walking there, and the blink of the goal.
    EXPECT_EQ(map.Names(), (std::vector<std::string>{"DrawMarch", "AnimateTribeMove", "BlinkCity"}));
    EXPECT_EQ(map.calls[0].args, (std::vector<int>{0, 3}));
    EXPECT_EQ(map.calls[1].args, (std::vector<int>{0, 0, 3}));
    // A city the tribes leave alone is never a goal.
    City(0).Set(CityField::publicOrder, 1000);
    City(3).Set(CityField::publicOrder, 1000);
    // With both cities at 1000 no goal is left, which is reported as -1 and not as the army's
    // present city.
    EXPECT_EQ(ChooseNextArmyCity(*db, 0), -1);
}

TEST_F(ForeignTribesMonth, AFulfilledContractSendsTheArmyHome) {
    SetMonths(13);
    QuietArmies();
    // The city already belongs to force 1, the same force that is named as the hirer below, so the
    // contract counts as fulfilled from the start.
    const int32_t c = CityOf(1);
    ASSERT_TRUE(LaunchForeignArmy(*db, c, c));
    ForeignForce(c).SetState(ForceStateField::requestForce, 1);
    SetContractTargetCity(*db, c, c);
    Tribe(c).Set(ForeignerField::callBlocked, 1);
    // The random withdrawal chances are 0, so only the fulfilled contract can send the army home
    // in this month.
    RunForeignTribesMonth(*db, nullptr);
    EXPECT_FALSE(InField(c));
    EXPECT_EQ(Tribe(c).Get(ForeignerField::callBlocked), 0);
}

TEST(ForeignTribeTable, AMissingResourceLeavesEveryChanceAtZero) {
    // The table is shared by the whole program, so a copy is kept and put back. The checks use
    // EXPECT, which carries on after a failure, so the restore still runs.
    const ForeignInvasionTable old = GetForeignTribeInvasionTable();
    ForeignInvasionTable some{};
    // Filled with 9 so that zeros afterwards show the failed load cleared the table and did not
    // just leave it as it was.
    some.fill(9);
    SetForeignTribeInvasionTable(some);
    EXPECT_FALSE(LoadForeignTribeInvasionTable());
    for (const uint8_t c : GetForeignTribeInvasionTable()) EXPECT_EQ(c, 0);
    SetForeignTribeInvasionTable(old);
}

}  // namespace

namespace {

// Three years of the tribes on the standard world, with every chance of the
// month switched on.
class ForeignTribesStandardWorld : public TribeWorld {
protected:
    void Start() {
        BuildWorld(StandardWorldOptions(), true);
        Force(0).Set(ForceField::isPlayer, 1);
        SetParam(676, 100);  // invasions
        SetParam(777, 60);   // approaches
        SetParam(828, 1);    // standing growth
        SetParams(647, 659, 8);
        SetParams(661, 664, 30);
        SetParam(660, 50);
        SetParam(1022, 6);
        SetParam(1021, 4);
        SetParam(1152, 0);
        SetParam(1140, 5);
        SetParams(935, 966, 3);
        SetParams(1174, 1175, 1);
        SetParams(920, 933, 20);
        SetParams(666, 675, 1);
        SetParams(967, 974, 50);
        ForeignInvasionTable table{};
        table.fill(60);
        SetForeignTribeInvasionTable(table);
        messages.defaultAnswer = 1;
    }
    // What the tribes' month touches, as one list of values.
    std::vector<int32_t> Digest() {
        std::vector<int32_t> v;
        // The order is fixed, so a differing index can be traced back. Each tribe takes 40 + 2 +
        // 17 + 2 = 61 entries, cities start at 366, districts at 446 and persons at 526, with the
        // cooldown last at 3526. Index 100 is thus tribe 1's standing with force 39.
        for (int t = 0; t < 6; ++t) {
            for (int f = 0; f < 40; ++f) v.push_back(Tribe(t).Get(ForeignerField::standing, f));
            v.push_back(Tribe(t).Get(ForeignerField::requiredValue));
            v.push_back(Tribe(t).Get(ForeignerField::callBlocked));
            // Copies 68 bytes of the army record as raw words, so a difference in a field that no
            // test names still shows up.
            for (int w = 0; w < 17; ++w) v.push_back(static_cast<int32_t>(LoadWordLE(Army(t).Record() + 4 * w)));
            v.push_back(ForeignDistrict(t).Get(ForeignerDistrictField::gold));
            v.push_back(ForeignDistrict(t).Get(ForeignerDistrictField::food));
        }
        for (int c = 0; c < 40; ++c) {
            v.push_back(City(c).Get(CityField::troops));
            v.push_back(City(c).Get(CityField::publicOrder));
        }
        for (int d = 0; d < 40; ++d) {
            v.push_back(District(d).Get(DistrictField::gold));
            v.push_back(District(d).Get(DistrictField::food));
        }
        for (int p = 0; p < 1500; ++p) {
            v.push_back(Person(p).GetStatus());
            v.push_back(Person(p).Get(PersonField::location));
        }
        v.push_back(db->GetProgress(ProgressField::tribeApproachCooldown));
        return v;
    }
    std::vector<int32_t> Run(int months, int* launches) {
        Start();
        *launches = 0;
        for (int m = 0; m < months; ++m) {
            // The calendar moves first, in the same order as the month end.
            db->MonthTick();
            const int before = CountForeignArmiesInField(*db);
            RunForeignTribesMonth(*db, &map);
            // Counts months in which the number of armies rose, not single launches: two launches
            // in one month count once, and a launch offset by a withdrawal is not counted.
            if (CountForeignArmiesInField(*db) > before) ++*launches;
            // The bounds are checked after every month, because a value that strays and later
            // recovers would not show in the final digest.
            for (int t = 0; t < 6; ++t)
                for (int f = 0; f < 40; ++f) {
                    EXPECT_GE(Standing(t, f), 0);
                    EXPECT_LE(Standing(t, f), 100);
                }
            for (int d = 0; d < 40; ++d) {
                EXPECT_GE(District(d).Get(DistrictField::gold), 0);
                EXPECT_GE(District(d).Get(DistrictField::food), 0);
            }
            for (int c = 0; c < 40; ++c) EXPECT_GE(City(c).Get(CityField::publicOrder), 0);
            EXPECT_LE(CountForeignArmiesInField(*db), 6);
        }
        return Digest();
    }
};

TEST_F(ForeignTribesStandardWorld, ThreeYearsKeepTheirBoundsAndRunTheSameTwice) {
    int launches = 0, again = 0;
    const std::vector<int32_t> first = Run(36, &launches);
    EXPECT_GT(launches, 0);  // the tribes did take the field
    // The recorders belong to the fixture and Start does not empty them, so they are cleared by
    // hand between the runs.
    messages.entries.clear();
    map.calls.clear();
    // Start rebuilds everything, so the second run must repeat the first exactly. State that
    // survives the rebuild, or a random sequence that does not restart, would show up as a
    // difference.
    const std::vector<int32_t> second = Run(36, &again);
    EXPECT_EQ(launches, again);
    EXPECT_EQ(first, second);
}

}  // namespace

namespace {

// The six tribes are named as the game's officer columns name them, with their readings: no
// numbered stand-in shows in their panels, lists and negotiations.
TEST_F(ForeignTribesMonth, TheTribesCarryTheirOwnNames) {
    // The row is the tribe's id and each row holds name and reading, so reordering the rows breaks
    // the test.
    const char* const names[6][2] = {{"山賊", "さんぞく"}, {"南蛮", "なんばん"}, {"烏丸", "うがん"},
                                     {"匈奴", "きょうど"}, {"山越", "さんえつ"}, {"羌", "きょう"}};
    for (int t = 0; t < 6; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(ForeignForce(t).GetKingdomName(*db), world::SampleSjis(names[t][0]));
        EXPECT_EQ(ForeignForce(t).GetKingdomReading(*db), world::SampleSjis(names[t][1]));
    }
}

}  // namespace
