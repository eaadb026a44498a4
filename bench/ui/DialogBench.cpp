// Message window, dialog, loading view and text field costs, each timed alternately with
// its baseline in the same run (bench/BenchRatio.h; the ratio is the median of the rounds):
//   a full message page (508 x 92 text, 12 x 24 cells)      vs  DrawText of the same text
//                                                               into a bare surface        (goal <= 1.5x)
//   open and close a 1024 x 576 dialog, frame kind 0, on a 1920 x 1200 display
//                                                           vs  an opaque copy of a 1920 x 968
//                                                               picture                    (goal <= 12x)
//   one loading-view frame, without the present             vs  a 960 x 188 alpha blend    (goal <= 6x)
//   one character typed into an 80-byte field               vs  DrawText of the field's
//                                                               text                       (goal <= 2x)
// Runs on the sample data (VEXOR_SAMPLE_DATA_DIR): its font, image sets and pictures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/BenchScreen.h"
#include "bench/ui/SampleMount.h"
#include "engine/FileSystem.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/text/TextArea.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/KeyCodes.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/LoadingView.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/controls/TextEntry.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;

// Three lines of 42 cells: one full page of the message window.
const char* const kPage =
    "\x8D\xA1\x93\xFA\x82\xCD\x90\xB0\x82\xEA\x81\x42the army marches north to the river; "
    "\x8F\xE9\x82\xF0\x8E\xE7\x82\xE9\x95\xBA\x82\xCD\x8F\xAD\x82\xC8\x82\xA2\x81\x42supplies last a month.";

struct SampleData : SampleMount {
    SampleData() : SampleMount(true, true) {}
};
SampleData& Data() {
    static SampleData data;
    return data;
}

// A 1920 x 1200 display with a root view, presented to a headless window.
struct Screen : benchscreen::HeadlessScreen {
    Screen() : HeadlessScreen(kW, kH, 0) {}
};

// The message window's text settings on a surface.
void MessageTextArea(CTextArea& area, CVexorSurface* s) {
    area.InitOnSurface(s);
    area.SetFontSize(1);
    area.SetCharSpacing(0);
    area.SetLineSpacing(8);
    area.SetPosition(0, 0);
}

void BM_MessagePage(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    CVexorSurface page;
    page.Create(kMessageTextRect.w, kMessageTextRect.h, &zngl::GetDefaultAllocator());
    CTextArea area;
    const char* stop = nullptr;
    Screen screen;
    CMesWin window;
    if (!window.Create(&screen.alloc)) return state.SkipWithError("no message window");
    window.SetNoFrameStep(true);
    window.Open(kMessageWindowPriority, true);
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state, [&] { window.Say(kPage, false, 0, false); },
        [&] {
            page.Clear();
            MessageTextArea(area, &page);
            stop = area.DrawText(kPage);
            benchmark::DoNotOptimize(stop);
        });
    pair.Report(state, {.a = "page_us", .b = "draw_text_us", .scale = 1e6});
    if (window.ClickWaits() != 0) state.SkipWithError("the page waited: it is not one page");
    if (stop && *stop) state.SkipWithError("the page text does not fit one page");
    window.Close();
    window.Destroy();
}

void BM_DialogOpenClose(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    CVexorSurface from, to;
    from.Create(1920, 968, &zngl::GetDefaultAllocator());
    to.Create(1920, 968, &zngl::GetDefaultAllocator());
    for (int y = 0; y < 968; ++y)
        for (int x = 0; x < 1920; ++x) *from.PixelAt(x, y) = 0xFF000000u | uint32_t(x & 255) << 8 | uint32_t(y & 255);
    Screen screen;
    CreateWorkSurfaces(&screen.alloc);
    LoadImageSet(83);  // held by the program's screens while dialogs come and go
    DialogCreateRecord record;
    record.width = 1024;
    record.height = 576;
    bool framed = true;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            CVexorDialog d;
            d.Setup(record);
            d.SetStyle(kDialogDecide | kDialogCancel);
            d.SetFrameKind(0);
            framed = d.Create() && framed;
            d.CreateStandardButtons();
            d.Open();
            d.Close();
            d.Destroy();
        },
        [&] {
            to.Copy(&from, {0, 0, 1920, 968}, 0, 0);
            benchmark::ClobberMemory();
        });
    pair.Report(state, {.a = "dialog_us", .b = "copy_us", .scale = 1e6});
    ReleaseImageSet(83);
    DestroyWorkSurfaces();
    if (!framed) state.SkipWithError("a dialog got no frame");
}

void BM_LoadingFrame(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    CVexorSurface from, to;
    from.Create(kLoadingViewSize.x, kLoadingViewSize.y, &zngl::GetDefaultAllocator());
    to.Create(kLoadingViewSize.x, kLoadingViewSize.y, &zngl::GetDefaultAllocator());
    for (int y = 0; y < kLoadingViewSize.y; ++y)
        for (int x = 0; x < kLoadingViewSize.x; ++x) *from.PixelAt(x, y) = uint32_t(x & 255) << 24 | 0x00C08040u;
    const VxRect whole{0, 0, kLoadingViewSize.x, kLoadingViewSize.y};
    Screen screen;
    if (!CreateLoadingView()) return state.SkipWithError("no loading view");
    LoadLoadingViewImages();
    ShowLoadingView();
    CViewLoading* v = GetLoadingView();
    int32_t frame = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            v->SetRect(v->Layout());
            v->DrawFrame(frame);
            frame = (frame + 1) % kLoadingCycleFrames;
        },
        [&] {
            to.Blit(&from, whole, whole, 255, kNeutralColour, ScaleMode::Nearest, BlitOp::Blend);
            benchmark::ClobberMemory();
        });
    pair.Report(state, {.a = "frame_us", .b = "blend_us", .scale = 1e6});
    HideLoadingView();
    DestroyLoadingView();
}

// The 80-byte field: 800 pixels of text, 39 bytes in it at the start.
constexpr VxRect kFieldRect{100, 100, 830, 40};
const char* const kFieldStart = "\x94\x92\x97\xE4\x8C\xBA\xE3\xC4 gensho hakurei, kai 1512-1571 ";  // 39 bytes

// Every round types 20 characters into the field (timed), takes them back (untimed), and
// draws the field's text 20 times (timed).
void BM_TypeCharacter(benchmark::State& state) {
    if (!Data().ok) return state.SkipWithError("no sample data");
    CVexorSurface s;
    s.Create(kFieldRect.w, kFieldRect.h, &zngl::GetDefaultAllocator());
    std::string text = kFieldStart;
    text += "abcdefghij";  // the field's text halfway through the typing below
    Screen screen;
    char buffer[81] = {};
    std::snprintf(buffer, sizeof buffer, "%s", kFieldStart);
    const int32_t start = static_cast<int32_t>(std::strlen(buffer));
    CIMEInput field;
    if (!field.Create(&screen.alloc, 1, 5, &screen.root, kFieldRect, kEntryModeDirect, std::span<char>(buffer), 80,
                      false, false))
        return state.SkipWithError("no field");
    field.Activate();
    constexpr int kTyped = 20;
    benchratio::Interleaved pair;
    for (auto _ : state) {
        pair.A([&] {
            for (int i = 0; i < kTyped; ++i) field.OnChar(static_cast<uint32_t>('a' + i));
        });
        for (int i = 0; i < kTyped; ++i) field.OnKeyDown(platform::vk::Back, 0);
        pair.B([&] {
            for (int i = 0; i < kTyped; ++i) {
                s.Clear();
                CTextArea area;
                area.InitOnSurface(&s);
                area.SetFontSize(0);
                benchmark::DoNotOptimize(area.DrawTextAt(20, 8, text.c_str()));
            }
        });
        pair.EndRound();
    }
    pair.Report(state, {.a = "type_us", .b = "draw_text_us", .scale = 1e6 / kTyped});
    if (field.UsedLength() < start) state.SkipWithError("the field lost its text");
    field.Deactivate();
    field.Release();
}

BENCHMARK(BM_MessagePage)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DialogOpenClose)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoadingFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TypeCharacter)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(argc, argv,
                                    {{"message page / DrawText", "BM_MessagePage", 1.5},
                                     {"dialog open and close / 1920 x 968 copy", "BM_DialogOpenClose", 12.0},
                                     {"loading frame / 960 x 188 blend", "BM_LoadingFrame", 6.0},
                                     {"typed character / DrawText of the field", "BM_TypeCharacter", 2.0}});
}
