// Reader of the "F_FONTJ" bitmap font (graphics/ResourceFormats.h, docs/formats/font.md).
// The glyphs are expanded to one coverage byte (0..255) a pixel so that drawing is a
// plain table walk.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/FormatError.h"

struct FontGlyph {
    uint32_t offset = 0;   // first coverage byte in FontSizeData::coverage
    uint8_t width = 0;     // pixels: the cell width, twice that for double-byte characters
    uint8_t top = 0;       // first row with ink
    uint8_t bottom = 0;    // one past the last row with ink (top == bottom: blank glyph)
    uint8_t left = 0;      // first column with ink
    uint8_t right = 0;     // one past the last column with ink
};

struct FontSizeData {
    uint32_t cellWidth = 0;   // advance of a single-byte character
    uint32_t cellHeight = 0;  // rows of every glyph
    std::vector<uint16_t> codes;       // ascending Shift-JIS codes
    std::vector<FontGlyph> glyphs;     // parallel to codes
    std::vector<uint8_t> coverage;     // width x cellHeight bytes per glyph
    std::vector<uint16_t> lookup;      // 65536 entries: glyph index + 1, 0 when the code has no glyph

    const FontGlyph* Find(uint32_t code) const {
        if (code >= lookup.size() || lookup[code] == 0) return nullptr;
        return &glyphs[lookup[code] - 1u];
    }
};

// Reads a whole font file. On failure `sizes` is empty.
FormatError ParseBitmapFont(std::span<const uint8_t> file, std::vector<FontSizeData>& sizes);
