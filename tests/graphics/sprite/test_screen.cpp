#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/Surface.h"
#include "tests/graphics/test_view_support.h"

namespace {

class SpriteScreenTest : public DisplayTest {
protected:
    std::vector<const CVexorSprite*> Order() const {
        std::vector<const CVexorSprite*> v;
        for (const CVexorSprite* s = display_.CurrentScreen()->First(); s; s = s->NextInScreen()) v.push_back(s);
        // The backward links agree with the forward ones.
        std::vector<const CVexorSprite*> back;
        for (const CVexorSprite* s = display_.CurrentScreen()->Last(); s; s = s->PrevInScreen()) back.push_back(s);
        EXPECT_EQ(std::vector<const CVexorSprite*>(back.rbegin(), back.rend()), v);
        EXPECT_EQ(static_cast<int32_t>(v.size()), display_.CurrentScreen()->Count());
        return v;
    }
};

// Added after a given sprite, a sprite takes the place a plain add gives it: right after
// the hint when the hint is the last of lower or equal priority, found by the walk when not.
TEST_F(SpriteScreenTest, AddingAfterAHintTakesThePlainPlace) {
    const int32_t prio[] = {5, 1, 9, 5, 3, 1, 9, 5, 0};
    // Hints: none, right, too high a priority, not the last of its priority, not in the screen.
    CVexorSprite outside;
    outside.Bind(5, {0, 0, 4, 4}, nullptr, kSpriteOpCopy);
    for (int hintCase = 0; hintCase < 5; ++hintCase) {
        CVexorSprite plain[9], hinted[9];
        CVexorSpriteScreen plainScreen(nullptr, 64, 64), hintedScreen(nullptr, 64, 64);
        for (int i = 0; i < 9; ++i) {
            plain[i].Bind(prio[i], {0, 0, 4, 4}, nullptr, kSpriteOpCopy);
            hinted[i].Bind(prio[i], {0, 0, 4, 4}, nullptr, kSpriteOpCopy);
            ASSERT_TRUE(plain[i].AddToScreen(&plainScreen));
            const CVexorSprite* last = nullptr;  // the last of priority <= prio[i] so far
            for (const CVexorSprite* s = hintedScreen.First(); s; s = s->NextInScreen())
                if (s->Priority() <= prio[i]) last = s;
            const CVexorSprite* hint = hintCase == 0   ? nullptr
                                       : hintCase == 1 ? last
                                       : hintCase == 2 ? hintedScreen.Last()
                                       : hintCase == 3 ? (last ? last->PrevInScreen() : nullptr)
                                                       : &outside;
            ASSERT_TRUE(hinted[i].AddToScreenAfter(&hintedScreen, hint));
        }
        std::vector<int> a, b;
        for (const CVexorSprite* s = plainScreen.First(); s; s = s->NextInScreen()) a.push_back(int(s - plain));
        for (const CVexorSprite* s = hintedScreen.First(); s; s = s->NextInScreen()) b.push_back(int(s - hinted));
        EXPECT_EQ(a, b) << "hint case " << hintCase;
        EXPECT_EQ(hintedScreen.Count(), 9);
        std::vector<int> back;
        for (const CVexorSprite* s = hintedScreen.Last(); s; s = s->PrevInScreen()) back.push_back(int(s - hinted));
        EXPECT_EQ(std::vector<int>(back.rbegin(), back.rend()), b) << "hint case " << hintCase;
        for (CVexorSprite& s : hinted) s.RemoveFromScreen();
        for (CVexorSprite& s : plain) s.RemoveFromScreen();
    }
}

TEST_F(SpriteScreenTest, PriorityOrderKeepsInsertionOrderForEqualPriorities) {
    CVexorSprite s[6];
    const int32_t prio[6] = {5, 1, 5, 3, 1, 9};
    for (int i = 0; i < 6; ++i) {
        s[i].Bind(prio[i], {0, 0, 4, 4}, nullptr, kSpriteOpCopy);
        ASSERT_TRUE(s[i].AddToCurrentScreen());
    }
    EXPECT_EQ(Order(), (std::vector<const CVexorSprite*>{&s[1], &s[4], &s[3], &s[0], &s[2], &s[5]}));
    // A priority change re-sorts: after the sprites of equal priority.
    s[5].SetPriority(1);
    EXPECT_EQ(Order(), (std::vector<const CVexorSprite*>{&s[1], &s[4], &s[5], &s[3], &s[0], &s[2]}));
    s[0].SetPriority(0);
    EXPECT_EQ(Order().front(), &s[0]);
    // Reinsertion after an equal priority moves the sprite behind its equals.
    s[1].ReinsertIntoScreen();
    EXPECT_EQ(Order(), (std::vector<const CVexorSprite*>{&s[0], &s[4], &s[5], &s[1], &s[3], &s[2]}));
    // Adding twice to the same screen changes nothing; removing unlinks.
    EXPECT_TRUE(s[3].AddToCurrentScreen());
    EXPECT_EQ(Order().size(), 6u);
    s[4].RemoveFromScreen();
    EXPECT_EQ(s[4].Screen(), nullptr);
    EXPECT_EQ(Order(), (std::vector<const CVexorSprite*>{&s[0], &s[5], &s[1], &s[3], &s[2]}));
}

TEST_F(SpriteScreenTest, DestroyedSpriteLeavesItsScreen) {
    CVexorSprite keep;
    keep.Bind(2, {0, 0, 1, 1}, nullptr, 0);
    keep.AddToCurrentScreen();
    {
        auto s = std::make_unique<CVexorSprite>();
        s->Bind(1, {0, 0, 1, 1}, nullptr, 0);
        s->AddToCurrentScreen();
        EXPECT_EQ(display_.CurrentScreen()->Count(), 2);
    }
    EXPECT_EQ(Order(), (std::vector<const CVexorSprite*>{&keep}));
}

TEST_F(SpriteScreenTest, ScreensMoveSpritesBetweenThem) {
    CVexorSprite s;
    s.Bind(1, {0, 0, 1, 1}, nullptr, 0);
    CVexorSpriteScreen* base = display_.CurrentScreen();
    ASSERT_TRUE(s.AddToScreen(base));
    ASSERT_TRUE(display_.PushSpriteScreen());
    ASSERT_TRUE(s.AddToCurrentScreen());
    EXPECT_EQ(base->Count(), 0);
    EXPECT_EQ(display_.CurrentScreen()->Count(), 1);
    EXPECT_FALSE(s.AddToScreen(nullptr));
    EXPECT_EQ(s.Screen(), display_.CurrentScreen());
}

TEST_F(SpriteScreenTest, CreateResetAndBind) {
    zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
    CVexorSurface surf;
    ASSERT_TRUE(surf.Create(30, 20, &a));
    CVexorSprite s;
    EXPECT_FALSE(s.Create(nullptr, 1, nullptr, kSpriteOpAlphaBlend));
    s.SetPosition(7, 8);
    ASSERT_TRUE(s.Create(&surf, 4, nullptr, kSpriteOpAlphaBlend));
    EXPECT_TRUE(SameRect(s.Rect(), {7, 8, 30, 20}));
    EXPECT_TRUE(SameRect(s.SourceRect(), {0, 0, 30, 20}));
    EXPECT_EQ(s.Priority(), 4);
    EXPECT_EQ(s.Operator(), kSpriteOpAlphaBlend);
    EXPECT_TRUE(s.IsVisible());
    s.SetAlpha(10);
    s.SetColour(0x40202020u);
    s.AddToCurrentScreen();
    s.Reset();
    EXPECT_EQ(s.Screen(), nullptr);
    EXPECT_EQ(s.Alpha(), 255);
    EXPECT_EQ(s.Colour(), 0x40404040u);
    EXPECT_EQ(s.Operator(), kSpriteOpReset);
    EXPECT_FALSE(s.IsVisible());
    EXPECT_EQ(s.Surface(), nullptr);
    s.Bind(3, {1, 2, 3, 4}, nullptr, kSpriteOpAddBlend);
    EXPECT_TRUE(s.IsVisible());
    EXPECT_TRUE(SameRect(s.Rect(), {1, 2, 3, 4}));
    // Hidden with its parent: not drawn although its own flag is set.
    s.SetHiddenWithParent(true);
    EXPECT_FALSE(s.IsVisible());
    EXPECT_TRUE(s.Flags() & kSpriteVisible);
}

}  // namespace

#include "graphics/sprite/TiledGauge.h"
#include "graphics/view/View.h"

namespace {

class TiledGaugeTest : public DisplayTest {};

TEST_F(TiledGaugeTest, CellsShowTheFilledLengthTowardsEitherSide) {
    zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
    CVexorSurface sheet;
    ASSERT_TRUE(sheet.Create(64, 16, &a));
    TiledGauge g;
    EXPECT_FALSE(g.Create({10, 20}, &sheet, {0, 0, 10, 6}, 0, 50, 100, 3, nullptr, &a));   // no cell width
    EXPECT_FALSE(g.Create({10, 20}, &sheet, {0, 0, 10, 6}, 10, 50, -1, 3, nullptr, &a));   // negative maximum
    EXPECT_FALSE(g.Create({10, 20}, &sheet, {0, 0, 10, 6}, 10, 50, 100, 3, nullptr, nullptr));
    // Cell width 10 over 95 pixels: ten cells, the tenth holds at most 5 pixels.
    ASSERT_TRUE(g.Create({10, 20}, &sheet, {16, 2, 10, 6}, 10, 95, 95, 3, nullptr, &a));
    EXPECT_EQ(g.TileCount(), 10);
    EXPECT_EQ(display_.CurrentScreen()->Count(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(g.Tile(i)->IsVisible());
    g.SetValue(95);
    EXPECT_EQ(g.ShownLength(), 95);
    EXPECT_TRUE(SameRect(g.Tile(8)->Rect(), {90, 20, 10, 6}));
    EXPECT_TRUE(SameRect(g.Tile(9)->Rect(), {100, 20, 5, 6}));
    EXPECT_TRUE(SameRect(g.Tile(9)->SourceRect(), {16, 2, 5, 6}));  // the first columns of the cell image
    g.SetValue(5000);  // over the maximum: clamped, never past the bar
    EXPECT_EQ(g.ShownLength(), 95);
    g.SetValue(0);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(g.Tile(i)->IsVisible());
    // Smoothing: half of the distance each time (truncated when drawn).
    g.SetValue(40, 0.5f);
    EXPECT_EQ(g.ShownLength(), 20);
    g.SetValue(40, 0.5f);
    EXPECT_EQ(g.ShownLength(), 30);
    g.SetAlpha(9);
    EXPECT_EQ(g.Tile(0)->Alpha(), 9);
    g.SetVisible(false);
    EXPECT_FALSE(g.Tile(0)->IsVisible());
    g.Release();
    EXPECT_EQ(display_.CurrentScreen()->Count(), 0);

    // Leftwards, length 30, cell 10, filled 15: a whole cell at x - 10 and 5 pixels flush
    // against the right edge of the cell at x - 20.
    ASSERT_TRUE(g.Create({100, 20}, &sheet, {0, 0, 10, 6}, 10, 30, 30, 3, nullptr, &a, TiledGauge::kLeftward));
    g.SetValue(15);
    EXPECT_TRUE(SameRect(g.Tile(0)->Rect(), {90, 20, 10, 6}));
    EXPECT_TRUE(SameRect(g.Tile(1)->Rect(), {85, 20, 5, 6}));
    EXPECT_TRUE(SameRect(g.Tile(1)->SourceRect(), {0, 0, 5, 6}));
    EXPECT_FALSE(g.Tile(2)->IsVisible());

    // A maximum of 0 draws an empty bar.
    ASSERT_TRUE(g.Create({0, 0}, &sheet, {0, 0, 10, 6}, 10, 30, 0, 3, nullptr, &a));
    g.SetValue(7);
    EXPECT_EQ(g.ShownLength(), 0);
    EXPECT_EQ(g.LengthOf(7), 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(g.Tile(i)->IsVisible());
}

// After every value each cell shows what the rule gives for the filled length, whatever it
// showed before: values up, down and past the maximum, smoothed or not, both directions, and the
// parent view moved between two values.
TEST_F(TiledGaugeTest, EveryCellFollowsEveryValue) {
    zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
    CVexorSurface sheet;
    ASSERT_TRUE(sheet.Create(64, 16, &a));
    CView parent{{30, 40, 400, 50}, 0, nullptr, &a};
    for (int direction : {TiledGauge::kRightward, TiledGauge::kLeftward}) {
        SCOPED_TRACE(direction == TiledGauge::kRightward ? "rightward" : "leftward");
        TiledGauge g;
        ASSERT_TRUE(g.Create({200, 5}, &sheet, {16, 2, 10, 6}, 10, 95, 1000, 3, &parent, &a, direction));
        std::mt19937 rng(7u + static_cast<uint32_t>(direction));
        float smoothed = 0.0f;
        for (int step = 0; step < 400; ++step) {
            if (step % 60 == 30) parent.SetRect({30 + step, 40 + step / 3, 400, 50});
            const int32_t value = static_cast<int32_t>(rng() % 1100);
            const float k = rng() % 3 == 0 ? 0.5f : 1.0f;
            g.SetValue(value, k);
            smoothed = static_cast<float>((1.0 - double{k}) * double{smoothed} + double{k} * std::min(value, 1000));
            const int64_t filled = std::min<int64_t>(static_cast<int64_t>(std::trunc(double{smoothed})) * 95 / 1000, 95);
            const VxPoint at = parent.GetAbsolutePosition();
            const int32_t x = at.x + 200, y = at.y + 5;
            for (int i = 0; i < g.TileCount(); ++i) {
                SCOPED_TRACE("step " + std::to_string(step) + " cell " + std::to_string(i));
                const int64_t r = filled - i * 10;
                if (r < 1) {
                    ASSERT_FALSE(g.Tile(i)->IsVisible());
                    continue;
                }
                const int32_t w = static_cast<int32_t>(std::min<int64_t>(r, 10));
                ASSERT_TRUE(g.Tile(i)->IsVisible());
                ASSERT_TRUE(SameRect(g.Tile(i)->SourceRect(), {16, 2, w, 6}));
                const int32_t cellX = direction == TiledGauge::kRightward ? x + i * 10 : x - (i + 1) * 10 + (10 - w);
                ASSERT_TRUE(SameRect(g.Tile(i)->Rect(), {cellX, y, w, 6}));
            }
        }
        g.Release();
    }
}

TEST_F(TiledGaugeTest, LargeValuesUseWideProducts) {
    zngl::IMemoryAllocator& a = zngl::GetDefaultAllocator();
    CVexorSurface sheet;
    ASSERT_TRUE(sheet.Create(16, 4, &a));
    TiledGauge g;
    ASSERT_TRUE(g.Create({0, 0}, &sheet, {0, 0, 8, 4}, 8, 400, INT32_MAX, 1, nullptr, &a));
    g.SetValue(INT32_MAX / 2);
    EXPECT_EQ(g.ShownLength(), 200);  // 2^30 x 400 / (2^31 - 1), truncated
    g.SetValue(INT32_MAX);
    EXPECT_EQ(g.ShownLength(), 400);
}

}  // namespace

namespace {

TEST_F(SpriteScreenTest, ExtremeRectanglesAreHarmless) {
    CVexorSurface surf;
    ASSERT_TRUE(surf.Create(8, 8, &zngl::GetDefaultAllocator()));
    CVexorSprite s;
    s.Create(&surf, 1, nullptr, kSpriteOpCopy);
    s.AddToCurrentScreen();
    const VxRect rects[] = {{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
                            {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
                            {INT32_MIN, 0, INT32_MAX, -5},
                            {5, 5, -8, -8}};
    for (const VxRect& r : rects) {
        s.SetRect(r);
        s.SetSourceRect(r);
        EXPECT_FALSE(s.IsOpaqueAt({0, 0}));
        display_.DrawFrame();  // draws nothing outside the buffers (sanitizers watch)
    }
    // A mirrored 1:1 rectangle covers the pixels left and up of its origin.
    s.SetRect({5, 5, -8, -8});
    EXPECT_TRUE(SameRect(s.CoveredRect(), {-2, -2, 8, 8}));
}

// The pixels a sprite's rectangle covers: a rectangle of sizes not below zero that ends within
// the coordinates covers itself; a negative size runs left (up) from its origin; what would
// reach past the largest coordinate is cut there.
TEST(SpriteCoverTest, TheCoveredRectangleOfEveryKindOfRectangle) {
    struct Row {
        VxRect rect, covered;
    };
    const Row rows[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        {{-50, -60, 7, 9}, {-50, -60, 7, 9}},
        {{3, 4, 0, 5}, {3, 4, 0, 5}},
        {{3, 4, 5, 0}, {3, 4, 5, 0}},
        {{5, 5, -8, -8}, {-2, -2, 8, 8}},
        {{5, 5, 8, -8}, {5, -2, 8, 8}},
        {{INT32_MAX - 10, 0, 10, 4}, {INT32_MAX - 10, 0, 10, 4}},   // ends at the largest coordinate
        {{INT32_MAX - 10, 0, 11, 4}, {INT32_MAX - 10, 0, 10, 4}},   // one past it: cut
        {{0, INT32_MAX - 3, 4, INT32_MAX}, {0, INT32_MAX - 3, 4, 3}},
        {{INT32_MAX, 0, 1, 1}, {INT32_MAX, 0, 0, 1}},
        {{INT32_MIN, 0, -5, 2}, {INT32_MIN, 0, 5, 2}},              // runs past the smallest: from there
        {{0, 0, INT32_MAX, INT32_MAX}, {0, 0, INT32_MAX, INT32_MAX}},
    };
    CVexorSprite s;
    for (const Row& row : rows) {
        s.SetRect(row.rect);
        const VxRect c = s.CoveredRect();
        EXPECT_TRUE(SameRect(c, row.covered)) << row.rect.x << "," << row.rect.y << " " << row.rect.w << "x" << row.rect.h
                                              << " covers " << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

}  // namespace
