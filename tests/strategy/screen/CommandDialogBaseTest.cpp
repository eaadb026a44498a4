// The command dialogs' base and their runner: the window hidden for the run and shown
// again after a cancel, the base's own run that does nothing, the system allocator
// standing in for missing ones, and a decision applied only when the dialog decided.
#include "engine/System.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// A dialog with one number as its decision that notes what it saw when it opened.
class CTestCmdDialog final : public CStrategyBaseCmdDialog2 {
public:
    // The type RunCommandDialog hands to its apply callback. It is filled from the dialog's own
    // value by GetDecision, so a number set during init can be followed to the caller.
    struct Decision {
        int32_t value = 0;
    };
    Decision GetDecision() const { return {value}; }
    void SetMapParameters(const MapParameterBlock& b) { mapWords = b.words; }

    int32_t value = 0;
    CView* window = nullptr;
    // Starts as true so that the hidden-window check cannot pass by default: it turns false only
    // if the dialog really opened and saw its window hidden.
    bool windowShownWhileOpen = true;
    int refreshes = 0;
    std::array<int32_t, 13> mapWords{};

protected:
    // Doubles as the proof that the dialog opened. The count rises even without a window, so a
    // test can tell a run that never opened (0) from one that did (1).
    void OnSelectionChanged() override {
        ++refreshes;
        if (window) windowShownWhileOpen = window->IsShown();
    }
};

class CommandDialogBaseTest : public MainScreenWorld {
protected:
    void SetUp() override {
        MainScreenWorld::SetUp();
        // The views created under root take part in display and input only once root is the top
        // view, so it is set before a test makes its windows.
        display_.SetTopView(&root);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        GetListContextHolder().Reset();
    }
    // The surfaces and the list context go before the base world, the reverse of SetUp. Resetting
    // the context here as well keeps a focus city left by a failed test out of the next one.
    void TearDown() override {
        DestroyWorkSurfaces();
        GetListContextHolder().Reset();
        MainScreenWorld::TearDown();
    }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    CView root{{0, 0, kW, kH}, 0, nullptr, nullptr};
};

TEST_F(CommandDialogBaseTest, TheWindowIsHiddenForTheRunAndShownAgainAfterACancel) {
    CView window({0, 0, 200, 100}, 7, &root, nullptr);
    window.SetVisible(true);
    CTestCmdDialog d;
    d.window = &window;
    SetUpCommandDialog(d, CommandDialogShape{800, 400}, nullptr, nullptr);
    d.SetStyle(kDialogDecide | kDialogCancel);
    // Queued before the run, because DoModal does not return until the dialog is closed; a click
    // injected after the call would come too late.
    ClickIn(100, 500, 300, 0, platform::MouseButton::Right);  // cancels
    EXPECT_EQ(d.DoModal(&window), 0);
    EXPECT_FALSE(d.windowShownWhileOpen);
    EXPECT_TRUE(window.IsShown());
    // One refresh for one opening, and a modal depth back at 0: the cancel path must undo what the
    // run entered, just as the decide path does.
    EXPECT_EQ(d.refreshes, 1);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

TEST_F(CommandDialogBaseTest, TheInheritedRunDoesNothingAndReturnsZero) {
    CTestCmdDialog d;
    SetUpCommandDialog(d, CommandDialogShape{800, 400}, nullptr, nullptr);
    // A result of 1 is stored first, so the 0 expected below must come from the inherited run
    // itself and not from a result that was never set.
    d.SetResult(1);
    const uint32_t start = Now();
    // Called through the CVexorDialog reference to reach the run without a parent argument. An
    // unchanged clock and zero refreshes then show that it returned without entering a modal loop.
    EXPECT_EQ(static_cast<CVexorDialog&>(d).DoModal(), 0);
    EXPECT_EQ(Now(), start) << "no frame ran";
    EXPECT_EQ(d.refreshes, 0) << "never opened";
}

TEST_F(CommandDialogBaseTest, MissingAllocatorsAreTheSystemAllocator) {
    CTestCmdDialog d;
    CommandDialogShape shape;
    shape.width = 640;
    shape.height = 360;
    shape.screenId = 12;
    SetUpCommandDialog(d, shape, nullptr, nullptr);
    const DialogCreateRecord& r = d.Record();
    EXPECT_EQ(r.allocator, &zngl::SystemAllocator());
    EXPECT_EQ(r.reserved1, &zngl::SystemAllocator());
    EXPECT_EQ(r.priority, kCommandDialogPriority);
    EXPECT_EQ(r.clientId, kCommandDialogControlBase);
    EXPECT_EQ(r.width, 640);
    EXPECT_EQ(r.height, 360);
    EXPECT_EQ(r.screenId, 12);
    // The counterpart of the null case: an allocator that is passed in must reach the record as it
    // is, so the fallback may replace nulls but not a caller's choice.
    CTestCmdDialog given;
    SetUpCommandDialog(given, shape, &zngl::GetDefaultAllocator(), &zngl::GetDefaultAllocator());
    EXPECT_EQ(given.Record().allocator, &zngl::GetDefaultAllocator());
}

// Runs the same dialog twice, first cancelled and then decided. The result, the number of apply
// calls and the cleanup are compared on both paths.
TEST_F(CommandDialogBaseTest, TheRunnerAppliesTheDecisionOnlyWhenDecided) {
    CommandDialogShape shape{800, 400};
    shape.focusCity = 9;
    MapParameterBlock block;
    block.words[12] = 77;
    for (const bool decide : {false, true}) {
        int applied = 0;
        // Both start at -1, a value neither callback produces here, so a callback that did not run
        // cannot look like one that delivered 42 or saw city 9.
        int32_t appliedValue = -1;
        int32_t focusDuringInit = -1;
        std::array<int32_t, 13> words{};
        // The decide button lies where the dialog puts it; a right click cancels.
        if (decide) {
            // A throwaway dialog with the same shape and style as the real run, created just to
            // learn where its decide button lies. The centre is read before Destroy, and the probe
            // is gone before the click is queued.
            CTestCmdDialog probe;
            SetUpCommandDialog(probe, shape, nullptr, nullptr);
            probe.SetStyle(kDialogDecide | kDialogCancel);
            ASSERT_TRUE(probe.Create());
            probe.CreateStandardButtons();
            const VxPoint p = Centre(probe.ButtonRect(CVexorDialog::kDecide));
            probe.Destroy();
            ClickIn(150, p.x, p.y);
        } else {
            ClickIn(150, 500, 300, 0, platform::MouseButton::Right);
        }
        const int32_t result = RunCommandDialog<CTestCmdDialog>(
            shape, nullptr, nullptr,
            [&](CTestCmdDialog& d) {
                // Set before the dialog is decided, this 42 travels through GetDecision into the
                // apply callback and ends in appliedValue. The focus city is read here too, since
                // it has to be in place by the time init runs.
                d.value = 42;
                focusDuringInit = GetListContextHolder().FocusId();
            },
            [&](const CTestCmdDialog::Decision& decision) {
                ++applied;
                appliedValue = decision.value;
            },
            &block);
        (void)words;
        EXPECT_EQ(result, decide ? 1 : 0);
        EXPECT_EQ(applied, decide ? 1 : 0);
        // After a cancel the value is left out of the check, as the apply count of 0 already says
        // that nothing was delivered.
        if (decide) { EXPECT_EQ(appliedValue, 42); }
        EXPECT_EQ(focusDuringInit, 9);
        EXPECT_EQ(GetListContextHolder().FocusId(), -1) << "the focus city is cleared on the way out";
        EXPECT_EQ(ModalWaitDepth(), 0);
    }
}

}  // namespace
