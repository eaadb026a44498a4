// Key-colour recolouring against the program's nearest-scaled opaque copy of the same size,
// both timed in the same run and alternately: a 180 x 256 picture with key pixels among
// others recoloured (and so scaled) into 360 x 512. Goal: at most twice the copy.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/BenchRatio.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/surface/KeyRecolour.h"

namespace {

constexpr int32_t kSourceW = 180, kSourceH = 256, kDestW = 360, kDestH = 512;

// A picture shaded like a sprite sheet: about a third of its pixels in the key range at
// brightnesses from dark to full, the rest ordinary colours.
void PaintSource(CVexorSurface& s) {
    uint32_t seed = 7;
    for (int32_t y = 0; y < kSourceH; ++y)
        for (int32_t x = 0; x < kSourceW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t v = 96 + (seed >> 24) % 160;
            *s.PixelAt(x, y) = (seed >> 8) % 3 == 0 ? 0xFF000000u | (v << 16) | ((v / 3) << 8) | v  // key
                                                    : 0xFF000000u | (seed & 0x3F7F3Fu);
        }
}

void BM_RecolourKeyPixels(benchmark::State& state) {
    CVexorSurface source, dest, copy;
    if (!source.Create(kSourceW, kSourceH, &zngl::GetDefaultAllocator()) ||
        !dest.Create(kDestW, kDestH, &zngl::GetDefaultAllocator()) ||
        !copy.Create(kDestW, kDestH, &zngl::GetDefaultAllocator())) {
        state.SkipWithError("no surfaces");
        return;
    }
    PaintSource(source);
    const std::array<uint8_t, 3> colour{40, 120, 220};
    benchratio::RunInterleaved(
        state,
        [&] {
            RecolourKeyPixels(dest, kDestW, kDestH, source, kSourceW, kSourceH, colour);
            benchmark::DoNotOptimize(dest.pixels[kDestW * kDestH / 2]);
        },
        [&] {
            copy.Blit(&source, {0, 0, kDestW, kDestH}, {0, 0, kSourceW, kSourceH}, 255, kNeutralColour,
                      ScaleMode::Nearest, BlitOp::Copy);
            benchmark::DoNotOptimize(copy.pixels[kDestW * kDestH / 2]);
        })
        .Report(state, {.a = "recolour_us", .b = "nearest_copy_us", .scale = 1e6});
}
BENCHMARK(BM_RecolourKeyPixels)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(400);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithGoals(
        argc, argv, {{"RecolourKeyPixels 180 x 256 into 360 x 512 / nearest-scaled copy", "BM_RecolourKeyPixels", 2.0}});
}
