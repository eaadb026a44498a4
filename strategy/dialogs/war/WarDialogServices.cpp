#include "strategy/dialogs/war/WarDialogServices.h"

#include "strategy/dialogs/war/SummonsDialog.h"
#include "strategy/screen/MainScreenBase.h"

namespace {

constexpr int32_t kSummonsRow = 23;

void RunSummons(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* heap, int32_t key) {
    RunYobiyoseCmdDialog(db, viewAllocator, heap, key);
}

}  // namespace

void InstallWarDialogs() { SetCommandRunner(kSummonsRow, &RunSummons); }

void RemoveWarDialogs() { SetCommandRunner(kSummonsRow, nullptr); }
