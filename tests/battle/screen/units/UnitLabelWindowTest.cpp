// The units' focus windows on a battle of the war fixture, their pictures
// standing in for the battle's image sets: visibility at the screen's edges,
// the point and rectangle tests, the reset facing, the leash's dots, the
// troops' tint, the flash banner, the pulse of a raise, the separation of
// two windows, the support indicator and the pulse levels.
#include <gtest/gtest.h>

#include "battle/screen/units/UnitLabelWindow.h"
#include "tests/battle/screen/units/FigureKit.h"

namespace battle::screen::test {
namespace {

constexpr int32_t kScreenWidth = 1024;

class UnitLabelWindowTest : public FigureWorld {
protected:
    void SetUp() override {
        FigureWorld::SetUp();
        u = Unit(0);
        ASSERT_NE(u, nullptr);
        ASSERT_TRUE(window.Create(*u, 0, &screen, &zngl::GetDefaultAllocator(), nullptr));
        label.screenWidth = kScreenWidth;
        label.frameDelta = 10;
        look.markerAlpha = 255;
        saved = {u->troops, u->maximumTroops, static_cast<int32_t>(u->flags), static_cast<int32_t>(u->displayFlags)};
    }
    void TearDown() override {
        u->troops = saved[0], u->maximumTroops = saved[1];
        u->flags = static_cast<uint32_t>(saved[2]), u->displayFlags = static_cast<uint32_t>(saved[3]);
        window.Release();
        FigureWorld::TearDown();
    }
    void DrawAt(VxPoint at) {
        window.current = at;
        window.Draw(*u, look, label);
    }
    CUnitFormation* u = nullptr;
    UnitLabelWindow window;
    LabelFrame label;
    LabelUnitLook look;
    std::array<int32_t, 4> saved{};
};

TEST_F(UnitLabelWindowTest, VisibleWhileAnyColumnIsOnTheScreen) {
    struct Case {
        int32_t x, y;
        uint8_t alpha;
        bool visible;
    } cases[] = {
        {kScreenWidth + 30, 100, 255, false},  // the left edge just past the right edge
        {kScreenWidth + 29, 100, 255, true},   // one pixel in
        {kScreenWidth + 29, -5000, 255, true}, // no vertical test
        {30 - 106, 100, 255, false},           // the right edge on the screen's left edge
        {30 - 105, 100, 255, true},
        {400, 300, 0, false},                  // the unit's markers faded out
    };
    for (const Case& c : cases) {
        look.markerAlpha = c.alpha;
        DrawAt({c.x, c.y});
        EXPECT_EQ(window.IsVisible(kScreenWidth), c.visible) << c.x << "," << c.y;
        EXPECT_EQ(window.frame.IsVisible(), c.visible);
    }
    window.shown = 0;
    look.markerAlpha = 255;
    DrawAt({400, 300});
    EXPECT_FALSE(window.IsVisible(kScreenWidth));
}

TEST_F(UnitLabelWindowTest, PointAndRectangleTestsOnTheFourEdges) {
    DrawAt({400, 300});
    // The window covers x 370..475 and y 310..349 for points.
    struct Case {
        VxPoint p;
        bool in;
    } points[] = {{{370, 310}, true}, {{475, 349}, true}, {{369, 320}, false},
                  {{476, 320}, false}, {{400, 309}, false}, {{400, 350}, false}};
    for (const Case& c : points) EXPECT_EQ(window.ContainsPoint(c.p, kScreenWidth), c.in) << c.p.x << "," << c.p.y;
    // Rectangles meet it when they touch the spans 370..476 and 310..350.
    struct RectCase {
        VxRect r;
        bool meets;
    } rects[] = {{{360, 300, 10, 10}, true}, {{476, 350, 5, 5}, true}, {{477, 320, 5, 5}, false},
                 {{350, 320, 19, 5}, false}, {{400, 351, 5, 5}, false}, {{400, 300, 5, 9}, false}};
    for (const RectCase& c : rects) EXPECT_EQ(window.OverlapsRect(c.r, kScreenWidth), c.meets) << c.r.x << "," << c.r.y;
}

TEST_F(UnitLabelWindowTest, TheResetFacingSitsAboveWithoutALeash) {
    window.Snap({500, 400}, label);
    EXPECT_EQ(window.facing.x, -window.facing.y);
    const VxPoint o = DirectionToWindowOffset(window.facing);
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, -75);
    EXPECT_EQ(window.anchor.x, 484);
    EXPECT_EQ(window.anchor.y, 322);
    EXPECT_EQ(window.current.x, window.anchor.x);
    EXPECT_EQ(window.layerKey, 322);
    window.Draw(*u, look, label);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(window.leashDotsShown, 0);
    EXPECT_FALSE(window.leash[0].IsVisible());
    // The display option 0 lifts the anchor by 20 more.
    label.displayOption = 0;
    window.Snap({500, 400}, label);
    EXPECT_EQ(window.anchor.y, 302);
    // Offsets truncate toward zero.
    EXPECT_EQ(DirectionToWindowOffset({32768, 0}).x, -80);
    EXPECT_EQ(DirectionToWindowOffset({32768, 0}).y, 53);
    EXPECT_EQ(DirectionToWindowOffset({0, -32768}).y, 53);
}

TEST_F(UnitLabelWindowTest, LeashHasADotEveryTwoPixelsUpToNinetySix) {
    window.AnchorToward({32768, 0}, {0, 0});
    struct Case {
        VxPoint leader;
        int32_t dots;
    } cases[] = {{{70, 136}, 5}, {{70, 426}, 96}, {{70, 126}, 0}};
    for (const Case& c : cases) {
        look.leaderPoint = c.leader;
        DrawAt({100, 100});  // the leash starts at (70, 126)
        EXPECT_EQ(window.leashDotsShown, c.dots);
    }
    // The dots run down toward the leader, alpha of the unit's markers.
    look.leaderPoint = {70, 136};
    look.markerAlpha = 200;
    DrawAt({100, 100});
    EXPECT_EQ(window.leash[1].CoveredRect().y, 128);
    EXPECT_EQ(window.leash[1].Alpha(), 200);
    EXPECT_FALSE(window.leash[5].IsVisible());
}

TEST_F(UnitLabelWindowTest, TroopsAreTintedBelowAQuarter) {
    ASSERT_FALSE(u->IsLeaderOnly());
    u->maximumTroops = 1000;
    u->troops = 249;
    DrawAt({400, 300});
    EXPECT_EQ(window.troopsShown, 249);
    EXPECT_EQ(window.troopsTint, 0x40402D2Du);
    u->troops = 250;
    DrawAt({400, 300});
    EXPECT_EQ(window.troopsTint, 0x40404040u);
}

TEST_F(UnitLabelWindowTest, TheFlashTakesThirteenFramesAndIsOpaqueFromSix) {
    window.toggle = 1;
    DrawAt({400, 300});
    int frames = 1;
    std::vector<int> alphas{window.flash.Alpha()};
    while (window.flashCounter < 12 && frames < 50) {
        DrawAt({400, 300});
        alphas.push_back(window.flash.Alpha());
        ++frames;
    }
    EXPECT_EQ(frames, 13);
    EXPECT_EQ(alphas[0], 0);    // c = 0
    EXPECT_EQ(alphas[5], 212);  // c = 5
    for (int c = 6; c <= 12; ++c) EXPECT_EQ(alphas[static_cast<std::size_t>(c)], 255);
    // It slides in from 50 pixels right.
    window.flashCounter = -1;
    DrawAt({400, 300});
    EXPECT_EQ(window.flash.CoveredRect().x, 400 + 50 + 1);
    // Without the toggle it slides out again and hides.
    window.toggle = 0;
    for (int i = 0; i < 3; ++i) DrawAt({400, 300});
    EXPECT_EQ(window.flashCounter, -1);
    EXPECT_FALSE(window.flash.IsVisible());
}

TEST_F(UnitLabelWindowTest, ARaiseGivesOneRiseAndFall) {
    EXPECT_EQ(window.pulse.value, 0);
    window.Raise();
    int32_t top = 0, frames = 0;
    bool fell = false;
    while (frames < 100) {
        DrawAt({400, 300});
        ++frames;
        top = std::max<int32_t>(top, window.pulse.value);
        if (top == 100 && window.pulse.value == 0) {
            fell = true;
            break;
        }
    }
    EXPECT_TRUE(fell);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(frames, 20);  // 10 up by 10, 10 down by 10
    for (int i = 0; i < 10; ++i) DrawAt({400, 300});
    EXPECT_EQ(window.pulse.value, 0);
    EXPECT_FALSE(window.highlight.IsVisible());
}

TEST_F(UnitLabelWindowTest, TwoWindowsAtOneAnchorSeparate) {
    UnitLabelWindow other;
    ASSERT_TRUE(other.Create(*u, 1, &screen, &zngl::GetDefaultAllocator(), nullptr));
    window.Snap({500, 400}, label);
    other.Snap({500, 400}, label);
    std::array<UnitLabelWindow*, 2> list{&window, &other};
    // Facing up (offset y <= 0) and an equal layer key: the window moves above.
    EXPECT_TRUE(window.Separate(list, {}));
    EXPECT_EQ(window.anchor.y, other.anchor.y - (UnitLabelWindow::kHeight - 16) - 2);
    EXPECT_FALSE(window.Separate(list, {}));
    // A bar in the way pushes it off above.
    const LabelObstacle bar{{window.anchor.x, window.anchor.y + 10, 60, 40}};
    EXPECT_TRUE(window.Separate({}, std::span(&bar, 1)));
    EXPECT_EQ(window.anchor.y, bar.rect.y - UnitLabelWindow::kHeight - 2);
    other.Release();
}

TEST_F(UnitLabelWindowTest, ADrawnWindowCoversItsFrameAndNothingBeside) {
    look.leaderPoint = {430, 420};
    window.AnchorToward({32768, 0}, {0, 0});
    DrawAt({400, 300});
    CVexorSurface target;
    ASSERT_TRUE(target.Create(200, 200, &zngl::GetDefaultAllocator()));
    const VxPoint origin{340, 280};
    CVexorSpriteManager::DrawSprites(screen, target, {origin.x, origin.y, 200, 200}, origin);
    // Inside the frame (370..475, 310..349), away from the face, banner and digits: drawn.
    EXPECT_NE(*target.PixelAt(470 - origin.x, 345 - origin.y), 0u);
    // Left of and above the window: nothing but the leash, which runs below.
    EXPECT_EQ(*target.PixelAt(360 - origin.x, 300 - origin.y), 0u);
    EXPECT_EQ(*target.PixelAt(420 - origin.x, 300 - origin.y), 0u);
    // A leash dot on the way to the leader.
    const VxRect dot = window.leash[10].CoveredRect();
    EXPECT_NE(*target.PixelAt(dot.x - origin.x, dot.y - origin.y), 0u);
}

TEST_F(UnitLabelWindowTest, TroopIconCellsOffTheSheetLeaveTheIconClear) {
    // Cells past the sheet's edges, negative or oversized: nothing read outside it.
    struct Cell {
        static VxRect Far(bool, int32_t, int32_t) { return {10000, 10000, 20, 20}; }
        static VxRect Negative(bool, int32_t, int32_t) { return {-30, -5, 20, 20}; }
        static VxRect Edge(bool, int32_t, int32_t) { return {350, 70, 40, 40}; }
    };
    struct Case {
        TroopIconCellFn fn;
        bool cornerDrawn;
    } cases[] = {{&Cell::Far, false}, {&Cell::Negative, false}, {&Cell::Edge, true}};
    for (const Case& c : cases) {
        UnitLabelWindow w;
        ASSERT_TRUE(w.Create(*u, 2, &screen, &zngl::GetDefaultAllocator(), c.fn));
        w.RefreshTroopIcons(*u);
        const CVexorSurface* icon = w.troopIcon.Surface();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(*icon->PixelAt(0, 0) != 0, c.cornerDrawn);
        EXPECT_EQ(*icon->PixelAt(15, 15), 0u);  // never beyond the sheet's last 10 x 10
    }
}

TEST_F(UnitLabelWindowTest, MoveSnapsWhenShownFollowsScrollsAndEases) {
    window.Snap({500, 400}, label);
    window.anchor = {600, 300};
    window.current = {500, 300};
    look.markerAlpha = 0;
    window.Move({0, 0}, 50, *u, look, label);
    // Eases by the percentage, at most 92.
    EXPECT_EQ(window.current.x, 550);
    window.Move({0, 0}, 100, *u, look, label);
    EXPECT_EQ(window.current.x, 550 + 50 * 92 / 100);
    // A scroll moves both by the negative delta.
    window.Move({10, 0}, 50, *u, look, label);
    EXPECT_EQ(window.anchor.x, 590);
    // The first frame the unit shows, the window snaps to its anchor.
    look.markerAlpha = 255;
    window.Move({0, 0}, 10, *u, look, label);
    EXPECT_EQ(window.current.x, window.anchor.x);
    EXPECT_EQ(window.layerKey, window.current.y + UnitLabelWindow::kHeight / 2);
}

TEST(LabelIndicator, SupportStatesAndToggle) {
    UnitLabelWindow w;
    w.StepSupportIndicator(true);
    EXPECT_EQ(w.indicatorState, 1);
    EXPECT_EQ(w.toggle, 1);
    for (int i = 0; i < 21; ++i) w.StepSupportIndicator(true);
    EXPECT_EQ(w.indicatorState, 1);
    w.StepSupportIndicator(true);
    EXPECT_EQ(w.indicatorState, 2);
    for (int i = 0; i < 30; ++i) w.StepSupportIndicator(true);
    EXPECT_EQ(w.indicatorState, 2);  // 2 stays while supported
    // Support ends: a 2 held over 20 frames goes to 3 at once, then to 0
    // after more than 20 frames, the toggle off at that step.
    w.StepSupportIndicator(false);
    EXPECT_EQ(w.indicatorState, 3);
    EXPECT_EQ(w.toggle, 1);
    for (int i = 0; i < 21; ++i) w.StepSupportIndicator(false);
    EXPECT_EQ(w.indicatorState, 3);
    w.StepSupportIndicator(false);
    EXPECT_EQ(w.indicatorState, 0);
    EXPECT_EQ(w.toggle, 0);
}

TEST(LabelPulse, LevelsOverARiseAndFall) {
    struct Case {
        int16_t value;
        int32_t rising;
        int32_t level;
    } cases[] = {{0, 1, 50}, {50, 1, 100}, {100, 1, 50}, {100, 0, 50}, {50, 0, 0}, {0, 0, 50}, {25, 1, 87}};
    for (const Case& c : cases) EXPECT_EQ(PulseLevel({c.value, 100, c.rising}, 100), c.level) << c.value;
    EXPECT_EQ(PulseLevel({0, 0, 1}, 64), 64);  // h at least 1
    PulseCounter p{95, 100, 1};
    StepPulse(p, 10);
    EXPECT_EQ(p.value, 100);
    EXPECT_EQ(p.rising, 0);
    StepPulse(p, 150);
    EXPECT_EQ(p.value, 0);
    EXPECT_EQ(p.rising, 1);
}

}  // namespace
}  // namespace battle::screen::test

namespace battle::screen::test {
namespace {

// Random crowds of windows facing up or down with random layer keys, and a
// few bars: the quick separation moves the same windows to the same places
// with the same count as the scan that tests every window in full. Each
// round has fewest + a random count below `spread` windows, half the rounds
// spread and half crowded into a few spots; answers the moves made.
int32_t CompareQuickAndFullScans(uint32_t seed, int rounds, int fewest, uint32_t spread) {
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % n);
    };
    int32_t total = 0;
    for (int round = 0; round < rounds; ++round) {
        const int n = fewest + next(spread);
        std::vector<std::unique_ptr<UnitLabelWindow>> a, b;
        for (int i = 0; i < n; ++i) {
            auto w = std::make_unique<UnitLabelWindow>();
            w->anchor = round % 2 ? VxPoint{next(160), next(120)} : VxPoint{next(3) * 8, next(3) * 5};
            w->facing = next(2) ? Vec2{-23170, 23170} : Vec2{23170, -23170};
            w->layerKey = next(6);
            auto copy = std::make_unique<UnitLabelWindow>();
            copy->anchor = w->anchor, copy->facing = w->facing, copy->layerKey = w->layerKey;
            a.push_back(std::move(w));
            b.push_back(std::move(copy));
        }
        std::vector<LabelObstacle> bars;
        for (int k = next(3); k > 0; --k) bars.push_back({{next(200), next(150), 60, 40}});
        std::vector<UnitLabelWindow*> la, lb;
        for (int i = 0; i < n; ++i) la.push_back(a[i].get()), lb.push_back(b[i].get());
        const int32_t limit = 1 + next(256);
        const int32_t full = SeparateWindows(la, bars, limit, true);
        const int32_t quick = SeparateWindows(lb, bars, limit, false);
        EXPECT_EQ(full, quick) << "round " << round << " of " << n << " windows";
        for (int i = 0; i < n; ++i) EXPECT_EQ(a[i]->anchor.y, b[i]->anchor.y) << "round " << round << " window " << i;
        if (full != quick) break;
        total += full;
    }
    return total;
}

TEST(LabelSeparation, QuickScanMatchesTheFullScan) {
    EXPECT_GT(CompareQuickAndFullScans(12345, 80, 2, 31), 100);  // the crowds did push
}

// Lists of 62 to 91 windows, longer than a battle's 32.
TEST(LabelSeparation, QuickScanMatchesTheFullScanOnLongLists) {
    EXPECT_GT(CompareQuickAndFullScans(777, 8, 62, 30), 100);
}

}  // namespace
}  // namespace battle::screen::test
