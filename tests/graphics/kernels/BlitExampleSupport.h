// Table-driven worked examples of the blit operators: a case names the request, the
// source and destination planes before the blit and the destination planes after it, and
// runs through DispatchBlit on surfaces from a guarded allocator.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/surface/Blit.h"
#include "graphics/Surface.h"
#include "tests/graphics/kernels/GuardedAllocator.h"

namespace blitexamples {

// Pixel words from bytes in memory order (blue, green, red, alpha).
constexpr uint32_t Bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return b | (g << 8) | (r << 16) | (a << 24); }
// A pixel with only blue and alpha set.
constexpr uint32_t BA(uint32_t b, uint32_t a) { return b | (a << 24); }

// One plane of a surface: w x h. The values are either w * h (columns 0 .. w-1 of each row;
// the padding columns up to the pitch stay 0 before the blit and unchanged after it) or
// pitch * h (every column, padding included). An empty plane means "none" (for a depth
// plane) or "not given".
struct Plane {
    int32_t w = 0;
    int32_t h = 0;
    std::vector<uint32_t> v;
    bool empty() const { return v.empty(); }
};

// A probe: the value one pixel (or depth word) must hold after the blit.
struct Probe {
    int32_t x;
    int32_t y;
    uint32_t value;
};

// A blit of a whole geometry. Without expectDepth the destination's depth plane must be
// unchanged; without expect, only the probes are checked.
struct GeoCase {
    const char* name = "";
    BlitOp op = BlitOp::Copy;
    ScaleMode scale = ScaleMode::OneToOne;
    Plane src = {};
    Plane srcDepth = {};
    Plane dst = {};
    Plane dstDepth = {};
    BlitRect srcRect = {};
    BlitRect destRect = {};
    uint8_t alpha = 255;
    uint32_t colour = kNeutralColour;
    uint32_t constDepth = 0;
    bool test = false;
    bool write = false;
    Plane expect = {};
    Plane expectDepth = {};
    std::vector<Probe> probes = {};
    std::vector<Probe> depthProbes = {};
    // Runs with the SSE2 flag cleared: the case shows a plain kernel where its SSE2 twin
    // differs on purpose (a constant depth with a top byte).
    bool plainOnly = false;
};

// One source pixel onto one destination pixel at equal sizes. The case runs at 1:1 and,
// where the operator has them, at nearest scale and (when the source depth's low byte is 0,
// which bilinear sampling drops) at bilinear scale; each with the SSE2 flag on and off.
struct PixelCase {
    const char* name = "";
    BlitOp op = BlitOp::Copy;
    uint32_t s = 0;
    uint32_t d = 0;
    uint32_t expect = 0;
    uint8_t alpha = 255;
    uint32_t colour = kNeutralColour;
    bool test = false;
    bool write = false;
    uint32_t zs = 0;          // source depth word (a source depth plane exists when test or write)
    uint32_t zd = 0;          // destination depth word
    uint32_t constDepth = 0;  // when set, the source has no depth plane
    std::optional<uint32_t> expectZd = std::nullopt;  // destination depth word after the blit (unchanged if absent)
};

inline int32_t PitchOf(int32_t w) { return (w + 3) & ~3; }

// Fills a plane of a surface (pixels or depth) from a Plane.
inline void Load(uint32_t* plane, const CVexorSurface& s, const Plane& p) {
    const size_t n = static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height);
    if (p.v.size() == n) {
        for (size_t i = 0; i < n; ++i) plane[i] = p.v[i];
        return;
    }
    ASSERT_EQ(p.v.size(), static_cast<size_t>(p.w) * static_cast<size_t>(p.h)) << "plane size";
    for (int32_t y = 0; y < p.h; ++y)
        for (int32_t x = 0; x < p.w; ++x) plane[y * s.pitch + x] = p.v[static_cast<size_t>(y * p.w + x)];
}

// The whole plane (pitch * height) expected after the blit: `expect` laid over `before`.
inline std::vector<uint32_t> Expected(const CVexorSurface& s, const std::vector<uint32_t>& before, const Plane& p) {
    const size_t n = static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height);
    if (p.v.size() == n) return p.v;
    std::vector<uint32_t> out = before;
    for (int32_t y = 0; y < p.h && y < s.height; ++y)
        for (int32_t x = 0; x < p.w; ++x) out[static_cast<size_t>(y * s.pitch + x)] = p.v[static_cast<size_t>(y * p.w + x)];
    return out;
}

inline std::vector<uint32_t> Snapshot(const uint32_t* plane, const CVexorSurface& s) {
    return std::vector<uint32_t>(plane, plane + static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height));
}

inline std::string Hex(uint32_t v) {
    char b[16];
    snprintf(b, sizeof b, "0x%08X", v);
    return b;
}

inline std::string HexList(const std::vector<uint32_t>& v) {
    std::string out;
    for (uint32_t x : v) out += Hex(x) + " ";
    return out;
}

// The SSE2 blends of the sum and the difference weigh by a and 256 - a, not a + 1, at every
// scale: they have worked values of their own (Sse2BlendOperatorsTest.cpp, Sse2ScaledTest.cpp),
// not the plain kernels'.
inline bool DrawsOwnSse2Arithmetic(BlitOp op, ScaleMode scale) {
    (void)scale;
    return op == BlitOp::AddBlend || op == BlitOp::SubtractBlend;
}

// Runs a geometry case through DispatchBlit and checks both destination planes, the source
// and the guard zones.
inline void RunGeoCase(const GeoCase& c) {
    GuardedAllocator alloc;
    CVexorSurface src, dst;
    const bool dstDepth = !c.dstDepth.empty();
    ASSERT_TRUE(src.CreateBuffer(&alloc, c.src.w, c.src.h, !c.srcDepth.empty()));
    ASSERT_TRUE(dst.CreateBuffer(&alloc, c.dst.w, c.dst.h, dstDepth));
    Load(src.pixels, src, c.src);
    if (!c.srcDepth.empty()) Load(src.depthPlane, src, c.srcDepth);
    Load(dst.pixels, dst, c.dst);
    if (dstDepth) Load(dst.depthPlane, dst, c.dstDepth);
    const std::vector<uint32_t> srcBefore = Snapshot(src.pixels, src);
    const std::vector<uint32_t> pxBefore = Snapshot(dst.pixels, dst);
    const std::vector<uint32_t> zBefore = dstDepth ? Snapshot(dst.depthPlane, dst) : std::vector<uint32_t>{};

    BlitParams p;
    InitBlitParams(p, &src, c.srcRect, c.destRect, c.alpha, c.colour, c.scale, c.op);
    p.depth = c.constDepth;
    p.depthTest = c.test ? 1 : 0;
    p.depthWrite = c.write ? 1 : 0;
    const bool sse2Before = GetSse2Flag() != 0;
    // The worked examples of the plain blends of the sum and the difference show the plain kernels.
    if (c.plainOnly || DrawsOwnSse2Arithmetic(c.op, c.scale)) SetSse2Flag(false);
    DispatchBlit(p, &dst);
    SetSse2Flag(sse2Before);

    const std::vector<uint32_t> px = Snapshot(dst.pixels, dst);
    if (!c.expect.empty()) {
        const std::vector<uint32_t> want = Expected(dst, pxBefore, c.expect);
        EXPECT_EQ(px, want) << "pixels\n got  " << HexList(px) << "\n want " << HexList(want);
    }
    for (const Probe& pr : c.probes)
        EXPECT_EQ(Hex(px[static_cast<size_t>(pr.y * dst.pitch + pr.x)]), Hex(pr.value)) << "pixel (" << pr.x << ", " << pr.y << ")";
    if (dstDepth) {
        const std::vector<uint32_t> z = Snapshot(dst.depthPlane, dst);
        const std::vector<uint32_t> want = c.expectDepth.empty() ? zBefore : Expected(dst, zBefore, c.expectDepth);
        if (c.depthProbes.empty()) {
            EXPECT_EQ(z, want) << "depth\n got  " << HexList(z) << "\n want " << HexList(want);
        }
        for (const Probe& pr : c.depthProbes)
            EXPECT_EQ(Hex(z[static_cast<size_t>(pr.y * dst.pitch + pr.x)]), Hex(pr.value)) << "depth (" << pr.x << ", " << pr.y << ")";
    }
    EXPECT_EQ(Snapshot(src.pixels, src), srcBefore) << "the source was written";
    EXPECT_TRUE(alloc.GuardsIntact()) << "a write left the planes";
}

// True where the operator has bilinear and nearest kernels.
inline bool HasScaledKernels(BlitOp op) {
    return op != BlitOp::AddAlphaLayer && op != BlitOp::SubtractAlphaLayer && op != BlitOp::SubtractBlendAlphaLayer;
}

// Runs a single-pixel case at every scale it applies to, with the SSE2 flag on and off (on
// only where the SSE2 kernel draws the plain arithmetic).
inline void RunPixelCase(const PixelCase& c) {
    const bool sse2Before = GetSse2Flag() != 0;
    std::vector<ScaleMode> scales{ScaleMode::OneToOne};
    if (HasScaledKernels(c.op)) {
        scales.push_back(ScaleMode::Nearest);
        const bool readsSourcePlane = (c.test || c.write) && c.constDepth == 0;
        if (!readsSourcePlane || (c.zs & 0xFFu) == 0) scales.push_back(ScaleMode::Bilinear);
    }
    for (bool sse2 : {false, true}) {
        SetSse2Flag(sse2);
        for (ScaleMode scale : scales) {
            if (sse2 && DrawsOwnSse2Arithmetic(c.op, scale)) continue;
            SCOPED_TRACE("scale " + std::to_string(static_cast<int>(scale)) + (sse2 ? " with" : " without") + " SSE2");
            GuardedAllocator alloc;
            CVexorSurface src, dst;
            const bool depth = c.test || c.write;
            ASSERT_TRUE(src.CreateBuffer(&alloc, 1, 1, depth && c.constDepth == 0));
            ASSERT_TRUE(dst.CreateBuffer(&alloc, 1, 1, depth));
            src.pixels[0] = c.s;
            dst.pixels[0] = c.d;
            if (src.depthPlane) src.depthPlane[0] = c.zs;
            if (dst.depthPlane) dst.depthPlane[0] = c.zd;
            BlitParams p;
            InitBlitParams(p, &src, BlitRect{0, 0, 1, 1}, BlitRect{0, 0, 1, 1}, c.alpha, c.colour, scale, c.op);
            p.depth = c.constDepth;
            p.depthTest = c.test ? 1 : 0;
            p.depthWrite = c.write ? 1 : 0;
            p.spare = 0x12345678u;  // read by no kernel
            DispatchBlit(p, &dst);
            EXPECT_EQ(Hex(dst.pixels[0]), Hex(c.expect)) << "pixel";
            if (dst.depthPlane) {
                EXPECT_EQ(Hex(dst.depthPlane[0]), Hex(c.expectZd.value_or(c.zd))) << "depth word";
            }
            EXPECT_EQ(src.pixels[0], c.s) << "the source was written";
            EXPECT_TRUE(alloc.GuardsIntact());
        }
    }
    SetSse2Flag(sse2Before);
}

// Cases print as their names in test output.
inline void PrintTo(const GeoCase& c, std::ostream* os) { *os << c.name; }
inline void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

// Test names for the parameterised suites.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

}  // namespace blitexamples
