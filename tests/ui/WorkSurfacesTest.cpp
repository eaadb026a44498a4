// Work surfaces, the frame-surface pool, the dialog area and sliced frames.
#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/pictures/SlicedFrame.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// Checks the surfaces that widgets draw on: the dialog area for a screen size, the three work
// surfaces and the pool that lends them by slot number, the background redrawn in slot 0, and
// pictures cut into slices to fill a rectangle. The fixtures first start a folder of test
// pictures, then create the work surfaces or load the image set, and undo that in their
// destructors. The work surfaces are shared by all callers, while a pool only records which slots
// are busy. Private heaps show that everything taken is given back.
TEST(DialogAreaTest, FollowsTheScreenHeight) {
    struct Case {
        int32_t w, h;
        VxRect area;
    };
    // In the two tall rows the height runs from top to end, 983 - 84 = 899, while y lies 6 below
    // top, 84 + 6 = 90. Where top is 0 the area starts at 0 and ends with the screen.
    const Case cases[] = {
        {1024, 576, {0, 0, 1024, 576}},     // bottom 497 + 172 is cut to the screen
        {1280, 720, {0, 0, 1280, 720}},     // top 0, bottom 631, end 720
        {1366, 768, {0, 0, 1366, 768}},     // top 0, bottom 655, end 768 (827 cut)
        {1920, 1080, {0, 90, 1920, 899}},   // top 84, bottom 811, end 983
        {1920, 1200, {0, 150, 1920, 899}},  // top 144, bottom 871, end 1043
    };
    for (const Case& c : cases) {
        const VxRect r = GetDialogArea(c.w, c.h);
        EXPECT_TRUE(SameRect(r, c.area)) << c.w << "x" << c.h << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

class WorkSurfaceTest : public WidgetHarness {
protected:
    WorkSurfaceTest() {
        restools::Image upper(40, 40, 0xFFFF0000u), lower(40, 40, 0);
        // The lower picture is transparent except for a blue row 38, one before its last, so a
        // test can tell exactly how far down it was drawn.
        for (uint32_t x = 0; x < 40; ++x) lower.At(x, 38) = 0xFF0000FFu;
        images.AddResource(kFrameBackgroundUpper,
                           restools::BuildTextureContainer(std::span<const restools::Image>(&upper, 1)));
        images.AddResource(kFrameBackgroundLower,
                           restools::BuildTextureContainer(std::span<const restools::Image>(&lower, 1)));
        EXPECT_TRUE(images.Start());
        EXPECT_EQ(CreateWorkSurfaces(), 3);
    }
    ~WorkSurfaceTest() override { DestroyWorkSurfaces(); }
    WidgetImageFolder images;
};

TEST_F(WorkSurfaceTest, PoolHandsOutFreeSlotsInPreferenceOrder) {
    FrameSurfacePool pool;
    // Starting at 9, a value no call gives, shows that each call writes the slot number, also when
    // it fails.
    int32_t a = 9, b = 9, c = 9, d = 9;
    EXPECT_EQ(AcquireFrameSurface(pool, &a, 0), GetWorkSurface(1));
    EXPECT_EQ(AcquireFrameSurface(pool, &b, 0), GetWorkSurface(2));
    EXPECT_EQ(AcquireFrameSurface(pool, &c, 0), GetWorkSurface(0));
    EXPECT_EQ((std::array<int32_t, 3>{a, b, c}), (std::array<int32_t, 3>{1, 2, 0}));
    EXPECT_EQ(AcquireFrameSurface(pool, &d, 0), nullptr);  // a fourth gets none
    EXPECT_EQ(d, -1);
    ReleaseFrameSurface(pool, &a);
    ReleaseFrameSurface(pool, &b);
    ReleaseFrameSurface(pool, &c);
    EXPECT_EQ(a, -1);
    int32_t bad = 5;
    ReleaseFrameSurface(pool, &bad);  // ignored
    ReleaseFrameSurface(pool, &d);    // slot -1: ignored
    // The last argument picks the order: 0 tries slots 1, 2, 0 and 1 tries 2, 1, 0. Slot 0 comes
    // last in both.
    EXPECT_EQ(AcquireFrameSurface(pool, &a, 1), GetWorkSurface(2));
    EXPECT_EQ(AcquireFrameSurface(pool, &b, 1), GetWorkSurface(1));
    EXPECT_EQ(AcquireFrameSurface(pool, &c, 1), GetWorkSurface(0));
    EXPECT_EQ(pool.busy, (std::array<int32_t, 3>{1, 1, 1}));
}

TEST_F(WorkSurfaceTest, ASlotNeverMadeIsSkipped) {
    DestroyWorkSurfaces();
    FrameSurfacePool pool;
    int32_t slot = 0;
    // The pool has no busy slot here, but a free slot without a surface cannot be lent.
    EXPECT_EQ(AcquireFrameSurface(pool, &slot, 0), nullptr);
    EXPECT_EQ(slot, -1);
    // The decoding test shows slot 2 taking up to 1920 by 968. At 4 bytes a pixel that is
    // 7,433,280 of these 7,680,000 bytes, too much for a second one to fit. Slot 0 fails first,
    // and creation still goes on to the next.
    zngl::CHeapAllocator small(1920 * 1000 * 4);  // room for one of the smaller surfaces only
    EXPECT_EQ(CreateWorkSurfaces(&small), 1);
    EXPECT_EQ(GetWorkSurface(0), nullptr);
    // This order prefers slot 2, which was not made, so the search goes on to slot 1.
    EXPECT_EQ(AcquireFrameSurface(pool, &slot, 1), GetWorkSurface(1));
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(AcquireFrameSurface(pool, &slot, 1), nullptr);
    // Must happen before the local heap ends with the test body; the fixture's destructor runs
    // later and would then find a surface whose memory is gone.
    DestroyWorkSurfaces();
    EXPECT_EQ(small.GetUsedSize(), 0u);
}

TEST_F(WorkSurfaceTest, SlotZeroGetsItsBackgroundBackWhenReturned) {
    FrameSurfacePool pool;
    pool.background = 1;
    pool.backgroundRect = {10, 20, 40, 40};
    int32_t slot = -1;
    // Two slots are taken only to get to slot 0, which is lent last. Their numbers are
    // overwritten, so they stay busy in this local pool.
    AcquireFrameSurface(pool, &slot, 0);
    AcquireFrameSurface(pool, &slot, 0);
    ASSERT_EQ(AcquireFrameSurface(pool, &slot, 0), GetWorkSurface(0));
    CVexorSurface* s = GetWorkSurface(0);
    s->FillRect({0, 0, 100, 100}, 0xFF00FF00u, 0);
    // Returning slot 0 draws both pictures over columns 10 to 49 and rows 20 to 59, replacing the
    // green.
    ReleaseFrameSurface(pool, &slot);
    EXPECT_EQ(*s->PixelAt(15, 20), 0xFFFF0000u);  // 1289 from the rectangle's top
    EXPECT_EQ(*s->PixelAt(49, 58), 0xFFFF0000u);  // down to the row before the last
    // Row 38 of the lower picture lands at 20 + 1 + 38 = 59. Its transparent rows leave the red of
    // the upper one visible, as at row 58. Blending may round the blue, hence the range in the
    // next check.
    EXPECT_EQ(*s->PixelAt(15, 59) >> 8, 0xFF0000u);  // 1290, one row lower, gives the last row
    EXPECT_GE(*s->PixelAt(15, 59) & 0xFF, 0xFDu);
    EXPECT_EQ(*s->PixelAt(9, 20), 0xFF00FF00u);   // outside: untouched
    EXPECT_EQ(*s->PixelAt(50, 20), 0xFF00FF00u);
    EXPECT_EQ(*s->PixelAt(15, 60), 0xFF00FF00u);
}

TEST_F(WorkSurfaceTest, PicturesAreDecodedWithinTheLimits) {
    CVexorSurface* s = LoadImageToWorkSurface({64, 32}, kFrameBackgroundUpper);
    ASSERT_EQ(s, GetWorkSurface(0));
    // The picture is 40 by 40, so a red pixel at column 63 shows that it was stretched to the
    // requested size.
    EXPECT_EQ(*s->PixelAt(63, 31), 0xFFFF0000u);
    EXPECT_EQ(LoadImageToWorkSurface({1920, 1441}, kFrameBackgroundUpper), nullptr);
    EXPECT_EQ(LoadImageToWorkSurface({0, 10}, kFrameBackgroundUpper), nullptr);
    // The height limit depends on the slot: slot 2 ends at 968 rows, while LoadImageToWorkSurface,
    // which uses slot 0, is refused at 1441.
    EXPECT_EQ(DecodeImageToWorkSurface(2, {1920, 969}, kFrameBackgroundLower), nullptr);
    EXPECT_EQ(DecodeImageToWorkSurface(2, {1920, 968}, kFrameBackgroundLower), GetWorkSurface(2));
    EXPECT_EQ(DecodeImageToWorkSurface(3, {10, 10}, kFrameBackgroundLower), nullptr);
    EXPECT_EQ(LoadImageToWorkSurface({10, 10}, 1999), nullptr);  // no such picture
}

class WorkSurfaceWithoutPicturesTest : public WidgetHarness {
protected:
    WorkSurfaceWithoutPicturesTest() {
        EXPECT_TRUE(images.Start());
        EXPECT_EQ(CreateWorkSurfaces(), 3);
    }
    ~WorkSurfaceWithoutPicturesTest() override { DestroyWorkSurfaces(); }
    WidgetImageFolder images;
};

TEST_F(WorkSurfaceWithoutPicturesTest, MissingBackgroundPicturesLeaveSlotZeroAlone) {
    FrameSurfacePool pool;
    pool.background = 1;
    pool.backgroundRect = {0, 0, 20, 20};
    GetWorkSurface(0)->FillRect({0, 0, 30, 30}, 0xFF123456u, 0);
    int32_t slot = 0;
    // Marked busy by hand, which saves acquiring slots 1 and 2 first. The return must free the
    // slot even though no background can be drawn.
    pool.busy[0] = 1;
    ReleaseFrameSurface(pool, &slot);
    EXPECT_EQ(pool.busy[0], 0);
    EXPECT_EQ(*GetWorkSurface(0)->PixelAt(5, 5), 0xFF123456u);
}

// Sliced frames: each slice of the test pictures has its own colour.
constexpr uint32_t kLeft = 0xFFFF0000u, kMid = 0xFF00FF00u, kRight = 0xFF0000FFu;

// Columns before a are left, those from a up to b are middle, the rest right; a and b are the
// first columns of the next slice.
restools::Image Columns(uint32_t w, uint32_t h, uint32_t a, uint32_t b) {
    restools::Image img(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = x < a ? kLeft : (x < b ? kMid : kRight);
    return img;
}
restools::Image Rows(uint32_t w, uint32_t h, uint32_t a, uint32_t b) {
    restools::Image img(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = y < a ? kLeft : (y < b ? kMid : kRight);
    return img;
}
// 171's nine slices: a colour per slice (row * 3 + column + 1 in the red byte).
restools::Image NineSlice() {
    restools::Image img(56, 32);
    // Ends of the slices, not included: widths 36, 8 and 12, heights 12, 8 and 12. The last ends
    // equal the picture's size, which stops the searches below.
    const uint32_t xs[] = {36, 44, 56}, ys[] = {12, 20, 32};
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 56; ++x) {
            uint32_t col = 0, row = 0;
            while (x >= xs[col]) ++col;
            while (y >= ys[row]) ++row;
            // The centre slice gets 5 * 20 = 100 and the last 9 * 20 = 180, so every value fits
            // the byte and dividing by 20 gives the slice number back.
            img.At(x, y) = 0xFF000000u | ((row * 3 + col + 1) * 20u) << 16;
        }
    return img;
}

class SlicedFrameTest : public WidgetHarness {
protected:
    // Ids follow the order of the list: 172 is the side-by-side picture, 174 the plain middle
    // colour and 177 the stacked one.
    SlicedFrameTest() {
        // Images 171 to 177 in one set.
        images.AddSet(20, 171,
                      {NineSlice(), Columns(56, 32, 40, 48), SolidPicture(8, 8, 0xFF808080u), SolidPicture(10, 10, kMid),
                       SolidPicture(4, 4, 0), SolidPicture(4, 4, 0), Rows(8, 24, 8, 16)});
        EXPECT_TRUE(images.Start());
        EXPECT_EQ(LoadImageSet(20), 1);
    }
    ~SlicedFrameTest() override { ReleaseImageSet(20); }
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
};

TEST_F(SlicedFrameTest, ThreeSlicesSideBySideKeepTheirEnds) {
    CVexorSurface* s = nullptr;
    ASSERT_EQ(BuildSlicedSurface(&s, 172, {0, 0, 200, 32}, &heap, 0), 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 200);
    for (int x = 0; x < 200; ++x) {
        // Picture 172 has ends 40 and 8 wide. At width 200 the right end starts at 200 - 8 = 192
        // and the middle stretches from 8 columns to 152.
        const uint32_t want = x < 40 ? kLeft : (x < 192 ? kMid : kRight);
        ASSERT_EQ(*s->PixelAt(x, 16), want) << "x " << x;
    }
    // Into an existing surface at an offset; a rectangle smaller than the ends clips them.
    s->Clear();
    // With a last argument of 1 the call draws into the given surface. Only 30 of the left end's
    // 40 columns fit, filling 10 to 39, and nothing is drawn past them.
    ASSERT_EQ(BuildSlicedSurface(&s, 172, {10, 0, 30, 32}, &heap, 1), 1);
    EXPECT_EQ(*s->PixelAt(9, 5), 0u);
    EXPECT_EQ(*s->PixelAt(10, 5), kLeft);
    EXPECT_EQ(*s->PixelAt(39, 5), kLeft);
    EXPECT_EQ(*s->PixelAt(40, 5), 0u);
    ASSERT_EQ(BuildSlicedSurface(&s, 172, {0, 0, 44, 32}, &heap, 1), 1);  // room for the left end and 4 of the right
    EXPECT_EQ(*s->PixelAt(39, 5), kLeft);
    EXPECT_EQ(*s->PixelAt(40, 5), kRight);
    DeleteSurface(s);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST_F(SlicedFrameTest, LayoutsOfTheOtherKindsAndWholePictures) {
    CVexorSurface* s = nullptr;
    ASSERT_EQ(BuildSlicedSurface(&s, 174, {0, 0, 50, 20}, &heap, 0), 1);  // no layout: stretched whole
    EXPECT_EQ(*s->PixelAt(0, 0), kMid);
    EXPECT_EQ(*s->PixelAt(49, 19), kMid);
    // The surface grows from 20 to 100 rows through the same pointer. The bottom slice keeps its 8
    // rows and starts at 92.
    ASSERT_EQ(BuildSlicedSurface(&s, 177, {0, 0, 8, 100}, &heap, 0), 1);  // stacked
    EXPECT_EQ(s->height, 100);
    EXPECT_EQ(*s->PixelAt(4, 7), kLeft);
    EXPECT_EQ(*s->PixelAt(4, 8), kMid);
    EXPECT_EQ(*s->PixelAt(4, 91), kMid);
    EXPECT_EQ(*s->PixelAt(4, 92), kRight);
    // The corners keep their size: the right column starts at 100 - 12 = 88 and the bottom row at
    // 60 - 12 = 48. The checks sit on both sides of these edges.
    ASSERT_EQ(BuildSlicedSurface(&s, 171, {0, 0, 100, 60}, &heap, 0), 1);  // nine slices
    auto slice = [&](int x, int y) { return (*s->PixelAt(x, y) >> 16 & 0xFF) / 20; };
    EXPECT_EQ(slice(0, 0), 1u);
    EXPECT_EQ(slice(35, 11), 1u);
    EXPECT_EQ(slice(36, 11), 2u);
    EXPECT_EQ(slice(87, 11), 2u);
    EXPECT_EQ(slice(88, 11), 3u);
    EXPECT_EQ(slice(50, 30), 5u);
    EXPECT_EQ(slice(0, 47), 4u);
    EXPECT_EQ(slice(0, 48), 7u);
    EXPECT_EQ(slice(99, 59), 9u);
    EXPECT_EQ(BuildSlicedSurface(&s, 4000, {0, 0, 10, 10}, &heap, 0), 0);  // no picture
    CVexorSurface* none = nullptr;
    EXPECT_EQ(BuildSlicedSurface(&none, 172, {0, 0, 10, 10}, &heap, 1), 0);  // nothing to draw into
    DeleteSurface(s);
    // One delete empties the heap, so the surfaces built earlier through this pointer were not
    // left behind, and the failed calls kept nothing.
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

}  // namespace
