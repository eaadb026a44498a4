// The widget benchmarks' report: after the usual console output, each case against
// its baseline from the same run (medians with repetitions), with its goal.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

struct Goal {
    const char* what;
    std::string run, base;
    double most;  // the ratio run / base must stay at or below this; 0: reported, no goal
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Goal> goals) : goals_(std::move(goals)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions the median counts; single runs count as they come.
            if (r.error_occurred || (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")) continue;
            const std::string name = r.benchmark_name();
            times_[name.substr(0, name.find('/'))] = r.GetAdjustedRealTime() * Scale(r.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Goal& g : goals_) {
            if (!times_.count(g.run) || !times_.count(g.base) || times_[g.base] <= 0) continue;
            const double ratio = times_[g.run] / times_[g.base];
            if (g.most <= 0) {
                std::printf("%s: %.4fx (reported, no goal)\n", g.what, ratio);
                continue;
            }
            std::printf("%s: %.4fx (goal <= %gx) %s\n", g.what, ratio, g.most, ratio <= g.most ? "met" : "MISSED");
        }
    }

private:
    static double Scale(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kNanosecond: return 1e-9;
            case benchmark::kMicrosecond: return 1e-6;
            case benchmark::kMillisecond: return 1e-3;
            default: return 1.0;
        }
    }
    std::vector<Goal> goals_;
    std::map<std::string, double> times_;
};

// The benchmarks' main with the ratio report.
inline int RunWithRatios(int argc, char** argv, std::initializer_list<Goal> goals) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter{std::vector<Goal>(goals)};
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratio
