/*
 * Connects the main screen to the secret-plan dialogs through the screen's hook table and one
 * command-runner slot. The screen reaches the handlers through those entries; each handler hides
 * parts of the screen, runs a dialog and then either restores the screen or hands a request to it.
 * An executed plan travels from the last-plan record into the screen's request block. The hooks
 * work only between InstallMapCommands and RemoveMapCommands, which must cover the same entries.
 */
#include "strategy/dialogs/mapcommands/MapCommandServices.h"

#include <array>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/plans/HisakuExecution.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "strategy/dialogs/mapcommands/CityTechMapDialog.h"
#include "strategy/dialogs/mapcommands/HenseiCmdDialog.h"
#include "strategy/dialogs/mapcommands/HisakuActivation.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/MainScreenHandlers.h"
#include "ui/ListContextHolder.h"
#include "ui/MessageService.h"
#include "ui/SpectatorMode.h"
#include "ui/widgets/controls/Buttons.h"

namespace {

constexpr int32_t kOrganisationRow = 30;
constexpr int32_t kEndPlanQuestion = 10223;

void RefreshScreen(CTacMainBase& screen) {
    screen.ShowPartsOf(1, 1, 1, 1, 1);
    screen.RefreshCityPanels();
    screen.RefreshButtons();
}

void RunOrganisation(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* heap, int32_t key) {
    RunHenseiCmdDialog(db, viewAllocator, heap, key);
}

int32_t CheckActivation(CGameData& db, int32_t city, CommandReason* reason) {
    return CheckHisakuActivation(db, city, reason);
}

}  // namespace

void OpenSecretPlanMap(CTacMainBase& screen) {
    CGameData& db = screen.Db();
    // Leaves just the fourth part showing while the map is open; RefreshScreen at the end switches
    // all five on again.
    screen.ShowPartsOf(0, 0, 0, 1, 0);
    // The array length and itemCount below have to stay equal. The entries carry no record, since
    // this map is for viewing and both selection limits are 0.
    std::array<ListItem, 40> items{};
    for (ListItem& item : items) {
        item.record = nullptr;
        item.enabled = 1;
        item.selected = 0;
    }
    MiddleMapRequest request = DefaultMiddleMapRequest();
    request.setup.priority = kMapDialogInfoPriority;
    request.setup.mode = kMapRunningPlans;
    request.setup.items = items;
    request.setup.itemCount = 40;
    request.setup.minimum = 0;
    request.setup.maximum = 0;
    request.setup.autoDecide = 5;
    request.db = &db;
    ListContextHolder& holder = GetListContextHolder();
    // The code stays in the holder exactly as long as the dialog runs, so a return added between
    // push and remove would leave it behind.
    holder.PushCode(kMapRunningPlansCode);
    RunMiddleMapDialog(nullptr, request, screen.ScreenAllocator());
    holder.RemoveCode(kMapRunningPlansCode);
    RefreshScreen(screen);
}

void SecretPlanButton(CTacMainBase& screen) {
    CGameData& db = screen.Db();
    CForce* force = GetPlayerForce(db);
    if (!force) return;
    // Both answers to the question end in the return below, so activation is not offered while a
    // plan still has turns left.
    if (force->Get(ForceField::hisakuTurns) > 0) {
        RuleRequest question(kEndPlanQuestion);
        question.Tag(RecordKind::Hisaku, force->Get(ForceField::activeHisaku), 0);
        if (AskYesNo(RuleRequestText(db, question).c_str()) != 0) {
            // The remaining turns are cut to 1 before the tick: a plan with 6 left reaches
            // TickHisaku as one with 1 left. Swapping the two calls would tick the old count
            // instead.
            force->SetPlanTurnsLeft(1);
            TickHisaku(db, force->GetId());
        }
        RefreshScreen(screen);
        return;
    }
    CommandReason reason;
    if (CheckHisakuActivation(db, GetPlayerCityId(db), &reason) != 0) ActivateSecretPlan(screen);
}

void ActivateSecretPlan(CTacMainBase& screen) {
    CGameData& db = screen.Db();
    const CForce* force = GetPlayerForce(db);
    if (!force) return;
    // The saved input word goes back only when no plan was executed. After an executed plan the
    // function returns early, with the request flag set for the screen.
    const int32_t input = screen.InputEnabled();
    screen.SetInputWord(0);
    if (!IsSpectatorMode()) HideTooltipBalloon();
    screen.EnableCityButtons(false);
    screen.ShowPartsOf(0, 0, 0, 1, 0);
    ShowAdvisorTipFor(screen, AdvisorTopic::SecretPlan, force->GetId());
    // Emptied before the dialog runs, so that a valid record afterwards must come from this
    // activation and not from an earlier one.
    ClearLastHisakuRecord();
    if (RunHisakuActivation(db, screen.ScreenAllocator(), GetPlayerCityId(db), screen.ScreenHeap()) != 0) {
        screen.RefreshCityPanels();
        screen.RefreshButtons();
        const LastHisakuRecord& last = GetLastHisakuRecord();
        MainScreenRequest& request = screen.Request();
        // last is a reference to the stored record, so its values must be copied before the clear
        // that follows.
        if (last.valid)
            request.planResult = {last.plan, last.target, last.user, last.defender, last.attempted, last.countered};
        ClearLastHisakuRecord();
        screen.RequestCity(screen.CurrentCity());
        request.requestFlag = 1;
        return;
    }
    screen.ShowPartsOf(1, 1, 1, 1, 1);
    screen.EnableCityButtons(true);
    screen.SetInputWord(input);
}

void InstallMapCommands() {
    // Changes a copy of the whole hook set and stores it back, so hooks outside these three keep
    // their values.
    MainScreenHooks hooks = GetMainScreenHooks();
    hooks.openSecretPlanMap = &OpenSecretPlanMap;
    hooks.secretPlanButton = &SecretPlanButton;
    hooks.secretPlanActivationCheck = &CheckActivation;
    SetMainScreenHooks(hooks);
    SetCommandRunner(kOrganisationRow, &RunOrganisation);
    InstallCityTechMapView();
}

void RemoveMapCommands() {
    MainScreenHooks hooks = GetMainScreenHooks();
    hooks.openSecretPlanMap = nullptr;
    hooks.secretPlanButton = nullptr;
    hooks.secretPlanActivationCheck = nullptr;
    SetMainScreenHooks(hooks);
    SetCommandRunner(kOrganisationRow, nullptr);
    RemoveCityTechMapView();
}
