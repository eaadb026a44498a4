// The list box on the headless display: deciding by click for each selection kind, the
// level-2 buttons and going back by right click, style 3, the decide button's state, the
// button places, drag selection by mouse and by kind-21 records, the limit hint, the
// input-mode bit and a whole modal wait driven by scripted input.
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "tests/ui/ListViewTestFixture.h"
#include "ui/lists/ListBox.h"
#include "ui/widgets/ModalWait.h"

namespace {

using namespace listtest;

// Each test makes its boxes as locals, so they are destroyed before the drawer, which is a member
// here. The tests read the outcome from the drawer's selection, the context's action and the modal
// state.
class ListBoxTest : public ListViewFixture {
protected:
    static constexpr VxRect kFrame{20, 20, 980, 540};
    // Relative to kFrame, not to the screen, which is why LinePoint adds both origins. Row 3 gives
    // x = 20 + 80 + 40 = 140 and y = 20 + 100 + 96 + 16 = 232, the middle of its line. Rows from
    // 10 on lie below the list.
    static constexpr VxRect kList{80, 100, 700, 320};  // 10 lines of 32
    // The modal state is reset before each creation, so a result left by an earlier box cannot
    // pass for this one's. A failed ASSERT here leaves only this helper; the calling test runs on.
    void Make(CListBox& box, int32_t kind, int32_t style = 0, uint32_t lines = 40) {
        ListBoxRecord r;
        r.lineCount = lines;
        r.kind = kind;
        r.style = style;
        ResetModalState();
        ASSERT_TRUE(box.Create(&heap, kList, kFrame, 100, r, &drawer));
    }
    VxPoint LinePoint(int32_t row) const { return {kFrame.x + kList.x + 40, kFrame.y + kList.y + row * 32 + 16}; }
    // Hands the click notification straight to the box, with no mouse input through the display.
    // Tests that need the real input path use ClickNow, ClickIn or InjectIn instead.
    void ClickLine(CListBox& box, int32_t row) {
        box.OnEvent(ViewNotification::Make(ViewNotify::Click, 0x1001, Now(), LinePoint(row)));
    }
    // Holds as many lines as Make gives the box by default; a test passing another count must keep
    // the two in step.
    SortingDrawer drawer{40};
};

TEST_F(ListBoxTest, ClickDecidesByKind) {
    struct Case {
        int32_t kind;
        bool decides;
        int32_t action;
        bool selects;
    };
    const Case cases[] = {
        {listbox::kSingleByClick, true, 0, true}, {listbox::kMultiple, false, -1, true},
        {listbox::kSingleWithDecide, true, 0, true}, {listbox::kDrillDown, true, 7, true},
        {listbox::kDrillDownAlt, true, 7, true},     {listbox::kViewOnly, false, -1, false},
    };
    for (const Case& c : cases) {
        drawer.selected.assign(40, false);
        drawer.limit = 5;
        context.action = -1;
        context.chosenLine = -1;
        CListBox box;
        Make(box, c.kind);
        ClickLine(box, 3);
        EXPECT_EQ(box.Closed(), c.decides) << "kind " << c.kind;
        EXPECT_EQ(context.action, c.action) << "kind " << c.kind;
        EXPECT_EQ(drawer.IsLineSelected(3), c.selects) << "kind " << c.kind;
        if (c.decides) {
            EXPECT_EQ(ModalResult, 3) << "kind " << c.kind;
        }
        // The line goes into the context only for the drill-down action 7; the other deciding
        // kinds report it through ModalResult alone.
        EXPECT_EQ(context.chosenLine, c.action == 7 ? 3 : -1) << "kind " << c.kind;
        EXPECT_EQ(box.Button(CListBox::kDecideButton) != nullptr, c.kind == 1 || c.kind == 2) << "kind " << c.kind;
    }
}

TEST_F(ListBoxTest, LevelTwoButtonsAndRightClickGoesBack) {
    // The depth must be set before Make, as the buttons are chosen at creation. At depth 2 even
    // kSingleByClick has a decide button.
    context.depth = 2;
    CListBox box;
    Make(box, listbox::kSingleByClick);
    ASSERT_NE(box.Button(CListBox::kCancelButton), nullptr);
    EXPECT_EQ(box.Button(CListBox::kCancelButton)->Id(), 0x10007);
    ASSERT_NE(box.Button(CListBox::kDecideButton), nullptr);
    EXPECT_EQ(box.Button(CListBox::kDecideButton)->Id(), 0x10008);
    // Drops the sounds made so far, so the check below sees exactly the one sound of the right
    // click.
    ClearSounds();
    ClickNow(LinePoint(2).x, LinePoint(2).y, platform::MouseButton::Right);
    EXPECT_EQ(context.action, 3);
    EXPECT_EQ(ModalAbort, 1);
    EXPECT_TRUE(box.Closed());
    EXPECT_EQ(Sounds(), (std::vector<int>{3}));
}

TEST_F(ListBoxTest, StyleThreeHasNoCancelAndTheRightClickDoesNothing) {
    // Style 0 is the control: the same right click gives action 1 and closes the box there, which
    // shows that the click does reach it.
    for (int32_t style : {0, 3}) {
        context.action = -1;
        CListBox box;
        Make(box, listbox::kSingleByClick, style);
        EXPECT_EQ(box.Button(CListBox::kCancelButton) != nullptr, style != 3);
        ClickNow(LinePoint(2).x, LinePoint(2).y, platform::MouseButton::Right);
        EXPECT_EQ(context.action, style == 3 ? -1 : 1) << style;
        EXPECT_EQ(box.Closed(), style != 3) << style;
    }
}

TEST_F(ListBoxTest, DecideButtonFollowsMinimumAndLimitAndTheHintShowsTheLimitText) {
    drawer.minimum = 2;
    drawer.limit = 3;
    context.limitText = "limit";
    CListBox box;
    Make(box, listbox::kMultiple);
    CVexorNarButton* decide = box.Button(CListBox::kDecideButton);
    ASSERT_NE(decide, nullptr);
    EXPECT_FALSE(decide->IsEnabled());
    ClickLine(box, 1);
    EXPECT_FALSE(decide->IsEnabled());
    ClickLine(box, 2);
    EXPECT_TRUE(decide->IsEnabled());
    EXPECT_FALSE(box.HintShown());
    ClickLine(box, 4);
    EXPECT_TRUE(decide->IsEnabled());
    EXPECT_TRUE(box.HintShown()) << "the limit is reached";
    EXPECT_STREQ(box.HintText(), "limit");
    // Selecting through the drawer bypasses the box, so UpdateButtons has to be called before the
    // button reflects the fourth line. Clicks on the box need no such call.
    drawer.SetLineSelected(6, true);  // above the limit
    box.UpdateButtons();
    EXPECT_FALSE(decide->IsEnabled());
    EXPECT_FALSE(box.Closed()) << "kind 1 never decides by click";
}

TEST_F(ListBoxTest, ButtonsStandOnTheBottomPlate) {
    drawer.check = true;
    drawer.limit = 4;
    CListBox box;
    Make(box, listbox::kSingleWithDecide);
    // The expected places come from the rule function, which gives offsets from the plate's left
    // edge: 72 for decide and 152 for cancel. The select-all and clear-all buttons are not part of
    // it and stand at fixed places of their own.
    const listbox::ButtonPlaces places = listbox::PlaceButtons(true, true, false);
    const VxRect& plate = box.BottomPlate();
    EXPECT_EQ(box.Button(CListBox::kDecideButton)->Rect().x, plate.x + places.decide);
    EXPECT_EQ(box.Button(CListBox::kCancelButton)->Rect().x, plate.x + places.cancel);
    EXPECT_EQ(box.Button(CListBox::kCancelButton)->Rect().y, plate.y + 7);
    ASSERT_NE(box.Button(CListBox::kSelectAllButton), nullptr);
    EXPECT_EQ(box.Button(CListBox::kSelectAllButton)->Rect().x, 70);
    EXPECT_EQ(box.Button(CListBox::kClearAllButton)->Rect().x, 70 + 64);
    EXPECT_EQ(box.Button(CListBox::kThirdButton), nullptr);
    // Closes the first box before the second is made, since both locals would otherwise live until
    // the test ends. The drawer is unchanged, so only noSelectAll can account for the missing
    // button.
    box.Release();
    context.noSelectAll = true;
    CListBox forbidden;
    Make(forbidden, listbox::kSingleWithDecide);
    EXPECT_EQ(forbidden.Button(CListBox::kSelectAllButton), nullptr);
}

// The box holds its buttons' pictures from its creation on: the select-all and clear-all
// buttons show theirs though no other screen holds their set.
TEST_F(ListBoxTest, TheSelectAllAndClearAllButtonsShowTheirPictures) {
    drawer.check = true;
    drawer.limit = 4;
    CListBox box;
    Make(box, listbox::kMultiple);
    EXPECT_GE(GetImageSetRefCount(85), 1);
    // Lets the display draw a frame; the pixel checks below read what is on the screen.
    Step();
    for (const auto& [slot, colour] : {std::pair{CListBox::kSelectAllButton, kSelectAllColour}, std::pair{CListBox::kClearAllButton, kClearAllColour}}) {
        const CVexorNarButton* b = box.Button(slot);
        ASSERT_NE(b, nullptr);
        const VxRect r = b->GetAbsoluteRect();
        EXPECT_TRUE(PixelIs(r.x + r.w / 2, r.y + r.h / 2, colour)) << slot;
    }
    box.Release();
    // A count of 0 shows that the box gave back its hold on the set, and that nothing else had
    // been keeping the pictures loaded.
    EXPECT_EQ(GetImageSetRefCount(85), 0);
}

TEST_F(ListBoxTest, DragSelectionByTouchRecordsAndByMouse) {
    drawer.limit = 10;
    drawer.refused.insert(3);
    CListBox box;
    Make(box, listbox::kMultiple);
    // The third argument tells whether the drag has ended. Lines are toggled only by the record
    // that ends it, so a drag in progress can still change its range.
    box.OnEvent(CListBox::TouchDrag(LinePoint(1), LinePoint(4), false, Now()));
    EXPECT_EQ(drawer.GetSelectedCount(), 0) << "nothing changes while the drag lasts";
    box.OnEvent(CListBox::TouchDrag(LinePoint(1), LinePoint(4), true, Now()));
    EXPECT_TRUE(drawer.IsLineSelected(1) && drawer.IsLineSelected(2) && drawer.IsLineSelected(4));
    EXPECT_FALSE(drawer.IsLineSelected(3)) << "a refused line stays out";
    // The click that ends a touch drag is no line click.
    ClickLine(box, 7);
    EXPECT_FALSE(drawer.IsLineSelected(7));
    // Dragging the mouse with the button held over lines 6 to 8.
    MoveIn(0, LinePoint(6).x, LinePoint(6).y);
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, LinePoint(6).x, LinePoint(6).y));
    Step();
    MoveIn(0, LinePoint(7).x, LinePoint(7).y);
    Step();
    MoveIn(0, LinePoint(8).x, LinePoint(8).y);
    Step();
    InjectIn(0, MouseEvent(platform::EventType::MouseUp, LinePoint(8).x, LinePoint(8).y));
    Step();
    EXPECT_TRUE(drawer.IsLineSelected(6) && drawer.IsLineSelected(7) && drawer.IsLineSelected(8));
    EXPECT_FALSE(drawer.IsLineSelected(9));
    // The current line follows the drag to the last line it toggled.
    EXPECT_EQ(box.CurrentLine(), 8);
}

TEST_F(ListBoxTest, InputModeBitWhileTheBoxLivesAndAModalWait) {
    EXPECT_EQ(display_.InputModeFlags() & kInputModeListBox, 0u);
    {
        // The inner scope destroys the box without a call to Release, so the check after it shows
        // that destruction alone clears the input-mode bit.
        CListBox box;
        Make(box, listbox::kSingleByClick);
        EXPECT_NE(display_.InputModeFlags() & kInputModeListBox, 0u);
        // The click is scheduled before DoModal because that call returns only once the box is
        // decided or cancelled. Row 5 comes back as the result, with action 0.
        ClickIn(100, LinePoint(5).x, LinePoint(5).y);
        EXPECT_EQ(box.DoModal(), 5);
        EXPECT_EQ(context.action, 0);
    }
    EXPECT_EQ(display_.InputModeFlags() & kInputModeListBox, 0u);
    // Cancel by its button.
    CListBox box;
    Make(box, listbox::kSingleByClick);
    const VxRect r = box.Button(CListBox::kCancelButton)->GetAbsoluteRect();
    ClickIn(100, r.x + r.w / 2, r.y + r.h / 2);
    // Cancelling returns -1, which no line can have, and leaves action 1 in the context.
    EXPECT_EQ(box.DoModal(), -1);
    EXPECT_EQ(context.action, 1);
}

}  // namespace
