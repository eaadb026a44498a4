// The deployment scene's pictures in the sample data: every id the scene reads resolves at
// its size while its set is held, the marker frames take the pointer anywhere inside and show
// their side and look, and the gauge's digits and the frames are drawn where they are read.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "graphics/resources/ImageSet.h"
#include "tests/tools/battle-art/HeldPictureCheck.h"
#include "tools/resources/SampleImageTable.h"
#include "tools/resources/SamplePictures.h"
#include "tools/resources/battle/DeploymentArt.h"

// A namespace of its own: the unity build puts this file beside others with helpers of these names.
namespace deploymentart {

using restools::Image;

const std::vector<restools::SampleImageSet>& DeploymentSets() {
    static const std::vector<restools::SampleImageSet> sets = [] {
        std::vector<restools::SampleImageSet> s;
        restools::AddDeploymentImageSets(s, {});
        return s;
    }();
    return sets;
}

const Image& Picture(uint32_t id) {
    for (const restools::SampleImageSet& s : DeploymentSets())
        if (id >= s.firstImageId && id - s.firstImageId < s.pictures.size()) return s.pictures[id - s.firstImageId];
    static const Image none(1, 1, 0);
    ADD_FAILURE() << "no set holds " << id;
    return none;
}

uint32_t Alpha(uint32_t c) { return c >> 24; }
int Red(uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int Green(uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

// A data folder with only the deployment scene's sets and their directory.
class DeploymentImageSets : public ::testing::Test {
protected:
    DeploymentImageSets() { EXPECT_TRUE(StartFolderWithSets(folder, DeploymentSets())); }
    ResourceFolder folder;
};

TEST_F(DeploymentImageSets, EveryPictureTheSceneReadsResolvesAtItsSizeWhileItsSetIsHeld) {
    const HeldPictureRun runs[] = {
        {189, 3450, 3458, 16, 16}, {190, 3459, 3461, 12, 36}, {191, 3462, 3464, 12, 36},
        {192, 3465, 3473, 10, 10}, {193, 3474, 3482, 10, 10},
        {194, 3483, 3484, 38, 10}, {194, 3487, 3487, 60, 20}, {194, 3488, 3488, 80, 14},
        {194, 3489, 3490, 32, 32}, {194, 3491, 3492, 72, 38}, {194, 3493, 3494, 32, 32}, {194, 3495, 3496, 72, 38},
        {194, 3497, 3498, 32, 32}, {194, 3499, 3502, 72, 38}, {194, 3503, 3507, 32, 32},
        {194, 3508, 3513, 72, 64}, {194, 3517, 3527, 72, 64}, {194, 3528, 3528, 160, 32},
    };
    ExpectRunsWhileSetHeld(runs);
}

// The alpha hit test finds a marker anywhere inside its frame; the ring shows the side (own
// blue, other red, no side grey) and the hovered look is gold.
TEST(DeploymentArt, MarkerFramesTakeThePointerInsideAndShowSideAndLook) {
    enum Hue { Own, Other, NoSide, Gold };
    struct Frame {
        uint32_t id;
        Hue ring;
    } frames[] = {
        {3508, Gold}, {3509, Own}, {3510, Other}, {3511, Gold}, {3512, Own}, {3513, Other}, {3517, NoSide}, {3518, NoSide},
        {3519, Gold}, {3520, Own}, {3521, Other}, {3522, Gold}, {3523, Own}, {3524, Other}, {3525, Gold}, {3526, Own},
        {3527, Other},
    };
    for (const Frame& f : frames) {
        const Image& img = Picture(f.id);
        ASSERT_EQ(img.width, 72u) << f.id;
        ASSERT_EQ(img.height, 64u) << f.id;
        for (uint32_t y = 16; y < 56; ++y)
            for (uint32_t x = 16; x < 56; ++x) ASSERT_GT(Alpha(img.At(x, y)), 0u) << f.id << " at " << x << "," << y;
        const uint32_t c = img.At(3, 32);  // the ring on the left edge half-way down
        ASSERT_EQ(Alpha(c), 255u) << f.id;
        const int r = Red(c), g = Green(c), b = Blue(c);
        switch (f.ring) {
            case Own: EXPECT_GT(b, r + 60) << f.id; break;
            case Other: EXPECT_GT(r, b + 60) << f.id; break;
            case NoSide: EXPECT_LT(std::abs(r - b), 24) << f.id; break;
            case Gold: EXPECT_TRUE(r > b + 80 && g > b + 40) << f.id; break;
        }
    }
    // The variants differ from each other: the camps' pennant sides, the doubled rings.
    EXPECT_NE(Picture(3509).pixels, Picture(3512).pixels);
    EXPECT_NE(Picture(3520).pixels, Picture(3523).pixels);
    EXPECT_NE(Picture(3517).pixels, Picture(3518).pixels);
    EXPECT_NE(Picture(3520).pixels, Picture(3526).pixels) << "posts and keeps have shapes of their own";
}

// Each of the gauge's ten digit cells shows a different light figure; the legend icons and
// the marker images of the two sides differ.
TEST(DeploymentArt, TheDigitCellsDifferAndTheSidesPicturesDiffer) {
    const Image& digits = Picture(restools::kDeployDigits);
    ASSERT_EQ(digits.width, 80u);
    std::set<std::vector<uint32_t>> cells;
    for (uint32_t d = 0; d < 10; ++d) {
        std::vector<uint32_t> cell;
        int light = 0;
        for (uint32_t y = 0; y < 14; ++y)
            for (uint32_t x = 0; x < 8; ++x) {
                const uint32_t c = digits.At(8 * d + x, y);
                cell.push_back(c);
                light += Alpha(c) == 255 && Red(c) > 200;
            }
        EXPECT_GT(light, 4) << "digit " << d;
        EXPECT_TRUE(cells.insert(cell).second) << "digit " << d << " looks like another";
    }
    for (uint32_t own : {3489u, 3491u, 3493u, 3495u, 3497u, 3499u, 3501u, 3503u, 3505u})
        EXPECT_NE(Picture(own).pixels, Picture(own + 1).pixels) << own;
    // The strips leave the gauge's place to the gauge: the band lies behind it, dark.
    for (uint32_t strip : {3491u, 3495u, 3499u, 3501u}) {
        const uint32_t c = Picture(strip).At(40, 16);
        EXPECT_GT(Alpha(c), 100u) << strip;
        EXPECT_LT(Red(c) + Green(c) + Blue(c), 120) << strip;
    }
}

// The map frame shows in the four pixels round the picture: its corner and edge parts are
// opaque there, the gold rim at pixels 1 and 2.
TEST(DeploymentArt, TheMapFramesOuterBandIsOpaqueWithAGoldRim) {
    for (uint32_t id = 3450; id <= 3458; ++id) {
        if (id == 3454) continue;  // the middle lies under the picture
        const Image& part = Picture(id);
        const bool top = id <= 3452, left = id == 3450 || id == 3453 || id == 3456;
        for (uint32_t k = 0; k < part.width && top; ++k)
            for (uint32_t y = 0; y < 4; ++y) EXPECT_EQ(Alpha(part.At(k, y)), 255u) << id;
        for (uint32_t k = 0; k < part.height && left; ++k)
            for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(Alpha(part.At(x, k)), 255u) << id;
    }
    const uint32_t rim = Picture(3451).At(8, 1);
    EXPECT_TRUE(Red(rim) > 180 && Blue(rim) < 120) << "gold";
}

}  // namespace deploymentart
