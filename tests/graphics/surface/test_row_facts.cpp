// What a surface keeps of its rows (KeepRowFacts): each row's span of pixels with ink and, for a
// band of one word a row, the words; and every marked write, new buffer or shape dropping them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"

namespace {

zngl::IMemoryAllocator* Heap() { return &zngl::GetDefaultAllocator(); }

// A 9 x 4 picture: row 0 with ink in columns 2-6 (a clear pixel inside), row 1 clear, row 2 ink
// throughout, row 3 ink in its last column only; the clear pixels carry colours.
void PaintSpans(CVexorSurface& s) {
    const char* rows[] = {"..#x##...", ".........", "#########", "........#"};
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 9; ++x) {
            const char c = rows[y][x];
            *s.PixelAt(x, y) = c == '#' ? 0x80102030u : c == 'x' ? 0x00FFFFFFu : 0x00123456u + static_cast<uint32_t>(x);
        }
}

}  // namespace

TEST(SurfaceRowFacts, KeepsEachRowsInkSpan) {
    CVexorSurface s;
    ASSERT_TRUE(s.Create(9, 4, Heap()));
    PaintSpans(s);
    EXPECT_EQ(s.RowFacts(), nullptr) << "none until asked for";
    s.KeepRowFacts();
    const SurfaceRowFacts* f = s.RowFacts();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->uniform);
    EXPECT_EQ(f->inkBegin, (std::vector<int32_t>{2, 0, 0, 8}));
    EXPECT_EQ(f->inkEnd, (std::vector<int32_t>{6, 0, 9, 9}));
}

TEST(SurfaceRowFacts, KeepsTheWordsOfABandOfOneWordARow) {
    CVexorSurface s;
    ASSERT_TRUE(s.Create(33, 3, Heap()));
    const uint32_t words[] = {0x80102030u, 0x00000000u, 0xFF0A0B0Cu};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 33; ++x) *s.PixelAt(x, y) = words[y];
    s.KeepRowFacts();
    ASSERT_NE(s.RowFacts(), nullptr);
    EXPECT_TRUE(s.RowFacts()->uniform);
    EXPECT_EQ(s.RowFacts()->words, (std::vector<uint32_t>{words[0], words[1], words[2]}));
    EXPECT_EQ(s.RowFacts()->inkBegin, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(s.RowFacts()->inkEnd, (std::vector<int32_t>{33, 0, 33}));
    // One pixel otherwise: not a band.
    *s.PixelAt(32, 2) = 0xFF0A0B0Du;
    s.KeepRowFacts();
    ASSERT_NE(s.RowFacts(), nullptr);
    EXPECT_FALSE(s.RowFacts()->uniform);
}

// A picture whose pixels with alpha are all of one colour is kept as that colour and the alpha
// bytes (whatever colours its clear pixels carry); two colours, a band of one word a row or a
// picture without ink are not.
TEST(SurfaceRowFacts, KeepsAPictureOfOneColourAsItsAlphas) {
    struct Case {
        const char* what;
        uint32_t ink, other;  // the colour of '#' and of 'o'
        const char* rows[3];
        bool oneColour;
    };
    const Case cases[] = {
        {"one colour, clear pixels of others", 0x00FFFFFFu, 0, {".##.#", "#####", "..#.."}, true},
        {"one dark colour", 0x00030303u, 0, {"#....", ".....", "....#"}, true},
        {"a second colour", 0x00FFFFFFu, 0x00FFFFFEu, {".##.#", "##o##", "..#.."}, false},
        {"no ink", 0x00FFFFFFu, 0, {".....", ".....", "....."}, false},
        {"a band of one word a row", 0x00FFFFFFu, 0, {"#####", "#####", "#####"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexorSurface s;
        ASSERT_TRUE(s.Create(5, 3, Heap()));
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x) {
                const char p = c.rows[y][x];
                // Alphas differ from pixel to pixel, except in the band (one word throughout).
                const bool band = c.rows[0][0] == '#' && c.rows[0][1] == '#' && c.rows[2][3] == '#';
                const uint32_t alpha = band ? 0x80u : 1u + static_cast<uint32_t>(x * 50 + y * 7);
                *s.PixelAt(x, y) = p == '#'   ? alpha << 24 | c.ink
                                   : p == 'o' ? alpha << 24 | c.other
                                              : 0x00123456u * static_cast<uint32_t>(x + 1);
            }
        s.KeepRowFacts();
        const SurfaceRowFacts* f = s.RowFacts();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->oneColour, c.oneColour);
        if (!c.oneColour) continue;
        EXPECT_EQ(f->colour, c.ink);
        ASSERT_GE(f->alphaPitch, 5);
        ASSERT_EQ(f->alphas.size(), static_cast<std::size_t>(f->alphaPitch) * 3);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x)
                EXPECT_EQ(f->alphas[static_cast<std::size_t>(y * f->alphaPitch + x)], *s.PixelAt(x, y) >> 24) << x << "," << y;
    }
}

// Each way of writing a surface that says so drops what was kept of its rows.
TEST(SurfaceRowFacts, EveryMarkedWriteDropsThem) {
    CVexorSurface other;
    ASSERT_TRUE(other.Create(9, 4, Heap()));
    struct Case {
        const char* what;
        std::function<void(CVexorSurface&)> write;
    };
    const Case cases[] = {
        {"marked written", [](CVexorSurface& s) { MarkSurfaceWritten(s); }},
        {"marked written while shown",
         [](CVexorSurface& s) {
             s.flags |= kSurfaceShown;
             MarkSurfaceWritten(s);
         }},
        {"a copy into it", [&](CVexorSurface& s) { s.Copy(&other, {0, 0, 4, 2}, 1, 1); }},
        {"a fill", [](CVexorSurface& s) { s.FillRect({0, 0, 3, 3}, 0xFF00FF00u, 0); }},
        {"a new shape", [](CVexorSurface& s) { EXPECT_TRUE(s.Reshape(Heap(), 9, 4, false)); }},
        {"a new buffer", [](CVexorSurface& s) { EXPECT_TRUE(s.Create(9, 4, Heap())); }},
        {"cleared", [](CVexorSurface& s) { s.Clear(); }},
        {"destroyed", [](CVexorSurface& s) { s.Destroy(); }},
    };
    for (const Case& c : cases) {
        CVexorSurface s;
        ASSERT_TRUE(s.Create(9, 4, Heap()));
        PaintSpans(s);
        s.KeepRowFacts();
        ASSERT_NE(s.RowFacts(), nullptr) << c.what;
        c.write(s);
        EXPECT_EQ(s.RowFacts(), nullptr) << c.what;
        EXPECT_FALSE(s.HasRowFacts()) << c.what;
    }
}
