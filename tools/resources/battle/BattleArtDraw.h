// Small drawing helpers of the battle pictures: clipped fills, discs, ellipses and thick
// lines into an Image, blended by the colour's alpha, a word written small, the battle
// windows' button plate and a repeatable pixel noise.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools::battleart {

// The battle pictures' shared inks: the dark outline, the gold trim and the light face.
inline constexpr uint32_t kInk = Argb(255, 20, 16, 12);
inline constexpr uint32_t kGold = Argb(255, 224, 184, 88);
inline constexpr uint32_t kLight = Argb(255, 244, 238, 220);

// c over d by c's alpha (the result keeps the larger alpha).
inline uint32_t Over(uint32_t d, uint32_t c) {
    const uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return d;
    uint32_t out = std::max(a, d >> 24) << 24;
    for (int s = 0; s < 24; s += 8) {
        const uint32_t v = ((c >> s & 0xFF) * a + (d >> s & 0xFF) * (255 - a)) / 255;
        out |= v << s;
    }
    return out;
}

inline void Plot(Image& img, int32_t x, int32_t y, uint32_t c) {
    if (x < 0 || y < 0 || x >= static_cast<int32_t>(img.width) || y >= static_cast<int32_t>(img.height)) return;
    uint32_t& d = img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    d = Over(d, c);
}

inline void Rect(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t c) {
    for (int32_t j = y; j < y + h; ++j)
        for (int32_t i = x; i < x + w; ++i) Plot(img, i, j, c);
}

// The outline of a rectangle, t pixels thick.
inline void Box(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, int32_t t, uint32_t c) {
    Rect(img, x, y, w, t, c);
    Rect(img, x, y + h - t, w, t, c);
    Rect(img, x, y + t, t, h - 2 * t, c);
    Rect(img, x + w - t, y + t, t, h - 2 * t, c);
}

// An ellipse centred on (cx, cy) with half axes rx, ry (pixel centres inside).
inline void Ellipse(Image& img, double cx, double cy, double rx, double ry, uint32_t c) {
    if (rx <= 0 || ry <= 0) return;
    for (int32_t y = static_cast<int32_t>(std::floor(cy - ry)); y <= static_cast<int32_t>(std::ceil(cy + ry)); ++y)
        for (int32_t x = static_cast<int32_t>(std::floor(cx - rx)); x <= static_cast<int32_t>(std::ceil(cx + rx)); ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) Plot(img, x, y, c);
        }
}

// A line of width w from (x0, y0) to (x1, y1) with round ends.
inline void Line(Image& img, double x0, double y0, double x1, double y1, double w, uint32_t c) {
    const double r = w / 2;
    const int32_t minX = static_cast<int32_t>(std::floor(std::min(x0, x1) - r)),
                  maxX = static_cast<int32_t>(std::ceil(std::max(x0, x1) + r));
    const int32_t minY = static_cast<int32_t>(std::floor(std::min(y0, y1) - r)),
                  maxY = static_cast<int32_t>(std::ceil(std::max(y0, y1) + r));
    const double vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
    for (int32_t y = minY; y <= maxY; ++y)
        for (int32_t x = minX; x <= maxX; ++x) {
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            const double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
            const double dx = px - t * vx, dy = py - t * vy;
            if (dx * dx + dy * dy <= r * r) Plot(img, x, y, c);
        }
}

// The colour with each of red, green and blue times k / 256 (at most 255), alpha kept.
inline uint32_t Shade(uint32_t c, int32_t k) {
    uint32_t out = c & 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        const int32_t v = std::clamp(static_cast<int32_t>(c >> s & 0xFF) * k / 256, 0, 255);
        out |= static_cast<uint32_t>(v) << s;
    }
    return out;
}

// A word written small: painted in 16-pixel cells, then shrunk into the box (the plate
// shows alone without a painter).
inline void SmallWord(Image& img, const WordPainter& painter, const char* sjis, int32_t x, int32_t y, int32_t w, int32_t h,
               uint32_t colour) {
    if (!painter || w < 1 || h < 1) return;
    const std::size_t bytes = std::char_traits<char>::length(sjis);
    Image big(static_cast<uint32_t>(8 * bytes + 8), 24, 0);
    painter(big, sjis, colour);
    // The glyphs' box, shrunk to fit (at most 1:1), centred.
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (uint32_t j = 0; j < big.height; ++j)
        for (uint32_t i = 0; i < big.width; ++i)
            if (big.At(i, j) >> 24) x0 = std::min<int32_t>(x0, i), y0 = std::min<int32_t>(y0, j), x1 = std::max<int32_t>(x1, i),
                                    y1 = std::max<int32_t>(y1, j);
    if (x1 < 0) return;
    const double sw = x1 - x0 + 1, sh = y1 - y0 + 1;
    const double k = std::min({1.0, w / sw, h / sh});
    const int32_t dw = std::max(1, static_cast<int32_t>(sw * k)), dh = std::max(1, static_cast<int32_t>(sh * k));
    const int32_t ox = x + (w - dw) / 2, oy = y + (h - dh) / 2;
    for (int32_t j = 0; j < dh; ++j)
        for (int32_t i = 0; i < dw; ++i) {
            const auto si = static_cast<uint32_t>(x0 + static_cast<int32_t>(i / k));
            const auto sj = static_cast<uint32_t>(y0 + static_cast<int32_t>(j / k));
            Plot(img, ox + i, oy + j, big.At(std::min(si, big.width - 1), std::min(sj, big.height - 1)));
        }
}

// A button plate in one of four looks: 0 normal, 1 hovered (lighter), 2 pressed (darker,
// the mark lower), 3 disabled (grey).
inline Image ButtonPlate(uint32_t w, uint32_t h, int look, uint32_t accent, Image (*mark)(uint32_t, uint32_t, uint32_t)) {
    Image img(w, h, 0);
    const uint32_t base = look == 3 ? Argb(255, 90, 90, 86) : look == 1 ? Shade(accent, 200) : look == 2 ? Shade(accent, 90) : Shade(accent, 140);
    Rect(img, 1, 1, static_cast<int32_t>(w) - 2, static_cast<int32_t>(h) - 2, base);
    Box(img, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h), 1, look == 3 ? Argb(255, 60, 60, 58) : kInk);
    Rect(img, 2, 2, static_cast<int32_t>(w) - 4, 2, look == 2 ? Shade(base, 80) : Shade(base, 330));
    const Image m = mark(w, h, look == 3 ? Argb(255, 150, 150, 146) : kLight);
    const int32_t dy = look == 2 ? 1 : 0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (m.At(x, y) >> 24) Plot(img, static_cast<int32_t>(x), static_cast<int32_t>(y) + dy, m.At(x, y));
    return img;
}

// A repeatable noise value 0-255 of a pixel and a seed.
inline uint32_t Noise(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (h ^ (h >> 16)) & 0xFF;
}

// The set of an id among the sets (null: none).
inline SampleImageSet* FindSet(std::vector<SampleImageSet>& sets, uint32_t id) {
    for (SampleImageSet& s : sets)
        if (s.setId == id) return &s;
    return nullptr;
}

// A picture into its place in a set; an id outside the set's range is left out.
inline void Put(SampleImageSet& set, uint32_t id, Image img) {
    if (id < set.firstImageId || id - set.firstImageId >= set.pictures.size()) return;
    set.pictures[id - set.firstImageId] = std::move(img);
}

}  // namespace restools::battleart
