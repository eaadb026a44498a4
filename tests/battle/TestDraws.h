// The battle tests' own draws (a fixed-seed generator) and the hash they fold
// what they compare into.
#pragma once

#include <cstdint>

#include "battle/core/BattleMath.h"
#include "engine/ValueHash.h"

namespace battle::test {

struct TestLcg {
    uint64_t state;
    uint32_t Next(uint32_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>((state >> 33) % n);
    }
    int32_t Between(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(Next(static_cast<uint32_t>(hi - lo + 1))); }
};

// Folds a value in whole (one xor and one multiply by the odd FNV prime) rather than
// byte by byte: the literal-against-kept tests hash every unit and cell at every tick,
// and the bytewise fold was most of their time. Each step is one-to-one in the value
// and in the hash so far, so two runs that differ in one value always hash apart.
struct Fnv : ValueHash {
    void Add(int64_t v) {
        h ^= static_cast<uint64_t>(v);
        h *= kFnv64Prime;
    }
    void Add(Vec2 p) {
        Add(p.x);
        Add(p.y);
    }
};

}  // namespace battle::test
