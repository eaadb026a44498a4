// The tactic step's full cut-in and the secret plan's movie, run through the
// queue on a virtual clock over a recording battle and a recording
// presentation: the timeline's values, the poses read at chosen times, the
// sides, the closing with and without targets on the screen, click skips,
// teardown in the middle, failed builds; then the secret plan's sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/battle/DirectionKit.h"
#include "battle/directions/RecordingDirectionPresentation.h"
#include "battle/directions/StepTimelines.h"

namespace {

using namespace battle;
using namespace battle::timeline;
using namespace directionkit;

// ---- the timeline as pure functions ---------------------------------------------------

TEST(TacticTimeline, PortraitOffsetAtItsTurningPoints) {
    struct Row { int64_t t; int32_t offset; };
    // The offset is 0 before 150 ms, jumps to 100, gains 180 over the next 560 ms and 50 more over
    // the 2560 ms up to 3270, then holds. Fractions are cut: at 430, 100 + 280 * 180 / 560 = 190;
    // at 2000, 280 + 1290 * 50 / 2560 = 305.
    const Row rows[] = {{0, 0},     {149, 0},    {150, 100},  {430, 190},  {709, 279},
                        {710, 280}, {2000, 305}, {3269, 329}, {3270, 330}, {9000, 330}};
    for (const Row& r : rows) EXPECT_EQ(TacticPortraitOffset(r.t), r.offset) << "t " << r.t;
}

TEST(TacticTimeline, BandRectOpensAndCloses) {
    struct Row { int64_t t; bool opening; CutInRect rect; };
    // In every row the height is 448 - 2y, so the cut stays centred in the 448-row surface. At
    // 900, 70 of the 200 opening ms have passed: y is 219 - 219 * 70 / 200 = 143 and the height
    // 162. The last row asks for the closing shape before 3270 and gets the fully open band.
    const Row rows[] = {
        {0, true, {0, 219, 1280, 10}},     {830, true, {0, 219, 1280, 10}},  {900, true, {0, 143, 1280, 162}},
        {1030, true, {0, 0, 1280, 448}},   {2000, true, {0, 0, 1280, 448}},  {3270, false, {0, 0, 1280, 448}},
        {3330, false, {0, 110, 1280, 228}}, {3390, false, {0, 219, 1280, 10}}, {3490, false, {0, 224, 1280, 0}},
        {1000, false, {0, 0, 1280, 448}},
    };
    for (const Row& r : rows) {
        const CutInRect got = TacticBandRect(r.t, r.opening);
        EXPECT_EQ(got, r.rect) << "t " << r.t << (r.opening ? " opening" : " closing") << ": " << got.y << " " << got.h;
    }
}

TEST(TacticTimeline, TextAlphaFadesInBetween1030And1270) {
    struct Row { int64_t t; int32_t alpha; };
    // The alpha is (t - 1030) * 255 / 240 with the fraction cut: 120 ms in it is 127, and one
    // millisecond before the end 253, so full opacity is reached only at 1270 itself.
    const Row rows[] = {{0, 0}, {1029, 0}, {1030, 0}, {1031, 1}, {1150, 127}, {1269, 253}, {1270, 255}, {5000, 255}};
    for (const Row& r : rows) EXPECT_EQ(TacticTextAlpha(r.t), r.alpha) << "t " << r.t;
}

TEST(TacticTimeline, LightOffsetTakesTheSideAsItsSign) {
    struct Row { int64_t t; int32_t other; };
    // (18 (3390 - t)) mod 2560 - 1280 on the other side.
    const Row rows[] = {{0, 860}, {1030, 240}, {2000, 700}, {3390, -1280}, {3389, -1262}};
    // At 2000 the formula gives 18 * 1390 = 25020, which leaves 1980 after mod 2560, less 1280 is
    // 700. The player's side gets -700 from the same clock, so the light runs the opposite way
    // there.
    for (const Row& r : rows) {
        EXPECT_EQ(TacticLightOffset(r.t, false), r.other) << "t " << r.t;
        EXPECT_EQ(TacticLightOffset(r.t, true), -r.other) << "t " << r.t;
    }
}

TEST(TacticTimeline, SmallValuesOfTheFirstStates) {
    EXPECT_EQ(TacticPortraitAlpha(150), 0);
    // Half of the 280 ms fade: 140 * 255 / 280 = 127. The plate's fade has the same length and
    // starts at 430, just when the portrait's ends.
    EXPECT_EQ(TacticPortraitAlpha(290), 127);
    EXPECT_EQ(TacticPortraitAlpha(430), 255);
    EXPECT_EQ(TacticPortraitAlpha(100), 0);
    EXPECT_EQ(TacticPlateAlpha(430), 0);
    EXPECT_EQ(TacticPlateAlpha(710), 255);
    EXPECT_EQ(TacticPlateAlpha(2000), 255);
    // The closed band: at the right edge at 710, centred at 830, half-way at 770.
    EXPECT_EQ(TacticBandSlideX(710, 1280, 1280), 1280);
    EXPECT_EQ(TacticBandSlideX(770, 1280, 1280), 640);
    EXPECT_EQ(TacticBandSlideX(830, 1280, 1280), 0);
    // A screen narrower than the 1280-pixel surface gives a negative x: (1024 - 1280) / 2 = -128,
    // so the band overhangs both edges equally.
    EXPECT_EQ(TacticBandSlideX(830, 1024, 1280), -128);
    EXPECT_EQ(TacticBandSlideX(830, 1920, 1280), 320);
    EXPECT_EQ(TacticBandSlideX(710, 1920, 1280), 1920);
}

TEST(TacticTimeline, PicturesAndEffectsByCategory) {
    const int32_t effects[10] = {1, 1, 1, 3, 3, 28, 29, 1, 3, 30};
    for (int32_t k = 0; k < 10; ++k) {
        // Each category owns a pair of ids, the even one for the player's side: category 5 gives
        // 430 and 431, which the step tests below expect.
        EXPECT_EQ(TacticPictureId(k, true), 420 + 2 * k);
        EXPECT_EQ(TacticPictureId(k, false), 421 + 2 * k);
        EXPECT_EQ(TacticTargetEffectKind(k), effects[k]);
    }
    // Valid categories are 0 to 9. Anything outside yields -1, which the step must treat as having
    // no picture instead of passing it on as an id.
    for (int32_t k : {-1, 10, 15, -16}) {
        EXPECT_EQ(TacticPictureId(k, true), -1);
        EXPECT_EQ(TacticTargetEffectKind(k), -1);
    }
}

// ---- the step through the queue ---------------------------------------------------------

class TacticStepTest : public ::testing::Test {
protected:
    // Unit 1 uses tactic 12 of category 5 on units 2 and 3, one from each side, so a test can tell
    // effects drawn for one side from effects applied to both. The 40 comes back in the recorded
    // gauge line.
    void SetUp() override {
        target.quick = false;
        q.Connect(&target, &shown);
        ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
        target.manager = &q;
        FakeUnit user;
        user.player = true;
        user.tactic = TacticFacts{12, 40, 5};
        user.targets = {2, 3};
        user.army = 1;
        target.units[1] = user;
        target.units[2].player = true;
        target.units[3].player = false;
    }
    // Posts the tactic and runs its first tick (the build; the clock starts at 0).
    void Begin(int32_t unit = 1) {
        // The build tick's 16 ms are not counted by the step, so the fixture's clock is set to 0
        // after it and not to 16.
        q.PostBtlDirection(kDirTactic, unit, 0, 0);
        int32_t ms = 16;
        q.RunBtlDirectionQueue(&ms);
        clock = 0;
    }
    // Ticks of 10 ms until the step clock reads t.
    void RunTo(int64_t t) {
        // Stops early once the queue is idle, so the clock then reads the moment the step ended. A
        // time that is not a multiple of 10 is overshot to the next one.
        while (clock < t && q.IsBusy()) {
            int32_t ms = 10;
            q.RunBtlDirectionQueue(&ms);
            clock += 10;
        }
    }
    // The cast is unchecked and relies on the kDirTactic slot holding this step type.
    CBtlDirectionSenpou& Step() { return *static_cast<CBtlDirectionSenpou*>(q.Step(kDirTactic)); }
    // Unlike the banner fixture's lookup, a part that is not found raises no failure here; it
    // reads as a default part. Tests therefore check the handles before trusting a pose.
    const RecordingDirectionPresentation::Part& PartOf(CutInPart p) const {
        const RecordingDirectionPresentation::Part* part = shown.FindPart(p);
        static const RecordingDirectionPresentation::Part none{};
        return part ? *part : none;
    }
    CutInPose Pose(CutInPart p) const { return PartOf(p).pose; }
    // Milliseconds of ticks until the step ends (-1: still running after limit).
    int64_t RunToEnd(int64_t limit = 20000) {
        while (q.IsBusy() && clock < limit) RunTo(clock + 10);
        // -1 can match no expected end time, so a step that never finishes fails its test instead
        // of hanging it.
        return q.IsBusy() ? -1 : clock;
    }

    RecordingTarget target;
    RecordingDirectionPresentation shown;
    // Declared after the battle and the presentation it is connected to, so it is destroyed before
    // them and can still release its steps into them.
    CBtlDirectionManager q;
    // The test's own count of the step's time, advanced only in RunTo; ticks sent to the queue
    // directly would leave it behind.
    int64_t clock = 0;
};

TEST_F(TacticStepTest, TheBuildMakesEveryPartHiddenExceptTheClosedBand) {
    Begin();
    CBtlDirectionSenpou& s = Step();
    EXPECT_EQ(s.state, CBtlDirectionSenpou::kBuild);
    EXPECT_EQ(shown.layers, 1);
    EXPECT_EQ(shown.workSurfaceClaims, 1);
    ASSERT_NE(s.band, kNoCutInPart);
    ASSERT_NE(s.picture, kNoCutInPart);
    ASSERT_NE(s.portraitPart, kNoCutInPart);
    ASSERT_NE(s.platePart, kNoCutInPart);
    // Category 5 on the player's side: picture 430.
    EXPECT_EQ(PartOf(s.picture).desc.art, CutInArt::WorkPicture);
    EXPECT_EQ(PartOf(s.picture).desc.id, 430);
    EXPECT_FALSE(Pose(s.picture).shown);
    EXPECT_EQ(PartOf(s.band).desc.priority, 0x30000);
    EXPECT_EQ(PartOf(s.band).h, kTacticBandSurfaceH);
    ASSERT_NE(s.light, kNoCutInPart);
    EXPECT_EQ(PartOf(s.light).desc.set, 130);
    EXPECT_EQ(PartOf(s.light).desc.id, 1998);
    EXPECT_FALSE(Pose(s.light).shown);
    EXPECT_EQ(PartOf(s.platePart).desc.id, 2383);
    EXPECT_EQ(PartOf(s.portraitPart).desc.priority, 0x58000);
    EXPECT_FALSE(Pose(s.portraitPart).shown);
    EXPECT_FALSE(Pose(s.platePart).shown);
    // The band: a 10-pixel line at the right edge, centred vertically.
    const CutInPose band = Pose(s.band);
    EXPECT_TRUE(band.shown);
    // x equals the screen width, so the line is shown but still lies just outside the right edge;
    // it slides in from 710 ms on.
    EXPECT_EQ(band.x, 1280);
    EXPECT_EQ(band.y, (720 - 10) / 2);
    // The ten rows from 219 are the middle of the 448-row surface: 219 above, 10 shown, 219 below.
    EXPECT_EQ(band.src, (CutInRect{0, 219, 1280, 10}));
    EXPECT_EQ(band.h, 10);
    // The windows go, a frame is drawn, the screen dims, the start sound plays.
    EXPECT_EQ(shown.Of("windows"), std::vector<std::string>{"windows off"});
    EXPECT_EQ(shown.Of("screen effect"), std::vector<std::string>{"screen effect 2 150 128 0"});
    EXPECT_EQ(shown.Of("se "), std::vector<std::string>{"se 130"});
    EXPECT_EQ(shown.Of("preload"), std::vector<std::string>{"preload tacticVoice 1"});
}

TEST_F(TacticStepTest, PortraitPlateAndBandFollowTheClock) {
    shown.height = 720;
    Begin();
    CBtlDirectionSenpou& s = Step();
    // Before 150 ms nothing but the line shows.
    RunTo(140);
    EXPECT_FALSE(Pose(s.portraitPart).shown);
    RunTo(300);
    CutInPose p = Pose(s.portraitPart);
    EXPECT_TRUE(p.shown);
    // Worked out: alpha 150 * 255 / 280 = 136. The offset at 300 is 100 + 150 * 180 / 560 = 148,
    // so x is 460 - 148 = 312.
    EXPECT_EQ(p.alpha, (300 - 150) * 255 / 280);
    EXPECT_EQ(p.x, (1280 - 360) / 2 - TacticPortraitOffset(300));
    EXPECT_EQ(p.y, (720 - 512) / 2 - 38);
    RunTo(600);
    EXPECT_EQ(Pose(s.portraitPart).alpha, 255);
    EXPECT_EQ(Pose(s.platePart).alpha, (600 - 430) * 255 / 280);
    // The portrait and the plate move differently: the plate fades in at a fixed x, 154 on this
    // screen, while the portrait keeps drifting left.
    EXPECT_EQ(Pose(s.platePart).x, 1280 / 2 - 156 - 330);
    EXPECT_EQ(Pose(s.platePart).y, 720 / 2 + 125);
    // 244 is the offset at 600: 100 + 450 * 180 / 560, with the fraction cut.
    EXPECT_EQ(Pose(s.portraitPart).x, 460 - 244);
    RunTo(710);
    EXPECT_EQ(Pose(s.portraitPart).x, 460 - 280);
    EXPECT_EQ(Pose(s.platePart).alpha, 255);
    EXPECT_EQ(Pose(s.band).x, 1280);
    RunTo(770);
    EXPECT_EQ(Pose(s.band).x, 640);
    EXPECT_EQ(Pose(s.band).h, 10);
    RunTo(830);
    EXPECT_EQ(Pose(s.band).x, 0);
    EXPECT_EQ(Pose(s.band).src, TacticBandRect(830, true));
    // The portrait stops at the offset of the state's limit.
    RunTo(1000);
    EXPECT_EQ(Pose(s.band).src, TacticBandRect(1000, true));
    // The band's y on the screen is recomputed from the height of the cut, so it grows evenly up
    // and down from the middle line.
    EXPECT_EQ(Pose(s.band).y, (720 - TacticBandRect(1000, true).h) / 2);
    RunTo(1030);
    EXPECT_EQ(Pose(s.band).src, (CutInRect{0, 0, 1280, 448}));
    EXPECT_EQ(Pose(s.band).y, (720 - 448) / 2);
    RunTo(2000);
    EXPECT_EQ(Pose(s.portraitPart).x, 460 - TacticPortraitOffset(2000));
    RunTo(3300);
    // The portrait's drift ended at 3270 with offset 330, so at 3300 it stands still while the
    // band is already closing.
    EXPECT_EQ(Pose(s.portraitPart).x, 460 - 330);
    EXPECT_EQ(Pose(s.band).src, TacticBandRect(3300, false));
    RunTo(3390);
    EXPECT_EQ(Pose(s.band).src, (CutInRect{0, 219, 1280, 10}));
    EXPECT_EQ(s.state, CBtlDirectionSenpou::kClosed);
    RunTo(3480);
    // From 3390 the thin line simply holds. 3480 is the last tick before the step turns to its
    // closing state.
    EXPECT_EQ(Pose(s.band).h, 10);
    EXPECT_TRUE(q.IsBusy());
}

TEST_F(TacticStepTest, TheOtherSideMirrorsEverything) {
    target.units[1].player = false;
    Begin();
    CBtlDirectionSenpou& s = Step();
    EXPECT_EQ(PartOf(s.picture).desc.id, 431);
    EXPECT_EQ(PartOf(s.platePart).desc.id, 2384);
    RunTo(600);
    EXPECT_EQ(Pose(s.portraitPart).x, 460 + 244);
    // The player's plate spans 154 to 154 + 330 = 484, and 796 is the mirror image of 484 about
    // the centre 640. That is why only the player's side subtracts the extra 330.
    EXPECT_EQ(Pose(s.platePart).x, 1280 / 2 + 156);
    RunTo(710);
    EXPECT_EQ(Pose(s.portraitPart).x, 460 + 280);
    RunTo(2000);
    EXPECT_EQ(Pose(s.portraitPart).x, 460 + TacticPortraitOffset(2000));
    const std::vector<CutInRedrawArgs>& redraws = PartOf(s.band).redraws;
    ASSERT_FALSE(redraws.empty());
    EXPECT_EQ(redraws.back().kind, CutInRedraw::TacticBand);
    // The redraw carries the tactic's id in a, the light offset in b and the text alpha in c. In d
    // the other side leaves 1, where the player's side leaves 0 after the build.
    EXPECT_EQ(redraws.back().a, 12);
    EXPECT_EQ(redraws.back().b, TacticLightOffset(2000, false));
    EXPECT_EQ(redraws.back().d, 1);
}

TEST_F(TacticStepTest, TheBandIsRedrawnWithLightAndTextsAtTheirTimes) {
    Begin();
    CBtlDirectionSenpou& s = Step();
    // Once at the build (the picture, texts invisible).
    ASSERT_EQ(PartOf(s.band).redraws.size(), 1u);
    EXPECT_EQ(PartOf(s.band).redraws[0].c, 0);
    EXPECT_EQ(PartOf(s.band).redraws[0].d, kTacticRedrawTexts);
    RunTo(830);
    // From 710 to 830 the closed band only moves, so its surface needs no new drawing; redrawing
    // starts with the opening.
    EXPECT_EQ(PartOf(s.band).redraws.size(), 1u);
    RunTo(1000);
    EXPECT_EQ(PartOf(s.band).redraws.back().c, 0);
    EXPECT_EQ(PartOf(s.band).redraws.back().b, TacticLightOffset(1000, true));
    RunTo(1150);
    EXPECT_EQ(PartOf(s.band).redraws.back().c, TacticTextAlpha(1150));
    // The texts are drawn into their rows only once, at the build.
    for (size_t i = 1; i < PartOf(s.band).redraws.size(); ++i) EXPECT_EQ(PartOf(s.band).redraws[i].d, 0);
    RunTo(1500);
    EXPECT_EQ(PartOf(s.band).redraws.back().c, 255);
    const size_t before = PartOf(s.band).redraws.size();
    RunTo(3300);
    EXPECT_EQ(PartOf(s.band).redraws.back().c, 255);
    // One redraw for each 10 ms tick, 180 between 1500 and 3300: the light moves all the time, so
    // the surface is redrawn even when the texts are fully visible, and on into the closing.
    EXPECT_EQ(PartOf(s.band).redraws.size(), before + (3300 - 1500) / 10);
    // The open sound and the voice come once, when the band opens.
    EXPECT_EQ(shown.Of("se "), (std::vector<std::string>{"se 130", "se 131"}));
    EXPECT_EQ(shown.Of("tacticVoice"), std::vector<std::string>{"tacticVoice 1"});
}

TEST_F(TacticStepTest, WithoutTargetsOnScreenItEndsAt3490) {
    Begin();
    RunTo(3480);
    EXPECT_TRUE(q.IsBusy());
    EXPECT_TRUE(target.Of("gauge").empty());
    RunTo(3490);
    // Reaching the closing state and carrying it out take separate ticks, which is why the step
    // ends at 3500 and not at 3490.
    EXPECT_EQ(Step().state, kStepClosingState);
    // The closing tick lets everything go and applies.
    EXPECT_EQ(RunToEnd(), 3500);
    EXPECT_EQ(target.Of("gauge"), std::vector<std::string>{"gauge 1 40"});
    // The battle effect reaches both targets whatever their side, and it does so only after the
    // gauge line is absent up to 3480.
    EXPECT_EQ(target.Of("effect "), (std::vector<std::string>{"effect 2 from 1", "effect 3 from 1"}));
    EXPECT_EQ(shown.LiveParts(), 0);
    EXPECT_EQ(shown.layers, 0);
    EXPECT_EQ(shown.workSurfaceClaims, 0);
    EXPECT_TRUE(shown.Of("targetEffects").empty());
    EXPECT_TRUE(shown.Of("markers").empty());
    EXPECT_EQ(shown.Of("camera unlock").size(), 1u);
    EXPECT_EQ(shown.Of("view windows").size(), 1u);
}

TEST_F(TacticStepTest, WithATargetOnScreenTheEffectsPlayAndItEnds1000MsLater) {
    shown.anyOnScreen = true;
    shown.unitPositions[2] = {300, 200};
    shown.unitPositions[3] = {500, 400};
    Begin();
    // The closing state is set at 3490 and acted on at 3500, so this is the first moment at which
    // the cut-in is gone and the target effects run.
    RunTo(3500);
    // The closing let the cut-in go and started the target effects.
    EXPECT_EQ(shown.LiveParts(), 0);
    EXPECT_EQ(shown.Of("markers"), std::vector<std::string>{"markers off"});
    EXPECT_EQ(shown.Of("targetEffects"), std::vector<std::string>{"targetEffects 1 2"});
    // Only the target of the side played here gets the animation of category 5.
    EXPECT_EQ(shown.Of("effect "), std::vector<std::string>{"effect 28 at 300 200 colour 0"});
    // The sound follows the category: 185 for category 5 here, 183 for category 3 in the brief
    // form.
    EXPECT_EQ(shown.Of("unitSe"), std::vector<std::string>{"unitSe 1 185"});
    // The tactic is not applied while the target effects play; that waits until they end, at 4500.
    EXPECT_TRUE(target.Of("gauge").empty());
    const int64_t effectsAt = clock;
    EXPECT_EQ(RunToEnd(), effectsAt + 1000);
    EXPECT_EQ(target.Of("gauge").size(), 1u);
    EXPECT_EQ(shown.Of("markers"), (std::vector<std::string>{"markers off", "markers on"}));
    // The unit flags are the engine's: the step writes none.
    EXPECT_TRUE(target.Of("flags").empty());
}

TEST_F(TacticStepTest, TheClosingWaitOnTheDimmingIsCapped) {
    struct Row { bool running; int64_t end; int32_t capped; };
    // A dimming effect that never ends may hold the closing back by 1000 ms at most, from 3500 to
    // 4500. The step then goes on, notes the cap and still applies the tactic exactly once.
    const Row rows[] = {{false, 3500, 0}, {true, 4500, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.running ? "effect runs on" : "effect ended");
        shown.screenEffectsRun = r.running;
        target.calls.clear();
        Begin();
        EXPECT_EQ(RunToEnd(), r.end);
        EXPECT_EQ(Step().closingWaitCapped, r.capped);
        EXPECT_EQ(target.Of("gauge").size(), 1u);
        // The cut-in was let go before the wait.
        EXPECT_EQ(shown.LiveParts(), 0);
    }
}

TEST_F(TacticStepTest, AClickJumpsToTheClosing) {
    struct Row { int64_t at; bool onScreen; int64_t end; };
    // The tick that sees the click also does the closing, so without targets on screen the end is
    // 10 ms later. With one, the 1000 ms of target effects follow: 2000 + 10 + 1000 = 3010. A
    // click skips the cut-in, never those effects.
    const Row rows[] = {{0, false, 10}, {500, false, 510}, {2000, false, 2010}, {2000, true, 3010}, {3400, true, 4410}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.at) + (r.onScreen ? " on screen" : ""));
        shown.anyOnScreen = r.onScreen;
        target.calls.clear();
        shown.calls.clear();
        Begin();
        RunTo(r.at);
        // Set after RunTo, once the step is running; a click waiting from before the start is
        // ignored, as the next test shows.
        shown.clickPending = true;
        EXPECT_EQ(RunToEnd(), r.end);
        EXPECT_EQ(target.Of("gauge").size(), 1u);
        EXPECT_EQ(shown.Of("targetEffects").size(), r.onScreen ? 1u : 0u);
        EXPECT_EQ(shown.LiveParts(), 0);
        EXPECT_EQ(shown.layers, 0);
        EXPECT_EQ(shown.workSurfaceClaims, 0);
    }
}

TEST_F(TacticStepTest, AClickBeforeTheStepOrOutsideAnOrdinaryBattleSkipsNothing) {
    shown.clickPending = true;
    Begin();
    EXPECT_EQ(RunToEnd(), 3500);
    // With battle kind 1 even a click in the middle of the cut-in changes nothing, and the full
    // 3500 ms pass.
    target.kind = 1;
    Begin();
    RunTo(500);
    shown.clickPending = true;
    EXPECT_EQ(RunToEnd(), 3500);
}

TEST_F(TacticStepTest, TeardownInTheMiddleFreesEverything) {
    struct Row { int64_t at; bool onScreen; };
    // One moment from each phase: the build, the portrait's fade, the band's slide, the open band,
    // the closed line and, at 3600, the target effects, when the cut-in is already freed but the
    // markers are still hidden.
    const Row rows[] = {{0, false}, {300, false}, {800, false}, {2000, false}, {3450, false}, {3600, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        RecordingDirectionPresentation fresh;
        fresh.anyOnScreen = r.onScreen;
        CBtlDirectionManager m;
        m.Connect(&target, &fresh);
        ASSERT_EQ(m.InitBtlDirectionSteps(), 1);
        m.PostBtlDirection(kDirTactic, 1, 0, 0);
        int32_t ms = 10;
        // The tick at t 0 is the build, so reaching 300 takes 31 ticks.
        for (int64_t t = 0; t <= r.at; t += 10) m.RunBtlDirectionQueue(&ms);
        ASSERT_TRUE(m.IsBusy());
        m.ReleaseBtlDirectionSteps();
        EXPECT_EQ(fresh.LiveParts(), 0);
        EXPECT_EQ(fresh.layers, 0);
        EXPECT_EQ(fresh.workSurfaceClaims, 0);
        // With the flag cleared, the second release below has nothing to let go; otherwise the
        // parts would be freed again and the layer count would leave 0.
        EXPECT_EQ(m.Step(kDirTactic)->holdsResources, 0);
        // Markers hidden for the target effects come back.
        EXPECT_EQ(fresh.Of("markers off").size(), fresh.Of("markers on").size());
        // Nothing is freed twice.
        EXPECT_TRUE(fresh.Of("free of no part").empty());
        m.ReleaseBtlDirectionSteps();
        EXPECT_TRUE(fresh.Of("free of no part").empty());
        EXPECT_EQ(fresh.layers, 0);
    }
}

TEST_F(TacticStepTest, FailedBuildsStillRunTheTimelineAndApply) {
    // 0: nothing builds; 1: only the picture; 2: no band; 3: no banner; 4: no plate.
    for (int32_t builds : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(builds);
        RecordingDirectionPresentation fresh;
        fresh.failBuildsAfter = builds;
        CBtlDirectionManager m;
        m.Connect(&target, &fresh);
        ASSERT_EQ(m.InitBtlDirectionSteps(), 1);
        target.calls.clear();
        m.PostBtlDirection(kDirTactic, 1, 0, 0);
        int32_t ms = 10;
        // Starts one tick below zero so that the build tick brings it to 0, the same clock as the
        // fixture's. A failed build must not shift the end from 3500.
        int64_t t = -10;
        while (m.IsBusy() && t < 10000) {
            m.RunBtlDirectionQueue(&ms);
            t += 10;
        }
        EXPECT_EQ(t, 3500);
        EXPECT_EQ(target.Of("gauge").size(), 1u);
        EXPECT_EQ(fresh.LiveParts(), 0);
        EXPECT_EQ(fresh.layers, 0);
        EXPECT_EQ(fresh.workSurfaceClaims, 0);
        // The step has to check each handle before placing or redrawing; a call with kNoCutInPart
        // would be recorded here.
        EXPECT_TRUE(fresh.Of("place on no part").empty());
        EXPECT_TRUE(fresh.Of("redraw on no part").empty());
    }
}

TEST_F(TacticStepTest, ABusyWorkSurfaceOrAMissingCategoryLeavesThePictureOut) {
    struct Row { bool busy; int32_t category; };
    // Categories -1 and 12 lie outside 0 to 9 and have no picture id. A busy work surface has the
    // same result for the valid category 5, and in all three cases the band is still built.
    for (const Row& r : {Row{true, 5}, Row{false, -1}, Row{false, 12}}) {
        SCOPED_TRACE(r.category);
        RecordingDirectionPresentation fresh;
        fresh.workSurfaceBusy = r.busy;
        target.units[1].tactic.category = r.category;
        CBtlDirectionManager m;
        m.Connect(&target, &fresh);
        ASSERT_EQ(m.InitBtlDirectionSteps(), 1);
        m.PostBtlDirection(kDirTactic, 1, 0, 0);
        int32_t ms = 10;
        m.RunBtlDirectionQueue(&ms);
        const auto& s = *static_cast<CBtlDirectionSenpou*>(m.Step(kDirTactic));
        EXPECT_EQ(s.picture, kNoCutInPart);
        EXPECT_NE(s.band, kNoCutInPart);
        EXPECT_EQ(fresh.workSurfaceClaims, 0);
        while (m.IsBusy()) m.RunBtlDirectionQueue(&ms);
        // The step never got the surface, so releasing it at the end would take it from whoever
        // holds it.
        EXPECT_TRUE(fresh.Of("release work surface").empty());
    }
}

TEST_F(TacticStepTest, AnUnusableTacticEndsAtItsFirstTickWithNothingShown) {
    struct Row { const char* name; bool canUse; uint64_t progress; bool hasTactic; int32_t unit; };
    // Every row sets all the conditions again, so just one of them blocks the tactic at a time.
    // Unit 9 is never filled in by the fixture.
    const Row rows[] = {{"unusable", false, 0, true, 1}, {"decided", true, kProgressOver, true, 1},
                        {"no tactic", true, 0, false, 1}, {"no unit", true, 0, true, 9}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        target.units[1].canUse = r.canUse;
        target.units[1].hasTactic = r.hasTactic;
        target.progress = r.progress;
        target.calls.clear();
        shown.calls.clear();
        Begin(r.unit);
        EXPECT_FALSE(q.IsBusy());
        // The parts list is not cleared between rows, so it being empty proves that no row built
        // anything, not merely that parts were freed again.
        EXPECT_TRUE(shown.parts.empty());
        EXPECT_EQ(shown.layers, 0);
        EXPECT_TRUE(target.Of("gauge").empty());
    }
}

TEST_F(TacticStepTest, CentredOnSmallAndLargeScreens) {
    struct Row { int32_t w, h; };
    // Halfway through, the band's x is -128 on the small screen and 320 on the large one, and its
    // y 64 and 376. The part sizes stay the same; only the positions follow the screen.
    for (const Row& r : {Row{1024, 576}, Row{1920, 1200}}) {
        SCOPED_TRACE(r.w);
        shown.width = r.w;
        shown.height = r.h;
        shown.parts.clear();
        Begin();
        CBtlDirectionSenpou& s = Step();
        EXPECT_EQ(Pose(s.band).x, r.w);
        RunTo(2000);
        EXPECT_EQ(Pose(s.band).x, (r.w - 1280) / 2);
        EXPECT_EQ(Pose(s.band).y, (r.h - 448) / 2);
        EXPECT_EQ(Pose(s.portraitPart).x, (r.w - 360) / 2 - TacticPortraitOffset(2000));
        EXPECT_EQ(Pose(s.platePart).x, r.w / 2 - 156 - 330);
        EXPECT_EQ(Pose(s.platePart).y, r.h / 2 + 125);
        // Lets the tactic finish so that the queue is idle before the next row changes the screen
        // and begins again.
        RunToEnd();
    }
}

TEST_F(TacticStepTest, TheBriefFormPlaysTheRealTargetEffects) {
    shown.anyOnScreen = true;
    shown.unitPositions[2] = {10, 20};
    // Category 3 maps to effect kind 3. Only unit 2, the target on the player's side, is expected
    // to show it.
    target.units[1].tactic.category = 3;
    q.PostBtlDirectionRequest(kDirTactic, 1, 1, 0, 0);
    int32_t ms = 10;
    q.RunBtlDirectionQueue(&ms);
    // One tick does everything: no timeline runs and no part is built, yet the gauge is still
    // charged.
    EXPECT_FALSE(q.IsBusy());
    EXPECT_EQ(shown.Of("highlight"), std::vector<std::string>{"highlight 1"});
    EXPECT_EQ(shown.Of("effect "), std::vector<std::string>{"effect 3 at 10 20 colour 0"});
    EXPECT_EQ(shown.Of("unitSe"), std::vector<std::string>{"unitSe 1 183"});
    EXPECT_EQ(shown.Of("cutIn"), std::vector<std::string>{"cutIn 1"});
    EXPECT_TRUE(shown.parts.empty());
    EXPECT_EQ(target.Of("gauge").size(), 1u);
}

TEST_F(TacticStepTest, OnlyTheHidingTacticKeepsTheUsersOtherHidingEffects) {
    struct Row { int32_t id; size_t ends; };
    // Tactic 28 must not end the user's hiding, so no end28 is recorded. Its neighbour 27 and the
    // ordinary 12 each end it once, which shows that the exception is for this one id.
    for (const Row& r : {Row{28, 0}, Row{12, 1}, Row{27, 1}}) {
        SCOPED_TRACE(r.id);
        target.calls.clear();
        target.units[1].tactic.id = r.id;
        Begin();
        RunToEnd();
        EXPECT_EQ(target.Of("end28").size(), r.ends);
        EXPECT_EQ(target.Of("gauge").size(), 1u);
    }
}

// ---- the secret plan ----------------------------------------------------------------------

class SecretPlanStepTest : public ::testing::Test {
protected:
    // Side 0 is the player's and side 1 the other, and plan 12 is the one with a base value. The
    // rows below choose the side through the request.
    void SetUp() override {
        target.quick = false;
        q.Connect(&target, &shown);
        ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
        target.playerSides = {true, false};
        target.units[0].side = 0;
        target.units[0].stat3 = 50;
        target.planBase[12] = 100;
    }
    int32_t Ticks() {
        int32_t n = 0;
        // The limit keeps a stuck queue from hanging the test; 100 then fails against the expected
        // 1 or 3 ticks.
        while (q.IsBusy() && n < 100) {
            int32_t ms = 16;
            q.RunBtlDirectionQueue(&ms);
            ++n;
        }
        return n;
    }
    RecordingTarget target;
    RecordingDirectionPresentation shown;
    CBtlDirectionManager q;
};

TEST_F(SecretPlanStepTest, TheMoviePlaysBetweenTheSoundsAndThePlanApplies) {
    struct Row { int32_t side; bool opens; const char* movie; const char* music; };
    const Row rows[] = {{0, true, "movie 12 player ordinary", "music 9"}, {1, true, "movie 12 other ordinary", "music 7"},
                        {0, false, "movie 12 player ordinary", "music 9"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.movie + std::string(r.opens ? "" : " (cannot open)"));
        shown.calls.clear();
        target.calls.clear();
        shown.movieOpens = r.opens;
        q.PostBtlDirection(kDirSecretPlan, r.side, 12, 0);
        EXPECT_EQ(Ticks(), 3);
        // The order matters: the windows go before the movie and return after it, and the camera
        // is freed last. It is the same when the movie cannot open, so a failed movie leaves no
        // window hidden and no camera locked.
        const std::vector<std::string> want = {"camera lock", "se 129", r.music,         "windows off",
                                               r.movie,       "windows on", "camera unlock", "view windows"};
        std::vector<std::string> got;
        for (const std::string& c : shown.calls)
            if (c != "silence" && c != "begin" && c.rfind("input", 0) != 0 && c != "latch" && c != "unwind") got.push_back(c);
        EXPECT_EQ(got, want);
        ASSERT_EQ(target.Of("plan").size(), 1u);
        // The step notes a movie that could not be opened, but the plan was applied all the same.
        EXPECT_EQ(static_cast<CBtlDirectionHisaku*>(q.Step(kDirSecretPlan))->movieSkipped, r.opens ? 0 : 1);
    }
}

TEST_F(SecretPlanStepTest, AnOnlineBattleSaysSoToTheMovie) {
    target.kind = 1;
    q.PostBtlDirection(kDirSecretPlan, 0, 12, 0);
    // The recording adds the word ordinary only for battle kind 0, so with kind 1 the line ends
    // after the side.
    Ticks();
    EXPECT_EQ(shown.Of("movie"), std::vector<std::string>{"movie 12 player"});
}

// Keeps the movie requests whole.
class MovieKeeper final : public RecordingDirectionPresentation {
public:
    bool PlayStepMovie(const StepMovieRequest& r) override {
        // Stores the request first and then passes it on, so the base still records the call and
        // decides the result.
        movies.push_back(r);
        return RecordingDirectionPresentation::PlayStepMovie(r);
    }
    std::vector<StepMovieRequest> movies;
};

TEST_F(SecretPlanStepTest, TheMovieKnowsItsSideAndWhetherAClickMaySkipIt) {
    struct Row { int32_t kind; int32_t side; bool skippable; bool ordinary; };
    // The two flags are separate: kind 3 is not an ordinary battle but may still be skipped, while
    // kinds 1 and 2 are neither. Deriving one flag from the other would break the last row.
    for (const Row& r : {Row{0, 1, true, true}, Row{1, 0, false, false}, Row{2, 1, false, false}, Row{3, 0, true, false}}) {
        SCOPED_TRACE(r.kind);
        MovieKeeper keeper;
        CBtlDirectionManager m;
        m.Connect(&target, &keeper);
        ASSERT_EQ(m.InitBtlDirectionSteps(), 1);
        target.kind = r.kind;
        m.PostBtlDirection(kDirSecretPlan, r.side, 12, 0);
        // Three ticks are enough for the plan; five leave room without risking an endless loop.
        for (int32_t i = 0; i < 5 && m.IsBusy(); ++i) {
            int32_t ms = 16;
            m.RunBtlDirectionQueue(&ms);
        }
        ASSERT_EQ(keeper.movies.size(), 1u);
        EXPECT_EQ(keeper.movies[0].side, r.side);
        EXPECT_EQ(keeper.movies[0].skippable, r.skippable);
        EXPECT_EQ(keeper.movies[0].ordinaryBattle, r.ordinary);
        EXPECT_EQ(keeper.movies[0].playerSide, r.side == 0);
    }
}

TEST_F(SecretPlanStepTest, AnUnpresentablePlanShowsAndAppliesNothing) {
    struct Row { const char* name; int32_t used; int32_t plan; int32_t otherActive; };
    // Three separate obstacles: the side has used its plan already, the request carries none, or
    // the other side has plan 10 active.
    const Row rows[] = {{"used", 1, 12, -1}, {"no plan", 0, -1, -1}, {"blocked", 0, 12, 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        shown.calls.clear();
        target.calls.clear();
        // Both arrays are written whole in each row, so one row's obstacle does not carry over
        // into the next.
        target.planUsed = {r.used, 0};
        target.activePlan = {-1, r.otherActive};
        q.PostBtlDirection(kDirSecretPlan, 0, r.plan, 0);
        // The refusal takes a single tick instead of the three of a played plan, so a blocked
        // request does not hold up the queue.
        EXPECT_EQ(Ticks(), 1);
        EXPECT_TRUE(shown.Of("movie").empty());
        EXPECT_TRUE(shown.Of("music").empty());
        EXPECT_TRUE(target.Of("plan").empty());
    }
}

}  // namespace
