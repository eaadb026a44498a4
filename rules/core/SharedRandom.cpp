/*
 * One 32-bit state persists between calls, so restoring a saved value replays the sequence.
 */
#include "rules/core/SharedRandom.h"

namespace {
uint32_t g_state = 1;
}

uint32_t NextSharedRandom() {
    g_state = g_state * 1812433253u + 12345u;
    return g_state;
}
uint32_t GetSharedRandomState() { return g_state; }
void SetSharedRandomState(uint32_t state) { g_state = state; }
