// The list control: a 1000-line list with a 14-line page. A one-line scroll, a pixel
// scroll and a hover change, each timed alternately with a full redraw of all line slots of a
// list of its own (bench/BenchRatio.h; goals: the one-line scroll at most 1/5 of the full
// redraw, the other two at most 1/10).
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR): the font and the lists' pictures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/ui/SampleMount.h"
#include "engine/FileSystem.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/text/BitmapFont.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "ui/lists/ColumnDescriptor.h"
#include "ui/lists/ListControl.h"
#include "ui/widgets/controls/ScrollBars.h"

namespace {

constexpr int32_t kW = 1280, kH = 720, kLines = 1000;

struct SampleData : SampleMount {
    SampleData() : SampleMount(true, true) {}
};
SampleData& Data() {
    static SampleData data;
    return data;
}

// Six columns of texts per line; the hovered line in a colour of its own, as the game's lists.
class BenchDrawer : public CDrawListLine {
public:
    void PrepareLine(int32_t, bool highlighted, int32_t) override { SetTextColour(highlighted ? 0xFFF0D070u : kDefaultTextColour); }
    int32_t GetColumnCount(int32_t) const override { return 6; }
    const ColumnDescriptor* GetColumnDescriptor(int32_t c, int32_t) const override {
        static const ColumnDescriptor kColumns[6] = {{0, 0, 120, "Name"}, {2, 0, 60, "A"}, {2, 0, 60, "B"},
                                                         {2, 0, 60, "C"},     {1, 0, 80, "D"}, {0, 0, 100, "E"}};
        return c >= 0 && c < 6 ? &kColumns[c] : nullptr;
    }
    std::string GetCellText(int32_t line, int32_t column, int32_t*, int32_t textLine) const override {
        if (textLine != 0) return {};
        return column == 0 ? "Officer " + std::to_string(line) : std::to_string((line * 31 + column * 7) % 1000);
    }
};

struct ListScreen {
    zngl::IMemoryAllocator& alloc = zngl::GetDefaultAllocator();
    platform::VirtualClockScope clock{0};
    platform::HeadlessWindow window{platform::WindowDesc{"bench", kW, kH}};
    CVexorDisplayManager display{kW, kH, &alloc};
    DisplayScope scope{&display};
    CView root{{0, 0, kW, kH}, 0, nullptr, &alloc};
    BenchDrawer drawer;
    CListCtrlWin list;
    bool ok = false;
    ListScreen() {
        display.SetPresentWindow(&window);
        display.SetTopView(&root);
        ok = list.Create(&alloc, 100, {0, 0, 1000, 600}, {80, 60, 800, 14 * 32}, kLines, 32, true, &drawer) &&
             list.ScrollBar() != nullptr;
        if (ok) list.Open();
    }
    ~ListScreen() { list.Release(); }
    VxPoint Row(int32_t row) const { return {200, 60 + row * 32 + 16}; }
    void Command(int32_t code) {
        list.ScrollBar()->OnEvent(ViewNotification::Make(ViewNotify::Click, list.ScrollBar()->Id() + code, 0));
    }
};

// The baseline: a full redraw of every line slot, on a list of its own.
struct FullRedraw {
    ListScreen s;
    void operator()() {
        const DisplayScope scope(&s.display);
        s.list.ForceRedrawAll();
        s.list.Redraw(false);
    }
};

// Times `change` (on the list of `s`) against the full redraw, alternately; counts the line
// slots each change drew.
template <class F>
void AgainstFullRedraw(benchmark::State& state, ListScreen& s, F change, const char* name) {
    FullRedraw full;
    if (!full.s.ok) return state.SkipWithError("no list");
    uint64_t slots = 0, changes = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            const DisplayScope scope(&s.display);
            const uint64_t before = s.list.SlotsDrawn();
            change();
            slots += s.list.SlotsDrawn() - before;
            ++changes;
        },
        full);
    pair.Report(state, {.a = name, .b = "full_redraw_us", .scale = 1e6});
    state.counters["slots"] = changes ? static_cast<double>(slots) / static_cast<double>(changes) : 0;
}

void BM_OneLineScroll(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    ListScreen s;
    if (!s.ok) return state.SkipWithError("no list");
    s.list.ScrollToLine(500);
    bool down = true;
    AgainstFullRedraw(state, s, [&] {
        s.Command(down ? kScrollLineDown : kScrollLineUp);
        down = !down;
    }, "scroll_us");
}

void BM_PixelScroll(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    ListScreen s;
    if (!s.ok) return state.SkipWithError("no list");
    s.list.ScrollToLine(500);
    s.list.OnMouseMove(s.Row(20));  // the cursor off the lines: no hovered line to follow
    int32_t dy = -5;
    AgainstFullRedraw(state, s, [&] {
        ViewNotification g = ViewNotification::Make(ViewNotify::Gesture, 0, 0, s.Row(20));  // the cursor off the lines
        g.dy = dy;
        s.list.OnEvent(g);
        dy = -dy;
    }, "pixel_scroll_us");
    if (state.counters["slots"] != 0) state.SkipWithError("a pixel scroll drew slots");
}

void BM_HoverChange(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    ListScreen s;
    if (!s.ok) return state.SkipWithError("no list");
    s.list.ScrollToLine(500);
    bool first = true;
    AgainstFullRedraw(state, s, [&] {
        s.list.OnMouseMove(s.Row(first ? 3 : 4));
        first = !first;
    }, "hover_us");
}

BENCHMARK(BM_OneLineScroll)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PixelScroll)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HoverChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"one-line scroll / full redraw", "BM_OneLineScroll", 0.2},
                                     {"pixel scroll / full redraw", "BM_PixelScroll", 0.1},
                                     {"hover change / full redraw", "BM_HoverChange", 0.1}});
}
