// The list box's rules: buttons by level and style, their places, deciding by click,
// right clicks, the decide button's state, the current line and drag selection.
#include <gtest/gtest.h>

#include "ListTestDrawer.h"
#include "ui/lists/ListBoxRules.h"

namespace {

using listtest::TableDrawer;
using namespace listbox;

// Ids and pictures are pinned as literal numbers, so a renumbered button fails here. The cancel
// button has one id at level 1 and another at level 2, and LevelTwoButtonsAndRightClickGoesBack in
// ListBoxTest.cpp relies on the level-2 pair 0x10007 and 0x10008.
TEST(ListBoxButtons, IdsAndPicturesByLevelAndStyle) {
    EXPECT_EQ(CancelButtonId(1), 0x10001);
    EXPECT_EQ(CancelButtonId(2), 0x10007);
    EXPECT_EQ(DecideButtonId(0), 0x10000);
    EXPECT_EQ(DecideButtonId(3), 0x10008);
    // In these cancel sets the third and fourth entries are equal. The fifth is a picture of its
    // own except in this first set, where it is the first picture, 921, again.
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
    // Whether there is a decide button depends on kind and level together: kSingleByClick has none
    // at level 1 and gains one at level 2, while kMultiple has one even at level 0.
    EXPECT_FALSE(HasDecide(kSingleByClick, 1));
    EXPECT_TRUE(HasDecide(kSingleByClick, 2));
    EXPECT_TRUE(HasDecide(kMultiple, 0));
}

// Each present button pushes the next one 80 to the right, starting from 72. An absent button
// still gets a place, the one the next button takes over: without cancel, cancel and third both
// read 152. With all three the third ends at 232 + 76 = 308, past the usual hint place 242, so the
// hint moves to 316.
TEST(ListBoxButtons, PlacesOnTheBottomPlate) {
    struct Case {
        bool decide, cancel, third;
        int32_t d, c, t, hint;
    } cases[] = {
        {true, true, false, 72, 152, 232, 242},
        {true, true, true, 72, 152, 232, 316},  // the hint plate moves past the third button
        {true, false, false, 72, 152, 152, 242},
        {false, true, false, 72, 72, 152, 242},
        {false, true, true, 72, 72, 152, 242},
        {true, false, true, 72, 152, 152, 242},
        {false, false, true, 72, 72, 72, 242},
    };
    for (const Case& c : cases) {
        const ButtonPlaces p = PlaceButtons(c.decide, c.cancel, c.third);
        EXPECT_EQ(p.decide, c.d) << c.decide << c.cancel << c.third;
        EXPECT_EQ(p.cancel, c.c) << c.decide << c.cancel << c.third;
        EXPECT_EQ(p.third, c.t) << c.decide << c.cancel << c.third;
        EXPECT_EQ(p.hint, c.hint) << c.decide << c.cancel << c.third;
    }
}

// Whatever buttons a list box has, its 76 px buttons overlap neither one another nor the
// 484 px hint plate, and they keep the order decide, cancel, third.
TEST(ListBoxButtons, PresentButtonsNeverOverlap) {
    constexpr int32_t kWidth = 76, kHintWidth = 484;
    // The three low bits of the mask stand for decide, cancel and third, so 0 to 7 covers every
    // combination, including no button at all.
    for (int mask = 0; mask < 8; ++mask) {
        const bool present[3] = {(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0};
        const ButtonPlaces p = PlaceButtons(present[0], present[1], present[2]);
        const int32_t xs[3] = {p.decide, p.cancel, p.third};
        // Starts at the first button's place, so the first present button may not stand left of 72
        // either.
        int32_t lastEnd = 72;
        for (int i = 0; i < 3; ++i) {
            // An absent button may share its x with the next present one, so comparing it would
            // report a false overlap.
            if (!present[i]) continue;
            EXPECT_GE(xs[i], lastEnd) << "mask " << mask << " button " << i;
            lastEnd = xs[i] + kWidth;
            const bool clearOfHint = lastEnd <= p.hint || xs[i] >= p.hint + kHintWidth;
            EXPECT_TRUE(clearOfHint) << "mask " << mask << " button " << i;
        }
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
    // At level 2 a right click goes back even with both flags false; at level 1 it cancels only
    // when both are true.
    EXPECT_EQ(OnRightClick(2, false, false), RightClick::kBack);
    EXPECT_EQ(OnRightClick(1, true, true), RightClick::kCancel);
    EXPECT_EQ(OnRightClick(1, true, false), RightClick::kNothing);
    EXPECT_EQ(OnRightClick(1, false, true), RightClick::kNothing);  // style 3
}

TEST(ListBoxSelection, DecideFollowsMinimumAndLimit) {
    // Overrides just the minimum, so the lower bound can be changed during the test while the
    // selection stays in the table.
    struct MinDrawer : TableDrawer {
        using TableDrawer::TableDrawer;
        int32_t minimum = 2;
        int32_t GetMinimumSelected() const override { return minimum; }
    } d(6);
    // With minimum 2 and limit 3, the button is enabled for two or three selected lines. The steps
    // below count 1, 2, 3 and 4 lines, so both bounds prove to be inclusive. The second argument
    // can still disable it at a valid count.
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

// A selected line wins; without one the first line that is not refused is taken, here 2 after the
// refused 0 and 1. If every line is refused the result is -1, so callers must expect no current
// line.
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
