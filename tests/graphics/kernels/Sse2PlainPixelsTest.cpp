// The SSE2 kernels of the blend keeping the larger alpha (operator 3) and of the additive blend
// keeping the summed alpha (operator 7) draw exactly their plain twins' pixels and depth words:
// every flag combination at every scale, on random surfaces large enough for the four-pixel
// groups, the whole-blit paths, reductions and enlargements of the scaled walks, with requests
// reaching past every edge and blits within one surface.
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

namespace {

// Runs of eight pixels that are all opaque, all clear or mixed, so that whole groups take
// every shortcut.
void FillRuns(CVexorSurface& s, std::mt19937& rng) {
    const size_t n = static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height);
    for (size_t i = 0; i < n; i += 8) {
        const uint32_t kind = static_cast<uint32_t>(rng() % 4);
        for (size_t k = i; k < i + 8 && k < n; ++k) {
            const uint32_t v = static_cast<uint32_t>(rng());
            s.pixels[k] = kind == 0 ? v | 0xFF000000u : (kind == 1 ? v & 0x00FFFFFFu : v);
        }
    }
    if (s.depthPlane)
        for (size_t i = 0; i < n; ++i)
        {
            const uint32_t show = static_cast<uint32_t>(rng() % 3);  // the draws one after the other
            s.depthPlane[i] = (show * 0x7F000000u) | (0x1000u + static_cast<uint32_t>(rng() % 8) * 0x100u);
        }
}

int32_t Pick(std::mt19937& rng, int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(rng() % static_cast<uint32_t>(hi - lo + 1)); }

// A request on a source of sw x sh (its surface) and a destination surface of dw x dh: sizes
// equal, reduced (a face into a button), enlarged or random, anchors mostly inside.
RefRequest RandomRequest(std::mt19937& rng, uint32_t index, int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
    RefRequest r;
    const bool scaled = (index & kBlitScaleMask) != 0;
    r.sw = Pick(rng, 1, sw);
    r.sh = Pick(rng, 1, sh);
    switch (scaled ? rng() % 4 : 0) {
        case 0: r.dw = r.sw; r.dh = r.sh; break;                                    // equal sizes
        case 1: r.dw = std::max(1, r.sw * 10 / 26); r.dh = std::max(1, r.sh * 10 / 26); break;  // reduced
        case 2: r.dw = r.sw * 2 + 1; r.dh = r.sh + 3; break;                      // enlarged
        default: r.dw = Pick(rng, 1, dw); r.dh = Pick(rng, 1, dh); break;
    }
    if (rng() % 8 == 0) r.sw = -r.sw;  // mirrored (1:1) or a negative source span
    const auto pos = [&](int32_t bound) { return rng() % 5 == 0 ? Pick(rng, -6, bound + 6) : Pick(rng, 0, bound / 2); };
    r.sx = pos(sw);
    r.sy = pos(sh);
    r.dx = pos(dw);
    r.dy = pos(dh);
    r.alpha = (index & kBlitAlphaBit) ? rng() % 255 : 255;
    r.colour = (index & kBlitColourBit) ? (rng() % 2 == 0 ? 0x00404040u : static_cast<uint32_t>(rng()) | 1u) : kNeutralColour;
    r.constDepth = (index & kBlitConstDepthBit) ? (0x1000u + static_cast<uint32_t>(rng() % 8) * 0x100u) | 1u : 0;
    return r;
}

std::vector<uint32_t> Plane(const CVexorSurface& s, bool depth) {
    const uint32_t* p = depth ? s.depthPlane : s.pixels;
    if (!p) return {};
    return std::vector<uint32_t>(p, p + static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height));
}

void Copy(CVexorSurface& to, const CVexorSurface& from) {
    std::copy(from.pixels, from.pixels + static_cast<size_t>(from.pitch) * from.height, to.pixels);
    if (from.depthPlane) std::copy(from.depthPlane, from.depthPlane + static_cast<size_t>(from.pitch) * from.height, to.depthPlane);
}

TEST(Sse2PlainPixelsTest, BlendsKeepingTheAlphaDrawThePlainPixels) {
    std::mt19937 rng(8203);
    int compared = 0, changed = 0;
    for (uint32_t op : {3u, 7u}) {
        for (uint32_t scale : {0u, kBlitBilinearBit, kBlitNearestBit}) {
            for (uint32_t f = 0; f < 0x200; f += 0x10) {
                const uint32_t index = op | f | kBlitSse2Bit | scale;
                if (kernels::CanonicalKernelIndex(index) != index) continue;
                ASSERT_TRUE(kernels::HasSse2Variant(op, scale, f));
                ASSERT_NE(BlitKernelTable[index], BlitKernelTable[index & ~kBlitSse2Bit]) << Hex(index);
                const bool depth = (index & (kBlitDepthTestBit | kBlitDepthWriteBit)) != 0;
                for (int trial = 0; trial < 5; ++trial) {
                    SCOPED_TRACE(Hex(index) + " trial " + std::to_string(trial));
                    GuardedAllocator alloc;
                    const int32_t sw = Pick(rng, 1, 180), sh = Pick(rng, 1, 24);
                    const int32_t dw = Pick(rng, 1, 150), dh = Pick(rng, 1, 20);
                    CVexorSurface src, a, b, srcB;
                    ASSERT_TRUE(src.CreateBuffer(&alloc, sw, sh, depth));
                    ASSERT_TRUE(a.CreateBuffer(&alloc, dw, dh, depth));
                    ASSERT_TRUE(b.CreateBuffer(&alloc, dw, dh, depth));
                    FillRuns(src, rng);
                    FillRuns(a, rng);
                    Copy(b, a);
                    const bool same = trial == 4;  // a blit within one surface
                    const RefRequest r = same ? RandomRequest(rng, index, dw, dh, dw, dh) : RandomRequest(rng, index, sw, sh, dw, dh);
                    const std::vector<uint32_t> before = Plane(a, false);
                    RunKernelAt(index, &a, same ? &a : &src, r);
                    RunKernelAt(index & ~kBlitSse2Bit, &b, same ? &b : &src, r);
                    ASSERT_EQ(Plane(a, false), Plane(b, false))
                        << "request " << r.sx << "," << r.sy << " " << r.sw << "x" << r.sh << " -> " << r.dx << ","
                        << r.dy << " " << r.dw << "x" << r.dh;
                    ASSERT_EQ(Plane(a, true), Plane(b, true));
                    ++compared;
                    changed += Plane(a, false) != before;
                }
            }
        }
    }
    EXPECT_EQ(compared, 2 * 3 * 28 * 5);
    EXPECT_GT(changed, compared / 2) << "most requests draw something";
}

// A face of 360 x 512 reduced into a framed 138 x 194 rectangle with the add-blend and the
// colour multiplier of the picture buttons, and the frame of a button's size blended over it.
TEST(Sse2PlainPixelsTest, AFaceIntoAButtonAsThePlainKernels) {
    std::mt19937 rng(512);
    GuardedAllocator alloc;
    CVexorSurface face, frame, a, b;
    ASSERT_TRUE(face.CreateBuffer(&alloc, 360, 512, false));
    ASSERT_TRUE(frame.CreateBuffer(&alloc, 144, 200, false));
    ASSERT_TRUE(a.CreateBuffer(&alloc, 144, 200, false));
    ASSERT_TRUE(b.CreateBuffer(&alloc, 144, 200, false));
    FillRuns(face, rng);
    FillRuns(frame, rng);
    FillRuns(a, rng);
    Copy(b, a);
    for (CVexorSurface* d : {&a, &b}) {
        Sse2FlagScope sse2(d == &a);
        BlitParams p;
        InitBlitParams(p, &face, {0, 0, 360, 506}, {3, 3, 138, 194}, 255, 0x00404040u, ScaleMode::Bilinear,
                       BlitOp::AddBlendAlphaLayer);
        DispatchBlit(p, d);
        InitBlitParams(p, &frame, {0, 0, 144, 200}, {0, 0, 144, 200}, 255, kNeutralColour, ScaleMode::Bilinear,
                       BlitOp::BlendAlphaLayer);
        DispatchBlit(p, d);
    }
    EXPECT_EQ(Plane(a, false), Plane(b, false));
}

}  // namespace
