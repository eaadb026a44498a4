// The overlapped stack: the profile, the slot rectangles, alphas and colours, equal end and
// centre sizes, a single item springing back, and what a click on the middle picture does
// by the linked list window's display kind.
#include "tests/ui/pictures/PictureListFixture.h"
#include "ui/widgets/ModalWait.h"

namespace {

using namespace pictest;

// Builds real stacks over the fixture's pictures and checks where they draw, how they scroll and
// what a press does. Stack makes the items and a stack of them, and Place(Home() - n * 160) brings
// item n to the middle. Scrolling goes on in steps, so tests run Step until the position has
// settled. The derived CentreClickTest links a fake list window and watches the items, the context
// and the modal result together.
class OverlappedStackTest : public PictureListFixture {
protected:
    // Five pictures in (600, 40, 200, 480), ends 60 x 80, middle 120 wide: pitch 160,
    // B = 7, total 1120, Vp 800, L 160, R 960, C 400, home 560.
    std::unique_ptr<FlatStack> Stack(int32_t n, int32_t limit = 1, int32_t centreW = 120, int32_t centreH = 160) {
        // The items come first because the stack keeps a pointer into them. Its buttons hand back
        // addresses such as &items[4].
        MakeItems(n);
        return std::make_unique<FlatStack>(VxRect{600, 40, 200, 480}, n, items.data(), limit, 5, &root, 60, 80,
                                           centreW, centreH);
    }
};

TEST_F(OverlappedStackTest, BumpProfile) {
    struct Case {
        int32_t x, a, b, c, d, want;
    };
    // The wanted values follow a parabola of height c + d and half width W = a / 2 - b, cut off at
    // d and rounded down. For x = 25, a = 100, d = 50 it is 50 * (1 - (25/50)^2) = 37.5, so 37.
    // With c = 30, d = 20, x = 10 it is 50 * (1 - (40/50)^2) = 18, and in the middle 50 is cut to
    // 20.
    const Case cases[] = {
        {50, 100, 0, 0, 50, 50},  {25, 100, 0, 0, 50, 37}, {0, 100, 0, 0, 50, 0},   {100, 100, 0, 0, 50, 0},
        {-10, 100, 0, 0, 50, 0},  {110, 100, 0, 0, 50, 0}, {50, 100, 0, 30, 20, 20},  // flat top at d
        {10, 100, 0, 30, 20, 18}, {5, 100, 0, 30, 20, 9},  {60, 100, 10, 0, 40, 37},
        // W = 0: the top of the range, so a caller's + 8 stays small.
        {5, 20, 10, 3, 56, 56},   {5, 20, 10, 0, 127, 127}, {999, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLappedImageList::Bump(c.x, c.a, c.b, c.c, c.d), c.want)
            << c.x << " " << c.a << " " << c.b << " " << c.c << " " << c.d;
}

TEST_F(OverlappedStackTest, SlotRectanglesAlphasAndColours) {
    auto stack = Stack(10);
    // The figures depend on one another: 7 * 160 = 1120 in total, 5 * 160 = 800 visible, (1120 -
    // 800) / 2 = 160 for the start, 160 + 800 = 960 for the end and 800 / 2 = 400 for the centre.
    // The home position is 160 + 400 = 560.
    const CLappedImageList::Range r = stack->StackRange();
    EXPECT_EQ(stack->Pitch(), 160);
    EXPECT_EQ(r.total, 1120);
    EXPECT_EQ(r.vp, 800);
    EXPECT_EQ(r.l, 160);
    EXPECT_EQ(r.r, 960);
    EXPECT_EQ(r.c, 400);
    struct Case {
        int32_t pos;
        VxRect rect;
        uint8_t alpha;
        uint32_t colour;
    };
    // From 160 to 720 the pictures are aligned to the right edge of the 200 wide list: 80 + 120,
    // 118 + 82, 130 + 70 and 140 + 60 all give 200. Their size grows from 60 x 80 at the end to
    // 120 x 160 in the middle.
    const Case cases[] = {
        {560, {80, 143, 120, 160}, 255, 0x403F3F3Fu},  // the middle
        {400, {118, 41, 82, 109}, 255, 0x401C1C1Cu},   // one pitch above
        {720, {118, 297, 82, 109}, 255, 0x401B1B1Bu},  // one pitch below (the colour's profile starts later)
        {320, {130, 9, 70, 93}, 127, 0x40080808u},     // the edge of the opaque band: at most 127
        {210, {139, -14, 61, 81}, 33, 0x40080808u},
        {160, {140, -17, 60, 80}, 0, 0x40080808u},     // the top end
        {100, {200, 0, 60, 80}, 0, 0x40080808u},       // beyond the top: just right of the list
        {1000, {170, 400, 60, 80}, 0, 0x40080808u},    // beyond the bottom
    };
    for (const Case& c : cases) {
        VxRect got{-9, -9, -9, -9};
        stack->GetSlotRect(c.pos, &got);
        EXPECT_EQ(got.x, c.rect.x) << c.pos;
        EXPECT_EQ(got.y, c.rect.y) << c.pos;
        EXPECT_EQ(got.w, c.rect.w) << c.pos;
        EXPECT_EQ(got.h, c.rect.h) << c.pos;
        uint8_t alpha = 1;
        stack->GetSlotAlpha(c.pos, &alpha);
        EXPECT_EQ(alpha, c.alpha) << c.pos;
        uint32_t colour = 0;
        stack->GetSlotColour(c.pos, &colour);
        EXPECT_EQ(colour, c.colour) << std::hex << c.pos;
    }
    // Valid positions run from 0 to 1119, so the total itself is already outside. The outputs must
    // be left as they were, which the odd starting values make visible.
    for (int32_t pos : {-1, 1120}) {
        VxRect got{-9, -9, -9, -9};
        stack->GetSlotRect(pos, &got);
        uint8_t alpha = 7;
        stack->GetSlotAlpha(pos, &alpha);
        uint32_t colour = 7;
        stack->GetSlotColour(pos, &colour);
        EXPECT_EQ(got.x, -9) << pos;
        EXPECT_EQ(alpha, 7) << pos;
        EXPECT_EQ(colour, 7u) << pos;
    }
    const VxRect slot{5, 6, 30, 40};
    VxRect content{};
    // The content rectangle is measured from the slot: its x is 0 although the slot starts at 5.
    stack->GetContentRect(&slot, &content);
    EXPECT_EQ(content.x, 0);
    EXPECT_EQ(content.w, 30);
    EXPECT_EQ(content.h, 40);
}

TEST_F(OverlappedStackTest, TheMiddlePictureIsLargestAndOnTop) {
    auto stack = Stack(10);
    // From home, 560, four pitches back is 560 - 640 = -80, which puts item 4 in the middle.
    stack->Place(stack->Home() - 4 * 160);
    Step(2);
    const int32_t centre = stack->CentreButton();
    ASSERT_GE(centre, 0);
    const CImageListBtn* mid = stack->Button(centre);
    EXPECT_EQ(mid->Item(), &items[4]);
    EXPECT_EQ(mid->Rect().w, 120);
    for (int32_t i = 0; i < stack->ButtonCount(); ++i) {
        const CImageListBtn* b = stack->Button(i);
        // Hidden buttons are skipped because their size and priority have no effect on what is
        // drawn.
        if (i == centre || !b->IsShown()) continue;
        EXPECT_LT(b->Rect().w, 120);
        EXPECT_LT(b->Priority(), mid->Priority());
    }
    // The middle picture shows at full brightness over its neighbours.
    const VxPoint c = CentreOf(*mid);
    EXPECT_TRUE(PixelIs(c.x, c.y, records[4].colour)) << std::hex << Pixel(c.x, c.y);
}

// With nothing to grow by, the size must stay 60 x 80 in all slots, the middle one included.
TEST_F(OverlappedStackTest, EqualEndAndCentreSizes) {
    auto stack = Stack(10, 1, 60, 80);
    stack->Place(stack->Home() - 4 * 160);
    int shown = 0;
    for (int32_t i = 0; i < stack->ButtonCount(); ++i) {
        const CImageListBtn* b = stack->Button(i);
        if (!b->IsShown()) continue;
        ++shown;
        EXPECT_EQ(b->Rect().w, 60) << "button " << i;
        EXPECT_EQ(b->Rect().h, 80) << "button " << i;
    }
    // The visible 800 holds five pitches of 160.
    EXPECT_EQ(shown, 5);
}

TEST_F(OverlappedStackTest, OneItemSpringsBack) {
    auto stack = Stack(1);
    int shown = 0;
    for (int32_t i = 0; i < stack->ButtonCount(); ++i)
        if (stack->Button(i)->IsShown()) {
            ++shown;
            // Slots are counted from 0, so half the button count is the middle one.
            EXPECT_EQ(stack->SlotOfButton(i), stack->ButtonCount() / 2);
        }
    EXPECT_EQ(shown, 1) << "only the middle slot shows a picture";
    const int32_t home = stack->Home();
    stack->OnGesture({}, 0, 60, 0);
    stack->Step();
    EXPECT_EQ(stack->ScrollTarget(), home + 60);
    // A second drag of 60 would make 120, but the target stops at 79, one short of half a pitch.
    // The one picture therefore stays nearest to the middle slot.
    stack->OnGesture({}, 0, 60, 0);
    stack->Step();
    EXPECT_EQ(stack->ScrollTarget(), home + 79) << "dragged by the overshoot at most";
    stack->OnGesture({}, 0, 0, kGestureEnd);
    // Twenty steps give the spring time to finish, so that position and target can both be
    // compared with home.
    for (int i = 0; i < 20; ++i) stack->Step();
    EXPECT_EQ(stack->ScrollTarget(), home);
    EXPECT_EQ(stack->ScrollPos(), home);
    EXPECT_EQ(stack->TopItem(), 0);
}

TEST_F(OverlappedStackTest, ScrollingRestsWithOnePictureInTheMiddle) {
    auto stack = Stack(10);
    // A negative wheel value moves on through the items, one for each unit: from item 0 to item 3.
    stack->OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, -3));
    for (int i = 0; i < 20; ++i) stack->Step();
    EXPECT_EQ(stack->TopItem(), 3);
    // The two drags add up to -100, which is less than a pitch of 160, so the release has to
    // choose between items 3 and 4.
    stack->OnGesture({}, 0, -50, 0);
    stack->OnGesture({}, 0, -50, 0);
    stack->OnGesture({}, 0, 0, kGestureEnd);
    for (int i = 0; i < 20; ++i) stack->Step();
    // Resting positions lie half a pitch past a multiple of the pitch. Item 4 rests at -80, and
    // (-80 - 80) % 160 is 0.
    EXPECT_EQ((stack->ScrollPos() - stack->Pitch() / 2) % stack->Pitch(), 0) << "resting on a slot";
    EXPECT_EQ(stack->TopItem(), 4) << "snapped on in the direction of the drag";
    const CImageListBtn* mid = stack->Button(stack->CentreButton());
    EXPECT_EQ(mid->Item(), &items[4]);
}

class CentreClickTest : public OverlappedStackTest {
protected:
    // Looks the middle button up at the time of the call, so the stack must have been placed and
    // stepped before.
    void ClickCentre(FlatStack& stack) {
        const VxPoint c = CentreOf(*stack.Button(stack.CentreButton()));
        ClickNow(c.x, c.y);
    }
};

TEST_F(CentreClickTest, ActsByTheWindowsDisplayKind) {
    // The result is the row the modal wait ends with, or -1 while it goes on. Action and
    // chosenLine are read from the list context, where -1 means untouched.
    struct Case {
        int32_t kind, limit, mode;
        std::vector<int32_t> selectedBefore;
        int32_t result, action, chosenLine;
        bool selectedAfter;
    };
    const Case cases[] = {
        {0, 1, 0, {}, 4, 0, -1, true},
        {3, 1, 0, {}, 4, 7, 4, true},
        {4, 1, 0, {}, 4, 10, 4, false},  // an editor row is not selected
        {1, 3, 0, {0, 1, 2}, -1, -1, -1, false},  // a fourth row is refused at the limit
        {2, 3, 0, {0, 1}, -1, -1, -1, true},      // toggled on, nothing more
        {1, 3, 0, {4}, -1, -1, -1, false},        // toggled off
        {0, 1, 1, {4}, 4, 0, -1, true},           // a single choice in mode 1 keeps its row
        {0, 1, 0, {4}, 4, 0, -1, false},          // otherwise the selected row is cleared
        {5, 1, 0, {}, -1, -1, -1, false},         // other kinds: nothing
    };
    for (const Case& c : cases) {
        // Makes the items anew, so rows selected in the case before do not carry over.
        auto stack = Stack(10, c.limit);
        for (int32_t r : c.selectedBefore) items[static_cast<size_t>(r)].selected = 1;
        FakeListWindow window(items, c.kind, c.limit, c.mode);
        stack->LinkListWindow(&window);
        stack->Place(stack->Home() - 4 * 160);
        // The result and the context keep their last values, so each case has to begin from -1 for
        // a missing action to show.
        ResetModalState();
        context.action = -1;
        context.chosenLine = -1;
        Step(2);
        ClickCentre(*stack);
        EXPECT_EQ(ModalResult, c.result) << "kind " << c.kind;
        EXPECT_EQ(context.action, c.action) << "kind " << c.kind;
        EXPECT_EQ(context.chosenLine, c.chosenLine) << "kind " << c.kind;
        EXPECT_EQ(items[4].selected != 0, c.selectedAfter) << "kind " << c.kind;
        // Kinds 0 to 3 redraw once, even when the limit refuses the row or the click clears it.
        // Kinds 4 and 5 do not redraw.
        EXPECT_EQ(window.redraws, c.kind <= 3 ? 1 : 0) << "kind " << c.kind;
        for (int32_t r : c.selectedBefore) {
            // Row 4 is the clicked one and was checked above. The other selected rows must
            // survive, also at the limit.
            if (r != 4) {
                EXPECT_EQ(items[static_cast<size_t>(r)].selected, 1) << "kind " << c.kind;
            }
        }
    }
}

TEST_F(CentreClickTest, NothingWithoutAWindowOrOffTheMiddle) {
    auto stack = Stack(10);
    stack->Place(stack->Home() - 4 * 160);
    Step(2);
    ResetModalState();
    ClickCentre(*stack);
    EXPECT_EQ(items[4].selected, 0) << "a stack without a list window does nothing";
    EXPECT_EQ(ModalResult, -1);
    FakeListWindow window(items, 0, 1);
    stack->LinkListWindow(&window);
    // Calls the handler directly, which also reaches hidden buttons that no click could hit.
    for (int32_t i = 0; i < stack->ButtonCount(); ++i)
        if (i != stack->CentreButton()) stack->OnButtonIndexClicked(i);
    EXPECT_EQ(ModalResult, -1) << "only the middle picture acts";
    EXPECT_TRUE(window.ended.empty());
    // Without its line drawer the window still ends its wait, and no row changes.
    window.drawer = false;
    ClickCentre(*stack);
    EXPECT_EQ(ModalResult, 4);
    EXPECT_EQ(items[4].selected, 0);
}

TEST_F(CentreClickTest, TheStackFollowsAndMarksItsMiddle) {
    auto stack = Stack(10);
    FakeListWindow window(items, 1, 3);
    stack->LinkListWindow(&window);
    stack->ScrollToItem(3);
    // Three steps are too few to reach item 3, so the target is still pending at the check. The
    // eight steps further down finish the scroll.
    for (int i = 0; i < 3; ++i) stack->Step();
    EXPECT_TRUE(window.shownRows.empty()) << "no row is brought into view while a target is pending";
    for (int i = 0; i < 8; ++i) stack->Step();
    ASSERT_FALSE(window.shownRows.empty());
    EXPECT_EQ(window.shownRows.back(), 3);
    const int32_t centre = stack->CentreButton();
    // Checks both directions: the middle button carries the mark and no other button does.
    for (int32_t i = 0; i < stack->ButtonCount(); ++i)
        EXPECT_EQ(stack->Button(i)->HasFlag(kViewHovered), i == centre) << "button " << i;
    EXPECT_EQ(stack->Button(centre)->LastState(), 1) << "the mark shows";
    // While the window scrolls it leads, and the mark goes.
    window.scrolled = true;
    stack->Step();
    EXPECT_EQ(window.followUps, 1);
    EXPECT_FALSE(stack->Button(centre)->HasFlag(kViewHovered));
}

TEST_F(CentreClickTest, ACentreClickEndsTheWaitWithItsRow) {
    auto stack = Stack(10);
    FakeListWindow window(items, 0, 1);
    stack->LinkListWindow(&window);
    stack->Place(stack->Home() - 6 * 160);
    // Item 6 is chosen so that the result, 6, differs from the row used in the other tests.
    Step(2);
    ResetModalState();
    context.action = -1;
    const VxPoint c = CentreOf(*stack->Button(stack->CentreButton()));
    // Queued before the wait begins, because WaitModalResult does not return until a result is
    // there.
    ClickIn(100, c.x, c.y, 50);
    EXPECT_EQ(WaitModalResult(0), 6);
    EXPECT_EQ(items[6].selected, 1) << "the row's flags show the choice";
    EXPECT_EQ(context.action, 0);
}

// A control lying under a stack: counts the presses released over it.
class ControlUnder : public CView {
public:
    using CView::CView;
    // Does not call the base class: counting the release is all that is needed to see that a press
    // arrived.
    void OnLButtonUp(VxPoint) override { ++clicks; }
    int clicks = 0;
};

TEST_F(CentreClickTest, BesideTheMiddlePicturePressesReachWhatLiesUnderAndTheWheelStays) {
    auto stack = Stack(10);
    FakeListWindow window(items, 0, 1);
    stack->LinkListWindow(&window);
    stack->Place(stack->Home() - 4 * 160);
    // Under the whole stack and drawn beneath it.
    ControlUnder under({600, 40, 200, 480}, 5, &root, nullptr);
    Step(2);
    const VxRect mid = stack->Button(stack->CentreButton())->GetAbsoluteRect();
    // A point of a shown side picture that the middle one does not cover.
    VxPoint side{-1, -1};
    for (int32_t i = 0; i < stack->ButtonCount() && side.x < 0; ++i) {
        const CImageListBtn* b = stack->Button(i);
        if (i == stack->CentreButton() || !b->IsShown()) continue;
        const VxRect r = b->GetAbsoluteRect();
        // Searches down the picture's vertical centre line, two pixels in from its ends. The point
        // must also lie inside the stack, because end pictures reach beyond it: the top one starts
        // at y = -17.
        for (int32_t y = r.y + 2; y < r.y + r.h - 2 && side.x < 0; ++y)
            if (!RectHoldsPixel(mid, {r.x + r.w / 2, y}) && RectHoldsPixel(stack->GetAbsoluteRect(), {r.x + r.w / 2, y}))
                side = {r.x + r.w / 2, y};
    }
    // If no such point exists the test stops here instead of clicking at -1.
    ASSERT_GE(side.x, 0);
    struct Case {
        const char* what;
        VxPoint at;
    };
    // The list starts at x = 600 and the middle picture at 600 + 80 = 680, so x = 610 meets no
    // picture at that height.
    const Case cases[] = {{"the bare panel", {610, 280}}, {"a side picture", side}};
    for (const Case& c : cases) {
        ResetModalState();
        const int before = under.clicks;
        ClickNow(c.at.x, c.at.y);
        EXPECT_EQ(under.clicks, before + 1) << c.what << ": the press went through";
        EXPECT_EQ(ModalResult, -1) << c.what;
        EXPECT_TRUE(window.ended.empty()) << c.what;
        // A press that both went through and acted on the stack would show up here as a selected
        // row.
        for (const ListItem& it : items) EXPECT_EQ(it.selected, 0) << c.what << ": no row changed";
    }
    // The middle picture still acts on its row and keeps the press.
    ResetModalState();
    const int before = under.clicks;
    ClickCentre(*stack);
    EXPECT_EQ(ModalResult, 4);
    EXPECT_EQ(items[4].selected, 1);
    EXPECT_EQ(under.clicks, before);
    // The wheel over the bare panel scrolls the stack.
    MoveIn(0, 610, 280);
    platform::Event e = MouseEvent(platform::EventType::Wheel, 610, 280);
    // Moves the stack two items on, from 4 to 6, which is 120 for each item.
    e.wheelDelta = -240;
    InjectIn(0, e);
    // Forty steps let the scroll come to rest, so the position must equal the target.
    Step(40);
    EXPECT_EQ(stack->TopItem(), 6);
    EXPECT_EQ(stack->ScrollPos(), stack->ScrollTarget());
}

}  // namespace
