// vexor-soundcheck: plays a fixed sequence through the game's sound manager:
// effects on the ring, two voices of one pair, a positional effect, a
// sectioned tune, a section change, a cross-fade to another tune, and the loss
// and return of the focus.
//   vexor-soundcheck --data DIR [--capture FILE.wav]
// With --capture the sound goes to the capture output (no threads, a virtual
// clock), every step's level is checked and the whole run is written as a
// WAVE file; the exit code is 1 when a step is silent that should sound (or
// sounds while the window is inactive). Without it the program plays on the
// machine's output in real time (VEXOR_AUDIO chooses it).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/System.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "sound/game/SoundManager.h"
#include "sound/game/SoundManagerService.h"

namespace {

struct Run {
    bool capture = false;
    platform::CaptureAudioOutput* sink = nullptr;

    // `ms` of frames at 60 per second.
    void Frames(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 16) {
            UpdateSound();
            WriteSoundDiagnostics();
            if (capture) {
                sink->Pull(platform::kAudioRate * 16 / 1000);
                platform::AdvanceVirtualClock(16);
            } else {
                platform::SleepMs(16);
            }
        }
    }
    size_t Mark() const { return capture ? sink->Samples().size() : 0; }
    // Peak of the captured sound since a mark.
    int PeakSince(size_t mark) const {
        if (!capture) return -1;
        const auto& s = sink->Samples();
        int peak = 0;
        for (size_t i = mark; i < s.size(); ++i) peak = std::max(peak, std::abs(int(s[i])));
        return peak;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string data, wav;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc) data = argv[++i];
        else if (a == "--capture" && i + 1 < argc) wav = argv[++i];
        else {
            std::fprintf(stderr, "usage: vexor-soundcheck --data DIR [--capture FILE.wav]\n");
            return 2;
        }
    }
    if (data.empty()) {
        std::fprintf(stderr, "usage: vexor-soundcheck --data DIR [--capture FILE.wav]\n");
        return 2;
    }
    zngl::EngineConfig engine;
    engine.programRoot = data;
    if (!zngl::StartEngine(engine)) {
        std::fprintf(stderr, "vexor-soundcheck: %s is not a folder\n", data.c_str());
        return 1;
    }
    Run run;
    run.capture = !wav.empty();
    std::unique_ptr<platform::VirtualClockScope> clock;
    std::unique_ptr<platform::CaptureAudioOutput> capture;
    std::unique_ptr<platform::IAudioOutput> output;
    if (run.capture) {
        clock = std::make_unique<platform::VirtualClockScope>(1000);
        capture = std::make_unique<platform::CaptureAudioOutput>();
        run.sink = capture.get();
    } else {
        output = platform::MakeAudioOutput(platform::ChooseAudioKind(false));
    }
    static int window = 0;
    SoundManagerConfig config;
    config.window = &window;
    config.output = run.capture ? static_cast<platform::IAudioOutput*>(capture.get()) : output.get();
    config.manualStep = run.capture;
    CSoundManager* m = InitSoundManager(config);
    if (m == nullptr || !m->AreEffectsReady()) {
        std::fprintf(stderr, "vexor-soundcheck: no sound device\n");
        DestroySoundManager();
        zngl::StopEngine();
        return 1;
    }
    int failures = 0;
    int banks = 0;
    for (int b = 0; b < 7; ++b) banks += m->IsBankLoaded(b) ? 1 : 0;
    std::printf("%-28s %d of 7\n", "wave banks loaded", banks);
    if (banks != 7) ++failures;
    // Each step is checked from its mark: the sounds it started and what it played.
    size_t mark = run.Mark();
    auto step = [&](const char* name, uint32_t ms, bool loud) {
        run.Frames(ms);
        const int peak = run.PeakSince(mark);
        mark = run.Mark();
        const bool ok = !run.capture || (loud ? peak > 300 : peak < 8);
        std::printf("%-28s %s%s\n", name, run.capture ? ("peak " + std::to_string(peak)).c_str() : "",
                    ok ? "" : "  FAIL");
        failures += ok ? 0 : 1;
    };
    for (int i = 0; i < 6; ++i) {
        m->PlaySound(i);
        run.Frames(96);
    }
    step("effects on the ring", 400, true);
    mark = run.Mark();
    m->PlaySound(1532);
    run.Frames(320);
    m->PlaySound(1534);
    step("two voices of one pair", 600, true);
    m->StopVoices(0);
    run.Frames(64);
    mark = run.Mark();
    m->SetListenerPosition(0, 0, 0);
    if (m->LoadChannel(14, 150)) m->StartChannelAt(14, 300.0f, 0.0f, 100.0f);
    step("positional effect", 500, true);
    m->PlayBgm(14);
    step("sectioned tune", 3000, true);
    m->SetBgmSection(3);
    step("section change", 3000, true);
    m->PlayBgm(2);
    step("cross-fade to another tune", 3500, true);
    m->SetFocus(false);
    run.Frames(100);
    mark = run.Mark();
    step("focus lost (silence)", 1000, false);
    m->SetFocus(true);
    step("focus back", 1000, true);
    m->StopBgm(1000);
    run.Frames(1200);
    DestroySoundManager();
    WriteSoundDiagnostics();
    if (run.capture && !platform::WriteWaveFile(wav, capture->Samples())) {
        std::fprintf(stderr, "vexor-soundcheck: cannot write %s\n", wav.c_str());
        failures += 1;
    }
    zngl::StopEngine();
    return failures == 0 ? 0 : 1;
}
