#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SoundTestSupport.h"
#include "sound/znsl/Numeric.h"
#include "sound/znsl/StrFile.h"
#include "sound/znsl/StreamVoice.h"
#include "tools/sound/SoundWriters.h"

using namespace znsl;
using soundtest::CaptureSystem;

namespace {

// A loader of mono 16-bit frames whose samples count up (frame & 0x7FFF).
class CountingLoader final : public CZnslStrLoader {
public:
    CountingLoader(uint32_t length, uint32_t loopStart, bool loop) : length_(length), loopStart_(loopStart), loop_(loop) {}
    int Open(CZnslStrFile*, uint64_t) override { return 0; }
    void Close() override {}
    int Read(void* buffer, uint32_t* bytes) override {
        const uint32_t frames = std::min(*bytes / 2, length_ - pos_);
        auto* out = static_cast<int16_t*>(buffer);
        for (uint32_t i = 0; i < frames; ++i) out[i] = static_cast<int16_t>((pos_ + i) & 0x7FFF);
        pos_ += frames;
        *bytes = frames * 2;
        return 0;
    }
    int Seek(uint32_t sample) override {
        pos_ = sample;
        return 0;
    }
    WaveFormat GetFormat() const override { return MakeWaveFormat(48000, 1, 16); }
    uint32_t GetLengthBytes() const override { return length_ * 2; }
    uint32_t GetLoopLengthBytes() const override { return loop_ ? (length_ - loopStart_) * 2 : 0; }
    uint32_t GetBlockAlign() const override { return 2; }
    uint32_t GetLength() const override { return length_; }
    uint32_t GetLoopStart() const override { return loop_ ? loopStart_ : 0; }
    StrLoaderInfo GetInfo() const override { return {}; }
    bool IsOpen() const override { return true; }
    bool HasLoop() const override { return loop_; }

private:
    uint32_t length_, loopStart_;
    bool loop_;
    uint32_t pos_ = 0;
};

struct BufferFixture {
    BufferFixture(uint32_t length, uint32_t loopStart, bool loop, int32_t loops)
        : loader(length, loopStart, loop), ring(0x40000) {
        EXPECT_EQ(device.Open(&output), 0);
        spooler.Init(ring.data(), static_cast<uint32_t>(ring.size()));
        spooler.Start(&loader, 0, loader.GetLoopStart());
        buffer.notify = &Notify;
        buffer.notifyUser = this;
        result = buffer.Start(&device, &spooler, loader.GetFormat(), loader.GetLengthBytes(), loopStart * 2, loop, loops,
                              0, 8, true);
    }
    ~BufferFixture() {
        buffer.Stop();
        device.Close();
    }
    // A write pass with both cursors at `play` (the mixer buffer holds the same place).
    void PassAt(uint32_t play) {
        spooler.Pass();
        buffer.MixerBuffer()->SetCurrentPosition(play);
        buffer.WritePass(play, play);
    }
    static void Notify(void* user, int code, int value) {
        static_cast<BufferFixture*>(user)->codes.push_back(code * 10 + value);
    }
    platform::CaptureAudioOutput output;
    CZnslDevice device;
    CountingLoader loader;
    std::vector<uint8_t> ring;
    CZnslSpooler spooler;
    CZnslStreamBuffer buffer;
    std::vector<int> codes;
    int result = -99;
};

// 48 kHz mono: 9600 frames per 200 ms, rounded down to 9472 -> blocks of 18944 bytes.
constexpr uint32_t kBlock = 18944;
constexpr uint32_t kSize = 8 * kBlock;

}  // namespace

TEST(SoundStreamBuffer, StartCountsAndFirstPass) {
    BufferFixture f(480000, 0, false, 0);
    ASSERT_EQ(f.result, 0);
    EXPECT_EQ(f.buffer.BlockSize(), kBlock);
    EXPECT_EQ(f.buffer.BufferSize(), kSize);
    EXPECT_EQ(f.buffer.writtenAhead, kSize);
    EXPECT_EQ(f.buffer.readPos, kSize);
    f.PassAt(0);  // the cursor is inside the block at the write position: nothing
    EXPECT_EQ(f.buffer.writePos, 0u);
    f.PassAt(kBlock);
    EXPECT_EQ(f.buffer.playedDataPos, kBlock);
    EXPECT_EQ(f.buffer.writePos, kBlock);
    EXPECT_EQ(f.buffer.writtenAhead, kSize);
    EXPECT_EQ(f.buffer.readPos, kSize + kBlock);
    // Block 0 now holds the data that follows the first buffer-full.
    uint8_t* p = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(f.buffer.MixerBuffer()->Lock(0, 4, &p, &n, nullptr, nullptr), 0);
    int16_t first;
    std::memcpy(&first, p, 2);
    EXPECT_EQ(first, static_cast<int16_t>((kSize / 2) & 0x7FFF));
}

TEST(SoundStreamBuffer, UnmovedCursorCountsAFullLap) {
    BufferFixture f(4800000, 0, false, 0);
    ASSERT_EQ(f.result, 0);
    f.buffer.writePos = 2 * kBlock;
    f.buffer.prevPlay = 4 * kBlock;
    f.PassAt(4 * kBlock);
    // Pass 1: a full lap (capped at the bytes written ahead), block at 2 written;
    // pass 2: the same cursor again counts the one block written; block at 3 written; then the cursor's block.
    EXPECT_EQ(f.buffer.playedDataPos, kSize + kBlock);
    EXPECT_EQ(f.buffer.writtenAhead, kBlock);
    EXPECT_EQ(f.buffer.writePos, 4 * kBlock);
    EXPECT_EQ(f.buffer.readPos, kSize + 2 * kBlock);
}

TEST(SoundStreamBuffer, LoopWrapAndLoopCount) {
    // 100000 frames (200000 bytes) looping from frame 20000 twice more.
    BufferFixture f(100000, 20000, true, 2);
    ASSERT_EQ(f.result, 0);
    EXPECT_EQ(f.buffer.readPos, kSize);
    EXPECT_EQ(f.buffer.LoopsLeft(), 2);
    uint32_t cursor = 0;
    int wraps = 0, loops = 0;
    for (int i = 0; i < 40 && !f.buffer.endMarked; ++i) {
        cursor = (cursor + kBlock) % kSize;
        f.codes.clear();
        f.PassAt(cursor);
        for (int c : f.codes) {
            wraps += c == 20;
            loops += c == 40;
        }
    }
    EXPECT_EQ(loops, 2);   // two further passes taken by the writes
    EXPECT_EQ(wraps, 2);   // the played position wrapped twice
    EXPECT_TRUE(f.buffer.endMarked);
    EXPECT_EQ(f.buffer.State(), CZnslStreamBuffer::kStopped);
    EXPECT_EQ(f.buffer.playedDataPos, 200000u);
}

// Ten blocks of data end exactly on a block's end. Loop count 1 is one further pass: the
// data plays once and then again from the loop start, block by block; with the loop start
// at block 3 the second pass (seven blocks) is shorter than the buffer (eight), so it is
// written to its end before the first pass has played out.
TEST(SoundStreamBuffer, DataEndingOnABlockEndStillTakesItsFurtherPass) {
    constexpr uint32_t kBlockFrames = kBlock / 2;
    constexpr uint32_t kFrames = 10 * kBlockFrames;
    for (uint32_t loopBlock : {0u, 3u}) {
        SCOPED_TRACE(loopBlock);
        const uint32_t loopStart = loopBlock * kBlockFrames;
        BufferFixture f(kFrames, loopStart, true, 1);
        ASSERT_EQ(f.result, 0);
        EXPECT_EQ(f.buffer.LoopsLeft(), 1);
        // The first sample of the block each pass writes (the loader counts frames up).
        std::vector<int> firsts;
        uint32_t cursor = 0;
        int wraps = 0, loops = 0;
        for (int i = 0; i < 40 && !f.buffer.endMarked; ++i) {
            cursor = (cursor + kBlock) % kSize;
            f.codes.clear();
            const uint32_t at = f.buffer.writePos;
            f.PassAt(cursor);
            for (int c : f.codes) {
                wraps += c == 20;
                loops += c == 40;
            }
            if (f.buffer.endMarked || f.buffer.writePos == at) continue;
            uint8_t* p = nullptr;
            uint32_t n = 0;
            ASSERT_EQ(f.buffer.MixerBuffer()->Lock(at, 2, &p, &n, nullptr, nullptr), 0);
            int16_t first;
            std::memcpy(&first, p, 2);
            firsts.push_back(first);
        }
        std::vector<int> want;
        for (uint32_t b = 8; b < 10; ++b) want.push_back(static_cast<int>((b * kBlockFrames) & 0x7FFF));
        for (uint32_t b = loopBlock; b < 10; ++b) want.push_back(static_cast<int>((b * kBlockFrames) & 0x7FFF));
        ASSERT_GE(firsts.size(), want.size());
        EXPECT_EQ(std::vector<int>(firsts.begin(), firsts.begin() + static_cast<std::ptrdiff_t>(want.size())), want);
        for (size_t k = want.size(); k < firsts.size(); ++k) EXPECT_EQ(firsts[k], 0) << "after the end: silence";
        EXPECT_EQ(loops, 1);
        EXPECT_EQ(wraps, 1);
        EXPECT_TRUE(f.buffer.endMarked);
        EXPECT_EQ(f.buffer.PlayedFrames(), kFrames + (kFrames - loopStart));
        EXPECT_EQ(f.buffer.playedDataPos, 2 * kFrames);
    }
}

TEST(SoundStreamBuffer, ShortDataWithoutLoopEndsAfterOnePlay) {
    BufferFixture f(30000, 0, false, -1);
    ASSERT_EQ(f.result, 0);
    EXPECT_TRUE(f.buffer.ending);
    EXPECT_EQ(f.buffer.writtenAhead, 60000u);
    EXPECT_EQ(f.buffer.readPos, 60000u);
    f.PassAt(3 * kBlock);  // 56832 bytes played: not yet the end
    EXPECT_FALSE(f.buffer.endMarked);
    f.PassAt(4 * kBlock);
    EXPECT_TRUE(f.buffer.endMarked);
    EXPECT_EQ(f.buffer.playedDataPos, 60000u);
    EXPECT_EQ(f.buffer.PositionInData(), 30000u);
}

TEST(SoundStreamBuffer, PositionQueryDoesNotCountAnUnmovedCursor) {
    BufferFixture f(480000, 0, false, 0);
    ASSERT_EQ(f.result, 0);
    f.buffer.MixerBuffer()->SetCurrentPosition(0);
    EXPECT_EQ(f.buffer.PositionInData(), 0u);  // at the previous cursor: 0, not a lap
    f.buffer.MixerBuffer()->SetCurrentPosition(1000);
    EXPECT_EQ(f.buffer.PositionInData(), 500u);
}

TEST(SoundStreamBuffer, BlockLargerThanTheRingIsRefused) {
    platform::CaptureAudioOutput output;
    CZnslDevice device;
    ASSERT_EQ(device.Open(&output), 0);
    CountingLoader loader(100000, 0, false);
    std::vector<uint8_t> ring(0x1000);
    CZnslSpooler spooler;
    spooler.Init(ring.data(), static_cast<uint32_t>(ring.size()));
    spooler.Start(&loader, 0, 0);
    CZnslStreamBuffer buffer;
    EXPECT_EQ(buffer.Start(&device, &spooler, loader.GetFormat(), 200000, 0, false, 0, 0, 8, true), kZnslBadArgument);
    device.Close();
}

namespace {

struct StreamData {
    std::vector<uint8_t> ogg;
    soundtools::Pcm pcm;
};

const StreamData& LoopingStream() {
    static const StreamData d = [] {
        StreamData s;
        s.ogg = soundtools::EncodeVorbis(soundtools::MakeChord(48000, 2, 48000, {300, 450}, 0.6), 0.2f, 12000);
        soundtools::DecodeVorbis(s.ogg, &s.pcm);
        return s;
    }();
    return d;
}

const StreamData& OnceStream() {
    static const StreamData d = [] {
        StreamData s;
        s.ogg = soundtools::EncodeVorbis(soundtools::MakeTone(48000, 1, 24000, 500, 0.5), 0.2f, -1);
        soundtools::DecodeVorbis(s.ogg, &s.pcm);
        return s;
    }();
    return d;
}

}  // namespace

TEST(SoundStreamPlayer, LoopingStreamEqualsItsDecodedPcmAtTheCentrePanGain) {
    CZnslStrFile file;  // outlives the players that reference it
    CaptureSystem s;
    CZnslStreamPlayer* player = s.MakeStreamPlayer();
    file.OpenMemory(LoopingStream().ogg.data(), LoopingStream().ogg.size());
    ZnslPlayParams play;
    play.loopCount = -1;
    ASSERT_EQ(ZnslPlayStream(player, &file, 7, &play), 0);
    EXPECT_EQ(ZnslGetStreamStatus(player), 3u);
    s.Run(2500);
    EXPECT_EQ(ZnslGetStreamStatus(player) & kStreamPlaying, kStreamPlaying);
    const auto& out = s.output.Samples();
    const auto& ref = LoopingStream().pcm.samples;
    const double gain = VolumeToGain(PanToMixer(0.0).attenuation);
    int bad = 0;
    for (size_t frame = 0; frame < 110000; ++frame) {
        const size_t src = frame < 48000 ? frame : 12000 + (frame - 48000) % 36000;
        for (int c = 0; c < 2; ++c) {
            const double want = ref[src * 2 + c] * gain;
            if (std::abs(out[frame * 2 + c] - want) > 1.0 && ++bad < 5)
                ADD_FAILURE() << "frame " << frame << " channel " << c << ": " << out[frame * 2 + c] << " vs " << want;
        }
    }
    EXPECT_EQ(bad, 0);
    ZnslStreamInfo info;
    ASSERT_EQ(ZnslGetStreamInfo(player, &info), 0);
    EXPECT_EQ(info.loopsLeft, -1);
    EXPECT_EQ(info.loader.loopStart, 12000u);
    EXPECT_GE(info.positionSamples, 12000u);
    EXPECT_EQ(file.RefCount(), 1);  // the loader's reference
}

// The player volume, the stream volume and the pitch: out-of-range values and
// fades are refused, a change made before the play is what the play runs at,
// and a change during the play reaches the voice.
TEST(SoundStreamPlayer, FadingSettingsCheckTheirRangeAndReachTheVoice) {
    struct Case {
        const char* name;
        int (*set)(CZnslStreamPlayer*, float, uint32_t);
        float ZnslStreamInfo::*field;
        float before, during, outOfRange;
    };
    const Case cases[] = {
        {"player volume", ZnslSetStreamPlayerVolume, &ZnslStreamInfo::playerVolume, 0.25f, 0.75f, -0.1f},
        {"stream volume", ZnslSetStreamVolume, &ZnslStreamInfo::streamVolume, 0.5f, 0.125f, 1.1f},
        {"pitch", ZnslSetStreamPitch, &ZnslStreamInfo::pitch, -1.0f, 0.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZnslStrFile file;  // outlives the player that references it
        CaptureSystem s;
        CZnslStreamPlayer* player = s.MakeStreamPlayer();
        file.OpenMemory(LoopingStream().ogg.data(), LoopingStream().ogg.size());
        EXPECT_EQ(c.set(nullptr, c.before, 0), kZnslBadArgument);
        EXPECT_EQ(c.set(player, c.outOfRange, 0), kZnslBadArgument);
        EXPECT_EQ(c.set(player, c.before, 30001), kZnslBadArgument);
        ASSERT_EQ(c.set(player, c.before, 0), kZnslOk);
        ZnslPlayParams play;
        play.loopCount = -1;
        ASSERT_EQ(ZnslPlayStream(player, &file, 0, &play), kZnslOk);
        s.Run(100);
        ZnslStreamInfo info;
        ASSERT_EQ(ZnslGetStreamInfo(player, &info), kZnslOk);
        EXPECT_FLOAT_EQ(info.*c.field, c.before);
        ASSERT_EQ(c.set(player, c.during, 50), kZnslOk);
        s.Run(200);
        ASSERT_EQ(ZnslGetStreamInfo(player, &info), kZnslOk);
        EXPECT_FLOAT_EQ(info.*c.field, c.during);
    }
}

TEST(SoundStreamPlayer, NoLoopPointWithEndlessCountPlaysOnce) {
    CZnslStrFile file;  // outlives the players that reference it
    CaptureSystem s;
    CZnslStreamPlayer* player = s.MakeStreamPlayer();
    file.OpenMemory(OnceStream().ogg.data(), OnceStream().ogg.size());
    ZnslPlayParams play;
    play.loopCount = -1;
    ASSERT_EQ(ZnslPlayStream(player, &file, 0, &play), 0);
    s.Run(1500);
    EXPECT_EQ(ZnslGetStreamStatus(player) & (kStreamPlaying | kStreamFailed), 0u);
    EXPECT_GT(soundtest::Peak(s.output.Samples(), 0, 24000), 5000);
    EXPECT_EQ(soundtest::Peak(s.output.Samples(), 24100, 72000), 0);
    EXPECT_EQ(file.RefCount(), 0);
}

namespace {
void Changed(void* user, uint32_t bits) { static_cast<std::vector<uint32_t>*>(user)->push_back(bits); }
}  // namespace

TEST(SoundStreamPlayer, StopsPauseAndLimits) {
    CZnslStrFile file;  // outlives the players that reference it
    CaptureSystem s;
    CZnslStreamPlayer* player = s.MakeStreamPlayer();
    std::vector<uint32_t> changes;
    ZnslSetStreamPlayerNotify(player, &Changed, &changes, 0xFF);
    file.OpenMemory(LoopingStream().ogg.data(), LoopingStream().ogg.size());
    ZnslPlayParams play;
    play.loopCount = -1;
    EXPECT_EQ(ZnslStopStream(player, 30001, 1), kZnslBadArgument);
    EXPECT_EQ(ZnslPauseStream(player, 30001), kZnslBadArgument);
    ZnslPlayParams bad = play;
    bad.pitch = 1.5f;
    EXPECT_EQ(ZnslPlayStream(player, &file, 0, &bad), kZnslBadArgument);
    bad = play;
    bad.fadeInMs = 30001;
    EXPECT_EQ(ZnslPlayStream(player, &file, 0, &bad), kZnslBadArgument);
    EXPECT_EQ(ZnslPlayStream(player, nullptr, 0, &play), kZnslBadArgument);
    EXPECT_EQ(ZnslSetStreamVolume(player, 1.1f, 0), kZnslBadArgument);
    ASSERT_EQ(ZnslPlayStream(player, &file, 0, &play), 0);
    s.Run(100);
    ASSERT_EQ(changes, std::vector<uint32_t>({kVoiceStarted}));
    // Pause over 100 ms, then silence.
    ASSERT_EQ(ZnslPauseStream(player, 100), 0);
    s.Run(200);
    EXPECT_NE(ZnslGetStreamStatus(player) & kStreamPaused, 0u);
    s.output.ClearSamples();
    s.Run(50);
    EXPECT_EQ(soundtest::Peak(s.output.Samples(), 0, 2400), 0);
    ASSERT_EQ(ZnslResumeStream(player, 0), 0);
    s.Run(50);
    EXPECT_NE(ZnslGetStreamStatus(player) & kStreamPlaying, 0u);
    EXPECT_GT(soundtest::Peak(s.output.Samples(), 2400, 4800), 1000);
    // A stop with fade 0 reports the end at once.
    changes.clear();
    ASSERT_EQ(ZnslStopStream(player, 0, 1), 0);
    s.Step(10);
    EXPECT_EQ(changes, std::vector<uint32_t>({kVoiceEnded}));
    EXPECT_EQ(ZnslGetStreamStatus(player) & kStreamPlaying, 0u);
    EXPECT_EQ(file.RefCount(), 0);
}

// A buffer the device takes away stops and sends no block notification; the voice finds
// the loss on its next look at the buffer, restores it and plays on.
TEST(SoundStreamPlayer, ALostBufferIsRestoredAndPlaysOn) {
    CZnslStrFile file;  // outlives the players that reference it
    CaptureSystem s;
    CZnslStreamPlayer* player = s.MakeStreamPlayer();
    file.OpenMemory(LoopingStream().ogg.data(), LoopingStream().ogg.size());
    ZnslPlayParams play;
    play.loopCount = -1;
    ASSERT_EQ(ZnslPlayStream(player, &file, 0, &play), 0);
    s.Run(500);
    ASSERT_GT(soundtest::Peak(s.output.Samples(), 12000, 24000), 1000);
    s.system->device.LoseAllBuffers();
    s.output.ClearSamples();
    s.Run(3000);
    EXPECT_NE(ZnslGetStreamStatus(player) & kStreamPlaying, 0u);
    // Sound again within a buffer's length (eight 200 ms blocks) of the loss, and still in the last second.
    EXPECT_GT(soundtest::Peak(s.output.Samples(), 96000, 120000), 1000);
    EXPECT_GT(soundtest::Peak(s.output.Samples(), 120000, 144000), 1000);
    ASSERT_EQ(ZnslStopStream(player, 0, 1), 0);
    s.Step(10);
}

// Pool streams have no placement: the placed call is refused and plays nothing.
TEST(SoundStreamPool, PlacedStreamsAreRefusedAsUnsupported) {
    CZnslStrFile file;  // outlives the players that reference it
    CaptureSystem s;
    CZnslStreamPool* pool = s.MakePool(2);
    file.OpenMemory(LoopingStream().ogg.data(), LoopingStream().ogg.size());
    file.AddRef();
    ZnslPlay3DParams play;
    play.play.loopCount = -1;
    play.position[0] = 10.0f;
    uint32_t h = 0;
    EXPECT_EQ(ZnslPlayPoolStream3D(nullptr, 0, &file, 0, &play, &h), kZnslBadArgument);
    EXPECT_EQ(ZnslPlayPoolStream3D(pool, 0, &file, 0, nullptr, &h), kZnslBadArgument);
    EXPECT_EQ(ZnslPlayPoolStream3D(pool, 0, &file, 0, &play, &h), kZnslUnsupported);
    EXPECT_EQ(h, 0u);
    s.Run(200);
    EXPECT_EQ(soundtest::Peak(s.output.Samples(), 0, 9600), 0);
    EXPECT_EQ(file.RefCount(), 1) << "no reference taken";
    // No voice was taken: the next unplaced stream gets the first one.
    ASSERT_EQ(ZnslPlayPoolStream(pool, 0, &file, 0, &play.play, &h), kZnslOk);
    EXPECT_EQ(h & 0xFF, 0u);
    ASSERT_EQ(ZnslStopPoolStreams(pool, 0, 0), kZnslOk);
    s.Run(30);
    file.Release();
    EXPECT_EQ(file.RefCount(), 0);
}

TEST(SoundStreamPlayer, DamagedStreamFailsQuietlyWithADiagnostic) {
    CZnslStrFile file;
    CaptureSystem s;
    CZnslStreamPlayer* player = s.MakeStreamPlayer();
    std::vector<uint8_t> bytes = LoopingStream().ogg;
    bytes[0] = 'Z';
    file.OpenMemory(bytes.data(), bytes.size());
    ZnslPlayParams play;
    soundtest::DrainDiagnostics();
    ASSERT_EQ(ZnslPlayStream(player, &file, 0, &play), 0);
    s.Run(100);
    EXPECT_NE(ZnslGetStreamStatus(player) & kStreamFailed, 0u);
    const auto d = soundtest::TakeDiagnostics();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NE(d[0].find("neither OggS nor QSWF"), std::string::npos) << d[0];
    EXPECT_EQ(soundtest::Peak(s.output.Samples(), 0, 4800), 0);
    EXPECT_EQ(file.RefCount(), 0);
}

TEST(SoundStreamPool, ReusesTheOldestBusyVoiceAndChecksHandles) {
    CZnslStrFile file;  // outlives the players that reference it
    CaptureSystem s;
    CZnslStreamPool* pool = s.MakePool(2);
    file.OpenMemory(LoopingStream().ogg.data(), LoopingStream().ogg.size());
    ZnslPlayParams play;
    play.loopCount = -1;
    uint32_t h[3] = {};
    EXPECT_EQ(ZnslPlayPoolStream(pool, 0, &file, 0, &play, &h[0]), kZnslBadArgument);  // not referenced
    file.AddRef();
    ASSERT_EQ(ZnslPlayPoolStream(pool, 0, &file, 0, &play, &h[0]), 0);
    ASSERT_EQ(ZnslPlayPoolStream(pool, 0, &file, 0, &play, &h[1]), 0);
    EXPECT_EQ(h[0] & 0xFF, 0u);
    EXPECT_EQ(h[1] & 0xFF, 1u);
    s.Run(50);
    ASSERT_EQ(ZnslPlayPoolStream(pool, 0, &file, 0, &play, &h[2]), 0);
    EXPECT_EQ(h[2] & 0xFF, 0u);  // the oldest busy voice
    ZnslStreamInfo info;
    float level = 1;
    EXPECT_EQ(ZnslGetPoolStreamStatus(pool, h[0], &info, &level), kZnslBadArgument);  // stale
    EXPECT_EQ(level, 0.0f);
    EXPECT_EQ(ZnslStopPoolStream(pool, h[0], 0), kZnslBadArgument);
    EXPECT_EQ(ZnslPlayPoolStream(pool, 0x4, &file, 0, &play, &h[0]), kZnslBadArgument);  // no voice in the mask
    s.Run(300);
    ASSERT_EQ(ZnslGetPoolStreamStatus(pool, h[2], &info, &level), 0);
    EXPECT_NE(info.status & kStreamPlaying, 0u);
    EXPECT_GT(level, 0.01f);
    ASSERT_EQ(ZnslStopPoolStreams(pool, 0, 0), 0);
    s.Run(30);
    ASSERT_EQ(ZnslGetPoolStreamStatus(pool, h[1], &info, nullptr), 0);
    EXPECT_EQ(info.status & kStreamPlaying, 0u);
    file.Release();
    EXPECT_EQ(file.RefCount(), 0);
}
