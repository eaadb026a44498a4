// Shared helpers of the network library tests: counting allocation callbacks
// (with a failure injected at the k-th call), a library scope, a thread-safe
// event recorder and loopback socket parameters.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

#include "online/net/ZnolNet.h"
#include "platform/Clock.h"
#include "platform/Socket.h"

namespace net_test {

struct AllocStats {
    std::atomic<int> allocs{0};
    std::atomic<int> frees{0};
    std::atomic<int> failAt{0};  // 1-based call number that fails; 0 = never
    std::atomic<int> calls{0};
    std::atomic<int> badAlignment{0};
};

inline AllocStats& Stats() {
    static AllocStats stats;
    return stats;
}

inline void ResetStats() {
    Stats().allocs = 0;
    Stats().frees = 0;
    Stats().failAt = 0;
    Stats().calls = 0;
    Stats().badAlignment = 0;
}

inline void* TestAlloc(uint32_t alignment, uint32_t size) {
    const int call = ++Stats().calls;
    if (Stats().failAt.load() == call) return nullptr;
    if (alignment != 16) ++Stats().badAlignment;
    void* p = std::aligned_alloc(16, (size + 15u) & ~15u);
    if (p) ++Stats().allocs;
    return p;
}

inline void TestFree(void* p) {
    if (!p) return;
    ++Stats().frees;
    std::free(p);
}

inline int LiveBlocks() { return Stats().allocs.load() - Stats().frees.load(); }

struct Event {
    int event;
    uint32_t error;
    ZnolNetEventInfo info;
};

// Records every net event; thread-safe (events 3, 5, 6 and 7 come from workers).
class Recorder {
public:
    static Recorder& Get() {
        static Recorder r;
        return r;
    }
    static int Callback(int event, uint32_t error, const ZnolNetEventInfo* info) {
        return Get().Add(event, error, info);
    }
    int Add(int event, uint32_t error, const ZnolNetEventInfo* info) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(Event{event, error, info ? *info : ZnolNetEventInfo{}});
        if (refuse_ && refuse_(event)) return -1;
        return 0;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
        refuse_ = nullptr;
    }
    // Events for which the callback answers -1.
    void RefuseWhen(std::function<bool(int)> refuse) {
        std::lock_guard<std::mutex> lock(mutex_);
        refuse_ = std::move(refuse);
    }
    std::vector<Event> Events() {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    int Count(int event, ZnolNetHandle handle = ZnolNetHandle{0, 0xFFFF}) {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const Event& e : events_) {
            if (e.event != event) continue;
            if (handle.serial != 0 && (e.info.handle.serial != handle.serial || e.info.handle.index != handle.index))
                continue;
            ++n;
        }
        return n;
    }
    // Events of one socket, in order (event 8 counts for its listener).
    std::vector<int> Sequence(ZnolNetHandle handle, bool withWorkerEvents = false) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<int> seq;
        for (const Event& e : events_) {
            if (!withWorkerEvents && (e.event == 3 || e.event == 5 || e.event == 6 || e.event == 7)) continue;
            if (e.info.handle.serial == handle.serial && e.info.handle.index == handle.index) seq.push_back(e.event);
        }
        return seq;
    }

private:
    std::mutex mutex_;
    std::vector<Event> events_;
    std::function<bool(int)> refuse_;
};

// Starts the core, the device layer and the net layer; ends them in reverse.
class Library {
public:
    explicit Library(int sockets = 3, uint32_t flags = 0) {
        ResetStats();
        Recorder::Get().Clear();
        znolTakeLastSystemError();
        znolTakeLastError();
        const ZnolStartupParam sp{TestAlloc, TestFree, 0xFFFFFFFFu, 0, nullptr};
        EXPECT_EQ(znolStartup(&sp), ZNOL_OK);
        const ZnolNetParam np{Recorder::Callback, sockets, -1, flags};
        EXPECT_EQ(znolNetStartup(&np), ZNOL_OK);
    }
    ~Library() {
        EXPECT_EQ(znolNetCleanup(), ZNOL_OK);
        EXPECT_EQ(znolCleanup(), ZNOL_OK);
        EXPECT_EQ(LiveBlocks(), 0);
        EXPECT_EQ(Stats().badAlignment.load(), 0);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

inline uint16_t PortNet(uint16_t host) { return platform::HostToNet16(host); }

inline ZnolNetAddress Loopback(uint16_t portNet = 0) {
    ZnolNetAddress a{};
    a.publicAddress = platform::LoopbackAddress();
    a.publicPort = portNet;
    return a;
}

// Parameters of a socket on 127.0.0.1 with an ephemeral port (or `port`).
inline ZnolNetSocketParam Param(uint32_t kindFlags, ZnolNetAddress peer = ZnolNetAddress{}, uint16_t port = 0) {
    ZnolNetSocketParam p{};
    p.address = peer;
    p.port = port;
    p.kindFlags = kindFlags;
    p.maxSend = 1024;
    p.maxRecv = 2048;
    p.workBufferSize = 0x6000;
    p.localAddress = platform::LoopbackAddress();
    return p;
}

// Calls znolUpdate until `done` holds: at most 20,000 passes and 20 seconds,
// with a 1 ms pause between passes so the workers can run.
inline bool PumpUntil(const std::function<bool()>& done, int maxPasses = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < maxPasses && std::chrono::steady_clock::now() < deadline; ++i) {
        znolUpdate();
        if (done()) return true;
        platform::SleepMs(1);
    }
    return done();
}

inline uint16_t LocalPort(ZnolNetHandle h) {
    ZnolNetAddress a{};
    uint16_t port = 0;
    EXPECT_EQ(znolNetGetSockName(h, &a, &port), ZNOL_OK);
    return port;
}

}  // namespace net_test
