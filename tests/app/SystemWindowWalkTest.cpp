// A person watching a computer-forces game in the windowed program (the services the program
// installs, on the headless video backend, its input given by a script under the virtual
// clock), as `vexorqz --spectate` plays it. From the first month's main screen he presses
// "機能": through help he opens the troubleshooting page (a recording opener takes the path;
// without the page in the program folder a log line and nothing opened), loads a save from
// the load screen (the game after the load is the saved one, and it plays on), changes the
// window to 1280 x 720 through the configuration (the window and the settings hold the new
// size), and "ゲーム終了" with yes ends the program as closing its window does: the run is no
// failure and the log ends with "Close". At 1920 x 1200 and 1024 x 576 the load screen's
// saves that cannot be loaded are refused with the reason in the message window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ComputerGameFlow.h"
#include "app/ProgramServices.h"
#include "data/GameData.h"
#include "data/files/StateHash.h"
#include "frame/DisplayMode.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "frame/Startup.h"
#include "frame/system/Paths.h"
#include "frame/system/Settings.h"
#include "frame/system/Shell.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/InputEvent.h"
#include "platform/Platform.h"
#include "startup/SaveSlots.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/ScreenResolution.h"
#include "startup/screens/LoadDialog.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/SystemWindow.h"
#include "strategy/turn/StrategySession.h"
#include "tests/app/ProgramFolders.h"
#include "tests/app/ScriptedPerson.h"
#include "tests/app/ViewPoint.h"
#include "tests/FileBytes.h"
#include "ui/MessageService.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/Windows.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kFrameMs = 16;
constexpr int32_t kSettleFrames = 30;    // frames a window stands still before the person acts
constexpr int32_t kRetryFrames = 150;    // an action that changed nothing is tried again
constexpr uint64_t kFrameLimit = 60000;  // the walk's end at the latest

std::vector<std::string> g_documents;
int32_t RecordingDocuments(const char* path) {
    g_documents.emplace_back(path);
    return kShellStarted;
}

class SystemWindowWalk : public ::testing::Test {
protected:
    void SetUp() override {
        // A display of 1366 x 768 unless a walk asks for another: its sizes fit on one page
        // of the configuration's list.
        ::setenv("VEXOR_HEADLESS_DISPLAY", display_.c_str(), 1);
        root_ = programwalk::StartProgramInFolders("vexor-syswalk");
        ASSERT_EQ(RunStartup(), 0);
        started_ = true;
        SetMovieEnabled(false);
        ShowFirstScreen();
        // The windowed program's spectator game: its messages and questions show.
        SpectatorRun run;
        run.headless = false;
        InstallSpectatorFlow(run);
        previousOpener_ = SetDocumentOpener(&RecordingDocuments);
        g_documents.clear();
        ResetMessagePump();
    }
    void TearDown() override {
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        SetDocumentOpener(previousOpener_);
        Finish();
        ::unsetenv("VEXOR_HEADLESS_DISPLAY");
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The program's own end after RunGameMain; the log is complete after it.
    void Finish() {
        if (finished_) return;
        finished_ = true;
        if (started_) {
            StopProgramServices();
            RunShutdown();
        }
        platform::Stop();
    }
    std::vector<std::string> LogLines() const {
        std::ifstream in(root_ / "state" / "Vexor.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Plays the game from the title until the program ends (or the frame limit).
    void Play(const std::function<void()>& beforeTitle = nullptr) {
        SetFrameSlot(FrameSlot::PeerToPeer, &SystemWindowWalk::Frame, this);
        SetQuitAfterFrames(kFrameLimit);
        ASSERT_EQ(StartUpGame(), 0);
        if (beforeTitle) beforeTitle();
        RunGameMain();
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        // The last action may have ended the program before a frame saw it done.
        if (acted_ && !steps_.empty() && steps_.front().done && steps_.front().done()) steps_.erase(steps_.begin());
    }

    // ---- what the person sees ----
    template <class T>
    static T* Find() { return programwalk::ScriptedPerson::FindShown<T>(); }
    // The main screen's "機能" when it takes a click and no window lies over the screen: the
    // player's button 1, or the spectator's button 4.
    static CMainScreenButton* SystemButtonReady() {
        CVexorDisplayManager* d = GetDisplayManager();
        auto* main = Find<CTacMainBase>();
        if (!main || !main->InputEnabled() || GetGame().GetGameState() != 0) return nullptr;
        if (d->ModalView() && d->ModalView() != main) return nullptr;
        if (const CMesWin* m = GetMessageWindow(); m && m->IsOpen()) return nullptr;
        for (int32_t i : {1, 4})
            if (CMainScreenButton* b = main->Button(i); b && b->IsShown() && b->IsEnabled()) return b;
        return nullptr;
    }
    static void Click(VxPoint p, platform::MouseButton button = platform::MouseButton::Left) {
        auto* window = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
        if (!window) return;
        const uint32_t now = platform::NowMs();
        platform::Event e;
        e.x = p.x;
        e.y = p.y;
        e.button = button;
        e.type = platform::EventType::MouseMove;
        window->InjectEventAt(now, e);
        e.type = platform::EventType::MouseDown;
        window->InjectEventAt(now, e);
        e.type = platform::EventType::MouseUp;
        window->InjectEventAt(now + 48, e);
    }
    // A click on a point of the view that takes it (a shaped button only where it is drawn).
    static void Click(CView* v) { Click(programwalk::PointTakingClicks(v)); }

    // ---- the script ----
    // One step: what it acts on (null while it is not there), the action, and when it is done
    // (null: once what it acted on is gone). An action that changed nothing (a click the
    // program did not take) is made again after a while.
    struct Step {
        std::function<CView*()> target;
        std::function<void(CView*)> act;
        std::function<bool()> done;
        int32_t settle = kSettleFrames;
    };
    void Then(std::function<CView*()> target, std::function<void(CView*)> act, std::function<bool()> done = nullptr,
              int32_t settle = kSettleFrames) {
        steps_.push_back({std::move(target), std::move(act), std::move(done), settle});
    }
    void ClickSystemButton(KinouButton button, std::function<bool()> done) {
        Then([] { return static_cast<CView*>(Find<CTacKinouWin>()); },
             [button](CView* v) {
                 CVexorStrNarButton* b = static_cast<CTacKinouWin*>(v)->Button(static_cast<int32_t>(button));
                 if (b && b->IsEnabled()) Click(b);
             },
             std::move(done));
    }
    void ClickSystemFromMainScreen() {
        // The spectator's screen takes input only in the pause between two forces' turns.
        Then([] { return static_cast<CView*>(SystemButtonReady()); }, [](CView* v) { Click(v); },
             [] { return Find<CTacKinouWin>() != nullptr; }, 1);
    }
    // Runs once the steps before it are done, while a window waits for the person.
    void Check(std::function<void()> fn) {
        Then([] { return GetDisplayManager()->ModalView(); }, [fn](CView*) { fn(); }, [] { return true; });
    }

    static void Frame(void* self, uint32_t) { static_cast<SystemWindowWalk*>(self)->Act(); }
    void Act() {
        ++frames_;
        platform::AdvanceVirtualClock(kFrameMs);
        // Questions are answered from the list (no when it is empty), texts clicked away.
        if (auto* q = Find<CYNWindow>()) {
            if (q != question_) {
                question_ = q;
                questionFrames_ = 0;
            }
            if (q->YesButton().IsShown() && ++questionFrames_ % (kSettleFrames + kRetryFrames) == kSettleFrames) {
                const bool yes = !answers_.empty() && answers_.front();
                if (questionFrames_ == kSettleFrames) {
                    if (!answers_.empty()) answers_.erase(answers_.begin());
                    answered_.push_back(yes);
                }
                Click(yes ? static_cast<CView*>(&q->YesButton()) : &q->NoButton());
            }
            return;
        }
        question_ = nullptr;
        if (CMesWin* m = GetMessageWindow(); m && m->IsWaitingForClick()) {
            if (++messageFrames_ % kSettleFrames == 0) Click(m);
            return;
        }
        if (steps_.empty()) return;
        Step& s = steps_.front();
        if (acted_) {
            const bool done = s.done ? s.done() : s.target() != actedOn_;
            if (done) {
                steps_.erase(steps_.begin());
                acted_ = false;
                settle_ = 0;
                return;
            }
            if (++sinceAction_ < kRetryFrames) return;
            acted_ = false;  // not taken: again
        }
        CView* target = s.target();
        if (!target) {
            settle_ = 0;
            return;
        }
        if (++settle_ < s.settle) return;
        s.act(target);
        ++actions_;
        acted_ = true;
        actedOn_ = target;
        sinceAction_ = 0;
    }

    std::string display_ = "1366x768";
    fs::path root_;
    bool started_ = false;
    bool finished_ = false;
    DocumentOpener previousOpener_ = nullptr;
    std::vector<Step> steps_;
    bool acted_ = false;
    CView* actedOn_ = nullptr;
    int32_t sinceAction_ = 0;
    std::vector<bool> answers_, answered_;
    CYNWindow* question_ = nullptr;
    int32_t questionFrames_ = 0, messageFrames_ = 0;
    int32_t settle_ = 0;
    int64_t frames_ = 0;
    int32_t actions_ = 0;
};

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

TEST_F(SystemWindowWalk, TheSpectatorOpensTheTroubleshootingPageLoadsASaveAndQuitsThroughTheSystemWindow) {
    constexpr int32_t kSavedSalt = 4321;
    uint64_t savedHash = 0, loadedHash = 1;
    int32_t saltAfterLoad = -1, saltPlayedOn = -1;
    bool spectatorPlayedOn = false;
    const fs::path page = root_ / "data" / kTroubleshootingPage;
    ASSERT_TRUE(fs::exists(page)) << "the sample data hold the troubleshooting page";
    const auto help = [] { return static_cast<CView*>(Find<CTacKinouSubWin_HelpMenu>()); };
    const auto helpButton = [](int32_t i) {
        return [i](CView* v) {
            if (CVexorStrNarButton* b = static_cast<CTacKinouSubWin_HelpMenu*>(v)->Button(i)) Click(b);
        };
    };
    ClickSystemFromMainScreen();
    ClickSystemButton(KinouButton::Help, [] { return Find<CTacKinouSubWin_HelpMenu>() != nullptr; });
    // "トラブルシューティング": the page of the program folder goes to the opener.
    Then(help, helpButton(1), [] { return g_documents.size() == 1; });
    // Without the page: nothing is opened.
    Then(help,
         [&, page](CView* v) {
             fs::remove(page);
             helpButton(1)(v);
         },
         [] { return true; });
    Then(help, helpButton(3), [] { return Find<CTacKinouSubWin_HelpMenu>() == nullptr; });
    // "ロード": the save of slot 0.
    ClickSystemButton(KinouButton::Load, [] { return Find<CSavedataLoadDlg>() != nullptr; });
    Then([] { return static_cast<CView*>(Find<CSavedataLoadDlg>()); },
         [](CView* v) { Click(&static_cast<CSavedataLoadDlg*>(v)->View().Pages().SlotButton(0)); },
         [&] {
             if (Find<CSavedataLoadDlg>()) return false;
             // The game as the load left it, before a step of the restart.
             loadedHash = StateHash(GetGameData());
             saltAfterLoad = GetGameData().GetProgress(ProgressField::gameSalt);
             return true;
         });
    // The loaded game plays on; "ゲーム終了", yes.
    ClickSystemFromMainScreen();
    ClickSystemButton(KinouButton::Quit, [&] {
        saltPlayedOn = GetGameData().GetProgress(ProgressField::gameSalt);
        spectatorPlayedOn = true;
        return IsQuitting();
    });
    answers_ = {true, true};
    Play([&] {
        // A computer-forces game of another salt, saved in slot 0.
        ASSERT_EQ(LoadScenario(kSpectatorScenario), 1);
        ASSERT_TRUE(PrepareSpectatorGame(GetGameData(), kSavedSalt, {}));
        ASSERT_EQ(SaveGameToSlot(0), SaveSlotResult::Ok);
        savedHash = StateHash(GetGameData());
    });
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps left after " << frames_ << " frames";
    EXPECT_LT(frames_, static_cast<int64_t>(kFrameLimit)) << "the program ended by the quit, not the frame limit";
    ASSERT_EQ(g_documents.size(), 1u) << "the page once; nothing without it";
    EXPECT_EQ(fs::path(g_documents[0]).filename(), kTroubleshootingPage);
    EXPECT_EQ(fs::path(g_documents[0]).parent_path(), root_ / "data") << "the page of the program folder";
    EXPECT_EQ(loadedHash, savedHash) << "the game after the load is the saved one";
    EXPECT_EQ(saltAfterLoad, kSavedSalt);
    EXPECT_TRUE(spectatorPlayedOn);
    EXPECT_EQ(saltPlayedOn, kSavedSalt) << "the restart plays the loaded game";
    ASSERT_FALSE(answered_.empty());
    EXPECT_TRUE(answered_.back()) << "the quit was answered yes";
    EXPECT_FALSE(SpectatorRunFailed()) << "the program's exit status is 0";
    Finish();
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Close");
    EXPECT_TRUE(Contains(log, "the troubleshooting page vexorQZtrb.html is missing"));
}

TEST_F(SystemWindowWalk, TheConfigurationChangesTheWindowTo1280x720AndQuitEndsTheProgram) {
    const auto config = [] {
        auto* d = Find<CStartupConfigurationDlg>();
        return static_cast<CView*>(d && d->ViewBuilt() && !d->View().Sliding() ? d : nullptr);
    };
    int32_t configurations = 0;
    bool chosen = false;
    VxPoint sizeAtReopening{};
    ClickSystemFromMainScreen();
    ClickSystemButton(KinouButton::Configuration, [] { return Find<CStartupConfigurationDlg>() != nullptr; });
    Then(config,
         [&](CView* v) {
             ++configurations;
             Click(&static_cast<CStartupConfigurationDlg*>(v)->View().Tab(4));
         },
         [] {
             auto* d = Find<CStartupConfigurationDlg>();
             return d && d->View().CurrentPage() == 4 && !d->View().Sliding();
         });
    Then(config, [](CView* v) { Click(&static_cast<CStartupConfigurationDlg*>(v)->View().ChangeButton()); },
         [] { return Find<CScreenResolution>() != nullptr; });
    // The list of sizes (the display's, which fit on one page): 1280 x 720 in a window.
    Then([] { return static_cast<CView*>(Find<CScreenResolution>()); },
         [&](CView* v) {
             auto* list = static_cast<CScreenResolution*>(v);
             for (std::size_t i = 0; i < list->Entries().size(); ++i) {
                 if (list->Entries()[i] != ResolutionEntry{0, 1280, 720}) continue;
                 const VxRect line = list->LineRect(static_cast<int32_t>(i));
                 if (line.w > 0) {
                     chosen = true;
                     Click({line.x + line.w / 2, line.y + line.h / 2});
                 } else {
                     ADD_FAILURE() << "1280 x 720 is off the list's page";
                 }
             }
         },
         [&] { return chosen && Find<CScreenResolution>() == nullptr; });
    // The choice ends the dialog; the window takes the new size, and the new screen reopens
    // the dialog to finish its edit: accepted without a change.
    Then(config,
         [&](CView* v) {
             ++configurations;
             if (auto* window = GetMainWindow()) sizeAtReopening = {window->ClientWidth(), window->ClientHeight()};
             Click(static_cast<CStartupConfigurationDlg*>(v)->StandardButton(CStartupBaseDialog::kFirst));
         },
         [] { return Find<CStartupConfigurationDlg>() == nullptr; });
    int32_t width = 0, height = 0;
    uint32_t savedWidth = 0, savedHeight = 0;
    ClickSystemFromMainScreen();
    ClickSystemButton(KinouButton::Quit, [&] {
        if (auto* window = GetMainWindow()) {
            width = window->ClientWidth();
            height = window->ClientHeight();
        }
        ReadRegistryDword("WindowSizeX", savedWidth);
        ReadRegistryDword("WindowSizeY", savedHeight);
        return IsQuitting();
    });
    answers_ = {true};
    Play();
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps left after " << frames_ << " frames";
    EXPECT_TRUE(chosen);
    EXPECT_EQ(configurations, 2) << "the configuration, then its reopening on the new screen";
    EXPECT_EQ(sizeAtReopening.x, 1280);
    EXPECT_EQ(sizeAtReopening.y, 720);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_EQ(savedWidth, 1280u);
    EXPECT_EQ(savedHeight, 720u);
    EXPECT_EQ(GetScreenSettings().width, 1280);
    EXPECT_EQ(GetScreenSettings().height, 720);
    EXPECT_FALSE(GetScreenSettings().fullScreen);
    EXPECT_EQ(answered_, (std::vector<bool>{true}));
    EXPECT_FALSE(SpectatorRunFailed());
    Finish();
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Close");
}

// The texts the program's message window is given, in order; every call goes on to it.
class NotedMessages final : public IMessageService {
public:
    explicit NotedMessages(IMessageService& inner) : inner_(inner) {}
    std::vector<std::string> shown;
    void ShowMessage(const char* text, int wait, int durationMs) override {
        shown.emplace_back(text ? text : "");
        inner_.ShowMessage(text, wait, durationMs);
    }
    void ShowMessageBySpeaker(const char* text, const CPerson* officer) override { inner_.ShowMessageBySpeaker(text, officer); }
    void ShowMessageByPersonId(int officerId, const char* text) override { inner_.ShowMessageByPersonId(officerId, text); }
    int AskYesNo(const char* text) override { return inner_.AskYesNo(text); }
    void ShowMessageWithPicture(int picture, const char* text) override { inner_.ShowMessageWithPicture(picture, text); }
    int AskYesNoBySpeaker(const char* text, const CPerson* officer) override { return inner_.AskYesNoBySpeaker(text, officer); }
    void SayInMessageWindow(const CPerson* officer, int variant, const char* name, const char* text, int wait,
                            int durationMs) override {
        inner_.SayInMessageWindow(officer, variant, name, text, wait, durationMs);
    }
    void OpenRuleMessage() override { inner_.OpenRuleMessage(); }
    void SayRuleMessage(int number, const char* text, const CPerson* advisor) override { inner_.SayRuleMessage(number, text, advisor); }
    void CloseRuleMessage() override { inner_.CloseRuleMessage(); }
    int AskTwoChoices(const char* text, const char* first, const char* second) override {
        return inner_.AskTwoChoices(text, first, second);
    }
    void ShowNoticeWindow(const char* text) override { inner_.ShowNoticeWindow(text); }
    bool UsesTexts() const override { return inner_.UsesTexts(); }

private:
    IMessageService& inner_;
};

// The load screen from the system window at the program's smallest and largest sizes: a
// listed save whose body was changed on disk, then one of another version, are each clicked,
// refused and said in the message window (the slot and why, the program's own text), the
// running game is the same after each, the system window stays for the next choice, and
// "ゲーム終了" ends the program as ever.
class SystemWindowLoadWalk : public SystemWindowWalk, public ::testing::WithParamInterface<const char*> {
protected:
    SystemWindowLoadWalk() { display_ = GetParam(); }
};

TEST_P(SystemWindowLoadWalk, ARefusedSaveIsSaidAndTheGamePlaysOnAsItWas) {
    constexpr int32_t kSalt = 2468;
    struct Refusal {
        int32_t slot;
        int32_t reason;
    };
    const std::vector<Refusal> refusals{{1, 0}, {2, 1}};
    std::vector<uint64_t> before, after;
    std::vector<bool> windowStayed;
    std::vector<std::string> sizes;
    IMessageService* previous = nullptr;
    std::unique_ptr<NotedMessages> noted;
    ClickSystemFromMainScreen();
    for (const Refusal& r : refusals) {
        ClickSystemButton(KinouButton::Load, [] { return Find<CSavedataLoadDlg>() != nullptr; });
        Then([] { return static_cast<CView*>(Find<CSavedataLoadDlg>()); },
             [&, r](CView* v) {
                 auto* load = static_cast<CSavedataLoadDlg*>(v);
                 if (load->View().Scan().index[static_cast<size_t>(r.slot)] != r.slot) {
                     ADD_FAILURE() << "slot " << r.slot << " is not listed";
                     return;
                 }
                 before.push_back(StateHash(GetGameData()));
                 sizes.push_back(std::to_string(GetDisplayManager()->Width()) + "x" +
                                 std::to_string(GetDisplayManager()->Height()));
                 Click(&load->View().Pages().SlotButton(r.slot));
             },
             [] { return Find<CSavedataLoadDlg>() == nullptr; });
        // Once the text was clicked away: the game and the system window as they were.
        Check([&] {
            after.push_back(StateHash(GetGameData()));
            windowStayed.push_back(Find<CTacKinouWin>() != nullptr);
        });
    }
    ClickSystemButton(KinouButton::Quit, [] { return IsQuitting(); });
    answers_ = {true};
    Play([&] {
        ASSERT_EQ(LoadScenario(kSpectatorScenario), 1);
        ASSERT_TRUE(PrepareSpectatorGame(GetGameData(), kSalt, {}));
        ASSERT_EQ(SaveGameToSlot(0), SaveSlotResult::Ok);
        fs::path folder;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root_ / "docs"))
            if (e.path().filename() == SaveSlotFileName(0)) folder = e.path().parent_path();
        ASSERT_FALSE(folder.empty()) << "the save of slot 0 was written";
        const std::vector<uint8_t> bytes = testfiles::ReadAll((folder / SaveSlotFileName(0)).string());
        std::vector<uint8_t> damaged = bytes, otherVersion = bytes;
        damaged[damaged.size() / 2] ^= 0x40;
        otherVersion[16] = 9;
        testfiles::WriteAll((folder / SaveSlotFileName(1)).string(), damaged);
        testfiles::WriteAll((folder / SaveSlotFileName(2)).string(), otherVersion);
        noted = std::make_unique<NotedMessages>(GetMessageService());
        previous = SetMessageService(noted.get());
    });
    if (previous) SetMessageService(previous);
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps left after " << frames_ << " frames";
    ASSERT_EQ(before.size(), refusals.size());
    EXPECT_EQ(sizes, std::vector<std::string>(refusals.size(), GetParam())) << "the display's size";
    EXPECT_EQ(after, before) << "the running game stays as it was";
    EXPECT_EQ(windowStayed, std::vector<bool>(refusals.size(), true));
    ASSERT_TRUE(noted);
    std::vector<std::string> said;
    for (const Refusal& r : refusals) {
        MessageRequest m(kLoadRefusedMessage);
        m.SetNumber(0, r.slot + 1);
        m.SetNumber(1, r.reason);
        const std::string text = GetMessageText(m);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find('{'), std::string::npos) << "the text's tags are filled";
        said.push_back(text);
    }
    std::vector<std::string> refusedShown;
    for (const std::string& t : noted->shown)
        if (std::find(said.begin(), said.end(), t) != said.end()) refusedShown.push_back(t);
    EXPECT_EQ(refusedShown, said) << "each refusal said once, with its slot and reason";
    EXPECT_FALSE(SpectatorRunFailed());
}

INSTANTIATE_TEST_SUITE_P(Sizes, SystemWindowLoadWalk, ::testing::Values("1920x1200", "1024x576"));

}  // namespace
