// A random-input soak: the windowed program's services on the headless backend over the
// sample data, driven by seeded but plausible input under the virtual clock: clicks on the
// controls the person sees (mostly), clicks anywhere, right clicks, keys (Escape and Enter
// among them), the wheel, drags and typed text, a few frames apart. One seed starts at the
// title; the others play a new game from its first turn (the title, the menu, the first
// scenario and the ruler taken as a person takes them) and soak from there, through
// whatever screens, dialogs, months, events and battles the input reaches.
//
// Checked while it runs: the program never nests its modal waits deeper than a bound, and
// no modal view is left set once no wait runs (a dialog left open behind a closed one). At
// the player's turn, every few hundred events, the campaign invariants hold. At the end,
// at a wait of the player's turn, the game saved to a slot loads back to the same state
// hash. Each seed runs in a child process of its own, so a crash or a sanitizer report is
// that seed's failure, named with the event it came at; the same seed runs the same way
// again (all input is drawn from the seed).
//
// The budget: VEXOR_SOAK_EVENTS (events per seed) and VEXOR_SOAK_SEEDS ("first-last") give
// the longer run of SoakLong, which otherwise runs nothing; there a program the input quits
// early is started again until the seed's events are spent:
//   VEXOR_SOAK_SEEDS=1-20 VEXOR_SOAK_EVENTS=20000 soak_tests --gtest_filter='SoakLong.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/ProgramServices.h"
#include "battle/driver/BattleDriver.h"
#include "battle/screen/menus/FunctionMenu.h"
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
#include "graphics/view/Button.h"
#include "graphics/view/View.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/InputEvent.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "rules/core/SeededRandom.h"
#include "startup/SaveSlots.h"
#include "startup/flow/NewGame.h"
#include "startup/screens/StartupTitle.h"
#include "strategy/screen/SystemWindow.h"
#include "strategy/turn/GameLoad.h"
#include "strategy/turn/PlayerTurn.h"
#include "tests/app/NewGameSteps.h"
#include "tests/app/ProgramFolders.h"
#include "tests/app/ScriptedPerson.h"
#include "tools/campaign/Invariants.h"
#include "ui/ListSelection.h"
#include "ui/SpectatorMode.h"
#include "ui/widgets/ModalWait.h"

namespace fs = std::filesystem;

namespace {

// The deepest the modal waits may nest while a person clicks about: a dialog over a
// dialog over a screen, with a question and a message on top, and room to spare.
constexpr int32_t kModalDepthBound = 8;
// Frames a modal view may stay set with no wait running before it counts as left open. The
// computer's turns of a busy month run on the force map with no wait: their marches and
// quick battles took up to some 900 frames in a row (seed 614, month 15), and a view truly left
// open stays for good.
constexpr int32_t kLeftOpenFrames = 3000;
// Programs started again at most after one quits before its seed's budget is spent.
constexpr int32_t kMaxRestarts = 20;
// Events between two invariant checks at the player's turn.
constexpr int32_t kCheckEvery = 250;
// The save slot of the closing round trip.
constexpr int kSoakSlot = 5;

// What a seed's run reports back to the test.
struct SoakOutcome {
    int32_t events = 0;           // input events sent
    int32_t frames = 0;
    int32_t checks = 0;           // invariant checks made
    int32_t turnWaits = 0;        // frames the player's turn waited on his screen
    int32_t deepestWait = 0;      // the deepest modal wait seen
    int32_t months = 0;           // months the game went through
    int32_t newGames = 0;         // new games started again after the game went back to the title
    int32_t restarts = 0;         // programs started again after one quit before the budget was spent
    int32_t battles = 0;          // battles shown on the battle screen
    int32_t roundTrip = 0;        // 1: saved and loaded back to the same hash; -1: it differed; 0: not made
    int32_t failedAtEvent = -1;   // the event at which the first failure was seen
    char failure[512] = {};       // the first failure, in words
    char endedIn[128] = {};       // without a round trip: the modal view the run ended in
    int32_t spectatorSince = -1;  // in spectator mode at the end: the event it was first seen at; else -1
};

// Battle screens alive now. A battle shown on its screen runs its own frames (its driver
// steps the program's frame between battle frames), so its scene window is the modal view
// while no wait runs; once the screen is gone, a modal view left behind is a fault again.
int32_t g_battleScreens = 0, g_battleScreensMade = 0;
battle::BattleScreenFactory g_programBattleScreens = nullptr;

class CountedBattleScreen final : public battle::IBattleScreenSession {
public:
    explicit CountedBattleScreen(std::unique_ptr<battle::IBattleScreenSession> inner) : inner_(std::move(inner)) {
        ++g_battleScreens;
        ++g_battleScreensMade;
    }
    ~CountedBattleScreen() override {
        inner_.reset();
        --g_battleScreens;
    }
    battle::IBattleScenePresentation& Presentation() override { return inner_->Presentation(); }
    battle::IBtlDirectionPresentation* DirectionPresentation() override { return inner_->DirectionPresentation(); }
    bool StepProgramFrame() override { return inner_->StepProgramFrame(); }

private:
    std::unique_ptr<battle::IBattleScreenSession> inner_;
};

std::unique_ptr<battle::IBattleScreenSession> MakeCountedBattleScreen(CGameData& db, battle::BattleHarness& harness) {
    std::unique_ptr<battle::IBattleScreenSession> inner = g_programBattleScreens ? g_programBattleScreens(db, harness) : nullptr;
    if (!inner) return nullptr;
    return std::make_unique<CountedBattleScreen>(std::move(inner));
}

// The program's battle screens, counted (again, when the program installed its own anew).
void CountBattleScreens() {
    const battle::BattleScreenFactory current = battle::GetBattleScreenFactory();
    if (current && current != &MakeCountedBattleScreen)
        g_programBattleScreens = battle::SetBattleScreenFactory(&MakeCountedBattleScreen);
}

class SoakRun {
public:
    SoakRun(uint32_t seed, int32_t events, bool fromTitle, bool restart)
        : seed_(seed), budget_(events), fromTitle_(fromTitle), restart_(restart) {}

    // The whole run: the program in a child process. With restarts (the long run), a program
    // the input quits before the budget is spent (the title's or a question's way out) is
    // started again in a new child, its events counted on from where the last one stopped,
    // so the seed's draws go on instead of repeating; a child that sends nothing ends the run.
    SoakOutcome Run() {
        SoakOutcome total;
        for (;;) {
            const SoakOutcome part = RunChild();
            total.events = part.events;
            total.frames += part.frames;
            total.checks += part.checks;
            total.turnWaits += part.turnWaits;
            total.deepestWait = std::max(total.deepestWait, part.deepestWait);
            total.months = std::max(total.months, part.months);
            total.newGames += part.newGames;
            total.battles += part.battles;
            total.roundTrip = part.roundTrip;
            std::snprintf(total.endedIn, sizeof total.endedIn, "%s", part.endedIn);
            total.spectatorSince = part.spectatorSince;
            if (part.failure[0] != 0) {
                total.failedAtEvent = part.failedAtEvent;
                std::snprintf(total.failure, sizeof total.failure, "%s", part.failure);
                return total;
            }
            // Spent, stuck (no event sent) or at the frame bound (the frames the program ran
            // before the soak's first step aside): no new program.
            if (!restart_ || part.events >= budget_ || part.events <= start_ || part.frames >= FrameBound() - 100 ||
                total.restarts >= kMaxRestarts)
                return total;
            start_ = part.events;
            ++total.restarts;
        }
    }

private:
    // One program in a child process: what it reports, or a failure naming how the child ended.
    SoakOutcome RunChild() {
        int fds[2];
        SoakOutcome out;
        if (::pipe(fds) != 0) {
            std::snprintf(out.failure, sizeof out.failure, "no pipe");
            return out;
        }
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            events_ = nextCheck_ = start_;
            RunHere();
            const bool written = ::write(fds[1], &outcome_, sizeof outcome_) == static_cast<ssize_t>(sizeof outcome_);
            ::close(fds[1]);
            ::_exit(written ? 0 : 2);
        }
        ::close(fds[1]);
        const bool got = ::read(fds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            out = {};
            std::snprintf(out.failure, sizeof out.failure, "the program ended %s %d (see the output above)",
                          WIFSIGNALED(status) ? "by signal" : "with status",
                          WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        }
        return out;
    }

    using Person = programwalk::ScriptedPerson;

    void RunHere() {
        root_ = programwalk::StartProgramInFolders("vexor-soak-" + std::to_string(seed_));
        if (RunStartup() != 0) return Fail("the start-up failed");
        ShowFirstScreen();
        SetNewGameSeed(static_cast<int32_t>(seed_ % 1000));
        SetFrameSlot(FrameSlot::PeerToPeer, &SoakRun::Frame, this);
        if (StartUpGame() != 0) return Fail("the game's start-up failed");
        // A seed that plays a game takes its ruler as the person does; the lists after
        // that are the program's own.
        lists_.script.push_back({false, {static_cast<int32_t>(seed_ % 3)}});
        if (!fromTitle_) previousLists_ = SetListSelectionService(&lists_);
        scripted_ = !fromTitle_;
        // A bound on the whole run: the budget's events at their widest spacing, the months
        // the computer plays between them, and the closing wait.
        SetQuitAfterFrames(static_cast<uint64_t>(FrameBound()));
        RunGameMain();
        if (scripted_) SetListSelectionService(previousLists_);
        outcome_.events = events_;
        outcome_.frames = frames_;
        outcome_.battles = g_battleScreensMade;
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        SetNewGameSeed(-1);
        programwalk::StopProgramInFolders(root_);
    }

    int32_t FrameBound() const { return budget_ * 16 + 100000; }

    static void Frame(void* user, uint32_t) { static_cast<SoakRun*>(user)->Step(); }

    // Seeded draws: 0..n, by the event and what the draw is for.
    int32_t Draw(int32_t n, int32_t purpose) const {
        return SeededRandomFrom(static_cast<int32_t>(seed_ & 0x7FFF), 0, n, events_, purpose,
                                static_cast<int32_t>(seed_ >> 15), frames_ & 0x3FFF);
    }

    void Fail(const std::string& what) {
        if (outcome_.failure[0] != 0) return;
        std::snprintf(outcome_.failure, sizeof outcome_.failure, "%s", what.c_str());
        outcome_.failedAtEvent = events_;
        SetQuitAfterFrames(1);
    }

    void Step() {
        ++frames_;
        CountBattleScreens();
        platform::AdvanceVirtualClock(16);
        if (outcome_.failure[0] != 0) return;
        CVexorDisplayManager* d = GetDisplayManager();
        CView* modal = d ? d->ModalView() : nullptr;
        const bool turnWaits = GetWaitingPlayerScreen() != nullptr;
        CheckModalState(modal, turnWaits);
        if (turnWaits) ++outcome_.turnWaits;
        if (firstSpectator_ < 0 && IsSpectatorMode()) firstSpectator_ = events_;
        outcome_.months = std::max(outcome_.months, GetGameData().GetProgress(ProgressField::monthCounter));
        // A game seed back at the title before its budget is spent plays a new game again.
        if (!fromTitle_ && !scripted_ && events_ < budget_ && dynamic_cast<CStartupTitleDialog*>(modal)) {
            scripted_ = true;
            lists_.script.push_back({false, {static_cast<int32_t>(seed_ % 3)}});
            previousLists_ = SetListSelectionService(&lists_);
            ++outcome_.newGames;
        }
        if (scripted_) {
            // The way into the game: until the player's first turn waits on his screen.
            if (turnWaits) {
                scripted_ = false;
                SetListSelectionService(previousLists_);
                return;
            }
            if (modal != scriptedModal_) scriptedModal_ = modal, settle_ = 0;
            if (person_.AnswerWaits()) return;
            if (modal && ++settle_ >= 40) {
                if (programwalk::ActOnNewGameScreen(modal)) settle_ = -40;
            }
            return;
        }
        if (events_ >= budget_) return Finish(turnWaits);
        if (turnWaits && events_ >= nextCheck_) {
            nextCheck_ = events_ + kCheckEvery;
            ++outcome_.checks;
            const InvariantReport r = CheckInvariants(GetGameData());
            if (!r.Ok()) return Fail("an invariant failed at the player's turn: " + r.failures.front());
        }
        if (--wait_ > 0) return;
        wait_ = 1 + Draw(3, 1);
        SendEvent(modal);
        ++events_;
    }

    // The player's turn waits on his screen with that screen as the modal view, without a
    // modal wait; any other modal view needs a wait running.
    void CheckModalState(CView* modal, bool turnWaits) {
        const int32_t depth = ModalWaitDepth();
        outcome_.deepestWait = std::max(outcome_.deepestWait, depth);
        if (depth > kModalDepthBound) return Fail("modal waits nested " + std::to_string(depth) + " deep");
        if (modal && depth == 0 && !turnWaits && g_battleScreens == 0) {
            if (++leftOpen_ > kLeftOpenFrames)
                return Fail(std::string("a modal view stayed set with no wait running: ") + typeid(*modal).name());
        } else {
            leftOpen_ = 0;
        }
    }

    // The budget is spent: at the player's next wait the game is saved and loaded back;
    // the input goes on (at most as long again) until his turn waits.
    void Finish(bool turnWaits) {
        if (!turnWaits) {
            // A game under way (its player's turn came, or its months went on), the first month's included.
            const bool inGame = outcome_.turnWaits > 0 || GetGameData().GetProgress(ProgressField::monthCounter) > 0;
            if (events_ < 2 * budget_ && inGame) {
                if (--wait_ > 0) return;
                wait_ = 1 + Draw(3, 1);
                CVexorDisplayManager* d = GetDisplayManager();
                SendEvent(d ? d->ModalView() : nullptr);
                ++events_;
                return;
            }
            CVexorDisplayManager* d = GetDisplayManager();
            const CView* modal = d ? d->ModalView() : nullptr;
            std::snprintf(outcome_.endedIn, sizeof outcome_.endedIn, "%s", modal ? typeid(*modal).name() : "no modal view");
            // Demo play hands every force to the computer: no player's turn comes again.
            if (IsSpectatorMode()) outcome_.spectatorSince = firstSpectator_;
            SetQuitAfterFrames(1);
            return;
        }
        ++outcome_.checks;
        const InvariantReport r = CheckInvariants(GetGameData());
        if (!r.Ok()) return Fail("an invariant failed at the end: " + r.failures.front());
        const uint64_t before = StateHash(GetGameData());
        if (SaveGameToSlot(kSoakSlot) != SaveSlotResult::Ok) return Fail("the closing save failed");
        const GameLoadResult loaded = LoadSavedGame(SaveSlotFileName(kSoakSlot));
        if (loaded != GameLoadResult::Ok) return Fail(std::string("the closing save did not load: ") + DescribeGameLoadResult(loaded));
        outcome_.roundTrip = StateHash(GetGameData()) == before ? 1 : -1;
        SetQuitAfterFrames(1);
    }

    // A game seed leaves the quit, return-to-menu and demo-play buttons of the system window
    // and the quit and return-to-menu buttons of the battle's menu alone (a click anywhere
    // may still find them): its budget is for the game, and after demo play no player's turn,
    // so no closing check, comes again.
    bool Avoided(const CView* b) const {
        if (fromTitle_) return false;
        if (auto* kinou = Person::FindShown<CTacKinouWin>())
            for (const KinouButton k : {KinouButton::Quit, KinouButton::StartMenu, KinouButton::DemoPlay})
                if (b == kinou->Button(static_cast<int32_t>(k))) return true;
        if (auto* menu = Person::FindShown<battle::screen::CBtlKinouWin>())
            for (const int32_t k : {battle::screen::CBtlKinouWin::kQuit, battle::screen::CBtlKinouWin::kStartMenu})
                if (b == menu->ButtonAt(k)) return true;
        return false;
    }

    // The shown, enabled buttons in front of the person: under the modal view when one is
    // set, else under the active window and the top view.
    void CollectButtons(CView* v, std::vector<CView*>& out, const VxRect& screen) {
        for (; v; v = v->NextSibling()) {
            if (!v->IsShown()) continue;
            if (auto* b = dynamic_cast<CButton*>(v); b && b->IsEnabled() && !Avoided(b)) {
                const VxRect r = b->GetAbsoluteRect();
                if (r.w > 0 && r.h > 0 && r.x + r.w > screen.x && r.y + r.h > screen.y && r.x < screen.x + screen.w &&
                    r.y < screen.y + screen.h)
                    out.push_back(b);
            }
            CollectButtons(v->FirstChild(), out, screen);
        }
    }

    void Inject(const platform::Event& e, uint32_t at) {
        if (auto* video = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow())) video->InjectEventAt(at, e);
    }

    void SendEvent(CView* modal) {
        CVexorDisplayManager* d = GetDisplayManager();
        const int32_t w = d ? d->Width() : 1024, h = d ? d->Height() : 576;
        const VxRect screen{0, 0, w, h};
        const uint32_t now = platform::NowMs();
        const int32_t kind = Draw(99, 2);
        auto randomPoint = [&](int32_t purpose) { return VxPoint{Draw(w - 1, purpose), Draw(h - 1, purpose + 1)}; };
        auto click = [&](VxPoint p, platform::MouseButton button) {
            platform::Event e;
            e.type = platform::EventType::MouseMove, e.x = p.x, e.y = p.y;
            Inject(e, now);
            e.type = platform::EventType::MouseDown, e.button = button;
            Inject(e, now);
            e.type = platform::EventType::MouseUp;
            Inject(e, now + 48);
        };
        if (kind < 60) {
            std::vector<CView*> buttons;
            CollectButtons(modal ? modal : nullptr, buttons, screen);
            if (modal) {
                // The modal view itself and what lies under it.
                if (auto* b = dynamic_cast<CButton*>(modal); b && b->IsShown() && b->IsEnabled()) buttons.push_back(b);
            } else if (d) {
                CollectButtons(d->ActiveWindow(), buttons, screen);
                if (buttons.empty()) CollectButtons(d->TopView(), buttons, screen);
            }
            if (buttons.empty()) return click(randomPoint(10), platform::MouseButton::Left);
            const CView* b = buttons[static_cast<std::size_t>(Draw(static_cast<int32_t>(buttons.size()) - 1, 3))];
            const VxRect r = b->GetAbsoluteRect();
            const VxPoint p{std::clamp(r.x + r.w / 2, 0, w - 1), std::clamp(r.y + r.h / 2, 0, h - 1)};
            return click(p, platform::MouseButton::Left);
        }
        if (kind < 72) return click(randomPoint(12), Draw(3, 4) == 0 ? platform::MouseButton::Right : platform::MouseButton::Left);
        if (kind < 84) {
            static constexpr uint32_t kKeys[] = {platform::vk::Escape, platform::vk::Return, platform::vk::Space,
                                                 platform::vk::Left,   platform::vk::Right,  platform::vk::Up,
                                                 platform::vk::Down,   platform::vk::Tab,    platform::vk::Prior,
                                                 platform::vk::Next,   platform::vk::F1,     platform::vk::F1 + 1,
                                                 platform::vk::F1 + 2, platform::vk::F1 + 3, platform::vk::Back};
            platform::Event e;
            e.type = platform::EventType::KeyDown;
            e.vk = kKeys[Draw(static_cast<int32_t>(std::size(kKeys)) - 1, 5)];
            Inject(e, now);
            e.type = platform::EventType::KeyUp;
            Inject(e, now + 32);
            return;
        }
        if (kind < 90) {
            platform::Event e;
            const VxPoint p = randomPoint(14);
            e.type = platform::EventType::MouseMove, e.x = p.x, e.y = p.y;
            Inject(e, now);
            e.type = platform::EventType::Wheel;
            e.wheelDelta = Draw(1, 6) == 0 ? 120 : -120;
            Inject(e, now);
            return;
        }
        if (kind < 95) {
            const VxPoint a = randomPoint(16), b = randomPoint(18);
            platform::Event e;
            e.type = platform::EventType::MouseMove, e.x = a.x, e.y = a.y;
            Inject(e, now);
            e.type = platform::EventType::MouseDown, e.button = platform::MouseButton::Left;
            Inject(e, now);
            for (int32_t k = 1; k <= 4; ++k) {
                e.type = platform::EventType::MouseMove;
                e.x = a.x + (b.x - a.x) * k / 4, e.y = a.y + (b.y - a.y) * k / 4;
                Inject(e, now + 16u * static_cast<uint32_t>(k));
            }
            e.type = platform::EventType::MouseUp;
            Inject(e, now + 96);
            return;
        }
        static constexpr const char* kTexts[] = {"a", "Soak 7", "\xE3\x81\x82\xE3\x81\x84", "12345678901234567890"};
        platform::Event e;
        e.type = platform::EventType::Char;
        std::snprintf(e.text, sizeof e.text, "%s", kTexts[Draw(static_cast<int32_t>(std::size(kTexts)) - 1, 7)]);
        Inject(e, now);
    }

    uint32_t seed_;
    int32_t budget_;
    int32_t start_ = 0;  // the events the programs before this one sent
    bool fromTitle_;
    bool restart_;
    fs::path root_;
    SoakOutcome outcome_;
    int32_t events_ = 0, frames_ = 0, wait_ = 60, nextCheck_ = 0, leftOpen_ = 0, settle_ = 0;
    int32_t firstSpectator_ = -1;  // the event at which spectator mode was first seen
    bool scripted_ = false;
    CView* scriptedModal_ = nullptr;
    Person person_;
    CScriptedListSelectionService lists_;
    IListSelectionService* previousLists_ = nullptr;
};

void ExpectSoakPasses(uint32_t seed, int32_t events, bool fromTitle, bool restart = false) {
    SCOPED_TRACE("seed " + std::to_string(seed) + (fromTitle ? " from the title" : " in a new game"));
    const SoakOutcome o = SoakRun(seed, events, fromTitle, restart).Run();
    std::printf("soak seed %u: %d events over %d frames, %d months, %d invariant checks, deepest wait %d, round trip %d, "
                "%d new games again, %d programs started again, %d battles on the battle screen\n",
                seed, o.events, o.frames, o.months, o.checks, o.deepestWait, o.roundTrip, o.newGames, o.restarts, o.battles);
    if (o.endedIn[0] != 0)
        std::printf("  ended without the closing check in %s%s\n", o.endedIn,
                    fromTitle ? " (a seed from the title: it need not reach a game)" : "");
    if (o.spectatorSince >= 0)
        std::printf("  in spectator mode (demo play), first seen at event %d: no player's turn comes in it\n",
                    o.spectatorSince);
    EXPECT_EQ(o.failure[0], '\0') << o.failure << " (at event " << o.failedAtEvent << ")";
    EXPECT_NE(o.roundTrip, -1) << "the game saved at the end loaded back to another state";
    if (!fromTitle) {
        EXPECT_GT(o.turnWaits, 0) << "the new game reached the player's turn";
        EXPECT_GT(o.checks, 0) << "the invariants were checked at the player's turn";
    }
}

// The test run's budget: the title's screens are cheap, a game's frames and months less so.
constexpr int32_t kTitleEvents = 2000, kGameEvents = 800;

TEST(SoakFromTitle, RandomInputFromTheTitleFindsNothing) { ExpectSoakPasses(11, kTitleEvents, true); }
TEST(SoakInGameA, RandomInputInANewGameFindsNothing) { ExpectSoakPasses(23, kGameEvents, false); }
TEST(SoakInGameB, RandomInputInANewGameFindsNothing) { ExpectSoakPasses(37, kGameEvents, false); }

// The long run, by the environment (nothing without it).
TEST(SoakLong, SeedsOfTheEnvironment) {
    const char* seeds = std::getenv("VEXOR_SOAK_SEEDS");
    const char* events = std::getenv("VEXOR_SOAK_EVENTS");
    if (!seeds || !events) GTEST_SKIP() << "VEXOR_SOAK_SEEDS=first-last and VEXOR_SOAK_EVENTS=N run it";
    unsigned first = 0, last = 0;
    if (std::sscanf(seeds, "%u-%u", &first, &last) != 2) last = first = static_cast<unsigned>(std::atoi(seeds));
    const int32_t n = std::max(1, std::atoi(events));
    for (unsigned s = first; s <= last; ++s) ExpectSoakPasses(s, n, s % 4 == 0, true);
}

}  // namespace
