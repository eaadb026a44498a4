// Rectangle arithmetic of the view tree, the sprites and the display over the
// program's VxPoint / VxRect {x, y, width, height}. Containment here is
// half-open (x <= px < x + w), as pixels are.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frame/Geometry.h"

constexpr bool RectEmpty(const VxRect& r) { return r.w <= 0 || r.h <= 0; }
constexpr int64_t RectRight(const VxRect& r) { return int64_t{r.x} + r.w; }
constexpr int64_t RectBottom(const VxRect& r) { return int64_t{r.y} + r.h; }
constexpr int64_t RectArea(const VxRect& r) { return RectEmpty(r) ? 0 : int64_t{r.w} * r.h; }
constexpr bool SameRect(const VxRect& a, const VxRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
constexpr bool SamePoint(const VxPoint& a, const VxPoint& b) { return a.x == b.x && a.y == b.y; }

// Whether the pixel at p lies in the rectangle.
constexpr bool RectHoldsPixel(const VxRect& r, VxPoint p) {
    return !RectEmpty(r) && p.x >= r.x && p.y >= r.y && p.x < RectRight(r) && p.y < RectBottom(r);
}

// Intersection; {0,0,0,0} when they do not overlap.
constexpr VxRect IntersectRect(const VxRect& a, const VxRect& b) {
    if (RectEmpty(a) || RectEmpty(b)) return {};
    const int64_t l = std::max<int64_t>(a.x, b.x), t = std::max<int64_t>(a.y, b.y);
    const int64_t r = std::min(RectRight(a), RectRight(b)), btm = std::min(RectBottom(a), RectBottom(b));
    if (r <= l || btm <= t) return {};
    return {static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r - l),
            static_cast<int32_t>(btm - t)};
}

// Smallest rectangle holding both; an empty one is ignored.
constexpr VxRect UnionRect(const VxRect& a, const VxRect& b) {
    if (RectEmpty(a)) return b;
    if (RectEmpty(b)) return a;
    const int64_t l = std::min<int64_t>(a.x, b.x), t = std::min<int64_t>(a.y, b.y);
    const int64_t r = std::max(RectRight(a), RectRight(b)), btm = std::max(RectBottom(a), RectBottom(b));
    return {static_cast<int32_t>(l), static_cast<int32_t>(t),
            static_cast<int32_t>(std::min<int64_t>(r - l, INT32_MAX)),
            static_cast<int32_t>(std::min<int64_t>(btm - t, INT32_MAX))};
}

// Whether the two share a pixel: IntersectRect's result is not empty. Asked from the edges alone,
// without forming the intersection (the display asks it of every sprite a rectangle meets).
constexpr bool RectsOverlap(const VxRect& a, const VxRect& b) {
    return !RectEmpty(a) && !RectEmpty(b) && a.x < RectRight(b) && b.x < RectRight(a) && a.y < RectBottom(b) &&
           b.y < RectBottom(a);
}
