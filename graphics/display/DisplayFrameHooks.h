// Connects a display to the program frame: StepFrame's Draw slot draws a frame,
// the Animations slot moves the screen effects and ticks the top view's
// OnFrame, the ViewTimers slot runs the view timers; the window procedure's
// input router routes events to the views; a drained message queue clears the
// discard-input flag; an exposed window is redrawn whole.
// Effect animations are advanced by their owners (UpdateEffectAnimes), not here.
#pragma once

class CVexorDisplayManager;

void InstallDisplayFrameHooks(CVexorDisplayManager* display);
// Empties the slots again (only those this display filled).
void RemoveDisplayFrameHooks(CVexorDisplayManager* display);
