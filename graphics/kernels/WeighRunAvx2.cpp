#include "graphics/kernels/WeighRunAvx2.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "graphics/kernels/Avx2Lanes.h"
#include "graphics/kernels/RowPrefetch.h"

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

// ---- sixteen pixels at once ----
// GCC 12 takes the undefined first operand of its AVX-512 shift and logic intrinsics for an
// uninitialised value.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
[[gnu::target("avx512f,avx512bw")]] inline __m512i TintLanes16(__m512i high, __m512i factors4) {
    return _mm512_mulhi_epu16(high, factors4);
}

// The colour's four factors times 4 in 16-bit lanes, twice in each 128-bit quarter.
[[gnu::target("avx512f,avx512bw")]] inline __m512i Factors4(uint32_t colour) {
    return _mm512_slli_epi16(_mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int32_t>(colour)), _mm512_setzero_si512()), 2);
}

// The lanes of a run's last n % 16 pixels.
inline __mmask16 TailLanes(int n) { return static_cast<__mmask16>((1u << (n & 15)) - 1u); }

// Sixteen pixels tinted: every byte min(255, (byte * factor) >> 6).
[[gnu::target("avx512f,avx512bw")]] inline __m512i Tinted16(__m512i sv, __m512i factors4) {
    const __m512i zero = _mm512_setzero_si512();
    return _mm512_packus_epi16(TintLanes16(_mm512_unpacklo_epi8(zero, sv), factors4),
                               TintLanes16(_mm512_unpackhi_epi8(zero, sv), factors4));
}

// The weights a of sixteen source pixels sv, which become their tinted words; false where every
// weight is 0.
template <bool A, bool C>
[[gnu::target("avx512f,avx512bw")]] inline bool Weigh16(__m512i& sv, __m512i& a, __m512i alphaPlus1, __m512i factors4) {
    if (_mm512_test_epi32_mask(sv, _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u))) == 0) return false;
    if constexpr (C) sv = Tinted16(sv, factors4);
    a = _mm512_srli_epi32(sv, 24);
    if constexpr (A) a = _mm512_srli_epi32(_mm512_mullo_epi16(a, alphaPlus1), 8);
    return _mm512_test_epi32_mask(a, a) != 0;
}

// Sixteen pixels of d (dv, read) and s (sv) with the result T of the combining blends: the (tinted)
// source summed with or taken from the destination byte by byte, each byte limited to 0..255,
// and weighed by T's own alpha (after the global alpha) against the destination.
template <WeighCombine K, bool A, bool C>
[[gnu::target("avx512f,avx512bw")]] inline __m512i Combined16(__m512i dv, __m512i sv, __m512i alphaPlus1, __m512i factors4) {
    if constexpr (C) sv = Tinted16(sv, factors4);
    const __m512i t = K == WeighCombine::Add ? _mm512_adds_epu8(dv, sv) : _mm512_subs_epu8(dv, sv);
    __m512i a = _mm512_srli_epi32(t, 24);
    if constexpr (A) a = _mm512_srli_epi32(_mm512_mullo_epi16(a, alphaPlus1), 8);
    return BlendLanes16(t, dv, a);
}

// `rows` runs of n pixels (n > 0), the runs dPitch, uPitch and sPitch words apart, sixteen pixels
// a step and a run's last pixels in one masked step (only its lanes are read and written): the
// words of the eight-pixel form and the SSE2 rule, each pixel of d the blend of s over the pixel
// of u at its place. Where Over (u another block than d) a step whose weights are all 0 stores
// u's pixels as they stand; else u is d, and such a step stores nothing. Each pixel's result
// depends on its own source and under pixel only, and each step reads all it uses before it
// stores, so a block drawn onto itself (d == s, the same pitch) comes out as one drawn from a copy.
template <WeighCombine K, bool A, bool C, bool Over>
[[gnu::target("avx512f,avx512bw")]] void WeighRowsAvx512Of(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* u,
                                                            std::ptrdiff_t uPitch, const uint32_t* s, std::ptrdiff_t sPitch,
                                                            int n, int64_t rows, uint32_t g, uint32_t colour) {
    const __m512i alphaPlus1 = _mm512_set1_epi32(static_cast<int32_t>(g + 1));
    const __m512i factors4 = Factors4(colour);
    const int whole = n & ~15;
    const __mmask16 tail = TailLanes(n);
    for (int64_t j = 0; j < rows; ++j, d += dPitch, u += uPitch, s += sPitch) {
        PrefetchRowAhead(s, sPitch, j, rows, static_cast<std::size_t>(n));
        PrefetchRowAhead(u, uPitch, j, rows, static_cast<std::size_t>(n));
        if constexpr (K == WeighCombine::Source) {
            for (int i = 0; i < whole; i += 16) {
                __m512i sv = _mm512_loadu_si512(s + i), a;
                if (Weigh16<A, C>(sv, a, alphaPlus1, factors4))
                    _mm512_storeu_si512(d + i, BlendLanes16(sv, _mm512_loadu_si512(u + i), a));
                else if constexpr (Over)
                    _mm512_storeu_si512(d + i, _mm512_loadu_si512(u + i));
            }
            if (tail) {
                __m512i sv = _mm512_maskz_loadu_epi32(tail, s + whole), a;
                if (Weigh16<A, C>(sv, a, alphaPlus1, factors4))
                    _mm512_mask_storeu_epi32(d + whole, tail, BlendLanes16(sv, _mm512_maskz_loadu_epi32(tail, u + whole), a));
                else if constexpr (Over)
                    _mm512_mask_storeu_epi32(d + whole, tail, _mm512_maskz_loadu_epi32(tail, u + whole));
            }
        } else {
            for (int i = 0; i < whole; i += 16)
                _mm512_storeu_si512(d + i, Combined16<K, A, C>(_mm512_loadu_si512(u + i), _mm512_loadu_si512(s + i),
                                                               alphaPlus1, factors4));
            if (tail)
                _mm512_mask_storeu_epi32(d + whole, tail,
                                         Combined16<K, A, C>(_mm512_maskz_loadu_epi32(tail, u + whole),
                                                             _mm512_maskz_loadu_epi32(tail, s + whole), alphaPlus1, factors4));
        }
    }
}

// Sixteen pixels of the copy, or the lanes of `lanes` where Part (a run's last pixels).
template <bool C, bool T, bool W, bool K, bool Part>
[[gnu::target("avx512f,avx512bw")]] inline void CopyStep16(uint32_t* d, const uint32_t* s, __mmask16 lanes, const DepthRunValues& v,
                                                           __m512i factors4) {
    __m512i sv = Part ? _mm512_maskz_loadu_epi32(lanes, s) : _mm512_loadu_si512(s);
    if constexpr (C) sv = Tinted16(sv, factors4);
    __m512i zs = _mm512_set1_epi32(static_cast<int32_t>(v.k));
    if constexpr ((T || W) && !K) zs = Part ? _mm512_maskz_loadu_epi32(lanes, s + v.sourceDist) : _mm512_loadu_si512(s + v.sourceDist);
    if constexpr (T) {
        const __m512i keyBits = _mm512_set1_epi32(0x00FFFFFF);
        const __m512i zd = Part ? _mm512_maskz_loadu_epi32(lanes, d + v.destDist) : _mm512_loadu_si512(d + v.destDist);
        const __mmask16 put = _mm512_mask_cmple_epu32_mask(lanes, _mm512_and_si512(zs, keyBits), _mm512_and_si512(zd, keyBits));
        _mm512_mask_storeu_epi32(d, put, sv);
        if constexpr (W) _mm512_mask_storeu_epi32(d + v.destDist, put, zs);
    } else if constexpr (Part) {
        _mm512_mask_storeu_epi32(d, lanes, sv);
        if constexpr (W) _mm512_mask_storeu_epi32(d + v.destDist, lanes, zs);
    } else {
        _mm512_storeu_si512(d, sv);
        if constexpr (W) _mm512_storeu_si512(d + v.destDist, zs);
    }
}

// The copy of operator 0: every pixel of s stored in d, tinted where C (every byte, alpha
// included, min(255, (byte * factor) >> 6)); where T only where the source's 24-bit depth key is
// at most the destination's; where W the source's depth word (the constant k where K, else the
// word of its plane) stored with it. The rows and steps as above.
template <bool C, bool T, bool W, bool K>
[[gnu::target("avx512f,avx512bw")]] void CopyRowsAvx512Of(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s,
                                                           std::ptrdiff_t sPitch, int n, int64_t rows, const DepthRunValues& v) {
    const __m512i factors4 = Factors4(v.colour);
    const int whole = n & ~15;
    const __mmask16 tail = TailLanes(n);
    for (int64_t j = 0; j < rows; ++j, d += dPitch, s += sPitch) {
        PrefetchRowAhead(s, sPitch, j, rows, static_cast<std::size_t>(n));
        if constexpr (T) PrefetchRowAhead(d + v.destDist, dPitch, j, rows, static_cast<std::size_t>(n));
        for (int i = 0; i < whole; i += 16) CopyStep16<C, T, W, K, false>(d + i, s + i, 0xFFFF, v, factors4);
        if (tail) CopyStep16<C, T, W, K, true>(d + whole, s + whole, tail, v, factors4);
    }
}

// The eight-pixel steps on four 128-bit quarters, so the same words: the whole sixteen-pixel
// steps of one run (the rows form over one row); returns how many pixels it did (n & ~15).
template <bool A, bool C>
[[gnu::target("avx512f,avx512bw")]] int WeighRunAvx512Of(uint32_t* d, const uint32_t* s, int n, uint32_t g,
                                                          uint32_t colour) {
    const int whole = n & ~15;
    if (whole > 0) WeighRowsAvx512Of<WeighCombine::Source, A, C, false>(d, 0, d, 0, s, 0, whole, 1, g, colour);
    return whole;
}

#pragma GCC diagnostic pop
// ---- end of sixteen pixels at once ----

template <bool A, bool C>
int WeighRunWidest(uint32_t* d, const uint32_t* s, int n, uint32_t g, uint32_t colour) {
    const int done = HasAvx512Bw() ? WeighRunAvx512Of<A, C>(d, s, n, g, colour) : 0;
    return done + WeighRunAvx2Of<A, C>(d + done, s + done, n - done, g, colour);
}

}  // namespace

int WeighRunAvx2(uint32_t* d, const uint32_t* s, int n, bool alpha, uint32_t g, bool tint, uint32_t colour) {
    if (!HasAvx2() || n < 8) return 0;
    if (alpha) return tint ? WeighRunWidest<true, true>(d, s, n, g, colour) : WeighRunWidest<true, false>(d, s, n, g, colour);
    return tint ? WeighRunWidest<false, true>(d, s, n, g, colour) : WeighRunWidest<false, false>(d, s, n, g, colour);
}

namespace {
template <WeighCombine K, bool Over>
void WeighRowsAvx512As(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* u, std::ptrdiff_t uPitch, const uint32_t* s,
                       std::ptrdiff_t sPitch, int n, int64_t rows, bool alpha, uint32_t g, bool tint, uint32_t colour) {
    if (alpha) {
        if (tint) WeighRowsAvx512Of<K, true, true, Over>(d, dPitch, u, uPitch, s, sPitch, n, rows, g, colour);
        else WeighRowsAvx512Of<K, true, false, Over>(d, dPitch, u, uPitch, s, sPitch, n, rows, g, colour);
    } else {
        if (tint) WeighRowsAvx512Of<K, false, true, Over>(d, dPitch, u, uPitch, s, sPitch, n, rows, g, colour);
        else WeighRowsAvx512Of<K, false, false, Over>(d, dPitch, u, uPitch, s, sPitch, n, rows, g, colour);
    }
}

template <bool Over>
void WeighRowsAvx512Combined(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* u, std::ptrdiff_t uPitch,
                             const uint32_t* s, std::ptrdiff_t sPitch, int n, int64_t rows, bool alpha, uint32_t g,
                             bool tint, uint32_t colour, WeighCombine combine) {
    if (g > 255) g = 255;
    switch (combine) {
        case WeighCombine::Source:
            WeighRowsAvx512As<WeighCombine::Source, Over>(d, dPitch, u, uPitch, s, sPitch, n, rows, alpha, g, tint, colour);
            break;
        case WeighCombine::Add:
            WeighRowsAvx512As<WeighCombine::Add, Over>(d, dPitch, u, uPitch, s, sPitch, n, rows, alpha, g, tint, colour);
            break;
        case WeighCombine::Subtract:
            WeighRowsAvx512As<WeighCombine::Subtract, Over>(d, dPitch, u, uPitch, s, sPitch, n, rows, alpha, g, tint, colour);
            break;
    }
}
}  // namespace

bool WeighRowsAvx512(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n, int64_t rows,
                     bool alpha, uint32_t g, bool tint, uint32_t colour, WeighCombine combine) {
    if (!HasAvx512Bw()) return false;
    if (n <= 0 || rows <= 0) return true;
    WeighRowsAvx512Combined<false>(d, dPitch, d, dPitch, s, sPitch, n, rows, alpha, g, tint, colour, combine);
    return true;
}

bool WeighRowsOverAvx512(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* u, std::ptrdiff_t uPitch, const uint32_t* s,
                         std::ptrdiff_t sPitch, int n, int64_t rows, bool alpha, uint32_t g, bool tint, uint32_t colour,
                         WeighCombine combine) {
    if (!HasAvx512Bw()) return false;
    if (n <= 0 || rows <= 0) return true;
    WeighRowsAvx512Combined<true>(d, dPitch, u, uPitch, s, sPitch, n, rows, alpha, g, tint, colour, combine);
    return true;
}

namespace {
template <bool C, bool T>
void CopyRowsAvx512As(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n, int64_t rows,
                      bool write, bool constant, const DepthRunValues& v) {
    if (write) {
        if (constant) CopyRowsAvx512Of<C, T, true, true>(d, dPitch, s, sPitch, n, rows, v);
        else CopyRowsAvx512Of<C, T, true, false>(d, dPitch, s, sPitch, n, rows, v);
    } else {
        if (constant) CopyRowsAvx512Of<C, T, false, true>(d, dPitch, s, sPitch, n, rows, v);
        else CopyRowsAvx512Of<C, T, false, false>(d, dPitch, s, sPitch, n, rows, v);
    }
}
}  // namespace

bool CopyRowsAvx512(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n, int64_t rows,
                    bool tint, bool test, bool write, bool constant, const DepthRunValues& v) {
    if (!HasAvx512Bw()) return false;
    if (n <= 0 || rows <= 0) return true;
    if (tint) {
        if (test) CopyRowsAvx512As<true, true>(d, dPitch, s, sPitch, n, rows, write, constant, v);
        else CopyRowsAvx512As<true, false>(d, dPitch, s, sPitch, n, rows, write, constant, v);
    } else {
        if (test) CopyRowsAvx512As<false, true>(d, dPitch, s, sPitch, n, rows, write, constant, v);
        else CopyRowsAvx512As<false, false>(d, dPitch, s, sPitch, n, rows, write, constant, v);
    }
    return true;
}

}  // namespace kernels
#else
namespace kernels {
int WeighRunAvx2(uint32_t*, const uint32_t*, int, bool, uint32_t, bool, uint32_t) { return 0; }
bool WeighRowsAvx512(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, int, int64_t, bool, uint32_t, bool,
                     uint32_t, WeighCombine) {
    return false;
}
bool WeighRowsOverAvx512(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, int,
                         int64_t, bool, uint32_t, bool, uint32_t, WeighCombine) {
    return false;
}
bool CopyRowsAvx512(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, int, int64_t, bool, bool, bool, bool,
                    const DepthRunValues&) {
    return false;
}
}  // namespace kernels
#endif
