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

struct Rec {
    const char* name;
};
const char* NameText(const void* r) { return r ? static_cast<const Rec*>(r)->name : ""; }
const std::array<ColumnDescriptor, 1> kColumns{ColumnDescriptor{0, 0, 100, "Name", &NameText}};
const ColumnDescriptor* TestColumn(int32_t c) { return c == 0 ? &kColumns[0] : nullptr; }
constexpr int32_t kCols[] = {0, -1};
constexpr ListPage kPages[] = {{kCols, "One"}, {}};
const ListColumnSet kSet{&TestColumn, kPages, nullptr};

class LaunchersTest : public listtest::ListViewFixture {
protected:
    LaunchersTest() {
        recs.assign(6, Rec{"AA"});
        for (Rec& r : recs) rows.push_back({&r, 1, 0});
        SetFrameSlot(FrameSlot::PeerToPeer, &LaunchersTest::Frame, this);
        previousMessages = SetMessageService(&messages);
    }
    ~LaunchersTest() override {
        SetMessageService(previousMessages);
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
    }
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
    static CListBase* Window() { return dynamic_cast<CListBase*>(GetListContextHolder().ActiveListWindow()); }
    // The next action runs once a list window is open (false: not yet).
    void Then(std::function<bool()> a) { script.push_back(std::move(a)); }
    void Command(int32_t id) {
        Then([id] {
            CListBase* w = Window();
            if (!w) return false;
            w->OnEvent(ViewNotification::Make(ViewNotify::Click, id, 0));
            return true;
        });
    }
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
        if (!action()) t->script.push_front(std::move(action));
    }
};

TEST_F(LaunchersTest, CancelIsMinusOneEvenWithRowsSelected) {
    rows[2].selected = 1;
    Command(listctl::kCmdCancel);
    EXPECT_EQ(RunModalListSelection(Args(3), kSet, ListPictureKind::None), -1);
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(rows[2].selected, 1) << "the rows keep the flags the window left";
}

TEST_F(LaunchersTest, AcceptGivesTheFirstSelectedRowOrTheCount) {
    Command(listctl::kCmdDecide);
    EXPECT_EQ(RunModalListSelection(Args(3), kSet, ListPictureKind::None), 6) << "none selected: the count";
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
    std::vector<Rec> innerRecs(3, Rec{"A"});
    std::vector<ListItem> inner;
    for (Rec& r : innerRecs) inner.push_back({&r, 1, 0});
    int32_t innerResult = -2, levelInside = -1, nestingInside = -1, levelBetween = -1, nestingBetween = -1;
    Then([this, &inner, &innerResult, &levelInside, &nestingInside] {
        if (!Window()) return false;
        script.push_front([&levelInside, &nestingInside, frames = 0]() mutable {
            if (!Window() || Window()->Data()->count != 3) return false;
            if (DimLevel() != kListDimLevel && ++frames < 40) return false;  // the fade in runs
            levelInside = DimLevel();
            nestingInside = ListDimNesting();
            Window()->OnEvent(ViewNotification::Make(ViewNotify::Click, listctl::kCmdCancel, 0));
            return true;
        });
        ListLaunchArgs a = Args();
        a.items = inner.data();
        a.count = 3;
        innerResult = RunModalListSelection(a, kSet, ListPictureKind::None);
        return true;
    });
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
    EXPECT_EQ(levelInside, kListDimLevel) << "dimmed once, not twice";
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
    GetListContextHolder().SetCurrentContext(&ctx);
    CView caller({0, 0, 50, 50}, 5, &root, nullptr);
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        caller.SetVisible(visible);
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

TEST_F(LaunchersTest, QuittingInTheWaitGivesMinusOneAndRestoresTheScreens) {
    const int screens = GetDisplayManager()->ScreenCount();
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
    const int shownBefore = IsOfficerRecordsNoticeShown();
    ListLaunchArgs a = Args();
    a.count = 0;  // the officer set reads officers: no rows here
    for (int i = 0; i < 2; ++i) {
        Command(listctl::kCmdCancel);
        EXPECT_EQ(RunModalOfficerRecordList(a), -1);
    }
    const std::size_t notices = messages.entries.size();
    EXPECT_EQ(notices, shownBefore ? 0u : 1u);
    EXPECT_NE(IsOfficerRecordsNoticeShown(), 0);
}

TEST(ListWindowViews, EveryListCodeReachesItsLauncher) {
    ClearListViews();
    InstallListWindows();
    for (int32_t code : kListWindowCodes) {
        SCOPED_TRACE(code);
        IListWindowView* v = RegisterListWindow(code, nullptr);
        EXPECT_NE(v, nullptr);
        RegisterListWindow(code, v);
        EXPECT_NE(ListLauncherOf(code, nullptr), ListLauncher::None);
        EXPECT_TRUE(ColumnSetOfCode(code, nullptr)) << "its columns";
    }
    RemoveListWindows();
    for (int32_t code : kListWindowCodes) EXPECT_EQ(RegisterListWindow(code, nullptr), nullptr);
    EXPECT_EQ(ListLauncherOf(188, nullptr), ListLauncher::None);

    // The codes that choose by the context's flags.
    struct Case {
        int32_t code;
        bool activation, encyclopedia, editorPlans, editorTechs;
        ListLauncher launcher;
    };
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
