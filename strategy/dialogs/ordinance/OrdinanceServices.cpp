/*
 * Connects four command rows to the dialogs that serve them and puts a windowed picker behind the
 * month end. Each runner is a thin adapter with the signature the command table wants, and its
 * last argument is a city or a force depending on the command. The month-end picker is owned here,
 * and the choices it displaced are kept so that removal can put them back.
 */
#include "strategy/dialogs/ordinance/OrdinanceServices.h"

#include <memory>

#include "strategy/dialogs/ordinance/KazouCmdDialog.h"
#include "strategy/dialogs/ordinance/ShinsetsuCmdDialog.h"
#include "strategy/dialogs/ordinance/ShobatsuCmdDialog.h"
#include "strategy/screen/MainScreenBase.h"

namespace {

constexpr int32_t kStipendRow = 32;
constexpr int32_t kPunishmentRow = 35;
constexpr int32_t kNewDistrictRow = 29;
constexpr int32_t kManagementRow = 31;

std::unique_ptr<CWindowMonthEndChoices> g_monthEnd;
IMonthEndChoices* g_previousChoices = nullptr;

void RunStipend(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* heap, int32_t city) {
    // This dialog takes the city before the heap, unlike the other three.
    RunKazouCmdDialog(db, viewAllocator, city, heap);
}

void RunPunishment(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* heap, int32_t city) {
    RunShobatsuCmdDialog(db, viewAllocator, heap, city);
}

void RunNewDistrict(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* heap, int32_t force) {
    RunShinsetsuCmdDialog(db, viewAllocator, heap, force);
}

void RunManagement(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* heap, int32_t force) {
    RunShinsetsuCmdDialog2(db, viewAllocator, heap, force);
}

}  // namespace

void InstallOrdinanceCommands(CGameData& db) {
    SetCommandRunner(kStipendRow, &RunStipend);
    SetCommandRunner(kPunishmentRow, &RunPunishment);
    SetCommandRunner(kNewDistrictRow, &RunNewDistrict);
    SetCommandRunner(kManagementRow, &RunManagement);
    // A second install must not store our own picker as the previous one.
    if (!g_monthEnd) {
        g_monthEnd = std::make_unique<CWindowMonthEndChoices>(db);
        g_previousChoices = SetMonthEndChoices(g_monthEnd.get());
    }
}

void RemoveOrdinanceCommands() {
    // A row is cleared while it still holds our runner, so a later replacement survives.
    if (GetCommandRunner(kStipendRow) == &RunStipend) SetCommandRunner(kStipendRow, nullptr);
    if (GetCommandRunner(kPunishmentRow) == &RunPunishment) SetCommandRunner(kPunishmentRow, nullptr);
    if (GetCommandRunner(kNewDistrictRow) == &RunNewDistrict) SetCommandRunner(kNewDistrictRow, nullptr);
    if (GetCommandRunner(kManagementRow) == &RunManagement) SetCommandRunner(kManagementRow, nullptr);
    if (g_monthEnd) {
        // The picker is unhooked before it is destroyed.
        if (&GetMonthEndChoices() == g_monthEnd.get()) SetMonthEndChoices(g_previousChoices);
        g_previousChoices = nullptr;
        g_monthEnd.reset();
    }
}
