// The block paths of the SSE2 scaled kernels: a blit whose destination shares no memory with
// its source (pixels and depth planes, both ways) may draw its pixels in any order, since no
// pixel it writes is read again. Such a blit is drawn in strips of up to kBlockStrip columns,
// each strip row by row from the top, with what every row of the strip shares worked out once:
//
//  - each column's source columns and weight (the sample positions of a row are the same for
//    every row);
//  - bilinear: the source rows mixed across first, each row once for all the destination rows
//    that read it (two rows kept), then down with the row's weights. The four-weight sum is the
//    same in either order: across, (128 - fx) p0 + fx p1 is formed exactly in 16-bit lanes as
//    128 p0 + fx (p1 - p0) (at most 32640); down, S = (128 - fy) h0 + fy h1 is at most
//    128 * 32640, and S >> 14 comes out of 16-bit lanes as (h0 + q) >> 7 with q = the floor of
//    fy (h1 - h0) / 128, which mulhi gives exactly; the depth sample takes the whole sums S of
//    its bytes 1 to 3 (madd): the depth (S1 + 256 S2) >> 6 and the show-through byte S3 >> 14;
//  - nearest: a row that reads the same source row as the row above it, in a kernel that stores
//    its samples unchanged (with their depth words), is a copy of that row.
//
// The samples and depth samples are those of the walk (Walks.h, ScaledSse2.h) value for value,
// and they go to the stage's run as there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "graphics/kernels/Sse2Lanes.h"
#include "graphics/kernels/Walks.h"

namespace kernels {

inline constexpr int kBlockStrip = 2048;

// Whether the destination's pixel and depth planes share no word with the source's.
inline bool BlocksApart(const CVexorSurface* dest, const CVexorSurface* src) {
    const int64_t nd = static_cast<int64_t>(dest->pitch) * dest->height;
    const int64_t ns = static_cast<int64_t>(src->pitch) * src->height;
    if (dest == src || nd <= 0 || ns <= 0) return false;
    const uint32_t* const d[2] = {dest->pixels, dest->depthPlane};
    const uint32_t* const s[2] = {src->pixels, src->depthPlane};
    for (const uint32_t* a : d)
        for (const uint32_t* b : s)
            if (a && b && !Disjoint(a, nd, b, ns)) return false;
    return true;
}

#if defined(__SSE2__)

// What the rows of one strip share, per thread (made on a thread's first block blit).
struct BlockBuffers {
    // Nearest: each column's (clamped) source column. Bilinear: the column from which the
    // column's two source pixels are read, with its weight fx adjusted where both are clamped to
    // the same column c: read from c with weight 0, or (c the last column) from c - 1 with
    // weight 128, which gives 128 times the one pixel as well.
    int32_t col[kBlockStrip];
    __m128i fx[kBlockStrip / 2];  // the weights of two columns, each in four 16-bit lanes
    // Source rows mixed across, four 16-bit channels a column: two colour rows, two depth rows.
    alignas(16) uint16_t colour[2][kBlockStrip * 4];
    alignas(16) uint16_t depth[2][kBlockStrip * 4];
};

inline BlockBuffers* ThreadBlockBuffers() {
    thread_local std::unique_ptr<BlockBuffers> buffers;
    if (!buffers) buffers.reset(new (std::nothrow) BlockBuffers);
    return buffers.get();
}

// A constant fill of this many bytes or more streams past the caches: it would only push
// everything else out of them, and a streamed store need not read its line first.
inline constexpr int64_t kStreamBytes = int64_t{4} << 20;

// n words of v from p; streamed (16-byte stores past the caches) where `stream`.
inline void FillWords(uint32_t* p, int n, uint32_t v, bool stream) {
    int k = 0;
    if (stream) {
        for (; k < n && (reinterpret_cast<std::uintptr_t>(p + k) & 15u) != 0; ++k) p[k] = v;
        const __m128i x = _mm_set1_epi32(static_cast<int32_t>(v));
        for (; k + 4 <= n; k += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(p + k), x);
    }
    for (; k < n; ++k) p[k] = v;
}

// The source columns of the n columns of a strip whose first sample lies at ax.
inline void NearestColumns(BlockBuffers& b, int n, uint32_t ax, uint32_t step, int32_t lastCol) {
    for (int k = 0; k < n; ++k, ax += step) b.col[k] = ClampI32(WholePart(ax), 0, lastCol);
}

// The read columns and weights of the n columns of a strip whose first sample lies at ax, for a
// source of at least two columns.
inline void BilinearColumns(BlockBuffers& b, int n, uint32_t ax, uint32_t step, int32_t lastCol) {
    uint16_t w[2] = {0, 0};
    for (int k = 0; k < n; ++k, ax += step) {
        const int32_t x0 = WholePart(ax);
        uint32_t fx = (ax >> 9) & 0x7Fu;
        int32_t from = x0;
        if (x0 < 0) {
            from = 0;
            fx = 0;
        } else if (x0 >= lastCol) {
            from = lastCol - 1;
            fx = 128;
        }
        b.col[k] = from;
        w[k & 1] = static_cast<uint16_t>(fx);
        if ((k & 1) != 0 || k + 1 == n)
            b.fx[k / 2] = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<int16_t>(w[0])), _mm_set1_epi16(static_cast<int16_t>(w[1])));
    }
}

// One source row mixed across for the n columns of a strip: per column and channel
// 128 p0 + fx (p1 - p0), in 16-bit lanes, two columns a vector.
inline void MixRowAcross(const BlockBuffers& b, const uint32_t* row, int n, uint16_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const auto mix = [&](__m128i x, __m128i fx) {  // x: p0 of both columns, then p1 of both
        const __m128i p0 = _mm_unpacklo_epi8(x, zero), p1 = _mm_unpackhi_epi8(x, zero);
        return _mm_add_epi16(_mm_slli_epi16(p0, 7), _mm_mullo_epi16(_mm_sub_epi16(p1, p0), fx));
    };
    int k = 0;
    for (; k + 2 <= n; k += 2) {
        const __m128i h = mix(_mm_unpacklo_epi32(LoadPixels<2>(row + b.col[k]), LoadPixels<2>(row + b.col[k + 1])), b.fx[k / 2]);
        std::memcpy(out + 4 * k, &h, 16);
    }
    if (k < n) {
        const __m128i pair = LoadPixels<2>(row + b.col[k]);
        const long long low = _mm_cvtsi128_si64(mix(_mm_unpacklo_epi32(pair, _mm_srli_si128(pair, 4)), b.fx[k / 2]));
        std::memcpy(out + 4 * k, &low, 8);
    }
}

// Down two mixed rows with weight fy: every channel ((128 - fy) h0 + fy h1) >> 14, for m columns.
class MixDown {
public:
    explicit MixDown(uint32_t fy)
        : m_(_mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(fy << 9)))), wrap_(fy >= 64) {}

    void Colour(const uint16_t* h0, const uint16_t* h1, int m, uint32_t* out) const {
        if (wrap_) {
            Run<true>(m_, h0, h1, m, out);
        } else {
            Run<false>(m_, h0, h1, m, out);
        }
    }

private:
    static __m128i Load(const uint16_t* p) {
        __m128i v;
        std::memcpy(&v, p, 16);
        return v;
    }
    static __m128i LoadHalf(const uint16_t* p) {
        long long v;
        std::memcpy(&v, p, 8);
        return _mm_cvtsi64_si128(v);
    }
    // (h0 + floor(fy (h1 - h0) / 128)) >> 7: mulhi by fy << 9 read as a signed lane is that floor,
    // less h1 - h0 where fy << 9 is 2^15 or more (Wrap).
    template <bool Wrap>
    static __m128i Channels(__m128i mul, __m128i h0, __m128i h1) {
        const __m128i diff = _mm_sub_epi16(h1, h0);
        __m128i q = _mm_mulhi_epi16(diff, mul);
        if constexpr (Wrap) q = _mm_add_epi16(q, diff);
        return _mm_srli_epi16(_mm_add_epi16(h0, q), 7);
    }
    template <bool Wrap>
    static void Run(const __m128i mul, const uint16_t* h0, const uint16_t* h1, int m, uint32_t* out) {
        int k = 0;
        for (; k + 4 <= m; k += 4) {
            const __m128i a = Channels<Wrap>(mul, Load(h0 + 4 * k), Load(h1 + 4 * k));
            const __m128i b = Channels<Wrap>(mul, Load(h0 + 4 * k + 8), Load(h1 + 4 * k + 8));
            StorePixels<4>(out + k, _mm_packus_epi16(a, b));
        }
        for (; k < m; ++k) {
            const __m128i a = Channels<Wrap>(mul, LoadHalf(h0 + 4 * k), LoadHalf(h1 + 4 * k));
            StorePixels<1>(out + k, _mm_packus_epi16(a, a));
        }
    }

    __m128i m_;
    bool wrap_;
};

// Down two mixed depth rows: the depth sample (S1 + 256 S2) >> 6 | (S3 >> 14) << 24 of every
// column, S the whole sums (128 - fy) h0 + fy h1 of bytes 1 to 3.
inline void MixDepthDown(const uint16_t* h0, const uint16_t* h1, uint32_t fy, int m, uint32_t* out) {
    const __m128i w = _mm_set1_epi32(static_cast<int32_t>((128u - fy) | (fy << 16)));
    int k = 0;
    auto sums = [&](int col) {  // S0..S3 of one column
        long long a, b;
        std::memcpy(&a, h0 + 4 * col, 8);
        std::memcpy(&b, h1 + 4 * col, 8);
        return _mm_madd_epi16(_mm_unpacklo_epi16(_mm_cvtsi64_si128(a), _mm_cvtsi64_si128(b)), w);
    };
    auto words = [](__m128i s1, __m128i s2, __m128i s3) {
        const __m128i depth = _mm_srli_epi32(_mm_add_epi32(s1, _mm_slli_epi32(s2, 8)), 6);
        return _mm_or_si128(depth, _mm_slli_epi32(_mm_srli_epi32(s3, 14), 24));
    };
    for (; k + 4 <= m; k += 4) {
        const __m128i x0 = sums(k), x1 = sums(k + 1), x2 = sums(k + 2), x3 = sums(k + 3);
        const __m128i lo01 = _mm_unpacklo_epi32(x0, x1), hi01 = _mm_unpackhi_epi32(x0, x1);
        const __m128i lo23 = _mm_unpacklo_epi32(x2, x3), hi23 = _mm_unpackhi_epi32(x2, x3);
        StorePixels<4>(out + k, words(_mm_unpackhi_epi64(lo01, lo23), _mm_unpacklo_epi64(hi01, hi23),
                                      _mm_unpackhi_epi64(hi01, hi23)));
    }
    for (; k < m; ++k) {
        const __m128i x = sums(k);
        StorePixels<1>(out + k, words(_mm_shuffle_epi32(x, 0x01), _mm_shuffle_epi32(x, 0x02), _mm_shuffle_epi32(x, 0x03)));
    }
}

// Two source rows mixed across, kept for the destination rows that read them.
class MixedRows {
public:
    MixedRows(const BlockBuffers& b, uint16_t (*slots)[kBlockStrip * 4], int n, std::ptrdiff_t dist)
        : b_(b), slots_(slots), n_(n), dist_(dist) {}
    // Row r of the source (from `pixels`), mixed; the slot that holds row `keep` stays.
    const uint16_t* Row(const uint32_t* pixels, int64_t pitch, int32_t r, int32_t keep) {
        for (int s = 0; s < 2; ++s)
            if (row_[s] == r) return slots_[s];
        const int s = row_[0] == keep ? 1 : 0;
        MixRowAcross(b_, pixels + static_cast<int64_t>(r) * pitch + dist_, n_, slots_[s]);
        row_[s] = r;
        return slots_[s];
    }

private:
    const BlockBuffers& b_;
    uint16_t (*slots_)[kBlockStrip * 4];
    int n_;
    std::ptrdiff_t dist_;
    int32_t row_[2] = {-1, -1};
};

// The whole bilinear blit in strips; false where the walk must draw it (planes that meet, or a
// reduction of the rows, whose rows share nothing, where only a depth sample gains here).
template <class Stage>
bool BilinearBlock(CVexorSurface* dest, const Stage& stage, const ScaledWalk& w) {
    const BlitContext& c = dest->blitContext;
    const CVexorSurface* src = c.source;
    const int32_t ystep = w.ys.step;
    if (!Stage::kReadsSourceDepth && (ystep > 0x10000 || ystep < -0x10000)) return false;
    if (w.lastCol < 1 || !BlocksApart(dest, src)) return false;
    BlockBuffers* b = ThreadBlockBuffers();
    if (!b) return false;
    const int64_t sp = src->pitch;
    for (int64_t first = 0; first < w.count; first += kBlockStrip) {
        const int n = static_cast<int>(w.count - first < kBlockStrip ? w.count - first : kBlockStrip);
        BilinearColumns(*b, n, w.xs.start + static_cast<uint32_t>(first) * w.xstep, w.xstep, w.lastCol);
        MixedRows colour(*b, b->colour, n, 0);
        MixedRows depth(*b, b->depth, n, w.sDist);
        uint32_t ay = w.ys.start;
        for (int64_t i = w.ys.first; i < w.ys.end; ++i, ay += static_cast<uint32_t>(ystep)) {
            const int32_t y0 = WholePart(ay);
            const int32_t r0 = ClampI32(y0, 0, w.lastRow), r1 = ClampI32(y0 + 1, 0, w.lastRow);
            const uint32_t fy = (ay >> 9) & 0x7Fu;
            const uint16_t* h0 = colour.Row(src->pixels, sp, r0, r1);
            const uint16_t* h1 = colour.Row(src->pixels, sp, r1, r0);
            const uint16_t* z0 = nullptr;
            const uint16_t* z1 = nullptr;
            if constexpr (Stage::kReadsSourceDepth) {
                z0 = depth.Row(src->pixels, sp, r0, r1);
                z1 = depth.Row(src->pixels, sp, r1, r0);
            }
            const MixDown down(fy);
            uint32_t* d = dest->pixels + ((c.destY + i) * dest->pitch + c.destX + w.xs.first + first);
            uint32_t run[2 * kSampleRun];  // samples, then (where read) their source depth samples
            for (int k = 0; k < n; k += kSampleRun) {
                const int m = n - k < kSampleRun ? n - k : kSampleRun;
                if constexpr (Stage::kStoresSamples) {
                    down.Colour(h0 + 4 * k, h1 + 4 * k, m, d + k);
                } else {
                    down.Colour(h0 + 4 * k, h1 + 4 * k, m, run);
                    if constexpr (Stage::kReadsSourceDepth) MixDepthDown(z0 + 4 * k, z1 + 4 * k, fy, m, run + kSampleRun);
                    stage.Row(d + k, run, m, Stage::kReadsSourceDepth ? kSampleRun : 0);
                }
            }
        }
    }
    return true;
}

// The whole nearest blit in strips; false where the planes meet.
template <class Stage>
bool NearestBlock(CVexorSurface* dest, const Stage& stage, const ScaledWalk& w) {
    const BlitContext& c = dest->blitContext;
    const CVexorSurface* src = c.source;
    if (!BlocksApart(dest, src)) return false;
    BlockBuffers* b = ThreadBlockBuffers();
    if (!b) return false;
    constexpr bool kInPlace = Stage::kStoresSamples || Stage::kStoresSamplesAndDepth;
    const std::ptrdiff_t destDist = stage.destDist;
    const bool stream = (w.ys.end - w.ys.first) * w.count * 4 >= kStreamBytes;
    for (int64_t first = 0; first < w.count; first += kBlockStrip) {
        const int n = static_cast<int>(w.count - first < kBlockStrip ? w.count - first : kBlockStrip);
        NearestColumns(*b, n, w.xs.start + static_cast<uint32_t>(first) * w.xstep, w.xstep, w.lastCol);
        const int32_t* col = b->col;
        uint32_t ay = w.ys.start;
        const uint32_t* above = nullptr;  // the row above, where it read the same source row
        int32_t aboveRow = -1;
        for (int64_t i = w.ys.first; i < w.ys.end; ++i, ay += static_cast<uint32_t>(w.ys.step)) {
            const int32_t r = ClampI32(WholePart(ay), 0, w.lastRow);
            const uint32_t* srow = src->pixels + static_cast<int64_t>(r) * src->pitch;
            uint32_t* d = dest->pixels + ((c.destY + i) * dest->pitch + c.destX + w.xs.first + first);
            if constexpr (kInPlace) {
                const bool repeat = r == aboveRow;
                if (repeat) {
                    std::memcpy(d, above, static_cast<std::size_t>(n) * 4u);
                } else {
                    for (int k = 0; k < n; ++k) d[k] = srow[col[k]];
                }
                if constexpr (Stage::kStoresSamplesAndDepth) {
                    uint32_t* z = d + destDist;
                    if constexpr (Stage::K) {
                        FillWords(z, n, stage.k, stream);
                    } else if (repeat) {
                        std::memcpy(z, above + destDist, static_cast<std::size_t>(n) * 4u);
                    } else {
                        const uint32_t* zrow = srow + w.sDist;
                        for (int k = 0; k < n; ++k) z[k] = zrow[col[k]];
                    }
                }
                above = d;
                aboveRow = r;
            } else {
                uint32_t run[2 * kSampleRun];  // samples, then (where read) their source depth words
                for (int k = 0; k < n; k += kSampleRun) {
                    const int m = n - k < kSampleRun ? n - k : kSampleRun;
                    for (int j = 0; j < m; ++j) run[j] = srow[col[k + j]];
                    if constexpr (Stage::kReadsSourceDepth) {
                        const uint32_t* zrow = srow + w.sDist;
                        for (int j = 0; j < m; ++j) run[kSampleRun + j] = zrow[col[k + j]];
                    }
                    stage.Row(d + k, run, m, Stage::kReadsSourceDepth ? kSampleRun : 0);
                }
            }
        }
    }
    if (Stage::kStoresSamplesAndDepth && Stage::K && stream) _mm_sfence();  // the streamed words before any later store
    return true;
}

#else

template <class Stage>
bool BilinearBlock(CVexorSurface*, const Stage&, const ScaledWalk&) {
    return false;
}
template <class Stage>
bool NearestBlock(CVexorSurface*, const Stage&, const ScaledWalk&) {
    return false;
}

#endif

}  // namespace kernels
