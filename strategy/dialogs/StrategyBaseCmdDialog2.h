// CStrategyBaseCmdDialog2: the base of the strategy command dialogs (and of the save slot
// screen). It is the toolkit's dialog with one change to how it is run: the dialog's own
// no-argument DoModal does nothing (answers 0), so a command dialog is run only through
// DoModal(window), which hides the window (when given) while the dialog is open.
#pragma once

#include <cstdint>

#include "ui/widgets/Dialog.h"

class CStrategyBaseCmdDialog2 : public CVexorDialog {
public:
    CStrategyBaseCmdDialog2() = default;
    ~CStrategyBaseCmdDialog2() override = default;

    // Does nothing: command dialogs run through DoModal(window).
    int32_t DoModal() override { return 0; }
    // Hides the window (when not null), opens the dialog, waits for its answer (and for the
    // mouse buttons to come up), closes it and shows the window again; returns the result
    // word: 1 decided, 0 cancelled or closed.
    virtual int32_t DoModal(CView* window);
};
