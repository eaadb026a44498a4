// The synthetic battlefields: four designs drawn in code with the ground
// grid's terrain types (an open field with a hill and a wood, a river with
// fords and a bridge, a castle with four gates and six forts, a mountain pass
// with height levels and ramps), a table giving each terrain a design, the
// path tables computed from the terrain, and every battle data resource the
// battle reads, by resource id (docs/formats/battle-maps.md).
#pragma once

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
    int32_t fortTypes[6] = {};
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

// The design upside down (terrain, heights, points; the camps' directions swapped).
BattleMapDesign MirrorBattleDesign(const BattleMapDesign& design);

// The path tables of a terrain: zones of 4 x 4 cells, representatives, zone
// distances, area bytes and (empty) gate-combination masks.
std::vector<uint8_t> ComputePathTables(const std::vector<uint8_t>& terrain);
// Whether a terrain code blocks the zone walk (the ground grid's impassable types).
bool IsTerrainCodeImpassable(uint8_t code);

// The resources that open one battlefield map code 0-44 (not 14) with the design of
// its terrain: projections, heights, look-up, attributes, points, 665 and 669, and
// the path tables when asked (they take a while to compute).
std::map<int32_t, std::vector<uint8_t>> MakeBattlefieldResources(int32_t mapCode, bool withPathTables);

// Every battle data resource of the sample data, by resource id.
std::map<int32_t, std::vector<uint8_t>> MakeBattleResources();

}  // namespace world
