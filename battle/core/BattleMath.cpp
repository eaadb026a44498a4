#include "battle/core/BattleMath.h"

#include <climits>

#include "data/AdjustParam.h"
#include "rules/core/IntSqrt.h"

namespace battle {

int32_t BattleDistance(Vec2 a, Vec2 b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    // Positions lie within the battlefield (0..12,800 << 10), so the differences
    // fit; halve once more when two extreme points are given.
    if (dx > INT32_MAX || dx < -INT32_MAX || dy > INT32_MAX || dy < -INT32_MAX)
        return static_cast<int32_t>(Clamp64(static_cast<int64_t>(IntVectorLength(static_cast<int32_t>(dx / 2),
                                                                                  static_cast<int32_t>(dy / 2))) * 2,
                                            0, INT32_MAX));
    return IntVectorLength(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

Vec2 ScaleVector(Vec2 v, int32_t length, int32_t divisor) {
    if (divisor == 0) return v;
    return {MulDiv(v.x, length, divisor), MulDiv(v.y, length, divisor)};
}

Vec2 ScaleVectorToLength(Vec2 v, int32_t length) {
    // Components within 32,766 take no halving: the length is the floor root
    // of the sum of squares (below 2^31), at least each component's absolute
    // value, so each quotient lies within the given length and needs no
    // saturation unless that length is INT32_MIN.
    const uint32_t ax = v.x < 0 ? 0u - static_cast<uint32_t>(v.x) : static_cast<uint32_t>(v.x);
    const uint32_t ay = v.y < 0 ? 0u - static_cast<uint32_t>(v.y) : static_cast<uint32_t>(v.y);
    if (ax <= 32766 && ay <= 32766 && length != INT32_MIN) {
        const int32_t squares = static_cast<int32_t>(ax * ax + ay * ay);
        if (squares == 0) return v;
        const int64_t root = FloorSqrt(squares);
        return {static_cast<int32_t>(static_cast<int64_t>(v.x) * length / root),
                static_cast<int32_t>(static_cast<int64_t>(v.y) * length / root)};
    }
    return ScaleVector(v, length, IntVectorLength(v.x, v.y));
}

int32_t MulDivWide(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return 0;
    // |a|, |b| < 2^32 for every caller (32-bit values), so the product fits 64 bits.
    const __int128 p = static_cast<__int128>(a) * b;
    const __int128 q = p / c;
    if (q > INT32_MAX) return INT32_MAX;
    if (q < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(q);
}

int32_t SafeDiv(int32_t a, int32_t b) {
    if (b == 0) b = 1;
    if (b == -1) return WrapSub32(0, a);
    return a / b;
}

int32_t SafeMod(int32_t a, int32_t b) {
    if (b == 0) b = 1;
    if (b == -1) return 0;
    return a % b;
}

int32_t VectorToDirection12(int32_t dx, int32_t dy) {
    int64_t t;
    if (dx != 0)
        t = static_cast<int64_t>(dy) * 1000 / dx;
    else
        t = dy <= 0 ? INT32_MIN : INT32_MAX;
    static constexpr int64_t kTangents[5] = {-3732, -1000, 0, 1000, 3732};
    int32_t c = 0;
    for (int i = 0; i < 5; ++i)
        if (kTangents[i] > t) {
            c = (7 - i) % 12;
            break;
        }
    return dx >= 0 ? c : (c + 6) % 12;
}

int32_t VectorToDirection12ByProducts(int32_t dx, int32_t dy) {
    int32_t c = 0;
    if (dx == 0) {
        // The tangent is INT32_MIN or INT32_MAX: below every bound or above them all.
        c = dy <= 0 ? 7 : 0;
    } else {
        // trunc(n / dx) = trunc(-n / -dx): the divisor made positive. With d > 0,
        // trunc(n / d) < k is n < k d for n >= 0 (the floor) and n <= (k - 1) d
        // for n < 0 (the ceiling).
        const int64_t d = dx < 0 ? -int64_t{dx} : int64_t{dx};
        const int64_t n = dx < 0 ? -(int64_t{dy} * 1000) : int64_t{dy} * 1000;
        static constexpr int64_t kTangents[5] = {-3732, -1000, 0, 1000, 3732};
        for (int i = 0; i < 5; ++i) {
            const int64_t k = kTangents[i];
            if (n >= 0 ? n < k * d : n <= (k - 1) * d) {
                c = (7 - i) % 12;
                break;
            }
        }
    }
    return dx >= 0 ? c : (c + 6) % 12;
}

int32_t CountBits(uint32_t v) { return static_cast<int32_t>(std::popcount(v)); }

int32_t Param(int index) { return GetAdjustParamValue(index); }

int32_t ParamDivisor(int index) { return GetAdjustParamDivisor(index); }

int32_t ParamDivisorOrZero(int index) {
    const int32_t v = GetAdjustParamValue(index);
    return v > 0 ? v : 0;
}

}  // namespace battle
