// The SSE2 rules of operator 4 (saturating add) and operator 6 (the sum weighed by its own
// alpha). Operator 4: the group engine of the SSE2 copy with the per-byte saturating sum
// (adds_epu8) as the group result; groups of four pixels, of two with the colour multiplier. It
// draws the plain sums; only a constant depth is tested differently, whole and signed
// (Sse2DepthTest). Operator 7: its plain rule's pixels (Sse2PlainBlendRule). Operator 6: the weighing rule of the SSE2 alpha blend with the sum in place
// of the source, so it weighs the sum by a and the destination by 256 - a where the plain rule
// takes a + 1, and with a test it keeps the depth word wherever the source lies behind.
#pragma once

#include "graphics/kernels/OperatorsAdditive.h"
#include "graphics/kernels/OperatorsSse2.h"

namespace kernels {

template <>
struct OperatorRule<4, true> : Sse2ReplaceRule<CombineRule<AddCombine>, AddLanes, true> {};
template <>
struct OperatorRule<6, true> : Sse2WeighRule<AddCombine, AddLanes, true> {};
// Operator 7: the plain rule's pixels, four at a time.
template <>
struct OperatorRule<7, true> : Sse2PlainBlendRule<CombineBlendRule<AddCombine, true>, AddLanes> {};

}  // namespace kernels
