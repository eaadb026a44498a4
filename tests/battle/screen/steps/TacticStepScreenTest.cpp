// The tactic step on the battle screen's real step presentation (headless
// display): its parts are sprites on a layer of its own, the band is redrawn
// every frame without a single allocation once the cut-in is built, the small
// cut-ins move without allocating, and at the end (or at a teardown in the
// middle) the layers, the work surface and the parts are as they were.
#include <gtest/gtest.h>

#include "../../DirectionKit.h"
#include "battle/screen/cutins/SimpleCutIns.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tools/alloc/CountingNew.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

using namespace battle;
using namespace battle::screen;
using namespace directionkit;

namespace {

class TacticStepScreenTest : public ::testing::Test {
protected:
    TacticStepScreenTest() : display(1280, 720, &zngl::GetDefaultAllocator()), scope(&display) {
        EXPECT_EQ(CreateWorkSurfaces(&zngl::GetDefaultAllocator()), kWorkSurfaceCount);
        parts.width = 1280;
        parts.height = 720;
        parts.frame = [] {};
        shown = std::make_unique<BattleStepPresentation>(parts);
        target.quick = false;
        FakeUnit user;
        user.player = true;
        user.tactic = TacticFacts{12, 40, 2};
        target.units[1] = user;
        q.Connect(&target, shown.get());
        EXPECT_EQ(q.InitBtlDirectionSteps(), 1);
    }
    ~TacticStepScreenTest() override {
        q.ReleaseBtlDirectionSteps();
        shown.reset();
        DestroyWorkSurfaces();
        GetFrameSurfacePool() = FrameSurfacePool{};
    }
    void Tick(int32_t ms = 10) { q.RunBtlDirectionQueue(&ms); }
    CBtlDirectionSenpou& Step() { return *static_cast<CBtlDirectionSenpou*>(q.Step(kDirTactic)); }

    CVexorDisplayManager display;
    DisplayScope scope;
    StepPresentationParts parts;
    std::unique_ptr<BattleStepPresentation> shown;
    RecordingTarget target;
    CBtlDirectionManager q;
};

TEST_F(TacticStepScreenTest, TheCutInIsSpritesOnItsOwnLayerAndLeavesNothingBehind) {
    const int32_t screens = display.ScreenCount();
    q.PostBtlDirection(kDirTactic, 1, 0, 0);
    Tick();
    EXPECT_EQ(display.ScreenCount(), screens + 1);
    EXPECT_TRUE(shown->HoldsWorkSurface());
    // Picture, light and band; the banner needs a shown battle's leader (none here).
    EXPECT_NE(Step().picture, kNoCutInPart);
    EXPECT_NE(Step().light, kNoCutInPart);
    EXPECT_EQ(Step().portraitPart, kNoCutInPart);
    EXPECT_EQ(shown->LiveParts(), 3);
    const CVexorSprite* band = shown->PartSprite(Step().band);
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->IsVisible());
    EXPECT_EQ(band->Priority(), CBtlDirectionSenpou::kBandPriority);
    EXPECT_FALSE(shown->PartSprite(Step().picture)->IsVisible());
    EXPECT_FALSE(shown->PartSprite(Step().light)->IsVisible());
    for (int32_t i = 0; i < 200; ++i) Tick();
    EXPECT_EQ(band->Rect().y, (720 - 448) / 2);
    EXPECT_EQ(band->SourceRect().h, 448);
    while (q.IsBusy()) Tick();
    EXPECT_EQ(shown->LiveParts(), 0);
    EXPECT_EQ(display.ScreenCount(), screens);
    EXPECT_FALSE(shown->HoldsWorkSurface());
    EXPECT_EQ(GetFrameSurfacePool().busy[0], 0);
    EXPECT_EQ(target.Of("gauge").size(), 1u);
}

TEST_F(TacticStepScreenTest, ATeardownInTheMiddleGivesEverythingBack) {
    const int32_t screens = display.ScreenCount();
    q.PostBtlDirection(kDirTactic, 1, 0, 0);
    for (int32_t i = 0; i < 150; ++i) Tick();
    ASSERT_TRUE(q.IsBusy());
    q.ReleaseBtlDirectionSteps();
    EXPECT_EQ(shown->LiveParts(), 0);
    EXPECT_EQ(display.ScreenCount(), screens);
    EXPECT_EQ(GetFrameSurfacePool().busy[0], 0);
}

TEST_F(TacticStepScreenTest, NoAllocationInTwoHundredFramesAfterTheBuild) {
    q.PostBtlDirection(kDirTactic, 1, 0, 0);
    Tick();  // the build
    Tick();
    const int64_t before = CountedAllocations();
    // States 11 to 9: the portrait moving, the band sliding, opening, redrawn.
    for (int32_t i = 0; i < 200; ++i) Tick();
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_EQ(Step().state, CBtlDirectionSenpou::kHold);
}

TEST_F(TacticStepScreenTest, TheBandNeverShowsWhatWorkSurfaceOneHeldBefore) {
    // Left over from an earlier picture.
    constexpr uint32_t kStale = 0xFF13579Bu;
    CVexorSurface* work = GetWorkSurface(0);
    ASSERT_NE(work, nullptr);
    work->FillRect({0, 0, work->width, work->height}, kStale, 0);
    q.PostBtlDirection(kDirTactic, 1, 0, 0);
    for (int32_t i = 0; i < 100; ++i) Tick();  // into the opening band
    ASSERT_EQ(Step().state, CBtlDirectionSenpou::kBandOpen);
    CVexorSurface* band = shown->PartSurface(Step().band);
    ASSERT_NE(band, nullptr);
    for (const VxPoint p : {VxPoint{0, 0}, VxPoint{640, 224}, VxPoint{1279, 447}})
        EXPECT_NE(*band->PixelAt(p.x, p.y), kStale) << p.x << " " << p.y;
}

TEST(SmallCutInAllocations, MovingCutInsOnBothSidesAllocateNothing) {
    CBtlSimpleDirectionManager m;
    SimpleCutInEnv env;
    env.make = [](int32_t unit) {
        auto c = std::make_unique<CBtlSimpleSenpouDirection>();
        c->Setup(unit, unit & 1, (unit & 1) == 0, nullptr);
        return std::unique_ptr<CBtlSimpleDirectionBase>(std::move(c));
    };
    m.Init(std::move(env));
    m.PushTacticCutIn(0, 2);
    m.PushTacticCutIn(1, 3);
    m.Update(0);
    const int64_t before = CountedAllocations();
    for (int32_t i = 0; i < 200; ++i) m.Update(16);
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_EQ(m.Entry(0, 0)->state, kSimpleRunning);
}

}  // namespace
