// The month-end sequence: its step order, the month-end events, the year
// limit, spectator mode and the game-state checks.
#include <gtest/gtest.h>

#include "rules/officers/OfficerLists.h"
#include "tests/strategy/month/MonthEndWorld.h"

namespace {

// The two lists run in parallel: entry i of the second is the number of scene calls already made
// when step i reported itself. The scene is borrowed, and without one the count is 0.
struct StepLog {
    std::vector<std::string> steps;
    std::vector<std::size_t> sceneCallsAtStep;
    CRecordingEventScene* scene = nullptr;
};
// The recorder is a plain function with no room for a context argument, so it reaches the running
// test's log through this pointer.
StepLog* g_log = nullptr;

void LogStep(const char* step) {
    g_log->steps.push_back(step);
    g_log->sceneCallsAtStep.push_back(g_log->scene ? g_log->scene->calls.size() : 0);
}

// Collects the force passed at each update of the person dictionary, where -1 stands for no player
// force.
std::vector<int32_t> g_dictionaryForces;
void RecordDictionary(CGameData&, int32_t force) { g_dictionaryForces.push_back(force); }

class MonthEndSequence : public MonthEndWorld {
protected:
    void SetUp() override {
        MonthEndWorld::SetUp();
        log.scene = &scene;
        g_log = &log;
        // Installed only after g_log is set, because LogStep uses that pointer without checking
        // it.
        oldRecorder = SetMonthEndStepRecorder(&LogStep);
        g_dictionaryForces.clear();
        // Replaced after the base class has installed the game's rules, so that this recorder is
        // the one in place when the test runs.
        GetRuleHooks().updatePersonDictionary = &RecordDictionary;
    }
    void TearDown() override {
        // The recorder is taken out before g_log is cleared, for the same reason. The spectator
        // query is reset for every test, so the one test that sets it cannot affect the next.
        SetMonthEndStepRecorder(oldRecorder);
        SetSpectatorModeQuery(nullptr);
        g_log = nullptr;
        MonthEndWorld::TearDown();
    }
    StepLog log;
    MonthEndStepRecorder oldRecorder = nullptr;
};

// The first four steps, up to the year check.
const std::vector<std::string> kUpToTheYearCheck{"MonthTick", "GetPlayerForce", "EnsureForceMapShown",
                                                 "CheckGameEndYear"};

TEST_F(MonthEndSequence, StepsRunInTheirFixedOrder) {
    SetCalendar(2, 4);
    ProcessMonthEnd(*db, &map);
    // Every step as it reported itself while it ran: the calendar, the player,
    // the map and the year limit; the officers' arrivals, the register and the
    // deaths; the cities' disasters and facilities, the tribes, the income,
    // raises before pay, illness, escapes, desertions and wanderers; the troop
    // stage, the countdowns and the cities' troops; the events, the turn order
    // after them, the treasure, the register again and the visitors.
    const std::vector<std::string> expected{
        "MonthTick",                 "GetPlayerForce",           "EnsureForceMapShown",
        "CheckGameEndYear",          "PlaceForeignCityOfficers", "BringOfAgeOfficers",
        "RecordMetOfficers",         "ProcessOldAgeDeaths",      "ProcessSeasonalCityEvents",
        "UpdateCityFacilityValues",  "ProcessForeignTribesMonth", "CollectMonthlyIncome",
        "ProcessStipendRaises",      "PayStipends",              "ProcessIllness",
        "ProcessPrisonerEscapes",    "ProcessDesertions",        "MoveWanderingOfficers",
        "UpdateTroopStage",          "UpdateForceCountdowns",    "UpdateCityTroops",
        "TriggerEvents",             "RebuildTurnOrder",         "ReleaseTreasure178",
        "RecordMetOfficers",         "RunSpecialVisitorEvent"};
    EXPECT_EQ(log.steps, expected);
    // The counter starts at 2 * 12 + 4 = 28 and one month end takes it to 29.
    EXPECT_EQ(db->GetProgress(ProgressField::monthCounter), 2 * 12 + 5);
    // One update for each of the two RecordMetOfficers steps, both for the player's force 0.
    EXPECT_EQ(g_dictionaryForces, (std::vector<int32_t>{0, 0}));
}

TEST_F(MonthEndSequence, MonthEndEventsAreRaisedOnceWithKindThreeBetweenTroopsAndTurnOrder) {
    SetCalendar(2, 4);
    ProcessMonthEnd(*db, &map);
    EXPECT_EQ(scene.Count("BeginScene"), 1);
    EXPECT_EQ(GetEventInterface().State().trigger.Kind(), 3);
    // Looks up the first entry with that name. The step must have been logged, as the result is
    // used as an index without a check.
    const auto at = [&](const char* step) {
        const auto it = std::find(log.steps.begin(), log.steps.end(), step);
        return log.sceneCallsAtStep[static_cast<std::size_t>(it - log.steps.begin())];
    };
    EXPECT_EQ(at("TriggerEvents"), 0u) << "no scene before the event step";
    EXPECT_GT(at("RebuildTurnOrder"), 0u) << "the scene ran inside the event step";
}

TEST_F(MonthEndSequence, TheYearLimitEndsTheGameBeforeAnyOfficerStep) {
    // Month 11 of the year before the limit: one tick carries the counter over to month 0 of the
    // limit year.
    SetCalendar(kGameEndYear - 190 - 1, 11);  // the tick reaches the limit year
    // An unusual volume, so that the restored value can be recognised in the recorded calls.
    sound.bgmVolume = 77;
    // The gold of the ruler's district is compared afterwards to show that neither income nor pay
    // was booked.
    const int32_t money = District(Person(Ruler(0)).Get(PersonField::district)).Get(DistrictField::gold);
    ProcessMonthEnd(*db, &map);
    EXPECT_EQ(db->GetCurrentYear(), kGameEndYear);
    EXPECT_EQ(GetGameState(), 1);
    EXPECT_EQ(log.steps, kUpToTheYearCheck);
    EXPECT_EQ(MessageIds(), std::vector<int>{10000});
    EXPECT_EQ(sound.SoundsPlayed(), std::vector<int>{122});
    std::vector<std::string> volumeCalls;
    for (const auto& c : sound.calls)
        if (c.name == "SetBgmVolume" || c.name == "StopSoundChannel")
            volumeCalls.push_back(c.name + " " + std::to_string(c.a) + " " + std::to_string(c.b));
    // The order matters: music is muted, channel 0 is stopped, and only then does the former
    // volume return.
    EXPECT_EQ(volumeCalls, (std::vector<std::string>{"SetBgmVolume 0 0", "StopSoundChannel 0 500", "SetBgmVolume 77 0"}));
    EXPECT_EQ(District(Person(Ruler(0)).Get(PersonField::district)).Get(DistrictField::gold), money);
    EXPECT_TRUE(g_dictionaryForces.empty());
}

TEST_F(MonthEndSequence, ANonZeroGameStateBeforeTheSequenceStopsItAfterTheYearCheck) {
    SetCalendar(2, 4);
    // The state is examined only after the year check, so the calendar still advances before the
    // sequence stops.
    GetGame().SetGameState(2);
    ProcessMonthEnd(*db, &map);
    EXPECT_EQ(log.steps, kUpToTheYearCheck);
}

TEST_F(MonthEndSequence, SpectatorModeRunsEveryStepWithoutDialogsAndRecordsForNoForce) {
    SetSpectatorModeQuery([] { return true; });
    SetCalendar(3, 0);
    ProcessMonthEnd(*db, &map);
    // The same number of steps as in the full order above: spectator mode drops the dialogs, not
    // the steps.
    EXPECT_EQ(log.steps.size(), 26u);
    // Force 0 is still marked as the player's in this world, yet both updates receive -1.
    EXPECT_EQ(g_dictionaryForces, (std::vector<int32_t>{-1, -1}));
    EXPECT_TRUE(choices.calls.empty());
    EXPECT_TRUE(dialogs.calls.empty());
    for (const auto& e : messages.entries) EXPECT_NE(e.kind, CRecordingMessageService::Kind::Question) << e.text;
}

TEST(MonthEndChoicesTest, ScriptedChoicesReturnOnlyOfferedOfficersAndRecordEachCall) {
    CScriptedMonthEndChoices choices;
    // Officer 9 is not among those offered and is dropped, which leaves 5 and 7.
    choices.answers.push_back({5, 9, 7});
    const std::vector<int32_t> offered{3, 5, 7};
    EXPECT_EQ(choices.ChooseStipendRaises(offered, 4), (std::vector<int32_t>{5, 7}));
    // The single scripted answer is used up, so this call chooses nobody, but it is still recorded
    // as the second call.
    EXPECT_TRUE(choices.ChooseStipendRaises(offered, 4).empty());
    ASSERT_EQ(choices.calls.size(), 2u);
    EXPECT_EQ(choices.calls[0].candidates, offered);
    EXPECT_EQ(choices.calls[0].district, 4);
    CHeadlessMonthEndChoices headless;
    EXPECT_TRUE(headless.ChooseStipendRaises(offered, 4).empty());
}

}  // namespace
