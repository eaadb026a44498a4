#include "graphics/surface/DirtyRegion.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {
// Whether two rectangles that are not empty share a pixel or an edge (or a corner).
inline bool Meet(const VxRect& a, const VxRect& b) {
    return a.x <= RectRight(b) && b.x <= RectRight(a) && a.y <= RectBottom(b) && b.y <= RectBottom(a);
}

// The area a union of two rectangles of these areas may have and still be worth drawing whole:
// a quarter more than the two, and 1024 pixels for the cost of a rectangle of its own (a pass
// over the sprites of its bands and one more present). Changes a few hundred pixels apart, such
// as gauges side by side in a row, stay apart, so what lies between them is not drawn again.
inline int64_t MergeLimit(int64_t a, int64_t b) { return (a + b) * 5 / 4 + 1024; }

// A merged rectangle is weighed by the changes it holds, not by its own area: were the union
// weighed whole, each merge could add its quarter to the next, and a chain of changes, each
// near the next (a flyer, its shadow and the birds between them), would grow into the box
// of them all. The changes two rectangles hold together: both, less what the rectangles
// share (which the two may both hold), never less than either nor more than the union.
int64_t MergedParts(const VxRect& a, int64_t aParts, const VxRect& b, int64_t bParts) {
    const int64_t shared = RectArea(IntersectRect(a, b));
    return std::clamp(aParts + bParts - shared, std::max(aParts, bParts), RectArea(UnionRect(a, b)));
}

bool WorthMerging(const VxRect& a, int64_t aParts, const VxRect& b, int64_t bParts) {
    return RectArea(UnionRect(a, b)) <= MergeLimit(aParts, bParts);
}
}  // namespace

void CDirtyRegion::Add(const VxRect& rect) {
    if (full_) return;
    VxRect r = RectEmpty(bounds_) ? rect : IntersectRect(rect, bounds_);
    if (RectEmpty(r)) return;
    // Cheap early merge with an existing rectangle that r overlaps or touches keeps the list
    // short when many small changes fall together (a moving sprite adds its old and new place,
    // a row of digits one place each).
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        VxRect& e = rects_[i];
        if (!Meet(e, r)) continue;  // a rectangle apart is left to Resolve (the list holds no empty one)
        if (SameRect(IntersectRect(e, r), r)) return;
        if (WorthMerging(e, parts_[i], r, RectArea(r))) {
            parts_[i] = MergedParts(e, parts_[i], r, RectArea(r));
            e = UnionRect(e, r);
            return;
        }
    }
    rects_.push_back(r);
    parts_.push_back(RectArea(r));
}

void CDirtyRegion::Clear() {
    rects_.clear();
    parts_.clear();
    full_ = false;
}

std::vector<VxRect> CDirtyRegion::Resolve(double fullShare) const {
    std::vector<VxRect> out;
    ResolveInto(out, fullShare);
    return out;
}

void CDirtyRegion::ResolveInto(std::vector<VxRect>& out, double fullShare) const {
    out.clear();
    if (full_) {
        out.push_back(bounds_);
        return;
    }
    out.assign(rects_.begin(), rects_.end());
    // Merge until no pair is worth merging; a rectangle that grew is tried again against
    // the rest in the same pass. (WorthMerging with the areas kept beside the rectangles,
    // none of which is empty.)
    std::vector<int64_t>& areas = areas_;
    areas.resize(out.size());
    for (size_t i = 0; i < out.size(); ++i) areas[i] = parts_[i];
    const auto worth = [&](size_t i, size_t j) {
        const VxRect& a = out[i];
        const VxRect& b = out[j];
        const int64_t l = std::min<int64_t>(a.x, b.x), t = std::min<int64_t>(a.y, b.y);
        const int64_t w = std::min<int64_t>(std::max(RectRight(a), RectRight(b)) - l, INT32_MAX);
        const int64_t h = std::min<int64_t>(std::max(RectBottom(a), RectBottom(b)) - t, INT32_MAX);
        return w * h <= MergeLimit(areas[i], areas[j]);
    };
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < out.size(); ++i) {
            for (size_t j = i + 1; j < out.size();) {
                if (worth(i, j)) {
                    areas[i] = MergedParts(out[i], areas[i], out[j], areas[j]);
                    out[i] = UnionRect(out[i], out[j]);
                    out[j] = out.back();
                    areas[j] = areas.back();
                    out.pop_back();
                    areas.pop_back();
                    merged = true;
                    j = i + 1;
                } else {
                    ++j;
                }
            }
        }
    }
    // Too many rectangles: fold the pair that wastes least until few enough. Each
    // rectangle keeps its best partner, so a fold only revisits the rectangles that
    // pointed at the two it joined.
    if (out.size() > kMaxRects) {
        const size_t n = out.size();
        auto waste = [&](size_t a, size_t b) {
            return RectArea(UnionRect(out[a], out[b])) - RectArea(out[a]) - RectArea(out[b]);
        };
        std::vector<uint8_t>& alive = alive_;
        std::vector<int64_t>& bestWaste = bestWaste_;
        std::vector<size_t>& partner = partner_;
        alive.assign(n, 1);
        bestWaste.assign(n, std::numeric_limits<int64_t>::max());
        partner.assign(n, 0);
        auto findBest = [&](size_t i) {
            bestWaste[i] = std::numeric_limits<int64_t>::max();
            for (size_t j = 0; j < n; ++j) {
                if (j == i || !alive[j]) continue;
                const int64_t w = waste(i, j);
                if (w < bestWaste[i]) bestWaste[i] = w, partner[i] = j;
            }
        };
        for (size_t i = 0; i < n; ++i) findBest(i);
        for (size_t count = n; count > kMaxRects; --count) {
            size_t a = n;
            for (size_t i = 0; i < n; ++i)
                if (alive[i] && (a == n || bestWaste[i] < bestWaste[a])) a = i;
            const size_t b = partner[a];
            out[a] = UnionRect(out[a], out[b]);
            alive[b] = 0;
            findBest(a);
            for (size_t k = 0; k < n; ++k) {
                if (!alive[k] || k == a) continue;
                if (partner[k] == a || partner[k] == b) {
                    findBest(k);
                } else {
                    const int64_t w = waste(k, a);
                    if (w < bestWaste[k]) bestWaste[k] = w, partner[k] = a;
                }
            }
        }
        // The living ones close up in place, in their order.
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i)
            if (alive[i]) out[kept++] = out[i];
        out.resize(kept);
    }
    if (!RectEmpty(bounds_)) {
        int64_t area = 0;
        for (const VxRect& r : out) area += RectArea(r);
        if (static_cast<double>(area) >= fullShare * static_cast<double>(RectArea(bounds_))) out.assign(1, bounds_);
    }
}
