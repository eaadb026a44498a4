// A battlefield's data resources in memory, drawn with the shared projection:
// flat ground of one terrain code unless a test changes the cells or heights.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "tools/world/BattleMapWriters.h"

struct MapKit {
    std::vector<int32_t> heights = std::vector<int32_t>(256 * 256, 0);
    std::vector<uint8_t> cells = std::vector<uint8_t>(256 * 256 * 4, 0);
    const char* version = "2002";

    MapKit() {
        for (std::size_t i = 0; i < 256 * 256; ++i) cells[i * 4 + 2] = 4;
    }
    void SetCode(int x, int y, uint8_t code) { cells[(static_cast<std::size_t>(x) * 256 + y) * 4 + 2] = code; }
    void SetSplit(int x, int y) { cells[(static_cast<std::size_t>(x) * 256 + y) * 4 + 3] |= 0x10; }
    void SetHeight(int x, int y, int32_t h) { heights[static_cast<std::size_t>(x) * 256 + y] = h; }

    // The map code's six resources into the store.
    void Store(battle::MemoryBattleResources& r, int32_t mapCode) const {
        battle::MapResourceIds ids;
        battle::GetMapResourceIds(mapCode, ids);
        for (int l = 0; l < 3; ++l) r.data[ids.projection[l]] = world::WriteProjection(257, 257, world::ObliqueProjectionPairs(l));
        r.data[ids.heights] = world::WriteHeights(heights);
        if (ids.lookup) r.data[ids.lookup] = world::WritePictureLookup(world::ObliqueLookup());
        r.data[ids.attributes] = world::WriteTerrainAttributes(version, 257, 257, std::vector<float>(257 * 257, 1.5f), 256, 256, cells);
    }
};
