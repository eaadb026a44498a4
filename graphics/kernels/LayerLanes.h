// The lanes the layer kernels share on eight pixels (AVX2) and sixteen (AVX-512 F and BW):
// the plain per-pixel blend, a layer's weight at a global alpha, one layer over the pixels
// under it by the alpha-layer rule, and an opaque layer's blend. Each instruction works
// within its 128-bit quarter, so every pixel stays in its place. Only for x86-64 with GCC or
// clang, as Avx2Lanes.h.
#pragma once

#include "graphics/kernels/Avx2Lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

namespace kernels::lanes {

// The four-pixel steps on eight pixels (each instruction works within its 128-bit half).
// Every byte (t (a + 1) + d (256 - a)) >> 8, as PlainBlendLanes.
[[gnu::target("avx2")]] inline __m256i PlainBlend8(__m256i t, __m256i d, __m256i a) {
    const __m256i low = _mm256_set1_epi16(0x00FF);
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
    return _mm256_or_si256(even, odd);
}

// The weight of a layer's pixels: their alpha scaled by g + 1.
[[gnu::target("avx2")]] inline __m256i Weight8(__m256i t, __m256i alphaPlus1) {
    return _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_srli_epi32(t, 24), alphaPlus1), 8);
}

[[gnu::target("avx2")]] inline __m256i LayerOver8(__m256i t, __m256i d, __m256i alphaPlus1) {
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i a = Weight8(t, alphaPlus1);
    const __m256i none = _mm256_cmpeq_epi32(a, _mm256_setzero_si256());
    const __m256i larger = _mm256_and_si256(_mm256_max_epu8(t, d), alphaByte);
    const __m256i out = _mm256_or_si256(_mm256_andnot_si256(alphaByte, PlainBlend8(t, d, a)), larger);
    return _mm256_blendv_epi8(out, d, none);
}

// t weighed 255 throughout: the plain blend gives t itself, the SSE2 one every byte
// (t 255 + d) >> 8, which is t less 1 where d < t.
[[gnu::target("avx2")]] inline __m256i OpaqueBlend8(__m256i t, __m256i d, bool sse2) {
    if (!sse2) return t;
    const __m256i notBelow = _mm256_cmpeq_epi8(_mm256_max_epu8(t, d), d);
    return _mm256_sub_epi8(_mm256_add_epi8(t, _mm256_set1_epi8(-1)), notBelow);
}

// GCC 12 takes the undefined first operand of its AVX-512 shift and logic intrinsics for an
// uninitialised value.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
// Every byte (t (a + 1) + d (256 - a)) >> 8, as PlainBlend8.
[[gnu::target("avx512f,avx512bw")]] inline __m512i PlainBlend16(__m512i t, __m512i d, __m512i a) {
    const __m512i low = _mm512_set1_epi16(0x00FF);
    const __m512i k = _mm512_add_epi32(a, _mm512_set1_epi32(1));
    const __m512i kk = _mm512_or_si512(k, _mm512_slli_epi32(k, 16));
    const __m512i evenT = _mm512_and_si512(t, low), evenD = _mm512_and_si512(d, low);
    const __m512i even = _mm512_srli_epi16(
        _mm512_add_epi16(_mm512_add_epi16(_mm512_slli_epi16(d, 8), evenD), _mm512_mullo_epi16(_mm512_sub_epi16(evenT, evenD), kk)),
        8);
    const __m512i oddT = _mm512_srli_epi16(t, 8), oddD = _mm512_srli_epi16(d, 8);
    const __m512i odd = _mm512_andnot_si512(
        low, _mm512_add_epi16(_mm512_add_epi16(_mm512_andnot_si512(low, d), oddD),
                              _mm512_mullo_epi16(_mm512_sub_epi16(oddT, oddD), kk)));
    return _mm512_or_si512(even, odd);
}

[[gnu::target("avx512f,avx512bw")]] inline __m512i Weight16(__m512i t, __m512i alphaPlus1) {
    return _mm512_srli_epi32(_mm512_mullo_epi16(_mm512_srli_epi32(t, 24), alphaPlus1), 8);
}

[[gnu::target("avx512f,avx512bw")]] inline __m512i LayerOver16(__m512i t, __m512i d, __m512i alphaPlus1) {
    const __m512i alphaByte = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m512i a = Weight16(t, alphaPlus1);
    const __mmask16 none = _mm512_cmpeq_epi32_mask(a, _mm512_setzero_si512());
    const __m512i larger = _mm512_and_si512(_mm512_max_epu8(t, d), alphaByte);
    const __m512i out = _mm512_or_si512(_mm512_andnot_si512(alphaByte, PlainBlend16(t, d, a)), larger);
    return _mm512_mask_blend_epi32(none, out, d);
}

// t weighed 255 throughout, as OpaqueBlend8.
[[gnu::target("avx512f,avx512bw")]] inline __m512i OpaqueBlend16(__m512i t, __m512i d, bool sse2) {
    if (!sse2) return t;
    const __mmask64 below = _mm512_cmplt_epu8_mask(d, t);
    return _mm512_mask_sub_epi8(t, below, t, _mm512_set1_epi8(1));
}
#pragma GCC diagnostic pop

}  // namespace kernels::lanes

#endif
