// The officer banner's name in the sample font: the longest name a battle unit carries,
// drawn as the banner draws it, fills its work surface in the large size without leaving it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "battle/screen/steps/BattleStepPresentation.h"
#include "battle/setup/BattleSetup.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/text/TextArea.h"

namespace {

using battle::screen::DrawPlateNameWork;
using battle::screen::kPlateNameWorkH;
using battle::screen::kPlateNameWorkW;

// Two five-byte halves (two kanji and a half-width kana each): 10 cells, 160 pixels wide in
// the large size; drawn centred, the ink stands inside the surface with room on every side,
// at least 24 pixels high and 140 wide, its middle near the surface's.
TEST(PlateName, TheLongestUnitNameFillsTheWorkSurfaceInTheLargeFont) {
    std::ifstream in(std::string(VEXOR_SAMPLE_DATA_DIR) + "/Font/F_FONTJ.bin", std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(file.empty()) << "the sample font";
    ASSERT_TRUE(LoadBitmapFontFromBytes(file));
    BattleUnitEntry entry{};
    std::memcpy(entry.familyName, "\x96\xB6\x93\x87\xB1", 5);  // 霧島ｱ
    std::memcpy(entry.givenName, "\x8F\x40\x8F\x40\xB7", 5);   // 宗宗ｷ
    const char* name = FormatBattleUnitName(entry);
    ASSERT_EQ(std::strlen(name), 10u);
    CVexorSurface work;
    ASSERT_TRUE(work.Create(kPlateNameWorkW, kPlateNameWorkH, &zngl::GetDefaultAllocator()));
    work.Clear();
    DrawPlateNameWork(work, name);
    int left = kPlateNameWorkW, right = -1, top = kPlateNameWorkH, bottom = -1;
    for (int32_t y = 0; y < kPlateNameWorkH; ++y)
        for (int32_t x = 0; x < kPlateNameWorkW; ++x)
            if (*work.PixelAt(x, y) >> 24 != 0) {
                left = std::min(left, static_cast<int>(x));
                right = std::max(right, static_cast<int>(x));
                top = std::min(top, static_cast<int>(y));
                bottom = std::max(bottom, static_cast<int>(y));
            }
    UnloadBitmapFont();
    ASSERT_GE(right, 0) << "the name is drawn";
    EXPECT_GT(left, 0);
    EXPECT_LT(right, kPlateNameWorkW - 1);
    EXPECT_GT(top, 0);
    EXPECT_LT(bottom, kPlateNameWorkH - 1);
    EXPECT_GE(bottom - top + 1, 24) << "the large size";
    EXPECT_GE(right - left + 1, 140) << "the large size";
    EXPECT_NEAR((left + right) / 2, kPlateNameWorkW / 2, 8) << "centred across";
    EXPECT_NEAR((top + bottom) / 2, kPlateNameWorkH / 2, 6) << "centred down";
}

}  // namespace
