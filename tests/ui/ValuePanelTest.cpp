// The value panel: the items of each layout, the text styles of signed texts, the bar's
// pieces and the drawn frame, extra items and their marks, and refused indexes.
#include "engine/HeapAllocator.h"
#include "graphics/resources/ImageSet.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/inputs/ValuePanel.h"

namespace {

TEST(ValuePanelBar, Pieces) {
    const std::array<int32_t, 5> w{16, 24, 30, 40, 30};
    ValuePanelLayout layout;
    layout.captionX = 4;
    layout.captionWidth = 96;  // the caption part ends at 100
    layout.valueX = 110;
    layout.valueWidth = 120;
    // With a value: 16 + 24 x 3 + 12 (clipped) up to 100, B + 2, the middle slices, B + 4
    // closing at the view's width.
    std::vector<BarPiece> p = valuepanel::BarPieces(614, w, layout, 300, true, 120);
    ASSERT_EQ(p.size(), 5u + 1 + 14 + 1);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[0].width, 16);
    EXPECT_EQ(p[3].x, 64);
    EXPECT_EQ(p[4].x, 88);
    EXPECT_EQ(p[4].width, 12);
    EXPECT_EQ(p[5].image, 616);
    EXPECT_EQ(p[5].x, 100);
    EXPECT_EQ(p[6].image, 617);
    EXPECT_EQ(p[6].srcX, 0);
    EXPECT_EQ(p[7].srcX, 10);
    EXPECT_EQ(p.back().image, 618);
    EXPECT_EQ(p.back().x + p.back().width, 300);
    // A wider value area than the view asks for grows the middle.
    p = valuepanel::BarPieces(614, w, layout, 300, true, 200);
    EXPECT_EQ(p.back().x, 100 + 30 + 10 + ((200 - 30 + 20 - 11) / 10 + 1) * 10);
    // A value area that B + 2 covers: no middle.
    p = valuepanel::BarPieces(614, {16, 24, 300, 40, 30}, layout, 300, true, 120);
    ASSERT_EQ(p.size(), 5u + 1 + 1);
    EXPECT_EQ(p.back().x, 400);
    // Without a value: B + 2 closes the bar, 10 pixels wide.
    p = valuepanel::BarPieces(633, w, layout, 300, false, 0);
    EXPECT_EQ(p.back().image, 635);
    EXPECT_EQ(p.back().x, 100);
    EXPECT_EQ(p.back().width, 10);
    // No caption: no caption part.
    layout.captionWidth = 0;
    layout.captionX = 0;
    p = valuepanel::BarPieces(614, w, layout, 300, false, 0);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].x, 0);
    // Bases by flags.
    int32_t set = 0;
    EXPECT_EQ(valuepanel::BarBase(0, true, &set), 614);
    EXPECT_EQ(set, 46);
    EXPECT_EQ(valuepanel::BarBase(kPanelAltBar, true, &set), 628);
    EXPECT_EQ(set, 48);
    EXPECT_EQ(valuepanel::BarBase(kPanelAltBar, false, &set), 633);
    EXPECT_EQ(set, 49);
}

TEST(ValuePanelBar, TextStyles) {
    struct Case { int32_t flags; const char* text; int want; };
    const Case cases[] = {
        {kPanelPlusStyle, "+5", 2},  {0, "+5", 6},  {kPanelMinusStyle, "-5", 1}, {kPanelPlusStyle, "-5", 6},
        {kPanelMinusStyle | kPanelPlusStyle, "5", 6}, {kPanelMinusStyle, "+5", 6}, {kPanelPlusStyle, nullptr, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(valuepanel::TextStyleFor(c.flags, 6, c.text), c.want) << c.flags << " " << (c.text ? c.text : "null");
}

class ValuePanelTest : public WidgetHarness {
protected:
    ValuePanelTest() : owner({0, 0, kW, kH}, 0, nullptr, nullptr) {
        const uint32_t colours[5] = {0xFF100000u, 0xFF200000u, 0xFF300000u, 0xFF400000u, 0xFF500000u};
        std::vector<restools::Image> bar;
        for (uint32_t c : colours) bar.push_back(SolidPicture(20, 36, c));
        images.AddSet(46, 614, bar);
        images.AddSet(48, 628, bar);
        images.AddSet(49, 633, {bar[0], bar[1], bar[2]});
        images.AddSet(83, 893, {SolidPicture(16, 16, 0xFF00FF00u), SolidPicture(16, 16, 0xFF0000FFu)});
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&owner);
    }
    ~ValuePanelTest() override { EXPECT_EQ(heap.GetUsedSize(), 0u); }
    CView owner;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
};

TEST_F(ValuePanelTest, TwoValuesSplitTheValueWidth) {
    CParamView2 panel;
    ValuePanelLayout layout{0, 80, 0, 100, 120, 1, kPanelTwoValues | kPanelPlusStyle | kPanelMinusStyle};
    ASSERT_TRUE(panel.Create(&heap, {50, 60, 260, 36}, 7, 3, layout, &owner));
    EXPECT_EQ(panel.ItemRect(CParamView2::kValue).x, 100);
    EXPECT_EQ(panel.ItemRect(CParamView2::kValue).w, 50);
    EXPECT_EQ(panel.ItemRect(CParamView2::kArrow).x, 150);
    EXPECT_EQ(panel.ItemRect(CParamView2::kArrow).w, 20);
    EXPECT_EQ(panel.ItemRect(CParamView2::kSecondValue).x, 170);
    EXPECT_EQ(panel.ItemRect(CParamView2::kSecondValue).w, 50);
    EXPECT_EQ(panel.ItemAlignment(CParamView2::kValue), 0);
    EXPECT_EQ(panel.ItemAlignment(CParamView2::kSecondValue), 1);
    EXPECT_EQ(panel.ItemStyle(CParamView2::kCaption), 6);
    EXPECT_EQ(panel.TextTop(), 8);
    panel.SetTwoTexts("+12", "-3");
    EXPECT_EQ(panel.DrawnStyle(CParamView2::kValue), 2);
    EXPECT_EQ(panel.DrawnStyle(CParamView2::kSecondValue), 1);
    panel.SetTwoNumbers(5, 9);
    EXPECT_EQ(panel.DrawnStyle(CParamView2::kValue), 0);
    panel.SetValueText(nullptr);
    EXPECT_EQ(panel.DrawnStyle(CParamView2::kValue), -1);
    // The bar is drawn from its pieces: B at 0, B + 2 where the caption ends, B + 4 last.
    Step();
    EXPECT_TRUE(PixelIs(52, 62, 0xFF100000u));
    EXPECT_TRUE(PixelIs(50 + 85, 62, 0xFF300000u));
    EXPECT_TRUE(PixelIs(50 + 258, 62, 0xFF400000u));  // the two values' area runs past the view: clipped middle
    panel.Release();
}

TEST_F(ValuePanelTest, FramesCaptionsAndExtraItems) {
    CParamView2 plain;
    ASSERT_TRUE(plain.Create(&heap, {0, 0, 200, 36}, 1, 3, ValuePanelLayout{0, 0, 0, 10, 100, 0, kPanelThreeSlice}, &owner));
    EXPECT_FALSE(plain.HasItem(CParamView2::kCaption));
    plain.SetCaption("X");  // nothing to draw into
    EXPECT_EQ(plain.DrawnStyle(CParamView2::kCaption), -1);
    EXPECT_EQ(plain.TextTop(), 5);
    EXPECT_FALSE(plain.HasItem(CParamView2::kArrow));
    plain.Release();

    CParamView2 panel;
    ASSERT_TRUE(panel.Create(&heap, {100, 200, 400, 36}, 2, 3, ValuePanelLayout{0, 60, 0, 0, 0, 0, kPanelAltBar}, &owner));
    EXPECT_EQ(panel.ItemStyle(CParamView2::kCaption), 6);
    EXPECT_FALSE(panel.HasItem(CParamView2::kValue));
    ASSERT_FALSE(panel.LastBar().empty());
    EXPECT_EQ(panel.LastBar().back().image, 635);  // the alternative bar without a value
    const ValuePanelExtraItem extra[2] = {{100, 60, 0, 1}, {220, 60, 1, 0}};
    panel.CreateExtraItems(extra, 0);
    panel.CreateExtraItems(extra, 17);
    EXPECT_FALSE(panel.HasItem(CParamView2::kFirstExtra));
    panel.CreateExtraItems(extra, 2);
    EXPECT_TRUE(panel.HasItem(CParamView2::kFirstExtra + 1));
    EXPECT_EQ(panel.ItemRect(CParamView2::kFirstExtra + 1).x, 220);
    panel.SetExtraItemText(16, "no");
    panel.SetExtraItemText(-1, "no");
    panel.SetExtraItemNumber(1, 42);
    EXPECT_EQ(panel.DrawnStyle(CParamView2::kFirstExtra + 1), 0);
    panel.DrawExtraItemMarks();
    Step();
    // Mark 894 (blue) at x - 20 of extra item 0, blended over the frame; none before item 1.
    EXPECT_GE(Pixel(100 + 85, 205) & 0xFFu, 0xF0u);
    EXPECT_EQ(Pixel(100 + 85, 205) & 0xFFFF00u, 0u);
    EXPECT_EQ(Pixel(100 + 205, 205) & 0xFFu, 0u);
    panel.Release();
}

}  // namespace
