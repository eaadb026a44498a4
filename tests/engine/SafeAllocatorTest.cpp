#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/SafeAllocators.h"
#include "engine/System.h"

namespace zngl {
namespace {

TEST(EngineSafeAllocator, EighteenDistinctNamedGlobals) {
    std::set<const void*> seen;
    std::set<std::string> names;
    for (int i = 0; i < kSafeAllocatorCount; ++i) {
        CSafeMemoryAllocator& a = GetSafeAllocator(static_cast<SafeAllocatorId>(i));
        EXPECT_EQ(&a, &GetSafeAllocator(static_cast<SafeAllocatorId>(i)));
        seen.insert(&a);
        names.insert(a.GetName());
        EXPECT_GE(a.GetReserveSize(), std::size_t{4} << 20) << a.GetName();
        EXPECT_EQ(a.GetReserveSize(), GetSafeAllocatorReserve(static_cast<SafeAllocatorId>(i)));
    }
    EXPECT_EQ(seen.size(), 18u);
    EXPECT_EQ(names.size(), 18u);
    EXPECT_EQ(&SystemAllocator(), &GetSafeAllocator(SafeAllocatorId::System));
}

TEST(EngineSafeAllocator, GlobalsWorkBeforeTheEngineStarts) {
    ASSERT_EQ(GetDX9System(), nullptr);
    CSafeMemoryAllocator& a = GetSafeAllocator(SafeAllocatorId::Collaboration);
    EXPECT_NE(a.Check(), 0);
    const std::size_t used = a.GetUsedSize();
    void* p = a.Allocate(1000, kGameTag);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(BlockOwner(p), &a);
    EXPECT_EQ(a.GetUsedSize(), used + 1000);
    a.Free(p);
    EXPECT_EQ(a.GetUsedSize(), used);
}

TEST(EngineSafeAllocator, VoiceReaderIsAFixedHeapThatGivesItsLargestBlockWhole) {
    CSafeMemoryAllocator& a = GetSafeAllocator(SafeAllocatorId::VoiceReader);
    const std::size_t largest = a.GetLargestFreeSize();
    EXPECT_GT(largest, std::size_t{3} << 20);
    EXPECT_LE(largest, GetSafeAllocatorReserve(SafeAllocatorId::VoiceReader));
    void* buffer = a.Allocate(largest, kGameTag);
    ASSERT_NE(buffer, nullptr);
    std::memset(buffer, 1, largest);
    EXPECT_EQ(a.Allocate(64), nullptr);  // finite: nothing left
    a.Free(buffer);
    EXPECT_EQ(a.GetLargestFreeSize(), largest);
    EXPECT_EQ(a.Check(), 1);
}

TEST(EngineSafeAllocator, InitializeDetachOnAnInstanceWithoutReserve) {
    // The event work allocator's pattern: empty, attached to a block, detached.
    CSafeMemoryAllocator work("work", 0);
    void* early = work.Allocate(10);  // no block yet: from the fallback (process heap)
    EXPECT_EQ(BlockOwner(early), &GetDefaultAllocator());
    work.Free(early);
    CSafeMemoryAllocator& strategy = StrategyAllocator();
    const std::size_t size = 1 << 20;
    void* arena = strategy.Allocate(size, kGameTag);
    ASSERT_NE(arena, nullptr);
    ASSERT_TRUE(work.Initialize(arena, size, 4, 4, 16));
    void* inside = work.Allocate(500);
    ASSERT_NE(inside, nullptr);
    EXPECT_GE(static_cast<unsigned char*>(inside), static_cast<unsigned char*>(arena));
    EXPECT_LT(static_cast<unsigned char*>(inside), static_cast<unsigned char*>(arena) + size);
    EXPECT_EQ(work.GetUsedSize(), 500u);
    work.Detach();
    void* later = work.Allocate(10);
    EXPECT_EQ(BlockOwner(later), &GetDefaultAllocator());
    work.Free(later);
    strategy.Free(arena);
}

TEST(EngineSafeAllocator, ConcurrentThreadsKeepTheHeapSound) {
    std::vector<unsigned char> block(4 << 20);
    CSafeMemoryAllocator a("test", 0);
    ASSERT_TRUE(a.Initialize(block.data(), block.size(), 4, 4, 16));
    std::atomic<bool> bad{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&a, &bad, t] {
            std::vector<std::pair<unsigned char*, std::size_t>> mine;
            uint32_t x = 0x9E3779B9u * static_cast<uint32_t>(t + 1);
            for (int i = 0; i < 5000; ++i) {
                x = x * 1664525u + 1013904223u;
                if ((x >> 28) < 9 || mine.empty()) {
                    const std::size_t size = 1 + ((x >> 8) % 700);
                    auto* p = static_cast<unsigned char*>(a.Allocate(size));
                    if (!p) continue;
                    std::memset(p, t + 1, size);
                    mine.emplace_back(p, size);
                } else {
                    auto [p, size] = mine[(x >> 4) % mine.size()];
                    for (std::size_t k = 0; k < size; ++k)
                        if (p[k] != t + 1) bad = true;  // another thread wrote into this block
                    a.Free(p);
                    mine.erase(mine.begin() + static_cast<std::ptrdiff_t>((x >> 4) % mine.size()));
                }
            }
            for (auto [p, size] : mine) a.Free(p);
        });
    }
    // The main thread checks the heap while the others work.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Check(), 1);
    for (auto& th : threads) th.join();
    EXPECT_FALSE(bad.load());
    EXPECT_EQ(a.GetUsedSize(), 0u);
    EXPECT_EQ(a.GetLiveCount(), 0u);
    EXPECT_EQ(a.Check(), 1);
}

TEST(EngineSafeAllocator, CallsWaitForTheSystemLock) {
    CSafeMemoryAllocator& a = GetSafeAllocator(SafeAllocatorId::P2PLink);
    std::atomic<bool> done{false};
    std::thread other;
    {
        SystemLockGuard hold;  // while the lock is held, another thread's call waits
        other = std::thread([&] {
            void* p = a.Allocate(32);
            a.Free(p);
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(done.load());
        // The lock is recursive: the holder may call the allocator itself.
        void* mine = a.Allocate(16);
        EXPECT_NE(mine, nullptr);
        a.Free(mine);
    }
    other.join();
    EXPECT_TRUE(done.load());
}

}  // namespace
}  // namespace zngl
