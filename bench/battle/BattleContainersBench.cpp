// The battle's containers against plain forms, each round timing both alternately in the
// same run (bench/BenchRatio.h; ratios are the medians of the rounds):
//  - list churn as the contact step does it (32 lists of 8 adds, a sort, a
//    clear) against std::vector pairs doing the same; goal: ratio < 3, also
//    with the node pool 95 % occupied;
//  - WriteReplayFile against one plain write of the same 677,180 bytes
//    through the engine file system; goal: ratio < 1.5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

#include "battle/commands/CommandLog.h"
#include "battle/commands/ReplayFile.h"
#include "battle/core/BattleAllocator.h"
#include "battle/core/BattleState.h"
#include "battle/core/BtlList.h"
#include "battle/objects/BtlObject.h"
#include "battle/setup/BattleSetup.h"
#include "bench/BenchRatio.h"
#include "engine/CMemoryAllocator.h"
#include "engine/FileSystem.h"
#include "engine/System.h"
#include "frame/system/Paths.h"
#include "platform/Folders.h"

namespace {

using benchratio::Clock;
using benchratio::Seconds;

// Built on the first call and kept until exit, so both churn benchmarks share one set. There is
// one object per pool node, which gives every held entry its own object at any fill percentage.
std::vector<CBtlObjPoint>& Objects() {
    static std::vector<CBtlObjPoint> objects(kBtlPoolNodes);
    return objects;
}

// Member order matters: block is constructed before heap and destroyed after it, so the heap's
// memory outlives the heap. The destructor unregisters the allocator before detaching it, so the
// battle code is not left pointing at a detached heap.
struct Arena {
    std::vector<uint8_t> block = std::vector<uint8_t>(96 * 1024);
    zngl::CMemoryAllocator heap;
    Arena() {
        heap.Initialize(block.data(), block.size());
        battle::SetBattleAllocator(&heap);
    }
    ~Arena() {
        battle::SetBattleAllocator(nullptr);
        heap.Detach();
    }
};

void ListChurn(benchmark::State& state, int heldPercent) {
    // Declared first so that it outlives the node pool, which is released at the end of the
    // function while this allocator is still installed.
    Arena arena;
    if (CreateBtlNodePool() != 1) {
        state.SkipWithError("no node pool");
        return;
    }
    std::vector<CBtlObjPoint>& objects = Objects();
    {
        // The inner scope destroys the held list and the 32 churn lists before ReleaseBtlNodePool
        // runs.
        BtlList held;  // occupies the pool around the churn
        // Integer division rounds down, and 0 percent leaves the held list empty. The churn itself
        // has at most eight entries live at once, since each list is cleared before the next one
        // fills.
        const int hold = kBtlPoolNodes * heldPercent / 100;
        for (int i = 0; i < hold; ++i) held.Add(i, &objects[static_cast<std::size_t>(i)], true);
        BtlList lists[32];
        std::vector<std::pair<int32_t, IBtlFocusableObj*>> vectors[32];
        benchratio::Interleaved pair;
        int64_t sink = 0;
        uint32_t seed = 1;
        for (auto _ : state) {
            auto t0 = Clock::now();
            for (int l = 0; l < 32; ++l) {
                for (int k = 0; k < 8; ++k) {
                    // The unsigned arithmetic wraps modulo 2^32. Shifting right by 20 keeps the
                    // top 12 bits, so keys lie in 0 to 4095 and never turn negative; the first
                    // seed, 1, becomes 1103527590 and gives key 1052. The seed runs on into the
                    // vector half, which therefore sorts other keys from the same range.
                    seed = seed * 1103515245u + 12345u;
                    lists[l].Add(static_cast<int32_t>(seed >> 20), &objects[static_cast<std::size_t>((l * 8 + k) % 2048)], false);
                }
                lists[l].SortByKey(true);
                sink += lists[l].Head()->key;
                lists[l].Clear();
            }
            auto t1 = Clock::now();
            for (int l = 0; l < 32; ++l) {
                auto& v = vectors[l];
                for (int k = 0; k < 8; ++k) {
                    seed = seed * 1103515245u + 12345u;
                    IBtlFocusableObj* item = &objects[static_cast<std::size_t>((l * 8 + k) % 2048)];
                    // The eight objects of one list are distinct, so this search never finds a
                    // match and scans everything added so far: 0 + 1 + ... + 7 = 28 comparisons
                    // per list.
                    if (std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.second == item; }) == v.end())
                        v.emplace_back(static_cast<int32_t>(seed >> 20), item);
                }
                std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                sink += v.front().first;
                // clear keeps the capacity, so from the second round on the vectors add their
                // pairs without allocating.
                v.clear();
            }
            auto t2 = Clock::now();
            // t1 both ends the pool half and starts the vector half, so nothing untimed runs
            // between them.
            pair.AddA(Seconds(t0, t1));
            pair.AddB(Seconds(t1, t2));
            pair.EndRound();
        }
        benchmark::DoNotOptimize(sink);
        pair.Report(state, {.a = "pool_us", .b = "vector_us", .scale = 1e6});
        // The pool counters must be read before the pool is released below.
        state.counters["pool_peak"] = GetBtlNodePool().peak;
        state.counters["drops"] = static_cast<double>(GetBtlNodePool().drops);
    }
    ReleaseBtlNodePool();
}

void BM_ListChurn(benchmark::State& state) { ListChurn(state, 0); }
void BM_ListChurnPool95(benchmark::State& state) { ListChurn(state, 95); }
BENCHMARK(BM_ListChurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListChurnPool95)->Unit(benchmark::kMicrosecond);

void BM_WriteReplay(benchmark::State& state) {
    // The process id in the name keeps simultaneous runs out of each other's folders.
    const std::string root = std::filesystem::temp_directory_path() / ("vx_replay_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(root + "/docs");
    setenv("VEXOR_DOCUMENTS", (root + "/docs").c_str(), 1);
    platform::SetProgramFolderOverride(root);
    zngl::EngineConfig cfg;
    cfg.programRoot = root;
    cfg.userRoot = root + "/docs";
    // The user folders are attempted only once the engine has started, because the condition stops
    // at the first failure.
    if (!zngl::StartEngine(cfg) || !CreateUserDataFolders()) {
        state.SkipWithError("no engine");
        return;
    }
    {
        std::vector<uint8_t> block(800 * 1024);
        zngl::CMemoryAllocator heap;
        heap.Initialize(block.data(), block.size());
        CommandLog normal, pause;
        normal.Create(&heap);
        pause.Create(&heap);
        battle::BattleState scene;
        const int32_t args[3] = {1, 2, 3};
        // Only the normal log is filled, with 3000 commands whose second argument alternates
        // between 0 and 1; the pause log stays empty.
        for (int i = 0; i < 3000; ++i) normal.Append(scene, i & 1, kCmdMove, i, args);
        BattleSetup setup{};
        InitBattleSetup(setup);
        std::vector<uint8_t> plainBytes(kReplayFileBytes, 7);
        zngl::CFileSystem* fs = zngl::GetDX9System()->GetFileSystem();
        const std::string plainPath = MakePath(kPathSave, "Plain.bin");
        benchratio::Interleaved pair;
        for (auto _ : state) {
            auto t0 = Clock::now();
            if (WriteReplayFile(0, setup, 9000, &normal, &pause) != 1) state.SkipWithError("replay not written");
            auto t1 = Clock::now();
            zngl::FileHandle h = zngl::kNoFileHandle;
            std::size_t written = 0;
            // Opening and closing count towards the plain time, not just the write.
            fs->Open(plainPath.c_str(), zngl::kFileAccessWrite | zngl::kFileCreate, 2, &h);
            fs->Write(h, plainBytes.data(), plainBytes.size(), &written);
            fs->Close(h);
            auto t2 = Clock::now();
            pair.AddA(Seconds(t0, t1));
            pair.AddB(Seconds(t1, t2));
            pair.EndRound();
        }
        pair.Report(state, {.a = "replay_us", .b = "plain_us", .scale = 1e6});
        // Both logs were created on this heap, so they are released before it is detached.
        normal.Release();
        pause.Release();
        heap.Detach();
    }
    // The engine stops before its program and user folders are deleted.
    zngl::StopEngine();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_WriteReplay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
