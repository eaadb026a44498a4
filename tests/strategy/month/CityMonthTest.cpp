// The cities' month: income, technology 14's troops, the reserve's share,
// cut-off cities, and the seasonal disasters.
#include <gtest/gtest.h>

#include "strategy/turn/CommandActions.h"
#include "tests/strategy/month/MonthEndWorld.h"

namespace {

class CityMonth : public MonthEndWorld {
protected:
    // The skip count drops only for cities of the force, because the tests before it in the
    // condition stop the evaluation for all others. CityOf(0, 1) passes over the first match and
    // returns the second. Force -1 finds a city without a holder, and a result of -1 means too few
    // matches.
    int32_t CityOf(int32_t force, int skip = 0) {
        for (int32_t c = 0; c < 40; ++c)
            if (City(c).IsValid() && City(c).GetForceId() == force && skip-- == 0) return c;
        return -1;
    }
    // A snapshot for comparing the world before and after a call: 248 bytes of each city record
    // and the low byte of each district's food, 40 * 248 + 40 = 9960 bytes in all.
    std::vector<uint8_t> CityBytes() {
        std::vector<uint8_t> out;
        for (int32_t c = 0; c < 40; ++c) {
            const uint8_t* r = City(c).Record();
            out.insert(out.end(), r, r + 248);
        }
        for (int32_t d = 0; d < 40; ++d) {
            out.push_back(static_cast<uint8_t>(District(d).Get(DistrictField::food) & 0xff));
        }
        return out;
    }
};

TEST_F(CityMonth, IncomeIsClampedAtTenMillion) {
    const int32_t district = City(CityOf(0)).Get(CityField::district);
    // Ten below the limit, so an income of more than 10 would pass it. The exact comparison
    // afterwards shows that the excess is dropped.
    District(district).Set(DistrictField::gold, 9999990);
    MonthEndContext ctx = Context();
    CollectMonthlyIncome(ctx);
    EXPECT_EQ(District(district).Get(DistrictField::gold), 10000000);
}

TEST_F(CityMonth, Technology14AddsTroopsOnlyInQuarterMonthsAndTellsTheHigherCity) {
    SetForceTechValue(*db, 0, 14, 3);
    // Gives force 0 a second city by moving an unheld one into its district. The relink has to
    // come before the search below, so that the links agree with the changed district.
    City(CityOf(-1)).Set(CityField::district, City(CityOf(0)).Get(CityField::district));
    db->RelinkGameData();
    const int32_t a = CityOf(0, 0), b = CityOf(0, 1);
    ASSERT_GE(b, 0);
    for (int32_t month : {1, 3}) {
        SetCalendar(2, month);
        // Both cities are reset in each month, so every gain is measured from a known start. They
        // get different troops so that the number in the message shows whose gain is told: that of
        // b, with 2000.
        City(a).Set(CityField::troops, 1000);
        City(b).Set(CityField::troops, 2000);
        messages.entries.clear();
        MonthEndContext ctx = Context();
        CollectMonthlyIncome(ctx);
        if (month == 1) {
            EXPECT_EQ(City(a).Get(CityField::troops), 1000);
            EXPECT_FALSE(Shown(10051));
            continue;
        }
        const int32_t gainB = City(b).Get(CityField::troops) - 2000;
        ASSERT_GT(gainB, 0);
        EXPECT_GT(City(a).Get(CityField::troops), 1000);
        EXPECT_EQ(Texts().back(), "m10051 P" + std::to_string(Ruler(0)) + "@0 T14@0 n0=" + std::to_string(gainB));
    }
    // The calendar still stands at month 3 from the loop, so the technology is at work. Cities
    // already at 999999 can't gain, and without a gain there must be no message.
    City(a).Set(CityField::troops, 999999);
    City(b).Set(CityField::troops, 999999);
    messages.entries.clear();
    MonthEndContext ctx = Context();
    CollectMonthlyIncome(ctx);
    EXPECT_EQ(City(a).Get(CityField::troops), 999999);
    EXPECT_FALSE(Shown(10051));
}

TEST_F(CityMonth, ACutOffComputerCityIsReportedInMonthsTwoAndEight) {
    const int32_t c = CityOf(1);
    for (int32_t month : {2, 3, 8}) {
        SetCalendar(2, month);
        // Everything the call may change is set again for each month, so losses don't add up: from
        // 1000 troops, at most 100 may go. The logs are emptied too, since the sound check expects
        // exactly one entry.
        City(c).SetCutOff(1);
        City(c).Set(CityField::troops, 1000);
        Param(19, 10);
        messages.entries.clear();
        sound.calls.clear();
        MonthEndContext ctx = Context();
        UpdateCityTroops(ctx);
        EXPECT_GE(City(c).Get(CityField::troops), 900);
        EXPECT_EQ(Shown(10048), month != 3) << month;
        if (month != 3) {
            EXPECT_EQ(sound.SoundsPlayed(), std::vector<int>{18});
        }
    }
}

TEST_F(CityMonth, ACityWithoutReserveGainsNothingFromIt) {
    const int32_t c = CityOf(1);
    City(c).Set(CityField::wounded, 0);
    City(c).Set(CityField::troops, 5000);
    City(c).SetCutOff(0);
    MonthEndContext ctx = Context();
    UpdateCityTroops(ctx);
    EXPECT_EQ(City(c).Get(CityField::troops), 5000);
    // The wounded are the reserve that troops return from. The sum must remain 5000 + 800 = 5800
    // however large the share is, so the test needs no knowledge of the rate.
    City(c).Set(CityField::wounded, 800);
    UpdateCityTroops(ctx);
    EXPECT_EQ(City(c).Get(CityField::troops) + City(c).Get(CityField::wounded), 5800) << "the share moves, nothing more";
}

TEST_F(CityMonth, DisastersChangeNothingOutsideTheQuarterMonths) {
    // Plague and locusts are already present, so that spreading or clearing them in a wrong month
    // would alter the snapshot as much as a new disaster would.
    for (int32_t c = 0; c < 3; ++c) City(c).Set(CityField::plague, 1);
    City(4).Set(CityField::locusts, 1);
    for (int i : {11, 12, 13, 14, 15, 16, 17, 588}) Param(i, 100);
    for (int32_t month : {1, 2, 4, 5, 7, 8, 10, 11}) {
        SetCalendar(3, month);
        const std::vector<uint8_t> before = CityBytes();
        MonthEndContext ctx = Context();
        ProcessSeasonalCityEvents(ctx);
        EXPECT_EQ(CityBytes(), before) << month;
    }
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(CityMonth, ClustersAreSeededAndTheWideningStopsOnASmallWorld) {
    std::vector<int32_t> a, b;
    for (int32_t key = 0; key < 40; ++key) {
        // The vectors are reused without clearing, so each call has to replace their content;
        // appended results would soon exceed the limit of 8. Equal arguments must give equal
        // clusters, in the same order.
        PickDisasterCluster(*db, a, key, 7, 4, 4, true);
        PickDisasterCluster(*db, b, key, 7, 4, 4, true);
        EXPECT_EQ(a, b);
        EXPECT_GE(a.size(), 1u);
        EXPECT_LE(a.size(), 8u);
        // Sorting brings equal ids together, as adjacent_find compares only neighbours.
        std::vector<int32_t> sorted = a;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no city twice";
    }
}

TEST_F(CityMonth, AFloodInMonthThreeKeepsADroughtAwayInMonthSix) {
    Param(17, 100);
    // The flood is entered directly, as if month 3 had left it. A single call in month 6 must both
    // let it prevent the drought and clear it.
    City(0).Set(CityField::flood, 1);
    SetCalendar(3, 6);
    MonthEndContext ctx = Context();
    ProcessSeasonalCityEvents(ctx);
    EXPECT_FALSE(Shown(10064));
    EXPECT_EQ(City(0).Get(CityField::flood), 0) << "floods are cleared in month 6";
    for (int32_t c = 0; c < 40; ++c) EXPECT_EQ(City(c).Get(CityField::goodHarvest), 0);
    // Without the flood the drought comes.
    messages.entries.clear();
    // Month, context and parameters are unchanged. Only the flood is gone, cleared by the first
    // call, so it alone explains the different outcome.
    ProcessSeasonalCityEvents(ctx);
    EXPECT_TRUE(Shown(10064));
}

TEST_F(CityMonth, EpidemicOutbreaksGrowAfterTheFirstFiveYears) {
    Param(15, 100);
    Param(16, 0);
    Param(17, 0);
    Param(588, 0);
    struct Case {
        int32_t years;
        std::size_t most;
    };
    for (const Case c : {Case{2, 2}, Case{6, 3}}) {
        std::size_t largest = 0;
        // The salt changes the draw, so twelve salts give a sample of outbreaks. The plague is
        // cleared before each one, so that the count holds only the cities of that outbreak.
        for (int32_t salt = 0; salt < 12; ++salt) {
            for (int32_t k = 0; k < 40; ++k) City(k).Set(CityField::plague, 0);
            db->SetProgress(ProgressField::gameSalt, salt);
            SetCalendar(c.years, 3);
            MonthEndContext ctx = Context();
            ProcessSeasonalCityEvents(ctx);
            std::size_t n = 0;
            for (int32_t k = 0; k < 40; ++k) n += City(k).Get(CityField::plague) ? 1 : 0;
            EXPECT_GE(n, 1u);
            EXPECT_LE(n, c.most);
            largest = std::max(largest, n);
        }
        // The upper limits alone would also hold if every outbreak stayed in a single city.
        EXPECT_GT(largest, 1u) << "some outbreak covers more than one city";
    }
}

// An epidemic takes troops from the transports of the cities it strikes: they leave the home
// city's goods on the road too, so that the road holds what the transports carry (as a load
// rebuilds it from them).
TEST_F(CityMonth, AnEpidemicTakesTheTransportsLostTroopsOffTheRoad) {
    // A held city with an officer, and the plague in its first neighbour: it spreads there.
    int32_t home = -1, neighbour = -1;
    // Takes the first city that fits and stops as soon as home is set. The serving officer is
    // needed to lead the transport, and the neighbour's id is checked for range before its record
    // is read.
    for (int32_t k = 0; k < 40 && home < 0; ++k) {
        const CCity& c = City(k);
        const int32_t n = c.Get(CityField::neighbours, 0);
        if (c.IsValid() && c.GetForceId() >= 0 && c.GetOfficerCount(CityOfficerList::Serving) > 0 && n >= 0 && n < 40 &&
            City(n).IsValid())
            home = k, neighbour = n;
    }
    ASSERT_GE(home, 0);
    for (int32_t k = 0; k < 40; ++k) City(k).Set(CityField::plague, k == neighbour ? 1 : 0);
    Param(11, 0), Param(13, 100), Param(18, 30), Param(588, 0), Param(17, 0);
    // A transport of 1000 troops of the city on the road.
    CCity& city = City(home);
    CActionUnit* unit = db->GetActionUnitElement().FindFreeActionUnit();
    ASSERT_NE(unit, nullptr);
    unit->Clear();
    // The transport has one officer, with -1 in the four empty places, and carries troops but no
    // goods.
    const std::array<int32_t, 5> members{city.GetOfficer(CityOfficerList::Serving, 0)->GetId(), -1, -1, -1, -1};
    const std::array<int32_t, 7> amounts{};
    unit->SetupTransport(members, 1000, city.Get(CityField::district), home, neighbour, amounts, 3, 0);
    // The road's total is raised by hand to match the 1000 troops of the unit; both must start
    // equal for the two losses to be comparable.
    city.SetPendingTroops(city.GetPendingTroops() + 1000);
    SetCalendar(3, 6);
    MonthEndContext ctx = Context();
    ProcessSeasonalCityEvents(ctx);
    ASSERT_NE(city.Get(CityField::plague), 0) << "the epidemic reached the city";
    EXPECT_EQ(unit->Get(ActionUnitField::troops), 700) << "30 of every 100 troops lost";
    EXPECT_EQ(city.GetPendingTroops(), 700) << "and the road with them";
    const int32_t kept = city.GetPendingTroops();
    // Relinking adds up the road again from the transports. Had only the unit lost troops, the
    // total would have stayed at 1000 and dropped to 700 here.
    db->RelinkGameData();
    EXPECT_EQ(city.GetPendingTroops(), kept) << "a load finds the same road";
}

}  // namespace
