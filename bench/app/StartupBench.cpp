// Start-up time as a player meets it: the vexorqz program started headless on a copy of
// the sample data until it exits after its first frame (start-up, first screen, one
// frame, shut-down), against reading every file of the same data from disk in the same
// run, the two alternately. The goal is a start to first frame of at most 0.15 s.
//
// Build without sanitizers for figures (see README), then:
//   build/rel/bench/app/startup_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// Repetitions report the minimum beside the mean and median: on a busy machine the
// best run is the one least disturbed by other work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "platform/Process.h"

namespace fs = std::filesystem;

namespace {

double Minimum(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); }

// A private copy of the sample data and private user folders, made once: the program
// writes its log into its data folder and its user folders under the documents folder.
struct Sandbox {
    std::string root, data;
    bool ok = false;
    Sandbox() {
        std::error_code ec;
        root = (fs::temp_directory_path(ec) / ("vx-startup-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))).string();
        data = root + "/data";
        fs::remove_all(root, ec);
        fs::create_directories(root, ec);
        fs::copy(VEXOR_SAMPLE_DATA_DIR, data, fs::copy_options::recursive, ec);
        if (ec) return;
        for (const char* d : {"docs", "config", "state", "run"}) fs::create_directories(root + "/" + d, ec);
        ::setenv("VEXOR_DOCUMENTS", (root + "/docs").c_str(), 1);
        ::setenv("VEXOR_CONFIG", (root + "/config").c_str(), 1);
        ::setenv("VEXOR_STATE", (root + "/state").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
        ::setenv("VEXOR_HEADLESS", "1", 1);
        ok = !ec;
    }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Sandbox& Box() {
    static Sandbox box;
    return box;
}

// Reads every file of the data folder whole.
uint64_t ReadAll(const std::string& folder) {
    uint64_t sum = 0;
    std::vector<char> buffer(1 << 16);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
            sum += static_cast<uint64_t>(in.gcount()) + static_cast<uint8_t>(buffer[0]);
            if (!in) break;
        }
    }
    return sum;
}

// Each round starts the program once and then reads the data once (bench/BenchRatio.h):
// vs_read is the median of the rounds' ratios.
void BM_StartToFirstFrame(benchmark::State& state) {
    Sandbox& box = Box();
    if (!box.ok) {
        state.SkipWithError("no sample data: build the sample_data target");
        return;
    }
    const std::vector<std::string> argv = {"vexorqz", "--headless", "--data", box.data, "--frames", "1"};
    const double cpuBefore = platform::EndedChildrenCpuSeconds();
    benchratio::Interleaved pair;
    int64_t n = 0;
    for (auto _ : state) {
        const bool started = pair.A([&] {
            int status = -1;
            return platform::RunProgramAndWait(VEXOR_PROGRAM, argv, &status) == 0 && status == 0;
        });
        if (!started) {
            state.SkipWithError("the program did not start and end cleanly");
            return;
        }
        pair.B([&] { benchmark::DoNotOptimize(ReadAll(box.data)); });
        pair.EndRound();
        ++n;
    }
    pair.Report(state, {.a = "ms", .b = "read_ms", .scale = 1e3, .ratio = "vs_read"});
    // The program's own processor time a start (user and system): what a busy machine
    // changes least, as the wall time waits for processors the other work holds.
    state.counters["cpu_ms"] = (platform::EndedChildrenCpuSeconds() - cpuBefore) / static_cast<double>(n) * 1e3;
    state.counters["goal_share"] = pair.MedianA() / 0.15;  // at most 1 meets the goal
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->ComputeStatistics("min", Minimum);

}  // namespace

BENCHMARK_MAIN();
