// Two layers blended over a run in one pass: the four- and eight-pixel forms against the plain one for
// every global alpha, runs of every short length and off a four-pixel boundary, in place, from
// another run and over cleared pixels; and both against two operator 3 blits of the layers, one
// after the other, over random surfaces.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/kernels/LayerBlend.h"
#include "graphics/surface/Blit.h"
#include "tests/graphics/RandomPixels.h"
#include "tests/graphics/SurfaceCompare.h"

namespace {

uint32_t RandomPixel(std::mt19937& rng) { return RandomTestPixel(rng); }

std::vector<uint32_t> RandomRun(std::mt19937& rng, std::size_t n) {
    std::vector<uint32_t> v(n);
    for (auto& p : v) p = RandomPixel(rng);
    return v;
}

// A layer clear (alpha 0, colour kept) in stretches of `period` pixels, random between them:
// two such layers leave whole groups of pixels clear, which the wide forms pass over.
std::vector<uint32_t> LayerRun(std::mt19937& rng, std::size_t n, std::size_t period) {
    std::vector<uint32_t> v = RandomRun(rng, n);
    for (std::size_t i = 0; i < n; ++i)
        if ((i / period) % 2 == 0) v[i] &= 0x00FFFFFFu;
    return v;
}

TEST(LayerBlendTest, FourPixelFormMatchesPlainForEveryAlphaAndLength) {
    std::mt19937 rng(101);
    for (uint32_t g = 0; g <= 256; ++g) {
        // Random layers, and layers clear in stretches of 9 and 11 pixels (every odd alpha).
        const bool stretches = g % 2 == 1;
        const std::vector<uint32_t> under = RandomRun(rng, 48);
        const std::vector<uint32_t> first = stretches ? LayerRun(rng, 48, 9) : RandomRun(rng, 48);
        const std::vector<uint32_t> second = stretches ? LayerRun(rng, 48, 11) : RandomRun(rng, 48);
        for (std::size_t start = 0; start < 4; ++start)
            for (std::size_t n = 0; n <= 37; ++n) {
                std::vector<uint32_t> plain(under), fast(under);
                kernels::BlendTwoLayersRunPlain(plain.data() + start, plain.data() + start, first.data() + start,
                                                second.data() + start, n, g);
                kernels::BlendTwoLayersRunSse2(fast.data() + start, fast.data() + start, first.data() + start,
                                               second.data() + start, n, g);
                ASSERT_EQ(plain, fast) << "in place: alpha " << g << " start " << start << " length " << n;
                std::vector<uint32_t> wide(under);
                if (kernels::BlendTwoLayersRunAvx2(wide.data() + start, wide.data() + start, first.data() + start,
                                                   second.data() + start, n, g)) {
                    ASSERT_EQ(plain, wide) << "eight at once, in place: alpha " << g << " start " << start << " length " << n;
                }
                // From another run, and over cleared pixels: outside the run the target keeps its words.
                std::vector<uint32_t> from(48, 0xDEADBEEFu), cleared(48, 0xDEADBEEFu), fromPlain(from), clearedPlain(cleared);
                kernels::BlendTwoLayersRun(from.data() + start, under.data() + start, first.data() + start,
                                           second.data() + start, n, g);
                kernels::BlendTwoLayersRunPlain(fromPlain.data() + start, under.data() + start, first.data() + start,
                                                second.data() + start, n, g);
                ASSERT_EQ(from, fromPlain) << "from another run: alpha " << g << " start " << start << " length " << n;
                for (std::size_t i = 0; i < 48; ++i)
                    if (i < start || i >= start + n) {
                        ASSERT_EQ(from[i], 0xDEADBEEFu) << "outside the run at " << i;
                    }
                kernels::BlendTwoLayersRun(cleared.data() + start, nullptr, first.data() + start, second.data() + start, n, g);
                std::vector<uint32_t> zeros(48, 0u);
                kernels::BlendTwoLayersRunPlain(clearedPlain.data() + start, zeros.data() + start, first.data() + start,
                                                second.data() + start, n, g);
                ASSERT_EQ(cleared, clearedPlain) << "over cleared pixels: alpha " << g << " start " << start << " length " << n;
                for (const uint32_t* from : {under.data() + start, static_cast<const uint32_t*>(nullptr)}) {
                    std::vector<uint32_t> four(48, 0xDEADBEEFu), eight(48, 0xDEADBEEFu), reference(48, 0xDEADBEEFu);
                    kernels::BlendTwoLayersRunPlain(reference.data() + start, from ? from : zeros.data() + start,
                                                    first.data() + start, second.data() + start, n, g);
                    kernels::BlendTwoLayersRunSse2(four.data() + start, from, first.data() + start, second.data() + start, n, g);
                    ASSERT_EQ(four, reference) << "four at once into another run: alpha " << g << " length " << n;
                    if (kernels::BlendTwoLayersRunAvx2(eight.data() + start, from, first.data() + start, second.data() + start, n, g)) {
                        ASSERT_EQ(eight, reference) << "eight at once into another run: alpha " << g << " length " << n;
                    }
                }
            }
    }
}

// The sixteen-pixel forms against the plain ones: layers clear in stretches long enough to
// leave whole groups of sixteen clear in one layer, the other or both (and opaque stretches
// for the one-layer form), runs of every length to 99 off every boundary, in place, from
// another run and over cleared pixels; outside the run the target keeps its words.
TEST(LayerBlendTest, SixteenPixelFormsMatchPlain) {
    std::mt19937 rng(303);
    constexpr std::size_t kN = 120;
    for (uint32_t g : {0u, 1u, 64u, 127u, 128u, 200u, 254u, 255u, 256u})
        for (std::size_t period : {std::size_t{16}, std::size_t{23}, std::size_t{40}}) {
            const std::vector<uint32_t> under = RandomRun(rng, kN);
            const std::vector<uint32_t> first = LayerRun(rng, kN, period);
            std::vector<uint32_t> second = LayerRun(rng, kN, period + 13);
            for (std::size_t start = 0; start < 16; start += 5)
                for (std::size_t n = 0; n <= 99; ++n) {
                    for (const bool inPlace : {true, false})
                        for (const uint32_t* from : {under.data() + start, static_cast<const uint32_t*>(nullptr)}) {
                            if (inPlace && !from) continue;
                            std::vector<uint32_t> zeros(kN, 0u);
                            std::vector<uint32_t> plain(inPlace ? under : std::vector<uint32_t>(kN, 0xDEADBEEFu)), wide(plain);
                            const uint32_t* src = from ? from : zeros.data() + start;
                            kernels::BlendTwoLayersRunPlain(plain.data() + start, inPlace ? plain.data() + start : src,
                                                            first.data() + start, second.data() + start, n, g);
                            if (!kernels::BlendTwoLayersRunAvx512(wide.data() + start, inPlace ? wide.data() + start : from,
                                                                  first.data() + start, second.data() + start, n, g))
                                GTEST_SKIP() << "no AVX-512 here";
                            ASSERT_EQ(plain, wide) << "two layers, sixteen at once: alpha " << g << " period " << period
                                                   << " start " << start << " length " << n << (inPlace ? " in place" : "")
                                                   << (from ? "" : " over cleared pixels");
                        }
                    for (const bool sse2 : {true, false}) {
                        // The layer clear, opaque and random in stretches.
                        std::vector<uint32_t> layer = first;
                        for (std::size_t i = 0; i < kN; ++i)
                            if ((i / period) % 3 == 1) layer[i] |= 0xFF000000u;
                        std::vector<uint32_t> plain(kN, 0xDEADBEEFu), wide(plain);
                        kernels::BlendLayerRunFromPlain(plain.data() + start, under.data() + start, layer.data() + start, n, g, sse2);
                        ASSERT_TRUE(kernels::BlendLayerRunFromAvx512(wide.data() + start, under.data() + start,
                                                                     layer.data() + start, n, g, sse2));
                        ASSERT_EQ(plain, wide) << "one layer, sixteen at once: " << (sse2 ? "sse2" : "plain") << " alpha "
                                               << g << " period " << period << " start " << start << " length " << n;
                        // The light added over the band: a sum opaque in stretches, random alpha elsewhere.
                        std::vector<uint32_t> addPlain(kN, 0xDEADBEEFu), addWide(addPlain);
                        kernels::AddLayerRunFromPlain(addPlain.data() + start, under.data() + start, layer.data() + start, n, sse2);
                        ASSERT_TRUE(kernels::AddLayerRunFromAvx512(addWide.data() + start, under.data() + start,
                                                                   layer.data() + start, n, sse2));
                        ASSERT_EQ(addPlain, addWide) << "one layer added, sixteen at once: " << (sse2 ? "sse2" : "plain")
                                                     << " period " << period << " start " << start << " length " << n;
                    }
                }
        }
}

// A few hand-worked pixels of the rule: a clear layer leaves the pixel, an opaque layer at
// global alpha 255 replaces it, and at 128 an opaque white over black gives (255 * 129) >> 8
// per colour byte, keeping the larger alpha.
TEST(LayerBlendTest, HandWorkedPixels) {
    struct Case {
        uint32_t under, first, second, g, expected;
    };
    const Case cases[] = {
        {0xFF102030u, 0x00FFFFFFu, 0x00FFFFFFu, 128, 0xFF102030u},
        {0xFF102030u, 0xFFABCDEFu, 0x00000000u, 255, 0xFFABCDEFu},
        {0xFF102030u, 0x00000000u, 0xFF445566u, 255, 0xFF445566u},
        {0xFF000000u, 0xFFFFFFFFu, 0x00000000u, 128, 0xFF808080u},
        {0x00000000u, 0xFFFFFFFFu, 0x00000000u, 128, 0xFF808080u},
        {0x00000000u, 0x80FFFFFFu, 0x00000000u, 255, 0x80808080u},
    };
    for (const Case& c : cases) {
        for (std::size_t n : {1u, 4u, 7u}) {
            const std::vector<uint32_t> under(n, c.under), first(n, c.first), second(n, c.second);
            std::vector<uint32_t> out(n, 0u);
            kernels::BlendTwoLayersRun(out.data(), under.data(), first.data(), second.data(), n, c.g);
            for (uint32_t p : out) EXPECT_EQ(p, c.expected) << std::hex << c.under << " " << c.first << " " << c.second;
        }
    }
}

// The one pass gives what two operator 3 blits give, one layer over the whole surface and then
// the other, on random surfaces, at the global alphas the band uses and at the edges.
TEST(LayerBlendTest, OnePassMatchesTwoBlitsOverRandomSurfaces) {
    std::mt19937 rng(7);
    constexpr int32_t kW = 203, kH = 37;
    auto* alloc = &zngl::GetDefaultAllocator();
    for (uint32_t g : {0u, 1u, 64u, 128u, 200u, 254u, 255u}) {
        CVexorSurface under, first, second, blitted;
        ASSERT_TRUE(under.Create(kW, kH, alloc) && first.Create(kW, kH, alloc) && second.Create(kW, kH, alloc) &&
                    blitted.Create(kW, kH, alloc));
        for (CVexorSurface* s : {&under, &first, &second})
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < kW; ++x) *s->PixelAt(x, y) = RandomPixel(rng);
        blitted.Copy(&under, {0, 0, kW, kH}, 0, 0);
        blitted.Blit(&first, {0, 0, kW, kH}, {0, 0, kW, kH}, static_cast<uint8_t>(g), kNeutralColour, ScaleMode::OneToOne,
                     BlitOp::BlendAlphaLayer);
        blitted.Blit(&second, {0, 0, kW, kH}, {0, 0, kW, kH}, static_cast<uint8_t>(g), kNeutralColour, ScaleMode::OneToOne,
                     BlitOp::BlendAlphaLayer);
        int bad = 0;
        for (int32_t y = 0; y < kH; ++y) {
            std::vector<uint32_t> row(static_cast<std::size_t>(kW));
            kernels::BlendTwoLayersRun(row.data(), under.PixelAt(0, y), first.PixelAt(0, y), second.PixelAt(0, y),
                                       row.size(), g);
            std::vector<uint32_t> plain(static_cast<std::size_t>(kW));
            kernels::BlendTwoLayersRunPlain(plain.data(), under.PixelAt(0, y), first.PixelAt(0, y), second.PixelAt(0, y),
                                            plain.size(), g);
            for (int32_t x = 0; x < kW; ++x) {
                const uint32_t want = *blitted.PixelAt(x, y);
                if ((row[static_cast<std::size_t>(x)] != want || plain[static_cast<std::size_t>(x)] != want) && bad++ < 3)
                    ADD_FAILURE() << "alpha " << g << " at " << x << "," << y << std::hex << ": one pass "
                                  << row[static_cast<std::size_t>(x)] << " plain " << plain[static_cast<std::size_t>(x)]
                                  << " two blits " << want;
            }
        }
        EXPECT_EQ(bad, 0) << "alpha " << g;
    }
}

// ---- one layer from another run ----
// Random w x h surfaces under and layer, and copy holding a copy of under (false when one could
// not be made).
bool RandomUnderAndLayer(std::mt19937& rng, int32_t w, int32_t h, CVexorSurface& under, CVexorSurface& layer,
                         CVexorSurface& copy) {
    auto* alloc = &zngl::GetDefaultAllocator();
    if (!under.Create(w, h, alloc) || !layer.Create(w, h, alloc) || !copy.Create(w, h, alloc)) return false;
    for (CVexorSurface* s : {&under, &layer})
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) *s->PixelAt(x, y) = RandomPixel(rng);
    copy.Copy(&under, {0, 0, w, h}, 0, 0);
    return true;
}

// The four- and eight-pixel forms of one layer blended from a run under it against the plain
// one, for every global alpha, both arithmetic variants, runs of every short length, layers
// clear, opaque and mixed in stretches; outside the run the target keeps its words.
TEST(LayerBlendTest, OneLayerFromAnotherRunWideFormsMatchPlain) {
    std::mt19937 rng(202);
    for (bool sse2 : {true, false})
        for (uint32_t k = 0; k < 512; ++k) {
            const uint32_t g = k / 2;
            const std::vector<uint32_t> under = RandomRun(rng, 48);
            std::vector<uint32_t> layer = RandomRun(rng, 48);
            // At every alpha once with stretches of 10 clear and 10 opaque pixels.
            if (k % 2 == 0)
                for (std::size_t i = 0; i < 40; ++i) layer[i] = (i / 10) % 2 == 0 ? layer[i] & 0x00FFFFFFu : layer[i] | 0xFF000000u;
            for (std::size_t start = 0; start < 4; ++start)
                for (std::size_t n = 0; n <= 37; ++n) {
                    std::vector<uint32_t> plain(48, 0xDEADBEEFu), four(plain), eight(plain), best(plain);
                    kernels::BlendLayerRunFromPlain(plain.data() + start, under.data() + start, layer.data() + start, n, g, sse2);
                    for (std::size_t i = 0; i < 48; ++i)
                        if (i < start || i >= start + n) {
                            ASSERT_EQ(plain[i], 0xDEADBEEFu) << "outside the run at " << i;
                        }
                    kernels::BlendLayerRunFromSse2(four.data() + start, under.data() + start, layer.data() + start, n, g, sse2);
                    ASSERT_EQ(four, plain) << "four at once: " << (sse2 ? "sse2" : "plain") << " alpha " << g << " length " << n;
                    if (kernels::BlendLayerRunFromAvx2(eight.data() + start, under.data() + start, layer.data() + start, n, g, sse2)) {
                        ASSERT_EQ(eight, plain) << "eight at once: " << (sse2 ? "sse2" : "plain") << " alpha " << g << " length " << n;
                    }
                    kernels::BlendLayerRunFrom(best.data() + start, under.data() + start, layer.data() + start, n, g, sse2);
                    ASSERT_EQ(best, plain) << "widest: " << (sse2 ? "sse2" : "plain") << " alpha " << g << " length " << n;
                }
        }
}

// The plain form gives what copying the run under it and blitting the layer over the copy with
// operator 2 gives, in both halves of the kernel table, over random surfaces.
TEST(LayerBlendTest, OneLayerFromAnotherRunMatchesCopyThenBlit) {
    const bool wasSse2 = GetSse2Flag() != 0;
    std::mt19937 rng(17);
    constexpr int32_t kW = 131, kH = 23;
    auto* alloc = &zngl::GetDefaultAllocator();
    for (bool sse2 : {true, false}) {
        SetSse2Flag(sse2);
        for (uint32_t g : {0u, 1u, 100u, 128u, 254u, 255u}) {
            CVexorSurface under, layer, blitted;
            ASSERT_TRUE(RandomUnderAndLayer(rng, kW, kH, under, layer, blitted));
            blitted.Blit(&layer, {0, 0, kW, kH}, {0, 0, kW, kH}, static_cast<uint8_t>(g), kNeutralColour, ScaleMode::OneToOne,
                         BlitOp::Blend);
            CVexorSurface one;
            ASSERT_TRUE(one.Create(kW, kH, alloc));
            for (int32_t y = 0; y < kH; ++y)
                kernels::BlendLayerRunFrom(one.PixelAt(0, y), under.PixelAt(0, y), layer.PixelAt(0, y), kW, g, sse2);
            SCOPED_TRACE(std::string(sse2 ? "sse2" : "plain") + " alpha " + std::to_string(g));
            ExpectSamePixels(one, blitted, kW, kH, "copy and blit");
        }
    }
    SetSse2Flag(wasSse2);
}
// ---- end of one layer from another run ----

// ---- one layer added from another run ----
// The eight-pixel form of a layer added from a run under it against the plain one, for both
// arithmetic variants, runs of every short length, in place and into another run, with
// stretches whose sums are all opaque; and the plain form against copying the run and blitting
// the layer over the copy with operator 6, in both halves of the kernel table.
TEST(LayerBlendTest, OneLayerAddedFromAnotherRunMatchesPlainAndCopyThenBlit) {
    const bool wasSse2 = GetSse2Flag() != 0;
    std::mt19937 rng(606);
    for (bool sse2 : {true, false})
        for (int round = 0; round < 64; ++round) {
            std::vector<uint32_t> under = RandomRun(rng, 48);
            const std::vector<uint32_t> layer = RandomRun(rng, 48);
            if (round % 2 == 0)
                for (std::size_t i = 0; i < 24; ++i) under[i] |= 0xFF000000u;  // sums opaque there
            for (std::size_t start = 0; start < 4; ++start)
                for (std::size_t n = 0; n <= 37; ++n) {
                    std::vector<uint32_t> plain(48, 0xDEADBEEFu), eight(plain), best(plain), inPlace(under), inPlacePlain(under);
                    kernels::AddLayerRunFromPlain(plain.data() + start, under.data() + start, layer.data() + start, n, sse2);
                    if (kernels::AddLayerRunFromAvx2(eight.data() + start, under.data() + start, layer.data() + start, n, sse2)) {
                        ASSERT_EQ(eight, plain) << (sse2 ? "sse2" : "plain") << " length " << n;
                    }
                    kernels::AddLayerRunFrom(best.data() + start, under.data() + start, layer.data() + start, n, sse2);
                    ASSERT_EQ(best, plain) << (sse2 ? "sse2" : "plain") << " length " << n;
                    kernels::AddLayerRunFrom(inPlace.data() + start, inPlace.data() + start, layer.data() + start, n, sse2);
                    kernels::AddLayerRunFromPlain(inPlacePlain.data() + start, inPlacePlain.data() + start, layer.data() + start, n,
                                                  sse2);
                    ASSERT_EQ(inPlace, inPlacePlain) << "in place: " << (sse2 ? "sse2" : "plain") << " length " << n;
                }
        }
    constexpr int32_t kW = 97, kH = 19;
    auto* alloc = &zngl::GetDefaultAllocator();
    for (bool sse2 : {true, false}) {
        SetSse2Flag(sse2);
        CVexorSurface under, layer, blitted;
        ASSERT_TRUE(RandomUnderAndLayer(rng, kW, kH, under, layer, blitted));
        blitted.Blit(&layer, {0, 0, kW, kH}, {0, 0, kW, kH}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::AddBlend);
        CVexorSurface one;
        ASSERT_TRUE(one.Create(kW, kH, alloc));
        for (int32_t y = 0; y < kH; ++y)
            kernels::AddLayerRunFrom(one.PixelAt(0, y), under.PixelAt(0, y), layer.PixelAt(0, y), kW, sse2);
        SCOPED_TRACE(sse2 ? "sse2" : "plain");
        ExpectSamePixels(one, blitted, kW, kH, "copy and blit");
    }
    SetSse2Flag(wasSse2);
}
// ---- end of one layer added from another run ----

}  // namespace
