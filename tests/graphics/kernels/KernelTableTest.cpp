// The kernel index that DispatchBlit builds, and which kernel fills which slot.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "graphics/surface/Blit.h"
#include "graphics/kernels/BlitIndex.h"
#include "tests/graphics/kernels/KernelTestSupport.h"

namespace {

struct IndexCase {
    const char* what;
    BlitOp op;
    uint8_t alpha;
    uint32_t colour;
    uint32_t depth;
    int32_t test, write;
    bool destDepth, srcDepth;
    ScaleMode scale;
    int32_t expected;  // without the SSE2 flag
};

TEST(BlitIndexTest, DispatcherBuildsTheIndexFromTheRequest) {
    const IndexCase cases[] = {
        {"plain copy", BlitOp::Copy, 255, kNeutralColour, 0, 0, 0, false, false, ScaleMode::OneToOne, 0x000},
        {"alpha below 255", BlitOp::Blend, 254, kNeutralColour, 0, 0, 0, false, false, ScaleMode::OneToOne, 0x012},
        {"alpha 0 still a kernel", BlitOp::Blend, 0, kNeutralColour, 0, 0, 0, false, false, ScaleMode::OneToOne, 0x012},
        {"colour 0 is not neutral", BlitOp::Copy, 255, 0, 0, 0, 0, false, false, ScaleMode::OneToOne, 0x020},
        {"depth test with both planes", BlitOp::Blend, 255, kNeutralColour, 0, 1, 0, true, true, ScaleMode::OneToOne, 0x042},
        {"depth write with both planes", BlitOp::Blend, 255, kNeutralColour, 0, 0, 1, true, true, ScaleMode::OneToOne, 0x082},
        {"test without destination depth", BlitOp::Blend, 255, kNeutralColour, 0, 1, 1, false, true, ScaleMode::OneToOne, 0x002},
        {"test without source depth or constant", BlitOp::Blend, 255, kNeutralColour, 0, 1, 1, true, false, ScaleMode::OneToOne, 0x002},
        {"constant depth stands in for the source", BlitOp::Blend, 255, kNeutralColour, 7, 1, 1, true, false, ScaleMode::OneToOne, 0x1C2},
        {"constant depth without requests", BlitOp::Copy, 255, kNeutralColour, 7, 0, 0, false, false, ScaleMode::OneToOne, 0x100},
        {"constant depth top bit", BlitOp::Copy, 255, kNeutralColour, 0x80000000u, 1, 0, true, false, ScaleMode::OneToOne, 0x140},
        {"bilinear", BlitOp::BlendAlphaLayer, 100, 0x40404041u, 0, 0, 0, false, false, ScaleMode::Bilinear, 0x433},
        {"nearest", BlitOp::CopyAlphaLayer, 255, kNeutralColour, 0, 0, 0, false, false, ScaleMode::Nearest, 0x801},
        {"no such scale", BlitOp::Copy, 255, kNeutralColour, 0, 0, 0, false, false, static_cast<ScaleMode>(3), 0x1000},
        {"reset sprite operator 16", static_cast<BlitOp>(16), 255, kNeutralColour, 0, 0, 0, false, false, ScaleMode::OneToOne, 0x010},
        {"operator 17 refused", static_cast<BlitOp>(17), 255, kNeutralColour, 0, 0, 0, false, false, ScaleMode::OneToOne, -1},
        {"negative operator refused", static_cast<BlitOp>(-1), 255, kNeutralColour, 0, 0, 0, false, false, ScaleMode::OneToOne, -1},
        {"operator 12 has an index", static_cast<BlitOp>(12), 255, kNeutralColour, 0, 0, 0, false, false, ScaleMode::OneToOne, 0x00C},
    };
    GuardedAllocator alloc;
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.what);
        CVexorSurface dst, src;
        ASSERT_TRUE(dst.CreateBuffer(&alloc, 4, 4, c.destDepth));
        ASSERT_TRUE(src.CreateBuffer(&alloc, 4, 4, c.srcDepth));
        BlitParams p;
        InitBlitParams(p, &src, {0, 0, 4, 4}, {0, 0, 4, 4}, c.alpha, c.colour, c.scale, c.op);
        p.depth = c.depth;
        p.depthTest = c.test;
        p.depthWrite = c.write;
        {
            Sse2FlagScope plain(false);
            EXPECT_EQ(BlitKernelIndex(p, &dst), c.expected);
        }
        Sse2FlagScope sse2(true);
        EXPECT_EQ(BlitKernelIndex(p, &dst), c.expected < 0 ? -1 : (c.expected | 0x200));
    }
}

TEST(BlitIndexTest, RequestsThatDrawNothingBeforeTheTable) {
    GuardedAllocator alloc;
    CVexorSurface dst, src, empty;
    ASSERT_TRUE(dst.Create(4, 4, &alloc));
    ASSERT_TRUE(src.Create(4, 4, &alloc));
    BlitParams p;
    InitBlitParams(p, &src, {0, 0, 4, 4}, {0, 0, 4, 4}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
    ASSERT_GE(BlitKernelIndex(p, &dst), 0);
    struct Case {
        const char* what;
        void (*change)(BlitParams&);
    };
    const Case cases[] = {
        {"no source", [](BlitParams& q) { q.source = nullptr; }},
        {"source width 0", [](BlitParams& q) { q.srcWidth = 0; }},
        {"source height 0", [](BlitParams& q) { q.srcHeight = 0; }},
        {"destination width 0", [](BlitParams& q) { q.destWidth = 0; }},
        {"destination height 0", [](BlitParams& q) { q.destHeight = 0; }},
        {"width 32768", [](BlitParams& q) { q.destWidth = 32768; }},
        {"width -32768", [](BlitParams& q) { q.srcWidth = -32768; }},
        {"height beyond 16 bits", [](BlitParams& q) { q.srcHeight = 70000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlitParams q = p;
        c.change(q);
        EXPECT_EQ(BlitKernelIndex(q, &dst), -1);
    }
    BlitParams q = p;
    q.source = &empty;  // no pixels
    EXPECT_EQ(BlitKernelIndex(q, &dst), -1);
    EXPECT_EQ(BlitKernelIndex(p, &empty), -1);
    p.srcWidth = 32767;
    p.destHeight = -32767;
    EXPECT_GE(BlitKernelIndex(p, &dst), 0) << "sizes up to 32767 in magnitude pass";
}

TEST(BlitIndexTest, RefusedRequestLeavesContextAndFlags) {
    GuardedAllocator alloc;
    CVexorSurface dst, src;
    ASSERT_TRUE(dst.Create(4, 4, &alloc));
    ASSERT_TRUE(src.Create(4, 4, &alloc));
    src.pixels[0] = 0x11223344u;
    dst.flags = kSurfaceShown | kSurfaceToolkitOwn;
    BlitParams p;
    InitBlitParams(p, &src, {0, 0, 0, 4}, {0, 0, 4, 4}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
    DispatchBlit(p, &dst);
    EXPECT_EQ(dst.blitContext.source, nullptr);
    EXPECT_EQ(dst.blitContext.alpha, 255);
    EXPECT_EQ(dst.blitContext.colour, kNeutralColour);
    EXPECT_EQ(dst.flags, kSurfaceShown | kSurfaceToolkitOwn);
    EXPECT_EQ(dst.pixels[0], 0u);

    // Scale mode 3: the request reaches the context, but no kernel runs.
    p.srcWidth = 4;
    p.scaleMode = static_cast<ScaleMode>(3);
    p.spare = 99;
    DispatchBlit(p, &dst);
    EXPECT_EQ(dst.blitContext.dest, &dst);
    EXPECT_EQ(dst.blitContext.source, &src);
    EXPECT_EQ(dst.blitContext.spare, 99u);
    EXPECT_EQ(dst.flags, kSurfaceShown | kSurfaceToolkitOwn);
    EXPECT_EQ(dst.pixels[0], 0u);

    // An empty slot (operator 12): the same.
    p.scaleMode = ScaleMode::OneToOne;
    p.op = static_cast<BlitOp>(12);
    DispatchBlit(p, &dst);
    EXPECT_EQ(dst.flags, kSurfaceShown | kSurfaceToolkitOwn);
    EXPECT_EQ(dst.pixels[0], 0u);

    // A kernel ran: bit 0 of the flag word is cleared, bit 1 kept, the context filled.
    p.op = BlitOp::Copy;
    p.alpha = 17;
    p.colour = 0x40404040u;
    p.depth = 5;
    DispatchBlit(p, &dst);
    EXPECT_EQ(dst.pixels[0], 0x11223344u);
    EXPECT_EQ(dst.flags, kSurfaceToolkitOwn);
    const BlitContext& c = dst.blitContext;
    EXPECT_EQ(c.destWidth, 4);
    EXPECT_EQ(c.srcWidth, 4);
    EXPECT_EQ(c.alpha, 17);
    EXPECT_EQ(c.depth, 5u);
}

// A deferred depth fill stays unwritten through blits that do not use depth and is written
// just before the first kernel that tests or writes depth, which then sees it.
TEST(BlitIndexTest, DeferredDepthFillIsWrittenBeforeTheFirstDepthKernel) {
    GuardedAllocator alloc;
    CVexorSurface dst, src;
    ASSERT_TRUE(dst.CreateBuffer(&alloc, 8, 4, true));
    ASSERT_TRUE(src.Create(8, 4, &alloc));
    for (int i = 0; i < src.pitch * src.height; ++i) src.pixels[i] = 0xFF112233u;
    dst.ClearDepth(0x50u);
    dst.DeferDepthFill({0, 0, 4, 4}, 0x00FFFFFFu);  // left half far, right half stays near
    EXPECT_TRUE(dst.HasDeferredDepth());

    BlitParams p;
    InitBlitParams(p, &src, {0, 0, 8, 1}, {0, 3, 8, 1}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
    DispatchBlit(p, &dst);  // no depth use: the fill is still deferred
    EXPECT_EQ(*dst.PixelAt(7, 3), 0xFF112233u);
    EXPECT_TRUE(dst.HasDeferredDepth());
    EXPECT_EQ(dst.depthPlane[0], 0x50u);

    InitBlitParams(p, &src, {0, 0, 8, 3}, {0, 0, 8, 3}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
    p.depth = 0x100u;
    p.depthTest = 1;
    p.depthWrite = 1;
    DispatchBlit(p, &dst);
    EXPECT_FALSE(dst.HasDeferredDepth());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool far = x < 4;
            EXPECT_EQ(*dst.PixelAt(x, y), far ? 0xFF112233u : 0u) << x << "," << y;
            EXPECT_EQ(dst.depthPlane[y * dst.pitch + x] & 0x00FFFFFFu, far ? 0x100u : 0x50u) << x << "," << y;
        }
    EXPECT_EQ(dst.depthPlane[3 * dst.pitch + 1], 0x00FFFFFFu);  // the fill's last row, not drawn with depth
}

// Settling inside a rectangle writes the held fills where they meet it and holds the pieces of
// them around it; a rectangle that meets none writes nothing, and past kDeferredDepthCuts held
// rectangles every fill is written.
TEST(BlitIndexTest, SettlingInsideARectangleHoldsThePiecesAroundIt) {
    GuardedAllocator alloc;
    CVexorSurface s;
    ASSERT_TRUE(s.CreateBuffer(&alloc, 16, 8, true));
    const auto depthSum = [&] {
        int64_t n = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) n += s.depthPlane[y * s.pitch + x] == 7u;
        return n;
    };
    s.DeferDepthFill({0, 0, 8, 8}, 7u);
    s.DeferDepthFill({10, 0, 4, 4}, 7u);
    s.SettleDepthWithin({14, 4, 2, 2});  // meets neither
    EXPECT_EQ(depthSum(), 0);
    s.SettleDepthWithin({6, 2, 6, 2});  // meets both: columns 6-7 and 10-11 of rows 2-3
    EXPECT_EQ(depthSum(), 8);
    for (int x : {6, 7, 10, 11}) EXPECT_EQ(s.depthPlane[2 * s.pitch + x], 7u) << x;
    EXPECT_EQ(s.depthPlane[2 * s.pitch + 8], 0u);
    EXPECT_EQ(s.depthPlane[2 * s.pitch + 5], 0u);
    EXPECT_EQ(s.depthPlane[1 * s.pitch + 6], 0u);
    s.SettleDepthWithin({0, 0, 16, 8});
    EXPECT_FALSE(s.HasDeferredDepth());
    EXPECT_EQ(depthSum(), 64 + 16);
    // Every cut adds pieces: past kDeferredDepthCuts held, all of them are written at once.
    CVexorSurface wide;
    ASSERT_TRUE(wide.CreateBuffer(&alloc, 200, 4, true));
    wide.DeferDepthFill({0, 0, 200, 4}, 5u);
    int cuts = 0;
    for (int x = 1; wide.HasDeferredDepth() && x < 200; x += 2, ++cuts) wide.SettleDepthWithin({x, 1, 1, 2});
    EXPECT_FALSE(wide.HasDeferredDepth());
    EXPECT_LE(cuts, static_cast<int>(CVexorSurface::kDeferredDepthCuts));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(wide.depthPlane[y * wide.pitch + x], 5u) << x << "," << y;
}

// Holding rectangles of one value: a new one adds to those held (dropping those it covers),
// another value writes the held ones at once, and so does one rectangle more than the surface
// holds; clearing the plane drops them.
TEST(BlitIndexTest, DeferredDepthFillsHoldRectanglesOfOneValue) {
    GuardedAllocator alloc;
    CVexorSurface s;
    ASSERT_TRUE(s.CreateBuffer(&alloc, 8, 4, true));
    const auto depth = [&](int x, int y) { return s.depthPlane[y * s.pitch + x]; };
    s.DeferDepthFill({0, 0, 2, 2}, 7u);
    s.DeferDepthFill({4, 0, 2, 2}, 7u);  // does not cover the first: both held, nothing written
    EXPECT_EQ(depth(1, 1), 0u);
    EXPECT_EQ(depth(4, 0), 0u);
    s.DeferDepthFill({3, 0, 5, 4}, 7u);  // covers the second, not the first
    EXPECT_EQ(depth(4, 0), 0u);
    s.DeferDepthFill({3, 0, 5, 4}, 9u);  // another value: the held ones are written first
    EXPECT_EQ(depth(1, 1), 7u);
    EXPECT_EQ(depth(7, 3), 7u);
    EXPECT_EQ(depth(2, 0), 0u);
    s.SettleDepth();
    EXPECT_EQ(depth(7, 3), 9u);
    EXPECT_EQ(depth(1, 1), 7u);
    EXPECT_EQ(depth(2, 0), 0u);
    // As many one-pixel rectangles as are held, then one more: the held ones are written.
    CVexorSurface wide;
    ASSERT_TRUE(wide.CreateBuffer(&alloc, 16, 8, true));
    const auto at = [&](std::size_t i) { return BlitRect{static_cast<int32_t>(i % 16), static_cast<int32_t>(i / 16), 1, 1}; };
    for (std::size_t i = 0; i < CVexorSurface::kDeferredDepthRects; ++i) wide.DeferDepthFill(at(i), 5u);
    int written = 0;
    for (int i = 0; i < 16 * 8; ++i) written += wide.depthPlane[i] == 5u;
    EXPECT_EQ(written, 0);
    wide.DeferDepthFill(at(CVexorSurface::kDeferredDepthRects), 5u);
    written = 0;
    for (int i = 0; i < 16 * 8; ++i) written += wide.depthPlane[i] == 5u;
    EXPECT_EQ(written, static_cast<int>(CVexorSurface::kDeferredDepthRects));
    EXPECT_TRUE(wide.HasDeferredDepth());  // the last one is held
    wide.SettleDepth();
    EXPECT_EQ(wide.depthPlane[CVexorSurface::kDeferredDepthRects], 5u);
    s.DeferDepthFill({-5, -5, 100, 100}, 3u);  // clipped to the plane
    s.ClearDepth(1u);
    EXPECT_FALSE(s.HasDeferredDepth());
    s.SettleDepth();
    EXPECT_EQ(depth(0, 0), 1u);
    EXPECT_EQ(depth(7, 3), 1u);
    s.DeferDepthFill({-5, -5, 100, 100}, 3u);
    s.SettleDepth();
    EXPECT_EQ(depth(0, 0), 3u);
    EXPECT_EQ(depth(s.pitch - 1, 3), 3u);
}

// A copy that writes every depth word of its rectangle without a test drops the deferred
// fills wholly inside that rectangle instead of writing them first: every case comes out,
// pixels and depth words, as when the fills are written before the blit. (Blits that test
// depth, that are cut at the source's edge or that cover a fill only in part must write it.)
TEST(BlitIndexTest, DepthWritingCopyDropsOnlyTheFillsItOverwrites) {
    GuardedAllocator alloc;
    CVexorSurface src;
    ASSERT_TRUE(src.CreateBuffer(&alloc, 8, 6, true));
    for (int i = 0; i < src.pitch * src.height; ++i) {
        src.pixels[i] = 0xFF000000u | (static_cast<uint32_t>(i) * 2654435761u >> 8);
        src.depthPlane[i] = (static_cast<uint32_t>(i) * 40503u) & 0x00FFFFFFu;
    }
    struct Case {
        const char* what;
        BlitRect srcRect, destRect;
        int32_t test;
        uint32_t depth;
        ScaleMode scale;
    } cases[] = {
        {"covers the first fill", {0, 0, 4, 4}, {0, 0, 4, 4}, 0, 0, ScaleMode::OneToOne},
        {"covers both", {0, 0, 8, 6}, {0, 0, 8, 6}, 0, 0, ScaleMode::OneToOne},
        {"a constant depth", {0, 0, 8, 6}, {0, 0, 8, 6}, 0, 0x77u, ScaleMode::OneToOne},
        {"past the plane's edge", {0, 0, 8, 6}, {-2, -1, 8, 6}, 0, 0, ScaleMode::OneToOne},
        {"covers part of each", {0, 0, 3, 3}, {1, 1, 3, 3}, 0, 0, ScaleMode::OneToOne},
        {"with a depth test", {0, 0, 8, 6}, {0, 0, 8, 6}, 1, 0, ScaleMode::OneToOne},
        {"cut at the source's edge", {4, 0, 8, 6}, {0, 0, 8, 6}, 0, 0, ScaleMode::OneToOne},
        {"cut at the source's foot", {0, 2, 8, 6}, {0, 0, 8, 6}, 0, 0, ScaleMode::OneToOne},
        {"scaled", {0, 0, 4, 3}, {0, 0, 8, 6}, 0, 0, ScaleMode::Nearest},
    };
    for (const Case& c : cases) {
        CVexorSurface quick, settled;
        ASSERT_TRUE(quick.CreateBuffer(&alloc, 8, 6, true));
        ASSERT_TRUE(settled.CreateBuffer(&alloc, 8, 6, true));
        for (CVexorSurface* d : {&quick, &settled}) {
            for (int i = 0; i < d->pitch * d->height; ++i) d->pixels[i] = 0xFF445566u, d->depthPlane[i] = 0x30u;
            d->DeferDepthFill({0, 0, 4, 4}, 0x00FFFFFFu);
            d->DeferDepthFill({4, 2, 4, 4}, 0x00FFFFFFu);
        }
        settled.SettleDepth();
        BlitParams p;
        InitBlitParams(p, &src, c.srcRect, c.destRect, 255, kNeutralColour, c.scale, BlitOp::Copy);
        p.depth = c.depth;
        p.depthTest = c.test;
        p.depthWrite = 1;
        DispatchBlit(p, &quick);
        DispatchBlit(p, &settled);
        EXPECT_FALSE(quick.HasDeferredDepth()) << c.what;
        int differ = 0;
        for (int i = 0; i < quick.pitch * quick.height; ++i)
            differ += quick.pixels[i] != settled.pixels[i] || quick.depthPlane[i] != settled.depthPlane[i];
        EXPECT_EQ(differ, 0) << c.what;
    }
    // Held fills wholly inside the rectangle go; one reaching out of it stays.
    CVexorSurface s;
    ASSERT_TRUE(s.CreateBuffer(&alloc, 8, 6, true));
    s.DeferDepthFill({0, 0, 4, 4}, 9u);
    s.DeferDepthFill({4, 2, 4, 4}, 9u);
    s.DropDeferredDepthWithin({0, 0, 5, 6});
    s.SettleDepth();
    EXPECT_EQ(s.depthPlane[1 * s.pitch + 1], 0u);
    EXPECT_EQ(s.depthPlane[3 * s.pitch + 5], 9u);
}

TEST(BlitIndexTest, ResetSpriteOperatorDrawsTheOpaqueCopy) {
    GuardedAllocator alloc;
    CVexorSurface dst, src;
    ASSERT_TRUE(dst.Create(2, 1, &alloc));
    ASSERT_TRUE(src.Create(2, 1, &alloc));
    src.pixels[0] = 0x00123456u;  // alpha 0: an opaque copy still copies it
    src.pixels[1] = 0x80ABCDEFu;
    dst.pixels[0] = dst.pixels[1] = 0xFFFFFFFFu;
    BlitParams p;
    InitBlitParams(p, &src, {0, 0, 2, 1}, {0, 0, 2, 1}, 255, kNeutralColour, ScaleMode::OneToOne,
                   static_cast<BlitOp>(16));
    DispatchBlit(p, &dst);
    EXPECT_EQ(dst.pixels[0], 0x00123456u);
    EXPECT_EQ(dst.pixels[1], 0x80ABCDEFu);
    p.op = static_cast<BlitOp>(18);
    src.pixels[0] = 1;
    DispatchBlit(p, &dst);
    EXPECT_EQ(dst.pixels[0], 0x00123456u) << "operator 18 draws nothing";
}

TEST(BlitIndexTest, DetectSse2SetsTheFlag) {
    const bool found = DetectSse2();
    EXPECT_EQ(GetSse2Flag(), found ? 0x200u : 0u);
#if defined(__x86_64__)
    EXPECT_TRUE(found) << "every x86-64 processor has SSE2";
#endif
    SetSse2Flag(false);
    EXPECT_EQ(GetSse2Flag(), 0u);
    SetSse2Flag(found);
}

TEST(KernelTableTest, SlotsFollowTheSharingRules) {
    for (uint32_t i = 0; i < kBlitKernelCount; ++i) {
        const uint32_t op = i & 0xF, flags = i & 0x1F0, scale = i & 0xC00;
        const kernels::OperatorInfo& info = kernels::kOperatorInfo[op];
        const uint32_t c = kernels::CanonicalKernelIndex(i);
        SCOPED_TRACE(i);
        if (!info.built || (scale != 0 && !info.scaled)) {
            EXPECT_EQ(BlitKernelTable[i], nullptr);
            EXPECT_EQ(c, kernels::kNoKernel);
            continue;
        }
        ASSERT_NE(BlitKernelTable[i], nullptr);
        ASSERT_NE(c, kernels::kNoKernel);
        EXPECT_EQ(BlitKernelTable[i], BlitKernelTable[c]);
        // Constant depth without depth test or write selects the kernel without it.
        if ((flags & 0xC0) == 0) {
            EXPECT_EQ(BlitKernelTable[i], BlitKernelTable[i & ~0x100u]);
        }
        // Operators without per-pixel alpha weighting ignore the global alpha.
        if (!info.usesGlobalAlpha) {
            EXPECT_EQ(BlitKernelTable[i], BlitKernelTable[i & ~0x10u]);
        }
        // The odd operators without SSE2 kernels (1, 5, 9 and 11), and every operator until its
        // SSE2 kernels exist, hold the plain kernel in the SSE2 half: nothing goes blank on an
        // SSE2 processor.
        if ((i & 0x200) != 0 && !kernels::HasSse2Variant(op, scale, c & 0x1F0)) {
            EXPECT_EQ(BlitKernelTable[i], BlitKernelTable[i & ~0x200u]);
        }
    }
    // The operators of this table's first family, and which of them scale.
    for (uint32_t op = 0; op < 4; ++op) {
        EXPECT_TRUE(kernels::kOperatorInfo[op].built);
        EXPECT_TRUE(kernels::kOperatorInfo[op].scaled);
        EXPECT_EQ(kernels::kOperatorInfo[op].usesGlobalAlpha, op >= 2);
    }
    for (uint32_t op : {5u, 9u, 11u}) EXPECT_FALSE(kernels::kOperatorInfo[op].scaled);
    for (uint32_t op = 12; op < 16; ++op) EXPECT_FALSE(kernels::kOperatorInfo[op].built);
}

TEST(KernelTableTest, DistinctKernelsPerOperatorAndScale) {
    size_t sse2Kernels = 0;
    for (uint32_t op = 0; op < 12; ++op) {
        const kernels::OperatorInfo& info = kernels::kOperatorInfo[op];
        for (uint32_t scale : {0u, 0x400u, 0x800u}) {
            if (scale != 0 && !info.scaled) continue;
            std::set<BlitKernel> plain, sse2;
            bool anySse2 = false;
            for (uint32_t f = 0; f < 0x200; f += 0x10) {
                plain.insert(BlitKernelTable[op | f | scale]);
                sse2.insert(BlitKernelTable[op | f | 0x200 | scale]);
                anySse2 = anySse2 || kernels::CanonicalKernelIndex(op | f | 0x200 | scale) == (op | f | 0x200 | scale);
            }
            // 14 for the operators that ignore the global alpha, 28 for the others: the four
            // combinations of alpha and colour, each without depth and with test, write and both,
            // each of those with and without the constant depth.
            const size_t expected = info.usesGlobalAlpha ? 28u : 14u;
            SCOPED_TRACE("operator " + std::to_string(op) + " scale " + std::to_string(scale));
            EXPECT_EQ(plain.size(), expected);
            EXPECT_EQ(sse2.size(), expected);
            if (anySse2) {
                // Kernels of their own, shared across the flags exactly as the plain ones.
                for (BlitKernel k : sse2) EXPECT_EQ(plain.count(k), 0u);
                for (uint32_t f = 0; f < 0x200; f += 0x10)
                    for (uint32_t g = 0; g < 0x200; g += 0x10)
                        EXPECT_EQ(BlitKernelTable[op | f | scale] == BlitKernelTable[op | g | scale],
                                  BlitKernelTable[op | f | 0x200 | scale] == BlitKernelTable[op | g | 0x200 | scale]);
                sse2Kernels += sse2.size();
            } else {
                EXPECT_EQ(sse2, plain);
            }
        }
    }
    // Every even operator from 0 to 10 at every scale: the opaque copy, the saturating add and
    // the saturating subtract with 14 kernels each, the alpha blend and the blends of the sum and
    // the difference with 28 each; and the two blends keeping the larger alpha (operators 3 and
    // 7) with 28 each.
    EXPECT_EQ(sse2Kernels, 3u * (14u + 28u + 14u + 28u + 14u + 28u + 28u + 28u));
    EXPECT_EQ(sse2Kernels, 546u);
    EXPECT_TRUE(kernels::HasSse2Variant(0, 0, 0) && kernels::HasSse2Variant(2, 0, 0x1F0) &&
                kernels::HasSse2Variant(4, 0, 0x1E0) && kernels::HasSse2Variant(0, 0x400, 0x1E0) &&
                kernels::HasSse2Variant(2, 0x800, 0x1F0) && kernels::HasSse2Variant(8, 0x400, 0x1E0) &&
                kernels::HasSse2Variant(4, 0x400, 0x1E0) && kernels::HasSse2Variant(4, 0x800, 0) &&
                kernels::HasSse2Variant(6, 0, 0x1F0) && kernels::HasSse2Variant(10, 0, 0) &&
                kernels::HasSse2Variant(6, 0x400, 0x1F0) && kernels::HasSse2Variant(6, 0x800, 0) &&
                kernels::HasSse2Variant(10, 0x400, 0x1E0) && kernels::HasSse2Variant(10, 0x800, 0x1F0) &&
                kernels::HasSse2Variant(3, 0, 0x1F0) && kernels::HasSse2Variant(3, 0x400, 0) &&
                kernels::HasSse2Variant(7, 0x800, 0x1F0) && kernels::HasSse2Variant(7, 0x400, 0x1E0));
    for (uint32_t op = 0; op < 16; ++op)
        for (uint32_t scale : {0u, 0x400u, 0x800u})
            if (op == 1 || op == 5 || op == 9 || op > 10) {
                EXPECT_FALSE(kernels::HasSse2Variant(op, scale, 0)) << op << " " << scale;
            }
    size_t filled = 0, expected = 0;
    for (BlitKernel k : BlitKernelTable) filled += k != nullptr;
    bool all = true;
    for (uint32_t op = 0; op < 16; ++op) {
        const kernels::OperatorInfo& info = kernels::kOperatorInfo[op];
        if (info.built) expected += 64u * (info.scaled ? 3u : 1u);
        if (op < 12) all = all && info.built;
    }
    EXPECT_EQ(filled, expected);
    EXPECT_GE(filled, 768u);
    if (all) {
        EXPECT_EQ(filled, 1920u) << "with every operator built, 1920 slots are filled";
    }
}

// The whole table with every operator built: each served index is one kernel of its own (no two
// canonical indexes share a function, in either half), the halves are filled alike, the odd
// operators 1, 5, 9 and 11 share their kernels across them, and the SSE2 half holds 546 kernels
// of its own.
TEST(KernelTableTest, WholeTable) {
    std::map<BlitKernel, uint32_t> owner;  // kernel -> the canonical index it serves
    size_t filled = 0, canonical = 0, sse2Only = 0;
    for (uint32_t i = 0; i < kBlitKernelCount; ++i) {
        SCOPED_TRACE(testing::Message() << "slot 0x" << std::hex << i);
        const BlitKernel k = BlitKernelTable[i];
        filled += k != nullptr;
        if ((i & kBlitSse2Bit) == 0) {
            const BlitKernel twin = BlitKernelTable[i | kBlitSse2Bit];
            EXPECT_EQ(k != nullptr, twin != nullptr) << "filled in one half only";
            const uint32_t op = i & kBlitOpMask;
            if ((i & 1u) != 0 && op != 3 && op != 7) {
                EXPECT_EQ(k, twin) << "an odd operator's SSE2 slot holds its plain kernel";
            }
        }
        const uint32_t c = kernels::CanonicalKernelIndex(i);
        if (c != i) continue;
        ++canonical;
        ASSERT_NE(k, nullptr) << "a canonical index without a kernel";
        const auto [at, added] = owner.emplace(k, i);
        EXPECT_TRUE(added) << "one kernel serves canonical indexes 0x" << std::hex << at->second << " and 0x" << i;
        if ((i & kBlitSse2Bit) != 0) {
            ++sse2Only;
            EXPECT_NE(k, BlitKernelTable[i & ~kBlitSse2Bit]) << "an SSE2 kernel equal to its plain twin";
        }
    }
    EXPECT_EQ(filled, 1920u);
    EXPECT_EQ(canonical, 1190u);
    EXPECT_EQ(owner.size(), 1190u) << "distinct kernels in the whole table";
    EXPECT_EQ(sse2Only, 546u) << "distinct SSE2 kernels";
    // Every filled slot is served by a kernel some canonical index owns.
    for (uint32_t i = 0; i < kBlitKernelCount; ++i) {
        if (BlitKernelTable[i] != nullptr) {
            EXPECT_EQ(owner.count(BlitKernelTable[i]), 1u) << i;
        }
    }

    // HasSse2Variant: every even operator from 0 to 10 and operators 3 and 7 at every scale they
    // have, whatever the (reduced) flags; nothing else.
    for (uint32_t op = 0; op < 16; ++op) {
        const kernels::OperatorInfo& info = kernels::kOperatorInfo[op];
        for (uint32_t scale : {0u, kBlitBilinearBit, kBlitNearestBit}) {
            const bool has = info.built && (scale == 0 || info.scaled);
            for (uint32_t f = 0; f <= kBlitFlagMask; f += 0x10) {
                const bool expected = has && ((op & 1u) == 0 || op == 3 || op == 7) && op <= 10;
                EXPECT_EQ(kernels::HasSse2Variant(op, scale, f), expected)
                    << "operator " << op << " scale 0x" << std::hex << scale << " flags 0x" << f;
            }
        }
    }
}

TEST(KernelTableTest, CanonicalIndexOfOperatorsStillToCome) {
    // The rules the later operators will follow are already in the index mapping.
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x3072), kernels::kNoKernel);
    EXPECT_EQ(kernels::CanonicalKernelIndex(3072), kernels::kNoKernel);
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x112), 0x012u);
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x152), 0x152u);
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x3F0), 0x3E0u);  // SSE2 copy: alpha ignored, its own kernel
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x7F0), 0x7E0u);  // SSE2 scaled copy: alpha ignored
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x7F6), 0x7F6u);  // SSE2 bilinear add-blend: its own kernel
    EXPECT_EQ(kernels::CanonicalKernelIndex(0xB2A), 0xA2Au);  // SSE2 nearest sub-blend: constant depth unread
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x7F7), 0x7F7u);  // SSE2 bilinear add-blend keeping the alpha: its own
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x3F5), 0x1E5u);  // odd operators 1, 5, 9, 11: the plain kernel
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x711), 0x401u);  // operator 1: alpha ignored, the plain kernel
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x3F6), 0x3F6u);  // SSE2 add-blend at 1:1: its own kernel
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x30A), 0x20Au);  // SSE2 subtract-blend: constant depth unread
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x312), 0x212u);  // SSE2 blend: constant depth unread
    EXPECT_EQ(kernels::CanonicalKernelIndex(0xA13), 0xA13u);  // SSE2 nearest blend keeping the alpha: its own
    EXPECT_EQ(kernels::CanonicalKernelIndex(0xA11), 0x801u);  // operator 1 at nearest: the plain kernel
    EXPECT_EQ(kernels::CanonicalKernelIndex(0x00D), kernels::kNoKernel);
}

}  // namespace
