#include "graphics/text/TextLayout.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Double-byte characters that must not begin a line, ascending:
// 、。，．・：；？！゛゜ヽヾゝゞ々ー‐～…‥’”）〕］｝〉》」』】ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ
constexpr uint16_t kHeadForbidden[] = {
    0x8141, 0x8142, 0x8143, 0x8144, 0x8145, 0x8146, 0x8147, 0x8148, 0x8149, 0x814A, 0x814B, 0x8152, 0x8153, 0x8154,
    0x8155, 0x8158, 0x815B, 0x815D, 0x8160, 0x8163, 0x8164, 0x8166, 0x8168, 0x816A, 0x816C, 0x816E, 0x8170, 0x8172,
    0x8174, 0x8176, 0x8178, 0x817A, 0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x82EC,
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396};
// Double-byte characters that must not end a line, ascending: ‘“（〔［｛〈《「『【
constexpr uint16_t kTailForbidden[] = {0x8165, 0x8167, 0x8169, 0x816B, 0x816D, 0x816F,
                                       0x8171, 0x8173, 0x8175, 0x8177, 0x8179};
// One-byte characters: ASCII closing punctuation and half-width ｡｣､･ｧ-ｯｰﾞﾟ / opening ( [ { ｢.
bool SingleHeadForbidden(uint8_t b) {
    switch (b) {
        case ')': case ']': case '}': case ',': case '.': case ':': case ';': case '!': case '?':
        case 0xA1: case 0xA3: case 0xA4: case 0xA5: case 0xB0: case 0xDE: case 0xDF:
            return true;
        default:
            return b >= 0xA7 && b <= 0xAF;
    }
}
bool SingleTailForbidden(uint8_t b) { return b == '(' || b == '[' || b == '{' || b == 0xA2; }

template <std::size_t N>
bool InTable(const uint16_t (&table)[N], uint32_t code) {
    return std::binary_search(table, table + N, static_cast<uint16_t>(code));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Measures one cell per byte of a character (WrapTextLines).
class ByteMeasure final : public ITextMeasure {
public:
    int CharWidth(const char*, int bytes) override { return bytes; }
};

}  // namespace

int ParseTextEscape(const char* p, TextEscape* escape) {
    if (!p || p[0] != kTextEscapeByte || p[1] != '[') return 0;
    int i = 2, value = 0;
    while (i < 4 && IsDigit(p[i])) value = value * 10 + (p[i++] - '0');
    const char letter = p[i];
    if (letter != 'd' && letter != 'g' && letter != 'h' && letter != 'x' && letter != 'z') return 0;
    if (escape) *escape = {letter, value, i > 2};
    return i + 1;
}

int CountTextCells(const char* text) {
    if (!text) return 0;
    int cells = 0;
    for (const char* p = text; *p;) {
        if (int e = ParseTextEscape(p)) {
            p += e;
            continue;
        }
        const int n = SjisCharBytes(p);
        if (*p != '\n' && *p != '\r') cells += n;
        p += n;
    }
    return cells;
}

bool IsLineHeadForbidden(const char* p) {
    if (!p) return false;
    const int n = SjisCharBytes(p);
    if (n == 0) return false;
    if (n == 1) return SingleHeadForbidden(static_cast<uint8_t>(*p));
    return InTable(kHeadForbidden, SjisCharCode(p, 2));
}

bool IsLineTailForbidden(const char* p) {
    if (!p) return false;
    const int n = SjisCharBytes(p);
    if (n == 0) return false;
    if (n == 1) return SingleTailForbidden(static_cast<uint8_t>(*p));
    return InTable(kTailForbidden, SjisCharCode(p, 2));
}

TextLineBreak BreakTextLine(const char* text, int maxWidth, ITextMeasure& measure, bool forceOne) {
    TextLineBreak r{text, text, 0};
    const char* p = text;
    // Start of every character on the line and the line's width before it, for moving the
    // break back.
    struct CharStart {
        const char* at;
        int widthBefore;
    };
    // Kept between calls (the measure never breaks lines itself): drawing a line of
    // text allocates nothing once the longest line has been seen.
    thread_local std::vector<CharStart> starts;
    starts.clear();
    int width = 0;
    while (true) {
        if (*p == 0) {
            r.end = r.next = p;
            r.width = width;
            return r;
        }
        if (*p == '\n' || *p == '\r') {
            r.end = p;
            r.next = p + ((p[0] == '\r' && p[1] == '\n') ? 2 : 1);
            r.width = width;
            return r;
        }
        TextEscape esc;
        if (int e = ParseTextEscape(p, &esc)) {
            width = measure.OnEscape(esc, width);
            p += e;
            continue;
        }
        const int n = SjisCharBytes(p);
        const int w = measure.CharWidth(p, n);
        if (width + w > maxWidth && !(starts.empty() && forceOne)) {
            if (starts.empty()) {  // nothing fits: an empty line, the caller stops
                r.end = r.next = text;
                r.width = 0;
                return r;
            }
            // Move the break back, a character at a time, while the next line would start
            // with a head-forbidden character or this one end with a tail-forbidden one.
            // The line keeps at least one character: with no allowed break on it, it
            // breaks at the width.
            const char* brk = p;
            int brkWidth = width;
            for (std::size_t i = starts.size(); i > 0; --i) {
                const char* before = starts[i - 1].at;
                if (!IsLineHeadForbidden(brk) && !IsLineTailForbidden(before)) break;
                if (i == 1) {  // no allowed break on the line
                    brk = p;
                    brkWidth = width;
                    break;
                }
                brk = before;
                brkWidth = starts[i - 1].widthBefore;
            }
            r.end = r.next = brk;
            r.width = brkWidth;
            return r;
        }
        starts.push_back({p, width});
        width += w;
        p += n;
    }
}

int WrapTextLines(TextLineSpan* lines, const char* text, int bytesPerLine, int maxLines) {
    if (!lines || !text || !*text || bytesPerLine <= 0 || maxLines <= 0) return 0;
    ByteMeasure measure;
    int count = 0;
    const char* p = text;
    while (*p && count < maxLines) {
        const TextLineBreak b = BreakTextLine(p, bytesPerLine, measure, false);
        if (b.next == p) break;  // a character wider than the line
        lines[count].offset = static_cast<int32_t>(p - text);
        lines[count].length = static_cast<int32_t>(b.end - p);
        ++count;
        p = b.next;
    }
    return count;
}

int WrapTextLines(char* buffer, int rowSize, const char* text, int bytesPerLine, int maxLines) {
    if (!buffer || rowSize <= 0 || maxLines <= 0) return 0;
    std::memset(buffer, 0, static_cast<std::size_t>(rowSize) * static_cast<std::size_t>(maxLines));
    constexpr int kMaxLocal = 256;
    TextLineSpan local[kMaxLocal];
    const int count = WrapTextLines(local, text, bytesPerLine, std::min(maxLines, kMaxLocal));
    for (int i = 0; i < count; ++i) {
        char* row = buffer + static_cast<std::size_t>(i) * rowSize;
        const char* src = text + local[i].offset;
        int len = 0;
        // Copy whole characters (and escapes) while they fit with the terminator.
        while (len < local[i].length) {
            int n = ParseTextEscape(src + len);
            if (n == 0) n = SjisCharBytes(src + len);
            if (len + n > rowSize - 1) break;
            len += n;
        }
        std::memcpy(row, src, static_cast<std::size_t>(len));
    }
    return count;
}
