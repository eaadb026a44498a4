// What the list benchmarks share: the baseline, an opaque copy of a 1920 x 1200 surface
// (the DrawFrame benchmark's kernel), and the rounds that time it interleaved with each
// case of a benchmark in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchRatio.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/surface/Blit.h"

namespace benchlists {

inline constexpr int32_t kCopyWidth = 1920, kCopyHeight = 1200;

// The copy's two surfaces, the source filled with a pattern.
inline void CreateCopySurfaces(CVexorSurface& source, CVexorSurface& target, zngl::IMemoryAllocator* a) {
    source.Create(kCopyWidth, kCopyHeight, a);
    target.Create(kCopyWidth, kCopyHeight, a);
    for (int32_t y = 0; y < kCopyHeight; ++y)
        for (int32_t x = 0; x < kCopyWidth; ++x)
            *source.PixelAt(x, y) = 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255);
}
// The baseline: one opaque copy of the whole surface.
inline void CopyWholeSurface(CVexorSurface& source, CVexorSurface& target) {
    BlitParams copy;
    InitBlitParams(copy, &source, {0, 0, kCopyWidth, kCopyHeight}, {0, 0, kCopyWidth, kCopyHeight}, 255,
                   kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
    DispatchBlit(copy, &target);
    benchmark::ClobberMemory();
}

// Times the copy and each case in turn, a round per case per iteration (the copy first in one
// iteration, the case first in the next); each case's ratio is the median of its rounds, and
// the counters give the worst and mean of those ratios.
template <class Copy, class Case>
void TimeCases(benchmark::State& state, int32_t cases, Copy copy, Case run) {
    std::vector<benchratio::Interleaved> pairs(static_cast<std::size_t>(cases));
    bool copyFirst = true;
    for (auto _ : state) {
        double iteration = 0;
        for (int32_t c = 0; c < cases; ++c) {
            benchratio::Interleaved& pair = pairs[static_cast<std::size_t>(c)];
            const auto timeCase = [&] {
                const auto t0 = benchclock::Clock::now();
                run(c);
                const double s = benchclock::Seconds(t0, benchclock::Clock::now());
                pair.AddA(s);
                iteration += s;
            };
            if (copyFirst) pair.B(copy);
            timeCase();
            if (!copyFirst) pair.B(copy);
            pair.EndRound();
        }
        copyFirst = !copyFirst;
        state.SetIterationTime(iteration);
    }
    double worst = 0, sum = 0;
    int32_t worstColumn = 0;
    for (int32_t c = 0; c < cases; ++c) {
        const double r = pairs[static_cast<std::size_t>(c)].Ratio();
        sum += r;
        if (r > worst) worst = r, worstColumn = c;
    }
    state.counters["worst"] = worst;
    state.counters["mean"] = sum / cases;
    state.counters["worstColumn"] = worstColumn;
}

}  // namespace benchlists
