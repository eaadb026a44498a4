// Writer of animation image records ("ANIR", docs/formats/anime-records.md).
#pragma once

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

}  // namespace restools
