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
#include "strategy/turn/StrategySession.h"
#include "tests/strategy/turn/ForceTurnWorld.h"
#include "tests/rules/SaveBodyBytes.h"
#include "tools/campaign/DerivedLists.h"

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

// A ruler who stands in another force's city after his turn (in the game: an
// army coming home after a battle) moves his force's reference city. At the
// month's end, where saves between months are taken, the kept cut-off flags
// must be those a load works out, or a game saved there plays on differently.
int32_t g_movedRuler = -1;
class StopAfterOneMonth final : public IMonthObserver {
public:
    bool OnMonthDone(CGameData&, int32_t) override { return false; }
};
int32_t g_foreignCity = -1;
TEST_F(MonthWithAiTurns, CutOffFlagsFollowARulerWhoEndsHisTurnElsewhere) {
    // The first force's ruler, and a city of another force.
    int32_t force = -1;
    for (int f = 0; f < 40 && force < 0; ++f)
        if (Force(f).IsValid()) force = f;
    ASSERT_GE(force, 0);
    g_movedRuler = Force(force).Get(ForceField::ruler);
    g_foreignCity = -1;
    for (int c = 0; c < 40 && g_foreignCity < 0; ++c)
        if (City(c).IsValid() && City(c).GetForceId() >= 0 && City(c).GetForceId() != force) g_foreignCity = c;
    ASSERT_GE(g_foreignCity, 0);
    MonthTurnSteps steps = GetMonthTurnSteps();
    steps.aiTurn = [](CGameData& db, int32_t f, MonthScreen& screen) {
        const int32_t ran = RunAiForceTurn(db, f, screen);
        CPerson* ruler = db.GetPersonElement().GetPerson(static_cast<uint32_t>(g_movedRuler));
        if (ruler && ruler->GetForceId() == f) ruler->Set(PersonField::location, g_foreignCity);
        return ran;
    };
    SetMonthTurnSteps(steps);
    StopAfterOneMonth stop;
    StrategySessionServices services;
    services.screens = &headless;
    services.observer = &stop;
    ASSERT_EQ(RunStrategySession(*db, SessionStart::NewGame, services).months, 1);
    ASSERT_EQ(Person(g_movedRuler).Get(PersonField::location), g_foreignCity);
    const std::vector<int32_t> kept = CaptureDerivedLists(*db, false).cutOff;
    const std::vector<int32_t> rebuilt = CaptureRebuiltLists(*db, false).cutOff;
    EXPECT_EQ(kept, rebuilt);
    int flagged = 0;
    for (int32_t v : rebuilt) flagged += v;
    EXPECT_GT(flagged, 0) << "the move cuts some of his cities off, or the test shows nothing";
}

}  // namespace
