#include "graphics/kernels/LayerBlend.h"

#include <cstring>

#include "graphics/kernels/Avx2Lanes.h"
#include "graphics/kernels/LayerLanes.h"
#include "graphics/kernels/Sse2Lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VX_LAYER_BLEND_AVX2 1
#endif

namespace kernels {

#if defined(__SSE2__)

namespace {

// The runs are read from memory rather than the caches (a band and the picture under it are
// larger than them): each is fetched this far ahead of the pixels being worked.
constexpr std::size_t kFetchAheadPixels = 256;
inline void FetchAhead(const uint32_t* p, std::size_t i, std::size_t count) {
    if (p && i + kFetchAheadPixels < count) _mm_prefetch(reinterpret_cast<const char*>(p + i + kFetchAheadPixels), _MM_HINT_T0);
}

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

using namespace lanes;

[[gnu::target("avx2")]] void BlendTwoLayersRunAvx2Of(uint32_t* out, const uint32_t* under, const uint32_t* first,
                                                      const uint32_t* second, std::size_t count, uint32_t g) {
    const __m256i alphaPlus1 = _mm256_set1_epi32(static_cast<int32_t>((g > 255u ? 255u : g) + 1u));
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        if (i % 16 == 0) {
            FetchAhead(first, i, count);
            FetchAhead(second, i, count);
            FetchAhead(under, i, count);
        }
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
        // A layer clear over the eight pixels leaves them as they are: only the other is blended.
        if (!_mm256_testz_si256(t1, alphaByte)) d = LayerOver8(t1, d, alphaPlus1);
        if (!_mm256_testz_si256(t2, alphaByte)) d = LayerOver8(t2, d, alphaPlus1);
        std::memcpy(out + i, &d, 32);
    }
    BlendTwoLayersRunSse2(out + i, under ? under + i : nullptr, first + i, second + i, count - i, g);
}

// ---- sixteen pixels at once ----
// GCC 12 takes the undefined first operand of its AVX-512 shift and logic intrinsics for an
// uninitialised value.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
// The eight-pixel steps on sixteen pixels with AVX-512 (BW for the 16-bit lanes): the same
// instructions on four 128-bit quarters, so the same words.
#define VX_TARGET_AVX512 gnu::target("avx512f,avx512bw")


[[VX_TARGET_AVX512]] void BlendTwoLayersRunAvx512Of(uint32_t* out, const uint32_t* under, const uint32_t* first,
                                                      const uint32_t* second, std::size_t count, uint32_t g) {
    const __m512i alphaPlus1 = _mm512_set1_epi32(static_cast<int32_t>((g > 255u ? 255u : g) + 1u));
    const __m512i alphaByte = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        FetchAhead(first, i, count);
        FetchAhead(second, i, count);
        FetchAhead(under, i, count);
        const __m512i t1 = _mm512_loadu_si512(first + i), t2 = _mm512_loadu_si512(second + i);
        const __mmask16 lit1 = _mm512_test_epi32_mask(t1, alphaByte), lit2 = _mm512_test_epi32_mask(t2, alphaByte);
        if ((lit1 | lit2) == 0) {
            // Both layers clear over the sixteen pixels: they stay as they are.
            if (out == under) continue;
            _mm512_storeu_si512(out + i, under ? _mm512_loadu_si512(under + i) : _mm512_setzero_si512());
            continue;
        }
        __m512i d = under ? _mm512_loadu_si512(under + i) : _mm512_setzero_si512();
        // A layer clear over the sixteen pixels leaves them as they are: only the other is blended.
        if (lit1) d = LayerOver16(t1, d, alphaPlus1);
        if (lit2) d = LayerOver16(t2, d, alphaPlus1);
        _mm512_storeu_si512(out + i, d);
    }
    BlendTwoLayersRunAvx2Of(out + i, under ? under + i : nullptr, first + i, second + i, count - i, g);
}
#pragma GCC diagnostic pop
// ---- end of sixteen pixels at once ----

// ---- one layer from another run ----

// out = step(layer, under), eight pixels at a time with both runs fetched ahead; returns the
// pixels done (the rest are fewer than eight).
template <class Step>
[[gnu::target("avx2")]] std::size_t EightsFrom(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count,
                                               const Step& step) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        if (i % 16 == 0) {
            FetchAhead(layer, i, count);
            FetchAhead(under, i, count);
        }
        __m256i t, d;
        std::memcpy(&t, layer + i, 32);
        std::memcpy(&d, under + i, 32);
        const __m256i r = step(t, d);
        std::memcpy(out + i, &r, 32);
    }
    return i;
}

// The blend of a layer at global alpha g over the pixels under it.
struct BlendStep8 {
    __m256i alphaPlus1;
    uint32_t g;
    bool sse2;
    [[gnu::target("avx2")]] __m256i operator()(__m256i t, __m256i d) const {
        const __m256i alphaByte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
        if (_mm256_testz_si256(t, alphaByte)) return d;  // a clear group leaves the pixels under it
        if (g == 255u && _mm256_testc_si256(t, alphaByte)) return OpaqueBlend8(t, d, sse2);
        const __m256i a = Weight8(t, alphaPlus1);
        return sse2 ? BlendLanes8(t, d, a) : PlainBlend8(t, d, a);
    }
};

[[gnu::target("avx2")]] void BlendLayerRunFromAvx2Of(uint32_t* out, const uint32_t* under, const uint32_t* layer,
                                                      std::size_t count, uint32_t g, bool sse2) {
    g = g > 255u ? 255u : g;
    const BlendStep8 step{_mm256_set1_epi32(static_cast<int32_t>(g + 1u)), g, sse2};
    const std::size_t i = EightsFrom(out, under, layer, count, step);
    BlendLayerRunFromSse2(out + i, under + i, layer + i, count - i, g, sse2);
}

// ---- sixteen pixels at once ----
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"

[[VX_TARGET_AVX512]] void BlendLayerRunFromAvx512Of(uint32_t* out, const uint32_t* under, const uint32_t* layer,
                                                      std::size_t count, uint32_t g, bool sse2) {
    g = g > 255u ? 255u : g;
    const __m512i alphaPlus1 = _mm512_set1_epi32(static_cast<int32_t>(g + 1u));
    const __m512i alphaByte = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        FetchAhead(layer, i, count);
        FetchAhead(under, i, count);
        const __m512i t = _mm512_loadu_si512(layer + i), d = _mm512_loadu_si512(under + i);
        const __mmask16 lit = _mm512_test_epi32_mask(t, alphaByte);
        __m512i r = d;  // a clear group leaves the pixels under it
        if (lit) {
            const __mmask16 opaque = _mm512_cmpeq_epi32_mask(_mm512_and_si512(t, alphaByte), alphaByte);
            if (g == 255u && opaque == 0xFFFF) {
                r = OpaqueBlend16(t, d, sse2);
            } else {
                const __m512i a = Weight16(t, alphaPlus1);
                r = sse2 ? BlendLanes16(t, d, a) : PlainBlend16(t, d, a);
            }
        }
        _mm512_storeu_si512(out + i, r);
    }
    BlendLayerRunFromAvx2Of(out + i, under + i, layer + i, count - i, g, sse2);
}
#pragma GCC diagnostic pop
// ---- end of sixteen pixels at once ----
// ---- end of one layer from another run ----

// ---- one layer added from another run ----
// The alpha-weighted saturating add of a layer over the pixels under it.
struct AddStep8 {
    bool sse2;
    [[gnu::target("avx2")]] __m256i operator()(__m256i t, __m256i d) const {
        const __m256i c = _mm256_adds_epu8(d, t);
        if (_mm256_testc_si256(c, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)))) return OpaqueBlend8(c, d, sse2);
        const __m256i a = _mm256_srli_epi32(c, 24);
        return sse2 ? BlendLanes8(c, d, a) : PlainBlend8(c, d, a);
    }
};

[[gnu::target("avx2")]] void AddLayerRunFromAvx2Of(uint32_t* out, const uint32_t* under, const uint32_t* layer,
                                                    std::size_t count, bool sse2) {
    const std::size_t i = EightsFrom(out, under, layer, count, AddStep8{sse2});
    AddLayerRunFromPlain(out + i, under + i, layer + i, count - i, sse2);
}

// ---- sixteen pixels at once ----
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
[[VX_TARGET_AVX512]] void AddLayerRunFromAvx512Of(uint32_t* out, const uint32_t* under, const uint32_t* layer,
                                                    std::size_t count, bool sse2) {
    const __m512i alphaByte = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        FetchAhead(layer, i, count);
        FetchAhead(under, i, count);
        const __m512i t = _mm512_loadu_si512(layer + i), d = _mm512_loadu_si512(under + i);
        const __m512i c = _mm512_adds_epu8(d, t);
        __m512i r;
        if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(c, alphaByte), alphaByte) == 0xFFFF) {
            r = OpaqueBlend16(c, d, sse2);
        } else {
            const __m512i a = _mm512_srli_epi32(c, 24);
            r = sse2 ? BlendLanes16(c, d, a) : PlainBlend16(c, d, a);
        }
        _mm512_storeu_si512(out + i, r);
    }
    AddLayerRunFromAvx2Of(out + i, under + i, layer + i, count - i, sse2);
}
#pragma GCC diagnostic pop
// ---- end of sixteen pixels at once ----
// ---- end of one layer added from another run ----

}  // namespace

bool BlendTwoLayersRunAvx2(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                           std::size_t count, uint32_t g) {
    if (!HasAvx2()) return false;
    BlendTwoLayersRunAvx2Of(out, under, first, second, count, g);
    return true;
}
bool BlendLayerRunFromAvx2(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, uint32_t g,
                           bool sse2) {
    if (!HasAvx2()) return false;
    BlendLayerRunFromAvx2Of(out, under, layer, count, g, sse2);
    return true;
}
bool BlendTwoLayersRunAvx512(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                             std::size_t count, uint32_t g) {
    if (!HasAvx512Bw()) return false;
    BlendTwoLayersRunAvx512Of(out, under, first, second, count, g);
    return true;
}
bool BlendLayerRunFromAvx512(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, uint32_t g,
                             bool sse2) {
    if (!HasAvx512Bw()) return false;
    BlendLayerRunFromAvx512Of(out, under, layer, count, g, sse2);
    return true;
}
bool AddLayerRunFromAvx2(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, bool sse2) {
    if (!HasAvx2()) return false;
    AddLayerRunFromAvx2Of(out, under, layer, count, sse2);
    return true;
}
bool AddLayerRunFromAvx512(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, bool sse2) {
    if (!HasAvx512Bw()) return false;
    AddLayerRunFromAvx512Of(out, under, layer, count, sse2);
    return true;
}
#endif

// ---- one layer from another run ----
bool BlendLayerRunFromSse2(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, uint32_t g,
                           bool sse2) {
    g = g > 255u ? 255u : g;
    const __m128i alphaPlus1 = _mm_set1_epi32(static_cast<int32_t>(g + 1u));
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = LoadPixels<4>(layer + i);
        const __m128i d = LoadPixels<4>(under + i);
        // A clear group leaves the pixels under it.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaByte), _mm_setzero_si128())) == 0xFFFF) {
            StorePixels<4>(out + i, d);
            continue;
        }
        const __m128i a = ScaleAlpha(_mm_srli_epi32(s, 24), alphaPlus1);
        // The SSE2 variant weighs the layer by a, the plain one by a + 1.
        StorePixels<4>(out + i, sse2 ? Blend<4>(s, d, a) : PlainBlendLanes(s, d, a));
    }
    BlendLayerRunFromPlain(out + i, under + i, layer + i, count - i, g, sse2);
    return true;
}
// ---- end of one layer from another run ----

#else

bool BlendTwoLayersRunSse2(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                           std::size_t count, uint32_t g) {
    BlendTwoLayersRunPlain(out, under, first, second, count, g);
    return false;
}

bool BlendLayerRunFromSse2(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, uint32_t g,
                           bool sse2) {
    BlendLayerRunFromPlain(out, under, layer, count, g, sse2);
    return false;
}

#endif

#if !defined(__SSE2__) || !defined(VX_LAYER_BLEND_AVX2)
// Without AVX2 the eight-pixel forms do nothing.
bool BlendTwoLayersRunAvx2(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, std::size_t, uint32_t) {
    return false;
}
bool BlendLayerRunFromAvx2(uint32_t*, const uint32_t*, const uint32_t*, std::size_t, uint32_t, bool) { return false; }
bool BlendTwoLayersRunAvx512(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, std::size_t, uint32_t) {
    return false;
}
bool BlendLayerRunFromAvx512(uint32_t*, const uint32_t*, const uint32_t*, std::size_t, uint32_t, bool) { return false; }
bool AddLayerRunFromAvx2(uint32_t*, const uint32_t*, const uint32_t*, std::size_t, bool) { return false; }
bool AddLayerRunFromAvx512(uint32_t*, const uint32_t*, const uint32_t*, std::size_t, bool) { return false; }
#endif

void BlendTwoLayersRun(uint32_t* out, const uint32_t* under, const uint32_t* first, const uint32_t* second,
                       std::size_t count, uint32_t g) {
    if constexpr (kSse2Lanes) {
        if (!BlendTwoLayersRunAvx512(out, under, first, second, count, g) &&
            !BlendTwoLayersRunAvx2(out, under, first, second, count, g))
            BlendTwoLayersRunSse2(out, under, first, second, count, g);
    } else {
        BlendTwoLayersRunPlain(out, under, first, second, count, g);
    }
}

void BlendLayerRunFrom(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, uint32_t g,
                       bool sse2) {
    if constexpr (kSse2Lanes) {
        if (!BlendLayerRunFromAvx512(out, under, layer, count, g, sse2) &&
            !BlendLayerRunFromAvx2(out, under, layer, count, g, sse2))
            BlendLayerRunFromSse2(out, under, layer, count, g, sse2);
    } else {
        BlendLayerRunFromPlain(out, under, layer, count, g, sse2);
    }
}

void AddLayerRunFrom(uint32_t* out, const uint32_t* under, const uint32_t* layer, std::size_t count, bool sse2) {
    if (!AddLayerRunFromAvx512(out, under, layer, count, sse2) && !AddLayerRunFromAvx2(out, under, layer, count, sse2))
        AddLayerRunFromPlain(out, under, layer, count, sse2);
}

}  // namespace kernels
