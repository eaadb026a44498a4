/*
 * Widens eight words at a time, each channel in its own register of 16-bit lanes, then interleaves
 * them into two stores of four pixels; the leftover words, or all of them in a build without SSE2,
 * go through Widen565Plain.
 */
#include "graphics/kernels/Widen565.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kernels {

void Widen565Run(const void* in, uint32_t* out, std::size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(in);
    std::size_t i = 0;
#if defined(__SSE2__)
    // Each product stays below 2^15 (31 x 1053, 63 x 259 + 3), so 16-bit lanes hold it.
    const __m128i redBlueScale = _mm_set1_epi16(1053), greenScale = _mm_set1_epi16(259);
    const __m128i three = _mm_set1_epi16(3), low5 = _mm_set1_epi16(31), low6 = _mm_set1_epi16(63);
    const __m128i alpha = _mm_set1_epi16(static_cast<int16_t>(0xFF00));
    for (; i + 8 <= count; i += 8) {
        // Both stores come after this load, which in-place widening relies on: all eight words are
        // in the register before any of their pixels is written.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * i));
        // A red field of 16 gives 16 x 1053 = 16848, and 16848 >> 7 = 131.
        const __m128i red = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(v, 11), redBlueScale), 7);
        const __m128i green = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(v, 5), low6), greenScale), three), 6);
        const __m128i blue = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(v, low5), redBlueScale), 7);
        // Low halves [blue, green], high halves [red, alpha]: interleaved they are the pixels.
        const __m128i lo = _mm_or_si128(blue, _mm_slli_epi16(green, 8));
        const __m128i hi = _mm_or_si128(red, alpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(lo, hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(lo, hi));
    }
#endif
    Widen565Plain(bytes + 2 * i, out + i, count - i);
}

}  // namespace kernels
