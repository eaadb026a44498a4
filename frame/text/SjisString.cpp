/*
 * Copies, cuts, measures and converts Shift-JIS text without separating the two bytes of a
 * character. Most functions walk from the start of the text, one character per step, because a
 * byte seen alone may be either a lead or a second byte. The bounded copies build on
 * CopySjisStringN, which AppendStringN and GetPathFileName reach after finding their start
 * position. Two lookups, for half-width kana and for texts by UTF-8 key, are binary searches in
 * constant tables and depend on their sort order.
 */
#include "frame/text/SjisString.h"

#include "frame/text/SjisTexts.h"

#include <algorithm>
#include <cstring>

namespace {

struct HalfKanaEntry {
    // Lead byte in the high half, second byte in the low half. Entries must ascend by this value
    // for FindHalfKana to work.
    uint16_t full;
    uint8_t half0;
    uint8_t half1;  // 0: a one-byte half-width form
};

#define VX_HALF_KANA_TABLE
#include "frame/text/SjisTables.inc"
#undef VX_HALF_KANA_TABLE

const HalfKanaEntry* FindHalfKana(uint16_t full) {
    auto it = std::lower_bound(std::begin(kHalfKanaTable), std::end(kHalfKanaTable), full,
                               [](const HalfKanaEntry& e, uint16_t v) { return e.full < v; });
    return it != std::end(kHalfKanaTable) && it->full == full ? it : nullptr;
}

inline uint8_t U8(char c) { return static_cast<uint8_t>(c); }

// Bytes of the character at text[i]: 2 for a complete double-byte character, else 1.
inline std::size_t CharBytes(const char* text, std::size_t i) {
    // Gives 0 at the terminator, so loops must test for the end first or they would stop
    // advancing.
    return static_cast<std::size_t>(SjisCharLength(text + i));
}

}  // namespace

std::size_t SjisCharBoundary(const char* text, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        // Decides without reading text[n]. For 82 A0 82 A2 and n = 3 the walk reaches 2, finds a
        // lead byte with no room for its partner and returns 2.
        if (IsSjisLeadByte(text[i]) && i + 1 >= n) return i;  // a pair would be cut
        i += static_cast<std::size_t>(SjisCharLength(text + i, n - i));
    }
    return n;
}

std::size_t SafeStrLen(const char* text) { return text ? std::strlen(text) : 0; }

char* CopyString(char* dst, const char* src) {
    if (!dst) return dst;
    std::size_t n = SafeStrLen(src);
    // The n + 1 carries the terminator along, and memmove allows the two texts to overlap.
    std::memmove(dst, src ? src : "", n + 1);
    return dst;
}

// Looks at no more than n source bytes, so src needs no terminator within them. It counts plain
// bytes and pays no heed to character boundaries, unlike CopySjisStringN.
char* CopyStringN(char* dst, std::size_t n, const char* src) {
    if (!dst) return dst;
    std::size_t len = 0;
    if (src) {
        while (len < n && src[len] != '\0') ++len;
        std::memmove(dst, src, len);
    }
    dst[len] = '\0';
    return dst;
}

char* CopySjisStringN(char* dst, std::size_t capacity, const char* src, std::size_t n) {
    if (!dst || capacity == 0) return dst;
    // One byte of the capacity is reserved for the terminator; capacity 1 therefore always gives
    // an empty text.
    std::size_t limit = std::min(n, capacity - 1);
    std::size_t i = 0;
    if (src) {
        while (i < limit && src[i] != '\0') {
            std::size_t w = CharBytes(src, i);
            if (i + w > limit) break;  // never split a double-byte character
            i += w;
        }
        std::memmove(dst, src, i);
    }
    dst[i] = '\0';
    return dst;
}

char* CopySjisString(char* dst, std::size_t size, const char* src) {
    return CopySjisStringN(dst, size, src, size);
}

char* AppendStringN(char* dst, std::size_t n, const char* src) {
    if (!dst || n == 0) return dst;
    std::size_t used = 0;
    while (used < n && dst[used] != '\0') ++used;
    // With n = 4 and a buffer full of two double-byte characters, the boundary at or below 3 is 2,
    // so the first character survives and nothing is appended.
    if (used >= n) {
        // No terminator within the buffer: terminate at its end without splitting.
        dst[SjisCharBoundary(dst, n - 1)] = '\0';
        return dst;
    }
    // At least one byte remains here, enough for the terminator even if no character of src fits.
    CopySjisStringN(dst + used, n - used, src, n - used);
    return dst;
}

int32_t ParseInteger(const char* text) {
    if (!text) return 0;
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    uint32_t base = 10;
    if (p[0] == '0') {
        if (p[1] == 'x' || p[1] == 'X') {
            base = 16;
            p += 2;
        } else {
            base = 8;
            ++p;
        }
    }
    // Unsigned, so that overflow wraps in a defined way; the sign is applied at the end. "-0x1F"
    // runs 1, then 31, and returns -31.
    uint32_t value = 0;
    for (; *p != '\0'; ++p) {
        uint32_t c = U8(*p);
        uint32_t digit;
        // Setting bit 0x20 folds upper case onto lower case, so one range test serves both.
        if (base == 16 && ((c | 0x20u) >= 'a' && (c | 0x20u) <= 'z')) {
            digit = (c | 0x20u) - 'a' + 10u;
        } else {
            digit = c - static_cast<uint32_t>('0');  // not validated; wraps for odd bytes
        }
        value = value * base + digit;
    }
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

int CountVisibleChars(const char* text) {
    if (!text) return 0;
    int count = 0;
    std::size_t i = 0;
    while (text[i] != '\0') {
        if (text[i] == '\x1B' && text[i + 1] == '[') {
            std::size_t j = i + 2;
            int digits = 0;
            while (digits < 2 && text[j] >= '0' && text[j] <= '9') {
                ++j;
                ++digits;
            }
            char c = text[j];
            // Anything else after the digits, such as a third digit, fails the test; the ESC is
            // then counted and the characters behind it are counted one by one.
            if (c == 'd' || c == 'g' || c == 'h' || c == 'x' || c == 'z') {
                i = j + 1;  // a text-style escape takes no room
                continue;
            }
        }
        i += CharBytes(text, i);
        ++count;
    }
    return count;
}

void ToHalfWidthKana(char* dst, std::size_t limit, const char* src) {
    if (!dst || limit == 0) return;
    // Supplies the terminator in advance, as output stops at limit - 1. It also clears dst before
    // src is read, so the two must not overlap.
    std::memset(dst, 0, limit);
    if (!src) return;
    std::size_t out = 0;
    const std::size_t room = limit - 1;
    std::size_t i = 0;
    while (src[i] != '\0' && out < room) {
        std::size_t w = CharBytes(src, i);
        if (w == 1) {
            dst[out++] = src[i++];
            continue;
        }
        uint16_t code = static_cast<uint16_t>(U8(src[i]) << 8 | U8(src[i + 1]));
        if (const HalfKanaEntry* e = FindHalfKana(code)) {
            std::size_t need = e->half1 ? 2 : 1;
            // Letter and voicing mark are written together or not at all: full-width ガ (0x834B)
            // needs two free bytes for 0xB6 0xDE.
            if (out + need > room) break;
            dst[out++] = static_cast<char>(e->half0);
            if (e->half1) dst[out++] = static_cast<char>(e->half1);
        } else {
            if (out + 2 > room) break;
            dst[out++] = src[i];
            dst[out++] = src[i + 1];
        }
        i += 2;
    }
}

char* GetPathFileName(char* dst, std::size_t size, const char* path) {
    if (!dst || size == 0) return dst;
    if (!path) {
        dst[0] = '\0';
        return dst;
    }
    std::size_t start = 0;
    std::size_t i = 0;
    while (path[i] != '\0') {
        std::size_t w = CharBytes(path, i);
        // The width test matters because 0x5C can be a second byte, as in 表 (0x95 0x5C). A path
        // that ends in a separator yields an empty name.
        if (w == 1 && (path[i] == '\\' || path[i] == '/' || path[i] == ':')) start = i + 1;
        i += w;
    }
    return CopySjisString(dst, size, path + start);
}

// Needs kSjisTexts sorted by the unsigned byte values of its UTF-8 keys. Comparing through U8
// keeps that order where plain char is signed; a key without an exact match gives null.
const char* FindSjisText(std::string_view utf8) {
    auto it = std::lower_bound(std::begin(kSjisTexts), std::end(kSjisTexts), utf8,
                               [](const SjisTextEntry& e, std::string_view v) {
                                   std::string_view k(e.utf8);
                                   return std::lexicographical_compare(
                                       k.begin(), k.end(), v.begin(), v.end(),
                                       [](char a, char b) { return U8(a) < U8(b); });
                               });
    return it != std::end(kSjisTexts) && std::string_view(it->utf8) == utf8 ? it->sjis : nullptr;
}

std::span<const SjisTextEntry> AllSjisTexts() { return kSjisTexts; }
