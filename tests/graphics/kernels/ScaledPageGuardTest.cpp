// Every scaled kernel, plain and SSE2, on surfaces whose pixel plane and depth plane each touch
// an inaccessible page: the requests sample the source's last row and column (the page follows
// the plane) or its first (the page precedes it), and write the destination's last or first
// pixels. A surface built by CreateBuffer keeps its depth plane behind its pixels, so a read
// past the last pixel would land in the depth plane unnoticed; here each plane has its own
// page. The kernel's pixels and depth words must equal the model's.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/kernels/BlitIndex.h"
#include "tests/graphics/kernels/KernelTestSupport.h"
#include "tests/graphics/kernels/Sse2TestSupport.h"

namespace {

using sse2test::Hex;
using sse2test::UsesDepth;
using Guard = GuardedAllocator::PageGuard;

// A surface whose planes are separate page-guarded blocks of the allocator; the allocator
// frees them (the surface has no allocator of its own, so it frees nothing).
struct GuardedPlanes {
    CVexorSurface s;
    GuardedPlanes(GuardedAllocator& alloc, int32_t w, int32_t h, bool depth) {
        const int32_t pitch = (w + 3) & ~3;
        const size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(h) * 4u;
        s.pixels = static_cast<uint32_t*>(alloc.AllocateZeroed(bytes));
        s.depthPlane = depth ? static_cast<uint32_t*>(alloc.AllocateZeroed(bytes)) : nullptr;
        s.hasDepth = depth ? 1 : 0;
        s.width = w;
        s.height = h;
        s.pitch = pitch;
        s.rowsAllocated = depth ? 2 * h : h;
    }
    ~GuardedPlanes() {
        s.pixels = nullptr;
        s.depthPlane = nullptr;
    }
    GuardedPlanes(const GuardedPlanes&) = delete;
    GuardedPlanes& operator=(const GuardedPlanes&) = delete;
};

// Every distinct scaled kernel of the table, both halves.
std::vector<uint32_t> ScaledKernels() {
    std::vector<uint32_t> list;
    for (uint32_t i = 0; i < kBlitKernelCount; ++i)
        if ((i & kBlitScaleMask) != 0 && kernels::CanonicalKernelIndex(i) == i) list.push_back(i);
    return list;
}

struct Geometry {
    int32_t w, h;    // source width and height (the pitch rounds w up to 4)
    int32_t dw, dh;  // destination surface
};

struct EdgeRequest {
    const char* what;
    bool same;  // the source is the destination surface
    RefRequest (*make)(const Geometry& g);
};

RefRequest Rect(int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
    RefRequest r;
    r.dx = dx, r.dy = dy, r.dw = dw, r.dh = dh;
    r.sx = sx, r.sy = sy, r.sw = sw, r.sh = sh;
    return r;
}

int32_t AtLeast1(int32_t v) { return v < 1 ? 1 : v; }

const EdgeRequest kEdgeRequests[] = {
    {"whole source onto the whole destination", false,
     [](const Geometry& g) { return Rect(0, 0, g.dw, g.dh, 0, 0, g.w, g.h); }},
    {"whole source reduced 2:1 into the last corner", false,
     [](const Geometry& g) {
         const int32_t dw = AtLeast1(g.w / 2), dh = AtLeast1(g.h / 2);
         return Rect(g.dw - dw, g.dh - dh, dw, dh, 0, 0, g.w, g.h);
     }},
    {"equal sizes ending at the last column and row", false,
     [](const Geometry& g) { return Rect(g.dw - g.w, g.dh - g.h, g.w, g.h, 0, 0, g.w, g.h); }},
    {"the last pixel enlarged over everything", false,
     [](const Geometry& g) { return Rect(0, 0, g.dw, g.dh, g.w - 1, g.h - 1, 1, 1); }},
    {"the last padding column enlarged", false,
     [](const Geometry& g) { return Rect(0, 0, g.dw, 2, ((g.w + 3) & ~3) - 1, g.h - 1, 1, 1); }},
    {"the last two columns and rows tripled", false,
     [](const Geometry& g) {
         const int32_t sw = g.w < 2 ? 1 : 2, sh = g.h < 2 ? 1 : 2;
         return Rect(g.dw - 3 * sw, g.dh - 3 * sh, 3 * sw, 3 * sh, g.w - sw, g.h - sh, sw, sh);
     }},
    {"running past the right and bottom", false,
     [](const Geometry& g) { return Rect(1, 1, 13, 7, g.w - 3, g.h - 2, 8, 5); }},
    {"step just above one", false,
     [](const Geometry& g) { return Rect(0, 0, AtLeast1(g.w - 1), AtLeast1(g.h - 1), 0, 0, g.w, g.h); }},
    {"step just below one, from column 1", false,
     [](const Geometry& g) { return Rect(g.dw - g.w, g.dh - g.h, g.w, g.h, 1, 1, AtLeast1(g.w - 1), AtLeast1(g.h - 1)); }},
    {"mirrored from the far corner", false,
     [](const Geometry& g) { return Rect(0, 0, g.dw, g.dh, g.w, g.h, -g.w, -g.h); }},
    {"mirrored from the last pixel, reduced", false,
     [](const Geometry& g) {
         const int32_t dw = AtLeast1(g.w / 2), dh = AtLeast1(g.h / 2);
         return Rect(g.dw - dw, g.dh - dh, dw, dh, g.w - 1, g.h - 1, -g.w, -g.h);
     }},
    {"leading cut before the first column and row", false,
     [](const Geometry& g) { return Rect(0, 0, g.dw, g.dh, -3, -2, g.w + 3, g.h + 2); }},
    {"same surface: the last rows enlarged over the bottom", true,
     [](const Geometry& g) {
         const int32_t sh = g.h < 2 ? 1 : 2;
         return Rect(0, g.h - 3 < 0 ? 0 : g.h - 3, g.w, 3, g.w / 2, g.h - sh, g.w - g.w / 2, sh);
     }},
    {"same surface: reduced into the last corner", true,
     [](const Geometry& g) { return Rect(g.w / 2, g.h / 2, g.w - g.w / 2, g.h - g.h / 2, 0, 0, g.w, g.h); }},
    {"same surface: mirrored whole", true,
     [](const Geometry& g) { return Rect(0, 0, g.w, g.h, g.w, g.h, -g.w, -g.h); }},
};

// Source and destination sizes: pitch equal to the width (the last column is the last word of
// a row), pitch above it (padding columns), a single row, and a source larger than the
// destination.
const Geometry kGeometries[] = {
    {20, 7, 24, 9},
    {17, 5, 24, 9},
    {3, 1, 8, 3},
    {32, 11, 12, 5},
};

TEST(ScaledPageGuardTest, EveryScaledKernelAtTheEdgesOfItsPlanes) {
    if (!GuardedAllocator::PageGuardsAvailable()) GTEST_SKIP() << "no memory protection here";
    const std::vector<uint32_t> kernelList = ScaledKernels();
    // Plain: operators 0 to 4, 6, 7, 8 and 10 (196 per scale); SSE2: the even ones and 3 and 7
    // (126 + 56 per scale).
    ASSERT_EQ(kernelList.size(), 2u * (196u + 126u + 56u));
    std::mt19937 rng(4405);
    for (uint32_t index : kernelList) {
        SCOPED_TRACE(Hex(index));
        const bool depth = UsesDepth(index);
        for (Guard mode : {Guard::AfterEnd, Guard::BeforeStart}) {
            SCOPED_TRACE(mode == Guard::AfterEnd ? "page after each plane" : "page before each plane");
            for (const Geometry& g : kGeometries) {
                GuardedAllocator alloc;
                alloc.SetPageGuard(mode);
                GuardedPlanes src(alloc, g.w, g.h, depth);
                GuardedPlanes dst(alloc, g.dw, g.dh, depth);
                GuardedPlanes self(alloc, g.w, g.h, depth);
                ASSERT_TRUE(src.s.pixels && dst.s.pixels && self.s.pixels);
                for (const EdgeRequest& q : kEdgeRequests) {
                    SCOPED_TRACE(std::string(q.what) + " source " + std::to_string(g.w) + "x" + std::to_string(g.h));
                    RefRequest r = q.make(g);
                    const RefRequest values = sse2test::RequestFor(index, rng);
                    r.alpha = values.alpha;
                    r.colour = values.colour;
                    r.constDepth = values.constDepth;
                    if (q.same) {
                        sse2test::Fill(self.s, rng);
                        sse2test::ExpectModel(index, r, self.s, self.s);
                    } else {
                        sse2test::Fill(src.s, rng);
                        sse2test::Fill(dst.s, rng);
                        sse2test::ExpectModel(index, r, dst.s, src.s);
                    }
                    if (HasFatalFailure()) return;
                }
            }
        }
    }
}

}  // namespace
