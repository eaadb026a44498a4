// The three pixel walks of the blit kernels: 1:1, bilinear and nearest. Every kernel of one
// scale mode runs the same walk; only the pixel stage differs. A walk reads the request from
// the destination's BlitContext, clips it against both surfaces (x against the pitch, y
// against the height), and hands each destination pixel with its source sample to the stage.
//
// Clip arithmetic is done in 64 bits and the 16.16 positions wrap modulo 2^32, so no request
// can overflow; DispatchBlit keeps sizes below 32768 so the 16.16 values mean what they say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/Surface.h"

namespace kernels {

// Leading cut of a run that starts at p inside 0..bound-1: how many of its first pixels lie
// outside.
inline int64_t LeadCut(int64_t p, int64_t bound) {
    int64_t c = -p;
    if (p - bound + 1 > c) c = p - bound + 1;
    return c > 0 ? c : 0;
}

// Trailing cut of a run from p with signed span e (its pixels are p, p +- 1, ..., p + e -+ 1).
inline int64_t TrailCut(int64_t p, int64_t e, int64_t bound) {
    int64_t c = p + e - bound;
    if (-1 - p - e > c) c = -1 - p - e;
    return c > 0 ? c : 0;
}

inline int32_t ClampI32(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Distance in words from a surface's pixel to its depth word (0 without a depth plane).
inline std::ptrdiff_t DepthDistance(const CVexorSurface* s) {
    return s->depthPlane ? s->depthPlane - s->pixels : 0;
}

// Whether the n words from a and the m words from b share no word (any two pointers).
inline bool Disjoint(const uint32_t* a, int64_t n, const uint32_t* b, int64_t m) {
    const auto ua = reinterpret_cast<std::uintptr_t>(a), ub = reinterpret_cast<std::uintptr_t>(b);
    return ua + static_cast<std::uintptr_t>(n) * 4u <= ub || ub + static_cast<std::uintptr_t>(m) * 4u <= ua;
}

// Arithmetic shift of a 16.16 position held modulo 2^32: its whole part, rounded down.
inline int32_t WholePart(uint32_t pos) { return static_cast<int32_t>(pos) >> 16; }

// ---------------------------------------------------------------------------------------
// 1:1 walk. The drawn size is min(|sw|, |dw|) by min(|sh|, |dh|); each rectangle walks from
// its own anchor in the direction of its own size's sign, so the copy is mirrored along an
// axis where the two signs differ. A pair is drawn only where both of its pixels lie inside
// their surfaces; the pairs left form one block, computed once. Rows go in order, pixels of
// a row in order, each read just before its write.
//
// Stage interface: kReadsSourceDepth; Pixel(uint32_t* d, uint32_t s, uint32_t zs);
// Row(d, s, n, sDist) for a run where both sides step +1.
template <class Stage>
void WalkOneToOne(CVexorSurface* dest, const Stage& stage) {
    const BlitContext& c = dest->blitContext;
    const CVexorSurface* src = c.source;
    const int64_t sw = c.srcWidth, sh = c.srcHeight, dw = c.destWidth, dh = c.destHeight;
    const int64_t asw = sw < 0 ? -sw : sw, adw = dw < 0 ? -dw : dw;
    const int64_t ash = sh < 0 ? -sh : sh, adh = dh < 0 ? -dh : dh;
    const int64_t w = asw < adw ? asw : adw;
    const int64_t h = ash < adh ? ash : adh;
    const int64_t sdx = sw > 0 ? 1 : -1, sdy = sh > 0 ? 1 : -1;
    const int64_t ddx = dw > 0 ? 1 : -1, ddy = dh > 0 ? 1 : -1;
    const int64_t ps = src->pitch, hs = src->height, pd = dest->pitch, hd = dest->height;
    const int64_t sx = c.srcX, sy = c.srcY, dx = c.destX, dy = c.destY;

    int64_t x0 = LeadCut(sx, ps), t = LeadCut(dx, pd);
    if (t > x0) x0 = t;
    int64_t x1 = TrailCut(sx, sdx * w, ps);
    t = TrailCut(dx, ddx * w, pd);
    if (t > x1) x1 = t;
    int64_t y0 = LeadCut(sy, hs);
    t = LeadCut(dy, hd);
    if (t > y0) y0 = t;
    int64_t y1 = TrailCut(sy, sdy * h, hs);
    t = TrailCut(dy, ddy * h, hd);
    if (t > y1) y1 = t;
    const int64_t cw = w - x0 - x1, ch = h - y0 - y1;
    if (cw <= 0 || ch <= 0) return;

    const int64_t sx0 = sx + sdx * x0, sy0 = sy + sdy * y0;
    const int64_t dx0 = dx + ddx * x0, dy0 = dy + ddy * y0;
    const std::ptrdiff_t sDist = Stage::kReadsSourceDepth ? DepthDistance(src) : 0;
    const uint32_t* const sBase = src->pixels;
    uint32_t* const dBase = dest->pixels;
    const bool forward = sdx == 1 && ddx == 1;
    int64_t rows = ch;
    int64_t runLength = cw;
    if (forward && sdy == 1 && ddy == 1 && cw == ps && cw == pd) {
        // Whole rows on both sides, top to bottom: the rows follow each other in memory, so
        // the block is one run in the same pixel order.
        runLength = cw * ch;
        rows = 1;
    }
    const int n = static_cast<int>(runLength);
    if (forward) {
        if constexpr (requires { stage.Rows(dBase, pd, sBase, ps, n, rows, sDist); }) {
            // The rows in order, each as Row takes it.
            stage.Rows(dBase + dy0 * pd + dx0, ddy * pd, sBase + sy0 * ps + sx0, sdy * ps, n, rows, sDist);
            return;
        }
    }
    for (int64_t j = 0; j < rows; ++j) {
        const uint32_t* s = sBase + (sy0 + sdy * j) * ps + sx0;
        uint32_t* d = dBase + (dy0 + ddy * j) * pd + dx0;
        if (forward) {
            stage.Row(d, s, n, sDist);
        } else {
            // Mirrored along x (or walked right to left on both sides): one pixel at a time,
            // each side in its own direction.
            for (int i = 0; i < n; ++i) {
                const uint32_t* sp = s + sdx * i;
                stage.Pixel(d + ddx * i, *sp, Stage::kReadsSourceDepth ? sp[sDist] : 0u);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Scaled walks. Steps in 16.16: 0x10000 when the sizes are equal, else (s * 65536) / d
// truncated toward zero. Clip counts per axis in destination pixels: the destination's own
// leading and trailing cuts, and the source's cuts converted by * d / s (truncated toward
// zero, so a mirrored source, whose conversion is never positive, never limits the range).
// The SSE2 kernels walk a frame of their own (ScaledFrame<true>, ScaledSse2.h), which differs
// in one point: the source's leading cut counts unscaled, as that many destination pixels.
// Columns j0 .. j1-1 of rows i0 .. i1-1 are drawn, rows top to bottom and pixels left to
// right; a negative destination size leaves the range empty. The sample position of
// destination column j is sx * 65536 + j * step + (step >> 1) - 0x8000 (the centre of the
// destination pixel seen from the centres of the source pixels), advanced by the step per
// pixel; reads are clamped to the source's pitch and height.
struct ScaledSpan {
    int64_t first = 0;  // first destination index drawn
    int64_t end = 0;    // one past the last
    int32_t step = 0;
    uint32_t start = 0;  // 16.16 sample position of `first`
};

template <bool UnscaledSourceLead = false>
inline ScaledSpan ScaleAxis(int64_t s, int64_t sSize, int64_t sBound, int64_t d, int64_t dSize, int64_t dBound) {
    ScaledSpan span;
    const int64_t step = sSize == dSize ? 0x10000 : (sSize * 65536) / dSize;
    const int64_t dLead = LeadCut(d, dBound), dTrail = TrailCut(d, dSize, dBound);
    const int64_t sLead = UnscaledSourceLead ? LeadCut(s, sBound) : (LeadCut(s, sBound) * dSize) / sSize;
    const int64_t sTrail = (TrailCut(s, sSize, sBound) * dSize) / sSize;
    span.first = dLead > sLead ? dLead : sLead;
    span.end = dSize - (dTrail > sTrail ? dTrail : sTrail);
    span.step = static_cast<int32_t>(step);
    // Modulo 2^32 on purpose: the position of a clipped-away pixel may lie far outside.
    span.start = static_cast<uint32_t>(s) * 65536u + static_cast<uint32_t>(span.first) * static_cast<uint32_t>(step) +
                 static_cast<uint32_t>(static_cast<int32_t>(step) >> 1) - 0x8000u;
    return span;
}

// Samples of a scaled row are gathered in runs of this many pixels and handed to the stage's
// run, where the destination row is not one of the source rows being read (then each pixel must
// see the pixels written before it) and, in the plain frame, the stage reads no source depth.
// The SSE2 frame (kDepthRuns) gathers the source depth samples too, into the second half of the
// run buffer, which the stage's run reads at a distance of kSampleRun words.
inline constexpr int kSampleRun = 256;

// The frame of a scaled walk: how the source's leading cut counts (kUnscaledSourceLead) and
// which sampler forms a row's bilinear samples. ScaledFrame<false> is the plain kernels' frame;
// ScaledFrame<true>, the SSE2 kernels' frame, and Sse2PlainCutFrame, the frame of the SSE2
// kernels that draw the plain kernels' pixels, are defined in ScaledSse2.h.
class BilinearRowSampler;
template <bool Sse2>
struct ScaledFrame;
struct Sse2PlainCutFrame;
template <>
struct ScaledFrame<false> {
    static constexpr bool kUnscaledSourceLead = false;
    static constexpr bool kDepthRuns = false;
    // Whether the frame draws a blit whose planes do not meet in an order of its own (a whole
    // blit at a time, ScaledSse2Blocks.h): Bilinear(dest, stage, walk) and Nearest(...), false
    // where they leave it to the walk.
    static constexpr bool kBlockPaths = false;
    using BilinearSampler = BilinearRowSampler;
};

// What both scaled walks set up: the sample positions of each axis, clipped to
// the destination, the source's last column and row, the distance to the source
// depth words (where read), the pixels of a destination row and the step across.
struct ScaledWalk {
    ScaledSpan xs, ys;
    int32_t lastCol = 0, lastRow = 0;
    std::ptrdiff_t sDist = 0;
    int64_t count = 0;
    uint32_t xstep = 0;
    bool Empty() const { return xs.first >= xs.end || ys.first >= ys.end; }
};

template <class Frame, bool kReadsSourceDepth>
ScaledWalk StartScaledWalk(const CVexorSurface* dest) {
    const BlitContext& c = dest->blitContext;
    const CVexorSurface* src = c.source;
    constexpr bool kUnscaled = Frame::kUnscaledSourceLead;
    ScaledWalk w;
    w.xs = ScaleAxis<kUnscaled>(c.srcX, c.srcWidth, src->pitch, c.destX, c.destWidth, dest->pitch);
    w.ys = ScaleAxis<kUnscaled>(c.srcY, c.srcHeight, src->height, c.destY, c.destHeight, dest->height);
    if (w.Empty()) return w;
    w.lastCol = src->pitch - 1;
    w.lastRow = src->height - 1;
    w.sDist = kReadsSourceDepth ? DepthDistance(src) : 0;
    w.count = w.xs.end - w.xs.first;
    w.xstep = static_cast<uint32_t>(w.xs.step);
    return w;
}

// Nearest: the one source pixel at (whole x, whole y) of the sample position, clamped.
// Stage interface: kReadsSourceDepth; Pixel(uint32_t* d, uint32_t s, uint32_t zs);
// Row(d, s, n, sDist).
template <class Frame, class Stage>
void WalkNearest(CVexorSurface* dest, const Stage& stage) {
    const BlitContext& c = dest->blitContext;
    const CVexorSurface* src = c.source;
    const ScaledWalk w = StartScaledWalk<Frame, Stage::kReadsSourceDepth>(dest);
    if (w.Empty()) return;
    if constexpr (Frame::kBlockPaths) {
        if (Frame::Nearest(dest, stage, w)) return;
    }
    const auto& [xs, ys, lastCol, lastRow, sDist, count, xstep] = w;
    uint32_t ay = ys.start;
    for (int64_t i = ys.first; i < ys.end; ++i, ay += static_cast<uint32_t>(ys.step)) {
        const uint32_t* srow = src->pixels + static_cast<int64_t>(ClampI32(WholePart(ay), 0, lastRow)) * src->pitch;
        uint32_t* d = dest->pixels + ((c.destY + i) * dest->pitch + c.destX + xs.first);
        uint32_t ax = xs.start;
        if ((!Stage::kReadsSourceDepth || Frame::kDepthRuns) && Disjoint(d, count, srow, src->pitch)) {
            uint32_t run[2 * kSampleRun];  // samples, then (where read) their source depth words
            for (int64_t left = count; left > 0;) {
                const int m = left < kSampleRun ? static_cast<int>(left) : kSampleRun;
                // A run that stores its samples unchanged takes them in the destination itself,
                // with their depth words where it writes every one.
                constexpr bool kInPlace = Stage::kStoresSamples || Stage::kStoresSamplesAndDepth;
                uint32_t* samples = kInPlace ? d : run;
                for (int k = 0; k < m; ++k, ax += xstep) {
                    const uint32_t* sp = srow + ClampI32(WholePart(ax), 0, lastCol);
                    samples[k] = *sp;
                    if constexpr (Stage::kStoresSamplesAndDepth) {
                        d[k + stage.destDist] = Stage::K ? stage.k : sp[sDist];
                    } else if constexpr (Stage::kReadsSourceDepth) {
                        run[kSampleRun + k] = sp[sDist];
                    }
                }
                if constexpr (!kInPlace) stage.Row(d, run, m, Stage::kReadsSourceDepth ? kSampleRun : 0);
                d += m;
                left -= m;
            }
            continue;
        }
        for (int64_t j = 0; j < count; ++j, ++d, ax += xstep) {
            const uint32_t* sp = srow + ClampI32(WholePart(ax), 0, lastCol);
            stage.Pixel(d, *sp, Stage::kReadsSourceDepth ? sp[sDist] : 0u);
        }
    }
}

// Bilinear: four taps at columns x0, x0 + 1 and rows y0, y0 + 1 (each clamped), weighted
// with the top 7 bits of each fraction: (128 - fx)(128 - fy), fx(128 - fy), (128 - fx)fy,
// fx fy, which sum to 16384. Every byte of the sample is the weighted sum >> 14. The source
// depth word (when read) mixes bits 8-23 of the four words into a 24-bit depth (>> 6) and
// their top bytes into the show-through byte (>> 14); bits 0-7 take no part.
//
// The weights factor into a vertical and a horizontal pass, which the code uses: first down
// each source column with 7-bit weights (sums of at most 128 * 255, two bytes to a 32-bit
// word), then across with 7-bit weights in 32-bit lanes of 64-bit words. No sum is truncated
// in between, so the result is exactly the four-weight sum. A column's vertical mix serves
// every destination pixel that reads that column in the row.
struct ColumnMix {
    uint64_t br;  // blue in bits 0-31, red in bits 32-63
    uint64_t ga;  // green, alpha
};

inline uint64_t SpreadLanes(uint32_t v) { return static_cast<uint64_t>(v & 0xFFFFu) | (static_cast<uint64_t>(v >> 16) << 32); }

inline ColumnMix MixColumn(uint32_t top, uint32_t bottom, uint32_t gy, uint32_t fy) {
    const uint32_t br = (top & 0x00FF00FFu) * gy + (bottom & 0x00FF00FFu) * fy;
    const uint32_t ga = ((top >> 8) & 0x00FF00FFu) * gy + ((bottom >> 8) & 0x00FF00FFu) * fy;
    return {SpreadLanes(br), SpreadLanes(ga)};
}

inline uint32_t MixAcross(const ColumnMix& left, const ColumnMix& right, uint32_t gx, uint32_t fx) {
    const uint64_t br = left.br * gx + right.br * fx;
    const uint64_t ga = left.ga * gx + right.ga * fx;
    return (static_cast<uint32_t>(br >> 14) & 0xFFu) | ((static_cast<uint32_t>(ga >> 14) & 0xFFu) << 8) |
           ((static_cast<uint32_t>(br >> 46) & 0xFFu) << 16) | ((static_cast<uint32_t>(ga >> 46) & 0xFFu) << 24);
}

inline uint32_t BilinearMix(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
    return MixAcross(MixColumn(p00, p10, 128 - fy, fy), MixColumn(p01, p11, 128 - fy, fy), 128 - fx, fx);
}

inline uint32_t BilinearDepth(uint32_t z00, uint32_t z01, uint32_t z10, uint32_t z11, uint32_t fx, uint32_t fy) {
    const uint32_t gx = 128 - fx, gy = 128 - fy;
    auto mid = [](uint32_t z) { return (z >> 8) & 0xFFFFu; };
    // At most 128 * 65535 across and 128 times that down: below 2^31.
    const uint32_t top = mid(z00) * gx + mid(z01) * fx;
    const uint32_t bot = mid(z10) * gx + mid(z11) * fx;
    const uint32_t depth = (top * gy + bot * fy) >> 6;
    const uint32_t ttop = (z00 >> 24) * gx + (z01 >> 24) * fx;
    const uint32_t tbot = (z10 >> 24) * gx + (z11 >> 24) * fx;
    const uint32_t show = (ttop * gy + tbot * fy) >> 14;
    return (show << 24) | depth;
}

// The colour samples of one bilinear row, pixel by pixel, keeping the vertical mixes of the
// two columns the previous pixel read (the next pixel usually reads one or both again).
class BilinearRowSampler {
public:
    BilinearRowSampler(const uint32_t* row0, const uint32_t* row1, uint32_t fy, int32_t lastCol, uint32_t ax)
        : row0_(row0), row1_(row1), fy_(fy), gy_(128 - fy), lastCol_(lastCol), ax_(ax) {}

    // The sample at the current position; then moves on by step.
    uint32_t Next(uint32_t step) {
        const int32_t x0 = WholePart(ax_);
        const uint32_t fx = (ax_ >> 9) & 0x7Fu;
        c0_ = ClampI32(x0, 0, lastCol_);
        c1_ = ClampI32(x0 + 1, 0, lastCol_);
        fx_ = fx;
        if (c0_ != cached0_ || c1_ != cached1_) {
            if (c0_ == cached1_) {
                m0_ = m1_;
            } else if (c0_ != cached0_) {
                m0_ = MixColumn(row0_[c0_], row1_[c0_], gy_, fy_);
            }
            m1_ = c1_ == c0_ ? m0_ : MixColumn(row0_[c1_], row1_[c1_], gy_, fy_);
            cached0_ = c0_;
            cached1_ = c1_;
        }
        ax_ += step;
        return MixAcross(m0_, m1_, 128 - fx, fx);
    }
    // Without the cache: for rows that the blit itself may be changing.
    uint32_t NextFresh(uint32_t step) {
        cached0_ = cached1_ = -1;
        return Next(step);
    }
    // The next m samples into run.
    void Fill(uint32_t* run, int m, uint32_t step) {
        for (int k = 0; k < m; ++k) run[k] = Next(step);
    }
    // The current 16.16 position (of the sample Next gives next).
    uint32_t Position() const { return ax_; }
    // The depth samples of the m positions from `at` on, step apart, into out.
    void FillDepth(uint32_t* out, int m, uint32_t at, uint32_t step, std::ptrdiff_t dist) const {
        for (int k = 0; k < m; ++k, at += step) {
            const int32_t x0 = WholePart(at);
            const int32_t c0 = ClampI32(x0, 0, lastCol_), c1 = ClampI32(x0 + 1, 0, lastCol_);
            out[k] = BilinearDepth(row0_[c0 + dist], row0_[c1 + dist], row1_[c0 + dist], row1_[c1 + dist],
                                   (at >> 9) & 0x7Fu, fy_);
        }
    }
    // The depth sample at the position the last Next read.
    uint32_t Depth(std::ptrdiff_t dist) const {
        return BilinearDepth(row0_[c0_ + dist], row0_[c1_ + dist], row1_[c0_ + dist], row1_[c1_ + dist], fx_, fy_);
    }

protected:
    const uint32_t* row0_;
    const uint32_t* row1_;
    uint32_t fy_, gy_;
    int32_t lastCol_;
    uint32_t ax_;

private:
    int32_t c0_ = 0, c1_ = 0;
    uint32_t fx_ = 0;
    int32_t cached0_ = -1, cached1_ = -1;
    ColumnMix m0_{}, m1_{};
};

template <class Frame, class Stage>
void WalkBilinear(CVexorSurface* dest, const Stage& stage) {
    const BlitContext& c = dest->blitContext;
    const CVexorSurface* src = c.source;
    const ScaledWalk w = StartScaledWalk<Frame, Stage::kReadsSourceDepth>(dest);
    if (w.Empty()) return;
    // A step of exactly 1 from a whole position gives every sample of a row whose own weight
    // fy is 0 the weight 0 across as well: the sample is the source pixel at (x0 + j, y0)
    // itself. Such a row hands the source row to the stage's run directly, where its columns
    // lie inside the source (no clamp) and the run meets neither source row. The depth sample
    // drops its low byte, so a stage that reads source depth samples takes the sampler.
    const int32_t firstCol = WholePart(w.xs.start);
    const bool unitColumns = !Stage::kReadsSourceDepth && w.xstep == 0x10000u && ((w.xs.start >> 9) & 0x7Fu) == 0 &&
                             firstCol >= 0 && int64_t{firstCol} + w.count - 1 <= w.lastCol;
    const bool unitRows = w.ys.step == 0x10000 && ((w.ys.start >> 9) & 0x7Fu) == 0;
    if constexpr (Frame::kBlockPaths) {
        if (!(unitColumns && unitRows) && Frame::Bilinear(dest, stage, w)) return;
    }
    const auto& [xs, ys, lastCol, lastRow, sDist, count, xstep] = w;
    uint32_t ay = ys.start;
    for (int64_t i = ys.first; i < ys.end; ++i, ay += static_cast<uint32_t>(ys.step)) {
        const int32_t y0 = WholePart(ay);
        const uint32_t* row0 = src->pixels + static_cast<int64_t>(ClampI32(y0, 0, lastRow)) * src->pitch;
        const uint32_t* row1 = src->pixels + static_cast<int64_t>(ClampI32(y0 + 1, 0, lastRow)) * src->pitch;
        uint32_t* d = dest->pixels + ((c.destY + i) * dest->pitch + c.destX + xs.first);
        // Within one surface the destination row may be a source row: then each pixel reads
        // the source afresh, after the pixels written before it.
        const bool apart = Disjoint(d, count, row0, src->pitch) && Disjoint(d, count, row1, src->pitch);
        if constexpr (!Stage::kReadsSourceDepth) {
            if (unitColumns && apart && ((ay >> 9) & 0x7Fu) == 0) {
                const uint32_t* samples = row0 + firstCol;
                if constexpr (Stage::kStoresSamples) {
                    std::memcpy(d, samples, static_cast<std::size_t>(count) * 4u);
                } else {
                    stage.Row(d, samples, static_cast<int>(count), 0);
                }
                continue;
            }
        }
        typename Frame::BilinearSampler sampler(row0, row1, (ay >> 9) & 0x7Fu, lastCol, xs.start);
        if ((!Stage::kReadsSourceDepth || Frame::kDepthRuns) && apart) {
            uint32_t run[2 * kSampleRun];  // samples, then (where read) their source depth samples
            for (int64_t left = count; left > 0;) {
                const int m = left < kSampleRun ? static_cast<int>(left) : kSampleRun;
                if constexpr (Stage::kReadsSourceDepth) sampler.FillDepth(run + kSampleRun, m, sampler.Position(), xstep, sDist);
                if constexpr (Stage::kStoresSamples) {
                    sampler.Fill(d, m, xstep);  // a run that stores its samples unchanged
                } else {
                    sampler.Fill(run, m, xstep);
                    stage.Row(d, run, m, Stage::kReadsSourceDepth ? kSampleRun : 0);
                }
                d += m;
                left -= m;
            }
            continue;
        }
        for (int64_t j = 0; j < count; ++j, ++d) {
            const uint32_t s = apart ? sampler.Next(xstep) : sampler.NextFresh(xstep);
            stage.Pixel(d, s, Stage::kReadsSourceDepth ? sampler.Depth(sDist) : 0u);
        }
    }
}

}  // namespace kernels
