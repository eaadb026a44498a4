// Rows scaled with columns worked out once: the SSE2 and AVX2 forms (the latter where the
// processor runs it) against the sample-by-sample one over a table of widths, steps and starts (columns clamped at both ends, tails of one to
// three samples), the plain form against the four-weight sum, reads kept inside page-guarded
// rows, and whole pictures against the bilinear blit they stand in for.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/kernels/BilinearRows.h"
#include "tests/graphics/kernels/GuardedAllocator.h"

namespace {

// The sample at 16.16 position `at` between rows a and b (weight fy towards b): each channel
// the four-weight sum of the clamped columns, >> 14.
uint32_t FourWeights(const uint32_t* a, const uint32_t* b, int32_t lastCol, uint32_t at, uint32_t fy) {
    const int32_t x0 = static_cast<int32_t>(at) >> 16;
    const auto clampCol = [lastCol](int32_t x) { return x < 0 ? 0 : (x > lastCol ? lastCol : x); };
    const int32_t c0 = clampCol(x0), c1 = clampCol(x0 + 1);
    const uint32_t fx = (at >> 9) & 0x7Fu, gx = 128 - fx, gy = 128 - fy;
    uint32_t out = 0;
    for (int ch = 0; ch < 4; ++ch) {
        const auto c = [ch](uint32_t p) { return (p >> (8 * ch)) & 0xFFu; };
        const uint32_t sum = c(a[c0]) * gx * gy + c(a[c1]) * fx * gy + c(b[c0]) * gx * fy + c(b[c1]) * fx * fy;
        out |= (sum >> 14) << (8 * ch);
    }
    return out;
}

struct Geometry {
    const char* what;
    int32_t width;  // of the source rows
    uint32_t start, step;
    int32_t count;
};

// Steps as the blit works them out (source * 65536 / destination), with its first position.
constexpr uint32_t Step(int64_t from, int64_t to) { return static_cast<uint32_t>(from * 65536 / to); }
constexpr uint32_t First(uint32_t step) { return (step >> 1) - 0x8000u; }

const Geometry kGeometries[] = {
    {"the far layer's 3072 to 1920", 3072, First(Step(3072, 1920)), Step(3072, 1920), 1920},
    {"a reduction by two", 64, First(0x20000), 0x20000, 32},
    {"an odd width reduced", 13, First(Step(13, 5)), Step(13, 5), 5},
    {"one source pixel", 1, First(Step(1, 7)), Step(1, 7), 7},
    {"an enlargement past both ends", 7, First(Step(7, 19)), Step(7, 19), 19},
    {"three samples (a tail only)", 9, First(Step(9, 3)), Step(9, 3), 3},
    {"a group of eight and a tail of seven", 40, First(Step(40, 15)), Step(40, 15), 15},
    {"a start left of the row", 21, 0xFFFB0000u + 0x1234u, 0x14000u, 23},
    {"positions past the right end", 11, 0x00090000u, 0x0C000u, 17},
    {"a mirrored run", 30, 0x001D8000u, static_cast<uint32_t>(-0x18000), 22},
    {"a standing position", 5, 0x00024000u, 0, 6},
    {"whole columns, step one", 16, 0x00000000u, 0x10000u, 16},
    {"no samples", 8, 0, 0x10000u, 0},
};

// The vector forms of a row: SSE2, AVX2 where the processor runs it, and the widest (Row).
struct Form {
    const char* name;
    bool (*row)(kernels::BilinearRowScaler&, const uint32_t*, const uint32_t*, uint32_t, uint32_t*);
};
const Form kForms[] = {
    {"SSE2",
     [](kernels::BilinearRowScaler& s, const uint32_t* t, const uint32_t* b, uint32_t fy, uint32_t* out) {
         s.RowSse2(t, b, fy, out);
         return true;
     }},
    {"AVX2",
     [](kernels::BilinearRowScaler& s, const uint32_t* t, const uint32_t* b, uint32_t fy, uint32_t* out) {
         return s.RowAvx2(t, b, fy, out);
     }},
    {"widest",
     [](kernels::BilinearRowScaler& s, const uint32_t* t, const uint32_t* b, uint32_t fy, uint32_t* out) {
         s.Row(t, b, fy, out);
         return true;
     }},
};

std::vector<uint32_t> RandomRow(std::mt19937& rng, int32_t width) {
    std::vector<uint32_t> row(static_cast<std::size_t>(width));
    for (uint32_t& p : row) {
        const uint32_t v = static_cast<uint32_t>(rng());
        p = rng() % 5 == 0 ? (rng() % 2 ? 0xFFFFFFFFu : 0u) : v;  // the extremes of every channel too
    }
    return row;
}

TEST(BilinearRowsTest, VectorFormsGiveThePlainSamplesAndThePlainTheFourWeightSum) {
    std::mt19937 rng(97);
    for (const Geometry& g : kGeometries) {
        kernels::BilinearRowScaler scaler;
        ASSERT_TRUE(scaler.SetColumns(g.start, g.step, g.count, g.width - 1)) << g.what;
        EXPECT_EQ(scaler.Count(), g.count) << g.what;
        for (const uint32_t fy : {0u, 1u, 64u, 127u, static_cast<uint32_t>(rng() % 128)}) {
            const std::vector<uint32_t> top = RandomRow(rng, g.width), bottom = RandomRow(rng, g.width);
            // One guard word either side of the row written.
            std::vector<uint32_t> plain(static_cast<std::size_t>(g.count) + 2, 0xDEADBEEFu);
            scaler.RowPlain(top.data(), bottom.data(), fy, plain.data() + 1);
            for (const Form& form : kForms) {
                std::vector<uint32_t> fast(plain.size(), 0xDEADBEEFu);
                if (!form.row(scaler, top.data(), bottom.data(), fy, fast.data() + 1)) continue;  // no AVX2 here
                ASSERT_EQ(fast, plain) << g.what << " fy " << fy << " " << form.name;
            }
            uint32_t at = g.start;
            for (int32_t k = 0; k < g.count; ++k, at += g.step)
                ASSERT_EQ(plain[static_cast<std::size_t>(k) + 1], FourWeights(top.data(), bottom.data(), g.width - 1, at, fy))
                    << g.what << " sample " << k << " fy " << fy;
        }
    }
}

TEST(BilinearRowsTest, TheSameScalerServesRowAfterRow) {
    // The mixed row of one row must not leak into the next: rows of another height each time.
    std::mt19937 rng(98);
    kernels::BilinearRowScaler scaler;
    const Geometry& g = kGeometries[4];
    ASSERT_TRUE(scaler.SetColumns(g.start, g.step, g.count, g.width - 1));
    for (int round = 0; round < 20; ++round) {
        const std::vector<uint32_t> top = RandomRow(rng, g.width), bottom = RandomRow(rng, g.width);
        const uint32_t fy = static_cast<uint32_t>(rng() % 128);
        std::vector<uint32_t> plain(static_cast<std::size_t>(g.count));
        scaler.RowPlain(top.data(), bottom.data(), fy, plain.data());
        for (const Form& form : kForms) {
            std::vector<uint32_t> fast(plain.size());
            if (!form.row(scaler, top.data(), bottom.data(), fy, fast.data())) continue;
            ASSERT_EQ(fast, plain) << "round " << round << " " << form.name;
        }
    }
}

TEST(BilinearRowsTest, BadColumnsAreRefused) {
    kernels::BilinearRowScaler scaler;
    EXPECT_FALSE(scaler.SetColumns(0, 0x10000u, -1, 7));
    EXPECT_FALSE(scaler.SetColumns(0, 0x10000u, 4, -1));
    EXPECT_EQ(scaler.Count(), 0);
}

// Rows at the ends of page-guarded blocks: no read before the first pixel or past the last.
TEST(BilinearRowsTest, ReadsStayInsideGuardedRows) {
    if (!GuardedAllocator::PageGuardsAvailable()) GTEST_SKIP() << "no memory protection here";
    std::mt19937 rng(99);
    for (auto mode : {GuardedAllocator::PageGuard::AfterEnd, GuardedAllocator::PageGuard::BeforeStart}) {
        for (const Geometry& g : kGeometries) {
            GuardedAllocator alloc;
            alloc.SetPageGuard(mode);
            CVexorSurface s;
            ASSERT_TRUE(s.CreateBuffer(&alloc, g.width, 2, false));
            for (int32_t i = 0; i < s.pitch * 2; ++i) s.pixels[i] = static_cast<uint32_t>(rng());
            // The rows as wide as the source (the pitch's padding is not read either).
            const uint32_t* first = s.pixels + (mode == GuardedAllocator::PageGuard::AfterEnd ? s.pitch - g.width : 0);
            const uint32_t* last = s.pixels + s.pitch + (mode == GuardedAllocator::PageGuard::AfterEnd ? s.pitch - g.width : 0);
            kernels::BilinearRowScaler scaler;
            ASSERT_TRUE(scaler.SetColumns(g.start, g.step, g.count, g.width - 1));
            std::vector<uint32_t> plain(static_cast<std::size_t>(g.count));
            scaler.RowPlain(first, last, 77, plain.data());
            for (const Form& form : kForms) {
                std::vector<uint32_t> fast(plain.size());
                if (!form.row(scaler, first, last, 77, fast.data())) continue;
                EXPECT_EQ(fast, plain) << g.what << " " << form.name;
            }
        }
    }
}

// Whole pictures scaled row by row from the rows and weights of the blit's positions give the
// bilinear blit's pixels.
TEST(BilinearRowsTest, WholePicturesAreTheBilinearBlit) {
    struct Case {
        int32_t sw, sh, dw, dh;
    } cases[] = {{3072, 40, 1920, 25}, {301, 77, 117, 31}, {40, 16, 97, 50}, {9, 9, 9, 4}};
    std::mt19937 rng(100);
    for (const Case& c : cases) {
        CVexorSurface source, blitted;
        ASSERT_TRUE(source.Create(c.sw, c.sh, &zngl::GetDefaultAllocator()));
        ASSERT_TRUE(blitted.Create(c.dw, c.dh, &zngl::GetDefaultAllocator()));
        for (int32_t y = 0; y < c.sh; ++y)
            for (int32_t x = 0; x < c.sw; ++x) *source.PixelAt(x, y) = static_cast<uint32_t>(rng());
        blitted.Blit(&source, {0, 0, c.dw, c.dh}, {0, 0, c.sw, c.sh}, 255, kNeutralColour, ScaleMode::Bilinear,
                     BlitOp::Copy);
        const uint32_t xstep = c.sw == c.dw ? 0x10000u : Step(c.sw, c.dw), ystep = c.sh == c.dh ? 0x10000u : Step(c.sh, c.dh);
        kernels::BilinearRowScaler scaler;
        ASSERT_TRUE(scaler.SetColumns(First(xstep), xstep, c.dw, source.pitch - 1));
        std::vector<uint32_t> row(static_cast<std::size_t>(c.dw));
        int64_t wrong = 0;
        uint32_t ay = First(ystep);
        for (int32_t j = 0; j < c.dh; ++j, ay += ystep) {
            const int32_t y0 = static_cast<int32_t>(ay) >> 16;
            const auto clampRow = [&](int32_t y) { return y < 0 ? 0 : (y >= c.sh ? c.sh - 1 : y); };
            scaler.Row(source.PixelAt(0, clampRow(y0)), source.PixelAt(0, clampRow(y0 + 1)), (ay >> 9) & 0x7Fu, row.data());
            for (int32_t x = 0; x < c.dw; ++x) wrong += row[static_cast<std::size_t>(x)] != *blitted.PixelAt(x, j);
        }
        EXPECT_EQ(wrong, 0) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh;
    }
}

}  // namespace
