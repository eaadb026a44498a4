// Ratio benchmarks: a measured operation against its baseline, both timed in the same
// benchmark run and alternately (A, B, A, B, ...), so that a change of load on the machine
// falls on both sides alike. Every round times each side once; the ratio reported is the
// median of the rounds' ratios, and each side's time the median of its rounds.
//
//   benchratio::Interleaved pair;
//   for (auto _ : state) {
//       pair.A([&] { Measured(); });
//       pair.B([&] { Baseline(); });
//       pair.EndRound();
//   }
//   pair.Report(state, {.a = "measured_us", .b = "baseline_us", .scale = 1e6});
//
// RunInterleaved does the same for two calls that take a few microseconds or less: each
// side of a round runs a batch of its calls long enough for the clock's own cost not to count.
// GoalReporter prints a line per goal after the run from the benchmarks' ratio counters.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchClock.h"

namespace benchratio {

using benchclock::Clock;
using benchclock::Seconds;

// The median of the values (the mean of the middle two for an even count); 0 for none.
inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    const std::size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
    const double upper = v[mid];
    if (v.size() % 2 != 0) return upper;
    return (*std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid)) + upper) / 2;
}

// The counters a ratio benchmark reports: the ratio under `ratio`, and when named, each
// side's median round (seconds times `scale`, per call where a round runs several calls).
struct Counters {
    const char* a = nullptr;
    const char* b = nullptr;
    double scale = 1;
    const char* ratio = "ratio";
    bool inverse = false;  // the ratio is B / A (a speed ratio where A is the measured side)
};

class Interleaved {
public:
    // Times one call of f as part of the open round's side A (B) and returns what f returns.
    template <class F>
    decltype(auto) A(F&& f) {
        return Time(a_, std::forward<F>(f));
    }
    template <class F>
    decltype(auto) B(F&& f) {
        return Time(b_, std::forward<F>(f));
    }
    // Seconds the caller measured itself (another clock, or a section of a larger step).
    void AddA(double seconds) { a_.Add(seconds); }
    void AddB(double seconds) { b_.Add(seconds); }

    // Closes the open round: its two sides become one sample. A round that lacks a side, or
    // whose baseline took no measurable time, is dropped.
    void EndRound() {
        if (a_.pieces > 0 && b_.pieces > 0 && a_.seconds > 0 && b_.seconds > 0) {
            as_.push_back(a_.seconds);
            bs_.push_back(b_.seconds);
        }
        a_ = {};
        b_ = {};
    }

    std::size_t Rounds() const { return as_.size(); }
    // The median over the rounds of A / B, and of B / A.
    double Ratio() const { return MedianOf([](double a, double b) { return a / b; }); }
    double InverseRatio() const { return MedianOf([](double a, double b) { return b / a; }); }
    // Seconds of each side: its median round, and its fastest.
    double MedianA() const { return Median(as_); }
    double MedianB() const { return Median(bs_); }
    double FastestA() const { return as_.empty() ? 0 : *std::min_element(as_.begin(), as_.end()); }
    double FastestB() const { return bs_.empty() ? 0 : *std::min_element(bs_.begin(), bs_.end()); }
    // The rounds' ratios themselves, in the order they ran (for a spread or a report of its own).
    std::vector<double> Ratios() const {
        std::vector<double> r;
        for (std::size_t i = 0; i < as_.size(); ++i) r.push_back(as_[i] / bs_[i]);
        return r;
    }

    void Report(benchmark::State& state, const Counters& c = {}) const {
        if (as_.empty()) return;
        if (c.ratio) state.counters[c.ratio] = c.inverse ? InverseRatio() : Ratio();
        if (c.a) state.counters[c.a] = MedianA() * c.scale;
        if (c.b) state.counters[c.b] = MedianB() * c.scale;
    }

private:
    struct Side {
        double seconds = 0;
        int pieces = 0;
        void Add(double s) {
            seconds += s;
            ++pieces;
        }
    };
    template <class F>
    static decltype(auto) Time(Side& side, F&& f) {
        // Stops after f's result is made, also for a call that returns nothing.
        struct Stop {
            Side& side;
            Clock::time_point t0 = Clock::now();
            ~Stop() { side.Add(Seconds(t0, Clock::now())); }
        } stop{side};
        return std::forward<F>(f)();
    }
    template <class R>
    double MedianOf(R ratio) const {
        std::vector<double> r;
        r.reserve(as_.size());
        for (std::size_t i = 0; i < as_.size(); ++i) r.push_back(ratio(as_[i], bs_[i]));
        return Median(std::move(r));
    }

    Side a_, b_;
    std::vector<double> as_, bs_;
};

// Runs `a` and `b` alternately for the whole benchmark: every iteration of `state` is one
// round of a batch of calls of `a` and a batch of calls of `b`, each side's batch the number of
// its calls that lasts `minSeconds` (from one timed call of each after an untimed one). The
// rounds take the two in turns, a then b, then b then a, so that neither side always runs
// right after the other (what the first leaves in the caches or the write buffers is met by
// each in turn). The sides' times are seconds a call.
template <class FA, class FB>
Interleaved RunInterleaved(benchmark::State& state, FA&& a, FB&& b, double minSeconds = 1e-4) {
    a();
    b();
    const auto batch = [minSeconds](auto& f) {
        const Clock::time_point t0 = Clock::now();
        f();
        const double once = Seconds(t0, Clock::now());
        return once > 0 ? std::clamp<int64_t>(static_cast<int64_t>(std::ceil(minSeconds / once)), 1, 1 << 20) : int64_t{1 << 10};
    };
    const int64_t na = batch(a), nb = batch(b);
    Interleaved pair;
    const auto timeA = [&] {
        const Clock::time_point t0 = Clock::now();
        for (int64_t i = 0; i < na; ++i) a();
        pair.AddA(Seconds(t0, Clock::now()) / static_cast<double>(na));
    };
    const auto timeB = [&] {
        const Clock::time_point t0 = Clock::now();
        for (int64_t i = 0; i < nb; ++i) b();
        pair.AddB(Seconds(t0, Clock::now()) / static_cast<double>(nb));
    };
    bool aFirst = true;
    for (auto _ : state) {
        if (aFirst) {
            timeA();
            timeB();
        } else {
            timeB();
            timeA();
        }
        aFirst = !aFirst;
        pair.EndRound();
    }
    return pair;
}

// Runs a round per iteration of `state`: `prepare` untimed, then one timed call of `measured`
// (side A) and one of `baseline` (side B), for steps too long to batch (a frame, a screen
// opened). The sides keep their order, A, B, A, B, ...: the baseline never runs right after
// itself, with its own pixels still in the caches.
template <class Prepare, class Measured, class Baseline>
Interleaved RunRounds(benchmark::State& state, Prepare&& prepare, Measured&& measured, Baseline&& baseline) {
    Interleaved pair;
    for (auto _ : state) {
        prepare();
        pair.A(measured);
        pair.B(baseline);
        pair.EndRound();
    }
    return pair;
}

// RunRounds with nothing to prepare, reported in milliseconds: `counter` for the measured
// call, "copy_ms" for the baseline (the benchmarks' one full-screen copy).
template <class Measured, class Baseline>
void TimeFramesAgainstCopy(benchmark::State& state, const char* counter, Measured&& measured, Baseline&& copy) {
    RunRounds(state, [] {}, measured, copy).Report(state, {.a = counter, .b = "copy_ms", .scale = 1e3});
}

// A goal on a ratio counter of one benchmark: the counter must stay at or below `bound`
// (or at or above it, `atLeast`); a bound of 0 reports the ratio without a goal.
struct Goal {
    std::string what;
    std::string benchmark;
    double bound = 0;
    bool atLeast = false;
    std::string counter = "ratio";
};

// Prints as the console reporter does and keeps every counter of every benchmark by name
// (the benchmark's name as registered, with its arguments; with repetitions, the median).
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            std::string name = r.run_name.function_name;
            if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            if (!median && medians_.count(name)) continue;  // a repetition after its median
            if (median) medians_[name] = true;
            for (const auto& [key, counter] : r.counters) values_[name][key] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The counter of a benchmark that ran; false where it did not.
    bool Value(const std::string& benchmark, const std::string& counter, double& out) const {
        auto b = values_.find(benchmark);
        if (b == values_.end()) return false;
        auto c = b->second.find(counter);
        if (c == b->second.end()) return false;
        out = c->second;
        return true;
    }
    // One line a goal: its ratio, its bound and "met" or "MISSED"; 1 met, -1 missed, 0 not run.
    int PrintGoal(const Goal& g) const {
        double v = 0;
        if (!Value(g.benchmark, g.counter, v)) return 0;
        if (g.bound <= 0) {
            std::printf("  %-70s %8.4f (reported, no goal)\n", g.what.c_str(), v);
            return 0;
        }
        const bool met = g.atLeast ? v >= g.bound : v <= g.bound;
        std::printf("  %-70s %8.4f (goal %s %g) %s\n", g.what.c_str(), v, g.atLeast ? ">=" : "<=", g.bound,
                    met ? "met" : "MISSED");
        return met ? 1 : -1;
    }
    void PrintGoals(const std::vector<Goal>& goals) const {
        if (goals.empty()) return;
        std::printf("\nRatios, each the median of its interleaved rounds:\n");
        int met = 0, missed = 0;
        for (const Goal& g : goals) {
            const int r = PrintGoal(g);
            met += r > 0;
            missed += r < 0;
        }
        std::printf("  %d met, %d MISSED\n", met, missed);
    }

private:
    std::map<std::string, std::map<std::string, double>> values_;
    std::map<std::string, bool> medians_;
};

// A benchmark program's main with the goal lines after the run.
inline int RunWithGoals(int argc, char** argv, const std::vector<Goal>& goals) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintGoals(goals);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratio
