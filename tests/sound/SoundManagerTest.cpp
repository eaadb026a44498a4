// The game's sound manager over the real library on the capture output, with
// manual stepping and a virtual clock; banks, voices and a tune are written
// into a temporary program folder by the sound writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/InputStream.h"
#include "engine/System.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "frame/Game.h"
#include "sound/game/GameSound.h"
#include "sound/game/SoundManager.h"
#include "sound/game/SoundManagerService.h"
#include "sound/game/SoundTable.h"
#include "sound/zngl/MusicPlayer.h"
#include "sound/zngl/SoundDevice.h"
#include "SoundTestSupport.h"
#include "sound/znsl/SystemImpl.h"
#include "tools/sound/SoundWriters.h"

namespace fs = std::filesystem;

namespace {

// Maps a game path with backslashes to a host path under root and makes its parent folders, so a
// writer can open the file straight away. For example "SND\BGM\Common\BGM01.qsw" becomes
// root/SND/BGM/Common/BGM01.qsw. The path comes by value, so changing it in place leaves the
// caller's string alone.
std::string Native(const fs::path& root, std::string gamePath) {
    for (char& c : gamePath)
        if (c == '\\') c = '/';
    const fs::path p = root / gamePath;
    // Does nothing when the folder is already there, which lets SetUp and the tests write many
    // files into one folder.
    fs::create_directories(p.parent_path());
    return p.string();
}

// Banks with one short tone per entry (every entry shares the first one's data).
soundtools::BankBlocks MakeBank(int entries, bool threeD) {
    soundtools::BankDesc desc;
    // 2205 samples at 22050 Hz are 100 ms. The frame limits of
    // EffectOnTheNullOutputEndsInVirtualTime are derived from this length, so the two must change
    // together.
    const auto pcm = soundtools::MakeTone(22050, 1, 2205, 660.0, 0.5);
    for (int i = 0; i < entries; ++i) {
        soundtools::SoundSpec s;
        soundtools::ElementSpec e = soundtools::MakePcmElement(pcm, 16);
        // Entry 0 keeps the tone; every later entry drops its own copy and names entry 0 as the
        // owner of its data, so even an 86-entry bank holds the tone once.
        if (i > 0) {
            e.data.clear();
            e.shareDataOf = 0;
        }
        s.elements.push_back(e);
        s.flags = threeD ? 0 : 0;
        s.minDistance = 1;
        s.maxDistance = 100;
        desc.sounds.push_back(s);
    }
    return soundtools::BuildBank(desc);
}

// Each test gets its own program folder, engine and output, and TearDown removes them. Tests
// create the manager themselves, through Make or InitSoundManager, so they can change files
// beforehand or choose another output.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The virtual clock is in place before the engine and the manager start, so both live
        // wholly in virtual time. The threaded fixture has set threaded_ in its constructor by now
        // and keeps the real clock.
        if (!threaded_) clock_ = std::make_unique<platform::VirtualClockScope>(1000);
        soundtest::DrainDiagnostics();
        // The process id and the test name keep test processes that run side by side out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("vx_sndmgr_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_);
        // Each count must exceed the largest entry the sound table names for that bank: id 17
        // plays entry 24 of bank 0, which needs 25 entries, and id 203 plays entry 83 of bank 6,
        // which needs 84.
        static constexpr int kEntries[7] = {25, 26, 76, 9, 86, 6, 84};
        for (int b = 0; b < 7; ++b) {
            const auto bank = MakeBank(kEntries[b], b == 6);
            const std::string base = soundgame::BankBasePath(b);
            soundtools::WriteFileBytes(Native(root_, base + ".whd"), soundtools::WrapBankFile(bank.header, true));
            soundtools::WriteFileBytes(Native(root_, base + ".wbd"), soundtools::WrapBankFile(bank.data, false));
        }
        // 11025 samples at 22050 Hz are 500 ms. The set is encoded once and WriteVoice stores the
        // same bytes for each id, so every voice line in these tests has this length, and several
        // frame counts below rest on it.
        voice_ = soundtools::BuildStreamset(
            {soundtools::EncodeVorbis(soundtools::MakeTone(22050, 1, 11025, 440.0, 0.5), 0.1f, -1)});
        for (int id : {1532, 1533, 1534, 956, 957}) WriteVoice(id);
        const auto music = soundtools::EncodeVorbis(soundtools::MakeChord(44100, 2, 44100, {262, 330}, 0.4), 0.1f, 0);
        soundtools::WriteFileBytes(Native(root_, soundgame::TuneFile(2)), soundtools::WrapQswf(music, 0, false));
        soundtools::WriteFileBytes(Native(root_, soundgame::TuneFile(3)), soundtools::WrapQswf(music, 0, false));
        {
            // Tune 14 has two one-second sections, each with a transition to the other. The tones
            // lie two octaves apart, so counting zero crossings tells which section is being
            // heard.
            soundtools::AtslSectionSpec a, b;
            a.id = 0;
            b.id = 1;
            a.rate = b.rate = 48000;
            a.loopLength = b.loopLength = 48000;
            a.audio = soundtools::EncodeVorbis(soundtools::MakeTone(48000, 2, 48000, 220, 0.4), 0.1f, 0);
            b.audio = soundtools::EncodeVorbis(soundtools::MakeTone(48000, 2, 48000, 880, 0.4), 0.1f, 0);
            a.transitions.push_back({1, {{0x100, 0, 100000, 0, 200, 0}}});
            b.transitions.push_back({0, {{0x100, 0, 100000, 0, 200, 0}}});
            soundtools::WriteFileBytes(Native(root_, soundgame::TuneFile(14)), soundtools::BuildAtsl({a, b}, 300));
        }
        // The engine takes the temporary folder as its program root, so the game paths used by the
        // manager lead to the files written above.
        zngl::EngineConfig config;
        config.programRoot = root_.string();
        ASSERT_TRUE(zngl::StartEngine(config));
        GetGame().SetSoundOn(true);
    }
    // The manager goes first, while the engine and output_ still exist, and the folder goes last,
    // when nothing should hold its files open. Some tests have destroyed their manager already, so
    // DestroySoundManager must accept a second call.
    void TearDown() override {
        DestroySoundManager();
        zngl::StopEngine();
        SetSoundService(nullptr);
        soundtest::DrainDiagnostics();
        fs::remove_all(root_);
    }
    void WriteVoice(int id) { soundtools::WriteFileBytes(Native(root_, soundgame::VoiceFilePath(id)), voice_); }

    // Creates the manager on the capture output with manual stepping, so audio advances when Frame
    // pulls it. The manager gets a raw pointer to output_, which as a fixture member outlives it.
    // Passing false leaves the window null, and then InitSoundManager returns null.
    CSoundManager* Make(bool window = true) {
        SoundManagerConfig config;
        config.window = window ? &windowStandIn_ : nullptr;
        config.output = &output_;
        config.manualStep = true;
        return InitSoundManager(config);
    }
    // One frame: the manager's update, then `ms` of audio.
    void Frame(uint32_t ms = 16) {
        // The update runs before the pull, so a request made just before Frame can already be
        // heard in that frame's audio. The clock moves last and by the same ms, which keeps audio
        // time and virtual time in step.
        UpdateSound();
        // The product is formed before the division; dividing ms by 1000 first would give 0 for a
        // 16 ms frame.
        output_.Pull(platform::kAudioRate * ms / 1000);
        platform::AdvanceVirtualClock(ms);
    }
    // fromFrame is an earlier result of Frames(), so a test measures just the audio pulled after
    // that moment and not louder sound from before it.
    int PeakSince(size_t fromFrame) const {
        return soundtest::Peak(output_.Samples(), fromFrame, output_.Samples().size() / 2);
    }
    // The capture holds two interleaved samples per frame, left and right, hence the division by
    // two.
    size_t Frames() const { return output_.Samples().size() / 2; }

    // Read once at the start of SetUp, so a derived fixture has to set it in its constructor; a
    // change in the test body comes too late.
    bool threaded_ = false;
    // Members are destroyed after TearDown, so the manager and the engine still shut down under
    // the virtual clock.
    std::unique_ptr<platform::VirtualClockScope> clock_;
    fs::path root_;
    std::vector<uint8_t> voice_;
    platform::CaptureAudioOutput output_;
    // Just its address is used: the manager needs a window pointer that is not null, and no real
    // window exists here.
    int windowStandIn_ = 0;
};

TEST_F(SoundManagerTest, EffectRingAndBanksLoadedAndHeard) {
    CSoundManager* m = Make();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->AreEffectsReady());
    ASSERT_TRUE(m->IsMusicReady());
    for (int b = 0; b < 7; ++b) EXPECT_TRUE(m->IsBankLoaded(b)) << b;
    const size_t from = Frames();
    std::vector<int> channels;
    for (int i = 0; i < 7; ++i) channels.push_back(m->PlaySound(i));
    // Effects take channels 0 to 5 in turn, so the seventh start wraps round to channel 0 even
    // though that channel was used 0 ms ago.
    EXPECT_EQ(channels, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_GT(PeakSince(from), 1000);
    // Sound ids end at 3308, so 3309 is the first one past the table and is refused with -1.
    EXPECT_EQ(m->PlaySound(3309), -1);
}

// On the null output under the virtual clock the manager's update renders the
// virtual time gone by: a 100 ms effect plays for its length of virtual frames
// and is over soon after, however little real time the frames take.
TEST_F(SoundManagerTest, EffectOnTheNullOutputEndsInVirtualTime) {
    std::unique_ptr<platform::IAudioOutput> output = platform::MakeNullAudioOutput();
    SoundManagerConfig config;
    config.window = &windowStandIn_;
    config.output = output.get();
    config.manualStep = true;
    CSoundManager* m = InitSoundManager(config);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->AreEffectsReady());
    const int channel = m->PlaySound(3);
    ASSERT_GE(channel, 0);
    // Stays -1 if the effect never plays, which then fails the lower bound below.
    int lastPlayingFrame = -1;
    for (int frame = 0; frame < 30; ++frame) {
        UpdateSound();
        // Sampled after the update and before the clock moves, so frame n looks at the sound n *
        // 16 ms after the first update.
        if (m->IsChannelPlaying(static_cast<uint32_t>(channel))) lastPlayingFrame = frame;
        platform::AdvanceVirtualClock(16);
    }
    // 100 ms of sound: it plays through frame 5 (80 ms in) and is over by frame 10.
    EXPECT_GE(lastPlayingFrame, 5);
    // Frame 6 is 96 ms in and frame 7 is 112 ms in, past the 100 ms of the tone. The limit of 10
    // leaves a few frames for buffering.
    EXPECT_LE(lastPlayingFrame, 10);
    // The output is a local of this test and TearDown runs after it is gone, so the manager must
    // be destroyed here while its output pointer is still valid.
    DestroySoundManager();
}

// A manager asked for its own threads still runs the library's and the music's
// passes in its update while the clock is virtual, as the headless program
// does: a 500 ms voice on the null output plays for its length of virtual
// frames and is over soon after, and a tune starts and is heard (its file is
// the current one) within the first frames, however little real time they take.
TEST_F(SoundManagerTest, VoiceAndTuneOnTheNullOutputFollowTheVirtualClock) {
    std::unique_ptr<platform::IAudioOutput> output = platform::MakeNullAudioOutput();
    SoundManagerConfig config;
    config.window = &windowStandIn_;
    config.output = output.get();
    config.manualStep = false;
    CSoundManager* m = InitSoundManager(config);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->AreEffectsReady());
    ASSERT_TRUE(m->IsMusicReady());
    // Voices do not use the effect ring: the first one lands on channel 10.
    ASSERT_EQ(m->PlaySound(1532), 10);
    // PlayBgm returns the tune requested before this one, not a success code, so -1 here means
    // that there was none.
    EXPECT_EQ(m->PlayBgm(2), -1);
    int lastPlayingFrame = -1;
    int tuneFrame = -1;
    for (int frame = 0; frame < 80; ++frame) {
        UpdateSound();
        if (m->IsVoicePlaying()) lastPlayingFrame = frame;
        // Records the first frame with music and then stops looking; later frames cannot overwrite
        // it.
        if (tuneFrame < 0 && m->IsBgmPlaying()) tuneFrame = frame;
        platform::AdvanceVirtualClock(16);
    }
    // 500 ms of voice: it plays through frame 28 (448 ms in) and is over by frame 40.
    EXPECT_GE(lastPlayingFrame, 28);
    // Frame 31 is 496 ms in and frame 32 is 512 ms in, so the 500 ms voice ends about there; the
    // rest up to 40 is margin.
    EXPECT_LE(lastPlayingFrame, 40);
    // Needed beside the upper bound, because a tune that never started leaves -1, and that would
    // pass the check for at most 3.
    EXPECT_GE(tuneFrame, 0);
    EXPECT_LE(tuneFrame, 3);
    EXPECT_EQ(m->CurrentBgmFile(), soundgame::TuneFile(2));
    // Must come before the local output goes out of scope, as in the test above.
    DestroySoundManager();
}

TEST_F(SoundManagerTest, VoicePairsAndReportLines) {
    CSoundManager* m = Make();
    ASSERT_NE(m, nullptr);
    const size_t from = Frames();
    EXPECT_EQ(m->PlaySound(1532), 10);
    Frame();
    EXPECT_TRUE(m->IsChannelPlaying(10));
    // The second voice takes the pair's other channel; the first fades out over 300 ms.
    EXPECT_EQ(m->PlaySound(1534), 11);
    EXPECT_TRUE(m->IsChannelPlaying(10));
    // Thirty frames are 480 ms: longer than the 300 ms fade, yet shorter than the 500 ms of the
    // second voice. With the frame before them the first voice is at 496 ms, so its silence comes
    // from the fade and not from reaching its end.
    for (int i = 0; i < 30; ++i) Frame(16);
    EXPECT_FALSE(m->IsChannelPlaying(10));
    EXPECT_TRUE(m->IsChannelPlaying(11));
    // A report line never interrupts an ordinary voice.
    EXPECT_EQ(m->PlaySound(956), 12);
    EXPECT_TRUE(m->IsChannelPlaying(11));
    EXPECT_TRUE(m->IsVoicePlaying());
    Frame();
    EXPECT_GT(PeakSince(from), 1000);
    // A voice without a file plays nothing.
    EXPECT_EQ(m->PlaySound(2000), -1);
}

TEST_F(SoundManagerTest, FocusMutesAndRefusesAndTheTuneWaits) {
    CSoundManager* m = Make();
    ASSERT_NE(m, nullptr);
    m->SetFocus(false);
    // Without focus the two kinds of request differ: an effect is refused and lost, while a tune
    // is remembered. The -1 from PlayBgm is again the previous tune, and GetBgm already reports 2.
    EXPECT_EQ(m->PlaySound(1), -1);
    EXPECT_EQ(m->PlayBgm(2), -1);
    EXPECT_EQ(m->GetBgm(), 2);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(m->CurrentBgmFile(), soundgame::TuneFile(2));
    // The start is marked after 20 frames in which the tune has been opened, so the silence
    // measured next is that of a loaded tune and not of one still missing.
    size_t from = Frames();
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_LT(PeakSince(from), 4);  // silence while inactive
    m->SetFocus(true);
    // 160 ms for the sound to return before the measuring starts.
    for (int i = 0; i < 10; ++i) Frame();
    from = Frames();
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_GT(PeakSince(from), 500);
    EXPECT_GE(m->PlaySound(1), 0);
}

TEST_F(SoundManagerTest, MusicRequestsAndVolumes) {
    CSoundManager* m = Make();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->PlayBgm(2), -1);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(m->IsBgmPlaying());
    EXPECT_EQ(m->PlayBgm(2), 2);  // the same tune is not restarted
    EXPECT_TRUE(m->IsBgmPlaying());
    // The stop clears the recorded tune at once, before any frame runs. That is why PlayBgm(2)
    // further down returns -1 and really starts the tune, whereas the repeated request above
    // returned 2 and left it playing.
    m->StopBgm(0);
    EXPECT_EQ(m->GetBgm(), -1);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(m->PlayBgm(2), -1);  // after the stop it starts again
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(m->IsBgmPlaying());
    EXPECT_EQ(m->PlayBgm(42), 2);  // stops the music and records 42
    EXPECT_EQ(m->GetBgm(), 42);
    // 200 frames are 3.2 seconds, ample time for the music to end.
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_FALSE(m->IsBgmPlaying());
    struct Case {
        int set, stored;
    };
    // Volumes are held within 0 to 100: 150 is stored as 100 and -5 as 0. The call still returns
    // true for values out of range, so callers get no sign of the correction.
    for (Case c : {Case{150, 100}, Case{-5, 0}, Case{40, 40}}) {
        EXPECT_TRUE(m->SetBgmVolume(c.set, 0));
        EXPECT_EQ(m->GetBgmVolume(), c.stored);
    }
    // A missing tune file: silence, and the current name is one line feed.
    EXPECT_EQ(m->PlayBgm(5), 42);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(m->CurrentBgmFile(), "\n");
}

TEST_F(SoundManagerTest, SectionedTuneChangesSectionAndCrossesToAnotherTune) {
    CSoundManager* m = Make();
    ASSERT_NE(m, nullptr);
    // Counts the sign changes of the left channel over the last ms of captured audio. A pure tone
    // crosses zero twice per period, so 220 Hz gives 22 periods and 44 crossings in 100 ms, and
    // 880 Hz gives 176. Each step also reads the frame before it, so the capture must hold more
    // than ms of audio.
    auto crossings = [this](uint32_t ms) {
        const auto& v = output_.Samples();
        const size_t frames = v.size() / 2, n = platform::kAudioRate * ms / 1000;
        int count = 0;
        for (size_t f = frames - n; f < frames; ++f)
            if ((v[2 * f] >= 0) != (v[2 * (f - 1)] >= 0)) ++count;
        return count;
    };
    EXPECT_EQ(m->PlayBgm(14), -1);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(m->IsBgmPlaying());
    EXPECT_NEAR(crossings(100), 44, 4);  // section 0 at 220 Hz
    EXPECT_TRUE(m->SetBgmSection(1));
    // 1920 ms, nearly two lengths of a one-second section, so the change is complete before the
    // crossings are counted.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(crossings(100), 176, 6);  // section 1 at 880 Hz
    // Another tune: the sectioned one fades out, then the plain one starts.
    EXPECT_EQ(m->PlayBgm(2), 14);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(m->CurrentBgmFile(), soundgame::TuneFile(2));
    EXPECT_TRUE(m->IsBgmPlaying());
    // Alone, 262 Hz would give about 52 crossings in 100 ms and 330 Hz 66. The bounds below allow
    // for their mixture and still exclude the 44 and 176 of tune 14's sections.
    const int chord = crossings(100);  // tune 2's chord of 262 and 330 Hz: neither 220 nor 880 Hz
    EXPECT_GT(chord, 52);
    EXPECT_LT(chord, 90);
}

// The service's SetBgmVolume fades down over 300 ms and up over 1000 ms.
TEST_F(SoundManagerTest, MusicVolumeFadesDownQuicklyAndUpSlowly) {
    CSoundManager* m = Make();
    ASSERT_NE(m, nullptr);
    // The service wraps the manager and is called directly here, so it need not be registered with
    // SetSoundService.
    CSoundManagerService service(m);
    EXPECT_EQ(service.PlayBgm(2), -1);
    for (int i = 0; i < 40; ++i) Frame();
    const size_t loud = Frames();
    for (int i = 0; i < 10; ++i) Frame();
    // The peak at full volume is the yardstick for every later check. The assertion on it matters,
    // since the fractions of a near-zero peak would prove nothing.
    const int full = PeakSince(loud);
    ASSERT_GT(full, 1000);
    EXPECT_TRUE(service.SetBgmVolume(0));
    for (int i = 0; i < 22; ++i) Frame();  // 352 ms
    size_t from = Frames();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_LT(PeakSince(from), full / 50);  // down within 300 ms
    EXPECT_EQ(service.GetBgmVolume(), 0);
    EXPECT_TRUE(service.SetBgmVolume(100));
    // The next three frames cover the rise from 400 to 448 ms, so the level should lie well inside
    // the wide band checked below, neither still silent nor already full.
    for (int i = 0; i < 25; ++i) Frame();  // 400 ms of 1000
    from = Frames();
    for (int i = 0; i < 3; ++i) Frame();
    const int partway = PeakSince(from);
    EXPECT_GT(partway, full / 5);
    EXPECT_LT(partway, full * 3 / 4);  // still rising
    // With the 28 frames before them these make 78 frames, or 1248 ms, which is past the end of
    // the 1000 ms rise.
    for (int i = 0; i < 50; ++i) Frame();
    from = Frames();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GT(PeakSince(from), full * 9 / 10);
}

TEST_F(SoundManagerTest, PositionalEffectBeyondTheCutoffIsRefused) {
    CSoundManager* m = Make();
    ASSERT_NE(m, nullptr);
    CSoundManagerService service(m);
    // With the listener at the origin the x coordinate alone is the distance: 600 lies beyond the
    // cutoff of 500 and 100 within it.
    EXPECT_TRUE(m->SetListenerPosition(0, 0, 0));
    service.SetSoundCutoffDistance(500.0f);
    EXPECT_FALSE(service.PlayPositionalSound(20, 150, 600, 0, 0));
    // A refused start must leave the channel idle, or the accepted start on the same channel would
    // prove little.
    EXPECT_FALSE(m->IsChannelPlaying(20));
    EXPECT_TRUE(service.PlayPositionalSound(20, 150, 100, 0, 0));
    EXPECT_TRUE(m->IsChannelPlaying(20));
    EXPECT_FALSE(service.PlayPositionalSound(20, 150, 100, 0, 0));  // the same id is not restarted
    EXPECT_TRUE(service.SetSoundChannelPosition(20, 50, 0, 0));
    // Channel 20 was chosen by the caller and lies outside the effect ring, so the ring still
    // begins at channel 0.
    EXPECT_EQ(m->PlaySound(1), 0);
    EXPECT_TRUE(service.SetSoundChannelPosition(0, 50, 0, 0));  // a non-positional effect: true, unchanged
    float x = 0, y = 0, z = 0;
    EXPECT_TRUE(m->SetListenerPosition(250, 10, -5));
    EXPECT_TRUE(service.GetListenerPosition(&x, &y, &z));
    EXPECT_NEAR(x, 250, 1e-3);
    EXPECT_NEAR(y, 10, 1e-3);
    EXPECT_NEAR(z, -5, 1e-3);
}

// Effects 20 and 22 duck the others while they play, effect 127 is the one
// that gets ducked, every other effect does neither.
TEST_F(SoundManagerTest, OnlyTheirOwnEffectsDuckOrAreDucked) {
    CSoundManager* m = Make();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->AreEffectsReady());
    // The count of active ducking sounds is read from the library's own system object.
    znsl::CZnslSystem* sys = m->Device()->System();
    ASSERT_NE(sys, nullptr);
    // Ducked sounds fall silent at once and come back at once.
    ASSERT_EQ(znsl::ZnslSetDucking(sys, 0.0f, 0, 0), 0);
    struct Row {
        int id;
        bool ducking, ducked;
    };
    // The neighbours 21, 126 and 128 are listed to show that the behaviour belongs to single ids
    // and not to a range around them.
    const Row rows[] = {{20, true, false},  {22, true, false},  {127, false, true}, {21, false, false},
                        {126, false, false}, {128, false, false}, {1, false, false}};
    // Outside the ring of channels 0 to 5, so the PlaySound calls below cannot take the channel
    // away from the ducking effect.
    constexpr uint32_t kSilentDucker = 8;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        int bank = -1, entry = -1;
        ASSERT_TRUE(m->GetEffectBankEntry(r.id, &bank, &entry));
        // Every row has to start with no ducking sound left over, or the count of 1 expected below
        // could come from the row before.
        ASSERT_EQ(sys->duckCount, 0);
        // Does it duck? The ducking count of the library says.
        ASSERT_GE(m->PlaySound(r.id), 0);
        Frame();
        Frame();
        EXPECT_EQ(sys->duckCount, r.ducking ? 1 : 0);
        m->StopAll(0);
        Frame();
        Frame();
        ASSERT_EQ(sys->duckCount, 0);
        // Is it ducked? Under a silent ducking effect a ducked effect is not heard.
        ASSERT_TRUE(m->SetChannelVolume(kSilentDucker, 0));
        ASSERT_TRUE(m->LoadChannel(kSilentDucker, 20));
        ASSERT_TRUE(m->StartChannel(kSilentDucker));
        Frame();
        Frame();
        ASSERT_EQ(sys->duckCount, 1);
        // Marked once the ducker is running, so the peak belongs to the row's own effect. The rows
        // for 20 and 22 must be heard as well: a ducking effect is not itself ducked.
        const size_t from = Frames();
        ASSERT_GE(m->PlaySound(r.id), 0);
        Frame();
        Frame();
        Frame();
        const int peak = PeakSince(from);
        if (r.ducked)
            EXPECT_LT(peak, 50);
        else
            EXPECT_GT(peak, 1000);
        // Ends both the silent ducker and the row's effect; the frames after it let the count
        // return to 0 for the next row.
        m->StopAll(0);
        Frame();
        Frame();
    }
}

TEST_F(SoundManagerTest, FullVoiceCacheRefusesUntilCleared) {
    CSoundManager* m = Make();
    ASSERT_NE(m, nullptr);
    // Writes 25 files for a cache of 24 entries. Id 1624 therefore has its file, and its refusal
    // below comes from the full cache and not from a missing voice.
    for (int id = 1600; id < 1625; ++id) WriteVoice(id);
    for (int id = 1600; id < 1624; ++id) EXPECT_TRUE(m->PreloadVoice(id)) << id;
    EXPECT_TRUE(m->PreloadVoice(1600));   // already cached
    EXPECT_FALSE(m->PreloadVoice(1624));  // no free entry
    EXPECT_FALSE(m->PreloadVoice(5));     // an effect id
    EXPECT_EQ(m->PlaySound(1605), 10);    // from the cache
    m->ClearVoiceCache();
    // Clearing the cache also takes the voice off the channel that was playing from it: channel 10
    // no longer has a sound id.
    EXPECT_EQ(m->GetChannelSoundId(10), -1);
    EXPECT_TRUE(m->PreloadVoice(1624));
}

TEST_F(SoundManagerTest, WithoutAWindowTheManagerIsUnreadyAndCallsFail) {
    // A null result does not mean that no manager exists. GetSoundManager still returns the
    // unready object, whose calls fail with their own values, and TearDown destroys it.
    EXPECT_EQ(Make(false), nullptr);
    CSoundManager* m = GetSoundManager();
    ASSERT_NE(m, nullptr);
    CSoundManagerService service(m);
    // From here the free functions go through this local service, so it has to be unregistered
    // before the test ends.
    SetSoundService(&service);
    EXPECT_EQ(PlaySound(1), -1);
    EXPECT_EQ(PlayBgm(3), -1);
    EXPECT_EQ(GetBgmVolume(), kNoSoundBgmVolume);
    EXPECT_FALSE(SetBgmVolume(50));
    EXPECT_FALSE(SetSeVolume(50));
    EXPECT_FALSE(SetListenerPosition(1, 2, 3));
    EXPECT_EQ(StopAllSounds(0), 0);
    // Just the service pointer is cleared; the manager object lives until TearDown. Note the
    // changed result: PlaySound gives -1 with an unready manager but 0 with no service.
    SetSoundService(nullptr);
    // Without any manager: the fixed values.
    EXPECT_EQ(PlaySound(1), 0);
    EXPECT_EQ(PlayBgm(3), -1);
    EXPECT_EQ(GetBgmVolume(), kNoSoundBgmVolume);
}

// The output is left unset here. Unlike a missing window this still returns a manager, so callers
// have to ask AreEffectsReady and IsMusicReady and not rely on the pointer.
TEST_F(SoundManagerTest, NoDeviceLeavesTheManagerSilentButAlive) {
    SoundManagerConfig config;
    config.window = &windowStandIn_;
    config.manualStep = true;
    CSoundManager* m = InitSoundManager(config);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->AreEffectsReady());
    EXPECT_FALSE(m->IsMusicReady());
    EXPECT_EQ(m->PlaySound(1), -1);
    EXPECT_FALSE(m->SetBgmVolume(10, 0));
}

TEST_F(SoundManagerTest, DamagedBankStaysUnloadedAndIsTriedAgain) {
    const std::string base = soundgame::BankBasePath(3);
    // Damages the header file alone and does so before Make, because the manager loads its banks
    // when it is created. The data file from SetUp stays good, so writing a sound header later is
    // enough to repair the bank.
    auto bad = soundtools::WrapBankFile(MakeBank(9, false).header, true);
    bad[0] = 'X';
    soundtools::WriteFileBytes(Native(root_, base + ".whd"), bad);
    CSoundManager* m = Make();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->IsBankLoaded(3));
    EXPECT_TRUE(m->IsBankLoaded(2));
    soundtools::WriteFileBytes(Native(root_, base + ".whd"),
                               soundtools::WrapBankFile(MakeBank(9, false).header, true));
    // No call asks for a reload: playing an effect of an unloaded bank makes the manager try its
    // files again.
    EXPECT_EQ(m->PlaySound(120), 0);  // the start loads the bank again
    EXPECT_TRUE(m->IsBankLoaded(3));
}

// The manager with every thread (library voices, music engine and player) on the
// null output at real-time pace: sounds, a sectioned tune and its section
// change, then the teardown joins every thread.
class SoundManagerThreadedTest : public SoundManagerTest {
protected:
    // Runs before SetUp, which then leaves out the virtual clock, so threads and SleepMs follow
    // real time.
    SoundManagerThreadedTest() { threaded_ = true; }
};

TEST_F(SoundManagerThreadedTest, NullOutputRunEndsCleanly) {
    std::unique_ptr<platform::IAudioOutput> output = platform::MakeNullAudioOutput();
    SoundManagerConfig config;
    config.window = &windowStandIn_;
    config.output = output.get();
    CSoundManager* m = InitSoundManager(config);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->AreEffectsReady());
    EXPECT_EQ(m->PlayBgm(14), -1);
    EXPECT_EQ(m->PlaySound(3), 0);
    EXPECT_EQ(m->PlaySound(1532), 10);
    // 40 frames of 16 ms are at least 640 ms of real time, with the section change requested about
    // halfway, while the music threads are running.
    for (int i = 0; i < 40; ++i) {
        UpdateSound();
        if (i == 20) m->SetBgmSection(1);
        platform::SleepMs(16);
    }
    EXPECT_TRUE(m->IsBgmPlaying()) << m->MusicPlayer()->GetState() << " " << m->MusicPlayer()->GetKind() << " "
                                   << m->MusicPlayer()->PlayFailures() << " [" << m->CurrentBgmFile() << "]";
    // Called while the local output still exists, since the manager's threads may use it until
    // they are joined.
    DestroySoundManager();
    EXPECT_EQ(GetSoundManager(), nullptr);
    EXPECT_EQ(zngl::GetSoundDevice(), nullptr);
}

TEST(SoundDeviceTest, BankFileHeadsAndStreamSetsAreChecked) {
    platform::VirtualClockScope clock(0);
    platform::CaptureAudioOutput output;
    zngl::SoundDeviceCreateRecord record;
    // Any pointer that is not null serves as the window, so the record's own address is used.
    record.window = &record;
    record.flags |= znsl::kZnslManualStep;
    record.output = &output;
    zngl::CSoundDevice* device = zngl::CreateSoundDevice(record, nullptr);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(zngl::CreateSoundDevice(record, nullptr), device);  // the same device, one more reference
    EXPECT_EQ(device->GetRefCount(), 2);
    // Gives back the reference taken by the second create call. The first one is held until the
    // end of the test, where its release makes GetSoundDevice return null.
    device->Release();

    const auto bank = MakeBank(2, false);
    const auto good = soundtools::WrapBankFile(bank.header, true);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    // Copies the good header file and replaces one byte, so a refusal can be traced to that byte.
    auto with = [&](size_t at, uint8_t v) {
        auto b = good;
        b[at] = v;
        return b;
    };
    const std::vector<Case> cases = {{"good", good, true},
                                     {"magic", with(0, 'X'), false},
                                     {"version", with(4, '1'), false},
                                     {"total past the end", with(8, static_cast<uint8_t>(good.size() + 1)), false},
                                     {"short", std::vector<uint8_t>(good.begin(), good.begin() + 8), false}};
    for (const Case& c : cases) {
        zngl::CByteArrayInputStream in(c.bytes.data(), 0, c.bytes.size());
        zngl::CSoundBankHeaderData* h = zngl::ReadSoundBankHeader(device, in);
        EXPECT_EQ(h != nullptr, c.ok) << c.what;
        // A successful read hands the caller a reference that it has to release; a refused one
        // returns null and leaves nothing to release.
        if (h != nullptr) h->Release();
    }
    // A well-formed header file given to the data reader must be refused, so swapped .whd and .wbd
    // files cannot pass for each other.
    zngl::CByteArrayInputStream dataAsHeader(good.data(), 0, good.size());
    EXPECT_EQ(zngl::ReadSoundBankData(device, dataAsHeader), nullptr);

    // Stream sets: the copy from memory outlives the caller's buffer.
    auto set = soundtools::BuildStreamset({{'O', 'g', 'g', 'S', 1, 2, 3}, {9, 9}});
    {
        std::vector<uint8_t> copy = set;
        zngl::CByteArrayInputStream in(copy.data(), 0, copy.size());
        zngl::CSoundStreamset* s = zngl::OpenSoundStreamsetFromMemory(device, in);
        ASSERT_NE(s, nullptr);
        // Overwrites the buffer with zeros but keeps its size. If the stream set still pointed
        // into it, the read below would return zeros and not "OggS".
        copy.assign(copy.size(), 0);
        uint8_t head[4] = {};
        EXPECT_EQ(s->StreamFile()->Read(head, 4, 0), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 4), "OggS");
        // The size is that of the first stream, 7 bytes, and not of the whole set.
        EXPECT_EQ(s->StreamFile()->GetSize(), 7u);
        EXPECT_EQ(s->StreamFile()->Read(head, 0, 7), 0);  // zero bytes read nothing
        // Four bytes from offset 5 would end at 9, past the 7 bytes of the stream; the read fails
        // as a whole and does not return the two bytes left.
        EXPECT_NE(s->StreamFile()->Read(head, 4, 5), 0);  // past the stream's end
        s->Release();
    }
    auto bad = [&](size_t at, uint8_t v) {
        auto b = set;
        b[at] = v;
        return b;
    };
    // Each set differs from the accepted one in a single byte, so each refusal is due to that
    // byte.
    for (const auto& b : {bad(0, 'X'), bad(20, 0), bad(12, 8), bad(24, 200), bad(8, 250)}) {
        zngl::CByteArrayInputStream in(b.data(), 0, b.size());
        EXPECT_EQ(zngl::OpenSoundStreamsetFromMemory(device, in), nullptr);
    }
    device->Release();
    EXPECT_EQ(zngl::GetSoundDevice(), nullptr);
}

TEST(GameSoundCalls, VariantGeneratorFoldAndColumns) {
    // Sets the state back to 1, which makes the draws repeatable whatever ran before.
    soundgame::ResetVoiceVariantGenerator();
    // state = state * 1812433253 + 12345, the draw is the high half.
    uint32_t state = 1;
    for (int i = 0; i < 4; ++i) {
        // Unsigned arithmetic wraps at 32 bits, as the sequence requires. The first state is
        // 1812445598, whose high half is 27655.
        state = state * 1812433253u + 12345u;
        EXPECT_EQ(soundgame::DrawVoiceVariant(), (state >> 16) & 0xFFFFu);
    }
    EXPECT_EQ(soundgame::FoldVoiceType(24), 1);
    EXPECT_EQ(soundgame::FoldVoiceType(44), 4);
    // Types outside 0 to 44 fold to 0, so the result can still index a table row.
    EXPECT_EQ(soundgame::FoldVoiceType(45), 0);
    EXPECT_EQ(soundgame::FoldVoiceType(-1), 0);
    struct Col {
        bool close, ruler;
        int situation, column;
    };
    for (Col c : {Col{true, false, 0, 0}, Col{false, false, 0, 1}, Col{true, true, 3, 11}, Col{true, true, 11, 33},
                  Col{false, true, 11, 34}, Col{false, true, 12, 37}, Col{true, false, 13, 38},
                  Col{false, false, 14, 42}, Col{true, true, 15, 43}, Col{true, true, 16, -1}})
        EXPECT_EQ(soundgame::SituationColumn(c.close, c.ruler, c.situation), c.column) << c.situation;
    EXPECT_EQ(soundgame::EffectiveVoiceType(23, 1126), 3);
    EXPECT_EQ(soundgame::EffectiveVoiceType(23, 1125), 23);
    // 7 modulo 3 is 1. A negative draw gives 0, because the C++ remainder of -7 and 3 would be -1
    // and no valid entry.
    EXPECT_EQ(soundgame::TacticVoiceEntry(7, 3), 1);
    EXPECT_EQ(soundgame::TacticVoiceEntry(-7, 3), 0);
    EXPECT_EQ(soundgame::CountTacticVoices(0, 0), 4);
    EXPECT_EQ(soundgame::CountTacticVoices(9, 0), 1);
    EXPECT_EQ(soundgame::CountTacticVoices(10, 0), 1);
    EXPECT_EQ(soundgame::ChooseTacticVoice(21, 61, 3, 0), 999);
    // 7 modulo 4 is 3, and entry 3 of that row is 1065, the same cell QuotedTableRowsAndTunes
    // reads directly.
    EXPECT_EQ(soundgame::ChooseTacticVoice(0, 5, 0, 7), 1065);  // 7 modulo 4 entries
    EXPECT_EQ(soundgame::BattleKindColumn(1, true), 1);
    EXPECT_EQ(soundgame::BattleKindColumn(1, false), 2);
    EXPECT_EQ(soundgame::BattleKindColumn(10, false), 11);
    EXPECT_EQ(soundgame::DuelKindColumn(2, 1), 5);
    EXPECT_EQ(soundgame::DuelKindColumn(6, 1), 11);
}

TEST(GameSoundCalls, QuotedTableRowsAndTunes) {
    using namespace soundgame;
    const int battle0[] = {942, 884, 885, 818, 734, 786, 842, 972, 1234, 1999, 3122, 1057};
    for (int c = 0; c < 12; ++c) EXPECT_EQ(BattleVoiceCell(0, c), battle0[c]);
    const int situation0[] = {2308, 2346, 2404, 2806, 2841, 2886, 3246, 3246, 3282};
    for (int c = 0; c < 9; ++c) EXPECT_EQ(SituationVoiceCell(0, c), situation0[c]);
    const int situation15[] = {2298, 2336, 2394, 2796, 2796, 2796};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(SituationVoiceCell(15, c), situation15[c]);
    // Rows are 12 columns wide, so type 2 starts 24 after the base and column 5 gives 1393.
    EXPECT_EQ(DuelVoiceCell(2, 5), 1364 + 24 + 5);
    EXPECT_EQ(DuelVoiceCell(14, 0), 1340);
    EXPECT_EQ(DuelVoiceCell(15, 0), 1256);
    EXPECT_EQ(TacticVoiceCell(0, 0, 3), 1065);
    // -1 marks an unused cell. Category 9 has one voice for type 0, so entry 1 is already empty.
    EXPECT_EQ(TacticVoiceCell(9, 0, 1), -1);
    // Bank entries of the effect table.
    struct Fx {
        int id, bank, entry;
    };
    for (Fx f : {Fx{0, 0, 1}, Fx{17, 0, 24}, Fx{18, 1, 0}, Fx{123, 3, 4}, Fx{142, 4, 84}, Fx{150, 6, 4},
                 Fx{158, 6, 21}, Fx{203, 6, 83}}) {
        EXPECT_EQ(GetSoundEntry(f.id).bank, f.bank) << f.id;
        EXPECT_EQ(GetSoundEntry(f.id).entry, f.entry) << f.id;
    }
    EXPECT_TRUE(GetSoundEntry(149).nonPositional);
    EXPECT_FALSE(GetSoundEntry(150).nonPositional);
    // A find result of 0 means that the path begins with this text, not merely that it contains
    // it.
    EXPECT_EQ(VoiceFilePath(956).find("SND\\VOICE\\Battle\\B_RPT_"), 0u);
    EXPECT_EQ(GetVoiceVariantCount(1548), 3);
    EXPECT_EQ(GetVoiceVariantCount(100), 1);
    for (int id = kFirstVoiceId; id < kSoundCount; ++id) {
        const int n = GetVoiceVariantCount(id);
        ASSERT_TRUE(n >= 1 && n <= 4) << id;
    }
    struct Tune {
        int tune;
        const char* file;
        int section;
    };
    // Tunes 21 and 38 share one file and differ in their start section, 8 and 9, so a file name
    // alone does not identify a tune.
    for (Tune t : {Tune{0, "SND\\BGM\\Common\\BGM01.qsw", 0}, Tune{13, "SND\\BGM\\Strategy\\BGM13.qsw", 0},
                   Tune{21, "SND\\BGM\\Battle\\VEXOR_BATTLE.atslw", 8}, Tune{33, "SND\\BGM\\Strategy\\BGM32.atslw", 1},
                   Tune{36, "SND\\BGM\\Common\\BGM35.qsw", 0}, Tune{38, "SND\\BGM\\Battle\\VEXOR_BATTLE.atslw", 9},
                   Tune{41, "SND\\BGM\\Strategy\\BGM30.atslw", 1}}) {
        EXPECT_STREQ(TuneFile(t.tune), t.file);
        EXPECT_EQ(TuneStartSection(t.tune), t.section) << t.tune;
    }
    // Past the last tune there is no file name but a null pointer, which callers have to check
    // before using it as a string.
    EXPECT_EQ(TuneFile(42), nullptr);
}

}  // namespace
