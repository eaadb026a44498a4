// The sample font's three sizes as the reader sees them: size 2 is the large one.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "graphics/text/FontFormat.h"
#include "graphics/text/TextArea.h"

namespace {

std::vector<uint8_t> SampleFont() {
    std::ifstream in(std::string(VEXOR_SAMPLE_DATA_DIR) + "/Font/F_FONTJ.bin", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SampleFontSizes, TheReaderFindsSmallMiddleAndLargeCells) {
    const std::vector<uint8_t> file = SampleFont();
    ASSERT_FALSE(file.empty()) << "the sample font";
    std::vector<FontSizeData> sizes;
    ASSERT_EQ(ParseBitmapFont(file, sizes), FormatError::None);
    ASSERT_EQ(sizes.size(), 3u);
    const int cells[3][2] = {{10, 20}, {12, 24}, {16, 32}};
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(sizes[s].cellWidth, cells[s][0]);
        EXPECT_EQ(sizes[s].cellHeight, cells[s][1]);
        EXPECT_EQ(GetFontCell(static_cast<int>(s)).x, cells[s][0]);
        EXPECT_EQ(GetFontCell(static_cast<int>(s)).y, cells[s][1]);
        // A kanji is two cells wide in every size.
        const FontGlyph* g = sizes[s].Find(0x8F40);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->width, 2 * cells[s][0]);
    }
}

}  // namespace
