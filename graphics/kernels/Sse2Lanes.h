// Vector primitives of the SSE2 kernels: loads and stores of 1, 2 or 4 pixels, the colour
// multiplier on 16-bit lanes, the 24-bit depth key and the per-pixel alpha blend.
//
// SSE2 integer instructions only (<emmintrin.h>, part of every x86-64 processor; no other
// instruction-set flags). Every load and store has exactly the width of its pixels and goes
// through memcpy, so no access needs alignment and no pointer is cast to a wider type. On
// processors without SSE2 (kSse2Lanes false) the kernels run the same groups in scalar code.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kernels {

#if defined(__SSE2__)
inline constexpr bool kSse2Lanes = true;

// N pixels (1, 2 or 4) into the low lanes; the lanes above are zero.
template <int N>
inline __m128i LoadPixels(const uint32_t* p) {
    if constexpr (N == 1) {
        int32_t v;
        std::memcpy(&v, p, 4);
        return _mm_cvtsi32_si128(v);
    } else if constexpr (N == 2) {
        long long v;
        std::memcpy(&v, p, 8);
        return _mm_cvtsi64_si128(v);
    } else {
        static_assert(N == 4);
        __m128i v;
        std::memcpy(&v, p, 16);
        return v;
    }
}

template <int N>
inline void StorePixels(uint32_t* p, __m128i v) {
    if constexpr (N == 1) {
        const int32_t w = _mm_cvtsi128_si32(v);
        std::memcpy(p, &w, 4);
    } else if constexpr (N == 2) {
        const long long w = _mm_cvtsi128_si64(v);
        std::memcpy(p, &w, 8);
    } else {
        static_assert(N == 4);
        std::memcpy(p, &v, 16);
    }
}

// The colour multiplier's bytes widened to 16-bit lanes, twice: the factors of two pixels.
inline __m128i ColourLanes(uint32_t colour) {
    return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(colour)), _mm_setzero_si128());
}

// min(255, (byte * factor) >> 6) for the eight bytes of two pixels in 16-bit lanes: the
// product is exact (at most 255 * 255), two saturating doublings give min(65535, 4 * p), and
// the shift by 8 gives the bytes.
inline __m128i TintLanes(__m128i wide, __m128i colour) {
    __m128i p = _mm_mullo_epi16(wide, colour);
    p = _mm_adds_epu16(p, p);
    p = _mm_adds_epu16(p, p);
    return _mm_srli_epi16(p, 8);
}

// The colour multiplier on up to four pixels.
template <int N>
inline __m128i Tint(__m128i pixels, __m128i colour) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = TintLanes(_mm_unpacklo_epi8(pixels, zero), colour);
    if constexpr (N == 4) {
        return _mm_packus_epi16(lo, TintLanes(_mm_unpackhi_epi8(pixels, zero), colour));
    } else {
        return _mm_packus_epi16(lo, zero);
    }
}

// The low 24 bits of every 32-bit lane: the depth value the depth test compares.
inline __m128i DepthKey(__m128i depth) { return _mm_srli_epi32(_mm_slli_epi32(depth, 8), 8); }

// All ones in the lanes where the source lies behind (its key above the destination's). Keys
// are below 2^24, so the signed compare orders them as unsigned numbers.
inline __m128i BehindMask(__m128i sourceDepth, __m128i destDepth) {
    return _mm_cmpgt_epi32(DepthKey(sourceDepth), DepthKey(destDepth));
}

// mask ? a : b, lane by lane.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// (x * y) >> 8 in 32-bit lanes for x, y with x * y < 65536 (both below 65536, high halves 0).
inline __m128i ScaleAlpha(__m128i x, __m128i y) { return _mm_srli_epi32(_mm_mullo_epi16(x, y), 8); }

// Every byte (s * a + d * (256 - a)) >> 8, with a (0 to 255) in the 32-bit lane of its pixel.
// The sum is 256 * d + (s - d) * a, between 0 and 65280 for every byte: formed modulo 2^16 in
// 16-bit lanes it is exact, so one multiply serves the even bytes of four pixels and one the odd
// bytes, with no widening to 16-bit halves and no pack.
template <int N>
inline __m128i Blend(__m128i s, __m128i d, __m128i alpha) {
    (void)N;  // the same lanes serve 1, 2 and 4 pixels; the store takes only the group's
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i a = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));  // a in both 16-bit lanes
    const __m128i evenDiff = _mm_sub_epi16(_mm_and_si128(s, low), _mm_and_si128(d, low));
    const __m128i oddDiff = _mm_sub_epi16(_mm_srli_epi16(s, 8), _mm_srli_epi16(d, 8));
    const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(d, 8), _mm_mullo_epi16(evenDiff, a)), 8);
    const __m128i odd = _mm_andnot_si128(low, _mm_add_epi16(_mm_andnot_si128(low, d), _mm_mullo_epi16(oddDiff, a)));
    return _mm_or_si128(even, odd);
}

// Every byte (t (a + 1) + d (256 - a)) >> 8 (the plain rules' blend), with a (0 to 255) in the
// 32-bit lane of its pixel: the even bytes of the four pixels in one set of 16-bit lanes, the
// odd bytes in another, each lane 257 d + (t - d)(a + 1) modulo 2^16.
inline __m128i PlainBlendLanes(__m128i t, __m128i d, __m128i alpha) {
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i k = _mm_add_epi32(alpha, _mm_set1_epi32(1));
    const __m128i kk = _mm_or_si128(k, _mm_slli_epi32(k, 16));  // a + 1 in both 16-bit lanes
    const __m128i evenT = _mm_and_si128(t, low), evenD = _mm_and_si128(d, low);
    const __m128i even = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(d, 8), evenD), _mm_mullo_epi16(_mm_sub_epi16(evenT, evenD), kk)), 8);
    const __m128i oddT = _mm_srli_epi16(t, 8), oddD = _mm_srli_epi16(d, 8);
    const __m128i odd = _mm_andnot_si128(
        low, _mm_add_epi16(_mm_add_epi16(_mm_andnot_si128(low, d), oddD), _mm_mullo_epi16(_mm_sub_epi16(oddT, oddD), kk)));
    return _mm_or_si128(even, odd);
}

// Blend with a weight of 255 in every lane: every byte (s * 255 + d) >> 8, which is s less 1
// where d < s (s + (d - s) / 256, rounded down).
inline __m128i BlendOpaque(__m128i s, __m128i d) {
    const __m128i notBelow = _mm_cmpeq_epi8(_mm_max_epu8(s, d), d);  // d >= s: all ones
    return _mm_sub_epi8(_mm_add_epi8(s, _mm_set1_epi8(-1)), notBelow);
}
#else
inline constexpr bool kSse2Lanes = false;
#endif

// The same blend for one pixel in scalar code: every byte (s * a + d * (256 - a)) >> 8.
inline uint32_t Sse2BlendPixel(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t w = 256 - a;
    const uint32_t rb = (((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t ga = (((s >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ga;
}

}  // namespace kernels
