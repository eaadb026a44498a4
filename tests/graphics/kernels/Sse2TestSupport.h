// Helpers of the SSE2 kernel tests at 1:1: the distinct SSE2 kernels, random requests and
// surfaces, the comparison with the reference model, worked pixels drawn in every group size
// and alignment, and blits within one row.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "graphics/kernels/BlitIndex.h"
#include "graphics/kernels/RowGroups.h"
#include "tests/graphics/kernels/KernelTestSupport.h"

namespace sse2test {

inline std::string Hex(uint32_t v) {
    char b[16];
    snprintf(b, sizeof b, "0x%03X", v);
    return b;
}

inline std::vector<int> Expand(const kernels::RowGroups& g) {
    std::vector<int> list;
    for (int i = 0; i < g.headCount; ++i) list.push_back(g.head[i]);
    for (int64_t i = 0; i < g.body; ++i) list.push_back(g.widest);
    for (int i = 0; i < g.tailCount; ++i) list.push_back(g.tail[i]);
    return list;
}

// The distinct SSE2 kernels of an operator at 1:1 (their canonical indexes).
inline std::vector<uint32_t> Sse2Kernels(uint32_t op) {
    std::vector<uint32_t> list;
    for (uint32_t f = 0; f < 0x200; f += 0x10) {
        const uint32_t index = op | f | kBlitSse2Bit;
        if (kernels::CanonicalKernelIndex(index) == index) list.push_back(index);
    }
    return list;
}

inline std::vector<uint32_t> AllSse2Kernels() {
    std::vector<uint32_t> list = Sse2Kernels(0);
    for (uint32_t op : {2u, 4u, 6u, 8u, 10u})
        for (uint32_t i : Sse2Kernels(op)) list.push_back(i);
    return list;
}

inline bool UsesDepth(uint32_t index) { return (index & (kBlitDepthTestBit | kBlitDepthWriteBit)) != 0; }
inline bool ReadsSourceDepth(uint32_t index) { return UsesDepth(index) && (index & kBlitConstDepthBit) == 0; }

// Request values for a kernel: a global alpha and a colour where its bits ask for them.
inline RefRequest RequestFor(uint32_t index, std::mt19937& rng) {
    RefRequest r;
    r.alpha = (index & kBlitAlphaBit) ? rng() % 255 : 255;
    r.colour = (index & kBlitColourBit) ? (rng() % 2 ? static_cast<uint32_t>(rng()) : (rng() & 0x7F7F7F7Fu) | 0x01u)
                                        : kNeutralColour;
    if ((index & kBlitColourBit) && r.colour == kNeutralColour) r.colour = 0x40404041u;
    r.constDepth = 0;
    if (index & kBlitConstDepthBit) {
        const uint32_t show = static_cast<uint32_t>(rng()) & 0xFF000000u;  // the draws one after the other
        r.constDepth = show | static_cast<uint32_t>(0x1000u + rng() % 8);
    }
    return r;
}

inline uint32_t RandomPixel(std::mt19937& rng) {
    const uint32_t p = static_cast<uint32_t>(rng());
    switch (rng() % 4) {
        case 0: return p & 0x00FFFFFFu;
        case 1: return p | 0xFF000000u;
        default: return p;
    }
}

inline void Fill(CVexorSurface& s, std::mt19937& rng) {
    const size_t n = static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height);
    for (size_t i = 0; i < n; ++i) s.pixels[i] = RandomPixel(rng);
    if (s.depthPlane != nullptr)
        for (size_t i = 0; i < n; ++i)
        {
            const uint32_t show = static_cast<uint32_t>(rng() % 3);  // the draws one after the other
            s.depthPlane[i] = (show * 0x7F000000u) | static_cast<uint32_t>(0x1000u + rng() % 8);
        }
}

// Runs `index` on dst (from src, which may be dst) and on the model, and compares both planes.
inline void ExpectModel(uint32_t index, const RefRequest& r, CVexorSurface& dst, CVexorSurface& src) {
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(dst.pixels) % 16, 0u) << "the model takes 16-byte aligned planes";
    const bool same = &dst == &src;
    RefImage expect = RefImage::From(dst);
    const RefImage srcModel = same ? RefImage{} : RefImage::From(src);
    std::string why;
    ASSERT_TRUE(RefBlit(index, r, expect, same ? expect : srcModel, &why)) << why;
    RunKernelAt(index, &dst, &src, r);
    const RefImage got = RefImage::From(dst);
    ASSERT_EQ(got.pixels, expect.pixels) << "pixels, index " << Hex(index) << " d(" << r.dx << "," << r.dy << ","
                                         << r.dw << "," << r.dh << ") s(" << r.sx << "," << r.sy << "," << r.sw << ","
                                         << r.sh << ")";
    ASSERT_EQ(got.depth, expect.depth) << "depth, index " << Hex(index);
}


class OneRowSurface {
public:
    OneRowSurface(bool depth) { EXPECT_TRUE(s.CreateBuffer(&alloc, 16, 1, depth)); }
    GuardedAllocator alloc;
    CVexorSurface s;
};

// Copies columns from..from+n-1 onto to..to+n-1 of row 0 with kernel `index`.
inline void CopyWithinRow(uint32_t index, CVexorSurface& s, int32_t from, int32_t to, int32_t n, uint32_t colour = kNeutralColour) {
    RefRequest r;
    r.sx = from;
    r.dx = to;
    r.sw = r.dw = n;
    r.sh = r.dh = 1;
    r.colour = colour;
    RunKernelAt(index, &s, &s, r);
}

inline std::vector<uint32_t> Columns(const uint32_t* plane, int32_t from, int32_t n) { return {plane + from, plane + from + n}; }


struct PixelCase {
    uint32_t index;
    uint32_t g, colour;
    uint32_t s, d, zs, zd, k;
    uint32_t pixel, depth;  // expected destination pixel and depth word
};

// Each case drawn as one pixel, as a pair and inside a run of seven (groups of 1, 2 and 4),
// at every destination column alignment.
inline void RunPixelCase(const PixelCase& c) {
    SCOPED_TRACE(Hex(c.index) + " source " + Hex(c.s) + " destination " + Hex(c.d));
    for (int32_t n : {1, 2, 7}) {
        for (int32_t dx = 0; dx < 4; ++dx) {
            GuardedAllocator alloc;
            CVexorSurface dst, src;
            const bool depth = UsesDepth(c.index);
            ASSERT_TRUE(dst.CreateBuffer(&alloc, 12, 1, depth));
            ASSERT_TRUE(src.CreateBuffer(&alloc, 12, 1, depth));
            for (int32_t i = 0; i < 12; ++i) {
                src.pixels[i] = c.s;
                dst.pixels[i] = c.d;
                if (depth) {
                    src.depthPlane[i] = c.zs;
                    dst.depthPlane[i] = c.zd;
                }
            }
            RefRequest r;
            r.dx = dx;
            r.sx = 1;
            r.sw = r.dw = n;
            r.sh = r.dh = 1;
            r.alpha = c.g;
            r.colour = c.colour;
            r.constDepth = c.k;
            RunKernelAt(c.index, &dst, &src, r);
            for (int32_t i = dx; i < dx + n; ++i) {
                EXPECT_EQ(Px(dst, i, 0), c.pixel) << "n " << n << " column " << i;
                if (depth) {
                    EXPECT_EQ(Zw(dst, i, 0), c.depth) << "n " << n << " column " << i;
                }
            }
            EXPECT_EQ(Px(dst, dx + n, 0), c.d) << "past the run";
        }
    }
}

}  // namespace sse2test
