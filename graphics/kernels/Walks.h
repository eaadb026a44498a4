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
    const int n = static_cast<int>(cw);
    for (int64_t j = 0; j < ch; ++j) {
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

inline ScaledSpan ScaleAxis(int64_t s, int64_t sSize, int64_t sBound, int64_t d, int64_t dSize, int64_t dBound) {
    ScaledSpan span;
    const int64_t step = sSize == dSize ? 0x10000 : (sSize * 65536) / dSize;
    const int64_t dLead = LeadCut(d, dBound), dTrail = TrailCut(d, dSize, dBound);
    const int64_t sLead = (LeadCut(s, sBound) * dSize) / sSize;
    const int64_t sTrail = (TrailCut(s, sSize, sBound) * dSize) / sSize;
    span.first = dLead > sLead ? dLead : sLead;
    span.end = dSize - (dTrail > sTrail ? dTrail : sTrail);
    span.step = static_cast<int32_t>(step);
    // Modulo 2^32 on purpose: the position of a clipped-away pixel may lie far outside.
    span.start = static_cast<uint32_t>(s) * 65536u + static_cast<uint32_t>(span.first) * static_cast<uint32_t>(step) +
                 static_cast<uint32_t>(static_cast<int32_t>(step) >> 1) - 0x8000u;
    return span;
}

// Nearest: the one source pixel at (whole x, whole y) of the sample position, clamped.
// Stage interface: kReadsSourceDepth; Pixel(uint32_t* d, uint32_t s, uint32_t zs).
template <class Stage>
void WalkNearest(CVexorSurface* dest, const Stage& stage) {
    const BlitContext& c = dest->blitContext;
    const CVexorSurface* src = c.source;
    const ScaledSpan xs = ScaleAxis(c.srcX, c.srcWidth, src->pitch, c.destX, c.destWidth, dest->pitch);
    const ScaledSpan ys = ScaleAxis(c.srcY, c.srcHeight, src->height, c.destY, c.destHeight, dest->height);
    if (xs.first >= xs.end || ys.first >= ys.end) return;
    const int32_t lastCol = src->pitch - 1, lastRow = src->height - 1;
    const std::ptrdiff_t sDist = Stage::kReadsSourceDepth ? DepthDistance(src) : 0;
    uint32_t ay = ys.start;
    for (int64_t i = ys.first; i < ys.end; ++i, ay += static_cast<uint32_t>(ys.step)) {
        const uint32_t* srow = src->pixels + static_cast<int64_t>(ClampI32(WholePart(ay), 0, lastRow)) * src->pitch;
        uint32_t* d = dest->pixels + ((c.destY + i) * dest->pitch + c.destX + xs.first);
        uint32_t ax = xs.start;
        for (int64_t j = xs.first; j < xs.end; ++j, ++d, ax += static_cast<uint32_t>(xs.step)) {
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
// The weights factor into a horizontal and a vertical pass, which the code uses: first
// across each row with 7-bit weights (sums of at most 128 * 255, two bytes per 32-bit word),
// then down with 7-bit weights in 32-bit lanes. No sum is truncated in between, so the
// result is exactly the four-weight sum.
inline uint32_t BilinearMix(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy) {
    const uint32_t gx = 128 - fx, gy = 128 - fy;
    // Row sums: blue and red in one word, green and alpha in another.
    const uint32_t top_br = (p00 & 0x00FF00FFu) * gx + (p01 & 0x00FF00FFu) * fx;
    const uint32_t top_ga = ((p00 >> 8) & 0x00FF00FFu) * gx + ((p01 >> 8) & 0x00FF00FFu) * fx;
    const uint32_t bot_br = (p10 & 0x00FF00FFu) * gx + (p11 & 0x00FF00FFu) * fx;
    const uint32_t bot_ga = ((p10 >> 8) & 0x00FF00FFu) * gx + ((p11 >> 8) & 0x00FF00FFu) * fx;
    // Spread each 16-bit lane into a 32-bit lane of a 64-bit word, then mix the rows.
    auto spread = [](uint32_t v) { return static_cast<uint64_t>(v & 0xFFFFu) | (static_cast<uint64_t>(v >> 16) << 32); };
    const uint64_t br = spread(top_br) * gy + spread(bot_br) * fy;
    const uint64_t ga = spread(top_ga) * gy + spread(bot_ga) * fy;
    const uint32_t b = static_cast<uint32_t>(br >> 14) & 0xFFu;
    const uint32_t r = static_cast<uint32_t>(br >> 46) & 0xFFu;
    const uint32_t g = static_cast<uint32_t>(ga >> 14) & 0xFFu;
    const uint32_t a = static_cast<uint32_t>(ga >> 46) & 0xFFu;
    return b | (g << 8) | (r << 16) | (a << 24);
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

template <class Stage>
void WalkBilinear(CVexorSurface* dest, const Stage& stage) {
    const BlitContext& c = dest->blitContext;
    const CVexorSurface* src = c.source;
    const ScaledSpan xs = ScaleAxis(c.srcX, c.srcWidth, src->pitch, c.destX, c.destWidth, dest->pitch);
    const ScaledSpan ys = ScaleAxis(c.srcY, c.srcHeight, src->height, c.destY, c.destHeight, dest->height);
    if (xs.first >= xs.end || ys.first >= ys.end) return;
    const int32_t lastCol = src->pitch - 1, lastRow = src->height - 1;
    const std::ptrdiff_t sDist = Stage::kReadsSourceDepth ? DepthDistance(src) : 0;
    uint32_t ay = ys.start;
    for (int64_t i = ys.first; i < ys.end; ++i, ay += static_cast<uint32_t>(ys.step)) {
        const int32_t y0 = WholePart(ay);
        const uint32_t fy = (ay >> 9) & 0x7Fu;
        const uint32_t* row0 = src->pixels + static_cast<int64_t>(ClampI32(y0, 0, lastRow)) * src->pitch;
        const uint32_t* row1 = src->pixels + static_cast<int64_t>(ClampI32(y0 + 1, 0, lastRow)) * src->pitch;
        uint32_t* d = dest->pixels + ((c.destY + i) * dest->pitch + c.destX + xs.first);
        uint32_t ax = xs.start;
        for (int64_t j = xs.first; j < xs.end; ++j, ++d, ax += static_cast<uint32_t>(xs.step)) {
            const int32_t x0 = WholePart(ax);
            const uint32_t fx = (ax >> 9) & 0x7Fu;
            const int32_t c0 = ClampI32(x0, 0, lastCol), c1 = ClampI32(x0 + 1, 0, lastCol);
            const uint32_t s = BilinearMix(row0[c0], row0[c1], row1[c0], row1[c1], fx, fy);
            uint32_t zs = 0;
            if constexpr (Stage::kReadsSourceDepth) {
                zs = BilinearDepth(row0[c0 + sDist], row0[c1 + sDist], row1[c0 + sDist], row1[c1 + sDist], fx, fy);
            }
            stage.Pixel(d, s, zs);
        }
    }
}

}  // namespace kernels
