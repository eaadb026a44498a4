// Reading a 64 MiB file through CFileSystem::Read against plain fread with the
// same chunk size, timed alternately in the same benchmark (bench/BenchRatio.h; the median
// of the rounds; ratio < 1: the file system is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "engine/FileSystem.h"

namespace {

using benchratio::Clock;
// This must stay a multiple of the 1 MiB chunk that BigFile writes, since the loop there adds
// whole chunks: 64 of them give exactly this size.
constexpr std::size_t kFileSize = 64u << 20;

// The 64 MiB file, made once per run in a temporary folder and removed at exit.
struct BigFile {
    std::string dir;
    std::string path;
    BigFile() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string that ends in them.
        std::string pattern = (std::filesystem::temp_directory_path() / "vx_bench_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        path = dir + "/big.bin";
        std::vector<unsigned char> chunk(1 << 20);
        // The cast keeps the low byte, so the data varies: i = 9 gives 279, stored as 23.
        for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<unsigned char>(i * 31);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) std::abort();
        for (std::size_t done = 0; done < kFileSize; done += chunk.size()) std::fwrite(chunk.data(), 1, chunk.size(), f);
        std::fclose(f);
    }
    ~BigFile() {
        // With an error code remove_all reports a failure without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

BigFile& File() {
    // The file is made on the first call, so a run that filters out this benchmark never writes
    // it.
    static BigFile file;
    return file;
}

using benchratio::Seconds;

void BM_Read64MiB(benchmark::State& state) {
    const auto chunk = static_cast<std::size_t>(state.range(0));
    BigFile& big = File();
    zngl::CFileSystem fs;
    fs.Mount("data", big.dir);
    std::vector<unsigned char> buffer(chunk);
    benchratio::Interleaved pair;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        zngl::FileHandle h;
        // The name is in capitals while the disk holds big.bin, so opening it relies on a lookup
        // that ignores case.
        if (fs.Open("BIG.BIN", zngl::kFileAccessRead, 0, &h) != 0) {
            state.SkipWithError("open failed");
            return;
        }
        std::size_t total = 0, got = 0;
        while (fs.Read(h, buffer.data(), chunk, &got) == 0 && got) total += got;
        fs.CloseHandle(h);
        const auto t1 = Clock::now();
        FILE* f = std::fopen(big.path.c_str(), "rb");
        std::size_t total2 = 0, n;
        while ((n = std::fread(buffer.data(), 1, chunk, f)) > 0) total2 += n;
        std::fclose(f);
        const auto t2 = Clock::now();
        // Both read loops also end on an error, and only the totals tell that from the end of the
        // file.
        if (total != kFileSize || total2 != kFileSize) {
            state.SkipWithError("short read");
            return;
        }
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    pair.Report(state, {.a = "fs_ms", .b = "fread_ms", .scale = 1e3});
    // The median is in seconds: 0.02 gives 3200 MiB per second.
    if (pair.MedianA() > 0) state.counters["fs_MiBps"] = 64.0 / pair.MedianA();
}
// The chunks of 64 KiB, 1 MiB and 4 KiB take 1024, 64 and 16384 full reads per file.
BENCHMARK(BM_Read64MiB)->Arg(64 << 10)->Arg(1 << 20)->Arg(4 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
