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
#include "strategy/screen/CityGeometry.h"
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

TEST(EventMapTables, TheSampleWorldsCastleSitesLieInTheirCitiesRectangles) {
    // The sample world's cities stand at the force map's castle sites.
    const MapTransform& t = kEventMapFromForceMap;
    for (int c = 0; c < kMapCityCount; ++c) {
        const citygeo::CityPlace& g = citygeo::kCityPlaces[static_cast<std::size_t>(c)];
        const int32_t x = static_cast<int32_t>(t.scaleX * static_cast<float>(g.ax) + t.offsetX);
        const int32_t y = static_cast<int32_t>(t.scaleY * static_cast<float>(g.ay) + t.offsetY);
        const MapRect& r = kMapCityRects[c];
        EXPECT_TRUE(x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) << "city " << c << " at " << x << "," << y;
    }
}

TEST(SampleEventArt, EveryCitysAreaHoldsItsPlaceOnLand) {
    const restools::Image land = restools::DrawEventMapLand();
    ASSERT_EQ(land.width, static_cast<uint32_t>(kEventMapWidth));
    ASSERT_EQ(land.height, static_cast<uint32_t>(kEventMapHeight));
    // The sea is blue; the land, its rims and marks are warm (more red than blue).
    const auto isSea = [](uint32_t px) { return (px & 0xFF) > (px >> 16 & 0xFF); };
    ASSERT_TRUE(isSea(land.At(2, 2)));
    for (int c = 0; c < kMapCityCount; ++c) {
        const MapRect& r = kMapCityRects[c];
        const restools::Image area = restools::DrawEventMapCity(c);
        ASSERT_EQ(area.width, static_cast<uint32_t>(r.w));
        ASSERT_EQ(area.height, static_cast<uint32_t>(r.h));
        // The city's place lies in its area, and the area is light grey there.
        const uint32_t at = area.At(static_cast<uint32_t>(kMapPlaces[c].x - r.x), static_cast<uint32_t>(kMapPlaces[c].y - r.y));
        EXPECT_EQ(at >> 24, 0xFFu) << "city " << c;
        EXPECT_EQ(at & 0xFF, at >> 8 & 0xFF) << "city " << c;  // grey: the tint gives it its colour
        // Every point of the area is land on the map; the area is clear where the map has sea.
        int inside = 0;
        for (uint32_t y = 0; y < area.height; ++y)
            for (uint32_t x = 0; x < area.width; ++x) {
                const bool shown = (area.At(x, y) >> 24) != 0;
                if (shown) ++inside;
                if (shown && isSea(land.At(static_cast<uint32_t>(r.x) + x, static_cast<uint32_t>(r.y) + y))) {
                    ADD_FAILURE() << "city " << c << " covers the sea at " << x << "," << y;
                    return;
                }
            }
        EXPECT_GT(inside, r.w * r.h / 10) << "city " << c;
    }
    // The further places lie on land (not the sea's colour).
    for (int p = kMapCityCount; p < kMapPlaceCount; ++p)
        EXPECT_FALSE(isSea(land.At(static_cast<uint32_t>(kMapPlaces[p].x), static_cast<uint32_t>(kMapPlaces[p].y + 7))))
            << "place " << p;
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
            } else if (picture < 60 || picture == 86 || picture == 103 || picture == 104) {
                // The map pictures and the talent screens' backdrops.
                EXPECT_EQ(s->width, 1280) << "picture " << picture;
                EXPECT_EQ(s->height, 720) << "picture " << picture;
            }
            DeleteSurface(s);
            ++loaded;
        }
    EXPECT_EQ(loaded, 3 + 4 + 1 + 2 + 43);
    // A number outside the table has no picture.
    CVexorSurface* none = nullptr;
    EXPECT_EQ(LoadKindPicture(nullptr, 100, &none), 0);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
