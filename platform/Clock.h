// Millisecond clock of the program: a 32-bit count of milliseconds that wraps
// around after about 49.7 days, like the system tick count games are used to.
// Compare two readings by unsigned subtraction: `uint32_t elapsed = now - then;`.
//
// The clock runs on the monotonic system clock. Tests (and tools that replay
// input) can switch to a virtual clock that only moves when told to.
#pragma once

#include <cstdint>
#include <thread>

namespace platform {

// Milliseconds since an arbitrary start; wraps modulo 2^32. Thread-safe.
uint32_t NowMs();

// Waits about `ms` milliseconds. Under the virtual clock, on the thread that
// switched to it (the one whose frames it times), it advances the virtual time
// by `ms` instead and returns at once; on any other thread (a sound or worker
// thread pacing itself) it waits in real time and leaves the virtual clock as it is.
void SleepMs(uint32_t ms);

// Switches every later NowMs() to a virtual clock that starts at `startMs`;
// the calling thread's sleeps move it from then on.
void UseVirtualClock(uint32_t startMs = 0);
// Back to the real monotonic clock.
void UseRealClock();
bool IsVirtualClock();
// Virtual clock only (ignored under the real clock).
void SetVirtualClock(uint32_t ms);
void AdvanceVirtualClock(uint32_t ms);
// Virtual clock only: every NowMs() read moves the time on by `ms` after
// reading it (0, the default, keeps it still). Tests use it to show that no
// decision depends on how much time passes. The real clock and the end of a
// VirtualClockScope put the step back; a new scope starts without one.
void SetVirtualClockStep(uint32_t ms);

// A calendar time broken down in the machine's local time zone.
struct LocalTime {
    int32_t year = 0;    // e.g. 2024
    int32_t month = 0;   // 1-12
    int32_t day = 0;     // 1-31
    int32_t hour = 0;    // 0-23
    int32_t minute = 0;  // 0-59
};
// Seconds since 1970 (UTC) as local time; false when the system cannot convert them.
bool ToLocalTime(int64_t unixSeconds, LocalTime& out);

// Switches to the virtual clock for one scope (tests), then back to what was before.
class VirtualClockScope {
public:
    explicit VirtualClockScope(uint32_t startMs = 0);
    ~VirtualClockScope();
    VirtualClockScope(const VirtualClockScope&) = delete;
    VirtualClockScope& operator=(const VirtualClockScope&) = delete;

private:
    bool wasVirtual_;
    uint32_t previous_;
    uint32_t previousStep_;
    std::thread::id previousOwner_;
};

}  // namespace platform
