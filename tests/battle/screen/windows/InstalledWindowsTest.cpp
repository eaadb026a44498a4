// The totals and unit focus windows as the battle screen installs them: made in the
// scene window at their anchor, reading the battle, their pause button pausing it
// through the input queue, the focus window following the pointer over a unit, and
// everything left out for a screen that is not asked for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "battle/units/UnitFormation.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "tests/battle/screen/ScreenKit.h"
#include "tests/graphics/SurfaceCompare.h"  // kept map picture
#include "graphics/Surface.h"               // kept map picture
#include "graphics/sprite/SpriteScreen.h"   // kept map picture
#include "battle/screen/BattleLayout.h"     // kept map picture
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/battle/BattleImageSets.h"
// ---- installed mini map window ----
#include "battle/commands/CommandLog.h"
#include "battle/driver/BattleDriver.h"
#include "battle/screen/menus/FunctionMenu.h"
#include "frame/MessagePump.h"
#include "platform/KeyCodes.h"
#include "ui/MessageService.h"
#include "data/records/City.h"
#include "rules/core/RuleRequest.h"
// ---- end of installed mini map window ----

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
    using WidgetHarness::KeyIn;
    using WidgetHarness::Sounds;
};

class InstalledWindowsTest : public ScreenWorld {
protected:
    void Open(int32_t w, int32_t h, bool windows = true, int32_t firstRulerSlot = 0) {
        widgets = std::make_unique<InstalledWidgets>(w, h);
        // The battle's sets as the sample generator draws them (without the font).
        images = SampleBattleImages();
        ASSERT_NE(images, nullptr);
        BattleScreenParts parts;
        parts.db = db.get();
        parts.picker = &picker;
        parts.outputs = &outputs;
        parts.displayW = w;
        parts.displayH = h;
        parts.battleWindows = windows;
        screen = StartScreen(parts, firstRulerSlot);
        ASSERT_NE(screen, nullptr);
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

// ---- kept map picture ----
// The display's picture against every layer of every screen composed from scratch.
void ExpectShowsAFreshComposition(CVexorDisplayManager& d) {
    CVexorSurface ref;
    ASSERT_TRUE(ref.CreateBuffer(&zngl::GetDefaultAllocator(), d.Width(), d.Height(), true));
    ref.ClearDepth(0x00FFFFFFu);
    ref.FillRect({0, 0, d.Width(), d.Height()}, 0xFF000000u, 0);
    for (int i = 0; i < d.ScreenCount(); ++i)
        CVexorSpriteManager::DrawSprites(*d.Screen(i), ref, {0, 0, d.Width(), d.Height()}, {0, 0});
    ExpectSamePixels(*d.BackBuffer(), ref, d.Width(), d.Height(), "fresh");
}

// While the windows show, the screen keeps the picture of the map's layers under them: frame
// after frame of the pointer going from unit to unit (the focus window following it over a
// hovered unit's figures) and the battle stepping under the windows, the frames draw over the
// kept picture and show what composing every layer afresh shows. The keeping stops when the
// windows hide and comes back when a cut-in's own keeping has ended.
TEST_F(InstalledWindowsTest, TheWindowsDrawOverTheKeptMapPictureAsAFreshCompositionShowsIt) {
    Open(1024, 576);
    CVexorDisplayManager* d = GetDisplayManager();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->KeptLayerScreen(), d->Screen(0));
    EXPECT_EQ(d->KeptLayerPriority(), kBattleWindowPriority);
    const std::vector<int32_t> stops = {Slots(1, false).front(), Slots(0, false).front(), Slots(1, false).back()};
    d->InvalidateAll();
    d->DrawFrame();
    ExpectShowsAFreshComposition(*d);
    int32_t kept = 0, shown = 0;
    for (int32_t frame = 0; frame < 36; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        const Vec2 at = At(stops[static_cast<std::size_t>(frame / 12) % stops.size()]);
        widgets->MoveIn(0, at.x + frame % 4, at.y);
        widgets->Step(1);
        if (frame % 9 == 8) harness->Tick();  // the battle steps under the windows
        S().frameDelta = 16;
        screen->FrameBeforeClock(S());
        screen->UpdateWindows(S());
        d->DrawFrame();
        kept += d->DrewFromKeptPicture() ? 1 : 0;
        shown += screen->InstalledWindows()->FocusWindowShown() ? 1 : 0;
        ExpectShowsAFreshComposition(*d);
    }
    EXPECT_GT(shown, 20) << "the focus window follows the pointer";
    EXPECT_GT(kept, 20) << "the windows' frames draw over the kept picture";
    screen->ShowBattleWindows(false);
    EXPECT_EQ(d->KeptLayerScreen(), nullptr) << "nothing kept while the windows hide";
    d->DrawFrame();
    ExpectShowsAFreshComposition(*d);
    screen->ShowBattleWindows(true);
    EXPECT_EQ(d->KeptLayerScreen(), d->Screen(0));
    // A cut-in's layer keeps its own picture while it stands; after it the screen keeps again.
    ASSERT_TRUE(d->PushSpriteScreen());
    d->KeepPictureBelow(d->CurrentScreen(), INT32_MIN);
    screen->UpdateWindows(S());
    EXPECT_EQ(d->KeptLayerScreen(), d->Screen(1));
    ASSERT_TRUE(d->PopSpriteScreen());
    screen->UpdateWindows(S());
    EXPECT_EQ(d->KeptLayerScreen(), d->Screen(0));
    EXPECT_EQ(d->KeptLayerPriority(), kBattleWindowPriority);
    d->DrawFrame();
    ExpectShowsAFreshComposition(*d);
    harness->Release();
    EXPECT_EQ(d->KeptLayerScreen(), nullptr) << "the scene's end stops the keeping";
}

// The figures of the unit under the pointer take their tint step by step, and those of the unit
// it left go back: the rectangles they mark are composed over a picture of what lies under the
// first changing figure. Frame after frame of the pointer resting on a unit, going on to the
// next, and the battle stepping (the units move), the display shows what composing every layer
// afresh shows.
TEST_F(InstalledWindowsTest, TheHoveredUnitsTintDrawnOverThePictureUnderItShowsAFreshComposition) {
    Open(1024, 576);
    CVexorDisplayManager* d = GetDisplayManager();
    ASSERT_NE(d, nullptr);
    const std::vector<int32_t> stops = {Slots(1, false).front(), Slots(0, false).front(), Slots(1, false).back(),
                                        Slots(0, false).back()};
    d->InvalidateAll();
    d->DrawFrame();
    ExpectShowsAFreshComposition(*d);
    int32_t under = 0;
    for (int32_t frame = 0; frame < 64; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        const Vec2 at = At(stops[static_cast<std::size_t>(frame / 16) % stops.size()]);
        widgets->MoveIn(0, at.x + frame % 3, at.y);
        widgets->Step(1);
        if (frame >= 32 && frame % 5 == 4) harness->Tick();  // later the units step under the pointer
        S().frameDelta = 16;
        screen->FrameBeforeClock(S());
        screen->UpdateWindows(S());
        d->DrawFrame();
        under += d->LastFrame().underPictureRects > 0 ? 1 : 0;
        ExpectShowsAFreshComposition(*d);
        if (HasFailure()) break;
    }
    EXPECT_GT(under, 4) << "the tint's rectangles are composed over the picture under the figures";
}

// The focus window draws most of its parts through one merged picture. Frame after frame of the
// pointer going from unit to unit, with the battle stepping under it (its numbers and tints
// change), the display shows what it shows with every part a sprite of its own.
TEST_F(InstalledWindowsTest, TheFocusWindowsMergedPartsShowWhatItsPartsShowOneByOne) {
    Open(1024, 576);
    CVexorDisplayManager* d = GetDisplayManager();
    ASSERT_NE(d, nullptr);
    CBtlUnitFocusWindow& focus = screen->InstalledWindows()->Focus();
    CVexorSurface merged;
    ASSERT_TRUE(merged.CreateBuffer(&zngl::GetDefaultAllocator(), d->Width(), d->Height(), false));
    const std::vector<int32_t> stops = {Slots(1, false).front(), Slots(0, false).front(), Slots(1, false).back()};
    int32_t compared = 0, redrawn = 0;
    for (int32_t frame = 0; frame < 24; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        const Vec2 at = At(stops[static_cast<std::size_t>(frame / 8) % stops.size()]);
        widgets->MoveIn(0, at.x + frame % 4, at.y);
        widgets->Step(1);
        if (frame % 3 == 2) harness->Tick();
        S().frameDelta = 16;
        screen->FrameBeforeClock(S());
        screen->UpdateWindows(S());
        d->DrawFrame();
        if (!focus.HasFlag(kViewShown)) continue;
        EXPECT_GE(focus.MergedPartCount(), 10) << "the parts that can be are drawn through the merged picture";
        // The parts follow the window at once.
        EXPECT_EQ(focus.Part(2).Rect().x, focus.Rect().x + 8);
        for (int32_t y = 0; y < d->Height(); ++y)
            std::copy_n(d->BackBuffer()->PixelAt(0, y), d->Width(), merged.PixelAt(0, y));
        const int draws = focus.MergedPictureDraws();
        focus.SetMergedParts(false);
        EXPECT_EQ(focus.MergedPartCount(), 0);
        d->InvalidateAll();
        d->DrawFrame();
        ExpectSamePixels(*d->BackBuffer(), merged, d->Width(), d->Height(), "every part a sprite");
        focus.SetMergedParts(true);
        d->InvalidateAll();
        d->DrawFrame();
        ExpectSamePixels(*d->BackBuffer(), merged, d->Width(), d->Height(), "merged again");
        redrawn += focus.MergedPictureDraws() > draws + 1 ? 1 : 0;
        ++compared;
    }
    EXPECT_GT(compared, 12) << "the focus window follows the pointer";
    EXPECT_EQ(redrawn, 0) << "the picture is drawn again only once after the parts went back";
}
// ---- end of kept map picture ----

// ---- installed mini map window ----
// The mini map window as the screen installs it: docked at its anchor with the
// battle's mini map picture in it (no bare mini map view beside it), shown, hidden,
// laid out again and cut off from input with the other windows; a right click on
// its picture orders the selected units there; its function button opens the
// function menu, whose answers the battle acts on.
class InstalledMiniMapTest : public InstalledWindowsTest {
protected:
    void SetUp() override {
        InstalledWindowsTest::SetUp();
        previousMessages = SetMessageService(&messages);
        GetWarBattleResults() = WarBattleResults{};
    }
    void TearDown() override {
        SetBtlSettingsRunner(nullptr);
        SetMessageService(previousMessages);
        GetWarBattleResults() = WarBattleResults{};
        ResetMessagePump();
        InstalledWindowsTest::TearDown();
    }
    CBtlMiniMapWindow& Window() {
        BattleWindowSet* set = screen->InstalledWindows();
        EXPECT_NE(set, nullptr);
        EXPECT_NE(set->MiniMapWindow(), nullptr);
        return *set->MiniMapWindow();
    }
    VxPoint ButtonCentre(int b) {
        CBtlButton* button = Window().ButtonAt(b);
        EXPECT_NE(button, nullptr);
        const VxRect r = button ? button->GetAbsoluteRect() : VxRect{};
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // A button of the function menu, centred on the display.
    VxPoint MenuButton(int32_t w, int32_t h, int32_t b) {
        constexpr VxRect rows[] = {{37, 52, 220, 36}, {37, 92, 220, 36}, {37, 132, 220, 36}, {37, 172, 220, 36},
                                   {92, 223, 110, 36}};
        const VxPoint at{(w - kFunctionMenuWidth) / 2, (h - kFunctionMenuHeight) / 2};
        return {at.x + rows[b].x + rows[b].w / 2, at.y + rows[b].y + rows[b].h / 2};
    }
    // The function button pressed now, the menu's answer a moment later.
    void PressFunction() {
        const VxPoint f = ButtonCentre(kMiniFunction);
        widgets->ClickIn(0, f.x, f.y);
    }
    int32_t Posted(int32_t kind) {
        int32_t n = 0;
        for (const auto& log : harness->Record().logs)
            for (const BattleCommand& c : log[0]) n += c.kind == kind;
        return n;
    }
    // The battle and its screen released, for the next size or case.
    void Close() {
        harness->Release();
        harness->SetPresentation(nullptr);
        screen.reset();
        widgets.reset();
        images.reset();
    }
    CRecordingMessageService messages;
    IMessageService* previousMessages = nullptr;
};

TEST_F(InstalledMiniMapTest, TheWindowIsDockedAtItsAnchorWithThePictureInIt) {
    struct Size {
        int32_t w, h, margin;
    } sizes[] = {{1024, 576, 0}, {1920, 1200, 48}};
    for (const Size& z : sizes) {
        SCOPED_TRACE(z.w);
        Open(z.w, z.h);
        CBtlMiniMapWindow& window = Window();
        const Vec2 anchor = GetWindowAnchor(kAnchorMiniMap, z.w, z.h);
        EXPECT_EQ(window.Rect().x, anchor.x);
        EXPECT_EQ(window.Rect().y, anchor.y);
        EXPECT_EQ(window.Rect().x + window.Rect().w, z.w - z.margin) << "flush with the right edge less the margin";
        EXPECT_FALSE(window.Popup());
        EXPECT_TRUE(window.HasFlag(kViewShown));
        EXPECT_FALSE(screen->MiniMap().Map().IsCreated()) << "no bare mini map view stands beside the window";
        MiniMapWindowPicture& picture = screen->InstalledWindows()->MiniMapPicture();
        ASSERT_TRUE(picture.IsCreated());
        EXPECT_EQ(picture.Map().parent, &window);
        screen->UpdateWindows(S());
        const VxRect dest = picture.Map().sprite.Rect();
        EXPECT_EQ(dest.x, window.GetAbsolutePosition().x + 44);
        EXPECT_EQ(dest.y, window.GetAbsolutePosition().y + 29);
        EXPECT_TRUE(picture.Map().sprite.IsVisible());
        EXPECT_TRUE(window.ButtonAt(kMiniFunction)->HasFlag(kViewShown));
        EXPECT_TRUE(window.ButtonAt(kMiniAction)->HasFlag(kViewShown));
        // Hidden and shown with the battle windows.
        screen->ShowBattleWindows(false);
        EXPECT_FALSE(window.HasFlag(kViewShown));
        EXPECT_FALSE(picture.Map().sprite.IsVisible());
        screen->ShowBattleWindows(true);
        EXPECT_TRUE(window.HasFlag(kViewShown));
        EXPECT_TRUE(picture.Map().sprite.IsVisible());
        // Input off while a presentation step plays.
        screen->SetBattleWindowsInput(false);
        EXPECT_FALSE(window.HasFlag(kViewInput));
        screen->SetBattleWindowsInput(true);
        EXPECT_TRUE(window.HasFlag(kViewInput));
        Close();
    }
}

TEST_F(InstalledMiniMapTest, ANewDisplaySizeLaysTheWindowAndItsPictureOutAgain) {
    Open(1024, 576);
    CBtlMiniMapWindow& window = Window();
    screen->ChangeDisplaySize(1920, 1200);
    const Vec2 anchor = GetWindowAnchor(kAnchorMiniMap, 1920, 1200);
    EXPECT_EQ(window.Rect().x, anchor.x);
    EXPECT_EQ(window.Rect().y, anchor.y);
    const VxRect dest = screen->InstalledWindows()->MiniMapPicture().Map().sprite.Rect();
    EXPECT_EQ(dest.x, window.GetAbsolutePosition().x + 44);
    EXPECT_EQ(dest.y, window.GetAbsolutePosition().y + 29);
}

TEST_F(InstalledMiniMapTest, ARightClickOnThePicturePostsOneMoveOfTheSelectedUnits) {
    Open(1024, 576);
    const int32_t own = Slots(0, true).front();
    screen->Selection().UpdateFocus(At(own));
    screen->Selection().OnClick(At(own));
    ASSERT_NE(screen->Selection().SelectedMask() & (1u << own), 0u);
    const int32_t before = Posted(kCmdMove);
    const VxPoint at = Window().GetAbsolutePosition();
    const VxPoint p{at.x + 44 + 96, at.y + 29 + 96};
    widgets->ClickIn(0, p.x, p.y, 0, platform::MouseButton::Right);
    widgets->Step(2);
    EXPECT_EQ(Posted(kCmdMove), before + 1);
    BattleCommand move{};
    const CommandRecording recording = harness->Record();
    for (const BattleCommand& c : recording.logs[0][0])
        if (c.kind == kCmdMove) move = c;
    EXPECT_NE(static_cast<uint32_t>(move.args[0]) & (1u << own), 0u);
    // A right click beside the picture (on the window's button row) orders nothing.
    widgets->ClickIn(0, at.x + 8, at.y + 8, 0, platform::MouseButton::Right);
    widgets->Step(2);
    EXPECT_EQ(Posted(kCmdMove), before + 1);
}

// The general retreat is confirmed where it is posted: a no leaves the logs as they
// were, a yes posts command 14 once for the player's army.
TEST_F(InstalledMiniMapTest, TheActionButtonAsksBeforeItPostsTheWithdrawal) {
    Open(1024, 576);
    ASSERT_TRUE(Window().Situation().ownArmy);
    const VxPoint a = ButtonCentre(kMiniAction);
    auto questions = [&] {
        std::size_t n = 0;
        for (const auto& e : messages.entries) n += e.kind == CRecordingMessageService::Kind::Question;
        return n;
    };
    messages.answers = {0};
    widgets->ClickIn(0, a.x, a.y);
    widgets->Step(2);
    EXPECT_EQ(questions(), 1u) << "asked once";
    EXPECT_EQ(Posted(kCmdWithdraw), 0) << "no: nothing posted";
    messages.answers = {1};
    widgets->ClickIn(0, a.x, a.y);
    widgets->Step(2);
    EXPECT_EQ(questions(), 2u);
    ASSERT_EQ(Posted(kCmdWithdraw), 1);
    const CommandRecording recording = harness->Record();
    for (const auto& log : recording.logs)
        for (const BattleCommand& c : log[0])
            if (c.kind == kCmdWithdraw) { EXPECT_EQ(c.args[0], S().firstRulerSlot); }
}

// The question the action button asks follows the battle, for the player on either
// side: an attacker is asked 5337; a defender 6442 against a foreign tribe's army,
// else 5337 while the battle's city still reaches another city of its force, else
// 5339 (also when no city has the battlefield).
std::string MessageIdText(const RuleRequest& r) { return "m" + std::to_string(r.messageId); }

TEST_F(InstalledMiniMapTest, TheWithdrawalQuestionFollowsTheSideTheTribeAndTheCity) {
    struct Row {
        const char* what;
        int32_t rulerSlot;
        int32_t foreignAttacker;
        int32_t city;       // the city given the battlefield, -1 none
        bool reachesAnother;  // that city's route-distance row has an entry above 0
        const char* message;
    } rows[] = {
        {"attacker", 0, 0, 3, false, "m5337"},
        {"attacker against nobody's city", 0, 0, -1, false, "m5337"},
        {"defender against a tribe", 10, 1, 3, true, "m6442"},
        {"defender of a city with a way out", 10, 0, 3, true, "m5337"},
        {"defender of a cut-off city", 10, 0, 3, false, "m5339"},
        {"defender without a city", 10, 0, -1, true, "m5339"},
    };
    const RuleRequestFormatter previous = SetRuleRequestFormatter(&MessageIdText);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (uint32_t c = 0; c < static_cast<uint32_t>(kCityCount); ++c) {
            CCity& city = City(static_cast<int>(c));
            for (const FieldSpec* f : {&CityField::battlefieldA, &CityField::battlefieldB})
                if (city.Get(*f) == mapCode) city.SetRaw(*f, 255);
            std::fill(city.RouteDistanceRow().begin(), city.RouteDistanceRow().end(), -1);
        }
        if (r.city >= 0) {
            City(r.city).Set(CityField::battlefieldB, mapCode);
            City(r.city).RouteDistanceRow()[static_cast<std::size_t>(r.city)] = 0;
            if (r.reachesAnother) City(r.city).RouteDistanceRow()[static_cast<std::size_t>(r.city + 1)] = 2;
        }
        setup->foreignAttacker = r.foreignAttacker;
        Open(1024, 576, true, r.rulerSlot);
        ASSERT_EQ(GetPlayerSide(S()), r.rulerSlot / 10);
        ASSERT_TRUE(Window().Situation().ownArmy);
        messages.entries.clear();
        messages.answers = {0};
        const VxPoint a = ButtonCentre(kMiniAction);
        widgets->ClickIn(0, a.x, a.y);
        widgets->Step(2);
        std::vector<std::string> asked;
        for (const auto& e : messages.entries)
            if (e.kind == CRecordingMessageService::Kind::Question) asked.push_back(e.text);
        EXPECT_EQ(asked, std::vector<std::string>{r.message});
        // The side's own row of the logs.
        auto withdrawals = [&] {
            std::vector<int32_t> codes;
            for (const auto& log : harness->Record().logs)
                for (const BattleCommand& c : log[static_cast<std::size_t>(r.rulerSlot / 10)])
                    if (c.kind == kCmdWithdraw) codes.push_back(c.args[0]);
            return codes;
        };
        EXPECT_TRUE(withdrawals().empty()) << "the answer was no";
        // A yes posts the whole side's withdrawal once.
        messages.answers = {1};
        widgets->ClickIn(0, a.x, a.y);
        widgets->Step(2);
        EXPECT_EQ(withdrawals(), std::vector<int32_t>{r.rulerSlot});
        Close();
    }
    SetRuleRequestFormatter(previous);
    setup->foreignAttacker = 0;
}

// A general retreat confirmed at the window, played frame by frame on the screen, and
// its logs replayed headless, where nobody is there to answer: the same state on every
// tick both saw, and the same withdrawal.
TEST_F(InstalledMiniMapTest, AWithdrawalConfirmedAtTheWindowReplaysHeadlessToTheSameStates) {
    Open(1024, 576);
    messages.answers = {1};
    // Each tick's state as it stood when the tick ran (frames a presentation step holds run
    // no tick: the count stays).
    std::map<int32_t, uint64_t> played;
    for (int32_t f = 1; f <= 80; ++f) {
        if (f == 14) {
            const VxPoint a = ButtonCentre(kMiniAction);
            widgets->ClickIn(0, a.x, a.y);
            widgets->Step(1);
        }
        platform::AdvanceVirtualClock(100);
        const bool going = harness->Frame() == 1;
        played.emplace(S().tickCount, Scene().StateHash());
        if (!going) break;
    }
    const CommandRecording recording = harness->Record();
    const uint32_t withdrawn = S().withdrawnSides;
    const auto winner = S().winner;
    ASSERT_EQ(Posted(kCmdWithdraw), 1);
    ASSERT_NE(withdrawn, 0u) << "the player's side withdrew";
    Close();
    // The replay: no screen, no question, the same frames of the clock.
    platform::VirtualClockScope clock{1000};
    harness->SetReplay(&recording);
    HarnessOptions o;
    o.quick = 0;
    o.firstRulerSlot = 0;
    ASSERT_EQ(harness->Start(*setup, o), 1);
    std::map<int32_t, uint64_t> replayed;
    for (int32_t f = 1; f <= 200 && S().tickCount < played.rbegin()->first; ++f) {
        platform::AdvanceVirtualClock(100);
        const bool going = harness->Frame() == 1;
        replayed.emplace(S().tickCount, Scene().StateHash());
        if (!going) break;
    }
    EXPECT_EQ(S().withdrawnSides, withdrawn);
    EXPECT_EQ(S().winner, winner);
    int32_t compared = 0;
    for (const auto& [tick, hash] : played) {
        const auto it = replayed.find(tick);
        if (it == replayed.end()) continue;
        EXPECT_EQ(it->second, hash) << "tick " << tick;
        ++compared;
    }
    EXPECT_GE(compared, 10);
    EXPECT_GT(played.rbegin()->first, 10) << "the live run ticked";
    harness->SetReplay(nullptr);
}

TEST_F(InstalledMiniMapTest, APressOnThePictureMovesTheCameraAndTheReleaseEndsTheDrag) {
    Open(1024, 576);
    MiniMapWindowPicture& picture = screen->InstalledWindows()->MiniMapPicture();
    const VxPoint at = Window().GetAbsolutePosition();
    const Vec2 before = screen->Camera().Camera().position;
    // Two opposite corners of the picture put the camera in two different places.
    widgets->ClickIn(0, at.x + 44 + 20, at.y + 29 + 20, 400);
    widgets->Step(2);
    EXPECT_TRUE(picture.Tracking()) << "held: the drag follows";
    screen->FrameBeforeClock(S());  // the camera takes its move with the frame work
    const Vec2 first = screen->Camera().Camera().position;
    widgets->MoveIn(0, at.x + 44 + 170, at.y + 29 + 170);
    widgets->Step(2);
    screen->FrameBeforeClock(S());
    const Vec2 dragged = screen->Camera().Camera().position;
    widgets->Step(40);
    EXPECT_FALSE(picture.Tracking()) << "the release ended the drag";
    EXPECT_FALSE(first.x == before.x && first.y == before.y) << "the press moved the camera";
    EXPECT_GT(dragged.x, first.x);
    EXPECT_GT(dragged.y, first.y);
    EXPECT_EQ(Posted(kCmdMove), 0) << "the camera moves; no unit does";
}

TEST_F(InstalledMiniMapTest, TheFunctionMenusStartMenuAndQuitAnswersEndTheBattleOrTheProgram) {
    struct Row {
        int32_t button;
        int32_t abandoned;
        bool over, quitting;
    } rows[] = {{CBtlKinouWin::kStartMenu, 1, true, false}, {CBtlKinouWin::kQuit, 0, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        Open(1024, 576);
        messages.answers = {1};
        PressFunction();
        const VxPoint b = MenuButton(1024, 576, r.button);
        widgets->ClickIn(300, b.x, b.y);
        widgets->Step(3);  // the quit request is taken at the next pump
        EXPECT_EQ(GetWarBattleResults().abandoned, r.abandoned);
        EXPECT_EQ(TestBattleFlag(S(), kBattleOver), r.over);
        EXPECT_EQ(IsQuitting(), r.quitting);
        EXPECT_FALSE(Scene().FunctionMenuOpen());
        ResetMessagePump();
        GetWarBattleResults() = WarBattleResults{};
        Close();
    }
}

int32_t g_settingsRuns = 0;
CBtlSceneManager* g_menuBattle = nullptr;
int32_t g_secondOpen = 0;
int32_t NewScreenSettings(CView*, zngl::IMemoryAllocator*, int32_t& full, int32_t& w, int32_t& h) {
    ++g_settingsRuns;
    // A second press while the menu is modal is refused.
    if (g_menuBattle) g_secondOpen = g_menuBattle->OpenFunctionMenu();
    full = 0;
    w = 1920;
    h = 1200;
    return 2;
}

TEST_F(InstalledMiniMapTest, NewScreenSettingsLayEveryWindowOutAgainAndASecondOpenIsRefused) {
    Open(1024, 576);
    g_settingsRuns = 0;
    g_menuBattle = &Scene();
    g_secondOpen = 0;
    SetBtlSettingsRunner(&NewScreenSettings);
    PressFunction();
    const VxPoint b = MenuButton(1024, 576, CBtlKinouWin::kSettings);
    widgets->ClickIn(300, b.x, b.y);
    widgets->Step(2);
    g_menuBattle = nullptr;
    EXPECT_EQ(g_settingsRuns, 1);
    EXPECT_EQ(g_secondOpen, -1);
    EXPECT_EQ(screen->ScreenSize(), (std::array<int32_t, 2>{1920, 1200}));
    const Vec2 mini = GetWindowAnchor(kAnchorMiniMap, 1920, 1200);
    EXPECT_EQ(Window().Rect().x, mini.x);
    EXPECT_EQ(Window().Rect().y, mini.y);
    EXPECT_EQ(screen->InstalledWindows()->Totals().Rect().x, 48);
    EXPECT_EQ(screen->InstalledWindows()->Totals().Rect().y, 30);
    EXPECT_FALSE(TestBattleFlag(S(), kBattleOver));
}

// The configuration dialog decided from the function menu sets the battle's speed from the
// stored options: the totals window's speed buttons show that speed at once.
BattleOptions FastestStoredOptions() {
    BattleOptions o;
    o.speed = 2;
    return o;
}
void KeepNoStoredOptions(const BattleOptions&) {}
int32_t DecidedWithoutScreenChange(CView*, zngl::IMemoryAllocator*, int32_t&, int32_t&, int32_t&) { return 1; }

TEST_F(InstalledMiniMapTest, ASpeedTakenInTheConfigurationShowsOnTheTotalsWindowsButtons) {
    Open(1024, 576);
    S().speedShift = 0;
    CBtlTotalInfoWindow& totals = screen->InstalledWindows()->Totals();
    totals.RefreshSpeedButtons();
    ASSERT_TRUE(totals.ButtonAt(CBtlTotalInfoWindow::kFaster)->IsEnabled());
    SetBattleOptionsHooks(&FastestStoredOptions, &KeepNoStoredOptions);
    SetBtlSettingsRunner(&DecidedWithoutScreenChange);
    PressFunction();
    const VxPoint b = MenuButton(1024, 576, CBtlKinouWin::kSettings);
    widgets->ClickIn(300, b.x, b.y);
    widgets->ClickIn(700, 512, 288, 0, platform::MouseButton::Right);
    widgets->Step(2);
    SetBattleOptionsHooks(nullptr, nullptr);
    EXPECT_FALSE(Scene().FunctionMenuOpen());
    EXPECT_EQ(S().speedShift, 2) << "the stored speed was taken";
    EXPECT_FALSE(totals.ButtonAt(CBtlTotalInfoWindow::kFaster)->IsEnabled()) << "no faster than the fastest";
    EXPECT_TRUE(totals.ButtonAt(CBtlTotalInfoWindow::kSlower)->IsEnabled());
    EXPECT_TRUE(totals.ButtonAt(CBtlTotalInfoWindow::kSpeed3)->HasFlag(kViewShown)) << "the fastest speed's display";
    EXPECT_FALSE(totals.ButtonAt(CBtlTotalInfoWindow::kSpeed1)->HasFlag(kViewShown));
}

TEST_F(InstalledMiniMapTest, EscapeAndTheRightButtonGoBackWithSoundThree) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        Open(1024, 576);
        const uint64_t flags = S().battleFlags;
        PressFunction();
        if (escape) widgets->KeyIn(300, platform::vk::Escape);
        else widgets->ClickIn(300, 512, 288, 0, platform::MouseButton::Right);
        widgets->Step(2);
        const std::vector<int> sounds = widgets->Sounds();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.back(), 3);
        EXPECT_EQ(S().battleFlags, flags);
        EXPECT_EQ(GetWarBattleResults().abandoned, 0);
        EXPECT_FALSE(Scene().FunctionMenuOpen());
        Close();
    }
}
// ---- end of installed mini map window ----

TEST_F(InstalledWindowsTest, AScreenNotAskedForTheWindowsMakesNone) {
    Open(1024, 576, false);
    EXPECT_EQ(screen->InstalledWindows(), nullptr);
    EXPECT_EQ(GetBtlWindowScene(), nullptr);
}

}  // namespace
