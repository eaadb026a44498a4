// Province 5's name begins with a character of the font's private area (0xF04B): the
// sample font holds an inked, double-width glyph for it in every size, and the stand-in
// drawn for a font without the kanji is inked too.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "graphics/text/FontFormat.h"
#include "lists/columns/CityColumns.h"
#include "tools/resources/PrivateGlyphs.h"

namespace {

TEST(ProvinceGlyph, TheSampleFontInksThePrivateCharacterOfProvinceFive) {
    EXPECT_EQ(std::string(GetProvinceName(5)).substr(0, 2), "\xF0\x4B");
    std::ifstream in(std::string(VEXOR_SAMPLE_DATA_DIR) + "/Font/F_FONTJ.bin", std::ios::binary);
    ASSERT_TRUE(in) << "the sample font";
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<FontSizeData> sizes;
    ASSERT_EQ(ParseBitmapFont(file, sizes), FormatError::None);
    ASSERT_FALSE(sizes.empty());
    for (const FontSizeData& size : sizes) {
        const FontGlyph* g = size.Find(0xF04B);
        ASSERT_NE(g, nullptr) << size.cellWidth;
        EXPECT_EQ(g->width, size.cellWidth * 2);
        EXPECT_LT(g->top, g->bottom) << "an inked glyph";
    }
}

// The user cards' troop type 9 is written with two characters of the private area.
TEST(ProvinceGlyph, TheSampleFontInksTheTwoCharactersOfTroopTypeNine) {
    std::ifstream in(std::string(VEXOR_SAMPLE_DATA_DIR) + "/Font/F_FONTJ.bin", std::ios::binary);
    ASSERT_TRUE(in) << "the sample font";
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<FontSizeData> sizes;
    ASSERT_EQ(ParseBitmapFont(file, sizes), FormatError::None);
    ASSERT_FALSE(sizes.empty());
    for (const FontSizeData& size : sizes)
        for (uint32_t code : {0xF0B1u, 0xF0B2u}) {
            const FontGlyph* g = size.Find(code);
            ASSERT_NE(g, nullptr) << size.cellWidth << " " << code;
            EXPECT_LT(g->top, g->bottom) << "an inked glyph " << code;
        }
}

TEST(ProvinceGlyph, TheStandInOfAMissingKanjiIsInked) {
    bool listed = false;
    for (const restools::FontPrivateGlyph& g : restools::FontPrivateGlyphs()) listed = listed || g.code == 0xF04B;
    EXPECT_TRUE(listed);
    const std::vector<uint8_t> standIn = restools::DrawPrivateGlyph(0xF04B, 20, 20);
    ASSERT_EQ(standIn.size(), 400u);
    EXPECT_GT(std::count_if(standIn.begin(), standIn.end(), [](uint8_t c) { return c > 128; }), 40);
}

}  // namespace

namespace {

// The officer cells of troop kind 9 (0xF0B1 0xF0B2) and of a plan held without the right
// to use it at will (0xF0B3) are drawn from inked double-width glyphs of the sample font.
TEST(OfficerGlyphs, TheSampleFontInksTheThreePrivateCharactersOfTheOfficerCells) {
    std::ifstream in(std::string(VEXOR_SAMPLE_DATA_DIR) + "/Font/F_FONTJ.bin", std::ios::binary);
    ASSERT_TRUE(in) << "the sample font";
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<FontSizeData> sizes;
    ASSERT_EQ(ParseBitmapFont(file, sizes), FormatError::None);
    for (uint16_t code : {0xF0B1, 0xF0B2, 0xF0B3})
        for (const FontSizeData& size : sizes) {
            const FontGlyph* g = size.Find(code);
            ASSERT_NE(g, nullptr) << std::hex << code << " size " << std::dec << size.cellWidth;
            EXPECT_EQ(g->width, size.cellWidth * 2);
            EXPECT_LT(g->top, g->bottom) << std::hex << code;
        }
}

}  // namespace
