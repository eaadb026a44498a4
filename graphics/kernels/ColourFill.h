// Blending one colour over a run of pixels with the alpha blend's weights: every byte of each
// pixel becomes (c * (a + 1) + d * (256 - a)) >> 8 for the colour's byte c and its alpha a,
// the alpha byte included. FillBlendRunPlain is the reference, one pixel at a time;
// FillBlendRunSse2 does four pixels at once and gives the same words bit for bit; FillBlendRun
// takes the widest form the processor has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/kernels/PixelMath.h"

namespace kernels {

inline void FillBlendRunPlain(uint32_t* pixels, std::size_t count, uint32_t colour) {
    const uint32_t a = colour >> 24;
    for (std::size_t i = 0; i < count; ++i) pixels[i] = BlendPixel(colour, pixels[i], a);
}

// False where the processor has no SSE2: then it runs the plain form.
bool FillBlendRunSse2(uint32_t* pixels, std::size_t count, uint32_t colour);

// Eight pixels at once with AVX2, the same words again; false, with nothing done, where the
// processor has no AVX2.
bool FillBlendRunAvx2(uint32_t* pixels, std::size_t count, uint32_t colour);

void FillBlendRun(uint32_t* pixels, std::size_t count, uint32_t colour);

}  // namespace kernels
