#include "graphics/kernels/WeighDepthRunAvx2.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "graphics/kernels/Avx2Lanes.h"

namespace kernels {
namespace {

// The values every piece of a block reads, in vector lanes.
struct Lanes {
    __m256i alphaPlus1;  // g + 1 in every 32-bit lane
    __m256i factors4;    // the colour's four factors times 4 in 16-bit lanes, twice in each half
    __m256i constDepth;  // k in every lane
    __m256i constKey;    // the low 24 bits of k in every lane
};

// Eight words: from p (Split false), or four from p and four from q (Split true).
template <bool Split>
[[gnu::target("avx2")]] inline __m256i Load8(const uint32_t* p, const uint32_t* q) {
    if constexpr (Split) {
        __m128i lo, hi;
        std::memcpy(&lo, p, 16);
        std::memcpy(&hi, q, 16);
        return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    } else {
        (void)q;
        __m256i v;
        std::memcpy(&v, p, 32);
        return v;
    }
}

template <bool Split>
[[gnu::target("avx2")]] inline void Store8(uint32_t* p, uint32_t* q, __m256i v) {
    if constexpr (Split) {
        const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
        std::memcpy(p, &lo, 16);
        std::memcpy(q, &hi, 16);
    } else {
        (void)q;
        std::memcpy(p, &v, 32);
    }
}

// The low 24 bits of every 32-bit lane: the key the depth test compares.
[[gnu::target("avx2")]] inline __m256i DepthKey8(__m256i z) { return _mm256_srli_epi32(_mm256_slli_epi32(z, 8), 8); }

// One piece of eight pixels (at d and s; or, where Split, four at d, s and four at e, t): false where every
// weight comes out 0 (nothing changes); otherwise the pixels and (where W) the depth words to
// store.
template <bool A, bool C, bool K, bool W, bool Split>
[[gnu::target("avx2")]] inline bool Piece(const uint32_t* d, const uint32_t* s, const uint32_t* e, const uint32_t* t,
                                          const DepthRunValues& v, const Lanes& l, __m256i& px, __m256i& z) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i sv = Load8<Split>(s, t);
    // A source alpha of 0 stays 0 through the tint and every scaling.
    if (_mm256_testz_si256(sv, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)))) return false;
    if constexpr (C) {
        // (byte * factor) >> 6 as the high word of (byte * 256) * (factor * 4), packed with
        // saturation into bytes: min(255, (byte * factor) >> 6). Each instruction keeps to its
        // 128-bit half, so every pixel stays in its place.
        sv = _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, sv), l.factors4),
                                 _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, sv), l.factors4));
    }
    __m256i a = _mm256_srli_epi32(sv, 24);
    // Each product is below 65536: the low 16-bit lane of each pixel holds it.
    if constexpr (A) a = _mm256_srli_epi32(_mm256_mullo_epi16(a, l.alphaPlus1), 8);
    const __m256i zd = Load8<Split>(d + v.destDist, e + v.destDist);
    __m256i zs;
    if constexpr (K) {
        zs = l.constDepth;
    } else {
        zs = Load8<Split>(s + v.sourceDist, t + v.sourceDist);
    }
    const __m256i behind = _mm256_cmpgt_epi32(K ? l.constKey : DepthKey8(zs), DepthKey8(zd));
    // The depth factor: t + 1 behind, 256 in front (the weight unchanged).
    const __m256i factor = _mm256_add_epi32(_mm256_blendv_epi8(_mm256_set1_epi32(255), _mm256_srli_epi32(zd, 24), behind),
                                            _mm256_set1_epi32(1));
    a = _mm256_srli_epi32(_mm256_mullo_epi16(a, factor), 8);
    const __m256i none = _mm256_cmpeq_epi32(a, zero);
    if (_mm256_movemask_epi8(none) == -1) return false;
    px = BlendLanes8(sv, Load8<Split>(d, e), a);
    if constexpr (W) z = _mm256_blendv_epi8(zs, zd, _mm256_or_si256(behind, none));
    return true;
}

// A piece worked out and kept until it is stored.
struct Kept {
    __m256i px{}, z{};
    bool store = false;
};

template <bool A, bool C, bool K, bool W, bool Split>
[[gnu::target("avx2")]] inline void Work(Kept& k, uint32_t* d, const uint32_t* s, uint32_t* e, const uint32_t* t,
                                         const DepthRunValues& v, const Lanes& l) {
    k.z = _mm256_setzero_si256();
    k.store = Piece<A, C, K, W, Split>(d, s, e, t, v, l, k.px, k.z);
}

template <bool W, bool Split>
[[gnu::target("avx2")]] inline void Put(const Kept& k, uint32_t* d, uint32_t* e, const DepthRunValues& v) {
    if (!k.store) return;
    Store8<Split>(d, e, k.px);
    if constexpr (W) Store8<Split>(d + v.destDist, e + v.destDist, k.z);
}

// How a run is cut into pieces: eights only; eights and the last four (1 to 4 pixels after the
// last eight, or a run of exactly 4); eights and the last eight (5 to 7 after an eight); or the
// first and the last four (runs of 5 to 7).
enum class Cut { Eights, LastFour, LastEight, Fours };

template <bool A, bool C, bool K, bool W, Cut Kind>
[[gnu::target("avx2")]] void RowsOf(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n,
                                    int64_t rows, const DepthRunValues& v, const Lanes& l) {
    const int whole = n & ~7;
    // A narrow block (a figure off its sheet) reads rows far apart that the processor does not
    // see coming: the two rows after the pair are asked for while the pair is drawn.
    const bool fetch = n <= 64 && rows > 2;
    for (int64_t j = 0; j < rows; j += 2) {
        uint32_t* d0 = d + j * dPitch;
        const uint32_t* s0 = s + j * sPitch;
        // The second run of the pair; the last run of an odd count pairs with itself (its pieces
        // are worked out and stored twice, the same words).
        const bool pair = j + 1 < rows;
        uint32_t* d1 = pair ? d0 + dPitch : d0;
        const uint32_t* s1 = pair ? s0 + sPitch : s0;
        if (fetch && j + 3 < rows) {
            __builtin_prefetch(s0 + 2 * sPitch);
            __builtin_prefetch(s0 + 3 * sPitch);
            __builtin_prefetch(d0 + 2 * dPitch);
            __builtin_prefetch(d0 + 3 * dPitch);
        }
        // The pieces after the eights are worked out first and stored last: they may share
        // pixels with the eight before.
        Kept first, last, last1;
        if constexpr (Kind == Cut::Fours) Work<A, C, K, W, true>(first, d0, s0, d1, s1, v, l);
        if constexpr (Kind == Cut::Fours || Kind == Cut::LastFour)
            Work<A, C, K, W, true>(last, d0 + n - 4, s0 + n - 4, d1 + n - 4, s1 + n - 4, v, l);
        if constexpr (Kind == Cut::LastEight) {
            Work<A, C, K, W, false>(last, d0 + n - 8, s0 + n - 8, d0 + n - 8, s0 + n - 8, v, l);
            Work<A, C, K, W, false>(last1, d1 + n - 8, s1 + n - 8, d1 + n - 8, s1 + n - 8, v, l);
        }
        if constexpr (Kind != Cut::Fours) {
            for (int i = 0; i < whole; i += 8) {
                Kept k0, k1;
                Work<A, C, K, W, false>(k0, d0 + i, s0 + i, d0 + i, s0 + i, v, l);
                Work<A, C, K, W, false>(k1, d1 + i, s1 + i, d1 + i, s1 + i, v, l);
                Put<W, false>(k0, d0 + i, d0 + i, v);
                Put<W, false>(k1, d1 + i, d1 + i, v);
            }
        }
        if constexpr (Kind == Cut::Fours) Put<W, true>(first, d0, d1, v);
        if constexpr (Kind == Cut::Fours || Kind == Cut::LastFour) Put<W, true>(last, d0 + n - 4, d1 + n - 4, v);
        if constexpr (Kind == Cut::LastEight) {
            Put<W, false>(last, d0 + n - 8, d0 + n - 8, v);
            Put<W, false>(last1, d1 + n - 8, d1 + n - 8, v);
        }
    }
}

template <bool A, bool C, bool K, bool W>
[[gnu::target("avx2")]] void BlockOf(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n,
                                     int64_t rows, const DepthRunValues& v) {
    Lanes l;
    l.alphaPlus1 = _mm256_set1_epi32(static_cast<int32_t>(v.g + 1));
    l.factors4 = _mm256_slli_epi16(_mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(v.colour)),
                                                        _mm256_setzero_si256()), 2);
    l.constDepth = _mm256_set1_epi32(static_cast<int32_t>(v.k));
    l.constKey = _mm256_set1_epi32(static_cast<int32_t>(v.k & 0xFFFFFFu));
    const int whole = n & ~7, rest = n - whole;
    if (rest == 0) {
        RowsOf<A, C, K, W, Cut::Eights>(d, dPitch, s, sPitch, n, rows, v, l);
    } else if (rest <= 4) {
        RowsOf<A, C, K, W, Cut::LastFour>(d, dPitch, s, sPitch, n, rows, v, l);
    } else if (whole > 0) {
        RowsOf<A, C, K, W, Cut::LastEight>(d, dPitch, s, sPitch, n, rows, v, l);
    } else {
        RowsOf<A, C, K, W, Cut::Fours>(d, dPitch, s, sPitch, n, rows, v, l);
    }
}

// ---- sixteen pixels at once ----
// GCC 12 takes the undefined first operand of its AVX-512 shift and logic intrinsics for an
// uninitialised value.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"

// The eight-pixel steps on four 128-bit quarters (the same words), the lanes of `lanes` only:
// the others are neither read nor written. A run of n pixels is one step per sixteen, the last
// one masked to the pixels left.
template <bool A, bool C, bool K, bool W>
[[gnu::target("avx512f,avx512bw")]] inline void Sixteen(uint32_t* d, const uint32_t* s, __mmask16 lanes,
                                                         const DepthRunValues& v, __m512i alphaPlus1, __m512i factors4,
                                                         __m512i constDepth, __m512i constKey) {
    const __m512i zero = _mm512_setzero_si512();
    __m512i sv = _mm512_maskz_loadu_epi32(lanes, s);
    if ((_mm512_test_epi32_mask(sv, _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u))) & lanes) == 0) return;
    if constexpr (C)
        sv = _mm512_packus_epi16(_mm512_mulhi_epu16(_mm512_unpacklo_epi8(zero, sv), factors4),
                                 _mm512_mulhi_epu16(_mm512_unpackhi_epi8(zero, sv), factors4));
    __m512i a = _mm512_srli_epi32(sv, 24);
    if constexpr (A) a = _mm512_srli_epi32(_mm512_mullo_epi16(a, alphaPlus1), 8);
    const __m512i zd = _mm512_maskz_loadu_epi32(lanes, d + v.destDist);
    __m512i zs;
    if constexpr (K) {
        zs = constDepth;
    } else {
        zs = _mm512_maskz_loadu_epi32(lanes, s + v.sourceDist);
    }
    const __m512i keyMask = _mm512_set1_epi32(0xFFFFFF);
    const __mmask16 behind = _mm512_cmpgt_epi32_mask(K ? constKey : _mm512_and_si512(zs, keyMask), _mm512_and_si512(zd, keyMask));
    const __m512i factor = _mm512_add_epi32(_mm512_mask_blend_epi32(behind, _mm512_set1_epi32(255), _mm512_srli_epi32(zd, 24)),
                                            _mm512_set1_epi32(1));
    a = _mm512_srli_epi32(_mm512_mullo_epi16(a, factor), 8);
    const __mmask16 none = _mm512_cmpeq_epi32_mask(a, zero);
    if ((none & lanes) == lanes) return;
    _mm512_mask_storeu_epi32(d, lanes, BlendLanes16(sv, _mm512_maskz_loadu_epi32(lanes, d), a));
    if constexpr (W) _mm512_mask_storeu_epi32(d + v.destDist, lanes, _mm512_mask_blend_epi32(behind | none, zs, zd));
}

template <bool A, bool C, bool K, bool W>
[[gnu::target("avx512f,avx512bw")]] void BlockOf16(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s,
                                                    std::ptrdiff_t sPitch, int n, int64_t rows, const DepthRunValues& v) {
    const __m512i alphaPlus1 = _mm512_set1_epi32(static_cast<int32_t>(v.g + 1));
    const __m512i factors4 = _mm512_slli_epi16(
        _mm512_unpacklo_epi8(_mm512_set1_epi32(static_cast<int32_t>(v.colour)), _mm512_setzero_si512()), 2);
    const __m512i constDepth = _mm512_set1_epi32(static_cast<int32_t>(v.k));
    const __m512i constKey = _mm512_set1_epi32(static_cast<int32_t>(v.k & 0xFFFFFFu));
    const int whole = n & ~15;
    const __mmask16 tail = static_cast<__mmask16>((1u << (n - whole)) - 1u);
    const bool fetch = n <= 64 && rows > 2;
    for (int64_t j = 0; j < rows; ++j, d += dPitch, s += sPitch) {
        if (fetch && j + 2 < rows) {
            __builtin_prefetch(s + 2 * sPitch);
            __builtin_prefetch(d + 2 * dPitch);
        }
        for (int i = 0; i < whole; i += 16)
            Sixteen<A, C, K, W>(d + i, s + i, 0xFFFF, v, alphaPlus1, factors4, constDepth, constKey);
        if (tail) Sixteen<A, C, K, W>(d + whole, s + whole, tail, v, alphaPlus1, factors4, constDepth, constKey);
    }
}
#pragma GCC diagnostic pop
// ---- end of sixteen pixels at once ----

}  // namespace

template <bool A, bool C, bool K, bool W>
bool WeighDepthBlockAvx2(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n,
                         int64_t rows, const DepthRunValues& v) {
    if (n < 4 || !HasAvx2()) return false;
    if (rows > 0) BlockOf<A, C, K, W>(d, dPitch, s, sPitch, n, rows, v);
    return true;
}

template <bool A, bool C, bool K, bool W>
bool WeighDepthBlockAvx512(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n,
                           int64_t rows, const DepthRunValues& v) {
    if (n < 1 || !HasAvx512Bw()) return false;
    if (rows > 0) BlockOf16<A, C, K, W>(d, dPitch, s, sPitch, n, rows, v);
    return true;
}

}  // namespace kernels
#else
namespace kernels {
template <bool A, bool C, bool K, bool W>
bool WeighDepthBlockAvx2(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, int, int64_t,
                         const DepthRunValues&) {
    return false;
}
template <bool A, bool C, bool K, bool W>
bool WeighDepthBlockAvx512(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, int, int64_t,
                           const DepthRunValues&) {
    return false;
}
}  // namespace kernels
#endif

namespace kernels {
template <bool A, bool C, bool K, bool W>
bool WeighDepthBlock(uint32_t* d, std::ptrdiff_t dPitch, const uint32_t* s, std::ptrdiff_t sPitch, int n, int64_t rows,
                     const DepthRunValues& v) {
    return WeighDepthBlockAvx512<A, C, K, W>(d, dPitch, s, sPitch, n, rows, v) ||
           WeighDepthBlockAvx2<A, C, K, W>(d, dPitch, s, sPitch, n, rows, v);
}

#define VX_DEPTH_BLOCK(A, C, K, W)                                                                                   \
    template bool WeighDepthBlockAvx2<A, C, K, W>(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, int,   \
                                                  int64_t, const DepthRunValues&);                                   \
    template bool WeighDepthBlockAvx512<A, C, K, W>(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, int, \
                                                    int64_t, const DepthRunValues&);                                 \
    template bool WeighDepthBlock<A, C, K, W>(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, int,       \
                                              int64_t, const DepthRunValues&);
#define VX_DEPTH_BLOCK_W(A, C, K) VX_DEPTH_BLOCK(A, C, K, false) VX_DEPTH_BLOCK(A, C, K, true)
#define VX_DEPTH_BLOCK_K(A, C) VX_DEPTH_BLOCK_W(A, C, false) VX_DEPTH_BLOCK_W(A, C, true)
VX_DEPTH_BLOCK_K(false, false)
VX_DEPTH_BLOCK_K(false, true)
VX_DEPTH_BLOCK_K(true, false)
VX_DEPTH_BLOCK_K(true, true)
#undef VX_DEPTH_BLOCK_K
#undef VX_DEPTH_BLOCK_W
#undef VX_DEPTH_BLOCK
}  // namespace kernels
