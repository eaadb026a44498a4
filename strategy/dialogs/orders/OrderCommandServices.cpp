#include "strategy/dialogs/orders/OrderCommandServices.h"

#include "strategy/dialogs/orders/EnvoyDialogs.h"
#include "strategy/dialogs/orders/MoveDialog.h"
#include "strategy/screen/MainScreenBase.h"

namespace {

constexpr int32_t kMoveRow = 22;
constexpr int32_t kDiplomacyRow = 27;
constexpr int32_t kTribeRow = 28;

// A row's runner over a dialog's runner, with the key the command table hands it (the
// current city for the move, the diplomacy and the tribes, the player's city for the
// reward, the player's district for the court ranks).
using DialogRunner = int32_t (*)(CGameData&, zngl::IMemoryAllocator*, zngl::IMemoryAllocator*, int32_t);
template <DialogRunner Run>
void RowRunner(CGameData& db, zngl::IMemoryAllocator* viewAllocator, zngl::IMemoryAllocator* heap, int32_t key) {
    Run(db, viewAllocator, heap, key);
}

struct Row {
    int32_t index;
    CommandRunnerFn runner;
};
constexpr Row kRows[] = {{kMoveRow, &RowRunner<&RunIdouCmdDialog>},
                         {kDiplomacyRow, &RowRunner<&RunGaikouCmdDialog>},
                         {kTribeRow, &RowRunner<&RunIminzokuCmdDialog>}};

}  // namespace

void InstallOrderCommands() {
    for (const Row& r : kRows) SetCommandRunner(r.index, r.runner);
}

void RemoveOrderCommands() {
    for (const Row& r : kRows) SetCommandRunner(r.index, nullptr);
}
