// Digit strips and gauges.
#include <functional>
#include <memory>
#include <string>

#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/controls/Gauge.h"

namespace {

// Digit d of every font is filled with red = 10 + d.
restools::Bytes DigitFonts(int count, int narrowFont = -1) {
    std::vector<restools::Image> fonts;
    for (int f = 0; f < count; ++f) {
        // The index wraps at kDigitFontCount, so a count above the size of the cell table still
        // reads inside it.
        const VxPoint cell = kDigitFontCells[f % kDigitFontCount];
        // Each strip holds ten cells side by side. The narrow font is one cell short, and the
        // default of -1 matches no index, so then every font is full width.
        const uint32_t w = static_cast<uint32_t>(cell.x * (f == narrowFont ? 9 : 10));
        restools::Image img(w, static_cast<uint32_t>(cell.y));
        for (uint32_t y = 0; y < img.height; ++y)
            for (uint32_t x = 0; x < w; ++x) img.At(x, y) = 0xFF000000u | (10u + x / static_cast<uint32_t>(cell.x)) << 16;
        fonts.push_back(std::move(img));
    }
    return restools::BuildTextureContainer(fonts);
}

// Each test calls Start with a font container of its choice, then loads the fonts itself, because
// loading is part of what is tested.
class DigitTest : public WidgetHarness {
protected:
    // Can be called again within a test: the old fonts go first, since LoadDigitFonts returns 0
    // while fonts are loaded. The assertions here end only this method, so after a failure the
    // calling test still runs on.
    void Start(restools::Bytes fonts) {
        ReleaseDigitFonts();
        folder = std::make_unique<WidgetImageFolder>();
        // The set's ids count up from 1000, in the order given: the gauge tests use 1000 as the
        // bar cell, 1001 as the background and 1002 as the fort.
        folder->AddSet(70, 1000, {SolidPicture(10, 6, 0xFF00C000u), SolidPicture(20, 20, 0xFF404040u),
                                  SolidPicture(16, 16, 0xFFC0C000u)});
        folder->AddResource(kDigitFontResource, std::move(fonts));
        ASSERT_TRUE(folder->Start());
        ASSERT_EQ(LoadImageSet(70), 1);
    }
    // The body runs before the members are destroyed, so the fonts are given back while the heap
    // they were allocated from still exists.
    ~DigitTest() override {
        ReleaseDigitFonts();
        ReleaseImageSet(70);
    }
    // The digits shown, left to right ('.' for a hidden place).
    static std::string Shown(const CDigitStrip& s) {
        std::string out;
        for (int i = 0; i < s.Count(); ++i) {
            const CVexorSprite* d = s.Digit(i);
            // The digit is read back from the part of the font that the sprite shows: in a font
            // with 12 pixel cells, a source x of 84 gives 84 / 12 = 7.
            out += d->IsVisible() ? static_cast<char>('0' + d->SourceRect().x / d->SourceRect().w) : '.';
        }
        return out;
    }
    std::unique_ptr<WidgetImageFolder> folder;
    zngl::CHeapAllocator heap;
};

TEST_F(DigitTest, LoadingChecksTheContainer) {
    Start(DigitFonts(10));
    // Baseline for the whole test. Refused loads and the final release must both bring the heap
    // back to exactly this size.
    const size_t before = heap.GetUsedSize();
    EXPECT_EQ(LoadDigitFonts(&heap), 0);  // ten surfaces: refused and freed
    EXPECT_EQ(heap.GetUsedSize(), before);
    EXPECT_FALSE(DigitFontsLoaded());
    Start(DigitFonts(11, /*narrowFont=*/4));
    EXPECT_EQ(LoadDigitFonts(&heap), 0);  // a font too narrow for ten digits
    EXPECT_EQ(heap.GetUsedSize(), before);
    Start(DigitFonts(11));
    EXPECT_EQ(LoadDigitFonts(nullptr), 0);
    EXPECT_EQ(LoadDigitFonts(&heap), 1);  // a later call loads
    // Kept to compare after the second load: the same pointer shows that the surfaces were not
    // replaced.
    CVexorSurface* first = GetDigitFont(8);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 320);
    EXPECT_EQ(LoadDigitFonts(&heap), 0);  // loaded: the fonts stay
    EXPECT_EQ(GetDigitFont(8), first);
    // The container has eleven fonts, so 10 is the last valid index.
    EXPECT_EQ(GetDigitFont(11), nullptr);
    ReleaseDigitFonts();
    EXPECT_EQ(heap.GetUsedSize(), before);
}

TEST_F(DigitTest, StripsShowTheLowDigitsWithoutLeadingZeros) {
    Start(DigitFonts(11));
    ASSERT_EQ(LoadDigitFonts(&heap), 1);
    CDigitStrip s;
    // Five refusals, each with one bad argument: no places, sixteen places, an alignment of 3, a
    // font index of 11 and no allocator.
    EXPECT_EQ(s.Create(1, &heap, 2, 1, 0, 5, nullptr, 0, 0), 0);
    EXPECT_EQ(s.Create(1, &heap, 2, 1, 16, 5, nullptr, 0, 0), 0);
    EXPECT_EQ(s.Create(3, &heap, 2, 1, 3, 5, nullptr, 0, 0), 0);
    EXPECT_EQ(s.Create(1, &heap, 11, 1, 3, 5, nullptr, 0, 0), 0);
    EXPECT_EQ(s.Create(1, nullptr, 2, 1, 3, 5, nullptr, 0, 0), 0);
    ASSERT_EQ(s.Create(1, &heap, 2, 1, 3, 5, nullptr, 100, 50), 1);
    // One sprite for each of the three places; the refused calls above left none on the screen.
    EXPECT_EQ(display_.CurrentScreen()->Count(), 3);
    s.SetNumber(0);
    EXPECT_EQ(Shown(s), "..0");
    // Higher digits that do not fit are dropped: 1234 on three places leaves 234. A negative
    // number, as below, shows as 0.
    s.SetNumber(1234);
    EXPECT_EQ(Shown(s), "234");
    s.SetNumber(-5);
    EXPECT_EQ(Shown(s), "..0");
    s.SetNumber(7);
    // The third place starts at 100 + 2 * (12 + 1) = 126.
    EXPECT_TRUE(SameRect(s.Digit(2)->Rect(), {126, 50, 12, 12}));  // cell 12, spacing 1
    Step();
    EXPECT_TRUE(PixelIs(130, 55, 0xFF110000u));  // the digit 7 cell: red 17
    s.SetNumber(15);
    EXPECT_EQ(Shown(s), ".15");
    s.SetShown(false);
    EXPECT_EQ(Shown(s), "...");
    s.Destroy();
    EXPECT_EQ(display_.CurrentScreen()->Count(), 0);
}

// A strip told what it shows already leaves its digit sprites alone (the display has nothing
// to draw again), and every change still shows: the number, the shown state (a number set while
// hidden shows when shown again), the parent's place, the tint and the alpha.
TEST_F(DigitTest, AStripToldWhatItShowsChangesNothingAndShowsEveryChange) {
    Start(DigitFonts(11));
    ASSERT_EQ(LoadDigitFonts(&heap), 1);
    CView parent({100, 50, 200, 40}, 0, nullptr, nullptr);
    CDigitStrip s;
    ASSERT_EQ(s.Create(1, &heap, 2, 1, 3, 5, &parent, 10, 5), 1);
    s.SetNumber(42);
    s.SetTint(0x40404040u);
    s.SetAlpha(255);
    // Drawing a frame clears the pending changes. Without it the check after the loop could not
    // tell a repeated value from the first setting.
    Step();
    ASSERT_EQ(Shown(s), ".42");
    ASSERT_FALSE(display_.HasChanges());
    for (int frame = 0; frame < 3; ++frame) {
        s.SetNumber(42);
        s.SetShown(true);
        s.SetTint(0x40404040u);
        s.SetAlpha(255);
    }
    EXPECT_FALSE(display_.HasChanges()) << "the same values touch no sprite";
    // The rows run in order on the same strip, and each starts from the state the one before left.
    // The last digit's place is checked even while the strip is hidden.
    struct Change {
        const char* what;
        std::function<void()> act;
        std::string shown;
        VxPoint lastDigitAt;
    };
    const Change changes[] = {
        {"another number", [&] { s.SetNumber(7); }, "..7", {136, 55}},
        {"hidden", [&] { s.SetShown(false); }, "...", {136, 55}},
        {"a number set while hidden", [&] { s.SetNumber(305); }, "...", {136, 55}},
        {"shown again", [&] { s.SetShown(true); }, "305", {136, 55}},
        {"the parent moved, the same number", [&] {
             // The strip is told the number it already shows, so only the parent's move can make
             // it place its digits again: 300 + 10 + 2 * 13 = 336 across and 80 + 5 = 85 down.
             parent.SetPosition(VxPoint{300, 80});
             s.SetNumber(305);
         }, "305", {336, 85}},
        {"the same number after shown again", [&] {
             s.SetShown(false);
             s.SetShown(true);
             s.SetNumber(305);
         }, "305", {336, 85}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(Shown(s), c.shown);
        EXPECT_EQ(s.Digit(2)->Rect().x, c.lastDigitAt.x);
        EXPECT_EQ(s.Digit(2)->Rect().y, c.lastDigitAt.y);
    }
    s.SetTint(0x40102030u);
    s.SetAlpha(90);
    for (int i = 0; i < s.Count(); ++i) {
        EXPECT_EQ(s.Digit(i)->Colour(), 0x40102030u);
        EXPECT_EQ(s.Digit(i)->Alpha(), 90);
    }
    // Made again, the strip takes a tint and an alpha it had before.
    ASSERT_EQ(s.Create(1, &heap, 2, 1, 3, 5, &parent, 10, 5), 1);
    // The same values as before Create. If the strip still remembered them from its earlier
    // sprites, it would take these calls for repeats and the new sprites would go without.
    s.SetTint(0x40102030u);
    s.SetAlpha(90);
    for (int i = 0; i < s.Count(); ++i) {
        EXPECT_EQ(s.Digit(i)->Colour(), 0x40102030u);
        EXPECT_EQ(s.Digit(i)->Alpha(), 90);
    }
    s.Destroy();
}

TEST_F(DigitTest, AlignmentsPlaceTheContainer) {
    Start(DigitFonts(11));
    ASSERT_EQ(LoadDigitFonts(&heap), 1);
    struct Case {
        int32_t alignment;
        int32_t firstShownX;  // x of the first shown digit for 42 on four places (cell 10, spacing 2)
    };
    // With 42 on four places the first two are hidden, and each place is 10 + 2 = 12 pixels wide,
    // so the third starts at 200 + 24 = 224. Alignment 1 leaves it there, 0 moves it left by the
    // full 24, and 2 by half of that.
    const Case cases[] = {{0, 200}, {1, 224}, {2, 212}};
    for (const Case& c : cases) {
        CDigitStrip s;
        ASSERT_EQ(s.Create(c.alignment, &heap, 10, 2, 4, 5, nullptr, 200, 10), 1);
        s.SetNumber(42);
        EXPECT_EQ(Shown(s), "..42");
        EXPECT_EQ(s.Digit(2)->Rect().x, c.firstShownX) << "alignment " << c.alignment;
    }
}

TEST_F(DigitTest, GaugesShowBarAndNumber) {
    Start(DigitFonts(11));
    ASSERT_EQ(LoadDigitFonts(&heap), 1);
    // Taken after the fonts are loaded, so the later comparisons cover only what the gauges
    // allocate.
    const size_t before = heap.GetUsedSize();
    CView root({0, 0, kW, kH}, 0, nullptr, nullptr);
    GaugeLayout l;
    l.cellImageId = 1000;
    l.cellWidth = 10;
    // 95 is not a multiple of the cell width, so a full bar ends in a cell cut to 5 pixels. With a
    // maximum of 190, two units of value make one pixel.
    l.barLength = 95;
    l.maximum = 190;
    l.barX = 4;
    l.barY = 2;
    l.digitFont = 10;
    l.digitCount = 3;
    l.digitX = 110;
    l.parent = &root;
    l.rect = {50, 60, 160, 20};
    l.backgroundImageId = 1001;
    l.priority = 10;
    l.allocator = &heap;
    {
        // Released by its destructor at the end of this block; the sprite count and heap size are
        // checked right after it.
        CBarWithNumber g;
        ASSERT_TRUE(g.Create(l));
        g.SetValue(100);
        EXPECT_EQ(g.Number(), 100);
        // 100 * 95 / 190 = 50 pixels, which is five whole cells. The fifth starts at 50 + 4 + 4 *
        // 10 = 94.
        EXPECT_EQ(g.Bar().ShownLength(), 50);
        EXPECT_TRUE(SameRect(g.Bar().Tile(4)->Rect(), {94, 62, 10, 6}));
        EXPECT_EQ(Shown(g.Digits()), "100");
        EXPECT_TRUE(SameRect(g.Background().Rect(), {50, 60, 160, 20}));
        g.SetValue(400);  // over the maximum: the bar is full, the number as given
        EXPECT_EQ(g.Bar().ShownLength(), 95);
        EXPECT_EQ(Shown(g.Digits()), "400");
        Step();
        EXPECT_TRUE(PixelIs(55, 63, 0xFF00C000u));   // a bar cell
        EXPECT_TRUE(PixelIs(148, 63, 0xFF00C000u));  // the tenth cell's 5 pixels: 144 to 148
        EXPECT_TRUE(PixelIs(149, 63, 0xFF404040u));  // the background beyond
        // The parts keep their order relative to the gauge: the bar one above its priority, the
        // digits two above.
        g.SetGaugePriority(30);
        EXPECT_EQ(g.Bar().Tile(0)->Priority(), 31);
        EXPECT_EQ(g.Digits().Digit(0)->Priority(), 32);
        g.SetVisible(false);
        EXPECT_FALSE(g.Bar().Tile(0)->IsVisible());
        EXPECT_FALSE(g.Background().IsVisible());
        // Moved while hidden, so the new place has to be right once the gauge is shown again: 60 +
        // 4 = 64.
        g.SetPosition(60, 60);  // the parts follow the view
        g.SetVisible(true);
        EXPECT_EQ(g.Bar().Tile(0)->Rect().x, 64);
    }
    EXPECT_EQ(display_.CurrentScreen()->Count(), 0);
    EXPECT_EQ(heap.GetUsedSize(), before);

    GaugeLayout bad = l;
    bad.maximum = -1;
    CBarWithNumber refused;
    EXPECT_FALSE(refused.Create(bad));

    GaugeLayout left = l;
    left.direction = TiledGauge::kLeftward;
    // For a leftward bar this is the right end, from which the cells are laid towards lower x: 50
    // + 120 = 170.
    left.barX = 120;
    CFortBar fort;
    ASSERT_TRUE(fort.Create(left, 1002));
    // The fort stands outside the gauge's rectangle, 19 pixels left of its corner and 6 above it.
    EXPECT_TRUE(SameRect(fort.Fort().Rect(), {31, 54, 16, 16}));
    EXPECT_EQ(fort.Fort().Priority(), 11);
    fort.SetValue(38);  // 19 pixels leftwards from x 170
    // 38 * 95 / 190 = 19 pixels: a whole cell from 160 to 169, then one cut to 9 pixels from 151
    // to 159.
    EXPECT_TRUE(SameRect(fort.Bar().Tile(0)->Rect(), {160, 62, 10, 6}));
    EXPECT_TRUE(SameRect(fort.Bar().Tile(1)->Rect(), {151, 62, 9, 6}));
    fort.Release();
    EXPECT_EQ(display_.CurrentScreen()->Count(), 0);
    EXPECT_EQ(heap.GetUsedSize(), before);

    // A bar set every frame at the place it stands moves nothing; set elsewhere, under a moved
    // parent, or made again, its parts (bar, number, background, fort) follow.
    CView holder({0, 0, 400, 300}, 0, &root, nullptr);
    GaugeLayout held = left;
    held.parent = &holder;
    CFortBar bar;
    ASSERT_TRUE(bar.Create(held, 1002));
    bar.SetValue(38);
    // Clears the changes from creating and filling the bar, so the check below sees only the
    // repeated SetRect calls.
    Step();
    for (int frame = 0; frame < 3; ++frame) bar.SetRect(held.rect);
    EXPECT_FALSE(display_.HasChanges()) << "set where it stands: nothing moved";
    struct Move {
        const char* what;
        std::function<void()> act;
        VxPoint at;  // the view's display position afterwards
    };
    // Run in order on one bar. The holder stays at 15, 25 after its move, so the last row expects
    // 50 + 15 = 65 and 60 + 25 = 85.
    const Move moves[] = {
        {"set elsewhere", [&] { bar.SetRect({70, 90, 160, 20}); }, {70, 90}},
        {"the same place again", [&] { bar.SetRect({70, 90, 160, 20}); }, {70, 90}},
        {"the parent moved, the same place", [&] {
             holder.SetPosition(VxPoint{15, 25});
             bar.SetRect({70, 90, 160, 20});
         }, {85, 115}},
        {"made again at its first place", [&] {
             // Called on a live gauge without Release first. A failed assertion here leaves only
             // the lambda, and the checks after it still run.
             ASSERT_TRUE(bar.Create(held, 1002));
             bar.SetValue(38);
             bar.SetRect(held.rect);
         }, {65, 85}},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.act();
        EXPECT_TRUE(SameRect(bar.Background().Rect(), {m.at.x, m.at.y, 160, 20}));
        // The first cell lies just left of the bar's right end: 120 - 10 = 110 from the view.
        EXPECT_TRUE(SameRect(bar.Bar().Tile(0)->Rect(), {m.at.x + 110, m.at.y + 2, 10, 6}));
        EXPECT_TRUE(SameRect(bar.Fort().Rect(), {m.at.x - 19, m.at.y - 6, 16, 16}));
        EXPECT_EQ(bar.Digits().Digit(2)->Rect().y, m.at.y);
        EXPECT_EQ(Shown(bar.Digits()), ".38");
    }
    bar.Release();
}

}  // namespace
