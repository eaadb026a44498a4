// The sample cities' ground and buildings: every resource a city map code opens is there
// and is taken by the program's own readers, each site's 40 points stand on that site's
// cells, the markers sit where the ground puts the site's cells on the picture (at the
// reference width and narrower), the building archive holds the 40 variants with depth
// where the picture is drawn, and the pictures keep to their sizes and their budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "engine/InputStream.h"
#include "tools/resources/city/CityMapPictures.h"
#include "strategy/screen/ambience/TownLayouts.h"
#include "tools/world/CityMaps.h"

namespace {

// The city layout of city 0-39 (the city table of the map codes).
constexpr int32_t kLayoutOfCity[40] = {2,  1,  2,  1,  0,  2,  1,  6,  5,  6,  5,  5,  4,  5,  3,  7,  8,  8,  11, 11,
                                       9,  10, 10, 11, 14, 15, 12, 13, 15, 14, 13, 13, 15, 15, 18, 18, 17, 17, 16, 19};

const std::map<int32_t, std::vector<uint8_t>>& Ground() {
    static const auto ground = world::MakeCityMapResources();
    return ground;
}

battle::MemoryBattleResources GroundResources() {
    battle::MemoryBattleResources r;
    r.data = Ground();
    return r;
}

TEST(CityMaps, EveryCityMapCodeFindsItsGroundAndTheReadersTakeIt) {
    for (int32_t city = 0; city < 40; ++city) {
        const int32_t code = 50 + city, k = kLayoutOfCity[city];
        battle::MapResourceIds ids;
        ASSERT_TRUE(battle::GetMapResourceIds(code, ids));
        EXPECT_EQ(ids.heights, 1225 + k);
        EXPECT_EQ(ids.attributes, 1144 + k);
        EXPECT_EQ(battle::GetPointTableResourceId(code), 1265 + k);
        for (int32_t id : {ids.projection[0], ids.projection[1], ids.projection[2], ids.heights, ids.attributes,
                           battle::GetPointTableResourceId(code)})
            EXPECT_TRUE(Ground().count(id)) << "city " << city << " resource " << id;
    }
    // Only the four tables of the 20 layouts, nothing else.
    EXPECT_EQ(Ground().size(), 80u);
    for (int32_t k = 0; k < world::kCityLayoutCount; ++k) {
        const char* why = "";
        std::vector<int32_t> grid;
        zngl::CByteArrayInputStream p(Ground().at(1245 + k).data(), 0, Ground().at(1245 + k).size());
        EXPECT_TRUE(battle::ReadProjection(p, grid, &why)) << why;
        battle::BattleTerrain terrain;
        zngl::CByteArrayInputStream h(Ground().at(1225 + k).data(), 0, Ground().at(1225 + k).size());
        EXPECT_TRUE(battle::ReadHeights(h, terrain, &why)) << why;
        std::vector<float> values;
        zngl::CByteArrayInputStream a(Ground().at(1144 + k).data(), 0, Ground().at(1144 + k).size());
        EXPECT_TRUE(battle::ReadTerrainAttributes(a, terrain, values, &why)) << why;
        std::vector<battle::BattlePoint> points;
        zngl::CByteArrayInputStream t(Ground().at(1265 + k).data(), 0, Ground().at(1265 + k).size());
        ASSERT_TRUE(battle::ReadPointTable(t, false, points, &why)) << why;
        EXPECT_EQ(points.size(), 480u) << "layout " << k;
    }
}

TEST(CityMaps, EachSitesFortyPointsStandOnItsOwnCellsAndShowTheirVariant) {
    for (int32_t k = 0; k < world::kCityLayoutCount; ++k) {
        std::vector<battle::BattlePoint> points;
        const char* why = "";
        zngl::CByteArrayInputStream t(Ground().at(1265 + k).data(), 0, Ground().at(1265 + k).size());
        ASSERT_TRUE(battle::ReadPointTable(t, false, points, &why));
        ASSERT_EQ(points.size(), 480u);
        std::set<std::pair<int32_t, int32_t>> cells;
        for (int32_t site = 0; site < world::kCitySiteCount; ++site) {
            const battle::BattlePoint& first = points[static_cast<std::size_t>(site * 40)];
            EXPECT_TRUE(cells.insert({first.cellX, first.cellY}).second) << "layout " << k << " site " << site << " shares a cell";
            for (int32_t v = 0; v < 40; ++v) {
                const battle::BattlePoint& p = points[static_cast<std::size_t>(site * 40 + v)];
                EXPECT_EQ(p.cellX, first.cellX);
                EXPECT_EQ(p.cellY, first.cellY);
                EXPECT_EQ(p.picture, v) << "point " << site * 40 + v;
                EXPECT_EQ(p.depthImage, v) << "point " << site * 40 + v;
                EXPECT_EQ(p.w0, world::kCityBuildingWidth);
                EXPECT_EQ(p.h0, world::kCityBuildingHeight);
                // The building stands on the picture (the picture lies at (840, 856) of the map).
                EXPECT_GE(p.x0, 840);
                EXPECT_LE(p.x0 + p.w0, 840 + 1920);
                EXPECT_GE(p.y0, 856);
                EXPECT_LE(p.y0 + p.h0, 856 + 1440);
            }
        }
        // No two buildings, and no two plates under them (110 x 72 from 12 above the
        // building's foot), overlap.
        for (int32_t a = 0; a < 12; ++a)
            for (int32_t b = a + 1; b < 12; ++b) {
                const battle::BattlePoint& p = points[static_cast<std::size_t>(a * 40)];
                const battle::BattlePoint& q = points[static_cast<std::size_t>(b * 40)];
                const int32_t top = std::min(p.y0, q.y0), bottom = std::max(p.y0 + p.h0, q.y0 + q.h0) + 60;
                const bool apartX = p.x0 + p.w0 <= q.x0 || q.x0 + q.w0 <= p.x0;
                const bool apartY = p.y0 + p.h0 + 60 <= q.y0 || q.y0 + q.h0 + 60 <= p.y0;
                EXPECT_TRUE(apartX || apartY) << "layout " << k << " sites " << a << " and " << b << " (" << top << "-" << bottom << ")";
            }
    }
}

// The markers where the ground projects the sites' cells: the building's foot centre is
// the projection of the corner (cell x + 1, cell y + 8), which is where the facility's
// label rectangle ends and the plate goes.
TEST(CityMaps, TheGroundPutsEachSitesCellsUnderItsBuilding) {
    battle::MemoryBattleResources resources = GroundResources();
    // Displays of 4:3 and wider, where the layer is as wide as the display.
    for (const auto& [w, h] : {std::pair{1920, 1200}, std::pair{1024, 576}, std::pair{1280, 960}}) {
        battle::MapView view;
        view.SetMapViewSize(w, h);
        battle::CBtlObjManager objects;
        objects.SetContext({.view = &view});
        for (int32_t city : {4, 1, 0, 14, 39}) {
            const int32_t code = 50 + city;
            ASSERT_EQ(view.OpenMapView(0, nullptr, code, resources), 1) << "city " << city;
            ASSERT_TRUE(objects.LoadPointFile(code, resources));
            ASSERT_EQ(objects.pointCount, 480);
            for (int32_t site = 0; site < 12; ++site) {
                const battle::BattlePoint& p = objects.points[static_cast<std::size_t>(site * 40)];
                const battle::Vec2 foot = view.PlaceBattleMapPoint(1, 0, (p.cellX + 1) * 50, (p.cellY + 8) * 50);
                // Both scale from 1920: the marker by the display width, the ground by the layer's.
                EXPECT_NEAR(foot.x, p.x1 + p.w1 / 2, 2) << w << " city " << city << " site " << site;
                EXPECT_NEAR(foot.y, p.y1 + p.h1, 2) << w << " city " << city << " site " << site;
                EXPECT_EQ(view.Terrain().TerrainCode(p.cellX, p.cellY), static_cast<uint8_t>(world::CityGround::Site))
                    << "city " << city << " site " << site;
            }
            // The city guide's cell lies on the picture.
            const world::CitySite guide = world::CityGuideCell(kLayoutOfCity[city]);
            const battle::Vec2 g = view.PlaceBattleMapPoint(1, 0, guide.cellX * 50, guide.cellY * 50);
            const int32_t left = static_cast<int32_t>(int64_t{840} * w / 1920), top = static_cast<int32_t>(int64_t{856} * w / 1920);
            EXPECT_GT(g.x, left);
            EXPECT_LT(g.x, left + w);
            EXPECT_GT(g.y, top);
            EXPECT_LT(g.y, top + static_cast<int32_t>(int64_t{1440} * w / 1920));
        }
    }
}

// The ground codes the town's walkers will read: water along the design's edge with a
// bridge, a wall with four gates round every site, streets.
TEST(CityMaps, EachDesignsGroundHasItsRiverWallGatesStreetsAndSites) {
    using world::CityGround;
    for (int32_t design = 0; design < world::kCityDesignCount; ++design) {
        const world::CityMapDesign d = world::MakeCityDesign(design);
        const std::vector<uint8_t> codes = world::CityGroundCodes(d);
        auto code = [&](int32_t cx, int32_t cy) { return static_cast<CityGround>(codes[static_cast<std::size_t>(cx) * 256 + static_cast<std::size_t>(cy)]); };
        std::map<CityGround, int32_t> count;
        int32_t waterLow = 256, waterHigh = -1;
        for (int32_t cx = 64; cx < 192; ++cx)
            for (int32_t cy = 64; cy < 192; ++cy) {
                ++count[code(cx, cy)];
                if (code(cx, cy) == CityGround::Water) {
                    const int32_t across = d.riverSide <= 1 ? cy : cx;
                    waterLow = std::min(waterLow, across);
                    waterHigh = std::max(waterHigh, across);
                }
            }
        EXPECT_GT(count[CityGround::Water], 100) << design;
        EXPECT_GT(count[CityGround::Bridge], 0) << design;
        EXPECT_GT(count[CityGround::Wall], 200) << design;
        EXPECT_GT(count[CityGround::Road], 500) << design;
        EXPECT_GE(count[CityGround::Site], 12 * 20) << design;
        // The river keeps to its edge: within a fifth of the map on the cross axis.
        const bool nearStart = d.riverSide == 0 || d.riverSide == 2;
        EXPECT_TRUE(nearStart ? waterHigh < 64 + 26 : waterLow > 191 - 26) << design << ": " << waterLow << "-" << waterHigh;
        // Outside the town the field is reached from each site only through the wall or a gate.
        for (const world::CitySite& site : d.sites)
            for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
                bool crossed = false;
                for (int32_t cx = site.cellX, cy = site.cellY; cx >= 64 && cx < 192 && cy >= 64 && cy < 192; cx += dx, cy += dy)
                    crossed = crossed || code(cx, cy) == CityGround::Wall || code(cx, cy) == CityGround::Gate;
                EXPECT_TRUE(crossed) << "design " << design << " site (" << site.cellX << ", " << site.cellY << ")";
            }
        // A gate on each side: the main streets leave the town through them.
        int32_t gateCells = count[CityGround::Gate];
        EXPECT_GE(gateCells, 4) << design;
    }
}

TEST(CityMaps, TheGuideCellsAreTheLayoutTable) {
    const std::pair<int32_t, int32_t> expected[20] = {{178, 114}, {121, 95}, {137, 90},  {135, 88},  {153, 118},
                                                      {135, 154}, {116, 98}, {162, 99},  {119, 136}, {143, 87},
                                                      {116, 109}, {145, 93}, {123, 111}, {100, 148}, {131, 123},
                                                      {140, 132}, {164, 96}, {147, 128}, {141, 98},  {134, 110}};
    for (int32_t k = 0; k < 20; ++k) {
        EXPECT_EQ(world::CityGuideCell(k).cellX, expected[k].first) << k;
        EXPECT_EQ(world::CityGuideCell(k).cellY, expected[k].second) << k;
    }
    EXPECT_EQ(world::CityGuideCell(20).cellX, 0);
}

// Archive 1204 as the object manager reads it: two lists of 40, the first the pictures,
// the second their depth words.
struct ArchiveImage {
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> words;
};
std::vector<std::vector<ArchiveImage>> ReadArchive(const std::vector<uint8_t>& b) {
    std::vector<std::vector<ArchiveImage>> lists;
    std::size_t at = 0;
    auto u32 = [&] {
        const uint32_t v = at + 4 <= b.size() ? static_cast<uint32_t>(battle::LoadI32(b.data() + at)) : 0;
        at += 4;
        return v;
    };
    for (int list = 0; list < 2; ++list) {
        std::vector<ArchiveImage> images(u32());
        for (ArchiveImage& img : images) {
            img.w = u32();
            img.h = u32();
            for (uint32_t i = 0; i < img.w * img.h; ++i) img.words.push_back(u32());
        }
        lists.push_back(std::move(images));
    }
    EXPECT_EQ(at, b.size());
    return lists;
}

TEST(CityBuildings, TheArchiveHoldsFortyVariantsWithDepthWhereTheyAreDrawn) {
    const auto lists = ReadArchive(restools::MakeCityBuildingArchive());
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[0].size(), 40u);
    ASSERT_EQ(lists[1].size(), 40u);
    for (std::size_t v = 0; v < 40; ++v) {
        const ArchiveImage& pic = lists[0][v];
        const ArchiveImage& depth = lists[1][v];
        ASSERT_EQ(pic.w, 160u);
        ASSERT_EQ(pic.h, 128u);
        ASSERT_EQ(depth.w, pic.w);
        ASSERT_EQ(depth.h, pic.h);
        int drawn = 0;
        for (std::size_t i = 0; i < pic.words.size(); ++i) {
            const bool opaque = (pic.words[i] >> 24) != 0;
            drawn += opaque;
            ASSERT_EQ(depth.words[i] != 0, opaque) << "variant " << v << " pixel " << i;
            // Nearer toward the bottom: the depth counts the rows up from the foot.
            if (opaque) {
                ASSERT_EQ(depth.words[i], 128 - i / 160) << "variant " << v;
            }
        }
        EXPECT_GT(drawn, 1000) << "variant " << v;
    }
    // Empty site, construction, the eight kinds, their level-5 forms and at work: all differ.
    std::vector<int32_t> shown = {0, 1};
    for (int32_t base : {2, 12, 22})
        for (int32_t k : {0, 1, 2, 3, 4, 6, 7, 8}) shown.push_back(base + k);
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_NE(lists[0][static_cast<std::size_t>(shown[a])].words, lists[0][static_cast<std::size_t>(shown[b])].words)
                << "variants " << shown[a] << " and " << shown[b];
    // A variant no facility shows carries the empty site.
    for (int32_t v : {7, 11, 17, 21, 27, 31, 39}) EXPECT_EQ(lists[0][static_cast<std::size_t>(v)].words, lists[0][0].words) << v;
}

TEST(CityBuildings, TheVariantsOfTheKinds) {
    const int32_t k[8] = {0, 1, 2, 3, 4, 6, 7, 8};
    for (int32_t kind = 0; kind < 8; ++kind) {
        EXPECT_EQ(restools::CityBuildingVariantOfKind(kind), k[kind]);
        bool top = true, working = true;
        EXPECT_EQ(restools::CityBuildingKindOfVariant(2 + k[kind], &top, &working), kind);
        EXPECT_FALSE(top || working);
        EXPECT_EQ(restools::CityBuildingKindOfVariant(12 + k[kind], &top, &working), kind);
        EXPECT_TRUE(top && !working);
        EXPECT_EQ(restools::CityBuildingKindOfVariant(22 + k[kind], &top, &working), kind);
        EXPECT_TRUE(working && !top);
    }
    EXPECT_EQ(restools::CityBuildingVariantOfKind(-1), -1);
    EXPECT_EQ(restools::CityBuildingVariantOfKind(8), -1);
    EXPECT_EQ(restools::CityBuildingKindOfVariant(0), -1);
    EXPECT_EQ(restools::CityBuildingKindOfVariant(1), -2);
    EXPECT_EQ(restools::CityBuildingKindOfVariant(7), -3);
}

TEST(CityPictures, SizesSharingAndTheBudget) {
    const auto pictures = restools::MakeCityMapPictures();
    std::set<const restools::Bytes*> distinct;
    for (int32_t k = 0; k < 20; ++k) {
        ASSERT_TRUE(pictures.count(1164 + k) && pictures.count(1184 + k)) << k;
        EXPECT_EQ(pictures.at(1164 + k)->size(), 1920u * 1440 * 2) << k;
        EXPECT_EQ(pictures.at(1184 + k)->size(), 960u * 720 * 4) << k;
        // The layouts of one design share one picture; designs differ.
        EXPECT_EQ(pictures.at(1164 + k), pictures.at(1164 + world::CityDesignOfLayout(k)));
        distinct.insert(pictures.at(1164 + k).get());
        distinct.insert(pictures.at(1184 + k).get());
    }
    ASSERT_TRUE(pictures.count(1204));
    distinct.insert(pictures.at(1204).get());
    for (int32_t a = 0; a < world::kCityDesignCount; ++a)
        for (int32_t b = a + 1; b < world::kCityDesignCount; ++b) EXPECT_NE(*pictures.at(1164 + a), *pictures.at(1164 + b));
    // What the archives store (equal entries once): under 80 MiB with the ground tables.
    std::size_t stored = 0;
    for (const restools::Bytes* b : distinct) stored += b->size();
    std::set<std::vector<uint8_t>> tables;
    for (const auto& [id, bytes] : Ground()) tables.insert(bytes);
    for (const std::vector<uint8_t>& t : tables) stored += t.size();
    EXPECT_LT(stored, std::size_t{80} << 20);
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(world::kCityDesignCount) + 2);
    // A site's plot shows on the base picture: its colour differs from the yard around it.
    const world::CityMapDesign d = world::MakeCityDesign(3);
    const restools::Bytes& base = *pictures.at(1164 + 3);
    auto pixel = [&](int32_t x, int32_t y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 1920 + static_cast<std::size_t>(x)) * 2;
        return static_cast<uint16_t>(base[i] | base[i + 1] << 8);
    };
    for (const world::CitySite& s : d.sites) {
        const world::CityRect r = world::CityBuildingRect(s);
        EXPECT_EQ(world::CityGroundAt(d, r.x + r.w / 2, r.y + r.h - 8), world::CityGround::Site);
        EXPECT_NE(pixel(r.x + r.w / 2, r.y + r.h - 8) >> 11, pixel(r.x + r.w / 2, r.y + 4) >> 11);
    }
}

// ---- the city view's town: its streets ----
// Every road of every layout shows as a street on its design's picture: at the middle of
// the road and half-way to either end (where the design has open ground there), the
// picture shows the street's pale earth, not the field or yard around it, nor a house or a
// tree drawn over it.
TEST(CityPictures, EveryLayoutsRoadsAreDrawnAsStreets) {
    const auto pictures = restools::MakeCityMapPictures();
    int32_t checked = 0;
    for (int32_t k = 0; k < world::kCityLayoutCount; ++k) {
        const world::CityMapDesign d = world::MakeCityDesign(world::CityDesignOfLayout(k));
        const restools::Bytes& base = *pictures.at(world::kCityBaseFirst + k);
        const TownLayout* layout = GetTownLayout(k);
        ASSERT_NE(layout, nullptr);
        for (const TownRoadRecord& r : layout->roads) {
            const TownJunctionRecord& a = layout->junctions[static_cast<std::size_t>(r.first)];
            const TownJunctionRecord& b = layout->junctions[static_cast<std::size_t>(r.second)];
            for (double t : {0.25, 0.5, 0.75}) {
                const double cx = (a.x + t * (b.x - a.x)) / kTownCellUnits, cy = (a.y + t * (b.y - a.y)) / kTownCellUnits;
                const int32_t px = static_cast<int32_t>(15 * (cx - 64)), py = static_cast<int32_t>(11.25 * (cy - 64));
                if (px < 0 || py < 0 || px >= 1920 || py >= 1440) continue;
                const world::CityGround g = world::CityGroundAt(d, px, py);
                if (g != world::CityGround::Field) continue;
                // The gate houses stand over the streets that pass their gates.
                bool nearGate = false;
                for (const world::CityRect& gate : d.gates)
                    nearGate |= world::CityRect{gate.x - 42, gate.y - 42, gate.w + 84, gate.h + 84}.Contains(px, py);
                if (nearGate) continue;
                const std::size_t i = (static_cast<std::size_t>(py) * 1920 + static_cast<std::size_t>(px)) * 2;
                const uint16_t p = static_cast<uint16_t>(base[i] | base[i + 1] << 8);
                EXPECT_GE(p >> 11, 24u) << "layout " << k << " road " << r.first << "-" << r.second << " at " << px << "," << py;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000);
}
// ---- end of the city view's town: its streets ----

}  // namespace
