// The capture, death and retreat cut-ins on the battle screen's real step
// presentation (headless display), with every operator new counted: once a
// cut-in is built, 200 frames of it allocate nothing, and its end gives every
// part, the layer and the work surface back.
#include <gtest/gtest.h>

#include "../../DirectionKit.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "tools/alloc/CountingNew.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

using namespace battle;
using namespace battle::screen;

namespace {

TEST(FateStepAllocTest, TwoHundredFramesOfEachCutInAfterItsBuildAllocateNothing) {
    CVexorDisplayManager display(1280, 720, &zngl::GetDefaultAllocator());
    DisplayScope scope(&display);
    ASSERT_EQ(CreateWorkSurfaces(&zngl::GetDefaultAllocator()), kWorkSurfaceCount);
    StepPresentationParts parts;
    parts.width = 1280;
    parts.height = 720;
    parts.frame = [] {};
    auto shown = std::make_unique<BattleStepPresentation>(parts);
    directionkit::RecordingTarget target;
    target.quick = false;
    target.units[1].player = true;
    CBtlDirectionManager q;
    q.Connect(&target, shown.get());
    ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
    const int32_t screens = display.ScreenCount();
    for (const int32_t kind : {kDirArrest, kDirDeath, kDirRetreat}) {
        SCOPED_TRACE(kind);
        q.PostBtlDirection(kind, 1, 0, 0);
        int32_t ms = 10;
        q.RunBtlDirectionQueue(&ms);
        ASSERT_TRUE(q.IsRunning());
        EXPECT_GT(shown->LiveParts(), 0);
        EXPECT_TRUE(shown->HoldsWorkSurface());
        const int64_t before = CountedAllocations();
        for (int32_t i = 0; i < 200; ++i) q.RunBtlDirectionQueue(&ms);
        EXPECT_EQ(CountedAllocations() - before, 0);
        ASSERT_TRUE(q.IsRunning()) << "still within the cut-in";
        for (int32_t i = 0; i < 1000 && q.IsRunning(); ++i) q.RunBtlDirectionQueue(&ms);
        EXPECT_FALSE(q.IsRunning());
        EXPECT_EQ(shown->LiveParts(), 0);
        EXPECT_EQ(display.ScreenCount(), screens);
        EXPECT_FALSE(shown->HoldsWorkSurface());
    }
    EXPECT_EQ(target.Of("withdraw").size(), 3u);
    q.ReleaseBtlDirectionSteps();
    shown.reset();
    DestroyWorkSurfaces();
    GetFrameSurfacePool() = FrameSurfacePool{};
}

}  // namespace
