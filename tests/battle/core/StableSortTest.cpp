// The kept stable sort against the standard one: the same sequence for every
// count around its run and merge widths, with few and with many equal keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "battle/core/StableSort.h"

namespace battle {
namespace {

// Equality covers both members, so comparing two sorted vectors also checks where each item stood
// before; a sort that swapped two equal keys would fail here although the keys still match.
struct Item {
    int32_t key = 0;
    int32_t order = 0;  // where it stood before the sort
    friend bool operator==(const Item&, const Item&) = default;
};

std::vector<Item> Items(std::size_t n, int32_t keys, uint32_t seed) {
    std::vector<Item> v;
    uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned shifts wrap by definition, so a seed gives the same items on each run. The
        // remainder is taken unsigned as well, which keeps keys from 0 to keys - 1; with keys = 1
        // everything ties and the sorted sequence must equal the input.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        v.push_back({static_cast<int32_t>(x % static_cast<uint32_t>(keys)), static_cast<int32_t>(i)});
    }
    return v;
}

TEST(StableSortKept, GivesTheStandardStableSortsSequence) {
    const auto less = [](const Item& a, const Item& b) { return a.key < b.key; };
    std::vector<Item> scratch;
    for (const std::size_t n : {0u, 1u, 2u, 15u, 16u, 17u, 31u, 32u, 33u, 48u, 100u, 257u})
        for (const int32_t keys : {1, 3, 1000})
            for (uint32_t seed = 1; seed <= 4; ++seed) {
                std::vector<Item> kept = Items(n, keys, seed), standard = kept;
                StableSortKept(std::span<Item>(kept), scratch, less);
                std::stable_sort(standard.begin(), standard.end(), less);
                ASSERT_EQ(kept, standard) << n << " items, " << keys << " keys, seed " << seed;
            }
}

TEST(StableSortKept, ADescendingOrderKeepsTiesInPlaceToo) {
    // Ninety items over four keys must tie: some key occurs at least 23 times. Sorting upwards and
    // reversing would turn those ties round.
    const auto greater = [](const Item& a, const Item& b) { return a.key > b.key; };
    std::vector<Item> scratch, kept = Items(90, 4, 7), standard = kept;
    StableSortKept(std::span<Item>(kept), scratch, greater);
    std::stable_sort(standard.begin(), standard.end(), greater);
    EXPECT_EQ(kept, standard);
}

TEST(StableSortKept, TheScratchGrowsOnceAndIsReused) {
    const auto less = [](const Item& a, const Item& b) { return a.key < b.key; };
    std::vector<Item> scratch, a = Items(200, 50, 3);
    StableSortKept(std::span<Item>(a), scratch, less);
    // The second sort has 150 items against 200, so the room already there must do; an unchanged
    // address shows that nothing was reallocated.
    const Item* room = scratch.data();
    ASSERT_NE(room, nullptr);
    std::vector<Item> b = Items(150, 50, 4);
    StableSortKept(std::span<Item>(b), scratch, less);
    EXPECT_EQ(scratch.data(), room);
    EXPECT_TRUE(std::is_sorted(b.begin(), b.end(), less));
}

}  // namespace
}  // namespace battle
