// Fuzzes the "F_FONTJ" reader and walks every glyph it accepts.
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/text/FontFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<FontSizeData> sizes;
    if (ParseBitmapFont(std::span<const uint8_t>(data, size), sizes) != FormatError::None) return 0;
    for (const FontSizeData& s : sizes) {
        for (uint16_t code : s.codes) {
            // A code listed by the font must also be found by its own lookup.
            const FontGlyph* g = s.Find(code);
            if (!g) __builtin_trap();
            // A glyph takes width times cell height bytes of coverage: offset 100, width 10 and
            // height 16 end at 260. Widening to size_t first keeps the sum from wrapping at a
            // narrower type.
            const std::size_t end = std::size_t{g->offset} + std::size_t{g->width} * s.cellHeight;
            if (end > s.coverage.size() || g->bottom > s.cellHeight || g->right > g->width) __builtin_trap();
        }
    }
    return 0;
}
