#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Clock, RealClockMovesForward) {
    platform::UseRealClock();
    uint32_t a = platform::NowMs();
    platform::SleepMs(20);
    uint32_t elapsed = platform::NowMs() - a;
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(Clock, VirtualClockMovesOnlyWhenTold) {
    platform::VirtualClockScope scope(1000);
    EXPECT_TRUE(platform::IsVirtualClock());
    EXPECT_EQ(platform::NowMs(), 1000u);
    EXPECT_EQ(platform::NowMs(), 1000u);
    platform::AdvanceVirtualClock(34);
    EXPECT_EQ(platform::NowMs(), 1034u);
    platform::SetVirtualClock(5);
    EXPECT_EQ(platform::NowMs(), 5u);
    platform::SleepMs(2000);  // advances instead of waiting
    EXPECT_EQ(platform::NowMs(), 2005u);
}

TEST(Clock, OnlyTheVirtualClocksOwnThreadMovesItBySleeping) {
    platform::VirtualClockScope scope(1000);
    // A sound or worker thread pacing itself waits for real and leaves the
    // frames' clock where it is, however often it rests.
    uint32_t seenByWorker = 0;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) platform::SleepMs(1);
        seenByWorker = platform::NowMs();
    });
    worker.join();
    EXPECT_EQ(seenByWorker, 1000u);
    EXPECT_EQ(platform::NowMs(), 1000u);
    platform::SleepMs(16);  // the owning thread's sleep still advances it
    EXPECT_EQ(platform::NowMs(), 1016u);
    {
        // A scope opened on another thread owns the clock while it lasts.
        std::thread other([] {
            platform::VirtualClockScope inner(50);
            platform::SleepMs(10);
            EXPECT_EQ(platform::NowMs(), 60u);
        });
        other.join();
    }
    platform::SleepMs(4);  // the outer scope's thread owns it again
    EXPECT_EQ(platform::NowMs(), 1020u);
}

TEST(Clock, VirtualClockStepsOnEveryRead) {
    {
        platform::VirtualClockScope scope(100);
        platform::SetVirtualClockStep(50);
        EXPECT_EQ(platform::NowMs(), 100u);
        EXPECT_EQ(platform::NowMs(), 150u);
        platform::AdvanceVirtualClock(7);
        EXPECT_EQ(platform::NowMs(), 207u);
        {
            platform::VirtualClockScope inner(0);
            EXPECT_EQ(platform::NowMs(), 0u);  // the inner scope starts still
            platform::SetVirtualClockStep(3);
            EXPECT_EQ(platform::NowMs(), 0u);
            EXPECT_EQ(platform::NowMs(), 3u);
        }
        EXPECT_EQ(platform::NowMs(), 257u);  // the outer step is back
    }
    platform::VirtualClockScope still(9);
    EXPECT_EQ(platform::NowMs(), 9u);
    EXPECT_EQ(platform::NowMs(), 9u);
}

TEST(Clock, VirtualClockWrapsAroundLikeATickCount) {
    platform::VirtualClockScope scope(0xFFFFFFF0u);
    uint32_t before = platform::NowMs();
    platform::AdvanceVirtualClock(0x20);
    uint32_t after = platform::NowMs();
    EXPECT_EQ(after, 0x10u);
    EXPECT_EQ(after - before, 0x20u);  // elapsed time survives the wrap
}

TEST(Clock, ScopeRestoresTheRealClock) {
    platform::UseRealClock();
    {
        platform::VirtualClockScope scope(7);
        EXPECT_EQ(platform::NowMs(), 7u);
    }
    EXPECT_FALSE(platform::IsVirtualClock());
    platform::SetVirtualClock(1);  // ignored under the real clock
    EXPECT_FALSE(platform::IsVirtualClock());
}

}  // namespace
