// The start-up screens at 1920 x 1200 on the sample data, each case against one opaque copy of
// a 1920 x 1200 surface, timed alternately in the same run (bench/BenchRatio.h); the goals are
// ratios to that copy:
//   BM_TitleSlide      a frame of the title's slide (two backdrops moving, three fades),
//                      drawn and presented                                            <= 3 copies
//   BM_TitleIdle       an idle title frame (only the prompt's alpha changes)           <= 0.5
//   BM_MenuStep        a frame of the menu view's step layer (map, side and piece
//                      sprites moving, band fading)                                    <= 4
//   BM_OpenSave        opening the save dialog over 30 saves, first frame included     <= 10
//   BM_OpenLoad        opening the load screen over 30 saves, first frame included     <= 10
//   BM_OpenScenarios   opening the scenario choice over 98 files, first frame included <= 10
//   BM_RecolourMap     recolouring the start map (40 cities, six pictures each)        <= 2
//
// The program folder is a temporary one that links the sample data's folders and holds 98
// scenario files of its own; the documents folder, also temporary, holds 30 saves of the
// sample world. Frames run through StepFrame on the headless window and the virtual clock
// (16 ms a frame), as the program's waits run them.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchRatio.h"
#include "bench/lists/Interleaved.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Force.h"
#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "frame/system/Paths.h"
#include "graphics/display/DisplayFrameHooks.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/messages/MessageStore.h"
#include "graphics/resources/ImageSet.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "startup/SaveSlots.h"
#include "startup/screens/LoadDialog.h"
#include "startup/screens/SaveDialog.h"
#include "startup/screens/ScenarioSelection.h"
#include "startup/screens/StartMap.h"
#include "startup/screens/StartupAnimeView.h"
#include "startup/screens/StartupFlow.h"
#include "startup/screens/StartupTitle.h"
#include "tools/world/SampleScenarios.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kW = 1920, kH = 1200;
constexpr uint32_t kFrameMs = 16;
constexpr int kSaves = 30;
constexpr int32_t kScenarioFiles = 98;
constexpr int32_t kPlayerForce = 2;

zngl::IMemoryAllocator* Alloc() { return &zngl::GetDefaultAllocator(); }

void AdvanceClock(void*, uint32_t) { platform::AdvanceVirtualClock(kFrameMs); }

// The program folder: every entry of the sample data linked, but QZ/Scenario, which holds the
// sample scenarios and further ones up to 98 files.
bool MakeProgramFolder(const std::string& to, const CWorldBuilder& world) {
    std::error_code ec;
    const fs::path data = VEXOR_SAMPLE_DATA_DIR;
    for (const fs::directory_entry& e : fs::directory_iterator(data, ec)) {
        if (e.path().filename() == "QZ") continue;
        fs::create_symlink(e.path(), fs::path(to) / e.path().filename(), ec);
        if (ec) return false;
    }
    fs::create_directories(fs::path(to) / "QZ", ec);
    for (const fs::directory_entry& e : fs::directory_iterator(data / "QZ", ec)) {
        if (e.path().filename() == "Scenario") continue;
        fs::create_symlink(e.path(), fs::path(to) / "QZ" / e.path().filename(), ec);
        if (ec) return false;
    }
    if (!WriteSampleScenarios(to, world)) return false;
    const std::vector<ScenarioHeaderShape> samples = SampleScenarioShapes(world);
    int32_t written = static_cast<int32_t>(samples.size());
    for (int32_t n = 1; n <= kScenarioFiles && written < kScenarioFiles; ++n) {
        bool sample = false;
        for (const ScenarioHeaderShape& s : samples) sample = sample || s.number == n;
        if (sample) continue;
        ScenarioHeaderShape s = samples[static_cast<std::size_t>(n) % samples.size()];
        s.number = n;
        s.year = 150 + n;
        s.monthField = n % 12;
        s.kind = n % 8;
        s.titleUtf8 = "Scenario " + std::to_string(n);
        s.descriptionUtf8 = "A further start, number " + std::to_string(n);
        if (!WriteHeaderOnlyScenario(to, "Scenario" + std::to_string(n) + ".dat", s)) return false;
        ++written;
    }
    return written == kScenarioFiles;
}

// A dialog's record as its runner fills it; FullRecord covers the display.
DialogCreateRecord Record(int32_t w, int32_t h, int32_t priority, int32_t clientId, int32_t screenId = -1) {
    DialogCreateRecord r;
    r.width = w;
    r.height = h;
    r.priority = priority;
    r.clientId = clientId;
    r.screenId = screenId;
    return r;
}
DialogCreateRecord FullRecord(int32_t priority, int32_t clientId) { return Record(kW, kH, priority, clientId); }

// The program's start-up surroundings: the headless window and the display, the sample data
// and its sets, the engine over the two temporary folders, the sample world with 30 saves,
// and the baseline's surfaces.
struct Environment : SampleMount {
    platform::VirtualClockScope clock{10000};
    platform::HeadlessWindow window{platform::WindowDesc{"bench", kW, kH}};
    CVexorDisplayManager display{kW, kH, Alloc()};
    DisplayScope scope{&display};
    CWorldFolders folders;
    CView root{{0, 0, kW, kH}, 0, nullptr, Alloc()};
    CVexorFrameBuffer faces;
    CVexorSurface source, target;
    bool store = false, ready = false;

    Environment() : SampleMount(true, true) {
        ClearFrameSlots();
        ResetMessagePump();
        ResetModalState();
        SetMainWindowUnowned(&window);
        display.SetPresentWindow(&window);
        InstallDisplayFrameHooks(&display);
        SetFrameSlot(FrameSlot::Sound, &AdvanceClock, nullptr);
        display.SetTopView(&root);
        benchlists::CreateCopySurfaces(source, target, Alloc());
        ready = ok && Prepare();
    }
    ~Environment() {
        ReleaseStartupResources();
        if (GetFrameBuffer() == &faces) SetFrameBuffer(nullptr);
        GetGameData().Clear();
        if (store) ShutdownMessageStore();
        display.SetTopView(nullptr);
        RemoveDisplayFrameHooks(&display);
        ClearFrameSlots();
        SetMainWindowUnowned(nullptr);
    }

    bool Prepare() {
        const CWorldBuilder builder(StandardWorldOptions());
        if (!folders.Ok() || !MakeProgramFolder(folders.ProgramFolder(), builder)) return false;
        store = InitMessageStore();
        if (faces.Initialise(Alloc())) SetFrameBuffer(&faces);
        CGameData& db = GetGameData();
        builder.Build(db);
        db.ResetGameData();
        GetGame().SetScenarioNumber(0);
        db.GetForceElement().GetForce(kPlayerForce)->Set(ForceField::isPlayer, 1);
        // Thirty saves a few months apart, each written an hour after the one before.
        const auto now = fs::file_time_type::clock::now();
        for (int slot = 0; slot < kSaves; ++slot) {
            db.SetProgress(ProgressField::monthCounter, 3 + slot);
            SetSaveComment(("Record " + std::to_string(slot + 1)).c_str());
            if (SaveGameToSlot(slot) != SaveSlotResult::Ok) return false;
            std::string path = GetPathKindFolder(kPathSave) + "/" + SaveSlotFileName(slot);
            for (char& c : path)
                if (c == '\\') c = '/';
            std::error_code ec;
            fs::last_write_time(path, now - std::chrono::hours(kSaves - slot), ec);
        }
        ListSaveSlots();
        PreloadStartupResources();
        return true;
    }

    void Copy() { benchlists::CopyWholeSurface(source, target); }
};

Environment* g_env = nullptr;

// Whether the surroundings are there; the benchmark is skipped when they are not.
bool Ready(benchmark::State& state) {
    if (g_env && g_env->ready) return true;
    state.SkipWithError("no sample data or folders");
    return false;
}

// Per round: `prepare` untimed, then one timed `measured` and the copy.
template <class Prepare, class Measured>
benchratio::Interleaved TimeRounds(benchmark::State& state, Prepare prepare, Measured measured) {
    return benchratio::RunRounds(state, prepare, measured, [] { g_env->Copy(); });
}

// The title dialog, open over the whole display.
struct OpenTitle {
    std::unique_ptr<CStartupTitleDialog> dialog;
    void Open() {
        Close();
        dialog = std::make_unique<CStartupTitleDialog>();
        dialog->SetUp(FullRecord(16, 0x10000));
        dialog->Open();
        StepFrame();
    }
    void Close() {
        if (dialog) dialog->Close();
        dialog.reset();
    }
    ~OpenTitle() { Close(); }
};

void BM_TitleSlide(benchmark::State& state) {
    if (!Ready(state)) return;
    OpenTitle title;
    // A fresh title clicked, then stepped until its backdrops move.
    const auto startSlide = [&] {
        title.Open();
        CStartupTitleView& v = title.dialog->View();
        v.OnEvent(ViewNotification::Make(ViewNotify::Click, v.Id(), g_env->display.Now()));
        for (int i = 0; i < 8 && v.ShownOffset() == 0; ++i) StepFrame();
    };
    startSlide();
    const benchratio::Interleaved pair = TimeRounds(
        state,
        [&] {
            if (title.dialog->View().GetState() != CStartupTitleView::kSliding) startSlide();
        },
        [] { StepFrame(); });
    pair.Report(state, {.a = "frame_ms", .b = "copy_ms", .scale = 1e3});
    state.counters["presented"] = static_cast<double>(g_env->display.LastFrame().presentedArea) / (kW * kH);
}

void BM_TitleIdle(benchmark::State& state) {
    if (!Ready(state)) return;
    OpenTitle title;
    title.Open();
    for (int i = 0; i < 4; ++i) StepFrame();
    const benchratio::Interleaved pair = TimeRounds(
        state,
        [&] {
            // The idle timeout would end the title: a fresh one before it can.
            if (title.dialog->IdlePeriods() >= kTitleIdlePeriods - 1) title.Open();
        },
        [] { StepFrame(); });
    pair.Report(state, {.a = "frame_ms", .b = "copy_ms", .scale = 1e3});
}

void BM_MenuStep(benchmark::State& state) {
    if (!Ready(state)) return;
    CStartupBaseDialog host;
    host.SetUp(FullRecord(16, 0x1000));
    host.Create();
    host.CreateStandardButtons();
    CStartupAnimeView view;
    const VxRect c = host.Client()->Rect();
    view.Init(Alloc(), 0x1001, 17, {-c.x, -c.y, kW, kH}, host.Client());
    host.SetTitleImage(56);
    host.Open();
    host.ShowStandardControls(false);
    for (int i = 0; i < 20; ++i) StepFrame();
    // New game chosen: the menu layer slides the map, side and piece sprites and fades the band.
    const auto startLayer = [&] {
        view.ClearState();
        view.SetState(0);
        StepFrame();
    };
    startLayer();
    const benchratio::Interleaved pair = TimeRounds(
        state,
        [&] {
            if (!view.MenuLayer().IsRunning()) startLayer();
        },
        [] { StepFrame(); });
    pair.Report(state, {.a = "frame_ms", .b = "copy_ms", .scale = 1e3});
    view.DetachSprites();
    view.Release();
    host.Close();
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
    const benchratio::Interleaved pair = TimeRounds(state, close, [&] {
        dialog = std::make_unique<Dialog>();
        open(*dialog);
        StepFrame();
    });
    close();
    pair.Report(state, {.a = "open_ms", .b = "copy_ms", .scale = 1e3});
}

void BM_OpenSave(benchmark::State& state) {
    if (!Ready(state)) return;
    TimeOpening<CSaveDlg>(state, [](CSaveDlg& d) {
        // As the system window's entry opens it.
        ListSaveSlots();
        DialogCreateRecord r = Record(1024, 389, 0x50000, 4096, kSaveContextCode);
        r.allocator = &zngl::SystemAllocator();
        d.Setup(r);
        d.Open();
    });
}

void BM_OpenLoad(benchmark::State& state) {
    if (!Ready(state)) return;
    TimeOpening<CSavedataLoadDlg>(state, [](CSavedataLoadDlg& d) {
        d.SetUp(Record(1024, 458, 0x50000, 0x10000));
        d.Open();
    });
}

void BM_OpenScenarios(benchmark::State& state) {
    if (!Ready(state)) return;
    int32_t listed = 0;
    TimeOpening<CVexOpeningScenarioSelectionDialog>(state, [&](CVexOpeningScenarioSelectionDialog& d) {
        d.SetButtonFlags((d.ButtonFlags() & ~kStartupFirstButton) | kStartupSecondButton);
        d.SetUpWithFade(FullRecord(16, 0x1000), 250);
        d.Open();
        listed = d.View().ScenarioCount();
    });
    state.counters["listed"] = listed;
}

void BM_RecolourMap(benchmark::State& state) {
    if (!Ready(state)) return;
    CStartupMap map;
    if (map.Init(&g_env->root, 100, {64, 64}, Alloc(), 1) == 0) return state.SkipWithError("no start map");
    map.AttachSprites();
    // Two start maps in turn, so that every city changes colour each call.
    std::array<std::array<int32_t, kStartMapCities>, 2> colours{};
    for (int c = 0; c < kStartMapCities; ++c) {
        colours[0][static_cast<std::size_t>(c)] = c % 17 - 1;
        colours[1][static_cast<std::size_t>(c)] = (c + 5) % 16;
    }
    int turn = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state, [&] { map.SetCityColours(colours[static_cast<std::size_t>(turn++ & 1)]); }, [] { g_env->Copy(); });
    pair.Report(state, {.a = "recolour_us", .b = "copy_us", .scale = 1e6});
    map.DetachSprites();
    map.Release();
}

BENCHMARK(BM_TitleSlide)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TitleIdle)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuStep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenScenarios)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecolourMap)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    {
        Environment environment;
        if (!environment.ready) std::fprintf(stderr, "startup screens bench: the sample data or the folders are missing\n");
        g_env = &environment;
        status = benchratio::RunWithGoals(
            argc, argv,
            {{"a frame of the title's slide, drawn and presented / one 1920x1200 copy", "BM_TitleSlide", 3.0},
             {"an idle title frame (the prompt's alpha) / copy", "BM_TitleIdle", 0.5},
             {"a frame of the menu's step layer / copy", "BM_MenuStep", 4.0},
             {"opening the save dialog over 30 saves, first frame / copy", "BM_OpenSave", 10.0},
             {"opening the load screen over 30 saves, first frame / copy", "BM_OpenLoad", 10.0},
             {"opening the scenario choice over 98 files, first frame / copy", "BM_OpenScenarios", 10.0},
             {"recolouring the start map (40 cities x 6 pictures) / copy", "BM_RecolourMap", 2.0}});
        g_env = nullptr;
    }
    return status;
}
