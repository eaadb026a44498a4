#include "battle/screen/world/MapPictures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "battle/screen/world/GroundColours.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/kernels/Widen565.h"
#include "tests/battle/MapKit.h"

namespace {

using battle::BattleMapPictures;

::testing::AssertionResult PictureRectIs(const VxRect& a, const VxRect& b) {
    if (a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.x << "," << a.y << " " << a.w << "x" << a.h;
}

TEST(MapPictureIds, ByMapCode) {
    struct Case {
        int32_t code;
        battle::MapPictureIds ids;
    } cases[] = {
        {0, {749, 839, 794}}, {14, {531, 851, 806}}, {44, {776, 866, 821}},
        {45, {54, 60, 57}},   {49, {605, 621, 607}}, {-1, {0, 0, 0}},
        // City maps: the base and depth pictures of the city's layout (city 0: layout 2, city 39: 19).
        {50, {1166, 1186, 0}}, {89, {1183, 1203, 0}},
    };
    for (const Case& c : cases) {
        const battle::MapPictureIds ids = battle::GetMapPictureIds(c.code);
        EXPECT_EQ(ids.base, c.ids.base) << c.code;
        EXPECT_EQ(ids.depth, c.ids.depth) << c.code;
        EXPECT_EQ(ids.overlay, c.ids.overlay) << c.code;
    }
}

// The base picture's RGB565 value at a pixel: four colour bands by column.
uint16_t BaseValue(int32_t x, int32_t) {
    constexpr uint16_t kBands[4] = {0xF800, 0x07E0, 0x001F, 0x8410};
    return kBands[(x / 768) & 3];
}
uint32_t DepthValue(int32_t x, int32_t y) { return static_cast<uint32_t>(x * 7 + y * 3000); }
uint32_t OverlayValue(int32_t x, int32_t y) { return 0x80000000u | static_cast<uint32_t>(x << 8 | (y & 0xFF)); }

class MapPicturesTest : public ::testing::Test {
protected:
    static constexpr int32_t kMapCode = 9;
    MapPicturesTest() : display(1024, 576, &zngl::GetDefaultAllocator()), scope(&display) {}
    void SetUp() override {
        kit.Store(resources, kMapCode);
        ASSERT_EQ(view.OpenMapView(0, nullptr, kMapCode, resources), 1);
        view.SetMapViewSize(1024, 576);
        for (const auto& [id, bytes] : Pictures()) resources.data[id] = bytes;
    }
    // The base picture's 3072 x 2688 words given by word(x, y), little-endian.
    template <class Word>
    void FillBasePicture(Word word) {
        std::vector<uint8_t>& base = resources.data[battle::GetMapPictureIds(kMapCode).base];
        for (int32_t y = 0; y < 2688; ++y)
            for (int32_t x = 0; x < 3072; ++x) {
                const uint16_t v = word(x, y);
                base[(static_cast<std::size_t>(y) * 3072 + static_cast<std::size_t>(x)) * 2] = static_cast<uint8_t>(v);
                base[(static_cast<std::size_t>(y) * 3072 + static_cast<std::size_t>(x)) * 2 + 1] = static_cast<uint8_t>(v >> 8);
            }
    }
    // The three pictures, made once for the suite.
    static const std::map<int32_t, std::vector<uint8_t>>& Pictures() {
        static const std::map<int32_t, std::vector<uint8_t>> pictures = [] {
            std::map<int32_t, std::vector<uint8_t>> out;
            const battle::MapPictureIds ids = battle::GetMapPictureIds(kMapCode);
            std::vector<uint8_t>& base = out[ids.base];
            base.resize(std::size_t{3072} * 2688 * 2);
            for (std::size_t y = 0; y < 2688; ++y)
                for (std::size_t x = 0; x < 3072; ++x) {
                    const uint16_t v = BaseValue(static_cast<int32_t>(x), static_cast<int32_t>(y));
                    base[(y * 3072 + x) * 2] = static_cast<uint8_t>(v);
                    base[(y * 3072 + x) * 2 + 1] = static_cast<uint8_t>(v >> 8);
                }
            for (auto [id, value] : {std::pair{ids.depth, &DepthValue}, std::pair{ids.overlay, &OverlayValue}}) {
                std::vector<uint8_t>& bytes = out[id];
                bytes.resize(std::size_t{1536} * 1344 * 4);
                for (std::size_t y = 0; y < 1344; ++y)
                    for (std::size_t x = 0; x < 1536; ++x)
                        battle::StoreI32(&bytes[(y * 1536 + x) * 4],
                                         static_cast<int32_t>(value(static_cast<int32_t>(x), static_cast<int32_t>(y))));
            }
            return out;
        }();
        return pictures;
    }

    CVexorDisplayManager display;
    DisplayScope scope;
    MapKit kit;
    battle::MemoryBattleResources resources;
    battle::MapView view;
    BattleMapPictures pictures;
};

TEST_F(MapPicturesTest, TheBasePictureIsWidenedAndBothLayersHoldDepthAndOverlay) {
    ASSERT_EQ(pictures.Open(view, &zngl::GetDefaultAllocator(), &resources), 1);
    EXPECT_FALSE(pictures.BaseStandIn());
    EXPECT_FALSE(pictures.DepthMissing());
    EXPECT_FALSE(pictures.OverlayMissing());
    CVexorSurface& near = pictures.Terrain(0);
    EXPECT_EQ(*near.PixelAt(10, 10), 0xFFFF0000u);
    EXPECT_EQ(*near.PixelAt(800, 2000), 0xFF00FF00u);
    EXPECT_EQ(*near.PixelAt(1600, 5), 0xFF0000FFu);
    // 16 of 31 and 32 of 63, truncated.
    EXPECT_EQ(*near.PixelAt(3000, 2687), 0xFF000000u | (16 * 255 / 31) << 16 | (32 * 255 / 63) << 8 | (16 * 255 / 31));
    // The reduced layer is the picture scaled: a band's inside keeps its colour.
    EXPECT_EQ(*pictures.Terrain(1).PixelAt(200, 900), 0xFFFF0000u);
    EXPECT_EQ(*pictures.Terrain(1).PixelAt(700, 900), 0xFF00FF00u);
    // Depth and overlay nearest-neighbour: 2 to 1 near, 1.25 to 1 far.
    near.SettleDepth();
    EXPECT_EQ(near.depthPlane[std::size_t{1001} * near.pitch + 2001], DepthValue(1000, 500));
    CVexorSurface& far = pictures.Terrain(1);
    far.SettleDepth();
    EXPECT_EQ(far.depthPlane[std::size_t{1000} * far.pitch + 1000], DepthValue(1000 * 1536 / 1920, 1000 * 1344 / 1680));
    EXPECT_EQ(*pictures.Overlay(0).PixelAt(3071, 2687), OverlayValue(1535, 1343));
    EXPECT_EQ(*pictures.Overlay(1).PixelAt(7, 9), OverlayValue(7 * 1536 / 1920, 9 * 1344 / 1680));
}

TEST_F(MapPicturesTest, EveryPixelOfTheNearLayerIsItsBaseWordWidened) {
    // A base picture whose every word differs from its neighbours'.
    const auto word = [](int32_t x, int32_t y) { return static_cast<uint16_t>(x * 7 + y * 13 + (x >> 5) * 1000); };
    FillBasePicture(word);
    ASSERT_EQ(pictures.Open(view, &zngl::GetDefaultAllocator(), &resources), 1);
    EXPECT_FALSE(pictures.BaseStandIn());
    const CVexorSurface& near = pictures.Terrain(0);
    int64_t wrong = 0;
    for (int32_t y = 0; y < near.height; ++y)
        for (int32_t x = 0; x < near.width; ++x) wrong += *near.PixelAt(x, y) != kernels::Widen565(word(x, y));
    EXPECT_EQ(wrong, 0);
}

// The pixels of the far layer that differ from the near layer scaled whole by
// one bilinear blit.
int64_t FarPixelsUnlikeTheNearLayerScaled(BattleMapPictures& pictures) {
    CVexorSurface& near = pictures.Terrain(0);
    const CVexorSurface& far = pictures.Terrain(1);
    CVexorSurface scaled;
    if (!scaled.Create(far.width, far.height, &zngl::GetDefaultAllocator())) return -1;
    scaled.Blit(&near, {0, 0, far.width, far.height}, {0, 0, near.width, near.height}, 255, kNeutralColour,
                ScaleMode::Bilinear, BlitOp::Copy);
    int64_t wrong = 0;
    for (int32_t y = 0; y < far.height; ++y)
        for (int32_t x = 0; x < far.width; ++x) wrong += *far.PixelAt(x, y) != *scaled.PixelAt(x, y);
    return wrong;
}

TEST_F(MapPicturesTest, TheFarLayerIsTheNearLayerScaledWhole) {
    // A base picture whose every row and column differs from its neighbours',
    // so that a far row made from other near rows, or with other weights, shows.
    const auto word = [](int32_t x, int32_t y) {
        return static_cast<uint16_t>((x * 2654435761u + y * 40503u) >> 7 ^ static_cast<uint32_t>(y * 977));
    };
    FillBasePicture(word);
    ASSERT_EQ(pictures.Open(view, &zngl::GetDefaultAllocator(), &resources), 1);
    EXPECT_FALSE(pictures.BaseStandIn());
    EXPECT_EQ(FarPixelsUnlikeTheNearLayerScaled(pictures), 0);
    // Opened again over the last battle's layers: every row made afresh.
    ASSERT_EQ(pictures.Open(view, &zngl::GetDefaultAllocator(), &resources), 1);
    EXPECT_EQ(FarPixelsUnlikeTheNearLayerScaled(pictures), 0);
    // The plain ground that stands in for a missing picture is scaled the same way.
    resources.data.erase(battle::GetMapPictureIds(kMapCode).base);
    ASSERT_EQ(pictures.Open(view, &zngl::GetDefaultAllocator(), &resources), 1);
    EXPECT_TRUE(pictures.BaseStandIn());
    EXPECT_EQ(FarPixelsUnlikeTheNearLayerScaled(pictures), 0);
}

TEST_F(MapPicturesTest, EveryWordOfEveryRowIsItsNearestSourceWord) {
    ASSERT_EQ(pictures.Open(view, &zngl::GetDefaultAllocator(), &resources), 1);
    // Every row, whole (every column of both ratios, the last included): each
    // layer's depth and overlay word x of row y is the source word
    // (x x 1536 / width, y x 1344 / height).
    for (int32_t z = 0; z < 2; ++z) {
        CVexorSurface& ground = pictures.Terrain(z);
        CVexorSurface& overlay = pictures.Overlay(z);
        ground.SettleDepth();
        int64_t wrongDepth = 0, wrongOverlay = 0;
        std::vector<int32_t> rows;
        for (int32_t y = 0; y < ground.height; ++y) rows.push_back(y);
        for (const int32_t y : rows) {
            const int32_t sy = y * 1344 / ground.height;
            for (int32_t x = 0; x < ground.width; ++x) {
                const int32_t sx = x * 1536 / ground.width;
                wrongDepth += ground.depthPlane[static_cast<std::size_t>(y) * ground.pitch + x] != DepthValue(sx, sy);
                wrongOverlay += *overlay.PixelAt(x, y) != OverlayValue(sx, sy);
            }
        }
        EXPECT_EQ(wrongDepth, 0) << "layer " << z;
        EXPECT_EQ(wrongOverlay, 0) << "layer " << z;
    }
}

TEST_F(MapPicturesTest, TheSpritesFollowTheScrollAndTheZoom) {
    view.ScrollMapView({1536, 1344});
    ASSERT_EQ(pictures.Open(view, &zngl::GetDefaultAllocator(), &resources), 1);
    EXPECT_NE(pictures.TerrainSprite().Screen(), nullptr);
    EXPECT_EQ(pictures.TerrainSprite().Surface(), &pictures.Terrain(0));
    EXPECT_TRUE(PictureRectIs(pictures.TerrainSprite().CoveredRect(), {view.scrollOffset.x, view.scrollOffset.y, 3072, 2688}));
    view.ScrollMapView({2000, 700});
    pictures.Scroll(view);
    EXPECT_EQ(pictures.TerrainSprite().CoveredRect().x, -(2000 - 512));
    EXPECT_EQ(pictures.OverlaySprite().CoveredRect().y, -(700 - 288));

    view.SetMapZoom({2000, 700}, 1);
    pictures.SetZoom(view);
    EXPECT_EQ(pictures.Zoom(), 1);
    EXPECT_EQ(pictures.TerrainSprite().Surface(), &pictures.Terrain(1));
    EXPECT_EQ(pictures.OverlaySprite().Surface(), &pictures.Overlay(1));
    EXPECT_TRUE(PictureRectIs(pictures.TerrainSprite().CoveredRect(), {view.scrollOffset.x, view.scrollOffset.y, 1920, 1680}));

    pictures.Close();
    EXPECT_FALSE(pictures.IsOpen());
    EXPECT_EQ(pictures.TerrainSprite().Screen(), nullptr);
    EXPECT_EQ(pictures.Terrain(0).pixels, nullptr);
    EXPECT_EQ(pictures.Overlay(1).pixels, nullptr);
}

TEST_F(MapPicturesTest, MissingPicturesGivePlainGroundAndEmptyPlanes) {
    const battle::MapPictureIds ids = battle::GetMapPictureIds(kMapCode);
    resources.data.erase(ids.base);
    resources.data[ids.depth].resize(100);  // cut short
    resources.data.erase(ids.overlay);
    kit.SetCode(128, 128, 8);
    ASSERT_EQ(pictures.Open(view, &zngl::GetDefaultAllocator(), &resources), 1);
    EXPECT_TRUE(pictures.BaseStandIn());
    EXPECT_TRUE(pictures.DepthMissing());
    EXPECT_TRUE(pictures.OverlayMissing());
    EXPECT_EQ(*pictures.Terrain(0).PixelAt(1500, 1300), battle::FlatGroundColour(4));
    EXPECT_EQ(*pictures.Overlay(0).PixelAt(1500, 1300), 0u);
    // Without a depth picture nothing hides a figure: both planes hold the farthest depth.
    for (int32_t z = 0; z < 2; ++z) {
        CVexorSurface& t = pictures.Terrain(z);
        t.SettleDepth();
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{700, 900}, std::pair{1900, 1600}})
            EXPECT_EQ(t.depthPlane[static_cast<std::size_t>(y) * t.pitch + static_cast<std::size_t>(x)] & 0x00FFFFFFu,
                      0x00FFFFFFu)
                << z << " " << x << "," << y;
    }

    battle::MapView city;
    EXPECT_EQ(pictures.Open(city, &zngl::GetDefaultAllocator(), &resources), 0);  // no map open
    EXPECT_FALSE(pictures.IsOpen());
    EXPECT_EQ(pictures.Open(view, nullptr, &resources), 0);
}

}  // namespace

namespace {

// The overlay layer's sprite passes over the tiles without alpha: over a
// patterned ground it draws every pixel as the plain blending sprite of the
// same layer does, wherever the layer stands and whatever the clip, and on a
// layer whose size is not a whole number of tiles. Inked pixels lie at tile
// corners and edges, one in the last partial tile, and in a band across.
TEST(OverlayLayerSprite, DrawsWhatThePlainBlendDraws) {
    zngl::IMemoryAllocator* alloc = &zngl::GetDefaultAllocator();
    constexpr int32_t kW = 211, kH = 150, kScreenW = 160, kScreenH = 120;
    CVexorSurface layer;
    ASSERT_TRUE(layer.Create(kW, kH, alloc));
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < layer.pitch; ++x) *layer.PixelAt(x, y) = static_cast<uint32_t>(x * 131 + y * 17) & 0x00FFFFFFu;
    const VxPoint inked[] = {{0, 0}, {31, 31}, {32, 0}, {63, 95}, {95, 64}, {210, 149}, {200, 130}, {128, 33}};
    uint32_t alpha = 0x10;
    for (const VxPoint& p : inked) *layer.PixelAt(p.x, p.y) |= (alpha += 0x1F) << 24;
    for (int32_t x = 40; x < 170; ++x) *layer.PixelAt(x, 70) |= 0xFF000000u;  // a band of opaque tops
    for (int32_t x = 10; x < 30; ++x) *layer.PixelAt(x, 100 + x % 3) |= 0x80000000u;
    battle::OverlayLayerSprite tiled;
    CVexorSprite plain;
    ASSERT_TRUE(tiled.Create(&layer, 40, nullptr, kSpriteOpAlphaBlend));
    ASSERT_TRUE(plain.Create(&layer, 40, nullptr, kSpriteOpAlphaBlend));
    CVexorSurface a, b;
    ASSERT_TRUE(a.Create(kScreenW, kScreenH, alloc));
    ASSERT_TRUE(b.Create(kScreenW, kScreenH, alloc));
    struct Case {
        VxPoint at;
        VxRect clip;
    } cases[] = {
        {{0, 0}, {0, 0, kScreenW, kScreenH}},    {{-40, -50}, {0, 0, kScreenW, kScreenH}},
        {{-51, -29}, {3, 5, 97, 61}},            {{-60, -40}, {0, 0, kScreenW, kScreenH}},
        {{25, 13}, {0, 0, kScreenW, kScreenH}},  {{-33, -64}, {31, 32, 33, 1}},
        {{-100, -100}, {0, 0, kScreenW, kScreenH}},
    };
    int32_t inkedPixelsSeen = 0;
    for (const Case& c : cases) {
        for (CVexorSurface* s : {&a, &b})
            for (int32_t y = 0; y < kScreenH; ++y)
                for (int32_t x = 0; x < s->pitch; ++x) *s->PixelAt(x, y) = 0xFF000000u | static_cast<uint32_t>(x * 0x10203 + y * 0x30201);
        tiled.SetDestRect({c.at.x, c.at.y, kW, kH});
        plain.SetDestRect({c.at.x, c.at.y, kW, kH});
        tiled.Draw(a, c.clip, {0, 0});
        plain.Draw(b, c.clip, {0, 0});
        int32_t differ = 0;
        for (int32_t y = 0; y < kScreenH; ++y)
            for (int32_t x = 0; x < kScreenW; ++x) {
                differ += *a.PixelAt(x, y) != *b.PixelAt(x, y);
                inkedPixelsSeen += *b.PixelAt(x, y) != (0xFF000000u | static_cast<uint32_t>(x * 0x10203 + y * 0x30201));
            }
        EXPECT_EQ(differ, 0) << "layer at " << c.at.x << "," << c.at.y;
    }
    EXPECT_GT(inkedPixelsSeen, 200);  // the blends did change the ground
    // The whole layer once: of its 7 x 5 tiles only those where alpha was put are drawn.
    CVexorSurface whole;
    ASSERT_TRUE(whole.Create(kW, kH, alloc));
    tiled.SetDestRect({0, 0, kW, kH});
    tiled.Draw(whole, {0, 0, kW, kH}, {0, 0});
    std::set<std::pair<int32_t, int32_t>> tiles;
    for (const VxPoint& p : inked) tiles.insert({p.x / 32, p.y / 32});
    for (int32_t x = 40; x < 170; ++x) tiles.insert({x / 32, 70 / 32});
    for (int32_t x = 10; x < 30; ++x) tiles.insert({x / 32, (100 + x % 3) / 32});
    EXPECT_EQ(tiled.TilesSeen(), 35);
    EXPECT_EQ(tiled.TilesDrawn(), static_cast<int32_t>(tiles.size()));
}

}  // namespace
