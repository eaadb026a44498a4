// Fuzzes the battlefield readers: the map view's projection, heights, picture
// look-up and terrain attributes, the point table and the ground grid's path
// tables. The first byte picks the reader; a refusal must leave the tables as
// they were (checked against a copy).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/field/BattleTerrain.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "engine/CMemoryAllocator.h"
#include "engine/InputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const uint8_t which = data[0] % 6;
    // The stream starts after the selector byte, so each reader sees only its own data.
    zngl::CByteArrayInputStream in(data, 1, size - 1);
    const char* why = nullptr;
    switch (which) {
        case 0: {
            // The 7s differ from a fresh table's zeros, so a refused read that cleared or partly
            // filled the grid shows up in the comparison.
            std::vector<int32_t> grid(battle::kVertexCount * 2, 7);
            if (!battle::ReadProjection(in, grid, &why) && grid != std::vector<int32_t>(battle::kVertexCount * 2, 7))
                __builtin_trap();
            break;
        }
        case 1: {
            battle::BattleTerrain t;
            // One marked height stands for the whole table: a refusal that replaced or reset the
            // heights would lose the 9.
            t.heights[5] = 9;
            if (!battle::ReadHeights(in, t, &why) && t.heights[5] != 9) __builtin_trap();
            break;
        }
        case 2: {
            std::vector<int16_t> lookup(4, 3);
            if (!battle::ReadPictureLookup(in, lookup, &why) && lookup != std::vector<int16_t>(4, 3)) __builtin_trap();
            break;
        }
        case 3: {
            battle::BattleTerrain t;
            t.attributes[6] = 5;
            std::vector<float> values(3, 1.0f);
            if (!battle::ReadTerrainAttributes(in, t, values, &why) && (t.attributes[6] != 5 || values.size() != 3))
                __builtin_trap();
            break;
        }
        case 4: {
            std::vector<battle::BattlePoint> points(2);
            // The parity of the input's size sets the flag, so inputs of odd and even length cover
            // both forms without spending a byte on it.
            const bool ok = battle::ReadPointTable(in, (size & 1) != 0, points, &why);
            if (!ok && points.size() != 2) __builtin_trap();
            if (ok && points.size() > 480) __builtin_trap();
            break;
        }
        default: {
            // The 1 MiB block is static so that it is not allocated again on each run; the
            // allocator is set up afresh over it every time.
            static std::vector<uint8_t> block(1 << 20);
            zngl::CMemoryAllocator heap;
            heap.Initialize(block.data(), block.size());
            battle::BattleTerrain terrain;
            battle::CBtlGroundGrid grid;
            grid.SetAllocator(&heap);
            const std::span<const uint8_t> bytes(data + 1, size - 1);
            if (grid.Build(terrain, nullptr, bytes)) {
                // A stride of 97 samples the cells across the grid and keeps each run short.
                for (int i = 0; i < battle::kGridCells; i += 97) {
                    const battle::GroundCell& c = grid.Cells()[static_cast<std::size_t>(i)];
                    if (c.zoneX >= battle::kZones || c.zoneY >= battle::kZones) __builtin_trap();
                    (void)grid.GetZoneDistanceValue(c, grid.Cells()[0]);
                }
                // Pairs each zone with its mirror, (0, 31), (1, 30) and so on; the second
                // coordinate stays non-negative only while kZones is at most 32.
                for (int z = 0; z < battle::kZones; ++z) (void)grid.ZoneRepresentative(z, 31 - z);
            }
            // The grid was given this heap for its memory, so it releases before the heap detaches
            // from the block.
            grid.Release();
            heap.Detach();
            break;
        }
    }
    return 0;
}
