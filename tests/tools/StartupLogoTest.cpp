// The title's logo in the sample data (set 197, image 3622): the game's name, drawn from the
// outline font the bitmap font is rasterised from, lies inside the gold disc and has
// smooth, anti-aliased edges.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "tools/resources/SamplePictures.h"
#include "tools/resources/TrueTypeLettering.h"

namespace {

restools::Image Logo(const restools::LetteringPainter& lettering) {
    std::vector<restools::SampleImageSet> sets;
    restools::AddStartupImageSets(sets, {}, lettering);
    for (const restools::SampleImageSet& s : sets)
        if (s.setId == 197 && s.firstImageId <= 3622 && 3622 - s.firstImageId < s.pictures.size())
            return s.pictures[3622 - s.firstImageId];
    return {};
}

double Distance(uint32_t x, uint32_t y) {
    return std::hypot(x + 0.5 - restools::kSampleLogoCentreX, y + 0.5 - restools::kSampleLogoCentreY);
}

uint32_t Luminance(uint32_t p) { return ((p >> 16 & 0xFF) * 3 + (p >> 8 & 0xFF) * 6 + (p & 0xFF)) / 10; }

class StartupLogo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        face = new restools::TrueTypeFace(VEXOR_FONT_SOURCE);
        ASSERT_TRUE(face->IsOpen()) << VEXOR_FONT_SOURCE;
        named = new restools::Image(Logo([](const char* sjis, uint32_t px) { return face->RenderWord(sjis, px); }));
        // The same picture without its name: the lettering gives nothing and there is no
        // bitmap font to stand in.
        bare = new restools::Image(Logo([](const char*, uint32_t) { return restools::Image{}; }));
    }
    static void TearDownTestSuite() {
        delete named;
        delete bare;
        delete face;
        named = bare = nullptr;
        face = nullptr;
    }
    static restools::TrueTypeFace* face;
    static restools::Image* named;
    static restools::Image* bare;
};
restools::TrueTypeFace* StartupLogo::face = nullptr;
restools::Image* StartupLogo::named = nullptr;
restools::Image* StartupLogo::bare = nullptr;

TEST_F(StartupLogo, NameLiesInsideTheInnerRing) {
    ASSERT_EQ(named->width, 652u);
    ASSERT_EQ(named->height, 384u);
    ASSERT_EQ(bare->pixels.size(), named->pixels.size());
    const double outer = restools::kSampleLogoDiscRadius + 7;  // the ring and its beads
    const double inner = restools::kSampleLogoDiscRadius - 10;
    uint32_t lettering = 0, outside = 0, overRing = 0;
    int32_t left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
    for (uint32_t y = 0; y < named->height; ++y)
        for (uint32_t x = 0; x < named->width; ++x) {
            const uint32_t p = named->At(x, y);
            if (Distance(x, y) >= outer && (p >> 24) != 0) ++outside;
            if (p == bare->At(x, y)) continue;
            ++lettering;
            if (Distance(x, y) >= inner) ++overRing;
            left = std::min(left, static_cast<int32_t>(x)), right = std::max(right, static_cast<int32_t>(x));
            top = std::min(top, static_cast<int32_t>(y)), bottom = std::max(bottom, static_cast<int32_t>(y));
        }
    EXPECT_EQ(outside, 0u) << "pixels drawn beyond the ring";
    EXPECT_EQ(overRing, 0u) << "lettering pixels on or beyond the inner ring";
    // The name is drawn, large: most of the disc's width and a title's height.
    EXPECT_GT(lettering, 4000u);
    EXPECT_GE(right - left + 1, 200);
    EXPECT_GE(bottom - top + 1, 48);
    EXPECT_LE(bottom - top + 1, 72);
}

TEST_F(StartupLogo, NameHasSmoothAntiAliasedEdges) {
    // The letters' fill is light (parchment to light gold), their edge dark gold: a pixel
    // between the two, or one only partly covering the disc's tint, is an anti-aliased edge.
    uint32_t light = 0, between = 0, partial = 0;
    int32_t top = INT32_MAX, bottom = -1;
    for (uint32_t y = 0; y < named->height; ++y)
        for (uint32_t x = 0; x < named->width; ++x) {
            const uint32_t p = named->At(x, y);
            if (p == bare->At(x, y)) continue;
            const uint32_t a = p >> 24, l = Luminance(p);
            if (a < 255) ++partial;
            if (l >= 200) ++light;
            else if (l > 110) ++between;
            top = std::min(top, static_cast<int32_t>(y)), bottom = std::max(bottom, static_cast<int32_t>(y));
        }
    EXPECT_GT(light, 2000u);
    EXPECT_GT(between, 0u) << "no edge pixels between the fill and the edge colour";
    EXPECT_GT(partial, 0u) << "no partly transparent edge pixels";
    // The first letter's slanted side runs as a slant down the middle half of the word: its
    // leftmost pixel moves every few rows, not in the long steps of a small word scaled up.
    ASSERT_GT(bottom - top, 40);
    int32_t run = 0, longest = 0, previous = -1;
    for (int32_t y = top + (bottom - top) / 4; y <= bottom - (bottom - top) / 4; ++y) {
        int32_t left = -1;
        for (uint32_t x = 0; x < named->width && left < 0; ++x)
            if (named->At(x, static_cast<uint32_t>(y)) != bare->At(x, static_cast<uint32_t>(y))) left = static_cast<int32_t>(x);
        run = left == previous ? run + 1 : 1;
        longest = std::max(longest, run);
        previous = left;
    }
    EXPECT_LE(longest, 8) << "the slanted side stands still for " << longest << " rows";
}

}  // namespace
