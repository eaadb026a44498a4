// Changed-rectangle presentation: after every frame the headless window must
// show exactly what a full composition of all sprites gives, while only the
// changed rectangles were presented.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "graphics/surface/Blit.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/Surface.h"
#include "platform/HeadlessVideo.h"
#include "tests/graphics/test_view_support.h"

namespace {

class FrameTest : public DisplayTest {
protected:
    FrameTest() : window_(platform::WindowDesc{"t", kW, kH}) {
        display_.SetPresentWindow(&window_);
        // A backdrop with a pattern, a half-transparent panel, a scaled picture.
        MakeSurface(backdrop_, kW, kH, [](int x, int y) { return 0xFF000000u | uint32_t(x * 3) << 16 | uint32_t(y * 5 & 255) << 8 | uint32_t((x ^ y) & 255); });
        MakeSurface(panel_, 40, 30, [](int x, int y) { return (uint32_t((x + y) * 6 & 255) << 24) | 0x00C08040u; });
        MakeSurface(picture_, 16, 16, [](int x, int y) { return 0x90000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16); });
        back_.Create(&backdrop_, 0, nullptr, kSpriteOpCopy);
        panel.Create(&panel_, 10, nullptr, kSpriteOpAlphaBlend);
        panel.SetPosition(50, 40);
        scaled.Create(&picture_, 5, nullptr, kSpriteOpAlphaBlend);
        // 16x16 stretched and half transparent: drawing it twice over itself would show.
        scaled.SetRect({150, 60, 70, 45});
        small.Create(&panel_, 20, nullptr, kSpriteOpAlphaBlend);
        small.SetPosition(10, 150);
        for (CVexorSprite* s : {&back_, &panel, &scaled, &small}) s->AddToCurrentScreen();
    }

    // The window shows what composing every layer from scratch shows.
    void ExpectWindowMatchesReference() { ExpectShownAfresh(window_); }

    // Puts mover (showing face, at priority 40, with the given depth use) at (x, y), keeps the
    // picture under priority 40 and draws a first frame, which shows what composing afresh shows.
    void StartKeptLayer(CVexorSprite& mover, CVexorSurface& face, int32_t x, int32_t y, bool testsDepth = false) {
        mover.Create(&face, 40, nullptr, kSpriteOpAlphaBlend);
        if (testsDepth) mover.SetDepth(0x200u, true, false);
        mover.SetPosition(x, y);
        mover.AddToCurrentScreen();
        display_.KeepPictureBelow(display_.CurrentScreen(), 40);
        display_.DrawFrame();
        ExpectWindowMatchesReference();
    }

    // Steps of changes, each followed by a frame that draws over the kept picture or not, as
    // the step says, and shows what a composition from scratch shows.
    struct KeptStep {
        const char* what;
        std::function<void()> change;
        bool kept;  // the frame draws over the kept picture
    };
    void RunKeptSteps(std::initializer_list<KeptStep> steps) {
        for (const KeptStep& step : steps) {
            SCOPED_TRACE(step.what);
            step.change();
            EXPECT_TRUE(display_.DrawFrame());
            EXPECT_EQ(display_.DrewFromKeptPicture(), step.kept);
            ExpectWindowMatchesReference();
        }
    }

    // Every presented rectangle lies inside the union of the expected areas.
    void ExpectPresentedWithin(std::initializer_list<VxRect> areas) {
        ASSERT_FALSE(window_.LastPresentedRects().empty());
        VxRect u{};
        for (const VxRect& a : areas) u = UnionRect(u, a);
        for (const platform::Rect& r : window_.LastPresentedRects()) {
            const VxRect v{r.x, r.y, r.w, r.h};
            EXPECT_TRUE(SameRect(IntersectRect(v, u), v)) << r.x << "," << r.y << " " << r.w << "x" << r.h;
        }
    }

    platform::HeadlessWindow window_;
    CVexorSurface backdrop_, panel_, picture_;
    CVexorSprite back_, panel, scaled, small;
};

TEST_F(FrameTest, FirstFrameIsPresentedWholeAndAnUnchangedFrameNotAtAll) {
    ASSERT_TRUE(display_.Ok());
    EXPECT_TRUE(display_.DrawFrame());
    ASSERT_EQ(window_.LastPresentedRects().size(), 1u);
    EXPECT_EQ(window_.LastPresentedRects()[0].w, kW);
    EXPECT_EQ(window_.LastPresentedRects()[0].h, kH);
    ExpectWindowMatchesReference();
    const uint64_t presents = window_.PresentCount();
    EXPECT_FALSE(display_.DrawFrame());
    EXPECT_EQ(window_.PresentCount(), presents);
    EXPECT_FALSE(display_.LastFrame().drawn);
}

// The back buffer's depth is never cleared on its own: the first frame
// composes every pixel and sets its depth, whatever the memory held before.
// No sprite here tests or writes depth, so the plane is written only once
// something uses it.
TEST_F(FrameTest, TheFirstFrameSetsTheDepthOfEveryPixel) {
    CVexorSurface& back = *display_.BackBuffer();
    ASSERT_NE(back.depthPlane, nullptr);
    for (int32_t i = 0; i < back.pitch * back.height; ++i) back.depthPlane[i] = 0x12345u + static_cast<uint32_t>(i);
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    EXPECT_TRUE(back.HasDeferredDepth());
    EXPECT_EQ(back.depthPlane[0], 0x12345u);  // untouched until used
    back.SettleDepth();
    int bad = 0;
    for (int32_t i = 0; i < back.pitch * back.height; ++i) bad += back.depthPlane[i] != 0x00FFFFFFu ? 1 : 0;
    EXPECT_EQ(bad, 0);
}

// Sprites that test and write depth see the far depth of every composed
// rectangle, whatever the plane held before, frame after frame.
TEST_F(FrameTest, DepthSpritesSeeTheComposedRectanglesFar) {
    CVexorSurface& back = *display_.BackBuffer();
    ASSERT_NE(back.depthPlane, nullptr);
    for (int32_t i = 0; i < back.pitch * back.height; ++i) back.depthPlane[i] = 0;  // nearer than any sprite
    panel.SetDepth(0x300u, true, true);
    small.SetDepth(0x400u, true, false);
    small.SetPosition(60, 50);  // behind the panel where they overlap
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    small.SetPosition(70, 55);
    EXPECT_TRUE(display_.DrawFrame());
    ExpectWindowMatchesReference();
}

// Sprites that test depth without writing it, in frames where no sprite writes depth, see the
// far depth everywhere and so show whole, whatever the plane held before; once a sprite writes
// depth, the others test against it again. Every frame shows what a composition from scratch
// (every test run) gives.
TEST_F(FrameTest, DepthTestsOverAFarPlaneShowWhatTheTestsGive) {
    CVexorSurface& back = *display_.BackBuffer();
    ASSERT_NE(back.depthPlane, nullptr);
    for (int32_t i = 0; i < back.pitch * back.height; ++i) back.depthPlane[i] = 0;  // nearer than any sprite
    small.SetDepth(0x400u, true, false);
    panel.SetDepth(0xFFFFFFu, true, false);  // as far as the plane: still in front of it
    scaled.SetDepth(0x10u, true, false);
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    for (int32_t step = 0; step < 6; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        small.SetPosition(40 + step * 5, 45 + step * 3);  // across the panel and the scaled picture
        if (step == 3) panel.SetDepth(0x300u, true, true);  // now the panel writes its depth: small lies behind it
        if (step == 5) panel.SetDepth(0x300u, true, false);
        EXPECT_TRUE(display_.DrawFrame());
        ExpectWindowMatchesReference();
        EXPECT_EQ(back.flags & kSurfaceDepthFar, 0) << "the mark lasts only while a frame is composed";
    }
}

TEST_F(FrameTest, MovingASpritePresentsOnlyItsOldAndNewPlace) {
    display_.DrawFrame();
    small.SetPosition(14, 153);
    EXPECT_TRUE(display_.DrawFrame());
    ExpectPresentedWithin({{10, 150, 40, 30}, {14, 153, 40, 30}});
    EXPECT_LT(display_.LastFrame().presentedArea, 2 * 40 * 30);
    ExpectWindowMatchesReference();
    // Alpha, colour, priority and visibility changes are presented too.
    panel.SetAlpha(100);
    display_.DrawFrame();
    ExpectPresentedWithin({{50, 40, 40, 30}});
    ExpectWindowMatchesReference();
    panel.SetPriority(1);  // now under the scaled picture? no overlap, but below the backdrop's neighbours
    panel.SetColour(0x40204020u);
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    small.SetVisible(false);
    display_.DrawFrame();
    ExpectPresentedWithin({{14, 153, 40, 30}});
    ExpectWindowMatchesReference();
}

// A frame that changes one rectangle presents that rectangle alone, and the window then shows
// the whole screen as composing every sprite afresh gives: the pixels outside it are the ones
// the window held before.
TEST_F(FrameTest, AFrameChangingOneRectangleShowsTheWholeExpectedScreen) {
    display_.DrawFrame();
    struct Change {
        const char* what;
        std::function<void()> change;
        VxRect area;  // where the change lies
    };
    const Change changes[] = {
        {"a sprite moved by a pixel", [&] { small.SetPosition(11, 150); }, {10, 150, 41, 30}},
        {"a blend's alpha", [&] { panel.SetAlpha(90); }, {50, 40, 40, 30}},
        {"a pixel of the backdrop drawn on",
         [&] {
             *backdrop_.PixelAt(300, 190) = 0xFF10E020u;
             MarkSurfaceWritten(backdrop_);
         },
         {0, 0, kW, kH}},
        {"a sprite hidden", [&] { small.SetVisible(false); }, {11, 150, 40, 30}},
        {"a sprite at the screen's corner", [&] { small.SetPosition(kW - 20, kH - 10); small.SetVisible(true); },
         {0, 0, kW, kH}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> before(window_.Pixels().begin(), window_.Pixels().end());
        c.change();
        ASSERT_TRUE(display_.DrawFrame());
        ExpectPresentedWithin({c.area});
        ExpectWindowMatchesReference();
        int64_t kept = 0, changedOutside = 0;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                bool presented = false;
                for (const platform::Rect& r : window_.LastPresentedRects())
                    presented = presented || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
                if (presented) continue;
                ++kept;
                changedOutside += window_.PixelAt(x, y) != before[static_cast<size_t>(y * kW + x)];
            }
        EXPECT_EQ(changedOutside, 0);
        if (c.area.w < kW) {
            EXPECT_GT(kept, int64_t{kW} * kH / 2) << "most of the screen was left as it was";
        }
    }
}

// A window that was not presented to yet, or that was made again at another size, holds none
// of the frame: it is shown the whole screen at the next frame, even one in which nothing
// changed; after that only the changes again.
TEST_F(FrameTest, ANewOrResizedPresentWindowIsShownTheWholeScreen) {
    display_.DrawFrame();
    platform::HeadlessWindow other(platform::WindowDesc{"other", kW, kH});
    display_.SetPresentWindow(&other);
    EXPECT_FALSE(display_.DrawFrame()) << "nothing changed";
    ASSERT_EQ(other.PresentCount(), 1u);
    ASSERT_EQ(other.LastPresentedRects().size(), 1u);
    EXPECT_EQ(other.LastPresentedRects()[0].w * other.LastPresentedRects()[0].h, kW * kH);
    EXPECT_FALSE(display_.DrawFrame());
    EXPECT_EQ(other.PresentCount(), 1u) << "an unchanged frame presents nothing again";
    small.SetPosition(12, 151);
    ASSERT_TRUE(display_.DrawFrame());
    ASSERT_EQ(other.PresentCount(), 2u);
    EXPECT_LT(display_.LastFrame().presentedArea, int64_t{kW} * kH / 4);
    // Made again at another size and back: its image was cleared each time.
    ASSERT_TRUE(other.SetMode(kW + 40, kH, platform::ScreenMode::Windowed));
    ASSERT_TRUE(other.SetMode(kW, kH, platform::ScreenMode::Windowed));
    small.SetPosition(13, 151);
    ASSERT_TRUE(display_.DrawFrame());
    ASSERT_EQ(other.LastPresentedRects().size(), 1u);
    EXPECT_EQ(other.LastPresentedRects()[0].w * other.LastPresentedRects()[0].h, kW * kH);
    // The first window back: it missed the frames in between, so it is shown the whole screen too.
    display_.SetPresentWindow(&window_);
    EXPECT_FALSE(display_.DrawFrame());
    ASSERT_EQ(window_.LastPresentedRects().size(), 1u);
    EXPECT_EQ(window_.LastPresentedRects()[0].w * window_.LastPresentedRects()[0].h, kW * kH);
    ExpectWindowMatchesReference();
}

TEST_F(FrameTest, ChangedRectangleCrossingAScaledSpriteMatchesTheFullComposition) {
    display_.DrawFrame();
    // The panel moves over a corner of the stretched picture: the changed area cuts
    // through the scaled sprite.
    panel.SetPosition(140, 50);
    display_.DrawFrame();
    ExpectPresentedWithin({{50, 40, 40, 30}, {140, 50, 40, 30}});
    ExpectWindowMatchesReference();
    panel.SetPosition(200, 90);
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    // Two separate changed areas in one frame, both cutting the scaled sprite:
    // drawing it for one area must not draw over the other.
    CVexorSprite dotA, dotB;
    dotA.Create(&panel_, 30, nullptr, kSpriteOpAlphaBlend);
    dotB.Create(&panel_, 30, nullptr, kSpriteOpAlphaBlend);
    dotA.SetRect({140, 50, 20, 20});
    dotB.SetRect({210, 95, 20, 20});
    dotA.AddToCurrentScreen();
    dotB.AddToCurrentScreen();
    display_.DrawFrame();
    EXPECT_GE(window_.LastPresentedRects().size(), 2u);
    ExpectWindowMatchesReference();
}

TEST_F(FrameTest, BlitIntoAShownSurfaceIsPresented) {
    display_.DrawFrame();
    // Draw into the picture through the blit front end: the display notices.
    picture_.Copy(&panel_, {0, 0, 8, 8}, 4, 4);
    EXPECT_TRUE(display_.DrawFrame());
    ExpectPresentedWithin({{150, 60, 70, 45}});
    ExpectWindowMatchesReference();
    // Pixels written by hand need an explicit invalidation.
    *picture_.PixelAt(0, 0) = 0xFFFFFFFFu;
    EXPECT_FALSE(display_.DrawFrame());
    scaled.Invalidate();
    EXPECT_TRUE(display_.DrawFrame());
    ExpectWindowMatchesReference();
}

TEST_F(FrameTest, PixelOperationsOnAShownSurfaceArePresented) {
    struct Case {
        const char* what;
        void (*write)(CVexorSurface&);
    };
    const Case cases[] = {
        {"FillRect", [](CVexorSurface& s) { s.FillRect({2, 2, 6, 6}, 0xFF00FF00u, 0); }},
        {"blended FillRect", [](CVexorSurface& s) { s.FillRect({0, 0, 16, 4}, 0x80FFFFFFu, 1); }},
        {"Clear", [](CVexorSurface& s) { s.Clear(); }},
        {"Grayscale", [](CVexorSurface& s) { s.Grayscale(255); }},
        {"Sepia", [](CVexorSurface& s) { s.Sepia(128); }},
        {"MarkSurfaceWritten", [](CVexorSurface& s) {
             *s.PixelAt(3, 3) = 0xFF123456u;
             MarkSurfaceWritten(s);
         }},
    };
    for (const Case& c : cases) {
        MakeSurface(picture_, 16, 16, [](int x, int y) { return 0x90000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16); });
        scaled.Invalidate();
        display_.DrawFrame();
        EXPECT_FALSE(display_.DrawFrame()) << c.what << ": nothing changed yet";
        c.write(picture_);
        EXPECT_TRUE(display_.DrawFrame()) << c.what << " was not noticed";
        ExpectWindowMatchesReference();
    }
}

TEST_F(FrameTest, ScreenEffectAndLayersPresentTheWholeScreen) {
    display_.DrawFrame();
    display_.CurrentScreen()->Effect(0).Start(100, 15, 178, 0);  // between the panel and the small sprite
    Advance(50);
    EXPECT_TRUE(display_.DrawFrame());
    ASSERT_EQ(window_.LastPresentedRects().size(), 1u);
    EXPECT_EQ(display_.LastFrame().presentedArea, display_.LastFrame().screenArea);
    ExpectWindowMatchesReference();
    Advance(50);
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    EXPECT_FALSE(display_.DrawFrame());  // the fade has ended: nothing changes any more
    // A sprite on a layer above draws over everything below.
    ASSERT_TRUE(display_.PushSpriteScreen());
    CVexorSprite top;
    top.Create(&panel_, 0, nullptr, kSpriteOpAlphaBlend);
    top.SetPosition(60, 45);
    top.AddToCurrentScreen();
    display_.DrawFrame();
    ExpectPresentedWithin({{60, 45, 40, 30}});
    ExpectWindowMatchesReference();
    display_.PopSpriteScreen();
    display_.DrawFrame();
    ExpectWindowMatchesReference();
}

// While a dimming covers the screen and only its level changes, the picture under it is kept
// and copied; any change to what lies under it is drawn again, and a change above it keeps
// the picture: every frame shows what a full composition gives.
TEST_F(FrameTest, UnderADimmingTheKeptPictureFollowsEveryChangeBelowIt) {
    CVexorSurface other;
    MakeSurface(other, 24, 24, [](int x, int y) { return 0xC0000000u | uint32_t(x * 10) << 8 | uint32_t(y * 10); });
    CVexorSprite added;
    added.Create(&other, 12, nullptr, kSpriteOpAlphaBlend);
    added.SetPosition(120, 20);
    display_.DrawFrame();
    display_.CurrentScreen()->Effect(0).Start(2000, 15, 200, 0);  // between the panel and the small sprite
    Advance(16);
    display_.DrawFrame();  // the first dimmed frame composes the picture under it
    ExpectWindowMatchesReference();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool kept;  // the next frame copies the kept picture
    };
    const Case cases[] = {
        {"the level alone", [] {}, true},
        {"a sprite under it moved", [&] { panel.SetPosition(64, 44); }, false},
        {"the level alone again", [] {}, true},
        {"a surface under it written", [&] { picture_.FillRect({0, 0, 8, 8}, 0xFF00FF00u, 0); }, false},
        {"the part of its surface a sprite under it shows", [&] { scaled.SetSourceRect({0, 0, 8, 8}); }, false},
        {"the level alone after it", [] {}, true},
        {"the operator of a sprite under it", [&] { panel.SetOperator(kSpriteOpCopy); }, false},
        {"a sprite under it hidden", [&] { scaled.SetVisible(false); }, false},
        {"a sprite under it shown again", [&] { scaled.SetVisible(true); }, false},
        {"a sprite added under it", [&] { added.AddToCurrentScreen(); }, false},
        {"a sprite under it resized", [&] { added.SetRect({120, 20, 40, 30}); }, false},
        {"a sprite under it removed", [&] { added.RemoveFromScreen(); }, false},
        {"the clear colour", [&] { display_.SetBackgroundColour(0xFF203040u); }, false},
        {"a sprite above it moved", [&] { small.SetPosition(20, 140); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Advance(16);
        c.change();
        EXPECT_TRUE(display_.DrawFrame());
        EXPECT_EQ(display_.LastFrame().keptUnderDimming > 0, c.kept);
        ExpectWindowMatchesReference();
    }
    // The dimming gone: nothing is kept.
    display_.CurrentScreen()->Effect(0).Stop(true, 0);
    Advance(16);
    display_.DrawFrame();
    EXPECT_EQ(display_.LastFrame().keptUnderDimming, 0);
    ExpectWindowMatchesReference();
}

// The frames that blend the dimming straight from the kept picture show what drawing every sprite
// shows, at every level of a fade to black and to white, the covered end and the clear one included.
TEST_F(FrameTest, UnderADimmingEveryLevelOfTheFadeMatchesDrawingEverySprite) {
    display_.DrawFrame();
    struct Fade {
        const char* what;
        int32_t target;
        int32_t kind;
    };
    for (const Fade& fade : {Fade{"to black", 255, 0}, Fade{"to white", 255, 1}, Fade{"to a half", 128, 0}}) {
        SCOPED_TRACE(fade.what);
        CVexorScreenEffect& effect = display_.CurrentScreen()->Effect(0);
        effect.Start(160, 15, fade.target, fade.kind);
        std::set<int32_t> levels;
        int keptFrames = 0;
        for (int frame = 0; frame < 14; ++frame) {
            Advance(16);
            display_.DrawFrame();
            levels.insert(effect.Level());
            if (display_.LastFrame().keptUnderDimming > 0) ++keptFrames;
            ExpectWindowMatchesReference();
        }
        EXPECT_EQ(effect.Level(), fade.target);
        EXPECT_GE(levels.size(), 5u);
        EXPECT_GE(keptFrames, 5);
        // Fading back to clear, down to level 0.
        effect.Stop(true, 160);
        for (int frame = 0; frame < 14; ++frame) {
            Advance(16);
            display_.DrawFrame();
            ExpectWindowMatchesReference();
        }
        EXPECT_EQ(effect.Level(), 0);
    }
}

// Over a dimming, an opaque plate above it hides part of what a frame redraws: the dimmed
// picture and the sprites between the dimming and the plate are drawn only around it, and every
// frame shows what a full composition gives, while the level fades, while only a sprite over the
// plate fades, as that sprite moves across the plate's edge, and once the plate no longer hides.
TEST_F(FrameTest, AnOpaquePlateOverADimmingHidesWhatLiesUnderIt) {
    CVexorSurface plateFace, faderFace;
    MakeSurface(plateFace, 120, 90, [](int x, int y) { return 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 2) << 8 | 0x30u; });
    MakeSurface(faderFace, 50, 40, [](int x, int y) { return (uint32_t(80 + x * 3) << 24) | uint32_t(y * 6) << 8 | 0x00800000u; });
    CVexorSprite between, plate, fader;
    // Between the dimming (15) and the plate: translucent, reaching out of the plate's left edge.
    between.Create(&panel_, 16, nullptr, kSpriteOpAlphaBlend);
    between.SetPosition(0, 100);
    // Clear of the stretched picture, whose cut edges would have a frame composed apart.
    plate.Create(&plateFace, 17, nullptr, kSpriteOpCopy);
    plate.SetPosition(10, 80);
    fader.Create(&faderFace, 25, nullptr, kSpriteOpAlphaBlend);
    fader.SetPosition(40, 100);
    fader.SetAlpha(40);
    for (CVexorSprite* sp : {&between, &plate, &fader}) sp->AddToCurrentScreen();
    display_.DrawFrame();
    CVexorScreenEffect& effect = display_.CurrentScreen()->Effect(0);
    effect.Start(160, 15, 190, 0);
    Advance(16);
    display_.DrawFrame();  // the first dimmed frame composes the picture under it
    ExpectWindowMatchesReference();
    // The level fading: the whole screen again, the plate's part left out.
    for (int frame = 0; frame < 20 && effect.Level() != 190; ++frame) {
        SCOPED_TRACE(frame);
        Advance(16);
        display_.DrawFrame();
        EXPECT_EQ(display_.LastFrame().hiddenUnderDimming, 120 * 90);
        EXPECT_GT(display_.LastFrame().keptUnderDimming, 0);
        ExpectWindowMatchesReference();
    }
    EXPECT_EQ(effect.Level(), 190);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool hidden;  // part of the frame lies under the plate
    };
    const Case cases[] = {
        {"the fader over the plate fades", [&] { fader.SetAlpha(120); }, true},
        {"it fades on", [&] { fader.SetAlpha(200); }, true},
        {"it moves across the plate's right edge", [&] { fader.SetPosition(100, 130); }, true},
        {"it fades there", [&] { fader.SetAlpha(90); }, true},
        {"the sprite between changes", [&] { between.SetAlpha(150); }, true},
        {"the plate made translucent", [&] { plate.SetAlpha(200); }, false},
        {"the fader fades over the translucent plate", [&] { fader.SetAlpha(160); }, false},
        {"the plate opaque again", [&] { plate.SetAlpha(255); }, true},
        {"the plate hidden", [&] { plate.SetVisible(false); }, false},
        {"the fader fades with the plate hidden", [&] { fader.SetAlpha(60); }, false},
        {"the plate shown again", [&] { plate.SetVisible(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Advance(16);
        c.change();
        EXPECT_TRUE(display_.DrawFrame());
        EXPECT_EQ(display_.LastFrame().hiddenUnderDimming > 0, c.hidden);
        ExpectWindowMatchesReference();
    }
    effect.Stop(true, 0);
    Advance(16);
    display_.DrawFrame();
    EXPECT_EQ(display_.LastFrame().hiddenUnderDimming, 0);
    ExpectWindowMatchesReference();
    for (CVexorSprite* sp : {&between, &plate, &fader}) sp->RemoveFromScreen();
}

TEST_F(FrameTest, ManyScatteredChangesBecomeOneFullPresent) {
    display_.DrawFrame();
    std::vector<std::unique_ptr<CVexorSprite>> dots;
    for (int y = 0; y < kH; y += 25)
        for (int x = 0; x < kW; x += 25) {
            dots.push_back(std::make_unique<CVexorSprite>());
            dots.back()->Create(&picture_, 30, nullptr, kSpriteOpCopy);
            dots.back()->SetRect({x, y, 20, 20});
            dots.back()->AddToCurrentScreen();
        }
    display_.DrawFrame();
    ASSERT_EQ(window_.LastPresentedRects().size(), 1u);
    EXPECT_EQ(window_.LastPresentedRects()[0].w * window_.LastPresentedRects()[0].h, kW * kH);
    ExpectWindowMatchesReference();
}

TEST(DirtyRegionTest, MergesNearbyAndKeepsDistantRectanglesApart) {
    CDirtyRegion d;
    d.SetBounds({0, 0, 1000, 1000});
    d.Add({10, 10, 20, 20});
    d.Add({15, 15, 20, 20});      // overlaps: merged
    d.Add({500, 500, 10, 10});    // far away: separate
    d.Add({-50, -50, 55, 55});    // clipped to the bounds
    d.Add({2000, 2000, 10, 10});  // outside: dropped
    auto r = d.Resolve();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(SameRect(r[0], {0, 0, 35, 35}));
    EXPECT_TRUE(SameRect(r[1], {500, 500, 10, 10}));
    // Too many rectangles fold together: twice the limit, none worth merging with another.
    CDirtyRegion many;
    many.SetBounds({0, 0, 10000, 10000});
    const int count = 2 * static_cast<int>(CDirtyRegion::kMaxRects);
    for (int i = 0; i < count; ++i) many.Add({(i % 16) * 600 + (i * 7) % 50, (i / 16) * 600 % 9600 + (i * 13) % 50, 3, 3});
    const std::vector<VxRect> folded = many.Resolve();
    EXPECT_LE(folded.size(), CDirtyRegion::kMaxRects);
    EXPECT_GT(folded.size(), CDirtyRegion::kMaxRects / 2);
    // Most of the bounds: one full rectangle.
    CDirtyRegion big;
    big.SetBounds({0, 0, 100, 100});
    big.Add({0, 0, 100, 40});
    big.Add({0, 50, 100, 30});
    ASSERT_EQ(big.Resolve().size(), 1u);
    EXPECT_TRUE(SameRect(big.Resolve()[0], {0, 0, 100, 100}));
}

// Changes a few hundred pixels apart in one row (gauges side by side) stay apart: the row
// between them is not drawn again. Each rectangle still takes a neighbour close by.
TEST(DirtyRegionTest, ChangesAFewHundredPixelsApartInARowStayApart) {
    CDirtyRegion d;
    d.SetBounds({0, 0, 1920, 1200});
    for (int g = 0; g < 4; ++g) {
        const int x = 40 + g * 460;
        d.Add({x + 60, 60, 10, 12});   // the bar's end
        d.Add({x + 160, 60, 40, 12});  // the number, 90 pixels on
    }
    const std::vector<VxRect> r = d.Resolve();
    ASSERT_EQ(r.size(), 4u);
    int64_t area = 0;
    for (const VxRect& e : r) {
        area += RectArea(e);
        EXPECT_EQ(e.w, 140) << e.x;
    }
    EXPECT_EQ(area, 4 * 140 * 12);
}

// However the changes fall, what is presented stays within a quarter more than the changes
// themselves and 1024 pixels a rectangle: merges do not build on the room earlier merges
// took. A city view's frame: a cloud and its shadow each moved a pixel, with a flock of
// birds and facility markers between them, each near the next (this chain once became one
// rectangle of 1013 x 455 over changes of a third of that), then seeded random scatters.
TEST(DirtyRegionTest, MergesNeverGrowPastAQuarterMoreThanTheChanges) {
    const auto check = [](const std::vector<VxRect>& changes, const char* what) {
        CDirtyRegion d;
        d.SetBounds({0, 0, 1920, 1200});
        int64_t changed = 0;
        for (const VxRect& r : changes) {
            d.Add(r);
            changed += RectArea(IntersectRect(r, {0, 0, 1920, 1200}));
        }
        const std::vector<VxRect> out = d.Resolve();
        if (out.size() == 1 && SameRect(out[0], {0, 0, 1920, 1200})) return;  // most of the screen: drawn whole
        int64_t presented = 0;
        for (const VxRect& r : out) presented += RectArea(r);
        EXPECT_LE(presented, changed * 5 / 4 + 1024 * static_cast<int64_t>(out.size())) << what;
        // Every change is presented (as far as it lies on the screen).
        for (const VxRect& change : changes) {
            const VxRect c = IntersectRect(change, {0, 0, 1920, 1200});
            for (int32_t y = c.y; y < c.y + c.h; y += 7)
                for (int32_t x = c.x; x < c.x + c.w; x += 7)
                    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const VxRect& r) { return RectHoldsPixel(r, {x, y}); }))
                        << what << " " << x << "," << y;
        }
    };
    std::vector<VxRect> city{{514, 120, 513, 161}, {515, 120, 513, 161}, {314, 270, 513, 161}, {315, 270, 513, 161}};
    for (const VxPoint bird : {VxPoint{589, 140}, {1613, 208}, {1101, 279}, {1069, 242}, {1033, 211}, {1067, 312}, {1036, 349}})
        city.push_back({bird.x, bird.y, 37, 36});
    for (const VxPoint marker : {VxPoint{417, 184}, {1092, 184}, {1422, 184}, {372, 443}, {1377, 443}, {402, 701}})
        city.push_back({marker.x, marker.y, 96, 96});
    check(city, "city view");
    uint32_t state = 12345;
    const auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<VxRect> scatter;
        const uint32_t count = 2 + next(40);
        const int32_t cx = static_cast<int32_t>(next(1800)), cy = static_cast<int32_t>(next(1100));
        for (uint32_t i = 0; i < count; ++i)
            scatter.push_back({cx + static_cast<int32_t>(next(500)) - 250, cy + static_cast<int32_t>(next(400)) - 200,
                               1 + static_cast<int32_t>(next(160)), 1 + static_cast<int32_t>(next(120))});
        check(scatter, ("scatter " + std::to_string(round)).c_str());
    }
}

// A full-screen plain copy hides the background, so the display writes no background
// under it; every other backdrop lets the background show where it does not overwrite,
// and the window must then still show the background there.
TEST_F(FrameTest, TheBackgroundIsLeftOutOnlyUnderASpriteThatOverwritesIt) {
    const VxRect all{0, 0, kW, kH};
    EXPECT_TRUE(back_.OverwritesRect(all));
    EXPECT_TRUE(back_.OverwritesRect({10, 10, 5, 5}));
    EXPECT_FALSE(panel.OverwritesRect({55, 45, 2, 2})) << "a blended sprite";
    struct Case {
        const char* what;
        void (*change)(CVexorSprite&);
        bool overwrites;  // the whole screen
    };
    const Case cases[] = {
        {"plain copy", [](CVexorSprite&) {}, true},
        {"alpha below 255", [](CVexorSprite& b) { b.SetAlpha(254); }, false},
        {"tinted", [](CVexorSprite& b) { b.SetColour(0x40404030u); }, false},
        {"depth test", [](CVexorSprite& b) { b.SetDepth(5, true, false); }, false},
        {"depth write only", [](CVexorSprite& b) { b.SetDepth(5, false, true); }, true},
        {"moved: a margin", [](CVexorSprite& b) { b.SetPosition(3, 2); }, false},
        {"source partly outside its surface", [](CVexorSprite& b) { b.SetSourceRect({-4, 0, kW, kH}); }, false},
        {"blended", [](CVexorSprite& b) { b.SetOperator(kSpriteOpAlphaBlend); }, false},
        {"stretched", [](CVexorSprite& b) { b.SetRect({0, 0, kW + 10, kH}); }, false},
        {"hidden", [](CVexorSprite& b) { b.SetVisible(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the plain full-screen copy.
        back_.Create(&backdrop_, 0, nullptr, kSpriteOpCopy);
        back_.SetPosition(0, 0);
        back_.SetDepth(0, false, false);
        back_.SetVisible(true);
        back_.AddToCurrentScreen();
        c.change(back_);
        if (back_.IsVisible()) {
            EXPECT_EQ(back_.OverwritesRect(all), c.overwrites);
        }
        // A new back buffer, wholly redrawn: a background left out wrongly leaves
        // whatever the buffer held where the background belongs.
        display_.Resize(kW, kH);
        display_.DrawFrame();
        ExpectWindowMatchesReference();
    }
    // A colour sprite fills by blending: it never counts.
    CVexorColourSprite fill;
    fill.SetFillColour(0xFF102030u);
    fill.SetRect(all);
    EXPECT_FALSE(fill.OverwritesRect(all));
}

// A sprite's look changing under an opaque picture: a large sprite is marked only where
// it is seen (nothing here), a small one is marked whole (looking through every sprite
// above it would cost more than composing its few hidden pixels); both frames show what a
// composition from scratch gives.
TEST_F(FrameTest, UnderAnOpaquePictureOnlyASmallSpriteIsMarkedWhole) {
    CVexorSurface coverPicture;
    MakeSurface(coverPicture, 140, 110, [](int x, int y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); });
    CVexorSprite cover;
    cover.Create(&coverPicture, 40, nullptr, kSpriteOpCopy);
    cover.SetPosition(140, 50);
    cover.AddToCurrentScreen();
    ASSERT_TRUE(cover.OverwritesRect({140, 50, 140, 110}));
    // The large one: 100 x 90, more than the display's small-sprite area.
    scaled.SetRect({145, 55, 100, 90});
    ASSERT_GT(RectArea(scaled.CoveredRect()), CVexorDisplayManager::kSeenPartMinArea);
    // The small one: 40 x 30 under the picture too.
    small.SetPosition(170, 110);
    ASSERT_LE(RectArea(small.CoveredRect()), CVexorDisplayManager::kSeenPartMinArea);
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    ASSERT_FALSE(display_.HasChanges());
    scaled.SetColour(0x40404030u);
    EXPECT_FALSE(display_.HasChanges()) << "the large sprite is wholly hidden";
    small.SetColour(0x40404030u);
    EXPECT_TRUE(display_.HasChanges()) << "the small sprite is marked whole";
    EXPECT_TRUE(display_.DrawFrame());
    ExpectWindowMatchesReference();
    // Seen again, both changes show.
    cover.SetVisible(false);
    scaled.SetColour(0x60606060u);
    small.SetAlpha(128);
    EXPECT_TRUE(display_.DrawFrame());
    ExpectWindowMatchesReference();
}

// A dim below a picture that fills most of the screen (a map with the screen's background
// round it): while only the dim changes, the picture's inside is neither drawn nor presented,
// and every frame still shows what a composition of every sprite from scratch gives, also
// when the picture changes in the same frame or something below it cannot be drawn by pieces.
TEST_F(FrameTest, AFadingDimUnderAPictureIsRedrawnOnlyAroundIt) {
    const VxRect map{60, 30, 200, 140};
    back_.SetSourceRect({0, 0, map.w, map.h});
    back_.SetRect(map);
    ASSERT_TRUE(back_.OverwritesRect(map));
    CVexorColourSprite dim;
    dim.Bind(-10, {0, 0, kW, kH}, nullptr, 0);
    dim.SetFillColour(0xFF000000u);
    dim.SetAlpha(0);
    dim.AddToCurrentScreen();
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    const auto presentedInside = [&] {
        for (const VxRect& r : display_.LastPresentedRects())
            if (RectsOverlap(r, map)) return true;
        return false;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool onlyAround;  // nothing inside the picture changed
    };
    const Step steps[] = {
        {"the dim alone", [&] { dim.SetAlpha(40); }, true},
        {"a colour change of the dim", [&] { dim.SetFillColour(0xC0102040u); }, true},
        {"the dim and a panel over the picture",
         [&] {
             dim.SetAlpha(80);
             panel.SetPosition(70, 35);
         },
         false},
        {"the dim, then the picture half transparent",
         [&] {
             dim.SetAlpha(120);
             back_.SetOperator(kSpriteOpAlphaBlend);
             back_.SetAlpha(200);
         },
         false},
        {"the picture half transparent, then the dim", [&] { dim.SetAlpha(140); }, false},
        {"the picture opaque again and moved",
         [&] {
             dim.SetAlpha(160);
             back_.SetOperator(kSpriteOpCopy);
             back_.SetAlpha(255);
             back_.SetRect({64, 34, 200, 140});
         },
         false},
        {"a stretched sprite under the picture",
         [&] {
             back_.SetRect({60, 30, 200, 140});
             scaled.SetPriority(-5);
             scaled.SetRect({40, 20, 90, 70});
             dim.SetAlpha(180);
         },
         false},
        {"a sprite writing depth under the picture, one testing it above",
         [&] {
             small.SetPriority(-3);
             small.SetPosition(100, 60);
             small.SetDepth(0x100u, false, true);
             panel.SetDepth(0x200u, true, false);
             panel.SetPosition(110, 70);
             dim.SetAlpha(200);
         },
         false},
        {"the picture hidden", [&] { back_.SetVisible(false); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(display_.DrawFrame());
        ExpectWindowMatchesReference();
        if (step.onlyAround) {
            EXPECT_FALSE(presentedInside());
            EXPECT_EQ(display_.LastFrame().presentedArea, int64_t{kW} * kH - RectArea(map));
        }
    }
}

// A sprite that adds up the pixels it is asked to draw.
class CountingSprite : public CVexorSprite {
public:
    void Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const override {
        drawn += RectArea(IntersectRect(clip, CoveredRect()));
        CVexorSprite::Draw(target, clip, origin);
    }
    mutable int64_t drawn = 0;
};

// A map laid out in opaque tiles over a translucent underlay, with a gap in the grid and rows
// below it: composing the whole screen draws the underlay only in the gaps (each tile is copied
// once, nothing is drawn under it), a tile that stops being opaque has the underlay drawn under
// it again, and every frame shows what a composition from scratch gives.
TEST_F(FrameTest, TilesOfAMapAreCopiedOnceWithNothingDrawnUnderThem) {
    back_.SetVisible(false);
    CVexorSurface underPicture, tilePicture;
    MakeSurface(underPicture, kW, kH, [](int x, int y) { return 0x80000000u | uint32_t(x * 5 & 255) << 8 | uint32_t(y); });
    MakeSurface(tilePicture, 320, 192, [](int x, int y) { return 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y * 3 & 255); });
    CountingSprite under;
    under.Create(&underPicture, 1, nullptr, kSpriteOpAlphaBlend);
    under.AddToCurrentScreen();
    constexpr int32_t kTileW = 80, kTileH = 64, kColumns = kW / kTileW, kRows = 3;
    constexpr int32_t kGapRow = 1, kGapColumn = 2;
    std::array<CVexorSprite, kColumns * kRows> tiles;
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column) {
            CVexorSprite& t = tiles[static_cast<std::size_t>(row * kColumns + column)];
            t.Create(&tilePicture, 2, nullptr, kSpriteOpCopy);
            t.SetSourceRect({column * kTileW, row * kTileH, kTileW, kTileH});
            t.SetRect({column * kTileW, row * kTileH, kTileW, kTileH});
            t.SetVisible(row != kGapRow || column != kGapColumn);
            t.AddToCurrentScreen();
        }
    CVexorSprite& changing = tiles[static_cast<std::size_t>(2 * kColumns + 1)];
    const int64_t gaps = int64_t{kW} * kH - int64_t{kTileW} * kTileH * (kColumns * kRows - 1);
    ASSERT_GT(kH - kRows * kTileH, 0) << "rows below the grid";
    struct Step {
        const char* what;
        std::function<void()> change;
        int64_t underDrawn;  // pixels of the underlay drawn by a whole-screen frame
    };
    const Step steps[] = {
        {"the grid as laid out", [] {}, gaps},
        {"the panels above moved", [&] {
             panel.SetPosition(70, 20);
             small.SetPosition(150, 120);
         },
         gaps},
        {"a tile blended", [&] { changing.SetOperator(kSpriteOpAlphaBlend); }, gaps + kTileW * kTileH},
        {"that tile tinted instead", [&] {
             changing.SetOperator(kSpriteOpCopy);
             changing.SetColour(0x40404030u);
         },
         gaps + kTileW * kTileH},
        {"copied plainly again", [&] { changing.SetColour(0x40404040u); }, gaps},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        display_.InvalidateAll();
        under.drawn = 0;
        ASSERT_TRUE(display_.DrawFrame());
        EXPECT_EQ(under.drawn, step.underDrawn);
        ExpectWindowMatchesReference();
        // A small change over the grid afterwards shows what composing afresh shows too.
        small.SetPosition(small.Rect().x + 7, small.Rect().y - 3);
        display_.DrawFrame();
        ExpectWindowMatchesReference();
    }
}

// A sprite of a kind of its own that changes its picture without a word, and shows itself by
// its own flags, marking the place it takes (as a projectile's trail does).
class QuietSprite : public CVexorSprite {
public:
    void SwapSurfaceQuietly(CVexorSurface* s) { surface_ = s; }
    void ShowMarked() {
        flags_ |= kSpriteVisible;
        if (Screen()) Screen()->InvalidateBy(*this, CoveredRect());
    }
};

// Hidden sprites of their own kinds are passed over from frame to frame, the shown ones looked
// at every frame: a shown one that changed its picture without a word is drawn anew, and one
// shown by its own flags is drawn and from then on looked at too.
TEST_F(FrameTest, SpritesOfTheirOwnKindsAreLookedAtWhileShown) {
    // A picture not shown yet marks the place of the sprite that takes it.
    CVexorSurface a, b, c, d;
    MakeSurface(a, 20, 20, [](int x, int y) { return 0xFF000000u | uint32_t(x * 9) << 16 | uint32_t(y * 11); });
    MakeSurface(d, 20, 20, [](int x, int y) { return 0xFF400000u | uint32_t(x * y & 255); });
    MakeSurface(b, 20, 20, [](int x, int y) { return 0xFF000000u | uint32_t(y * 7) << 8 | uint32_t(x * 5); });
    MakeSurface(c, 20, 20, [](int x, int y) { return 0x80000000u | uint32_t(x * 13 & 255) << 16 | uint32_t(y * 3); });
    std::array<QuietSprite, 40> quiet;
    for (std::size_t i = 0; i < quiet.size(); ++i) {
        quiet[i].Create(&a, 30, nullptr, kSpriteOpAlphaBlend);
        quiet[i].SetPosition(10 + static_cast<int32_t>(i % 10) * 25, 10 + static_cast<int32_t>(i / 10) * 25);
        quiet[i].SetVisible(i == 0);
        quiet[i].AddToCurrentScreen();
    }
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a shown one's picture changed quietly", [&] { quiet[0].SwapSurfaceQuietly(&b); }},
        {"a hidden one shown by its flags", [&] { quiet[17].ShowMarked(); }},
        {"its picture changed quietly", [&] { quiet[17].SwapSurfaceQuietly(&c); }},
        {"another sprite moved, the first's picture changed quietly again",
         [&] {
             small.SetPosition(12, 152);
             quiet[0].SwapSurfaceQuietly(&d);
         }},
        {"hidden again", [&] { quiet[17].SetVisible(false); }},
        {"shown again by its flags, with another picture",
         [&] {
             quiet[17].SwapSurfaceQuietly(&b);
             quiet[17].ShowMarked();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        display_.DrawFrame();
        ExpectWindowMatchesReference();
    }
}

// An opaque picture moving over translucent layers over the full-screen backdrop (a face
// shaking over a band over a map): the layers are drawn only in the strip it uncovers, not
// under it, and every frame shows what a composition from scratch gives, also when what
// lies under it cannot be drawn by pieces or the picture stops being opaque.
TEST_F(FrameTest, AnOpaquePictureOverLayersHidesThemWhereItMoves) {
    CVexorSurface tint, face;
    MakeSurface(tint, 160, 120, [](int x, int y) { return 0x60000000u | uint32_t(x * 7 & 255) << 8 | uint32_t(y & 255); });
    MakeSurface(face, 60, 50, [](int x, int y) { return 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 5); });
    CountingSprite layerA, layerB;
    CVexorSprite picture;
    layerA.Create(&tint, 30, nullptr, kSpriteOpAlphaBlend);
    layerA.SetPosition(40, 30);
    layerB.Create(&tint, 31, nullptr, kSpriteOpAlphaBlend);
    layerB.SetPosition(70, 50);
    picture.Create(&face, 40, nullptr, kSpriteOpCopy);
    picture.SetPosition(75, 90);
    for (CVexorSprite* sp : {static_cast<CVexorSprite*>(&layerA), static_cast<CVexorSprite*>(&layerB), &picture})
        sp->AddToCurrentScreen();
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    struct Step {
        const char* what;
        std::function<void()> change;
        int64_t layerAreaAtMost;  // pixels each layer is drawn over in the frame
    };
    const Step steps[] = {
        {"moved right by 3", [&] { picture.SetPosition(78, 90); }, 3 * 50},
        {"moved left by 5", [&] { picture.SetPosition(73, 90); }, 5 * 50},
        {"moved down by 4", [&] { picture.SetPosition(73, 94); }, 60 * 4},
        {"a stretched sprite under it",
         [&] {
             scaled.SetRect({60, 80, 90, 70});
             picture.SetPosition(76, 94);
         },
         int64_t{kW} * kH},
        {"the stretched sprite away, the picture half transparent",
         [&] {
             scaled.SetRect({150, 60, 70, 45});
             picture.SetAlpha(128);
         },
         int64_t{kW} * kH},
        {"opaque again and moved partly off the screen",
         [&] {
             picture.SetAlpha(255);
             picture.SetPosition(kW - 30, 84);
         },
         int64_t{kW} * kH},
        {"moved back by 2", [&] { picture.SetPosition(kW - 32, 84); }, 2 * 50},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        layerA.drawn = layerB.drawn = 0;
        EXPECT_TRUE(display_.DrawFrame());
        EXPECT_LE(layerA.drawn, step.layerAreaAtMost);
        EXPECT_LE(layerB.drawn, step.layerAreaAtMost);
        ExpectWindowMatchesReference();
    }
}

// A layer kept above a still picture: from the frame after keeping starts, the frames draw over
// the kept picture except in the rectangles that lie wholly where something under the layer
// changed that frame, and every frame shows what a composition from scratch gives, whatever
// changes under the layer (a blend's alpha, a surface's pixels, a sprite moved, added or
// hidden) or above it, and after keeping stops.
TEST_F(FrameTest, APictureKeptUnderAMovingLayerShowsWhatComposingAfreshShows) {
    CVexorSurface face;
    MakeSurface(face, 30, 24, [](int x, int y) { return 0xC0000000u | uint32_t(x * 8) << 16 | uint32_t(y * 9); });
    CVexorSprite mover;
    StartKeptLayer(mover, face, 60, 50);
    int32_t x = 60;
    CVexorSprite added;
    RunKeptSteps({
        {"the layer moved: the picture kept after a still frame", [&] { mover.SetPosition(x += 3, 50); }, true},
        {"moved again", [&] { mover.SetPosition(x += 3, 52); }, true},
        {"a blend under it fades", [&] { panel.SetAlpha(120); }, false},
        {"still again", [&] { mover.SetPosition(x -= 2, 52); }, true},
        {"a surface under it drawn on",
         [&] {
             *panel_.PixelAt(3, 3) = 0xFF00FF00u;
             MarkSurfaceWritten(panel_);
             mover.SetPosition(x += 2, 52);
         },
         true},  // the layer's rectangles reach beyond the panel: drawn over the picture, the panel's part composed anew
        {"still again", [&] { mover.SetPosition(x += 2, 52); }, true},
        {"a sprite under it moved", [&] { small.SetPosition(60, 60); }, false},
        {"a sprite added under it",
         [&] {
             added.Create(&picture_, 30, nullptr, kSpriteOpAlphaBlend);
             added.SetPosition(70, 55);
             added.AddToCurrentScreen();
         },
         false},
        {"still again", [&] { mover.SetPosition(x += 1, 52); }, true},
        {"the sprite under it hidden", [&] { added.SetVisible(false); }, false},
        {"the backdrop under it hidden", [&] { back_.SetVisible(false); }, false},
        {"still again", [&] { mover.SetPosition(x += 4, 50); }, true},
        {"a sprite put above the layer", [&] { small.SetPriority(50); }, false},
        {"still again", [&] { mover.SetPosition(x += 4, 48); }, true},
        {"keeping stopped", [&] { display_.KeepPictureBelow(nullptr, 0); mover.SetPosition(x -= 4, 48); }, false},
        {"and nothing kept after", [&] { mover.SetPosition(x -= 4, 48); }, false},
    });
}

// Drifting flyers in the city view's colours over the kept picture (a white one and its dark
// shadow, the first sprites of their rectangles, blended straight from the picture into the
// back buffer) under a shading band in a colour, moving, fading and crossing each other and
// the band, fading out to nothing and back: every frame shows what composing afresh shows.
TEST_F(FrameTest, FlyersInAColourOverTheKeptPictureShowWhatComposingAfreshShows) {
    CVexorSurface cloud, band;
    MakeSurface(cloud, 52, 20, [](int x, int y) {
        return (x < 6 ? 0u : uint32_t((x * 7 + y * 11) & 255) << 24) | uint32_t(x * 5) << 16 | uint32_t(y * 12) << 8 | 0xE0u;
    });
    MakeSurface(band, kW, 24, [](int x, int y) { return uint32_t(y * 10) << 24 | uint32_t(x & 255) << 8 | 0x30u; });
    CVexorSprite flyer, shadow, shade;
    shadow.Create(&cloud, 40, nullptr, kSpriteOpAlphaBlend);
    shadow.SetColour(0x1E050505u);
    shadow.SetPosition(90, 120);
    shadow.AddToCurrentScreen();
    shade.Create(&band, 60, nullptr, kSpriteOpAlphaBlend);
    shade.SetColour(0x403C3A37u);
    shade.SetAlpha(128);
    shade.SetPosition(0, 0);
    shade.AddToCurrentScreen();
    flyer.Create(&cloud, 40, nullptr, kSpriteOpAlphaBlend);
    flyer.SetColour(0x1AFFFFFFu);
    flyer.SetPosition(110, 30);
    flyer.AddToCurrentScreen();
    display_.KeepPictureBelow(display_.CurrentScreen(), 40);
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    int32_t x = 110, y = 30;
    RunKeptSteps({
        {"the flyer moved by one", [&] { flyer.SetPosition(++x, y); }, true},
        {"the shadow moved by one", [&] { shadow.SetPosition(91, 119); }, true},
        {"the flyer under the band", [&] { flyer.SetPosition(x, y = 8); }, true},
        {"the flyer fading", [&] { flyer.SetAlpha(130); flyer.SetPosition(++x, y); }, true},
        {"the flyer faded out", [&] { flyer.SetAlpha(0); flyer.SetPosition(++x, y); }, true},
        {"and in again", [&] { flyer.SetAlpha(1); flyer.SetPosition(++x, y); }, true},
        {"the flyer over its shadow", [&] { flyer.SetAlpha(255); flyer.SetPosition(x = 100, y = 110); }, true},
        {"the shadow across the left edge", [&] { shadow.SetPosition(-20, 150); }, true},
        {"the band moved", [&] { shade.SetPosition(0, 4); }, true},
    });
}

// The depth a sprite under the kept layer writes (the battle map's terrain) is kept with the
// picture: a sprite of the layer that tests depth is hidden behind it exactly as a composition
// from scratch hides it, frame after frame, and a layer that tests no depth draws over the
// kept picture as well.
TEST_F(FrameTest, APictureKeptOverWrittenDepthHidesWhatComposingAfreshHides) {
    panel.SetDepth(0x100u, false, true);  // nearer than the mover where it lies
    CVexorSurface face;
    MakeSurface(face, 30, 24, [](int x, int y) { return 0xE0000000u | uint32_t(x * 8) << 16 | uint32_t(y * 9) << 8 | 0x40u; });
    CVexorSprite mover;
    StartKeptLayer(mover, face, 40, 30, true);  // partly over the panel
    int32_t x = 40;
    RunKeptSteps({
        {"the layer moved over the written depth", [&] { mover.SetPosition(x += 5, 34); }, true},
        {"moved again", [&] { mover.SetPosition(x += 6, 36); }, true},
        {"the depth under it moved", [&] { panel.SetPosition(54, 44); }, false},
        {"still again", [&] { mover.SetPosition(x -= 3, 36); }, true},
        {"the layer tests no depth", [&] { mover.SetDepth(0x200u, false, false); mover.SetPosition(x -= 3, 38); }, true},
        {"and tests it again", [&] { mover.SetDepth(0x200u, true, false); mover.SetPosition(x += 2, 38); }, true},
    });
}

// Over the kept picture, a large see-through sprite that tests no depth moves over two small
// ones that test it, each partly over depth written under the layer: the depth under the layer
// is taken only where those two draw, and each frame still shows what composing afresh shows,
// whatever the back buffer's depth held elsewhere before (here nearer than every sprite).
TEST_F(FrameTest, DepthTestingSpritesUnderALargeMoverOverTheKeptPictureSeeTheDepthUnderThem) {
    panel.SetDepth(0x100u, false, true);
    small.SetDepth(0x100u, false, true);
    CVexorSurface face, cloudFace;
    MakeSurface(face, 30, 24, [](int x, int y) { return 0xE0000000u | uint32_t(x * 8) << 16 | uint32_t(y * 9) << 8 | 0x40u; });
    MakeSurface(cloudFace, 220, 170, [](int x, int y) { return uint32_t((x + 2 * y) % 160 + 40) << 24 | 0x00F0E0D0u; });
    CVexorSprite mover, second, cloud;
    second.Create(&face, 42, nullptr, kSpriteOpAlphaBlend);
    second.SetDepth(0x200u, true, false);
    second.SetPosition(25, 160);  // partly over the small sprite's depth
    second.AddToCurrentScreen();
    cloud.Create(&cloudFace, 45, nullptr, kSpriteOpAlphaBlend);
    cloud.SetPosition(0, 20);
    cloud.AddToCurrentScreen();
    StartKeptLayer(mover, face, 70, 50, true);  // partly over the panel's depth
    CVexorSurface& back = *display_.BackBuffer();
    ASSERT_NE(back.depthPlane, nullptr);
    int32_t x = 0;
    const auto nearPlane = [&] {
        back.SettleDepth();
        for (int32_t i = 0; i < back.pitch * back.height; ++i) back.depthPlane[i] = 0;
    };
    RunKeptSteps({
        {"the large one moved", [&] { nearPlane(); cloud.SetPosition(x += 1, 20); }, true},
        {"and again", [&] { nearPlane(); cloud.SetPosition(x += 1, 21); }, true},
        {"one under it moved too", [&] { nearPlane(); cloud.SetPosition(x += 1, 21); mover.SetPosition(66, 48); }, true},
        {"both moved", [&] { nearPlane(); cloud.SetPosition(x -= 2, 20); mover.SetPosition(62, 46); second.SetPosition(30, 158); }, true},
        {"the large one hidden: the small ones alone", [&] { nearPlane(); cloud.SetVisible(false); second.SetPosition(28, 157); }, true},
        {"shown again", [&] { nearPlane(); cloud.SetVisible(true); cloud.SetPosition(x += 3, 22); }, true},
        {"the large one moved away from them", [&] { nearPlane(); cloud.SetPosition(x = 100, 30); }, true},
        {"and on, over neither", [&] { nearPlane(); cloud.SetPosition(x += 1, 30); }, true},
        {"and back over both", [&] { nearPlane(); cloud.SetPosition(x = 2, 22); }, true},
    });
}

// A scaled picture under the kept layer that writes depth moves a little: the part of the kept
// picture it left is composed anew alone (the picture, which cannot clip itself exactly, crosses
// its edge) and its depth with it, so the layer, which tests depth, shows there again and stays
// hidden where the picture now lies, as a composition from scratch shows.
TEST_F(FrameTest, ADepthWritingPictureMovedUnderTheKeptLayerLeavesItsOldDepthBehind) {
    scaled.SetDepth(0x100u, false, true);  // nearer than the mover
    CVexorSurface face;
    MakeSurface(face, 110, 80, [](int x, int y) { return 0xC0000000u | uint32_t(x * 2) << 16 | uint32_t(y * 3) << 8 | 0x40u; });
    CVexorSprite mover;  // large enough to hold the picture whole
    StartKeptLayer(mover, face, 140, 50, true);
    RunKeptSteps({
        {"the layer moved over the picture: its depth kept", [&] { mover.SetPosition(138, 48); }, true},
        {"the layer moved away", [&] { mover.SetPosition(200, 150); }, true},
        {"and on", [&] { mover.SetPosition(204, 152); }, true},
        {"the picture under it moved away from the layer", [&] { scaled.SetRect({166, 72, 70, 45}); }, false},
    });
    // The layer comes over the place the picture left and the picture, then holds both whole.
    const VxPoint path[] = {{170, 120}, {150, 80}, {140, 50}, {138, 48}, {136, 46}};
    int32_t kept = 0;
    for (const VxPoint p : path) {
        SCOPED_TRACE(::testing::Message() << "the layer at " << p.x << "," << p.y);
        mover.SetPosition(p.x, p.y);
        EXPECT_TRUE(display_.DrawFrame());
        kept += display_.DrewFromKeptPicture() ? 1 : 0;
        ExpectWindowMatchesReference();
    }
    EXPECT_GE(kept, 2);
}

// Frames take again only what changed of the sprites since the last frame: sprites moved,
// resized, hidden, shown, given other surfaces or source rectangles, moved without a mark
// (their areas marked by hand), and sprites of a kind of their own that move without a word,
// each frame shows what composing afresh shows.
TEST_F(FrameTest, FramesTakingOnlyTheChangedSpritesShowWhatComposingAfreshShows) {
    // A sprite kind of its own whose place changes without a mark.
    struct Drifting final : CVexorSprite {
        void Drift(int32_t dx, int32_t dy) {
            rect_.x += dx;
            rect_.y += dy;
        }
    };
    Drifting drifting;
    drifting.Create(&picture_, 15, nullptr, kSpriteOpAlphaBlend);
    drifting.SetPosition(120, 20);
    drifting.AddToCurrentScreen();
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"one sprite moved", [&] { small.SetPosition(14, 150); }},
        {"another resized", [&] { panel.SetRect({50, 40, 20, 15}); }},
        {"hidden", [&] { small.SetVisible(false); }},
        {"moved while hidden, then shown", [&] { small.SetPosition(30, 100); small.SetVisible(true); }},
        {"another surface", [&] { panel.SetSurface(&picture_); }},
        {"another source rectangle", [&] { panel.SetSourceRect({2, 2, 10, 10}); }},
        {"moved without a mark, its areas marked by hand",
         [&] {
             const VxRect before = small.CoveredRect();
             small.MoveUnmarked({60, 120, 40, 30});
             display_.InvalidateRect(before);
             display_.InvalidateRect(small.CoveredRect());
         }},
        {"a sprite of its own kind drifted, its old and new places changed by other sprites",
         [&] {
             // Each covers one of the drifting sprite's places (16 x 16 at 120, 20, then at
             // 220, 140), far enough apart to be drawn as two rectangles.
             panel.SetRect({115, 15, 30, 30});
             small.SetPosition(215, 135);
             display_.DrawFrame();
             drifting.Drift(100, 120);
             small.SetAlpha(200);
             panel.SetAlpha(210);
         }},
        {"several at once", [&] { small.SetPosition(5, 5); panel.SetPosition(90, 90); scaled.SetRect({20, 60, 50, 40}); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(display_.DrawFrame());
        ExpectWindowMatchesReference();
    }
}

// A change under the kept layer leaves the rest of the kept picture in use: the frame draws the
// layer over the picture where the change is not, and the part the change left out of date is
// composed anew when the layer comes over it, many frames later, also under a scaled picture
// that reaches beyond the rectangles. Every frame shows what a composition from scratch gives.
TEST_F(FrameTest, AChangeUnderTheKeptLayerRenewsOnlyItsPartOfThePicture) {
    CVexorSurface face;
    MakeSurface(face, 24, 20, [](int x, int y) { return 0xB0000000u | uint32_t(x * 10) << 16 | uint32_t(y * 12) << 8; });
    CVexorSprite mover;
    StartKeptLayer(mover, face, 250, 150);
    EXPECT_FALSE(display_.DrewFromKeptPicture()) << "the first frame composes as usual";
    int32_t x = 250, y = 150;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the layer moved", [&] { mover.SetPosition(x -= 6, y); }},
        {"the panel fades while the layer moves far from it", [&] { panel.SetAlpha(90); mover.SetPosition(x -= 6, y); }},
        {"the panel drawn on and a sprite moved under it, the layer elsewhere",
         [&] {
             *panel_.PixelAt(5, 5) = 0xFF0000FFu;
             MarkSurfaceWritten(panel_);
             small.SetPosition(30, 120);
             mover.SetPosition(x -= 6, y -= 4);
         }},
        {"the scaled picture fades", [&] { scaled.SetAlpha(160); mover.SetPosition(x -= 6, y -= 4); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(display_.DrawFrame());
        EXPECT_TRUE(display_.DrewFromKeptPicture());
        ExpectWindowMatchesReference();
    }
    // The layer crosses the scaled picture, then the panel and the places the small sprite
    // left and took, in steps that draw over the picture (but where its rectangles cut the
    // scaled picture, which such rectangles compose alone).
    const VxPoint path[] = {{200, 90}, {180, 75}, {160, 66}, {140, 60}, {110, 55}, {80, 50}, {60, 45},
                            {40, 80}, {30, 110}, {20, 135}, {15, 150}, {12, 160}};
    int32_t kept = 0;
    for (const VxPoint p : path) {
        SCOPED_TRACE(::testing::Message() << "the layer at " << p.x << "," << p.y);
        const VxRect before = mover.CoveredRect();
        mover.SetPosition(p.x, p.y);
        EXPECT_TRUE(display_.DrawFrame());
        if (!RectsOverlap(UnionRect(before, mover.CoveredRect()), scaled.CoveredRect())) {
            EXPECT_TRUE(display_.DrewFromKeptPicture());
            ++kept;
        }
        ExpectWindowMatchesReference();
    }
    EXPECT_GE(kept, 6);
    // A part out of date that cuts the scaled picture, and a layer whose rectangle holds all
    // of that picture: the part is composed alone and copied into the kept picture.
    mover.SetPosition(300, 20);
    small.SetPosition(200, 90);
    display_.DrawFrame();
    ExpectWindowMatchesReference();
    CVexorSurface veilPixels;
    MakeSurface(veilPixels, 110, 80, [](int x, int y) { return 0x60000000u | uint32_t(x * 2) << 8 | uint32_t(y * 3); });
    CVexorSprite veil;
    veil.Create(&veilPixels, 45, nullptr, kSpriteOpAlphaBlend);
    veil.SetPosition(140, 50);
    veil.AddToCurrentScreen();
    EXPECT_TRUE(display_.DrawFrame());
    EXPECT_TRUE(display_.DrewFromKeptPicture());
    ExpectWindowMatchesReference();
    veil.RemoveFromScreen();
    EXPECT_TRUE(display_.DrawFrame());
    EXPECT_TRUE(display_.DrewFromKeptPicture());
    ExpectWindowMatchesReference();
    display_.KeepPictureBelow(nullptr, 0);
    mover.RemoveFromScreen();
    display_.DrawFrame();
    ExpectWindowMatchesReference();
}

// The word a colour fill leaves over a run of one colour is what drawing it there gives.
TEST(ColourSpriteTest, TheWordOverOneColourIsWhatDrawingGives) {
    struct Case {
        uint32_t fill;
        uint8_t alpha;
        uint32_t under;
    };
    const Case cases[] = {
        {0xFF000000u, 80, 0xFF000000u}, {0xFF000000u, 15, 0xFF204060u}, {0x80FFEEDDu, 255, 0x11223344u},
        {0xFF102030u, 255, 0x00ABCDEFu}, {0xFF102030u, 0, 0x00ABCDEFu},  {0x01FFFFFFu, 100, 0xFF808080u},
    };
    CVexorSurface s;
    ASSERT_TRUE(s.Create(9, 2, &zngl::GetDefaultAllocator()));
    for (const Case& c : cases) {
        CVexorColourSprite fill;
        fill.SetRect({0, 0, 9, 2});
        fill.SetFillColour(c.fill);
        fill.SetAlpha(c.alpha);
        s.FillRect({0, 0, 9, 2}, c.under, 0);
        fill.Draw(s, {0, 0, 9, 2}, {0, 0});
        uint32_t word = 0;
        ASSERT_TRUE(fill.DrawsUniformOver({0, 0, 9, 2}, c.under, word));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 9; ++x) EXPECT_EQ(*s.PixelAt(x, y), word) << std::hex << c.fill << " " << int(c.alpha);
        EXPECT_FALSE(fill.DrawsUniformOver({0, 0, 10, 2}, c.under, word)) << "a rectangle it does not cover";
    }
}

}  // namespace

namespace {

// A dense cluster of small figures under the kept layer at (cx, cy), ten to a row, each
// showing its own picture: more than a frame's list of changed parts holds one by one.
void PlaceCluster(std::vector<std::unique_ptr<CVexorSprite>>& figures, CVexorSurface& face, int count, int32_t cx,
                  int32_t cy) {
    for (int i = 0; i < count; ++i) {
        auto f = std::make_unique<CVexorSprite>();
        f->Create(&face, 30, nullptr, kSpriteOpAlphaBlend);
        f->SetPosition(cx + (i % 10) * 3, cy + (i / 10) * 4);
        f->AddToCurrentScreen();
        figures.push_back(std::move(f));
    }
}

}  // namespace

// A unit's figures under the kept layer pulse together, a hundred small changes a frame, with a
// lone change far from them: the frames keep drawing over the kept picture where neither lies,
// the layer crossing the cluster shows it as it changed, and every frame shows what a
// composition from scratch gives.
TEST_F(FrameTest, ManySmallChangesUnderTheKeptLayerLeaveTheRestOfThePictureKept) {
    CVexorSurface face, figure;
    MakeSurface(face, 40, 30, [](int x, int y) { return 0xA0000000u | uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8; });
    MakeSurface(figure, 8, 12, [](int x, int y) { return 0xE0000000u | uint32_t(x * 30) << 8 | uint32_t(y * 20); });
    std::vector<std::unique_ptr<CVexorSprite>> figures;
    PlaceCluster(figures, figure, 100, 200, 120);
    CVexorSprite mover;
    StartKeptLayer(mover, face, 20, 20);
    int32_t x = 20, y = 20;
    int32_t kept = 0, frames = 0;
    // The layer goes right along the top, then down across the cluster and back up.
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(::testing::Message() << "frame " << step);
        const uint32_t pulse = 0x40404040u - static_cast<uint32_t>(step % 8) * 0x04040404u;
        for (auto& f : figures) f->SetColour(pulse);
        small.SetPosition(10 + step % 3, 150);  // the lone change, far from the cluster
        if (step < 16) x += 12;
        else if (step < 28) y += 8;
        else y -= 8;
        const VxRect before = mover.CoveredRect();
        mover.SetPosition(x, y);
        EXPECT_TRUE(display_.DrawFrame());
        ExpectWindowMatchesReference();
        const VxRect swept = UnionRect(before, mover.CoveredRect());
        if (!RectsOverlap(swept, {195, 115, 45, 55}) && !RectsOverlap(swept, scaled.CoveredRect())) {
            ++frames;
            kept += display_.DrewFromKeptPicture() ? 1 : 0;
        }
    }
    EXPECT_GE(frames, 10);
    EXPECT_EQ(kept, frames) << "away from the cluster the layer draws over the kept picture";
    // The cluster still, the layer resting on it: drawn over the picture renewed there.
    for (auto& f : figures) f->SetColour(0x40404040u);
    display_.DrawFrame();
    mover.SetPosition(205, 125);
    EXPECT_TRUE(display_.DrawFrame());
    ExpectWindowMatchesReference();
    mover.SetPosition(207, 126);
    EXPECT_TRUE(display_.DrawFrame());
    EXPECT_TRUE(display_.DrewFromKeptPicture());
    ExpectWindowMatchesReference();
    display_.KeepPictureBelow(nullptr, 0);
}

// Plain sprites faded out to alpha 0 are left out of the frames (they draw nothing): fading in
// again, with the alpha changed while shown or while hidden, the operator changed at alpha 0, or
// moved while faded out, each shows again where it lies; a sprite of a kind of its own that
// draws whatever its alpha is still drawn at alpha 0. Every frame shows what a composition from
// scratch gives.
TEST_F(FrameTest, SpritesFadedOutDrawNothingAndShowAgainWhenTheyFadeIn) {
    // A kind of its own whose Draw ignores the sprite's alpha.
    struct Solid final : CVexorSprite {
        void Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const override {
            const VxRect o = IntersectRect(CoveredRect(), clip);
            if (!RectEmpty(o)) target.FillRect({o.x - origin.x, o.y - origin.y, o.w, o.h}, 0xFF2050A0u, 0);
        }
        bool NeedsTargetClip() const override { return false; }
    };
    CVexorSurface figure;
    MakeSurface(figure, 10, 14, [](int x, int y) { return 0xF0000000u | uint32_t(x * 25) << 16 | uint32_t(y * 18); });
    std::vector<std::unique_ptr<CVexorSprite>> faded;
    for (int i = 0; i < 6; ++i) {
        auto f = std::make_unique<CVexorSprite>();
        f->Create(&figure, 12, nullptr, i == 5 ? kSpriteOpAlphaBlendMax : kSpriteOpAlphaBlend);
        f->SetPosition(20 + i * 30, 100);
        f->SetAlpha(0);
        f->AddToCurrentScreen();
        faded.push_back(std::move(f));
    }
    Solid solid;
    solid.Create(&figure, 14, nullptr, kSpriteOpAlphaBlend);
    solid.SetPosition(250, 100);
    solid.SetAlpha(0);
    solid.AddToCurrentScreen();
    EXPECT_TRUE(display_.DrawFrame());
    ExpectWindowMatchesReference();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"one fades in", [&] { faded[0]->SetAlpha(180); }},
        {"fully", [&] { faded[0]->SetAlpha(255); }},
        {"faded out again", [&] { faded[0]->SetAlpha(0); }},
        {"faded in while hidden, then shown",
         [&] {
             faded[1]->SetVisible(false);
             faded[1]->SetAlpha(200);
             display_.DrawFrame();
             faded[1]->SetVisible(true);
         }},
        {"copied at alpha 0 instead of blended", [&] { faded[2]->SetOperator(kSpriteOpCopy); }},
        {"moved while faded out, then faded in",
         [&] {
             faded[3]->SetPosition(60, 40);
             display_.DrawFrame();
             faded[3]->SetAlpha(120);
         }},
        {"the other blend fades in", [&] { faded[5]->SetAlpha(90); }},
        {"the own kind moved at alpha 0", [&] { solid.SetPosition(260, 120); }},
        {"a faded-out sprite's place changed by another", [&] { small.SetPosition(faded[4]->CoveredRect().x, 98); }},
        {"and it fades in under it", [&] { faded[4]->SetAlpha(255); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(display_.DrawFrame());
        ExpectWindowMatchesReference();
    }
}

// A kept picture out of date over a large part (all of it, as keeping starts) is composed
// across the bands of rows a rectangle over it needs, with every sprite of those bands: a
// sprite under the layer that lies in another band alone is there when the layer moves over it.
TEST_F(FrameTest, AKeptPictureOutOfDateIsComposedAcrossTheBandsOfRowsARectangleNeeds) {
    CVexorSprite marker, mover;
    marker.Create(&panel_, 30, nullptr, kSpriteOpAlphaBlend);
    marker.SetPosition(200, 10);  // rows 10-39: the first band of 64 rows alone
    marker.AddToCurrentScreen();
    // (Right of the scaled picture: a rectangle that cuts a scaled sprite is composed apart.)
    StartKeptLayer(mover, picture_, 240, 80);  // rows 80-95: the second band alone
    RunKeptSteps({
        {"within the second band", [&] { mover.SetPosition(260, 82); }, true},
        {"along it", [&] { mover.SetPosition(290, 84); }, true},
        {"up over the marker in the first band", [&] { mover.SetPosition(226, 20); }, true},
        {"down into the third band", [&] { mover.SetPosition(240, 150); }, true},
        {"into the last rows", [&] { mover.SetPosition(260, 188); }, true},
    });
    display_.KeepPictureBelow(nullptr, 0);
}

// A rectangle that a scaled sprite crosses (under the kept layer or over it) is composed alone
// in the scratch surface, and there too over the kept picture: moving across the stretched
// picture's edges, under a stretched picture above the layer and over both, every frame draws
// from the picture and shows what composing afresh shows.
TEST_F(FrameTest, ARectangleAScaledSpriteCrossesIsComposedOverTheKeptPictureToo) {
    CVexorSurface face;
    MakeSurface(face, 30, 24, [](int x, int y) { return 0xB0000000u | uint32_t(x * 8) << 16 | uint32_t(y * 9 + 40); });
    CVexorSprite mover, above;
    // Stretched and half transparent above the layer: drawn past a rectangle it crosses it
    // would show twice over itself.
    above.Create(&picture_, 60, nullptr, kSpriteOpAlphaBlend);
    above.SetRect({230, 120, 50, 37});
    above.AddToCurrentScreen();
    StartKeptLayer(mover, face, 135, 70);  // across the left edge of the stretched picture under the layer
    RunKeptSteps({
        {"across its left edge", [&] { mover.SetPosition(138, 72); }, true},
        {"across its top edge", [&] { mover.SetPosition(170, 48); }, true},
        {"inside it", [&] { mover.SetPosition(175, 70); }, true},
        {"across its bottom right corner", [&] { mover.SetPosition(205, 95); }, true},
        {"under the stretched picture above", [&] { mover.SetPosition(240, 130); }, true},
        {"across that one's edge", [&] { mover.SetPosition(265, 110); }, true},
        {"the one above moved", [&] { above.SetRect({226, 124, 50, 37}); }, true},
    });
    display_.KeepPictureBelow(nullptr, 0);
}

// The frame's list of sprites stands from frame to frame and is taken again only where
// something changed. Many sprites in every band of rows, some under a kept layer, change in
// every way a frame meets (moved within and across bands, off the display and back, shown and
// hidden, faded out and in, another surface, a shown surface drawn on with no sprite changed,
// another priority, depth used or not), several changes and frames that draw nothing between
// drawn frames: every drawn frame shows what a composition from scratch shows.
TEST_F(FrameTest, AListStandingFromFrameToFrameFollowsEveryChange) {
    constexpr int kSurfaces = 4, kSprites = 48;
    std::array<CVexorSurface, kSurfaces> faces;
    for (int k = 0; k < kSurfaces; ++k)
        MakeSurface(faces[static_cast<std::size_t>(k)], 18 + 6 * k, 14 + 5 * k, [k](int x, int y) {
            return (k % 2 == 0 ? 0xFF000000u : 0xA0000000u) | uint32_t(x * 11 + k * 60) << 16 | uint32_t(y * 13 & 255) << 8 |
                   uint32_t(k * 50);
        });
    std::vector<std::unique_ptr<CVexorSprite>> sprites;
    uint32_t seed = 12345u;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < kSprites; ++i) {
        auto s = std::make_unique<CVexorSprite>();
        // Priorities 30-49: those under 40 lie under the kept layer.
        s->Create(&faces[static_cast<std::size_t>(i % kSurfaces)], 30 + i % 20, nullptr,
                  i % 3 == 0 ? kSpriteOpCopy : kSpriteOpAlphaBlend);
        s->SetPosition(static_cast<int32_t>(next(kW - 10)), static_cast<int32_t>(next(kH - 10)));
        s->AddToCurrentScreen();
        sprites.push_back(std::move(s));
    }
    display_.KeepPictureBelow(display_.CurrentScreen(), 40);
    EXPECT_TRUE(display_.DrawFrame());
    ExpectWindowMatchesReference();
    const auto change = [&] {
        CVexorSprite& s = *sprites[next(kSprites)];
        const VxRect at = s.CoveredRect();
        switch (next(10)) {
        case 0:  // a small move, mostly within its bands
            s.SetPosition(at.x + static_cast<int32_t>(next(7)) - 3, at.y + static_cast<int32_t>(next(7)) - 3);
            break;
        case 1:  // across the display, into other bands
            s.SetPosition(static_cast<int32_t>(next(kW)) - 10, static_cast<int32_t>(next(kH)) - 10);
            break;
        case 2:  // off the display
            s.SetPosition(kW + 20, static_cast<int32_t>(next(kH)));
            break;
        case 3:
            s.SetVisible(!s.IsVisible());
            break;
        case 4:
            s.SetAlpha(s.Alpha() == 0 ? 200 : 0);
            break;
        case 5:
            s.SetSurface(&faces[next(kSurfaces)]);
            break;
        case 6: {  // a surface drawn on: nothing else says so
            CVexorSurface& f = faces[next(kSurfaces)];
            f.FillRect({static_cast<int32_t>(next(8)), static_cast<int32_t>(next(8)), 5, 4},
                       0xFF000000u | (seed & 0xFFFFFFu), 0);
            break;
        }
        case 7:
            s.SetPriority(30 + static_cast<int32_t>(next(20)));
            break;
        case 8:
            s.SetRect({at.x, at.y, 8 + static_cast<int32_t>(next(30)), 8 + static_cast<int32_t>(next(30))});
            break;
        default:
            s.SetDepth(0x100u + next(0x100), next(2) == 0, next(2) == 0);
            break;
        }
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Frames between that may draw nothing (a change off the display) or draw unchecked.
        for (uint32_t n = next(3); n > 0; --n) {
            change();
            display_.DrawFrame();
        }
        for (uint32_t n = 1 + next(3); n > 0; --n) change();
        display_.DrawFrame();
        ExpectWindowMatchesReference();
        if (HasFailure()) break;
    }
}

// A group of sprites in the middle of a crowd takes another tint frame after frame (a unit's
// figures under the pointer): from the second such frame the rectangle is composed over a
// picture of what lies under the group, and every frame shows what composing afresh shows,
// whatever else changes: a sprite under the group, a surface under it drawn on, a change that
// names no sprite, a sprite of its own kind under it that drifts without a word, the group
// moved, another group tinted, the list's order, with and without a kept layer above, with
// sprites that test the depth a sprite under them writes.
TEST_F(FrameTest, ATintChangingGroupOverACrowdShowsWhatComposingAfreshShows) {
    struct Drifting final : CVexorSprite {
        void Drift(int32_t dx, int32_t dy) {
            rect_.x += dx;
            rect_.y += dy;
        }
    };
    CVexorSurface dot, top;
    MakeSurface(dot, 14, 12, [](int x, int y) {
        const int edge = std::min({x, y, 13 - x, 11 - y});
        return (edge <= 0 ? 0x40000000u : edge == 1 ? 0xA0000000u : 0xFF000000u) | uint32_t(x * 17) << 16 |
               uint32_t(y * 21) << 8 | 0x30u;
    });
    MakeSurface(top, 20, 16, [](int x, int y) { return 0x80000000u | uint32_t(x * 12) << 16 | uint32_t(y * 15); });
    panel.SetDepth(0x100u, false, true);  // the ground: nearer than some of the crowd
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "under a kept layer" : "nothing kept");
        std::array<CVexorSprite, 40> crowd;
        Drifting drifting;
        CVexorSprite above;
        // Crowd 0-19 under the group, 20-27 the group, 28-39 over it (30-35 the second group):
        // all at one priority, in the order they are added, overlapping round (70, 50).
        for (int i = 0; i < 40; ++i) {
            CVexorSprite& c = crowd[static_cast<std::size_t>(i)];
            c.Create(&dot, 30, nullptr, kSpriteOpAlphaBlend);
            c.SetPosition(50 + (i * 7) % 40, 36 + (i * 5) % 30);
            if (i % 3 == 0) c.SetDepth(0x200u, true, false);  // hidden where the panel lies
            if (i == 10) {
                drifting.Create(&picture_, 30, nullptr, kSpriteOpAlphaBlend);
                drifting.SetPosition(64, 44);
                drifting.AddToCurrentScreen();
            }
            c.AddToCurrentScreen();
        }
        above.Create(&top, 40, nullptr, kSpriteOpAlphaBlend);
        above.SetPosition(76, 56);
        above.AddToCurrentScreen();
        display_.KeepPictureBelow(keep ? display_.CurrentScreen() : nullptr, 40);
        display_.DrawFrame();
        ExpectWindowMatchesReference();
        int32_t level = 64;
        const auto tint = [&](int first, int last) {
            level = level >= 250 ? 70 : level + 9;
            for (int i = first; i <= last; ++i)
                crowd[static_cast<std::size_t>(i)].SetColour(0x40000000u | static_cast<uint32_t>(level) * 0x010101u);
        };
        const auto group = [&] { tint(20, 27); };
        struct Step {
            const char* what;
            std::function<void()> change;
            int kept;  // 1: drawn over a picture under the group; 0: not; -1: either
        };
        const Step steps[] = {
            {"the group tinted", group, 0},
            {"tinted again", group, -1},
            {"and again: the picture made by now", group, 1},
            {"a sprite under the group fades", [&] { crowd[4].SetAlpha(150); group(); }, -1},
            {"tinted", group, -1},
            {"tinted", group, -1},
            {"tinted", group, 1},
            {"a surface under the group drawn on",
             [&] {
                 panel_.FillRect({0, 8, 40, 14}, 0xFF00FF00u, 0);
                 group();
             },
             -1},
            {"tinted", group, -1},
            {"tinted", group, -1},
            {"tinted", group, 1},
            {"a change that names no sprite", [&] { display_.InvalidateRect({60, 40, 30, 20}); group(); }, -1},
            {"tinted", group, -1},
            {"tinted", group, -1},
            {"tinted", group, 1},
            {"a sprite of its own kind under the group drifts, sprites over the group moved over both its places",
             [&] {
                 crowd[37].SetPosition(64, 50);
                 crowd[38].SetPosition(69, 50);
                 crowd[39].SetPosition(64, 44);
                 drifting.Drift(3, 2);
                 group();
             },
             -1},
            {"tinted", group, -1},
            {"tinted", group, -1},
            {"tinted", group, 1},
            {"a sprite over the group moves",
             [&] {
                 crowd[36].SetPosition(60, 50);
                 above.SetPosition(78, 57);
                 group();
             },
             -1},
            {"tinted", group, -1},
            {"tinted", group, -1},
            {"tinted", group, 1},
            {"the group moves",
             [&] {
                 for (int i = 20; i <= 27; ++i) {
                     CVexorSprite& c = crowd[static_cast<std::size_t>(i)];
                     c.SetPosition(c.CoveredRect().x + 2, c.CoveredRect().y + 1);
                 }
                 group();
             },
             -1},
            {"tinted", group, -1},
            {"tinted", group, -1},
            {"tinted", group, 1},
            {"another group tinted, the first back to neutral",
             [&] {
                 for (int i = 20; i <= 27; ++i) crowd[static_cast<std::size_t>(i)].SetColour(kNeutralColour);
                 tint(30, 35);
             },
             -1},
            {"the second group tinted", [&] { tint(30, 35); }, -1},
            {"and again", [&] { tint(30, 35); }, -1},
            {"and again", [&] { tint(30, 35); }, 1},
            {"a sprite under it put last", [&] { crowd[2].SetPriority(35); tint(30, 35); }, -1},
            {"tinted", [&] { tint(30, 35); }, -1},
            {"tinted", [&] { tint(30, 35); }, -1},
            {"tinted", [&] { tint(30, 35); }, 1},
            {"the ground under it moves", [&] { panel.SetPosition(52, 42); tint(30, 35); }, -1},
            {"tinted", [&] { tint(30, 35); }, -1},
            {"tinted", [&] { tint(30, 35); }, -1},
            {"tinted", [&] { tint(30, 35); }, 1},
        };
        int kept = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change();
            EXPECT_TRUE(display_.DrawFrame());
            const int rects = display_.LastFrame().underPictureRects;
            if (step.kept == 1) {
                EXPECT_GT(rects, 0);
            }
            if (step.kept == 0) {
                EXPECT_EQ(rects, 0);
            }
            kept += rects > 0 ? 1 : 0;
            ExpectWindowMatchesReference();
        }
        EXPECT_GE(kept, 10);
        for (CVexorSprite& c : crowd) c.RemoveFromScreen();
        drifting.RemoveFromScreen();
        above.RemoveFromScreen();
        panel.SetPosition(50, 40);
        crowd[2].SetPriority(30);
        display_.KeepPictureBelow(nullptr, 0);
        display_.DrawFrame();
        ExpectWindowMatchesReference();
    }
}

// The display is looked at in cells of 64 x 64 pixels: a rectangle over several cells takes
// the sprites of each that meet it, each once, in drawing order. Two hundred sprites crowd the
// corners where four cells meet (more than a word of marks, so the sprites of one rectangle
// lie in several words), most of them small, a few over many cells, some under a kept layer;
// they move within and across cells, off the display and back, show and hide, take other
// surfaces and priorities, and surfaces are drawn on with no sprite changed: every frame shows
// what a composition from scratch shows, with the kept picture and without.
TEST_F(FrameTest, ACrowdOverTheCornersOfCellsShowsWhatComposingAfreshShows) {
    constexpr int kSurfaces = 5, kSprites = 200;
    std::array<CVexorSurface, kSurfaces> faces;
    for (int k = 0; k < kSurfaces; ++k) {
        const int w = k == 4 ? 150 : 6 + 5 * k, h = k == 4 ? 90 : 5 + 4 * k;
        MakeSurface(faces[static_cast<std::size_t>(k)], w, h, [k](int x, int y) {
            return (k % 2 == 0 ? 0xC0000000u : 0x70000000u) | uint32_t(x * 9 + k * 50) << 16 | uint32_t(y * 15 & 255) << 8 |
                   uint32_t(k * 40);
        });
    }
    uint32_t seed = 777u;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // Round the corners (64, 64) and (128, 128), and the odd one across many cells.
    const auto place = [&] {
        const int32_t cx = next(2) == 0 ? 64 : 128;
        return VxPoint{cx - 20 + static_cast<int32_t>(next(40)), cx - 20 + static_cast<int32_t>(next(40))};
    };
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "under a kept layer" : "nothing kept");
        std::vector<std::unique_ptr<CVexorSprite>> sprites;
        for (int i = 0; i < kSprites; ++i) {
            auto s = std::make_unique<CVexorSprite>();
            const int face = i % 37 == 0 ? 4 : i % 4;
            s->Create(&faces[static_cast<std::size_t>(face)], 30 + i % 20, nullptr,
                      i % 5 == 0 ? kSpriteOpCopy : kSpriteOpAlphaBlend);
            const VxPoint at = place();
            s->SetPosition(at.x, at.y);
            s->AddToCurrentScreen();
            sprites.push_back(std::move(s));
        }
        display_.KeepPictureBelow(keep ? display_.CurrentScreen() : nullptr, 40);
        EXPECT_TRUE(display_.DrawFrame());
        ExpectWindowMatchesReference();
        const auto change = [&] {
            CVexorSprite& s = *sprites[next(kSprites)];
            const VxRect at = s.CoveredRect();
            switch (next(8)) {
            case 0:  // a step, often over a cell's edge
                s.SetPosition(at.x + static_cast<int32_t>(next(9)) - 4, at.y + static_cast<int32_t>(next(9)) - 4);
                break;
            case 1: {  // to the other corner
                const VxPoint p = place();
                s.SetPosition(p.x, p.y);
                break;
            }
            case 2:  // off the display and back
                s.SetPosition(at.x < kW ? kW + 5 : 100, at.y);
                break;
            case 3:
                s.SetVisible(!s.IsVisible());
                break;
            case 4:
                s.SetSurface(&faces[next(kSurfaces - 1)]);
                break;
            case 5: {  // a surface drawn on: nothing else says so
                CVexorSurface& f = faces[next(kSurfaces)];
                f.FillRect({static_cast<int32_t>(next(4)), static_cast<int32_t>(next(4)), 3, 3},
                           0xFF000000u | (seed & 0xFFFFFFu), 0);
                break;
            }
            case 6:
                s.SetPriority(30 + static_cast<int32_t>(next(20)));
                break;
            default:
                s.SetColour(0x40000000u | (next(256) * 0x010101u));
                break;
            }
        };
        for (int round = 0; round < 150; ++round) {
            SCOPED_TRACE(round);
            for (uint32_t n = 1 + next(6); n > 0; --n) change();
            display_.DrawFrame();
            ExpectWindowMatchesReference();
            if (HasFailure()) break;
        }
        sprites.clear();
        display_.KeepPictureBelow(nullptr, 0);
        display_.DrawFrame();
        ExpectWindowMatchesReference();
    }
}
