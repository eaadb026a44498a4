// Text drawing and image-set loading.
//   BM_DrawText40Lines        a 40-line window of Japanese text, plain (style 0), against
//                             filling the window's surface (its panel)
//   BM_DrawText40LinesOutline the same with outlined text (style 2)
//   BM_DrawText40LinesOnClear plain text onto a cleared (transparent) surface
//     counters: us_per_window, budget_share (share of 1 ms), vs_fill (time / baseline's time,
//     the two timed alternately: bench/BenchRatio.h)
//   BM_LoadImageSet100        loading (decoding) and releasing an image set of 100 textures,
//                             against reading the image set's resource bytes
//     counters: ms_per_load, vs_read (time / baseline's time, timed alternately)
// The text benchmarks use the sample data's font (built by the sample_data target).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "bench/BenchRatio.h"
#include "engine/FileSystem.h"
#include "engine/MemoryAllocator.h"
#include "graphics/text/BitmapFont.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/ResourceArchive.h"
#include "graphics/resources/ResourceFormats.h"
#include "graphics/Surface.h"
#include "graphics/text/TextArea.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"

namespace {

struct TextWindow {
    CVexorSurface surface;
    std::vector<std::string> lines;
    bool ok = false;

    TextWindow() {
        restools::Bytes font;
        ok = restools::ReadWholeFile(std::string(VEXOR_SAMPLE_DATA_DIR) + "/Font/F_FONTJ.bin", font) &&
             LoadBitmapFontFromBytes(font);
        surface.Create(760, 40 * 24, &zngl::GetDefaultAllocator());
        const char* samples[] = {"蒼嶺は許昌へ向かった。兵糧と金を運び、城の守りを固める。", "玄翔軍が北から攻めてきた。",
                                 "「ＡＢＣ」の計略が成功し、敵の士気が大きく下がった！", "霞嶺澄 知力１００ 政治９５ 統率９２ 武力３８"};
        for (int i = 0; i < 40; ++i) {
            std::string sj;
            restools::Utf8ToCp932(samples[i % 4], sj);
            lines.push_back(sj);
        }
    }
    void Draw(int style) {
        CTextArea area;
        area.InitOnSurface(&surface, 8, 0, 8, 0);
        area.ApplyTextStyle(style);
        area.SetLineSpacing(4);
        for (int i = 0; i < 40; ++i) {
            area.SetPosition(0, i * 24);
            area.DrawText(lines[static_cast<std::size_t>(i)].c_str());
        }
    }
};

TextWindow& Window() {
    static TextWindow w;
    return w;
}

// The baseline: the window's panel filled, an opaque background as text windows have.
void FillWindow(TextWindow& w) {
    w.surface.FillRect({0, 0, w.surface.width, w.surface.height}, 0xFF102030u, 0);
    benchmark::DoNotOptimize(w.surface.pixels[0]);
}

void DrawTextBench(benchmark::State& state, int style) {
    TextWindow& w = Window();
    if (!w.ok) {
        state.SkipWithError("sample font missing: build the sample_data target");
        return;
    }
    // The window's panel: an opaque background, as text windows have.
    FillWindow(w);
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            w.Draw(style);
            benchmark::DoNotOptimize(w.surface.pixels[0]);
        },
        [&] { FillWindow(w); });
    pair.Report(state, {.a = "us_per_window", .b = "fill_us", .scale = 1e6, .ratio = "vs_fill"});
    state.counters["budget_share"] = pair.MedianA() / 1e-3;
}
void BM_DrawText40Lines(benchmark::State& state) { DrawTextBench(state, 0); }
void BM_DrawText40LinesOutline(benchmark::State& state) { DrawTextBench(state, 2); }
BENCHMARK(BM_DrawText40Lines);
BENCHMARK(BM_DrawText40LinesOutline);

// Text onto a cleared (transparent) surface, as sprite labels are drawn.
void BM_DrawText40LinesOnClear(benchmark::State& state) {
    TextWindow& w = Window();
    if (!w.ok) {
        state.SkipWithError("sample font missing: build the sample_data target");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        w.surface.Clear();
        state.ResumeTiming();
        w.Draw(0);
        benchmark::DoNotOptimize(w.surface.pixels[0]);
    }
}
BENCHMARK(BM_DrawText40LinesOnClear);

// A data folder with one image set of 100 textures (64 x 64, one container each).
struct SetFolder {
    std::filesystem::path dir;
    zngl::CFileSystem fs;
    bool ok = false;

    SetFolder() {
        dir = std::filesystem::temp_directory_path() / ("vexor-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::vector<restools::Bytes> containers;
        std::vector<restools::PictureRect> pictures;
        for (uint32_t i = 0; i < 100; ++i) {
            restools::Image img(64, 64);
            for (uint32_t y = 0; y < 64; ++y)
                for (uint32_t x = 0; x < 64; ++x) {
                    const uint32_t noise = (x * 73856093u ^ y * 19349663u ^ i * 83492791u) >> 28;
                    img.At(x, y) = 0xFF000000u | ((x * 4 + noise) << 16) | ((y * 4) << 8) | (i * 2);
                }
            containers.push_back(restools::BuildTextureContainer(std::span<const restools::Image>(&img, 1)));
            pictures.push_back({0, 0, 64, 64, i});
        }
        std::map<int32_t, restools::Bytes> res;
        res[1500] = restools::BuildImageArchive(containers, pictures, 5000);
        res[vxfmt::kImageSetDirectoryResource] = restools::BuildImageSetDirectory({{150, 1500, 5000, 100}});
        const auto archives = restools::BuildArchives(res);
        for (int k = 0; k < vxfmt::kLinkArchiveCount; ++k) {
            std::string p = vxfmt::kLinkArchiveFiles[k].path;
            for (char& c : p)
                if (c == '\\') c = '/';
            restools::WriteFileAtomic((dir / p).string(), archives[static_cast<std::size_t>(k)]);
        }
        ok = fs.Mount("program", dir.string()) == 0 && OpenResourceArchiveManager(fs) && InitImageSetManager();
    }
    ~SetFolder() {
        ShutdownImageSetManager();
        CloseResourceArchiveManager();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

SetFolder& Folder() {
    static SetFolder f;
    return f;
}

// Loading the set, against reading its resource bytes (the baseline), alternately.
void BM_LoadImageSet100(benchmark::State& state) {
    SetFolder& f = Folder();
    if (!f.ok) {
        state.SkipWithError("could not build the image set");
        return;
    }
    std::vector<uint8_t> bytes;
    bool loaded = true;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            loaded = LoadImageSet(150) && loaded;
            benchmark::DoNotOptimize(GetImageSurface(5099));
            ReleaseImageSet(150);
        },
        [&] {
            GetResourceArchiveManager()->ReadResource(1500, bytes);
            benchmark::DoNotOptimize(bytes.data());
        });
    pair.Report(state, {.a = "ms_per_load", .b = "read_ms", .scale = 1e3, .ratio = "vs_read"});
    state.counters["bytes"] = static_cast<double>(bytes.size());
    if (!loaded) state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadImageSet100);

}  // namespace

BENCHMARK_MAIN();
