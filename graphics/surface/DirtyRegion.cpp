#include "graphics/surface/DirtyRegion.h"

#include <limits>

namespace {
// Extra area a merge may add over the two rectangles' own areas.
bool WorthMerging(const VxRect& a, const VxRect& b) {
    const int64_t u = RectArea(UnionRect(a, b));
    return u <= (RectArea(a) + RectArea(b)) * 5 / 4 + 4096;
}
}  // namespace

void CDirtyRegion::Add(const VxRect& rect) {
    if (full_) return;
    VxRect r = RectEmpty(bounds_) ? rect : IntersectRect(rect, bounds_);
    if (RectEmpty(r)) return;
    // Cheap early merge with an existing rectangle keeps the list short when many
    // small changes fall together (a moving sprite adds its old and new place).
    for (VxRect& e : rects_) {
        if (SameRect(IntersectRect(e, r), r)) return;
        if (RectsOverlap(e, r) && WorthMerging(e, r)) {
            e = UnionRect(e, r);
            return;
        }
    }
    rects_.push_back(r);
}

void CDirtyRegion::Clear() {
    rects_.clear();
    full_ = false;
}

std::vector<VxRect> CDirtyRegion::Resolve(double fullShare) const {
    if (full_) return {bounds_};
    std::vector<VxRect> out = rects_;
    // Merge until no pair is worth merging; a rectangle that grew is tried again against
    // the rest in the same pass.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < out.size(); ++i) {
            for (size_t j = i + 1; j < out.size();) {
                if (WorthMerging(out[i], out[j])) {
                    out[i] = UnionRect(out[i], out[j]);
                    out[j] = out.back();
                    out.pop_back();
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
        std::vector<bool> alive(n, true);
        std::vector<int64_t> bestWaste(n, std::numeric_limits<int64_t>::max());
        std::vector<size_t> partner(n, 0);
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
            alive[b] = false;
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
        std::vector<VxRect> kept;
        for (size_t i = 0; i < n; ++i)
            if (alive[i]) kept.push_back(out[i]);
        out.swap(kept);
    }
    if (!RectEmpty(bounds_)) {
        int64_t area = 0;
        for (const VxRect& r : out) area += RectArea(r);
        if (static_cast<double>(area) >= fullShare * static_cast<double>(RectArea(bounds_))) return {bounds_};
    }
    return out;
}
