// A person starting a game: the program's services on the headless video backend over the
// sample data, its input given by a script under the virtual clock. From the start-up (the
// logos' stand-in of a headless run) through the title, the main menu's new-game entry, the
// scenario cards, the ruler list, the configuration and the start confirmation to the first
// month of a player game: the new game's events are clicked through and the player's turn
// waits on his force map, the chosen force the only player force, the given seed the game's
// salt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/ProgramServices.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Force.h"
#include "engine/SafeAllocators.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/MessagePump.h"
#include "frame/Startup.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/InputEvent.h"
#include "platform/Platform.h"
#include "tests/app/ProgramFolders.h"
#include "tests/app/ScriptedPerson.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/turn/PlayerTurn.h"
#include "startup/flow/ButtonMenu.h"
#include "startup/flow/CollaboPages.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/ScreenResolution.h"
#include "editor/UserData.h"
#include "frame/DisplayMode.h"
#include "frame/system/Settings.h"
#include "frame/system/SystemRecord.h"
#include "tests/app/ViewPoint.h"
#include "startup/flow/MenuHost.h"
#include "startup/flow/NewGame.h"
#include "startup/screens/ScenarioSelection.h"
#include "startup/screens/StartConfirmation.h"
#include "startup/screens/StartupTitle.h"
#include "events/flow/EventManager.h"
#include "frame/MainWindow.h"
#include "frame/system/Paths.h"
#include "startup/screens/LoadDialog.h"
#include "startup/SaveSlots.h"
#include "data/files/StateHash.h"
#include "tests/FileBytes.h"
#include "ui/widgets/Windows.h"
#include "ui/ListSelection.h"
#include "ui/ListContextHolder.h"
#include "ui/lists/ListBox.h"
#include "ui/MessageService.h"
#include "graphics/messages/MessageStore.h"
#include "data/records/City.h"
#include "strategy/month/MonthEnd.h"
#include "strategy/screen/SystemWindow.h"
#include "graphics/sprite/SpriteScreen.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSeed = 4321;

// A person's click on a view where it takes the click: a point of the view on the display
// where the view in front is the view itself. False (nothing clicked) when there is none.
bool ClickWhereItTakes(CView& v) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (!d || !v.IsShown()) return false;
    const VxPoint p = programwalk::PointTakingClicks(&v);
    CView* root = d->ModalView() ? d->ModalView() : d->TopView();
    if (p.x < 0 || p.y < 0 || p.x >= d->Width() || p.y >= d->Height() || !root || root->FindViewAt(p) != &v)
        return false;
    programwalk::ScriptedPerson::ClickAt(p);
    return true;
}
std::string SizeName(VxPoint size) { return std::to_string(size.x) + "x" + std::to_string(size.y); }

class StartupWalk : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = programwalk::StartProgramInFolders("vexor-startwalk");
        ASSERT_EQ(RunStartup(), 0);
        started_ = true;
        ShowFirstScreen();
        SetNewGameSeed(kSeed);
    }
    void TearDown() override {
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        SetListSelectionService(previousLists_);
        SetNewGameSeed(-1);
        if (started_) {
            StopProgramServices();
            RunShutdown();
        }
        platform::Stop();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    static void Frame(void* user, uint32_t) { static_cast<StartupWalk*>(user)->Step(); }
    void Click(const VxRect& r) {
        auto* video = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
        if (!video) return;
        const int32_t x = r.x + r.w / 2, y = r.y + r.h / 2;
        const uint32_t now = platform::NowMs();
        platform::Event e;
        e.type = platform::EventType::MouseMove, e.x = x, e.y = y;
        video->InjectEventAt(now, e);
        e.type = platform::EventType::MouseDown, e.button = platform::MouseButton::Left;
        video->InjectEventAt(now, e);
        e.type = platform::EventType::MouseUp;
        video->InjectEventAt(now + 16, e);
    }
    // The script: one action per screen, once it has settled.
    // One frame of a script: the clock moved on; the modal view once it has settled and
    // nothing was done on it yet (null otherwise).
    CView* SettledModal() {
        ++frames_;
        // The program's fades and pauses wait for the clock, which only this thread's sleeps
        // move: each frame moves it on by one frame, as a display's pace would.
        platform::AdvanceVirtualClock(16);
        CVexorDisplayManager* d = GetDisplayManager();
        CView* modal = d ? d->ModalView() : nullptr;
        if (modal != current_) {
            current_ = modal;
            settle_ = 0;
            acted_ = false;
        }
        if (acted_ || ++settle_ < 40) return nullptr;
        return modal;
    }
    void Step() {
        // (The clock moves on in these frames too, as in SettledModal's.)
        const bool answered = person_.AnswerWaits();
        IForceMap* waiting = answered ? nullptr : GetWaitingPlayerScreen();
        if (answered || waiting) platform::AdvanceVirtualClock(16);
        if (answered) return;
        if (waiting) {
            // The player's turn waits for him on his own force map: the walk ends.
            if (auto* map = dynamic_cast<CForceMap*>(waiting); map && map->PlayerTurn() == 1) playerMap_ = true;
            return RequestQuit();
        }
        CView* modal = SettledModal();
        if (!modal) return;
        if (dynamic_cast<CStartupTitleDialog*>(modal)) {
            ++titles_;
            acted_ = true;
            // The title after the last game wanted: the walk ends.
            if (titles_ > gamesWanted_) {
                RequestQuit();
                return;
            }
            Click({400, 300, 2, 2});
        } else if (auto* host = dynamic_cast<CVexOpeningStartAnimeDialog*>(modal)) {
            if (!host->HasView() || host->View().GetState() != -1 || host->View().IsBusy()) return;
            acted_ = true;
            Click(host->View().Entry(1).GetAbsoluteRect());
        } else if (auto* scenario = dynamic_cast<CVexOpeningScenarioSelectionDialog*>(modal)) {
            if (scenario->View().ScenarioCount() == 0 || scenario->View().IsFading()) return;
            acted_ = true;
            Click(scenario->View().Card(0).GetAbsoluteRect());
            scenarioChosen_ = scenario->View().Records()[static_cast<size_t>(scenario->View().FirstVisible())].info.number;
        } else if (auto* config = dynamic_cast<CStartupConfigurationDlg*>(modal)) {
            acted_ = true;
            ++configurations_;
            Click(config->StandardButton(CStartupBaseDialog::kFirst)->GetAbsoluteRect());
        } else if (auto* confirm = dynamic_cast<CStartupConfirmationDialog*>(modal)) {
            acted_ = true;
            confirmedForce_ = confirm->ForceId();
            Click(confirm->StandardButton(CStartupBaseDialog::kFirst)->GetAbsoluteRect());
        }
    }
    static void RequestQuit() { SetQuitAfterFrames(1); }
    // Plays from the start-up until the program quits, `frame` called every frame and the
    // scenario's force list answered with its first force. A walk run before in this process
    // ended by quitting: its frame limit and quit go first.
    void PlayWithTheFirstForce(void (*frame)(void*, uint32_t)) {
        SetFrameSlot(FrameSlot::PeerToPeer, frame, this);
        ASSERT_EQ(StartUpGame(), 0);
        walkLists_.script.push_back({false, {2}});
        previousLists_ = SetListSelectionService(&walkLists_);
        SetQuitAfterFrames(30000);
        ResetMessagePump();
        RunGameMain();
    }

    fs::path root_;
    bool started_ = false;
    IListSelectionService* previousLists_ = nullptr;
    CScriptedListSelectionService walkLists_;
    CView* current_ = nullptr;
    int settle_ = 0;
    bool acted_ = false;
    int frames_ = 0;
    int titles_ = 0;
    int gamesWanted_ = 1;  // games started from the title before the walk quits
    int configurations_ = 0;
    int32_t scenarioChosen_ = -1;
    int32_t confirmedForce_ = -1;
    bool playerMap_ = false;
    programwalk::ScriptedPerson person_;
};

TEST_F(StartupWalk, FromTheTitleThroughTheSetUpToTheFirstMonthOfAPlayerGame) {
    SetFrameSlot(FrameSlot::PeerToPeer, &StartupWalk::Frame, this);
    ASSERT_EQ(StartUpGame(), 0);
    // The ruler list answers from a script: the third force of the list.
    CScriptedListSelectionService lists;
    lists.script.push_back({false, {2}});
    previousLists_ = SetListSelectionService(&lists);
    SetQuitAfterFrames(20000);
    RunGameMain();
    EXPECT_EQ(titles_, 1) << "the title, then the game";
    EXPECT_TRUE(playerMap_) << "the player's turn waited on his force map";
    // The set-up's one list is the force list; the first month may show the game's own
    // lists after it (another force's new city technologies, for reading).
    ASSERT_GE(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 43) << "the force list";
    EXPECT_EQ(lists.seen[0].topScreenCode, 55);
    for (std::size_t i = 1; i < lists.seen.size(); ++i) EXPECT_NE(lists.seen[i].code, 43) << "the force list once";
    EXPECT_EQ(configurations_, 1);
    ASSERT_GE(confirmedForce_, 0) << "the confirmation showed the chosen force";
    CGameData& db = GetGameData();
    for (uint32_t f = 0; f < 40; ++f) {
        if (const CForce* force = db.GetForceElement().GetForce(f); force && force->IsValid()) {
            EXPECT_EQ(force->Get(ForceField::isPlayer) != 0, static_cast<int32_t>(f) == confirmedForce_) << f;
        }
    }
    EXPECT_EQ(db.GetProgress(ProgressField::gameSalt), kSeed);
    EXPECT_EQ(GetGame().GetScenarioNumber(), scenarioChosen_);
    // The new game's greeting was played on the screen and asked its question: the person's
    // answer (the second) is what the game keeps.
    EXPECT_EQ(GetEventFlag(db, 1), 1) << "the greeting played";
    EXPECT_EQ(GetEventCounter(db, 0), 2) << "the second answer reached the game";
    std::ifstream log(root_ / "state" / "Vexor.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str().find("no player turn is installed"), std::string::npos) << "the turn walk took the game";
}


// ---- the title's load and quit entries ----
// A person who looks at the load screen, backs out, then quits, at 1920x1200 and 1024x576,
// each button clicked where it takes his click: "Load" opens the load screen and backing out of
// it shows the title again; "quit" asks, a no keeps the program at the main menu and a yes ends
// it. Every start-up dialog he meets has its surface to draw on, and the load screen's slots
// their pictures.
class TitleEntriesWalk : public StartupWalk, public ::testing::WithParamInterface<VxPoint> {
protected:
    static void Frame(void* user, uint32_t) { static_cast<TitleEntriesWalk*>(user)->Script(); }
    // Clicks the view where it takes the click; one out of reach is noted instead.
    void Press(CView& v, const char* name) {
        if (ClickWhereItTakes(v)) acted_ = true;
        else unreachable_.push_back(name);
    }
    void Script() {
        CView* modal = SettledModal();
        if (!modal) return;
        if (auto* dialog = dynamic_cast<CStartupBaseDialog*>(modal); dialog && !dialog->AreaSurface() && !acted_)
            unreachable_.push_back(std::string(typeid(*dialog).name()) + " has no surface to draw on");
        if (dynamic_cast<CStartupTitleDialog*>(modal)) {
            acted_ = true;
            ++titles_;
            Click({400, 300, 2, 2});
        } else if (auto* host = dynamic_cast<CVexOpeningStartAnimeDialog*>(modal)) {
            if (!host->HasView() || host->View().GetState() != -1 || host->View().IsBusy()) return;
            // The first host: the load entry; later ones: quit.
            Press(host->View().Entry(loads_ == 0 ? 0 : 5), "main menu entry");
            if (acted_) ++hosts_;
        } else if (auto* load = dynamic_cast<CSavedataLoadDlg*>(modal)) {
            // The slots of the page shown have their pictures.
            for (int i = 0; i < kSlotsPerPage; ++i) {
                const int slot = load->View().Pages().CurrentPage() * kSlotsPerPage + i;
                if (!load->View().Pages().SlotButton(slot).GetStateSurface(0))
                    unreachable_.push_back("load slot " + std::to_string(slot) + " has no picture");
            }
            Press(*load->StandardButton(CStartupBaseDialog::kSecond), "load screen back");
            if (acted_) ++loads_;
        } else if (auto* question = dynamic_cast<CYNWindow*>(modal)) {
            if (!question->YesButton().IsShown()) return;
            Press(questions_ == 0 ? static_cast<CView&>(question->NoButton()) : question->YesButton(), "quit answer");
            if (acted_) ++questions_;
        }
    }
    std::vector<std::string> unreachable_;
    int hosts_ = 0;
    int loads_ = 0;
    int questions_ = 0;
};

TEST_P(TitleEntriesWalk, LoadOpensTheLoadScreenAndQuitAsksThenEndsTheProgram) {
    ASSERT_TRUE(ChangeDisplayMode(GetParam().x, GetParam().y, 0));
    // One file in the save folder: the load entry is offered.
    const std::string saves = ToNativePath(GetPathKindFolder(kPathSave));
    ASSERT_FALSE(saves.empty());
    fs::create_directories(saves);
    std::ofstream(fs::path(saves) / "SaveDat_00.vxr") << "not a saved game";
    // A walk run before in this process ended by quitting: its frame limit and quit go first.
    constexpr int kFrameLimit = 20000;
    SetQuitAfterFrames(kFrameLimit);
    ResetMessagePump();
    SetFrameSlot(FrameSlot::PeerToPeer, &TitleEntriesWalk::Frame, this);
    ASSERT_EQ(StartUpGame(), 0);
    RunGameMain();
    EXPECT_LT(frames_, kFrameLimit) << "the program ended by the quit entry, not by the frame limit";
    EXPECT_EQ(loads_, 1) << "the load screen";
    EXPECT_EQ(titles_, 2) << "the title, and again after backing out of the load screen";
    EXPECT_EQ(questions_, 2) << "no, then yes";
    EXPECT_EQ(hosts_, 3) << "load, quit answered no, quit answered yes";
    EXPECT_TRUE(unreachable_.empty()) << ::testing::PrintToString(unreachable_);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, TitleEntriesWalk, ::testing::Values(VxPoint{1920, 1200}, VxPoint{1024, 576}),
                         [](const auto& info) { return SizeName(info.param); });

// A person loads from the title at both display sizes a save that is listed but cannot be
// loaded (its body was changed on disk): its slot is clicked, the load is refused and said in
// the message window, which he clicks away where it takes his click; the title comes again
// with the game data as they were, and quit with a yes ends the program.
class TitleLoadRefusalWalk : public StartupWalk, public ::testing::WithParamInterface<VxPoint> {
protected:
    static constexpr int kSlot = 4;
    static void Frame(void* user, uint32_t) { static_cast<TitleLoadRefusalWalk*>(user)->Script(); }
    void Press(CView& v, const char* name) {
        if (ClickWhereItTakes(v)) acted_ = true;
        else unreachable_.push_back(name);
    }
    void Script() {
        if (programwalk::ScriptedPerson::MessageWaits()) {
            platform::AdvanceVirtualClock(16);
            if (++messageSettle_ < 40) return;
            messageSettle_ = -1000;
            if (ClickWhereItTakes(*GetMessageWindow())) ++said_;
            else unreachable_.push_back("the message window");
            return;
        }
        messageSettle_ = 0;
        CView* modal = SettledModal();
        if (!modal) return;
        if (dynamic_cast<CStartupTitleDialog*>(modal)) {
            acted_ = true;
            if (++titles_ == 2) hashAtSecondTitle_ = StateHash(GetGameData());
            Click({400, 300, 2, 2});
        } else if (auto* host = dynamic_cast<CVexOpeningStartAnimeDialog*>(modal)) {
            if (!host->HasView() || host->View().GetState() != -1 || host->View().IsBusy()) return;
            Press(host->View().Entry(loads_ == 0 ? 0 : 5), "main menu entry");
        } else if (auto* load = dynamic_cast<CSavedataLoadDlg*>(modal)) {
            if (load->View().Scan().index[kSlot] != kSlot) unreachable_.push_back("the damaged save is not listed");
            hashAtLoad_ = StateHash(GetGameData());
            Press(load->View().Pages().SlotButton(kSlot), "the damaged save's slot");
            if (acted_) ++loads_;
        } else if (auto* question = dynamic_cast<CYNWindow*>(modal)) {
            if (!question->YesButton().IsShown()) return;
            Press(question->YesButton(), "quit answer");
        }
    }
    std::vector<std::string> unreachable_;
    int loads_ = 0, said_ = 0, messageSettle_ = 0;
    uint64_t hashAtLoad_ = 0, hashAtSecondTitle_ = 1;
};

TEST_P(TitleLoadRefusalWalk, ADamagedSaveIsRefusedAndSaidAndTheTitleComesAgain) {
    ASSERT_TRUE(ChangeDisplayMode(GetParam().x, GetParam().y, 0));
    constexpr int kFrameLimit = 20000;
    SetQuitAfterFrames(kFrameLimit);
    ResetMessagePump();
    SetFrameSlot(FrameSlot::PeerToPeer, &TitleLoadRefusalWalk::Frame, this);
    ASSERT_EQ(StartUpGame(), 0);
    // A save of the data the start-up loaded, its body changed on disk.
    ASSERT_EQ(SaveGameToSlot(kSlot), SaveSlotResult::Ok);
    const fs::path file = fs::path(ToNativePath(GetPathKindFolder(kPathSave))) / SaveSlotFileName(kSlot);
    std::vector<uint8_t> bytes = testfiles::ReadAll(file.string());
    ASSERT_GT(bytes.size(), 1000u);
    bytes[bytes.size() / 2] ^= 0x40;
    testfiles::WriteAll(file.string(), bytes);
    RunGameMain();
    EXPECT_LT(frames_, kFrameLimit) << "the program ended by the quit entry, not by the frame limit";
    EXPECT_EQ(loads_, 1) << "the damaged save's slot was clicked";
    EXPECT_EQ(said_, 1) << "the refusal was said in the message window";
    EXPECT_EQ(titles_, 2) << "the title, and again after the refusal";
    EXPECT_EQ(hashAtSecondTitle_, hashAtLoad_) << "the game data as they were";
    EXPECT_TRUE(unreachable_.empty()) << ::testing::PrintToString(unreachable_);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, TitleLoadRefusalWalk, ::testing::Values(VxPoint{1920, 1200}, VxPoint{1024, 576}),
                         [](const auto& info) { return SizeName(info.param); });
// ---- end of the title's load and quit entries ----

// ---- the title's option and edit menus ----
// A person who looks round the title's menus at one display size, every button clicked where
// it takes his click (on the display, under nothing else): the option menu's collaboration
// menu (its three pages, each page's character page, and the book page), its achievement
// menu (the officer directory and the secret-plan records, each list backed out of), the
// promotion page (its first visit's notice clicked away) and the configuration, where he
// clicks every tab, sets the edit reflection to the officer edits only and, on the system page, changes
// the screen to a window of the other size; the option menu comes back into the
// configuration at the new size, where he accepts. Then the edit menu, backed out of, and
// quit with a yes. What he set is what the program keeps.
class TitleMenusWalk : public StartupWalk, public ::testing::WithParamInterface<VxPoint> {
protected:
    static void Frame(void* user, uint32_t) { static_cast<TitleMenusWalk*>(user)->Script(); }
    // Clicks the view where it takes the click; a view out of reach is noted instead.
    void Press(CView& v, const std::string& name) {
        if (!ClickWhereItTakes(v)) {
            const CVexorDisplayManager* d = GetDisplayManager();
            unreachable_.push_back(name + " at " + SizeName({d->Width(), d->Height()}));
            return;
        }
        acted_ = true;
    }
    void Back(CStartupBaseDialog& dialog, const std::string& name) {
        if (CVexorNarButton* b = dialog.StandardButton(CStartupBaseDialog::kSecond)) Press(*b, name + " back");
        else unreachable_.push_back(name + " has no back button");
    }
    void Script() {
        // The quit question: yes.
        if (CYNWindow* q = programwalk::ScriptedPerson::OpenQuestion()) {
            platform::AdvanceVirtualClock(16);
            if (!q->YesButton().IsShown() || ++questionSettle_ < 40) return;
            questionSettle_ = -1000;
            Press(q->YesButton(), "quit question yes");
            ++questions_;
            return;
        }
        if (person_.AnswerWaits()) {
            platform::AdvanceVirtualClock(16);
            return;
        }
        CView* modal = SettledModal();
        if (!modal) {
            // A dialog that stays in front after his click (a tab, a choice): his next step
            // once it has settled again.
            if (acted_ && modal_ == current_ && ++sinceAct_ >= 90) {
                acted_ = false;
                settle_ = 0;
            }
            if (modal_ != current_) modal_ = current_, sinceAct_ = 0;
            return;
        }
        sinceAct_ = 0;
        modal_ = modal;
        // Every start-up dialog he meets draws over a surface of the display's size.
        if (auto* dialog = dynamic_cast<CStartupBaseDialog*>(modal); dialog && !dialog->AreaSurface())
            unreachable_.push_back(std::string(typeid(*dialog).name()) + " has no surface to draw on");
        if (dynamic_cast<CStartupTitleDialog*>(modal)) {
            acted_ = true;
            Click({400, 300, 2, 2});
        } else if (auto* host = dynamic_cast<CVexOpeningStartAnimeDialog*>(modal)) {
            if (!host->HasView() || host->View().GetState() != -1 || host->View().IsBusy()) return;
            // The option menu, the edit menu, then quit.
            static constexpr int kHostPlan[] = {4, 3, 5};
            if (hostVisits_ < 3) Press(host->View().Entry(kHostPlan[hostVisits_]), "main menu entry");
            if (acted_) ++hostVisits_;
        } else if (auto* menu = dynamic_cast<CStartupButtonMenuDialog*>(modal)) {
            if (menu->Fade().IsRunning() || menu->FadingOut()) return;
            MenuStep(*menu);
        } else if (auto* page = dynamic_cast<CStartupCollaboBaseDialog*>(modal)) {
            // Each page: its character page first, then back.
            if (charaSeen_ <= pagesSeen_) {
                Press(page->View().CharaButton(), "collaboration character button");
            } else {
                Back(*page, "collaboration page");
                if (acted_) ++pagesSeen_;
            }
        } else if (auto* chara = dynamic_cast<CStartupCollaboBaseCharaDialog*>(modal)) {
            Back(*chara, "character page");
            if (acted_) ++charaSeen_;
        } else if (auto* promotion = dynamic_cast<CStartupCelvantorDialog*>(modal)) {
            Back(*promotion, "promotion page");
            if (acted_) ++promotionSeen_;
        } else if (auto* book = dynamic_cast<CStartupFenmarrowDialog*>(modal)) {
            Back(*book, "book page");
            if (acted_) ++bookSeen_;
        } else if (auto* list = dynamic_cast<CScreenResolution*>(modal)) {
            ResolutionStep(*list);
        } else if (auto* config = dynamic_cast<CStartupConfigurationDlg*>(modal)) {
            ConfigurationStep(*config);
        }
    }
    void MenuStep(CStartupButtonMenuDialog& menu) {
        const std::string name = menu.Layout().name;
        int& step = menuSteps_[name];
        // The entries' buttons in the order he presses them, then back (-1).
        std::vector<int> plan;
        if (name == "option") plan = {1, 0, 2, 4};
        else if (name == "collabo") plan = {0, 1, 2, 3};
        else if (name == "achievement") plan = {0, 1};
        if (name == "edit") {
            for (int i = 0; i < menu.ButtonCount(); ++i) editShown_ += menu.Button(i).IsShown() ? 1 : 0;
        }
        if (static_cast<std::size_t>(step) < plan.size()) {
            Press(menu.Button(plan[static_cast<std::size_t>(step)]), name + " entry " + std::to_string(plan[static_cast<std::size_t>(step)]));
        } else {
            Back(menu, name + " menu");
        }
        if (acted_) ++step;
    }
    void ConfigurationStep(CStartupConfigurationDlg& config) {
        if (!config.ViewBuilt() || config.View().Sliding() || config.View().RowsPending()) return;
        CStartupConfigurationView& view = config.View();
        if (config.Reopened()) {
            // Back at the new size on the system page: accepted as it stands.
            reopenedOnPage_ = view.CurrentPage();
            Press(*config.StandardButton(CStartupBaseDialog::kFirst), "reopened configuration accept");
            if (acted_) ++reopenedAccepts_;
            return;
        }
        const std::span<const int32_t> pages = ConfigModePages(config.Mode());
        if (static_cast<std::size_t>(tabsVisited_) < pages.size()) {
            const int32_t page = pages[static_cast<std::size_t>(tabsVisited_)];
            if (view.CurrentPage() != page) {
                Press(view.Tab(page), "configuration tab " + std::to_string(page));
                return;
            }
            if (page == 1 && !reflectionSet_) {
                // The edit reflection: officer edits only.
                Press(view.Choice(kReflectionRow, 1), "edit reflection choice 1");
                reflectionSet_ = acted_;
                return;
            }
            ++tabsVisited_;
            return;
        }
        if (view.CurrentPage() != kConfigSystemPage) {
            Press(view.Tab(kConfigSystemPage), "configuration system tab");
            return;
        }
        // Once the list gave him no line to click: he leaves the configuration.
        if (wheels_ > 0 && chosenLine_ < 0) return Back(config, "configuration");
        Press(view.ChangeButton(), "screen mode change button");
    }
    void ResolutionStep(CScreenResolution& list) {
        int32_t line = -1;
        for (std::size_t i = 0; i < list.Entries().size(); ++i)
            if (list.Entries()[i].width == wanted_.x && list.Entries()[i].height == wanted_.y &&
                list.Entries()[i].fullScreen == 0)
                line = static_cast<int32_t>(i);
        if (line < 0) {
            unreachable_.push_back("no window line for the other size");
            Back(list, "resolution list");
            return;
        }
        // The line as the list shows it (wheeled into sight when it is off the page): a
        // list that draws no lines gives the person nothing to click.
        const VxRect r = list.LineRect(line);
        if (r.w > 0) {
            acted_ = true;
            chosenLine_ = line;
            programwalk::ScriptedPerson::ClickAt({r.x + r.w / 2, r.y + r.h / 2});
            return;
        }
        if (++wheels_ > static_cast<int>(list.Entries().size())) {
            unreachable_.push_back("the screen mode list shows no line for the other size");
            Back(list, "resolution list");
            return;
        }
        const VxRect v = list.List()->GetAbsoluteRect();
        // Off the page: the wheel, down the list.
        programwalk::WheelDownOver(v);
        settle_ = 20;
    }

    VxPoint wanted_{};
    std::vector<std::string> unreachable_;
    std::map<std::string, int> menuSteps_;
    int hostVisits_ = 0, pagesSeen_ = 0, charaSeen_ = 0, promotionSeen_ = 0, bookSeen_ = 0;
    int tabsVisited_ = 0, reopenedAccepts_ = 0, questions_ = 0, editShown_ = 0;
    int32_t reopenedOnPage_ = -1;
    static constexpr int32_t kReflectionRow = 8;
    bool reflectionSet_ = false;
    CView* modal_ = nullptr;
    int32_t chosenLine_ = -1;
    int wheels_ = 0;
    int sinceAct_ = 0, questionSettle_ = 0;
};

TEST_P(TitleMenusWalk, EveryButtonTakesItsClickAndWhatWasSetIsKept) {
    const VxPoint size = GetParam();
    ASSERT_TRUE(ChangeDisplayMode(size.x, size.y, 0));
    wanted_ = size.x == 1920 ? VxPoint{1024, 576} : VxPoint{1920, 1200};
    SetSystemOption(SysOption::EditReflection, 0);
    constexpr int kFrameLimit = 40000;
    SetQuitAfterFrames(kFrameLimit);
    ResetMessagePump();
    CScriptedListSelectionService lists;  // every list backed out of
    previousLists_ = SetListSelectionService(&lists);
    SetFrameSlot(FrameSlot::PeerToPeer, &TitleMenusWalk::Frame, this);
    ASSERT_EQ(StartUpGame(), 0);
    RunGameMain();
    EXPECT_LT(frames_, kFrameLimit) << "the program ended by the quit entry, not by the frame limit";
    EXPECT_TRUE(unreachable_.empty()) << ::testing::PrintToString(unreachable_);
    EXPECT_EQ(hostVisits_, 3);
    EXPECT_EQ(questions_, 1);
    EXPECT_EQ(pagesSeen_, 3) << "the three collaboration pages";
    EXPECT_EQ(charaSeen_, 3) << "each page's character page";
    EXPECT_EQ(bookSeen_, 1);
    EXPECT_EQ(promotionSeen_, 1);
    ASSERT_EQ(lists.seen.size(), 2u) << "the officer directory and the plan records";
    EXPECT_EQ(lists.seen[0].code, 78);
    EXPECT_EQ(lists.seen[1].code, 58);
    EXPECT_EQ(menuSteps_["option"], 5) << "four entries and back";
    EXPECT_EQ(menuSteps_["collabo"], 5);
    EXPECT_EQ(menuSteps_["achievement"], 3);
    EXPECT_EQ(menuSteps_["edit"], 1) << "backed out of";
    EXPECT_EQ(editShown_, 4) << "the edit menu's four entries";
    EXPECT_EQ(tabsVisited_, static_cast<int>(ConfigModePages(2).size()));
    EXPECT_GE(chosenLine_, 0) << "the screen mode list showed the line he wanted";
    EXPECT_EQ(reopenedAccepts_, 1);
    EXPECT_EQ(reopenedOnPage_, kConfigSystemPage) << "the reopened configuration resumes on its system page";
    // The start-up dialogs' allocator held the configuration and its screen mode list with a
    // quarter of its room to spare: opened again and again in one run of the program, the same
    // dialogs land in other places of it, and a fuller one left the list without its surface.
    const zngl::CSafeMemoryAllocator& dialogs = zngl::GetSafeAllocator(zngl::SafeAllocatorId::StartupDialogs);
    EXPECT_LE(dialogs.GetPeakSize() * 4, zngl::GetSafeAllocatorReserve(zngl::SafeAllocatorId::StartupDialogs) * 3)
        << "peak " << dialogs.GetPeakSize();
    // What he set: the window of the other size, and the difficulty.
    EXPECT_EQ(GetDisplayManager()->Width(), wanted_.x);
    EXPECT_EQ(GetDisplayManager()->Height(), wanted_.y);
    const WindowSettings kept = ReadWindowSettings(0, 0);
    EXPECT_FALSE(kept.fullScreen);
    EXPECT_EQ(kept.width, wanted_.x);
    EXPECT_EQ(kept.height, wanted_.y);
    EXPECT_TRUE(reflectionSet_);
    EXPECT_EQ(GetSystemOption(SysOption::EditReflection), 1);
    EXPECT_EQ(UserDataOptionsFromSettings().editReflection, 1) << "a new game takes the officer edits only";
}

INSTANTIATE_TEST_SUITE_P(BothSizes, TitleMenusWalk, ::testing::Values(VxPoint{1920, 1200}, VxPoint{1024, 576}),
                         [](const auto& info) { return SizeName(info.param); });
// ---- end of the title's option and edit menus ----

// ---- the end of a game ----
// At both display sizes a person plays a new game from the title; at the first wait of his turn his force has
// united the land (the game's end request with his ruler): his turn ends, the game's ending
// plays the recollection on a sprite screen of its own, and the title comes again.
class EndingWalk : public StartupWalk, public ::testing::WithParamInterface<VxPoint> {
protected:
    static void Frame(void* user, uint32_t) { static_cast<EndingWalk*>(user)->Script(); }
    void Script() {
        CVexorDisplayManager* d = GetDisplayManager();
        if (IForceMap* waiting = GetWaitingPlayerScreen()) {
            platform::AdvanceVirtualClock(16);
            if (person_.AnswerWaits()) return;
            auto* main = dynamic_cast<CTacMainBase*>(waiting);
            if (!main || !main->InputEnabled() || ++waitSettle_ < 40) return;
            // Months he plays through before his game ends: each one's turn is ended as it comes.
            const int32_t month = GetGameData().GetProgress(ProgressField::monthCounter);
            if (month != lastMonth_) lastMonth_ = month, ++monthsSeen_;
            if (!ended_ && monthsSeen_ > monthsBeforeEnd_) {
                CGameData& db = GetGameData();
                for (uint32_t f = 0; f < 40; ++f)
                    if (const CForce* force = db.GetForceElement().GetForce(f);
                        force && force->IsValid() && force->Get(ForceField::isPlayer) != 0)
                        ruler_ = force->Get(ForceField::ruler);
                screensAtWait_ = d->ScreenCount();
                AtGamesEnd();
                EndGame(0, ruler_);
                ended_ = true;
            }
            // His turn ends: the end-turn button and yes to its question.
            if (CMainScreenButton* end = main->Button(21); end && end->IsShown() && end->IsEnabled()) {
                person_.answers.push_back(true);
                programwalk::ScriptedPerson::Click(*end);
            }
            waitSettle_ = -300;
            return;
        }
        if (ended_ && titles_ < 2 && d->ScreenCount() > screensAtWait_) ++recollectionFrames_;
        const int titlesBefore = titles_;
        Step();
        if (titles_ != titlesBefore) AtTitle();
    }
    // The title came again (or for the first time): the next game starts afresh.
    virtual void AtTitle() {}
    // The player's turn waits and his game is about to end.
    virtual void AtGamesEnd() {}
    bool ended_ = false;
    int waitSettle_ = 0, screensAtWait_ = 0, recollectionFrames_ = 0;
    int monthsBeforeEnd_ = 0;  // whole months played before the game ends
    int monthsSeen_ = 0;
    int32_t lastMonth_ = -1;
    int32_t ruler_ = -1;
};

TEST_P(EndingWalk, AUnitedLandEndsWithTheRecollectionAndTheTitleComesAgain) {
    ASSERT_TRUE(ChangeDisplayMode(GetParam().x, GetParam().y, 0));
    // The ending marks the scenario in the system record, which is the process's: put back.
    const SystemRecord kept = GetGame().Record();
    ASSERT_NO_FATAL_FAILURE(PlayWithTheFirstForce(&EndingWalk::Frame));
    EXPECT_TRUE(ended_) << "the player's turn waited";
    EXPECT_GE(ruler_, 0);
    EXPECT_GT(recollectionFrames_, 0) << "the recollection stood on a screen of its own";
    EXPECT_EQ(titles_, 2) << "the title, the game, its end, and the title again";
    EXPECT_EQ(GetGame().GetGameState(), static_cast<int32_t>(GameStateCode::Play)) << "the ending's word is cleared";
    GetGame().Record() = kept;
}

INSTANTIATE_TEST_SUITE_P(BothSizes, EndingWalk, ::testing::Values(VxPoint{1920, 1200}, VxPoint{1024, 576}),
                         [](const auto& info) { return SizeName(info.param); });
// ---- end of the end of a game ----

// ---- several games in one run ----
// A person plays a game to its end, goes back to the title and starts another, again and
// again without quitting the program. Whatever a game and its end took from the program's
// allocators is given back by the time the title stands again: from the second title on,
// each allocator a game uses holds the same bytes and keeps its largest free block, so the
// tenth game finds the room the second did (a full-display surface at 1920x1200 is 9 MB).
struct AllocatorState {
    std::size_t used = 0, largestFree = 0, liveBlocks = 0;
};
void PrintTo(const AllocatorState& a, std::ostream* os) {
    *os << "{used " << a.used << ", largest free " << a.largestFree << ", blocks " << a.liveBlocks << "}";
}

constexpr zngl::SafeAllocatorId kGameAllocators[] = {
    zngl::SafeAllocatorId::System, zngl::SafeAllocatorId::Game,           zngl::SafeAllocatorId::Strategy,
    zngl::SafeAllocatorId::Battle, zngl::SafeAllocatorId::StartupDialogs, zngl::SafeAllocatorId::WorkSurfaces,
};
constexpr const char* kGameAllocatorNames[] = {"System", "Game", "Strategy", "Battle", "StartupDialogs", "WorkSurfaces"};

class SeveralGamesWalk : public EndingWalk {
protected:
    using Snapshot = std::vector<AllocatorState>;
    static Snapshot Take() {
        Snapshot snap;
        for (zngl::SafeAllocatorId id : kGameAllocators) {
            const zngl::CSafeMemoryAllocator& a = zngl::GetSafeAllocator(id);
            AllocatorState s;
            s.used = a.GetUsedSize();
            s.largestFree = a.GetLargestFreeSize();
            s.liveBlocks = a.ReportLiveBlocks(nullptr, nullptr);
            snap.push_back(s);
        }
        return snap;
    }
    void AtGamesEnd() override {
        atEnds_.push_back(Take());
        monthsAtEnds_.push_back(monthsSeen_);
    }
    void AtTitle() override {
        atTitles_.push_back(Take());
        ended_ = false;
        waitSettle_ = 0;
        ruler_ = -1;
        monthsSeen_ = 0;
        lastMonth_ = -1;
    }
    std::vector<Snapshot> atTitles_, atEnds_;
    std::vector<int> monthsAtEnds_;
};

TEST_F(SeveralGamesWalk, EachGameGivesBackWhatItTookByTheTimeTheTitleStandsAgain) {
    ASSERT_TRUE(ChangeDisplayMode(1920, 1200, 0));
    const SystemRecord kept = GetGame().Record();
    constexpr int kGames = 4;
    gamesWanted_ = kGames;
    monthsBeforeEnd_ = 1;  // each game ends in its second month
    SetFrameSlot(FrameSlot::PeerToPeer, &EndingWalk::Frame, this);
    ASSERT_EQ(StartUpGame(), 0);
    // Each game's force list answers from the script; the game's own lists (another force's
    // new city technologies, for reading) are read and closed.
    struct RulerLists final : IListSelectionService {
        CScriptedListSelectionService rulers, others;
        int Run(const ListSelectionRequest& request) override {
            if (request.code == 43) return rulers.Run(request);
            others.script.push_back({true, {}});
            return others.Run(request);
        }
    } lists;
    for (int i = 0; i < kGames; ++i) lists.rulers.script.push_back({false, {2}});
    previousLists_ = SetListSelectionService(&lists);
    SetQuitAfterFrames(30000 * kGames);
    ResetMessagePump();
    RunGameMain();
    GetGame().Record() = kept;
    ASSERT_EQ(titles_, kGames + 1) << "the title before each game and after the last";
    ASSERT_EQ(atTitles_.size(), static_cast<size_t>(kGames + 1));
    EXPECT_EQ(lists.rulers.seen.size(), static_cast<size_t>(kGames)) << "each game's ruler list";
    ASSERT_EQ(atEnds_.size(), static_cast<size_t>(kGames)) << "each game's last wait";
    EXPECT_EQ(monthsAtEnds_, std::vector<int>(kGames, 2)) << "each game ended in its second month";
    // The first game makes what the program keeps for every later one; from the second
    // title (and the second game's end) on, nothing more is held and nothing is split.
    const auto sameFromSecond = [](const std::vector<Snapshot>& seen, const char* when) {
        for (size_t i = 0; i < std::size(kGameAllocators); ++i) {
            std::ostringstream figures;
            for (const Snapshot& s : seen) {
                figures << " ";
                PrintTo(s[i], &figures);
            }
            // The same bytes in the same number of blocks; a small block may land in another
            // gap, so the largest free block may differ by less than a page, never by more.
            for (size_t t = 2; t < seen.size(); ++t) {
                const std::string where = std::string(kGameAllocatorNames[i]) + " " + when + " " + std::to_string(t + 1) + ":" + figures.str();
                EXPECT_EQ(seen[t][i].used, seen[1][i].used) << where;
                EXPECT_EQ(seen[t][i].liveBlocks, seen[1][i].liveBlocks) << where;
                EXPECT_LT(seen[1][i].largestFree, seen[t][i].largestFree + 4096) << where;
            }
        }
    };
    sameFromSecond(atTitles_, "at title");
    sameFromSecond(atEnds_, "at the end of game");
    // The title always has room for two full-display surfaces.
    for (const Snapshot& s : atTitles_) EXPECT_GT(s[0].largestFree, std::size_t{1920} * 1200 * 4 * 2);
}

// A person plays three short games at 1024x576 one after another, each of four months, and
// answers whatever the program puts in front of him: the force list of each new game from
// his script, every other list on the program's own list window (read, then closed by its
// button), texts, questions and reports as the shared person does. Each month's frames and
// each game's are counted: a screen that waits for an answer he cannot give, or a loop back
// to the title's menus, would hold a game far past the others.
class PersonsSeveralGamesWalk : public SeveralGamesWalk {
protected:
    static constexpr int kForceList = 43, kForceListScreen = 55;
    // The force list of a new game answers from the script; every other list opens the
    // program's list window.
    struct PersonsLists final : IListSelectionService {
        CScriptedListSelectionService rulers;
        IListSelectionService* program = nullptr;
        std::vector<int> others;  // the codes of the lists shown on the list window
        int Run(const ListSelectionRequest& request) override {
            if (request.code == kForceList && GetListContextHolder().CurrentCode() == kForceListScreen) {
                // A force list the script has no answer for is backed out of and the set-up
                // begins again, for ever: the walk ends there and the test fails on it.
                if (rulers.script.empty()) RequestQuit();
                return rulers.Run(request);
            }
            others.push_back(request.code);
            return program ? program->Run(request) : -1;
        }
    };
    static void PersonsFrame(void* user, uint32_t) { static_cast<PersonsSeveralGamesWalk*>(user)->PersonsScript(); }
    void PersonsScript() {
        ++walkFrames_;
        if (!OnListWindow()) Script();
        // The frames his games reached their titles and his turn's first wait of each month in.
        if (titles_ != titleNoted_) titleNoted_ = titles_, monthsNoted_ = 0, steps_.push_back({walkFrames_});
        if (monthsSeen_ != monthsNoted_ && !steps_.empty()) monthsNoted_ = monthsSeen_, steps_.back().push_back(walkFrames_);
    }
    // A list window in front of him: once it has stood a while he reads it and closes it
    // by its decide button (its cancel button when there is none), where it takes his click.
    bool OnListWindow() {
        CListBox* box = programwalk::ScriptedPerson::FindShown<CListBox>();
        if (!box) {
            listSettle_ = 0;
            return false;
        }
        platform::AdvanceVirtualClock(16);
        if (++listSettle_ < 40) return true;
        listSettle_ = -200;  // one click, then the window has time to close
        CVexorNarButton* b = box->Button(CListBox::kDecideButton);
        if (!b || !b->IsShown() || !b->IsEnabled()) b = box->Button(CListBox::kCancelButton);
        if (b && b->IsShown() && ClickWhereItTakes(*b)) ++listsClosed_;
        else unreachable_.push_back("a list window's decide and cancel buttons");
        return true;
    }
    int walkFrames_ = 0, listSettle_ = 0, listsClosed_ = 0;
    int titleNoted_ = 0, monthsNoted_ = 0;
    // Per title: the frame it came in, then those of the first wait of each month after it.
    std::vector<std::vector<int>> steps_;
    std::vector<std::string> unreachable_;
};

TEST_F(PersonsSeveralGamesWalk, ThreeGamesOfFourMonthsAtTheSmallDisplayEachEndAndTheTitleComesAgain) {
    ASSERT_TRUE(ChangeDisplayMode(1024, 576, 0));
    const SystemRecord kept = GetGame().Record();
    constexpr int kGames = 3, kMonths = 4;
    gamesWanted_ = kGames;
    monthsBeforeEnd_ = kMonths - 1;  // each game ends in its fourth month
    SetFrameSlot(FrameSlot::PeerToPeer, &PersonsSeveralGamesWalk::PersonsFrame, this);
    ASSERT_EQ(StartUpGame(), 0);
    const int offDisplayBefore = programwalk::ScriptedPerson::OffDisplayClicks();
    PersonsLists lists;
    for (int i = 0; i < kGames; ++i) lists.rulers.script.push_back({false, {2}});
    previousLists_ = SetListSelectionService(&lists);
    lists.program = previousLists_;
    constexpr int kFrameLimit = 12000 * kGames;
    SetQuitAfterFrames(kFrameLimit);
    ResetMessagePump();
    RunGameMain();
    GetGame().Record() = kept;
    EXPECT_LT(walkFrames_, kFrameLimit) << "the walk ended at the last title, not by the frame limit";
    ASSERT_EQ(titles_, kGames + 1) << "the title before each game and after the last";
    EXPECT_EQ(lists.rulers.seen.size(), static_cast<size_t>(kGames)) << "each game's force list, once";
    EXPECT_EQ(monthsAtEnds_, std::vector<int>(kGames, kMonths)) << "each game ended in its fourth month";
    EXPECT_FALSE(lists.others.empty()) << "the months' lists came on the list window";
    EXPECT_EQ(listsClosed_, static_cast<int>(lists.others.size())) << ::testing::PrintToString(lists.others);
    EXPECT_TRUE(unreachable_.empty()) << ::testing::PrintToString(unreachable_);
    EXPECT_EQ(programwalk::ScriptedPerson::OffDisplayClicks(), offDisplayBefore) << "clicks outside the display";
    // Each game's steps: the set-up from the title to the first month's wait, each month
    // from one wait to the next, and the last month with the game's end to the next title.
    // None holds a game far longer than the others.
    ASSERT_EQ(steps_.size(), static_cast<size_t>(kGames + 1));
    for (int g = 0; g < kGames; ++g) {
        std::vector<int> frames = steps_[static_cast<size_t>(g)];
        frames.push_back(steps_[static_cast<size_t>(g + 1)].front());
        SCOPED_TRACE("game " + std::to_string(g + 1) + ": " + ::testing::PrintToString(frames));
        ASSERT_EQ(frames.size(), static_cast<size_t>(kMonths + 2)) << "the title, four waits, the next title";
        for (size_t m = 1; m < frames.size(); ++m) EXPECT_LT(frames[m] - frames[m - 1], 6000) << "step " << m;
    }
}
// ---- end of several games in one run ----

// ---- a year's change ----
// A person plays one game at 1024x576 through its first January, other forces' battles
// unseen. In December's turn a city of the land has an epidemic. The January month end runs
// the year's steps and the season's disasters as a computer game's does: the year advances,
// every month end runs the whole sequence, the officers due with the new year enter the
// game, the epidemic is said to be over in the message window and no city keeps it. Every event result window he meets is counted by its
// title: the sample world's once-only events come at most once a game.
class YearChangeWalk : public PersonsSeveralGamesWalk {
protected:
    // The program's message window service, each text it is given noted on the way.
    struct NotingMessages final : IMessageService {
        IMessageService* inner = nullptr;
        std::vector<std::pair<int32_t, std::string>> shown;  // the month counter, the text
        void Note(const char* text) {
            shown.emplace_back(GetGameData().GetProgress(ProgressField::monthCounter), text ? text : "");
        }
        void ShowMessage(const char* text, int wait, int durationMs) override {
            Note(text);
            inner->ShowMessage(text, wait, durationMs);
        }
        void ShowMessageBySpeaker(const char* text, const CPerson* officer) override {
            Note(text);
            inner->ShowMessageBySpeaker(text, officer);
        }
        void ShowMessageByPersonId(int officerId, const char* text) override {
            Note(text);
            inner->ShowMessageByPersonId(officerId, text);
        }
        int AskYesNo(const char* text) override {
            Note(text);
            return inner->AskYesNo(text);
        }
        void ShowMessageWithPicture(int picture, const char* text) override {
            Note(text);
            inner->ShowMessageWithPicture(picture, text);
        }
        int AskYesNoBySpeaker(const char* text, const CPerson* officer) override {
            Note(text);
            return inner->AskYesNoBySpeaker(text, officer);
        }
        void SayInMessageWindow(const CPerson* officer, int variant, const char* name, const char* text, int wait,
                                int durationMs) override {
            Note(text);
            inner->SayInMessageWindow(officer, variant, name, text, wait, durationMs);
        }
        void OpenRuleMessage() override { inner->OpenRuleMessage(); }
        void SayRuleMessage(int number, const char* text, const CPerson* advisor) override {
            Note(text);
            inner->SayRuleMessage(number, text, advisor);
        }
        void CloseRuleMessage() override { inner->CloseRuleMessage(); }
        int AskTwoChoices(const char* text, const char* first, const char* second) override {
            Note(text);
            return inner->AskTwoChoices(text, first, second);
        }
        void ShowNoticeWindow(const char* text) override {
            Note(text);
            inner->ShowNoticeWindow(text);
        }
        bool UsesTexts() const override { return inner->UsesTexts(); }
    };
    // The month-end steps as they begin, with the month counter they ran under.
    static std::vector<std::pair<int32_t, std::string>>& Steps() {
        static std::vector<std::pair<int32_t, std::string>> steps;
        return steps;
    }
    static void NoteStep(const char* step) {
        Steps().emplace_back(GetGameData().GetProgress(ProgressField::monthCounter), step);
    }
    static void YearFrame(void* user, uint32_t) { static_cast<YearChangeWalk*>(user)->YearScript(); }
    void YearScript() {
        // A result window in front of him: its title, once per window.
        CVexorDisplayManager* d = GetDisplayManager();
        auto* result = d ? dynamic_cast<CEvResultWin*>(d->ModalView()) : nullptr;
        // (Two windows one after the other may stand at one address: the title and the lines
        // tell them apart.)
        if (result && (result != lastResult_ || result->Title() != lastTitle_ || result->Lines() != lastLines_)) {
            results_.push_back(result->Title());
            lastTitle_ = result->Title();
            lastLines_ = result->Lines();
        }
        lastResult_ = result;
        CGameData& db = GetGameData();
        if (GetWaitingPlayerScreen() && !planted_ && db.GetProgress(ProgressField::monthCounter) == kDecember) {
            for (int32_t c = 0; c < 40 && plagueCity_ < 0; ++c)
                if (CCity* city = db.GetCityElement().GetCity(static_cast<uint32_t>(c)); city && city->IsValid()) {
                    city->Set(CityField::plague, 1);
                    plagueCity_ = c;
                }
            yearInDecember_ = db.GetCurrentYear();
            monthInDecember_ = db.GetCurrentMonth();
            // The officers who come of age with the new year (one is made so when none would).
            const auto due = [&](const CPerson& p) {
                return p.IsValid() && p.IsNotYetAppeared() && p.Get(PersonField::appearanceYear) <= yearInDecember_ + 1;
            };
            for (int32_t id = 0; id < 1300; ++id)
                if (const CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)); p && due(*p))
                    comingOfAge_.push_back(id);
            for (int32_t id = 0; id < 1300 && comingOfAge_.empty(); ++id)
                if (CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)); p && p->IsValid() && p->IsNotYetAppeared()) {
                    p->Set(PersonField::appearanceYear, yearInDecember_ + 1);
                    comingOfAge_.push_back(id);
                }
            planted_ = true;
        }
        PersonsScript();
    }
    void AtGamesEnd() override {
        CGameData& db = GetGameData();
        yearAtEnd_ = db.GetCurrentYear();
        monthAtEnd_ = db.GetCurrentMonth();
        for (const int32_t id : comingOfAge_)
            if (db.GetPersonElement().GetPerson(static_cast<uint32_t>(id))->IsNotYetAppeared()) stillToCome_.push_back(id);
        if (plagueCity_ >= 0) plagueAtEnd_ = db.GetCityElement().GetCity(static_cast<uint32_t>(plagueCity_))->Get(CityField::plague);
        PersonsSeveralGamesWalk::AtGamesEnd();
    }
    static constexpr int32_t kDecember = 11;  // the month counter of the first game's December
    bool planted_ = false;
    int32_t plagueCity_ = -1, plagueAtEnd_ = -1;
    std::vector<int32_t> comingOfAge_, stillToCome_;  // officers due with the new year; those not come at its end
    int32_t yearInDecember_ = 0, monthInDecember_ = -1, yearAtEnd_ = 0, monthAtEnd_ = -1;  // (years before the era are below 0)
    const CEvResultWin* lastResult_ = nullptr;
    std::string lastTitle_;
    std::vector<std::string> lastLines_;
    std::vector<std::string> results_;
};

TEST_F(YearChangeWalk, TheFirstJanuaryRunsTheYearsStepsAndTheSeasonsDisasters) {
    ASSERT_TRUE(ChangeDisplayMode(1024, 576, 0));
    const SystemRecord kept = GetGame().Record();
    gamesWanted_ = 1;
    monthsBeforeEnd_ = 12;  // the game ends at the wait of its thirteenth month, January
    // Other forces' battles he does not watch.
    SetSystemOption(SysOption::OtherBattles, 2);
    NotingMessages messages;
    messages.inner = SetMessageService(&messages);
    ASSERT_NE(messages.inner, nullptr);
    Steps().clear();
    const MonthEndStepRecorder oldRecorder = SetMonthEndStepRecorder(&NoteStep);
    SetFrameSlot(FrameSlot::PeerToPeer, &YearChangeWalk::YearFrame, this);
    ASSERT_EQ(StartUpGame(), 0);
    PersonsLists lists;
    lists.rulers.script.push_back({false, {2}});
    previousLists_ = SetListSelectionService(&lists);
    lists.program = previousLists_;
    constexpr int kFrameLimit = 60000;
    SetQuitAfterFrames(kFrameLimit);
    ResetMessagePump();
    RunGameMain();
    SetMonthEndStepRecorder(oldRecorder);
    SetMessageService(messages.inner);
    GetGame().Record() = kept;
    EXPECT_LT(walkFrames_, kFrameLimit) << "the walk ended at the title, not by the frame limit";
    ASSERT_EQ(titles_, 2) << "the title, the game, and the title again";
    ASSERT_EQ(monthsAtEnds_, std::vector<int>{13}) << "the game ended in its thirteenth month";
    ASSERT_GE(plagueCity_, 0) << "December's turn came and a city took the epidemic";
    // The calendar: the game began in January; its twelfth month is December, its
    // thirteenth January of the next year.
    ASSERT_EQ(monthInDecember_, 11);
    EXPECT_EQ(monthAtEnd_, 0);
    EXPECT_EQ(yearAtEnd_, yearInDecember_ + 1);
    const auto stepsOf = [](int32_t counter) {
        std::vector<std::string> out;
        for (const auto& [c, step] : Steps())
            if (c == counter) out.push_back(step);
        return out;
    };
    // Twelve month ends, one a month from the second month on, each of the whole sequence.
    for (int32_t counter = 1; counter <= 12; ++counter) {
        const std::vector<std::string> steps = stepsOf(counter);
        SCOPED_TRACE("month " + std::to_string(counter) + ": " + ::testing::PrintToString(steps));
        for (const char* step : {"CheckGameEndYear", "PlaceForeignCityOfficers", "BringOfAgeOfficers",
                                 "ProcessSeasonalCityEvents", "TriggerEvents", "RunSpecialVisitorEvent"})
            EXPECT_EQ(std::count(steps.begin(), steps.end(), step), 1) << step;
    }
    EXPECT_EQ(stepsOf(0), std::vector<std::string>{"MonthTick"}) << "no month end in the first month: only the tick that ends it";
    // The new year's officers entered the game (beside a relative, or undiscovered).
    ASSERT_FALSE(comingOfAge_.empty());
    EXPECT_TRUE(stillToCome_.empty()) << ::testing::PrintToString(stillToCome_) << " of " << ::testing::PrintToString(comingOfAge_);
    // January's month end said the epidemic was over, and no city keeps it.
    const char* over = GetMessageText(MessageRequest(10052));
    ASSERT_NE(over, nullptr);
    int said = 0;
    for (const auto& [counter, text] : messages.shown) said += counter == 12 && text == over ? 1 : 0;
    EXPECT_EQ(said, 1) << "the epidemic's end was said once, in January";
    EXPECT_EQ(plagueAtEnd_, 0);
    // Result windows: the once-only sample events (the greeting, the low-loyalty officers'
    // oath, the title, the early end) at most once each.
    std::map<std::string, int> byTitle;
    for (const std::string& t : results_) ++byTitle[t];
    for (const int32_t index : {1, 5, 6, 7}) {
        const char* title = GetMessageText(MessageRequest(27000 + index));
        ASSERT_NE(title, nullptr) << index;
        EXPECT_LE(byTitle[title], 1) << "event " << index << " " << ::testing::PrintToString(results_);
    }
}
// ---- end of a year's change ----

// ---- back to the start menu ----
// A person in his first turn presses "機能", then "スタートメニュー", and answers yes: the game
// goes back to the title, and the title he sees next is the title itself, not a screen left
// covered by the fade that hid his force map as it closed.
class StartMenuWalk : public StartupWalk {
protected:
    static void Frame(void* user, uint32_t) { static_cast<StartMenuWalk*>(user)->Script(); }
    void Script() {
        CVexorDisplayManager* d = GetDisplayManager();
        if (auto* kinou = programwalk::ScriptedPerson::FindShown<CTacKinouWin>()) {
            platform::AdvanceVirtualClock(16);
            if (person_.AnswerWaits()) return;
            if (++waitSettle_ < 40) return;
            waitSettle_ = -300;
            if (CVexorStrNarButton* b = kinou->Button(static_cast<int32_t>(KinouButton::StartMenu));
                b && b->IsShown() && b->IsEnabled() && ClickWhereItTakes(*b)) {
                person_.answers.push_back(true);
                ++startMenuClicks_;
            }
            return;
        }
        if (IForceMap* waiting = GetWaitingPlayerScreen()) {
            platform::AdvanceVirtualClock(16);
            if (person_.AnswerWaits()) return;
            auto* main = dynamic_cast<CTacMainBase*>(waiting);
            if (!main || !main->InputEnabled() || ++waitSettle_ < 40) return;
            waitSettle_ = -300;
            // "機能": the player's button 1.
            if (CMainScreenButton* b = main->Button(1); b && b->IsShown() && b->IsEnabled() && ClickWhereItTakes(*b))
                ++systemClicks_;
            return;
        }
        const int titlesBefore = titles_;
        Step();
        if (titles_ != titlesBefore && titles_ == 2) {
            // The second title, settled and about to be clicked: how much each screen's
            // effects still cover of it.
            for (int i = 0; i < d->ScreenCount(); ++i)
                if (CVexorSpriteScreen* s = d->Screen(i))
                    for (int k = 0; k < CVexorSpriteScreen::kEffectCount; ++k)
                        coverAtSecondTitle_ = std::max(coverAtSecondTitle_, s->Effect(k).Level());
        }
    }
    int waitSettle_ = 0, systemClicks_ = 0, startMenuClicks_ = 0;
    int32_t coverAtSecondTitle_ = -1;
};

TEST_F(StartMenuWalk, TheStartMenuFromTheSystemWindowBringsBackATitleNothingCovers) {
    ASSERT_TRUE(ChangeDisplayMode(1024, 576, 0));
    gamesWanted_ = 1;
    ASSERT_NO_FATAL_FAILURE(PlayWithTheFirstForce(&StartMenuWalk::Frame));
    EXPECT_GE(systemClicks_, 1) << "his turn waited and he pressed the system button";
    EXPECT_EQ(startMenuClicks_, 1) << "the system window's start menu, once";
    ASSERT_EQ(titles_, 2) << "the title, the game, and the title again";
    EXPECT_EQ(coverAtSecondTitle_, 0) << "no screen effect covers the title";
}
// ---- end of back to the start menu ----

}  // namespace
