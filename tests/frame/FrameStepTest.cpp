/*
 * Checks the order and the conditions of one frame step. The fixture puts a recording function
 * into each slot it tests, plus a message handler and a callback object, and all of them append to
 * one global trace that is compared with the expected order. A second global list keeps the
 * elapsed times handed to the slots. Tests that depend on time use a virtual clock, so they
 * neither sleep nor vary.
 */
#include "frame/Callback.h"
#include "frame/FrameStep.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "tests/frame/FrameTestEnv.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_trace;
std::vector<uint32_t> g_elapsed;

// The user pointer carries the slot's name, so one function serves every slot and the trace still
// tells them apart.
void Record(void* user, uint32_t elapsed) {
    g_trace.push_back(static_cast<const char*>(user));
    g_elapsed.push_back(elapsed);
}

// Puts the message number into the trace in decimal, which marks the point in the frame where the
// pump delivers messages.
void RecordOnline(void*, uint32_t msg, uintptr_t, intptr_t) { g_trace.push_back("Pump:" + std::to_string(msg)); }

struct TraceCallback : CCallbackBase {
    void OnFrame(uint32_t) override { g_trace.push_back("Callback"); }
};

class FrameStepTest : public FrameTest {
protected:
    // The base SetUp must come first: it clears the frame slots, the message handler and the
    // callback list, and would wipe out what is installed here.
    void SetUp() override {
        FrameTest::SetUp();
        g_trace.clear();
        g_elapsed.clear();
        // The slot takes a plain void pointer, hence the cast; Record only reads the text.
        SetFrameSlot(FrameSlot::Draw, Record, const_cast<char*>("Draw"));
        SetFrameSlot(FrameSlot::OnlinePoll, Record, const_cast<char*>("OnlinePoll"));
        SetFrameSlot(FrameSlot::Animations, Record, const_cast<char*>("Animations"));
        SetFrameSlot(FrameSlot::ViewTimers, Record, const_cast<char*>("ViewTimers"));
        SetFrameSlot(FrameSlot::Sound, Record, const_cast<char*>("Sound"));
        SetFrameSlot(FrameSlot::PeerToPeer, Record, const_cast<char*>("PeerToPeer"));
        SetOnlineMessageHandler(RecordOnline, nullptr);
        CreateCallbackList(true);
        GetCallbackList()->Add(&callback_);
    }
    void TearDown() override {
        // Takes the callback out of the list before the base class replaces the list and before
        // the fixture, which holds the callback as a member, is destroyed.
        if (GetCallbackList()) GetCallbackList()->Remove(&callback_);
        FrameTest::TearDown();
    }
    TraceCallback callback_;
};

TEST_F(FrameStepTest, SlotsRunInTheFixedOrder) {
    // 0xB004 is 45060 in decimal, the number expected in the trace as "Pump:45060".
    PostWindowMessage(0xB004, 1, 2);  // shows where the pump runs
    EXPECT_EQ(StepFrame(), 0);
    const std::vector<std::string> expected = {"Draw",       "OnlinePoll", "Pump:45060", "Animations",
                                               "ViewTimers", "Callback",   "Sound",      "PeerToPeer"};
    EXPECT_EQ(g_trace, expected);
}

TEST_F(FrameStepTest, SkippingAndPauseLeaveOutTheirSteps) {
    struct Case {
        bool skip, paused;
        std::vector<std::string> expected;
    };
    // Skipping leaves out only Draw. Pausing leaves out Animations, ViewTimers and Callback, while
    // polling, sound and peer-to-peer go on.
    const std::vector<Case> cases = {
        {true, false, {"OnlinePoll", "Animations", "ViewTimers", "Callback", "Sound", "PeerToPeer"}},
        {false, true, {"Draw", "OnlinePoll", "Sound", "PeerToPeer"}},
        {true, true, {"OnlinePoll", "Sound", "PeerToPeer"}},
    };
    for (const Case& c : cases) {
        // The trace is global and the rows share one test, so the previous row's entries have to
        // go first.
        g_trace.clear();
        SetFrameSkipping(c.skip);
        SetGamePaused(c.paused);
        EXPECT_EQ(StepFrame(), 0);
        EXPECT_EQ(g_trace, c.expected) << "skip " << c.skip << " paused " << c.paused;
    }
}

TEST_F(FrameStepTest, QuitEndsTheFrameAfterThePumpAndStays) {
    PostQuitMessage();
    EXPECT_EQ(StepFrame(), 1);
    // Draw and OnlinePoll run before the pump notices the quit; everything after the pump is left
    // out.
    const std::vector<std::string> expected = {"Draw", "OnlinePoll"};
    EXPECT_EQ(g_trace, expected);
    EXPECT_EQ(StepFrame(), 1) << "every later frame must report the closing window too";
    EXPECT_TRUE(IsQuitting());
}

TEST_F(FrameStepTest, ClosingTheWindowQuits) {
    platform::HeadlessWindow window(platform::WindowDesc{});
    SetMainWindowUnowned(&window);
    // An open window must not end the frame; this makes sure the 1 below comes from the close
    // request.
    EXPECT_EQ(StepFrame(), 0);
    window.RequestClose();
    EXPECT_EQ(StepFrame(), 1);
}

TEST_F(FrameStepTest, SlotsGetTheElapsedTime) {
    platform::VirtualClockScope clock(1000);
    // The first step sets the time from which the next one measures, so its own values are thrown
    // away.
    StepFrame();
    g_elapsed.clear();
    platform::AdvanceVirtualClock(16);
    StepFrame();
    ASSERT_FALSE(g_elapsed.empty());
    for (uint32_t e : g_elapsed) EXPECT_EQ(e, 16u);
}

TEST_F(FrameStepTest, ElapsedTimeSurvivesTheClockWrap) {
    // The clock goes from 0xFFFFFFF0 by 0x20 to 0x10. Unsigned subtraction, 0x10 - 0xFFFFFFF0,
    // still gives 0x20, whereas a signed or wider difference would not.
    platform::VirtualClockScope clock(0xFFFFFFF0u);
    StepFrame();
    g_elapsed.clear();
    platform::AdvanceVirtualClock(0x20);
    StepFrame();
    ASSERT_FALSE(g_elapsed.empty());
    EXPECT_EQ(g_elapsed.front(), 0x20u);
}

TEST_F(FrameStepTest, QuitAfterFrames) {
    // Three frames pass normally and the fourth reports the quit.
    SetQuitAfterFrames(3);
    EXPECT_EQ(StepFrame(), 0);
    EXPECT_EQ(StepFrame(), 0);
    EXPECT_EQ(StepFrame(), 0);
    EXPECT_EQ(StepFrame(), 1);
}

TEST_F(FrameStepTest, WaitForClickOrTimeout) {
    platform::VirtualClockScope clock(0);
    // No input: the wait ends after 2000 ms (the loop's rests advance the virtual clock).
    EXPECT_EQ(WaitForClickOrTimeout(), 0);
    EXPECT_GE(platform::NowMs(), kClickWaitTimeoutMs);

    // A click ends it at once.
    platform::HeadlessWindow window(platform::WindowDesc{});
    SetMainWindowUnowned(&window);
    platform::Event click;
    click.type = platform::EventType::MouseDown;
    click.button = platform::MouseButton::Right;
    window.InjectEvent(click);
    // The clock already stands past the first wait's timeout, so the second wait is measured from
    // here. Below 100 ms shows that the click, not the timeout, ended it.
    const uint32_t start = platform::NowMs();
    EXPECT_EQ(WaitForClickOrTimeout(), 0);
    EXPECT_LT(platform::NowMs() - start, 100u);

    // A closing window ends it with 1.
    window.RequestClose();
    EXPECT_EQ(WaitForClickOrTimeout(), 1);
}

TEST_F(FrameStepTest, PumpMessagesBrieflyTakesAbout16Ms) {
    platform::VirtualClockScope clock(500);
    EXPECT_EQ(PumpMessagesBriefly(), 0);
    EXPECT_GE(platform::NowMs() - 500, 16u);
    // The upper bound leaves 4 ms for the loop's last rest to overshoot the 16.
    EXPECT_LE(platform::NowMs() - 500, 20u);
    PostQuitMessage();
    EXPECT_EQ(PumpMessagesBriefly(), 1);
}

}  // namespace
