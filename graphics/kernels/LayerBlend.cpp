#include "graphics/kernels/LayerBlend.h"

#include <cstring>

#include "graphics/kernels/Sse2Lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VX_LAYER_BLEND_AVX2 1
#endif

namespace kernels {

#if defined(__SSE2__)

namespace {

// One layer t over d, four pixels: the weight is t's alpha scaled by g + 1; where it is 0 the
// pixel stays, elsewhere its colour bytes are blended and its alpha is the larger of the two.
inline __m128i LayerOver(__m128i t, __m128i d, __m128i alphaPlus1) {
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m128i a = ScaleAlpha(_mm_srli_epi32(t, 24), alphaPlus1);
    const __m128i none = _mm_cmpeq_epi32(a, _mm_setzero_si128());
    const __m128i larger = _mm_and_si128(_mm_max_epu8(t, d), alphaByte);
    const __m128i out = _mm_or_si128(_mm_andnot_si128(alphaByte, PlainBlendLanes(t, d, a)), larger);
    return Select(none, d, out);
}

}  // namespace

bool BlendTwoLayersRunSse2(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                           std::size_t count, uint32_t g) {
    const __m128i alphaPlus1 = _mm_set1_epi32(static_cast<int32_t>((g > 255u ? 255u : g) + 1u));
    std::size_t i = 0;
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i t1 = LoadPixels<4>(first + i), t2 = LoadPixels<4>(second + i);
        // Both layers clear over the four pixels (weight 0 whatever g is): they stay as they are.
        const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(_mm_or_si128(t1, t2), alphaByte), _mm_setzero_si128());
        if (_mm_movemask_epi8(clear) == 0xFFFF) {
            if (out != under) StorePixels<4>(out + i, under ? LoadPixels<4>(under + i) : _mm_setzero_si128());
            continue;
        }
        const __m128i d = under ? LoadPixels<4>(under + i) : _mm_setzero_si128();
        StorePixels<4>(out + i, LayerOver(t2, LayerOver(t1, d, alphaPlus1), alphaPlus1));
    }
    BlendTwoLayersRunPlain(out + i, under ? under + i : nullptr, first + i, second + i, count - i, g);
    return true;
}

#if defined(VX_LAYER_BLEND_AVX2)
namespace {

// The four-pixel steps on eight pixels (each instruction works within its 128-bit half).
[[gnu::target("avx2")]] inline __m256i LayerOver8(__m256i t, __m256i d, __m256i alphaPlus1) {
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i low = _mm256_set1_epi16(0x00FF);
    const __m256i a = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_srli_epi32(t, 24), alphaPlus1), 8);
    const __m256i none = _mm256_cmpeq_epi32(a, _mm256_setzero_si256());
    const __m256i k = _mm256_add_epi32(a, _mm256_set1_epi32(1));
    const __m256i kk = _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
    const __m256i evenT = _mm256_and_si256(t, low), evenD = _mm256_and_si256(d, low);
    const __m256i even = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_slli_epi16(d, 8), evenD), _mm256_mullo_epi16(_mm256_sub_epi16(evenT, evenD), kk)),
        8);
    const __m256i oddT = _mm256_srli_epi16(t, 8), oddD = _mm256_srli_epi16(d, 8);
    const __m256i odd = _mm256_andnot_si256(
        low, _mm256_add_epi16(_mm256_add_epi16(_mm256_andnot_si256(low, d), oddD),
                              _mm256_mullo_epi16(_mm256_sub_epi16(oddT, oddD), kk)));
    const __m256i larger = _mm256_and_si256(_mm256_max_epu8(t, d), alphaByte);
    const __m256i out = _mm256_or_si256(_mm256_andnot_si256(alphaByte, _mm256_or_si256(even, odd)), larger);
    return _mm256_blendv_epi8(out, d, none);
}

[[gnu::target("avx2")]] void BlendTwoLayersRunAvx2Of(uint32_t* out, const uint32_t* under, const uint32_t* first,
                                                      const uint32_t* second, std::size_t count, uint32_t g) {
    const __m256i alphaPlus1 = _mm256_set1_epi32(static_cast<int32_t>((g > 255u ? 255u : g) + 1u));
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i t1, t2, d = _mm256_setzero_si256();
        std::memcpy(&t1, first + i, 32);
        std::memcpy(&t2, second + i, 32);
        if (_mm256_testz_si256(_mm256_or_si256(t1, t2), alphaByte)) {
            // Both layers clear over the eight pixels: they stay as they are.
            if (out == under) continue;
            if (under) std::memcpy(&d, under + i, 32);
            std::memcpy(out + i, &d, 32);
            continue;
        }
        if (under) std::memcpy(&d, under + i, 32);
        d = LayerOver8(t2, LayerOver8(t1, d, alphaPlus1), alphaPlus1);
        std::memcpy(out + i, &d, 32);
    }
    BlendTwoLayersRunSse2(out + i, under ? under + i : nullptr, first + i, second + i, count - i, g);
}

const bool g_layerBlendAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

}  // namespace

bool BlendTwoLayersRunAvx2(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                           std::size_t count, uint32_t g) {
    if (!g_layerBlendAvx2) return false;
    BlendTwoLayersRunAvx2Of(out, under, first, second, count, g);
    return true;
}
#else
bool BlendTwoLayersRunAvx2(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, std::size_t, uint32_t) {
    return false;
}
#endif

#else

bool BlendTwoLayersRunAvx2(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, std::size_t, uint32_t) {
    return false;
}

bool BlendTwoLayersRunSse2(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                           std::size_t count, uint32_t g) {
    BlendTwoLayersRunPlain(out, under, first, second, count, g);
    return false;
}

#endif

void BlendTwoLayersRun(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                       std::size_t count, uint32_t g) {
    if constexpr (kSse2Lanes) {
        if (!BlendTwoLayersRunAvx2(out, under, first, second, count, g)) BlendTwoLayersRunSse2(out, under, first, second, count, g);
    } else {
        BlendTwoLayersRunPlain(out, under, first, second, count, g);
    }
}

}  // namespace kernels
