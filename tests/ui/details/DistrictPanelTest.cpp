// The district panel over the command world: its name line, court rank, standing orders,
// colour mark, list clicks and ways out.
#include <gtest/gtest.h>

#include <string>

#include "data/RuleTables.h"
#include "frame/text/SjisTexts.h"
#include "details/MinimapView.h"
#include "lists/columns/CorpsColumns.h"
#include "strategy/commands/ForceColourTints.h"
#include "tests/ui/details/PanelWorld.h"
#include "ui/details/DistrictDetails.h"

namespace {

using panelstest::PanelWorld;

// Fixture that keeps one district panel in `panel` for the length of a test. Open builds it over
// the world's district list, the tests read it back through Value and Caption, and after changing
// a record they call Refresh on the same panel. Value, Caption and RowPoint dereference `panel`,
// so they need an Open first. The test of the ways out goes round all this and runs the panel
// through OpenDistrictDetails.
class DistrictPanelTest : public PanelWorld {
protected:
    // The panel was built on *db, so it goes before the base fixture's own teardown. DestroyPanel
    // runs before the object is freed, and a test that opened no panel skips both.
    void TearDown() override {
        if (panel) {
            panel->DestroyPanel();
            panel.reset();
        }
        PanelWorld::TearDown();
    }
    // List, count and district are set between Setup and Open, so the panel has them when it first
    // comes up; two steps then run before a test looks at it. Call this once per test: a second
    // call would replace the object without the DestroyPanel that TearDown gives it. To show
    // changed records, use Refresh.
    CDetailsInfoDistrict& Open(int32_t district) {
        std::vector<ListItem>& list = DistrictItems();
        panel = std::make_unique<CDetailsInfoDistrict>(*db);
        panel->Setup(DetailsCreateRecord(nullptr, kDistrictScreenId));
        panel->SetItemList(list.data());
        panel->SetItemCount(static_cast<int32_t>(list.size()));
        panel->SetCurrentDistrict(district);
        ResetModalState();
        panel->Open();
        Step(2);
        return *panel;
    }
    std::string Value(int i) const { return panel->Panels().At(i)->ItemText(CParamView2::kValue); }
    std::string Caption(int i) const { return panel->Panels().At(i)->ItemText(CParamView2::kCaption); }
    // Expected texts come from the corps column itself, so the tests check that a place shows the
    // right column and need no literal world data.
    std::string ColumnText(int column, const void* record) const { return GetCorpsColumn(column)->text(record); }
    // The first district with a force whose leading by the ruler is `ruler`.
    int32_t FindDistrict(bool ruler) {
        // A slot without a viceroy is passed over too, so callers can use the viceroy id as a
        // person index. If none of the slots 0 to 39 fits, the result is -1, which callers assert
        // against or answer by asking for the other kind.
        for (int d = 0; d < 40; ++d)
            if (CDistrict* r = District(d); r && !r->IsNone(DistrictField::force) && !r->IsNone(DistrictField::viceroy) &&
                                            r->IsLedByRuler() == ruler)
                return d;
        return -1;
    }
    // Rows are 32 high and the point lies 16 down, at half a row: row 1 gives l.y + 48. The list
    // view must exist.
    VxPoint RowPoint(int row) const {
        const VxRect l = panel->ListView()->GetAbsoluteRect();
        return {l.x + l.w / 2 - 10, l.y + 16 + 32 * row};
    }

    // Null until Open; TearDown and the colour test use that to tell whether a panel is up.
    std::unique_ptr<CDetailsInfoDistrict> panel;
};

TEST(DetailsNameLines, CutsFallOnWholeCharactersAndArePaddedWithBlanks) {
    struct Case {
        const char* text;
        size_t bytes;
        std::string want;
    };
    // The limit counts bytes, but a double-byte character is kept whole or dropped. With a limit
    // of 5, two characters take 4 bytes and the fifth becomes a blank; with "a" in front and a
    // limit of 4, one character brings the length to 3 and again a blank fills up. A null text
    // counts as empty.
    const Case cases[] = {
        {"ab", 8, "ab      "},
        {"abcdefghij", 8, "abcdefgh"},
        {"", 4, "    "},
        {nullptr, 2, "  "},
        // Three double-byte characters in four bytes: the third would be split.
        {"\x93\x8c\x8b\x9e\x93\x73", 4, "\x93\x8c\x8b\x9e"},
        {"\x93\x8c\x8b\x9e\x93\x73", 5, "\x93\x8c\x8b\x9e "},
        {"a\x93\x8c\x8b\x9e", 4, "a\x93\x8c "},
    };
    for (const Case& c : cases) EXPECT_EQ(PadToBytes(c.text, c.bytes), c.want) << c.bytes;
    // The first text is padded to 8, two blanks follow, and the second is padded to 24: "ab" is
    // followed by 6 + 2 blanks, "cd" by 22.
    EXPECT_EQ(DetailsNameLine("ab", 8, "cd", 24), "ab        cd" + std::string(22, ' '));
}

TEST_F(DistrictPanelTest, TheNameLineLinesUpTheReadingAndTheColumnsFillTheValues) {
    // Either kind of district serves here, because the places checked below lie under 16, where
    // the values that stay blank under a ruler begin.
    const int32_t d = FindDistrict(false) >= 0 ? FindDistrict(false) : FindDistrict(true);
    ASSERT_GE(d, 0);
    CDetailsInfoDistrict& p = Open(d);
    const CDistrict* r = District(d);
    const std::string line = Caption(0);
    ASSERT_EQ(line.size(), 8u + 2u + 24u);
    EXPECT_EQ(line.substr(0, 8), PadToBytes(GetCorpsColumn(1)->text(r), 8));
    // Offset 10 is the 8-byte name plus the two blanks between the parts.
    EXPECT_EQ(line.substr(10), PadToBytes(GetCorpsColumn(2)->text(r), 24));
    for (int i : {1, 3, 5, 9, 13, 15}) {
        const int column = DistrictPanelPlaces()[static_cast<size_t>(i)].column;
        EXPECT_EQ(Value(i), ColumnText(column, r)) << i;
        EXPECT_EQ(Caption(i), std::string(GetCorpsColumn(column)->caption)) << i;
    }
    EXPECT_EQ(p.Panels().At(4)->Id(), kDetailsIdBase + 5);
    EXPECT_TRUE(p.PortraitShown());
}

TEST_F(DistrictPanelTest, ADistrictTheRulerLeadsShowsItsOrdersCaptionsWithoutValues) {
    const int32_t d = FindDistrict(true);
    ASSERT_GE(d, 0);
    CDistrict* r = District(d);
    // With an order set beforehand, the blank values below come from the ruler's lead and not from
    // a missing order.
    r->Set(DistrictField::conquestPolicy, 1);
    Open(d);
    for (int i = 16; i < kDistrictPanelCount; ++i) {
        EXPECT_EQ(Value(i), "") << i;
        EXPECT_FALSE(Caption(i).empty()) << i;
    }
    // The same orders under a viceroy who is not the ruler show their texts.
    const int32_t ruler = Force(r->Get(DistrictField::force))->Get(ForceField::ruler);
    int32_t other = -1;
    for (int32_t o = 0; o < 1300 && other < 0; ++o)
        if (CPerson* person = Person(o); person && person->IsValid() && o != ruler) other = o;
    ASSERT_GE(other, 0);
    r->Set(DistrictField::viceroy, other);
    ASSERT_FALSE(r->IsLedByRuler());
    // The viceroy was changed in the record while the panel was open; Refresh makes the panel read
    // it again.
    panel->Refresh();
    EXPECT_EQ(Value(16), ColumnText(19, r));
    EXPECT_FALSE(Value(16).empty());
}

TEST_F(DistrictPanelTest, AViceroyWithoutACourtRankShowsAnEmptyRankAndOneWithItsName) {
    const int32_t d = FindDistrict(true) >= 0 ? FindDistrict(true) : FindDistrict(false);
    ASSERT_GE(d, 0);
    CPerson* viceroy = Person(District(d)->Get(DistrictField::viceroy));
    ASSERT_NE(viceroy, nullptr);
    int32_t rankId = -1;
    // The search takes the first valid rank from 1 to 81, so the test depends on no particular
    // rank.
    for (uint32_t k = 1; k < 82 && rankId < 0; ++k)
        if (const CRank* rank = db->GetRankElement().GetRank(k); rank && rank->IsValid()) rankId = static_cast<int32_t>(k);
    ASSERT_GE(rankId, 0);
    viceroy->Set(PersonField::courtRank, rankId);
    Open(d);
    EXPECT_EQ(Caption(2), std::string(SJ("官爵")));
    EXPECT_FALSE(Value(2).empty());
    viceroy->Set(PersonField::courtRank, -1);
    ASSERT_TRUE(viceroy->IsNone(PersonField::courtRank));
    panel->Refresh();
    EXPECT_EQ(Value(2), "");
}

TEST_F(DistrictPanelTest, ADistrictWithoutAViceroyShowsNoPortraitAndNoRank) {
    const int32_t d = FindDistrict(true) >= 0 ? FindDistrict(true) : FindDistrict(false);
    ASSERT_GE(d, 0);
    CDetailsInfoDistrict& p = Open(d);
    EXPECT_TRUE(p.PortraitShown());
    EXPECT_TRUE(p.Sprite(1).IsVisible());
    District(d)->Set(DistrictField::viceroy, -1);
    ASSERT_TRUE(District(d)->IsNone(DistrictField::viceroy));
    // The same open panel must drop what it already showed, so the portrait and sprite 1 are
    // checked as visible before the change and hidden after it.
    p.Refresh();
    EXPECT_FALSE(p.PortraitShown());
    EXPECT_FALSE(p.Sprite(1).IsVisible());
    EXPECT_EQ(Value(2), "");
}

TEST_F(DistrictPanelTest, TheColourMarkIsTheForcesMainShadeScaledToTheNeutralSixtyFour) {
    const int32_t d = FindDistrict(true) >= 0 ? FindDistrict(true) : FindDistrict(false);
    ASSERT_GE(d, 0);
    CForce* force = Force(District(d)->Get(DistrictField::force));
    for (int32_t colour : {0, 5, 17, 65}) {
        SCOPED_TRACE(colour);
        force->Set(ForceField::colour, colour);
        // The first colour goes through Open and the later ones through Refresh, so both ways of
        // drawing the mark are covered.
        if (!panel) Open(d);
        else panel->Refresh();
        const uint32_t c = GetForceColour(colour, 0);
        uint32_t want = 0;
        // Each of the four bytes is scaled by itself with the fraction cut off: 0x80 gives 128 *
        // 64 / 255 = 32, or 0x20.
        for (int shift = 0; shift < 32; shift += 8) want |= ((c >> shift & 0xFFu) * 64u / 255u) << shift;
        EXPECT_EQ(panel->Sprite(2).Colour(), want);
    }
    // A full channel is the neutral 0x40.
    EXPECT_EQ(0xFFu * 64u / 255u, 0x40u);
}

TEST_F(DistrictPanelTest, AListClickShowsTheRowsDistrictEverywhereWithoutClosing) {
    std::vector<ListItem>& list = DistrictItems();
    ASSERT_GE(list.size(), 2u);
    const auto* first = static_cast<const CDistrict*>(list[0].record);
    const auto* second = static_cast<const CDistrict*>(list[1].record);
    CDetailsInfoDistrict& p = Open(first->Get(DistrictField::id));
    ASSERT_NE(p.ListView(), nullptr);
    const std::string before = Caption(0);
    const VxPoint at = RowPoint(1);
    ClickIn(0, at.x, at.y);
    Step(3);
    EXPECT_EQ(p.DistrictId(), second->Get(DistrictField::id));
    EXPECT_EQ(p.GetCurrentIndex(), 1);
    EXPECT_NE(Caption(0), before);
    EXPECT_EQ(Value(1), ColumnText(3, second));
    EXPECT_EQ(Value(5), ColumnText(7, second));
    EXPECT_TRUE(p.IsOpen());
    // A click on a row past the list changes nothing.
    const VxPoint past = RowPoint(static_cast<int>(list.size()) < 10 ? static_cast<int>(list.size()) : 9);
    // With ten or more districts the tenth row is filled, so there is no empty row to click and
    // the check is left out. With four, the click goes to row 4, 144 below the list's top.
    if (list.size() < 10) {
        ClickIn(0, past.x, past.y);
        Step(3);
        EXPECT_EQ(p.DistrictId(), second->Get(DistrictField::id));
    }
}

TEST_F(DistrictPanelTest, ThePanelEndsWithNoActionByDefaultAndOneOrTwoByItsButtons) {
    struct Case {
        int button;  // -1: a right click
        int32_t action;
        int32_t cancelled;
    };
    const Case cases[] = {{-1, kDetailsNoAction, 0}, {1, 1, 0}, {2, 2, 0}};
    const int32_t d = FindDistrict(true) >= 0 ? FindDistrict(true) : FindDistrict(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::vector<ListItem>& list = DistrictItems();
        // This panel is set up just to read its rectangles and is destroyed before the real one
        // opens.
        CDetailsInfoDistrict probe(*db);
        // Where the buttons stand: the panel's client origin plus the command row.
        probe.Setup(DetailsCreateRecord(nullptr, kDistrictScreenId));
        const VxRect dialog = probe.DialogRect(), area = probe.AreaRect();
        probe.DestroyPanel();
        if (c.button < 0) {
            ClickIn(60, area.x + dialog.x + 600, area.y + dialog.y + 200, 0, platform::MouseButton::Right);
        } else {
            const VxRect b = DetailsCommandRect(c.button);
            ClickIn(60, area.x + dialog.x + b.x + b.w / 2, area.y + dialog.y + b.y + b.h / 2);
        }
        ResetModalState();
        // The call returns once the panel has ended, so the click that ends it had to be queued
        // beforehand.
        const DetailsPanelResult r = OpenDistrictDetails(nullptr, list, nullptr, d, true, *db);
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.cancelled, c.cancelled);
        EXPECT_EQ(display_.ModalView(), nullptr);
        // The run must leave no selection mark in the caller's list.
        for (const ListItem& i : list) EXPECT_EQ(i.selected, 0);
    }
}

}  // namespace
