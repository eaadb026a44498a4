// The city panel's pictures as the sample data draws them: the technologies' command
// button, which the panel shows without a caption of its own, carries its word in every
// look; the officers' button (captioned by the panel) stays a plain plate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/resources/SamplePictures.h"
#include "tools/resources/details/CityPanelPictures.h"

namespace {

constexpr uint32_t kInk = 0xFF00FF00u;

const restools::Image* Picture(const std::vector<restools::SampleImageSet>& sets, uint32_t setId, uint32_t id) {
    for (const restools::SampleImageSet& s : sets)
        if (s.setId == setId && id >= s.firstImageId && id - s.firstImageId < s.pictures.size())
            return &s.pictures[id - s.firstImageId];
    return nullptr;
}

int InkPixels(const restools::Image& img) {
    int n = 0;
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) n += img.At(x, y) == kInk;
    return n;
}

std::vector<restools::SampleImageSet> CityPanelSets(const restools::WordPainter& painter) {
    std::vector<restools::SampleImageSet> sets{{85, restools::kPanelButtonFirst, {}}, {170, 3020, {}}};
    restools::AddCityPanelPictures(sets, painter);
    return sets;
}

TEST(CityPanelPictures, TheTechnologiesButtonCarriesItsCaptionInEveryLook) {
    // A painter that writes every word as a block of ink in the middle of the picture, and
    // notes the words it was given.
    std::vector<std::string> words;
    const restools::WordPainter painter = [&words](restools::Image& img, const char* sjis, uint32_t) {
        words.emplace_back(sjis);
        for (uint32_t y = 10; y < 26 && y < img.height; ++y)
            for (uint32_t x = 16; x < 48 && x < img.width; ++x) img.At(x, y) = kInk;
    };
    const std::vector<restools::SampleImageSet> sets = CityPanelSets(painter);
    for (uint32_t look = 0; look < 4; ++look) {
        const restools::Image* button = Picture(sets, 170, restools::kTechnologyButtonFirst + look);
        ASSERT_NE(button, nullptr) << look;
        EXPECT_EQ(button->width, 64u) << look;
        EXPECT_EQ(button->height, 36u) << look;
        EXPECT_GT(InkPixels(*button), 300) << look;
        const restools::Image* officers = Picture(sets, 85, restools::kPanelButtonFirst + look);
        ASSERT_NE(officers, nullptr) << look;
        EXPECT_EQ(InkPixels(*officers), 0) << look;
    }
    EXPECT_EQ(std::count(words.begin(), words.end(), std::string("\x8B\x5A\x8F\x70")), 4);  // 技術
}

}  // namespace
