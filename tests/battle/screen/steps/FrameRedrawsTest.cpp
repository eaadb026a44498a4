// The victory title drawn for real: a title part is a cleared surface the size
// of the title image; each stroke redraw copies its stroke picture into the
// stroke's rectangle and nothing else; the whole-title redraw replaces the
// strokes by the title image. The pictures come from an image set built here.
#include <gtest/gtest.h>

#include "battle/directions/StepTimelines.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "VictoryTitleArt.h"

using namespace battle;
using namespace battle::screen;

namespace {

using namespace victoryart;

class FrameRedrawsTest : public ::testing::Test {
protected:
    FrameRedrawsTest() : display(1280, 720, &zngl::GetDefaultAllocator()), scope(&display) {
        started = StartVictoryTitleSet(folder);
        parts.width = 1280;
        parts.height = 720;
        parts.frame = [] {};
        shown = std::make_unique<BattleStepPresentation>(parts);
    }
    ~FrameRedrawsTest() override { shown.reset(); }

    CutInPart BuildTitle(int32_t id = v::kTitleImage) {
        CutInPartDesc s;
        s.art = CutInArt::BlankOfImage;
        s.set = 128;
        s.id = id;
        s.priority = 0x30001;
        return shown->BuildCutInPart(s);
    }
    void Redraw(CutInPart part, CutInRedraw kind, int32_t a) {
        CutInRedrawArgs args;
        args.kind = kind;
        args.a = a;
        shown->RedrawCutInPart(part, args);
    }
    bool InAnyOf(int32_t x, int32_t y, int32_t strokes) const {
        for (int32_t k = 0; k < strokes; ++k) {
            const VxRect r = StrokeAt(k);
            if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
        }
        return false;
    }
    // Pixels that differ from what the drawn strokes (or the whole title) should leave.
    int32_t Wrong(CutInPart part, int32_t strokes, bool whole) const {
        const CVexorSurface* s = shown->PartSurface(part);
        if (!s) return -1;
        int32_t wrong = 0;
        for (int32_t y = 0; y < kTitleH; ++y)
            for (int32_t x = 0; x < kTitleW; ++x) {
                const uint32_t want = whole || InAnyOf(x, y, strokes) ? TitlePixel(x, y) : 0u;
                wrong += *s->PixelAt(x, y) != want ? 1 : 0;
            }
        return wrong;
    }

    ResourceFolder folder;
    bool started = false;
    CVexorDisplayManager display;
    DisplayScope scope;
    StepPresentationParts parts;
    std::unique_ptr<BattleStepPresentation> shown;
};

TEST_F(FrameRedrawsTest, StrokesFillOnlyTheirRectanglesAndTheWholeTitleReplacesThem) {
    ASSERT_TRUE(started);
    shown->PushCutInLayer();
    const CutInPart title = BuildTitle();
    ASSERT_NE(title, kNoCutInPart);
    int32_t w = 0, h = 0;
    shown->CutInPartSize(title, w, h);
    EXPECT_EQ(w, kTitleW);
    EXPECT_EQ(h, kTitleH);
    EXPECT_EQ(Wrong(title, 0, false), 0);
    int32_t drawn = 0;
    for (int32_t k : {0, 1, 2, 12, 23}) {
        SCOPED_TRACE(k);
        // Draw the strokes up to k in order.
        for (; drawn <= k; ++drawn) Redraw(title, CutInRedraw::VictoryStroke, drawn);
        EXPECT_EQ(Wrong(title, k + 1, false), 0);
    }
    // A stroke index outside the 24 draws nothing.
    Redraw(title, CutInRedraw::VictoryStroke, 24);
    Redraw(title, CutInRedraw::VictoryStroke, -1);
    EXPECT_EQ(Wrong(title, 24, false), 0);
    Redraw(title, CutInRedraw::WholeTitle, v::kTitleImage);
    EXPECT_EQ(Wrong(title, 24, true), 0);
    shown->FreeCutInPart(title);
    shown->PopCutInLayer();
    EXPECT_EQ(GetImageSetRefCount(128), 0);
}

TEST_F(FrameRedrawsTest, AMissingTitleImageGivesAnEmptyPartAndAMissingPosterAStandIn) {
    ASSERT_TRUE(started);
    const CutInPart title = BuildTitle(v::kTitleImage + 100);
    ASSERT_NE(title, kNoCutInPart);
    int32_t w = 0, h = 0;
    shown->CutInPartSize(title, w, h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    const CVexorSurface* s = shown->PartSurface(title);
    ASSERT_NE(s, nullptr);
    int32_t lit = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) lit += *s->PixelAt(x, y) != 0 ? 1 : 0;
    EXPECT_EQ(lit, 0);
    // The whole-title redraw of a missing image leaves it empty.
    Redraw(title, CutInRedraw::WholeTitle, v::kTitleImage + 100);
    shown->FreeCutInPart(title);

    CutInPartDesc poster;
    poster.art = CutInArt::PosterPicture;
    poster.id = 99999;
    poster.width = 400;
    poster.height = 300;
    const CutInPart p = shown->BuildCutInPart(poster);
    ASSERT_NE(p, kNoCutInPart);
    shown->CutInPartSize(p, w, h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    ASSERT_NE(shown->PartSurface(p), nullptr);
    EXPECT_NE(*shown->PartSurface(p)->PixelAt(0, 0), 0u);
    shown->FreeCutInPart(p);
    EXPECT_EQ(shown->LiveParts(), 0);
}

}  // namespace
