#include "battle/screen/world/MiniMap.h"

#include <gtest/gtest.h>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "battle/screen/world/BattleCamera.h"
#include "battle/screen/world/GroundColours.h"
#include "battle/screen/world/MiniMapHost.h"
#include "graphics/resources/ImageSet.h"
#include <functional>

#include "graphics/Surface.h"
#include "tests/battle/MapKit.h"
#include "tests/graphics/SurfaceCompare.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/ResourceWriters.h"

namespace {

using battle::BtlMiniMap;
using battle::MiniMapObject;
using battle::MiniMapUnit;
using battle::Vec2;

TEST(MiniMapGeometry, TheCornersMapToTheShownPartOfThePicture) {
    battle::MapView view;
    BtlMiniMap map;
    map.SetView(&view);
    map.rect = {44, 29, 192, 192};
    struct Case {
        int32_t zoom;
        Vec2 point, mapPoint;
    } cases[] = {
        {0, {44, 29}, {304, 580}},
        {0, {44 + 192, 29 + 192}, {2812, 2233}},
        {0, {44 + 96, 29 + 96}, {304 + 1254, 580 + 826}},
        {0, {-500, 10}, {304, 580}},           // left of and above: on the edge
        {0, {5000, 29 + 192}, {2812, 2233}},   // right of: on the edge
        {1, {44, 29}, {304 * 1920 / 3072, 580 * 1680 / 2688}},
        {1, {44 + 192, 29 + 192}, {2812 * 1920 / 3072, 2233 * 1680 / 2688}},
    };
    for (const Case& c : cases) {
        map.SetZoom(c.zoom);
        EXPECT_EQ(map.ToMapPoint(c.point), c.mapPoint) << c.point.x << "," << c.point.y << " zoom " << c.zoom;
    }
    map.SetZoom(0);
    EXPECT_EQ(map.ToScreen({5, 7}), (Vec2{49, 36}));
    EXPECT_EQ(battle::MapPointToMiniMap(view, 0, {304, 580}), (Vec2{0, 0}));
    EXPECT_EQ(battle::MapPointToMiniMap(view, 0, {2812, 2233}), (Vec2{192, 192}));
    EXPECT_EQ(battle::MapPointToMiniMap(view, 1, {1920 / 2, 1680 / 2}), battle::MapPointToMiniMap(view, 0, {1536, 1344}));
    view.scrollOffset = {-100, -50};
    EXPECT_EQ(battle::ScreenToMiniMap(view, 0, {204, 530}), (Vec2{0, 0}));
}

TEST(MiniMapGeometry, TheRectangleTestHoldsOnAllFourEdges) {
    BtlMiniMap map;
    map.rect = {44, 29, 192, 192};
    struct Case {
        Vec2 p;
        int32_t inside;
    } cases[] = {
        {{44, 29}, 1},  {{236, 29}, 1},  {{44, 221}, 1}, {{236, 221}, 1}, {{140, 29}, 1}, {{44, 120}, 1},
        {{43, 100}, 0}, {{237, 100}, 0}, {{100, 28}, 0}, {{100, 222}, 0}, {{INT32_MIN, INT32_MAX}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(map.IsPointInRelativeRect(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(MiniMapIcons, CellsByKindTypeDurabilityAndColour) {
    struct Case {
        bool fort;
        int32_t type, durability, colour, cell;
    } cases[] = {
        {false, 0, 0, 0, 0},   {false, 0, 0, 1, 20},  {false, 0, 0, 2, 40},   // headquarters
        {true, 6, 10, 0, 100}, {true, 6, 10, 2, 140},                           // type 6 standing
        {true, 8, 1, 1, 160},  {true, 7, 5, 0, 180},  {true, 7, 5, 2, 220},
        {true, 3, 5, 1, 240},  {true, 0, 0, 0, 260},  {true, 5, -3, 1, 280},
        {true, 2, 0, 2, 300},                                                     // broken, nobody's
        {true, 6, 0, 0, 40},   {true, 8, 0, 1, 60},   {true, 9, 50, 2, 80},     // the default cell
        {true, 0, 5, 3, -1},   {false, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        MiniMapObject o;
        o.isFort = c.fort;
        o.fortType = c.type;
        o.durability = c.durability;
        o.colour = c.colour;
        EXPECT_EQ(battle::ObjectIconCellX(o), c.cell) << c.fort << " " << c.type << " " << c.durability << " " << c.colour;
    }
    EXPECT_EQ(battle::UnitDotCellX(0), 0);
    EXPECT_EQ(battle::UnitDotCellX(1), 16);
    EXPECT_EQ(battle::UnitDotCellX(2), 8);
    EXPECT_EQ(battle::UnitDotCellX(3), 24);
    EXPECT_EQ(battle::UnitDotCellX(4), -1);
}

TEST(MiniMapIcons, AStrikingDotPulsesWithTheBlinkCounter) {
    // Half way up: full brightness 64 + 32 while rising, none while falling.
    EXPECT_EQ(battle::StrikePulseTint(500, 1000, true), 0x40606060u);
    EXPECT_EQ(battle::StrikePulseTint(500, 1000, false), 0x40404040u);
    // At the ends: c = half - (m / 2)^2 = 250000 of 500000 rising.
    EXPECT_EQ(battle::StrikePulseTint(0, 1000, true), 0x40505050u);
    EXPECT_EQ(battle::StrikePulseTint(1000, 1000, false), 0x40505050u);
    // A zero maximum divides by one, never by zero: c = 1 - 9, (-256 + 64) mod 256 = 64.
    EXPECT_EQ(battle::StrikePulseTint(3, 0, true), 0x40404040u);
}

// The flat ground is the per-block fill it always was: on a map of varied terrain codes, for
// blocks of one, three and eight pixels and widths with and without padding columns, every
// pixel (padding included) equals one filled rectangle per block, clipped to the pitch.
TEST(FlatGround, EveryBlockIsOneFilledRectangleClippedToThePitch) {
    MapKit kit;
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) kit.SetCode(x, y, static_cast<uint8_t>((x / 3 + y / 5 * 7) % 32));
    battle::MemoryBattleResources resources;
    kit.Store(resources, 9);
    battle::MapView view;
    ASSERT_EQ(view.OpenMapView(0, nullptr, 9, resources), 1);
    struct Case {
        int32_t w, h, block;
    };
    for (const Case c : {Case{192, 192, 1}, Case{190, 77, 1}, Case{101, 53, 3}, Case{130, 90, 8}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " block " << c.block);
        const VxRect area{304, 580, 2508, 1653};
        CVexorSurface drawn, want;
        ASSERT_TRUE(drawn.Create(c.w, c.h, &zngl::GetDefaultAllocator()));
        ASSERT_TRUE(want.Create(c.w, c.h, &zngl::GetDefaultAllocator()));
        drawn.FillRect({0, 0, drawn.pitch, drawn.height}, 0xFF010203u, 0);
        want.FillRect({0, 0, want.pitch, want.height}, 0xFF010203u, 0);
        battle::DrawFlatGround(drawn, view, area, c.block);
        const battle::BattleTerrain& terrain = view.Terrain();
        for (int32_t y = 0; y < c.h; y += c.block)
            for (int32_t x = 0; x < c.w; x += c.block) {
                const Vec2 g = view.MapPointToGround(
                    0, {area.x + static_cast<int32_t>(int64_t{x} * area.w / c.w),
                        area.y + static_cast<int32_t>(int64_t{y} * area.h / c.h)});
                want.FillRect({x, y, c.block, c.block},
                              battle::FlatGroundColour(terrain.TerrainCode(g.x / 50, g.y / 50)), 0);
            }
        std::size_t codes = 0;
        std::vector<bool> seen(32, false);
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < drawn.pitch; ++x) {
                ASSERT_EQ(*drawn.PixelAt(x, y), *want.PixelAt(x, y)) << x << ", " << y;
                for (uint8_t k = 0; k < 32; ++k)
                    if (!seen[k] && *want.PixelAt(x, y) == battle::FlatGroundColour(k)) {
                        seen[k] = true;
                        ++codes;
                    }
            }
        EXPECT_GT(codes, 4u) << "the map shows several grounds";
    }
}

// Icon sheets: every cell of the object icons and dots a colour of its own.
constexpr uint32_t kPicture = 0xFF102030u;
uint32_t ObjectCellColour(int32_t cell) { return 0xFF000000u | static_cast<uint32_t>(cell / 20 + 1) * 0x0A0000u; }
uint32_t DotCellColour(int32_t cell) { return 0xFF000000u | static_cast<uint32_t>(cell / 8 + 1) * 0x000A00u; }
constexpr uint32_t kCornerColour = 0xFF0000F0u;

class FixedWorld final : public battle::IMiniMapWorld {
public:
    void Collect(std::vector<MiniMapObject>& o, std::vector<MiniMapUnit>& u) const override {
        o = objects;
        u = units;
    }
    std::vector<MiniMapObject> objects;
    std::vector<MiniMapUnit> units;
};

// A map-picture point that lands on mini-map point m at zoom 0.
Vec2 MapPointOf(Vec2 m) { return {304 + (m.x * 2508 + 191) / 192, 580 + (m.y * 1653 + 191) / 192}; }

class CameraHost final : public battle::ICameraHost {
public:
    std::array<int32_t, 2> ScreenSize() const override { return {1024, 576}; }
    int32_t MapWidth(int32_t v) const override { return v ? 1920 : 3072; }
    int32_t MapHeight(int32_t v) const override { return v ? 1680 : 2688; }
    bool UnitMapPoint(int32_t, int32_t, Vec2&) const override { return false; }
    Vec2 MapPointToWorld(int32_t, Vec2 p) const override { return p; }
    bool IsInputBlocked() const override { return false; }
    bool HasKeyboardFocus() const override { return false; }
    bool IsKeyDown(uint32_t) const override { return false; }
    int32_t FrameDelta() const override { return 16; }
    int32_t ScrollSpeed() const override { return 1; }
};

class MiniMapDrawTest : public WidgetHarness {
protected:
    static constexpr int32_t kMapCode = 9;

    MiniMapDrawTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr) {
        restools::Image icons(320, 20), dots(32, 5), corners(36, 36, kCornerColour);
        for (uint32_t x = 0; x < 320; ++x)
            for (uint32_t y = 0; y < 20; ++y) icons.At(x, y) = ObjectCellColour(static_cast<int32_t>(x));
        for (uint32_t x = 0; x < 32; ++x)
            for (uint32_t y = 0; y < 5; ++y) dots.At(x, y) = DotCellColour(static_cast<int32_t>(x));
        images.AddSet(901, battle::kMiniMapObjectIcons, {icons});
        images.AddSet(902, battle::kMiniMapUnitDots, {dots});
        images.AddSet(903, battle::kMiniMapCornerMarks, {corners});
        EXPECT_TRUE(images.Start());
        for (int32_t set : {901, 902, 903}) EXPECT_EQ(LoadImageSet(set), 1);
        display_.SetTopView(&root);
        kit.Store(resources, kMapCode);
        EXPECT_EQ(view.OpenMapView(0, nullptr, kMapCode, resources), 1);
        view.SetMapViewSize(kW, kH);
        const restools::Image picture(192, 192, kPicture);
        resources.data[battle::GetMiniMapPictureId(kMapCode)] =
            restools::BuildTextureContainer(std::span<const restools::Image>(&picture, 1));
        camera.SetHost(&cameraHost);
        camera.Reset();
        camera.SetPosition({1536, 1344});
    }
    ~MiniMapDrawTest() override {
        host.Destroy();
        for (int32_t set : {903, 902, 901}) ReleaseImageSet(set);
        display_.SetTopView(nullptr);
    }
    bool CreateHost(bool quick, VxPoint at = {700, 200}) {
        host.Map().SetView(&view);
        host.Map().SetCamera(&camera);
        return host.Create(&root, at, 100, &zngl::GetDefaultAllocator(), kMapCode, quick, &resources);
    }
    static bool Near(uint32_t a, uint32_t b) { return ColourNear(a, b, 24); }
    uint32_t MiniPixel(int32_t x, int32_t y) { return *host.Map().display.PixelAt(x, y); }

    CView root;
    WidgetImageFolder images;
    MapKit kit;
    battle::MemoryBattleResources resources;
    battle::MapView view;
    CameraHost cameraHost;
    battle::BattleCamera camera;
    battle::CMiniMapHostView host;
    FixedWorld world;
};

TEST_F(MiniMapDrawTest, ObjectsAndUnitsAreDrawnAtTheirCellsAndClampedToTheEdge) {
    ASSERT_TRUE(CreateHost(true));
    EXPECT_FALSE(host.Map().pictureStandIn);
    MiniMapObject hq;
    hq.colour = 1;
    hq.screenPoint = MapPointOf({100, 100});
    MiniMapObject fort;
    fort.isFort = true;
    fort.fortType = 3;
    fort.durability = 0;
    fort.colour = 2;
    fort.screenPoint = {-90000, -90000};  // far off the map: on the top-left edge
    MiniMapUnit unit;
    unit.colour = 3;
    unit.screenPoint = MapPointOf({50, 60});
    world.objects = {hq, fort};
    world.units = {unit};
    host.DrawFrame(world, 0);
    // The headquarters' hot spot (10, 14) lies on its point.
    EXPECT_TRUE(Near(MiniPixel(100 - 10, 100 - 14), ObjectCellColour(20)));
    EXPECT_TRUE(Near(MiniPixel(100 + 9, 100 + 5), ObjectCellColour(20)));
    EXPECT_TRUE(Near(MiniPixel(100 - 11, 100), kPicture));
    // The broken fort of nobody's side at x 300, hot spot (11, 15) at (0, 0).
    EXPECT_TRUE(Near(MiniPixel(0, 0), ObjectCellColour(300)));
    EXPECT_TRUE(Near(MiniPixel(8, 4), ObjectCellColour(300)));
    // The dot: 5 x 5 around its point, colour 3's cell at x 24.
    EXPECT_TRUE(Near(MiniPixel(50 - 2, 60 - 2), DotCellColour(24)));
    EXPECT_TRUE(Near(MiniPixel(50 + 2, 60 + 2), DotCellColour(24)));
    EXPECT_TRUE(Near(MiniPixel(50 + 3, 60), kPicture));
    // A quick battle has no corner marks.
    int32_t cornerPixels = 0;
    for (int32_t y = 0; y < 192; ++y)
        for (int32_t x = 0; x < 192; ++x) cornerPixels += Near(MiniPixel(x, y), kCornerColour);
    EXPECT_EQ(cornerPixels, 0);
}

TEST_F(MiniMapDrawTest, TheCornerMarksFrameTheMainView) {
    ASSERT_TRUE(CreateHost(false));
    struct Case {
        int32_t zoom;
        Vec2 centre;
    } cases[] = {{0, {1536, 1344}}, {0, {900, 1900}}, {1, {960, 840}}};
    for (const Case& c : cases) {
        view.SetMapZoom(view.centre, c.zoom);
        view.ScrollMapView(c.centre);
        host.DrawFrame(world, c.zoom);
        // The view's corners on the mini map, as a map point of the corner would be drawn.
        const Vec2 corner{-view.scrollOffset.x, -view.scrollOffset.y};
        const Vec2 a = battle::MapPointToMiniMap(view, c.zoom, corner);
        const Vec2 b = battle::MapPointToMiniMap(view, c.zoom, {corner.x + kW, corner.y + kH});
        ASSERT_GT(b.x - a.x, 30);  // a frame, not the whole mini map
        ASSERT_LT(b.x - a.x, 150);
        for (Vec2 mark : {Vec2{a.x, a.y}, Vec2{b.x - 11, a.y}, Vec2{a.x, b.y - 11}, Vec2{b.x - 11, b.y - 11}}) {
            EXPECT_TRUE(Near(MiniPixel(mark.x, mark.y), kCornerColour)) << mark.x << "," << mark.y << " zoom " << c.zoom;
            EXPECT_TRUE(Near(MiniPixel(mark.x + 11, mark.y + 11), kCornerColour));
        }
        EXPECT_FALSE(Near(MiniPixel((a.x + b.x) / 2, (a.y + b.y) / 2), kCornerColour));
    }
    // A view at the picture's corner keeps its marks on the mini map.
    view.SetMapZoom(view.centre, 0);
    view.ScrollMapView({0, 0});
    host.DrawFrame(world, 0);
    EXPECT_TRUE(Near(MiniPixel(0, 0), kCornerColour));
}

TEST_F(MiniMapDrawTest, MissingPicturesAndIconsGiveStandIns) {
    resources.data.erase(battle::GetMiniMapPictureId(kMapCode));
    for (int32_t set : {903, 902, 901}) ReleaseImageSet(set);
    ASSERT_TRUE(CreateHost(false));
    EXPECT_TRUE(host.Map().pictureStandIn);
    // The flat ground of the kit's terrain code 4.
    EXPECT_EQ(*host.Map().picture.PixelAt(96, 96), battle::FlatGroundColour(4));
    MiniMapObject hq;
    hq.colour = 0;
    hq.screenPoint = MapPointOf({100, 100});
    world.objects = {hq};
    host.DrawFrame(world, 0);
    EXPECT_NE(MiniPixel(100, 100), battle::FlatGroundColour(4));  // a plain mark that still shows
    for (int32_t set : {901, 902, 903}) LoadImageSet(set);
}

// The mini map is drawn again only when what it shows changes: an unchanged frame leaves its
// surface as it was (its place is not redrawn), and after each change (a unit moved or tinted,
// an object taken, a unit gone, the view scrolled or zoomed, the frame setting) the surface
// holds what a mini map drawing that world afresh holds.
TEST_F(MiniMapDrawTest, AFrameThatShowsNothingNewLeavesThePictureAsDrawn) {
    ASSERT_TRUE(CreateHost(false));
    MiniMapObject hq;
    hq.colour = 1;
    hq.screenPoint = MapPointOf({100, 100});
    MiniMapUnit a, b;
    a.slot = 2;
    a.colour = 0;
    a.screenPoint = MapPointOf({50, 60});
    b.slot = 20;
    b.colour = 3;
    b.screenPoint = MapPointOf({140, 40});
    world.objects = {hq};
    world.units = {a, b};
    view.ScrollMapView({1536, 1344});
    host.DrawFrame(world, 0);
    CVexorSurface& shown = host.Map().display;
    // The surface counts as shown; a redraw writes it (and so marks it changed again).
    const auto drawnAgain = [&] {
        shown.flags = static_cast<uint16_t>(shown.flags | kSurfaceShown);
        host.DrawFrame(world, view.zoom);
        return (shown.flags & kSurfaceShown) == 0;
    };
    // The same world drawn by a mini map of its own.
    const auto expectFresh = [&] {
        battle::BtlMiniMap fresh;
        fresh.SetView(&view);
        fresh.SetCamera(&camera);
        ASSERT_EQ(fresh.Create(kMapCode, 100, &root, &zngl::GetDefaultAllocator(), 1, 0, 0, &resources), 1);
        fresh.SetZoom(host.Map().Zoom());
        fresh.showViewFrame = host.Map().showViewFrame;
        fresh.Draw(world);
        ExpectSamePixels(shown, fresh.display, 192, 192, "fresh");
    };
    EXPECT_FALSE(drawnAgain()) << "nothing changed";
    EXPECT_FALSE(drawnAgain()) << "nothing changed again";
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a unit moved", [&] { world.units[0].screenPoint = MapPointOf({54, 62}); }},
        {"a unit's tint pulsed", [&] { world.units[1].tint = 0x40406060u; }},
        {"the headquarters taken", [&] { world.objects[0].colour = 0; }},
        {"a unit gone", [&] { world.units.pop_back(); }},
        {"the view scrolled", [&] { view.ScrollMapView({1200, 1500}); }},
        {"the view zoomed", [&] { view.SetMapZoom(view.centre, 1); }},
        {"the view's frame left out", [&] { host.Map().showViewFrame = 0; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(drawnAgain());
        expectFresh();
        EXPECT_FALSE(drawnAgain()) << "and unchanged after";
    }
}

TEST_F(MiniMapDrawTest, APressJumpsTheCameraAndADragFollowsUntilTheRelease) {
    ASSERT_TRUE(CreateHost(false));
    Step();
    const Vec2 first{700 + 44 + 96, 200 + 29 + 96};
    InjectIn(0, MouseEvent(platform::EventType::MouseMove, first.x, first.y));
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, first.x, first.y));
    Step();
    camera.Update(16);
    EXPECT_EQ(camera.position, host.Map().ToMapPoint(first));
    EXPECT_EQ(host.Map().tracking, 1);

    // The drag leaves the picture: the camera follows to its edge.
    MoveIn(0, 700 + 44 + 40, 200 + 29 + 300);
    Step();
    camera.Update(16);
    EXPECT_EQ(camera.position, host.Map().ToMapPoint({700 + 44 + 40, 200 + 29 + 192}));
    InjectIn(0, MouseEvent(platform::EventType::MouseUp, 700 + 44 + 40, 200 + 29 + 300));
    Step();
    EXPECT_EQ(host.Map().tracking, 0);
    const Vec2 kept = camera.position;
    MoveIn(0, first.x, first.y);
    Step();
    camera.Update(16);
    EXPECT_EQ(camera.position, kept);

    // A press on the view's frame beside the picture jumps nowhere.
    ClickIn(0, 700 + 10, 200 + 10);
    Step();
    camera.Update(16);
    EXPECT_EQ(camera.position, kept);
    EXPECT_EQ(host.Map().tracking, 0);
}

}  // namespace
