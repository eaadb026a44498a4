// The game's own glyphs in the private area of Shift-JIS, drawn by code at any cell size:
//   0xF0B1  a triangle pointing up        0xF0B2  a triangle pointing down
//   0xF0B3  a diamond (a marker)
//   0xF0E8, 0xF0E9  the left and right halves of a "back up" arrow (an arrow bending up
//                   and to the left), shown together on the up row of the help index.
// and the private characters that stand for a kanji outside the code page, rendered from
// the TrueType font when it has the kanji, else drawn as a stand-in (a framed cross):
//   0xF04B  兗 (U+5157), the first character of the name of province 5.
#pragma once

#include <cstdint>
#include <vector>

namespace restools {

std::vector<uint32_t> PrivateGlyphCodes();
// The private characters rendered from the font: code and Unicode character.
struct FontPrivateGlyph {
    uint32_t code;
    uint32_t unicode;
};
std::vector<FontPrivateGlyph> FontPrivateGlyphs();
// Coverage bytes (0..255) of a glyph `width` x `height` pixels, rows top-down.
std::vector<uint8_t> DrawPrivateGlyph(uint32_t code, uint32_t width, uint32_t height);

}  // namespace restools
