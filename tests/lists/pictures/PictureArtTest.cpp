// The sample data carries every picture the picture lists load, each in the set the lists
// hold while they draw it, and the sets stay apart: set 97 covers the picture lists' range
// 1398-1511 and set 99 the balloon's plate, which the balloon still finds.
#include <algorithm>

#include "graphics/resources/ImageSet.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/SamplePictureListArt.h"
#include "tools/resources/SamplePictures.h"

namespace {

class PictureListArt : public WidgetHarness {
protected:
    PictureListArt() { EXPECT_TRUE(folder.Start(Resources())); }
    // Drawn once for the suite: the sample resources take a while.
    static const std::map<int32_t, restools::Bytes>& Resources() {
        static const std::map<int32_t, restools::Bytes> resources = restools::MakeSampleResources();
        return resources;
    }
    ResourceFolder folder;
};

TEST_F(PictureListArt, EveryPictureResolvesWhileItsSetIsHeldAtItsSize) {
    struct Run {
        int32_t set, first, last, w, h;  // w, h 0: any size above 1 x 1
    };
    const Run runs[] = {
        // the buttons' state frames and the frame behind a picture, the list's own frame
        {22, 410, 418, 0, 0}, {23, 419, 427, 0, 0}, {24, 428, 436, 0, 0}, {25, 437, 445, 0, 0},
        {53, 651, 659, 0, 0}, {65, 699, 707, 0, 0},
        // the value band, the badges' frames, the plan card's bar, the parts' name band
        {52, 642, 650, 0, 0}, {38, 542, 550, 0, 0}, {42, 578, 586, 0, 0}, {50, 636, 638, 0, 0}, {69, 726, 734, 0, 0},
        // set 97: cities, facility kinds, marks
        {97, 1398, 1402, 96, 96}, {97, 1403, 1410, 88, 88}, {97, 1477, 1492, 50, 18}, {97, 1505, 1507, 24, 24},
        // the secret plans' cards
        {213, 1555, 1614, 240, 324},
        // the tribe mark, the rank marks, the cards' hover frame, the parts frames
        {186, 3443, 3443, 66, 18}, {113, 1782, 1786, 156, 64}, {114, 1890, 1898, 0, 0},
        {224, 3985, 3993, 0, 0}, {225, 3994, 4002, 0, 0}, {226, 4003, 4011, 0, 0}, {227, 4012, 4020, 0, 0},
        {228, 4021, 4029, 0, 0},
        // the collaboration pictures
        {static_cast<int32_t>(restools::kSampleCollaborationSet), static_cast<int32_t>(restools::kSampleCollaborationBase),
         static_cast<int32_t>(restools::kSampleCollaborationBase + restools::kSampleCollaborationCount - 1), 186, 262},
    };
    for (const Run& r : runs) {
        ASSERT_EQ(LoadImageSet(r.set), 1) << "set " << r.set;
        for (int32_t id = r.first; id <= r.last; ++id) {
            VxRect rect{};
            EXPECT_NE(GetImageSurface(id, &rect), nullptr) << "image " << id;
            if (r.w) {
                EXPECT_EQ(rect.w, r.w) << "image " << id;
                EXPECT_EQ(rect.h, r.h) << "image " << id;
            } else {
                EXPECT_GT(rect.w, 1) << "image " << id;
            }
        }
        ReleaseImageSet(r.set);
        // Released, no other set answers for the run (they are the set's own).
        if (r.set != 97) {
            EXPECT_EQ(GetImageSurface(r.first), nullptr) << "image " << r.first << " after set " << r.set;
        }
    }
}

TEST_F(PictureListArt, EverySetAListHoldsIsThere) {
    for (int32_t set : {65, 53, 22, 23, 24, 25, 26, 38, 42, 52, 79, 213, 50, 113, 114, 186, 224, 225, 226, 227, 228, 69}) {
        EXPECT_EQ(LoadImageSet(set), 1) << "set " << set;
        ReleaseImageSet(set);
    }
}

TEST_F(PictureListArt, Set97CoversThePictureListsRangeAndSet99TheBalloonPlate) {
    const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets();
    const auto find = [&](uint32_t id) {
        return std::find_if(sets.begin(), sets.end(), [&](const restools::SampleImageSet& s) { return s.setId == id; });
    };
    const auto s97 = find(97), s99 = find(99);
    ASSERT_NE(s97, sets.end());
    ASSERT_NE(s99, sets.end());
    EXPECT_EQ(s97->firstImageId, 1398u);
    EXPECT_EQ(s97->firstImageId + s97->pictures.size() - 1, 1511u);
    EXPECT_EQ(s99->firstImageId, 1162u);
    EXPECT_EQ(s99->pictures.size(), 3u);
    // The balloon holds both sets: its plate and its ability icons resolve.
    ASSERT_EQ(LoadImageSet(97), 1);
    ASSERT_EQ(LoadImageSet(99), 1);
    VxRect r{};
    for (int32_t id : {1162, 1163, 1164, 1505, 1506, 1507}) {
        EXPECT_NE(GetImageSurface(id, &r), nullptr) << id;
        EXPECT_GT(r.w, 1) << id;
    }
    ReleaseImageSet(99);
    ReleaseImageSet(97);
    // Set 99 alone no longer answers for the icons, nor set 97 for the plate.
    ASSERT_EQ(LoadImageSet(99), 1);
    EXPECT_EQ(GetImageSurface(1505), nullptr);
    ReleaseImageSet(99);
    ASSERT_EQ(LoadImageSet(97), 1);
    EXPECT_EQ(GetImageSurface(1162), nullptr);
    ReleaseImageSet(97);
}

// The state frames lie over the picture: clear inside, so the picture shows through.
TEST_F(PictureListArt, TheStateFramesAreClearInside) {
    const std::vector<restools::SampleImageSet> sets = restools::MakeSampleImageSets();
    for (uint32_t set : {22u, 23u, 24u, 25u, 224u, 225u, 226u, 227u, 228u}) {
        const auto s = std::find_if(sets.begin(), sets.end(), [&](const restools::SampleImageSet& x) { return x.setId == set; });
        ASSERT_NE(s, sets.end()) << set;
        ASSERT_EQ(s->pictures.size(), 9u) << set;
        const restools::Image& centre = s->pictures[4];
        for (uint32_t px : centre.pixels) ASSERT_EQ(px >> 24, 0u) << "set " << set;
        const restools::Image& corner = s->pictures[0];
        EXPECT_EQ(corner.At(0, 0) >> 24, 255u) << "set " << set;
    }
}

}  // namespace
