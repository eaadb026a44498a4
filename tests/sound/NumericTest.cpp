/*
 * Checks the conversions from gain, pan, pitch and fades to mixer units against fixed tables, and
 * the random generator against a known sequence. The ramps keep state between calls, so the order
 * of their steps matters. LinearRamp is given absolute ticks, while CurvedRamp is given the time
 * passed since its last step.
 */
#include <gtest/gtest.h>

#include "sound/znsl/Numeric.h"

using namespace znsl;

// Volume is 2000 x log10(gain), limited to -10000..0: 0.5 gives -602, and gains of zero or less
// take the floor.
TEST(SoundNumeric, GainToVolumeTable) {
    const struct { double gain; int volume; } cases[] = {
        {0.00001, -10000}, {0.0, -10000}, {-1.0, -10000}, {1.0, 0}, {0.5, -602}, {2.0, 0}, {0.1, -2000}, {0.000011, -9917},
    };
    for (const auto& c : cases) EXPECT_EQ(GainToVolume(c.gain), c.volume) << c.gain;
}

TEST(SoundNumeric, PanTable) {
    const struct { double p; int pan; int atten; } cases[] = {
        {0.0, 0, -301}, {1.0, 10000, 0}, {-1.0, -10000, 0}, {2.0, 10000, 0}, {0.5, 765, -68}, {-0.5, -765, -68},
    };
    for (const auto& c : cases) {
        const PanValue v = PanToMixer(c.p);
        EXPECT_EQ(v.pan, c.pan) << c.p;
        EXPECT_EQ(v.attenuation, c.atten) << c.p;
    }
}

TEST(SoundNumeric, PitchTable) {
    // The factor is 4096 x 2^octaves, held between -2 and 1, so 3 gives the same as 1.
    const struct { double oct; int factor; } cases[] = {{0, 4096}, {3, 8192}, {1, 8192}, {-2, 1024}, {-5, 1024}, {0.5, 5792}};
    for (const auto& c : cases) EXPECT_EQ(PitchToFactor(c.oct), c.factor) << c.oct;
    EXPECT_EQ(ScaledRate(44100, 8192), 88200u);
    // 22050 x 1024 / 4096 = 5512.5, cut to 5512.
    EXPECT_EQ(ScaledRate(22050, 1024), 5512u);
}

TEST(SoundNumeric, LinearRampTakesStartAtFirstEvaluation) {
    LinearRamp r;
    r.Set(0.0f, 1.0f, 100);
    EXPECT_FLOAT_EQ(r.value, 0.0f);
    EXPECT_FALSE(r.Evaluate(500));  // start tick taken here
    EXPECT_TRUE(r.Evaluate(550));
    EXPECT_FLOAT_EQ(r.value, 0.5f);
    EXPECT_TRUE(r.Evaluate(600));
    EXPECT_FLOAT_EQ(r.value, 1.0f);
    EXPECT_FALSE(r.Running());
    LinearRamp same;
    same.Set(0.3f, 0.3f, 100);
    // Equal ends leave nothing to run, so the duration is dropped.
    EXPECT_EQ(same.duration, 0u);
    EXPECT_FLOAT_EQ(same.value, 0.3f);
}

TEST(SoundNumeric, LinearRampFreezeHoldsThePlace) {
    LinearRamp r;
    r.Set(1.0f, 0.0f, 1000);
    r.Evaluate(0);
    r.Evaluate(250);
    // A quarter of the way down the value is 0.75 with 750 ticks left. These become a new ramp
    // that takes its start at the next Evaluate, so the pause does not count.
    r.Freeze(250);
    EXPECT_FLOAT_EQ(r.from, 0.75f);
    EXPECT_EQ(r.duration, 750u);
    r.Evaluate(10000);  // restart after a long pause
    EXPECT_FLOAT_EQ(r.value, 0.75f);
    r.Evaluate(10375);
    EXPECT_NEAR(r.value, 0.375f, 1e-6);
}

TEST(SoundNumeric, CurvesAndCurvedRamp) {
    EXPECT_DOUBLE_EQ(FadeCurve(1, 0.25), 0.25);
    EXPECT_NEAR(FadeCurve(2, 0.5), 0.70710678, 1e-7);
    EXPECT_DOUBLE_EQ(FadeCurve(3, 0.5), 0.25);
    EXPECT_NEAR(FadeCurve(4, 0.25), 0.14644661, 1e-7);
    // An unknown curve number behaves as linear.
    EXPECT_DOUBLE_EQ(FadeCurve(9, 0.3), 0.3);
    CurvedRamp up;
    up.Set(0.0f, 1.0f, 100, 3);
    up.Step(50);
    EXPECT_FLOAT_EQ(up.value, 0.25f);
    CurvedRamp down;
    down.Set(1.0f, 0.0f, 100, 3);
    down.Step(50);  // end + curve(1 - x) x (start - end)
    EXPECT_FLOAT_EQ(down.value, 0.25f);
    // The steps add up to 110 of 100, so the value stops at the end and does not overshoot.
    down.Step(60);
    EXPECT_FLOAT_EQ(down.value, 0.0f);
    EXPECT_FALSE(down.Running());
}

TEST(SoundNumeric, RandomGeneratorSequence) {
    ZnslRandom r;
    EXPECT_EQ(r.Next(), 41);
    EXPECT_EQ(r.Next(), 18467);
    EXPECT_EQ(r.Next(), 6334);
    ZnslRandom a;
    EXPECT_EQ(a.Int(0, 9), 0);       // 41 / 32768 x 10
    EXPECT_EQ(a.Int(0, 9), 5);       // 18467
    // Third draw of this generator. The factor puts the largest draw, 32767, just below 1.
    EXPECT_NEAR(a.Fraction(), 6334 * 1.0000305 / 32768, 1e-12);
}
