// The list window base on the headless display: its layout by display height, the line
// drawer's selection, sorting and row styles over a small column set, the page marks,
// and the page turns by tab and by swipe.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "lists/windows/ListBase.h"
#include "tests/ui/ListViewTestFixture.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// A record of the test set: a name and a number.
struct Rec {
    const char* name;
    int32_t value;
};
const Rec* RecOf(const void* r) { return static_cast<const Rec*>(r); }
const char* NameText(const void* r) { return r ? RecOf(r)->name : ""; }
int CompareValue(const ListItem& a, const ListItem& b) { return RecOf(a.record)->value - RecOf(b.record)->value; }

// Column 0 the name, column 1 the value with an ascending comparator only.
const std::array<ColumnDescriptor, 2> kColumns{ColumnDescriptor{0, 0, 100, "Name", &NameText},
                                               ColumnDescriptor{2, 0, 60, "Value", &NameText, &CompareValue}};
const ColumnDescriptor* TestColumn(int32_t c) {
    return c >= 0 && c < static_cast<int32_t>(kColumns.size()) ? &kColumns[static_cast<std::size_t>(c)] : nullptr;
}

constexpr int32_t kCols01[] = {0, 1, -1};
constexpr int32_t kCols0[] = {0, -1};
constexpr int32_t kCols05[] = {0, 5, -1};  // column 5 is beyond the set
void RefuseStyle(const void* r, int32_t& style) {
    if (RecOf(r)->value == 7) style = 12;
}
constexpr ListPage kFourPages[] = {{kCols01, "One"}, {kCols0, "Two"}, {kCols05, "Three"}, {kCols01, "Four"}, {}};
constexpr ListPage kHookPage[] = {{kCols01, "Hook", &RefuseStyle}, {}};

std::vector<Rec> Records(std::initializer_list<int32_t> values) {
    std::vector<Rec> v;
    for (int32_t x : values) v.push_back({"AA", x});
    return v;
}
std::vector<ListItem> Rows(const std::vector<Rec>& recs) {
    std::vector<ListItem> rows;
    for (const Rec& r : recs) rows.push_back({&r, 1, 0});
    return rows;
}
std::vector<int32_t> Values(const std::vector<ListItem>& rows) {
    std::vector<int32_t> v;
    for (const ListItem& r : rows) v.push_back(RecOf(r.record)->value);
    return v;
}

ListData DataOver(std::vector<ListItem>& rows, int32_t limit, ListPageTable pages = kFourPages, int32_t mode = 0) {
    ListData d;
    InitListData(d, rows.data(), static_cast<uint32_t>(rows.size()), mode, limit, 1, limit > 1, &TestColumn, pages);
    CountSelectedListItems(d, nullptr);
    return d;
}

TEST(ListWindowLayout, RowsAndShiftFollowTheDisplayHeight) {
    struct Case {
        int32_t w, h;
        int32_t extra, listHeight, shift;
    };
    for (const Case c : {Case{1024, 576, 0, 322, 0}, Case{1024, 720, 128, 450, 0}, Case{1920, 1200, 128, 450, 144},
                         Case{1920, 576, 0, 322, 0}, Case{1920, 720, 128, 450, 0}, Case{1024, 1200, 128, 450, 144}}) {
        SCOPED_TRACE(c.h);
        for (ListPictureKind kind : {ListPictureKind::None, ListPictureKind::Officers, ListPictureKind::Plans}) {
            const ListWindowLayout l = CListBase::ComputeLayout(c.w, c.h, kind);
            EXPECT_EQ(l.extra, c.extra);
            EXPECT_EQ(l.list.h, c.listHeight);
            EXPECT_EQ(l.shift, c.shift);
            EXPECT_EQ(l.list.x + l.list.w, (c.w - 1024) / 2 + 1024);
            // Frame, tabs, list and stack stay on the display.
            EXPECT_GE(l.frame.y, 0);
            EXPECT_LE(l.frame.y + l.frame.h, c.h);
            EXPECT_GE(l.list.y - 76, 0);
            EXPECT_LE(l.frame.y + l.list.y + l.list.h, c.h);
            if (kind != ListPictureKind::None) {
                EXPECT_EQ(l.panel.x + l.panel.w, l.list.x);
                EXPECT_GE(l.frame.y + l.panel.y, 0);
                EXPECT_LE(l.frame.y + l.panel.y + l.panel.h, c.h);
            } else {
                EXPECT_EQ(l.list.w, 1024 - 42);
            }
        }
    }
    // At 1200 the frame is 899 high (1043 less the shift), centred.
    const ListWindowLayout tall = CListBase::ComputeLayout(1920, 1200, ListPictureKind::None);
    EXPECT_EQ(tall.frame.h, 899);
    EXPECT_EQ(tall.frame.y, 150);
    EXPECT_EQ(tall.midY, 470);
}

TEST(ListWindowDrawer, ALimitOfThreeRefusesAFourthRowAndASingleChoiceReplaces) {
    std::vector<Rec> recs = Records({1, 2, 3, 4, 5});
    std::vector<ListItem> rows = Rows(recs);
    ListData d = DataOver(rows, 3);
    CListBaseDL dl(&d);
    for (int32_t r : {0, 2, 4}) dl.SetRowSelected(r, true);
    EXPECT_EQ(d.selectedCount, 3);
    EXPECT_FALSE(dl.CanSelectRow(1));
    EXPECT_FALSE(dl.CanSelectRow(5));  // beyond the rows
    dl.SetRowSelected(2, false);
    EXPECT_EQ(d.selectedCount, 2);
    EXPECT_TRUE(dl.CanSelectRow(1));

    std::vector<ListItem> single = Rows(recs);
    single[3].enabled = 0;
    ListData s = DataOver(single, 1);
    CListBaseDL one(&s);
    one.SetRowSelected(1, true);
    EXPECT_TRUE(one.CanSelectRow(4));
    one.SetRowSelected(4, true);
    EXPECT_EQ(s.selectedCount, 1);
    EXPECT_EQ(single[1].selected, 0);
    EXPECT_EQ(single[4].selected, 1);
    one.SetRowSelected(3, true);  // a disabled row is never chosen
    EXPECT_EQ(single[3].selected, 0);
    EXPECT_FALSE(one.CanSelectRow(3));
    EXPECT_EQ(s.selectedCount, 1);
}

TEST(ListWindowDrawer, TheSelectionColumnAscendingPutsUnselectedRowsFirstStably) {
    std::vector<Rec> recs = Records({10, 11, 12, 13, 14, 15});
    std::vector<ListItem> rows = Rows(recs);
    for (int32_t r : {0, 3, 4}) rows[static_cast<std::size_t>(r)].selected = 1;
    ListData d = DataOver(rows, 6);
    CListBaseDL dl(&d);
    ASSERT_EQ(dl.GetColumnCount(0), 2);
    ASSERT_TRUE(dl.SortRows(2, true, 0));  // one past the page's last column
    EXPECT_EQ(Values(rows), (std::vector<int32_t>{11, 12, 15, 10, 13, 14}));
    EXPECT_FALSE(dl.SortRows(3, true, 0));  // beyond it: nothing
    EXPECT_EQ(Values(rows), (std::vector<int32_t>{11, 12, 15, 10, 13, 14}));
}

TEST(ListWindowDrawer, DescendingWithoutAComparatorReversesUnequalRowsOnly) {
    std::vector<Rec> recs{{"a", 2}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 1}};
    std::vector<ListItem> rows = Rows(recs);
    ListData d = DataOver(rows, 1);
    CListBaseDL dl(&d);
    ASSERT_TRUE(dl.SortRows(1, false, 0));
    std::vector<std::string> names;
    for (const ListItem& r : rows) names.emplace_back(RecOf(r.record)->name);
    EXPECT_EQ(names, (std::vector<std::string>{"d", "a", "c", "b", "e"}));
    ASSERT_TRUE(dl.SortRows(1, true, 0));
    names.clear();
    for (const ListItem& r : rows) names.emplace_back(RecOf(r.record)->name);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "e", "a", "c", "d"}));
}

TEST(ListWindowDrawer, CellsBeyondTheSetAreEmptyAndPanesReadTheirPages) {
    std::vector<Rec> recs = Records({1, 2});
    std::vector<ListItem> rows = Rows(recs);
    ListData d = DataOver(rows, 1);
    d.shownPage = 2;
    d.targetPage = 1;
    CListBaseDL dl(&d);
    EXPECT_EQ(dl.GetColumnCount(0), 2);
    EXPECT_EQ(dl.GetColumnCount(1), 1);
    int32_t colour = -1;
    EXPECT_EQ(dl.GetCellText(0, 0, &colour, 0), "AA");
    EXPECT_EQ(dl.GetCellText(0, 1, &colour, 0), "");  // set column 5 does not exist
    EXPECT_EQ(dl.GetCellText(2, 0, &colour, 0), "");  // no such row
    EXPECT_EQ(colour, -1);
    ListData none;
    CListBaseDL empty(&none);
    EXPECT_EQ(empty.GetColumnCount(0), 0);
}

TEST(ListWindowDrawer, RowStyles) {
    std::vector<Rec> recs = Records({1, 7, 3, 4});
    std::vector<ListItem> rows = Rows(recs);
    rows[0].selected = 1;
    rows[2].enabled = 0;
    ListData d = DataOver(rows, 2, kHookPage);
    CListBaseDL dl(&d);
    struct Case {
        int32_t row;
        bool cursor, pressed;
        int32_t style;
    };
    for (const Case c : {Case{0, false, false, 31}, Case{0, true, false, 32}, Case{0, true, true, 32},
                         Case{2, false, false, 33}, Case{2, true, true, 33}, Case{3, true, false, 30},
                         Case{3, true, true, 32}, Case{3, false, false, 0}, Case{1, false, false, 12},
                         Case{1, true, false, 30}, Case{9, false, false, 33}}) {
        SCOPED_TRACE(c.row * 100 + c.cursor * 10 + c.pressed);
        EXPECT_EQ(dl.GetRowStyle(c.row, c.cursor, c.pressed), c.style);
        EXPECT_EQ(dl.Style(), c.style);
    }
    // With the limit reached an unselected row cannot be chosen and shows so.
    rows[3].selected = 1;
    d.selectedCount = 2;
    EXPECT_EQ(dl.GetRowStyle(1, false, false), 33);
}

TEST(ListWindowData, NullItemsAreNoRowsAndReleaseRemembersThePage) {
    ListData d;
    InitListData(d, nullptr, 5, 0, 1, 0, false, &TestColumn, kFourPages);
    EXPECT_EQ(d.count, 0u);
    std::vector<Rec> recs = Records({1, 2, 3});
    std::vector<ListItem> rows = Rows(recs);
    rows[1].selected = rows[2].selected = 1;
    InitListData(d, rows.data(), 3, 1, 3, 1, true, &TestColumn, kFourPages);
    EXPECT_EQ(d.selectedCount, 0);
    ReleaseListData(d);  // not bound: nothing
    EXPECT_EQ(d.count, 3u);
    CountSelectedListItems(d, nullptr);
    EXPECT_EQ(d.selectedCount, 2);
    d.shownPage = 3;
    ReleaseListData(d);
    EXPECT_EQ(GetListContextHolder().RememberedPage(), 3);
    EXPECT_EQ(d.count, 0u);
    EXPECT_EQ(CountListPages(kFourPages), 4);
    EXPECT_EQ(CountListPages({}), 0);
}


TEST(ListWindowDrawer, LimitsOfZeroOneAndMoreThanTheRows) {
    std::vector<Rec> recs = Records({1, 2, 3});
    struct Case {
        int32_t limit;
        int32_t selectable;  // rows that may be chosen one after another
    };
    for (const Case c : {Case{0, 0}, Case{1, 3}, Case{2, 2}, Case{10, 3}}) {
        SCOPED_TRACE(c.limit);
        std::vector<ListItem> rows = Rows(recs);
        ListData d = DataOver(rows, c.limit);
        CListBaseDL dl(&d);
        int32_t chosen = 0;
        for (int32_t r = 0; r < 3; ++r)
            if (dl.CanSelectRow(r)) {
                dl.SetRowSelected(r, true);
                ++chosen;
            }
        EXPECT_EQ(chosen, c.selectable);
        EXPECT_EQ(d.selectedCount, c.limit == 1 ? 1 : c.selectable);
    }
}

TEST(ListWindowData, ATableOfMoreThan32PagesIsCutAt32) {
    static constexpr int32_t kCols[] = {0, -1};
    std::vector<ListPage> pages(40, ListPage{kCols, "P"});
    pages.push_back({});
    EXPECT_EQ(CountListPages(pages), 32);
    EXPECT_NE(ListPageAt(pages, 31), nullptr);
    EXPECT_EQ(ListPageAt(pages, 32), nullptr);
    EXPECT_EQ(ListPageAt(pages, -1), nullptr);
}

// ---- the window on the display ----

class ListWindowTest : public listtest::ListViewFixture {
protected:
    ListWindowTest() {
        recs = Records({5, 3, 8, 1, 9, 2, 7, 4, 6, 0, 11, 12, 13, 14, 15, 16, 17});
        rows = Rows(recs);
        data = DataOver(rows, 1);
    }
    bool Open(int32_t page = 0) {
        data.shownPage = page;
        return window.ListWindowCreate(&heap, 0, 1, 1, 100, 0, ListPictureKind::None);
    }
    ViewNotification TabClick(int32_t page) const {
        return ViewNotification::Make(ViewNotify::Click, CListBase::kTabIdBase + page, Now());
    }
    ViewNotification Swipe(int32_t dx, int32_t dy, uint32_t flags = 0) const {
        ViewNotification n = ViewNotification::Make(ViewNotify::Gesture, static_cast<int32_t>(flags), Now());
        n.dx = dx;
        n.dy = dy;
        return n;
    }
    // Runs the slide to its end.
    void FinishSlide() {
        for (int i = 0; i < 30 && window.PageSlideRunning(); ++i) Step();
    }
    bool MarkShown(int32_t mark) {
        CImageSprite* s = window.ScrollMarkSprite(mark);
        return s && s->IsVisible();
    }

    std::vector<Rec> recs;
    std::vector<ListItem> rows;
    ListData data;
    CListBase window{&data};
};

TEST_F(ListWindowTest, ThePageMarksOnTheFirstMiddleAndLastPages) {
    struct Case {
        int32_t page, left, right;
    };
    // Four pages.
    for (const Case c : {Case{0, 0, 2}, Case{1, 1, 2}, Case{2, 2, 1}, Case{3, 2, 0}}) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(Open(c.page));
        const int32_t right = c.right;
        EXPECT_EQ(window.LeftMarkState(), c.left);
        EXPECT_EQ(window.RightMarkState(), right);
        Step();
        EXPECT_EQ(MarkShown(CListCtrlWin::kLeftBar1), c.left >= 1);
        EXPECT_EQ(MarkShown(CListCtrlWin::kLeftBar2), c.left >= 2);
        EXPECT_EQ(MarkShown(CListCtrlWin::kRightBar1), right >= 1);
        EXPECT_EQ(MarkShown(CListCtrlWin::kRightBar2), right >= 2);
        EXPECT_EQ(MarkShown(CListCtrlWin::kLeftArrow), c.left > 0);
        window.ListWindowClose();
    }
}

TEST_F(ListWindowTest, TabsAreThePagesAndAClickSlidesTheNewPageIn) {
    ASSERT_TRUE(Open());
    ASSERT_EQ(window.PageCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_NE(window.Tab(i), nullptr);
        EXPECT_EQ(window.Tab(i)->Id(), CListBase::kTabIdBase + i);
        EXPECT_STREQ(window.Tab(i)->Caption(), kFourPages[i].name);
    }
    EXPECT_EQ(window.Tab(4), nullptr);
    window.SortByColumn(1);
    ASSERT_NE(window.Header(), nullptr);
    EXPECT_EQ(window.Header()->SortColumn(), 1);
    window.OnEvent(TabClick(2));
    EXPECT_TRUE(window.PageSlideRunning());
    EXPECT_EQ(data.targetPage, 2);
    EXPECT_EQ(data.shownPage, 0);
    EXPECT_EQ(window.LineDrawer()->Pane(), 1);  // the rows draw the page sliding in
    FinishSlide();
    EXPECT_FALSE(window.PageSlideRunning());
    EXPECT_EQ(data.shownPage, 2);
    EXPECT_EQ(window.LineDrawer()->Pane(), 0);
    EXPECT_EQ(window.Header()->SortColumn(), -1) << "the new page shows no sort mark";
    EXPECT_EQ(window.LeftMarkState(), 2);
    EXPECT_EQ(window.RightMarkState(), 1);
    // A stray id past the pages slides nowhere.
    window.OnEvent(TabClick(7));
    EXPECT_FALSE(window.PageSlideRunning());
    EXPECT_EQ(data.shownPage, 2);
}

TEST_F(ListWindowTest, ATabClickOnTheShownOrSlidingPageChangesNothing) {
    ASSERT_TRUE(Open(1));
    window.OnEvent(TabClick(1));
    EXPECT_FALSE(window.PageSlideRunning());
    EXPECT_EQ(data.targetPage, 1);
    window.OnEvent(TabClick(3));
    ASSERT_TRUE(window.PageSlideRunning());
    Step(3);
    const float progress = window.Callback().Progress();
    EXPECT_GT(progress, 0.0f);
    window.OnEvent(TabClick(3));  // the page sliding in: the slide goes on as it was
    EXPECT_EQ(window.Callback().Progress(), progress);
    EXPECT_EQ(data.targetPage, 3);
    FinishSlide();
    EXPECT_EQ(data.shownPage, 3);
}

TEST_F(ListWindowTest, SwipesTurnPagesExceptSmallOnesAndAtTheEnds) {
    ASSERT_TRUE(Open());
    ClearSounds();
    struct Case {
        int32_t dx, dy;
        bool turns;
        int32_t page;  // the page shown afterwards
    };
    // From page 0: small and vertical moves are the list's own; a swipe to the right
    // would go before the first page.
    for (const Case c : {Case{10, -10, false, 0}, Case{-9, 4, false, 0}, Case{0, 40, false, 0},
                         Case{3, 60, false, 0}, Case{40, 0, false, 0}, Case{-40, 2, true, 1},
                         Case{-30, -8, true, 2}, Case{-50, 0, true, 3}, Case{-50, 0, false, 3},
                         Case{45, 0, true, 2}}) {
        SCOPED_TRACE(c.dx * 1000 + c.dy);
        ClearSounds();
        window.OnEvent(Swipe(c.dx, c.dy));
        EXPECT_EQ(window.PageSlideRunning(), c.turns);
        EXPECT_EQ(window.Swiping(), c.turns);
        EXPECT_EQ(Sounds() == std::vector<int>{2}, c.turns);
        if (c.turns) {
            ASSERT_NE(window.Tab(c.page), nullptr);
            EXPECT_TRUE(window.Tab(c.page)->HasFlag(kViewPressed));
            EXPECT_TRUE(window.Tab(c.page)->HasFlag(kViewChecked));
            // Further moves of the same gesture belong to the swipe.
            window.OnEvent(Swipe(c.dx * 3, 0));
            EXPECT_EQ(data.targetPage, c.page);
            window.OnEvent(Swipe(0, 0, kGestureEnd));
            EXPECT_FALSE(window.Swiping());
        }
        FinishSlide();
        EXPECT_EQ(data.shownPage, c.page);
    }
}

TEST_F(ListWindowTest, ARememberedPageOutsideTheTableIsIgnored) {
    struct RememberingContext : ListContext {
        bool RemembersPage() const override { return true; }
    } remembering;
    GetListContextHolder().SetCurrentContext(&remembering);
    for (const auto& [remembered, shown] : std::vector<std::pair<int32_t, int32_t>>{{2, 2}, {4, 0}, {-1, 0}}) {
        GetListContextHolder().SetRememberedPage(remembered);
        ASSERT_TRUE(Open(0));
        EXPECT_EQ(data.shownPage, shown);
        window.ListWindowClose();
    }
    GetListContextHolder().SetCurrentContext(&context);
}

TEST_F(ListWindowTest, ATableWithoutPagesShowsNoTabsAndNoColumns) {
    data = DataOver(rows, 1, {});
    ASSERT_TRUE(Open());
    EXPECT_EQ(window.PageCount(), 0);
    EXPECT_EQ(window.TabGroup(), nullptr);
    EXPECT_EQ(window.LineDrawer()->GetColumnCount(0), 0);
    window.OnEvent(Swipe(-40, 0));
    EXPECT_FALSE(window.PageSlideRunning());
}


TEST_F(ListWindowTest, ThirtyThreePagesGiveThirtyTwoTabsAndNoStrayPage) {
    static constexpr int32_t kCols[] = {0, -1};
    std::vector<ListPage> pages(33, ListPage{kCols, "P"});
    pages.push_back({});
    data = DataOver(rows, 1, pages);
    ASSERT_TRUE(Open());
    EXPECT_EQ(window.PageCount(), 32);
    EXPECT_NE(window.Tab(31), nullptr);
    window.OnEvent(TabClick(32));  // id 4132: beyond the tabs
    EXPECT_FALSE(window.PageSlideRunning());
    EXPECT_TRUE(window.TurnToPage(31));
    FinishSlide();
    EXPECT_EQ(data.shownPage, 31);
    EXPECT_EQ(window.RightMarkState(), 0);
}

TEST_F(ListWindowTest, FifteenHundredRowsScrollAndSort) {
    std::vector<Rec> many;
    for (int32_t i = 0; i < 1500; ++i) many.push_back({"AA", (i * 7919) % 1500});
    rows = Rows(many);
    data = DataOver(rows, 1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(window.LineCount(), 1500u);
    window.ScrollToLine(1499);
    EXPECT_EQ(window.TopLine(), 1500u - static_cast<uint32_t>(window.LinesPerPage()));
    ASSERT_TRUE(window.LineDrawer()->SortRows(1, true, 0));
    for (std::size_t i = 1; i < rows.size(); ++i)
        ASSERT_LE(RecOf(rows[i - 1].record)->value, RecOf(rows[i].record)->value) << i;
}

TEST_F(ListWindowTest, AnEmptyListOpensAndCloses) {
    rows.clear();
    data = DataOver(rows, 1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(window.LineCount(), 0u);
    EXPECT_FALSE(window.ListWindowIsRowEnabled(0));
    window.OnEvent(ViewNotification::Make(ViewNotify::Click, 0x10001, Now()));
    EXPECT_TRUE(window.Closed());
    window.ListWindowClose();
    EXPECT_EQ(window.LineDrawer(), nullptr);
}


// The window over the list context's background picture (resource 300, one colour).
class ListWindowBackgroundTest : public ListWindowTest {
protected:
    static constexpr uint32_t kPicture = 0xFF305070u;
    ListWindowBackgroundTest() {
        const restools::Image background = SolidPicture(1200, 700, kPicture);
        images.AddResource(300, restools::BuildTextureContainer(std::span<const restools::Image>(&background, 1)));
        EXPECT_TRUE(images.Start());
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
    }
    ~ListWindowBackgroundTest() override {
        window.ListWindowClose();
        DestroyWorkSurfaces();
    }
};

TEST_F(ListWindowBackgroundTest, AnEmbeddedListLeavesOutItsBackgroundPicture) {
    struct EmbeddedContext : ListContext {
        bool IsEmbedded() const override { return true; }
    } embedded;
    for (const bool inside : {false, true}) {
        SCOPED_TRACE(inside);
        GetListContextHolder().SetCurrentContext(inside ? static_cast<IListContext*>(&embedded) : &context);
        ASSERT_TRUE(Open());
        Step(2);
        // Above the list's panel and left of its tabs only the background shows.
        EXPECT_EQ(PixelIs(6, 20, kPicture), !inside) << std::hex << Pixel(6, 20);
        window.ListWindowClose();
    }
    GetListContextHolder().SetCurrentContext(&context);
}

}  // namespace
