// The battlefield's ground tables as the map view reads them: 256 x 256
// cells of 50 world units with four attribute bytes each (byte 2 the terrain
// code, byte 3 bit 4 the splitting diagonal) and the 256 x 256 vertex heights.
#pragma once

#include <cstdint>
#include <vector>

namespace battle {

struct BattleTerrain {
    static constexpr int kCells = 256;

    // (cx x 256 + cy) x 4 bytes.
    std::vector<uint8_t> attributes = std::vector<uint8_t>(kCells * kCells * 4, 0);
    // cx x 256 + cy.
    std::vector<int32_t> heights = std::vector<int32_t>(kCells * kCells, 0);

    BattleTerrain() = default;
    // Both tables empty, for a reader that fills them whole.
    struct Unfilled {};
    explicit BattleTerrain(Unfilled) : attributes(), heights() {}

    static int Clamp(int c) { return c < 0 ? 0 : c > kCells - 1 ? kCells - 1 : c; }
    // Coordinates beyond the table are clamped to its last row and column.
    uint8_t TerrainCode(int cx, int cy) const {
        return attributes[(static_cast<std::size_t>(Clamp(cx)) * kCells + static_cast<std::size_t>(Clamp(cy))) * 4 + 2];
    }
    void SetTerrainCode(int cx, int cy, uint8_t code) {
        attributes[(static_cast<std::size_t>(Clamp(cx)) * kCells + static_cast<std::size_t>(Clamp(cy))) * 4 + 2] = code;
    }
    int32_t Height(int cx, int cy) const {
        return heights[static_cast<std::size_t>(Clamp(cx)) * kCells + static_cast<std::size_t>(Clamp(cy))];
    }
};

}  // namespace battle
