// Blending one colour over a run of pixels: the four-, eight- and sixteen-pixel forms against the plain one for
// every alpha, runs of every short length and off a four-pixel boundary, in place and from another
// run; and the surface's translucent rectangle fill, which uses it, inside and outside its rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/kernels/ColourFill.h"
#include "graphics/kernels/PixelMath.h"

namespace {

TEST(ColourFillTest, FourPixelFormMatchesPlainForEveryAlphaAndLength) {
    std::mt19937 rng(11);
    std::vector<uint32_t> source(64);
    for (auto& p : source) p = static_cast<uint32_t>(rng());
    for (uint32_t a = 0; a <= 255; ++a) {
        const uint32_t colour = a << 24 | (static_cast<uint32_t>(rng()) & 0x00FFFFFFu);
        for (std::size_t start = 0; start < 4; ++start)
            for (std::size_t n = 0; n <= 37; ++n) {
                std::vector<uint32_t> plain(source), fast(source), wide(source), wider(source);
                kernels::FillBlendRunPlain(plain.data() + start, n, colour);
                kernels::FillBlendRunSse2(fast.data() + start, n, colour);
                ASSERT_EQ(plain, fast) << "alpha " << a << " start " << start << " length " << n;
                if (kernels::FillBlendRunAvx2(wide.data() + start, n, colour)) {
                    ASSERT_EQ(plain, wide) << "eight at once: alpha " << a << " start " << start << " length " << n;
                }
                if (kernels::FillBlendRunAvx512(wider.data() + start, n, colour)) {
                    ASSERT_EQ(plain, wider) << "sixteen at once: alpha " << a << " start " << start << " length " << n;
                }
            }
    }
}

// Blending from one run into another gives the words of blending in place over a copy, in every
// form, and leaves the run it reads as it was.
TEST(ColourFillTest, BlendFromAnotherRunMatchesBlendInPlace) {
    std::mt19937 rng(23);
    std::vector<uint32_t> under(64);
    for (auto& p : under) p = static_cast<uint32_t>(rng());
    const std::vector<uint32_t> kept(under);
    const std::vector<uint32_t> stale(64, 0xDEADBEEFu);
    for (uint32_t a = 0; a <= 255; ++a) {
        const uint32_t colour = a << 24 | (static_cast<uint32_t>(rng()) & 0x00FFFFFFu);
        for (std::size_t start = 0; start < 4; ++start)
            for (std::size_t n = 0; n <= 37; ++n) {
                std::vector<uint32_t> inPlace(under);
                kernels::FillBlendRunPlain(inPlace.data() + start, n, colour);
                // Outside the run the target keeps its own words, not the source's.
                std::vector<uint32_t> expected(stale);
                std::copy(inPlace.begin() + static_cast<std::ptrdiff_t>(start),
                          inPlace.begin() + static_cast<std::ptrdiff_t>(start + n),
                          expected.begin() + static_cast<std::ptrdiff_t>(start));
                std::vector<uint32_t> plain(stale), fast(stale), wide(stale), wider(stale), best(stale);
                kernels::FillBlendRunFromPlain(plain.data() + start, under.data() + start, n, colour);
                ASSERT_EQ(plain, expected) << "plain: alpha " << a << " start " << start << " length " << n;
                kernels::FillBlendRunFromSse2(fast.data() + start, under.data() + start, n, colour);
                ASSERT_EQ(fast, expected) << "four at once: alpha " << a << " start " << start << " length " << n;
                if (kernels::FillBlendRunFromAvx2(wide.data() + start, under.data() + start, n, colour)) {
                    ASSERT_EQ(wide, expected) << "eight at once: alpha " << a << " start " << start << " length " << n;
                }
                if (kernels::FillBlendRunFromAvx512(wider.data() + start, under.data() + start, n, colour)) {
                    ASSERT_EQ(wider, expected) << "sixteen at once: alpha " << a << " start " << start << " length " << n;
                }
                kernels::FillBlendRunFrom(best.data() + start, under.data() + start, n, colour);
                ASSERT_EQ(best, expected) << "widest: alpha " << a << " start " << start << " length " << n;
                ASSERT_EQ(under, kept);
            }
    }
}

// The sixteen-pixel form starts its stores on a cache line: runs starting at every pixel of a line
// and reading from another offset, long enough for the narrower steps before the first line and
// the wide ones after, give the plain form's words and nothing outside the run.
TEST(ColourFillTest, RunsStartingAnywhereInACacheLineMatchThePlainForm) {
    std::mt19937 rng(31);
    constexpr std::size_t kWords = 160;
    alignas(64) uint32_t under[kWords];
    for (auto& p : under) p = static_cast<uint32_t>(rng());
    for (uint32_t a : {1u, 77u, 128u, 200u, 254u}) {
        const uint32_t colour = a << 24 | (static_cast<uint32_t>(rng()) & 0x00FFFFFFu);
        for (std::size_t start = 0; start < 16; ++start)
            for (std::size_t from : {std::size_t{0}, std::size_t{3}, std::size_t{16}})
                for (std::size_t n : {std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{31}, std::size_t{32},
                                      std::size_t{33}, std::size_t{47}, std::size_t{64}, std::size_t{100}, std::size_t{129},
                                      std::size_t{143}}) {
                    alignas(64) uint32_t expected[kWords], wider[kWords], best[kWords];
                    std::fill(std::begin(expected), std::end(expected), 0xDEADBEEFu);
                    std::fill(std::begin(wider), std::end(wider), 0xDEADBEEFu);
                    std::fill(std::begin(best), std::end(best), 0xDEADBEEFu);
                    kernels::FillBlendRunFromPlain(expected + start, under + from, n, colour);
                    kernels::FillBlendRunFrom(best + start, under + from, n, colour);
                    ASSERT_TRUE(std::equal(std::begin(best), std::end(best), std::begin(expected)))
                        << "widest: alpha " << a << " start " << start << " from " << from << " length " << n;
                    if (kernels::FillBlendRunFromAvx512(wider + start, under + from, n, colour)) {
                        ASSERT_TRUE(std::equal(std::begin(wider), std::end(wider), std::begin(expected)))
                            << "sixteen at once: alpha " << a << " start " << start << " from " << from << " length " << n;
                    }
                }
    }
}

TEST(ColourFillTest, ChannelExtremesBlendExactly) {
    const uint32_t bytes[] = {0, 1, 127, 128, 254, 255};
    std::vector<uint32_t> source;
    for (uint32_t x : bytes)
        for (uint32_t y : bytes) source.push_back(x << 24 | y << 16 | x << 8 | y);
    for (uint32_t a : {1u, 2u, 127u, 128u, 254u, 255u})
        for (uint32_t c : bytes) {
            const uint32_t colour = a << 24 | c << 16 | (255 - c) << 8 | c;
            std::vector<uint32_t> plain(source), fast(source), wide(source), wider(source);
            kernels::FillBlendRunPlain(plain.data(), plain.size(), colour);
            kernels::FillBlendRunSse2(fast.data(), fast.size(), colour);
            ASSERT_EQ(plain, fast) << "alpha " << a << " byte " << c;
            if (kernels::FillBlendRunAvx2(wide.data(), wide.size(), colour)) {
                ASSERT_EQ(plain, wide) << "eight at once: alpha " << a << " byte " << c;
            }
            if (kernels::FillBlendRunAvx512(wider.data(), wider.size(), colour)) {
                ASSERT_EQ(plain, wider) << "sixteen at once: alpha " << a << " byte " << c;
            }
        }
    // White at alpha 128 over clear black: (255 * 129) >> 8 = 128 in each colour byte, and
    // (128 * 129) >> 8 = 64 in the alpha byte.
    uint32_t black = 0;
    kernels::FillBlendRun(&black, 1, 0x80FFFFFFu);
    EXPECT_EQ(black, 0x40808080u);
}

TEST(ColourFillTest, TranslucentFillBlendsInsideItsRectangleOnly) {
    CVexorSurface s;
    ASSERT_TRUE(s.Create(23, 5, &zngl::GetDefaultAllocator()));
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 23; ++x) *s.PixelAt(x, y) = 0xFF000000u | static_cast<uint32_t>(x * 11 + y * 40);
    std::vector<uint32_t> before;
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 23; ++x) before.push_back(*s.PixelAt(x, y));
    const uint32_t colour = 0x60204080u;
    s.FillRect({3, 1, 17, 3}, colour, 1);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 23; ++x) {
            const uint32_t was = before[static_cast<std::size_t>(y * 23 + x)];
            const bool inside = x >= 3 && x < 20 && y >= 1 && y < 4;
            EXPECT_EQ(*s.PixelAt(x, y), inside ? kernels::BlendPixel(colour, was, 0x60) : was) << x << "," << y;
        }
}

}  // namespace

namespace {

// A colour with no blue and no red (the dimming's black among them) takes a shorter step in the
// sixteen-pixel form; every alpha over every byte value in every channel, through the four-step
// loop, the single steps and the masked tail, gives the plain form's words.
TEST(ColourFillTest, ColoursWithoutBlueOrRedMatchThePlainForm) {
    constexpr std::size_t kWords = 256 + 64 + 16 + 5;
    std::vector<uint32_t> under(kWords);
    for (std::size_t i = 0; i < kWords; ++i) {
        const uint32_t v = static_cast<uint32_t>(i & 255);
        under[i] = v << 24 | (255 - v) << 16 | ((v * 7) & 255) << 8 | v;
    }
    for (uint32_t green : {0u, 1u, 128u, 255u})
        for (uint32_t a = 0; a <= 255; ++a) {
            const uint32_t colour = a << 24 | green << 8;
            for (std::size_t start : {std::size_t{0}, std::size_t{3}}) {
                std::vector<uint32_t> expected(kWords, 0xDEADBEEFu), wider(expected);
                kernels::FillBlendRunFromPlain(expected.data() + start, under.data(), kWords - start, colour);
                if (!kernels::FillBlendRunFromAvx512(wider.data() + start, under.data(), kWords - start, colour)) return;
                ASSERT_EQ(expected, wider) << "alpha " << a << " green " << green << " start " << start;
            }
        }
}

}  // namespace
