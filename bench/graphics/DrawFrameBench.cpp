// DrawFrame on a typical screen: a full-screen 1920 x 1200 backdrop and a few
// hundred alpha-blended sprites, presented to a headless window.
//   BM_DrawFrame_FullRedraw  baseline: the whole screen is composed and presented every frame
//   BM_DrawFrame_Typical     a tenth of the sprites move each frame
//   BM_DrawFrame_Idle        nothing changes
// Counters: fps (frames per second), presented (share of the screen presented per
// frame) and, for the typical frame, speedup = its frame rate / the baseline's, the two
// timed alternately in the same run (bench/BenchRatio.h).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchRatio.h"
#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/Surface.h"
#include "platform/HeadlessVideo.h"

namespace {

constexpr int32_t kW = 1920, kH = 1200;
constexpr int kSprites = 300;

struct Scene {
    zngl::IMemoryAllocator& alloc = zngl::GetDefaultAllocator();
    platform::HeadlessWindow window{platform::WindowDesc{"bench", kW, kH}};
    CVexorDisplayManager display{kW, kH, &alloc};
    CVexorSurface backdrop, icon;
    CVexorSprite back;
    std::vector<std::unique_ptr<CVexorSprite>> sprites;
    uint32_t seed = 12345;

    uint32_t Next() { return seed = seed * 1664525u + 1013904223u; }

    Scene() {
        display.SetPresentWindow(&window);
        backdrop.Create(kW, kH, &alloc);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                *backdrop.PixelAt(x, y) = 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | 0x40u;
        icon.Create(64, 64, &alloc);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) *icon.PixelAt(x, y) = (uint32_t((x + y) * 2) << 24) | 0x00FF8020u;
        back.Create(&backdrop, 0, nullptr, kSpriteOpCopy);
        back.AddToScreen(display.CurrentScreen());
        for (int i = 0; i < kSprites; ++i) {
            auto s = std::make_unique<CVexorSprite>();
            s->Create(&icon, 10 + i % 7, nullptr, kSpriteOpAlphaBlend);
            s->SetPosition(static_cast<int32_t>(Next() % (kW - 64)), static_cast<int32_t>(Next() % (kH - 64)));
            s->AddToScreen(display.CurrentScreen());
            sprites.push_back(std::move(s));
        }
        display.DrawFrame();
    }
};

void Report(benchmark::State& state, const Scene& scene, double presented) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["presented"] = presented / static_cast<double>(state.iterations()) /
                                  static_cast<double>(scene.display.LastFrame().screenArea);
}

void BM_DrawFrame_FullRedraw(benchmark::State& state) {
    Scene scene;
    double presented = 0;
    for (auto _ : state) {
        scene.display.InvalidateAll();
        scene.display.DrawFrame();
        presented += static_cast<double>(scene.display.LastFrame().presentedArea);
    }
    Report(state, scene, presented);
}

// A tenth of the sprites moved each frame, against a full redraw of a scene of its own, the
// two alternately (bench/BenchRatio.h): speedup = the typical frame's rate over the full
// redraw's, the median of the rounds.
void BM_DrawFrame_Typical(benchmark::State& state) {
    Scene full;
    Scene scene;
    double presented = 0, frames = 0;
    int frame = 0;
    const benchratio::Interleaved pair = benchratio::RunInterleaved(
        state,
        [&] {
            for (int i = frame % 10; i < kSprites; i += 10) {
                CVexorSprite& s = *scene.sprites[static_cast<size_t>(i)];
                const VxRect r = s.Rect();
                s.SetPosition((r.x + 3) % (kW - 64), (r.y + 2) % (kH - 64));
            }
            ++frame;
            scene.display.DrawFrame();
            presented += static_cast<double>(scene.display.LastFrame().presentedArea);
            frames += 1;
        },
        [&] {
            full.display.InvalidateAll();
            full.display.DrawFrame();
        });
    pair.Report(state, {.a = "typical_ms", .b = "full_redraw_ms", .scale = 1e3, .ratio = "speedup", .inverse = true});
    if (pair.MedianA() > 0) state.counters["fps"] = 1.0 / pair.MedianA();
    if (pair.MedianB() > 0) state.counters["full_redraw_fps"] = 1.0 / pair.MedianB();
    state.counters["presented"] = frames > 0 ? presented / frames / static_cast<double>(scene.display.LastFrame().screenArea) : 0;
}

void BM_DrawFrame_Idle(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(scene.display.DrawFrame());
    Report(state, scene, 0);
}

BENCHMARK(BM_DrawFrame_FullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawFrame_Typical)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawFrame_Idle)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv, {{"typical frame / full redraw (frames per second)", "BM_DrawFrame_Typical", 0.0, true, "speedup"}});
}
