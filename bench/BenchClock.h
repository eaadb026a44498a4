// The clock the benchmarks time their hand-measured runs with, and seconds
// between two of its readings.
#pragma once

#include <chrono>

namespace benchclock {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace benchclock
