// The list windows at 1920 x 1200, each figure a ratio to one full-screen opaque copy
// timed alternately with it in the same run (bench/BenchRatio.h):
//   opening the officer list over the world's 1000 officers with its face stack (faces
//   cached)                                                       goal: at most 10 copies
//   a column sort with the redraw                                 goal: at most 6 copies
//   a page change: its first frame                                goal: at most 3 copies
//   a page change: each further slide frame                       goal: at most 0.5 copies
//   an idle frame                                                 goal: at most 0.5 copies
//   the officer list opened cold (no face picture composed)       reported
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR): the font, the lists' and picture lists'
// sets and the face banks, over a sample world of 1000 officers.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/ui/SampleMount.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/Callback.h"
#include "graphics/Surface.h"
#include "lists/ListReferences.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/windows/ListLaunchers.h"
#include "rules/core/Relink.h"
#include "rules/forces/Distances.h"
#include "tools/world/World.h"
#include "ui/lists/pictures/ComposedPictures.h"
#include "ui/lists/pictures/ImageListBase.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200, kOfficers = 1000;
constexpr int32_t kSortColumn = 5;  // a number column of the first page

struct SampleData : SampleMount {
    CVexorFrameBuffer fb;
    CGameData world;
    std::unique_ptr<ListReferenceScope> words;
    std::vector<ListItem> rows;
    ListColumnSet set;
    SampleData() : SampleMount(true, true) {
        ok = ok && fb.Initialise() && fb.LoadBanks() && ColumnSetOfCode(78, &set);
        if (!ok) return;
        SetFrameBuffer(&fb);
        InstallRelinkRules();
        InstallDistanceRules();
        DistanceServices s;
        s.readDistResource = [](std::vector<uint8_t>&) { return false; };
        SetDistanceServices(s);
        WorldOptions o = StandardWorldOptions();
        o.officerCount = kOfficers;
        CWorldBuilder(o).Build(world);
        world.ResetGameData();
        ListReferences r = GetListReferences();
        r.database = &world;
        words = std::make_unique<ListReferenceScope>(r);
        for (uint32_t id = 0; id < kOfficers; ++id)
            if (const CPerson* p = world.GetPersonElement().GetPerson(id); p && p->IsValid()) rows.push_back({p});
        ok = rows.size() >= 900;
    }
    ~SampleData() {
        words.reset();
        SetFrameBuffer(nullptr);
    }
};
SampleData& Data() {
    static SampleData data;
    return data;
}

struct Screen : benchscreen::HeadlessScreen {
    Screen() : HeadlessScreen(kW, kH, 0) {
        CreateWorkSurfaces(&alloc);
        CreateCallbackList(true);
    }
    ~Screen() {
        CreateCallbackList(false);
        DestroyWorkSurfaces();
    }
};

// The baseline: one full-screen opaque copy.
using benchscreen::FullCopy;

// The officer list window over the world's officers, as the officer launcher opens it.
struct OfficerWindow {
    std::vector<ListItem> rows = Data().rows;
    ListData data;
    CListBase window{&data};
    bool Open() {
        InitListData(data, rows.data(), static_cast<uint32_t>(rows.size()), 0, 1, 0, false, Data().set.getter,
                     OfficerTabSet(1));
        data.beginPass = Data().set.beginPass;
        CountSelectedListItems(data, nullptr);
        if (!window.ListWindowCreate(nullptr, 0, 1, 0, kListWindowPriority, 0, ListPictureKind::Officers)) return false;
        window.Open();
        return true;
    }
    void Close() {
        window.Close();
        window.ListWindowClose();
    }
    // One frame of the window's own work: the list's frame callback and the stack's timer.
    void Frame(uint32_t ms) {
        window.Callback().OnFrame(ms);
        if (CImageListBase* stack = window.PicturePanel()) stack->OnTimer(CImageListBase::kTimerId, 1);
    }
};

void OpenList(benchmark::State& state, bool composed) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    auto w = std::make_unique<OfficerWindow>();
    if (!w->Open()) return state.SkipWithError("no window");  // the faces cached
    FullCopy copy;
    const benchratio::Interleaved pair = benchratio::RunRounds(
        state,
        [&] {
            w->Close();
            w = std::make_unique<OfficerWindow>();
            if (!composed) ClearComposedPictures();
        },
        [&] {
            if (!w->Open()) state.SkipWithError("no window");
        },
        copy);
    pair.Report(state, {.a = "open_us", .b = "copy_us", .scale = 1e6});
    w->Close();
}
void BM_OpenOfficerList(benchmark::State& state) { OpenList(state, true); }
void BM_OpenOfficerListCold(benchmark::State& state) { OpenList(state, false); }

void BM_ColumnSort(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    OfficerWindow w;
    if (!w.Open()) return state.SkipWithError("no window");
    FullCopy copy;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(state, [&] { w.window.SortByColumn(kSortColumn); }, copy);
    pair.Report(state, {.a = "sort_us", .b = "copy_us", .scale = 1e6});
    w.Close();
}

void BM_PageChangeFirstFrame(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    OfficerWindow w;
    if (!w.Open()) return state.SkipWithError("no window");
    FullCopy copy;
    int32_t page = 0;
    const benchratio::Interleaved pair = benchratio::RunRounds(
        state,
        [&] {
            // The slide before runs to its end first.
            while (w.window.PageSlideRunning()) w.Frame(50);
        },
        [&] {
            page = 1 - page;
            w.window.TurnToPage(page);
            w.Frame(16);
        },
        copy);
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
    w.Close();
}

void BM_PageSlideFrame(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    OfficerWindow w;
    if (!w.Open()) return state.SkipWithError("no window");
    FullCopy copy;
    int32_t page = 0;
    const benchratio::Interleaved pair = benchratio::RunRounds(
        state,
        [&] {
            if (w.window.PageSlideRunning()) return;
            page = 1 - page;
            w.window.TurnToPage(page);
            w.Frame(16);  // its first frame
        },
        [&] { w.Frame(1); },  // 1 ms a frame: the slide lasts 200 of them
        copy);
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
    w.Close();
}

void BM_IdleFrame(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    OfficerWindow w;
    if (!w.Open()) return state.SkipWithError("no window");
    for (int i = 0; i < 40; ++i) w.Frame(16);  // the stack at rest
    FullCopy copy;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(state, [&] { w.Frame(16); }, copy);
    pair.Report(state, {.a = "frame_us", .b = "copy_us", .scale = 1e6});
    w.Close();
}

BENCHMARK(BM_OpenOfficerList)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ColumnSort)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PageChangeFirstFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PageSlideFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_OpenOfficerListCold)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"opening the officer list over 1000 officers with its stack / copy",
                                      "BM_OpenOfficerList", 10.0},
                                     {"a column sort with the redraw / copy", "BM_ColumnSort", 6.0},
                                     {"a page change, first frame / copy", "BM_PageChangeFirstFrame", 3.0},
                                     {"a page change, each further slide frame / copy", "BM_PageSlideFrame", 0.5},
                                     {"an idle frame / copy", "BM_IdleFrame", 0.5},
                                     {"the officer list opened cold / copy", "BM_OpenOfficerListCold", 0, false}});
}
