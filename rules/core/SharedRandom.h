// The program's one simple random generator, shared by the officer creation
// rules and the event system: state := state x 1812433253 + 12345 (32-bit
// wrap-around), initial state 1. Main thread only.
#pragma once

#include <cstdint>

// Advances the state and returns the new state.
uint32_t NextSharedRandom();
uint32_t GetSharedRandomState();
void SetSharedRandomState(uint32_t state);
