// The scroll view on the headless display: page geometry and slots, the lines drawn per
// scroll (one line, a jump, a pixel scroll), hovered, pressed and clicked lines with the
// style bits, the highlight, line records and the presented pixels of the lines.
#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/lists/ScrollView.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/controls/ScrollBars.h"

namespace {

// A colour per line (its record's first word), so a presented pixel names the line.
uint32_t LineColour(int32_t word) { return 0xFF000000u | static_cast<uint32_t>((word * 37) & 0xFF) << 16 | 0x4000u; }
constexpr uint32_t kEmptyColour = 0xFF0000F0u;

class RecordingRenderer : public CRenderScrollSpriteBase {
public:
    void DrawLine(CImageSprite& sprite, const ScrollLineInfo& line) override {
        drawn.push_back(line.record.words[0]);
        last = line;
        CVexorSurface* s = sprite.OwnSurface();
        s->FillRect({0, 0, s->width, s->height}, LineColour(line.record.words[0]), 0);
    }
    void DrawEmptyLine(CImageSprite& sprite) override {
        ++empty;
        CVexorSurface* s = sprite.OwnSurface();
        s->FillRect({0, 0, s->width, s->height}, kEmptyColour, 0);
    }
    std::vector<int32_t> drawn;
    ScrollLineInfo last;
    int empty = 0;
};

class ScrollViewTest : public WidgetHarness {
protected:
    ScrollViewTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        std::vector<restools::Image> arrows, frames, pressed;
        for (int32_t id = 863; id <= 878; ++id) arrows.push_back(SolidPicture(16, 16, 0xFF202020u));
        images.AddSet(83, 863, std::move(arrows));
        images.AddSet(60, 678, {SolidPicture(16, 4, 0xFF101010u), SolidPicture(16, 4, 0xFF101010u), SolidPicture(16, 4, 0xFF101010u)});
        images.AddSet(61, 681, {SolidPicture(16, 4, 0xFFA0A0A0u), SolidPicture(16, 4, 0xFFA0A0A0u), SolidPicture(16, 4, 0xFFA0A0A0u)});
        for (int i = 0; i < 9; ++i) frames.push_back(SolidPicture(6, 6, 0xFFE0E000u));
        for (int i = 0; i < 9; ++i) pressed.push_back(SolidPicture(6, 6, 0xFFE000E0u));
        images.AddSet(27, 455, std::move(frames));
        images.AddSet(29, 473, std::move(pressed));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
    }
    ScrollViewSetup Lines(uint32_t count, int32_t height, int32_t width = 200) {
        ScrollViewSetup s;
        s.lineCount = count;
        s.lineWidth = width;
        s.lineHeight = height;
        return s;
    }
    void Command(CScrollView& v, int32_t code) {
        v.ScrollBar()->OnEvent(ViewNotification::Make(ViewNotify::Click, v.ScrollBar()->Id() + code, Now()));
    }
    static constexpr VxRect kRect{100, 50, 240, 300};
    CView root;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
    RecordingRenderer renderer;
};

TEST_F(ScrollViewTest, PageGeometryAndSlots) {
    struct Case {
        uint32_t count;
        int32_t lineHeight;
        int32_t linesPerPage;
        int32_t slots;
        bool barEnabled;
    };
    const Case cases[] = {
        {40, 24, 12, 14, true},   // 300 px with 24 px lines
        {13, 24, 12, 13, true},
        {12, 24, 12, 12, false},  // everything fits: no bar
        {5, 24, 12, 5, false},
        {200, 1, 63, 65, true},   // the page is capped at 63 lines; 65 slots hold it
        {40, 0, 0, 0, true},      // no rows at all (the bar still takes the count)
    };
    for (const Case& c : cases) {
        CScrollView v;
        ASSERT_TRUE(v.Create(&heap, 7, 10, &renderer, &root, kRect, Lines(c.count, c.lineHeight)));
        EXPECT_EQ(v.LinesPerPage(), c.linesPerPage) << c.count << "/" << c.lineHeight;
        EXPECT_EQ(v.SlotCount(), c.slots) << c.count << "/" << c.lineHeight;
        ASSERT_NE(v.ScrollBar(), nullptr);
        EXPECT_EQ(v.ScrollBar()->IsEnabled(), c.barEnabled) << c.count << "/" << c.lineHeight;
        v.Release();
    }
}

TEST_F(ScrollViewTest, OneLineScrollDrawsOneLineAJumpDrawsAllAPixelScrollNone) {
    CScrollView v;
    ASSERT_TRUE(v.Create(&heap, 7, 10, &renderer, &root, kRect, Lines(40, 24)));
    // The first draw: the line above the page does not exist, lines 0-12 do.
    EXPECT_EQ(renderer.drawn, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    renderer.drawn.clear();
    Command(v, kScrollLineDown);
    EXPECT_EQ(v.TopLine(), 1);
    EXPECT_EQ(renderer.drawn, (std::vector<int32_t>{13})) << "one line down draws the exposed line only";
    renderer.drawn.clear();
    Command(v, kScrollPageDown);  // 12 lines: still inside the ring's reach
    EXPECT_EQ(v.TopLine(), 13);
    EXPECT_EQ(renderer.drawn.size(), 12u);
    renderer.drawn.clear();
    v.SetScrollPos(40, 27, true);  // a jump of the whole span (14 lines)
    EXPECT_EQ(renderer.drawn, (std::vector<int32_t>{26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}));
    renderer.drawn.clear();
    v.SetScrollPos(40, 0, true);
    renderer.drawn.clear();
    // A pixel scroll moves the sprites only.
    CImageSprite* first = nullptr;
    for (int32_t s = 0; s < v.SlotCount(); ++s)
        if (v.LineOfSprite(s) == 2) first = v.LineSprite(s);
    ASSERT_NE(first, nullptr);
    const int32_t y0 = first->Rect().y;
    v.OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {150, 100}, -1 /* 24 px down */));
    EXPECT_EQ(v.TopLine(), 1);
    renderer.drawn.clear();
    ViewNotification g = ViewNotification::Make(ViewNotify::Gesture, 0, Now(), {150, 100});
    g.dy = -10;  // ten pixels further
    v.OnEvent(g);
    EXPECT_EQ(v.TopLine(), 1);
    EXPECT_EQ(v.ScrollBar()->FineOffset(), 10);
    EXPECT_TRUE(renderer.drawn.empty()) << "a pixel scroll drew lines";
    EXPECT_EQ(first->Rect().y, y0 - 24 - 10);
}

TEST_F(ScrollViewTest, PresentedPixelsShowTheLinesInOrderAndEmptyRowsAfterTheLast) {
    CScrollView v;
    ASSERT_TRUE(v.Create(&heap, 7, 10, &renderer, &root, kRect, Lines(5, 24)));
    Step();
    for (int32_t row = 0; row < 5; ++row)
        EXPECT_TRUE(PixelIs(kRect.x + 20, kRect.y + row * 24 + 12, LineColour(row))) << "row " << row;
    EXPECT_TRUE(PixelIs(kRect.x + 20, kRect.y + 5 * 24 + 12, kEmptyColour));
    EXPECT_GT(renderer.empty, 0);
}

TEST_F(ScrollViewTest, PressReleaseAndClickWithStyleBits) {
    struct Case {
        uint32_t style;
        bool sound;
        bool highlight;
    };
    const Case cases[] = {{0, true, false}, {scrollview::kSilentPress, false, false}, {scrollview::kHighlight, true, true}};
    for (const Case& c : cases) {
        CScrollView v;
        ASSERT_TRUE(v.Create(&heap, 7, 10, &renderer, &root, kRect, Lines(40, 24), c.style));
        ClearSounds();
        ClickNow(kRect.x + 30, kRect.y + 2 * 24 + 5);
        EXPECT_EQ(v.ClickedLine(), 2) << c.style;
        EXPECT_EQ(v.HoveredLine(), 2);
        EXPECT_EQ(Sounds().empty(), !c.sound) << c.style;
        EXPECT_EQ(v.HighlightSprite() != nullptr, c.highlight);
        if (c.highlight) {
            EXPECT_TRUE(v.HighlightSprite()->IsVisible());
            EXPECT_EQ(v.HighlightSprite()->Rect().y, kRect.y + 2 * 24 - 10);
            Step();
            const uint32_t p = Pixel(kRect.x - 10, kRect.y + 2 * 24 + 5);  // the frame left of the line: yellow
            EXPECT_TRUE((p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0 && (p & 0xFF) < 0x20) << std::hex << p;
        }
        // Pressing line 4 and releasing over line 5 keeps the click on 2.
        MoveIn(0, kRect.x + 30, kRect.y + 4 * 24 + 5);
        InjectIn(0, MouseEvent(platform::EventType::MouseDown, kRect.x + 30, kRect.y + 4 * 24 + 5));
        Step();
        EXPECT_EQ(v.PressedLine(), 4);
        MoveIn(0, kRect.x + 30, kRect.y + 5 * 24 + 5);
        InjectIn(0, MouseEvent(platform::EventType::MouseUp, kRect.x + 30, kRect.y + 5 * 24 + 5));
        Step();
        EXPECT_EQ(v.ClickedLine(), 2) << c.style;
        EXPECT_EQ(v.PressedLine(), -1);
        v.Release();
    }
}

TEST_F(ScrollViewTest, HoverRedrawsOnlyTheOldAndNewLineUnlessStyleOne) {
    for (uint32_t style : {0u, static_cast<uint32_t>(scrollview::kNoRedrawOnHover)}) {
        CScrollView v;
        ASSERT_TRUE(v.Create(&heap, 7, 10, &renderer, &root, kRect, Lines(40, 24), style));
        MoveIn(0, kRect.x + 30, kRect.y + 3 * 24 + 5);
        Step();
        renderer.drawn.clear();
        MoveIn(0, kRect.x + 30, kRect.y + 6 * 24 + 5);
        Step();
        EXPECT_EQ(v.HoveredLine(), 6);
        if (style == 0) {
            EXPECT_EQ(renderer.drawn, (std::vector<int32_t>{3, 6}));
            EXPECT_TRUE(renderer.last.hovered);
        } else {
            EXPECT_TRUE(renderer.drawn.empty());
        }
        v.Release();
    }
}

TEST_F(ScrollViewTest, LineRecordsReachTheRendererAndOutsideOnesAreIgnored) {
    std::vector<ScrollLineRecord> records(3);
    for (int32_t i = 0; i < 3; ++i) records[static_cast<size_t>(i)].words = {100 + i, i, 0, 7};
    ScrollViewSetup s = Lines(3, 24);
    s.records = records.data();
    CScrollView v;
    ASSERT_TRUE(v.Create(&heap, 7, 10, &renderer, &root, kRect, s));
    EXPECT_EQ(renderer.drawn, (std::vector<int32_t>{100, 101, 102}));
    ScrollLineRecord r;
    r.words = {55, 0, 0, 0};
    v.SetLineRecord(3, r);  // outside the count
    v.SetLineRecord(-1, r);
    v.SetLineRecord(1, r);
    renderer.drawn.clear();
    v.Redraw(true);
    EXPECT_EQ(renderer.drawn, (std::vector<int32_t>{100, 55, 102}));
    // Reset takes new geometry and starts at the top.
    v.Reset(Lines(30, 20));
    EXPECT_EQ(v.LinesPerPage(), 15);
    EXPECT_EQ(v.TopLine(), 0);
}

TEST_F(ScrollViewTest, StyleTwentyNeverShowsTheBar) {
    CScrollView v;
    ASSERT_TRUE(v.Create(&heap, 7, 10, &renderer, &root, kRect, Lines(40, 24), scrollview::kNoScrollBar));
    v.SetVisible(true);
    EXPECT_FALSE(v.ScrollBar()->HasFlag(kViewShown));
    CScrollView w;
    ASSERT_TRUE(w.Create(&heap, 8, 10, &renderer, &root, {400, 50, 240, 300}, Lines(40, 24)));
    w.SetVisible(true);
    EXPECT_TRUE(w.ScrollBar()->HasFlag(kViewShown));
}

}  // namespace
