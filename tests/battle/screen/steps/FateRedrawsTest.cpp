// The real drawing of the fate cut-ins on the headless display: the retreat
// band's light and the death band's sweep are windows of the picture in work
// surface 1 added over the band, moved by the redraw's value; the portrait is
// wholly grey at the level the death step draws 200 ms into the sweep; a
// teardown mid-cut-in leaves the layers, image sets and work-surface pool as
// they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "../../DirectionKit.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "battle/screen/steps/FateRedraws.h"
#include "battle/screen/steps/StepRedraws.h"
#include "engine/MemoryAllocator.h"
#include "battle/directions/StepTimelines.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/Blit.h"
#include "tests/graphics/RandomPixels.h"
#include "tests/graphics/SurfaceCompare.h"
#include "tests/graphics/test_resources_fixture.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

using namespace battle;
using namespace battle::screen;

namespace {

// A picture pixel that tells where it came from: red steps by 4 along x, green along y.
constexpr uint32_t PicturePixel(int32_t x, int32_t y) {
    return 0xFF000000u | (static_cast<uint32_t>(x % 61 * 4) << 16) | (static_cast<uint32_t>(y % 61 * 4) << 8) | 0x10u;
}
// The additive blend rounds each channel its own way: equal within 1.
::testing::AssertionResult SameColour(uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
        if (a - b > 1 || b - a > 1)
            return ::testing::AssertionFailure() << std::hex << got << " is not " << want;
    }
    return ::testing::AssertionSuccess();
}

class FateRedrawsTest : public ::testing::Test {
protected:
    FateRedrawsTest() : display(1280, 720, &zngl::GetDefaultAllocator()), scope(&display) {
        parts.width = 1280;
        parts.height = 720;
        parts.frame = [] {};
        shown = std::make_unique<BattleStepPresentation>(parts);
    }
    ~FateRedrawsTest() override {
        shown.reset();
        DestroyWorkSurfaces();
        GetFrameSurfacePool() = FrameSurfacePool{};
    }
    // The light picture as a picture resource, decoded into work surface 1 by a
    // work-picture part as the cut-ins build it.
    bool StartPicture(int32_t w, int32_t h) {
        restools::Image picture(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) picture.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = PicturePixel(x, y);
        std::map<int32_t, restools::Bytes> resources;
        resources[kLightResource] = restools::BuildTextureContainer(std::span<const restools::Image>(&picture, 1));
        resources[vxfmt::kImageSetDirectoryResource] = restools::BuildImageSetDirectory({});
        return folder.Start(resources);
    }
    CutInPart Picture(int32_t w, int32_t h) {
        CutInPartDesc s;
        s.art = CutInArt::WorkPicture;
        s.id = kLightResource;
        s.width = w;
        s.height = h;
        return shown->BuildCutInPart(s);
    }
    CutInPart Band(int32_t set, int32_t id, int32_t w, int32_t h) {
        CutInPartDesc s;
        s.art = CutInArt::Blank;
        s.set = set;
        s.id = id;
        s.width = w;
        s.height = h;
        return shown->BuildCutInPart(s);
    }

    static constexpr int32_t kLightResource = 445;
    ResourceFolder folder;
    CVexorDisplayManager display;
    DisplayScope scope;
    StepPresentationParts parts;
    std::unique_ptr<BattleStepPresentation> shown;
};

TEST_F(FateRedrawsTest, TheRetreatLightAndTheDeathSweepAreWindowsOfTheWorkPicture) {
    ASSERT_EQ(CreateWorkSurfaces(&zngl::GetDefaultAllocator()), kWorkSurfaceCount);
    ASSERT_TRUE(StartPicture(1500, 900));
    ASSERT_TRUE(shown->ClaimWorkSurface());
    const CutInPart picture = Picture(1500, 900);
    ASSERT_NE(picture, kNoCutInPart);
    struct Row { CutInRedraw kind; int32_t set, id, w, h, value; int32_t px, py; };
    // The band's own image is missing here: the band is cleared and the window added over it.
    const Row rows[] = {
        {CutInRedraw::RetreatBand, 134, 2007, 1500, 448, 0, 0, 0},
        {CutInRedraw::RetreatBand, 134, 2007, 1400, 448, 100, 100, 0},
        {CutInRedraw::RetreatBand, 134, 2007, 1400, 448, 50, 50, 0},
        {CutInRedraw::DeathSweep, 131, 2002, 1280, 448, 0, 0, 0},
        {CutInRedraw::DeathSweep, 131, 2002, 1280, 448, 226, 0, 226},
        {CutInRedraw::DeathSweep, 131, 2002, 1280, 448, 452, 0, 452},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.kind) * 1000 + r.value);
        const CutInPart band = Band(r.set, r.id, r.w, r.h);
        ASSERT_NE(band, kNoCutInPart);
        shown->RedrawCutInPart(band, {r.kind, r.value, 0, 0, 0});
        CVexorSurface* s = shown->PartSurface(band);
        ASSERT_NE(s, nullptr);
        const int32_t probes[][2] = {{0, 0}, {7, 3}, {r.w - 1, r.h - 1}};
        for (const auto& p : probes)
            EXPECT_TRUE(SameColour(*s->PixelAt(p[0], p[1]), PicturePixel(r.px + p[0], r.py + p[1]))) << p[0] << "," << p[1];
        shown->FreeCutInPart(band);
    }
    shown->FreeCutInPart(picture);
    shown->ReleaseWorkSurface();
}

TEST_F(FateRedrawsTest, ThePortraitGreyRedrawMixesTowardsGreyAndIsWhollyGreyAtTheLevelOf1850Ms) {
    // A portrait's own surface with a coloured face in it (the real portrait needs
    // a leader with a face; its redraws read the same surface).
    const CutInPart portrait = Band(0, 0, 360, 512);
    ASSERT_NE(portrait, kNoCutInPart);
    CVexorSurface* face = shown->PartSurface(portrait);
    ASSERT_NE(face, nullptr);
    auto paint = [&] {
        for (int32_t y = 0; y < face->height; ++y)
            for (int32_t x = 0; x < face->width; ++x) *face->PixelAt(x, y) = 0xFF2080C0u;
    };
    auto grey = [](uint32_t px) { return ((px >> 16) & 0xFF) == ((px >> 8) & 0xFF) && ((px >> 8) & 0xFF) == (px & 0xFF); };
    struct Row { int32_t t; bool grey; };
    // The levels the death step draws at: 0 at 1650, 127 at 1750, 255 from 1850.
    const Row rows[] = {{1650, false}, {1750, false}, {1850, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.t);
        paint();
        shown->RedrawCutInPart(portrait, {CutInRedraw::PortraitGrey, battle::timeline::DeathGreyLevel(r.t), 0, 0, 0});
        for (const auto& p : {std::pair{0, 0}, std::pair{180, 256}, std::pair{359, 511}})
            EXPECT_EQ(grey(*face->PixelAt(p.first, p.second)), r.grey) << std::hex << *face->PixelAt(p.first, p.second);
    }
    paint();
    shown->RedrawCutInPart(portrait, {CutInRedraw::PortraitGrey, 0, 0, 0, 0});
    EXPECT_EQ(*face->PixelAt(10, 10), 0xFF2080C0u) << "level 0 leaves the face as it is";
    shown->FreeCutInPart(portrait);
}

TEST_F(FateRedrawsTest, ATeardownDuringEachCutInLeavesLayersImageSetsAndThePoolAsTheyWere) {
    ASSERT_EQ(CreateWorkSurfaces(&zngl::GetDefaultAllocator()), kWorkSurfaceCount);
    directionkit::RecordingTarget target;
    target.quick = false;
    target.units[1].player = true;
    CBtlDirectionManager q;
    q.Connect(&target, shown.get());
    auto run = [&](int32_t ms) { q.RunBtlDirectionQueue(&ms); };
    const int32_t sets[] = {131, 132, 134, 136};
    struct Row { int32_t kind, at; };
    const Row rows[] = {{kDirArrest, 0}, {kDirArrest, 2000}, {kDirDeath, 0}, {kDirDeath, 1700}, {kDirDeath, 3300},
                        {kDirRetreat, 0}, {kDirRetreat, 900}, {kDirRetreat, 2000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + " at " + std::to_string(r.at));
        ASSERT_EQ(q.InitBtlDirectionSteps(), 1);
        q.ResetBtlDirectionQueue();
        const int32_t screens = display.ScreenCount();
        int32_t counts[4];
        for (int i = 0; i < 4; ++i) counts[i] = GetImageSetRefCount(sets[i]);
        q.PostBtlDirection(r.kind, 1, 0, 0);
        run(0);
        for (int32_t t = 0; t < r.at; t += 100) {
            run(100);
            run(0);
        }
        ASSERT_TRUE(q.IsRunning());
        EXPECT_GT(shown->LiveParts(), 0);
        q.ReleaseBtlDirectionSteps();
        EXPECT_EQ(shown->LiveParts(), 0);
        EXPECT_EQ(shown->PushedLayers(), 0);
        EXPECT_EQ(display.ScreenCount(), screens);
        EXPECT_EQ(GetFrameSurfacePool().busy[0], 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(GetImageSetRefCount(sets[i]), counts[i]) << "set " << sets[i];
    }
    EXPECT_TRUE(target.Of("withdraw").empty());
}

// The retreat's and the death's bands drawn a run of rows at a time show, pixel for pixel,
// what whole-band passes give: the band cleared (no image held), then the picture's window
// added over all of it, for windows moved sideways and down, kept inside the picture, and
// pictures smaller than the band.
TEST(FateBandRuns, RunsOfRowsShowWhatWholeBandPassesShow) {
    auto make = [](int32_t w, int32_t h, auto f) {
        CVexorSurface* s = NewSurface(&zngl::GetDefaultAllocator());
        EXPECT_TRUE(s && s->Create(w, h, &zngl::GetDefaultAllocator()));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) *s->PixelAt(x, y) = f(x, y);
        return s;
    };
    CVexorSurface* picture = make(1600, 950, [](int32_t x, int32_t y) {
        const uint32_t a = (x / 50 + y / 40) % 4 == 0 ? 0u : (x / 50 + y / 40) % 4 == 1 ? 0x70u : 0xFFu;
        return a << 24 | uint32_t(x * 3 & 255) << 16 | uint32_t(y * 7 & 255) << 8 | uint32_t((x ^ y) & 255);
    });
    struct Case {
        CutInRedraw kind;
        int32_t bandW, bandH;
        VxRect pictureRect;
        int32_t at;
    };
    const Case cases[] = {
        {CutInRedraw::RetreatBand, 1500, 448, {0, 0, 1500, 448}, 0},
        {CutInRedraw::RetreatBand, 1500, 448, {10, 5, 1590, 448}, 77},
        {CutInRedraw::RetreatBand, 1500, 448, {0, 0, 1600, 900}, 5000},
        {CutInRedraw::DeathSweep, 1280, 448, {0, 0, 1280, 900}, 333},
        {CutInRedraw::DeathSweep, 1280, 451, {3, 0, 1280, 900}, -20},
        {CutInRedraw::DeathSweep, 1280, 448, {0, 0, 1000, 300}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " " + std::to_string(c.bandW) + "x" + std::to_string(c.bandH) +
                     " at " + std::to_string(c.at));
        const auto before = [](int32_t x, int32_t y) { return 0xFF000000u | uint32_t(x & 255) << 8 | uint32_t(y & 255); };
        CVexorSurface* band = make(c.bandW, c.bandH, before);
        CVexorSurface* reference = make(c.bandW, c.bandH, before);
        StepRedrawContext ctx;
        ctx.surface = band;
        ctx.source = picture;
        ctx.sourceRect = c.pictureRect;
        ctx.desc.id = 1;  // no image set holds it: the band is cleared first
        CutInRedrawArgs a;
        a.kind = c.kind;
        a.a = c.at;
        ASSERT_TRUE(RunStepRedraw(ctx, a));
        // The same passes over the whole band.
        reference->FillRect({0, 0, c.bandW, c.bandH}, 0, 0);
        const int32_t w = std::min(c.bandW, c.pictureRect.w), h = std::min(c.bandH, c.pictureRect.h);
        const bool sideways = c.kind == CutInRedraw::RetreatBand;
        const int32_t x = sideways ? std::clamp(c.at, 0, c.pictureRect.w - w) : 0;
        const int32_t y = sideways ? 0 : std::clamp(c.at, 0, c.pictureRect.h - h);
        reference->Blit(picture, {0, 0, w, h}, {c.pictureRect.x + x, c.pictureRect.y + y, w, h}, 255, kNeutralColour,
                        ScaleMode::OneToOne, BlitOp::AddBlend);
        int bad = 0;
        for (int32_t py = 0; py < c.bandH; ++py)
            for (int32_t px = 0; px < c.bandW; ++px)
                if (*band->PixelAt(px, py) != *reference->PixelAt(px, py) && bad++ < 3)
                    ADD_FAILURE() << "at " << px << "," << py << ": " << std::hex << *band->PixelAt(px, py) << " reference "
                                  << *reference->PixelAt(px, py);
        EXPECT_EQ(bad, 0);
        DeleteSurface(band);
        DeleteSurface(reference);
    }
    DeleteSurface(picture);
}

// A band with its image: the image's rows and the window added over them in one pass show,
// pixel for pixel, what copying the image over the band and then adding the window over all of
// it give, in both halves of the kernel table, with random pictures and images, images larger
// and smaller than the band, windows moved sideways and down, and an image reaching past its
// surface (copied with the copy's clipping).
TEST(FateBandRuns, TheImageAndTheWindowInOnePassShowWhatTheTwoPassesShow) {
    const bool wasSse2 = GetSse2Flag() != 0;
    std::mt19937 rng(2002);
    const auto pixel = [&rng] { return RandomTestPixel(rng); };
    auto make = [&](int32_t w, int32_t h, bool opaque) {
        CVexorSurface* s = NewSurface(&zngl::GetDefaultAllocator());
        EXPECT_TRUE(s && s->Create(w, h, &zngl::GetDefaultAllocator()));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) *s->PixelAt(x, y) = opaque && (x / 64) % 2 == 0 ? pixel() | 0xFF000000u : pixel();
        return s;
    };
    CVexorSurface* picture = make(1600, 950, true);
    CVexorSurface* image = make(1520, 460, true);
    struct Case {
        int32_t bandW, bandH;
        VxRect imageRect, pictureRect;
        int32_t x, y;
    };
    const Case cases[] = {
        {1500, 448, {0, 0, 1500, 448}, {0, 0, 1500, 448}, 0, 0},
        {1500, 448, {10, 4, 1500, 448}, {0, 0, 1600, 900}, 77, 0},
        {1280, 448, {0, 0, 1280, 448}, {3, 0, 1280, 900}, 0, 333},
        {1280, 451, {0, 0, 1280, 300}, {0, 0, 1280, 900}, 0, 500},
        {1280, 448, {0, 0, 1400, 460}, {0, 0, 1000, 300}, 0, 100},
        {1280, 448, {100, 20, 1500, 448}, {0, 0, 1280, 900}, 0, 40},
    };
    for (bool sse2 : {true, false}) {
        SetSse2Flag(sse2);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(sse2 ? "sse2 " : "plain ") + std::to_string(c.bandW) + "x" + std::to_string(c.bandH) +
                         " image " + std::to_string(c.imageRect.x) + "," + std::to_string(c.imageRect.w) + "x" +
                         std::to_string(c.imageRect.h) + " window at " + std::to_string(c.x) + "," + std::to_string(c.y));
            CVexorSurface* band = make(c.bandW, c.bandH, false);
            CVexorSurface* reference = NewSurface(&zngl::GetDefaultAllocator());
            ASSERT_TRUE(reference && reference->Create(c.bandW, c.bandH, &zngl::GetDefaultAllocator()));
            reference->Copy(band, {0, 0, c.bandW, c.bandH}, 0, 0);
            DrawBandWithWindow(*band, image, c.imageRect, picture, c.pictureRect, c.x, c.y);
            // The two passes: the image copied, then the window of the size that shows added.
            reference->Copy(image, {c.imageRect.x, c.imageRect.y, c.imageRect.w, c.imageRect.h}, 0, 0);
            const int32_t w = std::min({c.bandW, c.imageRect.w, c.pictureRect.w});
            const int32_t h = std::min({c.bandH, c.imageRect.h, c.pictureRect.h});
            const int32_t x = std::clamp(c.x, 0, c.pictureRect.w - w), y = std::clamp(c.y, 0, c.pictureRect.h - h);
            reference->Blit(picture, {0, 0, w, h}, {c.pictureRect.x + x, c.pictureRect.y + y, w, h}, 255, kNeutralColour,
                            ScaleMode::OneToOne, BlitOp::AddBlend);
            ExpectSamePixels(*band, *reference, c.bandW, c.bandH, "two passes");
            DeleteSurface(band);
            DeleteSurface(reference);
        }
    }
    SetSse2Flag(wasSse2);
    DeleteSurface(image);
    DeleteSurface(picture);
}

}  // namespace
