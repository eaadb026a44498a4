// A cut-in's frames after its build allocate nothing: parts placed, faded,
// recoloured and redrawn in place for 200 frames, between display frames, are
// counted by a replaced operator new (the display's own frame work is counted
// apart: it is not the presentation's). This executable replaces the global
// allocation functions, so it holds no other tests.
#include <gtest/gtest.h>

#include "battle/screen/steps/BattleStepPresentation.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "tools/alloc/CountingNew.h"
#include "VictoryTitleArt.h"

using namespace battle;
using namespace battle::screen;

namespace {

TEST(StepAllocation, TwoHundredFramesOfACutInAfterItsBuildAllocateNothing) {
    // The title's image set, so the whole-title redraw draws for real.
    ResourceFolder folder;
    ASSERT_TRUE(victoryart::StartVictoryTitleSet(folder));
    CVexorDisplayManager display(1280, 720, &zngl::GetDefaultAllocator());
    ASSERT_TRUE(display.Ok());
    DisplayScope scope(&display);
    StepPresentationParts parts;
    parts.width = 1280;
    parts.height = 720;
    BattleStepPresentation shown(parts);
    // The build: a layer, a band, the victory title, a stand-in picture of a set.
    shown.PushCutInLayer();
    CutInPartDesc band;
    band.art = CutInArt::Blank;
    band.width = 1280;
    band.height = 448;
    CutInPartDesc title;
    title.art = CutInArt::BlankOfImage;
    title.set = 128;
    title.id = battle::timeline::victory::kTitleImage;
    CutInPartDesc picture;
    picture.art = CutInArt::SetImage;
    picture.set = 157;
    picture.id = 2700;
    const CutInPart parts3[] = {shown.BuildCutInPart(band), shown.BuildCutInPart(title), shown.BuildCutInPart(picture)};
    for (CutInPart p : parts3) ASSERT_NE(p, kNoCutInPart);
    CutInRedrawArgs redraw;
    redraw.kind = CutInRedraw::WholeTitle;
    redraw.a = battle::timeline::victory::kTitleImage;
    auto poseAt = [](int32_t f) {
        CutInPose pose;
        pose.x = -100 + f;
        pose.y = 136 + f % 7;
        pose.w = 1280 + f;
        pose.h = 448 - f;
        pose.alpha = f * 3;
        pose.colour = 0xFF000000u | static_cast<uint32_t>(f) * 0x010101u;
        pose.shown = true;
        return pose;
    };
    // The build's frames: the parts shown and moved (the display's change list
    // grows to hold them) and a redraw that may log once (a kind without its drawing).
    for (int32_t f : {1, 2}) {
        for (CutInPart p : parts3) shown.PlaceCutInPart(p, poseAt(f));
        shown.RedrawCutInPart(parts3[1], redraw);
        DrawFrame();
    }
    int64_t presentation = 0, displayWork = 0;
    for (int32_t f = 0; f < 200; ++f) {
        const CutInPose pose = poseAt(f);
        const int64_t a0 = CountedAllocations();
        for (CutInPart p : parts3) shown.PlaceCutInPart(p, pose);
        shown.RedrawCutInPart(parts3[1], redraw);
        const int64_t a1 = CountedAllocations();
        DrawFrame();
        presentation += a1 - a0;
        displayWork += CountedAllocations() - a1;
    }
    EXPECT_EQ(presentation, 0) << "the presentation's allocations in 200 frames after the build";
    RecordProperty("displayAllocations", static_cast<int>(displayWork));
    shown.ReleaseAll();
    EXPECT_EQ(shown.LiveParts(), 0);
}

}  // namespace
