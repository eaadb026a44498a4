// The title loop: the title first, then the main menu host; the menus and the online entry
// bring the host back directly, the quit question asks until it is answered yes, load and
// new game leave the loop, and the new game starts from the pair the host chose.
#include <deque>
#include <fstream>
#include <string>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Force.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "graphics/display/DisplayManager.h"
#include "startup/flow/NewGame.h"
#include "startup/flow/TitleLoop.h"
#include "startup/screens/StartupTitle.h"
#include "strategy/turn/StrategySession.h"
#include "tests/startup/flow/FlowHarness.h"

namespace {

using flow_test::FrameScript;

class TitleLoopTest : public flow_test::FlowFixture {
protected:
    TitleLoopTest() {
        BuildWorld();
        GetGame().gameFlowNoContinue = 0;
        std::ofstream(folders.SaveFolder() + "/SaveDat_00.vxr") << "x";
        savedHooks = GetGameFlowHooks();
        savedMenus = GetTitleMenuRunners();
        InstallTitleLoop();
        GetTitleMenuRunners() = {&EditMenu, &OptionMenu, &Online};
        g_runs.clear();
        SetNewGameSeed(-1);
    }
    ~TitleLoopTest() override {
        GetTitleMenuRunners() = savedMenus;
        SetGameFlowHooks(savedHooks);
    }
    static void EditMenu() { g_runs.push_back("edit"); }
    static void OptionMenu() { g_runs.push_back("option"); }
    static void Online() { g_runs.push_back("online"); }
    static inline std::vector<std::string> g_runs;

    // Clicks a title the first frame it shows; true while a title is up. Gives the modal view.
    bool ClickedTitle(CView*& modal) {
        CVexorDisplayManager* d = GetDisplayManager();
        modal = d ? d->ModalView() : nullptr;
        if (auto* title = dynamic_cast<CStartupTitleDialog*>(modal)) {
            if (title != lastTitle) {
                lastTitle = title;
                ++titles;
                ClickIn(0, 500, 300);
            }
            return true;
        }
        lastTitle = nullptr;
        return false;
    }
    // Clicks the title when it shows and the next entry of the queue when the host's menu is idle.
    FrameScript Driver() {
        return FrameScript([this] {
            CView* modal = nullptr;
            if (ClickedTitle(modal)) return;
            auto* host = dynamic_cast<CVexOpeningStartAnimeDialog*>(modal);
            if (!host || !host->HasView()) return;
            CStartupAnimeView& v = host->View();
            if (v.GetState() != -1 || !v.MainFade().IsFinished() || v.IsBusy() || entries.empty()) return;
            if (host == lastHost && clickedHost) return;
            lastHost = host;
            clickedHost = true;
            const VxRect r = v.Entry(entries.front()).GetAbsoluteRect();
            entries.pop_front();
            ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
        });
    }
    // Clicks the title when it shows and the next entry of the queue whenever the host's menu
    // is idle again, whether the host is a new dialog or the same one fading in after a click.
    FrameScript ReturningHostDriver() {
        return FrameScript([this] {
            CView* modal = nullptr;
            if (ClickedTitle(modal)) return;
            auto* host = dynamic_cast<CVexOpeningStartAnimeDialog*>(modal);
            if (!host || !host->HasView()) {
                currentHost = nullptr;
                return;
            }
            CStartupAnimeView& v = host->View();
            if (host != currentHost ||
                (v.GetState() == -1 && host->RecordedChoice() == 7 && clickedHost && v.MainFade().IsRunning())) {
                currentHost = host;
                clickedHost = false;
            }
            if (clickedHost || v.GetState() != -1 || !v.MainFade().IsFinished() || entries.empty()) return;
            clickedHost = true;
            const VxRect r = v.Entry(entries.front()).GetAbsoluteRect();
            entries.pop_front();
            ClickIn(0, r.x + r.w / 2, r.y + r.h / 2);
        });
    }
    // The next host is a new one even where it stands where the last stood.
    void HostEnded() { clickedHost = false; }

    GameFlowHooks savedHooks;
    TitleMenuRunners savedMenus;
    std::deque<int> entries;
    CStartupTitleDialog* lastTitle = nullptr;
    CVexOpeningStartAnimeDialog* lastHost = nullptr;
    CVexOpeningStartAnimeDialog* currentHost = nullptr;
    bool clickedHost = false;
    int titles = 0;
};

TEST_F(TitleLoopTest, TheMenusComeBackToTheHostAndQuitAsksUntilYes) {
    // Entries 2 (online), 4 (option menu), 3 (edit menu), then 5 (quit) declined and accepted.
    entries = {2, 4, 3, 5, 5};
    messages.answers = {0, 1};
    FrameScript driver = ReturningHostDriver();
    EXPECT_EQ(RunTitleLoop(), TitleChoice::Quit);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(titles, 1) << "after the menus the host comes back without the title";
    EXPECT_EQ(g_runs, (std::vector<std::string>{"online", "option", "edit"}));
    int questions = 0;
    for (const auto& e : messages.entries)
        if (e.kind == CRecordingMessageService::Kind::Question) ++questions;
    EXPECT_EQ(questions, 2) << "asked again after the no";
}

// Without an online mode the entry brings the host back each time, and the log says so once,
// however often it is clicked.
TEST_F(TitleLoopTest, TheOnlineEntryWithoutAnOnlineModeIsLoggedOnce) {
    GetTitleMenuRunners().online = nullptr;
    InstallTitleLoop();  // a fresh installation, as at the program's start
    ASSERT_TRUE(GetErrLog().Open(folders.ProgramFolder(), ""));
    const std::string logPath = GetErrLog().GetPath();
    entries = {2, 2, 2, 5};
    messages.answers = {1};
    FrameScript driver = ReturningHostDriver();
    EXPECT_EQ(RunTitleLoop(), TitleChoice::Quit);
    GetErrLog().Close();
    EXPECT_TRUE(entries.empty()) << "the host came back after each online click";
    std::ifstream in(logPath);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("the online mode is not built") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(TitleLoopTest, ANewGameLeavesTheLoopWithThePairAndStartsAsTheChosenForce) {
    steps.scenario = {0};
    steps.ruler = {6};
    steps.configuration = {7};
    steps.confirmation = {1};
    entries = {1};
    FrameScript script = Driver();
    EXPECT_EQ(RunTitleLoop(), TitleChoice::NewGame);
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(LastSetUpChoice().scenario, 0);
    EXPECT_EQ(LastSetUpChoice().ruler, 6);
    SetNewGameSeed(321);
    SetSessionStart(SessionStart::LoadedInTurn);
    ASSERT_TRUE(GetGameFlowHooks().newGame && GetGameFlowHooks().newGame());
    EXPECT_EQ(GetSessionStart(), SessionStart::NewGame);
    EXPECT_EQ(GetGameData().GetProgress(ProgressField::gameSalt), 321);
    for (uint32_t f = 0; f < 40; ++f) {
        if (const CForce* force = GetGameData().GetForceElement().GetForce(f); force && force->IsValid()) {
            EXPECT_EQ(force->Get(ForceField::isPlayer) != 0, f == 6) << f;
        }
    }
    SetNewGameSeed(-1);
}

TEST_F(TitleLoopTest, LoadLeavesTheLoopAndTheTitleComesFirstAgain) {
    entries = {0, 0};
    FrameScript script = Driver();
    EXPECT_EQ(RunTitleLoop(), TitleChoice::Load);
    HostEnded();
    EXPECT_EQ(RunTitleLoop(), TitleChoice::Load);
    EXPECT_EQ(titles, 2) << "after a load (a game) the title shows first";
}

}  // namespace
