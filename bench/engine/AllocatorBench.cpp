// Size-bin heap against the C library's malloc, measured side by side in the
// same benchmark so the ratio compares like with like (ratio < 1: the heap is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/BenchClock.h"
#include "engine/CMemoryAllocator.h"
#include "engine/SafeAllocators.h"

namespace {

using benchclock::Clock;
constexpr int kBatch = 4096;

struct HeapBlock {
    std::vector<unsigned char> memory = std::vector<unsigned char>(64u << 20);
    zngl::CMemoryAllocator heap;
    HeapBlock() { heap.Initialize(memory.data(), memory.size(), 4, 4, 16); }
};

using benchclock::Seconds;

// One allocate/free pair at a time, the pattern of short-lived objects.
void BM_SmallPairs(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    HeapBlock hb;
    zngl::IMemoryAllocator& heap = hb.heap;  // called through the interface, as the game does
    double heapTime = 0, mallocTime = 0;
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
        heapTime += Seconds(t0, t1);
        mallocTime += Seconds(t1, t2);
    }
    const double pairs = static_cast<double>(state.iterations()) * kBatch;
    state.counters["heap_ns"] = heapTime / pairs * 1e9;
    state.counters["malloc_ns"] = mallocTime / pairs * 1e9;
    state.counters["ratio"] = heapTime / mallocTime;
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
    double heapTime = 0, mallocTime = 0;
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
        heapTime += Seconds(t0, t1);
        mallocTime += Seconds(t1, t2);
    }
    const double pairs = static_cast<double>(state.iterations()) * kBatch;
    state.counters["heap_ns"] = heapTime / pairs * 1e9;
    state.counters["malloc_ns"] = mallocTime / pairs * 1e9;
    state.counters["ratio"] = heapTime / mallocTime;
}
BENCHMARK(BM_MixedBatch);

// The locked allocator (heap + the system lock), for reference against malloc.
void BM_LockedSmallPairs(benchmark::State& state) {
    zngl::IMemoryAllocator& heap = zngl::GetSafeAllocator(zngl::SafeAllocatorId::Game);
    double heapTime = 0, mallocTime = 0;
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
        heapTime += Seconds(t0, t1);
        mallocTime += Seconds(t1, t2);
    }
    const double pairs = static_cast<double>(state.iterations()) * kBatch;
    state.counters["heap_ns"] = heapTime / pairs * 1e9;
    state.counters["malloc_ns"] = mallocTime / pairs * 1e9;
    state.counters["ratio"] = heapTime / mallocTime;
}
BENCHMARK(BM_LockedSmallPairs);

}  // namespace
