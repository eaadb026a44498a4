// The soldier image table of the sample data: for each soldier image kind 0-14 a sheet
// (a texture container of one surface) and its animation record ("ANIR"): rows the eight
// animation rows, columns the twelve directions, frames of a kind's cell size side by side.
// The side colour is painted in the key-colour range (purple shades), which the loader
// repaints in each side's colour; every other pixel lies outside that range.
#pragma once

#include <cstdint>
#include <map>

#include "tools/resources/ResourceWriters.h"

namespace restools {

inline constexpr int32_t kSoldierImageKinds = 15;
inline constexpr int32_t kSoldierSheetResource = 1557;  // + image kind: the sheet
inline constexpr int32_t kSoldierAnimResource = 1572;   // + image kind: its animation record
inline constexpr int32_t kSoldierAnimRows = 8;
inline constexpr int32_t kSoldierDirections = 12;
inline constexpr int32_t kSoldierFramesPerClip = 4;  // room for four frames per clip on the sheet

// The cell of one frame of an image kind and the figure's foot point inside it.
struct SoldierCell {
    uint32_t width = 0, height = 0;
    int16_t footX = 0, footY = 0;
};
SoldierCell SoldierCellOf(int32_t kind);

// The frames of animation row `row` (count, milliseconds each). Row 7 (falling) ends lying.
struct SoldierClip {
    uint32_t frames = 0, frameMs = 0;
};
SoldierClip SoldierClipOf(int32_t row);

// The key-colour test of the recolouring: blue 96 or more, green 128 or less, red 96 or more.
bool IsKeyColourPixel(uint32_t argb);
// The side colour's shade of brightness v (96-255): red and blue v, green v / 4.
uint32_t SideKeyShade(uint32_t v);

// The sheet of one image kind: 12 directions x 4 frame cells wide, 8 rows high; frame f of
// row r in direction d at ((d x 4 + f) x cell width, r x cell height).
Image DrawSoldierSheet(int32_t kind);
// Its animation record: the frames of every (row, direction) clip on that sheet, the anchor
// the foot point.
Bytes BuildSoldierAnimRecord(int32_t kind);

// Adds every sheet and record at kSoldierSheetResource + kind and kSoldierAnimResource + kind.
void AddSoldierImageTable(std::map<int32_t, Bytes>& resources);

}  // namespace restools
