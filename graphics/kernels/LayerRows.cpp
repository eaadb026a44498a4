#include "graphics/kernels/LayerRows.h"

#include <cstring>

#include "graphics/kernels/LayerBlend.h"
#include "graphics/kernels/RowPrefetch.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "graphics/kernels/Avx2Lanes.h"

namespace kernels {
namespace {

// Eight pixels of the layer over the pixels under them: a group whose alpha bytes are all 0
// leaves them; elsewhere the weight is the alpha scaled as (alpha (g + 1)) >> 8 (below 65536,
// so the low 16-bit lane of each pixel holds the product) and every byte (t a + d (256 - a)) >> 8.
[[gnu::target("avx2")]] inline __m256i Over8(__m256i t, __m256i d, __m256i alphaPlus1) {
    if (_mm256_testz_si256(t, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)))) return d;
    const __m256i a = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_srli_epi32(t, 24), alphaPlus1), 8);
    return BlendLanes8(t, d, a);
}

[[gnu::target("avx2")]] inline __m256i Load8(const uint32_t* p) {
    __m256i v;
    std::memcpy(&v, p, 32);
    return v;
}

[[gnu::target("avx2")]] void RowsAvx2(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                      std::ptrdiff_t underPitch, const uint32_t* layer, std::ptrdiff_t layerPitch,
                                      std::size_t count, int64_t rows, uint32_t g) {
    const __m256i alphaPlus1 = _mm256_set1_epi32(static_cast<int32_t>(g + 1u));
    const std::size_t whole = count & ~std::size_t{7};
    const bool rest = whole != count;
    for (int64_t j = 0; j < rows; ++j, out += outPitch, under += underPitch, layer += layerPitch) {
        PrefetchRowAhead(layer, layerPitch, j, rows, count);
        PrefetchRowAhead(under, underPitch, j, rows, count);
        // The last eight first, from the words before the row is touched; stored last.
        __m256i last = _mm256_setzero_si256();
        if (rest) last = Over8(Load8(layer + count - 8), Load8(under + count - 8), alphaPlus1);
        for (std::size_t i = 0; i < whole; i += 8) {
            const __m256i r = Over8(Load8(layer + i), Load8(under + i), alphaPlus1);
            std::memcpy(out + i, &r, 32);
        }
        if (rest) std::memcpy(out + count - 8, &last, 32);
    }
}

#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
[[gnu::target("avx512f,avx512bw")]] inline __m512i Over16(__m512i t, __m512i d, __m512i alphaPlus1) {
    if (_mm512_test_epi32_mask(t, _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u))) == 0) return d;
    const __m512i a = _mm512_srli_epi32(_mm512_mullo_epi16(_mm512_srli_epi32(t, 24), alphaPlus1), 8);
    return BlendLanes16(t, d, a);
}

[[gnu::target("avx512f,avx512bw")]] void RowsAvx512(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                                      std::ptrdiff_t underPitch, const uint32_t* layer,
                                                      std::ptrdiff_t layerPitch, std::size_t count, int64_t rows,
                                                      uint32_t g) {
    const __m512i alphaPlus1 = _mm512_set1_epi32(static_cast<int32_t>(g + 1u));
    const std::size_t whole = count & ~std::size_t{15};
    // The lanes of the last, partial step: only they are read and written.
    const __mmask16 tail = static_cast<__mmask16>((1u << (count - whole)) - 1u);
    for (int64_t j = 0; j < rows; ++j, out += outPitch, under += underPitch, layer += layerPitch) {
        PrefetchRowAhead(layer, layerPitch, j, rows, count);
        PrefetchRowAhead(under, underPitch, j, rows, count);
        for (std::size_t i = 0; i < whole; i += 16)
            _mm512_storeu_si512(out + i, Over16(_mm512_loadu_si512(layer + i), _mm512_loadu_si512(under + i), alphaPlus1));
        if (tail) {
            const __m512i r = Over16(_mm512_maskz_loadu_epi32(tail, layer + whole),
                                     _mm512_maskz_loadu_epi32(tail, under + whole), alphaPlus1);
            _mm512_mask_storeu_epi32(out + whole, tail, r);
        }
    }
}
#pragma GCC diagnostic pop

}  // namespace

bool BlendLayerRowsFromAvx2(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                            const uint32_t* layer, std::ptrdiff_t layerPitch, std::size_t count, int64_t rows,
                            uint32_t g, bool sse2) {
    if (!sse2 || count < 8 || !HasAvx2()) return false;
    RowsAvx2(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g > 255u ? 255u : g);
    return true;
}

bool BlendLayerRowsFromAvx512(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                              const uint32_t* layer, std::ptrdiff_t layerPitch, std::size_t count, int64_t rows,
                              uint32_t g, bool sse2) {
    if (!sse2 || count == 0 || !HasAvx512Bw()) return false;
    RowsAvx512(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g > 255u ? 255u : g);
    return true;
}

}  // namespace kernels
#else
namespace kernels {
bool BlendLayerRowsFromAvx2(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t,
                            std::size_t, int64_t, uint32_t, bool) {
    return false;
}
bool BlendLayerRowsFromAvx512(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, const uint32_t*,
                              std::ptrdiff_t, std::size_t, int64_t, uint32_t, bool) {
    return false;
}
}  // namespace kernels
#endif

namespace kernels {

void BlendLayerRowsFrom(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                        const uint32_t* layer, std::ptrdiff_t layerPitch, std::size_t count, int64_t rows, uint32_t g,
                        bool sse2) {
    if (rows <= 0 || count == 0) return;
    if (BlendLayerRowsFromAvx512(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g, sse2)) return;
    if (BlendLayerRowsFromAvx2(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g, sse2)) return;
    for (int64_t j = 0; j < rows; ++j, out += outPitch, under += underPitch, layer += layerPitch)
        BlendLayerRunFrom(out, under, layer, count, g, sse2);
}

}  // namespace kernels
