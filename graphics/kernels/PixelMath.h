// Pixel arithmetic shared by the blit kernels and the surface's own pixel operations.
// Pixels are 32-bit words: blue bits 0-7, green 8-15, red 16-23, alpha 24-31. All
// arithmetic is unsigned and truncating.
#pragma once

#include <cstdint>

namespace kernels {

// Colour multiplier: each byte c of the pixel, alpha included, becomes min(255, (c * m) >> 6)
// with m the multiplier's byte in the same position (0x40 = x1). That is 255 exactly where
// c * m reaches 0x3FC0.
inline uint32_t ModulateColour(uint32_t pixel, uint32_t multiplier) {
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        uint32_t v = (((pixel >> shift) & 0xFFu) * ((multiplier >> shift) & 0xFFu)) >> 6;
        out |= (v > 255u ? 255u : v) << shift;
    }
    return out;
}

// Blends all four bytes: (s * (a + 1) + d * (256 - a)) >> 8 for a in 0..255. Gives s at
// a = 255 and d at a = 0. Blue with red, and green with alpha, share one multiply each:
// every 16-bit lane sum stays at or below 255 * 257, so no lane carries into the next.
inline uint32_t BlendPixel(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t sw = a + 1;
    const uint32_t dw = 256 - a;
    const uint32_t rb = (((s & 0x00FF00FFu) * sw + (d & 0x00FF00FFu) * dw) >> 8) & 0x00FF00FFu;
    const uint32_t ga = (((s >> 8) & 0x00FF00FFu) * sw + ((d >> 8) & 0x00FF00FFu) * dw) & 0xFF00FF00u;
    return rb | ga;
}

// The effective alpha of the per-pixel blend from the (modulated) source alpha, the depth
// factor f and the global alpha g; each factor weighs as (x + 1) / 256, and with both
// present the product is truncated once.
template <bool GlobalAlpha, bool DepthFactor>
inline uint32_t EffectiveAlpha(uint32_t sourceAlpha, uint32_t f, uint32_t g) {
    if constexpr (GlobalAlpha && DepthFactor) {
        return (sourceAlpha * (f + 1) * (g + 1)) >> 16;
    } else if constexpr (GlobalAlpha) {
        return (sourceAlpha * (g + 1)) >> 8;
    } else if constexpr (DepthFactor) {
        return (sourceAlpha * (f + 1)) >> 8;
    } else {
        (void)f;
        (void)g;
        return sourceAlpha;
    }
}

inline uint32_t MaxU32(uint32_t a, uint32_t b) { return a > b ? a : b; }

// Depth test: the source passes where its low 24 bits are at or below the destination's.
inline bool DepthPasses(uint32_t sourceDepth, uint32_t destDepth) {
    return (sourceDepth & 0xFFFFFFu) <= (destDepth & 0xFFFFFFu);
}

}  // namespace kernels
