/*
 * Reads, writes and repairs fixed-length texts in packed records, where a zero byte ends a text
 * and a full field may lack one; both functions that change a field cut it on a whole Shift-JIS
 * character.
 */
#include "data/Field.h"

#include <algorithm>

#include "frame/text/SjisString.h"

std::string_view ReadText(const uint8_t* record, const TextSpec& t) {
    if (!record || t.length == 0) return {};
    const char* p = reinterpret_cast<const char*>(record + t.offset);
    const void* z = std::memchr(p, 0, t.length);
    // The view points into the record, so it must not outlive it.
    return std::string_view(p, z ? static_cast<std::size_t>(static_cast<const char*>(z) - p) : t.length);
}

void WriteText(uint8_t* record, const TextSpec& t, std::string_view text) {
    if (!record || t.length == 0) return;
    std::size_t n = text.size();
    if (const void* z = std::memchr(text.data(), 0, n)) n = static_cast<std::size_t>(static_cast<const char*>(z) - text.data());
    // A cut never keeps the first half of a double-byte character.
    n = SjisCharBoundary(text.data(), std::min<std::size_t>(n, t.length - 1u));
    uint8_t* p = record + t.offset;
    if (n) std::memcpy(p, text.data(), n);
    p[n] = 0;
}

void TerminateTextField(uint8_t* field, std::size_t length) {
    if (!field || length == 0 || std::memchr(field, 0, length)) return;
    // With length 10 and one character in bytes 8 and 9, cut is 8 and both bytes become zero.
    const std::size_t cut = SjisCharBoundary(reinterpret_cast<const char*>(field), length - 1);
    std::memset(field + cut, 0, length - cut);
}
