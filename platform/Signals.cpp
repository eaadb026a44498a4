#include "platform/Signals.h"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

// Lock-free atomics are safe to touch from a signal handler.
std::atomic<int> g_pending{0};
std::atomic<int> g_last{0};
std::atomic<bool> g_installed{false};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnTerminationSignal(int signal) {
    g_last.store(signal, std::memory_order_relaxed);
    g_pending.store(1, std::memory_order_release);
}

}  // namespace

void CloseWindowsOnTerminationSignals() {
    if (g_installed.exchange(true)) return;
    struct sigaction sa {};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    // The three share one handler: none interrupts it with another.
    for (int s : kSignals) sigaddset(&sa.sa_mask, s);
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals) sigaction(s, &sa, nullptr);
}

bool ClosesWindowsOnTerminationSignals() { return g_installed.load(); }

bool TakeTerminationSignal() {
    if (!g_installed.load()) return false;
    return g_pending.exchange(0, std::memory_order_acq_rel) != 0;
}

int LastTerminationSignal() { return g_last.load(std::memory_order_relaxed); }

}  // namespace platform
