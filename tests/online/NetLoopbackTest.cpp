// Net sockets with their worker threads exchanging messages over 127.0.0.1.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "NetTestSupport.h"
#include "tests/online/NetStepSupport.h"

using namespace net_test;

namespace {

// Byte i is seed * 31 + i, cut to 8 bits. Messages with neighbouring seeds start 31 apart, so
// swapped, shifted or mixed-up messages show when the bytes are compared.
std::vector<uint8_t> Message(uint32_t length, uint32_t seed) {
    std::vector<uint8_t> m(length);
    for (uint32_t i = 0; i < length; ++i) m[i] = static_cast<uint8_t>(seed * 31 + i);
    return m;
}

// Sends, and while the queue is full lets the frame loop run and tries again.
bool SendRetry(ZnolNetHandle h, const std::vector<uint8_t>& m) {
    for (int i = 0; i < 5000; ++i) {
        if (znolNetSend(h, m.data(), static_cast<uint32_t>(m.size()), 1) == static_cast<int32_t>(m.size())) return true;
        const uint32_t code = znolTakeLastError();
        // These two codes count as a passing lack of room and lead to another try; with any other
        // code, waiting would not help, so the helper gives up at once.
        if (code != ZNOL_ERR_NET_POOL_FULL && code != ZNOL_ERR_NET_TOO_SMALL) return false;
        znolUpdate();
        platform::SleepMs(1);
    }
    return false;
}

// Receives `count` messages in order and checks them against `expected`.
void ReceiveAll(ZnolNetHandle h, const std::vector<std::vector<uint8_t>>& expected) {
    // Larger than the longest message sent in these tests, 2048 bytes.
    std::vector<uint8_t> buf(4096);
    size_t got = 0;
    // The result of the pump is not looked at: if the time runs out, the count checked at the end
    // is too small and the test fails there.
    PumpUntil([&] {
        for (;;) {
            const int32_t n = znolNetRecv(h, buf.data(), static_cast<uint32_t>(buf.size()), 1);
            if (n <= 0) break;
            // Messages beyond the expected ones are counted but not compared, so that a surplus
            // also fails the final check.
            if (got < expected.size()) {
                EXPECT_EQ(static_cast<size_t>(n), expected[got].size()) << got;
                EXPECT_EQ(std::memcmp(buf.data(), expected[got].data(), static_cast<size_t>(n)), 0) << got;
            }
            ++got;
        }
        // One pass reads until nothing is left and may step past the expected count, hence the
        // comparison with >= and not ==.
        return got >= expected.size();
    });
    EXPECT_EQ(got, expected.size());
}

// The three ends of one connection. The server handle is not opened by the test: it is the new
// socket that the listener reports in event 8.
struct TcpPair {
    ZnolNetHandle listener{};
    ZnolNetHandle client{};
    ZnolNetHandle server{};
};

// Opens a listener, connects a client to it and finds the accepted socket. The order matters: the
// listener must have reached state 3 before its port is read and used as the destination.
TcpPair Connect(uint32_t kindFlags) {
    TcpPair t;
    t.listener = OpenOk(Param(kindFlags));
    EXPECT_TRUE(PumpUntil([&] { return znolNetGetState(t.listener) == 3; }));
    const ZnolNetAddress to = Loopback(LocalPort(t.listener));
    ZnolNetSocketParam cp = Param(kindFlags, to, to.publicPort);
    cp.options = ZNOL_OPT_NO_DELAY;
    t.client = OpenOk(cp);
    // Waits for both sides, since the client may be connected before the listener has reported the
    // new socket. The count must be exactly 1, so this helper suits one connection per library
    // scope.
    EXPECT_TRUE(PumpUntil([&] { return znolNetGetState(t.client) == 3 && Recorder::Get().Count(8) == 1; }));
    for (const auto& e : Recorder::Get().Events())
        if (e.event == 8) t.server = e.info.newHandle;
    EXPECT_EQ(znolNetGetState(t.server), 3);
    return t;
}

}  // namespace

TEST(NetLoopbackTest, UdpDatagramsWithAndWithoutMessageMode) {
    for (uint32_t kind : {ZNOL_KIND_UDP, ZNOL_KIND_UDP | ZNOL_KIND_MESSAGE_MODE}) {
        SCOPED_TRACE(kind);
        // Created inside the loop, so the two kinds do not share sockets or recorded events.
        Library lib(2);
        const ZnolNetHandle a = OpenOk(Param(kind));
        const ZnolNetHandle b = OpenOk(Param(kind));
        ASSERT_TRUE(PumpUntil([&] { return znolNetGetState(a) == 3 && znolNetGetState(b) == 3; }));
        const ZnolNetAddress to = Loopback(LocalPort(b));
        std::vector<std::vector<uint8_t>> sent;
        for (uint32_t i = 0; i < 20; ++i) {
            // The lengths run from 1 to 951 bytes in steps of 50.
            sent.push_back(Message(1 + i * 50, i));
            const auto size = static_cast<uint32_t>(sent.back().size());
            // While the send pool is full, the frame loop runs and it is tried again.
            ASSERT_TRUE(PumpUntil([&] {
                if (znolNetSendTo(a, sent.back().data(), size, 1, &to, to.publicPort) == static_cast<int32_t>(size))
                    return true;
                const uint32_t code = znolTakeLastError();
                // Another error code marks the test as failed, but the pump still goes on until
                // the send succeeds or the time runs out.
                EXPECT_TRUE(code == ZNOL_ERR_NET_TOO_SMALL || code == ZNOL_ERR_NET_POOL_FULL) << std::hex << code;
                return false;
            }));
        }
        // Reading starts after the last send, so the receiving side has to keep waiting datagrams
        // in the order they were sent.
        ReceiveAll(b, sent);
        // The sender is named in event 4.
        for (const auto& e : Recorder::Get().Events()) {
            if (e.event != 4) continue;
            EXPECT_EQ(e.info.port, LocalPort(a));
            EXPECT_EQ(e.info.value, 1u);
        }
    }
}

TEST(NetLoopbackTest, TcpMessagesBothWaysWithLongQueues) {
    Library lib(3);
    const TcpPair t = Connect(ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE);
    // The listener sees event 1 for its own opening, then event 8 for the accepted socket.
    EXPECT_EQ(Recorder::Get().Sequence(t.listener), (std::vector<int>{1, 8}));
    std::vector<std::vector<uint8_t>> up;
    for (uint32_t i = 0; i < 600; ++i) {
        // 37 and 1024 have no common factor, so the 600 lengths all differ and lie between 1 and
        // 1024. For i = 28, 1036 % 1024 is 12 and the length is 13.
        up.push_back(Message(1 + (i * 37) % 1024, i));
        ASSERT_TRUE(SendRetry(t.client, up.back())) << i;
    }
    // Nothing has been read yet when the other direction is filled as well, so both directions
    // hold queued data at the same time.
    std::vector<std::vector<uint8_t>> down;
    for (uint32_t i = 0; i < 40; ++i) {
        down.push_back(Message(2048, i + 7));
        ASSERT_TRUE(SendRetry(t.server, down.back())) << i;
    }
    ReceiveAll(t.server, up);
    ReceiveAll(t.client, down);
    ZnolNetAddress peer{};
    uint16_t port = 0;
    ASSERT_EQ(znolNetGetPeerName(t.client, &peer, &port), ZNOL_OK);
    // Seen from the client, the peer is the listening port, not a port of the accepted socket's
    // own.
    EXPECT_EQ(port, LocalPort(t.listener));
    EXPECT_EQ(peer.publicAddress, platform::LoopbackAddress());
}

// Without message mode the stream has no message borders, so the test joins all that was sent and
// all that was received and compares the two as one run of 20925 bytes.
TEST(NetLoopbackTest, TcpWithoutMessageModeKeepsTheByteOrder) {
    Library lib(3);
    const TcpPair t = Connect(ZNOL_KIND_TCP);
    std::vector<uint8_t> all;
    for (uint32_t i = 0; i < 50; ++i) {
        const auto m = Message(100 + i * 13, i);
        all.insert(all.end(), m.begin(), m.end());
        ASSERT_TRUE(SendRetry(t.client, m));
    }
    std::vector<uint8_t> got;
    // The size equals none of the sent lengths, which are 100 plus a multiple of 13, so reads end
    // in the middle of what was one send.
    uint8_t buf[333];
    PumpUntil([&] {
        for (;;) {
            const int32_t n = znolNetRecv(t.server, buf, sizeof buf, 1);
            if (n <= 0) break;
            got.insert(got.end(), buf, buf + n);
        }
        return got.size() >= all.size();
    });
    EXPECT_EQ(got, all);
}

TEST(NetLoopbackTest, ThePeersCloseAndTheUsersClose) {
    Library lib(3);
    const TcpPair t = Connect(ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE);
    ASSERT_EQ(znolNetClose(t.server), ZNOL_OK);
    // The close takes effect on both sides at different moments, so the wait covers the client's
    // event 9 and the server's return to state 0.
    ASSERT_TRUE(PumpUntil([&] { return Recorder::Get().Count(9, t.client) == 1 && znolNetGetState(t.server) == 0; }));
    // An accepted socket has no event 1 of its own; its opening was reported through event 8 of
    // the listener.
    EXPECT_EQ(Recorder::Get().Sequence(t.server), (std::vector<int>{2}));
    EXPECT_EQ(Recorder::Get().Sequence(t.client), (std::vector<int>{1, 9}));
    EXPECT_EQ(znolNetGetState(t.client), 6);
    // It waits for the user's close.
    for (int i = 0; i < 20; ++i) znolUpdate();
    // After twenty more updates the state must still be 6: the end of the peer alone does not
    // release the handle.
    EXPECT_EQ(znolNetGetState(t.client), 6);
    const auto events = Recorder::Get().Events();
    for (const auto& e : events)
        if (e.event == 9) {
            EXPECT_EQ(e.error, ZNOL_ERR_NET_CLOSED_PEER);
        }
    ASSERT_EQ(znolNetClose(t.client), ZNOL_OK);
    ASSERT_TRUE(PumpUntil([&] { return znolNetGetState(t.client) == 0; }));
    // Event 2 comes last and only after the user's own close, also for a socket that the peer had
    // already ended.
    EXPECT_EQ(Recorder::Get().Sequence(t.client), (std::vector<int>{1, 9, 2}));
    EXPECT_EQ(znolNetClose(t.listener), ZNOL_OK);
    ASSERT_TRUE(PumpUntil([&] { return znolNetGetState(t.listener) == 0; }));
    EXPECT_EQ(Recorder::Get().Sequence(t.listener), (std::vector<int>{1, 8, 2}));
}

// The clean-up ends every worker, whatever its state, and returns every block
// (the library scope checks the blocks).
TEST(NetLoopbackTest, CleanupWithLiveSocketsEndsEveryWorker) {
    Library lib(4);
    const TcpPair t = Connect(ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE);
    // This message is never read, so the clean-up runs with data that may still be queued or under
    // way.
    const auto m = Message(500, 1);
    ASSERT_TRUE(SendRetry(t.client, m));
    ZnolNetHandle udp{};
    const ZnolNetSocketParam p = Param(ZNOL_KIND_UDP);
    // No pump follows, so the scope ends right after the open call. lib was declared first and is
    // therefore destroyed last, after the other locals.
    ASSERT_EQ(znolNetOpen(&p, &udp), ZNOL_OK);  // still opening
}

TEST(NetLoopbackTest, WorkersWithAWaitIntervalRunOnTheirOwn) {
    Library lib(3);
    ZnolNetSocketParam pa = Param(ZNOL_KIND_UDP | ZNOL_KIND_MESSAGE_MODE);
    // The interval is set before opening, and both sockets are opened from the same parameters.
    pa.waitInterval = 5;
    const ZnolNetHandle a = OpenOk(pa);
    const ZnolNetHandle b = OpenOk(pa);
    ASSERT_TRUE(PumpUntil([&] { return znolNetGetState(a) == 3 && znolNetGetState(b) == 3; }));
    const ZnolNetAddress to = Loopback(LocalPort(b));
    const auto m = Message(64, 3);
    // Sent once, without a retry: nothing has been queued before, so the first try has to take all
    // 64 bytes.
    ASSERT_EQ(znolNetSendTo(a, m.data(), 64, 1, &to, to.publicPort), 64);
    ReceiveAll(b, {m});
}
