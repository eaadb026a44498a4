// The battle screen's plain geometry: window anchors on small and large
// displays, the troop icon cells, route arrows, pop-up placement round the
// status panels, the cursor shapes and the edge scroll step.
#include <gtest/gtest.h>

#include <vector>

#include "battle/screen/BattleLayout.h"
#include "battle/screen/PauseSprite.h"

using namespace battle;
using namespace battle::screen;

namespace {

TEST(BattleLayout, AnchorsSitFlushOnASmallDisplayAndInsideMarginsOnALargeOne) {
    struct Case {
        int32_t w, h, window;
        Vec2 want;
    } cases[] = {
        {1024, 576, kAnchorTotals, {0, 0}},
        {1024, 576, kAnchorLowerCommand, {0, 576 - 164}},
        {1024, 576, kAnchorUpperCommand, {1024 - 532, 0}},
        {1024, 576, kAnchorMiniMap, {1024 - 260, 576 - 280}},
        {1024, 576, kAnchorDelegation, {508, 576 - 262}},
        // 2.5 % of 1920 is 48, of 1200 is 30.
        {1920, 1200, kAnchorTotals, {48, 30}},
        {1920, 1200, kAnchorLowerCommand, {48, 1200 - 30 - 164}},
        {1920, 1200, kAnchorUpperCommand, {1920 - 48 - 532, 30}},
        {1920, 1200, kAnchorMiniMap, {1920 - 48 - 260, 1200 - 30 - 280}},
        {1920, 1200, kAnchorDelegation, {48 + 508, 1200 - 30 - 262}},
        // Wide enough but too low: still flush.
        {1600, 700, kAnchorTotals, {0, 0}},
        {1280, 720, kAnchorTotals, {32, 18}},
        {1024, 576, 5, {0, 0}},
        {1024, 576, -1, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vec2 got = GetWindowAnchor(c.window, c.w, c.h);
        EXPECT_EQ(got.x, c.want.x) << c.w << "x" << c.h << " window " << c.window;
        EXPECT_EQ(got.y, c.want.y) << c.w << "x" << c.h << " window " << c.window;
    }
}

TEST(BattleLayout, CommandWindowsSwapWhenThePlayerLeadsSideOne) {
    EXPECT_EQ(CommandWindowAnchor(0, 1, true), kAnchorLowerCommand);
    EXPECT_EQ(CommandWindowAnchor(1, 1, true), kAnchorUpperCommand);
    EXPECT_EQ(CommandWindowAnchor(0, 2, true), kAnchorUpperCommand);
    EXPECT_EQ(CommandWindowAnchor(1, 2, true), kAnchorLowerCommand);
    // Nobody leads: side 0 below.
    EXPECT_EQ(CommandWindowAnchor(0, 0, false), kAnchorLowerCommand);
    EXPECT_EQ(CommandWindowAnchor(1, 0, false), kAnchorUpperCommand);
}

TEST(BattleLayout, TroopIconCellsFollowTheClassTable) {
    const int32_t columnOfClass[18] = {0, 2, 1, 3, 4, 5, 7, 6, 10, 11, 8, 9, 15, 17, 14, 16, 13, 12};
    for (int32_t cls = 0; cls < 18; ++cls) {
        const TroopIconCell big = GetTroopIconCell(true, 0, cls);
        EXPECT_EQ(big.image, 3855);
        EXPECT_EQ(big.cell, (Rect{columnOfClass[cls] * 20, 0, 20, 20})) << "class " << cls;
        const TroopIconCell small = GetTroopIconCell(false, 0, cls);
        EXPECT_EQ(small.image, 3856);
        EXPECT_EQ(small.cell, (Rect{columnOfClass[cls] * 16, 0, 16, 16})) << "class " << cls;
    }
    // Rows by row kind: 1 -> 2, 2 -> 1, 3 -> 3, anything else 0.
    const int32_t rowOfKind[][2] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& rk : rowOfKind) EXPECT_EQ(GetTroopIconCell(false, rk[0], 3).cell.y, rk[1] * 16) << rk[0];
    // Classes outside the table take column 0.
    EXPECT_EQ(GetTroopIconCell(true, 0, 18).cell.x, 0);
    EXPECT_EQ(GetTroopIconCell(true, 0, -5).cell.x, 0);
    EXPECT_EQ(GetTroopIconCell(true, 0, 1 << 30).cell.x, 0);
}

TEST(BattleLayout, RouteArrowRowsFollowTheStepTable) {
    // (dx, dy) = first cell minus the next.
    struct Case {
        int32_t dx, dy, row;
    } cases[] = {{-1, 1, 10}, {-1, 0, 11}, {-1, -1, 12}, {0, 1, 9},   {0, 0, 7},
                 {0, -1, 13}, {1, 1, 8},   {1, 0, 7},    {1, -1, 14}, {5, -9, 14}};
    for (const Case& c : cases) EXPECT_EQ(RouteArrowEffectRow(c.dx, c.dy), c.row) << c.dx << "," << c.dy;
}

TEST(BattleLayout, RouteArrowsSkipPairsThatAreNotNeighbours) {
    const std::vector<Vec2> cells{{10, 10}, {11, 10}, {13, 10}, {14, 11}, {14, 11}, {14, 12}};
    const std::vector<RouteArrow> arrows = ComputeRouteArrows(cells);
    ASSERT_EQ(arrows.size(), 3u);  // (11,10)->(13,10) jumps, (14,11)->(14,11) stands
    EXPECT_EQ(arrows[0].from, (Vec2{(10 * 50 + 25) << 10, (10 * 50 + 25) << 10}));
    EXPECT_EQ(arrows[0].to, (Vec2{(11 * 50 + 25) << 10, (10 * 50 + 25) << 10}));
    EXPECT_EQ(arrows[0].divisor, 50);
    EXPECT_EQ(arrows[0].effectRow, RouteArrowEffectRow(-1, 0));
    EXPECT_EQ(arrows[1].divisor, 70);  // the diagonal step
    EXPECT_EQ(arrows[1].effectRow, RouteArrowEffectRow(-1, -1));
    EXPECT_EQ(arrows[2].divisor, 50);
    EXPECT_TRUE(ComputeRouteArrows(std::vector<Vec2>{{3, 3}}).empty());
    EXPECT_TRUE(ComputeRouteArrows({}).empty());
}

TEST(BattleLayout, RouteArrowsStopAfterThirtyTwoPairs) {
    std::vector<Vec2> cells;
    for (int32_t i = 0; i < 60; ++i) cells.push_back({64 + i, 80});
    EXPECT_EQ(ComputeRouteArrows(cells).size(), static_cast<std::size_t>(kRouteArrowPairs));
}

TEST(BattleLayout, PopupStandsRightOfThePointerWithinItsBand) {
    // No panels: 20 px right of the pointer, y held between 100 and h - box - 170.
    EXPECT_EQ(PlacePopupWindow({300, 200}, 120, 80, 1024, 576, {}), (Vec2{320, 200}));
    EXPECT_EQ(PlacePopupWindow({300, 10}, 120, 80, 1024, 576, {}), (Vec2{320, 100}));
    EXPECT_EQ(PlacePopupWindow({300, 570}, 120, 80, 1024, 576, {}), (Vec2{320, 576 - 80 - 170}));
    EXPECT_EQ(PlacePopupWindow({1010, 200}, 120, 80, 1024, 576, {}), (Vec2{1024 - 120, 200}));
    EXPECT_EQ(PlacePopupWindow({-50, 200}, 120, 80, 1024, 576, {}), (Vec2{0, 200}));
}

TEST(BattleLayout, PopupPassesAStatusPanelTheShorterWay) {
    // The panel counts 30 px further left and 10 px lower: (290, 190)-(390, 240).
    const std::vector<Rect> panels{{320, 180, 100, 50}};
    // A at (320, 200) overlaps: up costs 200 + 80 - 190 = 90, right 390 - 320
    // = 70: right, to (390, 200), its centre 130 px right of the start point.
    // B at (180, 200) overlaps: down costs 240 - 200 = 40, left 180 + 120 - 290
    // = 10: left, to (170, 200), its centre 90 px left of the start point: B.
    const Vec2 a = PlacePopupWindow({300, 200}, 120, 80, 1024, 576, panels);
    EXPECT_EQ(a, (Vec2{170, 200}));
    // Near the left edge: A goes up to (30, 110); B starts off the display at
    // (-110, 200), passes nothing and is clamped to (0, 200), its centre
    // nearer the start point (30, 200).
    const std::vector<Rect> low{{60, 180, 100, 50}};
    EXPECT_EQ(PlacePopupWindow({10, 200}, 120, 80, 1024, 576, low), (Vec2{0, 200}));
    // A short box goes up (up 200 + 20 - 190 = 30 < 70); y is then held at 100.
    const Vec2 b = PlacePopupWindow({300, 250}, 120, 20, 1024, 576, panels);
    EXPECT_FALSE(b.x < 390 && b.x + 120 > 290 && b.y < 240 && b.y + 20 > 190) << b.x << "," << b.y;
}

TEST(BattleLayout, PopupTakesTheLeftCandidateWhenItStaysNearer) {
    // A tall panel right of the pointer, (300, 100)-(460, 580): A goes 140 px
    // right (up would be 160), B stands 120 px left of the start.
    const std::vector<Rect> panels{{330, 90, 160, 480}};
    const Vec2 p = PlacePopupWindow({300, 200}, 100, 60, 1024, 576, panels);
    EXPECT_EQ(p, (Vec2{320 - 100 - 20, 200}));
}

TEST(BattleLayout, PanelsOffTheDisplayAreNoObstacles) {
    const std::vector<Rect> panels{{5000, 200, 100, 50}, {320, -400, 100, 50}};
    EXPECT_EQ(PlacePopupWindow({300, 200}, 120, 80, 1024, 576, panels), (Vec2{320, 200}));
}

TEST(BattleLayout, CursorShapesByWhatLiesUnderThePointer) {
    struct Case {
        PointedThing thing;
        bool closed;
        int32_t shape;
    } cases[] = {
        {PointedThing::OwnCamp, false, 4},         {PointedThing::OwnUnit, false, 0},
        {PointedThing::EnemyUnit, false, 1},       {PointedThing::EnemyGate, false, 2},
        {PointedThing::EnemyCampOrFort, false, 3}, {PointedThing::Other, true, 0},
        {PointedThing::None, true, 5},             {PointedThing::None, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CursorShapeFor(true, false, true, true, c.thing, c.closed), c.shape) << static_cast<int>(c.thing);
        // Outside the display, over a window, without a ruler or a selection: the arrow.
        EXPECT_EQ(CursorShapeFor(false, false, true, true, c.thing, c.closed), 0);
        EXPECT_EQ(CursorShapeFor(true, true, true, true, c.thing, c.closed), 0);
        EXPECT_EQ(CursorShapeFor(true, false, false, true, c.thing, c.closed), 0);
        EXPECT_EQ(CursorShapeFor(true, false, true, false, c.thing, c.closed), 0);
    }
}

TEST(BattleLayout, EdgeScrollMovesNearTheEdgesWithTheFrameTimeHeld) {
    struct Case {
        Vec2 p;
        int32_t speed, delta;
        Vec2 want;
    } cases[] = {
        {{0, 300}, 1, 16, {-16, 0}},       {{3, 300}, 1, 16, {-16, 0}},   {{4, 300}, 1, 16, {0, 0}},
        {{1023, 300}, 1, 16, {16, 0}},     {{1020, 300}, 0, 16, {8, 0}},  {{500, 0}, 2, 16, {0, -24}},
        {{500, 575}, 2, 16, {0, 24}},      {{0, 0}, 1, 16, {-16, -16}},   {{1023, 575}, 1, 16, {16, 16}},
        {{0, 300}, 1, 5000, {-100, 0}},    {{0, 300}, 1, -7, {0, 0}},     {{-1, 300}, 1, 16, {0, 0}},
        {{2000, 300}, 1, 16, {0, 0}},      {{0, 300}, 9, 10, {-15, 0}},   {{0, 300}, 0, 15, {-7, 0}},
    };
    for (const Case& c : cases) {
        const Vec2 got = EdgeScrollStep(c.p, 1024, 576, c.speed, c.delta);
        EXPECT_EQ(got, c.want) << c.p.x << "," << c.p.y << " speed " << c.speed << " delta " << c.delta << " -> "
                               << got.x << "," << got.y;
    }
}

// The pause sprite's alpha rises from 127 to 255 through the first half of each
// second and falls back through the second half.
TEST(BattleLayout, ThePauseSpritePulsesOnceASecond) {
    const struct {
        uint32_t t;
        int32_t alpha;
    } cases[] = {{0, 127}, {250, 191}, {499, 254}, {500, 255}, {750, 191}, {999, 128}, {1000, 127}, {12250, 191}};
    for (const auto& c : cases) EXPECT_EQ(PauseSpriteAlpha(c.t), c.alpha) << c.t;
}

}  // namespace
