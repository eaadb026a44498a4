// Integer arithmetic shared by every battle rule. Products and sums that can
// pass 32 bits are formed in 64 bits and narrowed once; nothing here has
// undefined behaviour for any input (no signed overflow, no INT_MIN / -1).
#pragma once

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

namespace battle {

struct Vec2 {
    int32_t x = 0;
    int32_t y = 0;
    // Both halves at once: one 64-bit compare instead of two compares and branches.
    friend constexpr bool operator==(const Vec2& a, const Vec2& b) {
        return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
    }
};
static_assert(sizeof(Vec2) == 8);

// A 64-bit value clamped into [lo, hi].
inline int32_t Clamp64(int64_t v, int32_t lo, int32_t hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return static_cast<int32_t>(v);
}

// The largest integer whose square is at most a (0 for a <= 0): the double
// root, truncated. The root is correctly rounded and every 32-bit value is
// exact as a double, so the truncated root never falls as a grows; it is
// exact at every square and one below it (the arithmetic tests ask them all),
// so it is exact everywhere and needs no correction.
inline int32_t FloorSqrt(int32_t a) {
    if (a <= 0) return 0;
    return static_cast<int32_t>(std::sqrt(static_cast<double>(a)));
}

// The number of halvings IntVectorLength makes for an absolute value: the
// fewest that bring it to 32,766 or less, from its bit width (at most one
// more when its top 15 bits are all set). It never falls as the value grows,
// so the halvings of a vector are the larger of its two components' own.
inline int VectorLengthHalvings(uint64_t value) {
    int shift = std::bit_width(value) > 15 ? static_cast<int>(std::bit_width(value)) - 15 : 0;
    if ((value >> shift) > 32766) ++shift;
    return shift;
}
// Length of (x, y): both absolute values are halved together (arithmetic
// shift) until each is at most 32,766, then the integer square root of the
// sum of squares is shifted back by the number of halvings. Route searches
// and every movement step ask it, so it lives here to be inlined.
inline int32_t IntVectorLength(int32_t x, int32_t y) {
    int64_t ax = x < 0 ? -static_cast<int64_t>(x) : x;
    int64_t ay = y < 0 ? -static_cast<int64_t>(y) : y;
    const int shift = VectorLengthHalvings(static_cast<uint64_t>(ax > ay ? ax : ay));
    ax >>= shift;
    ay >>= shift;
    const int32_t root = FloorSqrt(static_cast<int32_t>(ax * ax + ay * ay));
    // Only lengths of vectors near INT_MIN pass 32 bits: they saturate.
    return Clamp64(static_cast<int64_t>(root) << shift, 0, INT32_MAX);
}
// Battlefield distance between two points (the length of their difference).
int32_t BattleDistance(Vec2 a, Vec2 b);

// BattleDistance(a, b) < limit, exactly, without the root: the length is the
// floor root of the halved squares shifted back, so it is below the limit
// exactly when those squares are below the square of the limit's share
// rounded up. Far-apart points (differences past 32 bits) ask the distance.
inline bool BattleDistanceBelow(Vec2 a, Vec2 b, int32_t limit) {
    if (limit <= 0) return false;
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    uint64_t ax = static_cast<uint64_t>(dx < 0 ? -dx : dx);
    uint64_t ay = static_cast<uint64_t>(dy < 0 ? -dy : dy);
    const uint64_t larger = ax > ay ? ax : ay;
    if (larger > INT32_MAX) return BattleDistance(a, b) < limit;
    const int shift = VectorLengthHalvings(larger);
    ax >>= shift;
    ay >>= shift;
    const uint64_t share = ((static_cast<uint64_t>(limit) - 1) >> shift) + 1;
    return ax * ax + ay * ay < share * share;
}

// Whether every BattleDistance between points whose x or y difference is at
// least `span` is at least `limit`: the halvings cost a length less than
// 1/8,192 of its larger component, so a span that keeps the limit after
// that loss keeps it for every such pair (a cheap cull, never a miss).
inline bool SpanKeepsDistance(int64_t span, int32_t limit) { return span - (span >> 13) >= limit; }

// The box around a set of points (empty until the first is added).
struct PointBox {
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    bool Empty() const { return x0 > x1; }
    void Add(Vec2 p) {
        x0 = p.x < x0 ? p.x : x0;
        x1 = p.x > x1 ? p.x : x1;
        y0 = p.y < y0 ? p.y : y0;
        y1 = p.y > y1 ? p.y : y1;
    }
};
// The larger of the x and y gaps between two non-empty boxes (0 where they
// overlap): no point of one is nearer a point of the other on that axis.
inline int64_t BoxGap(const PointBox& a, const PointBox& b) {
    const int64_t gx = static_cast<int64_t>(a.x0) - b.x1 > static_cast<int64_t>(b.x0) - a.x1
                           ? static_cast<int64_t>(a.x0) - b.x1
                           : static_cast<int64_t>(b.x0) - a.x1;
    const int64_t gy = static_cast<int64_t>(a.y0) - b.y1 > static_cast<int64_t>(b.y0) - a.y1
                           ? static_cast<int64_t>(a.y0) - b.y1
                           : static_cast<int64_t>(b.y0) - a.y1;
    const int64_t g = gx > gy ? gx : gy;
    return g > 0 ? g : 0;
}
inline int64_t BoxGap(const PointBox& a, Vec2 p) {
    PointBox b;
    b.Add(p);
    return BoxGap(a, b);
}

// v x length / divisor per component with 64-bit intermediates, narrowed to
// 32 bits by saturation; a zero divisor copies the vector.
Vec2 ScaleVector(Vec2 v, int32_t length, int32_t divisor);
// ScaleVector with the vector's own length as divisor (a zero vector stays zero).
Vec2 ScaleVectorToLength(Vec2 v, int32_t length);

// Direction 0-11 of a vector: the tangent dy x 1000 / dx (64 bits) against
// {-3732, -1000, 0, 1000, 3732}; the left half turns by 6. Directions 2 and 8
// never result.
int32_t VectorToDirection12(int32_t dx, int32_t dy);
// The same direction without the division: the tangent's truncated quotient
// is below a bound exactly when the products say so (the step's figures turn
// by it every tick).
int32_t VectorToDirection12ByProducts(int32_t dx, int32_t dy);
// IntVectorLength(x, y) <= limit, exactly, without the root: the halved
// squares against the square of the share of limit + 1 rounded up (as
// BattleDistanceBelow), with the length's saturation kept.
inline bool VectorLengthAtMost(int32_t x, int32_t y, int32_t limit) {
    if (limit < 0) return false;
    if (limit == INT32_MAX) return true;
    uint64_t ax = x < 0 ? 0u - static_cast<uint64_t>(static_cast<int64_t>(x)) : static_cast<uint64_t>(x);
    uint64_t ay = y < 0 ? 0u - static_cast<uint64_t>(static_cast<int64_t>(y)) : static_cast<uint64_t>(y);
    const int shift = VectorLengthHalvings(ax > ay ? ax : ay);
    ax >>= shift;
    ay >>= shift;
    const uint64_t share = (static_cast<uint64_t>(limit) >> shift) + 1;
    return ax * ax + ay * ay < share * share;
}
// Number of set bits.
int32_t CountBits(uint32_t v);

// a x b / c in 64 bits, truncating toward zero, saturated to 32 bits;
// c = 0 gives 0.
// Products of two 32-bit values fit 64 bits and take the plain division;
// only wider arguments need the 128-bit one.
int32_t MulDivWide(int64_t a, int64_t b, int64_t c);
inline int32_t MulDiv(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return 0;
    const bool narrow = a >= INT32_MIN && a <= INT32_MAX && b >= INT32_MIN && b <= INT32_MAX;
    if (!narrow) return MulDivWide(a, b, c);
    return Clamp64((a * b) / c, INT32_MIN, INT32_MAX);
}
// Quotient and remainder without undefined behaviour: a zero divisor counts
// as 1 and INT_MIN / -1 wraps to INT_MIN (remainder 0).
int32_t SafeDiv(int32_t a, int32_t b);
int32_t SafeMod(int32_t a, int32_t b);
// Two's-complement wrap-around arithmetic (the results the expression nodes give).
inline int32_t WrapAdd32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// A 64-bit value stored into 32 bits: saturated at INT32_MIN and INT32_MAX.
inline int32_t Sat32(int64_t v) { return Clamp64(v, INT32_MIN, INT32_MAX); }
// a x b in 64 bits (never overflows for 32-bit inputs).
inline int64_t Mul64(int64_t a, int64_t b) { return a * b; }
// Every divisor or modulus that comes from a balance parameter or from a sum
// that can be 0 counts as at least 1: a / max(1, b) and a mod max(1, b), in
// 64 bits and stored saturated.
inline int64_t DivAtLeast1(int64_t a, int64_t b) { return a / (b < 1 ? 1 : b); }
inline int64_t ModAtLeast1(int64_t a, int64_t b) { return a % (b < 1 ? 1 : b); }
inline int32_t Div32(int64_t a, int64_t b) { return Sat32(DivAtLeast1(a, b)); }
// A balance parameter's value (0 when the table lacks it).
int32_t Param(int index);
// Whether a tick counter is a multiple of a parameter period (the period
// counting as at least 1).
inline bool EveryParam(int64_t tick, int index) { return ModAtLeast1(tick, Param(index)) == 0; }

// Balance parameters used as divisors: the value, 1 when it is 0 or below.
int32_t ParamDivisor(int index);
// The value of a divisor parameter when it is above 0, else 0 (callers that
// skip a rule when its divisor is missing test for 0).
int32_t ParamDivisorOrZero(int index);

}  // namespace battle
