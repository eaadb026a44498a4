// The totals window against a battle scene's counters: numbers, clock, bars,
// the pause and speed buttons clicked through the headless input queue, the
// online form and the headquarters' red pulse.
#include <cstring>
#include <memory>

#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleScene.h"
#include "battle/setup/BattleSetup.h"
#include "battle/screen/windows/TotalInfoWindow.h"
#include "tests/battle/screen/windows/WindowKit.h"

using battle::screen::CBtlTotalInfoWindow;
using wkit::Shown;

namespace {

// Gives the window a scene manager whose state the tests change directly; the window reads it
// through the counters passed at creation and shows it at the next Update(). Views, fonts, images
// and the scene pointer are set up in the constructor and taken down in reverse by the destructor.
class TotalInfoWindowTest : public WidgetHarness {
protected:
    TotalInfoWindowTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr), scene(&root) {
        ReleaseDigitFonts();
        images.AddSet(97, 2747, wkit::ImageRun(2747, 2775, 32, 24));
        // Backgrounds 2911 and 2983 (400 x 140, opaque) and the bar cells 2962 and 2964.
        std::vector<restools::Image> backs;
        // Ids follow from the position in the vector: 73 entries, the first being 2911 and the
        // last 2983, so the places in between must be filled even if no test looks at them.
        for (int32_t id = 2911; id <= 2983; ++id)
            backs.push_back(id == 2911 || id == 2983 ? SolidPicture(400, 140, wkit::ColourOf(id)) : SolidPicture(6, 18, wkit::ColourOf(id)));
        images.AddSet(98, 2911, std::move(backs));
        images.AddResource(kDigitFontResource, wkit::DigitFonts());
        EXPECT_TRUE(images.Start());
        EXPECT_EQ(LoadImageSet(97), 1);
        EXPECT_EQ(LoadImageSet(98), 1);
        EXPECT_EQ(LoadDigitFonts(&heap), 1);
        EXPECT_TRUE(wkit::LoadSolidFont());
        display_.SetTopView(&root);
        battle::screen::SetBtlWindowScene(&scene);
        std::memset(setup.get(), 0, sizeof(battle_setup_t));
        std::memcpy(setup->slotName[0], "ABCD", 4);
        std::memcpy(setup->slotName[10], "ABCDEFGHIJKLMNOPQRST", 20);  // 20 bytes, no terminator
        // The state holds a bare pointer; the fixture owns the setup and declares it before
        // battle, so it outlives the state.
        battle.state.setup = setup.get();
        battle.state.playerSideMask = 1;
        battle.state.reservePool = {1200, 800};
        battle.state.totalTroops = {5000, 7000};
        battle.state.clock = 59999;
        scene.battle = &battle;
    }
    ~TotalInfoWindowTest() override {
        battle::screen::SetBtlWindowScene(nullptr);
        display_.SetTopView(nullptr);
        UnloadBitmapFont();
        ReleaseDigitFonts();
        ReleaseImageSet(98);
        ReleaseImageSet(97);
    }
    using battle_setup_t = BattleSetup;
    // The window at (100, 50) on the scene's counters.
    void Open(CBtlTotalInfoWindow& w) {
        // The counters refer to battle.state instead of copying its values, so a change made after
        // this call shows at the next Update(), and battle has to outlive the window.
        ASSERT_EQ(w.Create({100, 50}, &heap, battle::screen::SceneTotalsCounters(battle.state)), 1);
    }
    // A click at a button's centre.
    void ClickButton(const CBtlTotalInfoWindow& w, int b) {
        const VxRect r = w.ButtonAt(b)->GetAbsoluteRect();
        ClickNow(r.x + r.w / 2, r.y + r.h / 2);
    }
    bool ShownWithInput(const CBtlTotalInfoWindow& w, int b) {
        const CBtlButton* x = w.ButtonAt(b);
        return x && x->HasFlag(kViewShown) && x->HasFlag(kViewInput);
    }
    using CBtlButton = battle::screen::CBtlButton;

    wkit::RootView root;
    wkit::RecordingWindowScene scene;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
    std::unique_ptr<BattleSetup> setup = std::make_unique<BattleSetup>();
    battle::CBtlSceneManager battle;
};

TEST_F(TotalInfoWindowTest, TheNumbersClockAndBarsShowTheScenesCounters) {
    CBtlTotalInfoWindow w;
    Open(w);
    // 7000 is the larger of the two totals at opening, 5000 and 7000.
    EXPECT_EQ(w.BarMaximum(), 7000);
    struct Case {
        int32_t playerOutside, otherOutside, playerTotal, otherTotal, clock;
        const char *player, *other, *clockShown;
        int32_t playerBar, otherBar;
    };
    // Dots are the empty leading places. The clock drops the part of a second: 59999 ms shows 59.
    // Numbers and bars are held between 0 and 999999, so -5 outside shows 0 and a total of 1234567
    // gives a bar of 999999.
    const Case cases[] = {
        {1200, 800, 5000, 7000, 59999, "..1200", "...800", ".59", 5000, 7000},
        {0, 45, 0, 6999, 1000, ".....0", "....45", "..1", 0, 6999},
        // Six places: more shows 999999, never the low digits alone.
        {1234567, 999999, 7000, 1234567, 600000, "999999", "999999", "600", 7000, 999999},
        {-5, 3, -1, 2, -20, ".....0", ".....3", "..0", 0, 2},
    };
    for (const Case& c : cases) {
        battle.state.reservePool = {c.playerOutside, c.otherOutside};
        battle.state.totalTroops = {c.playerTotal, c.otherTotal};
        battle.state.clock = c.clock;
        w.Update();
        EXPECT_EQ(Shown(w.OutsideNumber(0)), c.player) << c.playerOutside;
        EXPECT_EQ(Shown(w.OutsideNumber(1)), c.other) << c.otherOutside;
        EXPECT_EQ(Shown(w.ClockNumber()), c.clockShown) << c.clock;
        EXPECT_EQ(w.Bar(0).Number(), c.playerBar);
        EXPECT_EQ(w.Bar(1).Number(), c.otherBar);
    }
    w.Release();
}

TEST_F(TotalInfoWindowTest, ThePlayersSideIsBelowWhicheverSideHeHolds) {
    // Mask 1 makes side 0 the player's, mask 2 side 1. Index 0 of the window is the player's
    // either way, so with mask 2 OutsideNumber(0) shows side 1's 800 and Bar(1) side 0's 5000.
    for (uint8_t mask : {uint8_t{1}, uint8_t{2}}) {
        battle.state.playerSideMask = mask;
        CBtlTotalInfoWindow w;
        Open(w);
        w.Update();
        const bool sideZero = mask == 1;
        EXPECT_EQ(Shown(w.OutsideNumber(0)), sideZero ? "..1200" : "...800");
        EXPECT_EQ(w.Bar(1).Number(), sideZero ? 7000 : 5000);
        // Names: "ABCD" + a double-byte character (no glyph) centred; the 20-byte name fills the surface.
        const auto shortName = wkit::InkColumns(w.NameSurface(sideZero ? 0 : 1));
        const auto longName = wkit::InkColumns(w.NameSurface(sideZero ? 1 : 0));
        // Ink kept between columns 20 and 120 marks the centred short name; the long one must span
        // at least 100 columns and still end before 140.
        EXPECT_GT(shortName.first, 20) << int{mask};
        EXPECT_LT(shortName.second, 120) << int{mask};
        EXPECT_GE(longName.second - longName.first, 100) << int{mask};
        EXPECT_LT(longName.second, 140);
        w.Release();
    }
}

TEST_F(TotalInfoWindowTest, TheClockBreathesWhilePausedAndStaysAt240WhileRunning) {
    struct Case {
        bool paused;
        uint32_t ms;
        uint8_t alpha;
    };
    // Paused, one second holds a rise of 128 and a fall: 499 gives 127 + 499 * 128 / 500 = 254,
    // 500 is the peak of 255, 999 is back at 127, and 1250 counts as 250, giving 127 + 64 = 191.
    // Running, the time plays no part.
    const Case cases[] = {{true, 0, 127},     {true, 499, 254},  {true, 500, 255}, {true, 999, 127},
                          {true, 1250, 191},  {false, 0, 240},   {false, 499, 240}};
    for (const Case& c : cases) EXPECT_EQ(battle::screen::TotalsClockAlpha(c.paused, c.ms), c.alpha) << c.ms;
    CBtlTotalInfoWindow w;
    Open(w);
    w.Update();
    EXPECT_EQ(w.ClockAlpha(), 240);
    battle.state.paused = 1;
    uint8_t low = 255, high = 0;
    for (int frame = 0; frame < 70; ++frame) {
        Step();
        w.Update();
        low = std::min(low, w.ClockAlpha());
        high = std::max(high, w.ClockAlpha());
    }
    EXPECT_LE(low, 135);
    EXPECT_GE(high, 245);
    w.Release();
}

TEST_F(TotalInfoWindowTest, SpeedButtonsFollowTheSpeedAndClicksChangeTheScene) {
    // The shift runs from 0 to 2 here, and the display shown is one higher: kSpeed1 for 0, kSpeed3
    // for 2. It is set before Open(), so the first layout already has to fit it.
    battle.state.speedShift = 2;
    CBtlTotalInfoWindow w;
    Open(w);
    // At speed 2 faster is disabled and display 3 shows.
    EXPECT_FALSE(w.ButtonAt(CBtlTotalInfoWindow::kFaster)->IsEnabled());
    EXPECT_FALSE(w.ButtonAt(CBtlTotalInfoWindow::kFaster)->HasFlag(kViewInput));
    EXPECT_TRUE(ShownWithInput(w, CBtlTotalInfoWindow::kSpeed3));
    EXPECT_FALSE(w.ButtonAt(CBtlTotalInfoWindow::kSpeed0)->HasFlag(kViewShown));
    ClickButton(w, CBtlTotalInfoWindow::kFaster);
    EXPECT_EQ(battle.state.speedShift, 2);
    ClickButton(w, CBtlTotalInfoWindow::kSlower);
    EXPECT_EQ(battle.state.speedShift, 1);
    EXPECT_TRUE(ShownWithInput(w, CBtlTotalInfoWindow::kSpeed2));
    EXPECT_FALSE(w.ButtonAt(CBtlTotalInfoWindow::kSpeed3)->HasFlag(kViewShown));
    EXPECT_TRUE(w.ButtonAt(CBtlTotalInfoWindow::kFaster)->IsEnabled());
    EXPECT_TRUE(w.ButtonAt(CBtlTotalInfoWindow::kSlower)->IsEnabled());
    ClickButton(w, CBtlTotalInfoWindow::kSlower);
    EXPECT_EQ(battle.state.speedShift, 0);
    EXPECT_FALSE(w.ButtonAt(CBtlTotalInfoWindow::kSlower)->IsEnabled());
    EXPECT_TRUE(ShownWithInput(w, CBtlTotalInfoWindow::kSpeed1));
    ClickButton(w, CBtlTotalInfoWindow::kSlower);  // disabled: nothing
    EXPECT_EQ(battle.state.speedShift, 0);
    ClickButton(w, CBtlTotalInfoWindow::kFaster);
    EXPECT_EQ(battle.state.speedShift, 1);
    // Input off (a presentation step runs): clicks change nothing.
    scene.list.SetInputEnabled(false);
    // At speed 1 both directions are open, so only the switched-off input can explain that the
    // click does nothing.
    ClickButton(w, CBtlTotalInfoWindow::kFaster);
    EXPECT_EQ(battle.state.speedShift, 1);
    w.Release();
}

TEST_F(TotalInfoWindowTest, PauseAndResumeToggleTheScenesPauseAndSwapPlaces) {
    CBtlTotalInfoWindow w;
    Open(w);
    EXPECT_TRUE(ShownWithInput(w, CBtlTotalInfoWindow::kPause));
    EXPECT_FALSE(w.ButtonAt(CBtlTotalInfoWindow::kResume)->HasFlag(kViewShown));
    ClickButton(w, CBtlTotalInfoWindow::kPause);
    // A click only asks for the pause; paused itself changes when the battle takes its next step,
    // which the test plays by hand below. The buttons swap at the request already, without waiting
    // for that step.
    EXPECT_EQ(battle.state.pauseAtNextStep, 1);
    EXPECT_TRUE(ShownWithInput(w, CBtlTotalInfoWindow::kResume));
    EXPECT_FALSE(w.ButtonAt(CBtlTotalInfoWindow::kPause)->HasFlag(kViewShown));
    // The battle's step takes the pause; resume ends it.
    battle.state.pauseAtNextStep = 0;
    battle.state.paused = 1;
    ClickButton(w, CBtlTotalInfoWindow::kResume);
    EXPECT_EQ(battle.state.paused, 0);
    EXPECT_TRUE(ShownWithInput(w, CBtlTotalInfoWindow::kPause));
    // The speed display toggles the pause too.
    ClickButton(w, CBtlTotalInfoWindow::kSpeed2);
    EXPECT_EQ(battle.state.pauseAtNextStep, 1);
    w.Release();
}

TEST_F(TotalInfoWindowTest, AnOnlineBattleShowsOnlyTheCurrentSpeedDisabled) {
    // The kind has to be set before Open(), since the online form has another background and
    // creates fewer buttons.
    battle.state.kind = 1;
    battle.state.speedShift = 1;
    CBtlTotalInfoWindow w;
    Open(w);
    EXPECT_TRUE(w.Online());
    EXPECT_EQ(w.Sprite()->Surface(), GetImageSurface(2983));
    // From kFaster on the buttons do not exist at all, instead of being hidden, so code that walks
    // them must expect null.
    for (int b = CBtlTotalInfoWindow::kFaster; b < CBtlTotalInfoWindow::kButtons; ++b) EXPECT_EQ(w.ButtonAt(b), nullptr);
    const CBtlButton* shown = w.ButtonAt(CBtlTotalInfoWindow::kSpeed2);
    EXPECT_TRUE(shown->HasFlag(kViewShown));
    EXPECT_FALSE(shown->HasFlag(kViewInput));
    EXPECT_FALSE(shown->IsEnabled());
    ClickButton(w, CBtlTotalInfoWindow::kSpeed2);
    EXPECT_EQ(battle.state.pauseAtNextStep, 0);
    EXPECT_EQ(battle.state.paused, 0);
    w.Release();
}

TEST_F(TotalInfoWindowTest, AMissingCounterOrAllocatorRefusesTheWindow) {
    CBtlTotalInfoWindow w;
    // Complete counters to start with, so that each call lacks one thing only: first the
    // allocator, then the clock.
    battle::screen::TotalsCounters c = battle::screen::SceneTotalsCounters(battle.state);
    EXPECT_EQ(w.Create({0, 0}, nullptr, c), 0);
    c.clockMs = nullptr;
    EXPECT_EQ(w.Create({0, 0}, &heap, c), 0);
    EXPECT_EQ(root.FirstChild(), nullptr);
}

TEST_F(TotalInfoWindowTest, ASideWhoseHeadquartersIsAttackedPulsesTowardRed) {
    battle::CBtlObjManager objects;
    battle::CBtlObjHeadQuarters hq0(&objects), hq1(&objects);
    objects.headquarters = {&hq0, &hq1};
    battle::SceneServices services;
    services.objects = &objects;
    battle.SetServices(services);
    CBtlTotalInfoWindow w;
    Open(w);
    w.Update();
    EXPECT_EQ(w.OutsideTint(0), 0x40404040u);
    hq1.underAttack = 1;  // the other side's
    // Eight updates of 125 make 1000 in all, which covers the rise and the fall sampled below.
    battle.state.frameDelta = 125;
    std::vector<uint32_t> seen;
    for (int frame = 0; frame < 8; ++frame) {
        w.Update();
        seen.push_back(w.OutsideTint(1));
        EXPECT_EQ(w.OutsideTint(0), 0x40404040u);
        // Only the two low bytes may move: 0x40404040 at rest, down to 0x40401010 at its reddest.
        EXPECT_EQ(w.OutsideTint(1) & 0xFFFF0000u, 0x40400000u);  // red and alpha stay
        EXPECT_EQ(w.OutsideTint(1) & 0xFF, (w.OutsideTint(1) >> 8) & 0xFF);  // blue with green
    }
    // Over a rise and a fall the blue and green bytes sweep between 16 and 64.
    uint32_t low = 255, high = 0;
    for (uint32_t t : seen) low = std::min(low, t & 0xFF), high = std::max(high, t & 0xFF);
    EXPECT_LE(low, 20u);
    EXPECT_GE(high, 60u);
    hq1.underAttack = 0;
    w.Update();
    EXPECT_EQ(w.OutsideTint(1), 0x40404040u);
    w.Release();
    // battle outlives this test's local objects, so its services are emptied before those go out
    // of scope.
    battle.SetServices({});
    // hq0 and hq1 are destroyed before objects, as they are declared after it; clearing the
    // pointers leaves none to a destroyed headquarters.
    objects.headquarters = {nullptr, nullptr};
}

}  // namespace
