// The details panel base through a small panel of three pages: the slide, the list's top
// row and rows, the keys and gestures, the ways out and what closing leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "graphics/display/DisplayManager.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictures.h"
#include "ui/details/DetailsInfoBase.h"
#include "ui/widgets/controls/GroupButton.h"
#include "ui/widgets/ModalWait.h"

namespace {

// Draws nothing of its own beyond the prepared row; it notes the state of the rows it is asked to
// draw so that a test can look at them afterwards.
class CCountingRenderer final : public CRenderScrollSpriteDIBase {
public:
    // The vector isn't owned: it is the panel's `drawn`, which has to live as long as rows are
    // drawn. A null pointer turns the recording off.
    explicit CCountingRenderer(std::vector<DetailsRowState>* seen) : seen_(seen) {}
    void DrawRow(CImageSprite& sprite, const DetailsRowState& row) override {
        PrepareRow(sprite, true);
        if (seen_) seen_->push_back(row);
    }
    // Not recorded, so `drawn` holds just the rows that came with a state.
    void DrawEmptyRow(CImageSprite& sprite) override { PrepareRow(sprite, true); }

private:
    std::vector<DetailsRowState>* seen_;
};

// The smallest panel the base can run: it supplies the hooks the base calls and counts page
// renders. The public fields are settings read while the panel opens, so a test changes them
// between Make and Open.
class CTestPanel final : public CDetailsInfoBase {
public:
    // At most 3, the number of captions BuildControls has for the tabs.
    int32_t pages = 3;
    int renders = 0;
    // The record to start on, compared by address with the items' records; null or an unlisted
    // address leads to row 0.
    const void* current = nullptr;
    std::vector<DetailsRowState> drawn;
    bool withTabs = true;
    bool withDecide = true;

    // The first page is rendered here, so `renders` is already above 0 once the panel is open.
    // Tests compare with a count taken after opening.
    void Open() override {
        CDetailsInfoBase::Open();
        RenderPage();
    }
    int32_t GetPageCount() const override { return pages; }
    void FillRows() override { FillRowsFromItems(); }
    std::unique_ptr<CRenderScrollSpriteDIBase> CreateRenderer() override {
        auto r = std::make_unique<CCountingRenderer>(&drawn);
        r->Create(PanelAllocator(), {0, 0, 116, 32}, {0, 24, 100, 8});
        return r;
    }
    // Two pages wide: a slide needs the old and the new page side by side while the source
    // rectangle moves across.
    void CreatePageSurface() override { MakePageSurface({172, 0, kDetailsPageSize.x, kDetailsPageSize.y}, 2); }
    void RenderPage() override { ++renders; }
    bool withCommand = false;
    void OnEvent(const ViewNotification& n) override {
        // Handled before the base sees the event, and matched by the full id, which is the panel's
        // id base plus the command offset plus the button's number.
        if (n.Is(ViewNotify::Click) && n.id == IdBase() + kDetailsCommandId + 3) EndWithAction(3);
        CDetailsInfoBase::OnEvent(n);
    }

protected:
    void BuildControls() override {
        CreatePageSurface();
        if (withTabs) {
            static constexpr const char* kCaptions[] = {"A", "B", "C"};
            // The span is cut to `pages`, so the number of tabs and GetPageCount agree.
            MakeTabs({34, -35}, {104, 48}, 94, std::span<const char* const>(kCaptions, static_cast<size_t>(pages)));
        }
        CreateList({32, 42, 116, 320}, {0, 0, 116, 32}, current);
        if (withCommand) MakeCommandButton(3, {44 + 70 * 3, 377, 64, 36});
    }
};

// Holds one panel at a time together with the list it reads. Make builds it closed, Open also
// opens it, and Close destroys it; TearDown closes a panel the test left behind.
class DetailsBaseTest : public WidgetHarness {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Start(Resources())); }
    static const std::map<int32_t, restools::Bytes>& Resources() {
        // Built on first use and shared by the tests of this process, since the sample pictures
        // don't change.
        static const std::map<int32_t, restools::Bytes> r = restools::MakeSampleResources();
        return r;
    }
    void TearDown() override {
        if (panel) Close();
    }

    // Stops short of opening, so a test can still set `current`, the style or withCommand. A
    // negative index leaves `current` null.
    CTestPanel& Make(std::vector<ListItem>& items, int32_t current = -1) {
        panel = std::make_unique<CTestPanel>();
        panel->Setup(DetailsCreateRecord(nullptr, 30));
        // An empty list is handed over as null with a count of 0.
        panel->SetItemList(items.empty() ? nullptr : items.data());
        panel->SetItemCount(static_cast<int32_t>(items.size()));
        if (current >= 0) panel->current = items[static_cast<size_t>(current)].record;
        return *panel;
    }
    CTestPanel& Open(std::vector<ListItem>& items, int32_t current = -1) {
        Make(items, current);
        if (!panel->withDecide) panel->SetStyle(kDialogCancel);
        // Clears what an earlier run left in the modal state before this panel opens.
        ResetModalState();
        panel->Open();
        Step(2);
        return *panel;
    }
    // A panel with command button 3, opened without a run.
    CTestPanel& OpenWithCommand(std::vector<ListItem>& items) {
        CTestPanel& p = Make(items);
        // Has to come before Open, because BuildControls decides there whether button 3 is made.
        p.withCommand = true;
        ResetModalState();
        p.Open();
        Step();
        return p;
    }
    void Close() {
        // The panel is taken down before its object is freed. References returned by Make or Open
        // dangle after this.
        panel->DestroyPanel();
        panel.reset();
        Step();
    }
    // The caller's list, kept by the fixture so that it outlives the panel.
    std::vector<ListItem>& Items(int n) {
        // Refills the one shared vector, which may move it; call this only while no panel is
        // reading the list.
        list.assign(static_cast<size_t>(n), ListItem{});
        // Records are told apart by address, so each item points to an array element of its own.
        // The array's 2000 elements limit n.
        for (int i = 0; i < n; ++i) list[static_cast<size_t>(i)].record = &Records()[static_cast<size_t>(i)];
        return list;
    }
    static std::array<int, 2000>& Records() {
        static std::array<int, 2000> r{};
        return r;
    }
    // Runs the slide to its end.
    void FinishSlide() { Step(30); }
    int CountSound(int id) {
        const std::vector<int> s = Sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), id));
    }

    ResourceFolder folder;
    std::vector<ListItem> list;
    // Declared last and so destroyed first, while the list and the resource folder still exist.
    std::unique_ptr<CTestPanel> panel;
};

TEST(DetailsSlide, TheSourceXMovesTowardsTheHigherPagesHalf) {
    struct Case {
        float timer;
        int32_t current, previous;
        int32_t want;
    };
    // The timer runs from 0.4 down to 0 over a width of 852. Towards a higher page x grows: at 0.1
    // it is 852 x (1 - 0.1 / 0.4) = 639. Towards a lower page it shrinks: 852 x 0.1 / 0.4 = 213. A
    // jump of two pages covers the same width, fractions are dropped (532.5 gives 532), and equal
    // pages return the x passed in, here 77.
    const Case cases[] = {
        {0.4f, 1, 0, 0},   {0.2f, 1, 0, 426}, {0.1f, 1, 0, 639}, {0.4f, 0, 1, 852}, {0.1f, 0, 1, 213},
        {0.4f, 1, 2, 852}, {0.1f, 1, 2, 213}, {0.1f, 2, 1, 639}, {0.2f, 2, 0, 426}, {0.0f, 2, 1, 852},
        {0.2f, 1, 1, 77},  {0.25f, 0, 2, 532},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.timer << " " << c.previous << "->" << c.current);
        EXPECT_EQ(DetailsSlideSourceX(c.timer, c.current, c.previous, 77), c.want);
    }
}

TEST(DetailsTopRows, TenRowsFitAndLongerListsKeepTenRowsFilled) {
    struct Case {
        int32_t count, current, want;
    };
    // Up to ten rows start at 0. Beyond that the top is the current row, but no more than count -
    // 10: 20 of 25 gives 15, while 3 of 25 stays 3.
    const Case cases[] = {{0, 0, 0}, {10, 9, 0}, {5, 4, 0}, {25, 20, 15}, {25, 3, 3}, {11, 10, 1}, {1500, 700, 700}};
    for (const Case& c : cases) EXPECT_EQ(DetailsTopRow(c.count, c.current), c.want) << c.count << " " << c.current;
}

TEST_F(DetailsBaseTest, TheListSelectsTheCurrentRecordAndStartsTenRowsAboveTheEnd) {
    std::vector<ListItem>& items = Items(25);
    items[4].selected = 1;
    items[7].enabled = 0;
    CTestPanel& p = Open(items, 20);
    EXPECT_EQ(p.TopRow(), 15);
    EXPECT_EQ(p.GetCurrentIndex(), 20);
    EXPECT_EQ(items[20].selected, 1);
    EXPECT_EQ(p.RowCount(), 25);
    EXPECT_EQ(p.Row(7).enabled, 0);
    EXPECT_EQ(p.Row(4).selected, 1);
    EXPECT_EQ(p.Row(20).selected, 0) << "the rows are filled before the current item is marked";
    ASSERT_NE(p.ListView(), nullptr);
    EXPECT_EQ(p.ListView()->TopLine(), 15);
    EXPECT_EQ(p.ListView()->Id(), kDetailsIdBase + kDetailsListId);
    const auto current = std::find_if(p.drawn.begin(), p.drawn.end(), [](const DetailsRowState& r) { return r.current; });
    // `drawn` was filled by the renderer during Open and its steps. The current mark is set for
    // drawing, even though the stored row 20 isn't selected.
    ASSERT_NE(current, p.drawn.end());
    EXPECT_EQ(current->row.index, 20);
    EXPECT_EQ(current->row.object, items[20].record);
}

TEST_F(DetailsBaseTest, RowsStopAtTheFirstItemWithoutARecordAndAMissingCurrentIsRowZero) {
    std::vector<ListItem>& items = Items(6);
    // Items 4 and 5 still have records, yet row 4 must be empty too: the filling ends at the gap
    // and doesn't skip over it.
    items[3].record = nullptr;
    static int stranger = 0;
    CTestPanel& p = Make(items);
    // An address that no item holds, so the search for the current record fails.
    p.current = &stranger;
    ResetModalState();
    p.Open();
    Step();
    EXPECT_EQ(p.GetCurrentIndex(), 0);
    EXPECT_NE(p.Row(2).object, nullptr);
    EXPECT_EQ(p.Row(3).object, nullptr);
    EXPECT_EQ(p.Row(4).object, nullptr);
}

TEST_F(DetailsBaseTest, SixteenHundredItemsGiveFifteenHundredRows) {
    std::vector<ListItem>& items = Items(1600);
    // The wanted item 1599 lies beyond the last row, 1499, so the index has to be kept inside the
    // rows.
    CTestPanel& p = Open(items, 1599);
    EXPECT_EQ(p.RowCount(), kDetailsMaxRows);
    EXPECT_EQ(p.Row(kDetailsMaxRows - 1).object, items[kDetailsMaxRows - 1].record);
    EXPECT_EQ(p.ListView()->LineCount(), static_cast<uint32_t>(kDetailsMaxRows));
    EXPECT_LE(p.GetCurrentIndex(), kDetailsMaxRows - 1);
}

TEST_F(DetailsBaseTest, ASlideDrawsThePagesOnceAtEachEndAndMovesTheSourceAcross) {
    std::vector<ListItem>& items = Items(3);
    CTestPanel& p = Open(items);
    // Baseline for the two renders a slide costs, one at its start and one at its end.
    const int before = p.renders;
    p.SelectPage(1);
    EXPECT_TRUE(p.Sliding());
    Step();
    EXPECT_EQ(p.renders, before + 1);
    const int32_t x1 = p.PageSprite().SourceRect().x;
    Step(5);
    const int32_t x2 = p.PageSprite().SourceRect().x;
    EXPECT_GT(x1, 0);
    EXPECT_GT(x2, x1) << "towards the right half";
    EXPECT_EQ(p.PageSprite().SourceRect().w, kDetailsPageSize.x);
    EXPECT_EQ(p.PageSurface()->width, 2 * kDetailsPageSize.x);
    FinishSlide();
    EXPECT_FALSE(p.Sliding());
    // No render happened in between; the steps just moved the source rectangle.
    EXPECT_EQ(p.renders, before + 2);
    // After the slide the page is shown from the left half again, although the slide ran to the
    // right.
    EXPECT_EQ(p.PageSprite().SourceRect().x, 0);
    EXPECT_EQ(p.CurrentPage(), 1);
    EXPECT_EQ(p.PreviousPage(), 0);
}

TEST_F(DetailsBaseTest, APageOutsideThePanelOrTheCurrentOneStartsNoSlide) {
    std::vector<ListItem>& items = Items(3);
    CTestPanel& p = Open(items);
    // 0 is the current page, 3 the first number past the last page; -1 and 99 lie further out.
    for (int32_t page : {0, 3, -1, 99}) {
        p.SelectPage(page);
        EXPECT_FALSE(p.Sliding()) << page;
        EXPECT_EQ(p.CurrentPage(), 0);
    }
}

TEST_F(DetailsBaseTest, AltLeftActsOnItsPressAndAltRightOnItsRelease) {
    std::vector<ListItem>& items = Items(3);
    CTestPanel& p = Open(items);
    AltKeyNow(platform::EventType::KeyDown, kKeyRight);
    EXPECT_EQ(p.CurrentPage(), 0) << "a press of Alt+Right does nothing";
    AltKeyNow(platform::EventType::KeyUp, kKeyRight);
    EXPECT_EQ(p.CurrentPage(), 1);
    EXPECT_TRUE(p.Sliding());
    // Without this the next key would be ignored because of the slide, and the check on the
    // release would prove nothing.
    FinishSlide();
    AltKeyNow(platform::EventType::KeyUp, kKeyLeft);
    EXPECT_EQ(p.CurrentPage(), 1) << "a release of Alt+Left does nothing";
    AltKeyNow(platform::EventType::KeyDown, kKeyLeft);
    EXPECT_EQ(p.CurrentPage(), 0);
    EXPECT_EQ(p.TabGroup()->Current(), p.Tab(0));
}

TEST_F(DetailsBaseTest, AtTheEndsTheKeysReMarkTheTabAndPlayTheSoundAndDuringASlideNothing) {
    std::vector<ListItem>& items = Items(3);
    CTestPanel& p = Open(items);
    ClearSounds();
    AltKeyNow(platform::EventType::KeyDown, kKeyLeft);
    EXPECT_EQ(p.CurrentPage(), 0);
    EXPECT_FALSE(p.Sliding());
    EXPECT_EQ(CountSound(kDetailsPageSound), 1);
    EXPECT_TRUE(p.Tab(0)->HasFlag(kViewChecked));
    // Changes the page with no slide and leaves tab 0 marked, so the key below has a stale mark to
    // correct.
    p.SetCurrentPage(2);
    ClearSounds();
    AltKeyNow(platform::EventType::KeyUp, kKeyRight);
    EXPECT_EQ(p.CurrentPage(), 2);
    EXPECT_EQ(CountSound(kDetailsPageSound), 1);
    EXPECT_TRUE(p.Tab(2)->HasFlag(kViewChecked));
    EXPECT_FALSE(p.Tab(0)->HasFlag(kViewChecked)) << "the tab marked before loses its mark";
    EXPECT_EQ(p.TabGroup()->Current(), p.Tab(2));
    // During a slide neither key nor sound.
    p.SelectPage(1);
    ClearSounds();
    // These are the two events that do act outside a slide: the press for left, the release for
    // right.
    AltKeyNow(platform::EventType::KeyDown, kKeyLeft);
    AltKeyNow(platform::EventType::KeyUp, kKeyRight);
    EXPECT_EQ(p.CurrentPage(), 1);
    EXPECT_EQ(p.PreviousPage(), 2);
    EXPECT_EQ(CountSound(kDetailsPageSound), 0);
}

TEST_F(DetailsBaseTest, PlainArrowsTurnThePageOnlyRightAfterAGestureBegan) {
    std::vector<ListItem>& items = Items(3);
    CTestPanel& p = Open(items);
    KeyNow(kKeyRight);
    EXPECT_EQ(p.CurrentPage(), 0);
    ViewNotification begin;
    // The notification arms the panel for one arrow key, and the page turn uses it up.
    begin.kind = kDetailsGestureBegin;
    p.OnEvent(begin);
    EXPECT_TRUE(p.GestureArmed());
    KeyNow(kKeyRight);
    EXPECT_EQ(p.CurrentPage(), 1);
    EXPECT_FALSE(p.GestureArmed());
    // With the slide over, the refused arrow below can be due only to the spent gesture.
    FinishSlide();
    KeyNow(kKeyLeft);
    EXPECT_EQ(p.CurrentPage(), 1) << "one gesture, one page";
    p.OnEvent(begin);
    KeyNow(kKeyLeft);
    EXPECT_EQ(p.CurrentPage(), 0);
}

TEST_F(DetailsBaseTest, ARightClickDecidesWithTheFirstStandardButtonAndCancelsWithoutIt) {
    for (bool decide : {true, false}) {
        SCOPED_TRACE(decide);
        std::vector<ListItem>& items = Items(3);
        CTestPanel& p = Make(items);
        // This style leaves out the first standard button, so the right click has nothing to
        // decide with.
        if (!decide) p.SetStyle(kDialogCancel);
        // Queued before DoModal, which doesn't return until something ends the panel.
        ClickIn(50, 600, 300, 0, platform::MouseButton::Right);
        ClearSounds();
        const int32_t result = p.DoModal(nullptr);
        EXPECT_EQ(result, decide ? 1 : 0);
        EXPECT_EQ(p.Cancelled(), decide ? 0 : 1);
        // Deciding and cancelling both leave the action unset; Result and Cancelled tell them
        // apart.
        EXPECT_EQ(p.ExitAction(), kDetailsNoAction);
        EXPECT_GE(CountSound(kDetailsRightClickSound), 1);
        // The next pass refills the list, so this panel has to be gone first.
        Close();
    }
}

TEST_F(DetailsBaseTest, OnlyActionsZeroToFourEndThePanel) {
    std::vector<ListItem>& items = Items(3);
    CTestPanel& p = Open(items);
    // A marker value: a refused action must leave it alone, while the accepted one below turns it
    // into 0.
    ModalResult = -1;
    for (int32_t a : {5, 6, -1, 100}) {
        p.EndWithAction(a);
        EXPECT_EQ(p.ExitAction(), kDetailsNoAction) << a;
        EXPECT_EQ(ModalResult, -1) << a;
    }
    // The action's number is kept in ExitAction; Result merely becomes 1, whatever the action.
    p.EndWithAction(2);
    EXPECT_EQ(p.ExitAction(), 2);
    EXPECT_EQ(ModalResult, 0);
    EXPECT_EQ(p.Result(), 1);
}

TEST_F(DetailsBaseTest, ACommandButtonClickEndsTheRunWithItsAction) {
    CTestPanel& p = OpenWithCommand(Items(3));
    CVexorStrButton* b = p.CommandButton(3);
    ASSERT_NE(b, nullptr);
    // The same sum that CTestPanel::OnEvent compares with to turn the click into action 3.
    EXPECT_EQ(b->Id(), kDetailsIdBase + kDetailsCommandId + 3);
    const VxRect r = b->GetAbsoluteRect();
    ClickIn(50, r.x + r.w / 2, r.y + r.h / 2);
    WaitModalResult(1);
    EXPECT_EQ(p.ExitAction(), 3);
    EXPECT_EQ(p.Result(), 1);
    EXPECT_EQ(p.Cancelled(), 0);
}

// A double click on a command button ends the panel once: the first click ends it, and the
// double click's second press, landing on the panel opened after it in the same place,
// ends nothing.
TEST_F(DetailsBaseTest, ADoubleClickOnACommandButtonEndsThePanelOnce) {
    std::vector<ListItem>& items = Items(3);
    CTestPanel& p = OpenWithCommand(items);
    const VxRect r = p.CommandButton(3)->GetAbsoluteRect();
    const int32_t x = r.x + r.w / 2, y = r.y + r.h / 2;
    ClickIn(50, x, y);
    WaitModalResult(1);
    EXPECT_EQ(p.ExitAction(), 3);
    Close();
    // `p` is gone by now. The new panel puts its button at the same place, so x and y still hit
    // it.
    CTestPanel& q = OpenWithCommand(items);
    // A second press arrives as a double click with no plain press before it on this panel.
    InjectIn(10, MouseEvent(platform::EventType::MouseDoubleClick, x, y));
    InjectIn(20, MouseEvent(platform::EventType::MouseUp, x, y));
    // A fixed number of steps, because no exit is expected that could be waited for.
    Step(20);
    EXPECT_EQ(q.Result(), 0) << "the second press ended nothing";
    EXPECT_EQ(q.ExitAction(), kDetailsNoAction);
    // A plain click after it ends the panel as ever.
    ClickIn(50, x, y);
    WaitModalResult(1);
    EXPECT_EQ(q.ExitAction(), 3);
}

TEST_F(DetailsBaseTest, ClosingClearsTheCallersSelectedFlagsAndThePenFlickFlag) {
    std::vector<ListItem>& items = Items(5);
    for (ListItem& i : items) i.selected = 1;
    EXPECT_FALSE(display_.HasFlag(kDisplayPenFlicks));
    CTestPanel& p = Open(items, 2);
    EXPECT_TRUE(display_.HasFlag(kDisplayPenFlicks)) << "flicks are let through while open";
    EXPECT_EQ(p.Tab(0)->Sounds()[0], kDetailsPageSound);
    // The panel's own Close, not the fixture's: the object stays alive, so the effects of closing
    // can be checked before it is destroyed.
    p.Close();
    EXPECT_FALSE(display_.HasFlag(kDisplayPenFlicks));
    // This includes item 2, which opening had marked as current.
    for (const ListItem& i : items) EXPECT_EQ(i.selected, 0);
    Close();
}

TEST_F(DetailsBaseTest, AnEmptyListShowsNoRecordAndThePanelStillCloses) {
    std::vector<ListItem>& items = Items(0);
    CTestPanel& p = Make(items);
    ClickIn(80, 600, 300, 0, platform::MouseButton::Right);
    p.DoModal(nullptr);
    EXPECT_EQ(p.RowCount(), 0);
    // Index 0 is also the answer for an empty list, so a caller must look at the row count before
    // using it.
    EXPECT_EQ(p.GetCurrentIndex(), 0);
    EXPECT_EQ(display_.ModalView(), nullptr);
}

TEST_F(DetailsBaseTest, TheRunnerHandsBackTheIndexTheActionAndTheCancelledWord) {
    std::vector<ListItem>& items = Items(4);
    // Kept outside the fixture because the runner sets the panel up and takes it down itself, as
    // the last check shows.
    CTestPanel p;
    p.current = items[2].record;
    ClickIn(50, 600, 300, 0, platform::MouseButton::Right);
    // The callback sets the style without the first standard button, which makes the queued right
    // click a cancel. The index of the current record is returned all the same.
    const DetailsPanelResult r = RunDetailsPanel(p, nullptr, 30, std::span<ListItem>(items), nullptr,
                                                 [](CTestPanel& panel) { panel.SetStyle(kDialogCancel); });
    EXPECT_EQ(r.index, 2);
    EXPECT_EQ(r.action, kDetailsNoAction);
    EXPECT_EQ(r.cancelled, 1);
    EXPECT_EQ(items[2].selected, 0);
    EXPECT_FALSE(p.IsCreated());
}

}  // namespace
