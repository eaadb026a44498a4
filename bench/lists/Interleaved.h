// The interleaved timing of the list benchmarks: every iteration takes one opaque copy of
// a 1920 x 1200 surface (the DrawFrame benchmark's kernel) and one case in turn, so both
// sides see the same machine; counters give each case's worst and mean ratio over the
// copy, and the report prints them against their goals.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/ui/RatioReport.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/surface/Blit.h"

namespace benchinterleaved {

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

// Times the copy and each case in turn; counters give the worst and mean ratio.
template <class Copy, class Case>
void TimeInterleaved(benchmark::State& state, int32_t cases, Copy copy, Case run) {
    std::vector<double> caseSeconds(static_cast<std::size_t>(cases), 0.0);
    double copySeconds = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (int32_t c = 0; c < cases; ++c) {
            auto t0 = benchclock::Clock::now();
            copy();
            auto t1 = benchclock::Clock::now();
            run(c);
            auto t2 = benchclock::Clock::now();
            copySeconds += benchclock::Seconds(t0, t1);
            const double s = benchclock::Seconds(t1, t2);
            caseSeconds[static_cast<std::size_t>(c)] += s;
            iteration += s;
        }
        state.SetIterationTime(iteration);
    }
    const double perCopy = copySeconds / (static_cast<double>(state.iterations()) * cases);
    double worst = 0, sum = 0;
    int32_t worstColumn = 0;
    for (int32_t c = 0; c < cases; ++c) {
        const double r = caseSeconds[static_cast<std::size_t>(c)] / static_cast<double>(state.iterations()) / perCopy;
        sum += r;
        if (r > worst) worst = r, worstColumn = c;
    }
    state.counters["worst"] = worst;
    state.counters["mean"] = sum / cases;
    state.counters["worstColumn"] = worstColumn;
}

// The ratio report of the interleaved cases: the median (over repetitions) of each case's
// worst ratio against its goal, in the form of the widget benchmarks' report.
class Report : public benchmark::ConsoleReporter {
public:
    explicit Report(std::vector<benchratio::Goal> goals) : goals_(std::move(goals)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")) continue;
            const std::string name = r.benchmark_name();
            for (const char* counter : {"worst", "mean"})
                if (auto it = r.counters.find(counter); it != r.counters.end())
                    values_[name.substr(0, name.find('/')) + "." + counter] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const benchratio::Goal& g : goals_) {
            auto worst = values_.find(g.run + ".worst");
            auto mean = values_.find(g.run + ".mean");
            if (worst == values_.end()) continue;
            std::printf("%s: worst %.4fx, mean %.4fx of %s (goal <= %gx) %s\n", g.what, worst->second,
                        mean != values_.end() ? mean->second : 0.0, g.base.c_str(), g.most,
                        worst->second <= g.most ? "met" : "MISSED");
        }
    }

private:
    std::vector<benchratio::Goal> goals_;
    std::map<std::string, double> values_;
};

}  // namespace benchinterleaved
