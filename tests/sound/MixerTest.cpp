/*
 * Plays small buffers through the software mixer into a capture output and checks the captured
 * samples against values worked out by hand. Each test makes a buffer on the fixture's device,
 * fills it through Lock, starts it and calls Pull, which makes the mixer run; without a Pull no
 * samples appear and no position moves. Captured samples are interleaved left and right, so frame
 * n sits at 2n and 2n + 1. They pile up until ClearSamples, which tests call before reading a
 * changed setting at a low index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/Audio.h"
#include "sound/znsl/Mixer.h"

using namespace znsl;

namespace {

// The output is declared before the device, so it still exists when the destructor closes the
// device that writes to it.
struct MixFixture {
    MixFixture() { EXPECT_EQ(device.Open(&output), 0); }
    ~MixFixture() { device.Close(); }
    CZnslBuffer* Make(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t bytes, uint32_t flags = 0,
                      uint32_t mask = 0) {
        BufferDesc d;
        d.format = MakeWaveFormat(rate, channels, bits, mask);
        d.bytes = bytes;
        d.flags = flags;
        // Null comes back for a format the device refuses, and some tests rely on that.
        return device.CreateBuffer(d);
    }
    // Locks the whole buffer from offset 0, so one region is enough and the second pair can be
    // null. The copy stops at the shorter of the two sizes.
    static void Fill16(CZnslBuffer* b, const std::vector<int16_t>& s) {
        uint8_t* p = nullptr;
        uint32_t n = 0;
        ASSERT_EQ(b->Lock(0, b->Size(), &p, &n, nullptr, nullptr), kMixOk);
        std::memcpy(p, s.data(), std::min<size_t>(n, s.size() * 2));
    }
    platform::CaptureAudioOutput output;
    CZnslDevice device;
};

int ZeroCrossingsUp(const std::vector<int16_t>& s, size_t from, size_t to) {
    int n = 0;
    // Counts steps of the left channel from negative to non-negative, one per period of a tone.
    // The bounds are frames, and starting at from + 1 keeps i - 1 inside them.
    for (size_t i = from + 1; i < to; ++i) n += s[2 * (i - 1)] < 0 && s[2 * i] >= 0;
    return n;
}

void Notes(void* user, int index) { static_cast<std::vector<int>*>(user)->push_back(index); }

}  // namespace

TEST(SoundMixer, ToneAt22050ComesOutAt1kHz) {
    MixFixture f;
    const uint32_t frames = 22050;
    std::vector<int16_t> tone(frames);
    for (uint32_t i = 0; i < frames; ++i) tone[i] = static_cast<int16_t>(10000 * std::sin(2 * std::numbers::pi * 1000 * i / 22050.0));
    CZnslBuffer* b = f.Make(22050, 1, 16, frames * 2);
    ASSERT_NE(b, nullptr);
    MixFixture::Fill16(b, tone);
    b->Play(false);
    // One second of source becomes 48000 output frames; the 100 extra let the mixer run past the
    // end, so the playing flag is clear below.
    f.output.Pull(48100);
    EXPECT_NEAR(ZeroCrossingsUp(f.output.Samples(), 0, 48000), 1000, 2);
    EXPECT_EQ(b->Status() & CZnslBuffer::kPlaying, 0u);  // played once to its end
    f.device.ReleaseBuffer(b);
}

TEST(SoundMixer, VolumePanAndFrequencyChangeTheOutput) {
    MixFixture f;
    CZnslBuffer* b = f.Make(48000, 1, 16, 48000 * 2);
    MixFixture::Fill16(b, std::vector<int16_t>(48000, 16000));
    b->Play(true);
    // Volume is in hundredths of a decibel: -6.02 dB is a factor of 0.5, so 16000 becomes 8000.
    b->SetVolume(-602);  // half
    f.output.Pull(100);
    EXPECT_NEAR(f.output.Samples()[100], 8000, 20);
    b->SetPan(-2000);  // right side down 20 dB
    f.output.ClearSamples();
    f.output.Pull(100);
    EXPECT_NEAR(f.output.Samples()[100], 8000, 20);
    // Index 101 is the right channel of frame 50: 8000 less 20 dB is 800. The left side keeps its
    // level.
    EXPECT_NEAR(f.output.Samples()[101], 800, 5);
    EXPECT_EQ(b->SetFrequency(99), kMixInvalid);
    EXPECT_EQ(b->SetFrequency(200001), kMixInvalid);
    EXPECT_EQ(b->SetVolume(1), kMixInvalid);
    EXPECT_EQ(b->SetFrequency(96000), kMixOk);
    uint32_t before = 0, after = 0;
    // The read position is only 400 bytes into a buffer of 96000, so the difference below cannot
    // cross the wrap.
    b->GetCurrentPosition(&before, nullptr);
    f.output.Pull(480);
    b->GetCurrentPosition(&after, nullptr);
    EXPECT_EQ(after - before, 960u * 2);  // twice the rate: 960 frames of 2 bytes
    f.device.ReleaseBuffer(b);
}

TEST(SoundMixer, NotificationsAtBlockEndsAndAtTheStop) {
    MixFixture f;
    std::vector<int> notes;
    CZnslBuffer* b = f.Make(48000, 1, 16, 4800 * 2);
    // Offsets are in bytes, here frames 0 and 2400 of 4800; the callback receives the index into
    // this array.
    const uint32_t offsets[] = {0, 2400 * 2};
    ASSERT_EQ(b->SetNotifications(offsets, 2, &Notes, &notes), kMixOk);
    b->Play(true);
    // Starting at offset 0 does not count as reaching it, and 2000 frames stop short of 2400.
    f.output.Pull(2000);
    EXPECT_TRUE(notes.empty());
    f.output.Pull(1000);  // passes 2400
    EXPECT_EQ(notes, std::vector<int>({1}));
    f.output.Pull(2000);  // wraps past 0
    EXPECT_EQ(notes, std::vector<int>({1, 0}));
    // Stop reports -1 before it returns, with no further Pull needed.
    b->Stop();
    EXPECT_EQ(notes, std::vector<int>({1, 0, -1}));
    f.device.ReleaseBuffer(b);
}

TEST(SoundMixer, SaturatesToSixteenBits) {
    MixFixture f;
    CZnslBuffer* a = f.Make(48000, 2, 16, 4800);
    CZnslBuffer* b = f.Make(48000, 2, 16, 4800);
    MixFixture::Fill16(a, std::vector<int16_t>(2400, 30000));
    MixFixture::Fill16(b, std::vector<int16_t>(2400, 30000));
    a->Play(true);
    b->Play(true);
    f.output.Pull(100);
    // The sum is 60000, which has to clamp at 32767 and not wrap to a negative sample.
    EXPECT_EQ(f.output.Samples()[10], 32767);
    f.device.ReleaseBuffer(a);
    f.device.ReleaseBuffer(b);
}

TEST(SoundMixer, SixChannelsFoldToStereo) {
    MixFixture f;
    // The mask 0x3F sets six speaker bits, one for each channel.
    CZnslBuffer* b = f.Make(48000, 6, 16, 6 * 2 * 480, 0, 0x3F);
    ASSERT_NE(b, nullptr);
    std::vector<int16_t> s(6 * 480);
    for (size_t i = 0; i < 480; ++i) {
        s[i * 6 + 0] = 1000;   // front left
        s[i * 6 + 1] = 0;      // front right
        s[i * 6 + 2] = 10000;  // centre: both at -3 dB
        s[i * 6 + 3] = 20000;  // LFE: dropped
        s[i * 6 + 4] = 0;      // back left
        s[i * 6 + 5] = 2000;   // back right at -3 dB
    }
    MixFixture::Fill16(b, s);
    b->Play(true);
    f.output.Pull(10);
    // Samples 8 and 9 are the two sides of frame 4. The centre adds 10000 x 0.7071 = 7071 to both,
    // and the back right adds 2000 x 0.7071 = 1414 to the right only.
    EXPECT_NEAR(f.output.Samples()[8], 1000 + 7071, 2);
    EXPECT_NEAR(f.output.Samples()[9], 7071 + 1414, 2);
    f.device.ReleaseBuffer(b);
    BufferDesc three;
    three.format = MakeWaveFormat(48000, 3, 16);  // no default speaker mask for three channels
    three.bytes = 600;
    EXPECT_EQ(f.device.CreateBuffer(three), nullptr);
    // Creation has the same lower rate limit as SetFrequency, so 99 is refused here too.
    EXPECT_EQ(f.Make(99, 1, 16, 600), nullptr);
    EXPECT_EQ(f.Make(48000, 1, 24, 600), nullptr);
}

TEST(SoundMixer, ThreeDimensionalGainAndPan) {
    MixFixture f;
    CZnslBuffer* b = f.Make(48000, 1, 16, 9600, kBufCtrl3D | kBufMute3DAtMax);
    MixFixture::Fill16(b, std::vector<int16_t>(4800, 10000));
    b->Play(true);
    // Straight ahead at 4 x the minimum distance: gain 1 / (1 + 3) = 0.25, centred.
    ASSERT_EQ(b->Set3D({0, 0, 4}, {}, 1, 10, true), kMixOk);
    f.output.Pull(10);
    EXPECT_NEAR(f.output.Samples()[2], 10000 * 0.7071, 2);  // deferred: not yet applied (at the origin)
    // Applies the position held back by the last argument of Set3D. Gain 0.25 brings 10000 to
    // 2500, and the centred split leaves about 1768 on each side.
    f.device.CommitDeferred();
    f.output.ClearSamples();
    f.output.Pull(10);
    EXPECT_NEAR(f.output.Samples()[2], 2500 * 0.7071, 2);
    EXPECT_NEAR(f.output.Samples()[3], 2500 * 0.7071, 2);
    // Right of the listener: everything to the right.
    b->Set3D({2, 0, 0}, {}, 1, 10, false);
    f.output.ClearSamples();
    // Distance 2 with a minimum of 1 gives 1 / (1 + 1) = 0.5, so the right side carries 5000. The
    // change was not deferred and needs no commit.
    f.output.Pull(10);
    EXPECT_NEAR(f.output.Samples()[2], 0, 2);
    EXPECT_NEAR(f.output.Samples()[3], 5000, 2);
    // At the maximum distance: muted.
    b->Set3D({0, 0, 10}, {}, 1, 10, false);
    f.output.ClearSamples();
    f.output.Pull(10);
    // The mute flag set at creation makes this exactly zero; the distance formula alone would
    // still leave a gain of 0.1.
    EXPECT_EQ(f.output.Samples()[2], 0);
    f.device.ReleaseBuffer(b);
}

TEST(SoundMixer, LostBufferRefusesLocksUntilRestored) {
    MixFixture f;
    CZnslBuffer* b = f.Make(48000, 1, 8, 480);
    b->Play(true);
    b->MarkLost();
    // Comparing both bits with kLost alone also proves that losing the buffer stopped it.
    EXPECT_EQ(b->Status() & (CZnslBuffer::kLost | CZnslBuffer::kPlaying), CZnslBuffer::kLost);
    uint8_t* p = nullptr;
    uint32_t n = 0;
    EXPECT_EQ(b->Lock(0, 10, &p, &n, nullptr, nullptr), kMixLost);
    EXPECT_EQ(b->Play(true), kMixLost);
    EXPECT_EQ(b->Restore(), kMixOk);
    EXPECT_EQ(b->Lock(470, 20, &p, &n, nullptr, nullptr), kMixInvalid);  // wraps without a second region
    uint8_t* p2 = nullptr;
    uint32_t n2 = 0;
    // The range 470 to 490 passes the end at 480: 10 bytes lie before it and 10 continue from
    // offset 0.
    EXPECT_EQ(b->Lock(470, 20, &p, &n, &p2, &n2), kMixOk);
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(n2, 10u);
    f.device.ReleaseBuffer(b);
}
