// Writers of the battlefield data resources the battle reads: projections,
// heights, picture look-up, terrain attributes, point tables and path tables
// (docs/formats/battle-maps.md). Tests and vexor-mkworld share them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "battle/field/StageMarkers.h"

namespace world {

// width x height (x, y) pairs, x outer, y inner: pairs[(x x height + y) x 2].
std::vector<uint8_t> WriteProjection(int32_t width, int32_t height, const std::vector<int32_t>& pairs);
// 256 x 256 heights, index x x 256 + y.
std::vector<uint8_t> WriteHeights(const std::vector<int32_t>& heights);
// 384 x 336 (x, y) entries, index ((bx x 336) + by) x 2.
std::vector<uint8_t> WritePictureLookup(const std::vector<int16_t>& entries);
// version "2002" or "1001"; vertex values (vw x vh taken from values); cells of
// cw x ch, 4 bytes each, x outer.
std::vector<uint8_t> WriteTerrainAttributes(const char* version, int32_t vw, int32_t vh, const std::vector<float>& values,
                                            int32_t cw, int32_t ch, const std::vector<uint8_t>& cells);

// One 64-byte point record.
struct PointRecord {
    int32_t depthImage = 0;
    int32_t kind = 0;
    int32_t cellX = 0, cellY = 0;
    int32_t markerX = 0, markerY = 0;
    int32_t markerW = 0, markerH = 0;
    int32_t picture = 0;
};
// "QMVB", "1002", count, records; count overrides the record count when >= 0.
std::vector<uint8_t> WritePointTable(const std::vector<PointRecord>& points, int64_t count = -1);

// The stage marker table: the blocks of stages 1-27 in order, each twelve {x, y, w, h}
// int32 rectangles (docs/formats/battle-maps.md).
std::vector<uint8_t> WriteStageMarkerTable(std::span<const battle::StageMarkerRects> stages);

}  // namespace world

namespace world {

// The one projection every synthetic battlefield shares: map x = 12 vx, map y =
// 10 vy + 64 - 24 layer (height layers drawn higher up the picture), 257 x 257
// vertex pairs for WriteProjection.
std::vector<int32_t> ObliqueProjectionPairs(int32_t layer);
// Its inverse at ground level for the 8 x 8 pixel blocks of the picture.
std::vector<int16_t> ObliqueLookup();

}  // namespace world
