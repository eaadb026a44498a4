// What the posting and construction strips show and allow: the panels' places, the
// output before and after a posting by kind, the force figures, the city type's text,
// the types that can be chosen, the state buttons, the level stars and the two
// selection rules of the picture lists.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/core/Relink.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/forces/ForceQueries.h"
#include "strategy/screen/city/StripFigures.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/commands/CommandWorld.h"

namespace {

TEST(StripPanels, PlacesAtTheReferenceDisplays) {
    struct Row {
        int32_t w, h, x, y;
    };
    // The mixed sizes show that x follows the width alone and y the height alone: 1024x1200 takes
    // x 0 from 1024x576 and y 102 from 1920x1200.
    for (const Row& r : std::vector<Row>{{1024, 576, 0, 28}, {1280, 720, 24, 30}, {1920, 1200, 112, 102},
                                         {1024, 1200, 0, 102}, {1920, 576, 112, 28}, {1280, 1200, 24, 102}}) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        const VxRect f = GetFacilityPanelRect(r.w, r.h);
        EXPECT_EQ(f.x, r.x);
        EXPECT_EQ(f.y, r.y);
        EXPECT_EQ(f.w, 188);
        EXPECT_EQ(f.h, 422);
        // Both panels share the same corner, so they can take each other's place; the construction
        // panel is shorter, 364 against 422.
        const VxRect c = GetConstructionPanelRect(r.w, r.h);
        EXPECT_EQ(c.x, r.x);
        EXPECT_EQ(c.y, r.y);
        EXPECT_EQ(c.h, 364);
    }
}

TEST(StripSelection, PostingReadsTheFirstMarkedOfficer) {
    // Ids stand at the same positions as the list items: mark 0 belongs to officer 7, mark 1 to 3
    // and mark 2 to 9.
    const std::vector<int32_t> ids{7, 3, 9};
    struct Row {
        const char* name;
        std::array<int32_t, 3> marks;
        int32_t previous;
        int32_t officer;
        // Tells whether the player did something, apart from who is chosen. Removing the posted
        // officer's mark still returns him, but signalled, and choosing a posted officer again is
        // what takes him out of the facility.
        bool signalled;
    };
    // In the last row officers 3 and 9 are both marked, and 3 wins because it stands earlier in
    // the list, not because of its id.
    const std::vector<Row> rows = {
        {"nothing marked, nobody before", {0, 0, 0}, -1, -1, false},
        {"a new officer", {0, 1, 0}, -1, 3, true},
        {"the same officer stays marked", {1, 0, 0}, 7, 7, false},
        {"the posted officer unmarked stays chosen", {0, 0, 0}, 7, 7, true},
        {"another officer replaces the posted one", {0, 0, 1}, 7, 9, true},
        {"the first marked in list order", {0, 1, 1}, -1, 3, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<ListItem> items(3);
        for (std::size_t i = 0; i < 3; ++i) items[i].selected = r.marks[i];
        const PostingChoice c = ReadPostingSelection(items, ids, r.previous);
        EXPECT_EQ(c.officer, r.officer);
        EXPECT_EQ(c.signalled, r.signalled);
    }
}

TEST(StripSelection, ConstructionTakesTheLastEnabledMarkedType) {
    int dummy = 0;
    // All four items start enabled and unmarked; the lines below change single ones.
    std::vector<ListItem> items(4, ListItem{&dummy, 1, 0});
    const std::vector<int32_t> designs{0, 5, 10, -1};
    items[0].selected = 1;
    items[1].selected = 1;
    items[2].selected = 1;
    items[2].enabled = 0;
    items[3].selected = 1;  // no type
    // All four are marked. Item 3 has no type and item 2 is disabled, so the last one that counts
    // is item 1 with design 5, not the first marked one with design 0.
    EXPECT_EQ(TakeConstructionSelection(items, designs), 5);
    // Reading also clears the marks, including those of the skipped items. One click is therefore
    // reported once, and the second call finds nothing and gives -1.
    for (const ListItem& i : items) EXPECT_EQ(i.selected, 0);
    EXPECT_EQ(TakeConstructionSelection(items, designs), -1);
}

// City type texts come from data, so they must not reach a printf-style function, where "%s" or
// "%n" would use arguments that don't exist. One number is put in by hand and everything else
// stays as it is. In the last check the expected literal is split before the 4, because a hex
// escape would otherwise take that digit as its own.
TEST(StripTexts, CityTypeTextIsNeverAFormat) {
    EXPECT_EQ(FormatCityTypeText("%s%n", 3, 12), "%s%n");
    // The first "%d" becomes 12, the second stays as text.
    EXPECT_EQ(FormatCityTypeText("x%dy%d%%", 3, 12), "x12y%d%");  // one number; "%%" is one '%'
    EXPECT_EQ(FormatCityTypeText("rate %u", 3, 7), "rate 7");
    // With 0 as the second argument no number is put in, and the placeholder stays visible.
    EXPECT_EQ(FormatCityTypeText("rate %d", 0, 7), "rate %d");
    // A trail byte that looks like '%' belongs to its character.
    EXPECT_EQ(FormatCityTypeText("\x81\x25%d", 3, 4), "\x81\x25" "4");
}

TEST(StripTexts, LevelStarsAndIcons) {
    // Collects the pictures of all five star places for one pair of base and level, so a whole row
    // can be compared at once.
    const auto stars = [](int32_t base, int32_t level) {
        std::array<int32_t, 5> out{};
        for (int i = 0; i < 5; ++i) out[static_cast<std::size_t>(i)] = LevelStarImage(i, base, level);
        return out;
    };
    // Places beyond the base get -1, no picture. Within the base, places up to the level show
    // their own star and the rest show 3440, as the next check does with level 1. At base 5 all
    // places use 3439 instead.
    EXPECT_EQ(stars(3, 3), (std::array<int32_t, 5>{3435, 3436, 3437, -1, -1}));
    EXPECT_EQ(stars(3, 1), (std::array<int32_t, 5>{3435, 3440, 3440, -1, -1}));
    EXPECT_EQ(stars(5, 5), (std::array<int32_t, 5>{3439, 3439, 3439, 3439, 3439}));
    EXPECT_EQ(stars(0, 0), (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(FacilityKindIcon(4), 207);
    EXPECT_EQ(FacilityKindIcon(5), 209);
    // Kinds end at 7, so 8 has no icon.
    EXPECT_EQ(FacilityKindIcon(8), -1);
    EXPECT_EQ(CityTypePicture(5), 3220);
    EXPECT_EQ(PostingValueColumn(4), 56);
    // Kinds without a value column give -1, and so does an invalid kind.
    EXPECT_EQ(PostingValueColumn(5), -1);
    EXPECT_EQ(PostingValueColumn(-1), -1);
    EXPECT_EQ(PostingSkillEffectMessage(1, 1), 10551);
    EXPECT_EQ(PostingSkillEffectMessage(3, 0), -1);
    EXPECT_EQ(PostingListFirstView(5).size(), 9u);
    EXPECT_TRUE(PostingListFirstView(8).empty());
}

TEST(StripTexts, AfterStyleComparesWithBefore) {
    // A higher value after the posting gives 23, an equal one 21 and a lower one 22.
    EXPECT_EQ(PostingAfterStyle(10, 11), 23);
    EXPECT_EQ(PostingAfterStyle(10, 10), 21);
    EXPECT_EQ(PostingAfterStyle(10, 9), 22);
}

// A world with one test slot (the last of the city's twelve), a rich district and one officer of
// the city. Tests shape the slot with Put and read the strip's figures for it.
class StripWorld : public CommandWorld {
protected:
    StripWorld() : CommandWorld(&FormatId) {}
    void SetUp() override {
        CommandWorld::SetUp();
        facility = city * 12 + 11;
        City(city).Set(CityField::facilitySlotCount, 12);
        District(DistrictOf()).Set(DistrictField::gold, 50000);
        int32_t ids[16];
        const int32_t n = ListCityOfficers(*db, City(city), ids, 0, 0, 0);
        // A fatal failure here ends SetUp and the test body is not run, so ids[0] is read just
        // when an officer was found.
        ASSERT_GE(n, 1);
        officer = ids[0];
    }
    void TearDown() override {
        params.Clear();
        CommandWorld::TearDown();
    }
    // Same states as in the facility command tests: 0 under construction, 1 finished, 15 with
    // design -1 for an empty site. Design ids are five to a kind.
    void Put(int32_t design, int32_t state, int32_t months = 0) {
        CHouse& h = House(facility);
        SetFacilityDesign(design, h);
        h.Set(HouseField::buildState, state);
        h.Set(HouseField::upgradeTurns, months);
    }
    // Another city joins the city's district (and so the force); its id.
    int32_t AnnexCity() {
        for (int32_t c = 0; c < 40; ++c) {
            CCity* other = db->GetCityElement().GetCity(static_cast<uint32_t>(c));
            if (c == city || !other || !other->IsValid()) continue;
            other->Set(CityField::district, City(city).Get(CityField::district));
            other->Set(CityField::facilitySlotCount, 12);
            // Sums over the force go through the districts' city lists, so without this step the
            // added city would not be counted.
            RebuildDistrictCityLists(*db);
            return c;
        }
        return -1;
    }
    int32_t DistrictOf() { return City(city).Get(CityField::district); }
    // The base outputs below grow with this value, so expectations are computed from it and hold
    // whatever the world starts with.
    int64_t Tech12() { return decision::ForceTechValue(*db, 0, 12); }

    ParamScopes params;
    int32_t facility = -1;
    int32_t officer = -1;
};

TEST_F(StripWorld, OutputBeforeAndAfterByKind) {
    const int64_t t = Tech12();
    // Gold without an officer: the force's base gold; with one, his yield.
    Put(0, 1);
    // The base is 50 for each step of t, plus 50: t = 0 gives 50 and t = 1 gives 100.
    EXPECT_EQ(ComputePostingOutput(*db, House(facility), -1).value, 50 * t + 50);
    const PostingOutput withOfficer = ComputePostingOutput(*db, House(facility), officer);
    // A negative yield is shown as 0, hence the lower limit.
    EXPECT_EQ(withOfficer.value, std::max(House(facility).GetProduction(0, db->GetPersonElement().GetPerson(
                                                                                static_cast<uint32_t>(officer)),
                                                                            nullptr),
                                          0));
    // Numbers are padded on the left to eight characters, as in the zero text further down, so
    // they line up in the panel.
    EXPECT_EQ(withOfficer.text.size(), 8u);
    Put(5, 1);
    EXPECT_EQ(ComputePostingOutput(*db, House(facility), -1).value, 60 * t + 60);
    // Recruitment without an officer: the base scaled by the player's recruitment scale.
    Put(10, 1);
    params.Set(282, 150);
    // A signed four-bit field of the saved progress, set above zero here. With t = 0 the base of
    // 40 becomes 40 * 150 / 100 = 60.
    db->SetProgress(Bits(66, 28, 31).Signed().Range(-8, 7), 2);
    EXPECT_EQ(ComputePostingOutput(*db, House(facility), -1).value, (40 * t + 40) * 150 / 100);
    // Parameter 282 is still 150, but with the field back at 0 the base is shown unscaled.
    db->SetProgress(Bits(66, 28, 31).Signed().Range(-8, 7), 0);
    EXPECT_EQ(ComputePostingOutput(*db, House(facility), -1).value, 40 * t + 40);
    // A stratagem office always shows the dash; workshops, labs and talent offices 0.
    Put(20, 1);
    EXPECT_EQ(ComputePostingOutput(*db, House(facility), -1).text, "\x81\x7c");
    EXPECT_EQ(ComputePostingOutput(*db, House(facility), officer).text, "\x81\x7c");
    // Designs 15, 25 and 30 are the first levels of kinds 3, 5 and 6. An officer is posted in each
    // check, and the figure still stays 0.
    for (int32_t design : {15, 25, 30}) {
        Put(design, 1);
        EXPECT_EQ(ComputePostingOutput(*db, House(facility), officer).text, "       0");
    }
    // Fame: "0" without an officer, the yield and the level bonus with one.
    Put(35 + 2, 1);
    // The bonus is the level times this parameter: design 35 + 2 is level 3, so 3 * 4 gives the
    // "+12" expected below.
    params.Set(391, 4);
    // This "0" is bare, without the padding used for the other kinds.
    EXPECT_EQ(ComputePostingOutput(*db, House(facility), -1).text, "0");
    const PostingOutput fame = ComputePostingOutput(*db, House(facility), officer);
    EXPECT_GE(fame.value, 0);
    EXPECT_LE(fame.value, 2);
    EXPECT_EQ(fame.text, std::to_string(fame.value) + "/\x8c\x8e +12");
    EXPECT_STREQ(PostingOutputLabel(7), "\x96\xbc\x90\xba\x8f\xe3\x8f\xb8\x97\xca");
    // A missing label is a null pointer, not an empty text, so callers have to check before
    // printing it.
    EXPECT_EQ(PostingOutputLabel(4), nullptr);
}

TEST_F(StripWorld, ForceFiguresCapTechniquePointsAndTheOfficeCap) {
    // Level-5 labs in every slot of the force's cities: far above 99 points.
    ASSERT_GE(AnnexCity(), 0);
    std::array<int32_t, 40> cities{};
    // The list covers the annexed city as well. Two cities of twelve level-5 labs give 2 * 12 * 5
    // = 120, enough to pass the limit.
    const int32_t count = decision::ForceCityIds(*db, 0, cities);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t c = cities[static_cast<std::size_t>(i)];
        City(c).Set(CityField::facilitySlotCount, 12);
        for (int32_t s = 0; s < 12; ++s) {
            CHouse& h = House(c * 12 + s);
            // Design 29 is 25 + 4, the lab at level 5.
            SetFacilityDesign(29, h);
            h.Set(HouseField::buildState, 1);
        }
    }
    // Guards the test itself: with a sum of 99 or less the limit would not be tried.
    ASSERT_GT(ForceSumInstituteLevels(*db, 0), 99);
    params.Set(704, 5);
    params.Set(705, 42);
    ForceFigures f;
    ASSERT_TRUE(ComputeForceFigures(*db, city, f));
    EXPECT_EQ(f.techniquePoints, 99);
    // Shortening and the points to the next step are worked out from the limited 99, not from the
    // real sum.
    EXPECT_EQ(f.shortening, GetLevelForPoints(99));
    EXPECT_EQ(f.toNextShortening, GetPointsToNextLevel(99));
    // Matches 42 / 5 rounded down.
    EXPECT_EQ(f.officeCap, 8);
    EXPECT_EQ(f.troops, City(city).Get(CityField::troops));
    // Parameter 704 acts as the divisor, so zero must give a cap of 0 instead of a division by
    // zero. The negative value below is treated the same way.
    params.Set(704, 0);
    ASSERT_TRUE(ComputeForceFigures(*db, city, f));
    EXPECT_EQ(f.officeCap, 0);
    params.Set(704, -3);
    ASSERT_TRUE(ComputeForceFigures(*db, city, f));
    EXPECT_EQ(f.officeCap, 0);
    // Without a force nothing changes.
    ForceFigures kept;
    // Any value unlike the default would do; finding it again shows that a failed call leaves the
    // caller's figures untouched.
    kept.gold = 77;
    EXPECT_FALSE(ComputeForceFigures(*db, -1, kept));
    EXPECT_EQ(kept.gold, 77);
}

TEST_F(StripWorld, TypesThePlayerCanChoose) {
    const std::array<int32_t, 8> types = ListConstructionTypes(*db);
    // The strip offers each kind at level 1, so kind 5 appears as design 25.
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(types[static_cast<std::size_t>(k)], k * 5);
    // Rich: every type of another kind; the slot's own kind not while finished or building.
    Put(0, 1);
    EXPECT_FALSE(IsConstructionTypeEnabled(*db, House(facility), 0));
    EXPECT_TRUE(IsConstructionTypeEnabled(*db, House(facility), 5));
    Put(0, 0);
    EXPECT_FALSE(IsConstructionTypeEnabled(*db, House(facility), 0));
    // Poor: only the slot's own kind, and only while it is neither built nor building.
    District(DistrictOf()).Set(DistrictField::gold, 0);
    // State 2 is neither finished nor under construction, so the slot's own kind can be chosen
    // even with no gold at all.
    Put(0, 2);
    EXPECT_TRUE(IsConstructionTypeEnabled(*db, House(facility), 0));
    EXPECT_FALSE(IsConstructionTypeEnabled(*db, House(facility), 5));
    Put(-1, 15);
    EXPECT_FALSE(IsConstructionTypeEnabled(*db, House(facility), 0));
    // An empty slot has design -1 too, so "no type" must not pass as the slot's own kind.
    EXPECT_FALSE(IsConstructionTypeEnabled(*db, House(facility), -1));
}

TEST_F(StripWorld, StateButtonsByTheSlot) {
    struct Row {
        const char* name;
        int32_t design, state, months;
        int64_t gold;
        bool upShown, upEnabled, running, cancel;
    };
    // A running upgrade keeps its button enabled with no gold, because that button then has
    // nothing left to charge. Design 4 is the gold office at level 5, where no button is left.
    const std::vector<Row> rows = {
        {"empty site", -1, 15, 0, 50000, false, false, false, false},
        {"under construction", 0, 0, 0, 50000, false, false, false, true},
        {"finished, can pay", 0, 1, 0, 50000, true, true, false, false},
        {"finished, cannot pay", 0, 1, 0, 0, true, false, false, false},
        {"upgrade running", 0, 1, 2, 0, true, true, true, false},
        {"top level", 4, 1, 0, 50000, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Put(r.design, r.state, r.months);
        District(DistrictOf()).Set(DistrictField::gold, static_cast<int32_t>(r.gold));
        const StateButtons b = ComputeStateButtons(*db, House(facility));
        EXPECT_EQ(b.upgradeShown, r.upShown);
        EXPECT_EQ(b.upgradeEnabled, r.upEnabled);
        EXPECT_EQ(b.upgradeRunning, r.running);
        EXPECT_EQ(b.cancelShown, r.cancel);
        // Holds in every row: the upgrade and cancel buttons are not shown together.
        EXPECT_FALSE(b.upgradeShown && b.cancelShown);
    }
    // A type whose next level is missing from the table: no upgrade button.
    Put(0, 1);
    District(DistrictOf()).Set(DistrictField::gold, 50000);
    // Design 1 is the gold office's second level. Giving it another kind leaves design 0 without a
    // successor, which shows that the next entry counts just when its kind matches, not merely
    // because it exists.
    db->GetHouseDesignElement().GetHouseDesign(1)->Set(HouseDesignField::houseKind, 3);
    EXPECT_FALSE(ComputeStateButtons(*db, House(facility)).upgradeShown);
    EXPECT_FALSE(HasNextLevel(*db, House(facility)));
}

}  // namespace
