// The synthetic battlefields: every map code opens from archives holding the
// sample data's battle resources, builds its objects and its grid; each
// design's zone table agrees with a flood fill of the grid it describes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <queue>
#include <string>
#include <tuple>

#include "tests/battle/BattleTestKit.h"
#include "battle/core/BattleResources.h"
#include "battle/core/BattleState.h"
#include "battle/field/Battlefield.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/field/PathSearch.h"
#include "battle/field/StageMarkers.h"
#include "battle/objects/BtlObjManager.h"
#include "engine/FileSystem.h"
#include "graphics/resources/PreloadCache.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/ResourceFormats.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"
#include "tools/world/BattleMaps.h"

namespace fs = std::filesystem;

namespace {

using battle::Vec2;

const std::map<int32_t, std::vector<uint8_t>>& BattleResources() {
    static const auto r = world::MakeBattleResources();
    return r;
}

TEST(BattleMapResources, NoIdIsTakenTwiceInTheSampleData) {
    const auto sample = restools::MakeSampleResources();
    for (const auto& [id, bytes] : BattleResources()) {
        EXPECT_EQ(sample.count(id), 0u) << "resource " << id << " is already a sample picture";
        EXPECT_FALSE(bytes.empty()) << id;
    }
    // The battle reads projections at 1040-1071 and mini-map pictures at 1072-1116.
    for (const auto& [id, bytes] : sample) EXPECT_FALSE(id >= 1040 && id <= 1116) << id;
}

TEST(BattleMapResources, SharedEntriesAreStoredOnceAndReadBack) {
    restools::LinkArchiveBuilder b;
    const restools::Bytes big(1000, 7), other(1000, 8);
    b.SetEntry(0, big);
    b.SetEntry(1, other);
    b.SetEntry(2, big);
    const restools::Bytes one = b.Build(16);
    EXPECT_LT(one.size(), 16u + 3 * 8 + 3 * 1000) << "the second copy shares the first's bytes";
    const uint32_t block0 = one[16] | one[17] << 8, block2 = one[32] | one[33] << 8;
    EXPECT_EQ(block0, block2);
}

class BattleMapsArchives : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vexor-maps-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::map<int32_t, restools::Bytes> all(BattleResources().begin(), BattleResources().end());
        const auto archives = restools::BuildArchives(all);
        for (int k = 0; k < vxfmt::kLinkArchiveCount; ++k) {
            std::string path = vxfmt::kLinkArchiveFiles[k].path;
            std::replace(path.begin(), path.end(), '\\', '/');
            ASSERT_TRUE(restools::WriteFileAtomic((dir / path).string(), archives[static_cast<std::size_t>(k)]));
        }
        ASSERT_EQ(fileSystem.Mount("program", dir.string()), 0);
        ResetPreloadCache();
        ASSERT_TRUE(OpenResourceArchiveManager(fileSystem));
        ASSERT_EQ(OpenResourceArchives(), 1);
    }
    void TearDown() override {
        ResetPreloadCache();
        CloseResourceArchiveManager();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    zngl::CFileSystem fileSystem;
};

TEST_F(BattleMapsArchives, EveryMapCodeOpensAndBuildsObjectsAndGrid) {
    TestArena arena(1400 * 1024);
    battle::ArchiveBattleResources archives;
    battle::MapView view;
    battle::CBtlObjManager objects;
    battle::CBtlGroundGrid grid;
    battle::BattleState scene;
    battle::BattleObjectContext context;
    context.scene = &scene;
    context.view = &view;
    context.grid = &grid;
    objects.SetContext(context);
    for (int32_t code = 0; code <= 49; ++code) {
        ASSERT_TRUE(battle::OpenBattlefield(code, &arena.Heap(), archives, view, objects, grid)) << code;
        EXPECT_EQ(view.mapCode, code);
        EXPECT_TRUE(grid.HasPathTables()) << code;
        ASSERT_NE(objects.headquartersBySide[0], nullptr) << code;
        ASSERT_NE(objects.headquartersBySide[1], nullptr) << code;
        // Side 0 camps at the bottom, except on map 36, whose terrain is drawn upside down.
        if (code == 36)
            EXPECT_LT(objects.headquartersBySide[0]->cell.y, objects.headquartersBySide[1]->cell.y) << code;
        else
            EXPECT_GT(objects.headquartersBySide[0]->cell.y, objects.headquartersBySide[1]->cell.y) << code;
        const int32_t n = battle::GetTerrainNumber(code);
        const world::BattleDesign design = world::DesignOfTerrain(code >= 45 ? 27 + n : n);
        if (design == world::BattleDesign::Castle) {
            EXPECT_EQ(objects.gateCount, 4) << code;
            for (int f = 0; f < 6; ++f) EXPECT_NE(objects.forts[f], nullptr) << code << " fort " << f;
            const int32_t main = battle::GetMainGateIndex(code >= 45 ? 27 + n : n);
            const int32_t frontGateY = code == 36 ? 256 - 120 - 2 : 120;
            for (int g = 0; g < 4; ++g) {
                EXPECT_EQ(objects.gates[g]->mainGate, g == main ? 1 : 0) << code;
                if (g == main) {
                    EXPECT_EQ(objects.gates[g]->cell, (Vec2{127, frontGateY})) << "the front gate is the main gate";
                }
            }
            // The castle's gate cells are gates for the grid.
            EXPECT_EQ(grid.CellAt(127, frontGateY).objectIndex, main >= 0 ? main : 0);
        }
        if (code != 47) {  // the old attribute numbering has no camp ground
            EXPECT_EQ(grid.CellAt(objects.headquartersBySide[0]->cell.x, objects.headquartersBySide[0]->cell.y).flags &
                          battle::kCellHq0,
                      battle::kCellHq0)
                << code;
        }
        // Side 1 holds the castle: its camp is enclosed ground, side 0's outside.
        if (design == world::BattleDesign::Castle) {
            EXPECT_EQ(grid.CellAt(objects.headquartersBySide[1]->cell.x, objects.headquartersBySide[1]->cell.y).area, 0x01) << code;
            EXPECT_EQ(grid.CellAt(objects.headquartersBySide[0]->cell.x, objects.headquartersBySide[0]->cell.y).area, 0x03) << code;
        }
        battle::CloseBattlefield(view, objects, grid);
    }
    EXPECT_EQ(arena.Heap().GetUsedSize(), 0u);
    // Map 47's attributes are in the old numbering: they read as the field design's.
    ASSERT_TRUE(battle::OpenBattlefield(47, &arena.Heap(), archives, view, objects, grid));
    EXPECT_EQ(view.Terrain().TerrainCode(155, 110), 7) << "wood";
    EXPECT_EQ(view.Terrain().TerrainCode(90, 137), 29) << "hill top";
    EXPECT_EQ(view.Terrain().TerrainCode(70, 70), 4);
    battle::CloseBattlefield(view, objects, grid);
}

// Connected pieces of passable ground (8 neighbours, no cut corners): a label per grid cell.
std::vector<int> LabelPieces(const battle::CBtlGroundGrid& grid) {
    auto open = [&](int x, int y) { return !(grid.CellAtGrid(x, y).flags & battle::kCellImpassable); };
    std::vector<int> label(battle::kGridCells, -1);
    int next = 0;
    for (int start = 0; start < battle::kGridCells; ++start) {
        if (label[start] >= 0 || !open(start / 128, start % 128)) continue;
        std::queue<int> q;
        q.push(start);
        label[start] = next;
        while (!q.empty()) {
            const int c = q.front();
            q.pop();
            const int x = c / 128, y = c % 128;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const int nx = x + dx, ny = y + dy;
                    if ((!dx && !dy) || nx < 0 || ny < 0 || nx > 127 || ny > 127 || !open(nx, ny)) continue;
                    if (dx && dy && (!open(x + dx, y) || !open(x, y + dy))) continue;
                    const int n = battle::CBtlGroundGrid::Index(nx, ny);
                    if (label[n] < 0) label[n] = next, q.push(n);
                }
        }
        ++next;
    }
    return label;
}

TEST(BattleMapDesigns, ZoneTablesAgreeWithAFloodFill) {
    TestArena arena(1400 * 1024);
    struct Case {
        world::BattleDesign design;
        int32_t terrainNumber;
        Vec2 attackerCamp, defenderCamp;
    } cases[] = {
        {world::BattleDesign::Field, 1, {124, 176}, {125, 77}},
        {world::BattleDesign::River, 3, {124, 176}, {125, 77}},
        {world::BattleDesign::Castle, 14, {124, 170}, {125, 77}},
        {world::BattleDesign::Pass, 2, {124, 170}, {125, 77}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(world::DesignOfTerrain(c.terrainNumber), c.design);
        const world::BattleMapDesign design = world::DrawBattleDesign(c.design, battle::GetMainGateIndex(c.terrainNumber));
        battle::BattleTerrain terrain;
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 256; ++y) terrain.SetTerrainCode(x, y, design.terrain[static_cast<std::size_t>(x) * 256 + y]);
        battle::CBtlGroundGrid grid;
        grid.SetAllocator(&arena.Heap());
        ASSERT_TRUE(grid.Build(terrain, nullptr, BattleResources().at(battle::GroundPathResourceId(c.terrainNumber))));
        ASSERT_TRUE(grid.HasPathTables());
        const std::vector<int> piece = LabelPieces(grid);
        int unreachable = 0, asymmetric = 0, wrong = 0, diagonal = 0;
        for (int za = 0; za < 1024; ++za) {
            const battle::GroundCell* ra = grid.ZoneRepresentative(za / 32, za % 32);
            diagonal += grid.ZoneDistanceAt(za / 32, za % 32, za / 32, za % 32) != 0;
            for (int zb = 0; zb < 1024; ++zb) {
                if (za == zb) continue;
                const uint8_t ab = grid.ZoneDistanceAt(za / 32, za % 32, zb / 32, zb % 32);
                asymmetric += ab != grid.ZoneDistanceAt(zb / 32, zb % 32, za / 32, za % 32);
                const battle::GroundCell* rb = grid.ZoneRepresentative(zb / 32, zb % 32);
                const bool path = ra && rb &&
                                  piece[static_cast<std::size_t>(battle::CBtlGroundGrid::Index(ra->x, ra->y))] ==
                                      piece[static_cast<std::size_t>(battle::CBtlGroundGrid::Index(rb->x, rb->y))];
                wrong += (ab == 255) != !path || (path && ab == 0);
                unreachable += !path;
            }
        }
        const int d = static_cast<int>(c.design);
        EXPECT_EQ(diagonal, 0) << d;
        EXPECT_EQ(asymmetric, 0) << d;
        EXPECT_EQ(wrong, 0) << d << ": 255 exactly where no path exists";
        if (c.design == world::BattleDesign::River || c.design == world::BattleDesign::Pass) {
            EXPECT_GT(unreachable, 0) << d << ": water and mountains fill zones without a representative";
        }
        // The camps reach each other (through the gates on the castle).
        const uint8_t campToCamp = grid.GetZoneDistanceValue(grid.CellAt(c.attackerCamp.x, c.attackerCamp.y),
                                                             grid.CellAt(c.defenderCamp.x, c.defenderCamp.y));
        EXPECT_LT(campToCamp, 255) << d;
        EXPECT_GT(campToCamp, 0) << d;
        if (c.design == world::BattleDesign::Castle) {
            EXPECT_EQ(grid.CellAt(125, 80).area, 0x01) << "inside the walls";
            EXPECT_EQ(grid.CellAt(125, 150).area, 0x03);
            EXPECT_EQ(grid.CellAt(100, 66).area, 0x00);
        } else {
            EXPECT_EQ(grid.CellAt(125, 80).area, 0x03);
        }
        grid.Release();
    }
}

// Zone distances worked out by hand: representatives sit at grid cell
// (4 zx + 1, 4 zy + 1) on open ground; a side step costs 50, a diagonal 71 (never
// across a blocked corner), and the byte is the walk in 60-unit steps rounded up.
TEST(BattleMapDesigns, ZoneDistancesAreTheShortestWalks) {
    std::vector<uint8_t> terrain(256 * 256, 4);
    auto block = [&](int gx, int gy) { terrain[static_cast<std::size_t>(gx + 64) * 256 + (gy + 64)] = 8; };
    for (int gy = 0; gy <= 20; ++gy) block(6, gy);  // a wall the walk from zone (0, 0) to (2, 0) goes round
    for (int gx = 100; gx < 104; ++gx)
        for (int gy = 100; gy < 104; ++gy) block(gx, gy);  // zone (25, 25): no representative
    for (int i = 110; i <= 120; ++i) block(i, 110), block(i, 120), block(110, i), block(120, i);  // a closed ring
    const std::vector<uint8_t> t = world::ComputePathTables(terrain);
    ASSERT_EQ(t.size(), 1132544u);
    auto at = [&](int ax, int ay, int bx, int by) { return t[34816 + static_cast<std::size_t>(((ax * 32 + ay) * 32 + bx) * 32 + by)]; };
    struct Case {
        int ax, ay, bx, by, value;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {10, 0, 11, 0, 4},     // 4 side steps: 200
        {10, 0, 11, 1, 5},     // 4 diagonals: 284
        {10, 0, 12, 1, 9},     // 4 diagonals and 4 side steps: 484
        {0, 1, 0, 2, 4},
        {0, 0, 2, 0, 38},      // round the wall's end: 1084 + 50 + 50 + 1042 = 2226
        {2, 0, 0, 0, 38},
        {0, 31, 31, 0, 147},   // corner to corner: 124 diagonals, 8804
        {25, 25, 0, 0, 255},   // no representative
        {0, 0, 25, 25, 255},
        {28, 28, 0, 0, 255},   // inside the ring
        {28, 28, 29, 29, 5},   // both inside the ring
        {29, 29, 28, 28, 5},
        {29, 28, 29, 29, 4},
        {31, 31, 28, 28, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.ax, c.ay, c.bx, c.by), c.value) << c.ax << "," << c.ay << " to " << c.bx << "," << c.by;
}

TEST(BattleMapDesigns, BlockedTerrainCodesMatchTheGrid) {
    TestArena arena(1400 * 1024);
    battle::BattleTerrain terrain;
    for (int code = 0; code < 32; ++code) terrain.SetTerrainCode(64 + code, 64, static_cast<uint8_t>(code));
    battle::CBtlGroundGrid grid;
    grid.SetAllocator(&arena.Heap());
    ASSERT_TRUE(grid.Build(terrain, nullptr, {}));
    for (int code = 0; code < 32; ++code)
        EXPECT_EQ(world::IsTerrainCodeImpassable(static_cast<uint8_t>(code)),
                  (grid.CellAt(64 + code, 64).flags & battle::kCellImpassable) != 0)
            << code;
    grid.Release();
}

// What a battlefield opening leaves in a grid, cell by cell (the cells' links
// as indices in their own grid), plus the spread copy and the zone tables.
void ExpectSameGrids(const battle::CBtlGroundGrid& a, const battle::CBtlGroundGrid& b, int32_t code) {
    ASSERT_EQ(a.HasPathTables(), b.HasPathTables()) << code;
    auto fields = [](const battle::CBtlGroundGrid& g, const battle::GroundCell& c) {
        auto at = [&](const battle::GroundCell* p) { return p ? p - g.Cells().data() : -1; };
        return std::tuple(c.x, c.y, c.flags, c.objectIndex, c.cls, c.level, c.stepCost, c.g, c.h, c.searchState,
                          at(c.link), at(c.parent), std::vector<uint32_t>(std::begin(c.layers), std::end(c.layers)),
                          c.terrainType, c.area, c.gateMask, c.zoneX, c.zoneY);
    };
    for (int i = 0; i < battle::kGridCells; ++i) {
        ASSERT_EQ(fields(a, a.Cells()[i]), fields(b, b.Cells()[i])) << "map " << code << " cell " << i;
        ASSERT_EQ(a.SpreadLayerCopy()[i].layer2, b.SpreadLayerCopy()[i].layer2) << code << " " << i;
        ASSERT_EQ(a.SpreadLayerCopy()[i].layer3, b.SpreadLayerCopy()[i].layer3) << code << " " << i;
    }
    ASSERT_NE(a.RouteNodes(), nullptr);
    ASSERT_NE(b.RouteNodes(), nullptr);
    ASSERT_EQ(a.RouteNodesReady(), b.RouteNodesReady()) << code;
    for (int zx = 0; zx < battle::kZones; ++zx)
        for (int zy = 0; zy < battle::kZones; ++zy) {
            const battle::GroundCell *ra = a.ZoneRepresentative(zx, zy), *rb = b.ZoneRepresentative(zx, zy);
            ASSERT_EQ(ra ? ra - a.Cells().data() : -1, rb ? rb - b.Cells().data() : -1) << code;
            for (int tx = 0; tx < battle::kZones; ++tx)
                for (int ty = 0; ty < battle::kZones; ++ty)
                    ASSERT_EQ(a.ZoneDistanceAt(zx, zy, tx, ty), b.ZoneDistanceAt(zx, zy, tx, ty)) << code;
        }
}

// Every table of two views, the reduced zoom's made in both.
void ExpectSameViews(const battle::MapView& a, const battle::MapView& b, int32_t code) {
    a.GetProjectionEntry(0, 0, 0, 1);
    b.GetProjectionEntry(0, 0, 0, 1);
    const battle::MapTables &x = a.Tables(), &y = b.Tables();
    for (int l = 0; l < battle::kHeightLayers; ++l)
        for (int z = 0; z < 2; ++z) EXPECT_TRUE(x.projection[l][z] == y.projection[l][z]) << code << " layer " << l << " zoom " << z;
    EXPECT_TRUE(x.terrain.attributes == y.terrain.attributes) << code;
    EXPECT_TRUE(x.terrain.heights == y.terrain.heights) << code;
    EXPECT_TRUE(x.vertexValues == y.vertexValues) << code;
    EXPECT_TRUE(x.lookup == y.lookup) << code;
    EXPECT_EQ(std::tuple(x.reducedNx, x.reducedDx, x.reducedNy, x.reducedDy),
              std::tuple(y.reducedNx, y.reducedDx, y.reducedNy, y.reducedDy)) << code;
}

// Every field of every cell and every route node changed, as a battle and
// hand edits could leave them.
void ScribbleOverCells(battle::CBtlGroundGrid& grid) {
    grid.BeginUnitMarks();
    grid.MarkUnit(grid.CellAtGrid(40, 40), 0, 3);
    grid.MarkUnit(grid.CellAtGrid(90, 20), 1, 17);
    grid.CommitUnitMarks();
    grid.SpreadUnitMarks();
    grid.SetSpreadLayers(grid.CellAtGrid(5, 5), 1, 2);
    for (battle::GroundCell& c : grid.Cells()) {
        c.flags ^= 0x5A5A5Au;
        c.objectIndex = 7;
        c.cls = 9;
        c.level = -3;
        c.stepCost = c.g = c.h = 77;
        c.searchState = 2;
        c.link = c.parent = &c;
        for (uint32_t& l : c.layers) l = 0xF0F0u;
        c.terrainType = 31;
        c.area = 0xEE;
        c.gateMask = 0xFFFF;
        c.zoneX = c.zoneY = 31;
    }
    grid.ForgetDerivedCells();
    // Every route node of the pool handed out and taken, pointing anywhere.
    battle::RouteNode* nodes = grid.RouteNodes();
    for (int i = 0; i < battle::kRouteNodes; ++i)
        nodes[i] = {i, -i, 7, 8, &grid.Cells()[static_cast<std::size_t>(i)], &nodes[(i + 1) % battle::kRouteNodes], &nodes[i]};
    grid.RouteNodesReady() = battle::kRouteNodes;
    grid.RouteCursor() = 1234;
}

// Both pools hand out every node, at the same places and each one free, and
// then nothing more.
void ExpectFreshPools(battle::CBtlGroundGrid& a, battle::CBtlGroundGrid& b, int32_t code) {
    for (int i = 0; i < battle::kRouteNodes; ++i) {
        battle::RouteNode* na = battle::AllocRouteNode(a);
        battle::RouteNode* nb = battle::AllocRouteNode(b);
        ASSERT_NE(na, nullptr) << "map " << code << " node " << i;
        ASSERT_NE(nb, nullptr) << "map " << code << " node " << i;
        ASSERT_EQ(na - a.RouteNodes(), nb - b.RouteNodes()) << "map " << code << " node " << i;
        for (const battle::RouteNode* n : {na, nb}) {
            ASSERT_EQ(std::tuple(n->x, n->y, n->aimX, n->aimY), std::tuple(-1, -1, -1, -1)) << "map " << code << " node " << i;
            ASSERT_TRUE(!n->cell && !n->prev && !n->next) << "map " << code << " node " << i;
        }
        na->cell = &a.Cells()[0];
        nb->cell = &b.Cells()[0];
    }
    EXPECT_EQ(battle::AllocRouteNode(a), nullptr) << code;
    EXPECT_EQ(battle::AllocRouteNode(b), nullptr) << code;
}

// A view, object manager and grid with the scene they share, for a battlefield to open into.
struct Field {
    TestArena arena{1400 * 1024};
    battle::MapView view;
    battle::CBtlObjManager objects;
    battle::CBtlGroundGrid grid;
    battle::BattleState scene;
    battle::BattleObjectContext context;
    Field() {
        context.scene = &scene;
        context.view = &view;
        context.grid = &grid;
        objects.SetContext(context);
    }
};

// The first map code of each design: castle, pass, river, field (14 has its own ids).
std::vector<int32_t> OneMapOfEachDesign() {
    std::vector<int32_t> codes;
    for (world::BattleDesign d : {world::BattleDesign::Castle, world::BattleDesign::Pass, world::BattleDesign::River,
                                  world::BattleDesign::Field})
        for (int32_t code = 0; code < 45; ++code)
            if (code != 14 && world::DesignOfTerrain(battle::GetTerrainNumber(code)) == d) {
                codes.push_back(code);
                break;
            }
    return codes;
}

// One view, object manager and grid open battlefield after battlefield of
// every design (and the old attribute numbering), each used and scribbled
// over before it closes: each opening leaves exactly what a fresh view and
// grid opening the same map have.
TEST(BattleMapDesigns, AReopenedBattlefieldMatchesAFreshOne) {
    battle::MemoryBattleResources resources;
    resources.data = BattleResources();
    std::vector<int32_t> codes = OneMapOfEachDesign();
    ASSERT_EQ(codes.size(), 4u);
    codes.insert(codes.begin() + 2, 47);  // old attribute numbering
    codes.push_back(49);
    codes.push_back(codes.front());
    Field used;
    for (int32_t code : codes) {
        ASSERT_TRUE(battle::OpenBattlefield(code, &used.arena.Heap(), resources, used.view, used.objects, used.grid)) << code;
        {
            Field fresh;
            ASSERT_TRUE(battle::OpenBattlefield(code, &fresh.arena.Heap(), resources, fresh.view, fresh.objects, fresh.grid))
                << code;
            ExpectSameGrids(used.grid, fresh.grid, code);
            ExpectSameViews(used.view, fresh.view, code);
            ExpectFreshPools(used.grid, fresh.grid, code);
            battle::CloseBattlefield(fresh.view, fresh.objects, fresh.grid);
        }
        ScribbleOverCells(used.grid);
        battle::CloseBattlefield(used.view, used.objects, used.grid);
    }
}

// A set that gives only streams over copies of its bytes (the default
// OpenToRead), beside one that lends its own.
class CopiesOnly final : public battle::IBattleResources {
public:
    explicit CopiesOnly(battle::MemoryBattleResources& from) : from_(from) {}
    std::unique_ptr<zngl::IInputStream> Open(int32_t resourceId) override { return from_.Open(resourceId); }

private:
    battle::MemoryBattleResources& from_;
};

TEST(BattleMapResources, ALentStreamReadsWhatACopyReads) {
    battle::MemoryBattleResources r;
    r.data[1] = {1, 2, 3, 4, 5};
    r.data[2] = {};
    for (int32_t id : {1, 2}) {
        auto lent = r.OpenToRead(id), copy = r.Open(id);
        ASSERT_TRUE(lent && copy) << id;
        ASSERT_EQ(lent->GetSize(), copy->GetSize()) << id;
        std::vector<uint8_t> a, b;
        ASSERT_TRUE(battle::ReadAllBytes(*lent, a, 16)) << id;
        ASSERT_TRUE(battle::ReadAllBytes(*copy, b, 16)) << id;
        EXPECT_EQ(a, r.data[id]) << id;
        EXPECT_EQ(b, r.data[id]) << id;
        EXPECT_EQ(lent->Read(a.data(), 0, 1), 0u) << id;  // at the end
    }
    EXPECT_EQ(r.OpenToRead(3), nullptr);
    EXPECT_EQ(r.Open(3), nullptr);
}

// Opening from lent bytes and from copies gives the same view, objects and
// grid, for each design and the old attribute numbering, and the castle's
// resources each cut short or one byte long are refused (or passed over) alike.
TEST(BattleMapDesigns, LentBytesOpenAsCopiesDo) {
    battle::MemoryBattleResources lent;
    lent.data = BattleResources();
    CopiesOnly copies(lent);
    auto same = [](Field& a, Field& b, int32_t code) {
        ExpectSameGrids(a.grid, b.grid, code);
        ExpectSameViews(a.view, b.view, code);
        ASSERT_EQ(a.objects.pointCount, b.objects.pointCount) << code;
        EXPECT_EQ(std::memcmp(a.objects.points.data(), b.objects.points.data(), sizeof a.objects.points), 0) << code;
        EXPECT_EQ(a.objects.headquartersDirection, b.objects.headquartersDirection) << code;
        EXPECT_EQ(a.objects.gateCount, b.objects.gateCount) << code;
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(a.objects.forts[i] != nullptr, b.objects.forts[i] != nullptr) << code << " fort " << i;
            if (a.objects.forts[i]) {
                EXPECT_EQ(a.objects.forts[i]->fortType, b.objects.forts[i]->fortType) << code;
            }
        }
    };
    // Opens the map from both sets: the same answer, and when open the same tables.
    auto openBoth = [&](int32_t code, const std::string& what) {
        Field a, b;
        const bool fromLent = battle::OpenBattlefield(code, &a.arena.Heap(), lent, a.view, a.objects, a.grid);
        const bool fromCopies = battle::OpenBattlefield(code, &b.arena.Heap(), copies, b.view, b.objects, b.grid);
        EXPECT_EQ(fromLent, fromCopies) << code << " " << what;
        if (fromLent && fromCopies) same(a, b, code);
        battle::CloseBattlefield(a.view, a.objects, a.grid);
        battle::CloseBattlefield(b.view, b.objects, b.grid);
        return fromLent;
    };
    std::vector<int32_t> codes = OneMapOfEachDesign();
    ASSERT_EQ(codes.size(), 4u);
    codes.push_back(47);
    for (int32_t code : codes) EXPECT_TRUE(openBoth(code, "whole"));

    const int32_t castle = codes.front();
    battle::MapResourceIds ids;
    ASSERT_TRUE(battle::GetMapResourceIds(castle, ids));
    const int32_t read[] = {ids.projection[0], ids.projection[1], ids.projection[2], ids.heights, ids.lookup,
                            ids.attributes, battle::GetPointTableResourceId(castle), battle::kHeadquartersResource,
                            battle::kFortTypeResource, battle::GetPathTableResourceId(castle)};
    int refused = 0;
    for (int32_t id : read) {
        ASSERT_TRUE(lent.data.count(id)) << id;
        const std::vector<uint8_t> whole = lent.data[id];
        lent.data[id].pop_back();
        refused += !openBoth(castle, "resource " + std::to_string(id) + " short");
        lent.data[id] = whole;
        lent.data[id].push_back(0);
        refused += !openBoth(castle, "resource " + std::to_string(id) + " long");
        lent.data[id] = whole;
    }
    EXPECT_EQ(refused, 12);  // the map view's six resources, either way
}

// ---- the deployment overview ----
// The stage marker table as the sample data holds it, read through the battle's reader.
battle::StageMarkerRects SampleStageMarkers(int32_t stage) {
    battle::MemoryBattleResources resources;
    resources.data[battle::kStageMarkerResource] = BattleResources().at(battle::kStageMarkerResource);
    battle::StageMarkerRects rects;
    const char* why = nullptr;
    EXPECT_TRUE(battle::ReadStageMarkerRects(resources, stage, rects, &why)) << stage << ": " << (why ? why : "");
    return rects;
}

// The fort types the sample data gives map code m (resource 669).
std::array<int32_t, 6> SampleFortTypes(int32_t m) {
    const std::vector<uint8_t>& t = BattleResources().at(battle::kFortTypeResource);
    std::array<int32_t, 6> out{};
    for (int i = 0; i < 6; ++i) out[static_cast<std::size_t>(i)] = battle::LoadI32(&t[static_cast<std::size_t>(24 * m + 4 * i)]);
    return out;
}

TEST(StageMarkerTable, EveryStageHasItsCampsAndTypedFortsInsideThePicture) {
    ASSERT_EQ(BattleResources().at(battle::kStageMarkerResource).size(), battle::kStageMarkerResourceBytes);
    for (int32_t stage = 1; stage <= battle::kStageCount; ++stage) {
        const battle::StageMarkerRects rects = SampleStageMarkers(stage);
        auto present = [&](int p) { return rects[static_cast<std::size_t>(p)].x != 0 || rects[static_cast<std::size_t>(p)].y != 0; };
        for (int p = 0; p < 8; ++p) {
            const battle::MarkerRect& r = rects[static_cast<std::size_t>(p)];
            if (!present(p)) {
                EXPECT_EQ(r, battle::MarkerRect{}) << stage << " " << p << ": an absent position is all zero";
                EXPECT_GE(p, 2) << stage << ": both camps always have a marker";
                continue;
            }
            EXPECT_EQ(r.w, 72) << stage << " " << p;
            EXPECT_EQ(r.h, 64) << stage << " " << p;
            EXPECT_GE(r.x, 0) << stage << " " << p;
            EXPECT_GE(r.y, 0) << stage << " " << p;
            EXPECT_LE(r.x + r.w, 512) << stage << " " << p;
            EXPECT_LE(r.y + r.h, 354) << stage << " " << p;
            // The objects stand closer than a marker's size, so markers may overlap; but no
            // marker covers another's centre, where its object and its connector's end are.
            for (int q = 0; q < 8; ++q) {
                if (q == p || !present(q)) continue;
                const battle::MarkerRect& o = rects[static_cast<std::size_t>(q)];
                const int32_t cx = o.x + o.w / 2, cy = o.y + o.h / 2;
                EXPECT_FALSE(cx >= r.x && cx < r.x + r.w && cy >= r.y && cy < r.y + r.h)
                    << stage << ": marker " << p << " covers the centre of marker " << q;
            }
        }
        for (int p = 8; p < 12; ++p) EXPECT_EQ(rects[static_cast<std::size_t>(p)], battle::MarkerRect{}) << stage;
        // Every map of the stage types exactly the forts that have a marker.
        for (int32_t m = 0; m < 45; ++m) {
            if (battle::GetBattlefieldLayout(m) != stage) continue;
            const std::array<int32_t, 6> types = SampleFortTypes(m);
            for (int p = 2; p < 8; ++p) {
                const int32_t t = types[static_cast<std::size_t>(p - 2)];
                EXPECT_EQ(t >= 0 && t <= 9, present(p)) << "map " << m << " position " << p << " type " << t;
            }
        }
    }
}

TEST(StageMarkerTable, TheReversedTerrainGivesTheAttackersTheUpperCamp) {
    const battle::StageMarkerRects reversed = SampleStageMarkers(22), plain = SampleStageMarkers(18);
    EXPECT_LT(reversed[0].y, reversed[1].y);
    EXPECT_GT(plain[0].y, plain[1].y);
}

// Each marker stands on the object the battle builds for its position: the camps by side,
// the forts in the manager's order, on every map code of the stages.
TEST_F(BattleMapsArchives, EveryMarkerIsCentredOnItsPositionsObject) {
    Field f;
    battle::ArchiveBattleResources archives;
    auto expectOn = [](const battle::MarkerRect& r, double cellX, double cellY, int32_t code, int p) {
        EXPECT_NEAR(r.x + 36, world::OverviewPixelX(cellX), 1.0) << "map " << code << " position " << p;
        EXPECT_NEAR(r.y + 32, world::OverviewPixelY(cellY), 1.0) << "map " << code << " position " << p;
    };
    for (int32_t code = 0; code < 45; ++code) {
        ASSERT_TRUE(battle::OpenBattlefield(code, &f.arena.Heap(), archives, f.view, f.objects, f.grid)) << code;
        const battle::StageMarkerRects rects = SampleStageMarkers(battle::GetBattlefieldLayout(code));
        for (int s = 0; s < 2; ++s) {
            const battle::CBtlObjHeadQuarters* hq = f.objects.headquartersBySide[static_cast<std::size_t>(s)];
            ASSERT_NE(hq, nullptr) << code;
            expectOn(rects[static_cast<std::size_t>(s)], hq->cell.x + 4.0, hq->cell.y + 4.0, code, s);
        }
        for (int k = 0; k < 6; ++k) {
            const battle::MarkerRect& r = rects[static_cast<std::size_t>(2 + k)];
            const battle::CBtlObjFort* fort = f.objects.forts[static_cast<std::size_t>(k)];
            EXPECT_EQ(fort != nullptr, r.x != 0 || r.y != 0) << "map " << code << " fort " << k;
            if (fort) expectOn(r, fort->cell.x + 3.0, fort->cell.y + 3.0, code, 2 + k);
        }
        battle::CloseBattlefield(f.view, f.objects, f.grid);
    }
}
// ---- end of the deployment overview ----

}  // namespace
