// Blending one colour over a run of pixels with the alpha blend's weights: every byte of each
// pixel becomes (c * (a + 1) + d * (256 - a)) >> 8 for the colour's byte c and its alpha a,
// the alpha byte included. FillBlendRunPlain is the reference, one pixel at a time;
// FillBlendRunSse2 does four pixels at once and gives the same words bit for bit; FillBlendRun
// takes the widest form the processor has. The From forms read the pixels under the colour from
// one run and write the blend to another (the same words as blending in place over a copy).
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/kernels/PixelMath.h"

namespace kernels {

// out and under are the same run or runs that do not overlap.
inline void FillBlendRunFromPlain(uint32_t* out, const uint32_t* under, std::size_t count, uint32_t colour) {
    const uint32_t a = colour >> 24;
    for (std::size_t i = 0; i < count; ++i) out[i] = BlendPixel(colour, under[i], a);
}
inline void FillBlendRunPlain(uint32_t* pixels, std::size_t count, uint32_t colour) {
    FillBlendRunFromPlain(pixels, pixels, count, colour);
}

// False where the processor has no SSE2: then it runs the plain form.
bool FillBlendRunFromSse2(uint32_t* out, const uint32_t* under, std::size_t count, uint32_t colour);
inline bool FillBlendRunSse2(uint32_t* pixels, std::size_t count, uint32_t colour) {
    return FillBlendRunFromSse2(pixels, pixels, count, colour);
}

// Eight pixels at once with AVX2, the same words again; false, with nothing done, where the
// processor has no AVX2.
bool FillBlendRunFromAvx2(uint32_t* out, const uint32_t* under, std::size_t count, uint32_t colour);
inline bool FillBlendRunAvx2(uint32_t* pixels, std::size_t count, uint32_t colour) {
    return FillBlendRunFromAvx2(pixels, pixels, count, colour);
}

// Sixteen pixels at once with AVX-512 (F and BW), the same words again; false, with nothing
// done, where the processor has no AVX-512 BW.
bool FillBlendRunFromAvx512(uint32_t* out, const uint32_t* under, std::size_t count, uint32_t colour);
inline bool FillBlendRunAvx512(uint32_t* pixels, std::size_t count, uint32_t colour) {
    return FillBlendRunFromAvx512(pixels, pixels, count, colour);
}

void FillBlendRunFrom(uint32_t* out, const uint32_t* under, std::size_t count, uint32_t colour);
inline void FillBlendRun(uint32_t* pixels, std::size_t count, uint32_t colour) {
    FillBlendRunFrom(pixels, pixels, count, colour);
}

}  // namespace kernels
