#include "strategy/dialogs/orders/OrderCommandServices.h"

#include "strategy/dialogs/orders/MoveDialog.h"
#include "strategy/screen/MainScreenBase.h"

namespace {

constexpr int32_t kMoveRow = 22;

// Each row's runner with the key the command table hands it (the current city for the
// move, the diplomacy and the tribes, the player's city for the reward, the player's
// district for the court ranks).
void RunMove(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* heap, int32_t key) {
    RunIdouCmdDialog(db, viewAllocator, heap, key);
}

}  // namespace

void InstallOrderCommands() { SetCommandRunner(kMoveRow, &RunMove); }

void RemoveOrderCommands() { SetCommandRunner(kMoveRow, nullptr); }
