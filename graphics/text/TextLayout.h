// Walking and laying out the game's escape-coded Shift-JIS texts.
//
// A text-style escape is ESC (0x1B) '[' followed by at most two decimal digits and one of
// the letters d, g, h, x, z; it takes no room on a line (docs/formats/text.md lists what
// each letter does when drawn). Any other ESC is an ordinary one-byte character. A lead
// byte (0x81-0x9F, 0xE0-0xFC) followed by a trail byte (0x40-0x7E, 0x80-0xFC) is one
// double-byte character, two cells wide; every other byte is one cell wide. A lead byte
// followed by anything else (a line feed, the terminator) is one invalid one-byte
// character, so no control byte is swallowed and nothing is read past the end.
#pragma once

#include <cstdint>

#include "frame/text/SjisString.h"

inline constexpr char kTextEscapeByte = 0x1B;

struct TextEscape {
    char letter = 0;       // 'd', 'g', 'h', 'x' or 'z'
    int value = 0;         // the digits' value (0 without digits)
    bool hasDigits = false;
};

// Bytes of the escape at p (4 to 5; 3 without digits), or 0 when p holds none.
int ParseTextEscape(const char* p, TextEscape* escape = nullptr);

// Bytes of the character at p: 0 at the terminator, 2 for a double-byte character, else 1.
inline int SjisCharBytes(const char* p) { return SjisCharLength(p); }

// The character code at p for the font: the byte for a one-byte character, lead x 256 +
// trail for a double-byte one.
inline uint32_t SjisCharCode(const char* p, int bytes) {
    const uint8_t a = static_cast<uint8_t>(p[0]);
    return bytes == 2 ? (uint32_t{a} << 8) | static_cast<uint8_t>(p[1]) : a;
}

// Number of half-width cells of the text: one per one-byte character, two per double-byte
// character; escapes and line breaks take none. Null reads as the empty text.
int CountTextCells(const char* text);

// Kinsoku: whether the character at p must not begin a line (closing brackets,
// punctuation, small kana, prolonged sound mark ...) or must not end one (opening
// brackets). False at the terminator.
bool IsLineHeadForbidden(const char* p);
bool IsLineTailForbidden(const char* p);

// Measures characters for the line breaker.
class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    // Width of the character of `bytes` bytes at p.
    virtual int CharWidth(const char* p, int bytes) = 0;
    // Called for every escape met while measuring, with the line's width so far; returns
    // the width after it (a column escape moves it), and may change later widths.
    virtual int OnEscape(const TextEscape&, int width) { return width; }
};

// One laid-out line: [start, end) is drawn, the next line starts at next.
struct TextLineBreak {
    const char* end = nullptr;
    const char* next = nullptr;
    int width = 0;  // measured width of [start, end)
};

// Finds the end of the line that starts at `text` within maxWidth: at a line feed (CR LF
// and a lone CR count as one), at the terminator, or before the first character that does
// not fit. A line that breaks for width is adjusted so that it does not begin the next
// line with a head-forbidden character nor end with a tail-forbidden one: the break moves
// back a character at a time until both hold; when no such break exists on the line, it
// stays at the width (a line always keeps at least one character). When
// `forceOne` is set a first character wider than maxWidth still goes on the line; without
// it the line is empty (end == next == text) so the caller can stop.
TextLineBreak BreakTextLine(const char* text, int maxWidth, ITextMeasure& measure, bool forceOne);

// A wrapped line as offsets into the wrapped text.
struct TextLineSpan {
    int32_t offset = 0;
    int32_t length = 0;
};

// Lays the text out into at most maxLines lines of at most bytesPerLine bytes of
// characters each (escapes take no room), never splitting a double-byte character and
// honouring the kinsoku rules; line feeds end lines. Returns the number of lines; 0 for a
// null or empty text, a non-positive width or maxLines. Stops early when a character is
// wider than a whole line.
int WrapTextLines(TextLineSpan* lines, const char* text, int bytesPerLine, int maxLines);
// The same, copying each line (escapes included) into row i of `buffer`, a block of
// maxLines rows of rowSize bytes; a line that does not fit its row is cut at a character
// boundary. Every row is terminated.
int WrapTextLines(char* buffer, int rowSize, const char* text, int bytesPerLine, int maxLines);
