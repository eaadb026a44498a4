// The small surface cache: the entry used longest ago goes first, a key kept again replaces its
// surface, and holders keep what the cache lets go.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/surface/KeptSurfaces.h"

namespace {

struct Plain {
    int value = 0;
};

using Cache = KeptSurfaces<int, Plain, 2>;

std::shared_ptr<Plain> Make(int v) { return std::make_shared<Plain>(Plain{v}); }

TEST(KeptSurfaces, TheEntryUsedLongestAgoGoesWhenFull) {
    Cache cache;
    cache.Keep(1, Make(10));
    cache.Keep(2, Make(20));
    ASSERT_NE(cache.Find(1), nullptr);  // 1 is now the newer
    cache.Keep(3, Make(30));
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.Find(2), nullptr);
    ASSERT_NE(cache.Find(1), nullptr);
    EXPECT_EQ(cache.Find(1)->value, 10);
    EXPECT_EQ(cache.Find(3)->value, 30);
}

TEST(KeptSurfaces, KeepingAKeyAgainReplacesItsSurfaceInPlace) {
    Cache cache;
    cache.Keep(1, Make(10));
    cache.Keep(2, Make(20));
    cache.Keep(1, Make(11));
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.Find(1)->value, 11);
    EXPECT_EQ(cache.Find(2)->value, 20);
}

TEST(KeptSurfaces, HoldersKeepWhatTheCacheLetsGo) {
    Cache cache;
    cache.Keep(1, Make(10));
    std::shared_ptr<Plain> held = cache.Find(1);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Find(1), nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->value, 10);
}

}  // namespace
