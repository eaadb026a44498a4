// The ground grid: classification of every terrain type, objects' ground,
// ramp rings, obstacle zones, path tables, gate closure and unit layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "tests/battle/BattleTestKit.h"
#include "tests/battle/FieldKit.h"
#include "battle/field/BattleTerrain.h"
#include "battle/field/GroundGrid.h"
#include "engine/InputStream.h"
#include "frame/system/Log.h"

namespace {

using namespace battle;

// The differences between a grid and its full-form twin: over every cell, its
// first `layers` unit layers that differ, and (with spreadCopy) whether the
// grid's kept copy of the spread layers differs from its own layers 2 and 3.
int DifferingLayers(const CBtlGroundGrid& grid, const CBtlGroundGrid& full, int layers, bool spreadCopy) {
    int n = 0;
    for (int i = 0; i < kGridCells; ++i) {
        const GroundCell& a = grid.Cells()[static_cast<std::size_t>(i)];
        const GroundCell& b = full.Cells()[static_cast<std::size_t>(i)];
        for (int l = 0; l < layers; ++l) n += a.layers[l] != b.layers[l];
        if (spreadCopy)
            n += grid.SpreadLayerCopy()[i].layer2 != a.layers[2] || grid.SpreadLayerCopy()[i].layer3 != a.layers[3];
    }
    return n;
}

TEST_F(GroundFixture, EveryTerrainTypeHasItsFlagsClassAndLevel) {
    struct Row { uint32_t flags; int cls, level; };
    const Row rows[32] = {
        {0x800004 | 0x1000000, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0x100000, 0, 0}, {0, 0, 0}, {0, 0, 0},
        {0x2000, 0, 0}, {0x1000, 0, 0}, {0x4 | 0x1000000, 0, 0}, {0x4020, 2, 4}, {0x8, 0, 0},
        {0x8020, 0, 0}, {0x8004 | 0x1000000, 0, 0}, {0x14020, 1, 3}, {0x10020, 1, 1}, {0x10020, 1, 2},
        {0x40020, 2, 1}, {0x40020, 2, 2}, {0x20200, 0, 0}, {0x4 | 0x1000000, 0, 0}, {0x20100, 0, 0},
        {0x80020, 2, 2}, {0x80020, 2, 1}, {0x2008, 0, 0}, {0x1008, 0, 0}, {0x20004 | 0x1000000, 0, 0},
        {0x4 | 0x1000000, 0, 0}, {0x4020, 2, 4}, {0, 0, 3}, {0, 0, 2}, {0, 0, 1}, {0x4028, 2, 4},
    };
    // Each type on its own cell, far apart, on the grid's border row (no
    // neighbour marks reach another sample there).
    for (int t = 0; t < 32; ++t) terrain.SetTerrainCode(64 + 4 * t, 64, static_cast<uint8_t>(t));
    ASSERT_EQ(Build(), 1);
    for (int t = 0; t < 32; ++t) {
        const GroundCell& c = grid.CellAt(64 + 4 * t, 64);
        EXPECT_EQ(c.flags & ~kCellNearObstacle & ~(kCellRampRingA | kCellRampRingB), rows[t].flags) << t;
        EXPECT_EQ(c.cls, rows[t].cls) << t;
        EXPECT_EQ(c.level, rows[t].level) << t;
        EXPECT_EQ(c.terrainType, t);
        EXPECT_EQ(c.objectIndex, kNoObject) << t;
    }
}

TEST_F(GroundFixture, ObjectGroundTakesTheObjectsIndexAndSide) {
    objects.hq[0] = {true, 80, 80, 0, 1};
    objects.hq[1] = {true, 150, 150, 1, 1};
    objects.forts.push_back({true, 100, 100, 1, 50});
    objects.forts.push_back({true, 120, 100, 0, 50});
    objects.gates.push_back({true, 130, 130, 0, 200});
    objects.gates.push_back({true, 140, 130, 0, 200});
    Fill(80, 80, 8, 8, 1);
    Fill(150, 150, 8, 8, 2);
    terrain.SetTerrainCode(70, 70, 1);  // inside neither square
    Fill(100, 100, 6, 6, 3);
    Fill(120, 100, 6, 6, 3);
    Fill(140, 130, 2, 2, 11);
    ASSERT_EQ(Build(), 1);
    EXPECT_TRUE(grid.CellAt(87, 87).flags & kCellHq0);
    EXPECT_EQ(grid.CellAt(87, 87).objectIndex, 0);
    EXPECT_TRUE(grid.CellAt(150, 157).flags & kCellHq1);
    EXPECT_EQ(grid.CellAt(150, 157).objectIndex, 1);
    EXPECT_EQ(grid.CellAt(70, 70).flags & (kCellHq0 | kCellHq1), 0u) << "a type-1 cell outside both squares";
    EXPECT_EQ(grid.CellAt(70, 70).objectIndex, kNoObject);
    EXPECT_EQ(grid.CellAt(105, 105).objectIndex, 0);
    EXPECT_EQ(grid.CellAt(121, 100).objectIndex, 1);
    EXPECT_EQ(grid.CellAt(141, 131).objectIndex, 1);
    EXPECT_TRUE(grid.CellAt(141, 131).flags & kCellGate);
    // Obstacle zones: side 0's camp marks 0x400000 only, other obstacles both bits;
    // a durable fort marks by its side.
    EXPECT_EQ(grid.CellAt(79, 83).flags & kCellNearObstacle, kCellNearObstacleB);
    EXPECT_EQ(grid.CellAt(149, 153).flags & kCellNearObstacle, kCellNearObstacle);
    EXPECT_EQ(grid.CellAt(99, 102).flags & kCellNearObstacle, kCellNearObstacleA) << "side-1 fort";
    EXPECT_EQ(grid.CellAt(119, 102).flags & kCellNearObstacle, kCellNearObstacleB) << "side-0 fort";
    EXPECT_EQ(grid.CellAt(139, 131).flags & kCellNearObstacle, kCellNearObstacle) << "gate";
}

TEST_F(GroundFixture, BrokenFortsMarkNoObstacleZone) {
    objects.forts.push_back({true, 100, 100, 1, 0});
    Fill(100, 100, 6, 6, 3);
    ASSERT_EQ(Build(), 1);
    EXPECT_EQ(grid.CellAt(99, 102).flags & kCellNearObstacle, 0u);
    EXPECT_EQ(grid.CellAt(102, 102).objectIndex, 0);
}

TEST_F(GroundFixture, RampRingsAndCliffEdges) {
    terrain.SetTerrainCode(100, 100, 20);  // ramp kind 0x100
    terrain.SetTerrainCode(101, 100, 18);  // ramp kind 0x200, beside it
    Fill(120, 120, 3, 3, 28);              // level 3 on level 0 ground
    terrain.SetTerrainCode(130, 130, 30);  // level 1: no cliff
    ASSERT_EQ(Build(), 1);
    EXPECT_TRUE(grid.CellAt(99, 100).flags & kCellRampRingA);
    EXPECT_FALSE(grid.CellAt(99, 100).flags & kCellRampRingB);
    EXPECT_TRUE(grid.CellAt(102, 101).flags & kCellRampRingB);
    EXPECT_TRUE(grid.CellAt(100, 101).flags & (kCellRampRingA | kCellRampRingB));
    EXPECT_FALSE(grid.CellAt(101, 100).flags & kCellRampRingA) << "ramp cells get no ring";
    EXPECT_FALSE(grid.CellAt(100, 100).flags & kCellRampRingB);
    // The level-3 block: its border cells and the level-0 cells beside them are cliff edges.
    EXPECT_EQ(grid.CellAt(119, 121).flags & kCellNearObstacle, kCellNearObstacle);
    EXPECT_EQ(grid.CellAt(120, 121).flags & kCellNearObstacle, kCellNearObstacle);
    EXPECT_EQ(grid.CellAt(121, 121).flags & kCellNearObstacle, 0u) << "the block's centre is level with its neighbours";
    EXPECT_EQ(grid.CellAt(118, 121).flags & kCellNearObstacle, 0u);
    EXPECT_EQ(grid.CellAt(131, 130).flags & kCellNearObstacle, 0u);
}

TEST_F(GroundFixture, ACliffEdgeIsMarkedOnTheLowerSideByThePlainCellAbove) {
    // A level-3 cell ringed by fort cells that stand for no fort: only plain
    // cells mark cliff edges, so the forts below it are edges and it is none.
    Fill(140, 140, 3, 3, 3);
    terrain.SetTerrainCode(141, 141, 28);
    ASSERT_EQ(Build(), 1);
    EXPECT_EQ(grid.CellAt(141, 141).flags & kCellNearObstacle, 0u);
    for (const auto& [x, y] : {std::pair{140, 140}, {141, 140}, {142, 142}, {140, 142}})
        EXPECT_EQ(grid.CellAt(x, y).flags & kCellNearObstacle, kCellNearObstacle) << x << "," << y;
    EXPECT_EQ(grid.CellAt(139, 141).flags & kCellNearObstacle, 0u) << "level with the forts beside it";
}

TEST_F(GroundFixture, LookupsClampToTheGrid) {
    terrain.SetTerrainCode(64, 64, 10);
    terrain.SetTerrainCode(191, 191, 7);
    ASSERT_EQ(Build(), 1);
    EXPECT_EQ(&grid.CellAt(10, 10), &grid.CellAt(64, 64));
    EXPECT_EQ(&grid.CellAt(300, 250), &grid.CellAt(191, 191));
    EXPECT_TRUE(grid.IsCellCostly({10 * kCellFixed, 10 * kCellFixed}));
    EXPECT_FALSE(grid.IsCellCostly({100 * kCellFixed, 64 * kCellFixed}));
    EXPECT_EQ(CBtlGroundGrid::Corner(grid.CellAt(64, 64)), (Vec2{3276800, 3276800}));
}

// A point brought onto the grid keeps a coordinate that lies on it and moves
// one beyond an edge into that edge's last cell; the cell it then lies in is
// the one the clamped lookup gives for the point as it was, and the grid's
// absolute cells hold it (a route search takes it as a goal).
TEST_F(GroundFixture, APointBroughtOntoTheGridLiesInTheCellItsLookupGives) {
    constexpr int32_t lo = kGridFirst * kCellFixed, hi = (kGridLast + 1) * kCellFixed - 1;
    struct Row {
        const char* what;
        Vec2 point, onto;
    };
    const Row rows[] = {
        {"inside", {6400 << 10, 5000 << 10}, {6400 << 10, 5000 << 10}},
        {"on the first and last coordinates", {lo, hi}, {lo, hi}},
        {"250 units before the top edge", {6400 << 10, 2950 << 10}, {6400 << 10, lo}},
        {"beyond the left and bottom edges", {-5, hi + 1}, {lo, hi}},
        {"beyond the right edge, at the field's far corner", {12800 << 10, 12800 << 10}, {hi, hi}},
        {"at the field's origin", {0, 0}, {lo, lo}},
    };
    for (const Row& r : rows) {
        const Vec2 p = CBtlGroundGrid::OntoGrid(r.point);
        EXPECT_EQ(p, r.onto) << r.what;
        const int ax = CBtlGroundGrid::AbsoluteCellOf(p.x), ay = CBtlGroundGrid::AbsoluteCellOf(p.y);
        EXPECT_TRUE(CBtlGroundGrid::InsideAbsolute(ax) && CBtlGroundGrid::InsideAbsolute(ay)) << r.what;
        EXPECT_EQ(ax, CBtlGroundGrid::ClampAbsolute(CBtlGroundGrid::AbsoluteCellOf(r.point.x))) << r.what;
        EXPECT_EQ(ay, CBtlGroundGrid::ClampAbsolute(CBtlGroundGrid::AbsoluteCellOf(r.point.y))) << r.what;
    }
}

TEST_F(GroundFixture, PathTablesAreCheckedAndGatesCloseTheirCombination) {
    objects.gates = {{true, 100, 100, 0, 200}, {true, 104, 100, 0, 200}, {true, 108, 100, 0, 200}};
    std::vector<uint8_t> table = PathTable();
    // Combination masks: bit 5 on cells (70, 70) and (71, 70); bit 1 on (72, 70); bit 0 on (73, 70).
    auto setMask = [&](int ax, int ay, uint16_t mask) {
        const std::size_t i = static_cast<std::size_t>(CBtlGroundGrid::Index(ax - 64, ay - 64));
        const std::size_t at = 2048 + 32768 + 1048576 + 16384 + 2 * i;
        table[at] = static_cast<uint8_t>(mask);
        table[at + 1] = static_cast<uint8_t>(mask >> 8);
    };
    setMask(70, 70, 1u << 5);
    setMask(71, 70, (1u << 5) | (1u << 1));
    setMask(72, 70, 1u << 1);
    setMask(73, 70, 1u << 0);
    ASSERT_EQ(Build(table), 1);
    ASSERT_TRUE(grid.HasPathTables());
    EXPECT_TRUE(grid.CellAt(73, 70).flags & kCellClosed) << "no gate broken: combination 0";
    EXPECT_FALSE(grid.CellAt(70, 70).flags & kCellClosed);
    objects.gates[0].durability = 0;
    objects.gates[2].durability = 0;
    grid.RefreshGateClosure();
    EXPECT_TRUE(grid.CellAt(70, 70).flags & kCellClosed);
    EXPECT_TRUE(grid.CellAt(71, 70).flags & kCellClosed);
    EXPECT_FALSE(grid.CellAt(72, 70).flags & kCellClosed);
    int closed = 0;
    for (const GroundCell& c : grid.Cells()) closed += (c.flags & kCellClosed) != 0;
    EXPECT_EQ(closed, 3);

    // A table of another size, or with a zone address above 31, is ignored with a log line.
    std::vector<uint8_t> shorter(table.begin(), table.end() - 1);
    ASSERT_EQ(Build(shorter), 1);
    EXPECT_FALSE(grid.HasPathTables());
    EXPECT_FALSE(grid.CellAt(70, 70).flags & kCellClosed);
    table[2048 + 2 * 100] = 32;
    ASSERT_EQ(Build(table), 1);
    EXPECT_FALSE(grid.HasPathTables());
    EXPECT_EQ(grid.CellAt(70, 70).gateMask, 0u);
}

// A stream that says it holds its bytes but hands over only the first `gives`.
class FallsShortStream final : public zngl::IInputStream {
public:
    FallsShortStream(const std::vector<uint8_t>& bytes, std::size_t gives) : bytes_(bytes), gives_(gives) {}
    std::size_t Read(void* buffer, std::size_t offset, std::size_t count) override {
        const std::size_t n = std::min(count, gives_ > pos_ ? gives_ - pos_ : 0);
        std::memcpy(static_cast<uint8_t*>(buffer) + offset, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    uint64_t GetSize() const override { return bytes_.size(); }
    uint64_t GetPosition() const override { return pos_; }
    bool Seek(uint64_t position) override { return position <= bytes_.size() && (pos_ = position, true); }
    bool IsOpen() const override { return true; }
    void Close() override {}

private:
    const std::vector<uint8_t>& bytes_;
    std::size_t gives_, pos_ = 0;
};

TEST_F(GroundFixture, PathTablesReadFromTheirStreamAreTakenAsFromTheirBytes) {
    std::vector<uint8_t> good = PathTable();
    const std::size_t cell = static_cast<std::size_t>(CBtlGroundGrid::Index(8, 0));
    good[2048 + 2 * cell] = 2;                                          // zone (2, 0)
    good[2048 + 32768 + ((2u * 32 + 0) * 32 + 0) * 32 + 0] = 7;         // its distance to zone (0, 0)
    good[2 * (2 * 32 + 0)] = 9, good[2 * (2 * 32 + 0) + 1] = 3;         // its representative
    good[2048 + 32768 + 1048576 + cell] = 5;                            // an area
    good[2048 + 32768 + 1048576 + 16384 + 2 * cell + 1] = 0x40;        // a gate mask
    std::vector<uint8_t> badZone = good;
    badZone[2048 + 2 * 77] = 32;
    auto resized = [&](long by) {
        std::vector<uint8_t> b = good;
        b.resize(static_cast<std::size_t>(static_cast<long>(b.size()) + by), 0);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::size_t gives;                 // bytes the stream really hands over
        std::vector<uint8_t> asBytesForm;  // what the bytes form is given for the same resource
    };
    const std::vector<uint8_t> oversize(kPathTableBytes + 1, 0);
    const std::vector<Case> cases = {
        {"good", good, good.size(), good},
        {"a byte short", resized(-1), good.size() - 1, resized(-1)},
        {"a byte long", resized(1), good.size() + 1, resized(1)},
        {"far too long", resized(100), good.size() + 100, oversize},
        {"a zone outside the grid", badZone, good.size(), badZone},
        {"empty", {}, 0, {}},
        {"short in the zone addresses", good, 1000, oversize},
        {"short in the distances", good, 2048 + 32768 + 5000, oversize},
        {"short in the gate masks", good, good.size() - 1, oversize},
    };
    auto outcome = [&] {
        return std::make_tuple(grid.HasPathTables(), grid.ZoneDistanceAt(2, 0, 0, 0),
                               grid.ZoneRepresentative(2, 0) != nullptr, grid.CellAtGrid(8, 0).zoneX,
                               grid.CellAtGrid(8, 0).area, grid.CellAtGrid(8, 0).gateMask);
    };
    for (const Case& c : cases) {
        ASSERT_EQ(grid.Build(terrain, &objects, c.asBytesForm), 1) << c.what;
        const auto want = outcome();
        Build(good);  // something to clear
        FallsShortStream in(c.bytes, c.gives);
        ASSERT_EQ(grid.Build(terrain, &objects, &in), 1) << c.what;
        EXPECT_EQ(outcome(), want) << c.what;
    }
    // The good table's answers are the ones set above; no resource at all clears them
    // (representative code 0 names cell (0, 0)).
    FallsShortStream in(good, good.size());
    ASSERT_EQ(grid.Build(terrain, &objects, &in), 1);
    EXPECT_EQ(outcome(), std::make_tuple(true, uint8_t{7}, true, uint8_t{2}, uint8_t{5}, uint16_t{0x4000}));
    ASSERT_EQ(grid.Build(terrain, &objects, static_cast<zngl::IInputStream*>(nullptr)), 1);
    EXPECT_EQ(outcome(), std::make_tuple(false, uint8_t{0}, true, uint8_t{0}, uint8_t{0}, uint16_t{0}));
}

TEST_F(GroundFixture, ZoneTablesAnswerByCellZones) {
    std::vector<uint8_t> table = PathTable();
    // Cell (64 + 8, 64) in zone (2, 0); zone (2, 0) to (0, 0) is 7 steps; zone (0, 1) has no representative.
    const std::size_t cell = static_cast<std::size_t>(CBtlGroundGrid::Index(8, 0));
    table[2048 + 2 * cell] = 2;
    table[2048 + 32768 + ((2u * 32 + 0) * 32 + 0) * 32 + 0] = 7;
    table[2 * (0 * 32 + 1) + 0] = 0x80;
    table[2 * (2 * 32 + 0) + 0] = 9;   // zone (2, 0) represented by grid cell (9, 3)
    table[2 * (2 * 32 + 0) + 1] = 3;
    ASSERT_EQ(Build(table), 1);
    EXPECT_EQ(grid.GetZoneDistanceValue(grid.CellAt(72, 64), grid.CellAt(64, 64)), 7);
    EXPECT_EQ(grid.GetZoneDistance(grid.CellAt(72, 64), grid.CellAt(64, 64)), 7 * 61440);
    EXPECT_EQ(grid.GetZoneDistanceValue(grid.CellAt(64, 64), grid.CellAt(72, 64)), 0);
    EXPECT_EQ(grid.ZoneRepresentative(0, 1), nullptr);
    EXPECT_EQ(grid.ZoneRepresentative(2, 0), &grid.CellAtGrid(9, 3));
    EXPECT_EQ(grid.ZoneDistanceAt(32, 0, 0, 0), 255);
}

// The zone distance table is made by the first path-table load: a grid never built reads
// every distance as 0, as the cleared table did, and a build without tables clears it again.
TEST_F(GroundFixture, ZoneDistancesReadZeroUntilTablesAreLoaded) {
    CBtlGroundGrid fresh;
    for (int a : {0, 5, 31})
        for (int b : {0, 17, 31}) EXPECT_EQ(fresh.ZoneDistanceAt(a, b, b, a), 0) << a << " " << b;
    EXPECT_EQ(fresh.ZoneDistanceAt(32, 0, 0, 0), 255);
    EXPECT_EQ(fresh.GetZoneDistanceValue(fresh.CellAt(72, 64), fresh.CellAt(64, 64)), 0);
    EXPECT_EQ(fresh.GetZoneDistance(fresh.CellAt(95, 95), fresh.CellAt(0, 0)), 0);

    std::vector<uint8_t> table = PathTable();
    table[2048 + 32768 + ((31u * 32 + 30) * 32 + 1) * 32 + 0] = 44;
    ASSERT_EQ(Build(table), 1);
    EXPECT_EQ(grid.ZoneDistanceAt(31, 30, 1, 0), 44);
    EXPECT_EQ(grid.ZoneDistanceAt(0, 1, 30, 31), 0);
    Build();
    EXPECT_EQ(grid.ZoneDistanceAt(31, 30, 1, 0), 0) << "a build without tables keeps no old distance";
}

TEST_F(GroundFixture, UnitLayersSpreadOverTheSameLevel) {
    Fill(100, 100, 1, 1, 29);  // level 2 where the unit stands
    Fill(101, 100, 1, 1, 29);
    Fill(102, 100, 1, 1, 30);  // level 1 inside the square
    ASSERT_EQ(Build(), 1);
    CBtlGroundGrid::SetUnitInCell(grid.CellAt(100, 100), 0, 3);
    CBtlGroundGrid::SetUnitInCell(grid.CellAt(64, 64), 1, 20);  // outside 2-125: no spread
    grid.SpreadUnitLayers();
    EXPECT_TRUE(CBtlGroundGrid::IsUnitInCell(grid.CellAt(101, 100), 2, 3));
    EXPECT_TRUE(CBtlGroundGrid::IsUnitInCell(grid.CellAt(100, 100), 2, 3));
    EXPECT_TRUE(CBtlGroundGrid::IsUnitInCell(grid.CellAt(100, 100), 3, 3));
    EXPECT_FALSE(CBtlGroundGrid::IsUnitInCell(grid.CellAt(101, 100), 3, 3));
    EXPECT_FALSE(CBtlGroundGrid::IsUnitInCell(grid.CellAt(102, 100), 2, 3)) << "another level";
    EXPECT_FALSE(CBtlGroundGrid::IsUnitInCell(grid.CellAt(98, 98), 2, 3)) << "level 0 cell";
    EXPECT_FALSE(CBtlGroundGrid::IsUnitInCell(grid.CellAt(65, 65), 2, 20));
    EXPECT_TRUE(CBtlGroundGrid::AnyUnitOfSideInCell(grid.CellAt(101, 100), 0, 2));
    EXPECT_FALSE(CBtlGroundGrid::AnyUnitOfSideInCell(grid.CellAt(101, 100), 1, 2));
    EXPECT_FALSE(CBtlGroundGrid::AnyOtherUnitOfSideInCell(0, grid.CellAt(101, 100), 3));
    EXPECT_TRUE(grid.AnyUnitOfSideAt(10, 10, 1, 1)) << "clamped to cell 64";
    grid.ClearUnitLayers();
    EXPECT_FALSE(CBtlGroundGrid::IsUnitInCell(grid.CellAt(100, 100), 0, 3));
}

// The unit layers serial stays while layers 0 and 1 are not written (a commit
// of the last tick's marks, the spread, the spread hidden) and changes, never
// to a value given before, with every write of them: a mark put, a commit of
// other marks or of none, a clear of either form, a hand mark in any cell.
TEST_F(GroundFixture, TheUnitLayersSerialChangesWithEveryWriteOfLayersZeroAndOne) {
    ASSERT_EQ(Build(), 1);
    std::vector<uint64_t> given{grid.UnitLayersSerial()};
    auto stays = [&](const char* what) { EXPECT_EQ(grid.UnitLayersSerial(), given.back()) << what; };
    auto changes = [&](const char* what) {
        const uint64_t now = grid.UnitLayersSerial();
        EXPECT_EQ(std::count(given.begin(), given.end(), now), 0) << what;
        given.push_back(now);
    };
    auto commit = [&](std::initializer_list<int> units) {
        grid.BeginUnitMarks();
        for (int unit : units) grid.MarkUnit(grid.CellAt(100 + unit, 100), unit & 1, unit);
        grid.CommitUnitMarks();
    };
    stays("asked again");
    grid.MarkUnit(grid.CellAt(100, 100), 0, 3);
    changes("a mark put");
    commit({3, 4});
    grid.SpreadUnitMarks();
    changes("marks committed over other marks");
    commit({3, 4});
    stays("the same marks committed");
    grid.HideKeptSpread();
    grid.SpreadUnitMarks();
    stays("the spread hidden and spread again");
    commit({3, 5});
    grid.SpreadUnitMarks();
    changes("other marks committed");
    commit({});
    grid.SpreadUnitMarks();
    changes("no marks committed");
    commit({});
    stays("no marks committed again");
    grid.ClearTouchedUnitLayers();
    changes("the touched layers cleared");
    grid.ClearUnitLayers();
    changes("every layer cleared");
    GroundCell elsewhere{};  // a cell of no grid of this test
    CBtlGroundGrid::SetUnitInCell(elsewhere, 1, 7);
    changes("a hand mark in another cell");
}

// Marks passed with the place they last repeated the cells' marks from are
// counted without a compare only while both stand as they did: every round's
// layers 0 and 1 hold exactly that round's marks, whether the round is a
// repeat, follows a clear of either form, or brings back a caller whose
// place was taken by another's marks in between.
TEST_F(GroundFixture, MarksPassedWithTheirRepeatPlaceEndAsTheRoundsMarks) {
    ASSERT_EQ(Build(), 1);
    auto code = [&](int x, int layer, int unit) { return CBtlGroundGrid::MarkCode(grid.CellAt(x, 90), layer, unit); };
    struct Caller {
        std::vector<uint32_t> codes;
        CBtlGroundGrid::RepeatPlace place;
    };
    std::vector<Caller> callers{{{code(90, 0, 1), code(91, 1, 1)}, {}},
                                {{code(95, 1, 2)}, {}},
                                {{code(92, 0, 3), code(93, 1, 3)}, {}},
                                {{code(97, 1, 4), code(98, 0, 4), code(99, 1, 4)}, {}}};
    enum Between { kNothing, kClearAll, kClearTouched };
    struct Round {
        std::vector<int> callers;
        Between before;
        const char* what;
    };
    const std::vector<Round> rounds{
        {{0, 1}, kNothing, "first marks"},
        {{0, 1}, kNothing, "a repeat"},
        {{0, 1}, kClearAll, "a repeat after every layer cleared"},
        {{0, 1}, kNothing, "a repeat after the commit over the clear"},
        {{0, 1}, kClearTouched, "a repeat after the touched layers cleared"},
        {{2, 1}, kNothing, "another caller in the first one's place"},
        {{0, 1}, kNothing, "the first caller back in its old place"},
        {{0, 1}, kNothing, "and repeating"},
        {{1}, kNothing, "a caller gone"},
        {{0, 1}, kNothing, "the gone caller back"},
        {{0, 3, 1}, kNothing, "a caller put between two"},
        {{0, 3, 1}, kNothing, "and repeating"},
        {{0, 1}, kNothing, "the caller between gone"},
    };
    for (const Round& r : rounds) {
        if (r.before == kClearAll) grid.ClearUnitLayers();
        if (r.before == kClearTouched) grid.ClearTouchedUnitLayers();
        grid.BeginUnitMarks();
        std::vector<uint32_t> expected(2 * kGridCells, 0);
        for (int c : r.callers) {
            Caller& k = callers[static_cast<std::size_t>(c)];
            grid.MarkUnitCodesFrom(k.codes, k.place);
            for (uint32_t m : k.codes) expected[2 * (m >> 6) + ((m >> 5) & 1u)] |= 1u << (m & 31u);
        }
        grid.CommitUnitMarks();
        grid.SpreadUnitMarks();
        int wrong = 0;
        for (int i = 0; i < kGridCells; ++i)
            for (int layer = 0; layer < 2; ++layer)
                wrong += grid.Cells()[static_cast<std::size_t>(i)].layers[layer] != expected[2 * static_cast<std::size_t>(i) + layer];
        EXPECT_EQ(wrong, 0) << r.what;
    }
}

// The tests' own draws (a fixed-seed generator).
// A box of cells keeps its units under a serial given before the last commit
// by parts only when that commit began under the serial, changed no cell of
// the box and nothing wrote the layers after it.
TEST_F(GroundFixture, UnitLayersKeptInABoxFollowTheLastCommitByParts) {
    ASSERT_EQ(Build(), 1);
    // A unit standing in one cell, another walking a cell a round far from it.
    auto round = [&](int walkerX) {
        grid.BeginUnitMarks();
        grid.MarkUnit(grid.CellAt(80, 80), 1, 3);
        grid.MarkUnit(grid.CellAt(walkerX, 150), 1, 20);
        grid.CommitUnitMarks();
        const uint64_t serial = grid.UnitLayersSerial();
        grid.SpreadUnitMarks();
        return serial;
    };
    const GroundCell& stand = grid.CellAt(80, 80);
    auto keptAtStand = [&](uint64_t serial) { return grid.UnitLayersKeptIn(serial, stand.x, stand.y, stand.x, stand.y); };
    const uint64_t s0 = round(150);
    EXPECT_EQ(round(150), s0) << "repeated marks write nothing";
    const uint64_t byParts = grid.MarkCommits().byParts;
    const uint64_t s1 = round(151);
    ASSERT_EQ(grid.MarkCommits().byParts, byParts + 1);
    EXPECT_NE(s1, s0);
    EXPECT_TRUE(keptAtStand(s0));
    const GroundCell& left = grid.CellAt(150, 150);
    const GroundCell& reached = grid.CellAt(151, 150);
    EXPECT_FALSE(grid.UnitLayersKeptIn(s0, left.x, left.y, left.x, left.y)) << "the cell the walker left";
    EXPECT_FALSE(grid.UnitLayersKeptIn(s0, reached.x, reached.y, reached.x, reached.y)) << "the cell it reached";
    EXPECT_FALSE(grid.UnitLayersKeptIn(s0, stand.x, stand.y, reached.x, reached.y)) << "a box around both";
    EXPECT_TRUE(grid.UnitLayersKeptIn(s0, stand.x, stand.y, reached.x - 2, reached.y)) << "a box short of it";
    const uint64_t s2 = round(152);
    ASSERT_EQ(grid.MarkCommits().byParts, byParts + 2);
    EXPECT_FALSE(keptAtStand(s0)) << "a serial from before the commit before";
    EXPECT_TRUE(keptAtStand(s1));
    EXPECT_FALSE(keptAtStand(0));
    // A hand mark anywhere after the commit: the layers are written since.
    CBtlGroundGrid::SetUnitInCell(grid.CellAt(180, 180), 0, 5);
    EXPECT_FALSE(keptAtStand(s1));
    EXPECT_NE(grid.UnitLayersSerial(), s2);
}

struct SeedDraws {
    uint32_t seed;
    uint32_t operator()(uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    }
};

// A second grid over the same ground, built with the full unit-layer forms,
// and the draws that scattered the ground's obstacles.
struct ScatteredGround {
    explicit ScatteredGround(uint32_t seed) : next{seed} {}
    SeedDraws next;
    TestArena arena{1 << 20};
    CBtlGroundGrid full;
};

// Scatters 400 one-cell obstacles (terrain 29) with the ground's draws and
// builds the fixture's grid and the second grid over the result.
bool ScatterObstacles(ScatteredGround& g, battle::BattleTerrain& terrain, FakeGroundObjects& objects,
                      CBtlGroundGrid& grid) {
    for (int i = 0; i < 400; ++i) {
        const int x = 64 + static_cast<int>(g.next(128));
        terrain.SetTerrainCode(x, 64 + static_cast<int>(g.next(128)), 29);
    }
    g.full.SetAllocator(&g.arena.Heap());
    return grid.Build(terrain, &objects, {}) == 1 && g.full.Build(terrain, &objects, {}) == 1;
}

// The touched-cell forms give every cell the layers of the full forms, over
// several rounds of marks (levels mixed, edges included), and leave nothing behind.
TEST_F(GroundFixture, TouchedUnitLayersMatchTheFullForms) {
    ScatteredGround ground(7);
    ASSERT_TRUE(ScatterObstacles(ground, terrain, objects, grid));
    auto& next = ground.next;
    CBtlGroundGrid& full = ground.full;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        grid.ClearTouchedUnitLayers();
        full.ClearUnitLayers();
        for (int m = 0; m < 60; ++m) {
            const int ax = 64 + static_cast<int>(next(128)), ay = 64 + static_cast<int>(next(128));
            const int layer = static_cast<int>(next(2)), unit = static_cast<int>(next(32));
            grid.MarkUnit(grid.CellAt(ax, ay), layer, unit);
            CBtlGroundGrid::SetUnitInCell(full.CellAt(ax, ay), layer, unit);
        }
        grid.SpreadMarkedUnitLayers();
        full.SpreadUnitLayers();
        int differing = 0;
        for (int gx = 0; gx < kGridSize; ++gx)
            for (int gy = 0; gy < kGridSize; ++gy)
                for (int l = 0; l < 5; ++l) differing += grid.CellAtGrid(gx, gy).layers[l] != full.CellAtGrid(gx, gy).layers[l];
        EXPECT_EQ(differing, 0);
        // The packed copy the route search reads follows both forms.
        int copyDiffering = 0;
        for (const CBtlGroundGrid* g : {&grid, &full})
            for (int i = 0; i < kGridCells; ++i) {
                const GroundCell& c = g->Cells()[static_cast<std::size_t>(i)];
                copyDiffering += g->SpreadLayerCopy()[i].layer2 != c.layers[2] || g->SpreadLayerCopy()[i].layer3 != c.layers[3];
            }
        EXPECT_EQ(copyDiffering, 0);
    }
    grid.ClearTouchedUnitLayers();
    for (GroundCell& c : grid.Cells())
        for (uint32_t l : c.layers) ASSERT_EQ(l, 0u);
    for (int i = 0; i < kGridCells; ++i) {
        ASSERT_EQ(grid.SpreadLayerCopy()[i].layer2, 0u);
        ASSERT_EQ(grid.SpreadLayerCopy()[i].layer3, 0u);
    }
    full.ClearUnitLayers();
    for (int i = 0; i < kGridCells; ++i) {
        ASSERT_EQ(full.SpreadLayerCopy()[i].layer2, 0u);
        ASSERT_EQ(full.SpreadLayerCopy()[i].layer3, 0u);
    }
    full.Release();
}

// The kept marks give every cell the layers of the full forms over rounds
// that repeat the last marks, draw new ones, change a level under them or read
// the spread layers between the marks and the spread, and over rounds whose
// marks repeat the last ones but for the last mark dropped, one mark added or
// one changed, or hand the same marks over packed in runs of several.
TEST_F(GroundFixture, KeptUnitMarksMatchTheFullForms) {
    ScatteredGround ground(11);
    ASSERT_TRUE(ScatterObstacles(ground, terrain, objects, grid));
    auto& next = ground.next;
    CBtlGroundGrid& full = ground.full;
    auto differing = [&](int layers) { return DifferingLayers(grid, full, layers, layers > 2); };
    struct Mark {
        int ax, ay, layer, unit;
    };
    std::vector<Mark> marks;
    enum Round { kNew, kSame, kLevel, kRead, kDropLast, kAddOne, kChangeFirst, kChangeMiddle, kRuns, kRunsChangeMiddle,
                 kRunsChangeLast, kRunsDropLast, kRunsAddOne, kRunsNew };
    const Round rounds[] = {kNew,    kSame,         kSame, kRead,  kSame,         kNew,     kRead, kRead,
                            kSame,   kLevel,        kSame, kNew,   kSame,         kDropLast, kSame, kAddOne,
                            kSame,   kChangeMiddle, kSame, kRuns,  kChangeFirst,  kRuns,     kRuns, kDropLast,
                            kRuns,   kAddOne,       kRuns, kSame,  kRunsChangeMiddle, kRuns, kRunsChangeLast, kRuns,
                            kRunsDropLast, kRuns, kRunsAddOne, kRuns, kRunsNew, kRuns, kSame};
    int kept = 0;
    for (std::size_t round = 0; round < std::size(rounds); ++round) {
        SCOPED_TRACE(round);
        const Round kind = rounds[round];
        const bool runs = kind == kRuns || kind == kRunsChangeMiddle || kind == kRunsChangeLast || kind == kRunsDropLast ||
                          kind == kRunsAddOne || kind == kRunsNew;
        if (kind == kNew || kind == kRunsNew) {
            marks.clear();
            for (int m = 0; m < 60; ++m)
                marks.push_back({64 + static_cast<int>(next(128)), 64 + static_cast<int>(next(128)),
                                 static_cast<int>(next(2)), static_cast<int>(next(32))});
        }
        if (rounds[round] == kLevel) {
            // A marked cell's neighbour rises to the marked cell's level on both grids.
            for (CBtlGroundGrid* g : {&grid, &full}) {
                const GroundCell& c = g->CellAt(marks[0].ax, marks[0].ay);
                g->CellAt(marks[0].ax + 1, marks[0].ay).level = c.level == 2 ? 0 : 2;
                g->CellAt(marks[0].ax, marks[0].ay).level = c.level == 2 ? 0 : 2;
                g->ForgetDerivedCells();
            }
        }
        if (kind == kDropLast || kind == kRunsDropLast) marks.pop_back();
        if (kind == kAddOne || kind == kRunsAddOne)
            marks.push_back({64 + static_cast<int>(next(128)), 64 + static_cast<int>(next(128)), 1, 7});
        if (kind == kChangeFirst) marks.front().unit ^= 1;
        if (kind == kChangeMiddle || kind == kRunsChangeMiddle) marks[marks.size() / 2].layer ^= 1;
        if (kind == kRunsChangeLast) marks.back().unit ^= 2;
        grid.BeginUnitMarks();
        full.ClearUnitLayers();
        std::vector<uint32_t> run;
        for (const Mark& m : marks) {
            if (runs) {
                // Runs of 1 to 7 packed marks, as the units hand over their kept marks.
                run.push_back(CBtlGroundGrid::MarkCode(grid.CellAt(m.ax, m.ay), m.layer, m.unit));
                if (run.size() > next(7)) grid.MarkUnitCodes(run), run.clear();
            } else {
                grid.MarkUnit(grid.CellAt(m.ax, m.ay), m.layer, m.unit);
            }
            CBtlGroundGrid::SetUnitInCell(full.CellAt(m.ax, m.ay), m.layer, m.unit);
        }
        grid.MarkUnitCodes(run);
        grid.CommitUnitMarks();
        EXPECT_EQ(differing(2), 0) << "the marks are in the cells once committed";
        if (rounds[round] == kRead) {
            grid.HideKeptSpread();
            EXPECT_EQ(differing(4), 0) << "a reader before the spread sees the cleared spread layers";
        }
        const bool same = differing(4) != 0;
        kept += same ? 1 : 0;
        grid.SpreadUnitMarks();
        full.SpreadUnitLayers();
        EXPECT_EQ(differing(4), 0);
    }
    EXPECT_GE(kept, 5) << "rounds repeating the marks keep the spread";
    EXPECT_GE(kept, 12) << "rounds repeating the marks in runs, or after a change, keep the spread too";
    full.Release();
}

// Moving units' marks, committed by parts (only the cells whose marks
// changed are written and only their boxes spread), give every cell the
// layers of the full forms after every step: units walking a cell at a time,
// jumping, standing, leaving the field and coming back over ground of four
// levels and the grid's edges, with readers of the spread layers between the
// marks and the spread, levels changed under them, literal rounds between
// kept ones and rounds repeating the last marks.
TEST_F(GroundFixture, MarksCommittedByPartsMatchTheFullForms) {
    SeedDraws next{23};
    // Patches of levels 1-3 (passable) over level-0 ground.
    const uint8_t levelTypes[3] = {30, 29, 28};
    for (int i = 0; i < 90; ++i)
        Fill(64 + static_cast<int>(next(124)), 64 + static_cast<int>(next(124)), 1 + static_cast<int>(next(4)),
             1 + static_cast<int>(next(4)), levelTypes[next(3)]);
    TestArena fullArena{1 << 20};
    CBtlGroundGrid full;
    full.SetAllocator(&fullArena.Heap());
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(full.Build(terrain, &objects, {}), 1);
    auto differing = [&](int layers) { return DifferingLayers(grid, full, layers, true); };
    struct Walker {
        int x, y, unit;
    };
    std::vector<Walker> walkers;
    for (int w = 0; w < 14; ++w)
        walkers.push_back({64 + static_cast<int>(next(128)), 64 + static_cast<int>(next(128)),
                           static_cast<int>(next(32))});
    walkers[0].x = 64, walkers[1].y = 191;  // on the edges
    enum Round { kWalk, kSame, kRead, kLevel, kLevelLate, kLiteral };
    int spreadRead = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const uint32_t draw = next(20);
        const Round kind = draw < 11 ? kWalk
                           : draw < 14 ? kSame
                           : draw < 17 ? kRead
                           : draw < 18 ? kLevel
                           : draw < 19 ? kLevelLate
                                       : kLiteral;
        if (kind == kWalk || kind == kRead || kind == kLevelLate)
            for (Walker& w : walkers) {
                const uint32_t step = next(10);
                if (step < 5) {
                    w.x = CBtlGroundGrid::ClampAbsolute(w.x + static_cast<int>(next(3)) - 1);
                    w.y = CBtlGroundGrid::ClampAbsolute(w.y + static_cast<int>(next(3)) - 1);
                } else if (step == 5) {
                    w.x = 64 + static_cast<int>(next(128)), w.y = 64 + static_cast<int>(next(128));
                }
            }
        auto raise = [&] {
            const Walker& w = walkers[next(static_cast<uint32_t>(walkers.size()))];
            for (CBtlGroundGrid* g : {&grid, &full}) {
                g->CellAt(w.x + 1, w.y).level = (g->CellAt(w.x + 1, w.y).level + 1) % 4;
                g->ForgetDerivedCells();
            }
        };
        if (kind == kLevel) raise();
        // Each walker marks the cells of a small block, the cell it left in layer 0.
        auto marksOf = [](const Walker& w, auto&& mark) {
            mark(w.x - 1, w.y, 0, w.unit);
            for (int dx = 0; dx < 2; ++dx)
                for (int dy = 0; dy < 3; ++dy) mark(w.x + dx, w.y + dy, 1, w.unit);
            mark(w.x, w.y, 1, w.unit);  // the same cell again
        };
        full.ClearUnitLayers();
        for (const Walker& w : walkers)
            marksOf(w, [&](int x, int y, int l, int u) { full.MarkUnit(full.CellAt(x, y), l, u); });
        const bool literal = kind == kLiteral;
        if (literal)
            grid.ClearTouchedUnitLayers();
        else
            grid.BeginUnitMarks();
        for (const Walker& w : walkers)
            marksOf(w, [&](int x, int y, int l, int u) { grid.MarkUnit(grid.CellAt(x, y), l, u); });
        if (!literal) grid.CommitUnitMarks();
        ASSERT_EQ(differing(2), 0) << "the marks are in the cells once committed";
        if (kind == kRead) {
            grid.HideKeptSpread();
            ASSERT_EQ(differing(5), 0) << "a reader before the spread sees the cleared spread layers";
            ++spreadRead;
        }
        if (kind == kLevelLate) raise();  // between the commit and the spread
        if (literal)
            grid.SpreadMarkedUnitLayers();
        else
            grid.SpreadUnitMarks();
        full.SpreadUnitLayers();
        ASSERT_EQ(differing(5), 0);
    }
    EXPECT_GT(spreadRead, 20);
    EXPECT_GT(grid.MarkCommits().byParts, 150u) << "most commits of moved marks go by parts";
    EXPECT_GT(grid.MarkCommits().whole, 5u) << "a level change or a literal round commits whole";
    EXPECT_GT(grid.MarkCommits().kept, 20u) << "repeated marks are kept";
    full.Release();
}

// Crowds of units sharing their cells and stepping together, committed by
// parts: each changed cell gains and loses many unit bits at once, from both
// halves of the mask, in boxes that overlap other crowds' (counts above 1),
// while single members step out and back and crowds stand. Every cell's
// layers must be the full forms' after every round.
TEST_F(GroundFixture, CrowdsCommittedByPartsMatchTheFullForms) {
    SeedDraws next{41};
    TestArena fullArena{1 << 20};
    CBtlGroundGrid full;
    full.SetAllocator(&fullArena.Heap());
    ASSERT_EQ(Build(), 1);
    ASSERT_EQ(full.Build(terrain, &objects, {}), 1);
    struct Member {
        int unit, dx, dy;  // the member's offset from its crowd's cell
    };
    struct Crowd {
        int x, y;
        std::vector<Member> members;
    };
    // Three crowds a few cells apart, each holding units of both halves of the mask.
    std::vector<Crowd> crowds = {{100, 100, {}}, {103, 101, {}}, {101, 104, {}}};
    const int units[3][6] = {{1, 5, 12, 17, 22, 30}, {0, 3, 15, 16, 19, 31}, {7, 9, 14, 20, 25, 27}};
    for (std::size_t c = 0; c < crowds.size(); ++c)
        for (int u : units[c]) crowds[c].members.push_back({u, 0, 0});
    auto differing = [&](int layers) { return DifferingLayers(grid, full, layers, true); };
    int moved = 0;
    for (int round = 0; round < 240; ++round) {
        SCOPED_TRACE(round);
        for (Crowd& c : crowds) {
            const uint32_t step = next(8);
            if (step < 4) {
                // The whole crowd steps a cell (or stays, for a draw of no move).
                c.x = std::clamp(c.x + static_cast<int>(next(3)) - 1, 80, 180);
                c.y = std::clamp(c.y + static_cast<int>(next(3)) - 1, 80, 180);
                ++moved;
            } else if (step == 4) {
                // One member steps out of the crowd's cell, or back into it.
                Member& m = c.members[next(static_cast<uint32_t>(c.members.size()))];
                m.dx = m.dx != 0 ? 0 : static_cast<int>(next(3)) - 1;
                m.dy = m.dy != 0 ? 0 : 1;
            }
        }
        // Each member marks its cell in layer 1 and the cell before its crowd's in layer 0.
        auto marksOf = [&](auto&& mark) {
            for (const Crowd& c : crowds)
                for (const Member& m : c.members) {
                    mark(c.x + m.dx - 1, c.y + m.dy, 0, m.unit);
                    mark(c.x + m.dx, c.y + m.dy, 1, m.unit);
                }
        };
        full.ClearUnitLayers();
        marksOf([&](int x, int y, int l, int u) { full.MarkUnit(full.CellAt(x, y), l, u); });
        grid.BeginUnitMarks();
        marksOf([&](int x, int y, int l, int u) { grid.MarkUnit(grid.CellAt(x, y), l, u); });
        grid.CommitUnitMarks();
        ASSERT_EQ(differing(2), 0) << "the marks are in the cells once committed";
        grid.SpreadUnitMarks();
        full.SpreadUnitLayers();
        ASSERT_EQ(differing(5), 0);
    }
    EXPECT_GT(moved, 200);
    EXPECT_GT(grid.MarkCommits().byParts, 150u) << "the crowds' moves commit by parts";
    full.Release();
}

TEST(GroundGridLife, BuildNeedsAnAllocatorWithRoomForTheRouteNodes) {
    BattleTerrain terrain;
    CBtlGroundGrid grid;
    EXPECT_EQ(grid.Build(terrain, nullptr, {}), 0);
    TestArena small(64 * 1024);
    grid.SetAllocator(&small.Heap());
    EXPECT_EQ(grid.Build(terrain, nullptr, {}), 0);
    TestArena arena(1200 * 1024);
    grid.SetAllocator(&arena.Heap());
    EXPECT_EQ(grid.Build(terrain, nullptr, {}), 1);
    grid.Release();
    EXPECT_EQ(arena.Heap().GetUsedSize(), 0u);
    EXPECT_EQ(GroundPathResourceId(1), 883);
    EXPECT_EQ(GroundPathResourceId(14), 529);
    EXPECT_EQ(GroundPathResourceId(27), 525);
    EXPECT_EQ(GroundPathResourceId(28), 0);
    EXPECT_EQ(SpecialGroundPathResourceId(4), 624);
}

}  // namespace
