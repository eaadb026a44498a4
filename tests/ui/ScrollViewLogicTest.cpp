// The scroll view's page geometry, its hovered, pressed and clicked lines, and its ring
// of line slots.
#include <gtest/gtest.h>

#include "ui/lists/ListControlLogic.h"
#include "ui/lists/ScrollViewLogic.h"

namespace {

using namespace scrollview;

TEST(ScrollViewGeometry, PageAndSlots) {
    EXPECT_EQ(LinesPerPage(300, 24), 12);
    EXPECT_EQ(SlotCount(12, 14), 14);
    EXPECT_EQ(SlotCount(12, 100), 14);
    EXPECT_EQ(SlotCount(12, 5), 5);
    EXPECT_EQ(LinesPerPage(1000, 1), 63);  // never past 63
    EXPECT_EQ(LinesPerPage(300, 0), 0);
}

TEST(ScrollViewLines, ClickNeedsReleaseOverThePressedLine) {
    LineTracker t;
    EXPECT_TRUE(t.Hover(30, 0, 24, 0, 10).redraw);
    EXPECT_EQ(t.Hovered(), 1);
    EXPECT_FALSE(t.Hover(40, 0, 24, 0, 10).redraw);  // same line
    const LineChange press = t.Press();
    EXPECT_EQ(press.sound, 1);
    EXPECT_EQ(t.Pressed(), 1);
    t.Hover(60, 0, 24, 0, 10);  // moves to line 2
    t.Release();
    EXPECT_EQ(t.Clicked(), -1);
    EXPECT_EQ(t.Pressed(), -1);
    t.Press();
    t.Release();
    EXPECT_EQ(t.Clicked(), 2);
    EXPECT_EQ(t.TakeClicked(), 2);
    EXPECT_EQ(t.Clicked(), -1);
}

TEST(ScrollViewLines, HoverFollowsRingBaseAndCount) {
    LineTracker t;
    t.Hover(10, 20, 24, 5, 40);  // (10 + 20) / 24 = row 1
    EXPECT_EQ(t.Hovered(), 6);
    t.Hover(-30, 0, 24, 5, 40);
    EXPECT_EQ(t.Hovered(), -1);
    t.Hover(100, 0, 24, 38, 40);  // row 4 past the last line
    EXPECT_EQ(t.Hovered(), -1);
    EXPECT_EQ(t.Press().sound, -1);  // nothing hovered: no press
    EXPECT_FALSE(t.IsPressed());
    t.Hover(0, 0, 24, 0, 40);
    t.Press();
    t.Leave();
    EXPECT_EQ(t.Hovered(), -1);
    EXPECT_EQ(t.Pressed(), -1);
}

TEST(ScrollViewLines, StyleBitsSilenceAndSuppressRedraws) {
    LineTracker silent(kSilentPress);
    silent.Hover(0, 0, 24, 0, 5);
    EXPECT_EQ(silent.Press().sound, -1);
    LineTracker quiet(kNoRedrawOnHover | kNoRedrawOnPress | kNoRedrawOnLines);
    EXPECT_FALSE(quiet.Hover(0, 0, 24, 0, 5).redraw);
    EXPECT_FALSE(quiet.Press().redraw);
    EXPECT_FALSE(quiet.Release().redraw);
    EXPECT_EQ(quiet.Clicked(), 0);
    LineTracker lines(kNoRedrawOnPress);
    lines.Hover(0, 0, 24, 0, 5);
    EXPECT_TRUE(lines.Press().redraw);  // the pressed line changed
}

TEST(ScrollViewRing, PartialScrollDrawsExposedLines) {
    listctl::LineRing ring;
    ring.ConfigureSlots(SlotCount(12, 40), SlotCount(12, 40), 40);
    EXPECT_EQ(ring.Update(0, false).size(), 14u);
    EXPECT_EQ(ring.Update(3, false).size(), 3u);
    EXPECT_EQ(ring.Update(3 + 14, false).size(), 14u);
    ring.ConfigureSlots(200, 200, 500);  // capped at the 64 line sprites
    EXPECT_EQ(ring.SlotCount(), listctl::kMaxRingSlots);
}

}  // namespace
