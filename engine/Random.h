// The runtime random generator that the game's seeded random numbers rely on.
// Each thread has its own 32-bit state, 1 until seeded. EngineSrand sets the
// state to the seed; each EngineRand does state = state * 214013 + 2531011
// (mod 2^32) and returns bits 16..30 of the new state (0..32767).
// After EngineSrand(1) the first draws are 41, 18467, 6334.
#pragma once

#include <cstdint>

namespace zngl {

inline constexpr int kEngineRandMax = 32767;

void EngineSrand(uint32_t seed);
int EngineRand();
// Advances the state as `count` calls of EngineRand would, in a few steps.
void EngineRandDiscard(uint32_t count);
// Seeds the generator, draws a count below 100 (draw % 100), throws that many
// draws away and returns the next two as draw1 x 65536 + draw2; the state is
// left after the last draw.
uint32_t EngineRandAfterSkip(uint32_t seed);

}  // namespace zngl
