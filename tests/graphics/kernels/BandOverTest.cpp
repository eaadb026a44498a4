// A band row made and blended over the picture under it in one pass: the sixteen- and
// eight-pixel forms against the plain one (every band and light alpha, runs of every short
// length off every boundary, with and without the picture and the light, layers clear, opaque
// and random in stretches, both arithmetic variants), and the dispatched one-pass kernels
// against the two passes they stand for.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/kernels/BandOver.h"
#include "graphics/kernels/LayerBlend.h"
#include "tests/graphics/RandomPixels.h"

namespace {

using Pixels = std::vector<uint32_t>;

// Draws its pixels from the caller's generator and advances it, so the order of calls decides what
// each buffer holds. With the fixed seeds of the tests the same data comes back on every run, and
// a new call placed between two others changes all the pixels drawn after it.
Pixels RandomRun(std::mt19937& rng, std::size_t n) {
    Pixels v(n);
    for (auto& p : v) p = RandomTestPixel(rng);
    return v;
}

// Pixels clear, opaque and random in stretches of `period` (clear: alpha 0, colour kept).
Pixels StretchRun(std::mt19937& rng, std::size_t n, std::size_t period, std::size_t phase) {
    // The random pixels come first and only their top byte is changed below, so the third kind of
    // stretch needs no branch: it keeps the alpha that was drawn.
    Pixels v = RandomRun(rng, n);
    for (std::size_t i = 0; i < n; ++i) {
        // With period 16 and phase 1, pixels 0 to 15 give 1 (opaque), 16 to 31 give 2 (random) and
        // 32 to 47 give 0 (clear), then the cycle repeats. A different phase or period puts the
        // stretches of two layers out of step.
        const std::size_t k = (i / period + phase) % 3;
        if (k == 0) v[i] &= 0x00FFFFFFu;
        if (k == 1) v[i] |= 0xFF000000u;
    }
    return v;
}

// Must hold the furthest start plus the longest run. In the first test that is 15 + 96 = 111,
// which leaves words on the far side of the run where a stray write would land.
constexpr std::size_t kN = 120;
// Fills both outputs before each call. The whole buffers are compared, so a word that one form
// writes outside its run and the other leaves alone shows up as a difference.
constexpr uint32_t kUntouched = 0xDEADBEEFu;

using LitForm = bool (*)(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, std::size_t,
                         uint32_t, uint32_t, bool);
using AddedForm = bool (*)(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, std::size_t, uint32_t, bool);

// The two kernels of one vector width. Both return false when the processor cannot run them, and
// the tests then pass over that comparison. The lit one takes two light layers and a light alpha,
// the added one a single layer and no light alpha.
struct Wide {
    const char* name;
    LitForm lit;
    AddedForm added;
};
const Wide kWide[] = {{"sixteen at once", kernels::LitBandRunOverAvx512, kernels::AddedBandRunOverAvx512},
                      {"eight at once", kernels::LitBandRunOverAvx2, kernels::AddedBandRunOverAvx2}};

TEST(BandOverTest, WideFormsMatchPlainForEveryLengthAndBoundary) {
    std::mt19937 rng(909);
    // Pixels are drawn inside these outer loops, so every combination of width, alphas and period
    // gets fresh data, while the inner loops only slice it. Band alpha 300 lies above the byte
    // range, where the forms must still agree.
    for (const Wide& wide : kWide)
        for (uint32_t g : {0u, 1u, 127u, 128u, 254u, 255u, 300u})
            for (uint32_t light : {0u, 128u, 255u})
                for (std::size_t period : {std::size_t{16}, std::size_t{21}, std::size_t{40}}) {
                    // Period 16 lines whole groups of sixteen up with one kind of pixel when the
                    // start is 0. Period 21 makes groups that mix two kinds, and 40 gives
                    // stretches longer than two groups.
                    const Pixels under = RandomRun(rng, kN), picture = StretchRun(rng, kN, period, 1);
                    // The longer period of the second layer lets its clear stretches drift across
                    // those of the first. With period 16 the first is clear on pixels 48 to 63 and
                    // the second on 27 to 53, so both are clear on 48 to 53 and only one on either
                    // side.
                    const Pixels first = StretchRun(rng, kN, period, 0), second = StretchRun(rng, kN, period + 11, 2);
                    // Starts are 0, 5, 10 and 15. Lengths go one by one up to 40 and then by seven
                    // (47, 54 and on to 96), so empty runs, runs shorter than a group and every
                    // size of tail occur.
                    for (std::size_t start = 0; start < 16; start += 5)
                        for (std::size_t n = 0; n <= 99; n += (n < 40 ? 1 : 7))
                            for (const bool sse2 : {true, false})
                                for (const bool withPicture : {true, false})
                                    for (const bool withLight : {true, false}) {
                                        Pixels plain(kN, kUntouched), got(kN, kUntouched);
                                        // A null pointer stands for a missing picture. The two
                                        // light layers below go null together, so a run with just
                                        // one of them is not tried here.
                                        const uint32_t* pic = withPicture ? picture.data() + start : nullptr;
                                        const uint32_t* f = withLight ? first.data() + start : nullptr;
                                        const uint32_t* s = withLight ? second.data() + start : nullptr;
                                        kernels::LitBandRunOverPlain(plain.data() + start, under.data() + start, pic, f, s, n,
                                                                     light, g, sse2);
                                        // False means that nothing can be compared, so the
                                        // combination is dropped without failing the test.
                                        if (!wide.lit(got.data() + start, under.data() + start, pic, f, s, n, light, g, sse2))
                                            continue;  // the processor lacks the form
                                        ASSERT_EQ(plain, got) << "lit, " << wide.name << ": band alpha " << g << " light " << light
                                                              << " period " << period << " start " << start << " length " << n
                                                              << (sse2 ? " sse2" : " plain") << (withPicture ? "" : " no picture")
                                                              << (withLight ? "" : " no light");
                                    }
                    // The added kernels get the same slices, but always with a picture and a
                    // layer, as this sweep has no null cases. Only the first light layer is used.
                    for (std::size_t start = 0; start < 16; start += 5)
                        for (std::size_t n = 0; n <= 99; n += (n < 40 ? 1 : 7))
                            for (const bool sse2 : {true, false}) {
                                Pixels plain(kN, kUntouched), got(kN, kUntouched);
                                kernels::AddedBandRunOverPlain(plain.data() + start, under.data() + start, picture.data() + start,
                                                               first.data() + start, n, g, sse2);
                                if (!wide.added(got.data() + start, under.data() + start, picture.data() + start,
                                                first.data() + start, n, g, sse2))
                                    continue;
                                ASSERT_EQ(plain, got) << "added, " << wide.name << ": band alpha " << g << " period " << period
                                                      << " start " << start << " length " << n << (sse2 ? " sse2" : " plain");
                            }
                }
}

// Every band alpha, every light alpha and every pixel alpha (swept along the runs) on one
// long odd run.
TEST(BandOverTest, WideFormsMatchPlainForEveryAlpha) {
    std::mt19937 rng(910);
    // 515 is 32 groups of sixteen or 64 groups of eight, with three pixels over in both cases, so
    // each wide form also has a tail to finish. It is also more than twice 256, enough for every
    // alpha byte to occur in each layer.
    constexpr std::size_t kLong = 515;
    Pixels under = RandomRun(rng, kLong), picture = RandomRun(rng, kLong), first = RandomRun(rng, kLong),
        second = RandomRun(rng, kLong);
    for (std::size_t i = 0; i < kLong; ++i) {
        // The multipliers 1, 3 and 7 are odd, so any 256 pixels in a row take each alpha byte
        // exactly once. At pixel 100 the three layers get 100, 44 (300 & 255) and 188 (700 & 255).
        // An even multiplier would miss some values.
        const auto alpha = [i](uint32_t p, std::size_t k) { return (p & 0x00FFFFFFu) | uint32_t((i * k) & 255) << 24; };
        picture[i] = alpha(picture[i], 1);
        first[i] = alpha(first[i], 3);
        second[i] = alpha(second[i], 7);
    }
    for (const Wide& wide : kWide)
        for (uint32_t g = 0; g <= 256; ++g)
            for (const bool sse2 : {true, false}) {
                // 257 is prime, so as the band alpha runs from 0 to 256 the light alpha also takes
                // each value from 0 to 256 once, in another order: band alpha 7 gives 259 % 257 =
                // 2. One loop thus sweeps both alphas without trying every pair.
                const uint32_t light = (g * 37) % 257;
                Pixels plain(kLong, kUntouched), got(kLong, kUntouched);
                kernels::LitBandRunOverPlain(plain.data(), under.data(), picture.data(), first.data(), second.data(), kLong,
                                             light, g, sse2);
                // Leaves only the loop over the arithmetic variants. The next band alpha asks
                // again and gets the same answer, so a width the processor lacks is passed over to
                // the end.
                if (!wide.lit(got.data(), under.data(), picture.data(), first.data(), second.data(), kLong, light, g, sse2))
                    break;
                ASSERT_EQ(plain, got) << "lit, " << wide.name << ": band alpha " << g << " light " << light;
                Pixels addPlain(kLong, kUntouched), addGot(kLong, kUntouched);
                kernels::AddedBandRunOverPlain(addPlain.data(), under.data(), picture.data(), first.data(), kLong, g, sse2);
                // The lit form of this width has just run, so the added form must run too, and a
                // refusal here is a failure and not a skip.
                ASSERT_TRUE(wide.added(addGot.data(), under.data(), picture.data(), first.data(), kLong, g, sse2));
                ASSERT_EQ(addPlain, addGot) << "added, " << wide.name << ": band alpha " << g;
            }
}

// The one pass gives the words of the two it stands for: the band row made into a run, then
// the run blended over the picture under it.
TEST(BandOverTest, OnePassEqualsTheTwoPasses) {
    std::mt19937 rng(911);
    // 1283 is 80 groups of sixteen and three pixels more. The stretch periods 33, 29 and 45 are
    // not multiples of eight, so the kinds of pixel change in the middle of groups as well.
    constexpr std::size_t kLong = 1283;
    const Pixels under = RandomRun(rng, kLong), picture = StretchRun(rng, kLong, 33, 1);
    const Pixels first = StretchRun(rng, kLong, 29, 0), second = StretchRun(rng, kLong, 45, 2);
    for (uint32_t g : {0u, 90u, 128u, 255u})
        for (const bool sse2 : {true, false}) {
            Pixels band(kLong), twoPasses(kLong), onePass(kLong);
            // The light alpha 128 has to be the same here and in the one-pass call below, or the
            // two results would differ for a reason other than the kernels. This kernel takes no
            // arithmetic flag; the flag goes to the blend over the picture under the band.
            kernels::BlendTwoLayersRun(band.data(), picture.data(), first.data(), second.data(), kLong, 128);
            kernels::BlendLayerRunFrom(twoPasses.data(), under.data(), band.data(), kLong, g, sse2);
            kernels::LitBandRunOver(onePass.data(), under.data(), picture.data(), first.data(), second.data(), kLong, 128, g,
                                    sse2);
            EXPECT_EQ(twoPasses, onePass) << "lit: band alpha " << g << (sse2 ? " sse2" : " plain");
            // From here the added kernels write over the band and both results, so the lit
            // comparison has to come before this call. The expectations do not stop the test, and
            // a lit mismatch still lets the added half run.
            kernels::AddLayerRunFrom(band.data(), picture.data(), first.data(), kLong, sse2);
            kernels::BlendLayerRunFrom(twoPasses.data(), under.data(), band.data(), kLong, g, sse2);
            kernels::AddedBandRunOver(onePass.data(), under.data(), picture.data(), first.data(), kLong, g, sse2);
            EXPECT_EQ(twoPasses, onePass) << "added: band alpha " << g << (sse2 ? " sse2" : " plain");
        }
}

// A light of one colour given as its alpha bytes: each form (sixteen, eight, the dispatched
// one and the plain one) gives the words of the plain form over the light's pixels (each alpha
// byte over the colour's bytes), for every alpha byte, runs of every short length off every
// boundary, with and without the picture and the light, both arithmetic variants, and a colour
// whose own alpha byte is not read.
using AlphaForm = bool (*)(uint32_t*, const uint32_t*, const uint32_t*, const uint8_t*, const uint8_t*, uint32_t,
                           std::size_t, uint32_t, uint32_t, bool);
// Gives the dispatched kernel the shape of the table's other entries. It reports true every time,
// so this entry is compared on every processor.
bool AlphaDispatched(uint32_t* out, const uint32_t* under, const uint32_t* picture, const uint8_t* first,
                     const uint8_t* second, uint32_t colour, std::size_t n, uint32_t light, uint32_t g, bool sse2) {
    kernels::LitBandRunOverFromAlpha(out, under, picture, first, second, colour, n, light, g, sse2);
    return true;
}
// Puts the plain alpha form in the table as a form under test. Its reference is another kernel,
// the plain one that reads whole light pixels.
bool AlphaPlain(uint32_t* out, const uint32_t* under, const uint32_t* picture, const uint8_t* first, const uint8_t* second,
                uint32_t colour, std::size_t n, uint32_t light, uint32_t g, bool sse2) {
    kernels::LitBandRunOverFromAlphaPlain(out, under, picture, first, second, colour, n, light, g, sse2);
    return true;
}

TEST(BandOverTest, AlphaLightFormsMatchPlainOverTheLightsPixels) {
    std::mt19937 rng(912);
    const struct {
        const char* name;
        AlphaForm form;
    } forms[] = {{"sixteen at once", kernels::LitBandRunOverFromAlphaAvx512},
                 {"eight at once", kernels::LitBandRunOverFromAlphaAvx2},
                 {"dispatched", AlphaDispatched},
                 {"plain", AlphaPlain}};
    // Alpha bytes clear and lit in stretches, every value 0..255 among them.
    const auto alphas = [&rng](std::size_t n, std::size_t period, uint32_t k) {
        std::vector<uint8_t> a(n);
        // With period 16, bytes 0 to 15 are zero, 16 to 47 random and 48 to 63 zero again. The
        // generator is not advanced for the zero bytes, so the period also changes how many
        // numbers are drawn.
        for (std::size_t i = 0; i < n; ++i) a[i] = (i / period) % 3 == 0 ? 0 : static_cast<uint8_t>((i * k + rng()) & 255);
        return a;
    };
    // The three colours carry top bytes FF, 00 and 7F. The expected pixels are built without that
    // byte, so a form that let it into the result would differ from them.
    for (const auto& f : forms)
        for (uint32_t colour : {0xFFFFF8E0u, 0x00102030u, 0x7F00FF01u})
            for (uint32_t g : {0u, 1u, 128u, 254u, 255u, 300u})
                for (uint32_t light : {0u, 128u, 255u})
                    for (std::size_t period : {std::size_t{16}, std::size_t{23}}) {
                        const Pixels under = RandomRun(rng, kN), picture = StretchRun(rng, kN, period, 1);
                        const std::vector<uint8_t> first = alphas(kN, period, 3), second = alphas(kN, period + 9, 7);
                        Pixels firstPixels(kN), secondPixels(kN);
                        for (std::size_t i = 0; i < kN; ++i) {
                            // The byte is widened to 32 unsigned bits before the shift, which
                            // keeps alphas of 128 and above out of the sign bit of an int. Alpha
                            // 0x40 with colour 0x7F00FF01 gives 0x4000FF01.
                            firstPixels[i] = uint32_t{first[i]} << 24 | (colour & 0x00FFFFFFu);
                            secondPixels[i] = uint32_t{second[i]} << 24 | (colour & 0x00FFFFFFu);
                        }
                        // Start and length are bounded together, since the slices of all the
                        // buffers begin at the start: from 15 the longest run is 103 pixels, while
                        // from 0 it is 112.
                        for (std::size_t start = 0; start < 16; start += 3)
                            for (std::size_t n = 0; n + start <= kN; n += (n < 40 ? 1 : 9))
                                for (const bool sse2 : {true, false})
                                    for (const bool withPicture : {true, false})
                                        for (const bool withLight : {true, false}) {
                                            Pixels want(kN, kUntouched), got(kN, kUntouched);
                                            const uint32_t* pic = withPicture ? picture.data() + start : nullptr;
                                            // The reference reads the light as pixels and the form
                                            // under test reads it as bytes, from the same start.
                                            // Both light pointers are null in the same cases on
                                            // the two sides, so they describe one light.
                                            kernels::LitBandRunOverPlain(want.data() + start, under.data() + start, pic,
                                                                         withLight ? firstPixels.data() + start : nullptr,
                                                                         withLight ? secondPixels.data() + start : nullptr, n,
                                                                         light, g, sse2);
                                            // The break ends only the innermost loop, and the form
                                            // is asked again for the next picture setting, variant
                                            // or length.
                                            if (!f.form(got.data() + start, under.data() + start, pic,
                                                        withLight ? first.data() + start : nullptr,
                                                        withLight ? second.data() + start : nullptr, colour, n, light, g, sse2))
                                                break;  // the processor lacks the form
                                            // The hex setting stays on the stream until it is
                                            // changed, so it is turned back to decimal before the
                                            // alphas and lengths are printed.
                                            ASSERT_EQ(want, got) << f.name << ": colour " << std::hex << colour << std::dec
                                                                 << " band alpha " << g << " light " << light << " period "
                                                                 << period << " start " << start << " length " << n
                                                                 << (sse2 ? " sse2" : " plain")
                                                                 << (withPicture ? "" : " no picture")
                                                                 << (withLight ? "" : " no light");
                                        }
                    }
}

// A text blended over the band on its way over the picture under it: each form (sixteen,
// eight, the dispatched one) gives the plain form's words, for text pixels clear, opaque and
// random in stretches, text alphas from none to above 255 in both arithmetic variants, runs of
// every short length off every boundary, with and without the picture, the light and the text;
// no word past the run is written.
using TextForm = bool (*)(uint32_t*, const uint32_t*, const uint32_t*, const uint8_t*, const uint8_t*, uint32_t,
                          const uint32_t*, uint32_t, bool, std::size_t, uint32_t, uint32_t, bool);
// Wraps the dispatched text kernel in the table's signature, with true as its fixed answer, so it
// is not skipped on any processor.
bool TextDispatched(uint32_t* out, const uint32_t* under, const uint32_t* picture, const uint8_t* first,
                    const uint8_t* second, uint32_t colour, const uint32_t* text, uint32_t textAlpha, bool textSse2,
                    std::size_t n, uint32_t light, uint32_t g, bool sse2) {
    kernels::LitTextBandRunOverFromAlpha(out, under, picture, first, second, colour, text, textAlpha, textSse2, n, light, g,
                                         sse2);
    return true;
}

TEST(BandOverTest, TextFormsMatchPlain) {
    std::mt19937 rng(913);
    // The plain text form is the reference of this test and so has no entry here.
    const struct {
        const char* name;
        TextForm form;
    } forms[] = {{"sixteen at once", kernels::LitTextBandRunOverFromAlphaAvx512},
                 {"eight at once", kernels::LitTextBandRunOverFromAlphaAvx2},
                 {"dispatched", TextDispatched}};
    const auto alphas = [&rng](std::size_t n, std::size_t period) {
        std::vector<uint8_t> a(n);
        for (std::size_t i = 0; i < n; ++i) a[i] = (i / period) % 3 == 0 ? 0 : static_cast<uint8_t>(rng() & 255);
        return a;
    };
    // Counts the comparisons really made, as a form that refuses to run is passed over silently.
    // The check at the end then fails if the whole sweep compared nothing.
    int compared = 0;
    for (const auto& f : forms)
        for (uint32_t textAlpha : {0u, 1u, 128u, 255u, 300u})
            for (uint32_t g : {0u, 128u, 255u})
                for (std::size_t period : {std::size_t{16}, std::size_t{19}}) {
                    const Pixels under = RandomRun(rng, kN), picture = StretchRun(rng, kN, period, 1);
                    // With period 16 the text changes every 20 pixels: 0 to 19 random, 20 to 39
                    // clear, 40 to 59 opaque. Its edges therefore fall at other places than those
                    // of the picture and the light.
                    const Pixels text = StretchRun(rng, kN, period + 4, 2);
                    const std::vector<uint8_t> first = alphas(kN, period), second = alphas(kN, period + 7);
                    // The colour and the light alpha of 128 stay fixed in this sweep; the
                    // alpha-light test above is the one that varies them.
                    const uint32_t colour = 0xFFFFF8E0u;
                    for (std::size_t start = 0; start < 16; start += 3)
                        for (std::size_t n = 0; n + start <= kN; n += (n < 40 ? 1 : 9))
                            for (const bool sse2 : {true, false})
                                for (const bool textSse2 : {true, false})
                                    for (int with = 0; with < 8; ++with) {
                                        // The three low bits switch the inputs on one by one, so
                                        // the eight values cover every mix. Value 5, for example,
                                        // has the picture and the text but no light.
                                        const bool withPicture = with & 1, withLight = with & 2, withText = with & 4;
                                        const uint32_t* pic = withPicture ? picture.data() + start : nullptr;
                                        const uint8_t* a1 = withLight ? first.data() + start : nullptr;
                                        const uint8_t* a2 = withLight ? second.data() + start : nullptr;
                                        const uint32_t* t = withText ? text.data() + start : nullptr;
                                        Pixels want(kN, kUntouched), got(kN, kUntouched);
                                        // The text's arithmetic flag and the band's are separate
                                        // arguments and are swept separately, so runs that use a
                                        // different variant for each step are covered as well.
                                        kernels::LitTextBandRunOverFromAlphaPlain(want.data() + start, under.data() + start,
                                                                                  pic, a1, a2, colour, t, textAlpha, textSse2,
                                                                                  n, 128, g, sse2);
                                        if (!f.form(got.data() + start, under.data() + start, pic, a1, a2, colour, t,
                                                    textAlpha, textSse2, n, 128, g, sse2))
                                            break;  // the processor lacks the form
                                        // Reached only when the form has run, so refused calls do
                                        // not count.
                                        ++compared;
                                        ASSERT_EQ(want, got) << f.name << ": text alpha " << textAlpha << " band alpha " << g
                                                             << " period " << period << " start " << start << " length "
                                                             << n << (sse2 ? " sse2" : " plain")
                                                             << (textSse2 ? " text sse2" : " text plain")
                                                             << (withPicture ? "" : " no picture")
                                                             << (withLight ? "" : " no light") << (withText ? "" : " no text");
                                    }
                }
    EXPECT_GT(compared, 0);
}

// The plain form is the three passes it stands for: the light's two layers (as pixels of the
// colour) blended over the picture, the text over that, and the result over the picture under
// the band; and without a text it is the lit band of one colour.
TEST(BandOverTest, TextPassEqualsTheThreePasses) {
    std::mt19937 rng(914);
    constexpr std::size_t kLong = 1283;
    const Pixels under = RandomRun(rng, kLong), picture = StretchRun(rng, kLong, 33, 1), text = StretchRun(rng, kLong, 41, 0);
    std::vector<uint8_t> first(kLong), second(kLong);
    for (std::size_t i = 0; i < kLong; ++i) {
        // The first layer is clear where the stretch number leaves remainder 0, the second where
        // it leaves 1. Pixels 87 to 89 are clear in both, and elsewhere there are places where
        // just one of them is.
        first[i] = (i / 29) % 3 == 0 ? 0 : static_cast<uint8_t>(rng());
        second[i] = (i / 45) % 3 == 1 ? 0 : static_cast<uint8_t>(rng());
    }
    // The top byte must stay zero, because the loop below ORs the colour under each alpha without
    // masking it. A colour with bits there would change the alphas of the expected pixels.
    const uint32_t colour = 0x00F0E0D0u;
    Pixels firstPixels(kLong), secondPixels(kLong);
    for (std::size_t i = 0; i < kLong; ++i) {
        firstPixels[i] = uint32_t{first[i]} << 24 | colour;
        secondPixels[i] = uint32_t{second[i]} << 24 | colour;
    }
    for (uint32_t textAlpha : {0u, 77u, 255u})
        for (uint32_t g : {0u, 90u, 255u})
            for (const bool sse2 : {true, false}) {
                Pixels band(kLong), texted(kLong), passes(kLong), onePass(kLong), noText(kLong);
                // Each pass reads what the one before wrote: the light over the picture gives the
                // band, the text over the band gives the texted row, and that row over the picture
                // under it gives the expected words.
                kernels::BlendTwoLayersRunPlain(band.data(), picture.data(), firstPixels.data(), secondPixels.data(), kLong, 128);
                // The text takes the opposite arithmetic variant to the last pass. A one-pass
                // kernel that swapped the two flags, or used one for both steps, would give other
                // words wherever the variants differ.
                kernels::BlendLayerRunFromPlain(texted.data(), band.data(), text.data(), kLong, textAlpha, !sse2);
                kernels::BlendLayerRunFromPlain(passes.data(), under.data(), texted.data(), kLong, g, sse2);
                kernels::LitTextBandRunOverFromAlpha(onePass.data(), under.data(), picture.data(), first.data(), second.data(),
                                                     colour, text.data(), textAlpha, !sse2, kLong, 128, g, sse2);
                EXPECT_EQ(passes, onePass) << "text alpha " << textAlpha << " band alpha " << g << (sse2 ? " sse2" : " plain");
                // Reuses the one-pass buffer, so the comparison with the three passes has to be
                // done by now. The text alpha is still passed, and with a null text it must have
                // no effect, which is why the reference below does not take it.
                kernels::LitTextBandRunOverFromAlpha(onePass.data(), under.data(), picture.data(), first.data(), second.data(),
                                                     colour, nullptr, textAlpha, !sse2, kLong, 128, g, sse2);
                kernels::LitBandRunOverFromAlphaPlain(noText.data(), under.data(), picture.data(), first.data(), second.data(),
                                                      colour, kLong, 128, g, sse2);
                EXPECT_EQ(noText, onePass) << "no text: band alpha " << g << (sse2 ? " sse2" : " plain");
            }
}

}  // namespace
