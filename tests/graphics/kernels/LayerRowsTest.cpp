// The rows of the one-layer blend in one call (BlendLayerRowsFrom and its AVX2 and AVX-512
// forms) against the plain run of LayerBlend.h row by row: widths from 1 to 40 and a window's
// 196 and more, one to four rows, in place and from rows apart, groups clear, opaque and
// mixed, every global alpha, both arithmetics; the pixels beside the rows are left alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/kernels/LayerBlend.h"
#include "graphics/kernels/LayerRows.h"

namespace {

enum class Form { Dispatched, Avx2, Avx512 };

const char* FormName(Form f) { return f == Form::Dispatched ? "dispatched" : f == Form::Avx2 ? "AVX2" : "AVX-512"; }

// Runs the form; false where it did nothing (its instructions are missing, or it leaves the
// case to the rows).
bool RunForm(Form f, uint32_t* out, std::ptrdiff_t op, const uint32_t* under, std::ptrdiff_t up, const uint32_t* layer,
             std::ptrdiff_t lp, std::size_t count, int64_t rows, uint32_t g, bool sse2) {
    switch (f) {
        case Form::Dispatched: kernels::BlendLayerRowsFrom(out, op, under, up, layer, lp, count, rows, g, sse2); return true;
        case Form::Avx2: return kernels::BlendLayerRowsFromAvx2(out, op, under, up, layer, lp, count, rows, g, sse2);
        case Form::Avx512: return kernels::BlendLayerRowsFromAvx512(out, op, under, up, layer, lp, count, rows, g, sse2);
    }
    return false;
}

// Layer pixels in groups of eight of one kind: clear, opaque, or alphas of every kind.
std::vector<uint32_t> LayerPixels(std::mt19937& rng, std::size_t n) {
    std::vector<uint32_t> v(n);
    int kind = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 8 == 0) kind = static_cast<int>(rng() % 4);
        const uint32_t colour = static_cast<uint32_t>(rng()) & 0x00FFFFFFu;
        static const uint32_t alphas[] = {0, 1, 2, 127, 128, 254, 255};
        const uint32_t a = kind == 0 ? 0u : kind == 1 ? 255u : kind == 2 ? alphas[rng() % 7] : static_cast<uint32_t>(rng() & 255u);
        v[i] = colour | a << 24;
    }
    return v;
}

struct Outcome {
    std::size_t bad = 0, changed = 0;
    bool ran = false;
};

// rows x count pixels at column 3 of rows `pitch` wide; in place or from a separate picture.
Outcome Compare(Form f, std::mt19937& rng, std::size_t count, int64_t rows, uint32_t g, bool sse2, bool inPlace) {
    const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(count) + 7;
    const std::size_t size = static_cast<std::size_t>(pitch * rows);
    std::vector<uint32_t> out(size), under(size), layer = LayerPixels(rng, size);
    for (uint32_t& p : out) p = static_cast<uint32_t>(rng());
    for (uint32_t& p : under) p = static_cast<uint32_t>(rng());
    std::vector<uint32_t> expect = out;
    const std::vector<uint32_t>& from = inPlace ? out : under;
    for (int64_t j = 0; j < rows; ++j) {
        const std::size_t at = static_cast<std::size_t>(j * pitch + 3);
        kernels::BlendLayerRunFromPlain(expect.data() + at, (inPlace ? expect.data() : from.data()) + at, layer.data() + at,
                                        count, g, sse2);
    }
    const std::vector<uint32_t> before = out;
    Outcome o;
    o.ran = RunForm(f, out.data() + 3, pitch, (inPlace ? out.data() : under.data()) + 3, pitch, layer.data() + 3, pitch,
                    count, rows, g, sse2);
    const std::vector<uint32_t>& want = o.ran ? expect : before;
    for (std::size_t i = 0; i < size; ++i) {
        if (want[i] != before[i]) ++o.changed;
        if (out[i] != want[i] && o.bad++ < 4)
            ADD_FAILURE() << "pixel " << i % static_cast<std::size_t>(pitch) << "," << i / static_cast<std::size_t>(pitch)
                          << ": " << std::hex << out[i] << " expected " << want[i];
    }
    return o;
}

}  // namespace

// Every width, row count and placement at global alphas across the range: each form that runs
// gives the words of the plain run row by row; the dispatched form always runs.
TEST(LayerRowsTest, EveryWidthAndRowCountGivesTheRowsWords) {
    std::mt19937 rng(196u);
    std::vector<std::size_t> widths;
    for (std::size_t n = 1; n <= 40; ++n) widths.push_back(n);
    for (std::size_t n : {63u, 64u, 65u, 196u, 197u, 511u}) widths.push_back(n);
    for (const Form f : {Form::Dispatched, Form::Avx2, Form::Avx512}) {
        std::size_t changed = 0, ran = 0;
        for (const std::size_t n : widths)
            for (const int64_t rows : {1, 2, 4})
                for (const uint32_t g : {0u, 1u, 127u, 254u, 255u, 300u})
                    for (const bool sse2 : {true, false})
                        for (const bool inPlace : {true, false}) {
                            SCOPED_TRACE(std::string(FormName(f)) + " width " + std::to_string(n) + " rows " +
                                         std::to_string(rows) + " alpha " + std::to_string(g) + (sse2 ? " sse2" : " plain") +
                                         (inPlace ? " in place" : " apart"));
                            const Outcome o = Compare(f, rng, n, rows, g, sse2, inPlace);
                            ASSERT_EQ(o.bad, 0u);
                            if (f == Form::Dispatched) {
                                EXPECT_TRUE(o.ran);
                            }
                            // The wide forms take only the SSE2 arithmetic.
                            if (!sse2) {
                                EXPECT_TRUE(f == Form::Dispatched || !o.ran);
                            }
                            changed += o.changed;
                            ran += o.ran ? 1 : 0;
                        }
        if (ran > 0) {
            EXPECT_GT(changed, std::size_t{100000}) << FormName(f);
        }
    }
}

// Every global alpha over a window-wide block, in place, with both wide forms.
TEST(LayerRowsTest, EveryGlobalAlphaGivesTheRowsWords) {
    std::mt19937 rng(7u);
    for (const Form f : {Form::Dispatched, Form::Avx2, Form::Avx512})
        for (uint32_t g = 0; g < 256; ++g) {
            SCOPED_TRACE(std::string(FormName(f)) + " alpha " + std::to_string(g));
            const Outcome o = Compare(f, rng, 196 + g % 16, 3, g, true, g % 2 == 0);
            ASSERT_EQ(o.bad, 0u);
        }
}

namespace {

// Rows whose pixels with ink lie in a span of each (clear, random colours, outside it), the
// spans at random, some empty, some the whole row; and the spans told the kernel, which may hold
// more than the ink and reach past the run.
struct SpanRows {
    std::vector<uint32_t> layer;
    std::vector<int32_t> begin, end;
};
SpanRows MakeSpanRows(std::mt19937& rng, std::ptrdiff_t pitch, int64_t rows, int32_t first) {
    SpanRows r;
    r.layer = LayerPixels(rng, static_cast<std::size_t>(pitch * rows));
    for (int64_t j = 0; j < rows; ++j) {
        const auto w = static_cast<int32_t>(pitch);
        int32_t b = static_cast<int32_t>(rng() % static_cast<uint32_t>(w + 1));
        int32_t e = b + static_cast<int32_t>(rng() % static_cast<uint32_t>(w - b + 1));
        if (rng() % 5 == 0) b = 0, e = w;
        if (rng() % 7 == 0) e = b;
        for (int32_t x = 0; x < w; ++x)
            if (x < b || x >= e) r.layer[static_cast<std::size_t>(j * pitch + x)] &= 0x00FFFFFFu;
        // Told a little wider at times (the ink lies inside); held to the run by the kernel.
        r.begin.push_back(b - first - static_cast<int32_t>(rng() % 3));
        r.end.push_back(e - first + static_cast<int32_t>(rng() % 3));
    }
    return r;
}

// Random rows to blend into (`out`) and, apart, from (`under`); `expect` is what the whole-row
// blend of `layer` (its rows from column `first`) makes of them, `before` the rows as made.
struct BlendRows {
    std::vector<uint32_t> out, under, expect, before;
    const uint32_t* from = nullptr;  // `out` itself in place, else `under`, from column `first`
};
BlendRows MakeBlendRows(std::mt19937& rng, std::ptrdiff_t pitch, int64_t rows, std::ptrdiff_t first, const uint32_t* layer,
                        std::size_t n, uint32_t g, bool sse2, bool inPlace) {
    const std::size_t size = static_cast<std::size_t>(pitch * rows);
    BlendRows r;
    r.out.resize(size), r.under.resize(size);
    for (uint32_t& p : r.out) p = static_cast<uint32_t>(rng());
    for (uint32_t& p : r.under) p = static_cast<uint32_t>(rng());
    r.expect = r.out;
    kernels::BlendLayerRowsFrom(r.expect.data() + first, pitch, (inPlace ? r.expect.data() : r.under.data()) + first, pitch,
                                layer, pitch, n, rows, g, sse2);
    r.before = r.out;
    r.from = (inPlace ? r.out.data() : r.under.data()) + first;
    return r;
}

}  // namespace

// Rows blended only over their ink spans give the words of the whole rows blended, in place
// (where nothing outside the spans is written) and from rows apart (copied there), in both
// arithmetics, at every width the sixteen-pixel steps split, from the run's first column on.
TEST(LayerRowsTest, RowsBlendedOverTheirInkSpansGiveTheWholeRowsWords) {
    std::mt19937 rng(2038u);
    std::size_t compared = 0;
    for (const bool wide : {false, true})
        for (std::size_t n : {1u, 5u, 15u, 16u, 17u, 31u, 40u, 196u, 507u})
            for (const uint32_t g : {0u, 1u, 128u, 255u})
                for (const bool sse2 : {true, false})
                    for (const bool inPlace : {true, false}) {
                        SCOPED_TRACE(std::string(wide ? "AVX-512" : "dispatched") + " width " + std::to_string(n) + " alpha " +
                                     std::to_string(g) + (sse2 ? " sse2" : " plain") + (inPlace ? " in place" : " apart"));
                        constexpr int64_t kRows = 6;
                        constexpr int32_t kFirst = 3;
                        const auto pitch = static_cast<std::ptrdiff_t>(n) + 7;
                        const SpanRows rows = MakeSpanRows(rng, pitch, kRows, kFirst);
                        BlendRows b = MakeBlendRows(rng, pitch, kRows, kFirst, rows.layer.data() + kFirst, n, g, sse2, inPlace);
                        std::vector<uint32_t>& out = b.out;
                        const std::vector<uint32_t>& expect = b.expect, &before = b.before;
                        const uint32_t* from = b.from;
                        bool ran = true;
                        if (wide)
                            ran = kernels::BlendLayerRowSpansFromAvx512(out.data() + kFirst, pitch, from, pitch,
                                                                         rows.layer.data() + kFirst, pitch, n, kRows, g, sse2,
                                                                         rows.begin.data(), rows.end.data(), 0);
                        else
                            kernels::BlendLayerRowSpansFrom(out.data() + kFirst, pitch, from, pitch, rows.layer.data() + kFirst,
                                                            pitch, n, kRows, g, sse2, rows.begin.data(), rows.end.data(), 0);
                        if (!ran) {
                            EXPECT_EQ(out, before);
                            continue;
                        }
                        ASSERT_EQ(out, expect);
                        ++compared;
                    }
    EXPECT_GE(compared, std::size_t{9 * 4 * 2 * 2});
}

// A layer whose rows are each one word, blended from the words alone: the words of the rows
// themselves blended, for words clear, opaque and between (some weighing nothing at a low global
// alpha), in place and apart, both arithmetics, every width the steps split.
TEST(LayerRowsTest, RowsOfOneWordBlendedFromTheWordsGiveTheRowsWords) {
    std::mt19937 rng(1289u);
    std::size_t compared = 0;
    for (const bool wide : {false, true})
        for (std::size_t n : {1u, 7u, 8u, 16u, 17u, 64u, 65u, 200u, 1920u})
            for (const uint32_t g : {0u, 1u, 128u, 255u, 300u})
                for (const bool sse2 : {true, false})
                    for (const bool inPlace : {true, false}) {
                        SCOPED_TRACE(std::string(wide ? "AVX-512" : "dispatched") + " width " + std::to_string(n) + " alpha " +
                                     std::to_string(g) + (sse2 ? " sse2" : " plain") + (inPlace ? " in place" : " apart"));
                        constexpr int64_t kRows = 8;
                        const auto pitch = static_cast<std::ptrdiff_t>(n) + 5;
                        const std::size_t size = static_cast<std::size_t>(pitch * kRows);
                        static const uint32_t alphas[] = {0, 1, 2, 127, 128, 254, 255};
                        std::vector<uint32_t> words(kRows), layer(size);
                        for (int64_t j = 0; j < kRows; ++j) {
                            words[static_cast<std::size_t>(j)] = (static_cast<uint32_t>(rng()) & 0x00FFFFFFu) | alphas[j % 7] << 24;
                            std::fill_n(layer.begin() + j * pitch, pitch, words[static_cast<std::size_t>(j)]);
                        }
                        BlendRows b = MakeBlendRows(rng, pitch, kRows, 2, layer.data(), n, g, sse2, inPlace);
                        std::vector<uint32_t>& out = b.out;
                        const std::vector<uint32_t>& expect = b.expect, &before = b.before;
                        const uint32_t* from = b.from;
                        bool ran = true;
                        if (wide)
                            ran = kernels::BlendLayerRowWordsFromAvx512(out.data() + 2, pitch, from, pitch, words.data(), n, kRows,
                                                                         g, sse2);
                        else
                            kernels::BlendLayerRowWordsFrom(out.data() + 2, pitch, from, pitch, words.data(), n, kRows, g, sse2);
                        if (!ran) {
                            EXPECT_EQ(out, before);
                            continue;
                        }
                        ASSERT_EQ(out, expect);
                        ++compared;
                    }
    EXPECT_GE(compared, std::size_t{9 * 5 * 2 * 2});
}

// A layer of one colour blended from its alpha bytes and the colour gives the words of its rows
// blended whole: alphas of every kind (0, 1, 254, 255 and between) at every global alpha, both
// arithmetics (the plain one leaves it to the words), in place and apart, at every width the
// sixteen-pixel steps split; the clear pixels of the words carry other colours, which weigh
// nothing either way.
TEST(LayerRowsTest, RowsOfOneColourBlendedFromTheirAlphasGiveTheRowsWords) {
    std::mt19937 rng(4409u);
    std::size_t compared = 0;
    for (const uint32_t colour : {0x00FFFFFFu, 0x00030303u, 0xAB102030u})
        for (std::size_t n : {1u, 5u, 15u, 16u, 17u, 40u, 196u, 577u})
            for (const uint32_t g : {0u, 1u, 26u, 128u, 254u, 255u, 300u})
                for (const bool sse2 : {true, false})
                    for (const bool inPlace : {true, false}) {
                        SCOPED_TRACE("colour " + std::to_string(colour) + " width " + std::to_string(n) + " alpha " +
                                     std::to_string(g) + (sse2 ? " sse2" : " plain") + (inPlace ? " in place" : " apart"));
                        constexpr int64_t kRows = 5;
                        constexpr int32_t kFirst = 3;
                        const auto pitch = static_cast<std::ptrdiff_t>(n) + 7;
                        const auto alphaPitch = pitch + 9;
                        SpanRows rows = MakeSpanRows(rng, pitch, kRows, kFirst);
                        std::vector<uint8_t> alphas(static_cast<std::size_t>(alphaPitch * kRows), 0xEE);
                        for (int64_t j = 0; j < kRows; ++j)
                            for (std::ptrdiff_t x = 0; x < pitch; ++x) {
                                uint32_t& p = rows.layer[static_cast<std::size_t>(j * pitch + x)];
                                if (p >> 24) p = (p & 0xFF000000u) | (colour & 0x00FFFFFFu);
                                alphas[static_cast<std::size_t>(j * alphaPitch + x)] = static_cast<uint8_t>(p >> 24);
                            }
                        BlendRows b = MakeBlendRows(rng, pitch, kRows, kFirst, rows.layer.data() + kFirst, n, g, sse2, inPlace);
                        std::vector<uint32_t>& out = b.out;
                        const std::vector<uint32_t>& expect = b.expect, &before = b.before;
                        const uint32_t* from = b.from;
                        if (!kernels::BlendLayerRowSpansOfColourFromAvx512(out.data() + kFirst, pitch, from, pitch,
                                                                           alphas.data() + kFirst, alphaPitch, colour, n, kRows,
                                                                           g, sse2, rows.begin.data(), rows.end.data(), 0)) {
                            EXPECT_EQ(out, before) << "nothing written where the form does not run";
                            continue;
                        }
                        ASSERT_EQ(out, expect);
                        ++compared;
                    }
    if (compared == 0) GTEST_SKIP() << "no AVX-512 BW on this processor";
    EXPECT_EQ(compared, std::size_t{3 * 8 * 7 * 2});
}
