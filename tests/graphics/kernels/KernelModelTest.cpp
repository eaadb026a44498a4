// Every filled slot of the kernel table against the reference model, on random surfaces of
// awkward widths (pitch above width), random rectangles reaching past every edge, mirrored
// and same-surface blits, with guard zones around the planes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics/kernels/BlitIndex.h"
#include "tests/graphics/kernels/KernelTestSupport.h"

namespace {

struct Group {
    uint32_t op;
    uint32_t scale;  // 0, 0x400 or 0x800
};

std::string GroupName(const testing::TestParamInfo<Group>& info) {
    const char* scale = info.param.scale == 0 ? "OneToOne" : (info.param.scale == kBlitBilinearBit ? "Bilinear" : "Nearest");
    return "Op" + std::to_string(info.param.op) + scale;
}

std::vector<Group> FilledGroups() {
    std::vector<Group> groups;
    for (uint32_t op = 0; op < 16; ++op) {
        for (uint32_t scale : {0u, kBlitBilinearBit, kBlitNearestBit}) {
            bool any = false;
            for (uint32_t f = 0; f < 0x400; f += 0x10) any = any || BlitKernelTable[op | f | scale] != nullptr;
            if (any) groups.push_back({op, scale});
        }
    }
    return groups;
}

uint32_t RandomPixel(std::mt19937& rng) {
    const uint32_t p = static_cast<uint32_t>(rng());
    switch (rng() % 4) {  // plenty of the alpha values that take shortcuts
        case 0: return p & 0x00FFFFFFu;
        case 1: return p | 0xFF000000u;
        default: return p;
    }
}

uint32_t RandomDepth(std::mt19937& rng) {
    const uint32_t pick = static_cast<uint32_t>(rng() % 3);
    const uint32_t show = pick == 0 ? 0u : (pick == 1 ? 255u : static_cast<uint32_t>(rng() & 0xFFu));
    // A small range of depths so that equal depths occur.
    uint32_t depth = 0;
    if (rng() % 4 == 0) {
        depth = static_cast<uint32_t>(rng() & 0xFFFFFFu);
    } else {
        const uint32_t step = static_cast<uint32_t>(rng() % 8);  // the draws one after the other
        depth = 0x1000u + step * 0x100u + static_cast<uint32_t>(rng() % 3);
    }
    return (show << 24) | depth;
}

void FillRandom(CVexorSurface& s, std::mt19937& rng) {
    const size_t n = static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height);
    for (size_t i = 0; i < n; ++i) s.pixels[i] = RandomPixel(rng);
    if (s.depthPlane)
        for (size_t i = 0; i < n; ++i) s.depthPlane[i] = RandomDepth(rng);
}

// A size of 1..limit, negative with the given chance in 16.
int32_t RandomSize(std::mt19937& rng, int32_t limit, uint32_t negativeIn16) {
    const int32_t v = 1 + static_cast<int32_t>(rng() % static_cast<uint32_t>(limit));
    return rng() % 16 < negativeIn16 ? -v : v;
}

// An anchor for a run of the given signed size on an axis of the given bound: mostly inside,
// sometimes a few pixels beyond either edge.
int32_t RandomPos(std::mt19937& rng, int32_t bound, int32_t size) {
    if (rng() % 4 == 0) return static_cast<int32_t>(rng() % static_cast<uint32_t>(bound + 12)) - 6;
    const int32_t inside = static_cast<int32_t>(rng() % static_cast<uint32_t>(bound));
    // A negative size runs from its anchor towards 0: keep the anchor towards the far end.
    return size < 0 ? bound - 1 - inside / 2 : inside / 2;
}

class KernelModelTest : public testing::TestWithParam<Group> {};

TEST_P(KernelModelTest, EveryFilledSlotMatchesTheModel) {
    const Group g = GetParam();
    std::mt19937 rng(1234u + g.op * 31u + g.scale);
    const int kTrials = 32;
    for (uint32_t flags = 0; flags < 0x400; flags += 0x10) {
        const uint32_t index = g.op | flags | g.scale;
        if (BlitKernelTable[index] == nullptr) continue;
        const uint32_t canonical = kernels::CanonicalKernelIndex(index);
        const bool test = (index & kBlitDepthTestBit) != 0, write = (index & kBlitDepthWriteBit) != 0;
        const bool constDepth = (index & kBlitConstDepthBit) != 0;
        int drew = 0;  // trials whose expected result differs from the destination before
        for (int trial = 0; trial < kTrials; ++trial) {
            SCOPED_TRACE("index 0x" + [&] { char b[8]; snprintf(b, sizeof b, "%03X", index); return std::string(b); }() +
                         " trial " + std::to_string(trial));
            GuardedAllocator alloc;
            const bool needDestDepth = test || write;
            const bool needSrcDepth = needDestDepth && !constDepth;
            CVexorSurface dst, srcOwn;
            // (Each draw on its own: the order of a call's arguments is the compiler's.)
            const bool destDepth = needDestDepth || rng() % 4 == 0;
            const auto destH = 1 + rng() % 13;
            const auto destW = 1 + rng() % 29;
            ASSERT_TRUE(dst.CreateBuffer(&alloc, destW, destH, destDepth));
            const bool same = rng() % 4 == 0 && (!needSrcDepth || dst.depthPlane != nullptr);
            CVexorSurface* src = &dst;
            if (!same) {
                const bool srcDepth = needSrcDepth || rng() % 4 == 0;
                const auto srcH = 1 + rng() % 13;
                const auto srcW = 1 + rng() % 29;
                ASSERT_TRUE(srcOwn.CreateBuffer(&alloc, srcW, srcH, srcDepth));
                src = &srcOwn;
                FillRandom(srcOwn, rng);
            }
            FillRandom(dst, rng);
            // The SSE2 kernels' groups follow the destination's address: the model takes it
            // from the column, which holds for 16-byte aligned planes.
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(dst.pixels) % 16, 0u);

            RefRequest r;
            // At 1:1 every sign combination mirrors or not; scaled, a negative destination size
            // draws nothing, so it comes up rarely.
            const uint32_t destNegative = g.scale == 0 ? 4 : 1;
            r.sw = RandomSize(rng, 24, 4);
            r.sh = RandomSize(rng, 12, 4);
            if (g.scale != 0 && rng() % 3 == 0) {
                r.dw = r.sw < 0 ? -r.sw : r.sw;  // equal sizes take the exact steps
                r.dh = r.sh < 0 ? -r.sh : r.sh;
            } else {
                r.dw = RandomSize(rng, 24, destNegative);
                r.dh = RandomSize(rng, 12, destNegative);
            }
            r.sx = RandomPos(rng, src->pitch, r.sw);
            r.sy = RandomPos(rng, src->height, r.sh);
            r.dx = RandomPos(rng, dst.pitch, r.dw);
            r.dy = RandomPos(rng, dst.height, r.dh);
            r.alpha = (index & kBlitAlphaBit) ? rng() % 255 : 255;
            r.colour = (index & kBlitColourBit) ? (rng() % 3 == 0 ? rng() : (rng() & 0x7F7F7F7Fu)) : kNeutralColour;
            if (r.colour == kNeutralColour && (index & kBlitColourBit)) r.colour = 0x40404041u;
            // Half of the constants are plain depths (top byte 0); the others carry a top byte,
            // which some kernels compare as the sign of a whole 32-bit number.
            r.constDepth = constDepth ? ((rng() % 2 == 0 ? RandomDepth(rng) & 0xFFFFFFu : RandomDepth(rng)) | 1u) : 0;

            const RefImage before = RefImage::From(dst);
            RefImage expect = before;
            RefImage srcModel = same ? RefImage{} : RefImage::From(*src);
            const RefImage srcBefore = srcModel;
            std::string why;
            ASSERT_TRUE(RefBlit(canonical, r, expect, same ? expect : srcModel, &why)) << why;

            RunKernelAt(index, &dst, src, r);

            const RefImage got = RefImage::From(dst);
            ASSERT_EQ(got.pixels, expect.pixels) << "pixels differ; request d(" << r.dx << "," << r.dy << "," << r.dw
                                                 << "," << r.dh << ") s(" << r.sx << "," << r.sy << "," << r.sw << ","
                                                 << r.sh << ") pitch " << dst.pitch << "/" << src->pitch;
            ASSERT_EQ(got.depth, expect.depth) << "depth plane differs";
            if (!same) {
                const RefImage srcAfter = RefImage::From(*src);
                ASSERT_EQ(srcAfter.pixels, srcBefore.pixels) << "the source was written";
                ASSERT_EQ(srcAfter.depth, srcBefore.depth) << "the source depth was written";
            }
            ASSERT_TRUE(alloc.GuardsIntact()) << "a write left the planes";
            drew += expect.pixels != before.pixels;
        }
        // The random requests must exercise the kernel, not clip away.
        EXPECT_GE(drew, kTrials / 4) << "index 0x" << std::hex << index;
    }
}

INSTANTIATE_TEST_SUITE_P(FilledSlots, KernelModelTest, testing::ValuesIn(FilledGroups()), GroupName);

}  // namespace
