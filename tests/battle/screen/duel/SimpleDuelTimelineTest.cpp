// The simplified duel scene's timeline: the phases' values at sample times,
// the rounds' gauge, marker, portraits, sounds and finishing effect, the tie,
// zero rounds, and the clicks that cut the scene short.
#include <gtest/gtest.h>

#include <vector>

#include "battle/screen/duel/SimpleDuelTimeline.h"

using namespace battle;
using namespace battle::screen;

namespace {

constexpr int32_t kPanelW = 1280, kPanelH = 540;
// When each phase begins, from the scene's start.
constexpr uint32_t kP2 = 1240, kP3 = 1640, kP4 = 2040, kP5 = 2340, kP6 = 2700, kRounds = 3200;

// Side 0 is side A. Rounds given as (winner side, gain).
SimpleDuelInput Input(std::initializer_list<std::pair<int32_t, int32_t>> rounds, int32_t loserSide) {
    SimpleDuelInput in;
    in.sideA = 0;
    in.sideB = 1;
    int32_t k = 0;
    for (auto [w, g] : rounds) {
        in.winner[static_cast<std::size_t>(k)] = w;
        in.gain[static_cast<std::size_t>(k)] = g;
        ++k;
    }
    in.rounds = k;
    in.loserSide = loserSide;
    in.decided = loserSide != -1;
    return in;
}

// Runs the timeline in 10 ms steps from 0 with clicks after the frames at the given
// times; every frame drawn, in order.
std::vector<SimpleDuelFrame> RunScene(const SimpleDuelInput& in, std::vector<uint32_t> clicksAt = {}) {
    SimpleDuelTimeline tl(in, kPanelW, kPanelH);
    tl.Begin(0);
    std::vector<SimpleDuelFrame> out;
    SimpleDuelFrame f;
    for (uint32_t now = 0; now < 20000 && tl.Frame(now, f); now += 10) {
        out.push_back(f);
        for (uint32_t c : clicksAt)
            if (c == now) tl.OnClick();
    }
    return out;
}

// The frame drawn at a time (steps of 10 ms from 0).
SimpleDuelFrame At(const std::vector<SimpleDuelFrame>& frames, uint32_t now) { return frames.at(now / 10); }

TEST(SimpleDuelPhases, ValuesAtSampleTimes) {
    const auto frames = RunScene(Input({{0, 40}}, 1));
    // The banner: fading and sliding in over 240 ms, out over the last 200.
    EXPECT_EQ(At(frames, 0).bannerAlpha, 0);
    EXPECT_EQ(At(frames, 0).bannerDx, 428);
    EXPECT_EQ(At(frames, 120).bannerAlpha, 127);
    EXPECT_EQ(At(frames, 120).bannerDx, 214);
    EXPECT_EQ(At(frames, 240).bannerAlpha, 255);
    EXPECT_EQ(At(frames, 240).bannerDx, 0);
    EXPECT_EQ(At(frames, 1140).bannerAlpha, 127);
    EXPECT_TRUE(At(frames, 1230).bannerShown);
    EXPECT_FALSE(At(frames, kP2).bannerShown);
    // The panel's 2-pixel band slides in over one panel width in 480 ms.
    EXPECT_EQ(At(frames, 0).panelDx, 1280);
    EXPECT_EQ(At(frames, 120).panelDx, 960);
    EXPECT_EQ(At(frames, 240).panelDx, 640);
    EXPECT_EQ(At(frames, 360).panelDx, 320);
    EXPECT_EQ(At(frames, 480).panelDx, 0);
    EXPECT_EQ(At(frames, 600).bandHeight, 2);
    EXPECT_EQ(At(frames, 120).panelAlpha, 127);
    EXPECT_EQ(At(frames, 1140).panelAlpha, 255);
    // The panel opens: t x 538 / 400 + 2.
    EXPECT_EQ(At(frames, kP2).phase, kSimplePanelOpens);
    EXPECT_EQ(At(frames, kP2 + 200).bandHeight, 271);
    EXPECT_EQ(At(frames, kP3).bandHeight, kPanelH);
    // The emblem, then each portrait sliding 200 pixels in while it fades in.
    EXPECT_EQ(At(frames, kP3 + 100).emblemAlpha, 127);
    EXPECT_EQ(At(frames, kP3 + 300).emblemAlpha, 255);
    EXPECT_EQ(At(frames, kP4 + 100).portraitAlpha[0], 127);
    EXPECT_EQ(At(frames, kP4 + 100).portraitX[0], 86);
    EXPECT_EQ(At(frames, kP4 + 100).portraitAlpha[1], 0);
    EXPECT_EQ(At(frames, kP5 + 50).portraitX[1], 920);
    EXPECT_EQ(At(frames, kP5 + 250).portraitX[1], 770);
    // The plates and the gauge.
    EXPECT_FALSE(At(frames, kP5 + 300).gaugeShown);
    EXPECT_TRUE(At(frames, kP6).gaugeShown);
    EXPECT_EQ(At(frames, kP6 + 100).platesAlpha, 127);
    EXPECT_EQ(At(frames, kP6 + 400).platesAlpha, 255);
    EXPECT_EQ(At(frames, kRounds).phase, kSimpleRounds);
    // One last round of 720 ms, then the 1300 ms hold.
    EXPECT_EQ(At(frames, kRounds + 720).phase, kSimpleHold);
    EXPECT_EQ(frames.size(), (kRounds + 720 + 1300) / 10);
}

TEST(SimpleDuelRounds, GaugeMarkerPortraitsAndSounds) {
    // Side A wins round 0 by 40, side B the last by 150 (more than A's 140): A loses the duel.
    const auto frames = RunScene(Input({{0, 40}, {1, 150}}, 0));
    // Round 0: the motion starts at 80; 140 ms in, half of the gain and half of the travel.
    EXPECT_EQ(At(frames, kRounds + 70).gaugeA, 100);
    EXPECT_FALSE(At(frames, kRounds + 70).markerShown);
    const SimpleDuelFrame mid = At(frames, kRounds + 220);
    EXPECT_EQ(mid.gaugeA, 120);
    EXPECT_EQ(mid.markerX, 640 + 70);
    EXPECT_EQ(mid.markerAlpha, 255);
    EXPECT_EQ(At(frames, kRounds + 90).markerAlpha, 63);  // fading in over 40 ms
    EXPECT_EQ(At(frames, kRounds + 380).gaugeA, 140);
    EXPECT_EQ(At(frames, kRounds + 380).markerAlpha, 0);
    // The portraits: before the hit both lunge; side B (the loser) recoils once it landed.
    EXPECT_EQ(At(frames, kRounds + 20).portraitX[0], 186 + 25);
    EXPECT_EQ(At(frames, kRounds + 20).portraitX[1], 770 - 25);
    EXPECT_EQ(At(frames, kRounds + 60).portraitX[0], 186 + 50);
    EXPECT_EQ(At(frames, kRounds + 60).portraitX[1], 770 - 50);
    EXPECT_EQ(At(frames, kRounds + 200).portraitX[1], 770 + 50);
    EXPECT_EQ(At(frames, kRounds + 200).portraitX[0], 186);
    // The emblem flashes while the hit lands.
    EXPECT_EQ(At(frames, kRounds + 100).emblemColour, 0x40404040u + 32u * 0x010101u);
    EXPECT_EQ(At(frames, kRounds + 200).emblemColour, 0x40404040u);

    // The last round: the motion starts at 230 and stops at 0 though the gain is larger.
    const uint32_t last = kRounds + 570;
    EXPECT_EQ(At(frames, last + 220).gaugeA, 140);
    EXPECT_EQ(At(frames, last + 600).gaugeA, 0);
    for (const SimpleDuelFrame& f : frames) {
        EXPECT_GE(f.gaugeA, 0);
        EXPECT_LE(f.gaugeA, 200);
    }
    // One sound per round: 140, then 111 for a finishing gain of 100 or more; the
    // finishing effect over side A's portrait; A's portrait sepia from 280 ms on.
    std::vector<int32_t> sounds;
    int32_t effects = 0;
    for (const SimpleDuelFrame& f : frames) {
        if (f.sound >= 0) sounds.push_back(f.sound);
        if (f.finishEffect) {
            ++effects;
            EXPECT_EQ(f.effectX, 348);
            EXPECT_EQ(f.effectY, 200);
            EXPECT_EQ(f.round, 1);
            EXPECT_GT(f.t, 180u);
        }
    }
    EXPECT_EQ(sounds, (std::vector<int32_t>{140, 111}));
    EXPECT_EQ(effects, 1);
    EXPECT_FALSE(At(frames, last + 280).sepia[0]);
    EXPECT_TRUE(At(frames, last + 290).sepia[0]);
    EXPECT_FALSE(At(frames, last + 290).sepia[1]);
    EXPECT_TRUE(frames.back().sepia[0]);
    EXPECT_EQ(frames.back().phase, kSimpleHold);
}

TEST(SimpleDuelRounds, FinishBelowAHundredPlaysOneTen) {
    const auto frames = RunScene(Input({{1, 30}, {0, 60}}, 1));
    std::vector<int32_t> sounds;
    for (const SimpleDuelFrame& f : frames)
        if (f.sound >= 0) sounds.push_back(f.sound);
    EXPECT_EQ(sounds, (std::vector<int32_t>{140, 110}));
    EXPECT_TRUE(frames.back().sepia[1]);
    EXPECT_EQ(frames.back().gaugeA, 130);
}

TEST(SimpleDuelRounds, ATieShowsNoFinishNoSepiaAndOnlyTheRoundSound) {
    // Two rounds that cancel out, then a drawn round: a tie.
    const auto frames = RunScene(Input({{0, 30}, {1, 30}, {2, 0}}, -1));
    std::vector<int32_t> sounds;
    for (const SimpleDuelFrame& f : frames) {
        EXPECT_FALSE(f.finishEffect);
        EXPECT_FALSE(f.sepia[0] || f.sepia[1]);
        if (f.sound >= 0) sounds.push_back(f.sound);
        if (f.round == 2) {
            EXPECT_EQ(f.gaugeA, 100);
        }
    }
    EXPECT_EQ(sounds, (std::vector<int32_t>{140, 140, 140}));
    // A tie whose last round has a winner on paper keeps its gauge still all the same.
    const auto tie = RunScene(Input({{0, 30}}, -1));
    for (const SimpleDuelFrame& f : tie)
        if (f.phase >= kSimpleRounds) {
            EXPECT_EQ(f.gaugeA, 100);
        }
}

TEST(SimpleDuelRounds, ZeroRoundsGoStraightToTheHold) {
    const auto frames = RunScene(Input({}, -1));
    for (const SimpleDuelFrame& f : frames) EXPECT_NE(f.phase, kSimpleRounds);
    EXPECT_EQ(At(frames, kRounds).phase, kSimpleHold);
    EXPECT_EQ(frames.size(), (kRounds + 1300) / 10);
    for (const SimpleDuelFrame& f : frames) EXPECT_EQ(f.sound, -1);
}

TEST(SimpleDuelSkipping, AClickInTheBannerEndsTheSceneOneFrameAfterIt) {
    const auto frames = RunScene(Input({{0, 40}, {1, 20}}, 1), {500});
    // The banner plays out; the frame after it is the last one.
    ASSERT_EQ(frames.size(), kP2 / 10 + 1);
    EXPECT_EQ(frames[frames.size() - 2].phase, kSimpleBanner);
    EXPECT_EQ(frames.back().phase, kSimplePanelOpens);
    for (const SimpleDuelFrame& f : frames) EXPECT_EQ(f.sound, -1);
}

TEST(SimpleDuelSkipping, AClickInTheOpeningPhasesEndsAfterOneMoreFrame) {
    for (uint32_t at : {kP2 + 100, kP3 + 50, kP4 + 10, kP5 + 300, kP6 + 250}) {
        const auto frames = RunScene(Input({{0, 40}}, 1), {at});
        EXPECT_EQ(frames.size(), at / 10 + 2) << at;
        for (const SimpleDuelFrame& f : frames) EXPECT_NE(f.phase, kSimpleRounds);
    }
}

TEST(SimpleDuelSkipping, AClickInTheRoundsShowsEachRemainingRoundOnceAndSkipsTheHold) {
    const uint32_t at = kRounds + 100;  // in round 0 of three
    const auto frames = RunScene(Input({{0, 40}, {1, 20}, {0, 120}}, 1), {at});
    ASSERT_EQ(frames.size(), at / 10 + 4);
    // Round 0 at its end, then rounds 1 and 2 at theirs.
    for (int32_t k = 0; k < 3; ++k) {
        const SimpleDuelFrame& f = frames[at / 10 + 1 + static_cast<std::size_t>(k)];
        EXPECT_EQ(f.round, k);
        EXPECT_EQ(f.t, k == 2 ? 720u : 570u);
    }
    // 100 + 40 - 20, then the last gain of 120 stops at the full gauge.
    EXPECT_EQ(frames.back().gaugeA, 200);
    EXPECT_TRUE(frames.back().sepia[1]);
    std::vector<int32_t> sounds;
    for (const SimpleDuelFrame& f : frames)
        if (f.sound >= 0) sounds.push_back(f.sound);
    EXPECT_EQ(sounds, (std::vector<int32_t>{140, 140, 111}));
    for (const SimpleDuelFrame& f : frames) EXPECT_NE(f.phase, kSimpleHold);
}

TEST(SimpleDuelSkipping, AClickInTheHoldEndsIt) {
    const uint32_t at = kRounds + 720 + 200;
    const auto frames = RunScene(Input({{0, 40}}, 1), {at});
    EXPECT_EQ(frames.size(), at / 10 + 2);
    EXPECT_EQ(frames.back().phase, kSimpleHold);
}

TEST(SimpleDuelGauge, StaysInRangeWhateverTheGains) {
    // Every combination of winners over five rounds with large gains.
    for (int32_t mask = 0; mask < 243; ++mask) {
        SimpleDuelInput in;
        in.rounds = 5;
        int32_t m = mask;
        for (std::size_t k = 0; k < 5; ++k, m /= 3) {
            in.winner[k] = m % 3;
            in.gain[k] = in.winner[k] == 2 ? 0 : 90 + 35 * static_cast<int32_t>(k);
        }
        in.loserSide = 1;
        in.decided = true;
        SimpleDuelTimeline tl(in, kPanelW, kPanelH);
        tl.Begin(0);
        SimpleDuelFrame f;
        for (uint32_t now = 0; tl.Frame(now, f); now += 16) {
            ASSERT_GE(f.gaugeA, 0) << mask;
            ASSERT_LE(f.gaugeA, 200) << mask;
            ASSERT_GE(f.markerX, 290) << mask;
            ASSERT_LE(f.markerX, 990) << mask;
        }
    }
}

TEST(SimpleDuelInputs, FromTheDuelsResult) {
    std::array<int32_t, kDuelRounds> gain{30, 0, 0, 0, 0}, winner{1, 0, 0, 0, 0};
    const SimpleDuelInput in = MakeSimpleDuelInput(1, 0, 1, gain, winner, SingleCombatResult{7, 3, 60}, 3, 7);
    EXPECT_EQ(in.loserSide, 0);
    EXPECT_TRUE(in.decided);
    EXPECT_EQ(in.sideA, 1);
    const SimpleDuelInput tie = MakeSimpleDuelInput(0, 1, 9, gain, winner, SingleCombatResult{}, 3, 7);
    EXPECT_EQ(tie.loserSide, -1);
    EXPECT_FALSE(tie.decided);
    EXPECT_EQ(tie.rounds, kDuelRounds);
    // Side A is side 1 here: round 0, won by side 1, is lost by side B (role 1).
    SimpleDuelTimeline tl(in, kPanelW, kPanelH);
    EXPECT_EQ(tl.RoundLoserRole(0), 1);
    EXPECT_EQ(tl.LifeBeforeRound(1), 130);
}

}  // namespace
