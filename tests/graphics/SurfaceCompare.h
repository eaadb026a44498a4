// Pixel comparison of two surfaces of one size for the tests that check a composed frame
// against a plain composition: every differing pixel counted, the first three reported.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/Surface.h"

// Fails the test with the count of pixels of `shown` that differ from `expected` (both at least
// w x h), naming the first three with both values.
inline void ExpectSamePixels(const CVexorSurface& shown, const CVexorSurface& expected, int32_t w, int32_t h,
                             const char* expectedName = "expected") {
    int64_t bad = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (*shown.PixelAt(x, y) != *expected.PixelAt(x, y) && bad++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": shown " << std::hex << *shown.PixelAt(x, y) << ", "
                              << expectedName << " " << *expected.PixelAt(x, y);
    EXPECT_EQ(bad, 0);
}
