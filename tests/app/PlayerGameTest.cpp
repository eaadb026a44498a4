// A person plays: the program's services on the headless video backend over the sample
// data with game salt 7, its input given by a per-frame script under the virtual clock.
// From the title through the new game's set-up into the first month, the player's turn
// waits on his force map. In the first month he clicks his city on the map and its city
// view opens; he hovers its plates until one's posting button shows it can take an officer,
// clicks that button, the first officer of the posting strip, the strip's close button and
// the map button back to the force map. In the second month he changes the window through
// the system window's configuration, first to 1920 x 1200 and then to 1024 x 576: each time
// the turn remakes his screen at the new size and goes on. Each end of turn (the end-turn button and yes to its question)
// lets the other forces play and the month end, and the next month's turn waits again.
// After two ends of turn the game is saved through the system window's save dialog into
// slot 3 and loaded back through its load dialog (the state hash the same as when it was
// saved), and the turn is ended once more. Messages are clicked through and questions
// answered no (yes while saving and loading). The state hash at each wait of the player's
// turn is the same when the same script runs again.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <utility>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/ProgramServices.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/files/StateHash.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "frame/Startup.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/ScreenResolution.h"
#include "startup/flow/MenuHost.h"
#include "startup/flow/NewGame.h"
#include "startup/screens/ScenarioSelection.h"
#include "startup/screens/StartConfirmation.h"
#include "startup/screens/StartupTitle.h"
#include "startup/screens/LoadDialog.h"
#include "startup/screens/SaveCommentDialog.h"
#include "startup/screens/SaveDialog.h"
#include "data/records/House.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/city/CityFacilityWindows.h"
#include "strategy/screen/city/CityView.h"
#include "strategy/screen/SystemWindow.h"
#include "strategy/turn/PlayerTurn.h"
#include "tests/app/ProgramFolders.h"
#include "tests/app/NewGameSteps.h"
#include "tests/app/ScriptedPerson.h"
#include "tests/app/ViewPoint.h"
#include "lists/pictures/PersonPictureList.h"
#include "ui/lists/pictures/ImageListBase.h"
#include "ui/lists/pictures/ImageListBtn.h"
#include "ui/ListSelection.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSalt = 7;

// What the person saw at each wait of his turn.
struct TurnSeen {
    int32_t month = -1;
    uint64_t hash = 0;
    int32_t saved = 0;  // 1: noted right after the save, 2: right after the load, 3: the posting
    // The posting: the facility, the officer clicked in the strip, the facility's worker
    // before and after, and the view he came back to (1 the force map).
    int32_t facility = -1, officer = -1, workerBefore = -1, workerAfter = -1, backOnMap = 0;
    int32_t offDisplay = 0;  // his clicks so far that fell outside the display
};

constexpr int32_t kSaveSlot = 3;
// Where the script stands with the system window.
enum class Phase : int32_t { Turns, Sizing, Saving, Saved, Loading, Loaded };
// Where the script stands with one window change.
enum class Sizing : int32_t { SystemWindow, Configuration, ScreenPage, Change, Line, Reopened, Back, Remade };
// The window sizes he asks for in the second month, in order.
constexpr std::array<std::pair<int32_t, int32_t>, 2> kSizes{{{1920, 1200}, {1024, 576}}};
// What he saw after a window change: the window's size, the display's and the remade screen's.
struct SizeSeen {
    int32_t windowW = 0, windowH = 0, displayW = 0, displayH = 0, month = -1;
    int32_t remade = 0;  // the display changes the turn took for it
};
// Where the script stands with the posting of the first month.
enum class Posting : int32_t { OpenCity, ChooseFacility, ChooseOfficer, CloseStrip, BackToMap, Done };

// One game: the posting of the first month and the waits of the player's turn.
struct GameSeen {
    TurnSeen posted;
    std::array<SizeSeen, kSizes.size()> sizes{};
    std::vector<TurnSeen> waits;
};

// The player's turn as its trace tells it: the waits begun and the display changes
// taken. A screen remade in another display mode may be given the address of the one it
// replaced, so a new wait is told by the count, not by the screen.
int32_t g_turnWaits = 0, g_displayChanges = 0;
void CountTurnSteps(const char* step) {
    const std::string_view s(step);
    if (s == "RequestWait") ++g_turnWaits;
    else if (s == "DisplayChange") ++g_displayChanges;
}

class PlayerGame : public ::testing::Test {
protected:
    void TearDown() override { Stop(); }

    // One whole game of the script in a child process of its own (each game starts the
    // program afresh, as a person's does): `turns` ends of turn, then the program quits at
    // the next wait. The posting and the waits seen, in order; no waits when the child failed.
    GameSeen Play(int turns) {
        int fds[2];
        if (::pipe(fds) != 0) return {};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            const std::vector<TurnSeen> seen = PlayHere(turns);
            if (::write(fds[1], &posted_, sizeof posted_) != static_cast<ssize_t>(sizeof posted_)) ::_exit(2);
            if (::write(fds[1], &sizes_, sizeof sizes_) != static_cast<ssize_t>(sizeof sizes_)) ::_exit(2);
            for (const TurnSeen& t : seen)
                if (::write(fds[1], &t, sizeof t) != static_cast<ssize_t>(sizeof t)) ::_exit(2);
            ::close(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        GameSeen out;
        TurnSeen t;
        if (::read(fds[0], &out.posted, sizeof out.posted) == static_cast<ssize_t>(sizeof out.posted) &&
            ::read(fds[0], &out.sizes, sizeof out.sizes) == static_cast<ssize_t>(sizeof out.sizes))
            while (::read(fds[0], &t, sizeof t) == static_cast<ssize_t>(sizeof t)) out.waits.push_back(t);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
        return out;
    }

    std::vector<TurnSeen> PlayHere(int turns) {
        root_ = programwalk::StartProgramInFolders("vexor-playergame");
        if (RunStartup() != 0) return {};
        started_ = true;
        ShowFirstScreen();
        SetNewGameSeed(kSalt);
        turnsLeft_ = turns;
        phase_ = Phase::Turns;
        sawSave_ = loadNoted_ = false;
        posting_ = Posting::OpenCity;
        posted_ = {};
        hoverSlot_ = hoverFrames_ = 0;
        sizes_ = {};
        sizeIndex_ = 0;
        sizing_ = Sizing::SystemWindow;
        seen_.clear();
        current_ = nullptr;
        g_turnWaits = g_displayChanges = 0;
        waitNoted_ = -1;
        changesBefore_ = 0;
        const PlayerTurnTraceFn previousTrace = SetPlayerTurnTrace(&CountTurnSteps);
        SetFrameSlot(FrameSlot::PeerToPeer, &PlayerGame::Frame, this);
        if (StartUpGame() != 0) return {};
        CScriptedListSelectionService lists;
        lists.script.push_back({false, {2}});  // the ruler: the third force of the list
        previousLists_ = SetListSelectionService(&lists);
        SetQuitAfterFrames(60000);
        RunGameMain();
        SetPlayerTurnTrace(previousTrace);
        SetListSelectionService(previousLists_);
        std::vector<TurnSeen> out = seen_;
        Stop();
        return out;
    }

    void Stop() {
        if (!started_) return;
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        SetNewGameSeed(-1);
        programwalk::StopProgramInFolders(root_);
        started_ = false;
    }

    static void Frame(void* user, uint32_t) { static_cast<PlayerGame*>(user)->Step(); }

    using Person = programwalk::ScriptedPerson;
    static void ClickAt(VxPoint p) { Person::ClickAt(p); }
    static void Click(const CView& v) { Person::Click(v); }

    // One frame of the person: the clock moves on; after a pause, a question is answered,
    // a waiting text clicked away, or the screen in front of him acted on once it settled.
    void Step() {
        platform::AdvanceVirtualClock(16);
        if (person_.AnswerWaits()) return;
        CVexorDisplayManager* d = GetDisplayManager();
        CView* modal = d ? d->ModalView() : nullptr;
        // Right after the load: the game is the saved one (the restart has not run yet).
        if (phase_ == Phase::Loading && !loadNoted_ && GetGame().GetGameState() == 4) {
            loadNoted_ = true;
            CGameData& db = GetGameData();
            seen_.push_back({db.GetProgress(ProgressField::monthCounter), StateHash(db), 2});
            seen_.back().offDisplay = Person::OffDisplayClicks();
        }
        if (OnSizing()) return;
        if (OnSystemWindows()) return;
        if (IForceMap* waiting = GetWaitingPlayerScreen()) return OnTurnWait(waiting);
        if (modal != current_) {
            current_ = modal;
            settle_ = 0;
            acted_ = false;
        }
        if (!modal || acted_ || ++settle_ < 40) return;
        if (dynamic_cast<CStartupTitleDialog*>(modal) && !seen_.empty()) {
            acted_ = true;
            return RequestQuit();  // back at the title after the game: the walk ends
        }
        acted_ = programwalk::ActOnNewGameScreen(modal);
    }

    // The system window and its save and load dialogs, by the phase of the script; true when
    // one of them is in front (acted on once it settled).
    bool OnSystemWindows() {
        auto* kinou = Person::FindShown<CTacKinouWin>();
        auto* save = Person::FindShown<CSaveDlg>();
        auto* comment = Person::FindShown<CSaveImeDlg>();
        auto* load = Person::FindShown<CSavedataLoadDlg>();
        if (!kinou && !save && !comment && !load) return false;
        if (save && phase_ == Phase::Saving) sawSave_ = true;
        if (++windowSettle_ < 40) return true;
        windowSettle_ = 0;
        if (comment) {
            Click(comment->DecideButton());
        } else if (save) {
            if (phase_ == Phase::Saving) Click(save->Pages().SlotButton(kSaveSlot));
        } else if (load) {
            if (phase_ == Phase::Loading) Click(load->View().Pages().SlotButton(kSaveSlot));
        } else if (kinou) {
            const KinouButton b = phase_ == Phase::Saving    ? KinouButton::Save
                                  : phase_ == Phase::Loading ? KinouButton::Load
                                                             : KinouButton::Back;
            if (CVexorStrNarButton* button = kinou->Button(static_cast<int32_t>(b)); button && button->IsShown())
                Click(*button);
        }
        return true;
    }

    // The player's turn waits on his screen: noted once per wait, then (after it settled)
    // the end-turn button, yes to its question; at the last wait the program quits.
    void OnTurnWait(IForceMap* waiting) {
        auto* main = dynamic_cast<CTacMainBase*>(waiting);
        if (!main) return;
        const bool newWait = g_turnWaits != waitNoted_;
        if (newWait && phase_ == Phase::Sizing) {
            // The turn remade his screen at the new size.
            waitNoted_ = g_turnWaits;
            settle_ = 0;
            if (sizing_ != Sizing::SystemWindow && sizing_ != Sizing::Configuration) NoteSize();
            return;
        }
        if (newWait && PostingUnderWay()) {
            // The turn switched his screen in the month: the city view, then the map again.
            waitNoted_ = g_turnWaits;
            settle_ = 0;
            if (posting_ == Posting::Done) posted_.backOnMap = dynamic_cast<CForceMap*>(main) != nullptr;
            return;
        }
        if (newWait) {
            waitNoted_ = g_turnWaits;
            settle_ = 0;
            if (phase_ == Phase::Loading) phase_ = Phase::Loaded;  // the loaded game's turn
            CGameData& db = GetGameData();
            seen_.push_back({db.GetProgress(ProgressField::monthCounter), StateHash(db)});
            seen_.back().offDisplay = Person::OffDisplayClicks();
            return;
        }
        if (++settle_ < 40 || !main->InputEnabled()) return;
        if (OnPosting(*main)) return;
        // The second month's wait: the window changes, one after the other.
        if (phase_ == Phase::Turns && seen_.size() == 2 && sizeIndex_ == 0 && sizing_ == Sizing::SystemWindow)
            phase_ = Phase::Sizing;
        if (phase_ == Phase::Sizing) {
            if (sizing_ == Sizing::Remade) {
                sizing_ = Sizing::SystemWindow;
                if (++sizeIndex_ == kSizes.size()) phase_ = Phase::Turns;
                settle_ = 0;
                return;
            }
            if (sizing_ != Sizing::SystemWindow) return;
            if (CMainScreenButton* system = main->Button(1); system && system->IsShown() && system->IsEnabled()) {
                Click(*system);
                sizing_ = Sizing::Configuration;
                changesBefore_ = g_displayChanges;
            }
            settle_ = 0;
            return;
        }
        // After the second end of turn: the save, then the load (each through button 1).
        if (phase_ == Phase::Turns && turnsLeft_ == 1 && seen_.size() == 3) phase_ = Phase::Saving;
        if (phase_ == Phase::Saving && sawSave_) phase_ = Phase::Saved;
        if (phase_ == Phase::Saving || phase_ == Phase::Loading) {
            if (CMainScreenButton* system = main->Button(1); system && system->IsShown() && system->IsEnabled()) {
                person_.answers.assign(8, true);
                Click(*system);
            }
            settle_ = 0;
            return;
        }
        if (phase_ == Phase::Saved) {
            // Back from the save: the state as saved, then the load.
            CGameData& db = GetGameData();
            seen_.push_back({db.GetProgress(ProgressField::monthCounter), StateHash(db), 1});
            seen_.back().offDisplay = Person::OffDisplayClicks();
            person_.answers.clear();
            phase_ = Phase::Loading;
            settle_ = 0;
            return;
        }
        if (turnsLeft_ == 0) return RequestQuit();
        const CMainScreenButton* end = main->Button(21);
        if (!end || !end->IsShown() || !end->IsEnabled()) return;
        --turnsLeft_;
        person_.answers.push_back(true);
        Click(*end);
        settle_ = -1000;  // one click per wait
    }
    static void RequestQuit() { SetQuitAfterFrames(1); }

    void NoteSize() {
        SizeSeen& seen = sizes_[sizeIndex_];
        if (auto* window = GetMainWindow()) seen.windowW = window->ClientWidth(), seen.windowH = window->ClientHeight();
        if (CVexorDisplayManager* d = GetDisplayManager()) seen.displayW = d->Width(), seen.displayH = d->Height();
        seen.remade = g_displayChanges - changesBefore_;
        seen.month = GetGameData().GetProgress(ProgressField::monthCounter);
    }

    // The window change through the system window's configuration: its screen page, the
    // change button, the size's line of the list (wheeled into sight), then the dialog the
    // new screen reopens, accepted as it stands, and the system window shown again closed.
    // True while one of these windows is in front.
    bool OnSizing() {
        if (phase_ != Phase::Sizing || sizing_ == Sizing::SystemWindow || sizing_ == Sizing::Remade) return false;
        auto* kinou = Person::FindShown<CTacKinouWin>();
        auto* config = Person::FindShown<CStartupConfigurationDlg>();
        auto* list = Person::FindShown<CScreenResolution>();
        if (++windowSettle_ < 40) return true;
        switch (sizing_) {
            case Sizing::Configuration:
                if (!kinou) return true;
                if (CVexorStrNarButton* b = kinou->Button(static_cast<int32_t>(KinouButton::Configuration));
                    b && b->IsShown() && b->IsEnabled()) {
                    ClickWhereItTakes(*b);
                    sizing_ = Sizing::ScreenPage;
                }
                break;
            case Sizing::ScreenPage:
                if (!config || !config->ViewBuilt() || config->View().Sliding()) return true;
                if (config->View().CurrentPage() != 4) {
                    ClickWhereItTakes(config->View().Tab(4));
                    break;
                }
                ClickWhereItTakes(config->View().ChangeButton());
                sizing_ = Sizing::Change;
                break;
            case Sizing::Change:
                if (list) sizing_ = Sizing::Line;
                else if (config && windowSettle_ > 300) sizing_ = Sizing::ScreenPage;  // the click was not taken
                return true;
            case Sizing::Line: {
                if (!list) return true;
                const auto [w, h] = kSizes[sizeIndex_];
                int32_t line = -1;
                for (std::size_t i = 0; i < list->Entries().size(); ++i)
                    if (list->Entries()[i].width == w && list->Entries()[i].height == h &&
                        (line < 0 || list->Entries()[i].fullScreen == 0))
                        line = static_cast<int32_t>(i);
                if (line < 0) {
                    sizing_ = Sizing::Remade;  // not offered: the test fails on the size seen
                    return true;
                }
                const VxRect r = list->LineRect(line);
                if (r.w > 0) {
                    ClickAt({r.x + r.w / 2, r.y + r.h / 2});
                    sizing_ = Sizing::Reopened;
                } else if (CScrollView* view = list->List()) {
                    // Off the page: the wheel, down the list.
                    const VxRect v = view->GetAbsoluteRect();
                    programwalk::WheelDownOver(v);
                    windowSettle_ = 20;
                    return true;
                }
                break;
            }
            case Sizing::Reopened:
                // The new screen reopens the dialog to finish its edit: accepted as it stands.
                if (list || !config || !config->ViewBuilt() || config->View().Sliding()) return true;
                ClickWhereItTakes(*config->StandardButton(CStartupBaseDialog::kFirst));
                sizing_ = Sizing::Back;
                break;
            case Sizing::Back:
                if (config) return true;
                if (kinou) {
                    if (CVexorStrNarButton* b = kinou->Button(static_cast<int32_t>(KinouButton::Back)); b && b->IsShown())
                        ClickWhereItTakes(*b);
                    break;
                }
                sizing_ = Sizing::Remade;  // back at his turn's wait
                return false;
            default: return false;
        }
        windowSettle_ = 0;
        return true;
    }

    // The posting runs from the first wait of the first month until he is back on the map.
    bool PostingUnderWay() const {
        return phase_ == Phase::Turns && seen_.size() == 1 && posting_ != Posting::OpenCity &&
               posted_.backOnMap == 0 && (posting_ != Posting::Done || posted_.facility >= 0);
    }
    static CHouse* Facility(int32_t id) {
        return id >= 0 && id < 480 ? GetGameData().GetHouseElement().GetHouse(static_cast<uint32_t>(id)) : nullptr;
    }
    static void MoveTo(VxPoint p) {
        auto* video = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
        if (!video) return;
        platform::Event e;
        e.type = platform::EventType::MouseMove, e.x = p.x, e.y = p.y;
        video->InjectEventAt(platform::NowMs(), e);
    }
    static void ClickWhereItTakes(CView& v) { ClickAt(programwalk::PointTakingClicks(&v)); }

    // One action of the posting on the settled screen of his turn; false once it is done
    // (or when it does not run in this wait).
    bool OnPosting(CTacMainBase& main) {
        if (phase_ != Phase::Turns || seen_.size() != 1 || posting_ == Posting::Done) return false;
        auto* city = dynamic_cast<CTacDomainCity*>(&main);
        auto* windows = dynamic_cast<CCityFacilityWindows*>(&GetCityFacilityWindows());
        CTacHaizokuWin* strip = windows ? windows->Posting() : nullptr;
        switch (posting_) {
            case Posting::OpenCity:
                // His current city on the force map: the turn opens its city view.
                if (auto* map = dynamic_cast<CForceMap*>(&main)) {
                    ClickWhereItTakes(map->Territory(map->CurrentCity()));
                    posting_ = Posting::ChooseFacility;
                }
                return true;
            case Posting::ChooseFacility: {
                if (!city) return true;  // the view is not open yet
                if (hoverSlot_ >= city->Plates().Count()) {
                    posting_ = Posting::Done;  // no facility takes an officer: the test fails on it
                    return false;
                }
                // The pointer rests on a plate until its facility's panel shows; its posting
                // button, when enabled with the posting picture, is clicked.
                const int32_t facility = city->FacilityOfSlot(hoverSlot_);
                CHouse* house = Facility(facility);
                const int32_t kind = house ? house->GetHouseKind() : -1;
                if (house && city->PanelFacility() == facility) {
                    CMainScreenButton* post = city->Button(36);
                    if (post && post->IsShown() && post->IsEnabled() && kind != 3 && kind != 5 && kind != 6) {
                        posted_.facility = facility;
                        posted_.workerBefore = house->WorkerId();
                        ClickWhereItTakes(*post);
                        posting_ = Posting::ChooseOfficer;
                        settle_ = 0;
                        return true;
                    }
                    hoverFrames_ = 1000;
                }
                if (!house || ++hoverFrames_ > 30) {
                    ++hoverSlot_;
                    hoverFrames_ = 0;
                    return true;
                }
                if (hoverFrames_ == 1) {
                    const VxRect r = city->Plates().Button(hoverSlot_).GetAbsoluteRect();
                    MoveTo({r.x + r.w / 2, r.y + r.h / 2});
                }
                return true;
            }
            case Posting::ChooseOfficer: {
                // The strip's first officer.
                if (!strip || !strip->IsBuilt() || strip->IsOpen() == 0 || !strip->List()) return true;
                CImageListBase& list = *strip->List();
                for (int32_t i = 0; i < CImageListBase::kMaxButtons; ++i)
                    if (CImageListBtn* b = list.Button(i); b && b->IsShown() && list.ItemOfButton(i) == 0) {
                        posted_.officer = strip->OfficerAt(0);
                        ClickWhereItTakes(*b);
                        posting_ = Posting::CloseStrip;
                        settle_ = 0;
                        return true;
                    }
                return true;
            }
            case Posting::CloseStrip: {
                // Once the view applied the choice (the strip stays open on the facility).
                if (!strip || !strip->IsBuilt() || strip->CurrentOfficer() != posted_.officer) return true;
                posted_.workerAfter = Facility(posted_.facility)->WorkerId();
                ClickWhereItTakes(strip->Control(PostingControl::Close));
                posting_ = Posting::BackToMap;
                settle_ = 0;
                return true;
            }
            case Posting::BackToMap: {
                if (!city || city->CitySubMode() != 0 || city->CameraMoving()) return true;
                CMainScreenButton* map = city->Button(3);
                if (!map || !map->IsShown() || !map->IsEnabled()) return true;
                Click(*map);
                posting_ = Posting::Done;
                settle_ = 0;
                return true;
            }
            case Posting::Done: break;
        }
        return false;
    }

    fs::path root_;
    bool started_ = false;
    IListSelectionService* previousLists_ = nullptr;
    CView* current_ = nullptr;
    int32_t waitNoted_ = -1;     // the count of the turn's waits at the last one noted
    int32_t changesBefore_ = 0;  // the display changes taken before this window change
    int settle_ = 0;
    bool acted_ = false;
    int turnsLeft_ = 0;
    int windowSettle_ = 0;
    bool sawSave_ = false;
    bool loadNoted_ = false;
    Phase phase_ = Phase::Turns;
    Posting posting_ = Posting::OpenCity;
    TurnSeen posted_;
    int32_t hoverSlot_ = 0, hoverFrames_ = 0;
    std::array<SizeSeen, kSizes.size()> sizes_{};
    std::size_t sizeIndex_ = 0;
    Sizing sizing_ = Sizing::SystemWindow;
    Person person_;
    std::vector<TurnSeen> seen_;
};

// The waits of one game: the first month's, after each end of turn, right after the save
// and the load, the loaded game's turn, and after the last end of turn.
TEST_F(PlayerGame, AScriptedGameSavesLoadsAndPlaysTheSameAgain) {
    const GameSeen firstGame = Play(3);
    const std::vector<TurnSeen>& first = firstGame.waits;
    {
        SCOPED_TRACE("the posting in his city view");
        const TurnSeen& p = firstGame.posted;
        ASSERT_GE(p.facility, 0) << "a facility of his city took an officer through its posting button";
        ASSERT_GE(p.officer, 0) << "the posting strip listed an officer";
        EXPECT_NE(p.workerBefore, p.officer) << "he was not working there before";
        EXPECT_EQ(p.workerAfter, p.officer) << "the facility's worker is the officer clicked in the strip";
        EXPECT_EQ(p.backOnMap, 1) << "the map button brought back the force map";
    }
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        SCOPED_TRACE(kSizes[i].first);
        const SizeSeen& z = firstGame.sizes[i];
        EXPECT_EQ(z.remade, 1) << "the turn remade his screen";
        EXPECT_EQ(z.month, first[1].month) << "in the second month's turn";
        EXPECT_EQ(z.windowW, kSizes[i].first);
        EXPECT_EQ(z.windowH, kSizes[i].second);
        EXPECT_EQ(z.displayW, kSizes[i].first) << "the screen is drawn at the new size";
        EXPECT_EQ(z.displayH, kSizes[i].second);
    }
    ASSERT_EQ(first.size(), 7u) << "three waits, the save, the load, the loaded turn, the last wait";
    EXPECT_EQ(first[1].month, first[0].month + 1);
    EXPECT_EQ(first[2].month, first[0].month + 2);
    EXPECT_NE(first[1].hash, first[0].hash) << "the other forces played and the month ended";
    EXPECT_NE(first[2].hash, first[1].hash);
    EXPECT_EQ(first[3].saved, 1);
    EXPECT_EQ(first[4].saved, 2);
    EXPECT_EQ(first[4].hash, first[3].hash) << "the load gives back the saved game";
    EXPECT_EQ(first[5].month, first[2].month) << "the loaded game's turn in the saved month";
    EXPECT_EQ(first[6].month, first[2].month + 1) << "the turn ended once more";
    // Every text, question and screen he clicked lay on the display, before and after the
    // window changed its size.
    EXPECT_EQ(first.back().offDisplay, 0) << "clicks outside the display";
    const GameSeen secondGame = Play(3);
    const std::vector<TurnSeen>& second = secondGame.waits;
    EXPECT_EQ(secondGame.posted.facility, firstGame.posted.facility);
    EXPECT_EQ(secondGame.posted.officer, firstGame.posted.officer);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(second[i].month, first[i].month);
        EXPECT_EQ(second[i].hash, first[i].hash);
    }
}

}  // namespace
