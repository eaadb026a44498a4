// The scrolled strip: its area and pitch, the spread of fewer items than places, the
// rectangles and alphas of pictures leaving the panel, the even right end, clicks that
// toggle or move the choice, and the scroll bar leading the strip.
#include "tests/ui/pictures/PictureListFixture.h"
#include "ui/widgets/controls/ScrollBars.h"

namespace {

using namespace pictest;

class ScrolledStripTest : public PictureListFixture {
protected:
    // Hidden buttons are skipped because item numbers wrap: with fewer items than buttons, several
    // buttons stand for the same item. The result is null when the item is not showing, and it
    // holds only until the strip scrolls, since buttons are reused for other items.
    CImageListBtn* ShowingItem(const CImageListBase& list, int32_t item) {
        for (int32_t i = 0; i < list.ButtonCount(); ++i)
            if (list.Button(i)->IsShown() && list.Button(i)->Item() == &items[static_cast<size_t>(item)])
                return list.Button(i);
        return nullptr;
    }
};

TEST_F(ScrolledStripTest, TheAreaIsAMultipleOfTheShownCountWithEqualMargins) {
    struct Case {
        int32_t n, visible, bw, spacing, width, offset, pitch;
    };
    // The spacing is 2 for this constructor.
    // bw x k + (k - 1) x spacing, less its remainder modulo k (half of it on the left).
    const Case cases[] = {
        {10, 4, 96, 2, 388, 1, 97}, {3, 4, 96, 2, 291, 0, 97}, {10, 5, 50, 2, 255, 1, 51},
        {10, 7, 33, 2, 238, 2, 34}, {1, 4, 96, 2, 96, 0, 96},
    };
    // First case: 4 x 96 + 3 x 2 = 390, less the remainder 2 is 388, with 1 on the left and a
    // pitch of 388 / 4 = 97. Fourth case: 7 x 33 + 6 x 2 = 243, less 5 is 238, with 5 / 2 = 2 on
    // the left and a pitch of 34. Without the cut the pitch would not be a whole number of pixels.
    for (const Case& c : cases) {
        MakeItems(c.n);
        FlatStrip strip({100, 100}, c.n, items.data(), 1, c.visible, &root, c.bw, 60, false, false);
        // The width of the strip follows the places and not the items, so three items in four
        // places still give 98 x 4 + 94 = 486.
        EXPECT_EQ(strip.Rect().w, (c.bw + 2) * c.visible + 94);
        EXPECT_EQ(strip.Rect().h, 90);
        EXPECT_EQ(strip.Area().w, c.width) << c.n << " of " << c.visible;
        EXPECT_EQ(strip.Area().w % std::min(c.n, c.visible), 0);
        EXPECT_EQ(strip.Area().x - strip.Rect().x, c.offset);
        EXPECT_EQ(strip.Area().h, 6 + 60 + 24);
        EXPECT_EQ(strip.Pitch(), c.pitch);
        // Two extra slots stand on each side of the visible ones, which is why the first visible
        // slot is 2.
        EXPECT_EQ(strip.ButtonCount(), c.visible + 4);
        EXPECT_EQ(strip.FirstSlot(), 2);
        EXPECT_EQ(strip.LastSlot(), 2 + c.visible - 1);
        // The order matters: until this call the last slot counts the places, afterwards the
        // items. Three items in four places give 5 before and 4 after.
        strip.Relayout();
        EXPECT_EQ(strip.LastSlot(), 2 + std::min(c.n, c.visible) - 1) << "fewer items shorten the visible range";
    }
}

TEST_F(ScrolledStripTest, FourPicturesWithTheirOwnMargins) {
    MakeItems(10);
    FlatStrip strip({50, 60}, 10, items.data(), 10, 20, 8, &root, 80, 60);
    // This constructor takes the spacing 10, the side margin 20 and the top margin 8 from the
    // caller: 320 + 30 + 40 = 390.
    EXPECT_EQ(strip.Rect().w, 4 * 80 + 3 * 10 + 2 * 20);
    EXPECT_EQ(strip.Rect().h, 60 + 8 + 24);
    EXPECT_EQ(strip.SelectionLimit(), 1);
    EXPECT_EQ(strip.VisibleCount(), 4);
    EXPECT_EQ(strip.Pitch(), 87);  // (320 + 30 - 2) / 4
    const CImageListBtn* first = ShowingItem(strip, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Rect().x, 20);
    EXPECT_EQ(first->Rect().y, 8);
    ASSERT_NE(strip.ScrollBar(), nullptr);
    EXPECT_EQ(strip.ScrollBar()->Rect().x, 20);
    // The bar fills the lowest 24 rows. It starts at 68, which is 8 + 60, directly below the
    // pictures.
    EXPECT_EQ(strip.ScrollBar()->Rect().y, 92 - 24);
    EXPECT_EQ(strip.ScrollBar()->Rect().w, 390 - 40);
}

TEST_F(ScrolledStripTest, FewerItemsThanPlacesSpreadOverTheirArea) {
    MakeItems(2);
    FlatStrip strip({100, 100}, 2, items.data(), 1, 4, &root);
    Step(2);
    const CImageListBtn* a = ShowingItem(strip, 0);
    const CImageListBtn* b = ShowingItem(strip, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Rect().x, 48);
    // The two pictures stand 98 apart and not one pitch of 97: the area is 2 x 96 + 2 = 194 wide,
    // and 194 less one picture leaves 98.
    EXPECT_EQ(b->Rect().x, 48 + 98) << "the second picture ends where the area of two ends";
    int shown = 0;
    for (int32_t i = 0; i < strip.ButtonCount(); ++i) shown += strip.Button(i)->IsShown() ? 1 : 0;
    // The strip has eight buttons for two items, so the six others must stay hidden instead of
    // repeating the items.
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(strip.ScrollBar()->HasFlag(kViewInput)) << "nothing to scroll";
    // Wheel and drag keep it within the overshoot of its home.
    strip.OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, -3));
    strip.OnGesture({}, -60, 0, 0);
    // Steps the strip directly, without the display timer. The drag is still held here; only the
    // end of the gesture below lets the strip return to its home.
    for (int i = 0; i < 20; ++i) strip.Step();
    strip.OnGesture({}, 0, 0, kGestureEnd);
    for (int i = 0; i < 20; ++i) strip.Step();
    EXPECT_EQ(strip.ScrollPos(), strip.Home());
    EXPECT_EQ(strip.TopItem(), 0);
}

TEST_F(ScrolledStripTest, LeavingPicturesShrinkDriftAndFade) {
    MakeItems(10);
    FlatStrip strip({100, 100}, 10, items.data(), 1, 4, &root);
    // pitch 97, M 8: A = 291, L = 242, R = 534, travel 292.
    const CImageListCtrl::Range r = strip.VisibleRange();
    EXPECT_EQ(r.a, 291);
    EXPECT_EQ(r.l, 242);
    EXPECT_EQ(r.r, 534);
    struct Case {
        int32_t pos;
        VxRect rect;
        uint8_t alpha;
    };
    // Alpha falls with the distance to the outer end of the strip, 242 pixels on either side. At
    // 100 it is 255 x 100 / 242 = 105; at 700, with 776 - 700 = 76 left, it is 255 x 76 / 242 =
    // 80. Shrunk pictures stay centred in height: 6 + (96 - 68) / 2 = 20.
    const Case cases[] = {
        {100, {27, 20, 68, 68}, 105},  // leaving on the left
        {700, {398, 22, 64, 64}, 80},  // leaving on the right
        {240, {48, 6, 96, 96}, 252},   // two pixels out: scaled to full size
        {241, {48, 6, 96, 96}, 253},   // less than two pixels: not scaled
        {242, {48, 6, 96, 96}, 255},   {339, {145, 6, 96, 96}, 255},
        {534, {340, 6, 96, 96}, 255},
    };
    for (const Case& c : cases) {
        // Filled with a value that no case expects, so an output that was not written shows up as
        // a failure.
        VxRect got{-9, -9, -9, -9};
        strip.GetSlotRect(c.pos, &got);
        EXPECT_EQ(got.x, c.rect.x) << c.pos;
        EXPECT_EQ(got.y, c.rect.y) << c.pos;
        EXPECT_EQ(got.w, c.rect.w) << c.pos;
        EXPECT_EQ(got.h, c.rect.h) << c.pos;
        uint8_t alpha = 0;
        strip.GetSlotAlpha(c.pos, &alpha);
        EXPECT_EQ(alpha, c.alpha) << c.pos;
    }
    // Outside the strip the output is left alone.
    for (int32_t pos : {-1, 776}) {
        // The strip covers eight slots of 97 pixels, offsets 0 to 775, so these are the first
        // offsets beyond either end.
        VxRect got{-9, -9, -9, -9};
        strip.GetSlotRect(pos, &got);
        EXPECT_EQ(got.x, -9) << pos;
    }
    // A null output must be accepted; the test only needs the call to return.
    strip.GetSlotRect(100, nullptr);
    uint32_t colour = 0;
    strip.GetSlotColour(300, &colour);
    EXPECT_EQ(colour, kNeutralColour);
    const VxRect slot{5, 5, 30, 30};
    VxRect content{};
    strip.GetContentRect(&slot, &content);
    // The content keeps the full 96 pixels although the slot passed in is 30 wide, and it starts
    // at 0, not at the slot's own 5.
    EXPECT_EQ(content.w, 96);
    EXPECT_EQ(content.x, 0);
}

TEST_F(ScrolledStripTest, TheRightEndIsAtAnEvenX) {
    MakeItems(10);
    FlatStrip strip({100, 100}, 10, items.data(), 1, 4, &root, 95, 95);
    ASSERT_EQ(strip.Pitch(), 96);  // travel 384 - 95 = 289, odd
    struct Case {
        int32_t pos, x;
    };
    // Home is 2 x 96 + 48 = 240, so 525 lies 285 further on and keeps its odd x. Offsets 526 to
    // 528 give 286, 287 and 288, and all of them land on 288, the even number just below the odd
    // travel of 289.
    const Case cases[] = {{525, 285 + 48}, {526, 288 + 48}, {527, 288 + 48}, {528, 288 + 48}};
    for (const Case& c : cases) {
        VxRect got{};
        strip.GetSlotRect(c.pos, &got);
        EXPECT_EQ(got.x, c.x) << c.pos;
    }
}

TEST_F(ScrolledStripTest, ClicksToggleOrMoveTheChoice) {
    MakeItems(6);
    FlatStrip multiple({100, 100}, 6, items.data(), 3, 4, &root);
    Step(2);
    // Taken once for all the clicks, which works because selecting a picture does not scroll the
    // strip.
    const VxPoint a = CentreOf(*ShowingItem(multiple, 0)), b = CentreOf(*ShowingItem(multiple, 2));
    ClickNow(a.x, a.y);
    ClickNow(b.x, b.y);
    EXPECT_TRUE(multiple.IsItemSelected(0));
    EXPECT_TRUE(multiple.IsItemSelected(2));
    ClickNow(a.x, a.y);
    EXPECT_FALSE(multiple.IsItemSelected(0)) << "a click on a selected picture deselects it";
    EXPECT_TRUE(multiple.IsItemSelected(2));
    // Bit 0 is masked out, so the check looks at the selection alone.
    EXPECT_EQ(ShowingItem(multiple, 2)->LastState() & ~1, 2) << "the picture shows its selection";
    EXPECT_EQ(ShowingItem(multiple, 0)->LastState() & ~1, 0);
}

TEST_F(ScrolledStripTest, ASingleChoiceMovesWithTheClick) {
    MakeItems(6);
    FlatStrip single({100, 100}, 6, items.data(), 1, 4, &root);
    Step(2);
    const VxPoint a = CentreOf(*ShowingItem(single, 1)), b = CentreOf(*ShowingItem(single, 3));
    ClickNow(a.x, a.y);
    EXPECT_TRUE(single.IsItemSelected(1));
    ClickNow(b.x, b.y);
    EXPECT_FALSE(single.IsItemSelected(1)) << "the choice moves";
    EXPECT_TRUE(single.IsItemSelected(3));
    // The choice is stored in the caller's items, so the array must agree with what the strip
    // reports.
    EXPECT_EQ(items[1].selected, 0);
    EXPECT_EQ(items[3].selected, 1);
}

TEST_F(ScrolledStripTest, ADoubleClickTogglesTwice) {
    MakeItems(6);
    FlatStrip strip({100, 100}, 6, items.data(), 3, 4, &root);
    Step(2);
    const VxPoint a = CentreOf(*ShowingItem(strip, 1));
    MoveIn(0, a.x, a.y);
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, a.x, a.y));
    InjectIn(0, MouseEvent(platform::EventType::MouseUp, a.x, a.y));
    // The second press of a double click arrives as its own event type in place of MouseDown, and
    // must toggle just as a press does.
    InjectIn(16, MouseEvent(platform::EventType::MouseDoubleClick, a.x, a.y));
    InjectIn(16, MouseEvent(platform::EventType::MouseUp, a.x, a.y));
    // The events carry times 0 and 16, so this single step handles the first click only. Stepping
    // further at once would hide the first toggle, as two toggles end where they began.
    Step();
    EXPECT_TRUE(strip.IsItemSelected(1));
    Step(2);
    EXPECT_FALSE(strip.IsItemSelected(1));
}

TEST_F(ScrolledStripTest, TheScrollBarLeadsTheStrip) {
    MakeItems(12);
    FlatStrip strip({100, 100}, 12, items.data(), 1, 4, &root);
    ASSERT_TRUE(strip.ScrollBar()->HasFlag(kViewInput));
    strip.ScrollBar()->SetScrollPosition(5);
    Step(60);
    EXPECT_EQ(strip.TopItem(), 5);
    // Five pitches from home: 242 - 485 = -243.
    EXPECT_EQ(strip.ScrollPos(), strip.Home() - 5 * 97);
    EXPECT_EQ(strip.GetScrollValue(), 5);
    // The bar keeps the range of the items at rest.
    EXPECT_EQ(strip.ScrollBar()->Total(), 12u);
    EXPECT_EQ(strip.ScrollBar()->Page(), 4u);
    // Unlike a move of the bar, this arrives without any step. Eight is the last possible top
    // item, 12 items less 4 places.
    strip.SetScrollValue(8);
    EXPECT_EQ(strip.TopItem(), 8);
    EXPECT_EQ(strip.ScrollPos(), strip.ScrollTarget());
}

TEST_F(ScrolledStripTest, HidingTheFrameKeepsThePictures) {
    MakeItems(6);
    FlatStrip strip({100, 100}, 6, items.data(), 1, 4, &root);
    Step(2);
    EXPECT_TRUE(PixelIs(100 + 1, 100 + 1, kStripFrame));
    strip.SetFrameVisible(false);
    Step(2);
    EXPECT_FALSE(PixelIs(100 + 1, 100 + 1, kStripFrame));
    const VxPoint c = CentreOf(*ShowingItem(strip, 0));
    // Only the frame goes; the picture is still drawn in the colour of its record.
    EXPECT_TRUE(PixelIs(c.x, c.y, records[0].colour));
    strip.SetVisible(false);
    Step(2);
    EXPECT_FALSE(PixelIs(c.x, c.y, records[0].colour));
    // Hiding the strip must reach its buttons too, since each has a shown state of its own.
    for (int32_t i = 0; i < strip.ButtonCount(); ++i) EXPECT_FALSE(strip.Button(i)->IsShown());
    strip.SetVisible(true);
    Step(2);
    EXPECT_TRUE(PixelIs(c.x, c.y, records[0].colour));
    for (int32_t i = 0; i < strip.ButtonCount(); ++i) {
        if (strip.SlotOfButton(i) == 0) {
            EXPECT_FALSE(strip.Button(i)->IsShown()) << "the spare stays hidden";
        }
    }
}

}  // namespace

namespace {

// Without the lists' frame pictures the buttons still show their items and take clicks.
class PictureListWithoutArtTest : public listtest::ListViewFixture {};

TEST_F(PictureListWithoutArtTest, ButtonsWorkWithoutTheirFrames) {
    std::vector<pictest::FlatRecord> records(6);
    std::vector<ListItem> items(6);
    // Each item points at its record, so neither vector may grow after this loop.
    for (size_t i = 0; i < 6; ++i) items[i].record = &records[i];
    pictest::FlatStrip strip({100, 100}, 6, items.data(), 3, 4, &root);
    Step(2);
    // ButtonBase names the button in the first visible slot, which at rest at home holds item 0.
    const CImageListBtn* b = strip.Button(strip.ButtonBase(strip.ScrollPos()));
    ASSERT_TRUE(b->IsShown());
    ASSERT_EQ(b->Item(), &items[0]);
    const VxRect r = b->GetAbsoluteRect();
    ClickNow(r.x + r.w / 2, r.y + r.h / 2);
    EXPECT_TRUE(strip.IsItemSelected(0));
    EXPECT_TRUE(PixelIs(r.x + r.w / 2, r.y + r.h / 2, records[0].colour)) << "the picture is drawn without its frame";
}

}  // namespace
