// vexor-fontbuild: rasterises a TrueType/OpenType font with FreeType into the game's
// "F_FONTJ" bitmap font: sizes 0 (10 x 20 cells), 1 (12 x 24) and 2 (16 x 32); the
// characters of code page 932's JIS X 0208 rows and NEC row 13, ASCII, half-width
// katakana, and the game's own private glyphs 0xF0B1-0xF0B3, 0xF0E8 and 0xF0E9.
//
//   vexor-fontbuild --font /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf --out F_FONTJ.bin
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/resources/PrivateGlyphs.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/TrueTypeLettering.h"

namespace {

struct SizeSpec {
    uint8_t cellWidth, cellHeight;
};
constexpr SizeSpec kSizes[] = {{10, 20}, {12, 24}, {16, 32}};

bool IsLead(uint32_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Codes to render: one-byte printable characters, then every double-byte code of the lead
// bytes of JIS X 0208 (0x81-0x84, 0x88-0x9F, 0xE0-0xEA) and NEC row 13 (0x87).
std::vector<uint32_t> CandidateCodes() {
    std::vector<uint32_t> codes;
    for (uint32_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
    for (uint32_t c = 0xA1; c <= 0xDF; ++c) codes.push_back(c);
    for (uint32_t lead = 0x81; lead <= 0xEA; ++lead) {
        if (!IsLead(lead) || lead == 0x85 || lead == 0x86) continue;
        for (uint32_t trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F) codes.push_back((lead << 8) | trail);
    }
    return codes;
}

bool RenderGlyph(restools::TrueTypeFace& face, uint32_t unicode, const SizeSpec& s, uint32_t width, int baseline,
                 std::vector<uint8_t>& out) {
    restools::GlyphCoverage glyph;
    if (!face.RenderGlyph(unicode, glyph)) return false;
    out.assign(std::size_t{width} * s.cellHeight, 0);
    // Centre the advance in the cell; place the bitmap by its bearings.
    const int penX = (static_cast<int>(width) - glyph.advance) / 2;
    const int left = penX + glyph.left;
    const int top = baseline - glyph.top;
    for (unsigned y = 0; y < glyph.rows; ++y)
        for (unsigned x = 0; x < glyph.width; ++x) {
            const int dx = left + static_cast<int>(x), dy = top + static_cast<int>(y);
            if (dx < 0 || dy < 0 || dx >= static_cast<int>(width) || dy >= s.cellHeight) continue;
            uint8_t& d = out[std::size_t{static_cast<unsigned>(dy)} * width + static_cast<unsigned>(dx)];
            d = std::max(d, glyph.At(x, y));
        }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string fontPath, outPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--font") == 0) fontPath = argv[i + 1];
        else if (std::strcmp(argv[i], "--out") == 0) outPath = argv[i + 1];
    }
    if (fontPath.empty() || outPath.empty()) {
        std::fprintf(stderr, "usage: vexor-fontbuild --font FILE.ttf --out F_FONTJ.bin\n");
        return 2;
    }
    restools::TrueTypeFace face(fontPath);
    if (!face.IsOpen()) {
        std::fprintf(stderr, "vexor-fontbuild: cannot open font %s\n", fontPath.c_str());
        return 1;
    }
    const std::vector<uint32_t> codes = CandidateCodes();
    std::vector<restools::FontSizeSource> sizes;
    for (const SizeSpec& s : kSizes) {
        restools::FontSizeSource size;
        size.cellWidth = s.cellWidth;
        size.cellHeight = s.cellHeight;
        size.bitsPerPixel = 4;
        // Stored as it is: zlib saves little on 4-bit glyphs and inflating
        // the whole font cost the program a good part of its start-up.
        size.compress = false;
        // Pixel size one below the cell height leaves a pixel between lines; the baseline
        // sits where the font's ascent puts it.
        const int pixels = s.cellHeight - 1;
        face.SetPixelSize(static_cast<uint32_t>(pixels));
        const double ascent = face.AscentShare();
        const int baseline = static_cast<int>(std::lround(ascent * pixels));
        std::vector<uint8_t> cov;
        for (uint32_t code : codes) {
            const uint32_t unicode = restools::Cp932CodeToUnicode(code);
            if (unicode == 0) continue;
            const uint32_t width = code < 0x100 ? s.cellWidth : s.cellWidth * 2u;
            if (RenderGlyph(face, unicode, s, width, baseline, cov)) size.glyphs[static_cast<uint16_t>(code)] = cov;
        }
        for (uint32_t code : restools::PrivateGlyphCodes())
            size.glyphs[static_cast<uint16_t>(code)] = restools::DrawPrivateGlyph(code, s.cellWidth * 2u, s.cellHeight);
        // The kanji that the game keeps in its private area, from the font when it has them.
        for (const restools::FontPrivateGlyph& g : restools::FontPrivateGlyphs()) {
            if (!RenderGlyph(face, g.unicode, s, s.cellWidth * 2u, baseline, cov)) {
                std::printf("vexor-fontbuild: U+%04X is not in the font; 0x%04X gets a stand-in\n",
                            static_cast<unsigned>(g.unicode), static_cast<unsigned>(g.code));
                cov = restools::DrawPrivateGlyph(g.code, s.cellWidth * 2u, s.cellHeight);
            }
            size.glyphs[static_cast<uint16_t>(g.code)] = cov;
        }
        std::printf("vexor-fontbuild: size %ux%u: %zu glyphs\n", s.cellWidth, s.cellHeight, size.glyphs.size());
        sizes.push_back(std::move(size));
    }
    const restools::Bytes bytes = restools::BuildBitmapFont(sizes);
    if (!restools::WriteFileAtomic(outPath, bytes)) {
        std::fprintf(stderr, "vexor-fontbuild: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
