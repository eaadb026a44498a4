// Small 2-D helpers shared by the screens: rectangles given as x, y, width, height.
#pragma once

#include <cstdint>

struct VxPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct VxRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

// True when the point lies in the rectangle, edges included
// (x <= px <= x + w, y <= py <= y + h); an empty rectangle (w or h <= 0) holds nothing.
bool IsPointInRect(const VxRect& rect, const VxPoint& point);
// Negation of IsPointInRect.
bool IsPointOutsideRect(const VxRect& rect, const VxPoint& point);

// Zeroes the minor component of a movement when the major one is more than
// ten times larger (|minor| * 10 < |major|); otherwise both stay.
void SnapToMainAxis(int32_t& dx, int32_t& dy);
