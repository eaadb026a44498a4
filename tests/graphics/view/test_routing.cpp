/*
 * Feeds platform events to RouteInput and checks which view of a small tree receives them. The
 * fixture makes a root with two siblings and a child inside the second; a test sends events, then
 * reads the calls and notifications the views recorded and the hovered, pressed, focused and modal
 * views the display holds. That display state carries over from one event to the next, so the
 * order of sends and setters in a test matters. Later tests add views of their own for
 * pass-through presses, two-finger gestures and destruction.
 */
#include "graphics/view/InputRouter.h"

#include <algorithm>

#include "platform/KeyCodes.h"
#include "tests/graphics/test_view_support.h"

namespace {

using platform::EventType;

// Positions are relative to the parent, so on the display a covers 10-59 on both axes, b covers x
// 100-149 and y 10-59, and bChild covers x 110-129 and y 20-39. Hence (20, 20) hits a, (115, 25)
// and (120, 30) hit bChild, and (140, 50) hits the part of b outside its child.
class RoutingTest : public DisplayTest {
protected:
    RoutingTest()
        : root({0, 0, kW, kH}, 0, nullptr, nullptr),
          a({10, 10, 50, 50}, 1, &root, nullptr),
          b({100, 10, 50, 50}, 1, &root, nullptr),
          bChild({10, 10, 20, 20}, 0, &b, nullptr) {
        display_.SetTopView(&root);
        a.SetId(1);
        b.SetId(2);
        bChild.SetId(3);
    }
    // The result tells whether the event was taken; half a wheel notch, for instance, gives false.
    bool Send(const platform::Event& e) { return RouteInput(display_, e); }

    // The declaration order matters: members are built in this order and destroyed in reverse, so
    // a parent exists before its children attach and outlives them.
    RecordingView root, a, b, bChild;
};

TEST_F(RoutingTest, HoverTransitionsCallLeaveThenEnter) {
    Send(Mouse(EventType::MouseMove, 20, 20));
    EXPECT_EQ(display_.HoveredView(), &a);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"enter"}));
    EXPECT_TRUE(a.HasFlag(kViewHovered));
    Send(Mouse(EventType::MouseMove, 25, 25));
    EXPECT_EQ(a.calls.size(), 1u);  // still inside: no new enter
    // The pointer jumps straight from a into bChild, so this one move has to produce both the
    // leave and the enter.
    Send(Mouse(EventType::MouseMove, 115, 25));
    EXPECT_EQ(a.calls, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_FALSE(a.HasFlag(kViewHovered));
    EXPECT_EQ(display_.HoveredView(), &bChild);
    EXPECT_EQ(bChild.calls, (std::vector<std::string>{"enter"}));
    // Enter and leave notifications climb to the parents.
    EXPECT_EQ(root.Count(ViewNotify::MouseEnter), 2);
    // By now a was entered and left and bChild was entered, which makes two enters and one leave
    // at the root. The notification of bChild gets there by way of b.
    EXPECT_EQ(root.Count(ViewNotify::MouseLeave), 1);
    // This point lies outside both siblings but inside the root, which takes the hover itself.
    Send(Mouse(EventType::MouseMove, 300, 190));
    EXPECT_EQ(display_.HoveredView(), &root);
    EXPECT_EQ(bChild.calls.back(), "leave");
}

TEST_F(RoutingTest, CaptureTakesPointerEventsAnywhere) {
    // The capture outranks the position: the release lands on bChild's area, yet a gets it.
    display_.SetPressedView(&a);
    Send(Mouse(EventType::MouseUp, 120, 30));
    EXPECT_EQ(a.calls.back(), "up");
    // The hover may already have given bChild an enter, so only an "up" is ruled out here, not
    // every call.
    EXPECT_TRUE(bChild.calls.empty() || bChild.calls.back() != "up");
    EXPECT_EQ(display_.HoveredView(), &bChild);  // the hover follows the pointer regardless
    // With the capture cleared, the same point decides the target again.
    display_.SetPressedView(nullptr);
    Send(Mouse(EventType::MouseDown, 120, 30));
    EXPECT_EQ(bChild.calls.back(), "down");
    EXPECT_TRUE(display_.leftDown);
}

TEST_F(RoutingTest, LosingInputHandsHoverToTheParentAndDropsCaptureAndFocus) {
    Send(Mouse(EventType::MouseMove, 115, 25));
    ASSERT_EQ(display_.HoveredView(), &bChild);
    display_.SetPressedView(&bChild);
    display_.SetFocusedView(&bChild);
    // No event is sent between this call and the checks, so disabling input must itself update the
    // hover, the capture and the focus at once.
    bChild.SetInputEnabled(false);
    EXPECT_EQ(display_.HoveredView(), &b);  // pass-up view: the parent takes the hover
    EXPECT_EQ(display_.PressedView(), nullptr);
    EXPECT_EQ(display_.FocusedView(), nullptr);
    EXPECT_EQ(bChild.calls.back(), "leave");
    // Without pass-up the hover is cleared.
    b.SetFlags(kViewPassUp, false);
    Send(Mouse(EventType::MouseMove, 140, 50));
    ASSERT_EQ(display_.HoveredView(), &b);
    // The root would be next in line, but b no longer passes up, so the hover ends at null instead
    // of climbing.
    b.SetInputEnabled(false);
    EXPECT_EQ(display_.HoveredView(), nullptr);
}

TEST_F(RoutingTest, ModalViewTakesInputExclusively) {
    display_.SetModalView(&b);
    Send(Mouse(EventType::MouseDown, 20, 20));  // over a, outside the modal view
    EXPECT_TRUE(a.calls.empty());
    EXPECT_EQ(b.calls.back(), "down");  // outside points reach the modal view itself
    // Delivery and hover are decided separately: b received the press, but the pointer is not over
    // it, so nothing is hovered.
    EXPECT_EQ(display_.HoveredView(), nullptr);
    Send(Mouse(EventType::MouseDown, 115, 25));
    EXPECT_EQ(bChild.calls.back(), "down");
    // A capture outside the modal subtree is ignored.
    display_.SetPressedView(&a);
    // The captured view a is not below b, so the release is routed as if there were no capture,
    // and since (20, 20) is outside b it falls to b itself.
    Send(Mouse(EventType::MouseUp, 20, 20));
    EXPECT_TRUE(a.calls.empty());
    EXPECT_EQ(b.calls.back(), "up");
    // Keys: focus outside the modal subtree is ignored too.
    display_.SetPressedView(nullptr);
    display_.SetFocusedView(&a);
    platform::Event k;
    k.type = EventType::KeyDown;
    k.vk = platform::vk::Return;
    // Neither the focus nor the last pointer position is inside b, which leaves the modal view as
    // the target of the key.
    Send(k);
    EXPECT_TRUE(a.calls.empty());
    EXPECT_EQ(b.calls.back(), "key");
    display_.SetModalView(nullptr);
    // The focus on a was passed over while b was modal, not cleared, so the same key reaches a
    // now.
    Send(k);
    EXPECT_EQ(a.calls.back(), "key");
}

TEST_F(RoutingTest, DiscardFlagDropsEveryEvent) {
    display_.SetFlags(kDisplayDiscardInput, true);
    platform::Event k;
    k.type = EventType::KeyDown;
    k.vk = 'A';
    const platform::Event events[] = {Mouse(EventType::MouseMove, 20, 20), Mouse(EventType::MouseDown, 20, 20),
                                      Mouse(EventType::MouseUp, 20, 20), k};
    for (const auto& e : events) EXPECT_FALSE(Send(e));
    EXPECT_TRUE(a.calls.empty());
    EXPECT_TRUE(root.calls.empty());
    // A discarded move must not update the hover either, or a view would be hovered without having
    // been told.
    EXPECT_EQ(display_.HoveredView(), nullptr);
    display_.SetFlags(kDisplayDiscardInput, false);
    // The same press is taken as soon as the flag is off, so the discarded events left nothing
    // behind that blocks routing.
    EXPECT_TRUE(Send(Mouse(EventType::MouseDown, 20, 20)));
    EXPECT_EQ(a.calls.back(), "down");
}

TEST_F(RoutingTest, KeysGoToCaptureThenFocusThenHover) {
    platform::Event k;
    k.type = EventType::KeyDown;
    k.vk = 'Q';
    // There is no capture or focus yet, so this move makes a the key target through the hover
    // alone.
    Send(Mouse(EventType::MouseMove, 20, 20));
    Send(k);
    EXPECT_EQ(a.calls.back(), "key");
    EXPECT_EQ(a.events.back().id, 'Q');
    // The key event sets no position; the recorded one is the pointer's from the last move. It is
    // in display coordinates, since relative to a it would be (10, 10).
    EXPECT_TRUE(SamePoint(a.events.back().pos, {20, 20}));
    display_.SetFocusedView(&bChild);
    Send(k);
    EXPECT_EQ(bChild.calls.back(), "key");
    // The focus stays on bChild, so the next key shows that the capture comes before it.
    display_.SetPressedView(&b);
    k.modifiers = platform::kModAlt;
    Send(k);
    EXPECT_EQ(b.calls.back(), "syskey");
    // Alt changes the method that is called, but the notification is the same Key as for a plain
    // press.
    EXPECT_TRUE(b.events.back().Is(ViewNotify::Key));
    platform::Event c;
    c.type = EventType::Char;
    std::snprintf(c.text, sizeof c.text, "a\xE3\x81\x82");  // 'a', U+3042
    // The capture has to go first, or b rather than the focused bChild would be the target. One
    // Char event may hold several UTF-8 characters, and each arrives as a code point: E3 81 82
    // gives 0x3000 + 0x40 + 0x02 = 0x3042.
    display_.SetPressedView(nullptr);
    Send(c);
    EXPECT_EQ(bChild.chars, (std::vector<uint32_t>{'a', 0x3042}));
}

TEST_F(RoutingTest, KeyReleasesReachTheKeyTargetAsPlainOrAltReleases) {
    struct Case {
        uint32_t modifiers;
        uint32_t vk;
        const char* call;
    };
    // Alt makes a release a system one and Shift does not. The last case is F10 (F1 + 9), which
    // counts as a system key without any modifier.
    const Case cases[] = {
        {0, 'Q', "keyup"},
        {platform::kModAlt, 0x27, "syskeyup"},
        {platform::kModShift, 0x25, "keyup"},
        {0, platform::vk::F1 + 9, "syskeyup"},
    };
    Send(Mouse(EventType::MouseMove, 20, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        platform::Event k;
        k.type = EventType::KeyUp;
        k.vk = c.vk;
        k.modifiers = c.modifiers;
        // The move above has already notified a, so the count is compared with the one before this
        // release and not with zero.
        const std::size_t before = a.events.size();
        EXPECT_TRUE(Send(k));
        ASSERT_FALSE(a.calls.empty());
        EXPECT_EQ(a.calls.back(), c.call);
        EXPECT_EQ(a.events.size(), before) << "a release notifies no one";
    }
    // The pointer still hovers a, so this release shows that the focus comes before the hover for
    // releases too.
    display_.SetFocusedView(&bChild);
    platform::Event k;
    k.type = EventType::KeyUp;
    k.vk = 'Q';
    Send(k);
    EXPECT_EQ(bChild.calls.back(), "keyup");
}

TEST_F(RoutingTest, WheelCountsWholeNotches) {
    platform::Event w = Mouse(EventType::Wheel, 20, 20);
    w.wheelDelta = 60;
    EXPECT_FALSE(Send(w));  // half a notch
    // The first 60 was kept, and 60 + 60 = 120 makes one whole notch. Losing the remainder between
    // events would make finely stepped wheels scroll nothing.
    EXPECT_TRUE(Send(w));
    ASSERT_EQ(a.Count(ViewNotify::Wheel), 1);
    EXPECT_EQ(a.events.back().value, 1);
    w.wheelDelta = -360;
    Send(w);
    // The whole count comes in one notification with its sign: -360 / 120 = -3.
    EXPECT_EQ(a.events.back().value, -3);
}

TEST_F(RoutingTest, TouchMovesBecomePanGesturesWhereWanted) {
    platform::Event t = Mouse(EventType::TouchDown, 20, 20);
    EXPECT_FALSE(Send(t));
    t.type = EventType::TouchMove;
    t.x = 30;
    EXPECT_FALSE(Send(t));  // touch flag off
    display_.SetFlags(kDisplayTouch, true);
    // A fresh touch at (20, 20) starts the sequence again, now with the touch flag on.
    t.type = EventType::TouchDown;
    t.x = 20;
    Send(t);
    t.type = EventType::TouchMove;
    t.x = 26;
    t.y = 17;
    // The move is refused but still remembered as the finger's last position, which the next
    // deltas depend on.
    EXPECT_FALSE(Send(t));  // nobody wants pan gestures yet
    display_.SetFlags(kDisplayPanGesture, true);
    t.x = 30;
    t.y = 20;
    EXPECT_TRUE(Send(t));
    ASSERT_EQ(a.Count(ViewNotify::Gesture), 1);
    // The deltas run from the refused move at (26, 17), not from the touch down at (20, 20): 30 -
    // 26 = 4 and 20 - 17 = 3.
    EXPECT_EQ(a.events.back().dx, 4);
    EXPECT_EQ(a.events.back().dy, 3);
    t.type = EventType::TouchUp;
    EXPECT_TRUE(Send(t));
    // For gestures the notification's id carries the gesture flags; the cast only matches the
    // signedness for the comparison.
    EXPECT_EQ(static_cast<uint32_t>(a.events.back().id), kGestureEnd);
}

// A view that takes the wheel and gestures over its rectangle and lets the pointer's
// moves and presses through to what lies under it.
class ScrollOnlyView final : public RecordingView {
public:
    using RecordingView::RecordingView;
    bool TakesPressAt(VxPoint) const override { return false; }
};

TEST_F(RoutingTest, MovesAndPressesPassAViewThatTakesOnlyTheWheelAndGestures) {
    // Over a and drawn above it, with a child of its own that takes everything.
    ScrollOnlyView panel({0, 0, 80, 80}, 5, &root, nullptr);
    // On the display inner covers 40-59 on both axes, which is also part of a. A press at (50, 50)
    // would therefore reach a if the panel's refusal hid its children as well.
    RecordingView inner({40, 40, 20, 20}, 0, &panel, nullptr);
    panel.SetId(4);
    inner.SetId(5);
    Send(Mouse(EventType::MouseMove, 20, 20));
    EXPECT_EQ(display_.HoveredView(), &a);
    Send(Mouse(EventType::MouseDown, 20, 20));
    Send(Mouse(EventType::MouseUp, 20, 20));
    EXPECT_EQ(a.calls, (std::vector<std::string>{"enter", "down", "up"})) << "the press reached the view under";
    EXPECT_TRUE(panel.calls.empty());
    // One point has two answers, depending on what the pointer is used for.
    EXPECT_EQ(FindViewUnder(display_, {20, 20}, PointerUse::Press), &a);
    EXPECT_EQ(FindViewUnder(display_, {20, 20}, PointerUse::Scroll), &panel);
    platform::Event w = Mouse(EventType::Wheel, 20, 20);
    w.wheelDelta = -120;
    Send(w);
    EXPECT_EQ(panel.Count(ViewNotify::Wheel), 1) << "the wheel stays the panel's";
    EXPECT_EQ(a.Count(ViewNotify::Wheel), 0);
    display_.SetFlags(kDisplayTouch | kDisplayPanGesture, true);
    platform::Event t = Mouse(EventType::TouchDown, 20, 20);
    Send(t);
    t.type = EventType::TouchMove;
    t.y = 30;
    Send(t);
    EXPECT_EQ(panel.Count(ViewNotify::Gesture), 1) << "so does a pan";
    EXPECT_EQ(a.Count(ViewNotify::Gesture), 0);
    t.type = EventType::TouchUp;
    Send(t);
    // The panel's own child takes presses as ever.
    Send(Mouse(EventType::MouseDown, 50, 50));
    EXPECT_EQ(inner.calls.back(), "down");
    // The one "down" is from the earlier press at (20, 20); the press on inner added none.
    EXPECT_EQ(std::count(a.calls.begin(), a.calls.end(), "down"), 1);
}

// A view that takes area gestures and keeps them.
class AreaView final : public RecordingView {
public:
    using RecordingView::RecordingView;
    // Returning true keeps the gesture here, and the test below relies on no Gesture notification
    // being sent in addition.
    bool OnAreaGesture(const VxRect& box, uint32_t flags) override {
        areas.push_back({box, flags});
        return true;
    }
    struct Area {
        VxRect box;
        uint32_t flags;
    };
    std::vector<Area> areas;
};

// The platform's gestures of two fingers reach the view under them as area gestures
// spanning the first two fingers: the first report begins, a lifted finger ends it;
// the first finger's pan ends when the second comes down and no pan follows.
TEST_F(RoutingTest, TwoFingerGesturesBecomeAreaGesturesAndEndThePan) {
    AreaView area({0, 100, 200, 100}, 4, &root, nullptr);
    display_.SetFlags(kDisplayTouch | kDisplayPanGesture, true);
    // Sends one event for the given finger. The finger count is 2 throughout, even while one
    // finger is down, so the pan steps cannot depend on it.
    auto touch = [&](EventType type, int64_t finger, int32_t x, int32_t y) {
        platform::Event t = Mouse(type, x, y);
        t.touchId = finger;
        t.fingers = 2;
        return Send(t);
    };
    touch(EventType::TouchDown, 7, 20, 120);
    EXPECT_TRUE(touch(EventType::TouchMove, 7, 24, 121));
    ASSERT_EQ(area.Count(ViewNotify::Gesture), 1);
    // The second finger's landing is what ends the first finger's pan: the notification count goes
    // from 1 to 2 before any two-finger gesture is reported.
    EXPECT_TRUE(touch(EventType::TouchDown, 9, 80, 160)) << "the pan ends";
    ASSERT_EQ(area.Count(ViewNotify::Gesture), 2);
    EXPECT_EQ(static_cast<uint32_t>(area.events.back().id), kGestureEnd);
    // The box is built from the tracked fingers at (24, 121) and (80, 160), not from the point
    // passed here, which is about their middle: 80 - 24 = 56 wide and 160 - 121 = 39 high.
    EXPECT_TRUE(touch(EventType::MultiGesture, 0, 52, 140));
    // The move is not taken, but finger 9 is now tracked at (100, 170), so the next box is 100 -
    // 24 = 76 by 170 - 121 = 49.
    EXPECT_FALSE(touch(EventType::TouchMove, 9, 100, 170)) << "no pan while two fingers are down";
    EXPECT_TRUE(touch(EventType::MultiGesture, 0, 62, 145));
    EXPECT_TRUE(touch(EventType::TouchUp, 9, 100, 170));
    EXPECT_EQ(area.Count(ViewNotify::Gesture), 2);
    ASSERT_EQ(area.areas.size(), 3u);
    const auto box = [](const VxRect& r) { return std::vector<int32_t>{r.x, r.y, r.w, r.h}; };
    EXPECT_EQ(box(area.areas[0].box), (std::vector<int32_t>{24, 121, 56, 39}));
    EXPECT_EQ(area.areas[0].flags, kGestureBegin);
    EXPECT_EQ(box(area.areas[1].box), (std::vector<int32_t>{24, 121, 76, 49}));
    EXPECT_EQ(area.areas[1].flags, 0u);
    // The end repeats the last box, so a view can finish its gesture without having stored it.
    EXPECT_EQ(box(area.areas[2].box), box(area.areas[1].box));
    EXPECT_EQ(area.areas[2].flags, kGestureEnd);
    // One finger left: nothing of the area, and a new finger pans again.
    EXPECT_FALSE(touch(EventType::TouchUp, 7, 24, 121));
    touch(EventType::TouchDown, 3, 30, 130);
    EXPECT_TRUE(touch(EventType::TouchMove, 3, 35, 130));
    // Two notifications came from the first pan and its end; this new pan adds the third.
    EXPECT_EQ(area.Count(ViewNotify::Gesture), 3);
    EXPECT_EQ(area.areas.size(), 3u);
    // A gesture of one finger is no area.
    platform::Event single = Mouse(EventType::MultiGesture, 30, 130);
    single.fingers = 1;
    EXPECT_FALSE(Send(single));
}

TEST_F(RoutingTest, DestroyedViewsLeaveNoDanglingReferences) {
    auto temp = std::make_unique<RecordingView>(VxRect{200, 100, 50, 50}, 3, &root, nullptr);
    Send(Mouse(EventType::MouseMove, 210, 110));
    ASSERT_EQ(display_.HoveredView(), temp.get());
    display_.SetPressedView(temp.get());
    display_.SetFocusedView(temp.get());
    display_.PushModalView(temp.get());
    display_.SetViewTimer(temp.get(), 7, 100);
    // The display was given raw pointers to this view in five roles: hovered, pressed, focused,
    // modal and timer owner. Destroying the view has to clear them all, or the next event would be
    // routed through freed memory.
    temp.reset();
    EXPECT_EQ(display_.HoveredView(), nullptr);
    EXPECT_EQ(display_.PressedView(), nullptr);
    EXPECT_EQ(display_.FocusedView(), nullptr);
    EXPECT_EQ(display_.ModalView(), nullptr);
    EXPECT_EQ(display_.ModalStack().Depth(), 0);
    EXPECT_EQ(display_.Timers().BusyCount(), 0);
    EXPECT_TRUE(Send(Mouse(EventType::MouseMove, 210, 110)));
    // A modal entry left behind would have kept the root from being hovered here.
    EXPECT_EQ(display_.HoveredView(), &root);
}

}  // namespace
