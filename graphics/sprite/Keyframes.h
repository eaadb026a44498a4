// Keyframe curves: tables of {time in ms, value} or {time, x, y}, in ascending
// time, interpolated linearly and clamped at both ends.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/surface/Geometry.h"

struct Keyframe {
    int32_t time = 0;
    int32_t value = 0;
};

struct KeyframePoint {
    int32_t time = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The value at a time: the first key's value before it, the last key's after it,
// linear (rounded towards zero) between two keys; 0 for an empty table.
int32_t InterpolateKeyframes(std::span<const Keyframe> keys, int32_t time);
inline int32_t InterpolateKeyframes(int32_t count, const Keyframe* keys, int32_t time) {
    return (count > 0 && keys) ? InterpolateKeyframes(std::span<const Keyframe>(keys, static_cast<size_t>(count)), time)
                               : 0;
}
// The point at a time along a path of keys, likewise.
VxPoint InterpolateKeyframePoints(std::span<const KeyframePoint> keys, int32_t time);
