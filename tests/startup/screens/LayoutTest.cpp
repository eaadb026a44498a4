// The start-up screens' layout: the design frame of each display size, the bars of both bar
// layouts, the bottom band, and the choice among the three design rectangles.
#include <gtest/gtest.h>

#include "startup/screens/Layout.h"

namespace {

::testing::AssertionResult RectIs(const VxRect& got, const VxRect& want) {
    if (got.x == want.x && got.y == want.y && got.w == want.w && got.h == want.h) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.w << ", " << got.h << ") is not ("
                                         << want.x << ", " << want.y << ", " << want.w << ", " << want.h << ")";
}

TEST(StartupLayout, TheDesignFrameOfEachDisplay) {
    struct Case {
        VxPoint display;
        VxRect frame;
    };
    // The smaller of the levels by height (above 1000 rows: 2, above 800: 1) and by width
    // (above 1600 columns: 2, above 1280: 1) picks the design; it is centred, halves truncated
    // toward zero.
    const Case cases[] = {
        {{1024, 576}, {-128, -112, 1280, 800}},  {{1280, 800}, {0, 0, 1280, 800}},   {{1366, 768}, {43, -16, 1280, 800}},
        {{1600, 1000}, {0, 0, 1600, 1000}},      {{1920, 1080}, {0, -60, 1920, 1200}}, {{1920, 1200}, {0, 0, 1920, 1200}},
        {{1601, 1001}, {-159, -99, 1920, 1200}}, {{1281, 1200}, {-159, 100, 1600, 1000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.display.x) + "x" + std::to_string(c.display.y));
        EXPECT_TRUE(RectIs(GetDesignFrame(c.display), c.frame));
    }
}

TEST(StartupLayout, BarsAndTheBottomBandAtEachHeight) {
    struct Case {
        VxPoint display;
        VxRect top, bottom, band;
    };
    // A full-display dialog. 576 rows: the 1024 x 576 layout (top index 4, bottom index 3);
    // above: the 1280 x 720 one, centred; a dialog more than 720 rows high puts its bottom bar
    // into the bottom band, which stands 172 rows above the bottom from 900 rows on,
    // (H - 720) / 2 + 631 from 720 rows on, and 79 rows above the bottom below that.
    const Case cases[] = {
        {{1024, 576}, {332, -5, 360, 88}, {332, 510, 360, 88}, {-448, 497, 1920, 172}},
        {{1280, 720}, {460, 50, 360, 88}, {460, 590, 360, 88}, {-320, 631, 1920, 172}},
        {{1600, 900}, {620, 140, 360, 88}, {620, 728, 360, 88}, {-160, 728, 1920, 172}},
        {{1920, 1200}, {780, 290, 360, 88}, {780, 1028, 360, 88}, {0, 1028, 1920, 172}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.display.y) + " rows");
        const VxRect dialog{0, 0, c.display.x, c.display.y};
        VxRect size;
        EXPECT_TRUE(RectIs(GetBarRect(0, &dialog, &size, c.display), c.top));
        EXPECT_TRUE(RectIs(size, {0, 0, 360, 88}));
        EXPECT_TRUE(RectIs(GetBarRect(1, &dialog, nullptr, c.display), c.bottom));
        EXPECT_TRUE(RectIs(GetBottomBandRect(c.display), c.band));
    }
    // A dialog of 458 rows on 1200 rows keeps its bottom bar in the centred 1280 x 720 layout.
    const VxRect small{448, 371, 1024, 458};
    EXPECT_TRUE(RectIs(GetBarRect(1, &small, nullptr, {1920, 1200}), {780, 830, 360, 88}));
    // Without a dialog rectangle the bar is the layout's own.
    EXPECT_TRUE(RectIs(GetBarRect(1, nullptr, nullptr, {1920, 1200}), {460, 590, 360, 88}));
    EXPECT_TRUE(RectIs(GetTopBarRect({1024, 576}), {332, -5, 360, 88}));
    EXPECT_TRUE(RectIs(GetCaptionImageRect({1024, 576}), {394, 12, 232, 40}));
    EXPECT_TRUE(RectIs(GetCaptionImageRect({1280, 720}), {522, 67, 232, 40}));
    EXPECT_TRUE(RectIs(GetDialogLayoutRect(12), {}));
    EXPECT_TRUE(RectIs(GetDialogLayoutRect(-1), {}));
    EXPECT_TRUE(RectIs(GetDialogLayoutRect(7), {107, 7, 76, 56}));
}

TEST(StartupLayout, TheDesignRectangleChoice) {
    const VxRect a{1, 2, 30, 40}, b{5, 6, 70, 80}, c{9, 10, 110, 120};
    struct Case {
        VxRect frame;
        const VxRect *r1920, *r1600, *r1280;
        VxRect want;
        VxRect size;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1200}, &a, &b, &c, a, {0, 0, 30, 40}},
        {{0, 0, 1600, 1000}, &a, &b, &c, b, {0, 0, 30, 40}},
        {{0, 0, 1280, 800}, &a, &b, &c, c, {0, 0, 30, 40}},
        // A missing rectangle falls to the next one given, the size to the first given.
        {{0, 0, 1920, 1200}, nullptr, &b, &c, b, {0, 0, 70, 80}},
        {{0, 0, 1600, 1000}, &a, nullptr, &c, c, {0, 0, 30, 40}},
        {{0, 0, 1280, 800}, &a, &b, nullptr, {}, {0, 0, 30, 40}},
    };
    for (const Case& k : cases) {
        VxRect size;
        EXPECT_TRUE(RectIs(SelectDesignRect(k.r1920, k.r1600, k.r1280, &size, false, k.frame), k.want));
        EXPECT_TRUE(RectIs(size, k.size));
    }
    // With the offset switch the frame origin is added.
    EXPECT_TRUE(RectIs(SelectDesignRect(&a, &b, &c, nullptr, true, {-128, -112, 1280, 800}), {9 - 128, 10 - 112, 110, 120}));
    VxRect out{1, 1, 1, 1};
    CopyRect(&out, nullptr);
    EXPECT_TRUE(RectIs(out, {}));
    CopyRect(&out, &b);
    EXPECT_TRUE(RectIs(out, b));
}

TEST(StartupLayout, TheTablesStayInsideTheirDesigns) {
    for (int level = 0; level < kDesignLevels; ++level) {
        SCOPED_TRACE(level);
        const VxPoint size = kDesignSizes[static_cast<size_t>(level)];
        auto inside = [&](const VxRect& r) { return r.x >= 0 && r.y >= 0 && r.x + r.w <= size.x && r.y + r.h <= size.y; };
        const AnimeLayout& a = GetAnimeLayout(level);
        for (const AnimeSpritePlace& p : a.map) EXPECT_TRUE(inside(p.rect));
        EXPECT_TRUE(inside(a.band));
        const ScenarioLayout& s = GetScenarioLayout(level);
        for (const VxRect& r : {s.info, s.description, s.scrollLeft, s.scrollRight, s.ornament}) EXPECT_TRUE(inside(r));
        EXPECT_TRUE(inside({s.map.x, s.map.y, 308, 400}));
        const ConfirmationLayout& c = GetConfirmationLayout(level);
        for (const VxRect& r : c.rows) EXPECT_TRUE(inside(r));
        // The seventh card stays left of the right scroll button.
        const int32_t lastCard = kScenarioCardOrigin[static_cast<size_t>(level)].x + 6 * kScenarioCardStep[static_cast<size_t>(level)];
        EXPECT_LE(lastCard + kScenarioCardSize.x, s.scrollRight.x);
    }
    for (const SaveScreenLayout* l : {&GetSaveDialogLayout(), &GetLoadDialogLayout()}) {
        EXPECT_EQ(l->slideDistance, l->firstSlot.w) << "pages slide by the slot column's width";
        EXPECT_LE(l->summary.x + l->summary.w, 1024);
        EXPECT_LE(l->map.y + l->map.h, l->summary.h);
    }
}

}  // namespace
