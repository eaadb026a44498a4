// StepFrame: one frame of the whole program. Every waiting loop calls it once
// per pass and leaves when it returns 1 (the window is closing).
//
// The frame runs a fixed sequence; most steps are slots that later parts of the
// program fill (an empty slot does nothing):
//   1. Draw          (skipped while frames are being skipped)
//   2. OnlinePoll    (the online client's poll)
//   3. PumpMessages  (built in; a quit ends the frame with 1)
//   4. Animations    (4 to 6 are skipped while the game is paused)
//   5. ViewTimers
//   6. the per-frame callbacks (built in)
//   7. Sound
//   8. PeerToPeer    (the peer-to-peer link's update; its slot tests whether the link exists)
// StepFrame never sleeps.
#pragma once

#include <cstdint>

enum class FrameSlot : uint8_t { Draw, OnlinePoll, Animations, ViewTimers, Sound, PeerToPeer, Count };

// fn(user, elapsedMs): elapsedMs is the time since the previous frame.
using FrameSlotFn = void (*)(void* user, uint32_t elapsedMs);
void SetFrameSlot(FrameSlot slot, FrameSlotFn fn, void* user);
void ClearFrameSlots();

int StepFrame();

// Frame skipping (no drawing) and the game's pause (no animations, timers, callbacks).
void SetFrameSkipping(bool skip);
bool IsFrameSkipping();
void SetGamePaused(bool paused);
bool IsGamePaused();

// Frames run so far.
uint64_t GetFrameCount();
// After `frames` more frames the program is asked to quit (0: never). Used by
// headless runs that should end on their own.
void SetQuitAfterFrames(uint64_t frames);

// Runs frames for `ms` milliseconds (a pause the player watches). Returns 1 when the window is
// closing (at once, with the rest of the pause left out), else 0.
int RunFramesFor(uint32_t ms);

// Runs frames until a left or right click or a key press, or until 2000 ms have
// passed. Returns 1 when the window is closing, else 0.
int WaitForClickOrTimeout();
inline constexpr uint32_t kClickWaitTimeoutMs = 2000;
