// One scripted battle full of presentation steps played three ways: without
// a screen (not quick), on the battle screen with the real step presentation
// on the headless display letting every step run to its end, and the same
// with a click completed in every frame (skipping each skippable step). The
// battle does not advance while a step plays, so the three reach the same
// state hash at every tick and the same outcome, with the quiet-tick check on.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "StepScreenKit.h"
#include "battle/directions/BtlDirectionManager.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "engine/MemoryAllocator.h"
#include "frame/MainWindow.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"

using namespace battle;
using namespace battle::screen;

namespace {

enum class Way { Headless, ToTheEnd, Clicked };

struct WayResult {
    std::map<int32_t, uint64_t> hashes;  // by tick: the state once the tick and its steps are done
    std::map<int32_t, int32_t> tickCounts;  // by tick: the battle's tick count then
    uint64_t finalHash = 0;
    std::array<int32_t, 2> winner{};
    uint64_t quietFailures = 0;
    std::string firstFailure;
    int32_t frames = 0;
    int32_t stepFrames = 0;  // frames in which a step ran
    int32_t played = 0;
};

class ShownEqualsHeadlessTest : public StepScreenWorld {
protected:
    ShownEqualsHeadlessTest()
        : window_(platform::WindowDesc{"battle", kW, kH}), display_(kW, kH, &zngl::GetDefaultAllocator()),
          scope_(&display_) {
        SetMainWindowUnowned(&window_);
    }
    void TearDown() override {
        harness->Release();
        harness->SetDirectionPresentation(nullptr);
        harness->SetPresentation(nullptr);
        steps_.reset();
        screen_.reset();
        StepScreenWorld::TearDown();
    }
    ~ShownEqualsHeadlessTest() override { SetMainWindowUnowned(nullptr); }

    void Start(Way way) {
        harness->Release();
        harness->SetDirectionPresentation(nullptr);
        harness->SetPresentation(nullptr);
        steps_.reset();
        screen_.reset();
        if (way != Way::Headless) {
            screen_ = MakeScreen();
            steps_ = MakeSteps(*screen_, [] {});
        }
        harness->SetPresentation(screen_.get());
        harness->SetDirectionPresentation(steps_.get());
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        ASSERT_EQ(harness->Start(*setup, o), 1);
        harness->Units().VerifyQuietTicks(true);
    }

    // The steps the script posts, by the battle tick (a tick the battle
    // advanced in) after which they are posted: the queue is idle then in
    // every way of playing.
    void PostStepsAt(int32_t tick, int32_t own, int32_t other, int32_t enemy) {
        CBtlDirectionManager& d = harness->Directions();
        auto data = [&](int32_t kind, std::array<int32_t, 8> p) {
            DirectionRequest r;
            r.kind = kind;
            r.param = p;
            d.EnqueueBtlDirection(r);
        };
        switch (tick) {
        case 3: d.PostBtlDirection(kDirWait, 500, 0, 0); break;
        case 5: d.PostBtlDirection(kDirCameraMove, 4000 << 10, 4000 << 10, 1000); break;
        case 7: data(kDirEffectArrow, {4000 << 10, 4000 << 10, 200, 200, 2, 1, 0, 2000}); break;
        case 9:
            data(14, {5, 300, 200, 1, 0, 0, 700, 0});
            d.PostBtlDirection(kDir2DSound, 18, 0, 0);
            d.PostBtlDirection(13, 1, 0, 0);
            d.PostBtlDirection(13, 0, 0, 0);
            break;
        case 11: d.PostBtlDirection(kDirAdvice, 1, 1, -1); break;
        case 12: d.PostBtlDirection(16, 1, 0, 0); break;
        case 14: d.PostBtlDirection(kDirResumption, 0, 0, 0); break;
        // The steps that change the battle: tactics in full and brief, an
        // opening, a rout and a retreat among waits.
        case 16: d.PostBtlDirection(kDirTactic, own, 0, 0); break;
        case 18:
            d.PostBtlDirectionRequest(kDirTactic, 1, enemy, 0, 0);
            d.PostBtlDirection(kDirWait, 300, 0, 0);
            break;
        case 20: d.PostBtlDirection(kDirOpening, own, 0, 0); break;
        case 22:
            d.PostBtlDirectionRequest(kDirRout, 1, other, 0, 0);
            d.PostBtlDirection(kDirRetreat, other, 0, 0);
            d.PostBtlDirection(kDirWait, 200, 0, 0);
            break;
        case 25: d.PostBtlDirection(kDirTactic, enemy, 0, 0); break;
        default: break;
        }
    }

    WayResult Play(Way way) {
        Start(way);
        WayResult run;
        const std::vector<int32_t> own = Slots(0, false);
        const int32_t enemy = Slots(1, false).front();
        const int32_t other = own.size() > 1 ? own[1] : own[0];
        int32_t advanced = 0, postedFor = -1;
        for (int32_t f = 0; f < 2000 && advanced < 60; ++f) {
            platform::AdvanceVirtualClock(100);
            if (advanced != postedFor) {
                postedFor = advanced;
                PostStepsAt(advanced, own[0], other, enemy);
            }
            if (way == Way::Clicked) {
                window_.InjectEvent(platform::Event{.type = platform::EventType::MouseDown,
                                                    .button = platform::MouseButton::Left, .x = 300, .y = 300});
                window_.InjectEvent(platform::Event{.type = platform::EventType::MouseUp,
                                                    .button = platform::MouseButton::Left, .x = 300, .y = 300});
                window_.PumpEvents();
                platform::Event e;
                while (window_.PollEvent(e)) {
                }
            }
            const bool wasBusy = S().presentationBusy != 0;
            const int32_t going = harness->Frame();
            ++run.frames;
            if (wasBusy) ++run.stepFrames;
            if (S().tickFlag && !wasBusy && !S().presentationBusy) {
                run.hashes[++advanced] = Scene().StateHash();
                run.tickCounts[advanced] = S().tickCount;
            }
            if (!going) break;
        }
        run.played = static_cast<int32_t>(harness->Played().size());
        run.finalHash = Scene().StateHash();
        run.winner = S().winner;
        run.quietFailures = harness->Units().QuietStats().failures;
        run.firstFailure = harness->Units().QuietStats().firstFailure;
        return run;
    }

    platform::HeadlessWindow window_;
    CVexorDisplayManager display_;
    DisplayScope scope_;
    std::unique_ptr<CBattleScreen> screen_;
    std::unique_ptr<BattleStepPresentation> steps_;
    platform::VirtualClockScope clock_{1000};
};

TEST_F(ShownEqualsHeadlessTest, ShownSkippedAndHeadlessBattlesReachOneStateEveryTick) {
    const WayResult bare = Play(Way::Headless);
    const WayResult shown = Play(Way::ToTheEnd);
    const WayResult clicked = Play(Way::Clicked);
    ASSERT_GE(bare.hashes.size(), 50u);
    // Every way played the script's steps, and the screen's steps took frames of their own.
    EXPECT_GE(bare.played, 18);
    EXPECT_EQ(shown.played, bare.played);
    EXPECT_EQ(clicked.played, bare.played);
    EXPECT_GT(shown.stepFrames, 20) << "waits, glides, effects and arrows run on the step clock";
    for (const WayResult* r : {&bare, &shown, &clicked}) {
        EXPECT_EQ(r->quietFailures, 0u) << r->firstFailure;
        EXPECT_EQ(r->hashes.size(), bare.hashes.size());
    }
    for (const auto& [tick, hash] : bare.hashes) {
        EXPECT_EQ(shown.hashes.at(tick), hash) << "tick " << tick << " on the screen";
        EXPECT_EQ(clicked.hashes.at(tick), hash) << "tick " << tick << " clicked";
    }
    // The rules' tick count (which their cadences read) counts the ticks the
    // battle advanced in, however long the steps played in between.
    for (const auto& [tick, count] : bare.tickCounts) {
        EXPECT_EQ(shown.tickCounts.at(tick), count) << "tick " << tick << " on the screen";
        EXPECT_EQ(clicked.tickCounts.at(tick), count) << "tick " << tick << " clicked";
    }
    EXPECT_EQ(shown.finalHash, bare.finalHash);
    EXPECT_EQ(clicked.finalHash, bare.finalHash);
    EXPECT_EQ(shown.winner, bare.winner);
    EXPECT_EQ(clicked.winner, bare.winner);
    // Nothing of a step is left on the screen.
    ASSERT_NE(steps_, nullptr);
    EXPECT_EQ(steps_->LiveParts(), 0);
    EXPECT_EQ(steps_->PushedLayers(), 0);
    EXPECT_FALSE(steps_->HoldsWorkSurface());
}

}  // namespace
