/*
 * Scales rows in two passes that share one scratch row kept in the object. SetColumns must come
 * first: it turns the 16.16 positions into table entries and weights that stay fixed for every row
 * drawn afterwards. A row call then mixes the two source rows down into the scratch row, fills in
 * its padding entries and blends neighbouring entries across into the output. The plain form skips
 * the scratch row and works from the stored positions. Because the vector forms overwrite the
 * scratch row, two such calls on one object must not run at the same time.
 */
#include "graphics/kernels/BilinearRows.h"

#include <algorithm>

#include "graphics/kernels/Avx2Lanes.h"
#include "graphics/kernels/Sse2Lanes.h"
#include "graphics/kernels/Walks.h"

namespace kernels {

// Bad arguments are refused before anything is assigned, so columns from an earlier successful
// call stay in force.
bool BilinearRowScaler::SetColumns(uint32_t start, uint32_t step, int32_t count, int32_t lastCol) {
    if (count < 0 || lastCol < 0) return false;
    count_ = count;
    lastCol_ = lastCol;
    position_.resize(static_cast<std::size_t>(count));
    entry_.resize(static_cast<std::size_t>(count));
    weights_.resize(static_cast<std::size_t>(count));
    // The range starts inverted, at the highest possible left entry and at 0, so the first sample
    // sets both ends. With a count of 0 it stays inverted, and the row forms return before using
    // it.
    firstEntry_ = lastCol + 1;
    lastEntry_ = 0;
    uint32_t at = start;
    for (int32_t k = 0; k < count; ++k, at += step) {
        const uint32_t fx = (at >> 9) & 0x7Fu;
        // Clamping to -1 rather than 0 lets the vector forms read two adjacent entries with no
        // edge test. With lastCol 9, a whole part of -5 gives entries 0 and 1, both holding column
        // 0, and a whole part of 9 gives entries 10 and 11, both holding column 9.
        const int32_t e = ClampI32(WholePart(at), -1, lastCol) + 1;
        position_[static_cast<std::size_t>(k)] = at;
        entry_[static_cast<std::size_t>(k)] = std::ptrdiff_t{e} * 4;
        // The low half weighs the left column and the high half the right one, matching the order
        // in which the row code interleaves them. Position 0x18000 has fx 64, so both halves are
        // 64.
        weights_[static_cast<std::size_t>(k)] = (128u - fx) | fx << 16;
        firstEntry_ = std::min(firstEntry_, e);
        lastEntry_ = std::max(lastEntry_, e + 1);
    }
    // Samples a to h of each group of eight in the order of RowAvx2's registers.
    constexpr int kOrder[8] = {0, 2, 1, 3, 4, 6, 5, 7};
    wide_.resize(static_cast<std::size_t>(count / 8) * 32u);
    // Samples after the last full group get no wide weights; the AVX2 tail takes theirs from
    // weights_. For g = 8 and half = 1, words 36 to 39 all hold weights_[10], the third sample of
    // that group.
    for (int32_t g = 0; g + 8 <= count; g += 8)
        for (int half = 0; half < 8; ++half)
            for (int lane = 0; lane < 4; ++lane)
                wide_[static_cast<std::size_t>(g) * 4u + static_cast<std::size_t>(half) * 4u + static_cast<std::size_t>(lane)] =
                    weights_[static_cast<std::size_t>(g + kOrder[half])];
    // Two entries more than the row has columns: one before the first column and one after the
    // last. A lastCol of 9 gives 12 entries, or 48 channel values.
    mixed_.assign(static_cast<std::size_t>(lastCol + 3) * 4u, 0);
    return true;
}

void BilinearRowScaler::RowPlain(const uint32_t* top, const uint32_t* bottom, uint32_t fy, uint32_t* out) const {
    for (int32_t k = 0; k < count_; ++k) {
        const uint32_t at = position_[static_cast<std::size_t>(k)];
        const int32_t x0 = WholePart(at);
        // Clamping both columns separately gives the same pairs as the padded entries of the
        // vector forms.
        const int32_t c0 = ClampI32(x0, 0, lastCol_), c1 = ClampI32(x0 + 1, 0, lastCol_);
        out[k] = BilinearMix(top[c0], top[c1], bottom[c0], bottom[c1], (at >> 9) & 0x7Fu, fy);
    }
}

void BilinearRowScaler::Row(const uint32_t* top, const uint32_t* bottom, uint32_t fy, uint32_t* out) {
    if (!RowAvx2(top, bottom, fy, out)) RowSse2(top, bottom, fy, out);
}

void BilinearRowScaler::RowSse2(const uint32_t* top, const uint32_t* bottom, uint32_t fy, uint32_t* out) {
#if defined(__SSE2__)
    // Needed for an object without columns too: its scratch row is empty, yet firstEntry_ is 0, so
    // the padding copy below would write through it.
    if (count_ == 0) return;
    uint16_t* mixed = mixed_.data();
    // Down: the columns the samples read, each channel top x (128 - fy) + bottom x fy (at most
    // 128 x 255, inside 16-bit lanes), into entries column + 1.
    const uint32_t gy = 128u - fy;
    // Entry e holds column e - 1, hence the subtraction. The clamps drop the two padding entries,
    // which have no source column, but keep the end columns they are copied from.
    const int32_t c0 = std::max(firstEntry_ - 1, 0), c1 = std::min(lastEntry_ - 1, lastCol_);
    const __m128i zero = _mm_setzero_si128();
    const __m128i wTop = _mm_set1_epi16(static_cast<int16_t>(gy)), wBottom = _mm_set1_epi16(static_cast<int16_t>(fy));
    int32_t c = c0;
    // The bound admits a step only if all four columns lie within c1, so no source pixel past the
    // range is read.
    for (; c + 4 <= c1 + 1; c += 4) {
        const __m128i t = LoadPixels<4>(top + c), b = LoadPixels<4>(bottom + c);
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wTop),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wBottom));
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wTop),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wBottom));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + (c + 1) * 4), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + (c + 3) * 4), hi);
    }
    for (; c <= c1; ++c) {
        const uint32_t t = top[c], b = bottom[c];
        for (int ch = 0; ch < 4; ++ch)
            mixed[(c + 1) * 4 + ch] = static_cast<uint16_t>(((t >> (8 * ch)) & 0xFFu) * gy + ((b >> (8 * ch)) & 0xFFu) * fy);
    }
    // The entries past either end of the row hold its end columns.
    if (firstEntry_ == 0) std::copy_n(mixed + 4, 4, mixed);
    // Must follow the mixing down, since it copies the entry just written for the last column.
    if (lastEntry_ == lastCol_ + 2) std::copy_n(mixed + (lastCol_ + 1) * 4, 4, mixed + (lastCol_ + 2) * 4);
    // Across: each sample's two entries side by side per channel, weighed with (128 - fx, fx)
    // in one madd and shifted down by 14 (the four-weight sum, at most 255).
    const std::ptrdiff_t* entry = entry_.data();
    const uint32_t* weights = weights_.data();
    const auto sample = [mixed](std::ptrdiff_t at, __m128i w) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + at));
        // Channels of 16000 on the left and 8000 on the right with fx 64 give 1536000, and
        // shifting by 14 leaves 93. The madd reads its lanes as signed, which works because 128 x
        // 255 = 32640 stays below 32768.
        return _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(v, _mm_srli_si128(v, 8)), w), 14);
    };
    const int32_t count = count_;
    int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128i w = LoadPixels<4>(weights + k);
        const __m128i a = sample(entry[k], _mm_shuffle_epi32(w, 0x00));
        const __m128i b = sample(entry[k + 1], _mm_shuffle_epi32(w, 0x55));
        const __m128i cc = sample(entry[k + 2], _mm_shuffle_epi32(w, 0xAA));
        const __m128i d = sample(entry[k + 3], _mm_shuffle_epi32(w, 0xFF));
        // The saturating packs only narrow here, as each channel is already at most 255.
        StorePixels<4>(out + k, _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(cc, d)));
    }
    for (; k < count; ++k) {
        const __m128i a = sample(entry[k], _mm_set1_epi32(static_cast<int32_t>(weights[k])));
        StorePixels<1>(out + k, _mm_packus_epi16(_mm_packs_epi32(a, a), a));
    }
#else
    RowPlain(top, bottom, fy, out);
#endif
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

namespace {

// Down: columns c0 to c1 into their entries, four columns to a 256-bit step.
[[gnu::target("avx2")]] void Avx2Down(const uint32_t* top, const uint32_t* bottom, uint32_t fy, uint16_t* mixed, int32_t c0,
                                       int32_t c1) {
    const uint32_t gy = 128u - fy;
    const __m256i wTop = _mm256_set1_epi16(static_cast<int16_t>(gy)), wBottom = _mm256_set1_epi16(static_cast<int16_t>(fy));
    int32_t c = c0;
    for (; c + 4 <= c1 + 1; c += 4) {
        // Widening this way keeps the four columns in order across the whole register, so a single
        // store fills entries c + 1 to c + 4.
        const __m256i t = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + c)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(mixed + (c + 1) * 4),
                            _mm256_add_epi16(_mm256_mullo_epi16(t, wTop), _mm256_mullo_epi16(b, wBottom)));
    }
    for (; c <= c1; ++c) {
        const uint32_t t = top[c], b = bottom[c];
        for (int ch = 0; ch < 4; ++ch)
            mixed[(c + 1) * 4 + ch] = static_cast<uint16_t>(((t >> (8 * ch)) & 0xFFu) * gy + ((b >> (8 * ch)) & 0xFFu) * fy);
    }
}

// Across: two samples' entries (e0 in the low half, e1 in the high), weighed with the pairs at w.
[[gnu::target("avx2")]] inline __m256i Avx2Pair(const uint16_t* mixed, std::ptrdiff_t e0, std::ptrdiff_t e1, const uint32_t* w) {
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + e0))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + e1)), 1);
    // Shift and unpack both act within each 128-bit half, so the two samples never mix.
    const __m256i pairs = _mm256_unpacklo_epi16(v, _mm256_srli_si256(v, 8));
    return _mm256_srli_epi32(_mm256_madd_epi16(pairs, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w))), 14);
}

// Across: eight samples to a store, the last ones one by one.
[[gnu::target("avx2")]] void Avx2Across(const uint16_t* mixed, const std::ptrdiff_t* entry, const uint32_t* wide,
                                         const uint32_t* weights, int32_t count, uint32_t* out) {
    int32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        // Each sample owns four words of the wide table, so the group at k = 8 starts at word 32.
        const uint32_t* w = wide + static_cast<std::size_t>(k) * 4u;
        const __m256i ac = Avx2Pair(mixed, entry[k], entry[k + 2], w);
        const __m256i bd = Avx2Pair(mixed, entry[k + 1], entry[k + 3], w + 8);
        const __m256i eg = Avx2Pair(mixed, entry[k + 4], entry[k + 6], w + 16);
        const __m256i fh = Avx2Pair(mixed, entry[k + 5], entry[k + 7], w + 24);
        // Per half: (a b | c d) and (e f | g h) in 16 bits, then bytes (a b e f | c d g h), whose
        // 64-bit quarters go into the order a b, c d, e f, g h.
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(ac, bd), _mm256_packs_epi32(eg, fh));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_permute4x64_epi64(bytes, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    for (; k < count; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + entry[k]));
        const __m128i a = _mm_srli_epi32(
            _mm_madd_epi16(_mm_unpacklo_epi16(v, _mm_srli_si128(v, 8)), _mm_set1_epi32(static_cast<int32_t>(weights[k]))), 14);
        const __m128i px = _mm_packus_epi16(_mm_packs_epi32(a, a), a);
        out[k] = static_cast<uint32_t>(_mm_cvtsi128_si32(px));
    }
}

}  // namespace

bool BilinearRowScaler::RowAvx2(const uint32_t* top, const uint32_t* bottom, uint32_t fy, uint32_t* out) {
    // This test has to precede the calls below, whose AVX2 instructions would fault on a processor
    // lacking them.
    if (!HasAvx2()) return false;
    // True even with nothing to draw, so Row does not go on to the SSE2 form.
    if (count_ == 0) return true;
    uint16_t* mixed = mixed_.data();
    const int32_t c0 = std::max(firstEntry_ - 1, 0), c1 = std::min(lastEntry_ - 1, lastCol_);
    Avx2Down(top, bottom, fy, mixed, c0, c1);
    if (firstEntry_ == 0) std::copy_n(mixed + 4, 4, mixed);
    if (lastEntry_ == lastCol_ + 2) std::copy_n(mixed + (lastCol_ + 1) * 4, 4, mixed + (lastCol_ + 2) * 4);
    Avx2Across(mixed, entry_.data(), wide_.data(), weights_.data(), count_, out);
    return true;
}

#else

// Returning false here sends Row to RowSse2.
bool BilinearRowScaler::RowAvx2(const uint32_t*, const uint32_t*, uint32_t, uint32_t*) { return false; }

#endif

}  // namespace kernels
