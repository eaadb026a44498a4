/*
 * The open flag guards both calls, so each opening pushes the window once and a second Close does
 * nothing.
 */
#include "graphics/view/Window.h"

#include "graphics/display/DisplayManager.h"

void CWindow::Open() {
    CVexorDisplayManager* d = GetDisplayManager();
    if (IsOpen()) {
        if (d) d->SetModalView(this);
        return;
    }
    flags_ |= kViewPressed;
    SetVisible(true);
    SetInputEnabled(true);
    if (d) d->PushModalView(this);
}

void CWindow::Close() {
    if (!IsOpen()) return;
    // Cleared first, so a nested Close returns at once.
    flags_ &= ~kViewPressed;
    if (CVexorDisplayManager* d = GetDisplayManager()) d->RemoveModalView(this);
    SetVisible(false);
}
