// The banner over a quick battle through the headless display and the virtual clock: its
// layout and placement, the intro's band and slide, the clashes with their sounds and
// noise, hurrying, the end's greying, and the set-ups that fail.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/graphics/SurfaceCompare.h"
#include "data/records/Person.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/text/BitmapFont.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "tools/resources/ResourceWriters.h"
#include "strategy/screen/ambience/MapWarEffects.h"
#include "tests/strategy/screen/MainScreenWorld.h"

namespace {

class MapWarEffectsTest : public MainScreenWorld {
protected:
    // Two officers of different forces and a city's battlefield.
    void SetUp() override {
        MainScreenWorld::SetUp();
        for (int32_t id = 0; id < 1500 && (attacker < 0 || defender < 0); ++id) {
            const CPerson* p = FindPerson(*db, id);
            if (!p || p->GetForceId() < 0) continue;
            if (attacker < 0) attacker = id;
            else if (p->GetForceId() != FindPerson(*db, attacker)->GetForceId()) defender = id;
        }
        ASSERT_GE(attacker, 0);
        ASSERT_GE(defender, 0);
        for (int32_t c = 0; c < 40 && battlefield < 0; ++c) {
            const int32_t b = City(c)->Get(CityField::battlefieldA);
            if (b != FieldNoneValue(CityField::battlefieldA)) battlefield = b;
        }
        ASSERT_GE(battlefield, 0);
        // A font whose digits and signs are solid cells (10 x 20), so drawn counts show.
        restools::FontSizeSource size;
        size.cellWidth = 10;
        size.cellHeight = 20;
        size.bitsPerPixel = 1;
        for (char c : std::string("0123456789+")) size.glyphs[static_cast<uint8_t>(c)] = std::vector<uint8_t>(200, 255);
        ASSERT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(std::span<const restools::FontSizeSource>(&size, 1))));
        // The face pictures: the sample world's officers show the unknown face.
        if (faces.Initialise(&zngl::GetDefaultAllocator())) SetFrameBuffer(&faces);
    }
    void TearDown() override {
        if (GetFrameBuffer() == &faces) SetFrameBuffer(nullptr);
        UnloadBitmapFont();
        MainScreenWorld::TearDown();
    }
    MapBattleBannerSetup Values(int32_t playerSide = -1) const {
        return {attacker, 1200, defender, 900, battlefield, playerSide};
    }
    int32_t CountOf(int sound) const {
        int32_t n = 0;
        for (int s : Sounds()) n += s == sound;
        return n;
    }
    int32_t ClashSounds() const { return CountOf(140) + CountOf(141); }
    // Plays undecided frames until the banner is in its clash phase.
    void PlayIntro(CMapWarEffects& b) {
        for (int i = 0; i < 200 && b.Elapsed() < kBannerIntroMs; ++i) ASSERT_EQ(b.Play(-1, 1000, 0, 800, 0), 1);
    }
    static int32_t OpaqueColumns(const CVexorSurface* s, int32_t y0, int32_t y1, int32_t& first, int32_t& last) {
        first = s->width, last = -1;
        for (int32_t x = 0; x < s->width; ++x)
            for (int32_t y = y0; y < y1; ++y)
                if ((*s->PixelAt(x, y) >> 24) != 0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                    break;
                }
        return last - first + 1;
    }

    // The summed colourfulness (largest less smallest channel) of every sampled pixel of a
    // rectangle: 0 for a grey picture.
    static int64_t Saturation(const CVexorSurface* s, const VxRect& r, int32_t dx, int32_t dy) {
        int64_t sum = 0;
        for (int32_t y = r.y; y < r.y + r.h; y += dy)
            for (int32_t x = r.x; x < r.x + r.w; x += dx) {
                const uint32_t p = *s->PixelAt(x, y);
                const uint32_t c[3] = {p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF};
                sum += std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
            }
        return sum;
    }

    int32_t attacker = -1, defender = -1, battlefield = -1;
    CVexorFrameBuffer faces;
};

TEST(WarBanner, ElementPlacesEmblemColoursAndClashTables) {
    EXPECT_EQ(GetEmblemColour(100), 0xFF404040u);
    EXPECT_EQ(GetEmblemColour(400), 0xFFFFFFFFu);
    EXPECT_EQ(GetEmblemColour(0), 0xFF000000u);
    EXPECT_EQ(GetEmblemColour(250), 0xFFA0A0A0u);
    EXPECT_EQ(GetClashDuration(0), 2400);
    EXPECT_EQ(GetClashDuration(1), 1800);
    EXPECT_EQ(GetClashDuration(2), 2200);
    EXPECT_EQ(GetClashDuration(3), 0);
    struct Case {
        int32_t kind, d, shake, level;
    } cases[] = {{0, 0, 0, 100},   {0, 200, 10, 400},  {0, 300, 0, 100},   {0, 400, -10, 100}, {0, 800, 10, 400},
                 {1, 100, 0, 100}, {1, 200, 10, 400},  {1, 500, 0, 100},   {1, 1000, 10, 400}, {1, 1400, -10, 100},
                 {2, 700, -10, 100}, {2, 800, -10, 100}, {2, 1000, 10, 400}, {2, 1100, -10, 100}, {2, 250, 5, 100}, {0, 225, 8, 250}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetClashShake(c.kind, c.d), c.shake) << c.kind << " " << c.d;
        EXPECT_EQ(GetClashEmblemLevel(c.kind, c.d), c.level) << c.kind << " " << c.d;
    }
    // Outside the elements: the origin.
    EXPECT_EQ(GetWarBannerElementPosition(7).x, 0);
    EXPECT_EQ(GetWarBannerElementPosition(-1).y, 0);
}

TEST(WarBanner, TheBandsEndsFadeOnWideDisplaysOnly) {
    CVexorSurface band;
    ASSERT_TRUE(band.Create(1280, 3, &zngl::GetDefaultAllocator()));
    auto fill = [&] {
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 1280; ++x) *band.PixelAt(x, y) = 0xC8112233u;
    };
    fill();
    FadeBandEdges(band, 1280, 2, 1920);
    const int32_t e = (1280 - 1024) / 2;
    struct Case {
        int32_t x;
        uint32_t percent;
    } cases[] = {{e, 100}, {e - 1, 99}, {e - 64, 50}, {0, 0}, {e + 1, 100}, {1151, 100}, {1152, 100}, {1153, 99},
                 {1216, 50}, {1279, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(*band.PixelAt(c.x, 0) >> 24, 0xC8u * c.percent / 100u) << c.x;
        EXPECT_EQ(*band.PixelAt(c.x, 0) & 0xFFFFFFu, 0x112233u) << c.x;
        EXPECT_EQ(*band.PixelAt(c.x, 2) >> 24, 0xC8u) << "row 2 is beyond the height";
    }
    // At 1024 wide, or on a display 1024 wide, nothing fades.
    fill();
    FadeBandEdges(band, 1024, 3, 1920);
    FadeBandEdges(band, 1280, 3, 1024);
    EXPECT_EQ(*band.PixelAt(0, 0) >> 24, 0xC8u);
    EXPECT_EQ(*band.PixelAt(1279, 1) >> 24, 0xC8u);
}

TEST_F(MapWarEffectsTest, SetUpAtTheSmallDisplayTheAreaIsCentredWithEveryElementMade) {
    CMapWarEffects b(*db);
    ASSERT_EQ(b.Setup(Values()), 1);
    EXPECT_TRUE(b.Shown());
    EXPECT_EQ(b.AreaOrigin().x, kW / 2 - 640);
    EXPECT_EQ(b.AreaOrigin().y, kH / 2 - 242);
    for (int32_t e = 0; e < kBannerElements; ++e) {
        ASSERT_NE(b.ElementSurface(e), nullptr) << e;
        const VxRect r = GetWarBannerElementRect(e);
        EXPECT_EQ(b.ElementSurface(e)->width, r.w);
        EXPECT_EQ(GetWarBannerElementPosition(e).x, b.AreaOrigin().x + r.x);
        EXPECT_EQ(GetWarBannerElementPosition(e).y, b.AreaOrigin().y + r.y);
    }
    EXPECT_GE(b.BattleCity(), 0);
    // The band does not fade at 1024 wide: its left column keeps the frame's alpha.
    int32_t first = 0, last = 0;
    OpaqueColumns(b.ElementSurface(kBandElement), 0, 444, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1279);
    b.Release();
    EXPECT_FALSE(b.Shown());
    EXPECT_EQ(b.Play(-1, 1, 0, 1, 0), 0);
}

TEST_F(MapWarEffectsTest, FailedSetUpsLeaveTheBannerInactive) {
    CMapWarEffects b(*db);
    MapBattleBannerSetup v = Values();
    v.attacker = -1;
    EXPECT_EQ(b.Setup(v), 0);
    EXPECT_FALSE(b.Shown());
    EXPECT_EQ(b.Play(-1, 1, 0, 1, 0), 0);
    v = Values();
    v.defender = 1499 + 1;
    EXPECT_EQ(b.Setup(v), 0);
    v = Values();
    v.battlefield = 120;  // no city holds it: the title cannot be drawn
    EXPECT_EQ(b.Setup(v), 0);
    EXPECT_FALSE(b.Shown());
    b.Release();
    EXPECT_EQ(b.Setup(Values()), 1) << "set up again after a failure";
}

// A banner set up ends one nesting of each screen effect of the screen it stands on, the level
// back at once: a council's dimming still fading back is gone from its first frame, a dimming
// nested twice keeps one nesting, and a set-up that fails leaves the effects alone.
TEST_F(MapWarEffectsTest, ASetUpEndsOneNestingOfEachScreenEffectAtOnce) {
    CVexorSpriteScreen* screen = GetDisplayManager()->CurrentScreen();
    ASSERT_NE(screen, nullptr);
    CVexorScreenEffect& closing = screen->Effect(0);  // a dialog's dimming as it closed
    closing.Start(0, 0x7FFFF, 178, 0);
    closing.Stop(false, 500);
    CVexorScreenEffect& twice = screen->Effect(1);
    twice.Start(0, 0x7FFFF, 255, 0);
    twice.Start(0, 0x7FFFF, 255, 0);
    ASSERT_EQ(closing.Level(), 178);
    ASSERT_TRUE(closing.IsFading());
    ASSERT_EQ(twice.NestCount(), 2);
    CMapWarEffects b(*db);
    MapBattleBannerSetup failing = Values();
    failing.attacker = -1;
    ASSERT_EQ(b.Setup(failing), 0);
    EXPECT_EQ(closing.Level(), 178) << "a failed set-up leaves the effects";
    EXPECT_EQ(twice.NestCount(), 2);
    ASSERT_EQ(b.Setup(Values()), 1);
    EXPECT_EQ(closing.Level(), 0);
    EXPECT_FALSE(closing.IsFading());
    EXPECT_EQ(twice.NestCount(), 1);
    EXPECT_EQ(twice.Level(), 255) << "still nested: still covering";
    for (int32_t i = 2; i < CVexorSpriteScreen::kEffectCount; ++i) {
        EXPECT_EQ(screen->Effect(i).NestCount(), 0) << i;
        EXPECT_EQ(screen->Effect(i).Level(), 0) << i;
    }
    b.Release();
    twice.Stop(true, 0);
}

TEST_F(MapWarEffectsTest, ThePlayersSideStandsLeftElseTheAttacker) {
    struct Case {
        int32_t player;
        bool zeroLeft;
    } cases[] = {{0, true}, {1, false}, {-1, true}};
    for (const Case& c : cases) {
        CMapWarEffects b(*db);
        ASSERT_EQ(b.Setup(Values(c.player)), 1);
        EXPECT_EQ(b.IsLeftSide(0), c.zeroLeft) << c.player;
        EXPECT_EQ(b.IsLeftSide(1), !c.zeroLeft) << c.player;
        // The left count shows the left side's troops: 1200 for the attacker, 900 else.
        b.SetTroops(1200, 0, 9, 0);
        ASSERT_TRUE(b.DrawTroopCount(0));
        ASSERT_TRUE(b.DrawTroopCount(1));
        int32_t first = 0, last = 0;
        const int32_t leftWidth = OpaqueColumns(b.ElementSurface(kLeftCount), 0, 20, first, last);
        const int32_t rightWidth = OpaqueColumns(b.ElementSurface(kRightCount), 0, 20, first, last);
        EXPECT_EQ(leftWidth > rightWidth, c.zeroLeft) << c.player;
    }
}

TEST_F(MapWarEffectsTest, TroopCountsWithAndWithoutAdditionalTroops) {
    CMapWarEffects b(*db);
    ASSERT_EQ(b.Setup(Values(-1)), 1);
    int32_t first = 0, last = 0;
    // No additional troops: the left count starts at x 0, the right one ends at x 130.
    b.SetTroops(123, 0, 456, -5);
    b.DrawTroopCount(0);
    b.DrawTroopCount(1);
    OpaqueColumns(b.ElementSurface(kLeftCount), 0, 20, first, last);
    EXPECT_LE(first, 2);
    EXPECT_LT(last, 32);
    OpaqueColumns(b.ElementSurface(kRightCount), 0, 20, first, last);
    EXPECT_GE(last, 126);
    EXPECT_GE(first, 126 - 32);
    // With additional troops the left text runs on past the troops, the right troops move
    // left by the additional text's width; the additional text takes its own green.
    b.SetTroops(123, 45, 456, 7);
    b.DrawTroopCount(0);
    b.DrawTroopCount(1);
    OpaqueColumns(b.ElementSurface(kLeftCount), 0, 20, first, last);
    EXPECT_LE(first, 2);
    EXPECT_GE(last, 30 + 18);
    OpaqueColumns(b.ElementSurface(kRightCount), 0, 20, first, last);
    EXPECT_GE(last, 126);
    EXPECT_LE(first, 130 - 20 - 26);
    bool green = false;
    const CVexorSurface* s = b.ElementSurface(kLeftCount);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 30; x < 60; ++x) {
            const uint32_t p = *s->PixelAt(x, y);
            green = green || ((p >> 8 & 0xFF) > 0xE0 && (p >> 16 & 0xFF) < 0xA0 && (p >> 24) == 0xFF);
        }
    EXPECT_TRUE(green);
}

TEST_F(MapWarEffectsTest, TheIntroGrowsTheBandFromItsCentreAndSlidesThePanelsIn) {
    CMapWarEffects b(*db);
    ASSERT_EQ(b.Setup(Values()), 1);
    const VxPoint band = GetWarBannerElementPosition(kBandElement);
    struct Case {
        int32_t t, w, h, dx, dy;
    } cases[] = {{0, 0, 72, 640, 186},       {250, 640, 72, 320, 186}, {500, 1280, 72, 0, 186},
                 {650, 1280, 258, 0, 93},    {800, 1280, 444, 0, 0},   {999, 1280, 444, 0, 0}};
    for (const Case& c : cases) {
        b.ComposeIntro(c.t);
        const VxRect r = b.Element(kBandElement).Rect();
        EXPECT_EQ(r.w, c.w) << c.t;
        EXPECT_EQ(r.h, c.h) << c.t;
        EXPECT_EQ(r.x, band.x + c.dx) << c.t;
        EXPECT_EQ(r.y, band.y + c.dy) << c.t;
        EXPECT_EQ(b.Element(kBandElement).IsVisible(), c.w > 0) << c.t;
        EXPECT_FALSE(b.Element(kEmblemElement).IsVisible());
        EXPECT_FALSE(b.Element(kTitleElement).IsVisible());
    }
    const VxPoint left = GetWarBannerElementPosition(kLeftPanel), right = GetWarBannerElementPosition(kRightPanel);
    struct Slide {
        int32_t t;
    } slides[] = {{0}, {500}, {999}};
    for (const Slide& s : slides) {
        b.ComposeIntro(s.t);
        const int64_t t2 = int64_t{s.t} * s.t;
        EXPECT_EQ(b.Element(kLeftPanel).Rect().x, static_cast<int32_t>((t2 * left.x + (1000000 - t2) * -364) / 1000000));
        EXPECT_EQ(b.Element(kRightPanel).Rect().x, static_cast<int32_t>((t2 * right.x + (1000000 - t2) * kW) / 1000000));
        EXPECT_EQ(b.Element(kLeftPanel).Rect().y, left.y);
    }
    b.ComposeIntro(0);
    EXPECT_EQ(b.Element(kLeftPanel).Rect().x, -364);
    EXPECT_EQ(b.Element(kRightCount).Rect().x, kW);
}

TEST_F(MapWarEffectsTest, ClashesFollowTheIntroWithTheirNoiseEvery3000Ms) {
    CMapWarEffects b(*db);
    ASSERT_EQ(b.Setup(Values()), 1);
    ClearSounds();
    PlayIntro(b);
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().front(), kBannerStartSound);
    // The Play that passed 1000 ms drew the first clash frame, with the first noise.
    EXPECT_EQ(b.FramesDrawn()[1], 1);
    EXPECT_EQ(CountOf(155), 1);
    EXPECT_GE(b.ClashKind(), 0);
    EXPECT_GT(b.FramesDrawn()[0], 50);
    std::vector<int> noises;
    for (int i = 0; i < 800 && noises.size() < 4; ++i) {
        ASSERT_EQ(b.Play(-1, 1000, 0, 800, 0), 1);
        noises.clear();
        for (int s : Sounds())
            if (s >= kBannerNoiseFirst && s <= kBannerNoiseLast) noises.push_back(s);
        EXPECT_GE(b.ClashKind(), 0);
        EXPECT_LE(b.ClashKind(), 2);
    }
    EXPECT_EQ(noises, (std::vector<int>{155, 156, 157, 155}));
    // About 3000 ms between noises: four noises take at least 9000 ms of clashes.
    EXPECT_GE(b.Elapsed(), kBannerIntroMs + 9000);
    EXPECT_GT(ClashSounds(), 3);
    EXPECT_TRUE(b.Element(kEmblemElement).IsVisible());
    EXPECT_TRUE(b.Element(kTitleElement).IsVisible());
}

TEST_F(MapWarEffectsTest, ALongFrameGivesOneClashSoundOnly) {
    CMapWarEffects b(*db);
    ASSERT_EQ(b.Setup(Values()), 1);
    PlayIntro(b);
    ASSERT_EQ(b.Play(-1, 1000, 0, 800, 0), 1);  // the first clash begins
    ClearSounds();
    platform::AdvanceVirtualClock(1500);  // every kind has several moments in 1500 ms
    ASSERT_EQ(b.Play(-1, 1000, 0, 800, 0), 1);
    EXPECT_EQ(ClashSounds(), 1);
}

TEST_F(MapWarEffectsTest, HurryingTriplesOnlyTheClash) {
    CMapWarEffects b(*db);
    ASSERT_EQ(b.Setup(Values()), 1);
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, 10, 10));
    Step();
    ASSERT_TRUE(b.FastForward());
    // The intro runs at its own pace while the button is held.
    ASSERT_EQ(b.Play(-1, 1000, 0, 800, 0), 1);
    const uint32_t e0 = b.Elapsed();
    ASSERT_EQ(b.Play(-1, 1000, 0, 800, 0), 1);
    EXPECT_EQ(b.Elapsed() - e0, kFrameMs);
    PlayIntro(b);
    const uint32_t c0 = b.Elapsed();
    ASSERT_EQ(b.Play(-1, 1000, 0, 800, 0), 1);
    EXPECT_EQ(b.Elapsed() - c0, 3 * kFrameMs);
    InjectIn(0, MouseEvent(platform::EventType::MouseUp, 10, 10));
    Step();
    EXPECT_FALSE(b.FastForward());
    const uint32_t c1 = b.Elapsed();
    ASSERT_EQ(b.Play(-1, 1000, 0, 800, 0), 1);
    EXPECT_EQ(b.Elapsed() - c1, 2 * kFrameMs);  // the Step above and the Play's own frame
}

TEST_F(MapWarEffectsTest, AResultInTheFirstSecondGivesTheIntroThenTheEndWithoutAClash) {
    CMapWarEffects b(*db);
    ASSERT_EQ(b.Setup(Values(-1)), 1);
    ClearSounds();
    ASSERT_EQ(b.Play(1, 1000, 0, 800, 0), 1) << "the intro is played out first";
    int32_t played = 1;
    uint32_t endStart = 0;
    while (played < 200) {
        ++played;
        const uint32_t before = Now();
        if (b.Play(1, 1000, 0, 800, 0) == 0) {
            endStart = before;
            break;
        }
    }
    ASSERT_LT(played, 200);
    EXPECT_GE(Now() - endStart, kBannerEndMs);
    EXPECT_LE(Now() - endStart, kBannerEndMs + 2 * kFrameMs);
    EXPECT_EQ(b.FramesDrawn()[1], 0) << "no clash";
    EXPECT_GT(b.FramesDrawn()[2], 50);
    EXPECT_EQ(ClashSounds(), 0);
    EXPECT_EQ(CountOf(kBannerDefeatSound), 1);
    EXPECT_TRUE(b.Ended());
    EXPECT_EQ(b.Play(1, 1000, 0, 800, 0), 0) << "done";
    EXPECT_TRUE(b.Shown()) << "on screen until released";
}

TEST_F(MapWarEffectsTest, TheLoserGreysOutOverHalfASecond) {
    CMapWarEffects b(*db);
    ASSERT_EQ(b.Setup(Values(-1)), 1);
    // Side 1 loses; without a player side it stands on the right. Its panel's frame plate
    // is gold and brown.
    auto saturation = [&](int32_t t) {
        b.ComposeEnd(0, t);
        return Saturation(b.ElementSurface(kRightPanel), {0, 316, 364, 58}, 5, 3);
    };
    const int64_t at0 = saturation(0), at250 = saturation(250), at500 = saturation(500), at1000 = saturation(1000);
    EXPECT_GT(at0, 0) << "the plate has colour";
    EXPECT_LT(at250, at0);
    EXPECT_GT(at250, at500);
    EXPECT_LE(at500, at0 / 20);
    EXPECT_EQ(at1000, at500);
    // The winner keeps his colour; the loser's face greys with his panel.
    b.ComposeEnd(0, 1000);
    EXPECT_GT(Saturation(b.ElementSurface(kLeftPanel), {0, 316, 364, 58}, 5, 3), at0 / 2);
    const CVexorSurface* face = b.Face(1).OwnSurface();
    ASSERT_NE(face, nullptr);
    EXPECT_GT(Saturation(b.Face(0).OwnSurface(), {0, 0, face->width, face->height}, 9, 9), 0);
    EXPECT_EQ(Saturation(face, {0, 0, face->width, face->height}, 9, 9), 0);
}

// A clash shakes the two faces towards and away from each other inside their panels: the
// left face by +v, the right face by -v, whichever side stands on the left.
TEST_F(MapWarEffectsTest, TheFacesShakeInsideTheirPanels) {
    for (int32_t player : {-1, 1}) {
        CMapWarEffects b(*db);
        ASSERT_EQ(b.Setup(Values(player)), 1);
        const int32_t leftSide = b.IsLeftSide(0) ? 0 : 1;
        // In the intro the faces slide in with their panels.
        b.ComposeIntro(300);
        EXPECT_EQ(b.Face(leftSide).Rect().x - b.Element(kLeftPanel).Rect().x, 40);
        EXPECT_EQ(b.Face(1 - leftSide).Rect().x - b.Element(kRightPanel).Rect().x, 84);
        bool moved = false;
        for (uint32_t e = 1000; e < 4000; e += 37) {
            b.ComposeClash(e);
            const int32_t v = GetClashShake(b.ClashKind(), static_cast<int32_t>(e - b.ClashStart()));
            const VxRect lp = b.Element(kLeftPanel).Rect(), rp = b.Element(kRightPanel).Rect();
            EXPECT_EQ(b.Face(leftSide).Rect().x - lp.x, 40 + v) << e;
            EXPECT_EQ(b.Face(1 - leftSide).Rect().x - rp.x, 84 - v) << e;
            EXPECT_EQ(b.Face(leftSide).Rect().y, lp.y);
            EXPECT_TRUE(b.Face(leftSide).IsVisible());
            moved = moved || v != 0;
        }
        EXPECT_TRUE(moved);
    }
}

// The banner's frames are composed by the changed rectangles over the force map, the
// faces, emblem and counts over a picture of the band and the map the display keeps while
// they stay still. At chosen moments of the intro, the clashes (faces shaking, the emblem
// flashing) and the end (the loser greying), the back buffer must hold what composing every
// sprite from scratch gives.
TEST_F(MapWarEffectsTest, EveryFrameShowsWhatAPlainCompositionShows) {
    OpenMap(3);
    CVexorDisplayManager& display = display_;
    const VxRect all{0, 0, display.Width(), display.Height()};
    CVexorSurface plain;
    ASSERT_TRUE(plain.CreateBuffer(&zngl::GetDefaultAllocator(), all.w, all.h, true));
    for (int32_t player : {-1, 1}) {
        CMapWarEffects b(*db);
        ASSERT_EQ(b.Setup(Values(player)), 1);
        display.DrawFrame();
        int32_t checked = 0, kept = 0;
        const auto expectPlain = [&](const char* phase, int32_t t) {
            SCOPED_TRACE(::testing::Message() << "player side " << player << ", " << phase << " at " << t);
            plain.ClearDepth(0x00FFFFFFu);
            plain.FillRect(all, 0xFF000000u, 0);
            for (int i = 0; i < display.ScreenCount(); ++i)
                CVexorSpriteManager::DrawSprites(*display.Screen(i), plain, all, {0, 0});
            ExpectSamePixels(*display.BackBuffer(), plain, all.w, all.h, "composed plainly");
            ++checked;
        };
        const auto frame = [&] {
            display.DrawFrame();
            kept += display.DrewFromKeptPicture() ? 1 : 0;
        };
        const std::set<int32_t> introChecks{0, 250, 500, 650, 800, 950};
        for (int32_t t = 0; t < 1000; t += 50) {
            b.ComposeIntro(t);
            frame();
            if (introChecks.count(t)) expectPlain("intro", t);
        }
        bool shaken = false, flashed = false;
        for (uint32_t e = 1000, n = 0; e < 5000; e += 33, ++n) {
            b.ComposeClash(e);
            frame();
            const int32_t d = static_cast<int32_t>(e - b.ClashStart());
            const bool shaking = GetClashShake(b.ClashKind(), d) != 0;
            const bool flashing = GetClashEmblemLevel(b.ClashKind(), d) > 100;
            if (n % 16 == 7 || (shaking && !shaken) || (flashing && !flashed)) expectPlain("clash", static_cast<int32_t>(e));
            shaken = shaken || shaking;
            flashed = flashed || flashing;
        }
        EXPECT_TRUE(shaken);
        EXPECT_TRUE(flashed);
        const std::set<int32_t> endChecks{0, 250, 500, 1000};
        for (int32_t t = 0; t <= 1000; t += 50) {
            b.ComposeEnd(0, t);
            frame();
            if (endChecks.count(t)) expectPlain("end", t);
        }
        EXPECT_GE(checked, 20);
        // The clash and end frames drew over the kept picture.
        EXPECT_GE(kept, 100);
        b.Release();
        display.DrawFrame();
        EXPECT_FALSE(display.DrewFromKeptPicture()) << "released: nothing kept";
        expectPlain("released", 0);
    }
}

TEST_F(MapWarEffectsTest, TheProgramClosingEndsTheEndWithinAFrame) {
    CMapWarEffects b(*db);
    ASSERT_EQ(b.Setup(Values()), 1);
    PlayIntro(b);
    SetFrameBudget(3);
    const uint32_t before = Now();
    EXPECT_EQ(b.Play(0, 1000, 0, 800, 0), 0);
    EXPECT_LE(Now() - before, 4 * kFrameMs);
}

}  // namespace
