#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/text/BitmapFont.h"
#include "tools/resources/ResourceWriters.h"

// Loads a font whose printable characters are solid cells in its three sizes (10 x 20,
// 12 x 24 and 16 x 32), so every pixel of a drawn text is plain ink. The double-byte
// characters of `wide` (Shift-JIS) are solid cells too, two cells wide. True when it loaded.
inline bool LoadSolidCellFont(std::string_view wide = {}) {
    std::array<restools::FontSizeSource, 3> sizes;
    const std::array<std::pair<uint8_t, uint8_t>, 3> cells{{{10, 20}, {12, 24}, {16, 32}}};
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        sizes[k].cellWidth = cells[k].first;
        sizes[k].cellHeight = cells[k].second;
        sizes[k].bitsPerPixel = 1;
        for (int ch = 0x21; ch < 0x7F; ++ch)
            sizes[k].glyphs[static_cast<uint16_t>(ch)] = std::vector<uint8_t>(std::size_t{cells[k].first} * cells[k].second, 255);
        for (std::size_t i = 0; i + 1 < wide.size(); i += 2) {
            const auto code = static_cast<uint16_t>((static_cast<uint8_t>(wide[i]) << 8) | static_cast<uint8_t>(wide[i + 1]));
            sizes[k].glyphs[code] = std::vector<uint8_t>(std::size_t{cells[k].first} * 2 * cells[k].second, 255);
        }
    }
    return LoadBitmapFontFromBytes(restools::BuildBitmapFont(sizes));
}
