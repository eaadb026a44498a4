// The duel presentation's numbers: the 16 outcome codes and their movie
// segments, the pictures and movie the leaders' sexes choose, the kind lamps'
// effects and sounds, the life bar's timing and the closing's steps.
#include <gtest/gtest.h>

#include "battle/core/BattleRandom.h"
#include "battle/duel/SingleCombatRules.h"
#include "tests/battle/DuelKit.h"
#include "battle/screen/duel/DuelShowTables.h"

using namespace battle;
using namespace battle::screen;

namespace {

// ---- outcome codes -------------------------------------------------------------------------

TEST(DuelOutcomeCode, EverySituationGivesItsCode) {
    struct Row {
        SingleCombatPlay p, q;
        int32_t a, b, code;
    };
    const Row rows[] = {
        {dkit::MakePlay(0, {5, 6}, kSpecialStrike), dkit::MakePlay(1, {7}), 40, -40, 0},   // side A wins with a move
        {dkit::MakePlay(0, {5, 6}), dkit::MakePlay(1, {7}), 22, -22, 1},                   // without, sum 11
        {dkit::MakePlay(0, {4, 5}), dkit::MakePlay(1, {7}), 18, -18, 2},                   // without, sum 9: weak
        {dkit::MakePlay(0, {4}), dkit::MakePlay(1, {7, 8}, kSpecialCounter), -8, 8, 3},    // side B wins with a move
        {dkit::MakePlay(0, {4}), dkit::MakePlay(1, {7, 8}), -30, 30, 4},                   // without, sum 15
        {dkit::MakePlay(0, {4}), dkit::MakePlay(1, {9}), -18, 18, 5},                      // without, sum 9: weak
        {dkit::MakePlay(0, {4}, kSpecialCounter), dkit::MakePlay(0, {9}), 0, 0, 6},        // a draw, A with a move
        {dkit::MakePlay(0, {4}), dkit::MakePlay(0, {9}, kSpecialStrike), 0, 0, 7},         // a draw, B with a move
        {dkit::MakePlay(0, {9, 9}), dkit::MakePlay(0, {5, 6}), 0, 0, 8},                   // A's sum above, B's 11
        {dkit::MakePlay(0, {9, 9}), dkit::MakePlay(0, {4, 5}), 0, 0, 9},                   // A's sum above, B's weak
        {dkit::MakePlay(0, {5, 6}), dkit::MakePlay(0, {9, 9}), 0, 0, 10},                  // A's sum below, B's 18
        {dkit::MakePlay(0, {3, 4}), dkit::MakePlay(0, {4, 5}), 0, 0, 11},                  // A's sum below, B's weak
    };
    for (const Row& r : rows) EXPECT_EQ(GetExchangeOutcomeCode(r.p, r.q, r.a, r.b), r.code) << "code " << r.code;
}

TEST(DuelOutcomeCode, EqualSumsDrawBetweenTwelveAndFourteenApartFromTheRules) {
    ClearBattleDrawKeys();
    SetBattleDrawKeys(1234, 56);
    const uint64_t rules = DuelRandomDraws();
    bool seen12 = false, seen14 = false;
    for (int32_t k = 0; k < 64; ++k) {
        const uint64_t before = DuelPresentationDraws();
        // Equal sums of 11 (strong) and of 8 (weak: one more).
        const int32_t strong = GetExchangeOutcomeCode(dkit::MakePlay(0, {5, 6}), dkit::MakePlay(1, {4, 7}), k, k);
        const int32_t weak = GetExchangeOutcomeCode(dkit::MakePlay(0, {4, 4}), dkit::MakePlay(1, {3, 5}), k, k);
        EXPECT_EQ(DuelPresentationDraws(), before + 2);
        EXPECT_TRUE(strong == 12 || strong == 14) << strong;
        EXPECT_EQ(weak == 13 || weak == 15, true) << weak;
        // The same keys choose the same code.
        EXPECT_EQ(GetExchangeOutcomeCode(dkit::MakePlay(0, {5, 6}), dkit::MakePlay(1, {4, 7}), k, k), strong);
        seen12 = seen12 || strong == 12;
        seen14 = seen14 || strong == 14;
    }
    EXPECT_TRUE(seen12 && seen14);
    // The presentation never draws through the duel rules' count.
    EXPECT_EQ(DuelRandomDraws(), rules);
    ClearBattleDrawKeys();
}

TEST(DuelOutcomeCode, SegmentsOfEveryCode) {
    const int32_t played[16] = {10, 8, 6, 11, 9, 7, 10, 11, 8, 6, 9, 7, 8, 6, 9, 7};
    const int32_t reaction[16] = {15, 15, 15, 14, 14, 14, 13, 12, 13, 12, 13, 12, 13, 12, 13, 12};
    for (int32_t c = 0; c < 16; ++c) {
        EXPECT_EQ(OutcomeMovieSegment(c), played[c]) << c;
        EXPECT_EQ(OutcomeReactionSegment(c), reaction[c]) << c;
    }
    EXPECT_EQ(OutcomeMovieSegment(16), -1);
    EXPECT_EQ(OutcomeReactionSegment(-1), -1);
    // A strike that wins the round: code 0, segments 10 and 15.
    const int32_t c = GetExchangeOutcomeCode(dkit::MakePlay(2, {8}, kSpecialStrike), dkit::MakePlay(1, {3}), 50, -50);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(OutcomeMovieSegment(c), 10);
    EXPECT_EQ(OutcomeReactionSegment(c), 15);
}

TEST(DuelOutcomeCode, ClashSoundIsOneOfTwo) {
    bool s50 = false, s51 = false;
    for (uint32_t t = 0; t < 200; t += 7) {
        const int32_t s = ClashSound(t);
        ASSERT_TRUE(s == 50 || s == 51);
        s50 = s50 || s == 50;
        s51 = s51 || s == 51;
    }
    EXPECT_TRUE(s50 && s51);
}

// ---- pictures and movies -------------------------------------------------------------------

TEST(DuelPairs, IndexMovieAndPictures) {
    struct Row {
        int32_t sexA, sexB, pair, movie, still;
    };
    const Row rows[] = {{0, 0, 3, 9, 464}, {0, 1, 2, 10, 460}, {1, 0, 1, 11, 456}, {1, 1, 0, 12, 452}};
    for (const Row& r : rows) {
        const int32_t pair = GetDuelistPairIndex(true, r.sexA, true, r.sexB);
        EXPECT_EQ(pair, r.pair);
        EXPECT_EQ(DuelMovieIndex(pair), r.movie);
        EXPECT_EQ(DuelPairPictureId(pair, kPairStill), r.still);
        EXPECT_EQ(DuelPairPictureId(pair, kPairBWon), r.still + 1);
        EXPECT_EQ(DuelPairPictureId(pair, kPairAWon), r.still + 2);
        EXPECT_EQ(DuelPairPictureId(pair, kPairDraw), r.still + 3);
    }
    // Both men: movie 9 and pictures 464-467; both women: 12 and 452-455.
    EXPECT_EQ(DuelPairPictureId(GetDuelistPairIndex(true, 0, true, 0), kPairDraw), 467);
    EXPECT_EQ(DuelPairPictureId(GetDuelistPairIndex(true, 1, true, 1), kPairDraw), 455);
    // No pair: a leader missing, or a sex outside 0..1.
    for (auto [ha, sa, hb, sb] : {std::tuple{false, 0, true, 0}, std::tuple{true, 0, false, 1},
                                  std::tuple{true, 2, true, 0}, std::tuple{true, 0, true, -1}}) {
        const int32_t pair = GetDuelistPairIndex(ha, sa, hb, sb);
        EXPECT_EQ(pair, -1);
        EXPECT_EQ(DuelMovieIndex(pair), -1);
        EXPECT_EQ(DuelPairPictureId(pair, kPairStill), -1);
    }
}

// ---- the life bar --------------------------------------------------------------------------

TEST(DuelLifeBar, LengthOvershootAndSound) {
    struct Row {
        int32_t from, to;
        uint32_t ms;
        int32_t e;
    };
    const Row rows[] = {{100, 100, 500, 10}, {100, 110, 550, 11}, {100, 40, 750, 16}, {100, 149, 745, 14},
                        {100, 150, 750, 15}, {0, 200, 750, 30},   {250, 120, 750, 18}};
    for (const Row& r : rows) {
        const LifeBarMotion m = MakeLifeBarMotion(r.from, r.to);
        EXPECT_EQ(m.lengthMs, r.ms) << r.from << "->" << r.to;
        EXPECT_EQ(m.overshoot, r.e) << r.from << "->" << r.to;
        EXPECT_EQ(m.sounded, ClampDuelLife(r.from) != ClampDuelLife(r.to));
    }
}

TEST(DuelLifeBar, TheBarFollowsOnlyBetweenOldAndNew) {
    const LifeBarMotion m = MakeLifeBarMotion(100, 160);  // d 60, e 16, 750 ms, from 84 to 176
    EXPECT_EQ(LifeBarAt(m, 0).marker, 84);
    EXPECT_EQ(LifeBarAt(m, 0).bar, 100);
    EXPECT_EQ(LifeBarAt(m, 0).markerAlpha, 0);
    const LifeBarFrame mid = LifeBarAt(m, 375);  // halfway: 130
    EXPECT_EQ(mid.marker, 130);
    EXPECT_EQ(mid.bar, 130);
    EXPECT_EQ(mid.markerAlpha, 255);
    const LifeBarFrame late = LifeBarAt(m, 700);  // 84 + 92 x 700 / 750 = 169: past the new life
    EXPECT_EQ(late.bar, 160);
    EXPECT_GT(late.markerAlpha, 0);
    EXPECT_LT(late.markerAlpha, 255);
    const LifeBarFrame end = LifeBarAt(m, 750);
    EXPECT_TRUE(end.done);
    EXPECT_EQ(end.bar, 160);
    // Losing runs the other way; the values stay in 0..200.
    const LifeBarMotion down = MakeLifeBarMotion(30, -20);
    EXPECT_EQ(down.to, 0);
    for (uint32_t t = 0; t <= down.lengthMs; t += 25) {
        const LifeBarFrame f = LifeBarAt(down, t);
        EXPECT_GE(f.marker, 0);
        EXPECT_LE(f.marker, 200);
        EXPECT_GE(f.bar, 0);
        EXPECT_LE(f.bar, 30);
    }
    // No change: no marker, and still 500 ms.
    const LifeBarMotion none = MakeLifeBarMotion(120, 120);
    EXPECT_FALSE(none.sounded);
    EXPECT_EQ(LifeBarAt(none, 250).markerAlpha, 0);
    EXPECT_FALSE(LifeBarAt(none, 499).done);
    EXPECT_TRUE(LifeBarAt(none, 500).done);
}

// ---- the kind lamps ------------------------------------------------------------------------

TEST(DuelKindLamps, LightingAndCompletingPlayTheirEffectsAndSounds) {
    KindLampState s;
    // Side A played kind 0, side B kind 2.
    std::array<std::array<int32_t, 3>, 2> used{{{1, 0, 0}, {0, 0, 1}}};
    KindLampUpdate u = ComputeKindLampUpdate(used, s);
    ASSERT_EQ(u.effectCount, 2);
    EXPECT_EQ(u.effects[0].kind, kEffectLampLit);
    EXPECT_EQ(u.effects[0].x, 232);  // side A's first lamp's centre
    EXPECT_EQ(u.effects[0].y, 51);   // 3 pixels below it
    EXPECT_EQ(u.effects[1].x, 792);  // side B's third lamp
    EXPECT_EQ(u.effects[1].priority, 0x30005);
    ASSERT_EQ(u.soundCount, 1);
    EXPECT_EQ(u.sounds[0], kSoundLampLit);
    ApplyKindLampUpdate(u, s);

    // Nothing new: nothing plays.
    u = ComputeKindLampUpdate(used, s);
    EXPECT_FALSE(u.anything);
    EXPECT_EQ(u.effectCount + u.soundCount, 0);

    // Side A completes its three kinds while side B lights one more.
    used = {{{1, 1, 1}, {0, 1, 1}}};
    u = ComputeKindLampUpdate(used, s);
    EXPECT_TRUE(u.completes[0]);
    EXPECT_FALSE(u.completes[1]);
    ASSERT_EQ(u.effectCount, 2);
    EXPECT_EQ(u.effects[0].kind, kEffectRoleComplete);
    EXPECT_EQ(u.effects[0].x, 270);  // the middle lamp's centre
    EXPECT_EQ(u.effects[0].y, 48);
    EXPECT_EQ(u.effects[1].kind, kEffectLampLit);
    ASSERT_EQ(u.soundCount, 2);
    EXPECT_EQ(u.sounds[0], kSoundLampLit);
    EXPECT_EQ(u.sounds[1], kSoundRoleComplete);
    const LampEffect glow = BonusGlowEffect(0);
    EXPECT_EQ(glow.kind, kEffectBonusGlow);
    EXPECT_EQ(glow.x, 270);
    EXPECT_EQ(glow.y, 51);
    EXPECT_EQ(glow.priority, 0x30002);
    ApplyKindLampUpdate(u, s);
    EXPECT_TRUE(s.bonusLit[0]);

    // A role whose bonus is lit lights nothing more.
    used = {{{1, 1, 1}, {1, 1, 1}}};
    u = ComputeKindLampUpdate(used, s);
    EXPECT_FALSE(u.completes[0]);
    EXPECT_TRUE(u.completes[1]);
    ASSERT_EQ(u.soundCount, 1);
    EXPECT_EQ(u.sounds[0], kSoundRoleComplete);
}

TEST(DuelKindLamps, GrowthAndPulse) {
    EXPECT_EQ(NewlyLitLevel(0), 0x60);
    EXPECT_EQ(NewlyLitLevel(150), 80);
    EXPECT_EQ(NewlyLitLevel(300), 0x40);
    EXPECT_EQ(LampGrowthAt(0).alpha, 255);
    EXPECT_EQ(LampGrowthAt(150).scale1000, 1250);
    EXPECT_EQ(LampGrowthAt(300).scale1000, 1500);
    EXPECT_EQ(LampGrowthAt(300).alpha, 0);
    EXPECT_EQ(LampPulseAt(0).scale1000, 1000);
    EXPECT_EQ(LampPulseAt(300).scale1000, 1250);
    EXPECT_EQ(LampPulseAt(300).alpha, 128);
    EXPECT_EQ(LampPulseAt(600).alpha, 0);
    EXPECT_EQ(LampPulseAt(1049).alpha, 0);
    EXPECT_EQ(LampPulseAt(1050).alpha, 255);  // the next cycle
    // Grown 1.5 times: the left lamp towards the left, the middle evenly, the right to the right.
    const LampRect l = GrownLampRect(0, 0, 1500), m = GrownLampRect(0, 1, 1500), r = GrownLampRect(0, 2, 1500);
    EXPECT_EQ(l.w, 36);
    EXPECT_EQ(l.x + l.w, 220 + 24);
    EXPECT_EQ(m.x, 258 - 6);
    EXPECT_EQ(r.x, 296);
    EXPECT_EQ(GrownLampRect(1, 2, 1000).x, 780);
}

// ---- the closing ---------------------------------------------------------------------------

TEST(DuelClosing, LoserSepiaKnockdownResultAndMusic) {
    struct Row {
        int32_t a, b, sepia, knockdown, picture, segment;
        bool silence;
    };
    const int32_t pair = GetDuelistPairIndex(true, 0, true, 0);  // 464-467
    const Row rows[] = {{230, -30, 1, 17, 466, 18, true},   // side A won, B knocked down
                        {-10, 210, 0, 16, 465, 19, false},  // side B won, A knocked down
                        {120, 80, 1, -1, 466, 18, true},    // won on life
                        {100, 100, -1, -1, 467, 20, false}};  // a draw
    for (const Row& r : rows) {
        const DuelClosing c = MakeDuelClosing(r.a, r.b, pair);
        EXPECT_EQ(c.sepiaRole, r.sepia);
        EXPECT_EQ(c.knockdownSegment, r.knockdown);
        EXPECT_EQ(c.resultPicture, r.picture);
        EXPECT_EQ(c.resultSegment, r.segment);
        EXPECT_EQ(c.silenceMusic, r.silence);
    }
    EXPECT_EQ(MakeDuelClosing(150, 50, -1).resultPicture, -1);
    EXPECT_EQ(kClosingStillMs, 5000u);
}

}  // namespace
