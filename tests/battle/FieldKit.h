// Hand-made battlefields for the grid and path tests: open ground (type 4)
// with whatever a test draws, objects as plain records, and a mover.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "BattleTestKit.h"
#include "battle/field/BattleTerrain.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/PathSearch.h"

// Supplies what a route search needs, namely terrain, blocking objects and a moving unit, with
// plain fields a test can set directly. A test draws terrain codes and adds forts or gates, calls
// Build to turn them into the grid, and then searches that grid with a mover. Terrain drawn after
// Build needs another Build to reach the grid. The grid takes its memory from the fixture's arena
// and gives it back before the arena goes.
struct FakeSquare {
    bool exists = true;
    int32_t x = 0, y = 0;
    int32_t side = 0;
    int32_t durability = 1;
};

class FakeGroundObjects final : public battle::IGroundObjects {
public:
    // Only exists is overridden, so both headquarters start absent while their other fields keep
    // the defaults.
    FakeSquare hq[2] = {{false}, {false}};
    std::vector<FakeSquare> forts, gates;
    // Gates let their owner's side (1) through while they stand; everybody once broken.
    bool HeadquartersCell(int32_t side, int32_t& x, int32_t& y) const override {
        if (side < 0 || side > 1 || !hq[side].exists) return false;
        x = hq[side].x;
        y = hq[side].y;
        return true;
    }
    // Counts entries whose exists is false as well, so the indices of the others stay put;
    // FortState then returns false for the absent one.
    int32_t FortCount() const override { return static_cast<int32_t>(forts.size()); }
    bool FortState(int32_t i, int32_t& x, int32_t& y, int32_t& side, int32_t& durability) const override {
        if (i < 0 || i >= FortCount() || !forts[static_cast<std::size_t>(i)].exists) return false;
        const FakeSquare& f = forts[static_cast<std::size_t>(i)];
        x = f.x, y = f.y, side = f.side, durability = f.durability;
        return true;
    }
    int32_t GateCount() const override { return static_cast<int32_t>(gates.size()); }
    bool GateState(int32_t i, int32_t& x, int32_t& y, int32_t& durability) const override {
        if (i < 0 || i >= GateCount() || !gates[static_cast<std::size_t>(i)].exists) return false;
        const FakeSquare& g = gates[static_cast<std::size_t>(i)];
        x = g.x, y = g.y, durability = g.durability;
        return true;
    }
    bool IsGatePassable(int32_t gate, int32_t side) const override {
        // A number that names no gate blocks nobody.
        if (gate < 0 || gate >= GateCount()) return true;
        // Side 0 passes only at a durability of exactly 0: a gate at 1 stops it, while side 1
        // walks through either way. The exists field plays no part here.
        return side == 1 || gates[static_cast<std::size_t>(gate)].durability == 0;
    }
};

// By default an ordinary unit of side 0 with no special permissions. Both masks are 0, so no other
// units are named as friends or enemies until a test sets bits.
class FakeMover final : public battle::IPathMover {
public:
    int32_t side = 0, index = 0, spacing = 2;
    bool exempt = false, restricted = false, slopes = false;
    uint32_t friends = 0, enemies = 0;
    int32_t Side() const override { return side; }
    int32_t UnitIndex() const override { return index; }
    bool IsExemptFromUnitBlocking() const override { return exempt; }
    bool MayEnterRestricted() const override { return restricted; }
    bool CrossesSlopes() const override { return slopes; }
    uint32_t FriendsMask() const override { return friends; }
    uint32_t EnemyMask() const override { return enemies; }
    int32_t Spacing() const override { return spacing; }
};

class GroundFixture : public ::testing::Test {
protected:
    GroundFixture() {
        for (int x = 0; x < 256; ++x)
            for (int y = 0; y < 256; ++y) terrain.SetTerrainCode(x, y, 4);
        // Must come before the first Build, which needs the heap for the grid's memory.
        grid.SetAllocator(&arena.Heap());
    }
    ~GroundFixture() override { grid.Release(); }
    // The far edges are excluded: Fill(64, 64, 2, 1, t) changes cells (64, 64) and (65, 64) only.
    void Fill(int ax, int ay, int w, int h, uint8_t type) {
        for (int x = ax; x < ax + w; ++x)
            for (int y = ay; y < ay + h; ++y) terrain.SetTerrainCode(x, y, type);
    }
    // Open ground over the whole grid, with no gates or forts.
    void ResetField() {
        // Covers cells 64 to 191 on both axes. Codes drawn outside that square and the
        // headquarters are left alone, and the grid itself changes only at the next Build.
        Fill(64, 64, 128, 128, 4);
        objects.gates.clear();
        objects.forts.clear();
    }
    int32_t Build(const std::vector<uint8_t>& table = {}) { return grid.Build(terrain, &objects, table); }
    // An empty path table of the right size (every cell in zone (0, 0)).
    static std::vector<uint8_t> PathTable() { return std::vector<uint8_t>(battle::kPathTableBytes, 0); }
    // Adds half a cell so that the point lies well inside its cell and not on the border: cell 64
    // gives 64.5 times kCellFixed.
    static battle::Vec2 Centre(int ax, int ay) {
        return {ax * battle::kCellFixed + battle::kCellFixed / 2, ay * battle::kCellFixed + battle::kCellFixed / 2};
    }

    // Declared before the grid, so it is destroyed after it.
    TestArena arena{1200 * 1024};
    battle::BattleTerrain terrain;
    FakeGroundObjects objects;
    battle::CBtlGroundGrid grid;
};
