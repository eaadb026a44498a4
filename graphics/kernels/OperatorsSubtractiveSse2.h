// The SSE2 rules of operator 8 (saturating subtract, destination minus source) and operator 10
// (the difference weighed by its own alpha). Operator 8: the group engine of the SSE2 copy with
// the per-byte saturating difference (subs_epu8) as the group result; groups of four pixels, of
// two with the colour multiplier. It draws the plain differences; only a constant depth is
// tested differently, whole and signed (Sse2DepthTest). Operator 10: the weighing rule of the
// SSE2 alpha blend with the difference in place of the source (weights a and 256 - a; the
// depth word kept wherever the source lies behind a test).
#pragma once

#include "graphics/kernels/OperatorsSse2.h"
#include "graphics/kernels/OperatorsSubtractive.h"

namespace kernels {

struct SubtractLanes {
    static constexpr bool kReadsDestination = true;
#if defined(__SSE2__)
    static __m128i Apply(__m128i s, __m128i d) { return _mm_subs_epu8(d, s); }
#endif
};

template <>
struct OperatorRule<8, true> : Sse2ReplaceRule<CombineRule<SubtractCombine>, SubtractLanes, true> {};
template <>
struct OperatorRule<10, true> : Sse2WeighRule<SubtractCombine, SubtractLanes, true> {};

}  // namespace kernels
