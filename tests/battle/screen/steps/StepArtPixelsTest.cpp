// The sample art's cut-in pictures on the screen through the real step
// presentation (headless display): the officer banner's name plate is in its
// side's colour (blue for the player's side, red for the other), and the
// capture's stamp flashes bright on its sprite and on the screen and comes
// back to its own colours.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "../../DirectionKit.h"
#include "battle/directions/StepTimelines.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "tests/graphics/test_resources_fixture.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"
#include "tools/resources/battle/BattleStepArt.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

using namespace battle;
using namespace battle::screen;

namespace {

namespace tl = battle::timeline;

// The channel helpers read a 0xAARRGGBB pixel and return signed values, so the tests can add
// margins and compare without unsigned wraparound. For 0xFF302010 Red gives 48, Green 32 and Blue
// 16; alpha is dropped.
int32_t Red(uint32_t p) { return static_cast<int32_t>((p >> 16) & 0xFF); }
int32_t Green(uint32_t p) { return static_cast<int32_t>((p >> 8) & 0xFF); }
int32_t Blue(uint32_t p) { return static_cast<int32_t>(p & 0xFF); }

class StepArtPixelsTest : public ::testing::Test {
protected:
    // The display and its scope come first because the presentation made at the end works on them.
    // The work surfaces are global, so the destructor has to undo them.
    StepArtPixelsTest() : display(kW, kH, &zngl::GetDefaultAllocator()), scope(&display) {
        EXPECT_EQ(CreateWorkSurfaces(&zngl::GetDefaultAllocator()), kWorkSurfaceCount);
        parts.width = kW;
        parts.height = kH;
        parts.frame = [] {};
        shown = std::make_unique<BattleStepPresentation>(parts);
    }
    ~StepArtPixelsTest() override {
        // The presentation goes first, while the display and the work surfaces it may use still
        // exist. The pool outlives the fixture, so it is set back to its default state for the
        // next test.
        shown.reset();
        DestroyWorkSurfaces();
        GetFrameSurfacePool() = FrameSurfacePool{};
    }
    // The sample art's step sets (the cut-ins' pictures), started as image sets.
    bool StartStepSets() {
        // Builds the resources in memory: one image set resource for each wanted set, then the
        // directory that lists them. It returns false when a set has no resource number or is not
        // among the samples.
        std::vector<restools::SampleImageSet> sets;
        restools::AddBattleStepImageSets(sets, [](restools::Image&, const char*, uint32_t) {});
        std::map<int32_t, restools::Bytes> resources;
        std::vector<restools::ImageSetDirRecord> directory;
        for (const restools::SampleImageSet& s : sets) {
            if (s.setId != 132 && s.setId != 136) continue;
            const int32_t resource = restools::SampleImageSetResource(s.setId);
            if (resource < 0) return false;
            resources[resource] = restools::BuildImageSet(s.pictures, s.firstImageId);
            // The record repeats the first image id and the picture count given to BuildImageSet,
            // so directory and set must agree for a lookup by image id.
            directory.push_back({s.setId, static_cast<uint32_t>(resource), s.firstImageId,
                                 static_cast<uint32_t>(s.pictures.size())});
        }
        // Both sets have to be present; stopping here keeps a changed sample list from showing up
        // later as a puzzling colour failure.
        if (directory.size() != 2) return false;
        resources[vxfmt::kImageSetDirectoryResource] = restools::BuildImageSetDirectory(directory);
        return folder.Start(resources);
    }
    // Reads what the last DrawFrame left in the back buffer, so a test draws first. Coordinates
    // must lie inside kW x kH.
    uint32_t Screen(int32_t x, int32_t y) const { return *display.BackBuffer()->PixelAt(x, y); }

    static constexpr int32_t kW = 1280, kH = 720;
    CVexorDisplayManager display;
    DisplayScope scope;
    ResourceFolder folder;
    StepPresentationParts parts;
    std::unique_ptr<BattleStepPresentation> shown;
};

TEST_F(StepArtPixelsTest, TheNamePlateIsInItsSidesColour) {
    ASSERT_TRUE(StartStepSets());
    struct Case {
        int32_t id;
        bool blue;  // the player's side: blue; the other: red
        int32_t x;
    };
    // The plates are 300 wide, so they cover x 100 to 399 and 700 to 999 and do not overlap; a
    // sample on one cannot pick up the other.
    const Case cases[] = {{2383, true, 100}, {2384, false, 700}};
    shown->PushCutInLayer();
    std::vector<CutInPart> plates;
    for (const Case& c : cases) {
        CutInPartDesc plate;
        plate.art = CutInArt::Plate;
        plate.set = 136;
        plate.id = c.id;
        const CutInPart p = shown->BuildCutInPart(plate);
        ASSERT_NE(p, kNoCutInPart);
        int32_t w = 0, h = 0;
        shown->CutInPartSize(p, w, h);
        EXPECT_EQ(w, 300);
        EXPECT_EQ(h, 80);
        CutInPose pose;
        pose.shown = true;
        pose.x = c.x;
        pose.y = 300;
        pose.w = w;
        pose.h = h;
        // Source and target have the same size, so nothing is scaled and plate pixel (20, 20) of
        // the first case lands at screen (120, 320).
        pose.src = {0, 0, w, h};
        shown->PlaceCutInPart(p, pose);
        plates.push_back(p);
    }
    display.InvalidateAll();
    display.DrawFrame();
    for (std::size_t i = 0; i < plates.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.id);
        VxRect r{};
        // The rectangle tells where the picture sits on the set's surface. Its corner is added
        // when reading the art, while the part's own surface starts at 0,0.
        const CVexorSurface* image = GetImageSurface(c.id, &r);
        ASSERT_NE(image, nullptr);
        // The pennant, the force name's strip and the frame: the side's colour.
        for (const VxPoint at : {VxPoint{20, 20}, VxPoint{100, 10}, VxPoint{21, 40}}) {
            const uint32_t art = *image->PixelAt(r.x + at.x, r.y + at.y);
            const uint32_t onPart = *shown->PartSurface(plates[i])->PixelAt(at.x, at.y);
            const uint32_t onScreen = Screen(c.x + at.x, 300 + at.y);
            EXPECT_EQ(onPart, art) << at.x << "," << at.y;
            // The display's blend rounds each channel: equal within 2.
            EXPECT_NEAR(Red(onScreen), Red(art), 2) << at.x << "," << at.y;
            EXPECT_NEAR(Green(onScreen), Green(art), 2) << at.x << "," << at.y;
            EXPECT_NEAR(Blue(onScreen), Blue(art), 2) << at.x << "," << at.y;
            if (c.blue) {
                // The margin of 40 is far above the rounding of 2 allowed for a channel, so
                // rounding alone cannot make a plate pass as the wrong colour.
                EXPECT_GT(Blue(onScreen), Red(onScreen) + 40) << std::hex << onScreen;
            } else {
                EXPECT_GT(Red(onScreen), Blue(onScreen) + 40) << std::hex << onScreen;
            }
        }
    }
    shown->ReleaseAll();
}

TEST_F(StepArtPixelsTest, TheCaptureStampFlashesBrightOnItsSpriteAndOnTheScreen) {
    ASSERT_TRUE(StartStepSets());
    directionkit::RecordingTarget target;
    target.quick = false;
    // Unit 1 is the one the posted step names in its first parameter.
    target.units[1].player = true;
    CBtlDirectionManager q;
    q.Connect(&target, shown.get());
    ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
    q.PostBtlDirection(kDirArrest, 1, 0, 0);
    // The cast relies on the manager serving kDirArrest with this class. The reference gives
    // access to the step's clock and its parts while the queue runs.
    auto& step = *static_cast<CBtlDirectionLeaderOut*>(q.Step(kDirArrest));
    // First runs the queue with 0 ms until the step has started, at most 1000 times so a stuck
    // queue cannot hang the test. Then it adds 10 ms ticks while the next one does not pass t:
    // from 2080 a call with 2090 runs one tick and stops. Times must be multiples of 10 and rise
    // from call to call.
    auto runTo = [&](uint32_t t) {
        for (int i = 0; i < 1000 && q.IsRunning() == false && q.IsBusy(); ++i) {
            int32_t ms = 0;
            q.RunBtlDirectionQueue(&ms);
        }
        while (q.IsRunning() && step.elapsedMs + 10 <= t) {
            int32_t ms = 10;
            q.RunBtlDirectionQueue(&ms);
        }
    };
    struct Row {
        uint32_t t;
        uint32_t multiplier;
    };
    // Near x1 at the flash's start (its first pose comes with the tick after the
    // stamp lands at 2080), brightest at its middle, neutral once it is over.
    const Row rows[] = {{2090, 0xFF444444u}, {2380, 0xFF7F7F7Fu}, {2680, tl::kNeutralMultiplier}};
    int64_t brightness[3] = {};
    VxRect stampRect{};
    for (std::size_t i = 0; i < 3; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.t);
        runTo(r.t);
        ASSERT_TRUE(q.IsRunning());
        ASSERT_EQ(step.elapsedMs, r.t);
        const CVexorSprite* stamp = shown->PartSprite(step.PartAt(CBtlDirectionLeaderOut::kStamp));
        ASSERT_NE(stamp, nullptr);
        ASSERT_TRUE(stamp->IsVisible());
        // The colour is checked against the timeline function and then against a fixed number, so
        // a change in the timeline itself is noticed too. With 0x40 as neutral, 0x44 is 68/64,
        // about x1.06, and 0x7F is 127/64, nearly x2.
        EXPECT_EQ(stamp->Colour(), tl::CaptureStampMultiplier(r.t));
        EXPECT_EQ(stamp->Colour(), r.multiplier);
        // The first row's rectangle is kept and sampled for the later rows, so the three sums
        // cover the same pixels and can be compared.
        if (i == 0) stampRect = stamp->Rect();
        EXPECT_EQ(stamp->Rect().x, stampRect.x) << "the stamp stands still while it flashes";
        EXPECT_EQ(stamp->Rect().y, stampRect.y);
        display.InvalidateAll();
        display.DrawFrame();
        for (int32_t y = stampRect.y; y < stampRect.y + stampRect.h; y += 2)
            for (int32_t x = stampRect.x; x < stampRect.x + stampRect.w; x += 2) {
                // Clamping keeps the read inside the screen if the stamp reaches over an edge;
                // such samples repeat the edge pixel and leave the sample count unchanged.
                const uint32_t p = Screen(std::clamp(x, 0, kW - 1), std::clamp(y, 0, kH - 1));
                brightness[i] += Red(p) + Green(p) + Blue(p);
            }
    }
    // A tenth is the least difference accepted: a first sum of 1000 needs more than 1100 here.
    EXPECT_GT(brightness[1], brightness[0] + brightness[0] / 10) << "brighter at the flash's middle";
    EXPECT_LT(brightness[2], brightness[1] - brightness[1] / 10) << "its own colours once the flash is over";
    // Releasing the steps has to free the parts of the cut-in that is still running.
    q.ReleaseBtlDirectionSteps();
    EXPECT_EQ(shown->LiveParts(), 0);
}

}  // namespace
