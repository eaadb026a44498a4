// Messages per second through two net sockets over loopback TCP in message
// mode (one echoing what the other sends, the loop calling znolUpdate as a
// frame loop would), against a baseline measured in the same run: a plain
// local socket pair with an echo thread exchanging the same length-prefixed
// messages, the two run alternately in the same benchmark (bench/BenchRatio.h).
// ratio = net / baseline messages a second (higher is better), the median of the rounds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/BenchRatio.h"
#include "online/net/NetFraming.h"
#include "online/net/ZnolNet.h"
#include "platform/Socket.h"

namespace {

using Clock = std::chrono::steady_clock;

void* Alloc(uint32_t, uint32_t size) { return std::aligned_alloc(16, (size + 15u) & ~15u); }
void Free(void* p) { std::free(p); }

ZnolNetHandle g_accepted{};
int OnEvent(int event, uint32_t, const ZnolNetEventInfo* info) {
    if (event == 8 && info) g_accepted = info->newHandle;
    return 0;
}

ZnolNetSocketParam Param(ZnolNetAddress peer, uint16_t port) {
    ZnolNetSocketParam p{};
    p.address = peer;
    p.port = port;
    p.kindFlags = ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE;
    // Large byte buffers, so that one worker step can move many messages; the
    // messages themselves stay 64 and 800 bytes.
    p.maxSend = 0x10000;
    p.maxRecv = 0x10000;
    p.workBufferSize = 0x80000;
    p.options = ZNOL_OPT_NO_DELAY;
    p.localAddress = platform::LoopbackAddress();
    return p;
}

template <class F>
bool Pump(F done) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        znolUpdate();
        if (done()) return true;
        std::this_thread::yield();
    }
    return false;
}

// The library with a connected client and its accepted server.
struct NetPair {
    ZnolNetHandle listener{}, client{}, server{};
    bool ok = false;
    NetPair() {
        const ZnolStartupParam sp{Alloc, Free, 0xFFFFFFFFu, 0, nullptr};
        const ZnolNetParam np{OnEvent, 3, -1, 0};
        if (znolStartup(&sp) != ZNOL_OK || znolNetStartup(&np) != ZNOL_OK) return;
        g_accepted = ZnolNetHandle{};
        const ZnolNetSocketParam lp = Param(ZnolNetAddress{}, 0);
        if (znolNetOpen(&lp, &listener) != ZNOL_OK) return;
        if (!Pump([&] { return znolNetGetState(listener) == 3; })) return;
        ZnolNetAddress a{};
        uint16_t port = 0;
        znolNetGetSockName(listener, &a, &port);
        ZnolNetAddress to{};
        to.publicAddress = platform::LoopbackAddress();
        to.publicPort = port;
        const ZnolNetSocketParam cp = Param(to, port);
        if (znolNetOpen(&cp, &client) != ZNOL_OK) return;
        ok = Pump([&] { return znolNetGetState(client) == 3 && znolNetGetState(g_accepted) == 3; });
        server = g_accepted;
    }
    ~NetPair() {
        znolNetCleanup();
        znolCleanup();
    }
};

// Runs `total` messages with `inFlight` outstanding; returns seconds. A send
// refused while the socket's queue is full is tried again the next frame.
double RunNet(NetPair& p, const std::vector<uint8_t>& msg, int total, int inFlight) {
    std::vector<uint8_t> buf(4096);
    std::vector<uint8_t> held(4096);
    int32_t heldLength = 0;  // an echo the server could not queue yet
    int owed = inFlight < total ? inFlight : total;  // client sends not yet queued
    int sent = 0;
    int echoed = 0;
    const auto size = static_cast<uint32_t>(msg.size());
    const auto t0 = Clock::now();
    const auto deadline = t0 + std::chrono::seconds(60);
    while (echoed < total && Clock::now() < deadline) {
        while (owed > 0 && znolNetSend(p.client, msg.data(), size, 1) == static_cast<int32_t>(size)) {
            --owed;
            ++sent;
        }
        znolUpdate();
        // A frame loop gives the processor back between frames; so does this
        // one once per pass, so the workers it woke can run.
        std::this_thread::yield();
        for (;;) {
            if (heldLength > 0) {
                if (znolNetSend(p.server, held.data(), static_cast<uint32_t>(heldLength), 1) != heldLength) break;
                heldLength = 0;
            }
            heldLength = znolNetRecv(p.server, held.data(), static_cast<uint32_t>(held.size()), 1);
            if (heldLength <= 0) {
                heldLength = 0;
                break;
            }
        }
        int32_t n = 0;
        while ((n = znolNetRecv(p.client, buf.data(), static_cast<uint32_t>(buf.size()), 1)) > 0) {
            ++echoed;
            if (sent + owed < total) ++owed;
        }
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

bool ReadFull(int fd, uint8_t* p, size_t n) {
    const platform::SocketApi& api = platform::SystemSocketApi();
    size_t done = 0;
    while (done < n) {
        const long r = api.recv(fd, p + done, n - done);
        if (r <= 0) return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

bool WriteFull(int fd, const uint8_t* p, size_t n) {
    const platform::SocketApi& api = platform::SystemSocketApi();
    size_t done = 0;
    while (done < n) {
        const long r = api.send(fd, p + done, n - done);
        if (r <= 0) return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

// Reads one length-prefixed message into `out` (prefix included).
bool ReadMessage(int fd, std::vector<uint8_t>& out) {
    out.resize(4);
    if (!ReadFull(fd, out.data(), 1)) return false;
    uint32_t length = 0;
    uint32_t prefix = 0;
    size_t have = 1;
    while (znol::ReadPrefix(out.data(), static_cast<uint32_t>(have), &length, &prefix) == znol::PrefixStatus::Incomplete) {
        if (have >= 4 || !ReadFull(fd, out.data() + have, 1)) return false;
        ++have;
    }
    out.resize(prefix + length);
    return ReadFull(fd, out.data() + prefix, length);
}

double RunBaseline(const std::vector<uint8_t>& framed, int total, int inFlight) {
    int fds[2];
    if (platform::CreateStreamPair(fds) != 0) return 0;
    std::thread echo([fd = fds[1], total] {
        std::vector<uint8_t> m;
        for (int i = 0; i < total && ReadMessage(fd, m); ++i) WriteFull(fd, m.data(), m.size());
    });
    std::vector<uint8_t> m;
    const auto t0 = Clock::now();
    int sent = 0;
    for (; sent < inFlight && sent < total; ++sent) WriteFull(fds[0], framed.data(), framed.size());
    for (int echoed = 0; echoed < total && ReadMessage(fds[0], m); ++echoed) {
        if (sent < total) {
            WriteFull(fds[0], framed.data(), framed.size());
            ++sent;
        }
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    echo.join();
    platform::SystemSocketApi().close(fds[0]);
    platform::SystemSocketApi().close(fds[1]);
    return s;
}

void BM_NetEcho(benchmark::State& state) {
    const auto size = static_cast<uint32_t>(state.range(0));
    const int inFlight = static_cast<int>(state.range(1));
    const int total = inFlight == 1 ? 2000 : 10000;
    std::vector<uint8_t> msg(size, 0x5A);
    std::vector<uint8_t> framed(4);
    framed.resize(znol::WritePrefix(size, framed.data()));
    framed.insert(framed.end(), msg.begin(), msg.end());
    NetPair pair;
    if (!pair.ok) {
        state.SkipWithError("loopback pair did not open");
        return;
    }
    benchratio::Interleaved rounds;
    for (auto _ : state) {
        rounds.AddA(RunNet(pair, msg, total, inFlight));
        rounds.AddB(RunBaseline(framed, total, inFlight));
        rounds.EndRound();
    }
    rounds.Report(state, {.inverse = true});  // the baseline's time over the net's: the speed ratio
    if (rounds.MedianA() > 0 && rounds.MedianB() > 0) {
        state.counters["net_msgs_per_s"] = total / rounds.MedianA();
        state.counters["base_msgs_per_s"] = total / rounds.MedianB();
    }
}
BENCHMARK(BM_NetEcho)->Args({64, 1})->Args({800, 1})->Args({64, 100})->Args({800, 100})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
