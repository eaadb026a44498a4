// The street networks of the twenty city maps: the junctions, the roads between them, the
// invisible pillars walkers step around, and the bridges whose cells the town arches.
// Positions are world units x 1024 (a map cell is 50 world units); every junction lies in
// the town area (cells 64-192) and holds at most four roads.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int32_t kTownLayoutCount = 20;
inline constexpr int32_t kTownCellUnits = 51200;  // one cell in world units x 1024

struct TownJunctionRecord {
    int32_t x, y;
    int32_t flag;  // unused
};
struct TownRoadRecord {
    int32_t first, second;  // junction indexes
    int32_t width;          // world units
    int32_t arch;           // arch height (0 flat)
};
struct TownPillarRecord {
    int32_t junction;
    int32_t offsetX, offsetY;  // x 1024
    int32_t radius;            // x 1024
};
// Cells: the first edge gives the two reference cells, the second the cells to shape.
struct TownBridgeRecord {
    int32_t x1, y1, x2, y2, x3, y3, x4, y4;
    int32_t height;
};

struct TownLayout {
    std::span<const TownJunctionRecord> junctions;
    std::span<const TownRoadRecord> roads;
    std::span<const TownPillarRecord> pillars;
    std::span<const TownBridgeRecord> bridges;
};

// Layout k (0-19); null outside.
const TownLayout* GetTownLayout(int32_t k);
