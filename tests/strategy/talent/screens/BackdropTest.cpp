// The backdrop behind the talent screens and the darkening, by the virtual clock: the
// backdrop's place on both display sizes, its alpha stepping by 8 every 16 ms, the
// stand-in of a missing picture, the darkening taking the time asked, and every wait
// jumping to its end when the program quits.
#include "tests/strategy/talent/screens/TalentScreensWorld.h"

#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "strategy/talent/screens/TalentBackdrop.h"

namespace {

bool Same(const VxRect& a, const VxRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

class Backdrop : public TalentScreensWorld {
protected:
    explicit Backdrop(int32_t w = kW, int32_t h = kH) : TalentScreensWorld(w, h) {}
    CVexorScreenEffect& Effect() { return display_.CurrentScreen()->Effect(kTalentFadeEffect); }
};

class BackdropLarge : public Backdrop {
protected:
    BackdropLarge() : Backdrop(1920, 1200) {}
};

TEST_F(Backdrop, ThePictureIsScaledToANarrowDisplay) {
    VxRect src{}, dst{};
    GetBackdropRects(&src, &dst);
    EXPECT_TRUE(Same(src, VxRect{0, 0, 1280, 720}));
    EXPECT_TRUE(Same(dst, VxRect{0, 0, 1024, 576}));
}

TEST_F(BackdropLarge, ThePictureIsCentredOnAWideDisplay) {
    VxRect src{}, dst{};
    GetBackdropRects(&src, &dst);
    EXPECT_TRUE(Same(src, VxRect{0, 0, 1280, 720}));
    EXPECT_TRUE(Same(dst, VxRect{320, 240, 1280, 720}));
}

TEST_F(Backdrop, TheAlphaStepsByEightEvery16Ms) {
    const std::pair<uint32_t, int32_t> in[] = {{0, 0}, {15, 0}, {16, 8}, {160, 80}, {496, 248}, {512, 248}, {100000, 248}};
    for (auto [ms, a] : in) EXPECT_EQ(BackdropFadeInAlpha(ms), a) << ms;
    const std::pair<uint32_t, int32_t> out[] = {{0, 255}, {16, 247}, {480, 15}, {496, 7}, {512, 0}, {100000, 0}};
    for (auto [ms, a] : out) EXPECT_EQ(BackdropFadeOutAlpha(ms), a) << ms;
}

TEST_F(Backdrop, TheBackdropFadesInAndOutByTheClock) {
    CTalentBackdrop backdrop;
    const uint32_t start = Now();
    backdrop.Show(86);  // no picture of this number in the sample data: the plain panel
    const uint32_t in = Now() - start;
    EXPECT_GE(in, 496u);
    EXPECT_LE(in, 496u + 32u);
    ASSERT_TRUE(backdrop.IsShown());
    EXPECT_EQ(backdrop.Picture(), 86);
    EXPECT_EQ(backdrop.Sprite().Alpha(), 248);
    EXPECT_EQ(backdrop.Sprite().Screen(), display_.CurrentScreen());
    const uint32_t shownAt = Now();
    backdrop.Hide();
    const uint32_t out = Now() - shownAt;
    EXPECT_GE(out, 512u);
    EXPECT_LE(out, 512u + 32u);
    EXPECT_FALSE(backdrop.IsShown());
    EXPECT_EQ(backdrop.Sprite().Screen(), nullptr);
    // Hiding again does nothing and takes no frame.
    const uint32_t again = Now();
    backdrop.Hide();
    EXPECT_EQ(Now(), again);
}

TEST_F(Backdrop, TheDarkeningTakesTheTimeAsked) {
    const uint32_t start = Now();
    FadeTalentScreen(255, 300);
    EXPECT_EQ(Effect().Level(), 255);
    EXPECT_GE(Now() - start, 300u);
    EXPECT_LE(Now() - start, 300u + 48u);
    const uint32_t back = Now();
    FadeTalentScreen(0, 1000);
    EXPECT_EQ(Effect().Level(), 0);
    EXPECT_EQ(Effect().NestCount(), 0);
    EXPECT_GE(Now() - back, 1000u);
    EXPECT_LE(Now() - back, 1000u + 48u);
    // Bringing back a screen that is not dark takes no frame.
    const uint32_t idle = Now();
    FadeTalentScreen(0, 500);
    EXPECT_EQ(Now(), idle);
}

TEST_F(Backdrop, AQuittingProgramEndsEveryFadeAtOnce) {
    SetFrameBudget(2);
    const uint32_t start = Now();
    FadeTalentScreen(255, 5000);
    EXPECT_EQ(Effect().Level(), 255);
    CTalentBackdrop backdrop;
    backdrop.Show(104);
    EXPECT_EQ(backdrop.Sprite().Alpha(), 248);
    backdrop.Hide();
    EXPECT_FALSE(backdrop.IsShown());
    EXPECT_LT(Now() - start, 200u);
}

TEST_F(Backdrop, TheWindowInterfaceShowsTheBackdropItIsAsked) {
    window.FadeScreen(255, 300);
    window.ShowBackdrop(103);
    EXPECT_TRUE(window.Backdrop().IsShown());
    EXPECT_EQ(window.Backdrop().Picture(), 103);
    window.HideBackdrop();
    window.FadeScreen(0, 1000);
    EXPECT_FALSE(window.Backdrop().IsShown());
    EXPECT_EQ(Effect().Level(), 0);
}

}  // namespace
