// The plain kernels' three walks: extent, clipping, mirroring, sampling, and blits within one
// surface.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/surface/Blit.h"
#include "tests/graphics/kernels/KernelTestSupport.h"

namespace {

// A pixel that names its own position: opaque, x in blue, y in green.
constexpr uint32_t Id(int32_t x, int32_t y) { return 0xFF000000u | (static_cast<uint32_t>(y) << 8) | static_cast<uint32_t>(x); }
// The ids have alpha 0xFF and this word has 0x11, so a pixel left untouched can't pass for a drawn
// one.
constexpr uint32_t kOld = 0x11111111u;

class WalkTest : public testing::Test {
protected:
    // Must return void, because ASSERT_TRUE leaves the function it stands in with a bare return.
    void Make(CVexorSurface& s, int32_t w, int32_t h, bool depth = false) {
        ASSERT_TRUE(s.CreateBuffer(&alloc_, w, h, depth));
    }
    static void FillIds(CVexorSurface& s) {
        // Runs over the pitch and not the width, so padding columns hold ids too. Blue holds x in
        // eight bits, so the pitch must stay at 256 or below for the ids to remain distinct.
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.pitch; ++x) s.pixels[y * s.pitch + x] = Id(x, y);
    }
    static void FillOld(CVexorSurface& s) {
        // Padding columns are filled as well, which lets a test tell whether a walk wrote past the
        // width.
        for (int32_t i = 0; i < s.pitch * s.height; ++i) s.pixels[i] = kOld;
    }
    // One row of source pixels given by value.
    static void SetRow(CVexorSurface& s, int32_t y, const std::vector<uint32_t>& v) {
        // Pixels after the last value keep what they held. The vector may be longer than the width
        // but not than the pitch: four values on a surface of width 3 and pitch 4 put the last one
        // in the padding.
        for (size_t x = 0; x < v.size(); ++x) s.pixels[y * s.pitch + static_cast<int32_t>(x)] = v[x];
    }
    // Takes the destination rectangle before the source, the reverse of InitBlitParams, so the two
    // are swapped in the call below. Global alpha is fixed at 255, and depth is not switched on
    // here; the depth tests fill their own BlitParams.
    void Draw(CVexorSurface& dst, CVexorSurface& src, BlitRect d, BlitRect s, ScaleMode scale, BlitOp op = BlitOp::Copy,
              uint32_t colour = kNeutralColour) {
        BlitParams p;
        InitBlitParams(p, &src, s, d, 255, colour, scale, op);
        DispatchBlit(p, &dst);
    }
    // Runs after the test body has ended and its local surfaces are destroyed, so the guards are
    // looked at once the drawing is over.
    void TearDown() override { EXPECT_TRUE(alloc_.GuardsIntact()); }

    // The plain kernels' walks (the SSE2 scaled frame cuts the source's start differently).
    Sse2FlagScope plain_{false};
    // Surfaces are created with this member's address. They are locals of the test bodies, so the
    // fixture outlives them.
    GuardedAllocator alloc_;
};

// ---- 1:1 -----------------------------------------------------------------------------

TEST_F(WalkTest, OneToOneCopiesTheOverlapOfTheSizesFromTheAnchors) {
    CVexorSurface src, dst;
    Make(src, 12, 8);
    Make(dst, 12, 12);
    FillIds(src);
    FillOld(dst);
    // Source 10 x 4 onto a destination rectangle of 6 x 8: the top-left 6 x 4, unscaled.
    Draw(dst, src, {1, 2, 6, 8}, {0, 0, 10, 4}, ScaleMode::OneToOne, BlitOp::BlendAlphaLayer);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            // The smaller extent wins on each axis: min(10, 6) = 6 columns from x 1 and min(4, 8)
            // = 4 rows from y 2. The ids are opaque, so plain ids are expected although the
            // operator is a blend.
            const bool in = x >= 1 && x < 7 && y >= 2 && y < 6;
            EXPECT_EQ(Px(dst, x, y), in ? Id(x - 1, y - 2) : kOld) << x << "," << y;
        }
    // Source 3 x 2 at (0, 0) onto 5 x 5 at (1, 1): a 3 x 2 block at (1, 1) to (3, 2).
    FillOld(dst);
    Draw(dst, src, {1, 1, 5, 5}, {0, 0, 3, 2}, ScaleMode::OneToOne);
    int changed = 0;
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) changed += Px(dst, x, y) != kOld;
    // The count shows that nothing beside the block was written, and the corner pixel below fixes
    // where the block lies.
    EXPECT_EQ(changed, 6);
    EXPECT_EQ(Px(dst, 3, 2), Id(2, 1));
}

// Rectangles are x, y, width, height. In a 1:1 blit a negative width keeps x as the first pixel
// and walks left from it, so {4, 0, -5, 1} covers columns 4 down to 0.
struct MirrorCase {
    const char* what;
    BlitRect d, s;
    std::vector<int32_t> expectCols;  // source column drawn at destination columns 0..n-1, -1 untouched
};

TEST_F(WalkTest, OneToOneDirectionsAndClipping) {
    // Pair k joins source column sx + k or sx - k to destination column dx + k or dx - k, by the
    // signs of the widths. A pair with either end outside 0 to 7 is dropped and the others keep
    // their places. For {9, 0, -4, 1} from column 0, pairs 0 and 1 fall on columns 9 and 8 and
    // vanish, then column 7 gets source 2 and column 6 gets source 3.
    const MirrorCase cases[] = {
        {"mirrored: dx is the right edge", {4, 0, -5, 1}, {1, 0, 5, 1}, {5, 4, 3, 2, 1, -1, -1, -1}},
        {"both negative: not mirrored", {4, 0, -5, 1}, {5, 0, -5, 1}, {1, 2, 3, 4, 5, -1, -1, -1}},
        {"source width -4 from 3 onto 4 from 0", {0, 0, 4, 1}, {3, 0, -4, 1}, {3, 2, 1, 0, -1, -1, -1, -1}},
        {"both -4 with destination x 3", {3, 0, -4, 1}, {3, 0, -4, 1}, {0, 1, 2, 3, -1, -1, -1, -1}},
        {"source anchor at -2: two columns cut on both sides", {1, 0, 6, 1}, {-2, 0, 6, 1}, {-1, -1, -1, 0, 1, 2, 3, -1}},
        {"destination x -2", {-2, 0, 5, 1}, {0, 0, 5, 1}, {2, 3, 4, -1, -1, -1, -1, -1}},
        {"source from beyond its pitch, leftwards", {0, 0, 5, 1}, {9, 0, -5, 1}, {-1, -1, 7, 6, 5, -1, -1, -1}},
        {"destination anchor beyond the pitch", {8, 0, 3, 1}, {0, 0, 3, 1}, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {"the same anchor running back inside", {9, 0, -4, 1}, {0, 0, 4, 1}, {-1, -1, -1, -1, -1, -1, 3, 2}},
        {"into the padding columns", {4, 0, 4, 1}, {0, 0, 4, 1}, {-1, -1, -1, -1, 0, 1, 2, 3}},
        {"wholly outside", {-9, 0, 4, 1}, {0, 0, 4, 1}, {-1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        CVexorSurface src, dst;
        Make(src, 8, 1);  // pitch 8
        Make(dst, 5, 1);  // width 5, pitch 8
        FillIds(src);
        FillOld(dst);
        Draw(dst, src, c.d, c.s, ScaleMode::OneToOne);
        // Goes to the pitch of 8 although the width is 5, since the 1:1 walk is expected to clip
        // at the pitch and draw into the padding.
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(Px(dst, x, 0), c.expectCols[x] < 0 ? kOld : Id(c.expectCols[x], 0)) << "column " << x;
    }
}

TEST_F(WalkTest, OneToOneVerticalMirror) {
    CVexorSurface src, dst;
    Make(src, 4, 4);
    Make(dst, 4, 4);
    FillIds(src);
    FillOld(dst);
    // The source starts at row 3 and walks up, so destination row 0 takes row 3 and row 3 takes
    // row 0.
    Draw(dst, src, {0, 0, 4, 4}, {0, 3, 4, -4}, ScaleMode::OneToOne);
    for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(Px(dst, 1, y), Id(1, 3 - y));
}

// ---- blits within one surface -----------------------------------------------------------

// The plain kernels (the SSE2 kernels read in groups: Sse2KernelTest).
TEST_F(WalkTest, CopyWithinOneSurfaceFollowsTheWalkOrder) {
    const Sse2FlagScope plain(false);
    CVexorSurface s;
    Make(s, 16, 2);
    const std::vector<uint32_t> row = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    // Destination two pixels ahead of the source on the same row: the run repeats its first
    // two source pixels.
    SetRow(s, 0, row);
    // The walk must go left to right, one pixel at a time. Column 3 takes 11 and column 4 takes
    // 12, then column 5 reads column 3, which already holds the new 11.
    Draw(s, s, {3, 0, 8, 1}, {1, 0, 8, 1}, ScaleMode::OneToOne);
    EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{10, 11, 12, 11, 12, 11, 12, 11, 12, 11, 12, 21, 22, 23, 24, 25}));
    // Destination behind the source: a plain move.
    SetRow(s, 0, row);
    // Here a column is read before the walk overwrites it, so columns 1 to 8 receive the old 13 to
    // 20 intact.
    Draw(s, s, {1, 0, 8, 1}, {3, 0, 8, 1}, ScaleMode::OneToOne);
    EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{10, 13, 14, 15, 16, 17, 18, 19, 20, 19, 20, 21, 22, 23, 24, 25}));
    // With the colour multiplier the factors compound at every repeat (x2 on blue).
    SetRow(s, 0, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0});
    // Column 1 becomes 2 x 1 = 2, column 2 reads that and becomes 4, and so on to 32 in column 5.
    // Reading the whole source first would give 2, 4, 6, 8, 10.
    Draw(s, s, {1, 0, 5, 1}, {0, 0, 5, 1}, ScaleMode::OneToOne, BlitOp::Copy, 0x40404080u);
    EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{1, 2, 4, 8, 16, 32, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Mirrored within one row: each pixel read just before its destination is written.
    SetRow(s, 0, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0});
    // Pairs 0 to 3 write 1, 2, 3, 4 into columns 7 down to 4. Pairs 4 to 7 then read those columns
    // back, so the left half ends as it began and the old 5 to 8 are lost.
    Draw(s, s, {7, 0, -8, 1}, {0, 0, 8, 1}, ScaleMode::OneToOne);
    EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // One row down onto the next: rows go in order, the second row reads the first as written.
    SetRow(s, 0, row);
    SetRow(s, 1, std::vector<uint32_t>(16, 0));
    Draw(s, s, {0, 1, 4, 1}, {0, 0, 4, 1}, ScaleMode::OneToOne);
    EXPECT_EQ(Px(s, 3, 1), 13u);
}

// Smaller depth is nearer. Pair 0 brings depth 10 against 11 and wins, leaving colour 100 and
// depth 10 in column 1; pair 1 reads that 10 against 12 and wins again, up to column 6. Column 7
// is no destination and keeps 107 and 17.
TEST_F(WalkTest, DepthTestedCopyWithinOneSurface) {
    const Sse2FlagScope plain(false);
    CVexorSurface s;
    Make(s, 8, 1, true);
    for (int32_t x = 0; x < 8; ++x) {
        s.pixels[x] = 100u + static_cast<uint32_t>(x);
        s.depthPlane[x] = DepthWord(0, 10u + static_cast<uint32_t>(x));
    }
    BlitParams p;
    InitBlitParams(p, &s, {0, 0, 6, 1}, {1, 0, 6, 1}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
    p.depthTest = 1;
    p.depthWrite = 1;
    DispatchBlit(p, &s);
    // Each pair reads the depth word the previous pair wrote, so the nearest pixel spreads.
    EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{100, 100, 100, 100, 100, 100, 100, 107}));
    EXPECT_EQ(Zw(s, 6, 0), DepthWord(0, 10));
    EXPECT_EQ(Zw(s, 7, 0), DepthWord(0, 17));
}

// ---- nearest --------------------------------------------------------------------------

struct ScaledCase {
    const char* what;
    // The cases use widths that equal the pitch, so no padding column follows the source.
    int32_t srcPitchWidth;
    BlitRect d, s;
    std::vector<int32_t> expectCols;  // source column at destination columns 0.., -1 untouched
};

TEST_F(WalkTest, NearestSampling) {
    // The expected columns fit a sample at (k + 0.5) * source / destination - 0.5, truncated and
    // held inside the source. For 2 to 4 that is -0.25, 0.25, 0.75, 1.25, hence 0, 0, 0, 1. Unlike
    // the 1:1 walk, a negative source width takes x as an edge, so from 6 the first column read is
    // 5, and a negative destination width draws nothing. In the case past the edge, 11 of 12
    // source columns are missing; 11 * 4 / 12 is cut to 3 destination columns, which leaves one.
    const ScaledCase cases[] = {
        {"2 to 4", 4, {0, 0, 4, 1}, {0, 0, 2, 1}, {0, 0, 0, 1, -1, -1, -1, -1}},
        {"4 to 2", 4, {0, 0, 2, 1}, {0, 0, 4, 1}, {0, 2, -1, -1, -1, -1, -1, -1}},
        {"equal sizes copy", 8, {1, 0, 5, 1}, {2, 0, 5, 1}, {-1, 2, 3, 4, 5, 6, -1, -1}},
        {"negative source width reads leftwards from sx - 1", 8, {0, 0, 4, 1}, {6, 0, -4, 1}, {5, 4, 3, 2, -1, -1, -1, -1}},
        {"negative destination width draws nothing", 8, {4, 0, -4, 1}, {0, 0, 4, 1}, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {"source past its edge: the truncated cut keeps one clamped column", 4, {0, 0, 4, 1}, {3, 0, 12, 1}, {3, -1, -1, -1, -1, -1, -1, -1}},
        {"source start cut counts in destination columns", 8, {0, 0, 8, 1}, {-2, 0, 4, 1}, {-1, -1, -1, -1, 0, 0, 0, 1}},
        {"destination clipped on the left keeps the mapping", 8, {-2, 0, 8, 1}, {0, 0, 4, 1}, {0, 1, 1, 2, 2, 3, -1, -1}},
    };
    for (const ScaledCase& c : cases) {
        SCOPED_TRACE(c.what);
        CVexorSurface src, dst;
        Make(src, c.srcPitchWidth, 1);
        Make(dst, 8, 1);
        FillIds(src);
        FillOld(dst);
        Draw(dst, src, c.d, c.s, ScaleMode::Nearest);
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(Px(dst, x, 0), c.expectCols[x] < 0 ? kOld : Id(c.expectCols[x], 0)) << "column " << x;
    }
}

TEST_F(WalkTest, NearestRowsAndNegativeDestinationHeight) {
    CVexorSurface src, dst;
    Make(src, 4, 4);
    Make(dst, 4, 8);
    FillIds(src);
    FillOld(dst);
    Draw(dst, src, {0, 0, 4, 8}, {0, 0, 4, 4}, ScaleMode::Nearest);
    // Rows follow the same half-pixel rule as columns: rows 0 to 7 read source rows 0, 0, 0, 1, 1,
    // 2, 2, 3.
    for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(Px(dst, 0, y), Id(0, y == 0 ? 0 : (y - 1) / 2)) << y;
    FillOld(dst);
    Draw(dst, src, {0, 7, 4, -8}, {0, 0, 4, 4}, ScaleMode::Nearest);
    for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(Px(dst, 0, y), kOld);
}

// ---- bilinear -------------------------------------------------------------------------

uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t div) {
    uint32_t out = 0;
    // Bytes are weighed separately, alpha like the rest, and the division truncates. The weights
    // must not add up to more than div, or a byte could spill into the next. Mixing 40 and 41 by 1
    // to 3 gives 163 / 4 = 40, so a kernel that rounds to nearest would fail.
    for (int n = 0; n < 4; ++n) {
        const uint32_t x = (a >> (8 * n)) & 0xFF, y = (b >> (8 * n)) & 0xFF;
        out |= ((x * wa + y * wb) / div) << (8 * n);
    }
    return out;
}

TEST_F(WalkTest, BilinearEnlargesAndReduces) {
    const uint32_t P[8] = {Bgra(0, 40, 200, 255), Bgra(100, 41, 100, 0), Bgra(255, 0, 3, 128), Bgra(7, 255, 9, 64),
                           Bgra(1, 2, 3, 4),       Bgra(250, 251, 252, 253), Bgra(9, 99, 199, 9), Bgra(33, 66, 99, 132)};
    CVexorSurface src, dst;
    Make(src, 4, 1);
    Make(dst, 8, 1);
    SetRow(src, 0, {P[0], P[1], P[2], P[3]});
    Draw(dst, src, {0, 0, 8, 1}, {0, 0, 4, 1}, ScaleMode::Bilinear);
    // The samples lie at k / 2 - 0.25. Column 1 is at 0.25, three parts P[0] to one part P[1];
    // column 2 is at 0.75, the reverse. The ends, at -0.25 and 3.25, are held at the outer pixels
    // and come out unmixed.
    const std::vector<uint32_t> twice = {P[0],
                                         Mix(P[0], P[1], 3, 1, 4),
                                         Mix(P[0], P[1], 1, 3, 4),
                                         Mix(P[1], P[2], 3, 1, 4),
                                         Mix(P[1], P[2], 1, 3, 4),
                                         Mix(P[2], P[3], 3, 1, 4),
                                         Mix(P[2], P[3], 1, 3, 4),
                                         P[3]};
    EXPECT_EQ(Row(dst, 0), twice);

    CVexorSurface wide, half;
    Make(wide, 8, 1);
    Make(half, 4, 1);
    SetRow(wide, 0, std::vector<uint32_t>(P, P + 8));
    Draw(half, wide, {0, 0, 4, 1}, {0, 0, 8, 1}, ScaleMode::Bilinear);
    // Halving puts the samples at 2k + 0.5, midway between two pixels, so both count the same.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Px(half, k, 0), Mix(P[2 * k], P[2 * k + 1], 1, 1, 2)) << k;

    // A column of two scaled to four rows.
    CVexorSurface col, tall;
    Make(col, 1, 2);
    Make(tall, 1, 4);
    col.pixels[0] = P[0];
    // The second row starts a pitch further on, not a width, as the pitch can exceed the width of
    // 1.
    col.pixels[col.pitch] = P[5];
    Draw(tall, col, {0, 0, 1, 4}, {0, 0, 1, 2}, ScaleMode::Bilinear);
    EXPECT_EQ(Px(tall, 0, 0), P[0]);
    EXPECT_EQ(Px(tall, 0, 1), Mix(P[0], P[5], 3, 1, 4));
    EXPECT_EQ(Px(tall, 0, 2), Mix(P[0], P[5], 1, 3, 4));
    EXPECT_EQ(Px(tall, 0, 3), P[5]);
}

TEST_F(WalkTest, BilinearMixesThePaddingColumnAtTheRightEdge) {
    CVexorSurface src, dst;
    Make(src, 3, 1);  // pitch 4: column 3 is padding
    Make(dst, 6, 1);
    SetRow(src, 0, {Bgra(0, 0, 0, 255), Bgra(0, 0, 0, 255), Bgra(200, 200, 200, 255), Bgra(0, 0, 0, 0)});
    Draw(dst, src, {0, 0, 6, 1}, {0, 0, 3, 1}, ScaleMode::Bilinear);
    // Column 5 samples at 2.25, a quarter of the way into padding column 3. The colours become 150
    // and the alpha 191; holding the sample at the width instead would give 200 and 255.
    EXPECT_EQ(Px(dst, 5, 0), Mix(Bgra(200, 200, 200, 255), 0, 3, 1, 4));
}

TEST_F(WalkTest, BilinearAtEqualSizesIsTheOneToOneCopyButDepthLosesItsLowByte) {
    CVexorSurface src, a, b;
    Make(src, 5, 3, true);
    Make(a, 5, 3, true);
    Make(b, 5, 3, true);
    FillIds(src);
    // The low bytes run from 0x56 upwards and are never zero, so losing them always shows.
    for (int32_t i = 0; i < src.pitch * src.height; ++i) src.depthPlane[i] = DepthWord(9, 0x123456u + static_cast<uint32_t>(i));
    for (CVexorSurface* d : {&a, &b}) {
        BlitParams p;
        InitBlitParams(p, &src, {0, 0, 5, 3}, {0, 0, 5, 3}, 255, kNeutralColour,
                       d == &a ? ScaleMode::OneToOne : ScaleMode::Bilinear, BlitOp::Copy);
        p.depthWrite = 1;
        DispatchBlit(p, d);
    }
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(Px(a, x, y), Px(b, x, y));
            EXPECT_EQ(Px(a, x, y), Id(x, y));
            EXPECT_EQ(Zw(a, x, y), Zw(src, x, y));
            EXPECT_EQ(Zw(b, x, y), Zw(src, x, y) & 0xFFFFFF00u);
        }
        // Column 5 is the first padding column: a draw five columns wide must leave its depth word
        // at zero.
        EXPECT_EQ(Zw(a, 5, y), 0u);
    }
}

TEST_F(WalkTest, BilinearDepthSample) {
    CVexorSurface src, dst;
    Make(src, 1, 2, true);
    Make(dst, 1, 4, true);
    src.depthPlane[0] = DepthWord(5, 0x1234);
    src.depthPlane[src.pitch] = DepthWord(7, 0x56FF);
    BlitParams p;
    InitBlitParams(p, &src, {0, 0, 1, 2}, {0, 0, 1, 4}, 255, kNeutralColour, ScaleMode::Bilinear, BlitOp::Copy);
    p.depthWrite = 1;
    DispatchBlit(p, &dst);
    // The depth word is mixed byte by byte with its lowest byte dropped, so 0x34 and 0xFF never
    // count. Row 1 weighs 3 to 1: (3 * 0x12 + 0x56) / 4 = 0x23, and the leading value (3 * 5 + 7)
    // / 4 truncates to 5. Row 2 weighs 1 to 3 and gives 0x45 and 6.
    EXPECT_EQ(Zw(dst, 0, 0), DepthWord(5, 0x1200));
    EXPECT_EQ(Zw(dst, 0, 1), DepthWord(5, 0x2300));
    EXPECT_EQ(Zw(dst, 0, 2), DepthWord(6, 0x4500));
    EXPECT_EQ(Zw(dst, 0, 3), DepthWord(7, 0x5600));
}

TEST_F(WalkTest, BilinearNegativeSourceMirrorsAndNegativeDestinationDrawsNothing) {
    CVexorSurface src, dst;
    Make(src, 8, 1);
    Make(dst, 4, 1);
    FillIds(src);
    FillOld(dst);
    // As with nearest sampling, the mirrored source starts at column 5, one left of its x. Four
    // columns onto four leave no fraction, so the ids arrive unmixed.
    Draw(dst, src, {0, 0, 4, 1}, {6, 0, -4, 1}, ScaleMode::Bilinear);
    EXPECT_EQ(Row(dst, 0), (std::vector<uint32_t>{Id(5, 0), Id(4, 0), Id(3, 0), Id(2, 0)}));
    FillOld(dst);
    Draw(dst, src, {3, 0, -4, 1}, {0, 0, 4, 1}, ScaleMode::Bilinear);
    EXPECT_EQ(Row(dst, 0), std::vector<uint32_t>(4, kOld));
}

}  // namespace
