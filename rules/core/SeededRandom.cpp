/*
 * Mixes game state and caller keys into one seed and reduces the draw from it to the range 0..n.
 * The overloads only supply the salt and month counter.
 */
#include "rules/core/SeededRandom.h"

#include "data/GameData.h"
#include "engine/Random.h"

namespace {
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
}  // namespace

uint32_t SeededRandomSeed(int32_t salt, int32_t monthCounter, int32_t k1, int32_t k2, int32_t k3, int32_t k4) {
    // Unsigned arithmetic wraps modulo 2^32, which is the 32-bit two's-complement result.
    uint32_t seed = U(salt) + 1u;
    // Adding one keeps a key of 0 from wiping out the product, though -1 still gives a factor of
    // 0. Salt 1, month 2, keys 0, 0, 0 and 4 give 2 * 3 + 5 = 11.
    seed *= U(monthCounter) + 1u;
    seed *= U(k1) + 1u;
    seed *= U(k2) + 1u;
    seed *= U(k3) + 1u;
    seed += U(k4) + 1u;
    return seed;
}

int32_t SeededRandomFrom(int32_t salt, int32_t monthCounter, int32_t n, int32_t k1, int32_t k2, int32_t k3,
                         int32_t k4) {
    const uint32_t v = zngl::EngineRandAfterSkip(
        SeededRandomSeed(static_cast<int16_t>(salt), static_cast<int16_t>(monthCounter), k1, k2, k3, k4));
    // For -1 the modulus below would wrap to 0 and divide by zero. With n = 5 it is 6, giving 0 to
    // 5.
    if (n == -1) return 0;
    return static_cast<int32_t>(v % (U(n) + 1u));
}

int32_t SeededRandom(const CGameData& data, int32_t n, int32_t k1, int32_t k2, int32_t k3, int32_t k4) {
    return SeededRandomFrom(data.GetProgress(ProgressField::gameSalt), data.GetProgress(ProgressField::monthCounter),
                            n, k1, k2, k3, k4);
}

int32_t SeededRandom(int32_t n, int32_t k1, int32_t k2, int32_t k3, int32_t k4) {
    return SeededRandom(GetGameData(), n, k1, k2, k3, k4);
}
