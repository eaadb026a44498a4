/*
 * Hands out temporary text buffers in rotation and formats into them. An atomic counter picks the
 * slot, so threads take different buffers until the ring comes round.
 */
#include "graphics/text/RingStringBuffer.h"

#include <atomic>
#include <cstring>

#include "frame/text/SjisTexts.h"

namespace {
char gBuffers[CRingStringBuffer::kBufferCount][CRingStringBuffer::kBufferSize];
std::atomic<uint32_t> gNext{0};
}  // namespace

char* CRingStringBuffer::NextBuffer() {
    // The counter wraps at 2^32, a multiple of 128, so the order continues unbroken: 127 is
    // followed by 0.
    const uint32_t index = gNext.fetch_add(1, std::memory_order_relaxed) % kBufferCount;
    char* buffer = gBuffers[index];
    std::memset(buffer, 0, kBufferSize);
    return buffer;
}

const char* CRingStringBuffer::FormatArgs(const char* format, std::span<const FormatArg> args) {
    char* buffer = NextBuffer();
    // A null format leaves the buffer as the empty text.
    if (format) FormatTextArgs(buffer, kBufferSize, format, args);
    return buffer;
}

// Another thread may take this buffer before the caller does.
int CRingStringBuffer::PeekNextIndex() { return static_cast<int>(gNext.load() % kBufferCount); }

const char* FormatNumber(int32_t value) { return CRingStringBuffer::Format("%d", value); }

const char* FormatPersonCount(int32_t count) {
    if (count < 0) return CRingStringBuffer::Format(SJ("-名"));
    return CRingStringBuffer::Format(SJ("%d名"), count);
}

const char* FormatMonths(int32_t months) { return CRingStringBuffer::Format(SJ("%dカ月"), months); }

const char* FormatBonus(int32_t value) {
    if (value > 0) return CRingStringBuffer::Format("+%d", value);
    // Zero and negative values still use up a ring slot.
    return CRingStringBuffer::NextBuffer();
}

const char* FormatNameWithOthers(const char* name, int32_t others) {
    if (others > 0) return CRingStringBuffer::Format(SJ("%-8s  他%2d"), name ? name : "", others);
    return CRingStringBuffer::Format("%s", name ? name : "");
}
