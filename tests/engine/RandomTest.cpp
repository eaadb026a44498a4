#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "engine/Random.h"

namespace zngl {
namespace {

TEST(EngineRandom, KnownSequences) {
    struct Case {
        uint32_t seed;
        int draws[5];
    };
    // state = state * 214013 + 2531011 (mod 2^32); result = bits 16..30.
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
        {12345, {7584, 19164, 25795, 22125, 5828}},
        {0xFFFFFFFFu, {35, 29739, 3374, 11141, 31308}},
    };
    for (const Case& c : cases) {
        EngineSrand(c.seed);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(EngineRand(), c.draws[i]) << "seed " << c.seed << " draw " << i;
    }
}

TEST(EngineRandom, RangeAndReseed) {
    EngineSrand(777);
    const int first = EngineRand();
    for (int i = 0; i < 10000; ++i) {
        const int r = EngineRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kEngineRandMax);
    }
    EngineSrand(777);
    EXPECT_EQ(EngineRand(), first);
}

TEST(EngineRandom, DiscardLeavesTheStateOfThatManyDraws) {
    for (uint32_t seed : {1u, 0u, 12345u, 0xFFFFFFFFu, 0x80000000u}) {
        for (uint32_t count : {0u, 1u, 2u, 3u, 7u, 64u, 99u, 100u, 127u, 128u, 255u, 1000u, 65537u}) {
            EngineSrand(seed);
            for (uint32_t i = 0; i < count; ++i) EngineRand();
            const int a = EngineRand();
            const int b = EngineRand();
            EngineSrand(seed);
            EngineRandDiscard(count);
            EXPECT_EQ(EngineRand(), a) << "seed " << seed << " count " << count;
            EXPECT_EQ(EngineRand(), b) << "seed " << seed << " count " << count;
        }
    }
    // A full period brings the state back: 2^32 draws.
    EngineSrand(4242);
    const int first = EngineRand();
    EngineSrand(4242);
    EngineRandDiscard(0xFFFFFFFFu);
    EngineRandDiscard(1);
    EXPECT_EQ(EngineRand(), first);
}

// The seeded draw: one step whose bits 16..30 modulo 100 count the draws
// skipped, then two draws joined high and low; the state is left after them.
// Against the draws taken one at a time, over seeds that skip every count.
TEST(EngineRandom, AfterSkipIsTheSkippedDrawsTakenInTurn) {
    std::array<int, 100> skips{};
    uint32_t seed = 0x9E3779B9u;
    for (int round = 0; round < 20000; ++round) {
        seed = seed * 2654435761u + static_cast<uint32_t>(round);
        EngineSrand(seed);
        const int skip = EngineRand() % 100;
        ++skips[static_cast<std::size_t>(skip)];
        for (int k = 0; k < skip; ++k) EngineRand();
        const uint32_t hi = static_cast<uint32_t>(EngineRand());
        const uint32_t lo = static_cast<uint32_t>(EngineRand());
        const int next = EngineRand();
        EngineSrand(12345);
        ASSERT_EQ(EngineRandAfterSkip(seed), hi * 65536u + lo) << "seed " << seed;
        ASSERT_EQ(EngineRand(), next) << "seed " << seed;
    }
    for (int k = 0; k < 100; ++k) EXPECT_GT(skips[static_cast<std::size_t>(k)], 0) << "skip " << k;
}

TEST(EngineRandom, StateIsPerThread) {
    EngineSrand(1);
    EXPECT_EQ(EngineRand(), 41);
    int otherFirst = -1;
    std::thread t([&] { otherFirst = EngineRand(); });  // a fresh thread starts at state 1
    t.join();
    EXPECT_EQ(otherFirst, 41);
    EXPECT_EQ(EngineRand(), 18467);  // this thread's sequence was not disturbed
}

}  // namespace
}  // namespace zngl
