// The tinted and fading blend of a block of rows in one call (WeighRowsAvx512) against the SSE2
// pixel rule of the reference model, pixel by pixel: widths 1 to 40 and a flyer's 513, one to
// three rows, every global alpha with and without a colour, colours that saturate, darken and
// scale the alpha; the pixels beside the block are left alone. Each blend also in the form that
// reads what lies under from another block (WeighRowsOverAvx512): the same words in a target
// whose old pixels it never reads. The same for the weighed sum and
// difference of operators 6 and 10 and for the tinted copy (CopyRowsAvx512), and for pictures
// brightened and darkened in place through the dispatcher. A sprite in a colour drawn over a
// target it leaves in part (clipped on every side) gives the words of the dispatcher's kernel.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/kernels/PixelMath.h"
#include "graphics/kernels/WeighRunAvx2.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/Geometry.h"
#include "tests/graphics/kernels/ReferenceModel.h"

namespace {

constexpr uint32_t kSse2Copy = 0x200, kSse2Blend = 0x202, kSse2AddBlend = 0x206, kSse2SubtractBlend = 0x20A;  // SSE2
constexpr uint32_t kAlphaBit = 0x10, kColourBit = 0x20;

// Source pixels in groups of sixteen of one kind: clear, opaque, or alphas of every kind.
std::vector<uint32_t> SourcePixels(std::mt19937& rng, std::size_t n) {
    std::vector<uint32_t> v(n);
    int kind = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 16 == 0) kind = static_cast<int>(rng() % 4);
        static const uint32_t alphas[] = {0, 1, 2, 63, 64, 127, 128, 254, 255};
        const uint32_t a = kind == 0 ? 0u : kind == 1 ? 255u : kind == 2 ? alphas[rng() % 9] : static_cast<uint32_t>(rng() & 255u);
        v[i] = (static_cast<uint32_t>(rng()) & 0x00FFFFFFu) | a << 24;
    }
    return v;
}

struct Case {
    int n;
    int64_t rows;
    uint32_t g;
    uint32_t colour;
    uint32_t op = kSse2Blend;  // the SSE2 kernel whose words the block must give
};

// The form under test for the case's operator: in place (u null) or over the block u, uPitch words
// a row.
bool RunWide(const Case& c, uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch,
             const uint32_t* u = nullptr, std::ptrdiff_t uPitch = 0) {
    using kernels::WeighCombine;
    kernels::DepthRunValues v;
    v.colour = c.colour;
    if (c.op == kSse2Copy) return kernels::CopyRowsAvx512(d, dPitch, s, sPitch, c.n, c.rows, true, false, false, false, v);
    const WeighCombine combine = c.op == kSse2AddBlend        ? WeighCombine::Add
                                 : c.op == kSse2SubtractBlend ? WeighCombine::Subtract
                                                              : WeighCombine::Source;
    if (u)
        return kernels::WeighRowsOverAvx512(d, dPitch, u, uPitch, s, sPitch, c.n, c.rows, c.g < 255, c.g,
                                            c.colour != kNeutralColour, c.colour, combine);
    return kernels::WeighRowsAvx512(d, dPitch, s, sPitch, c.n, c.rows, c.g < 255, c.g, c.colour != kNeutralColour, c.colour,
                                    combine);
}

// The pixels of got that are not those of want (the first three reported).
std::size_t Differences(const Case& c, const char* form, const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
                        std::ptrdiff_t pitch) {
    std::size_t bad = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && bad++ < 3)
            ADD_FAILURE() << form << " n " << c.n << " rows " << c.rows << " g " << c.g << " colour " << std::hex << c.colour
                          << ": pixel " << std::dec << i % static_cast<std::size_t>(pitch) << ","
                          << i / static_cast<std::size_t>(pitch) << " " << std::hex << got[i] << " expected " << want[i];
    return bad;
}

// The block at column 5 of rows pitch words wide (pitch past the block on both sides).
std::size_t Check(std::mt19937& rng, const Case& c) {
    const std::ptrdiff_t dPitch = c.n + 11, sPitch = c.n + 3;
    std::vector<uint32_t> d(static_cast<std::size_t>(dPitch * c.rows)), s = SourcePixels(rng, static_cast<std::size_t>(sPitch * c.rows));
    for (uint32_t& p : d) p = static_cast<uint32_t>(rng());
    std::vector<uint32_t> want = d;
    RefRequest r;
    r.alpha = c.g;
    r.colour = c.colour;
    uint32_t index = c.op;
    if (c.g < 255 && c.op != kSse2Copy) index |= kAlphaBit;
    if (c.colour != kNeutralColour) index |= kColourBit;
    for (int64_t j = 0; j < c.rows; ++j)
        for (int i = 0; i < c.n; ++i) {
            uint32_t zd = 0;
            RefPixelSse2(index, r, s[static_cast<std::size_t>(j * sPitch + 1 + i)], 0, want[static_cast<std::size_t>(j * dPitch + 5 + i)], zd);
        }
    // The form over another block first: d's pixels lie under, the target (at column 2 of rows
    // of another pitch) holds words it must not read, and keeps them beside the block.
    std::size_t bad = 0;
    if (c.op != kSse2Copy) {
        const std::ptrdiff_t tPitch = c.n + 7;
        std::vector<uint32_t> t(static_cast<std::size_t>(tPitch * c.rows));
        for (uint32_t& p : t) p = static_cast<uint32_t>(rng());
        std::vector<uint32_t> tWant = t;
        for (int64_t j = 0; j < c.rows; ++j)
            for (int i = 0; i < c.n; ++i)
                tWant[static_cast<std::size_t>(j * tPitch + 2 + i)] = want[static_cast<std::size_t>(j * dPitch + 5 + i)];
        EXPECT_TRUE(RunWide(c, t.data() + 2, tPitch, s.data() + 1, sPitch, d.data() + 5, dPitch));
        bad += Differences(c, "over", t, tWant, tPitch);
    }
    EXPECT_TRUE(RunWide(c, d.data() + 5, dPitch, s.data() + 1, sPitch));
    return bad + Differences(c, "in place", d, want, dPitch);
}

bool HasWideForm() {
    uint32_t d = 0, s = 0;
    return kernels::WeighRowsAvx512(&d, 1, &s, 1, 1, 1, false, 255, false, kNeutralColour);
}

// Every width to 40 and a flyer's, one to three rows, in the colours the city view draws in.
TEST(WeighRows, MatchTheSse2RuleAtEveryWidth) {
    if (!HasWideForm()) GTEST_SKIP() << "no AVX-512 on this processor";
    std::mt19937 rng(7);
    const uint32_t colours[] = {kNeutralColour, 0x1AFFFFFFu, 0x1E050505u, 0x403C3A37u, 0x4003080Cu, 0xFF00FF80u, 0x00404040u};
    std::size_t bad = 0;
    for (const uint32_t colour : colours)
        for (int n = 1; n <= 40; ++n)
            for (int64_t rows = 1; rows <= 3; ++rows) bad += Check(rng, {n, rows, n % 2 ? 255u : 128u, colour});
    for (const uint32_t colour : colours) bad += Check(rng, {513, 2, 255, colour});
    EXPECT_EQ(bad, 0u);
}

TEST(WeighRows, MatchTheSse2RuleAtEveryGlobalAlpha) {
    if (!HasWideForm()) GTEST_SKIP() << "no AVX-512 on this processor";
    std::mt19937 rng(11);
    std::size_t bad = 0;
    for (uint32_t g = 1; g <= 255; ++g) {
        bad += Check(rng, {static_cast<int>(17 + g % 16), 2, g, 0x1AFFFFFFu});
        bad += Check(rng, {static_cast<int>(1 + g % 40), 1, g, kNeutralColour});
    }
    EXPECT_EQ(bad, 0u);
}

// The weighed sum and difference and the tinted copy, at every width to 40 and a flyer's, at
// full and partial global alpha, with colours that saturate, darken and scale the alpha.
TEST(WeighRows, CombinesAndTintedCopiesMatchTheSse2Rule) {
    if (!HasWideForm()) GTEST_SKIP() << "no AVX-512 on this processor";
    std::mt19937 rng(13);
    const uint32_t colours[] = {kNeutralColour, 0x1AFFFFFFu, 0x403C3A37u, 0xFF00FF80u, 0x00404040u};
    std::size_t bad = 0;
    for (const uint32_t op : {kSse2AddBlend, kSse2SubtractBlend, kSse2Copy}) {
        for (const uint32_t colour : colours) {
            if (op == kSse2Copy && colour == kNeutralColour) continue;  // the plain copy has its own road
            for (int n = 1; n <= 40; ++n)
                for (int64_t rows = 1; rows <= 3; ++rows) bad += Check(rng, {n, rows, n % 3 ? 255u : 77u, colour, op});
            bad += Check(rng, {513, 2, 200, colour, op});
        }
        if (op != kSse2Copy)
            for (uint32_t g = 1; g < 255; g += 7) bad += Check(rng, {static_cast<int>(1 + g % 40), 2, g, kNeutralColour, op});
    }
    EXPECT_EQ(bad, 0u);
}

// Nothing is read or written for an empty block.
TEST(WeighRows, EmptyBlockChangesNothing) {
    if (!HasWideForm()) GTEST_SKIP() << "no AVX-512 on this processor";
    uint32_t d[4] = {1, 2, 3, 4};
    const uint32_t s[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    EXPECT_TRUE(kernels::WeighRowsAvx512(d, 4, s, 4, 0, 1, false, 255, true, 0x1AFFFFFFu));
    EXPECT_TRUE(kernels::WeighRowsAvx512(d, 4, s, 4, 4, 0, false, 255, true, 0x1AFFFFFFu));
    const uint32_t u[4] = {5, 6, 7, 8};
    EXPECT_TRUE(kernels::WeighRowsOverAvx512(d, 4, u, 4, s, 4, 0, 1, false, 255, true, 0x1AFFFFFFu));
    EXPECT_TRUE(kernels::WeighRowsOverAvx512(d, 4, u, 4, s, 4, 4, 0, false, 255, true, 0x1AFFFFFFu));
    EXPECT_EQ(d[0], 1u);
    EXPECT_EQ(d[3], 4u);
}

CVexorSurface* MakeSurface(int32_t w, int32_t h, std::mt19937& rng, bool sourcePixels) {
    CVexorSurface* s = NewSurface(&zngl::GetDefaultAllocator());
    if (!s || !s->CreateBuffer(&zngl::GetDefaultAllocator(), w, h, false, CVexorSurface::Init::Cleared)) return nullptr;
    const std::vector<uint32_t> px = SourcePixels(rng, static_cast<std::size_t>(w));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            *s->PixelAt(x, y) = sourcePixels ? SourcePixels(rng, 1)[0] | (px[static_cast<std::size_t>(x)] & 0xFF000000u)
                                             : static_cast<uint32_t>(rng());
    return s;
}

// A sprite in a colour, at full and partial alpha, placed over each edge of the target and
// clipped: the pixels the dispatcher's kernel gives for the same blit.
TEST(WeighRows, TintedSpriteDrawsTheDispatchersWords) {
    std::mt19937 rng(3);
    CVexorSurface* picture = MakeSurface(37, 9, rng, true);
    CVexorSurface* target = MakeSurface(61, 23, rng, false);
    CVexorSurface* expect = MakeSurface(61, 23, rng, false);
    ASSERT_TRUE(picture && target && expect);
    const VxPoint places[] = {{-5, -3}, {30, 18}, {12, 7}, {-20, 10}, {50, -4}};
    const VxRect clips[] = {{0, 0, 61, 23}, {3, 2, 40, 15}, {15, 9, 1, 1}};
    int compared = 0;
    for (const uint32_t colour : {0x1AFFFFFFu, 0x1E050505u, 0x403C3A37u})
        for (const uint8_t alpha : {uint8_t{255}, uint8_t{128}, uint8_t{1}})
            for (const VxPoint at : places)
                for (const VxRect& clip : clips) {
                    for (int32_t y = 0; y < target->height; ++y)
                        for (int32_t x = 0; x < target->width; ++x) *expect->PixelAt(x, y) = *target->PixelAt(x, y);
                    CVexorSprite sprite;
                    ASSERT_TRUE(sprite.Create(picture, 0, nullptr, kSpriteOpAlphaBlend));
                    sprite.SetPosition(at.x, at.y);
                    sprite.SetColour(colour);
                    sprite.SetAlpha(alpha);
                    sprite.Draw(*target, clip, {0, 0});
                    // The same blit through the dispatcher, clipped alike.
                    const VxRect d = IntersectRect(IntersectRect({at.x, at.y, picture->width, picture->height}, clip),
                                                   {0, 0, expect->width, expect->height});
                    if (!RectEmpty(d))
                        DrawImageTinted({d.x, d.y, d.w, d.h}, {d.x - at.x, d.y - at.y, d.w, d.h}, expect, picture, colour,
                                        alpha, ScaleMode::OneToOne, static_cast<BlitOp>(kSpriteOpAlphaBlend));
                    std::size_t bad = 0;
                    for (int32_t y = 0; y < target->height; ++y)
                        for (int32_t x = 0; x < target->width; ++x)
                            if (*target->PixelAt(x, y) != *expect->PixelAt(x, y) && bad++ < 3)
                                ADD_FAILURE() << "colour " << std::hex << colour << std::dec << " alpha " << int{alpha}
                                              << " at " << at.x << "," << at.y << ": pixel " << x << "," << y;
                    ++compared;
                }
    EXPECT_EQ(compared, 3 * 3 * 5 * 3);
    DeleteSurface(picture);
    DeleteSurface(target);
    DeleteSurface(expect);
}

// A picture brightened (the weighed sum with itself) or darkened (the weighed difference) in
// place through the dispatcher comes out as the same blit from a copy of it gives, and as the
// SSE2 rule gives pixel by pixel; pictures whose rows are and are not one run in memory.
TEST(WeighRows, PicturesWeighedOntoThemselvesMatchTheSse2Rule) {
    std::mt19937 rng(17);
    for (const VxPoint size : {VxPoint{37, 9}, VxPoint{64, 5}, VxPoint{3, 2}})
        for (const BlitOp op : {BlitOp::AddBlend, BlitOp::SubtractBlend})
            for (const uint8_t alpha : {uint8_t{255}, uint8_t{96}}) {
                CVexorSurface* picture = MakeSurface(size.x, size.y, rng, false);
                CVexorSurface* copy = MakeSurface(size.x, size.y, rng, false);
                CVexorSurface* fromCopy = MakeSurface(size.x, size.y, rng, false);
                CVexorSurface* expect = MakeSurface(size.x, size.y, rng, false);
                ASSERT_TRUE(picture && copy && fromCopy && expect);
                RefRequest r;
                r.alpha = alpha;
                r.colour = kNeutralColour;
                const uint32_t index = (op == BlitOp::AddBlend ? kSse2AddBlend : kSse2SubtractBlend) | (alpha < 255 ? kAlphaBit : 0u);
                for (int32_t y = 0; y < size.y; ++y)
                    for (int32_t x = 0; x < size.x; ++x) {
                        *copy->PixelAt(x, y) = *fromCopy->PixelAt(x, y) = *expect->PixelAt(x, y) = *picture->PixelAt(x, y);
                        uint32_t zd = 0;
                        RefPixelSse2(index, r, *picture->PixelAt(x, y), 0, *expect->PixelAt(x, y), zd);
                    }
                const VxRect whole{0, 0, size.x, size.y};
                picture->Blit(picture, whole, whole, alpha, kNeutralColour, ScaleMode::OneToOne, op);
                fromCopy->Blit(copy, whole, whole, alpha, kNeutralColour, ScaleMode::OneToOne, op);
                std::size_t bad = 0;
                for (int32_t y = 0; y < size.y; ++y)
                    for (int32_t x = 0; x < size.x; ++x)
                        if ((*picture->PixelAt(x, y) != *expect->PixelAt(x, y) || *fromCopy->PixelAt(x, y) != *expect->PixelAt(x, y)) &&
                            bad++ < 3)
                            ADD_FAILURE() << size.x << "x" << size.y << " index " << std::hex << index << std::dec << ": pixel "
                                          << x << "," << y << " " << std::hex << *picture->PixelAt(x, y) << " expected "
                                          << *expect->PixelAt(x, y) << " from a copy " << *fromCopy->PixelAt(x, y) << " (was "
                                          << *copy->PixelAt(x, y) << ")";
                DeleteSurface(picture);
                DeleteSurface(copy);
                DeleteSurface(fromCopy);
                DeleteSurface(expect);
            }
}

}  // namespace
