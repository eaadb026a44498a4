// Size-bin heap against the C library's malloc, timed alternately in the same benchmark
// (bench/BenchRatio.h) so the ratio compares like with like (the median of the rounds;
// ratio < 1: the heap is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/BenchRatio.h"
#include "engine/CMemoryAllocator.h"
#include "engine/SafeAllocators.h"

namespace {

using benchratio::Clock;
constexpr int kBatch = 4096;

struct HeapBlock {
    std::vector<unsigned char> memory = std::vector<unsigned char>(64u << 20);
    zngl::CMemoryAllocator heap;
    HeapBlock() { heap.Initialize(memory.data(), memory.size(), 4, 4, 16); }
};

using benchratio::Seconds;

// One allocate/free pair at a time, the pattern of short-lived objects.
void BM_SmallPairs(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    HeapBlock hb;
    zngl::IMemoryAllocator& heap = hb.heap;  // called through the interface, as the game does
    benchratio::Interleaved pair;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            void* p = heap.Allocate(size, zngl::kGameTag);
            benchmark::DoNotOptimize(p);
            heap.Free(p);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            void* p = std::malloc(size);
            benchmark::DoNotOptimize(p);
            std::free(p);
        }
        const auto t2 = Clock::now();
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    pair.Report(state, {.a = "heap_ns", .b = "malloc_ns", .scale = 1e9 / kBatch});
}
BENCHMARK(BM_SmallPairs)->Arg(16)->Arg(48)->Arg(100)->Arg(256)->Arg(460);

// Many small blocks of mixed sizes live at once, then freed in another order.
void BM_MixedBatch(benchmark::State& state) {
    HeapBlock hb;
    zngl::IMemoryAllocator& heap = hb.heap;
    std::vector<std::size_t> sizes(kBatch);
    uint32_t x = 12345;
    for (auto& s : sizes) {
        x = x * 1664525u + 1013904223u;
        s = 8 + (x >> 16) % 500;
    }
    std::vector<void*> blocks(kBatch);
    benchratio::Interleaved pair;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) blocks[i] = heap.Allocate(sizes[i], zngl::kGameTag);
        for (int i = 0; i < kBatch; i += 2) heap.Free(blocks[i]);
        for (int i = 1; i < kBatch; i += 2) heap.Free(blocks[i]);
        const auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) blocks[i] = std::malloc(sizes[i]);
        for (int i = 0; i < kBatch; i += 2) std::free(blocks[i]);
        for (int i = 1; i < kBatch; i += 2) std::free(blocks[i]);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(blocks.data());
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    pair.Report(state, {.a = "heap_ns", .b = "malloc_ns", .scale = 1e9 / kBatch});
}
BENCHMARK(BM_MixedBatch);

// The locked allocator (heap + the system lock), for reference against malloc.
void BM_LockedSmallPairs(benchmark::State& state) {
    zngl::IMemoryAllocator& heap = zngl::GetSafeAllocator(zngl::SafeAllocatorId::Game);
    benchratio::Interleaved pair;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            void* p = heap.Allocate(64, zngl::kGameTag);
            benchmark::DoNotOptimize(p);
            heap.Free(p);
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            void* p = std::malloc(64);
            benchmark::DoNotOptimize(p);
            std::free(p);
        }
        const auto t2 = Clock::now();
        pair.AddA(Seconds(t0, t1));
        pair.AddB(Seconds(t1, t2));
        pair.EndRound();
    }
    pair.Report(state, {.a = "heap_ns", .b = "malloc_ns", .scale = 1e9 / kBatch});
}
BENCHMARK(BM_LockedSmallPairs);

}  // namespace
