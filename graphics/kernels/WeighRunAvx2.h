// The per-pixel alpha blend of operator 2, eight pixels at once with AVX2, for runs without
// depth: the source is tinted by the colour multiplier where `tint` (every byte
// min(255, (byte * factor) >> 6)), its weight is its alpha sa, scaled by the global alpha as
// (sa * (g + 1)) >> 8 where `alpha`, and every byte becomes (s * a + d * (256 - a)) >> 8: the
// words the SSE2 rule gives bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/kernels/WeighDepthRunAvx2.h"

namespace kernels {

// Blends the first n & ~7 pixels of s over d (runs that do not overlap) and returns how many it
// did: 0, with nothing done, where the processor has no AVX2. Where it has AVX-512 (F and BW)
// the pixels go sixteen at once first, the same words again.
int WeighRunAvx2(uint32_t* d, const uint32_t* s, int n, bool alpha, uint32_t g, bool tint, uint32_t colour);

// What is weighed against the destination: the (tinted) source itself (operator 2), or its
// per-byte saturating sum with the destination (operator 6) or difference from it (operator 10),
// each weighed by its own alpha.
enum class WeighCombine : uint8_t { Source, Add, Subtract };

// `rows` runs of n pixels of s blended over d as WeighRunAvx2 blends a run, the runs of each side
// dPitch and sPitch words apart (no run of one side overlaps one of the other, or d and s are the
// same block), in one call: sixteen pixels a step and a run's last pixels in one masked step, with
// no call, look-up or leftover pixels per run (a tinted or fading figure's block). With a combine
// the result is the sum or difference weighed by its alpha: the SSE2 rule's words of operators 6
// and 10. False, with nothing done, where the processor has no AVX-512 (F and BW).
bool WeighRowsAvx512(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n, int64_t rows,
                     bool alpha, uint32_t g, bool tint, uint32_t colour, WeighCombine combine = WeighCombine::Source);

// The same blend with what lies under read from another block: every pixel of the `rows` runs
// of n pixels of d becomes what WeighRowsAvx512 leaves there over u's pixel at its place (the
// runs of u uPitch words apart; d overlaps neither u nor s, or u is d), u's own pixel where the
// source weighs nothing: a copy of u and the blend over it in one pass, the same words. False,
// with nothing done, where the processor has no AVX-512 (F and BW).
bool WeighRowsOverAvx512(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* u, std::ptrdiff_t uPitch, const uint32_t* s,
                         std::ptrdiff_t sPitch, int n, int64_t rows, bool alpha, uint32_t g, bool tint, uint32_t colour,
                         WeighCombine combine = WeighCombine::Source);

// `rows` runs of n pixels of s copied into d (operator 0), the runs apart as above: tinted where
// `tint` (every byte, alpha included, min(255, (byte * factor) >> 6)); where `test` only where the
// source's 24-bit depth key is at most the destination's; where `write` the source's depth word
// (v.k where `constant`, else the word of its plane) stored with it. The SSE2 rule's words.
// False, with nothing done, where the processor has no AVX-512 (F and BW).
bool CopyRowsAvx512(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n, int64_t rows,
                    bool tint, bool test, bool write, bool constant, const DepthRunValues& v);

}  // namespace kernels
