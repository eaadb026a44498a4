// A person starting a game: the program's services on the headless video backend over the
// sample data, its input given by a script under the virtual clock. From the start-up (the
// logos' stand-in of a headless run) through the title, the main menu's new-game entry, the
// scenario cards, the ruler list, the configuration and the start confirmation to the first
// month of a player game: the new game's events are clicked through and the player's turn
// waits on his force map, the chosen force the only player force, the given seed the game's
// salt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ProgramServices.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Force.h"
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
#include "strategy/turn/PlayerTurn.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/MenuHost.h"
#include "startup/flow/NewGame.h"
#include "startup/screens/ScenarioSelection.h"
#include "startup/screens/StartConfirmation.h"
#include "startup/screens/StartupTitle.h"
#include "events/flow/EventManager.h"
#include "frame/MainWindow.h"
#include "frame/system/Paths.h"
#include "startup/screens/LoadDialog.h"
#include "ui/widgets/Windows.h"
#include "ui/ListSelection.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSeed = 4321;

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
            // The second title: after the game; the walk ends.
            if (titles_ >= 2) {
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

    fs::path root_;
    bool started_ = false;
    IListSelectionService* previousLists_ = nullptr;
    CView* current_ = nullptr;
    int settle_ = 0;
    bool acted_ = false;
    int frames_ = 0;
    int titles_ = 0;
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
    ASSERT_EQ(lists.seen.size(), 1u);
    EXPECT_EQ(lists.seen[0].code, 43) << "the force list";
    EXPECT_EQ(lists.seen[0].topScreenCode, 55);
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
    std::ifstream log(root_ / "data" / "Vexor.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str().find("no player turn is installed"), std::string::npos) << "the turn walk took the game";
}

// ---- the title's load and quit entries ----
// A person who looks at the load screen, backs out, then quits: "Load" opens the load screen
// and backing out of it shows the title again; "quit" asks, a no keeps the program at the main
// menu and a yes ends it.
class TitleEntriesWalk : public StartupWalk {
protected:
    static void Frame(void* user, uint32_t) { static_cast<TitleEntriesWalk*>(user)->Script(); }
    void Script() {
        CView* modal = SettledModal();
        if (!modal) return;
        if (dynamic_cast<CStartupTitleDialog*>(modal)) {
            acted_ = true;
            ++titles_;
            Click({400, 300, 2, 2});
        } else if (auto* host = dynamic_cast<CVexOpeningStartAnimeDialog*>(modal)) {
            if (!host->HasView() || host->View().GetState() != -1 || host->View().IsBusy()) return;
            acted_ = true;
            ++hosts_;
            // The first host: the load entry; later ones: quit.
            Click(host->View().Entry(loads_ == 0 ? 0 : 5).GetAbsoluteRect());
        } else if (auto* load = dynamic_cast<CSavedataLoadDlg*>(modal)) {
            acted_ = true;
            ++loads_;
            Click(load->StandardButton(CStartupBaseDialog::kSecond)->GetAbsoluteRect());
        } else if (auto* question = dynamic_cast<CYNWindow*>(modal)) {
            if (!question->YesButton().IsShown()) return;
            acted_ = true;
            ++questions_;
            Click((questions_ == 1 ? static_cast<CView&>(question->NoButton()) : question->YesButton()).GetAbsoluteRect());
        }
    }
    int hosts_ = 0;
    int loads_ = 0;
    int questions_ = 0;
};

TEST_F(TitleEntriesWalk, LoadOpensTheLoadScreenAndQuitAsksThenEndsTheProgram) {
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
}
// ---- end of the title's load and quit entries ----

}  // namespace
