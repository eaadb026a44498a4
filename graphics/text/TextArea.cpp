/*
 * Draws Shift-JIS text into a surface, wrapped and clipped to a rectangle. DrawText copies the
 * area's settings into a DrawState, then alternates between BreakTextLine, which measures through
 * AreaMeasure, and DrawSpan, which applies escapes and draws characters. Escapes change only that
 * copy and the pen, so colours and sizes return to the area's own at the next call. DrawGlyph
 * paints a glyph's ink runs with Blend or BlendRun: outline or shadow first, body last. The pen
 * survives between calls, so a text can continue where the previous one ended.
 */
#include "graphics/text/TextArea.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/text/BitmapFont.h"
#include "graphics/Surface.h"
#include "graphics/text/TextLayout.h"
#include "graphics/text/TextStyle.h"

namespace {

// Cells of single-byte characters; double-byte ones advance by twice the width.
constexpr VxPoint kFontCells[3] = {{10, 20}, {12, 24}, {16, 32}};
constexpr int kMaxCellHeight = 64 + 2 * CBitmapFont::kMaxRadius;

// 65536 / n for the blend's division by the resulting alpha.
struct Reciprocals {
    uint32_t r[256];
    constexpr Reciprocals() : r() {
        r[0] = 0;
        // Adding half the divisor rounds to nearest: 65536 / 191 is 343.1 and gives 343. Entry 0
        // is a filler that Blend does not reach, as its coverage is at least 1 there.
        for (int i = 1; i < 256; ++i) r[i] = (65536u + static_cast<uint32_t>(i) / 2) / static_cast<uint32_t>(i);
    }
};
constexpr Reciprocals kRecip;

// Rounds down, for products of two bytes: 254 gives 0, 255 gives 1 and 255 * 255 gives 255.
inline uint32_t Div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// Straight-alpha "over": colour (with its own alpha already folded into a) onto dst.
// Over an opaque destination (the usual case) it is one branch-free mix with exact
// rounding, so anti-aliased edges cost no mispredicted branches.
inline void Blend(uint32_t& dst, uint32_t colour, uint32_t a) {
    const uint32_t d = dst;
    const uint32_t da = d >> 24;
    if (da == 255) {
        const uint32_t ia = 255 - a;
        // Red and blue share one word with 16 bits each. The largest sum, 255 * 255 + 128 = 65153,
        // cannot carry into the neighbour. Colour 200 over 100 at coverage 128 gives 38300 + 128,
        // which comes out as 150.
        uint32_t rb = (colour & 0xFF00FFu) * a + (d & 0xFF00FFu) * ia + 0x800080u;
        uint32_t g = (colour & 0x00FF00u) * a + (d & 0x00FF00u) * ia + 0x008000u;
        rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
        g = ((g + ((g >> 8) & 0x00FF00u)) >> 8) & 0x00FF00u;
        dst = 0xFF000000u | rb | g;
        return;
    }
    if (a == 0) return;
    if (a >= 255 || da == 0) {  // nothing below to mix with: the colour at the coverage's alpha
        dst = (colour & 0x00FFFFFFu) | (std::min<uint32_t>(a, 255) << 24);
        return;
    }
    // Example with destination alpha 128 and coverage 128: the weight is 128 * 127 / 255 = 63 and
    // the resulting alpha 191. Colour 200 over 100 is then (25600 + 6300) * 343 >> 16, rounded to
    // 167.
    const uint32_t w = Div255(da * (255 - a));  // weight of the destination colour
    const uint32_t outA = a + w;
    const uint64_t recip = kRecip.r[outA];
    uint32_t out = outA << 24;
    for (int s = 0; s < 24; s += 8) {
        const uint32_t c = (colour >> s) & 0xFF, dc = (d >> s) & 0xFF;
        uint32_t v = static_cast<uint32_t>(((c * a + dc * w) * recip + 32768) >> 16);
        out |= std::min<uint32_t>(v, 255) << s;
    }
    dst = out;
}

// A run of ink of one colour (its alpha 255) with coverage m: Blend of every pixel. Four
// pixels whose destinations are all opaque take Blend's opaque mix in 16-bit lanes, which is
// exact there (every product sum plus 128 is at most 65153); the others take Blend itself.
inline void BlendRun(uint32_t* row, int mx0, int mx1, uint32_t colour, const uint8_t* m) {
    int mx = mx0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(-1);
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(colour)), zero);  // two pixels' channels
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    const __m128i alpha = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const auto mix = [&](__m128i d, __m128i a) {  // d: two pixels in 16-bit lanes; a: their coverages
        // Sums reach 65153, above the signed 16-bit range, so the shifts must be the logical ones.
        const __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(c, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a))), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; mx + 4 <= mx1; mx += 4) {
        __m128i d;
        // Copied with memcpy because a run can start at a pixel that is not 16-byte aligned.
        std::memcpy(&d, row + mx, 16);
        // The mask 0x8888 picks bytes 3, 7, 11 and 15, the alpha of each pixel. One destination
        // that is not opaque sends the whole group through Blend.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(d, ones)) & 0x8888) != 0x8888) {
            for (int k = 0; k < 4; ++k) Blend(row[mx + k], colour, m[mx + k]);
            continue;
        }
        int32_t cover;
        std::memcpy(&cover, m + mx, 4);
        const __m128i a = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(cover), zero),
                                             _mm_unpacklo_epi8(_mm_cvtsi32_si128(cover), zero));  // m0 m0 m1 m1 ...
        // Doubling the pairs again gives each of a pixel's four channels the same coverage: m0
        // four times, then m1 four times.
        const __m128i lo = mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(a, a));
        const __m128i hi = mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(a, a));
        const __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), alpha);
        std::memcpy(row + mx, &out, 16);
    }
#endif
    // Takes the last one to three pixels, or the whole run where SSE2 is not available.
    for (; mx < mx1; ++mx) Blend(row[mx], colour, m[mx]);
}

// Step t of n between two colours, alpha included; t = 0 gives c0 and t = n gives c1. Signed
// arithmetic lets a channel fall: 200 to 100 at step 5 of 19 is 200 - 26 = 174. A one-row glyph
// has n = 0 and takes c0.
uint32_t MixColour(uint32_t c0, uint32_t c1, int t, int n) {
    if (n <= 0 || c0 == c1) return c0;
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const int a = static_cast<int>((c0 >> s) & 0xFF), b = static_cast<int>((c1 >> s) & 0xFF);
        out |= static_cast<uint32_t>(a + (b - a) * t / n) << s;
    }
    return out;
}

// Measures characters exactly as DrawSpan will draw them: the font size and cell the line
// starts with, the call's start values for the escapes that return to them, and the column
// escape relative to the clip's left edge (lineStart: the pen's offset from it).
class AreaMeasure final : public ITextMeasure {
public:
    AreaMeasure(int fontSize, int cellWidth, int baseFontSize, int baseCellWidth, int spacing, int lineStart)
        : fontSize_(fontSize),
          cellWidth_(cellWidth),
          baseFontSize_(baseFontSize),
          baseCellWidth_(baseCellWidth),
          spacing_(spacing),
          lineStart_(lineStart) {}
    // Must match the pen step in DrawSpan: the byte count is the number of cells, and spacing is
    // added once per character. A double-byte character in 10-pixel cells with spacing 1 takes 21.
    int CharWidth(const char*, int bytes) override { return cellWidth_ * bytes + spacing_; }
    int OnEscape(const TextEscape& e, int width) override {
        switch (e.letter) {
            case 'g':
                SetSize(e.hasDigits ? e.value : baseFontSize_);
                break;
            case 'z':
                SetSize(baseFontSize_);
                break;
            case 'h':
                // The width counts from where the line started, not from the clip. With the pen 30
                // pixels in, column 8 of 10-pixel cells gives 80 - 30 = 50; a column left of the
                // pen gives a negative width.
                return e.value * cellWidth_ - lineStart_;
            default:
                break;
        }
        return width;
    }

private:
    void SetSize(int size) {
        fontSize_ = (size >= 0 && size <= 2) ? size : 0;
        // Going back to the starting size restores the caller's own cell width, which SetGlyphCell
        // may have changed from the table's. ApplyEscape follows the same rule, and the two must
        // agree or lines would wrap at the wrong place.
        cellWidth_ = fontSize_ == baseFontSize_ ? baseCellWidth_ : kFontCells[fontSize_].x;
    }
    int fontSize_, cellWidth_, baseFontSize_, baseCellWidth_, spacing_, lineStart_;
};

}  // namespace

VxPoint GetFontCell(int fontSize) { return kFontCells[(fontSize >= 0 && fontSize <= 2) ? fontSize : 0]; }

// What one drawing call changes through escapes, and what it started with.
struct CTextArea::DrawState {
    CBitmapFont* font;
    const FontSizeData* glyphs;
    int fontSize, cellWidth, cellHeight, mode;
    // The pairs are the colours of the top and bottom glyph rows. Outlines need no start values,
    // as no escape changes them.
    uint32_t text[2], outline[2];
    // Start values.
    int baseFontSize, baseCellWidth, baseCellHeight, baseMode;
    uint32_t baseText[2];
    // Colours per glyph row (text shaded top to bottom), rebuilt when colours change.
    uint32_t textRows[kMaxCellHeight], outlineRows[kMaxCellHeight];
    // Must be cleared whenever the text colours or the font size change; DrawGlyph then rebuilds
    // both tables at the next character.
    bool rowsValid;
};

CTextArea::CTextArea() {
    text_[0] = text_[1] = kDefaultTextColour;
    outline_[0] = outline_[1] = kDefaultOutlineColour;
    formatBuffer_[0] = 0;
}

// The four numbers are margins, not coordinates: on a surface 640 wide, left 20 and right 30 leave
// a clip of 590. A null surface or margins that are too large give a clip of zero size.
void CTextArea::InitOnSurface(CVexorSurface* surface, int left, int top, int right, int bottom) {
    target_ = surface;
    const int w = surface ? surface->width : 0, h = surface ? surface->height : 0;
    clip_ = {left, top, std::max(0, w - left - right), std::max(0, h - top - bottom)};
    penX_ = clip_.x;
    penY_ = clip_.y;
    fontSize_ = 0;
    cellWidth_ = kFontCells[0].x;
    cellHeight_ = kFontCells[0].y;
    charSpacing_ = lineSpacing_ = 0;
    mode_ = 0;
    style_ = 0;
    text_[0] = text_[1] = kDefaultTextColour;
    outline_[0] = outline_[1] = kDefaultOutlineColour;
    underline_ = false;
}

// Also discards the clip and pen position, so set those afterwards. Font size, colours and mode
// stay.
void CTextArea::SetTargetSurface(CVexorSurface* surface) {
    target_ = surface;
    SetClipRect({0, 0, surface ? surface->width : 0, surface ? surface->height : 0});
}

// The rectangle may reach beyond the surface; DrawGlyph and the underline cut it to the surface
// when they paint.
void CTextArea::SetClipRect(const VxRect& rect) {
    clip_ = rect;
    penX_ = rect.x;
    penY_ = rect.y;
}

// Overwrites the cell, so SetGlyphCell has to be called after this to have an effect.
void CTextArea::SetFontSize(int size) {
    fontSize_ = (size >= 0 && size <= 2) ? size : 0;
    cellWidth_ = kFontCells[fontSize_].x;
    cellHeight_ = kFontCells[fontSize_].y;
}

// Changes only the advance and the line height; glyph images keep the shape of the font size.
void CTextArea::SetGlyphCell(int width, int height) {
    cellWidth_ = std::clamp(width, 1, 64);
    cellHeight_ = std::clamp(height, 1, 64);
}

void CTextArea::ApplyTextStyle(int style) {
    const TextStyle& s = ::GetTextStyle(style);
    style_ = (style >= 0 && style < kTextStyleCount) ? style : 0;
    text_[0] = s.text[0];
    text_[1] = s.text[1];
    outline_[0] = s.outline[0];
    outline_[1] = s.outline[1];
    mode_ = s.mode;
}

// Coordinates count from the clip's corner, so a later SetClipRect discards them.
void CTextArea::SetPosition(int x, int y) {
    penX_ = clip_.x + x;
    penY_ = clip_.y + y;
}

// The text lives in this area's single buffer and is overwritten by the next call. A null format
// gives the empty text.
const char* CTextArea::FormatArgsToBuffer(const char* format, std::span<const FormatArg> args) {
    formatBuffer_[0] = 0;
    if (format) FormatTextArgs(formatBuffer_, sizeof formatBuffer_, format, args);
    return formatBuffer_;
}

void CTextArea::ApplyEscape(DrawState& st, const TextEscape& e) {
    switch (e.letter) {
        case 'x':
            if (e.hasDigits && e.value != 0) {
                // Only the text colours are taken from the style; its outline colours and mode are
                // left alone.
                const TextStyle& s = ::GetTextStyle(e.value);
                st.text[0] = s.text[0];
                st.text[1] = s.text[1];
            } else {
                st.text[0] = st.baseText[0];
                st.text[1] = st.baseText[1];
            }
            st.rowsValid = false;
            break;
        case 'd':
            st.mode = e.hasDigits ? e.value : st.baseMode;
            break;
        case 'g': {
            const int size = e.hasDigits ? ((e.value >= 0 && e.value <= 2) ? e.value : 0) : st.baseFontSize;
            st.fontSize = size;
            // The start size keeps the caller's cell; another size takes the table's. Starting at
            // size 0 with a cell width of 8, size 2 gives 16 and a return to 0 gives 8 again.
            st.cellWidth = size == st.baseFontSize ? st.baseCellWidth : kFontCells[size].x;
            st.cellHeight = size == st.baseFontSize ? st.baseCellHeight : kFontCells[size].y;
            st.glyphs = st.font ? st.font->GetSize(size) : nullptr;
            // The shading spans the glyph's height, so a new size needs new row colours even when
            // the colours stay the same.
            st.rowsValid = false;
            break;
        }
        case 'h':
            // Counts columns of the current cell from the clip's left edge, wherever the pen was.
            penX_ = clip_.x + e.value * st.cellWidth;
            break;
        case 'z':
            st.text[0] = st.baseText[0];
            st.text[1] = st.baseText[1];
            st.mode = st.baseMode;
            st.fontSize = st.baseFontSize;
            st.cellWidth = st.baseCellWidth;
            st.cellHeight = st.baseCellHeight;
            st.glyphs = st.font ? st.font->GetSize(st.fontSize) : nullptr;
            st.rowsValid = false;
            break;
        default:
            break;
    }
}

void CTextArea::DrawGlyph(DrawState& st, uint32_t code, int x, int y) {
    if (!st.glyphs || !target_ || !target_->pixels) return;
    const FontGlyph* g = st.glyphs->Find(code);
    // A character the font lacks shows as '?' (one cell) or the geta mark (two cells).
    if (!g) g = st.glyphs->Find(code < 0x100 ? '?' : 0x81AC);
    if (!g) return;
    const int glyphHeight = static_cast<int>(st.glyphs->cellHeight);
    if (!st.rowsValid) {
        const int n = std::min(glyphHeight, kMaxCellHeight);
        for (int r = 0; r < kMaxCellHeight; ++r) {
            // Rows below the glyph repeat its last colour. With 20 rows, row 0 has the first
            // colour, row 19 the second, and the entries from 20 on equal row 19.
            const int t = std::min(r, n - 1);
            st.textRows[r] = MixColour(st.text[0], st.text[1], t, n - 1);
            st.outlineRows[r] = MixColour(st.outline[0], st.outline[1], t, n - 1);
        }
        st.rowsValid = true;
    }
    // Visible part: the clip rectangle within the surface.
    const int left = std::max(clip_.x, 0), top = std::max(clip_.y, 0);
    // The minimum is taken in 64 bits before narrowing, and the surface width bounds it.
    const int right = static_cast<int>(std::min<int64_t>(RectRight(clip_), target_->width));
    const int bottom = static_cast<int>(std::min<int64_t>(RectBottom(clip_), target_->height));
    if (left >= right || top >= bottom) return;

    // Paints the ink runs of a mask whose pixel (mx, my) lands at (x0 + mx, y0 + my); row
    // colours are taken at glyph row my - rowShift.
    auto paint = [&](const uint8_t* mask, int maskW, const uint32_t* runs, uint32_t runCount, int x0, int y0,
                     const uint32_t* rowColours, int rowShift) {
        for (uint32_t i = 0; i < runCount; ++i) {
            const uint32_t run = runs[i];
            const int my = static_cast<int>(InkRunRow(run));
            const int py = y0 + my;
            if (py < top || py >= bottom) continue;
            int mx0 = static_cast<int>(InkRunX(run));
            int mx1 = mx0 + static_cast<int>(InkRunLength(run));
            // Clips in mask columns: with the clip's left edge at 100 and the mask at 96, columns
            // 0-3 are skipped.
            mx0 = std::max(mx0, left - x0);
            mx1 = std::min(mx1, right - x0);
            if (mx0 >= mx1) continue;
            const uint8_t* m = mask + static_cast<std::ptrdiff_t>(my) * maskW;
            uint32_t* row = target_->pixels + static_cast<std::ptrdiff_t>(py) * target_->pitch + x0;
            // An outline mask has `rowShift` extra rows above the glyph. The clamp gives them the
            // first colour: at a shift of 2, mask rows 0 to 2 all use entry 0.
            const uint32_t colour = rowColours[std::clamp(my - rowShift, 0, kMaxCellHeight - 1)];
            const uint32_t ca = colour >> 24;
            if (ca == 255) {
                BlendRun(row, mx0, mx1, colour, m);
            } else {
                // A translucent colour scales the coverage first: 128 at alpha 128 becomes 64.
                for (int mx = mx0; mx < mx1; ++mx) Blend(row[mx], colour, Div255(m[mx] * ca));
            }
        }
    };

    const uint8_t* cov = st.glyphs->coverage.data() + g->offset;
    const uint32_t* runs = st.glyphs->runs.data() + g->runOffset;
    const int w = g->width;
    const int mode = st.mode;
    if (mode & kTextOutline) {
        const int r = (mode & kTextWideOutline) ? 2 : 1;
        // The font cannot be null here, because the glyph table tested at the top came from it.
        // Without a mask, only the body is drawn.
        if (const CBitmapFont::WidenedMask* wm = st.font->GetWidenedMask(*st.glyphs, *g, r)) {
            const uint32_t n = static_cast<uint32_t>(wm->runs.size());
            // The shifted copy goes first so that the outline itself covers it.
            if (mode & kTextOutlineShadow)
                paint(wm->mask.get(), wm->width, wm->runs.data(), n, x - r + 1, y - r + 1, st.outlineRows, r);
            // The mask extends r pixels beyond the glyph on each side; starting at x - r, y - r
            // puts its pixel (r, r) on the glyph's first pixel.
            paint(wm->mask.get(), wm->width, wm->runs.data(), n, x - r, y - r, st.outlineRows, r);
        }
    } else if (mode & kTextShadow) {
        paint(cov, w, runs, g->runCount, x + 1, y + 1, st.outlineRows, 0);
    }
    paint(cov, w, runs, g->runCount, x, y, st.textRows, 0);
    // Bold is a second body one pixel to the right. The advance does not grow, so the extra column
    // may enter the next cell.
    if (mode & kTextBold) paint(cov, w, runs, g->runCount, x + 1, y, st.textRows, 0);
}

void CTextArea::DrawSpan(DrawState& st, const char* p, const char* end) {
    while (p < end && *p) {
        TextEscape e;
        if (int n = ParseTextEscape(p, &e)) {
            ApplyEscape(st, e);
            p += n;
            continue;
        }
        const int n = SjisCharBytes(p);
        const uint32_t code = SjisCharCode(p, n);
        const int advance = st.cellWidth * n;
        // The single-byte and double-byte spaces skip the glyph lookup but still get the underline
        // and move the pen.
        if (code != ' ' && code != 0x8140) DrawGlyph(st, code, penX_, penY_);
        if (underline_ && target_ && target_->pixels) {
            // Two rows above the bottom of the cell: row 18 of a 20-row cell.
            const int uy = penY_ + st.cellHeight - 2;
            if (uy >= std::max(clip_.y, 0) && uy < std::min<int64_t>(RectBottom(clip_), target_->height)) {
                const int x0 = std::max({penX_, clip_.x, 0});
                // Covers the character's cells but not the spacing after them, so positive spacing
                // leaves gaps in the line.
                const int x1 = static_cast<int>(std::min<int64_t>(std::min<int64_t>(int64_t{penX_} + advance, RectRight(clip_)), target_->width));
                uint32_t* row = target_->pixels + static_cast<std::ptrdiff_t>(uy) * target_->pitch;
                for (int x = x0; x < x1; ++x) Blend(row[x], st.text[1], st.text[1] >> 24);
            }
        }
        penX_ += advance + charSpacing_;
        p += n;
    }
}

// Returns the first character not drawn, or the terminating zero when everything fitted, so a
// caller can go on from there on another page. Null text gives null and leaves the pen where it
// was.
const char* CTextArea::DrawText(const char* text) {
    if (!text) return nullptr;
    DrawState st;
    st.font = GetBitmapFont();
    st.fontSize = st.baseFontSize = fontSize_;
    st.glyphs = st.font ? st.font->GetSize(fontSize_) : nullptr;
    st.cellWidth = st.baseCellWidth = cellWidth_;
    st.cellHeight = st.baseCellHeight = cellHeight_;
    st.mode = st.baseMode = mode_;
    st.text[0] = st.baseText[0] = text_[0];
    st.text[1] = st.baseText[1] = text_[1];
    st.outline[0] = outline_[0];
    st.outline[1] = outline_[1];
    st.rowsValid = false;

    const char* p = text;
    bool drewSomething = false;
    while (*p) {
        // A line is drawn only if its full height fits. In a clip 50 high with 20-pixel lines,
        // those at 0 and 20 are drawn; one at 40 would end at 60 and stops the loop.
        if (int64_t{penY_} + st.cellHeight > RectBottom(clip_)) break;  // the clip is full
        // Built anew for each line from the current state, since an escape on an earlier line may
        // have changed the size, and the column escape needs this line's start.
        AreaMeasure measure(st.fontSize, st.cellWidth, st.baseFontSize, st.baseCellWidth, charSpacing_, penX_ - clip_.x);
        const int avail = static_cast<int>(RectRight(clip_) - penX_);
        const bool lineStart = penX_ <= clip_.x;
        // The pen may already be past the right edge; the room is then 0, not negative.
        TextLineBreak b = BreakTextLine(p, std::max(avail, 0), measure, lineStart);
        // No text is consumed here, so the same characters are tried again with the full width of
        // the next line.
        if (b.end == p && b.next == p) {  // nothing fits after the pen: go to the next line
            penX_ = clip_.x;
            penY_ += st.cellHeight + lineSpacing_;
            continue;
        }
        DrawSpan(st, p, b.end);
        drewSomething = true;
        p = b.next;
        // Text that ends without a line feed leaves the pen right behind its last character, where
        // the next call continues.
        if (b.next != b.end || *p) {  // a line feed, or a wrap: next line
            penX_ = clip_.x;
            penY_ += st.cellHeight + lineSpacing_;
        }
    }
    if (drewSomething && target_) MarkSurfaceWritten(*target_);
    return p;
}

// Uses a width too large to wrap, so the result is that of the first line, up to a line feed.
// Column escapes are measured as if the pen stood at the clip's left edge.
int CTextArea::MeasureText(const char* text) const {
    if (!text) return 0;
    AreaMeasure measure(fontSize_, cellWidth_, fontSize_, cellWidth_, charSpacing_, 0);
    const TextLineBreak b = BreakTextLine(text, 1 << 30, measure, true);
    return std::max(b.width, 0);
}

// Placement 1 aligns right with x as the distance from the right edge, 2 centres with x as an
// offset; both centre one line vertically and add y. In a 200 x 100 clip with 20-pixel lines, a
// 60-pixel text at x = 5, y = 0 starts at (135, 40) or (75, 40). Other values use x and y as they
// are.
const char* CTextArea::DrawTextAt(int x, int y, const char* text, int placement) {
    if (!text) return nullptr;
    if (placement == 1 || placement == 2) {
        const int width = MeasureText(text);
        const int vy = (clip_.h - cellHeight_) / 2 + y;
        const int vx = placement == 1 ? clip_.w - width - x : (clip_.w - width) / 2 + x;
        penX_ = clip_.x + vx;
        penY_ = clip_.y + vy;
    } else {
        SetPosition(x, y);
    }
    return DrawText(text);
}

const char* CTextArea::DrawTextCentred(const char* text) {
    if (!text) return nullptr;
    // Only the horizontal position changes; the row is the one the pen already has.
    penX_ = clip_.x + (clip_.w - MeasureText(text)) / 2;
    return DrawText(text);
}

// Here x is the text's right edge for alignment 1, its middle for 2 and its left edge otherwise.
// At x = 100, a 60-pixel text starts at 40, 70 or 100. Null text measures 0 and draws nothing, but
// the pen still moves.
const char* CTextArea::DrawAligned(int x, int y, int alignment, const char* text) {
    const int width = MeasureText(text);
    int left = x;
    if (alignment == 1) left = x - width;
    else if (alignment == 2) left = x - width / 2;
    SetPosition(left, y);
    return DrawText(text);
}
