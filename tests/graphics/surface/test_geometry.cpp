// Rectangle overlap asked from the edges gives the answer of forming the intersection, for
// rectangles apart, touching, nested, empty, negative and at the coordinates' ends.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "graphics/surface/Geometry.h"

namespace {

TEST(GeometryTest, OverlapFromTheEdgesIsAnIntersectionThatIsNotEmpty) {
    const std::vector<int32_t> places{INT32_MIN, INT32_MIN + 1, -7, -1, 0, 1, 3, 4, 6, INT32_MAX - 1, INT32_MAX};
    const std::vector<int32_t> sizes{INT32_MIN, -2, 0, 1, 3, 7, INT32_MAX};
    std::vector<VxRect> rects;
    for (int32_t x : places)
        for (int32_t w : sizes) rects.push_back({x, (x ^ w) & 7, w, 3 + (w & 1)});
    // Rows that differ, so that the two axes are asked apart too.
    rects.push_back({0, 0, 5, 5});
    rects.push_back({2, 5, 5, 5});
    rects.push_back({2, 4, 5, 5});
    int overlapping = 0;
    for (const VxRect& a : rects)
        for (const VxRect& b : rects) {
            const bool formed = !RectEmpty(IntersectRect(a, b));
            ASSERT_EQ(RectsOverlap(a, b), formed) << a.x << "," << a.y << " " << a.w << "x" << a.h << " and " << b.x << ","
                                                  << b.y << " " << b.w << "x" << b.h;
            overlapping += formed;
        }
    EXPECT_GT(overlapping, 100);  // the table holds both answers
}

}  // namespace
