// Pixel rules of the operators that first combine the source into the destination and then
// draw the combined pixel: the additive family (4 to 7) and the subtractive family (8 to 11).
//
// A Combine policy gives the combined pixel C of a destination pixel d and a source sample s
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
//
// A Combine policy provides:
//   Apply(d, s)         the combined pixel C
//   Blend(c, d, w)      every byte (c * (w + 1) + d * (256 - w)) >> 8, w in 0..255
//   kGrows              whether C is at least d in every byte (the sum) or at most d (the
//                       difference): so the larger alpha of C and d is C's or d's outright
#pragma once

#include <cstdint>

#include "graphics/kernels/Operators.h"
#include "graphics/kernels/PixelMath.h"

namespace kernels {

// The alpha byte in place (bits 24-31).
inline uint32_t AlphaOf(uint32_t p) { return p & 0xFF000000u; }

// Kind 0: operators 4 and 8.
template <class Combine>
struct CombineRule {
    template <bool A, bool T>
    static bool Apply(uint32_t s, uint32_t& d, bool pass, uint32_t f, uint32_t g) {
        (void)f;
        (void)g;
        const uint32_t c = Combine::Apply(d, s);
        if constexpr (T) {
            d = pass ? c : d;
            return pass;
        } else {
            (void)pass;
            d = c;
            return true;
        }
    }
};

// Kind 1: operators 5 and 9 (the global alpha is never read).
template <class Combine>
struct CombineAlphaLayerRule {
    template <bool A, bool T>
    static bool Apply(uint32_t s, uint32_t& d, bool pass, uint32_t f, uint32_t g) {
        (void)pass;
        (void)g;
        const uint32_t c = Combine::Apply(d, s);
        const uint32_t w = EffectiveAlpha<false, T>(c >> 24, f, 0);
        // The larger alpha is the sum's for the additive family, the destination's own for
        // the subtractive one.
        const uint32_t drawn = Combine::kGrows ? c : (c & 0x00FFFFFFu) | AlphaOf(d);
        d = w != 0 ? drawn : d;
        return w != 0;
    }
};

// Kinds 2 and 3: operators 6 and 10, 7 and 11.
template <class Combine, bool KeepLargerAlpha>
struct CombineBlendRule {
    template <bool A, bool T>
    static bool Apply(uint32_t s, uint32_t& d, bool pass, uint32_t f, uint32_t g) {
        (void)pass;
        const uint32_t c = Combine::Apply(d, s);
        const uint32_t w = EffectiveAlpha<A, T>(c >> 24, f, g);
        // No branch on w: the blend gives d itself at w = 0 and c itself at w = 255, and the
        // weights of real pictures change too often for a branch to be predicted.
        const uint32_t blended = Combine::Blend(c, d, w);
        if constexpr (KeepLargerAlpha) {
            // Operator 7 takes the summed alpha wherever it draws; operator 11 keeps the
            // destination's, which is never below the difference's.
            const uint32_t alpha = Combine::kGrows ? (w != 0 ? AlphaOf(c) : AlphaOf(d)) : AlphaOf(d);
            d = (blended & 0x00FFFFFFu) | alpha;
        } else {
            d = blended;
        }
        return w != 0;
    }
};

}  // namespace kernels
