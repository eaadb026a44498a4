// Unsigned values of n bytes (n <= 8) read from a buffer the caller has checked.
#pragma once

#include <cstdint>

namespace updater {

// Little-endian: the first byte is the lowest.
inline uint64_t Le(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// Big-endian: the first byte is the highest.
inline uint64_t Be(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

}  // namespace updater
