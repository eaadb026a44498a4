// The waits of an event scene. Every wait runs frames (StepFrame) and ends when a frame
// reports that the program is quitting; none polls the input without running frames.
#pragma once

#include <cstdint>
#include <functional>

struct ScriptState;

inline constexpr uint32_t kScriptWaitUnitMs = 100;   // command 29 with n > 0: n x 100 ms
inline constexpr uint32_t kScriptPumpPassMs = 16;    // n < 0: up to -n x 6 passes of 16 ms
inline constexpr int kScriptPumpPasses = 6;
inline constexpr uint32_t kSceneBusyLimitMs = 10000;  // the longest wait for the layers or a sound

// Command 29. n = 0: until a key or mouse button is down, then until all are up. n > 0:
// n x 100 ms. n < 0: up to -n x 6 frames of 16 ms, ended early by a key or button.
// Returns 1 when the program quits during the wait, else 0.
int RunScriptWait(int32_t n);
// Frames while `busy` holds, at most limitMs (0: no limit). Returns 1 on quit.
int WaitWhileBusy(const std::function<bool()>& busy, uint32_t limitMs = kSceneBusyLimitMs);
// Command 108: frames until no event channel still plays sound `sound` (channels that
// stopped forget their sounds), at most 10 s. Returns 1 on quit.
int WaitForEventSound(ScriptState& state, int32_t sound);
