// The simplified duel scene on the headless display, driven by the virtual
// clock and the input queue: it runs one frame per pass for its whole length,
// plays one sound per round, is cut short by a click in the banner one frame
// after the banner, draws its panel (a plain stand-in without its pictures)
// and leaves nothing on the screen; a missing side shows nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "battle/screen/duel/SimpleDuelScene.h"
#include "frame/FrameStep.h"
#include "tests/ui/WidgetHarness.h"

using namespace battle;
using namespace battle::screen;

namespace {

// Side 0 is side A, "Kano" (slot 3) against "Ubel" (slot 20), B's life ending at 210, over
// the rounds given.
SimpleSingleCombatRecord SampleRecord(int32_t rounds, decltype(SimpleSingleCombatRecord::roundWinner) winners,
                                      decltype(SimpleSingleCombatRecord::roundGain) gains) {
    SimpleSingleCombatRecord r;
    r.sideA = 0;
    r.rounds = rounds;
    r.roundWinner = winners;
    r.roundGain = gains;
    r.life = {-10, 210};
    r.result = {20, 3, 220};
    r.leader[0].unitSlot = 3;
    r.leader[0].unitName = "Kano";
    r.leader[0].armyName = "Kano";
    r.leader[0].war = 77;
    r.leader[1].unitSlot = 20;
    r.leader[1].unitName = "Ubel";
    r.leader[1].war = 91;
    return r;
}

class SimpleDuelSceneTest : public WidgetHarness {
protected:
    SimpleDuelSceneTest() { SetFrameSlot(FrameSlot::PeerToPeer, &Sample, this); }
    ~SimpleDuelSceneTest() override { SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr); }

    // Side 0 is side A; side A wins round 0 by 40 and side B the last by 150.
    static SimpleSingleCombatRecord Record() { return SampleRecord(2, {0, 1, -1, -1, -1}, {40, 150, -1, -1, -1}); }
    // Runs the scene; the frames it ran.
    uint64_t Play(const SimpleSingleCombatRecord& r) {
        const uint64_t before = GetFrameCount();
        EXPECT_EQ(PlaySimpleSingleCombat(MakeSimpleDuelShow(r)), 0);
        return GetFrameCount() - before;
    }
    // A presented pixel at the scene's frame n (counted from the first frame sampled).
    static void Sample(void* self, uint32_t) {
        auto* t = static_cast<SimpleDuelSceneTest*>(self);
        t->samples.push_back(t->window_.PixelAt(t->probe.x, t->probe.y));
    }
    VxPoint probe{512, 288};
    std::vector<uint32_t> samples;
};

TEST_F(SimpleDuelSceneTest, RunsItsWholeLengthWithOneSoundPerRound) {
    Step();
    const uint32_t background = Pixel(probe.x, probe.y);
    samples.clear();
    ClearSounds();
    const uint32_t start = Now();
    const uint64_t frames = Play(Record());
    // Banner to plates 3200 ms, the rounds 570 + 720, the hold 1300: about 5790 ms of 16 ms frames.
    const uint32_t ran = Now() - start;
    EXPECT_GE(ran, 5790u);
    EXPECT_LE(ran, 5790u + 3 * kFrameMs);
    EXPECT_EQ(frames, samples.size());
    EXPECT_NEAR(static_cast<double>(frames), 5790.0 / kFrameMs, 3.0);
    EXPECT_EQ(Sounds(), (std::vector<int>{140, 111}));
    // The panel shows at the centre once it has opened (a plain stand-in: no pictures loaded) ...
    ASSERT_GT(samples.size(), 3000u / kFrameMs);
    EXPECT_NE(samples[3000 / kFrameMs] & 0xFFFFFF, background & 0xFFFFFF);
    EXPECT_EQ(samples[10] & 0xFFFFFF, background & 0xFFFFFF) << "only a 2-pixel band in the banner";
    // ... and nothing of the scene is left once it returned.
    Step();
    EXPECT_EQ(Pixel(probe.x, probe.y) & 0xFFFFFF, background & 0xFFFFFF);
}

TEST_F(SimpleDuelSceneTest, AClickInTheBannerEndsTheSceneOneFrameAfterIt) {
    Step();
    ClearSounds();
    // Pressed at 300 ms and held over a few frames: the banner samples no click, its end acts on it.
    ClickIn(300, 512, 288, 4 * kFrameMs);
    const uint32_t start = Now();
    const uint64_t frames = Play(Record());
    const uint32_t ran = Now() - start;
    EXPECT_GE(ran, 1240u + kFrameMs);
    EXPECT_LE(ran, 1240u + 3 * kFrameMs);
    EXPECT_LE(frames, 1240u / kFrameMs + 3);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(SimpleDuelSceneTest, AClickInTheRoundsSkipsTheHold) {
    Step();
    ClearSounds();
    ClickIn(3300, 512, 288, 3 * kFrameMs);
    const uint32_t start = Now();
    Play(Record());
    const uint32_t ran = Now() - start;
    // Round 0's end and the last round show one frame each after the click: no hold.
    EXPECT_LT(ran, 3300u + 10 * kFrameMs);
    EXPECT_EQ(Sounds(), (std::vector<int>{140, 111}));
}

TEST_F(SimpleDuelSceneTest, AMissingSideShowsNothing) {
    SimpleSingleCombatRecord r = Record();
    r.leader[1].unitSlot = -1;
    ClearSounds();
    EXPECT_EQ(Play(r), 0u);
    EXPECT_TRUE(Sounds().empty());
}

// The scene's pictures: the panel, emblem and plates with gradients and see-through parts (the
// gauge and faces stay plain stand-ins).
restools::Image Gradient(uint32_t w, uint32_t h, uint32_t seed, bool opaque) {
    restools::Image im(w, h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t a = opaque ? 255u : (x * 7 + y * 3 + seed) % 256;
            im.At(x, y) = a << 24 | ((x + seed) & 0xFF) << 16 | ((y * 2 + seed) & 0xFF) << 8 | ((x ^ y) & 0xFF);
        }
    return im;
}

class SimpleDuelPanelTest : public WidgetHarness {
protected:
    SimpleDuelPanelTest() {
        std::vector<restools::Image> scene;
        for (int32_t id = 3894; id <= 3927; ++id) {
            const uint32_t seed = static_cast<uint32_t>(id);
            if (id == kSimplePanelImage) scene.push_back(Gradient(640, 300, seed, true));
            else if (id == kSimpleEmblemImage) scene.push_back(Gradient(90, 80, seed, false));
            else scene.push_back(Gradient(60, 24, seed, false));
        }
        images.AddSet(208, 3894, std::move(scene));
        images.AddSet(87, kSimpleNamePlateA, {Gradient(120, 30, 1, false), Gradient(120, 30, 2, false)});
        EXPECT_TRUE(images.Start());
    }
    WidgetImageFolder images;
};

// The panel is composed again only when it is to show something else: in the rounds, where
// only the gauge and the marker move, a frame leaves it as it was. At every phase and every
// seventh frame the panel equals the one a scene composing that frame afresh draws.
TEST_F(SimpleDuelPanelTest, EveryFrameShowsThePanelAFreshCompositionGivesComposingOnlyOnChanges) {
    const SimpleSingleCombatRecord r = SampleRecord(3, {0, 1, 1, -1, -1}, {40, 30, 150, -1, -1});
    const SimpleDuelShow show = MakeSimpleDuelShow(r);
    SimpleDuelSceneView view(show);
    ASSERT_TRUE(view.Build());
    SimpleDuelTimeline tl(show.input, view.PanelW(), view.PanelH());
    tl.Begin(0);
    SimpleDuelFrame f;
    int32_t lastPhase = -1, frames = 0, compared = 0, roundFrames = 0;
    std::array<bool, 2> lastSepia{};
    bool sawSepia = false;
    uint64_t roundCompositions = 0, roundChanges = 0;
    // What the frame asks the panel to show.
    auto look = [](const SimpleDuelFrame& g) {
        return std::tuple(g.emblemAlpha, g.emblemColour, g.platesAlpha, g.portraitAlpha, g.portraitX, g.sepia);
    };
    auto lastLook = look(f);
    for (uint32_t now = 0; tl.Frame(now, f); now += kFrameMs, ++frames) {
        const uint64_t composed = view.PanelCompositions();
        view.Draw(f);
        if (f.phase == kSimpleRounds) {
            ++roundFrames;
            roundCompositions += view.PanelCompositions() - composed;
            roundChanges += look(f) != lastLook ? 1 : 0;
        }
        lastLook = look(f);
        sawSepia = sawSepia || f.sepia[0] || f.sepia[1];
        if (frames % 7 == 0 || f.phase != lastPhase || f.sepia != lastSepia) {
            SCOPED_TRACE(testing::Message() << "frame " << frames << " phase " << f.phase);
            SimpleDuelSceneView fresh(show);
            ASSERT_TRUE(fresh.Build());
            fresh.Draw(f);
            const CVexorSurface& a = *view.PanelSurface();
            const CVexorSurface& b = *fresh.PanelSurface();
            ASSERT_EQ(a.pitch, b.pitch);
            ASSERT_EQ(a.height, b.height);
            const std::size_t n = static_cast<std::size_t>(a.pitch) * static_cast<std::size_t>(a.height);
            ASSERT_TRUE(std::equal(a.pixels, a.pixels + n, b.pixels)) << "the panel differs from a fresh composition";
            ++compared;
        }
        lastPhase = f.phase;
        lastSepia = f.sepia;
    }
    EXPECT_TRUE(sawSepia) << "the loser's portrait turns sepia in the last round";
    EXPECT_GT(compared, 20);
    EXPECT_GT(roundFrames, 50);
    EXPECT_GE(roundChanges, 1u) << "the sepia portrait";
    EXPECT_EQ(roundCompositions, roundChanges) << "composed once per change, a still panel not again";
    EXPECT_LT(roundCompositions, static_cast<uint64_t>(roundFrames) / 2);
    EXPECT_LT(view.PanelCompositions(), static_cast<uint64_t>(frames) / 2);
}

TEST_F(SimpleDuelSceneTest, QuittingEndsTheScene) {
    SetFrameBudget(20);
    EXPECT_EQ(PlaySimpleSingleCombat(MakeSimpleDuelShow(Record())), 1);
    SetFrameBudget(kFrameBudget);
}

}  // namespace
