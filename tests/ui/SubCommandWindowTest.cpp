// The pop-up menu: choosing, cancelling, disabled and invisible entries, cascading
// sub-menus, scrolling by wheel, widths, the empty menu and the wait for released input.
#include "frame/text/SjisString.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/SubCommandWindow.h"

namespace {

// Drives the pop-up menu with injected mouse events over a full-screen root view. Tests that call
// RunSubCommandMenu queue their clicks first, because the call returns only with an answer: the
// entry's value, its row index when no values are given, or -1 for cancelled or empty. The others
// create a CSubCommandWindow directly, read its geometry or step frames by hand, and close it
// themselves. ClickRow turns a description and a row into a screen point, so its arithmetic must
// stay in step with the window's real layout.
class SubCommandWindowTest : public WidgetHarness {
protected:
    SubCommandWindowTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        std::vector<restools::Image> pics;
        // Seventeen pictures, ids 766 to 782: the first four are 60 x 36, the rest 12 x 12. Each
        // colour carries its id in the low bits, so no two pictures look alike.
        for (int32_t id = 766; id <= 782; ++id) pics.push_back(SolidPicture(id < 770 ? 60 : 12, id < 770 ? 36 : 12,
                                                                            0xFF000000u | static_cast<uint32_t>(id)));
        images.AddSet(79, 766, std::move(pics));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
    }
    // Clicks the middle of a row of the menu that the first frame of the run shows.
    void ClickRow(uint32_t ms, const SubCommandMenuDesc& d, int32_t row, bool topRow = false) {
        // The 6 stands for the longest text, so this width holds for menus whose longest entry has
        // six bytes, such as "abcdef". It affects the click only when d.x is -1 and the menu is
        // centred.
        const int32_t w = MenuEntryWidth(6, d.minWidth, topRow) + 16;
        const int32_t rows = std::min(d.count, d.maxRows);
        const int32_t h = rows * 36 + 32 + (topRow ? 36 : 0);
        const int32_t x = d.x == -1 ? (kW - w) / 2 : d.x, y = d.y == -1 ? (kH - h) / 2 : d.y;
        // Eight pixels of frame at the left and 16 at the top come before the entries, and a top
        // row pushes them down another 36. For x = 100, y = 50 and row 1 without a top row the
        // click lands at (128, 120), half-way down the entry.
        ClickIn(ms, x + 8 + 20, y + 16 + (topRow ? 36 : 0) + row * 36 + 18);
    }
    CView root;
    WidgetImageFolder images;
    const char* texts[20] = {"abcdef", "bcdefg", "cdefgh", "d", "e", "f", "g", "h", "i", "j",
                             "k",      "l",      "m",      "n", "o", "p", "q", "r", "s", "t"};
};

TEST_F(SubCommandWindowTest, ThreeEntriesAnswerTheClickedValue) {
    SubCommandMenuDesc d;
    InitSubCommandMenuDescFromArray(d, texts, 3);
    const int32_t values[3] = {10, 20, 30};
    d.values = values;
    d.x = 100;
    d.y = 50;
    // Queued before the run starts, since RunSubCommandMenu does not return until something
    // answers it.
    ClickRow(100, d, 1);
    EXPECT_EQ(RunSubCommandMenu(d), 20);
    EXPECT_EQ(Sounds(), (std::vector<int>{1, 1}));  // the button's press and the choice
    EXPECT_EQ(display_.ModalView(), nullptr);
}

TEST_F(SubCommandWindowTest, ARightClickWithTheTopRowCancels) {
    SubCommandMenuDesc d;
    InitSubCommandMenuDescFromArray(d, texts, 3);
    d.flags = kMenuTopRow;
    d.x = 100;
    d.y = 50;
    // The point lies inside the window, whose corner is at (100, 50), so the plain top-row flag is
    // enough to cancel.
    ClickIn(100, 130, 120, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunSubCommandMenu(d), -1);
    // Outside the window it cancels only when set to cancel anywhere.
    d.flags = kMenuTopRow | kMenuRightCancelsAnywhere;
    ClickIn(100, 900, 500, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunSubCommandMenu(d), -1);
    d.flags = kMenuTopRow;
    ClickIn(100, 900, 500, 0, platform::MouseButton::Right);
    // The outside right click at 100 ms must leave the menu open for this click to count. Had it
    // cancelled, the result would be -1 instead of row 2.
    ClickRow(300, d, 2, true);
    EXPECT_EQ(RunSubCommandMenu(d), 2);
}

TEST_F(SubCommandWindowTest, ADisabledEntryDoesNotAnswer) {
    SubCommandMenuDesc d;
    InitSubCommandMenuDescFromArray(d, texts, 3);
    const int32_t enabled[3] = {1, 0, 1};
    d.enabled = enabled;
    d.x = 100;
    d.y = 50;
    ClickRow(100, d, 1);
    // The click on disabled row 1 must neither answer nor close the menu, so this later one
    // decides. With no values set, the answer is the row index.
    ClickRow(300, d, 2);
    EXPECT_EQ(RunSubCommandMenu(d), 2);
}

TEST_F(SubCommandWindowTest, AnInvisibleEntryIsLeftOut) {
    SubCommandMenuDesc d;
    InitSubCommandMenuDescFromArray(d, texts, 3);
    const int32_t visible[3] = {1, 0, 1};
    d.visible = visible;
    CSubCommandWindow w;
    w.Create(d, nullptr, nullptr);
    EXPECT_EQ(w.EntryCount(), 2);
    // Visible entries close up: the third text moves to index 1, leaving no gap for the hidden
    // one.
    EXPECT_STREQ(w.Entry(1).Caption(), "cdefgh");
    w.Close();
    const int32_t none[3] = {0, 0, 0};
    d.visible = none;
    // No input is queued here, so the run has to return by itself when nothing can be chosen.
    EXPECT_EQ(RunSubCommandMenu(d), -1);
    // A negative count reads as an empty menu.
    InitSubCommandMenuDescFromArray(d, texts, -3);
    EXPECT_EQ(RunSubCommandMenu(d), -1);
    CSubCommandWindow empty;
    empty.Create(d, nullptr, nullptr);
    EXPECT_EQ(empty.EntryCount(), 0);
    empty.Close();
}

TEST_F(SubCommandWindowTest, WidthsFollowTheLongestText) {
    EXPECT_EQ(MenuEntryWidth(6, 0, false), 130);
    EXPECT_EQ(MenuEntryWidth(1, 0, true), 110);
    // A minimum width larger than the text needs wins outright.
    EXPECT_EQ(MenuEntryWidth(1, 200, false), 200);
    SubCommandMenuDesc d;
    InitSubCommandMenuDescFromArray(d, texts, 3);
    CSubCommandWindow w;
    w.Create(d, nullptr, nullptr);
    EXPECT_EQ(w.EntryWidth(), 130);
    // 130 for the entry plus 8 pixels of frame on each side.
    EXPECT_EQ(w.GetAbsoluteRect().w, 146);
    EXPECT_EQ(w.GetAbsoluteRect().h, 3 * 36 + 32);
    w.Close();
}

TEST_F(SubCommandWindowTest, TwentyEntriesScrollAndTheWheelStopsAtSeven) {
    SubCommandMenuDesc d;
    InitSubCommandMenuDescFromArray(d, texts, 20);
    CSubCommandWindow w;
    w.Create(d, nullptr, nullptr);
    EXPECT_EQ(w.VisibleRows(), 13);
    ASSERT_NE(w.ScrollBar(), nullptr);
    // Only the first 13 entries are on the open menu; the rest wait below the frame.
    for (int32_t row = 0; row < 20; ++row) EXPECT_EQ(w.Entry(row).HasFlag(kViewShown), row < 13) << "entry " << row;
    const VxRect r = w.GetAbsoluteRect();
    // The second 16 is the column for the scroll bar, which a menu that shows all its entries does
    // not have.
    EXPECT_EQ(r.w, 130 + 16 + 16);
    platform::Event wheel;
    wheel.type = platform::EventType::Wheel;
    wheel.x = r.x + 20;
    wheel.y = r.y + 40;
    // One wheel notch towards the user, which scrolls down.
    wheel.wheelDelta = -120;
    for (int i = 0; i < 5; ++i) {
        window_.InjectEventAt(Now(), wheel);
        Step();
    }
    // 20 entries less 13 visible rows leave 7 as the last possible first row. Rows 7 to 19 are
    // then shown, and the scroll bar must agree with the window.
    EXPECT_EQ(w.FirstRow(), 7);
    EXPECT_EQ(w.ScrollBar()->Position(), 7u);
    EXPECT_TRUE(w.Entry(19).HasFlag(kViewShown));
    EXPECT_FALSE(w.Entry(6).HasFlag(kViewShown));
    w.Close();
}

// A row limit below 1 counts as one row: the menu still opens and scrolls.
TEST_F(SubCommandWindowTest, ARowLimitBelowOneShowsOneRow) {
    for (const int32_t maxRows : {0, -5, 1}) {
        SubCommandMenuDesc d;
        InitSubCommandMenuDescFromArray(d, texts, 3);
        d.maxRows = maxRows;
        CSubCommandWindow w;
        w.Create(d, nullptr, nullptr);
        EXPECT_EQ(w.VisibleRows(), 1) << "limit " << maxRows;
        EXPECT_NE(w.ScrollBar(), nullptr) << "limit " << maxRows;
        // Only the first entry may carry the shown flag; the other two are reached by scrolling.
        for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(w.Entry(row).HasFlag(kViewShown), row == 0) << "entry " << row;
        w.Close();
    }
}

TEST_F(SubCommandWindowTest, ASubMenuOpensOnHoverToTheRightOrFlipped) {
    SubCommandMenuDesc sub;
    InitSubCommandMenuDescFromArray(sub, texts + 10, 2);
    const int32_t subValues[2] = {100, 101};
    sub.values = subValues;
    // Indexed like the entries: only row 1 opens a sub-menu.
    const SubCommandMenuDesc* subs[3] = {nullptr, &sub, nullptr};
    SubCommandMenuDesc d;
    InitSubCommandMenuDescFromArray(d, texts, 3);
    d.subMenus = subs;
    d.x = 100;
    d.y = 50;
    {
        CSubCommandWindow w;
        w.Create(d, nullptr, nullptr);
        const VxPoint row1 = w.RowPosition(1);
        MoveIn(0, row1.x + 10, row1.y + 10);
        Step(2);
        ASSERT_NE(w.OpenSubMenu(), nullptr);
        // The sub-menu starts at the parent's right edge: x = 100 plus the window width of 146.
        EXPECT_EQ(w.OpenSubMenu()->GetAbsolutePosition().x, 100 + 146);
        w.Close();
    }
    // The menu is 146 wide, so only 14 pixels remain at its right and the sub-menu has to open on
    // the other side.
    d.x = kW - 160;
    CSubCommandWindow w;
    w.Create(d, nullptr, nullptr);
    const VxPoint row1 = w.RowPosition(1);
    MoveIn(0, row1.x + 10, row1.y + 10);
    Step(2);
    ASSERT_NE(w.OpenSubMenu(), nullptr);
    const VxRect s = w.OpenSubMenu()->GetAbsoluteRect();
    // Flipped, the sub-menu's right edge lies 6 pixels inside the parent's left edge.
    EXPECT_EQ(s.x, w.GetAbsolutePosition().x + 6 - s.w);
    // A click on the entry with the sub-menu does not answer; the sub-menu's entry does.
    ClickIn(50, row1.x + 10, row1.y + 10);
    // Read while the sub-menu is open, as its rows have positions only then. The pointer moves
    // there before the click, and the modal result is the sub-menu's own value for row 1.
    const VxPoint subRow = w.OpenSubMenu()->RowPosition(1);
    MoveIn(200, subRow.x + 10, subRow.y + 10);
    ClickIn(300, subRow.x + 10, subRow.y + 10);
    EXPECT_EQ(WaitModalResult(1), 101);
    w.Close();
}

TEST_F(SubCommandWindowTest, WaitAllInputUpWaitsForTheRelease) {
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, 10, 10));
    InjectIn(0, KeyEvent(platform::EventType::KeyDown, 'A'));
    InjectIn(200, MouseEvent(platform::EventType::MouseUp, 10, 10));
    InjectIn(400, KeyEvent(platform::EventType::KeyUp, 'A'));
    // Delivers the two presses, so that a button and a key are both down when the wait begins.
    window_.PumpEvents();
    const uint32_t start = Now();
    WaitAllInputUp();
    EXPECT_GE(Now() - start, 400u);
    // The mouse is up after 200 ms but the key only after 400, so the later release decides. The
    // upper bound catches a wait that lingers.
    EXPECT_LT(Now() - start, 450u);
}

TEST(HalfWidthKanaText, EveryByteUpToTheLimitOrTheEnd) {
    EXPECT_EQ(IsHalfWidthKanaText("\xB1\xB2\xDE", 8), 1);
    EXPECT_EQ(IsHalfWidthKanaText("\xB1\xB2" "a", 8), 0);
    // The limit of 2 stops the check before the letter. The literal is split because "\xB2a" would
    // read as one longer hex escape.
    EXPECT_EQ(IsHalfWidthKanaText("\xB1\xB2" "a", 2), 1);
    // 0xA5, the half-width middle dot, lies within the half-width byte range but does not count as
    // kana.
    EXPECT_EQ(IsHalfWidthKanaText("\xA5", 8), 0);
    // Empty text holds no byte that fails the check and gives 1, while a null pointer gives 0.
    EXPECT_EQ(IsHalfWidthKanaText("", 8), 1);
    EXPECT_EQ(IsHalfWidthKanaText(nullptr, 8), 0);
}

}  // namespace
