// The modal launchers over a small column set on the headless display, driven frame by
// frame while their wait runs: the results by how the window ended, the shared dimming
// of nested windows, the embedded mode's caller, the officer records notice, quitting in
// the wait; and every list code reaching its launcher.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <vector>

#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/system/SystemRecord.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"
#include "lists/windows/ListWindowViews.h"
#include "tests/ui/ListViewTestFixture.h"
#include "ui/MessageService.h"
#include "ui/lists/ListControlLogic.h"

namespace launcherstest {
namespace {

// The smallest record a column can show. The launchers handle rows through untyped pointers, so a
// test type works as well as a game record.
struct Rec {
    const char* name;
};
const char* NameText(const void* r) { return r ? static_cast<const Rec*>(r)->name : ""; }
const std::array<ColumnDescriptor, 1> kColumns{ColumnDescriptor{0, 0, 100, "Name", &NameText}};
// Column 0 is the whole set; any other number gives null.
const ColumnDescriptor* TestColumn(int32_t c) { return c == 0 ? &kColumns[0] : nullptr; }
// The -1 ends the column list, and the empty page in the next table ends the pages in the same
// way.
constexpr int32_t kCols[] = {0, -1};
constexpr ListPage kPages[] = {{kCols, "One"}, {}};
const ListColumnSet kSet{&TestColumn, kPages, nullptr};

// RunModalListSelection and its relatives do not return until their window ends, so a test queues
// its actions first and then makes the call. The frame slot runs at most one queued action per
// frame during that wait. Results and flags are checked after the call, and what must be seen
// while the window is open is stored by the actions in locals captured by reference.
class LaunchersTest : public listtest::ListViewFixture {
protected:
    LaunchersTest() {
        // All six records exist before their addresses go into the rows. Resizing recs later would
        // leave the rows pointing at freed memory.
        recs.assign(6, Rec{"AA"});
        for (Rec& r : recs) rows.push_back({&r, 1, 0});
        SetFrameSlot(FrameSlot::PeerToPeer, &LaunchersTest::Frame, this);
        previousMessages = SetMessageService(&messages);
    }
    ~LaunchersTest() override {
        // Both hooks refer to this object, the frame slot through its self pointer and the message
        // service through a member, so they are undone before the members are destroyed.
        SetMessageService(previousMessages);
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
    }
    // With a display kind of 0 a click on a row chooses it at once; with 1 the rows are marked and
    // a decide command ends the list. A limit above 1 also switches the selection mode to several
    // rows. The items point at the fixture's own rows, so selections show up there.
    ListLaunchArgs Args(int32_t limit = 1, int32_t kind = 1) {
        ListLaunchArgs a;
        a.allocator = &heap;
        a.items = rows.data();
        a.count = static_cast<uint32_t>(rows.size());
        a.selectionLimit = limit;
        a.selectionMode = limit > 1 ? 1 : 0;
        a.displayKind = kind;
        a.priority = 100;
        return a;
    }
    // Gives null while no list window is active, which the actions use to wait for one to open.
    static CListBase* Window() { return dynamic_cast<CListBase*>(GetListContextHolder().ActiveListWindow()); }
    // The next action runs once a list window is open (false: not yet).
    void Then(std::function<bool()> a) { script.push_back(std::move(a)); }
    // The command goes straight to the window as a click notification, without a button position
    // or the input queue. Until a window is open the action returns false and is tried again on
    // the next frame.
    void Command(int32_t id) {
        Then([id] {
            CListBase* w = Window();
            if (!w) return false;
            w->OnEvent(ViewNotification::Make(ViewNotify::Click, id, 0));
            return true;
        });
    }
    // Reads the outermost screen, where the dimming of nested lists is expected. The -1 for a
    // missing screen cannot be mistaken for a level of 0.
    static int32_t DimLevel() {
        CVexorSpriteScreen* s = GetDisplayManager()->Screen(0);
        return s ? s->Effect(0).Level() : -1;
    }

    std::vector<Rec> recs;
    std::vector<ListItem> rows;
    std::deque<std::function<bool()>> script;
    CRecordingMessageService messages;
    IMessageService* previousMessages = nullptr;

private:
    static void Frame(void* self, uint32_t) {
        // The action leaves the script before it runs: one that opens a nested window
        // lets the rest of the script run in the inner wait.
        auto* t = static_cast<LaunchersTest*>(self);
        if (t->script.empty()) return;
        std::function<bool()> action = std::move(t->script.front());
        t->script.pop_front();
        // An action that is not ready goes back to the front, so the order of the script holds. It
        // is the same function object, so a frame counter kept in a mutable lambda carries on from
        // frame to frame.
        if (!action()) t->script.push_front(std::move(action));
    }
};

TEST_F(LaunchersTest, CancelIsMinusOneEvenWithRowsSelected) {
    // A row is selected beforehand to show that cancelling outranks the selection: the result is
    // -1, not 2.
    rows[2].selected = 1;
    CView* modalBefore = GetDisplayManager()->ModalView();
    bool modalInside = false;
    Then([&modalInside] {
        if (!Window()) return false;
        modalInside = GetDisplayManager()->ModalView() == Window();
        Window()->OnEvent(ViewNotification::Make(ViewNotify::Click, listctl::kCmdCancel, 0));
        return true;
    });
    EXPECT_EQ(RunModalListSelection(Args(3), kSet, ListPictureKind::None), -1);
    EXPECT_TRUE(modalInside) << "the list is the modal view while it waits";
    EXPECT_EQ(GetDisplayManager()->ModalView(), modalBefore);
    // An empty script proves that the action ran and that the window did not end for some other
    // reason.
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(rows[2].selected, 1) << "the rows keep the flags the window left";
}

TEST_F(LaunchersTest, AcceptGivesTheFirstSelectedRowOrTheCount) {
    Command(listctl::kCmdDecide);
    // With six rows and none selected the result is 6, one past the last index. A caller must
    // therefore check for the count before using the result as a row number.
    EXPECT_EQ(RunModalListSelection(Args(3), kSet, ListPictureKind::None), 6) << "none selected: the count";
    // Rows 1 and 4 are both selected and the result is 1: the lowest index counts.
    rows[4].selected = rows[1].selected = 1;
    Command(listctl::kCmdDecide);
    EXPECT_EQ(RunModalListSelection(Args(3), kSet, ListPictureKind::None), 1);
    // A selection made in the window is in the rows.
    rows[4].selected = rows[1].selected = 0;
    Then([] {
        CListBase* w = Window();
        if (!w) return false;
        w->SetRowSelected(3, true);
        return true;
    });
    Command(listctl::kCmdDecide);
    EXPECT_EQ(RunModalListSelection(Args(3), kSet, ListPictureKind::None), 3);
}

TEST_F(LaunchersTest, NestedWindowsDimOnceAndTheScreenStaysDimUntilTheOuterCloses) {
    int32_t screensInside = 0, innerScreenLevel = -1;
    // The starting values cannot pass the checks below, so an action that never runs shows as a
    // failure. The inner result starts at -2 because -1 is the cancel value.
    int32_t innerResult = -2, levelInside = -1, nestingInside = -1, levelBetween = -1, nestingBetween = -1;
    Then([this, &innerResult, &levelInside, &nestingInside, &screensInside, &innerScreenLevel] {
        if (!Window()) return false;
        // Pushed to the front, this runs ahead of the action already queued for the outer window.
        // The row count tells the two windows apart: the inner list has 0 rows, the outer one 6.
        script.push_front([&levelInside, &nestingInside, &screensInside, &innerScreenLevel, frames = 0]() mutable {
            if (!Window() || Window()->Data()->count != 0) return false;
            if (++frames < 20) return false;  // 320 ms: any fade in is over
            levelInside = DimLevel();
            screensInside = GetDisplayManager()->ScreenCount();
            innerScreenLevel = GetDisplayManager()->CurrentScreen()->Effect(0).Level();
            nestingInside = ListDimNesting();
            Window()->OnEvent(ViewNotification::Make(ViewNotify::Click, listctl::kCmdCancel, 0));
            return true;
        });
        // The inner one a special list, on a sprite screen of its own (its set reads
        // results: no rows here).
        ListLaunchArgs a = Args();
        a.count = 0;
        // This call blocks inside the frame callback until the inner window is cancelled. The rest
        // of the script keeps running in the inner wait because this action was taken off the
        // queue before it started.
        innerResult = RunModalResultList(a);
        return true;
    });
    // Its counter starts when it reaches the front of the script, after the inner action is done.
    // The three frames give the inner window time to go before the level is read.
    Then([&levelBetween, &nestingBetween, frames = 0]() mutable {
        if (!Window() || ++frames < 3) return false;
        levelBetween = DimLevel();
        nestingBetween = ListDimNesting();
        Window()->OnEvent(ViewNotification::Make(ViewNotify::Click, listctl::kCmdCancel, 0));
        return true;
    });
    EXPECT_EQ(RunModalListSelection(Args(), kSet, ListPictureKind::None), -1);
    EXPECT_EQ(innerResult, -1);
    EXPECT_EQ(nestingInside, 2);
    EXPECT_EQ(levelInside, kListDimLevel);
    EXPECT_EQ(screensInside, 2) << "the special list's own sprite screen";
    EXPECT_EQ(innerScreenLevel, 0) << "dimmed once, not on the inner screen again";
    EXPECT_EQ(GetDisplayManager()->ScreenCount(), 1);
    EXPECT_EQ(nestingBetween, 1);
    EXPECT_EQ(levelBetween, kListDimLevel) << "still dimmed after the inner window closed";
    EXPECT_EQ(ListDimNesting(), 0);
    Step(40);  // 640 ms: the fade back is done
    EXPECT_EQ(DimLevel(), 0);
}

TEST_F(LaunchersTest, AnEmbeddedListHidesAVisibleCallerAndShowsItAgain) {
    ListSelectionContext ctx;
    ResetListContext(ctx);
    ctx.embedded = true;
    // The holder now points at a local context, so the fixture's own context is put back at the
    // end of the test, before this one goes out of scope.
    GetListContextHolder().SetCurrentContext(&ctx);
    CView caller({0, 0, 50, 50}, 5, &root, nullptr);
    // The second pass starts with a hidden caller, which must still be hidden afterwards: the
    // launcher restores the earlier state and does not simply show the view.
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        caller.SetVisible(visible);
        // Starts as true, so the check fails if the action never runs.
        bool shownInside = true;
        Then([&caller, &shownInside] {
            if (!Window()) return false;
            shownInside = caller.IsShown();
            Window()->OnEvent(ViewNotification::Make(ViewNotify::Click, listctl::kCmdCancel, 0));
            return true;
        });
        ListLaunchArgs a = Args();
        a.callerWindow = &caller;
        RunModalListSelection(a, kSet, ListPictureKind::None);
        EXPECT_FALSE(shownInside);
        EXPECT_EQ(caller.IsShown(), visible);
        EXPECT_EQ(ListDimNesting(), 0);
    }
    root.RemoveChild(&caller);
    GetListContextHolder().SetCurrentContext(&context);
}

// A row's point on the 1024 x 576 screen, as the window lays its rows out.
VxPoint RowPoint(int32_t row) {
    const ListWindowLayout l = CListBase::ComputeLayout(1024, 576, ListPictureKind::None);
    // Aims 60 pixels into the list and 16 below the top of the row. Row 2, for example, is hit at
    // two row heights plus 16 under the list's upper edge.
    return {l.frame.x + l.list.x + 60, l.frame.y + l.list.y + row * CListBase::kRowHeight + 16};
}

TEST_F(LaunchersTest, AClickOnARowOfAClickToChooseListChoosesItOnceEvenWhenDoubled) {
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice);
        // The pass before left row 2 selected, which would spoil the count of selected rows.
        for (ListItem& r : rows) r.selected = 0;
        const VxPoint p = RowPoint(2);
        // Clicks are queued with a delay before the call, since nothing after the call runs until
        // the window has closed. The second click of a pair follows 40 ms later.
        ClickIn(300, p.x, p.y);
        if (twice) ClickIn(340, p.x, p.y);
        EXPECT_EQ(RunModalListSelection(Args(1, 0), kSet, ListPictureKind::None), 2);
        int32_t selected = 0;
        for (const ListItem& r : rows) selected += r.selected;
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(rows[2].selected, 1);
        // Without these frames the leftover click would still be waiting when the next pass opens
        // its window.
        Step(10);  // the second click of a pair lands after the window: nothing opens
    }
}

TEST_F(LaunchersTest, ARightClickCancels) {
    const VxPoint p = RowPoint(1);
    ClickIn(300, p.x, p.y, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunModalListSelection(Args(1, 0), kSet, ListPictureKind::None), -1);
    for (const ListItem& r : rows) EXPECT_EQ(r.selected, 0);
}

TEST_F(LaunchersTest, AClickOnATabSlidesItsPageIn) {
    static constexpr ListPage kThree[] = {{kCols, "One"}, {kCols, "Two"}, {kCols, "Three"}, {}};
    const ListWindowLayout l = CListBase::ComputeLayout(1024, 576, ListPictureKind::None);
    // Two tab pitches plus 50 lands in the third tab, page index 2. Vertically the point is 52
    // pixels above the top of the rows.
    const VxPoint tab{l.frame.x + l.list.x + 2 * CListBase::kTabPitch + 50, l.frame.y + l.list.y - 76 + 24};
    ClickIn(300, tab.x, tab.y);
    int32_t target = -1, shown = -1;
    Then([&target, frames = 0]() mutable {
        // 24 frames of 16 ms are 384 ms, past the click at 300 ms. The target page is read in an
        // action of its own because it changes with the click, while the shown page follows once
        // the slide ends.
        if (!Window() || ++frames < 24) return false;  // the click has landed
        target = Window()->Data()->targetPage;
        return true;
    });
    Then([&shown, frames = 0]() mutable {
        if (!Window() || ++frames < 20) return false;  // 320 ms: the slide is over
        shown = Window()->Data()->shownPage;
        Window()->OnEvent(ViewNotification::Make(ViewNotify::Click, listctl::kCmdCancel, 0));
        return true;
    });
    ListLaunchArgs a = Args();
    // The page table in the arguments takes the place of the set's own, which has a single page
    // and so no third tab.
    a.pageTable = kThree;
    EXPECT_EQ(RunModalListSelection(a, kSet, ListPictureKind::None), -1);
    EXPECT_EQ(target, 2);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(GetListContextHolder().RememberedPage(), 2) << "the page shown last";
}

TEST_F(LaunchersTest, QuittingInTheWaitGivesMinusOneAndRestoresTheScreens) {
    const int screens = GetDisplayManager()->ScreenCount();
    // Nothing is queued to close the window, so the budget of 20 frames ends the wait. The normal
    // budget is restored straight after the call, before anything else needs frames.
    SetFrameBudget(20);
    ListLaunchArgs a = Args();
    a.count = 0;  // the officer set reads officers: no rows here
    EXPECT_EQ(RunModalOfficerRecordList(a), -1);
    SetFrameBudget(kFrameBudget);
    EXPECT_EQ(GetDisplayManager()->ScreenCount(), screens);
    EXPECT_EQ(ListDimNesting(), 0);
    EXPECT_EQ(GetListContextHolder().ActiveListWindow(), nullptr);
}

TEST_F(LaunchersTest, TheOfficerRecordsNoticeIsShownOnce) {
    GetGame().Record().SetWord(sysrec::kOfficerRecordsNotice, 0);  // system data that has not shown it
    const int shownBefore = IsOfficerRecordsNoticeShown();
    ASSERT_EQ(shownBefore, 0);
    ListLaunchArgs a = Args();
    a.count = 0;  // the officer set reads officers: no rows here
    // Two full openings in a row: the first shows the notice and records it, the second finds it
    // recorded. One message in total is expected.
    for (int i = 0; i < 2; ++i) {
        Command(listctl::kCmdCancel);
        EXPECT_EQ(RunModalOfficerRecordList(a), -1);
    }
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Message);
    EXPECT_NE(IsOfficerRecordsNoticeShown(), 0);
}

TEST_F(LaunchersTest, EveryListCodeOpensAWindowOverItsColumnSet) {
    ListSelectionContext ctx;
    ResetListContext(ctx);
    GetListContextHolder().SetCurrentContext(&ctx);
    for (int32_t code : kListWindowCodes) {
        SCOPED_TRACE(code);
        ListColumnSet set;
        ASSERT_TRUE(ColumnSetOfCode(code, &set));
        ListColumnGetter shown = nullptr;
        Then([&shown] {
            if (!Window()) return false;
            // The column getter identifies the set the window was opened with and is compared with
            // the one looked up for the code.
            shown = Window()->Data()->columnGetter;
            Window()->OnEvent(ViewNotification::Make(ViewNotify::Click, listctl::kCmdCancel, 0));
            return true;
        });
        ListWindowArgs w;
        w.ctx = &ctx;
        w.code = code;
        w.priority = 100;
        // No rows: the sets read records of their own kinds.
        EXPECT_EQ(RunListWindowView(w), -1);
        EXPECT_TRUE(script.empty()) << "a window opened";
        // A leftover action would hold a reference to this pass's shown variable, so it must not
        // survive into the next code.
        script.clear();
        EXPECT_EQ(shown, set.getter);
        EXPECT_EQ(ListDimNesting(), 0);
    }
    GetListContextHolder().SetCurrentContext(&context);
}

TEST(ListWindowViews, EveryListCodeReachesItsLauncher) {
    ClearListViews();
    InstallListWindows();
    for (int32_t code : kListWindowCodes) {
        SCOPED_TRACE(code);
        // Registering null takes the view out and returns it, which is how the test reads the
        // entry; it is registered again two lines on.
        IListWindowView* v = RegisterListWindow(code, nullptr);
        EXPECT_NE(v, nullptr);
        RegisterListWindow(code, v);
        EXPECT_NE(ListLauncherOf(code, nullptr), ListLauncher::None);
        EXPECT_TRUE(ColumnSetOfCode(code, nullptr)) << "its columns";
    }
    RemoveListWindows();
    // Each code now returns null, so the removal covered every entry that was checked above.
    for (int32_t code : kListWindowCodes) EXPECT_EQ(RegisterListWindow(code, nullptr), nullptr);
    EXPECT_EQ(ListLauncherOf(188, nullptr), ListLauncher::None);

    // The codes that choose by the context's flags.
    struct Case {
        int32_t code;
        bool activation, encyclopedia, editorPlans, editorTechs;
        ListLauncher launcher;
    };
    // For code 58 the flags have a rank: activation wins over encyclopedia, which wins over the
    // editor's plans; the technology flag plays no part. Code 78 heeds the encyclopedia flag and
    // code 120 the technology flag, each shown against the other flags set. Code 81 keeps its
    // launcher with all four set.
    for (const Case c : {Case{58, true, true, true, false, ListLauncher::PlanActivation},
                         Case{58, false, true, true, false, ListLauncher::PlanRecords},
                         Case{58, false, false, true, false, ListLauncher::EditorPlans},
                         Case{58, false, false, false, true, ListLauncher::Plans},
                         Case{78, false, true, false, false, ListLauncher::OfficerRecords},
                         Case{78, true, false, true, true, ListLauncher::Officers},
                         Case{120, false, false, false, true, ListLauncher::EditorCityTechs},
                         Case{120, true, true, true, false, ListLauncher::Technologies},
                         Case{81, true, true, true, true, ListLauncher::CourtRanks}}) {
        SCOPED_TRACE(c.code);
        // A fresh context for each case keeps the flags of one from reaching the next.
        ListSelectionContext ctx;
        ResetListContext(ctx);
        ctx.useActivationList = c.activation;
        ctx.encyclopediaMode = c.encyclopedia;
        ctx.useEditorPlanList = c.editorPlans;
        ctx.useEditorTechList = c.editorTechs;
        EXPECT_EQ(ListLauncherOf(c.code, &ctx), c.launcher);
    }
}

}  // namespace
}  // namespace launcherstest
