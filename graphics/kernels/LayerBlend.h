// Two layers blended over a run of pixels in one pass, each by the rule of operator 3 at one
// global alpha (the alpha blend that keeps the larger alpha): every pixel becomes what
// blending `first` over it and then `second` over that gives, word for word. A band lit by two
// strips is drawn this way with one read of each row and one write, where two blits would
// read and write the band twice.
//
// BlendTwoLayersRunPlain is the reference, one pixel at a time through the operator's own
// rule; BlendTwoLayersRunSse2 does four pixels at once and gives the same words bit for bit;
// BlendTwoLayersRunAvx2 does eight at once (the same words again), BlendTwoLayersRunAvx512
// sixteen; BlendTwoLayersRun takes the widest form the processor has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/kernels/Operators.h"
#include "graphics/kernels/PixelMath.h"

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

// Sixteen at once with AVX-512 (F and BW), the same words again; false, with nothing done,
// where the processor has no AVX-512.
bool BlendTwoLayersRunAvx512(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                             std::size_t count, uint32_t g);

void BlendTwoLayersRun(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                       std::size_t count, uint32_t g);

// ---- one layer from another run ----
// The per-pixel alpha blend (operator 2) of `layer` at global alpha g over `under`, written to
// out: a picture kept under a layer and the layer's sprite composed in one pass, instead of
// copying the picture and blending the sprite over the copy. The blend kernels have two
// arithmetic variants (the table's plain and SSE2 halves); `sse2` names the one to match:
//   plain: every byte (s (a + 1) + d (256 - a)) >> 8
//   sse2:  every byte (s a + d (256 - a)) >> 8
// with a the layer's alpha weighed by g as (alpha (g + 1)) >> 8. out and under are the same run
// (a blend in place) or runs that do not overlap; layer overlaps neither.
inline void BlendLayerRunFromPlain(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count,
                                   uint32_t g, bool sse2) {
    g = g > 255u ? 255u : g;
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t s = layer[i];
        const uint32_t a = ((s >> 24) * (g + 1)) >> 8;
        uint32_t d = under[i];
        if (sse2) {
            const uint32_t w = 256 - a;
            const uint32_t rb = (((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
            const uint32_t ga = (((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
            d = rb | ga;
        } else {
            d = BlendPixel(s, d, a);
        }
        out[i] = d;
    }
}
// Four pixels at once, the same words; false where the processor has no SSE2 (then it runs
// the plain form).
bool BlendLayerRunFromSse2(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, uint32_t g,
                           bool sse2);
// Eight at once with AVX2, the same words again; false, with nothing done, where the processor
// has no AVX2.
bool BlendLayerRunFromAvx2(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, uint32_t g,
                           bool sse2);
// Sixteen at once with AVX-512 (F and BW), the same words; false, with nothing done, where
// the processor has no AVX-512.
bool BlendLayerRunFromAvx512(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, uint32_t g,
                             bool sse2);
void BlendLayerRunFrom(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, uint32_t g,
                       bool sse2);
// ---- end of one layer from another run ----

// ---- one layer added from another run ----
// The alpha-weighted saturating add (operator 6) of `layer` at global alpha 255 over `under`,
// written to out: a band's image and the light window added over it in one pass, instead of
// copying the image and adding the window over the copy. With c the per-byte saturating sum of
// the two pixels and a its alpha:
//   plain: every byte (c (a + 1) + d (256 - a)) >> 8
//   sse2:  every byte (c a + d (256 - a)) >> 8
// out and under are the same run or runs apart; layer overlaps neither.
inline void AddLayerRunFromPlain(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count,
                                 bool sse2) {
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t d = under[i];
        // The per-byte saturating sum.
        uint32_t c = 0;
        for (uint32_t shift = 0; shift < 32; shift += 8) {
            const uint32_t v = ((d >> shift) & 0xFFu) + ((layer[i] >> shift) & 0xFFu);
            c |= (v > 255u ? 255u : v) << shift;
        }
        const uint32_t a = c >> 24;
        if (sse2) {
            const uint32_t w = 256 - a;
            const uint32_t rb = (((c & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
            const uint32_t ga = (((c >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
            out[i] = rb | ga;
        } else {
            out[i] = BlendPixel(c, d, a);
        }
    }
}
// Eight at once with AVX2, the same words; false, with nothing done, where the processor has
// no AVX2.
bool AddLayerRunFromAvx2(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, bool sse2);
// Sixteen at once with AVX-512 (F and BW), the same words; false, with nothing done, where
// the processor has no AVX-512.
bool AddLayerRunFromAvx512(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, bool sse2);
void AddLayerRunFrom(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, bool sse2);
// ---- end of one layer added from another run ----

}  // namespace kernels
