/*
 * Drives the display's view timers with a virtual clock: Advance moves the time, and RunViewTimers
 * then calls OnTimer on the owners whose timers are due. RecordingView stores each call as a pair
 * of timer id and number of elapsed intervals, which the tests read back. A timer is found by id
 * and owner together, in a table of eight entries. Nothing fires on Advance alone, so each step
 * needs a RunViewTimers call after it.
 */
#include "tests/graphics/test_view_support.h"

namespace {

class TimerTest : public DisplayTest {
protected:
    TimerTest() : owner({0, 0, 10, 10}, 0, nullptr, nullptr), other({0, 0, 10, 10}, 0, nullptr, nullptr) {}
    RecordingView owner, other;
};

TEST_F(TimerTest, DueTimerReportsElapsedIntervalsAndCatchesUp) {
    ASSERT_TRUE(display_.SetViewTimer(&owner, 9, 100));
    Advance(99);
    display_.RunViewTimers();
    EXPECT_TRUE(owner.timers.empty());
    Advance(1);  // 100: one interval
    display_.RunViewTimers();
    ASSERT_EQ(owner.timers.size(), 1u);
    EXPECT_EQ(owner.timers[0], (std::pair<uint32_t, uint32_t>{9, 1}));
    Advance(350);  // 450: due 200, 300, 400 passed -> n = 3, next due 500
    display_.RunViewTimers();
    ASSERT_EQ(owner.timers.size(), 2u);
    EXPECT_EQ(owner.timers[1].second, 3u);
    // Due times stay on the grid of the first one: the late run at 450 moves the due time to 500,
    // not to 450 + 100, so 50 remain.
    EXPECT_EQ(display_.FindDisplayViewEntry(9, &owner)->due, display_.Now() + 50);
    Advance(49);
    display_.RunViewTimers();
    EXPECT_EQ(owner.timers.size(), 2u);
    Advance(1);
    display_.RunViewTimers();
    EXPECT_EQ(owner.timers.size(), 3u);
    EXPECT_EQ(owner.timers[2].second, 1u);
}

TEST_F(TimerTest, RearmChangesIntervalAndKeepsDueTime) {
    ASSERT_TRUE(display_.SetViewTimer(&owner, 1, 300));
    const uint32_t due = display_.FindDisplayViewEntry(1, &owner)->due;
    Advance(100);
    // Arming a running timer again replaces only its interval. The first call still comes at 300,
    // and the 50 counts from there, giving the next at 350.
    ASSERT_TRUE(display_.SetViewTimer(&owner, 1, 50));
    EXPECT_EQ(display_.Timers().BusyCount(), 1);
    EXPECT_EQ(display_.FindDisplayViewEntry(1, &owner)->due, due);
    EXPECT_EQ(display_.FindDisplayViewEntry(1, &owner)->interval, 50u);
    Advance(200);  // at the old due time
    display_.RunViewTimers();
    ASSERT_EQ(owner.timers.size(), 1u);
    EXPECT_EQ(owner.timers[0].second, 1u);
    Advance(50);
    display_.RunViewTimers();
    EXPECT_EQ(owner.timers.size(), 2u);
    // The same id of another owner is another timer.
    ASSERT_TRUE(display_.SetViewTimer(&other, 1, 10));
    EXPECT_EQ(display_.Timers().BusyCount(), 2);
}

TEST_F(TimerTest, StopFreesOnlyThatOwnersEntry) {
    display_.SetViewTimer(&owner, 1, 10);
    display_.SetViewTimer(&owner, 2, 10);
    display_.SetViewTimer(&other, 1, 10);
    // The id comes first here, while SetViewTimer takes the owner first.
    display_.StopViewTimer(1, &owner);
    EXPECT_EQ(display_.FindDisplayViewEntry(1, &owner), nullptr);
    EXPECT_NE(display_.FindDisplayViewEntry(2, &owner), nullptr);
    EXPECT_NE(display_.FindDisplayViewEntry(1, &other), nullptr);
    Advance(10);
    display_.RunViewTimers();
    ASSERT_EQ(owner.timers.size(), 1u);
    EXPECT_EQ(owner.timers[0].first, 2u);
    EXPECT_EQ(other.timers.size(), 1u);
}

TEST_F(TimerTest, FullTableRefusesANinthTimerUntilOneIsFree) {
    for (uint32_t id = 0; id < 8; ++id) EXPECT_TRUE(display_.SetViewTimer(&owner, id, 100 + id));
    EXPECT_FALSE(display_.SetViewTimer(&owner, 8, 100));
    EXPECT_EQ(display_.FindDisplayViewEntry(8, &owner), nullptr);
    EXPECT_TRUE(display_.SetViewTimer(&owner, 3, 20));  // re-arming needs no free entry
    display_.StopViewTimer(5, &owner);
    EXPECT_TRUE(display_.SetViewTimer(&owner, 8, 100));
    EXPECT_FALSE(display_.SetViewTimer(&owner, kFreeTimerId, 100));  // the free marker is no id
}

TEST_F(TimerTest, OwnerMayStopOrRearmFromOnTimer) {
    struct SelfStopping : RecordingView {
        using RecordingView::RecordingView;
        void OnTimer(uint32_t id, uint32_t n) override {
            RecordingView::OnTimer(id, n);
            // The base class has already recorded this call, so the size is 2 during the second
            // call. The entry is freed while RunViewTimers is still delivering it, and the eight
            // later rounds must find nothing to call.
            if (timers.size() == 2) StopViewTimer(id, this);
        }
    } v({0, 0, 1, 1}, 0, nullptr, nullptr);
    display_.SetViewTimer(&v, 4, 10);
    for (int i = 0; i < 10; ++i) {
        Advance(10);
        display_.RunViewTimers();
    }
    EXPECT_EQ(v.timers.size(), 2u);
    EXPECT_EQ(display_.Timers().BusyCount(), 0);
}

TEST_F(TimerTest, ClockWrapAroundKeepsTimersRunning) {
    platform::SetVirtualClock(0xFFFFFF00u);
    display_.SetTimeOrigin(0);
    // The due time is 0xFFFFFF00 + 0x200, which wraps to 0x100. A plain "now >= due" would hold at
    // once and fire too early.
    display_.SetViewTimer(&owner, 1, 0x200);  // due after the 32-bit clock wraps
    Advance(0x1FF);
    display_.RunViewTimers();
    EXPECT_TRUE(owner.timers.empty());
    Advance(1);
    display_.RunViewTimers();
    EXPECT_EQ(owner.timers.size(), 1u);
}

}  // namespace
