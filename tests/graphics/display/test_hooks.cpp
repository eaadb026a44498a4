// The display plugged into the program frame: one StepFrame draws, runs the
// view timers and routes the window procedure's input to the views.
#include "frame/FrameStep.h"
#include "frame/MessagePump.h"
#include "graphics/display/DisplayFrameHooks.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/Surface.h"
#include "tests/graphics/test_view_support.h"

namespace {

class HookTest : public DisplayTest {
protected:
    HookTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        ClearFrameSlots();
        ResetMessagePump();
        display_.SetTopView(&root);
        InstallDisplayFrameHooks(&display_);
    }
    ~HookTest() override {
        RemoveDisplayFrameHooks(&display_);
        ClearFrameSlots();
    }
    RecordingView root;
};

TEST_F(HookTest, StepFrameDrawsRunsTimersAndTicksViews) {
    struct Ticking : CView {
        using CView::CView;
        uint32_t total = 0;
        void OnFrame(uint32_t ms) override { total += ms; }
    } child({0, 0, 1, 1}, 0, &root, nullptr);
    EXPECT_EQ(StepFrame(), 0);
    EXPECT_TRUE(display_.LastFrame().drawn);  // the first frame draws the whole screen
    display_.SetViewTimer(&root, 3, 50);
    Advance(60);
    EXPECT_EQ(StepFrame(), 0);
    EXPECT_FALSE(display_.LastFrame().drawn);  // nothing changed
    ASSERT_EQ(root.timers.size(), 1u);
    EXPECT_EQ(root.timers[0].second, 1u);
    EXPECT_EQ(child.total, 60u);
    // A paused game runs neither timers nor ticks.
    SetGamePaused(true);
    Advance(60);
    StepFrame();
    EXPECT_EQ(root.timers.size(), 1u);
    SetGamePaused(false);
}

TEST_F(HookTest, RootWindowsOnTheModalStackAreTickedOncePerFrame) {
    struct Ticking : CView {
        using CView::CView;
        int ticks = 0;
        void OnFrame(uint32_t ms) override {
            ++ticks;
            CView::OnFrame(ms);
        }
    };
    Ticking inTree({0, 0, 1, 1}, 0, &root, nullptr);
    Ticking dialog({0, 0, 10, 10}, 5, nullptr, nullptr), question({0, 0, 10, 10}, 6, nullptr, nullptr);
    display_.PushModalView(&inTree);  // part of the top view's tree: ticked through it
    display_.PushModalView(&dialog);
    display_.PushModalView(&question);  // current
    StepFrame();
    StepFrame();
    EXPECT_EQ(inTree.ticks, 2);
    EXPECT_EQ(dialog.ticks, 2);
    EXPECT_EQ(question.ticks, 2);
    display_.RemoveModalView(&question);
    display_.SetModalView(&question);  // current without being recorded
    StepFrame();
    EXPECT_EQ(question.ticks, 3);
    EXPECT_EQ(dialog.ticks, 3);
    display_.SetModalView(nullptr);
    display_.RemoveModalView(&dialog);
    display_.RemoveModalView(&inTree);
}

TEST_F(HookTest, WindowProcedureRoutesInputAndDrainedQueueClearsTheDiscardFlag) {
    GameWindowProc(Mouse(platform::EventType::MouseDown, 5, 5));
    EXPECT_EQ(root.calls.back(), "down");
    display_.SetFlags(kDisplayDiscardInput, true);
    GameWindowProc(Mouse(platform::EventType::MouseUp, 5, 5));
    EXPECT_EQ(root.calls.back(), "down");  // dropped
    PumpMessages();                         // the queue drains: input flows again
    EXPECT_FALSE(display_.HasFlag(kDisplayDiscardInput));
    GameWindowProc(Mouse(platform::EventType::MouseUp, 5, 5));
    EXPECT_EQ(root.calls.back(), "up");
}

TEST_F(HookTest, CharactersArriveAsShiftJis) {
    platform::Event c;
    c.type = platform::EventType::Char;
    std::snprintf(c.text, sizeof c.text, "A\xE3\x81\x82");  // 'A' and HIRAGANA A
    display_.SetFocusedView(&root);
    GameWindowProc(c);
    EXPECT_EQ(root.chars, (std::vector<uint32_t>{'A', 0x82A0}));
}

}  // namespace
