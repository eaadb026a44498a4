// The synthetic battlefields: four designs drawn in code with the ground
// grid's terrain types (an open field with a hill and a wood, a river with
// fords and a bridge, a castle with four gates and six forts, a mountain pass
// with height levels and ramps), a table giving each terrain a design, the
// path tables computed from the terrain, and every battle data resource the
// battle reads, by resource id (docs/formats/battle-maps.md).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "tools/world/BattleMapWriters.h"

namespace world {

enum class BattleDesign { Field, River, Castle, Pass };

struct BattleMapDesign {
    BattleDesign design = BattleDesign::Field;
    std::vector<uint8_t> terrain;   // 256 x 256 terrain codes, index x x 256 + y
    std::vector<int32_t> heights;   // 256 x 256 vertex heights (GroundHeightOfLevel of each cell's level)
    std::vector<PointRecord> points;
    int32_t fortTypes[6] = {-1, -1, -1, -1, -1, -1};  // per fort in point order; -1 where the design has none
    int32_t directions[2] = {6, 2};  // side 0 faces up the map, side 1 down
};

// The ground height a vertex of height level 0-3 holds. A figure's sprite depth is its
// ground height less a bias of up to 2048 (under the pointer), so the lowest ground lies
// above that (no figure's depth is cut at 0, and the three biases stay apart) and each
// level lies 2048 above the one below: a figure sorts behind what stands tall on lower
// ground and in front of what stands on its own or higher ground.
inline constexpr int32_t kGroundHeightBase = 4096, kGroundHeightStep = 2048;
constexpr int32_t GroundHeightOfLevel(int32_t level) { return kGroundHeightBase + kGroundHeightStep * level; }
// The height level of a ground height (0 at and below the lowest ground).
constexpr int32_t LevelOfGroundHeight(int32_t height) {
    return height <= kGroundHeightBase ? 0 : (height - kGroundHeightBase) / kGroundHeightStep;
}

// The design of terrain number 1-27, or of special terrain 1-5 given as 28-32.
BattleDesign DesignOfTerrain(int32_t terrainNumber);
// mainGate: the gate index the castle's front gate takes (-1: the point order's own).
BattleMapDesign DrawBattleDesign(BattleDesign design, int32_t mainGate);

// Terrain 22 (map 36) hands the camps over to the other sides: it is drawn upside down and
// the battle swaps the camps' sides back.
constexpr bool TerrainSidesReversed(int32_t terrainNumber) { return terrainNumber == 22; }

// ---- the deployment overview ----
// The deployment scene's overview of a battlefield: a 512 x 354 picture of the world's
// cells from (35, 64), 11/4 pixels a cell both ways (the ground grid's 128 x 128 cells in
// the middle, a rim of ground around them).
inline constexpr double kOverviewFirstCellX = 35, kOverviewFirstCellY = 64, kOverviewPixelsPerCell = 2.75;
constexpr double OverviewPixelX(double cellX) { return (cellX - kOverviewFirstCellX) * kOverviewPixelsPerCell; }
constexpr double OverviewPixelY(double cellY) { return (cellY - kOverviewFirstCellY) * kOverviewPixelsPerCell; }
constexpr double OverviewCellX(double px) { return kOverviewFirstCellX + px / kOverviewPixelsPerCell; }
constexpr double OverviewCellY(double py) { return kOverviewFirstCellY + py / kOverviewPixelsPerCell; }

// The deployment positions of a design, as the battle builds its objects from the point
// table: 0 the attackers' camp (side 0's: the lower of the two on the picture unless the
// sides are reversed), 1 the defenders' camp, 2-7 the forts in point-table order. Each the
// centre of its object's square, in cells; absent where the design has no such object.
struct DeploymentPosition {
    bool present = false;
    double cellX = 0, cellY = 0;
};
std::array<DeploymentPosition, 8> DeploymentPositionsOf(const BattleMapDesign& design, bool sidesReversed);
// The marker rectangles of those positions on the overview (72 x 64 centred on the object,
// kept inside the picture and off its corner (0, 0), which stands for an absent position);
// absent positions and rectangles 8-11 all zero.
battle::StageMarkerRects StageMarkerRectsOf(const BattleMapDesign& design, bool sidesReversed);
// ---- end of the deployment overview ----

// The design upside down (terrain, heights, points; the camps' directions swapped).
BattleMapDesign MirrorBattleDesign(const BattleMapDesign& design);

// The path tables of a terrain: zones of 4 x 4 cells, representatives, zone
// distances, area bytes and (empty) gate-combination masks.
std::vector<uint8_t> ComputePathTables(const std::vector<uint8_t>& terrain);
// Whether a terrain code blocks the zone walk (the ground grid's impassable types).
bool IsTerrainCodeImpassable(uint8_t code);

// The resources that open one battlefield map code 0-44 (not 14) with the design of
// its terrain: projections, heights, look-up, attributes, points, 665, 669 and the stage marker table (its stage only), and
// the path tables when asked (they take a while to compute).
std::map<int32_t, std::vector<uint8_t>> MakeBattlefieldResources(int32_t mapCode, bool withPathTables);

// Every battle data resource of the sample data, by resource id.
std::map<int32_t, std::vector<uint8_t>> MakeBattleResources();

}  // namespace world
