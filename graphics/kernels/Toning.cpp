#include "graphics/kernels/Toning.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "graphics/kernels/Avx2Lanes.h"
#include "graphics/kernels/Sse2Lanes.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace kernels {

#if defined(__SSE2__)

namespace {

// Four pixels, each 32-bit lane one pixel, split into 16-bit halves: blue/red (rb) and
// green/alpha (ga). The luminance is summed exactly in 32 bits with _mm_madd_epi16; green's
// weight 38469 does not fit a signed 16-bit lane, so it is taken as 38469 - 65536 and the
// 65536 * g comes back as + g after the shift (the shift is a floor, so the sum is the
// same). Adding ga itself gives the target's green/alpha halves [Y, alpha] at once: the
// shifted sum is Y - g >= -g, so no borrow reaches the alpha half. The blend then runs on the
// halves: t * (a + 1) + p * (256 - a) is at most 255 * 257, so the 16-bit products and their
// sum are exact, and an alpha blended with itself stays itself ((257 * A) >> 8 = A).
template <ToneKind Kind>
inline __m128i ToneFour(__m128i p, __m128i sw, __m128i dw) {
    const __m128i lowBytes = _mm_set1_epi32(0x00FF00FF);
    const __m128i rb = _mm_and_si128(p, lowBytes);
    const __m128i ga = _mm_and_si128(_mm_srli_epi32(p, 8), lowBytes);
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(rb, _mm_set1_epi32(19595 << 16 | 7471)),
                                      _mm_madd_epi16(ga, _mm_set1_epi32(0xFFFF & (38469 - 65536))));
    __m128i tga = _mm_add_epi32(_mm_srai_epi32(sum, 16), ga);
    // [Y, Y] in the blue/red halves.
    __m128i trb = _mm_shufflehi_epi16(_mm_shufflelo_epi16(tga, _MM_SHUFFLE(2, 2, 0, 0)), _MM_SHUFFLE(2, 2, 0, 0));
    if constexpr (Kind == ToneKind::Sepia) {
        trb = _mm_min_epi16(_mm_adds_epu16(trb, _mm_set1_epi32(20 << 16)), _mm_set1_epi16(255));
        trb = _mm_subs_epu16(trb, _mm_set1_epi32(41));
        tga = _mm_subs_epu16(tga, _mm_set1_epi32(2));
    }
    const __m128i orb =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(trb, sw), _mm_mullo_epi16(rb, dw)), 8);
    const __m128i oga =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(tga, sw), _mm_mullo_epi16(ga, dw)), 8);
    return _mm_or_si128(orb, _mm_slli_epi32(oga, 8));
}

template <ToneKind Kind>
void ToneRunSse2Of(uint32_t* pixels, std::size_t count, uint32_t a) {
    const __m128i sw = _mm_set1_epi16(static_cast<int16_t>(a + 1));
    const __m128i dw = _mm_set1_epi16(static_cast<int16_t>(256 - a));
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        StorePixels<4>(pixels + i, ToneFour<Kind>(LoadPixels<4>(pixels + i), sw, dw));
    }
    ToneRunPlain(pixels + i, count - i, static_cast<int>(a), Kind);
}

}  // namespace

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
namespace {

// Eight pixels with AVX2, the same words as ToneFour by a shorter road (every instruction
// below works within its 128-bit half). Green's weight is split in two that fit a signed
// 16-bit lane (19235 + 19234 = 38469), green being shuffled into both words of a pair, so
// the two multiply-adds sum the luminance's whole 24-bit product: Y is the sum's third
// byte and its fourth is zero. One byte shuffle then lays [Y, Y] in the blue/red halves;
// the green/alpha halves [Y, alpha] take the pixel's alpha word beside it. The warm grey's
// clamps are saturating byte steps on the halves' low bytes (each half is at most 255).
// The blend is ToneFour's; the green/alpha sums keep their high bytes in place, so a mask
// stands for the shift back.
template <ToneKind Kind>
[[gnu::target("avx2")]] inline __m256i ToneEight(__m256i p, __m256i sw, __m256i dw) {
    const __m256i greens = _mm256_setr_epi8(1, -128, 1, -128, 5, -128, 5, -128, 9, -128, 9, -128, 13, -128, 13, -128,
                                            1, -128, 1, -128, 5, -128, 5, -128, 9, -128, 9, -128, 13, -128, 13, -128);
    const __m256i lumas = _mm256_setr_epi8(2, -128, 2, -128, 6, -128, 6, -128, 10, -128, 10, -128, 14, -128, 14, -128,
                                           2, -128, 2, -128, 6, -128, 6, -128, 10, -128, 10, -128, 14, -128, 14, -128);
    const __m256i rb = _mm256_and_si256(p, _mm256_set1_epi32(0x00FF00FF));
    const __m256i ga = _mm256_srli_epi16(p, 8);
    const __m256i sum = _mm256_add_epi32(_mm256_madd_epi16(rb, _mm256_set1_epi32(19595 << 16 | 7471)),
                                         _mm256_madd_epi16(_mm256_shuffle_epi8(p, greens), _mm256_set1_epi32(19234 << 16 | 19235)));
    __m256i trb = _mm256_shuffle_epi8(sum, lumas);
    __m256i tga = _mm256_blend_epi16(trb, ga, 0xAA);
    if constexpr (Kind == ToneKind::Sepia) {
        trb = _mm256_adds_epu8(_mm256_subs_epu8(trb, _mm256_set1_epi32(41)), _mm256_set1_epi32(20 << 16));
        tga = _mm256_subs_epu8(tga, _mm256_set1_epi32(2));
    }
    const __m256i orb =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(trb, sw), _mm256_mullo_epi16(rb, dw)), 8);
    const __m256i oga = _mm256_and_si256(_mm256_add_epi16(_mm256_mullo_epi16(tga, sw), _mm256_mullo_epi16(ga, dw)),
                                         _mm256_set1_epi32(static_cast<int32_t>(0xFF00FF00u)));
    return _mm256_or_si256(orb, oga);
}

template <ToneKind Kind>
[[gnu::target("avx2")]] void ToneRunAvx2Of(uint32_t* pixels, std::size_t count, uint32_t a) {
    const __m256i sw = _mm256_set1_epi16(static_cast<int16_t>(a + 1));
    const __m256i dw = _mm256_set1_epi16(static_cast<int16_t>(256 - a));
    std::size_t i = 0;
#pragma GCC unroll 2
    for (; i + 8 <= count; i += 8) {
        __m256i v;
        std::memcpy(&v, pixels + i, 32);
        v = ToneEight<Kind>(v, sw, dw);
        std::memcpy(pixels + i, &v, 32);
    }
    ToneRunSse2Of<Kind>(pixels + i, count - i, a);
}

// ---- sixteen pixels at once ----
// A run that has left the core's caches (a frame drawn in between) comes back by the
// processor's own prefetch one line at a time; asking for the line of each sixteen pixels some
// 8 KB ahead keeps more of them on the way. Nothing past the run's last pixel is asked for.
constexpr std::size_t kPrefetchPixels = 2048;
[[gnu::always_inline]] inline void PrefetchAhead(const uint32_t* pixels, std::size_t i, std::size_t count) {
    if (i + kPrefetchPixels + 16 <= count)
        _mm_prefetch(reinterpret_cast<const char*>(pixels + i + kPrefetchPixels), _MM_HINT_T0);
}

// GCC 12 takes the undefined first operand of its AVX-512 shift and logic intrinsics for an
// uninitialised value.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"

// ToneEight's steps on four 128-bit quarters, so the same words: the word blend becomes a
// masked one, and the green/alpha sums' high bytes join the blue/red bytes in one logic step.
template <ToneKind Kind>
[[gnu::target("avx512f,avx512bw")]] inline __m512i ToneSixteen(__m512i p, __m512i sw, __m512i dw, __m512i greens,
                                                               __m512i lumas) {
    const __m512i rb = _mm512_and_si512(p, _mm512_set1_epi32(0x00FF00FF));
    const __m512i ga = _mm512_srli_epi16(p, 8);
    const __m512i sum = _mm512_add_epi32(_mm512_madd_epi16(rb, _mm512_set1_epi32(19595 << 16 | 7471)),
                                         _mm512_madd_epi16(_mm512_shuffle_epi8(p, greens), _mm512_set1_epi32(19234 << 16 | 19235)));
    __m512i trb = _mm512_shuffle_epi8(sum, lumas);
    __m512i tga = _mm512_mask_blend_epi16(0xAAAAAAAAu, trb, ga);
    if constexpr (Kind == ToneKind::Sepia) {
        trb = _mm512_adds_epu8(_mm512_subs_epu8(trb, _mm512_set1_epi32(41)), _mm512_set1_epi32(20 << 16));
        tga = _mm512_subs_epu8(tga, _mm512_set1_epi32(2));
    }
    const __m512i orb =
        _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(trb, sw), _mm512_mullo_epi16(rb, dw)), 8);
    const __m512i oga = _mm512_add_epi16(_mm512_mullo_epi16(tga, sw), _mm512_mullo_epi16(ga, dw));
    // orb | (oga & 0xFF00FF00)
    return _mm512_ternarylogic_epi32(orb, oga, _mm512_set1_epi32(static_cast<int32_t>(0xFF00FF00u)), 0xF8);
}

template <ToneKind Kind>
[[gnu::target("avx512f,avx512bw")]] void ToneRunAvx512Of(uint32_t* pixels, std::size_t count, uint32_t a) {
    const __m512i sw = _mm512_set1_epi16(static_cast<int16_t>(a + 1));
    const __m512i dw = _mm512_set1_epi16(static_cast<int16_t>(256 - a));
    const __m512i greens = _mm512_broadcast_i32x4(_mm_setr_epi8(1, -128, 1, -128, 5, -128, 5, -128, 9, -128, 9, -128, 13, -128, 13, -128));
    const __m512i lumas = _mm512_broadcast_i32x4(_mm_setr_epi8(2, -128, 2, -128, 6, -128, 6, -128, 10, -128, 10, -128, 14, -128, 14, -128));
    // The pixels up to a 64-byte boundary by eight at once, so that no load or store of
    // sixteen straddles two cache lines.
    std::size_t i = std::min(count, ((64 - (reinterpret_cast<std::uintptr_t>(pixels) & 63)) & 63) / 4);
    ToneRunAvx2Of<Kind>(pixels, i, a);
#pragma GCC unroll 2
    for (; i + 16 <= count; i += 16) {
        PrefetchAhead(pixels, i, count);
        _mm512_storeu_si512(pixels + i, ToneSixteen<Kind>(_mm512_loadu_si512(pixels + i), sw, dw, greens, lumas));
    }
    ToneRunAvx2Of<Kind>(pixels + i, count - i, a);
}

// ---- sixteen pixels at once by byte pairs ----
// The blend (t (a + 1) + c (256 - a)) >> 8 of a colour byte c towards its target byte t is
// c + ((t (a + 1) - c a) >> 8), the shift a floor: 256 c leaves the sum's low byte alone. For
// a below 127 both weights fit a signed byte, and t (a + 1) - c a lies within
// [-255 * 126, 255 * 127], so one multiply-add of unsigned byte pairs (t, c) by the signed
// pair (a + 1, -a) gives it exactly in a 16-bit lane, whose high byte is that floor modulo 256.
// The luminance's weights split into a high and a low byte each that fit a signed byte, green's
// taken as 38469 - 65536 (19595 = 77 * 256 - 117, 38469 - 65536 = -106 * 256 + 69,
// 7471 = 29 * 256 + 47): one byte dot product sums the high bytes' products onto the pixel's
// colour bytes (b + 256 g + 65536 r, the alpha byte masked off; blue's high weight is one less, as
// the pixel's own blue counts once more), and the sum moved up a byte takes the low bytes'
// products. That is the luminance's whole sum (below 2^24) plus 2^24 red: each 32-bit lane holds
// Y in its third byte and red in its fourth, so that the lane's upper half is already red's pair
// (Y, r). (The mask makes a fresh register for the first sum to land in: a copy of the pixels
// there would cost more.) One two-source byte permute lays blue's and green's pairs (Y, b) and
// (Y, g) from the sums and the pixels; the warm grey's clamps are one saturating step on each
// vector (blue and green only go down, red only up). The high bytes are picked back into pixel
// order by one more permute, which leaves the alpha byte zero, and added to the pixels (the alpha
// byte is kept).
inline bool HasAvx512Pairs() {
    static const bool has = [] {
        __builtin_cpu_init();
        return HasAvx512Bw() && __builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512vnni") != 0;
    }();
    return has;
}

constexpr uint32_t kPairAmountsBelow = 127;

// The permutes' byte indices: 0-63 a sum's bytes, 64-127 a pixel's (the gather: 0-63 the blue
// and green results', 64-127 the red ones').
struct TonePairTables {
    alignas(64) std::array<int8_t, 64> blueGreen{}, gather{};
};
constexpr TonePairTables kTonePairs = [] {
    TonePairTables t;
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    for (int j = 0; j < 16; ++j) {
        const auto luma = static_cast<int8_t>(4 * j + 2);
        t.blueGreen[at(4 * j)] = luma;
        t.blueGreen[at(4 * j + 1)] = static_cast<int8_t>(64 + 4 * j);
        t.blueGreen[at(4 * j + 2)] = luma;
        t.blueGreen[at(4 * j + 3)] = static_cast<int8_t>(64 + 4 * j + 1);
        t.gather[at(4 * j)] = static_cast<int8_t>(4 * j + 1);
        t.gather[at(4 * j + 1)] = static_cast<int8_t>(4 * j + 3);
        t.gather[at(4 * j + 2)] = static_cast<int8_t>(64 + 4 * j + 3);
        t.gather[at(4 * j + 3)] = 0;  // the alpha byte: zeroed by the mask
    }
    return t;
}();

struct TonePairConstants {
    __m512i high, low, weights, blueGreen, gather, colourBytes;
};

constexpr int32_t TonePairWeights(int blue, int green, int red) {
    return static_cast<int32_t>(static_cast<uint32_t>(blue & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
                                static_cast<uint32_t>(red & 0xFF) << 16);
}

// Sixteen pixels, start to end (the lead-out behind the pipelined groups below).
template <ToneKind Kind>
[[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vnni"), gnu::always_inline]] inline void TonePairBlock(
    uint32_t* pixels, const TonePairConstants& c) {
    const __m512i p = _mm512_loadu_si512(pixels);
    const __m512i h = _mm512_dpbusd_epi32(_mm512_and_si512(p, c.colourBytes), p, c.high);
    const __m512i s = _mm512_dpbusd_epi32(_mm512_slli_epi32(h, 8), p, c.low);
    __m512i red = s, blueGreen = _mm512_permutex2var_epi8(s, c.blueGreen, p);
    if constexpr (Kind == ToneKind::Sepia) {
        red = _mm512_adds_epu8(red, _mm512_set1_epi32(20 << 16));
        blueGreen = _mm512_subs_epu8(blueGreen, _mm512_set1_epi32(41 | 2 << 16));
    }
    const __m512i deltas = _mm512_maskz_permutex2var_epi8(0x7777777777777777ull, _mm512_maddubs_epi16(blueGreen, c.weights),
                                                          c.gather, _mm512_maddubs_epi16(red, c.weights));
    _mm512_storeu_si512(pixels, _mm512_add_epi8(p, deltas));
}

// The byte-pair steps as a pipeline of five stages over groups of three blocks of sixteen:
// each step runs the last stage (the add and the store) for the group four back, the fourth
// (the blue and green multiply-add and the gather) for the group three back, the third (the
// pair permute, the clamps and red's multiply-add) for the group two back, the second (the
// luminance's low bytes) for the group before and the first (the load and the high bytes) for
// its own group. Each stage's operands were made a step earlier, so that the processor meets
// the steps' work ready to run instead of waiting on one group's long chain; the third and
// last stages read their pixels again from memory rather than hold them.
constexpr int kTonePipeBlocks = 3;
constexpr std::size_t kTonePipePixels = 16 * kTonePipeBlocks;
struct TonePipe {
    __m512i pixels[kTonePipeBlocks], high[kTonePipeBlocks], sums[kTonePipeBlocks], blueGreen[kTonePipeBlocks],
        red[kTonePipeBlocks], deltas[kTonePipeBlocks];
};
enum : unsigned { kStageLoad = 1, kStageLow = 2, kStagePairs = 4, kStageGather = 8, kStageStore = 16 };

template <ToneKind Kind, unsigned Stages>
[[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vnni"), gnu::always_inline]] inline void TonePipeStep(
    TonePipe& t, uint32_t* group, const TonePairConstants& c) {
    if constexpr ((Stages & kStageStore) != 0)
#pragma GCC unroll 3
        for (int j = 0; j < kTonePipeBlocks; ++j) {
            uint32_t* at = group - 4 * kTonePipePixels + 16 * j;
            _mm512_storeu_si512(at, _mm512_add_epi8(_mm512_loadu_si512(at), t.deltas[j]));
        }
    if constexpr ((Stages & kStageGather) != 0)
#pragma GCC unroll 3
        for (int j = 0; j < kTonePipeBlocks; ++j)
            t.deltas[j] = _mm512_maskz_permutex2var_epi8(
                0x7777777777777777ull, _mm512_maddubs_epi16(t.blueGreen[j], c.weights), c.gather, t.red[j]);
    if constexpr ((Stages & kStagePairs) != 0)
#pragma GCC unroll 3
        for (int j = 0; j < kTonePipeBlocks; ++j) {
            __m512i red = t.sums[j];
            if constexpr (Kind == ToneKind::Sepia) red = _mm512_adds_epu8(red, _mm512_set1_epi32(20 << 16));
            t.red[j] = _mm512_maddubs_epi16(red, c.weights);
            __m512i blueGreen = _mm512_permutex2var_epi8(t.sums[j], c.blueGreen,
                                                         _mm512_loadu_si512(group - 2 * kTonePipePixels + 16 * j));
            if constexpr (Kind == ToneKind::Sepia) blueGreen = _mm512_subs_epu8(blueGreen, _mm512_set1_epi32(41 | 2 << 16));
            t.blueGreen[j] = blueGreen;
        }
    if constexpr ((Stages & kStageLow) != 0)
#pragma GCC unroll 3
        for (int j = 0; j < kTonePipeBlocks; ++j)
            t.sums[j] = _mm512_dpbusd_epi32(_mm512_slli_epi32(t.high[j], 8), t.pixels[j], c.low);
    if constexpr ((Stages & kStageLoad) != 0)
#pragma GCC unroll 3
        for (int j = 0; j < kTonePipeBlocks; ++j) {
            t.pixels[j] = _mm512_loadu_si512(group + 16 * j);
            t.high[j] = _mm512_dpbusd_epi32(_mm512_and_si512(t.pixels[j], c.colourBytes), t.pixels[j], c.high);
        }
}

template <ToneKind Kind>
[[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vnni")]] void ToneRunPairsOf(uint32_t* pixels, std::size_t count,
                                                                               uint32_t a) {
    const TonePairConstants c{_mm512_set1_epi32(TonePairWeights(28, -106, 77)),
                              _mm512_set1_epi32(TonePairWeights(47, 69, -117)),
                              _mm512_set1_epi16(static_cast<int16_t>(((0x100u - a) & 0xFFu) << 8 | (a + 1))),
                              _mm512_load_si512(kTonePairs.blueGreen.data()),
                              _mm512_load_si512(kTonePairs.gather.data()),
                              _mm512_set1_epi32(0x00FFFFFF)};
    // The pixels up to a 64-byte boundary by eight at once, so that no load or store of
    // sixteen straddles two cache lines.
    std::size_t i = std::min(count, ((64 - (reinterpret_cast<std::uintptr_t>(pixels) & 63)) & 63) / 4);
    ToneRunAvx2Of<Kind>(pixels, i, a);
    const std::size_t groups = (count - i) / kTonePipePixels;
    if (groups >= 4) {
        uint32_t* group = pixels + i;
        TonePipe t;
        TonePipeStep<Kind, kStageLoad>(t, group, c);
        TonePipeStep<Kind, kStageLoad | kStageLow>(t, group + kTonePipePixels, c);
        TonePipeStep<Kind, kStageLoad | kStageLow | kStagePairs>(t, group + 2 * kTonePipePixels, c);
        TonePipeStep<Kind, kStageLoad | kStageLow | kStagePairs | kStageGather>(t, group + 3 * kTonePipePixels, c);
        group += 4 * kTonePipePixels;
        for (std::size_t g = 4; g < groups; ++g, group += kTonePipePixels)
            TonePipeStep<Kind, kStageLoad | kStageLow | kStagePairs | kStageGather | kStageStore>(t, group, c);
        TonePipeStep<Kind, kStageLow | kStagePairs | kStageGather | kStageStore>(t, group, c);
        TonePipeStep<Kind, kStagePairs | kStageGather | kStageStore>(t, group + kTonePipePixels, c);
        TonePipeStep<Kind, kStageGather | kStageStore>(t, group + 2 * kTonePipePixels, c);
        TonePipeStep<Kind, kStageStore>(t, group + 3 * kTonePipePixels, c);
        i += groups * kTonePipePixels;
    }
    for (; i + 16 <= count; i += 16) TonePairBlock<Kind>(pixels + i, c);
    ToneRunAvx2Of<Kind>(pixels + i, count - i, a);
}
// ---- end of sixteen pixels at once by byte pairs ----
#pragma GCC diagnostic pop
// ---- end of sixteen pixels at once ----

}  // namespace

bool ToneRunAvx512(uint32_t* pixels, std::size_t count, int amount, ToneKind kind) {
    if (!HasAvx512Bw()) return false;
    if (pixels == nullptr || amount <= 0) return true;
    const uint32_t a = amount > 255 ? 255u : static_cast<uint32_t>(amount);
    if (kind == ToneKind::Grey) ToneRunAvx512Of<ToneKind::Grey>(pixels, count, a);
    else ToneRunAvx512Of<ToneKind::Sepia>(pixels, count, a);
    return true;
}

bool ToneRunAvx512Pairs(uint32_t* pixels, std::size_t count, int amount, ToneKind kind) {
    if (!HasAvx512Pairs()) return false;
    if (pixels == nullptr || amount <= 0) return true;
    const uint32_t a = amount > 255 ? 255u : static_cast<uint32_t>(amount);
    if (a >= kPairAmountsBelow) return ToneRunAvx512(pixels, count, amount, kind);
    if (kind == ToneKind::Grey) ToneRunPairsOf<ToneKind::Grey>(pixels, count, a);
    else ToneRunPairsOf<ToneKind::Sepia>(pixels, count, a);
    return true;
}

bool ToneRunAvx2(uint32_t* pixels, std::size_t count, int amount, ToneKind kind) {
    if (!HasAvx2()) return false;
    if (pixels == nullptr || amount <= 0) return true;
    const uint32_t a = amount > 255 ? 255u : static_cast<uint32_t>(amount);
    if (kind == ToneKind::Grey) ToneRunAvx2Of<ToneKind::Grey>(pixels, count, a);
    else ToneRunAvx2Of<ToneKind::Sepia>(pixels, count, a);
    return true;
}
#else
bool ToneRunAvx2(uint32_t*, std::size_t, int, ToneKind) { return false; }
bool ToneRunAvx512(uint32_t*, std::size_t, int, ToneKind) { return false; }
bool ToneRunAvx512Pairs(uint32_t*, std::size_t, int, ToneKind) { return false; }
#endif

bool ToneRunSse2(uint32_t* pixels, std::size_t count, int amount, ToneKind kind) {
    if (pixels == nullptr || amount <= 0) return true;
    const uint32_t a = amount > 255 ? 255u : static_cast<uint32_t>(amount);
    if (kind == ToneKind::Grey) ToneRunSse2Of<ToneKind::Grey>(pixels, count, a);
    else ToneRunSse2Of<ToneKind::Sepia>(pixels, count, a);
    return true;
}

#else

bool ToneRunSse2(uint32_t* pixels, std::size_t count, int amount, ToneKind kind) {
    ToneRunPlain(pixels, count, amount, kind);
    return false;
}

bool ToneRunAvx2(uint32_t*, std::size_t, int, ToneKind) { return false; }
bool ToneRunAvx512(uint32_t*, std::size_t, int, ToneKind) { return false; }
bool ToneRunAvx512Pairs(uint32_t*, std::size_t, int, ToneKind) { return false; }

#endif

void ToneRun(uint32_t* pixels, std::size_t count, int amount, ToneKind kind) {
    if constexpr (kSse2Lanes) {
        if (!ToneRunAvx512Pairs(pixels, count, amount, kind) && !ToneRunAvx512(pixels, count, amount, kind) &&
            !ToneRunAvx2(pixels, count, amount, kind))
            ToneRunSse2(pixels, count, amount, kind);
    } else {
        ToneRunPlain(pixels, count, amount, kind);
    }
}

}  // namespace kernels
