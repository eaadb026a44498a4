// A small city map for the city view's tests: the ground tables of one city
// layout (a flat ground whose vertices project linearly onto the 3600 x 3152
// map), its point table (each slot's 40 points on the slot's own cells) and a
// building archive whose pictures are opaque blocks with a transparent
// corner, so hit tests can tell a building's pixels from its box.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/core/BattleResources.h"
#include "strategy/screen/city/CityViewRules.h"

namespace cityfixture {

inline constexpr int32_t kPictureW = 96, kPictureH = 80;
// The building picture of variant v: its colour, and a transparent top-left corner of 16 x 16.
inline uint32_t PictureColour(int32_t v) { return 0xFF000000u | static_cast<uint32_t>(0x30 + v * 4) << 16 | 0x5020u; }

inline void Word(std::vector<uint8_t>& out, int32_t v) {
    out.resize(out.size() + 4);
    battle::StoreI32(&out[out.size() - 4], v);
}

// The slot's site cell (cells of 50 world units): four columns by three rows in the
// part of the map the home scroll shows at every display size.
inline void SiteCell(int32_t slot, int32_t& cx, int32_t& cy) {
    cx = 92 + (slot % 4) * 24;
    cy = 104 + (slot / 4) * 20;
}

// The ground and points of layout K into the resources.
inline void AddCityLayout(battle::MemoryBattleResources& res, int32_t k, int32_t slotsWithPoints = 12) {
    std::vector<uint8_t> projection;
    Word(projection, 257);
    Word(projection, 257);
    for (int32_t vx = 0; vx < 257; ++vx)
        for (int32_t vy = 0; vy < 257; ++vy) {
            Word(projection, vx * 3600 / 256);
            Word(projection, vy * 3152 / 256);
        }
    res.data[1245 + k] = projection;
    std::vector<uint8_t> heights(8 + 256 * 256 * 4, 0);
    res.data[1225 + k] = heights;
    std::vector<uint8_t> attributes{'Q', 'M', 'V', 'B', '2', '0', '0', '2'};
    Word(attributes, 257);
    Word(attributes, 257);
    attributes.resize(attributes.size() + 257 * 257 * 4, 0);
    Word(attributes, 256);
    Word(attributes, 256);
    attributes.resize(attributes.size() + 256 * 256 * 4, 0);
    res.data[1144 + k] = attributes;
    std::vector<uint8_t> points{'Q', 'M', 'V', 'B', '1', '0', '0', '2'};
    const int32_t count = slotsWithPoints * cityview::kPointsPerSlot;
    Word(points, count);
    for (int32_t p = 0; p < count; ++p) {
        const int32_t slot = p / 40, variant = p % 40;
        int32_t cx, cy;
        SiteCell(slot, cx, cy);
        // Marker place at 1920 wide: the cell's map point, the building centred on it.
        const int32_t mx = cx * 50 * 3600 / 12800, my = cy * 50 * 3152 / 12800;
        const int32_t w = kPictureW, h = kPictureH;
        const int32_t rec[16] = {variant, 60, cx, cy, mx - w / 2, my - h, 0, 0, w, 0, h, 0, variant, 0, 0, 0};
        for (int32_t v : rec) Word(points, v);
    }
    res.data[1265 + k] = points;
}

// The layout's base picture: eight bands of rows, band b of the RGB565 value BandColour(b).
inline uint16_t BandColour(int32_t b) {
    constexpr uint16_t kColours[8] = {0xF81F, 0x07E0, 0x001F, 0x8410, 0xFFFF, 0x0000, 0x4A69, 0xB5B6};
    return kColours[b & 7];
}
inline void AddBasePicture(battle::MemoryBattleResources& res, int32_t k) {
    std::vector<uint8_t> out;
    out.reserve(1920 * 1440 * 2);
    for (int32_t y = 0; y < 1440; ++y)
        for (int32_t x = 0; x < 1920; ++x) {
            const uint16_t v = BandColour(y / 180);
            out.push_back(static_cast<uint8_t>(v & 0xFF));
            out.push_back(static_cast<uint8_t>(v >> 8));
        }
    res.data[1164 + k] = out;
}

// Archive 1204: 40 pictures and 40 depth images.
inline void AddBuildingArchive(battle::MemoryBattleResources& res) {
    std::vector<uint8_t> out;
    Word(out, 40);
    for (int32_t v = 0; v < 40; ++v) {
        Word(out, kPictureW);
        Word(out, kPictureH);
        for (int32_t y = 0; y < kPictureH; ++y)
            for (int32_t x = 0; x < kPictureW; ++x)
                Word(out, static_cast<int32_t>(x < 16 && y < 16 ? 0u : PictureColour(v)));
    }
    Word(out, 40);
    for (int32_t v = 0; v < 40; ++v) {
        Word(out, 8);
        Word(out, 8);
        for (int32_t i = 0; i < 64; ++i) Word(out, 100 + v);
    }
    res.data[1204] = out;
}

}  // namespace cityfixture
