// The SSE2 scaled kernels of the additive blend (operator 6) and the subtractive blend (operator
// 10): equal sizes against the 1:1 kernels, the bilinear weights and the nearest columns of worked
// rows, the sampled depth word, and worked pixels of every depth member (source depth and
// constant depth, at both scales).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/kernels/BlitIndex.h"
#include "tests/graphics/kernels/KernelTestSupport.h"
#include "tests/graphics/kernels/Sse2TestSupport.h"

using sse2test::Hex;
using sse2test::UsesDepth;

namespace {

constexpr uint32_t kBilinear = kBlitBilinearBit | kBlitSse2Bit, kNearest = kBlitNearestBit | kBlitSse2Bit;
constexpr uint32_t kScales[] = {kBilinear, kNearest};
constexpr uint32_t n = kNeutralColour;

// A pixel from its alpha, red, green and blue bytes.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return Bgra(b, g, r, a); }

uint32_t Byte(uint32_t v, int n) { return (v >> (8 * n)) & 0xFFu; }

// The blend of both operators, written out: T (the sum or the difference) weighed by a, the
// destination by 256 - a, every byte.
uint32_t Weigh(uint32_t t, uint32_t d, uint32_t a) {
    uint32_t out = 0;
    for (int n = 0; n < 4; ++n) out |= ((Byte(t, n) * a + Byte(d, n) * (256 - a)) >> 8) << (8 * n);
    return out;
}
uint32_t Sum(uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int n = 0; n < 4; ++n) out |= std::min(255u, Byte(s, n) + Byte(d, n)) << (8 * n);
    return out;
}
uint32_t Difference(uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int n = 0; n < 4; ++n) out |= (Byte(d, n) > Byte(s, n) ? Byte(d, n) - Byte(s, n) : 0u) << (8 * n);
    return out;
}
// Operator 6 or 10 without flags: the combined pixel weighed by its own alpha.
uint32_t Blend(uint32_t op, uint32_t s, uint32_t d) {
    const uint32_t t = op == 6 ? Sum(s, d) : Difference(s, d);
    return Weigh(t, d, t >> 24);
}
// One axis of the bilinear filter: ((128 - f) * a + f * b) >> 7 per byte.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t out = 0;
    for (int n = 0; n < 4; ++n) out |= (((128 - f) * Byte(a, n) + f * Byte(b, n)) >> 7) << (8 * n);
    return out;
}

RefRequest Req(int32_t sx, int32_t sw, int32_t dx, int32_t dw, int32_t sy = 0, int32_t sh = 1, int32_t dy = 0, int32_t dh = 1) {
    RefRequest r;
    r.sx = sx, r.sw = sw, r.dx = dx, r.dw = dw;
    r.sy = sy, r.sh = sh, r.dy = dy, r.dh = dh;
    return r;
}

// A source and a destination on guarded planes.
struct Pair {
    GuardedAllocator alloc;
    CVexorSurface src, dst;
    Pair(int32_t sw, int32_t sh, int32_t dw, int32_t dh, bool destDepth = false, bool srcDepth = false) {
        EXPECT_TRUE(src.CreateBuffer(&alloc, sw, sh, srcDepth));
        EXPECT_TRUE(dst.CreateBuffer(&alloc, dw, dh, destDepth));
    }
    void FillDest(uint32_t pixel, uint32_t depth = 0) {
        for (int32_t i = 0; i < dst.pitch * dst.height; ++i) {
            dst.pixels[i] = pixel;
            if (dst.depthPlane != nullptr) dst.depthPlane[i] = depth;
        }
    }
    std::vector<uint32_t> DestRow(int32_t n, int32_t y = 0) const {
        return {dst.pixels + y * dst.pitch, dst.pixels + y * dst.pitch + n};
    }
};

// ---------------------------------------------------------------------------------------
// Equal sizes: the steps are whole, every weight 0, and each scaled kernel draws what the 1:1
// kernel of the same flags draws (source depth words with a low byte of 0, which the bilinear
// depth sample drops).

TEST(Sse2ScaledBlendTest, EqualSizesDrawTheOneToOneBlend) {
    std::mt19937 rng(4401);
    const auto fill = [&rng](CVexorSurface& s, bool source) {
        for (int32_t i = 0; i < s.pitch * s.height; ++i) s.pixels[i] = sse2test::RandomPixel(rng);
        if (s.depthPlane == nullptr) return;
        for (int32_t i = 0; i < s.pitch * s.height; ++i) {
            const uint32_t level = static_cast<uint32_t>(rng() % 3);  // the draws one after the other
            const uint32_t show = level * 0x7F000000u + static_cast<uint32_t>(rng() % 2);
            const uint32_t key = 0x1000u + static_cast<uint32_t>(rng() % 4) * 0x100u;
            s.depthPlane[i] = source ? (show & 0xFF000000u) | key : show | key | (rng() % 3 == 0 ? 0xFFu : 0u);
        }
    };
    for (uint32_t op : {6u, 10u}) {
        for (uint32_t index : sse2test::Sse2Kernels(op)) {
            for (uint32_t scale : kScales) {
                SCOPED_TRACE(Hex(index | scale));
                ASSERT_EQ(kernels::CanonicalKernelIndex(index | scale), index | scale);
                for (int trial = 0; trial < 12; ++trial) {
                    GuardedAllocator alloc;
                    CVexorSurface src, a, b;
                    const bool depth = UsesDepth(index);
                    ASSERT_TRUE(src.CreateBuffer(&alloc, 24, 5, depth));
                    ASSERT_TRUE(a.CreateBuffer(&alloc, 24, 5, depth));
                    ASSERT_TRUE(b.CreateBuffer(&alloc, 24, 5, depth));
                    fill(src, true);
                    fill(a, false);
                    const size_t count = 24u * 5u;
                    std::copy(a.pixels, a.pixels + count, b.pixels);
                    if (depth) std::copy(a.depthPlane, a.depthPlane + count, b.depthPlane);
                    RefRequest r = sse2test::RequestFor(index, rng);
                    r.sx = static_cast<int32_t>(rng() % 4);
                    r.dx = static_cast<int32_t>(rng() % 4);
                    r.sw = r.dw = 1 + static_cast<int32_t>(rng() % 20);
                    r.sy = static_cast<int32_t>(rng() % 2);
                    r.dy = static_cast<int32_t>(rng() % 2);
                    r.sh = r.dh = 1 + static_cast<int32_t>(rng() % 3);
                    RunKernelAt(index, &a, &src, r);
                    RunKernelAt(index | scale, &b, &src, r);
                    ASSERT_EQ(std::vector<uint32_t>(b.pixels, b.pixels + count), std::vector<uint32_t>(a.pixels, a.pixels + count));
                    if (depth) {
                        ASSERT_EQ(std::vector<uint32_t>(b.depthPlane, b.depthPlane + count),
                                  std::vector<uint32_t>(a.depthPlane, a.depthPlane + count));
                    }
                }
            }
        }
    }
}

// An opaque white source over a clear destination at equal sizes: A = 255 weighs the sum by
// 255/256, so 0xFFFFFFFF comes out 0xFEFEFEFE.
TEST(Sse2ScaledBlendTest, OpaqueWhiteOverClearLandsOneBelow) {
    for (uint32_t scale : kScales) {
        Pair p(4, 1, 4, 1);
        for (int32_t i = 0; i < 4; ++i) p.src.pixels[i] = 0xFFFFFFFFu;
        p.FillDest(0);
        RunKernelAt(0x006 | scale, &p.dst, &p.src, Req(0, 4, 0, 4));
        EXPECT_EQ(p.DestRow(4), std::vector<uint32_t>(4, 0xFEFEFEFEu)) << Hex(scale);
    }
}

// ---------------------------------------------------------------------------------------
// Bilinear rows.

TEST(Sse2ScaledBlendTest, BilinearAdditiveRows) {
    {  // pitch 4, columns 2 and 3 drawn over four: 1 and 2 at 32/96, 2 and 3 at 96/32, then at
       // 32/96, then column 3 alone (its right neighbour clamped to itself)
        Pair p(4, 1, 4, 1);
        const uint32_t s[4] = {Argb(255, 9, 9, 9), Argb(255, 200, 100, 0), Argb(255, 40, 80, 240), Argb(255, 0, 128, 64)};
        std::copy(s, s + 4, p.src.pixels);
        p.FillDest(0);
        RunKernelAt(0x006 | kBilinear, &p.dst, &p.src, Req(2, 2, 0, 4));
        const std::vector<uint32_t> samples{Mix(s[1], s[2], 96), Mix(s[2], s[3], 32), Mix(s[2], s[3], 96), s[3]};
        std::vector<uint32_t> expect;
        for (uint32_t t : samples) expect.push_back(Blend(6, t, 0));
        EXPECT_EQ(p.DestRow(4), expect);
    }
    {  // sx = -10 with the width doubled: ten columns stay, 10 to 20 take column 0 alone, 21
       // mixes columns 0 and 1 at 96/32
        Pair p(20, 1, 40, 1);
        for (int32_t i = 0; i < 20; ++i) p.src.pixels[i] = Argb(255, 10u * static_cast<uint32_t>(i), 3, 200 - 5u * static_cast<uint32_t>(i));
        const uint32_t d = Argb(0, 1, 2, 3);
        p.FillDest(d);
        RunKernelAt(0x006 | kBilinear, &p.dst, &p.src, Req(-10, 20, 0, 40));
        for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(p.dst.pixels[i], d) << i;
        for (int32_t i = 10; i <= 20; ++i) EXPECT_EQ(p.dst.pixels[i], Blend(6, p.src.pixels[0], d)) << i;
        EXPECT_EQ(p.dst.pixels[21], Blend(6, Mix(p.src.pixels[0], p.src.pixels[1], 32), d));
    }
}

// A source of alpha 0 taken from an opaque white destination: the difference has alpha 255 and
// every colour byte comes out as 255 minus the sample's.
TEST(Sse2ScaledBlendTest, BilinearSubtractiveMagnificationAlternates96And32) {
    for (int32_t sx : {2, 0}) {
        Pair p(8, 1, 6, 1);
        for (int32_t i = 0; i < 8; ++i) p.src.pixels[i] = Argb(0, 30u * static_cast<uint32_t>(i), 7u * static_cast<uint32_t>(i), 250 - 31u * static_cast<uint32_t>(i));
        p.FillDest(0xFFFFFFFFu);
        RunKernelAt(0x00A | kBilinear, &p.dst, &p.src, Req(sx, 3, 0, 6));
        const uint32_t* s = p.src.pixels;
        std::vector<uint32_t> samples;
        if (sx == 2) {
            samples = {Mix(s[1], s[2], 96), Mix(s[2], s[3], 32), Mix(s[2], s[3], 96), Mix(s[3], s[4], 32), Mix(s[3], s[4], 96), Mix(s[4], s[5], 32)};
        } else {
            samples = {s[0], Mix(s[0], s[1], 32), Mix(s[0], s[1], 96), Mix(s[1], s[2], 32), Mix(s[1], s[2], 96), Mix(s[2], s[3], 32)};
        }
        std::vector<uint32_t> expect;
        for (uint32_t t : samples) expect.push_back(0xFF000000u | (~t & 0x00FFFFFFu));
        EXPECT_EQ(p.DestRow(6), expect) << "sx " << sx;
        for (uint32_t t : samples) EXPECT_EQ(Blend(10, t, 0xFFFFFFFFu), 0xFF000000u | (~t & 0x00FFFFFFu));
    }
}

// ---------------------------------------------------------------------------------------
// Nearest columns: which source column each destination column takes (-1: untouched).

TEST(Sse2ScaledBlendTest, NearestColumns) {
    struct Case {
        uint32_t op;
        int32_t srcPitch, sx, sw, dw;
        std::vector<int32_t> columns;  // of the first destination columns
    };
    const std::vector<int32_t> skipTen(10, -1);
    std::vector<int32_t> doubled = skipTen;
    for (int32_t i = 10; i <= 22; ++i) doubled.push_back(0);
    doubled.push_back(1);
    doubled.push_back(1);
    const Case cases[] = {
        {6, 12, 5, 4, 8, {4, 5, 5, 6, 6, 7, 7, 8}},
        {6, 4, 0, 4, 8, {0, 0, 0, 1, 1, 2, 2, 3}},
        {6, 8, 0, 8, 4, {0, 2, 4, 6}},
        {6, 8, 2, 10, 2, {4, 7}},  // the second position, 9, clamped to the last column
        {6, 8, 6, -4, 4, {5, 4, 3, 2}},
        {6, 20, -10, 20, 40, doubled},
        {10, 4, 0, 4, 8, {0, 0, 0, 1, 1, 2, 2, 3}},
        {10, 8, 2, 4, 8, {1, 2, 2, 3, 3, 4, 4, 5}},
        {10, 8, 0, 8, 4, {0, 2, 4, 6}},
        {10, 8, 0, 7, 3, {0, 2, 5}},
        {10, 4, 0, 3, 7, {0, 0, 0, 0, 1, 1, 2}},
        {10, 8, -4, 8, 16, {-1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3}},
        {10, 16, -4, 16, 8, {-1, -1, -1, -1, 4, 6, 8, 10}},
        // Pitches are multiples of 4: on pitch 8 the end cut of 3 converts to 0 columns and the
        // last position, 8, is clamped to 7.
        {10, 8, 0, 11, 3, {1, 4, 7}},
        {10, 8, 8, -8, 8, {-1, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("op " + std::to_string(c.op) + " pitch " + std::to_string(c.srcPitch) + " sx " + std::to_string(c.sx) +
                     " sw " + std::to_string(c.sw) + " dw " + std::to_string(c.dw));
        Pair p(c.srcPitch, 1, c.dw, 1);
        for (int32_t i = 0; i < c.srcPitch; ++i) {
            const uint32_t v = 10u * static_cast<uint32_t>(i + 1);
            p.src.pixels[i] = c.op == 6 ? Argb(255, v, 255 - v, 3) : Argb(0, 3, 255 - v, v);
        }
        const uint32_t d = c.op == 6 ? Argb(0, 0, 0, 1) : 0xFFFFFFFFu;
        p.FillDest(d);
        RunKernelAt(c.op | kNearest, &p.dst, &p.src, Req(c.sx, c.sw, 0, c.dw));
        std::vector<uint32_t> expect;
        for (int32_t col : c.columns) expect.push_back(col < 0 ? d : Blend(c.op, p.src.pixels[col], d));
        EXPECT_EQ(p.DestRow(static_cast<int32_t>(c.columns.size())), expect);
    }
    {  // rows: a source of height 4 with sh = 10 onto one row takes row 3
        Pair p(4, 4, 4, 1);
        for (int32_t i = 0; i < 16; ++i) p.src.pixels[i] = Argb(0, 0, 0, 20u * static_cast<uint32_t>(i / 4 + 1));
        p.FillDest(0xFFFFFFFFu);
        RunKernelAt(0x00A | kNearest, &p.dst, &p.src, Req(0, 4, 0, 4, 0, 10, 0, 1));
        EXPECT_EQ(p.DestRow(4), std::vector<uint32_t>(4, Blend(10, p.src.pixels[12], 0xFFFFFFFFu)));
    }
}

// ---------------------------------------------------------------------------------------
// The sampled source depth.

TEST(Sse2ScaledBlendTest, BilinearDepthSample) {
    const uint32_t opaque = Argb(255, 100, 50, 25);
    {  // a uniform depth Z samples as Z with its low byte cleared: a destination key of Z or of
       // that passes, one less than that fails (over a see-through byte of 0: left as it was)
        const uint32_t z = 0x00123456u;
        for (uint32_t key : {z, z & 0xFFFF00u, (z & 0xFFFF00u) - 1}) {
            for (uint32_t op : {6u, 10u}) {
                Pair p(4, 2, 8, 3, true, true);
                for (int32_t i = 0; i < 8; ++i) {
                    p.src.pixels[i] = op == 6 ? opaque : Argb(0, 10, 10, 10);
                    p.src.depthPlane[i] = z;
                }
                const uint32_t d = Argb(op == 6 ? 0 : 255, 60, 60, 60);
                p.FillDest(d, key);
                RunKernelAt(op | 0x040 | kBilinear, &p.dst, &p.src, Req(0, 4, 0, 8, 0, 2, 0, 3));
                const bool passes = key >= (z & 0xFFFF00u);
                for (int32_t i = 0; i < 24; ++i) {
                    EXPECT_EQ(p.dst.pixels[i], passes ? Blend(op, p.src.pixels[0], d) : d) << "key " << Hex(key) << " op " << op << " pixel " << i;
                    EXPECT_EQ(p.dst.depthPlane[i], key) << "a test alone writes no depth";
                }
            }
        }
    }
    {  // two words side by side at fx = 64: top bytes 255 and 0, fields 256 and 512, give a
       // written word of top byte 127 and field 384
        for (uint32_t op : {6u, 10u}) {
            Pair p(2, 1, 1, 1, true, true);
            p.src.pixels[0] = p.src.pixels[1] = op == 6 ? opaque : Argb(0, 1, 1, 1);
            p.src.depthPlane[0] = 0xFF000000u | (256u << 8);
            p.src.depthPlane[1] = 0x00000000u | (512u << 8);
            p.FillDest(Argb(op == 6 ? 0 : 255, 9, 9, 9), 0x00000010u);
            RunKernelAt(op | 0x080 | kBilinear, &p.dst, &p.src, Req(0, 2, 0, 1));
            EXPECT_EQ(Hex(p.dst.depthPlane[0]), Hex(0x7F000000u | (384u << 8))) << op;
        }
    }
    {  // the 16-bit field is unsigned: fields 65535 and 32768 with top bytes 0 and 64 at fx = 64
       // give field 49151, its half in the low byte (0x80), and top byte 32 (a signed 16-bit mix
       // would take the fields as -1 and -32768, and its carries would reach the top byte)
        for (uint32_t op : {6u, 10u}) {
            Pair p(2, 1, 1, 1, true, true);
            p.src.pixels[0] = p.src.pixels[1] = op == 6 ? opaque : Argb(0, 1, 1, 1);
            p.src.depthPlane[0] = 0x00000000u | (65535u << 8);
            p.src.depthPlane[1] = 0x40000000u | (32768u << 8);
            p.FillDest(Argb(op == 6 ? 0 : 255, 9, 9, 9), 0x00000010u);
            RunKernelAt(op | 0x080 | kBilinear, &p.dst, &p.src, Req(0, 2, 0, 1));
            EXPECT_EQ(Hex(p.dst.depthPlane[0]), Hex(0x20000000u | (49151u << 8) | 0x80u)) << op;
        }
    }
    {  // equal sizes: a written word is the source word under the pixel with its low byte cleared
       // (bilinear), or the whole source word (nearest)
        for (uint32_t scale : kScales) {
            Pair p(4, 1, 4, 1, true, true);
            for (int32_t i = 0; i < 4; ++i) {
                p.src.pixels[i] = opaque;
                p.src.depthPlane[i] = 0xAB1234FFu + static_cast<uint32_t>(i) * 0x100u;
            }
            p.FillDest(0, 0x10u);
            RunKernelAt(0x086 | scale, &p.dst, &p.src, Req(0, 4, 0, 4));
            for (int32_t i = 0; i < 4; ++i) {
                const uint32_t word = 0xAB1234FFu + static_cast<uint32_t>(i) * 0x100u;
                EXPECT_EQ(Hex(p.dst.depthPlane[i]), Hex(scale == kBilinear ? word & 0xFFFFFF00u : word)) << i;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Worked pixels of the depth members at both scales: a row of four equal pixels at equal sizes,
// each case run with and without a source depth plane where the constant depth stands in.

struct DepthCase {
    const char* what;
    uint32_t index;  // operator | flag bits
    uint32_t g, colour;
    uint32_t s, d, zs, zd, k;
    uint32_t pixel, depth;  // expected destination pixel and depth word
};

void RunDepthCase(const DepthCase& c) {
    SCOPED_TRACE(std::string(c.what) + " " + Hex(c.index));
    const bool constant = (c.index & kBlitConstDepthBit) != 0;
    for (uint32_t scale : kScales) {
        for (bool sourcePlane : {true, false}) {
            if (!sourcePlane && !constant) continue;
            Pair p(8, 1, 8, 1, UsesDepth(c.index), sourcePlane && UsesDepth(c.index));
            for (int32_t i = 0; i < 8; ++i) {
                p.src.pixels[i] = c.s;
                if (p.src.depthPlane != nullptr) p.src.depthPlane[i] = constant ? 0xDEADBE00u + static_cast<uint32_t>(i) : c.zs;
            }
            p.FillDest(c.d, c.zd);
            RefRequest r = Req(1, 4, 2, 4);
            r.alpha = c.g;
            r.colour = c.colour;
            r.constDepth = c.k;
            RunKernelAt(c.index | scale, &p.dst, &p.src, r);
            for (int32_t i = 0; i < 8; ++i) {
                const bool drawn = i >= 2 && i < 6;
                EXPECT_EQ(Hex(p.dst.pixels[i]), Hex(drawn ? c.pixel : c.d)) << Hex(scale) << " column " << i;
                if (p.dst.depthPlane != nullptr) {
                    EXPECT_EQ(Hex(p.dst.depthPlane[i]), Hex(drawn ? c.depth : c.zd)) << Hex(scale) << " column " << i;
                }
            }
        }
    }
}

TEST(Sse2ScaledBlendTest, AdditiveDepthMembers) {
    const uint32_t s = Argb(0x80, 0x40, 0x20, 0x10), d = Argb(0x7F, 0x10, 0x20, 0x30);
    const uint32_t full = Weigh(Sum(s, d), d, 255);
    const uint32_t clear = Argb(0, 5, 5, 5);
    const DepthCase cases[] = {
        // Source depth (0x046 test, 0x086 write, 0x0C6 both); bilinear words with a low byte of 0.
        {"equal depths pass", 0x0C6, 255, n, s, d, 0x00001000u, 0x00001000u, 0, full, 0x00001000u},
        {"behind over 0: unchanged", 0x0C6, 255, n, s, d, 0x00001100u, 0x00001000u, 0, d, 0x00001000u},
        {"behind over 255: drawn, word kept", 0x0C6, 255, n, s, d, 0x00001100u, 0xFF001000u, 0, full, 0xFF001000u},
        {"behind over 63", 0x046, 255, n, s, d, 0x00001100u, 0x3F001000u, 0, Weigh(Sum(s, d), d, 63), 0x3F001000u},
        {"write alone over a nearer word", 0x086, 255, n, s, d, 0x7F00FF00u, 0x00000010u, 0, full, 0x7F00FF00u},
        {"sum alpha 0 leaves pixel and word", 0x086, 255, n, Argb(0, 1, 2, 3), clear, 0x00002000u, 0x00001000u, 0, clear, 0x00001000u},
        {"global alpha 0", 0x096, 0, n, s, d, 0x00002000u, 0x00001000u, 0, d, 0x00001000u},
        // Constant depth (0x146 test, 0x186 write, 0x1C6 both).
        {"K equal to the key", 0x1C6, 255, n, s, d, 0, 0x00001000u, 0x00001000u, full, 0x00001000u},
        {"K one greater, top byte 0", 0x146, 255, n, s, d, 0, 0x00001000u, 0x00001001u, d, 0x00001000u},
        {"K one greater, top byte 255", 0x1C6, 255, n, s, d, 0, 0xFF001000u, 0x00001001u, full, 0xFF001000u},
        {"K written over a nearer word", 0x186, 255, n, s, d, 0, 0x00000010u, 0x00FFFFFEu, full, 0x00FFFFFEu},
        {"K 0x01000000 behind every key", 0x1C6, 255, n, s, d, 0, 0x00FFFFFFu, 0x01000000u, d, 0x00FFFFFFu},
        {"K 0x7FFFFFFF behind every key", 0x1C6, 255, n, s, d, 0, 0xFFFFFFFFu, 0x7FFFFFFFu, full, 0xFFFFFFFFu},
        {"K 0x80000000 behind none", 0x1C6, 255, n, s, d, 0, 0x00000000u, 0x80000000u, full, 0x80000000u},
        {"K 0x00FFFFFF over a lower key", 0x1C6, 255, n, s, d, 0, 0x00FFFFFEu, 0x00FFFFFFu, d, 0x00FFFFFEu},
        {"global alpha 0 with K", 0x1D6, 0, n, s, d, 0, 0x00001000u, 0x00000001u, d, 0x00001000u},
        {"weight twice truncated", 0x156, 127, n, Argb(0, 20, 20, 20), Argb(200, 100, 80, 60), 0, 0x3F001000u, 0x00002000u,
         Weigh(Argb(200, 120, 100, 80), Argb(200, 100, 80, 60), 25), 0x3F001000u},
    };
    for (const DepthCase& c : cases) RunDepthCase(c);

    // The constant-depth member's worked pixel with the numbers written out: blue 16, green 32,
    // red 64, alpha 128 over blue 128, green 64, red 32, alpha 16 sums to alpha 144 and blends
    // to blue 137, green 82, red 68, alpha 88.
    const uint32_t ws = Argb(128, 64, 32, 16), wd = Argb(16, 32, 64, 128), drawn = Argb(88, 68, 82, 137);
    const DepthCase worked[] = {
        {"K 1000 over key 1000 passes", 0x146, 255, n, ws, wd, 0, 1000u, 1000u, drawn, 1000u},
        {"K 1001 over key 1000, top byte 0", 0x146, 255, n, ws, wd, 0, 1000u, 1001u, wd, 1000u},
        {"K 1001 over key 1000, top byte 255", 0x146, 255, n, ws, wd, 0, 0xFF000000u | 1000u, 1001u, drawn, 0xFF000000u | 1000u},
        {"K 1000 written over top byte 85", 0x1C6, 255, n, ws, wd, 0, 0x55000000u | 1000u, 1000u, drawn, 1000u},
        {"K 1001 behind top byte 255, word kept", 0x1C6, 255, n, ws, wd, 0, 0xFF000000u | 1000u, 1001u, drawn, 0xFF000000u | 1000u},
    };
    for (const DepthCase& c : worked) RunDepthCase(c);
}

TEST(Sse2ScaledBlendTest, SubtractiveDepthMembers) {
    const uint32_t d = Argb(255, 200, 100, 50), s = Argb(0, 50, 50, 50);
    const uint32_t worked = Argb(255, 150, 50, 0);
    const DepthCase cases[] = {
        {"worked pixel", 0x00A, 255, n, s, d, 0, 0, 0, worked, 0},
        {"colour 0x40404040 changes nothing", 0x02A, 255, 0x40404040u, s, d, 0, 0, 0, worked, 0},
        {"global alpha 127", 0x01A, 127, n, s, d, 0, 0, 0, Argb(255, 175, 75, 25), 0},
        {"behind a see-through byte of 63", 0x04A, 255, n, s, d, 0x00002000u, 0x3F001000u, 0, Argb(255, 187, 87, 37), 0x3F001000u},
        {"behind 63, test and write keep the word", 0x0CA, 255, n, s, d, 0x00002000u, 0x3F001000u, 0, Argb(255, 187, 87, 37),
         0x3F001000u},
        {"behind 255: full blend, word kept", 0x0CA, 255, n, s, d, 0x00002000u, 0xFF001000u, 0, worked, 0xFF001000u},
        {"equal depths pass and write", 0x0CA, 255, n, s, d, 0x7F001000u, 0x00001000u, 0, worked, 0x7F001000u},
        {"weight 200, alpha byte 127, top byte 63: 25", 0x15A, 127, n, Argb(0, 20, 20, 20), Argb(200, 100, 80, 60), 0,
         0x3F001000u, 0x00002000u, Argb(200, 98, 78, 58), 0x3F001000u},
        {"K 5 over 5 is written whole", 0x1CA, 255, n, s, d, 0, 0x00000005u, 0x00000005u, worked, 0x00000005u},
        {"K 5 over 4 lies behind", 0x1CA, 255, n, s, d, 0, 0x00000004u, 0x00000005u, d, 0x00000004u},
        {"K 0x01000000 behind all", 0x1CA, 255, n, s, d, 0, 0x00FFFFFFu, 0x01000000u, d, 0x00FFFFFFu},
        {"K 0x80000000 behind none", 0x1CA, 255, n, s, d, 0, 0x00000001u, 0x80000000u, worked, 0x80000000u},
        {"K 0x00FFFFFF behind lower keys", 0x14A, 255, n, s, d, 0, 0x00FFFFFEu, 0x00FFFFFFu, d, 0x00FFFFFEu},
        {"write alone, K farther", 0x18A, 255, n, s, d, 0, 0x00000010u, 0x00123456u, worked, 0x00123456u},
        {"colour 0: pixel kept, K written by the destination's alpha", 0x1AA, 255, 0, s, d, 0, 0x00000010u, 0x00000400u, d,
         0x00000400u},
        {"colour 0 over alpha 0: nothing written", 0x1AA, 255, 0, s, Argb(0, 9, 9, 9), 0, 0x00000010u, 0x00000400u,
         Argb(0, 9, 9, 9), 0x00000010u},
        {"colour 0 behind: word kept", 0x1EA, 255, 0, s, d, 0, 0x00000010u, 0x00000400u, d, 0x00000010u},
        {"colour 0, source depth written", 0x0AA, 255, 0, s, d, 0x7F001200u, 0x00000010u, 0, d, 0x7F001200u},
        {"difference alpha 0", 0x1CA, 255, n, Argb(255, 0, 0, 0), d, 0, 0x00001000u, 0x00000400u, d, 0x00001000u},
    };
    for (const DepthCase& c : cases) RunDepthCase(c);
}

// A constant below 2^24 written by one draw carries a see-through byte of 0: a later draw that
// lies behind it leaves those pixels as they are.
TEST(Sse2ScaledBlendTest, WrittenConstantHidesWhatLiesBehind) {
    for (uint32_t op : {6u, 10u}) {
        for (uint32_t scale : kScales) {
            Pair p(4, 1, 4, 1, true);
            for (int32_t i = 0; i < 4; ++i) p.src.pixels[i] = op == 6 ? Argb(255, 90, 90, 90) : Argb(0, 90, 90, 90);
            p.FillDest(Argb(255, 10, 200, 30), 0xFF00FFFFu);
            RefRequest r = Req(0, 4, 0, 4);
            r.constDepth = 0x400;
            RunKernelAt(op | 0x180 | scale, &p.dst, &p.src, r);
            const std::vector<uint32_t> after = p.DestRow(4);
            for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(p.dst.depthPlane[i], 0x400u);
            r.constDepth = 0x401;
            RunKernelAt(op | 0x140 | scale, &p.dst, &p.src, r);
            EXPECT_EQ(p.DestRow(4), after) << op << " " << Hex(scale);
        }
    }
}

}  // namespace
