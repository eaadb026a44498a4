#include "graphics/kernels/ColourFill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/kernels/Avx2Lanes.h"
#include "graphics/kernels/Sse2Lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace kernels {

#if defined(__SSE2__)

// The colour's share c * (a + 1) is the same for every pixel: it is formed once, for the even
// bytes and for the odd ones, in 16-bit lanes. With the pixel's share d * (256 - a) the sum is
// at most 255 * 257, so the 16-bit lanes hold it exactly.
bool FillBlendRunFromSse2(uint32_t* out, const uint32_t* under, std::size_t count, uint32_t colour) {
    const uint32_t a = colour >> 24;
    const uint32_t sw = a + 1;
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i c = _mm_set1_epi32(static_cast<int32_t>(colour));
    const __m128i w = _mm_set1_epi16(static_cast<int16_t>(256 - a));
    const __m128i s = _mm_set1_epi16(static_cast<int16_t>(sw));
    const __m128i evenShare = _mm_mullo_epi16(_mm_and_si128(c, low), s);
    const __m128i oddShare = _mm_mullo_epi16(_mm_srli_epi16(c, 8), s);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i d = LoadPixels<4>(under + i);
        const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(d, low), w), evenShare), 8);
        const __m128i odd =
            _mm_andnot_si128(low, _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(d, 8), w), oddShare));
        StorePixels<4>(out + i, _mm_or_si128(even, odd));
    }
    FillBlendRunFromPlain(out + i, under + i, count - i, colour);
    return true;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {

// The four-pixel steps on eight pixels (each instruction works within its 128-bit half).
[[gnu::target("avx2")]] void FillBlendRunAvx2Of(uint32_t* out, const uint32_t* under, std::size_t count,
                                                 uint32_t colour) {
    const uint32_t a = colour >> 24;
    const __m256i low = _mm256_set1_epi16(0x00FF);
    const __m256i c = _mm256_set1_epi32(static_cast<int32_t>(colour));
    const __m256i w = _mm256_set1_epi16(static_cast<int16_t>(256 - a));
    const __m256i s = _mm256_set1_epi16(static_cast<int16_t>(a + 1));
    const __m256i evenShare = _mm256_mullo_epi16(_mm256_and_si256(c, low), s);
    const __m256i oddShare = _mm256_mullo_epi16(_mm256_srli_epi16(c, 8), s);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i d;
        std::memcpy(&d, under + i, 32);
        const __m256i even =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, low), w), evenShare), 8);
        const __m256i odd =
            _mm256_andnot_si256(low, _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), w), oddShare));
        d = _mm256_or_si256(even, odd);
        std::memcpy(out + i, &d, 32);
    }
    FillBlendRunFromSse2(out + i, under + i, count - i, colour);
}

// ---- sixteen pixels at once ----
// GCC 12 takes the undefined first operand of its AVX-512 shift and logic intrinsics for an
// uninitialised value.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
// The eight-pixel steps on four 128-bit quarters, so the same words; the odd bytes' mask and
// the join of the two halves are one logic step. Where the colour's blue and red are zero (a
// dimming to black or green) the even bytes' share is zero, and (d * w) >> 8 is the high word
// of d times w * 256, which evenShare then holds: one multiply with no add or shift (w * 256
// fits 16 bits for a >= 1).
template <bool NoEvenShare>
[[gnu::target("avx512f,avx512bw")]] inline __m512i FillBlendStep16(__m512i d, __m512i low, __m512i w, __m512i evenShare,
                                                                   __m512i oddShare) {
    // One load of the line for both halves: left to itself the compiler folds the load into the
    // mask and again into the shift, two loads of every line, which leaves fewer in flight.
    asm("" : "+v"(d));
    __m512i even;
    if constexpr (NoEvenShare) {
        even = _mm512_mulhi_epu16(_mm512_and_si512(d, low), evenShare);
    } else {
        even = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(d, low), w), evenShare), 8);
    }
    const __m512i odd = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(d, 8), w), oddShare);
    return _mm512_ternarylogic_epi32(even, odd, low, 0xF4);  // even | (odd & ~low)
}

template <bool NoEvenShare>
[[gnu::target("avx512f,avx512bw")]] inline void FillBlendPart16(uint32_t* out, const uint32_t* under, __mmask16 lanes,
                                                                __m512i low, __m512i w, __m512i evenShare,
                                                                __m512i oddShare) {
    const __m512i r =
        FillBlendStep16<NoEvenShare>(_mm512_maskz_loadu_epi32(lanes, under), low, w, evenShare, oddShare);
    _mm512_mask_storeu_epi32(out, lanes, r);
}

template <bool NoEvenShare>
[[gnu::target("avx512f,avx512bw")]] void FillBlendRunAvx512Of(uint32_t* out, const uint32_t* under, std::size_t count,
                                                               uint32_t colour) {
    const uint32_t a = colour >> 24;
    const __m512i low = _mm512_set1_epi16(0x00FF);
    const __m512i c = _mm512_set1_epi32(static_cast<int32_t>(colour));
    const __m512i w = _mm512_set1_epi16(static_cast<int16_t>(256 - a));
    const __m512i s = _mm512_set1_epi16(static_cast<int16_t>(a + 1));
    const __m512i evenShare = NoEvenShare ? _mm512_set1_epi16(static_cast<int16_t>((256 - a) << 8))
                                          : _mm512_mullo_epi16(_mm512_and_si512(c, low), s);
    const __m512i oddShare = _mm512_mullo_epi16(_mm512_srli_epi16(c, 8), s);
    // The pixels before the first cache line, and the last few, take one step over the lanes of
    // a mask only (FillBlendPart16): the same words, read and written there alone.
    // The stores start on a cache line: one that splits two lines costs both (a window's image
    // handed out on 16 bytes).
    std::size_t i = 0;
    if (const auto misaligned = reinterpret_cast<std::uintptr_t>(out) % 64; misaligned != 0 && misaligned % 4 == 0) {
        const std::size_t head = std::min(count, (64 - misaligned) / 4);
        if (head + 16 <= count) {
            FillBlendPart16<NoEvenShare>(out, under, static_cast<__mmask16>((1u << head) - 1u), low, w, evenShare,
                                         oddShare);
            i = head;
        }
    }
    // Four steps' loads ahead of their stores keep more of the picture's lines in flight. The
    // stores are plain ones: streaming stores past the cache, tried into a window's image for
    // a whole screen's dimming, made those frames slower on a quiet host and on a busy one.
    for (; i + 64 <= count; i += 64) {
        const __m512i r0 = FillBlendStep16<NoEvenShare>(_mm512_loadu_si512(under + i), low, w, evenShare, oddShare);
        const __m512i r1 = FillBlendStep16<NoEvenShare>(_mm512_loadu_si512(under + i + 16), low, w, evenShare, oddShare);
        const __m512i r2 = FillBlendStep16<NoEvenShare>(_mm512_loadu_si512(under + i + 32), low, w, evenShare, oddShare);
        const __m512i r3 = FillBlendStep16<NoEvenShare>(_mm512_loadu_si512(under + i + 48), low, w, evenShare, oddShare);
        _mm512_storeu_si512(out + i, r0);
        _mm512_storeu_si512(out + i + 16, r1);
        _mm512_storeu_si512(out + i + 32, r2);
        _mm512_storeu_si512(out + i + 48, r3);
    }
    for (; i + 16 <= count; i += 16)
        _mm512_storeu_si512(out + i, FillBlendStep16<NoEvenShare>(_mm512_loadu_si512(under + i), low, w, evenShare, oddShare));
    if (i < count)
        FillBlendPart16<NoEvenShare>(out + i, under + i, static_cast<__mmask16>((1u << (count - i)) - 1u), low, w,
                                     evenShare, oddShare);
}
#pragma GCC diagnostic pop
// ---- end of sixteen pixels at once ----

}  // namespace

bool FillBlendRunFromAvx2(uint32_t* out, const uint32_t* under, std::size_t count, uint32_t colour) {
    if (!HasAvx2()) return false;
    FillBlendRunAvx2Of(out, under, count, colour);
    return true;
}

bool FillBlendRunFromAvx512(uint32_t* out, const uint32_t* under, std::size_t count, uint32_t colour) {
    if (!HasAvx512Bw()) return false;
    const uint32_t a = colour >> 24;
    if (a != 0 && (colour & 0x00FF00FFu) == 0) FillBlendRunAvx512Of<true>(out, under, count, colour);
    else FillBlendRunAvx512Of<false>(out, under, count, colour);
    return true;
}
#else
bool FillBlendRunFromAvx2(uint32_t*, const uint32_t*, std::size_t, uint32_t) { return false; }
bool FillBlendRunFromAvx512(uint32_t*, const uint32_t*, std::size_t, uint32_t) { return false; }
#endif

#else

bool FillBlendRunFromAvx2(uint32_t*, const uint32_t*, std::size_t, uint32_t) { return false; }
bool FillBlendRunFromAvx512(uint32_t*, const uint32_t*, std::size_t, uint32_t) { return false; }

bool FillBlendRunFromSse2(uint32_t* out, const uint32_t* under, std::size_t count, uint32_t colour) {
    FillBlendRunFromPlain(out, under, count, colour);
    return false;
}

#endif

void FillBlendRunFrom(uint32_t* out, const uint32_t* under, std::size_t count, uint32_t colour) {
    if constexpr (kSse2Lanes) {
        if (!FillBlendRunFromAvx512(out, under, count, colour) && !FillBlendRunFromAvx2(out, under, count, colour))
            FillBlendRunFromSse2(out, under, count, colour);
    } else {
        FillBlendRunFromPlain(out, under, count, colour);
    }
}

}  // namespace kernels
