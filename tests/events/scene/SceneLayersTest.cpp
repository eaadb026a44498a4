// The portrait and picture layers of the event scene: layout places, step timing and
// speed, toning, fade-outs and the rules for steps that arrive behind them.
#include <gtest/gtest.h>

#include "events/scene/PictureLayer.h"
#include "events/scene/PortraitLayer.h"
#include "events/scene/SceneSteps.h"

namespace {

TEST(SceneSteps, ProgressIsTheSquareOfTheElapsedFraction) {
    EXPECT_FLOAT_EQ(StepProgress(0.0f, 400), 0.0f);
    EXPECT_FLOAT_EQ(StepProgress(200.0f, 400), 0.25f);
    EXPECT_FLOAT_EQ(StepProgress(300.0f, 400), 0.5625f);
    EXPECT_FLOAT_EQ(StepProgress(900.0f, 400), 1.0f);  // held at the end
    EXPECT_FLOAT_EQ(StepProgress(0.0f, 0), 1.0f);      // no duration: done at once
    EXPECT_FLOAT_EQ(StepProgress(5.0f, -3), 1.0f);
}

TEST(SceneSteps, SpeedFactors) {
    EXPECT_FLOAT_EQ(PortraitSpeed(0, false), 1.0f);
    EXPECT_FLOAT_EQ(PortraitSpeed(3, false), 4.0f);
    EXPECT_FLOAT_EQ(PortraitSpeed(0, true), 3.0f);  // max(0, 0 + 2)
    EXPECT_FLOAT_EQ(PortraitSpeed(1, true), 4.0f);  // max(2, 3)
    EXPECT_FLOAT_EQ(PortraitSpeed(3, true), 7.0f);  // max(6, 5)
    EXPECT_FLOAT_EQ(PictureSpeed(false), 1.0f);
    EXPECT_FLOAT_EQ(PictureSpeed(true), 3.0f);
}

struct LayoutCase {
    int32_t layout;
    int slot;
    bool speaker;
    int32_t w, h;
    float x, y, scale;
};

TEST(PortraitLayout, PlacesOfEveryLayoutAtBothDisplaySizes) {
    // 1024 x 576: centre 512, base line 288 - 16 = 272. 1920 x 1200: centre 960, base 600 - 32 = 568.
    const LayoutCase cases[] = {
        {0, 0, true, 1024, 576, 512, 256, 1.0f},   {0, 1, false, 1024, 576, 512, 256, 0.8f},
        {0, 2, true, 1024, 576, 512, 256, 1.0f},   {1, 1, true, 1024, 576, 512, 256, 1.0f},
        {1, 1, false, 1024, 576, 212, 286, 0.8f},  {1, 2, false, 1024, 576, 812, 286, 0.8f},
        {1, 0, false, 1024, 576, 512, 286, 0.8f},  {2, 1, true, 1024, 576, 332, 256, 1.0f},
        {2, 2, true, 1024, 576, 692, 256, 1.0f},   {2, 2, false, 1024, 576, 812, 286, 0.8f},
        {3, 1, true, 1024, 576, 212, 256, 1.0f},   {3, 2, false, 1024, 576, 812, 286, 0.8f},
        {4, 2, true, 1024, 576, 512, 256, 1.0f},   {4, 1, false, 1024, 576, 332, 286, 0.8f},
        {5, 1, true, 1024, 576, 332, 256, 1.0f},   {5, 2, false, 1024, 576, 692, 286, 0.8f},
        {0, 1, true, 1920, 1200, 960, 552, 1.0f},  {1, 2, false, 1920, 1200, 1260, 582, 0.8f},
        {2, 1, true, 1920, 1200, 780, 552, 1.0f},  {3, 2, true, 1920, 1200, 1260, 552, 1.0f},
        {4, 1, false, 1920, 1200, 780, 582, 0.8f}, {5, 2, true, 1920, 1200, 1140, 552, 1.0f},
        {-7, 2, false, 1920, 1200, 960, 552, 0.8f}, {100, 1, true, 1920, 1200, 960, 552, 1.0f},
    };
    for (const LayoutCase& c : cases) {
        const SceneState s = ComputePortraitLayout(c.layout, c.slot, c.speaker, c.w, c.h);
        EXPECT_FLOAT_EQ(s.x, c.x) << "layout " << c.layout << " slot " << c.slot << " speaker " << c.speaker << " " << c.w;
        EXPECT_FLOAT_EQ(s.y, c.y) << "layout " << c.layout << " slot " << c.slot << " speaker " << c.speaker << " " << c.w;
        EXPECT_FLOAT_EQ(s.scale, c.scale) << "layout " << c.layout << " slot " << c.slot;
        EXPECT_EQ(s.alpha, 255);
    }
}

// Runs frames of 16 ms until the layer is idle; returns the frames it took.
int RunIdle(PortraitLayer& l, bool ff = false, int limit = 1000) {
    int n = 0;
    while (l.IsPortraitLayerBusy() && n < limit) {
        l.Step(16.0f, ff);
        ++n;
    }
    return n;
}

TEST(PortraitLayer, PinnedPortraitKeepsItsBrightnessWhenAnotherSpeaks) {
    PortraitLayer l(1024, 576);
    l.layout = 2;
    l.ShowPortrait(10, 1);
    l.ShowPortrait(11, 2);
    l.MovePortrait(10, 1, 1);  // at once, as speaker: darkness 0
    l.MovePortrait(11, 2, 0);  // at once, as listener: darkness 21
    l.PinPortrait(10, true);
    l.LightSpeaker(11);
    RunIdle(l);
    EXPECT_EQ(l.Slot(1).present.darkness, 0);  // pinned: unchanged although not speaking
    EXPECT_EQ(l.Slot(2).present.darkness, 0);  // the new speaker is lit
    EXPECT_FLOAT_EQ(l.Slot(2).present.x, 692.0f);
    l.LightSpeaker(10);
    RunIdle(l);
    EXPECT_EQ(l.Slot(1).present.darkness, 0);
    EXPECT_EQ(l.Slot(2).present.darkness, kListenerDarkness);
    EXPECT_FLOAT_EQ(l.Slot(2).present.x, 812.0f);  // back to the listener place
}

TEST(PortraitLayer, TheLatestSpeakerLiesOnTop) {
    PortraitLayer l(1024, 576);
    l.layout = 2;
    l.ShowPortrait(10, 1);
    l.ShowPortrait(11, 2);
    l.LightSpeaker(10);
    RunIdle(l);
    l.LightSpeaker(11);
    RunIdle(l);
    EXPECT_GT(l.Slot(2).present.priority, kPortraitPriority);
    EXPECT_EQ(l.Slot(1).present.priority, kPortraitPriority);
}

TEST(PortraitLayer, QueuedMovesSpeedUpTheStepInProgress) {
    struct Case {
        int queuedBehind;
        bool ff;
        float elapsedAfterOneFrame;
    };
    const Case cases[] = {{0, false, 16.0f}, {3, false, 64.0f}, {0, true, 48.0f}};
    for (const Case& c : cases) {
        PortraitLayer l(1024, 576);
        l.ShowPortrait(10, 0);
        l.MovePortrait(10, 0, 4, 1000);  // to speaker, in progress after the first frame
        l.Step(0.0f, false);
        for (int i = 0; i < c.queuedBehind; ++i) l.MovePortrait(10, 0, i % 2 ? 4 : 7, 1000);
        EXPECT_EQ(l.Slot(0).CountPendingMoves(), c.queuedBehind);
        l.Step(16.0f, c.ff);
        EXPECT_FLOAT_EQ(l.Slot(0).Elapsed(), c.elapsedAfterOneFrame) << c.queuedBehind << " " << c.ff;
    }
}

TEST(PortraitLayer, AStepBehindAFadeOutIsDroppedAndTheSlotEndsCleared) {
    PortraitLayer l(1024, 576);
    l.ShowPortrait(10, 0);
    l.MovePortrait(10, 0, 3);
    l.Step(16.0f, false);
    l.RemovePortrait(10, 400);
    l.MovePortrait(10, 0, 4);   // behind the fade-out: dropped
    l.ShakePortrait(10, 2);     // dropped
    l.LightSpeaker(10);         // passes the slot by
    EXPECT_EQ(l.Slot(0).CountPendingMoves(), 0);
    RunIdle(l);
    EXPECT_FALSE(l.Slot(0).inUse);
    EXPECT_EQ(l.FindOfficer(10), -1);
    EXPECT_FALSE(l.Shown(0));
    // Showing him again starts a new slot life.
    l.ShowPortrait(10, 0);
    l.MovePortrait(10, 0, 3);
    RunIdle(l);
    EXPECT_TRUE(l.Slot(0).inUse);
    EXPECT_EQ(l.Slot(0).present.alpha, 255);
}

TEST(PortraitLayer, FadeInFromAlphaZeroAtTheSpeakerPlace) {
    PortraitLayer l(1920, 1200);
    l.layout = 3;
    l.ShowPortrait(7, 2);
    EXPECT_FALSE(l.Shown(2));
    l.MovePortrait(7, 2, 3, 400);
    EXPECT_EQ(l.Slot(2).present.alpha, 0);
    l.Step(0.0f, false);      // starts
    l.Step(200.0f, false);    // half time: a quarter of the way
    EXPECT_NEAR(l.Slot(2).present.alpha, 63, 1);
    l.Step(200.0f, false);
    EXPECT_EQ(l.Slot(2).present.alpha, 255);
    EXPECT_FLOAT_EQ(l.Slot(2).present.x, 1260.0f);
    EXPECT_FALSE(l.IsPortraitLayerBusy());
}

TEST(PortraitLayer, MovingToAnotherSlotKeepsTheLookAndClearsTheOldSlot) {
    PortraitLayer l(1024, 576);
    l.layout = 2;
    l.ShowPortrait(10, 1);
    l.ShowPortrait(11, 2);
    l.MovePortrait(10, 1, 1);
    const SceneState before = l.Slot(1).present;
    l.MovePortrait(10, 2, 7, 400);  // into the right slot, as listener there
    EXPECT_FALSE(l.Slot(1).inUse);
    EXPECT_EQ(l.Slot(2).subject, 10);
    EXPECT_EQ(l.FindOfficer(11), -1);  // the officer who stood there is gone
    EXPECT_FLOAT_EQ(l.Slot(2).present.x, before.x);
    RunIdle(l);
    EXPECT_FLOAT_EQ(l.Slot(2).present.x, 812.0f);
}

TEST(PortraitLayer, ShakeComesBackAndZeroRepetitionsCountOnce) {
    PortraitLayer l(1024, 576);
    l.ShowPortrait(10, 0);
    l.MovePortrait(10, 0, 1);
    const float x0 = l.Slot(0).present.x;
    l.ShakePortrait(10, 0, 160);
    float farthest = 0.0f;
    int frames = 0;
    while (l.IsPortraitLayerBusy() && frames < 100) {
        l.Step(16.0f, false);
        farthest = std::max(farthest, l.Slot(0).present.x - x0);
        ++frames;
    }
    EXPECT_EQ(frames, 10);  // one repetition of 160 ms
    EXPECT_GT(farthest, 20.0f);
    EXPECT_LE(farthest, 32.0f);  // at most 2 x 16
    EXPECT_FLOAT_EQ(l.Slot(0).present.x, x0);
}

TEST(PortraitLayer, StopEndsAShakeAtOnceOrEmptiesTheQueue) {
    PortraitLayer l(1024, 576);
    l.ShowPortrait(10, 0);
    l.MovePortrait(10, 0, 1);
    const float x0 = l.Slot(0).present.x;
    l.ShakePortrait(10, 5, 400);
    l.Step(16.0f, false);
    l.Step(16.0f, false);
    l.StopPortraitMotion(10);
    EXPECT_FLOAT_EQ(l.Slot(0).present.x, x0);
    EXPECT_FALSE(l.IsPortraitLayerBusy());
    // Without a shake: the queue empties, the step in progress runs to its end.
    l.MovePortrait(10, 0, 12, 400);
    l.Step(16.0f, false);
    l.MovePortrait(10, 0, 4, 400);
    l.StopPortraitMotion(10);
    EXPECT_EQ(l.Slot(0).CountPendingMoves(), 0);
    EXPECT_EQ(l.Slot(0).KindInProgress(), kStepMove);
    RunIdle(l);
    EXPECT_FLOAT_EQ(l.Slot(0).present.x, 512.0f - kPortraitSlideDistance);
    EXPECT_EQ(l.Slot(0).present.alpha, 0);
    EXPECT_TRUE(l.Slot(0).inUse);  // moved out, but still in its slot
}

TEST(PortraitLayer, UnknownOfficersAndSlotsDoNothing) {
    PortraitLayer l(1024, 576);
    l.ShowPortrait(10, 3);
    l.ShowPortrait(10, -1);
    l.ShowPortrait(-1, 0);
    l.MovePortrait(99, 0, 3);
    l.RemovePortrait(99);
    l.ShakePortrait(99, 3);
    l.PinPortrait(99, true);
    for (int i = 0; i < kPortraitSlots; ++i) EXPECT_FALSE(l.Slot(i).inUse);
    EXPECT_FALSE(l.IsPortraitLayerBusy());
}

// A picture shown by the layer: a loader that succeeds or fails.
std::function<bool()> Loads(bool ok) {
    return [ok] { return ok; };
}

TEST(PictureLayer, GreyThenSepiaToning) {
    PictureLayer l(1024, 576);
    l.ShowPicture(0, 60, 0, 0, 800, Loads(true));
    for (int i = 0; i < 60; ++i) l.Step(16.0f, false);
    ASSERT_EQ(l.Slot(0).present.alpha, 255);
    l.ShowPicture(0, 60, 0, kToneGreyKind, 400, nullptr);
    l.Step(0.0f, false);
    l.Step(200.0f, false);
    EXPECT_NEAR(l.Slot(0).present.grey, 63, 1);  // the square of half the time
    EXPECT_EQ(l.Slot(0).present.sepia, 0);
    l.Step(200.0f, false);
    EXPECT_EQ(l.Slot(0).present.grey, 255);
    l.ShowPicture(0, 60, 0, kToneSepiaKind, 400, nullptr);
    for (int i = 0; i < 30; ++i) l.Step(16.0f, false);
    EXPECT_EQ(l.Slot(0).present.grey, 255);  // kept
    EXPECT_EQ(l.Slot(0).present.sepia, 255);
    EXPECT_FLOAT_EQ(l.Slot(0).present.x, 512.0f);
}

TEST(PictureLayer, PlacementsAndAPictureThatFailsToLoad) {
    PictureLayer l(1920, 1200);
    l.ShowPicture(1, 61, 1, 0, -1, Loads(true));
    l.ShowPicture(2, 62, 2, 0, -1, Loads(false));
    EXPECT_FLOAT_EQ(l.Slot(1).present.x, 960.0f - 150.0f);
    EXPECT_FLOAT_EQ(l.Slot(2).present.x, 960.0f + 150.0f);
    EXPECT_TRUE(l.Slot(2).inUse);      // kept, invisible
    EXPECT_FALSE(l.Slot(2).HasWork()); // nothing queued
    EXPECT_EQ(l.Slot(2).present.alpha, 0);
    // A slot in use takes no other picture.
    l.ShowPicture(2, 63, 0, 0, -1, Loads(true));
    EXPECT_EQ(l.Slot(2).subject, 62);
    l.HidePicture(2, 100);
    for (int i = 0; i < 60; ++i) l.Step(16.0f, false);
    EXPECT_FALSE(l.Slot(2).inUse);
    EXPECT_EQ(l.Slot(1).present.alpha, 255);
}

TEST(PictureLayer, OfficerPicturesDoNotCountAsShownPictures) {
    PictureLayer l(1024, 576);
    l.ShowPicture(0, 140, 0, 0, -1, Loads(true));  // an officer picture
    EXPECT_EQ(l.CountShownPictures(), 0);
    l.ShowPicture(4, 171, 0, 0, -1, Loads(true));  // 171-180 lie in the officer pictures' range
    EXPECT_EQ(l.CountShownPictures(), 0);
    l.ShowPicture(1, 60, 0, 0, -1, Loads(true));   // an illustration
    l.ShowItemPicture(2, 0, Loads(true));
    l.ShowItemPicture(3, 0, Loads(false));           // no such item: nothing
    EXPECT_EQ(l.CountShownPictures(), 2);
    EXPECT_FALSE(l.Slot(3).inUse);
    l.ShowPicture(5, 60, 0, 0, -1, Loads(true));  // no slot 5
    EXPECT_EQ(l.CountShownPictures(), 2);
}

TEST(PictureLayer, FastForwardRunsPicturesThreeTimesAsFast) {
    PictureLayer l(1024, 576);
    l.ShowPicture(0, 60, 0, 0, 800, Loads(true));
    l.Step(16.0f, true);
    EXPECT_FLOAT_EQ(l.Slot(0).Elapsed(), 48.0f);
}

TEST(PictureLayer, AFullQueueCompletesTheStepInProgress) {
    PictureLayer l(1024, 576);
    l.ShowPicture(0, 60, 0, 0, 800, Loads(true));
    l.Step(16.0f, false);  // the fade-in runs
    for (int i = 0; i < 4; ++i) l.ShowPicture(0, 60, 0, i % 2 ? kToneSepiaKind : kToneGreyKind, 400, nullptr);
    EXPECT_LT(l.Slot(0).present.alpha, 255);
    l.ShowPicture(0, 60, 0, kToneGreyKind, 400, nullptr);  // a sixth: the fade-in completes now
    EXPECT_EQ(l.Slot(0).present.alpha, 255);
    // A fade-out at the end of a full queue is final: nothing more gets in.
    PictureLayer m(1024, 576);
    m.ShowPicture(0, 60, 0, 0, 800, Loads(true));
    m.Step(16.0f, false);
    m.HidePicture(0, 100);
    m.ShowPicture(0, 60, 0, kToneGreyKind, 400, nullptr);
    for (int i = 0; i < 100; ++i) m.Step(16.0f, false);
    EXPECT_FALSE(m.Slot(0).inUse);
    EXPECT_EQ(m.Slot(0).present.grey, 0);
}

}  // namespace
