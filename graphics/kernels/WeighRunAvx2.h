// The per-pixel alpha blend under a global alpha, eight pixels at once with AVX2: each pixel's
// weight is a = (sa * (g + 1)) >> 8 for its source alpha sa, and every byte becomes
// (s * a + d * (256 - a)) >> 8, the words the SSE2 rule of operator 2 gives bit for bit.
#pragma once

#include <cstdint>

namespace kernels {

// Blends the first n & ~7 pixels of s over d (runs that do not overlap) and returns how many it
// did: 0, with nothing done, where the processor has no AVX2.
int WeighRunGlobalAlphaAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t g);

}  // namespace kernels
