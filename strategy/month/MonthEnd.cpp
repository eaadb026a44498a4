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

MonthEndStepObserver g_observer = nullptr;

using StepFn = void (*)(MonthEndContext& ctx);

struct MonthEndStep {
    int32_t number;
    const char* name;
    StepFn run;
    bool abortCheckAfter;  // the game state is tested after this step
};

void StepMonthTick(MonthEndContext& ctx) { ctx.db.MonthTick(); }
void StepLookUpPlayer(MonthEndContext& ctx) {
    ctx.player = GetPlayerForce(ctx.db);
    ctx.playerId = ctx.player ? ctx.player->GetId() : -1;
}
void StepEnsureMap(MonthEndContext& ctx) {
    EnsureForceMapShown(ctx.map, GetPlayerCityId(ctx.db));
}
void StepRecordMetOfficers(MonthEndContext& ctx) { RuleUpdatePersonDictionary(ctx.db, ctx.playerId); }
void StepForeignTribes(MonthEndContext& ctx) { RunForeignTribesMonth(ctx.db, ctx.map); }
void StepMonthEndEvents(MonthEndContext& ctx) {
    TriggerRecord record;
    InitTriggerRecordKind(record, 3);
    TriggerEvents(ctx.db, record);
}
void StepRebuildTurnOrder(MonthEndContext& ctx) { RebuildTurnOrder(ctx.db); }
void StepReleaseTreasure(MonthEndContext& ctx) { ReleaseTreasure178(ctx.db); }

// The sequence. The order matters: income before the stipends paid from it,
// raises before payment, deaths before illness, the events after every rule
// step, the turn order after the events.
constexpr MonthEndStep kSteps[] = {
    {1, "MonthTick", StepMonthTick, false},
    {2, "GetPlayerForce", StepLookUpPlayer, false},
    {3, "EnsureForceMapShown", StepEnsureMap, false},
    {4, "CheckGameEndYear", CheckGameEndYear, true},
    {6, "PlaceForeignCityOfficers", PlaceForeignCityOfficers, false},
    {7, "BringOfAgeOfficers", BringOfAgeOfficers, false},
    {8, "RecordMetOfficers", StepRecordMetOfficers, false},
    {9, "ProcessOldAgeDeaths", ProcessOldAgeDeaths, true},
    {11, "ProcessSeasonalCityEvents", ProcessSeasonalCityEvents, false},
    {12, "UpdateCityFacilityValues", UpdateCityFacilityValues, false},
    {13, "ProcessForeignTribesMonth", StepForeignTribes, false},
    {14, "CollectMonthlyIncome", CollectMonthlyIncome, false},
    {15, "ProcessStipendRaises", ProcessStipendRaises, false},
    {16, "PayStipends", PayStipends, false},
    {17, "ProcessIllness", ProcessIllness, false},
    {18, "ProcessPrisonerEscapes", ProcessPrisonerEscapes, false},
    {19, "ProcessDesertions", ProcessDesertions, false},
    {20, "MoveWanderingOfficers", MoveWanderingOfficers, false},
    {21, "UpdateTroopStage", UpdateTroopStage, false},
    {22, "UpdateForceCountdowns", UpdateForceCountdowns, false},
    {23, "UpdateCityTroops", UpdateCityTroops, false},
    {24, "TriggerEvents", StepMonthEndEvents, false},
    {25, "RebuildTurnOrder", StepRebuildTurnOrder, false},
    {26, "ReleaseTreasure178", StepReleaseTreasure, false},
    {27, "RecordMetOfficers", StepRecordMetOfficers, false},
    {28, "RunSpecialVisitorEvent", RunSpecialVisitorEvent, false},
};

}  // namespace

MonthEndStepObserver SetMonthEndStepObserver(MonthEndStepObserver observer) {
    MonthEndStepObserver old = g_observer;
    g_observer = observer;
    return old;
}

void ProcessMonthEnd(CGameData& db, IForceMap* map) {
    MonthEndContext ctx{db, map, nullptr, -1};
    for (const MonthEndStep& step : kSteps) {
        if (g_observer) g_observer(step.number, step.name);
        step.run(ctx);
        if (step.abortCheckAfter && GetGameState() != 0) return;
    }
}

void CheckGameEndYear(MonthEndContext& ctx) {
    if (ctx.db.GetCurrentYear() < kGameEndYear) return;
    const int volume = GetBgmVolume();
    SetBgmVolume(0);
    const int channel = PlaySound(122);
    MonthMessage(10000).Show(ctx.db);
    StopSoundChannel(channel, 500);
    SetBgmVolume(volume);
    RequestReturnToTitle();
}
