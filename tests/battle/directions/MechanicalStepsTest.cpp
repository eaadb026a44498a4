// The camera, pause, sound, message and effect steps run through the queue on
// a virtual clock over a recording battle and the recording presentation:
// when each ends, what it locks and lets go, the clamped durations, the
// advice's address, the effect's waits and the arrows' screen cells.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/battle/DirectionKit.h"
#include "battle/directions/RecordingDirectionPresentation.h"

namespace {

using namespace battle;
using namespace directionkit;

class MechanicalStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        target.quick = false;
        q.Connect(&target, &shown);
        ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
        for (int32_t u = 0; u < 4; ++u) target.units[u].army = u;
    }
    // Runs ticks of ms until the queue is idle; the number of ticks it took.
    int32_t TicksToIdle(int32_t ms, int32_t limit = 1000) {
        for (int32_t n = 1; n <= limit; ++n) {
            int32_t e = ms;
            q.RunBtlDirectionQueue(&e);
            if (!q.IsBusy()) return n;
        }
        return -1;
    }
    void Post(int32_t kind, std::array<int32_t, 8> p) {
        DirectionRequest r;
        r.kind = kind;
        r.param = p;
        q.EnqueueBtlDirection(r);
    }
    int32_t Count(const std::string& prefix) const { return static_cast<int32_t>(shown.Of(prefix).size()); }
    RecordingTarget target;
    RecordingDirectionPresentation shown;
    CBtlDirectionManager q;
};

TEST_F(MechanicalStepsTest, AWaitEndsInTheFirstTickItsClockReachesItsClampedDuration) {
    struct Row {
        int32_t duration, tickMs, ticks;
    };
    const Row rows[] = {
        {500, 100, 5}, {500, 99, 6}, {500, 500, 1}, {0, 100, 1}, {-40, 100, 1},
        // Longer waits are held to 10 s.
        {10000, 1000, 10}, {25000, 1000, 10},
    };
    for (const Row& r : rows) {
        shown.calls.clear();
        q.PostBtlDirection(kDirWait, r.duration, 0, 0);
        EXPECT_EQ(TicksToIdle(r.tickMs), r.ticks) << r.duration << " by " << r.tickMs;
        // The camera is held while it waits and let go at its end.
        EXPECT_EQ(Count("camera lock"), r.ticks > 1 ? 1 : 0) << r.duration;
        EXPECT_EQ(Count("camera unlock"), 1) << r.duration;
    }
}

TEST_F(MechanicalStepsTest, ACameraGlideEndsAtItsTargetOrByItsDuration) {
    // Standing at the target: the first tick ends it.
    q.PostBtlDirection(kDirCameraMove, 4000, 3000, 1000);
    EXPECT_EQ(TicksToIdle(100), 1);
    EXPECT_EQ(shown.Of("glide").size(), 1u);
    EXPECT_EQ(shown.calls.front().rfind("silence", 0), 0u);
    EXPECT_EQ(Count("camera lock"), 1);
    EXPECT_EQ(Count("camera unlock"), 1);
    EXPECT_EQ(Count("view windows"), 1);
    // Still gliding: the duration ends it, held to 10 s.
    shown.cameraGlides = true;
    struct Row {
        int32_t duration, ticks;
    };
    for (const Row& r : {Row{1000, 10}, Row{250, 3}, Row{0, 1}, Row{60000, 100}}) {
        shown.calls.clear();
        q.PostBtlDirection(kDirCameraMove, 10, 20, r.duration);
        EXPECT_EQ(TicksToIdle(100), r.ticks) << r.duration;
        ASSERT_EQ(shown.Of("glide").size(), 1u);
        EXPECT_NE(shown.Of("glide")[0].find(std::to_string(std::min(r.duration, 10000))), std::string::npos)
            << shown.Of("glide")[0];
    }
    // Arriving early ends it early.
    shown.calls.clear();
    q.PostBtlDirection(kDirCameraMove, 10, 20, 1000);
    int32_t e = 100;
    q.RunBtlDirectionQueue(&e);
    q.RunBtlDirectionQueue(&e);
    EXPECT_TRUE(q.IsBusy());
    shown.cameraGlides = false;
    q.RunBtlDirectionQueue(&e);
    EXPECT_FALSE(q.IsBusy());
}

TEST_F(MechanicalStepsTest, ZoomSoundAndMessageEndInTheirFirstTick) {
    q.PostBtlDirection(13, 1, 0, 0);
    q.PostBtlDirection(kDir2DSound, 27, 0, 0);
    q.PostBtlDirection(16, 4321, 0, 0);
    EXPECT_EQ(TicksToIdle(16), 1);
    EXPECT_EQ(shown.Of("zoom 1").size(), 1u);
    EXPECT_EQ(shown.Of("se 27").size(), 1u);
    EXPECT_EQ(shown.Of("message 4321").size(), 1u);
    EXPECT_EQ(Count("input off"), 3);
    EXPECT_EQ(Count("input on"), 3);
}

TEST_F(MechanicalStepsTest, TheAdviceNamesThePlayerWithinNineBytesOrItsOfficers) {
    struct Row {
        const char* name;  // up to 20 bytes, no terminator kept at 20
        int32_t length;
        std::string address;
    };
    const std::string sama = "\x93\x61";
    const std::string dots = "\x81\x63";
    const Row rows[] = {
        {"ABCDEFGHI", 9, "ABCDEFGHI" + sama},
        {"ABCDEFGHIJ", 10, "ABCDEFGHI" + dots + sama},
        // Five double-byte characters: the fifth would be split at 9 bytes.
        {"\x88\x9f\x88\xa0\x88\xa1\x88\xa2\x88\xa3", 10, "\x88\x9f\x88\xa0\x88\xa1\x88\xa2" + dots + sama},
        // One byte and four double-byte characters: 9 bytes end on a whole character.
        {"a\x88\x9f\x88\xa0\x88\xa1\x88\xa2z", 10, "a\x88\x9f\x88\xa0\x88\xa1\x88\xa2" + dots + sama},
        {"ABCDEFGHIJKLMNOPQRST", 20, "ABCDEFGHI" + dots + sama},
        {"", 0, sama},
    };
    for (const Row& r : rows) {
        target.hasPlayerName = true;
        target.playerName.fill(0);
        std::memcpy(target.playerName.data(), r.name, static_cast<std::size_t>(r.length));
        shown.calls.clear();
        q.PostBtlDirection(kDirAdvice, 900, 1, 71);
        EXPECT_EQ(TicksToIdle(16), 1);
        EXPECT_EQ(shown.Of("advice 900 rule 71 by name").size(), 1u) << r.name;
        EXPECT_EQ(shown.lastAddress, r.address) << r.name;
    }
    // No entry name: the honorific alone. Without the flag: the officers.
    target.hasPlayerName = false;
    q.PostBtlDirection(kDirAdvice, 901, 1, -1);
    EXPECT_EQ(TicksToIdle(16), 1);
    EXPECT_EQ(shown.lastAddress, sama);
    shown.calls.clear();
    q.PostBtlDirection(kDirAdvice, 902, 0, -1);
    EXPECT_EQ(TicksToIdle(16), 1);
    EXPECT_EQ(shown.Of("advice 902 rule -1 by officers").size(), 1u);
}

TEST_F(MechanicalStepsTest, TheAddressFormatKeepsNineBytesWithoutSplittingACharacter) {
    char name[20];
    std::memset(name, 'x', sizeof name);
    char out[32];
    FormatAdviceAddress(name, out);
    EXPECT_STREQ(out, "xxxxxxxxx\x81\x63\x93\x61");
    std::memset(name, 0, sizeof name);
    std::memcpy(name, "\x88\x9f\x88\xa0\x88\xa1\x88\xa2\x88\xa3\x88\xa4", 12);
    FormatAdviceAddress(name, out);
    EXPECT_STREQ(out, "\x88\x9f\x88\xa0\x88\xa1\x88\xa2\x81\x63\x93\x61");
}

TEST_F(MechanicalStepsTest, AnEffectPlaysForItsDurationOrToItsEnd) {
    // Looping and waited for: it plays once and ends with the animation.
    shown.effectsRun = true;
    Post(14, {5, 300, 200, 1, 1, 1, 0, 0});
    int32_t e = 100;
    for (int i = 0; i < 5; ++i) q.RunBtlDirectionQueue(&e);
    EXPECT_TRUE(q.IsBusy());
    ASSERT_EQ(shown.Of("effect 5 at 300,200").size(), 1u);
    EXPECT_EQ(shown.Of("effect 5 at 300,200")[0].find("loop"), std::string::npos) << "a waited-for animation plays once";
    shown.effectsRun = false;
    q.RunBtlDirectionQueue(&e);
    EXPECT_FALSE(q.IsBusy());
    EXPECT_EQ(Count("effect stop"), 0) << "an ended animation is not stopped again";
    EXPECT_EQ(Count("camera lock"), 1);
    EXPECT_EQ(Count("camera unlock"), 1);

    // By its duration, from a battle position; the still-running animation is stopped.
    shown.calls.clear();
    shown.effectsRun = true;
    shown.scrollX = 100;
    shown.scrollY = 50;
    Post(14, {7, 400 << 10, 300 << 10, 0, 1, 0, 1000, 0});
    EXPECT_EQ(TicksToIdle(100), 10);
    ASSERT_EQ(shown.Of("effect 7 at 300,250 loop").size(), 1u);
    EXPECT_EQ(Count("effect stop"), 1);

    // Waited for and never ending: 10 s.
    shown.calls.clear();
    Post(14, {7, 10, 10, 1, 0, 1, 0, 0});
    EXPECT_EQ(TicksToIdle(1000), 10);
    EXPECT_EQ(Count("effect stop"), 1);

    // A refused kind: no handle; waited for, it ends at once; else by its duration.
    shown.calls.clear();
    Post(14, {97, 10, 10, 1, 0, 1, 0, 0});
    EXPECT_EQ(TicksToIdle(100), 1);
    EXPECT_EQ(Count("effect refused 97"), 1);
    Post(14, {97, 10, 10, 1, 0, 0, 300, 0});
    EXPECT_EQ(TicksToIdle(100), 3);
    // Durations are held to 10 s.
    Post(14, {7, 10, 10, 1, 0, 0, 90000, 0});
    EXPECT_EQ(TicksToIdle(1000), 10);
}

TEST_F(MechanicalStepsTest, TheArrowCellTableCoversTheScreenInThirds) {
    struct Row {
        int32_t x, y, kind;
    };
    // 1280 x 720: cells 0-425, 426-851, 853-1278 across; 0-239, 240-479, 480-719 down.
    const Row rows[] = {
        {0, 0, 39},      {425, 239, 39},  {426, 0, 32},    {851, 239, 32},  {853, 0, 33},   {1278, 100, 33},
        {0, 240, 38},    {640, 360, 39},  {1000, 300, 34}, {10, 700, 37},   {500, 480, 36}, {1278, 719, 35},
        // Between cells and off the screen: no arrow.
        {852, 100, -1},  {1279, 100, -1}, {-1, 10, -1},    {10, 720, -1},
    };
    for (const Row& r : rows) EXPECT_EQ(DirectionArrowKind(r.x, r.y, 1280, 720), r.kind) << r.x << "," << r.y;
    EXPECT_EQ(DirectionArrowKind(0, 0, 2, 720), -1) << "a screen narrower than three pixels has no cells";
}

TEST_F(MechanicalStepsTest, ArrowsPointFromTheirCellsAndFollowTheMap) {
    // A point in the centre cell and a point at the bottom right, both on screen.
    shown.effectsRun = true;
    Post(kDirEffectArrow, {640, 360, 1200, 700, 3, 1, 0, 2000});
    int32_t e = 100;
    q.RunBtlDirectionQueue(&e);
    EXPECT_EQ(Count("windows on"), 1);
    EXPECT_EQ(Count("effect 39 at 640,360 loop"), 1);
    EXPECT_EQ(Count("effect 35 at 1200,700 loop"), 1);
    EXPECT_EQ(Count("se 27"), 2);
    EXPECT_EQ(Count("camera lock"), 1);
    EXPECT_EQ(TicksToIdle(100), 19) << "2000 ms in ticks of 100";
    EXPECT_EQ(Count("effect stop"), 2);
    EXPECT_EQ(Count("camera unlock"), 1);

    // Point B absent: one arrow. A battle point follows the scroll; its kind stays.
    shown.calls.clear();
    shown.scrollX = 0;
    Post(kDirEffectArrow, {100 << 10, 100 << 10, -1, 50, 0, 1, 0, 500});
    q.RunBtlDirectionQueue(&e);
    EXPECT_EQ(Count("effect 39 at 100,100 loop"), 1);
    EXPECT_EQ(Count("se 27"), 1);
    shown.scrollX = -500;
    q.RunBtlDirectionQueue(&e);
    EXPECT_EQ(Count("effect move"), 1);
    EXPECT_NE(shown.Of("effect move")[0].find("to 600,100"), std::string::npos) << shown.Of("effect move")[0];
    EXPECT_EQ(Count("effect 32"), 0) << "no second arrow for the new cell";
    EXPECT_EQ(TicksToIdle(100), 3);

    // Waited for: ends when both animations end; loop cleared.
    shown.calls.clear();
    Post(kDirEffectArrow, {10, 10, 1270, 10, 3, 1, 1, 0});
    q.RunBtlDirectionQueue(&e);
    EXPECT_EQ(Count("effect 39 at 10,10"), 1);
    EXPECT_EQ(shown.Of("effect 39 at 10,10")[0].find("loop"), std::string::npos);
    EXPECT_TRUE(q.IsBusy());
    shown.effectsRun = false;
    q.RunBtlDirectionQueue(&e);
    EXPECT_FALSE(q.IsBusy());

    // A point between cells gets no arrow and no sound.
    shown.calls.clear();
    Post(kDirEffectArrow, {852, 10, -1, -1, 1, 0, 0, 100});
    EXPECT_EQ(TicksToIdle(100), 1);
    EXPECT_EQ(Count("se 27"), 0);
    EXPECT_EQ(Count("effect "), 0);
}

}  // namespace
