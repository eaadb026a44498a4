// The city view's sky on the headless display and the virtual clock: the birds' launches,
// formations, drift, wing frames and removal, the flyers' launches, fades and shadows, and
// that watching it never moves the game's shared generator.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <set>
#include <vector>

#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedRandom.h"
#include "strategy/screen/ambience/CitySky.h"
#include "tests/strategy/screen/MainScreenWorld.h"

namespace {

class CitySkyTest : public MainScreenWorld {
protected:
    // A seed whose first launch makes a formation (the leader's draws, then a draw
    // divisible by 5), found by following the birds' generator.
    static uint32_t FormationSeed() {
        for (uint32_t seed = 1; seed < 100000; ++seed) {
            CBirdRandom r;
            r.Seed(seed);
            r.Advance();                      // the height
            const int32_t drift = r.Draw() % 5;
            if (drift != 0) r.Advance();      // the drift period
            if (r.Draw() % 5 == 0) return seed;
        }
        return 0;
    }
    CBirdFlock birds;
};

TEST(BirdRandom, AdvancesByTheLinearFormulaAndReadsTheHighHalf) {
    CBirdRandom r;
    EXPECT_EQ(r.State(), 1u);
    const uint32_t first = 1u * 1812433253u + 12345u;
    EXPECT_EQ(r.Advance(), first);
    EXPECT_EQ(r.Draw(), static_cast<int32_t>(((first * 1812433253u + 12345u) >> 16) & 0xFFFF));
    // The seed depends on the city and the month.
    EXPECT_NE(BirdSeed(3, 10), BirdSeed(4, 10));
    EXPECT_NE(BirdSeed(3, 10), BirdSeed(3, 11));
    EXPECT_EQ(BirdSeed(3, 10), BirdSeed(3, 10));
}

TEST(BirdWings, EightFramesOverSixtySixSteps) {
    struct Case {
        int32_t step, frame;
    } cases[] = {{0, 0}, {8, 0}, {9, 1}, {16, 1}, {17, 2}, {33, 4}, {57, 6}, {58, 7}, {65, 7}};
    for (const Case& c : cases) EXPECT_EQ(BirdWingFrame(c.step), c.frame) << c.step;
}

TEST_F(CitySkyTest, WithNoBirdActiveOneLaunchesOnTheNextFrameAtItsDrawnHeight) {
    ASSERT_TRUE(birds.Setup(&zngl::GetDefaultAllocator(), 77));
    ASSERT_TRUE(birds.HasSheet()) << "the sample data's bird sheet";
    EXPECT_EQ(birds.ActiveCount(), 0);
    CBirdRandom r;
    r.Seed(77);
    const int32_t y = static_cast<int32_t>((r.Advance() >> 16) & 0xFF) + 64 + 40;
    birds.Update(0, 40);
    ASSERT_GE(birds.ActiveCount(), 1);
    const CBirdFlock::Slot& lead = birds.BirdSlot(0);
    EXPECT_TRUE(lead.active);
    EXPECT_EQ(lead.x, 1);
    EXPECT_NEAR(lead.y, y, 1);  // a drift may have moved it on the first frame
    // The sprite stands at the slot less the view's corner, 36 x 36, showing a wing frame.
    const VxRect rect = birds.Sprite(0).Rect();
    EXPECT_EQ(rect.x, 1);
    EXPECT_EQ(rect.y, lead.y - 40);
    EXPECT_EQ(rect.w, kBirdSize);
    EXPECT_TRUE(birds.Sprite(0).IsVisible());
}

TEST_F(CitySkyTest, ABirdLeavesAtTheViewsLeftPlus2048) {
    for (int32_t left : {0, 300}) {
        ASSERT_TRUE(birds.Setup(&zngl::GetDefaultAllocator(), 5));
        birds.Update(left, 0);
        ASSERT_TRUE(birds.BirdSlot(0).active);
        int frames = 1;
        while (birds.BirdSlot(0).active && frames < 5000) {
            birds.Update(left, 0);
            ++frames;
        }
        EXPECT_EQ(frames, left + kBirdTravel) << left;
        EXPECT_FALSE(birds.Sprite(0).IsVisible());
    }
}

TEST_F(CitySkyTest, AFormationPlacesFourFollowersBehindTheLeaderInAV) {
    const uint32_t seed = FormationSeed();
    ASSERT_NE(seed, 0u);
    ASSERT_TRUE(birds.Setup(&zngl::GetDefaultAllocator(), seed));
    birds.Update(0, 0);
    ASSERT_EQ(birds.ActiveCount(), 5);
    const CBirdFlock::Slot& lead = birds.BirdSlot(0);
    // Followers 0 and 2 at distance 1, 1 and 3 at distance 2; 0 and 1 above, 2 and 3 below.
    std::array<CBirdFlock::Slot, 4> f{birds.BirdSlot(1), birds.BirdSlot(2), birds.BirdSlot(3), birds.BirdSlot(4)};
    for (int i = 0; i < 4; ++i) {
        const int32_t k = i % 2 + 1;
        EXPECT_LE(f[i].x - lead.x, 5 - k * 32) << i;
        EXPECT_GE(f[i].x - lead.x, -5 - k * 55) << i;
        const int32_t dy = f[i].y - lead.y;
        if (i < 2) EXPECT_LE(dy, 6 - k * 24) << i;
        else EXPECT_GE(dy, k * 24 - 6) << i;
    }
    EXPECT_LT(f[1].x, f[0].x);
    EXPECT_LT(f[3].x, f[2].x);
    EXPECT_LT(f[1].y, f[0].y);
    EXPECT_GT(f[3].y, f[2].y);
    // The exact offsets of follower 0 from the generator's draws after the leader's.
    CBirdRandom r;
    r.Seed(seed);
    r.Advance();
    if (r.Draw() % 5 != 0) r.Advance();
    r.Draw();
    const int32_t a = r.Draw(), b = r.Draw(), r1 = r.Draw(), r2 = r.Draw();
    EXPECT_EQ(f[0].x - lead.x, 5 - r1 % 11 - (a % 24 + 32));
    EXPECT_EQ(f[0].y - lead.y, 5 - r2 % 11 - (b % 12 + 24));
    // Each starts at its own wing step, keyed by its place at the launch (one pixel left
    // of where the frame moved it), and stepped once in the frame.
    EXPECT_EQ(f[0].step, (SeededRandom(2047, f[0].x - 1, f[0].y, 0, 0) % kBirdSteps + 1) % kBirdSteps);
    EXPECT_EQ(lead.step, 1);
}

TEST_F(CitySkyTest, NeverMoreThanFifteenBirdsAndDriftMovesOnePixelAPeriod) {
    ASSERT_TRUE(birds.Setup(&zngl::GetDefaultAllocator(), 123));
    int32_t most = 0;
    bool drifted = false;
    for (int f = 0; f < 30000; ++f) {
        std::array<int32_t, kBirdCount> before{};
        for (int i = 0; i < kBirdCount; ++i) before[i] = birds.BirdSlot(i).active ? birds.BirdSlot(i).y : INT32_MIN;
        birds.Update(0, 0);
        int32_t active = 0;
        for (int i = 0; i < kBirdCount; ++i) {
            const CBirdFlock::Slot& s = birds.BirdSlot(i);
            if (!s.active) continue;
            ++active;
            if (before[i] == INT32_MIN) continue;
            const int32_t dy = s.y - before[i];
            const bool due = s.drift != 0 && birds.FrameCounter() % s.drift == 0;
            EXPECT_EQ(dy, due ? (s.driftUp ? -1 : 1) : 0);
            drifted = drifted || due;
        }
        ASSERT_EQ(active, birds.ActiveCount());
        ASSERT_LE(active, kBirdCount);
        most = std::max(most, active);
    }
    EXPECT_GT(most, 1);
    EXPECT_TRUE(drifted);
}

TEST_F(CitySkyTest, TheSameSeedGivesTheSameFlightAndTheSharedGeneratorStaysPut) {
    SetSharedRandomState(4242);
    std::vector<int32_t> first, second;
    for (std::vector<int32_t>* run : {&first, &second}) {
        ASSERT_TRUE(birds.Setup(&zngl::GetDefaultAllocator(), BirdSeed(7, 3)));
        for (int f = 0; f < 1500; ++f) birds.Update(0, 0);
        for (int i = 0; i < kBirdCount; ++i) {
            const CBirdFlock::Slot& s = birds.BirdSlot(i);
            run->insert(run->end(), {s.active ? 1 : 0, s.x, s.y, s.step});
        }
        birds.Release();
    }
    EXPECT_EQ(first, second);
    CAmbientFlyers& flyers = GetAmbientFlyers();
    ASSERT_TRUE(flyers.Setup(&zngl::GetDefaultAllocator()));
    for (int f = 0; f < 100; ++f) {
        flyers.Update();
        Step();
    }
    flyers.Teardown();
    EXPECT_EQ(GetSharedRandomState(), 4242u);
}

TEST_F(CitySkyTest, FlyersStartMidFlightFadeAndFollowTheirShadows) {
    CAmbientFlyers& flyers = GetAmbientFlyers();
    ASSERT_TRUE(flyers.Setup(&zngl::GetDefaultAllocator()));
    int32_t flying = 0;
    for (int i = 0; i < kFlyerCount; ++i) flying += flyers.FlyerAt(i).state != CAmbientFlyers::kIdle;
    EXPECT_GT(flying, 0) << "set-up runs 250 s of flight";
    // The sample cloud is 192 x 96, drawn 1.5 x as wide; the shadows copy their flyers and stand
    // 200 left and 150 below.
    for (int i = 0; i < kFlyerCount; ++i) {
        const CAmbientFlyers::Flyer& f = flyers.FlyerAt(i);
        const CAmbientFlyers::Flyer& s = flyers.ShadowAt(i);
        EXPECT_EQ(s.state, f.state);
        EXPECT_EQ(s.alpha, f.alpha);
        EXPECT_EQ(flyers.ShadowSprite(i).IsVisible(), f.state != CAmbientFlyers::kIdle);
        EXPECT_EQ(flyers.FlyerSprite(i).IsVisible(), f.state != CAmbientFlyers::kIdle);
        if (f.state == CAmbientFlyers::kIdle) continue;
        const VxRect fr = flyers.FlyerRect(i), sr = flyers.ShadowRect(i);
        EXPECT_EQ(fr.w, 192 * 3 / 2);
        EXPECT_EQ(fr.h, 96);
        EXPECT_EQ(sr.x - fr.x, -200) << i;
        EXPECT_EQ(sr.y - fr.y, 150) << i;
        // Each sprite covers the part of its picture's place that holds the cloud.
        for (const auto& [sprite, place] : {std::pair{&flyers.FlyerSprite(i), fr}, std::pair{&flyers.ShadowSprite(i), sr}}) {
            const VxRect r = sprite->Rect();
            EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= place.x && r.y >= place.y && r.x + r.w <= place.x + place.w &&
                        r.y + r.h <= place.y + place.h)
                << i;
            EXPECT_EQ(sprite->SourceRect().x, r.x - place.x) << i;
            EXPECT_EQ(sprite->SourceRect().y, r.y - place.y) << i;
        }
        EXPECT_EQ(flyers.FlyerSprite(i).Alpha(), f.fade * 255 / kFlyerFadeMs);
        // The tints are worked into the widened pictures: the sprites draw them as they stand.
        EXPECT_EQ(flyers.FlyerSprite(i).Colour(), kNeutralColour);
        EXPECT_EQ(flyers.ShadowSprite(i).Colour(), kNeutralColour);
    }
    flyers.Teardown();
}

// Whatever the time of the set-up, the sky opens with flyers on their way: the set-up lives
// through the four minutes before it, a step at a time, each step drawing at its own time.
TEST_F(CitySkyTest, WhateverTheSetUpTimeTheFlyersStartInMidFlight) {
    CAmbientFlyers& flyers = GetAmbientFlyers();
    const uint32_t times[] = {0u, 1u, 10000u, 123457u, 999999u, 3000000u, 0x7FFFFFFFu, 0xFFFFF000u};
    for (uint32_t t : times) {
        platform::SetVirtualClock(t);
        ASSERT_TRUE(flyers.Setup(&zngl::GetDefaultAllocator()));
        int32_t flying = 0, drifting = 0;
        for (int i = 0; i < kFlyerCount; ++i) {
            const CAmbientFlyers::Flyer& f = flyers.FlyerAt(i);
            flying += f.state != CAmbientFlyers::kIdle;
            drifting += f.state == CAmbientFlyers::kDrifting || f.state == CAmbientFlyers::kLeaving;
            EXPECT_EQ(flyers.FlyerSprite(i).IsVisible(), f.state != CAmbientFlyers::kIdle) << t << " flyer " << i;
        }
        EXPECT_GE(flying, 2) << "set-up at " << t;
        EXPECT_GE(drifting, 1) << "set-up at " << t << ": some flyer has faded in long ago";
        // The launch gap holds across the set-up: the last launch was at most its 250 s ago.
        EXPECT_LT(flyers.SinceLaunch(), kFlyerWarmUpSteps * kSkyStepLimitMs) << t;
        // The same time gives the same sky.
        std::vector<int32_t> first;
        for (int i = 0; i < kFlyerCount; ++i) first.insert(first.end(), {flyers.FlyerAt(i).state, flyers.FlyerAt(i).x, flyers.FlyerAt(i).y});
        ASSERT_TRUE(flyers.Setup(&zngl::GetDefaultAllocator()));
        std::vector<int32_t> second;
        for (int i = 0; i < kFlyerCount; ++i) second.insert(second.end(), {flyers.FlyerAt(i).state, flyers.FlyerAt(i).x, flyers.FlyerAt(i).y});
        EXPECT_EQ(first, second) << t;
        flyers.Teardown();
    }
}

TEST_F(CitySkyTest, LaunchesComeTenSecondsApartAndFadeThroughTheirStates) {
    CAmbientFlyers& flyers = GetAmbientFlyers();
    ASSERT_TRUE(flyers.Setup(&zngl::GetDefaultAllocator()));
    uint32_t now = 100000, sinceLast = 0;
    int32_t launches = 0;
    std::set<int32_t> seenStates;
    std::array<int32_t, kFlyerCount> lastState{};
    for (int i = 0; i < kFlyerCount; ++i) lastState[i] = flyers.FlyerAt(i).state;
    for (int k = 0; k < 4000; ++k) {
        now += 100;
        flyers.StepAll(100, now);
        sinceLast += 100;
        ASSERT_LE(flyers.LaunchesLastFrame(), 1);
        if (flyers.LaunchesLastFrame() == 1) {
            if (launches > 0) { EXPECT_GT(sinceLast, kFlyerGapMs); }
            sinceLast = 0;
            ++launches;
        }
        for (int i = 0; i < kFlyerCount; ++i) {
            const CAmbientFlyers::Flyer& f = flyers.FlyerAt(i);
            seenStates.insert(f.state);
            // States only move forward round the cycle, one step a frame at most.
            if (f.state != lastState[i]) { EXPECT_EQ(f.state, (lastState[i] + 1) % 5) << i; }
            if (f.state == CAmbientFlyers::kFadingIn) { EXPECT_LE(f.fade, kFlyerFadeMs); }
            if (f.state == CAmbientFlyers::kDrifting) { EXPECT_EQ(f.fade, kFlyerFadeMs); }
            lastState[i] = f.state;
        }
    }
    EXPECT_GT(launches, 3);
    EXPECT_EQ(seenStates.size(), 5u);
    flyers.Teardown();
}

TEST_F(CitySkyTest, AFrameGapAdvancesTheFlyersBy500MsAtMost) {
    CAmbientFlyers& flyers = GetAmbientFlyers();
    ASSERT_TRUE(flyers.Setup(&zngl::GetDefaultAllocator()));
    // A flyer fading in or out moves its fade by the frame's time, at most 500.
    std::array<int32_t, kFlyerCount> fades{};
    for (int i = 0; i < kFlyerCount; ++i) fades[i] = flyers.FlyerAt(i).fade;
    platform::AdvanceVirtualClock(5000);
    flyers.Update();
    for (int i = 0; i < kFlyerCount; ++i) EXPECT_LE(std::abs(flyers.FlyerAt(i).fade - fades[i]), 500) << i;
    EXPECT_GE(flyers.SinceLaunch(), 500u);
    flyers.Teardown();
}

// The flyers' pictures outlive a teardown: the next set-up shows the very same surfaces while
// the set gives the same pixels, and never the kept ones once the set is gone.
TEST_F(CitySkyTest, TheFlyerPicturesAreKeptForTheNextSetUpWhileTheirSetHolds) {
    zngl::IMemoryAllocator* alloc = &zngl::GetDefaultAllocator();
    CAmbientFlyers& flyers = GetAmbientFlyers();
    ASSERT_TRUE(flyers.Setup(alloc));
    const CVexorSurface* flyer = flyers.FlyerSprite(0).Surface();
    const CVexorSurface* shadow = flyers.ShadowSprite(0).Surface();
    ASSERT_NE(flyer, nullptr);
    ASSERT_NE(shadow, nullptr);
    flyers.Teardown();
    ASSERT_TRUE(flyers.Setup(alloc));
    EXPECT_EQ(flyers.FlyerSprite(0).Surface(), flyer);
    EXPECT_EQ(flyers.ShadowSprite(kFlyerCount - 1).Surface(), shadow);
    flyers.Teardown();
    // Without the image sets the pictures cannot be read: the flyers fly unseen.
    ShutdownImageSetManager();
    ASSERT_TRUE(flyers.Setup(alloc));
    EXPECT_EQ(flyers.FlyerSprite(0).Surface(), nullptr);
    EXPECT_EQ(flyers.ShadowSprite(0).Surface(), nullptr);
    flyers.Teardown();
    ASSERT_TRUE(InitImageSetManager());
    ASSERT_TRUE(flyers.Setup(alloc));
    EXPECT_NE(flyers.FlyerSprite(0).Surface(), nullptr);
    EXPECT_NE(flyers.ShadowSprite(0).Surface(), nullptr);
    flyers.Teardown();
}

// The flyer's and its shadow's pictures as the image set holds them, copied out of the set.
void CopyFlyerPictures(std::array<CVexorSurface, 2>& pictures, zngl::IMemoryAllocator* alloc) {
    ASSERT_EQ(LoadImageSet(kFlyerSet), 1);
    for (int k = 0; k < 2; ++k) {
        VxRect src{};
        CVexorSurface* pic = GetImageSurface(k == 0 ? kFlyerImage : kFlyerShadowImage, &src);
        ASSERT_NE(pic, nullptr);
        ASSERT_TRUE(pictures[k].Create(src.w, src.h, alloc));
        pictures[k].Copy(pic, src, 0, 0);
    }
    ReleaseImageSet(kFlyerSet);
}

// The flyers draw their pictures widened half as much again, see-through and tinted. Over a
// still backdrop, at chosen frames of their flight (some flyers half off the display, fading
// in and out), the back buffer must hold what the pictures themselves give when drawn scaled
// at each sprite's place, alpha and tint onto the backdrop.
TEST_F(CitySkyTest, FlyerFramesShowThePicturesScaledAtTheirPlacesAlphasAndTints) {
    CVexorDisplayManager& display = display_;
    const VxRect all{0, 0, display.Width(), display.Height()};
    zngl::IMemoryAllocator* alloc = &zngl::GetDefaultAllocator();
    // A patterned opaque backdrop under the sky.
    CVexorSurface ground;
    ASSERT_TRUE(ground.Create(all.w, all.h, alloc));
    for (int32_t y = 0; y < all.h; ++y)
        for (int32_t x = 0; x < all.w; ++x) *ground.PixelAt(x, y) = 0xFF204060u | uint32_t((x * 7 ^ y * 3) & 255) << 8;
    CVexorSprite backdrop;
    ASSERT_TRUE(backdrop.Create(&ground, 0, nullptr, kSpriteOpCopy));
    ASSERT_TRUE(backdrop.AddToScreen(display.CurrentScreen()));
    // The pictures as the image set holds them.
    std::array<CVexorSurface, 2> pictures;
    ASSERT_NO_FATAL_FAILURE(CopyFlyerPictures(pictures, alloc));
    CAmbientFlyers& flyers = GetAmbientFlyers();
    ASSERT_TRUE(flyers.Setup(alloc));
    CVexorSurface plain;
    ASSERT_TRUE(plain.CreateBuffer(alloc, all.w, all.h, true));
    int32_t checked = 0, partlyOff = 0, faded = 0;
    int64_t tinted = 0;
    const auto expectPlain = [&](int32_t frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        plain.ClearDepth(0x00FFFFFFu);
        plain.FillRect(all, 0xFF000000u, 0);
        for (const CVexorSprite* sp = display.CurrentScreen()->First(); sp; sp = sp->NextInScreen()) {
            if (!sp->IsVisible()) continue;
            int kind = -1;
            VxRect place{};
            for (int i = 0; i < kFlyerCount; ++i) {
                if (sp == &flyers.FlyerSprite(i)) kind = 0, place = flyers.FlyerRect(i);
                if (sp == &flyers.ShadowSprite(i)) kind = 1, place = flyers.ShadowRect(i);
            }
            if (kind < 0) {
                sp->Draw(plain, all, {0, 0});
                continue;
            }
            // The whole picture itself, scaled into the flyer's place.
            CVexorSprite scaled;
            ASSERT_TRUE(scaled.Create(&pictures[kind], 0, nullptr, kSpriteOpAlphaBlend));
            scaled.SetColour(kind == 0 ? kFlyerColour : kFlyerShadowColour);
            scaled.SetAlpha(sp->Alpha());
            scaled.SetRect(place);
            ASSERT_TRUE(scaled.NeedsTargetClip()) << "the pictures are drawn widened";
            scaled.Draw(plain, all, {0, 0});
            const VxRect r = sp->CoveredRect();
            if (RectsOverlap(r, all) && !SameRect(IntersectRect(r, all), r)) ++partlyOff;
            if (sp->Alpha() > 0 && sp->Alpha() < 255 && RectsOverlap(r, all)) ++faded;
        }
        const CVexorSurface& shown = *display.BackBuffer();
        int64_t bad = 0;
        for (int32_t y = 0; y < all.h; ++y)
            for (int32_t x = 0; x < all.w; ++x) {
                if (*plain.PixelAt(x, y) != *ground.PixelAt(x, y)) ++tinted;
                if (*shown.PixelAt(x, y) != *plain.PixelAt(x, y) && bad++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": shown " << std::hex << *shown.PixelAt(x, y)
                                  << ", the pictures scaled " << *plain.PixelAt(x, y);
            }
        EXPECT_EQ(bad, 0);
        ++checked;
    };
    display.DrawFrame();
    expectPlain(0);
    // Long frames carry the flyers across the view and through their fades.
    const auto fadingInSight = [&] {
        for (int i = 0; i < kFlyerCount; ++i) {
            const CVexorSprite& sp = flyers.FlyerSprite(i);
            if (sp.IsVisible() && sp.Alpha() > 0 && sp.Alpha() < 255 && RectsOverlap(sp.CoveredRect(), all)) return true;
        }
        return false;
    };
    for (int32_t frame = 1, fadeChecks = 0; frame <= 900; ++frame) {
        platform::AdvanceVirtualClock(frame % 3 == 0 ? 400 : 40);
        flyers.Update();
        display.DrawFrame();
        const bool fading = fadeChecks < 4 && fadingInSight();
        if (frame % 60 == 0 || fading) expectPlain(frame);
        fadeChecks += fading ? 1 : 0;
    }
    EXPECT_GE(checked, 12);
    EXPECT_GT(tinted, 0) << "flyers were in sight";
    EXPECT_GT(partlyOff, 0) << "some flyer stood half off the display";
    EXPECT_GT(faded, 0) << "some flyer was seen fading";
    flyers.Teardown();
    backdrop.RemoveFromScreen();
    display.DrawFrame();
}

// A sprite stretched from a picture shows the same pixels wherever it stands: each drawn pixel
// is sampled from where it lies in the sprite, not on the target, and a rectangle of the target
// drawn alone (as the display composes a rectangle a stretched sprite crosses) holds what the
// whole draw leaves there. So the flyers' pictures, widened once, drawn 1:1 at a place with an
// alpha, give the words the stretched pictures give there; and the flyers' own widened pictures,
// which hold their tints, drawn 1:1 at the neutral colour, give the words the stretched pictures
// drawn in those tints give: checked over a patterned target with the sprite inside, across each
// edge and corner and almost wholly off it.
TEST_F(CitySkyTest, WidenedFlyerPicturesDrawAsTheStretchedPicturesWhereverTheyStand) {
    zngl::IMemoryAllocator* alloc = &zngl::GetDefaultAllocator();
    std::array<CVexorSurface, 2> pictures;
    ASSERT_NO_FATAL_FAILURE(CopyFlyerPictures(pictures, alloc));
    CAmbientFlyers& flyers = GetAmbientFlyers();
    ASSERT_TRUE(flyers.Setup(alloc));
    // The widened pictures and the part of each the flyers' sprites draw, from a flyer in flight.
    std::array<CVexorSurface*, 2> widened{};
    std::array<VxRect, 2> ink{};
    for (int i = 0; i < kFlyerCount; ++i)
        if (flyers.FlyerAt(i).state != CAmbientFlyers::kIdle) {
            widened = {flyers.FlyerSprite(i).Surface(), flyers.ShadowSprite(i).Surface()};
            ink = {flyers.FlyerSprite(i).SourceRect(), flyers.ShadowSprite(i).SourceRect()};
            break;
        }
    ASSERT_NE(widened[0], nullptr) << "a flyer is in flight after the set-up";
    ASSERT_NE(widened[1], nullptr);
    constexpr int32_t kW = 700, kH = 420;
    const auto pattern = [](int32_t x, int32_t y) {
        return 0xFF000000u | uint32_t((x * 13 + y * 5) & 255) << 16 | uint32_t((x ^ y * 3) & 255) << 8 | uint32_t(y & 255);
    };
    CVexorSurface ground;
    ASSERT_TRUE(ground.Create(kW, kH, alloc));
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) *ground.PixelAt(x, y) = pattern(x, y);
    // The target's part at `at` painted with the ground, its depth far.
    const auto paint = [&](CVexorSurface& t, VxPoint at) {
        t.ClearDepth(0x00FFFFFFu);
        for (int32_t y = 0; y < t.height; ++y)
            std::memcpy(t.PixelAt(0, y), ground.PixelAt(at.x, at.y + y), sizeof(uint32_t) * std::size_t(t.width));
    };
    // Whether n words at a and b are the same (row by row, the words named only on a difference).
    const auto same = [](const uint32_t* a, const uint32_t* b, int32_t n) {
        return std::memcmp(a, b, sizeof(uint32_t) * std::size_t(n)) == 0;
    };
    CVexorSurface stretched, oneToOne;
    ASSERT_TRUE(stretched.CreateBuffer(alloc, kW, kH, true));
    ASSERT_TRUE(oneToOne.CreateBuffer(alloc, kW, kH, true));
    // Rectangles of the target composed alone, of uneven sizes.
    const std::array<int32_t, 5> cutsX{0, 97, 351, 602, kW}, cutsY{0, 61, 230, 377, kH};
    std::vector<VxRect> pieces;
    for (std::size_t a = 0; a + 1 < cutsX.size(); ++a)
        for (std::size_t b = 0; b + 1 < cutsY.size(); ++b)
            pieces.push_back({cutsX[a], cutsY[b], cutsX[a + 1] - cutsX[a], cutsY[b + 1] - cutsY[b]});
    std::vector<CVexorSurface> scratch(pieces.size());
    for (std::size_t n = 0; n < pieces.size(); ++n)
        ASSERT_TRUE(scratch[n].CreateBuffer(alloc, pieces[n].w, pieces[n].h, true));
    struct Look {
        uint32_t colour;
        uint8_t alpha;
    };
    int32_t cases = 0, changed = 0;
    for (int k = 0; k < 2; ++k) {
        const int32_t w = pictures[k].width * 3 / 2, h = pictures[k].height;
        ASSERT_EQ(widened[k]->width, w);
        ASSERT_EQ(widened[k]->height, h);
        const uint32_t tint = k == 0 ? kFlyerColour : kFlyerShadowColour;
        // The picture widened without a tint, and the flyers' widened picture: that one tinted.
        CVexorSurface plainWidened, tinted;
        ASSERT_TRUE(plainWidened.Create(w, h, alloc));
        plainWidened.CopyScaled({0, 0, w, h}, &pictures[k], {0, 0, pictures[k].width, pictures[k].height});
        ASSERT_TRUE(tinted.Create(w, h, alloc));
        tinted.Copy(&plainWidened, {0, 0, w, h}, 0, 0);
        ModulateSurfaceColour(tinted, tint);
        int64_t notTinted = 0;
        for (int32_t py = 0; py < h; ++py)
            notTinted += !same(widened[k]->PixelAt(0, py), tinted.PixelAt(0, py), w);
        ASSERT_EQ(notTinted, 0) << "picture " << k << ": rows of the flyers' widened picture that are not the tinted widening";
        const std::array<Look, 4> looks{{{tint, 255}, {tint, 131}, {tint, 1}, {kNeutralColour, 200}}};
        const std::array<int32_t, 9> xs{-w + 1, -w / 2 - 3, -1, 0, 53, kW - w, kW - w / 2 + 7, kW - 2, kW - 1};
        const std::array<int32_t, 8> ys{-h + 1, -h / 2 - 5, -1, 0, 41, kH - h, kH - h / 2 + 3, kH - 1};
        for (const Look& look : looks)
            for (int32_t x : xs)
                for (int32_t y : ys) {
                    SCOPED_TRACE(::testing::Message() << "picture " << k << " at " << x << "," << y << " alpha "
                                                      << int(look.alpha) << " colour " << std::hex << look.colour);
                    CVexorSprite scaled, flat;
                    ASSERT_TRUE(scaled.Create(&pictures[k], 0, nullptr, kSpriteOpAlphaBlend));
                    scaled.SetRect({x, y, w, h});
                    // In a tint the flyers' own picture, the part their sprites draw, at the
                    // neutral colour; else the plain widening whole.
                    const bool inTint = look.colour != kNeutralColour;
                    const VxRect part = inTint ? ink[k] : VxRect{0, 0, w, h};
                    ASSERT_TRUE(flat.Create(inTint ? widened[k] : &plainWidened, 0, nullptr, kSpriteOpAlphaBlend));
                    flat.SetSourceRect(part);
                    flat.SetRect({x + part.x, y + part.y, part.w, part.h});
                    scaled.SetColour(look.colour);
                    flat.SetColour(kNeutralColour);
                    for (CVexorSprite* sp : {&scaled, &flat}) sp->SetAlpha(look.alpha);
                    ASSERT_TRUE(scaled.NeedsTargetClip());
                    ASSERT_FALSE(flat.NeedsTargetClip());
                    paint(stretched, {0, 0});
                    paint(oneToOne, {0, 0});
                    scaled.Draw(stretched, {0, 0, kW, kH}, {0, 0});
                    flat.Draw(oneToOne, {0, 0, kW, kH}, {0, 0});
                    int64_t bad = 0;
                    for (int32_t py = 0; py < kH; ++py) {
                        changed += !same(stretched.PixelAt(0, py), ground.PixelAt(0, py), kW);
                        if (same(oneToOne.PixelAt(0, py), stretched.PixelAt(0, py), kW)) continue;
                        for (int32_t px = 0; px < kW; ++px)
                            if (*oneToOne.PixelAt(px, py) != *stretched.PixelAt(px, py) && bad++ < 3)
                                ADD_FAILURE() << "pixel " << px << "," << py << ": 1:1 " << std::hex
                                              << *oneToOne.PixelAt(px, py) << ", stretched " << *stretched.PixelAt(px, py);
                    }
                    // Each rectangle drawn alone, into a surface of its own size showing it.
                    for (std::size_t n = 0; n < pieces.size(); ++n) {
                        const VxRect& r = pieces[n];
                        paint(scratch[n], {r.x, r.y});
                        scaled.Draw(scratch[n], r, {r.x, r.y});
                        for (int32_t py = 0; py < r.h; ++py) {
                            if (same(scratch[n].PixelAt(0, py), stretched.PixelAt(r.x, r.y + py), r.w)) continue;
                            for (int32_t px = 0; px < r.w; ++px)
                                if (*scratch[n].PixelAt(px, py) != *stretched.PixelAt(r.x + px, r.y + py) && bad++ < 6)
                                    ADD_FAILURE() << "pixel " << r.x + px << "," << r.y + py << " drawn in its rectangle "
                                                  << std::hex << *scratch[n].PixelAt(px, py) << ", drawn whole "
                                                  << *stretched.PixelAt(r.x + px, r.y + py);
                        }
                    }
                    ASSERT_EQ(bad, 0);
                    ++cases;
                }
    }
    EXPECT_EQ(cases, 2 * 4 * 9 * 8);
    EXPECT_GT(changed, cases) << "the flyers drew over the target";
    flyers.Teardown();
}

}  // namespace
