// P2P datagram sockets (kind 2) over an in-memory P2P driver: hand-over
// grouping, datagram packing with its framed count and raw tails, unpacking.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "NetTestSupport.h"
#include "tests/online/NetStepSupport.h"
#include "online/net/NetFraming.h"
#include "online/net/NetInternal.h"

using namespace net_test;

namespace {

// The in-memory P2P driver: every datagram sent is kept on the "wire" and
// queued for the socket bound to its destination port.
struct FakeP2P {
    // One datagram as the socket handed it over. The payload starts with the two-byte framed
    // count, and the ports are kept exactly as they were passed in.
    struct Datagram {
        uint16_t from;
        uint16_t to;
        std::vector<uint8_t> payload;
    };
    // Guards the members below. The driver functions that touch them take it themselves, so none
    // of them may call another while holding it.
    std::mutex mutex;
    // Keeps a record of what was sent and is not shortened by receiving, so tests can look at the
    // packing afterwards.
    std::vector<Datagram> wire;
    std::deque<Datagram> queue;
    // Bound port by socket index. Looking up an index that was never bound adds it with port 0.
    std::map<int32_t, uint16_t> ports;
    int32_t created = 0;

    // The driver table holds plain functions without a context argument, so the state has to live
    // in one shared instance.
    static FakeP2P& Get() {
        static FakeP2P f;
        return f;
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(mutex);
        wire.clear();
        queue.clear();
        ports.clear();
        created = 0;
    }
    static int32_t Create(uint32_t) {
        std::lock_guard<std::mutex> lock(Get().mutex);
        // Indexes count up from 6000: the first socket gets 6000, the second 6001.
        return 6000 + Get().created++;
    }
    // The address is ignored; sockets are told apart by port alone.
    static int32_t Bind(int32_t index, const ZnolNetAddress*, uint16_t port) {
        std::lock_guard<std::mutex> lock(Get().mutex);
        Get().ports[index] = port;
        return 0;
    }
    static int32_t SendTo(int32_t index, const void* data, uint32_t length, const ZnolNetAddress*, uint16_t port) {
        std::lock_guard<std::mutex> lock(Get().mutex);
        const auto* p = static_cast<const uint8_t*>(data);
        Datagram d{Get().ports[index], port, std::vector<uint8_t>(p, p + length)};
        Get().wire.push_back(d);
        // A second copy goes to the queue, because RecvFrom removes what it delivers while the
        // wire must keep it.
        Get().queue.push_back(d);
        return static_cast<int32_t>(length);
    }
    // Delivers the oldest datagram for the port of this socket and skips those for other ports.
    // The result 0 means that nothing could be delivered.
    static int32_t RecvFrom(int32_t index, void* buffer, uint32_t size, ZnolNetAddress* address, uint16_t* port) {
        std::lock_guard<std::mutex> lock(Get().mutex);
        auto& q = Get().queue;
        for (auto it = q.begin(); it != q.end(); ++it) {
            if (it->to != Get().ports[index]) continue;
            // Returns instead of looking further, so a datagram too large for the buffer holds
            // back the later ones for the same port.
            if (it->payload.size() > size) return 0;  // stays queued
            std::memcpy(buffer, it->payload.data(), it->payload.size());
            *address = Loopback(it->from);
            *port = it->from;
            // The size is taken before the erase, which destroys the element.
            const auto n = static_cast<int32_t>(it->payload.size());
            q.erase(it);
            return n;
        }
        return 0;
    }
    // Reports every socket as ready, so RecvFrom has to cope with an empty queue, which it does by
    // returning 0.
    static int32_t Select(int32_t, int32_t) { return 1; }
    static int32_t Close(int32_t index) {
        std::lock_guard<std::mutex> lock(Get().mutex);
        Get().ports.erase(index);
        return 0;
    }
    static int32_t SockName(int32_t index, ZnolNetAddress* address, uint16_t* port) {
        std::lock_guard<std::mutex> lock(Get().mutex);
        *address = Loopback(Get().ports[index]);
        *port = Get().ports[index];
        return 0;
    }
    static int32_t PeerName(int32_t, ZnolNetAddress*, uint16_t*) { return -1; }
    static uint32_t LastError() { return 0; }
};

// Filled by position, so the order must follow the members of P2PDriver. It has static storage,
// because the sockets go on using it through a pointer.
const znol::P2PDriver kFake{FakeP2P::Create, FakeP2P::Bind,  FakeP2P::SendTo,   FakeP2P::RecvFrom, FakeP2P::Select,
                            FakeP2P::Close,  FakeP2P::SockName, FakeP2P::PeerName, FakeP2P::LastError};

class P2PTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the driver is set, so no socket sees datagrams or ports from an
        // earlier test.
        FakeP2P::Get().Reset();
        znol::SocketSetP2PDriver(&kFake);
    }
    // Runs after the locals of the test body are gone, so the library has already shut down while
    // the driver was still in place.
    void TearDown() override { znol::SocketSetP2PDriver(nullptr); }
};

// Checks only that the open call was accepted. The callers run two cycles afterwards before they
// send. The port goes through PortNet here, so destinations have to be built with PortNet too.
ZnolNetHandle OpenP2P(uint16_t port, uint32_t kindFlags, uint32_t maxSend = 1024) {
    ZnolNetSocketParam p = Param(kindFlags, {}, PortNet(port));
    p.maxSend = maxSend;
    ZnolNetHandle h{};
    EXPECT_EQ(znolNetOpen(&p, &h), ZNOL_OK);
    return h;
}

std::vector<uint8_t> Bytes(uint32_t n, uint8_t v) { return std::vector<uint8_t>(n, v); }

}  // namespace

TEST_F(P2PTest, TwoMessagesToOnePeerTravelInOneDatagram) {
    Library lib(2, ZNOL_NET_MANUAL_WORKERS);
    const ZnolNetHandle a = OpenP2P(100, ZNOL_KIND_P2P_DATAGRAM | ZNOL_KIND_MESSAGE_MODE);
    const ZnolNetHandle b = OpenP2P(200, ZNOL_KIND_P2P_DATAGRAM | ZNOL_KIND_MESSAGE_MODE);
    Cycle({a, b}, 2);
    const ZnolNetAddress to = Loopback(PortNet(200));
    const auto m1 = Bytes(10, 1);
    const auto m2 = Bytes(20, 2);
    // The posted message waits for company; the SendTo that follows hands over both, which is why
    // one cycle is enough to put them on the wire together.
    ASSERT_EQ(znolNetPostTo(a, m1.data(), 10, 1, &to, PortNet(200)), 10);
    ASSERT_EQ(znolNetSendTo(a, m2.data(), 20, 1, &to, PortNet(200)), 20);
    Cycle({a});
    ASSERT_EQ(FakeP2P::Get().wire.size(), 1u);
    const auto& d = FakeP2P::Get().wire[0].payload;
    // Two count bytes, then 1 + 10 and 1 + 20 bytes for the framed messages: 34 in all.
    ASSERT_EQ(d.size(), 2u + 11 + 21);
    EXPECT_EQ(znol::ReadBe16(d.data()), 32);  // both messages with their 1-byte prefixes
    // Steps both sockets until b has reported two messages, with a limit of 20 rounds so a lost
    // message fails the checks below.
    for (int i = 0; i < 20 && Recorder::Get().Count(4, b) < 2; ++i) Cycle({a, b});
    uint8_t got[64];
    EXPECT_EQ(znolNetRecv(b, got, sizeof got, 1), 10);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(znolNetRecv(b, got, sizeof got, 1), 20);
    EXPECT_EQ(got[0], 2);
}

TEST_F(P2PTest, GroupingAndRawTailRules) {
    struct Post {
        uint32_t length;
        uint32_t cls;
        uint16_t port;
    };
    // The expected pairs follow from the layout of count, framed part and tail. With a 10-byte
    // message and a 5-byte tail, the count is 11 and the size 2 + 11 + 5 = 18; a tail alone gives
    // count 0 and size 7.
    struct Case {
        const char* name;
        bool messageMode;
        uint32_t maxSend;
        std::vector<Post> posts;
        std::vector<std::pair<uint16_t, size_t>> datagrams;  // (framed count, size)
    };
    // Class 4 marks a raw tail, which has no prefix and is not counted. Without message mode the
    // message has no prefix either, so 10 bytes give count 10 and size 12. Two framed 60-byte
    // messages need 122 bytes, more than the limit of 100, and are split.
    const Case cases[] = {
        {"same peer", true, 1024, {{10, 1, 200}, {20, 1, 200}}, {{32, 34}}},
        {"two peers", true, 1024, {{10, 1, 200}, {20, 1, 300}}, {{11, 13}, {21, 23}}},
        {"a raw tail ends the datagram", true, 1024, {{10, 1, 200}, {5, 4, 200}}, {{11, 18}}},
        {"two raw tails", true, 1024, {{5, 4, 200}, {6, 4, 200}}, {{0, 7}, {0, 8}}},
        {"without message mode one message each", false, 1024, {{10, 1, 200}, {20, 1, 200}}, {{10, 12}, {20, 22}}},
        {"without message mode a tail still joins", false, 1024, {{10, 1, 200}, {5, 4, 200}}, {{10, 17}}},
        {"messages that do not fit together", true, 100, {{60, 1, 200}, {60, 1, 200}}, {{61, 63}, {61, 63}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so the wire is emptied here for each case before its
        // socket is created.
        FakeP2P::Get().Reset();
        Library lib(1, ZNOL_NET_MANUAL_WORKERS);
        const ZnolNetHandle a =
            OpenP2P(100, ZNOL_KIND_P2P_DATAGRAM | (c.messageMode ? ZNOL_KIND_MESSAGE_MODE : 0), c.maxSend);
        Cycle({a}, 2);
        uint8_t fill = 1;
        for (const Post& p : c.posts) {
            const ZnolNetAddress to = Loopback(PortNet(p.port));
            const auto m = Bytes(p.length, fill++);
            ASSERT_EQ(znolNetPostTo(a, m.data(), p.length, p.cls, &to, PortNet(p.port)),
                      static_cast<int32_t>(p.length));
        }
        // Posting alone does not end a group; the flush hands over everything posted so far, and
        // the cycle after it sends.
        ASSERT_EQ(znolNetFlush(a), ZNOL_OK);
        Cycle({a});
        const auto& wire = FakeP2P::Get().wire;
        // Must stop the test on a mismatch, because the loop below uses the index of the wire for
        // the expected list too.
        ASSERT_EQ(wire.size(), c.datagrams.size());
        for (size_t i = 0; i < wire.size(); ++i) {
            EXPECT_EQ(znol::ReadBe16(wire[i].payload.data()), c.datagrams[i].first) << i;
            EXPECT_EQ(wire[i].payload.size(), c.datagrams[i].second) << i;
        }
    }
}

TEST_F(P2PTest, ARawTailArrivesAsItsOwnClass) {
    Library lib(2, ZNOL_NET_MANUAL_WORKERS);
    const ZnolNetHandle a = OpenP2P(100, ZNOL_KIND_P2P_DATAGRAM | ZNOL_KIND_MESSAGE_MODE);
    const ZnolNetHandle b = OpenP2P(200, ZNOL_KIND_P2P_DATAGRAM | ZNOL_KIND_MESSAGE_MODE);
    Cycle({a, b}, 2);
    const ZnolNetAddress to = Loopback(PortNet(200));
    const auto m = Bytes(9, 7);
    const auto tail = Bytes(4, 0xEE);
    // The tail is posted before the message. As a tail ends its datagram, the message cannot
    // follow it in the same one, and the test waits for two arrivals.
    ASSERT_EQ(znolNetPostTo(a, tail.data(), 4, ZNOL_CLASS_RAW_TAIL, &to, PortNet(200)), 4);
    ASSERT_EQ(znolNetSendTo(a, m.data(), 9, 1, &to, PortNet(200)), 9);
    for (int i = 0; i < 20 && Recorder::Get().Count(4, b) < 2; ++i) Cycle({a, b});
    uint8_t got[16];
    // Reading by class picks the tail. Its 4 bytes come back without count or prefix.
    EXPECT_EQ(znolNetRecv(b, got, sizeof got, ZNOL_CLASS_RAW_TAIL), 4);
    EXPECT_EQ(got[0], 0xEE);
    ZnolNetAddress from{};
    uint16_t port = 0;
    EXPECT_EQ(znolNetRecvFrom(b, got, sizeof got, ZNOL_CLASS_MESSAGE, &from, &port), 9);
    // The sender's port must also reach the reader with the message, not only the event.
    EXPECT_EQ(port, PortNet(100));
}

TEST_F(P2PTest, AFramedCountBeyondTheDatagramIsDropped) {
    Library lib(1, ZNOL_NET_MANUAL_WORKERS);
    const ZnolNetHandle b = OpenP2P(200, ZNOL_KIND_P2P_DATAGRAM | ZNOL_KIND_MESSAGE_MODE);
    Cycle({b}, 2);
    const uint8_t bad[5] = {0, 4, 2, 'h', 'i'};   // counts 4 framed bytes, has 3
    // The count 3 covers the prefix byte 2 and the two letters.
    const uint8_t good[5] = {0, 3, 2, 'o', 'k'};
    // Calls the driver directly, as a sender outside the library. Index -1 was never bound, so the
    // datagram comes from port 0; the fake does not look at the address and takes a null one.
    FakeP2P::SendTo(-1, bad, 5, nullptr, PortNet(200));
    FakeP2P::SendTo(-1, good, 5, nullptr, PortNet(200));
    for (int i = 0; i < 10 && Recorder::Get().Count(4, b) < 1; ++i) Cycle({b});
    char got[8] = {};
    EXPECT_EQ(znolNetRecv(b, got, sizeof got, 0xFF), 2);
    EXPECT_EQ(std::string(got, 2), "ok");
    // Nothing else may be waiting: the bad datagram must not leave its two letters behind as a
    // message.
    EXPECT_EQ(znolNetRecv(b, got, sizeof got, 0xFF), 0);
    // Unlike a bad prefix on a stream, a bad datagram does not end the socket, since the next
    // datagram starts afresh.
    EXPECT_EQ(znolNetGetState(b), 3);
}

TEST_F(P2PTest, PortZeroIsRefusedForP2PDatagrams) {
    Library lib(1, ZNOL_NET_MANUAL_WORKERS);
    ZnolNetSocketParam p = Param(ZNOL_KIND_P2P_DATAGRAM);
    ZnolNetHandle h{};
    EXPECT_EQ(znolNetOpen(&p, &h), ZNOL_ERR_NET_BAD_VALUE);
    // The refusal must come before the driver is asked for a socket, and the check after it makes
    // sure that no socket stays in use.
    EXPECT_EQ(FakeP2P::Get().created, 0);
    EXPECT_EQ(znol::SocketCountInUse(), 0);
}
