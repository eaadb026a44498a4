// The list control on the headless display: the slots drawn per scroll, per hover and
// per jump, the hidden bar, the ending commands, line clicks and the row hit test, the
// sort cycle through the header, select all at the limit, the automatic scroll, the
// column animation, ScrollToLine, the page clamp, the presented pixels of a line and
// RedrawLine (the selection frame, the decided colour).
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "tests/ui/ListViewTestFixture.h"
#include "ui/lists/ListControl.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/controls/ScrollBars.h"

namespace {

using namespace listtest;

class ListViewsTest : public ListViewFixture {
protected:
    static constexpr VxRect kFrame{20, 20, 900, 540};
    static constexpr VxRect kList{80, 50, 700, 448};  // 14 lines of 32
    void Make(CListCtrlWin& list, uint32_t lines = 40, bool selection = true, VxRect listRect = kList) {
        drawer.SetHighlightColour(kTextColour);
        ASSERT_TRUE(list.Create(&heap, 100, kFrame, listRect, lines, 32, selection, &drawer));
        list.Open();  // the modal view: input reaches it
    }
    void Send(CListCtrlWin& list, int32_t code, VxPoint p = {}) {
        list.OnEvent(ViewNotification::Make(ViewNotify::Click, code, Now(), p));
    }
    VxPoint LinePoint(int32_t row) const { return {kFrame.x + kList.x + 40, kFrame.y + kList.y + row * 32 + 16}; }
    SortingDrawer drawer{40};
};

TEST_F(ListViewsTest, SlotsDrawnPerScrollHoverAndJump) {
    CListCtrlWin list;
    Make(list);
    EXPECT_EQ(list.LinesPerPage(), 14);
    EXPECT_EQ(list.Ring().SlotCount(), 16);
    EXPECT_EQ(list.SlotsDrawn(), 16u) << "the first draw fills every slot";
    struct Case {
        const char* what;
        int32_t code;  // a scroll bar command, or 0 for the jump
        uint64_t slots;
    };
    const Case cases[] = {
        {"one line down", kScrollLineDown, 1},
        {"one line up", kScrollLineUp, 1},
        {"a page down", kScrollPageDown, 14},
    };
    for (const Case& c : cases) {
        const uint64_t before = list.SlotsDrawn();
        list.ScrollBar()->OnEvent(ViewNotification::Make(ViewNotify::Click, list.ScrollBar()->Id() + c.code, Now()));
        EXPECT_EQ(list.SlotsDrawn() - before, c.slots) << c.what;
    }
    // Back to the top draws the 14 exposed lines; a jump of the reusable span or more
    // draws every slot.
    uint64_t before = list.SlotsDrawn();
    list.ScrollToLine(0);
    EXPECT_EQ(list.SlotsDrawn() - before, 14u);
    before = list.SlotsDrawn();
    list.ScrollToLine(39);
    EXPECT_EQ(list.TopLine(), 26u);
    EXPECT_EQ(list.SlotsDrawn() - before, 16u);
    // A hover change draws the new line, then the old and the new.
    MoveIn(0, LinePoint(3).x, LinePoint(3).y);
    Step();
    before = list.SlotsDrawn();
    MoveIn(0, LinePoint(5).x, LinePoint(5).y);
    Step();
    EXPECT_EQ(list.HoveredLine(), 26 + 5);
    EXPECT_EQ(list.SlotsDrawn() - before, 2u);
    // A pixel scroll only moves the sprites.
    list.ScrollToLine(0);
    before = list.SlotsDrawn();
    ViewNotification g = ViewNotification::Make(ViewNotify::Gesture, 0, Now(), LinePoint(1));
    g.dy = -10;
    list.OnEvent(g);
    EXPECT_EQ(list.ScrollBar()->FineOffset(), 10);
    // Only the hovered line may change its look; no slot for scrolling.
    EXPECT_LE(list.SlotsDrawn() - before, 2u);
}

// A drawer that shows the hovered line in a colour of its own, as the game's lists do.
class HoverColourDrawer : public SortingDrawer {
public:
    static constexpr uint32_t kPlain = 0xFFF0F0F0u, kHovered = 0xFFF0C040u;
    HoverColourDrawer() : SortingDrawer(40) {
        for (int32_t l = 0; l < 40; ++l) cells[static_cast<size_t>(l)] = {"AAA", std::to_string(l), "AB", "x"};
    }
    void PrepareLine(int32_t, bool highlighted, int32_t) override { SetTextColour(highlighted ? kHovered : kPlain); }
};

// The pixels of every slot's two surfaces, slot by slot.
std::vector<std::vector<uint32_t>> SlotPixels(const CListCtrlWin& list) {
    std::vector<std::vector<uint32_t>> out;
    for (int32_t slot = 0; slot < list.Ring().SlotCount(); ++slot)
        for (int32_t part = 0; part < 2; ++part) {
            const CVexorSurface* s = list.SlotSprite(slot, part)->OwnSurface();
            out.emplace_back(s->pixels, s->pixels + static_cast<size_t>(s->pitch) * static_cast<size_t>(s->height));
        }
    return out;
}

// A hover change shows a look the slot held before from its spare surfaces instead of drawing
// it again; what every slot shows is what drawing every line afresh shows, also after a cell's
// text changed and after the columns moved.
TEST_F(ListViewsTest, HoverChangesShowKeptLooksThatMatchAFreshDraw) {
    HoverColourDrawer colours;
    colours.SetHighlightColour(CDrawListLine::kNoHighlight);
    CListCtrlWin list;
    ASSERT_TRUE(list.Create(&heap, 100, kFrame, kList, 40, 32, true, &colours));
    list.Open();
    const auto expectFresh = [&](const char* what) {
        const std::vector<std::vector<uint32_t>> shown = SlotPixels(list);
        list.ForceRedrawAll();
        list.Redraw(false);
        EXPECT_TRUE(shown == SlotPixels(list)) << what;
    };
    const auto hover = [&](int32_t row) {
        MoveIn(0, LinePoint(row).x, LinePoint(row).y);
        Step();
        EXPECT_EQ(list.HoveredLine(), row);
    };
    const auto textPixel = [&](int32_t line) {
        for (int32_t slot = 0; slot < list.Ring().SlotCount(); ++slot)
            if (list.Ring().LineOfSlot(slot) == line) return *list.SlotSprite(slot, 0)->OwnSurface()->PixelAt(7, 15);
        return 0u;
    };
    hover(3);
    EXPECT_TRUE(ColourNear(textPixel(3), HoverColourDrawer::kHovered)) << std::hex << textPixel(3);
    struct HoverStep {
        int32_t row;
        uint64_t rendered;  // slots the drawer draws for the change
    };
    // 3 -> 5: line 3 shows its kept plain look, line 5 is drawn hovered. Each step ends with a
    // redraw of everything, which drops the kept looks, and two changes that keep them again:
    // after that every change between the two lines shows kept looks only.
    const HoverStep steps[] = {{5, 1}, {3, 0}, {5, 0}, {3, 0}};
    for (const HoverStep& s : steps) {
        const uint64_t drawn = list.SlotsDrawn(), rendered = list.SlotsRendered();
        hover(s.row);
        EXPECT_EQ(list.SlotsDrawn() - drawn, 2u) << "row " << s.row;
        EXPECT_EQ(list.SlotsRendered() - rendered, s.rendered) << "row " << s.row;
        EXPECT_TRUE(ColourNear(textPixel(s.row), HoverColourDrawer::kHovered)) << "row " << s.row;
        EXPECT_TRUE(ColourNear(textPixel(s.row == 3 ? 5 : 3), HoverColourDrawer::kPlain)) << "row " << s.row;
        const std::vector<std::vector<uint32_t>> shown = SlotPixels(list);
        const uint64_t before = list.SlotsRendered();
        list.ForceRedrawAll();
        list.Redraw(false);
        EXPECT_EQ(list.SlotsRendered() - before, 16u) << "a redraw of everything draws every slot";
        EXPECT_TRUE(shown == SlotPixels(list)) << "row " << s.row;
        // The redraw dropped the kept looks: the next two changes draw again.
        hover(s.row == 3 ? 5 : 3);
        hover(s.row);
    }
    // A text that changed since the look was kept: the line is drawn with the new text.
    colours.cells[5][1] = "A";  // as long as the "5" it replaces (the test font draws only A)
    hover(5);
    EXPECT_EQ(list.HoveredLine(), 5);
    expectFresh("a changed text");
    hover(3);
    expectFresh("back to line 3");
    // The columns moved: nothing kept for the old columns is shown.
    list.SetFirstVisibleColumn(1);
    hover(5);
    hover(3);
    expectFresh("after the columns moved");
    list.Release();
}

TEST_F(ListViewsTest, FifteenRequestedLinesGiveFourteenAndFewLinesHideTheBar) {
    CListCtrlWin list;
    Make(list, 40, true, {80, 50, 700, 480});
    EXPECT_EQ(list.LinesPerPage(), 14);
    list.Release();
    CListCtrlWin few;
    Make(few, 14);
    EXPECT_FALSE(few.ScrollBar()->IsEnabled());
    EXPECT_FALSE(few.ScrollBar()->HasFlag(kViewShown));
    few.OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), LinePoint(2), -3));
    EXPECT_EQ(few.TopLine(), 0u) << "the wheel changes nothing";
}

TEST_F(ListViewsTest, EndingCommandsRowByRow) {
    struct Case {
        int32_t code;
        int32_t sound;
        bool keeps;
        bool aborts;
        int32_t action;
    };
    const Case cases[] = {
        {0x10000, 1, true, false, 0}, {0x10001, 3, false, true, 1},  {0x10007, 3, false, true, 1},
        {0x10002, 1, true, false, 9}, {0x10005, -1, false, true, 5}, {0x10008, 3, true, true, 3},
        {0x10009, -1, false, true, 12},
    };
    for (const Case& c : cases) {
        CListCtrlWin list;
        Make(list);
        list.SetCurrentLine(4);
        ResetModalState();
        ClearSounds();
        context.action = -1;
        Send(list, c.code);
        EXPECT_TRUE(list.Closed()) << std::hex << c.code;
        EXPECT_EQ(list.CurrentLine(), c.keeps ? 4 : -1) << std::hex << c.code;
        EXPECT_EQ(ModalResult, c.keeps ? 4 : -1) << std::hex << c.code;
        EXPECT_EQ(ModalAbort != 0, c.aborts) << std::hex << c.code;
        EXPECT_EQ(context.action, c.action) << std::hex << c.code;
        EXPECT_EQ(Sounds(), c.sound < 0 ? std::vector<int>{} : std::vector<int>{c.sound}) << std::hex << c.code;
        // Later commands are ignored.
        context.action = -1;
        Send(list, 0x10000);
        EXPECT_EQ(context.action, -1);
    }
    CListCtrlWin list;
    Make(list);
    ResetModalState();
    list.Cancel();
    EXPECT_EQ(ModalAbort, 1);
    EXPECT_EQ(context.action, 1);
    ResetModalState();
}

TEST_F(ListViewsTest, LineClicksSelectAndTheRightmostPixelsAreNoLine) {
    CListCtrlWin list;
    Make(list);
    drawer.limit = 5;
    ClearSounds();
    ClickNow(LinePoint(3).x, LinePoint(3).y);
    EXPECT_EQ(list.CurrentLine(), 3);
    EXPECT_TRUE(drawer.IsLineSelected(3));
    EXPECT_EQ(Sounds(), (std::vector<int>{1}));
    ClickNow(LinePoint(3).x, LinePoint(3).y);
    EXPECT_FALSE(drawer.IsLineSelected(3)) << "a second click unselects";
    drawer.refused.insert(6);
    ClearSounds();
    ClickNow(LinePoint(6).x, LinePoint(6).y);
    EXPECT_FALSE(drawer.IsLineSelected(6));
    EXPECT_EQ(Sounds(), (std::vector<int>{5}));
    EXPECT_EQ(list.CurrentLine(), 6) << "the current line follows every click";
    const int32_t right = kFrame.x + kList.x + kList.w - 10;
    EXPECT_FALSE(list.ClickLineAt({right, LinePoint(2).y}));
    EXPECT_TRUE(list.ClickLineAt({right - 30, LinePoint(2).y}));
}

TEST_F(ListViewsTest, SortCyclesThroughTheHeaderAndSelectAllStopsAtTheLimit) {
    drawer.descendingFirst.insert(2);
    CListCtrlWin list;
    Make(list);
    for (int i = 0; i < 3; ++i) list.SortByColumn(1);
    for (int i = 0; i < 3; ++i) list.SortByColumn(2);
    EXPECT_EQ(drawer.sorts, (std::vector<std::pair<int32_t, bool>>{
                                {1, false}, {1, true}, {1, false}, {2, true}, {2, false}, {2, true}}));
    EXPECT_EQ(list.Header()->SortColumn(), 2);
    EXPECT_TRUE(list.Header()->SortDescending());
    // A click on the header's caption sorts that column.
    drawer.sorts.clear();
    const VxPoint h = list.Header()->GetAbsolutePosition();
    Send(list, 0x10006, {h.x + 57 + 5, h.y + 10});
    EXPECT_EQ(drawer.sorts.size(), 1u);
    EXPECT_EQ(drawer.sorts[0].first, 0);
    drawer.limit = 3;
    drawer.outOfSelectAll.insert(0);
    Send(list, 0x10003);
    EXPECT_EQ(drawer.GetSelectedCount(), 3);
    EXPECT_TRUE(drawer.IsLineSelected(1) && drawer.IsLineSelected(2) && drawer.IsLineSelected(3));
    EXPECT_FALSE(drawer.IsLineSelected(4));
    EXPECT_EQ(list.CurrentLine(), 3);
    Send(list, 0x10004);
    EXPECT_EQ(drawer.GetSelectedCount(), 0);
    EXPECT_EQ(list.CurrentLine(), 0);
}

TEST_F(ListViewsTest, ACellTextWiderThanItsColumnIsCutAtTheColumnsEdge) {
    TableDrawer d(1);
    d.columns = {{0, 0, 40, "A"}, {0, 0, 40, "B"}};
    d.cells = {{"AAAAAAAAAA", "A"}};  // ten cells of text in a column four cells wide
    CVexorSurface* s = NewSurface(&heap);
    ASSERT_TRUE(s && s->Create(300, 32, &heap));
    d.DrawLine(0, 0, 2, s, {0, 0, 300, 32}, 0);
    // The text line stands at y 6 to 26; column 0 spans x 0-39, column 1 starts at 60.
    EXPECT_NE(*s->PixelAt(35, 15), 0u) << "inside the first column";
    for (int32_t x : {40, 45, 55, 99}) EXPECT_EQ(*s->PixelAt(x, 15), 0u) << "past the first column's edge at " << x;
    EXPECT_NE(*s->PixelAt(65, 15), 0u) << "the second column's own text";
    EXPECT_EQ(*s->PixelAt(65, 29), 0u) << "no second text line below";
    DeleteSurface(s);
}

TEST_F(ListViewsTest, AutomaticScrollAfter200PixelsThenEvery128) {
    CListCtrlWin list;
    Make(list);
    list.OnLButtonDown(LinePoint(2));
    ASSERT_TRUE(list.AutoScrollTarget());
    display_.leftDown = true;
    const int32_t bottom = kFrame.y + kList.y + kList.h;
    display_.cursor = {LinePoint(2).x, bottom - 1 + 200};
    list.AutoScrollFrame();
    EXPECT_EQ(list.TopLine(), 1u) << "200 pixels: one line at once";
    display_.cursor = {LinePoint(2).x, bottom - 1 + 50};
    list.AutoScrollFrame();  // 72 + 50 = 122
    EXPECT_EQ(list.TopLine(), 1u);
    list.AutoScrollFrame();  // 172: one more
    EXPECT_EQ(list.TopLine(), 2u);
    display_.leftDown = false;
    list.AutoScrollFrame();
    EXPECT_FALSE(list.AutoScrollTarget());
}

TEST_F(ListViewsTest, ColumnAnimationEndsForKindsOneAndTwoAndRestartsForThreeAndFour) {
    for (int32_t kind : {1, 2, 3, 4}) {
        CListCtrlWin list;
        Make(list);
        list.Callback().SetColumns(0, 1);
        list.Callback().Start(kind);
        Step();  // the first frame: the header takes both columns and goes blind
        EXPECT_TRUE(list.Header()->Animating());
        Step(14);  // 224 ms
        if (kind <= 2) {
            EXPECT_EQ(list.Callback().Kind(), 0) << kind;
            EXPECT_EQ(list.FirstVisibleColumn(), 1) << kind;
            EXPECT_FALSE(list.Header()->Animating());
        } else {
            EXPECT_EQ(list.Callback().Kind(), kind) << kind;
            EXPECT_LT(list.Callback().Progress(), 1.0f);
            list.Callback().StopAnimation();
        }
    }
}

TEST_F(ListViewsTest, ScrollToLineAndColumnPaging) {
    CListCtrlWin list;
    Make(list);
    list.ScrollToLine(20);
    EXPECT_EQ(list.TopLine(), 7u);
    list.ScrollToLine(10);
    EXPECT_EQ(list.TopLine(), 7u) << "on the page: no move";
    list.ScrollToLine(2);
    EXPECT_EQ(list.TopLine(), 2u);
    Send(list, 0xe00e);
    EXPECT_GT(list.FirstVisibleColumn(), 0);
    EXPECT_EQ(list.Header()->FirstVisible(), list.FirstVisibleColumn());
    Send(list, 0xe00d);
    EXPECT_EQ(list.FirstVisibleColumn(), 0);
}

TEST_F(ListViewsTest, PresentedLineShowsItsFirstCellAndTheHighlight) {
    CListCtrlWin list;
    Make(list);
    Step();
    // Column 0 of line 1: the fixed part at x - 2, text at + 2, 'A' cells of 10 x 20 from
    // y (32 - 20) / 2 + 2.
    const int32_t x = kFrame.x + kList.x, y = kFrame.y + kList.y + 32;
    EXPECT_TRUE(PixelIs(x + 5, y + 15, kTextColour)) << std::hex << Pixel(x + 5, y + 15);
    EXPECT_FALSE(PixelIs(x + 35, y + 15, kTextColour)) << "only three characters";
    MoveIn(0, LinePoint(1).x, LinePoint(1).y);
    Step();
    ASSERT_NE(list.HighlightSprite(), nullptr);
    EXPECT_TRUE(list.HighlightSprite()->IsVisible());
    EXPECT_EQ(list.HighlightSprite()->Rect().x, x - 43);
    EXPECT_EQ(list.HighlightSprite()->Rect().y, y - 6);
    EXPECT_TRUE(ColourNear(*list.HighlightSprite()->OwnSurface()->PixelAt(3, 16), kHoverFrame));
    Step(2);  // the frame after the move shows it
    const uint32_t p = Pixel(x - 40, y + 10);  // left of the line: the yellow frame of style 0
    EXPECT_TRUE((p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0 && (p & 0xFF) < 0x20) << std::hex << p;
    EXPECT_EQ(Pixel(x - 40, y + 60) & 0xFFFFFFu, 0u) << "nothing beside the next line";
}

// A list whose one framed line shows the selection frame.
class FramedList : public CListCtrlWin {
public:
    int32_t ShowsSelectionFrame(int32_t line) override { return line == framed; }
    int32_t framed = 2;
};

TEST_F(ListViewsTest, RedrawLineMovesTheSelectionFrameAndDrawsTheDecidedColour) {
    FramedList list;
    Make(list);
    drawer.SetHighlightColour(CDrawListLine::kNoHighlight);
    Step();
    const int32_t y0 = kFrame.y + kList.y;
    EXPECT_EQ(list.SelectionFrameSprite(), nullptr) << "no frame before a line shows it";
    list.RedrawLine(2, 0);
    CImageSprite* frame = list.SelectionFrameSprite();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(frame->Rect().x, kFrame.x + kList.x - 43);
    EXPECT_EQ(frame->Rect().y, y0 + 2 * 32 - 6);
    EXPECT_TRUE(ColourNear(*frame->OwnSurface()->PixelAt(3, 16), kPressedFrame)) << "the frame of style 1";
    list.RedrawLine(3, 0);  // a line without the frame clears it
    EXPECT_FALSE(frame->IsVisible());
    list.RedrawLine(2, 1);  // only state 0 touches the frame
    EXPECT_FALSE(frame->IsVisible());
    list.framed = 45;
    list.RedrawLine(45, 0);  // past the lines: nothing
    EXPECT_FALSE(frame->IsVisible());

    // State 2 draws the line in the decided colour; state 0 gives it back its own.
    auto textPixel = [&](int32_t line) {
        for (int32_t slot = 0; slot < list.Ring().SlotCount(); ++slot)
            if (list.Ring().LineOfSlot(slot) == line) return *list.SlotSprite(slot, 0)->OwnSurface()->PixelAt(7, 15);
        return 0u;
    };
    list.RedrawLine(1, 2);
    EXPECT_TRUE(ColourNear(textPixel(1), listlayout::kDecidedColour)) << std::hex << textPixel(1);
    list.RedrawLine(1, 0);
    EXPECT_TRUE(ColourNear(textPixel(1), CDrawListLine::kDefaultTextColour)) << std::hex << textPixel(1);
    list.Release();

    // The base shows no frame, and a list without selection never asks.
    CListCtrlWin plain;
    Make(plain);
    plain.RedrawLine(2, 0);
    EXPECT_EQ(plain.SelectionFrameSprite(), nullptr);
    plain.Release();
    FramedList noSelection;
    Make(noSelection, 40, false);
    noSelection.RedrawLine(2, 0);
    EXPECT_EQ(noSelection.SelectionFrameSprite(), nullptr);
    noSelection.Release();
}

}  // namespace
