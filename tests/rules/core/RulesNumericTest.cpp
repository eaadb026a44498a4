/*
 * Pins the numeric helpers of the rules to exact results: a random value computed from a salt, a
 * month and four keys, the integer square root, and a merge sort with its typed stable
 * counterparts. The random tests replay the engine generator by hand from the same seed, so they
 * share that one generator with the code under test and the order of draws matters. The sort tests
 * tag entries with their starting index to tell ties apart. The comparators leave a call count and
 * an array pointer in file-level globals, which the edge cases read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "data/GameData.h"
#include "engine/Random.h"
#include "rules/core/IntSqrt.h"
#include "rules/sorting/MergeSort.h"
#include "rules/core/SeededRandom.h"

namespace {

// --- SeededRandom -------------------------------------------------------------

TEST(SeededRandom, WorkedValues) {
    // Salt 0, month counter 0, keys 0: seed 2.
    EXPECT_EQ(SeededRandomSeed(0, 0, 0, 0, 0, 0), 2u);
    // Builds the value by hand from seed 2. The first draw modulo 100 says how many draws to throw
    // away, here 45, and the two after them make 18071 * 65536 + 17079 = 1184318135.
    zngl::EngineSrand(2);
    EXPECT_EQ(zngl::EngineRand() % 100, 45);
    for (int i = 0; i < 45; ++i) zngl::EngineRand();
    EXPECT_EQ(zngl::EngineRand(), 18071);
    EXPECT_EQ(zngl::EngineRand(), 17079);
    // The raw value is reduced modulo n + 1, so n itself can be returned: 1184318135 % 100 = 35
    // here, and 1184318135 % 2 = 1 on the next line.
    EXPECT_EQ(SeededRandomFrom(0, 0, 99, 0, 0, 0, 0), 35);
    EXPECT_EQ(SeededRandomFrom(0, 0, 1, 0, 0, 0, 0), 1);
    // Salt 1234, month counter 5: seed 7411.
    EXPECT_EQ(SeededRandomSeed(1234, 5, 0, 0, 0, 0), 7411u);
    EXPECT_EQ(SeededRandomFrom(1234, 5, 99, 0, 0, 0, 0), 19);
}

// The draw written out call by call: seed, a count below 100, that many draws
// thrown away, then two draws make the value. The value and the generator's
// state afterwards (the next draw) must match.
TEST(SeededRandom, MatchesTheDrawsOneByOne) {
    std::mt19937 rng(99);
    // Salts cover all 32 bits. The seed below takes only the low 16 of them, while
    // SeededRandomFrom gets the full value and must still agree.
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    // The range starts at -1 so that the month and keys can make a factor of the seed zero and n
    // can reach its special case.
    std::uniform_int_distribution<int32_t> small(-1, 300);
    for (int round = 0; round < 2000; ++round) {
        const int32_t salt = any(rng), month = small(rng), n = round % 3 == 0 ? any(rng) : small(rng);
        const int32_t k1 = small(rng), k2 = small(rng), k3 = any(rng), k4 = small(rng);
        zngl::EngineSrand(SeededRandomSeed(static_cast<int16_t>(salt), static_cast<int16_t>(month), k1, k2, k3, k4));
        const int c = zngl::EngineRand() % 100;
        for (int i = 0; i < c; ++i) zngl::EngineRand();
        const uint32_t hi = static_cast<uint32_t>(zngl::EngineRand());
        const uint32_t lo = static_cast<uint32_t>(zngl::EngineRand());
        // With n = -1 the divisor n + 1 would be 0, so the expected value is simply 0. Adding in
        // unsigned keeps n = 2147483647 defined, with a divisor of 2^31.
        const int32_t expected = n == -1 ? 0 : static_cast<int32_t>((hi * 65536u + lo) % (static_cast<uint32_t>(n) + 1u));
        // Must be drawn before SeededRandomFrom runs, since that call seeds the generator again.
        // The later match shows that exactly c + 3 draws were used, also for n = -1, where
        // returning 0 before drawing would fail.
        const int next = zngl::EngineRand();
        ASSERT_EQ(SeededRandomFrom(salt, month, n, k1, k2, k3, k4), expected) << "round " << round;
        ASSERT_EQ(zngl::EngineRand(), next) << "round " << round;
    }
}

TEST(SeededRandom, ReadsSaltAndMonthFromTheProgressRecord) {
    auto data = std::make_unique<CGameData>();
    data->SetProgress(ProgressField::gameSalt, 1234);
    data->SetProgress(ProgressField::monthCounter, 5);
    // The same salt, month, bound and keys as in WorkedValues, so the record must lead to the same
    // 19.
    EXPECT_EQ(SeededRandom(*data, 99, 0, 0, 0, 0), 19);
    // The salt sits in bits 8-23 of the word at byte 100, above saveFormat.
    EXPECT_EQ(LoadWordLE(data->ProgressBlock().data() + 100), 1234u << 8);
}

TEST(SeededRandom, SameStateAndKeysGiveTheSameValueWhateverWasDrawnBetween) {
    const int32_t a = SeededRandomFrom(7, 30, 1000, 3, 4, 5, 6);
    // The plain draws move the generator on and the call after them seeds it differently. Neither
    // may show in the repeated value.
    for (int i = 0; i < 50; ++i) zngl::EngineRand();
    SeededRandomFrom(9, 1, 1000, 1, 1, 1, 1);
    EXPECT_EQ(SeededRandomFrom(7, 30, 1000, 3, 4, 5, 6), a);
}

TEST(SeededRandom, BoundsTable) {
    struct Case {
        int32_t n;
        int32_t lo, hi;
    };
    // Both bounds are inclusive, and 0 and -1 each leave 0 as the sole result.
    for (const Case& c : {Case{0, 0, 0}, Case{-1, 0, 0}, Case{1, 0, 1}, Case{99, 0, 99}, Case{2147483647, 0, 2147483647}})
        for (int k = 0; k < 200; ++k) {
            // The month and two keys grow with k, so every pass has another seed: k = 0 gives 4 *
            // 1 * 1 * 1 + 2 = 6, and k = 1 gives 4 * 2 * 2 * 3 + 2 = 50.
            const int32_t v = SeededRandomFrom(3, k, c.n, k, 2 * k, 0, 1);
            EXPECT_GE(v, c.lo) << c.n;
            EXPECT_LE(v, c.hi) << c.n;
        }
    // Another negative n gives the raw draw: hi * 65536 + lo, bit 15 clear.
    const int32_t raw = SeededRandomFrom(0, 0, -2, 0, 0, 0, 0);
    // For n = -2 the unsigned divisor is 4294967295, larger than any raw value, so the remainder
    // changes nothing.
    EXPECT_EQ(raw, 18071 * 65536 + 17079);
}

// The seed is the product of salt, month, k1, k2 and k3, each plus one, and then k4 + 1 is added.
// A -1 in one factor makes the product 0, so salt and month no longer matter and k4 = 41 leaves
// 42.
TEST(SeededRandom, KeyOfMinusOneReducesTheSeedToK4PlusOne) {
    for (int which = 0; which < 3; ++which) {
        int32_t k[3] = {5, 6, 7};
        k[which] = -1;
        EXPECT_EQ(SeededRandomSeed(100, 20, k[0], k[1], k[2], 41), 42u);
        // A month of -1 zeroes the product in the same way, so both calls start from seed 42.
        EXPECT_EQ(SeededRandomFrom(100, 20, 999, k[0], k[1], k[2], 41), SeededRandomFrom(0, -1, 999, 0, 0, 0, 41));
    }
}

TEST(SeededRandom, SeedWrapsAround) {
    // (32767+1) * (32767+1) * 65536 wraps to 0 in 32 bits; then + k4 + 1.
    EXPECT_EQ(SeededRandomSeed(32767, 32767, 65535, 0, 0, 4), 5u);
    EXPECT_EQ(SeededRandomSeed(0, 0, 2147483647, 0, 0, 0), 0x80000001u);  // k1 + 1 wraps to -2^31
    EXPECT_EQ(SeededRandomSeed(0, 0, 2147483647, 1, 0, 0), 1u);           // 2^31 * 2 wraps to 0
}

// --- IntSqrt ------------------------------------------------------------------

TEST(IntSqrt, Table) {
    // Negative input gives 0. The largest root is 46340, because 46341 squared is 2147488281 and
    // no longer fits in 32 signed bits.
    struct Case {
        int32_t a, root;
    };
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 1}, Case{4, 2}, Case{15, 3},
                          Case{16, 4}, Case{17, 4}, Case{99, 9}, Case{100, 10}, Case{46340 * 46340, 46340},
                          Case{46340 * 46340 - 1, 46339}, Case{2147483647, 46340}, Case{INT32_MIN, 0}})
        EXPECT_EQ(IntSqrt(c.a), c.root) << c.a;
}

TEST(IntSqrt, FloorOfTheRootOverARange) {
    std::mt19937 gen(5);
    for (int i = 0; i < 20000; ++i) {
        const int32_t a = static_cast<int32_t>(gen() & 0x7FFFFFFF);
        // Held in 64 bits because (r + 1) * (r + 1) overflows 32 bits when r is 46340.
        const int64_t r = IntSqrt(a);
        EXPECT_LE(r * r, a);
        EXPECT_GT((r + 1) * (r + 1), a);
    }
}

// --- MergeSortWithComparator --------------------------------------------------

struct Entry {
    int32_t key;
    // The index before sorting. Entries with equal keys must keep it ascending, which is how a
    // stable order is recognised.
    int32_t order;
    int32_t pad;  // 12-byte entries, as list rows are
};

// Counts comparator calls across tests, so a test must reset it before reading it.
int g_calls = 0;
int ByKey(void*, const void* a, const void* b) {
    ++g_calls;
    const int32_t ka = static_cast<const Entry*>(a)->key;
    const int32_t kb = static_cast<const Entry*>(b)->key;
    return ka > kb ? 1 : (ka < kb ? -1 : 0);
}
int AlwaysZero(void*, const void*, const void*) {
    ++g_calls;
    return 0;
}
void* g_base = nullptr;
// Keeps the first argument for inspection, then sorts as ByKey does.
int RecordsBase(void* base, const void* a, const void* b) {
    g_base = base;
    return ByKey(base, a, b);
}

TEST(MergeSort, StableAndSortedLikeStableSort) {
    std::mt19937 gen(7);
    for (std::size_t n : {2u, 3u, 10u, 257u, 5000u}) {
        std::vector<Entry> v(n);
        // Only 16 different keys, so the longer lists are full of ties.
        for (std::size_t i = 0; i < n; ++i) v[i] = {static_cast<int32_t>(gen() % 16), static_cast<int32_t>(i), 0};
        std::vector<Entry> expected = v;
        std::stable_sort(expected.begin(), expected.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        MergeSortWithComparator(v.data(), v.size(), sizeof(Entry), ByKey, nullptr);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(v[i].key, expected[i].key) << n << " at " << i;
            EXPECT_EQ(v[i].order, expected[i].order) << n << " at " << i;
        }
    }
}

TEST(MergeSort, ElementSizesInUse) {
    for (std::size_t size : {4u, 8u, 12u, 20u}) {
        const std::size_t n = 301;
        std::vector<uint8_t> bytes(n * size);
        for (std::size_t i = 0; i < n; ++i) {
            // 101 is prime and does not divide 7919, so the 301 elements run through all keys from
            // 0 to 100, each two or three times, in scattered order.
            const int32_t key = static_cast<int32_t>((i * 7919) % 101);
            std::memcpy(bytes.data() + i * size, &key, 4);
            for (std::size_t b = 4; b < size; ++b) bytes[i * size + b] = static_cast<uint8_t>(i + b);
        }
        MergeSortWithComparator(bytes.data(), n, size,
                                [](void*, const void* a, const void* b) {
                                    int32_t x, y;
                                    std::memcpy(&x, a, 4);
                                    std::memcpy(&y, b, 4);
                                    // Subtracting cannot overflow here, as keys stay between 0 and
                                    // 100.
                                    return x - y;
                                },
                                nullptr);
        for (std::size_t i = 1; i < n; ++i) {
            int32_t x, y;
            std::memcpy(&x, bytes.data() + (i - 1) * size, 4);
            std::memcpy(&y, bytes.data() + i * size, 4);
            EXPECT_LE(x, y) << size;
        }
    }
}

// The typed stable sort puts elements in the merge sort's order: lists of
// every length around the insertion limit and long ones, with many ties and
// a descending comparator as the key columns use.
TEST(MergeSort, TheTypedSortGivesTheMergeSortsOrder) {
    std::mt19937 gen(11);
    // Takes every length from 0 to 70, then steps of 23 that end exactly on 300.
    for (std::size_t n = 0; n <= 300; n += n < 70 ? 1 : 23) {
        for (const int32_t spread : {2, 7, 1000}) {
            std::vector<Entry> merged(n);
            for (std::size_t i = 0; i < n; ++i)
                merged[i] = {static_cast<int32_t>(gen() % static_cast<uint32_t>(spread)), static_cast<int32_t>(i), 0};
            std::vector<Entry> typed = merged;
            // Negative when a has the larger key, so larger keys come first: 5 against 3 gives 0 -
            // 1 = -1.
            const auto descending = [](const Entry& a, const Entry& b) { return (a.key < b.key) - (a.key > b.key); };
            if (n > 0)
                MergeSortWithComparator(merged.data(), n, sizeof(Entry),
                                        [](void*, const void* a, const void* b) {
                                            const auto& x = *static_cast<const Entry*>(a);
                                            const auto& y = *static_cast<const Entry*>(b);
                                            return (x.key < y.key) - (x.key > y.key);
                                        },
                                        nullptr);
            // Copied before typed is sorted, so all three lists start from the same order.
            std::vector<Entry> buffered = typed;
            StableSortBy(std::span<Entry>(typed), descending);
            // The sort through the caller's work space, with room to spare.
            std::vector<Entry> work(n + 3);
            StableSortWithBuffer(std::span<Entry>(buffered), descending, std::span<Entry>(work));
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(typed[i].key, merged[i].key) << n << " at " << i;
                ASSERT_EQ(typed[i].order, merged[i].order) << n << " at " << i;
                ASSERT_EQ(buffered[i].key, merged[i].key) << n << " at " << i;
                ASSERT_EQ(buffered[i].order, merged[i].order) << n << " at " << i;
            }
        }
    }
}

TEST(MergeSort, EdgeCases) {
    Entry one{5, 0, 0};
    g_calls = 0;
    MergeSortWithComparator(&one, 1, sizeof(Entry), ByKey, nullptr);
    EXPECT_EQ(g_calls, 0);

    std::vector<Entry> v = {{3, 0, 0}, {1, 1, 0}, {2, 2, 0}};
    const std::vector<Entry> before = v;
    // With everything tied, the keys 3, 1, 2 must stay unsorted in their first order.
    MergeSortWithComparator(v.data(), v.size(), sizeof(Entry), AlwaysZero, nullptr);
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].order, before[i].order);

    MergeSortWithComparator(v.data(), v.size(), sizeof(Entry), nullptr, nullptr);  // no comparator: nothing
    MergeSortWithComparator(nullptr, 3, sizeof(Entry), ByKey, nullptr);           // no array: nothing
    MergeSortWithComparator(v.data(), 0, sizeof(Entry), ByKey, nullptr);          // empty: nothing
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].order, before[i].order);

    // The comparator's first argument is the array, whatever context was given.
    int context = 0;
    // The entries still stand as 3, 1, 2 here, so the comparator has to run and the sort must
    // bring key 1 to the front.
    MergeSortWithComparator(v.data(), v.size(), sizeof(Entry), RecordsBase, &context);
    EXPECT_EQ(g_base, v.data());
    EXPECT_EQ(v[0].key, 1);
}

}  // namespace
