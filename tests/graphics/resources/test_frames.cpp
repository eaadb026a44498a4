// Framed pictures, window frames, button skins and sprite labels from image sets.
#include <gtest/gtest.h>

#include "engine/MemoryAllocator.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/view/Button.h"
#include "graphics/view/ButtonSkin.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/display/ScreenBackground.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/ResourceStartup.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteLabel.h"
#include "graphics/text/TextStyle.h"
#include "graphics/Surface.h"
#include "tests/graphics/test_resources_fixture.h"

using restools::Image;

namespace {

// Image set 53 holds the window frame run 651-659: nine opaque pictures, picture i in
// colour 0xFF000000 + i + 1; corners 4 x 5, top and bottom edges 2 x 5, sides 4 x 2,
// centre 2 x 2. Set 60 holds a single 3 x 3 picture (700) and a skin run 840-845.
std::map<int32_t, restools::Bytes> FrameResources() {
    std::vector<Image> frame;
    const uint32_t ws[3] = {4, 2, 4}, hs[3] = {5, 2, 5};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) frame.emplace_back(ws[c], hs[r], 0xFF000000u + static_cast<uint32_t>(r * 3 + c + 1));
    std::vector<Image> misc;
    misc.emplace_back(3, 3, 0xFFABCDEFu);  // 700
    std::map<int32_t, restools::Bytes> res;
    res[1053] = restools::BuildImageSet(frame, 651);
    res[1060] = restools::BuildImageSet(misc, 700);
    std::vector<Image> skin;
    for (uint32_t i = 0; i < 6; ++i) skin.emplace_back(10, 8, 0xFF100000u + i);
    res[1061] = restools::BuildImageSet(skin, 840);
    res[vxfmt::kImageSetDirectoryResource] =
        restools::BuildImageSetDirectory({{53, 1053, 651, 9}, {60, 1060, 700, 1}, {61, 1061, 840, 6}});
    return res;
}

uint32_t Px(const CVexorSurface* s, int x, int y) { return *s->PixelAt(x, y); }

}  // namespace

TEST(ResourcesFrames, NinePartFrameKeepsCornersAndStretchesTheRest) {
    ResourceFolder folder;
    ASSERT_TRUE(folder.Start(FrameResources()));
    CVexorSurface* made = nullptr;
    EXPECT_EQ(BuildFramedSurface(651, 659, &made, {0, 0, 30, 20}, FrameLayout::Auto, nullptr), 0);  // set not held
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(LoadImageSet(53), 1);
    ASSERT_EQ(BuildFramedSurface(651, 659, &made, {7, 9, 30, 20}, FrameLayout::Auto, &zngl::GetDefaultAllocator(),
                                 BlitOp::Copy),
              1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 30);  // a new surface of the rectangle's size, frame at its origin
    EXPECT_EQ(made->height, 20);
    // Columns 0-3 | 4-25 | 26-29, rows 0-4 | 5-14 | 15-19.
    const struct {
        int x, y;
        uint32_t part;
    } probes[] = {{0, 0, 1}, {3, 4, 1}, {4, 0, 2}, {25, 4, 2}, {26, 0, 3}, {29, 4, 3}, {0, 5, 4},  {3, 14, 4},
                  {4, 5, 5}, {25, 14, 5}, {29, 10, 6}, {0, 15, 7}, {10, 19, 8}, {29, 19, 9}};
    for (const auto& p : probes) EXPECT_EQ(Px(made, p.x, p.y), 0xFF000000u + p.part) << p.x << "," << p.y;
    DeleteSurface(made);

    // Into an existing surface at the rectangle.
    CVexorSurface target;
    ASSERT_TRUE(target.Create(50, 50, &zngl::GetDefaultAllocator()));
    EXPECT_EQ(DrawWindowFrame(&target, {10, 10, 20, 20}), 1);
    EXPECT_EQ(Px(&target, 9, 10), 0u);
    // The window frame is drawn with the per-pixel alpha blend: on SSE2 processors an opaque
    // source weighs 255/256, so over transparent black it leaves alpha 254 and each byte c as
    // (c * 255) >> 8.
    const bool sse2 = GetSse2Flag() != 0;
    EXPECT_EQ(Px(&target, 10, 10), sse2 ? 0xFE000000u : 0xFF000001u);
    EXPECT_EQ(Px(&target, 29, 29), sse2 ? 0xFE000008u : 0xFF000009u);
    EXPECT_EQ(Px(&target, 30, 29), 0u);
    EXPECT_EQ(DrawSelectionFrame(&target, {0, 0, 10, 10}), 0);  // its set is not held
    ReleaseImageSet(53);
}

TEST(ResourcesFrames, RunsOfOneAndThreeAndBadRuns) {
    ResourceFolder folder;
    ASSERT_TRUE(folder.Start(FrameResources()));
    ASSERT_EQ(LoadImageSet(53), 1);
    ASSERT_EQ(LoadImageSet(60), 1);
    CVexorSurface target;
    ASSERT_TRUE(target.Create(40, 40, &zngl::GetDefaultAllocator()));
    CVexorSurface* holder = &target;
    ASSERT_EQ(BuildFramedSurface(700, 700, &holder, {0, 0, 12, 6}, FrameLayout::Auto, nullptr, BlitOp::Copy), 1);
    EXPECT_EQ(Px(&target, 11, 5), 0xFFABCDEFu);  // one image stretched
    EXPECT_EQ(Px(&target, 12, 5), 0u);
    // Three parts side by side (651-653: widths 4, 2, 4) over 20 x 5.
    ASSERT_EQ(BuildFramedSurface(651, 653, &holder, {0, 10, 20, 5}, FrameLayout::Auto, nullptr, BlitOp::Copy), 1);
    EXPECT_EQ(Px(&target, 3, 12), 0xFF000001u);
    EXPECT_EQ(Px(&target, 4, 12), 0xFF000002u);
    EXPECT_EQ(Px(&target, 15, 12), 0xFF000002u);
    EXPECT_EQ(Px(&target, 16, 12), 0xFF000003u);
    // Stacked: 651, 654, 657 (heights 5, 2, 5) over 4 x 20.
    ASSERT_EQ(BuildFramedSurface(651, 653, &holder, {30, 0, 4, 20}, FrameLayout::Vertical, nullptr, BlitOp::Copy), 1);
    EXPECT_EQ(Px(&target, 31, 4), 0xFF000001u);
    EXPECT_EQ(Px(&target, 31, 5), 0xFF000002u);
    EXPECT_EQ(Px(&target, 31, 15), 0xFF000003u);
    // Runs of other lengths, reversed runs and empty rectangles draw nothing.
    EXPECT_EQ(BuildFramedSurface(651, 652, &holder, {0, 0, 10, 10}, FrameLayout::Auto, nullptr, BlitOp::Copy), 0);
    EXPECT_EQ(BuildFramedSurface(659, 651, &holder, {0, 0, 10, 10}, FrameLayout::Auto, nullptr, BlitOp::Copy), 0);
    EXPECT_EQ(BuildFramedSurface(651, 659, &holder, {0, 0, 0, 10}, FrameLayout::Auto, nullptr, BlitOp::Copy), 0);
    EXPECT_EQ(BuildFramedSurface(651, 659, nullptr, {0, 0, 10, 10}, FrameLayout::Auto, nullptr, BlitOp::Copy), 0);
    // Single images by id.
    EXPECT_EQ(DrawImageById(700, {0, 30, 3, 3}, &target, ScaleMode::OneToOne, BlitOp::Copy), 1);
    EXPECT_EQ(Px(&target, 2, 32), 0xFFABCDEFu);
    EXPECT_EQ(DrawImageById(701, {0, 30, 3, 3}, &target), 0);
    ReleaseImageSet(60);
    ReleaseImageSet(53);
}

TEST(ResourcesFrames, ButtonSkinsSetTheSixLooks) {
    ResourceFolder folder;
    ASSERT_TRUE(folder.Start(FrameResources()));
    EXPECT_EQ(GetButtonSkinImages(832), (std::array<int32_t, 6>{832, 833, 834, 834, 835, 835}));
    EXPECT_EQ(GetButtonSkinImages(374), (std::array<int32_t, 6>{374, 375, 376, 377, 378, 379}));
    CButton button;
    EXPECT_EQ(SetPlainButtonSkin(&button, 840), 0);  // set not held: nothing found
    ASSERT_EQ(LoadImageSet(61), 1);
    EXPECT_EQ(SetPlainButtonSkin(&button, 840), 6);
    EXPECT_EQ(SetButtonSkin(&button, 841), 5);  // 846 does not exist
    EXPECT_EQ(SetPlainButtonSkin(nullptr, 840), 0);
    ReleaseImageSet(61);
}

TEST(ResourcesFrames, SpriteLabelsClearAndDrawText) {
    // A font of one solid glyph 'A' at size 0.
    restools::FontSizeSource size;
    size.cellWidth = 10;
    size.cellHeight = 20;
    size.bitsPerPixel = 1;
    size.glyphs['A'] = std::vector<uint8_t>(200, 255);
    ASSERT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(std::span<const restools::FontSizeSource>(&size, 1))));
    CVexorSurface surface;
    ASSERT_TRUE(surface.Create(60, 30, &zngl::GetDefaultAllocator()));
    surface.FillRect({0, 0, 60, 30}, 0xFF123456u, 0);
    CVexorSprite sprite;
    ASSERT_TRUE(sprite.Create(&surface, 1, nullptr, 2));
    SpriteLabel label{"AA", 2, 0, 0};
    ASSERT_EQ(SetSpriteLabel(label, &sprite), 1);
    // Cleared, then "AA" (20 x 20) centred: x 20-39, y 5-24.
    EXPECT_EQ(Px(&surface, 0, 0), 0u);
    EXPECT_EQ(Px(&surface, 19, 10), 0u);
    EXPECT_EQ(Px(&surface, 20, 5), kDefaultTextColour);
    EXPECT_EQ(Px(&surface, 39, 24), kDefaultTextColour);
    EXPECT_EQ(Px(&surface, 40, 10), 0u);
    label.alignment = 1;
    ASSERT_EQ(SetSpriteLabelText(label, &sprite, "A"), 1);
    EXPECT_EQ(Px(&surface, 50, 10), kDefaultTextColour);  // ends at the right edge
    EXPECT_EQ(Px(&surface, 49, 10), 0u);
    EXPECT_EQ(Px(&surface, 25, 10), 0u);  // the earlier label is gone
    EXPECT_TRUE(surface.flags & kSurfaceToolkitOwn);
    CVexorSprite bare;
    EXPECT_EQ(SetSpriteLabelNumber(&bare, label, 5), 0);  // no surface
    UnloadBitmapFont();
}

TEST(ResourcesFrames, ScreenTitleFromTheSampleData) {
    ResourceFolder folder;
    ASSERT_TRUE(folder.Start(SampleResourcesOnce()));
    CVexorSurface target;
    ASSERT_TRUE(target.Create(320, 100, &zngl::GetDefaultAllocator()));
    EXPECT_EQ(DrawScreenTitle(&target, nullptr, -1, 10, 271), 1);
    EXPECT_NE(Px(&target, 160, 20), 0u);  // the banner is drawn centred
    EXPECT_EQ(Px(&target, 10, 5), 0u);
    EXPECT_EQ(DrawScreenTitle(nullptr, nullptr, 0, 0, 1), 0);
    EXPECT_EQ(GetImageSetRefCount(71), 0);  // the banner's set was given back
}

TEST(ResourcesFrames, ScreenBackgroundFollowsTheDisplaySize) {
    ResourceFolder folder;
    ASSERT_TRUE(folder.Start(SampleResourcesOnce()));
    EXPECT_TRUE(RefreshScreenBackground()) << "nothing shown: nothing to do";
    EXPECT_FALSE(IsScreenBackgroundShown());
    CVexorDisplayManager display(1024, 576, &zngl::GetDefaultAllocator());
    ASSERT_TRUE(display.Ok());
    display.SetBackgroundColour(0xFF000000u);
    ASSERT_TRUE(ShowScreenBackground(&display));
    display.InvalidateAll();
    display.DrawFrame();
    EXPECT_NE(*display.BackBuffer()->PixelAt(1023, 575), 0xFF000000u) << "the picture covers the display";

    // The display grows: the old backdrop leaves the new part bare until it is rebuilt.
    ASSERT_TRUE(display.Resize(1280, 720));
    display.DrawFrame();
    EXPECT_EQ(*display.BackBuffer()->PixelAt(1279, 719), 0xFF000000u);
    ASSERT_TRUE(RefreshScreenBackground());
    EXPECT_TRUE(IsScreenBackgroundShown());
    display.InvalidateAll();
    display.DrawFrame();
    EXPECT_NE(*display.BackBuffer()->PixelAt(1279, 719), 0xFF000000u);
    EXPECT_NE(*display.BackBuffer()->PixelAt(0, 0), 0xFF000000u);
    HideScreenBackground();
    display.InvalidateAll();
    display.DrawFrame();
    EXPECT_EQ(*display.BackBuffer()->PixelAt(640, 360), 0xFF000000u);
    EXPECT_FALSE(IsScreenBackgroundShown());
}
