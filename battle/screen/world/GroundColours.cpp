#include "battle/screen/world/GroundColours.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "battle/field/MapView.h"
#include "graphics/Surface.h"

namespace battle {

namespace {

constexpr uint32_t kPlainGround = 0xFF6E9A48u;

// By terrain code 0-31: open ground, the camps' and forts' ground, woods,
// wet ground, water, walls and cliffs, gates, ramps and raised levels.
constexpr std::array<uint32_t, 32> kGroundColours = {
    0xFF27301F,  // 0 beyond the field
    0xFFB8A070, 0xFFB8A070,  // 1-2 the camps
    0xFF9A9488,  // 3 fort ground
    kPlainGround, 0xFF78A450,  // 4-5 grass
    0xFF3E6A30,  // 6 woods
    0xFF5E7A58,  // 7 wet ground
    0xFF3A64A0,  // 8 water
    0xFF7A7068,  // 9 wall
    0xFF6A8AA8,  // 10 ford
    0xFF8A6A40,  // 11 gate
    0xFF506070,  // 12 deep water
    0xFF8C8070, 0xFF948874, 0xFF9C9078,  // 13-15 walls and slopes
    0xFF86906A, 0xFF8E9870,  // 16-17 slopes
    0xFFA89468,  // 18 ramp
    0xFF58585A,  // 19 rock
    0xFFA89468,  // 20 ramp
    0xFF8A9060, 0xFF82885A,  // 21-22 slopes
    0xFF3A6230,  // 23 woods
    0xFF587452,  // 24 wet ground
    0xFF8A6A48,  // 25 bridge
    0xFF4A5058,  // 26 rock
    0xFF807868,  // 27 cliff
    0xFF8AAA60, 0xFF80A458, 0xFF78A050,  // 28-30 raised ground
    0xFF807868,  // 31 cliff
};

}  // namespace

uint32_t FlatGroundColour(uint8_t terrainCode) {
    return terrainCode < kGroundColours.size() ? kGroundColours[terrainCode] : kPlainGround;
}

void DrawFlatGround(CVexorSurface& target, const MapView& view, const VxRect& area, int32_t block) {
    if (!target.pixels || target.width <= 0 || target.height <= 0 || area.w <= 0 || area.h <= 0 || block < 1)
        return;
    const BattleTerrain& terrain = view.Terrain();
    const bool hasTerrain = !terrain.attributes.empty();
    // Each block is one colour, written straight into the rows (a block at the right edge runs
    // on into the padding columns, as a filled rectangle clipped to the pitch would).
    std::vector<int32_t> columns;  // the map x of each block's column
    for (int32_t x = 0; x < target.width; x += block)
        columns.push_back(area.x + static_cast<int32_t>(static_cast<int64_t>(x) * area.w / target.width));
    for (int32_t y = 0; y < target.height; y += block) {
        const int32_t py = area.y + static_cast<int32_t>(static_cast<int64_t>(y) * area.h / target.height);
        const int32_t rows = std::min(block, target.height - y);
        for (int32_t x = 0, column = 0; x < target.width; x += block, ++column) {
            const int32_t px = columns[static_cast<std::size_t>(column)];
            uint32_t colour = kPlainGround;
            if (hasTerrain) {
                const Vec2 ground = view.MapPointToGround(0, {px, py});
                colour = FlatGroundColour(terrain.TerrainCode(ground.x / 50, ground.y / 50));
            }
            uint32_t* at = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + x;
            if (block == 1) {
                *at = colour;
                continue;
            }
            const int32_t run = std::min(block, target.pitch - x);
            for (int32_t r = 0; r < rows; ++r, at += target.pitch) std::fill(at, at + run, colour);
        }
    }
    MarkSurfaceWritten(target);
}

}  // namespace battle
