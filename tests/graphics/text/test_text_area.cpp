// Text drawing: pen, clip, wrapping, escapes, alignment and outline modes, with a small
// font of solid blocks so every pixel is predictable.
#include <gtest/gtest.h>

#include <string>

#include "engine/MemoryAllocator.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/Surface.h"
#include "graphics/text/TextArea.h"
#include "graphics/text/TextStyle.h"
#include "tests/graphics/test_resources_sjis.h"

namespace {

constexpr uint32_t kBg = 0xFF000000u;

// Size 0: 10 x 20 cells. 'A' is a solid block, 'B' a block inset by 2 pixels (for the
// outline), "あ" a solid 20 x 20 block, "〓" (the fallback) a block with a hole.
std::vector<uint8_t> MakeFont() {
    std::vector<restools::FontSizeSource> sizes(3);
    const int cells[3][2] = {{10, 20}, {12, 24}, {8, 16}};
    for (int s = 0; s < 3; ++s) {
        auto& size = sizes[s];
        const int w = cells[s][0], h = cells[s][1];
        size.cellWidth = static_cast<uint8_t>(w);
        size.cellHeight = static_cast<uint8_t>(h);
        size.bitsPerPixel = 8;
        size.glyphs['A'] = std::vector<uint8_t>(static_cast<std::size_t>(w * h), 255);
        std::vector<uint8_t> inset(static_cast<std::size_t>(w * h), 0);
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < w - 2; ++x) inset[static_cast<std::size_t>(y * w + x)] = 255;
        size.glyphs['B'] = inset;
        size.glyphs[0x82A0] = std::vector<uint8_t>(static_cast<std::size_t>(2 * w * h), 255);
        std::vector<uint8_t> geta(static_cast<std::size_t>(2 * w * h), 255);
        geta[static_cast<std::size_t>(h / 2 * 2 * w + w)] = 0;
        size.glyphs[0x81AC] = geta;
        std::vector<uint8_t> question(static_cast<std::size_t>(w * h), 0);
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w; ++x) question[static_cast<std::size_t>(y * w + x)] = 255;
        size.glyphs['?'] = question;  // top half of the cell
        std::vector<uint8_t> graded(static_cast<std::size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) graded[static_cast<std::size_t>(y * w + x)] = static_cast<uint8_t>(1 + (x * 53 + y * 29) % 255);
        size.glyphs['C'] = graded;  // every coverage from 1 to 255, no gap in a row
    }
    return restools::BuildBitmapFont(sizes);
}

class ResourcesTextArea : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadBitmapFontFromBytes(MakeFont()));
        ASSERT_TRUE(surface.Create(200, 100, &zngl::GetDefaultAllocator()));
        surface.FillRect({0, 0, 200, 100}, kBg, 0);
        area.InitOnSurface(&surface);
        area.SetTextColours(0xFFFF0000u, 0xFFFF0000u);
    }
    void TearDown() override { UnloadBitmapFont(); }

    uint32_t Px(int x, int y) const { return surface.pixels[y * surface.pitch + x]; }
    // Number of pixels of the colour in a rectangle.
    int Count(int x, int y, int w, int h, uint32_t colour) const {
        int n = 0;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) n += Px(xx, yy) == colour;
        return n;
    }
    int CountNot(uint32_t colour) const { return 200 * 100 - Count(0, 0, 200, 100, colour); }

    CVexorSurface surface;
    CTextArea area;
};

}  // namespace

TEST_F(ResourcesTextArea, DrawsCellsAtThePenAndAdvancesIt) {
    const std::string text = "A" + Sj("あ") + "A";
    surface.flags |= kSurfaceShown;  // as if the display had shown it
    const char* end = area.DrawText(text.c_str());
    EXPECT_EQ(*end, 0);
    EXPECT_EQ(Count(0, 0, 40, 20, 0xFFFF0000u), 40 * 20);  // 10 + 20 + 10 pixels wide
    EXPECT_EQ(CountNot(kBg), 40 * 20);
    EXPECT_EQ(area.GetPosition().x, 40);
    EXPECT_EQ(area.GetPosition().y, 0);
    EXPECT_FALSE(surface.flags & kSurfaceShown) << "drawn text must be shown again";
    // A space advances without drawing; spacing adds between characters.
    area.SetPosition(0, 40);
    area.SetCharSpacing(3);
    area.DrawText("A A");
    EXPECT_EQ(Count(0, 40, 10, 20, 0xFFFF0000u), 200);
    EXPECT_EQ(Count(10, 40, 16, 20, kBg), 320);
    EXPECT_EQ(Count(26, 40, 10, 20, 0xFFFF0000u), 200);
}

TEST_F(ResourcesTextArea, NothingLeavesTheClipRectangle) {
    area.SetClipRect({5, 5, 25, 30});
    area.DrawText("AAAAAAAAAA");
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (x < 5 || y < 5 || x >= 30 || y >= 35) {
                ASSERT_EQ(Px(x, y), kBg) << x << "," << y;
            }
    // Two whole cells fit a line (25 wide); the first line is full, the second would cross
    // the bottom edge (5 + 20 + 20 > 35), so only two characters were drawn.
    EXPECT_EQ(Count(5, 5, 20, 20, 0xFFFF0000u), 400);
    EXPECT_EQ(Count(25, 5, 5, 20, kBg), 100);
}

TEST_F(ResourcesTextArea, WrapsAndReportsWhereTheClipFilledUp) {
    area.SetClipRect({0, 0, 40, 50});
    area.SetLineSpacing(4);
    const std::string text = "AAAAAAAAAAAA";  // 12 characters, 4 a line
    const char* stop = area.DrawText(text.c_str());
    // Lines at y 0 and 24 fit (24 + 20 <= 50); the third (48) would not.
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop - text.c_str(), 8);
    EXPECT_EQ(Count(0, 0, 40, 20, 0xFFFF0000u), 800);
    EXPECT_EQ(Count(0, 24, 40, 20, 0xFFFF0000u), 800);
    EXPECT_EQ(Count(0, 20, 40, 4, kBg), 160);
    // Line feeds start a new line at the clip's left edge.
    surface.FillRect({0, 0, 200, 100}, kBg, 0);
    area.SetClipRect({0, 0, 200, 100});
    area.SetLineSpacing(0);
    EXPECT_EQ(*area.DrawText("A\nAA"), 0);
    EXPECT_EQ(Count(0, 0, 10, 20, 0xFFFF0000u), 200);
    EXPECT_EQ(Count(10, 0, 10, 20, kBg), 200);
    EXPECT_EQ(Count(0, 20, 20, 20, 0xFFFF0000u), 400);
}

TEST_F(ResourcesTextArea, EscapesChangeColourModeAndColumnForOneCall) {
    const TextStyle& s41 = GetTextStyle(41);
    area.DrawText("A\x1b[41xA\x1b[0xA\x1b[4hA\x1b[41xA\x1b[zA");
    EXPECT_EQ(Px(5, 10), 0xFFFF0000u);
    EXPECT_EQ(Px(15, 10), s41.text[0]);
    EXPECT_EQ(Px(25, 10), 0xFFFF0000u);
    EXPECT_EQ(Px(35, 10), kBg);         // skipped by the column escape
    EXPECT_EQ(Px(45, 10), 0xFFFF0000u);  // column 4 = 40 pixels
    EXPECT_EQ(Px(55, 10), s41.text[0]);
    EXPECT_EQ(Px(65, 10), 0xFFFF0000u);  // back to the start
    // The next call starts from the area's own colours again.
    area.SetPosition(0, 40);
    area.DrawText("A");
    EXPECT_EQ(Px(5, 50), 0xFFFF0000u);
    EXPECT_EQ(area.GetTextColours().first, 0xFFFF0000u);
}

TEST_F(ResourcesTextArea, BrokenEscapeDrawsAsPlainCharacters) {
    // ESC '[' 1 2 3 'x' is no escape: all six bytes are characters; the font lacks them,
    // so each shows the one-cell fallback '?' (the top half of its cell).
    area.DrawText("\x1b[123x");
    EXPECT_EQ(area.GetPosition().x, 60);
    EXPECT_EQ(Count(0, 0, 60, 10, 0xFFFF0000u), 600);
    EXPECT_EQ(Count(0, 10, 60, 10, kBg), 600);
    // A double-byte character the font lacks shows the two-cell geta mark.
    area.SetPosition(0, 40);
    area.DrawText(Sj("漢").c_str());
    EXPECT_EQ(Count(0, 40, 20, 20, 0xFFFF0000u), 399);
}

TEST_F(ResourcesTextArea, FontSizeSelectsTheCellAndTheGlyphs) {
    area.SetFontSize(1);
    EXPECT_EQ(area.GetCellWidth(), 12);
    EXPECT_EQ(area.GetCellHeight(), 24);
    area.DrawText("A");
    EXPECT_EQ(Count(0, 0, 12, 24, 0xFFFF0000u), 12 * 24);
    area.SetFontSize(7);  // out of range reads as 0
    EXPECT_EQ(area.GetCellHeight(), 20);
    EXPECT_EQ(GetFontCell(2).x, 16);
    EXPECT_EQ(GetFontCell(2).y, 32);
}

TEST_F(ResourcesTextArea, AlignmentAndCentring) {
    area.SetClipRect({0, 0, 200, 100});
    area.DrawAlignedText(100, 0, 1, "%s", "AA");  // right-aligned: ends at 100
    EXPECT_EQ(Count(80, 0, 20, 20, 0xFFFF0000u), 400);
    EXPECT_EQ(Px(79, 5), kBg);
    EXPECT_EQ(Px(100, 5), kBg);
    area.DrawAlignedText(100, 30, 2, "A%s", "A");  // centred on 100
    EXPECT_EQ(Count(90, 30, 20, 20, 0xFFFF0000u), 400);
    EXPECT_EQ(Px(89, 40), kBg);
    EXPECT_EQ(Px(110, 40), kBg);
    surface.FillRect({0, 0, 200, 100}, kBg, 0);
    area.DrawTextAt(0, 0, "A", 2);  // centred both ways in the clip
    EXPECT_EQ(Count(95, 40, 10, 20, 0xFFFF0000u), 200);
    EXPECT_EQ(CountNot(kBg), 200);
    area.DrawTextAt(5, 0, "A", 1);  // right-aligned 5 pixels from the right edge, centred vertically
    EXPECT_EQ(Count(185, 40, 10, 20, 0xFFFF0000u), 200);
    EXPECT_EQ(area.MeasureText(("A" + Sj("あ") + "\x1b[41x\nAAAA").c_str()), 30);
}

TEST_F(ResourcesTextArea, OutlineShadowAndUnderline) {
    area.SetOutlineColours(0xFF00FF00u, 0xFF00FF00u);
    area.SetOutlineMode(kTextOutline);
    area.DrawText("B");  // block from (2,2) to (8,18)
    EXPECT_EQ(Px(5, 10), 0xFFFF0000u);
    EXPECT_EQ(Px(1, 10), 0xFF00FF00u);   // one pixel of outline
    EXPECT_EQ(Px(0, 10), kBg);
    EXPECT_EQ(Px(8, 18), 0xFF00FF00u);   // diagonal corner
    area.SetPosition(20, 0);
    area.SetOutlineMode(kTextOutline | kTextWideOutline);
    area.DrawText("B");
    EXPECT_EQ(Px(20, 10), 0xFF00FF00u);  // two pixels of outline
    EXPECT_EQ(Px(19, 10), kBg);
    area.SetPosition(40, 0);
    area.SetOutlineMode(kTextShadow);
    area.DrawText("B");
    EXPECT_EQ(Px(48, 18), 0xFF00FF00u);  // shadow one pixel down-right
    EXPECT_EQ(Px(41, 10), kBg);
    area.SetPosition(60, 0);
    area.SetOutlineMode(0);
    area.SetUnderline(true);
    area.DrawText("B");
    EXPECT_EQ(Px(60, 18), 0xFFFF0000u);  // the underline row (cell height - 2)
    EXPECT_EQ(Px(60, 17), kBg);
}

TEST_F(ResourcesTextArea, StylesSetColoursAndModeAndBlendKeepsCoverage) {
    area.ApplyTextStyle(7);
    const TextStyle& s7 = GetTextStyle(7);
    EXPECT_EQ(area.GetTextColours().first, s7.text[0]);
    EXPECT_EQ(area.GetOutlineMode(), s7.mode);
    EXPECT_EQ(area.GetOutlineColours().first, s7.outline[0]);
    area.ApplyTextStyle(999);
    EXPECT_EQ(area.GetTextStyle(), 0);
    EXPECT_EQ(area.GetTextColours().first, kDefaultTextColour);
    // Half-transparent text over an opaque background mixes; over a clear surface it
    // keeps its colour with the coverage as alpha.
    area.InitOnSurface(&surface);
    area.SetTextColours(0x80FFFFFFu, 0x80FFFFFFu);
    area.DrawText("A");
    const uint32_t mixed = Px(5, 5);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 128, 2);
    surface.Clear();
    area.SetPosition(0, 0);
    area.DrawText("A");
    EXPECT_EQ(Px(5, 5), 0x80FFFFFFu);
}

// Opaque text over an opaque background: every channel is colour * c + background * (255 - c)
// over 255, rounded to the nearest, for every coverage c; the background stays opaque. One
// background pixel that is not opaque mixes by its own rule without changing its neighbours.
TEST_F(ResourcesTextArea, CoverageMixesWithAnOpaqueBackgroundRounded) {
    const uint32_t colour = 0xFF3080C0u;
    const auto coverage = [](int x, int y) { return 1 + static_cast<uint32_t>(x * 53 + y * 29) % 255; };
    // Under the first glyph the blue byte is chosen, where one exists, so that the mix sum lies
    // 128 past a multiple of 255, where rounding down and to the nearest part.
    const auto background = [&](int x, int y) {
        uint32_t bg = 0xFF000000u | ((static_cast<uint32_t>(x * 29 + y * 71) * 0x00010203u) & 0x00FFFFFFu);
        if (x < 10 && y >= 3 && y < 23) {
            const uint32_t c = coverage(x, y - 3);
            for (uint32_t b = 0; b < 256; ++b)
                if (((colour & 0xFF) * c + b * (255 - c)) % 255 == 128) {
                    bg = (bg & ~0xFFu) | b;
                    break;
                }
        }
        return bg;
    };
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) surface.pixels[y * surface.pitch + x] = background(x, y);
    surface.pixels[7 * surface.pitch + 26] = 0x80402010u;
    area.SetTextColours(colour, colour);
    for (int x0 : {0, 23, 41}) {  // rows of the glyph start at every alignment
        area.SetPosition(x0, 3);
        area.DrawText("C");
    }
    int checked = 0;
    for (int x0 : {0, 23, 41}) {
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 10; ++x) {
                if (x0 + x == 26 && 3 + y == 7) continue;
                const uint32_t c = coverage(x, y);
                const uint32_t bg = background(x0 + x, 3 + y);
                uint32_t want = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const uint32_t mix = ((colour >> shift) & 0xFF) * c + ((bg >> shift) & 0xFF) * (255 - c);
                    want |= ((mix + 127) / 255) << shift;
                }
                ASSERT_EQ(Px(x0 + x, 3 + y), want) << "at " << x0 + x << "," << 3 + y << " coverage " << c;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 3 * 200 - 1);
    const uint32_t halfClear = Px(26, 7) >> 24;  // gained cover, still not opaque
    EXPECT_GT(halfClear, 0x80u);
    EXPECT_LT(halfClear, 0xFFu);
}

TEST_F(ResourcesTextArea, WithoutFontOrSurfaceNothingBreaks) {
    UnloadBitmapFont();
    EXPECT_EQ(*area.DrawText("AA"), 0);
    EXPECT_EQ(CountNot(kBg), 0);
    EXPECT_EQ(area.GetPosition().x, 20);
    CTextArea none;
    EXPECT_EQ(none.DrawText(nullptr), nullptr);
    none.InitOnSurface(nullptr);
    EXPECT_NE(none.DrawText("A"), nullptr);
}

TEST_F(ResourcesTextArea, WrappedLinesAreMeasuredWithTheStateTheyAreDrawnWith) {
    // The call starts at size 0 (10 pixels) and switches to size 1 (12 pixels): eight
    // characters fill the first line. The second line starts at size 1, goes to size 0 for
    // one character and back to size 1: 12 + 10 + 6 x 12 = 94 pixels; a seventh 12-pixel
    // character would cross the clip's edge, so three are left for the third line.
    area.SetClipRect({0, 0, 100, 100});
    area.DrawText("\x1b[1gAAAAAAAAA\x1b[0gA\x1b[1gAAAAAAAAA");
    EXPECT_EQ(area.GetPosition().x, 3 * 12);
    EXPECT_EQ(area.GetPosition().y, 24 + 24);
    EXPECT_EQ(Count(88, 24, 12, 24, 0xFFFF0000u), 6 * 24) << "the second line ends at 94 pixels";

    // A column escape moves the pen; what follows it is measured from there: two
    // characters fit after column 8, the other two go to the next line.
    surface.FillRect({0, 0, 200, 100}, kBg, 0);
    area.SetClipRect({0, 0, 100, 100});
    area.DrawText("AA\x1b[8hAAAA");
    EXPECT_EQ(area.GetPosition().x, 20);
    EXPECT_EQ(area.GetPosition().y, 20);
    EXPECT_EQ(Count(80, 0, 20, 20, 0xFFFF0000u), 400);
    EXPECT_EQ(Count(0, 20, 20, 20, 0xFFFF0000u), 400);
}

// The styles that carry a meaning draw in a colour that says it: a value that rose (2) in a
// green, one that fell (1) in a red, both apart from a plain figure (0) and from the panel
// figures (white, outlined like before). The posting window's value after a posting reads the
// same way: more (23) green, less (22) red; the shadowed white (25) keeps its white. Each case
// draws a solid glyph and reads its centre.
TEST_F(ResourcesTextArea, RoseAndFellDrawInTheirOwnColours) {
    enum class Hue { White, Green, Red };
    struct Case { int style; Hue hue; int mode; };
    const Case cases[] = {
        {0, Hue::White, 0}, {1, Hue::Red, kTextShadow}, {2, Hue::Green, kTextOutline}, {kPanelTextStyle, Hue::White, kTextOutline},
        {23, Hue::Green, kTextOutline}, {22, Hue::Red, kTextOutline}, {kShadowedTextStyle, Hue::White, kTextShadow},
    };
    const auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFFu); };
    for (const Case& c : cases) {
        surface.FillRect({0, 0, 200, 100}, kBg, 0);
        area.InitOnSurface(&surface);
        area.ApplyTextStyle(c.style);
        EXPECT_EQ(area.GetOutlineMode(), c.mode) << c.style;
        area.SetPosition(20, 20);
        area.DrawText("A");
        const uint32_t px = Px(25, 30);
        const int r = channel(px, 16), g = channel(px, 8), b = channel(px, 0);
        switch (c.hue) {
        case Hue::White: EXPECT_TRUE(r > 0xE0 && g > 0xE0 && b > 0xE0) << c.style << std::hex << " " << px; break;
        case Hue::Green: EXPECT_TRUE(g > 0xC0 && g - r > 0x40 && g - b > 0x40) << c.style << std::hex << " " << px; break;
        case Hue::Red: EXPECT_TRUE(r > 0xC0 && r - g > 0x40 && r - b > 0x40) << c.style << std::hex << " " << px; break;
        }
    }
    EXPECT_NE(GetTextStyle(1).text[0], GetTextStyle(2).text[0]);
}
