// The steps that frame a battle and the picture steps, run through the queue
// on a virtual clock over a recording battle and a recording presentation:
// the poses at the listed times, the stroke schedule, the ends, the click
// skip, missing parts, the teardown mid-cut-in and the poster table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/battle/DirectionKit.h"
#include "tests/battle/SceneKit.h"
#include "battle/directions/BattleDirectionTarget.h"
#include "battle/units/UnitManager.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "battle/directions/RecordingDirectionPresentation.h"
#include "battle/directions/StepTimelines.h"

namespace {

using namespace battle;
using namespace directionkit;
namespace tl = battle::timeline;

// SetUp hands this size to the recording presentation, and the expected centred positions are
// worked out from it, so a change here moves both sides of those checks together. The literal 1120
// in the strip checks and the step's own offsets do not follow it.
constexpr int32_t kW = 1920, kH = 1080;
// The picture steps, which nothing in the battle posts.
constexpr int32_t kDirImage = 19, kDirImage2 = 20;
constexpr int32_t kBandW = 1280, kBandH = 448;
// The band centred on the 1920 x 1080 screen.
constexpr int32_t kBandX = (kW - kBandW) / 2, kBandY = (kH - kBandH) / 2;

// Drives the steps through the queue's public calls and judges them by what the two recorders hold
// afterwards. A test posts a request, calls Begin so that the step builds its parts, moves the
// clock with Tick or AdvanceTo, and then reads poses, recorded calls and progress bits.
class FrameStepsTest : public ::testing::Test {
protected:
    // The screen size is set and the recorders are connected before the steps are initialised.
    // Units 0 to 3 get portraits 100 to 103 and sides 0, 1, 0, 1, so unit 1 has portrait 101 and
    // stands on the other side from units 0 and 2; the voice and plate checks of the opening
    // depend on both.
    void SetUp() override {
        target.quick = false;
        shown.width = kW;
        shown.height = kH;
        q.Connect(&target, &shown);
        ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
        for (int32_t u = 0; u < 4; ++u) {
            target.units[u].portrait = 100 + u;
            target.units[u].side = u & 1;
        }
    }
    // Only queues the request: nothing is built or recorded for it until the next Tick. A shorter
    // parameter list leaves the remaining entries at zero.
    void Post(int32_t kind, std::array<int32_t, 8> param = {}) {
        DirectionRequest r;
        r.kind = kind;
        r.param = param;
        q.EnqueueBtlDirection(r);
    }
    // The queue reports kind -1 when no step is running, which is how the tests see that a step
    // has ended.
    bool Running() const { return q.GetRunningBtlDirectionKind() != -1; }
    CBtlDirectionBase* Step(int32_t kind) { return q.Step(kind); }
    // One queue run with ms elapsed.
    void Tick(int32_t ms) { q.RunBtlDirectionQueue(&ms); }
    // Starts the posted step: its first tick builds what it shows at t = 0.
    void Begin() { Tick(0); }
    // Ticks of at most `tick` ms until the running step's clock reads t (or it ends).
    void AdvanceTo(int32_t kind, int64_t t, int32_t tick = 10) {
        // The last tick is cut to the time that is left, so the clock lands exactly on t: from 425
        // to 550 with 10 ms ticks it makes twelve ticks of 10 and one of 5. Running is asked
        // before the clock is read, so the loop stops as soon as the step ends. A t that has
        // already been reached makes no tick at all.
        while (Running() && static_cast<int64_t>(Step(kind)->elapsedMs) < t)
            Tick(static_cast<int32_t>(std::min<int64_t>(tick, t - Step(kind)->elapsedMs)));
    }
    // The nth live-or-freed part built from (art, id).
    const RecordingDirectionPresentation::Part* PartOf(CutInArt art, int32_t id, int32_t nth = 0) const {
        // The count goes down only on a match, because nth-- is reached only when art and id
        // agree. With nth = 2 the first two matches are passed over and the third is returned.
        // Freed parts stay in the map and still count, so tests that reuse a part id clear
        // shown.parts between rows. The pointer aims into the map and is dead after such a clear.
        for (const auto& [h, p] : shown.parts)
            if (p.desc.art == art && p.desc.id == id && nth-- == 0) return &p;
        return nullptr;
    }
    // A missing part is recorded as a failure and answered with a default pose, so the caller's
    // comparisons go on without following a null pointer. ASSERT_NE cannot be used here, since it
    // returns without a value.
    const CutInPose& PoseOf(CutInArt art, int32_t id, int32_t nth = 0) const {
        const RecordingDirectionPresentation::Part* p = PartOf(art, id, nth);
        EXPECT_NE(p, nullptr) << "art " << static_cast<int32_t>(art) << " id " << id;
        static const CutInPose none;
        return p ? p->pose : none;
    }
    // Checks the three things a step can keep hold of: parts not yet freed, open layers and claims
    // on the work surface. A step that ends or is released has to bring all three back to zero.
    void ExpectNothingHeld() const {
        EXPECT_EQ(shown.LiveParts(), 0);
        EXPECT_EQ(shown.layers, 0);
        EXPECT_EQ(shown.workSurfaceClaims, 0);
    }
    RecordingTarget target;
    RecordingDirectionPresentation shown;
    // Declared after the two recorders whose addresses it is given, so it is destroyed first and
    // they are still alive while it goes.
    CBtlDirectionManager q;
};

// --- pure timelines ---------------------------------------------------------------------------

TEST(FrameTimelineTest, OpeningValuesAtTheListedTimes) {
    // The half height grows evenly from 20 to 224, which is half of kBandH, between 550 and 950
    // ms. At 750, halfway, it is 20 + 204 / 2 = 122.
    struct Row { int64_t t; int32_t half; };
    for (const Row& r : {Row{550, 20}, Row{750, 122}, Row{950, 224}}) EXPECT_EQ(tl::OpeningHalfHeight(r.t, kBandH), r.half) << r.t;
    // The strip travels from the right screen edge to the band's resting x between 300 and 550 ms.
    // Halfway, at 425, it is at (1920 + 320) / 2 = 1120.
    EXPECT_EQ(tl::OpeningStripX(300, kW, kBandX), kW);
    EXPECT_EQ(tl::OpeningStripX(425, kW, kBandX), 1120);
    EXPECT_EQ(tl::OpeningStripX(550, kW, kBandX), kBandX);
    EXPECT_EQ(tl::OpeningShakeIndex(4950), 0);
    // 5749 is the last millisecond of the shake and still gives an index, 29; the step test below
    // expects the band back at rest at 5750.
    EXPECT_EQ(tl::OpeningShakeIndex(5749), 29);
    struct Copy { int64_t t; int32_t d; uint32_t copy, title; };
    // The copies drift 100 pixels in 1000 ms with fractions dropped, so 999 ms in, at 7549, the
    // offset is 99. Their top colour byte falls from 0x3F through 0x1F to 0x00 while the title's
    // stays 0xFF; the grey in the lower three bytes is the same for both at each of these times.
    const Copy copies[] = {{6550, 0, 0x3F404040u, 0xFF404040u}, {7050, 50, 0x1F7F7F7Fu, 0xFF7F7F7Fu}, {7549, 99, 0x00414141u, 0xFF414141u}};
    for (const Copy& c : copies) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(tl::OpeningCopyOffset(c.t), c.d);
        EXPECT_EQ(tl::OpeningCopyColour(c.t), c.copy);
        EXPECT_EQ(tl::OpeningTitleColour(c.t), c.title);
    }
}

TEST(FrameTimelineTest, VictoryFlashAndOutcomeTitles) {
    struct Row { int64_t t; int32_t c; };
    // The level climbs from 64 to 255 in 400 ms and falls back in the next 400. Halfway is 64 +
    // 191 / 2 = 159 with the half dropped, and the same value is expected on the way up and on the
    // way down.
    for (const Row& r : {Row{4100, 64}, Row{4300, 159}, Row{4500, 255}, Row{4700, 159}, Row{4900, 64}})
        EXPECT_EQ(tl::VictoryFlashLevel(r.t), r.c) << r.t;
    const int32_t cy = 400;
    struct Y { int64_t t; int32_t defeat, draw; };
    // The defeat title starts 80 pixels above its resting y at 370 ms and comes down in 800 ms, so
    // at 770 it still has 40 to go. From 1170 on it stays at cy. The draw title uses the same
    // function but stands at cy throughout.
    for (const Y& y : {Y{370, cy - 80, cy}, Y{770, cy - 40, cy}, Y{1170, cy, cy}, Y{2000, cy, cy}}) {
        EXPECT_EQ(tl::OutcomeTitleY(tl::kDefeatTimes, y.t, cy), y.defeat) << y.t;
        EXPECT_EQ(tl::OutcomeTitleY(tl::kDrawTimes, y.t, cy), y.draw) << y.t;
    }
    // Reason 4 has an image id outside the run of its neighbours, as the table in the step test
    // shows. 7 is the first reason past the end, and it gives -1 just as a negative one does.
    EXPECT_EQ(tl::EndReasonImage(4), 3862);
    EXPECT_EQ(tl::EndReasonImage(7), -1);
    EXPECT_EQ(tl::EndReasonImage(-1), -1);
}

TEST(FrameTimelineTest, PictureAlphaOverItsThreePhases) {
    const tl::PictureTimes resumption{250, 1500, 250};
    struct Row { int64_t t; int32_t alpha; tl::PicturePhase phase; };
    // Each boundary belongs to the phase that begins there: 250 is already Hold, 1750 already
    // FadeOut and 2000 already Done. Halfway in, 255 * 125 / 250 drops to 127; halfway out the
    // same 127 is taken from 255, which leaves 128.
    const Row rows[] = {{0, 0, tl::PicturePhase::FadeIn},     {125, 127, tl::PicturePhase::FadeIn},
                        {250, 255, tl::PicturePhase::Hold},   {1750, 255, tl::PicturePhase::FadeOut},
                        {1875, 128, tl::PicturePhase::FadeOut}, {2000, 0, tl::PicturePhase::Done}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.t);
        EXPECT_EQ(tl::PictureAlpha(resumption, r.t), r.alpha);
        EXPECT_EQ(tl::PicturePhaseAt(resumption, r.t), r.phase);
    }
    // With both fades of zero length the picture is whole at time 0 and done as soon as the hold
    // is over, so neither fade may divide by its length.
    const tl::PictureTimes sudden{0, 100, 0};
    EXPECT_EQ(tl::PicturePhaseAt(sudden, 0), tl::PicturePhase::Hold);
    EXPECT_EQ(tl::PictureAlpha(sudden, 0), 255);
    EXPECT_EQ(tl::PicturePhaseAt(sudden, 100), tl::PicturePhase::Done);
}

// --- the opening ------------------------------------------------------------------------------

TEST_F(FrameStepsTest, OpeningBandSlidesInOpensAndShakes) {
    // The first parameter is the unit that is introduced.
    Post(kDirOpening, {1});
    Begin();
    ASSERT_TRUE(Running());
    EXPECT_EQ(shown.layers, 1);
    EXPECT_EQ(shown.workSurfaceClaims, 1);
    EXPECT_EQ(shown.Of("se"), std::vector<std::string>{"se 128"});
    // Looks the part up again at each call, so every check reads the pose as it stands after the
    // latest tick.
    const auto& band = [&] { return PoseOf(CutInArt::WorkPicture, 446); };
    EXPECT_FALSE(band().shown);

    AdvanceTo(kDirOpening, 425);
    EXPECT_TRUE(band().shown);
    EXPECT_EQ(band().x, 1120);
    EXPECT_EQ(band().h, 40);
    // While the band is a strip it shows only the middle rows of its picture: 40 rows starting at
    // 224 - 20 = 204. Taking rows from the top instead would make the picture slide as the band
    // opens.
    EXPECT_EQ(band().src, (CutInRect{0, kBandH / 2 - 20, kBandW, 40}));
    struct Row { int64_t t; int32_t half; };
    for (const Row& r : {Row{550, 20}, Row{750, 122}, Row{950, 224}}) {
        SCOPED_TRACE(r.t);
        AdvanceTo(kDirOpening, r.t);
        // The band opens from its middle outwards, so height and y change together: at 750 ms it
        // is 244 high and starts at (1080 - 244) / 2 = 418.
        EXPECT_EQ(band().h, 2 * r.half);
        EXPECT_EQ(band().y, (kH - 2 * r.half) / 2);
        EXPECT_EQ(band().x, kBandX);
    }
    // Once fully open, the band carries the default source rectangle and no longer a cut of its
    // picture.
    EXPECT_EQ(band().src, (CutInRect{}));

    // The banner comes in for the band's y.
    AdvanceTo(kDirOpening, 1450);
    const CutInPose& portrait = PoseOf(CutInArt::Portrait, 0);
    // Unit 1 is not on the player's side: its plate is 2384.
    const CutInPose& plate = PoseOf(CutInArt::Plate, 2384);
    EXPECT_EQ(portrait.alpha, 127);
    // The portrait is centred by its own width of 360, which gives x = 780, and stands 64 above
    // the band's top at 316, so y = 252. The plate is placed from the portrait, at 745 and 637,
    // and fades in with it.
    EXPECT_EQ(portrait.x, (kW - 360) / 2);
    EXPECT_EQ(portrait.y, kBandY - 64);
    EXPECT_EQ(plate.x, portrait.x - 35);
    EXPECT_EQ(plate.y, portrait.y + 385);
    EXPECT_EQ(plate.alpha, 127);
    AdvanceTo(kDirOpening, 2000);
    // The last number is the portrait SetUp gave unit 1, 100 + 1. The list has one entry, so the
    // voice has been called exactly once by now.
    EXPECT_EQ(shown.Of("leader voice"), std::vector<std::string>{"leader voice 1 0 101"});

    struct Shake { int64_t t; int32_t dx, dy; };
    // The offsets are added to the band's resting place and are gone at 5750. Both tick lengths
    // reach 5749 exactly: from 4960, 87 ticks of 9 ms give 5743 and a last one of 6 completes it.
    for (const Shake& s : {Shake{4960, -8, -8}, Shake{5749, 8, 7}, Shake{5750, 0, 0}}) {
        SCOPED_TRACE(s.t);
        AdvanceTo(kDirOpening, s.t, s.t == 5749 ? 9 : 10);
        EXPECT_EQ(band().x, kBandX + s.dx);
        EXPECT_EQ(band().y, kBandY + s.dy);
    }
    EXPECT_EQ(shown.Of("se"), (std::vector<std::string>{"se 128", "se 135"}));
}

TEST_F(FrameStepsTest, OpeningTitleCopiesMoveApartAndTheStepEndsAt9050) {
    // The key is the image set in the upper half and the image id in the lower. The width of 600
    // puts the title at x = 660; tests that set no size expect the recorder's 256.
    shown.imageSizes[133 << 16 | 2004] = {600, 160};
    const int32_t tx = (kW - 600) / 2;
    Post(kDirOpening, {2});
    Begin();
    AdvanceTo(kDirOpening, 6150);
    // Three parts are built from the same image: number 0 is the title, 1 and 2 are the copies
    // that move right and left of it. While the title is still fading in, the copies stay hidden.
    EXPECT_EQ(PoseOf(CutInArt::SetImage, 2004, 0).alpha, 127);
    EXPECT_FALSE(PoseOf(CutInArt::SetImage, 2004, 1).shown);
    struct Row { int64_t t; int32_t d; uint32_t copy, title; };
    for (const Row& r : {Row{7050, 50, 0x1F7F7F7Fu, 0xFF7F7F7Fu}, Row{7549, 99, 0x00414141u, 0xFF414141u}}) {
        SCOPED_TRACE(r.t);
        AdvanceTo(kDirOpening, r.t, r.t == 7549 ? 9 : 10);
        // The title itself keeps its x while the copies move the same distance to either side: at
        // 7050 they stand at 710 and 610.
        EXPECT_EQ(PoseOf(CutInArt::SetImage, 2004, 0).x, tx);
        EXPECT_EQ(PoseOf(CutInArt::SetImage, 2004, 0).colour, r.title);
        EXPECT_EQ(PoseOf(CutInArt::SetImage, 2004, 1).x, tx + r.d);
        EXPECT_EQ(PoseOf(CutInArt::SetImage, 2004, 2).x, tx - r.d);
        EXPECT_EQ(PoseOf(CutInArt::SetImage, 2004, 1).colour, r.copy);
        EXPECT_EQ(PoseOf(CutInArt::SetImage, 2004, 2).colour, r.copy);
        EXPECT_TRUE(PoseOf(CutInArt::SetImage, 2004, 2).shown);
    }
    AdvanceTo(kDirOpening, 7550);
    // One millisecond after the last copy position both the drift and the brightening are over:
    // the copies are hidden and the title is back at the grey it had at 6550.
    EXPECT_FALSE(PoseOf(CutInArt::SetImage, 2004, 1).shown);
    EXPECT_EQ(PoseOf(CutInArt::SetImage, 2004, 0).colour, 0xFF404040u);
    AdvanceTo(kDirOpening, 7800);
    EXPECT_EQ(PoseOf(CutInArt::WorkPicture, 446).alpha, 127);
    EXPECT_EQ(PoseOf(CutInArt::Portrait, 0).alpha, 127);
    AdvanceTo(kDirOpening, 8050);
    EXPECT_FALSE(PoseOf(CutInArt::WorkPicture, 446).shown);
    // The pictures are hidden at 8050, but the step keeps its progress bit and the queue for
    // another second. Only its end at 9050 clears the bit and brings the windows back.
    EXPECT_TRUE(target.progress & kProgressOpening);
    AdvanceTo(kDirOpening, 9040);
    EXPECT_TRUE(Running());
    AdvanceTo(kDirOpening, 9050);
    EXPECT_FALSE(Running());
    EXPECT_FALSE(target.progress & kProgressOpening);
    EXPECT_EQ(shown.Of("activate windows").size(), 1u);
    EXPECT_EQ(shown.Of("view windows").size(), 1u);
    ExpectNothingHeld();
}

TEST_F(FrameStepsTest, AClickEndsTheOpeningOnlyInAnOrdinaryBattleAndOnlyAfterItStarted) {
    struct Row { int32_t battleKind; bool ends; };
    // The two rows differ only in the battle kind: kind 0 lets a click end the step, kind 1 lets
    // it run to its full time.
    for (const Row& r : {Row{0, true}, Row{1, false}}) {
        SCOPED_TRACE(r.battleKind);
        target.kind = r.battleKind;
        target.progress = 0;
        shown.calls.clear();
        // A click made before the step starts is forgotten at its start.
        shown.clickPending = true;
        Post(kDirOpening, {1});
        Begin();
        AdvanceTo(kDirOpening, 2000);
        ASSERT_TRUE(Running());
        shown.clickPending = true;
        Tick(10);
        // The click takes effect in the first tick that sees it, and the end by click does the
        // same work as the end by time: bit cleared, windows activated once, everything freed.
        EXPECT_EQ(Running(), !r.ends);
        if (r.ends) {
            EXPECT_FALSE(target.progress & kProgressOpening);
            EXPECT_EQ(shown.Of("activate windows").size(), 1u);
            ExpectNothingHeld();
        }
        // For the row that the click ended this makes no tick, because nothing is running any
        // more; for the other it plays the timeline to its end.
        AdvanceTo(kDirOpening, 9050);
        EXPECT_FALSE(Running());
        ExpectNothingHeld();
    }
}

TEST_F(FrameStepsTest, AnOpeningWithoutPortraitSideOrUnitOnlyApplies) {
    target.units[2].portrait = kNoPortrait;
    target.units[3].side = kNoSide;
    // Unit 2 has lost its portrait and unit 3 its side, while 9 and -1 are not among the units
    // SetUp fills. In each case the step ends in its first tick without building a part, yet it
    // still does its closing work, so the windows become active.
    for (int32_t unit : {2, 3, 9, -1}) {
        SCOPED_TRACE(unit);
        target.progress = 0;
        shown.calls.clear();
        Post(kDirOpening, {unit});
        Begin();
        EXPECT_FALSE(Running());
        EXPECT_TRUE(shown.parts.empty());
        EXPECT_EQ(shown.Of("activate windows").size(), 1u);
        EXPECT_FALSE(target.progress & kProgressOpening);
    }
}

TEST_F(FrameStepsTest, AnOpeningWithMissingPartsRunsItsTimelineAndApplies) {
    struct Row { const char* name; int32_t failAfter; bool busy; int32_t titles; bool banner; };
    // failAfter is the number of builds that succeed before the rest fail, and -1 lets all
    // succeed. The rows rest on the build order: the band first, then the three title parts, then
    // the banner. So 1 leaves the band alone and 4 leaves everything but the banner. A busy work
    // surface costs only the band picture.
    const Row rows[] = {{"no parts", 0, false, 0, false},
                        {"band only", 1, false, 0, false},
                        {"no banner", 4, false, 3, false},
                        {"no band picture", -1, true, 3, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Parts freed by the row before are still in the map, and PartOf would count them as this
        // row's.
        shown.parts.clear();
        shown.calls.clear();
        shown.failBuildsAfter = r.failAfter;
        shown.workSurfaceBusy = r.busy;
        target.progress = 0;
        Post(kDirOpening, {1});
        Begin();
        int32_t titles = 0;
        while (PartOf(CutInArt::SetImage, 2004, titles)) ++titles;
        EXPECT_EQ(titles, r.titles);
        EXPECT_EQ(PartOf(CutInArt::Portrait, 0) != nullptr, r.banner);
        // The band needs both a free work surface and at least one build that succeeds.
        EXPECT_EQ(PartOf(CutInArt::WorkPicture, 446) != nullptr, !r.busy && r.failAfter != 0);
        // The recorder notes a pose given to a part that does not exist, so this holds the step to
        // checking each part before it places it.
        EXPECT_TRUE(shown.Of("place on no part").empty());
        // Missing parts must not shorten the step: it still runs at 9040 and ends with the tick
        // that reaches 9050.
        AdvanceTo(kDirOpening, 9040, 50);
        EXPECT_TRUE(Running());
        Tick(10);
        EXPECT_FALSE(Running());
        EXPECT_EQ(shown.Of("activate windows").size(), 1u);
        ExpectNothingHeld();
    }
}

// --- the victory ------------------------------------------------------------------------------

TEST_F(FrameStepsTest, VictoryStrokesFollowTheirScheduleOnePerTick) {
    Post(kDirWin, {1, 33, 44});
    Begin();
    const RecordingDirectionPresentation::Part* title = PartOf(CutInArt::BlankOfImage, 1969);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->desc.set, 128);
    std::vector<int64_t> at;
    // Ticks of 1 ms make the clock read after a redraw the exact time of that stroke. The loop
    // runs past 4100 so that the redraw of the whole title is caught as well.
    while (Running() && Step(kDirWin)->elapsedMs < 4200) {
        const std::size_t before = title->redraws.size();
        Tick(1);
        ASSERT_LE(title->redraws.size(), before + 1);
        if (title->redraws.size() > before && title->redraws.back().kind == CutInRedraw::VictoryStroke) {
            // The strokes are numbered from 0 and come in order, so the number drawn equals the
            // count of those already seen.
            EXPECT_EQ(title->redraws.back().a, static_cast<int32_t>(at.size()));
            at.push_back(Step(kDirWin)->elapsedMs);
        }
    }
    ASSERT_EQ(at.size(), 24u);
    // A stroke is due only once the clock has passed 2100 plus its delay, hence 2101: with a delay
    // of 0 it would be drawn at 2101 and not at 2100.
    for (int32_t k = 0; k < 24; ++k) EXPECT_EQ(at[static_cast<std::size_t>(k)], 2101 + tl::victory::kStrokeDelay[static_cast<std::size_t>(k)]) << k;
    // After the last stroke, at 4100 ms, the whole title.
    ASSERT_EQ(title->redraws.size(), 25u);
    EXPECT_EQ(title->redraws.back().kind, CutInRedraw::WholeTitle);
    EXPECT_EQ(title->redraws.back().a, 1969);
}

TEST_F(FrameStepsTest, AtTenFramesASecondTheStrokesLagOnePerFrame) {
    Post(kDirWin, {1, 33, 44});
    Begin();
    const RecordingDirectionPresentation::Part* title = PartOf(CutInArt::BlankOfImage, 1969);
    ASSERT_NE(title, nullptr);
    AdvanceTo(kDirWin, 2100, 100);
    EXPECT_TRUE(title->redraws.empty());
    // Strokes that have fallen due together are not caught up in one go. At one per 100 ms frame,
    // 24 of them take from 2200 to 2100 + 24 * 100 = 4500. The limit covers strokes only, so the
    // last frame makes two redraws and the count goes from 23 to 25.
    for (int32_t n = 1; n <= 24; ++n) {
        Tick(100);
        ASSERT_EQ(static_cast<int32_t>(title->redraws.size()), n == 24 ? 25 : n) << n;
    }
    // The whole title comes in the frame of the last stroke, at 4500 ms.
    EXPECT_EQ(Step(kDirWin)->elapsedMs, 4500u);
    EXPECT_EQ(title->redraws.back().kind, CutInRedraw::WholeTitle);
    Tick(100);
    // The flash follows the clock and does not wait for late strokes: at 4600 it is 100 ms past
    // its peak, and 255 - 191 / 4 gives 207.
    EXPECT_EQ(title->pose.colour, tl::GreyColour(255, 207));
    AdvanceTo(kDirWin, 5800, 100);
    EXPECT_TRUE(Running());
    Tick(100);
    EXPECT_FALSE(Running());
}

TEST_F(FrameStepsTest, VictoryFadesInFlashesAndEndsAt5900KeepingTheWindowsHidden) {
    // A bit set beforehand shows that the step changes only its own: at the end the opening bit is
    // still there, the win bit has been taken out and the over bit added.
    target.progress = kProgressOpening;
    Post(kDirWin, {1, 33, 44});
    Begin();
    EXPECT_TRUE(target.progress & kProgressWin);
    EXPECT_EQ(shown.Of("music fade"), std::vector<std::string>{"music fade 300"});
    EXPECT_EQ(shown.Of("se"), std::vector<std::string>{"se 120"});
    const auto& band = [&]() -> const CutInPose& { return PoseOf(CutInArt::WorkPicture, 444); };
    const auto& title = [&]() -> const CutInPose& { return PoseOf(CutInArt::BlankOfImage, 1969); };
    EXPECT_FALSE(band().shown);
    EXPECT_TRUE(title().shown);
    AdvanceTo(kDirWin, 400);
    EXPECT_EQ(band().alpha, 127);
    EXPECT_EQ(PoseOf(CutInArt::Portrait, 0).alpha, 127);
    AdvanceTo(kDirWin, 1000);
    // The last number is the request's second parameter, 33.
    EXPECT_EQ(shown.Of("leader voice"), std::vector<std::string>{"leader voice 1 7 33"});
    AdvanceTo(kDirWin, 2000);
    // The same 127 as at 400 ms, but now the portrait is on its way out, well before the band and
    // title start to fade.
    EXPECT_EQ(PoseOf(CutInArt::Portrait, 0).alpha, 127);
    struct Row { int64_t t; uint32_t colour; };
    // The flash levels of the timeline test as opaque greys: 159 is 0x9F, 255 is 0xFF and 64 is
    // 0x40.
    for (const Row& r : {Row{4300, 0xFF9F9F9Fu}, Row{4500, 0xFFFFFFFFu}, Row{4700, 0xFF9F9F9Fu}, Row{4900, 0xFF404040u}}) {
        SCOPED_TRACE(r.t);
        AdvanceTo(kDirWin, r.t);
        EXPECT_EQ(title().colour, r.colour);
    }
    AdvanceTo(kDirWin, 5800);
    EXPECT_EQ(band().alpha, 127);
    EXPECT_EQ(title().alpha, 127);
    AdvanceTo(kDirWin, 5890);
    EXPECT_TRUE(Running());
    AdvanceTo(kDirWin, 5900);
    EXPECT_FALSE(Running());
    EXPECT_EQ(target.progress, kProgressOpening | kProgressOver);
    EXPECT_EQ(shown.Of("view drag").size(), 1u);
    // Unlike the opening, an outcome does not bring the windows back into view; it only restores
    // dragging and refreshes the frame.
    EXPECT_TRUE(shown.Of("view windows").empty());
    EXPECT_EQ(shown.Of("frame").size(), 1u);
    ExpectNothingHeld();
}

// --- the defeat and the draw ------------------------------------------------------------------

TEST_F(FrameStepsTest, DefeatAndDrawTitlesAndEnds) {
    struct Row { int32_t kind; int32_t set, titleId, band; int64_t end; std::vector<std::pair<int64_t, int32_t>> ys; };
    shown.imageSizes[129 << 16 | 1994] = {600, 200};
    shown.imageSizes[135 << 16 | 2382] = {600, 200};
    const int32_t cy = (kH - 200) / 2;
    const Row rows[] = {
        {kDirLose, 129, 1994, 442, 8770, {{380, cy - 79}, {770, cy - 40}, {1170, cy}}},
        {kDirDraw, 135, 2382, 443, 6490, {{380, cy}, {770, cy}, {1370, cy}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        shown.parts.clear();
        shown.calls.clear();
        // Starting from zero lets the check at the end ask for the over bit and nothing else.
        target.progress = 0;
        Post(r.kind);
        Begin();
        const auto& title = [&]() -> const CutInPose& { return PoseOf(CutInArt::SetImage, r.titleId); };
        EXPECT_EQ(PartOf(CutInArt::SetImage, r.titleId)->desc.set, r.set);
        AdvanceTo(r.kind, 245);
        EXPECT_EQ(PoseOf(CutInArt::WorkPicture, r.band).alpha, 127);
        EXPECT_FALSE(title().shown);
        for (const auto& [t, y] : r.ys) {
            AdvanceTo(r.kind, t);
            EXPECT_EQ(title().y, y) << t;
            EXPECT_TRUE(title().shown);
        }
        const bool defeat = r.kind == kDirLose;
        // Only the defeat has a sound and fades the music; the draw does neither.
        EXPECT_EQ(shown.Of("se"), defeat ? std::vector<std::string>{"se 121"} : std::vector<std::string>{});
        EXPECT_EQ(shown.Of("music fade").size(), defeat ? 1u : 0u);
        // Halfway through each fade-out. The defeat then has 300 ms left and the draw 620, so the
        // draw's pictures stay built for a while after they have faded.
        AdvanceTo(r.kind, defeat ? 8470 : 5870);
        EXPECT_EQ(title().alpha, 127);
        EXPECT_EQ(PoseOf(CutInArt::WorkPicture, r.band).alpha, 127);
        AdvanceTo(r.kind, r.end - 10);
        EXPECT_TRUE(Running());
        // The draw holds its pictures until its end.
        EXPECT_EQ(shown.LiveParts(), 2);
        AdvanceTo(r.kind, r.end);
        EXPECT_FALSE(Running());
        // The defeat applies like the others.
        EXPECT_EQ(target.progress, kProgressOver);
        EXPECT_EQ(shown.Of("view drag").size(), 1u);
        EXPECT_TRUE(shown.Of("view windows").empty());
        ExpectNothingHeld();
    }
}

TEST_F(FrameStepsTest, OutcomesWithMissingPartsKeepTheirTimesAndApply) {
    struct Row { int32_t kind; int64_t end; int32_t failAfter; bool busy; };
    // failAfter 0 builds nothing, 1 leaves only the first part, and busy refuses the work surface
    // while other builds succeed. Each outcome must keep its full length in all of these cases,
    // since its end also sets the over bit.
    const Row rows[] = {{kDirWin, 5900, 0, false},  {kDirWin, 5900, 1, false}, {kDirWin, 5900, -1, true},
                        {kDirLose, 8770, 0, false}, {kDirLose, 8770, -1, true}, {kDirDraw, 6490, 0, false},
                        {kDirDraw, 6490, -1, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + " " + std::to_string(r.failAfter) + (r.busy ? " busy" : ""));
        shown.parts.clear();
        shown.calls.clear();
        shown.failBuildsAfter = r.failAfter;
        shown.workSurfaceBusy = r.busy;
        target.progress = 0;
        Post(r.kind, {1, 2, 3});
        Begin();
        EXPECT_TRUE(shown.Of("place on no part").empty());
        // The victory redraws its title stroke by stroke, so a missing title has to be checked for
        // before redraws as well as before poses.
        EXPECT_TRUE(shown.Of("redraw on no part").empty());
        AdvanceTo(r.kind, r.end - 10, 50);
        EXPECT_TRUE(Running());
        Tick(10);
        EXPECT_FALSE(Running());
        EXPECT_EQ(target.progress, kProgressOver);
        ExpectNothingHeld();
    }
}

// --- the end reason ---------------------------------------------------------------------------

TEST_F(FrameStepsTest, EachReasonShowsItsPictureWithItsSound) {
    // Keeps the tracked sound playing, so that the step is ended by its 5000 ms limit and not by
    // the end of the sound.
    shown.soundsRun = true;
    const int32_t images[] = {2700, 2701, 2702, 2703, 3862, 2705, 2706};
    for (int32_t reason = 0; reason < 7; ++reason) {
        SCOPED_TRACE(reason);
        shown.parts.clear();
        shown.calls.clear();
        Post(kDirEndReason, {reason});
        Begin();
        ASSERT_EQ(shown.parts.size(), 1u);
        // The row clears the map first and the step builds a single part, so the first entry is
        // the picture. The reference holds until the next row clears the map.
        const RecordingDirectionPresentation::Part& p = shown.parts.begin()->second;
        EXPECT_EQ(p.desc.set, 157);
        EXPECT_EQ(p.desc.id, images[reason]);
        EXPECT_EQ(shown.Of("music fade"), std::vector<std::string>{"music fade 0"});
        Tick(10);
        EXPECT_TRUE(p.pose.shown);
        EXPECT_EQ(p.pose.x, (kW - 256) / 2);
        EXPECT_EQ(shown.Of("tracked se"), std::vector<std::string>{"tracked se 138"});
        AdvanceTo(kDirEndReason, 4990, 100);
        EXPECT_TRUE(Running());
        AdvanceTo(kDirEndReason, 5000);
        EXPECT_FALSE(Running());
        EXPECT_EQ(shown.Of("view drag").size(), 1u);
        ExpectNothingHeld();
    }
}

TEST_F(FrameStepsTest, TheEndReasonEndsWithItsSoundOrWithoutAPictureAtOnce) {
    // The sound ending ends the step before 5000 ms.
    Post(kDirEndReason, {2});
    // Here soundsRun is left as it was, so the sound is over as soon as it has begun: one tick
    // starts it and the next finds it finished.
    Begin();
    Tick(10);
    Tick(10);
    EXPECT_FALSE(Running());
    // Without a picture part it waits the whole 5000 ms.
    shown.calls.clear();
    shown.failBuildsAfter = 0;
    Post(kDirEndReason, {2});
    Begin();
    AdvanceTo(kDirEndReason, 4990, 100);
    EXPECT_TRUE(Running());
    AdvanceTo(kDirEndReason, 5000);
    EXPECT_FALSE(Running());
    // Builds succeed again from here, so the empty part lists below come from the reason and not
    // from a failed build.
    shown.failBuildsAfter = -1;
    // Reasons outside the table show and play nothing and end at their first tick.
    for (int32_t reason : {7, -1, 1000}) {
        SCOPED_TRACE(reason);
        shown.calls.clear();
        shown.parts.clear();
        Post(kDirEndReason, {reason});
        Begin();
        EXPECT_FALSE(Running());
        EXPECT_TRUE(shown.parts.empty());
        EXPECT_TRUE(shown.Of("music").empty());
        EXPECT_TRUE(shown.Of("tracked se").empty());
        // Even a reason without a picture does the closing work, so dragging comes back.
        EXPECT_EQ(shown.Of("view drag").size(), 1u);
    }
}

// --- the picture steps ------------------------------------------------------------------------

TEST_F(FrameStepsTest, TheResumptionFadesInHoldsWithItsSoundAndFadesOut) {
    Post(kDirResumption);
    Begin();
    const RecordingDirectionPresentation::Part* p = PartOf(CutInArt::SetImage, 2921);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->desc.set, 157);
    EXPECT_EQ(shown.Of("camera lock").size(), 1u);
    struct Row { int64_t t; int32_t alpha; size_t sounds; };
    // The sound starts with the hold and is started once: at 240 the alpha is 255 * 240 / 250 =
    // 244 and nothing has played, at 250 the picture is whole and the sound is there. That sound
    // does not run on here, yet the step continues, so unlike the end reason it is not cut short
    // by its sound.
    for (const Row& r : {Row{0, 0, 0}, Row{125, 127, 0}, Row{240, 244, 0}, Row{250, 255, 1}, Row{1750, 255, 1}, Row{1875, 128, 1}}) {
        SCOPED_TRACE(r.t);
        AdvanceTo(kDirResumption, r.t, 5);
        EXPECT_EQ(p->pose.alpha, r.alpha);
        EXPECT_TRUE(p->pose.shown);
        EXPECT_EQ(p->pose.x, (kW - 256) / 2);
        EXPECT_EQ(shown.Of("tracked se").size(), r.sounds);
    }
    EXPECT_EQ(shown.Of("tracked se"), std::vector<std::string>{"tracked se 27"});
    AdvanceTo(kDirResumption, 1995, 5);
    EXPECT_TRUE(Running());
    AdvanceTo(kDirResumption, 2000, 5);
    EXPECT_FALSE(Running());
    // The pointer can still be read because the recorder marks a freed part and keeps its entry.
    EXPECT_TRUE(p->freed);
    EXPECT_EQ(shown.Of("camera unlock").size(), 1u);
}

TEST_F(FrameStepsTest, APictureWithoutFadeInStartsWholeAndASoundOfNoneIsNotPlayed) {
    struct Row { int32_t sound; size_t sounds; };
    for (const Row& r : {Row{-1, 0}, Row{44, 1}}) {
        SCOPED_TRACE(r.sound);
        shown.calls.clear();
        shown.parts.clear();
        // The parameters are image, sound, fade-in, hold and fade-out. Without a fade-in the first
        // tick already shows the picture whole and starts the sound; -1 stands for no sound. At
        // 350 the fade-out is half done, 255 - 127 = 128, and 300 + 100 ends it at 400.
        Post(kDirImage, {2800, r.sound, 0, 300, 100});
        Begin();
        const RecordingDirectionPresentation::Part* p = PartOf(CutInArt::SetImage, 2800);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->pose.alpha, 255);
        EXPECT_EQ(shown.Of("tracked se").size(), r.sounds);
        AdvanceTo(kDirImage, 350);
        EXPECT_EQ(p->pose.alpha, 128);
        AdvanceTo(kDirImage, 400);
        EXPECT_FALSE(Running());
        EXPECT_EQ(shown.Of("tracked se").size(), r.sounds);
    }
    // No part to show it with: the step ends in its first tick.
    shown.failBuildsAfter = 0;
    shown.calls.clear();
    Post(kDirImage, {2800, 44, 100, 300, 100});
    Begin();
    EXPECT_FALSE(Running());
    // The camera is locked only once there is a picture to show, so a failed build leaves no lock
    // behind to undo.
    EXPECT_TRUE(shown.Of("camera lock").empty());
    EXPECT_TRUE(shown.Of("tracked se").empty());
}

TEST_F(FrameStepsTest, APosterStaysUntilItsNoticeIsClosed) {
    // A request carries only integers, so the picture is registered first and the request names it
    // by its handle.
    const int32_t handle = q.StepPictures().Register(7001);
    ASSERT_NE(handle, StepPictureTable::kNoHandle);
    Post(kDirImage2, {handle, 1, 2, 3, 400, 300});
    Begin();
    const RecordingDirectionPresentation::Part* p = PartOf(CutInArt::PosterPicture, 7001);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->desc.width, 400);
    EXPECT_EQ(p->desc.height, 300);
    EXPECT_EQ(p->desc.priority, 0x10001002);
    const int32_t x = (kW - 400) / 2, y = (kH - 300) / 2;
    EXPECT_EQ(p->pose.x, x);
    EXPECT_EQ(p->pose.y, y);
    EXPECT_TRUE(p->pose.shown);
    EXPECT_EQ(shown.Of("screen effect"), std::vector<std::string>{"screen effect 1 300 128 0"});
    // The notice is placed from the poster's corner: with the poster at 760, 390 it opens at 980,
    // 892. Its priority is 8 above the poster's.
    EXPECT_EQ(shown.Of("notice at"), std::vector<std::string>{"notice at " + std::to_string(x + 220) + " " +
                                                              std::to_string(y + 502) + " " + std::to_string(0x1000100a)});
    // A full minute goes by without the poster ending, so it has no time limit of its own.
    for (int32_t i = 0; i < 600; ++i) Tick(100);
    EXPECT_TRUE(Running());
    // Clicks do not close it while it has a notice window.
    shown.clickPending = true;
    Tick(10);
    EXPECT_TRUE(Running());
    shown.noticeClosed = true;
    Tick(10);
    EXPECT_FALSE(Running());
    EXPECT_EQ(shown.Of("notice closed").size(), 1u);
    EXPECT_EQ(shown.Of("unwind effect"), std::vector<std::string>{"unwind effect 1 500"});
    EXPECT_TRUE(p->freed);
    EXPECT_EQ(shown.Of("camera unlock").size(), 1u);
}

TEST_F(FrameStepsTest, APosterWithoutANoticeWindowEndsAtTheNextClick) {
    const int32_t handle = q.StepPictures().Register(7001);
    // Makes the notice fail to open, which leaves the click as the way to close the poster.
    shown.noticeOpens = false;
    shown.clickPending = true;  // before the start: forgotten
    Post(kDirImage2, {handle, 0, 0, 0, 400, 300});
    Begin();
    for (int32_t i = 0; i < 50; ++i) Tick(100);
    EXPECT_TRUE(Running());
    shown.clickPending = true;
    Tick(10);
    EXPECT_FALSE(Running());
    // No notice was opened, so none may be closed; the screen effect is undone all the same.
    EXPECT_TRUE(shown.Of("notice closed").empty());
    EXPECT_EQ(shown.Of("unwind effect").size(), 1u);
    ExpectNothingHeld();
}

TEST_F(FrameStepsTest, AQuitEndsAPosterWithOrWithoutItsNotice) {
    for (bool notice : {true, false}) {
        SCOPED_TRACE(notice);
        shown.calls.clear();
        shown.noticeOpens = notice;
        // The pass before left the quit request set, and it would end this poster before the test
        // gets to ask for it.
        shown.quitRequested = false;
        Post(kDirImage2, {q.StepPictures().Register(7001), 0, 0, 0, 400, 300});
        Begin();
        Tick(100);
        ASSERT_TRUE(Running());
        shown.quitRequested = true;
        Tick(10);
        EXPECT_FALSE(Running());
        EXPECT_EQ(shown.Of("notice closed").size(), notice ? 1u : 0u);
        ExpectNothingHeld();
    }
}

TEST_F(FrameStepsTest, AnUnknownPosterOrASizeOffTheScreenEndsAtOnce) {
    const int32_t handle = q.StepPictures().Register(7001);
    struct Row { int32_t handle, w, h; bool shows; };
    // Sizes from 1 x 1 up to the whole screen are accepted; zero, negative and one pixel too many
    // are refused on either side. The last three rows use handles that were not given out. The
    // first two show the same handle, so the end of a poster does not take its picture out of the
    // table.
    const Row rows[] = {{handle, 1, 1, true},        {handle, kW, kH, true},     {handle, 0, 1, false},
                        {handle, 1, 0, false},       {handle, kW + 1, 1, false}, {handle, 1, kH + 1, false},
                        {handle, -5, 300, false},    {handle + 1, 400, 300, false}, {0, 400, 300, false},
                        {0x12345678, 400, 300, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.handle) + " " + std::to_string(r.w) + "x" + std::to_string(r.h));
        shown.calls.clear();
        shown.parts.clear();
        shown.noticeClosed = false;
        Post(kDirImage2, {r.handle, 0, 0, 0, r.w, r.h});
        Begin();
        EXPECT_EQ(Running(), r.shows);
        EXPECT_EQ(shown.parts.size(), r.shows ? 1u : 0u);
        EXPECT_EQ(shown.Of("screen effect").size(), r.shows ? 1u : 0u);
        // Closes the notice of a poster that is showing; for the refused rows nothing is running
        // and the tick changes nothing.
        shown.noticeClosed = true;
        Tick(10);
        EXPECT_FALSE(Running());
        ExpectNothingHeld();
    }
}

TEST(StepPictureTableTest, HandlesAreSmallNumbersThatComeAndGo) {
    StepPictureTable t;
    std::vector<int32_t> handles;
    for (int32_t i = 0; i < StepPictureTable::kSlots; ++i) handles.push_back(t.Register(500 + i));
    // Handles are the slot number plus one, so 0 is not a valid handle and a request left at zero
    // finds no picture.
    for (int32_t i = 0; i < StepPictureTable::kSlots; ++i) EXPECT_EQ(handles[static_cast<std::size_t>(i)], i + 1);
    EXPECT_EQ(t.Register(600), StepPictureTable::kNoHandle);
    EXPECT_EQ(t.Register(-1), StepPictureTable::kNoHandle);
    int32_t id = 0;
    ASSERT_TRUE(t.Find(3, id));
    // Handle 3 is the third picture registered, 500 + 2.
    EXPECT_EQ(id, 502);
    t.Unregister(3);
    EXPECT_FALSE(t.Find(3, id));
    // The table was full, so the slot just given up is the only free one and its handle is handed
    // out again. A handle kept after Unregister can therefore come to mean another picture.
    EXPECT_EQ(t.Register(700), 3);
    for (int32_t bad : {0, -1, StepPictureTable::kSlots + 1}) EXPECT_FALSE(t.Find(bad, id)) << bad;
    t.Clear();
    EXPECT_FALSE(t.Find(1, id));
}

// --- teardown ---------------------------------------------------------------------------------

TEST_F(FrameStepsTest, ATeardownMidStepFreesEverything) {
    struct Row { int32_t kind; std::array<int32_t, 8> param; int64_t at; };
    // Each time lies inside its step: the opening is shaking, the victory is drawing strokes, and
    // the draw is 10 ms from its end with its faded pictures still held.
    const Row rows[] = {{kDirOpening, {1}, 5000},   {kDirWin, {1, 2, 3}, 3000}, {kDirLose, {}, 4000},
                        {kDirDraw, {}, 6480},       {kDirEndReason, {3}, 2000}, {kDirImage, {2800, 5, 100, 500, 100}, 300},
                        {kDirResumption, {}, 1000}, {kDirImage2, {0, 0, 0, 0, 400, 300}, 1000}};
    // Taken by copy, because the poster's row gets its handle written in below.
    for (Row r : rows) {
        SCOPED_TRACE(r.kind);
        shown.calls.clear();
        shown.soundsRun = true;
        if (r.kind == kDirImage2) r.param[0] = q.StepPictures().Register(7001);
        Post(r.kind, r.param);
        Begin();
        AdvanceTo(r.kind, r.at, 50);
        ASSERT_TRUE(Running());
        EXPECT_GT(shown.LiveParts(), 0);
        q.ReleaseBtlDirectionSteps();
        ExpectNothingHeld();
        // Counting pairs works for each kind: a step that does not lock the camera, open a notice
        // or start an effect has zero on both sides.
        EXPECT_EQ(shown.Of("camera lock").size(), shown.Of("camera unlock").size());
        EXPECT_EQ(shown.Of("notice at").size(), shown.Of("notice closed").size());
        EXPECT_EQ(shown.Of("screen effect").size(), shown.Of("unwind effect").size());
        // Releasing again finds nothing more to free.
        const size_t calls = shown.calls.size();
        q.ReleaseBtlDirectionSteps();
        EXPECT_EQ(shown.calls.size(), calls);
        // The released steps cannot serve the next row, so the queue is emptied and they are set
        // up again.
        q.ResetBtlDirectionQueue();
        ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
    }
}

// --- over a real battle ------------------------------------------------------------------------

class FrameStepsBattleTest : public SceneWorld {};

TEST_F(FrameStepsBattleTest, TheOpeningTakesTheLeadersFaceAndTheUnitsSide) {
    ASSERT_EQ(harness->Start(*setup), 1);
    UnitManager& units = harness->Units();
    BattleDirectionTarget target(harness->Scene(), units);
    int32_t checked = 0;
    for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
        const CUnitFormation* u = units.GetActiveUnit(slot);
        if (!u) {
            // An empty slot answers with the same two marks that make the opening end at once
            // without building anything.
            EXPECT_EQ(target.UnitLeaderPortrait(slot), kNoPortrait);
            EXPECT_EQ(target.UnitSide(slot), kNoSide);
            continue;
        }
        SCOPED_TRACE(slot);
        ASSERT_NE(u->entry, nullptr);
        // The unit's officer number is the key to the person record, and the face stored there is
        // the portrait expected from the target.
        const CPerson* leader = db->GetPersonElement().GetPerson(static_cast<uint32_t>(u->entry->officer));
        ASSERT_NE(leader, nullptr);
        EXPECT_EQ(target.UnitLeaderPortrait(slot), leader->Get(PersonField::face));
        EXPECT_EQ(target.UnitSide(slot), u->side);
        ++checked;
    }
    // Without this the test would pass even if the battle had started with no units and the loop
    // had compared nothing.
    EXPECT_GT(checked, 1);
    // kUnitSlots is the first slot past the end; together with -1 it tests both edges of the
    // range.
    for (int32_t bad : {-1, kUnitSlots, 1000}) {
        EXPECT_EQ(target.UnitLeaderPortrait(bad), kNoPortrait) << bad;
        EXPECT_EQ(target.UnitSide(bad), kNoSide) << bad;
    }
}

}  // namespace
