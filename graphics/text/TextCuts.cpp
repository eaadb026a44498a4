/*
 * Both functions take the next buffer of a shared ring and return it, so callers free nothing, and
 * a result lasts only until the ring reuses its buffer.
 */
#include "graphics/text/TextCuts.h"

#include <algorithm>
#include <cstring>

#include "frame/text/SjisString.h"
#include "graphics/text/RingStringBuffer.h"

namespace {
constexpr std::size_t kMaxCutText = 128;
constexpr std::size_t kDateOffset = 5;
constexpr std::size_t kDateBytes = 11;
}  // namespace

const char* CutTextWithEllipsis(const char* text, int32_t limit) {
    char* out = CRingStringBuffer::NextBuffer();
    if (!text || limit < 2 || limit > static_cast<int32_t>(kMaxCutText)) return out;
    const std::size_t length = std::strlen(text);
    const std::size_t n = static_cast<std::size_t>(limit);
    if (length > n) {
        // The limit check above keeps n - 2 from wrapping. With limit 6, eight ASCII bytes keep
        // four plus the two-byte ellipsis; a double-byte character straddling byte 4 is dropped
        // whole, giving five.
        const std::size_t keep = SjisCharBoundary(text, n - 2);
        std::memcpy(out, text, keep);
        out[keep] = '\x81';
        out[keep + 1] = '\x63';
        out[keep + 2] = '\0';
    } else {
        CopySjisStringN(out, CRingStringBuffer::kBufferSize, text, kMaxCutText);
    }
    return out;
}

const char* FormatOnlineRecordDate(std::span<const uint8_t> record) {
    char* out = CRingStringBuffer::NextBuffer();
    if (record.size() <= kDateOffset) return out;
    // The text may run to the record's end without a terminator.
    char source[kDateBytes + 1] = {};
    const std::size_t available = std::min(record.size() - kDateOffset, kDateBytes);
    std::memcpy(source, record.data() + kDateOffset, available);
    CopySjisStringN(out, CRingStringBuffer::kBufferSize, source, kDateBytes);
    // With only two characters, index 2 holds the terminator, which must not be overwritten.
    if (std::strlen(out) >= 3) out[2] = '/';
    return out;
}
