// The month's turn walk: its order over the turn order, the player's and the
// AI forces' turns and their tail, the first months after a new game and a
// load, the game-state word, the month's map and its failures.
#include <gtest/gtest.h>

#include "data/records/House.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/CityView.h"
#include "strategy/turn/MonthTurns.h"
#include "tests/strategy/turn/TurnLoopWorld.h"

namespace {

using Calls = std::vector<std::string>;

Calls AiTurnOf(int force) {
    const std::string f = std::to_string(force);
    return {"ai " + f, "war1 " + f, "war2 " + f};
}
Calls Concat(std::initializer_list<Calls> parts) {
    Calls out;
    for (const Calls& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class MonthTurns : public TurnLoopWorld {};

TEST_F(MonthTurns, EveryForceTakesItsTurnFromTheLastEntryToTheFirstInSpectatorMode) {
    SetTurnOrder({2, -1, 0, 7, 1});  // force 7 does not exist
    EXPECT_EQ(RunMonthTurns(*db, provider, 0, 0), 1);
    EXPECT_EQ(script.calls, Concat({AiTurnOf(1), AiTurnOf(0), AiTurnOf(2)}));
    EXPECT_TRUE(IsSpectatorMode());
    // The map opened on the city of entry 0's ruler; owners reloaded after each war phase; deleted at the end.
    ASSERT_FALSE(mapLog.empty());
    EXPECT_EQ(mapLog.front(), "open " + std::to_string(RulerCity(2)));
    EXPECT_EQ(std::count(mapLog.begin(), mapLog.end(), "map1 reload 0"), 2);
    EXPECT_EQ(mapLog.back(), "map1 deleted");
}

TEST_F(MonthTurns, TheWalkLeavesTheCutOffFlagsAsTheTurnsLeaveThem) {
    // Only the rules that change the map (a city changing hands, a settled
    // captured ruler, a dissolved district) and the month end mark cut-off
    // cities; a ruler's move in his turn leaves them for the later turns.
    RulerAwayScript away;
    SendRulerAway(away);
    ASSERT_EQ(RunMonthTurns(*db, provider, 0, 0), 1);
    ASSERT_EQ(RulerCity(2), away.into);
    const std::vector<int32_t> none(away.cities.size(), 0);
    EXPECT_EQ(away.seen, none) << "force 0's turn finds the flags force 2's turn left";
    std::vector<int32_t> after;
    for (int32_t c : away.cities) after.push_back(City(c).IsCutOff());
    EXPECT_EQ(after, none);
    EXPECT_NE(RebuiltCutOffFlags(away.cities), none) << "a load would mark some of them";
}

TEST_F(MonthTurns, ThePlayerForceGetsThePlayerTurnWithTheFirstMonthFlagsOnlyOnce) {
    Force(1).Set(ForceField::isPlayer, 1);
    Force(0).Set(ForceField::isPlayer, 1);
    SetTurnOrder({0, 2, 1});
    EXPECT_EQ(RunMonthTurns(*db, provider, 1, 0), 1);
    EXPECT_EQ(script.calls, (Calls{"player 1 1 0", "war1 1", "war2 1", "ai 2", "war1 2", "war2 2", "player 0 0 0",
                                   "war1 0", "war2 0"}));
    EXPECT_FALSE(IsSpectatorMode());
    // The map opens on the player force found last in the order walked from the end.
    EXPECT_EQ(mapLog.front(), "open " + std::to_string(RulerCity(1)));
}

TEST_F(MonthTurns, AfterALoadTheForcesBeforeThePlayerGetNoTurnAndNoTail) {
    Force(1).Set(ForceField::isPlayer, 1);
    SetTurnOrder({0, 1, 2});
    EXPECT_EQ(RunMonthTurns(*db, provider, 0, 1), 1);
    EXPECT_EQ(script.calls, Concat({{"player 1 0 1", "war1 1", "war2 1"}, AiTurnOf(0)}));
    EXPECT_EQ(std::count(mapLog.begin(), mapLog.end(), "map1 reload 2"), 0);
}

TEST_F(MonthTurns, AfterALoadWithoutAPlayerForceNoForceGetsATurn) {
    EXPECT_EQ(RunMonthTurns(*db, provider, 0, 1), 1);
    EXPECT_TRUE(script.calls.empty());
}

// Where the word is set, and the calls that still happen (forces 2, 1, 0 in turn).
struct WordStop {
    const char* at;
    int32_t word;
    Calls expected;
};

class MonthTurnsWord : public MonthTurns, public ::testing::WithParamInterface<WordStop> {};

TEST_P(MonthTurnsWord, AnyNonZeroWordEndsTheWalkAtOnce) {
    script.setWordAt = GetParam().at;
    script.word = GetParam().word;
    EXPECT_EQ(RunMonthTurns(*db, provider, 0, 0), 1);
    EXPECT_EQ(script.calls, GetParam().expected);
    EXPECT_EQ(mapLog.back(), "map1 deleted");
}

INSTANTIATE_TEST_SUITE_P(
    Stops, MonthTurnsWord,
    ::testing::Values(WordStop{"ai 2", 1, {"ai 2"}}, WordStop{"war1 2", 1, {"ai 2", "war1 2"}},
                      WordStop{"war2 1", 4, Concat({AiTurnOf(2), AiTurnOf(1)})},
                      WordStop{"war1 0", 7, Concat({AiTurnOf(2), AiTurnOf(1), {"ai 0", "war1 0"}})},
                      WordStop{"ai 1", 5, Concat({AiTurnOf(2), {"ai 1"}})}));

TEST_F(MonthTurns, AStepThatReopensTheMapLeavesTheWalkOnTheNewMap) {
    script.reopenAt = "war1 1";
    script.reopenCity = 3;
    EXPECT_EQ(RunMonthTurns(*db, provider, 0, 0), 1);
    // The first map went away inside the step; every later call reached the second.
    const Calls expected{"map1 reload 2", "map1 reload 2", "map1 deleted", "open 3", "map2 reload 1",
                         "map2 reload 1", "map2 reload 0", "map2 reload 0", "map2 deleted"};
    ASSERT_GE(mapLog.size(), 1u);
    EXPECT_EQ(Calls(mapLog.begin() + 1, mapLog.end()), expected);
}

TEST_F(MonthTurns, TheWalkDoesNotStartWithoutItsMapAManagerOrAForce) {
    provider.fail = true;
    EXPECT_EQ(RunMonthTurns(*db, provider, 1, 0), 0);
    EXPECT_TRUE(script.calls.empty());
    provider.fail = false;

    StrategyAiManager* manager = SetStrategyAiManager(nullptr);
    EXPECT_EQ(RunMonthTurns(*db, provider, 0, 0), 0);
    SetStrategyAiManager(manager);

    SetTurnOrder({-1, 1, 2});  // entry 0 names no force and nobody plays
    EXPECT_EQ(RunMonthTurns(*db, provider, 0, 0), 0);
    EXPECT_TRUE(script.calls.empty());
    EXPECT_EQ(mapLog, Calls{"open " + std::to_string(RulerCity(0))}) << "only the first try reached the provider";
}

TEST_F(MonthTurns, APlayerGameDoesNotStartWithoutAPlayerTurn) {
    InstallSteps(false);
    Force(1).Set(ForceField::isPlayer, 1);
    EXPECT_EQ(RunMonthTurns(*db, provider, 1, 0), 0);
    EXPECT_TRUE(script.calls.empty());
    EXPECT_TRUE(mapLog.empty());
    EXPECT_EQ(GetGame().GetGameState(), 1);
}

TEST_F(MonthTurns, TheHeadlessProviderRunsTheWalkWithoutAMap) {
    CHeadlessMonthScreenProvider headless;
    EXPECT_EQ(RunMonthTurns(*db, headless, 0, 0), 1);
    EXPECT_EQ(script.calls, Concat({AiTurnOf(2), AiTurnOf(1), AiTurnOf(0)}));
}

TEST_F(MonthTurns, ANewGamePlaysItsOpeningEventsOnTheOpenMapBeforeTheFirstTurn) {
    EXPECT_EQ(RunMonthTurns(*db, provider, 1, 0), 1);
    EXPECT_EQ(GetEventInterface().State().trigger.Kind(), 0);
}

// --- the date's city ---------------------------------------------------------------------------

TEST(PickDateCity, EveryStartValueEndsInACityId) {
    // With A = 0 and B = C = D = E = -1 and no salt the start value is the year.
    for (int32_t v = 0; v < 65536; ++v) {
        const int32_t city = PickDateCityIdFrom(v, 0, -1, -1, -1, 0, -1);
        ASSERT_GE(city, 0) << v;
        ASSERT_LT(city, 40) << v;
        if (v < 40) { ASSERT_EQ(city, v); }
    }
    // 40 x 69069 + 1 = 2762761, whose remainder by 64 is 9.
    EXPECT_EQ(PickDateCityIdFrom(40, 0, -1, -1, -1, 0, -1), 9);
    // The whole formula: 200 x 2 + 3 x 1 + 1 x 5 + 0 + 1 = 409 -> 409 x 69069 + 1 = 28249222 -> remainder 6.
    EXPECT_EQ(PickDateCityIdFrom(200, 1, 2, 0, 0, 5, 0), 6);
}

// --- music -----------------------------------------------------------------------------------

class CityTunes : public TurnLoopWorld {
protected:
    // Gives force 0's ruler a court rank of the grade (none for -1).
    void RulerGrade(int32_t grade) {
        if (grade < 0) {
            Person(Ruler(0)).Set(PersonField::courtRank, -1);
            return;
        }
        db->GetRankElement().GetRank(5)->Set(RankField::grade, grade);
        Person(Ruler(0)).Set(PersonField::courtRank, 5);
    }
};

TEST_F(CityTunes, TheRulersGradeChoosesTheForceTuneElseTheRegionTune) {
    const int32_t city = RulerCity(0);
    City(city).Set(CityField::region, 2);
    Param(376, 3);
    RulerGrade(3);
    EXPECT_EQ(StrategyTuneOfCity(*db, city), 2) << "grade equal to the parameter: force 0's tune";
    RulerGrade(2);
    EXPECT_EQ(StrategyTuneOfCity(*db, city), 9) << "below: region 2's tune";
    RulerGrade(-1);
    EXPECT_EQ(StrategyTuneOfCity(*db, city), 9);
    EXPECT_EQ(StrategyTuneOfCity(*db, 45), 6);
    EXPECT_EQ(StrategyTuneOfCity(*db, -1), 6);
}

TEST_F(CityTunes, TheForceTunesFollowTheForceId) {
    Param(376, -100);  // every ruler has a force tune
    const struct {
        int force;
        int tune;
    } cases[] = {{0, 2}, {1, 3}, {2, 4}};
    for (const auto& c : cases) EXPECT_EQ(StrategyTuneOfCity(*db, RulerCity(c.force)), c.tune) << c.force;
}

TEST_F(CityTunes, TheStrategyTuneFollowsThePlayersRulerOrTheDatesCity) {
    Param(376, 100);  // region tunes only
    Force(1).Set(ForceField::isPlayer, 1);
    City(RulerCity(1)).Set(CityField::region, 4);
    PlayStrategyBgm(*db);
    EXPECT_EQ(sound.bgm, 11);
    Force(1).Set(ForceField::isPlayer, 0);
    PlayStrategyBgm(*db);
    EXPECT_EQ(sound.bgm, StrategyTuneOfCity(*db, PickDateCityId(*db)));
}

// --- facility results ------------------------------------------------------------------------

TEST_F(MonthTurns, FacilityResultsRecordTheWorkStateOfEverySlot) {
    const int32_t city = RulerCity(0);
    City(city).Set(CityField::facilitySlotCount, 3);
    CHouseElement& houses = db->GetHouseElement();
    CHouse& built = *houses.GetHouse(static_cast<uint32_t>(city * 12));
    CHouse& unbuilt = *houses.GetHouse(static_cast<uint32_t>(city * 12 + 1));
    CHouse& empty = *houses.GetHouse(static_cast<uint32_t>(city * 12 + 2));
    db->GetHouseDesignElement().GetHouseDesign(5)->Set(HouseDesignField::houseKind, 1);
    SetFacilityDesign(5, built);
    built.Set(HouseField::buildState, 1);
    SetFacilityDesign(5, unbuilt);
    unbuilt.Set(HouseField::buildState, 0);
    SetFacilityDesign(-1, empty);
    RecordFacilityResults(*db, 0);
    const auto state = [&](int slot) {
        return db->GetResultElement().GetResult(static_cast<uint32_t>(city * 12 + slot))->Get(ResultField::resultState);
    };
    EXPECT_EQ(state(0), IsFacilityFreeForWork(built) ? 0 : 1);
    const int32_t none = FieldNoneValue(ResultField::resultState);
    EXPECT_EQ(state(1), none) << "an unbuilt facility has no work state";
    EXPECT_EQ(state(2), none) << "an empty slot has none";
    EXPECT_EQ(db->GetResultElement().GetResult(static_cast<uint32_t>(city * 12))->Get(ResultField::resultDesignId), 5);
}

// --- facility work flags --------------------------------------------------------------------

// A turn that finishes every facility under construction in the city.
int32_t g_buildCity = -1;
int32_t FinishBuildingTurn(CGameData& db, int32_t force, MonthScreen& screen) {
    for (int slot = 0; slot < 12; ++slot)
        db.GetHouseElement().GetHouse(static_cast<uint32_t>(g_buildCity * 12 + slot))->Set(HouseField::buildState, 1);
    return RecordAiTurn(db, force, screen);
}

// The city view's facility work flags are taken as the month begins: a
// facility under construction or with upgrade months left is marked, one at
// rest or an empty slot is not (whatever the flags held before), and what the
// turns change later in the month waits for the next month's snapshot.
TEST_F(MonthTurns, TheMonthTakesTheFacilityWorkFlagsBeforeTheFirstTurn) {
    const int32_t city = RulerCity(0);
    g_buildCity = city;
    City(city).Set(CityField::facilitySlotCount, 4);
    db->GetHouseDesignElement().GetHouseDesign(5)->Set(HouseDesignField::houseKind, 1);
    CHouseElement& houses = db->GetHouseElement();
    const auto slot = [&](int s) -> CHouse& { return *houses.GetHouse(static_cast<uint32_t>(city * 12 + s)); };
    SetFacilityDesign(5, slot(0));
    slot(0).Set(HouseField::buildState, 0);  // under construction
    SetFacilityDesign(5, slot(1));
    slot(1).Set(HouseField::buildState, 1);
    slot(1).Set(HouseField::upgradeTurns, 2);  // an upgrade under way
    SetFacilityDesign(5, slot(2));
    slot(2).Set(HouseField::buildState, 1);  // at rest
    slot(2).Set(HouseField::upgradeTurns, 0);
    SetFacilityDesign(-1, slot(3));          // empty
    // Flags left from another month or game.
    ClearFacilityWorkFlags();
    SetFacilityWorkFlag(city * 12 + 2, true);
    SetFacilityWorkFlag(city * 12 + 3, true);
    MonthTurnSteps steps = GetMonthTurnSteps();
    steps.aiTurn = &FinishBuildingTurn;
    SetMonthTurnSteps(steps);
    EXPECT_EQ(RunMonthTurns(*db, provider, 0, 0), 1);
    ASSERT_FALSE(script.calls.empty());
    EXPECT_EQ(slot(0).Get(HouseField::buildState), 1) << "the turns finished the building";
    EXPECT_TRUE(GetFacilityWorkFlag(city * 12 + 0));
    EXPECT_TRUE(GetFacilityWorkFlag(city * 12 + 1));
    EXPECT_FALSE(GetFacilityWorkFlag(city * 12 + 2));
    EXPECT_FALSE(GetFacilityWorkFlag(city * 12 + 3));
    // The next month sees the building finished.
    EXPECT_EQ(RunMonthTurns(*db, provider, 0, 0), 1);
    EXPECT_FALSE(GetFacilityWorkFlag(city * 12 + 0));
    EXPECT_TRUE(GetFacilityWorkFlag(city * 12 + 1));
    ClearFacilityWorkFlags();
}

}  // namespace
