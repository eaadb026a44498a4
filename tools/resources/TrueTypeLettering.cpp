/*
 * Loads a font with FreeType and turns single characters into coverage bitmaps, and whole words
 * into cropped pictures. The constructor opens both the library and the face or leaves state_
 * null, which the other methods test before touching the face. RenderWord sets the size, decodes
 * the text, places glyphs from RenderGlyph along a pen, then measures and paints them. The size is
 * kept in the face, so RenderWord's size stays in force for later RenderGlyph calls.
 */
#include "tools/resources/TrueTypeLettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>

namespace restools {

struct TrueTypeFace::State {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes before the library it was made from. The null tests cover a State whose font
    // file failed to open.
    ~State() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

TrueTypeFace::TrueTypeFace(const std::string& path) {
    auto state = std::make_unique<State>();
    if (FT_Init_FreeType(&state->library) != 0) return;
    if (FT_New_Face(state->library, path.c_str(), 0, &state->face) != 0) return;
    // Reached only when both calls succeed; on an early return the local pointer frees whatever
    // was opened.
    state_ = std::move(state);
}

TrueTypeFace::~TrueTypeFace() = default;

void TrueTypeFace::SetPixelSize(uint32_t pixels) {
    // Width 0 tells FreeType to use the height for both directions.
    if (state_) FT_Set_Pixel_Sizes(state_->face, 0, static_cast<FT_UInt>(std::max<uint32_t>(1, pixels)));
}

double TrueTypeFace::AscentShare() const {
    if (!state_) return 0.8;
    const FT_Face f = state_->face;
    // FreeType's descender is normally negative, so subtracting it adds its depth: 800 and -200
    // give 0.8.
    return static_cast<double>(f->ascender) / (f->ascender - f->descender);
}

bool TrueTypeFace::RenderGlyph(uint32_t unicode, GlyphCoverage& out) {
    out = {};
    if (!state_) return false;
    const FT_Face face = state_->face;
    const FT_UInt index = FT_Get_Char_Index(face, unicode);
    if (index == 0 && unicode != ' ') return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    out.width = bm.width;
    out.rows = bm.rows;
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    // The advance is in 1/64 pixel and the shift drops the fraction: 650 becomes 10.
    out.advance = static_cast<int32_t>(face->glyph->advance.x >> 6);
    out.coverage.resize(std::size_t{bm.width} * bm.rows);
    // Source rows lie pitch bytes apart, which can exceed the width; the copy packs them as At()
    // expects.
    for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x) out.coverage[std::size_t{y} * bm.width + x] = bm.buffer[y * bm.pitch + x];
    return true;
}

namespace {

bool IsLeadByte(uint32_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

Image TrueTypeFace::RenderWord(const char* sjis, uint32_t pixels) {
    if (!state_ || !sjis) return {};
    SetPixelSize(pixels);
    const FT_Face face = state_->face;
    struct Placed {
        GlyphCoverage glyph;
        int32_t x = 0;
    };
    std::vector<Placed> placed;
    int32_t pen = 0;
    FT_UInt previous = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(sjis); *p;) {
        uint32_t code = *p++;
        // Bytes 0x83 0x41 become 0x8341. Testing *p keeps a lead byte at the very end from
        // stepping over the terminator.
        if (IsLeadByte(code) && *p) code = (code << 8) | *p++;
        const uint32_t unicode = Cp932CodeToUnicode(code);
        if (unicode == 0) return {};
        const FT_UInt index = FT_Get_Char_Index(face, unicode);
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern) == 0) pen += static_cast<int32_t>(kern.x >> 6);
        }
        Placed g;
        if (!RenderGlyph(unicode, g.glyph)) return {};
        g.x = pen;
        pen += g.glyph.advance;
        previous = index;
        placed.push_back(std::move(g));
    }
    // The ink's box, with the baseline at y = 0.
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (const Placed& g : placed)
        for (uint32_t y = 0; y < g.glyph.rows; ++y)
            for (uint32_t x = 0; x < g.glyph.width; ++x) {
                if (g.glyph.At(x, y) == 0) continue;
                // FreeType's top counts upwards but picture rows count downwards, so with top 10
                // the first row lies at -10.
                const int32_t px = g.x + g.glyph.left + static_cast<int32_t>(x), py = static_cast<int32_t>(y) - g.glyph.top;
                x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
            }
    // Without ink, as in a word of spaces, the limits still hold their start values and the size
    // below would overflow.
    if (x1 < x0) return {};
    Image word(static_cast<uint32_t>(x1 - x0 + 1), static_cast<uint32_t>(y1 - y0 + 1), 0x00FFFFFFu);
    for (const Placed& g : placed)
        for (uint32_t y = 0; y < g.glyph.rows; ++y)
            for (uint32_t x = 0; x < g.glyph.width; ++x) {
                const uint32_t v = g.glyph.At(x, y);
                if (v == 0) continue;
                const auto wx = static_cast<uint32_t>(g.x + g.glyph.left + static_cast<int32_t>(x) - x0);
                const auto wy = static_cast<uint32_t>(static_cast<int32_t>(y) - g.glyph.top - y0);
                uint32_t& d = word.At(wx, wy);
                // Where neighbouring glyphs overlap, the stronger coverage wins: 100 and 180 leave
                // 180.
                d = 0x00FFFFFFu | (std::max(d >> 24, v) << 24);
            }
    return word;
}

}  // namespace restools
