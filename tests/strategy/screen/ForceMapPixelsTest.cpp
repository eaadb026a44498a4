// The pixels a force map builds in Setup: the land scaled into the map and each territory's
// mask scaled to its rectangle, compared with the pictures built directly from the
// resources, on a first map and on the maps built after it.
#include <cstring>

#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "strategy/screen/ForceMapGeometry.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "ui/widgets/pictures/WidgetImages.h"

namespace {

struct DisplaySize {
    int32_t w;
    int32_t h;
};

class ForceMapPixelsTest : public MainScreenWorld, public ::testing::WithParamInterface<DisplaySize> {
protected:
    ForceMapPixelsTest() : MainScreenWorld(GetParam().w, GetParam().h) {}

    // The land picture scaled to w x h, straight from the resource.
    static bool ExpectedLand(int32_t w, int32_t h, CVexorSurface& out) {
        std::vector<uint8_t> raw;
        const CResourceArchiveManager* archives = GetResourceArchiveManager();
        if (!archives || !archives->ReadResource(kLandResource, raw)) return false;
        if (raw.size() != std::size_t{kLandWidth} * kLandHeight * 4) return false;
        CVexorSurface land;
        if (!land.Create(kLandWidth, kLandHeight, &zngl::GetDefaultAllocator())) return false;
        for (int32_t y = 0; y < kLandHeight; ++y)
            std::memcpy(land.PixelAt(0, y), raw.data() + std::size_t{static_cast<uint32_t>(y)} * kLandWidth * 4,
                        std::size_t{kLandWidth} * 4);
        if (!out.Create(w, h, &zngl::GetDefaultAllocator())) return false;
        out.CopyScaled({0, 0, w, h}, &land, {0, 0, kLandWidth, kLandHeight});
        return true;
    }
    // A city's mask scaled to w x h over a clear surface (the mask's set must be held).
    static bool ExpectedTerritory(int32_t city, int32_t w, int32_t h, CVexorSurface& out) {
        VxRect src;
        CVexorSurface* mask = FindWidgetImage(kImageMaskFirst + city, &src);
        if (!mask || !out.Create(w, h, &zngl::GetDefaultAllocator())) return false;
        out.BlendScaled({0, 0, w, h}, mask, src, 255);
        return true;
    }
    // The first row (or -1) where the two surfaces' visible pixels differ.
    static int32_t FirstDifferentRow(const CVexorSurface& a, const CVexorSurface& b) {
        for (int32_t y = 0; y < a.height; ++y)
            if (std::memcmp(a.PixelAt(0, y), b.PixelAt(0, y), std::size_t{static_cast<uint32_t>(a.width)} * 4) != 0)
                return y;
        return -1;
    }
    void ExpectPixelsFromTheResources(const CForceMap& m, const char* which) {
        const CVexorSurface* land = m.MapSurface();
        ASSERT_NE(land, nullptr) << which;
        ASSERT_TRUE(m.HasLand()) << which;
        EXPECT_EQ(land->width, m.MapRect().w) << which;
        EXPECT_EQ(land->height, m.MapRect().h) << which;
        CVexorSurface expected;
        ASSERT_TRUE(ExpectedLand(land->width, land->height, expected)) << which;
        EXPECT_EQ(FirstDifferentRow(*land, expected), -1) << which << ": the land";
        // The masks' set, held as the map holds it while it builds.
        LoadImageSet(kImageSetForceMap);
        for (int32_t c = 0; c < 40; ++c) {
            const CVexorSurface* t = m.TerritorySurface(c);
            ASSERT_NE(t, nullptr) << which << ", city " << c;
            CVexorSurface mask;
            ASSERT_TRUE(ExpectedTerritory(c, t->width, t->height, mask)) << which << ", city " << c;
            EXPECT_EQ(FirstDifferentRow(*t, mask), -1) << which << ": the territory of city " << c;
        }
        ReleaseImageSet(kImageSetForceMap);
    }
};

TEST_P(ForceMapPixelsTest, EveryMapHoldsTheLandAndMasksAsScaledFromTheResources) {
    ExpectPixelsFromTheResources(OpenMap(3), "the first map");
    // Maps built after it, on another city and after the first is gone, draw the same.
    map.reset();
    ExpectPixelsFromTheResources(OpenMap(7), "the second map");
    ExpectPixelsFromTheResources(OpenMap(3), "the third map");
}

TEST_P(ForceMapPixelsTest, ArchivesWithoutTheLandGiveTheStandInAfterAMapThatHadIt) {
    ASSERT_TRUE(OpenMap(3).HasLand());
    map.reset();
    std::map<int32_t, restools::Bytes> resources = ScreenResources();
    ASSERT_EQ(resources.erase(kLandResource), 1u);
    ShutdownImageSetManager();
    ASSERT_TRUE(folder.Start(resources));
    const CForceMap& m = OpenMap(3);
    EXPECT_FALSE(m.HasLand());
    const CVexorSurface* land = m.MapSurface();
    ASSERT_NE(land, nullptr);
    for (const VxPoint p : {VxPoint{0, 0}, VxPoint{land->width / 2, land->height / 2}, VxPoint{land->width - 1, land->height - 1}})
        EXPECT_EQ(*land->PixelAt(p.x, p.y), 0xFF141A24u) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ForceMapPixelsTest,
                         ::testing::Values(DisplaySize{1024, 576}, DisplaySize{1920, 1200}, DisplaySize{1280, 720}),
                         [](const ::testing::TestParamInfo<DisplaySize>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
