// The deployment layout: panel order, panel rectangles and unit rows, the
// reserve panel, connectors and their dots, the dot picture, the legend and
// labels, the chooser's place, and the layout applied to its sprites.
#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <vector>

#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/text/TextStyle.h"
#include "tests/ui/MessageStoreScope.h"
#include "battle/screen/deploy/LocatePersonView.h"
#include "tests/battle/screen/deploy/DeployKit.h"
#include "tests/battle/screen/windows/WindowKit.h"

namespace battle::deploy {
namespace {

using kit::ImageColour;

std::array<VxRect, 8> Rects(std::initializer_list<VxPoint> at) {
    std::array<VxRect, 8> r{};
    std::size_t i = 0;
    for (VxPoint p : at) r[i++] = {p.x, p.y, 72, 64};
    return r;
}

// ---- panel order ----------------------------------------------------------------------

TEST(DeployPanelOrder, PanelsAreOrderedByMarkerYThenX) {
    struct Case {
        const char* name;
        std::array<VxRect, 8> rects;
        std::array<bool, 8> marked;
        std::array<int32_t, 8> order;
    };
    const Case cases[] = {
        {"the stage-1 example",
         Rects({{268, 333}, {696, 65}, {352, 147}, {479, 64}, {445, 314}, {644, 139}}),
         {true, true, true, true, true, true, false, false},
         {3, 1, 5, 2, 4, 0, 6, 7}},
        {"ties by x",
         Rects({{500, 100}, {300, 100}, {400, 100}, {100, 50}}),
         {true, true, true, true, false, false, false, false},
         {3, 1, 2, 0, 4, 5, 6, 7}},
        {"only the camps",
         Rects({{256, 57}, {256, 57}}),
         {true, true, false, false, false, false, false, false},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"a position without a marker between marked ones",
         Rects({{300, 300}, {300, 60}, {0, 0}, {400, 70}, {280, 65}}),
         {true, true, false, true, true, false, false, false},
         {1, 4, 3, 0, 2, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SortPanelOrder(c.rects, c.marked), c.order);
    }
}

// ---- the computed layout --------------------------------------------------------------

class DeployLayoutMath : public ::testing::Test {
protected:
    std::array<VxRect, 8> markers = Rects({{268, 333}, {696, 65}, {352, 147}, {479, 64}, {445, 314}, {644, 139}});
    std::array<int32_t, 8> order{3, 1, 5, 2, 4, 0, 6, 7};
    VxPoint origin{0, 72};
    PanelLayout out;
};

TEST_F(DeployLayoutMath, TenUnitsFillTheTenRowsPlayerGroupsFirst) {
    // Positions: 1 x4 (two of them other groups'), 3 x2, 2 x1, reserve x3.
    const std::vector<PanelEntry> entries{{1, false}, {1, true}, {255, false}, {3, true}, {1, true},
                                          {2, true},  {255, false}, {1, false}, {3, true}, {255, false}};
    ComputeDeploymentLayout(entries, order, -1, markers, origin, out);
    EXPECT_EQ(out.rowsUsed, 10);
    // Panel order 3, 1, 5, 2, ...: position 3 at rows 1-2, 1 at 3-6, 2 at 7, reserve 8-10.
    struct Panel {
        int32_t index, units, y, h;
    };
    const Panel panels[] = {{3, 2, 56, 68}, {1, 4, 128, 140}, {2, 1, 272, 32}, {8, 3, 308, 104}};
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.index);
        const PanelLayout::Panel& pl = out.panels[static_cast<std::size_t>(p.index)];
        EXPECT_TRUE(pl.shown);
        EXPECT_EQ(pl.units, p.units);
        EXPECT_EQ(pl.rect.x, 13);
        EXPECT_EQ(pl.rect.y, p.y);
        EXPECT_EQ(pl.rect.w, 220);
        EXPECT_EQ(pl.rect.h, p.h);
    }
    for (int32_t p : {0, 4, 5, 6, 7}) EXPECT_FALSE(out.panels[static_cast<std::size_t>(p)].shown) << p;
    // Rows: player group entries first in each list, then the others, entry order kept.
    const int32_t rowOf[10] = {4, 2, 7, 0, 3, 6, 8, 5, 1, 9};
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(out.rowAt[static_cast<std::size_t>(k)].x, 18);
        EXPECT_EQ(out.rowAt[static_cast<std::size_t>(k)].y, 54 + 36 * rowOf[k]);
    }
    EXPECT_EQ(out.rowPanel[0], 1);
    EXPECT_EQ(out.rowPanel[2], 8);
    EXPECT_EQ(out.rowPanel[5], 2);
}

TEST_F(DeployLayoutMath, TheReservePanelHasNoConnectorAndTheOthersEndAtTheirMarkers) {
    const std::vector<PanelEntry> entries{{255, false}, {2, true}, {1, true}};
    ComputeDeploymentLayout(entries, order, 2, markers, origin, out);
    // Position 1: rows 1; position 2: row 2; reserve: row 3.
    const PanelLayout::Connector& c1 = out.connectors[1];
    EXPECT_EQ(c1.start.x, 13 + 220 - 2);
    EXPECT_EQ(c1.start.y, 72 + 56 + 32 / 2 + 2);
    EXPECT_EQ(c1.end.x, 696 + 36);
    EXPECT_EQ(c1.end.y, 72 + 65 + 32);
    EXPECT_EQ(c1.dots, 501);  // one dot a pixel along x
    EXPECT_TRUE(out.panels[8].shown);
    EXPECT_EQ(out.panels[8].rect.y, 54 + 72 + 2);
    EXPECT_FALSE(out.panels[8].hovered);
    EXPECT_TRUE(out.panels[2].hovered);
    EXPECT_FALSE(out.panels[1].hovered);
    for (int p : {0, 3, 4, 5, 6, 7}) EXPECT_EQ(out.connectors[static_cast<std::size_t>(p)].dots, 0) << p;
}

TEST_F(DeployLayoutMath, AnEntryOfNoPositionGetsNoRowAndOnlyTenAreLaidOut) {
    std::vector<PanelEntry> entries(12, PanelEntry{1, true});
    entries[3].position = 9;
    ComputeDeploymentLayout(entries, order, -1, markers, origin, out);
    EXPECT_EQ(out.rowPanel[3], -1);
    EXPECT_EQ(out.panels[1].units, 9);
    EXPECT_EQ(out.rowsUsed, 9);
    EXPECT_EQ(out.rowAt[9].y, 54 + 36 * 8);
}

TEST_F(DeployLayoutMath, WithNoUnitsNothingIsShown) {
    ComputeDeploymentLayout({}, order, 1, markers, origin, out);
    EXPECT_EQ(out.rowsUsed, 0);
    for (const PanelLayout::Panel& p : out.panels) EXPECT_FALSE(p.shown);
    for (const PanelLayout::Connector& c : out.connectors) EXPECT_EQ(c.dots, 0);
}

// ---- connectors -------------------------------------------------------------------------

TEST(DeployConnectors, DotsWalkTheMajorAxisAndAreCutAt600) {
    struct Case {
        const char* name;
        VxPoint start, end;
        int32_t count;
    };
    const Case cases[] = {{"shallow right", {231, 90}, {732, 169}, 501}, {"steep down", {231, 90}, {300, 500}, 410},
                          {"left and up", {500, 400}, {100, 300}, 400},  {"long", {0, 0}, {1500, 80}, 600},
                          {"vertical", {10, 10}, {10, 700}, 600},        {"a point", {50, 50}, {50, 50}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConnectorDotCount(c.start, c.end), c.count);
        const int32_t dx = c.end.x - c.start.x, dy = c.end.y - c.start.y;
        const int32_t steps = std::max(std::abs(dx), std::abs(dy));
        for (int32_t s = 0; s < 600; ++s) {
            VxPoint at{};
            const bool shown = ConnectorDotAt(c.start, c.end, s, at);
            ASSERT_EQ(shown, s < c.count) << s;
            if (!shown) continue;
            if (std::abs(dx) >= std::abs(dy)) {
                ASSERT_EQ(at.x, c.start.x + (dx > 0 ? s : -s)) << s;
                ASSERT_EQ(at.y, c.start.y + s * dy / steps) << s;
            } else {
                ASSERT_EQ(at.y, c.start.y + (dy > 0 ? s : -s)) << s;
                ASSERT_EQ(at.x, c.start.x + s * dx / steps) << s;
            }
        }
        VxPoint at{};
        EXPECT_FALSE(ConnectorDotAt(c.start, c.end, 600, at));
        EXPECT_FALSE(ConnectorDotAt(c.start, c.end, -1, at));
    }
    // The last dot of a short connector stands one step before its end.
    VxPoint last{};
    ASSERT_TRUE(ConnectorDotAt({0, 0}, {10, 5}, 9, last));
    EXPECT_EQ(last.x, 9);
    EXPECT_EQ(last.y, 4);
}

TEST(DeployConnectors, TheDotPatternStrokesAcrossTheConnector) {
    zngl::CHeapAllocator heap;
    CVexorSurface dot;
    ASSERT_TRUE(dot.Create(5, 5, &heap));
    auto pattern = [&]() {
        std::array<uint32_t, 25> p{};
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) p[static_cast<std::size_t>(y * 5 + x)] = *dot.PixelAt(x, y);
        return p;
    };
    constexpr uint32_t C = 0xFFC8C8C8u, A = 0x99C8C8C8u, B = 0x4DC8C8C8u, S = 0x80C8C8C8u;
    // Shallow: the stroke runs down column 2 (across a mostly horizontal line).
    const std::array<uint32_t, 25> across{0, 0, B, 0, 0, 0, 0, A, 0, 0, 0, S, C, S, 0, 0, 0, A, 0, 0, 0, 0, B, 0, 0};
    // Steep or vertical: along row 2.
    const std::array<uint32_t, 25> along{0, 0, 0, 0, 0, 0, 0, S, 0, 0, B, A, C, A, B, 0, 0, S, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        int32_t dx, dy;
        bool shallow;
    };
    const Case cases[] = {{501, 79, true},  {-400, 100, true}, {10, -9, true},    {3, 3, false},  {69, 410, false},
                          {0, 500, false}, {0, 0, false},     {-2, -300, false}, {100, 0, true}, {-7, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        dot.FillRect({0, 0, 5, 5}, 0xFFFFFFFFu, 0);  // any old picture is cleared
        DrawConnectorDot(dot, c.dx, c.dy);
        EXPECT_EQ(pattern(), c.shallow ? across : along);
    }
}

// ---- on the display ---------------------------------------------------------------------

class DeployLayoutScreen : public WidgetHarness {
protected:
    void SetUp() override {
        kit::AddDeploymentSets(folder);
        ASSERT_TRUE(folder.Start());
        ASSERT_EQ(LoadImageSet(194), 1);
        parent.Setup(&heap, 0, 0x100, {0, 72, 1024, 432}, nullptr);
        params.parent = &parent;
        params.dialogOrigin = {0, 72};
        params.priority = 0x100;
    }
    void TearDown() override {
        DestroyLegendLabels(legend);
        DestroyDeploymentLegend(legend);
        dots.Destroy();
        ReleaseImageSet(194);
    }
    static uint32_t At(const CVexorSurface* s, int32_t x, int32_t y) {
        return *const_cast<CVexorSurface*>(s)->PixelAt(x, y);
    }
    // The legend and the dots, made as the scene makes them.
    void MakeLegendAndDots() {
        CreateDeploymentLegend(legend, &heap, params);
        ASSERT_TRUE(dots.Create(&heap, &parent, params.priority));
    }
    // A layout over the fixture's legend and dots, the dialog at 0, 72.
    void LayOut(std::span<const PanelEntry> entries, std::span<const int32_t, kDeployPositions> order, int32_t hovered,
                std::span<const VxRect, kDeployPositions> markers, bool visible = true) {
        LayoutDeploymentPanels(entries, order, hovered, markers, {0, 72}, visible, legend, dots, out);
    }
    // A presented frame pixel: the stretched frames come out at alpha 254, so each
    // channel may lie a few steps below the picture's.
    ::testing::AssertionResult FrameAt(int32_t x, int32_t y, uint32_t want) const {
        const uint32_t p = Pixel(x, y);
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>(want >> shift & 0xFF) - static_cast<int>(p >> shift & 0xFF);
            if (d < 0 || d > 4) return ::testing::AssertionFailure() << std::hex << p << " is not " << want;
        }
        return ::testing::AssertionSuccess();
    }
    WidgetImageFolder folder;
    zngl::CHeapAllocator heap;
    CView parent;
    LegendParams params;
    DeploymentLegend legend;
    ConnectorDots dots;
    PanelLayout out;
};

TEST_F(DeployLayoutScreen, TheLegendStandsAtItsRowsWithTheSwappedIcons) {
    params.campSwap = 1;
    params.extraLegend = false;
    CreateDeploymentLegend(legend, &heap, params);
    AttachLegendSprites(legend);
    for (int i = 0; i < kLegendSprites; ++i) {
        SCOPED_TRACE(i);
        const VxRect& want = kLegendRows[static_cast<std::size_t>(i)].rect;
        const VxRect& r = legend.legend[static_cast<std::size_t>(i)].Rect();
        EXPECT_EQ(r.x, want.x);
        EXPECT_EQ(r.y, want.y + 72);
        EXPECT_EQ(legend.legend[static_cast<std::size_t>(i)].Priority(), 0x100 + (i == 7 ? 3 : 1));
    }
    EXPECT_EQ(legend.legend[7].Rect().w, 0);  // no extra legend: shrunk to nothing
    Step();
    EXPECT_TRUE(PixelIs(811 + 10, 72 + 89 + 10, ImageColour(3504)));  // own camp, swapped
    EXPECT_TRUE(PixelIs(801 + 10, 72 + 289 + 10, ImageColour(3490)));
    EXPECT_TRUE(PixelIs(801 + 10, 72 + 357 + 10, ImageColour(3498)));
    EXPECT_TRUE(FrameAt(252 + 2, 72 + 53 + 2, ImageColour(3450)));  // the map frame's corner
    EXPECT_TRUE(FrameAt(777 + 2, 72 + 67 + 2, ImageColour(726)));   // the backdrop's corner
    // Panels and the chooser's backdrop are made hidden.
    for (const CImageSprite& p : legend.panels) EXPECT_FALSE(p.IsVisible());
    EXPECT_FALSE(legend.chooserBackdrop.IsVisible());
    EXPECT_EQ(legend.chooserBackdrop.Rect().x, 205);
    EXPECT_EQ(legend.chooserBackdrop.Rect().y, 72 + 210);
    EXPECT_EQ(legend.chooserBackdrop.Priority(), 0x100 + 19);
}

TEST_F(DeployLayoutScreen, TheChoosersBackdropShowsWhenTheChooserOpens) {
    CreateDeploymentLegend(legend, &heap, params);
    ASSERT_NE(legend.chooserBackdrop.Screen(), nullptr);  // without an attach
    const VxRect frame = ChooserFrameRect({0, 72});
    Step();
    EXPECT_FALSE(FrameAt(frame.x + 2, frame.y + 2, ImageColour(735)));
    legend.chooserBackdrop.SetVisible(true);
    Step();
    EXPECT_TRUE(FrameAt(frame.x + 2, frame.y + 2, ImageColour(735)));
    EXPECT_TRUE(FrameAt(frame.x + frame.w - 3, frame.y + frame.h - 3, ImageColour(743)));
    EXPECT_EQ(frame.w, 614);
    EXPECT_EQ(frame.h, 224);
    DetachLegendSprites(legend);
    EXPECT_EQ(legend.chooserBackdrop.Screen(), nullptr);
    AttachLegendSprites(legend);
    EXPECT_NE(legend.chooserBackdrop.Screen(), nullptr);
}

TEST_F(DeployLayoutScreen, TheExtraLegendShowsAndThePreviewMakesNoPanels) {
    params.extraLegend = true;
    params.preview = true;
    CreateDeploymentLegend(legend, &heap, params);
    AttachLegendSprites(legend);
    EXPECT_EQ(legend.legend[7].Rect().w, 160);
    EXPECT_EQ(legend.legend[2].Surface(), GetImageSurface(3503));
    for (const CImageSprite& p : legend.panels) EXPECT_EQ(p.OwnSurface(), nullptr);
    EXPECT_EQ(legend.chooserBackdrop.OwnSurface(), nullptr);
    Step();
    EXPECT_TRUE(PixelIs(782 + 20, 72 + 123 + 10, ImageColour(3528)));
}

TEST(DeployLabels, LabelsFollowTheFirstStrongholdKindAndTheStyleOptions) {
    const std::array<int32_t, 6> cases[] = {{-1, 7, 3, 0, 5, 5}, {9, 8, 6, -1, -1, -1}, {5, 0, 0, 0, 0, 0}};
    const int32_t want[] = {6250, 6246, 6252};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PositionKindMessageId(cases[i]), want[i]) << i;
    const int32_t styles[][2] = {{0, 0}, {1, kPanelTextStyle}, {2, 6}, {3, kHeavyCaptionTextStyle}, {4, 8}, {5, 0},
                                 {7, 0}, {8, kShadowedTextStyle}, {9, 0}, {-1, 0}};
    for (const auto& s : styles) EXPECT_EQ(TextStyleOfOption(s[0]), s[1]) << s[0];
    EXPECT_EQ(kLabelRows[0].messageId, 6246);
    EXPECT_TRUE(kLabelRows[0].centred && kLabelRows[2].centred);
    for (int i : {1, 3, 4, 5}) EXPECT_FALSE(kLabelRows[static_cast<std::size_t>(i)].centred) << i;
    EXPECT_EQ(kLabelRows[4].messageId, 6256);
    EXPECT_EQ(kLabelRows[5].messageId, 6255);
}

TEST_F(DeployLayoutScreen, TheSixLabelSpritesStandAtTheirRectangles) {
    CreateLegendLabels(legend, &heap, params, std::array<int32_t, 6>{-1, 2, 0, 0, 0, 0});
    AttachLegendSprites(legend);
    for (const CFontSprite& s : legend.labels) EXPECT_NE(s.Screen(), nullptr);
    DetachLegendSprites(legend);
    for (const CFontSprite& s : legend.labels) EXPECT_EQ(s.Screen(), nullptr);
    for (int i = 0; i < kLabelSprites; ++i) {
        SCOPED_TRACE(i);
        const VxRect& want = kLabelRows[static_cast<std::size_t>(i)].rect;
        const CFontSprite& s = legend.labels[static_cast<std::size_t>(i)];
        ASSERT_NE(s.OwnSurface(), nullptr);
        EXPECT_EQ(s.Rect().x, want.x);
        EXPECT_EQ(s.Rect().y, want.y + 72);
        EXPECT_EQ(s.OwnSurface()->width, want.w);
        EXPECT_EQ(s.OwnSurface()->height, want.h);
        EXPECT_EQ(s.Priority(), 0x102);
    }
}

TEST_F(DeployLayoutScreen, LabelTextsComeFromTheirMessagesCentredOrFromTheLeft) {
    ASSERT_TRUE(wkit::LoadSolidFont());
    MessageStoreScope messages({{6246, "A"}, {6247, "AAAAAAAA"}, {6250, "AAA"}, {6253, "AA"}, {6254, "AAAA"},
                                {6255, "AAAAAA"}, {6256, "AAAAA"}});
    ASSERT_TRUE(messages.Ok());
    CreateLegendLabels(legend, &heap, params, std::array<int32_t, 6>{-1, 9, 3, 0, 0, 0});
    struct Case {
        int label, first, last;
    };
    // Centred: 0 ("A" in 100) and 2 ("AA" in 100); from the left: 1 (the kind-3 text), 3, 4, 5.
    const Case cases[] = {{0, 45, 54}, {1, 0, 29}, {2, 40, 59}, {3, 0, 39}, {4, 0, 49}, {5, 0, 59}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto [first, last] = wkit::InkColumns(*legend.labels[static_cast<std::size_t>(c.label)].OwnSurface());
        EXPECT_NEAR(first, c.first, 1);
        EXPECT_NEAR(last, c.last, 1);
    }
    DestroyLegendLabels(legend);
    UnloadBitmapFont();
}

// The style options are looks of the labels' text, not meanings: each draws the heading in a
// light, uncoloured ink (no red of a value that fell, no green of one that rose) with its own
// edge. Option 3 is the heaviest: white shading to a pale blue in a wide dark outline with its
// shadow. Each case draws the heading "A" in the solid font and reads the screen: the glyph's
// centre, and for the outlined looks a pixel just left of the glyph.
TEST_F(DeployLayoutScreen, TheStyleOptionsDrawTheHeadingInALightInkWithTheirEdges) {
    ASSERT_TRUE(wkit::LoadSolidFont());
    MessageStoreScope messages({{6246, "A"}});
    ASSERT_TRUE(messages.Ok());
    struct Case {
        int32_t option;
        int mode;
        bool bluish;  // the ink's lower half leans to blue
    };
    const Case cases[] = {{0, 0, false},
                          {1, kTextOutline, false},
                          {3, kTextOutline | kTextWideOutline | kTextOutlineShadow, true},
                          {4, kTextBold, false},
                          {8, kTextShadow, false}};
    const auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFFu); };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "option " << c.option);
        EXPECT_EQ(GetTextStyle(TextStyleOfOption(c.option)).mode, c.mode);
        params.headingStyleOption = c.option;
        CreateLegendLabels(legend, &heap, params, std::array<int32_t, 6>{-1, 2, 0, 0, 0, 0});
        AttachLegendSprites(legend);
        Step();
        // Label 0 stands at 847, 95 of the dialog (72 down); "A" is centred in its 100 pixels.
        const int32_t x = 847 + 45, y = 72 + 95;
        const uint32_t ink = Pixel(x + 5, y + 14);
        const int r = channel(ink, 16), g = channel(ink, 8), b = channel(ink, 0);
        EXPECT_TRUE(r >= 0xC0 && g >= 0xC0 && b >= 0xC0) << std::hex << ink << ": a light ink";
        EXPECT_LE(std::abs(r - g), 0x30) << std::hex << ink << ": neither red nor green";
        if (c.bluish) {
            EXPECT_GT(b - r, 0x10) << std::hex << ink;
        }
        if (c.mode & kTextOutline) {
            const uint32_t edge = Pixel(x - 1, y + 10);
            EXPECT_LT(channel(edge, 16) + channel(edge, 8) + channel(edge, 0), 0x100) << std::hex << edge << ": a dark edge";
        }
        DetachLegendSprites(legend);
        DestroyLegendLabels(legend);
    }
    UnloadBitmapFont();
}

TEST_F(DeployLayoutScreen, TheLayoutMovesPanelsAndDotsAndRedrawsOnlyChangedFrames) {
    CreateDeploymentLegend(legend, &heap, params);
    AttachLegendSprites(legend);
    ASSERT_TRUE(dots.Create(&heap, &parent, params.priority));
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(dots.ShownCount(p), 0);
        EXPECT_FALSE(dots.Dot(p, 0).IsVisible());
        EXPECT_EQ(dots.Dot(p, 599).Priority(), 0x105);
        EXPECT_EQ(dots.Dot(p, 599).Surface(), dots.Surface(p));
    }
    const std::array<VxRect, 8> markers = Rects({{268, 333}, {696, 65}, {352, 147}, {479, 64}, {445, 314}});
    const std::array<int32_t, 8> order{3, 1, 2, 4, 0, 5, 6, 7};
    std::vector<PanelEntry> entries{{1, true}, {1, true}, {4, true}, {255, false}};
    LayOut(entries, order, -1, markers);
    EXPECT_TRUE(legend.panels[1].IsVisible());
    EXPECT_TRUE(legend.panels[4].IsVisible());
    EXPECT_TRUE(legend.panels[8].IsVisible());
    EXPECT_FALSE(legend.panels[3].IsVisible());
    EXPECT_EQ(legend.panels[1].Rect().y, 72 + 56);
    EXPECT_EQ(legend.panels[1].Rect().h, 68);
    EXPECT_EQ(legend.panels[4].Rect().y, 72 + 128);
    EXPECT_EQ(dots.ShownCount(1), ConnectorDotCount(out.connectors[1].start, out.connectors[1].end));
    EXPECT_GT(dots.ShownCount(4), 0);
    EXPECT_EQ(dots.ShownCount(0), 0);
    const CVexorSprite& first = dots.Dot(1, 0);
    EXPECT_TRUE(first.IsVisible());
    EXPECT_EQ(first.Alpha(), 128);
    EXPECT_EQ(first.Rect().x, out.connectors[1].start.x);
    EXPECT_EQ(first.Rect().y, out.connectors[1].start.y);
    EXPECT_FALSE(dots.Dot(1, dots.ShownCount(1)).IsVisible());
    // The panel of position 1 has the normal frame; hovering position 1 draws the other.
    EXPECT_TRUE(ColourNear(At(legend.panels[1].OwnSurface(), 1, 1), ImageColour(3465)));
    EXPECT_EQ(legend.drawnFrame[1], 1);
    LayOut(entries, order, 1, markers);
    EXPECT_EQ(legend.drawnFrame[1], 2);
    EXPECT_EQ(legend.drawnFrame[4], 1);
    EXPECT_TRUE(ColourNear(At(legend.panels[1].OwnSurface(), 1, 1), ImageColour(3474)));
    Step();
    EXPECT_TRUE(FrameAt(13 + 1, 72 + 56 + 1, ImageColour(3474)));
    EXPECT_TRUE(FrameAt(13 + 1, 72 + 128 + 1, ImageColour(3465)));  // position 4's panel
    EXPECT_TRUE(FrameAt(13 + 1, 72 + 164 + 1, ImageColour(3465)));  // the reserve's, normal frame
    // The units leave position 4: its panel and dots go.
    entries[2].position = 1;
    LayOut(entries, order, -1, markers, false);
    EXPECT_FALSE(legend.panels[4].IsVisible());
    EXPECT_FALSE(legend.panels[1].IsVisible());  // panels hidden with the scene
    EXPECT_EQ(dots.ShownCount(4), 0);
    for (int s = 0; s < 600; ++s) ASSERT_FALSE(dots.Dot(4, s).IsVisible()) << s;
    EXPECT_EQ(legend.panels[1].Rect().h, 104);
    dots.HideAll();
    for (int p = 0; p < 8; ++p) EXPECT_EQ(dots.ShownCount(p), 0);
}

TEST_F(DeployLayoutScreen, EachConnectorsDotPictureFollowsItsSlope) {
    ASSERT_NO_FATAL_FAILURE(MakeLegendAndDots());
    // Position 1 far right (shallow); position 2 below-left of its panel (steep).
    std::array<VxRect, 8> markers = Rects({{268, 333}, {696, 65}, {0, 330}});
    const std::array<int32_t, 8> order{1, 2, 0, 3, 4, 5, 6, 7};
    const std::vector<PanelEntry> entries{{1, true}, {2, true}};
    LayOut(entries, order, -1, markers);
    ASSERT_GT(dots.ShownCount(1), 0);
    ASSERT_GT(dots.ShownCount(2), 0);
    EXPECT_TRUE(dots.StrokesAcrossX(1));
    EXPECT_FALSE(dots.StrokesAcrossX(2));
    // A shallow connector's stroke runs down column 2, a steep one's along row 2.
    EXPECT_EQ(At(dots.Surface(1), 2, 0), 0x4DC8C8C8u);
    EXPECT_EQ(At(dots.Surface(1), 0, 2), 0u);
    EXPECT_EQ(At(dots.Surface(2), 0, 2), 0x4DC8C8C8u);
    EXPECT_EQ(At(dots.Surface(2), 2, 0), 0u);
    // Position 2's marker moves level with its panel: its picture turns.
    markers[2] = {500, 40, 72, 64};
    LayOut(entries, order, -1, markers);
    EXPECT_TRUE(dots.StrokesAcrossX(2));
    EXPECT_EQ(At(dots.Surface(2), 2, 0), 0x4DC8C8C8u);
    EXPECT_EQ(At(dots.Surface(2), 0, 2), 0u);
}

TEST_F(DeployLayoutScreen, AConnectorLongerThan600IsCutAt600Dots) {
    ASSERT_NO_FATAL_FAILURE(MakeLegendAndDots());
    // A marker far to the right of the panels (an overview wider than its picture).
    std::array<VxRect, 8> markers = Rects({{268, 333}, {940, 65}});
    const std::array<int32_t, 8> order{1, 0, 2, 3, 4, 5, 6, 7};
    const std::vector<PanelEntry> entries{{1, true}};
    LayOut(entries, order, -1, markers);
    EXPECT_GT(out.connectors[1].end.x - out.connectors[1].start.x, 600);
    EXPECT_EQ(dots.ShownCount(1), 600);
    EXPECT_TRUE(dots.Dot(1, 599).IsVisible());
    EXPECT_EQ(dots.Dot(1, 599).Rect().x, out.connectors[1].start.x + 599);
}

// Hovers back and forth, units moving between positions and the panels hidden and shown
// again end with every shown panel as a legend laid out once at the end draws it; a hover
// that goes back only exchanges the two looks the panel keeps.
TEST_F(DeployLayoutScreen, KeptPanelLooksMatchFreshlyDrawnOnes) {
    CreateDeploymentLegend(legend, &heap, params);
    AttachLegendSprites(legend);
    ASSERT_TRUE(dots.Create(&heap, &parent, params.priority));
    const std::array<VxRect, 8> markers = Rects({{268, 333}, {696, 65}, {352, 147}, {479, 64}, {445, 314}});
    const std::array<int32_t, 8> order{3, 1, 2, 4, 0, 5, 6, 7};
    std::vector<PanelEntry> entries{{1, true}, {1, true}, {4, true}, {2, true}, {255, false}};
    // A hover on position 1 and back: both looks drawn once, then only exchanged.
    LayOut(entries, order, -1, markers);
    const CVexorSurface* normal = legend.panels[1].OwnSurface();
    LayOut(entries, order, 1, markers);
    const CVexorSurface* hovered = legend.panels[1].OwnSurface();
    EXPECT_NE(hovered, normal);
    EXPECT_EQ(legend.otherLook[1], normal);
    EXPECT_EQ(legend.panels[1].Surface(), hovered);
    EXPECT_TRUE(ColourNear(At(hovered, 1, 1), ImageColour(3474)));
    LayOut(entries, order, -1, markers);
    EXPECT_EQ(legend.panels[1].OwnSurface(), normal);
    EXPECT_EQ(legend.otherLook[1], hovered);
    EXPECT_TRUE(ColourNear(At(normal, 1, 1), ImageColour(3465)));
    Step();
    EXPECT_TRUE(FrameAt(13 + 1, 72 + 56 + 1, ImageColour(3465)));
    LayOut(entries, order, 1, markers);
    Step();
    EXPECT_TRUE(FrameAt(13 + 1, 72 + 56 + 1, ImageColour(3474)));
    // The panels change height under hovers, are hidden and shown again; after each layout
    // every shown panel is what a legend made afresh draws for the same layout.
    struct Move {
        int32_t entry, position, hovered;
        bool visible;
    };
    const Move moves[] = {{-1, 0, 1, true},  {2, 1, 1, true},   {-1, 0, -1, true}, {-1, 0, 1, true},
                          {2, 4, -1, true},  {0, 4, 4, true},   {-1, 0, 2, false}, {3, 1, 1, true},
                          {0, 1, -1, true},  {-1, 0, 1, true},  {2, 1, 4, true},   {-1, 0, -1, true}};
    int compared = 0;
    for (const Move& st : moves) {
        SCOPED_TRACE(compared);
        if (st.entry >= 0) entries[static_cast<std::size_t>(st.entry)].position = st.position;
        LayOut(entries, order, st.hovered, markers, st.visible);
        DeploymentLegend fresh;
        CreateDeploymentLegend(fresh, &heap, params);
        ConnectorDots freshDots;
        ASSERT_TRUE(freshDots.Create(&heap, &parent, params.priority));
        PanelLayout freshOut;
        LayoutDeploymentPanels(entries, order, st.hovered, markers, {0, 72}, st.visible, fresh, freshDots, freshOut);
        for (int i = 0; i < kPanelSprites; ++i) {
            SCOPED_TRACE(i);
            const CImageSprite& kept = legend.panels[static_cast<std::size_t>(i)];
            const CImageSprite& made = fresh.panels[static_cast<std::size_t>(i)];
            ASSERT_EQ(kept.IsVisible(), made.IsVisible());
            if (!out.panels[static_cast<std::size_t>(i)].shown) continue;
            ++compared;
            ASSERT_EQ(kept.Rect().y, made.Rect().y);
            ASSERT_EQ(kept.Rect().h, made.Rect().h);
            ASSERT_EQ(kept.SourceRect().h, made.Rect().h);
            ASSERT_EQ(kept.Surface(), kept.OwnSurface());
            int differ = 0;
            for (int32_t y = 0; y < made.Rect().h; ++y)
                for (int32_t x = 0; x < kPanelWidth; ++x)
                    differ += At(kept.OwnSurface(), x, y) != At(made.OwnSurface(), x, y);
            EXPECT_EQ(differ, 0);
        }
        freshDots.Destroy();
        DestroyDeploymentLegend(fresh);
        Step();
    }
    EXPECT_GE(compared, 30);
}

// The scene's dots come from its allocator: 8 x 600 sprites into the current sprite screen,
// hidden, over eight white 5 x 5 pictures; destroying them takes them out and gives the
// memory back. Without an allocator there are none.
TEST_F(DeployLayoutScreen, ConnectorDotsAreMadeIntoTheScreenAndDestroyedOutOfIt) {
    EXPECT_EQ(CreateConnectorDots(nullptr, &parent, params.priority), nullptr);
    CVexorSpriteScreen* screen = GetDisplayManager()->CurrentScreen();
    ASSERT_NE(screen, nullptr);
    const int32_t sprites = screen->Count();
    const std::size_t used = heap.GetUsedSize();
    ConnectorDots* made = CreateConnectorDots(&heap, &parent, params.priority);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(screen->Count(), sprites + 8 * 600);
    EXPECT_GT(heap.GetUsedSize(), used);
    for (int p = 0; p < 8; ++p) {
        ASSERT_NE(made->Surface(p), nullptr);
        EXPECT_EQ(made->Surface(p)->width, 5);
        EXPECT_EQ(At(made->Surface(p), 0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(made->Dot(p, 0).Alpha(), 179);
        EXPECT_FALSE(made->Dot(p, 0).IsVisible());
        EXPECT_EQ(made->Dot(p, 0).Screen(), screen);
    }
    DestroyConnectorDots(&heap, made);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(screen->Count(), sprites);
    EXPECT_EQ(heap.GetUsedSize(), used);
    DestroyConnectorDots(&heap, made);  // none left: nothing happens
}

// A layout that leaves a connector where it runs leaves its dots as they are; dots hidden
// in between come back, and a connector that moves is walked again.
TEST_F(DeployLayoutScreen, AConnectorThatStaysIsLeftAndOneHiddenOrMovedIsShownAgain) {
    ASSERT_NO_FATAL_FAILURE(MakeLegendAndDots());
    std::array<VxRect, 8> markers = Rects({{268, 333}, {696, 65}});
    const std::array<int32_t, 8> order{1, 0, 2, 3, 4, 5, 6, 7};
    const std::vector<PanelEntry> entries{{1, true}};
    LayOut(entries, order, -1, markers);
    const int32_t count = dots.ShownCount(1);
    ASSERT_GT(count, 0);
    LayOut(entries, order, 1, markers);
    EXPECT_EQ(dots.ShownCount(1), count);
    EXPECT_TRUE(dots.Dot(1, count - 1).IsVisible());
    dots.HideAll();
    LayOut(entries, order, 1, markers);
    EXPECT_EQ(dots.ShownCount(1), count);
    for (int32_t s = 0; s < count; ++s) ASSERT_TRUE(dots.Dot(1, s).IsVisible()) << s;
    // The marker moves up and left: a shorter connector, the dots past it hidden.
    markers[1] = {596, 40, 72, 64};
    LayOut(entries, order, 1, markers);
    const int32_t shorter = ConnectorDotCount(out.connectors[1].start, out.connectors[1].end);
    ASSERT_LT(shorter, count);
    EXPECT_EQ(dots.ShownCount(1), shorter);
    EXPECT_TRUE(dots.Dot(1, shorter - 1).IsVisible());
    EXPECT_FALSE(dots.Dot(1, shorter).IsVisible());
    EXPECT_EQ(dots.Dot(1, shorter - 1).Rect().x, out.connectors[1].start.x + shorter - 1);
}

}  // namespace
}  // namespace battle::deploy
