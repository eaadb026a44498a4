#include "battle/screen/world/SightOverlay.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <utility>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/Blit.h"
#include "tests/battle/MapKit.h"

namespace {

using battle::CVexorViewSprite;
using battle::LayerCell;
using battle::SightLight;
using battle::SightRenderer;
using battle::SightScene;
using battle::Vec2;

// A layer whose ground position follows from the pixel: x / 2 and y / 2 plus
// a wobble, so every cell of a window tells where it came from.
class PatternLayer final : public battle::IGroundLayer {
public:
    PatternLayer(int32_t w = 3072, int32_t h = 2688) : w_(w), h_(h) {}
    int32_t Width() const override { return w_; }
    int32_t Height() const override { return h_; }
    void Row(int32_t y, int32_t x0, int32_t x1, LayerCell* out) const override {
        ++rows;
        for (int32_t x = x0; x < x1; ++x) out[x - x0] = Expected(x, y);
    }
    static LayerCell Expected(int32_t x, int32_t y) {
        return {static_cast<int16_t>(x * 3 + y % 7), static_cast<int16_t>(y * 4 + x % 5)};
    }
    mutable int64_t rows = 0;

private:
    int32_t w_, h_;
};

// Map 9's view, opened from the kit's tables.
struct KitMap {
    KitMap() {
        kit.Store(resources, 9);
        opened = view.OpenMapView(0, nullptr, 9, resources) == 1;
    }
    MapKit kit;
    battle::MemoryBattleResources resources;
    battle::MapView view;
    bool opened = false;
};

// The map view's ground layers at both zooms.
class MapGroundLayerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(map.opened); }
    KitMap map;
    const battle::MapView& view = map.view;
};

TEST_F(MapGroundLayerTest, RowsGiveTheMapViewsGroundOfEveryPixel) {
    for (int32_t zoom : {0, 1}) {
        const battle::MapGroundLayer layer(view, zoom);
        EXPECT_EQ(layer.Width(), zoom ? 1920 : 3072);
        EXPECT_EQ(layer.Height(), zoom ? 1680 : 2688);
        std::vector<LayerCell> row(static_cast<std::size_t>(layer.Width()));
        for (int32_t y : {0, 7, 8, 1000, layer.Height() - 1}) {
            // Whole rows from a few first columns, and strips as narrow as a scroll's.
            for (auto [x0, x1] : {std::pair{0, layer.Width()}, {3, layer.Width()}, {1001, layer.Width()}, {1001, 1009},
                                  {5, 6}, {layer.Width() - 3, layer.Width()}}) {
                layer.Row(y, x0, x1, row.data());
                for (int32_t x = x0; x < x1; ++x) {
                    const Vec2 g = view.MapPointToGround(zoom, {x, y});
                    ASSERT_EQ(row[static_cast<std::size_t>(x - x0)], (LayerCell{static_cast<int16_t>(g.x), static_cast<int16_t>(g.y)}))
                        << "zoom " << zoom << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(MapGroundLayerTest, RowsReadDownAStripOneAfterAnotherGiveTheSameGround) {
    for (int32_t zoom : {0, 1}) {
        const battle::MapGroundLayer layer(view, zoom);
        std::vector<LayerCell> row(8);
        int64_t wrong = 0;
        // Every row from the top in order, as a scroll's strip is copied, then
        // a jump back up and on in order again.
        std::vector<int32_t> ys(static_cast<std::size_t>(layer.Height()));
        for (int32_t y = 0; y < layer.Height(); ++y) ys[static_cast<std::size_t>(y)] = y;
        for (int32_t y = 500; y < 700; ++y) ys.push_back(y);
        for (const int32_t y : ys) {
            layer.Row(y, 1001, 1009, row.data());
            for (int32_t x = 1001; x < 1009; ++x) {
                const Vec2 g = view.MapPointToGround(zoom, {x, y});
                wrong += row[static_cast<std::size_t>(x - 1001)] != LayerCell{static_cast<int16_t>(g.x), static_cast<int16_t>(g.y)};
            }
        }
        EXPECT_EQ(wrong, 0) << "zoom " << zoom;
    }
}

TEST_F(MapGroundLayerTest, ABandOfRowsGivesWhatItsRowsGiveOneByOne) {
    for (int32_t zoom : {0, 1}) {
        const battle::MapGroundLayer layer(view, zoom);
        const battle::MapGroundLayer reference(view, zoom);
        // Strips as narrow as a scroll's and as wide as a rebuild's, from the
        // top, the middle and down to the last row.
        struct Strip {
            int32_t y0, y1, x0, x1;
        };
        const Strip strips[] = {{0, 40, 0, 8},       {3, 700, 1001, 1009}, {500, 517, 1, 2},
                                {0, 9, 0, 64},       {11, 30, 7, 72},      {1000, 1003, 0, layer.Width()},
                                {layer.Height() - 5, layer.Height(), layer.Width() - 8, layer.Width()}};
        for (const Strip& s : strips) {
            const int32_t n = s.x1 - s.x0;
            std::vector<LayerCell> band(static_cast<std::size_t>(n) * static_cast<std::size_t>(s.y1 - s.y0));
            layer.Rows(s.y0, s.y1, s.x0, s.x1, band.data());
            std::vector<LayerCell> row(static_cast<std::size_t>(n));
            int64_t wrong = 0;
            for (int32_t y = s.y0; y < s.y1; ++y) {
                reference.Row(y, s.x0, s.x1, row.data());
                for (int32_t k = 0; k < n; ++k)
                    wrong += band[static_cast<std::size_t>((y - s.y0) * n + k)] != row[static_cast<std::size_t>(k)];
            }
            EXPECT_EQ(wrong, 0) << "zoom " << zoom << " strip " << s.x0 << "-" << s.x1 << " x " << s.y0 << "-" << s.y1;
        }
    }
}

// An allocator that refuses every request.
class RefusingAllocator final : public zngl::IMemoryAllocator {
public:
    void* Allocate(std::size_t, zngl::AllocTag) override { return nullptr; }
    void* AllocateZeroed(std::size_t, zngl::AllocTag) override { return nullptr; }
    void* AllocateAligned(std::size_t, std::size_t, zngl::AllocTag) override { return nullptr; }
    void* Reallocate(void*, std::size_t, zngl::AllocTag) override { return nullptr; }
    void Free(void*) override {}
    std::size_t GetUsedSize() const override { return 0; }
    std::size_t GetPeakSize() const override { return 0; }
    std::size_t GetLargestFreeSize() const override { return 0; }
    int Check() const override { return 1; }
};

class OverlayTest : public ::testing::Test {
protected:
    explicit OverlayTest(int32_t w = 1024, int32_t h = 576)
        : display(w, h, &zngl::GetDefaultAllocator()), scope(&display) {}
    void SetUp() override {
        ASSERT_TRUE(overlay.Create(&zngl::GetDefaultAllocator(), &display));
        overlay.SetLayer(&layer, 0);
    }
    // A target the size of the display filled with one colour.
    void Fill(CVexorSurface& s, uint32_t colour) {
        ASSERT_TRUE(s.Create(display.Width(), display.Height(), &zngl::GetDefaultAllocator()));
        s.FillRect({0, 0, s.pitch, s.height}, colour, 0);
    }
    bool CacheMatchesWindow(Vec2 origin) const {
        for (int32_t y = origin.y; y < origin.y + display.Height(); y += 7)
            for (int32_t x = origin.x; x < origin.x + display.Width(); x += 3)
                if (!(overlay.CachedCell(x, y) == PatternLayer::Expected(x, y))) return false;
        return true;
    }

    CVexorDisplayManager display;
    DisplayScope scope;
    PatternLayer layer;
    CVexorViewSprite overlay;
};

TEST_F(OverlayTest, ACacheCoversTheLargerOfTheDisplayAndTheSmallestSize) {
    EXPECT_EQ(overlay.DrawWidth(), 1024);
    EXPECT_EQ(overlay.CacheWidth(), 1920);
    EXPECT_EQ(overlay.CacheHeight(), 1200);
    CVexorDisplayManager wide(2560, 1440, &zngl::GetDefaultAllocator());
    CVexorViewSprite big;
    ASSERT_TRUE(big.Create(&zngl::GetDefaultAllocator(), &wide));
    EXPECT_EQ(big.CacheWidth(), 2560);
    EXPECT_EQ(big.CacheHeight(), 1440);
    // A window as wide as the display shares no cell.
    PatternLayer l(4000, 3000);
    big.SetLayer(&l, 0);
    big.Update({700, 900}, SightScene{});
    for (int32_t x = 700; x < 700 + 2560; x += 97)
        EXPECT_EQ(big.CachedCell(x, 900), PatternLayer::Expected(x, 900)) << x;
}

TEST_F(OverlayTest, AFailedCreateLeavesNothingAndTheBattleWithoutOverlay) {
    CVexorViewSprite failed;
    EXPECT_FALSE(failed.Create(nullptr, &display));
    RefusingAllocator refusing;
    EXPECT_FALSE(failed.Create(&refusing, &display));
    EXPECT_FALSE(failed.IsCreated());
    failed.SetLayer(&layer, 0);
    failed.Update({0, 0}, SightScene{});  // an update without buffers does nothing
    EXPECT_FALSE(failed.IsVisible());
    CVexorSurface target;
    Fill(target, 0xFF808080u);
    failed.DrawWith(SightRenderer::Plain, target, display.Bounds(), {0, 0});
    EXPECT_EQ(*target.PixelAt(10, 10), 0xFF808080u);
}

TEST_F(OverlayTest, AFewPixelsOfScrollCopyOnlyTheNewStrips) {
    overlay.Update({500, 400}, SightScene{});
    EXPECT_EQ(overlay.LastCopiedCells(), 1024 * 576);
    EXPECT_TRUE(CacheMatchesWindow({500, 400}));
    struct Case {
        Vec2 origin;
        int64_t copied;
    } cases[] = {
        {{508, 400}, 8 * 576},
        {{505, 400}, 3 * 576},
        {{505, 406}, 6 * 1024},
        {{500, 401}, 5 * 576 + 5 * 1024 - 5 * 5},  // left and up: a strip each, the corner once
        {{500, 401}, 0},
        {{1900, 2000}, 1024 * 576},  // farther than the window: all of it
    };
    for (const Case& c : cases) {
        overlay.Update(c.origin, SightScene{});
        EXPECT_EQ(overlay.LastCopiedCells(), c.copied) << c.origin.x << "," << c.origin.y;
        EXPECT_TRUE(CacheMatchesWindow(c.origin)) << c.origin.x << "," << c.origin.y;
    }
    // An origin past the layer's edge copies only what the layer holds.
    overlay.Update({2500, 2600}, SightScene{});
    EXPECT_EQ(overlay.LastCopiedCells(), int64_t{3072 - 2500} * (2688 - 2600));
}

// Scrolls of every size and direction over the map view's own layer: the
// cache then holds what a rebuild at the last origin holds, cell for cell.
TEST_F(OverlayTest, ScrollsOverTheMapsLayerLeaveTheCacheAsARebuildWould) {
    KitMap map;
    ASSERT_TRUE(map.opened);
    const battle::MapView& view = map.view;
    const battle::MapGroundLayer ground(view, 0);
    CVexorViewSprite rebuilt;
    ASSERT_TRUE(rebuilt.Create(&zngl::GetDefaultAllocator(), &display));
    rebuilt.SetLayer(&ground, 0);
    overlay.SetLayer(&ground, 0);
    Vec2 origin{700, 600};
    overlay.Update(origin, SightScene{});
    const Vec2 steps[] = {{8, 0}, {-8, 0}, {3, 0}, {0, 5}, {-1, -7}, {40, 33}, {-63, 2}, {64, -64}, {200, 0}, {5, 5}};
    for (const Vec2 step : steps) {
        origin = {origin.x + step.x, origin.y + step.y};
        overlay.Update(origin, SightScene{});
        rebuilt.RequestRebuild();
        rebuilt.Update(origin, SightScene{});
        int64_t wrong = 0;
        for (int32_t y = origin.y; y < origin.y + display.Height(); ++y)
            for (int32_t x = origin.x; x < origin.x + display.Width(); ++x)
                wrong += !(overlay.CachedCell(x, y) == rebuilt.CachedCell(x, y));
        EXPECT_EQ(wrong, 0) << "after a step of " << step.x << "," << step.y;
    }
}

TEST_F(OverlayTest, ALayerOrDisplayChangeRebuildsTheWholeCache) {
    overlay.Update({100, 100}, SightScene{});
    overlay.SetLayer(&layer, 0);
    EXPECT_FALSE(overlay.RebuildPending());
    overlay.SetLayer(&layer, 1);
    EXPECT_TRUE(overlay.RebuildPending());
    overlay.Update({104, 100}, SightScene{});
    EXPECT_EQ(overlay.LastCopiedCells(), 1024 * 576);

    // A display-mode change: the buffers are made again for the new size.
    ASSERT_TRUE(display.Resize(1280, 720));
    ASSERT_TRUE(overlay.Create(&zngl::GetDefaultAllocator(), &display));
    overlay.SetLayer(&layer, 1);
    overlay.Update({104, 100}, SightScene{});
    EXPECT_EQ(overlay.DrawWidth(), 1280);
    EXPECT_EQ(overlay.LastCopiedCells(), 1280 * 720);
    EXPECT_TRUE(CacheMatchesWindow({104, 100}));
}

TEST_F(OverlayTest, ADisabledOverlayIsHiddenAndLeftAsItWas) {
    overlay.Update({100, 100}, SightScene{});
    EXPECT_TRUE(overlay.IsVisible());
    EXPECT_NE(overlay.Screen(), nullptr);
    overlay.SetEnabled(false);
    overlay.Update({300, 100}, SightScene{});
    EXPECT_FALSE(overlay.IsVisible());
    EXPECT_EQ(overlay.Origin(), (Vec2{100, 100}));
    overlay.SetEnabled(true);
    overlay.Update({300, 100}, SightScene{});
    EXPECT_TRUE(overlay.IsVisible());
    EXPECT_EQ(overlay.LastCopiedCells(), 200 * 576);  // the strips since the last enabled update
    overlay.Destroy();
    EXPECT_FALSE(overlay.IsCreated());
    EXPECT_EQ(overlay.Screen(), nullptr);
}

TEST_F(OverlayTest, AShortSightFadesFromTheLeader) {
    SightScene scene;
    scene.units = {{6000, 6000, 80}};
    overlay.BuildLights(scene);
    EXPECT_EQ(overlay.Lights().inner[0], 0);
    EXPECT_EQ(overlay.Lights().outer[0], 6400);
    struct Case {
        int32_t dx, m;
    } cases[] = {{0, 0}, {20, 8}, {40, 32}, {79, 124}, {80, 128}, {500, 128}};
    for (const Case& c : cases) EXPECT_EQ(battle::FogFactor(overlay.Lights(), 6000 + c.dx, 6000), c.m) << c.dx;

    // A long sight is lit to within 100 of its edge.
    scene.units = {{6000, 6000, 300}};
    overlay.BuildLights(scene);
    EXPECT_EQ(battle::FogFactor(overlay.Lights(), 6000 + 200, 6000), 0);
    EXPECT_EQ(battle::FogFactor(overlay.Lights(), 6000 + 250, 6000), (62500 - 40000) * 128 / (90000 - 40000));
}

TEST_F(OverlayTest, LightsComeInGroupsOfFourPaddedWithTheGroupsFirst) {
    SightScene scene;
    for (int i = 0; i < 5; ++i) scene.units.push_back({1000 + 100 * i, 2000, 400});
    scene.headquarters = {{9000, 9000, 600}};
    scene.forts = {{-50, 20000, 200}};  // positions off the field are held on its edge
    overlay.BuildLights(scene);
    const battle::SightLightTable& t = overlay.Lights();
    ASSERT_EQ(t.count, 7);
    EXPECT_EQ(t.Groups(), 2);
    EXPECT_EQ(t.xy[2 * 6], 0);
    EXPECT_EQ(t.xy[2 * 6 + 1], 12800);
    EXPECT_EQ(t.xy[2 * 7], t.xy[2 * 4]);
    EXPECT_EQ(t.outer[7], t.outer[4]);

    std::vector<SightLight> many(50, SightLight{100, 100, 50});
    scene.units = many;
    scene.forts = many;
    overlay.BuildLights(scene);
    EXPECT_EQ(overlay.Lights().count, 32 + 1 + 6);
}

TEST_F(OverlayTest, WithoutLightsTheFieldIsDarkenedHalfWay) {
    overlay.Update({0, 0}, SightScene{});
    for (SightRenderer r : {SightRenderer::Plain, SightRenderer::Sse2}) {
        CVexorSurface target;
        Fill(target, 0xFF808080u);
        overlay.DrawWith(r, target, display.Bounds(), {0, 0});
        // (c x 128 + fog x 129) >> 8 with black fog.
        EXPECT_EQ(*target.PixelAt(0, 0), 0x7F404040u);
        EXPECT_EQ(*target.PixelAt(1023, 575), 0x7F404040u);
        EXPECT_EQ(*target.PixelAt(517, 301), 0x7F404040u);
    }
}

TEST_F(OverlayTest, TheRevealCaseLightsAllWhereALightExists) {
    SightScene scene;
    scene.reveal = true;
    scene.units = {{100, 100, 5}};
    overlay.Update({0, 0}, scene);
    EXPECT_EQ(overlay.Lights().outer[0], 32767 * 32767);
    CVexorSurface target;
    Fill(target, 0xFF808080u);
    overlay.DrawWith(SightRenderer::Sse2, target, display.Bounds(), {0, 0});
    for (Vec2 p : {Vec2{0, 0}, Vec2{1023, 575}, Vec2{600, 20}}) {
        EXPECT_EQ(overlay.FogFactorAt(p.x, p.y), 0);
        EXPECT_EQ(*target.PixelAt(p.x, p.y), 0xFF808080u);
    }
    // Without a light even the reveal case stays dark.
    scene.units.clear();
    overlay.Update({0, 0}, scene);
    EXPECT_EQ(overlay.FogFactorAt(300, 300), 128);
}

battle::SightTactic Tactic(int32_t a, int32_t b, int32_t d, int32_t highlight) {
    battle::SightTactic t;
    t.shown = true;
    t.a = a;
    t.b = b;
    t.d = d;
    t.centreX = 5000;
    t.centreY = 5000;
    t.cosine = -32768;
    t.sine = 0;
    t.highlight = highlight;
    return t;
}

TEST_F(OverlayTest, ATacticAreaTintsItsCoreAndPulsingRim) {
    SightScene scene;
    scene.tactic = Tactic(400, 300, 0, 100);
    overlay.BuildLights(scene);
    const battle::SightTacticArea& area = overlay.Tactic();
    EXPECT_EQ(area.inner, ((250 * 250) >> 8) * ((350 * 350) >> 8));
    EXPECT_EQ(area.middle, ((288 * 288) >> 8) * ((388 * 388) >> 8));
    EXPECT_EQ(area.outer, ((400 * 400) >> 8) * ((300 * 300) >> 8));
    EXPECT_EQ(area.s, 50);
    // The core is tinted at the floor of 32; far off nothing.
    EXPECT_EQ(battle::TacticTintStrength(area, 5000, 5000), 32);
    EXPECT_EQ(battle::TacticTintStrength(area, 5000 + 3000, 5000), 0);
    // On the rim the strength follows the highlight: at most s below the middle
    // limit, at most 256 - (256 - s) = s above it.
    for (int32_t dx = 0; dx < 2000; dx += 5) {
        const int32_t k = battle::TacticTintStrength(area, 5000 + dx, 5000);
        EXPECT_TRUE(k == 32 || k == 0 || k <= 50) << dx << " " << k;
    }

    for (battle::SightTactic t : {Tactic(50, 300, 0, 200), Tactic(300, 40, 0, 200), Tactic(32767, 300, 0, 200),
                                  Tactic(300, 300, 40000, 200)}) {
        scene.tactic = t;
        overlay.BuildLights(scene);
        for (int32_t dx = 0; dx < 2000; dx += 50)
            EXPECT_EQ(battle::TacticTintStrength(overlay.Tactic(), 5000 + dx, 5000), 0) << t.a << " " << t.b << " " << dx;
    }
    // A facing without its first component turns to (-32768, 0).
    scene.tactic = Tactic(400, 300, 0, 100);
    scene.tactic.cosine = 0;
    scene.tactic.sine = 32767;
    overlay.BuildLights(scene);
    EXPECT_EQ(overlay.Tactic().cosine, -32768);
    EXPECT_EQ(overlay.Tactic().sine, 0);
}

// A display whose width is not a multiple of 4.
class OddOverlayTest : public OverlayTest {
protected:
    OddOverlayTest(int32_t w = 1022, int32_t h = 575) : OverlayTest(w, h) {}
};
class SmallOddOverlayTest : public OddOverlayTest {
protected:
    SmallOddOverlayTest(int32_t w = 514, int32_t h = 290) : OddOverlayTest(w, h) {}
    // The pixel the rules give, block by block, without the drawing's culling.
    uint32_t Expected(uint32_t pixel, int32_t x, int32_t y, const VxRect& clip) const {
        if (x < std::max(clip.x, 0) || y < std::max(clip.y, 0) || x >= std::min(clip.x + clip.w, overlay.DrawWidth()) ||
            y >= std::min(clip.y + clip.h, overlay.DrawHeight()))
            return pixel;
        const LayerCell c = overlay.CachedCell(x / 4 * 4 + overlay.Origin().x, y / 4 * 4 + overlay.Origin().y);
        const int32_t m = battle::FogFactor(overlay.Lights(), c.x, c.y);
        const int32_t k = battle::TacticTintStrength(overlay.Tactic(), c.x, c.y);
        auto mix = [](uint32_t p, uint32_t f, int32_t a) {
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8)
                out |= (((p >> shift & 0xFF) * static_cast<uint32_t>(256 - a) + (f >> shift & 0xFF) * static_cast<uint32_t>(a + 1)) >> 8)
                       << shift;
            return out;
        };
        return mix(mix(pixel, overlay.FogColour(), m), overlay.TacticColour(), k);
    }
};

// Random scenes, layers, pictures and clips: both renderers give every pixel alike.
TEST_F(SmallOddOverlayTest, PlainAndSse2AgreeOverRandomScenes) {
    std::mt19937 rng(20261231);
    auto uniform = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    std::array<int64_t, 6> kinds{};
    for (int round = 0; round < 24; ++round) {
        SightScene scene;
        const int lights = uniform(0, 40);
        for (int i = 0; i < lights; ++i) {
            // Ground positions of the pattern layer lie in 0-12800 around the window.
            SightLight l{uniform(0, 6000), uniform(0, 6000), uniform(1, 900)};
            (i < 32 ? scene.units : i < 34 ? scene.headquarters : scene.forts).push_back(l);
        }
        scene.reveal = uniform(0, 15) == 0;
        // Every third round keeps the battle's own fog colour, black, which
        // darkens by halving, and has a tactic area about the window's ground.
        const bool blackFog = round % 3 == 0;
        if (uniform(0, 2) != 0 || blackFog) {
            const int32_t least = blackFog ? 150 : 0;
            // (Each draw on its own, the last argument first: the order of a call's arguments is the compiler's.)
            const int32_t highlight = uniform(0, 255);
            const int32_t d = uniform(-300, 300);
            const int32_t b = uniform(least, 700);
            const int32_t a = uniform(least, 700);
            scene.tactic = Tactic(a, b, d, highlight);
            scene.tactic.centreX = uniform(0, 6000);
            scene.tactic.centreY = uniform(0, 6000);
            const double angle = uniform(0, 359) * 3.14159265 / 180;
            scene.tactic.cosine = static_cast<int32_t>(32767 * std::cos(angle));
            scene.tactic.sine = static_cast<int32_t>(32767 * std::sin(angle));
        }
        const uint32_t fog = blackFog ? 0u : static_cast<uint32_t>(uniform(0, INT32_MAX)) * 2u;
        overlay.SetColours(fog, static_cast<uint32_t>(uniform(0, INT32_MAX)));
        const Vec2 origin{uniform(0, 1500), uniform(0, 1500)};
        if (round % 2 == 0 || blackFog) {  // the area about the window's ground
            const int32_t y = origin.y + uniform(0, 290);  // the draws on their own, the row first
            const int32_t x = origin.x + uniform(0, 514);
            const LayerCell centre = PatternLayer::Expected(x, y);
            scene.tactic.centreX = centre.x;
            scene.tactic.centreY = centre.y;
        }
        overlay.Update(origin, scene);

        CVexorSurface plain, sse2;
        Fill(plain, 0);
        Fill(sse2, 0);
        for (int32_t y = 0; y < plain.height; ++y)
            for (int32_t x = 0; x < plain.pitch; ++x)
                *plain.PixelAt(x, y) = *sse2.PixelAt(x, y) = static_cast<uint32_t>(rng());
        const VxRect clip{uniform(-10, 300), uniform(-10, 200), uniform(1, 600), uniform(1, 300)};
        std::vector<uint32_t> original(plain.pixels, plain.pixels + std::size_t{static_cast<uint32_t>(plain.pitch)} * plain.height);
        overlay.DrawWith(SightRenderer::Plain, plain, clip, {0, 0});
        overlay.DrawWith(SightRenderer::Sse2, sse2, clip, {0, 0});
        int64_t differing = 0, wrong = 0;
        for (int32_t y = 0; y < plain.height; ++y)
            for (int32_t x = 0; x < plain.pitch; ++x) {
                differing += *plain.PixelAt(x, y) != *sse2.PixelAt(x, y);
                wrong += *plain.PixelAt(x, y) != Expected(original[std::size_t{static_cast<uint32_t>(y * plain.pitch + x)}], x, y, clip);
            }
        EXPECT_EQ(differing, 0) << "round " << round;
        EXPECT_EQ(wrong, 0) << "round " << round;
        // Which kinds of block the round drew.
        for (int32_t y = 0; y < overlay.DrawHeight(); y += 4)
            for (int32_t x = 0; x < overlay.DrawWidth(); x += 4) {
                const int32_t m = overlay.FogFactorAt(x, y), k = overlay.TintStrengthAt(x, y);
                ++kinds[(m == 0 ? 0 : m == 128 ? 2 : 1) * 2 + (k != 0 ? 1 : 0)];
            }
    }
    // The scenes held blocks lit, on a ramp and in full fog, each with and without tint.
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) EXPECT_GT(kinds[kind], 100) << "kind " << kind;
}

// A layer whose neighbouring pixels show ground far apart (a hash of the pixel
// within 0-6000 on both axes): a row's blocks lie in no order, so a box or a
// cull that took only some of a run's blocks would lose lights they need.
class ScrambledLayer final : public battle::IGroundLayer {
public:
    int32_t Width() const override { return 3072; }
    int32_t Height() const override { return 2688; }
    void Row(int32_t y, int32_t x0, int32_t x1, LayerCell* out) const override {
        for (int32_t x = x0; x < x1; ++x) {
            uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
            h ^= h >> 15, h *= 2246822519u, h ^= h >> 13;
            out[x - x0] = {static_cast<int16_t>(h % 6001u), static_cast<int16_t>((h >> 16) % 6001u)};
        }
    }
};

TEST_F(SmallOddOverlayTest, GroundInNoOrderAlongARowIsDrawnAsTheRulesSay) {
    ScrambledLayer scrambled;
    overlay.SetLayer(&scrambled, 1);
    std::mt19937 rng(20270102);
    auto uniform = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    for (int round = 0; round < 6; ++round) {
        SightScene scene;
        for (int i = 0; i < 3 + round * 7; ++i) scene.units.push_back({uniform(0, 6000), uniform(0, 6000), uniform(100, 900)});
        if (round % 2 == 1) {
            // (Each draw on its own, the last argument first: the order of a call's arguments is the compiler's.)
            const int32_t highlight = uniform(0, 255);
            const int32_t d = uniform(-300, 300);
            const int32_t b = uniform(150, 700);
            const int32_t a = uniform(150, 700);
            scene.tactic = Tactic(a, b, d, highlight);
            scene.tactic.centreX = uniform(1000, 5000);
            scene.tactic.centreY = uniform(1000, 5000);
        }
        overlay.Update({uniform(0, 1500), uniform(0, 1500)}, scene);
        for (SightRenderer r : {SightRenderer::Sse2, SightRenderer::Plain}) {
            overlay.ForgetFactors();
            CVexorSurface target;
            Fill(target, 0xFF808080u);
            overlay.DrawWith(r, target, display.Bounds(), {0, 0});
            int64_t wrong = 0, lit = 0, fogged = 0;
            for (int32_t y = 0; y < target.height; ++y)
                for (int32_t x = 0; x < overlay.DrawWidth(); ++x) {
                    wrong += *target.PixelAt(x, y) != Expected(0xFF808080u, x, y, display.Bounds());
                    const int32_t m = overlay.FogFactorAt(x, y);
                    lit += m == 0, fogged += m == 128;
                }
            EXPECT_EQ(wrong, 0) << "round " << round << (r == SightRenderer::Sse2 ? " SSE2" : " plain");
            // Lit and fogged blocks side by side along the rows.
            EXPECT_GT(lit, 0) << round;
            EXPECT_GT(fogged, 0) << round;
        }
    }
}

// Tactic areas at the edges of what a battle gives (the largest scales, offsets
// both ways, facings along the axes and between, facings past 16 bits) over a
// light: both renderers tint every block as the rule does.
TEST_F(SmallOddOverlayTest, TacticAreasAtTheEdgesAreTintedAsTheRulesSay) {
    struct Area {
        int32_t a, b, d, cosine, sine, highlight;
    };
    const Area areas[] = {
        {32766, 32766, 32766, -32768, 0, 255}, {51, 51, -32766, 32767, 0, 0},     {700, 400, -32766, 0, 32767, 128},
        {32766, 60, 1, -23170, 23170, 77},    {60, 32766, -1, 23170, -23170, 200}, {300, 250, 40, 40000, 0, 90},
        {300, 250, 40, 3, -40000, 90},        {5000, 3000, -20000, -1, -32768, 1}, {400, 300, -40000, -32768, 0, 50},
    };
    int64_t tinted = 0;
    for (const Area& area : areas) {
        SightScene scene;
        scene.units = {{1200, 900, 700}};
        scene.tactic = Tactic(area.a, area.b, area.d, area.highlight);
        const LayerCell centre = PatternLayer::Expected(300 + 257, 200 + 145);
        scene.tactic.centreX = centre.x;
        scene.tactic.centreY = centre.y;
        scene.tactic.cosine = area.cosine;
        scene.tactic.sine = area.sine;
        overlay.Update({300, 200}, scene);
        for (SightRenderer r : {SightRenderer::Sse2, SightRenderer::Plain}) {
            overlay.ForgetFactors();
            CVexorSurface target;
            Fill(target, 0xFF808080u);
            overlay.DrawWith(r, target, display.Bounds(), {0, 0});
            int64_t wrong = 0;
            for (int32_t y = 0; y < target.height; ++y)
                for (int32_t x = 0; x < overlay.DrawWidth(); ++x)
                    wrong += *target.PixelAt(x, y) != Expected(0xFF808080u, x, y, display.Bounds());
            EXPECT_EQ(wrong, 0) << area.a << " " << area.b << " " << area.d << (r == SightRenderer::Sse2 ? " SSE2" : " plain");
        }
        for (int32_t y = 0; y < overlay.DrawHeight(); y += 4)
            for (int32_t x = 0; x < overlay.DrawWidth(); x += 4) tinted += overlay.TintStrengthAt(x, y) != 0;
    }
    EXPECT_GT(tinted, 1000);  // the areas tinted blocks
}

// Frame after frame of random changes, each drawn in random parts with either
// renderer over the factors the overlay keeps: every pixel is what the rules
// give for the scene of that frame.
TEST_F(SmallOddOverlayTest, KeptFactorsFollowEveryChange) {
    std::mt19937 rng(20270101);
    auto uniform = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    SightScene scene;
    for (int i = 0; i < 12; ++i) scene.units.push_back({uniform(200, 2400), uniform(200, 1600), uniform(60, 500)});
    scene.headquarters.push_back({1200, 900, 400});
    scene.tactic = Tactic(300, 250, 40, 90);
    scene.tactic.centreX = 1000;
    scene.tactic.centreY = 800;
    Vec2 origin{300, 200};
    std::array<int, 8> kinds{};
    int64_t keptDraws = 0;
    for (int round = 0; round < 60; ++round) {
        const int kind = round == 0 ? 0 : uniform(0, 7);
        ++kinds[static_cast<std::size_t>(kind)];
        bool build = false;
        switch (kind) {
        case 0: break;  // as it was
        case 1: scene.units[static_cast<std::size_t>(uniform(0, 11))].x += uniform(-40, 40); break;
        case 2: scene.units[static_cast<std::size_t>(uniform(0, 11))].radius = uniform(30, 600); break;
        case 3: scene.tactic.highlight = uniform(0, 255); scene.tactic.centreY += uniform(-30, 30); break;
        case 4: origin.x += uniform(-6, 6), origin.y += uniform(-6, 6); break;
        case 5: overlay.SetColours(static_cast<uint32_t>(uniform(0, INT32_MAX)), CVexorViewSprite::kTacticColour); break;
        case 6: scene.reveal = !scene.reveal; break;
        case 7: scene.headquarters[0].y += uniform(-50, 50), build = true; break;  // built between updates
        }
        if (build) overlay.BuildLights(scene);
        else overlay.Update(origin, scene);
        for (int draw = 0; draw < 3; ++draw) {
            CVexorSurface target;
            Fill(target, 0);
            for (int32_t y = 0; y < target.height; ++y)
                for (int32_t x = 0; x < target.pitch; ++x) *target.PixelAt(x, y) = static_cast<uint32_t>(rng());
            const std::vector<uint32_t> original(target.pixels, target.pixels + std::size_t{static_cast<uint32_t>(target.pitch)} * target.height);
            const VxRect clip = draw == 0 ? VxRect{0, 0, 514, 290}
                                          : VxRect{uniform(-10, 400), uniform(-10, 250), uniform(1, 300), uniform(1, 120)};
            keptDraws += overlay.KeptRows() > 0;
            overlay.DrawWith(uniform(0, 1) ? SightRenderer::Sse2 : SightRenderer::Plain, target, clip, {0, 0});
            int64_t wrong = 0;
            for (int32_t y = 0; y < target.height; ++y)
                for (int32_t x = 0; x < target.pitch; ++x)
                    wrong += *target.PixelAt(x, y) != Expected(original[std::size_t{static_cast<uint32_t>(y * target.pitch + x)}], x, y, clip);
            ASSERT_EQ(wrong, 0) << "round " << round << " change " << kind << " draw " << draw;
        }
    }
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) EXPECT_GT(kinds[kind], 2) << "change " << kind;
    EXPECT_GT(keptDraws, 60);  // most draws found rows kept
}

// A still scene keeps every row's factors; a moved light drops the rows it can
// reach; a scroll, a direct build or a forget drops them all.
TEST_F(SmallOddOverlayTest, AStillSceneKeepsItsRowsAndAChangeDropsWhatItReaches) {
    const int32_t rows = (290 + 3) / 4;
    SightScene scene;
    scene.units = {{800, 500, 200}, {1600, 1100, 150}};
    overlay.Update({200, 100}, scene);
    EXPECT_EQ(overlay.KeptRows(), 0);
    CVexorSurface target;
    Fill(target, 0xFF808080u);
    overlay.DrawWith(SightRenderer::Sse2, target, {100, 40, 20, 8}, {0, 0});
    EXPECT_EQ(overlay.KeptRows(), 2);  // the two rows drawn, whole
    overlay.DrawWith(SightRenderer::Sse2, target, {0, 0, 514, 290}, {0, 0});
    EXPECT_EQ(overlay.KeptRows(), rows);
    overlay.Update({200, 100}, scene);
    EXPECT_EQ(overlay.KeptRows(), rows);
    scene.units[0].x += 20;
    overlay.Update({200, 100}, scene);
    EXPECT_GT(overlay.KeptRows(), 0);
    EXPECT_LT(overlay.KeptRows(), rows);
    overlay.DrawWith(SightRenderer::Sse2, target, {0, 0, 514, 290}, {0, 0});
    EXPECT_EQ(overlay.KeptRows(), rows);
    overlay.Update({204, 100}, scene);
    EXPECT_EQ(overlay.KeptRows(), 0);
    overlay.DrawWith(SightRenderer::Sse2, target, {0, 0, 514, 290}, {0, 0});
    overlay.BuildLights(scene);
    EXPECT_EQ(overlay.KeptRows(), 0);
    overlay.DrawWith(SightRenderer::Plain, target, {0, 0, 514, 290}, {0, 0});
    EXPECT_EQ(overlay.KeptRows(), rows);
    overlay.ForgetFactors();
    EXPECT_EQ(overlay.KeptRows(), 0);
}

// A display as wide as the cache: a scroll's strip lands on the ring columns
// the window shows.
class WideShortOverlayTest : public SmallOddOverlayTest {
protected:
    WideShortOverlayTest() : SmallOddOverlayTest(1924, 8) {}
};

// The cache moved on its own (without an update) under kept rows: the next
// draw follows the cells the window now finds.
TEST_F(WideShortOverlayTest, KeptRowsFollowTheCellsACacheUpdateWrites) {
    ASSERT_EQ(overlay.CacheWidth(), 1924);
    SightScene scene;
    scene.units = {{800, 816, 150}, {4000, 820, 300}};
    overlay.Update({300, 200}, scene);
    CVexorSurface target;
    Fill(target, 0xFF808080u);
    overlay.DrawWith(SightRenderer::Sse2, target, display.Bounds(), {0, 0});
    ASSERT_EQ(overlay.KeptRows(), 2);
    const int32_t litBefore = overlay.FogFactorAt(0, 0);
    overlay.UpdateCache({306, 200});
    ASSERT_NE(overlay.FogFactorAt(0, 0), litBefore);  // the window's first columns hold other ground now
    for (SightRenderer r : {SightRenderer::Sse2, SightRenderer::Plain}) {
        Fill(target, 0xFF808080u);
        overlay.DrawWith(r, target, display.Bounds(), {0, 0});
        int64_t wrong = 0;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 1924; ++x) wrong += *target.PixelAt(x, y) != Expected(0xFF808080u, x, y, display.Bounds());
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(OddOverlayTest, BlocksAreCutAtTheDrawAreasEdge) {
    overlay.Update({0, 0}, SightScene{});
    for (SightRenderer r : {SightRenderer::Plain, SightRenderer::Sse2}) {
        CVexorSurface target;
        Fill(target, 0xFF808080u);
        ASSERT_EQ(target.pitch, 1024);
        overlay.DrawWith(r, target, display.Bounds(), {0, 0});
        EXPECT_EQ(*target.PixelAt(1021, 574), 0x7F404040u);
        // The padding columns past the width keep what they held.
        EXPECT_EQ(*target.PixelAt(1022, 574), 0xFF808080u);
        EXPECT_EQ(*target.PixelAt(1023, 0), 0xFF808080u);
        // A target that shows only part of the display, at an offset.
        CVexorSurface part;
        ASSERT_TRUE(part.Create(30, 30, &zngl::GetDefaultAllocator()));
        part.FillRect({0, 0, part.pitch, 30}, 0xFF808080u, 0);
        overlay.DrawWith(r, part, {1000, 560, 100, 100}, {1000, 560});
        EXPECT_EQ(*part.PixelAt(21, 14), 0x7F404040u);   // display (1021, 574)
        EXPECT_EQ(*part.PixelAt(22, 14), 0xFF808080u);   // past the draw area
        EXPECT_EQ(*part.PixelAt(10, 15), 0xFF808080u);   // below it
    }
}

}  // namespace

namespace {

// Frame after frame over a patterned map, the display shows what composing the
// map and the overlay from scratch shows, while each update marks only what its
// change can reach: nothing when the scene is as it was, the whole drawn area
// after a scroll or new colours, a part of it when a light or the tactic area
// changed.
class OverlayFramesTest : public OverlayTest {
protected:
    explicit OverlayFramesTest(int32_t w = 1024, int32_t h = 576) : OverlayTest(w, h) {}
    void SetUp() override {
        OverlayTest::SetUp();
        const int32_t w = display.Width(), h = display.Height();
        ASSERT_TRUE(ground.Create(w, h, &zngl::GetDefaultAllocator()));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                *ground.PixelAt(x, y) =
                    0xFF000000u | uint32_t(x * 7 & 255) << 16 | uint32_t(y * 3 & 255) << 8 | uint32_t((x + 2 * y) & 255);
        ASSERT_TRUE(map.Create(&ground, 0, nullptr, kSpriteOpCopy));
        ASSERT_TRUE(map.AddToCurrentScreen());
        overlay.SetColours(0x00203040u, CVexorViewSprite::kTacticColour);
    }
    int64_t MarkedArea() const {
        int64_t area = 0;
        for (const VxRect& r : overlay.LastMarked()) area += int64_t{r.w} * r.h;
        return area;
    }
    int64_t ScreenArea() const { return int64_t{display.Width()} * display.Height(); }
    // The display's picture against the map and the overlay composed from scratch.
    int64_t PixelsUnlikeAFreshComposition() {
        const int32_t w = display.Width(), h = display.Height();
        CVexorSurface fresh;
        EXPECT_TRUE(fresh.CreateBuffer(&zngl::GetDefaultAllocator(), w, h, true));
        fresh.ClearDepth(0x00FFFFFFu);
        fresh.FillRect({0, 0, w, h}, 0xFF000000u, 0);
        overlay.ForgetFactors();  // the overlay's factors worked out from the scene alone
        for (int i = 0; i < display.ScreenCount(); ++i)
            CVexorSpriteManager::DrawSprites(*display.Screen(i), fresh, {0, 0, w, h}, {0, 0});
        int64_t unlike = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) unlike += *display.BackBuffer()->PixelAt(x, y) != *fresh.PixelAt(x, y);
        return unlike;
    }

    CVexorSurface ground;
    CVexorSprite map;
};

// A scene of three units, a camp and a fort around the window at (500, 400)
// (ground about 1500-4570 by 1600-3900).
SightScene FieldScene() {
    SightScene scene;
    scene.units = {{2000, 2000, 300}, {3000, 2600, 250}, {4000, 3400, 80}};
    scene.headquarters = {{1700, 3500, 400}};
    scene.forts = {{3600, 1800, 200}};
    return scene;
}

battle::SightTactic FieldTactic(int32_t highlight) {
    battle::SightTactic t;
    t.shown = true;
    t.a = 400;
    t.b = 300;
    t.centreX = 3000;
    t.centreY = 2600;
    t.cosine = -32768;
    t.highlight = highlight;
    return t;
}

TEST_F(OverlayFramesTest, EachFrameShowsAFreshCompositionAndMarksOnlyWhatChanged) {
    enum Marks { kNothing, kPart, kSome, kAll };  // kSome: marked, perhaps everywhere
    struct Step {
        const char* what;
        Vec2 origin;
        SightScene scene;
        Marks marks;
        uint32_t fog = 0x00203040u;
    };
    std::vector<Step> steps;
    auto add = [&](const char* what, Marks marks, auto change, Vec2 origin = {500, 400}) {
        Step s{what, origin, steps.empty() ? FieldScene() : steps.back().scene, marks};
        if (!steps.empty()) s.fog = steps.back().fog;
        change(s);
        steps.push_back(s);
    };
    auto same = [](Step&) {};
    add("the first frame", kAll, same);
    add("nothing changed", kNothing, same);
    add("a unit moved", kPart, [](Step& s) { s.scene.units[1].x += 60; });
    add("a unit's sight grew", kPart, [](Step& s) { s.scene.units[2].radius = 220; });
    add("a unit came", kPart, [](Step& s) { s.scene.units.push_back({2500, 3100, 150}); });
    add("the first unit left (the later lights move up)", kPart,
        [](Step& s) { s.scene.units.erase(s.scene.units.begin()); });
    add("the fort fell", kPart, [](Step& s) { s.scene.forts.clear(); });
    add("nothing changed again", kNothing, same);
    add("a tactic area shown", kPart, [](Step& s) { s.scene.tactic = FieldTactic(40); });
    add("its rim pulsed", kPart, [](Step& s) { s.scene.tactic.highlight = 200; });
    add("its unit turned and moved", kPart, [](Step& s) {
        s.scene.tactic.cosine = 0x5A82;
        s.scene.tactic.sine = 0x5A82;
        s.scene.tactic.centreX += 90;
    });
    add("the area hidden", kPart, [](Step& s) { s.scene.tactic = {}; });
    add("the revealing plan", kSome, [](Step& s) { s.scene.reveal = true; });
    add("the plan over", kSome, [](Step& s) { s.scene.reveal = false; });
    add("a new fog colour", kAll, [](Step& s) { s.fog = 0x00405060u; });
    add("a scroll of 8 pixels", kAll, same, {508, 400});
    add("nothing changed after the scroll", kNothing, same, {508, 400});
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        overlay.SetColours(s.fog, CVexorViewSprite::kTacticColour);
        overlay.Update(s.origin, s.scene);
        const bool drew = display.DrawFrame();
        switch (s.marks) {
        case kNothing:
            EXPECT_TRUE(overlay.LastMarked().empty());
            EXPECT_FALSE(drew) << "an idle frame presents nothing";
            break;
        case kPart:
            EXPECT_GT(MarkedArea(), 0);
            EXPECT_LT(MarkedArea(), ScreenArea() * 3 / 4);
            EXPECT_TRUE(drew);
            break;
        case kSome:
            EXPECT_GT(MarkedArea(), 0);
            EXPECT_TRUE(drew);
            break;
        case kAll:
            EXPECT_EQ(MarkedArea(), ScreenArea());
            EXPECT_TRUE(drew);
            break;
        }
        EXPECT_EQ(PixelsUnlikeAFreshComposition(), 0);
    }
}

// A light changed by a direct build between two updates is still shown: the
// next update compares with what it showed last, not with the table it finds.
TEST_F(OverlayFramesTest, LightsBuiltBetweenUpdatesAreComparedWithWhatWasShown) {
    overlay.Update({500, 400}, FieldScene());
    display.DrawFrame();
    SightScene moved = FieldScene();
    moved.units[0].x += 200;
    overlay.BuildLights(moved);
    overlay.Update({500, 400}, moved);
    EXPECT_GT(MarkedArea(), 0);
    display.DrawFrame();
    EXPECT_EQ(PixelsUnlikeAFreshComposition(), 0);
}

// Hidden and shown again, the overlay is marked whole; on an odd display the
// marks stay inside the drawn area.
TEST_F(OverlayFramesTest, AnOverlayShownAgainIsMarkedWhole) {
    overlay.Update({500, 400}, FieldScene());
    display.DrawFrame();
    overlay.SetEnabled(false);
    overlay.Update({500, 400}, FieldScene());
    EXPECT_TRUE(overlay.LastMarked().empty());
    display.DrawFrame();
    EXPECT_EQ(PixelsUnlikeAFreshComposition(), 0);
    overlay.SetEnabled(true);
    overlay.Update({500, 400}, FieldScene());
    EXPECT_EQ(MarkedArea(), ScreenArea());
    display.DrawFrame();
    EXPECT_EQ(PixelsUnlikeAFreshComposition(), 0);
}

class OddOverlayFramesTest : public OverlayFramesTest {
protected:
    OddOverlayFramesTest() : OverlayFramesTest(1023, 575) {}
};

TEST_F(OddOverlayFramesTest, MarksAtTheEdgeStayInsideTheDrawnArea) {
    ASSERT_EQ(overlay.DrawWidth(), 1023);
    SightScene scene = FieldScene();
    overlay.Update({500, 400}, scene);
    display.DrawFrame();
    // A light past the window's bottom right corner, moved.
    scene.units.push_back({4560, 3890, 300});
    overlay.Update({500, 400}, scene);
    ASSERT_FALSE(overlay.LastMarked().empty());
    for (const VxRect& r : overlay.LastMarked()) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, 1023);
        EXPECT_LE(r.y + r.h, 575);
    }
    EXPECT_TRUE(display.DrawFrame());
    EXPECT_EQ(PixelsUnlikeAFreshComposition(), 0);
}

}  // namespace
