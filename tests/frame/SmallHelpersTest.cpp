/*
 * These table-driven tests pin the edge behaviour of the geometry helpers and the value lookups:
 * inclusive borders, clamping, out-of-range indices and the extremes of int32_t.
 */
#include "frame/Geometry.h"
#include "frame/text/ValueTables.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// A rectangle is x, y, width, height, and both borders count as inside: x 10 with width 30 accepts
// 10 to 40. In the last case x plus width exceeds INT32_MAX, so the sum must not be formed in 32
// bits.
TEST(FrameGeometry, PointInRectTable) {
    struct Case {
        VxRect r;
        VxPoint p;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{10, 20, 30, 40}, {10, 20}, true},    // top-left corner
        {{10, 20, 30, 40}, {40, 60}, true},    // bottom-right edge is included
        {{10, 20, 30, 40}, {41, 60}, false},
        {{10, 20, 30, 40}, {40, 61}, false},
        {{10, 20, 30, 40}, {9, 25}, false},
        {{10, 20, 30, 40}, {25, 19}, false},
        {{10, 20, 0, 40}, {10, 20}, false},    // empty rectangles hold nothing
        {{10, 20, 30, -1}, {10, 20}, false},
        {{INT32_MAX - 5, 0, 100, 10}, {INT32_MAX, 5}, true},  // no overflow at the edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPointInRect(c.r, c.p), c.inside) << c.p.x << "," << c.p.y;
        EXPECT_EQ(IsPointOutsideRect(c.r, c.p), !c.inside);
    }
}

// The smaller component becomes 0 when it is under a tenth of the larger one: for 100 and 9, 9 *
// 10 = 90 is below 100 and snaps, while 10 * 10 = 100 stays. INT32_MIN has no positive counterpart
// in int32_t, which a plain abs would need.
TEST(FrameGeometry, SnapToMainAxisTable) {
    struct Case {
        int32_t dx, dy, ex, ey;
    };
    const std::vector<Case> cases = {
        {100, 9, 100, 0},   {100, 10, 100, 10}, {-100, 9, -100, 0}, {9, -100, 0, -100},
        {10, 100, 10, 100}, {0, 0, 0, 0},       {5, 0, 5, 0},       {0, -5, 0, -5},
        {INT32_MIN, 1, INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        int32_t dx = c.dx, dy = c.dy;
        SnapToMainAxis(dx, dy);
        EXPECT_EQ(dx, c.ex) << c.dx << "," << c.dy;
        EXPECT_EQ(dy, c.ey) << c.dx << "," << c.dy;
    }
}

TEST(FrameValueTables, GradesTable) {
    struct Case {
        int32_t points, grade;
    };
    // A grade is points / 1000 held to 0 to 29, so 28999 gives 28 and 1000000 gives 29.
    for (const Case& c : std::vector<Case>{{0, 0}, {999, 0}, {1000, 1}, {28999, 28}, {29000, 29}, {1000000, 29},
                                           {-5, 0}, {INT32_MAX, 29}}) {
        EXPECT_EQ(PointsToGrade(c.points), c.grade) << c.points;
    }
    // Points come first in each pair here too: grades 30 and -1 lie outside the range and give -1
    // instead of being clamped.
    for (const Case& c : std::vector<Case>{{0, 0}, {1000, 1}, {29000, 29}, {-1, 30}, {-1, -1}}) {
        EXPECT_EQ(GradeToPoints(c.grade), c.points) << c.grade;
    }
}

TEST(FrameValueTables, VoiceTone) {
    const int expected[45] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 8, 14, 15, 3, 0, 2, 7, 6, 16,
                              5, 1, 0, 7, 6, 6, 8, 7, 9, 3, 2, 9, 8, 3,  3,  9, 3,  1, 3, 1, 1, 4};
    for (int v = 0; v < 45; ++v) EXPECT_EQ(GetVoiceToneIndex(v), expected[v]) << v;
    // Indices on either side of 0 to 44 fall back to tone 0.
    EXPECT_EQ(GetVoiceToneIndex(45), 0);
    EXPECT_EQ(GetVoiceToneIndex(-1), 0);
    EXPECT_EQ(GetVoiceToneIndex(INT32_MIN), 0);
}

}  // namespace
