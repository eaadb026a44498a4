// The additive operators 4 to 7: the source sample is added onto the destination pixel byte
// by byte, each byte limited to 255, and the sum is drawn by the rule of its kind
// (CombinedOperators.h):
//   4  the sum, where the depth test passes
//   5  the sum, where its alpha (weighed by the depth factor) is not 0
//   6  every byte moved towards the sum by the sum's alpha (with the global alpha and the
//      depth factor)
//   7  the colour moved as in 6, the alpha set to the sum's alpha
// Operators 5 and 7 draw the same pixels on every processor: operator 5's kernels fill both
// halves of the table, operator 7's SSE2 kernels (OperatorsAdditiveSse2.h) draw its plain
// kernels' pixels. Operator 5 exists at 1:1 only.
#pragma once

#include <cstdint>

#include "graphics/kernels/CombinedOperators.h"
#include "graphics/kernels/WeighRunAvx2.h"

namespace kernels {

// Per-byte min(255, d + s) over the whole word: the low seven bits of each byte are added
// side by side, the top bit of each byte is then put back, and a byte that carried out is
// filled with 0xFF. No carry crosses into the next byte.
inline uint32_t SaturatingAdd(uint32_t d, uint32_t s) {
    constexpr uint32_t kHigh = 0x80808080u;
    const uint32_t highDiffer = (d ^ s) & kHigh;
    const uint32_t low = (d & ~kHigh) + (s & ~kHigh);
    const uint32_t carry = ((d & s) | (highDiffer & low)) & kHigh;  // bit 7 of each byte that overflows
    // 0x80 -> 0xFF in each overflowing byte; the top byte's 0x100 falls off the word (mod 2^32).
    const uint32_t fill = (carry << 1) - (carry >> 7);
    return (low ^ highDiffer) | fill;
}

struct AddCombine {
    static constexpr bool kGrows = true;
    // The sixteen-pixel runs of the SSE2 rule's weighing (WeighRowsAvx512).
    static constexpr WeighCombine kWeighCombine = WeighCombine::Add;
    static uint32_t Apply(uint32_t d, uint32_t s) { return SaturatingAdd(d, s); }
    // (c * (w + 1) + d * (256 - w)) >> 8 in every byte, for c at least d in every byte. The sum
    // is 257 * d + (c - d) * (w + 1): the word c - d borrows in no byte, so one multiply per
    // pair of bytes (blue with red, green with alpha) remains; every 16-bit lane stays at or
    // below 255 * 257.
    static uint32_t Blend(uint32_t c, uint32_t d, uint32_t w) {
        const uint32_t e = c - d, k = w + 1;
        const uint32_t rb = (((d & 0x00FF00FFu) * 257u + (e & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
        const uint32_t ga = (((d >> 8) & 0x00FF00FFu) * 257u + ((e >> 8) & 0x00FF00FFu) * k) & 0xFF00FF00u;
        return rb | ga;
    }
};

template <>
struct OperatorRule<4, false> : CombineRule<AddCombine> {};
template <bool Sse2>
struct OperatorRule<5, Sse2> : CombineAlphaLayerRule<AddCombine> {};
template <>
struct OperatorRule<6, false> : CombineBlendRule<AddCombine, false> {};
template <>
struct OperatorRule<7, false> : CombineBlendRule<AddCombine, true> {};

}  // namespace kernels
