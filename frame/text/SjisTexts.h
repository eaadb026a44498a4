// The game's fixed Japanese texts as Shift-JIS (code page 932) bytes.
//
// Source files stay readable: code writes the UTF-8 text and SJ() replaces it
// at compile time by the Shift-JIS bytes kept in one generated table
// (frame/text/SjisTables.inc, made by tools/sjis/gen_sjis_tables.py from
// tools/sjis/texts.txt):
//
//     FormatText(buf, SJ("%s軍団"), name);
//
// A text that is not in the table does not compile; add it to texts.txt and
// rerun the script.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

struct SjisTextEntry {
    const char* utf8;
    const char* sjis;
};

#define VX_SJIS_TEXT_TABLE
#include "frame/text/SjisTables.inc"
#undef VX_SJIS_TEXT_TABLE

namespace sjis_detail {

// Compares two texts by their unsigned bytes: <0, 0, >0.
constexpr int CompareBytes(const char* a, const char* b) {
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(static_cast<unsigned char>(*a)) - static_cast<int>(static_cast<unsigned char>(*b));
}

// Index of the UTF-8 text in the table, or -1.
constexpr std::ptrdiff_t Find(const char* utf8) {
    std::ptrdiff_t lo = 0;
    std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(std::size(kSjisTexts)) - 1;
    while (lo <= hi) {
        std::ptrdiff_t mid = lo + (hi - lo) / 2;
        int c = CompareBytes(utf8, kSjisTexts[mid].utf8);
        if (c == 0) return mid;
        if (c < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    return -1;
}

}  // namespace sjis_detail

// The Shift-JIS bytes of a fixed text given in UTF-8 (compile time only).
consteval const char* SJ(const char* utf8) {
    std::ptrdiff_t i = sjis_detail::Find(utf8);
    // A throw cannot be evaluated at compile time: a missing text stops the build here.
    if (i < 0) throw "SJ(): text missing from tools/sjis/texts.txt";
    return kSjisTexts[i].sjis;
}

// Run-time look-up (tools, tests): null when the text is not in the table.
const char* FindSjisText(std::string_view utf8);
// Every entry of the table.
std::span<const SjisTextEntry> AllSjisTexts();
