// The player's turn with the real neighbours on a small world and a scripted
// screen that posts requests from its frame tick: the steps in order for a
// normal month, a new game's first month and the first month after a load,
// the game-state word's checks, the month advice, the screen requests and the
// AI part for the districts the ruler does not lead.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "strategy/month/MonthEnd.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "strategy/turn/MonthTurns.h"
#include "strategy/turn/PlayerTurn.h"
#include "strategy/turn/StrategySession.h"
#include "tests/strategy/turn/ForceTurnWorld.h"

namespace {

// Runs whole player turns against a scripted screen and checks the order of the steps, the screens
// opened and the state left behind. A test queues requests in the provider's script; each screen
// the provider makes takes them from that one queue during its ticks, so a script goes on across
// screen changes. The turn's trace and the provider both write into this one static log, which
// lets a test see a screen opening between two steps. The log, the step handler, the hook results
// and the game-state word are global, so the fixture or the test has to reset them.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}
void TraceStep(const char* step) { Log().push_back(step); }
// Returned by reference so that a test can assign a lambda with captures, which a plain trace
// function could not carry. An empty function means that no action is wanted.
std::function<void(const std::string&)>& OnStep() {
    static std::function<void(const std::string&)> f;
    return f;
}
// Logs the step before acting, so a handler that changes the game state finds its own step already
// in the log.
void TraceAndAct(const char* step) {
    TraceStep(step);
    if (OnStep()) OnStep()(step);
}

// A screen that takes the script's requests, one per request wait.
class CScriptedTurnScreen final : public CNullForceMap {
public:
    using Script = std::deque<std::function<void(MainScreenRequest&)>>;
    // The script and the settings counter belong to the provider and are shared by all its
    // screens. The provider must therefore outlive every screen it makes.
    CScriptedTurnScreen(Script* script, bool cityView, int* settings)
        : script_(script), cityView_(cityView), settings_(settings) {}
    MainScreenRequest* TurnRequest() override { return &request_; }
    void TickScreen() override {
        ++ticks;
        // While a request is still pending nothing is taken from the queue, so two queued clicks
        // cannot merge into one request.
        if (request_.requestFlag || !script_ || script_->empty()) return;
        // Copied before the pop, because pop_front destroys the stored function.
        auto next = script_->front();
        script_->pop_front();
        next(request_);
    }
    bool IsCityScreen() const override { return cityView_; }
    // The fades act on the display's top screen, which outlives every map.
    void FadeOutTopScreen() override { dark = true; }
    void FadeInTopScreen() override { dark = false; }
    void SetBusy(int b) override { busy_ = b; }
    int Busy() const override { return busy_; }
    // Plays a user who changes the display again while the counter lasts: a counter of 2 answers 1
    // twice, each time with a new size, and then 0.
    int32_t ReopenScreenSettings() override {
        if (!settings_ || *settings_ <= 0) return 0;
        --*settings_;
        request_.displayWidth = 1920;
        request_.displayHeight = 1200;
        return 1;
    }
    int ticks = 0;
    // Static, so a test can darken the display before any screen exists and read it after the
    // screens have been replaced.
    static inline bool dark = false;

private:
    Script* script_;
    bool cityView_;
    int* settings_;
    MainScreenRequest request_;
    int busy_ = 0;
};

// Makes every screen through Make, so kind and city are recorded in the order of opening. Two
// switches let a test make the city view fail or change the game state while the view is being
// opened.
class CScriptedTurnProvider final : public IMonthScreenProvider {
public:
    struct Made {
        TurnScreenKind kind;
        int32_t city;
    };
    bool CreateForceMap(CGameData&, int32_t city, std::unique_ptr<IForceMap>& out) override {
        return Make(TurnScreenKind::ForceMap, city, out);
    }
    bool CreatePlayerForceMap(CGameData&, int32_t city, std::unique_ptr<IForceMap>& out) override {
        return Make(TurnScreenKind::PlayerForceMap, city, out);
    }
    bool CreateCityView(CGameData&, int32_t city, std::unique_ptr<IForceMap>& out) override {
        // A failed opening leaves no entry in made or in the log, so the tests count just the
        // screens that really opened.
        if (failCityViews) return false;
        if (leaveOnCityView) GetGame().SetGameState(1);
        return Make(TurnScreenKind::CityView, city, out);
    }
    // The log entry has the form "Make:kind@city", with the kind as a number. Steps() relies on
    // the "Make:" prefix to leave these entries out.
    bool Make(TurnScreenKind kind, int32_t city, std::unique_ptr<IForceMap>& out) {
        made.push_back({kind, city});
        Log().push_back(std::string("Make:") + std::to_string(static_cast<int>(kind)) + "@" + std::to_string(city));
        out = std::make_unique<CScriptedTurnScreen>(&script, kind == TurnScreenKind::CityView, &settings);
        return true;
    }
    CScriptedTurnScreen::Script script;
    std::vector<Made> made;
    int settings = 0;
    bool failCityViews = false;
    bool leaveOnCityView = false;
};

// The hooks below are lambdas without captures, so they report through these globals. SetUp clears
// them before each test.
int g_planShown = 0;
int g_battles = 0;
int g_modes = 0;

class PlayerTurn : public ForceTurnWorld {
protected:
    // Force 0 becomes the player, the trace and the hooks are replaced after saving the old ones,
    // and the ruler's city becomes the player's current city.
    void SetUp() override {
        ForceTurnWorld::SetUp();
        Force(0).Set(ForceField::isPlayer, 1);
        // The log is static and still holds the steps of the test before.
        Log().clear();
        OnStep() = nullptr;
        oldTrace = SetPlayerTurnTrace(&TraceAndAct);
        oldHooks = GetPlayerTurnHooks();
        PlayerTurnHooks hooks;
        hooks.showPlanPresentation = [](CGameData&, IForceMap&, int32_t plan, int32_t, int32_t, int32_t, int32_t,
                                        int32_t, int32_t, int32_t) {
            g_planShown = plan;
            return 1;
        };
        hooks.runRequestedBattle = [](CGameData&, int32_t kind) {
            // Adding 10 keeps a battle of kind 0 apart from no battle at all, which leaves 0. Kind
            // 2 gives 12.
            g_battles = 10 + kind;
            // False means that the battle was fought and the game goes on; true would send the
            // turn to the title.
            return false;
        };
        hooks.changeDisplayMode = [](int32_t, int32_t, int32_t) {
            ++g_modes;
            return true;
        };
        SetPlayerTurnHooks(hooks);
        g_planShown = g_battles = g_modes = 0;
        city = Person(Ruler(0)).GetCityId();
        ASSERT_GE(city, 0);
        db->SetProgress(kPlayerCity, city);
    }
    void TearDown() override {
        SetPlayerTurnTrace(oldTrace);
        SetPlayerTurnHooks(oldHooks);
        // A handler may hold references to a test's local variables, which are gone by now, so it
        // must not stay installed.
        OnStep() = nullptr;
        ForceTurnWorld::TearDown();
    }
    // Steps of the trace (the screens made left out).
    static std::vector<std::string> Steps() {
        std::vector<std::string> out;
        // Searching backwards from position 0 matches at the start of the text alone, so this is a
        // prefix test.
        for (const std::string& s : Log())
            if (s.rfind("Make:", 0) != 0) out.push_back(s);
        return out;
    }
    // Position of the first occurrence in the trace without the screens, or -1 when the step did
    // not run. A step that repeats needs a count or an offset instead.
    static int Index(const std::string& step) {
        const std::vector<std::string> s = Steps();
        const auto it = std::find(s.begin(), s.end(), step);
        return it == s.end() ? -1 : static_cast<int>(it - s.begin());
    }
    // The flag is what ends the request wait; endTurn tells the turn what was asked.
    static void EndTurn(MainScreenRequest& r) {
        r.endTurn = 1;
        r.requestFlag = 1;
    }
    // Asks for a city and also has it remembered as the player's own. To look at a city without
    // remembering it, rememberCity has to be -1.
    static std::function<void(MainScreenRequest&)> GoTo(int32_t c) {
        return [c](MainScreenRequest& r) {
            r.targetCity = c;
            r.rememberCity = c;
            r.requestFlag = 1;
        };
    }
    // The owner is not checked. The result is -1 when the world has no second city, so callers
    // assert it first.
    int32_t OtherCity() {
        for (int32_t c = 0; c < 40; ++c)
            if (c != city && FindCity(*db, c)) return c;
        return -1;
    }
    int32_t Run(int32_t newGame = 0, int32_t loadedGame = 0) {
        MonthScreen screen(provider);
        EXPECT_TRUE(screen.Open(*db, city));
        // Opening the screen has already made one map. Dropping it here makes made[0] the first
        // screen the turn itself opens; the log still holds the entry.
        provider.made.clear();
        const int32_t r = RunPlayerForceTurn(*db, 0, screen, newGame, loadedGame);
        // The kind is asked for only when a map is left, since the turn may end without one.
        finalKind = screen.Map() ? screen.Kind() : TurnScreenKind::ForceMap;
        return r;
    }

    CScriptedTurnProvider provider;
    PlayerTurnTraceFn oldTrace = nullptr;
    PlayerTurnHooks oldHooks;
    int32_t city = -1;
    TurnScreenKind finalKind = TurnScreenKind::ForceMap;
    TurnScreenKind kindAtEnd = TurnScreenKind::ForceMap;
};

TEST_F(PlayerTurn, TheStepsOfANormalMonthInOrder) {
    provider.script.push_back(&EndTurn);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"SecretPlanStates", "OpenPlayerMap", "MonthlySteps",
                                                 "DueUnitCommands", "DueDistrictCommands", "LaterSteps",
                                                 "TalentSteps", "Petitions", "Advisor", "PlayerScreens",
                                                 "RequestWait", "EndTurn", "AiForOtherDistricts"}));
    // The player's map serves the month's steps and the wait, and a plain map follows for the
    // computer's part. Each screen switch in other tests adds entries between these two.
    ASSERT_EQ(provider.made.size(), 2u);
    EXPECT_EQ(provider.made[0].kind, TurnScreenKind::PlayerForceMap);
    EXPECT_EQ(provider.made[0].city, city);
    EXPECT_EQ(provider.made[1].kind, TurnScreenKind::ForceMap) << "the computer's part on a plain map";
    EXPECT_TRUE(Shown(10103)) << "the month-start notice";
}

TEST_F(PlayerTurn, TheFirstMonthOfANewGameOrAfterALoadHasNoMonthlySteps) {
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded);
        // Two turns run in one test, so the log and the messages are emptied to let each round be
        // compared on its own.
        Log().clear();
        messages.entries.clear();
        provider.script.push_back(&EndTurn);
        // The flag chooses which of the two arguments is set: false runs a new game's first month,
        // true the first month after a load.
        EXPECT_EQ(Run(loaded ? 0 : 1, loaded ? 1 : 0), 1);
        EXPECT_EQ(Steps(), (std::vector<std::string>{"SecretPlanStates", "OpenPlayerMap", "Advisor", "PlayerScreens",
                                                     "RequestWait", "EndTurn", "AiForOtherDistricts"}));
        EXPECT_FALSE(Shown(10103));
    }
}

// A load from the main screen ends the old game's turn on a faded-out screen; the loaded
// game's first turn shows its map again before the player's turn asks or shows anything.
TEST_F(PlayerTurn, TheFirstTurnAfterALoadShowsTheMapAgain) {
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded);
        CScriptedTurnScreen::dark = true;
        // Both start as dark, so a round that reaches neither the advice nor the wait fails
        // instead of passing unnoticed.
        bool darkAtAdvice = true, darkAtWait = true;
        OnStep() = [&](const std::string& step) {
            if (step == "Advisor") darkAtAdvice = CScriptedTurnScreen::dark;
        };
        provider.script.push_back([&](MainScreenRequest& r) {
            darkAtWait = CScriptedTurnScreen::dark;
            EndTurn(r);
        });
        EXPECT_EQ(Run(0, loaded ? 1 : 0), 1);
        EXPECT_FALSE(darkAtAdvice);
        EXPECT_FALSE(darkAtWait);
        // The handler refers to variables of this loop round, so it is removed before they go out
        // of scope.
        OnStep() = nullptr;
    }
    CScriptedTurnScreen::dark = false;
}

TEST_F(PlayerTurn, AnyNonZeroWordAfterTheDueUnitCommandsSkipsTheDistrictCommands) {
    for (const int32_t word : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(word);
        Log().clear();
        OnStep() = [word](const std::string& s) {
            if (s == "DueUnitCommands") GetGame().SetGameState(word);
        };
        // No request is queued, because the turn must leave before it reaches the player's
        // screens. It still counts as a turn and returns 1.
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(Index("DueDistrictCommands"), -1);
        EXPECT_EQ(Index("PlayerScreens"), -1);
        // The word is global and would otherwise stop the next round, or the next test, at its
        // first check.
        GetGame().SetGameState(0);
    }
}

TEST_F(PlayerTurn, TheMonthsAdviceComesLastInMonthsThreeFiveAndEight) {
    // The months around 3, 5 and 8 are included to show that the advice does not spill over into a
    // neighbouring month.
    for (const int32_t m : {2, 3, 4, 5, 6, 8, 9}) {
        SCOPED_TRACE(m);
        Log().clear();
        db->SetProgress(ProgressField::monthCounter, m);
        provider.script.push_back(&EndTurn);
        Run();
        const bool advised = m == 3 || m == 5 || m == 8;
        EXPECT_EQ(Index("MonthAdvice") >= 0, advised);
        // Last means directly before the player's screens, so the two positions must differ by
        // exactly one.
        if (advised) { EXPECT_EQ(Index("MonthAdvice") + 1, Index("PlayerScreens")); }
    }
}

TEST_F(PlayerTurn, NoPlayerCityOrNoForceGivesNoTurn) {
    // 41 stands for no force here, and the turn is refused with 0 although the screen was not even
    // opened.
    EXPECT_EQ(RunPlayerForceTurn(*db, 41, *std::make_unique<MonthScreen>(provider), 0, 0), 0);
    // A force without any city of the player: none of its cities is a ruler's seat of the player.
    Force(0).Set(ForceField::isPlayer, 0);
    MonthScreen screen(provider);
    EXPECT_EQ(RunPlayerForceTurn(*db, 0, screen, 0, 0), 0);
    // The refusal comes before any map is opened, so a refused turn leaves no screen behind.
    EXPECT_TRUE(provider.made.empty());
}

// The screen requests: what each opens, and where the turn ends.
TEST_F(PlayerTurn, TheCurrentCityOpensTheCityViewAndBack) {
    // The first request opens the city view from the map; the same city asked for from its own
    // view leads back to the map. With the first map and the computer's map that makes four
    // screens.
    provider.script = {GoTo(city), GoTo(city), &EndTurn};
    Run();
    ASSERT_EQ(provider.made.size(), 4u);
    EXPECT_EQ(provider.made[1].kind, TurnScreenKind::CityView);
    EXPECT_EQ(provider.made[1].city, city);
    EXPECT_EQ(provider.made[2].kind, TurnScreenKind::PlayerForceMap);
    EXPECT_EQ(provider.made[3].kind, TurnScreenKind::ForceMap);
}

TEST_F(PlayerTurn, AnotherCityOpensItsCityViewAndIsRemembered) {
    const int32_t other = OtherCity();
    ASSERT_GE(other, 0);
    provider.script = {GoTo(other), GoTo(other), &EndTurn};
    Run();
    ASSERT_EQ(provider.made.size(), 4u);
    EXPECT_EQ(provider.made[1].kind, TurnScreenKind::CityView);
    EXPECT_EQ(provider.made[1].city, other);
    EXPECT_EQ(provider.made[2].kind, TurnScreenKind::PlayerForceMap) << "its own city again: back to the map";
    EXPECT_EQ(provider.made[2].city, other);
    EXPECT_EQ(db->GetProgress(kPlayerCity), other);
    EXPECT_EQ(provider.made[3].city, other) << "the turn ends on the city the player chose";
}

// Another force's city is looked at without being remembered: its view opens, the turn goes
// on from it, and the player's own city stays recorded (what a save then writes).
TEST_F(PlayerTurn, AnotherForcesCityIsShownButTheOwnCityStaysRecorded) {
    int32_t foreign = -1;
    // Takes the first city that exists and does not count as the player's, and stops as soon as
    // one is found.
    for (int32_t c = 0; c < 40 && foreign < 0; ++c)
        if (const CCity* other = FindCity(*db, c); other && !CityIsPlayerCity(*db, *other)) foreign = c;
    ASSERT_GE(foreign, 0);
    provider.script = {[foreign](MainScreenRequest& r) {
                           r.targetCity = foreign;
                           r.rememberCity = -1;
                           r.requestFlag = 1;
                       },
                       &EndTurn};
    Run();
    ASSERT_GE(provider.made.size(), 2u);
    EXPECT_EQ(provider.made[1].kind, TurnScreenKind::CityView);
    EXPECT_EQ(provider.made[1].city, foreign);
    EXPECT_EQ(db->GetProgress(kPlayerCity), city);
}

TEST_F(PlayerTurn, ACityOutsideTheMapKeepsTheCurrentCity) {
    // City ids run from 0 to 39, so 40 is the first one outside. GoTo also asks to remember 40,
    // and the recorded city must stay as it was.
    provider.script = {GoTo(40), &EndTurn};
    Run();
    ASSERT_GE(provider.made.size(), 2u);
    EXPECT_EQ(provider.made[1].kind, TurnScreenKind::CityView) << "the request counts as the current city";
    EXPECT_EQ(provider.made[1].city, city);
    EXPECT_EQ(db->GetProgress(kPlayerCity), city);
}

TEST_F(PlayerTurn, ANamedPlanAlwaysEndsOnAForceMap) {
    for (const bool fromCityView : {false, true}) {
        SCOPED_TRACE(fromCityView);
        g_planShown = -1;
        provider.script.clear();
        // The second round first moves to the city view, so the plan has to bring the map back and
        // not merely keep it.
        if (fromCityView) provider.script.push_back(GoTo(city));
        provider.script.push_back([](MainScreenRequest& r) {
            // The first value is the plan's id, which the hook stores in g_planShown.
            r.planResult = {3, 1, 5, 6, 1, 0};
            r.requestFlag = 1;
        });
        provider.script.push_back([this](MainScreenRequest& r) {
            // Read during the tick, before the turn ends. Afterwards the last entry would be the
            // computer's plain map.
            kindAtEnd = provider.made.back().kind;
            EndTurn(r);
        });
        Run();
        EXPECT_EQ(g_planShown, 3);
        EXPECT_EQ(kindAtEnd, TurnScreenKind::PlayerForceMap);
    }
}

TEST_F(PlayerTurn, APlanIdOutsideTheTableIsNoPlan) {
    provider.script = {[](MainScreenRequest& r) {
                           r.planResult = {60, 1, 5, 6, 1, 0};
                           r.targetCity = -1;
                           r.requestFlag = 1;
                       },
                       &EndTurn};
    // Starts at -1 and not at 0, so that showing plan 0 by mistake would be noticed too.
    g_planShown = -1;
    Run();
    EXPECT_EQ(g_planShown, -1);
    ASSERT_GE(provider.made.size(), 2u);
    EXPECT_EQ(provider.made[1].kind, TurnScreenKind::CityView) << "the current city's click";
}

TEST_F(PlayerTurn, ABattleRunsBetweenThePhasesAndTheScreenComesBack) {
    // Map, city view, battle, city view again, then the computer's map. The battle itself makes no
    // screen, so four are expected.
    provider.script = {GoTo(city), [](MainScreenRequest& r) {
                           r.battleRequest = 1;
                           r.battleKind = 2;
                           r.requestFlag = 1;
                       },
                       &EndTurn};
    Run();
    EXPECT_EQ(g_battles, 12);
    ASSERT_EQ(provider.made.size(), 4u);
    EXPECT_EQ(provider.made[2].kind, TurnScreenKind::CityView) << "the same kind as before the battle";
}

// The strategy phase's tear-down and set-up, and each requested battle between them: in
// the log as "PhaseEnd", "PhaseBegin" and "Battle:<argument>", with the screens made.
class RecordingPhase final : public IStrategyPhase {
public:
    void Begin() override { Log().push_back("PhaseBegin"); }
    void End() override { Log().push_back("PhaseEnd"); }
};
bool g_battleToTitle = false;
int g_screensWhileFought = -1;  // the player's screen waiting while the battle ran: 1, else 0
// Logs the battle among the phase calls, notes whether a player's screen was still waiting, and
// answers with the result the test chose: true gives the battle up for the title.
bool RecordedBattle(CGameData&, int32_t argument) {
    Log().push_back("Battle:" + std::to_string(argument));
    g_screensWhileFought = GetWaitingPlayerScreen() ? 1 : 0;
    return g_battleToTitle;
}

// A battle asked for on another city: the screen is closed, the phase torn down, the battle
// fought, the phase set up again, and a screen of the same kind opened on the asked city.
// A battle given up to go to the title opens no screen and ends the turn for the title.
TEST_F(PlayerTurn, ABattleRunsWithThePhaseTornDownAndAnswersTheTitle) {
    RecordingPhase phase;
    IStrategyPhase* previous = SetStrategyPhase(&phase);
    // Starts from the fixture's hooks and replaces just the battle, so the plan and display hooks
    // stay as they were.
    PlayerTurnHooks hooks = GetPlayerTurnHooks();
    hooks.runRequestedBattle = &RecordedBattle;
    SetPlayerTurnHooks(hooks);
    const int32_t other = OtherCity();
    ASSERT_GE(other, 0);
    for (const bool toTitle : {false, true}) {
        SCOPED_TRACE(toTitle ? "given up" : "fought");
        Log().clear();
        g_battleToTitle = toTitle;
        g_screensWhileFought = -1;
        provider.script = {[other](MainScreenRequest& r) {
                               r.targetCity = other;
                               r.rememberCity = other;
                               r.battleRequest = 1;
                               r.battleKind = 1;
                               r.requestFlag = 1;
                           },
                           &EndTurn};
        Run();
        // Keeps the phase calls, the battle and the opened screens and leaves out the turn's own
        // steps, so the expected order can be compared as one run of neighbours.
        std::vector<std::string> around;
        for (const std::string& step : Log())
            if (step == "PhaseEnd" || step == "PhaseBegin" || step.rfind("Battle:", 0) == 0 ||
                step.rfind("Make:", 0) == 0)
                around.push_back(step);
        const std::string reopened = "Make:" + std::to_string(static_cast<int>(TurnScreenKind::PlayerForceMap)) +
                                     "@" + std::to_string(other);
        // These must follow each other without a gap. A fought battle adds the reopened map of the
        // asked city, while a battle given up ends with the phase set up again.
        std::vector<std::string> want = {"PhaseEnd", "Battle:1", "PhaseBegin"};
        if (!toTitle) want.push_back(reopened);
        // Before: the player's map of the month; after: the end of the turn (the computer's map).
        const auto from = std::find(around.begin(), around.end(), "PhaseEnd");
        // Makes sure enough entries follow the first PhaseEnd, because the range built next would
        // otherwise run past the end.
        ASSERT_GE(around.end() - from, static_cast<std::ptrdiff_t>(want.size())) << testing::PrintToString(around);
        EXPECT_EQ(std::vector<std::string>(from, from + static_cast<std::ptrdiff_t>(want.size())), want);
        EXPECT_EQ(std::count(around.begin(), from, "PhaseBegin"), 0) << "the phase is torn down once, for the battle";
        EXPECT_EQ(g_screensWhileFought, 0) << "no screen of the player's while the battle runs";
        EXPECT_EQ(db->GetProgress(kPlayerCity), other) << "the asked city is remembered";
        if (toTitle) {
            EXPECT_EQ(GetGame().GetGameState(), static_cast<int32_t>(GameStateCode::ReturnToTitle));
            // The queued end of turn is still there, which proves that no further wait took place.
            EXPECT_EQ(provider.script.size(), 1u) << "the turn asked nothing more of the player";
            GetGame().SetGameState(0);
        } else {
            EXPECT_EQ(GetGame().GetGameState(), 0);
            EXPECT_TRUE(provider.script.empty()) << "the reopened screen took the end of the turn";
        }
    }
    // The phase object is local to this test, so the global pointer must stop naming it before it
    // is destroyed.
    SetStrategyPhase(previous);
}

TEST_F(PlayerTurn, ADisplayChangeRepeatedTwice) {
    // The request changes the mode once and the settings ask for two more sizes, so the display
    // hook runs 1 + 2 = 3 times, with the map remade after each change.
    provider.settings = 2;
    provider.script = {[](MainScreenRequest& r) {
                           r.displayChange = 1;
                           r.displayWidth = 1024;
                           r.displayHeight = 576;
                           r.requestFlag = 1;
                       },
                       &EndTurn};
    Run();
    EXPECT_EQ(g_modes, 3) << "the request and two further changes from the settings";
    EXPECT_EQ(provider.settings, 0);
    // The player map, three remakes, the computer's map.
    ASSERT_EQ(provider.made.size(), 5u);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(provider.made[static_cast<std::size_t>(i)].kind, TurnScreenKind::PlayerForceMap);
}

TEST_F(PlayerTurn, ANonZeroWordDuringASwitchLeavesTheScreensAtOnce) {
    // The provider sets the game-state word to 1 while the view is being opened, so the word
    // changes in the middle of a switch and not during a wait.
    provider.leaveOnCityView = true;
    provider.script = {GoTo(city), &EndTurn};
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Index("EndTurn"), -1);
    EXPECT_EQ(Index("AiForOtherDistricts"), -1);
    // One request was used for the switch. The end of turn must stay in the queue, because the
    // turn leaves without waiting again.
    EXPECT_EQ(provider.script.size(), 1u) << "no further request wait";
    GetGame().SetGameState(0);
}

TEST_F(PlayerTurn, AFailedOpeningKeepsTheScreenAndPlayGoesOn) {
    provider.failCityViews = true;
    provider.script = {GoTo(city), &EndTurn};
    Run();
    // Index finds the first wait. If that is at position 9, the switch is at 10, the second wait
    // at 11 and the end at 12.
    EXPECT_EQ(Index("EndTurn"), Index("RequestWait") + 3) << "wait, switch, wait, end";
    // The failed city view is not recorded, so just the player's map and the computer's map
    // remain.
    ASSERT_EQ(provider.made.size(), 2u);
    EXPECT_EQ(provider.made[1].kind, TurnScreenKind::ForceMap);
}

TEST_F(PlayerTurn, ADoubleClickOnEndTurnEndsOneTurn) {
    provider.script = {&EndTurn, &EndTurn};
    // Taken before the turn, so that the comparison at the end shows that the month really changed
    // the saved data.
    const std::vector<uint8_t> before = SaveBody();
    EXPECT_EQ(Run(), 1);
    const std::vector<std::string> steps = Steps();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "EndTurn"), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "RequestWait"), 1);
    EXPECT_EQ(provider.script.size(), 1u) << "the second click found no wait";
    EXPECT_FALSE(SaveBody() == before) << "the month's steps ran once";
}

TEST_F(PlayerTurn, TheClosingProgramLeavesForTheTitle) {
    // The frame step reports the program closing while the turn waits.
    const AiFrameStepFn saved = manager->SetFrameStep([] { return 1; });
    // The script is empty, so no request would arrive; the frame step's 1 is what ends the wait.
    EXPECT_EQ(Run(), 1);
    // The step is put back before the checks, so that a failed check cannot leave the closing
    // answer installed.
    manager->SetFrameStep(saved);
    EXPECT_EQ(GetGame().GetGameState(), 1);
    EXPECT_EQ(Index("EndTurn"), -1);
    EXPECT_EQ(Index("AiForOtherDistricts"), -1);
    GetGame().SetGameState(0);
}

TEST_F(PlayerTurn, TheAiPartLeavesTheRulersDistrictAlone) {
    // The ruler's district is the one the player leads, and the computer's part must pass it over.
    const int32_t district = Person(Ruler(0)).Get(PersonField::district);
    std::vector<uint8_t> atAi;
    OnStep() = [&](const std::string& s) {
        if (s == "AiForOtherDistricts") atAi = SaveBody();
    };
    std::array<int32_t, 2> before{};
    provider.script = {[&](MainScreenRequest& r) {
        // The gold and food are read at the last moment before the turn ends, when the month's own
        // steps are done, so a later difference could come from the computer's part.
        before = {District(district).Get(DistrictField::gold), District(district).Get(DistrictField::food)};
        EndTurn(r);
    }};
    Run();
    // Proves that the computer's part was reached; without it the two comparisons below would hold
    // for nothing.
    ASSERT_FALSE(atAi.empty());
    EXPECT_EQ(District(district).Get(DistrictField::gold), before[0]);
    EXPECT_EQ(District(district).Get(DistrictField::food), before[1]);
}

TEST_F(PlayerTurn, TheMonthsWalkRunsThePlayerTurnOnceInstalled) {
    const MonthTurnSteps saved = GetMonthTurnSteps();
    // Empty steps stand for a program without a player turn, and a game with a player force must
    // then be refused.
    SetMonthTurnSteps(MonthTurnSteps{});
    EXPECT_TRUE(RefusePlayerGameWithoutPlayerTurn(*db));
    // The walk checks this word too, so it is zero again before the turns run.
    GetGame().SetGameState(0);
    InstallPlayerTurn();
    EXPECT_FALSE(RefusePlayerGameWithoutPlayerTurn(*db));
    // The walk goes by the turn order, so the order is built from the present records first.
    RebuildTurnOrder(*db);
    provider.script = {&EndTurn};
    EXPECT_EQ(RunMonthTurns(*db, provider, 0, 0), 1);
    EXPECT_GE(Index("EndTurn"), 0);
    // The installed steps are global, so the saved ones return for the tests that follow.
    SetMonthTurnSteps(saved);
}

}  // namespace
