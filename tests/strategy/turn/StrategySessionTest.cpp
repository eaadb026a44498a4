// The strategic session: its months, the start modes, what the game-state
// word decides after a month, the reseed of the shared generator, the month
// observer and saves between months, and the spectator game's preparation.
#include <gtest/gtest.h>

#include <string_view>

#include "data/files/SaveDataFile.h"
#include "frame/MessagePump.h"
#include "rules/core/SeededRandom.h"
#include "rules/diplomacy/Treaties.h"
#include "rules/forces/Distances.h"
#include "rules/core/SharedRandom.h"
#include "strategy/turn/MonthTurns.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/turn/StrategySession.h"
#include "tests/strategy/turn/TurnLoopWorld.h"

namespace {

using SessionCalls = std::vector<std::string>;

// Counts month ends by their first step.
int g_monthEnds = 0;
void CountMonthEnds(const char* step) {
    if (std::string_view(step) == "MonthTick") ++g_monthEnds;
}

// Notes every month and stops after `stopAfter` months.
class RecordingObserver final : public IMonthObserver {
public:
    bool OnMonthDone(CGameData&, int32_t monthCounter) override {
        counters.push_back(monthCounter);
        betweenMonths.push_back(IsSavingBetweenMonths());
        words.push_back(GetGame().GetGameState());
        return static_cast<int>(counters.size()) < stopAfter;
    }
    std::vector<int32_t> counters;
    std::vector<bool> betweenMonths;
    std::vector<int32_t> words;
    int stopAfter = 3;
};

class RecordingPhase final : public IStrategyPhase {
public:
    void Begin() override {
        calls.push_back("begin");
        randomAtBegin.push_back(GetSharedRandomState());
        NextSharedRandom();  // a draw of the phase does not carry into the next month
    }
    std::vector<uint32_t> randomAtBegin;
    void End() override { calls.push_back("end"); }
    SessionCalls calls;
};

class StrategySession : public TurnLoopWorld {
protected:
    void SetUp() override {
        TurnLoopWorld::SetUp();
        g_monthEnds = 0;
        oldRecorder = SetMonthEndStepRecorder(&CountMonthEnds);
        oldPhase = SetStrategyPhase(&phase);
        services.screens = &provider;
        services.observer = &observer;
        SetCalendar(2, 4);
    }
    void TearDown() override {
        SetStrategyPhase(oldPhase);
        SetMonthEndStepRecorder(oldRecorder);
        TurnLoopWorld::TearDown();
    }
    StrategySessionResult Run(SessionStart start) { return RunStrategySession(*db, start, services); }
    int32_t Counter() { return db->GetProgress(ProgressField::monthCounter); }

    RecordingObserver observer;
    RecordingPhase phase;
    StrategySessionServices services;
    MonthEndStepRecorder oldRecorder = nullptr;
    IStrategyPhase* oldPhase = nullptr;
};

TEST_F(StrategySession, ANewGameSkipsTheFirstMonthEndAndRunsOnUntilTheObserverStops) {
    const int32_t start = Counter();
    const StrategySessionResult r = Run(SessionStart::NewGame);
    EXPECT_EQ(r.months, 3);
    EXPECT_TRUE(r.stoppedByObserver);
    EXPECT_EQ(r.word, 1);
    EXPECT_EQ(GetGame().GetGameState(), 1);
    EXPECT_EQ(g_monthEnds, 2);
    EXPECT_EQ(observer.counters, (std::vector<int32_t>{start, start + 1, start + 2}));
    // Every month is bracketed by the phase and gives every force its turn.
    EXPECT_EQ(phase.calls, (SessionCalls{"begin", "end", "begin", "end", "begin", "end"}));
    EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "ai 2"), 3);
    EXPECT_EQ(observer.betweenMonths, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(IsSavingBetweenMonths());
}

TEST_F(StrategySession, TheMonthBoundaryLeavesTheCutOffFlagsAsALoadWorksThemOut) {
    // Force 2's ruler leaves his cities in his turn; a game saved after the
    // month finds, once loaded, the flags a load works out: so must the running one.
    RulerAwayScript away;
    SendRulerAway(away);
    observer.stopAfter = 1;
    EXPECT_EQ(Run(SessionStart::NewGame).months, 1);
    ASSERT_EQ(RulerCity(2), away.into);
    const std::vector<int32_t> rebuilt = RebuiltCutOffFlags(away.cities);
    ASSERT_NE(rebuilt, std::vector<int32_t>(away.cities.size(), 0)) << "the move cut some city off";
    std::vector<int32_t> kept;
    for (int32_t c : away.cities) kept.push_back(City(c).IsCutOff());
    EXPECT_EQ(kept, rebuilt);
}

// Force 0, the last of the walk, makes an alliance with force 2 in its turn,
// after force 2's turn worked out the routes from its cities.
int32_t AllyInTheLastTurn(CGameData& db, int32_t force, MonthScreen& screen) {
    if (force == 0) MakeAlliance(db, 0, 12, 2, 0, 1);
    return RecordAiTurn(db, force, screen);
}

TEST_F(StrategySession, TheMonthBoundaryLeavesTheRoutesAsALoadWorksThemOut) {
    // The routes from force 2's cities, worked out now.
    const auto rows = [&] {
        std::vector<std::array<int32_t, 40>> out;
        for (int c = 0; c < 40; ++c) {
            if (City(c).GetForceId() != 2) continue;
            std::array<int32_t, 40> row{};
            ComputeCityDistances(*db, c, row, 0, 0);
            out.push_back(row);
        }
        return out;
    };
    const auto allied = [&](int32_t months) {
        Force(0).SetAllianceMonths(months, 2);
        Force(2).SetAllianceMonths(months, 0);
    };
    // Force 2 gets an ownerless city that only force 0's lands lead to, so
    // that the alliance opens a route between its cities.
    int32_t district = -1;
    for (int c = 0; c < 40 && district < 0; ++c)
        if (City(c).GetForceId() == 2) district = City(c).Get(CityField::district);
    ASSERT_GE(district, 0);
    bool opens = false;
    for (int c = 0; c < 40 && !opens; ++c) {
        if (!City(c).IsValid() || City(c).GetForceId() >= 0) continue;
        City(c).Set(CityField::district, district);
        db->ResetGameData();
        const auto alone = rows();
        allied(12);
        opens = rows() != alone;
        allied(0);
        if (!opens) {
            City(c).Set(CityField::district, -1);
            db->ResetGameData();
        }
    }
    ASSERT_TRUE(opens) << "no ownerless city that only force 0's lands reach";

    MonthTurnSteps steps = GetMonthTurnSteps();
    steps.aiTurn = &AllyInTheLastTurn;
    SetMonthTurnSteps(steps);
    observer.stopAfter = 1;
    EXPECT_EQ(Run(SessionStart::NewGame).months, 1);
    ASSERT_GT(Force(0).Get(ForceField::allianceMonths, 2), 0);
    const auto fresh = rows();
    std::size_t i = 0;
    for (int c = 0; c < 40; ++c) {
        if (City(c).GetForceId() != 2) continue;
        const auto kept = City(c).RouteDistanceRow();
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), fresh[i++].begin())) << "city " << c;
    }
}

TEST_F(StrategySession, ASaveBetweenMonthsStartsWithItsMonthEndAndFullTurns) {
    observer.stopAfter = 1;
    const int32_t start = Counter();
    EXPECT_EQ(Run(SessionStart::LoadedBetweenMonths).months, 1);
    EXPECT_EQ(g_monthEnds, 1);
    EXPECT_EQ(observer.counters, std::vector<int32_t>{start + 1});
    EXPECT_EQ(std::count(script.calls.begin(), script.calls.end(), "ai 0"), 1);
}

TEST_F(StrategySession, ALoadInATurnSkipsTheMonthEndAndPassesTheLoadToTheTurns) {
    Force(1).Set(ForceField::isPlayer, 1);
    observer.stopAfter = 2;
    Run(SessionStart::LoadedInTurn);
    EXPECT_EQ(g_monthEnds, 1);
    // The first month: the forces before the player get nothing; the second month is whole.
    EXPECT_EQ(script.calls, (SessionCalls{"player 1 0 1", "war1 1", "war2 1", "ai 0", "war1 0", "war2 0", "ai 2", "war1 2",
                                   "war2 2", "player 1 0 0", "war1 1", "war2 1", "ai 0", "war1 0", "war2 0"}));
}

// A word set by force 1's AI turn in the first month: the months begun, the
// word left for the game flow and whether the observer stopped the session.
struct WordCase {
    int32_t word;
    int months;
    int32_t left;
    bool stopped;
};

class SessionWord : public StrategySession, public ::testing::WithParamInterface<WordCase> {};

TEST_P(SessionWord, TheWordDecidesAfterEveryMonth) {
    const WordCase& c = GetParam();
    script.setWordAt = "ai 1";
    script.word = c.word;
    const StrategySessionResult r = Run(SessionStart::NewGame);
    EXPECT_EQ(r.months, c.months);
    EXPECT_EQ(r.word, c.left);
    EXPECT_EQ(GetGame().GetGameState(), c.left);
    EXPECT_EQ(r.stoppedByObserver, c.stopped);
    // The first month's walk stopped at force 1 for any non-zero word.
    const auto first = std::find(script.calls.begin(), script.calls.end(), "ai 1");
    ASSERT_NE(first, script.calls.end());
    if (c.word != 0) {
        EXPECT_EQ(first + 1 == script.calls.end() || *(first + 1) == "ai 2", true);
    }
    // The observer always saw the month, with the word still set.
    EXPECT_EQ(observer.words.front(), c.word);
}

INSTANTIATE_TEST_SUITE_P(Words, SessionWord,
                         ::testing::Values(WordCase{0, 3, 1, true}, WordCase{1, 1, 1, false}, WordCase{2, 1, 2, false},
                                           WordCase{3, 1, 3, false}, WordCase{4, 1, 4, false},
                                           WordCase{5, 3, 1, true}, WordCase{7, 1, 1, false}));

// A closing window ends the session at the month's end even where no turn of the player's would
// see it (the observer would go on for ten months).
TEST_F(StrategySession, AClosingProgramEndsTheSessionAtTheMonthsEnd) {
    observer.stopAfter = 10;
    PostQuitMessage();
    PumpMessages();
    ASSERT_TRUE(IsQuitting());
    const StrategySessionResult r = Run(SessionStart::NewGame);
    ResetMessagePump();
    EXPECT_EQ(r.months, 1);
    EXPECT_FALSE(r.stoppedByObserver);
    EXPECT_EQ(r.word, 1) << "back to the title";
}

TEST_F(StrategySession, AMonthEndThatEndsTheGameLeavesTheMonthWithoutTurns) {
    SetCalendar(kGameEndYear - 190 - 1, 11);
    const StrategySessionResult r = Run(SessionStart::LoadedBetweenMonths);
    EXPECT_EQ(r.months, 1);
    EXPECT_EQ(r.word, 1);
    EXPECT_TRUE(script.calls.empty());
    EXPECT_EQ(phase.calls, (SessionCalls{"begin", "end"}));
}

TEST_F(StrategySession, TheSharedGeneratorIsReseededFromSaltAndCounterAtEveryMonthStart) {
    db->SetProgress(ProgressField::gameSalt, 1234);
    const int32_t start = Counter();
    SetSharedRandomState(99);
    Run(SessionStart::NewGame);
    ASSERT_EQ(phase.randomAtBegin.size(), 3u);
    // The new game's month has no month end; later months are counted on by theirs, so
    // each month starts from the counter the previous month left.
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(phase.randomAtBegin[static_cast<std::size_t>(m)],
                  SeededRandomSeed(1234, start + m - (m > 0 ? 1 : 0), 0, 0, 0, 0))
            << m;
}

TEST_F(StrategySession, AFailingScreenProviderLosesTheTurnsButNotTheMonth) {
    provider.fail = true;
    observer.stopAfter = 2;
    const StrategySessionResult r = Run(SessionStart::NewGame);
    EXPECT_EQ(r.months, 2);
    EXPECT_TRUE(script.calls.empty());
    EXPECT_EQ(phase.calls, (SessionCalls{"begin", "end", "begin", "end"}));
    EXPECT_EQ(g_monthEnds, 1);
}

TEST_F(StrategySession, APlayerGameWithoutAPlayerTurnDoesNotStart) {
    InstallSteps(false);
    Force(2).Set(ForceField::isPlayer, 1);
    const int32_t start = Counter();
    const StrategySessionResult r = Run(SessionStart::LoadedBetweenMonths);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.months, 0);
    EXPECT_EQ(r.word, 1);
    EXPECT_EQ(GetGame().GetGameState(), 1);
    EXPECT_EQ(g_monthEnds, 0);
    EXPECT_EQ(Counter(), start);
    EXPECT_TRUE(phase.calls.empty());
    EXPECT_TRUE(observer.counters.empty());
}

TEST_F(StrategySession, TheInstalledSessionRunsOnTheStartModeAndThenContinuesInATurn) {
    SetSessionStart(SessionStart::LoadedBetweenMonths);
    SetStrategySessionServices(services);
    observer.stopAfter = 1;
    // The installed session works on the one database: run it on this world's contents.
    RunStrategySession(*db, GetSessionStart(), GetStrategySessionServices());
    EXPECT_EQ(g_monthEnds, 1);
    EXPECT_EQ(SessionStartForSaveFlags(kSaveFlagBetweenMonths), SessionStart::LoadedBetweenMonths);
    EXPECT_EQ(SessionStartForSaveFlags(0), SessionStart::LoadedInTurn);
    EXPECT_EQ(SessionStartForSaveFlags(6), SessionStart::LoadedInTurn);
    SetStrategySessionServices({});
}

// --- the spectator game ----------------------------------------------------------------------

TEST_F(StrategySession, ASpectatorGameClearsEveryPlayerFlagAndTakesTheSeedAsSalt) {
    Force(0).Set(ForceField::isPlayer, 1);
    Force(2).Set(ForceField::isPlayer, 1);
    SpectatorGameOptions options;
    options.aiOption = 2;
    options.lifespanMode = 1;
    ASSERT_TRUE(PrepareSpectatorGame(*db, 32767, options));
    for (int f = 0; f < 40; ++f) EXPECT_EQ(Force(f).Get(ForceField::isPlayer), 0) << f;
    EXPECT_EQ(db->GetProgress(ProgressField::gameSalt), 32767);
    EXPECT_EQ(db->GetProgress(ProgressField::difficulty), 2);
    EXPECT_EQ(db->GetProgress(ProgressField::lifespanMode), 1);
    EXPECT_FALSE(HasPlayerForce(*db));
}

TEST_F(StrategySession, ASpectatorGameRefusesOutOfRangeArgumentsAndChangesNothing) {
    Force(1).Set(ForceField::isPlayer, 1);
    db->SetProgress(ProgressField::gameSalt, 17);
    SpectatorGameOptions bad;
    bad.deathInBattle = 3;
    const struct {
        int32_t seed;
        SpectatorGameOptions options;
    } cases[] = {{-1, {}}, {32768, {}}, {5, bad}};
    for (const auto& c : cases) {
        EXPECT_FALSE(PrepareSpectatorGame(*db, c.seed, c.options)) << c.seed;
        EXPECT_EQ(db->GetProgress(ProgressField::gameSalt), 17);
        EXPECT_EQ(Force(1).Get(ForceField::isPlayer), 1);
    }
    EXPECT_FALSE(StartSpectatorGame(0, -3, {}));
    EXPECT_FALSE(StartSpectatorGame(255, 3, {}));
}

}  // namespace

namespace {

// The month end shows on a map of its own: opened on the player ruler's city (the date's
// city in a game without one) before the month end, and closed before the turns.
TEST_F(StrategySession, TheMonthEndShowsOnAMapOfItsOwn) {
    for (const bool player : {true, false}) {
        mapLog.clear();
        provider.made = 0;
        for (int f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, player && f == 1 ? 1 : 0);
        db->ResetGameData();
        const int32_t expected = player ? GetPlayerCityId(*db) : PickDateCityId(*db);
        ASSERT_GE(expected, 0);
        observer.stopAfter = 1;
        ASSERT_EQ(Run(SessionStart::LoadedBetweenMonths).months, 1);
        ASSERT_GE(mapLog.size(), 2u);
        EXPECT_EQ(mapLog[0], "open " + std::to_string(expected)) << "player " << player;
        // The month end's map goes away before the turns open theirs.
        const auto deleted = std::find(mapLog.begin(), mapLog.end(), "map1 deleted");
        const auto nextOpen = std::find_if(mapLog.begin() + 1, mapLog.end(),
                                           [](const std::string& s) { return s.rfind("open ", 0) == 0; });
        ASSERT_NE(deleted, mapLog.end());
        EXPECT_TRUE(nextOpen == mapLog.end() || deleted < nextOpen);
    }
}

// A load from the game's own system window comes after the closing turn faded the screen
// out, and the restart does not fade it in before the first turn. A save between months
// starts with its month end, whose messages and questions stand on its map: that map comes
// uncovered before the month end's first step.
bool g_covered = false;
bool g_coveredAtMonthTick = false;
void NoteCoverAtMonthTick(const char* step) {
    if (std::string_view(step) == "MonthTick") g_coveredAtMonthTick = g_covered;
}
class CoverMap final : public CNullForceMap {
public:
    bool EnableCityButtons(bool) override { return true; }
    void FadeOutTopScreen() override { g_covered = true; }
    void FadeInTopScreen() override { g_covered = false; }
};
class CoverMapProvider final : public IMonthScreenProvider {
public:
    bool CreateForceMap(CGameData&, int32_t, std::unique_ptr<IForceMap>& out) override {
        out = std::make_unique<CoverMap>();
        return true;
    }
};

TEST_F(StrategySession, ALoadedMonthEndShowsOnAnUncoveredMap) {
    CoverMapProvider covers;
    services.screens = &covers;
    const MonthEndStepRecorder counting = SetMonthEndStepRecorder(&NoteCoverAtMonthTick);
    observer.stopAfter = 1;
    g_covered = true;  // as the closing turn of the game before the load left it
    g_coveredAtMonthTick = true;
    EXPECT_EQ(Run(SessionStart::LoadedBetweenMonths).months, 1);
    SetMonthEndStepRecorder(counting);
    EXPECT_FALSE(g_coveredAtMonthTick) << "the month end ran on a covered screen";
}

}  // namespace
