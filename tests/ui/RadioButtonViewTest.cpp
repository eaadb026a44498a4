// The radio group: placing options, selecting placed ones only, clicks on marks and
// labels through the headless window, overlapping labels and points off the display.
#include "engine/HeapAllocator.h"
#include "graphics/resources/ImageSet.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/inputs/RadioButtonView.h"

namespace {

class Owner : public CView {
public:
    using CView::CView;
    std::vector<int> seen;  // the selected index as the owner reads it after each click
    CRadioButtonView* radio = nullptr;
    void OnEvent(const ViewNotification& n) override {
        if (n.Is(ViewNotify::Click) && radio) seen.push_back(radio->Selected());
    }
};

constexpr uint32_t kUnselected = 0xFF2040C0u, kSelected = 0xFFC04020u;

class RadioTest : public WidgetHarness {
protected:
    RadioTest() : owner({0, 0, kW, kH}, 0, nullptr, nullptr) {
        images.AddSet(88, 1218, {SolidPicture(20, 20, kUnselected), SolidPicture(20, 20, kSelected)});
        std::vector<restools::Image> frame;
        for (int i = 0; i < 9; ++i) frame.push_back(SolidPicture(4, 4, 0xFF303030u));
        images.AddSet(69, 726, std::move(frame));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&owner);
        owner.radio = &radio;
        EXPECT_TRUE(radio.Create(&heap, {100, 100, 400, 120}, 0x500, 5, &owner));
    }
    ~RadioTest() override {
        radio.Release();
        EXPECT_EQ(heap.GetUsedSize(), 0u);
        EXPECT_EQ(GetImageSetRefCount(88), 0);
    }
    Owner owner;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
    CRadioButtonView radio;
};

TEST_F(RadioTest, PlacesAndSelectsOnlyPlacedOptions) {
    radio.Select(3);  // never placed
    EXPECT_EQ(radio.Selected(), -1);
    radio.SetOption(3, {10, 10}, "ABCDEFG");
    EXPECT_EQ(radio.Label(3).Rect().w, 70);  // 7 bytes
    EXPECT_EQ(radio.Label(3).Rect().x, 100 + 10 + 20);
    EXPECT_EQ(radio.Mark(3).Rect().x, 110);
    EXPECT_TRUE(radio.Mark(3).IsVisible());
    radio.Select(3);
    EXPECT_EQ(radio.Selected(), 3);
    radio.Select(5);  // unplaced: unchanged
    EXPECT_EQ(radio.Selected(), 3);
    for (int bad : {-1, 32, 40}) {
        radio.Select(bad);
        EXPECT_EQ(radio.Selected(), 3) << bad;
    }
    // Indexes outside 0-31 place option 0.
    EXPECT_FALSE(radio.IsUsed(0));
    radio.SetOption(40, {10, 50}, "X");
    EXPECT_TRUE(radio.IsUsed(0));
    EXPECT_EQ(radio.Mark(0).Rect().y, 150);
    radio.SetOption(-1, {10, 80}, "Y");
    EXPECT_EQ(radio.Mark(0).Rect().y, 180);
    // All 32 options.
    for (int i = 0; i < 32; ++i) radio.SetOption(i, {10 + 12 * i, 0}, "");
    radio.Select(31);
    EXPECT_EQ(radio.Selected(), 31);
    EXPECT_NE(radio.Mark(31).Surface(), radio.Mark(30).Surface());
}

TEST_F(RadioTest, ClicksOnMarksAndLabelsThroughTheWindow) {
    radio.SetOption(0, {10, 10}, "ABCD");  // mark 110..130, label 130..170
    radio.SetOption(1, {10, 50}, "EF");
    radio.Select(0);
    Step();
    EXPECT_TRUE(PixelIs(115, 115, kSelected));
    EXPECT_TRUE(PixelIs(115, 155, kUnselected));
    ClickNow(160, 155);  // beyond option 1's label (130..150)
    EXPECT_EQ(radio.Selected(), 0);
    ClickNow(145, 160);  // option 1's label
    EXPECT_EQ(radio.Selected(), 1);
    ASSERT_FALSE(owner.seen.empty());
    EXPECT_EQ(owner.seen.back(), 1);  // the owner reads the new choice
    Step();
    EXPECT_TRUE(PixelIs(115, 155, kSelected));
    EXPECT_TRUE(PixelIs(115, 115, kUnselected));
    ClickNow(115, 115);  // option 0's mark
    EXPECT_EQ(radio.Selected(), 0);
    // Overlapping labels resolve to the lower index.
    radio.SetOption(5, {100, 80}, "LONGLABEL");  // label 220..310
    radio.SetOption(4, {150, 80}, "LONG");       // mark 250..270 over label 5
    ClickNow(260, 185);
    EXPECT_EQ(radio.Selected(), 4);
    ClickNow(230, 185);
    EXPECT_EQ(radio.Selected(), 5);
}

TEST_F(RadioTest, PointsOffTheDisplayHitNothing) {
    radio.SetOption(0, {0, 0}, "A");
    EXPECT_EQ(radio.HitTest({105, 105}), 0);
    EXPECT_EQ(radio.HitTest({-1, 105}), -1);
    EXPECT_EQ(radio.HitTest({kW, 105}), -1);
    EXPECT_EQ(radio.HitTest({105, kH}), -1);
    // The stored cursor is what a click tests.
    display_.cursor = {-5, -5};
    radio.OnEvent(ViewNotification::Make(ViewNotify::Click, 0x500, Now(), {105, 105}));
    EXPECT_EQ(radio.Selected(), -1);
    display_.cursor = {105, 105};
    radio.OnEvent(ViewNotification::Make(ViewNotify::Click, 0x500, Now(), {-5, -5}));
    EXPECT_EQ(radio.Selected(), 0);
}

}  // namespace
