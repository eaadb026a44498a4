/*
 * Checks how a battle map view loads its resource tables and answers from them: projected points,
 * ground heights, terrain codes, scrolling and zoom. The fixture's kit describes a synthetic map,
 * Open() writes it into an in-memory resource store and opens the view on it, and the expected
 * numbers are worked out by hand or by a plain formula. Changes to the kit therefore have to come
 * before Open(), while tests that need a damaged or smaller file replace the stored bytes
 * afterwards and call OpenMapView themselves. Later tests follow one view through closing, refusal
 * and reopening, where it matters which tables it still holds.
 */
#include "battle/field/MapView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "tests/battle/MapKit.h"
#include "engine/InputStream.h"

namespace {

using battle::Vec2;

constexpr int32_t kMap = 9;  // layout 1

class MapViewFixture : public ::testing::Test {
protected:
    // Stores the kit's files afresh on each call, so a resource replaced by hand is overwritten;
    // tests that replace one call OpenMapView directly. OpenMapView returns 1 on success and 0 on
    // refusal.
    bool Open(int32_t code = kMap) {
        kit.Store(resources, code);
        return view.OpenMapView(0, nullptr, code, resources) == 1;
    }
    MapKit kit;
    battle::MemoryBattleResources resources;
    battle::MapView view;
};

// Pins the arithmetic from map code to resource ids. Layout 27 lies 26 above layout 1 in each id
// (991 to 1017, 964 to 990), though the codes 9 and 43 are 34 apart. City maps move by kind and
// not by city: codes 54 and 89 are 35 apart, but their ids differ by 19. A city has one projection
// id for its three layers and 0 for the look-up.
TEST(MapResources, IdsByMapCode) {
    struct Case {
        int32_t code;
        battle::MapResourceIds ids;
    } cases[] = {
        {9, {{991, 1018, 1045}, 964, 721, 1117}},   // layout 1
        {43, {{1017, 1044, 1071}, 990, 747, 1143}},  // layout 27
        {14, {{533, 534, 532}, 536, 535, 530}},
        {45, {{72, 75, 78}, 69, 51, 84}},
        {49, {{609, 611, 613}, 615, 619, 617}},
        {54, {{1245, 1245, 1245}, 1225, 0, 1144}},   // city 4, kind 0
        {89, {{1264, 1264, 1264}, 1244, 0, 1163}},   // city 39, kind 19
    };
    for (const Case& c : cases) {
        battle::MapResourceIds ids;
        ASSERT_TRUE(battle::GetMapResourceIds(c.code, ids));
        for (int l = 0; l < 3; ++l) EXPECT_EQ(ids.projection[l], c.ids.projection[l]) << c.code;
        EXPECT_EQ(ids.heights, c.ids.heights) << c.code;
        EXPECT_EQ(ids.lookup, c.ids.lookup) << c.code;
        EXPECT_EQ(ids.attributes, c.ids.attributes) << c.code;
    }
    battle::MapResourceIds ids;
    EXPECT_FALSE(battle::GetMapResourceIds(-1, ids));
}

// Ground runs from 0 to 12800 in cells of 50 units, so 256 cells need 257 vertices and 12800 falls
// exactly on vertex 256. There is no cell 256 to interpolate in, so the far edge must still come
// out as the last vertex's own entry.
TEST_F(MapViewFixture, ProjectsTheEdgeThroughTheLastVertex) {
    ASSERT_TRUE(Open());
    EXPECT_EQ(view.mapCode, kMap);
    struct Case {
        int32_t layer, x, y;
        Vec2 expected;
    } cases[] = {
        {0, 12800, 12800, {3072, 2624}},
        {0, 99999, -7, {3072, 64}},  // clamped to the ground
        {2, 12800, 0, {3072, 16}},
        {1, 0, 12800, {0, 2600}},
    };
    for (const Case& c : cases) EXPECT_EQ(view.PlaceBattleMapPoint(0, c.layer, c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(view.GetProjectionEntry(900, -3, 0, 0), (Vec2{3072, 64})) << "entries clamp to vertex 256 and 0";
    // At zoom 1 the entry is scaled by the ratio of the two extents: 2624 * 1680 / 2688 = 1640.
    EXPECT_EQ(view.GetProjectionEntry(256, 256, 0, 1), (Vec2{3072 * 1920 / 3072, 2624 * 1680 / 2688}));
    EXPECT_EQ(view.PlaceBattleMapPointFixed({12800 * 1024, 12800 * 1024}), view.GetProjectionEntry(256, 256, 2, 1));
    EXPECT_EQ(view.GetGroundHeight(0, 0, {12800, 12800}), 0);
}

// Each cell is two triangles, and the split flag picks the diagonal. The height is one vertex plus
// two weighted differences, with 25 added before dividing by 50. At (60, 80) the place in cell (1,
// 1) is (10, 30): 40 + (210 * 10 + 60 * 20 + 25) / 50 = 40 + 66 = 106. Because the division
// truncates toward zero, negative sums round differently from positive ones, and the expected
// values depend on that.
TEST_F(MapViewFixture, InterpolatesBitExactOnBothDiagonals) {
    kit.SetHeight(1, 1, 100);
    kit.SetHeight(2, 1, 160);
    kit.SetHeight(1, 2, 40);
    kit.SetHeight(2, 2, 250);
    kit.SetSplit(1, 3);  // cell (1, 3) splits the other way; its heights are copied below
    kit.SetHeight(1, 3, 100);
    kit.SetHeight(2, 3, 160);
    kit.SetHeight(1, 4, 40);
    kit.SetHeight(2, 4, 250);
    ASSERT_TRUE(Open());
    struct Case {
        int32_t x, y, height;
    } cases[] = {
        {60, 80, 106},    // split clear, fx < fy
        {80, 60, 155},    // split clear, other triangle (-5.5 truncates to -5)
        {50, 50, 101},    // a vertex, approached from (2, 1): 160 + (-2975 / 50)
        {60, 180, 77},    // split set, fx + fy <= 49
        {90, 195, 200},   // split set, fx + fy > 49 (-50.5 truncates to -50)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.GetGroundHeight(0, 0, {c.x, c.y}), c.height) << c.x << "," << c.y;
        EXPECT_EQ(view.GetGroundHeightFixed({c.x * 1024, c.y * 1024}), c.height) << c.x << "," << c.y;
        // The fixed-point placing of a whole unit is the reduced zoom's top layer's, and it is
        // its cell's placing of its place within the cell.
        const Vec2 fixed = view.PlaceBattleMapPointFixed({c.x * 1024, c.y * 1024});
        EXPECT_EQ(fixed, view.PlaceBattleMapPoint(1, 2, c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(battle::MapView::PlaceInFixedCell(view.GetFixedCell(c.x / 50, c.y / 50), c.x % 50 * 1024,
                                                    c.y % 50 * 1024),
                  fixed)
            << c.x << "," << c.y;
    }
    // Fixed-point weights are whole units: fx 10940 -> 10, 51200 - 31020 -> 19.
    EXPECT_EQ(view.GetGroundHeightFixed({60 * 1024 + 700, 80 * 1024 + 300}), 40 + (210 * 10 + 60 * 19 + 25) / 50);
    // Projection: P0 (12, 20), P1 (24, 20) w 10, P2 (12, 10) w 20: x 745 / 50, y 825 / 50.
    EXPECT_EQ(view.PlaceBattleMapPoint(0, 0, 60, 80), (Vec2{14, 16 + 64}));
    // One unit further along x adds one step of 12 to the sum: 757 / 50 = 15, where 745 / 50 gave
    // 14.
    EXPECT_EQ(view.PlaceBattleMapPoint(0, 0, 61, 80), (Vec2{15, 16 + 64}));
}

// The way back is only approximate, so the test bounds the error instead of asking for equality.
// Layer 0 spans 12 by 10 map pixels per 50-unit cell, which makes 34 and 40 units about eight
// pixels each way. The reduced zoom has fewer pixels per unit and gets a wider bound.
TEST_F(MapViewFixture, BackProjectionUndoesTheProjectionWithinABlock) {
    ASSERT_TRUE(Open());
    // The strides 731 and 977 share no factor with 50, so the samples land at changing places
    // inside the cells.
    for (int32_t x = 0; x <= 12800; x += 731)
        for (int32_t y = 0; y <= 12800; y += 977) {
            const Vec2 p = view.PlaceBattleMapPoint(0, 0, x, y);
            const Vec2 g = view.MapPointToGround(0, p);
            EXPECT_LE(std::abs(g.x - x), 34) << x << "," << y;
            EXPECT_LE(std::abs(g.y - y), 40) << x << "," << y;
            const Vec2 p1 = view.PlaceBattleMapPoint(1, 0, x, y);
            const Vec2 g1 = view.MapPointToGround(1, p1);
            EXPECT_LE(std::abs(g1.x - x), 60) << "reduced zoom " << x << "," << y;
            EXPECT_LE(std::abs(g1.y - y), 60) << "reduced zoom " << x << "," << y;
        }
    // Map points off the picture are clamped to its edge first; 2687 is the last row of a map 2688
    // high.
    EXPECT_EQ(view.MapPointToGround(0, {-500, 99999}), view.MapPointToGround(0, {0, 2687}));
}

// The corner is the centre less half the view, held between 0 and extent minus view: 1536 - 320 =
// 1216, and at most 3072 - 640 = 2432. The scroll offset is that corner negated.
TEST_F(MapViewFixture, ScrollAndZoomArithmetic) {
    view.SetMapViewSize(640, 480);
    ASSERT_TRUE(Open());
    EXPECT_EQ(view.GetMapWidth(0), 3072);
    EXPECT_EQ(view.GetMapHeight(1), 1680);
    struct Case {
        Vec2 centre, corner;
    } cases[] = {
        {{1536, 1344}, {1216, 1104}},
        {{9000, 9000}, {2432, 2208}},  // beyond the extent
        {{-50, 100}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view.ClampScroll(c.centre), c.corner);
        view.ScrollMapView(c.centre);
        EXPECT_EQ(view.scrollOffset, (Vec2{-c.corner.x, -c.corner.y}));
        // Only the corner is clamped. The centre keeps the value asked for, even (9000, 9000).
        EXPECT_EQ(view.centre, c.centre);
    }
    view.SetMapZoom({1536, 1344}, 1);
    EXPECT_EQ(view.zoom, 1);
    EXPECT_EQ(view.centre, (Vec2{960, 840}));
    EXPECT_EQ(view.layerWidth, 1920);
    EXPECT_EQ(view.scrollOffset, (Vec2{-(960 - 320), -(840 - 240)}));
    view.SetMapZoom({0, 0}, 1);
    EXPECT_EQ(view.centre, (Vec2{960, 840})) << "same zoom: nothing happens";
    // A zoom change takes the point relative to the old extent's middle, scales it and adds the
    // new middle. For y this gives 1848 * 2688 / 1680 + 1344 = 4300, past the 2688 extent, and it
    // is kept as it is.
    view.SetMapZoom({0, 2688}, 0);  // from zoom 1's extent: (0 - 960) x 3072 / 1920 + 1536
    EXPECT_EQ(view.centre, (Vec2{0, (2688 - 840) * 2688 / 1680 + 1344}));
}

TEST_F(MapViewFixture, OldAttributeFilesTranslateTerrainCodes) {
    // The version decides whether codes are translated on loading, so it must be set before Open()
    // writes the files.
    kit.version = "1001";
    kit.SetCode(10, 11, 15);
    kit.SetCode(10, 12, 18);
    kit.SetCode(10, 13, 1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(view.Terrain().TerrainCode(10, 11), 19);
    EXPECT_EQ(view.Terrain().TerrainCode(10, 12), 18);
    EXPECT_EQ(view.Terrain().TerrainCode(10, 13), 8);
    EXPECT_EQ(view.Terrain().TerrainCode(0, 0), 6) << "open ground of the old numbering";
}

TEST(MapTerrainCodes, OldNumbering) {
    // Indexed by old code; codes from 18 up pass unchanged. The mapping must be applied exactly
    // once: old 1 becomes 8, and translating that again would give 7.
    const uint8_t to[18] = {4, 8, 4, 6, 6, 4, 0, 0, 7, 8, 7, 8, 16, 7, 16, 19, 11, 8};
    for (uint8_t c = 0; c < 18; ++c) EXPECT_EQ(battle::TranslateOldTerrainCode(c), to[c]) << int(c);
    EXPECT_EQ(battle::TranslateOldTerrainCode(18), 18);
    EXPECT_EQ(battle::TranslateOldTerrainCode(31), 31);
}

TEST_F(MapViewFixture, BadFilesAreRefusedAndLeaveTheOpenMap) {
    // A code unlike its surroundings, read back after each refusal to show that the loaded table
    // is still there.
    kit.SetCode(5, 5, 9);
    ASSERT_TRUE(Open());
    battle::MapResourceIds ids;
    battle::GetMapResourceIds(kMap, ids);
    // The payload arrays stay at full size whatever dimensions are passed, so a case can vary the
    // header alone.
    auto attributes = [&](const char* v, int32_t vw, int32_t vh, int32_t cw, int32_t ch) {
        return world::WriteTerrainAttributes(v, vw, vh, std::vector<float>(257 * 257), cw, ch,
                                             std::vector<uint8_t>(256 * 256 * 4));
    };
    struct Case {
        const char* what;
        int32_t id;
        std::function<std::vector<uint8_t>()> bytes;
    } cases[] = {
        {"projection wider than the grid", ids.projection[1], [] { return world::WriteProjection(258, 1, std::vector<int32_t>(516)); }},
        {"projection of no size", ids.projection[0], [] { return world::WriteProjection(0, 5, {}); }},
        {"projection short", ids.projection[2], [] { auto b = world::WriteProjection(4, 4, std::vector<int32_t>(32)); b.pop_back(); return b; }},
        {"heights short", ids.heights, [] { auto b = world::WriteHeights({}); b.resize(b.size() - 4); return b; }},
        {"heights long", ids.heights, [] { auto b = world::WriteHeights({}); b.push_back(0); return b; }},
        {"look-up magic", ids.lookup, [] { auto b = world::WritePictureLookup({}); b[0] = 'X'; return b; }},
        {"attribute version", ids.attributes, [&] { return attributes("2003", 257, 257, 256, 256); }},
        {"attribute magic", ids.attributes, [&] { auto b = attributes("2002", 257, 257, 256, 256); b[3] = 'A'; return b; }},
        {"vertex values past the grid", ids.attributes, [&] { return attributes("2002", 258, 1, 256, 256); }},
        {"cells past the table", ids.attributes, [&] { return attributes("2002", 257, 257, 257, 1); }},
        {"cells short", ids.attributes, [&] { auto b = attributes("2002", 257, 257, 256, 256); b.pop_back(); return b; }},
        {"missing", ids.heights, [] { return std::vector<uint8_t>(); }},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so one bad file is tested at a time.
        battle::MemoryBattleResources bad = resources;
        if (std::string(c.what) == "missing")
            bad.data.erase(c.id);
        else
            bad.data[c.id] = c.bytes();
        battle::MapView other;
        EXPECT_EQ(other.OpenMapView(0, nullptr, kMap, bad), 0) << c.what;
        EXPECT_EQ(other.mapCode, -1) << c.what;
        EXPECT_EQ(view.OpenMapView(1, nullptr, 0, bad), 0) << c.what << " (unknown layout resources)";
        EXPECT_EQ(view.mapCode, kMap);
        // The open view keeps its tables after a refusal of the same map.
        EXPECT_EQ(view.OpenMapView(1, nullptr, kMap, bad), 0) << c.what;
        EXPECT_EQ(view.mapCode, kMap);
        EXPECT_EQ(view.zoom, 0);
        EXPECT_EQ(view.Terrain().TerrainCode(5, 5), 9) << c.what;
    }
    // Smaller grids leave the rest zero.
    resources.data[ids.projection[0]] = world::WriteProjection(2, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(view.OpenMapView(0, nullptr, kMap, resources), 1);
    // Pairs are stored with y running fastest, so (1, 0) is the third pair. Entry (2, 0) lies
    // outside the 2 by 2 file and must be zero although the map open until now had a value there.
    EXPECT_EQ(view.GetProjectionEntry(1, 0, 0, 0), (Vec2{5, 6}));
    EXPECT_EQ(view.GetProjectionEntry(2, 0, 0, 0), (Vec2{0, 0}));
    view.CloseMapView();
    EXPECT_EQ(view.mapCode, -1);
}

// What a reader keeps of the tables holds while the count stays: scrolling, zooming and
// closing leave it, every opening moves it, and a map opened again in place of a closed one
// answers with its own tables.
TEST_F(MapViewFixture, TheTablesCountMovesWithEachOpeningAndNothingElse) {
    kit.SetHeight(3, 4, 90);
    const uint32_t fresh = view.TablesVersion();
    ASSERT_TRUE(Open());
    const uint32_t opened = view.TablesVersion();
    EXPECT_NE(opened, fresh);
    view.ScrollMapView({500, 400});
    view.SetMapZoom({500, 400}, 1);
    view.CloseMapView();
    EXPECT_EQ(view.TablesVersion(), opened);
    battle::MemoryBattleResources none;
    // A refusal on a closed view still gives up the old tables, so the count moves and the height
    // reads 0. On an open view a refusal keeps them, as the bad-file test shows.
    EXPECT_EQ(view.OpenMapView(0, nullptr, kMap, none), 0);
    const uint32_t refused = view.TablesVersion();
    EXPECT_NE(refused, opened) << "the closed view's tables were given up";
    EXPECT_EQ(view.GetVertexHeight(3, 4), 0);
    ASSERT_TRUE(Open());
    EXPECT_NE(view.TablesVersion(), refused);
    EXPECT_EQ(view.GetVertexHeight(3, 4), 90);
}

TEST_F(MapViewFixture, AViewThatNeverOpenedAMapAnswersFromTheSharedZeroTables) {
    battle::MapView fresh;
    // Compares addresses: views without a map share one set of zero tables instead of each holding
    // their own.
    EXPECT_EQ(&fresh.Tables(), &battle::EmptyMapTables());
    EXPECT_EQ(&view.Tables(), &fresh.Tables());
    EXPECT_EQ(fresh.GetProjectionEntry(128, 64, 2, 1), (Vec2{0, 0}));
    EXPECT_EQ(fresh.GetVertexHeight(10, 20), 0);
    EXPECT_EQ(fresh.VertexValue(256, 256), 0.0f);
    EXPECT_EQ(fresh.MapPointToGround(0, Vec2{100, 100}), (Vec2{0, 0}));
    // A refused first opening keeps the shared tables; a good one has its own.
    battle::MemoryBattleResources none;
    EXPECT_EQ(view.OpenMapView(0, nullptr, kMap, none), 0);
    EXPECT_EQ(&view.Tables(), &battle::EmptyMapTables());
    ASSERT_TRUE(Open());
    EXPECT_NE(&view.Tables(), &battle::EmptyMapTables());
    EXPECT_EQ(&fresh.Tables(), &battle::EmptyMapTables());
}

// Both ratios, 1920 / 3072 and 1680 / 2688, equal 5 / 8. Truncation shows on negative values: -7
// gives -4.375 and must become -4, where rounding down would give -5. Near the ends of the 32-bit
// range the product needs 64 bits, so a shorter formula has to agree there too.
TEST_F(MapViewFixture, TheReducedZoomTruncatesTowardZeroLikeTheWideProduct) {
    // Every vertex of layer 0 gets a value near the ends of the range, near a
    // multiple of the divisor's factors or scattered in between.
    std::vector<int32_t> pairs(257 * 257 * 2);
    const int32_t edges[] = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, -1, 0, 1, -7, -8, -9, 7, 8, 9,
                             -3071, -3072, -3073, 3071, 3072, 3073, -2688, 2687, -1536, 1536};
    uint32_t seed = 12345;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // The shift of 0 to 23 bits keeps the sign and spreads the values over many magnitudes.
        // The seed is fixed, so a failure repeats.
        pairs[i] = i < std::size(edges) ? edges[i] : static_cast<int32_t>(seed) >> (seed % 24);
    }
    battle::MapResourceIds ids;
    battle::GetMapResourceIds(kMap, ids);
    // Stored by hand and not through Open(), which would write the kit's own projection over the
    // replacement below.
    kit.Store(resources, kMap);
    resources.data[ids.projection[0]] = world::WriteProjection(257, 257, pairs);
    ASSERT_EQ(view.OpenMapView(0, nullptr, kMap, resources), 1);
    for (int32_t x = 0; x < 257; ++x)
        for (int32_t y = 0; y < 257; ++y) {
            const std::size_t i = (static_cast<std::size_t>(x) * 257 + y) * 2;
            const Vec2 want{static_cast<int32_t>(int64_t{pairs[i]} * 1920 / 3072),
                            static_cast<int32_t>(int64_t{pairs[i + 1]} * 1680 / 2688)};
            ASSERT_EQ(view.GetProjectionEntry(x, y, 0, 1), want) << pairs[i] << "," << pairs[i + 1];
            ASSERT_EQ(view.GetProjectionEntry(x, y, 0, 0), (Vec2{pairs[i], pairs[i + 1]}));
        }
}

TEST_F(MapViewFixture, AClosedViewReopensWithNothingLeftOfTheLastMap) {
    ASSERT_TRUE(Open());
    ASSERT_NE(view.GetProjectionEntry(200, 200, 0, 0), (Vec2{0, 0}));
    // Reads the reduced zoom before closing, so that values derived for it exist and would be
    // noticed if they survived into the next map.
    ASSERT_NE(view.GetProjectionEntry(200, 200, 0, 1), (Vec2{0, 0}));
    view.CloseMapView();
    // The next map's tables are smaller or absent: what they do not cover is zero.
    battle::MapResourceIds ids;
    battle::GetMapResourceIds(kMap, ids);
    resources.data[ids.projection[0]] = world::WriteProjection(2, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    resources.data[ids.attributes] =
        world::WriteTerrainAttributes("2002", 3, 3, std::vector<float>(257 * 257, 2.5f), 2, 2, std::vector<uint8_t>(16, 9));
    ASSERT_EQ(view.OpenMapView(0, nullptr, kMap, resources), 1);
    EXPECT_EQ(view.GetProjectionEntry(1, 0, 0, 0), (Vec2{5, 6}));
    // Scaled from the new file's (5, 6): 3.125 and 3.75 both truncate to 3.
    EXPECT_EQ(view.GetProjectionEntry(1, 0, 0, 1), (Vec2{3, 3}));
    EXPECT_EQ(view.GetProjectionEntry(200, 200, 0, 0), (Vec2{0, 0}));
    EXPECT_EQ(view.GetProjectionEntry(200, 200, 0, 1), (Vec2{0, 0}));
    EXPECT_EQ(view.VertexValue(0, 8), 2.5f);  // the first 3 x 3 values as stored
    // Vertex values are laid down in file order from the start of the table, not placed by row and
    // column: nine values fill (0, 0) to (0, 8). Terrain codes, by contrast, are placed by cell,
    // so the 2 by 2 file reaches (1, 1) but not (0, 2).
    EXPECT_EQ(view.VertexValue(0, 9), 0.0f);
    EXPECT_EQ(view.VertexValue(200, 200), 0.0f);
    EXPECT_EQ(view.Terrain().TerrainCode(1, 1), 9);
    EXPECT_EQ(view.Terrain().TerrainCode(2, 0), 0);
    EXPECT_EQ(view.Terrain().TerrainCode(0, 2), 0);
    // A closed view whose next map is refused answers as one that never opened a map.
    view.CloseMapView();
    resources.data.erase(ids.heights);
    EXPECT_EQ(view.OpenMapView(0, nullptr, kMap, resources), 0);
    EXPECT_EQ(view.mapCode, -1);
    EXPECT_EQ(&view.Tables(), &battle::EmptyMapTables());
}

// A city map takes its reduced extent from the view, 800 by 600 here, and its full width follows
// as 800 * 3600 / 1920 = 1500.
TEST_F(MapViewFixture, CityMapsScaleTheReducedZoomByTheView) {
    view.SetMapViewSize(800, 600);
    ASSERT_TRUE(Open(54));
    EXPECT_EQ(view.layerWidth, 800);
    EXPECT_EQ(view.layerHeight, 600);
    EXPECT_EQ(view.GetMapWidth(0), 800 * 3600 / 1920);
    // All three layers read one resource (the store holds the last written, layer 2).
    // The scale is the view's when the map opened, whenever the reduced zoom is first asked.
    view.SetMapViewSize(1024, 768);
    // Both axes use the width's ratio: 3072 * 800 / 1920 = 1280 and 2576 * 800 / 1920 = 1073. The
    // later 1024 by 768 size must not enter.
    EXPECT_EQ(view.GetProjectionEntry(256, 256, 0, 1), (Vec2{3072 * 800 / 1920, (2624 - 48) * 800 / 1920}));
    // Gives 1056 / 256 + 1 = 5 columns; the new width of 1024 would give 6.
    EXPECT_EQ(view.tileColumns, (800 + 256) / 256 + 1);
}

}  // namespace
