// Net sockets: the table, handles, states and events, on loopback only.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "NetTestSupport.h"
#include "tests/online/NetStepSupport.h"
#include "online/net/NetInternal.h"

using namespace net_test;

namespace {

// Drives the public socket calls over loopback and checks return codes, states, the last error and
// recorded events. Socket tests construct a Library first, which starts the core and net layers
// and clears the shared Recorder, then open with OpenOk and step by hand with Cycle, so state
// changes happen at known points. The allocation test lets the workers run and polls with
// PumpUntil instead. A RefuseWhen rule makes the Recorder's callback answer -1, and the filter
// test keeps a static FilterLog that it resets itself. A Library going out of scope ends both
// layers and expects no live block.
constexpr uint32_t kUdp = ZNOL_KIND_UDP;
constexpr uint32_t kUdpMessages = ZNOL_KIND_UDP | ZNOL_KIND_MESSAGE_MODE;
constexpr uint32_t kTcpMessages = ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE;

// Manual workers: runs every worker step and one update, `passes` times.
}  // namespace

TEST(NetSocketTest, TheFourthOpenOfAThreeSocketTableIsRefused) {
    Library lib(3, ZNOL_NET_MANUAL_WORKERS);
    const ZnolNetSocketParam p = Param(kUdp);
    ZnolNetHandle h[3];
    for (auto& x : h) x = OpenOk(p);
    // Starts with other values so the checks below prove that a refused open overwrites the handle
    // with serial 0 and index 0xFFFF, rather than leaving it alone.
    ZnolNetHandle fourth{1, 2};
    EXPECT_EQ(znolNetOpen(&p, &fourth), ZNOL_ERR_NET_TABLE_FULL);
    EXPECT_EQ(fourth.serial, 0);
    EXPECT_EQ(fourth.index, 0xFFFF);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_TABLE_FULL);
    // Slots are handed out from index 0 upwards, while the serial changes from one open to the
    // next. It takes both to name a socket.
    EXPECT_EQ(h[0].index, 0);
    EXPECT_EQ(h[2].index, 2);
    EXPECT_NE(h[0].serial, h[1].serial);
}

TEST(NetSocketTest, AStaleHandleFailsOnceItsSlotIsReused) {
    Library lib(1, ZNOL_NET_MANUAL_WORKERS);
    const ZnolNetSocketParam p = Param(kUdp);
    const ZnolNetHandle first = OpenOk(p);
    // Two passes bring a UDP socket to state 3. Closing needs passes of its own: until they have
    // run, the handle still names the slot, which is why a second close answers NOT_ALLOWED and
    // not BAD_HANDLE.
    Cycle({first}, 2);
    EXPECT_EQ(znolNetGetState(first), 3);
    EXPECT_EQ(znolNetClose(first), ZNOL_OK);
    EXPECT_EQ(znolNetClose(first), ZNOL_ERR_NET_NOT_ALLOWED);  // already closing
    Cycle({first}, 3);
    EXPECT_EQ(znolNetGetState(first), 0);
    EXPECT_EQ(Recorder::Get().Sequence(first), (std::vector<int>{1, 2}));
    // The table has a single slot, so this open has to reuse index 0. Just the serial separates
    // the two handles, and from here on the old one must be refused although its slot is live.
    const ZnolNetHandle second = OpenOk(p);
    EXPECT_EQ(second.index, first.index);
    EXPECT_NE(second.serial, first.serial);
    EXPECT_EQ(znolNetClose(first), ZNOL_ERR_NET_BAD_HANDLE);
    const char data[4] = {1, 2, 3, 4};
    EXPECT_EQ(znolNetSend(first, data, 4, 1), -1);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_BAD_HANDLE);
    // The array is const, so this call relies on the handle being refused before a byte is written
    // to the buffer.
    EXPECT_EQ(znolNetRecv(first, const_cast<char*>(data), 4, 1), -1);
    // State 0 although the slot is in use again: the query must not answer with the state of the
    // second socket.
    EXPECT_EQ(znolNetGetState(first), 0);
    EXPECT_EQ(znolNetGetState(ZnolNetHandle{second.serial, 5}), 0);  // index beyond the table
    EXPECT_FALSE(znolNetIsHandle(ZNOL_NET_NO_HANDLE));
}

TEST(NetSocketTest, SerialsWrapFrom0xFFFETo1) {
    Library lib(1, ZNOL_NET_MANUAL_WORKERS);
    // The counter moves on before it is used: 0xFFFD gives serial 0xFFFE, and the open after that
    // passes over 0xFFFF and 0 and gets 1. Serial 0 cannot be given to a socket because a failed
    // open writes it into the handle.
    znol::g_net->nextSerial = 0xFFFD;
    const ZnolNetSocketParam p = Param(kUdp);
    const ZnolNetHandle a = OpenOk(p);
    EXPECT_EQ(a.serial, 0xFFFE);
    EXPECT_EQ(znolNetClose(a), ZNOL_OK);
    Cycle({a}, 2);
    // Stops the test here if the close has not finished, since the one-slot table would then be
    // full and the second open would fail for a reason that has nothing to do with serials.
    ASSERT_EQ(znolNetGetState(a), 0);
    const ZnolNetHandle b = OpenOk(p);
    EXPECT_EQ(b.serial, 1);
}

TEST(NetSocketTest, FailedOpensLeaveNothingBehind) {
    Library lib(2, ZNOL_NET_MANUAL_WORKERS);
    // Taken after the library has started, so the blocks it holds for itself are part of the
    // baseline and only those left by a failed open show up as a difference.
    const int before = LiveBlocks();
    const struct {
        const char* name;
        ZnolNetSocketParam param;
        uint32_t code;
    } cases[] = {
        {"bad kind", [] { auto p = Param(3); return p; }(), ZNOL_ERR_NET_BAD_VALUE},
        {"unknown kind bits", [] { auto p = Param(kUdp | 0x40); return p; }(), ZNOL_ERR_NET_BAD_VALUE},
        {"no largest message", [] { auto p = Param(kUdp); p.maxSend = 0; return p; }(), ZNOL_ERR_NET_BAD_VALUE},
        {"message beyond prefixes", [] { auto p = Param(kTcpMessages); p.maxRecv = 0x20000000; return p; }(),
         ZNOL_ERR_NET_BAD_VALUE},
        {"work buffer too small", [] { auto p = Param(kUdp); p.workBufferSize = 0x400; return p; }(),
         ZNOL_ERR_NET_NO_MEMORY},
        {"P2P without a driver", [] { auto p = Param(ZNOL_KIND_P2P_DATAGRAM, {}, PortNet(7)); return p; }(),
         ZNOL_ERR_NET_CREATE_SOCKET},
        {"P2P port 0", [] { auto p = Param(ZNOL_KIND_P2P_DATAGRAM); return p; }(), ZNOL_ERR_NET_BAD_VALUE},
        {"filter options", [] { auto p = Param(kUdp); p.options = ZNOL_OPT_FILTER; return p; }(), ZNOL_ERR_NET_BAD_ARG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Values no failed open would leave, so the two checks after the call show that the handle
        // was really reset.
        ZnolNetHandle h{9, 9};
        EXPECT_EQ(znolNetOpen(&c.param, &h), c.code);
        EXPECT_EQ(h.serial, 0);
        EXPECT_EQ(h.index, 0xFFFF);
        // Checked inside the loop so that a table slot or system socket left behind is reported
        // under the case that caused it, not under a later one.
        EXPECT_EQ(znol::g_net->inUse, 0);
        EXPECT_EQ(znol::SocketCountInUse(), 0);
    }
    EXPECT_EQ(znolNetOpen(nullptr, nullptr), ZNOL_ERR_NET_BAD_ARG);
    EXPECT_EQ(LiveBlocks(), before);
}

TEST(NetSocketTest, SendingOnAListenerIsNotAllowed) {
    Library lib(2, ZNOL_NET_MANUAL_WORKERS);
    // With a zero peer address this TCP socket listens, and it reaches state 3 like an open one.
    // State 3 alone therefore does not mean that data can be sent or received.
    const ZnolNetHandle l = OpenOk(Param(kTcpMessages));
    Cycle({l}, 2);
    EXPECT_EQ(znolNetGetState(l), 3);
    const char data[3] = {1, 2, 3};
    EXPECT_EQ(znolNetSend(l, data, 3, 1), -1);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_NOT_ALLOWED);
    char buf[8];
    EXPECT_EQ(znolNetRecv(l, buf, sizeof buf, 1), -1);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_NOT_ALLOWED);
    EXPECT_EQ(znolNetFlush(l), ZNOL_OK);  // nothing to flush on a listener
    // Port 0 was asked for, so a nonzero answer shows that the system's choice of port is reported
    // back.
    EXPECT_NE(LocalPort(l), 0);
}

TEST(NetSocketTest, CallerArgumentsAreChecked) {
    Library lib(2, ZNOL_NET_MANUAL_WORKERS);
    ZnolNetSocketParam p = Param(kUdpMessages);
    // Lowers the limit from the 1024 set by Param, so that the boundary can be tested with a small
    // array: 101 bytes are refused below and 100 are accepted.
    p.maxSend = 100;
    const ZnolNetHandle h = OpenOk(p);
    const char data[200] = {};
    EXPECT_EQ(znolNetPost(h, data, 10, 1), -1);  // not open yet
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_NOT_OPEN);
    Cycle({h}, 2);
    const ZnolNetAddress to = Loopback(PortNet(9));
    // These run once the socket is open, so none can end in NOT_OPEN. The length has to be judged
    // before the data is read: 101 bytes still lie within the 200-byte array, but 0x20000000 do
    // not.
    const struct {
        const char* name;
        const void* data;
        uint32_t length;
        uint32_t cls;
        uint32_t code;
    } cases[] = {
        {"null data", nullptr, 4, 1, ZNOL_ERR_NET_BAD_ARG},
        {"length 0", data, 0, 1, ZNOL_ERR_NET_BAD_VALUE},
        {"above the largest message", data, 101, 1, ZNOL_ERR_NET_BAD_VALUE},
        {"above any prefix", data, 0x20000000, 1, ZNOL_ERR_NET_BAD_VALUE},
        {"raw tail on a UDP socket", data, 4, 4, ZNOL_ERR_NET_BAD_ARG},
        {"unknown class", data, 4, 2, ZNOL_ERR_NET_BAD_ARG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops any error kept from earlier, so the code read after the call belongs to this case.
        znolTakeLastError();
        EXPECT_EQ(znolNetPostTo(h, c.data, c.length, c.cls, &to, to.publicPort), -1);
        EXPECT_EQ(znolTakeLastError(), c.code);
    }
    EXPECT_EQ(znolNetPostTo(h, data, 100, 1, &to, to.publicPort), 100);
    EXPECT_EQ(znolNetRecv(h, nullptr, 10, 1), -1);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_BAD_ARG);
    EXPECT_EQ(znolNetClose(h), ZNOL_OK);
}

// No peer: the destination is the broadcast address, seen (and refused) in event 3.
TEST(NetSocketTest, AnUnaddressedDatagramGoesToTheBroadcastAddress) {
    Library lib(1, ZNOL_NET_MANUAL_WORKERS);
    // Must come after the Library is constructed, because its constructor clears the Recorder and
    // would drop the rule.
    Recorder::Get().RefuseWhen([](int e) { return e == 3; });
    const ZnolNetHandle h = OpenOk(Param(kUdp, {}, 0));
    Cycle({h}, 2);
    const char data[5] = {1, 2, 3, 4, 5};
    // The full length is returned even though the datagram is refused: the sender learns of the
    // refusal through the last error, not through this result.
    EXPECT_EQ(znolNetSend(h, data, 5, 1), 5);
    Cycle({h}, 2);
    const auto events = Recorder::Get().Events();
    int seen = 0;
    for (const auto& e : events) {
        if (e.event != 3) continue;
        ++seen;
        EXPECT_EQ(e.info.address.publicAddress, 0xFFFFFFFFu);
    }
    // One event for one datagram: a refused message is dropped and is not offered again on the
    // second pass.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(znolNetGetState(h), 3);  // refused, not failed
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_CALLBACK);
}

// Message mode: a buffer smaller than the waiting message is refused and the
// message waits for a larger one.
TEST(NetSocketTest, ASmallBufferLeavesTheMessageWaiting) {
    Library lib(2, ZNOL_NET_MANUAL_WORKERS);
    const ZnolNetHandle a = OpenOk(Param(kUdpMessages));
    const ZnolNetHandle b = OpenOk(Param(kUdpMessages));
    Cycle({a, b}, 2);
    const ZnolNetAddress to = Loopback(LocalPort(b));
    std::vector<uint8_t> msg(300);
    // The bytes follow i * 7 modulo 256, so index 37 holds 259 - 256 = 3. The first 256 values all
    // differ, and a shifted or cut copy would fail the comparison.
    for (size_t i = 0; i < msg.size(); ++i) msg[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(znolNetSendTo(a, msg.data(), 300, 1, &to, to.publicPort), 300);
    std::vector<uint8_t> got(400);
    int32_t n = 0;
    // Delivery goes through the system's loopback and may take more than one pass, so this steps
    // until event 4 arrives and gives up after 200 passes.
    for (int i = 0; i < 200 && Recorder::Get().Count(4) == 0; ++i) Cycle({a, b});
    ASSERT_EQ(Recorder::Get().Count(4), 1);
    // One byte less than the message. The refusal must not consume it, or the read with exactly
    // 300 bytes below would find nothing.
    EXPECT_EQ(znolNetRecv(b, got.data(), 299, 1), -1);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_TOO_SMALL);
    ZnolNetAddress from{};
    uint16_t port = 0;
    n = znolNetRecvFrom(b, got.data(), 300, 1, &from, &port);
    ASSERT_EQ(n, 300);
    EXPECT_EQ(std::memcmp(got.data(), msg.data(), 300), 0);
    EXPECT_EQ(port, LocalPort(a));
    EXPECT_EQ(from.publicAddress, platform::LoopbackAddress());
    EXPECT_EQ(znolNetRecv(b, got.data(), 400, 1), 0);  // nothing more
}

TEST(NetSocketTest, AFailingCallbackOnOpenClosesWithoutACloseEvent) {
    Library lib(1, ZNOL_NET_MANUAL_WORKERS);
    // Refuses event 1, the one that reports the open. The socket is then closed by the library,
    // and event 2 is left out because the program never accepted the socket as open.
    Recorder::Get().RefuseWhen([](int e) { return e == 1; });
    const ZnolNetHandle h = OpenOk(Param(kUdp));
    Cycle({h}, 4);
    EXPECT_EQ(znolNetGetState(h), 0);
    EXPECT_EQ(Recorder::Get().Sequence(h), (std::vector<int>{1}));
    EXPECT_EQ(znolNetClose(h), ZNOL_ERR_NET_BAD_HANDLE);
}

// Follows the states of a socket closed early: 2 straight after the open call, 4 once closed, 0
// when the passes have released it. Event 1 still arrives, carrying CLOSED_LOCAL, and stands in
// for the close event, so a program waiting for the result of its open gets exactly one answer.
TEST(NetSocketTest, ClosingBeforeOpenReportsTheLocalClose) {
    Library lib(1, ZNOL_NET_MANUAL_WORKERS);
    const ZnolNetHandle h = OpenOk(Param(kUdp));
    EXPECT_EQ(znolNetGetState(h), 2);
    EXPECT_EQ(znolNetClose(h), ZNOL_OK);
    EXPECT_EQ(znolNetGetState(h), 4);
    Cycle({h}, 3);
    EXPECT_EQ(znolNetGetState(h), 0);
    const auto events = Recorder::Get().Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, 1);
    EXPECT_EQ(events[0].error, ZNOL_ERR_NET_CLOSED_LOCAL);
}

TEST(NetSocketTest, AddressConversions) {
    ZnolSockAddrIn sa{};
    sa.family = ZNOL_AF_INET;
    sa.port = PortNet(4321);
    sa.address = platform::LoopbackAddress();
    // Filled with nonzero values so that the zero local address and port checked below must have
    // been written by the conversion.
    ZnolNetAddress a{1, 2, 3, 4};
    uint16_t port = 0;
    EXPECT_EQ(znolNetSockAddrToAddress(&sa, &a, &port), ZNOL_OK);
    EXPECT_EQ(a.publicAddress, platform::LoopbackAddress());
    EXPECT_EQ(a.localAddress, 0u);
    // The port of the socket address does not end up here. The public port is set to 3594 whatever
    // came in, and the real 4321 is returned through the separate port argument.
    EXPECT_EQ(a.publicPort, PortNet(3594));
    EXPECT_EQ(a.localPort, 0);
    EXPECT_EQ(port, PortNet(4321));
    ZnolSockAddrIn back{};
    // The way back takes its port from the argument as well: the result is 4321, not the 3594 held
    // in the address.
    EXPECT_EQ(znolNetAddressToSockAddr(&a, port, &back), ZNOL_OK);
    EXPECT_EQ(back.family, ZNOL_AF_INET);
    EXPECT_EQ(back.port, PortNet(4321));
    EXPECT_EQ(back.address, platform::LoopbackAddress());
    sa.family = 10;  // not IPv4: nothing but the port
    EXPECT_EQ(znolNetSockAddrToAddress(&sa, &a, &port), ZNOL_OK);
    EXPECT_EQ(a.publicAddress, 0u);
    EXPECT_EQ(znolNetSockAddrToAddress(nullptr, &a, &port), ZNOL_ERR_NET_BAD_ARG);
}

TEST(NetSocketTest, AddressComparison) {
    // The values are public address, local address, public port, local port. An address and its
    // port are compared as a pair, and the pairs may match crosswise: 10 with port 1 is the public
    // pair here and the local pair of viaLocal.
    const ZnolNetAddress pub{10, 0, 1, 0};
    const ZnolNetAddress viaLocal{99, 10, 5, 1};
    const ZnolNetAddress both{10, 20, 1, 2};
    const ZnolNetAddress otherLocal{10, 21, 1, 2};
    const ZnolNetAddress onlyLocalSeen{20, 0, 2, 0};
    EXPECT_TRUE(znol::AddressEqual(pub, pub));
    EXPECT_TRUE(znol::AddressEqual(pub, viaLocal));  // B's local part is A's public one
    // Same public address but port 2 instead of 1. Both local pairs are zero, and two empty local
    // pairs must not count as a match.
    EXPECT_FALSE(znol::AddressEqual(pub, ZnolNetAddress{10, 0, 2, 0}));
    EXPECT_TRUE(znol::AddressEqual(both, both));
    // The public pairs are equal, yet the local ones are 20 and 21. When both sides carry a local
    // pair it has to agree too, while pub, which has none, matches on the public pair alone.
    EXPECT_FALSE(znol::AddressEqual(both, otherLocal));
    EXPECT_TRUE(znol::AddressEqual(both, onlyLocalSeen));  // B's public is A's local
    EXPECT_TRUE(znol::AddressEqual(both, pub));
}

// Failing each allocation of an open in turn (work buffer, thread record)
// returns the code and leaves no block behind.
TEST(NetSocketTest, FailingEachAllocationOfAnOpenLeavesNoBlock) {
    for (uint32_t kind : {kUdp, kTcpMessages}) {
        SCOPED_TRACE(kind);
        // No manual flag here, so the open also has to create its worker thread and that thread's
        // record.
        Library lib(2);
        const int before = LiveBlocks();
        const int callsBefore = Stats().calls.load();
        const ZnolNetSocketParam p = Param(kind);
        ZnolNetHandle h{};
        ASSERT_EQ(znolNetOpen(&p, &h), ZNOL_OK);
        // Measures how many allocations one successful open makes, so the loop below covers each
        // of them even if the number changes.
        const int perOpen = Stats().calls.load() - callsBefore;
        ASSERT_GE(perOpen, 2);
        ASSERT_EQ(znolNetClose(h), ZNOL_OK);
        ASSERT_TRUE(PumpUntil([&] { return znolNetGetState(h) == 0; }));
        EXPECT_EQ(LiveBlocks(), before);
        for (int k = 1; k <= perOpen; ++k) {
            SCOPED_TRACE(k);
            // The call counter keeps running, so the target is set anew each round: with 10 calls
            // made so far and k = 2, the 12th call fails, which is the second of this open.
            Stats().failAt = Stats().calls.load() + k;
            EXPECT_EQ(znolNetOpen(&p, &h), ZNOL_ERR_NET_NO_MEMORY);
            EXPECT_EQ(h.serial, 0);
            EXPECT_EQ(LiveBlocks(), before);
            EXPECT_EQ(znol::SocketCountInUse(), 0);
        }
        Stats().failAt = 0;
    }
}

namespace {

// A packet filter that records what its entries were given.
struct FilterLog {
    std::mutex mutex;
    std::vector<std::pair<void*, uint32_t>> created;    // context, state word seen
    std::vector<std::pair<void*, uint32_t>> destroyed;  // context, state word seen
    // When not 0, FilterCreate returns this code and so refuses the socket.
    uint32_t refuseWith = 0;
    // Given to the next accepted context and then raised by one, so each context can be recognised
    // by its state when it is destroyed.
    uint32_t nextState = 0x100;
};

FilterLog& Filters() {
    static FilterLog log;
    return log;
}

// Logs the call before deciding, so refused creates are counted too. A refusal leaves the state
// word and nextState as they were.
uint32_t FilterCreate(void* work, uint32_t* state) {
    FilterLog& f = Filters();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.created.emplace_back(work, *state);
    if (f.refuseWith != 0) return f.refuseWith;
    *state = f.nextState++;
    return 0;
}

void FilterDestroy(void* work, uint32_t* state) {
    FilterLog& f = Filters();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.destroyed.emplace_back(work, *state);
}

}  // namespace

TEST(NetSocketTest, PacketFilterOperationsFollowTheWorkContext) {
    Library lib(3, ZNOL_NET_MANUAL_WORKERS);
    FilterLog& f = Filters();
    // The log is static and outlives a test run, so it is reset by hand; constructing a Library
    // does not touch it.
    f.created.clear();
    f.destroyed.clear();
    f.refuseWith = 0;
    f.nextState = 0x100;
    // Both entries are required: a context that could be created but not destroyed is refused at
    // registration.
    const ZnolNetFilterOps incomplete{FilterCreate, nullptr};
    EXPECT_EQ(znolNetSetFilter(&incomplete), ZNOL_ERR_NET_BAD_ARG);
    const ZnolNetFilterOps ops{FilterCreate, FilterDestroy};
    ASSERT_EQ(znolNetSetFilter(&ops), ZNOL_OK);

    // Without option 4 nothing is attached.
    const ZnolNetHandle plain = OpenOk(Param(kUdp));
    EXPECT_TRUE(f.created.empty());

    auto p = Param(kUdpMessages);
    p.options = ZNOL_OPT_FILTER;
    const ZnolNetHandle a = OpenOk(p);
    const ZnolNetHandle b = OpenOk(p);
    ASSERT_EQ(f.created.size(), 2u);
    EXPECT_EQ(f.created[0].second, 0u);  // a fresh state word
    EXPECT_EQ(f.created[0].first, znol::g_net->table[a.index].work);
    EXPECT_EQ(f.created[1].first, znol::g_net->table[b.index].work);
    Cycle({plain, a, b}, 2);
    ASSERT_EQ(znolNetGetState(a), 3);

    // The close releases the context through the filter, with its own state.
    void* const contextOfA = znol::g_net->table[a.index].work;
    // The context pointer was read beforehand, since closing gives the context up. Afterwards it
    // is just compared, not followed.
    ASSERT_EQ(znolNetClose(a), ZNOL_OK);
    Cycle({a}, 3);
    EXPECT_EQ(znolNetGetState(a), 0);
    ASSERT_EQ(f.destroyed.size(), 1u);
    EXPECT_EQ(f.destroyed[0], std::make_pair(contextOfA, 0x100u));

    // A refusing create fails the open with its code and leaves nothing.
    const int before = LiveBlocks();
    f.refuseWith = ZNOL_ERR_NET_BAD_VALUE;
    ZnolNetHandle refused{};
    EXPECT_EQ(znolNetOpen(&p, &refused), ZNOL_ERR_NET_BAD_VALUE);
    EXPECT_EQ(refused.serial, 0);
    // Still 1: a context whose create was refused gets no matching destroy, so a filter must undo
    // its own partial work before it refuses.
    EXPECT_EQ(f.destroyed.size(), 1u);
    EXPECT_EQ(LiveBlocks(), before);
    f.refuseWith = 0;

    // Removed operations: option 4 is refused again.
    ASSERT_EQ(znolNetSetFilter(nullptr), ZNOL_OK);
    EXPECT_EQ(znolNetOpen(&p, &refused), ZNOL_ERR_NET_BAD_ARG);
    // Three creates were logged: a, b and the refused one. The open just above failed before it
    // reached the filter.
    EXPECT_EQ(f.created.size(), 3u);

    // The clean-up releases the socket still open (b) through the filter too.
    EXPECT_EQ(znolNetCleanup(), ZNOL_OK);
    ASSERT_EQ(f.destroyed.size(), 2u);
    EXPECT_EQ(f.destroyed[1].second, 0x101u);
    const ZnolNetParam np{Recorder::Callback, 3, -1, ZNOL_NET_MANUAL_WORKERS};
    EXPECT_EQ(znolNetStartup(&np), ZNOL_OK);  // for the library scope's own clean-up
}
