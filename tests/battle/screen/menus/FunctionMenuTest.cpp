// The battle's function menu run through the headless input queue: its place,
// the right button and Escape, the back button, the two questions with the
// spectator flag, the settings path with the battle options stored and
// reloaded, and the scene's actions on each answer, with the modal stack left
// as it was found.
#include <gtest/gtest.h>

#include "battle/core/BattleState.h"
#include "battle/driver/BattleDriver.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/menus/FunctionMenu.h"
#include "data/GameData.h"
#include "frame/MessagePump.h"
#include "platform/KeyCodes.h"
#include "tests/battle/screen/windows/WindowKit.h"
#include "ui/MessageService.h"
#include "ui/SpectatorMode.h"
#include "ui/widgets/ModalWait.h"

using battle::screen::BtlFunctionMenuRecord;
using battle::screen::CBtlKinouWin;

namespace {

// The option hooks and the settings runner are installed as plain function addresses, so their
// tallies live at file scope. The fixture's constructor zeroes them, and each test then counts
// only its own calls.
int g_saves = 0, g_reads = 0;
// Gives default options on every call: the tests look at how often options are read, not at what
// they hold.
battle::BattleOptions ReadOptions() {
    ++g_reads;
    return {};
}
void WriteOptions(const battle::BattleOptions&) { ++g_saves; }

// The configuration dialog as the test plays it.
int32_t g_settingsAnswer = 0;
int g_settingsRuns = 0;
// The new mode is filled in whatever the answer, so only g_settingsAnswer decides what the menu
// does with it: 2 closes the menu with the new screen settings, 1 reloads the options and stays
// open, 0 stays open without a reload.
int32_t RunSettings(CView*, zngl::IMemoryAllocator*, int32_t& full, int32_t& w, int32_t& h) {
    ++g_settingsRuns;
    full = 1;
    w = 1280;
    h = 720;
    return g_settingsAnswer;
}

class FunctionMenuTest : public WidgetHarness {
protected:
    // The display size is fixed because the tests click at literal positions: a 294 x 292 menu
    // centred on 1024 x 768 has its corner at (365, 238).
    FunctionMenuTest() : WidgetHarness(1024, 768), root({0, 0, 1024, 768}, 0, nullptr, nullptr) {
        // The framed plate of the buttons' skin (the menu holds its set while open).
        images.AddSet(80, 783, wkit::ImageRun(783, 791, 12, 12));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        previousMessages = SetMessageService(&messages);
        battle::SceneServices services;
        services.db = &db;
        battle.SetServices(services);
        battle::SetBattleOptionsHooks(&ReadOptions, &WriteOptions);
        previousSettings = battle::screen::SetBtlSettingsRunner(&RunSettings);
        g_saves = g_reads = g_settingsRuns = 0;
        g_settingsAnswer = 0;
        // The war results are shared by the whole program, so they are cleared here and again in
        // the destructor; otherwise a battle given up in one test would still read as abandoned in
        // the next.
        battle::GetWarBattleResults() = battle::WarBattleResults{};
        // Taken before a menu exists, as the state ModalStackAsFound compares with afterwards.
        modalBefore = display_.ModalView();
    }
    // The message service and the top view are members of this class, which are destroyed before
    // the harness base. Both are detached here so that nothing keeps a pointer to them, and
    // spectator mode is switched off for the tests that turned it on.
    ~FunctionMenuTest() override {
        battle::screen::SetBtlSettingsRunner(previousSettings);
        battle::SetBattleOptionsHooks(nullptr, nullptr);
        SetMessageService(previousMessages);
        SetSpectatorMode(false);
        battle::GetWarBattleResults() = battle::WarBattleResults{};
        display_.SetTopView(nullptr);
    }
    // The display point of the menu's button (centred on the 1024 x 768 display).
    static VxPoint ButtonPoint(int32_t b) {
        // Rectangles relative to the menu's corner, indexed by the button constants; b is not
        // checked and must be 0 to 4. Row 0 gives x = 365 + 37 + 110 = 512 and y = 238 + 52 + 18 =
        // 308.
        constexpr VxRect rows[] = {{37, 52, 220, 36}, {37, 92, 220, 36}, {37, 132, 220, 36}, {37, 172, 220, 36},
                                   {92, 223, 110, 36}};
        return {365 + rows[b].x + rows[b].w / 2, 238 + rows[b].y + rows[b].h / 2};
    }
    // Only queues the click. It has to be called before the menu runs, since the modal call does
    // not return until some input has ended the menu.
    void ClickButtonLater(int32_t b, uint32_t ms = 200) {
        const VxPoint p = ButtonPoint(b);
        ClickIn(ms, p.x, p.y);
    }
    // The menu is gone when this returns, so a test that reads the menu's own values afterwards
    // builds one itself.
    int32_t RunMenu() {
        CBtlKinouWin menu;
        menu.Setup({&heap, 0, 0x1000, 0x50000}, &battle);
        return menu.DoModal();
    }
    // Checks both the view on top and the depth of nested waits, so a wait left open is noticed
    // even if the view was put back.
    bool ModalStackAsFound() const { return display_.ModalView() == modalBefore && ModalWaitDepth() == 0; }

    wkit::RootView root;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
    // Declared before battle, whose services hold its address, so that it is destroyed after it.
    CGameData db;
    battle::CBtlSceneManager battle;
    CRecordingMessageService messages;
    IMessageService* previousMessages = nullptr;
    battle::screen::BtlSettingsRunner previousSettings = nullptr;
    CView* modalBefore = nullptr;
};

TEST_F(FunctionMenuTest, IsCentredOnTheDisplay) {
    // The menu is never run here: Setup alone settles its place.
    CBtlKinouWin menu;
    menu.Setup({&heap, 0, 0x1000, 0x50000}, &battle);
    EXPECT_EQ(menu.MenuRect().x, 365);
    EXPECT_EQ(menu.MenuRect().y, 238);
    EXPECT_EQ(menu.MenuRect().w, 294);
    EXPECT_EQ(menu.MenuRect().h, 292);
}

TEST_F(FunctionMenuTest, TheRightButtonAnywhereOnTheMenuGoesBackWithSoundThree) {
    // Ten pixels in from the corner is clear of every button, as the nearest starts at (37, 52).
    ClickIn(200, 365 + 10, 238 + 10, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunMenu(), battle::screen::kBtlFunctionBack);
    const std::vector<int> sounds = Sounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), 3);
    EXPECT_TRUE(ModalStackAsFound());
}

TEST_F(FunctionMenuTest, EscapeGoesBack) {
    KeyIn(200, platform::vk::Escape);
    EXPECT_EQ(RunMenu(), battle::screen::kBtlFunctionBack);
    EXPECT_TRUE(ModalStackAsFound());
}

TEST_F(FunctionMenuTest, TheBackButtonAnswersThree) {
    ClickButtonLater(CBtlKinouWin::kBack);
    EXPECT_EQ(RunMenu(), battle::screen::kBtlFunctionBack);
    EXPECT_TRUE(ModalStackAsFound());
}

TEST_F(FunctionMenuTest, AMenuWithoutAnAllocatorHasNoButtonsAndStillCancels) {
    ClickButtonLater(CBtlKinouWin::kQuit);
    // The earlier click finds no button, so this later one is what ends the modal call.
    ClickIn(400, 365 + 10, 238 + 10, 0, platform::MouseButton::Right);
    CBtlKinouWin menu;
    menu.Setup({nullptr, 0, 0x1000, 0x50000}, &battle);
    EXPECT_EQ(menu.DoModal(), battle::screen::kBtlFunctionBack);
    EXPECT_TRUE(messages.entries.empty());  // the quit button is not there
    EXPECT_EQ(menu.ButtonAt(CBtlKinouWin::kQuit), nullptr);
    EXPECT_TRUE(ModalStackAsFound());
}

TEST_F(FunctionMenuTest, NoToTheStartMenuQuestionKeepsSpectatorModeAndTheMenuOpen) {
    SetSpectatorMode(true);
    messages.answers = {0};
    ClickButtonLater(CBtlKinouWin::kStartMenu);
    // After a no the menu goes on waiting. This click, queued well after the first, closes it and
    // shows that it was still open.
    ClickIn(600, 365 + 10, 238 + 10, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunMenu(), battle::screen::kBtlFunctionBack);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Question);
    EXPECT_TRUE(IsSpectatorMode());
}

TEST_F(FunctionMenuTest, YesToTheStartMenuQuestionAnswersOneWithSpectatorModeOff) {
    SetSpectatorMode(true);
    messages.answers = {1};
    ClickButtonLater(CBtlKinouWin::kStartMenu);
    EXPECT_EQ(RunMenu(), battle::screen::kBtlFunctionStartMenu);
    EXPECT_FALSE(IsSpectatorMode());
    EXPECT_TRUE(ModalStackAsFound());
}

TEST_F(FunctionMenuTest, YesToTheQuitQuestionAnswersTwo) {
    messages.answers = {1};
    ClickButtonLater(CBtlKinouWin::kQuit);
    EXPECT_EQ(RunMenu(), battle::screen::kBtlFunctionQuit);
    EXPECT_EQ(messages.entries.size(), 1u);
}

TEST_F(FunctionMenuTest, NewScreenSettingsAnswerFourAfterTheOptionsWereStoredAndReloaded) {
    g_settingsAnswer = 2;
    ClickButtonLater(CBtlKinouWin::kSettings);
    CBtlKinouWin menu;
    // Built here and not through RunMenu, because the chosen mode is read from the menu after it
    // has closed.
    menu.Setup({&heap, 0, 0x1000, 0x50000}, &battle);
    EXPECT_EQ(menu.DoModal(), battle::screen::kBtlFunctionScreenSettings);
    EXPECT_EQ(g_settingsRuns, 1);
    EXPECT_EQ(g_saves, 1);
    EXPECT_EQ(g_reads, 2);  // the store reads the words it keeps, the reload reads them back
    EXPECT_EQ(menu.NewFullScreen(), 1);
    EXPECT_EQ(menu.NewWidth(), 1280);
    EXPECT_EQ(menu.NewHeight(), 720);
    EXPECT_TRUE(ModalStackAsFound());
}

TEST_F(FunctionMenuTest, OtherSettingsReloadTheOptionsAndKeepTheMenuOpen) {
    g_settingsAnswer = 1;
    ClickButtonLater(CBtlKinouWin::kSettings);
    ClickIn(600, 365 + 10, 238 + 10, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunMenu(), battle::screen::kBtlFunctionBack);
    EXPECT_EQ(g_settingsRuns, 1);
    EXPECT_EQ(g_saves, 1);
    EXPECT_EQ(g_reads, 2);
}

TEST_F(FunctionMenuTest, ACancelledConfigurationReloadsNothing) {
    g_settingsAnswer = 0;
    ClickButtonLater(CBtlKinouWin::kSettings);
    ClickIn(600, 365 + 10, 238 + 10, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunMenu(), battle::screen::kBtlFunctionBack);
    EXPECT_EQ(g_settingsRuns, 1);
    // The options are stored even when the configuration is cancelled; only the reload depends on
    // the answer.
    EXPECT_EQ(g_saves, 1);
    EXPECT_EQ(g_reads, 1);  // the store's own read only: no reload
}

TEST_F(FunctionMenuTest, TheStartMenuAnswerGivesTheBattleUp) {
    messages.answers = {1};
    ClickButtonLater(CBtlKinouWin::kStartMenu);
    // Unlike RunMenu, this also carries the answer out on the battle, which is what the checks
    // below look at.
    EXPECT_EQ(battle::screen::OpenFunctionMenu(battle, &heap, nullptr), battle::screen::kBtlFunctionStartMenu);
    EXPECT_EQ(battle::GetWarBattleResults().abandoned, 1);
    EXPECT_TRUE(battle::TestBattleFlag(battle.state, battle::kBattleOver));
    EXPECT_FALSE(IsQuitting());
    EXPECT_TRUE(ModalStackAsFound());
}

TEST_F(FunctionMenuTest, TheQuitAnswerAsksTheProgramToQuit) {
    messages.answers = {1};
    ClickButtonLater(CBtlKinouWin::kQuit);
    EXPECT_EQ(battle::screen::OpenFunctionMenu(battle, &heap, nullptr), battle::screen::kBtlFunctionQuit);
    EXPECT_FALSE(IsQuitting());
    Step();  // the request is taken at the next pump
    EXPECT_TRUE(IsQuitting());
    // Quitting the program is kept apart from giving the battle up: neither the result nor the
    // battle-over flag is touched.
    EXPECT_EQ(battle::GetWarBattleResults().abandoned, 0);
    EXPECT_FALSE(battle::TestBattleFlag(battle.state, battle::kBattleOver));
}

TEST_F(FunctionMenuTest, BackLeavesTheBattleAsItWas) {
    ClickButtonLater(CBtlKinouWin::kBack);
    // The whole flag word is kept, so a change to any bit would show, not just the battle-over
    // one.
    const uint64_t flags = battle.state.battleFlags;
    EXPECT_EQ(battle::screen::OpenFunctionMenu(battle, &heap, nullptr), battle::screen::kBtlFunctionBack);
    EXPECT_EQ(battle.state.battleFlags, flags);
    EXPECT_EQ(battle::GetWarBattleResults().abandoned, 0);
    EXPECT_FALSE(IsQuitting());
    EXPECT_TRUE(ModalStackAsFound());
}

}  // namespace

namespace {

// The runner's signature has no place for the battle, so the test passes it in here and takes the
// inner answer back the same way.
battle::CBtlSceneManager* g_reentryBattle = nullptr;
int32_t g_reentryAnswer = 0;
// Called from the settings button, while the outer menu is still modal. Returning 0 counts as a
// cancelled configuration, which leaves that menu open.
int32_t ReenterFromSettings(CView*, zngl::IMemoryAllocator* allocator, int32_t&, int32_t&, int32_t&) {
    g_reentryAnswer = battle::screen::OpenFunctionMenu(*g_reentryBattle, allocator, nullptr);
    return 0;
}

TEST_F(FunctionMenuTest, ASecondOpenWhileTheMenuIsModalIsRefused) {
    g_reentryBattle = &battle;
    g_reentryAnswer = 0;
    // Replaces the runner the constructor installed; the destructor still restores the one from
    // before the test.
    battle::screen::SetBtlSettingsRunner(&ReenterFromSettings);
    ClickButtonLater(CBtlKinouWin::kSettings);
    // Meant for the outer menu. Had the inner one opened, it would have taken this click and
    // answered back instead of cancelled.
    ClickIn(600, 365 + 10, 238 + 10, 0, platform::MouseButton::Right);
    EXPECT_EQ(battle::screen::OpenFunctionMenu(battle, &heap, nullptr), battle::screen::kBtlFunctionBack);
    EXPECT_EQ(g_reentryAnswer, battle::screen::kBtlFunctionCancelled);
    EXPECT_TRUE(ModalStackAsFound());
    // Closed again, the menu opens as before.
    ClickButtonLater(CBtlKinouWin::kBack);
    EXPECT_EQ(battle::screen::OpenFunctionMenu(battle, &heap, nullptr), battle::screen::kBtlFunctionBack);
}

}  // namespace
