// The talent screens' pictures in the sample data: every image the screens load resolves
// while its set is held, at the size the screens draw it, and the backdrops load at
// 1280 x 720.
#include "tests/strategy/talent/screens/TalentScreensWorld.h"

#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/KindPicture.h"
#include "tools/resources/SampleEventPictures.h"

namespace {

class TalentArt : public TalentScreensWorld {};

TEST_F(TalentArt, EveryPictureTheScreensLoadResolvesWhileItsSetIsHeld) {
    struct Run {
        int32_t set, first, last, w, h;  // w, h: the picture's size, 0 for frame parts
    };
    const Run runs[] = {
        {185, 3389, 3397, 0, 0}, {183, 3398, 3402, 148, 160}, {187, 3406, 3414, 0, 0},
        {186, 3419, 3424, 300, 160}, {53, 651, 659, 0, 0}, {52, 642, 650, 0, 0},
        {38, 542, 550, 0, 0}, {50, 636, 638, 0, 0}, {65, 699, 707, 0, 0},
        // The result screen's panel and the secret-plan view's plan plates, both in set 70.
        {70, 726, 734, 0, 0}, {70, 735, 743, 0, 0},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.set);
        CImageSetHold hold;
        ASSERT_TRUE(hold.Hold({r.set}));
        for (int32_t id = r.first; id <= r.last; ++id) {
            VxRect rect{};
            ASSERT_NE(GetImageSurface(id, &rect), nullptr) << id;
            if (r.w > 0) {
                EXPECT_EQ(rect.w, r.w) << id;
                EXPECT_EQ(rect.h, r.h) << id;
            } else {
                EXPECT_GT(rect.w, 1) << id;
            }
        }
    }
    // The six regions are six different pictures.
    CImageSetHold hold;
    ASSERT_TRUE(hold.Hold({186}));
    VxRect a{}, b{};
    CVexorSurface* first = GetImageSurface(3419, &a);
    CVexorSurface* second = GetImageSurface(3420, &b);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(*first->PixelAt(a.x + 10, a.y + 5), *second->PixelAt(b.x + 10, b.y + 5));
}

TEST(TalentBackdropArt, TheBackdropsAreKindPicturesOf1280By720) {
    const KindPictureRow rows[] = {{86, 86, KindPictureResource(86)}, {103, 104, KindPictureResource(103)}};
    ASSERT_GT(KindPictureResource(86), 0);
    EXPECT_EQ(KindPictureResource(104), KindPictureResource(103) + 1);
    ResourceFolder folder;
    std::map<int32_t, restools::Bytes> resources = restools::MakeSampleEventPictures(rows);
    resources[vxfmt::kImageSetDirectoryResource] = restools::BuildImageSetDirectory({});
    ASSERT_TRUE(folder.Start(resources));
    for (int32_t picture : {86, 103, 104}) {
        CVexorSurface* s = nullptr;
        ASSERT_EQ(LoadKindPicture(nullptr, picture, &s), 1) << picture;
        EXPECT_EQ(s->width, 1280);
        EXPECT_EQ(s->height, 720);
        DeleteSurface(s);
    }
}

}  // namespace
