// The SSE2 scaled kernels of the opaque copy, the per-pixel alpha blend, the saturating add and
// the saturating subtract: the scaled frame's
// clip (the source's leading cut counted unscaled), worked rows of the bilinear and nearest
// kernels, the vector bilinear sampler against the four-weight sum, the relation to the plain
// kernels, and extreme requests on page-guarded surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/kernels/BlitIndex.h"
#include "graphics/kernels/ScaledSse2.h"
#include "tests/graphics/kernels/ExtremeRequests.h"
#include "tests/graphics/kernels/KernelTestSupport.h"
#include "tests/graphics/kernels/Sse2TestSupport.h"

namespace {

constexpr uint32_t kBilinearCopy = 0x600, kNearestCopy = 0xA00, kBilinearBlend = 0x602;

using sse2test::Hex;
using sse2test::UsesDepth;

// Per byte: a op b with op given per byte value.
template <class F>
uint32_t PerByte(uint32_t a, uint32_t b, F f) {
    uint32_t out = 0;
    for (int n = 0; n < 4; ++n) out |= (f((a >> (8 * n)) & 0xFFu, (b >> (8 * n)) & 0xFFu) & 0xFFu) << (8 * n);
    return out;
}
uint32_t Quarter(uint32_t a, uint32_t b) { return PerByte(a, b, [](uint32_t x, uint32_t y) { return (3 * x + y) / 4; }); }
uint32_t Half(uint32_t a, uint32_t b) { return PerByte(a, b, [](uint32_t x, uint32_t y) { return (x + y) / 2; }); }
// One axis of the filter: ((128 - f) * a + f * b) / 128 per byte.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t f) {
    return PerByte(a, b, [f](uint32_t x, uint32_t y) { return ((128 - f) * x + f * y) / 128; });
}
// The SSE2 blend of an opaque sample over d: (s * 255 + d) / 256 per byte.
uint32_t OverOpaque(uint32_t s, uint32_t d) { return PerByte(s, d, [](uint32_t x, uint32_t y) { return (x * 255 + y) / 256; }); }

// Source and destination surfaces with guard zones; the source's pixels are distinct opaque
// values, the destination is filled with one marker.
struct Pair {
    GuardedAllocator alloc;
    CVexorSurface src, dst;
    static constexpr uint32_t kMarker = 0x5A5A5A5Au;
    Pair(int32_t sw, int32_t sh, int32_t dw, int32_t dh, bool depth = false) {
        EXPECT_TRUE(src.CreateBuffer(&alloc, sw, sh, depth));
        EXPECT_TRUE(dst.CreateBuffer(&alloc, dw, dh, depth));
        for (int32_t i = 0; i < src.pitch * src.height; ++i)
            src.pixels[i] = 0xFF000000u | ((static_cast<uint32_t>(i) * 0x2F1B37u + 0x103050u) & 0x00FFFFFFu);
        for (int32_t i = 0; i < dst.pitch * dst.height; ++i) dst.pixels[i] = kMarker;
    }
    uint32_t S(int32_t x, int32_t y = 0) const { return src.pixels[y * src.pitch + x]; }
    uint32_t D(int32_t x, int32_t y = 0) const { return dst.pixels[y * dst.pitch + x]; }
};

RefRequest Req(int32_t sx, int32_t sw, int32_t dx, int32_t dw, int32_t sy = 0, int32_t sh = 1, int32_t dy = 0, int32_t dh = 1) {
    RefRequest r;
    r.sx = sx, r.sw = sw, r.dx = dx, r.dw = dw;
    r.sy = sy, r.sh = sh, r.dy = dy, r.dh = dh;
    return r;
}

// ---------------------------------------------------------------------------------------
// Worked rows.

TEST(Sse2ScaledTest, BilinearCopyRows) {
    {  // four pixels to eight: the last one's right neighbour is clamped
        Pair p(4, 1, 8, 1);
        RunKernelAt(kBilinearCopy, &p.dst, &p.src, Req(0, 4, 0, 8));
        const uint32_t* s = p.src.pixels;
        EXPECT_EQ(Row(p.dst, 0), (std::vector<uint32_t>{s[0], Quarter(s[0], s[1]), Quarter(s[1], s[0]), Quarter(s[1], s[2]),
                                                         Quarter(s[2], s[1]), Quarter(s[2], s[3]), Quarter(s[3], s[2]), s[3]}));
    }
    {  // a column of two to four rows
        Pair p(4, 2, 4, 4);
        RunKernelAt(kBilinearCopy, &p.dst, &p.src, Req(0, 1, 0, 1, 0, 2, 0, 4));
        const uint32_t a = p.S(0, 0), b = p.S(0, 1);
        EXPECT_EQ((std::vector<uint32_t>{p.D(0, 0), p.D(0, 1), p.D(0, 2), p.D(0, 3)}),
                  (std::vector<uint32_t>{a, Quarter(a, b), Quarter(b, a), b}));
    }
    {  // eight to four: the mean of each pair
        Pair p(8, 1, 4, 1);
        RunKernelAt(kBilinearCopy, &p.dst, &p.src, Req(0, 8, 0, 4));
        const uint32_t* s = p.src.pixels;
        EXPECT_EQ(Row(p.dst, 0), (std::vector<uint32_t>{Half(s[0], s[1]), Half(s[2], s[3]), Half(s[4], s[5]), Half(s[6], s[7])}));
    }
    {  // sx = -2: the cut of 2 is not scaled, columns 0 and 1 stay
        Pair p(4, 1, 8, 1);
        RunKernelAt(kBilinearCopy, &p.dst, &p.src, Req(-2, 4, 0, 8));
        const uint32_t* s = p.src.pixels;
        const uint32_t m = Pair::kMarker;
        EXPECT_EQ(Row(p.dst, 0), (std::vector<uint32_t>{m, m, s[0], s[0], s[0], Quarter(s[0], s[1]), Quarter(s[1], s[0]), Quarter(s[1], s[2])}));
    }
    {  // mirrored source: sw = -4 from sx = 6 reads columns 5, 4, 3, 2
        Pair p(8, 1, 4, 1);
        RunKernelAt(kBilinearCopy, &p.dst, &p.src, Req(6, -4, 0, 4));
        EXPECT_EQ(Row(p.dst, 0), (std::vector<uint32_t>{p.S(5), p.S(4), p.S(3), p.S(2)}));
    }
    {  // the colour multiplier after the filter; products from 255 x 64 up give 255
        Pair p(4, 1, 4, 1);
        p.src.pixels[0] = Bgra(0x20, 0x40, 0x80, 0xFF);
        p.src.pixels[1] = Bgra(0xFF, 200, 3, 0x80);
        RefRequest r = Req(0, 2, 0, 2);
        r.colour = Bgra(0x80, 0x80, 0x40, 0);
        RunKernelAt(kBilinearCopy | kBlitColourBit, &p.dst, &p.src, r);
        EXPECT_EQ(p.D(0), Bgra(0x40, 0x80, 0x80, 0));
        EXPECT_EQ(p.D(1), Bgra(0xFF, 0xFF, 3, 0));
    }
    {  // a uniform source depth samples as itself with its low byte cleared
        Pair p(4, 2, 8, 3, true);
        for (int32_t i = 0; i < 8; ++i) p.src.depthPlane[i] = 0x7F123456u;
        RunKernelAt(kBilinearCopy | kBlitDepthWriteBit, &p.dst, &p.src, Req(0, 4, 0, 8, 0, 2, 0, 3));
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(Zw(p.dst, x, y), 0x7F123400u) << x << "," << y;
    }
}

TEST(Sse2ScaledTest, NearestCopyRows) {
    struct Case {
        int32_t srcPitch, sx, sw, dw;
        std::vector<int32_t> columns;  // source column of each destination column; -1 untouched
    };
    const Case cases[] = {
        {4, 0, 4, 8, {0, 0, 0, 1, 1, 2, 2, 3}},
        {8, 2, 4, 8, {1, 2, 2, 3, 3, 4, 4, 5}},
        {4, 0, 3, 7, {0, 0, 0, 0, 1, 1, 2}},  // step 28086: column 3 just short of source column 1
        {4, 3, 12, 4, {3, -1, -1, -1}},       // end cut 11 * 4 / 12 = 3; column 4 clamped to 3
        {4, -2, 4, 8, {-1, -1, 0, 0, 0, 0, 0, 1}},
        {8, 6, -4, 4, {5, 4, 3, 2}},
        {8, 8, -8, 8, {-1, 6, 5, 4, 3, 2, 1, 0}},  // mirrored from x = pitch: the first column is cut
    };
    for (const Case& c : cases) {
        const int32_t dw = static_cast<int32_t>(c.columns.size());
        Pair p(c.srcPitch, 1, dw, 1);
        RunKernelAt(kNearestCopy, &p.dst, &p.src, Req(c.sx, c.sw, 0, c.dw));
        std::vector<uint32_t> expect;
        for (int32_t col : c.columns) expect.push_back(col < 0 ? Pair::kMarker : p.S(col));
        EXPECT_EQ(std::vector<uint32_t>(p.dst.pixels, p.dst.pixels + dw), expect) << "sx " << c.sx << " sw " << c.sw << " dw " << c.dw;
    }
    // The bilinear frame clips and clamps alike: sx = 3, sw = 12, dw = 4 on pitch 4.
    Pair p(4, 1, 4, 1);
    RunKernelAt(kBilinearCopy, &p.dst, &p.src, Req(3, 12, 0, 4));
    EXPECT_EQ(Row(p.dst, 0), (std::vector<uint32_t>{p.S(3), Pair::kMarker, Pair::kMarker, Pair::kMarker}));
}

TEST(Sse2ScaledTest, BilinearBlendRows) {
    {  // enlarged x2: the first column reads sx - 1 and sx with fx = 96
        Pair p(8, 1, 8, 1);
        RunKernelAt(kBilinearBlend, &p.dst, &p.src, Req(2, 4, 0, 8));
        EXPECT_EQ(p.D(0), OverOpaque(Mix(p.S(1), p.S(2), 96), Pair::kMarker));
    }
    {  // three to four: (x0, fx) = (sx - 1, 112), (sx, 80), (sx + 1, 48), (sx + 2, 16)
        Pair p(8, 1, 4, 1);
        RunKernelAt(kBilinearBlend, &p.dst, &p.src, Req(1, 3, 0, 4));
        const uint32_t m = Pair::kMarker;
        EXPECT_EQ(Row(p.dst, 0), (std::vector<uint32_t>{OverOpaque(Mix(p.S(0), p.S(1), 112), m), OverOpaque(Mix(p.S(1), p.S(2), 80), m),
                                                         OverOpaque(Mix(p.S(2), p.S(3), 48), m), OverOpaque(Mix(p.S(3), p.S(4), 16), m)}));
    }
    {  // mirrored from sx = pitch: the first destination column is cut (the plain kernel draws it)
        for (uint32_t sse2 : {kBlitSse2Bit, 0u}) {
            Pair p(8, 1, 8, 1);
            RunKernelAt((kBilinearBlend & ~kBlitSse2Bit) | sse2, &p.dst, &p.src, Req(8, -8, 0, 8));
            if (sse2 != 0) {
                EXPECT_EQ(p.D(0), Pair::kMarker);
                for (int32_t i = 1; i < 8; ++i) EXPECT_EQ(p.D(i), OverOpaque(p.S(7 - i), Pair::kMarker)) << i;
            } else {
                EXPECT_EQ(p.D(0), p.S(7));
            }
        }
    }
    {  // srcX = -5 enlarged x2: five columns stay (the plain kernel leaves 5 * 20 / 10 = 10)
        for (uint32_t sse2 : {kBlitSse2Bit, 0u}) {
            Pair p(12, 1, 20, 1);
            RunKernelAt((kBilinearBlend & ~kBlitSse2Bit) | sse2, &p.dst, &p.src, Req(-5, 10, 0, 20));
            const int32_t kept = sse2 != 0 ? 5 : 10;
            for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(p.D(i) == Pair::kMarker, i < kept) << "column " << i << " sse2 " << sse2;
        }
    }
    {  // 29 rows to 3 over a source of 20: the cut 9 * 3 / 29 = 0 keeps row 2, which samples
       // beyond the source and takes its last row
        Pair p(4, 20, 4, 3);
        RunKernelAt(kBilinearBlend, &p.dst, &p.src, Req(0, 4, 0, 4, 0, 29, 0, 3));
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(p.D(x, 2), OverOpaque(p.S(x, 19), Pair::kMarker)) << x;
    }
    {  // depth words 0x1000 and 0x2000 reduced 2:1 sample as 0x1800, in both operators
        for (uint32_t index : {kBilinearBlend, kBilinearCopy}) {
            Pair p(4, 1, 4, 1, true);
            for (int32_t i = 0; i < 4; ++i) p.src.depthPlane[i] = i % 2 == 0 ? 0x1000u : 0x2000u;
            RunKernelAt(index | kBlitDepthWriteBit, &p.dst, &p.src, Req(0, 4, 0, 2));
            EXPECT_EQ(Zw(p.dst, 0, 0), 0x1800u) << Hex(index);
            EXPECT_EQ(Zw(p.dst, 1, 0), 0x1800u) << Hex(index);
        }
    }
}

// The saturating subtract, scaled: a row whose blue bytes are 0, 40, 80, 120 taken from white.
TEST(Sse2ScaledTest, SubtractRows) {
    auto blues = [](const CVexorSurface& s, int32_t n) {
        std::vector<uint32_t> v;
        for (int32_t i = 0; i < n; ++i) v.push_back(s.pixels[i] & 0xFFu);
        return v;
    };
    struct Case {
        uint32_t index;
        int32_t srcPitch, sx, sw, dw;
        std::vector<uint32_t> blue;  // blue byte of each destination column
    };
    const Case cases[] = {
        {0x608, 4, 0, 4, 8, {255, 245, 225, 205, 185, 165, 145, 135}},
        {0xA08, 4, 0, 4, 8, {255, 255, 255, 215, 215, 175, 175, 135}},
        {0x618, 4, 0, 4, 8, {255, 245, 225, 205, 185, 165, 145, 135}},
        {0x708, 4, 0, 4, 8, {255, 245, 225, 205, 185, 165, 145, 135}},
        {0x608, 8, 0, 8, 4, {255 - 15, 255 - 35, 255 - 55, 255 - 75}},
        {0xA08, 8, 0, 8, 4, {255 - 10, 255 - 30, 255 - 50, 255 - 70}},
        {0xA08, 4, 0, 10, 3, {255 - 40, 255 - 120, 255}},  // two columns: source 1 and 3 (clamped from 4)
        {0x608, 12, 9, -10, 10, {165, 175, 185, 195, 205, 215, 225, 235, 245, 245}},
        {0xA08, 12, 9, -10, 10, {165, 175, 185, 195, 205, 215, 225, 235, 245, 245}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.index) + " sx " + std::to_string(c.sx) + " sw " + std::to_string(c.sw) + " dw " + std::to_string(c.dw));
        const int32_t dw = static_cast<int32_t>(c.blue.size());
        Pair p(c.srcPitch, 2, dw, 1);
        for (int32_t i = 0; i < p.src.pitch * 2; ++i) p.src.pixels[i] = 0;
        // Blue 0, 40, 80, 120 on a source of pitch 4; 10, 20, 30, ... on the wider ones.
        for (int32_t i = 0; i < c.srcPitch; ++i)
            p.src.pixels[i] = c.srcPitch == 4 ? 40u * static_cast<uint32_t>(i) : 10u * static_cast<uint32_t>(i + 1);
        for (int32_t i = 0; i < p.dst.pitch; ++i) p.dst.pixels[i] = 0xFFFFFFFFu;
        RefRequest r = Req(c.sx, c.sw, 0, c.dw);
        r.constDepth = 0x1234;
        RunKernelAt(c.index, &p.dst, &p.src, r);
        EXPECT_EQ(blues(p.dst, dw), c.blue);
        for (int32_t i = 0; i < dw; ++i) EXPECT_EQ(p.D(i) >> 8, 0x00FFFFFFu) << "column " << i;
    }
}

// The saturating add, scaled. The destination is 0x0107C800 (alpha 1, red 7, green 200, blue
// 0) and the source's green bytes are 100, so every drawn pixel reads alpha 1, red 7, green 255
// and the sampled blue byte; untouched pixels keep green 200.
TEST(Sse2ScaledTest, AddRows) {
    constexpr uint32_t kDest = 0x0107C800u;
    struct Case {
        uint32_t index;
        int32_t srcPitch, sx, sw, dw;
        std::vector<uint32_t> source;  // blue bytes of the source row
        std::vector<int32_t> blue;     // blue byte of each destination column; -1 untouched
    };
    const Case cases[] = {
        {0x604, 4, 0, 4, 8, {0, 128, 0, 0}, {0, 32, 96, 96, 32, 0, 0, 0}},
        {0x734, 4, 0, 4, 8, {0, 128, 0, 0}, {0, 32, 96, 96, 32, 0, 0, 0}},  // alpha and constant bits: the same kernel
        {0x604, 4, -2, 4, 8, {0, 128, 0, 0}, {-1, -1, 0, 0, 0, 32, 96, 96}},
        {0xA04, 4, -2, 4, 8, {0, 128, 0, 0}, {-1, -1, 0, 0, 0, 0, 0, 128}},
        {0x604, 12, 9, -10, 10, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, {90, 80, 70, 60, 50, 40, 30, 20, 10, 10}},
        {0xA04, 12, 9, -10, 10, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, {90, 80, 70, 60, 50, 40, 30, 20, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.index) + " sx " + std::to_string(c.sx) + " sw " + std::to_string(c.sw) + " dw " + std::to_string(c.dw));
        const int32_t dw = static_cast<int32_t>(c.blue.size());
        Pair p(c.srcPitch, 1, dw, 1);
        for (int32_t i = 0; i < c.srcPitch; ++i) p.src.pixels[i] = 0x6400u | c.source[static_cast<size_t>(i)];
        for (int32_t i = 0; i < p.dst.pitch; ++i) p.dst.pixels[i] = kDest;
        RefRequest r = Req(c.sx, c.sw, 0, c.dw);
        r.alpha = 17;
        RunKernelAt(c.index, &p.dst, &p.src, r);
        std::vector<uint32_t> expect;
        for (int32_t b : c.blue) expect.push_back(b < 0 ? kDest : 0x0107FF00u | static_cast<uint32_t>(b));
        EXPECT_EQ(std::vector<uint32_t>(p.dst.pixels, p.dst.pixels + dw), expect);
    }
}

// The nearest add takes one source column per destination column.
TEST(Sse2ScaledTest, AddNearestColumns) {
    struct Case {
        int32_t srcPitch, sx, sw;
        std::vector<int32_t> columns;  // source column of each destination column
    };
    const Case cases[] = {
        {4, 0, 4, {0, 0, 0, 1, 1, 2, 2, 3}},
        {8, 0, 8, {0, 2, 4, 6}},
        {8, 0, 8, {0, 3, 6}},    // step 8 * 65536 / 3, truncated
        {16, 3, 24, {8, 15}},    // the right cut 11 * 2 / 24 truncates to 0; column 20 clamps to 15
        {12, 9, -10, {8, 7, 6, 5, 4, 3, 2, 1, 0, 0}},
    };
    const auto add = [](uint32_t a, uint32_t b) { return PerByte(a, b, [](uint32_t x, uint32_t y) { return x + y > 255 ? 255 : x + y; }); };
    for (const Case& c : cases) {
        const int32_t dw = static_cast<int32_t>(c.columns.size());
        SCOPED_TRACE("pitch " + std::to_string(c.srcPitch) + " sx " + std::to_string(c.sx) + " sw " + std::to_string(c.sw) +
                     " dw " + std::to_string(dw));
        Pair p(c.srcPitch, 1, dw, 1);
        for (int32_t i = 0; i < p.dst.pitch; ++i) p.dst.pixels[i] = 0x01020304u;
        RunKernelAt(0xA04, &p.dst, &p.src, Req(c.sx, c.sw, 0, dw));
        std::vector<uint32_t> expect;
        for (int32_t col : c.columns) expect.push_back(add(p.S(col), 0x01020304u));
        EXPECT_EQ(std::vector<uint32_t>(p.dst.pixels, p.dst.pixels + dw), expect);
    }
}

TEST(Sse2ScaledTest, AddDepth) {
    for (uint32_t scale : {kBlitBilinearBit, kBlitNearestBit}) {
        SCOPED_TRACE(Hex(scale));
        {  // constant 0x000100 over a key of 0x000100 draws and writes; over 0x0000FF it leaves
           // pixel and word alone. Constants from 2^24 draw nothing; from 2^31 everything,
           // written whole.
            for (uint32_t k : {0x100u, 0x01000100u, 0x7FFFFFFFu, 0x80000100u}) {
                for (uint32_t key : {0x100u, 0xFFu}) {
                    Pair p(4, 1, 4, 1, true);
                    for (int32_t i = 0; i < 4; ++i) p.dst.depthPlane[i] = 0x5A000000u | key;
                    RefRequest r = Req(0, 4, 0, 4);
                    r.constDepth = k;
                    RunKernelAt(0x3C4 | scale, &p.dst, &p.src, r);
                    const bool drawn = k >= 0x80000000u || (k < 0x01000000u && key >= k);
                    for (int32_t i = 0; i < 4; ++i) {
                        EXPECT_EQ(p.D(i) != Pair::kMarker, drawn) << Hex(k) << " key " << key << " column " << i;
                        EXPECT_EQ(Zw(p.dst, i, 0), drawn ? k : 0x5A000000u | key) << Hex(k) << " key " << key << " column " << i;
                    }
                }
            }
        }
        {  // source depth: equal keys draw, a key one greater leaves pixel and word alone
            for (uint32_t dkey : {0x1100u, 0x10FFu}) {
                Pair p(4, 1, 4, 1, true);
                for (int32_t i = 0; i < 4; ++i) {
                    p.src.depthPlane[i] = 0x1100u;
                    p.dst.depthPlane[i] = dkey;
                }
                RunKernelAt(0x2C4 | scale, &p.dst, &p.src, Req(0, 4, 0, 4));
                for (int32_t i = 0; i < 4; ++i) {
                    EXPECT_EQ(p.D(i) != Pair::kMarker, dkey == 0x1100u) << Hex(dkey) << " column " << i;
                    EXPECT_EQ(Zw(p.dst, i, 0), dkey == 0x1100u ? 0x1100u : dkey) << Hex(dkey) << " column " << i;
                }
            }
        }
        {  // depth write alone overwrites every drawn word, a greater key too
            Pair p(4, 1, 4, 1, true);
            for (int32_t i = 0; i < 4; ++i) {
                p.src.depthPlane[i] = 0x00FFFF00u;
                p.dst.depthPlane[i] = 0x10u;
            }
            RunKernelAt(0x284 | scale, &p.dst, &p.src, Req(0, 4, 0, 4));
            for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Zw(p.dst, i, 0), 0x00FFFF00u) << i;
        }
    }
}

TEST(Sse2ScaledTest, SubtractDepth) {
    {  // depth words 0x100, 0x10000, 0x10000, 0x10000 enlarged to eight, written
        Pair p(4, 1, 8, 1, true);
        const uint32_t words[4] = {0x100, 0x10000, 0x10000, 0x10000};
        for (int32_t i = 0; i < 4; ++i) p.src.depthPlane[i] = words[i];
        RunKernelAt(0x688, &p.dst, &p.src, Req(0, 4, 0, 8));
        EXPECT_EQ(std::vector<uint32_t>(p.dst.depthPlane, p.dst.depthPlane + 8),
                  (std::vector<uint32_t>{0x100, 0x40C0, 0xC040, 0x10000, 0x10000, 0x10000, 0x10000, 0x10000}));
    }
    for (uint32_t scale : {kBlitBilinearBit, kBlitNearestBit}) {
        SCOPED_TRACE(Hex(scale));
        {  // equal sizes, depth write: bilinear clears the low byte, nearest copies the word whole
            Pair p(4, 1, 4, 1, true);
            for (int32_t i = 0; i < 4; ++i) p.src.depthPlane[i] = 0xAB0012FFu + static_cast<uint32_t>(i) * 0x100u;
            RunKernelAt(0x288 | scale, &p.dst, &p.src, Req(0, 4, 0, 4));
            for (int32_t i = 0; i < 4; ++i) {
                const uint32_t word = 0xAB0012FFu + static_cast<uint32_t>(i) * 0x100u;
                EXPECT_EQ(Zw(p.dst, i, 0), scale == kBlitBilinearBit ? word & 0xFFFFFF00u : word) << i;
            }
        }
        {  // constant depth 0x10 over words of 0x10: drawn and written; 2^24 + 0x10 draws nothing;
           // bit 31 draws everything and is written whole
            for (uint32_t k : {0x10u, 0x01000010u, 0x80000010u}) {
                Pair p(4, 1, 4, 1, true);
                for (int32_t i = 0; i < 4; ++i) p.dst.depthPlane[i] = 0x10;
                RefRequest r = Req(0, 4, 0, 4);
                r.constDepth = k;
                RunKernelAt(0x3C8 | scale, &p.dst, &p.src, r);
                const bool drawn = k != 0x01000010u;
                for (int32_t i = 0; i < 4; ++i) {
                    EXPECT_EQ(p.D(i) != Pair::kMarker, drawn) << Hex(k) << " column " << i;
                    EXPECT_EQ(Zw(p.dst, i, 0), drawn ? k : 0x10u) << Hex(k) << " column " << i;
                }
            }
        }
        {  // a source depth equal in its low 24 bits passes
            Pair p(4, 1, 4, 1, true);
            for (int32_t i = 0; i < 4; ++i) {
                p.src.depthPlane[i] = 0x7F001000u;
                p.dst.depthPlane[i] = 0x00001000u;
            }
            RunKernelAt(0x248 | scale, &p.dst, &p.src, Req(0, 4, 0, 4));
            for (int32_t i = 0; i < 4; ++i) EXPECT_NE(p.D(i), Pair::kMarker) << i;
        }
    }
}

// ---------------------------------------------------------------------------------------
// The vector sampler: every run equals the four-weight sum of the two rows at each position,
// for random positions, steps and pitches (reads clamped to the pitch, not the width).

uint32_t FourWeightSample(const uint32_t* row0, const uint32_t* row1, int32_t lastCol, uint32_t pos, uint32_t fy) {
    const int32_t x0 = static_cast<int32_t>(pos) >> 16;
    const uint32_t fx = (pos >> 9) & 0x7Fu;
    auto clamp = [lastCol](int64_t x) { return static_cast<int32_t>(x < 0 ? 0 : (x > lastCol ? lastCol : x)); };
    const uint32_t p[4] = {row0[clamp(x0)], row0[clamp(int64_t{x0} + 1)], row1[clamp(x0)], row1[clamp(int64_t{x0} + 1)]};
    const uint32_t w[4] = {(128 - fx) * (128 - fy), fx * (128 - fy), (128 - fx) * fy, fx * fy};
    uint32_t out = 0;
    for (int n = 0; n < 4; ++n) {
        uint32_t sum = 0;
        for (int t = 0; t < 4; ++t) sum += w[t] * ((p[t] >> (8 * n)) & 0xFFu);
        out |= (sum >> 14) << (8 * n);
    }
    return out;
}

void ExpectSamplerRuns(const uint32_t* row0, const uint32_t* row1, int32_t pitch, std::mt19937& rng, int runs) {
    for (int trial = 0; trial < runs; ++trial) {
        const uint32_t fy = static_cast<uint32_t>(rng() % 128);
        uint32_t start;
        int32_t step = static_cast<int32_t>(rng() % 0x40000u) - 0x20000;
        const int32_t column = static_cast<int32_t>(rng() % static_cast<uint32_t>(pitch + 4)) - 2;
        switch (rng() % 6) {
            case 0: start = static_cast<uint32_t>(rng()); break;  // anywhere, far outside too
            case 1: start = static_cast<uint32_t>(static_cast<int32_t>(rng() % 0x60000u) - 0x30000); break;  // around column 0
            case 2: {
                // Whole positions and steps: samples exactly on a column, the last one included,
                // whose right neighbour has weight 0 and must still not be read past the row.
                start = static_cast<uint32_t>(column) << 16;
                const int32_t steps[] = {0x10000, -0x10000, 0x8000, -0x8000, 0x20000, -0x20000};
                step = steps[rng() % 6];
                break;
            }
            case 5:
                // A reduction by exactly two from anywhere in the row, with a fraction: every
                // sample weighs its right column too.
                start = (static_cast<uint32_t>(column) << 16) | (static_cast<uint32_t>(rng()) & 0xFFFFu);
                step = 0x20000;
                break;
            default: start = (static_cast<uint32_t>(column) << 16) | (static_cast<uint32_t>(rng()) & 0xFFFFu);
        }
        if (rng() % 8 == 0) step = static_cast<int32_t>(rng());
        const int m = 1 + static_cast<int>(rng() % 64);
        kernels::Sse2BilinearRowSampler sampler(row0, row1, fy, pitch - 1, start);
        uint32_t run[64];
        sampler.Fill(run, m, static_cast<uint32_t>(step));
        uint32_t pos = start;
        for (int k = 0; k < m; ++k, pos += static_cast<uint32_t>(step)) {
            ASSERT_EQ(run[k], FourWeightSample(row0, row1, pitch - 1, pos, fy))
                << "sample " << k << " position " << Hex(pos) << " step " << step << " fy " << fy << " pitch " << pitch;
        }
    }
}

TEST(Sse2BilinearSamplerTest, RunsEqualTheFourWeightSum) {
    std::mt19937 rng(31);
    for (int round = 0; round < 200; ++round) {
        const int32_t pitch = 4 * (1 + static_cast<int32_t>(rng() % 24));
        std::vector<uint32_t> a(static_cast<size_t>(pitch)), b(static_cast<size_t>(pitch));
        for (uint32_t& v : a) v = static_cast<uint32_t>(rng());
        for (uint32_t& v : b) v = rng() % 4 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(rng());
        ExpectSamplerRuns(a.data(), rng() % 4 == 0 ? a.data() : b.data(), pitch, rng, 20);
        if (HasFatalFailure()) return;
    }
}

// The rows at the ends of page-guarded planes: no read past the last column of the last row, or
// before the first of the first.
TEST(Sse2BilinearSamplerTest, PageGuardedEdges) {
    if (!GuardedAllocator::PageGuardsAvailable()) GTEST_SKIP() << "no memory protection here";
    std::mt19937 rng(32);
    for (auto mode : {GuardedAllocator::PageGuard::AfterEnd, GuardedAllocator::PageGuard::BeforeStart}) {
        for (int32_t width : {1, 3, 4, 9, 16}) {
            GuardedAllocator alloc;
            alloc.SetPageGuard(mode);
            CVexorSurface s;
            ASSERT_TRUE(s.CreateBuffer(&alloc, width, 2, false));
            for (int32_t i = 0; i < s.pitch * 2; ++i) s.pixels[i] = static_cast<uint32_t>(rng());
            ExpectSamplerRuns(s.pixels, s.pixels + s.pitch, s.pitch, rng, 300);
            ExpectSamplerRuns(s.pixels + s.pitch, s.pixels + s.pitch, s.pitch, rng, 100);
            if (HasFatalFailure()) return;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Beside the plain kernels, on separate surfaces, with the source's start inside the source:
// the copy draws the same pixels and depth words, the blend stays within the 1:1 bounds.

std::vector<uint32_t> ScaledSse2Kernels(uint32_t op) {
    std::vector<uint32_t> list;
    for (uint32_t scale : {kBlitBilinearBit, kBlitNearestBit})
        for (uint32_t f = 0; f < 0x200; f += 0x10) {
            const uint32_t index = op | f | kBlitSse2Bit | scale;
            if (kernels::CanonicalKernelIndex(index) == index) list.push_back(index);
        }
    return list;
}


void FillRandom(CVexorSurface& s, std::mt19937& rng) {
    const size_t n = static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = static_cast<uint32_t>(rng());
        s.pixels[i] = rng() % 4 == 0 ? v | 0xFF000000u : (rng() % 4 == 0 ? v & 0x00FFFFFFu : v);
    }
    if (s.depthPlane != nullptr)
        for (size_t i = 0; i < n; ++i) {
            const uint32_t show = static_cast<uint32_t>(rng() % 3);  // the draws one after the other
            s.depthPlane[i] = (show * 0x7F000000u) | static_cast<uint32_t>(0x1000u + rng() % 8 * 0x100u);
        }
}

RefRequest Flags(uint32_t index, std::mt19937& rng) {
    RefRequest r;
    r.alpha = (index & kBlitAlphaBit) ? rng() % 255 : 255;
    r.colour = (index & kBlitColourBit) ? (static_cast<uint32_t>(rng()) & 0x7F7F7F7Fu) | 0x01u : kNeutralColour;
    r.constDepth = 0;
    if (index & kBlitConstDepthBit) {
        const uint32_t show = static_cast<uint32_t>(rng()) & 0xFF000000u;  // the draws one after the other
        r.constDepth = show | static_cast<uint32_t>(0x1000u + rng() % 8 * 0x100u) | 1u;
    }
    return r;
}

// How far a channel of an SSE2 scaled kernel may lie from its plain twin's (the bounds of the
// 1:1 kernels), and whether with test and write the depth words differ where the test failed.
struct ScaledRelation {
    uint32_t op;
    int lowest, highest;          // without global alpha and depth test together
    int lowestBoth, highestBoth;  // with both
    bool keepsDepthWhereBehind;   // with test and write: the SSE2 kernel keeps the old word there
};

constexpr ScaledRelation kScaledRelations[] = {
    {0, 0, 0, 0, 0, false},
    {2, -1, 0, -2, 1, true},
    {4, 0, 0, 0, 0, false},
    {8, 0, 0, 0, 0, false},
    // The blends of the sum and the difference: weights a and 256 - a against a + 1 and 256 - a,
    // and with global alpha and test together a weight truncated twice against once.
    {6, -1, 0, -2, 0, true},
    {10, -1, 0, -1, 1, true},
};

TEST(Sse2ScaledRelationTest, UnclippedSourceStartsMatchThePlainKernels) {
    std::mt19937 rng(4343);
    for (const ScaledRelation& rel : kScaledRelations) {
        const uint32_t op = rel.op;
        for (uint32_t index : ScaledSse2Kernels(op)) {
            SCOPED_TRACE(Hex(index));
            const bool both = (index & kBlitAlphaBit) && (index & kBlitDepthTestBit);
            const int lo = both ? rel.lowestBoth : rel.lowest, hi = both ? rel.highestBoth : rel.highest;
            const bool test = (index & kBlitDepthTestBit) != 0, write = (index & kBlitDepthWriteBit) != 0;
            for (int trial = 0; trial < 16; ++trial) {
                GuardedAllocator alloc;
                CVexorSurface src, a, b;
                // (Each draw on its own: the order of a call's arguments is the compiler's.)
                const auto srcH = 1 + rng() % 12;
                const auto srcW = 1 + rng() % 30;
                ASSERT_TRUE(src.CreateBuffer(&alloc, srcW, srcH, UsesDepth(index)));
                const auto destH = 1 + rng() % 12;
                const auto destW = 1 + rng() % 30;
                ASSERT_TRUE(a.CreateBuffer(&alloc, destW, destH, UsesDepth(index)));
                ASSERT_TRUE(b.CreateBuffer(&alloc, a.width, a.height, UsesDepth(index)));
                FillRandom(src, rng);
                FillRandom(a, rng);
                const size_t count = static_cast<size_t>(a.pitch) * static_cast<size_t>(a.height);
                std::copy(a.pixels, a.pixels + count, b.pixels);
                if (UsesDepth(index)) std::copy(a.depthPlane, a.depthPlane + count, b.depthPlane);
                const std::vector<uint32_t> depthBefore =
                    UsesDepth(index) ? std::vector<uint32_t>(a.depthPlane, a.depthPlane + count) : std::vector<uint32_t>{};
                RefRequest r = Flags(index, rng);
                // Operators 4 to 10 compare a constant depth whole: equal to plain below 2^24.
                if (op >= 4) r.constDepth &= 0xFFFFFFu;
                // The source starts inside the source surface (no leading cut); sizes of either
                // sign, the rectangles may run past the far edges.
                r.sx = static_cast<int32_t>(rng() % static_cast<uint32_t>(src.pitch));
                r.sy = static_cast<int32_t>(rng() % static_cast<uint32_t>(src.height));
                r.sw = 1 + static_cast<int32_t>(rng() % 40);  // the size, then its sign
                if (rng() % 4 == 0) r.sw = -r.sw;
                r.sh = 1 + static_cast<int32_t>(rng() % 16);
                if (rng() % 4 == 0) r.sh = -r.sh;
                r.dw = 1 + static_cast<int32_t>(rng() % 40);
                r.dh = 1 + static_cast<int32_t>(rng() % 16);
                r.dx = static_cast<int32_t>(rng() % 12) - 4;
                r.dy = static_cast<int32_t>(rng() % 6) - 2;
                RunKernelAt(index, &a, &src, r);
                RunKernelAt(index & ~kBlitSse2Bit, &b, &src, r);
                for (size_t i = 0; i < count; ++i) {
                    for (int n = 0; n < 4; ++n) {
                        const int got = static_cast<int>((a.pixels[i] >> (8 * n)) & 0xFF);
                        const int plain = static_cast<int>((b.pixels[i] >> (8 * n)) & 0xFF);
                        ASSERT_GE(got - plain, lo) << "pixel " << i << " byte " << n;
                        ASSERT_LE(got - plain, hi) << "pixel " << i << " byte " << n;
                    }
                    if (!write) continue;
                    if (!rel.keepsDepthWhereBehind || !test) {
                        ASSERT_EQ(a.depthPlane[i], b.depthPlane[i]) << "depth " << i;
                    } else if (a.depthPlane[i] != b.depthPlane[i]) {
                        ASSERT_EQ(a.depthPlane[i], depthBefore[i]) << "depth " << i;
                    }
                }
            }
        }
    }
}

// Blits wider than a strip of columns (2048) and large enough that a constant depth is streamed
// into the depth plane (4 MiB), on separate surfaces: the opaque copy's kernels, which equal the
// plain ones where the source's start is not clipped, at an enlargement (rows that read the rows
// above them again) and a reduction, onto a destination column that is not 16-byte aligned.
TEST(Sse2ScaledRelationTest, WideAndLargeBlitsMatchThePlainKernels) {
    std::mt19937 rng(2718);
    zngl::IMemoryAllocator* alloc = &zngl::GetDefaultAllocator();
    CVexorSurface src, a, b;
    ASSERT_TRUE(src.CreateBuffer(alloc, 1401, 349, true));
    ASSERT_TRUE(a.CreateBuffer(alloc, 2104, 521, true));
    ASSERT_TRUE(b.CreateBuffer(alloc, 2104, 521, true));
    FillRandom(src, rng);
    const size_t count = static_cast<size_t>(a.pitch) * static_cast<size_t>(a.height);
    // Wide: every kernel, enlarged and reduced. Large: the constant depth write (streamed).
    const std::pair<RefRequest, std::vector<uint32_t>> cases[] = {
        {Req(0, 1401, 3, 2100, 0, 27, 1, 40),
         {kNearestCopy, kNearestCopy | 0x040u, kNearestCopy | 0x080u, kNearestCopy | 0x180u, kBilinearCopy,
          kBilinearCopy | 0x040u, kBilinearCopy | 0x0C0u, kBilinearCopy | 0x180u}},
        {Req(0, 1401, 3, 700, 0, 349, 1, 174), {kBilinearCopy, kBilinearCopy | 0x040u, kNearestCopy | 0x080u}},
        {Req(0, 1401, 3, 2100, 0, 349, 1, 520), {kNearestCopy | 0x180u}},
    };
    for (const auto& [base, indices] : cases) {
        for (uint32_t index : indices) {
            SCOPED_TRACE(Hex(index) + " to width " + std::to_string(base.dw));
            FillRandom(a, rng);
            std::copy(a.pixels, a.pixels + count, b.pixels);
            std::copy(a.depthPlane, a.depthPlane + count, b.depthPlane);
            RefRequest r = base;
            r.constDepth = (index & kBlitConstDepthBit) ? 0x00123457u : 0;
            RunKernelAt(index, &a, &src, r);
            RunKernelAt(index & ~kBlitSse2Bit, &b, &src, r);
            ASSERT_TRUE(std::equal(a.pixels, a.pixels + count, b.pixels)) << "pixels differ";
            ASSERT_TRUE(std::equal(a.depthPlane, a.depthPlane + count, b.depthPlane)) << "depth words differ";
        }
    }
}

// ---------------------------------------------------------------------------------------
// Extreme requests on page-guarded surfaces: nothing faults, the model's pixels come out.

constexpr int32_t kMax = 2147483647, kMin = -2147483647 - 1;
const ExtremeRequest kScaledExtremes[] = {
    {"source beyond +32767", 0, 0, 20, 7, 40000, 40000, 8, 8, false},
    {"source beyond -32767", 0, 0, 20, 7, -40000, -40000, 8, 8, false},
    {"source near +2^31", 0, 0, 20, 7, kMax - 3, kMax - 3, 32767, 32767, false},
    {"source near -2^31, mirrored", 0, 0, 20, 7, kMin + 5, kMin + 5, -32767, -32767, false},
    {"source far past the right and bottom", 0, 0, 20, 7, 1000, 1000, 50, 50, false},
    {"source far past the left and top", 0, 0, 20, 7, -1000, -1000, 50, 50, false},
    {"one pixel from 32767", 3, 2, 1, 1, 0, 0, 32767, 32767, false},
    {"one pixel from -32767", 3, 2, 1, 1, 19, 6, -32767, -32767, false},
    {"mirrored at sx = pitch", 0, 0, 20, 7, 20, 7, -20, -7, false},
    {"mirrored at sx = pitch, reduced", 0, 0, 20, 7, 20, 7, -60, -21, false},
    {"enlarged 32767 times", -100, -100, 32767, 32767, 0, 0, 1, 1, false},
    {"destination sizes 32767", -16000, -16000, 32767, 32767, 0, 0, 20, 7, false},
    {"negative destination", 19, 6, -20, -7, 0, 0, 20, 7, false},
    {"destination near 2^31", kMax - 3, kMax, 8, 8, 0, 0, 8, 8, false},
    {"same surface, enlarged onto itself", 0, 0, 20, 7, 0, 0, 10, 4, true},
    {"same surface, reduced onto itself", 0, 0, 10, 4, 0, 0, 20, 7, true},
    {"same surface, mirrored", 0, 0, 20, 7, 19, 6, -20, -7, true},
};

TEST(Sse2ScaledBadInputTest, ExtremeRequests) {
    if (!GuardedAllocator::PageGuardsAvailable()) GTEST_SKIP() << "no memory protection here";
    std::mt19937 rng(6);
    for (uint32_t op : {0u, 2u, 4u, 6u, 8u, 10u}) {
        for (uint32_t index : ScaledSse2Kernels(op)) {
            SCOPED_TRACE(Hex(index));
            ForEachGuardedRequest(index, UsesDepth(index), kScaledExtremes, rng, FillRandom, Flags, sse2test::ExpectModel);
            if (HasFatalFailure()) return;
        }
    }
}

// The constants at the edges of the signed compare with every constant-depth kernel of the
// scaled blends of the sum and the difference, over keys at both ends of the 24-bit range.
TEST(Sse2ScaledBadInputTest, BlendConstantDepthEdges) {
    if (!GuardedAllocator::PageGuardsAvailable()) GTEST_SKIP() << "no memory protection here";
    std::mt19937 rng(7);
    const auto fill = [](CVexorSurface& s, std::mt19937& r) {
        FillRandom(s, r);
        if (s.depthPlane == nullptr) return;
        const int32_t n = s.pitch * s.height;
        for (int32_t i = 0; i < n; i += 3) s.depthPlane[i] = (s.depthPlane[i] & 0xFF000000u) | 0xFFFFFFu;
        for (int32_t i = 1; i < n; i += 5) s.depthPlane[i] &= 0xFF000000u;
    };
    for (uint32_t op : {6u, 10u}) {
        for (uint32_t index : ScaledSse2Kernels(op)) {
            if ((index & kBlitConstDepthBit) == 0 || !UsesDepth(index)) continue;
            for (uint32_t k : {0x00FFFFFFu, 0x01000000u, 0x7FFFFFFFu, 0x80000000u}) {
                SCOPED_TRACE(Hex(index) + " K " + Hex(k));
                const auto values = [k](uint32_t i, std::mt19937& r) {
                    RefRequest q = Flags(i, r);
                    q.constDepth = k;
                    return q;
                };
                ForEachGuardedRequest(index, true, kScaledExtremes, rng, fill, values, sse2test::ExpectModel);
                if (HasFatalFailure()) return;
            }
        }
    }
}

}  // namespace
