#include "strategy/turn/ForceTurn.h"

#include <memory>

#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/RuleHooks.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "platform/Clock.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerStatus.h"
#include "strategy/AiWorkRecord.h"
#include "ui/ForceMapService.h"
#include "strategy/ai/AiManager.h"
#include "strategy/turn/CommandActions.h"
#include "strategy/turn/ForceMonthSteps.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "ui/SpectatorMode.h"

namespace {

constexpr int32_t kServing = 3;

bool GameLeavingPlay() { return GetGameState() != 0; }

// One frame of the program: the AI manager's frame step when it has one.
void StepOneFrame() {
    StrategyAiManager* manager = GetStrategyAiManager();
    AiFrameStepFn step = manager ? manager->GetFrameStep() : nullptr;
    if (step) step();
    else StepFrame();
}

// The spectator's pause: the map is busy while frames run for 200 ms.
void SpectatorPause(IForceMap& map) {
    map.SetBusy(1);
    const uint32_t start = platform::NowMs();
    while (platform::NowMs() - start < kSpectatorPauseMs) {
        StepOneFrame();
        platform::SleepMs(1);
    }
    StepOneFrame();
    map.SetBusy(0);
}

// The player chose other display modes during the pause: the screen is made
// again (as often as asked) and shown on the force.
void RecreateForDisplayModes(CGameData& db, int32_t force, int32_t city, MonthScreen& screen, bool spectator) {
    IForceMap* map = screen.Map();
    if (!map) return;
    bool changed = false;
    while (map && map->TakeDisplayModeRequest()) {
        changed = true;
        map->ShowParts(0, 0, 0, 0, 0);
        map->FadeOutTopScreen();
        if (!screen.Recreate(db, city)) {
            GetErrLog().Write("the force map could not be made again after a display-mode change\n");
            return;
        }
        map = screen.Map();
        if (!map) return;
        map->ReloadOwners(force);
        map->ShowParts(0, 0, 0, 0, 1);
        map->RefreshLabels();
        map->EnableCityButtons(true);
        map->FadeInTopScreen();
        // The configuration finishes its edit on the new screen (it may ask again).
        map->ReopenScreenSettings();
    }
    if (changed && map && !spectator) map->ShowParts(1, 0, 0, 0, 0);
}

// The end of the city's highlight, on whatever map the holder has now.
void EndHighlight(MonthScreen& screen, int32_t city, const CityEffectState& state) {
    EndCityEffect(screen.Map(), city, state);
}

}  // namespace

int32_t RunAiForceTurn(CGameData& db, int32_t force, MonthScreen& screen) {
    // 1.
    if (GameLeavingPlay()) return 0;
    CForce* f = force >= 0 && force < kForceCount ? FindForce(db, force) : nullptr;
    if (!f) return 0;
    const CPerson* ruler = FindPerson(db, f->Get(ForceField::ruler));
    if (!ruler || ruler->Get(PersonField::status) != kServing) return 0;
    // 2.
    const int32_t city = GetOfficerCityId(db, ruler->GetId());
    const bool spectator = IsSpectatorMode();
    // 3.
    CityEffectState highlight;
    if (IForceMap* map = screen.Map()) {
        map->ReloadOwners(force);
        map->DrawTurnForcePanel(force);
        highlight = BeginCityEffect(map, city);
        if (spectator) map->ShowParts(1, 0, 1, 0, 1);
        else map->ShowParts(1, 0, 0, 0, 0);
        // 4.
        map->FadeInTopScreen();
        // 5. (no map, no wait)
        if (spectator) SpectatorPause(*map);
    }
    // 6. The highlight is ended on the way out too, so the map gets its
    // input and buttons back.
    if (GameLeavingPlay()) {
        EndHighlight(screen, city, highlight);
        return 1;
    }
    // 7.
    RecreateForDisplayModes(db, force, city, screen, spectator);
    // 8.
    auto table = std::make_unique<CommandActionTable>();
    table->arrivalsOnly = 0;
    UpdateSecretPlanStates(db);
    SecretPlanIncomeStep(db, force);
    ExecuteDueUnitCommands(*table, db, force, screen.Map());
    if (GameLeavingPlay()) {
        EndHighlight(screen, city, highlight);
        return 1;
    }
    ForceBonusStep(db, force);
    PlanRelationNotice(db, force, screen.Map());
    ExecuteDueDistrictCommands(*table, db, force, screen.Map());
    if (GameLeavingPlay()) {
        EndHighlight(screen, city, highlight);
        return 1;
    }
    // 9.
    if (IForceMap* map = screen.Map()) {
        if (!spectator) map->ShowParts(1, 0, 0, 0, 0);
        map->RefreshLabels();
    }
    // 10.
    FacilityTrainingStep(db, force);
    CityTroopProductionStep(db, force);
    RulerTitleStep(db, force);
    TickHisaku(db, force);
    DropJoinedRecruitTargets(db, force);
    ClearOfficerMonthMarks(db, force);
    RuleUpdatePersonDictionary(db, force);
    // 11. The steps may have ended the force (its ruler gone).
    if (CForce* still = FindForce(db, force)) RunAiTurnAlgos(GetStrategyAiManager(), still, screen.Map());
    // 12.
    EndHighlight(screen, city, highlight);
    return 1;
}

void InstallMonthTurnSteps() {
    MonthTurnSteps steps = GetMonthTurnSteps();
    steps.aiTurn = &RunAiForceTurn;
    SetMonthTurnSteps(steps);
}
