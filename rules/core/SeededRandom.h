// The random source of the game rules. It keeps no stream: every call reseeds
// the runtime generator from the game salt, the elapsed-month counter and the
// caller's keys, so the same game state and keys always give the same value.
// Main thread only (the generator state is per thread).
#pragma once

#include <cstdint>

class CGameData;

// A value 0..n (n inclusive). n = 0 and n = -1 give 0; another negative n gives
// the raw 31-bit draw. Reads the progress record of the one database.
int32_t SeededRandom(int32_t n, int32_t k1, int32_t k2, int32_t k3, int32_t k4);
// The same over a given database.
int32_t SeededRandom(const CGameData& data, int32_t n, int32_t k1, int32_t k2, int32_t k3, int32_t k4);
// The same from explicit salt and month counter (both read as signed 16-bit).
int32_t SeededRandomFrom(int32_t salt, int32_t monthCounter, int32_t n, int32_t k1, int32_t k2, int32_t k3,
                         int32_t k4);
// The seed a call would use: (s+1)(m+1)(k1+1)(k2+1)(k3+1) + k4 + 1 in 32-bit wrap-around.
uint32_t SeededRandomSeed(int32_t salt, int32_t monthCounter, int32_t k1, int32_t k2, int32_t k3, int32_t k4);
