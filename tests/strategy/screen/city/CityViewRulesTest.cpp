// The city view's arithmetic against the words of its rules: map points and
// building pictures, the camera's easing, the layer fit, the hint, the plate
// parts, the notice's curves, the effect kinds and the completion rule.
#include "strategy/screen/city/CityViewRules.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/Surface.h"
#include "engine/MemoryAllocator.h"
#include "strategy/screen/city/FacilityPlates.h"

using namespace cityview;

namespace {

FacilityFacts Facts(bool type, int32_t state, int32_t work, int32_t kind, int32_t level, bool top = false) {
    FacilityFacts f;
    f.present = true;
    f.hasType = type;
    f.state = state;
    f.workMonths = work;
    f.kind = type ? kind : -1;
    f.baseLevel = level;
    f.topLevel = top;
    return f;
}

TEST(CityViewRules, PointIndexAndPictureByStateKindAndLevel) {
    struct Case {
        FacilityFacts f;
        int32_t slot, count, picture, point;
    };
    const Case cases[] = {
        {Facts(false, 1, 0, -1, 0), 3, 12, 0, 120},       // empty site
        {Facts(true, 0, 4, 2, 1), 3, 12, 1, 121},         // under construction, work left counts not
        {Facts(true, 1, 2, 5, 3), 0, 12, 22 + 6, 28},     // upgrade at work: kind 5's column is 6
        {Facts(true, 1, 0, 4, 2), 1, 12, 2 + 4, 46},      // in use
        {Facts(true, 1, 0, 7, 5), 11, 12, 2 + 8 + 10, 460},  // base level 5: the level-5 form
        {Facts(true, 1, 0, 0, 5), 2, 12, 12, 92},
        {Facts(true, 1, 0, 6, 4), 5, 5, 2 + 7, 200},      // slot at the count: the empty site
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeFacilityPointImage(c.f), c.picture);
        EXPECT_EQ(ComputeFacilityPointIndex(c.slot, c.count, c.f), c.point);
        EXPECT_EQ(FacilitySlotOfPoint(c.point), c.slot);
    }
    EXPECT_EQ(FacilitySlotOfPoint(480), -1);
    EXPECT_EQ(FacilitySlotOfPoint(-1), -1);
    EXPECT_EQ(ComputeFacilityPointIndex(12, 12, Facts(true, 1, 0, 1, 1)), -1);
}

TEST(CityViewRules, EasingAtItsTimesAndALongFrameEndsAtTheTarget) {
    const VxPoint from{100, 1000}, to{300, 2000};
    EXPECT_EQ(EasedCameraPosition(from, to, 0).x, 100);
    // 50 ms: g = 2500 x 1024 / 10000 = 256, a quarter of the way.
    EXPECT_EQ(EasedCameraPosition(from, to, 50).x, 150);
    EXPECT_EQ(EasedCameraPosition(from, to, 50).y, 1250);
    EXPECT_EQ(EasedCameraPosition(from, to, 100).x, 300);
    EXPECT_EQ(EasedCameraPosition(from, to, 101).x, 300);
    EXPECT_EQ(EasedCameraPosition(from, to, 5000).y, 2000);
    // Elapsed squared times 1024 overflows 32 bits near 1449 ms: still the target.
    EXPECT_EQ(EasedCameraPosition(from, to, 70000).x, 300);

    CameraMove m;
    m.Start(from, to);
    EXPECT_EQ(m.Step(1000).x, 100);  // the first frame counts 0 ms
    EXPECT_TRUE(m.active);
    EXPECT_EQ(m.Step(1050).x, 150);
    EXPECT_TRUE(m.active);
    EXPECT_EQ(m.Step(6050).x, 300);  // a 5-second frame
    EXPECT_FALSE(m.active);
}

TEST(CityViewRules, TheLayerFitsAtFourToThreeWiderAndNarrower) {
    const CityLayerFit exact = FitCityLayer(1024, 768);
    EXPECT_EQ(exact.layerWidth, 1024);
    EXPECT_EQ(exact.layerHeight, 768);
    const CityLayerFit wide = FitCityLayer(1920, 1200);
    EXPECT_EQ(wide.layerWidth, 1920);
    EXPECT_EQ(wide.layerHeight, 1440);
    EXPECT_EQ(wide.mapWidth, 3600);
    EXPECT_EQ(wide.mapHeight, 3152);
    const CityLayerFit narrow = FitCityLayer(800, 1200);
    EXPECT_EQ(narrow.layerHeight, 1200);
    EXPECT_EQ(narrow.layerWidth, 1600);
    EXPECT_EQ(narrow.mapWidth, 1200 * 3600 / 1440);
}

TEST(CityViewRules, TheHintKeepsRightOfTheColumnAndFlipsBelowTheTopBar) {
    const VxRect anchor2{0, 40, 200, 500}, anchor4{0, 0, 1024, 40};
    // A building high up and left: moved right of anchor 2, flipped under the top bar.
    const HintPlacement near = PlaceFacilityHint({50, 60, 100, 80}, {160, 50}, anchor2, anchor4, 40);
    EXPECT_EQ(near.x, 200 - (100 - 160) / 2);
    EXPECT_TRUE(near.flipped);
    EXPECT_EQ(near.offset, 64);
    // Lower down and right of the column: left where it is, not flipped.
    const HintPlacement far = PlaceFacilityHint({600, 700, 100, 80}, {160, 50}, anchor2, anchor4, 40);
    EXPECT_EQ(far.x, 600);
    EXPECT_FALSE(far.flipped);
    EXPECT_EQ(far.offset, 0);
}

TEST(CityViewRules, PanelPositionAndPlatesHeldAboveTheStrip) {
    EXPECT_EQ(FacilityPanelPosition({100, 300}, 1024, {0, 0}, 400).x, 337);
    EXPECT_EQ(FacilityPanelPosition({700, 300}, 1024, {0, 0}, 400).x, 272);
    EXPECT_EQ(FacilityPanelPosition({700, 300}, 1024, {50, 60}, 400).x, -78);
    EXPECT_EQ(FacilityPanelPosition({700, 300}, 1024, {0, 0}, 400).y, 274);
    // A label reaching display height - 170: plates stay at height - 210 in modes 1 and 2.
    EXPECT_EQ(PlateTop(500, 0, 576), 500);
    EXPECT_EQ(PlateTop(500, 1, 576), 366);
    EXPECT_EQ(PlateTop(500, 2, 576), 366);
    EXPECT_EQ(PlateTop(300, 1, 576), 300);
}

// A rectangle keeps its place when that is clear, else takes the nearest clear place on the
// grid inside the area (upward first between equals), and keeps its place when none exists.
TEST(CityViewRules, TheNearestClearPlaceOnTheGrid) {
    const VxRect area{0, 0, 200, 100};
    const struct Case {
        const char* what;
        VxRect at;
        std::vector<VxRect> blocked;
        VxPoint want;
    } cases[] = {
        {"clear already", {10, 10, 20, 10}, {{50, 50, 10, 10}}, {10, 10}},
        {"off a block to its left", {100, 40, 20, 10}, {{110, 0, 90, 100}}, {88, 40}},
        {"up off a block below", {40, 60, 20, 10}, {{0, 62, 200, 38}}, {40, 52}},
        {"up between equals", {40, 40, 20, 10}, {{36, 36, 28, 18}}, {40, 24}},
        {"past another rectangle", {100, 40, 20, 10}, {{110, 0, 90, 100}, {70, 30, 20, 40}}, {88, 20}},
        {"kept inside the area", {2, 2, 20, 10}, {{0, 0, 30, 14}}, {2, 14}},
        {"nowhere clear", {10, 10, 20, 10}, {{0, 0, 200, 100}}, {10, 10}},
    };
    for (const Case& c : cases) {
        const VxPoint p = NearestClearPlace(c.at, c.blocked, area, 4);
        EXPECT_EQ(p.x, c.want.x) << c.what;
        EXPECT_EQ(p.y, c.want.y) << c.what;
    }
}

TEST(CityViewRules, PipsShowOnlyTheLevelsLost) {
    // Level 5 lowered to 3: pips 4 and 5.
    for (int32_t n = 1; n <= 5; ++n) EXPECT_EQ(LostLevelPipShown(n, 3, 5), n == 4 || n == 5) << n;
    for (int32_t n = 1; n <= 5; ++n) EXPECT_FALSE(LostLevelPipShown(n, 4, 4)) << n;
    EXPECT_EQ(CaptionRowOffset(5), 108);
    EXPECT_EQ(CaptionRowOffset(7), 162);
    EXPECT_EQ(CaptionRowOffset(-1), 180);
}

TEST(CityViewRules, SkillIconsDigitsAndWorkBar) {
    EXPECT_EQ(SkillIconImage(0, true), 1439);
    EXPECT_EQ(SkillIconImage(12, true), 1451);
    EXPECT_EQ(SkillIconImage(13, true), 1451);
    EXPECT_EQ(SkillIconImage(19, true), 1457);
    EXPECT_EQ(SkillIconImage(19, false), 1476);
    EXPECT_EQ(SkillIconImage(13, false), 1470);
    EXPECT_EQ(SkillIconImage(20, true), 1438);
    EXPECT_EQ(SkillIconImage(-1, false), 1438);
    EXPECT_EQ(AbilityDigits(0), (std::array<int32_t, 3>{-1, -1, -1}));
    EXPECT_EQ(AbilityDigits(7), (std::array<int32_t, 3>{-1, -1, 7}));
    EXPECT_EQ(AbilityDigits(45), (std::array<int32_t, 3>{-1, 4, 5}));
    EXPECT_EQ(AbilityDigits(1234), (std::array<int32_t, 3>{9, 9, 9}));
    EXPECT_EQ(WorkBarWidth(3, 6, 70), 35);
    EXPECT_EQ(WorkBarWidth(9, 6, 70), 70);  // more months left than the work's total: full
    EXPECT_EQ(WorkBarWidth(2, 0, 70), 70);
    EXPECT_EQ(WorkBarWidth(0, 6, 70), 0);
}

TEST(CityViewRules, BlendPlatePartIsExact) {
    EXPECT_EQ(BlendPlatePixel(0xFF102030u, 0xFFF0E0D0u, 255), 0xFF102030u);
    EXPECT_EQ(BlendPlatePixel(0xFF102030u, 0xFFF0E0D0u, 0), 0xFFF0E0D0u);
    // (0x10 x 128 + 0xF0 x 127) / 255 = 127; (0x20 x 128 + 0xE0 x 127) / 255 = 127; (0x30 x 128 + 0xD0 x 127) / 255 = 127.
    EXPECT_EQ(BlendPlatePixel(0xFF102030u, 0xFFF0E0D0u, 128), 0xFF7F7F7Fu);
    EXPECT_EQ(BlendPlatePixel(0x00FF0000u, 0x800000FFu, 51), 0x80330000u | ((0xFFu * 204) / 255));

    // Over surfaces: the mask (a 4 x 4 alpha ramp) scaled to an 8 x 8 part.
    CVexorSurface plate, face, mask;
    ASSERT_TRUE(plate.Create(16, 16, &zngl::GetDefaultAllocator()));
    ASSERT_TRUE(face.Create(8, 8, &zngl::GetDefaultAllocator()));
    ASSERT_TRUE(mask.Create(4, 4, &zngl::GetDefaultAllocator()));
    plate.FillRect({0, 0, 16, 16}, 0xFF000000u, 0);
    face.FillRect({0, 0, 8, 8}, 0xFFFFFFFFu, 0);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x) *mask.PixelAt(x, y) = static_cast<uint32_t>(x * 85) << 24;
    BlendPlatePart(plate, {4, 4, 8, 8}, face, {0, 0, 8, 8}, mask, {0, 0, 4, 4});
    EXPECT_EQ(*plate.PixelAt(4, 4), 0xFF000000u);    // mask column 0: alpha 0
    EXPECT_EQ(*plate.PixelAt(7, 4), 0xFF555555u);    // column 1: alpha 85
    EXPECT_EQ(*plate.PixelAt(11, 11), 0xFFFFFFFFu);  // column 3: alpha 255
    EXPECT_EQ(*plate.PixelAt(3, 3), 0xFF000000u);    // outside the part
}

TEST(CityViewRules, TheNoticeCurvesAtTheirTotals) {
    const NoticeFrame a = ComputeNoticeFrame(1200);
    EXPECT_TRUE(a.animating);
    EXPECT_EQ(a.scale, 110);
    EXPECT_EQ(a.alpha, 0);
    EXPECT_EQ(a.grey, 255);
    const NoticeFrame b = ComputeNoticeFrame(1300);
    EXPECT_EQ(b.scale, (64800 - 13000) / 480);
    EXPECT_EQ(b.alpha, 255);
    EXPECT_EQ(b.grey, (351600 - 1300 * 191) / 480);
    EXPECT_EQ(b.colour, static_cast<uint32_t>(b.grey) * 0x01010101u);
    EXPECT_FALSE(ComputeNoticeFrame(1680).animating);
    EXPECT_FALSE(ComputeNoticeFrame(2880).animating);
    const NoticeFrame c = ComputeNoticeFrame(1679);
    EXPECT_EQ(c.scale, 100);
    EXPECT_EQ(c.alpha, (428400 - 1679 * 255) / 380);
    EXPECT_EQ(ScaleAroundCentre({100, 100, 100, 50}, 110).x, 95);
    EXPECT_EQ(ScaleAroundCentre({100, 100, 100, 50}, 110).w, 110);
}

TEST(CityViewRules, EffectKindsByStateAndKind) {
    struct Case {
        FacilityFacts f;
        int32_t status, work;
    };
    const Case cases[] = {
        {Facts(false, 1, 0, -1, 0), kNoEffect, kNoEffect}, {Facts(true, 0, 0, 0, 1), 88, kNoEffect},
        {Facts(true, 1, 0, 0, 2), 93, kNoEffect},          {Facts(true, 1, 0, 0, 5, true), 94, 80},
        {Facts(true, 1, 0, 2, 3), 91, kNoEffect},          {Facts(true, 1, 0, 2, 5, true), 92, 82},
        {Facts(true, 1, 0, 3, 1), 95, kNoEffect},          {Facts(true, 1, 0, 3, 5, true), 96, 83},
        {Facts(true, 1, 0, 5, 2), kNoEffect, kNoEffect},   {Facts(true, 1, 0, 7, 5, true), kNoEffect, 87},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatusEffectKind(c.f), c.status) << c.f.kind;
        EXPECT_EQ(WorkEffectKind(c.f), c.work) << c.f.kind;
    }
}

TEST(CityViewRules, ACompletionOnlyWhenTheMonthStampIsBelowTheCounter) {
    const FacilityFacts done = Facts(true, 1, 0, 2, 2);
    EXPECT_TRUE(CompletionDue(10, 11, true, done));
    EXPECT_FALSE(CompletionDue(11, 11, true, done));   // a city taken this month
    EXPECT_FALSE(CompletionDue(10, 11, false, done));  // nothing was at work
    EXPECT_FALSE(CompletionDue(10, 11, true, Facts(true, 1, 2, 2, 2)));
    EXPECT_FALSE(CompletionDue(10, 11, true, Facts(true, 0, 0, 2, 2)));
}

TEST(CityViewRules, GuideCellsByLayout) {
    EXPECT_EQ(CityLayoutOf(0), 2);
    EXPECT_EQ(CityGuideCell(0).x, 137);
    EXPECT_EQ(CityGuideCell(39).y, 110);
    EXPECT_EQ(CityLayoutOf(40), -1);
}

}  // namespace
