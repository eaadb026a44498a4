// Words and glyphs drawn from a TrueType/OpenType font with FreeType at their own pixel
// size, anti-aliased: the bitmap font's glyphs (vexor-fontbuild) and the sample pictures'
// large lettering (vexor-mkdata) come from the same face through this one loader.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/resources/ResourceWriters.h"

namespace restools {

// One glyph at the face's pixel size: 8-bit coverage rows, the bitmap's offset from the pen
// (left, and up from the baseline to its top row) and the pen's advance, in pixels.
struct GlyphCoverage {
    uint32_t width = 0, rows = 0;
    int32_t left = 0, top = 0, advance = 0;
    std::vector<uint8_t> coverage;
    uint8_t At(uint32_t x, uint32_t y) const { return coverage[std::size_t{y} * width + x]; }
};

class TrueTypeFace {
public:
    explicit TrueTypeFace(const std::string& path);
    ~TrueTypeFace();
    TrueTypeFace(const TrueTypeFace&) = delete;
    TrueTypeFace& operator=(const TrueTypeFace&) = delete;

    bool IsOpen() const { return state_ != nullptr; }
    void SetPixelSize(uint32_t pixels);
    // The ascent's share of the face's line (ascent over ascent plus descent).
    double AscentShare() const;
    // The glyph of a Unicode character at the current size; false when the face has none
    // (a space is always drawn, empty).
    bool RenderGlyph(uint32_t unicode, GlyphCoverage& out);
    // A Shift-JIS word laid out on one line at `pixels` (the em size) with the face's
    // advances and kerning: white, its alpha the coverage, cropped to the ink. An empty
    // picture when the face lacks one of its characters or nothing is inked.
    Image RenderWord(const char* sjis, uint32_t pixels);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace restools
