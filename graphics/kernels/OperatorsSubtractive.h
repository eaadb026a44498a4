// The subtractive operators 8 to 11: the source sample is taken from the destination pixel
// byte by byte, each byte floored at 0, and the difference is drawn by the rule of its kind
// (CombinedOperators.h):
//   8   the difference, where the depth test passes
//   9   the difference's colour, where its alpha (weighed by the depth factor) is not 0; the
//       alpha stays the destination's
//   10  every byte moved towards the difference by the difference's alpha (with the global
//       alpha and the depth factor)
//   11  the colour moved as in 10; the alpha stays the destination's
// Operators 9 and 11 draw the same pixels on every processor: their kernels fill both halves
// of the table. Operators 9 and 11 exist at 1:1 only.
#pragma once

#include <cstdint>

#include "graphics/kernels/CombinedOperators.h"
#include "graphics/kernels/WeighRunAvx2.h"

namespace kernels {

// Per-byte max(0, d - s) over the whole word. The average of d and ~s has bit 7 set in
// exactly the bytes where d is the larger; those bytes become 0xFF in a mask, and the
// subtraction of the masked words then borrows in no byte.
inline uint32_t SaturatingSubtract(uint32_t d, uint32_t s) {
    const uint32_t ns = ~s;
    const uint32_t average = (d & ns) + (((d ^ ns) >> 1) & 0x7F7F7F7Fu);
    const uint32_t mask = ((average >> 7) & 0x01010101u) * 0xFFu;
    return (d & mask) - (s & mask);
}

struct SubtractCombine {
    static constexpr bool kGrows = false;
    // The sixteen-pixel runs of the SSE2 rule's weighing (WeighRowsAvx512).
    static constexpr WeighCombine kWeighCombine = WeighCombine::Subtract;
    static uint32_t Apply(uint32_t d, uint32_t s) { return SaturatingSubtract(d, s); }
    // (c * (w + 1) + d * (256 - w)) >> 8 in every byte, for c at most d in every byte. The sum
    // is 257 * d - (d - c) * (w + 1), never below d: the word d - c borrows in no byte, and no
    // 16-bit lane (blue with red, green with alpha) borrows from the next.
    static uint32_t Blend(uint32_t c, uint32_t d, uint32_t w) {
        const uint32_t e = d - c, k = w + 1;
        const uint32_t rb = (((d & 0x00FF00FFu) * 257u - (e & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
        const uint32_t ga = (((d >> 8) & 0x00FF00FFu) * 257u - ((e >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u;
        return rb | ga;
    }
};

template <>
struct OperatorRule<8, false> : CombineRule<SubtractCombine> {};
template <bool Sse2>
struct OperatorRule<9, Sse2> : CombineAlphaLayerRule<SubtractCombine> {};
template <>
struct OperatorRule<10, false> : CombineBlendRule<SubtractCombine, false> {};
template <bool Sse2>
struct OperatorRule<11, Sse2> : CombineBlendRule<SubtractCombine, true> {};

}  // namespace kernels
