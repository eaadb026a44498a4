// The framing and picture steps over the battle screen's real presentation on
// the headless display: each plays to its end, and a teardown at any point
// of it leaves the sprite layers, the image sets, the frame-surface pool and
// the active window as they were.
#include <gtest/gtest.h>

#include <memory>

#include "battle/directions/BtlDirectionManager.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/view/ViewNotification.h"
#include "tests/battle/DirectionKit.h"
#include "ui/widgets/Windows.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

using namespace battle;
using namespace battle::screen;

namespace {

// Runs direction steps through a real queue and presentation and compares snapshots of the
// display's shared state taken before and after. The fixture wires the display, presentation,
// recording target and queue together; the tests post a request, tick it forward by hand and then
// let it end, tear it down midway or close its notice. A zero tick after each post starts the step
// without spending any of its time.
constexpr int32_t kDirImage2 = 20;

class FrameStepsShownTest : public ::testing::Test {
protected:
    // The display and its scope must stand before the work surfaces and the presentation are made,
    // and the queue is connected before its steps are initialised.
    FrameStepsShownTest() : display(1280, 720, &zngl::GetDefaultAllocator()), scope(&display) {
        EXPECT_EQ(CreateWorkSurfaces(&zngl::GetDefaultAllocator()), kWorkSurfaceCount);
        parts.width = 1280;
        parts.height = 720;
        parts.frame = [this] { ++frames; };
        shown = std::make_unique<BattleStepPresentation>(parts);
        target.quick = false;
        for (int32_t u = 0; u < 2; ++u) {
            target.units[u].portrait = 10 + u;
            target.units[u].side = u;
        }
        q.Connect(&target, shown.get());
        EXPECT_EQ(q.InitBtlDirectionSteps(), 1);
    }
    // The steps go first because the queue was given a raw pointer to the presentation, which the
    // next line destroys.
    ~FrameStepsShownTest() override {
        q.ReleaseBtlDirectionSteps();
        shown.reset();
        DestroyWorkSurfaces();
        GetFrameSurfacePool() = FrameSurfacePool{};
    }
    void Post(int32_t kind, std::array<int32_t, 8> param = {}) {
        DirectionRequest r;
        r.kind = kind;
        r.param = param;
        q.EnqueueBtlDirection(r);
    }
    bool Running() const { return q.GetRunningBtlDirectionKind() != -1; }
    void Tick(int32_t ms) { q.RunBtlDirectionQueue(&ms); }
    // What a teardown must leave as it found it.
    struct Held {
        int32_t screens = 0, busy = 0, parts = 0, layers = 0;
        std::array<int32_t, 5> sets{};
        CView* active = nullptr;
        // The defaulted comparison covers each field, so a field added here is checked by the
        // tests as soon as Now() fills it.
        bool operator==(const Held&) const = default;
    };
    Held Now() const {
        Held h;
        h.screens = display.ScreenCount();
        h.busy = GetFrameSurfacePool().busy[0];
        h.parts = shown->LiveParts();
        h.layers = shown->PushedLayers();
        const int32_t sets[] = {128, 129, 133, 135, 157};
        // The counts are stored by position, so the list of set numbers and the array in Held must
        // keep the same length of five.
        for (std::size_t i = 0; i < 5; ++i) h.sets[i] = GetImageSetRefCount(sets[i]);
        h.active = display.ActiveWindow();
        return h;
    }

    // The scope takes the display's address, so the display is declared first and is destroyed
    // after it.
    CVexorDisplayManager display;
    DisplayScope scope;
    StepPresentationParts parts;
    std::unique_ptr<BattleStepPresentation> shown;
    int32_t frames = 0;
    directionkit::RecordingTarget target;
    CBtlDirectionManager q;
};

TEST_F(FrameStepsShownTest, EachStepPlaysToItsEndAndGivesEverythingBack) {
    struct Row { int32_t kind; std::array<int32_t, 8> param; int32_t endMs; };
    // The last number is the latest end allowed in milliseconds, not an exact one: a step that
    // ends sooner also passes.
    const Row rows[] = {{kDirOpening, {1}, 9050}, {kDirWin, {0, 1, 2}, 5900}, {kDirLose, {}, 8770},
                        {kDirDraw, {}, 6490},     {kDirEndReason, {4}, 5000}, {kDirResumption, {}, 2000}};
    const Held before = Now();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        Post(r.kind, r.param);
        Tick(0);
        ASSERT_TRUE(Running());
        EXPECT_GT(shown->LiveParts(), 0);
        int32_t t = 0;
        // The extra second only stops the loop when a step hangs; the check after it sets the real
        // limit. For 9050 the time moves in steps of 20, so 9060 passes and 9080 fails.
        while (Running() && t < r.endMs + 1000) {
            Tick(20);
            t += 20;
        }
        EXPECT_FALSE(Running());
        EXPECT_LE(t, r.endMs + 20);
        EXPECT_EQ(Now(), before);
    }
    EXPECT_EQ(target.progress, kProgressOver);
}

TEST_F(FrameStepsShownTest, ATeardownAtAnyPointLeavesNothingBehind) {
    struct Row { int32_t kind; std::array<int32_t, 8> param; };
    const Row rows[] = {{kDirOpening, {1}}, {kDirWin, {0, 1, 2}}, {kDirLose, {}}, {kDirDraw, {}},
                        {kDirEndReason, {2}}, {kDirResumption, {}}, {kDirImage2, {0, 0, 0, 0, 320, 200}}};
    const Held before = Now();
    for (const Row& r : rows) {
        // At 0 the teardown follows the starting tick directly. At 6480, after 162 ticks of 40 ms,
        // the draw step is close to its 6490 limit. Steps that are over by then leave the loop
        // early, and the release meets an idle queue.
        for (int32_t at : {0, 400, 1200, 5000, 6480}) {
            SCOPED_TRACE(std::to_string(r.kind) + " at " + std::to_string(at));
            std::array<int32_t, 8> param = r.param;
            // The row holds 0 in the first place, so each round puts its own picture handle into
            // the copy.
            if (r.kind == kDirImage2) param[0] = q.StepPictures().Register(9100);
            Post(r.kind, param);
            Tick(0);
            for (int32_t t = 0; t < at && Running(); t += 40) Tick(40);
            q.ReleaseBtlDirectionSteps();
            // The snapshot is taken before the reset and the new init, so the release alone must
            // have given everything back.
            EXPECT_EQ(Now(), before);
            q.ResetBtlDirectionQueue();
            ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
        }
    }
}

TEST_F(FrameStepsShownTest, APosterWaitsForItsNoticeAndUndims) {
    const int32_t handle = q.StepPictures().Register(9100);
    Post(kDirImage2, {handle, 0, 0, 0, 320, 200});
    Tick(0);
    ASSERT_TRUE(Running());
    // The layer is read again after the step has ended, so this pointer must name one that
    // outlives the step.
    const CVexorSpriteScreen* layer = display.CurrentScreen();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Effect(1).NestCount(), 1);
    // Ten seconds pass in 100 ms ticks, and the step is still running: time alone does not end it.
    for (int32_t i = 0; i < 100; ++i) Tick(100);
    EXPECT_TRUE(Running());
    // The notice window is the active window; its close button ends the step.
    ASSERT_FALSE(shown->StepNoticeClosed());
    auto* notice = dynamic_cast<CNoticeWindow*>(display.ActiveWindow());
    ASSERT_NE(notice, nullptr);
    notice->OnEvent(ViewNotification::Make(ViewNotify::Click, notice->CloseButton().Id(), 0));
    EXPECT_TRUE(shown->StepNoticeClosed());
    // The click only marks the notice as closed; the step sees that and ends on the next run of
    // the queue.
    Tick(10);
    EXPECT_FALSE(Running());
    EXPECT_EQ(layer->Effect(1).NestCount(), 0);
    EXPECT_EQ(shown->LiveParts(), 0);
    EXPECT_EQ(display.ActiveWindow(), nullptr);
}

}  // namespace
