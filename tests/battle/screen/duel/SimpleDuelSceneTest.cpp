// The simplified duel scene on the headless display, driven by the virtual
// clock and the input queue: it runs one frame per pass for its whole length,
// plays one sound per round, is cut short by a click in the banner one frame
// after the banner, draws its panel (a plain stand-in without its pictures)
// and leaves nothing on the screen; a missing side shows nothing.
#include <gtest/gtest.h>

#include <vector>

#include "battle/screen/duel/SimpleDuelScene.h"
#include "frame/FrameStep.h"
#include "tests/ui/WidgetHarness.h"

using namespace battle;
using namespace battle::screen;

namespace {

class SimpleDuelSceneTest : public WidgetHarness {
protected:
    SimpleDuelSceneTest() { SetFrameSlot(FrameSlot::PeerToPeer, &Sample, this); }
    ~SimpleDuelSceneTest() override { SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr); }

    // Side 0 is side A; side A wins round 0 by 40 and side B the last by 150.
    static SimpleSingleCombatRecord Record() {
        SimpleSingleCombatRecord r;
        r.sideA = 0;
        r.rounds = 2;
        r.roundWinner = {0, 1, -1, -1, -1};
        r.roundGain = {40, 150, -1, -1, -1};
        r.life = {-10, 210};
        r.result = {20, 3, 220};
        r.leader[0].unitSlot = 3;
        r.leader[0].unitName = "Kano";
        r.leader[0].armyName = "Kano";
        r.leader[0].war = 77;
        r.leader[1].unitSlot = 20;
        r.leader[1].unitName = "Ubel";
        r.leader[1].war = 91;
        return r;
    }
    // Runs the scene; the frames it ran.
    uint64_t Play(const SimpleSingleCombatRecord& r) {
        const uint64_t before = GetFrameCount();
        EXPECT_EQ(PlaySimpleSingleCombat(MakeSimpleDuelShow(r)), 0);
        return GetFrameCount() - before;
    }
    // A presented pixel at the scene's frame n (counted from the first frame sampled).
    static void Sample(void* self, uint32_t) {
        auto* t = static_cast<SimpleDuelSceneTest*>(self);
        t->samples.push_back(t->window_.PixelAt(t->probe.x, t->probe.y));
    }
    VxPoint probe{512, 288};
    std::vector<uint32_t> samples;
};

TEST_F(SimpleDuelSceneTest, RunsItsWholeLengthWithOneSoundPerRound) {
    Step();
    const uint32_t background = Pixel(probe.x, probe.y);
    samples.clear();
    ClearSounds();
    const uint32_t start = Now();
    const uint64_t frames = Play(Record());
    // Banner to plates 3200 ms, the rounds 570 + 720, the hold 1300: about 5790 ms of 16 ms frames.
    const uint32_t ran = Now() - start;
    EXPECT_GE(ran, 5790u);
    EXPECT_LE(ran, 5790u + 3 * kFrameMs);
    EXPECT_EQ(frames, samples.size());
    EXPECT_NEAR(static_cast<double>(frames), 5790.0 / kFrameMs, 3.0);
    EXPECT_EQ(Sounds(), (std::vector<int>{140, 111}));
    // The panel shows at the centre once it has opened (a plain stand-in: no pictures loaded) ...
    ASSERT_GT(samples.size(), 3000u / kFrameMs);
    EXPECT_NE(samples[3000 / kFrameMs] & 0xFFFFFF, background & 0xFFFFFF);
    EXPECT_EQ(samples[10] & 0xFFFFFF, background & 0xFFFFFF) << "only a 2-pixel band in the banner";
    // ... and nothing of the scene is left once it returned.
    Step();
    EXPECT_EQ(Pixel(probe.x, probe.y) & 0xFFFFFF, background & 0xFFFFFF);
}

TEST_F(SimpleDuelSceneTest, AClickInTheBannerEndsTheSceneOneFrameAfterIt) {
    Step();
    ClearSounds();
    // Pressed at 300 ms and held over a few frames: the banner samples no click, its end acts on it.
    ClickIn(300, 512, 288, 4 * kFrameMs);
    const uint32_t start = Now();
    const uint64_t frames = Play(Record());
    const uint32_t ran = Now() - start;
    EXPECT_GE(ran, 1240u + kFrameMs);
    EXPECT_LE(ran, 1240u + 3 * kFrameMs);
    EXPECT_LE(frames, 1240u / kFrameMs + 3);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(SimpleDuelSceneTest, AClickInTheRoundsSkipsTheHold) {
    Step();
    ClearSounds();
    ClickIn(3300, 512, 288, 3 * kFrameMs);
    const uint32_t start = Now();
    Play(Record());
    const uint32_t ran = Now() - start;
    // Round 0's end and the last round show one frame each after the click: no hold.
    EXPECT_LT(ran, 3300u + 10 * kFrameMs);
    EXPECT_EQ(Sounds(), (std::vector<int>{140, 111}));
}

TEST_F(SimpleDuelSceneTest, AMissingSideShowsNothing) {
    SimpleSingleCombatRecord r = Record();
    r.leader[1].unitSlot = -1;
    ClearSounds();
    EXPECT_EQ(Play(r), 0u);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(SimpleDuelSceneTest, QuittingEndsTheScene) {
    SetFrameBudget(20);
    EXPECT_EQ(PlaySimpleSingleCombat(MakeSimpleDuelShow(Record())), 1);
    SetFrameBudget(kFrameBudget);
}

}  // namespace
