// Little-endian words read from byte buffers whose size the caller has checked.
#pragma once

#include <cstdint>

namespace zngl {

inline uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace zngl
