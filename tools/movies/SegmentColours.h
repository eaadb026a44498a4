// The background colours of the sample movies' segments: segment k is painted with colour
// k mod 8, so a reader of a picture can tell which segment it shows.
#pragma once

#include <array>
#include <cstdint>

namespace movietools {

inline constexpr std::array<std::array<uint8_t, 3>, 8> kSegmentColours = {{
    {40, 40, 120}, {30, 110, 40}, {120, 50, 30}, {100, 90, 20},
    {20, 90, 110}, {100, 30, 100}, {70, 70, 70}, {20, 50, 90},
}};

// The colour (R, G, B) of segment k.
inline void SegmentColour(int32_t k, uint8_t& r, uint8_t& g, uint8_t& b) {
    const auto& c = kSegmentColours[static_cast<size_t>(((k % 8) + 8) % 8)];
    r = c[0], g = c[1], b = c[2];
}

}  // namespace movietools
