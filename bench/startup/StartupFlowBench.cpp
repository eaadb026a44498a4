// The start-up flow at 1920 x 1200 on the sample data, each case against one opaque copy of a
// 1920 x 1200 surface, timed alternately in the same run (bench/BenchRatio.h); the goals are
// ratios to that copy:
//   BM_OpenConfiguration  opening the configuration dialog of the new-game set-up (five
//                         pages), first frame included                                  <= 10 copies
//   BM_ConfigurationSlide a frame of its page slide, drawn and presented                 <= 2
//   BM_ResolutionList     building and showing the screen-mode list over 60 modes, first
//                         frame included                                                 <= 3
//   BM_MenuIdleFrame      a frame of the main menu host while nothing moves              <= 0.5
//
// Frames run through StepFrame on the headless window and the virtual clock (16 ms a frame),
// as the program's waits run them. The settings live in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/lists/Interleaved.h"
#include "bench/ui/SampleMount.h"
#include "engine/MemoryAllocator.h"
#include "frame/DisplayMode.h"
#include "frame/FrameStep.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "graphics/display/DisplayFrameHooks.h"
#include "graphics/display/DisplayManager.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/Platform.h"
#include "startup/flow/ConfigurationDialog.h"
#include "startup/flow/MenuHost.h"
#include "startup/flow/ScreenResolution.h"
#include "startup/screens/StartupFlow.h"
#include "ui/widgets/ModalWait.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;
constexpr uint32_t kFrameMs = 16;
constexpr int32_t kModeCount = 60;

zngl::IMemoryAllocator* Alloc() { return &zngl::GetDefaultAllocator(); }

void AdvanceClock(void*, uint32_t) { platform::AdvanceVirtualClock(kFrameMs); }

// Sixty usable display modes of distinct sizes (5:4 to 16:9) within 1920 x 1200.
std::vector<platform::DisplayMode> SixtyModes() {
    std::vector<platform::DisplayMode> modes;
    for (int32_t h = 1200; h >= 576 && static_cast<int32_t>(modes.size()) < kModeCount; h -= 8)
        for (int32_t w : {h * 16 / 9, h * 16 / 10, h * 4 / 3})
            if (static_cast<int32_t>(modes.size()) < kModeCount && w >= 1024 && w <= 1920 && IsUsableDisplayMode(w, h))
                modes.push_back({w, h, 32, 60});
    return modes;
}

struct Environment : SampleMount {
    platform::VirtualClockScope clock{10000};
    platform::HeadlessWindow window{platform::WindowDesc{"bench", kW, kH}};
    CVexorDisplayManager display{kW, kH, Alloc()};
    DisplayScope scope{&display};
    CView root{{0, 0, kW, kH}, 0, nullptr, Alloc()};
    CVexorSurface source, target;
    std::string config;
    int32_t modes = 0;
    bool ready = false;

    Environment() : SampleMount(true, true) {
        char tmpl[] = "/tmp/vx_flow_bench_XXXXXX";
        if (mkdtemp(tmpl)) config = tmpl;
        setenv("VEXOR_CONFIG", config.c_str(), 1);
        ClearFrameSlots();
        ResetMessagePump();
        ResetModalState();
        SetMainWindowUnowned(&window);
        display.SetPresentWindow(&window);
        InstallDisplayFrameHooks(&display);
        SetFrameSlot(FrameSlot::Sound, &AdvanceClock, nullptr);
        display.SetTopView(&root);
        benchlists::CreateCopySurfaces(source, target, Alloc());
        if (auto* video = dynamic_cast<platform::HeadlessVideoSystem*>(&platform::Video())) {
            video->SetDisplay(kW, kH);
            const std::vector<platform::DisplayMode> list = SixtyModes();
            modes = static_cast<int32_t>(list.size());
            video->SetModes(list);
        }
        // As the program does before its first start-up dialog.
        if (ok) PreloadStartupResources();
        ready = ok && !config.empty() && modes == kModeCount;
    }
    ~Environment() {
        ReleaseStartupResources();
        display.SetTopView(nullptr);
        RemoveDisplayFrameHooks(&display);
        ClearFrameSlots();
        SetMainWindowUnowned(nullptr);
        unsetenv("VEXOR_CONFIG");
        std::error_code ec;
        if (!config.empty()) std::filesystem::remove_all(config, ec);
    }

    void Copy() { benchlists::CopyWholeSurface(source, target); }
};

Environment* g_env = nullptr;

bool Ready(benchmark::State& state) {
    if (g_env && g_env->ready) return true;
    state.SkipWithError("no sample data, settings folder or display modes");
    return false;
}

// Opening a dialog, its first frame included, against the copy: `open` sets up and opens a new
// dialog; the one of the round before is closed untimed.
template <class Dialog, class Open>
void TimeOpening(benchmark::State& state, Open open) {
    std::unique_ptr<Dialog> dialog;
    const auto close = [&] {
        if (dialog) dialog->Close();
        dialog.reset();
    };
    const benchratio::Interleaved pair = benchratio::RunRounds(
        state, close,
        [&] {
            dialog = std::make_unique<Dialog>();
            open(*dialog);
            StepFrame();
        },
        [] { g_env->Copy(); });
    close();
    pair.Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
}

// ---- configuration and screen modes ----

void OpenConfiguration(CStartupConfigurationDlg& d) {
    d.SetUp(ConfigurationDialogRecord());
    d.SetMode(0);
    d.SetButtonFlags(d.ButtonFlags() | kStartupFirstButton | kStartupSecondButton);
    d.Open();
}

void BM_OpenConfiguration(benchmark::State& state) {
    if (!Ready(state)) return;
    TimeOpening<CStartupConfigurationDlg>(state, OpenConfiguration);
}

void BM_ConfigurationSlide(benchmark::State& state) {
    if (!Ready(state)) return;
    CStartupConfigurationDlg dialog;
    OpenConfiguration(dialog);
    for (int i = 0; i < 4; ++i) StepFrame();
    CStartupConfigurationView& v = dialog.View();
    int32_t next = 1;
    // Every frame of a slide is measured, its first (which draws the two halves) included.
    const benchratio::Interleaved pair = benchratio::RunRounds(
        state,
        [&] {
            if (v.Sliding()) return;
            v.SwitchPage(next);
            next = (next + 1) % kConfigPageCount;
        },
        [] { StepFrame(); }, [] { g_env->Copy(); });
    pair.Report(state, {.a = "frame_ms", .b = "copy_ms", .scale = 1e3});
    dialog.Close();
}

void BM_ResolutionList(benchmark::State& state) {
    if (!Ready(state)) return;
    std::size_t lines = 0;
    TimeOpening<CScreenResolution>(state, [&](CScreenResolution& d) {
        DialogCreateRecord r;
        r.width = kResolutionDialogWidth;
        r.height = kResolutionDialogHeight;
        r.priority = 0x51000;
        r.clientId = 0x10000;
        r.screenId = kResolutionContextCode;
        d.SetUp(r);
        d.Open();
        lines = d.Entries().size();
    });
    state.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK(BM_OpenConfiguration)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConfigurationSlide)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResolutionList)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- end of configuration and screen modes ----

// ---- the main menu host ----

// An idle frame of the main menu: the host open at the display's size, its fades run out, the
// pointer away from the entries; each round one frame through StepFrame.
void BM_MenuIdleFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    CVexOpeningStartAnimeDialog host;
    DialogCreateRecord record;
    record.priority = 15;
    record.width = kW;
    record.height = kH;
    record.clientId = 0x1000;
    record.screenId = -1;
    host.SetUpWithMode(record, kStartModeMenu, nullptr);
    host.Open();
    for (int i = 0; i < 40; ++i) StepFrame();
    const benchratio::Interleaved pair =
        benchratio::RunRounds(state, [] {}, [&] {
            StepFrame();
            host.Update();
        }, [] { g_env->Copy(); });
    pair.Report(state, {.a = "frame_ms", .b = "copy_ms", .scale = 1e3});
    host.Close();
}

BENCHMARK(BM_MenuIdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- end of the main menu host ----

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    {
        Environment environment;
        if (!environment.ready) std::fprintf(stderr, "startup flow bench: the sample data or the folders are missing\n");
        g_env = &environment;
        std::vector<benchratio::Goal> goals;
        // ---- configuration and screen modes ----
        goals.push_back({"opening the configuration dialog (five pages), first frame / one 1920x1200 copy",
                         "BM_OpenConfiguration", 10.0});
        goals.push_back({"a frame of the configuration's page slide / copy", "BM_ConfigurationSlide", 2.0});
        goals.push_back({"building and showing the screen-mode list over 60 modes / copy", "BM_ResolutionList", 3.0});
        // ---- end of configuration and screen modes ----
        // ---- the main menu host ----
        goals.push_back({"an idle frame of the main menu / copy", "BM_MenuIdleFrame", 0.5});
        // ---- end of the main menu host ----
        status = benchratio::RunWithGoals(argc, argv, goals);
        g_env = nullptr;
    }
    return status;
}
