// The battle screen's image sets, shadows and cursors in the sample data, read back through
// the program's image-set loader: every id the screen reads resolves at its size while its
// set is held.
#include <gtest/gtest.h>

#include <map>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/TextureLoader.h"
#include "tests/graphics/test_resources_fixture.h"
#include "tests/tools/battle-art/HeldPictureCheck.h"
#include "tools/resources/SampleImageTable.h"
#include "tools/resources/SamplePictures.h"
#include "tools/resources/battle/BattleImageSets.h"
#include "tools/resources/battle/BattlePanelArt.h"

namespace {

// The pixel (x, y) of a loaded picture (0 when no loaded set holds it).
uint32_t PicturePixel(uint32_t id, int32_t x, int32_t y) {
    VxRect r;
    CVexorSurface* s = GetImageSurface(static_cast<int32_t>(id), &r);
    return s ? *s->PixelAt(r.x + x, r.y + y) : 0u;
}

// A data folder with only the battle's sets, their directory, the shadows and the cursors.
class BattleImageSets : public ::testing::Test {
protected:
    BattleImageSets() {
        std::vector<restools::SampleImageSet> sets;
        restools::AddBattleImageSets(sets, {});
        std::map<int32_t, restools::Bytes> resources = ImageSetResources(sets);
        resources[restools::kBattleShadowResource] = restools::BuildBattleShadows();
        std::vector<restools::Image> cursors{restools::Image(32, 32, 0xFF000000u), restools::Image(32, 32, 0xFF000000u)};
        for (restools::Image& c : restools::BattleCursorPictures()) cursors.push_back(std::move(c));
        resources[restools::kSampleCursors] = restools::BuildTextureContainer(cursors);
        EXPECT_TRUE(folder.Start(resources));
    }
    ResourceFolder folder;
};

TEST_F(BattleImageSets, EveryPictureTheBattleReadsResolvesAtItsSizeWhileItsSetIsHeld) {
    struct Picture {
        int32_t set;
        uint32_t id;
        int32_t w, h;  // 0: any size above 1 x 1
    };
    const Picture pictures[] = {
        {157, restools::kBattleUnitDots, 29, 5},         {157, restools::kBattleViewCorners, 36, 36},
        {157, restools::kBattleTargetMark, 32, 32},      {157, restools::kBattleFaceFrame, 32, 32},
        {157, restools::kBattleStatusIcons, 120, 16},    {157, restools::kBattlePauseSprite, 0, 0},
        {157, restools::kBattleRouteTarget, 0, 0},       {157, restools::kBattleRouteWaypoint, 0, 0},
        {157, restools::kBattleWindowFrames + 0, 106, 40}, {157, restools::kBattleWindowFrames + 1, 106, 40},
        {157, restools::kBattleWindowFrames + 2, 106, 40}, {157, restools::kBattleWindowFrames + 3, 106, 40},
        {157, restools::kBattleTacticMark, 0, 0},        {157, 2896, 0, 0}, {157, 2897, 0, 0}, {157, 2914, 0, 0},
        {157, 2955, 0, 0}, {157, 2956, 0, 0},            {195, 3824, 0, 0},
        {196, restools::kBattleMiniMapIcons, 320, 20},   {196, restools::kBattleTroopIconsLarge, 360, 80},
        {196, restools::kBattleTroopIconsSmall, 288, 64}, {196, restools::kBattleBanners, 224, 20},
        {196, 3840, 0, 0}, {196, 3841, 0, 0}, {196, 3842, 0, 0}, {196, 3843, 0, 0},
        {196, 3844, 0, 0}, {196, 3845, 0, 0}, {196, 3846, 0, 0}, {196, 3847, 0, 0},
        {206, 3931, 560, 72}, {206, 3939, 560, 72},  // the cut-in banners' panels
        // ---- battle cards ----
        {157, 2801, 64, 40}, {157, 2802, 64, 40}, {157, 2803, 64, 40}, {157, 2804, 64, 40},
        {157, 2863, 21, 21}, {157, 2904, 56, 72},
        {157, 2958, 10, 28}, {157, 2959, 10, 28}, {157, 2960, 10, 28}, {157, 2961, 10, 28},
        {157, 2876, 24, 24}, {157, 2885, 24, 24}, {157, 2895, 24, 24},
        {196, 3868, 320, 1024},
        // ---- end of battle cards ----
        // ---- mini map window ----
        {157, 2912, 260, 280}, {157, 2730, 64, 44}, {157, 2733, 64, 44}, {157, 2781, 64, 44}, {157, 2784, 64, 44},
        {157, 2789, 64, 44}, {157, 2796, 64, 44}, {157, 2800, 64, 44}, {157, 2805, 64, 44}, {157, 2808, 64, 44},
        {157, 2975, 64, 44}, {157, 2982, 64, 44},
        // ---- end of mini map window ----
    };
    for (const Picture& p : pictures) {
        ExpectPictureWhileSetHeld(p.set, p.id, p.w, p.h);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_EQ(LoadImageSet(139), 1) << "the battle holds set 139 too";
    ReleaseImageSet(139);
}

// ---- battle command windows ----
// The command windows' pictures and the order and status icons, every id of every run.
TEST_F(BattleImageSets, EveryCommandWindowPictureResolvesAtItsSizeWhileItsSetIsHeld) {
    struct Run {
        int32_t set;
        uint32_t first, last;
        int32_t w, h;
    };
    const Run runs[] = {
        {196, 3857, 3857, 536, 155}, {196, 3858, 3858, 512, 112}, {196, 3866, 3866, 100, 1350}, {196, 3867, 3867, 76, 1020},
        {139, 2292, 2331, 120, 108}, {196, 3869, 3888, 120, 108}, {196, 3889, 3893, 65, 52},
        {157, 2722, 2725, 40, 40},   {157, 2742, 2746, 40, 40},   {157, 2734, 2736, 122, 104}, {157, 2906, 2906, 200, 16},
        {157, 2737, 2737, 120, 108}, {157, 2855, 2855, 92, 84},   {157, 2907, 2908, 120, 108}, {157, 2909, 2910, 92, 84},
        {137, 2393, 2407, 150, 28},  {137, 2590, 2607, 42, 16},   {137, 2608, 2610, 28, 16},  {157, 2864, 2864, 20, 16},   {157, 2866, 2869, 20, 16},  {157, 2871, 2871, 20, 16},
        {157, 2874, 2874, 20, 16},   {195, 3821, 3822, 20, 16},
    };
    for (const Run& r : runs)
        for (uint32_t id = r.first; id <= r.last; ++id) {
            ExpectPictureWhileSetHeld(r.set, id, r.w, r.h);
            ASSERT_FALSE(HasFatalFailure());
        }
}
// ---- end of battle command windows ----

// ---- mini map window ----
// The mini map window's buttons: the four looks differ, zoom in and zoom out differ, and the
// window's picture well is dark inside its gold edge.
TEST_F(BattleImageSets, TheMiniMapWindowsButtonsShowTheirLooksAndMarks) {
    ASSERT_EQ(LoadImageSet(157), 1);
    for (uint32_t first : {2730u, 2781u, 2789u, 2793u, 2797u, 2805u, 2975u, 2979u}) {
        EXPECT_NE(PicturePixel(first, 10, 10), PicturePixel(first + 1, 10, 10)) << first << " hovered";
        EXPECT_NE(PicturePixel(first, 10, 10), PicturePixel(first + 3, 10, 10)) << first << " disabled";
    }
    // The plus's upright stroke (at the centre, above the bar) is only in zoom in.
    EXPECT_NE(PicturePixel(2805, 32, 17), PicturePixel(2781, 32, 17));
    EXPECT_NE(PicturePixel(2912, 100, 100), PicturePixel(2912, 10, 10));
    ReleaseImageSet(157);
}
// ---- end of mini map window ----

// The cells the screen cuts: each holds something, and the cells of different colours differ.
TEST_F(BattleImageSets, TheCellsTheScreenCutsHoldTheirPictures) {
    ASSERT_EQ(LoadImageSet(157), 1);
    ASSERT_EQ(LoadImageSet(196), 1);
    const auto pixel = PicturePixel;
    // Unit dots of the four colours (centres at x 2, 10, 18, 26).
    EXPECT_NE(pixel(restools::kBattleUnitDots, 2, 2), pixel(restools::kBattleUnitDots, 10, 2));
    EXPECT_NE(pixel(restools::kBattleUnitDots, 18, 2), pixel(restools::kBattleUnitDots, 26, 2));
    for (int32_t x : {2, 10, 18, 26}) EXPECT_EQ(pixel(restools::kBattleUnitDots, x, 2) >> 24, 255u) << x;
    // The leash dot of every frame.
    for (uint32_t g = 0; g < 4; ++g) {
        EXPECT_EQ(pixel(restools::kBattleWindowFrames + g, 64, 4) >> 24, 255u) << g;
        EXPECT_EQ(pixel(restools::kBattleWindowFrames + g, 65, 5), pixel(restools::kBattleWindowFrames + g, 64, 4)) << g;
    }
    // The morale icon's cell at x 100 and the broken fort cell of colour 2 at x 300.
    int morale = 0, broken = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 20; ++x) morale += (pixel(restools::kBattleStatusIcons, 100 + x, y) >> 24) != 0;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) broken += (pixel(restools::kBattleMiniMapIcons, 300 + x, y) >> 24) != 0;
    EXPECT_GT(morale, 40);
    EXPECT_GT(broken, 40);
    // The four corner marks lie in their 12 x 12 cells.
    for (auto [x, y] : {std::pair{0, 0}, {24, 0}, {0, 24}, {24, 24}}) {
        int n = 0;
        for (int32_t j = 0; j < 12; ++j)
            for (int32_t i = 0; i < 12; ++i) n += (pixel(restools::kBattleViewCorners, x + i, y + j) >> 24) != 0;
        EXPECT_GT(n, 20) << x << "," << y;
    }
    // Banners: normal and flash cells of each group differ.
    for (int32_t x : {0, 112, 56, 168}) EXPECT_NE(pixel(restools::kBattleBanners, x + 10, 8), pixel(restools::kBattleBanners, x + 38, 8)) << x;
    // Troop icons: the row of each row kind in its own colour.
    EXPECT_NE(pixel(restools::kBattleTroopIconsLarge, 3, 3), pixel(restools::kBattleTroopIconsLarge, 3, 23));
    ReleaseImageSet(196);
    ReleaseImageSet(157);
}

TEST_F(BattleImageSets, FiveShadowsAndTheBattleCursorsAfterTheProgramsTwo) {
    CVexorSurface* s = nullptr;
    int32_t count = 0;
    ASSERT_GT(LoadTextureResource(restools::kBattleShadowResource, &s, &count, &zngl::GetDefaultAllocator()), 0);
    EXPECT_EQ(count, restools::kBattleShadowCount);
    for (int32_t k = 0; k < count; ++k) {
        EXPECT_GE(s[k].width, 40) << k;
        EXPECT_EQ(*s[k].PixelAt(0, 0) >> 24, 0u) << "corners clear";
        EXPECT_GT(*s[k].PixelAt(s[k].width / 2, s[k].height / 2) >> 24, 100u) << "a dark centre";
    }
    DestroySurfaceArray(s, count);
    ASSERT_GT(LoadTextureResource(restools::kSampleCursors, &s, &count, &zngl::GetDefaultAllocator()), 0);
    EXPECT_EQ(count, 7) << "arrow, hand and shapes 1-5";
    for (int32_t k = 2; k < count; ++k) {
        EXPECT_EQ(s[k].width, 32);
        EXPECT_EQ(s[k].height, 32);
        for (int32_t j = k + 1; j < count; ++j) {
            bool same = true;
            for (int32_t i = 0; i < 32 * 32 && same; ++i) same = s[k].PixelAt(i % 32, i / 32)[0] == s[j].PixelAt(i % 32, i / 32)[0];
            EXPECT_FALSE(same) << k << " " << j;
        }
    }
    DestroySurfaceArray(s, count);
}

// ---- battle cards ----
// The card's pictures: every tactic cell of the icon sheet differs from its
// neighbours, the stat icons' rising and sinking pictures differ and so do the
// ten values, and the side banners of the three colours differ.
TEST_F(BattleImageSets, TheCardsPicturesTellTheirCellsApart) {
    ASSERT_EQ(LoadImageSet(157), 1);
    ASSERT_EQ(LoadImageSet(196), 1);
    auto same = [](uint32_t a, VxRect ca, uint32_t b, VxRect cb) {
        VxRect ra, rb;
        CVexorSurface* sa = GetImageSurface(static_cast<int32_t>(a), &ra);
        CVexorSurface* sb = GetImageSurface(static_cast<int32_t>(b), &rb);
        if (!sa || !sb) return true;
        for (int32_t y = 0; y < ca.h; ++y)
            for (int32_t x = 0; x < ca.w; ++x)
                if (*sa->PixelAt(ra.x + ca.x + x, ra.y + ca.y + y) != *sb->PixelAt(rb.x + cb.x + x, rb.y + cb.y + y))
                    return false;
        return true;
    };
    auto cell = [](int32_t id) { return VxRect{id / 32 * 40, id % 32 * 32, 40, 32}; };
    for (int32_t id = 0; id < 255; ++id) {
        SCOPED_TRACE(id);
        if (id % 32 != 31) { EXPECT_FALSE(same(3868, cell(id), 3868, cell(id + 1))); }
        if (id + 32 < 255) { EXPECT_FALSE(same(3868, cell(id), 3868, cell(id + 32))); }
    }
    const VxRect icon{0, 0, 24, 24};
    for (uint32_t k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(same(2876 + 2 * k, icon, 2877 + 2 * k, icon)) << "rising and sinking";
        for (uint32_t j = k + 1; j < 10; ++j) EXPECT_FALSE(same(2876 + 2 * k, icon, 2876 + 2 * j, icon)) << j;
    }
    const VxRect banner{0, 0, 10, 28};
    EXPECT_FALSE(same(2958, banner, 2959, banner));
    EXPECT_FALSE(same(2959, banner, 2960, banner));
    EXPECT_FALSE(same(2960, banner, 2961, banner));
    const VxRect panel{0, 0, 64, 40};
    EXPECT_FALSE(same(2801, panel, 2804, panel));
    ReleaseImageSet(196);
    ReleaseImageSet(157);
}
// ---- end of battle cards ----

// ---- battle panels ----
// The information panels' set and the tactic gauge's pictures: each at the size its panel or
// gauge is laid out for, while its set is held.
TEST_F(BattleImageSets, ThePanelsAndTheGaugesPicturesResolveAtTheirSizes) {
    struct Picture {
        int32_t set;
        uint32_t first, last;
        int32_t w, h;
    };
    const Picture pictures[] = {
        {214, 3775, 3776, 130, 22}, {214, 3782, 3789, 130, 22}, {214, 3777, 3778, 28, 16}, {214, 3780, 3781, 28, 16},
        {214, 3779, 3779, 80, 18},  {214, 3790, 3791, 292, 72}, {214, 3792, 3794, 160, 40}, {214, 3795, 3814, 72, 20},
        {214, 3815, 3820, 92, 18},  {157, 2707, 2707, 340, 24}, {157, 2708, 2708, 20, 12}, {157, 2709, 2711, 340, 26},
        {157, 2712, 2715, 20, 12},  {157, 2717, 2720, 20, 12},  {157, 2716, 2716, 692, 28}, {157, 2857, 2857, 16, 6},
        {157, 2923, 2954, 64, 28},  {196, 3859, 3859, 24, 10},
    };
    for (const Picture& p : pictures)
        for (uint32_t id = p.first; id <= p.last; ++id) {
            ExpectPictureWhileSetHeld(p.set, id, p.w, p.h);
            ASSERT_FALSE(HasFatalFailure());
        }
}

// Lit and unlit cells, the two looks of each header and of the markers differ; the light's
// mask is clear over the pips' track only.
TEST_F(BattleImageSets, ThePanelsLooksDifferAndTheLightsMaskClearsTheTrack) {
    ASSERT_EQ(LoadImageSet(214), 1);
    ASSERT_EQ(LoadImageSet(157), 1);
    ASSERT_EQ(LoadImageSet(196), 1);
    const auto pixel = PicturePixel;
    for (uint32_t i = 0; i < 13; ++i) EXPECT_NE(pixel(3795 + 2 * i, 3, 3), pixel(3796 + 2 * i, 3, 3)) << i;
    for (uint32_t id : {3775u, 3782u, 3784u, 3786u, 3788u}) EXPECT_NE(pixel(id, 2, 2), pixel(id + 1, 2, 2)) << id;
    EXPECT_NE(pixel(2857, 4, 3), pixel(2857, 12, 3));
    EXPECT_NE(pixel(3859, 6, 5), pixel(3859, 18, 5));
    EXPECT_NE(pixel(2708, 10, 6), pixel(2712, 10, 6));
    EXPECT_NE(pixel(2712, 10, 6), pixel(2717, 10, 6));
    for (int32_t x : {0, 40, 78, 374, 500, 691}) EXPECT_EQ(pixel(2716, x, 10) >> 24, 255u) << x;
    for (int32_t x : {79, 200, 373}) EXPECT_EQ(pixel(2716, x, 10) >> 24, 0u) << x;
    // The light glows at its left and is clear beyond.
    EXPECT_GT(pixel(2709, 36, 12) >> 24, 100u);
    EXPECT_EQ(pixel(2709, 200, 12) >> 24, 0u);
    ReleaseImageSet(196);
    ReleaseImageSet(157);
    ReleaseImageSet(214);
}
// ---- end of battle panels ----

}  // namespace
