// The SSE2 kernels of the additive blend (operator 6) and the subtractive blend (operator 10) at
// 1:1: worked pixels of every flag combination, pairs of different pixels, constant depths at
// the edges of the signed compare, a written constant seen by a later test, and blits within
// one row that show the order of the groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/kernels/BlitIndex.h"
#include "tests/graphics/kernels/KernelTestSupport.h"
#include "tests/graphics/kernels/Sse2TestSupport.h"

using namespace sse2test;

namespace {

// A pixel from its alpha, red, green and blue bytes (the order the tables below write them).
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return Bgra(b, g, r, a); }

constexpr uint32_t n = kNeutralColour;

// Two different pixels side by side, repeated along a row: each pixel of a group gets its own
// weight and depth decision. Drawn at every destination alignment and in runs of 2 to 9.
struct PairCase {
    uint32_t index;
    uint32_t g, colour, k;
    uint32_t s[2], d[2], zs[2], zd[2];
    uint32_t pixel[2], depth[2];
};

void RunPairCase(const PairCase& c) {
    SCOPED_TRACE(Hex(c.index));
    for (int32_t len = 2; len <= 9; ++len) {
        for (int32_t dx = 0; dx < 4; ++dx) {
            GuardedAllocator alloc;
            CVexorSurface dst, src;
            const bool depth = UsesDepth(c.index);
            ASSERT_TRUE(dst.CreateBuffer(&alloc, 16, 1, depth));
            ASSERT_TRUE(src.CreateBuffer(&alloc, 16, 1, depth));
            const int32_t sx = 3;
            for (int32_t i = 0; i < 16; ++i) {
                const int ps = ((i - sx) % 2 + 2) % 2, pd = ((i - dx) % 2 + 2) % 2;
                src.pixels[i] = c.s[ps];
                dst.pixels[i] = c.d[pd];
                if (depth) {
                    src.depthPlane[i] = c.zs[ps];
                    dst.depthPlane[i] = c.zd[pd];
                }
            }
            RefRequest r;
            r.dx = dx;
            r.sx = sx;
            r.sw = r.dw = len;
            r.sh = r.dh = 1;
            r.alpha = c.g;
            r.colour = c.colour;
            r.constDepth = c.k;
            RunKernelAt(c.index, &dst, &src, r);
            for (int32_t i = 0; i < len; ++i) {
                EXPECT_EQ(Hex(Px(dst, dx + i, 0)), Hex(c.pixel[i % 2])) << "run " << len << " at " << dx << ", pixel " << i;
                if (depth) {
                    EXPECT_EQ(Hex(Zw(dst, dx + i, 0)), Hex(c.depth[i % 2])) << "run " << len << " at " << dx << ", pixel " << i;
                }
            }
        }
    }
}

}  // namespace

// The additive blend without flags: the sum weighed by its own alpha a, the destination by
// 256 - a, so an opaque sum lands one below itself wherever it differs from the destination.
TEST(Sse2AddBlendTest, PlainRows) {
    const uint32_t any = Argb(0x7F, 0x12, 0x34, 0x56);
    const PixelCase cases[] = {
        {0x206, 255, n, Argb(0xFF, 0x10, 0x20, 0x30), Argb(0x00, 0x40, 0x40, 0x40), 0, 0, 0, Argb(0xFE, 0x4F, 0x5F, 0x6F), 0},
        {0x206, 255, n, 0xFFFFFFFFu, 0, 0, 0, 0, 0xFEFEFEFEu, 0},
        {0x206, 255, n, 0xFFFFFFFFu, Argb(0xFF, 0, 0, 0), 0, 0, 0, Argb(0xFF, 0xFE, 0xFE, 0xFE), 0},
        {0x206, 255, n, 0x80808080u, 0x80808080u, 0, 0, 0, 0xFEFEFEFEu, 0},
        {0x206, 255, n, 0x7F7F7F7Fu, 0x01010101u, 0, 0, 0, 0x40404040u, 0},
        {0x206, 255, n, Argb(0x40, 0x10, 0x20, 0x30), 0x40404040u, 0, 0, 0, Argb(0x60, 0x48, 0x50, 0x58), 0},
        {0x206, 255, n, Argb(0x01, 0xFF, 0xFF, 0xFF), Argb(0x00, 0x10, 0x20, 0x30), 0, 0, 0, Argb(0x00, 0x10, 0x20, 0x30), 0},
        {0x206, 255, n, Argb(0x00, 0xFF, 0xFF, 0xFF), Argb(0x00, 0x10, 0x20, 0x30), 0, 0, 0, Argb(0x00, 0x10, 0x20, 0x30), 0},
        {0x206, 255, n, 0, any, 0, 0, 0, any, 0},
        // The constant depth is never read without a test or a write.
        {0x306, 255, n, Argb(0xFF, 0x10, 0x20, 0x30), Argb(0x00, 0x40, 0x40, 0x40), 0, 0, 0x7F000001u, Argb(0xFE, 0x4F, 0x5F, 0x6F), 0},
    };
    for (const PixelCase& c : cases) RunPixelCase(c);
    // Rows 8 and 1 side by side.
    RunPairCase({0x206, 255, n, 0, {Argb(0, 0xFF, 0xFF, 0xFF), Argb(0xFF, 0x10, 0x20, 0x30)},
                 {Argb(0, 0x10, 0x20, 0x30), Argb(0, 0x40, 0x40, 0x40)}, {0, 0}, {0, 0},
                 {Argb(0, 0x10, 0x20, 0x30), Argb(0xFE, 0x4F, 0x5F, 0x6F)}, {0, 0}});
}

// The global alpha scales the sum's alpha first: a = (a * (g + 1)) >> 8.
TEST(Sse2AddBlendTest, GlobalAlphaRows) {
    const uint32_t s = Argb(255, 16, 32, 48), d = Argb(0, 64, 64, 64);
    const PixelCase cases[] = {
        {0x216, 0, n, s, d, 0, 0, 0, d, 0},
        {0x216, 0, n, 0xFFFFFFFFu, Argb(9, 8, 7, 6), 0, 0, 0, Argb(9, 8, 7, 6), 0},
        {0x216, 77, n, Argb(0, 255, 255, 255), Argb(0, 18, 52, 86), 0, 0, 0, Argb(0, 18, 52, 86), 0},
        {0x216, 128, n, s, d, 0, 0, 0, Argb(127, 72, 80, 88), 0},
        {0x216, 254, n, 0xFFFFFFFFu, 0, 0, 0, 0, Argb(253, 253, 253, 253), 0},
        {0x216, 254, n, 0xFFFFFFFFu, Argb(255, 0, 0, 0), 0, 0, 0, Argb(255, 253, 253, 253), 0},
        {0x216, 100, n, Argb(64, 128, 128, 128), Argb(64, 64, 64, 64), 0, 0, 0, Argb(76, 89, 89, 89), 0},
        {0x216, 1, n, Argb(1, 1, 1, 1), Argb(254, 254, 254, 254), 0, 0, 0, Argb(254, 254, 254, 254), 0},
        {0x316, 128, n, s, d, 0, 0, 0x00000005u, Argb(127, 72, 80, 88), 0},
    };
    for (const PixelCase& c : cases) RunPixelCase(c);
    RunPairCase({0x216, 128, n, 0, {s, Argb(0, 255, 255, 255)}, {d, Argb(0, 18, 52, 86)}, {0, 0}, {0, 0},
                 {Argb(127, 72, 80, 88), Argb(0, 18, 52, 86)}, {0, 0}});
}

// The colour multiplier on the source before the sum, with and without the global alpha.
TEST(Sse2AddBlendTest, ColourRows) {
    const PixelCase cases[] = {
        {0x226, 255, 0x80808080u, 0xFFFFFFFFu, 0, 0, 0, 0, 0xFEFEFEFEu, 0},
        {0x226, 255, 0x20202020u, Bgra(128, 128, 128, 255), 0, 0, 0, 0, Bgra(31, 31, 31, 63), 0},
        {0x226, 255, 0x00404040u, Bgra(128, 128, 128, 255), 0, 0, 0, 0, 0, 0},
        {0x226, 255, 0x80808080u, Bgra(48, 32, 16, 0), Bgra(0, 0, 0, 255), 0, 0, 0, Bgra(95, 63, 31, 255), 0},
        {0x236, 0, 0x80808080u, 0xFFFFFFFFu, Bgra(1, 2, 3, 4), 0, 0, 0, Bgra(1, 2, 3, 4), 0},
        {0x236, 127, 0x20202020u, Bgra(128, 128, 128, 255), 0, 0, 0, 0, Bgra(15, 15, 15, 31), 0},
        {0x236, 127, 0x80808080u, 0xFFFFFFFFu, 0, 0, 0, 0, Bgra(126, 126, 126, 126), 0},
        {0x236, 254, 0x80808080u, 0xFFFFFFFFu, 0, 0, 0, 0, Bgra(253, 253, 253, 253), 0},
        {0x236, 100, 0x80808080u, Bgra(48, 32, 16, 0), Bgra(0, 0, 0, 255), 0, 0, 0, Bgra(37, 25, 12, 255), 0},
    };
    for (const PixelCase& c : cases) RunPixelCase(c);
}

// Source depth planes: a source behind weighs the sum by the destination's see-through byte,
// truncating after the global alpha; a test-and-write kernel keeps the word wherever the source
// lies behind, a write-only one writes wherever the weight is not 0.
TEST(Sse2AddBlendTest, SourceDepthRows) {
    const uint32_t s = Argb(0xFF, 0x10, 0x20, 0x30), d = Argb(0x00, 0x40, 0x40, 0x40);
    const uint32_t full = Argb(0xFE, 0x4F, 0x5F, 0x6F), half = Argb(0x7E, 0x47, 0x4F, 0x57);
    const uint32_t clear = Argb(0x00, 0x10, 0x20, 0x30);
    const PixelCase cases[] = {
        {0x246, 255, n, s, d, 0x00000100u, 0x00000200u, 0, full, 0x00000200u},
        {0x246, 255, n, s, d, 0x00000200u, 0x00000200u, 0, full, 0x00000200u},
        {0x246, 255, n, s, d, 0x00000300u, 0x00000200u, 0, d, 0x00000200u},
        {0x246, 255, n, s, d, 0x00000300u, 0x7F000200u, 0, half, 0x7F000200u},
        {0x246, 255, n, s, d, 0xFF000300u, 0x7F000200u, 0, half, 0x7F000200u},
        {0x246, 255, n, s, d, 0x00000300u, 0xFF000200u, 0, full, 0xFF000200u},
        {0x256, 0x7F, n, s, d, 0x00000300u, 0x80000200u, 0, Argb(0x3E, 0x43, 0x47, 0x4B), 0x80000200u},
        {0x256, 0x7F, n, s, d, 0x00000100u, 0x80000200u, 0, half, 0x80000200u},
        {0x266, 255, Argb(0x40, 0x80, 0x40, 0x20), s, d, 0x00000100u, 0x00000200u, 0, Argb(0xFE, 0x5F, 0x5F, 0x57), 0x00000200u},
        {0x266, 255, Argb(0x40, 0x80, 0x40, 0x40), Argb(0xFF, 0x90, 0x20, 0x30), d, 0x00000100u, 0x00000200u, 0,
         Argb(0xFE, 0xFE, 0x5F, 0x6F), 0x00000200u},
        {0x286, 255, n, s, d, 0x12000300u, 0x7F000200u, 0, full, 0x12000300u},
        {0x286, 255, n, clear, d, 0x12000300u, 0x7F000200u, 0, d, 0x7F000200u},
        {0x296, 0x00, n, s, d, 0x12000300u, 0x7F000200u, 0, d, 0x7F000200u},
        {0x296, 0xFE, n, Argb(0x01, 0x10, 0x20, 0x30), d, 0x12000300u, 0x7F000200u, 0, d, 0x7F000200u},
        {0x2A6, 255, Argb(0x00, 0x40, 0x40, 0x40), Argb(0x80, 0x10, 0x20, 0x30), d, 0x12000300u, 0x7F000200u, 0, d, 0x7F000200u},
        {0x2C6, 255, n, s, d, 0x12000100u, 0x7F000200u, 0, full, 0x12000100u},
        {0x2C6, 255, n, s, d, 0x12000300u, 0xFF000200u, 0, full, 0xFF000200u},
        {0x2C6, 255, n, s, d, 0x12000300u, 0x7F000200u, 0, half, 0x7F000200u},
        {0x2C6, 255, n, clear, d, 0x12000100u, 0x7F000200u, 0, d, 0x7F000200u},
        {0x2D6, 0x7F, n, s, d, 0x00000300u, 0x80000200u, 0, Argb(0x3E, 0x43, 0x47, 0x4B), 0x80000200u},
        // The remaining flag combinations: colour with write, colour with test and write, and
        // all four flags.
        {0x2B6, 0x7F, Argb(0x40, 0x80, 0x40, 0x20), s, d, 0x00000300u, 0x7F000200u, 0, Argb(0x7E, 0x4F, 0x4F, 0x4B), 0x00000300u},
        {0x2E6, 255, Argb(0x40, 0x80, 0x40, 0x20), s, d, 0x00000300u, 0x7F000200u, 0, Argb(0x7E, 0x4F, 0x4F, 0x4B), 0x7F000200u},
        {0x2F6, 0x7F, Argb(0x40, 0x80, 0x40, 0x20), s, d, 0x00000100u, 0x7F000200u, 0, Argb(0x7E, 0x4F, 0x4F, 0x4B), 0x00000100u},
        {0x276, 0x7F, Argb(0x40, 0x80, 0x40, 0x20), s, d, 0x00000300u, 0x80000200u, 0, Argb(0x3E, 0x47, 0x47, 0x45), 0x80000200u},
    };
    for (const PixelCase& c : cases) RunPixelCase(c);
    // Rows 11 and 12 side by side.
    RunPairCase({0x286, 255, n, 0, {s, clear}, {d, d}, {0x12000300u, 0x12000300u}, {0x7F000200u, 0x7F000200u},
                 {full, d}, {0x12000300u, 0x7F000200u}});
}

// A constant depth is compared whole and signed: from 2^24 to 2^31 - 1 it lies behind every
// pixel (weighed by the see-through byte, no depth write with the test), from 2^31 in front of
// all; it is written whole.
TEST(Sse2AddBlendTest, ConstantDepthRows) {
    const uint32_t s = Bgra(128, 128, 128, 255), pass = Bgra(127, 127, 127, 254), behind = Bgra(63, 63, 63, 126);
    const uint32_t see127 = DepthWord(127, 16);
    const PixelCase cases[] = {
        {0x346, 255, n, s, 0, 0, DepthWord(0, 32), 32, pass, DepthWord(0, 32)},
        {0x346, 255, n, s, 0, 0, see127, 32, behind, see127},
        {0x3C6, 255, n, s, 0, 0, DepthWord(0, 32), 32, pass, 32},
        {0x3C6, 255, n, s, 0, 0, see127, 32, behind, see127},
        {0x356, 127, n, s, 0, 0, see127, 32, Bgra(31, 31, 31, 62), see127},
        {0x346, 255, n, s, 0, 0, DepthWord(0, 31), 32, 0, DepthWord(0, 31)},
        {0x346, 255, n, s, 0, 0, DepthWord(255, 31), 32, pass, DepthWord(255, 31)},
        {0x3C6, 255, n, s, 0, 0, DepthWord(255, 31), 32, pass, DepthWord(255, 31)},
        {0x386, 255, n, s, 0, 0, DepthWord(0, 1), 32, pass, 32},
        {0x386, 255, n, Bgra(9, 9, 9, 0), Bgra(1, 2, 3, 0), 0, DepthWord(5, 1), 32, Bgra(1, 2, 3, 0), DepthWord(5, 1)},
        {0x396, 20, n, Bgra(100, 100, 100, 10), Bgra(1, 2, 3, 0), 0, DepthWord(5, 1), 32, Bgra(1, 2, 3, 0), DepthWord(5, 1)},
        {0x396, 30, n, Bgra(100, 100, 100, 10), Bgra(1, 2, 3, 0), 0, DepthWord(5, 1), 32, Bgra(1, 2, 3, 0), 32},
        {0x396, 0, n, s, Bgra(1, 2, 3, 4), 0, DepthWord(5, 1), 32, Bgra(1, 2, 3, 4), DepthWord(5, 1)},
        {0x3D6, 0, n, s, Bgra(1, 2, 3, 4), 0, DepthWord(5, 64), 32, Bgra(1, 2, 3, 4), DepthWord(5, 64)},
        // The edges of the signed compare: 2^24 - 1 in front of the farthest key, 2^24 and
        // 2^31 - 1 behind every key, 2^31 in front of every key.
        {0x3C6, 255, n, s, 0, 0, DepthWord(127, 0xFFFFFF), 0x00FFFFFFu, pass, 0x00FFFFFFu},
        {0x3C6, 255, n, s, 0, 0, DepthWord(127, 0xFFFFFF), 0x01000000u, behind, DepthWord(127, 0xFFFFFF)},
        {0x3C6, 255, n, s, 0, 0, DepthWord(0, 0xFFFFFF), 0x7FFFFFFFu, 0, DepthWord(0, 0xFFFFFF)},
        {0x3C6, 255, n, s, 0, 0, DepthWord(0, 0), 0x80000000u, pass, 0x80000000u},
        {0x346, 255, n, s, 0, 0, DepthWord(255, 0), 0x7FFFFFFFu, pass, DepthWord(255, 0)},
        {0x386, 255, n, s, 0, 0, DepthWord(0, 0), 0x7FFFFFFFu, pass, 0x7FFFFFFFu},
        {0x3F6, 127, 0x80808080u, Bgra(64, 64, 64, 128), 0, 0, DepthWord(0, 0), 0x80000000u, Bgra(63, 63, 63, 126), 0x80000000u},
        {0x3E6, 255, 0x20202020u, s, 0, 0, DepthWord(255, 0x10), 0x01000010u, Bgra(31, 31, 31, 63), DepthWord(255, 0x10)},
        {0x3A6, 255, 0x20202020u, s, 0, 0, DepthWord(255, 0x10), 0x01000010u, Bgra(31, 31, 31, 63), 0x01000010u},
        {0x3B6, 127, 0x20202020u, s, 0, 0, DepthWord(255, 0x10), 0x10, Bgra(15, 15, 15, 31), 0x10},
        {0x376, 127, 0x20202020u, s, 0, 0, DepthWord(0, 0x10), 0x11, 0, DepthWord(0, 0x10)},
        {0x366, 255, 0x20202020u, s, 0, 0, DepthWord(0, 0x10), 0x10, Bgra(31, 31, 31, 63), DepthWord(0, 0x10)},
    };
    for (const PixelCase& c : cases) RunPixelCase(c);
}

// A constant below 2^24 written by one draw carries a see-through byte of 0: a later draw that
// lies behind leaves those pixels as they are.
TEST(Sse2AddBlendTest, WrittenConstantHidesWhatLiesBehind) {
    GuardedAllocator alloc;
    CVexorSurface dst, src;
    ASSERT_TRUE(dst.CreateBuffer(&alloc, 8, 1, true));
    ASSERT_TRUE(src.CreateBuffer(&alloc, 8, 1, false));
    for (int32_t i = 0; i < 8; ++i) {
        src.pixels[i] = Bgra(128, 128, 128, 255);
        dst.pixels[i] = 0;
        dst.depthPlane[i] = DepthWord(255, 0x100);
    }
    RefRequest r;
    r.sw = r.dw = 8;
    r.sh = r.dh = 1;
    r.constDepth = 0x80;
    RunKernelAt(0x3C6, &dst, &src, r);
    const std::vector<uint32_t> drawn(dst.pixels, dst.pixels + 8);
    EXPECT_EQ(drawn, std::vector<uint32_t>(8, Bgra(127, 127, 127, 254)));
    EXPECT_EQ(Columns(dst.depthPlane, 0, 8), std::vector<uint32_t>(8, 0x80u));
    r.constDepth = 0x81;
    RunKernelAt(0x346, &dst, &src, r);
    EXPECT_EQ(Columns(dst.pixels, 0, 8), drawn);
    EXPECT_EQ(Columns(dst.depthPlane, 0, 8), std::vector<uint32_t>(8, 0x80u));
}

// The subtractive blend: the difference weighed by its own alpha; a = 255 gives the difference
// exactly.
TEST(Sse2SubtractBlendTest, Rows) {
    const uint32_t d = Bgra(200, 100, 50, 255);
    const uint32_t dialogColour = 0x00404040u;  // the colour multiplier of the plan dialogs' blend
    const PixelCase cases[] = {
        {0x20A, 255, n, Bgra(30, 120, 10, 0), d, 0, 0, 0, Bgra(170, 0, 40, 255), 0},
        {0x20A, 255, n, Bgra(30, 120, 10, 255), d, 0, 0, 0, d, 0},
        {0x20A, 255, n, Bgra(100, 100, 100, 127), Bgra(200, 50, 100, 255), 0, 0, 0, Bgra(150, 25, 50, 191), 0},
        {0x20A, 255, n, Bgra(40, 40, 40, 55), Bgra(200, 200, 200, 255), 0, 0, 0, Bgra(168, 168, 168, 212), 0},
        {0x20A, 255, n, Bgra(0, 0, 0, 100), Bgra(200, 100, 50, 200), 0, 0, 0, Bgra(200, 100, 50, 160), 0},
        {0x20A, 255, n, Bgra(1, 2, 3, 0), Bgra(10, 20, 30, 0), 0, 0, 0, Bgra(10, 20, 30, 0), 0},
        {0x30A, 255, n, Bgra(100, 100, 100, 127), Bgra(200, 50, 100, 255), 0, 0, 9, Bgra(150, 25, 50, 191), 0},
        // Global alpha.
        {0x21A, 127, n, Bgra(50, 150, 50, 55), d, 0, 0, 0, Bgra(180, 60, 30, 233), 0},
        {0x21A, 0, n, Bgra(50, 150, 50, 0), d, 0, 0, 0, d, 0},
        // Global alpha and colour multiplier.
        {0x23A, 128, Bgra(0x80, 0x40, 0x20, 0x40), Bgra(128, 128, 128, 0), d, 0, 0, 0, Bgra(100, 50, 25, 255), 0},
        {0x23A, 254, Bgra(0x80, 0x40, 0x20, 0x40), Bgra(128, 128, 128, 0), d, 0, 0, 0, Bgra(1, 0, 0, 255), 0},
        {0x23A, 0, Bgra(0x80, 0x40, 0x20, 0x40), Bgra(128, 128, 128, 0), d, 0, 0, 0, d, 0},
        {0x23A, 200, 0, Bgra(128, 128, 128, 0), d, 0, 0, 0, d, 0},
        {0x23A, 200, Bgra(0x80, 0x40, 0x20, 0x40), Bgra(128, 128, 128, 255), Bgra(10, 20, 30, 200), 0, 0, 0, Bgra(10, 20, 30, 200), 0},
        {0x23A, 128, dialogColour, Bgra(40, 80, 120, 200), d, 0, 0, 0, Bgra(180, 60, 25, 255), 0},
        {0x33A, 128, dialogColour, Bgra(40, 80, 120, 200), d, 0, 0, 0x7F000000u, Bgra(180, 60, 25, 255), 0},
        // Colour multiplier alone.
        {0x22A, 255, Bgra(0x40, 0x20, 0x80, 0x40), Bgra(100, 100, 100, 128), d, 0, 0, 0, Bgra(150, 75, 25, 191), 0},
        {0x22A, 255, 0, Bgra(100, 100, 100, 128), d, 0, 0, 0, d, 0},
        {0x22A, 255, Bgra(0x40, 0x40, 0x40, 0), Bgra(100, 100, 100, 128), Bgra(200, 100, 50, 128), 0, 0, 0,
         Bgra(150, 50, 25, 128), 0},
    };
    for (const PixelCase& c : cases) RunPixelCase(c);
}

// Source depth planes and constant depths with the subtractive blend.
TEST(Sse2SubtractBlendTest, DepthRows) {
    const uint32_t d = Bgra(200, 100, 50, 255), s = Bgra(100, 100, 100, 128);
    const uint32_t full = Bgra(150, 50, 25, 191), half = Bgra(175, 75, 37, 223), quarter = Bgra(187, 87, 43, 239);
    const uint32_t zd = DepthWord(127, 2048), front = DepthWord(51, 1024), equal = DepthWord(0, 2048);
    const uint32_t behind = DepthWord(0, 4096);
    const PixelCase cases[] = {
        {0x24A, 255, n, s, d, front, zd, 0, full, zd},
        {0x2CA, 255, n, s, d, front, zd, 0, full, front},
        {0x24A, 255, n, s, d, equal, zd, 0, full, zd},
        {0x2CA, 255, n, s, d, equal, zd, 0, full, equal},
        {0x24A, 255, n, s, d, behind, zd, 0, half, zd},
        {0x2CA, 255, n, s, d, behind, zd, 0, half, zd},
        {0x2CA, 255, n, s, d, behind, DepthWord(0, 2048), 0, d, DepthWord(0, 2048)},
        {0x2CA, 255, n, s, d, behind, DepthWord(255, 2048), 0, full, DepthWord(255, 2048)},
        {0x28A, 255, n, s, d, behind, zd, 0, full, behind},
        {0x25A, 127, n, s, d, behind, zd, 0, quarter, zd},
        {0x2DA, 127, n, s, d, behind, zd, 0, quarter, zd},
        // The source word's top byte takes no part in the test.
        {0x2CA, 255, n, s, d, DepthWord(255, 5), DepthWord(127, 4), 0, half, DepthWord(127, 4)},
        {0x2CA, 255, n, s, d, DepthWord(0, 3), DepthWord(127, 4), 0, full, DepthWord(0, 3)},
        // Weight 0 from the difference alpha or the depth factor leaves pixel and word.
        {0x28A, 255, n, Bgra(1, 1, 1, 255), d, behind, zd, 0, d, zd},
        {0x2CA, 255, n, Bgra(100, 100, 100, 254), d, behind, DepthWord(1, 2048), 0, d, DepthWord(1, 2048)},
        // Colour multiplier with a test and a write.
        {0x2EA, 255, Bgra(0x40, 0x20, 0x80, 0x40), s, d, front, zd, 0, Bgra(150, 75, 25, 191), front},
        {0x2FA, 127, Bgra(0x40, 0x20, 0x80, 0x40), s, d, behind, zd, 0, Bgra(187, 93, 43, 239), zd},
        {0x2AA, 255, 0, s, d, behind, zd, 0, d, behind},
        {0x2BA, 0, n, s, d, behind, zd, 0, d, zd},
        {0x26A, 255, Bgra(0x40, 0x20, 0x80, 0x40), s, d, behind, zd, 0, Bgra(175, 87, 37, 223), zd},
        {0x27A, 127, Bgra(0x40, 0x20, 0x80, 0x40), s, d, front, zd, 0, Bgra(175, 87, 37, 223), zd},
        {0x29A, 127, n, s, d, behind, zd, 0, half, behind},
    };
    for (const PixelCase& c : cases) RunPixelCase(c);

    // A constant depth against a word of see-through byte 64 and key 1280.
    const uint32_t z = DepthWord(64, 1280);
    const PixelCase constant[] = {
        {0x3CA, 255, n, s, d, 0, z, 1024, full, 1024},
        {0x3CA, 255, n, s, d, 0, z, 1280, full, 1280},
        {0x3CA, 255, n, s, d, 0, z, 1536, quarter, z},
        {0x3CA, 255, n, s, d, 0, z, 16777216u + 1024u, quarter, z},
        {0x3CA, 255, n, s, d, 0, z, 2147483648u + 1536u, full, 2147483648u + 1536u},
        {0x38A, 255, n, s, d, 0, z, 1536, full, 1536},
        {0x34A, 255, n, s, d, 0, z, 1536, quarter, z},
        {0x34A, 255, n, s, d, 0, DepthWord(0, 1280), 1281, d, DepthWord(0, 1280)},
        {0x3CA, 255, n, s, d, 0, DepthWord(255, 1280), 1281, full, DepthWord(255, 1280)},
        {0x34A, 255, n, Bgra(0, 0, 0, 0), d, 0, DepthWord(63, 1280), 1281, Bgra(200, 100, 50, 255), DepthWord(63, 1280)},
        {0x34A, 255, n, Bgra(100, 100, 100, 0), d, 0, DepthWord(63, 1280), 1281, Bgra(175, 75, 37, 255), DepthWord(63, 1280)},
        {0x3CA, 255, n, s, d, 0, DepthWord(0, 0xFFFFFF), 0x00FFFFFFu, full, 0x00FFFFFFu},
        {0x3CA, 255, n, s, d, 0, DepthWord(0, 0xFFFFFF), 0x01000000u, d, DepthWord(0, 0xFFFFFF)},
        {0x3CA, 255, n, s, d, 0, DepthWord(255, 0xFFFFFF), 0x7FFFFFFFu, full, DepthWord(255, 0xFFFFFF)},
        {0x3CA, 255, n, s, d, 0, DepthWord(0, 0), 0x80000000u, full, 0x80000000u},
        {0x3DA, 0, n, s, d, 0, z, 1024, d, z},
        {0x3EA, 255, Bgra(0x40, 0x20, 0x80, 0x40), s, d, 0, z, 1024, Bgra(150, 75, 25, 191), 1024},
        {0x3FA, 127, Bgra(0x40, 0x20, 0x80, 0x40), s, d, 0, z, 1536, Bgra(194, 97, 47, 247), z},
        {0x3AA, 255, Bgra(0x40, 0x20, 0x80, 0x40), s, d, 0, z, 0x7F000000u, Bgra(150, 75, 25, 191), 0x7F000000u},
        {0x3BA, 127, n, s, d, 0, z, 1536, half, 1536},
        {0x36A, 255, Bgra(0x40, 0x20, 0x80, 0x40), s, d, 0, z, 1536, Bgra(187, 93, 43, 239), z},
        {0x37A, 127, n, s, d, 0, z, 1280, half, z},
        {0x35A, 127, n, s, d, 0, z, 1536, Bgra(194, 94, 47, 247), z},
    };
    for (const PixelCase& c : constant) RunPixelCase(c);
    RunPairCase({0x3CA, 255, n, 1536, {s, s}, {d, d}, {0, 0}, {z, DepthWord(64, 1536)}, {quarter, full}, {z, 1536}});
}

// Within one row of one surface: each group reads all its pixels before it writes, in the order
// of the groups (pairs, with a single first where the destination starts 4 or 12 bytes past a
// 16-byte boundary). The expected rows follow the model's pixel rule group by group.
TEST(Sse2BlendOverlapTest, SameRowOrders) {
    struct Case {
        uint32_t index;
        int32_t from, to, width;
        std::vector<std::vector<int>> groups;  // destination offsets of each group, in order
    };
    const Case cases[] = {
        // One right, the destination on a 16-byte boundary: pairs (0, 1), (2, 3).
        {0x206, 3, 4, 4, {{0, 1}, {2, 3}}},
        {0x20A, 3, 4, 4, {{0, 1}, {2, 3}}},
        // One right, 4 bytes past a boundary: 0 alone, the pair (1, 2), 3 alone.
        {0x206, 0, 1, 4, {{0}, {1, 2}, {3}}},
        {0x2CA, 0, 1, 4, {{0}, {1, 2}, {3}}},
        // Two right: every source pixel from the second on has been written before it is read.
        {0x216, 2, 4, 8, {{0, 1}, {2, 3}, {4, 5}, {6, 7}}},
        {0x23A, 2, 4, 8, {{0, 1}, {2, 3}, {4, 5}, {6, 7}}},
        // Left of the source: as from an untouched copy.
        {0x206, 5, 4, 9, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8}}},
        {0x2EA, 5, 3, 9, {{0}, {1, 2}, {3, 4}, {5, 6}, {7, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.index) + " from " + std::to_string(c.from) + " to " + std::to_string(c.to));
        OneRowSurface row(true);
        std::vector<uint32_t> p(16), z(16);
        for (uint32_t i = 0; i < 16; ++i) {
            p[i] = 0x80F0E0D0u - 0x0B070D03u * i;
            z[i] = DepthWord(i * 17, 0x100 + (i % 3) * 0x80);
            row.s.pixels[i] = p[i];
            row.s.depthPlane[i] = z[i];
        }
        RefRequest r;
        r.alpha = (c.index & kBlitAlphaBit) ? 200 : 255;
        r.colour = (c.index & kBlitColourBit) ? 0x30405060u : kNeutralColour;
        std::vector<uint32_t> ep = p, ez = z;
        for (const std::vector<int>& g : c.groups) {
            uint32_t s[2], zs[2], d[2], zd[2];
            for (size_t i = 0; i < g.size(); ++i) {  // the group's reads
                s[i] = ep[static_cast<size_t>(c.from + g[i])];
                zs[i] = ez[static_cast<size_t>(c.from + g[i])];
                d[i] = ep[static_cast<size_t>(c.to + g[i])];
                zd[i] = ez[static_cast<size_t>(c.to + g[i])];
            }
            for (size_t i = 0; i < g.size(); ++i) {
                RefPixelSse2(c.index, r, s[i], zs[i], d[i], zd[i]);
                ep[static_cast<size_t>(c.to + g[i])] = d[i];
                ez[static_cast<size_t>(c.to + g[i])] = zd[i];
            }
        }
        RefRequest q = r;
        q.sx = c.from;
        q.dx = c.to;
        q.sw = q.dw = c.width;
        q.sh = q.dh = 1;
        RunKernelAt(c.index, &row.s, &row.s, q);
        EXPECT_EQ(Columns(row.s.pixels, 0, 16), ep);
        EXPECT_EQ(Columns(row.s.depthPlane, 0, 16), ez);
        // Left of the source the row equals a blit from an untouched copy.
        if (c.to < c.from) {
            GuardedAllocator alloc;
            CVexorSurface copy, dst;
            ASSERT_TRUE(copy.CreateBuffer(&alloc, 16, 1, true));
            ASSERT_TRUE(dst.CreateBuffer(&alloc, 16, 1, true));
            for (uint32_t i = 0; i < 16; ++i) {
                copy.pixels[i] = dst.pixels[i] = p[i];
                copy.depthPlane[i] = dst.depthPlane[i] = z[i];
            }
            RunKernelAt(c.index, &dst, &copy, q);
            EXPECT_EQ(Columns(dst.pixels, 0, 16), ep);
        }
    }
}

// The constants at the edges of the signed compare, with every constant-depth kernel of both
// operators, on page-guarded surfaces: runs that end at the last column of the last row or start
// at the first of the first, against the model.
TEST(Sse2BlendBadInputTest, ConstantDepthEdgesOnPageGuardedSurfaces) {
    if (!GuardedAllocator::PageGuardsAvailable()) GTEST_SKIP() << "no memory protection here";
    std::mt19937 rng(43);
    for (uint32_t op : {6u, 10u}) {
        for (uint32_t index : Sse2Kernels(op)) {
            if ((index & kBlitConstDepthBit) == 0 || !UsesDepth(index)) continue;
            for (uint32_t k : {0x00FFFFFFu, 0x01000000u, 0x7FFFFFFFu, 0x80000000u}) {
                SCOPED_TRACE(Hex(index) + " K " + Hex(k));
                for (auto mode : {GuardedAllocator::PageGuard::AfterEnd, GuardedAllocator::PageGuard::BeforeStart}) {
                    GuardedAllocator alloc;
                    alloc.SetPageGuard(mode);
                    CVexorSurface dst, src;
                    ASSERT_TRUE(dst.CreateBuffer(&alloc, 40, 3, true));
                    ASSERT_TRUE(src.CreateBuffer(&alloc, 40, 3, false));
                    const bool atEnd = mode == GuardedAllocator::PageGuard::AfterEnd;
                    for (int32_t n : {1, 2, 3, 4, 7, 37, 40}) {
                        for (int32_t other = 0; other < 4; ++other) {
                            Fill(dst, rng);
                            Fill(src, rng);
                            // Keys at both ends of the 24-bit range beside the usual ones.
                            for (int32_t i = 0; i < 120; i += 3) dst.depthPlane[i] = (dst.depthPlane[i] & 0xFF000000u) | 0xFFFFFFu;
                            for (int32_t i = 1; i < 120; i += 5) dst.depthPlane[i] &= 0xFF000000u;
                            RefRequest r = RequestFor(index, rng);
                            r.constDepth = k;
                            r.sw = r.dw = n;
                            r.sh = r.dh = 1;
                            r.sx = atEnd ? 40 - n : 0;
                            r.sy = r.dy = atEnd ? 2 : 0;
                            r.dx = other == 0 ? (atEnd ? 40 - n : 0) : std::min(other, 40 - n);
                            ExpectModel(index, r, dst, src);
                            if (HasFatalFailure()) return;
                        }
                    }
                }
            }
        }
    }
}
