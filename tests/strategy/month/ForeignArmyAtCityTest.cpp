/*
 * Tests the month that a foreign tribe's army spends at a city: it may bring a gift, pass by,
 * demand tribute, plunder, wreck facilities or be resupplied. A test launches the army, fixes the
 * parameters and the state of city and tribe, then runs either the whole month or a single step of
 * it. Results are read from several records, since gold and food belong to the city's district,
 * troops and public order to the city, and the loot to the tribe's own district. Where a random
 * draw matters, the test looks for a month with a suitable one. Rebuilding the world starts a case
 * afresh, so everything a case needs is set after it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/records/Army.h"
#include "data/records/District.h"
#include "data/records/House.h"
#include "rules/core/SeededRandom.h"
#include "strategy/month/ForeignArmyAtCity.h"
#include "strategy/month/TribeCommon.h"
#include "tests/strategy/month/TribeWorld.h"
#include "tools/world/WorldFacilities.h"

namespace {

class ForeignArmyAtCity : public TribeWorld {
protected:
    void SetUp() override {
        TribeWorld::SetUp();
        SetMonths(30);
    }
    // The army of tribe t (by default the one whose area is city c) in the field at city c.
    int32_t ArmyAt(int32_t c, int32_t t = -1) {
        // Without a tribe the city's own number is used, as tribes are numbered like the cities of
        // their areas. The returned number is also the army's index. Messages of the launch are
        // dropped, so tests see only those of the step they run.
        if (t < 0) t = c;
        EXPECT_TRUE(LaunchForeignArmy(*db, t, c));
        messages.entries.clear();
        return t;
    }
    // Several cities can share a district, so the gold and food read through this are not the
    // city's alone.
    CDistrict& DistrictOf(int32_t c) { return District(City(c).Get(CityField::district)); }
    int32_t Gold(int32_t c) { return DistrictOf(c).Get(DistrictField::gold); }
    int32_t Food(int32_t c) { return DistrictOf(c).Get(DistrictField::food); }
    CHouse& House(int32_t id) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(id)); }
    // The slot counts within the city. Both the design and the finished build state have to be set
    // for the facility to count as standing.
    void Build(int32_t c, int slot, int32_t kind, int32_t level) {
        CHouse& h = House(c * kHouseSlotsPerCity + slot);
        SetFacilityDesign(WorldFacilityDesign(kind, level), h);
        h.Set(HouseField::buildState, 1);
    }
    // A month in which the army's tribute draw comes out below the chance.
    void MonthForTribute(int32_t army, int32_t c, int32_t chance) {
        // The draw changes with the month, so months are tried until one falls below the chance,
        // and the calendar stays at that month. FAIL leaves only this helper; the calling test
        // would still go on.
        for (int32_t m = 24; m < 400; ++m) {
            SetMonths(m);
            // These must be the same arguments that the tribute demand uses for its draw, or the
            // month found would mean nothing.
            if (SeededRandom(*db, 99, army, c, 0, 0) < chance) return;
        }
        FAIL() << "no month gives a tribute draw below " << chance;
    }
    bool Has(const std::string& id) {
        const std::vector<std::string> ids = Ids();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

TEST_F(ForeignArmyAtCity, FacilityBandsCountTheHundredsBelowNineHundred) {
    struct Case {
        int32_t value, band;
    };
    // The band is 9 less the whole hundreds, and never below 0: 450 gives 9 - 4 = 5, 99 gives 9 -
    // 0 = 9, and 1000 would give -1 but counts as 0.
    for (const Case c : {Case{1000, 0}, Case{900, 0}, Case{899, 1}, Case{500, 4}, Case{450, 5}, Case{100, 8},
                         Case{99, 9}, Case{0, 9}})
        EXPECT_EQ(FacilityBand(c.value), c.band) << c.value;
}

TEST_F(ForeignArmyAtCity, AFondTribeBringsAGiftAndGoesHome) {
    struct Case {
        int force;
        const char* message;
        int sound;
    };
    for (const Case k : {Case{0, "m11341", 20}, Case{1, "m11342", 18}}) {
        SCOPED_TRACE(k.force);
        // The gift changes gold and sends the army home, so the second force needs a new world,
        // with the parameters and the month set again.
        Rebuild();
        SetParams(661, 664, 100);
        SetParam(1175, 10);
        SetParam(1174, 2);
        SetMonths(30);
        const int32_t c = CityOf(k.force);
        ASSERT_GE(c, 0);
        // City 3 takes tribe 4 and all other cities take tribe 3, so the tribe is never the one
        // whose area is the city itself.
        const int32_t t = c == 3 ? 4 : 3;  // foreign force 0 never gives
        Tribe(t).Set(ForeignerField::standing, 90, k.force);
        const int32_t army = ArmyAt(c, t);
        City(c).Set(CityField::publicOrder, 600);
        const int32_t gold = Gold(c);
        RunForeignArmyMonth(*db, army, &map);
        // The gift has two parts, parameter 1175 times the standing and parameter 1174 times the
        // public order: 10 * 90 + 2 * 600 = 2100 gold.
        EXPECT_EQ(Gold(c), gold + 10 * 90 + 2 * 600);
        EXPECT_FALSE(Army(army).IsInField());
        EXPECT_TRUE(Has(k.message));
        EXPECT_EQ(sound.SoundsPlayed().front(), k.sound);
        if (k.force == 0) {
            // Only the player's force gets the picture, as the second message of the month.
            EXPECT_EQ(messages.entries[1].kind, CRecordingMessageService::Kind::Picture);
            EXPECT_EQ(messages.entries[1].picture, 76);
        }
    }
}

TEST_F(ForeignArmyAtCity, AnUntouchedCityIsOnlyPassed) {
    const int32_t c = CityOf(0);
    const int32_t army = ArmyAt(c);
    // A standing of 0 rules out the gift, which would otherwise send the army home before the rest
    // of the month is reached.
    Tribe(c).Set(ForeignerField::standing, 0, 0);
    SetParams(647, 659, 0);
    // Public order of 1000 lies in band 0, the mildest.
    City(c).Set(CityField::publicOrder, 1000);
    const int32_t food = Food(c), gold = Gold(c), troops = City(c).Get(CityField::troops);
    RunForeignArmyMonth(*db, army, &map);
    EXPECT_EQ(Food(c), food);
    EXPECT_EQ(Gold(c), gold);
    EXPECT_EQ(City(c).Get(CityField::troops), troops);
    EXPECT_TRUE(Has("m11325"));
    EXPECT_FALSE(Has("m11314"));  // no tribute is asked
    EXPECT_FALSE(Has("m11331"));
}

TEST_F(ForeignArmyAtCity, PlunderedFoodGoesToTheTribeAndPlunderedTroopsVanish) {
    const int32_t c = CityOf(1);
    const int32_t army = ArmyAt(c);
    Tribe(c).Set(ForeignerField::standing, 0, 1);
    City(c).Set(CityField::publicOrder, 700);  // band 2, no tribute from the computer's force
    SetParam(931, 100);
    SetParam(930, 1000000);
    SetParam(679, 10);
    SetParam(933, 100);
    SetParam(932, 1000000);
    SetParam(922, 20);
    // In band 2, 10 percent of 40000 food is 4000 and 20 percent of 30000 troops is 6000. Both lie
    // between the limits of 100 and 1000000 and so are taken as they are.
    DistrictOf(c).Set(DistrictField::food, 40000);
    City(c).Set(CityField::troops, 30000);
    const int32_t tribeFood = ForeignDistrict(c).Get(ForeignerDistrictField::food);
    const int32_t armyTroops = Army(army).SumButaiTroops(*db);
    ForeignArmyTake take;
    PlunderCity(*db, army, take);
    EXPECT_EQ(take.food, 4000);
    EXPECT_EQ(take.troops, 6000);
    EXPECT_EQ(Food(c), 36000);
    EXPECT_EQ(ForeignDistrict(c).Get(ForeignerDistrictField::food), tribeFood + 4000);
    EXPECT_EQ(City(c).Get(CityField::troops), 24000);
    // The plundered troops leave the city but do not join the army, whose strength must stay as it
    // was.
    EXPECT_EQ(Army(army).SumButaiTroops(*db), armyTroops);
    // Below the smallest amounts everything goes.
    DistrictOf(c).Set(DistrictField::food, 60);
    City(c).Set(CityField::troops, 50);
    // Ten percent of 60 is 6 and twenty percent of 50 is 10; both are raised to the least amount
    // of 100 and then held to what is there, so the stocks end at 0 and not below.
    ForeignArmyTake small;
    PlunderCity(*db, army, small);
    EXPECT_EQ(small.food, 60);
    EXPECT_EQ(small.troops, 50);
    EXPECT_EQ(Food(c), 0);
    EXPECT_EQ(City(c).Get(CityField::troops), 0);
}

TEST_F(ForeignArmyAtCity, TributeByTheDistrictsMoneyAndFood) {
    struct Case {
        int32_t gold, food;
        int answer;
        int32_t ran;
        int32_t goldAfter, tribeGoldGain;
        int32_t standingChange;
    };
    // Band of 600 is 3: the money demand is 30 % (parameter 1130).
    for (const Case k : {Case{20000, 5000, 1, 1, 14000, 6000, 5},     // paid
                         Case{20000, 5000, 0, 0, 20000, 0, -7},       // refused: plunder follows
                         Case{800, 5000, 1, 0, 800, 0, 0},            // too poor to be asked
                         Case{60000, 5000, 1, 0, 60000, 0, 0}}) {     // rich, but too little food
        SCOPED_TRACE(k.gold);
        Rebuild();
        const int32_t c = CityOf(0);
        SetParam(1137, 1000000);
        SetParam(1138, 0);
        SetParam(808, 5);
        SetParam(809, 7);
        SetParam(665, 0);
        SetParam(1130, 30);
        const int32_t army = ArmyAt(c);
        City(c).Set(CityField::publicOrder, 600);
        // The chance is the public order divided by 20, here 30, so the month must give a draw of
        // 0 to 29. Otherwise no tribute would be asked and the cases could not be told apart.
        MonthForTribute(army, c, 600 / 20);
        DistrictOf(c).Set(DistrictField::gold, k.gold);
        DistrictOf(c).Set(DistrictField::food, k.food);
        Tribe(c).Set(ForeignerField::standing, 50, 0);
        // Read after the launch and before the demand, so that the difference is the tribute
        // alone.
        const int32_t tribeGold = ForeignDistrict(c).Get(ForeignerDistrictField::gold);
        // The answer waits in a queue: 1 pays and 0 refuses. In the last two cases it is 1
        // although nobody should ask, so a demand made by mistake would show as gold paid.
        messages.answers = {k.answer};
        EXPECT_EQ(DemandTribute(*db, army, &map), k.ran);
        EXPECT_EQ(Gold(c), k.goldAfter);
        EXPECT_EQ(ForeignDistrict(c).Get(ForeignerDistrictField::gold), tribeGold + k.tribeGoldGain);
        EXPECT_EQ(Standing(c, 0), 50 + k.standingChange);
    }
}

TEST_F(ForeignArmyAtCity, TributeNeverTakesMoreThanTheDistrictHolds) {
    const int32_t c = CityOf(0);
    SetParam(1137, 1000000);
    SetParam(1138, 0);
    // The demand would be 60000 from 20000 gold. It is cut to the 20000 held, and the tribe gains
    // just that, so no gold is created.
    SetParam(1130, 300);  // three times the money held
    const int32_t army = ArmyAt(c);
    City(c).Set(CityField::publicOrder, 600);
    MonthForTribute(army, c, 30);
    DistrictOf(c).Set(DistrictField::gold, 20000);
    const int32_t tribeGold = ForeignDistrict(c).Get(ForeignerDistrictField::gold);
    messages.answers = {1};
    EXPECT_EQ(DemandTribute(*db, army, &map), 1);
    EXPECT_EQ(Gold(c), 0);
    EXPECT_EQ(ForeignDistrict(c).Get(ForeignerDistrictField::gold), tribeGold + 20000);
}

TEST_F(ForeignArmyAtCity, DestroyingFacilitiesStopsAfterAThousandAttempts) {
    const int32_t c = CityOf(1);
    const int32_t army = ArmyAt(c);
    City(c).Set(CityField::publicOrder, 300);
    // The three facilities have levels 3, 3 and 1, seven in all, and the second half of the test
    // counts against that sum.
    Build(c, 0, 0, 3);
    Build(c, 1, 1, 3);
    Build(c, 2, 2, 1);
    SetParams(666, 675, 4);
    // With a chance of 0 the four hits asked for are never reached, so only the limit on attempts
    // ends the loop. Without it this call would not return.
    SetParams(967, 974, 0);  // the picked facility is never hit
    ForeignArmyTake none;
    DestroyFacilities(*db, army, none);
    EXPECT_FALSE(none.facilityDestroyed);
    EXPECT_EQ(House(c * kHouseSlotsPerCity).GetBaseLevel(), 3);

    SetParams(967, 974, 100);  // every pick is hit: four hits, level by level
    ForeignArmyTake hit;
    DestroyFacilities(*db, army, hit);
    EXPECT_TRUE(hit.facilityDestroyed);
    int32_t levels = 0;
    for (int s = 0; s < 3; ++s) levels += House(c * kHouseSlotsPerCity + s).GetBaseLevel();
    // Which facility is hit depends on draws, so the test compares the sum of the levels: four
    // hits take one level each and leave 3.
    EXPECT_EQ(levels, 7 - 4);
}

TEST_F(ForeignArmyAtCity, AWornArmyIsResupplied) {
    const int32_t c = CityOf(1);
    const int32_t army = ArmyAt(c);
    SetParam(660, 100);
    CForeignerGunzei& g = Army(army);
    // The leader's id is also the index of his unit, whose troops are changed directly below.
    const int32_t leader = g.Get(ForeignerGunzeiField::leaderId);
    CButai& unit = *db->GetButaiElement().GetButai(static_cast<uint32_t>(leader));
    const int32_t most = unit.Get(ButaiField::startTroopsWord);
    // Troops at half strength and food at 0 both lie under the 60 percent that resupply restores.
    // A unit that set out with 5000 men would go from 2500 to 3000.
    unit.Set(ButaiField::troops, most / 2);
    g.SetAmount12(0);
    ResupplyForeignArmy(*db, army, &map);
    EXPECT_EQ(unit.Get(ButaiField::troops), most * 60 / 100);
    EXPECT_EQ(g.Get(ForeignerGunzeiField::amount12), g.Get(ForeignerGunzeiField::launchFood) * 60 / 100);
    // This field holds food and troops together, so it has to be brought up to date after both
    // have been refilled.
    EXPECT_EQ(g.Get(ForeignerGunzeiField::amount14),
              g.Get(ForeignerGunzeiField::amount12) + g.SumButaiTroops(*db));
    EXPECT_TRUE(Has("m11339"));
}

}  // namespace
