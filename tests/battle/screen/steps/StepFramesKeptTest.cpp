// The full-screen cut-ins drawn over the battle's kept picture: every frame of
// each cut-in, at chosen times, shows on the display what composing every layer
// from scratch shows, with a battle under it that writes depth (the terrain),
// blends and tests depth (the figures), and changes under the cut-in part way
// through (a blend fading, a figure moved).
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "../../DirectionKit.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

using namespace battle;
using namespace battle::screen;

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr uint32_t kFarDepth = 0x00FFFFFFu;

template <class F>
void Paint(CVexorSurface& s, int32_t w, int32_t h, F f) {
    ASSERT_TRUE(s.Create(w, h, &zngl::GetDefaultAllocator()));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) *s.PixelAt(x, y) = f(x, y);
}

class StepFramesKeptTest : public ::testing::Test {
protected:
    StepFramesKeptTest() : display(kW, kH, &zngl::GetDefaultAllocator()), scope(&display) {
        EXPECT_EQ(CreateWorkSurfaces(&zngl::GetDefaultAllocator()), kWorkSurfaceCount);
        // The battle's layer: an opaque map that writes the depth the figures test, a
        // half-transparent overlay and a few figures behind and in front of that depth.
        Paint(mapSurface, kW, kH, [](int32_t x, int32_t y) {
            return 0xFF000000u | uint32_t(x * 3 & 255) << 16 | uint32_t(y * 5 & 255) << 8 | uint32_t((x ^ y) & 255);
        });
        Paint(overlaySurface, 300, 200, [](int32_t x, int32_t y) { return uint32_t((x + y) & 255) << 24 | 0x00304050u; });
        Paint(figureSurface, 24, 32, [](int32_t x, int32_t y) { return 0xD0000000u | uint32_t(x * 10) << 16 | uint32_t(y * 8); });
        map.Create(&mapSurface, 0, nullptr, kSpriteOpCopy);
        map.SetDepth(0x500u, false, true);
        overlay.Create(&overlaySurface, 28, nullptr, kSpriteOpAlphaBlend);
        overlay.SetPosition(500, 250);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            CVexorSprite& f = figures[i];
            f.Create(&figureSurface, 200, nullptr, kSpriteOpAlphaBlend);
            // Every other figure lies behind the map's depth (hidden where the map is).
            f.SetDepth(i % 2 == 0 ? 0x400u : 0x600u, true, false);
            f.SetPosition(400 + static_cast<int32_t>(i) * 37, 300 + static_cast<int32_t>(i % 3) * 40);
        }
        for (CVexorSprite* s : {&map, &overlay}) s->AddToCurrentScreen();
        for (CVexorSprite& f : figures) f.AddToCurrentScreen();
        display.DrawFrame();

        parts.width = kW;
        parts.height = kH;
        parts.frame = [] {};
        shown = std::make_unique<BattleStepPresentation>(parts);
        target.quick = false;
        directionkit::FakeUnit user;
        user.player = true;
        user.portrait = 11;
        user.tactic = TacticFacts{12, 40, 2};
        target.units[1] = user;
        q.Connect(&target, shown.get());
        EXPECT_EQ(q.InitBtlDirectionSteps(), 1);
    }
    ~StepFramesKeptTest() override {
        q.ReleaseBtlDirectionSteps();
        shown.reset();
        DestroyWorkSurfaces();
        GetFrameSurfacePool() = FrameSurfacePool{};
    }

    // The display's picture against every layer composed from scratch.
    void ExpectShowsAFreshComposition() {
        CVexorSurface ref;
        ASSERT_TRUE(ref.CreateBuffer(&zngl::GetDefaultAllocator(), kW, kH, true));
        ref.ClearDepth(kFarDepth);
        ref.FillRect({0, 0, kW, kH}, 0xFF000000u, 0);
        for (int i = 0; i < display.ScreenCount(); ++i)
            CVexorSpriteManager::DrawSprites(*display.Screen(i), ref, {0, 0, kW, kH}, {0, 0});
        const CVexorSurface& shownPicture = *display.BackBuffer();
        int bad = 0;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                if (*shownPicture.PixelAt(x, y) != *ref.PixelAt(x, y) && bad++ < 4)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": shown " << std::hex << *shownPicture.PixelAt(x, y)
                                  << " fresh " << *ref.PixelAt(x, y);
        EXPECT_EQ(bad, 0);
    }

    CVexorDisplayManager display;
    DisplayScope scope;
    CVexorSurface mapSurface, overlaySurface, figureSurface;
    CVexorSprite map, overlay;
    std::array<CVexorSprite, 12> figures;
    StepPresentationParts parts;
    std::unique_ptr<BattleStepPresentation> shown;
    directionkit::RecordingTarget target;
    CBtlDirectionManager q;
};

TEST_F(StepFramesKeptTest, EveryCutInFrameShowsWhatAFreshCompositionShows) {
    // Frames (16 ms ticks) checked, and the frames at which the battle under the cut-in changes.
    const std::set<int32_t> checked = {2, 10, 40, 41, 60, 61, 62, 90, 130, 131, 180, 260};
    const int32_t fadeAt = 40, moveAt = 60, fadeBackAt = 130;
    for (const int32_t kind : {kDirTactic, kDirDeath, kDirRetreat, kDirArrest, kDirOpening}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        DirectionRequest r;
        r.kind = kind;
        r.param = {1};
        q.EnqueueBtlDirection(r);
        int32_t keptFrames = 0;
        for (int32_t frame = 1; frame <= 1000 && (q.IsBusy() || frame == 1); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            if (frame == fadeAt) overlay.SetAlpha(120);
            if (frame == moveAt) figures[3].SetPosition(620, 340);
            if (frame == fadeBackAt) overlay.SetAlpha(255);
            int32_t ms = 16;
            q.RunBtlDirectionQueue(&ms);
            display.DrawFrame();
            keptFrames += display.DrewFromKeptPicture() ? 1 : 0;
            if (checked.count(frame)) ExpectShowsAFreshComposition();
        }
        EXPECT_GT(keptFrames, 10) << "the cut-in's frames draw over the kept picture";
        EXPECT_FALSE(q.IsBusy());
        display.DrawFrame();
        ExpectShowsAFreshComposition();
        figures[3].SetPosition(400 + 3 * 37, 300);
        display.DrawFrame();
    }
}

}  // namespace
