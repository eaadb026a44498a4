// The tactic gauge on the headless display, driven on the frame time its
// owner passes: its pieces' places and halves, the pips and number of a
// value, the held markers with and without the fort, the flowing light's
// picture, speed and mask, the flash and bursts of a gain or a loss with the
// running clock, and missing pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "battle/screen/panels/TacticGauge.h"
#include "engine/HeapAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "tests/battle/screen/panels/PanelTestKit.h"
#include "tests/graphics/SurfaceCompare.h"
#include "tests/ui/WidgetHarness.h"

namespace battle::screen::gauge_test {
namespace {

constexpr uint32_t Named(int32_t id) { return 0xFF000000u | (static_cast<uint32_t>(id) & 0xFFFFu) << 8 | 0x33u; }

// The light of a level: a glow over columns 0-71; the mask: opaque but over columns 79-373.
restools::Image Level(int32_t id) {
    restools::Image img(340, 26, 0);
    for (uint32_t y = 0; y < 26; ++y)
        for (uint32_t x = 0; x < 72; ++x) img.At(x, y) = (Named(id) & 0x00FFFFFFu) | 0xC0000000u;
    return img;
}
restools::Image Mask() {
    restools::Image img(692, 28, 0xFF000000u);
    for (uint32_t y = 0; y < 28; ++y)
        for (uint32_t x = 79; x <= 373; ++x) img.At(x, y) = 0;
    return img;
}

class TacticGaugeTest : public WidgetHarness {
protected:
    void Start(bool pictures = true) {
        ReleaseDigitFonts();
        folder = std::make_unique<WidgetImageFolder>();
        if (pictures) {
            std::vector<restools::Image> low;
            for (int32_t id = 2707; id <= 2954; ++id) {
                if (id == 2707) low.push_back(SolidPicture(340, 24, Named(id)));
                else if (id >= 2709 && id <= 2711) low.push_back(Level(id));
                else if (id == 2716) low.push_back(Mask());
                else if (id >= 2708 && id <= 2720) low.push_back(SolidPicture(20, 12, Named(id)));
                else if (id == 2857) low.push_back(SolidPicture(16, 6, Named(id)));
                else if (id >= 2923) low.push_back(SolidPicture(64, 28, Named(id)));
                else low.push_back(SolidPicture(1, 1, 0));
            }
            folder->AddSet(157, 2707, std::move(low));
            folder->AddSet(196, 3859, {SolidPicture(24, 10, Named(3859))});
        }
        folder->AddResource(kDigitFontResource, panel_kit::NumberedDigitFonts());
        ASSERT_TRUE(folder->Start());
        if (pictures) {
            ASSERT_EQ(LoadImageSet(157), 1);
            ASSERT_EQ(LoadImageSet(196), 1);
            held = true;
        }
        ASSERT_EQ(LoadDigitFonts(&heap), 1);
        window.Setup(&heap, 0, 100, {100, 200, 536, 155}, nullptr);
    }
    void Make(bool full = true) {
        const VxPoint at = full ? kGaugeFullAt : kGaugeCompactAt;
        ASSERT_EQ(gauge.Create(&heap, &window, full, at.x, at.y, kGaugeBasePriority), 1);
        gauge.SetVisible(true);
    }
    void TearDown() override {
        gauge.Release();
        if (held) {
            ReleaseImageSet(196);
            ReleaseImageSet(157);
        }
        ReleaseDigitFonts();
    }
    static VxPoint Pos(const CVexorSprite& s) { return {s.CoveredRect().x, s.CoveredRect().y}; }
    // The number a digit strip shows.
    static int64_t StripNumber(const CDigitStrip& strip) {
        int64_t n = 0;
        for (int32_t i = 0; i < strip.Count(); ++i)
            if (strip.Digit(i)->IsVisible()) n = n * 10 + strip.Digit(i)->SourceRect().x / kDigitFontCells[2].x;
        return n;
    }
    int32_t ShownPips() const {
        int32_t n = 0;
        for (int32_t i = 0; i < TacticGauge::kPips; ++i) n += gauge.Pip(i).IsVisible();
        return n;
    }
    zngl::CHeapAllocator heap;
    std::unique_ptr<WidgetImageFolder> folder;
    CView window;
    TacticGauge gauge;
    bool held = false;
};

TEST_F(TacticGaugeTest, ThePiecesStandInTheirPlacesOfTheWindow) {
    Start();
    EXPECT_EQ(gauge.State(), TacticGauge::kNotCreated);
    Make();
    EXPECT_EQ(gauge.State(), TacticGauge::kIdle);
    const int32_t x = 100 + 31, y = 200 + 123;
    EXPECT_EQ(Pos(gauge.Background()).x, x);
    EXPECT_EQ(Pos(gauge.Background()).y, y);
    EXPECT_EQ(gauge.Background().CoveredRect().w, 340);
    for (int32_t i = 0; i < TacticGauge::kPips; ++i) {
        EXPECT_EQ(Pos(gauge.Pip(i)).x, x + 36 + 23 * i + 7 * (i / 3)) << i;
        EXPECT_EQ(Pos(gauge.Pip(i)).y, y + 2) << i;
    }
    for (int32_t i = 0; i < TacticGauge::kMarkers; ++i) {
        EXPECT_EQ(Pos(gauge.Marker(i)).x, x + 11 + 9 * i) << i;
        EXPECT_EQ(Pos(gauge.Marker(i)).y, y + 17) << i;
        EXPECT_EQ(gauge.Marker(i).CoveredRect().w, 8);
    }
    EXPECT_EQ(Pos(gauge.FortMarker()).x, x + 6);
    EXPECT_EQ(Pos(gauge.FortMarker()).y, y + 13);
    EXPECT_EQ(gauge.FortMarker().CoveredRect().w, 12);
    // Priorities from the base: pips above the background, bursts on top.
    EXPECT_EQ(gauge.Background().Priority(), kGaugeBasePriority + 1);
    EXPECT_EQ(gauge.Pip(0).Priority(), kGaugeBasePriority + 2);
    EXPECT_EQ(gauge.Burst(0).Priority(), kGaugeBasePriority + 10);
    gauge.SetPriority(2000);
    EXPECT_EQ(gauge.Background().Priority(), 2001);
    EXPECT_EQ(gauge.Burst(7).Priority(), 2005);
    // The window moves: every piece follows.
    window.SetRect({300, 50, 536, 155});
    gauge.Relayout();
    EXPECT_EQ(Pos(gauge.Background()).x, 300 + 31);
    EXPECT_EQ(Pos(gauge.Pip(11)).y, 50 + 123 + 2);
}

TEST_F(TacticGaugeTest, AValueShowsItsPipsAndNumberWithinTheCaps) {
    Start();
    Make();
    struct Case {
        int32_t value, pips;
        int64_t number;
    } cases[] = {{0, 0, 0}, {7, 7, 7}, {12, 12, 12}, {15, 12, 15}, {150, 12, 99}, {-5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        gauge.SetValue(c.value);
        EXPECT_EQ(ShownPips(), c.pips);
        for (int32_t i = 0; i < c.pips; ++i) EXPECT_TRUE(gauge.Pip(i).IsVisible()) << i;
        EXPECT_EQ(StripNumber(gauge.Number()), c.number);
    }
    gauge.SetValue(7);
    gauge.SetVisible(false);
    EXPECT_EQ(ShownPips(), 0);
    EXPECT_FALSE(gauge.Background().IsVisible());
    gauge.SetVisible(true);
    EXPECT_EQ(ShownPips(), 7);
}

TEST_F(TacticGaugeTest, HeldMarkersAndTheFortMarker) {
    Start();
    Make();
    struct Case {
        int32_t held;
        bool fort;
        uint32_t markers;  // bit i: marker i shown
        bool fortShown;
    } cases[] = {{0, true, 0, false}, {0, false, 0, false}, {3, true, 0b110, true},
                 {3, false, 0b111, false}, {6, false, 0b111111, false}, {9, false, 0b111111, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held * 10 + c.fort);
        gauge.SetHeldCount(c.held, false);
        gauge.SetFortFlag(c.fort);  // refreshes the look
        uint32_t shown = 0;
        for (int32_t i = 0; i < TacticGauge::kMarkers; ++i) shown |= gauge.Marker(i).IsVisible() ? 1u << i : 0u;
        EXPECT_EQ(shown, c.markers);
        EXPECT_EQ(gauge.FortMarker().IsVisible(), c.fortShown);
        EXPECT_LE(gauge.HeldCount(), TacticGauge::kMaxHeld);
    }
}

TEST_F(TacticGaugeTest, TheLightsPictureAndSpeedFollowTheHeldCount) {
    Start();
    Make();
    struct Case {
        int32_t held, level;
        uint32_t elapsed;
        int32_t offset;
    } cases[] = {{1, 2709, 600, 85}, {2, 2709, 600, 170}, {3, 2710, 1200, 170}, {4, 2710, 1800, 170},
                 {5, 2711, 2400, 0}, {6, 2711, 300, 85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        gauge.SetHeldCount(c.held, false);
        gauge.SetVisible(true);
        // A fresh period: the phase runs round to 0 first.
        gauge.Step(TacticGauge::kFlowPeriod - gauge.FlowPhase());
        ASSERT_EQ(gauge.FlowPhase(), 0u);
        gauge.Step(c.elapsed);
        EXPECT_EQ(gauge.FlowLevel(), c.level);
        EXPECT_EQ(gauge.FlowOffset(), c.offset);
        EXPECT_TRUE(gauge.Flow().IsVisible());
        EXPECT_EQ(Pos(gauge.Flow()).x, 100 + c.offset);
        EXPECT_EQ(Pos(gauge.Flow()).y, 200 + 123 - 1);
    }
    // Nothing held: no light.
    gauge.SetHeldCount(0, false);
    gauge.Step(16);
    EXPECT_FALSE(gauge.Flow().IsVisible());
}

TEST_F(TacticGaugeTest, TheMaskLetsTheLightShowOnlyOverThePips) {
    Start();
    for (bool full : {true, false}) {
        SCOPED_TRACE(full);
        Make(full);
        gauge.SetHeldCount(1, false);
        gauge.SetVisible(true);
        gauge.Step(TacticGauge::kFlowPeriod - gauge.FlowPhase());  // offset 0
        const CVexorSurface* s = gauge.Flow().OwnSurface();
        ASSERT_NE(s, nullptr);
        // At offset 0 the glow (columns 0-71) lies left of the pips' track: masked off.
        EXPECT_EQ(*s->PixelAt(36, 10) >> 24, 0u);
        // 600 ms on it stands over the track (window columns 85-156).
        gauge.Step(600);
        EXPECT_GT(*s->PixelAt(36, 10) >> 24, 0u);
        EXPECT_EQ(*s->PixelAt(200, 10) >> 24, 0u) << "beyond the glow nothing";
        gauge.Release();
    }
}

// The light's picture is drawn only when its level or offset changes: after every step of a run
// that stands still, comes back to an offset it left, changes its level and its speed, it holds
// what a gauge made afresh draws at that count and phase.
TEST_F(TacticGaugeTest, TheLightHoldsWhatAFreshGaugeDrawsAfterEveryStep) {
    Start();
    Make();
    struct StepCase {
        int32_t held;
        uint32_t elapsed;
    } steps[] = {{1, 0},   {1, 212}, {1, 0},  {1, 2400}, {1, 212}, {3, 0},   {3, 1694},
                 {3, 16},  {2, 7},   {2, 60}, {5, 0},    {1, 2000}, {1, 212}, {4, 900}};
    for (const StepCase& c : steps) {
        SCOPED_TRACE(::testing::Message() << "held " << c.held << " step " << c.elapsed);
        gauge.SetHeldCount(c.held, false);
        gauge.Step(c.elapsed);
        TacticGauge fresh;
        ASSERT_EQ(fresh.Create(&heap, &window, true, kGaugeFullAt.x, kGaugeFullAt.y, kGaugeBasePriority), 1);
        fresh.SetVisible(true);
        fresh.SetHeldCount(c.held, false);
        fresh.Step(gauge.FlowPhase());
        ASSERT_EQ(fresh.FlowOffset(), gauge.FlowOffset());
        const CVexorSurface* a = gauge.Flow().OwnSurface();
        const CVexorSurface* b = fresh.Flow().OwnSurface();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(a->width, b->width);
        ASSERT_EQ(a->height, b->height);
        int bad = 0;
        for (int32_t y = 0; y < a->height; ++y)
            for (int32_t x = 0; x < a->width; ++x) bad += *a->PixelAt(x, y) != *b->PixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(Pos(gauge.Flow()).x, Pos(fresh.Flow()).x);
        fresh.Release();
    }
}

// The light's sprite covers only the part of its surface the level's picture leaves unclear, so
// a step redraws the display only where the light can show; on the display it shows, frame
// after frame as it flows (and runs off the track's end), what its whole surface shows there.
TEST_F(TacticGaugeTest, TheLightShowsOnTheDisplayWhatItsWholeSurfaceShows) {
    Start();
    // Level 2710's glow is narrowed to columns 10-71 and rows 3-20: clear around it.
    VxRect lr;
    CVexorSurface* level = GetImageSurface(2710, &lr);
    ASSERT_NE(level, nullptr);
    for (int32_t y = 0; y < lr.h; ++y)
        for (int32_t x = 0; x < lr.w; ++x)
            if (x < 10 || y < 3 || y > 20) *level->PixelAt(lr.x + x, lr.y + y) = 0x00FFFFFFu;
    MarkSurfaceWritten(*level);
    CVexorSurface ground;
    ASSERT_TRUE(ground.Create(kW, kH, &heap));
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) *ground.PixelAt(x, y) = 0xFF000000u | static_cast<uint32_t>((x * 29 + y * 13) & 0xFFFFFF);
    CVexorSprite under;
    under.Create(&ground, 1, nullptr, kSpriteOpAlphaBlend);
    ASSERT_TRUE(under.AddToCurrentScreen());
    Make();
    CVexorSurface incremental;
    ASSERT_TRUE(incremental.CreateBuffer(&heap, kW, kH, false));
    struct StepCase {
        int32_t held;
        uint32_t elapsed;
    } steps[] = {{3, 0}, {3, 16}, {3, 16}, {3, 700}, {3, 1900}, {1, 16}, {1, 5}, {3, 350}, {3, 16}};
    display_.InvalidateAll();
    display_.DrawFrame();
    for (const StepCase& c : steps) {
        SCOPED_TRACE(::testing::Message() << "held " << c.held << " step " << c.elapsed);
        gauge.SetHeldCount(c.held, false);
        gauge.Step(c.elapsed);
        const CImageSprite& light = gauge.Flow();
        const CVexorSurface* surface = light.OwnSurface();
        ASSERT_NE(surface, nullptr);
        ASSERT_TRUE(light.IsVisible());
        const VxRect src = light.SourceRect();
        if (c.held == 3) {
            EXPECT_TRUE(SameRect(src, VxRect{10, 3, 62, 18})) << src.x << "," << src.y << " " << src.w << "x" << src.h;
        } else {
            EXPECT_TRUE(SameRect(src, VxRect{0, 0, 72, 26})) << src.x << "," << src.y << " " << src.w << "x" << src.h;
        }
        // Where the whole surface stands: at the offset on the window, a row above the gauge.
        const VxPoint at{light.CoveredRect().x - src.x, light.CoveredRect().y - src.y};
        EXPECT_EQ(at.x, 100 + gauge.FlowOffset());
        EXPECT_EQ(at.y, 200 + 123 - 1);
        display_.DrawFrame();
        for (int32_t y = 0; y < kH; ++y) std::copy_n(display_.BackBuffer()->PixelAt(0, y), kW, incremental.PixelAt(0, y));
        // A fresh composition with the whole surface in the light's place instead.
        CVexorSprite whole;
        whole.Create(const_cast<CVexorSurface*>(surface), light.Priority(), nullptr, kSpriteOpAlphaBlend);
        whole.SetRect({at.x, at.y, surface->width, surface->height});
        ASSERT_TRUE(whole.AddToCurrentScreen());
        const_cast<CImageSprite&>(light).SetVisible(false);
        display_.InvalidateAll();
        display_.DrawFrame();
        ExpectSamePixels(*display_.BackBuffer(), incremental, kW, kH, "the whole surface freshly composed");
        whole.RemoveFromScreen();
        const_cast<CImageSprite&>(light).SetVisible(true);
        display_.InvalidateAll();
        display_.DrawFrame();
    }
    gauge.Release();
    under.RemoveFromScreen();
}

TEST_F(TacticGaugeTest, AGainFlashesThePipsAndPlaysTheRisingBursts) {
    Start();
    Make();
    gauge.SetValue(4);
    gauge.SetHeldCount(2, false);
    gauge.SetHeldCount(3, true);
    EXPECT_EQ(gauge.State(), TacticGauge::kRising);
    // Every step is one frame of the owner's clock.
    struct Frame {
        uint32_t at;     // the animation clock after the step
        int32_t pip;     // every pip's picture
        int32_t burst0;  // burst 0's picture (0 hidden)
        int32_t burst4;
    } frames[] = {{100, 2717, 0, 0},     {500, 2717, 2939, 0},  {550, 2718, 2939, 0},    {650, 2719, 2940, 2945},
                  {750, 2720, 2941, 2946}, {850, 2708, 2942, 2947}, {1150, 2708, 0, 2950}, {1550, 2708, 0, 2954}, {1650, 2708, 0, 0}};
    uint32_t clock = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.at);
        gauge.Step(f.at - clock);
        clock = f.at;
        EXPECT_EQ(gauge.Clock(), f.at);
        for (int32_t i = 0; i < TacticGauge::kPips; ++i) EXPECT_EQ(gauge.PipImage(i), f.pip) << i;
        EXPECT_EQ(ShownPips(), f.pip == 2708 ? 4 : 12);
        EXPECT_EQ(gauge.BurstImage(0), f.burst0);
        EXPECT_EQ(gauge.Burst(0).IsVisible(), f.burst0 != 0);
        EXPECT_EQ(gauge.BurstImage(4), f.burst4);
    }
    // The rising places (full window): row 1 at y 120, row 2 at y 117.
    EXPECT_EQ(Pos(gauge.Burst(0)).x, 100 + 54);
    EXPECT_EQ(Pos(gauge.Burst(0)).y, 200 + 120);
    EXPECT_EQ(Pos(gauge.Burst(7)).x, 100 + 58 + 81 * 3);
    EXPECT_EQ(Pos(gauge.Burst(7)).y, 200 + 117);
    // Past 2000 ms it is over: plain pips below the value, no bursts.
    gauge.Step(400);
    EXPECT_EQ(gauge.State(), TacticGauge::kIdle);
    EXPECT_EQ(gauge.Clock(), 0u);
    EXPECT_EQ(ShownPips(), 4);
    for (int32_t i = 0; i < TacticGauge::kBursts; ++i) EXPECT_FALSE(gauge.Burst(i).IsVisible()) << i;
}

TEST_F(TacticGaugeTest, AnUnchangedCountPlaysTheLossAndASecondChangeKeepsTheClock) {
    Start();
    Make();
    gauge.SetHeldCount(2, false);
    gauge.SetHeldCount(2, true);
    EXPECT_EQ(gauge.State(), TacticGauge::kFalling);
    gauge.Step(650);
    EXPECT_EQ(gauge.PipImage(0), 2714);
    EXPECT_EQ(gauge.BurstImage(0), 2924);
    EXPECT_EQ(gauge.BurstImage(4), 2929);
    EXPECT_EQ(Pos(gauge.Burst(0)).y, 200 + 108);
    EXPECT_EQ(Pos(gauge.Burst(4)).y, 200 + 114);
    // 1500 ms in a gain arrives: it rises from there and ends 500 ms later.
    gauge.Step(850);
    gauge.SetHeldCount(3, true);
    EXPECT_EQ(gauge.State(), TacticGauge::kRising);
    EXPECT_EQ(gauge.Clock(), 1500u);
    gauge.Step(400);
    EXPECT_EQ(gauge.State(), TacticGauge::kRising);
    gauge.Step(200);
    EXPECT_EQ(gauge.State(), TacticGauge::kIdle);
}

TEST_F(TacticGaugeTest, TheCompactGaugeTakesTheRightHalvesAndItsOwnPlaces) {
    Start();
    Make(false);
    EXPECT_EQ(gauge.Marker(0).SourceRect().w, 8);
    VxRect r;
    ASSERT_NE(GetImageSurface(kGaugeHeldMarkerImage, &r), nullptr);
    EXPECT_EQ(gauge.Marker(0).SourceRect().x, r.x + 8);
    ASSERT_NE(GetImageSurface(kGaugeFortMarkerImage, &r), nullptr);
    EXPECT_EQ(gauge.FortMarker().SourceRect().x, r.x + 12);
    EXPECT_EQ(Pos(gauge.Background()).x, 100 + 39);
    gauge.SetHeldCount(1, false);
    gauge.SetHeldCount(2, true);
    gauge.Step(600);
    EXPECT_EQ(Pos(gauge.Burst(0)).x, 100 + 54 + 12);
    EXPECT_EQ(Pos(gauge.Burst(0)).y, 200 + 76);
    EXPECT_EQ(Pos(gauge.Burst(4)).y, 200 + 73);
    gauge.SetHeldCount(2, true);  // falling places
    gauge.Step(10);
    EXPECT_EQ(Pos(gauge.Burst(0)).y, 200 + 64);
    EXPECT_EQ(Pos(gauge.Burst(4)).y, 200 + 70);
}

TEST_F(TacticGaugeTest, MissingPicturesLeaveAPlainBarAndNoLight) {
    Start(false);
    Make();
    // The background stands in at its usual size; the light has no surface.
    EXPECT_NE(gauge.Background().OwnSurface(), nullptr);
    EXPECT_EQ(gauge.Background().CoveredRect().w, kGaugeStandInW);
    EXPECT_EQ(gauge.Flow().OwnSurface(), nullptr);
    gauge.SetValue(5);
    gauge.SetHeldCount(2, false);
    gauge.SetHeldCount(3, true);
    for (int32_t i = 0; i < 200; ++i) gauge.Step(16);
    EXPECT_EQ(gauge.State(), TacticGauge::kIdle);
    EXPECT_EQ(gauge.HeldCount(), 3);
    EXPECT_EQ(StripNumber(gauge.Number()), 5);
}

}  // namespace
}  // namespace battle::screen::gauge_test
