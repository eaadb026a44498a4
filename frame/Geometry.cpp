/*
 * Tests points against rectangles and straightens movements, widening to 64 bits first so that
 * extreme coordinates cannot overflow.
 */
#include "frame/Geometry.h"

bool IsPointInRect(const VxRect& rect, const VxPoint& point) {
    if (rect.w <= 0 || rect.h <= 0) return false;
    // 64-bit sums: x + w never overflows.
    const int64_t right = int64_t{rect.x} + rect.w;
    const int64_t bottom = int64_t{rect.y} + rect.h;
    return point.x >= rect.x && point.x <= right && point.y >= rect.y && point.y <= bottom;
}

bool IsPointOutsideRect(const VxRect& rect, const VxPoint& point) { return !IsPointInRect(rect, point); }

void SnapToMainAxis(int32_t& dx, int32_t& dy) {
    const int64_t ax = dx < 0 ? -int64_t{dx} : int64_t{dx};
    const int64_t ay = dy < 0 ? -int64_t{dy} : int64_t{dy};
    // With dx = -101 and dy = 10, 100 < 101 clears dy; with dx = -100 both stay.
    if (ay * 10 < ax) {
        dy = 0;
    } else if (ax * 10 < ay) {
        dx = 0;
    }
}
