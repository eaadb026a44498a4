/*
 * Sweeps a counter up and down and turns its place into a smooth level.
 */
#include "battle/screen/units/PulseCounter.h"

#include <algorithm>

namespace battle::screen {

void StepPulse(PulseCounter& c, int32_t delta) {
    int32_t v = c.value;
    const int32_t m = c.maximum;
    if (c.rising) {
        v += delta;
        if (v >= m) v = m, c.rising = 0;
    } else {
        v -= delta;
        if (v <= 0) v = 0, c.rising = 1;
    }
    c.value = static_cast<int16_t>(std::clamp(v, 0, std::max(0, m)));
}

int32_t PulseLevel(const PulseCounter& c, int32_t amplitude) {
    const int64_t m = c.maximum;
    // With maximum 100, h is 5000: rising gives half the amplitude at 0, all at 50 and half at
    // 100, where falling takes over.
    const int64_t h = std::max<int64_t>(m * m / 2, 1);
    const int64_t d = int64_t{c.value} - m / 2;
    const int64_t q = c.rising ? h - d * d : d * d;
    return static_cast<int32_t>(amplitude * q / h);
}

}  // namespace battle::screen
