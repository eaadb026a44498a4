// The main screen's tables that need no screen: the anchors for the display sizes, the
// map's rectangle and mapping, the ruler seats' colours, the tribes' phases and frames.
#include <gtest/gtest.h>

#include "strategy/screen/CityGeometry.h"
#include "strategy/screen/ForceMapGeometry.h"
#include "strategy/screen/MainScreenLayout.h"
#include "strategy/screen/TribeLayer.h"

namespace {

// One display size and the expected top left corners of the six anchors, in index order. The
// widths and heights are held apart because they do not change with the display.
struct AnchorCase {
    int32_t w, h;
    std::array<VxPoint, 6> at;
};

TEST(MainScreenAnchors, ExactAtTheReferenceSizesAndInterpolatedBetween) {
    // x follows the width and y the height, independently. 1600 x 900, anchor 0: x = (185 + 506) /
    // 2 = 345 and y = 597 + 480 * 180 / 480 = 777. 1024 x 768 takes x from the 1024 column, 8, and
    // y from the stretch between 720 and 1200: 597 + 480 * 48 / 480 = 645.
    const AnchorCase cases[] = {
        {1024, 576, {{{8, 453}, {717, 219}, {-1, 39}, {-1, 39}, {-27, -1}, {736, 524}}}},
        {1280, 720, {{{185, 597}, {960, 363}, {23, 40}, {23, 40}, {0, 0}, {979, 668}}}},
        {1920, 1200, {{{506, 1077}, {1280, 843}, {63, 80}, {63, 80}, {41, 40}, {1299, 1148}}}},
        // halfway in width between 1280 and 1920; 180 of 480 steps in height
        {1600, 900, {{{345, 777}, {1120, 543}, {43, 55}, {43, 55}, {20, 15}, {1139, 848}}}},
        {1024, 768, {{{8, 645}, {717, 411}, {-1, 44}, {-1, 44}, {-27, 4}, {736, 716}}}},
    };
    const VxPoint sizes[] = {{840, 132}, {316, 384}, {186, 471}, {186, 471}, {776, 40}, {288, 56}};
    for (const AnchorCase& c : cases)
        for (int32_t a = 0; a < 6; ++a) {
            const VxRect r = GetMainScreenAnchor(a, c.w, c.h);
            EXPECT_EQ(r.x, c.at[static_cast<std::size_t>(a)].x) << c.w << "x" << c.h << " anchor " << a;
            EXPECT_EQ(r.y, c.at[static_cast<std::size_t>(a)].y) << c.w << "x" << c.h << " anchor " << a;
            EXPECT_EQ(r.w, sizes[static_cast<std::size_t>(a)].x);
            EXPECT_EQ(r.h, sizes[static_cast<std::size_t>(a)].y);
        }
    EXPECT_EQ(GetCommandFrameSize().x, 280);
    EXPECT_EQ(GetCommandFrameSize().y, 40);
}

TEST(ForceMapGeometry, TheMapCoversTheDisplayAtSixteenToTen) {
    struct Case {
        int32_t w, h;
        VxRect map;
    };
    // The side that would fall short decides the scale, and the other side hangs over. 1280 x 720:
    // 1280 * 10 / 16 = 800 lines, 80 too many, so y is -40. 1024 x 768: 768 * 16 / 10 = 1228
    // columns, 204 too many, of which 93 lie to the left and 111 to the right.
    const Case cases[] = {{1024, 768, {-93, 0, 1228, 768}},
                          {1280, 720, {0, -40, 1280, 800}},
                          {1920, 1200, {0, 0, 1920, 1200}},
                          {1024, 576, {0, -32, 1024, 640}},
                          {1600, 900, {0, -50, 1600, 1000}}};
    for (const Case& c : cases) {
        const VxRect r = ForceMapRect(c.w, c.h);
        EXPECT_EQ(r.x, c.map.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.map.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.map.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.map.h) << c.w << "x" << c.h;
    }
}

TEST(ForceMapGeometry, ReferencePointsAndTerritoriesScaleIntoTheMap) {
    const VxRect small = ForceMapRect(1024, 576);
    // (map x + width * X / 1920, map y + height * Y / 1200), truncating
    const VxPoint p = MapReferencePoint(small, 1667, 115);
    // 1667 * 1024 / 1920 truncates to 889. The map's own x is 0 at this size and is left out.
    EXPECT_EQ(p.x, 1667 * 1024 / 1920);
    // The division comes before the offset: 115 * 640 / 1200 = 61, then 61 - 32 = 29.
    EXPECT_EQ(p.y, -32 + 115 * 640 / 1200);
    EXPECT_EQ(CityAnchorPoint(small, 0).x, p.x);
    EXPECT_EQ(CityAnchorPoint(small, 0).y, p.y);
    // Territories are a pixel larger below 1920 wide, so that neighbours meet.
    const VxRect t = TerritoryRect(small, 39, 1024);
    EXPECT_EQ(t.x, 206 * 1024 / 1920);
    // 536 * 1024 / 1920 truncates to 285, and the added pixel makes 286.
    EXPECT_EQ(t.w, 536 * 1024 / 1920 + 1);
    const VxRect full = TerritoryRect(ForceMapRect(1920, 1200), 39, 1920);
    EXPECT_EQ(full.x, 206);
    EXPECT_EQ(full.y, 774);
    EXPECT_EQ(full.w, 536);
    EXPECT_EQ(full.h, 328);
    // Cities run from 0 to 39; an index on either side gives an empty rectangle.
    EXPECT_EQ(TerritoryRect(small, 40, 1024).w, 0);
    EXPECT_EQ(TerritoryRect(small, -1, 1024).w, 0);
}

TEST(ForceMapGeometry, HighlightLightensEachChannelBy48) {
    EXPECT_EQ(LightenTint(0x40102030u), 0x40405060u);
    // The channels saturate: 0xF0 + 0x30 would be 0x120 and stays at 0xFF instead of carrying into
    // the next channel.
    EXPECT_EQ(LightenTint(0x40F0E0D0u), 0x40FFFFFFu);
    // The result's alpha is 0x40 even when the input's is 0.
    EXPECT_EQ(LightenTint(0x00000000u), 0x40303030u);
}

// A phase lasts 50 ms, and 120 of them make the 6000 ms round. Tribe 3 leads by 3000 / 50 = 60
// phases, so 3150 ms after the start it is at (63 + 60) mod 120 = 3.
TEST(TribeFigures, PhasesRunSixSecondsAndTribeThreeIsThreeSecondsBehind) {
    const uint32_t start = 5000;
    EXPECT_EQ(GetTribePhase(0, start, start), 0);
    EXPECT_EQ(GetTribePhase(3, start, start), 60);
    // tribe 3 reaches at t the phase tribe 0 reaches 3 s later
    for (uint32_t t = 0; t < 6000; t += 350)
        EXPECT_EQ(GetTribePhase(3, start + t, start), GetTribePhase(0, start + t + 3000, start)) << t;
    EXPECT_EQ(GetTribePhase(0, start + 6000, start), 0);
    EXPECT_EQ(GetTribePhase(0, start + 49, start), 0);
    EXPECT_EQ(GetTribePhase(0, start + 50, start), 1);
    EXPECT_EQ(GetTribePhase(5, start, start), 100);
    // Half a second in, tribe 0 would be at phase 10; index 6 stays at 0.
    EXPECT_EQ(GetTribePhase(6, start + 500, start), 0);
}

TEST(TribeFigures, FrameAndWanderOffsetOfEachPhase) {
    struct Case {
        int32_t phase, frame, offset;
    };
    // The offset falls by 2 a phase to -40 at phase 20, holds until 40, rises by 2 a phase to 40
    // at phase 80, holds until 100 and falls back: phase 41 gives -40 + 2 = -38, phase 119 gives
    // 40 - 2 * 19 = 2. Many rows sit on both sides of a frame change, where a limit shifted by one
    // would show.
    const Case cases[] = {{0, 9, 0},     {20, 9, -40},  {21, 10, -40}, {25, 10, -40}, {26, 11, -40},
                          {30, 11, -40}, {31, 1, -40},  {35, 1, -40},  {36, 3, -40},  {40, 3, -40},
                          {41, 3, -38},  {80, 3, 40},   {81, 4, 40},   {85, 4, 40},   {86, 5, 40},
                          {91, 7, 40},   {95, 7, 40},   {96, 9, 40},   {100, 9, 40},  {101, 9, 38},
                          {119, 9, 2},   {10, 9, -20}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetTribeFrameOfPhase(c.phase, true), c.frame) << "phase " << c.phase;
        EXPECT_EQ(GetTribeWanderOffset(c.phase, true), c.offset) << "phase " << c.phase;
        // outside the player's turn the figure stands still on frame 9
        EXPECT_EQ(GetTribeFrameOfPhase(c.phase, false), 9);
        EXPECT_EQ(GetTribeWanderOffset(c.phase, false), 0);
    }
    // Phase 120 is one past the round and gives frame 0, unlike the resting frame 9.
    EXPECT_EQ(GetTribeFrameOfPhase(120, true), 0);
    EXPECT_EQ(GetTribeWanderOffset(120, true), 0);
}

TEST(MainScreenButtons, TheTableGivesEachButtonItsAnchorAndPictures) {
    const auto& buttons = MainScreenButtons();
    EXPECT_EQ(buttons[0].anchor, 1);
    EXPECT_EQ(buttons[0].rect.x, 144);
    EXPECT_EQ(buttons[0].rect.y, 314);
    // the standard pattern b+3, b, b+1, b+2, b+2, b+3
    const std::array<int32_t, 6> standard{140, 137, 138, 139, 139, 140};
    EXPECT_EQ(ButtonStateImages(buttons[0]), standard);
    // Two pictures serve all six states here.
    const std::array<int32_t, 6> tab{3209, 3209, 3209, 3210, 3210, 3209};
    EXPECT_EQ(ButtonStateImages(buttons[9]), tab);
    EXPECT_EQ(buttons[11].pattern, ButtonImagePattern::None);
    EXPECT_EQ(buttons[12].pattern, ButtonImagePattern::None);
    const std::array<int32_t, 6> indicator{166, 166, 166, 166, 166, 166};
    EXPECT_EQ(ButtonStateImages(buttons[13]), indicator);
    // Base 178 in the order b+2, b, b+1, b+2, b+2, b+2, so three pictures are enough.
    const std::array<int32_t, 6> guide{180, 178, 179, 180, 180, 180};
    EXPECT_EQ(ButtonStateImages(buttons[39]), guide);
    // The picture numbers do not rise with the position in the row, so they cannot be worked out
    // from k.
    const int32_t categoryBases[] = {76, 80, 68, 84, 72};
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(buttons[static_cast<std::size_t>(16 + k)].anchor, 0);
        EXPECT_EQ(buttons[static_cast<std::size_t>(16 + k)].rect.x, 274 + 71 * k);
        EXPECT_EQ(buttons[static_cast<std::size_t>(16 + k)].image, categoryBases[k]);
    }
}

TEST(MainScreenButtons, MarkerCellsOfTheLeftColumn) {
    // Two cells a row: the columns touch, 8 + 84 = 92, while the rows are 30 apart and 28 high,
    // which leaves 2 lines between them. Cell 3 is at (92, 299).
    for (int32_t i = 0; i < kMarkerCells; ++i) {
        const VxRect r = MarkerCellRect(i);
        EXPECT_EQ(r.x, i % 2 == 0 ? 8 : 92) << i;
        EXPECT_EQ(r.y, 269 + 30 * (i / 2)) << i;
        EXPECT_EQ(r.w, 84);
        EXPECT_EQ(r.h, 28);
    }
}

}  // namespace
