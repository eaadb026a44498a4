// Text utilities for the game's Shift-JIS (code page 932) texts.
// Every copy takes the destination first. A null source reads as the empty
// text; no function reads past a source's terminating zero.
//
// Shift-JIS in brief: bytes 0x81-0x9F and 0xE0-0xFC lead a double-byte
// character whose second byte may be anything from 0x40 to 0xFC (including
// '\\' 0x5C); 0xA1-0xDF are single-byte half-width katakana.
#pragma once

#include <cstddef>
#include <cstdint>

// 1 for a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC), else 0.
inline int IsSjisLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 1 : 0; }
inline int IsSjisLeadByte(char c) { return IsSjisLeadByte(static_cast<uint8_t>(c)); }
// 1 for a byte that can be the second byte of a double-byte character (0x40-0x7E,
// 0x80-0xFC), else 0. Control bytes, digits and the terminator never are.
inline int IsSjisTrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC) ? 1 : 0; }
inline int IsSjisTrailByte(char c) { return IsSjisTrailByte(static_cast<uint8_t>(c)); }
// Bytes of the character at p within `avail` readable bytes: 0 when avail is 0, 2 for a
// lead byte followed by a trail byte, else 1. A lead byte followed by anything else (a
// line feed, the terminator, the end) is one invalid single byte, so the byte after it is
// never swallowed. Every walker over Shift-JIS text steps with this.
inline int SjisCharLength(const char* p, std::size_t avail) {
    if (avail == 0) return 0;
    return avail >= 2 && IsSjisLeadByte(p[0]) && IsSjisTrailByte(p[1]) ? 2 : 1;
}
// The same for a terminated text: 0 at the terminator.
inline int SjisCharLength(const char* p) {
    if (*p == '\0') return 0;
    return IsSjisLeadByte(p[0]) && IsSjisTrailByte(p[1]) ? 2 : 1;
}
// 1 for a half-width katakana byte (0xA6-0xDF); the half-width punctuation
// 0xA1-0xA5 is not katakana.
inline int IsHalfWidthKatakana(uint8_t b) { return b >= 0xA6 && b <= 0xDF ? 1 : 0; }
inline int IsHalfWidthKatakana(char c) { return IsHalfWidthKatakana(static_cast<uint8_t>(c)); }
// 1 when every byte before the terminator or the n-th byte is a half-width katakana
// byte, else 0 (null: 0).
inline int IsHalfWidthKanaText(const char* text, std::size_t n) {
    if (!text) return 0;
    for (std::size_t i = 0; i < n && text[i]; ++i)
        if (!IsHalfWidthKatakana(text[i])) return 0;
    return 1;
}

// The largest character boundary at or below `n` in the text's first n bytes:
// n itself unless byte n-1 would be the first half of a double-byte character.
std::size_t SjisCharBoundary(const char* text, std::size_t n);

// Length in bytes, 0 for a null pointer.
std::size_t SafeStrLen(const char* text);

// Copies a terminated text; returns dst. The caller provides the room.
char* CopyString(char* dst, const char* src);
// Copies at most n bytes of src, then a terminating zero: dst holds n + 1 bytes.
char* CopyStringN(char* dst, std::size_t n, const char* src);
// Copies src into a buffer of `size` bytes without splitting a double-byte
// character; always terminated (nothing happens when size is 0). Returns dst.
char* CopySjisString(char* dst, std::size_t size, const char* src);
// Copies at most n bytes of src into a buffer of `capacity` bytes without
// splitting a double-byte character; always terminated. Returns dst.
char* CopySjisStringN(char* dst, std::size_t capacity, const char* src, std::size_t n);
// Appends src to the text in a buffer of n bytes when that text is shorter
// than n - 1 bytes; the result (with its terminator) stays within n bytes and
// never ends in half a double-byte character. Returns dst.
char* AppendStringN(char* dst, std::size_t n, const char* src);

// The integer a text spells: optional '+' or '-', then "0x"/"0X" selects
// hexadecimal and a leading "0" octal. Digits are not validated: every
// following character up to the terminator counts as a digit (c - '0'; in
// hexadecimal letters count 10 and up). Arithmetic wraps at 32 bits.
// A null or empty text gives 0.
int32_t ParseInteger(const char* text);

// Number of characters (a double-byte character counts once), skipping the
// text-style escapes ESC '[' {0-2 digits} {d|g|h|x|z}. Any other ESC counts
// as a character.
int CountVisibleChars(const char* text);

// Writes into dst (limit bytes, all zero-filled first) the source with
// full-width katakana turned into half-width ones: voiced and semi-voiced
// letters become the letter followed by 0xDE / 0xDF; the long-vowel mark,
// the Japanese full stop, comma, middle dot and corner brackets become their
// half-width forms; small ヵ ヶ ヮ and the old ヰ ヱ use the nearest letter.
// Single-byte characters and other double-byte characters are copied as they
// are. Stops at the source's end or when limit - 1 bytes are written; never
// splits a character (a pair that does not fit is left out).
void ToHalfWidthKana(char* dst, std::size_t limit, const char* src);

// The file name with its extension: the part after the last '\\', '/' or ':'
// (ignoring second bytes of double-byte characters). Written into a buffer of
// `size` bytes without splitting a character. Returns dst.
char* GetPathFileName(char* dst, std::size_t size, const char* path);
