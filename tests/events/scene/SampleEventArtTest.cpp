// The sample data's event pictures read back the way the scene reads them: the map's
// land, its markers and city areas, the map animations at their kinds' sizes, the
// result window's background and every kind picture of the program's table.
#include <gtest/gtest.h>

#include <map>

#include "engine/MemoryAllocator.h"
#include "events/scene/EventMapState.h"
#include "events/scene/ResultWindow.h"
#include "events/scene/SceneTables.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/KindPicture.h"
#include "graphics/resources/ResourceFormats.h"
#include "graphics/resources/ResourceStream.h"
#include "graphics/resources/TextureLoader.h"
#include "tests/graphics/test_resources_fixture.h"
#include "tools/resources/SampleEventPictures.h"
#include "tools/resources/SampleImageTable.h"
#include "tools/resources/SamplePictures.h"

namespace {

TEST(EventMapTables, EveryCitysPlaceLiesInsideItsArea) {
    for (int c = 0; c < kMapCityCount; ++c) {
        const MapRect& r = kMapCityRects[c];
        const MapPlace& p = kMapPlaces[c];
        EXPECT_TRUE(p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h) << "city " << c;
        EXPECT_LE(r.x + r.w, kEventMapWidth) << "city " << c;
        EXPECT_LE(r.y + r.h, kEventMapHeight) << "city " << c;
    }
    for (int p = kMapCityCount; p < kMapPlaceCount; ++p) {
        EXPECT_TRUE(kMapPlaces[p].x >= 0 && kMapPlaces[p].x < kEventMapWidth && kMapPlaces[p].y >= 0 &&
                    kMapPlaces[p].y < kEventMapHeight)
            << "place " << p;
        EXPECT_NE(kMapPlaces[p].name[0], 0) << "place " << p;
    }
}

TEST(SampleEventArt, TheLandShowsEveryCityOverTheSea) {
    const restools::Image land = restools::DrawEventMapLand();
    ASSERT_EQ(land.width, static_cast<uint32_t>(kEventMapWidth));
    ASSERT_EQ(land.height, static_cast<uint32_t>(kEventMapHeight));
    const uint32_t sea = land.At(2, 2);
    for (int c = 0; c < kMapCityCount; ++c) {
        const MapRect& r = kMapCityRects[c];
        const uint32_t inside = land.At(static_cast<uint32_t>(r.x + r.w / 2), static_cast<uint32_t>(r.y + r.h - r.h / 4));
        EXPECT_NE(inside & 0xFFFFFF, sea & 0xFFFFFF) << "city " << c;
        // The city's area picture is light grey inside and clear at its corner.
        const restools::Image area = restools::DrawEventMapCity(c);
        ASSERT_EQ(area.width, static_cast<uint32_t>(r.w));
        ASSERT_EQ(area.height, static_cast<uint32_t>(r.h));
        EXPECT_EQ(area.At(0, 0) >> 24, 0u) << "city " << c;
        const uint32_t mid = area.At(area.width / 2, area.height / 2);
        EXPECT_EQ(mid >> 24, 0xFFu);
        EXPECT_GE(mid & 0xFF, 0xC0u);
        EXPECT_EQ(mid & 0xFF, mid >> 8 & 0xFF);  // grey: the tint gives it its colour
    }
}

// The event scene's sets (in their sample resources, with a directory of their own) and
// its picture resources, built once for the suite.
class SampleEventResources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::map<int32_t, restools::Bytes> resources = restools::MakeSampleEventPictures(KindPictureTable());
        std::vector<restools::SampleImageSet> sets;
        restools::AddEventScenePictures(sets);
        std::vector<restools::ImageSetDirRecord> dir;
        for (const restools::SampleImageSet& set : sets) {
            const int32_t res = restools::SampleImageSetResource(set.setId);
            ASSERT_GE(res, 0) << "set " << set.setId;
            resources[res] = restools::BuildImageSet(set.pictures, set.firstImageId);
            dir.push_back({set.setId, static_cast<uint32_t>(res), set.firstImageId, static_cast<uint32_t>(set.pictures.size())});
        }
        resources[vxfmt::kImageSetDirectoryResource] = restools::BuildImageSetDirectory(dir);
        folder = new ResourceFolder;
        ASSERT_TRUE(folder->Start(resources));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static ResourceFolder* folder;
};
ResourceFolder* SampleEventResources::folder = nullptr;

TEST_F(SampleEventResources, TheScenesPicturesAreThereAtTheirSizes) {
    // The land, preloaded as the map view reads it.
    CArchiveInputStream land;
    ASSERT_TRUE(land.OpenPreloaded(kEventMapImage));
    EXPECT_EQ(land.GetSize(), uint64_t{kEventMapWidth} * kEventMapHeight * 4);
    // Set 140: the marker base, the strip and the city areas.
    ASSERT_EQ(LoadImageSet(kEventMapImageSet), 1);
    VxRect r{};
    ASSERT_NE(GetImageSurface(kMarkerBaseImage, &r), nullptr);
    EXPECT_EQ(r.w, kMarkerBaseWidth);
    EXPECT_EQ(r.h, kMarkerBaseHeight);
    ASSERT_NE(GetImageSurface(kMarkerStripImage, &r), nullptr);
    EXPECT_EQ(r.w, kMarkerFrameWidth * kMarkerFrames);
    EXPECT_EQ(r.h, kMarkerFrameHeight);
    for (int c = 0; c < kMapCityCount; ++c) {
        ASSERT_NE(GetImageSurface(kFirstMapCityImage + c, &r), nullptr) << "city " << c;
        EXPECT_EQ(r.w, kMapCityRects[c].w);
        EXPECT_EQ(r.h, kMapCityRects[c].h);
    }
    ReleaseImageSet(kEventMapImageSet);
    // Set 141: every image of every animation kind at the kind's size.
    ASSERT_EQ(LoadImageSet(kMapAnimationImageSet), 1);
    for (int k = 0; k < kMapAnimationKinds; ++k) {
        const MapAnimationKind& kind = kMapAnimationKindTable[k];
        for (int32_t id = kind.runFirst; id <= kind.runLast; ++id) {
            CVexorSurface* s = GetImageSurface(id, &r);
            ASSERT_NE(s, nullptr) << "kind " << k << " image " << id;
            EXPECT_EQ(r.w, kind.width) << "image " << id;
            EXPECT_EQ(r.h, kind.height) << "image " << id;
        }
    }
    ReleaseImageSet(kMapAnimationImageSet);
    // The result window's background at the window's size.
    CVexorSurface* bg = nullptr;
    ASSERT_EQ(LoadSurfaceFromResource(kResultBackground, &bg, &zngl::GetDefaultAllocator()), 1);
    EXPECT_EQ(bg->width, kResultWindowWidth);
    EXPECT_EQ(bg->height, kResultWindowHeight);
    DeleteSurface(bg);
}

TEST_F(SampleEventResources, EveryKindPictureLoads) {
    int loaded = 0;
    for (const KindPictureRow& row : KindPictureTable())
        for (int32_t picture = row.firstPicture; picture <= row.lastPicture; ++picture) {
            CVexorSurface* s = nullptr;
            ASSERT_EQ(LoadKindPicture(nullptr, picture, &s), 1) << "picture " << picture;
            if (IsOfficerPicture(picture) && OfficerPictureOf(picture).officer >= 0) {
                EXPECT_EQ(s->width, 360) << "picture " << picture;
                EXPECT_EQ(s->height, 432) << "picture " << picture;
            } else if (picture < 60) {
                EXPECT_EQ(s->width, 1280) << "picture " << picture;
                EXPECT_EQ(s->height, 720) << "picture " << picture;
            }
            DeleteSurface(s);
            ++loaded;
        }
    EXPECT_EQ(loaded, 3 + 4 + 43);
    // A number outside the table has no picture.
    CVexorSurface* none = nullptr;
    EXPECT_EQ(LoadKindPicture(nullptr, 100, &none), 0);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
