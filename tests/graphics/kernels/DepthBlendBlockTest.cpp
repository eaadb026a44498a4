// The depth-tested per-pixel alpha blend in eights and sixteens (WeighDepthBlockAvx2 and
// WeighDepthBlockAvx512) against the scalar model of the SSE2 blend: every mix of global
// alpha, tint, constant depth and depth write, runs of every width from 1 to 40 and wider, one
// to five rows walked either way, pixels clear, opaque and mixed in eights, sources in front,
// level and behind; every global alpha and every tint factor; and whole blits through the
// kernel table, clipped at every edge of page-guarded surfaces.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/kernels/BlitIndex.h"
#include "graphics/kernels/WeighDepthRunAvx2.h"
#include "tests/graphics/kernels/GuardedAllocator.h"
#include "tests/graphics/kernels/KernelTestSupport.h"
#include "tests/graphics/kernels/ReferenceModel.h"
#include "tests/graphics/kernels/Sse2TestSupport.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "graphics/kernels/Avx2Lanes.h"
#define VX_TEST_AVX2 1
#endif

using namespace sse2test;

namespace {

struct Mix {
    bool a, c, k, w;
    uint32_t Index() const {
        return 0x002u | kBlitSse2Bit | kBlitDepthTestBit | (a ? kBlitAlphaBit : 0u) | (c ? kBlitColourBit : 0u) |
               (w ? kBlitDepthWriteBit : 0u) | (k ? kBlitConstDepthBit : 0u);
    }
    std::string Name() const {
        return std::string(a ? "alpha " : "") + (c ? "tint " : "") + (k ? "constant " : "source-depth ") +
               (w ? "write" : "no-write");
    }
};

std::vector<Mix> AllMixes() {
    std::vector<Mix> out;
    for (int m = 0; m < 16; ++m) out.push_back({(m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0});
    return out;
}

// The eight-pixel form, or the sixteen-pixel one.
enum class Form { Avx2, Avx512 };
Form g_form = Form::Avx2;

template <bool A, bool C, bool K, bool W>
bool RunForm(uint32_t* d, std::ptrdiff_t dp, const uint32_t* s, std::ptrdiff_t sp, int n, int64_t rows,
             const kernels::DepthRunValues& v) {
    return g_form == Form::Avx2 ? kernels::WeighDepthBlockAvx2<A, C, K, W>(d, dp, s, sp, n, rows, v)
                                : kernels::WeighDepthBlockAvx512<A, C, K, W>(d, dp, s, sp, n, rows, v);
}

bool RunBlock(const Mix& m, uint32_t* d, std::ptrdiff_t dp, const uint32_t* s, std::ptrdiff_t sp, int n, int64_t rows,
              const kernels::DepthRunValues& v) {
    const int key = (m.a ? 1 : 0) | (m.c ? 2 : 0) | (m.k ? 4 : 0) | (m.w ? 8 : 0);
    switch (key) {
#define VX_CASE(K, A, C, KK, W) \
    case K: return RunForm<A, C, KK, W>(d, dp, s, sp, n, rows, v);
        VX_CASE(0, false, false, false, false)
        VX_CASE(1, true, false, false, false)
        VX_CASE(2, false, true, false, false)
        VX_CASE(3, true, true, false, false)
        VX_CASE(4, false, false, true, false)
        VX_CASE(5, true, false, true, false)
        VX_CASE(6, false, true, true, false)
        VX_CASE(7, true, true, true, false)
        VX_CASE(8, false, false, false, true)
        VX_CASE(9, true, false, false, true)
        VX_CASE(10, false, true, false, true)
        VX_CASE(11, true, true, false, true)
        VX_CASE(12, false, false, true, true)
        VX_CASE(13, true, false, true, true)
        VX_CASE(14, false, true, true, true)
        VX_CASE(15, true, true, true, true)
#undef VX_CASE
    }
    return false;
}

// A block of `rows` runs of `pitch` words, its depth words one plane after its pixels.
struct Block {
    int32_t pitch = 0, rows = 0;
    std::vector<uint32_t> words;  // pixels, then depth words
    Block(int32_t p, int32_t r) : pitch(p), rows(r), words(static_cast<size_t>(2 * p * r)) {}
    std::ptrdiff_t DepthDist() const { return static_cast<std::ptrdiff_t>(pitch) * rows; }
    uint32_t& Px(int32_t x, int32_t y) { return words[static_cast<size_t>(y * pitch + x)]; }
    uint32_t& Z(int32_t x, int32_t y) { return words[static_cast<size_t>(DepthDist() + y * pitch + x)]; }
};

// Source pixels in eights of one kind (all clear, all opaque, alphas of every kind), as a
// figure's rows are; depth keys close together, so sources lie in front, level and behind.
uint32_t SourcePixel(std::mt19937& rng, int kind) {
    const uint32_t colour = static_cast<uint32_t>(rng()) & 0x00FFFFFFu;
    switch (kind) {
        case 0: return colour;                      // clear
        case 1: return colour | 0xFF000000u;        // opaque
        case 2: return colour | (static_cast<uint32_t>(rng() % 3) == 0 ? 0u : 0xFF000000u);
        default: {
            static const uint32_t alphas[] = {0, 1, 2, 127, 128, 254, 255};
            return colour | (rng() % 2 ? alphas[rng() % 7] : static_cast<uint32_t>(rng() & 255u)) << 24;
        }
    }
}
uint32_t DepthWord(std::mt19937& rng) {
    static const uint32_t seeThrough[] = {0, 1, 127, 128, 254, 255};
    const uint32_t t = rng() % 2 ? seeThrough[rng() % 6] : static_cast<uint32_t>(rng() & 255u);
    return t << 24 | (0x1000u + static_cast<uint32_t>(rng() % 5));
}

void FillBlocks(Block& dst, Block& src, std::mt19937& rng) {
    for (int32_t y = 0; y < src.rows; ++y) {
        int kind = 0;
        for (int32_t x = 0; x < src.pitch; ++x) {
            if (x % 8 == 0) kind = static_cast<int>(rng() % 4);
            src.Px(x, y) = SourcePixel(rng, kind);
            src.Z(x, y) = DepthWord(rng);
        }
    }
    for (int32_t y = 0; y < dst.rows; ++y)
        for (int32_t x = 0; x < dst.pitch; ++x) {
            dst.Px(x, y) = static_cast<uint32_t>(rng());
            dst.Z(x, y) = DepthWord(rng);
        }
}

struct Outcome {
    bool drawn = false;
    size_t bad = 0, changed = 0;
};

// Blends columns 1..n of src over columns dx..dx+n-1 of dst, rows walked down or up, with the
// function and with the model, and counts the words that differ.
Outcome CompareBlock(const Mix& m, const RefRequest& r, Block dst, const Block& src, int32_t dx, int n, bool upward) {
    Outcome out;
    Block expect = dst;
    const int32_t rows = dst.rows;
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < n; ++x)
            RefPixelSse2(m.Index(), r, src.words[static_cast<size_t>(y * src.pitch + 1 + x)],
                         src.words[static_cast<size_t>(src.DepthDist() + y * src.pitch + 1 + x)], expect.Px(dx + x, y),
                         expect.Z(dx + x, y));
    kernels::DepthRunValues v;
    v.sourceDist = src.DepthDist();
    v.destDist = dst.DepthDist();
    v.g = r.alpha;
    v.colour = r.colour;
    v.k = r.constDepth;
    const Block before = dst;
    uint32_t* d = &dst.Px(dx, upward ? rows - 1 : 0);
    const uint32_t* s = &src.words[static_cast<size_t>((upward ? rows - 1 : 0) * src.pitch + 1)];
    const std::ptrdiff_t dp = upward ? -dst.pitch : dst.pitch, sp = upward ? -src.pitch : src.pitch;
    out.drawn = RunBlock(m, d, dp, s, sp, n, rows, v);
    const Block& want = out.drawn ? expect : before;
    for (size_t i = 0; i < dst.words.size(); ++i) {
        if (want.words[i] != before.words[i]) ++out.changed;
        if (dst.words[i] != want.words[i] && out.bad++ < 4)
            ADD_FAILURE() << (i >= static_cast<size_t>(dst.DepthDist()) ? "depth word " : "pixel ") << i % dst.words.size()
                          << ": " << Hex(dst.words[i]) << " expected " << Hex(want.words[i]);
    }
    return out;
}

bool HasLanes(Form f) {
#if defined(VX_TEST_AVX2)
    return f == Form::Avx2 ? kernels::HasAvx2() : kernels::HasAvx512Bw();
#else
    (void)f;
    return false;
#endif
}

const char* FormName(Form f) { return f == Form::Avx2 ? "AVX2" : "AVX-512"; }

// The shortest run the form takes.
int Shortest(Form f) { return f == Form::Avx2 ? 4 : 1; }

// Each form this processor has, set as the one RunBlock runs.
template <class Body>
void ForEachForm(Body body) {
    bool any = false;
    for (const Form f : {Form::Avx2, Form::Avx512}) {
        if (!HasLanes(f)) continue;
        any = true;
        g_form = f;
        SCOPED_TRACE(FormName(f));
        body(f);
    }
    if (!any) GTEST_SKIP() << "no AVX2 on this processor";
}

}  // namespace

// Every mix, every width from 1 to 40 and some wider, one to five rows either way, at four
// destination columns: runs of 4 pixels and more come out as the model says, shorter ones
// are left to the caller untouched.
TEST(DepthBlendBlockTest, EveryMixWidthAndRowCountMatchesTheModel) {
    std::mt19937 rng(20270101u);
    std::vector<int> widths;
    for (int n = 1; n <= 40; ++n) widths.push_back(n);
    for (int n : {63, 64, 65, 100}) widths.push_back(n);
    ForEachForm([&](Form form) {
    for (const Mix& m : AllMixes()) {
        size_t changed = 0, drawn = 0;
        for (int n : widths)
            for (int32_t rows : {1, 2, 3, 5})
                for (int32_t dx : {0, 1, 2, 3})
                    for (bool upward : {false, true}) {
                        SCOPED_TRACE(m.Name() + " width " + std::to_string(n) + " rows " + std::to_string(rows) + " at " +
                                     std::to_string(dx) + (upward ? " upward" : ""));
                        Block dst(n + 5, rows), src(n + 2, rows);
                        FillBlocks(dst, src, rng);
                        RefRequest r;
                        r.alpha = m.a ? 1 + static_cast<uint32_t>(rng() % 254) : 255;
                        r.colour = m.c ? static_cast<uint32_t>(rng()) : kNeutralColour;
                        r.constDepth = m.k ? DepthWord(rng) : 0;
                        const Outcome o = CompareBlock(m, r, dst, src, dx, n, upward);
                        EXPECT_EQ(o.drawn, n >= Shortest(form));
                        EXPECT_EQ(o.bad, 0u);
                        if (o.bad) return;
                        changed += o.changed;
                        drawn += o.drawn ? 1 : 0;
                    }
        // The cases blend and write depth words: most of them change words.
        EXPECT_GT(changed, size_t{20000}) << m.Name();
        EXPECT_GT(drawn, size_t{1000}) << m.Name();
    }
    });
}

// Every global alpha and every tint factor (each colour puts one factor in all four
// channels and its neighbours in the next), over figure-wide blocks of 12 and 13 pixels whose
// sources carry every byte in every channel.
TEST(DepthBlendBlockTest, EveryGlobalAlphaAndTintFactorMatchesTheModel) {
    std::mt19937 rng(77u);
    ForEachForm([&](Form) {
    size_t changed = 0;
    for (const Mix& m : AllMixes()) {
        if (!m.a && !m.c) continue;
        for (uint32_t f = 0; f < 256; ++f)
            for (int n : {12, 13}) {
                Block dst(n + 5, 5), src(n + 2, 5);
                FillBlocks(dst, src, rng);
                for (int32_t y = 0; y < src.rows; ++y)
                    for (int32_t x = 0; x < src.pitch; ++x) {
                        const uint32_t b = (f + static_cast<uint32_t>(x * 19 + y * 53)) & 255u;
                        src.Px(x, y) = b << 24 | ((b + 85) & 255u) << 16 | ((b + 170) & 255u) << 8 | ((b * 7) & 255u);
                    }
                RefRequest r;
                r.alpha = m.a ? f : 255;
                r.colour = m.c ? (f << 24 | ((f + 1) & 255u) << 16 | ((f + 64) & 255u) << 8 | ((f * 3) & 255u))
                               : kNeutralColour;
                r.constDepth = m.k ? DepthWord(rng) : 0;
                SCOPED_TRACE(m.Name() + " factor " + std::to_string(f) + " width " + std::to_string(n));
                const Outcome o = CompareBlock(m, r, dst, src, 2, n, f % 2 == 1);
                EXPECT_TRUE(o.drawn);
                EXPECT_EQ(o.bad, 0u);
                if (o.bad) return;
                changed += o.changed;
            }
    }
    EXPECT_GT(changed, size_t{100000});
    });
}

// Worked pixels: a source level with the destination passes (keys compared on 24 bits, the
// see-through byte aside); one behind is weighed by the see-through byte; the written depth
// word is the source's whole word where the source is drawn and passes.
TEST(DepthBlendBlockTest, WorkedPixels) {
    ForEachForm([&](Form) {
    Block dst(8, 1), src(9, 1);
    for (int32_t x = 0; x < 8; ++x) {
        dst.Px(x, 0) = 0xFF000000u;
        dst.Z(x, 0) = 0x80001000u;
    }
    for (int32_t x = 0; x < 9; ++x) {
        src.Px(x, 0) = 0xFFFFFFFFu;
        src.Z(x, 0) = 0x00001000u;  // level: passes
    }
    src.Z(2, 0) = 0x00001001u;        // column 1: behind, weighed by 0x80 + 1
    src.Px(3, 0) = 0x00FFFFFFu;       // column 2: clear
    src.Z(4, 0) = 0xFF000FFFu;        // column 3: in front
    kernels::DepthRunValues v;
    v.sourceDist = src.DepthDist();
    v.destDist = dst.DepthDist();
    const bool drawn = RunForm<false, false, false, true>(&dst.Px(0, 0), 0, &src.Px(1, 0), 0, 8, 1, v);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(Hex(dst.Px(0, 0)), Hex(0xFFFEFEFEu));  // (255 * 255 + d) >> 8 per byte
    EXPECT_EQ(Hex(dst.Z(0, 0)), Hex(0x00001000u));
    // a = (255 * 129) >> 8 = 128: (255 * 128 + 0 * 128) >> 8 = 127; alpha (255 * 128 + 255 * 128) >> 8 = 255.
    EXPECT_EQ(Hex(dst.Px(1, 0)), Hex(0xFF7F7F7Fu));
    EXPECT_EQ(Hex(dst.Z(1, 0)), Hex(0x80001000u));
    EXPECT_EQ(Hex(dst.Px(2, 0)), Hex(0xFF000000u));
    EXPECT_EQ(Hex(dst.Z(2, 0)), Hex(0x80001000u));
    EXPECT_EQ(Hex(dst.Z(3, 0)), Hex(0xFF000FFFu));
    });
}

// Whole blits through the kernel table (the SSE2 half, which takes the eights where the
// processor has them): figure-sized and wider blocks placed across every edge of
// page-guarded surfaces, cut to them, match the model, and no guard is touched.
TEST(DepthBlendBlockTest, ClippedBlitsThroughTheTableMatchTheModel) {
    std::mt19937 rng(4242u);
    for (const Mix& m : AllMixes()) {
        for (const int32_t w : {5, 12, 13, 31}) {
            for (const int32_t h : {1, 17}) {
                struct Place {
                    int32_t x, y;
                };
                const Place places[] = {{-3, 0}, {0, -5}, {40 - w + 2, 3}, {7, 20 - h + 4}, {-1, -1}, {9, 2}};
                for (const Place& at : places) {
                    SCOPED_TRACE(m.Name() + " " + std::to_string(w) + "x" + std::to_string(h) + " at " +
                                 std::to_string(at.x) + "," + std::to_string(at.y));
                    GuardedAllocator alloc;
                    CVexorSurface dst, src;
                    ASSERT_TRUE(dst.CreateBuffer(&alloc, 40, 20, true));
                    ASSERT_TRUE(src.CreateBuffer(&alloc, w + 3, h + 2, true));
                    Fill(dst, rng);
                    Fill(src, rng);
                    RefRequest r = RequestFor(m.Index(), rng);
                    r.sx = 2;
                    r.sy = 1;
                    r.sw = r.dw = w;
                    r.sh = r.dh = h;
                    r.dx = at.x;
                    r.dy = at.y;
                    ExpectModel(m.Index(), r, dst, src);
                    EXPECT_TRUE(alloc.GuardsIntact());
                }
            }
        }
    }
}
