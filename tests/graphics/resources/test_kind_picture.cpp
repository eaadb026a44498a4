// Kind pictures: the table from picture numbers to resources, and loading one into a
// surface of its own size.
#include <gtest/gtest.h>

#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/KindPicture.h"
#include "graphics/resources/TextureLoader.h"
#include "tests/graphics/test_resources_fixture.h"

namespace {

TEST(KindPictureTable, RowsAscendAndNoTwoShareANumber) {
    const auto rows = KindPictureTable();
    ASSERT_FALSE(rows.empty());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_LE(rows[i].firstPicture, rows[i].lastPicture);
        if (i > 0) {
            EXPECT_GT(rows[i].firstPicture, rows[i - 1].lastPicture);
        }
    }
    EXPECT_EQ(KindPictureResource(60), 1603);
    EXPECT_EQ(KindPictureResource(171), KindPictureResource(138) + (171 - 138));
    EXPECT_EQ(KindPictureResource(0), -1);
    EXPECT_EQ(KindPictureResource(-1), -1);
    EXPECT_EQ(KindPictureResource(181), -1);
}

TEST(KindPictureLoad, FreshExistingDamagedAndMissing) {
    ResourceFolder folder;
    std::map<int32_t, restools::Bytes> resources;
    resources[1603] = restools::BuildTextureContainer(std::vector<restools::Image>{restools::Image(8, 6, 0xFF203040u)});
    resources[1604] = restools::Bytes{1, 2, 3};  // damaged
    resources[vxfmt::kImageSetDirectoryResource] = restools::BuildImageSetDirectory({});
    ASSERT_TRUE(folder.Start(resources));
    zngl::IMemoryAllocator& alloc = zngl::GetDefaultAllocator();

    CVexorSurface* s = nullptr;
    ASSERT_EQ(LoadKindPicture(&alloc, 60, &s), 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 8);
    EXPECT_EQ(s->height, 6);
    EXPECT_EQ(*s->PixelAt(7, 5), 0xFF203040u);
    // A surface of another size is made again at the picture's size.
    CVexorSurface* small = nullptr;
    ASSERT_EQ(LoadSurfaceFromResource(1603, &small, &alloc, 2, 2), 1);
    ASSERT_EQ(LoadKindPicture(&alloc, 60, &small), 1);
    EXPECT_EQ(small->width, 8);
    EXPECT_EQ(small->height, 6);
    EXPECT_EQ(*small->PixelAt(4, 3), 0xFF203040u);
    // One of the same size is drawn over in place.
    CVexorSurface* kept = s;
    kept->Clear();
    ASSERT_EQ(LoadKindPicture(nullptr, 60, &s), 1);
    EXPECT_EQ(s, kept);
    EXPECT_EQ(*s->PixelAt(0, 0), 0xFF203040u);
    // Damaged, absent and numbers without a row leave the holder as it was.
    EXPECT_EQ(LoadKindPicture(&alloc, 61, &s), 0);
    EXPECT_EQ(LoadKindPicture(&alloc, 62, &s), 0);
    EXPECT_EQ(LoadKindPicture(&alloc, 5, &s), 0);
    EXPECT_EQ(s, kept);
    EXPECT_EQ(LoadKindPicture(&alloc, 60, nullptr), 0);
    DeleteSurface(s);
    DeleteSurface(small);
}

}  // namespace
