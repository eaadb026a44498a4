/*
 * Moves a wrapping clock forward and reads a height from one of two parabolas.
 */
#include "battle/screen/effects/ArcClock.h"

#include <algorithm>

namespace battle::screen {

void AdvanceArc(ArcState& arc, int32_t frameMs) {
    if (arc.span <= 0 || frameMs <= 0) return;
    int64_t t = int64_t{arc.t} + frameMs;
    const int64_t wraps = t / arc.span;
    t %= arc.span;
    arc.t = static_cast<int16_t>(t);
    // An even number of wraps cancels out: 450 ms from 0 leaves t at 50 and the mode unchanged.
    if (wraps & 1) arc.mode = arc.mode ? 0 : 1;
}

int32_t ArcHeight(const ArcState& arc, int32_t a) {
    const int64_t span = arc.span;
    const int64_t d = std::max<int64_t>(span * span / 2, 1);
    const int64_t off = int64_t{arc.t} - span / 2;
    const int64_t sq = off * off;
    // With span 200 and a = 100, both curves stand at 50 at the wrap.
    const int64_t v = arc.mode ? int64_t{a} * (d - sq) / d : int64_t{a} * sq / d;
    return static_cast<int32_t>(v);
}

}  // namespace battle::screen
