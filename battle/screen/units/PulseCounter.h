// Pulse counters: a value that sweeps up to its maximum and back down again
// by the frame time, and the smooth level a pulse gives between 0 and an
// amplitude. Units blink, focus windows flash and marks throb with them.
#pragma once

#include <cstdint>

namespace battle::screen {

struct PulseCounter {
    int16_t value = 0;
    int16_t maximum = 1;
    int32_t rising = 1;
};

// Rising: up by delta, stopping at the maximum and turning; falling: down by
// delta, stopping at 0 and turning; the value then kept within 0..maximum.
void StepPulse(PulseCounter& counter, int32_t delta);

// amplitude x q / h with v the value, M the maximum, h = max(M x M / 2, 1) and
// q = h - (v - M / 2)^2 while rising, (v - M / 2)^2 while falling: over one
// rise and fall it sweeps smoothly from 0 to the amplitude and back.
int32_t PulseLevel(const PulseCounter& counter, int32_t amplitude);

}  // namespace battle::screen
