// CompareCollated: order of Shift-JIS texts for sorting by name.
//
// Every byte is mapped through a 256-entry collation table (a permutation of
// 0-255, so two texts are equal exactly when their bytes are equal):
//   - bytes 0x00-0x7F keep their order (ASCII; upper and lower case differ,
//     upper case first);
//   - the half-width block 0xA1-0xDF is reordered: the punctuation ｡｢｣､･ first,
//     then the long-vowel mark ｰ, then the letters in the order of the Japanese
//     syllabary (ｱｲｳｴｵ ｶ... ﾜｦﾝ) with every small letter right after its large
//     one (ｱ ｧ ｲ ｨ ... ﾂ ｯ ... ﾔ ｬ ...), then the marks ﾞ ﾟ;
//   - every other byte keeps its value.
// A half-width voiced (0xDE) or semi-voiced (0xDF) mark that follows a
// single-byte character is not compared in the first pass; when the texts are
// otherwise equal, these marks decide as a second key (none < ﾞ < ﾟ), so
// "ｶ" < "ｶﾞ" < "ｷ". The two bytes of a double-byte character are compared in
// turn through the same table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Negative, 0 or positive; a null text counts as empty.
int CompareCollated(const char* a, const char* b);
// The same over texts bounded by their sizes (a text also ends at a zero byte): record
// fields that a damaged file leaves without a terminator compare within the field.
int CompareCollated(std::string_view a, std::string_view b);

// Appends the collation key of a bounded text to out: the first-pass keys of its units,
// a zero byte, then its units' marks (0 none, 1 voiced, 2 semi-voiced). Two keys compared
// byte by byte (the shorter first when one begins the other) order as CompareCollated
// orders their texts; a sort that compares a text many times compares its key instead.
void AppendCollationKey(std::string_view text, std::vector<uint8_t>& out);

// The table itself (for tests and tools).
std::span<const uint8_t, 256> CollationTable();
