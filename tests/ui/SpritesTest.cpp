// Sprites with surfaces of their own and frame animations.
#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace {

TEST(SpriteFrameAnimTest, OneShotHoldsOnItsLastFrame) {
    SpriteFrameAnim a;
    a.Init(8, 8, 32, 8);  // four frames in a row
    a.ticksPerFrame = 3;
    EXPECT_EQ(a.frameCount, 4u);
    int changes = 0;
    for (int t = 0; t < 9; ++t) changes += a.Advance();
    EXPECT_EQ(a.frame, 3u);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(a.flags & SpriteFrameAnim::kHeld);
    for (int t = 0; t < 9; ++t) EXPECT_FALSE(a.Advance());
    EXPECT_FALSE(a.StepHeld());
    EXPECT_TRUE(SameRect(a.GetFrameRect(), {24, 0, 8, 8}));
}

TEST(SpriteFrameAnimTest, LoopingHeldAnimationMovesOnlyByExplicitSteps) {
    SpriteFrameAnim a;
    a.Init(8, 8, 16, 16);  // 2 x 2 cells
    a.flags = SpriteFrameAnim::kLoop | SpriteFrameAnim::kHeld;
    std::vector<uint32_t> frames{a.frame};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(a.Advance());
        EXPECT_TRUE(a.StepHeld());
        frames.push_back(a.frame);
    }
    EXPECT_EQ(frames, (std::vector<uint32_t>{0, 1, 2, 3, 0}));
    a.frame = 3;
    EXPECT_TRUE(SameRect(a.GetFrameRect(), {8, 8, 8, 8}));
}

TEST(SpriteFrameAnimTest, DegenerateLayoutsStayInside) {
    SpriteFrameAnim a;
    a.Init(8, 8, 4, 64);  // narrower than a cell: no column
    a.originX = 5;
    a.originY = 6;
    EXPECT_EQ(a.columns, 0u);
    EXPECT_EQ(a.frameCount, 1u);
    a.flags = SpriteFrameAnim::kLoop;
    a.Advance();
    EXPECT_TRUE(SameRect(a.GetFrameRect(), {5, 6, 8, 8}));

    SpriteFrameAnim low;
    low.Init(8, 8, 32, 4);  // lower than a cell: no frame; counts as one
    EXPECT_EQ(low.frameCount, 0u);
    low.flags = SpriteFrameAnim::kLoop;
    EXPECT_FALSE(low.Advance());
    low.flags = 0;
    EXPECT_FALSE(low.Advance());
    EXPECT_EQ(low.frame, 0u);

    SpriteFrameAnim seq;
    seq.Init(8, 8, 32, 8);
    seq.sequence = {2, 0};
    seq.frame = 2;  // past the sequence: it restarts
    EXPECT_TRUE(SameRect(seq.GetFrameRect(), {16, 0, 8, 8}));
    EXPECT_EQ(seq.frame, 0u);

    SpriteFrameAnim zero;
    zero.Init(0, 8, 32, 8);  // a cell size of 0 changes nothing
    EXPECT_EQ(zero.columns, 1u);
    EXPECT_EQ(zero.cellWidth, 0);
}

class ImageSpriteTest : public WidgetHarness {
protected:
    ImageSpriteTest() {
        images.AddSet(83, 900, {SolidPicture(20, 10, 0xFF0000FFu), SolidPicture(30, 12, 0xFF00FF00u)});
        EXPECT_TRUE(images.Start());
        EXPECT_EQ(LoadImageSet(83), 1);
    }
    ~ImageSpriteTest() override { ReleaseImageSet(83); }
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
};

TEST_F(ImageSpriteTest, SharedImagesAndOwnSurfaces) {
    CImageSprite s;
    ASSERT_EQ(s.SetImage({40, 50}, 3, 900, nullptr, &heap), 1);
    EXPECT_TRUE(SameRect(s.Rect(), {40, 50, 20, 10}));
    EXPECT_EQ(s.Operator(), kSpriteOpAlphaBlend);
    CVexorSurface* shared = s.Surface();
    const VxRect src = s.SourceRect();
    ASSERT_EQ(s.SetImage({40, 50}, 3, 900, nullptr, &heap), 1);  // the same image again
    EXPECT_EQ(s.Surface(), shared);
    EXPECT_TRUE(SameRect(s.SourceRect(), src));
    EXPECT_TRUE(SameRect(s.Rect(), {40, 50, 20, 10}));
    s.AddToCurrentScreen();
    Step();
    EXPECT_TRUE(PixelIs(45, 55, 0xFF0000FFu));

    ASSERT_EQ(s.ChangeImage(901), 1);  // the size follows, the position stays
    EXPECT_TRUE(SameRect(s.Rect(), {40, 50, 30, 12}));
    EXPECT_EQ(s.ChangeImage(4242), 0);  // missing: the shared image stays
    EXPECT_NE(s.Surface(), nullptr);

    const size_t before = heap.GetUsedSize();
    ASSERT_EQ(s.CreateSurface(&heap, {10, 10}, 4, {16, 8}, nullptr, true), 1);
    EXPECT_GT(heap.GetUsedSize(), before);
    EXPECT_TRUE(s.OwnSurface()->flags & kSurfaceToolkitOwn);
    EXPECT_EQ(s.Surface(), s.OwnSurface());
    // SetImage frees the own surface even when the lookup fails.
    EXPECT_EQ(s.SetImage({0, 0}, 4, 4243, nullptr, &heap), 0);
    EXPECT_EQ(s.OwnSurface(), nullptr);
    EXPECT_EQ(s.Surface(), nullptr);
    EXPECT_EQ(heap.GetUsedSize(), before);
    // Bad sizes are refused.
    EXPECT_EQ(s.CreateSurface(&heap, {0, 0}, 1, {0, 8}, nullptr, false), 0);
    EXPECT_EQ(s.CreateSurface(&heap, {0, 0}, 1, {8, -1}, nullptr, false), 0);
    EXPECT_EQ(heap.GetUsedSize(), before);
}

TEST_F(ImageSpriteTest, FontSpritesAndReleaseLeaveNothingBehind) {
    const size_t before = heap.GetUsedSize();
    {
        CFontSprite f;
        ASSERT_EQ(f.CreateSurface(&heap, {0, 0}, 2, {64, 16}, nullptr), 1);
        EXPECT_EQ(f.Operator(), kSpriteOpAlphaBlendMax);
        EXPECT_TRUE(f.OwnSurface()->flags & kSurfaceToolkitOwn);
        f.AddToCurrentScreen();
        f.ReleaseSurface();
        EXPECT_EQ(f.Screen(), nullptr);
        EXPECT_EQ(heap.GetUsedSize(), before);
        ASSERT_EQ(f.CreateSurface(&heap, {0, 0}, 2, {64, 16}, nullptr), 1);
    }  // the destructor frees the own surface
    EXPECT_EQ(heap.GetUsedSize(), before);
}

TEST_F(ImageSpriteTest, AlphaSpriteChangedTest) {
    CVexorSurface main, alpha;
    ASSERT_TRUE(main.Create(4, 4, &heap));
    ASSERT_TRUE(alpha.Create(4, 4, &heap));
    CAlphaSprite s;
    s.SetAlphaSurface(&alpha);
    s.SetChanged(1);
    EXPECT_EQ(s.NeedsRedraw(), 0);  // no surface: only the alpha surface is marked
    s.SetSurface(&main);
    s.SetChanged(0);
    EXPECT_EQ(s.NeedsRedraw(), 0);
    MarkSurfaceWritten(alpha);
    EXPECT_EQ(s.NeedsRedraw(), 1);
    s.SetChanged(0);
    MarkSurfaceWritten(main);
    EXPECT_EQ(s.NeedsRedraw(), 1);
    s.SetChanged(1);
    EXPECT_FALSE(main.flags & kSurfaceShown);
    EXPECT_FALSE(alpha.flags & kSurfaceShown);
    s.SetAlphaSourceRect({1, 2, 3, 4});
    s.Release();
    EXPECT_TRUE(SameRect(s.AlphaSourceRect(), {}));
}

TEST_F(ImageSpriteTest, AnimeSpriteTicksItsCells) {
    CVexorSurface cells;
    ASSERT_TRUE(cells.Create(32, 16, &heap));  // 4 x 2 cells of 8 x 8
    const size_t before = heap.GetUsedSize();
    CAnimeSprite s;
    s.Create(nullptr, {100, 100, 8, 8}, 5, &heap);
    EXPECT_FALSE(s.IsVisible());
    s.SetSurface(&cells, {8, 8});
    ASSERT_NE(s.Primary(), nullptr);
    EXPECT_EQ(s.Primary()->frameCount, 8u);
    s.Primary()->ticksPerFrame = 2;
    s.Primary()->flags = SpriteFrameAnim::kLoop;
    EXPECT_FALSE(s.Tick());
    EXPECT_TRUE(s.Tick());
    EXPECT_TRUE(SameRect(s.SourceRect(), {8, 0, 8, 8}));
    ASSERT_TRUE(s.AddAlphaAnimation({8, 8}, {32, 16}));
    s.AlphaAnimation()->flags = SpriteFrameAnim::kLoop;
    EXPECT_TRUE(s.Tick());
    EXPECT_TRUE(SameRect(s.AlphaSourceRect(), {8, 0, 8, 8}));
    EXPECT_TRUE(s.Show(0));
    EXPECT_EQ(s.Screen(), display_.CurrentScreen());
    EXPECT_TRUE(s.Hide());
    EXPECT_EQ(s.Screen(), nullptr);
    s.Release();
    EXPECT_EQ(s.Primary(), nullptr);
    EXPECT_EQ(heap.GetUsedSize(), before);
}

}  // namespace
