// The modal wait: the one way the program waits for the player's answer. A caller
// opens a widget and sits in WaitModalResult, which runs whole frames (StepFrame)
// until a handler of the open widget stores an answer into ModalResult or raises
// ModalAbort. Waits nest by plain recursion: each keeps the state it replaces in its
// own stack frame and gives it back on every way out, so the enclosing wait goes on
// as if nothing had happened. Main thread only.
#pragma once

#include <cstdint>

// The answer of the current wait (-1: none yet) and its cancel flag. Handlers of modal
// widgets store into them.
extern int32_t ModalResult;
extern int32_t ModalAbort;

// Runs frames until ModalResult is not -1 or ModalAbort is raised, then (waitButtonsUp
// non-zero) until the mouse buttons are up. Returns the answer, -1 for a cancel. The
// display's discard-input flag is set at the start and at the end, so input queued
// when the wait begins or ends reaches no view. The program quitting returns -1 from
// every wait on the stack. Deeper than kModalRunawayDepth a wait returns -1 at once.
int32_t WaitModalResult(int32_t waitButtonsUp);
// Returns once neither mouse button is down, the main window is inactive, a close
// request is queued, or there is no main window. Each poll refreshes the window's
// state (PumpEvents: nothing is dispatched) and then rests 1 ms.
void WaitMouseButtonsUp();

// Waits running now.
int32_t ModalWaitDepth();
inline constexpr int32_t kModalDeepLogDepth = 10;
inline constexpr int32_t kModalRunawayDepth = 64;
// Sets ModalResult -1 and ModalAbort 0 (start-up, tests).
void ResetModalState();
