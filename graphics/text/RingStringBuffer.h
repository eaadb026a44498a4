// CRingStringBuffer: the program's ring of 128 temporary text buffers of 256 bytes.
// A text taken from it stays valid until 128 further buffers have been taken; list
// cells, labels and log lines are formatted there. Taking a buffer is thread-safe (the
// ring index is atomic); a text must not be kept across 128 further uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/text/FormatText.h"

class CRingStringBuffer {
public:
    static constexpr int kBufferCount = 128;
    static constexpr std::size_t kBufferSize = 256;

    // The next buffer of the ring, emptied (all 256 bytes zero).
    static char* NextBuffer();
    // Formats printf-style (the program's own formatter: %d %u %x %X %s %c %w ...) into the
    // next buffer, cut at 255 bytes without splitting a double-byte character.
    template <class... Args>
    static const char* Format(const char* format, const Args&... args) {
        const FormatArg packed[sizeof...(Args) + 1] = {FormatArg(args)...};
        return FormatArgs(format, std::span<const FormatArg>(packed, sizeof...(Args)));
    }
    static const char* FormatArgs(const char* format, std::span<const FormatArg> args);

    // Index of the buffer the next call will hand out (tests).
    static int PeekNextIndex();
};

// Shared formatters that write into the ring.
const char* FormatNumber(int32_t value);                        // "%d"
const char* FormatPersonCount(int32_t count);                   // "%d名", "-名" for a negative count
const char* FormatMonths(int32_t months);                       // "%dカ月"
const char* FormatBonus(int32_t value);                         // "+%d" above 0, else the empty text
const char* FormatNameWithOthers(const char* name, int32_t others);  // "%-8s  他%2d" when others > 0, else "%s"
