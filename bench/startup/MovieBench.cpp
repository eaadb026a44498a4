// The movie player against one opaque 1920 x 1200 copy, on a headless 1920 x 1200 display:
//   BM_MovieFrame      one picture of the opening's _High sample: taken from the decoder
//                      (whose worker decodes it while the one before shows), scaled to
//                      its 1920 x 1080 rectangle, drawn and presented                    <= 3
//   BM_MovieSecond     a second of the same movie at 60 frames: the processor time it
//                      takes (user and system), in seconds of one core                  <= 0.5
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/BenchRatio.h"
#include "bench/lists/Interleaved.h"
#include "engine/MemoryAllocator.h"
#include "frame/FrameStep.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "graphics/display/DisplayFrameHooks.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/HeadlessVideo.h"
#include "startup/movie/DecodedMovieControl.h"
#include "startup/movie/MovieFiles.h"
#include "startup/movie/MovieWindows.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;
// The sample's pictures come ten to a second.
constexpr uint32_t kPictureMs = 100;

zngl::IMemoryAllocator* Alloc() { return &zngl::GetDefaultAllocator(); }

void AdvanceClock(void*, uint32_t) { platform::AdvanceVirtualClock(16); }

double ProcessSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Environment {
    platform::VirtualClockScope clock{10000};
    platform::HeadlessWindow window{platform::WindowDesc{"bench", kW, kH}};
    CVexorDisplayManager display{kW, kH, Alloc()};
    DisplayScope scope{&display};
    movie::CDecodedMovieControl control;
    CVexorSurface source, target;
    bool ready = false;

    Environment() {
        ClearFrameSlots();
        ResetMessagePump();
        SetMainWindowUnowned(&window);
        display.SetPresentWindow(&window);
        InstallDisplayFrameHooks(&display);
        SetFrameSlot(FrameSlot::Sound, &AdvanceClock, nullptr);
        benchlists::CreateCopySurfaces(source, target, Alloc());
        platform::SetProgramFolderOverride(VEXOR_SAMPLE_DATA_DIR);
        std::string error;
        if (!control.Open(movie::ChooseMovieFile(false, movie::kMovieOpening, false), &error)) {
            std::fprintf(stderr, "movie bench: %s\n", error.c_str());
            return;
        }
        control.Move(movie::FitSixteenByNine(kW, kH));
        ready = control.Play() == 0;
        control.Show(true);
        StepFrame();
    }
    ~Environment() {
        control.Close();
        RemoveDisplayFrameHooks(&display);
        ClearFrameSlots();
        SetMainWindowUnowned(nullptr);
        platform::SetProgramFolderOverride("");
    }
    // Back to the start before the end comes (untimed).
    void Rewind(uint32_t ahead) {
        if (control.Mode() != movie::MovieMode::Playing || control.Position() + static_cast<int32_t>(ahead) >= control.Length())
            control.PlayFrom(0);
    }
    void Copy() { benchlists::CopyWholeSurface(source, target); }
};

Environment* g_env = nullptr;

bool Ready(benchmark::State& state) {
    if (g_env && g_env->ready) return true;
    state.SkipWithError("no sample movies");
    return false;
}

void BM_MovieFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    benchratio::RunRounds(
        // Untimed: back to the start before the end, and 5 ms for the decoder's worker to have
        // the next picture ready, as it has in playback (a picture lasts 100 ms).
        state,
        [] {
            g_env->Rewind(kPictureMs * 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        },
        [] {
            g_env->control.Advance(kPictureMs);  // the next picture
            StepFrame();                          // drawn and presented
        },
        [] { g_env->Copy(); })
        .Report(state, {.a = "frame_ms", .b = "copy_ms", .scale = 1e3});
}

void BM_MovieSecond(benchmark::State& state) {
    if (!Ready(state)) return;
    std::vector<double> perSecond;
    for (auto _ : state) {
        g_env->Rewind(1100);
        const double before = ProcessSeconds();
        for (int i = 0; i < 60; ++i) {
            g_env->control.Advance(1000 / 60 + (i % 3 == 0 ? 1 : 0));
            StepFrame();
        }
        perSecond.push_back(ProcessSeconds() - before);
    }
    state.counters["core_seconds"] = benchratio::Median(perSecond);
}

BENCHMARK(BM_MovieFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MovieSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    {
        Environment environment;
        g_env = &environment;
        status = benchratio::RunWithGoals(
            argc, argv,
            {{"one movie frame of the _High sample, decoded, scaled, drawn and presented / copy", "BM_MovieFrame", 3.0},
             {"a second of the _High sample in seconds of one core", "BM_MovieSecond", 0.5, false, "core_seconds"}});
        g_env = nullptr;
    }
    return status;
}
