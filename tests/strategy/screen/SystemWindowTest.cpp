// The system-function window and its sub-windows over a sample main screen, driven
// through the headless input queue: the windows' rectangles at two display sizes, the
// enabled table, each action's result, spectator mode around the questions, the practice
// window's cancel with the hovered control given back, the record lists' codes, the
// program closing during the wait, and the dimming that nests.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "data/files/StateHash.h"
#include "frame/Game.h"
#include "data/files/SaveDataFile.h"
#include "frame/MessagePump.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/ScreenEffect.h"
#include "rules/officers/OfficerLists.h"
#include "startup/SaveSlots.h"
#include "startup/flow/TitleMenus.h"
#include "lists/columns/HisakuColumns.h"
#include "data/RuleTables.h"
#include "strategy/screen/SystemWindow.h"
#include "strategy/screen/VersionWindow.h"
#include "tests/strategy/screen/FrameScript.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "startup/screens/LoadDialog.h"
#include "startup/screens/SaveDialog.h"
#include "tools/world/WorldFolders.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
#include "ui/widgets/Windows.h"

namespace {

// Fixture that opens the map screen over the player's city and drives the system window from a
// queue: a test first queues clicks and keys with delays, then enters the blocking modal loop,
// which plays them and gives back a result code. List service, editor runner and editing option
// are shared program state, so SetUp puts known values in and TearDown takes them out again.
class SystemWindowTest : public MainScreenWorld {
protected:
    // The size goes to the base at construction, so a derived fixture can run on another display;
    // Centre asks for DisplaySize() at each call, so clicks follow the size in use.
    explicit SystemWindowTest(int32_t w = kW, int32_t h = kH) : MainScreenWorld(w, h) {}
    void SetUp() override {
        MainScreenWorld::SetUp();
        // The service is registered by address and is a member of this fixture, so the earlier one
        // is kept here and put back in TearDown before the member goes away.
        oldLists = SetListSelectionService(&lists);
        // 0 means on and 1 means off for this option. The "disabled edit" row of the results test
        // depends on it being off here; tests that need editing set 0 themselves.
        GetGame().Record().Set(SysOption::InGameEditing, 1);  // off
        OpenMap(GetPlayerCityId(*db));
    }
    // Undoes the shared state before the base tears the world down. The editor runner is cleared
    // because a test may have left one that reads a window pointer of its own.
    void TearDown() override {
        SetListSelectionService(oldLists);
        SetInGameEditorRunner(nullptr);
        GetGame().Record().Set(SysOption::InGameEditing, 1);
        MainScreenWorld::TearDown();
    }
    // Adds a button's place inside its window to the window's place on the screen. For the System
    // window, 294 x 532 centred on 1024 x 576, the origin is (365, 22); button 10 at {92, 463,
    // 110, 36} then has its centre at (365 + 92 + 55, 22 + 463 + 18) = (512, 503).
    VxPoint Centre(KinouWindowKind kind, int32_t button) const {
        const VxRect w = KinouWindowRect(kind, DisplaySize());
        const VxRect b = KinouButtonRect(kind, button);
        return {w.x + b.x + b.w / 2, w.y + b.y + b.h / 2};
    }
    // The delay counts from the moment of the call, so a test that runs the window several times
    // starts again at 100 for each run. The point is worked out from the layout alone; the window
    // need not be open yet when the click is queued.
    void ClickAt(uint32_t ms, KinouWindowKind kind, int32_t button,
                 platform::MouseButton mouse = platform::MouseButton::Left) {
        const VxPoint p = Centre(kind, button);
        ClickIn(ms, p.x, p.y, 0, mouse);
    }
    void ClickSystem(uint32_t ms, KinouButton b) { ClickAt(ms, KinouWindowKind::System, static_cast<int32_t>(b)); }
    // The last member is the owner, here the open map screen; the skins test sets it to null to
    // get a window that stands alone. The 0x50000 is the base from which the dimming's priority is
    // checked, one below it.
    KinouWindowRecord Record() { return {&zngl::GetDefaultAllocator(), db.get(), 4096, 0x50000, map.get()}; }
    // Blocks until the window ends, so the input that ends it must be queued before the call or
    // injected by a FrameScript during it. The modal state is reset first so that one test can
    // make several runs. Returns the window's result code, or -1 when the program closes with no
    // result stored.
    int32_t RunSystemWindow() {
        ResetModalState();
        CTacKinouWin window;
        window.Init(Record());
        return window.DoModal();
    }

    CScriptedListSelectionService lists;
    // The service found at SetUp, which may be null; it is handed back as it was.
    IListSelectionService* oldLists = nullptr;
};

// ---- rectangles ------------------------------------------------------------------------------

struct RectCase {
    KinouWindowKind kind;
    VxPoint size;
    int32_t buttons;
    VxRect last;  // the last button
};
// Sizes, button counts and last-button places are written out as numbers because the other button
// checks compare the window with KinouButtonRect itself: without a fixed row here, a wrong layout
// table would agree with the window built from it.
constexpr RectCase kRectCases[] = {
    {KinouWindowKind::System, {294, 532}, 11, {92, 463, 110, 36}},
    {KinouWindowKind::Help, {354, 252}, 4, {122, 183, 110, 36}},
    {KinouWindowKind::Record, {354, 212}, 3, {122, 143, 110, 36}},
    {KinouWindowKind::Training, {294, 222}, 3, {37, 132, 220, 36}},
};

// Takes an initialised but unopened window of a family type with Open, Close, WindowRect and
// Button. `display` must be the size the fixture's display really has, as the expected origin is
// worked out from it. It returns void because the ASSERT_ macros need that; a failed one leaves
// this helper and not the calling test.
template <class W>
void CheckOpenWindow(W& window, const RectCase& c, VxPoint display) {
    window.Open();
    const VxRect r = window.WindowRect();
    // The window is centred with whole-number halves: the System window on 1920 x 1200 stands at
    // ((1920 - 294) / 2, (1200 - 532) / 2) = (813, 334).
    EXPECT_EQ(r.x, (display.x - c.size.x) / 2);
    EXPECT_EQ(r.y, (display.y - c.size.y) / 2);
    EXPECT_EQ(r.w, c.size.x);
    EXPECT_EQ(r.h, c.size.y);
    for (int32_t i = 0; i < c.buttons; ++i) {
        CVexorStrNarButton* b = window.Button(i);
        ASSERT_NE(b, nullptr) << i;
        const VxRect want = KinouButtonRect(c.kind, i);
        // GetAbsoluteRect is in screen coordinates while KinouButtonRect counts from the window's
        // corner, hence the window's origin added below.
        const VxRect got = b->GetAbsoluteRect();
        EXPECT_EQ(got.x, r.x + want.x) << i;
        EXPECT_EQ(got.y, r.y + want.y) << i;
        EXPECT_EQ(got.w, want.w) << i;
        EXPECT_EQ(got.h, want.h) << i;
    }
    // The index just past the last button gives null, which pins the number of buttons: a window
    // with one more than the table says fails here.
    EXPECT_EQ(window.Button(c.buttons), nullptr);
    const VxRect last = KinouButtonRect(c.kind, c.buttons - 1);
    EXPECT_EQ(last.x, c.last.x);
    EXPECT_EQ(last.y, c.last.y);
    EXPECT_EQ(last.w, c.last.w);
    window.Close();
}

void CheckAllWindows(VxPoint display) {
    // The window types differ, so each case builds its own and hands it to the template; the trace
    // names the kind, since the checks themselves are shared and their messages show only the
    // button index.
    for (const RectCase& c : kRectCases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        switch (c.kind) {
            case KinouWindowKind::System: {
                CTacKinouWin w;
                // Neither game data nor an owner is given: opening the window and reading its
                // rectangles must work without both.
                w.Init({&zngl::GetDefaultAllocator(), nullptr, 4096, 0x50000, nullptr});
                CheckOpenWindow(w, c, display);
                break;
            }
            case KinouWindowKind::Help: {
                CTacKinouSubWin_HelpMenu w;
                w.Init({&zngl::GetDefaultAllocator(), nullptr, 4096, 0x50000, nullptr});
                CheckOpenWindow(w, c, display);
                break;
            }
            case KinouWindowKind::Record: {
                CTacKinouSubWin_Record w;
                w.Init({&zngl::GetDefaultAllocator(), nullptr, 4096, 0x50000, nullptr});
                CheckOpenWindow(w, c, display);
                break;
            }
            case KinouWindowKind::Training: {
                CTacKinouSubWin_Training w;
                w.Init({&zngl::GetDefaultAllocator(), nullptr, 4096, 0x50000, nullptr});
                CheckOpenWindow(w, c, display);
                break;
            }
            // The data editor's menu of the family is the editors' own (tests/editor).
            case KinouWindowKind::Editor: break;
        }
    }
}

TEST_F(SystemWindowTest, TheFourWindowsAndTheirButtonsAreCentredAt1024x576) { CheckAllWindows({1024, 576}); }

class SystemWindowLargeTest : public SystemWindowTest {
protected:
    // The size has to be chosen in the constructor, because the base receives it before SetUp
    // opens the map.
    SystemWindowLargeTest() : SystemWindowTest(1920, 1200) {}
};
TEST_F(SystemWindowLargeTest, TheFourWindowsAndTheirButtonsAreCentredAt1920x1200) { CheckAllWindows({1920, 1200}); }

// ---- the enabled table -----------------------------------------------------------------------

TEST_F(SystemWindowTest, SaveLoadEditPracticeAndDemoFollowTheEnabledTable) {
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    std::filesystem::create_directories(folders.SaveFolder());
    struct Case {
        bool spectator;
        bool saveFile;
        int32_t editSetting;  // 0 on
        // Indexed by the button's number, the same numbers KinouButton gives: 2 is edit, 4
        // practice, 8 demo play and 10 back.
        std::array<bool, kKinouButtonCount> enabled;
    };
    // Three independent causes make up the rows. Spectator mode turns off buttons 0, 4 and 8; a
    // missing save file turns off 1; the edit setting at 1 turns off 2. The second row has all
    // three causes, so 0, 1, 2, 4 and 8 are off; the last has spectator mode alone, so 1 and 2 are
    // on again.
    const Case cases[] = {
        {false, false, 1, {true, false, false, true, true, true, true, true, true, true, true}},
        {true, false, 1, {false, false, false, true, false, true, true, true, false, true, true}},
        {false, true, 0, {true, true, true, true, true, true, true, true, true, true, true}},
        {true, true, 0, {false, true, true, true, false, true, true, true, false, true, true}},
    };
    const std::string save = folders.SaveFolder() + "/" + SaveSlotFileName(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.spectator << c.saveFile << c.editSetting);
        SetSpectatorMode(c.spectator);
        // One byte is enough, as the file is counted and not loaded here. The rows without a save
        // remove it again, since the folder is shared by the whole loop.
        if (c.saveFile) std::ofstream(save, std::ios::binary) << "x";
        else std::filesystem::remove(save);
        // Guards the row's premise: a save left in the folder, or a count that looks elsewhere,
        // would otherwise show up as a puzzling failure of the load button.
        ASSERT_EQ(CountSaveFiles() > 0, c.saveFile);
        GetGame().Record().Set(SysOption::InGameEditing, c.editSetting);
        CTacKinouWin w;
        w.Init(Record());
        w.Open();
        for (int32_t i = 0; i < kKinouButtonCount; ++i) {
            ASSERT_NE(w.Button(i), nullptr);
            EXPECT_EQ(w.Button(i)->IsEnabled(), c.enabled[static_cast<std::size_t>(i)]) << "button " << i;
        }
        w.Close();
    }
    // Spectator mode is shared by the program and the last row leaves it on.
    SetSpectatorMode(false);
}

// ---- load ---------------------------------------------------------------------------------

TEST_F(SystemWindowTest, LoadRunsWithSpectatorModeOffAndACancelGivesItBack) {
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    std::filesystem::create_directories(folders.SaveFolder());
    // A save file must exist before the window opens, or the load button is disabled and the click
    // below does nothing.
    std::ofstream(folders.SaveFolder() + "/" + SaveSlotFileName(0), std::ios::binary) << "x";
    ASSERT_GT(CountSaveFiles(), 0);
    SetSpectatorMode(true);
    // The flag starts as true, the failing value, so a load screen that never opens cannot pass
    // the check by default.
    bool seen = false, spectatorDuring = true;
    const VxPoint back = Centre(KinouWindowKind::System, static_cast<int32_t>(KinouButton::Back));
    // DoModal holds the test's own thread of control, so what happens while the load screen is up
    // is seen from this per-frame callback. `seen` makes it act once; without it each frame would
    // queue two more clicks.
    FrameScript script([&] {
        auto* load = dynamic_cast<CSavedataLoadDlg*>(display_.ModalView());
        if (!load || seen) return;
        seen = true;
        spectatorDuring = IsSpectatorMode();
        // Both delays count from the frame in which the load screen was first seen: the right
        // click at 300 cancels it, and the click at 900 reaches the Back button of the system
        // window underneath once the load screen has gone.
        ClickIn(300, 10, 10, 0, platform::MouseButton::Right);
        ClickIn(900, back.x, back.y);
    });
    ClickSystem(100, KinouButton::Load);
    EXPECT_EQ(RunSystemWindow(), kKinouBack) << "a cancelled load gives no result";
    EXPECT_TRUE(seen) << "the load screen opened";
    EXPECT_FALSE(spectatorDuring) << "spectator mode is off for the load screen";
    EXPECT_TRUE(IsSpectatorMode()) << "and back after the cancel";
    SetSpectatorMode(false);
}

// A global, so that the write hook, a lambda without captures, can count into it. The test sets it
// to 0 before the run.
int g_systemDataWrites = 0;

TEST_F(SystemWindowTest, TheSystemDataAreWrittenBeforeTheSaveScreenOpensAndACancelGivesNoResult) {
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    std::filesystem::create_directories(folders.SaveFolder());
    // The hooks are replaced as a whole set, so the earlier set is kept and put back at the end.
    const SystemDataHooks previous = GetSystemDataHooks();
    SystemDataHooks hooks;
    hooks.write = [](std::span<const uint8_t, sysrec::kSize>) { ++g_systemDataWrites; };
    SetSystemDataHooks(hooks);
    g_systemDataWrites = 0;
    // -1 stands for "save screen not seen yet" and also serves as the once-only guard in the
    // callback; a real count is 0 or more.
    int writesWhenOpen = -1;
    const VxPoint back = Centre(KinouWindowKind::System, static_cast<int32_t>(KinouButton::Back));
    FrameScript script([&] {
        auto* save = dynamic_cast<CSaveDlg*>(display_.ModalView());
        if (!save || writesWhenOpen >= 0) return;
        // The count is taken in the first frame that finds the save screen modal. A write made
        // only after the opening would leave 0 here, which is how the expected 1 proves the order.
        writesWhenOpen = g_systemDataWrites;
        ClickIn(300, 10, 10, 0, platform::MouseButton::Right);
        ClickIn(900, back.x, back.y);
    });
    ClickSystem(100, KinouButton::Save);
    EXPECT_EQ(RunSystemWindow(), kKinouBack) << "a cancelled save gives no result";
    EXPECT_EQ(writesWhenOpen, 1) << "the system data were written once, before the save screen";
    SetSystemDataHooks(previous);
}

// ---- results ---------------------------------------------------------------------------------

TEST_F(SystemWindowTest, EachActionGivesItsResult) {
    struct Case {
        const char* name;
        // Clicked in this order, 200 ms apart from 100 on. A click on a sub-window needs the click
        // that opens it before it in the list.
        std::vector<std::pair<KinouWindowKind, int32_t>> clicks;
        // Answers to the yes/no questions in the order they are asked: 1 is yes, 0 is no.
        std::vector<int> answers;
        int32_t result;
        std::vector<std::string> questions;
    };
    using K = KinouWindowKind;
    // A "no" or a sub-window's own back leaves the system window running, so those rows need a
    // last click on button 10 to end. In "quit no, then back" the click at 100 asks m5025 and gets
    // 0, and the one at 300 gives kKinouBack. A practice course answers 4 plus its index: course 2
    // gives 6.
    const Case cases[] = {
        {"back", {{K::System, 10}}, {}, kKinouBack, {}},
        {"start menu yes", {{K::System, 7}}, {1}, kKinouStartMenu, {"m5021"}},
        {"start menu no, then back", {{K::System, 7}, {K::System, 10}}, {0}, kKinouBack, {"m5021"}},
        {"demo play yes", {{K::System, 8}}, {1}, kKinouDemoPlay, {"m5024"}},
        {"quit yes", {{K::System, 9}}, {1}, kKinouQuit, {"m5025"}},
        {"quit no, then back", {{K::System, 9}, {K::System, 10}}, {0}, kKinouBack, {"m5025"}},
        {"practice 0", {{K::System, 4}, {K::Training, 0}}, {}, 4, {}},
        {"practice 1", {{K::System, 4}, {K::Training, 1}}, {}, 5, {}},
        {"practice 2", {{K::System, 4}, {K::Training, 2}}, {}, 6, {}},
        {"help back, then back", {{K::System, 6}, {K::Help, 3}, {K::System, 10}}, {}, kKinouBack, {}},
        {"records back, then back", {{K::System, 5}, {K::Record, 2}, {K::System, 10}}, {}, kKinouBack, {}},
        {"disabled edit, then back", {{K::System, 2}, {K::System, 10}}, {}, kKinouBack, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.entries.clear();
        // Answers are replaced and not appended, so one that an earlier case left unasked cannot
        // answer this case's question.
        messages.answers.assign(c.answers.begin(), c.answers.end());
        uint32_t at = 100;
        for (const auto& [kind, button] : c.clicks) {
            ClickAt(at, kind, button);
            at += 200;
        }
        const uint64_t before = messages.entries.size();
        EXPECT_EQ(RunSystemWindow(), c.result);
        EXPECT_EQ(Questions(), c.questions);
        (void)before;
        // Sub-windows and system window alike must come off the stack, leaving the map screen on
        // top; a window left behind would take the input of the next case.
        EXPECT_EQ(display_.ModalView(), static_cast<CView*>(map.get())) << "every window has left the modal stack";
        Step(4);
    }
}

TEST_F(SystemWindowTest, ARightClickAnywhereGivesBackWithTheCancelSound) {
    const VxRect w = KinouWindowRect(KinouWindowKind::System, DisplaySize());
    // Drops what was played before, so the cancel sound found below comes from this run. It is
    // searched for and not compared with the whole list, as other sounds may be played too.
    ClearSounds();
    ClickIn(100, w.x + 5, w.y + 5, 0, platform::MouseButton::Right);
    EXPECT_EQ(RunSystemWindow(), kKinouBack);
    const std::vector<int> sounds = Sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), kSoundCancel), sounds.end());
}

TEST_F(SystemWindowTest, QuestionsRunWithSpectatorModeOffAndGiveItBackOnNo) {
    SetSpectatorMode(true);
    // The question asked sees spectator mode off; no gives it back.
    struct Probe final : IMessageService {
        // One entry for each question, holding whether spectator mode was on while it was being
        // asked.
        std::vector<bool> seen;
        std::deque<int> answers;
        void ShowMessage(const char*, int, int) override {}
        void ShowMessageBySpeaker(const char*, const CPerson*) override {}
        void ShowMessageByPersonId(int, const char*) override {}
        // Records the mode at the moment of asking, then takes the next answer; with none left it
        // answers 0, no.
        int AskYesNo(const char*) override {
            seen.push_back(IsSpectatorMode());
            const int a = answers.empty() ? 0 : answers.front();
            if (!answers.empty()) answers.pop_front();
            return a;
        }
        void ShowMessageWithPicture(int, const char*) override {}
        // Forwarded, so a question put through a speaker is recorded and answered in the same way.
        int AskYesNoBySpeaker(const char* t, const CPerson*) override { return AskYesNo(t); }
        void SayInMessageWindow(const CPerson*, int, const char*, const char*, int, int) override {}
        void OpenRuleMessage() override {}
        void SayRuleMessage(int, const char*, const CPerson*) override {}
        void CloseRuleMessage() override {}
        int AskTwoChoices(const char*, const char*, const char*) override { return 0; }
        void ShowNoticeWindow(const char*) override {}
    } probe;
    // The probe is a local of this test, so the earlier service must be back in place before the
    // function ends.
    IMessageService* previous = SetMessageService(&probe);
    probe.answers = {0};
    ClickSystem(100, KinouButton::StartMenu);
    ClickSystem(300, KinouButton::Back);
    EXPECT_EQ(RunSystemWindow(), kKinouBack);
    EXPECT_TRUE(IsSpectatorMode()) << "no: spectator mode is back";
    // The "no" of the first run gave spectator mode back, so this second run starts with it on
    // again; the "yes" then leaves it off for good.
    probe.answers = {1};
    ClickSystem(100, KinouButton::Quit);
    EXPECT_EQ(RunSystemWindow(), kKinouQuit);
    EXPECT_FALSE(IsSpectatorMode()) << "yes: spectator mode stays off";
    EXPECT_EQ(probe.seen, (std::vector<bool>{false, false}));
    // Demo play is disabled in spectator mode: its click asks nothing.
    SetSpectatorMode(true);
    // Cleared so that the check for no questions looks at this run alone. Spectator mode had to be
    // set again just before, because the "yes" to quit left it off.
    probe.seen.clear();
    ClickSystem(100, KinouButton::DemoPlay);
    ClickSystem(300, KinouButton::Back);
    EXPECT_EQ(RunSystemWindow(), kKinouBack);
    EXPECT_TRUE(probe.seen.empty());
    SetMessageService(previous);
    SetSpectatorMode(false);
}

// Records the view under the pointer as the frame before the window's right click left it
// (the click itself makes the display look for the view under the pointer again).
class CProbeSystemWindow : public CTacKinouWin {
public:
    CView* hoveredAtRightClick = nullptr;
    CView* practiceButton = nullptr;
    // The base runs first, so the view kept is the one hovered at the end of that frame's work.
    void OnFrame(uint32_t elapsedMs) override {
        CTacKinouWin::OnFrame(elapsedMs);
        lastHovered_ = GetDisplayManager()->HoveredView();
    }

protected:
    // Both pointers are taken before the base handler runs, because that handler ends the window.
    // The test afterwards compares them as addresses and does not look through them.
    void OnRightClick() override {
        hoveredAtRightClick = lastHovered_;
        practiceButton = Button(static_cast<int32_t>(KinouButton::Practice));
        CTacKinouWin::OnRightClick();
    }

private:
    CView* lastHovered_ = nullptr;
};

TEST_F(SystemWindowTest, ThePracticeWindowRightClickedGivesNoResultAndTheHoveredButtonComesBack) {
    const VxPoint practice = Centre(KinouWindowKind::System, static_cast<int32_t>(KinouButton::Practice));
    // The practice window opens under a pointer that stays where it is, so the hover has to return
    // to the practice button without any mouse move.
    ClickIn(100, practice.x, practice.y);
    ClickIn(300, practice.x, practice.y, 0, platform::MouseButton::Right);  // on the practice window
    // On the system window, with no move: the hover is what the window gave back.
    InjectIn(500, MouseEvent(platform::EventType::MouseDown, practice.x, practice.y, platform::MouseButton::Right));
    // Press and release are injected by themselves at the same delay, in the order down, up.
    InjectIn(500, MouseEvent(platform::EventType::MouseUp, practice.x, practice.y, platform::MouseButton::Right));
    // The run is set up by hand, as RunSystemWindow would build a plain CTacKinouWin and not the
    // probe.
    ResetModalState();
    CProbeSystemWindow window;
    window.Init(Record());
    EXPECT_EQ(window.DoModal(), kKinouBack) << "the practice window gave no result";
    // Checked first, since two null pointers would count as equal in the comparison that follows.
    ASSERT_NE(window.hoveredAtRightClick, nullptr);
    EXPECT_EQ(window.hoveredAtRightClick, window.practiceButton)
        << "the practice button is highlighted again";
}

TEST_F(SystemWindowTest, ThePracticeWindowStartsWithItsFirstCourseHighlighted) {
    CTacKinouSubWin_Training training;
    training.Init(Record());
    training.Open();
    // No input has been queued: the highlight comes from the opening itself and not from the
    // pointer.
    EXPECT_EQ(display_.HoveredView(), training.Button(0));
    training.Close();
    // Closing without a choice leaves the window undecided. Choose then marks it decided and
    // stores the index, and does so even on a closed window.
    EXPECT_EQ(training.Decided(), 0);
    training.Choose(2);
    EXPECT_EQ(training.Decided(), 1);
    EXPECT_EQ(training.GetChoice(), 2);
}

TEST_F(SystemWindowTest, EscapeEndsEverySubWindowAndNotTheSystemWindow) {
    using K = KinouWindowKind;
    for (K kind : {K::Help, K::Record, K::Training}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Picks the system window's button that opens this kind of sub-window.
        ClickSystem(100, kind == K::Help ? KinouButton::Help : kind == K::Record ? KinouButton::Records
                                                                                 : KinouButton::Practice);
        KeyIn(300, platform::vk::Escape);
        KeyIn(400, platform::vk::Escape);  // the system window stays
        // Back still has to be clicked to end the run: the first Escape ends the sub-window, and
        // the second, meant for the system window, leaves that one open.
        ClickSystem(600, KinouButton::Back);
        EXPECT_EQ(RunSystemWindow(), kKinouBack);
    }
}

TEST_F(SystemWindowTest, TheProgramClosingDuringTheWaitReturnsMinusOne) {
    // No click is queued, so the wait can end only by the pump giving out after 30 frames, which
    // stands for the program closing.
    SetFrameBudget(30);
    EXPECT_EQ(RunSystemWindow(), -1);
    // The pump and the normal budget are restored here, so that frames can run again after the
    // simulated close.
    ResetMessagePump();
    SetFrameBudget(kFrameBudget);
    // A result stored before the close is what the window answers.
    CTacKinouWin window;
    window.Init(Record());
    // The loop is not run: the stored code alone is what Result must give.
    window.SetResult(kKinouQuit);
    EXPECT_EQ(window.Result(), kKinouQuit);
    ResetModalState();
}

TEST_F(SystemWindowTest, AClickDisablesTheWindowWhileItsActionRuns) {
    // The edit runner sees the window disabled.
    static CTacKinouWin* window = nullptr;
    // Statics, because the runner is a lambda without captures and can reach nothing else of this
    // test. They keep their values if the test is repeated, hence the fresh start below.
    static int calls = 0;
    static bool shownDuring = true;
    calls = 0;
    SetInGameEditorRunner([](CTacMainBase*, zngl::IMemoryAllocator*, CGameData*) {
        ++calls;
        // The disabled state is read as "not shown" from inside the action; once the runner has
        // returned it would be too late to see.
        shownDuring = window->IsShown();
    });
    // SetUp turned editing off, so it is turned on before the window opens; otherwise the edit
    // button would take no click.
    GetGame().Record().Set(SysOption::InGameEditing, 0);
    ClickSystem(100, KinouButton::Edit);
    // The second click shows that the window takes input again after the first action: `calls`
    // reaches 2 only if it was enabled once more.
    ClickSystem(300, KinouButton::Edit);
    ClickSystem(500, KinouButton::Back);
    ResetModalState();
    CTacKinouWin w;
    window = &w;
    w.Init(Record());
    EXPECT_EQ(w.DoModal(), kKinouBack);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(shownDuring);
    // The runner stays registered until TearDown, while `w` ends with this function.
    window = nullptr;
}

// ---- records ---------------------------------------------------------------------------------

TEST_F(SystemWindowTest, TheRecordListsRunTheDirectoryAndThePlanRecordsUnderTheirCodes) {
    lists.seen.clear();
    ClickSystem(100, KinouButton::Records);
    // The records window stays open between its lists, so both are run from one opening: buttons 0
    // and 1 each run a list, button 2 goes back, and the last click ends the system window.
    ClickAt(300, KinouWindowKind::Record, 0);
    ClickAt(500, KinouWindowKind::Record, 1);
    ClickAt(700, KinouWindowKind::Record, 2);
    ClickSystem(900, KinouButton::Back);
    EXPECT_EQ(RunSystemWindow(), kKinouBack);
    ASSERT_EQ(lists.seen.size(), 2u);
    EXPECT_EQ(lists.seen[0].code, 78);
    EXPECT_EQ(lists.seen[0].topScreenCode, 92);
    EXPECT_TRUE(lists.seen[0].encyclopedia) << "the directory runs in the encyclopedia's mode";
    EXPECT_EQ(lists.seen[1].code, 58);
    EXPECT_EQ(lists.seen[1].topScreenCode, 93);
    EXPECT_FALSE(lists.seen[1].encyclopedia);
    // -1 means no code is current, so each code added for a list was taken away again.
    EXPECT_EQ(GetListContextHolder().CurrentCode(), -1) << "the codes are removed after the lists";
}

// Keeps the records of each list it is asked for.
class CRowLists final : public IListSelectionService {
public:
    // One inner list for each call of Run, in call order. The pointers belong to the database,
    // which must still be there when a test reads them.
    std::vector<std::vector<const void*>> rows;
    // Copies the record pointers in the order offered and answers -1, without choosing a row.
    int Run(const ListSelectionRequest& request) override {
        std::vector<const void*> r;
        for (const ListItem& i : request.items) r.push_back(i.record);
        rows.push_back(std::move(r));
        return -1;
    }
};

TEST_F(SystemWindowTest, TheDirectoryLeavesOutTheSpecialOfficersAndThePlanRecordsAreSortedWithoutState3) {
    // Plan 0 takes state 3: it is left out.
    CHisaku* hidden = db->GetHisakuElement().GetHisaku(0);
    ASSERT_NE(hidden, nullptr);
    // The plan is changed before the lists run, so leaving it out must come from the filter on
    // this field.
    hidden->Set(HisakuField::hisakuCategory, 3);
    CRowLists rows;
    IListSelectionService* previous = SetListSelectionService(&rows);
    RunOfficerDirectory(*db);
    RunPlanRecords(*db);
    SetListSelectionService(previous);
    // Two calls are expected, so rows[0] is the officer directory and rows[1] the plan records;
    // the casts below depend on that order.
    ASSERT_EQ(rows.rows.size(), 2u);
    for (const void* r : rows.rows[0]) {
        const int32_t id = static_cast<const CPerson*>(r)->GetId();
        EXPECT_FALSE(id >= 750 && id <= 785) << id;
        EXPECT_FALSE(id >= 900 && id <= 1299) << id;
    }
    // An empty directory would pass the loop above without a single check.
    EXPECT_FALSE(rows.rows[0].empty());
    const std::vector<const void*>& plans = rows.rows[1];
    // With fewer than two plans the order check at the end would compare nothing.
    ASSERT_GE(plans.size(), 2u);
    EXPECT_EQ(std::find(plans.begin(), plans.end(), hidden), plans.end());
    const ColumnDescriptor* first = GetHisakuColumn(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->ascending, nullptr);
    // Compares each row with the one before it by the comparator of column 0. A result of 0 is
    // allowed, so plans that are equal in that column may stand side by side.
    for (std::size_t i = 1; i < plans.size(); ++i) {
        ListItem a, b;
        a.record = plans[i - 1];
        b.record = plans[i];
        EXPECT_LE(first->ascending(a, b), 0) << "rows " << i - 1 << " and " << i;
    }
}

// Every id of the officer records filled: the directory is its full set of candidates, the
// special ranges left out, in id order; with no officer at all no list opens.
TEST_F(SystemWindowTest, TheDirectoryOfEveryOfficerRecordAndOfNone) {
    CPersonElement& persons = db->GetPersonElement();
    // A name makes an unused record valid. Records that are valid already keep their own name, and
    // ids without a record are skipped.
    for (uint32_t id = 0; id < 1350; ++id)
        if (CPerson* p = persons.GetPerson(id); p && !p->IsValid()) p->SetText(PersonField::givenName, "x");
    CRowLists rows;
    IListSelectionService* previous = SetListSelectionService(&rows);
    RunOfficerDirectory(*db);
    ASSERT_EQ(rows.rows.size(), 1u);
    std::vector<int32_t> ids;
    for (const void* r : rows.rows[0]) ids.push_back(static_cast<const CPerson*>(r)->GetId());
    // The expected list is built by id from the two ranges left out: 750 + 114 + 50 = 914 ids.
    // Comparing whole vectors checks the order, gaps and duplicates together.
    std::vector<int32_t> want;
    for (int32_t id = 0; id < 1350; ++id)
        if (!(id >= 750 && id <= 785) && !(id >= 900 && id <= 1299)) want.push_back(id);
    EXPECT_EQ(ids, want) << "0-749, 786-899 and 1300-1349";
    // No officer: the directory asks for no list, and the holder keeps no code.
    for (uint32_t id = 0; id < 1350; ++id)
        if (CPerson* p = persons.GetPerson(id)) {
            // Both names are emptied, since sample officers may have either of them.
            p->SetText(PersonField::givenName, "");
            p->SetText(PersonField::familyName, "");
        }
    // Emptied so that a list opened by the second call would show; the expected -1 comes without
    // the service being asked.
    rows.rows.clear();
    EXPECT_EQ(RunOfficerDirectory(*db), -1);
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_EQ(GetListContextHolder().CurrentCode(), -1);
    SetListSelectionService(previous);
}

// "セーブ" through the save screen: the slot is written with the running game, result 0.
TEST_F(SystemWindowTest, ASaveFromTheWindowWritesTheRunningGameIntoTheSlot) {
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    std::filesystem::create_directories(folders.SaveFolder());
    // The game the save screen saves: the sample world.
    const CWorldBuilder builder(MapWorldOptions());
    // The save screen writes the program's own game data and not the fixture's `db`, so the sample
    // world is built there as well.
    builder.Build(GetGameData());
    GetGameData().ResetGameData();
    const uint64_t before = StateHash(GetGameData());
    constexpr int kSlot = 4;
    const std::string path = folders.SaveFolder() + "/" + SaveSlotFileName(kSlot);
    // Removed first, so that finding the file after the run proves this run wrote it.
    std::filesystem::remove(path);
    // Each flag lets its click be queued once, although the callback runs in many frames.
    bool pressed = false, decided = false;
    CSaveDlg* save = nullptr;
    FrameScript script([&] {
        // The comment dialog runs above the save screen.
        CView* modal = display_.ModalView();
        // The pointer is kept while the comment dialog is the modal view, because the save screen
        // is still open beneath it. With another view on top it is dropped, so a save screen that
        // has ended is not used through it.
        if (auto* shown = dynamic_cast<CSaveDlg*>(modal)) save = shown;
        else if (!dynamic_cast<CSaveImeDlg*>(modal)) save = nullptr;
        if (!save || !save->IsOpen()) return;
        // The comment dialog is looked at first: when it is up, its decide button is the next
        // step. The slot is clicked only without that dialog and while the save screen is not
        // busy, so the click is not lost.
        if (CSaveImeDlg* comment = save->CommentDialog()) {
            if (decided) return;
            decided = true;
            const VxRect r = comment->DecideButton().GetAbsoluteRect();
            ClickIn(200, r.x + r.w / 2, r.y + r.h / 2);
        } else if (!pressed && !save->IsBusy()) {
            pressed = true;
            const VxRect r = save->Pages().SlotButton(kSlot).GetAbsoluteRect();
            ClickIn(200, r.x + r.w / 2, r.y + r.h / 2);
        }
    });
    ClickSystem(100, KinouButton::Save);
    EXPECT_EQ(RunSystemWindow(), kKinouSaved);
    EXPECT_TRUE(decided) << "the comment was accepted";
    ASSERT_TRUE(std::filesystem::exists(path)) << "the slot is written";
    // The slot holds the running game: its body is what a save of the same game writes (the
    // load of a saved game giving it back is walked in the program).
    EXPECT_EQ(StateHash(GetGameData()), before) << "saving changed nothing";
    // A second save of the unchanged game, made directly into the next slot, gives the bytes to
    // compare with. The hash check before it makes sure both saves start from the same state.
    ASSERT_EQ(SaveGameToSlot(kSlot + 1), SaveSlotResult::Ok);
    const auto bytes = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::vector<char> fromWindow = bytes(path);
    const std::vector<char> direct = bytes(folders.SaveFolder() + "/" + SaveSlotFileName(kSlot + 1));
    ASSERT_GT(fromWindow.size(), kSaveHeaderBytes);
    // Equal sizes are asserted first because std::equal with three iterators reads as many bytes
    // from the second file as the first one has.
    ASSERT_EQ(fromWindow.size(), direct.size());
    // The comparison starts after the header in both files, so only the game's body decides; the
    // size check above keeps these start positions inside the data.
    EXPECT_TRUE(std::equal(fromWindow.begin() + kSaveHeaderBytes, fromWindow.end(), direct.begin() + kSaveHeaderBytes))
        << "the game's blocks";
}

// ---- the skins held by the main screen -------------------------------------------------------

// The screen with the system window opened over it and its first frame drawn.
std::vector<uint32_t> ShownWithSystemWindow(CVexorDisplayManager& display, const KinouWindowRecord& record) {
    // Opens the window without a modal loop, draws one frame and returns a copy of the back
    // buffer. Rows are copied one by one: the step between them is `pitch`, but only `width`
    // pixels are taken, so padding never enters a comparison. Without a back buffer the result is
    // empty.
    CTacKinouWin window;
    window.Init(record);
    window.Open();
    display.DrawFrame();
    const CVexorSurface* back = display.BackBuffer();
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; back && y < back->height; ++y)
        pixels.insert(pixels.end(), back->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(back->pitch),
                      back->pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(back->pitch) +
                          static_cast<std::size_t>(back->width));
    window.Close();
    // Draws the screen again without the window, so the next call starts from a clean picture.
    display.DrawFrame();
    return pixels;
}

// The main screen holds the widget skins' sets from the first system window opened over it
// until its parts go (setting the screen up unpacks none of them), so that its later windows
// open without unpacking their skins again: the screen they show is the one of skins loaded
// for the window alone.
TEST_F(SystemWindowTest, TheSkinsTheMainScreenHoldsShowTheWindowAsSkinsLoadedForItAlone) {
    // The reference count of image set 6 serves as the sign of whether the widget skins are held.
    EXPECT_EQ(GetImageSetRefCount(6), 0) << "the screen's set-up unpacks no skins";
    // The window alone (no main screen under it): the skins go with it.
    KinouWindowRecord alone = Record();
    // Without an owner nothing but the window holds the skins, so the count must be back at 0
    // after it closes.
    alone.owner = nullptr;
    const std::vector<uint32_t> shownAlone = ShownWithSystemWindow(display_, alone);
    EXPECT_EQ(GetImageSetRefCount(6), 0);
    // Over the screen: the first opening has the screen hold the skins, the second finds them
    // unpacked.
    const std::vector<uint32_t> first = ShownWithSystemWindow(display_, Record());
    EXPECT_GE(GetImageSetRefCount(6), 1) << "the main screen holds the skins after its first window";
    const std::vector<uint32_t> again = ShownWithSystemWindow(display_, Record());
    // Two empty pictures would compare as equal, so a missing back buffer is ruled out first.
    ASSERT_FALSE(shownAlone.empty());
    EXPECT_TRUE(shownAlone == first) << "the first opening over the screen";
    EXPECT_TRUE(shownAlone == again) << "an opening with the skins unpacked before";
    EXPECT_GE(GetImageSetRefCount(6), 1);
    // The screen's parts released: the skins go with them.
    map.reset();
    // Back to 0 shows that the screen's hold was the last one; the windows opened over it left
    // none behind.
    EXPECT_EQ(GetImageSetRefCount(6), 0);
}

// ---- the dimming -----------------------------------------------------------------------------

TEST_F(SystemWindowTest, TheDimmingNestsWithTheVersionWindowAndFadesBackAtTheOuterClose) {
    // One effect is shared by the windows of the family. Each opening adds to its nest count and
    // each closing takes one away; the level fades back only when the count reaches 0.
    CVexorScreenEffect* dim = KinouDimEffect();
    ASSERT_NE(dim, nullptr);
    CTacKinouWin system;
    system.Init(Record());
    system.Open();
    EXPECT_EQ(dim->NestCount(), 1);
    EXPECT_EQ(dim->TargetLevel(), kKinouDimLevel);
    // One below the window's own 0x50000, that is 0x4FFFF, which sets the dimming apart from the
    // window it belongs to.
    EXPECT_EQ(dim->Priority(), 0x50000 - 1);
    {
        // Opened over the system window with a priority one nesting step higher, so the count goes
        // 1, 2, 1 while the target level stays the same.
        CTacVersionInfo version;
        version.Init({&zngl::GetDefaultAllocator(), db.get(), 4096, 0x50000 + kKinouNestStep});
        version.Open();
        EXPECT_EQ(dim->NestCount(), 2);
        version.Close();
        EXPECT_EQ(dim->NestCount(), 1);
        EXPECT_EQ(dim->TargetLevel(), kKinouDimLevel) << "no fade back while the system window is open";
    }
    system.Close();
    EXPECT_EQ(dim->NestCount(), 0);
    EXPECT_EQ(dim->TargetLevel(), dim->StartLevel()) << "the outer close fades back";
}


// ---- the window's field made opaque ----------------------------------------------------------

// Every pixel of alpha 0xC0 and up becomes opaque with its colour kept; the others, and the
// padding columns past the width, stay as they were.
TEST(WindowFieldOpaqueTest, NearlyOpaquePixelsBecomeOpaqueAndTheRestStays) {
    // The values stand close around the limit: 0xBFFFFFFF must stay as it is, while 0xC0000000
    // becomes 0xFF000000. Colours differ from word to word, so a lost or mixed colour byte shows.
    const uint32_t words[] = {0x00000000u, 0x10203040u, 0x7F112233u, 0xBFFFFFFFu, 0xC0000000u, 0xC0A1B2C3u,
                              0xC1010203u, 0xFE445566u, 0xFF778899u, 0x80FFFFFFu, 0xBF000000u, 0xFFFFFFFFu};
    constexpr std::size_t kWords = std::size(words);
    // Widths from a single pixel to 64, four of them odd, so that rows of uneven length are
    // handled to their last pixel.
    for (const int32_t width : {1, 5, 13, 37, 64}) {
        CVexorSurface s;
        ASSERT_TRUE(s.Create(width, 3, &zngl::GetDefaultAllocator()));
        std::vector<uint32_t> before;
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.pitch; ++x) {
                // 7 and 12 share no factor, so 12 neighbouring pixels of a row meet all 12 words,
                // and the 5 shifts the start in each row. At width 1 the three rows still give
                // words 0, 5 and 10: 0x00000000, 0xC0A1B2C3 and 0xBF000000.
                const uint32_t w = words[static_cast<std::size_t>(x * 7 + y * 5) % kWords];
                s.pixels[y * s.pitch + x] = w;
                before.push_back(w);
            }
        // Set beforehand, so that finding it cleared afterwards is the work of the call.
        s.flags |= kSurfaceShown;
        MakeWindowFieldOpaque(&s);
        EXPECT_EQ(s.flags & kSurfaceShown, 0) << "the surface counts as written";
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.pitch; ++x) {
                const uint32_t was = before[static_cast<std::size_t>(y * s.pitch + x)];
                // Inside the width, an alpha of 0xC0 or more is filled up by the OR and the colour
                // stays: 0xC0A1B2C3 becomes 0xFFA1B2C3. The same word in a padding column is
                // expected unchanged.
                const uint32_t want = x < width && (was >> 24) >= 0xC0u ? (was | 0xFF000000u) : was;
                ASSERT_EQ(s.pixels[y * s.pitch + x], want) << "width " << width << " at " << x << ", " << y;
            }
    }
    MakeWindowFieldOpaque(nullptr);  // nothing to do, no fault
}

}  // namespace
