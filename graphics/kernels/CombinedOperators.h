// Pixel rules of the operators that first combine the source into the destination and then
// draw the combined pixel: the additive family (4 to 7) and the subtractive family (8 to 11).
//
// Combine(d, s) gives the combined pixel C of a destination pixel d and a source sample s
// (after the colour multiplier): the per-byte saturating sum for the additive family, the
// per-byte saturating difference d - s for the subtractive family. The four kinds of each
// family mirror the four kinds of the normal family (Operators.h), with C in the place of the
// source and C's own alpha byte in the place of the source alpha:
//   kind 0  C wherever the depth test passes (a failed test leaves the pixel)
//   kind 1  where the weight is not 0: C's colour, and the larger of C's and d's alpha
//   kind 2  every byte of d moved towards C by the weight
//   kind 3  the colour moved towards C by the weight, and the larger of C's and d's alpha
//           (unchanged where the weight is 0)
// The weight is C's alpha weighed by the depth factor (kinds 1 to 3) and the global alpha
// (kinds 2 and 3 only), each as (x + 1) / 256, truncated once. A depth write follows the
// weight: wherever the weight is not 0 the depth word is written, also where the test failed
// but the destination's show-through byte let the pixel through.
#pragma once

#include <cstdint>

#include "graphics/kernels/Operators.h"
#include "graphics/kernels/PixelMath.h"

namespace kernels {

// The larger of the alpha bytes of a and b, in place (bits 24-31).
inline uint32_t LargerAlpha(uint32_t a, uint32_t b) {
    const uint32_t aa = a & 0xFF000000u, ba = b & 0xFF000000u;
    return aa > ba ? aa : ba;
}

// Kind 0: operators 4 and 8.
template <class Combine>
struct CombineRule {
    static constexpr bool kStraightCopy = false;
    template <bool A, bool T>
    static bool Apply(uint32_t s, uint32_t& d, bool pass, uint32_t f, uint32_t g) {
        (void)f;
        (void)g;
        if constexpr (T) {
            if (!pass) return false;
        }
        d = Combine::Apply(d, s);
        return true;
    }
};

// Kind 1: operators 5 and 9 (the global alpha is never read).
template <class Combine>
struct CombineAlphaLayerRule {
    static constexpr bool kStraightCopy = false;
    template <bool A, bool T>
    static bool Apply(uint32_t s, uint32_t& d, bool pass, uint32_t f, uint32_t g) {
        (void)pass;
        (void)g;
        const uint32_t c = Combine::Apply(d, s);
        const uint32_t w = EffectiveAlpha<false, T>(c >> 24, f, 0);
        if (w == 0) return false;
        d = (c & 0x00FFFFFFu) | LargerAlpha(c, d);
        return true;
    }
};

// Kinds 2 and 3: operators 6 and 10, 7 and 11.
template <class Combine, bool KeepLargerAlpha>
struct CombineBlendRule {
    static constexpr bool kStraightCopy = false;
    template <bool A, bool T>
    static bool Apply(uint32_t s, uint32_t& d, bool pass, uint32_t f, uint32_t g) {
        (void)pass;
        const uint32_t c = Combine::Apply(d, s);
        const uint32_t w = EffectiveAlpha<A, T>(c >> 24, f, g);
        if (w == 0) return false;  // the blend would give d itself
        if constexpr (KeepLargerAlpha) {
            const uint32_t colour = w == 255 ? c : BlendPixel(c, d, w);
            d = (colour & 0x00FFFFFFu) | LargerAlpha(c, d);
        } else {
            d = w == 255 ? c : BlendPixel(c, d, w);
        }
        return true;
    }
};

}  // namespace kernels
