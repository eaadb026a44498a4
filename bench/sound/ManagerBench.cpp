// The whole game sound manager on the capture output for 20 s of audio: 32
// effect channels retriggered (8 of them positional), two voices, music
// cross-fading between two sectioned tunes every 5 s, UpdateSound at 60 frames
// per second. Manual stepping: every library, engine and player pass runs in
// UpdateSound, on this thread. Reports the ratio of audio time to the process
// CPU time ("realtime_ratio") and the mean UpdateSound time per frame in
// microseconds ("update_us").
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/System.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "sound/game/SoundManager.h"
#include "tools/sound/SampleSound.h"

namespace {

void BM_ManagerTwentySeconds(benchmark::State& state) {
    const std::string root = (std::filesystem::temp_directory_path() / "vx_manager_bench").string();
    std::string error;
    if (!soundtools::WriteSampleSound(root, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    zngl::EngineConfig config;
    config.programRoot = root;
    zngl::StartEngine(config);
    for (auto _ : state) {
        platform::VirtualClockScope clock(1000);
        platform::CaptureAudioOutput output;
        static int window = 0;
        SoundManagerConfig sc;
        sc.window = &window;
        sc.output = &output;
        sc.manualStep = true;
        CSoundManager* m = InitSoundManager(sc);
        if (m == nullptr || !m->AreEffectsReady()) {
            state.SkipWithError("no manager");
            break;
        }
        m->SetListenerPosition(0, 0, 0);
        double updateSeconds = 0;
        long loud = 0;  // samples above a low level: the mix really sounds
        const std::clock_t cpu0 = std::clock();
        constexpr int kFrames = 20 * 60;
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame % 300 == 0) m->PlayBgm(frame % 600 == 0 ? 14 : 27);
            if (frame % 300 == 150) m->SetBgmSection(frame / 300 % 3);
            if (frame % 90 == 0) m->PlaySound(1532 + 2 * (frame / 90 % 5));
            if (frame % 90 == 45) m->PlaySound(956 + frame / 90 % 6);
            // 32 effect channels: the ring (6), the event channels (4), 8 positional, 14 more.
            const int k = frame % 32;
            if (k < 6) {
                m->PlaySound(k * 7 % 150);
            } else if (k < 10) {
                if (m->LoadChannel(k, k * 11)) m->StartChannel(k);
            } else if (k < 18) {
                const uint32_t ch = 14 + (k - 10);
                if (m->LoadChannel(ch, 150 + k)) m->StartChannelAt(ch, 100.0f * (k - 14), 0.0f, 200.0f);
            } else {
                const uint32_t ch = 22 + (k - 18);
                if (m->LoadChannel(ch, 40 + k)) m->StartChannel(ch);
            }
            const auto t0 = std::chrono::steady_clock::now();
            UpdateSound();
            updateSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            output.Pull(platform::kAudioRate / 60);
            for (int16_t v : output.Samples()) loud += v > 2000 || v < -2000;
            output.ClearSamples();
            platform::AdvanceVirtualClock(frame % 3 == 2 ? 16 : 17);
        }
        const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
        state.counters["realtime_ratio"] = 20.0 / cpu;
        state.counters["update_us"] = 1e6 * updateSeconds / kFrames;
        state.counters["loud_fraction"] = static_cast<double>(loud) / (2.0 * platform::kAudioRate * 20);
        int active = 0;
        for (uint32_t ch = 0; ch < kSoundChannelCount; ++ch) active += m->IsChannelPlaying(ch) ? 1 : 0;
        state.counters["channels_at_end"] = active;
        DestroySoundManager();
    }
    zngl::StopEngine();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_ManagerTwentySeconds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
