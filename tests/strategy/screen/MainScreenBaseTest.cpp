// The main screen's frame: the buttons' input gate, the keys, the view modes, the parts
// shown per flag set, the command frame with the real checks and the runner slots, and
// the end of the turn with its question. Driven through the headless input queue.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/KeyCodes.h"
#include "rules/cities/CityQueries.h"
#include "data/records/House.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/personnel/CourtRanks.h"
#include "strategy/commands/personnel/Punishment.h"
#include "strategy/commands/personnel/Reward.h"
#include "strategy/commands/personnel/StipendRaise.h"
#include "strategy/screen/MainScreenHandlers.h"
#include "strategy/screen/ScreenPanels.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "tests/strategy/screen/SolidCellFont.h"
#include "ui/widgets/ControlId.h"
#include "graphics/Surface.h"
#include "graphics/text/BitmapFont.h"
#include "tools/resources/ResourceWriters.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/view/ViewNotification.h"

namespace {

// The helpers act on the inherited `map`, so a test has to call OpenMap before it clicks or asks
// what is shown. Tests that need several screens drop the old one with map.reset(), and any
// CForceMap reference taken before that is dead afterwards.
class MainScreenBaseTest : public MainScreenWorld {
protected:
    // The centre of a made button on the display.
    VxPoint ButtonCentre(int32_t index) const {
        const CMainScreenButton* b = map->Button(index);
        // EXPECT rather than ASSERT, because an ASSERT macro can only return from a void function.
        // A missing button therefore fails the test but runs on with an empty rectangle, whose
        // centre is (0, 0).
        EXPECT_NE(b, nullptr) << "button " << index;
        const VxRect r = b ? b->GetAbsoluteRect() : VxRect{};
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    void ClickButton(int32_t index) {
        const VxPoint p = ButtonCentre(index);
        ClickNow(p.x, p.y);
        // ClickNow only feeds the input queue; the step lets the screen take the click up before
        // the caller checks its effect.
        Step();
    }
    int32_t PlayerCity() { return GetPlayerCityId(*db); }
    bool Shown(int32_t index) const {
        // A button that was never made counts as not shown, so EXPECT_FALSE(Shown(i)) holds both
        // for a hidden button and for a missing one. Tests that need the button to exist ask for
        // it separately.
        const CMainScreenButton* b = map->Button(index);
        return b && b->IsShown();
    }
};

// Records what a runner saw of the screen when it ran.
struct RunnerLog {
    // The defaults are the opposite of what a good run records: bottomShown starts true and
    // heapGiven false. A runner that was never called can therefore not pass the checks by
    // accident.
    int calls = 0;
    int32_t key = -2;
    bool bottomShown = true;
    bool heapGiven = false;
};
// The runner is a plain function with no place for test state, so its log and the screen it looks
// at are globals. They outlive a test: each test that uses them clears the log and sets g_screen
// first, and sets g_screen back to null at its end.
RunnerLog g_runner;
CTacMainBase* g_screen = nullptr;
void RecordingRunner(CGameData&, zngl::IMemoryAllocator* view, zngl::IMemoryAllocator* heap, int32_t key) {
    ++g_runner.calls;
    g_runner.key = key;
    // Button 21 stands for the whole bottom panel. g_screen is dereferenced without a null check,
    // so it has to be set before a command with this runner is clicked.
    g_runner.bottomShown = g_screen->Button(21) && g_screen->Button(21)->IsShown();
    g_runner.heapGiven = view != nullptr && heap != nullptr;
}

TEST_F(MainScreenBaseTest, TheInputGateDropsClicksWithoutInputOrACity) {
    struct Case {
        int32_t input;
        bool city;
        bool opens;
    };
    // All four combinations of input word and city. Only input 1 together with a city lets the
    // click through; either one missing is enough to refuse it.
    const Case cases[] = {{1, true, true}, {0, true, false}, {1, false, false}, {0, false, false}};
    for (const Case& c : cases) {
        CForceMap& m = OpenMap(c.city ? PlayerCity() : -1);
        m.SetInputWord(c.input);
        if (!c.city) {
            // The buttons still stand where they would; only the gate refuses.
            ASSERT_NE(m.Button(19), nullptr);
        }
        // The button is forced visible and open to input in every case, so a click that does
        // nothing can only have been refused by the gate, not by the state of the button.
        m.Button(19)->SetVisible(true);
        m.Button(19)->SetInputEnabled(true);
        ClickButton(19);
        // Button 19 opens category 1, so OpenCategory() tells whether the click got through.
        EXPECT_EQ(m.OpenCategory() == 1, c.opens) << "input " << c.input << " city " << c.city;
        map.reset();
    }
}

TEST_F(MainScreenBaseTest, InSpectatorModeTheSystemButtonsPassTheGateWithoutACity) {
    // A static local can be used in the hook without a capture. Its initialiser runs only once per
    // process, so the assignment below is what zeroes the count when the test is repeated.
    static int s_system = 0;
    s_system = 0;
    MainScreenHooks hooks;
    hooks.openSystemWindow = [](CTacMainBase&) { ++s_system; };
    SetMainScreenHooks(hooks);
    SetSpectatorMode(true);
    // No city and not the player's turn: outside spectator mode a missing city alone makes the
    // gate refuse a click, so the one call counted below comes from the spectator exception.
    CForceMap& m = OpenMap(-1, 0);
    ASSERT_NE(m.Button(4), nullptr);
    m.Button(4)->SetVisible(true);
    m.Button(4)->SetInputEnabled(true);
    ClickButton(4);
    EXPECT_EQ(s_system, 1);
}

TEST_F(MainScreenBaseTest, PartsShownPerFlagSet) {
    struct Case {
        bool spectator;
        int32_t playerTurn;
        int32_t top, left, right, bottom;
        std::vector<int32_t> shown, hidden;
    };
    // Each row gives the flags and then samples of the buttons they rule. Row two has the left and
    // right parts off: 8-10 go with the left, 0-2 with the right, while 16 and 21 stay with the
    // bottom. Row four swaps 0-2 for 4-7 in spectator mode. Row five has every listed part on but
    // not the player's turn, and of its samples only 8 remains.
    const Case cases[] = {
        {false, 1, 1, 1, 1, 1, {0, 1, 2, 8, 9, 10, 16, 17, 18, 19, 20, 21}, {4, 5, 6, 7, 22, 29}},
        {false, 1, 1, 0, 0, 1, {16, 21}, {0, 1, 2, 8, 9, 10}},
        {false, 1, 1, 1, 0, 0, {8, 9, 10}, {0, 16, 21}},
        {true, 0, 1, 0, 1, 1, {4, 5, 6, 7}, {0, 1, 2, 16, 21, 8}},
        {false, 0, 1, 1, 1, 1, {8}, {0, 1, 2, 4, 16, 21}},
    };
    for (const Case& c : cases) {
        SetSpectatorMode(c.spectator);
        CForceMap& m = OpenMap(PlayerCity(), c.playerTurn);
        m.ShowPartsOf(c.top, c.left, c.right, 0, c.bottom);
        // `c` is a reference into `cases`, so the pointer difference is the row's index. Copying
        // the row in the loop would make that number meaningless.
        for (int32_t i : c.shown) EXPECT_TRUE(Shown(i)) << "button " << i << " case " << (&c - cases);
        for (int32_t i : c.hidden) EXPECT_FALSE(Shown(i)) << "button " << i << " case " << (&c - cases);
        EXPECT_EQ(m.PanelSprite(kPanelTopBar).IsVisible(), c.top != 0);
        EXPECT_EQ(m.PanelSprite(kPanelLeftColumn).IsVisible(), c.left != 0);
        map.reset();
    }
}

TEST_F(MainScreenBaseTest, TheArrowsAndADWalkTheViewModesAndStoreThem) {
    SetViewModeOption(0);
    CForceMap& m = OpenMap(PlayerCity());
    namespace vk = platform::vk;
    struct Step_ {
        uint32_t key;
        int32_t mode;
    };
    // Right and D step forward, Left and A step back, both wrapping within 0-2: 0, 1, 2, 0 by
    // Right, then 2 by Left, 1 by A, 2 by D. KeyA + 3 is D because the letter codes are
    // consecutive. Escape leaves the mode at 2.
    const Step_ steps[] = {{vk::Right, 1}, {vk::Right, 2}, {vk::Right, 0}, {vk::Left, 2},
                           {vk::KeyA, 1},  {vk::KeyA + 3, 2}, {vk::Escape, 2}};
    for (const Step_& s : steps) {
        KeyIn(0, s.key);
        Step(2);
        EXPECT_EQ(m.ViewMode(), s.mode) << "key " << s.key;
        // The option is read back after every key, so a mode that changed on the screen but was
        // not stored fails at the step where it happened.
        EXPECT_EQ(GetViewModeOption(), s.mode);
    }
    // Keys are dropped while input is off.
    m.SetInputWord(0);
    KeyIn(0, vk::Right);
    Step(2);
    EXPECT_EQ(m.ViewMode(), 2);
    // A click on a tab selects its mode.
    m.SetInputWord(1);
    // The mode is 2 here and tab 9 selects 1, so the click has a visible effect.
    ClickButton(9);
    EXPECT_EQ(m.ViewMode(), 1);
}

TEST_F(MainScreenBaseTest, AStoredViewModeOutsideTheRangeBecomesZeroAndIsStored) {
    // The modes are 0-2. Opening with 5 has to correct the screen's mode and also write the 0 back
    // to the option, and the two are checked separately.
    SetViewModeOption(5);
    CForceMap& m = OpenMap(PlayerCity());
    EXPECT_EQ(m.ViewMode(), 0);
    EXPECT_EQ(GetViewModeOption(), 0);
}

TEST_F(MainScreenBaseTest, SpaceEndsTheTurnAfterTheQuestionSaysYes) {
    CForceMap& m = OpenMap(PlayerCity());
    // The lock word is a global, so it is set here rather than taken as some earlier test left it.
    EndTurnLockWord = 0;
    // The answers are what the message stub returns, 0 for no and 1 for yes. The log of questions
    // is not cleared between the two halves, hence one question after the first key and two after
    // the second.
    messages.answers = {0};
    KeyIn(0, platform::vk::Space);
    Step(2);
    EXPECT_EQ(Questions().size(), 1u);
    EXPECT_EQ(m.Request().endTurn, 0);
    messages.answers = {1};
    KeyIn(0, platform::vk::Space);
    Step(2);
    EXPECT_EQ(Questions().size(), 2u);
    EXPECT_EQ(m.Request().endTurn, 1);
    EXPECT_EQ(m.Request().requestFlag, 1);
}

TEST_F(MainScreenBaseTest, SpaceDoesNothingWhileTheLockIsSetOrTheButtonHidden) {
    CForceMap& m = OpenMap(PlayerCity());
    // Both answers are yes, so a question that slipped through would also set endTurn and fail the
    // last check.
    messages.answers = {1, 1};
    EndTurnLockWord = 1;
    KeyIn(0, platform::vk::Space);
    Step(2);
    // The lock is lifted before the second half, so there only the hidden button can hold the key
    // back.
    EndTurnLockWord = 0;
    EXPECT_TRUE(Questions().empty());
    m.ShowPartsOf(1, 1, 1, 0, 0);  // the bottom panel with button 21 hidden
    KeyIn(0, platform::vk::Space);
    Step(2);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(m.Request().endTurn, 0);
}

TEST_F(MainScreenBaseTest, TheEndTurnQuestionNamesTheCitiesWithIdleWork) {
    CForceMap& m = OpenMap(PlayerCity());
    const int32_t district = City(PlayerCity())->Get(CityField::district);
    std::vector<int32_t> idle;
    // Collects the cities of the player's district whose work is still unassigned. keepWork below
    // takes its n from the front of this list.
    for (int32_t c = 0; c < 40; ++c)
        if (City(c)->Get(CityField::district) == district && CityHasUnassignedWork(*db, c)) idle.push_back(c);
    // Stop the work of every city but the first n by taking their facilities out of use.
    const auto keepWork = [&](std::size_t n) {
        // The first n cities keep their facilities at stage 1 or higher, the rest go to stage 0.
        // With n = 1, idle[0] keeps its work and every later city loses it. The slot count is
        // clamped to 0-12 before it bounds the loop.
        for (std::size_t i = 0; i < idle.size(); ++i) {
            CCity& city = *City(idle[i]);
            for (int32_t s = 0; s < std::clamp(city.Get(CityField::facilitySlotCount), 0, 12); ++s)
                if (CHouse* h = CityFacility(*db, city, s); h && !h->IsEmpty())
                    h->Set(HouseField::buildState, i < n ? std::max(1, h->Get(HouseField::buildState)) : 0);
        }
    };
    // The first case needs two working cities; with fewer the test stops here instead of failing
    // later on a message number.
    ASSERT_GE(idle.size(), 2u) << "the sample world gives the player's district idle work";
    struct Case {
        std::size_t working;
        int answer;
        const char* message;
    };
    // The question depends on how many cities still have idle work: m10272 with the count in n0
    // for two, m10273 for one, m10274 for none. The answers alternate so that ConfirmEndTurn is
    // seen to return both values.
    const Case cases[] = {{2, 1, "m10272"}, {1, 0, "m10273"}, {0, 1, "m10274"}};
    for (const Case& c : cases) {
        keepWork(c.working);
        messages.entries.clear();
        messages.answers = {c.answer};
        EXPECT_EQ(m.ConfirmEndTurn(), c.answer);
        ASSERT_EQ(Questions().size(), 1u);
        // rfind from position 0 can match only at the very start, so this asks whether the logged
        // question begins with the message's name.
        EXPECT_EQ(Questions()[0].rfind(c.message, 0), 0u) << Questions()[0];
        if (c.working == 2) { EXPECT_NE(Questions()[0].find("n0=2"), std::string::npos) << Questions()[0]; }
    }
}

TEST_F(MainScreenBaseTest, ACategoryOpensItsFrameWithTheRealChecksAndReasons) {
    CForceMap& m = OpenMap(PlayerCity());
    ClickButton(19);  // category 1: stipends, rewards, ranks, punishment
    ASSERT_EQ(m.OpenCategory(), 1);
    EXPECT_TRUE(m.IsCommandPanelOpen());
    const int32_t city = PlayerCity();
    CommandReason r32, r33, r34, r35;
    // The same checks are made here directly and their results compared with the buttons. The
    // order has to match buttons 32 to 35, and the arguments differ: the first check takes no
    // place, the third the player's district, the other two the city.
    const bool ok[] = {CheckKazouCommand(*db, &r32) != 0, CheckHoubiCommand(*db, city, &r33) != 0,
                       CheckKanshakuCommand(*db, GetPlayerDistrictId(*db), &r34) != 0,
                       CheckShobatsuCommand(*db, city, &r35) != 0};
    const CommandReason* reasons[] = {&r32, &r33, &r34, &r35};
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t index = 32 + k;
        ASSERT_TRUE(Shown(index)) << index;
        EXPECT_EQ(m.Button(index)->IsEnabled(), ok[k]) << index;
        EXPECT_STREQ(m.ReasonOf(index).text.data(), reasons[k]->text.data()) << index;
    }
    // Samples from outside category 1; opening one category must leave the commands of the others
    // hidden.
    for (int32_t other : {22, 24, 27, 29}) EXPECT_FALSE(Shown(other)) << other;
    // A click on the category again keeps the frame open.
    ClickButton(19);
    EXPECT_EQ(m.OpenCategory(), 1);
    // The right button closes it with sound 3.
    ClearSounds();
    // The right click lands on a command button inside the frame, so it must close the frame and
    // not give the command.
    const VxPoint p = ButtonCentre(32);
    ClickNow(p.x, p.y, platform::MouseButton::Right);
    Step();
    EXPECT_FALSE(m.IsCommandPanelOpen());
    EXPECT_NE(std::find(Sounds().begin(), Sounds().end(), 3), Sounds().end());
    // Categories outside 0-5 do nothing.
    m.OpenCommandPanel(6, nullptr);
    m.OpenCommandPanel(-1, nullptr);
    EXPECT_FALSE(m.IsCommandPanelOpen());
}

TEST_F(MainScreenBaseTest, TheFrameIsClampedOnANarrowDisplay) {
    CForceMap& m = OpenMap(PlayerCity());
    // The asked origin leaves too little room on a 1024 by 576 display: 265 wide from x = 1000
    // would end at 1265. The frame is moved back to x = 759 and keeps its width rather than being
    // cut.
    const VxPoint origin{1000, 560};
    m.OpenCommandPanel(1, &origin);
    const VxRect r = m.CommandFrame().Rect();
    EXPECT_EQ(r.x + r.w, 1024);
    EXPECT_EQ(r.y + r.h, 576);
    EXPECT_EQ(r.w, 265);
}

TEST_F(MainScreenBaseTest, ARunnerRunsOnceBetweenTheHideAndTheRefresh) {
    CForceMap& m = OpenMap(PlayerCity());
    g_runner = {};
    g_screen = &m;
    // The first enabled command of category 1 gets a fake runner.
    ClickButton(19);
    int32_t enabled = -1;
    // The loop stops at the first enabled row of 32-35. It has to come after the click on 19,
    // because opening the frame is what sets these buttons from the checks.
    for (int32_t i = 32; i <= 35 && enabled < 0; ++i)
        if (m.Button(i)->IsEnabled()) enabled = i;
    ASSERT_GE(enabled, 0) << "one of the category's commands can be given in the sample world";
    SetCommandRunner(enabled, &RecordingRunner);
    ClickButton(enabled);
    EXPECT_EQ(g_runner.calls, 1);
    EXPECT_FALSE(g_runner.bottomShown) << "the screen's parts are hidden while the dialog runs";
    EXPECT_TRUE(g_runner.heapGiven);
    // The key is worked out again from the command's row and the current city, so the test holds
    // whichever of the four commands was enabled.
    EXPECT_EQ(g_runner.key, CommandKeyValue(*db, FindCommandRow(enabled)->key, m.CurrentCity()));
    EXPECT_TRUE(Shown(21)) << "shown again afterwards";
    EXPECT_FALSE(m.IsCommandPanelOpen());
    g_screen = nullptr;
}

TEST_F(MainScreenBaseTest, ACommandWithoutItsDialogPlaysSoundFiveAndChangesNothing) {
    CForceMap& m = OpenMap(PlayerCity());
    ClickButton(19);
    int32_t enabled = -1;
    for (int32_t i = 32; i <= 35 && enabled < 0; ++i)
        if (m.Button(i)->IsEnabled()) enabled = i;
    ASSERT_GE(enabled, 0);
    // The whole save body is taken before the click and compared byte by byte afterwards, so a
    // change to any saved record shows. No runner is installed for the command here, which is what
    // leads to sound 5.
    const std::vector<uint8_t> before = SaveBody();
    ClearSounds();
    ClickButton(enabled);
    EXPECT_NE(std::find(Sounds().begin(), Sounds().end(), 5), Sounds().end());
    EXPECT_EQ(SaveBody(), before);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

TEST_F(MainScreenBaseTest, ACheckThatNowFailsRunsNothing) {
    CForceMap& m = OpenMap(PlayerCity());
    g_runner = {};
    g_screen = &m;
    ClickButton(19);
    int32_t enabled = -1;
    for (int32_t i = 32; i <= 35 && enabled < 0; ++i)
        if (m.Button(i)->IsEnabled()) enabled = i;
    ASSERT_GE(enabled, 0);
    SetCommandRunner(enabled, &RecordingRunner);
    // The player's district loses its cities between the frame's opening and the click:
    // the check is made again and fails.
    const int32_t district = GetPlayerDistrictId(*db);
    // Every city of the district is set to the field's "none" value while the frame is still open,
    // so the buttons keep the state they were given from the older, passing checks.
    for (int32_t c = 0; c < 40; ++c)
        if (City(c)->Get(CityField::district) == district) City(c)->Set(CityField::district, FieldNoneValue(CityField::district));
    db->ResetGameData();
    CommandReason reason;
    // Makes sure the check really fails now; without it a runner that stayed silent for some other
    // reason would pass the test.
    ASSERT_EQ(RunCommandCheck(*db, *FindCommandRow(enabled), CommandKeyValue(*db, FindCommandRow(enabled)->key, m.CurrentCity()), &reason), 0);
    // The button is held enabled so that the click reaches the command and the refusal comes from
    // the repeated check.
    m.Button(enabled)->SetEnabled(true);
    ClickButton(enabled);
    EXPECT_EQ(g_runner.calls, 0);
    g_screen = nullptr;
}

TEST_F(MainScreenBaseTest, TheRewardRowRefreshesTheScreenEvenWhenItCannotBeGiven) {
    CForceMap& m = OpenMap(PlayerCity());
    g_runner = {};
    g_screen = &m;
    // Both rows get a runner although neither may run. A call count of 0 then means that the check
    // stopped them, not that there was nothing to call.
    SetCommandRunner(33, &RecordingRunner);
    SetCommandRunner(35, &RecordingRunner);
    ClickButton(19);
    ASSERT_TRUE(m.IsCommandPanelOpen());
    // The player's district loses its cities: neither reward nor punishment can be given.
    const int32_t district = GetPlayerDistrictId(*db);
    for (int32_t c = 0; c < 40; ++c)
        if (City(c)->Get(CityField::district) == district) City(c)->Set(CityField::district, FieldNoneValue(CityField::district));
    db->ResetGameData();
    CommandReason reason;
    for (int32_t row : {33, 35})
        ASSERT_EQ(RunCommandCheck(*db, *FindCommandRow(row), CommandKeyValue(*db, FindCommandRow(row)->key, m.CurrentCity()), &reason), 0) << row;
    // The city buttons switched off and the left column hidden: a refresh of the buttons
    // gives the city buttons back, only showing the parts again brings the column back.
    const int32_t city = m.CurrentCity();
    // Brings the screen to the same state before each command: left column hidden, city buttons
    // off, frame open, and the row enabled in spite of its failing check. The row is enabled last
    // because opening the frame sets the buttons anew. An ASSERT in here leaves only the lambda,
    // not the test.
    const auto prepare = [&](int32_t row) {
        m.ShowPartsOf(1, 0, 1, 0, 1);
        m.EnableCityButtons(false);
        ASSERT_FALSE(m.Territory(city).HasFlag(kViewInput));
        ASSERT_FALSE(Shown(8));
        ClickButton(19);
        m.Button(row)->SetEnabled(true);
    };
    // Punishment goes first as the counterexample: its failure leaves the city buttons off. The
    // reward then starts from the same state and must differ in that one point, while button 8
    // stays hidden for both.
    prepare(35);
    ClickButton(35);
    EXPECT_EQ(g_runner.calls, 0);
    EXPECT_FALSE(m.Territory(city).HasFlag(kViewInput)) << "another failed command refreshes nothing";
    EXPECT_FALSE(Shown(8));
    prepare(33);
    ClickButton(33);
    EXPECT_EQ(g_runner.calls, 0);
    EXPECT_TRUE(m.Territory(city).HasFlag(kViewInput)) << "the reward refreshes the buttons though it failed";
    EXPECT_FALSE(Shown(8)) << "the parts are shown again only after a dialog";
    EXPECT_FALSE(m.IsCommandPanelOpen());
    EXPECT_EQ(ModalWaitDepth(), 0);
    g_screen = nullptr;
}

TEST_F(MainScreenBaseTest, TheRewardRowShowsThePartsAgainAfterItsDialog) {
    CForceMap& m = OpenMap(PlayerCity());
    g_runner = {};
    g_screen = &m;
    SetCommandRunner(33, &RecordingRunner);
    CommandReason reason;
    // The opposite of the test above: here the reward must be possible, otherwise the runner would
    // not be reached.
    ASSERT_NE(CheckHoubiCommand(*db, PlayerCity(), &reason), 0) << "a reward can be given in the sample world";
    m.ShowPartsOf(1, 0, 1, 0, 1);
    m.EnableCityButtons(false);
    ClickButton(19);
    ASSERT_TRUE(m.Button(33)->IsEnabled());
    ClickButton(33);
    EXPECT_EQ(g_runner.calls, 1);
    // The key handed over for row 33 is the city's id.
    EXPECT_EQ(g_runner.key, PlayerCity());
    EXPECT_TRUE(Shown(8));
    EXPECT_TRUE(m.Territory(m.CurrentCity()).HasFlag(kViewInput));
    g_screen = nullptr;
}

TEST_F(MainScreenBaseTest, TheDefaultHintIsCutByWholeCharacters) {
    COneLineHint hint;
    // 254 bytes and a two-byte character make 256, one over the limit, so the character is dropped
    // whole and the text ends at 254. Keeping only its first byte would leave half a character at
    // the end.
    std::string text(254, 'a');
    text += "\x82\xa0";  // a two-byte character across the 255-byte limit
    // Appended on its own because a hex escape takes in every hex digit after it: written in one
    // literal, the b's would become part of \xa0.
    text += "bbb";
    hint.SetDefaultText(text.c_str());
    EXPECT_EQ(std::string(hint.DefaultText()), std::string(254, 'a'));
    // The other side of the limit: 253 + 2 is exactly 255, so the character stays and only the "c"
    // after it is lost.
    std::string fits(253, 'a');
    fits += "\x82\xa0";
    hint.SetDefaultText((fits + "c").c_str());
    EXPECT_EQ(std::string(hint.DefaultText()), fits);
}

// The hint line is drawn in the panel style: white and outlined over the map, not in the
// green of a value that rose. A font of solid cells makes every text pixel plain.
TEST_F(MainScreenBaseTest, TheHintLineIsWhite) {
    ASSERT_TRUE(LoadSolidCellFont());
    // The destructor unloads the font on every way out, also when an ASSERT returns early. The map
    // is reset at the end of the test, before this goes out of scope, so the screen is gone while
    // its font is still loaded.
    struct Unload { ~Unload() { UnloadBitmapFont(); } } unload;
    CForceMap& m = OpenMap(PlayerCity());
    m.SetHint("ABC");
    const CVexorSurface* s = m.Hint().Sprite().OwnSurface();
    ASSERT_NE(s, nullptr);
    int32_t white = 0, tinted = 0;
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width; ++x) {
            const uint32_t c = s->pixels[static_cast<std::size_t>(y * s->pitch + x)];
            // Only fully opaque pixels count; the background and any half-transparent edge would
            // blur the colour test. The pitch above is counted in pixels, not bytes.
            if ((c >> 24) != 0xFFu) continue;
            const int r = static_cast<int>((c >> 16) & 0xFF), g = static_cast<int>((c >> 8) & 0xFF), b = static_cast<int>(c & 0xFF);
            white += (c & 0xFFFFFFu) == 0xF8F8F8u;
            // A pixel is tinted when red and green, or green and blue, lie more than 48 apart.
            // Greys of any brightness pass, so the dark outline is not counted, while a green such
            // as (0x50, 0xF8, 0x50) differs by 168.
            tinted += std::abs(r - g) > 0x30 || std::abs(g - b) > 0x30;
        }
    EXPECT_GT(white, 3 * 6 * 16) << "three cells, their insides white";
    EXPECT_EQ(tinted, 0);
    map.reset();
}

// The screen's picture sets stay decoded between openings: a second opening reads no set's
// tables again and shows the very same pictures.
TEST_F(MainScreenBaseTest, ASecondOpeningReadsNoPictureSetAgain) {
    OpenMap(PlayerCity());
    const uint32_t main = GetImageSetDecodeCount(kImageSetMainScreen);
    const uint32_t buttons = GetImageSetDecodeCount(kImageSetMainScreenButtons);
    EXPECT_GE(main, 1u);
    EXPECT_GE(buttons, 1u);
    // The address is kept to be compared after the second opening. An equal address, with
    // unchanged decode counts, shows that the picture was reused and not built again.
    const CVexorSurface* frame = GetImageSurface(kImageTopBarFrame);
    ASSERT_NE(frame, nullptr);
    map.reset();
    // With the screen gone nothing holds the set any more, so the decoded data has to outlast its
    // last reference for the checks below to pass.
    EXPECT_EQ(GetImageSetRefCount(kImageSetMainScreen), 0);
    OpenMap(PlayerCity());
    EXPECT_EQ(GetImageSetDecodeCount(kImageSetMainScreen), main);
    EXPECT_EQ(GetImageSetDecodeCount(kImageSetMainScreenButtons), buttons);
    EXPECT_EQ(GetImageSurface(kImageTopBarFrame), frame);
}

// Each panel is drawn once at the opening, with or without a city: what each holds then is
// what drawing it again gives (its background, and over a city the bar's and column's texts).
TEST_F(MainScreenBaseTest, AnOpeningDrawsEveryPanelWholeWithOrWithoutACity) {
    for (const int32_t city : {PlayerCity(), -1}) {
        SCOPED_TRACE(::testing::Message() << "city " << city);
        CForceMap& m = OpenMap(city);
        std::array<std::vector<uint32_t>, 5> opened;
        // Copies the visible pixels row by row, so padding beyond the width is not compared. A
        // panel without a surface gives an empty list, which the ASSERT on emptiness below
        // catches.
        const auto pixelsOf = [&](int32_t slot) {
            std::vector<uint32_t> out;
            CVexorSurface* s = m.PanelSurface(slot);
            if (!s) return out;
            for (int32_t y = 0; y < s->height; ++y)
                for (int32_t x = 0; x < s->width; ++x) out.push_back(*s->PixelAt(x, y));
            return out;
        };
        for (int32_t slot = 0; slot < 5; ++slot) {
            opened[static_cast<std::size_t>(slot)] = pixelsOf(slot);
            const auto& p = opened[static_cast<std::size_t>(slot)];
            ASSERT_FALSE(p.empty()) << slot;
            // One pixel with a non-zero alpha is enough to show that the panel was drawn at all;
            // the comparison further down covers the rest.
            EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](uint32_t v) { return (v >> 24) != 0; })) << slot;
        }
        // Without a city the force map writes its own lines into the bar and the column.
        DrawPlainPanelBackgrounds(m);
        if (city >= 0) {
            DrawTopBar(m, -1);
            DrawInfoColumn(m, -1);
        }
        for (int32_t slot = 0; slot < 5; ++slot) {
            // Without a city the redraw above restores only the plain backgrounds, so the bar and
            // the column, which hold the force map's own lines, cannot match and are left out.
            if (city < 0 && (slot == kPanelTopBar || slot == kPanelLeftColumn)) continue;
            EXPECT_TRUE(pixelsOf(slot) == opened[static_cast<std::size_t>(slot)]) << slot;
        }
        map.reset();
    }
}

TEST_F(MainScreenBaseTest, SetupFailsWhenTheArenaCannotBeHad) {
    // An allocator that gives nothing.
    struct NoMemory final : zngl::IMemoryAllocator {
        void* Allocate(std::size_t, zngl::AllocTag) override { return nullptr; }
        void* AllocateZeroed(std::size_t, zngl::AllocTag) override { return nullptr; }
        void* AllocateAligned(std::size_t, std::size_t, zngl::AllocTag) override { return nullptr; }
        void* Reallocate(void*, std::size_t, zngl::AllocTag) override { return nullptr; }
        void Free(void*) override {}
        std::size_t GetUsedSize() const override { return 0; }
        std::size_t GetPeakSize() const override { return 0; }
        std::size_t GetLargestFreeSize() const override { return 0; }
        int Check() const override { return 1; }
    };
    NoMemory none;
    CForceMap m(*db);
    // Setup reports the failed allocation by returning 0 and leaves the screen unbuilt. The same
    // object is then tried with a null allocator, which has to be refused as well.
    EXPECT_EQ(m.Setup(PlayerCity(), 1, &none), 0);
    EXPECT_FALSE(m.IsBuilt());
    EXPECT_EQ(m.Setup(PlayerCity(), 1, nullptr), 0);
}

}  // namespace

namespace {

// Each hook notes its name; the fan's also the city.
std::vector<std::string> g_hooksRun;
int32_t g_fanCity = -1;

class MainScreenDispatchTest : public MainScreenBaseTest {
protected:
    void SetUp() override {
        // The fixture's own setup runs first and the recording hooks are installed on top of it.
        // The list of names is a global and would otherwise still hold those of the test before.
        MainScreenBaseTest::SetUp();
        g_hooksRun.clear();
        MainScreenHooks h;
        h.openInfoWindow = [](CTacMainBase&) { g_hooksRun.push_back("info"); };
        h.openSystemWindow = [](CTacMainBase&) { g_hooksRun.push_back("system"); };
        h.openSecretPlanMap = [](CTacMainBase&) { g_hooksRun.push_back("planMap"); };
        h.takeOverForce = [](CTacMainBase&) { g_hooksRun.push_back("takeOver"); };
        h.secretPlanButton = [](CTacMainBase&) { g_hooksRun.push_back("plan"); };
        h.runStratagemCommand = [](CTacMainBase&) { g_hooksRun.push_back("stratagem"); };
        h.runCityGuide = [](CTacMainBase&) { g_hooksRun.push_back("guide"); };
        h.showCityOfficerList = [](CTacMainBase&, int32_t c) { g_hooksRun.push_back("officers"); g_fanCity = c; };
        h.showCityDetails = [](CTacMainBase&, int32_t c) { g_hooksRun.push_back("details"); g_fanCity = c; };
        h.showCityForeignTribe = [](CTacMainBase&, int32_t c) { g_hooksRun.push_back("tribe"); g_fanCity = c; };
        h.showCityBattlefield = [](CTacMainBase&, int32_t c) { g_hooksRun.push_back("battlefield"); g_fanCity = c; };
        h.showSecretPlanList = [](CTacMainBase&, int32_t c) { g_hooksRun.push_back("plans"); g_fanCity = c; };
        SetMainScreenHooks(h);
    }
    // Sends the click event straight to the screen with the id built from group and index. No
    // button has to be shown, or even exist, which is how numbers such as 99 can be tried.
    void Notify(int32_t index) {
        map->OnEvent(ViewNotification::Make(ViewNotify::Click,
                                            static_cast<int32_t>(MakeControlIdOfIndex(kMainScreenControlGroup, index)), Now()));
    }
};

TEST_F(MainScreenDispatchTest, EveryIndexReachesItsAction) {
    CForceMap& m = OpenMap(PlayerCity());
    struct Case {
        int32_t index;
        const char* hook;  // null: no hook runs
    };
    // Several buttons share an action: 0 and 6, 1 and 4, 2 and 7. The rows with null must run no
    // hook at all; the list is cleared before each event, so an exact match also rules out a
    // second hook.
    const Case cases[] = {{0, "info"},      {6, "info"},     {1, "system"},   {4, "system"},      {2, "planMap"},
                          {7, "planMap"},   {5, "takeOver"}, {14, "plan"},    {15, "stratagem"},  {39, "guide"},
                          {11, nullptr},    {12, nullptr},   {13, nullptr},   {36, nullptr},      {37, nullptr},
                          {38, nullptr},    {45, nullptr},   {46, nullptr},   {99, nullptr}};
    for (const Case& c : cases) {
        g_hooksRun.clear();
        Notify(c.index);
        if (c.hook) EXPECT_EQ(g_hooksRun, std::vector<std::string>{c.hook}) << "index " << c.index;
        else EXPECT_TRUE(g_hooksRun.empty()) << "index " << c.index;
    }
    // 40-44 act on the fan's city, with the fan hidden while they run and shown after.
    m.CityPanel().OpenFor(11, 400, 200, true);
    // The order follows the indices 40-44. Both the list and the city are reset before each event,
    // so 11 can only come from the fan that was opened for it.
    const char* fan[] = {"officers", "details", "tribe", "battlefield", "plans"};
    for (int32_t i = 0; i < 5; ++i) {
        g_hooksRun.clear();
        g_fanCity = -1;
        Notify(40 + i);
        EXPECT_EQ(g_hooksRun, std::vector<std::string>{fan[i]});
        EXPECT_EQ(g_fanCity, 11);
        EXPECT_TRUE(m.CityPanel().IsOpen());
    }
    Notify(45);
    EXPECT_FALSE(m.CityPanel().IsOpen());
    // 3 asks for the current city; 17-19 open their categories; 16 and 20 theirs.
    Notify(3);
    EXPECT_EQ(m.Request().targetCity, m.CurrentCity());
    EXPECT_EQ(m.Request().requestFlag, 1);
    // The categories run against the indices: the category is 20 minus the index. They are opened
    // one after another without closing, so each event has to replace the category before it.
    const std::pair<int32_t, int32_t> categories[] = {{16, 4}, {17, 3}, {18, 2}, {19, 1}, {20, 0}};
    for (const auto& [index, category] : categories) {
        Notify(index);
        EXPECT_EQ(m.OpenCategory(), category) << "index " << index;
    }
    // The city sub-mode is off: 21 ends the turn after the question.
    messages.answers = {1};
    Notify(21);
    EXPECT_EQ(m.Request().endTurn, 1);
}

TEST_F(MainScreenDispatchTest, TheCategoriesOfARulerDistrictAndOfAnother) {
    CForceMap& m = OpenMap(PlayerCity());
    // The five categories are all expected to be enabled only for a ruler's district, so that is
    // made sure of first.
    ASSERT_TRUE(District(City(PlayerCity())->Get(CityField::district))->IsRulerDistrict());
    for (int32_t i = 16; i <= 20; ++i) EXPECT_TRUE(m.Button(i)->IsEnabled()) << i;
    // Another force's city: only the personnel and domestic categories are enabled, the
    // others say why not.
    int32_t other = -1;
    for (int32_t c = 0; c < 40 && other < 0; ++c)
        if (City(c)->GetForceId() != GetPlayerForceId(*db)) other = c;
    ASSERT_GE(other, 0);
    // The open screen is set up again for the other city in place, without a new OpenMap, so `m`
    // stays valid.
    m.Setup(other, 1, &zngl::GetDefaultAllocator());
    EXPECT_EQ(m.CurrentCity(), other);
    for (int32_t i = 16; i <= 18; ++i) {
        EXPECT_FALSE(m.Button(i)->IsEnabled()) << i;
        EXPECT_EQ(std::string(m.Button(i)->Narration(false)), "m10208") << i;
    }
    EXPECT_TRUE(m.Button(19)->IsEnabled());
    EXPECT_TRUE(m.Button(20)->IsEnabled());
    // The argument picks the text: button 16 is disabled here and still gives m10187 for true,
    // against m10208 for false.
    EXPECT_EQ(std::string(m.Button(16)->Narration(true)), "m10187");
    EXPECT_EQ(std::string(m.Button(20)->Narration(true)), "m10203");
    // End turn follows the lock word; its action is there once a hook is installed.
    EXPECT_TRUE(m.Button(21)->IsEnabled());
    EndTurnLockWord = 1;
    m.RefreshButtons();
    EXPECT_FALSE(m.Button(21)->IsEnabled());
    // The word is a global and would keep the end of the turn locked for whatever runs next.
    EndTurnLockWord = 0;
}

}  // namespace

#include "strategy/commands/Research.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/commands/facilities/FacilityUpgrade.h"

namespace {

// The base as the city view makes it: with buttons 3, 36-38 and 39.
class CCityViewBase final : public CTacMainBase {
public:
    using CTacMainBase::CTacMainBase;

protected:
    bool IsCityView() const override { return true; }
};

class FacilityPanelTest : public MainScreenWorld {};

TEST_F(FacilityPanelTest, TheFacilitysThreeButtonsFollowItsKindStageAndChecks) {
    // A screen of its own instead of the fixture's map, so the steps are done by hand: Setup has
    // to succeed before Open.
    CCityViewBase screen(*db);
    ASSERT_EQ(screen.Setup(GetPlayerCityId(*db), 1, &zngl::GetDefaultAllocator()), 1);
    screen.Open();
    screen.ShowPartsOf(1, 1, 1, 0, 1);
    for (int32_t i : {3, 36, 37, 38, 39}) ASSERT_NE(screen.Button(i), nullptr) << i;
    screen.OpenCommandPanel(5, nullptr);
    // Taken once and used for every facility below, so the frame must not move when another city
    // or facility is set up.
    const VxRect frame = screen.CommandFrame().Rect();
    int32_t checked = 0;
    // First the player's own city, then the first city found that belongs to another force. The
    // second pass expects all three buttons to be disabled whatever the checks say.
    for (const bool led : {true, false}) {
        int32_t cityId = GetPlayerCityId(*db);
        if (!led)
            for (int32_t c = 0; c < 40; ++c)
                if (City(c)->GetForceId() != GetPlayerForceId(*db)) {
                    cityId = c;
                    break;
                }
        screen.Setup(cityId, 1, &zngl::GetDefaultAllocator());
        CCity& city = *City(cityId);
        for (int32_t s = 0; s < std::clamp(city.Get(CityField::facilitySlotCount), 0, 12); ++s) {
            CHouse* h = CityFacility(*db, city, s);
            if (!h || h->IsEmpty()) continue;
            // Turns the city's slot number into the index that the panel and the facility checks
            // take.
            const int32_t facility = CityFacilitySlotIndex(city, s);
            screen.SetupFacilityPanel(facility, true);
            const int32_t kind = h->GetHouseKind();
            CommandReason reason;
            bool own = false;
            // Only stage 1 allows the facility's own command. At any other stage `own` stays
            // false, and button 36 is expected to be disabled even in the player's city.
            if (h->Get(HouseField::buildState) == 1) {
                // Which check rules button 36 depends on the kind: 3, 5 and 6 have their own,
                // every other kind shares the general one. The checks do not take the same
                // argument: kinds 5 and 6 are asked by city, the others by facility.
                if (kind == 3) own = CheckProductionPosting(*db, facility, &reason) != 0;
                else if (kind == 5) own = CheckKenkyuuCommand(*db, cityId, 0, &reason) != 0;
                else if (kind == 6) own = CheckTalentPosting(*db, cityId);
                else own = CheckFacilityPosting(*db, facility, &reason) != 0;
            }
            CommandReason upgrade;
            const bool up = CheckHouseUpgrade(*db, facility, &upgrade) != 0;
            EXPECT_EQ(screen.Button(36)->IsEnabled(), led && own) << "facility " << facility;
            // Button 37 has no check of its own; it depends only on whose city this is.
            EXPECT_EQ(screen.Button(37)->IsEnabled(), led);
            EXPECT_EQ(screen.Button(38)->IsEnabled(), led && up) << "facility " << facility;
            if (!led) {
                for (int32_t i : {36, 37, 38}) EXPECT_EQ(std::string(screen.Button(i)->Narration(false)), "m10208") << i;
            }
            // Offsets from the frame's left edge. At 56 wide the buttons cover 5-61, 71-127 and
            // 132-188, so they do not overlap.
            const int32_t xs[] = {5, 71, 132};
            for (int32_t k = 0; k < 3; ++k) {
                const VxRect r = screen.Button(36 + k)->Rect();
                EXPECT_EQ(r.x, frame.x + xs[k]);
                EXPECT_EQ(r.y, frame.y);
                EXPECT_EQ(r.w, 56);
                EXPECT_EQ(r.h, 36);
                // The input flag is expected on disabled buttons too; being disabled and taking no
                // input are separate states.
                EXPECT_TRUE(screen.Button(36 + k)->HasFlag(kViewInput));
            }
            ++checked;
        }
    }
    // Guards against a world with no facility in either city, where the loops would check nothing
    // and the test would still pass.
    EXPECT_GT(checked, 0);
    // No facility: nothing changes.
    screen.Button(37)->SetEnabled(false);
    // 40 cities with 12 slots each make 480, so 480 is the first index past the end and -1 the one
    // before the start.
    screen.SetupFacilityPanel(480, true);
    screen.SetupFacilityPanel(-1, true);
    EXPECT_FALSE(screen.Button(37)->IsEnabled());
    screen.ReleaseParts();
}

}  // namespace
