// The slider: its arithmetic over ranges up to 99,999,999 without overflow, the guard
// for narrow layouts, the steps and end buttons, the knob's place, the track press and
// drag through the headless window, and the notification to the owner.
#include "engine/HeapAllocator.h"
#include "graphics/resources/ImageSet.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/inputs/SliderView.h"

namespace {

TEST(SliderMath, ValueAndOffsetBothWays) {
    struct Case { uint32_t min, max, value; int32_t travel, offset; };
    const Case toOffset[] = {
        {0, 999, 0, 74, 0},           {0, 999, 999, 74, 74},       {0, 999, 500, 74, 37},
        {0, 1000, 250, 74, 18},       {0, 99999999, 50000000, 74, 37},
        {0, 99999999, 99999998, 74, 73},  // (v x 256) overflows 32 bits here
        {0, 99999999, 1, 74, 0},      {5, 5, 5, 74, 0},            {7, 3, 5, 74, 0},  // maximum below minimum
        {0, 999, 500, 0, 0},          {10, 20, 30, 74, 74},
    };
    for (const Case& c : toOffset)
        EXPECT_EQ(slider::OffsetForValue(c.min, c.value, c.max, c.travel), c.offset) << c.min << ".." << c.max << " " << c.value;
    const Case toValue[] = {
        {0, 999, 0, 74, 0},           {0, 999, 999, 74, 74},       {0, 999, 11, 74, 1},
        {0, 999, 499, 74, 37},        {0, 1000, 500, 74, 37},      {0, 1000, 0, 74, 1},  // rounds to 100s
        {50, 1050, 550, 74, 37},      {0, 99999999, 49999900, 74, 37},
        {0, 99999999, 98437400, 74, 73},  {0, 99999999, 0, 74, -5},  {3, 3, 3, 74, 10},
        {7, 3, 7, 74, 10},            {0, 999, 0, 0, 10},          {0, 999, 0, -6, 10},  // no travel
    };
    for (const Case& c : toValue)
        EXPECT_EQ(slider::ValueForOffset(c.min, c.max, c.offset, c.travel), c.value) << c.min << ".." << c.max << " @" << c.offset;
}

TEST(SliderMath, StepsStopAtTheEnds) {
    EXPECT_EQ(slider::StepDown(100, 101, 100), 100u);
    EXPECT_EQ(slider::StepDown(0, 350, 100), 250u);
    EXPECT_EQ(slider::StepDown(0, 50, 100), 0u);  // no wrap below 0
    EXPECT_EQ(slider::StepUp(950, 1000, 100), 1000u);
    EXPECT_EQ(slider::StepUp(800, 1000, 100), 900u);
    EXPECT_EQ(slider::StepUp(0xFFFFFFF0u, 0xFFFFFFFFu, 100), 0xFFFFFFFFu);  // no wrap above
    EXPECT_EQ(slider::Clamp(10, 3, 20), 10u);
    EXPECT_EQ(slider::Clamp(10, 30, 20), 20u);
    EXPECT_EQ(slider::Clamp(10, 5, 3), 3u);  // lowered after raised
    EXPECT_EQ(slider::TrackWidth(350), 94);
    EXPECT_EQ(slider::Travel(350), 74);
    EXPECT_EQ(slider::Travel(270), 0);
}

class SliderOwner : public CView {
public:
    using CView::CView;
    std::vector<ViewNotification> clicks;
    void OnEvent(const ViewNotification& n) override {
        if (n.Is(ViewNotify::Click)) clicks.push_back(n);
    }
};

class SliderViewTest : public WidgetHarness {
protected:
    SliderViewTest() : owner({0, 0, kW, kH}, 0, nullptr, nullptr) {
        std::vector<restools::Image> set83;
        for (int32_t id = 895; id <= 904; ++id)
            set83.push_back(SolidPicture(id == 904 ? 20 : id == 895 ? 24 : 32, 36, 0xFF000000u | static_cast<uint32_t>(id)));
        images.AddSet(83, 895, std::move(set83));
        images.AddSet(75, 756, {SolidPicture(8, 36, 0xFF101010u), SolidPicture(8, 36, 0xFF202020u), SolidPicture(8, 36, 0xFF303030u)});
        std::vector<restools::Image> frame;
        for (int i = 0; i < 9; ++i) frame.push_back(SolidPicture(4, 4, 0xFF400000u));
        images.AddSet(80, 783, std::move(frame));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&owner);
    }
    ~SliderViewTest() override { EXPECT_EQ(GetImageSetRefCount(83), 0); }
    SliderOwner owner;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
};

TEST_F(SliderViewTest, GeometryAndGuardedNarrowLayout) {
    CSliderView s;
    ASSERT_TRUE(s.Create(&heap, 0x300, 10, &owner, 100, 200, 350, 36));
    EXPECT_EQ(s.TrackWidth(), 94);
    EXPECT_EQ(s.Travel(), 74);
    EXPECT_EQ(s.StepUpButton().Rect().x, 223);
    EXPECT_EQ(s.MaximumButton().Rect().x, 260);
    EXPECT_EQ(s.StepDownButton().Id(), 0x301);
    EXPECT_EQ(s.MaximumButton().Id(), 0x304);
    EXPECT_EQ(s.MaximumButton().Priority(), 11);
    s.Release();
    EXPECT_EQ(heap.GetUsedSize(), 0u);

    CSliderView narrow;
    ASSERT_TRUE(narrow.Create(&heap, 0x300, 10, &owner, 100, 200, 270, 36));
    narrow.SetRange(0, 1000, 600, true);
    EXPECT_EQ(narrow.Travel(), 0);
    EXPECT_EQ(narrow.KnobOffset(), 0);
    narrow.SetValueFromOffset(3);
    EXPECT_EQ(narrow.Value(), 0u);
    narrow.Release();
}

TEST_F(SliderViewTest, ButtonsKnobAndNotification) {
    CSliderView s;
    ASSERT_TRUE(s.Create(&heap, 0x300, 10, &owner, 100, 200, 350, 36));
    s.SetRange(0, 1000, 1, true);
    EXPECT_EQ(s.ArrowStep(), 100u);
    ASSERT_FALSE(owner.clicks.empty());
    EXPECT_EQ(owner.clicks.back().id, 0x300);
    EXPECT_EQ(owner.clicks.back().value, 0);
    // Step down from minimum + 1 lands on the minimum; the low buttons are disabled there.
    s.OnEvent(ViewNotification::Make(ViewNotify::Click, 0x301, Now()));
    EXPECT_EQ(s.Value(), 0u);
    EXPECT_FALSE(s.StepDownButton().IsEnabled());
    EXPECT_FALSE(s.MinimumButton().IsEnabled());
    EXPECT_TRUE(s.StepUpButton().IsEnabled());
    EXPECT_TRUE(s.MaximumButton().IsEnabled());
    // "最大" and a step up near the maximum.
    s.OnEvent(ViewNotification::Make(ViewNotify::Click, 0x304, Now()));
    EXPECT_EQ(s.Value(), 1000u);
    EXPECT_EQ(owner.clicks.back().value, 74);
    EXPECT_FALSE(s.MaximumButton().IsEnabled());
    s.SetRange(0, 1000, 950, true);
    s.OnEvent(ViewNotification::Make(ViewNotify::Click, 0x302, Now()));
    EXPECT_EQ(s.Value(), 1000u);
    // The knob and fill follow the offset.
    s.SetRange(0, 99999999, 50000000, true);
    EXPECT_EQ(s.KnobOffset(), 37);
    EXPECT_EQ(s.PartSprite(CSliderView::kKnob).Rect().x, 100 + 128 + 37);
    EXPECT_EQ(s.PartSprite(CSliderView::kFill).Rect().w, 10 + 37);
    EXPECT_TRUE(s.PartSprite(CSliderView::kKnob).IsVisible());
    // Minimum = maximum = value: knob and fill hidden, all four buttons disabled.
    s.SetRange(5, 5, 5, true);
    EXPECT_FALSE(s.PartSprite(CSliderView::kKnob).IsVisible());
    EXPECT_FALSE(s.PartSprite(CSliderView::kFill).IsVisible());
    for (CButton* b : {static_cast<CButton*>(&s.StepDownButton()), static_cast<CButton*>(&s.StepUpButton()),
                       static_cast<CButton*>(&s.MinimumButton()), static_cast<CButton*>(&s.MaximumButton())})
        EXPECT_FALSE(b->IsEnabled());
    // A disabled slider shows neither and enables nothing.
    s.SetRange(0, 999, 500, true);
    s.SetInputEnabled(false);
    EXPECT_FALSE(s.PartSprite(CSliderView::kKnob).IsVisible());
    EXPECT_FALSE(s.StepUpButton().IsEnabled());
    s.Release();
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST_F(SliderViewTest, TrackPressAndDragThroughTheWindow) {
    CSliderView s;
    ASSERT_TRUE(s.Create(&heap, 0x300, 10, &owner, 100, 200, 350, 36));
    s.SetRange(0, 999, 0, true);
    EXPECT_EQ(s.ArrowStep(), 1u);
    // A press inside the track puts the knob's centre under the pointer (the value's
    // offset truncates, so within a pixel).
    const int32_t trackX = 100 + 128;
    InjectIn(0, MouseEvent(platform::EventType::MouseMove, trackX + 10 + 30, 215));
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, trackX + 10 + 30, 215));
    Step();
    EXPECT_EQ(s.Value(), slider::ValueForOffset(0, 999, 30, 74));
    EXPECT_NEAR(s.KnobOffset(), 30, 1);
    EXPECT_NEAR(s.PartSprite(CSliderView::kKnob).Rect().x + 10, trackX + 10 + 30, 1);
    // Dragging with the button held: every offset gives a value; past the end the maximum.
    MoveIn(0, trackX + 10 + 50, 215);
    Step();
    EXPECT_EQ(s.Value(), slider::ValueForOffset(0, 999, 50, 74));
    EXPECT_TRUE(s.IsDragging());
    MoveIn(0, trackX + 10 + 74, 215);
    Step();
    EXPECT_EQ(s.Value(), 999u);
    InjectIn(0, MouseEvent(platform::EventType::MouseUp, trackX + 10 + 74, 215));
    Step();
    EXPECT_FALSE(s.IsDragging());
    // Released, a move no longer drags.
    MoveIn(0, trackX + 10 + 5, 215);
    Step();
    EXPECT_EQ(s.Value(), 999u);
    // A click on the step-down button.
    ClickNow(100 + 95 + 16, 215);
    EXPECT_EQ(s.Value(), 998u);
    // Range 0-1000 rounds a drag down to hundreds.
    s.SetRange(0, 1000, 0, true);
    InjectIn(0, MouseEvent(platform::EventType::MouseMove, trackX + 10 + 40, 215));
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, trackX + 10 + 40, 215));
    InjectIn(0, MouseEvent(platform::EventType::MouseUp, trackX + 10 + 40, 215));
    Step();
    EXPECT_EQ(s.Value(), 500u);
    s.Release();
}

}  // namespace
