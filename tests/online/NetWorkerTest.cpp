// Socket workers run one step at a time under the virtual clock: wake-ups,
// interval events, the listener with a full table and the connect time-out.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "tests/online/NetStepSupport.h"
#include "online/net/NetInternal.h"

using namespace net_test;

// With ZNOL_NET_MANUAL_WORKERS no worker runs by itself, so the test decides when each socket does
// its I/O. Socket a sends and b receives. The clock is real here, because the datagram needs real
// time to cross the loopback.
TEST(NetWorkerTest, AWorkerWithoutIntervalDoesNoIOUntilWoken) {
    Library lib(2, ZNOL_NET_MANUAL_WORKERS);
    const ZnolNetHandle a = OpenOk(Param(ZNOL_KIND_UDP));
    const ZnolNetHandle b = OpenOk(Param(ZNOL_KIND_UDP));
    Cycle({a, b}, 2);
    ASSERT_EQ(znolNetGetState(b), 3);
    const ZnolNetAddress to = Loopback(LocalPort(b));
    const char msg[6] = "hello";
    // Six bytes are the five letters of hello and the terminating zero, so the receiver can
    // compare its buffer as a C string.
    ASSERT_EQ(znolNetSendTo(a, msg, 6, 1, &to, to.publicPort), 6);
    znolNetStepWorker(a);  // woken by the last update: sends
    // b was woken by the last update as well; use that wake-up now, before the
    // datagram can be there, then keep it asleep: no update, no wake-up.
    EXPECT_EQ(znol::g_net->table[b.index].signals->wake.IsSet(1), true);
    znol::g_net->table[b.index].signals->wake.ResetAll();
    // About 50 ms of steps give the datagram ample time to arrive. The received ring must still be
    // empty afterwards, which shows that b did not read its socket without a wake-up.
    for (int i = 0; i < 50; ++i) {
        znolNetStepWorker(b);
        platform::SleepMs(1);
    }
    EXPECT_EQ(znol::RingCount(&znol::g_net->table[b.index].work->received), 0u);
    char got[8] = {};
    // Cycling b supplies the missing wake-ups. The loop ends at the first event 4, or after 500
    // tries if none comes, so a failure cannot hang the test.
    for (int i = 0; i < 500 && Recorder::Get().Count(4) == 0; ++i) {
        Cycle({b});
        platform::SleepMs(1);
    }
    EXPECT_EQ(znolNetRecv(b, got, sizeof got, 1), 6);
    EXPECT_STREQ(got, "hello");
}

// The first send goes out at 10000 on the virtual clock. The second is queued at 10010 and has to
// wait until 10100. Event 3 counts the sends that went out, event 5 the one held back.
TEST(NetWorkerTest, AMinimumSendIntervalHoldsTheSecondSendBack) {
    platform::VirtualClockScope clock(10000);
    Library lib(2, ZNOL_NET_MANUAL_WORKERS);
    ZnolNetSocketParam pa = Param(ZNOL_KIND_UDP);
    pa.minSendInterval = 100;
    const ZnolNetHandle a = OpenOk(pa);
    const ZnolNetHandle b = OpenOk(Param(ZNOL_KIND_UDP));
    Cycle({a, b}, 2);
    const ZnolNetAddress to = Loopback(LocalPort(b));
    const char msg[3] = {1, 2, 3};
    ASSERT_EQ(znolNetSendTo(a, msg, 3, 1, &to, to.publicPort), 3);
    Cycle({a});
    EXPECT_EQ(Recorder::Get().Count(3), 1);
    platform::AdvanceVirtualClock(10);
    ASSERT_EQ(znolNetSendTo(a, msg, 3, 1, &to, to.publicPort), 3);
    Cycle({a});
    EXPECT_EQ(Recorder::Get().Count(5), 1);
    EXPECT_EQ(Recorder::Get().Count(3), 1);
    // The 10 ms step before the second send is already used, so t starts at 20. The last pass is
    // at 90, which leaves the clock at 10090, one step short of the limit.
    for (int t = 20; t < 100; t += 10) {
        platform::AdvanceVirtualClock(10);
        Cycle({a});
        ASSERT_EQ(Recorder::Get().Count(3), 1) << "at " << t;
    }
    platform::AdvanceVirtualClock(10);  // 100 ms after the first send
    Cycle({a});
    EXPECT_EQ(Recorder::Get().Count(3), 2);
    // Still one event 5: the wait is reported once, not again on each cycle in which the send
    // stays held.
    EXPECT_EQ(Recorder::Get().Count(5), 1);
}

TEST(NetWorkerTest, IdleAndSilenceIntervalsRepeat) {
    platform::VirtualClockScope clock(50000);
    Library lib(2, ZNOL_NET_MANUAL_WORKERS);
    ZnolNetSocketParam pi = Param(ZNOL_KIND_UDP);
    pi.idleSendInterval = 1000;
    ZnolNetSocketParam ps = Param(ZNOL_KIND_UDP);
    ps.silenceInterval = 400;
    const ZnolNetHandle idle = OpenOk(pi);
    const ZnolNetHandle quiet = OpenOk(ps);
    Cycle({idle, quiet}, 2);  // open at 50000
    // The 100 ms step divides both intervals, so each due time falls exactly on a step. In 3500 ms
    // the 1000 ms interval ends three times. The 400 ms one ends eight times, the last at 3200, as
    // a ninth would need 3600.
    for (int i = 0; i < 35; ++i) {  // to 53500 in steps of 100 ms
        platform::AdvanceVirtualClock(100);
        Cycle({idle, quiet});
    }
    EXPECT_EQ(Recorder::Get().Count(6, idle), 3);
    EXPECT_EQ(Recorder::Get().Count(7, quiet), 8);
    // Each socket set only one of the two intervals, so the other event must not appear on it.
    EXPECT_EQ(Recorder::Get().Count(6, quiet), 0);
    EXPECT_EQ(Recorder::Get().Count(7, idle), 0);
}

TEST(NetWorkerTest, ARefusedIntervalEventEndsTheWorker) {
    platform::VirtualClockScope clock(1000);
    Library lib(1, ZNOL_NET_MANUAL_WORKERS);
    // The refusal is in place before the socket opens, so the very first event 7 meets it.
    Recorder::Get().RefuseWhen([](int e) { return e == 7; });
    ZnolNetSocketParam p = Param(ZNOL_KIND_UDP);
    p.silenceInterval = 50;
    const ZnolNetHandle h = OpenOk(p);
    Cycle({h}, 2);
    platform::AdvanceVirtualClock(50);
    Cycle({h}, 3);
    EXPECT_EQ(znolNetGetState(h), 6);
    // The refused event 7 is not part of the recorded sequence. Event 9 closes it and carries the
    // callback error, which tells this end from an ordinary one.
    EXPECT_EQ(Recorder::Get().Sequence(h), (std::vector<int>{1, 9}));
    EXPECT_EQ(Recorder::Get().Events().back().error, ZNOL_ERR_NET_CALLBACK);
}

// The table has one entry and the listener itself takes it, so no accepted connection can get a
// handle.
TEST(NetWorkerTest, AListenerWithAFullTableClosesEachConnection) {
    Library lib(1, ZNOL_NET_MANUAL_WORKERS);
    const ZnolNetHandle l = OpenOk(Param(ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE));
    Cycle({l}, 2);
    ASSERT_EQ(znolNetGetState(l), 3);
    const platform::SocketApi& sys = platform::SystemSocketApi();
    // The second round shows that refusing one connection neither stops the listener nor blocks
    // the next refusal.
    for (int round = 0; round < 2; ++round) {
        const int fd = sys.create(platform::SocketType::Stream);
        ASSERT_GE(fd, 0);
        const int c = sys.connect(fd, platform::LoopbackAddress(), LocalPort(l));
        // The socket calls return errors as negative numbers. A connect still under way is as good
        // as a finished one here, because the loop below waits for the result.
        ASSERT_TRUE(c == 0 || c == -platform::kSockInProgress);
        bool closed = false;
        for (int i = 0; i < 2000 && !closed; ++i) {
            Cycle({l});
            char b;
            // Only 0 means that the peer closed the stream. Other results count as not closed yet,
            // and the listener gets another cycle.
            closed = sys.recv(fd, &b, 1) == 0;  // end of stream: refused
            if (!closed) platform::SleepMs(1);
        }
        EXPECT_TRUE(closed);
        sys.close(fd);
    }
    EXPECT_EQ(znolNetGetState(l), 3);  // the listener goes on
    EXPECT_EQ(Recorder::Get().Count(8), 0);
}

TEST(NetWorkerTest, AConnectStillInProgressTimesOut) {
    // With no silence interval the connect limit is 10000 ms, otherwise the silence interval is
    // the limit. From 5000 on the clock, the cases end at 15000 and at 5300.
    const struct {
        uint32_t silence;
        uint32_t limit;
    } cases[] = {{0, 10000}, {300, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        platform::SocketApi fake = platform::SystemSocketApi();
        fake.connect = [](int, uint32_t, uint16_t) { return -platform::kSockInProgress; };
        // The socket never becomes writable, so the connect can neither succeed nor fail and only
        // the clock can end it.
        fake.pollWritable = [](int, int) { return 0; };
        // Declared before the library, so it is destroyed after it: the library still shuts down
        // with the fake socket calls and the virtual clock in place.
        ApiScope api(fake);
        platform::VirtualClockScope clock(5000);
        Library lib(1, ZNOL_NET_MANUAL_WORKERS);
        ZnolNetSocketParam p = Param(ZNOL_KIND_TCP, Loopback(PortNet(9)), PortNet(9));
        p.silenceInterval = c.silence;
        const ZnolNetHandle h = OpenOk(p);
        Cycle({h}, 2);
        // One millisecond before the limit the socket must still be connecting. The single
        // millisecond added below then has to end it, which pins the limit exactly.
        platform::AdvanceVirtualClock(c.limit - 1);
        Cycle({h}, 2);
        EXPECT_EQ(znolNetGetState(h), 2);
        EXPECT_EQ(znol::g_net->table[h.index].phase.load(), 1);
        platform::AdvanceVirtualClock(1);
        Cycle({h}, 3);
        EXPECT_EQ(znolNetGetState(h), 0);
        const auto seq = Recorder::Get().Events();
        // One event per case, so the recorder has to start empty in each pass of the loop.
        ASSERT_EQ(seq.size(), 1u);
        EXPECT_EQ(seq[0].event, 1);
        EXPECT_EQ(seq[0].error, ZNOL_ERR_NET_CONNECT);
    }
}

TEST(NetWorkerTest, AConnectFailureReportsTheSystemError) {
    platform::SocketApi fake = platform::SystemSocketApi();
    fake.connect = [](int, uint32_t, uint16_t) { return -platform::kSockInProgress; };
    // Here the socket does become writable, but getError then returns a refused connection.
    // Writability alone must therefore not be taken as success. No virtual clock is needed, since
    // nothing waits for a limit.
    fake.pollWritable = [](int, int) { return 1; };
    fake.getError = [](int) { return static_cast<int>(platform::kSockConnRefused); };
    ApiScope api(fake);
    Library lib(1, ZNOL_NET_MANUAL_WORKERS);
    const ZnolNetHandle h = OpenOk(Param(ZNOL_KIND_TCP, Loopback(PortNet(9)), PortNet(9)));
    Cycle({h}, 4);
    const auto seq = Recorder::Get().Events();
    ASSERT_EQ(seq.size(), 1u);
    EXPECT_EQ(seq[0].error, ZNOL_ERR_NET_SYSTEM);
    // The event carries only the general system error. The number from the socket layer is kept
    // separately in the last-error record.
    EXPECT_EQ(znolGetLastSystemError(), static_cast<uint32_t>(platform::kSockConnRefused));
}
