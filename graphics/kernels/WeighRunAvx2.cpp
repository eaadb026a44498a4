#include "graphics/kernels/WeighRunAvx2.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "graphics/kernels/Avx2Lanes.h"

namespace kernels {
namespace {

// (byte * factor) >> 6 in 16-bit lanes, from the bytes in the lanes' high halves (byte * 256)
// and the factors times 4: the high word of their product. It is at most 1016; the packing
// into bytes that follows saturates it to min(255, (byte * factor) >> 6), as the SSE2 tint
// works it out.
[[gnu::target("avx2")]] inline __m256i TintLanes(__m256i high, __m256i factors4) { return _mm256_mulhi_epu16(high, factors4); }

// The SSE2 rule's steps on eight pixels (each instruction works within its 128-bit half, so the
// unpacking and packing of the tint keep every pixel in its place).
template <bool A, bool C>
[[gnu::target("avx2")]] int WeighRunAvx2Of(uint32_t* d, const uint32_t* s, int n, uint32_t g, uint32_t colour) {
    const __m256i alphaPlus1 = _mm256_set1_epi32(static_cast<int32_t>(g + 1));
    const __m256i zero = _mm256_setzero_si256();
    // The colour's four factors times 4 in 16-bit lanes, twice in each half.
    const __m256i factors4 =
        _mm256_slli_epi16(_mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(colour)), zero), 2);
    // The alpha bytes of the source: where all eight are 0 so is every weight (the tint and the
    // global alpha only scale it), and the eight are left before the tint is worked out.
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i sv, dv;
        std::memcpy(&sv, s + i, 32);
        if (_mm256_testz_si256(sv, alphaBytes)) continue;
        if constexpr (C)
            sv = _mm256_packus_epi16(TintLanes(_mm256_unpacklo_epi8(zero, sv), factors4),
                                     TintLanes(_mm256_unpackhi_epi8(zero, sv), factors4));
        __m256i a = _mm256_srli_epi32(sv, 24);
        // sa * (g + 1) is below 65536: the low 16-bit lane of each pixel holds it.
        if constexpr (A) a = _mm256_srli_epi32(_mm256_mullo_epi16(a, alphaPlus1), 8);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;  // every weight 0
        std::memcpy(&dv, d + i, 32);
        const __m256i out = BlendLanes8(sv, dv, a);
        std::memcpy(d + i, &out, 32);
    }
    return i;
}

}  // namespace

int WeighRunAvx2(uint32_t* d, const uint32_t* s, int n, bool alpha, uint32_t g, bool tint, uint32_t colour) {
    if (!HasAvx2() || n < 8) return 0;
    if (alpha) return tint ? WeighRunAvx2Of<true, true>(d, s, n, g, colour) : WeighRunAvx2Of<true, false>(d, s, n, g, colour);
    return tint ? WeighRunAvx2Of<false, true>(d, s, n, g, colour) : WeighRunAvx2Of<false, false>(d, s, n, g, colour);
}

}  // namespace kernels
#else
namespace kernels {
int WeighRunAvx2(uint32_t*, const uint32_t*, int, bool, uint32_t, bool, uint32_t) { return 0; }
}  // namespace kernels
#endif
