// The check the battle art's tests make of every picture a screen reads: it resolves only while
// its image set is held, at its size.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "graphics/resources/ImageSet.h"
#include "tests/graphics/test_resources_fixture.h"
#include "tools/resources/SamplePictures.h"

// Image `id` of set `set`: absent before the set is loaded, w x h while it is held (0 x 0: any
// size above 1 x 1), absent again once it is released.
inline void ExpectPictureWhileSetHeld(int32_t set, uint32_t id, int32_t w, int32_t h) {
    SCOPED_TRACE(id);
    VxRect r;
    EXPECT_EQ(GetImageSurface(static_cast<int32_t>(id), &r), nullptr) << "not loaded before its set";
    ASSERT_EQ(LoadImageSet(set), 1) << "set " << set;
    ASSERT_NE(GetImageSurface(static_cast<int32_t>(id), &r), nullptr);
    if (w) {
        EXPECT_EQ(r.w, w);
        EXPECT_EQ(r.h, h);
    } else {
        EXPECT_GT(r.w * r.h, 1);
    }
    ReleaseImageSet(set);
    EXPECT_EQ(GetImageSurface(static_cast<int32_t>(id), &r), nullptr) << "gone with its set";
}

// A run of ids of one set at one size (w 0: any size above 1 x 1), each checked as above.
struct HeldPictureRun {
    int32_t set;
    uint32_t first, last;
    int32_t w, h;
};
inline void ExpectRunsWhileSetHeld(std::span<const HeldPictureRun> runs) {
    for (const HeldPictureRun& r : runs)
        for (uint32_t id = r.first; id <= r.last; ++id) {
            ExpectPictureWhileSetHeld(r.set, id, r.w, r.h);
            if (::testing::Test::HasFatalFailure()) return;
        }
}

// The sets at their sample resources and their directory, as a data folder holds them.
inline std::map<int32_t, restools::Bytes> ImageSetResources(const std::vector<restools::SampleImageSet>& sets) {
    std::map<int32_t, restools::Bytes> resources;
    std::vector<restools::ImageSetDirRecord> directory;
    for (const restools::SampleImageSet& s : sets) {
        const int32_t res = restools::SampleImageSetResource(s.setId);
        EXPECT_GE(res, 0) << s.setId;
        resources[res] = restools::BuildImageSet(s.pictures, s.firstImageId);
        directory.push_back({s.setId, static_cast<uint32_t>(res), s.firstImageId, static_cast<uint32_t>(s.pictures.size())});
    }
    resources[vxfmt::kImageSetDirectoryResource] = restools::BuildImageSetDirectory(directory);
    return resources;
}

// Starts a data folder holding the sets at their sample resources and their directory.
inline bool StartFolderWithSets(ResourceFolder& folder, const std::vector<restools::SampleImageSet>& sets) {
    return folder.Start(ImageSetResources(sets));
}
