// Widget toolkit costs, each against its baseline timed alternately with it in the same
// benchmark (bench/BenchRatio.h; the ratio is the median of the rounds):
//   caption change of a 200 x 36 text button (six states)  vs  one DrawText of the caption
//                                                              into a 200 x 36 surface   (goal <= 10x)
//   the frame after a hover change, 200 image buttons over a 1920 x 1200 backdrop
//                                                          vs  a full redraw of that screen (goal <= 0.05x)
//   40 number gauges changing every frame                  vs  the same full redraw      (goal <= 0.25x)
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR): its font, gauge cells and digit fonts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/ui/SampleMount.h"
#include "engine/FileSystem.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/text/TextArea.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/controls/Gauge.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;
const char* const kCaptions[2] = {"\x8C\x88\x92\xE8\x82\xB7\x82\xE9", "\x8E\x86\x8E\x7E\x82\xB7\x82\xE9"};  // 決定する / 中止する

// The sample data: archives, image sets, font, digit fonts.
struct SampleData : SampleMount {
    SampleData() : SampleMount(true, true) {
        ok = ok && LoadImageSet(84) == 1 && LoadDigitFonts(&zngl::GetDefaultAllocator()) == 1;
    }
    ~SampleData() {
        ReleaseDigitFonts();
        ReleaseImageSet(84);
    }
};
SampleData& Data() {
    static SampleData data;
    return data;
}

// A 1920 x 1200 screen with a backdrop and a root view, presented to a headless window.
struct Screen {
    zngl::IMemoryAllocator& alloc = zngl::GetDefaultAllocator();
    platform::VirtualClockScope clock{0};
    platform::HeadlessWindow window{platform::WindowDesc{"bench", kW, kH}};
    CVexorDisplayManager display{kW, kH, &alloc};
    DisplayScope scope{&display};
    CVexorSurface backdrop;
    CVexorSprite back;
    CView root{{0, 0, kW, kH}, 0, nullptr, &alloc};

    Screen() {
        display.SetPresentWindow(&window);
        display.SetTopView(&root);
        backdrop.Create(kW, kH, &alloc);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                *backdrop.PixelAt(x, y) = 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | 0x40u;
        back.Create(&backdrop, 0, nullptr, kSpriteOpCopy);
        back.AddToScreen(display.CurrentScreen());
    }
};

// The caption baseline: one DrawText of the caption into a cleared 200 x 36 surface.
struct CaptionText {
    CVexorSurface s;
    CTextArea area;
    int k = 0;
    CaptionText() { s.Create(200, 36, &zngl::GetDefaultAllocator()); }
    void operator()() {
        s.Clear();
        area.InitOnSurface(&s);
        area.ApplyTextStyle(10);
        benchmark::DoNotOptimize(area.DrawTextAt(0, 0, kCaptions[k++ & 1], 2));
    }
    int Inked() const {
        int inked = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 200; ++x) inked += *s.PixelAt(x, y) != 0;
        return inked;
    }
};

void BM_CaptionChange(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    Screen screen;
    CVexorStrButton b;
    b.Create(&screen.root, 1, 1, {100, 100, 200, 36}, &screen.alloc);
    b.SetSkin({900, 901, 902, 902, 900, 901}, 0);  // the plain skin
    CaptionText text;
    int k = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            const DisplayScope scope(&screen.display);
            b.SetText(kCaptions[k++ & 1]);
        },
        text);
    pair.Report(state, {.a = "caption_us", .b = "draw_text_us", .scale = 1e6});
    state.counters["inked"] = text.Inked();  // pixels the caption covers
    b.Release();
}

// The full redraw of a screen that holds only its backdrop: the baseline of the frames below.
struct FullRedraw {
    Screen screen;
    FullRedraw() { screen.display.DrawFrame(); }
    void operator()() {
        const DisplayScope scope(&screen.display);
        screen.display.InvalidateAll();
        screen.display.DrawFrame();
    }
};

void BM_HoverFrame_200Buttons(benchmark::State& state) {
    FullRedraw full;
    Screen screen;
    CVexorSurface looks;
    looks.Create(76, 56 * 6, &screen.alloc);
    for (int n = 0; n < 6; ++n) looks.FillRect({0, n * 56, 76, 56}, 0xFF204060u + static_cast<uint32_t>(n) * 0x101010u, 0);
    std::vector<std::unique_ptr<CVexorButton>> buttons;
    for (int i = 0; i < 200; ++i) {
        auto b = std::make_unique<CVexorButton>();
        b->SetAllocator(&screen.alloc);
        InitViewInParent(b.get(), i + 1, 1, &screen.root, {20 + (i % 20) * 94, 40 + (i / 20) * 110, 76, 56});
        for (int n = 0; n < 6; ++n) {
            const VxRect r{0, n * 56, 76, 56};
            b->SetStateSurface(n, &looks, &r);
        }
        b->Refresh();
        buttons.push_back(std::move(b));
    }
    screen.display.DrawFrame();
    int k = 0;
    double presented = 0, frames = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            const DisplayScope scope(&screen.display);
            screen.display.SetHoveredView(buttons[static_cast<size_t>(k++ % 200)].get());
            screen.display.DrawFrame();
            presented += static_cast<double>(screen.display.LastFrame().presentedArea);
            frames += 1;
        },
        full);
    pair.Report(state, {.a = "hover_frame_ms", .b = "full_redraw_ms", .scale = 1e3});
    state.counters["presented"] = presented / frames / (double{kW} * kH);
    screen.display.SetHoveredView(nullptr);
    for (auto& b : buttons) b->Release();
}

void BM_Gauges40(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    FullRedraw full;
    Screen screen;
    std::vector<std::unique_ptr<CBarWithNumber>> gauges;
    for (int i = 0; i < 40; ++i) {
        GaugeLayout l;
        l.cellImageId = 1140 + i % 4;
        l.cellWidth = 10;
        l.barLength = 150;
        l.maximum = 1000;
        l.digitFont = 10;
        l.digitCount = 4;
        l.digitX = 160;
        l.parent = &screen.root;
        l.rect = {40 + (i % 4) * 460, 60 + (i / 4) * 100, 220, 16};
        l.priority = 5;
        l.allocator = &screen.alloc;
        auto g = std::make_unique<CBarWithNumber>();
        g->Create(l);
        gauges.push_back(std::move(g));
    }
    screen.display.DrawFrame();
    int frame = 0;
    double presented = 0, frames = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            const DisplayScope scope(&screen.display);
            for (int i = 0; i < 40; ++i) gauges[static_cast<size_t>(i)]->SetValue((frame * 7 + i * 37) % 1000);
            ++frame;
            screen.display.DrawFrame();
            presented += static_cast<double>(screen.display.LastFrame().presentedArea);
            frames += 1;
        },
        full);
    pair.Report(state, {.a = "gauges_frame_ms", .b = "full_redraw_ms", .scale = 1e3});
    state.counters["presented"] = presented / frames / (double{kW} * kH);
    for (auto& g : gauges) g->Release();
}

BENCHMARK(BM_CaptionChange)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HoverFrame_200Buttons)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gauges40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"caption change / DrawText", "BM_CaptionChange", 10.0},
                                     {"hover frame, 200 buttons / full redraw", "BM_HoverFrame_200Buttons", 0.05},
                                     {"40 gauges / full redraw", "BM_Gauges40", 0.25}});
}
