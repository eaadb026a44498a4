// The link between a landed list box and its picture list: the hovered line glides the
// stack, a sort, select all and a scroll-bar move refresh it, the window leaves its
// notifications to the pictures while they lie under the cursor.
#include "graphics/display/DisplayManager.h"
#include "tests/ui/pictures/PictureListFixture.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/ListControlLogic.h"
#include "ui/widgets/controls/ScrollBars.h"

namespace {

using namespace pictest;

// A picture list that only records what its window tells it.
class SpyPictures : public ILinkedPictureList {
public:
    // Keeps the lines in the order they are told, so a test can read the latest with back() and
    // can tell from the size that nothing new came.
    void SetHoverLine(int32_t line) override { hovers.push_back(line); }
    void RefreshButtons() override { ++refreshes; }
    // One flag answers both position questions and the point is ignored. A test therefore puts the
    // pictures "under the cursor" wherever the cursor is, just by setting under.
    bool LiesUnder(VxPoint) const override { return under; }
    bool OwnsPointerAt(VxPoint, bool) const override { return under; }
    std::vector<int32_t> hovers;
    int refreshes = 0;
    bool under = false;
};

class PictureListLinkTest : public PictureListFixture {
protected:
    static constexpr VxRect kFrame{20, 20, 700, 540};
    // Relative to kFrame, not to the screen: LinePoint adds both origins.
    static constexpr VxRect kList{80, 100, 500, 320};  // 10 lines of 32
    void Make(CListBox& box, int32_t kind = listbox::kMultiple) {
        ListBoxRecord r;
        // Forty rows against ten visible lines leave room to scroll, which the wheel and
        // scroll-bar tests rely on.
        r.lineCount = 40;
        r.kind = kind;
        ResetModalState();
        ASSERT_TRUE(box.Create(&heap, kList, kFrame, 100, r, &drawer));
    }
    // The row counts from the first visible line, not from the first row of the list. Row 2 gives
    // {140, 200}: 20 + 80 + 40 across, and 20 + 100 + 64 + 16 down, the middle of that line.
    VxPoint LinePoint(int32_t row) const { return {kFrame.x + kList.x + 40, kFrame.y + kList.y + row * 32 + 16}; }
    ViewNotification Command(int32_t id) const { return ViewNotification::Make(ViewNotify::Click, id, Now()); }
    listtest::SortingDrawer drawer{40};
};

TEST_F(PictureListLinkTest, HoveringALineGlidesTheStackToIt) {
    MakeItems(40);
    FlatStack stack({800, 40, 200, 480}, 40, items.data(), 1, 5, &root);
    CListBox box;
    Make(box);
    box.SetLinkedPictureList(&stack);
    MoveIn(0, LinePoint(7).x, LinePoint(7).y);
    // Seven pitches of 160 are 1120 pixels. At sixty percent of the rest per step that takes nine
    // steps, so 60 leave ample time for the hover to be noticed as well.
    Step(60);
    EXPECT_EQ(stack.TopItem(), 7);
    EXPECT_EQ(stack.ScrollPos(), stack.ScrollTarget());
    // The buttons hand out addresses inside items, so identity is compared here, not content.
    EXPECT_EQ(stack.Button(stack.CentreButton())->Item(), &items[7]);
    // The next line: one pitch on.
    MoveIn(0, LinePoint(8).x, LinePoint(8).y);
    Step(40);
    EXPECT_EQ(stack.TopItem(), 8);
    box.Release();
}

TEST_F(PictureListLinkTest, TheHoveredLineCountsFromTheTop) {
    SpyPictures spy;
    CListBox box;
    Make(box);
    box.SetLinkedPictureList(&spy);
    // Three steps down bring the top line to 3. Without a scrolled list, the row under the cursor
    // and the line of the list would be the same number and the test could not tell them apart.
    box.OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), LinePoint(2), -3));
    const uint32_t top = box.TopLine();
    ASSERT_GT(top, 0u);
    spy.hovers.clear();
    MoveIn(0, LinePoint(2).x, LinePoint(2).y);
    Step(3);
    ASSERT_FALSE(spy.hovers.empty());
    // With the top at 3 and the cursor on the third visible row, the line told is 3 + 2 = 5.
    EXPECT_EQ(spy.hovers.back(), static_cast<int32_t>(top) + 2);
    box.Release();
}

TEST_F(PictureListLinkTest, SortSelectAllAndABarMoveRefreshThePictures) {
    SpyPictures spy;
    CListBox box;
    drawer.limit = 40;
    Make(box);
    box.SetLinkedPictureList(&spy);
    box.SortByColumn(1);
    // The counter is not reset in this test, so the values 1 to 4 show that each action refreshes
    // exactly once. A doubled refresh would upset every later check.
    EXPECT_EQ(spy.refreshes, 1) << "after a sort";
    box.OnEvent(Command(listctl::kCmdSelectAll));
    EXPECT_EQ(spy.refreshes, 2) << "after select all";
    const uint32_t top = box.TopLine();
    // The bar's own arrow and page commands: the bar moves, then tells the window.
    box.ScrollBar()->OnEvent(Command(box.ScrollBar()->Id() + kScrollLineDown));
    EXPECT_EQ(box.TopLine(), top + 1);
    EXPECT_EQ(spy.refreshes, 3) << "after a scroll-bar move";
    box.ScrollBar()->OnEvent(Command(box.ScrollBar()->Id() + kScrollPageDown));
    // Only more than one line is demanded, since the size of a page is not fixed here.
    EXPECT_GT(box.TopLine(), top + 1);
    EXPECT_EQ(spy.refreshes, 4);
    box.Release();
}

TEST_F(PictureListLinkTest, SelectAllShowsOnTheStack) {
    MakeItems(40);
    FlatStack stack({800, 40, 200, 480}, 40, items.data(), 40, 5, &root);
    // The drawer's rows are the stack's items.
    class ItemDrawer : public listtest::SortingDrawer {
    public:
        ItemDrawer(std::vector<ListItem>& rows) : SortingDrawer(40), rows_(rows) { limit = 40; }
        bool IsLineSelected(int32_t l) const override { return rows_.at(static_cast<size_t>(l)).selected != 0; }
        // Writes straight into the items the stack shows. This shared array is the only way the
        // selection travels from the list box to the pictures; the link itself merely says that
        // they must be refreshed.
        void SetLineSelected(int32_t l, bool on) override { rows_.at(static_cast<size_t>(l)).selected = on; }
        int32_t GetSelectedCount() const override {
            int32_t n = 0;
            for (const ListItem& it : rows_) n += it.selected ? 1 : 0;
            return n;
        }
        std::vector<ListItem>& rows_;
    } rows(items);
    CListBox box;
    ListBoxRecord r;
    r.lineCount = 40;
    r.kind = listbox::kMultiple;
    // Make is not used because it would hand the fixture's own drawer to the box, whose selection
    // the stack does not see.
    ASSERT_TRUE(box.Create(&heap, kList, kFrame, 100, r, &rows));
    box.SetLinkedPictureList(&stack);
    Step(2);
    const CImageListBtn* mid = stack.Button(stack.CentreButton());
    // Bit 0 is masked out, so 0 and 1 both count as not selected and 2 and 3 both as selected.
    EXPECT_EQ(mid->LastState() & ~1, 0);
    box.OnEvent(Command(listctl::kCmdSelectAll));
    EXPECT_EQ(items[0].selected, 1);
    // No step runs between the command and this check: the state must have changed while the box
    // handled the command. The stack still rests on its first item, so the middle button shows
    // items[0].
    EXPECT_EQ(mid->LastState() & ~1, 2) << "the middle picture shows its row selected";
    box.Release();
}

TEST_F(PictureListLinkTest, TheWindowIgnoresNotificationsWhileThePicturesLieUnderTheCursor) {
    SpyPictures spy;
    CListBox box;
    Make(box);
    box.SetLinkedPictureList(&spy);
    spy.under = true;
    box.OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), LinePoint(2), -3));
    EXPECT_EQ(box.TopLine(), 0u) << "the wheel was the pictures'";
    box.OnEvent(Command(listctl::kCmdClearAll));
    box.OnEvent(Command(listctl::kCmdSelectAll));
    EXPECT_EQ(spy.refreshes, 0) << "nor are its commands";
    spy.under = false;
    // The same notification as before with only the flag changed, which shows that the pictures
    // were the reason it was ignored.
    box.OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), LinePoint(2), -3));
    EXPECT_EQ(box.TopLine(), 3u);
    box.Release();
}

TEST_F(PictureListLinkTest, OverThePicturesTheHighlightStaysOnItsLine) {
    SpyPictures spy;
    CListBox box;
    Make(box);
    box.SetLinkedPictureList(&spy);
    MoveIn(0, LinePoint(4).x, LinePoint(4).y);
    Step(3);
    EXPECT_EQ(box.HoveredLine(), 4);
    // Off the lines but over the pictures: the line stays.
    spy.under = true;
    const size_t told = spy.hovers.size();
    // The list ends at x = 20 + 80 + 500 = 600 and this point is at 630, still inside the window
    // frame, which reaches to 720.
    MoveIn(0, kFrame.x + kList.x + kList.w + 30, LinePoint(4).y);
    Step(3);
    EXPECT_EQ(box.HoveredLine(), 4);
    EXPECT_EQ(spy.hovers.size(), told) << "no new line is told";
    // Off the lines and not over the pictures: no line.
    spy.under = false;
    // Ten pixels further than the last move, so the pointer really changes its place after the
    // flag does.
    MoveIn(0, kFrame.x + kList.x + kList.w + 40, LinePoint(4).y);
    Step(3);
    EXPECT_EQ(box.HoveredLine(), -1);
    box.Release();
}

TEST_F(PictureListLinkTest, TouchScrollingWithoutItsDirectionTakesTheCursorOffTheLines) {
    SpyPictures spy;
    CListBox box;
    Make(box);
    box.SetLinkedPictureList(&spy);
    MoveIn(0, LinePoint(4).x, LinePoint(4).y);
    Step(3);
    ASSERT_NE(box.HighlightSprite(), nullptr);
    ASSERT_TRUE(box.HighlightSprite()->IsVisible());
    const auto gesture = [&](int32_t dy, uint32_t flags) {
        // The gesture flags travel in the id of the notification, and dy has to be filled in after
        // Make.
        ViewNotification n = ViewNotification::Make(ViewNotify::Gesture, static_cast<int32_t>(flags), Now(), LinePoint(4));
        n.dy = dy;
        box.OnEvent(n);
    };
    gesture(-5, 0);
    EXPECT_TRUE(box.HighlightSprite()->IsVisible()) << "ten pixels or less may still be a tap";
    // Both this step alone and its sum with the one before, 25, exceed ten pixels, so the check
    // holds whichever of them is counted.
    gesture(-20, 0);
    EXPECT_FALSE(box.HighlightSprite()->IsVisible()) << "scrolling without its direction: off the lines";
    gesture(0, kGestureEnd);
    MoveIn(0, LinePoint(5).x, LinePoint(5).y);
    Step(3);
    EXPECT_TRUE(box.HighlightSprite()->IsVisible()) << "the end of the gesture brings the lines back";
    gesture(-20, kGestureInertia);
    EXPECT_TRUE(box.HighlightSprite()->IsVisible()) << "with its direction the cursor stays on the lines";
    box.Release();
}

TEST_F(PictureListLinkTest, AWindowButtonUnderTheStackTakesItsClickAndTheWheelOverThePanelIsTheStacks) {
    MakeItems(40);
    CListBox box;
    drawer.limit = 40;
    drawer.check = true;
    Make(box);
    CVexorNarButton* all = box.Button(CListBox::kSelectAllButton);
    ASSERT_NE(all, nullptr);
    // An absolute rectangle, while the stack is placed relative to its parent, the box. The box
    // position is therefore subtracted below, but the mouse points use b as it is.
    const VxRect b = all->GetAbsoluteRect();
    const VxPoint at = box.GetAbsolutePosition();
    // The stack stands over the button and above it, as a list window's picture panel may;
    // its pictures keep to its right part, clear of the button.
    FlatStack stack({b.x - at.x - 20, b.y - at.y - 300, 200, 400}, 40, items.data(), 1, 5, &box);
    // The stack must rank above the box, otherwise this would not test a button that is really
    // covered.
    stack.SetPriority(box.Priority() + 50);
    box.SetLinkedPictureList(&stack);
    Step(2);
    ClickNow(b.x + b.w / 2, b.y + b.h / 2);
    EXPECT_EQ(drawer.GetSelectedCount(), 40) << "the button under the stack selected every row";
    // The wheel over the stack's bare panel moves the pictures, not the rows.
    const VxPoint bare{b.x, b.y - 100};
    // The point lies 20 pixels inside the left edge of the stack and 200 below its top, beside the
    // pictures and away from the button.
    MoveIn(0, bare.x, bare.y);
    platform::Event e = MouseEvent(platform::EventType::Wheel, bare.x, bare.y);
    // One wheel notch is 120, so this is two notches and moves the stack by two items.
    e.wheelDelta = -240;
    InjectIn(0, e);
    Step(40);
    EXPECT_EQ(stack.TopItem(), 2);
    EXPECT_EQ(box.TopLine(), 0u);
    // The stack is a child of the box and is declared after it, so it is destroyed first. Cutting
    // the link keeps the box from holding a pointer to it.
    box.SetLinkedPictureList(nullptr);
    box.Release();
}

}  // namespace
