// The list box's rules: buttons by level and style, their places, deciding by click,
// right clicks, the decide button's state, the current line and drag selection.
#include <gtest/gtest.h>

#include "ListTestDrawer.h"
#include "ui/lists/ListBoxRules.h"

namespace {

using listtest::TableDrawer;
using namespace listbox;

TEST(ListBoxButtons, IdsAndPicturesByLevelAndStyle) {
    EXPECT_EQ(CancelButtonId(1), 0x10001);
    EXPECT_EQ(CancelButtonId(2), 0x10007);
    EXPECT_EQ(DecideButtonId(0), 0x10000);
    EXPECT_EQ(DecideButtonId(3), 0x10008);
    EXPECT_EQ(CancelPictures(0, 1), (ButtonPictures{921, 922, 923, 923, 921}));
    EXPECT_EQ(CancelPictures(1, 1), (ButtonPictures{953, 954, 955, 955, 956}));
    EXPECT_EQ(CancelPictures(2, 1), (ButtonPictures{843, 844, 845, 845, 846}));
    EXPECT_EQ(CancelPictures(0, 2), (ButtonPictures{953, 954, 955, 955, 956}));
    EXPECT_EQ(DecidePictures(2)[0], 965);
    EXPECT_EQ(DecidePictures(1)[4], 831);
    EXPECT_EQ(SelectAllPictures()[3], 1070);
    EXPECT_EQ(ClearAllPictures()[4], 1075);
    EXPECT_FALSE(HasCancel(kStyleNoCancel));
    EXPECT_TRUE(HasCancel(0));
    EXPECT_FALSE(HasDecide(kSingleByClick, 1));
    EXPECT_TRUE(HasDecide(kSingleByClick, 2));
    EXPECT_TRUE(HasDecide(kMultiple, 0));
}

TEST(ListBoxButtons, PlacesOnTheBottomPlate) {
    struct Case {
        bool decide, cancel, third;
        int32_t d, c, t;
    } cases[] = {
        {true, true, false, 72, 107, 177},
        {true, true, true, 72, 142, 212},
        {true, false, false, 72, 142, 177},
        {false, true, false, 72, 107, 142},
    };
    for (const Case& c : cases) {
        const ButtonPlaces p = PlaceButtons(c.decide, c.cancel, c.third);
        EXPECT_EQ(p.decide, c.d);
        EXPECT_EQ(p.cancel, c.c);
        EXPECT_EQ(p.third, c.t);
    }
}

TEST(ListBoxClicks, KindDecidesWhetherAClickEnds) {
    EXPECT_TRUE(DecideByClick(kSingleByClick, true, 3, true).decides);
    EXPECT_EQ(DecideByClick(kSingleByClick, true, 3, true).action, 0);
    EXPECT_FALSE(DecideByClick(kSingleByClick, false, 3, true).decides);
    EXPECT_FALSE(DecideByClick(kSingleWithDecide, true, 3, false).decides);
    EXPECT_FALSE(DecideByClick(kMultiple, true, 3, true).decides);  // only toggles
    EXPECT_FALSE(DecideByClick(kViewOnly, true, 3, true).decides);
    EXPECT_EQ(DecideByClick(kDrillDown, false, 3, true).action, 7);
    EXPECT_TRUE(DecideByClick(kDrillDownAlt, false, 0, true).decides);
    EXPECT_FALSE(DecideByClick(kDrillDown, true, -1, true).decides);
    EXPECT_EQ(OnRightClick(2, false, false), RightClick::kBack);
    EXPECT_EQ(OnRightClick(1, true, true), RightClick::kCancel);
    EXPECT_EQ(OnRightClick(1, true, false), RightClick::kNothing);
    EXPECT_EQ(OnRightClick(1, false, true), RightClick::kNothing);  // style 3
}

TEST(ListBoxSelection, DecideFollowsMinimumAndLimit) {
    struct MinDrawer : TableDrawer {
        using TableDrawer::TableDrawer;
        int32_t minimum = 2;
        int32_t GetMinimumSelected() const override { return minimum; }
    } d(6);
    d.limit = 3;
    EXPECT_FALSE(DecideEnabled(d, true));
    d.SetLineSelected(0, true);
    EXPECT_FALSE(DecideEnabled(d, true));
    d.SetLineSelected(4, true);
    EXPECT_TRUE(DecideEnabled(d, true));
    EXPECT_FALSE(DecideEnabled(d, false));
    d.SetLineSelected(5, true);
    EXPECT_TRUE(DecideEnabled(d, true));
    d.SetLineSelected(1, true);
    EXPECT_FALSE(DecideEnabled(d, true));  // above the limit
    EXPECT_EQ(InitialCurrentLine(d, 6), 0);
    d.SetLineSelected(0, false);
    d.SetLineSelected(1, false);
    EXPECT_EQ(InitialCurrentLine(d, 6), 4);
    d.minimum = 0;
    EXPECT_EQ(InitialCurrentLine(d, 6), 0);
}

TEST(ListBoxSelection, CurrentFromSelection) {
    TableDrawer d(5);
    d.refused = {0, 1};
    EXPECT_EQ(CurrentFromSelection(d, 5), 2);
    d.SetLineSelected(3, true);
    EXPECT_EQ(CurrentFromSelection(d, 5), 3);
    TableDrawer none(2);
    none.refused = {0, 1};
    EXPECT_EQ(CurrentFromSelection(none, 2), -1);
}

TEST(ListBoxSelection, DragTogglesTheRange) {
    TableDrawer d(10);
    d.SetLineSelected(4, true);
    d.refused = {6};
    const int32_t last = ToggleRange(d, 7, 3, 10, [](int32_t line) { return line != 5; });
    EXPECT_EQ(last, 7);
    EXPECT_TRUE(d.IsLineSelected(3));
    EXPECT_FALSE(d.IsLineSelected(4));  // was selected: unselected
    EXPECT_FALSE(d.IsLineSelected(5));  // not decidable
    EXPECT_FALSE(d.IsLineSelected(6));  // refused
    EXPECT_TRUE(d.IsLineSelected(7));
    d.keep = true;
    EXPECT_EQ(ToggleRange(d, 3, 3, 10, [](int32_t) { return true; }), -1);
    EXPECT_TRUE(d.IsLineSelected(3));
    EXPECT_EQ(ToggleRange(d, 8, 20, 10, [](int32_t) { return true; }), 9);  // clipped to the count
}

}  // namespace
