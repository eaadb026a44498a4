// What a peer sends is never trusted: raw loopback peers send cut, oversized
// and malformed data to net sockets run step by step.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "NetTestSupport.h"
#include "tests/online/NetStepSupport.h"
#include "online/net/NetFraming.h"
#include "online/net/NetInternal.h"

using namespace net_test;

namespace {

// The raw peers use the platform's sockets directly, so they can send bytes that the library
// itself would never frame that way.
const platform::SocketApi& Sys() { return platform::SystemSocketApi(); }

// The body counts up from the seed, so a missing, doubled or shifted byte shows when it is
// compared. From 128 bytes on the prefix takes two bytes, which the tests skip when comparing.
std::vector<uint8_t> PrefixedFrame(uint32_t length, uint8_t seed) {
    std::vector<uint8_t> out(4);
    out.resize(znol::WritePrefix(length, out.data()));
    for (uint32_t i = 0; i < length; ++i) out.push_back(static_cast<uint8_t>(seed + i));
    return out;
}

// The system may take part of the data or none, so this goes on from where it stopped and sleeps
// when nothing was taken. Length 0 passes without a call. A failed check here leaves this helper
// but not the calling test.
void SendAll(int fd, const uint8_t* data, size_t length) {
    size_t done = 0;
    for (int i = 0; i < 1000 && done < length; ++i) {
        const long n = Sys().send(fd, data + done, length - done);
        if (n > 0) done += static_cast<size_t>(n);
        else platform::SleepMs(1);
    }
    ASSERT_EQ(done, length);
}

// A stream socket accepted from a raw loopback client.
class RawPeer : public ::testing::Test {
protected:
    void Accept(uint32_t kindFlags) {
        listener = OpenOk(Param(kindFlags));
        // The listener has to be listening before the raw client connects, and with manual workers
        // it advances only through these cycles.
        Cycle({listener}, 2);
        fd = Sys().create(platform::SocketType::Stream);
        ASSERT_GE(fd, 0);
        const int c = Sys().connect(fd, platform::LoopbackAddress(), LocalPort(listener));
        // The connect may still be in progress; it completes while the listener is stepped below.
        ASSERT_TRUE(c == 0 || c == -platform::kSockInProgress);
        for (int i = 0; i < 2000 && Recorder::Get().Count(8) == 0; ++i) {
            Cycle({listener});
            platform::SleepMs(1);
        }
        ASSERT_EQ(Recorder::Get().Count(8), 1);
        for (const auto& e : Recorder::Get().Events())
            if (e.event == 8) accepted = e.info.newHandle;
        EXPECT_EQ(znolNetGetState(accepted), 3);
    }
    // Steps the accepted socket until `n` messages arrived or it ended.
    bool WaitMessages(int n) {
        for (int i = 0; i < 3000; ++i) {
            // Asked before the state, so messages that arrived just before the socket ended still
            // count as success.
            if (Recorder::Get().Count(4, accepted) >= n) return true;
            if (znolNetGetState(accepted) != 3) return false;
            Cycle({accepted});
            // The first six rounds run without a pause, as the data has often arrived by then.
            if (i > 5) platform::SleepMs(1);
        }
        return false;
    }
    // Steps the socket until event 9 appears and returns its error, or 0 if none came within the
    // limit.
    uint32_t WaitEnd() {
        for (int i = 0; i < 3000 && Recorder::Get().Count(9) == 0; ++i) {
            Cycle({accepted});
            platform::SleepMs(1);
        }
        for (const auto& e : Recorder::Get().Events())
            if (e.event == 9) return e.error;
        return 0;
    }
    // With manual workers nothing moves between the calls to Cycle, so a test decides what the
    // socket has seen at each step.
    void SetUp() override { lib.emplace(3, ZNOL_NET_MANUAL_WORKERS); }
    void TearDown() override {
        if (fd >= 0) Sys().close(fd);
        // Marks the descriptor as closed. TearDown can run several times in one test, and a second
        // close could hit a descriptor that has been given out again.
        fd = -1;
        lib.reset();
    }
    // Starts over with a fresh library.
    void TearDownLib() {
        TearDown();
        SetUp();
    }
    // Optional, so that a test can end the library and start a new one between rounds.
    std::optional<Library> lib;
    ZnolNetHandle listener{};
    ZnolNetHandle accepted{};
    int fd = -1;
};

}  // namespace

// A message cut at every byte boundary arrives whole.
TEST_F(RawPeer, AStreamMessageCutAtEveryByteArrivesWhole) {
    Accept(ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE);
    const std::vector<uint8_t> msg = PrefixedFrame(130, 3);  // a 2-byte prefix
    std::vector<uint8_t> got(200);
    // All 133 cuts use the same connection, so every message also has to leave the stream in step
    // for the next one.
    for (size_t cut = 0; cut <= msg.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The event count keeps growing over the rounds, so each round waits for one more than
        // before.
        const int before = Recorder::Get().Count(4, accepted);
        SendAll(fd, msg.data(), cut);
        // Lets the socket take in the first part on its own; without these steps both parts could
        // be read together and the cut would not be tested.
        Cycle({accepted}, 3);
        SendAll(fd, msg.data() + cut, msg.size() - cut);
        ASSERT_TRUE(WaitMessages(before + 1));
        ASSERT_EQ(znolNetRecv(accepted, got.data(), static_cast<uint32_t>(got.size()), 1), 130);
        EXPECT_EQ(std::memcmp(got.data(), msg.data() + 2, 130), 0);
    }
}

TEST_F(RawPeer, TheLargestMessageToReceiveIsAccepted) {
    Accept(ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE);
    // 2048 is the limit itself, with the prefix 0x88 0x00; the next test goes one byte further.
    const auto msg = PrefixedFrame(2048, 9);
    SendAll(fd, msg.data(), msg.size());
    ASSERT_TRUE(WaitMessages(1));
    std::vector<uint8_t> got(2048);
    ASSERT_EQ(znolNetRecv(accepted, got.data(), 2048, 1), 2048);
    EXPECT_EQ(std::memcmp(got.data(), msg.data() + 2, 2048), 0);
}

TEST_F(RawPeer, OversizedAndInvalidPrefixesEndTheStream) {
    // Only the prefixes are sent, without a body, so the announced length alone must end the
    // stream. 0x88 0x01 reads as 0x08 << 8 | 0x01 = 2049.
    const std::vector<std::vector<uint8_t>> bad = {
        {0x88, 0x01},               // 2049: one byte more than the largest message
        {0xDF, 0xFF, 0xFF, 0xFF},   // 0x1FFFFFFF
        {0xEF, 0xFF, 0xFF, 0xFF},   // the 28-bit form, checked the same way
        {0xF0},                     // invalid
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        // Accept wants exactly one event 8 and the stream of the last round has ended, so each
        // further round begins with a new library and connection.
        if (i > 0) TearDownLib();
        Accept(ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE);
        // A good message first, then the bad prefix.
        const auto good = PrefixedFrame(5, 1);
        SendAll(fd, good.data(), good.size());
        SendAll(fd, bad[i].data(), bad[i].size());
        EXPECT_EQ(WaitEnd(), ZNOL_ERR_NET_BAD_PREFIX);
        // The socket stays in state 6 until the user closes it, as after an end by the peer.
        EXPECT_EQ(znolNetGetState(accepted), 6);
        EXPECT_EQ(znolNetClose(accepted), ZNOL_OK);
    }
}

TEST_F(RawPeer, APeerEndingMidMessageIsReportedAfterTheDeliveredMessages) {
    const std::vector<size_t> cuts = {1, 2, 60};  // inside the prefix, just after it, inside the message
    for (size_t k = 0; k < cuts.size(); ++k) {
        SCOPED_TRACE(cuts[k]);
        if (k > 0) TearDownLib();
        Accept(ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE);
        auto bytes = PrefixedFrame(7, 1);
        const auto partial = PrefixedFrame(200, 5);
        // The 200-byte message has a two-byte prefix, so a cut at 60 leaves 58 of its body bytes.
        bytes.insert(bytes.end(), partial.begin(), partial.begin() + static_cast<long>(cuts[k]));
        SendAll(fd, bytes.data(), bytes.size());
        Sys().close(fd);
        // The descriptor is closed already; -1 keeps TearDown from closing it again.
        fd = -1;
        EXPECT_EQ(WaitEnd(), ZNOL_ERR_NET_CLOSED_PEER);
        EXPECT_EQ(Recorder::Get().Count(4, accepted), 1);
        EXPECT_EQ(znolNetGetState(accepted), 6);
        // The complete message is still there to be read; the cut one never comes.
        char got[256];
        EXPECT_EQ(znolNetRecv(accepted, got, sizeof got, 1), 7);
        EXPECT_EQ(got[0], 1);
        EXPECT_EQ(znolNetRecv(accepted, got, sizeof got, 1), 0);
        const char more[2] = {1, 2};
        // What was received can still be read in state 6, but sending is refused.
        EXPECT_EQ(znolNetSend(accepted, more, 2, 1), -1);
        EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_NOT_OPEN);
        EXPECT_EQ(znolNetClose(accepted), ZNOL_OK);
        // The close is carried out by the worker, so event 2 and state 0 appear only after more
        // cycles.
        Cycle({accepted}, 2);
        EXPECT_EQ(Recorder::Get().Count(2, accepted), 1);
        EXPECT_EQ(znolNetGetState(accepted), 0);
    }
}

// Datagrams: a malformed one and one beyond the receive room are dropped whole;
// the next good one arrives.
TEST(RawDatagramPeer, BadDatagramsAreDroppedWhole) {
    Library lib(1, ZNOL_NET_MANUAL_WORKERS);
    ZnolNetSocketParam p = Param(ZNOL_KIND_UDP | ZNOL_KIND_MESSAGE_MODE);
    // Limits a single message to 100 bytes, which the messages of 100 and 101 bytes below test
    // from both sides.
    p.maxRecv = 100;
    const ZnolNetHandle h = OpenOk(p);
    Cycle({h}, 2);
    const int fd = Sys().create(platform::SocketType::Datagram);
    ASSERT_GE(fd, 0);
    const uint16_t port = LocalPort(h);
    auto send = [&](const std::vector<uint8_t>& d) {
        ASSERT_EQ(Sys().sendTo(fd, d.data(), d.size(), platform::LoopbackAddress(), port), static_cast<long>(d.size()));
    };
    auto good = PrefixedFrame(3, 1);
    auto second = PrefixedFrame(100, 1);
    // A complete message followed by half a two-byte prefix. The message in front must be dropped
    // along with the rest.
    std::vector<uint8_t> cutPrefix = good;
    cutPrefix.push_back(0x81);
    // 102 bytes with the prefix, so it still fits the receive room of 108 and has to be refused
    // for its announced length.
    std::vector<uint8_t> tooLong = PrefixedFrame(101, 1);
    std::vector<uint8_t> beyondRoom(200, 0);  // longer than 100 + 8 bytes of room
    std::vector<uint8_t> announcesMore = PrefixedFrame(50, 1);
    // The prefix announces 50 bytes, but only 39 follow it.
    announcesMore.resize(40);
    for (const auto& d : {cutPrefix, tooLong, beyondRoom, announcesMore, std::vector<uint8_t>{0xF0, 1}}) send(d);
    // 4 + 101 = 105 bytes: together they are longer than one message may be, yet within the
    // receive room, because the limit of 100 applies to each message.
    std::vector<uint8_t> both = good;
    both.insert(both.end(), second.begin(), second.end());
    send(both);
    // The good datagram was sent last, so its two messages can only be counted after the bad ones
    // have been dealt with.
    for (int i = 0; i < 3000 && Recorder::Get().Count(4) < 2; ++i) {
        Cycle({h});
        platform::SleepMs(1);
    }
    EXPECT_EQ(Recorder::Get().Count(4), 2);
    uint8_t got[128];
    EXPECT_EQ(znolNetRecv(h, got, sizeof got, 1), 3);
    EXPECT_EQ(znolNetRecv(h, got, sizeof got, 1), 100);
    // An empty queue after the two good messages shows that none of the five bad datagrams
    // delivered a part of itself.
    EXPECT_EQ(znolNetRecv(h, got, sizeof got, 1), 0);
    EXPECT_EQ(znolNetGetState(h), 3);
    Sys().close(fd);
}
