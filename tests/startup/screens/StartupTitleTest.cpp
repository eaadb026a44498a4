// The title screen: the prompt's blinking, the slide after a click (and not twice), a slow
// frame, both endings, and the idle timeout counted once per multiple of 1000 ticks.
#include "startup/screens/StartupTitle.h"
#include "tests/startup/screens/StartupScreensHarness.h"
#include "ui/widgets/ModalWait.h"

namespace {

DialogCreateRecord TitleRecord(int32_t w, int32_t h) {
    DialogCreateRecord r;
    r.priority = 16;
    r.width = w;
    r.height = h;
    r.clientId = 0x10000;
    r.screenId = -1;
    return r;
}

using TitleTest = startup_test::StartupScreenFixture<1024, 576>;
using LargeTitleTest = startup_test::StartupScreenFixture<1920, 1200>;

TEST(TitlePrompt, TheAlphaOfItsCycle) {
    // Up from 0 to 128 over 30 frames, held for 60, down over 30 (truncated).
    const struct {
        int32_t frame, alpha;
    } cases[] = {{0, 0},   {1, 4},    {15, 64},  {29, 123}, {30, 128}, {60, 128}, {89, 128},
                 {90, 128}, {105, 64}, {119, 5}, {120, 0},  {135, 64}, {239, 5}};
    for (const auto& c : cases) EXPECT_EQ(TitlePromptAlpha(c.frame), c.alpha) << "frame " << c.frame;
}

TEST_F(TitleTest, ThePromptBlinksOverOneHundredAndTwentyFrames) {
    CStartupTitleDialog d;
    d.SetUp(TitleRecord(kW, kH));
    d.Open();
    const CVexorSprite& prompt = d.View().PartSprite(CStartupTitleView::kPrompt);
    int rising = 0, held = 0, falling = 0;
    int32_t last = -1;
    for (int f = 0; f < 120; ++f) {
        Step();
        const int32_t a = prompt.Alpha();
        EXPECT_EQ(a, TitlePromptAlpha(f)) << "frame " << f;
        if (last >= 0) {
            if (a > last) ++rising;
            else if (a == last && a == 128) ++held;
            else if (a < last) ++falling;
        }
        last = a;
    }
    // Frames 1-30 rise to 128, 31-90 hold it, 91-119 fall.
    EXPECT_EQ(rising, 30);
    EXPECT_EQ(held, 60);
    EXPECT_EQ(falling, 29);
    EXPECT_EQ(d.View().GetState(), CStartupTitleView::kWaiting);
    d.Close();
}

TEST_F(TitleTest, AClickSlidesOnceAndASecondClickDoesNotRestartIt) {
    CStartupTitleDialog d;
    d.SetUp(TitleRecord(kW, kH));
    d.Open();
    Step(3);
    ClearSounds();
    ClickAt({500, 300});
    EXPECT_EQ(d.View().GetState(), CStartupTitleView::kSliding);
    ASSERT_EQ(Sounds().size(), 1u);
    EXPECT_EQ(Sounds()[0], 0);
    Step(20);
    const int32_t shown = d.View().ShownOffset();
    EXPECT_GT(shown, 0);
    ClickAt({500, 300});
    ClickAt({500, 300}, platform::MouseButton::Right);
    EXPECT_EQ(Sounds().size(), 1u) << "no second press start";
    EXPECT_GE(d.View().ShownOffset(), shown) << "the slide goes on";
    // The whole slide takes 1250 ms; the logo, prompt and bottom line are gone long before.
    Step(90);
    EXPECT_GE(d.View().GetState(), CStartupTitleView::kFading);
    EXPECT_EQ(d.View().ShownOffset(), d.View().SlideDistance());
    d.Close();
}

TEST_F(LargeTitleTest, ASlowFrameReachesTheWholeDistanceAtOnce) {
    CStartupTitleDialog d;
    d.SetUp(TitleRecord(kW, kH));
    d.Open();
    EXPECT_EQ(d.View().SlideDistance(), 1320) << "1200 x 1320 / 1200 below the frame's top";
    ClickAt({900, 600});  // the click's frame records the slide's start time
    Step();               // a frame that only counts
    EXPECT_EQ(d.View().ShownOffset(), 0);
    platform::AdvanceVirtualClock(1250);
    Step();
    EXPECT_EQ(d.View().ShownOffset(), 1320);
    EXPECT_EQ(d.View().GetState(), CStartupTitleView::kFading);
    d.Close();
}

TEST_F(TitleTest, BothEndingsGiveOneAndTheIdleCountTellsThemApart) {
    // Pressed: the slide and the fade end the dialog with result 1.
    CStartupTitleDialog pressed;
    pressed.SetUp(TitleRecord(kW, kH));
    ClickIn(100, 500, 300);
    EXPECT_EQ(pressed.DoModal(nullptr), 1);
    EXPECT_FALSE(pressed.EndedByTimeout());
    EXPECT_EQ(pressed.IdlePeriods(), 1) << "the first update finds the tick counter at 0";
    EXPECT_EQ(pressed.View().GetState(), CStartupTitleView::kDone);

    // Left alone: the 30th multiple of 1000 timer ticks ends it with result 1 too.
    CStartupTitleDialog idle;
    idle.SetUp(TitleRecord(kW, kH));
    idle.Open();
    ResetModalState();
    for (uint32_t tick = 0; tick <= 29000; ++tick) {
        // Frames that pass no timer tick update the dialog again at the same count.
        if (tick % 1000 == 0)
            for (int again = 0; again < 3; ++again) idle.Update();
        if (tick < 29000) {
            EXPECT_LT(idle.IdlePeriods(), 30) << tick;
        }
        idle.OnTimer(kTitleTimerId, 1);
    }
    EXPECT_EQ(idle.IdlePeriods(), 30);
    EXPECT_TRUE(idle.EndedByTimeout());
    EXPECT_EQ(idle.Result(), 1);
    EXPECT_EQ(ModalAbort, 1) << "the modal wait ends";
    EXPECT_EQ(Sounds().back(), 3);
    idle.Close();
    ResetModalState();
}

TEST_F(TitleTest, TheTitleShowsNoBarsOrButtonsAndHoldsItsSetsWhileOpen) {
    CStartupTitleDialog d;
    d.SetUp(TitleRecord(kW, kH));
    d.Open();
    Step(2);
    EXPECT_FALSE(d.TopBar().IsVisible());
    EXPECT_FALSE(d.BottomBar().IsVisible());
    if (CVexorNarButton* help = d.StandardButton(CStartupBaseDialog::kHelp)) {
        EXPECT_FALSE(help->IsShown());
    }
    for (int32_t set : {83, 46, 88, kStartupPictureSet}) EXPECT_GE(GetImageSetRefCount(set), 1) << set;
    // The logo stands at ((W - 652) / 2, (H - 384) x 39 / 100), the prompt between it and the
    // bottom line.
    EXPECT_EQ(d.View().PartSprite(CStartupTitleView::kLogo).Rect().x, (kW - 652) / 2);
    EXPECT_EQ(d.View().PartSprite(CStartupTitleView::kLogo).Rect().y, (kH - 384) * 39 / 100);
    EXPECT_TRUE(startup_test::ShowsImage(Pixel(kW / 2, (kH - 384) * 39 / 100 + 10), kTitleLogoImage));
    d.Close();
    for (int32_t set : {83, 46, 88, kStartupPictureSet}) EXPECT_EQ(GetImageSetRefCount(set), 0) << set;
}

}  // namespace
