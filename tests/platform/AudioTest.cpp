#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "platform/Audio.h"
#include "platform/Clock.h"

namespace {

struct EnvScope {
    explicit EnvScope(const char* value) {
        if (const char* old = std::getenv("VEXOR_AUDIO")) saved_ = old, had_ = true;
        if (value) setenv("VEXOR_AUDIO", value, 1);
        else unsetenv("VEXOR_AUDIO");
    }
    ~EnvScope() {
        if (had_) setenv("VEXOR_AUDIO", saved_.c_str(), 1);
        else unsetenv("VEXOR_AUDIO");
    }
    std::string saved_;
    bool had_ = false;
};

void Ramp(void* user, int16_t* out, uint32_t frames) {
    auto* n = static_cast<std::atomic<uint32_t>*>(user);
    for (uint32_t i = 0; i < frames; ++i) {
        out[2 * i] = static_cast<int16_t>(n->load() & 0x7FFF);
        out[2 * i + 1] = static_cast<int16_t>(-(static_cast<int>(n->load() & 0x7FFF)));
        n->fetch_add(1);
    }
}

}  // namespace

TEST(PlatformAudio, ChoiceFollowsTheVariableAndTheBackend) {
    const struct { const char* env; bool headless; platform::AudioKind kind; } cases[] = {
        {nullptr, false, platform::AudioKind::Sdl}, {nullptr, true, platform::AudioKind::Null},
        {"sdl", true, platform::AudioKind::Sdl},    {"null", false, platform::AudioKind::Null},
        {"none", false, platform::AudioKind::None}, {"bogus", true, platform::AudioKind::Null},
    };
    for (const auto& c : cases) {
        EnvScope env(c.env);
        EXPECT_EQ(platform::ChooseAudioKind(c.headless), c.kind) << (c.env ? c.env : "(unset)");
    }
    EXPECT_EQ(platform::MakeAudioOutput(platform::AudioKind::None), nullptr);
}

TEST(PlatformAudio, CaptureRendersOnlyWhenPulledAndKeepsTheSamples) {
    platform::CaptureAudioOutput out;
    std::atomic<uint32_t> n{0};
    out.Pull(10);  // closed: silence, nothing rendered
    EXPECT_EQ(n.load(), 0u);
    EXPECT_EQ(out.Samples().size(), 20u);
    out.ClearSamples();
    ASSERT_EQ(out.Open(&Ramp, &n), 0);
    EXPECT_EQ(out.Open(&Ramp, &n), -2);
    out.Pull(3);
    out.Pull(2);
    ASSERT_EQ(out.Samples().size(), 10u);
    EXPECT_EQ(out.Samples()[8], 4);
    EXPECT_EQ(out.Samples()[9], -4);
    out.Close();
    out.SetOpenFails(true);
    EXPECT_EQ(out.Open(&Ramp, &n), -4);
}

TEST(PlatformAudio, NullOutputConsumesAtRealTimePace) {
    auto out = platform::MakeNullAudioOutput();
    std::atomic<uint32_t> n{0};
    ASSERT_EQ(out->Open(&Ramp, &n), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    out->Close();
    const uint32_t frames = n.load();
    EXPECT_GT(frames, 48000u * 100 / 1000);   // at least 100 ms of the 200
    EXPECT_LT(frames, 48000u * 600 / 1000);   // and not racing ahead
    const uint32_t after = n.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(n.load(), after);  // nothing renders after Close
}

// Under the virtual clock the null output renders on no thread of its own: each
// pump renders the whole 10 ms blocks of the virtual time since the last one (a
// jump of more than ten seconds plays ten), so a sound lasts as long in virtual
// time however fast the machine runs.
TEST(PlatformAudio, NullOutputUnderTheVirtualClockRendersWhenPumped) {
    platform::VirtualClockScope clock(1000);
    auto out = platform::MakeNullAudioOutput();
    std::atomic<uint32_t> n{0};
    ASSERT_EQ(out->Open(&Ramp, &n), 0);
    out->Pump();  // the first pump marks the time
    EXPECT_EQ(n.load(), 0u);
    struct Case {
        uint32_t advanceMs;
        uint32_t totalFrames;
    };
    const Case cases[] = {
        {16, 480},                 // 16 ms: one block, 6 ms carried
        {16, 480 + 960},           // 22 ms: two blocks, 2 ms carried
        {4, 480 + 960},            // 6 ms: none yet
        {100, 480 + 960 + 4800},   // 106 ms: ten blocks
        {50000, 480 + 960 + 4800 + 480000},  // the jump: a thousand blocks
    };
    for (const Case& c : cases) {
        platform::AdvanceVirtualClock(c.advanceMs);
        out->Pump();
        EXPECT_EQ(n.load(), c.totalFrames) << "after " << c.advanceMs << " ms more";
    }
    out->Close();
    platform::AdvanceVirtualClock(100);
    out->Pump();
    EXPECT_EQ(n.load(), 480u + 960u + 4800u + 480000u) << "nothing renders after Close";
}

TEST(PlatformAudio, WaveFileHasTheHeaderAndTheSamples) {
    const auto dir = std::filesystem::temp_directory_path() / ("vx_wave_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "a.wav").string();
    ASSERT_TRUE(platform::WriteWaveFile(path, {1, -1, 300, -300}));
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    ASSERT_EQ(bytes.size(), 44u + 8u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(static_cast<uint8_t>(bytes[24]), 0x80);  // 48000 = 0xBB80
    EXPECT_EQ(static_cast<uint8_t>(bytes[25]), 0xBB);
    EXPECT_EQ(static_cast<uint8_t>(bytes[48]), 300 & 0xFF);
    EXPECT_FALSE(platform::WriteWaveFile((dir / "missing" / "b.wav").string(), {}));
    std::filesystem::remove_all(dir);
}
