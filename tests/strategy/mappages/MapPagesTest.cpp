// The information pages beside the regional map, filled from the standard world: the
// force page against the player (the own force, an alliance over a ceasefire, a request),
// the diplomacy caption, the district and city pages, a negotiation city without a
// district, the plan list's seventh row, the force-plan rows, the target page's chances
// and the secret-plan points row that refreshes keep.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/text/SjisTexts.h"
#include "lists/columns/CellTexts.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerRules.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/dialogs/mappages/MapPageTexts.h"
#include "graphics/text/TextArea.h"
#include "tests/strategy/commands/EnvoyWorld.h"

namespace {

// Works like snprintf with a 160-byte buffer, so a result holds at most 159 bytes. The arguments
// must match the format, which is why callers pass c_str() and not a std::string.
template <class... A>
std::string Fmt(const char* format, A... args) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Runs on the envoy world with force 0 as the player. Tests change the records first and then ask
// Page() for a page, since the texts it returns are a finished result that later record changes
// don't reach.
class MapPages : public EnvoyWorld {
protected:
    void SetUp() override {
        EnvoyWorld::SetUp();
        MakePlayer();
    }
    // The force holding the city through its district, -1 none.
    int32_t Holder(int32_t city) {
        // A city stores only its district's id, so the force takes two lookups. An id that finds
        // no district gives -1, which is how searches by force pass over cities nobody holds.
        const int32_t d = City(city).Get(CityField::district);
        const CDistrict* district = FindDistrict(*db, d);
        return district ? district->Get(DistrictField::force) : -1;
    }
    // The first city held by the force.
    int32_t CityOf(int32_t force) {
        // Scans upwards, so the lowest city id wins. The result is -1 when the force holds no
        // city, and must be checked before it serves as an index.
        for (int32_t c = 0; c < 40; ++c)
            if (Holder(c) == force) return c;
        return -1;
    }
    std::string RulerName(int32_t force) { return Person(Force(force).Get(ForceField::ruler)).GetFullName(); }
    std::string CityName(int32_t city) { return GetRecordName(City(city)); }
    // Lets one city stand for the focus, the page and the current city, and builds before
    // refreshing. The order matters: the build writes texts that a refresh leaves alone, such as
    // the points row. A test that needs differing cities or a lone refresh fills its own
    // MapPageInput.
    MapPageTexts Page(int32_t mode, int32_t city, int32_t option = 0, const HisakuMapInfo* info = nullptr,
                      std::span<const uint8_t> sources = {}) {
        MapPageInput in;
        in.mode = mode;
        in.option = option;
        in.focusCity = city;
        in.pageCity = city;
        in.currentCity = city;
        in.captionPanel = MapModeHasCaptionPanel(mode);
        in.planCard = true;
        in.info = info;
        in.planSources = sources;
        MapPageTexts out;
        BuildMapPage(*db, in, out);
        RefreshMapPage(*db, in, out);
        return out;
    }
};

TEST_F(MapPages, PagesFollowTheMode) {
    // Covers modes 0 to 12 with option 0. Several modes share a page: 0 and 5 lead to Force, and
    // 3, 4 and 8 to City, while 10 has none. Option 1 is checked separately for mode 7, where it
    // replaces the plan list with the force plan.
    const std::array<std::pair<int32_t, MapPage>, 13> table{{{0, MapPage::Force}, {1, MapPage::District},
                                                             {2, MapPage::Diplomacy}, {3, MapPage::City},
                                                             {4, MapPage::City}, {5, MapPage::Force},
                                                             {6, MapPage::OwnArea}, {7, MapPage::PlanList},
                                                             {8, MapPage::City}, {9, MapPage::Target},
                                                             {10, MapPage::None}, {11, MapPage::Tribe},
                                                             {12, MapPage::Negotiation}}};
    for (const auto& [mode, page] : table) EXPECT_EQ(MapPageOfMode(mode, 0), page) << mode;
    EXPECT_EQ(MapPageOfMode(7, 1), MapPage::ForcePlan);
    // Rows are 30 pixels apart; the plan rows start 140 below the top.
    const auto rows = MapPageRows(MapPage::Force);
    ASSERT_EQ(rows.size(), 11u);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].y, static_cast<int32_t>(30 * i));
    int32_t planRows = 0;
    for (const MapPageRowShape& r : MapPageRows(MapPage::PlanList)) {
        if (r.planRow) {
            // The counter advances inside the expectation, so the shapes must come from top to
            // bottom: the first plan row lies at 140 and the seventh at 140 + 30 * 6 = 320.
            EXPECT_EQ(r.y, 140 + 30 * planRows++);
        }
    }
    EXPECT_EQ(planRows, 7);
}

// Every captioned row's caption and value fit their slots on every page, for every city of
// the world and with the widest texts the pages write: a treaty of twelve months and more
// ("同盟 期間12"), a request aimed at the city with the longest name, a running plan.
TEST_F(MapPages, EveryPagesTextsFitTheirSlots) {
    CTextArea area;
    area.SetFontSize(0);
    // Guards the whole test: if the font measured nothing, every width would be 0 and each later
    // comparison would pass without proving anything.
    ASSERT_GT(area.MeasureText(SJ("同盟")), 20) << "the font measures the texts";
    // The longest city name, the target of every force's request of 12 months.
    int32_t longestCity = 0;
    for (int32_t c = 1; c < 40; ++c)
        if (area.MeasureText(CityName(c).c_str()) > area.MeasureText(CityName(longestCity).c_str())) longestCity = c;
    // Starts at 1 because force 0 is the player, the other side of each relation set here. Odd
    // forces get an alliance and even ones a ceasefire, so both kinds of treaty text are measured.
    for (int32_t f = 1; f < 40; ++f) {
        CForce* force = FindForce(*db, f);
        if (!force) continue;
        force->SetRelationValue(-100, 0);
        (f % 2 ? force->SetAllianceMonths(12, 0) : force->SetCeasefireMonths(36, 0));
        // Force 1 names force 2 and all others name force 1, so that no force has a request about
        // itself.
        force->SetState(ForceStateField::requestForce, f == 1 ? 2 : 1);
        force->SetState(ForceStateField::requestTargetCity, longestCity);
        force->SetState(ForceStateField::requestMonths, 36);
    }
    struct PageCase {
        int32_t mode, option;
    };
    // Mode 5 shares the page of mode 0 and mode 10 has no page, so neither is listed. Mode 7 is
    // taken with option 1, the force-plan page.
    const PageCase pages[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {6, 0}, {7, 1}, {8, 0}, {9, 0}, {11, 0}, {12, 0}};
    for (const PageCase& pc : pages) {
        const MapPage page = MapPageOfMode(pc.mode, pc.option);
        const MapPageRowSlots slots = MapPageSlots(page);
        // The value slot has to end 8 pixels before the page's right edge. A slot made wider to
        // fit a longer text must therefore start further left.
        EXPECT_EQ(slots.valueX + slots.valueWidth + 8, kMapPageWidth);
        const std::span<const MapPageRowShape> rows = MapPageRows(page);
        std::string widest;
        int32_t widestWidth = 0;
        for (int32_t city = 0; city < 40; ++city) {
            const MapPageTexts texts = Page(pc.mode, city, pc.option);
            // Rows and values are read with the same index below, so unequal sizes have to stop
            // the test here.
            ASSERT_EQ(texts.values.size(), rows.size());
            for (size_t r = 0; r < rows.size(); ++r) {
                // Plan rows and headings are not held to the caption and value slots, so their
                // texts are left out of the measuring.
                if (rows[r].planRow || rows[r].heading) continue;
                EXPECT_LE(area.MeasureText(rows[r].caption), slots.captionWidth) << pc.mode << " " << r;
                const int32_t w = area.MeasureText(texts.values[r].c_str());
                if (w > widestWidth) widestWidth = w, widest = texts.values[r];
            }
        }
        // Checked once per page, after all 40 cities, so a failure reports the widest value and
        // not one line for each city that is too wide.
        EXPECT_LE(widestWidth, slots.valueWidth) << "mode " << pc.mode << ": a value " << widestWidth << " pixels wide is cut";
    }
}

TEST_F(MapPages, OwnForceShowsADashForItsStanding) {
    // Gold and food belong to the district record, and the force page takes them from there. The
    // two numbers differ so that exchanged rows would be noticed.
    District(0).Set(DistrictField::gold, 1234);
    District(0).Set(DistrictField::food, 4321);
    const MapPageTexts page = Page(0, 0);
    EXPECT_EQ(page.Value(SJ("勢力")), RulerName(0));
    EXPECT_EQ(page.Value(SJ("都市")), "4");
    EXPECT_EQ(page.Value(SJ("金")), "1234");
    EXPECT_EQ(page.Value(SJ("兵糧")), "4321");
    // A dash and an empty text are different results: for the player's own force the standing row
    // is written, while the relation and request rows stay blank.
    EXPECT_EQ(page.Value(SJ("心証")), "-");
    EXPECT_EQ(page.Value(SJ("関係")), "");
    EXPECT_EQ(page.Value(SJ("要請勢力")), "");
}

TEST_F(MapPages, AllianceIsShownOverACeasefire) {
    const int32_t city = CityOf(1);
    ASSERT_GE(city, 0);
    Force(1).SetRelationValue(37, 0);
    Force(1).SetCeasefireMonths(7, 0);
    EXPECT_EQ(Page(0, city).Value(SJ("関係")), std::string(SJ("停戦")) + " " + SJ("期間") + "7");
    // The seven months of ceasefire stay in place, so both treaties run at once. The row must then
    // show the alliance with its 5 months, not the ceasefire's 7.
    Force(1).SetAllianceMonths(5, 0);
    const MapPageTexts page = Page(0, city);
    EXPECT_EQ(page.Value(SJ("関係")), std::string(SJ("同盟")) + " " + SJ("期間") + "5");
    EXPECT_EQ(page.Value(SJ("心証")), "37");
    EXPECT_EQ(page.Value(SJ("勢力")), RulerName(1));
}

TEST_F(MapPages, RequestRowsNeedMonthsLeft) {
    const int32_t city = CityOf(1);
    // The force and the target city are entered but no months yet, and that alone must keep the
    // request rows blank. City 0 as target also shows that id 0 counts as a real city.
    Force(1).SetState(ForceStateField::requestForce, 2);
    Force(1).SetState(ForceStateField::requestTargetCity, 0);
    EXPECT_EQ(Page(0, city).Value(SJ("要請勢力")), "");
    Force(1).SetState(ForceStateField::requestMonths, 3);
    const MapPageTexts page = Page(0, city);
    EXPECT_EQ(page.Value(SJ("要請勢力")), RulerName(2));
    EXPECT_EQ(page.Value(SJ("要請目標")), CityName(0) + " " + SJ("期間") + "3");
}

TEST_F(MapPages, WithoutAPlayerForceOnlyTheForceRows) {
    // Clearing the flag leaves nobody to compare force 1 with. Its standing is then an empty text,
    // not the dash that the player's own force gets.
    Force(0).Set(ForceField::isPlayer, 0);
    const MapPageTexts page = Page(0, CityOf(1));
    EXPECT_EQ(page.Value(SJ("勢力")), RulerName(1));
    EXPECT_EQ(page.Value(SJ("心証")), "");
}

TEST_F(MapPages, DiplomacyNamesTheSelectedForce) {
    // Filled by hand because Page() would use one city for everything. Here the current city is
    // the player's city 0 and the focus lies on force 1, so the caption and the rows name
    // different forces.
    MapPageInput in;
    in.mode = 2;
    in.focusCity = in.pageCity = CityOf(1);
    in.currentCity = 0;
    in.captionPanel = true;
    MapPageTexts page;
    BuildMapPage(*db, in, page);
    RefreshMapPage(*db, in, page);
    EXPECT_EQ(page.panelCaption, Fmt(SJ("%sの外交関係"), Fmt(SJ("%s軍"), RulerName(0).c_str()).c_str()));
    EXPECT_EQ(page.Value(SJ("勢力")), RulerName(1));
    // Only a refresh follows, without a new build, which shows that the standing is read from the
    // record again on each refresh.
    Force(1).SetRelationValue(61, 0);
    RefreshMapPage(*db, in, page);
    EXPECT_EQ(page.Value(SJ("心証")), "61");
    // Without the caption panel no standing is shown.
    in.captionPanel = false;
    // The same texts still hold the caption and the 61 of the refresh before, so this refresh has
    // to erase them, not merely skip writing them.
    RefreshMapPage(*db, in, page);
    EXPECT_EQ(page.panelCaption, "");
    EXPECT_EQ(page.Value(SJ("心証")), "");
}

TEST_F(MapPages, DistrictPageReadsTheDistrictList) {
    const MapPageTexts page = Page(1, 0);
    EXPECT_EQ(page.Value(SJ("軍団")), std::string(Person(District(0).Get(DistrictField::viceroy)).GetFullName()) + SJ("軍団"));
    EXPECT_EQ(page.Value(SJ("都市")), "4");
    EXPECT_EQ(page.Value(SJ("勢力")), RulerName(0));
}

TEST_F(MapPages, CityPageShowsTheSecondGroupInModeThreeOnly) {
    // Modes 3 and 4 use the same City page with the same rows. The rams get a value other than
    // zero so that the blank in mode 4 can only come from the mode.
    City(1).Set(CityField::rams, 12);
    City(1).Set(CityField::troops, 3456);
    const MapPageTexts three = Page(3, 1);
    EXPECT_EQ(three.Value(SJ("都市")), CityName(1));
    EXPECT_EQ(three.Value(SJ("兵力")), "3456");
    EXPECT_EQ(three.Value(SJ("衝車")), "12");
    const MapPageTexts four = Page(4, 1);
    EXPECT_EQ(four.Value(SJ("兵力")), "3456");
    EXPECT_EQ(four.Value(SJ("衝車")), "");
    // The player's ruler stands in city 0.
    EXPECT_TRUE(Page(4, 0).icons[3]);
    // Both icon checks use mode 4 and differ only in the city, so the icon follows the place of
    // the ruler and not the mode.
    EXPECT_FALSE(four.icons[3]);
}

TEST_F(MapPages, NegotiationCityWithoutADistrictLeavesGoldAndFoodEmpty) {
    District(0).Set(DistrictField::gold, 777);
    EXPECT_EQ(Page(12, 1).Value(SJ("金")), "777");
    // Gold and food come from the district and lose their source here. The troops and the name
    // come from the city itself and must still be shown.
    City(1).Set(CityField::district, -1);
    City(1).Set(CityField::troops, 90);
    const MapPageTexts page = Page(12, 1);
    EXPECT_EQ(page.Value(SJ("金")), "");
    EXPECT_EQ(page.Value(SJ("兵糧")), "");
    EXPECT_EQ(page.Value(SJ("兵力")), "90");
    EXPECT_EQ(page.Value(SJ("都市")), CityName(1));
}

TEST_F(MapPages, MissingCityWritesNothing) {
    // City 40 is one past the last id. The eight modes each lead to a different page; the plan
    // list has its own check for a missing city in NoSourcesAndNoCity.
    for (int32_t mode : {0, 1, 2, 3, 6, 9, 11, 12}) {
        const MapPageTexts page = Page(mode, 40);
        for (const std::string& v : page.values) EXPECT_EQ(v, "") << mode;
    }
}

// The plan sources are the cities where the rulers of the forces whose plans cover the
// city stand; every force here runs a plan.
class PlanListPage : public MapPages {
protected:
    void SetUp() override {
        MapPages::SetUp();
        // Spreads the plans 1 to 5 over the forces, force 7 for example running plan 1 + 7 % 5 =
        // 3. The row checks repeat this formula to find the expected plan name.
        for (int32_t f = 0; f < 40; ++f)
            if (Force(f).IsValid()) Force(f).Set(ForceField::activeHisaku, 1 + f % 5);
    }
    // Flags the first held cities in id order and remembers them in flagged, whose order is the
    // expected order of the rows. With fewer held cities than asked for it flags fewer, so a test
    // that depends on the number has to check the size.
    MapPageTexts WithSources(int32_t count) {
        sources.fill(0);
        flagged.clear();
        for (int32_t c = 0; c < 40 && static_cast<int32_t>(flagged.size()) < count; ++c)
            if (Holder(c) >= 0) {
                sources[static_cast<std::size_t>(c)] = 1;
                flagged.push_back(c);
            }
        return Page(7, 0, 0, nullptr, sources);
    }
    // One byte for each city, 1 where a plan source stands. It is a member because the pages
    // receive it as a span, a view that needs the array to outlive the call.
    std::array<uint8_t, 40> sources{};
    std::vector<int32_t> flagged;
};

TEST_F(PlanListPage, EightSourcesLeaveTheSeventhRowForTheRest) {
    const MapPageTexts page = WithSources(8);
    ASSERT_EQ(flagged.size(), 8u);
    const std::size_t first = 4;  // after "都市", "勢力", "太守" and the heading
    for (std::size_t i = 0; i < 6; ++i) {
        const int32_t force = Holder(flagged[i]);
        EXPECT_EQ(page.captions[first + i], RulerName(force)) << i;
        EXPECT_EQ(page.values[first + i],
                  GetRecordName(*db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(1 + force % 5))));
        EXPECT_TRUE(page.chipShown[i]);
        EXPECT_EQ(page.chipTint[i], GetForceColorTint(Force(force).Get(ForceField::colour), 0));
    }
    EXPECT_EQ(page.captions[first + 6], "");
    // Six of the eight sources have rows of their own, so the seventh counts 8 - 6 = 2 others. The
    // number is padded to two places, and the row has neither a caption nor a chip.
    EXPECT_EQ(page.values[first + 6], Fmt(SJ("他%2d%s"), 2, SJ("秘策")));
    EXPECT_FALSE(page.chipShown[6]);
    EXPECT_EQ(page.Value(SJ("都市")), CityName(0));
}

TEST_F(PlanListPage, SevenSourcesFillSevenRows) {
    const MapPageTexts page = WithSources(7);
    // Seven is the limit at which nothing is left over: row 4 + 6 = 10 names the seventh source's
    // plan and keeps its chip instead of turning into a count.
    EXPECT_EQ(page.values[10], GetRecordName(*db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(1 + Holder(flagged[6]) % 5))));
    EXPECT_TRUE(page.chipShown[6]);
}

TEST_F(PlanListPage, NoSourcesAndNoCity) {
    const MapPageTexts none = WithSources(0);
    for (bool shown : none.chipShown) EXPECT_FALSE(shown);
    EXPECT_EQ(none.Value(SJ("都市")), CityName(0));
    // The pointer on no city: nothing at all.
    WithSources(3);
    MapPageInput in;
    in.mode = 7;
    in.focusCity = -1;
    // The three sources flagged by the call above are still set, so the blank rows come from the
    // missing focus city and not from an empty list.
    in.planSources = sources;
    MapPageTexts page;
    BuildMapPage(*db, in, page);
    RefreshMapPage(*db, in, page);
    for (const std::string& v : page.values) EXPECT_EQ(v, "");
}

TEST_F(PlanListPage, ForcePlanShowsTheRunningPlanAndItsMonths) {
    const int32_t city = CityOf(1);
    Force(1).Set(ForceField::hisakuTurns, 4);
    MapPageTexts page = Page(7, city, 1);
    EXPECT_EQ(page.Value(SJ("勢力")), RulerName(1));
    EXPECT_EQ(page.Value(SJ("残り期間")), "4");
    EXPECT_EQ(page.State(SJ("残り期間")), 0);
    EXPECT_EQ(page.cardShown, 1);
    // The 4 remaining months are left in the record. The missing plan id alone must hide the card
    // and empty the plan's row.
    Force(1).Set(ForceField::activeHisaku, -1);
    page = Page(7, city, 1);
    EXPECT_EQ(page.cardShown, 0);
    EXPECT_EQ(page.Value(SJ("発動中秘策")), "");
}

// Gives the pages a chosen plan: plan 5, used by force 0's ruler, with 500 points to pay from. No
// chances are entered, so each test adds the ones it needs.
class TargetPage : public MapPages {
protected:
    void SetUp() override {
        MapPages::SetUp();
        info.plan = 5;
        info.acting = 0;
        info.user = Force(0).Get(ForceField::ruler);
        Force(0).SetState(ForceStateField::hisakuPoints, 500);
    }
    HisakuMapInfo info;
};

TEST_F(TargetPage, ChanceOrDashes) {
    const int32_t city = CityOf(1);
    EXPECT_EQ(Page(9, city, 0, &info).Value(SJ("秘策成功率")), std::string(SJ("--％")));
    // The entry is the chance that the target fails to counter, which is the plan's chance of
    // success. A target that counters with 30 is stored as 70, and the page shows 70 without
    // converting it.
    info.failChance[1] = 70;
    MapPageTexts page = Page(9, city, 0, &info);
    EXPECT_EQ(page.Value(SJ("秘策成功率")), Fmt(SJ("%d％"), 70));
    EXPECT_EQ(page.panelCaption, std::string(SJ("選択秘策")));
    EXPECT_EQ(page.panelValue, GetRecordName(*db->GetHisakuElement().GetHisaku(5)));
    // Plan 8 on the card: a force running plan 8 itself is no target.
    info.plan = 8;
    // The chance of 70 is still entered for force 1, so the dashes can only come from the rule
    // about the same plan.
    Force(1).Set(ForceField::activeHisaku, 8);
    EXPECT_EQ(Page(9, city, 0, &info).Value(SJ("秘策成功率")), std::string(SJ("--％")));
    EXPECT_EQ(MapInfoChance(*db, info, 40), -1);
    EXPECT_EQ(MapInfoColour(info, 40), 0u);
}

TEST_F(TargetPage, PointsRowIsWrittenOnceAndKept) {
    // The cost is asked from the rules and not written as a number, so the test follows a change
    // of the rule. With a cost of 100, the row would read " 500→ 400".
    const int32_t cost = GetHisakuCost(*db, Person(info.user), info.plan);
    char expected[32];
    std::snprintf(expected, sizeof expected, SJ("%4d→%4d"), 500, 500 - cost);
    MapPageInput in;
    in.mode = 6;
    in.focusCity = in.pageCity = 0;
    in.info = &info;
    MapPageTexts page;
    BuildMapPage(*db, in, page);
    EXPECT_EQ(page.Value(SJ("残り秘策Ｐ")), expected);
    // A refresh that calculated the row again would now start from 100. The row must keep the 500
    // that stood there when the page was built.
    Force(0).SetState(ForceStateField::hisakuPoints, 100);
    RefreshMapPage(*db, in, page);
    EXPECT_EQ(page.Value(SJ("残り秘策Ｐ")), expected);
    EXPECT_EQ(page.Value(SJ("都市")), CityName(0));
    EXPECT_EQ(page.panelCaption, std::string(SJ("選択秘策")));
    // With the pointer off the cities, the refresh clears the city row but still leaves the points
    // row as the build wrote it.
    in.focusCity = -1;
    RefreshMapPage(*db, in, page);
    EXPECT_EQ(page.Value(SJ("都市")), "");
    EXPECT_EQ(page.Value(SJ("残り秘策Ｐ")), expected);
    // Without the user the row stays empty.
    info.user = -1;
    // A new build is needed here, since the refreshes above leave this row untouched.
    BuildMapPage(*db, in, page);
    EXPECT_EQ(page.Value(SJ("残り秘策Ｐ")), "");
}

}  // namespace
