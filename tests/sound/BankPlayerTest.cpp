/*
 * Drives bank playback from end to end: banks are built in memory, given to a player, played into
 * a capturing output and judged by return codes, handle status, captured samples or the buffer's
 * own bytes. Time is virtual and moves when a test steps it, so a play or stop call mostly queues
 * work whose effect is checked after a later update. Most tests go through BankFixture; those that
 * lock and compare whole buffers build a CaptureSystem themselves. The last test runs a stream
 * player beside the bank player to show that the update mask keeps the two apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SoundTestSupport.h"
#include "sound/znsl/BankFormat.h"
#include "sound/znsl/StrFile.h"
#include "sound/znsl/SystemImpl.h"
#include "tools/sound/SoundWriters.h"

using namespace znsl;
using soundtest::CaptureSystem;
using soundtools::BankDesc;
using soundtools::ElementSpec;
using soundtools::SoundSpec;

namespace {

// A constant 16-bit mono element: easy to find in the output.
ElementSpec Constant(int16_t value, uint32_t frames, uint32_t rate = 48000) {
    soundtools::Pcm pcm;
    pcm.rate = rate;
    pcm.channels = 1;
    // The channel is mono, so the sample count is the frame count and sets the duration: 4800
    // frames at 48000 Hz last 100 ms.
    pcm.samples.assign(frames, value);
    return soundtools::MakePcmElement(pcm, 16);
}

// Fields not set here keep the SoundSpec defaults; tests that need limits, groups, distances or
// fades change the returned spec before adding it to the bank.
SoundSpec OneElement(ElementSpec e, uint8_t flags = 0, uint8_t priority = 0) {
    SoundSpec s;
    s.flags = flags;
    s.priority = priority;
    s.elements.push_back(std::move(e));
    return s;
}

// The player is made in the constructor body, when sys already exists. The bank bytes live in the
// fixture because the player is handed raw pointers to them.
struct BankFixture {
    explicit BankFixture(ZnslBankPlayerParams params = {}) { player = sys.MakeBankPlayer(params); }
    // Building into the member instead of a local keeps the bytes alive after the return. The next
    // call overwrites them, so one fixture serves one bank at a time.
    int Set(const BankDesc& desc, int category = 0, int slot = 0) {
        blocks = soundtools::BuildBank(desc);
        return ZnslSetBank(player, category, slot, blocks.header.data(), blocks.header.size(), blocks.data.data(),
                           blocks.data.size());
    }
    // A result of 0 means the request was taken, not that the sound will be heard: limits, missing
    // voices and a missing bank show up later in the status or the output. The check is an EXPECT
    // because gtest's fatal assertions cannot be used in a function that returns a value.
    uint32_t Play(int sound, float volume = 1.0f, uint32_t flags = 0) {
        ZnslSoundParams p;
        p.sound = static_cast<uint8_t>(sound);
        p.volume = volume;
        uint32_t h = 0;
        EXPECT_EQ(ZnslPlaySound(player, flags, &p, &h), 0);
        return h;
    }
    uint32_t Status(uint32_t h) {
        // 99 is none of the states the tests compare with (0, 1, 3), so a call that wrote nothing
        // could not pass for a real state.
        uint32_t s = 99;
        EXPECT_EQ(ZnslGetSoundStatus(player, h, &s), 0);
        return s;
    }
    int ActiveVoices() const { return sys.system->device.LiveBuffers(); }
    CaptureSystem sys;
    CZnslBankPlayer* player = nullptr;
    soundtools::BankBlocks blocks;
};

}  // namespace

TEST(SoundBank, PlaysAndEndsAndTheHandleGoesStale) {
    BankFixture f;
    BankDesc desc;
    desc.sounds.push_back(OneElement(Constant(10000, 4800)));  // 100 ms
    ASSERT_EQ(f.Set(desc), 0);
    const uint32_t h = f.Play(0);
    // The upper 16 bits are the serial and the lower 16 the entry. A serial is never 0, so no
    // valid handle equals 0.
    EXPECT_EQ(h >> 16 != 0, true);
    EXPECT_EQ(f.Status(h), 3u);  // start pending
    f.sys.Step(10);
    EXPECT_EQ(f.Status(h), 1u);
    // Centre pan: the constant-power attenuation of -3.01 dB on both sides.
    EXPECT_NEAR(f.sys.output.Samples()[100], 10000 * 0.7071, 2);
    // 200 ms is well past the 100 ms element. The ended sound keeps its entry until the handle is
    // released, which is why the status reads 0 here and not stale.
    f.sys.Run(200);
    EXPECT_EQ(f.Status(h), 0u);  // ended, still held
    EXPECT_EQ(ZnslReleaseSoundHandle(f.player, h), 0);
    f.sys.Step(10);
    uint32_t s = 0;
    EXPECT_EQ(ZnslGetSoundStatus(f.player, h, &s), kZnslStaleHandle);
    // The handle is stale as well, so this also pins the order of the checks: the null result
    // pointer is reported first.
    EXPECT_EQ(ZnslGetSoundStatus(f.player, h, nullptr), kZnslBadArgument);
    // The entry is reused under a new serial: the old handle stays stale.
    const uint32_t h2 = f.Play(0);
    EXPECT_EQ(h2 & 0xFFFF, h & 0xFFFF);
    EXPECT_NE(h2, h);
    EXPECT_EQ(ZnslStopSound(f.player, h, kStopAtOnce, 0), kZnslStaleHandle);
    // Uses the live handle h2, so the error can come only from the volume, which is above 1.
    EXPECT_EQ(ZnslSetSoundVolume(f.player, h2, 1.5f), kZnslBadArgument);
}

TEST(SoundBank, HandlesRunOutAndUnheldSoundsFreeTheirEntries) {
    ZnslBankPlayerParams params;
    params.handles2D = 2;
    BankFixture f(params);
    BankDesc desc;
    desc.sounds.push_back(OneElement(Constant(1000, 2400)));
    ASSERT_EQ(f.Set(desc), 0);
    ZnslSoundParams p;
    // With no handle pointer nobody holds the sound, so its entry must come back by itself once
    // the sound ends.
    EXPECT_EQ(ZnslPlaySound(f.player, 0, &p, nullptr), 0);
    EXPECT_EQ(ZnslPlaySound(f.player, 0, &p, nullptr), 0);
    // No step has run yet, so an entry is taken by the play call itself and not when the sound
    // starts.
    EXPECT_EQ(ZnslPlaySound(f.player, 0, &p, nullptr), kZnslNoHandle);
    // 2400 frames last 50 ms; 100 ms lets both sounds start and finish.
    f.sys.Run(100);
    EXPECT_EQ(ZnslPlaySound(f.player, 0, &p, nullptr), 0);  // both entries came back
}

TEST(SoundBank, BadBanksAreRefusedWithADiagnosticAndNothingPlays) {
    BankDesc good;
    good.sounds.push_back(OneElement(Constant(1000, 480)));
    {
        // A second sound in ADPCM gives the block size and data length cases something to spoil,
        // and lets the diagnostics be checked for the right sound number.
        ElementSpec a = soundtools::MakeAdpcmElement(soundtools::MakeTone(22050, 1, 2000, 440, 0.5), 129);
        good.sounds.push_back(OneElement(a));
    }
    // Each case sets one of the two functions. spoil changes the description before the bank is
    // built; spoilBytes damages the finished bytes, for offsets and truncations that a description
    // cannot express. text must occur in the diagnostic.
    struct Case {
        const char* name;
        void (*spoil)(BankDesc&);
        void (*spoilBytes)(soundtools::BankBlocks&);
        const char* text;
    };
    // Some cases sit right on the edge: 129 sounds against a limit of 128, and a loop start of 480
    // in an element of 480 frames, so a loop must start before the end of the data.
    const Case cases[] = {
        {"flag bit 7", [](BankDesc& s) { s.flags = 0; }, nullptr, "bit 7"},
        {"priority", [](BankDesc& s) { s.priority = 101; }, nullptr, "priority"},
        {"sound count", [](BankDesc& s) { s.sounds.resize(129, s.sounds[0]); }, nullptr, "128"},
        {"rate", [](BankDesc& s) { s.sounds[0].elements[0].rate = 200001; }, nullptr, "sound 0 element 0: sample rate"},
        {"channels", [](BankDesc& s) { s.sounds[0].elements[0].channels = 7; }, nullptr, "channel count"},
        {"mask", [](BankDesc& s) { s.sounds[0].elements[0].channels = 5; }, nullptr, "channel mask"},
        {"even block", [](BankDesc& s) { s.sounds[1].elements[0].samplesPerBlock = 128; }, nullptr, "sound 1 element 0"},
        {"data past the block", [](BankDesc& s) { s.sounds[1].elements[0].length = 5000; }, nullptr, "outside the data"},
        {"loop start", [](BankDesc& s) { s.sounds[0].elements[0].flags = 1; s.sounds[0].elements[0].loopStart = 480; }, nullptr, "loop start"},
        {"pan", [](BankDesc& s) { s.sounds[0].elements[0].pan = 9601; }, nullptr, "pan"},
        {"entry outside", nullptr, [](soundtools::BankBlocks& b) { b.header[16] = 0xF0; b.header[17] = 0xFF; }, "sound 0: entry outside"},
        {"elements outside", nullptr, [](soundtools::BankBlocks& b) { b.header.resize(b.header.size() - 10); }, "sound 1: elements outside"},
        {"short header", nullptr, [](soundtools::BankBlocks& b) { b.header.resize(12); }, "too short"},
    };
    for (const Case& c : cases) {
        // A new system for each case, so no bank or sound carries over from the one before.
        BankFixture f;
        BankDesc desc = good;
        if (c.spoil != nullptr) c.spoil(desc);
        f.blocks = soundtools::BuildBank(desc);
        if (c.spoilBytes != nullptr) c.spoilBytes(f.blocks);
        // Empties the queue first, so the single diagnostic demanded below belongs to this
        // ZnslSetBank call.
        soundtest::DrainDiagnostics();
        EXPECT_EQ(ZnslSetBank(f.player, 0, 0, f.blocks.header.data(), f.blocks.header.size(), f.blocks.data.data(),
                              f.blocks.data.size()),
                  kZnslBadArgument)
            << c.name;
        const auto diags = soundtest::TakeDiagnostics();
        ASSERT_EQ(diags.size(), 1u) << c.name;
        EXPECT_NE(diags[0].find(c.text), std::string::npos) << c.name << ": " << diags[0];
        // Starts as a non-null pointer, so finding null afterwards proves that ZnslGetBank wrote
        // it and that the refused bank was not installed.
        const void* header = &f;
        ZnslGetBank(f.player, 0, 0, &header, nullptr);
        EXPECT_EQ(header, nullptr) << c.name;
        // The play call still returns 0 without a bank; the refusal shows as silence over the 1440
        // frames of the next 30 ms.
        f.Play(0);
        f.sys.Run(30);
        EXPECT_EQ(soundtest::Peak(f.sys.output.Samples(), 0, 1440), 0) << c.name;
    }
    // The counterpart to the loop: the unspoiled description is accepted, so the refusals above
    // come from the spoiling.
    BankFixture ok;
    EXPECT_EQ(ok.Set(good), 0);
    EXPECT_EQ(ZnslSetBank(ok.player, 1, 0, ok.blocks.header.data(), ok.blocks.header.size(), nullptr, 0), kZnslBadArgument);
}

TEST(SoundBank, InstanceLimitRefusesOrStopsTheOlderOnes) {
    // The same setup runs twice and only the flag differs: with it the newcomer loses, without it
    // the older instance does.
    for (const bool refuse : {true, false}) {
        BankFixture f;
        BankDesc desc;
        SoundSpec s = OneElement(Constant(3000, 48000), refuse ? kSoundRefuseAtLimit : 0);
        s.instanceLimit = 1;
        desc.sounds.push_back(s);
        ASSERT_EQ(f.Set(desc), 0);
        const uint32_t first = f.Play(0);
        f.sys.Step(10);
        const uint32_t second = f.Play(0);
        f.sys.Step(10);
        f.sys.Step(10);
        if (refuse) {
            EXPECT_EQ(f.Status(first), 1u);
            EXPECT_EQ(f.Status(second), 0u);  // did not start
        } else {
            EXPECT_EQ(f.Status(first), 0u);  // stopped (release time 0)
            EXPECT_EQ(f.Status(second), 1u);
        }
    }
}

TEST(SoundBank, ExclusiveGroupLimit) {
    BankFixture f;
    BankDesc desc;
    // Two different sounds share group 3 and neither sets an instance limit, so what refuses the
    // second one is the count across the group.
    for (int i = 0; i < 2; ++i) {
        SoundSpec s = OneElement(Constant(3000, 48000), kSoundRefuseAtLimit);
        s.group = 3;
        s.groupLimit = 1;
        desc.sounds.push_back(s);
    }
    ASSERT_EQ(f.Set(desc), 0);
    const uint32_t a = f.Play(0);
    f.sys.Step(10);
    const uint32_t b = f.Play(1);
    f.sys.Step(10);
    EXPECT_EQ(f.Status(a), 1u);
    EXPECT_EQ(f.Status(b), 0u);
}

TEST(SoundBank, StealingFreesLowerPriorityVoices) {
    ZnslBankPlayerParams params;
    // With a single voice, a second sound can start only by taking the voice of the first.
    params.voices = 1;
    BankFixture f(params);
    BankDesc desc;
    // Larger numbers win: 20 takes the voice from 10, and 5 then finds nothing below itself.
    desc.sounds.push_back(OneElement(Constant(3000, 48000), 0, 10));
    desc.sounds.push_back(OneElement(Constant(3000, 48000), 0, 20));
    desc.sounds.push_back(OneElement(Constant(3000, 48000), 0, 5));
    ASSERT_EQ(f.Set(desc), 0);
    const uint32_t low = f.Play(0);
    f.sys.Step(10);
    const uint32_t high = f.Play(1);
    f.sys.Step(10);
    EXPECT_EQ(f.Status(low), 0u);
    EXPECT_EQ(f.Status(high), 1u);
    const uint32_t lower = f.Play(2);
    f.sys.Step(10);
    EXPECT_EQ(f.Status(lower), 0u);  // nothing of lower priority to steal
    EXPECT_EQ(f.Status(high), 1u);
}

TEST(SoundBank, RandomGroupsFollowTheGenerator) {
    BankFixture f;
    BankDesc desc;
    SoundSpec s;
    s.flags = kSoundRandomGroups;
    // The two draws fit scaling to the group count, not a remainder: 41 / 32768 x 2 is 0.003,
    // group 0, and 18467 / 32768 x 2 is 1.13, group 1. Both draws are odd, so a remainder by 2
    // would pick group 1 twice. Any extra draw before these plays would shift the sequence.
    s.randomGroups = 2;
    ElementSpec g0 = Constant(1000, 4800);
    g0.randomGroup = 0;
    ElementSpec g1 = Constant(5000, 4800);
    g1.randomGroup = 1;
    s.elements = {g0, g1};
    desc.sounds.push_back(s);
    ASSERT_EQ(f.Set(desc), 0);
    // Draws of the seed-1 generator: 41 -> group 0, 18467 -> group 1.
    f.Play(0);
    f.sys.Step(10);
    EXPECT_NEAR(f.sys.output.Samples()[100], 707, 2);
    f.sys.Run(200);
    // The first sound lasts 100 ms and is over by now. Clearing makes index 100 refer to the
    // second play: 5000 x 0.7071 = 3536.
    f.sys.output.ClearSamples();
    f.Play(0);
    f.sys.Step(10);
    EXPECT_NEAR(f.sys.output.Samples()[100], 3536, 2);
}

TEST(SoundBank, VolumeAndPitchVariation) {
    BankFixture f;
    BankDesc desc;
    ElementSpec e = Constant(10000, 48000);
    e.flags = kElementSharedRandom;
    e.volumeVariation = 2.0f;  // one random number r: + trunc(2000 log10(1 + r))
    e.pitchVariation = 1.0f;   // factor x 2^r
    desc.sounds.push_back(OneElement(e));
    ASSERT_EQ(f.Set(desc), 0);
    f.Play(0);
    f.sys.Step(10);
    // r is about 0.00125. 2000 log10(1 + r) is then 1.09, truncated to 1, in hundredths of a
    // decibel. 4096 x 2^r is 4099.55, truncated to 4099.
    const double r = 41 * 1.0000305 / 32768;  // the first fraction of the generator
    const int base = static_cast<int>(std::trunc(2000 * std::log10(1 + r)));
    EXPECT_EQ(base, 1);  // added and then limited to 0 at most
    CZnslBuffer* b = BankPlayerFirstBuffer(f.player);
    ASSERT_NE(b, nullptr);
    // The same r drives the pitch: factor trunc(4096 x 2^r) = 4099, frequency 48000 x 4099 / 4096.
    EXPECT_EQ(b->GetFrequency(), 48035u);
    EXPECT_NEAR(f.sys.output.Samples()[200], 7071, 3);  // volume variation capped at 0 dB
}

TEST(SoundBank, LoopingElementLayoutOf1000And400Bytes) {
    BankFixture f;
    BankDesc desc;
    soundtools::ElementSpec e;
    e.rate = 8000;
    e.channels = 1;
    e.bits = 8;
    e.length = 1000;
    e.loopStart = 400;
    e.flags = kElementLoop;
    for (int i = 0; i < 1000; ++i) e.data.push_back(static_cast<uint8_t>(20 + (i * 37) % 200));
    desc.sounds.push_back(OneElement(e));
    ASSERT_EQ(f.Set(desc), 0);
    f.Play(0);
    znsl::ZnslUpdateSystem(f.sys.system, 0);  // builds the buffer
    // Pull audio and check the played sequence.
    // 8 kHz source, 48 kHz output: every 6th output frame lands on a source frame exactly.
    f.sys.output.ClearSamples();
    // 60 steps give 28800 output frames, or 4800 source frames. The check below reads 4000 of
    // them: the first pass of 1000 and five rounds of the 600-byte loop.
    for (int step = 0; step < 60; ++step) {
        // Pulling moves the play position, and the update that follows can then refill what was
        // played. 480 frames for each 10 ms keep the audio and the clock in step.
        f.sys.output.Pull(480);  // 10 ms = 80 source frames
        platform::AdvanceVirtualClock(10);
        znsl::ZnslUpdateSystem(f.sys.system, 0);
    }
    const auto& out = f.sys.output.Samples();
    // Expected: the whole data once, then the loop part (bytes 400..999) over and over.
    int mismatches = 0;
    for (size_t k = 0; k < 4000; ++k) {
        const size_t src = k < 1000 ? k : 400 + (k - 1000) % 600;
        // 8-bit samples are unsigned around 128 and widen to 16 bits: byte 20 becomes -108 x 256 =
        // -27648, about -19550 after the centre pan.
        const int v = (static_cast<int>(e.data[src]) - 128) << 8;
        // The output is interleaved stereo, so frame 6k has its left sample at index 2 x 6k.
        const int got = out[2 * (6 * k)];
        // Counts every mismatch but reports only the first four, so a shifted loop does not flood
        // the log.
        if (std::abs(got - v * 0.70710678) > 3 && ++mismatches < 5) ADD_FAILURE() << k << " " << got << " " << v * 0.70710678;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(SoundBank, LoopLayoutBufferBytes) {
    // The same element, checked on the buffer itself: lead 200, size 1200, loop part twice after the steps.
    CaptureSystem sys;
    ZnslBankPlayerParams params;
    CZnslBankPlayer* player = sys.MakeBankPlayer(params);
    BankDesc desc;
    soundtools::ElementSpec e;
    e.rate = 8000;
    e.channels = 1;
    e.bits = 8;
    e.length = 1000;
    e.loopStart = 400;
    e.flags = kElementLoop;
    // 251 divides none of 200, 400 and 600, so bytes at those distances differ and a copy from the
    // wrong offset shows.
    for (int i = 0; i < 1000; ++i) e.data.push_back(static_cast<uint8_t>(i % 251));
    desc.sounds.push_back(OneElement(e));
    const auto blocks = soundtools::BuildBank(desc);
    ASSERT_EQ(ZnslSetBank(player, 0, 0, blocks.header.data(), blocks.header.size(), blocks.data.data(), blocks.data.size()), 0);
    ZnslSoundParams p;
    ZnslPlaySound(player, 0, &p, nullptr);
    ZnslUpdateSystem(sys.system, 0);
    CZnslBuffer* buf = BankPlayerFirstBuffer(player);
    ASSERT_NE(buf, nullptr);
    // 1200 is two loop parts of 600. The 1000 data bytes fill the end of the buffer, and the 200
    // before them hold the start of the loop, so playback runs off the end at byte 999 and wraps
    // straight onto byte 400.
    ASSERT_EQ(buf->Size(), 1200u);
    uint32_t play = 0;
    buf->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 200u);  // the intro plays first
    uint8_t *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    ASSERT_EQ(buf->Lock(0, 1200, &p1, &n1, &p2, &n2), kMixOk);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(p1[i], e.data[400 + i]) << i;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(p1[200 + i], e.data[i]) << i;
    // 30 steps play 2400 source frames, enough to pass the intro and go round the buffer again.
    for (int step = 0; step < 30; ++step) {
        sys.output.Pull(480);
        platform::AdvanceVirtualClock(10);
        ZnslUpdateSystem(sys.system, 0);
    }
    // Only buffer bytes 200 to 599 have to change: they held the intro, data 0 to 399, and now
    // hold data 600 to 999. The other bytes matched this pattern from the start.
    for (int i = 0; i < 1200; ++i) ASSERT_EQ(p1[i], e.data[400 + i % 600]) << i;
}

// A looping element that streams from memory, lost while its loop bytes are still being
// written and lost again after: each time the buffer comes back holding the loop part over
// and over (from the bank's data; the loss cleared the buffer) and sounds on.
TEST(SoundBank, ALostMemoryStreamIsRefilledWithItsLoopPart) {
    // 3 steps are 240 source frames, which puts the play position at 200 + 240 = 440, still inside
    // the intro. After 30 steps the intro is long gone.
    for (int before : {3, 30}) {
        SCOPED_TRACE(before);
        CaptureSystem sys;
        ZnslBankPlayerParams params;
        CZnslBankPlayer* player = sys.MakeBankPlayer(params);
        BankDesc desc;
        soundtools::ElementSpec e;
        e.rate = 8000;
        e.channels = 1;
        e.bits = 8;
        e.length = 1000;
        e.loopStart = 400;
        e.flags = kElementLoop;
        for (int i = 0; i < 1000; ++i) e.data.push_back(static_cast<uint8_t>(20 + (i * 37) % 200));
        desc.sounds.push_back(OneElement(e));
        const auto blocks = soundtools::BuildBank(desc);
        ASSERT_EQ(ZnslSetBank(player, 0, 0, blocks.header.data(), blocks.header.size(), blocks.data.data(),
                              blocks.data.size()), 0);
        ZnslSoundParams p;
        uint32_t h = 0;
        ASSERT_EQ(ZnslPlaySound(player, 0, &p, &h), 0);
        ZnslUpdateSystem(sys.system, 0);
        auto step = [&](int n) {
            for (int k = 0; k < n; ++k) {
                sys.output.Pull(480);
                platform::AdvanceVirtualClock(10);
                ZnslUpdateSystem(sys.system, 0);
            }
        };
        step(before);
        CZnslBuffer* buf = BankPlayerFirstBuffer(player);
        ASSERT_NE(buf, nullptr);
        sys.system->device.LoseAllBuffers();
        // One update, with no audio pulled in between, must restore, refill and restart the
        // buffer.
        ZnslUpdateSystem(sys.system, 0);
        EXPECT_EQ(buf->Status() & (CZnslBuffer::kLost | CZnslBuffer::kPlaying), CZnslBuffer::kPlaying);
        uint8_t *p1 = nullptr, *p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        ASSERT_EQ(buf->Lock(0, 1200, &p1, &n1, &p2, &n2), kMixOk);
        // In the 3-step case too the refill holds only the loop part; the rest of the intro is not
        // brought back.
        for (int i = 0; i < 1200; ++i) ASSERT_EQ(p1[i], e.data[400 + i % 600]) << "buffer byte " << i;
        sys.output.ClearSamples();
        step(20);
        // The largest swing in the data, byte 20, comes out near 19550, so 10000 leaves a wide
        // margin and still rules out a nearly silent buffer.
        EXPECT_GT(soundtest::Peak(sys.output.Samples(), 0, 9600), 10000);
        for (int i = 0; i < 1200; ++i) ASSERT_EQ(p1[i], e.data[400 + i % 600]) << "nothing more written: " << i;
        uint32_t status = 0;
        ASSERT_EQ(ZnslGetSoundStatus(player, h, &status), 0);
        EXPECT_EQ(status & 1u, 1u);
    }
}

TEST(SoundBank, ThreeDimensionalSoundGainAndPan) {
    ZnslBankPlayerParams params;
    // One 2-D entry takes index 0, so the 3-D entries begin at index 1.
    params.handles2D = 1;
    params.handles3D = 4;
    BankFixture f(params);
    BankDesc desc;
    SoundSpec s = OneElement(Constant(8000, 48000));
    s.minDistance = 1;
    s.maxDistance = 50;
    desc.sounds.push_back(s);
    ASSERT_EQ(f.Set(desc), 0);
    ZnslSound3DParams p;
    p.position[0] = 3;  // three units to the right: gain 1 / (1 + 2)
    uint32_t h = 0;
    ASSERT_EQ(ZnslPlaySound3D(f.player, 0, &p, &h), 0);
    EXPECT_GE(h & 0xFFFF, 1u);  // 3-D entries follow the 2-D ones
    // Frame 600, read below, falls in the second step of 480 frames. The right side carries the
    // whole gain, 8000 / 3 = 2667, without the centre pan loss.
    f.sys.Step(10);
    f.sys.Step(10);
    const auto& out = f.sys.output.Samples();
    EXPECT_NEAR(out[2 * 600], 0, 2);
    EXPECT_NEAR(out[2 * 600 + 1], 8000 / 3.0, 3);
    // Moved beyond the maximum distance: muted.
    p.position[0] = 60;
    ASSERT_EQ(ZnslSetSound3D(f.player, h, &p, kSet3DPosition), 0);
    // This step lets the move take effect. Its audio is thrown away, so silence is judged on the
    // next step alone.
    f.sys.Step(10);
    f.sys.output.ClearSamples();
    f.sys.Step(10);
    EXPECT_EQ(soundtest::Peak(f.sys.output.Samples(), 0, 480), 0);
}

TEST(SoundBank, StopFadesAndLongestPlayTime) {
    BankFixture f;
    BankDesc desc;
    // Five seconds of data, so either sound can end in this test only through a stop or its play
    // time limit.
    SoundSpec s = OneElement(Constant(10000, 48000 * 5));
    s.longest = 100;
    s.release = 100;
    desc.sounds.push_back(s);
    desc.sounds.push_back(OneElement(Constant(10000, 48000 * 5)));
    ASSERT_EQ(f.Set(desc), 0);
    const uint32_t a = f.Play(0);
    const uint32_t b = f.Play(1);
    f.sys.Step(10);
    ASSERT_EQ(ZnslStopSound(f.player, b, kStopWithFade, 50), 0);
    // About 110 ms in, b has finished its 50 ms fade, while a has passed its 100 ms limit and is
    // inside its 100 ms release.
    f.sys.Run(100);
    EXPECT_EQ(f.Status(b), 0u);
    EXPECT_EQ(f.Status(a), 1u);  // fading after its longest play time
    f.sys.Run(150);
    EXPECT_EQ(f.Status(a), 0u);
}

TEST(SoundBank, HandleSerialsSkipZeroWhenTheyWrap) {
    BankFixture f;
    BankDesc desc;
    desc.sounds.push_back(OneElement(Constant(1000, 480)));
    ASSERT_EQ(f.Set(desc), 0);
    uint32_t previous = 0;
    bool wrapped = false;
    // 70000 exceeds the 65535 nonzero serials, so the wrap has to come before the loop runs out.
    for (int i = 0; i < 70000 && !wrapped; ++i) {
        ZnslSoundParams p;
        uint32_t h = 0;
        ASSERT_EQ(ZnslPlaySound(f.player, 0, &p, &h), 0);
        ASSERT_NE(h >> 16, 0u) << i;
        wrapped = previous != 0 && (h >> 16) < (previous >> 16);
        previous = h;
        // No update runs in this loop, so the sound is still pending when it is stopped. Together
        // with the release this gives the entry back; otherwise the entries would run out long
        // before the serials wrap.
        ASSERT_EQ(ZnslStopSound(f.player, h, kStopAtOnce, 0), 0);  // never started: dropped
        ASSERT_EQ(ZnslReleaseSoundHandle(f.player, h), 0);
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(previous >> 16, 1u);  // 0xFFFF, then 1
}

// The update pass serves only the players its mask names: bit 0 the bank
// player, 0x100 << n stream player n.
TEST(SoundUpdatePass, MaskBitsReachOnlyTheirPlayers) {
    BankFixture f;
    BankDesc desc;
    desc.sounds.push_back(OneElement(Constant(8000, 4800)));
    ASSERT_EQ(f.Set(desc), 0);
    znsl::CZnslStreamPlayer* player = f.sys.MakeStreamPlayer();
    const auto ogg = soundtools::EncodeVorbis(soundtools::MakeTone(48000, 2, 48000, 440.0, 0.3), 0.1f, -1);
    znsl::CZnslStrFile file;
    ASSERT_EQ(file.OpenMemory(ogg.data(), ogg.size()), 0);
    // Taken before the player sees the file and given back at the end, once the stream has been
    // stopped and the system has run on.
    file.AddRef();
    uint32_t handle = 0;
    ZnslSoundParams p;
    ASSERT_EQ(ZnslPlaySound(f.player, 0, &p, &handle), 0);
    ZnslPlayParams play;
    ASSERT_EQ(ZnslPlayStream(player, &file, 0, &play), 0);
    auto bankStatus = [&] {
        uint32_t s = 0;
        ZnslGetSoundStatus(f.player, handle, &s);
        return s;
    };
    // Both commands are queued by now, so a later change of status shows that an update reached
    // that player.
    const uint32_t bankBefore = bankStatus();
    const uint32_t streamBefore = ZnslGetStreamStatus(player);
    // The bit of an empty slot is used because a mask of 0, as passed in other tests, does update
    // players.
    ZnslUpdateSystem(f.sys.system, kUpdateStreamPlayer0 << 1);  // a player slot nobody uses
    EXPECT_EQ(bankStatus(), bankBefore);
    EXPECT_EQ(ZnslGetStreamStatus(player), streamBefore);
    ZnslUpdateSystem(f.sys.system, kUpdateBank);
    // The stream passes run here too, so the unchanged stream status is due to the mask and not to
    // a pass that was left out.
    ZnslRunStreamPasses(f.sys.system);
    EXPECT_NE(bankStatus(), bankBefore);
    EXPECT_EQ(ZnslGetStreamStatus(player), streamBefore);  // the command still waits in the player
    ZnslUpdateSystem(f.sys.system, kUpdateStreamPlayer0);
    ZnslRunStreamPasses(f.sys.system);
    EXPECT_NE(ZnslGetStreamStatus(player), streamBefore);
    ZnslStopStream(player, 0, 1);
    ZnslUpdateSystem(f.sys.system, 0);
    f.sys.Run(50);
    file.Release();
}
