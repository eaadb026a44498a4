// Wide intermediate results narrowed to 32 bits, saturating at the ends of the range.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zngl {

constexpr int32_t SaturateToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace zngl
