// Marker views on the headless display: the frame by marker character and the label's
// style, the 127-byte text, tooltips raising the installed balloon (kinds by tooltip,
// the second view's balloon on top), removing a tooltip, the second view's active and
// shown requests, and DrawMarkedText into a surface.
#include <cstring>
#include <string>

#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/text/BitmapFont.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/Balloon.h"

namespace {

// Samples single pixels to check which picture a marker view drew: the image folder gives each
// nine-picture frame set one solid colour. The fixture starts that folder, puts a root view on the
// headless display, installs a balloon behind the global hooks and swaps in a counting subject
// lookup, and its destructor puts the global parts back. A test creates a marker under the root,
// queues a pointer move, runs a step, and then reads the balloon, the view's own surfaces or the
// screen. Positions are in screen pixels, so the marker's rectangle decides which moves count as
// hovering.
constexpr uint32_t kRed = 0xFFC02020u, kGreen = 0xFF20C020u, kBlue = 0xFF2020C0u;

// Nine equal pictures fill one character's frame, because the glyph table gives each character
// nine consecutive image ids.
std::vector<restools::Image> Nine(uint32_t argb) {
    std::vector<restools::Image> v;
    for (int i = 0; i < 9; ++i) v.push_back(SolidPicture(6, 6, argb));
    return v;
}

int g_lookups = 0;
// Answers each request with the same static record, so the result is never null, but the next call
// overwrites what an earlier pointer shows.
const void* CountingLookup(int32_t kind, int32_t id) {
    ++g_lookups;
    static int32_t record[2];
    record[0] = kind;
    record[1] = id;
    return record;
}

class MarkerViewsTest : public WidgetHarness {
protected:
    MarkerViewsTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        // The set number is the character code, and the first image is 497 + 9 * (code - 33): '&'
        // is 38, which gives 497 + 45 = 542.
        images.AddSet(33, 497, Nine(kRed));    // '!'
        images.AddSet(38, 542, Nine(kBlue));   // '&'
        images.AddSet(42, 578, Nine(kGreen));  // '*'
        images.AddSet(79, 774, Nine(0xFF303030u));
        images.AddSet(85, 1086, {SolidPicture(48, 24, kBlue)});
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
        EXPECT_TRUE(CreateBalloonInfo(balloon, &heap));
        InstallBalloonHooks(&balloon);
        previousLookup = SetMarkerSubjectLookup(&CountingLookup);
        // A font with one solid glyph, 'A' (10 x 20 at size 0).
        restools::FontSizeSource size;
        size.cellWidth = 10;
        size.cellHeight = 20;
        size.bitsPerPixel = 1;
        // One entry for each pixel of the cell: 10 * 20 = 200.
        size.glyphs['A'] = std::vector<uint8_t>(200, 255);
        EXPECT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(std::span<const restools::FontSizeSource>(&size, 1))));
    }
    // The hooks are detached before the balloon is destroyed, so they never point at a dead one.
    ~MarkerViewsTest() override {
        UnloadBitmapFont();
        SetMarkerSubjectLookup(previousLookup);
        InstallBalloonHooks(nullptr);
        DestroyBalloonInfo(balloon);
    }
    // Dereferences without a check: the surface must exist and the point must lie inside it.
    static uint32_t At(const CVexorSurface* s, int32_t x, int32_t y) { return *s->PixelAt(x, y); }
    CView root;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
    BalloonHolder balloon;
    MarkerSubjectLookup previousLookup = nullptr;
};

TEST_F(MarkerViewsTest, FrameByCharacterAndLabelStyle) {
    CMarkerView m;
    ASSERT_TRUE(m.Create({100, 100, 80, 28}, &heap, 5, 10, '!', &root));
    // (40, 14) is the middle of the 80 x 28 view.
    EXPECT_TRUE(ColourNear(At(m.FrameSurface(), 40, 14), kRed));
    EXPECT_EQ(m.Label().TextStyle(), 8);
    m.SetText("abc");
    // Counted after SetText, so the differences below come from glyph changes alone.
    const int32_t draws = m.LabelDraws();
    m.SetMarkGlyph('*');
    EXPECT_TRUE(ColourNear(At(m.FrameSurface(), 40, 14), kGreen));
    EXPECT_EQ(m.Label().TextStyle(), 9);
    EXPECT_EQ(m.LabelDraws(), draws + 1) << "a new style draws the label again";
    m.SetMarkGlyph('!');
    EXPECT_EQ(m.Label().TextStyle(), 8);
    EXPECT_EQ(m.LabelDraws(), draws + 2);
    m.SetMarkGlyph('&');  // same style: the label stays
    EXPECT_EQ(m.LabelDraws(), draws + 2);
    m.SetMarkGlyph('z');  // outside the table: no frame
    // The top byte is alpha; zero means the old frame was cleared, not just left undrawn.
    EXPECT_EQ(At(m.FrameSurface(), 40, 14) >> 24, 0u);
    // The frame reaches the screen.
    m.SetMarkGlyph('!');
    Step();
    EXPECT_TRUE(PixelIs(102, 102, kRed));
}

TEST_F(MarkerViewsTest, TextKeeps127BytesAndNeverHalfACharacter) {
    CMarkerView m;
    ASSERT_TRUE(m.Create({100, 100, 80, 28}, &heap, 5, 10, '!', &root));
    std::string text(200, 'a');
    m.SetText(text.c_str());
    EXPECT_EQ(std::strlen(m.Label().Text()), 127u);
    // A plain cut at 127 bytes would keep byte 126, the lead byte, without its trail, so the text
    // has to end at 126.
    text[126] = '\x82';  // a lead byte whose trail byte would be byte 127
    text[127] = '\xA0';
    m.SetText(text.c_str());
    EXPECT_EQ(std::strlen(m.Label().Text()), 126u);
}

TEST_F(MarkerViewsTest, HoverShowsTheBalloonOfTheTooltipKind) {
    struct Case {
        int which;  // 0 skill, 1 technology, 2 city
        int32_t kind;
    };
    for (const Case& c : {Case{0, 15}, Case{1, 14}, Case{2, 16}}) {
        CMarkerView m;
        ASSERT_TRUE(m.Create({100, 100, 80, 28}, &heap, 5, 10, '!', &root));
        if (c.which == 0) m.SetSkillTip(4);
        if (c.which == 1) m.SetTechnologyTip(4);
        if (c.which == 2) m.SetCityTip(4);
        m.SetBalloonPlacement({0, 4, 1});
        // The marker covers x 100-179 and y 100-127, so this point hovers over it and (600, 400)
        // leaves it.
        MoveIn(0, 120, 110);
        Step();
        CBalloonInfo* b = balloon.balloon;
        EXPECT_TRUE(b->IsVisible());
        EXPECT_EQ(b->Kind(), c.kind);
        EXPECT_EQ(b->Rect().y, 100 + 28 + 4 + 2) << "below the marker";
        MoveIn(0, 600, 400);
        Step();
        EXPECT_FALSE(b->IsVisible()) << "leaving hides it";
        // Each pass lets go of its marker before the next one is created at the same place.
        m.Release();
    }
    // SetSkillTip(-1) removes the tooltip: hovering no longer shows the balloon.
    CMarkerView m;
    ASSERT_TRUE(m.Create({100, 100, 80, 28}, &heap, 5, 10, '!', &root));
    m.SetSkillTip(3);
    m.SetSkillTip(-1);
    EXPECT_EQ(m.Tip().Kind(), marker::kTipNone);
    // Zeroed here because the hovers above share the counter; zero afterwards shows that no
    // subject was looked up.
    g_lookups = 0;
    MoveIn(0, 120, 110);
    Step();
    EXPECT_FALSE(balloon.balloon->IsVisible());
    EXPECT_EQ(g_lookups, 0);
}

TEST_F(MarkerViewsTest, SecondViewRaisesTheBalloonAboveEverythingAndObeysActive) {
    ASSERT_EQ(LoadImageSet(85), 1);  // the owner holds the image's set
    CMarkerView2 m;
    EXPECT_FALSE(m.Create({300, 200, 48, 24}, &heap, 6, 10, 99999, &root)) << "no such image";
    // The same object is used again, so a failed Create must leave it fit for another try.
    ASSERT_TRUE(m.Create({300, 200, 48, 24}, &heap, 6, 10, 1086, &root));
    m.SetCityTechEntityTip(7);
    CBalloonInfo* b = balloon.balloon;
    // Starting from a low priority shows that the hover itself raises the balloon.
    b->SetPriority(5);
    MoveIn(0, 310, 210);
    Step();
    EXPECT_TRUE(b->IsVisible());
    EXPECT_EQ(b->Kind(), 23);
    EXPECT_EQ(b->Priority(), 268439552);
    EXPECT_NE(b->Screen(), nullptr);
    MoveIn(0, 600, 400);
    Step();
    // Inactive: hidden even when asked to show; activating shows it.
    m.SetActive(false);
    // The request made while inactive is remembered, which is why SetActive(true) alone shows the
    // view afterwards.
    m.SetVisible(true);
    EXPECT_FALSE(m.HasFlag(kViewShown));
    EXPECT_FALSE(m.Picture().IsVisible());
    m.SetActive(true);
    EXPECT_TRUE(m.HasFlag(kViewShown));
    EXPECT_TRUE(m.Picture().IsVisible());
    Step();
    EXPECT_TRUE(PixelIs(310, 210, kBlue));
    m.SetVisible(false);
    m.SetActive(true);
    EXPECT_FALSE(m.Picture().IsVisible()) << "active but not asked to show";
    // Tooltip kinds 4 and 5 map to balloon kinds 22 and 23; -1 removes.
    m.SetCityTechTip(2);
    EXPECT_EQ(m.Tip().BalloonKind(), 22);
    m.SetCityTechTip(-1);
    EXPECT_EQ(m.Tip().BalloonKind(), -1);
    m.Release();
    // Balances the LoadImageSet at the start of the test.
    ReleaseImageSet(85);
}

TEST_F(MarkerViewsTest, DrawMarkedTextFramesTheRectangleOnly) {
    CVexorSurface* s = NewSurface(&heap);
    ASSERT_TRUE(s && s->Create(200, 100, &heap));
    s->Clear();
    struct Case {
        char marker;
        int result;
        uint32_t colour;
    };
    // '+' has a glyph but does not draw marked text, and a blank has no glyph at all; both return
    // 0 and leave the surface untouched.
    for (const Case& c : {Case{'!', 1, kRed}, Case{'*', 1, kGreen}, Case{'+', 0, 0u}, Case{' ', 0, 0u}}) {
        // Without this the previous case's frame would still be there when a marker that draws
        // nothing is checked.
        s->Clear();
        EXPECT_EQ(DrawMarkedText(s, "ab", c.marker, &heap, 20, 10, 60, 28), c.result) << c.marker;
        if (c.result) {
            // The rectangle covers x 20-79 and y 10-37, so this point and (78, 36) are one pixel
            // inside opposite corners.
            EXPECT_TRUE(ColourNear(At(s, 21, 11), c.colour)) << c.marker;
            EXPECT_TRUE(ColourNear(At(s, 78, 36), c.colour)) << c.marker;
        } else {
            EXPECT_EQ(At(s, 21, 11) >> 24, 0u) << c.marker;
        }
        EXPECT_EQ(At(s, 19, 11) >> 24, 0u) << "left of the rectangle";
        EXPECT_EQ(At(s, 81, 20) >> 24, 0u) << "right of the rectangle";
        EXPECT_EQ(At(s, 40, 39) >> 24, 0u) << "below the rectangle";
    }
    // The text: two 10-pixel cells centred in 100 pixels (x 60-79), rows 20-39.
    s->Clear();
    DrawMarkedText(s, "AA", '!', &heap, 20, 10, 100, 40);
    // Tests only that the frame colour is covered, so the check does not depend on the text's
    // colour.
    EXPECT_FALSE(ColourNear(At(s, 65, 30), kRed)) << "the text's first cell";
    EXPECT_FALSE(ColourNear(At(s, 75, 30), kRed)) << "the text's second cell";
    EXPECT_TRUE(ColourNear(At(s, 55, 30), kRed)) << "left of the centred text";
    EXPECT_TRUE(ColourNear(At(s, 85, 30), kRed)) << "right of the centred text";
    EXPECT_TRUE(ColourNear(At(s, 65, 15), kRed)) << "above the text's row";
    DeleteSurface(s);
}

}  // namespace
