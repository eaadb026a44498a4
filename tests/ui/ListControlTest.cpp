// The list control's rules: rows under points, header columns, cell layout, column
// paging, sort direction, selection by click, select and clear all, the ending commands,
// the automatic scroll and the ring of line slots.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ui/lists/ListControlLogic.h"
#include "ui/lists/ListLineDrawer.h"
#include "ListTestDrawer.h"

namespace {

using listtest::TableDrawer;

// The list's rules are checked here as plain calculations, with numbers and a TableDrawer as input
// and no window. Geometry calls turn points into rows, columns and rectangles, and the selection
// calls read and change the drawer's selected lines. SortToggle, AutoScroll and LineRing carry
// state from one call to the next, so the expectations on one such object depend on the order they
// stand in.
TEST(ListRowAt, EdgesOfTheArea) {
    // Area at (100, 50), 400 x 320, lines of 32: 10 lines per page.
    struct Case {
        int32_t x, y, fine, row;
    } cases[] = {
        {100, 50, 0, 0},   {99, 50, 0, -1},   {100, 49, 0, -1},  {467, 60, 0, 0},
        {468, 60, 0, -1},  // the rightmost 32 pixels
        {200, 81, 0, 0},   {200, 82, 0, 1},   {200, 82, 31, 1},  {200, 369, 0, 9},
        {200, 369, 31, 10},  // the partly visible line under the page
        {200, 370, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listctl::RowAt(100, 50, 400, 320, 32, 10, c.x, c.y, c.fine), c.row) << c.x << "," << c.y;
    // A line height of 0 gives no row instead of a division by zero.
    EXPECT_EQ(listctl::RowAt(100, 50, 400, 320, 0, 10, 150, 60, 0), -1);
    // Past the partly visible line: none.
    EXPECT_EQ(listctl::RowAt(0, 0, 400, 400, 32, 5, 10, 6 * 32, 0), -1);
}

TEST(ListHeader, ColumnUnderPoint) {
    TableDrawer d;
    d.columns = {{0, 0, 100, "名前"}, {2, 0, 60, "武力"}, {1, 0, 80, "知力"}};
    listlayout::Rect r;
    // The first caption starts at x 57, and that pixel itself does not count, so the hit begins at
    // 58.
    EXPECT_EQ(listlayout::HeaderColumnAt(d, 0, 600, 57, 10, &r), -1);
    EXPECT_EQ(listlayout::HeaderColumnAt(d, 0, 600, 58, 10, &r), 0);
    EXPECT_EQ(r.x, 57);
    EXPECT_EQ(r.width, 100);
    // Column 1 starts after column 0's width + 36.
    EXPECT_EQ(listlayout::HeaderColumnAt(d, 0, 600, 57 + 136 + 1, 10, &r), 1);
    EXPECT_EQ(r.x, 193);
    EXPECT_EQ(listlayout::HeaderColumnAt(d, 0, 600, 193 + 59, 10, &r), -1);  // its last pixel
    // Column 2 begins no more than 20 pixels after column 1's 60 (193 + 60 + 20 = 273), a narrower
    // gap than the 36 after column 0.
    EXPECT_EQ(listlayout::HeaderColumnAt(d, 0, 600, 193 + 80 + 1, 10, &r), 2);
    // The header's outer row and column count for nothing.
    EXPECT_EQ(listlayout::HeaderColumnAt(d, 0, 600, 80, 0, &r), -1);
    EXPECT_EQ(listlayout::HeaderColumnAt(d, 0, 600, 80, 31, &r), -1);
    // The hover rectangle reaches 10 pixels past the caption on both sides, which is why its width
    // grows by 20.
    const listlayout::Rect hover = listlayout::HoverRect(r);
    EXPECT_EQ(hover.x, r.x - 10);
    EXPECT_EQ(hover.width, r.width + 20);
}

TEST(ListHeader, CheckColumnTakesItsOwnRectangle) {
    TableDrawer d;
    d.check = true;
    d.columns = {{0, 0, 100, "名前"}, {0, 0, 60, "武力"}};
    listlayout::Rect r;
    // The check box and the caption both answer column 0; the rectangle handed back is what tells
    // them apart, 20 wide for the box and 100 + 30 wide for the caption.
    EXPECT_EQ(listlayout::HeaderColumnAt(d, 0, 600, 57 + 25, 10, &r), 0);
    EXPECT_EQ(r.width, 20);
    EXPECT_EQ(r.height, 32);
    EXPECT_EQ(listlayout::HeaderColumnAt(d, 0, 600, 57 + 40, 10, &r), 0);
    EXPECT_EQ(r.width, 130);
    // Column 1 starts after 130 + 36.
    EXPECT_EQ(listlayout::HeaderColumnAt(d, 0, 600, 57 + 166 + 1, 10, &r), 1);
    EXPECT_EQ(listlayout::HeaderFixedWidth(d, 0), 100 + 69 + 30);
    d.check = false;
    EXPECT_EQ(listlayout::HeaderFixedWidth(d, 0), 169);
}

TEST(ListHeader, PagedColumnsAndAHundredAtMost) {
    TableDrawer d;
    d.columns.assign(101, ColumnDescriptor{0, 0, 20, "c"});
    const std::vector<listlayout::HeaderColumn> all = listlayout::HeaderColumns(d, 0, 0);
    // An assertion that stops the test, since the lines below read the last and the second entry.
    ASSERT_EQ(all.size(), 100u) << "the header keeps 100 alignment words";
    EXPECT_EQ(all.back().column, 99);
    EXPECT_EQ(all[1].x, 57 + 20 + 36);
    // Paged: column 0, then the columns after the first visible one.
    const std::vector<listlayout::HeaderColumn> paged = listlayout::HeaderColumns(d, 0, 3);
    ASSERT_GE(paged.size(), 2u);
    EXPECT_EQ(paged[0].column, 0);
    // With 3 as the first visible column, columns 1 to 3 are skipped and column 4 takes the place
    // column 1 has without paging, x 113.
    EXPECT_EQ(paged[1].column, 4);
    EXPECT_EQ(paged[1].x, 57 + 20 + 36);
    listlayout::Rect r;
    // The same point, x 118, is column 4 when paged and column 1 when not, so a caller must pass
    // the paging the header is drawn with.
    EXPECT_EQ(listlayout::HeaderColumnAt(d, 0, 4000, 57 + 56 + 5, 10, &r, 3), 4);
    EXPECT_EQ(listlayout::HeaderColumnAt(d, 0, 4000, 57 + 56 + 5, 10, &r, 0), 1);
}

TEST(ListCells, AlignmentAndCentring) {
    // The arguments are alignment, cell width and text width in characters of 10 pixels. Three
    // characters are spare, so alignment 2 shifts by 30, alignment 1 by half of that and alignment
    // 0 not at all.
    EXPECT_EQ(listlayout::CellTextOffset(2, 6, 3), 30);
    EXPECT_EQ(listlayout::CellTextOffset(1, 6, 3), 15);
    EXPECT_EQ(listlayout::CellTextOffset(0, 6, 3), 0);
    EXPECT_EQ(listlayout::CellTextOffset(2, 2, 5), 0);  // wider than its cell
    EXPECT_EQ(listlayout::TextLinesPerLine(64), 2);
    EXPECT_EQ(listlayout::TextLinesPerLine(20), 1);
    TableDrawer d;
    d.textLines = 2;
    d.cells = {{"", "上"}, {"a", "b"}};
    EXPECT_EQ(listlayout::CellVerticalShift(d, 0, 0, 2), 10);
    EXPECT_EQ(listlayout::CellVerticalShift(d, 1, 0, 2), 0);
    CDrawListLine base;
    EXPECT_STREQ(base.GetCaption(0, 0), "");
    EXPECT_EQ(base.GetWidthUnits(3, 0), 0);
    base.PrepareLine(0, false, 0);
    EXPECT_EQ(base.EffectiveTextColour(), CDrawListLine::kDefaultTextColour);
    // A highlight colour, once set, wins over the default text colour that PrepareLine left in
    // force.
    base.SetHighlightColour(0xff0000ffu);
    EXPECT_EQ(base.EffectiveTextColour(), 0xff0000ffu);
}

TEST(ListColumns, PagingLeftAndRight) {
    TableDrawer d;
    for (int i = 0; i < 10; ++i) d.columns.push_back({0, 0, 100, "x"});  // 10 units = 80 pixels
    // Fixed offset 100, area 420: four columns fit.
    EXPECT_EQ(listctl::ColumnsFitting(d, 0, 1, 100, 420), 4);
    // Paging right moves on by the number of columns that fit, 1 + 4 = 5; from 5 it would reach 9,
    // past the last allowed first column 6.
    EXPECT_EQ(listctl::PageColumnsRight(d, 0, 1, 6, 100, 420), 5);
    EXPECT_EQ(listctl::PageColumnsRight(d, 0, 5, 6, 100, 420), 6);  // capped at the last first
    // Paging left goes back by the same four, 6 - 4 = 2, and from 2 it stops at 0 instead of going
    // negative.
    EXPECT_EQ(listctl::PageColumnsLeft(d, 0, 6, 100, 420), 2);
    EXPECT_EQ(listctl::PageColumnsLeft(d, 0, 2, 100, 420), 0);
}

TEST(ListSort, RepeatedClicksAlternate) {
    listctl::SortToggle t;
    EXPECT_FALSE(t.Next(2, 0, false));
    EXPECT_TRUE(t.Next(2, 0, false));
    EXPECT_FALSE(t.Next(2, 0, false));
    // A column that sorts descending first.
    listctl::SortToggle u;
    EXPECT_TRUE(u.Next(3, 0, true));
    EXPECT_FALSE(u.Next(3, 0, true));
    EXPECT_TRUE(u.Next(3, 0, true));
    // Another column, or a changed key, starts ascending again.
    listctl::SortToggle v;
    EXPECT_FALSE(v.Next(1, 0, false));
    EXPECT_FALSE(v.Next(4, 0, false));
    // Column 4 was clicked just before, so alternation alone would give descending; the key going
    // from 0 to 7 is what restarts it.
    EXPECT_FALSE(v.Next(4, 7, false));
}

TEST(ListSelection, ClickTogglesWithinTheRules) {
    TableDrawer d(5);
    d.refused = {3};
    // The limit is 0 here and the click still selects, so a limit of 0 does not block a selection.
    auto o = listctl::ClickLine(d, 1);
    EXPECT_EQ(o.sound, 1);
    EXPECT_TRUE(o.changed);
    EXPECT_TRUE(d.IsLineSelected(1));
    o = listctl::ClickLine(d, 1);  // a second click unselects
    EXPECT_TRUE(o.changed);
    EXPECT_FALSE(d.IsLineSelected(1));
    o = listctl::ClickLine(d, 3);
    EXPECT_EQ(o.sound, 5);
    EXPECT_FALSE(o.changed);
    EXPECT_FALSE(d.IsLineSelected(3));
    d.keep = true;
    listctl::ClickLine(d, 2);
    o = listctl::ClickLine(d, 2);
    EXPECT_FALSE(o.changed);
    EXPECT_TRUE(d.IsLineSelected(2));
}

TEST(ListSelection, SelectAllStopsAtTheLimitAndClearAllEmpties) {
    TableDrawer d(8);
    d.limit = 3;
    d.outOfSelectAll = {1};
    int32_t current = -1;
    EXPECT_TRUE(listctl::SelectAll(d, 8, &current));
    EXPECT_EQ(d.GetSelectedCount(), 3);
    EXPECT_TRUE(d.IsLineSelected(0));
    EXPECT_FALSE(d.IsLineSelected(1));
    EXPECT_TRUE(d.IsLineSelected(3));
    EXPECT_FALSE(d.IsLineSelected(4));
    EXPECT_EQ(current, 3);
    EXPECT_FALSE(listctl::SelectAll(d, 8, &current));  // at the limit: nothing more
    EXPECT_TRUE(listctl::ClearAll(d, 8, &current));
    EXPECT_EQ(d.GetSelectedCount(), 0);
    EXPECT_EQ(current, 0);
    // With nothing selected there is nothing to clear, and the result is false.
    EXPECT_FALSE(listctl::ClearAll(d, 8, &current));
}

TEST(ListCommands, EndingCommandsTable) {
    struct Case {
        int32_t code, sound;
        // The two flags are independent: 0x10008 both keeps the current line and aborts.
        bool keeps, aborts;
        int32_t action;
    } cases[] = {
        {0x10000, 1, true, false, 0},  {0x10001, 3, false, true, 1},   {0x10007, 3, false, true, 1},
        {0x10002, 1, true, false, 9},  {0x10005, -1, false, true, 5},  {0x10008, 3, true, true, 3},
        {0x10009, -1, false, true, 12},
    };
    for (const Case& c : cases) {
        const auto e = listctl::EndingCommand(c.code);
        ASSERT_TRUE(e.has_value()) << std::hex << c.code;
        EXPECT_EQ(e->sound, c.sound);
        EXPECT_EQ(e->keepsCurrent, c.keeps);
        EXPECT_EQ(e->aborts, c.aborts);
        EXPECT_EQ(e->action, c.action);
    }
    // 0x10003 selects all and 0x10006 sorts by the clicked caption, so neither may end the list.
    EXPECT_FALSE(listctl::EndingCommand(0x10003).has_value());
    EXPECT_FALSE(listctl::EndingCommand(0x10006).has_value());
}

TEST(ListAutoScroll, HeldBelowTheList) {
    listctl::AutoScroll a;
    EXPECT_EQ(a.Step(200), 1);  // one line at once
    EXPECT_EQ(a.Accumulated(), 72u);
    // 72 + 50 = 122 stays below the 128 that a line costs.
    EXPECT_EQ(a.Step(50), 0);
    EXPECT_EQ(a.Step(6), 1);  // 128 accumulated
    EXPECT_EQ(a.Accumulated(), 0u);
    EXPECT_EQ(a.Step(127), 0);
    EXPECT_EQ(a.Step(0), 0);  // back inside: cleared
    EXPECT_EQ(a.Accumulated(), 0u);
    // 0xffffffff is 33554431 * 128 + 127: the largest distance gives a positive line count and a
    // remainder of 127.
    EXPECT_EQ(a.Step(0xffffffffu), 0x2000000 - 1);
    EXPECT_LE(a.Accumulated(), 127u);
}

TEST(ListRing, ScrollRedrawsOnlyExposedSlots) {
    listctl::LineRing ring;
    ring.Configure(10, 40);
    // The span is the page plus one line above and one below, 10 + 2.
    EXPECT_EQ(ring.ReusableSpan(), 12);
    EXPECT_EQ(ring.SlotCount(), 12);
    EXPECT_EQ(ring.Update(0, false).size(), 12u);
    EXPECT_TRUE(ring.Update(0, false).empty());
    const auto down = ring.Update(1, false);
    ASSERT_EQ(down.size(), 1u);
    // Every line of the page sits in exactly one slot.
    std::set<int32_t> shown;
    for (int32_t s = 0; s < ring.SlotCount(); ++s) shown.insert(ring.LineOfSlot(s));
    for (int32_t line = 0; line <= 11; ++line) EXPECT_EQ(shown.count(line), 1u) << line;
    EXPECT_EQ(ring.LineOfSlot(down[0]), 11);
    EXPECT_EQ(ring.Update(4, false).size(), 3u);
    const auto up = ring.Update(2, false);
    EXPECT_EQ(up.size(), 2u);
    EXPECT_EQ(ring.Update(2 + 12, false).size(), 12u);  // a jump by the span
    // The top line is unchanged, so it is the true argument that forces every slot to be drawn.
    EXPECT_EQ(ring.Update(14, true).size(), 12u);
}

TEST(ListRing, ShortListsAndTheSlotLimit) {
    listctl::LineRing ring;
    ring.Configure(10, 3);
    // The span is cut to the 3 lines there are, while the slot count stays at 12; slots without a
    // line answer -1.
    EXPECT_EQ(ring.ReusableSpan(), 3);
    EXPECT_EQ(ring.SlotCount(), 12);
    ring.Update(0, false);
    EXPECT_EQ(ring.LineOfSlot(0), -1);  // the line above the first
    EXPECT_EQ(ring.LineOfSlot(1), 0);
    EXPECT_EQ(ring.LineOfSlot(4), -1);
    ring.Configure(40, 100);  // a page never exceeds the 16 slots
    EXPECT_LE(ring.SlotCount(), listctl::kLineSlots);
}

}  // namespace
