// A month of the turn walk with the program's AI turn installed: every force
// of the turn order takes its turn headless, the world changes, and the same
// state gives the same save body.
#include <gtest/gtest.h>

#include <vector>

#include "frame/Game.h"
#include "rules/core/SharedQueries.h"
#include "strategy/month/MonthEnd.h"
#include "strategy/turn/ForceTurn.h"
#include "strategy/turn/MonthTurns.h"
#include "tests/strategy/turn/ForceTurnWorld.h"
#include "tests/rules/SaveBodyBytes.h"

namespace {

class MonthWithAiTurns : public ForceTurnWorld {
protected:
    WorldOptions Options() const override { return SmallWorldOptions(8, 4); }
    void SetUp() override {
        ForceTurnWorld::SetUp();
        saved = GetMonthTurnSteps();
        SetMonthTurnSteps(MonthTurnSteps{});
        InstallMonthTurnSteps();
        RebuildTurnOrder(*db);
    }
    void TearDown() override {
        SetMonthTurnSteps(saved);
        ForceTurnWorld::TearDown();
    }
    MonthTurnSteps saved;
};

// Counts the AI turns that ran.
int g_turns = 0;
int32_t CountingAiTurn(CGameData& db, int32_t force, MonthScreen& screen) {
    const int32_t ran = RunAiForceTurn(db, force, screen);
    g_turns += ran;
    return ran;
}

TEST_F(MonthWithAiTurns, EveryForceTakesItsTurnAndTheMonthIsReproducible) {
    MonthTurnSteps steps = GetMonthTurnSteps();
    steps.aiTurn = &CountingAiTurn;
    SetMonthTurnSteps(steps);
    const std::vector<uint8_t> start = SaveBody();
    g_turns = 0;
    ASSERT_EQ(RunMonthTurns(*db, headless, 0, 0), 1);
    EXPECT_EQ(g_turns, 4);
    EXPECT_EQ(GetGameState(), 0);
    const std::vector<uint8_t> first = SaveBody();
    EXPECT_FALSE(first == start);
    RestoreBody(start);
    ASSERT_EQ(RunMonthTurns(*db, headless, 0, 0), 1);
    const std::vector<uint8_t> second = SaveBody();
    ASSERT_EQ(first.size(), second.size());
    const std::size_t firstDiff = FirstDifferentByte(first, second);
    EXPECT_EQ(firstDiff, first.size()) << "the bodies differ from byte " << firstDiff;
}

TEST_F(MonthWithAiTurns, AWordSetInAForcesTurnEndsTheWalk) {
    MonthTurnSteps steps = GetMonthTurnSteps();
    steps.aiTurn = [](CGameData& db, int32_t force, MonthScreen& screen) {
        const int32_t ran = RunAiForceTurn(db, force, screen);
        g_turns += ran;
        GetGame().SetGameState(3);
        return ran;
    };
    SetMonthTurnSteps(steps);
    g_turns = 0;
    EXPECT_EQ(RunMonthTurns(*db, headless, 0, 0), 1);
    EXPECT_EQ(g_turns, 1);
    GetGame().SetGameState(0);
}

}  // namespace
