/*
 * Drives buttons with mouse events and a clock the tests move by hand, and checks the resulting
 * clicks, sounds, flags and pointer capture. An event goes through Send to RouteInput and on to
 * the button, which reports a click to its parent; that parent records what it receives, and
 * Clicks counts it. Sounds arrive through an installed handler in a vector shared by the tests, so
 * the fixture clears it and removes the handler at the end. Repeats need the clock advanced and
 * then the timers run. The last test uses a display of its own to check how modal windows stack.
 */
#include "graphics/view/Button.h"
#include "graphics/view/InputRouter.h"
#include "graphics/view/Window.h"
#include "tests/graphics/test_view_support.h"

namespace {

using platform::EventType;

// RecordSound receives nothing but the id, so the log has to live outside the fixture.
std::vector<int32_t> g_sounds;
void RecordSound(int32_t id) { g_sounds.push_back(id); }

class ButtonTest : public DisplayTest {
protected:
    // Sound 5 is the press and 6 the refusal. The button covers x 10 to 50 and y 10 to 30, so a
    // pointer at (20, 20) is on it and one at (200, 150) is off it.
    ButtonTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr), button({10, 10, 40, 20}, 1, &root, nullptr) {
        display_.SetTopView(&root);
        button.SetId(77);
        button.SetSounds(5, 6);
        g_sounds.clear();
        SetButtonSoundHandler(&RecordSound);
    }
    ~ButtonTest() override { SetButtonSoundHandler(nullptr); }
    void Send(const platform::Event& e) { RouteInput(display_, e); }
    int Clicks() const { return root.Count(ViewNotify::Click); }

    // Must stay declared before button: the button takes its address as parent, and members are
    // destroyed in reverse order, so the parent outlives its child.
    RecordingView root;
    CButton button;
};

TEST_F(ButtonTest, PressCapturesAndReleaseOverItClicks) {
    Send(Mouse(EventType::MouseDown, 20, 20));
    EXPECT_TRUE(button.HasFlag(kViewPressed));
    EXPECT_EQ(display_.PressedView(), &button);
    EXPECT_EQ(g_sounds, (std::vector<int32_t>{5}));
    // A plain button counts as on while it is held down.
    EXPECT_TRUE(button.IsOn());
    Send(Mouse(EventType::MouseUp, 25, 22));
    EXPECT_FALSE(button.HasFlag(kViewPressed));
    EXPECT_EQ(display_.PressedView(), nullptr);
    ASSERT_EQ(Clicks(), 1);
    EXPECT_EQ(root.events.back().id, 77);
}

TEST_F(ButtonTest, ReleaseOutsideDoesNotClickAndPressedLookFollowsPointer) {
    Send(Mouse(EventType::MouseDown, 20, 20));
    Send(Mouse(EventType::MouseMove, 200, 150));
    EXPECT_FALSE(button.HasFlag(kViewPressed));
    // Capture and pressed look are separate: leaving the button clears the flag but keeps the
    // capture, which is why coming back shows it pressed again without a new press.
    EXPECT_EQ(display_.PressedView(), &button);  // still captured
    Send(Mouse(EventType::MouseMove, 21, 21));
    EXPECT_TRUE(button.HasFlag(kViewPressed));
    Send(Mouse(EventType::MouseMove, 200, 150));
    Send(Mouse(EventType::MouseUp, 200, 150));
    EXPECT_EQ(Clicks(), 0);
    EXPECT_EQ(display_.PressedView(), nullptr);
}

TEST_F(ButtonTest, DisabledButtonRefusesWithItsSecondSound) {
    button.SetEnabled(false);
    Send(Mouse(EventType::MouseDown, 20, 20));
    Send(Mouse(EventType::MouseUp, 20, 20));
    EXPECT_EQ(g_sounds, (std::vector<int32_t>{6}));
    EXPECT_EQ(Clicks(), 0);
    EXPECT_EQ(display_.PressedView(), nullptr);
    // Silent press: no press sound, still a click.
    button.SetEnabled(true);
    button.SetFlags(kViewSilentPress, true);
    Send(Mouse(EventType::MouseDown, 20, 20));
    Send(Mouse(EventType::MouseUp, 20, 20));
    // The one entry is the refusal sound from the disabled press above; the silent press added
    // none.
    EXPECT_EQ(g_sounds.size(), 1u);
    EXPECT_EQ(Clicks(), 1);
}

// Both kinds switch on at the first click and off at the second. Each round builds its own button
// at the same place, and the previous one is gone by then.
TEST_F(ButtonTest, ToggleKinds) {
    struct Case { uint32_t kind; bool afterOne, afterTwo; };
    const Case cases[] = {{kViewToggle, true, false}, {kViewLatched, true, false}};
    for (const Case& c : cases) {
        CButton t({100, 100, 20, 20}, 2, &root, nullptr);
        t.SetFlags(c.kind, true);
        EXPECT_FALSE(t.IsOn());
        Send(Mouse(EventType::MouseDown, 105, 105));
        Send(Mouse(EventType::MouseUp, 105, 105));
        EXPECT_EQ(t.IsOn(), c.afterOne);
        Send(Mouse(EventType::MouseDown, 105, 105));
        Send(Mouse(EventType::MouseUp, 105, 105));
        EXPECT_EQ(t.IsOn(), c.afterTwo);
        // The pointer has not left the button since the last release, so the expected look is a
        // hovered one.
        EXPECT_EQ(t.CurrentLook(), c.afterTwo ? ButtonLook::PressedHovered : ButtonLook::Hovered);
    }
}

TEST_F(ButtonTest, DisablingAndLosingInputDropThePressedState) {
    Send(Mouse(EventType::MouseDown, 20, 20));
    button.SetEnabled(false);
    EXPECT_FALSE(button.HasFlag(kViewPressed));
    EXPECT_EQ(button.CurrentLook(), ButtonLook::DisabledHovered);  // the pointer is still on it
    button.SetEnabled(true);
    // Capture and flags are set directly here, without a mouse press, to give SetInputEnabled
    // something to drop.
    display_.SetPressedView(&button);
    button.SetFlags(kViewPressed | kViewChecked, true);
    button.SetInputEnabled(false);
    EXPECT_EQ(display_.PressedView(), nullptr);
    EXPECT_FALSE(button.HasFlag(kViewPressed));
    EXPECT_FALSE(button.HasFlag(kViewChecked));
    // A toggle keeps its checked state.
    CButton t({100, 100, 20, 20}, 2, &root, nullptr);
    t.SetFlags(kViewToggle | kViewChecked, true);
    t.SetInputEnabled(false);
    EXPECT_TRUE(t.IsOn());
}

TEST_F(ButtonTest, AutoRepeatFirstAfter333ThenEvery120) {
    button.SetFlags(kViewAutoRepeat, true);
    Send(Mouse(EventType::MouseDown, 20, 20));
    ASSERT_NE(display_.FindDisplayViewEntry(kButtonRepeatTimerId, &button), nullptr);
    std::vector<uint32_t> repeatTimes;  // ms after the press
    uint32_t t = 0;
    // Timers run before the clock moves, so t is exactly the time since the press. The first
    // repeat comes at 333 and the rest 120 apart; after 933 the next would be 1053, beyond the
    // loop.
    for (; t <= 1000; ++t) {
        const int before = Clicks();
        display_.RunViewTimers();
        if (Clicks() != before) repeatTimes.push_back(t);
        Advance(1);
    }
    EXPECT_EQ(repeatTimes, (std::vector<uint32_t>{333, 453, 573, 693, 813, 933}));
    // Releasing stops the repeats and the timer.
    Send(Mouse(EventType::MouseUp, 20, 20));
    EXPECT_EQ(display_.FindDisplayViewEntry(kButtonRepeatTimerId, &button), nullptr);
    // Taken after the release, so that its click is part of the baseline and only a late repeat
    // could change the count.
    const int afterRelease = Clicks();  // the release click itself
    Advance(500);
    display_.RunViewTimers();
    EXPECT_EQ(Clicks(), afterRelease);
}

TEST_F(ButtonTest, AutoRepeatOnlyWhileThePointerIsOnTheButton) {
    button.SetFlags(kViewAutoRepeat, true);
    Send(Mouse(EventType::MouseDown, 20, 20));
    Send(Mouse(EventType::MouseMove, 200, 150));
    // 400 is past the first delay of 333, so the timer is due, but with the pointer away it
    // produces no click and stays armed. Another 120 with the pointer back gives the first one.
    Advance(400);
    display_.RunViewTimers();
    EXPECT_EQ(Clicks(), 0);
    EXPECT_NE(display_.FindDisplayViewEntry(kButtonRepeatTimerId, &button), nullptr);  // still armed
    Send(Mouse(EventType::MouseMove, 20, 20));
    Advance(120);
    display_.RunViewTimers();
    EXPECT_EQ(Clicks(), 1);
    // The left button went up elsewhere (no release reached the button): the timer stops.
    display_.leftDown = false;
    Advance(120);
    display_.RunViewTimers();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(display_.FindDisplayViewEntry(kButtonRepeatTimerId, &button), nullptr);
}

TEST(WindowTest, OpenPushesModalAndCloseRestoresThePrevious) {
    platform::VirtualClockScope clock(0);
    CVexorDisplayManager d(100, 100, &zngl::GetDefaultAllocator());
    DisplayScope scope(&d);
    CWindow w1({0, 0, 50, 50}, 0, nullptr, nullptr), w2({0, 0, 50, 50}, 0, nullptr, nullptr);
    // Hidden first, so that the shown flag checked below must come from Open.
    w1.SetVisible(false);
    w1.Open();
    EXPECT_TRUE(w1.IsOpen());
    EXPECT_TRUE(w1.HasFlag(kViewShown));
    EXPECT_EQ(d.ModalView(), &w1);
    w2.Open();
    EXPECT_EQ(d.ModalView(), &w2);
    // Clears the current modal view while w2 stays open. Opening it again must restore it as
    // current with the depth still 2, one for each open window.
    d.SetModalView(nullptr);
    w2.Open();  // already open: only made current again, not pushed twice
    EXPECT_EQ(d.ModalView(), &w2);
    EXPECT_EQ(d.ModalStack().Depth(), 2);
    w2.Close();
    EXPECT_FALSE(w2.IsOpen());
    EXPECT_FALSE(w2.HasFlag(kViewShown));
    EXPECT_EQ(d.ModalView(), &w1);
    w1.Close();
    EXPECT_EQ(d.ModalView(), nullptr);
}

}  // namespace
