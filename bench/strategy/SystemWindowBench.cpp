// The system-function window over the strategic main screen on the sample data and the
// sample world (1920 x 1200), each case against one opaque copy of a 1920 x 1200 surface,
// timed alternately in the same run (bench/BenchRatio.h); the goals are ratios to that copy:
//   BM_OpenSystemWindow   surface, eleven buttons, dimming start, first frame (and the close) <= 4
//   BM_DimmingFrame       one frame of the dimming fade behind the open window              <= 1.5
//   BM_OpenVersionWindow  surface, boxes, pictures, text, first frame (and the close)       <= 4
//   BM_IdleFrame          a frame with the system window open and the dimming settled       <= 0.5
//                         (both frame cases count the display's allocations a frame: none;
//                         the fade's frames report the share of the screen written straight
//                         into the window)
//   BM_OfficerDirectory   the directory's items built from every officer record (1350
//                         candidates) and its selection opened on the officer list, whose
//                         window builds the page model and draws its first page, then a
//                         cancel                                                            <= 10
#include <benchmark/benchmark.h>

#include "bench/BenchScreen.h"

#include <memory>

#include "bench/BenchRatio.h"
#include "bench/strategy/MapBenchWorld.h"
#include "data/GameData.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/SystemWindow.h"
#include "strategy/screen/VersionWindow.h"
#include "tools/alloc/CountingNew.h"
// ---- the officer directory ----
#include "data/records/Person.h"
#include "lists/ColumnListDrawer.h"
#include "lists/ColumnPageModel.h"
#include "lists/ListReferences.h"
#include "lists/ListRegistry.h"
#include "lists/selection/ListSelectionEngine.h"
#include "lists/selection/ListViews.h"
#include "startup/flow/TitleMenus.h"
#include "ui/ListContextHolder.h"
#include "ui/ListSelection.h"
// ---- end of the officer directory ----

namespace {

using Screen = benchscreen::WindowScreen;

using World = benchstrategy::MapBenchWorld;
World& TheWorld() {
    static World world;
    return world;
}

// The player's force map open on a 1920 x 1200 screen, its parts hidden as the system
// window hides them; the benchmark is skipped without the sample data.
struct OpenScreen {
    Screen screen{1920, 1200};
    std::unique_ptr<CForceMap> map;
    explicit OpenScreen(benchmark::State& state) {
        if (TheWorld().ok) {
            map = std::make_unique<CForceMap>(TheWorld().db);
            if (map->Setup(std::max(0, GetPlayerCityId(TheWorld().db)), 1, &zngl::GetDefaultAllocator())) {
                map->ReloadOwners(-1);
                map->Open();
                map->ShowPartsOf(1, 1, 0, 1, 0);
                screen.display.DrawFrame();
            } else {
                map.reset();
            }
        }
        if (!map) state.SkipWithError(TheWorld().ok ? "no map" : "no sample data");
    }
    KinouWindowRecord Record() { return {&zngl::GetDefaultAllocator(), &TheWorld().db, 4096, 0x50000, map.get()}; }
};

template <class Measured>
void TimeFrames(benchmark::State& state, const char* counter, Measured measured) {
    benchratio::TimeFramesAgainstCopy(state, counter, measured, [] { TheWorld().Copy(); });
}

// The display's frame, its allocations counted once the first frames have made the display's
// buffers and lists at the sizes these frames need (the steady frames make none).
struct CountedFrames {
    static constexpr int64_t kFirstFrames = 8;
    int64_t allocations = 0, frames = 0, seen = 0;
    void Draw(CVexorDisplayManager& display) {
        const int64_t before = CountedAllocations();
        display.DrawFrame();
        if (++seen <= kFirstFrames) return;
        allocations += CountedAllocations() - before;
        ++frames;
    }
    void Report(benchmark::State& state) const {
        state.counters["frame_allocations"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    }
};

void BM_OpenSystemWindow(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.map) return;
    TimeFrames(state, "open_ms", [&] {
        CTacKinouWin window;
        window.Init(s.Record());
        window.Open();
        s.screen.display.DrawFrame();
        window.Close();
    });
}

void BM_DimmingFrame(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.map) return;
    CTacKinouWin window;
    window.Init(s.Record());
    window.Open();
    s.screen.display.DrawFrame();
    CVexorScreenEffect* dim = KinouDimEffect();
    CountedFrames counted;
    TimeFrames(state, "dim_ms", [&] {
        // The fade runs 1000 ms: it starts again when it has settled.
        if (dim && !dim->IsFading()) {
            dim->Stop(true, 0);
            dim->Start(kKinouDimMs, 0x50000 - 1, kKinouDimLevel, 0);
        }
        platform::AdvanceVirtualClock(16);
        counted.Draw(s.screen.display);
    });
    counted.Report(state);
    // The share of the screen the last frame wrote straight into the window (around the window,
    // the dimming over the picture kept under it), left out of the back buffer and the present.
    const FrameStats& last = s.screen.display.LastFrame();
    state.counters["written_share"] =
        last.screenArea > 0 ? static_cast<double>(last.writtenToWindow) / static_cast<double>(last.screenArea) : 0;
    window.Close();
}

void BM_OpenVersionWindow(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.map) return;
    // It opens from the system window's help: the system window had the main screen hold the
    // widget skins.
    s.map->HoldWidgetSkins();
    TimeFrames(state, "open_ms", [&] {
        CTacVersionInfo window;
        window.Init({&zngl::GetDefaultAllocator(), &TheWorld().db, 4096, 0x50000});
        window.Open();
        s.screen.display.DrawFrame();
        window.Close();
    });
}

void BM_IdleFrame(benchmark::State& state) {
    OpenScreen s(state);
    if (!s.map) return;
    CTacKinouWin window;
    window.Init(s.Record());
    window.Open();
    for (int i = 0; i < 80; ++i) {  // the dimming settles
        platform::AdvanceVirtualClock(16);
        s.screen.display.DrawFrame();
    }
    CountedFrames counted;
    TimeFrames(state, "frame_ms", [&] {
        platform::AdvanceVirtualClock(16);
        s.map->Tick();
        counted.Draw(s.screen.display);
    });
    counted.Report(state);
    window.Close();
}

// ---- the officer directory ----
constexpr int32_t kOfficerListCode = 78;
constexpr int32_t kVisibleLines = 14, kLineHeight = 32;

// The list window: the level's rows on the code's page table and its first page drawn,
// then a cancel.
class FirstPageWindow final : public IListWindowView {
public:
    CVexorSurface line;
    int32_t rows = 0;
    FirstPageWindow() { line.Create(1920, kLineHeight, &zngl::GetDefaultAllocator()); }
    int32_t Run(const ListWindowArgs& a) override {
        const ListRegistryEntry* set = FindListByCode(a.code);
        if (!set) return -1;
        ColumnPageModel model(*set, a.pages.empty() ? set->DefaultPages() : a.pages, a.rows);
        CColumnListDrawer drawer(model, a.selectionLimit);
        for (int32_t l = 0; l < kVisibleLines && l < model.RowCount(); ++l)
            drawer.DrawLine(l, 0, model.ColumnCount(), &line, {0, 0, 1920, kLineHeight}, 0);
        rows = model.RowCount();
        benchmark::ClobberMemory();
        GetListContextHolder().RequestAction(1);
        return -1;
    }
};

void BM_OfficerDirectory(benchmark::State& state) {
    if (!TheWorld().ok) return state.SkipWithError("no sample data");
    CGameData& db = TheWorld().db;
    // Every officer record 0-1349 is a candidate.
    for (uint32_t id = 0; id < 1350; ++id)
        if (CPerson* p = db.GetPersonElement().GetPerson(id); p && !p->IsValid()) p->SetText(PersonField::givenName, "x");
    const ListReferenceScope words(ListReferenceScope::WithDatabase(&db));
    CListSelectionService service;
    IListSelectionService* previous = SetListSelectionService(&service);
    FirstPageWindow window;
    RegisterListWindow(kOfficerListCode, &window);
    TimeFrames(state, "open_ms", [&] { benchmark::DoNotOptimize(RunOfficerDirectory(db)); });
    ClearListViews();
    SetListSelectionService(previous);
    if (window.rows != static_cast<int32_t>(OfficerDirectoryIds(db).size())) state.SkipWithError("the list showed other rows");
}
// ---- end of the officer directory ----

BENCHMARK(BM_OpenSystemWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DimmingFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenVersionWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OfficerDirectory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"opening the system window / one 1920x1200 copy", "BM_OpenSystemWindow", 4.0},
                                     {"one frame of the dimming behind it / copy", "BM_DimmingFrame", 1.5},
                                     {"opening the version window / copy", "BM_OpenVersionWindow", 4.0},
                                     {"idle frame with the system window open / copy", "BM_IdleFrame", 0.5},
                                     {"the dimming's frames: the display's allocations a frame (none: below 1)",
                                      "BM_DimmingFrame", 0.5, false, "frame_allocations"},
                                     {"the officer directory's items and list, 1350 candidates / copy",
                                      "BM_OfficerDirectory", 10.0}});
}
