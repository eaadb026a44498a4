// The SSE2 kernels of the opaque copy, the per-pixel alpha blend and the saturating add at 1:1: the groups of a
// row, the vector arithmetic over all inputs, worked values, blits within one surface that
// show the group order, the relation to the plain kernels, and requests at the edges of
// page-guarded surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/kernels/BlitIndex.h"
#include "graphics/kernels/OperatorsSse2.h"
#include "graphics/kernels/RowGroups.h"
#include "graphics/kernels/Sse2Lanes.h"
#include "tests/graphics/kernels/ExtremeRequests.h"
#include "tests/graphics/kernels/KernelTestSupport.h"
#include "tests/graphics/kernels/Sse2TestSupport.h"

using namespace sse2test;

namespace {

// The pixels where the kernel's picture differs from the model's, each of the first four a
// failure naming it and both words; with `before`, *changed counts on by the pixels the
// model changed from it.
size_t PixelsAgainstModel(const RefImage& got, const RefImage& expect, int32_t pitch, const RefImage* before = nullptr,
                          size_t* changed = nullptr) {
    // The walk covers the whole image and not just the requested rectangle, so a stray write
    // beside the blit counts as well. The expected image, and `before` when given, must hold at
    // least as many pixels as the result. The pitch only turns an index into a column and row for
    // the message: with a pitch of 1031, index 2065 is reported as pixel 3,2.
    size_t bad = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i) {
        // This compares the model's picture with the starting one, not the kernel's, so the count
        // shows how much work the case asked for even if the kernel did nothing. Both pointers
        // must be given. The counter is added to and never cleared here, which lets a caller sum
        // over many blits.
        if (before && changed && expect.pixels[i] != before->pixels[i]) ++*changed;
        // The increment sits behind the &&, so it runs for differing pixels only. Mismatches after
        // the fourth still count in the return value but add no further message.
        if (got.pixels[i] != expect.pixels[i] && bad++ < 4)
            ADD_FAILURE() << "pixel " << i % static_cast<size_t>(pitch) << "," << i / static_cast<size_t>(pitch) << ": "
                          << Hex(got.pixels[i]) << " expected " << Hex(expect.pixels[i]);
    }
    return bad;
}

}  // namespace


// ---------------------------------------------------------------------------------------
// Groups of a row.

TEST(Sse2RowGroupsTest, ListsOfTheGroupRule) {
    // One expected plan: a run of n pixels whose destination starts at this byte address, the
    // widest group allowed (2 or 4 pixels), and the group sizes from left to right.
    struct Case {
        int64_t n;
        uint32_t address;
        uint8_t widest;
        std::vector<int> groups;
    };
    // Parentheses matter here: they build eight elements of value 2, where braces would build the
    // two elements 8 and 2.
    const std::vector<int> eightPairs(8, 2);
    // The list for 37 pixels at address 8 with pairs at most: one pair up to the 16-byte boundary,
    // 17 more pairs and a last single, 2 + 34 + 1 = 37.
    std::vector<int> w37{2};
    for (int i = 0; i < 17; ++i) w37.push_back(2);
    w37.push_back(1);
    // For 27 pixels at address 4: a single, then 13 pairs, 1 + 26 = 27, with nothing left for a
    // tail.
    std::vector<int> w27{1};
    for (int i = 0; i < 13; ++i) w27.push_back(2);
    // For 16 pixels at address 4: the leading single leaves 15, which make seven pairs and a
    // closing single.
    std::vector<int> w16at4{1};
    for (int i = 0; i < 7; ++i) w16at4.push_back(2);
    w16at4.push_back(1);
    // Addresses count bytes and a pixel takes 4. Take 20 pixels at address 4 with groups of four
    // allowed: a single moves to 8, a pair to 16, four groups of four take 16 pixels, and one
    // pixel is left, giving 1, 2, 4, 4, 4, 4, 1. Runs too short for a group of four have their own
    // order: three pixels at address 0 split into 1, 2 although the start is aligned.
    const Case cases[] = {
        {1, 8, 4, {1}},
        {2, 4, 4, {2}},
        {3, 12, 4, {1, 2}},
        {3, 0, 2, {1, 2}},
        {4, 4, 4, {1, 2, 1}},
        {17, 12, 4, {1, 4, 4, 4, 4}},
        {16, 0, 4, {4, 4, 4, 4}},
        {19, 4, 4, {1, 2, 4, 4, 4, 4}},
        {20, 4, 4, {1, 2, 4, 4, 4, 4, 1}},
        {8, 4, 4, {1, 2, 4, 1}},
        {8, 4, 2, {1, 2, 2, 2, 1}},
        {16, 0, 2, eightPairs},
        {16, 4, 2, w16at4},
        {27, 4, 2, w27},
        {6, 12, 2, {1, 2, 2, 1}},
        {5, 8, 2, {2, 2, 1}},
        {37, 8, 2, w37},
    };
    for (const Case& c : cases) {
        // The uint8_t `widest` is promoted to int by std::to_string, so the trace shows the digit
        // 2 or 4 and not a control character.
        SCOPED_TRACE("n " + std::to_string(c.n) + " at " + std::to_string(c.address) + " widest " + std::to_string(c.widest));
        EXPECT_EQ(Expand(kernels::PlanRowGroups(c.n, c.address, c.widest)), c.groups);
    }
}

// Row layouts of the four-pixel kernels written out unit by unit (S one pixel, P two, B four).
TEST(Sse2RowGroupsTest, LayoutsOfTheFourPixelKernels) {
    struct Case {
        int64_t n;
        uint32_t address;
        const char* units;
    };
    // The tail runs from wide to narrow and the head from narrow to wide. So 15 pixels at address
    // 0 end in a pair and a single (12 + 2 + 1), while 15 at address 4 begin with a single and a
    // pair (1 + 2 + 12).
    const Case cases[] = {
        {4, 0, "B"},          {4, 4, "SPS"},        {4, 8, "PP"},         {4, 12, "SPS"},
        {15, 0, "BBBPS"},     {15, 4, "SPBBB"},     {16, 0, "BBBB"},      {16, 4, "SPBBBS"},
        {17, 0, "BBBBS"},     {20, 0, "BBBBB"},     {32, 0, "BBBBBBBB"},  {36, 8, "PBBBBBBBBP"},
    };
    for (const Case& c : cases) {
        std::vector<int> expect;
        // Any letter other than S or P counts as a group of four, so a mistyped unit would show up
        // as a wrong list and not as a parse error. Both the kernels' planner and the reference
        // list are held against the same spelled-out layout.
        for (const char* u = c.units; *u != 0; ++u) expect.push_back(*u == 'S' ? 1 : (*u == 'P' ? 2 : 4));
        EXPECT_EQ(Expand(kernels::PlanRowGroups(c.n, c.address, 4)), expect) << c.n << " at " << c.address;
        EXPECT_EQ(RefGroupList(c.n, static_cast<int>(c.address), 4), expect) << c.n << " at " << c.address;
    }
}

// The head / body / tail of every width class and alignment of the four-pixel kernels, as a
// table: "head pieces / groups of four outside the passes of sixteen / tail pieces".
TEST(Sse2RowGroupsTest, WidthClassTable) {
    // The row is the run length modulo 16 and the column is the destination's pixel offset within
    // a 16-byte block, so column 1 means address 4. In the head and tail each digit is a group of
    // its own: "12" means a single and then a pair, never twelve. A dash stands for no piece.
    const char* table[16][4] = {
        {"-/4/-", "12/3/1", "2/3/2", "1/3/21"}, {"-/4/1", "12/3/2", "2/3/21", "1/4/-"},
        {"-/4/2", "12/3/21", "2/4/-", "1/4/1"}, {"-/4/21", "12/4/-", "2/4/1", "1/4/2"},
        {"-/1/-", "12/0/1", "2/0/2", "1/0/21"}, {"-/1/1", "12/0/2", "2/0/21", "1/1/-"},
        {"-/1/2", "12/0/21", "2/1/-", "1/1/1"}, {"-/1/21", "12/1/-", "2/1/1", "1/1/2"},
        {"-/2/-", "12/1/1", "2/1/2", "1/1/21"}, {"-/2/1", "12/1/2", "2/1/21", "1/2/-"},
        {"-/2/2", "12/1/21", "2/2/-", "1/2/1"}, {"-/2/21", "12/2/-", "2/2/1", "1/2/2"},
        {"-/3/-", "12/2/1", "2/2/2", "1/2/21"}, {"-/3/1", "12/2/2", "2/2/21", "1/3/-"},
        {"-/3/2", "12/2/21", "2/3/-", "1/3/1"}, {"-/3/21", "12/3/-", "2/3/1", "1/3/2"},
    };
    // Lengths 4 to 67 visit each row of the table four times, with 0, 1, 2 and 3 extra passes of
    // sixteen. Shorter runs are left out because the pass count below is taken from n - 4.
    for (int64_t n = 4; n < 4 + 16 * 4; ++n) {
        for (uint32_t a = 0; a < 4; ++a) {
            const std::string cell = table[n % 16][a];
            std::vector<int> expect;
            const size_t s1 = cell.find('/'), s2 = cell.find('/', s1 + 1);
            for (char ch : cell.substr(0, s1))
                if (ch != '-') expect.push_back(ch - '0');
            // A pass of sixteen adds four groups of four to the number in the cell. For n = 37 at
            // address 8 the row is 5 and the cell "2/0/21": (37 - 4) >> 4 = 2 passes, so 0 + 8
            // groups of four, and 2 + 32 + 2 + 1 = 37. Subtracting 4 first keeps n = 16 at no
            // pass, as its cell already lists all four groups.
            const int64_t passes = (n - 4) >> 4;
            const int64_t units = std::stoi(cell.substr(s1 + 1, s2 - s1 - 1)) + 4 * passes;
            for (int64_t u = 0; u < units; ++u) expect.push_back(4);
            for (char ch : cell.substr(s2 + 1))
                if (ch != '-') expect.push_back(ch - '0');
            SCOPED_TRACE("n " + std::to_string(n) + " at " + std::to_string(4 * a));
            EXPECT_EQ(Expand(kernels::PlanRowGroups(n, 4 * a, 4)), expect);
        }
    }
}

// Each plan is compared with the reference list and is then also checked for two properties that
// do not depend on that list: the sizes add up to the run, and a group of four starts only where
// the destination is aligned.
TEST(Sse2RowGroupsTest, EveryListCoversTheRunAndAlignsTheBody) {
    for (uint8_t widest : {uint8_t{2}, uint8_t{4}}) {
        for (int64_t n = 1; n <= 100; ++n) {
            for (uint32_t a = 0; a < 16; a += 4) {
                const std::vector<int> list = Expand(kernels::PlanRowGroups(n, a, widest));
                EXPECT_EQ(list, RefGroupList(n, static_cast<int>(a), widest)) << n << " at " << a;
                int64_t sum = 0;
                uint32_t address = a;
                for (int g : list) {
                    // Only groups of four are held to the boundary. Pairs may start at any pixel:
                    // three pixels at address 0 put their pair at address 4.
                    if (g == 4) {
                        EXPECT_EQ(address % 16, 0u) << "a group of four stores on a 16-byte boundary";
                    }
                    sum += g;
                    // Only the position within a 16-byte block matters, so the address is kept
                    // modulo 16; a single at 12 brings it back to 0.
                    address = (address + 4u * static_cast<uint32_t>(g)) % 16;
                }
                EXPECT_EQ(sum, n);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// The vector arithmetic over all its inputs.

#if defined(__SSE2__)
TEST(Sse2LanesTest, TintOfEveryByteAndFactor) {
    // The loops go through all 65536 pairs of byte and factor. The source steps by two because
    // each load carries two neighbouring values, which also shows that the two pixels of a pair
    // are computed independently.
    for (uint32_t f = 0; f < 256; ++f) {
        // Multiplying by 0x01010101 repeats a value up to 255 in all four bytes without a carry,
        // so each channel gets the same factor.
        const __m128i colour = kernels::ColourLanes(f * 0x01010101u);
        for (uint32_t s = 0; s < 256; s += 2) {
            // Two pixels: s in every byte of the first, s + 1 in every byte of the second.
            const uint32_t in[2] = {s * 0x01010101u, (s + 1) * 0x01010101u};
            const __m128i out = kernels::Tint<2>(kernels::LoadPixels<2>(in), colour);
            uint32_t got[2];
            kernels::StorePixels<2>(got, out);
            for (uint32_t p = 0; p < 2; ++p) {
                // A factor of 64 leaves a byte as it is and the result is capped at 255. Byte 200
                // with factor 32 gives 6400 >> 6 = 100; byte 128 with factor 128 gives 256, which
                // is stored as 255. A product that wrapped instead would come out as 0 there.
                const uint32_t v = std::min(255u, ((s + p) * f) >> 6);
                ASSERT_EQ(got[p], v * 0x01010101u) << "byte " << s + p << " factor " << f;
            }
        }
    }
}

// Covers every combination of source byte, destination byte and weight. The four weights of a
// register each run through all of 0 to 255 as `a` does, since 255 - a and a ^ 0x5A only reorder
// the values, so each destination byte meets each weight although it sits in a fixed pixel.
TEST(Sse2LanesTest, BlendOfEverySourceDestinationAndAlpha) {
    for (uint32_t a = 0; a < 256; ++a) {
        // Each pixel its own weight: a, 255 - a, a ^ 0x5A and a again.
        const uint32_t weights[4] = {a, 255 - a, a ^ 0x5Au, a};
        // The "setr" form puts its first argument in the lowest lane, which is where the first
        // pixel in memory is loaded. The plain "set" form would pair the weights with the pixels
        // in reverse.
        const __m128i alpha = _mm_setr_epi32(static_cast<int32_t>(weights[0]), static_cast<int32_t>(weights[1]),
                                             static_cast<int32_t>(weights[2]), static_cast<int32_t>(weights[3]));
        for (uint32_t s = 0; s < 256; ++s) {
            const uint32_t src[4] = {s * 0x01010101u, s * 0x01010101u, s * 0x01010101u, s * 0x01010101u};
            const __m128i sv = kernels::LoadPixels<4>(src);
            // Sixteen consecutive destination values fill one register, so sixteen rounds reach
            // all 256.
            for (uint32_t d0 = 0; d0 < 256; d0 += 16) {
                uint8_t db[16];
                for (uint32_t i = 0; i < 16; ++i) db[i] = static_cast<uint8_t>(d0 + i);
                uint32_t dst[4];
                // The bytes go into words through memcpy, which avoids reading a byte array
                // through a word pointer. Byte i ends up in pixel i / 4, the index used for the
                // weight further down.
                std::memcpy(dst, db, 16);
                uint32_t got[4];
                kernels::StorePixels<4>(got, kernels::Blend<4>(sv, kernels::LoadPixels<4>(dst), alpha));
                uint8_t gb[16];
                std::memcpy(gb, got, 16);
                for (uint32_t i = 0; i < 16; ++i) {
                    const uint32_t d = d0 + i, w = weights[i / 4];
                    // The two weights add up to 256 while the source's own share stops at 255. A
                    // source of 255 over 0 at weight 255 therefore gives 65025 >> 8 = 254, not
                    // 255, whereas weight 0 returns the destination exactly and equal bytes stay
                    // equal.
                    ASSERT_EQ(gb[i], (s * w + d * (256 - w)) >> 8) << "s " << s << " d " << d << " a " << w;
                }
                // The scalar form used for mirrored rows, on the same inputs.
                for (uint32_t p = 0; p < 4; ++p) {
                    // The result in `got` has already been checked against the formula, so
                    // equality here ties the one-pixel form to the formula too. If the two forms
                    // drifted apart, a mirrored row would differ from the same row drawn forwards.
                    ASSERT_EQ(kernels::Sse2BlendPixel(src[p], dst[p], weights[p]), got[p]) << "s " << s << " a " << weights[p];
                }
            }
        }
    }
}
#endif

// ---------------------------------------------------------------------------------------
// Blits within one surface: each group reads all it uses before it writes.

TEST(Sse2OverlapTest, CopyOnePixelRightReadsWholeGroups) {
    OneRowSurface row(false);
    // p0..p7 at columns 0..7; column 1 lies 4 bytes past a 16-byte boundary: groups [1, 2, 4, 1].
    for (uint32_t i = 0; i < 16; ++i) row.s.pixels[i] = 0x01000000u * (i + 1) + i;
    std::vector<uint32_t> p(row.s.pixels, row.s.pixels + 8);
    // The single puts p0 in column 1. The pair reads columns 1 and 2, that is the new p0 and the
    // old p2. The group of four reads columns 3 to 6, the new p2 and the old p4, p5, p6. The last
    // single reads column 7, by now p6.
    CopyWithinRow(0x200, row.s, 0, 1, 8);
    EXPECT_EQ(Columns(row.s.pixels, 1, 8), (std::vector<uint32_t>{p[0], p[0], p[2], p[2], p[4], p[5], p[6], p[6]}));
    // The plain copy reads what it has just written.
    for (uint32_t i = 0; i < 8; ++i) row.s.pixels[i] = p[i];
    CopyWithinRow(0x000, row.s, 0, 1, 8);
    // One pixel at a time from the left, each column receives what the step before has just
    // stored, so p0 spreads over the whole run.
    EXPECT_EQ(Columns(row.s.pixels, 1, 8), std::vector<uint32_t>(8, p[0]));
}

TEST(Sse2OverlapTest, TintedCopyOnePixelRightMultipliesWhatEachPairReads) {
    OneRowSurface row(false);
    const uint32_t colour = 0x30507090u;
    for (uint32_t i = 0; i < 16; ++i) row.s.pixels[i] = 0x11223344u * (i + 1);
    std::vector<uint32_t> p(row.s.pixels, row.s.pixels + 8);
    auto t = [&](uint32_t v) { return RefModulate(v, colour); };
    // A pixel that an earlier group has already written is multiplied a second time when a later
    // group reads it. Columns 2 and 3 read columns 1 and 2: the first holds t(p0) and becomes
    // t(t(p0)), the second is still p2 and becomes t(p2). The double t in the expected list marks
    // each seam between groups.
    CopyWithinRow(0x220, row.s, 0, 1, 8, colour);  // groups [1, 2, 2, 2, 1]
    EXPECT_EQ(Columns(row.s.pixels, 1, 8), (std::vector<uint32_t>{t(p[0]), t(t(p[0])), t(p[2]), t(t(p[2])), t(p[4]),
                                                                  t(t(p[4])), t(p[6]), t(t(p[6]))}));
}

TEST(Sse2OverlapTest, DepthTestedCopyOnePixelRight) {
    // One surface is both source and destination, so its depth plane serves both sides of the
    // test: the word at the source column is compared with the word one column to the right, and
    // the pixel is drawn if it is not greater.
    OneRowSurface row(true);
    for (uint32_t i = 0; i < 16; ++i) {
        row.s.pixels[i] = 0xA0000000u + i;
        // Column 6 as a destination has depth 5 against a source depth of 0x10, so it fails and
        // keeps p6. As a source for column 7 the same 5 passes.
        row.s.depthPlane[i] = i == 6 ? 0x05u : 0x10u;
    }
    std::vector<uint32_t> p(row.s.pixels, row.s.pixels + 8);
    const std::vector<uint32_t> depthBefore(row.s.depthPlane, row.s.depthPlane + 16);
    CopyWithinRow(0x240, row.s, 0, 1, 8);
    EXPECT_EQ(Columns(row.s.pixels, 1, 8), (std::vector<uint32_t>{p[0], p[0], p[2], p[2], p[4], p[6], p[6], p[6]}));
    // This kernel tests without writing, so the depth plane must come out exactly as it went in.
    EXPECT_EQ(Columns(row.s.depthPlane, 0, 16), depthBefore);
    for (uint32_t i = 0; i < 8; ++i) row.s.pixels[i] = p[i];
    CopyWithinRow(0x040, row.s, 0, 1, 8);
    // The plain copy carries p0 up to column 5. Column 6 fails its test and keeps p6, and from
    // there p6 is what spreads on to columns 7 and 8.
    EXPECT_EQ(Columns(row.s.pixels, 1, 8), (std::vector<uint32_t>{p[0], p[0], p[0], p[0], p[0], p[6], p[6], p[6]}));
}

TEST(Sse2OverlapTest, DepthWritingCopiesOnAlignedGroups) {
    // Columns 3..10 onto 4..11: the destination starts on a 16-byte boundary.
    {
        OneRowSurface row(true);
        for (uint32_t i = 0; i < 16; ++i) {
            // For columns 0 to 2 the unsigned difference wraps and the sum wraps back, giving 7, 8
            // and 9; columns 3 to 10, the source of this copy, hold 10 to 17.
            row.s.pixels[i] = 10 + (i - 3);
            row.s.depthPlane[i] = 0x100u + i;
        }
        // Two groups of four: columns 4 to 7 take 10 to 13, then columns 8 to 11 read 7 to 10,
        // where column 7 now holds 13. The value 14 is therefore lost and 13 appears twice. The
        // depth words move in the same groups, so 0x107 disappears in the same place.
        CopyWithinRow(0x280, row.s, 3, 4, 8);
        EXPECT_EQ(Columns(row.s.pixels, 4, 8), (std::vector<uint32_t>{10, 11, 12, 13, 13, 15, 16, 17}));
        EXPECT_EQ(Columns(row.s.depthPlane, 4, 8),
                  (std::vector<uint32_t>{0x103, 0x104, 0x105, 0x106, 0x106, 0x108, 0x109, 0x10A}));
    }
    {
        OneRowSurface row(true);
        // Three channels have the neutral factor 0x40 and the lowest has 0x80, which doubles it.
        // Column 4's low byte 4 becomes 8 after one multiplication and 16 after two, so a pixel
        // that was read back is easy to tell from a fresh one.
        const uint32_t colour = 0x40404080u;
        for (uint32_t i = 0; i < 16; ++i) {
            row.s.pixels[i] = 0x10203000u + i;
            row.s.depthPlane[i] = 0x7F000100u + i;
        }
        std::vector<uint32_t> a(row.s.pixels + 3, row.s.pixels + 12), z(row.s.depthPlane + 3, row.s.depthPlane + 12);
        auto t = [&](uint32_t v) { return RefModulate(v, colour); };
        // With the colour multiplier the groups are pairs even on an aligned start, so each even
        // column from 6 on reads a pixel the previous pair has just written. The depth words
        // repeat at the same columns (z1, z3, z5) but are copied as they are, since the multiplier
        // applies to colours alone.
        CopyWithinRow(0x2A0, row.s, 3, 4, 8, colour);
        EXPECT_EQ(Columns(row.s.pixels, 4, 8),
                  (std::vector<uint32_t>{t(a[0]), t(a[1]), t(t(a[1])), t(a[3]), t(t(a[3])), t(a[5]), t(t(a[5])), t(a[7])}));
        EXPECT_EQ(Columns(row.s.depthPlane, 4, 8), (std::vector<uint32_t>{z[0], z[1], z[1], z[3], z[3], z[5], z[5], z[7]}));
    }
}

// Every kernel, the destination 1 to 4 pixels right or left of its source on the same row
// (and on the next row), every alignment, widths 1 to 40: the model's group order.
TEST(Sse2OverlapTest, EveryKernelFollowsTheGroupOrderWithinOneSurface) {
    // The fixed seed makes each run draw the same surfaces and requests, so a failure can be
    // repeated.
    std::mt19937 rng(77);
    for (uint32_t index : AllSse2Kernels()) {
        SCOPED_TRACE(Hex(index));
        GuardedAllocator alloc;
        CVexorSurface s;
        ASSERT_TRUE(s.CreateBuffer(&alloc, 52, 3, UsesDepth(index)));
        // With starts from 4 to 7 the leftmost column touched is 4 - 4 = 0 and the rightmost is 7
        // + 4 + 39 = 50, inside the width of 52. A wider shift or run needs a wider surface to
        // keep clipping out of this test.
        for (int32_t shift : {-4, -3, -2, -1, 1, 2, 3, 4}) {
            for (int32_t start = 4; start < 8; ++start) {
                for (int32_t n = 1; n <= 40; ++n) {
                    // The surface is both input and output, so it needs new contents before each
                    // request.
                    Fill(s, rng);
                    RefRequest r = RequestFor(index, rng);
                    r.sx = start;
                    r.dx = start + shift;
                    // Two rows onto themselves; now and then onto the rows below instead.
                    r.sy = 0;
                    // With two rows drawn from row 0 to row 1, the first pass writes row 1 and the
                    // second reads it as its source. This checks the order of rows as well as the
                    // order within a row, and needs the surface's third row.
                    r.dy = n % 5 == 0 ? 1 : 0;
                    r.sw = r.dw = n;
                    r.sh = r.dh = 2;
                    // The same surface is passed as destination and source, which is what makes
                    // the order of reads and writes visible.
                    ExpectModel(index, r, s, s);
                    // A fatal assertion inside a helper returns from that helper only. Without
                    // this check the loops would carry on through thousands more cases after the
                    // first failure.
                    if (HasFatalFailure()) return;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Worked values.

TEST(Sse2ValuesTest, BlendRows) {
    // A row holds the kernel index, global alpha, colour multiplier, source pixel, destination
    // pixel, source depth, destination depth, constant depth, and then the expected pixel and
    // depth word. The first row blends at weight 128: (64 * 128 + 16 * 128) >> 8 = 40, and the
    // alpha channel goes through the same sum, (128 * 128 + 255 * 128) >> 8 = 191. With a global
    // alpha g the weight is a * (g + 1) >> 8: a = 192 and g = 128 give 96, so 255 over 0 becomes
    // 95.
    const PixelCase cases[] = {
    {0x202, 255, kNeutralColour, Bgra(64, 128, 192, 128), Bgra(16, 32, 48, 255), 0, 0, 0, Bgra(40, 80, 120, 191), 0},
    {0x202, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, 0, 0, Bgra(254, 254, 254, 254), 0},
    {0x202, 255, kNeutralColour, Bgra(0, 255, 128, 255), Bgra(0, 128, 255, 255), 0, 0, 0, Bgra(0, 254, 128, 255), 0},
    {0x202, 255, kNeutralColour, Bgra(96, 64, 32, 255), Bgra(128, 128, 128, 255), 0, 0, 0, Bgra(96, 64, 32, 255), 0},
    {0x202, 255, kNeutralColour, Bgra(86, 52, 18, 0), Bgra(239, 205, 171, 137), 0, 0, 0, Bgra(239, 205, 171, 137), 0},
    {0x202, 255, kNeutralColour, Bgra(0, 0, 255, 64), Bgra(0, 255, 0, 128), 0, 0, 0, Bgra(0, 191, 63, 112), 0},
    {0x202, 255, kNeutralColour, Bgra(200, 100, 50, 1), Bgra(10, 20, 30, 40), 0, 0, 0, Bgra(10, 20, 30, 39), 0},
    {0x202, 255, kNeutralColour, Bgra(200, 100, 50, 254), Bgra(10, 20, 30, 40), 0, 0, 0, Bgra(198, 99, 49, 252), 0},
    {0x212, 128, kNeutralColour, Bgra(32, 128, 255, 192), Bgra(16, 64, 0, 255), 0, 0, 0, Bgra(22, 88, 95, 231), 0},
    {0x212, 200, kNeutralColour, Bgra(0, 0, 255, 128), Bgra(255, 0, 0, 255), 0, 0, 0, Bgra(155, 0, 99, 205), 0},
    {0x212, 128, kNeutralColour, Bgra(200, 100, 50, 255), Bgra(10, 20, 30, 255), 0, 0, 0, Bgra(105, 60, 40, 255), 0},
    {0x212, 254, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, 0, 0, Bgra(253, 253, 253, 253), 0},
    {0x212, 128, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, 0, 0, Bgra(127, 127, 127, 127), 0},
    {0x212, 1, kNeutralColour, Bgra(255, 255, 255, 128), Bgra(0, 0, 0, 0), 0, 0, 0, Bgra(0, 0, 0, 0), 0},
    {0x212, 1, kNeutralColour, Bgra(255, 255, 255, 127), Bgra(40, 80, 120, 200), 0, 0, 0, Bgra(40, 80, 120, 200), 0},
    {0x212, 254, kNeutralColour, Bgra(255, 255, 255, 1), Bgra(16, 32, 64, 128), 0, 0, 0, Bgra(16, 32, 64, 128), 0},
    {0x212, 0, kNeutralColour, Bgra(128, 128, 128, 255), Bgra(48, 32, 16, 64), 0, 0, 0, Bgra(48, 32, 16, 64), 0},
    {0x212, 77, kNeutralColour, Bgra(90, 60, 30, 255), Bgra(90, 60, 30, 255), 0, 0, 0, Bgra(90, 60, 30, 255), 0},
    {0x242, 255, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(0, 300), DepthWord(0, 300), 0, Bgra(55, 0, 199, 212), DepthWord(0, 300)},
    {0x242, 255, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(255, 299), DepthWord(0, 300), 0, Bgra(55, 0, 199, 212), DepthWord(0, 300)},
    {0x242, 255, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(0, 301), DepthWord(0, 300), 0, Bgra(255, 0, 0, 255), DepthWord(0, 300)},
    {0x242, 255, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(0, 301), DepthWord(127, 300), 0, Bgra(155, 0, 99, 233), DepthWord(127, 300)},
    {0x242, 255, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(0, 301), DepthWord(255, 300), 0, Bgra(55, 0, 199, 212), DepthWord(255, 300)},
    {0x242, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), DepthWord(0, 4096), DepthWord(128, 8192), 0, Bgra(254, 254, 254, 254), DepthWord(128, 8192)},
    {0x242, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), DepthWord(0, 12288), DepthWord(128, 8192), 0, Bgra(127, 127, 127, 127), DepthWord(128, 8192)},
    {0x242, 255, kNeutralColour, Bgra(10, 20, 30, 255), Bgra(50, 60, 70, 80), DepthWord(7, 16777215), DepthWord(0, 16777214), 0, Bgra(50, 60, 70, 80), DepthWord(0, 16777214)},
    {0x252, 127, kNeutralColour, Bgra(0, 0, 255, 255), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(128, 0, 126, 255), DepthWord(255, 512)},
    {0x252, 199, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(199, 512), 0, Bgra(134, 0, 120, 229), DepthWord(199, 512)},
    {0x252, 127, kNeutralColour, Bgra(0, 0, 255, 255), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(0, 512), 0, Bgra(255, 0, 0, 255), DepthWord(0, 512)},
    {0x262, 255, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(127, 512), 0, Bgra(155, 0, 99, 233), DepthWord(127, 512)},
    {0x262, 255, Bgra(32, 64, 128, 64), Bgra(128, 128, 128, 255), Bgra(0, 0, 0, 255), DepthWord(0, 768), DepthWord(255, 512), 0, Bgra(63, 127, 254, 255), DepthWord(255, 512)},
    {0x272, 127, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(199, 512), 0, Bgra(155, 0, 99, 233), DepthWord(199, 512)},
    {0x272, 127, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(199, 512), 0, Bgra(177, 0, 77, 238), DepthWord(199, 512)},
    {0x282, 255, kNeutralColour, Bgra(0, 0, 255, 128), Bgra(255, 0, 0, 255), DepthWord(18, 256), DepthWord(255, 512), 0, Bgra(127, 0, 127, 191), DepthWord(18, 256)},
    {0x282, 255, kNeutralColour, Bgra(10, 20, 30, 0), Bgra(40, 50, 60, 70), DepthWord(0, 5), DepthWord(200, 300), 0, Bgra(40, 50, 60, 70), DepthWord(200, 300)},
    {0x282, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), DepthWord(0, 768), DepthWord(0, 256), 0, Bgra(254, 254, 254, 254), DepthWord(0, 768)},
    {0x282, 255, kNeutralColour, Bgra(200, 100, 50, 1), Bgra(10, 20, 30, 40), DepthWord(127, 16), DepthWord(0, 32), 0, Bgra(10, 20, 30, 39), DepthWord(127, 16)},
    {0x292, 127, kNeutralColour, Bgra(255, 255, 255, 1), Bgra(16, 32, 64, 128), DepthWord(0, 1), DepthWord(0, 9), 0, Bgra(16, 32, 64, 128), DepthWord(0, 9)},
    {0x292, 127, kNeutralColour, Bgra(255, 255, 255, 2), Bgra(16, 32, 64, 128), DepthWord(0, 1), DepthWord(0, 9), 0, Bgra(16, 32, 64, 127), DepthWord(0, 1)},
    {0x292, 0, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(16, 32, 64, 128), DepthWord(0, 1), DepthWord(0, 9), 0, Bgra(16, 32, 64, 128), DepthWord(0, 9)},
    {0x292, 200, kNeutralColour, Bgra(0, 0, 255, 128), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(155, 0, 99, 205), DepthWord(0, 256)},
    {0x2a2, 255, Bgra(64, 64, 64, 0), Bgra(0, 0, 255, 255), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(0, 512), 0, Bgra(255, 0, 0, 255), DepthWord(0, 512)},
    {0x2a2, 255, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(55, 0, 199, 212), DepthWord(0, 256)},
    {0x2a2, 255, Bgra(64, 64, 64, 1), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(0, 512), 0, Bgra(254, 0, 0, 254), DepthWord(0, 256)},
    {0x2a2, 255, Bgra(64, 64, 64, 1), Bgra(0, 0, 255, 63), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(0, 512), 0, Bgra(255, 0, 0, 255), DepthWord(0, 512)},
    {0x2b2, 127, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(155, 0, 99, 233), DepthWord(0, 256)},
    {0x2b2, 127, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 1), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(254, 0, 0, 254), DepthWord(0, 256)},
    {0x2c2, 255, kNeutralColour, Bgra(0, 0, 255, 128), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(127, 0, 127, 191), DepthWord(0, 256)},
    {0x2c2, 255, kNeutralColour, Bgra(0, 255, 0, 255), Bgra(255, 0, 0, 255), DepthWord(18, 512), DepthWord(52, 512), 0, Bgra(0, 254, 0, 255), DepthWord(18, 512)},
    {0x2c2, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(0, 512), 0, Bgra(255, 0, 0, 255), DepthWord(0, 512)},
    {0x2c2, 255, kNeutralColour, Bgra(0, 0, 255, 192), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(255, 512), 0, Bgra(63, 0, 191, 207), DepthWord(255, 512)},
    {0x2c2, 255, kNeutralColour, Bgra(0, 0, 255, 255), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(127, 512), 0, Bgra(128, 0, 126, 255), DepthWord(127, 512)},
    {0x2c2, 255, kNeutralColour, Bgra(0, 0, 255, 0), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(255, 0, 0, 255), DepthWord(255, 512)},
    {0x2c2, 255, kNeutralColour, Bgra(0, 255, 0, 255), Bgra(0, 0, 0, 0), DepthWord(255, 256), DepthWord(0, 256), 0, Bgra(0, 254, 0, 254), DepthWord(255, 256)},
    {0x2d2, 127, kNeutralColour, Bgra(0, 0, 255, 255), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(128, 0, 126, 255), DepthWord(0, 256)},
    {0x2d2, 199, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(199, 512), 0, Bgra(134, 0, 120, 229), DepthWord(199, 512)},
    {0x2d2, 127, kNeutralColour, Bgra(0, 0, 255, 1), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(255, 0, 0, 255), DepthWord(255, 512)},
    {0x2e2, 255, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(55, 0, 199, 212), DepthWord(0, 256)},
    {0x2e2, 255, Bgra(32, 64, 128, 64), Bgra(128, 128, 128, 255), Bgra(0, 0, 0, 255), DepthWord(0, 768), DepthWord(255, 512), 0, Bgra(63, 127, 254, 255), DepthWord(255, 512)},
    {0x2f2, 127, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(155, 0, 99, 233), DepthWord(0, 256)},
        // Constant depth: tested on its low 24 bits, written whole, where the weight is not 0
        // (and, with a test, where it passed).
        {0x342, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(0, 0x1000), DepthWord(0, 0x1000), Bgra(254, 254, 254, 254), DepthWord(0, 0x1000)},
        {0x342, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(10, 20, 30, 40), 0, DepthWord(0, 0xFFF), DepthWord(0, 0x1000), Bgra(10, 20, 30, 40), DepthWord(0, 0xFFF)},
        {0x342, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(255, 0xFFF), DepthWord(0, 0x1000), Bgra(254, 254, 254, 254), DepthWord(255, 0xFFF)},
        {0x342, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(127, 0xFFF), DepthWord(0, 0x1000), Bgra(126, 126, 126, 126), DepthWord(127, 0xFFF)},
        {0x342, 255, kNeutralColour, Bgra(200, 100, 50, 128), Bgra(0, 0, 0, 255), 0, DepthWord(63, 0xFFF), DepthWord(0, 0x1000), Bgra(25, 12, 6, 239), DepthWord(63, 0xFFF)},
        {0x342, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(0, 4), DepthWord(255, 5), Bgra(0, 0, 0, 0), DepthWord(0, 4)},
        {0x342, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(0, 5), DepthWord(255, 5), Bgra(254, 254, 254, 254), DepthWord(0, 5)},
        {0x352, 127, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(0, 0x1000), DepthWord(0, 0x1000), Bgra(126, 126, 126, 126), DepthWord(0, 0x1000)},
        {0x352, 127, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(128, 0xFFF), DepthWord(0, 0x1000), Bgra(62, 62, 62, 62), DepthWord(128, 0xFFF)},
        {0x362, 255, Bgra(0x40, 0x40, 0x40, 0x20), Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(0, 0x1000), DepthWord(0, 0x1000), Bgra(126, 126, 126, 63), DepthWord(0, 0x1000)},
        {0x362, 255, Bgra(0x80, 0x40, 0x40, 0x40), Bgra(200, 100, 50, 255), Bgra(0, 0, 0, 0), 0, DepthWord(127, 0xFFF), DepthWord(0, 0x1000), Bgra(126, 49, 24, 126), DepthWord(127, 0xFFF)},
        {0x372, 127, kNeutralColour, Bgra(200, 100, 50, 128), Bgra(0, 0, 0, 255), 0, DepthWord(255, 0xFFF), DepthWord(0, 0x1000), Bgra(50, 25, 12, 223), DepthWord(255, 0xFFF)},
        {0x382, 255, kNeutralColour, Bgra(255, 255, 255, 1), Bgra(0, 0, 0, 0), 0, DepthWord(9, 9), DepthWord(0, 0x1000), Bgra(0, 0, 0, 0), DepthWord(0, 0x1000)},
        {0x382, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(9, 9), DepthWord(255, 1), Bgra(254, 254, 254, 254), DepthWord(255, 1)},
        {0x382, 255, kNeutralColour, Bgra(255, 255, 255, 0), Bgra(1, 2, 3, 4), 0, DepthWord(9, 9), DepthWord(255, 1), Bgra(1, 2, 3, 4), DepthWord(9, 9)},
        {0x392, 254, kNeutralColour, Bgra(255, 255, 255, 1), Bgra(1, 2, 3, 4), 0, DepthWord(9, 9), DepthWord(0, 0x1000), Bgra(1, 2, 3, 4), DepthWord(9, 9)},
        {0x392, 254, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(9, 9), DepthWord(0, 0x1000), Bgra(253, 253, 253, 253), DepthWord(0, 0x1000)},
        {0x3A2, 255, Bgra(0x40, 0x40, 0x40, 0), Bgra(255, 255, 255, 255), Bgra(1, 2, 3, 4), 0, DepthWord(9, 9), DepthWord(0, 0x1000), Bgra(1, 2, 3, 4), DepthWord(9, 9)},
        {0x3C2, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(200, 0x1000), DepthWord(0, 0x1000), Bgra(254, 254, 254, 254), DepthWord(0, 0x1000)},
        {0x3C2, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(127, 0xFFF), DepthWord(0, 0x1000), Bgra(126, 126, 126, 126), DepthWord(127, 0xFFF)},
        {0x3C2, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(255, 0xFFF), DepthWord(0, 0x1000), Bgra(254, 254, 254, 254), DepthWord(255, 0xFFF)},
        {0x3C2, 255, kNeutralColour, Bgra(255, 255, 255, 0), Bgra(5, 6, 7, 8), 0, DepthWord(0, 0x2000), DepthWord(0, 0x1000), Bgra(5, 6, 7, 8), DepthWord(0, 0x2000)},
        {0x3C2, 255, kNeutralColour, Bgra(255, 255, 255, 1), Bgra(0, 0, 0, 0), 0, DepthWord(0, 0x2000), DepthWord(0, 0x1000), Bgra(0, 0, 0, 0), DepthWord(0, 0x1000)},
        {0x3D2, 254, kNeutralColour, Bgra(255, 255, 255, 1), Bgra(5, 6, 7, 8), 0, DepthWord(0, 0x2000), DepthWord(0, 0x1000), Bgra(5, 6, 7, 8), DepthWord(0, 0x2000)},
        {0x3D2, 254, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, DepthWord(0, 0x2000), DepthWord(0, 0x1000), Bgra(253, 253, 253, 253), DepthWord(0, 0x1000)},
    };
    // A failed depth test does not simply drop the pixel in these blends: the weight is scaled by
    // the top byte of the destination's depth word plus one, over 256. For 0x242 with alpha 200, a
    // top byte of 127 gives 200 * 128 >> 8 = 100, 255 leaves 200, and 0 gives 0, so nothing
    // changes. Depth is written only where the test passed and the final weight is not 0: in 0x292
    // at global alpha 127, alpha 1 gives 128 >> 8 = 0 and keeps the old word, alpha 2 gives 1 and
    // writes.
    for (const PixelCase& c : cases) RunPixelCase(c);
}

// Sprite-like pixels: runs of 1 to longestRun pixels, each run of one of four kinds drawn at
// random: the first `opaqueKinds` kinds opaque, the next clear, the others of random alphas.
static void FillSpriteRuns(CVexorSurface& s, uint32_t seed, uint32_t longestRun, uint32_t opaqueKinds) {
    // Fills pitch times height words, thus the columns beyond the visible width too, and leaves
    // the depth plane alone. The contents depend only on the seed, the surface size and the two
    // parameters.
    std::mt19937 rng(seed);
    const size_t n = static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height);
    for (size_t i = 0; i < n;) {
        // longestRun must not be 0, as it is the divisor here. Runs carry on from the end of one
        // row into the next, and the last is cut off where the plane ends.
        const size_t run = 1 + rng() % longestRun;
        const uint32_t kind = rng() % 4;
        for (size_t k = 0; k < run && i < n; ++k, ++i) {
            // The kind is fixed for a run, but a random alpha is drawn anew for each pixel and may
            // itself be 0 or 255. With two opaque kinds, kinds 0 and 1 are opaque, 2 is clear and
            // 3 is random; with one, half of the kinds are random.
            const uint32_t a = kind < opaqueKinds ? 255u : kind == opaqueKinds ? 0u : rng() & 0xFFu;
            // Clear pixels get random colours as well, so a kernel that let the colour of a fully
            // transparent pixel through would not match the model.
            s.pixels[i] = (static_cast<uint32_t>(rng()) & 0x00FFFFFFu) | a << 24;
        }
    }
}

// A blit large enough to stream from memory (kernels::kStreamPixels pixels or more) takes the
// plain per-pixel blend through sorted chunks of sixteens (the tinted one as before). Sprite-like
// rows (runs of opaque, clear and partly transparent pixels) at two alignments, plain and tinted,
// against the model, with the surfaces' guards intact; the sources hold sixteens of each kind.
TEST(Sse2ValuesTest, BlendsThatStreamFromMemoryMatchTheModel) {
    constexpr int32_t kW = 1031, kRows = 256;
    // The request covers 1027 * 256 = 262912 pixels. If the streaming threshold were raised beyond
    // that, the test would stop here and not quietly check the ordinary path instead.
    ASSERT_GE(int64_t{kW - 4} * kRows, kernels::kStreamPixels);
    // Runs of up to 64 pixels are long enough to fill whole groups of sixteen with a single kind,
    // which short runs would rarely do.
    const auto fillRuns = [](CVexorSurface& s, uint32_t seed) { FillSpriteRuns(s, seed, 64, 2); };
    for (const uint32_t index : {0x202u, 0x222u}) {
        for (const int32_t dx : {0, 3}) {
            SCOPED_TRACE(Hex(index) + " at " + std::to_string(dx));
            GuardedAllocator alloc;
            CVexorSurface dst, src;
            ASSERT_TRUE(dst.CreateBuffer(&alloc, kW, kRows, false));
            ASSERT_TRUE(src.CreateBuffer(&alloc, kW, kRows, false));
            fillRuns(src, 7u + static_cast<uint32_t>(dx));
            fillRuns(dst, 11u + index);
            int kinds[3] = {};  // sixteens of the source: clear, opaque, mixed
            // The count starts at column 1, the first source column of the request, and takes 64
            // whole sixteens from each row, 16384 in all.
            for (int32_t y = 0; y < kRows; ++y)
                for (int32_t x = 1; x + 16 <= kW; x += 16) {
                    bool clear = true, opaque = true;
                    for (int32_t k = 0; k < 16; ++k) {
                        const uint32_t a = *src.PixelAt(x + k, y) >> 24;
                        clear = clear && a == 0;
                        opaque = opaque && a == 255;
                    }
                    // A sixteen is clear or opaque only if all its pixels are; one differing pixel
                    // makes it mixed.
                    ++kinds[clear ? 0 : opaque ? 1 : 2];
                }
            // These check the test data, not the kernel: with one kind nearly absent, its way
            // through the blend would go unexercised while the pictures still matched.
            EXPECT_GT(kinds[0], 1000);
            EXPECT_GT(kinds[1], 1000);
            EXPECT_GT(kinds[2], 1000);
            RefRequest r;
            r.sx = 1;
            r.dx = dx;
            r.sw = r.dw = kW - 4;
            r.sh = r.dh = kRows;
            // The multiplier is set only for the kernel whose index has the colour bit; the other
            // gets the neutral one.
            r.colour = (index & kBlitColourBit) ? 0x50407060u : kNeutralColour;
            // The starting picture is captured before the kernel runs, because the kernel draws
            // into `dst` itself while the model draws into `expect`.
            RefImage expect = RefImage::From(dst);
            const RefImage srcModel = RefImage::From(src);
            std::string why;
            // The model can decline a request and say why. Stopping here keeps a picture it never
            // drew from being compared with the kernel's.
            ASSERT_TRUE(RefBlit(index, r, expect, srcModel, &why)) << why;
            RunKernelAt(index, &dst, &src, r);
            const RefImage got = RefImage::From(dst);
            EXPECT_EQ(PixelsAgainstModel(got, expect, dst.pitch), 0u);
            EXPECT_TRUE(alloc.GuardsIntact());
        }
    }
}

// The blend under a global alpha (a layer fading), tinted (figures in a force's colour) or both
// takes eight pixels a step where the processor has AVX2: rows of every length from 1 to 40 at
// four destination alignments, and one wide surface, with sprite-like runs (clear, opaque,
// partly transparent), at global alphas from 0 to 254 and tints that darken, brighten and
// saturate, against the model, with the surfaces' guards intact.
TEST(Sse2ValuesTest, BlendRowsOfEveryLengthMatchTheModel) {
    // Shorter runs and a single opaque kind give more changes of kind within a row, so that one
    // step of eight pixels often holds several kinds at once.
    const auto fillRuns = [](CVexorSurface& s, uint32_t seed) { FillSpriteRuns(s, seed, 24, 1); };
    struct Shape {
        int32_t w, rows;
    };
    // Widths 1 to 40 take in rows shorter than one step of eight, exact multiples of it and each
    // possible remainder; the wide shape adds long rows with many steps.
    std::vector<Shape> shapes;
    for (int32_t w = 1; w <= 40; ++w) shapes.push_back({w, 3});
    shapes.push_back({1031, 40});
    // A kernel with the global alphas and colours to try it with; each alpha is combined with each
    // colour.
    struct Blend {
        uint32_t index;
        std::vector<uint32_t> alphas;
        std::vector<uint32_t> colours;
    };
    // A factor of 0x40 leaves a channel unchanged. 0x20103F08 lies below it in all four channels
    // and darkens, 0xFF80FFC0 lies above it in all four and drives bright bytes to 255, and
    // 0x50407060 mixes unchanged and brightened channels. The kernel without a global alpha is
    // given 255.
    const Blend blends[] = {
        {0x212, {0, 1, 127, 128, 200, 254}, {kNeutralColour}},
        {0x222, {255}, {0x50407060u, 0x20103F08u, 0xFF80FFC0u}},
        {0x232, {1, 128, 254}, {0x50407060u, 0xFF80FFC0u}},
    };
    // Runs one blit and returns how many pixels the model changed. The ASSERT macros contain a
    // bare return and cannot be used in a function with a result, so this one uses EXPECT and
    // leaves by hand where it cannot go on.
    const auto runOne = [&](uint32_t index, const Shape& shape, int32_t dx, uint32_t alpha, uint32_t colour) {
        SCOPED_TRACE(Hex(index) + " width " + std::to_string(shape.w) + " at " + std::to_string(dx) + " alpha " +
                     std::to_string(alpha) + " colour " + Hex(colour));
        GuardedAllocator alloc;
        CVexorSurface dst, src;
        // Four spare columns leave room for the largest offset, 3, with at least one column to the
        // right of the run. The source has just one spare, so that its run from column 1 ends
        // exactly at its last column.
        EXPECT_TRUE(dst.CreateBuffer(&alloc, shape.w + 4, shape.rows, false));
        EXPECT_TRUE(src.CreateBuffer(&alloc, shape.w + 1, shape.rows, false));
        // The EXPECT lines above do not stop the function, and filling a surface without a buffer
        // would write through a null pointer. The explicit size_t keeps both returns of the same
        // type, which the deduced result type requires.
        if (!dst.pixels || !src.pixels) return size_t{0};
        fillRuns(src, 5u + static_cast<uint32_t>(shape.w) * 7u + alpha);
        // The seed depends on offset, alpha and colour, so the cases meet different backgrounds.
        fillRuns(dst, 9u + static_cast<uint32_t>(dx) * 13u + alpha + colour);
        RefRequest r;
        r.sx = 1;
        r.dx = dx;
        r.sw = r.dw = shape.w;
        r.sh = r.dh = shape.rows;
        r.alpha = alpha;
        r.colour = colour;
        // One copy stays as it was and the other is drawn on by the model; comparing the two gives
        // the number of changed pixels.
        const RefImage before = RefImage::From(dst);
        RefImage expect = before;
        const RefImage srcModel = RefImage::From(src);
        std::string why;
        EXPECT_TRUE(RefBlit(index, r, expect, srcModel, &why)) << why;
        RunKernelAt(index, &dst, &src, r);
        const RefImage got = RefImage::From(dst);
        size_t changed = 0;
        EXPECT_EQ(PixelsAgainstModel(got, expect, dst.pitch, &before, &changed), 0u);
        EXPECT_TRUE(alloc.GuardsIntact());
        return changed;
    };
    for (const Blend& blend : blends) {
        size_t changed = 0;
        for (const Shape& shape : shapes)
            for (const int32_t dx : {0, 1, 2, 3})
                for (const uint32_t alpha : blend.alphas)
                    for (const uint32_t colour : blend.colours) changed += runOne(blend.index, shape, dx, alpha, colour);
        // The cases blend: most of them change pixels.
        EXPECT_GT(changed, 50000u) << Hex(blend.index);
    }
}

// The tinted blends, with and without a global alpha, over every source byte against every
// factor: each of the 256 colours puts one factor in all four channels and its neighbours in
// the next, over rows whose pixels carry every byte in every channel (in runs of eight and
// more, as the eight-pixel steps take them), and every pixel matches the model.
TEST(Sse2ValuesTest, TintedBlendsOfEveryByteAndFactorMatchTheModel) {
    // The 256 columns hold each byte once, and three more make the row 259 pixels wide, which is
    // 32 steps of eight and a remainder of 3.
    constexpr int32_t kW = 256 + 3, kRows = 4;
    GuardedAllocator alloc;
    CVexorSurface src;
    ASSERT_TRUE(src.CreateBuffer(&alloc, kW, kRows, false));
    for (int32_t y = 0; y < kRows; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const uint32_t b = static_cast<uint32_t>(x) & 255u;
            // Row 0: the byte in every channel; the others turn the channels round.
            const uint32_t k = static_cast<uint32_t>(y) * 85u;
            src.pixels[static_cast<size_t>(y) * static_cast<size_t>(src.pitch) + static_cast<size_t>(x)] =
                b << 24 | ((b + k) & 255u) << 16 | ((b + 2 * k) & 255u) << 8 | ((b * 7 + k) & 255u);
        }
    const RefImage srcModel = RefImage::From(src);
    size_t changed = 0;
    for (const uint32_t index : {0x222u, 0x232u})
        for (uint32_t f = 0; f < 256; ++f) {
            // The channels get four different factors, and each of them takes all 256 values as f
            // runs: adding a constant only moves the start, and f * 3 modulo 256 is a reordering
            // because 3 is odd. For f = 10 the word is 0x0A0B4A1E. Together with the source rows
            // this pairs every byte with every factor in each channel.
            const uint32_t colour = f << 24 | ((f + 1) & 255u) << 16 | ((f + 64) & 255u) << 8 | ((f * 3) & 255u);
            // For the kernel with a global alpha this stays within 1 to 254: f = 253 gives 254 and
            // f = 254 starts again at 1. The other kernel gets 255.
            const uint32_t alpha = index == 0x232u ? 1 + f % 254 : 255;
            SCOPED_TRACE(Hex(index) + " colour " + Hex(colour) + " alpha " + std::to_string(alpha));
            // Each colour gets its own destination from the allocator shared with the source, so
            // the single guard check after the loops covers all of these surfaces.
            CVexorSurface dst;
            ASSERT_TRUE(dst.CreateBuffer(&alloc, kW, kRows, false));
            FillSpriteRuns(dst, 31u + f, 24, 1);
            RefRequest r;
            r.sw = r.dw = kW;
            r.sh = r.dh = kRows;
            r.alpha = alpha;
            r.colour = colour;
            const RefImage before = RefImage::From(dst);
            RefImage expect = before;
            std::string why;
            ASSERT_TRUE(RefBlit(index, r, expect, srcModel, &why)) << why;
            RunKernelAt(index, &dst, &src, r);
            const RefImage got = RefImage::From(dst);
            EXPECT_EQ(PixelsAgainstModel(got, expect, dst.pitch, &before, &changed), 0u);
        }
    EXPECT_TRUE(alloc.GuardsIntact());
    // Most pixels are weighed in: the cases blend.
    EXPECT_GT(changed, size_t{200000});
}

TEST(Sse2ValuesTest, CopyRows) {
    // The columns are the same as in the blend table. In the second row the word 0xFF102030 meets
    // the colour 0x20FF8040 byte by byte: 0xFF * 0x20 >> 6 = 0x7F, 0x10 * 0xFF >> 6 = 0x3F, 0x20 *
    // 0x80 >> 6 = 0x40 and 0x30 * 0x40 >> 6 = 0x30, hence 0x7F3F4030.
    const uint32_t p = 0x80FF4020u;
    const PixelCase cases[] = {
        // The colour multiplier on whole pixels, and byte by byte.
        {0x220, 255, 0x40804000u, p, 0, 0, 0, 0, 0x80FF4000u, 0},
        {0x220, 255, 0x20FF8040u, 0xFF102030u, 0, 0, 0, 0, 0x7F3F4030u, 0},
        {0x220, 255, 0x81404080u, 0x7FFEFF80u, 0, 0, 0, 0, 0xFFFEFFFFu, 0},
        {0x220, 255, 0x404020FFu, 0x0000103Fu, 0, 0, 0, 0, 0x000008FBu, 0},
        {0x220, 255, 0x00404040u, 0xFF112233u, 0, 0, 0, 0, 0x00112233u, 0},
        {0x220, 255, 0x40404041u, 0x00000000u, 0x12345678u, 0, 0, 0, 0x00000000u, 0},
        // Depth test on the low 24 bits; the top bytes take no part.
        {0x240, 255, kNeutralColour, p, 1, 0x00000010u, 0x00000010u, 0, p, 0x00000010u},
        {0x240, 255, kNeutralColour, p, 1, 0xFF000010u, 0x00000010u, 0, p, 0x00000010u},
        {0x240, 255, kNeutralColour, p, 1, 0x00000011u, 0xFF000010u, 0, 1, 0xFF000010u},
        {0x240, 255, kNeutralColour, p, 1, 0x00800000u, 0x007FFFFFu, 0, 1, 0x007FFFFFu},
        {0x240, 255, kNeutralColour, p, 1, 0x007FFFFFu, 0x00800000u, 0, p, 0x00800000u},
        {0x2C0, 255, kNeutralColour, p, 1, 0x7F000010u, 0x00000010u, 0, p, 0x7F000010u},
        {0x2C0, 255, kNeutralColour, p, 1, 0x00000011u, 0x00000010u, 0, 1, 0x00000010u},
        {0x2E0, 255, 0x40404080u, p, 1, 0x00000001u, 0x00000002u, 0, RefModulate(p, 0x40404080u), 0x00000001u},
        {0x280, 255, kNeutralColour, p, 1, 0xAB000001u, 0x00FFFFFFu, 0, p, 0xAB000001u},
        // Constant depths: 0x01000000 tests as 0 and is written whole; 0xFFFFFFFF passes only
        // over 0xFFFFFF; a top byte of 0x7F is written with the rest.
        {0x340, 255, kNeutralColour, p, 1, 0, 0x00000000u, 0x01000000u, p, 0x00000000u},
        {0x3C0, 255, kNeutralColour, p, 1, 0, 0x00000000u, 0x01000000u, p, 0x01000000u},
        {0x3C0, 255, kNeutralColour, p, 1, 0, 0x00FFFFFEu, 0xFFFFFFFFu, 1, 0x00FFFFFEu},
        {0x3C0, 255, kNeutralColour, p, 1, 0, 0x00FFFFFFu, 0xFFFFFFFFu, p, 0xFFFFFFFFu},
        {0x3C0, 255, kNeutralColour, p, 1, 0, 0x00000010u, 0x7F000010u, p, 0x7F000010u},
        {0x3C0, 255, kNeutralColour, p, 1, 0, 0xFF00000Fu, 0x7F000010u, 1, 0xFF00000Fu},
        {0x380, 255, kNeutralColour, p, 1, 0, 0x00000000u, 0x7F000010u, p, 0x7F000010u},
        {0x3A0, 255, 0x20404040u, p, 1, 0, 0x00000000u, 0xFFFFFFFFu, RefModulate(p, 0x20404040u), 0xFFFFFFFFu},
        {0x360, 255, 0x20404040u, p, 1, 0, 0x00000005u, 0x00000006u, 1, 0x00000005u},
        {0x3E0, 255, 0x20404040u, p, 1, 0, 0x00000006u, 0x00000006u, RefModulate(p, 0x20404040u), 0x00000006u},
    };
    // The copy treats a failed test differently from the blend: the pixel stays as it was,
    // whatever the top byte of the destination's depth word. In the row with source depth 0x11
    // against 0xFF000010 the top byte is 255 and the pixel is still 1 afterwards.
    for (const PixelCase& c : cases) RunPixelCase(c);
}

// The saturating add: sums per byte, the colour multiplier before the sum, the depth test on
// the low 24 bits of source depth words, and a constant depth compared whole as a signed number.
TEST(Sse2ValuesTest, AddRows) {
    // Byte by byte, s + d is 0x10 + 0x03 = 0x13 and 0x40 + 0x02 = 0x42; 0xFF + 0x01 and 0x80 +
    // 0x90 go past 255 and stop at 0xFF. The fourth channel is added like the others and does not
    // act as a weight.
    const uint32_t s = Bgra(0x10, 0x40, 0xFF, 0x80), d = Bgra(0x03, 0x02, 0x01, 0x90);
    const uint32_t sum = Bgra(0x13, 0x42, 0xFF, 0xFF);
    // Three constants for the signed comparison. 2^24 and 2^31 - 1 are greater than any 24-bit
    // depth, so no pixel passes, even over 0xFFFFFF. 4294967293 is 2^32 - 3, which read as a
    // signed number is -3 and lies below every depth, so it passes even over 0.
    const uint32_t k2p24 = 16777216u, kMaxPositive = 2147483647u, kMinus3 = 4294967293u;
    const PixelCase cases[] = {
        {0x204, 255, kNeutralColour, s, d, 0, 0, 0, sum, 0},
        {0x214, 0, kNeutralColour, s, d, 0, 0, 0, sum, 0},
        {0x204, 255, kNeutralColour, 0, d, 0, 0, 0, d, 0},
        {0x204, 255, kNeutralColour, 0xFFFFFFFFu, d, 0, 0, 0, 0xFFFFFFFFu, 0},
        {0x204, 255, kNeutralColour, Bgra(0xC0, 0x10, 1, 127), Bgra(0x80, 0x20, 127, 1), 0, 0, 0, Bgra(0xFF, 0x30, 128, 128), 0},
        // Source depth words: equal passes, one more is kept, the top bytes take no part.
        {0x244, 255, kNeutralColour, s, d, DepthWord(0, 0x1000), DepthWord(0, 0x1000), 0, sum, DepthWord(0, 0x1000)},
        {0x244, 255, kNeutralColour, s, d, DepthWord(0, 0x1001), DepthWord(0, 0x1000), 0, d, DepthWord(0, 0x1000)},
        {0x244, 255, kNeutralColour, s, d, DepthWord(255, 0x1000), DepthWord(0, 0x1000), 0, sum, DepthWord(0, 0x1000)},
        {0x2C4, 255, kNeutralColour, s, d, DepthWord(7, 0x0FFF), DepthWord(9, 0x1000), 0, sum, DepthWord(7, 0x0FFF)},
        {0x2C4, 255, kNeutralColour, s, d, DepthWord(7, 0x1001), DepthWord(9, 0x1000), 0, d, DepthWord(9, 0x1000)},
        {0x284, 255, kNeutralColour, s, d, DepthWord(7, 0xFFFFFF), DepthWord(9, 0x1000), 0, sum, DepthWord(7, 0xFFFFFF)},
        // The colour multiplier: 0x20, 0x40, 0x80, 0xFF on the worked pixel; 0xFF x 0x3F = 0xFB;
        // 0x80 x 0x7F = 0xFE and x 0x80 = 0xFF; 0x3F x 1 = 0.
        {0x264, 255, Bgra(0x20, 0x40, 0x80, 0xFF), s, d, DepthWord(0, 5), DepthWord(0, 5), 0, Bgra(0x0B, 0x42, 0xFF, 0xFF), DepthWord(0, 5)},
        {0x274, 0, Bgra(0x20, 0x40, 0x80, 0xFF), s, d, DepthWord(0, 5), DepthWord(0, 5), 0, Bgra(0x0B, 0x42, 0xFF, 0xFF), DepthWord(0, 5)},
        {0x264, 255, Bgra(0x20, 0x40, 0x80, 0xFF), s, d, DepthWord(0, 6), DepthWord(0, 5), 0, d, DepthWord(0, 5)},
        {0x224, 255, Bgra(0xFF, 0x80, 0x80, 0x01), Bgra(0x3F, 0x7F, 0x80, 0x3F), 0, 0, 0, 0, Bgra(0xFB, 0xFE, 0xFF, 0), 0},
        {0x224, 255, Bgra(0x00, 0x40, 0x80, 0x20), Bgra(200, 255, 100, 255), Bgra(9, 0, 20, 1), 0, 0, 0, Bgra(9, 255, 220, 128), 0},
        // Constant depth, test only: equal passes, one below keeps, the top byte of the word is
        // ignored; 2^24 to 2^31 - 1 keeps every pixel, from 2^31 on every pixel is drawn.
        {0x344, 255, kNeutralColour, s, d, 0, DepthWord(0, 0x1000), 0x1000, sum, DepthWord(0, 0x1000)},
        {0x344, 255, kNeutralColour, s, d, 0, DepthWord(0, 0x0FFF), 0x1000, d, DepthWord(0, 0x0FFF)},
        {0x354, 9, kNeutralColour, s, d, 0, DepthWord(255, 0x1000), 0x1000, sum, DepthWord(255, 0x1000)},
        {0x344, 255, kNeutralColour, s, d, 0, DepthWord(255, 0xFFFFFF), k2p24, d, DepthWord(255, 0xFFFFFF)},
        {0x344, 255, kNeutralColour, s, d, 0, DepthWord(0, 0xFFFFFF), kMaxPositive, d, DepthWord(0, 0xFFFFFF)},
        {0x344, 255, kNeutralColour, s, d, 0, DepthWord(0, 0), kMinus3, sum, DepthWord(0, 0)},
        // Constant depth written: whole, whatever the word held.
        {0x384, 255, kNeutralColour, Bgra(1, 127, 255, 128), Bgra(1, 127, 1, 128), 0, DepthWord(0, 0xFFFFFF), DepthWord(255, 1), Bgra(2, 254, 255, 255), DepthWord(255, 1)},
        {0x394, 0, kNeutralColour, Bgra(4, 3, 2, 1), Bgra(64, 48, 32, 16), 0, DepthWord(0, 0), DepthWord(255, 1), Bgra(68, 51, 34, 17), DepthWord(255, 1)},
        // Constant depth tested and written.
        {0x3C4, 255, kNeutralColour, s, d, 0, DepthWord(255, 0x1000), 0x1000, sum, 0x1000},
        {0x3C4, 255, kNeutralColour, s, d, 0, DepthWord(255, 0x0FFF), 0x1000, d, DepthWord(255, 0x0FFF)},
        {0x3C4, 255, kNeutralColour, s, d, 0, DepthWord(0, 0x1001), 0x1000, sum, 0x1000},
        {0x3C4, 255, kNeutralColour, s, d, 0, DepthWord(0, 0xFFFFFF), k2p24, d, DepthWord(0, 0xFFFFFF)},
        {0x3C4, 255, kNeutralColour, s, d, 0, DepthWord(0, 0xFFFFFF), kMaxPositive, d, DepthWord(0, 0xFFFFFF)},
        {0x3C4, 255, kNeutralColour, s, d, 0, DepthWord(3, 0), kMinus3, sum, kMinus3},
        {0x3C4, 255, kNeutralColour, s, d, 0, DepthWord(3, 0), 0x80000000u, sum, 0x80000000u},
        // Colour and constant depth: write, test, test and write.
        {0x3A4, 255, kNeutralColour, s, d, 0, DepthWord(0, 7), 0x7F000001u, sum, 0x7F000001u},
        {0x3A4, 255, Bgra(0xFF, 0xFF, 0x20, 0x20), Bgra(63, 1, 255, 1), Bgra(0, 0, 0, 9), 0, DepthWord(0, 7), 3, Bgra(251, 3, 127, 9), 3},
        {0x3A4, 255, 0, s, d, 0, DepthWord(0, 7), 3, d, 3},
        {0x364, 255, Bgra(0x80, 0x40, 0x40, 0x40), Bgra(100, 0, 0, 0), Bgra(20, 0, 0, 0), 0, DepthWord(0xFF, 0x10), 0x10, Bgra(220, 0, 0, 0), DepthWord(0xFF, 0x10)},
        {0x364, 255, Bgra(0x80, 0x40, 0x40, 0x40), Bgra(100, 0, 0, 0), Bgra(20, 0, 0, 0), 0, DepthWord(0xFF, 0x10), 0x11, Bgra(20, 0, 0, 0), DepthWord(0xFF, 0x10)},
        {0x364, 255, Bgra(0x80, 0x40, 0x40, 0x40), Bgra(100, 0, 0, 0), Bgra(20, 0, 0, 0), 0, DepthWord(0, 0), 1, Bgra(20, 0, 0, 0), DepthWord(0, 0)},
        {0x374, 0, 0, s, d, 0, DepthWord(0, 5), 1, d, DepthWord(0, 5)},
        {0x364, 255, Bgra(0x80, 0x40, 0x40, 0x40), s, d, 0, DepthWord(0, 0xFFFFFF), kMaxPositive, d, DepthWord(0, 0xFFFFFF)},
        {0x364, 255, Bgra(0x80, 0x40, 0x40, 0x40), Bgra(100, 0, 0, 0), Bgra(20, 0, 0, 0), 0, DepthWord(0, 0), kMinus3, Bgra(220, 0, 0, 0), DepthWord(0, 0)},
        // The five rows of the tinted add with constant depth test and write (most significant
        // byte first, as words).
        {0x3E4, 255, 0x80808080u, 0x80402010u, 0x00000000u, 0, 0x00000100u, 0x00000080u, 0xFF804020u, 0x00000080u},
        {0x3E4, 255, 0x80808080u, 0x80402010u, 0x00000000u, 0, 0x00000040u, 0x00000080u, 0x00000000u, 0x00000040u},
        {0x3E4, 255, 0x40404041u, 0x80402010u, 0x11223344u, 0, 0x00000100u, 0x00000100u, 0x91625354u, 0x00000100u},
        {0x3E4, 255, 0x10203040u, 0xFFFFFFFFu, 0xF0F0F0F0u, 0, 0x00000100u, 0x00000080u, 0xFFFFFFFFu, 0x00000080u},
        {0x3F4, 7, 0x00FF4000u, 0x12345678u, 0x01020304u, 0, 0xFF000100u, 0x00000080u, 0x01D15904u, 0x00000080u},
        {0x3E4, 255, 0x80808080u, s, d, 0, DepthWord(0, 0xFFFFFF), k2p24, d, DepthWord(0, 0xFFFFFF)},
        {0x3E4, 255, 0x40404041u, 0, d, 0, DepthWord(0, 0), kMinus3, d, kMinus3},
    };
    // Rows with a global alpha in the index (0x214, 0x274, 0x354, 0x394, 0x374, 0x3F4) expect the
    // same sums as without it, even at alpha 0: the add does not use it. In the 0x3F4 row the
    // factors 0x00, 0xFF, 0x40, 0x00 turn 0x12345678 into 0x00CF5600, and adding 0x01020304 gives
    // 0x01D15904.
    for (const PixelCase& c : cases) RunPixelCase(c);
}

// The saturating subtract, destination minus source per byte with a floor of 0: the colour
// multiplier before the difference, source depth words tested on their low 24 bits and written
// whole, a constant depth compared whole as a signed number and written whole.
TEST(Sse2ValuesTest, SubtractRows) {
    // The difference per byte: 5 - 16 stops at 0, and 32, 64 and 128 less 16 are 16, 48 and 112.
    // The first channel is chosen below 16 so that a wrapping subtraction would show, as 245.
    const uint32_t d = Bgra(5, 32, 64, 128), s16 = Bgra(16, 16, 16, 16), diff = Bgra(0, 16, 48, 112);
    // `n` stands for the neutral colour multiplier in this table, not for a count.
    const uint32_t white = 0xFFFFFFFFu, n = kNeutralColour;
    const PixelCase cases[] = {
        {0x208, 255, n, s16, d, 0, 0, 0, diff, 0},
        {0x218, 0, n, s16, d, 0, 0, 0, diff, 0},
        {0x308, 255, n, s16, d, 0, 0, 0x1234, diff, 0},
        {0x208, 255, n, 0, Bgra(0, 1, 0, 0), 0, 0, 0, Bgra(0, 1, 0, 0), 0},
        {0x208, 255, n, 0, Bgra(1, 0, 0, 0), 0, 0, 0, Bgra(1, 0, 0, 0), 0},
        {0x208, 255, n, white, d, 0, 0, 0, 0, 0},
        {0x208, 255, n, 0, d, 0, 0, 0, d, 0},
        // Source depth words, test only: equal passes, one more keeps the pixel, top bytes take no
        // part, bit 23 is a depth bit, a source depth of 0 passes everywhere.
        {0x248, 255, n, s16, d, 100, 100, 0, diff, 100},
        {0x248, 255, n, s16, d, 101, 100, 0, d, 100},
        {0x258, 9, n, s16, d, DepthWord(0xFF, 16), DepthWord(0, 16), 0, diff, DepthWord(0, 16)},
        {0x248, 255, n, s16, d, DepthWord(0, 17), DepthWord(0xFF, 16), 0, d, DepthWord(0xFF, 16)},
        {0x248, 255, n, s16, d, 0x800000, 0x7FFFFF, 0, d, 0x7FFFFF},
        {0x248, 255, n, s16, d, 0xFFFFFF, 0xFFFFFF, 0, diff, 0xFFFFFF},
        {0x248, 255, n, s16, d, DepthWord(9, 0), DepthWord(0, 0), 0, diff, DepthWord(0, 0)},
        // Colour multiplier before the difference: (0x20, 0x40, 0x40, 0x80) scales 16s to
        // 8, 16, 16, 32; 0x01 x 255 = 3; 0x80 x 0x80 and 0x81 x 0x7F saturate to 255; 0x3F x 1
        // = 0 and 0x3F x 255 = 251.
        {0x268, 255, Bgra(0x20, 0x40, 0x40, 0x80), s16, d, 100, 100, 0, Bgra(0, 16, 48, 96), 100},
        {0x268, 255, 0x01010101u, white, white, 5, 5, 0, Bgra(252, 252, 252, 252), 5},
        {0x268, 255, Bgra(0x80, 0x81, 0x3F, 0x3F), Bgra(0x80, 0x7F, 1, 0xFF), white, 5, 5, 0, Bgra(0, 0, 255, 4), 5},
        {0x268, 255, Bgra(0x20, 0x40, 0x40, 0x80), s16, d, 101, 100, 0, d, 100},
        {0x228, 255, 0x00404040u, s16, d, 0, 0, 0, Bgra(0, 16, 48, 128), 0},
        {0x238, 3, Bgra(0x80, 0xFF, 0x20, 0x41), Bgra(100, 63, 255, 255), white, 0, 0, 0, Bgra(55, 4, 128, 0), 0},
        // Source depth words written whole; with a test only where it passes.
        {0x288, 255, n, s16, d, white, 0x12345678u, 0, diff, white},
        {0x298, 1, n, s16, d, 0xAB000001u, 0x00FFFFFFu, 0, diff, 0xAB000001u},
        {0x2C8, 255, n, s16, d, DepthWord(7, 0x0FFF), DepthWord(9, 0x1000), 0, diff, DepthWord(7, 0x0FFF)},
        {0x2C8, 255, n, s16, d, DepthWord(7, 0x1001), DepthWord(9, 0x1000), 0, d, DepthWord(9, 0x1000)},
        {0x2E8, 255, Bgra(0x20, 0x40, 0x40, 0x80), s16, d, 100, 100, 0, Bgra(0, 16, 48, 96), 100},
        {0x2A8, 255, 0, s16, d, 0x7F000042u, 0x10, 0, d, 0x7F000042u},
        {0x2A8, 255, Bgra(0xFF, 0x3F, 0x3F, 0x80), Bgra(64, 1, 0xFF, 0x80), white, 3, 9, 0, Bgra(0, 255, 4, 0), 3},
        // Constant depth, test only: equal passes whatever the word's top byte, one below keeps;
        // 0xFFFFFF passes only over 0xFFFFFF; 2^24 to 2^31 - 1 keeps every pixel, from 2^31 on
        // every pixel is drawn.
        {0x348, 255, n, Bgra(3, 5, 0, 255), Bgra(5, 3, 255, 255), 0, DepthWord(0, 5), 5, Bgra(2, 0, 255, 0), DepthWord(0, 5)},
        {0x358, 0, n, Bgra(3, 5, 0, 255), Bgra(5, 3, 255, 255), 0, DepthWord(0xFF, 5), 5, Bgra(2, 0, 255, 0), DepthWord(0xFF, 5)},
        {0x348, 255, n, s16, d, 0, DepthWord(0, 4), 5, d, DepthWord(0, 4)},
        {0x348, 255, n, s16, d, 0, DepthWord(0, 0xFFFFFE), 0xFFFFFF, d, DepthWord(0, 0xFFFFFE)},
        {0x348, 255, n, s16, d, 0, DepthWord(0, 0xFFFFFF), 0xFFFFFF, diff, DepthWord(0, 0xFFFFFF)},
        {0x348, 255, n, s16, d, 0, DepthWord(0, 0xFFFFFF), 0x01000000u, d, DepthWord(0, 0xFFFFFF)},
        {0x348, 255, n, s16, d, 0, DepthWord(0, 0xFFFFFF), 0x7FFFFFFFu, d, DepthWord(0, 0xFFFFFF)},
        {0x348, 255, n, s16, d, 0, DepthWord(0, 0), 0x80000000u, diff, DepthWord(0, 0)},
        {0x348, 255, n, s16, d, 0, DepthWord(0, 0), white, diff, DepthWord(0, 0)},
        // Constant depth written whole; tested and written.
        {0x388, 255, n, s16, d, 0, 0x12, 0xFF000001u, diff, 0xFF000001u},
        {0x398, 8, n, s16, d, 0, white, 3, diff, 3},
        {0x3C8, 255, n, s16, d, 0, DepthWord(5, 1000), 1000, diff, 1000},
        {0x3C8, 255, n, s16, d, 0, DepthWord(5, 999), 1000, d, DepthWord(5, 999)},
        {0x3D8, 0, n, s16, d, 0, DepthWord(0xFF, 1001), 1000, diff, 1000},
        {0x3C8, 255, n, s16, d, 0, DepthWord(0, 0xFFFFFF), 0x01000000u, d, DepthWord(0, 0xFFFFFF)},
        {0x3C8, 255, n, s16, d, 0, DepthWord(0, 0), 0x80000000u, diff, 0x80000000u},
        {0x3C8, 255, n, s16, d, 0, DepthWord(0, 0), white, diff, white},
        {0x368, 255, Bgra(0x20, 0x40, 0x40, 0x80), s16, d, 0, DepthWord(0, 9), 9, Bgra(0, 16, 48, 96), DepthWord(0, 9)},
        {0x368, 255, Bgra(0x20, 0x40, 0x40, 0x80), s16, d, 0, DepthWord(0, 8), 9, d, DepthWord(0, 8)},
        {0x3A8, 255, 0, s16, d, 0, DepthWord(0, 8), 0x7F000009u, d, 0x7F000009u},
        {0x3A8, 255, Bgra(0x20, 0x40, 0x40, 0x80), s16, d, 0, DepthWord(0, 8), 9, Bgra(0, 16, 48, 96), 9},
        // Colour with constant depth test and write.
        {0x3E8, 255, Bgra(0x80, 0x40, 0x20, 0x40), Bgra(30, 120, 10, 255), Bgra(200, 100, 50, 255), 0, 1000, 1000, Bgra(140, 0, 45, 0), 1000},
        {0x3F8, 100, Bgra(0x80, 0x40, 0x20, 0x40), Bgra(30, 120, 10, 255), Bgra(200, 100, 50, 255), 0, 1000, 1000, Bgra(140, 0, 45, 0), 1000},
        {0x3E8, 255, Bgra(0x20, 0, 0xFF, 0x40), Bgra(100, 100, 100, 100), Bgra(90, 150, 250, 200), 0, DepthWord(5, 1000), 1000, Bgra(40, 150, 0, 100), 1000},
        {0x3E8, 255, Bgra(0x20, 0, 0xFF, 0x40), Bgra(100, 100, 100, 100), Bgra(90, 150, 250, 200), 0, 999, 1000, Bgra(90, 150, 250, 200), 999},
        {0x3E8, 255, Bgra(0x20, 0, 0xFF, 0x40), Bgra(100, 100, 100, 100), Bgra(90, 150, 250, 200), 0, DepthWord(0xFF, 1001), 1000, Bgra(40, 150, 0, 100), 1000},
        {0x3E8, 255, white, Bgra(63, 64, 65, 1), white, 0, 5, 5, Bgra(4, 0, 0, 252), 5},
        {0x3E8, 255, white, Bgra(63, 64, 65, 1), white, 0, 0xFFFFFF, 0x01000000u, white, 0xFFFFFF},
        {0x3E8, 255, white, Bgra(63, 64, 65, 1), white, 0, 0, 0x80000000u, Bgra(4, 0, 0, 252), 0x80000000u},
    };
    // Row 0x3E8 traced: the factors 0x80, 0x40, 0x20, 0x40 turn the source (30, 120, 10, 255) into
    // (60, 120, 5, 255), and the destination (200, 100, 50, 255) less that is (140, 0, 45, 0).
    // Where the constant 1000 meets a stored 999 the test fails, and both the pixel and its depth
    // word stay. Row 0x308 has neither a test nor a write, so its constant leaves no trace.
    for (const PixelCase& c : cases) RunPixelCase(c);
}

// Within one row, columns 0..7 onto 1..8 (column 1 lies 4 bytes past a 16-byte boundary): the
// subtract reads what each group finds, in groups 1, 2, 4, 1 (2, 2, 2, 1 after the single with
// the colour multiplier); identical rectangles clear every pixel.
TEST(Sse2OverlapTest, SubtractOnePixelRight) {
    // The expected difference computed one channel at a time, with the floor of 0 applied before
    // the byte is put back, so that no borrow reaches the next channel.
    auto sub = [](uint32_t a, uint32_t b) {
        uint32_t out = 0;
        for (int k = 0; k < 4; ++k) {
            const uint32_t x = (a >> (8 * k)) & 0xFF, y = (b >> (8 * k)) & 0xFF;
            out |= (x > y ? x - y : 0u) << (8 * k);
        }
        return out;
    };
    OneRowSurface row(true);
    std::vector<uint32_t> p(16), z(16);
    for (uint32_t i = 0; i < 16; ++i) {
        p[i] = 0xF0E0D0C0u - 0x03070B0Du * i;
        z[i] = 0x100u + i;
    }
    // Restores both planes, since each blit below overwrites part of its own source and must start
    // from the same contents.
    auto reset = [&] {
        for (uint32_t i = 0; i < 16; ++i) {
            row.s.pixels[i] = p[i];
            row.s.depthPlane[i] = z[i];
        }
    };
    reset();
    CopyWithinRow(0x208, row.s, 0, 1, 8);
    // Indexed by column: e[k] is the expected pixel in column k, and e[0] stays unused because
    // column 0 is not a destination.
    std::vector<uint32_t> e(9);
    e[1] = sub(p[1], p[0]);
    // The pair in columns 2 and 3 reads columns 1 and 2 together: column 1 already holds the new
    // e[1], while column 2 is still p[2].
    e[2] = sub(p[2], e[1]);
    e[3] = sub(p[3], p[2]);
    e[4] = sub(p[4], e[3]);
    // Columns 4 to 7 are one group of four reading columns 3 to 6. Only column 3 had been
    // rewritten by then, so column 4 subtracts e[3] and columns 5 to 7 subtract untouched
    // neighbours.
    for (int i = 5; i <= 7; ++i) e[i] = sub(p[i], p[i - 1]);
    e[8] = sub(p[8], e[7]);
    EXPECT_EQ(Columns(row.s.pixels, 1, 8), std::vector<uint32_t>(e.begin() + 1, e.end()));

    // Colour multiplier and depth write: pairs after the single.
    reset();
    const uint32_t colour = 0x40304050u;
    CopyWithinRow(0x2A8, row.s, 0, 1, 8, colour);
    auto t = [&](uint32_t v) { return RefModulate(v, colour); };
    e[1] = sub(p[1], t(p[0]));
    // Each turn is one pair: its left pixel subtracts the tinted result of the previous group, its
    // right pixel the tinted original to its left. Taking e[i] in place of p[i] for the right one
    // would describe a kernel that writes before it has read the whole pair.
    for (int i = 2; i <= 6; i += 2) {
        e[i] = sub(p[i], t(e[i - 1]));
        e[i + 1] = sub(p[i + 1], t(p[i]));
    }
    e[8] = sub(p[8], t(e[7]));
    EXPECT_EQ(Columns(row.s.pixels, 1, 8), std::vector<uint32_t>(e.begin() + 1, e.end()));
    // Depth words are copied without the multiplier, so a re-read shows up as a plain repeat:
    // column 2 takes the z[0] that column 1 has just received.
    EXPECT_EQ(Columns(row.s.depthPlane, 1, 8), (std::vector<uint32_t>{z[0], z[0], z[2], z[2], z[4], z[4], z[6], z[6]}));

    // Identical rectangles.
    reset();
    // Each pixel is subtracted from itself, so grouping cannot matter and the result is 0 in all
    // channels. Columns 1 and 13 lie just outside the run of 2 to 12 and must keep their values.
    CopyWithinRow(0x208, row.s, 2, 2, 11);
    EXPECT_EQ(Columns(row.s.pixels, 2, 11), std::vector<uint32_t>(11, 0u));
    EXPECT_EQ(row.s.pixels[1], p[1]);
    EXPECT_EQ(row.s.pixels[13], p[13]);
}

// The plain twins of the constant-depth add kernels compare the constant's low 24 bits,
// unsigned, and write all 32 bits; below 2^24 they agree with the SSE2 kernels.
TEST(Sse2ValuesTest, PlainAddTwinsTestTheConstantsLow24Bits) {
    // Seen from the plain side, 0x01000010 tests as 0x10, so it draws over 0x20 and keeps 0x0F,
    // where the SSE2 kernel would draw neither. 4294967293 tests as 0xFFFFFD: it fails over 0x10
    // and passes over 0xFFFFFD, while read as -3 it would pass over both.
    const uint32_t s = Bgra(0x10, 0x40, 0xFF, 0x80), d = Bgra(0x03, 0x02, 0x01, 0x90);
    const uint32_t sum = Bgra(0x13, 0x42, 0xFF, 0xFF);
    const uint32_t tinted = Bgra(0x0B, 0x42, 0xFF, 0xFF), colour = Bgra(0x20, 0x40, 0x80, 0xFF);
    const PixelCase cases[] = {
        {0x144, 255, kNeutralColour, s, d, 0, DepthWord(0, 0x20), 0x01000010u, sum, DepthWord(0, 0x20)},
        {0x144, 255, kNeutralColour, s, d, 0, DepthWord(0, 0x0F), 0x01000010u, d, DepthWord(0, 0x0F)},
        {0x154, 0, kNeutralColour, s, d, 0, DepthWord(0, 0x10), 0x10, sum, DepthWord(0, 0x10)},
        {0x164, 255, colour, s, d, 0, DepthWord(9, 0x10), 0x7F000010u, tinted, DepthWord(9, 0x10)},
        {0x164, 255, colour, s, d, 0, DepthWord(9, 0x0F), 0x10, d, DepthWord(9, 0x0F)},
        {0x184, 255, kNeutralColour, s, d, 0, DepthWord(9, 0xFFFFFF), 0x7F000010u, sum, 0x7F000010u},
        {0x1A4, 255, colour, s, d, 0, DepthWord(9, 0), 0xFF000001u, tinted, 0xFF000001u},
        {0x1C4, 255, kNeutralColour, s, d, 0, DepthWord(0, 0x10), 4294967293u, d, DepthWord(0, 0x10)},
        {0x1C4, 255, kNeutralColour, s, d, 0, DepthWord(0, 0xFFFFFD), 4294967293u, sum, 4294967293u},
        {0x1D4, 0, kNeutralColour, s, d, 0, DepthWord(0xFF, 0x1000), 0x1000, sum, 0x1000},
        {0x1E4, 255, 0x80808080u, 0x80402010u, 0x00000000u, 0, 0x00000100u, 0x00000080u, 0xFF804020u, 0x00000080u},
        {0x1E4, 255, 0x80808080u, 0x80402010u, 0x00000000u, 0, 0x00000040u, 0x00000080u, 0x00000000u, 0x00000040u},
        {0x1E4, 255, 0x40404041u, 0x80402010u, 0x11223344u, 0, 0x00000100u, 0x00000100u, 0x91625354u, 0x00000100u},
        {0x1E4, 255, 0x10203040u, 0xFFFFFFFFu, 0xF0F0F0F0u, 0, 0x00000100u, 0x00000080u, 0xFFFFFFFFu, 0x00000080u},
        {0x1F4, 7, 0x00FF4000u, 0x12345678u, 0x01020304u, 0, 0xFF000100u, 0x00000080u, 0x01D15904u, 0x00000080u},
    };
    // The 0x1E4 and 0x1F4 rows repeat inputs and results of 0x3E4 and 0x3F4 in the add table.
    // Their constants, 0x80 and 0x100, are below 2^24, where the two ways of comparing agree.
    for (const PixelCase& c : cases) RunPixelCase(c);
}

// ---------------------------------------------------------------------------------------
// The SSE2 kernels beside the plain ones, on separate surfaces. One row per operator: how far
// a channel of the SSE2 result may lie from the plain result, and when the depth words agree.

struct Relation {
    // The operator whose kernels this row bounds; Sse2Kernels lists their indices.
    uint32_t op;
    // Both bounds are inclusive and signed: a lowest of -1 and a highest of 0 mean that the SSE2
    // channel equals the plain one or is one less.
    int lowest, highest;              // channel - plain channel, without global alpha and test together
    int lowestBoth, highestBoth;      // with global alpha and depth test together
    bool depthEqualWherePassed;       // with test and write: equal where the test passed, old word elsewhere
    bool constantBelow2p24;           // holds only for constant depths below 2^24
};

// The copy, the add and the subtract (0, 4 and 8) must match the plain kernels exactly, so their
// bounds are 0. The others round their weights differently and get a small margin, wider for most
// of them when a global alpha and a depth test act together.
constexpr Relation kRelations[] = {
    {0, 0, 0, 0, 0, false, false},
    {2, -1, 0, -2, 1, true, false},
    {4, 0, 0, 0, 0, false, true},
    {8, 0, 0, 0, 0, false, true},
    // The blends of the sum and the difference: weights a and 256 - a against a + 1 and 256 - a,
    // and with global alpha and test together a weight truncated twice against once.
    {6, -1, 0, -2, 0, true, true},
    {10, -1, 0, -1, 1, true, true},
};

TEST(Sse2RelationTest, SeparateSurfacesStayWithinTheirBounds) {
    // Each trial draws the same request twice, with the SSE2 kernel into `a` and with its plain
    // twin into `b`, from one source and equal starting contents. Source and destination are
    // separate surfaces because a shared one would bring in the order of reads and writes, where
    // the two kinds differ by design.
    std::mt19937 rng(4242);
    for (const Relation& rel : kRelations) {
        for (uint32_t index : Sse2Kernels(rel.op)) {
            SCOPED_TRACE(Hex(index));
            const bool both = (index & kBlitAlphaBit) && (index & kBlitDepthTestBit);
            const int lo = both ? rel.lowestBoth : rel.lowest, hi = both ? rel.highestBoth : rel.highest;
            const bool test = (index & kBlitDepthTestBit) != 0, write = (index & kBlitDepthWriteBit) != 0;
            for (int trial = 0; trial < 24; ++trial) {
                GuardedAllocator alloc;
                CVexorSurface src, a, b;
                const int32_t w = 1 + static_cast<int32_t>(rng() % 40);
                ASSERT_TRUE(src.CreateBuffer(&alloc, 44, 3, UsesDepth(index)));
                ASSERT_TRUE(a.CreateBuffer(&alloc, 44, 3, UsesDepth(index)));
                ASSERT_TRUE(b.CreateBuffer(&alloc, 44, 3, UsesDepth(index)));
                Fill(src, rng);
                Fill(a, rng);
                const size_t count = 44u * 3u;
                // `b` has to start as an exact copy of `a`, or the comparison would measure the
                // random fill. The single copy covers the depth plane too, which relies on that
                // plane following the pixels directly and on a pitch of 44.
                std::copy(a.pixels, a.pixels + count * (UsesDepth(index) ? 2 : 1), b.pixels);
                RefRequest r = RequestFor(index, rng);
                // Brings a constant depth into the range 1 to 0xFFFFFF, where a signed comparison
                // of the whole word and an unsigned one of the low 24 bits agree. 0x01000000, for
                // example, leaves a remainder of 1 and becomes 2. A constant of 0 is already in
                // range and stays.
                if (rel.constantBelow2p24 && r.constDepth != 0) r.constDepth = 1u + r.constDepth % 0xFFFFFFu;
                // Offsets up to 3 and widths up to 40 reach column 42 at most, within the 44
                // columns, so no request here is clipped.
                r.sx = static_cast<int32_t>(rng() % 4);
                r.dx = static_cast<int32_t>(rng() % 4);
                r.sw = r.dw = w;
                r.sh = r.dh = 3;
                // A negative width draws from right to left starting at dx, so dx moves to the
                // run's last column. With dx = 2 and w = 10 it becomes 11, and the run covers
                // columns 11 down to 2, the same ones as before.
                if (rng() % 4 == 0) r.dw = -w, r.dx += w - 1;  // mirrored
                // Taken before the kernels run, as the failed-test check below needs the words
                // that `a` started with.
                const std::vector<uint32_t> depthBefore = UsesDepth(index) ? std::vector<uint32_t>(a.depthPlane, a.depthPlane + count)
                                                                          : std::vector<uint32_t>{};
                RunKernelAt(index, &a, &src, r);
                // Clearing the SSE2 bit gives the index of the plain kernel with the same operator
                // and options.
                RunKernelAt(index & ~kBlitSse2Bit, &b, &src, r);
                for (size_t i = 0; i < count; ++i) {
                    for (int n = 0; n < 4; ++n) {
                        // Channels are widened to int before subtracting, so that a result one
                        // below the plain value gives -1 and not a huge unsigned number.
                        const int got = static_cast<int>((a.pixels[i] >> (8 * n)) & 0xFF);
                        const int plain = static_cast<int>((b.pixels[i] >> (8 * n)) & 0xFF);
                        ASSERT_GE(got - plain, lo) << "pixel " << i << " byte " << n;
                        ASSERT_LE(got - plain, hi) << "pixel " << i << " byte " << n;
                    }
                    if (!write) continue;
                    // Without a test, or for operators that promise it, the depth planes must
                    // agree everywhere. Otherwise a difference is accepted only where the SSE2
                    // kernel has left the old word in place; a new word that differs from the
                    // plain kernel's is a failure.
                    if (!test || !rel.depthEqualWherePassed) {
                        ASSERT_EQ(a.depthPlane[i], b.depthPlane[i]) << "depth " << i;
                    } else if (a.depthPlane[i] != b.depthPlane[i]) {
                        // Only where the test failed: the SSE2 kernel keeps the old word there.
                        ASSERT_EQ(a.depthPlane[i], depthBefore[i]) << "depth " << i;
                    }
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Page guards: a read or write past the planes faults.

TEST(Sse2PageGuardTest, RunsEndingAtTheLastColumnAndStartingAtTheFirst) {
    if (!GuardedAllocator::PageGuardsAvailable()) GTEST_SKIP() << "no memory protection here";
    std::mt19937 rng(99);
    for (uint32_t index : AllSse2Kernels()) {
        SCOPED_TRACE(Hex(index));
        for (auto mode : {GuardedAllocator::PageGuard::AfterEnd, GuardedAllocator::PageGuard::BeforeStart}) {
            GuardedAllocator alloc;
            // Chosen before either surface is created, so that both buffers are allocated under
            // this guard mode.
            alloc.SetPageGuard(mode);
            CVexorSurface dst, src;
            const bool depth = UsesDepth(index);
            ASSERT_TRUE(dst.CreateBuffer(&alloc, 40, 3, depth));
            // The source gets a depth plane only if the kernel reads it. Without one the pixel
            // plane itself lies at the guarded edge, so that an overlong read of source pixels
            // faults.
            ASSERT_TRUE(src.CreateBuffer(&alloc, 40, 3, ReadsSourceDepth(index)));
            const bool atEnd = mode == GuardedAllocator::PageGuard::AfterEnd;
            // With a depth plane the guard touches the depth plane: its words are read and written too.
            for (int32_t n = 1; n <= 40; ++n) {
                // Goes through the destination's alignments while the source run stays at the
                // edge, because the alignment decides how the row is split into groups and so
                // which loads come last.
                for (int32_t other = 0; other < 4; ++other) {
                    Fill(dst, rng);
                    Fill(src, rng);
                    RefRequest r = RequestFor(index, rng);
                    r.sw = r.dw = n;
                    r.sh = r.dh = 1;
                    if (atEnd) {
                        // The source run ends at the last column of the last row; the destination
                        // run ends there too, or starts at each alignment on that row.
                        r.sx = 40 - n;
                        r.sy = r.dy = 2;
                        // The smaller of the two keeps the run inside the 40 columns: at n = 38 an
                        // offset of 3 becomes 2, and at n = 40 all four rounds start at column 0.
                        r.dx = other == 0 ? 40 - n : std::min(other, 40 - n);
                    } else {
                        r.dx = other == 0 ? 0 : std::min(other, 40 - n);
                        r.sx = 0;
                        r.sy = r.dy = 0;
                    }
                    ExpectModel(index, r, dst, src);
                    if (HasFatalFailure()) return;
                }
            }
        }
    }
}

// Requests at the limits, on page-guarded surfaces: nothing faults and the model's pixels come out.
TEST(Sse2BadInputTest, ExtremeRequests) {
    if (!GuardedAllocator::PageGuardsAvailable()) GTEST_SKIP() << "no memory protection here";
    // The minimum is written as a subtraction because 2147483648 does not fit an int, so its
    // negation would have a wider type.
    constexpr int32_t kMax = 2147483647, kMin = -2147483647 - 1;
    // The numbers are destination x, y, width and height, then the same four for the source; the
    // flag makes one surface serve as both. Several entries make a position plus a size exceed 32
    // bits, as 2147483644 + 8 does, so clipping that adds them in int32_t would go wrong. The
    // entries around 20 by 7 step one pixel over each edge in turn, and negative sizes mirror.
    const ExtremeRequest reqs[] = {
        {"positions near +2^31", kMax - 3, kMax, 8, 8, 0, 0, 8, 8, false},
        {"positions near -2^31", kMin, kMin + 2, 8, 8, 0, 0, 8, 8, false},
        {"source near +2^31", 0, 0, 8, 8, kMax - 1, kMax - 1, 32767, 32767, false},
        {"source near -2^31, mirrored", 0, 0, 8, 8, kMin + 5, 1, -32767, 8, false},
        {"sizes 32767", -16000, -16000, 32767, 32767, -16000, -16000, 32767, 32767, false},
        {"sizes -32767", 32000, 32000, -32767, -32767, 32000, 32000, -32767, -32767, false},
        {"size 1", 19, 6, 1, 1, 19, 6, 1, 1, false},
        {"size -1", 0, 0, -1, -1, 0, 0, -1, -1, false},
        {"one pixel over the right edge", 1, 0, 20, 7, 0, 0, 20, 7, false},
        {"one pixel over the left edge", -1, 0, 20, 7, 0, 0, 20, 7, false},
        {"one pixel over the bottom", 0, 1, 20, 7, 0, 0, 20, 7, false},
        {"one pixel over the top", 0, -1, 20, 7, 0, 0, 20, 7, false},
        {"source one over the right", 0, 0, 20, 7, 1, 0, 20, 7, false},
        {"mirrored across the pitch", 20, 0, -21, 7, 0, 0, 21, 7, false},
        {"mirrored both ways", 19, 6, -20, -7, 0, 0, 20, 7, false},
        {"same surface one right", 1, 0, 20, 7, 0, 0, 20, 7, true},
        {"same surface one up", 0, 0, 20, 7, 0, 1, 20, 7, true},
        {"same surface mirrored", 19, 0, -20, 7, 0, 0, 20, 7, true},
        {"same surface whole", 0, 0, 20, 7, 0, 0, 20, 7, true},
    };
    std::mt19937 rng(5);
    for (uint32_t index : AllSse2Kernels()) {
        SCOPED_TRACE(Hex(index));
        // Filling, building requests and checking are passed in as functions, so these limits go
        // through the same model comparison as the other tests. The one generator runs on through
        // all kernels, so the random contents of a later kernel depend on the draws made before
        // it.
        ForEachGuardedRequest(index, UsesDepth(index), reqs, rng, Fill, RequestFor, ExpectModel);
        if (HasFatalFailure()) return;
    }
}
