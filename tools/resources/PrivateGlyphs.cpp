#include "tools/resources/PrivateGlyphs.h"

#include <algorithm>
#include <cmath>

namespace restools {

namespace {

// Coverage of a pixel by a shape, sampled 4 x 4 times.
template <class Inside>
std::vector<uint8_t> Rasterise(uint32_t w, uint32_t h, Inside inside) {
    std::vector<uint8_t> out(std::size_t{w} * h, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside((x + (sx + 0.5) / 4.0) / w, (y + (sy + 0.5) / 4.0) / h)) ++hits;
            out[std::size_t{y} * w + x] = static_cast<uint8_t>(hits * 255 / 16);
        }
    return out;
}

}  // namespace

std::vector<uint32_t> PrivateGlyphCodes() { return {0xF0B1, 0xF0B2, 0xF0B3, 0xF0E8, 0xF0E9}; }

std::vector<FontPrivateGlyph> FontPrivateGlyphs() { return {{0xF04B, 0x5157}}; }

std::vector<uint8_t> DrawPrivateGlyph(uint32_t code, uint32_t w, uint32_t h) {
    switch (code) {
        case 0xF0B1:  // up triangle in the middle of the cell
            return Rasterise(w, h, [](double x, double y) {
                return y > 0.25 && y < 0.75 && std::fabs(x - 0.5) < (y - 0.25) * 0.7;
            });
        case 0xF0B2:
            return Rasterise(w, h, [](double x, double y) {
                return y > 0.25 && y < 0.75 && std::fabs(x - 0.5) < (0.75 - y) * 0.7;
            });
        case 0xF0B3:
            return Rasterise(w, h, [](double x, double y) { return std::fabs(x - 0.5) + std::fabs(y - 0.5) < 0.28; });
        case 0xF0E8:  // left half: arrow head pointing up at the left, stem going down
            return Rasterise(w, h, [](double x, double y) {
                const bool head = y > 0.15 && y < 0.45 && std::fabs(x - 0.45) < (y - 0.15) * 1.1;
                const bool stem = x > 0.37 && x < 0.53 && y >= 0.4 && y < 0.78;
                const bool foot = y > 0.66 && y < 0.78 && x >= 0.37;
                return head || stem || foot;
            });
        case 0xF0E9:  // right half: the foot of the arrow running to the right edge
            return Rasterise(w, h, [](double x, double y) { return y > 0.66 && y < 0.78 && x < 0.85; });
        case 0xF04B:  // the stand-in of a kanji the font lacks: a framed cross
            return Rasterise(w, h, [](double x, double y) {
                const bool inside = x > 0.15 && x < 0.85 && y > 0.15 && y < 0.85;
                const bool frame = inside && (x < 0.23 || x > 0.77 || y < 0.23 || y > 0.77);
                const bool cross = inside && (std::fabs(x - y) < 0.06 || std::fabs(x + y - 1.0) < 0.06);
                return frame || cross;
            });
        default:
            return std::vector<uint8_t>(std::size_t{w} * h, 0);
    }
}

}  // namespace restools
