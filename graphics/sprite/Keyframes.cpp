#include "graphics/sprite/Keyframes.h"

namespace {

// a + (b - a) * t / span with 0 <= t <= span; the product can pass 2^63 for
// keys far apart, so it is formed in 128 bits.
int32_t Lerp(int32_t a, int32_t b, int64_t t, int64_t span) {
    const __int128 d = static_cast<__int128>(int64_t{b} - a) * t / span;
    return static_cast<int32_t>(a + static_cast<int64_t>(d));
}

// Index i of the segment [i, i+1] that holds the time, or -1 before the first and
// the last index after the last key.
template <class K>
size_t Segment(std::span<const K> keys, int32_t time) {
    size_t i = 0;
    while (i + 1 < keys.size() && keys[i + 1].time <= time) ++i;
    return i;
}

}  // namespace

int32_t InterpolateKeyframes(std::span<const Keyframe> keys, int32_t time) {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = Segment(keys, time);
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[i + 1];
    const int64_t span = int64_t{b.time} - a.time;
    if (span <= 0) return b.value;
    return Lerp(a.value, b.value, int64_t{time} - a.time, span);
}

VxPoint InterpolateKeyframePoints(std::span<const KeyframePoint> keys, int32_t time) {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return {keys.front().x, keys.front().y};
    if (time >= keys.back().time) return {keys.back().x, keys.back().y};
    const size_t i = Segment(keys, time);
    const KeyframePoint& a = keys[i];
    const KeyframePoint& b = keys[i + 1];
    const int64_t span = int64_t{b.time} - a.time;
    if (span <= 0) return {b.x, b.y};
    const int64_t t = int64_t{time} - a.time;
    return {Lerp(a.x, b.x, t, span), Lerp(a.y, b.y, t, span)};
}
