/*
 * Computes, pixel by pixel in scalar arithmetic, what a blit leaves in a destination surface. The
 * two From functions copy a surface and a request into model values; RefBlit then decodes the
 * index bits and picks the 1:1, scaled or grouped SSE2 walk. A walk decides which source and
 * destination pixels meet and hands each pair to RefPixel or RefPixelSse2, which change the
 * destination pixel and depth word in place. Source and destination may be one object, so walk
 * order is part of the result: later pixels read what earlier ones wrote.
 */
#include "tests/graphics/kernels/ReferenceModel.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/Surface.h"

RefImage RefImage::From(const CVexorSurface& s) {
    RefImage img;
    img.pitch = s.pitch;
    img.height = s.height;
    // pitch counts pixels, not bytes, and serves as the row width throughout the model. An empty
    // depth vector tells the walks that the surface has no depth plane.
    const size_t n = static_cast<size_t>(s.pitch) * static_cast<size_t>(s.height);
    img.pixels.assign(s.pixels, s.pixels + n);
    if (s.depthPlane != nullptr) img.depth.assign(s.depthPlane, s.depthPlane + n);
    return img;
}

RefRequest RefRequest::From(const BlitContext& c) {
    RefRequest r;
    r.dx = c.destX;
    r.dy = c.destY;
    r.dw = c.destWidth;
    r.dh = c.destHeight;
    r.sx = c.srcX;
    r.sy = c.srcY;
    r.sw = c.srcWidth;
    r.sh = c.srcHeight;
    r.alpha = c.alpha;
    r.colour = c.colour;
    r.constDepth = c.depth;
    return r;
}

namespace {

uint32_t Byte(uint32_t v, int n) { return (v >> (8 * n)) & 0xFFu; }

// Nothing is masked, so each entry must already be at most 255 or it spills into the next byte.
uint32_t Pack(const uint32_t b[4]) { return b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24); }

// Operators that ignore the global alpha.
bool IgnoresGlobalAlpha(uint32_t op) { return op == 0 || op == 1 || op == 4 || op == 5 || op == 8 || op == 9; }

}  // namespace

uint32_t RefModulate(uint32_t pixel, uint32_t colour) {
    uint32_t out[4];
    for (int n = 0; n < 4; ++n) {
        const uint32_t product = Byte(pixel, n) * Byte(colour, n);
        // A colour byte of 0x40 leaves the pixel byte unchanged. 0x3FC0 is 255 * 64, where the
        // shifted product reaches 255: with 0x80, byte 100 gives 12800 >> 6 = 200, while byte 200
        // gives 25600 and is held at 255.
        out[n] = product >= 0x3FC0u ? 255u : product >> 6;
    }
    return Pack(out);
}

void RefPixel(uint32_t index, const RefRequest& r, uint32_t s, uint32_t zs, uint32_t& d, uint32_t& zd) {
    const uint32_t op = index & 0xFu;
    const bool A = (index & 0x10) != 0 && !IgnoresGlobalAlpha(op);
    const bool C = (index & 0x20) != 0;
    const bool T = (index & 0x40) != 0;
    const bool W = (index & 0x80) != 0;
    const bool K = (index & 0x100) != 0;

    // 1. Colour multiplier.
    if (C) s = RefModulate(s, r.colour);
    // 2. Source depth.
    if (K) zs = r.constDepth;
    // 3. Depth test and depth factor.
    bool pass = true;
    // 255 is the neutral factor, because the weights multiply by f + 1 and shift right by 8.
    uint32_t f = 255;
    if (T) {
        pass = (zs & 0xFFFFFFu) <= (zd & 0xFFFFFFu);
        // A failed test does not reject the pixel by itself: the top byte of the destination depth
        // word becomes a weight, and only operators that look at pass alone skip the pixel.
        if (!pass) f = zd >> 24;
    }
    const uint32_t sa = s >> 24;
    bool drawn = false;
    switch (op) {
        case 0:  // opaque copy
            if (pass) {
                d = s;
                drawn = true;
            }
            break;
        case 1: {  // copy where the (weighted) source alpha is not 0, keeping the larger alpha
            const uint32_t w = T ? (sa * (f + 1)) >> 8 : sa;
            if (w != 0) {
                d = (s & 0x00FFFFFFu) | (std::max(sa, d >> 24) << 24);
                drawn = true;
            }
            break;
        }
        case 2:
        case 3: {  // per-pixel alpha blend
            uint32_t a = sa;
            if (A && T) {
                // Both factors are applied before a single truncation. With sa = 255, f = 127 and
                // alpha = 254 this gives 127; truncating after each factor would give 126.
                a = (sa * (f + 1) * (r.alpha + 1)) >> 16;
            } else if (A) {
                a = (sa * (r.alpha + 1)) >> 8;
            } else if (T) {
                a = (sa * (f + 1)) >> 8;
            }
            if (a == 0) break;
            drawn = true;
            if (a == 255) {
                d = s;
                break;
            }
            uint32_t out[4];
            // The weights add up to 257, yet 255 * 257 >> 8 is still 255, so no byte overflows in
            // Pack.
            for (int n = 0; n < 4; ++n) out[n] = (Byte(s, n) * (a + 1) + Byte(d, n) * (256 - a)) >> 8;
            if (op == 3) out[3] = std::max(sa, d >> 24);
            d = Pack(out);
            break;
        }
        default:
            if (op > 11) return;
            drawn = RefAddSubRule(op, A, T, pass, f, r.alpha, s, d);
            break;
    }
    // The write follows drawn, not pass: a pixel that failed the test but was blended with a
    // nonzero weight also stores its whole source depth word.
    if (W && drawn) zd = zs;
}

namespace {

bool InSurface(const RefImage& img, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < img.pitch && y < img.height;
}

// 1:1: every pair of the walk whose two pixels lie inside their surfaces, in walk order.
void RefOneToOne(uint32_t index, const RefRequest& r, RefImage& dst, const RefImage& src) {
    // Widening before abs keeps the most negative 32-bit size from overflowing. A zero size gives
    // an empty walk.
    const int64_t w = std::min(std::abs(int64_t{r.sw}), std::abs(int64_t{r.dw}));
    const int64_t h = std::min(std::abs(int64_t{r.sh}), std::abs(int64_t{r.dh}));
    const int64_t sdx = r.sw > 0 ? 1 : -1, sdy = r.sh > 0 ? 1 : -1;
    const int64_t ddx = r.dw > 0 ? 1 : -1, ddy = r.dh > 0 ? 1 : -1;
    for (int64_t j = 0; j < h; ++j) {
        for (int64_t k = 0; k < w; ++k) {
            const int64_t sx = r.sx + sdx * k, sy = r.sy + sdy * j;
            const int64_t dx = r.dx + ddx * k, dy = r.dy + ddy * j;
            if (!InSurface(src, sx, sy) || !InSurface(dst, dx, dy)) continue;
            const size_t si = static_cast<size_t>(sy * src.pitch + sx);
            // Source values are copied before RefPixel runs, since its writes may land in the same
            // image.
            const uint32_t s = src.pixels[si];
            const uint32_t zs = src.depth.empty() ? 0u : src.depth[si];
            // Without a depth plane the test compares against 0 and any depth write is lost in
            // this local.
            uint32_t zdummy = 0;
            uint32_t& zd = dst.depth.empty() ? zdummy : dst.Z(dx, dy);
            RefPixel(index, r, s, zs, dst.Px(dx, dy), zd);
        }
    }
}

// Leading pixels outside 0..bound-1, for either direction: -p for a forward walk, p - bound + 1
// for a mirrored one that starts past the far edge.
int64_t Lead(int64_t p, int64_t bound) { return std::max<int64_t>({0, -p, p - bound + 1}); }
// Here e is the signed size. With p = 5 and bound = 12, e = 10 cuts 3 pixels; e = -8 ends at pixel
// -2 and cuts 2.
int64_t Trail(int64_t p, int64_t e, int64_t bound) { return std::max<int64_t>({0, p + e - bound, -1 - p - e}); }

struct Axis {
    int64_t first, end;
    int64_t step;
};

// Steps and clip of one scaled axis: destination counts, and source counts converted by
// * d / s, truncated toward zero; the SSE2 kernels count the source's leading cut unconverted.
Axis ScaledAxis(int64_t s, int64_t sSize, int64_t sBound, int64_t d, int64_t dSize, int64_t dBound, bool sse2) {
    Axis a;
    a.step = sSize == dSize ? 65536 : sSize * 65536 / dSize;
    // Both sizes must be nonzero, as they are divisors. For s = -3, sSize = 10 and dSize = 20 the
    // converted cut is 6 destination pixels, the unconverted one 3.
    a.first = std::max(Lead(d, dBound), sse2 ? Lead(s, sBound) : Lead(s, sBound) * dSize / sSize);
    a.end = dSize - std::max(Trail(d, dSize, dBound), Trail(s, sSize, sBound) * dSize / sSize);
    return a;
}

// The 16.16 sample position of destination index i, as a signed 32-bit value.
int32_t Position(int64_t s, int64_t step, int64_t i) {
    // Maps the centre of the destination pixel to the source, less half a source pixel. At equal
    // sizes the last two terms cancel; at double size, s = 0 and i = 0 give -16384, a quarter
    // pixel before the first.
    const int64_t v = s * 65536 + i * step + (step >> 1) - 0x8000;
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// The shift rounds down, so -16384 gives -1 rather than 0, matching the fraction bits taken from
// the same value.
int64_t Floor16(int32_t pos) { return pos >> 16; }

bool RefScaled(uint32_t index, const RefRequest& r, RefImage& dst, const RefImage& src) {
    const bool bilinear = (index & 0x400) != 0;
    const bool sse2 = (index & 0x200) != 0;
    const Axis ax = ScaledAxis(r.sx, r.sw, src.pitch, r.dx, r.dw, dst.pitch, sse2);
    const Axis ay = ScaledAxis(r.sy, r.sh, src.height, r.dy, r.dh, dst.height, sse2);
    // Edge pixels repeat: positions can fall just outside the source, and the bilinear taps reach
    // one pixel further. The source needs at least one pixel on each axis for the clamp bounds to
    // be valid.
    auto col = [&](int64_t x) { return std::clamp<int64_t>(x, 0, src.pitch - 1); };
    auto row = [&](int64_t y) { return std::clamp<int64_t>(y, 0, src.height - 1); };
    auto at = [&](int64_t x, int64_t y) { return static_cast<size_t>(row(y) * src.pitch + col(x)); };
    for (int64_t i = ay.first; i < ay.end; ++i) {
        const int32_t v = Position(r.sy, ay.step, i);
        for (int64_t j = ax.first; j < ax.end; ++j) {
            const int32_t u = Position(r.sx, ax.step, j);
            uint32_t s = 0, zs = 0;
            if (!bilinear) {
                const size_t si = at(Floor16(u), Floor16(v));
                s = src.pixels[si];
                zs = src.depth.empty() ? 0u : src.depth[si];
            } else {
                const int64_t x0 = Floor16(u), y0 = Floor16(v);
                const uint32_t fx = (static_cast<uint32_t>(u) >> 9) & 0x7F;
                const uint32_t fy = (static_cast<uint32_t>(v) >> 9) & 0x7F;
                const size_t tap[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
                // The four weights total 128 * 128 = 1 << 14, which is why the colour sums are
                // shifted by 14.
                const uint32_t wt[4] = {(128 - fx) * (128 - fy), fx * (128 - fy), (128 - fx) * fy, fx * fy};
                uint32_t out[4];
                for (int n = 0; n < 4; ++n) {
                    uint32_t sum = 0;
                    for (int t = 0; t < 4; ++t) sum += wt[t] * Byte(src.pixels[tap[t]], n);
                    out[n] = sum >> 14;
                }
                s = Pack(out);
                if (!src.depth.empty()) {
                    uint64_t value = 0, show = 0;
                    for (int t = 0; t < 4; ++t) {
                        // Only bits 8 to 23 of the depth are interpolated; the top byte is
                        // averaged separately so that neither carries into the other.
                        value += uint64_t{wt[t]} * ((src.depth[tap[t]] >> 8) & 0xFFFFu);
                        show += uint64_t{wt[t]} * (src.depth[tap[t]] >> 24);
                    }
                    // Shifting by 6 instead of 14 keeps 8 fraction bits in the low byte. Four taps
                    // of depth 0x123456 therefore give 0x123400.
                    zs = static_cast<uint32_t>(((show >> 14) << 24) | (value >> 6));
                }
            }
            // The destination only runs forward. A negative destination size makes the axis end
            // negative, so nothing is drawn.
            const int64_t dx = r.dx + j, dy = r.dy + i;
            if (!InSurface(dst, dx, dy)) return false;  // the clip would leave the destination
            uint32_t zdummy = 0;
            uint32_t& zd = dst.depth.empty() ? zdummy : dst.Z(dx, dy);
            if (sse2) {
                RefPixelSse2(index, r, s, zs, dst.Px(dx, dy), zd);
            } else {
                RefPixel(index, r, s, zs, dst.Px(dx, dy), zd);
            }
        }
    }
    return true;
}

}  // namespace

bool RefBlit(uint32_t index, const RefRequest& r, RefImage& dst, const RefImage& src, std::string* why) {
    const uint32_t op = index & 0xFu;
    if (op > 11) {
        if (why) *why = "the model has no rule for operator " + std::to_string(op);
        return false;
    }
    if ((index & 0x200) != 0) {
        if ((index & 0xC00) == 0 && (op == 0 || op == 2 || op == 4 || op == 6 || op == 8 || op == 10)) {
            RefOneToOneSse2(index, r, dst, src);
            return true;
        }
        // Operators 3 and 7 draw their plain kernels' pixels in both halves, with the plain cuts.
        if (op == 3 || op == 7) return RefBlit(index & ~0x200u, r, dst, src, why);
        // Operators 3 and 7 have already returned, so this turns away 1, 5, 9 and 11 before
        // anything is drawn.
        if ((op & 1u) != 0) {
            if (why) *why = "the model has no SSE2 arithmetic (index " + std::to_string(index) + ")";
            return false;
        }
        // The scaled SSE2 kernels of operators 0, 2, 4, 6, 8 and 10 fall through to the scaled walk.
    }
    if ((index & 0xC00) == 0) {
        RefOneToOne(index, r, dst, src);
        return true;
    }
    // Scaled: the SSE2 kernels' frame (source leading cut unconverted) and pixel rule where the
    // index has 0x200.
    if (!RefScaled(index, r, dst, src)) {
        if (why) *why = "the scaled clip reaches outside the destination";
        return false;
    }
    return true;
}
