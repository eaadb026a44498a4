/*
 * Checks how a point table becomes the headquarters, forts and gates of a battle, and what those
 * objects report afterwards. Most tests write the resources first, since set-up reads them, then
 * arrange a battle and look at the manager's public fields. A test that arranges several battles
 * tears each one down before the next, because the manager and its allocator are shared by the
 * whole test. The table reader, the durability pass and the holding-time statistics are also
 * called directly.
 */
#include <gtest/gtest.h>

#include "tests/battle/ObjectKit.h"
#include "battle/setup/BattleSetup.h"
#include "battle/stats/BattleStatistics.h"
#include "engine/InputStream.h"

namespace {

using battle::Vec2;

TEST_F(ObjectFixture, BuildsHeadquartersFortsAndGatesFromTheCastleTable) {
    FortTypes(kMap, {0, 7});
    Arrange(Castle());
    EXPECT_EQ(manager.pointCount, 18);
    ASSERT_EQ(manager.built.size(), 6u);
    // Objects are built in a fixed order, whatever their points: headquarters at 0 and 1, forts at
    // 2 and 3, gates at 4 and 5.
    EXPECT_EQ(manager.built[0], manager.headquarters[0]);
    EXPECT_EQ(manager.built[2], manager.forts[0]);
    EXPECT_EQ(manager.built[5], manager.gates[1]);
    EXPECT_EQ(manager.gateCount, 2);
    // The four-point fort: the fourth point belongs to it but takes no marker slot.
    battle::CBtlObjFort* f1 = manager.forts[1];
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->markerPoints[0], 7);
    EXPECT_EQ(f1->markerPoints[2], 9);
    EXPECT_EQ(manager.objectOfPoint[10], f1);
    EXPECT_EQ(manager.objectOfPoint[17], nullptr) << "placement points make no object";
    EXPECT_EQ(f1->cell, (Vec2{80, 100}));
    // The position is the middle of the fort, three cells in from its corner cell on both axes.
    // Each cell counts 50 and the result is shifted left by 10, so x is 83 * 50 = 4150, then
    // 4249600.
    EXPECT_EQ(f1->position, (Vec2{83 * 50 << 10, 103 * 50 << 10}));
    EXPECT_EQ(f1->fortType, 7);
    EXPECT_EQ(f1->abilityFlags[9], 1);
    EXPECT_EQ(f1->side, 1) << "forts start with the defender in kind 0";
    // Gates: orientation from the kinds, defender's side, geometry.
    EXPECT_EQ(manager.gates[0]->orientation, 0);
    EXPECT_EQ(manager.gates[1]->orientation, 2);
    EXPECT_EQ(manager.gates[1]->side, 1);
    EXPECT_EQ(manager.gates[0]->position, (Vec2{111 * 50 << 10, 101 * 50 << 10}));
    EXPECT_EQ(manager.gates[0]->mainGate, 0) << "terrain 1 has no main gate";
    // Variant-1 geometry and the fort marker corrections (terrain index 0: no correction).
    EXPECT_EQ(manager.points[0].y1, 100 * 1680 / 2688);
    EXPECT_EQ(manager.points[4].y0, 100 - 6);
    EXPECT_EQ(manager.points[4].y1, 100 * 1680 / 2688 - 2);
    // The grid reads the objects through the manager.
    int32_t x = 0, y = 0, side = -1, d = -1;
    EXPECT_TRUE(manager.HeadquartersCell(0, x, y));
    EXPECT_EQ((Vec2{x, y}), (Vec2{100, 150}));
    EXPECT_TRUE(manager.FortState(1, x, y, side, d));
    // Only forts 0 and 1 exist, so index 2 is answered with false, as is gate 2 on the next line.
    EXPECT_FALSE(manager.FortState(2, x, y, side, d));
    EXPECT_FALSE(manager.GateState(2, x, y, d));
    EXPECT_TRUE(manager.IsGatePassable(0, 1));
    EXPECT_FALSE(manager.IsGatePassable(0, 0));
    manager.TeardownBattle();
    EXPECT_EQ(arena.Heap().GetUsedSize(), 0u) << "every object went back to the allocator";
    // The map code -1 stands for no battle, and the pointers by side are cleared so that none is
    // left pointing at a freed object.
    EXPECT_EQ(manager.mapCode, -1);
    EXPECT_EQ(manager.headquartersBySide[0], nullptr);
}

TEST_F(ObjectFixture, SideZeroTakesTheLowerHeadquartersInEitherOrder) {
    // The lower headquarters is the one with the larger y, here 150 against 70. On kMap it belongs
    // to side 0, on map 36 to side 1, and the order of the records must not matter in either case.
    struct Case {
        int32_t code;
        bool lowerFirst;
        int32_t sideOfLower;
    } cases[] = {{kMap, true, 0}, {kMap, false, 0}, {36, true, 1}, {36, false, 1}};
    for (const Case& c : cases) {
        std::vector<world::PointRecord> pts = {P(0, 100, 150), P(1, 100, 150), P(8, 100, 70), P(9, 100, 70)};
        // Swaps the first two records with the last two, so each headquarters keeps its own pair
        // of points together while the upper one now comes first.
        if (!c.lowerFirst) std::swap_ranges(pts.begin(), pts.begin() + 2, pts.begin() + 2);
        Arrange(pts, c.code);
        ASSERT_NE(manager.headquartersBySide[c.sideOfLower], nullptr);
        EXPECT_EQ(manager.headquartersBySide[c.sideOfLower]->cell, (Vec2{100, 150})) << c.code << " " << c.lowerFirst;
        EXPECT_EQ(manager.headquartersBySide[1 - c.sideOfLower]->cell, (Vec2{100, 70}));
        EXPECT_EQ(manager.headquartersBySide[0]->side, 0);
        EXPECT_EQ(manager.headquartersBySide[1]->side, 1);
        manager.TeardownBattle();
    }
}

TEST_F(ObjectFixture, FortTypesAndDirectionsFromTheirResources) {
    // One type for each of four forts: the two limits that still count, 9 and 8 among them, and
    // one value on either side of the range 0 to 9.
    FortTypes(kMap, {9, 10, -3, 8});
    Directions(0, 2, 1);
    std::vector<world::PointRecord> pts = Castle();
    // The castle has two forts only; two more are added so that the third and fourth types have a
    // fort to land on.
    for (int32_t f = 0; f < 2; ++f)
        for (int32_t k = 2; k <= 4; ++k) pts.push_back(P(k, 140 + 10 * f, 140));
    Arrange(pts);
    EXPECT_EQ(manager.forts[0]->fortType, 9);
    // Type 9 makes a fort neutral: it has no durability, belongs to side 2 rather than to either
    // army, and cannot be targeted.
    EXPECT_EQ(manager.forts[0]->durability, 0);
    EXPECT_EQ(manager.forts[0]->side, 2);
    EXPECT_FALSE(manager.forts[0]->IsTargetable());
    // A type out of range becomes -1 instead of being clamped, and the forts after it still read
    // their own entries.
    EXPECT_EQ(manager.forts[1]->fortType, -1) << "above 9";
    EXPECT_EQ(manager.forts[2]->fortType, -1) << "below 0";
    EXPECT_EQ(manager.forts[3]->fortType, 8);
    EXPECT_EQ(manager.forts[3]->abilityFlags[10], 1);
    EXPECT_EQ(manager.headquartersDirection, (std::array<int32_t, 2>{2, 1}));
    // Facings are vectors of length 32768, and each direction step turns by 45 degrees. Direction
    // 2 is therefore 90 degrees, (0, 32768), while direction 0 further down gives (32768, 0).
    EXPECT_EQ(manager.headquartersBySide[0]->guardFacing[0], (Vec2{0, 32768}));
    // The ring follows the side-1 direction (1: 45 degrees).
    EXPECT_EQ(manager.forts[0]->ring[0].x - manager.forts[0]->position.x, 217222);
    manager.TeardownBattle();

    // Both missing: directions 0, types 0.
    resources.data.erase(battle::kFortTypeResource);
    resources.data.erase(battle::kHeadquartersResource);
    Arrange(Castle());
    EXPECT_EQ(manager.headquartersDirection, (std::array<int32_t, 2>{0, 0}));
    // A missing resource gives type 0, which is a real type, unlike the -1 of an entry out of
    // range.
    EXPECT_EQ(manager.forts[0]->fortType, 0);
    EXPECT_EQ(manager.forts[1]->fortType, 0);
    EXPECT_EQ(manager.headquartersBySide[1]->guardFacing[3], (Vec2{32768, 0}));
    manager.TeardownBattle();

    // Direction numbers past 8 read 0; special maps have type 9 everywhere.
    Directions(27, 9, -1);
    Arrange(Castle(), 45);
    EXPECT_EQ(manager.headquartersDirection, (std::array<int32_t, 2>{0, 0}));
    // The fort type resource is still erased here, so the 9 comes from the map itself and not from
    // a table.
    EXPECT_EQ(manager.forts[0]->fortType, 9);
    EXPECT_EQ(manager.forts[1]->side, 2);
}

TEST_F(ObjectFixture, MainGatesByTerrainNumber) {
    // Each entry is the index of the main gate on that terrain, or -1 where there is none: terrain
    // 14 has gate 1, 15 gate 3, 18 gate 0, 21 gate 2 and 22 gate 1.
    const int32_t expected[33] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 3, -1,
                                  -1, 0,  -1, -1, 2,  1,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int32_t t = 0; t < 33; ++t) EXPECT_EQ(battle::GetMainGateIndex(t), expected[t]) << t;
    // Map 14 is terrain 14: its gate 1 is the main gate.
    Arrange(Castle(), 14);
    EXPECT_EQ(manager.gates[0]->mainGate, 0);
    EXPECT_EQ(manager.gates[1]->mainGate, 1);
}

TEST_F(ObjectFixture, BadPointTablesAreRefusedWhole) {
    // Takes the points by value, so each case grows its own copy; nesting two calls adds two
    // records.
    auto with = [](std::vector<world::PointRecord> pts, world::PointRecord extra) {
        pts.push_back(extra);
        return pts;
    };
    // The castle's two forts and five more make seven, one above the limit of six. The gates below
    // go from two to five, one above the limit of four.
    std::vector<world::PointRecord> fullForts = Castle();
    for (int32_t f = 0; f < 5; ++f)
        for (int32_t k = 5; k <= 7; ++k) fullForts.push_back(P(k, 140, 70 + 8 * f));
    std::vector<world::PointRecord> fullGates = Castle();
    for (int32_t g = 0; g < 3; ++g)
        for (int32_t k = 28; k <= 30; ++k) fullGates.push_back(P(k, 150, 70 + 4 * g));
    // Each case breaks one rule. The castle has 18 records, so a count of 19 promises one too many
    // and 17 leaves one over: the count must match exactly.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"third headquarters", world::WritePointTable(with(with(Castle(), P(10, 90, 90)), P(11, 90, 90)))},
        {"seventh fort", world::WritePointTable(fullForts)},
        {"fifth gate", world::WritePointTable(fullGates)},
        {"kind 95", world::WritePointTable(with(Castle(), P(95, 90, 90)))},
        {"kind -1", world::WritePointTable(with(Castle(), P(-1, 90, 90)))},
        {"headquarters past the grid", world::WritePointTable({P(0, 185, 100)})},
        {"fort before the grid", world::WritePointTable({P(2, 63, 100)})},
        {"gate past the grid", world::WritePointTable({P(22, 100, 191)})},
        {"count beyond the records", world::WritePointTable(Castle(), 19)},
        {"records beyond the count", world::WritePointTable(Castle(), 17)},
        {"version", [] { auto b = world::WritePointTable(Castle()); b[7] = '3'; return b; }()},
        {"magic", [] { auto b = world::WritePointTable(Castle()); b[0] = 'W'; return b; }()},
        {"header", {'Q', 'M', 'V', 'B', '1'}},
    };
    for (const Case& c : cases) {
        // The output starts with three elements so that a refusal which cleared or filled it would
        // show up in its size.
        std::vector<battle::BattlePoint> out(3);
        zngl::CByteArrayInputStream in(c.bytes.data(), 0, c.bytes.size());
        const char* why = nullptr;
        EXPECT_FALSE(battle::ReadPointTable(in, true, out, &why)) << c.what;
        EXPECT_NE(why, nullptr) << c.what;
        EXPECT_EQ(out.size(), 3u) << c.what << ": nothing written";
        // Through the manager: no objects, no points of the earlier map.
        Arrange(Castle());
        ASSERT_EQ(manager.built.size(), 6u);
        // The bad bytes go in after Arrange, which puts the castle's own table back in every
        // round. The good battle before it proves that the zero points afterwards are not simply a
        // manager that was never filled.
        resources.data[battle::GetPointTableResourceId(kMap)] = c.bytes;
        manager.TeardownBattle();
        manager.SetupBattle(kMap, &arena.Heap(), resources);
        EXPECT_EQ(manager.pointCount, 0) << c.what;
        EXPECT_TRUE(manager.built.empty()) << c.what;
        manager.TeardownBattle();
    }
    // The largest tables are fine; a count above 480 loads nothing.
    std::vector<battle::BattlePoint> out;
    const char* why = nullptr;
    std::vector<world::PointRecord> sixForts = Castle();
    for (int32_t f = 0; f < 4; ++f)
        for (int32_t k = 5; k <= 7; ++k) sixForts.push_back(P(k, 140, 70 + 8 * f));
    auto full = world::WritePointTable(sixForts);
    zngl::CByteArrayInputStream in(full.data(), 0, full.size());
    EXPECT_TRUE(battle::ReadPointTable(in, true, out, &why));
    // The count is 481 but no record follows. The reader still returns true with an empty output,
    // so the limit is looked at before the count is compared with the records.
    auto over = world::WritePointTable({}, 481);
    zngl::CByteArrayInputStream in2(over.data(), 0, over.size());
    out.resize(4);
    EXPECT_TRUE(battle::ReadPointTable(in2, true, out, &why));
    EXPECT_TRUE(out.empty());
    // City tables build nothing and are not held to the battle groups.
    auto city = world::WritePointTable({P(0, 0, 0), P(0, 0, 0), P(0, 0, 0), P(0, 0, 0), P(0, 0, 0)});
    zngl::CByteArrayInputStream in3(city.data(), 0, city.size());
    // With false as the second argument five records of kind 0 at (0, 0) are accepted, although
    // battle rules allow two headquarters and none outside the grid.
    EXPECT_TRUE(battle::ReadPointTable(in3, false, out, &why));
    EXPECT_EQ(out.size(), 5u);
}

TEST_F(ObjectFixture, DurabilitiesFromTheSetUpAndFortSums) {
    FortTypes(14, {0, 6, 7, 5});
    std::vector<world::PointRecord> pts = Castle();
    for (int32_t f = 0; f < 2; ++f)
        for (int32_t k = 5; k <= 7; ++k) pts.push_back(P(k, 140 + 10 * f, 140));
    for (int32_t k = 28; k <= 30; ++k) pts.push_back(P(k, 150, 70));
    Arrange(pts, 14);  // gate 1 is the main gate
    BattleSetup setup{};
    // Every field value differs, so a durability tells which entry it was read from: 1004 can only
    // be entry 4.
    for (int i = 0; i < 10; ++i) setup.fieldValue[i] = 1000 + i;
    setup.sideFlags[1] = kSideFlagNeighbourSupport;
    manager.ApplyFieldDurabilities(setup, false);
    EXPECT_EQ(manager.gates[0]->durability, 1000);
    EXPECT_EQ(manager.gates[1]->durability, 1003) << "main gate";
    // The main gate takes entry 3 and uses up no place among the ordinary gates, so the gate after
    // it gets entry 1 and not 2.
    EXPECT_EQ(manager.gates[2]->durability, 1001);
    EXPECT_EQ(manager.forts[0]->durability, 1009);
    EXPECT_EQ(manager.forts[1]->durability, 1004);
    EXPECT_EQ(manager.forts[2]->durability, 1005);
    EXPECT_EQ(manager.forts[3]->durability, 1009);
    EXPECT_EQ(manager.forts[0]->abilityFlags[11], 1) << "large fort of side 1 with neighbour support";
    EXPECT_EQ(manager.forts[1]->abilityFlags[11], 0);
    // The sum is 1009 + 1009, from forts 0 and 3; the forts of types 6 and 7 are left out.
    EXPECT_EQ(manager.SumFortDurability(), 2018);
    // With true the set-up's values are not used: the main gate gets 200 and the forts 100 or 50,
    // depending on their type.
    manager.ApplyFieldDurabilities(setup, true);
    EXPECT_EQ(manager.gates[1]->durability, 200);
    EXPECT_EQ(manager.forts[0]->durability, 100);
    EXPECT_EQ(manager.forts[2]->durability, 50);
    EXPECT_EQ(manager.SumFortDurability(), 200);
}

TEST_F(ObjectFixture, FortHoldingTimeByTick) {
    FortTypes(kMap, {0, 9});
    Arrange(Castle());
    // The statistics are global and would otherwise carry over times from an earlier test.
    ResetBattleStatistics();
    manager.forts[0]->side = 0;  // fort 1 is neutral (type 9), forts 2-5 do not exist
    battle::AddFortHoldingTime(manager);
    battle::AddFortHoldingTime(manager);
    manager.forts[0]->side = 1;
    battle::AddFortHoldingTime(manager);
    EXPECT_EQ(GetBattleStatistics().fortHoldingTime[0][0], 200);
    EXPECT_EQ(GetBattleStatistics().fortHoldingTime[0][1], 100);
    EXPECT_EQ(GetBattleStatistics().fortHoldingTime[1][0] + GetBattleStatistics().fortHoldingTime[1][1], 0);
    // Each call adds 100 for the side holding the fort. Side 0 has 200 of 300, and 200 * 100 / 300
    // truncates to 66.
    EXPECT_EQ(GetFortHoldingShare(0), 66);
}

TEST_F(ObjectFixture, CityImagesAndOtherMaps) {
    resources.data[battle::GetPointTableResourceId(54)] = world::WritePointTable({P(40, 0, 0), P(40, 1, 1)});
    EXPECT_EQ(battle::GetPointTableResourceId(54), 1265);
    EXPECT_EQ(battle::GetPointTableResourceId(47), 601);
    EXPECT_EQ(battle::GetPointTableResourceId(43), 1714 + 27);
    manager.PrepareCityImages(resources);
    EXPECT_EQ(manager.mapCode, 54);
    EXPECT_EQ(manager.cityMap, 1);
    // The table holds two records, yet no battle points are loaded: preparing the images sets only
    // the map code and the city mark here.
    EXPECT_EQ(manager.pointCount, 0);
    manager.ReleaseCityImages();
    EXPECT_EQ(manager.mapCode, -1);
    EXPECT_EQ(battle::GetTerrainIndex(45), 27);
    EXPECT_EQ(battle::GetTerrainIndex(0), 1);
    // A map without a terrain gives -1, so a caller has to check the index before using it.
    EXPECT_EQ(battle::GetTerrainIndex(50), -1);
}

}  // namespace
