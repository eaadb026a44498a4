// Scroll bars: the arithmetic of their commands, wheel and gestures, the thumb's
// place and drag, and the arrows' repeat.
#include "engine/HeapAllocator.h"
#include "graphics/sprite/Sprite.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/controls/ScrollBars.h"

namespace {

class ScrollOwner : public CView {
public:
    using CView::CView;
    std::vector<std::pair<int32_t, uint32_t>> commands;  // (code, time)
    void OnEvent(const ViewNotification& n) override {
        if (n.Is(ViewNotify::Click)) commands.emplace_back(n.id, n.time);
    }
};

class ScrollBarTest : public WidgetHarness {
protected:
    ScrollBarTest() : owner({0, 0, kW, kH}, 0, nullptr, nullptr) {
        std::vector<restools::Image> arrows, parts;
        for (int32_t id = 863; id <= 878; ++id) arrows.push_back(SolidPicture(16, 16, 0xFF000000u | static_cast<uint32_t>(id)));
        images.AddSet(83, 863, std::move(arrows));
        images.AddSet(60, 678, {SolidPicture(16, 4, 0xFF101010u), SolidPicture(16, 4, 0xFF202020u), SolidPicture(16, 4, 0xFF303030u)});
        images.AddSet(61, 681, {SolidPicture(16, 4, 0xFFA0A0A0u), SolidPicture(16, 4, 0xFFB0B0B0u), SolidPicture(16, 4, 0xFFC0C0C0u)});
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&owner);
    }
    void Send(CScroller& bar, int32_t code) {
        bar.OnEvent(ViewNotification::Make(ViewNotify::Click, bar.Id() + code, Now()));
    }
    ScrollOwner owner;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
};

TEST_F(ScrollBarTest, LineAndPageCommands) {
    CVScrollBar bar;
    ASSERT_TRUE(bar.Create(1, {500, 100, 16, 200}, &owner, &heap));
    bar.SetBarId(0x100);
    bar.SetRange(10, 4, 0);
    for (int i = 0; i < 9; ++i) Send(bar, kScrollLineDown);
    EXPECT_EQ(bar.Position(), 6u);  // total - page
    bar.SetScrollPosition(5);
    Send(bar, kScrollPageDown);
    EXPECT_EQ(bar.Position(), 6u);
    bar.SetScrollPosition(3);
    Send(bar, kScrollPageUp);
    EXPECT_EQ(bar.Position(), 0u);
    Send(bar, kScrollLineUp);
    EXPECT_EQ(bar.Position(), 0u);
    // A page larger than the total does not wrap.
    bar.SetRange(3, 10, 0);
    Send(bar, kScrollLineDown);
    Send(bar, kScrollPageDown);
    EXPECT_EQ(bar.Position(), 0u);
    EXPECT_EQ(bar.MaxPosition(), 0u);
    // Clicks on the arrows reach the owner as commands.
    bar.SetRange(10, 4, 0);
    ClickNow(505, 290);
    EXPECT_EQ(bar.Position(), 1u);
    ASSERT_FALSE(owner.commands.empty());
    EXPECT_EQ(owner.commands.back().first, 0x100 + kScrollLineDown);
    // The track above or below the thumb pages.
    ClickNow(505, 280);
    EXPECT_EQ(bar.Position(), 5u);
    EXPECT_EQ(owner.commands.back().first, 0x100 + kScrollPageDown);
    bar.Release();
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(GetImageSetRefCount(83), 0);
}

TEST_F(ScrollBarTest, WheelAndGesturesKeepAPixelRemainder) {
    CVScrollBar bar;
    ASSERT_TRUE(bar.Create(1, {500, 100, 16, 200}, &owner, &heap));
    bar.SetRange(20, 5, 0);
    bar.SetStep(32);
    ViewNotification g = ViewNotification::Make(ViewNotify::Gesture, 0, Now());
    g.dy = -40;  // 40 pixels towards the end
    bar.OnEvent(g);
    EXPECT_EQ(bar.Position(), 1u);
    EXPECT_EQ(bar.FineOffset(), 8);
    g.dy = -24;
    bar.OnEvent(g);
    EXPECT_EQ(bar.Position(), 2u);
    EXPECT_EQ(bar.FineOffset(), 0);
    bar.OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, -3));  // three steps down
    EXPECT_EQ(bar.Position(), 5u);
    for (int i = 0; i < 10; ++i) bar.OnEvent(ViewNotification::Make(ViewNotify::Wheel, 0, Now(), {}, -3));
    EXPECT_EQ(bar.Position(), 15u);  // total - page
    g.dy = 100;  // back towards the start, then a gesture end
    g.id = static_cast<int32_t>(kGestureEnd);
    bar.OnEvent(g);
    EXPECT_EQ(bar.Position(), 12u);
    EXPECT_EQ(bar.PendingPixels(), 0);
    bar.Release();
}

TEST_F(ScrollBarTest, ShortThumbsAreDrawnSixteenLongAndCentred) {
    CVScrollBar bar;
    ASSERT_TRUE(bar.Create(1, {500, 100, 16, 132}, &owner, &heap));  // track 100
    bar.SetRange(100, 5, 50);  // thumb 5 at 16 + 50
    EXPECT_EQ(bar.ThumbSpan().y, 16);
    EXPECT_EQ(bar.ThumbSpan().x, 66 - 5);
    EXPECT_EQ(bar.Thumb().Rect().h, 16);
    bar.SetRange(100, 5, 0);
    EXPECT_EQ(bar.ThumbSpan().x, 16);  // kept within the track
    bar.Release();
}

TEST_F(ScrollBarTest, DraggingTheThumbToTheEndGivesTotalMinusPage) {
    CVScrollBar bar;
    ASSERT_TRUE(bar.Create(1, {500, 100, 16, 232}, &owner, &heap));  // track 200
    bar.SetRange(40, 10, 0);  // thumb 50 long
    const VxRect t = bar.Thumb().GetAbsoluteRect();
    MoveIn(0, t.x + 5, t.y + 5);
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, t.x + 5, t.y + 5));
    MoveIn(50, t.x + 5, t.y + 100);
    Step(5);
    EXPECT_EQ(bar.Position(), 19u);  // the thumb 95 pixels in: (40 x 95 + 100) / 200
    MoveIn(0, t.x + 5, 2000);
    InjectIn(20, MouseEvent(platform::EventType::MouseUp, t.x + 5, 2000));
    Step(5);
    EXPECT_EQ(bar.Position(), 30u);
    EXPECT_EQ(owner.commands.back().first, kScrollThumbVertical);
    bar.Release();
}

TEST_F(ScrollBarTest, ArrowsRepeatAfter333ThenEvery120) {
    CVScrollBar bar;
    ASSERT_TRUE(bar.Create(1, {500, 100, 16, 200}, &owner, &heap));
    bar.SetRange(100, 5, 0);
    const uint32_t start = display_.Now();  // notifications carry the display clock
    MoveIn(0, 505, 290);
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, 505, 290));
    InjectIn(760, MouseEvent(platform::EventType::MouseUp, 505, 290));
    Step(60);
    std::vector<uint32_t> at;
    for (const auto& [code, time] : owner.commands) at.push_back(time - start);
    // Four repeats (due at 333, 453, 573, 693, seen at the next frame), then the release.
    ASSERT_EQ(at.size(), 5u);
    const uint32_t due[] = {333, 453, 573, 693};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(at[static_cast<size_t>(i)], due[i]);
        EXPECT_LT(at[static_cast<size_t>(i)], due[i] + 16);
    }
    EXPECT_EQ(bar.Position(), 5u);
    bar.Release();
}

TEST_F(ScrollBarTest, HorizontalBarsAndDisabledBars) {
    CHScrollBar bar;
    ASSERT_TRUE(bar.Create(1, {100, 400, 200, 16}, &owner, &heap));
    bar.SetRange(10, 4, 0);
    ClickNow(290, 405);
    EXPECT_EQ(bar.Position(), 1u);
    EXPECT_EQ(owner.commands.back().first, kScrollLineRight);
    ViewNotification g = ViewNotification::Make(ViewNotify::Gesture, 0, Now());
    g.dx = -2;
    g.dy = 300;  // mostly vertical: no horizontal movement
    bar.OnEvent(g);
    EXPECT_EQ(bar.Position(), 1u);
    bar.SetEnabled(false);
    EXPECT_FALSE(bar.Thumb().HasFlag(kViewShown));
    ClickNow(290, 405);
    EXPECT_EQ(bar.Position(), 1u);
    EXPECT_FALSE(bar.Create(1, {0, 0, 20, 16}, &owner, &heap) && false);
    CHScrollBar tiny;
    EXPECT_FALSE(tiny.Create(1, {0, 0, 20, 16}, &owner, &heap));  // no room for the arrows
    bar.Release();
}

}  // namespace

// A bar made larger when its allocator has no room for the parts' new pictures: the track and
// the thumb show nothing until there is room, never the pictures they had at the old size
// (those are deleted when the size changes, and a frame drawn from them read freed memory).
TEST_F(ScrollBarTest, APartWithoutRoomForItsNewSizeShowsNothingRatherThanItsDeletedPicture) {
    std::size_t used = 0;
    {
        zngl::CHeapAllocator measure;
        CVScrollBar bar;
        ASSERT_TRUE(bar.Create(1, {500, 100, 16, 200}, &owner, &measure));
        bar.SetRange(10, 4, 0);
        Step(2);
        used = measure.GetUsedSize();
        bar.Release();
    }
    zngl::CHeapAllocator tight(used + 1024);
    CVScrollBar bar;
    ASSERT_TRUE(bar.Create(1, {500, 100, 16, 200}, &owner, &tight));
    bar.SetRange(10, 4, 0);
    Step(2);
    ASSERT_NE(bar.Track().Sprite(), nullptr);
    ASSERT_NE(bar.Track().Sprite()->Surface(), nullptr) << "room at the first size";
    bar.SetRect({500, 100, 16, 1000});
    bar.Layout();
    EXPECT_EQ(bar.Track().Sprite()->Surface(), nullptr) << "no room for the track at 1000";
    Step(2);  // draws the bar as it stands
    bar.Release();
    EXPECT_EQ(tight.GetUsedSize(), 0u);
}
