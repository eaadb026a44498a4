// Stretching a picture of a sheet: the filter sees the picture's own edge pixels repeated,
// never its neighbours on the sheet, and a stretch leaves nothing behind for the next one
// (its work surface is kept from call to call in changing sizes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/FramedSurface.h"
#include "tests/graphics/RandomPixels.h"
#include "tests/graphics/SurfaceCompare.h"

namespace {

zngl::IMemoryAllocator* Alloc() { return &zngl::GetDefaultAllocator(); }

void FillRandom(CVexorSurface& s, std::mt19937& rng) {
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) *s.PixelAt(x, y) = RandomTestPixel(rng);
}

// The stretch as its rule says: the picture copied into a fresh surface two pixels wider and
// higher with its edge pixels repeated all round, drawn bilinear (one to one at its own size).
void ModelStretch(CVexorSurface& target, const VxRect& dest, CVexorSurface& sheet, const VxRect& src, BlitOp op) {
    if (dest.w == src.w && dest.h == src.h) {
        DrawImage({dest.x, dest.y, dest.w, dest.h}, {src.x, src.y, src.w, src.h}, &target, &sheet, 255,
                  ScaleMode::OneToOne, op);
        return;
    }
    CVexorSurface padded;
    ASSERT_TRUE(padded.Create(src.w + 2, src.h + 2, Alloc()));
    for (int32_t y = -1; y <= src.h; ++y)
        for (int32_t x = -1; x <= src.w; ++x)
            *padded.PixelAt(x + 1, y + 1) =
                *sheet.PixelAt(src.x + std::clamp(x, 0, src.w - 1), src.y + std::clamp(y, 0, src.h - 1));
    DrawImage({dest.x, dest.y, dest.w, dest.h}, {1, 1, src.w, src.h}, &target, &padded, 255, ScaleMode::Bilinear, op);
}

struct StretchCase {
    VxRect src, dest;
    BlitOp op;
};

// Large stretches first, then smaller and oddly shaped ones: each later one lays a smaller
// shape over the buffer an earlier one left full of other pixels.
constexpr StretchCase kCases[] = {
    {{3, 5, 150, 120}, {0, 0, 300, 230}, BlitOp::Copy},    // up, a face-sized picture
    {{20, 10, 64, 80}, {7, 3, 41, 50}, BlitOp::Copy},      // down
    {{0, 0, 160, 140}, {2, 2, 97, 211}, BlitOp::Blend},    // the whole sheet, narrower and taller
    {{17, 31, 1, 1}, {10, 10, 30, 12}, BlitOp::Copy},      // one pixel spread wide
    {{40, 2, 9, 33}, {0, 100, 200, 33}, BlitOp::Blend},    // wider only
    {{150, 100, 10, 40}, {50, 5, 10, 90}, BlitOp::Copy},   // taller only, at the sheet's corner
    {{60, 70, 25, 25}, {100, 150, 25, 25}, BlitOp::Blend}, // its own size: a plain draw
    {{5, 5, 3, 2}, {280, 200, 19, 29}, BlitOp::Blend},     // a tiny picture, at the target's edge
};

TEST(StretchImage, MatchesAFreshEdgeRepeatingStretchInEveryShapeAndOrder) {
    std::mt19937 rng(9596);
    CVexorSurface sheet;
    ASSERT_TRUE(sheet.Create(160, 140, Alloc()));
    FillRandom(sheet, rng);
    for (int round = 0; round < 2; ++round)
        for (const StretchCase& c : kCases) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", source " << c.src.x << "," << c.src.y << " "
                                              << c.src.w << "x" << c.src.h << " to " << c.dest.w << "x" << c.dest.h);
            CVexorSurface shown, expected;
            ASSERT_TRUE(shown.Create(300, 230, Alloc()));
            ASSERT_TRUE(expected.Create(300, 230, Alloc()));
            FillRandom(shown, rng);
            for (int32_t y = 0; y < 230; ++y)
                for (int32_t x = 0; x < 300; ++x) *expected.PixelAt(x, y) = *shown.PixelAt(x, y);
            StretchImage(&shown, c.dest, &sheet, c.src, c.op);
            ModelStretch(expected, c.dest, sheet, c.src, c.op);
            ExpectSamePixels(shown, expected, 300, 230, "fresh stretch");
        }
}

TEST(StretchImage, TakesNoColourFromThePicturesNeighboursOnTheSheet) {
    // One opaque colour inside a sheet of another: every pixel of the stretch is that colour.
    constexpr uint32_t kInside = 0xFF3080C0u, kAround = 0xFFFF00FFu;
    CVexorSurface sheet;
    ASSERT_TRUE(sheet.Create(64, 64, Alloc()));
    sheet.FillRect({0, 0, 64, 64}, kAround, 0);
    sheet.FillRect({10, 12, 20, 16}, kInside, 0);
    const VxRect dests[] = {{0, 0, 97, 53}, {4, 4, 7, 5}, {0, 0, 20, 70}, {1, 2, 120, 16}};
    for (const VxRect& d : dests) {
        SCOPED_TRACE(::testing::Message() << d.w << "x" << d.h);
        CVexorSurface target;
        ASSERT_TRUE(target.Create(128, 80, Alloc()));
        StretchImage(&target, d, &sheet, {10, 12, 20, 16});
        int64_t wrong = 0;
        for (int32_t y = 0; y < 80; ++y)
            for (int32_t x = 0; x < 128; ++x) {
                const bool in = x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h;
                wrong += *target.PixelAt(x, y) != (in ? kInside : 0u);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(StretchImage, ASourceRectangleOutsideTheSheetDrawsNothing) {
    CVexorSurface sheet, target;
    ASSERT_TRUE(sheet.Create(32, 32, Alloc()));
    ASSERT_TRUE(target.Create(64, 64, Alloc()));
    sheet.FillRect({0, 0, 32, 32}, 0xFF102030u, 0);
    const VxRect outside[] = {{-1, 0, 10, 10}, {0, 30, 10, 10}, {25, 0, 8, 8}, {40, 40, 4, 4}};
    for (const VxRect& s : outside) StretchImage(&target, {0, 0, 64, 64}, &sheet, s);
    int64_t written = 0;
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) written += *target.PixelAt(x, y) != 0;
    EXPECT_EQ(written, 0);
}

}  // namespace
