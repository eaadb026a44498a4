#include "graphics/kernels/BandOver.h"

#include <cstring>

#include "graphics/kernels/LayerLanes.h"

#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VX_BAND_OVER_SIMD 1
#endif

namespace kernels {

#if defined(VX_BAND_OVER_SIMD)
namespace {

using namespace lanes;

// The runs come from memory rather than the caches: each is fetched this far ahead.
constexpr std::size_t kAhead = 256;
inline void Ahead(const uint32_t* p, std::size_t i, std::size_t count) {
    if (p && i + kAhead < count) _mm_prefetch(reinterpret_cast<const char*>(p + i + kAhead), _MM_HINT_T0);
}

// ---- eight pixels at once ----
[[gnu::target("avx2")]] inline __m256i Load8(const uint32_t* p) {
    __m256i v;
    std::memcpy(&v, p, 32);
    return v;
}

// The band pixels b at global alpha g over d, as BlendLayerRunFrom's eight-pixel step.
[[gnu::target("avx2")]] inline __m256i Over8(__m256i b, __m256i d, __m256i gPlus1, uint32_t g, bool sse2) {
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    if (_mm256_testz_si256(b, alphaByte)) return d;  // a clear group leaves the pixels under it
    if (g == 255u && _mm256_testc_si256(b, alphaByte)) return OpaqueBlend8(b, d, sse2);
    const __m256i a = Weight8(b, gPlus1);
    return sse2 ? BlendLanes8(b, d, a) : PlainBlend8(b, d, a);
}

// The light layers of a lit run: two rows of pixels.
struct PixelLights {
    const uint32_t* first;
    const uint32_t* second;
    bool Lit() const { return first && second; }
    void Ahead(std::size_t i, std::size_t count) const {
        kernels::Ahead(first, i, count);
        kernels::Ahead(second, i, count);
    }
    [[gnu::target("avx2")]] __m256i First8(std::size_t i) const { return Load8(first + i); }
    [[gnu::target("avx2")]] __m256i Second8(std::size_t i) const { return Load8(second + i); }
    [[gnu::target("avx512f,avx512bw")]] __m512i First16(std::size_t i) const { return _mm512_loadu_si512(first + i); }
    [[gnu::target("avx512f,avx512bw")]] __m512i Second16(std::size_t i) const { return _mm512_loadu_si512(second + i); }
    // The pixels of mask m only (the others read as 0).
    [[gnu::target("avx512f,avx512bw")]] __m512i FirstPart16(std::size_t i, __mmask16 m) const {
        return _mm512_maskz_loadu_epi32(m, first + i);
    }
    [[gnu::target("avx512f,avx512bw")]] __m512i SecondPart16(std::size_t i, __mmask16 m) const {
        return _mm512_maskz_loadu_epi32(m, second + i);
    }
};

// Two rows of alpha bytes of a light of one colour: pixel i of a layer is its alpha byte over
// the colour's bytes.
struct AlphaLights {
    const uint8_t* first;
    const uint8_t* second;
    uint32_t colour;  // the colour bytes, the alpha byte 0
    bool Lit() const { return first && second; }
    void Ahead(std::size_t i, std::size_t count) const {
        // A quarter as many bytes as the pixels: one line holds sixty-four of them.
        if (i % 64 == 0 && first && i + kAhead < count) {
            _mm_prefetch(reinterpret_cast<const char*>(first + i + kAhead), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(second + i + kAhead), _MM_HINT_T0);
        }
    }
    [[gnu::target("avx2")]] __m256i Widen8(const uint8_t* a) const {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
        return _mm256_or_si256(_mm256_slli_epi32(_mm256_cvtepu8_epi32(bytes), 24),
                               _mm256_set1_epi32(static_cast<int32_t>(colour)));
    }
    [[gnu::target("avx512f,avx512bw")]] __m512i Widen16(const uint8_t* a) const {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        return _mm512_or_si512(_mm512_slli_epi32(_mm512_cvtepu8_epi32(bytes), 24),
                               _mm512_set1_epi32(static_cast<int32_t>(colour)));
    }
    [[gnu::target("avx2")]] __m256i First8(std::size_t i) const { return Widen8(first + i); }
    [[gnu::target("avx2")]] __m256i Second8(std::size_t i) const { return Widen8(second + i); }
    [[gnu::target("avx512f,avx512bw")]] __m512i First16(std::size_t i) const { return Widen16(first + i); }
    [[gnu::target("avx512f,avx512bw")]] __m512i Second16(std::size_t i) const { return Widen16(second + i); }
    // The bytes of mask m only (the others read as 0: a clear pixel of the colour).
    [[gnu::target("avx512f,avx512bw")]] __m512i WidenPart16(const uint8_t* a, __mmask16 m) const {
        const __m128i bytes = _mm512_castsi512_si128(_mm512_maskz_loadu_epi8(static_cast<__mmask64>(m), a));
        return _mm512_or_si512(_mm512_slli_epi32(_mm512_cvtepu8_epi32(bytes), 24),
                               _mm512_set1_epi32(static_cast<int32_t>(colour)));
    }
    [[gnu::target("avx512f,avx512bw")]] __m512i FirstPart16(std::size_t i, __mmask16 m) const { return WidenPart16(first + i, m); }
    [[gnu::target("avx512f,avx512bw")]] __m512i SecondPart16(std::size_t i, __mmask16 m) const {
        return WidenPart16(second + i, m);
    }
};

// A text blended over the band pixels before they go over the picture under them (null text:
// none): its pixels at global alpha `alpha` in the arithmetic variant `sse2`.
struct TextOver {
    const uint32_t* text = nullptr;
    uint32_t alpha = 0;
    bool sse2 = false;
};

// The eights of a lit run; returns the pixels done (the rest are fewer than eight).
template <class Lights>
[[gnu::target("avx2")]] std::size_t LitEightsOf(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                               const Lights lights, std::size_t count, uint32_t light, uint32_t g,
                                               bool sse2, const TextOver text = {}) {
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i lightPlus1 = _mm256_set1_epi32(static_cast<int32_t>(light + 1u));
    const __m256i gPlus1 = _mm256_set1_epi32(static_cast<int32_t>(g + 1u));
    const __m256i textPlus1 = _mm256_set1_epi32(static_cast<int32_t>(text.alpha + 1u));
    const bool lit = lights.Lit();
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        if (i % 16 == 0) {
            Ahead(picture, i, count);
            Ahead(under, i, count);
            if (lit) lights.Ahead(i, count);
        }
        __m256i b = picture ? Load8(picture + i) : _mm256_setzero_si256();
        if (lit) {
            // A layer clear over the eight pixels leaves them as they are.
            const __m256i t1 = lights.First8(i), t2 = lights.Second8(i);
            if (!_mm256_testz_si256(t1, alphaByte)) b = LayerOver8(t1, b, lightPlus1);
            if (!_mm256_testz_si256(t2, alphaByte)) b = LayerOver8(t2, b, lightPlus1);
        }
        if (text.text) b = Over8(Load8(text.text + i), b, textPlus1, text.alpha, text.sse2);
        const __m256i r = Over8(b, Load8(under + i), gPlus1, g, sse2);
        std::memcpy(out + i, &r, 32);
    }
    return i;
}

[[gnu::target("avx2")]] std::size_t LitEights(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                             const uint32_t* first, const uint32_t* second, std::size_t count,
                                             uint32_t light, uint32_t g, bool sse2) {
    return LitEightsOf(out, under, picture, PixelLights{first, second}, count, light, g, sse2);
}

// The eights of an added run, as LitEights.
[[gnu::target("avx2")]] std::size_t AddedEights(uint32_t* out, const uint32_t* under, const uint32_t* image,
                                               const uint32_t* layer, std::size_t count, uint32_t g, bool sse2) {
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m256i gPlus1 = _mm256_set1_epi32(static_cast<int32_t>(g + 1u));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        if (i % 16 == 0) {
            Ahead(image, i, count);
            Ahead(layer, i, count);
            Ahead(under, i, count);
        }
        const __m256i m = Load8(image + i);
        // AddLayerRunFrom's step: the saturating sum blended by its own alpha over the image.
        const __m256i c = _mm256_adds_epu8(m, Load8(layer + i));
        const __m256i b = _mm256_testc_si256(c, alphaByte)
                              ? OpaqueBlend8(c, m, sse2)
                              : (sse2 ? BlendLanes8(c, m, _mm256_srli_epi32(c, 24)) : PlainBlend8(c, m, _mm256_srli_epi32(c, 24)));
        const __m256i r = Over8(b, Load8(under + i), gPlus1, g, sse2);
        std::memcpy(out + i, &r, 32);
    }
    return i;
}

// ---- sixteen pixels at once ----
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
#define VX_BAND_AVX512 gnu::target("avx512f,avx512bw")

// The band pixels b at global alpha g over d, as BlendLayerRunFrom's sixteen-pixel step.
[[VX_BAND_AVX512]] inline __m512i Over16(__m512i b, __m512i d, __m512i gPlus1, uint32_t g, bool sse2) {
    const __m512i alphaByte = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
    if (!_mm512_test_epi32_mask(b, alphaByte)) return d;  // a clear group leaves the pixels under it
    if (g == 255u && _mm512_cmpeq_epi32_mask(_mm512_and_si512(b, alphaByte), alphaByte) == 0xFFFF)
        return OpaqueBlend16(b, d, sse2);
    const __m512i a = Weight16(b, gPlus1);
    return sse2 ? BlendLanes16(b, d, a) : PlainBlend16(b, d, a);
}

// The two light layers over the band pixels b, sixteen pixels, with the words of blending
// first and then second over b by the alpha-layer rule (LayerOver16 twice), in fewer steps:
// b's colour bytes stay split into their 16-bit lanes from one layer to the next; a layer's
// weight is worked out in both lanes of each pixel at once; the colour bytes need no choice
// where the weight is 0 (the plain blend at weight 0 gives the byte under it); and the alpha
// byte, the larger of the two where the weight is not 0, is put in once at the end. A layer
// whose pixels are all clear (lit false) is left out.
[[VX_BAND_AVX512]] inline __m512i LaneBlend16(__m512i t16, __m512i d16, __m512i k) {
    // Every byte (t (a + 1) + d (256 - a)) >> 8 as 257 d + (t - d)(a + 1), which stays within
    // 16 bits.
    return _mm512_srli_epi16(
        _mm512_add_epi16(_mm512_add_epi16(_mm512_slli_epi16(d16, 8), d16), _mm512_mullo_epi16(_mm512_sub_epi16(t16, d16), k)), 8);
}

[[VX_BAND_AVX512]] inline void LayerOverLanes16(__m512i t, __m512i lightPlus1, __m512i& even, __m512i& odd, __m512i& alpha) {
    const __m512i low = _mm512_set1_epi16(0x00FF);
    const __m512i alphaByte = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
    // Each pixel's alpha byte into the low byte of both its 16-bit lanes, weighed by the light.
    const __m512i spread = _mm512_set4_epi32(static_cast<int32_t>(0x800F800Fu), static_cast<int32_t>(0x800B800Bu),
                                             static_cast<int32_t>(0x80078007u), static_cast<int32_t>(0x80038003u));
    const __m512i a = _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_shuffle_epi8(t, spread), lightPlus1), 8);
    const __m512i k = _mm512_add_epi16(a, _mm512_set1_epi16(1));
    even = LaneBlend16(_mm512_and_si512(t, low), even, k);
    odd = LaneBlend16(_mm512_srli_epi16(t, 8), odd, k);
    alpha = _mm512_mask_max_epu32(alpha, _mm512_test_epi32_mask(a, a), alpha, _mm512_and_si512(t, alphaByte));
}

// The two light layers over the band pixels b, sixteen pixels, with the words of blending
// first and then second over b by the alpha-layer rule (LayerOver16 twice), in fewer steps:
// b's colour bytes stay split into their 16-bit lanes from one layer to the next; a layer's
// weight is worked out in both lanes of each pixel at once; the colour bytes need no choice
// where the weight is 0 (the plain blend at weight 0 gives the byte under it); and the alpha
// byte, the larger of the two where the weight is not 0, is put in once at the end. A layer
// whose pixels are all clear (lit false) is left out.
[[VX_BAND_AVX512]] inline __m512i TwoLayersOver16(__m512i first, bool litFirst, __m512i second, bool litSecond, __m512i b,
                                                  __m512i lightPlus1) {
    const __m512i low = _mm512_set1_epi16(0x00FF);
    __m512i even = _mm512_and_si512(b, low), odd = _mm512_srli_epi16(b, 8);
    __m512i alpha = _mm512_and_si512(b, _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u)));
    if (litFirst) LayerOverLanes16(first, lightPlus1, even, odd, alpha);
    if (litSecond) LayerOverLanes16(second, lightPlus1, even, odd, alpha);
    const __m512i colour = _mm512_or_si512(even, _mm512_slli_epi16(odd, 8));
    return _mm512_mask_blend_epi8(0x8888888888888888ull, colour, alpha);
}

// The two light layers over the band pixels b, sixteen pixels (a layer clear over all of them
// leaves them as they are).
[[VX_BAND_AVX512]] inline __m512i LitOver16(__m512i b, __m512i t1, __m512i t2, __m512i lightPlus1) {
    const __m512i alphaByte = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const bool lit1 = _mm512_test_epi32_mask(t1, alphaByte) != 0, lit2 = _mm512_test_epi32_mask(t2, alphaByte) != 0;
    return lit1 || lit2 ? TwoLayersOver16(t1, lit1, t2, lit2, b, lightPlus1) : b;
}

template <class Lights>
[[VX_BAND_AVX512]] std::size_t LitSixteensOf(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                             const Lights lights, std::size_t count, uint32_t light, uint32_t g,
                                             bool sse2, const TextOver text = {}) {
    const __m512i lightPlus1 = _mm512_set1_epi16(static_cast<int16_t>(light + 1u));
    const __m512i gPlus1 = _mm512_set1_epi32(static_cast<int32_t>(g + 1u));
    const __m512i textPlus1 = _mm512_set1_epi32(static_cast<int32_t>(text.alpha + 1u));
    const bool lit = lights.Lit();
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        Ahead(picture, i, count);
        Ahead(under, i, count);
        const __m512i b = picture ? _mm512_loadu_si512(picture + i) : _mm512_setzero_si512();
        if (lit) lights.Ahead(i, count);
        __m512i made = lit ? LitOver16(b, lights.First16(i), lights.Second16(i), lightPlus1) : b;
        if (text.text) made = Over16(_mm512_loadu_si512(text.text + i), made, textPlus1, text.alpha, text.sse2);
        _mm512_storeu_si512(out + i, Over16(made, _mm512_loadu_si512(under + i), gPlus1, g, sse2));
    }
    // The last pixels (fewer than sixteen) the same way, the lanes past them neither read nor
    // written.
    if (i < count) {
        const auto m = static_cast<__mmask16>((1u << (count - i)) - 1u);
        const __m512i b = picture ? _mm512_maskz_loadu_epi32(m, picture + i) : _mm512_setzero_si512();
        __m512i made = lit ? LitOver16(b, lights.FirstPart16(i, m), lights.SecondPart16(i, m), lightPlus1) : b;
        if (text.text) made = Over16(_mm512_maskz_loadu_epi32(m, text.text + i), made, textPlus1, text.alpha, text.sse2);
        _mm512_mask_storeu_epi32(out + i, m, Over16(made, _mm512_maskz_loadu_epi32(m, under + i), gPlus1, g, sse2));
        i = count;
    }
    return i;
}

[[VX_BAND_AVX512]] std::size_t LitSixteens(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                           const uint32_t* first, const uint32_t* second, std::size_t count,
                                           uint32_t light, uint32_t g, bool sse2) {
    return LitSixteensOf(out, under, picture, PixelLights{first, second}, count, light, g, sse2);
}

[[VX_BAND_AVX512]] std::size_t AddedSixteens(uint32_t* out, const uint32_t* under, const uint32_t* image,
                                             const uint32_t* layer, std::size_t count, uint32_t g, bool sse2) {
    const __m512i alphaByte = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m512i gPlus1 = _mm512_set1_epi32(static_cast<int32_t>(g + 1u));
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        Ahead(image, i, count);
        Ahead(layer, i, count);
        Ahead(under, i, count);
        const __m512i m = _mm512_loadu_si512(image + i);
        const __m512i c = _mm512_adds_epu8(m, _mm512_loadu_si512(layer + i));
        __m512i b;
        if (_mm512_cmpeq_epi32_mask(_mm512_and_si512(c, alphaByte), alphaByte) == 0xFFFF) {
            b = OpaqueBlend16(c, m, sse2);
        } else {
            const __m512i a = _mm512_srli_epi32(c, 24);
            b = sse2 ? BlendLanes16(c, m, a) : PlainBlend16(c, m, a);
        }
        _mm512_storeu_si512(out + i, Over16(b, _mm512_loadu_si512(under + i), gPlus1, g, sse2));
    }
    return i;
}
#pragma GCC diagnostic pop

inline uint32_t Clamp255(uint32_t v) { return v > 255u ? 255u : v; }
inline const uint32_t* Past(const uint32_t* p, std::size_t i) { return p ? p + i : nullptr; }
inline const uint8_t* Past(const uint8_t* p, std::size_t i) { return p ? p + i : nullptr; }

}  // namespace

bool LitBandRunOverFromAlphaAvx512(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                   const uint8_t* firstAlpha, const uint8_t* secondAlpha, uint32_t colour,
                                   std::size_t count, uint32_t light, uint32_t g, bool sse2) {
    if (!HasAvx512Bw()) return false;
    light = Clamp255(light);
    g = Clamp255(g);
    const AlphaLights lights{firstAlpha, secondAlpha, colour & 0x00FFFFFFu};
    std::size_t i = LitSixteensOf(out, under, picture, lights, count, light, g, sse2);
    const AlphaLights rest{Past(firstAlpha, i), Past(secondAlpha, i), lights.colour};
    i += LitEightsOf(out + i, under + i, Past(picture, i), rest, count - i, light, g, sse2);
    LitBandRunOverFromAlphaPlain(out + i, under + i, Past(picture, i), Past(firstAlpha, i), Past(secondAlpha, i), colour,
                                 count - i, light, g, sse2);
    return true;
}

bool LitBandRunOverFromAlphaAvx2(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                 const uint8_t* firstAlpha, const uint8_t* secondAlpha, uint32_t colour,
                                 std::size_t count, uint32_t light, uint32_t g, bool sse2) {
    if (!HasAvx2()) return false;
    light = Clamp255(light);
    g = Clamp255(g);
    const AlphaLights lights{firstAlpha, secondAlpha, colour & 0x00FFFFFFu};
    const std::size_t i = LitEightsOf(out, under, picture, lights, count, light, g, sse2);
    LitBandRunOverFromAlphaPlain(out + i, under + i, Past(picture, i), Past(firstAlpha, i), Past(secondAlpha, i), colour,
                                 count - i, light, g, sse2);
    return true;
}

bool LitTextBandRunOverFromAlphaAvx512(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                       const uint8_t* firstAlpha, const uint8_t* secondAlpha, uint32_t colour,
                                       const uint32_t* text, uint32_t textAlpha, bool textSse2, std::size_t count,
                                       uint32_t light, uint32_t g, bool sse2) {
    if (!HasAvx512Bw()) return false;
    const AlphaLights lights{firstAlpha, secondAlpha, colour & 0x00FFFFFFu};
    const TextOver over{text, Clamp255(textAlpha), textSse2};
    LitSixteensOf(out, under, picture, lights, count, Clamp255(light), Clamp255(g), sse2, over);
    return true;
}

bool LitTextBandRunOverFromAlphaAvx2(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                     const uint8_t* firstAlpha, const uint8_t* secondAlpha, uint32_t colour,
                                     const uint32_t* text, uint32_t textAlpha, bool textSse2, std::size_t count,
                                     uint32_t light, uint32_t g, bool sse2) {
    if (!HasAvx2()) return false;
    const AlphaLights lights{firstAlpha, secondAlpha, colour & 0x00FFFFFFu};
    const TextOver over{text, Clamp255(textAlpha), textSse2};
    const std::size_t i = LitEightsOf(out, under, picture, lights, count, Clamp255(light), Clamp255(g), sse2, over);
    LitTextBandRunOverFromAlphaPlain(out + i, under + i, Past(picture, i), Past(firstAlpha, i), Past(secondAlpha, i),
                                     colour, Past(text, i), textAlpha, textSse2, count - i, light, g, sse2);
    return true;
}

bool LitBandRunOverAvx512(uint32_t* out, const uint32_t* under, const uint32_t* picture, const uint32_t* first,
                          const uint32_t* second, std::size_t count, uint32_t light, uint32_t g, bool sse2) {
    if (!HasAvx512Bw()) return false;
    light = Clamp255(light);
    g = Clamp255(g);
    std::size_t i = LitSixteens(out, under, picture, first, second, count, light, g, sse2);
    i += LitEights(out + i, under + i, Past(picture, i), Past(first, i), Past(second, i), count - i, light, g, sse2);
    LitBandRunOverPlain(out + i, under + i, Past(picture, i), Past(first, i), Past(second, i), count - i, light, g, sse2);
    return true;
}

bool LitBandRunOverAvx2(uint32_t* out, const uint32_t* under, const uint32_t* picture, const uint32_t* first,
                        const uint32_t* second, std::size_t count, uint32_t light, uint32_t g, bool sse2) {
    if (!HasAvx2()) return false;
    light = Clamp255(light);
    g = Clamp255(g);
    const std::size_t i = LitEights(out, under, picture, first, second, count, light, g, sse2);
    LitBandRunOverPlain(out + i, under + i, Past(picture, i), Past(first, i), Past(second, i), count - i, light, g, sse2);
    return true;
}

bool AddedBandRunOverAvx512(uint32_t* out, const uint32_t* under, const uint32_t* image, const uint32_t* layer,
                            std::size_t count, uint32_t g, bool sse2) {
    if (!HasAvx512Bw()) return false;
    g = Clamp255(g);
    std::size_t i = AddedSixteens(out, under, image, layer, count, g, sse2);
    i += AddedEights(out + i, under + i, image + i, layer + i, count - i, g, sse2);
    AddedBandRunOverPlain(out + i, under + i, image + i, layer + i, count - i, g, sse2);
    return true;
}

bool AddedBandRunOverAvx2(uint32_t* out, const uint32_t* under, const uint32_t* image, const uint32_t* layer,
                          std::size_t count, uint32_t g, bool sse2) {
    if (!HasAvx2()) return false;
    g = Clamp255(g);
    const std::size_t i = AddedEights(out, under, image, layer, count, g, sse2);
    AddedBandRunOverPlain(out + i, under + i, image + i, layer + i, count - i, g, sse2);
    return true;
}

#else

bool LitBandRunOverFromAlphaAvx512(uint32_t*, const uint32_t*, const uint32_t*, const uint8_t*, const uint8_t*, uint32_t,
                                   std::size_t, uint32_t, uint32_t, bool) {
    return false;
}
bool LitBandRunOverFromAlphaAvx2(uint32_t*, const uint32_t*, const uint32_t*, const uint8_t*, const uint8_t*, uint32_t,
                                 std::size_t, uint32_t, uint32_t, bool) {
    return false;
}
bool LitTextBandRunOverFromAlphaAvx512(uint32_t*, const uint32_t*, const uint32_t*, const uint8_t*, const uint8_t*,
                                       uint32_t, const uint32_t*, uint32_t, bool, std::size_t, uint32_t, uint32_t, bool) {
    return false;
}
bool LitTextBandRunOverFromAlphaAvx2(uint32_t*, const uint32_t*, const uint32_t*, const uint8_t*, const uint8_t*,
                                     uint32_t, const uint32_t*, uint32_t, bool, std::size_t, uint32_t, uint32_t, bool) {
    return false;
}
bool LitBandRunOverAvx512(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, std::size_t,
                          uint32_t, uint32_t, bool) {
    return false;
}
bool LitBandRunOverAvx2(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, std::size_t,
                        uint32_t, uint32_t, bool) {
    return false;
}
bool AddedBandRunOverAvx512(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, std::size_t, uint32_t, bool) {
    return false;
}
bool AddedBandRunOverAvx2(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, std::size_t, uint32_t, bool) {
    return false;
}

#endif

void LitBandRunOver(uint32_t* out, const uint32_t* under, const uint32_t* picture, const uint32_t* first,
                    const uint32_t* second, std::size_t count, uint32_t light, uint32_t g, bool sse2) {
    if (!LitBandRunOverAvx512(out, under, picture, first, second, count, light, g, sse2) &&
        !LitBandRunOverAvx2(out, under, picture, first, second, count, light, g, sse2))
        LitBandRunOverPlain(out, under, picture, first, second, count, light, g, sse2);
}

void LitBandRunOverFromAlpha(uint32_t* out, const uint32_t* under, const uint32_t* picture, const uint8_t* firstAlpha,
                             const uint8_t* secondAlpha, uint32_t colour, std::size_t count, uint32_t light, uint32_t g,
                             bool sse2) {
    if (!LitBandRunOverFromAlphaAvx512(out, under, picture, firstAlpha, secondAlpha, colour, count, light, g, sse2) &&
        !LitBandRunOverFromAlphaAvx2(out, under, picture, firstAlpha, secondAlpha, colour, count, light, g, sse2))
        LitBandRunOverFromAlphaPlain(out, under, picture, firstAlpha, secondAlpha, colour, count, light, g, sse2);
}

void LitTextBandRunOverFromAlpha(uint32_t* out, const uint32_t* under, const uint32_t* picture,
                                 const uint8_t* firstAlpha, const uint8_t* secondAlpha, uint32_t colour,
                                 const uint32_t* text, uint32_t textAlpha, bool textSse2, std::size_t count,
                                 uint32_t light, uint32_t g, bool sse2) {
    if (!LitTextBandRunOverFromAlphaAvx512(out, under, picture, firstAlpha, secondAlpha, colour, text, textAlpha, textSse2,
                                           count, light, g, sse2) &&
        !LitTextBandRunOverFromAlphaAvx2(out, under, picture, firstAlpha, secondAlpha, colour, text, textAlpha, textSse2,
                                         count, light, g, sse2))
        LitTextBandRunOverFromAlphaPlain(out, under, picture, firstAlpha, secondAlpha, colour, text, textAlpha, textSse2,
                                         count, light, g, sse2);
}

void AddedBandRunOver(uint32_t* out, const uint32_t* under, const uint32_t* image, const uint32_t* layer,
                      std::size_t count, uint32_t g, bool sse2) {
    if (!AddedBandRunOverAvx512(out, under, image, layer, count, g, sse2) &&
        !AddedBandRunOverAvx2(out, under, image, layer, count, g, sse2))
        AddedBandRunOverPlain(out, under, image, layer, count, g, sse2);
}

}  // namespace kernels
