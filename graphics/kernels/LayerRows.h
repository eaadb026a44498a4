// Rows of the one-layer blend of LayerBlend.h (BlendLayerRunFrom) in one call: a window's
// picture blended over the rows under it without a call, a look-up of the processor's widest
// form and a run of leftover pixels for every row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kernels {

// `rows` runs of `count` pixels: out row j = layer row j at global alpha g over under row j, the
// words BlendLayerRunFrom gives row by row (sse2 names its arithmetic). The rows of each side
// are `outPitch`, `underPitch` and `layerPitch` words apart. out and under are the same rows (a
// blend in place) or rows that do not overlap; layer overlaps neither.
//
// The SSE2 arithmetic goes sixteen pixels a step with AVX-512 (a row's last pixels in one masked
// step) or eight with AVX2 (a row's last pixels as the row's last eight, worked out before its
// other steps are stored: each pixel's result depends on its own words only); the plain
// arithmetic, runs under eight pixels without AVX-512 and processors without AVX2 go row by row
// through BlendLayerRunFrom.
void BlendLayerRowsFrom(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                        const uint32_t* layer, std::ptrdiff_t layerPitch, std::size_t count, int64_t rows, uint32_t g,
                        bool sse2);

// The same with only the eight-pixel steps (false, with nothing done, where the processor has
// no AVX2 or the arithmetic is the plain one); for the tests, which hold both forms to the rows.
bool BlendLayerRowsFromAvx2(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                            const uint32_t* layer, std::ptrdiff_t layerPitch, std::size_t count, int64_t rows,
                            uint32_t g, bool sse2);
// Sixteen-pixel steps (false, with nothing done, where the processor has no AVX-512 F and BW or
// the arithmetic is the plain one).
bool BlendLayerRowsFromAvx512(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                              const uint32_t* layer, std::ptrdiff_t layerPitch, std::size_t count, int64_t rows,
                              uint32_t g, bool sse2);

// The blend of rows of a layer whose pixels that are not wholly see-through lie, in row j, in
// columns begin[j] to end[j] - 1 (layer points at column `first` of its first row; begin and end
// hold an entry per row): only those columns of each row are read and blended, the rest take the
// words under them (in place: left alone), the words BlendLayerRowsFrom gives, as a pixel of
// alpha 0 leaves the one under it in both arithmetics.
void BlendLayerRowSpansFrom(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                            const uint32_t* layer, std::ptrdiff_t layerPitch, std::size_t count, int64_t rows, uint32_t g,
                            bool sse2, const int32_t* begin, const int32_t* end, int32_t first);
// BlendLayerRowSpansFromAvx512 for a layer of one colour: every pixel of it the colour's red,
// green and blue (its low 24 bits) under the pixel's alpha byte, read from `alphas` (row j
// alphaPitch bytes on, alphas at column `first` of the first row), the same words as from the
// layer's words (a pixel of alpha 0 leaves the one under it whatever its colour). False, with
// nothing done, as BlendLayerRowSpansFromAvx512; the caller then blends the words themselves.
bool BlendLayerRowSpansOfColourFromAvx512(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                          std::ptrdiff_t underPitch, const uint8_t* alphas, std::ptrdiff_t alphaPitch,
                                          uint32_t colour, std::size_t count, int64_t rows, uint32_t g, bool sse2,
                                          const int32_t* begin, const int32_t* end, int32_t first);
// The blend of a layer whose row j is the one word words[j] throughout (a band of one colour a
// row): the words BlendLayerRowsFrom gives over such rows, without a layer to read.
void BlendLayerRowWordsFrom(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                            const uint32_t* words, std::size_t count, int64_t rows, uint32_t g, bool sse2);
// Their sixteen-pixel forms alone (false, with nothing done, as BlendLayerRowsFromAvx512), for
// the tests.
bool BlendLayerRowSpansFromAvx512(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                  std::ptrdiff_t underPitch, const uint32_t* layer, std::ptrdiff_t layerPitch,
                                  std::size_t count, int64_t rows, uint32_t g, bool sse2, const int32_t* begin,
                                  const int32_t* end, int32_t first);
bool BlendLayerRowWordsFromAvx512(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                  std::ptrdiff_t underPitch, const uint32_t* words, std::size_t count, int64_t rows,
                                  uint32_t g, bool sse2);

}  // namespace kernels
