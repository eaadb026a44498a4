// CTextArea: draws escape-coded Shift-JIS text with the bitmap font onto a surface.
//
// The area has a target surface, a clip rectangle (text never leaves it), a pen position,
// a font size (0: 10 x 20 cells, 1: 12 x 24, 2: 16 x 32) and glyph cell, character and
// line spacing, an outline mode (TextStyle.h), a text colour pair and an outline colour
// pair (top and bottom of the cell; defaults 0xFFF8F8F8 and 0xFF202020 in both entries),
// and an underline flag. ApplyTextStyle sets colours and mode from the style table.
//
// Text escapes (ESC '[' digits letter) change the drawing for the rest of one call:
//   x  N: text colours of style N; 0 or no digits: the colours the call started with
//   d  N: outline mode N; no digits: the mode the call started with
//   g  N: font size N; no digits: the size the call started with
//   h  N: the pen to column N (N single-byte cells from the clip's left edge)
//   z   : everything back to what the call started with
// Any other ESC byte draws as an ordinary character. A line feed starts a new line; a
// line that reaches the clip's right edge wraps (kinsoku rules honoured, double-byte
// characters never split). Drawing stops when the next line would cross the clip's
// bottom edge.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "frame/text/FormatText.h"
#include "graphics/surface/Geometry.h"

class CVexorSurface;
class CBitmapFont;

class CTextArea {
public:
    static constexpr std::size_t kFormatBufferSize = 1024;

    CTextArea();

    // Binds the area to a surface with the clip rectangle inset by the margins and resets
    // every setting to its default; the pen goes to the clip's top-left corner.
    void InitOnSurface(CVexorSurface* surface, int left = 0, int top = 0, int right = 0, int bottom = 0);
    // Binds the area to a surface with the whole surface as clip rectangle (settings kept).
    void SetTargetSurface(CVexorSurface* surface);
    CVexorSurface* GetTargetSurface() const { return target_; }
    // Sets the clip rectangle (surface coordinates) and moves the pen to its top-left.
    void SetClipRect(const VxRect& rect);
    const VxRect& GetClipRect() const { return clip_; }

    // Font size 0..2 (others read as 0) with its glyph cell.
    void SetFontSize(int size);
    int GetFontSize() const { return fontSize_; }
    // Cell of a single-byte character: advance and line height (double-byte: twice as wide).
    void SetGlyphCell(int width, int height);
    int GetCellWidth() const { return cellWidth_; }
    int GetCellHeight() const { return cellHeight_; }
    void SetCharSpacing(int pixels) { charSpacing_ = pixels; }
    void SetLineSpacing(int pixels) { lineSpacing_ = pixels; }
    int GetCharSpacing() const { return charSpacing_; }
    int GetLineSpacing() const { return lineSpacing_; }
    void SetOutlineMode(int mode) { mode_ = mode; }
    int GetOutlineMode() const { return mode_; }
    void SetTextColours(uint32_t top, uint32_t bottom) { text_[0] = top, text_[1] = bottom; }
    void SetOutlineColours(uint32_t top, uint32_t bottom) { outline_[0] = top, outline_[1] = bottom; }
    std::pair<uint32_t, uint32_t> GetTextColours() const { return {text_[0], text_[1]}; }
    std::pair<uint32_t, uint32_t> GetOutlineColours() const { return {outline_[0], outline_[1]}; }
    void SetUnderline(bool on) { underline_ = on; }
    // Colours and outline mode of style 0..113 (others: style 0).
    void ApplyTextStyle(int style);
    int GetTextStyle() const { return style_; }

    // The pen, relative to the clip's top-left corner.
    void SetPosition(int x, int y);
    VxPoint GetPosition() const { return {penX_ - clip_.x, penY_ - clip_.y}; }

    // Draws the text at the pen and leaves the pen after it. Returns where drawing
    // stopped: the terminator when all was drawn, else the first character that did not
    // fit before the clip's bottom edge. Null text draws nothing (returns null).
    const char* DrawText(const char* text);
    // Draws at (x, y) relative to the clip. Placement 0: from that point; 1: right-aligned
    // so that the text ends x pixels left of the clip's right edge; 2: centred in the clip
    // (moved by x). Placements 1 and 2 centre the line vertically in the clip (moved by y).
    const char* DrawTextAt(int x, int y, const char* text, int placement = 0);
    // One line centred horizontally in the clip at the pen's height.
    const char* DrawTextCentred(const char* text);
    // Pixel width of the text's first line (escapes applied, no wrapping).
    int MeasureText(const char* text) const;

    // printf-style forms (the program's own formatter) at the pen, at a point, or aligned
    // at x: alignment 0 left (text starts at x), 1 right (text ends at x), 2 centred on x.
    template <class... A>
    const char* DrawFormattedText(const char* format, const A&... args) {
        return DrawText(FormatToBuffer(format, Pack(args...)));
    }
    template <class... A>
    const char* DrawFormattedTextAt(int x, int y, const char* format, const A&... args) {
        SetPosition(x, y);
        return DrawText(FormatToBuffer(format, Pack(args...)));
    }
    template <class... A>
    const char* DrawAlignedText(int x, int y, int alignment, const char* format, const A&... args) {
        return DrawAligned(x, y, alignment, FormatToBuffer(format, Pack(args...)));
    }
    // The same at the clip rectangle's top.
    template <class... A>
    const char* DrawAlignedText(int x, int alignment, const char* format, const A&... args) {
        return DrawAligned(x, 0, alignment, FormatToBuffer(format, Pack(args...)));
    }

private:
    struct DrawState;
    template <class... A>
    static std::array<FormatArg, sizeof...(A) + 1> Pack(const A&... args) {
        return {FormatArg(args)..., FormatArg()};
    }
    template <std::size_t N>
    const char* FormatToBuffer(const char* format, const std::array<FormatArg, N>& packed) {
        return FormatArgsToBuffer(format, std::span<const FormatArg>(packed.data(), N - 1));
    }
    const char* FormatArgsToBuffer(const char* format, std::span<const FormatArg> args);
    const char* DrawAligned(int x, int y, int alignment, const char* text);
    void DrawSpan(DrawState& st, const char* begin, const char* end);
    void DrawGlyph(DrawState& st, uint32_t code, int x, int y);
    void ApplyEscape(DrawState& st, const struct TextEscape& e);

    CVexorSurface* target_ = nullptr;
    VxRect clip_;
    int penX_ = 0, penY_ = 0;
    int fontSize_ = 0;
    int cellWidth_ = 10, cellHeight_ = 20;
    int charSpacing_ = 0, lineSpacing_ = 0;
    int mode_ = 0;
    int style_ = 0;
    uint32_t text_[2];
    uint32_t outline_[2];
    bool underline_ = false;
    char formatBuffer_[kFormatBufferSize];
};

// Glyph cell of a font size: 0 -> 10 x 20, 1 -> 12 x 24, 2 -> 16 x 32.
VxPoint GetFontCell(int fontSize);
