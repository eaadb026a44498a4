/*
 * Serves time and sleeps either from the system's monotonic clock or from a virtual count held in
 * atomics. The g_virtual flag is read on each call, so NowMs and SleepMs follow a switch at once.
 * In virtual mode the time moves through the owner thread's sleeps, through explicit sets and
 * advances, and through the per-read step. VirtualClockScope saves all four atomics and puts them
 * back.
 */
#include "platform/Clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace platform {
namespace {

std::atomic<bool> g_virtual{false};
std::atomic<uint32_t> g_virtualNow{0};
std::atomic<uint32_t> g_virtualStep{0};
// The thread whose sleeps move the virtual clock.
std::atomic<std::thread::id> g_virtualOwner{};

uint32_t RealNowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Unsigned arithmetic: the count wraps modulo 2^32 as intended.
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

}  // namespace

uint32_t NowMs() {
    // fetch_add returns the value before the step: from 100 with a step of 5, successive reads
    // give 100, 105, 110.
    if (g_virtual.load(std::memory_order_acquire))
        return g_virtualNow.fetch_add(g_virtualStep.load(std::memory_order_acquire), std::memory_order_acq_rel);
    return RealNowMs();
}

void SleepMs(uint32_t ms) {
    if (g_virtual.load(std::memory_order_acquire) &&
        g_virtualOwner.load(std::memory_order_acquire) == std::this_thread::get_id()) {
        g_virtualNow.fetch_add(ms, std::memory_order_acq_rel);
        return;
    }
    // 1500 ms becomes 1 s and 500000000 ns; nanosleep refuses a nanosecond part of a whole second
    // or more.
    timespec req{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
    timespec rem{};
    while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void UseVirtualClock(uint32_t startMs) {
    g_virtualOwner.store(std::this_thread::get_id(), std::memory_order_release);
    g_virtualNow.store(startMs, std::memory_order_release);
    // Set last: a thread that sees the flag through its acquire load also sees the owner and start
    // time stored above.
    g_virtual.store(true, std::memory_order_release);
}

void UseRealClock() {
    g_virtual.store(false, std::memory_order_release);
    g_virtualStep.store(0, std::memory_order_release);
}

void SetVirtualClockStep(uint32_t ms) { g_virtualStep.store(ms, std::memory_order_release); }

bool IsVirtualClock() { return g_virtual.load(std::memory_order_acquire); }

void SetVirtualClock(uint32_t ms) {
    if (IsVirtualClock()) g_virtualNow.store(ms, std::memory_order_release);
}

void AdvanceVirtualClock(uint32_t ms) {
    if (IsVirtualClock()) g_virtualNow.fetch_add(ms, std::memory_order_acq_rel);
}

// The members are read before the body changes the clock, so nested scopes unwind correctly when
// destroyed in reverse order.
VirtualClockScope::VirtualClockScope(uint32_t startMs)
    : wasVirtual_(IsVirtualClock()),
      previous_(g_virtualNow.load(std::memory_order_acquire)),
      previousStep_(g_virtualStep.load(std::memory_order_acquire)),
      previousOwner_(g_virtualOwner.load(std::memory_order_acquire)) {
    g_virtualStep.store(0, std::memory_order_release);
    UseVirtualClock(startMs);
}

VirtualClockScope::~VirtualClockScope() {
    g_virtualNow.store(previous_, std::memory_order_release);
    g_virtualStep.store(previousStep_, std::memory_order_release);
    g_virtualOwner.store(previousOwner_, std::memory_order_release);
    g_virtual.store(wasVirtual_, std::memory_order_release);
}

bool ToLocalTime(int64_t unixSeconds, LocalTime& out) {
    const time_t t = static_cast<time_t>(unixSeconds);
    // Catches a time_t too narrow for the value, which would otherwise convert a different,
    // truncated time.
    if (static_cast<int64_t>(t) != unixSeconds) return false;
    tm parts{};
    if (!localtime_r(&t, &parts)) return false;
    out.year = parts.tm_year + 1900;
    out.month = parts.tm_mon + 1;
    out.day = parts.tm_mday;
    out.hour = parts.tm_hour;
    out.minute = parts.tm_min;
    return true;
}

}  // namespace platform
