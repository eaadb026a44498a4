// Pixel arithmetic shared by the blit kernels and the surface's own pixel operations.
// Pixels are 32-bit words: blue bits 0-7, green 8-15, red 16-23, alpha 24-31. All
// arithmetic is unsigned and truncating.
#pragma once

#include <cstdint>
#include <cstring>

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

// Four pixels at once, each blended by its own source alpha a as BlendPixel does; with
// KeepLargerAlpha the alpha byte becomes the larger of the two alphas (which is also what
// a = 0 must leave, since then the source alpha is 0). Written byte-wise with 16-bit sums
// (at most 255 * 257) so that the compiler can do all sixteen bytes in vector registers.
template <bool KeepLargerAlpha>
inline void BlendFour(uint32_t* d, const uint32_t* s) {
    uint8_t sb[16], db[16], ab[16], out[16];
    std::memcpy(sb, s, 16);
    std::memcpy(db, d, 16);
    uint32_t alphas[4];
    for (int p = 0; p < 4; ++p) alphas[p] = (s[p] >> 24) * 0x01010101u;
    std::memcpy(ab, alphas, 16);
    for (int k = 0; k < 16; ++k) {
        const uint32_t a = ab[k];
        out[k] = static_cast<uint8_t>((sb[k] * (a + 1u) + db[k] * (256u - a)) >> 8);
    }
    if constexpr (KeepLargerAlpha) {
        // The larger of every byte pair, then its alpha bytes put in place.
        uint8_t larger[16];
        for (int k = 0; k < 16; ++k) larger[k] = sb[k] > db[k] ? sb[k] : db[k];
        uint32_t blended[4], top[4];
        std::memcpy(blended, out, 16);
        std::memcpy(top, larger, 16);
        for (int p = 0; p < 4; ++p) blended[p] = (blended[p] & 0x00FFFFFFu) | (top[p] & 0xFF000000u);
        std::memcpy(out, blended, 16);
    }
    std::memcpy(d, out, 16);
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
