// Two layers blended over a run of pixels in one pass, each by the rule of operator 3 at one
// global alpha (the alpha blend that keeps the larger alpha): every pixel becomes what
// blending `first` over it and then `second` over that gives, word for word. A band lit by two
// strips is drawn this way with one read of each row and one write, where two blits would
// read and write the band twice.
//
// BlendTwoLayersRunPlain is the reference, one pixel at a time through the operator's own
// rule; BlendTwoLayersRunSse2 does four pixels at once and gives the same words bit for bit;
// BlendTwoLayersRunAvx2 does eight at once (the same words again); BlendTwoLayersRun takes the
// widest form the processor has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/kernels/Operators.h"

namespace kernels {

// out[i] = second[i] over (first[i] over under[i]), each at global alpha g (above 255 taken as 255) with the
// layer's own alpha; under null stands for cleared pixels (0). out and under are the same run
// or runs that do not overlap; first and second overlap neither.
inline void BlendTwoLayersRunPlain(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                                   std::size_t count, uint32_t g) {
    g = g > 255u ? 255u : g;
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t d = under ? under[i] : 0u;
        BlendRule<true>::Apply<true, false>(first[i], d, true, 255, g);
        BlendRule<true>::Apply<true, false>(second[i], d, true, 255, g);
        out[i] = d;
    }
}

// False where the processor has no SSE2: then it runs the plain form.
bool BlendTwoLayersRunSse2(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                           std::size_t count, uint32_t g);

// False, with nothing done, where the processor has no AVX2.
bool BlendTwoLayersRunAvx2(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                           std::size_t count, uint32_t g);

void BlendTwoLayersRun(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                       std::size_t count, uint32_t g);

}  // namespace kernels
