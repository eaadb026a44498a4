/*
 * Runs frames in a nested loop until a handler answers through two shared globals. WaitModalResult
 * keeps the enclosing wait's answer and abort flag in a stack object, resets both, steps frames
 * and lets the destructor put the old values back. The same object counts the depth that limits
 * the recursion.
 */
#include "ui/widgets/ModalWait.h"

#include "frame/FrameStep.h"
#include "frame/Input.h"
#include "frame/system/Log.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"

int32_t ModalResult = -1;
int32_t ModalAbort = 0;

namespace {

int32_t g_depth = 0;
bool g_deepLogged = false;

void SetDiscardInput() {
    if (CVexorDisplayManager* d = GetDisplayManager()) d->SetFlags(kDisplayDiscardInput, true);
}

// Keeps the enclosing wait's state and gives it back however the wait ends.
class SavedModalState {
public:
    SavedModalState() : abort_(ModalAbort), result_(ModalResult) { ++g_depth; }
    ~SavedModalState() {
        ModalAbort = abort_;
        ModalResult = result_;
        --g_depth;
    }
    SavedModalState(const SavedModalState&) = delete;
    SavedModalState& operator=(const SavedModalState&) = delete;

private:
    int32_t abort_;
    int32_t result_;
};

}  // namespace

int32_t ModalWaitDepth() { return g_depth; }

void ResetModalState() {
    ModalResult = -1;
    ModalAbort = 0;
}

int32_t WaitModalResult(int32_t waitButtonsUp) {
    // Tested before any state changes, so a refused wait leaves the enclosing one untouched. With
    // a limit of 64, the 65th nested wait is refused.
    if (g_depth >= kModalRunawayDepth) {
        GetErrLog().Writef("modal waits nested %d deep: the wait is refused\n", g_depth + 1);
        return -1;
    }
    if (g_depth >= kModalDeepLogDepth && !g_deepLogged) {
        g_deepLogged = true;
        GetErrLog().Writef("modal waits nested %d deep\n", g_depth + 1);
    }
    SetDiscardInput();
    SavedModalState saved;
    ModalAbort = 0;
    ModalResult = -1;
    for (;;) {
        // Quitting is tested before the answer, so it wins when both turn up in the same frame.
        if (IsQuitting()) return -1;
        if (ModalResult != -1) break;
        if (StepFrame() != 0) return -1;
        if (ModalAbort != 0) break;
    }
    if (waitButtonsUp != 0) WaitMouseButtonsUp();
    // Taken while ModalResult still belongs to this wait; the destructor of saved puts the older
    // value back after r is set.
    const int32_t r = IsQuitting() ? -1 : ModalResult;
    SetDiscardInput();
    return r;
}

void WaitMouseButtonsUp() {
    for (;;) {
        platform::IWindow* w = GetMainWindow();
        if (!w) return;
        w->PumpEvents();
        if (!w->IsActive() || w->HasQueuedCloseRequest()) return;
        if (IsKeyDown(platform::vk::LButton) == 0 && IsKeyDown(platform::vk::RButton) == 0) return;
        platform::SleepMs(1);
    }
}
