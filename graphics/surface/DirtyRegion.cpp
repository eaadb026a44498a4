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
    // Merge until no pair is worth merging.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < out.size() && !merged; ++i) {
            for (size_t j = i + 1; j < out.size(); ++j) {
                if (WorthMerging(out[i], out[j])) {
                    out[i] = UnionRect(out[i], out[j]);
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    // Too many rectangles: fold the pair that wastes least until few enough.
    while (out.size() > kMaxRects) {
        size_t bi = 0, bj = 1;
        int64_t best = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j) {
                const int64_t waste = RectArea(UnionRect(out[i], out[j])) - RectArea(out[i]) - RectArea(out[j]);
                if (waste < best) best = waste, bi = i, bj = j;
            }
        out[bi] = UnionRect(out[bi], out[bj]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    if (!RectEmpty(bounds_)) {
        int64_t area = 0;
        for (const VxRect& r : out) area += RectArea(r);
        if (static_cast<double>(area) >= fullShare * static_cast<double>(RectArea(bounds_))) return {bounds_};
    }
    return out;
}
