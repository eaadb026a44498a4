// The shared arc clock: the height curve of both modes, the wrap at the span
// and the mode flip at each wrap.
#include <gtest/gtest.h>

#include "battle/screen/effects/ArcClock.h"

namespace battle::screen::test {
namespace {

TEST(ArcClockTest, HeightOfBothModes) {
    struct Case {
        int32_t mode, t, a, want;
    };
    const Case cases[] = {
        {1, 100, 64, 64},  // the top of the arc
        {1, 0, 64, 32},    // the ends of the span hold half
        {1, 200 - 1, 100, 50},
        {0, 100, 64, 0},
        {0, 0, 64, 32},
        {1, 50, 100, 87},  // 100 (20000 - 2500) / 20000
        {0, 50, 100, 12},
        {1, 100, -40, -40},
    };
    for (const Case& c : cases) {
        ArcState s;
        s.mode = c.mode;
        s.t = static_cast<int16_t>(c.t);
        EXPECT_EQ(ArcHeight(s, c.a), c.want) << c.mode << " " << c.t << " " << c.a;
    }
}

TEST(ArcClockTest, ZeroSpanDividesByOne) {
    ArcState s;
    s.span = 0;
    s.mode = 1;
    EXPECT_EQ(ArcHeight(s, 7), 7);
    AdvanceArc(s, 50);  // a span of 0 stands still
    EXPECT_EQ(s.t, 0);
}

TEST(ArcClockTest, WrapsAtTheSpanAndFlipsTheMode) {
    ArcState s;
    AdvanceArc(s, 150);
    EXPECT_EQ(s.t, 150);
    EXPECT_EQ(s.mode, 0);
    AdvanceArc(s, 60);
    EXPECT_EQ(s.t, 10);
    EXPECT_EQ(s.mode, 1);
    AdvanceArc(s, 400);  // two wraps: the mode comes back
    EXPECT_EQ(s.t, 10);
    EXPECT_EQ(s.mode, 1);
    AdvanceArc(s, 190);
    EXPECT_EQ(s.t, 0);
    EXPECT_EQ(s.mode, 0);
    AdvanceArc(s, -5);  // time never runs back
    EXPECT_EQ(s.t, 0);
}

}  // namespace
}  // namespace battle::screen::test
