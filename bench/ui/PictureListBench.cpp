// The picture lists, each figure a ratio to one full-screen opaque copy of 1920 x 1200
// timed alternately with it in the same run (bench/BenchRatio.h):
//   one timer step of an officer strip (V = 9) flung over 1500 items, every button re-bound
//   in the fast look                                              goal: at most 1 copy
//   one timer step of the strip at rest                           goal: at most 0.02 copies
//   the worst redraw: a 360 x 512 face into the stack's 144 x 200 middle button
//                                                                 goal: at most 0.1 copies
//   the same for a face no button has composed before               reported
//   creating the officer stack (7 buttons, faces cached)          goal: at most 2 copies
//   the same with no picture composed before                       reported
//   items re-bound a second while flinging                        reported
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR): the font, the picture lists' sets and
// the face banks, over the standard sample world's officers repeated to 1500 items.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/BenchWorld.h"
#include "bench/ui/SampleMount.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "lists/ListReferences.h"
#include "lists/pictures/PersonPictureList.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "ui/lists/pictures/ComposedPictures.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200, kItems = 1500;

struct SampleData : SampleMount {
    CVexorFrameBuffer fb;
    std::unique_ptr<CGameData> world;
    std::unique_ptr<ListReferenceScope> words;
    std::vector<ListItem> items;
    SampleData() : SampleMount(true, true) {
        ok = ok && fb.Initialise() && fb.LoadBanks();
        if (!ok) return;
        SetFrameBuffer(&fb);
        world = benchworld::BuildStandardWorld();
        world->ResetGameData();
        ListReferences r = GetListReferences();
        r.database = world.get();
        words = std::make_unique<ListReferenceScope>(r);
        std::vector<const CPerson*> officers;
        for (uint32_t id = 0; id < 1500; ++id)
            if (const CPerson* p = world->GetPersonElement().GetPerson(id); p && p->IsValid()) officers.push_back(p);
        ok = !officers.empty();
        for (int32_t i = 0; ok && i < kItems; ++i) items.push_back({officers[static_cast<std::size_t>(i) % officers.size()]});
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
    Screen() : HeadlessScreen(kW, kH, 0) {}
};

// The baseline: one full-screen opaque copy.
using benchscreen::FullCopy;

// The main screen's officer strip, with its offsets reachable.
class BenchStrip final : public CPersonImageListCtrl {
public:
    BenchStrip(CView* parent, ListItem* items)
        : CPersonImageListCtrl({0, 0}, 10, kItems, 1500, items, 1, kValue, kBadges, 9, picturerules::MarkKind::kNone,
                               parent, nullptr) {}
    void Fling() {
        scrollPos_ = firstSlot_ * pitch_ + pitch_ / 2 - pitch_ * 700;
        scrollTarget_ = firstSlot_ * pitch_ + pitch_ / 2 - pitch_ * 1400;
        dragging_ = true;  // a held fling: the scroll bar does not lead the target
        Relayout();        // the buttons show the start of the fling
    }
    void Rest() {
        scrollPos_ = scrollTarget_ = firstSlot_ * pitch_ + pitch_ / 2 - pitch_ * 400;
        dragging_ = false;
        Relayout();
    }
    void Step() { OnTimer(kTimerId, 1); }
    uint64_t Redraws() const {
        uint64_t n = 0;
        for (int32_t i = 0; i < buttonCount_; ++i)
            if (const CImageListBtn* b = Button(i)) n += b->RedrawCount();
        return n;
    }

private:
    static constexpr int32_t kValue[2] = {15, -1};
    static constexpr int32_t kBadges[2] = {120, 124};
};

void BM_FlingStep(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    BenchStrip strip(&s.root, Data().items.data());
    FullCopy copy;
    uint64_t rebound = 0;
    double stepSeconds = 0;
    const benchratio::Interleaved pair = benchratio::RunRounds(
        state, [&] { strip.Fling(); },
        [&] {
            const uint64_t before = strip.Redraws();
            const benchclock::Clock::time_point t0 = benchclock::Clock::now();
            strip.Step();
            stepSeconds += benchclock::Seconds(t0, benchclock::Clock::now());
            rebound += strip.Redraws() - before;
        },
        copy);
    pair.Report(state, {.a = "step_us", .b = "copy_us", .scale = 1e6});
    state.counters["rebound_per_step"] = static_cast<double>(rebound) / static_cast<double>(state.iterations());
    state.counters["rebound_per_s"] = stepSeconds > 0 ? static_cast<double>(rebound) / stepSeconds : 0;
}

void BM_RestStep(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    BenchStrip strip(&s.root, Data().items.data());
    strip.Rest();
    FullCopy copy;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(state, [&] { strip.Step(); }, copy);
    pair.Report(state, {.a = "step_us", .b = "copy_us", .scale = 1e6});
}

// The button in the stack's middle slot.
CImageListBtn* MiddleButton(const CLappedImageList& stack) {
    for (int32_t i = 0; i < stack.ButtonCount(); ++i)
        if (stack.SlotOfButton(i) == stack.ButtonCount() / 2) return stack.Button(i);
    return nullptr;
}

void BM_WorstRedraw(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    CLappedImagePersonList stack(10, {0, 0, 300, 560}, kItems, Data().items.data(), 1, &s.root, nullptr);
    CImageListBtn* middle = MiddleButton(stack);
    if (!middle || !middle->Item() || middle->Width() != 144) return state.SkipWithError("no middle button");
    ListItem* item = middle->Item();
    FullCopy copy;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            middle->InvalidateItem();
            middle->SetItem(item);
        },
        copy);
    pair.Report(state, {.a = "redraw_us", .b = "copy_us", .scale = 1e6});
}

// The middle button drawing a face no button has composed: two officers of different faces in
// turn (both faces cached), with the composed pictures let go before each drawing.
void BM_NewFaceRedraw(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    CLappedImagePersonList stack(10, {0, 0, 300, 560}, kItems, Data().items.data(), 1, &s.root, nullptr);
    CImageListBtn* middle = MiddleButton(stack);
    if (!middle || !middle->Item() || middle->Width() != 144) return state.SkipWithError("no middle button");
    ListItem* first = middle->Item();
    const auto faceOf = [](const ListItem* item) { return static_cast<const CPerson*>(item->record)->Get(PersonField::face); };
    ListItem* other = nullptr;
    for (ListItem& item : Data().items)
        if (faceOf(&item) != faceOf(first)) {
            other = &item;
            break;
        }
    if (!other) return state.SkipWithError("one face only");
    bool flip = false;
    FullCopy copy;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            flip = !flip;
            ClearComposedPictures();
            middle->SetItem(flip ? other : first);
            if (middle->Item() != (flip ? other : first)) state.SkipWithError("the middle button lost its item");
        },
        copy);
    pair.Report(state, {.a = "redraw_us", .b = "copy_us", .scale = 1e6});
}

void CreateStack(benchmark::State& state, bool composed) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen s;
    {
        CLappedImagePersonList warm(10, {0, 0, 300, 560}, kItems, Data().items.data(), 1, &s.root, nullptr);  // faces cached
    }
    FullCopy copy;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            if (!composed) ClearComposedPictures();
            CLappedImagePersonList stack(10, {0, 0, 300, 560}, kItems, Data().items.data(), 1, &s.root, nullptr);
            benchmark::DoNotOptimize(&stack);
        },
        copy);
    pair.Report(state, {.a = "create_us", .b = "copy_us", .scale = 1e6});
}
void BM_CreateStack(benchmark::State& state) { CreateStack(state, true); }
// The same with no picture composed before: every face drawn.
void BM_CreateStackUncomposed(benchmark::State& state) { CreateStack(state, false); }

BENCHMARK(BM_FlingStep)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RestStep)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WorstRedraw)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NewFaceRedraw)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CreateStack)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CreateStackUncomposed)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"fling step over 1500 officers / full-screen copy", "BM_FlingStep", 1.0},
                                     {"step at rest / full-screen copy", "BM_RestStep", 0.02},
                                     {"360 x 512 face into the 144 x 200 middle button / copy", "BM_WorstRedraw", 0.1},
                                     {"a face not composed before into the middle button / copy", "BM_NewFaceRedraw", 0, false},
                                     {"creating the officer stack / copy", "BM_CreateStack", 2.0},
                                     {"the same with no picture composed before / copy", "BM_CreateStackUncomposed", 0, false},
                                     {"items re-bound a second while flinging", "BM_FlingStep", 0, false, "rebound_per_s"}});
}
