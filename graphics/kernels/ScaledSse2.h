// The frame of the SSE2 scaled kernels (bilinear and nearest) and their bilinear sampler.
//
// The frame is the plain kernels' scaled walk (Walks.h) with one difference: the source's
// leading cut counts unscaled, as that many destination columns (rows), where the plain walk
// converts it by * d / s. So a source that starts two columns left of the surface leaves the
// first two destination columns, and a mirrored source starting at x = pitch its first one,
// whatever the scale. Steps, trailing cuts, sample positions (16.16, wrapping modulo 2^32),
// clamps (32 bits), the row order and the per-pixel sampling of rows the blit itself writes
// are the walk's own.
//
// Sse2BilinearRowSampler forms runs of samples four at a time in vector registers, exactly the
// four-weight sum of the plain sampler: for each pixel the two source columns it reads are mixed
// down the two rows with 7-bit weights in 16-bit lanes (at most 128 * 255 = 32640, inside the
// signed lanes of madd_epi16), then the (left, right) pair of every channel is mixed across with
// one madd_epi16 against (128 - fx, fx) and shifted right by 14. In an enlargement a group of
// four samples reads at most five neighbouring columns: where they lie inside the row they are
// mixed down once for the group, and each sample takes its (left, right) pair from them. The
// flagless copy forms its samples in the destination row itself. A reduction by exactly two
// reads each group's eight columns with two loads per row and weighs every sample of the row
// alike. Single samples (rows the blit
// writes) go through the plain sampler, which gives the same values. The depth kernels take
// their runs too: the source depth samples of a run (the plain depth sample, per position) go
// into the second half of the run buffer, and the rule's group steps test and write them.
#pragma once

#include <cstdint>

#include "graphics/kernels/ScaledSse2Blocks.h"
#include "graphics/kernels/Sse2Lanes.h"
#include "graphics/kernels/Walks.h"

namespace kernels {

class Sse2BilinearRowSampler : public BilinearRowSampler {
public:
    using BilinearRowSampler::BilinearRowSampler;

    // The next m samples into run (positions advance by step, as Next does).
    void Fill(uint32_t* run, int m, uint32_t step) {
#if defined(__SSE2__)
        const __m128i gy = _mm_set1_epi16(static_cast<int16_t>(gy_));
        const __m128i fy = _mm_set1_epi16(static_cast<int16_t>(fy_));
        int k = 0;
        // A reduction by exactly two: every sample of the row has the same weights, and a group
        // of four reads the eight columns from its first sample's x0 on, in order.
        if (step == 0x20000u && lastCol_ >= 7) {
            const uint32_t fx = (ax_ >> 9) & 0x7Fu;
            const __m128i w = _mm_set1_epi32(static_cast<int32_t>((128u - fx) | (fx << 16)));
            const uint32_t halvedEnd = static_cast<uint32_t>(lastCol_ - 6) << 16;  // 0 <= x0 and x0 + 7 <= lastCol
            for (; k + 4 <= m && ax_ < halvedEnd; k += 4) HalvedGroup(gy, fy, w, run + k);
        }
        // Positions of the next four samples, for their weights.
        __m128i pos = _mm_set_epi32(static_cast<int32_t>(ax_ + 3u * step), static_cast<int32_t>(ax_ + 2u * step),
                            static_cast<int32_t>(ax_ + step), static_cast<int32_t>(ax_));
        const __m128i step4 = _mm_set1_epi32(static_cast<int32_t>(4u * step));
        // A group of four reads without clamping where its first and last sample have both
        // columns inside the row: with steps below 2^29 in size the two in between do too.
        const int32_t s = static_cast<int32_t>(step);
        const bool smallStep = s > -(1 << 29) && s < (1 << 29);
        const uint32_t safeEnd = static_cast<uint32_t>(lastCol_) << 16;  // x0 < lastCol: position below this
        // An enlargement (0 < step < 1) reads the five columns from the first sample's x0 on for
        // a group of four: where they lie inside the row, the group mixes them down once.
        const bool enlarging = s > 0 && s < 0x10000;
        const uint32_t enlargedEnd = lastCol_ >= 4 ? static_cast<uint32_t>(lastCol_ - 3) << 16 : 0u;  // x0 + 4 <= lastCol
        for (; k + 4 <= m; k += 4) {
            const __m128i f = _mm_and_si128(_mm_srli_epi32(pos, 9), _mm_set1_epi32(0x7F));
            const __m128i w = _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(128), f), _mm_slli_epi32(f, 16));
            pos = _mm_add_epi32(pos, step4);
            const bool safe = smallStep && ax_ < safeEnd && ax_ + 3u * step < safeEnd;
            __m128i a, b, c, d;
            if (enlarging && ax_ < enlargedEnd) {
                EnlargedGroup(gy, fy, w, step, a, b, c, d);
            } else if (safe) {
                a = Sample<true>(gy, fy, _mm_shuffle_epi32(w, 0x00), step);
                b = Sample<true>(gy, fy, _mm_shuffle_epi32(w, 0x55), step);
                c = Sample<true>(gy, fy, _mm_shuffle_epi32(w, 0xAA), step);
                d = Sample<true>(gy, fy, _mm_shuffle_epi32(w, 0xFF), step);
            } else {
                a = Sample<false>(gy, fy, _mm_shuffle_epi32(w, 0x00), step);
                b = Sample<false>(gy, fy, _mm_shuffle_epi32(w, 0x55), step);
                c = Sample<false>(gy, fy, _mm_shuffle_epi32(w, 0xAA), step);
                d = Sample<false>(gy, fy, _mm_shuffle_epi32(w, 0xFF), step);
            }
            StorePixels<4>(run + k, _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
        }
        for (; k < m; ++k) {
            const uint32_t fx = (ax_ >> 9) & 0x7Fu;
            const __m128i w = _mm_set1_epi32(static_cast<int32_t>((128u - fx) | (fx << 16)));
            const __m128i a = Sample<false>(gy, fy, w, step);
            StorePixels<1>(run + k, _mm_packus_epi16(_mm_packs_epi32(a, a), a));  // low word: the sample
        }
#else
        BilinearRowSampler::Fill(run, m, step);
#endif
    }

private:
#if defined(__SSE2__)
    // Four samples of a reduction by two whose columns x0 to x0 + 7 lie inside the row (the
    // caller knows): two 16-byte loads per row, each pair of columns mixed down the
    // rows and across with the row's one set of weights w, stored as four pixels.
    void HalvedGroup(__m128i gy, __m128i fy, __m128i w, uint32_t* out) {
        const int32_t x0 = WholePart(ax_);
        ax_ += 8u << 16;
        const __m128i zero = _mm_setzero_si128();
        const __m128i t0 = LoadPixels<4>(row0_ + x0), t1 = LoadPixels<4>(row0_ + x0 + 4);
        const __m128i b0 = LoadPixels<4>(row1_ + x0), b1 = LoadPixels<4>(row1_ + x0 + 4);
        // Down the columns: each register holds one sample's left pixel (lanes 0-3) and right pixel (4-7).
        const __m128i va = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t0, zero), gy),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b0, zero), fy));
        const __m128i vb = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t0, zero), gy),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b0, zero), fy));
        const __m128i vc = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t1, zero), gy),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(b1, zero), fy));
        const __m128i vd = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t1, zero), gy),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(b1, zero), fy));
        // Left halves of two samples in one register, right halves in another, then each
        // channel's (left, right) side by side: samples a and b from the first pair, c and d
        // from the second.
        const __m128i lab = _mm_unpacklo_epi64(va, vb), rab = _mm_unpackhi_epi64(va, vb);
        const __m128i lcd = _mm_unpacklo_epi64(vc, vd), rcd = _mm_unpackhi_epi64(vc, vd);
        const __m128i a = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(lab, rab), w), 14);
        const __m128i b = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(lab, rab), w), 14);
        const __m128i c = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(lcd, rcd), w), 14);
        const __m128i d = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(lcd, rcd), w), 14);
        StorePixels<4>(out, _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
    }

    // Four samples of an enlargement whose first sample's columns x0 to x0 + 4 lie inside the
    // row (the caller knows x0 >= 0 and x0 + 4 <= lastCol): the five columns are mixed down the
    // two rows once, the four (left, right) pairs formed from them, and each sample takes the
    // pair at its own offset (0 to 3, as the step is below 1) across with its weights.
    void EnlargedGroup(__m128i gy, __m128i fy, __m128i w, uint32_t step, __m128i& a, __m128i& b, __m128i& c, __m128i& d) {
        const int32_t x0 = WholePart(ax_);
        const __m128i zero = _mm_setzero_si128();
        const __m128i top = LoadPixels<4>(row0_ + x0), bottom = LoadPixels<4>(row1_ + x0);
        const __m128i top4 = LoadPixels<1>(row0_ + x0 + 4), bottom4 = LoadPixels<1>(row1_ + x0 + 4);
        const __m128i v01 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), gy),
                                          _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), fy));
        const __m128i v23 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), gy),
                                          _mm_mullo_epi16(_mm_unpackhi_epi8(bottom, zero), fy));
        const __m128i v4 = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top4, zero), gy),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(bottom4, zero), fy));
        const __m128i v1 = _mm_srli_si128(v01, 8), v3 = _mm_srli_si128(v23, 8);
        const __m128i pairs[4] = {_mm_unpacklo_epi16(v01, v1), _mm_unpacklo_epi16(v1, v23), _mm_unpacklo_epi16(v23, v3),
                                  _mm_unpacklo_epi16(v3, v4)};
        const int32_t o1 = WholePart(ax_ + step) - x0, o2 = WholePart(ax_ + 2u * step) - x0;
        const int32_t o3 = WholePart(ax_ + 3u * step) - x0;
        ax_ += 4u * step;
        a = _mm_srli_epi32(_mm_madd_epi16(pairs[0], _mm_shuffle_epi32(w, 0x00)), 14);
        b = _mm_srli_epi32(_mm_madd_epi16(pairs[o1], _mm_shuffle_epi32(w, 0x55)), 14);
        c = _mm_srli_epi32(_mm_madd_epi16(pairs[o2], _mm_shuffle_epi32(w, 0xAA)), 14);
        d = _mm_srli_epi32(_mm_madd_epi16(pairs[o3], _mm_shuffle_epi32(w, 0xFF)), 14);
    }

    // The sample at the current position as four 32-bit channels (blue, green, red, alpha,
    // each 0 to 255), with the position's weights (128 - fx, fx) in every 32-bit lane of w;
    // then moves on by step. Inside (the caller knows 0 <= x0 < last column) the two columns
    // are read with one 8-byte load per row; otherwise each column is clamped on its own.
    template <bool Inside>
    __m128i Sample(__m128i gy, __m128i fy, __m128i w, uint32_t step) {
        const int32_t x0 = WholePart(ax_);
        ax_ += step;
        __m128i top, bottom;  // columns x0 and x0 + 1 (clamped) of both rows, in the low 8 bytes
        if (Inside || static_cast<uint32_t>(x0) < static_cast<uint32_t>(lastCol_)) {
            top = LoadPixels<2>(row0_ + x0);
            bottom = LoadPixels<2>(row1_ + x0);
        } else {
            const int32_t c0 = ClampI32(x0, 0, lastCol_);
            const int32_t c1 = ClampI32(x0 + 1, 0, lastCol_);
            top = _mm_unpacklo_epi32(LoadPixels<1>(row0_ + c0), LoadPixels<1>(row0_ + c1));
            bottom = _mm_unpacklo_epi32(LoadPixels<1>(row1_ + c0), LoadPixels<1>(row1_ + c1));
        }
        const __m128i zero = _mm_setzero_si128();
        // Down the columns: left pixel's channels in lanes 0-3, the right pixel's in 4-7.
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), gy),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), fy));
        // (left, right) of each channel side by side, then across with (128 - fx, fx).
        const __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
        return _mm_srli_epi32(_mm_madd_epi16(pairs, w), 14);
    }
#endif
};

template <>
struct ScaledFrame<true> {
    static constexpr bool kUnscaledSourceLead = true;
    static constexpr bool kDepthRuns = true;
    static constexpr bool kBlockPaths = true;
    using BilinearSampler = Sse2BilinearRowSampler;
    template <class Stage>
    static bool Bilinear(CVexorSurface* dest, const Stage& stage, const ScaledWalk& w) {
        return BilinearBlock(dest, stage, w);
    }
    template <class Stage>
    static bool Nearest(CVexorSurface* dest, const Stage& stage, const ScaledWalk& w) {
        return NearestBlock(dest, stage, w);
    }
};

// The SSE2 kernels that draw the plain kernels' pixels (rules with kPlainPixels): the plain
// frame's cuts, with the SSE2 sampler, the depth runs and the block paths, all of which give the
// plain walk's samples value for value.
struct Sse2PlainCutFrame : ScaledFrame<true> {
    static constexpr bool kUnscaledSourceLead = false;
};

}  // namespace kernels
