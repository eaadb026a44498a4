#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tests/graphics/test_view_support.h"

namespace {

class ScreenEffectTest : public DisplayTest {
protected:
    CVexorScreenEffect& Fx(int i = 0) { return display_.CurrentScreen()->Effect(i); }
    int32_t LevelAfter(uint32_t ms) {
        Advance(ms);
        display_.UpdateScreenEffects();
        return Fx().Level();
    }
};

TEST_F(ScreenEffectTest, FadesLinearlyToTheTargetOverTheDuration) {
    Fx().Start(1000, 100, 200, 0);
    EXPECT_EQ(Fx().NestCount(), 1);
    EXPECT_EQ(Fx().Level(), 0);
    EXPECT_EQ(LevelAfter(250), 50);
    EXPECT_EQ(LevelAfter(250), 100);
    EXPECT_EQ(LevelAfter(499), 199);
    EXPECT_EQ(LevelAfter(1), 200);
    EXPECT_EQ(LevelAfter(5000), 200);
    // Its sprite sits in the screen at the effect's priority with the level as alpha.
    const CVexorSprite& s = Fx().Sprite();
    EXPECT_EQ(s.Screen(), display_.CurrentScreen());
    EXPECT_EQ(s.Priority(), 100);
    EXPECT_EQ(s.Alpha(), 200);
    EXPECT_TRUE(SameRect(s.Rect(), {0, 0, kW, kH}));
}

TEST_F(ScreenEffectTest, NestingNeedsOneStopPerStartAndFadesBackOverTheCallersDuration) {
    Fx().Start(100, 5, 178, 0);
    LevelAfter(100);
    Fx().Start(2000, 9, 255, 0);  // nests only: level, priority and target stay
    EXPECT_EQ(Fx().NestCount(), 2);
    EXPECT_EQ(Fx().TargetLevel(), 178);
    EXPECT_EQ(Fx().Priority(), 5);
    Fx().Stop(false, 500);
    EXPECT_EQ(Fx().NestCount(), 1);
    EXPECT_EQ(LevelAfter(300), 178);  // still held
    Fx().Stop(false, 400);
    EXPECT_EQ(Fx().NestCount(), 0);
    EXPECT_EQ(Fx().TargetLevel(), 0);
    EXPECT_EQ(LevelAfter(100), 178 - 178 * 100 / 400);
    EXPECT_EQ(LevelAfter(300), 0);
    EXPECT_EQ(Fx().Sprite().Screen(), nullptr);  // a clear effect leaves the screen
    Fx().Stop(false, 400);                       // never below 0
    EXPECT_EQ(Fx().NestCount(), 0);
}

TEST_F(ScreenEffectTest, ForcedStopUnwindsEveryNesting) {
    for (int i = 0; i < 3; ++i) Fx(2).Start(0, 1, 255, 0);
    EXPECT_EQ(Fx(2).NestCount(), 3);
    EXPECT_EQ(Fx(2).Level(), 255);  // zero duration: at once
    Fx(2).Stop(true, 0);
    EXPECT_EQ(Fx(2).NestCount(), 0);
    EXPECT_EQ(Fx(2).Level(), 0);
    // The four effects are independent.
    EXPECT_EQ(Fx(0).NestCount(), 0);
}

TEST_F(ScreenEffectTest, FadeBackReturnsToTheStartLevel) {
    Fx(1).Start(0, 1, 100, 0);  // from 0 to 100 at once
    Fx(1).Stop(false, 0);
    EXPECT_EQ(Fx(1).Level(), 0);
    // An effect started while another fade is at 60 returns to 60.
    Fx(1).Start(100, 1, 60, 0);
    Advance(100);
    display_.UpdateScreenEffects();
    Fx(1).Stop(false, 0);  // back to 0
    Fx(1).Start(0, 1, 60, 0);
    Fx(1).Stop(true, 0);
    Fx(1).Start(1000, 1, 255, 1);
    EXPECT_EQ(Fx(1).StartLevel(), 0);
    Advance(500);
    display_.UpdateScreenEffects();
    const int32_t mid = Fx(1).Level();
    Fx(1).Stop(false, 200);
    Fx(1).Start(100, 1, 255, 1);  // restarted during the fade-back: starts from where it is
    EXPECT_EQ(Fx(1).Level(), mid);
    EXPECT_EQ(Fx(1).TargetLevel(), 255);
    // ... and returns to the level the fade back was heading for, not to the middle.
    EXPECT_EQ(Fx(1).StartLevel(), 0);
    Fx(1).Stop(false, 0);
    EXPECT_EQ(Fx(1).Level(), 0);
}

}  // namespace
