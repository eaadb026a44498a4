// The delegation menu's picture as the sample data draws it: its size, the four
// captions in their rows, the choice wells and the clear corners.
#include <gtest/gtest.h>

#include <vector>

#include "tools/resources/SamplePictures.h"
#include "tools/resources/battle/BattleImageSets.h"
#include "tools/resources/battle/BattleWindowArt.h"

namespace {

const restools::Image* Picture(const std::vector<restools::SampleImageSet>& sets, uint32_t setId, uint32_t id) {
    for (const restools::SampleImageSet& s : sets)
        if (s.setId == setId && id >= s.firstImageId && id - s.firstImageId < s.pictures.size())
            return &s.pictures[id - s.firstImageId];
    return nullptr;
}

constexpr uint32_t kInkColour = 0xFF00FF00u;

// Pixels in the box that carry the painter's ink.
int InkIn(const restools::Image& img, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
    int n = 0;
    for (uint32_t y = y0; y < y0 + h; ++y)
        for (uint32_t x = x0; x < x0 + w; ++x) {
            const uint32_t p = img.At(x, y);
            n += (p >> 16 & 0xFF) < 100 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) < 100;
        }
    return n;
}

TEST(BattleMenuArt, TheDelegationMenuCarriesItsFourCaptionsInItsRows) {
    // A painter whose every word is a solid block, so a caption shows as ink.
    const restools::WordPainter painter = [](restools::Image& img, const char*, uint32_t) {
        for (uint32_t y = 2; y < 18 && y < img.height; ++y)
            for (uint32_t x = 2; x < 30 && x < img.width; ++x) img.At(x, y) = kInkColour;
    };
    std::vector<restools::SampleImageSet> sets;
    restools::AddBattleImageSets(sets, painter);
    const restools::Image* menu = Picture(sets, 157, restools::kDelegationMenuPicture);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->width, 340u);
    EXPECT_EQ(menu->height, 236u);
    for (uint32_t row = 0; row < 4; ++row) {
        const uint32_t y = 14 + 39 * row;
        EXPECT_GT(InkIn(*menu, 14, y + 4, 114, 28), 50) << row;
        // The well the two choice buttons stand in: opaque and dark.
        const uint32_t well = menu->At(220, y + 18);
        EXPECT_EQ(well >> 24, 255u) << row;
        EXPECT_LT(well & 0xFF, 40u) << row;
    }
    // Between the rows no caption.
    EXPECT_EQ(InkIn(*menu, 14, 14 + 36 + 1, 114, 2), 0);
    EXPECT_EQ(menu->At(0, 0) >> 24, 0u);  // the clipped corner
}

}  // namespace
