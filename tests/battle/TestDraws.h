// The battle tests' own draws (a fixed-seed generator) and the hash they fold
// what they compare into.
#pragma once

#include <cstdint>

#include "battle/core/BattleMath.h"

namespace battle::test {

struct TestLcg {
    uint64_t state;
    uint32_t Next(uint32_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>((state >> 33) % n);
    }
    int32_t Between(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(Next(static_cast<uint32_t>(hi - lo + 1))); }
};

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Add(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    void Add(Vec2 p) {
        Add(p.x);
        Add(p.y);
    }
};

}  // namespace battle::test
