// The real step presentation over a shown battle: a presented step's start
// ends the pointer's drags and closes the pop-ups, then renders one frame;
// the battle view comes back with its windows unless an outcome keeps them
// hidden; the camera lock and the glide reach the screen camera.
#include <gtest/gtest.h>

#include <memory>

#include "StepScreenKit.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "platform/Clock.h"
#include "ui/MessageService.h"

using namespace battle;
using namespace battle::screen;

namespace {

class PopupWindows final : public IBattleWindows {
public:
    void ClearDragFlags() override { ++dragClears; }
    void HideFocusWindow() override { focusShown = false; }
    bool FocusWindowShown() const override { return focusShown; }
    void FillFocusWindow(int32_t, bool) override { focusShown = true; }
    void ShowObjectWindow(int32_t window, Vec2) override { objects |= 1u << window; }
    void HideObjectWindow(int32_t window) override { objects &= ~(1u << window); }
    void CloseMiniMapMenu() override { ++menuCloses; }
    void Show(bool shown) override { this->shown = shown; }
    bool focusShown = false, shown = false;
    uint32_t objects = 0;
    int32_t dragClears = 0, menuCloses = 0;
};

class PresentedStartTest : public StepScreenWorld {
protected:
    void SetUp() override {
        StepScreenWorld::SetUp();
        screen = MakeScreen(&windows);
        // The screen is attached before the start, so the harness already has its presentation
        // when the battle begins.
        harness->SetPresentation(screen.get());
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        ASSERT_EQ(harness->Start(*setup, o), 1);
        steps = MakeSteps(*screen, [this] { ++frames; });
    }
    void TearDown() override {
        // The teardown runs against the build order: the steps were built over the screen, and the
        // harness must drop its pointer to the screen before the screen is destroyed.
        steps.reset();
        harness->Release();
        harness->SetPresentation(nullptr);
        screen.reset();
        StepScreenWorld::TearDown();
    }
    PopupWindows windows;
    std::unique_ptr<CBattleScreen> screen;
    std::unique_ptr<BattleStepPresentation> steps;
    int32_t frames = 0;
    // As a member it is in place before SetUp runs and lasts until TearDown is done.
    platform::VirtualClockScope clock_{1000};
};

TEST_F(PresentedStartTest, APresentedStartClosesThePopupsAndRendersOneFrame) {
    windows.FillFocusWindow(3, false);
    windows.ShowObjectWindow(0, {});
    windows.ShowObjectWindow(4, {});
    screen->Input().unitDrag = 5;
    // The counts so far are kept and compared as differences, because the setup may already have
    // called these.
    const int32_t drags = windows.dragClears, menus = windows.menuCloses;
    steps->BeginPresentedStep();
    EXPECT_FALSE(windows.focusShown);
    EXPECT_EQ(windows.objects, 0u);
    EXPECT_EQ(windows.dragClears, drags + 1);
    EXPECT_EQ(windows.menuCloses, menus + 1);
    EXPECT_EQ(screen->Input().unitDrag, -1);
    EXPECT_EQ(frames, 1);
}

TEST_F(PresentedStartTest, TheBattleViewComesBackWithItsWindowsUnlessAnOutcomeKeepsThemHidden) {
    screen->ShowBattleWindows(false);
    // The flag says whether the windows return with the view; false leaves them as they were, here
    // hidden.
    steps->RestoreBattleView(false);
    EXPECT_FALSE(screen->WindowsShown()) << "after an outcome the windows stay hidden";
    EXPECT_FALSE(windows.shown);
    steps->RestoreBattleView(true);
    EXPECT_TRUE(screen->WindowsShown());
    EXPECT_TRUE(windows.shown);
    steps->ShowBattleWindows(false);
    EXPECT_FALSE(screen->WindowsShown());
    steps->ActivateBattleWindows();
    EXPECT_TRUE(screen->WindowsShown());
}

TEST_F(PresentedStartTest, TheCameraLockAndTheGlideReachTheScreenCamera) {
    steps->SetCameraLock(true);
    EXPECT_EQ(screen->Camera().Camera().lock, 1);
    // A locked camera refuses the glide: it stands where it is.
    steps->StartCameraGlide(4000 << 10, 4000 << 10, 1000);
    EXPECT_FALSE(steps->CameraGliding());
    // The same point counts as reached under the lock and as not reached once the lock is off, so
    // a true answer here does not prove that the camera moved.
    EXPECT_TRUE(steps->CameraAt(4000 << 10, 4000 << 10));
    steps->ClearCameraLock();
    EXPECT_EQ(screen->Camera().Camera().lock, 0);
    steps->StartCameraGlide(4000 << 10, 4000 << 10, 1000);
    EXPECT_TRUE(steps->CameraGliding());
    EXPECT_FALSE(steps->CameraAt(4000 << 10, 4000 << 10));
    // The glide ends by the camera's own frames.
    for (int32_t i = 0; i < 20 && steps->CameraGliding(); ++i) screen->Camera().Update(100);
    EXPECT_FALSE(steps->CameraGliding());
}

TEST_F(PresentedStartTest, MessagesAndAdviceOpenTheMessageWindowsModally) {
    CRecordingMessageService rec;
    // The recorder lives on this test's stack, so the service it replaces must be put back before
    // the test returns.
    IMessageService* previous = SetMessageService(&rec);
    using Kind = CRecordingMessageService::Kind;
    steps->ShowBattleMessage(5);
    steps->ShowBattleMessage(-1);  // no message
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.entries[0].kind, Kind::Message);
    EXPECT_EQ(rec.entries[0].wait, 1) << "it waits for the player";
    rec.entries.clear();
    steps->ShowAdvice(6, 71, "ABC\x93\x61");
    steps->ShowAdvice(6, -1, nullptr);
    // Each advice call records three entries, an open, the rule and a close, even with picture -1
    // and a null text. The rules therefore stand at indexes 1 and 4.
    ASSERT_EQ(rec.entries.size(), 6u);
    const Kind order[] = {Kind::RuleOpen, Kind::Rule, Kind::RuleClose, Kind::RuleOpen, Kind::Rule, Kind::RuleClose};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(rec.entries[i].kind, order[i]) << i;
    EXPECT_EQ(rec.entries[1].picture, 71);
    EXPECT_EQ(rec.entries[4].picture, -1);
    SetMessageService(previous);
}

}  // namespace
