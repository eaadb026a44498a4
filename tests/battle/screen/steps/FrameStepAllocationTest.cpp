// A framing step allocates nothing once its first phase has built what it
// shows: 200 frames of each over the battle screen's real presentation on the
// headless display, counted through the global operator new.
#include <gtest/gtest.h>

#include <memory>

#include "battle/directions/BtlDirectionManager.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "VictoryTitleArt.h"
#include "tests/battle/DirectionKit.h"
#include "tools/alloc/CountingNew.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

using namespace battle;
using namespace battle::screen;

namespace {

// Plays six framing steps in turn through one queue and one presentation, and compares the count
// of allocations before and after 200 frames of each. The two calls before the count is taken let
// a step start and build, so only its steady frames are measured. Each row ends with a teardown
// and a fresh init, so the next kind starts from an idle queue.
TEST(FrameStepAllocationTest, TwoHundredFramesOfEachCutInAfterItsBuildAllocateNothing) {
    // The victory's strokes drawn from their set, as in the program.
    ResourceFolder folder;
    ASSERT_TRUE(victoryart::StartVictoryTitleSet(folder));
    CVexorDisplayManager display(1280, 720, &zngl::GetDefaultAllocator());
    DisplayScope scope(&display);
    ASSERT_EQ(CreateWorkSurfaces(&zngl::GetDefaultAllocator()), kWorkSurfaceCount);
    StepPresentationParts parts;
    parts.frame = [] {};
    auto shown = std::make_unique<BattleStepPresentation>(parts);
    directionkit::RecordingTarget target;
    target.quick = false;
    target.units[1].portrait = 11;
    target.units[1].side = 1;
    CBtlDirectionManager q;
    q.Connect(&target, shown.get());
    ASSERT_EQ(q.InitBtlDirectionSteps(), 1);

    struct Row { int32_t kind; std::array<int32_t, 8> param; int32_t tickMs; };
    // The tick keeps 200 frames inside the step: 20 ms gives 4000 ms, while the last row takes 5
    // ms and so covers only 1000 ms.
    const Row rows[] = {{kDirOpening, {1}, 20}, {kDirWin, {1, 2, 3}, 20},   {kDirLose, {}, 20},
                        {kDirDraw, {}, 20},     {kDirEndReason, {4}, 20}, {kDirResumption, {}, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        DirectionRequest req;
        req.kind = r.kind;
        req.param = r.param;
        q.EnqueueBtlDirection(req);
        int32_t ms = 0;
        q.RunBtlDirectionQueue(&ms);
        ms = r.tickMs;
        q.RunBtlDirectionQueue(&ms);
        ASSERT_EQ(q.GetRunningBtlDirectionKind(), r.kind);
        const int64_t before = CountedAllocations();
        for (int32_t i = 0; i < 200; ++i) {
            // The queue takes the time by pointer, so it is set again before each call and the
            // frame length cannot drift.
            ms = r.tickMs;
            q.RunBtlDirectionQueue(&ms);
        }
        EXPECT_EQ(CountedAllocations() - before, 0);
        // Had the step ended early, the zero above would have counted idle frames.
        ASSERT_EQ(q.GetRunningBtlDirectionKind(), r.kind);
        q.ReleaseBtlDirectionSteps();
        q.ResetBtlDirectionQueue();
        ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
    }
    shown.reset();
    DestroyWorkSurfaces();
    GetFrameSurfacePool() = FrameSurfacePool{};
}

}  // namespace
