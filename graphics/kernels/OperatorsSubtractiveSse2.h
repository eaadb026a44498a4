// The SSE2 rule of operator 8 (saturating subtract, destination minus source) at every scale:
// the group engine of the SSE2 copy with the per-byte saturating difference (subs_epu8) as the
// group result; groups of four pixels, of two with the colour multiplier. It draws the plain
// differences; only a constant depth is tested differently, whole and signed (Sse2DepthTest).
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

}  // namespace kernels
