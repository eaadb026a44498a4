// The changed area of the display between two frames: a list of rectangles that
// is merged into a few presentable ones.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/surface/Geometry.h"

class CDirtyRegion {
public:
    // Adds a rectangle (clipped to the bounds when they are set).
    void Add(const VxRect& rect);
    void AddAll() { full_ = true; }
    void SetBounds(const VxRect& bounds) { bounds_ = bounds; }
    void Clear();
    bool Empty() const { return !full_ && rects_.empty(); }
    bool IsFull() const { return full_; }

    // Merges the rectangles: two rectangles become their union when that covers
    // little more than the two do; more than kMaxRects are folded together; when
    // the result covers `fullShare` (0..1) of the bounds or more, the one result is
    // the whole bounds. Rectangles of the result may overlap.
    std::vector<VxRect> Resolve(double fullShare = 0.6) const;
    // The same into out (its contents replaced). The work lists it uses stay with the region
    // and out keeps its buffer, so that a frame of the usual size allocates nothing.
    void ResolveInto(std::vector<VxRect>& out, double fullShare = 0.6) const;

    static constexpr size_t kMaxRects = 128;

private:
    VxRect bounds_{};
    std::vector<VxRect> rects_;
    std::vector<int64_t> parts_;  // beside each rectangle, the area of the changes it holds
    bool full_ = false;
    // Work lists of ResolveInto, kept from call to call.
    mutable std::vector<int64_t> areas_, bestWaste_;
    mutable std::vector<size_t> partner_;
    mutable std::vector<uint8_t> alive_;
};
