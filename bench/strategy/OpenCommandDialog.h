// A command dialog of a bench world opened and closed again, as the dialog benches time its
// opening: made over the world, given its shape and control ids, set up by `prepare`, given
// the decide and cancel buttons and opened with the modal state reset. Closing (also at the
// end of its life) closes and destroys the dialog.
#pragma once

#include <cstdint>
#include <memory>

#include "data/GameData.h"
#include "strategy/dialogs/StrategyBaseCmdDialog.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/ModalWait.h"

namespace benchstrategy {

// Closes and destroys a bench's open dialog; nothing for none.
template <class Dialog>
void CloseDialog(std::unique_ptr<Dialog>& dialog) {
    if (!dialog) return;
    dialog->Close();
    dialog->Destroy();
    dialog.reset();
}

template <class Dialog, class Prepare>
struct OpenCommandDialog {
    std::unique_ptr<Dialog> dialog;
    CommandDialogShape shape;
    int32_t clientId = kCommandDialogControlBase;
    Prepare prepare;
    void Open(CGameData& db) {
        dialog = std::make_unique<Dialog>(db);
        SetUpCommandDialog(*dialog, shape, nullptr, nullptr, clientId);
        prepare(*dialog);
        dialog->SetStyle(kDialogDecide | kDialogCancel);
        ResetModalState();
        dialog->Open();
    }
    void Close() { CloseDialog(dialog); }
    ~OpenCommandDialog() { Close(); }
};

}  // namespace benchstrategy
