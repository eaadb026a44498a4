/*
 * Exercises the sound library through its public calls on a capture output, which keeps the mixed
 * samples for the test to read. Tests on a running system get it from the CaptureSystem helper,
 * while the creation tests build parameters, output and work memory by hand to provoke refusals.
 * Results are plain integers: 0 for success, -5 for a bad argument, -4 for a device or format that
 * cannot be used, -2 for a slot already taken. Where time matters, a test advances the virtual
 * clock and then calls ZnslUpdateSystem, since the state moves on during an update.
 */
#include <gtest/gtest.h>

#include <limits>

#include "SoundTestSupport.h"
#include "sound/znsl/SystemImpl.h"

using namespace znsl;
using soundtest::CaptureSystem;

TEST(SoundSystem, OpensOnTheCaptureOutput) {
    CaptureSystem s;
    ASSERT_EQ(s.result, 0);
    EXPECT_TRUE(ZnslIsSystemOpen(s.system));
    EXPECT_EQ(ZnslGetDeviceType(s.system), 3);
    EXPECT_STREQ(ZnslGetDeviceDescription(s.system), "Capture audio output");
    EXPECT_TRUE(s.output.IsOpen());
}

// Runs one creation per row against an output whose driver type and capability bits the row sets.
// The capability rows each remove one bit from the full set, so the expected diagnostic code can
// come from that bit alone. The emulated pair differs in flag 0x100, which turns the -4 refusal
// into a success.
TEST(SoundSystem, RefusalsOfTheDeviceAndTheFormat) {
    struct Case {
        const char* name;
        int driverType;
        uint32_t caps;
        uint32_t flags;
        uint16_t channels;
        uint32_t algorithm;
        int result;
        int reason;  // diagnostic code, 0: none expected
    };
    const Case cases[] = {
        {"emulated refused", 1, platform::kAudioCapsFull | platform::kAudioCapEmulated, 0, 2, 0, -4, static_cast<int>(0x80042001u)},
        {"emulated accepted", 1, platform::kAudioCapsFull | platform::kAudioCapEmulated, 0x100, 2, 0, 0, 0},
        {"no 16-bit primary", 3, platform::kAudioCapsFull & ~platform::kAudioCapPrimary16Bit, 0, 2, 0, -4, static_cast<int>(0x80042002u)},
        {"no stereo primary", 3, platform::kAudioCapsFull & ~platform::kAudioCapPrimaryStereo, 0, 2, 0, -4, static_cast<int>(0x80042003u)},
        {"no 16-bit secondary", 2, platform::kAudioCapsFull & ~platform::kAudioCapSecondary16Bit, 0, 2, 0, -4, static_cast<int>(0x80042004u)},
        {"no mono secondary", 3, platform::kAudioCapsFull & ~platform::kAudioCapSecondaryMono, 0, 2, 0, -4, static_cast<int>(0x80042005u)},
        {"no stereo secondary", 3, platform::kAudioCapsFull & ~platform::kAudioCapSecondaryStereo, 0, 2, 0, -4, static_cast<int>(0x80042006u)},
        {"unknown driver type", 7, platform::kAudioCapsFull, 0, 2, 0, -4, 0},
        {"three channels", 3, platform::kAudioCapsFull, 0, 3, 0, -4, 0},
        {"six channels", 3, platform::kAudioCapsFull, 0, 6, 0, 0, 0},
        {"3-D algorithm 4", 3, platform::kAudioCapsFull, 0, 2, 4, -5, 0},
        {"3-D algorithm 3", 3, platform::kAudioCapsFull, 0, 2, 3, 0, 0},
    };
    for (const Case& c : cases) {
        // Diagnostics queue up across creations, so the queue is emptied first. Otherwise the pop
        // below could return a code left by an earlier row.
        soundtest::DrainDiagnostics();
        platform::CaptureAudioOutput out;
        out.MutableInfo().driverType = c.driverType;
        out.MutableInfo().caps = c.caps;
        ZnslSystemParams p;
        p.flags = c.flags | kZnslManualStep;
        p.output = &out;
        p.channels = c.channels;
        p.algorithm3D = c.algorithm;
        soundtest::Work w;
        CZnslSystem* sys = nullptr;
        const size_t size = ZnslGetSystemWorkSize(&p);
        EXPECT_EQ(ZnslCreateSystem(&sys, &p, w.Aligned(size), size), c.result) << c.name;
        // Reason 0 skips the queue check altogether, so such a row says nothing about whether a
        // diagnostic was queued.
        if (c.reason != 0) {
            ZnslDiagnostic d;
            ASSERT_TRUE(ZnslPopDiagnostic(&d)) << c.name;
            EXPECT_EQ(d.code, c.reason) << c.name;
        }
        if (c.result == 0) {
            ASSERT_NE(sys, nullptr);
            if (c.channels == 6) {
                // Six channels give a mask with the six low bits set: (1 << 6) - 1 = 0x3F.
                EXPECT_EQ(sys->primary.channelMask, 0x3Fu);
            }
            // The system was built in w's memory and given out as its output, so it must be
            // destroyed before both leave scope at the end of the row.
            ZnslDestroySystem(sys);
        } else {
            // A refused creation must leave the caller's pointer null and the output closed.
            EXPECT_EQ(sys, nullptr) << c.name;
            EXPECT_FALSE(out.IsOpen()) << c.name;
        }
    }
}

TEST(SoundSystem, ArgumentChecksOfCreation) {
    platform::CaptureAudioOutput out;
    ZnslSystemParams p;
    p.output = &out;
    soundtest::Work w;
    CZnslSystem* sys = nullptr;
    const size_t size = ZnslGetSystemWorkSize(&p);
    // One block serves all the calls below, since each of them is refused and no system is left
    // living in it.
    void* mem = w.Aligned(size);
    EXPECT_EQ(ZnslCreateSystem(nullptr, &p, mem, size), -5);
    EXPECT_EQ(ZnslCreateSystem(&sys, &p, nullptr, size), -5);
    // A work size 16 bytes below the computed one is an argument error, even though the block
    // itself is large enough.
    EXPECT_EQ(ZnslCreateSystem(&sys, &p, mem, size - 16), -5);
    // From here the arguments pass and the device is at fault: an output that will not open and a
    // null output both give -4, not -5.
    out.SetOpenFails(true);
    EXPECT_EQ(ZnslCreateSystem(&sys, &p, mem, size), -4);
    p.output = nullptr;
    EXPECT_EQ(ZnslCreateSystem(&sys, &p, mem, size), -4);
    // Leaves the shared queue empty for the tests that follow.
    soundtest::DrainDiagnostics();
}

// The mask decides which fields a call checks and takes. With rolloffFactor 10 and dopplerFactor
// 10.5 in the same struct, a call with the rolloff bit succeeds and a call with the doppler bit
// fails.
TEST(SoundSystem, ListenerChecksAndMasks) {
    CaptureSystem s;
    ZnslListener l;
    l.distanceFactor = 0;
    EXPECT_EQ(ZnslSetListener(s.system, &l, 0x80), 0);  // none of the seven bits: nothing changes
    EXPECT_EQ(ZnslSetListener(s.system, &l, kListenerDistanceFactor), -5);
    // The smallest denormal is greater than zero, so a plain "> 0" test would accept it. The call
    // has to refuse it as well as zero and infinity.
    l.distanceFactor = std::numeric_limits<float>::denorm_min();
    EXPECT_EQ(ZnslSetListener(s.system, &l, kListenerDistanceFactor), -5);
    l.distanceFactor = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ZnslSetListener(s.system, &l, kListenerDistanceFactor), -5);
    l.distanceFactor = 2;
    l.rolloffFactor = 10;
    l.dopplerFactor = 10.5f;
    EXPECT_EQ(ZnslSetListener(s.system, &l, kListenerRolloffFactor), 0);
    EXPECT_EQ(ZnslSetListener(s.system, &l, kListenerDopplerFactor), -5);
    l.position[2] = 5;
    EXPECT_EQ(ZnslSetListener(s.system, &l, kListenerPosition | kListenerDistanceFactor), 0);
    ZnslListener got;
    ASSERT_EQ(ZnslGetListener(s.system, &got), 0);
    EXPECT_EQ(got.position[2], 5);
    EXPECT_EQ(got.distanceFactor, 2);
    EXPECT_EQ(got.rolloffFactor, 10);
    EXPECT_EQ(got.dopplerFactor, 1);  // refused call changed nothing
    EXPECT_EQ(got.front[2], -1);
    // The new listener values are looked for in the device only after an update with
    // kUpdateListener, which also has to clear the dirty bits.
    ZnslUpdateSystem(s.system, kUpdateListener);
    // The mixer's frame is left-handed: z negated.
    EXPECT_EQ(s.system->device.GetListener().position.z, -5);
    EXPECT_EQ(s.system->listenerDirty, 0u);
}

// The upper limits are inclusive: gain 1.0, 1000 ms down and 10000 ms back up pass, and one step
// beyond any of them gives -5.
TEST(SoundSystem, DuckingLimitsAndRamp) {
    CaptureSystem s;
    EXPECT_EQ(ZnslSetDucking(s.system, 1.0f, 1000, 10000), 0);
    EXPECT_EQ(ZnslSetDucking(s.system, 0.5f, 1001, 0), -5);
    EXPECT_EQ(ZnslSetDucking(s.system, 0.5f, 0, 10001), -5);
    EXPECT_EQ(ZnslSetDucking(s.system, 1.5f, 0, 0), -5);
    ASSERT_EQ(ZnslSetDucking(s.system, 0.25f, 100, 200), 0);
    s.system->duckChange.fetch_add(1);  // a ducking voice starts
    // This update notices the raised count and starts the ramp at the present clock time, so the
    // gain is still 1. The 50 ms below are measured from here.
    ZnslUpdateSystem(s.system, 0);
    EXPECT_FLOAT_EQ(s.system->duckGain, 1.0f);
    platform::AdvanceVirtualClock(50);
    ZnslUpdateSystem(s.system, 0);
    // Half of the 100 ms ramp from 1.0 to 0.25 has passed: 1.0 - 0.75 * 50 / 100 = 0.625.
    EXPECT_FLOAT_EQ(s.system->duckGain, 0.625f);
    EXPECT_TRUE(s.system->duckChanged);
    platform::AdvanceVirtualClock(50);
    ZnslUpdateSystem(s.system, 0);
    EXPECT_FLOAT_EQ(s.system->duckGain, 0.25f);
    s.system->duckChange.fetch_sub(1);
    // Again an update without a clock step, so that the way back starts now and not at the next
    // update.
    ZnslUpdateSystem(s.system, 0);
    platform::AdvanceVirtualClock(100);
    ZnslUpdateSystem(s.system, 0);
    // The way back takes 200 ms, so 100 ms is half of it: 0.25 + 0.75 * 100 / 200 = 0.625.
    EXPECT_FLOAT_EQ(s.system->duckGain, 0.625f);
}

TEST(SoundSystem, SlotsAndClosedCalls) {
    CaptureSystem s;
    ZnslBankPlayerParams bp;
    s.MakeBankPlayer(bp);
    soundtest::Work w;
    CZnslBankPlayer* second = nullptr;
    const size_t size = ZnslGetBankPlayerWorkSize(&bp);
    // The helper has already made a player from bp, so a second one with the same parameters finds
    // its slot taken. The next two calls give -5 instead of -2, which shows that arguments are
    // checked before the slot.
    EXPECT_EQ(ZnslCreateBankPlayer(&second, s.system, &bp, w.Aligned(size), size), -2);
    EXPECT_EQ(ZnslCreateBankPlayer(&second, s.system, &bp, w.Aligned(size), size - 16), -5);
    bp.voices = 0;
    EXPECT_EQ(ZnslCreateBankPlayer(&second, s.system, &bp, w.Aligned(size), size), -5);
    std::vector<unsigned char> rings[5];
    CZnslStreamPlayer* players[5] = {};
    soundtest::Work works[5];
    for (int i = 0; i < 5; ++i) {
        rings[i].resize(0x20000);
        ZnslStreamPlayerParams sp;
        sp.spoolerBuffer = rings[i].data();
        const size_t ps = ZnslGetStreamPlayerWorkSize(&sp);
        const int r = ZnslCreateStreamPlayer(&players[i], s.system, &sp, works[i].Aligned(ps), ps);
        // Four stream players fit and take indices 0 to 3 in order of creation; the fifth is
        // refused with -2.
        EXPECT_EQ(r, i < 4 ? 0 : -2) << i;
        if (i < 4) {
            EXPECT_EQ(ZnslGetStreamPlayerIndex(players[i]), i);
        }
    }
    ZnslDestroyStreamPlayer(players[1]);
    EXPECT_EQ(ZnslGetStreamPlayerIndex(players[1]), -1);
    // Player 1 is already destroyed and player 4 was never created, so both are left out.
    for (int i : {0, 2, 3}) ZnslDestroyStreamPlayer(players[i]);
}

TEST(SoundSystem, KeepAliveBufferIsASilentLoopAndIsRepairedWhenLost) {
    CaptureSystem s(kZnslManualStep | kZnslKeepAlive);
    ASSERT_NE(s.system->keepAlive, nullptr);
    // One second is 48000 frames * 2 channels * 2 bytes = 192000 bytes, and a quarter of that is
    // 48000.
    EXPECT_EQ(s.system->keepAlive->Size(), 48000u);  // a quarter second of 48 kHz 16-bit stereo
    EXPECT_NE(s.system->keepAlive->Status() & CZnslBuffer::kLooping, 0u);
    // Once marked lost, the buffer needs a single update to clear the lost bit and play again.
    s.system->keepAlive->MarkLost();
    ZnslUpdateSystem(s.system, 0);
    EXPECT_EQ(s.system->keepAlive->Status() & CZnslBuffer::kLost, 0u);
    EXPECT_NE(s.system->keepAlive->Status() & CZnslBuffer::kPlaying, 0u);
    s.Run(50);
    EXPECT_EQ(soundtest::Peak(s.output.Samples(), 0, 2400), 0);
}

// A block is reused when the new text fits: "dev" needs 4 bytes and the block has 7, so both
// address and size stay. A null text counts as empty and still takes one byte for the terminator.
TEST(SoundSystem, StrBufKeepsALongEnoughBlock) {
    CZnslStrBuf b;
    b.Assign(nullptr);
    EXPECT_STREQ(b.Text(), "");
    EXPECT_EQ(b.Size(), 1u);
    b.Assign("device");
    EXPECT_EQ(b.Size(), 7u);  // exactly the length + 1
    const char* block = b.Data();
    b.Assign("dev");
    EXPECT_EQ(b.Data(), block);  // long enough: kept
    EXPECT_EQ(b.Size(), 7u);
    EXPECT_STREQ(b.Text(), "dev");
}
