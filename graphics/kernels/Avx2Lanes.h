// What the AVX2 kernels share: whether the processor runs AVX2 (asked once), and the SSE2
// rule's per-pixel alpha blend on eight pixels (and on sixteen with AVX-512). Each instruction works within its 128-bit
// half, so every pixel stays in its place. Only for x86-64 with GCC or clang; the callers
// keep their own plain path for other builds and processors.
#pragma once

#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace kernels {

// True when the processor runs AVX2 instructions.
inline bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// AVX-512 with its byte and word instructions (F and BW), which the sixteen-pixel forms use.
inline bool HasAvx512Bw() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
    }();
    return has;
}

// Every byte (s a + d (256 - a)) >> 8 for the weight a (0..256) in each pixel's low lane,
// as Blend in Sse2Lanes.h.
[[gnu::target("avx2")]] inline __m256i BlendLanes8(__m256i s, __m256i d, __m256i alpha) {
    const __m256i low = _mm256_set1_epi16(0x00FF);
    const __m256i a = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
    const __m256i evenDiff = _mm256_sub_epi16(_mm256_and_si256(s, low), _mm256_and_si256(d, low));
    const __m256i oddDiff = _mm256_sub_epi16(_mm256_srli_epi16(s, 8), _mm256_srli_epi16(d, 8));
    const __m256i even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(d, 8), _mm256_mullo_epi16(evenDiff, a)), 8);
    const __m256i odd = _mm256_andnot_si256(low, _mm256_add_epi16(_mm256_andnot_si256(low, d), _mm256_mullo_epi16(oddDiff, a)));
    return _mm256_or_si256(even, odd);
}

// The same on sixteen pixels with AVX-512 (F and BW): BlendLanes8's steps on four 128-bit
// quarters, so the same words.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
[[gnu::target("avx512f,avx512bw")]] inline __m512i BlendLanes16(__m512i s, __m512i d, __m512i alpha) {
    // One load of a line read from memory for all four of its uses (the compiler would fold a
    // load into each).
    asm("" : "+v"(d));
    const __m512i low = _mm512_set1_epi16(0x00FF);
    const __m512i a = _mm512_or_si512(alpha, _mm512_slli_epi32(alpha, 16));
    const __m512i evenDiff = _mm512_sub_epi16(_mm512_and_si512(s, low), _mm512_and_si512(d, low));
    const __m512i oddDiff = _mm512_sub_epi16(_mm512_srli_epi16(s, 8), _mm512_srli_epi16(d, 8));
    const __m512i even = _mm512_srli_epi16(_mm512_add_epi16(_mm512_slli_epi16(d, 8), _mm512_mullo_epi16(evenDiff, a)), 8);
    const __m512i odd = _mm512_andnot_si512(low, _mm512_add_epi16(_mm512_andnot_si512(low, d), _mm512_mullo_epi16(oddDiff, a)));
    return _mm512_or_si512(even, odd);
}
#pragma GCC diagnostic pop

}  // namespace kernels

#endif
