#include <gtest/gtest.h>

#include <array>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/surface/KeyRecolour.h"

namespace {

uint32_t Bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a = 255) { return (a << 24) | (r << 16) | (g << 8) | b; }

struct Surfaces {
    CVexorSurface src, dst;
    Surfaces(int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
        EXPECT_TRUE(src.Create(sw, sh, &zngl::GetDefaultAllocator()));
        EXPECT_TRUE(dst.Create(dw, dh, &zngl::GetDefaultAllocator()));
    }
};

TEST(KeyRecolour, KeyRangeBoundaries) {
    struct Case {
        uint32_t pixel;
        bool key;
    } cases[] = {
        {Bgra(255, 0, 255), true},    // magenta
        {Bgra(0, 0, 255), false},     // pure red: blue below 96
        {Bgra(96, 128, 96), true},    // every bound met exactly
        {Bgra(95, 0, 255), false},
        {Bgra(255, 129, 255), false},
        {Bgra(255, 0, 95), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsKeyPixel(c.pixel), c.key) << std::hex << c.pixel;
}

TEST(KeyRecolour, BrightestKeyTakesTheColourAndDarkerScaleDown) {
    Surfaces s(3, 1, 3, 1);
    s.src.pixels[0] = Bgra(240, 0, 240, 200);  // brightness 160: the brightest
    s.src.pixels[1] = Bgra(120, 0, 120, 90);   // brightness 80: half
    s.src.pixels[2] = Bgra(10, 20, 30, 77);    // not a key pixel
    RecolourKeyPixels(s.dst, 3, 1, s.src, 3, 1, {40, 100, 200});
    EXPECT_EQ(s.dst.pixels[0], Bgra(40, 100, 200, 200));
    EXPECT_EQ(s.dst.pixels[1], Bgra(20, 50, 100, 90));
    EXPECT_EQ(s.dst.pixels[2], Bgra(10, 20, 30, 77));
}

TEST(KeyRecolour, WithoutKeyPixelsTheImageIsCopiedScaled) {
    Surfaces s(2, 2, 4, 4);
    const uint32_t px[4] = {Bgra(1, 2, 3), Bgra(4, 5, 6), Bgra(7, 8, 9), Bgra(0, 0, 255)};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) *s.src.PixelAt(x, y) = px[y * 2 + x];
    RecolourKeyPixels(s.dst, 4, 4, s.src, 2, 2, {255, 255, 255});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(*s.dst.PixelAt(x, y), px[(y / 2) * 2 + x / 2]) << x << "," << y;
}

TEST(KeyRecolour, OnlyTheSampledPixelsCountForTheBrightest) {
    // Halving a 4-pixel row samples columns 0 and 2: the brighter key pixel at
    // column 1 is never sampled, so column 2's key pixel is the brightest.
    Surfaces s(4, 1, 2, 1);
    s.src.pixels[0] = Bgra(1, 1, 1);
    s.src.pixels[1] = Bgra(255, 0, 255);
    s.src.pixels[2] = Bgra(150, 0, 150);
    s.src.pixels[3] = Bgra(255, 0, 255);
    RecolourKeyPixels(s.dst, 2, 1, s.src, 4, 1, {0, 0, 250});
    EXPECT_EQ(s.dst.pixels[0], Bgra(1, 1, 1));
    EXPECT_EQ(s.dst.pixels[1], Bgra(0, 0, 250));
}

TEST(KeyRecolour, SizesAreClippedToBothSurfaces) {
    Surfaces s(2, 2, 2, 2);
    for (int i = 0; i < 4; ++i) *s.src.PixelAt(i % 2, i / 2) = Bgra(9, 9, 9);
    // Asking for more than the destination holds writes only inside it; a
    // source size beyond the source reads only inside it.
    RecolourKeyPixels(s.dst, 100, 100, s.src, 50, 50, {1, 2, 3});
    for (int i = 0; i < 4; ++i) EXPECT_EQ(*s.dst.PixelAt(i % 2, i / 2), Bgra(9, 9, 9));
    // Empty sizes draw nothing.
    CVexorSurface untouched;
    ASSERT_TRUE(untouched.Create(2, 2, &zngl::GetDefaultAllocator()));
    RecolourKeyPixels(untouched, 0, 2, s.src, 2, 2, {1, 2, 3});
    RecolourKeyPixels(untouched, 2, -1, s.src, 2, 2, {1, 2, 3});
    RecolourKeyPixels(untouched, 2, 2, s.src, 0, 2, {1, 2, 3});
    EXPECT_EQ(*untouched.PixelAt(0, 0), 0u);
}

}  // namespace
