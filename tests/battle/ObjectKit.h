// A battlefield with objects for the object tests: the flat map of MapKit, a
// point table, the headquarters and fort type resources, a scene, a recording
// presentation and units as plain records.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "BattleTestKit.h"
#include "MapKit.h"
#include "battle/core/BattleDirections.h"
#include "battle/core/BattlePresentation.h"
#include "battle/core/BattleState.h"
#include "battle/objects/BattleUnitsView.h"
#include "battle/objects/BtlObjManager.h"

// Builds a small battlefield around a real object manager and lets a test drive it tick by tick.
// Arrange writes the map and point table into the in-memory resources, opens the view and sets the
// manager up; Tick then advances the objects, which see units only through the plain records here.
// The manager, view, grid and scene are shared by pointer through one context, so a change a test
// makes to the scene or the units is seen at the next update. Fort types and headquarters
// directions go into the same resources and have to be there before the code that reads them runs.
struct FakeUnit {
    int32_t side = 0;
    bool out = false;
    int32_t troops = 1000;
    battle::Vec2 at{};
    int32_t defence = 0;
    uint32_t flags = 0;
    int32_t soldiers = 3;
    int64_t lost = 0;
};

// A unit's number is its index in the vector, so erasing one renumbers those after it. List 0 or 1
// picks a side and list 2 takes both; units marked out stay in the lists. Apart from
// SoldierPosition's upper limit, unit numbers and figures aren't range checked.
class FakeUnits final : public battle::IBattleUnitsView {
public:
    std::vector<FakeUnit> units;
    int32_t sideValue[2] = {0, 0};
    int32_t ListCount(int32_t list) const override {
        int32_t n = 0;
        // The condition adds 1 or 0 for each unit.
        for (const FakeUnit& u : units) n += list == 2 || u.side == list;
        return n;
    }
    // The countdown in i moves only on units of the list, because the decrement sits behind the
    // side test. With sides 0, 1, 0, ListUnit(0, 1) uses up the 1 on unit 0, skips unit 1 and
    // returns 2. Past the end it gives -1.
    int32_t ListUnit(int32_t list, int32_t i) const override {
        for (int32_t k = 0; k < static_cast<int32_t>(units.size()); ++k)
            if ((list == 2 || units[k].side == list) && i-- == 0) return k;
        return -1;
    }
    bool IsOutOfBattle(int32_t u) const override { return units[u].out; }
    int32_t Troops(int32_t u) const override { return units[u].troops; }
    battle::Vec2 Position(int32_t u) const override { return units[u].at; }
    battle::Vec2 LeaderPosition(int32_t u) const override { return units[u].at; }
    bool SoldierPosition(int32_t u, int32_t k, battle::Vec2& out) const override {
        if (k >= units[u].soldiers) return false;
        // Figures stand in a row along x, 1024 apart, with figure 0 on the unit's own position;
        // figure 2 is at x + 2048.
        out = {units[u].at.x + k * 1024, units[u].at.y};
        return true;
    }
    int32_t Defence(int32_t u) const override { return units[u].defence; }
    uint32_t Flags(int32_t u) const override { return units[u].flags; }
    void TakeTroopLoss(int32_t u, int32_t loss) override {
        // Adds the full loss even when fewer troops are left: 1000 troops taking 1200 end at 0
        // with lost at 1200. Tests can so check the damage dealt apart from its effect.
        units[u].lost += loss;
        units[u].troops = std::max(0, units[u].troops - loss);
    }
    int32_t SideValue(int32_t side) const override { return side >= 0 && side < 2 ? sideValue[side] : 0; }
    // Extends the caller's box without resetting it, and returns true even if no unit belongs to
    // the list.
    bool AddListPositions(int32_t list, battle::PointBox& box) const override {
        for (const FakeUnit& u : units)
            if (list == 2 || u.side == list) box.Add(u.at);
        return true;
    }
    bool AddListFlags(int32_t list, uint32_t& flags) const override {
        // Bits are merged into what flags already holds, so the caller has to start from 0 to get
        // this list's flags alone.
        for (const FakeUnit& u : units)
            if (list == 2 || u.side == list) flags |= u.flags;
        return true;
    }
};

// A point record of the kind on cell (x, y), its marker at y 100.
inline world::PointRecord PointAt(int32_t kind, int32_t x, int32_t y) {
    world::PointRecord r;
    r.kind = kind;
    r.cellX = x;
    r.cellY = y;
    r.markerY = 100;
    return r;
}

// The constructor only wires things together; no objects are set up until a test calls Arrange.
class ObjectFixture : public ::testing::Test {
protected:
    static constexpr int32_t kMap = 9;  // terrain number 1, index 0

    ObjectFixture() {
        scene.kind = 0;
        scene.groupOfSlotKind = {0, 0, 2, 2};  // side 0 colour 0, side 1 colour 1
        scene.playerSideMask = 1;
        scene.visibleSideMask = 1;
        battle::BattleObjectContext c;
        c.scene = &scene;
        c.presentation = &shown;
        c.directions = &directions;
        c.units = &units;
        c.view = &view;
        c.grid = &grid;
        manager.SetContext(c);
        grid.SetAllocator(&arena.Heap());
    }
    ~ObjectFixture() override {
        // The manager goes first, while the grid in its context and the arena it was set up with
        // still exist.
        manager.TeardownBattle();
        grid.Release();
    }
    static world::PointRecord P(int32_t kind, int32_t x, int32_t y) { return PointAt(kind, x, y); }
    // Two headquarters, a three-point fort, a four-point fort and two gates.
    static std::vector<world::PointRecord> Castle() {
        return {P(0, 100, 150), P(1, 100, 150), P(8, 100, 70), P(9, 100, 70),  P(2, 120, 120), P(3, 120, 120),
                P(4, 120, 120), P(83, 80, 100), P(84, 80, 100), P(85, 80, 100), P(86, 80, 100), P(22, 110, 100),
                P(23, 110, 100), P(24, 110, 100), P(25, 130, 100), P(26, 130, 100), P(27, 130, 100), P(40, 70, 70)};
    }
    // The order matters: the view opens from the stored map, and the point table has to be in the
    // resources before SetupBattle. A failed assertion returns from Arrange only, so the test body
    // carries on without a set-up manager.
    void Arrange(const std::vector<world::PointRecord>& points, int32_t code = kMap) {
        map.Store(resources, code);
        ASSERT_EQ(view.OpenMapView(0, nullptr, code, resources), 1);
        resources.data[battle::GetPointTableResourceId(code)] = world::WritePointTable(points);
        manager.SetupBattle(code, &arena.Heap(), resources);
    }
    void FortTypes(int32_t code, std::vector<int32_t> types) {
        std::vector<uint8_t>& b = resources.data[battle::kFortTypeResource];
        // 45 rows of 24 bytes, six 32-bit values each. For code 9 the third type lands at 24 * 9 +
        // 4 * 2 = 224. Resizing keeps rows written earlier, so calls for several codes add up; a
        // seventh type would run into the next row.
        b.resize(24 * 45, 0);
        for (std::size_t i = 0; i < types.size(); ++i) battle::StoreI32(&b[24 * code + 4 * i], types[i]);
    }
    void Directions(int32_t terrainIndex, int32_t side0, int32_t side1) {
        std::vector<uint8_t>& b = resources.data[battle::kHeadquartersResource];
        // 32 rows of 8 bytes, one value per side: index 3 fills bytes 24 to 31.
        b.resize(8 * 32, 0);
        battle::StoreI32(&b[8 * terrainIndex], side0);
        battle::StoreI32(&b[8 * terrainIndex + 4], side1);
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Raised again before each update, so every pass counts as a tick whatever the update
            // does to the flag. The counter moves afterwards: from 0, Tick(3) runs updates at
            // counts 0, 1 and 2 and leaves 3.
            scene.tickFlag = 1;
            manager.UpdateObjects();
            ++scene.tickCount;
        }
    }

    TestArena arena{1400 * 1024};
    MapKit map;
    battle::MemoryBattleResources resources;
    battle::MapView view;
    battle::CBtlGroundGrid grid;
    battle::BattleState scene;
    battle::RecordingBattlePresentation shown;
    battle::RecordingBattleDirections directions;
    FakeUnits units;
    battle::CBtlObjManager manager;
};
