// The totals and unit focus windows as the battle screen installs them: made in the
// scene window at their anchor, reading the battle, their pause button pausing it
// through the input queue, the focus window following the pointer over a unit, and
// everything left out for a screen that is not asked for them.
#include <gtest/gtest.h>

#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "battle/units/UnitFormation.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "tests/battle/screen/ScreenKit.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/battle/BattleImageSets.h"

using namespace battle;
using namespace battle::screen;

namespace {

class InstalledWidgets final : public WidgetHarness {
public:
    InstalledWidgets(int32_t w, int32_t h) : WidgetHarness(w, h) {}
    void TestBody() override {}
    using WidgetHarness::ClickIn;
    using WidgetHarness::MoveIn;
    using WidgetHarness::Step;
};

class InstalledWindowsTest : public ScreenWorld {
protected:
    void Open(int32_t w, int32_t h, bool windows = true) {
        widgets = std::make_unique<InstalledWidgets>(w, h);
        // The battle's sets as the sample generator draws them (without the font).
        images = std::make_unique<WidgetImageFolder>();
        std::vector<restools::SampleImageSet> sets;
        restools::AddBattleImageSets(sets, {});
        for (restools::SampleImageSet& set : sets) images->AddSet(set.setId, set.firstImageId, std::move(set.pictures));
        ASSERT_TRUE(images->Start());
        BattleScreenParts parts;
        parts.db = db.get();
        parts.picker = &picker;
        parts.outputs = &outputs;
        parts.displayW = w;
        parts.displayH = h;
        parts.battleWindows = windows;
        screen = std::make_unique<CBattleScreen>(*harness, parts);
        harness->SetPresentation(screen.get());
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        ASSERT_EQ(harness->Start(*setup, o), 1);
        ASSERT_TRUE(screen->SceneWindowOpen());
        // Units clear of the totals window, side 0 along y 300, side 1 along y 420.
        for (int32_t slot = 0; slot < 32; ++slot)
            if (Unit(slot)) picker.units[slot] = {500 + 20 * (slot % 16), slot < 16 ? 300 : 420};
    }
    void TearDown() override {
        harness->Release();
        harness->SetPresentation(nullptr);
        screen.reset();
        widgets.reset();
        images.reset();
        ScreenWorld::TearDown();
    }
    std::unique_ptr<InstalledWidgets> widgets;
    std::unique_ptr<WidgetImageFolder> images;
    std::unique_ptr<CBattleScreen> screen;
};

TEST_F(InstalledWindowsTest, TheTotalsWindowStandsAtItsAnchorAndShowsTheBattle) {
    struct Size {
        int32_t w, h, x, y;
    } sizes[] = {{1024, 576, 0, 0}, {1920, 1200, 48, 30}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.w);
        Open(s.w, s.h);
        BattleWindowSet* set = screen->InstalledWindows();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(GetBtlWindowScene(), set);
        CBtlTotalInfoWindow& totals = set->Totals();
        EXPECT_EQ(totals.Rect().x, s.x);
        EXPECT_EQ(totals.Rect().y, s.y);
        EXPECT_NE(totals.Parent(), nullptr);  // the scene window
        EXPECT_TRUE(totals.HasFlag(kViewShown));
        S().reservePool[0] = 4321;
        S().clock = 61500;
        screen->UpdateWindows(S());
        EXPECT_EQ(totals.Bar(0).Number(), std::clamp(S().totalTroops[0], 0, 999999));
        EXPECT_EQ(totals.Bar(1).Number(), std::clamp(S().totalTroops[1], 0, 999999));
        // The windows hide with the battle windows.
        screen->ShowBattleWindows(false);
        EXPECT_FALSE(totals.HasFlag(kViewShown));
        screen->ShowBattleWindows(true);
        EXPECT_TRUE(totals.HasFlag(kViewShown));
        harness->Release();
        EXPECT_EQ(screen->InstalledWindows(), nullptr);
        EXPECT_EQ(GetBtlWindowScene(), nullptr);
        harness->SetPresentation(nullptr);
        screen.reset();
        widgets.reset();
        images.reset();
    }
}

// ---- battle menus ----
TEST_F(InstalledWindowsTest, TheDelegationMenuIsMadeHiddenForThePlayersArmyAndWritesTheTable) {
    Open(1024, 576);
    BattleWindowSet* set = screen->InstalledWindows();
    ASSERT_NE(set, nullptr);
    CBtlIninMenu* menu = set->Delegation();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->HasFlag(kViewShown));
    EXPECT_EQ(menu->Unit(), DelegationMenuUnit(S()));
    EXPECT_GE(menu->Unit(), 0);
    // Opened as the command window opens it, a click on a choice reaches the table.
    menu->SetVisible(true);
    const auto before = S().delegation;
    const VxRect r = menu->ChoiceButton(1, 1)->GetAbsoluteRect();
    widgets->ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
    widgets->Step();
    auto expected = before;
    expected[static_cast<std::size_t>(menu->Unit())][1] = 1;
    EXPECT_EQ(S().delegation, expected);
    // It hides with the battle windows and comes back open with them.
    screen->ShowBattleWindows(false);
    EXPECT_FALSE(menu->HasFlag(kViewShown));
    screen->ShowBattleWindows(true);
    EXPECT_TRUE(menu->HasFlag(kViewShown));
    CloseDelegationMenu(*menu);
    screen->ShowBattleWindows(false);
    screen->ShowBattleWindows(true);
    EXPECT_FALSE(menu->HasFlag(kViewShown));
}

TEST(DelegationMenuUnitOf, ThePlayersArmyOrTheFirstSlotOfHisSide) {
    battle::BattleState s;
    struct Case {
        uint8_t playerMask;
        int32_t ruled, unit;
    };
    const Case cases[] = {{1, -1, 0}, {1, 3, 3}, {1, 12, 0}, {2, -1, 10}, {2, 14, 14}, {2, 4, 10}};
    for (const Case& c : cases) {
        s.playerSideMask = c.playerMask;
        s.defaultPlayerSide = c.playerMask == 2 ? 1 : 0;
        s.firstRulerSlot = c.ruled;
        EXPECT_EQ(DelegationMenuUnit(s), c.unit) << int(c.playerMask) << "," << c.ruled;
    }
}
// ---- end of battle menus ----

TEST_F(InstalledWindowsTest, ThePauseButtonPausesTheBattleThroughTheInputQueue) {
    Open(1024, 576);
    CBtlTotalInfoWindow& totals = screen->InstalledWindows()->Totals();
    CBtlButton* pause = totals.ButtonAt(CBtlTotalInfoWindow::kPause);
    ASSERT_NE(pause, nullptr);
    const VxRect r = pause->GetAbsoluteRect();
    ASSERT_GT(r.w, 0) << "the sample data draws the pause button";
    CView* top = GetDisplayManager()->ModalView() ? GetDisplayManager()->ModalView() : GetDisplayManager()->TopView();
    ASSERT_NE(top, nullptr);
    const VxPoint c{r.x + r.w / 2, r.y + r.h / 2};
    EXPECT_EQ(top, totals.Parent());
    EXPECT_TRUE(totals.HitTestPoint(c)) << totals.Rect().w << "x" << totals.Rect().h << " shown " << totals.HasFlag(kViewShown) << " input " << totals.HasFlag(kViewInput);
    EXPECT_TRUE(pause->HitTestPoint(c)) << pause->HasFlag(kViewShown) << pause->HasFlag(kViewInput);
    CView* found = top->FindViewAt(c);
    EXPECT_EQ(found, pause) << typeid(*found).name() << " " << found->Priority() << " " << found->Rect().x << "," << found->Rect().y << " " << found->Rect().w << "x" << found->Rect().h << " " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    widgets->ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
    widgets->Step(3);
    EXPECT_EQ(S().pauseAtNextStep, 1);
    EXPECT_TRUE(totals.ButtonAt(CBtlTotalInfoWindow::kResume)->HasFlag(kViewShown));
    // While a presentation step holds the windows' input, a click does nothing; given
    // back, the next click pauses again.
    battle::screen::StepPresentationParts parts = battle::screen::StepPartsFor(nullptr, *harness, *screen);
    parts.frame = [] {};
    battle::screen::BattleStepPresentation steps(parts);
    S().pauseAtNextStep = 0;
    totals.RefreshSpeedButtons();
    steps.SetBattleWindowsInput(false);
    widgets->ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
    widgets->Step(3);
    EXPECT_EQ(S().pauseAtNextStep, 0);
    steps.SetBattleWindowsInput(true);
    widgets->ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
    widgets->Step(3);
    EXPECT_EQ(S().pauseAtNextStep, 1);
}

TEST_F(InstalledWindowsTest, TheFocusWindowFollowsThePointerOverAUnitAndReadsIt) {
    Open(1024, 576);
    CBtlUnitFocusWindow& focus = screen->InstalledWindows()->Focus();
    const int32_t enemy = Slots(1, false).front();
    widgets->MoveIn(0, At(enemy).x, At(enemy).y);
    widgets->Step(2);
    screen->FrameBeforeClock(S());
    screen->UpdateWindows(S());
    ASSERT_TRUE(focus.HasFlag(kViewShown));
    EXPECT_EQ(focus.Content().numbers[6], std::min<int64_t>(Unit(enemy)->troops, 99999));
    EXPECT_EQ(focus.Content().name, FocusContentOf(Unit(enemy)).name);
    EXPECT_FALSE(focus.Content().name.empty());
    // Away from every unit it hides again.
    widgets->MoveIn(0, kOpenGround().x, kOpenGround().y + 200);
    widgets->Step(2);
    screen->FrameBeforeClock(S());
    screen->UpdateWindows(S());
    EXPECT_FALSE(focus.HasFlag(kViewShown));
}

TEST_F(InstalledWindowsTest, AScreenNotAskedForTheWindowsMakesNone) {
    Open(1024, 576, false);
    EXPECT_EQ(screen->InstalledWindows(), nullptr);
    EXPECT_EQ(GetBtlWindowScene(), nullptr);
}

}  // namespace
