/*
 * Runs the end of a month as a fixed table of steps that share one context holding the game data,
 * the map and the player's force and id. ProcessMonthEnd walks the table in order; after a step
 * with the abort flag it reads the global game state and drops the rest of the month unless that
 * is 0. The small Step functions fit calls with other signatures to the table's one function type
 * and first report a name to an optional recorder. The player's force and id stay null and -1
 * until the second step, so a step that needs them must come later.
 */
#include "strategy/month/MonthEnd.h"

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "events/flow/EventManager.h"
#include "frame/Game.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/ForeignTribes.h"
#include "strategy/month/MonthEndShared.h"

namespace {

// Null means nothing is recorded; one recorder serves the whole program.
MonthEndStepRecorder g_recorder = nullptr;

using StepFn = void (*)(MonthEndContext& ctx);

struct MonthEndStep {
    StepFn run;
    bool abortCheckAfter;  // the game state is tested after this step
};

void StepMonthTick(MonthEndContext& ctx) {
    NoteMonthEndStep("MonthTick");
    ctx.db.MonthTick();
}
void StepLookUpPlayer(MonthEndContext& ctx) {
    NoteMonthEndStep("GetPlayerForce");
    ctx.player = GetPlayerForce(ctx.db);
    // Without a player force the id is -1, and the month still goes on.
    ctx.playerId = ctx.player ? ctx.player->GetId() : -1;
}
void StepEnsureMap(MonthEndContext& ctx) {
    NoteMonthEndStep("EnsureForceMapShown");
    EnsureForceMapShown(ctx.map, GetPlayerCityId(ctx.db));
}
// Stands in the table twice, so a month that runs to its end reports this name twice.
void StepRecordMetOfficers(MonthEndContext& ctx) {
    NoteMonthEndStep("RecordMetOfficers");
    RuleUpdatePersonDictionary(ctx.db, ctx.playerId);
}
void StepForeignTribes(MonthEndContext& ctx) {
    NoteMonthEndStep("ProcessForeignTribesMonth");
    RunForeignTribesMonth(ctx.db, ctx.map);
}
void StepMonthEndEvents(MonthEndContext& ctx) {
    NoteMonthEndStep("TriggerEvents");
    TriggerRecord record;
    InitTriggerRecordKind(record, 3);
    TriggerEvents(ctx.db, record);
}
void StepRebuildTurnOrder(MonthEndContext& ctx) {
    NoteMonthEndStep("RebuildTurnOrder");
    RebuildTurnOrder(ctx.db);
}
void StepReleaseTreasure(MonthEndContext& ctx) {
    NoteMonthEndStep("ReleaseTreasure178");
    ReleaseTreasure178(ctx.db);
}

// The sequence, steps 1-28 with the two abort checks (5 and 10) folded into
// the steps before them. The order matters: income before the stipends paid
// from it, raises before payment, deaths before illness, the events after
// every rule step, the turn order after the events.
constexpr MonthEndStep kSteps[] = {
    {StepMonthTick, false},               // 1
    {StepLookUpPlayer, false},            // 2
    {StepEnsureMap, false},               // 3
    {CheckGameEndYear, true},             // 4, 5
    {PlaceForeignCityOfficers, false},    // 6
    {BringOfAgeOfficers, false},          // 7
    {StepRecordMetOfficers, false},       // 8
    {ProcessOldAgeDeaths, true},          // 9, 10
    {ProcessSeasonalCityEvents, false},   // 11
    {UpdateCityFacilityValues, false},    // 12
    {StepForeignTribes, false},           // 13
    {CollectMonthlyIncome, false},        // 14
    {ProcessStipendRaises, false},        // 15
    {PayStipends, false},                 // 16
    {ProcessIllness, false},              // 17
    {ProcessPrisonerEscapes, false},      // 18
    {ProcessDesertions, false},           // 19
    {MoveWanderingOfficers, false},       // 20
    {UpdateTroopStage, false},            // 21
    {UpdateForceCountdowns, false},       // 22
    {UpdateCityTroops, false},            // 23
    {StepMonthEndEvents, false},          // 24
    {StepRebuildTurnOrder, false},        // 25
    {StepReleaseTreasure, false},         // 26
    {StepRecordMetOfficers, false},       // 27
    {RunSpecialVisitorEvent, false},      // 28
};

}  // namespace

// Hands back the previous recorder so that a caller can put it back afterwards; null switches
// recording off.
MonthEndStepRecorder SetMonthEndStepRecorder(MonthEndStepRecorder recorder) {
    MonthEndStepRecorder old = g_recorder;
    g_recorder = recorder;
    return old;
}

void NoteMonthEndStep(const char* step) {
    if (g_recorder) g_recorder(step);
}

void ProcessMonthEnd(CGameData& db, IForceMap* map) {
    MonthEndContext ctx{db, map, nullptr, -1};
    for (const MonthEndStep& step : kSteps) {
        step.run(ctx);
        // Tested only after flagged steps: a nonzero state from before the call still lets steps 1
        // to 4 run, and one first set after step 9 no longer cuts the month short.
        if (step.abortCheckAfter && GetGameState() != 0) return;
    }
}

void CheckGameEndYear(MonthEndContext& ctx) {
    NoteMonthEndStep("CheckGameEndYear");
    // The end year itself already counts as the end.
    if (ctx.db.GetCurrentYear() < kGameEndYear) return;
    // Read before muting, because the same value is restored below.
    const int volume = GetBgmVolume();
    SetBgmVolume(0);
    const int channel = PlaySound(122);
    MonthMessage(10000).Show(ctx.db);
    StopSoundChannel(channel, 500);
    SetBgmVolume(volume);
    // The steps after this one are skipped only if the loop then finds a nonzero game state.
    RequestReturnToTitle();
}
