#include "graphics/kernels/LayerRows.h"

#include <algorithm>
#include <cstring>

#include "graphics/kernels/LayerBlend.h"
#include "graphics/kernels/RowPrefetch.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include "graphics/kernels/Avx2Lanes.h"

namespace kernels {
namespace {

// Eight pixels of the layer over the pixels under them: a group whose alpha bytes are all 0
// leaves them; elsewhere the weight is the alpha scaled as (alpha (g + 1)) >> 8 (below 65536,
// so the low 16-bit lane of each pixel holds the product) and every byte (t a + d (256 - a)) >> 8.
[[gnu::target("avx2")]] inline __m256i Over8(__m256i t, __m256i d, __m256i alphaPlus1) {
    if (_mm256_testz_si256(t, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)))) return d;
    const __m256i a = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_srli_epi32(t, 24), alphaPlus1), 8);
    return BlendLanes8(t, d, a);
}

[[gnu::target("avx2")]] inline __m256i Load8(const uint32_t* p) {
    __m256i v;
    std::memcpy(&v, p, 32);
    return v;
}

[[gnu::target("avx2")]] void RowsAvx2(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                      std::ptrdiff_t underPitch, const uint32_t* layer, std::ptrdiff_t layerPitch,
                                      std::size_t count, int64_t rows, uint32_t g) {
    const __m256i alphaPlus1 = _mm256_set1_epi32(static_cast<int32_t>(g + 1u));
    const std::size_t whole = count & ~std::size_t{7};
    const bool rest = whole != count;
    for (int64_t j = 0; j < rows; ++j, out += outPitch, under += underPitch, layer += layerPitch) {
        PrefetchRowAhead(layer, layerPitch, j, rows, count);
        PrefetchRowAhead(under, underPitch, j, rows, count);
        // The last eight first, from the words before the row is touched; stored last.
        __m256i last = _mm256_setzero_si256();
        if (rest) last = Over8(Load8(layer + count - 8), Load8(under + count - 8), alphaPlus1);
        for (std::size_t i = 0; i < whole; i += 8) {
            const __m256i r = Over8(Load8(layer + i), Load8(under + i), alphaPlus1);
            std::memcpy(out + i, &r, 32);
        }
        if (rest) std::memcpy(out + count - 8, &last, 32);
    }
}

#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
// The weights of sixteen layer pixels in both 16-bit halves of each pixel's lane, as the blend
// takes them: the alpha byte picked into both halves at once, scaled by g + 1 as
// (alpha (g + 1)) >> 8 (below 65536, so each half holds its product), which at g 255 (Full) is
// the alpha itself.
template <bool Full>
[[gnu::target("avx512f,avx512bw")]] inline __m512i PairWeights16(__m512i t, __m512i gPlus1) {
    const __m512i pick = _mm512_set4_epi32(static_cast<int32_t>(0x800F800Fu), static_cast<int32_t>(0x800B800Bu),
                                           static_cast<int32_t>(0x80078007u), static_cast<int32_t>(0x80038003u));
    const __m512i alpha = _mm512_shuffle_epi8(t, pick);
    if constexpr (Full) return alpha;
    return _mm512_srli_epi16(_mm512_mullo_epi16(alpha, gPlus1), 8);
}

// BlendLanes16 with the weight already in both halves of each lane (PairWeights16).
[[gnu::target("avx512f,avx512bw")]] inline __m512i BlendPairs16(__m512i s, __m512i d, __m512i a) {
    asm("" : "+v"(d));
    const __m512i low = _mm512_set1_epi16(0x00FF);
    const __m512i evenDiff = _mm512_sub_epi16(_mm512_and_si512(s, low), _mm512_and_si512(d, low));
    const __m512i oddDiff = _mm512_sub_epi16(_mm512_srli_epi16(s, 8), _mm512_srli_epi16(d, 8));
    const __m512i even = _mm512_srli_epi16(_mm512_add_epi16(_mm512_slli_epi16(d, 8), _mm512_mullo_epi16(evenDiff, a)), 8);
    const __m512i odd = _mm512_andnot_si512(low, _mm512_add_epi16(_mm512_andnot_si512(low, d), _mm512_mullo_epi16(oddDiff, a)));
    return _mm512_or_si512(even, odd);
}

// Sixteen layer pixels t (the lanes of `lanes`) over those under them into out: a step whose
// alpha bytes are all 0 leaves the pixels under it, and in place (InPlace: out is under) stores
// nothing. gPlus1 holds g + 1 in every 16-bit half (Full: g is 255).
template <bool InPlace, bool Full>
[[gnu::target("avx512f,avx512bw")]] inline void Step16Of(uint32_t* out, const uint32_t* under, __m512i t, __mmask16 lanes,
                                                         __m512i gPlus1) {
    if (_mm512_test_epi32_mask(t, _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u))) == 0) {
        if constexpr (!InPlace) _mm512_mask_storeu_epi32(out, lanes, _mm512_maskz_loadu_epi32(lanes, under));
        return;
    }
    _mm512_mask_storeu_epi32(out, lanes, BlendPairs16(t, _mm512_maskz_loadu_epi32(lanes, under), PairWeights16<Full>(t, gPlus1)));
}

// The same with the layer's sixteen words read from `layer`.
template <bool InPlace, bool Full>
[[gnu::target("avx512f,avx512bw")]] inline void Step16(uint32_t* out, const uint32_t* under, const uint32_t* layer,
                                                       __mmask16 lanes, __m512i gPlus1) {
    Step16Of<InPlace, Full>(out, under, _mm512_maskz_loadu_epi32(lanes, layer), lanes, gPlus1);
}

// The layers a span walk reads: rows of words, or rows of alpha bytes of one colour, each the
// sixteen words from column i on (only the lanes of `lanes` read; the others no pixel's).
struct WordRows {
    const uint32_t* row;
    std::ptrdiff_t pitch;
    [[gnu::target("avx512f,avx512bw")]] __m512i Load(int64_t i, __mmask16 lanes) const {
        return _mm512_maskz_loadu_epi32(lanes, row + i);
    }
    void Prefetch(int64_t ahead, int64_t lo, int64_t hi) const {
        PrefetchRowWords(row + ahead * pitch + lo, static_cast<std::size_t>(hi - lo));
    }
    void Next() { row += pitch; }
};
// Each pixel the colour's red, green and blue under its own alpha byte: the word a picture of
// that one colour holds there.
struct AlphaRows {
    const uint8_t* row;
    std::ptrdiff_t pitch;
    uint32_t rgb;
    [[gnu::target("avx512f,avx512bw")]] __m512i Load(int64_t i, __mmask16 lanes) const {
        const __m128i bytes = _mm512_castsi512_si128(_mm512_maskz_loadu_epi8(static_cast<__mmask64>(lanes), row + i));
        const __m512i alpha = _mm512_cvtepu8_epi32(bytes);
        return _mm512_or_si512(_mm512_slli_epi32(alpha, 24), _mm512_set1_epi32(static_cast<int32_t>(rgb)));
    }
    void Prefetch(int64_t ahead, int64_t lo, int64_t hi) const {
        const auto* at = row + ahead * pitch;
        const auto first = reinterpret_cast<std::uintptr_t>(at + lo) & ~std::uintptr_t{kCacheLineBytes - 1};
        for (auto line = first; line < reinterpret_cast<std::uintptr_t>(at + hi); line += kCacheLineBytes)
            __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 3);
    }
    void Next() { row += pitch; }
};

template <bool InPlace, bool Full>
[[gnu::target("avx512f,avx512bw")]] void RowsAvx512Of(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                                        std::ptrdiff_t underPitch, const uint32_t* layer,
                                                        std::ptrdiff_t layerPitch, std::size_t count, int64_t rows,
                                                        uint32_t g) {
    const __m512i gPlus1 = _mm512_set1_epi16(static_cast<int16_t>(g + 1u));
    const std::size_t whole = count & ~std::size_t{15};
    // The lanes of the last, partial step: only they are read and written.
    const __mmask16 tail = static_cast<__mmask16>((1u << (count - whole)) - 1u);
    for (int64_t j = 0; j < rows; ++j, out += outPitch, under += underPitch, layer += layerPitch) {
        PrefetchRowAhead(layer, layerPitch, j, rows, count);
        PrefetchRowAhead(under, underPitch, j, rows, count);
        for (std::size_t i = 0; i < whole; i += 16) Step16<InPlace, Full>(out + i, under + i, layer + i, 0xFFFF, gPlus1);
        if (tail) Step16<InPlace, Full>(out + whole, under + whole, layer + whole, tail, gPlus1);
    }
}

template <bool InPlace>
[[gnu::target("avx512f,avx512bw")]] void RowsAvx512As(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                                        std::ptrdiff_t underPitch, const uint32_t* layer,
                                                        std::ptrdiff_t layerPitch, std::size_t count, int64_t rows,
                                                        uint32_t g) {
    if (g == 255) RowsAvx512Of<InPlace, true>(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g);
    else RowsAvx512Of<InPlace, false>(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g);
}

[[gnu::target("avx512f,avx512bw")]] void RowsAvx512(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                                      std::ptrdiff_t underPitch, const uint32_t* layer,
                                                      std::ptrdiff_t layerPitch, std::size_t count, int64_t rows,
                                                      uint32_t g) {
    if (out == under && outPitch == underPitch) RowsAvx512As<true>(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g);
    else RowsAvx512As<false>(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g);
}

// Row j of the layer blended only over columns lo to hi - 1 of the run (lo = begin[j] - first
// and hi = end[j] - first, both held to the run); the rest of the row takes the pixels under
// it, left alone in place.
template <bool InPlace, bool Full, class Layer>
[[gnu::target("avx512f,avx512bw")]] void SpansAvx512Of(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                                         std::ptrdiff_t underPitch, Layer layer, std::size_t count,
                                                         int64_t rows, uint32_t g, const int32_t* begin, const int32_t* end,
                                                         int32_t first) {
    const __m512i gPlus1 = _mm512_set1_epi16(static_cast<int16_t>(g + 1u));
    const auto n = static_cast<int64_t>(count);
    const auto span = [&](int64_t j, int64_t& lo, int64_t& hi) {
        lo = std::clamp<int64_t>(int64_t{begin[j]} - first, 0, n);
        hi = std::clamp<int64_t>(int64_t{end[j]} - first, lo, n);
    };
    for (int64_t j = 0; j < rows; ++j, out += outPitch, under += underPitch, layer.Next()) {
        int64_t lo = 0, hi = 0;
        if (j + kRowsAhead < rows) {
            span(j + kRowsAhead, lo, hi);
            if (hi > lo) layer.Prefetch(kRowsAhead, lo, hi);
            if (hi > lo) PrefetchRowWords(under + kRowsAhead * underPitch + lo, static_cast<std::size_t>(hi - lo));
        }
        span(j, lo, hi);
        if constexpr (!InPlace) {
            std::memcpy(out, under, static_cast<std::size_t>(lo) * sizeof(uint32_t));
            std::memcpy(out + hi, under + hi, static_cast<std::size_t>(n - hi) * sizeof(uint32_t));
        }
        int64_t i = lo;
        for (; i + 16 <= hi; i += 16) Step16Of<InPlace, Full>(out + i, under + i, layer.Load(i, 0xFFFF), 0xFFFF, gPlus1);
        if (i < hi) {
            const auto lanes = static_cast<__mmask16>((1u << (hi - i)) - 1u);
            Step16Of<InPlace, Full>(out + i, under + i, layer.Load(i, lanes), lanes, gPlus1);
        }
    }
}

// SpansAvx512Of in its four forms (in place or apart, at full global alpha or not).
template <class Layer>
[[gnu::target("avx512f,avx512bw")]] void SpansAvx512(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                                       std::ptrdiff_t underPitch, Layer layer, std::size_t count,
                                                       int64_t rows, uint32_t g, const int32_t* begin, const int32_t* end,
                                                       int32_t first) {
    const bool inPlace = out == under && outPitch == underPitch;
    if (inPlace && g == 255)
        SpansAvx512Of<true, true>(out, outPitch, under, underPitch, layer, count, rows, g, begin, end, first);
    else if (inPlace)
        SpansAvx512Of<true, false>(out, outPitch, under, underPitch, layer, count, rows, g, begin, end, first);
    else if (g == 255)
        SpansAvx512Of<false, true>(out, outPitch, under, underPitch, layer, count, rows, g, begin, end, first);
    else
        SpansAvx512Of<false, false>(out, outPitch, under, underPitch, layer, count, rows, g, begin, end, first);
}

// Every pixel of layer row j the word words[j]: its weight a worked out once a row, a row that
// weighs nothing left as it lies under (copied where out is apart). Every byte of the blend,
// (d << 8) + (s - d) a, is d (256 - a) + s a, below 65536 in its 16-bit lane: with s and a the
// row's own, s a is worked out once a row and each pixel takes one product a byte pair
// (BlendWord16: keep holds 256 - a, evenSa and oddSa the products of bytes 0 and 2, 1 and 3).
[[gnu::target("avx512f,avx512bw")]] inline __m512i BlendWord16(__m512i d, __m512i keep, __m512i evenSa, __m512i oddSa) {
    const __m512i low = _mm512_set1_epi16(0x00FF);
    const __m512i even = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(d, low), keep), evenSa), 8);
    const __m512i odd = _mm512_andnot_si512(low, _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(d, 8), keep), oddSa));
    return _mm512_or_si512(even, odd);
}

template <bool InPlace>
[[gnu::target("avx512f,avx512bw")]] void WordsAvx512Of(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                                         std::ptrdiff_t underPitch, const uint32_t* words,
                                                         std::size_t count, int64_t rows, uint32_t g) {
    const std::size_t whole = count & ~std::size_t{15};
    const __mmask16 tail = static_cast<__mmask16>((1u << (count - whole)) - 1u);
    for (int64_t j = 0; j < rows; ++j, out += outPitch, under += underPitch) {
        PrefetchRowAhead(under, underPitch, j, rows, count);
        const uint32_t word = words[j];
        const uint32_t a = ((word >> 24) * (g + 1u)) >> 8;
        if (a == 0) {
            // Weighed 0 the blend gives the pixels under it.
            if constexpr (!InPlace) std::memcpy(out, under, count * sizeof(uint32_t));
            continue;
        }
        const __m512i keep = _mm512_set1_epi16(static_cast<int16_t>(256u - a));
        // s a for the even bytes (0 and 2) and the odd ones (1 and 3), each in its 16-bit lane.
        const auto product = [a](uint32_t b0, uint32_t b1) { return static_cast<int32_t>((b0 * a) | (b1 * a) << 16); };
        const __m512i evenSa = _mm512_set1_epi32(product(word & 0xFFu, (word >> 16) & 0xFFu));
        const __m512i oddSa = _mm512_set1_epi32(product((word >> 8) & 0xFFu, word >> 24));
        for (std::size_t i = 0; i < whole; i += 16)
            _mm512_storeu_si512(out + i, BlendWord16(_mm512_loadu_si512(under + i), keep, evenSa, oddSa));
        if (tail)
            _mm512_mask_storeu_epi32(out + whole, tail,
                                     BlendWord16(_mm512_maskz_loadu_epi32(tail, under + whole), keep, evenSa, oddSa));
    }
}
#pragma GCC diagnostic pop

}  // namespace

bool BlendLayerRowSpansFromAvx512(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                  std::ptrdiff_t underPitch, const uint32_t* layer, std::ptrdiff_t layerPitch,
                                  std::size_t count, int64_t rows, uint32_t g, bool sse2, const int32_t* begin,
                                  const int32_t* end, int32_t first) {
    if (!sse2 || count == 0 || !HasAvx512Bw()) return false;
    SpansAvx512(out, outPitch, under, underPitch, WordRows{layer, layerPitch}, count, rows, g > 255u ? 255u : g, begin, end,
                first);
    return true;
}

bool BlendLayerRowSpansOfColourFromAvx512(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                          std::ptrdiff_t underPitch, const uint8_t* alphas, std::ptrdiff_t alphaPitch,
                                          uint32_t colour, std::size_t count, int64_t rows, uint32_t g, bool sse2,
                                          const int32_t* begin, const int32_t* end, int32_t first) {
    if (!sse2 || count == 0 || !HasAvx512Bw()) return false;
    SpansAvx512(out, outPitch, under, underPitch, AlphaRows{alphas, alphaPitch, colour & 0x00FFFFFFu}, count, rows,
                g > 255u ? 255u : g, begin, end, first);
    return true;
}

bool BlendLayerRowWordsFromAvx512(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under,
                                  std::ptrdiff_t underPitch, const uint32_t* words, std::size_t count, int64_t rows,
                                  uint32_t g, bool sse2) {
    if (!sse2 || count == 0 || !HasAvx512Bw()) return false;
    g = g > 255u ? 255u : g;
    if (out == under && outPitch == underPitch) WordsAvx512Of<true>(out, outPitch, under, underPitch, words, count, rows, g);
    else WordsAvx512Of<false>(out, outPitch, under, underPitch, words, count, rows, g);
    return true;
}

bool BlendLayerRowsFromAvx2(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                            const uint32_t* layer, std::ptrdiff_t layerPitch, std::size_t count, int64_t rows,
                            uint32_t g, bool sse2) {
    if (!sse2 || count < 8 || !HasAvx2()) return false;
    RowsAvx2(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g > 255u ? 255u : g);
    return true;
}

bool BlendLayerRowsFromAvx512(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                              const uint32_t* layer, std::ptrdiff_t layerPitch, std::size_t count, int64_t rows,
                              uint32_t g, bool sse2) {
    if (!sse2 || count == 0 || !HasAvx512Bw()) return false;
    RowsAvx512(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g > 255u ? 255u : g);
    return true;
}

}  // namespace kernels
#else
namespace kernels {
bool BlendLayerRowsFromAvx2(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t,
                            std::size_t, int64_t, uint32_t, bool) {
    return false;
}
bool BlendLayerRowsFromAvx512(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, const uint32_t*,
                              std::ptrdiff_t, std::size_t, int64_t, uint32_t, bool) {
    return false;
}
bool BlendLayerRowSpansFromAvx512(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, const uint32_t*,
                                  std::ptrdiff_t, std::size_t, int64_t, uint32_t, bool, const int32_t*, const int32_t*,
                                  int32_t) {
    return false;
}
bool BlendLayerRowSpansOfColourFromAvx512(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, const uint8_t*,
                                          std::ptrdiff_t, uint32_t, std::size_t, int64_t, uint32_t, bool, const int32_t*,
                                          const int32_t*, int32_t) {
    return false;
}
bool BlendLayerRowWordsFromAvx512(uint32_t*, std::ptrdiff_t, const uint32_t*, std::ptrdiff_t, const uint32_t*,
                                  std::size_t, int64_t, uint32_t, bool) {
    return false;
}
}  // namespace kernels
#endif

namespace kernels {

void BlendLayerRowsFrom(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                        const uint32_t* layer, std::ptrdiff_t layerPitch, std::size_t count, int64_t rows, uint32_t g,
                        bool sse2) {
    if (rows <= 0 || count == 0) return;
    if (BlendLayerRowsFromAvx512(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g, sse2)) return;
    if (BlendLayerRowsFromAvx2(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g, sse2)) return;
    for (int64_t j = 0; j < rows; ++j, out += outPitch, under += underPitch, layer += layerPitch)
        BlendLayerRunFrom(out, under, layer, count, g, sse2);
}

void BlendLayerRowSpansFrom(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                            const uint32_t* layer, std::ptrdiff_t layerPitch, std::size_t count, int64_t rows, uint32_t g,
                            bool sse2, const int32_t* begin, const int32_t* end, int32_t first) {
    if (rows <= 0 || count == 0) return;
    if (BlendLayerRowSpansFromAvx512(out, outPitch, under, underPitch, layer, layerPitch, count, rows, g, sse2, begin, end,
                                     first))
        return;
    const auto n = static_cast<int64_t>(count);
    for (int64_t j = 0; j < rows; ++j, out += outPitch, under += underPitch, layer += layerPitch) {
        const int64_t lo = std::clamp<int64_t>(int64_t{begin[j]} - first, 0, n);
        const int64_t hi = std::clamp<int64_t>(int64_t{end[j]} - first, lo, n);
        if (out != under) {
            std::memcpy(out, under, static_cast<std::size_t>(lo) * sizeof(uint32_t));
            std::memcpy(out + hi, under + hi, static_cast<std::size_t>(n - hi) * sizeof(uint32_t));
        }
        if (hi > lo) BlendLayerRunFrom(out + lo, under + lo, layer + lo, static_cast<std::size_t>(hi - lo), g, sse2);
    }
}

void BlendLayerRowWordsFrom(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                            const uint32_t* words, std::size_t count, int64_t rows, uint32_t g, bool sse2) {
    if (rows <= 0 || count == 0) return;
    if (BlendLayerRowWordsFromAvx512(out, outPitch, under, underPitch, words, count, rows, g, sse2)) return;
    // The row's word laid out in a short run, blended a run at a time.
    constexpr std::size_t kRun = 64;
    uint32_t run[kRun];
    for (int64_t j = 0; j < rows; ++j, out += outPitch, under += underPitch) {
        std::fill_n(run, kRun, words[j]);
        for (std::size_t i = 0; i < count; i += kRun) BlendLayerRunFrom(out + i, under + i, run, std::min(kRun, count - i), g, sse2);
    }
}

}  // namespace kernels
