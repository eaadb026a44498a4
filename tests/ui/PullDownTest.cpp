// The pull-down: where the list opens, how many rows it holds, choosing, refusing
// disabled rows, cancelling, showing the choice, row ids and bounded narrations. The
// clicks are queued at virtual times and land inside the list's modal wait.
#include <cstring>
#include <utility>
#include <vector>

#include "engine/HeapAllocator.h"
#include "graphics/resources/ImageSet.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/inputs/PullDown.h"

namespace {

const char* const kCaptions[5] = {"Zero", "One", "Two", nullptr, "Four"};

class PullDownTest : public WidgetHarness {
protected:
    PullDownTest() : owner({0, 0, kW, kH}, 0, nullptr, nullptr) {
        std::vector<restools::Image> frame;
        for (int i = 0; i < 9; ++i) frame.push_back(SolidPicture(6, 6, 0xFF202040u));
        images.AddSet(217, 3741, std::move(frame));
        images.AddSet(77, 768, {SolidPicture(8, 32, 0xFF800000u), SolidPicture(8, 32, 0xFF800000u), SolidPicture(8, 32, 0xFF800000u)});
        images.AddSet(78, 771, {SolidPicture(8, 32, 0xFF008000u), SolidPicture(8, 32, 0xFF008000u), SolidPicture(8, 32, 0xFF008000u)});
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&owner);
    }
    ~PullDownTest() override {
        EXPECT_EQ(GetImageSetRefCount(217), 0);
        EXPECT_EQ(GetImageSetRefCount(77), 0);
    }
    // The centre of row `row` of a list opening below a button at (x, y).
    static VxPoint RowBelow(VxPoint button, int row) { return {button.x + 40, button.y + 32 + row * 28 - 1 + 14}; }
    CView owner;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
};

TEST_F(PullDownTest, ListGeometry) {
    CPullDownButton below, above;
    ASSERT_TRUE(below.Create(&owner, 0x40, 20, {300, 100, 120, 32}, true, false, &heap));
    ASSERT_TRUE(above.Create(&owner, 0x41, 20, {300, 400, 120, 32}, false, false, &heap));
    const VxRect b = below.ListRect(5);
    EXPECT_EQ(b.y, 32);
    EXPECT_EQ(b.h, 5 * 28 + 2);
    EXPECT_EQ(b.w, 120);
    const VxRect a = above.ListRect(5);
    EXPECT_EQ(a.y, -138);
    EXPECT_EQ(a.y + a.h, 4);
    EXPECT_EQ(above.ListRect(70).h, 63 * 28 + 2);
    // 70 captions give 63 rows; row ids follow the window's id.
    std::vector<const char*> many(70, "Row");
    CPullDownWindow w;
    ASSERT_TRUE(w.Create(&heap, many.data(), nullptr, true, 0x1040, 19, &below, below.ListRect(70), 70));
    EXPECT_EQ(w.RowCount(), 63);
    EXPECT_EQ(w.Row(0).Id(), 0x1041);
    EXPECT_EQ(w.Row(62).Id(), 0x1040 + 63);
    EXPECT_EQ(w.Row(2).Rect().y, 2 * 28 - 1);
    EXPECT_EQ(w.Row(0).Priority(), 20);
    EXPECT_FALSE(w.HasFlag(kViewPassUp));
    w.Release();
    below.RemoveChild(&w);
    below.Release();
    above.Release();
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

// With a display height the list keeps inside it: below the button when it fits, else
// above, else ending at the display's bottom with its top at least 0.
TEST_F(PullDownTest, AListKeepsInsideTheDisplay) {
    CPullDownButton button;
    ASSERT_TRUE(button.Create(&owner, 0x42, 20, {300, 300, 300, 32}, true, false, &heap));
    button.SetDisplayHeight(576);
    struct Case {
        int rows;
        int32_t top;  // the list's top on the display
    };
    const Case cases[] = {
        {5, 332},             // 142 high: below fits (332 + 142 <= 576)
        {9, 300 + 2 - 254},   // 254 high: above (48)
        {18, 576 - 506},      // 506 high: fits neither way, ends at the bottom
        {40, 0},              // taller than the display: its top at 0
    };
    for (const Case& c : cases) {
        const VxRect r = button.ListRect(c.rows);
        EXPECT_EQ(r.h, c.rows * 28 + 2) << c.rows;
        EXPECT_EQ(300 + r.y, c.top) << c.rows;
        EXPECT_GE(300 + r.y, 0) << c.rows;
    }
    button.SetDisplayHeight(0);
    EXPECT_EQ(button.ListRect(18).y, 32) << "without a display height the list opens as created";
    button.Release();
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST_F(PullDownTest, ChoosingShowsTheChoiceAndCancellingKeepsIt) {
    CPullDownButton button;
    ASSERT_TRUE(button.Create(&owner, 0x40, 20, {300, 100, 120, 32}, true, true, &heap));
    button.SetText("Pick");
    const VxPoint r2 = RowBelow({300, 100}, 2);
    ClickIn(100, r2.x, r2.y);
    EXPECT_EQ(button.RunList(kCaptions, 5), 2);
    EXPECT_STREQ(button.Caption(), "Two");
    // A right click cancels and leaves the caption.
    ClickIn(100, r2.x, r2.y, 0, platform::MouseButton::Right);
    EXPECT_EQ(button.RunList(kCaptions, 5), -1);
    EXPECT_STREQ(button.Caption(), "Two");
    // A row with a null caption can be chosen.
    const VxPoint r3 = RowBelow({300, 100}, 3);
    ClickIn(100, r3.x, r3.y);
    EXPECT_EQ(button.RunList(kCaptions, 5), 3);
    EXPECT_STREQ(button.Caption(), "");
    // No list, no rows: -1 without opening (nothing to wait for).
    EXPECT_EQ(button.RunList(nullptr, 5), -1);
    EXPECT_EQ(button.RunList(kCaptions, 0), -1);
    EXPECT_EQ(button.RunItemList(nullptr, 3), -1);
    EXPECT_EQ(display_.ActiveWindow(), nullptr);
    button.Release();
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

// An open list counts as shown only while its button does: with the button hidden (its
// own flag, as a view that hides only itself) a click on a row finds no row and cancels.
TEST_F(PullDownTest, AnOpenListIsShownOnlyWithItsButton) {
    CPullDownButton button;
    ASSERT_TRUE(button.Create(&owner, 0x40, 20, {300, 100, 120, 32}, true, false, &heap));
    const VxPoint r2 = RowBelow({300, 100}, 2);
    {
        CPullDownWindow w;
        ASSERT_TRUE(w.Create(&heap, kCaptions, nullptr, true, 0x1040, 19, &button, button.ListRect(5), 5));
        w.Open();
        EXPECT_TRUE(w.IsShown());
        EXPECT_EQ(w.FindViewAt(r2), &w.Row(2));
        button.SetFlags(kViewShown, false);
        EXPECT_FALSE(w.IsShown());
        EXPECT_EQ(w.FindViewAt(r2), nullptr);
        w.SetInputEnabled(false);  // not taking input: its own flag answers
        EXPECT_TRUE(w.IsShown());
        w.SetInputEnabled(true);
        w.Close();
        button.SetFlags(kViewShown, true);
        EXPECT_FALSE(w.IsShown());  // closed: hidden whatever the button is
        w.Release();
        button.RemoveChild(&w);
    }
    button.SetFlags(kViewShown, false);
    ClickIn(100, r2.x, r2.y);
    EXPECT_EQ(button.RunList(kCaptions, 5), -1);
    button.SetFlags(kViewShown, true);
    ClickIn(100, r2.x, r2.y);
    EXPECT_EQ(button.RunList(kCaptions, 5), 2);
    button.Release();
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST_F(PullDownTest, ItemsAboveWithADisabledRow) {
    CPullDownButton button;
    ASSERT_TRUE(button.Create(&owner, 0x40, 20, {300, 400, 120, 32}, false, true, &heap));
    button.SetText("Keep");
    PullDownItem items[3];
    items[0].caption = "A";
    items[1].caption = "B";
    items[1].enabled = 0;
    items[2].caption = "C";
    // The list lies above: row r at 400 - 138 + r x 28 - 1 for 5 rows; here 3 rows.
    const int32_t top = 400 + 2 - 3 * 28;
    ClickIn(100, 340, top + 1 * 28 - 1 + 14);  // the disabled row
    EXPECT_EQ(button.RunItemList(items, 3), -1);
    ClickIn(100, 340, top + 2 * 28 - 1 + 14);
    EXPECT_EQ(button.RunItemList(items, 3), 2);
    EXPECT_STREQ(button.Caption(), "Keep");  // the item form never changes the caption
    button.Release();
}

TEST_F(PullDownTest, NarrationsAreReadWithinTheirFields) {
    PullDownItem items[2];
    items[0].caption = "A";
    std::memset(items[0].narration, 'N', sizeof items[0].narration);  // 81 bytes, no terminator
    std::memset(items[0].disabledNarration, 'D', sizeof items[0].disabledNarration);
    items[1].caption = "B";
    std::memset(items[1].narration, 'n', 79);
    items[1].narration[79] = '\x82';  // a double-byte character across the 80-byte limit
    items[1].narration[80] = '\xA0';
    CPullDownButton button;
    ASSERT_TRUE(button.Create(&owner, 0x40, 20, {300, 100, 120, 32}, true, false, &heap));
    CPullDownWindow w;
    ASSERT_TRUE(w.Create(&heap, nullptr, items, true, 0x1040, 19, &button, button.ListRect(2), 2));
    EXPECT_EQ(std::strlen(w.Row(0).Narration(true)), 80u);
    EXPECT_EQ(std::strlen(w.Row(0).Narration(false)), 80u);
    EXPECT_EQ(std::strlen(w.Row(1).Narration(true)), 79u);
    w.Release();
    button.RemoveChild(&w);
    button.Release();
}

// The row under the pointer is told with its rectangle while the list waits: each row as
// the pointer enters it, -1 as it leaves the rows and once more when the list closes; the
// next list without a listener tells nobody.
TEST_F(PullDownTest, TheRowUnderThePointerIsTold) {
    CPullDownButton button;
    ASSERT_TRUE(button.Create(&owner, 0x40, 20, {300, 100, 120, 32}, true, true, &heap));
    std::vector<std::pair<int, VxRect>> told;
    button.SetRowHover([&](int row, const VxRect& rect) { told.emplace_back(row, rect); });
    const VxPoint r1 = RowBelow({300, 100}, 1), r4 = RowBelow({300, 100}, 4);
    MoveIn(100, r1.x, r1.y);
    MoveIn(200, r4.x, r4.y);
    MoveIn(300, 5, 5);
    ClickIn(400, 5, 5, 0, platform::MouseButton::Right);
    EXPECT_EQ(button.RunList(kCaptions, 5), -1);
    std::vector<int> rows;
    for (const auto& t : told) rows.push_back(t.first);
    // Entering row 4 leaves row 1 first.
    EXPECT_EQ(rows, (std::vector<int>{1, -1, 4, -1, -1}));
    ASSERT_EQ(told.size(), 5u);
    EXPECT_EQ(told[0].second.x, 300);
    EXPECT_EQ(told[0].second.y, 100 + 32 + 28 - 1);
    EXPECT_EQ(told[0].second.h, CPullDownWindow::kRowHeight);
    EXPECT_EQ(told[2].second.y, 100 + 32 + 4 * 28 - 1);
    button.SetRowHover(nullptr);
    told.clear();
    MoveIn(100, r1.x, r1.y);
    ClickIn(200, r1.x, r1.y);
    EXPECT_EQ(button.RunList(kCaptions, 5), 1);
    EXPECT_TRUE(told.empty());
    button.Release();
}

}  // namespace
