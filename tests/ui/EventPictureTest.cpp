// Event pictures and the loading view on the virtual clock: timings of the fade and
// wait sequence, clicks, missing pictures, the loading animation's cycle, keyframes and
// its darkening nested inside another effect.
#include <span>

#include "graphics/Surface.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tests/ui/WidgetHarness.h"
#include "ui/widgets/pictures/EventPicture.h"
#include "ui/widgets/LoadingView.h"

namespace {

class EventPictureTest : public WidgetHarness {
protected:
    EventPictureTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        // Picture kind 0 is smaller than the display, kind 1 larger: each at its own size.
        const restools::Image small = SolidPicture(400, 300, 0xFFC03020u);
        const restools::Image large = SolidPicture(1200, 700, 0xFF2030C0u);
        images.AddResource(1358, restools::BuildTextureContainer(std::span<const restools::Image>(&small, 1)));
        images.AddResource(1359, restools::BuildTextureContainer(std::span<const restools::Image>(&large, 1)));
        std::vector<restools::Image> loading = {SolidPicture(280, 80, 0xFF808080u), SolidPicture(280, 80, 0xFF404040u),
                                                SolidPicture(960, 188, 0x00000000u), SolidPicture(8, 8, 0),
                                                SolidPicture(584, 92, 0xFFFFFFFFu)};
        images.AddSet(89, 1320, std::move(loading));
        EXPECT_TRUE(images.Start());
        display_.SetTopView(&root);
    }
    CView root;
    WidgetImageFolder images;
};

TEST_F(EventPictureTest, KindTenShowsNothing) {
    EventPicture p;
    const uint32_t start = Now();
    ShowEventPicture(10, p);
    ShowEventPicture(-1, p);
    EXPECT_EQ(Now(), start);
    EXPECT_FALSE(p.Shown());
    EXPECT_EQ(EventPictureResource(9), 1556);
    EXPECT_EQ(EventPictureResource(6), 1356);
}

TEST_F(EventPictureTest, WithoutInputThePictureStaysTwoAndAHalfSeconds) {
    EventPicture p;
    // Watch the picture's colour multiplier at every frame: the fade-out starts when
    // its alpha drops below 64 again.
    static uint32_t fadeOutAt = 0;
    static EventPicture* watched = nullptr;
    static uint32_t shownAt = 0;
    fadeOutAt = 0;
    shownAt = 0;
    watched = &p;
    SetFrameSlot(
        FrameSlot::Sound,
        [](void*, uint32_t) {
            platform::AdvanceVirtualClock(kFrameMs);
            if (!watched || !watched->Shown()) return;
            const uint32_t a = watched->sprite.Colour() >> 24;
            if (a == 64 && shownAt == 0) shownAt = platform::NowMs();
            if (a < 64 && shownAt != 0 && fadeOutAt == 0) fadeOutAt = platform::NowMs();
        },
        nullptr);
    const uint32_t start = Now();
    ShowEventPicture(0, p);
    ASSERT_NE(fadeOutAt, 0u);
    EXPECT_GE(fadeOutAt - start, 2500u);
    // Frames end each phase a little late: the fade-in's last frame, the one frame after
    // it, the wait's 1 ms rests and the fade-out's first unchanged frame.
    EXPECT_LE(fadeOutAt - start, 2500u + 5 * kFrameMs);
    EXPECT_FALSE(p.Shown());
    watched = nullptr;
}

TEST_F(EventPictureTest, AClickEndsTheWait) {
    EventPicture p;
    ClickIn(1000, 100, 100, 200);
    const uint32_t start = Now();
    ShowEventPicture(1, p);
    // 1000 ms to the press, the release 200 ms later, then the 500 ms fade-out.
    EXPECT_GE(Now() - start, 1700u);
    EXPECT_LE(Now() - start, 1700u + 3 * kFrameMs);
}

TEST_F(EventPictureTest, EachPictureIsCentredAtItsOwnSize) {
    EventPicture p;
    ASSERT_TRUE(FadeInEventPicture(0, p));
    EXPECT_TRUE(PixelIs((kW - 400) / 2 + 2, (kH - 300) / 2 + 2, 0xFFC03020u));
    EXPECT_TRUE(PixelIs(kW / 2, kH / 2, 0xFFC03020u));
    ASSERT_TRUE(FadeInEventPicture(1, p));  // the first fades out, the second in
    EXPECT_EQ(p.sprite.CoveredRect().w, 1200);
    EXPECT_TRUE(PixelIs(2, 2, 0xFF2030C0u));
    FadeOutEventPicture(p);
    EXPECT_FALSE(p.Shown());
}

TEST_F(EventPictureTest, AMissingPictureDoesNotWait) {
    EventPicture p;
    const uint32_t start = Now();
    ShowEventPicture(5, p);
    EXPECT_EQ(Now(), start);
    EXPECT_FALSE(p.Shown());
}

TEST_F(EventPictureTest, ThePictureServiceShowsAndFades) {
    CWindowPictureService service;
    IPictureService* previous = SetPictureService(&service);
    FadeInEventPicture(0);
    EXPECT_TRUE(service.Picture().Shown());
    FadeOutEventPicture();
    EXPECT_FALSE(service.Picture().Shown());
    SetPictureService(previous);
}

TEST(LoadingViewFrames, TheCycleAndTheKeyframes) {
    EXPECT_EQ(LoadingFrameNumber(0), 0);
    EXPECT_EQ(LoadingFrameNumber(1000), 30);
    EXPECT_EQ(LoadingFrameNumber(3033), 90);
    EXPECT_EQ(LoadingFrameNumber(3034), 0);  // 91 frames a cycle
    EXPECT_EQ(LoadingFrameNumber(0xFFFFFFFFu), static_cast<int32_t>(0xFFFFFFFFull * 30 / 1000 % 91));
    struct Case {
        int32_t frame, emblem, glow;
    };
    const Case cases[] = {{0, 0, 0}, {40, 71, 64}, {43, 102, 64}, {57, 0, 13}};
    for (const Case& c : cases) {
        EXPECT_EQ(LoadingEmblemAlpha(c.frame), c.emblem) << c.frame;
        EXPECT_EQ(LoadingGlowAlpha(c.frame), c.glow) << c.frame;
    }
    EXPECT_EQ(LoadingSweepOffset(1), 0);
    EXPECT_EQ(LoadingSweepOffset(91), 772);
}

TEST_F(EventPictureTest, WithoutAnInstanceOnlyAFrameRuns) {
    ASSERT_EQ(GetLoadingView(), nullptr);
    const uint64_t frames = GetFrameCount();
    ShowLoadingView();
    StepLoadingView();
    HideLoadingView();
    EXPECT_EQ(GetFrameCount(), frames + 1);
    EXPECT_EQ(display_.CurrentScreen()->Effect(1).NestCount(), 0);
}

TEST_F(EventPictureTest, TheLoadingViewAnimatesAndNestsInAnotherEffect) {
    ASSERT_TRUE(CreateLoadingView());
    LoadLoadingViewImages();
    CVexorScreenEffect& effect = display_.CurrentScreen()->Effect(1);
    effect.Start(300, 10, 128, 0);  // someone's dimming
    ShowLoadingView();
    EXPECT_EQ(effect.NestCount(), 2);
    CViewLoading* v = GetLoadingView();
    EXPECT_TRUE(SamePoint(v->GetAbsolutePosition(), {kW - 747, kH - 164}));
    for (int i = 0; i < 70; ++i) StepLoadingView();  // 70 frames of 16 ms: past frame 33
    EXPECT_EQ(v->Frame(), LoadingFrameNumber(v->LastFrameTime() - v->StartTime()));
    EXPECT_GT(v->Frame(), 0);
    EXPECT_TRUE(PixelIs(kW - 747 + 340 + 10, kH - 164 + 2, 0xFF000000u));  // the black frame surface
    HideLoadingView();
    EXPECT_EQ(effect.NestCount(), 1) << "the other dimming stays";
    EXPECT_EQ(v->Sprite(), nullptr);
    effect.Stop(false, 0);
    DestroyLoadingView();
    EXPECT_EQ(GetLoadingView(), nullptr);
}

// A long step behind the loading view (a battle handed to the computer) goes on after the
// window was asked to close; from the frame that saw the close on, nothing is drawn.
TEST_F(EventPictureTest, TheLoadingViewDrawsNothingOnceTheWindowCloses) {
    ASSERT_TRUE(CreateLoadingView());
    LoadLoadingViewImages();
    ShowLoadingView();
    const uint64_t composed0 = display_.ComposedFrames(), presented0 = window_.PresentCount();
    for (int i = 0; i < 5; ++i) StepLoadingView();
    EXPECT_EQ(display_.ComposedFrames(), composed0 + 5) << "each step draws a frame while the window is open";
    EXPECT_EQ(window_.PresentCount(), presented0 + 5);
    window_.RequestClose();
    StepLoadingView();  // its frame takes the close request
    ASSERT_TRUE(IsQuitting());
    const uint64_t composed = display_.ComposedFrames(), presented = window_.PresentCount();
    for (int i = 0; i < 20; ++i) StepLoadingView();
    EXPECT_EQ(display_.ComposedFrames(), composed);
    EXPECT_EQ(window_.PresentCount(), presented);
    HideLoadingView();
    DestroyLoadingView();
}

}  // namespace
