#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <string>
#include <utility>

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

// A frame of a sheet: the source rectangle at (2, 1) of a 5 x 3 sheet, written at (1, 1)
// of the destination. Key pixels outside the frame do not count for the brightest; the
// pixels around the written rectangle stay as they were; key pixels keep their alpha.
TEST(KeyRecolour, AFrameOfASheetIsPaintedAtItsPlace) {
    Surfaces s(5, 3, 4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) *s.src.PixelAt(x, y) = Bgra(255, 0, 255);  // bright key, outside the frame
    *s.src.PixelAt(2, 1) = Bgra(200, 50, 200, 128);  // brightness 150: the frame's brightest
    *s.src.PixelAt(3, 1) = Bgra(100, 25, 100, 64);   // brightness 75: half
    *s.src.PixelAt(2, 2) = Bgra(5, 6, 7, 9);         // not a key pixel: copied
    *s.src.PixelAt(3, 2) = Bgra(96, 128, 96);        // the lowest key: brightness 106
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) *s.dst.PixelAt(x, y) = Bgra(1, 2, 3, 4);
    RecolourFigureFrame(s.dst, 1, 1, 2, 2, s.src, {2, 1, 2, 2}, {100, 60, 200});
    EXPECT_EQ(*s.dst.PixelAt(1, 1), Bgra(100, 60, 200, 128));
    EXPECT_EQ(*s.dst.PixelAt(2, 1), Bgra(50, 30, 100, 64));
    EXPECT_EQ(*s.dst.PixelAt(1, 2), Bgra(5, 6, 7, 9));
    EXPECT_EQ(*s.dst.PixelAt(2, 2), Bgra(100 * 106 / 150, 60 * 106 / 150, 200 * 106 / 150));
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {3, 0}, {0, 1}, {3, 1}, {0, 2}, {3, 2}})
        EXPECT_EQ(*s.dst.PixelAt(x, y), Bgra(1, 2, 3, 4)) << x << "," << y;
    // A frame scaled up samples the nearest source pixel of the frame.
    Surfaces big(5, 3, 4, 4);
    *big.src.PixelAt(1, 0) = Bgra(10, 20, 30);
    *big.src.PixelAt(2, 0) = Bgra(40, 50, 60);
    RecolourFigureFrame(big.dst, 0, 0, 4, 4, big.src, {1, 0, 2, 1}, {1, 1, 1});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(*big.dst.PixelAt(x, y), x < 2 ? Bgra(10, 20, 30) : Bgra(40, 50, 60)) << x << "," << y;
    // A place left of or above the destination's origin draws nothing.
    Surfaces none(2, 2, 2, 2);
    *none.src.PixelAt(0, 0) = Bgra(9, 9, 9);
    RecolourFigureFrame(none.dst, -1, 0, 2, 2, none.src, {0, 0, 2, 2}, {1, 1, 1});
    RecolourFigureFrame(none.dst, 0, -1, 2, 2, none.src, {0, 0, 2, 2}, {1, 1, 1});
    EXPECT_EQ(*none.dst.PixelAt(0, 0), 0u);
}

// Random images of odd sizes, key pixels among others: the key pixels found
// once give the same picture as the sampled copy at the image's own size, in
// several colours and into a wider destination too.
TEST(KeyRecolour, FoundKeyPixelsGiveTheSameResult) {
    uint32_t seed = 99;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int round = 0; round < 12; ++round) {
        const int32_t w = 1 + static_cast<int32_t>(next() % 37), h = 1 + static_cast<int32_t>(next() % 23);
        CVexorSurface src, a, b;
        ASSERT_TRUE(src.Create(w, h, &zngl::GetDefaultAllocator()));
        ASSERT_TRUE(a.Create(w, h, &zngl::GetDefaultAllocator()));
        ASSERT_TRUE(b.Create(w + (round % 3) * 5, h, &zngl::GetDefaultAllocator()));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t r = next();
                *src.PixelAt(x, y) = (r & 1) ? Bgra(96 + (r >> 8) % 160, (r >> 16) % 129, 96 + (r >> 20) % 160, (r >> 24))
                                             : r;
            }
        const KeyPixels keys = FindKeyPixels(src);
        const std::array<uint8_t, 3> colour{static_cast<uint8_t>(next()), static_cast<uint8_t>(next()),
                                            static_cast<uint8_t>(next())};
        RecolourKeyPixels(a, w, h, src, w, h, colour);
        RecolourKeyPixels(b, src, keys, colour);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                ASSERT_EQ(*a.PixelAt(x, y), *b.PixelAt(x, y)) << "round " << round << " at " << x << "," << y;
    }
}

// ---- the recolouring's cases and its reference ----
// Magenta is recoloured and pure red kept, through the recolouring itself: one row of the
// two, the magenta the brightest key pixel, so it takes the colour exactly.
TEST(KeyRecolour, MagentaIsRecolouredAndPureRedKept) {
    struct Case {
        uint32_t pixel, expected;
    } cases[] = {
        {Bgra(255, 0, 255, 255), Bgra(30, 60, 90, 255)},  // magenta: the brightest key (170)
        {Bgra(0, 0, 255, 255), Bgra(0, 0, 255, 255)},     // pure red: blue below 96, kept
        {Bgra(255, 0, 0, 40), Bgra(255, 0, 0, 40)},       // pure blue: red below 96, kept
        {Bgra(255, 129, 255, 9), Bgra(255, 129, 255, 9)}, // green above 128, kept
        {Bgra(96, 128, 96, 7), Bgra(30 * 106 / 170, 60 * 106 / 170, 90 * 106 / 170, 7)},  // the dimmest key
    };
    Surfaces s(5, 1, 5, 1);
    for (int i = 0; i < 5; ++i) s.src.pixels[i] = cases[i].pixel;
    RecolourKeyPixels(s.dst, 5, 1, s.src, 5, 1, {30, 60, 90});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.dst.pixels[i], cases[i].expected) << i;
}

// The recolouring as its rule reads, pixel by pixel: the sampled pixel, the brightest of
// every sampled key pixel, each key pixel painted with colour x brightness / brightest.
void ReferenceRecolour(CVexorSurface& dest, int32_t w, int32_t h, const CVexorSurface& src, int32_t sw, int32_t sh,
                       std::array<uint8_t, 3> c) {
    auto at = [&](int32_t x, int32_t y) { return *const_cast<CVexorSurface&>(src).PixelAt(x * sw / w, y * sh / h); };
    auto bright = [](uint32_t p) { return static_cast<int32_t>(((p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF)) / 3); };
    int32_t a = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (IsKeyPixel(at(x, y))) a = std::max(a, bright(at(x, y)));
    if (a == 0) a = 1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = at(x, y);
            if (!IsKeyPixel(p)) {
                *dest.PixelAt(x, y) = p;
                continue;
            }
            const uint32_t e = static_cast<uint32_t>(bright(p));
            *dest.PixelAt(x, y) = (p & 0xFF000000u) | (c[2] * e / static_cast<uint32_t>(a)) << 16 |
                                  (c[1] * e / static_cast<uint32_t>(a)) << 8 | (c[0] * e / static_cast<uint32_t>(a));
        }
}

// Random pictures scaled up, down, to twice, to the same and to odd sizes, with key pixels
// among others (and some rows or columns of keys only): the same pixels as the rule read
// plainly, and nothing written beyond the asked rectangle.
TEST(KeyRecolour, EverySizeGivesTheRulesPixels) {
    uint32_t seed = 4242;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const struct {
        int32_t sw, sh, w, h;
    } sizes[] = {{7, 5, 7, 5},   {7, 5, 14, 10}, {7, 5, 21, 4},  {16, 9, 5, 3}, {5, 8, 13, 17},
                 {1, 1, 9, 9},   {9, 1, 2, 6},   {12, 12, 24, 7}, {3, 7, 6, 14}, {31, 2, 31, 9}};
    for (const auto& z : sizes) {
        SCOPED_TRACE(std::to_string(z.sw) + "x" + std::to_string(z.sh) + " -> " + std::to_string(z.w) + "x" + std::to_string(z.h));
        Surfaces s(z.sw, z.sh, z.w + 3, z.h + 2);
        CVexorSurface expected;
        ASSERT_TRUE(expected.Create(z.w + 3, z.h + 2, &zngl::GetDefaultAllocator()));
        for (int32_t y = 0; y < z.sh; ++y)
            for (int32_t x = 0; x < z.sw; ++x) {
                const uint32_t r = next();
                *s.src.PixelAt(x, y) = (r % 3 != 0) ? Bgra(96 + r % 160, (r >> 3) % 129, 96 + (r >> 5) % 160, r >> 12 & 0xFF)
                                                    : (r * 2654435761u);
            }
        for (int32_t y = 0; y < z.h + 2; ++y)
            for (int32_t x = 0; x < z.w + 3; ++x) *s.dst.PixelAt(x, y) = *expected.PixelAt(x, y) = Bgra(1, 2, 3, 4);
        const std::array<uint8_t, 3> colour{static_cast<uint8_t>(next()), static_cast<uint8_t>(next()), static_cast<uint8_t>(next())};
        RecolourKeyPixels(s.dst, z.w, z.h, s.src, z.sw, z.sh, colour);
        ReferenceRecolour(expected, z.w, z.h, s.src, z.sw, z.sh, colour);
        for (int32_t y = 0; y < z.h + 2; ++y)
            for (int32_t x = 0; x < z.w + 3; ++x)
                ASSERT_EQ(*s.dst.PixelAt(x, y), *expected.PixelAt(x, y)) << x << "," << y;
    }
}
// ---- end of the recolouring's cases and its reference ----

}  // namespace
