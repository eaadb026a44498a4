// The SSE2 rule of operator 4 (saturating add) at 1:1: the group engine of the SSE2 copy with
// the per-byte saturating sum (adds_epu8) as the group result; groups of four pixels, of two
// with the colour multiplier. It draws the plain sums; only a constant depth is tested
// differently, whole and signed (Sse2DepthTest).
#pragma once

#include "graphics/kernels/OperatorsAdditive.h"
#include "graphics/kernels/OperatorsSse2.h"

namespace kernels {

template <>
struct OperatorRule<4, true> : Sse2ReplaceRule<CombineRule<AddCombine>, AddLanes, true> {};

}  // namespace kernels
