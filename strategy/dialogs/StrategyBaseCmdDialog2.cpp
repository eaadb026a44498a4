/*
 * Runs the dialog modally with any given window hidden, reading the result after closing.
 */
#include "strategy/dialogs/StrategyBaseCmdDialog2.h"

#include "ui/widgets/ModalWait.h"

int32_t CStrategyBaseCmdDialog2::DoModal(CView* window) {
    if (window) window->SetVisible(false);
    Open();
    WaitModalResult(1);
    Close();
    if (window) window->SetVisible(true);
    return Result();
}
