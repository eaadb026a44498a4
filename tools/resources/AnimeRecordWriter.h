// Writer of animation image records ("ANIR", docs/formats/anime-records.md).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace restools {

struct AnimeRecordFrame {
    uint32_t endMs = 0;
    int16_t x = 0, y = 0;
    uint16_t w = 0, h = 0;
    int16_t anchorX = 0, anchorY = 0;
};

// clips[row][column]: every row with the same number of columns. The bytes are written
// as given (no check), so tests can build broken records too.
std::vector<uint8_t> BuildAnimeRecord(const std::vector<std::vector<std::vector<AnimeRecordFrame>>>& clips);

// One track of the effect animation table ("EFXA"): the display mode and effect kind it
// serves, the sheet its frames lie on, whether it loops, its blit operator and its
// frames as an "ANIR" record (clip 0 of row 0). With the type 1 the entry is instead a
// sheet's frame table (the whole record: action rows, facing columns; kind, loop and
// operator 0).
struct EffectTableEntry {
    int32_t mode = 0;
    int32_t kind = 0;
    int32_t sheet = 0;
    bool loop = false;
    int32_t op = 2;
    std::vector<uint8_t> track;
    int32_t type = 0;
};
// The table: the sheets' resource ids of display modes 0-2 (-1 none) and the tracks,
// written as given (no check).
std::vector<uint8_t> BuildEffectAnimeTable(const std::array<int32_t, 3>& sheetResources,
                                           const std::vector<EffectTableEntry>& entries);

}  // namespace restools
