// The socket driver: its table, parameter checks, buffer needs and the faults
// a scripted socket table injects (short sends, resets, unreachable hosts).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "NetTestSupport.h"
#include "tests/online/NetStepSupport.h"
#include "online/net/NetInternal.h"

using namespace net_test;

namespace {

// A TCP pair run step by step: listener, client and the accepted server.
struct Pair {
    ZnolNetHandle listener{}, client{}, server{};
    std::vector<ZnolNetHandle> All() const { return {listener, client, server}; }
};

void CycleAll(const Pair& p, int passes = 1) {
    for (int i = 0; i < passes; ++i) {
        for (ZnolNetHandle h : p.All())
            if (h.serial) znolNetStepWorker(h);
        znolUpdate();
    }
}

Pair ConnectPair() {
    Pair p;
    p.listener = OpenOk(Param(ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE));
    Cycle({p.listener}, 2);
    const ZnolNetAddress to = Loopback(LocalPort(p.listener));
    p.client = OpenOk(Param(ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE, to, to.publicPort));
    for (int i = 0; i < 2000 && !(Recorder::Get().Count(8) == 1 && znolNetGetState(p.client) == 3); ++i) {
        CycleAll(p);
        for (const auto& e : Recorder::Get().Events())
            if (e.event == 8) p.server = e.info.newHandle;
        platform::SleepMs(1);
    }
    CycleAll(p, 2);
    EXPECT_EQ(znolNetGetState(p.server), 3);
    EXPECT_EQ(znolNetGetState(p.client), 3);
    return p;
}

}  // namespace

TEST(NetDriverTest, The65thDriverSocketIsRefused) {
    Library lib(1, ZNOL_NET_MANUAL_WORKERS);
    std::vector<int32_t> made;
    for (int i = 0; i < znol::kDriverSocketCount; ++i) {
        const int32_t index = znol::SocketCreate(ZNOL_KIND_UDP);
        ASSERT_GE(index, 0) << i;
        made.push_back(index);
    }
    EXPECT_EQ(znol::SocketCreate(ZNOL_KIND_UDP), -1);
    EXPECT_EQ(znol::SocketCreate(5), -1);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_BAD_KIND);
    ZnolNetHandle h{};
    const ZnolNetSocketParam p = Param(ZNOL_KIND_UDP);
    EXPECT_EQ(znolNetOpen(&p, &h), ZNOL_ERR_NET_CREATE_SOCKET);
    for (int32_t index : made) znol::SocketClose(index);
    EXPECT_EQ(znol::SocketCountInUse(), 0);
}

TEST(NetDriverTest, Kind1WithPort0BindsAFreePort) {
    Library lib(2, ZNOL_NET_MANUAL_WORKERS);
    const ZnolNetHandle a = OpenOk(Param(ZNOL_KIND_UDP));
    const ZnolNetHandle b = OpenOk(Param(ZNOL_KIND_UDP));
    EXPECT_NE(LocalPort(a), 0);
    EXPECT_NE(LocalPort(a), LocalPort(b));
    ZnolNetAddress addr{};
    uint16_t port = 0;
    ASSERT_EQ(znolNetGetSockName(a, &addr, &port), ZNOL_OK);
    EXPECT_EQ(addr.publicAddress, platform::LoopbackAddress());
    EXPECT_EQ(znolNetGetSockName(ZnolNetHandle{0, 0}, &addr, &port), ZNOL_ERR_NET_BAD_HANDLE);
}

TEST(NetDriverTest, SendLimitsAndBufferNeeds) {
    const uint32_t mm = ZNOL_KIND_MESSAGE_MODE;
    const struct {
        uint32_t kind;
        uint32_t options;
        uint32_t largestOk;  // largest message to send still accepted (0: no limit checked)
        uint32_t sendNeed;   // for 1024 / 2048
        uint32_t recvNeed;
    } cases[] = {
        {ZNOL_KIND_UDP, 0, 65507, 1024, (2048 + 18) * 2},
        {ZNOL_KIND_UDP | mm, 0, 65499, 1032, (2048 + 8 + 18) * 2},
        {ZNOL_KIND_P2P_DATAGRAM, 0, 65489, 1034, (2048 + 10 + 18) * 2},
        {ZNOL_KIND_P2P_DATAGRAM | mm, 3, 65465, 1058, (2048 + 34 + 18) * 2},
        {ZNOL_KIND_TCP, 8, 0, 1024, 2048},
        {ZNOL_KIND_TCP | mm, 0, 0, 1032, 2056},
        {ZNOL_KIND_P2P_STREAM | mm, 3, 0, 1064, 2088},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ZnolNetSocketParam p = Param(c.kind);
        p.options = c.options;
        EXPECT_EQ(znol::ValidateParam(p), ZNOL_OK);
        EXPECT_EQ(znol::SendNeed(p), c.sendNeed);
        EXPECT_EQ(znol::RecvNeed(p), c.recvNeed);
        if (c.largestOk) {
            p.maxSend = c.largestOk;
            EXPECT_EQ(znol::ValidateParam(p), ZNOL_OK);
            p.maxSend = c.largestOk + 1;
            EXPECT_EQ(znol::ValidateParam(p), ZNOL_ERR_NET_BAD_VALUE);
        } else {
            p.maxSend = 0x1FFFFFFF;
            EXPECT_EQ(znol::ValidateParam(p), ZNOL_OK);
        }
    }
}

// Short sends: the socket takes at most 7 bytes per call; messages still arrive whole.
TEST(NetDriverTest, ShortSendsDeliverWholeMessages) {
    platform::SocketApi fake = platform::SystemSocketApi();
    fake.send = [](int fd, const void* data, std::size_t length) {
        return platform::SystemSocketApi().send(fd, data, length < 7 ? length : 7);
    };
    ApiScope api(fake);
    Library lib(3, ZNOL_NET_MANUAL_WORKERS);
    const Pair p = ConnectPair();
    std::vector<uint8_t> m(300);
    for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<uint8_t>(i);
    for (int k = 0; k < 3; ++k) ASSERT_EQ(znolNetSend(p.client, m.data(), 300, 1), 300);
    for (int i = 0; i < 3000 && Recorder::Get().Count(4, p.server) < 3; ++i) {
        CycleAll(p);
        if (i > 100) platform::SleepMs(1);
    }
    std::vector<uint8_t> got(300);
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(znolNetRecv(p.server, got.data(), 300, 1), 300);
        EXPECT_EQ(got, m);
    }
}

TEST(NetDriverTest, AResetOnReceiveEndsTheSocket) {
    Library lib(3, ZNOL_NET_MANUAL_WORKERS);
    const Pair p = ConnectPair();
    platform::SocketApi fake = platform::SystemSocketApi();
    fake.recv = [](int, void*, std::size_t) { return -static_cast<long>(platform::kSockConnReset); };
    ApiScope api(fake);
    CycleAll(p, 4);
    EXPECT_EQ(znolNetGetState(p.client), 6);
    bool seen = false;
    for (const auto& e : Recorder::Get().Events())
        if (e.event == 9 && e.info.handle.serial == p.client.serial) {
            seen = true;
            EXPECT_EQ(e.error, ZNOL_ERR_NET_RECV);
        }
    EXPECT_TRUE(seen);
    EXPECT_EQ(znolTakeLastSystemError(), static_cast<uint32_t>(platform::kSockConnReset));
}

TEST(NetDriverTest, DatagramSendFaults) {
    const struct {
        const char* name;
        long result;
        int endState;
    } cases[] = {
        {"unreachable host counts as sent", -platform::kSockHostUnreach, 3},
        {"unreachable network counts as sent", -platform::kSockNetUnreach, 3},
        {"a refused send ends the socket", -1 /* EPERM */, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        static long s_result;
        s_result = c.result;
        platform::SocketApi fake = platform::SystemSocketApi();
        fake.sendTo = [](int, const void*, std::size_t, uint32_t, uint16_t) { return s_result; };
        fake.recvFrom = [](int, void*, std::size_t, uint32_t*, uint16_t*, std::size_t*) {
            return -static_cast<long>(platform::kSockConnRefused);  // a refusal reads as nothing waiting
        };
        ApiScope api(fake);
        Library lib(1, ZNOL_NET_MANUAL_WORKERS);
        const ZnolNetHandle h = OpenOk(Param(ZNOL_KIND_UDP));
        Cycle({h}, 2);
        const ZnolNetAddress to = Loopback(PortNet(9));
        const char msg[4] = {1, 2, 3, 4};
        ASSERT_EQ(znolNetSendTo(h, msg, 4, 1, &to, to.publicPort), 4);
        Cycle({h}, 3);
        EXPECT_EQ(znolNetGetState(h), c.endState);
        if (c.endState == 6) {
            const auto events = Recorder::Get().Events();
            EXPECT_EQ(events.back().event, 9);
            EXPECT_EQ(events.back().error, ZNOL_ERR_NET_SEND);
        }
    }
}
